#pragma once
// Vues centralisées pour le module comptabilité: the seven accounting pages
// in one tab widget (chart of accounts, entries, trial balance, balance
// sheet, income statement, general ledger, general journal). Each page reads
// the books itself; the view hands them nothing. A page that cannot be
// built makes the construction fail (nothing half built is handed out);
// `refresh_all` reloads every page already read (the pages that read the
// books do it on a worker), a failing one saying why itself.
#include <QWidget>

class BalanceWidget;
class BilanWidget;
class CompteResultatWidget;
class EcritureWidget;
class GrandLivreWidget;
class JournalWidget;
class PlanComptableWidget;
class QTabWidget;

/// Vue centralisée de la comptabilité avec tous les onglets
class ComptabiliteViews : public QWidget {
    Q_OBJECT
public:
    explicit ComptabiliteViews(QWidget* parent = nullptr);

    /// Rafraîchit tous les widgets; actualisation_terminee follows.
    void refresh_all();

    PlanComptableWidget* get_plan_widget() const { return plan_widget; }
    EcritureWidget* get_ecriture_widget() const { return ecriture_widget; }
    BalanceWidget* get_balance_widget() const { return balance_widget; }
    BilanWidget* get_bilan_widget() const { return bilan_widget; }
    CompteResultatWidget* get_cr_widget() const { return cr_widget; }
    GrandLivreWidget* get_gl_widget() const { return gl_widget; }
    JournalWidget* get_journal_widget() const { return journal_widget; }

    /// Change l'onglet actif
    void set_current_tab(int index);
    /// Retourne l'index de l'onglet actif
    int get_current_tab() const;

    QTabWidget* tabs = nullptr;
    PlanComptableWidget* plan_widget = nullptr;
    EcritureWidget* ecriture_widget = nullptr;
    BalanceWidget* balance_widget = nullptr;
    BilanWidget* bilan_widget = nullptr;
    CompteResultatWidget* cr_widget = nullptr;
    GrandLivreWidget* gl_widget = nullptr;
    JournalWidget* journal_widget = nullptr;

signals:
    // A reload of all pages ended: true when no page failed.
    void actualisation_terminee(bool reussie);

private:
    void _setup_ui();
};
