#pragma once
// The general ledger tab of the accounting window: the chart's accounts by
// class in one list, a period (from a year back to today), the chosen
// account's movements with their totals and the balance with its side.
//
// It reads the books on a worker (PageComptable), so a sale or a typed
// entry shows at the next refresh. A refresh that fails keeps what the tab
// showed, logs the error and says why in a box "Erreur". The account list
// is a model of its own: the combo box never lays out its 1 400 accounts
// one by one.
#include "core/services/comptabilite/service.h"
#include "ui/widgets/comptabilite/modele_lignes.h"
#include "ui/widgets/comptabilite/page_comptable.h"

#include <QFont>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class DateInput;
class ExportIconButton;
class ModeleComptesGrandLivre;
class ModeleLignes;
class QComboBox;
class QFrame;
class QLabel;
class QTableView;
class RefreshIconButton;

class GrandLivreWidget : public PageComptable {
    Q_OBJECT
public:
    // The kinds of entries of the account list, in the item data (user role)
    // under "type"; an account also carries "code", "libelle", "nature" and
    // "classe". The placeholder at index 0 carries nothing.
    inline static const QString ITEM_ENTETE = QStringLiteral("entete");
    inline static const QString ITEM_SEPARATEUR = QStringLiteral("separateur");
    inline static const QString ITEM_COMPTE = QStringLiteral("compte");

    explicit GrandLivreWidget(QWidget* parent = nullptr);
    // For a window that builds its pages in turns of their own: the page
    // without its table and its account list, that avancer() adds a step
    // per call (the table, its columns, the account list; true once the
    // page is whole) and achever() at once, before anything else reaches
    // the page.
    struct EnPlusieursTemps {};
    GrandLivreWidget(QWidget* parent, EnPlusieursTemps);
    bool avancer();
    void achever();
    bool achevee() const { return m_etapes_faites == 3; }

    // Fills the account list from the facade's chart, sorted by code, with a
    // header per class (and a separator before every header but the first).
    void _charger_comptes();
    void _on_compte_change(int index);
    // One full-width row with `message`; the three figures back to "0 FCFA".
    void _show_empty_message(const QString& message);
    void _exporter();
    // Disabled during the refresh and for half a second after it, so a
    // double click reloads once.
    void _refresh_with_animation();
    QFont _bold_font() const;

    std::shared_ptr<comptabilite::ComptabiliteService> service;
    std::optional<QString> current_compte;
    std::optional<QString> current_compte_libelle;
    std::optional<QString> current_nature;

    QLabel* title_label = nullptr;
    QLabel* compte_info_label = nullptr;
    QComboBox* combo_compte = nullptr;
    ModeleComptesGrandLivre* modele_comptes = nullptr;
    DateInput* date_debut = nullptr;
    DateInput* date_fin = nullptr;
    RefreshIconButton* btn_refresh = nullptr;
    ExportIconButton* btn_export = nullptr;
    // The movements, then "TOTAL" and the balance row; or one message row.
    QTableView* table = nullptr;
    ModeleLignes* modele = nullptr;
    QLabel* total_debit_label = nullptr;
    QLabel* total_credit_label = nullptr;
    QLabel* solde_label = nullptr;

protected:
    // The chosen account's movements over the period shown; none to read
    // without an account.
    Lecture preparer_lecture() override;
    bool a_lire() const override { return current_compte.has_value(); }
    QString echec_lecture() const override;
    QString contexte() const override;
    void montrer_export(bool visible) override;

private:
    struct Mouvements {
        std::vector<comptabilite::MouvementCompteResume> lignes;
        qint64 debit = 0;
        qint64 credit = 0;
        compta_ui::LignesLesPlusLongues plus_longues;   // per column, the rows its width is taken from
    };
    void _setup_ui();
    void _creer_table();
    void _poser_modele();
    void afficher(const QString& code, Mouvements lus);
    QVariant cellule(int ligne, int colonne, int role) const;

    // The steps of avancer() done; the table's frame, where the table goes.
    int m_etapes_faites = 0;
    QFrame* m_cadre_table = nullptr;
    // What the table shows: a message, or the movements with their figures.
    QString m_message;
    std::vector<comptabilite::MouvementCompteResume> m_mouvements;
    qint64 m_total_debit = 0;
    qint64 m_total_credit = 0;
    qint64 m_solde = 0;
    bool m_au_debit = true;
};
