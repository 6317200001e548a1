#pragma once
// The general journal tab of the accounting window: every line of the
// entries of a period (from 1 January to today at first), of all journals
// or of one, then the period's totals. Each filter change reloads at once,
// on a worker (PageComptable). A reload that fails keeps the lines shown,
// logs and says why ("Erreur").
#include "comptabilite_pelvor/noyau/moteur.h"
#include "core/services/comptabilite/service.h"
#include "ui/widgets/comptabilite/modele_lignes.h"
#include "ui/widgets/comptabilite/page_comptable.h"

#include <QFont>
#include <QPointer>
#include <QStringList>

#include <functional>

#include <memory>
#include <optional>

class DateInput;
class ExportDialog;
class ExportIconButton;
class ModeleLignes;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QTableView;
class QTableWidgetItem;
class QVBoxLayout;
class RefreshIconButton;

class JournalWidget : public PageComptable {
    Q_OBJECT
public:
    explicit JournalWidget(QWidget* parent = nullptr);

    QLabel* _create_label(const QString& text) const;
    static QFont _get_bold_font();
    // The journal chosen in `journal_combo`: none for "Tous".
    std::optional<QString> journal_choisi() const;
    // Opens the accounting export dialog (window-modal, not waited for) on
    // the general journal of the period shown; nothing when the role may
    // not export.
    void _exporter();

    std::shared_ptr<comptabilite::ComptabiliteService> service;
    DateInput* date_debut = nullptr;
    DateInput* date_fin = nullptr;
    QLabel* avis_periode = nullptr;
    QComboBox* journal_combo = nullptr;
    RefreshIconButton* btn_refresh = nullptr;
    ExportIconButton* btn_export = nullptr;
    // One row per line, then "TOTAUX"; the cells come from `lignes`.
    QTableView* table = nullptr;
    ModeleLignes* modele = nullptr;
    std::vector<comptabilite_pelvor::noyau::LigneJournal> lignes;
    qint64 total_debit = 0;
    qint64 total_credit = 0;
    // The export dialog while it is open.
    QPointer<ExportDialog> export_dialog;

protected:
    Lecture preparer_lecture() override;
    QString echec_lecture() const override;
    QString contexte() const override;
    void montrer_export(bool visible) override;

private:
    struct Lignes {
        std::vector<comptabilite_pelvor::noyau::LigneJournal> lignes;
        qint64 debit = 0;
        qint64 credit = 0;
        compta_ui::LignesLesPlusLongues plus_longues;   // per column, the rows its width is taken from
    };
    void _setup_ui();
    void afficher(Lignes lues);
    QVariant cellule(int ligne, int colonne, int role) const;
};

namespace compta_ui {

// The journal filters of the ledger tabs, label and code: "Tous" (no code),
// then the standard journals and "VT", the journal of the sales postings.
void remplir_filtre_journaux(QComboBox* combo);
// The code of the filter's current item; none for "Tous".
std::optional<QString> journal_filtre(const QComboBox* combo);
// The style of the ledger tables' header sections.
QString style_entetes_tableau();
// The grey caption in front of a filter of the accounting tabs.
QLabel* libelle_filtre(const QString& texte, QWidget* parent = nullptr);
// Beside a period's dates, hidden: "La date de début est après la date de fin".
QLabel* avis_periode(QWidget* parent);
// Whether `debut` is after `fin`; `avis` is shown then, hidden otherwise.
// Nothing is read for such a period.
bool periode_inversee(QLabel* avis, const QDate& debut, const QDate& fin);

// The filter bar of the entries and journal tabs: "Du:" (1 January), "Au:"
// (today), "Journal:", a stretch, then the refresh button, made in the tab
// `page` (which gets the bar's layout). Each change and the button call
// `actualiser`; the tab adds its own button after it.
struct BarrePeriodeJournal {
    QHBoxLayout* barre = nullptr;
    DateInput* date_debut = nullptr;
    DateInput* date_fin = nullptr;
    QLabel* avis_periode = nullptr;
    QComboBox* journal_combo = nullptr;
    RefreshIconButton* btn_refresh = nullptr;
};
BarrePeriodeJournal barre_periode_journal(QWidget* page, QVBoxLayout* layout, const std::function<void()>& actualiser);
// The read-only list of a ledger tab over `modele`, in `parent`.
QTableView* table_lignes(ModeleLignes* modele, QWidget* parent);

} // namespace compta_ui

// Amounts of the accounting tables: at the right, in the middle of the row.
inline constexpr Qt::Alignment ALIGNEMENT_MONTANT = Qt::AlignRight | Qt::AlignVCenter;

namespace compta_ui {

// An amount cell of the statement tables: grouped figures, aligned as amounts.
QTableWidgetItem* cellule_montant(qint64 valeur);

} // namespace compta_ui
