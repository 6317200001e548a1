#pragma once
// The accounting window: a frameless modal dialog, dragged by its blue
// header, whose seven tabs show the dashboard, the entries, the general
// journal, the general ledger, the trial balance, the balance sheet and the
// income statement. Each page reads the books itself when it is built.
//
// Opened while the books are still loading, the window says so and builds
// its pages once they are loaded, without waiting on the GUI thread.
// `refresh_all` reloads every page; a page that fails says why itself, and
// the "✓ Données mises à jour" notice shows only when none failed.
#include <QDialog>
#include <QPointer>

class GlisseurFenetre;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class BaseWidget;
class BalanceWidget;
class BilanWidget;
class CompteResultatWidget;
class EcritureWidget;
class GrandLivreWidget;
class JournalWidget;

class ComptaDialog : public QDialog {
    Q_OBJECT
public:
    explicit ComptaDialog(QWidget* parent = nullptr);

    // Reloads every page (trial balance, balance sheet, income statement,
    // journal, ledger, entries, in that order); true when none failed.
    bool refresh_all();
    bool refresh() { return refresh_all(); }
    void set_current_tab(int index);
    // Whether the pages are built (false while the books load).
    bool pages_construites() const { return tabs != nullptr; }

    QTabWidget* tabs = nullptr;
    QWidget* dashboard_widget = nullptr;
    EcritureWidget* ecriture_widget = nullptr;
    JournalWidget* journal_widget = nullptr;
    GrandLivreWidget* grand_livre_widget = nullptr;
    BalanceWidget* balance_widget = nullptr;
    BilanWidget* bilan_widget = nullptr;
    CompteResultatWidget* compte_resultat_widget = nullptr;
    QPushButton* btn_refresh = nullptr;
    QPushButton* btn_minimize = nullptr;
    QPushButton* btn_close = nullptr;
    QLabel* chargement_label = nullptr;
    QPointer<QLabel> refresh_label;
    GlisseurFenetre* glisseur = nullptr;
    QPropertyAnimation* anim = nullptr;

private:
    void _setup_ui();
    void _setup_header(QVBoxLayout* layout);
    void _setup_tabs();
    void _setup_animations();
    void _show_refresh_notification();

    QVBoxLayout* m_corps = nullptr;
};

namespace compta_ui {

// Reloads the pages in order; a page that fails says why (its own box
// "Erreur", or one over `parent` for an error it let through) and keeps
// what it showed, the others are reloaded all the same. True when none
// failed.
bool actualiser_pages(QWidget* parent, const QList<BaseWidget*>& pages);

} // namespace compta_ui
