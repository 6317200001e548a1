#pragma once
// The shop's currency page: one of eight currencies, stored as `devise`,
// `code` and `symbole` under "boutique". Amounts stay whole FCFA whatever
// is chosen here: nothing feeds this choice into the money texts.
#include "ui/widgets/parametres/page_parametres.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

class BoutiqueWidget : public QWidget, public parametres_ui::RecoitParametres, public parametres_ui::DonneParametres {
    Q_OBJECT
public:
    struct Devise {
        QString libelle, devise, code, symbole;
    };
    static const QList<Devise>& DEVISES();

    explicit BoutiqueWidget(QWidget* parent = nullptr);

    // Selects the row of the stored `code` (exact; row 0 otherwise).
    void set_parametres(const QVariantMap& params) override;
    QVariantMap get_parametres() const override;
    void set_enregistreur(parametres_ui::Enregistreur e) { m_enregistreur = std::move(e); }

    QVariantMap parametres;
    QComboBox* devise_combo = nullptr;
    QLabel* symbole_label = nullptr;
    QLabel* code_label = nullptr;
    QPushButton* btn_sauvegarder = nullptr;

public slots:
    void mettre_a_jour_symbole(int index);
    void sauvegarder();

signals:
    void parametres_sauvegardes(const QVariantMap& parametres);

private:
    void init_ui();
    static const Devise& ligne(int index);
    parametres_ui::Enregistreur m_enregistreur;
};
