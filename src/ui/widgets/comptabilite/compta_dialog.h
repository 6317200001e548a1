#pragma once
// The accounting window: a frameless modal dialog, dragged by its blue
// header, whose tabs show the dashboard, the entries, the general journal,
// the general ledger, the trial balance, the balance sheet and the income
// statement: those the user's role holds in the role table ("dashboard";
// "journal" for the entries and the journal; "grand_livre"; "balance";
// "bilan" for the balance sheet and the income statement). The export
// buttons, and the export dialog behind the journal's, show only for a role
// that holds "export". A role that holds none of the pages sees a sentence
// that says so.
//
// The window opens at once with every page's frame: its opening turn holds
// the tab bar, and each page is built in turns of its own once the window
// is painted (a tab shown before its page exists builds it at once). Each
// page reads its figures on a worker when it is first shown, saying
// "Chargement…" meanwhile. Opened while the books are still loading, the window says so
// and builds its pages once they are loaded, without waiting on the GUI
// thread. An entry that enters the books (a posting, an entry saved by
// hand) makes every page read stale: the one shown reads again at once, the
// others when shown next (SuiviDesLivres). `refresh_all` reloads the pages
// already read (a page never shown reads when it is); a page that fails says
// why itself, and the "✓ Données mises à jour" notice shows only when none
// failed.
#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QSize>

#include <cstddef>
#include <functional>

class GestionnaireAccesSimple;
class GlisseurFenetre;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;
class BaseWidget;
class BalanceWidget;
class BilanWidget;
class CompteResultatWidget;
class EcritureWidget;
class GrandLivreWidget;
class JournalWidget;
class PageComptable;

class ComptaDialog : public QDialog {
    Q_OBJECT
public:
    // `acces`: the logged-in user's rights (the main window's); none opens
    // no page. Read once, here.
    explicit ComptaDialog(QWidget* parent = nullptr, const GestionnaireAccesSimple* acces = nullptr);

    // The page of the role table each tab needs, in tab order; and the
    // page that the exports need.
    static const QStringList& droits_onglets();
    static const QString DROIT_EXPORT;

    // Measures, then a turn later draws, in a window of `parent` never
    // shown, the tab bar this window opens with for `acces`: a process's
    // first measure and first drawing of its titles decode their emoji,
    // most of the turns of a first opening. For the main window's idle
    // turns (`parent`: the window this one will open over).
    static void preparer_la_barre(QWidget* parent, const GestionnaireAccesSimple* acces);

    // Reloads the pages already read (trial balance, balance sheet, income
    // statement, journal, ledger, entries, in that order) and the
    // dashboard; actualisation_terminee follows once every page has
    // answered.
    void refresh_all();
    void refresh() { refresh_all(); }
    void set_current_tab(int index);
    // Whether every page of the role is built: false while the books load,
    // in the few turns after the window opens (each page is built in a turn
    // of its own, a tab shown at once), and when the role holds no page.
    bool pages_construites() const { return tabs && m_pages_a_construire == 0; }
    // A reload of all pages under way.
    bool actualisation_en_cours() const { return m_actualisations > 0; }
    // The pages whose figures come from a worker, in tab order.
    QList<PageComptable*> pages() const;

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
    // "Chargement de la comptabilité…" while the books load; the sentence
    // of a role without page.
    QLabel* chargement_label = nullptr;
    QPointer<QLabel> refresh_label;
    GlisseurFenetre* glisseur = nullptr;
    QPropertyAnimation* anim = nullptr;

signals:
    // A reload of all pages ended: true when no page failed.
    void actualisation_terminee(bool reussie);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objet, QEvent* event) override;

private:
    void _setup_ui();
    void _setup_header(QVBoxLayout* layout);
    void _setup_tabs();
    void _planifier_etape(int tours);
    void _construire_suivante();
    void _mesurer_en_attente();
    void _construire_onglet(int position);
    QWidget* _fabriquer_page(int position);
    void _placer_page(int position, QWidget* page);
    bool _placer_page_en_attente();
    void _setup_animations();
    void _show_refresh_notification();
    bool peut(const QString& droit) const { return m_droits.contains(droit); }

    QVBoxLayout* m_corps = nullptr;
    // Per tab, the page still to make (its place in the tab order), -1 once
    // made; and the pages not in their place yet.
    QList<int> m_a_construire;
    int m_pages_a_construire = 0;
    // The build under way, its steps in turns of their own; the step
    // planned last (an older one planned does nothing).
    bool m_construction = false;
    int m_etape = 0;
    // The books' handles reached before the first page is made.
    std::size_t m_livres_atteints = 0;
    bool m_livres_prets = false;
    // The tab widget's own stack.
    QStackedWidget* m_pile = nullptr;
    // A page made and not in its place yet.
    QWidget* m_en_attente = nullptr;
    // Its widgets' sizes: measured (all of them), being measured (those
    // left, the last first).
    bool m_en_attente_mesuree = false;
    bool m_mesure_commencee = false;
    QList<QPointer<QWidget>> m_a_mesurer;
    int m_position_en_attente = -1;
    // The tab bar's size when the tab widget last laid itself out.
    QSize m_taille_barre;
    // The header, whose first paint lets the pages be built.
    QWidget* m_entete = nullptr;
    bool m_peinte = false;
    QSet<QString> m_droits;
    int m_actualisations = 0;
};

namespace compta_ui {

// Reloads the pages in order; a page that fails says why (its own box
// "Erreur", or one over `parent` for an error it let through) and keeps
// what it showed, the others are reloaded all the same. A page that reads
// on a worker and was never asked to read is left to read when first
// shown. `fin` gets true once every page has answered without failure,
// false once they all have and one failed; it is called on the GUI thread,
// possibly before this returns.
void actualiser_pages(QWidget* parent, const QList<BaseWidget*>& pages, const std::function<void(bool)>& fin);

} // namespace compta_ui
