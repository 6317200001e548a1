#pragma once
// The opening balances typed on one form: six balance-sheet accounts, each
// with its usual side as a hint, and a free list of other accounts (code,
// label, amount, side) added and removed by the user.
//
// The form checks nothing but readability: an amount its field refuses
// ("12,5", letters) is named by `champ_illisible()`, never read as 0; the
// sign, the balance and the account codes are the controller's to judge, so
// an extra row with a code and a negative amount is passed on, not dropped.
#include "core/signals/payloads.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class MoneyInput;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

class SoldesForm : public QWidget {
    Q_OBJECT
public:
    struct ChampSolde {
        MoneyInput* field = nullptr;
        QString sens;   // "credit" or "debit"
        QString libelle;
    };
    struct LigneAutre {
        QLineEdit* code = nullptr;
        QLineEdit* libelle = nullptr;
        MoneyInput* montant = nullptr;
        QComboBox* sens = nullptr;
        QPushButton* supprimer = nullptr;
    };

    explicit SoldesForm(QWidget* parent = nullptr);

    // What the fields show now; an unreadable amount reads 0 here, so ask
    // `champ_illisible()` first.
    SoldesOuverture get_soldes() const;
    SoldesOuverture valider_soldes() const { return get_soldes(); }
    // The label of the first field whose amount cannot be read, else empty.
    QString champ_illisible() const;

    QMap<QString, ChampSolde> soldes;   // by key: capital, caisse, ...
    QList<LigneAutre> autres_fields;
    QFormLayout* autres_layout = nullptr;

public slots:
    void _ajouter_compte();
    void _supprimer_compte(int row);

private:
    void _setup_ui();
    void renumeroter();
};
