#pragma once
// The entries tab of the accounting window: one row per entry of a period
// (from 1 January to today at first), of all journals or of one, newest
// first, with its debit and credit totals; its add button opens the manual
// entry dialog; an entry recorded there is listed as any that enters the
// books is (PageComptable).
// The rows are read on a worker (PageComptable); a reload that fails keeps
// the rows shown, logs and says why ("Erreur").
#include "core/services/comptabilite_service.h"
#include "ui/widgets/comptabilite/modele_lignes.h"
#include "ui/widgets/comptabilite/page_comptable.h"

#include <optional>
#include <vector>

class AddIconButton;
class DateInput;
class ModeleLignes;
class QComboBox;
class QLabel;
class QTableView;
class RefreshIconButton;

/// Widget affichant la liste des écritures comptables
class EcritureWidget : public PageComptable {
    Q_OBJECT
public:
    explicit EcritureWidget(QWidget* parent = nullptr);

    QLabel* _create_label(const QString& text) const;
    // Opens the manual entry dialog over this tab.
    void _nouvelle_ecriture();

    DateInput* date_debut = nullptr;
    DateInput* date_fin = nullptr;
    QLabel* avis_periode = nullptr;   // the period's start after its end
    QComboBox* journal_combo = nullptr;
    RefreshIconButton* btn_refresh = nullptr;
    AddIconButton* btn_add = nullptr;
    // One row per entry; the cells come from `ecritures`.
    QTableView* table = nullptr;
    ModeleLignes* modele = nullptr;
    std::vector<LigneEcritureResume> ecritures;

protected:
    Lecture preparer_lecture() override;
    QString echec_lecture() const override;
    QString contexte() const override;
    void montrer_export(bool) override {}

private:
    struct Lues {
        std::vector<LigneEcritureResume> ecritures;
        compta_ui::LignesLesPlusLongues plus_longues;   // per column, the rows its width is taken from
    };
    void _setup_ui();
    void afficher(Lues lues);
    QVariant cellule(int ligne, int colonne, int role) const;
};
