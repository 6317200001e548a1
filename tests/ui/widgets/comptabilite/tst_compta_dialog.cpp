// The accounting window and its statement pages: the tabs each role holds,
// a reload of all pages (a failing page says why, the others reload, no
// notice), the pages following the entries posted while it is open,
// opening while the books load, dragging by the header; the trial
// balance's cells; the chart of accounts' search. The pages read on
// workers: the tests wait for them.
#include "comptabilite_pelvor/livres_test.h"
#include "comptabilite_pelvor/plan_test.h"
#include "comptabilite_pelvor/stockage/memoire.h"
#include "core/services/comptabilite/lectures.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/pages_comptables.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "support/vue_table.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/dashboard/dashboard_widget.h"
#include "ui/widgets/comptabilite/balance_widget.h"
#include "ui/widgets/comptabilite/bilan_widget.h"
#include "ui/widgets/comptabilite/compte_resultat_widget.h"
#include "ui/widgets/comptabilite/compta_dialog.h"
#include "ui/widgets/comptabilite/ecriture_widget.h"
#include "ui/widgets/comptabilite/export_dialog.h"
#include "ui/widgets/comptabilite/grand_livre_widget.h"
#include "ui/widgets/comptabilite/journal_widget.h"
#include "ui/widgets/comptabilite/modele_lignes.h"
#include "ui/widgets/comptabilite/plan_comptable_widget.h"
#include "ui/widgets/glisseur_fenetre.h"
#include "ui/widgets/inputs/date_input.h"
#include "ui/widgets/onglets_memorises.h"
#include "ui/views/main_window_acces.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include <spdlog/spdlog.h>

using namespace comptabilite_pelvor;
using livres_test::C;
using livres_test::D;

using test_support::cellule;
using test_support::lignes;
using test_support::lue;
using test_support::relire;

namespace {

// Taken once, before main runs, so every entry posted through poster carries the same date for the
// whole run.
const QDate AUJOURDHUI = QDate::currentDate();

// Scans column 0 from the top for an exact match and returns the first row found, or -1. The row
// moves with the accounts present, so callers look it up after each read and check for >= 0 before
// reading cells.
int ligne_du_compte(const QTableView* t, const QString& code)
{
    for (int r = 0; r < lignes(t); ++r)
        if (cellule(t, r, 0) == code)
            return r;
    return -1;
}

// The position is given in global coordinates and the local one is worked out at the time of the
// call, so a point stays right after the window has moved. `bouton` is the button that caused the
// event (none for a move), `tenus` the buttons down once it has happened.
void presser(QWidget* cible, QEvent::Type type, const QPoint& global, Qt::MouseButton bouton, Qt::MouseButtons tenus)
{
    QMouseEvent ev(type, cible->mapFromGlobal(global), cible->mapFromGlobal(global), global, bouton, tenus,
                   Qt::NoModifier);
    // sendEvent delivers before it returns, so the caller can compare the window's position on the
    // next line; the event stays on this stack frame.
    QApplication::sendEvent(cible, &ev);
}

// A small chart with labels in capitals, accents and blanks.
std::shared_ptr<syscohada::ChargeurPlanComptable> petit_plan()
{
    struct L {
        const char *code, *libelle, *parent, *type;
    };
    // Three levels under "5" (5, 57 and 52, 571 and 521) and two under "7". The search tests count
    // on these seven rows, on the accents and on which codes hold a "1".
    const L lignes[] = {{"5", "Trésorerie", nullptr, "classe"},    {"57", "Caisse", "5", "groupe"},
                        {"571", "Caisse espèces", "57", "compte"}, {"52", "Banques", "5", "groupe"},
                        {"521", "Banques locales", "52", "compte"}, {"7", "Produits", nullptr, "classe"},
                        {"701", "Ventes de marchandises", "7", "compte"}};
    QJsonArray comptes;
    for (const L& l : lignes) {
        // The level is the code's length ("57" gives 2), and only three-character codes take
        // postings: 571, 521 and 701.
        QJsonObject o{{"code", l.code},   {"libelle", QString::fromUtf8(l.libelle)},
                      {"nature", "ACTIF"}, {"sens", "DEBIT"},
                      {"type", l.type},   {"niveau", int(qstrlen(l.code))},
                      {"est_mouvement", qstrlen(l.code) == 3}};
        // A class has no parent: the key is still written, with a JSON null.
        o.insert("parent", l.parent ? QJsonValue(QString::fromLatin1(l.parent)) : QJsonValue());
        comptes.append(o);
    }
    // The folder and its file vanish when this function returns, which is why the chart is loaded
    // here and not left for the caller to load.
    QTemporaryDir dir;
    auto chargeur = std::make_shared<syscohada::ChargeurPlanComptable>(plan_test::ecrire(
        dir, QJsonDocument(QJsonObject{{"metadata", QJsonObject{{"nom", "petit"}}}, {"comptes", comptes}}).toJson()));
    chargeur->charger();
    return chargeur;
}

// Codes of the root rows only, in display order. A filtered tree can put an account at the root,
// so this tells where a match was placed, while toutes_lignes tells how many rows there are.
QStringList premiers_niveaux(const QTreeWidget* arbre)
{
    QStringList codes;
    for (int i = 0; i < arbre->topLevelItemCount(); ++i)
        codes << arbre->topLevelItem(i)->text(0);
    return codes;
}

// Reads every page once (as each would when first shown), and waits.
bool lire_tous_les_onglets(ComptaDialog& d)
{
    // Stops at the first page that fails to read, leaving the later ones unread. The dashboard is
    // not among pages(), so it is not read here.
    for (PageComptable* page : d.pages())
        if (!relire(*page))
            return false;
    return true;
}

// Reloads every page and waits for the end: whether none failed.
bool tout_relire(ComptaDialog& d)
{
    // The spy is set before the reload so that an end signalled inside refresh_all is caught too.
    QSignalSpy fin(&d, &ComptaDialog::actualisation_terminee);
    d.refresh_all();
    // wait() only returns for a new signal, so it is skipped when one has already come; otherwise
    // it would sit out its ten seconds. No signal in that time counts as a failure.
    if (fin.isEmpty() && !fin.wait(10000))
        return false;
    return fin.first().first().toBool();
}

int toutes_lignes(const QTreeWidget* arbre)
{
    // The iterator only takes a non-const tree, hence the cast; nothing is changed. It walks every
    // depth, children of collapsed rows included.
    int n = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(arbre)); *it; ++it)
        ++n;
    return n;
}

} // namespace

// Each test, and each data row, runs on new empty books held in memory. The window and its pages
// find those books through two process-wide instances, the service and the integration, which
// livres() replaces together; a test must therefore create its window after the books it wants.
class TstComptaDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempAppFolder> m_dossier;
    // Declared before the integration, so it is destroyed after it.
    std::unique_ptr<ProcessSignals> m_signaux;
    std::unique_ptr<ComptabiliteIntegration> m_integration;

    // Posts one entry dated AUJOURDHUI through the current integration. The lines must balance, as
    // in {D("571", 5000), C("701", 5000)}. On a refusal the check marks the test as failed with
    // the books' own message, but returns from this helper only.
    void poster(std::vector<LigneEcriture> lignes, const QString& libelle = QStringLiteral("Opération"))
    {
        const auto r = m_integration->enregistrer(Ecriture(AUJOURDHUI, libelle, std::move(lignes)));
        QVERIFY2(r.succes(), qPrintable(r.message));
    }

    // Replaces the books by empty ones. With `demarrer` false they stay in the state of books
    // still loading, until the test starts them itself.
    void livres(bool demarrer)
    {
        // Both global instances are cleared before the integration they lead to is destroyed, so
        // neither is left pointing at a dead object.
        comptabilite::ComptabiliteService::reset_instance();
        ComptabiliteIntegration::definir_instance(nullptr);
        m_integration.reset();
        ComptabiliteIntegration::Options o;
        o.rattrapage = false;
        m_integration = std::make_unique<ComptabiliteIntegration>(std::make_shared<stockage::StockageMemoire>(),
                                                                  livres_test::plan_livre(), o);
        // Registered before it is started, so that whatever the start sets off already finds this
        // integration.
        ComptabiliteIntegration::definir_instance(m_integration.get());
        if (demarrer)
            m_integration->demarrer(false);
    }

private slots:
    // Runs once, before the first init(): the application folder and the process signals must
    // exist before any books are created.
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        m_dossier = std::make_unique<test_support::TempAppFolder>();
        m_signaux = std::make_unique<ProcessSignals>();
    }
    // Qt Test calls this before every test and every data row, so entries posted by one row are
    // never seen by the next.
    void init() { livres(true); }
    void cleanupTestCase()
    {
        // Same order as in livres(): the global instances go first, then the integration they
        // refer to.
        comptabilite::ComptabiliteService::reset_instance();
        ComptabiliteIntegration::definir_instance(nullptr);
        m_integration.reset();
    }

    void onglets()
    {
        GestionnaireAccesSimple admin(Autorisation::ADMIN);
        ComptaDialog d(nullptr, &admin);
        // Pages are built over turns of the event loop, not in the constructor, so the test has to
        // let the loop run before it looks at them.
        QTRY_VERIFY(d.pages_construites());
        QStringList titres;
        for (int i = 0; i < d.tabs->count(); ++i)
            titres << d.tabs->tabText(i);
        QCOMPARE(titres, (QStringList{"📊 Tableau de Bord", "📝 Écritures", "📔 Journal", "📚 Grand Livre",
                                      "⚖️ Balance", "📊 Bilan", "📈 Compte de Résultat"}));
        QCOMPARE(d.tabs->widget(1), d.ecriture_widget);
        QCOMPARE(d.tabs->widget(3), d.grand_livre_widget);
        QCOMPARE(d.tabs->currentIndex(), 0);
        QVERIFY(qobject_cast<DashboardWidget*>(d.dashboard_widget));
        d.set_current_tab(4);
        QCOMPARE(d.tabs->currentWidget(), d.balance_widget);
        // Seven tabs have indexes 0 to 6, so 7 is out of range: the request is ignored and the
        // balance, index 4, stays current.
        d.set_current_tab(7);
        QCOMPARE(d.tabs->currentIndex(), 4);
        QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(d.minimumSize(), QSize(1100, 750));
    }

    // The window's tab bar keeps each title's size: it lays its tabs out
    // as a plain bar does, and measures again what changed (a title, the
    // style sheet, the current tab, a bar too narrow for its titles).
    void onglets_memorises_comme_une_barre_ordinaire_data()
    {
        QTest::addColumn<QString>("feuille");
        QTest::addColumn<int>("largeur");
        // The selected tab is given wider sides than the others (30px against 20px), so a size
        // kept from before a change of tab would be wrong and would show.
        const QString feuille = QStringLiteral(
            "QTabBar::tab { padding: 10px 20px; margin-right: 2px; font-weight: 500; font-size: 13px; }\n"
            "QTabBar::tab:selected { padding: 10px 30px; }");
        QTest::newRow("style des onglets") << feuille << 1100;
        QTest::newRow("sans style") << QString() << 1100;
        // At 300 pixels the four titles cannot fit: with scroll buttons off, the bar has to
        // shorten them, the case where a tab's width is not its natural one.
        QTest::newRow("titres coupés") << feuille << 300;
    }
    void onglets_memorises_comme_une_barre_ordinaire()
    {
        QFETCH(QString, feuille);
        QFETCH(int, largeur);
        QTabWidget ordinaire;
        OngletsMemorises memorises;
        const std::initializer_list<QTabWidget*> les_deux{&ordinaire, &memorises};
        // Both widgets go through the same steps in the same order, here and in each change below,
        // so a difference can only come from how the bar measures its tabs.
        for (QTabWidget* t : les_deux) {
            t->setStyleSheet(feuille);
            t->setUsesScrollButtons(false);
            t->setElideMode(Qt::ElideRight);
            for (const char* titre : {"📊 Tableau de Bord", "⚖️ Balance", "📈 Compte de Résultat", "Journal"})
                t->addTab(new QWidget, QString::fromUtf8(titre));
            t->resize(largeur, 300);
            t->show();
        }
        // Pending events are handled first, because a change of title or style may only reach the
        // layout on the next turn. Then each tab's rectangle and both size hints must be equal to
        // the ordinary widget's.
        const auto memes = [&] {
            QCoreApplication::processEvents();
            for (int i = 0; i < ordinaire.count(); ++i)
                if (memorises.tabBar()->tabRect(i) != ordinaire.tabBar()->tabRect(i))
                    return false;
            return memorises.sizeHint() == ordinaire.sizeHint()
                   && memorises.minimumSizeHint() == ordinaire.minimumSizeHint();
        };
        QVERIFY(memes());
        for (QTabWidget* t : les_deux)
            t->setTabText(1, QStringLiteral("⚖️ Balance générale des comptes"));
        QVERIFY(memes());
        // The added rule changes every unselected tab at once: no size measured under the former
        // sheet may be reused.
        for (QTabWidget* t : les_deux)
            t->setStyleSheet(feuille + QStringLiteral("\nQTabBar::tab { padding: 4px 40px; }"));
        QVERIFY(memes());
        // The ":selected" rule is more specific than the one just added, so in the styled rows the
        // current tab keeps 30px sides against 40px elsewhere. Moving to index 2 thus changes two
        // tabs, the one left and the one chosen.
        for (QTabWidget* t : les_deux)
            t->setCurrentIndex(2);
        QVERIFY(memes());
    }

    // Shown, the window lays its tabs out as they stand: each page built
    // fills the tab widget's frame, through a resize too, and a bar that
    // that grows by itself (a longer title) is laid out again.
    // The main window's idle turns measure and draw the bar beforehand: the
    // window then opened over it measures no title again; a user without
    // the accounting pages has nothing prepared.
    void barre_preparee()
    {
        GestionnaireAccesSimple admin(Autorisation::ADMIN);
        QWidget hote;
        // A style sheet no other test has: sizes the tests before did not keep.
        hote.setStyleSheet(QStringLiteral("QToolTip { color: #123456; }"));
        // Without access rights the call must return without having created any dialog under the
        // host.
        ComptaDialog::preparer_la_barre(&hote, nullptr);
        QVERIFY(hote.findChildren<QDialog*>().isEmpty());
        // The counter is shared by every bar in the process, so only differences between two
        // readings mean something.
        const int avant = OngletsMemorises::tailles_mesurees();
        ComptaDialog::preparer_la_barre(&hote, &admin);
        QVERIFY(OngletsMemorises::tailles_mesurees() > avant);
        // The preparation works through a dialog that is a child of the host and goes away by
        // itself within some turns of the loop. The second reading is taken only after that, so
        // that it includes all the measuring done.
        QTRY_VERIFY(hote.findChildren<QDialog*>().isEmpty());
        const int preparees = OngletsMemorises::tailles_mesurees();
        // The same host is used as parent, so the window inherits the same style sheet and can
        // find the sizes already measured; the counter must not move, even once it is on screen.
        ComptaDialog d(&hote, &admin);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.tabs->count(), 7);
        QCOMPARE(OngletsMemorises::tailles_mesurees(), preparees);
    }

    void pages_a_leur_place()
    {
        GestionnaireAccesSimple admin(Autorisation::ADMIN);
        ComptaDialog d(nullptr, &admin);
        d.resize(1100, 750);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTRY_VERIFY(d.pages_construites());
        // The page must fill its parent exactly and come within 20 pixels of the window's width:
        // at 1100 wide, at least 1080. The second test catches a parent that is itself too small.
        auto remplit = [&d] {
            QWidget* page = d.tabs->currentWidget();
            return page->isVisible() && page->geometry() == page->parentWidget()->rect()
                   && page->width() >= d.width() - 20;
        };
        for (int i = 0; i < d.tabs->count(); ++i) {
            // Set on the tab widget itself, not through set_current_tab: a page must be in place
            // whichever way its tab is chosen.
            d.tabs->setCurrentIndex(i);
            QTRY_VERIFY2(remplit(), qPrintable(QStringLiteral("onglet %1").arg(i)));
        }
        d.resize(1300, 850);
        QTRY_VERIFY(remplit());
        QTabBar* barre = d.tabs->tabBar();
        // The width before the change; the longer title below is set on the bar directly, without
        // telling the window.
        const int largeur = barre->width();
        barre->setTabText(0, barre->tabText(0) + QStringLiteral(" et ses chiffres du mois"));
        QTRY_VERIFY(barre->width() > largeur);
        // The bar got the full width it asks for and is not squeezed, and the page under it has
        // kept its place.
        QCOMPARE(barre->width(), barre->sizeHint().width());
        QVERIFY(remplit());
    }

    // Role (and a page taken from it) -> the tabs shown, whether the export
    // buttons show and the journal's export opens its dialog.
    void droits_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("retiree");
        QTest::addColumn<QStringList>("onglets");
        QTest::addColumn<bool>("exporter");
        const QStringList tous = {"📊 Tableau de Bord", "📝 Écritures", "📔 Journal", "📚 Grand Livre",
                                  "⚖️ Balance", "📊 Bilan", "📈 Compte de Résultat"};
        QTest::newRow("admin") << "admin" << "" << tous << true;
        QTest::newRow("comptable") << "comptable" << "" << tous << true;
        // A role with only the dashboard: no accounting page is built, hence no export button
        // either.
        QTest::newRow("gestion_stock") << "gestion_stock" << "" << QStringList{"📊 Tableau de Bord"} << false;
        QTest::newRow("comptable sans export") << "comptable" << "export" << tous << false;
        // Taking away the single page "bilan" removes two tabs, the balance sheet and the income
        // statement.
        QTest::newRow("comptable sans bilan") << "comptable" << "bilan"
                                              << QStringList{"📊 Tableau de Bord", "📝 Écritures", "📔 Journal",
                                                             "📚 Grand Livre", "⚖️ Balance"}
                                              << true;
        // In the same way "journal" governs both the entries tab and the journal tab.
        QTest::newRow("comptable sans journal") << "comptable" << "journal"
                                                << QStringList{"📊 Tableau de Bord", "📚 Grand Livre", "⚖️ Balance",
                                                               "📊 Bilan", "📈 Compte de Résultat"}
                                                << true;
        // Role names are compared with their case: "Admin" is not "admin" and opens nothing.
        QTest::newRow("rôle en capitales") << "Admin" << "" << QStringList{} << false;
    }
    void droits()
    {
        QFETCH(QString, role);
        QFETCH(QString, retiree);
        QFETCH(QStringList, onglets);
        QFETCH(bool, exporter);
        GestionnaireAccesSimple acces(role);
        // The page is taken away before the window exists, since the tabs are chosen from the
        // rights when it is created.
        if (!retiree.isEmpty())
            acces.autorisation().retirer_page(role, retiree);
        ComptaDialog d(nullptr, &acces);
        // With no tab to show, the window keeps its label with an explanation, and
        // pages_construites() stays false: waiting for it here would time out.
        if (onglets.isEmpty()) {
            QVERIFY(!d.pages_construites());
            QVERIFY(d.pages().isEmpty());
            QCOMPARE(d.chargement_label->text(), QStringLiteral("Votre rôle n'ouvre aucune page de la comptabilité."));
            return;
        }
        QTRY_VERIFY(d.pages_construites());
        QStringList titres;
        for (int i = 0; i < d.tabs->count(); ++i)
            titres << d.tabs->tabText(i);
        QCOMPARE(titres, onglets);
        // A page the role does not hold has a null pointer in the window, not a hidden widget.
        QCOMPARE(bool(d.ecriture_widget), onglets.contains(QStringLiteral("📝 Écritures")));
        QCOMPARE(bool(d.compte_resultat_widget), onglets.contains(QStringLiteral("📈 Compte de Résultat")));
        const auto boutons = d.findChildren<ExportIconButton*>();
        // Keeps the loop below from passing on an empty list: having no button is accepted only
        // when there is no accounting page.
        QVERIFY(!boutons.isEmpty() || d.pages().isEmpty());
        // isHidden() tells whether the button itself was hidden. The window is never shown here,
        // so isVisible() would be false for every button, whatever the right.
        for (ExportIconButton* b : boutons)
            QCOMPARE(b->isHidden(), !exporter);
        if (d.journal_widget) {
            // Called directly, as if the button were not hidden: the right has to be checked in
            // the export itself, which leaves export_dialog null when it is refused.
            d.journal_widget->_exporter();
            QCOMPARE(bool(d.journal_widget->export_dialog), exporter);
            if (d.journal_widget->export_dialog)
                d.journal_widget->export_dialog->close();
        }
    }

    // A tab chosen before its page is built (at once, or after a few of the
    // window's turns) shows that page, with the role's export right; once
    // all are built every tab holds its own page, the chosen one current.
    void onglet_avant_sa_page_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("retiree");
        // Number of processEvents() calls made between opening the window and choosing the tab.
        QTest::addColumn<int>("tours");
        QTest::addColumn<int>("onglet");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("exporter");
        QTest::newRow("balance, à l'ouverture") << "admin" << "" << 0 << 4 << "BalanceWidget" << true;
        QTest::newRow("dernier onglet, après un tour") << "comptable" << "export" << 1 << 6 << "CompteResultatWidget"
                                                       << false;
        QTest::newRow("journal, après deux tours") << "comptable" << "" << 2 << 2 << "JournalWidget" << true;
        QTest::newRow("tableau de bord repris") << "admin" << "" << 3 << 0 << "DashboardWidget" << true;
        // Without "journal" the entries and journal tabs are gone, so the ledger moves from index
        // 3 to index 1.
        QTest::newRow("sans journal, grand livre") << "comptable" << "journal" << 1 << 1 << "GrandLivreWidget" << true;
    }
    void onglet_avant_sa_page()
    {
        QFETCH(QString, role);
        QFETCH(QString, retiree);
        QFETCH(int, tours);
        QFETCH(int, onglet);
        QFETCH(QString, page);
        QFETCH(bool, exporter);
        GestionnaireAccesSimple acces(role);
        if (!retiree.isEmpty())
            acces.autorisation().retirer_page(role, retiree);
        ComptaDialog d(nullptr, &acces);
        // The tabs are all there from the start, even while their pages are not: the count must be
        // the same at the end of the build.
        const int nombre = d.tabs->count();
        for (int i = 0; i < tours; ++i)
            QCoreApplication::processEvents();
        d.set_current_tab(onglet);
        auto montree = [&d] { return QString::fromLatin1(d.tabs->currentWidget()->metaObject()->className()); };
        QCOMPARE(montree(), page);
        // The dashboard is not a PageComptable and has no export right to check; the cast gives
        // null for it.
        if (auto* p = qobject_cast<PageComptable*>(d.tabs->currentWidget()))
            QCOMPARE(p->export_autorise(), exporter);
        QTRY_VERIFY(d.pages_construites());
        QCOMPARE(d.tabs->count(), nombre);
        QCOMPARE(d.tabs->currentIndex(), onglet);
        QCOMPARE(montree(), page);
        // The tabs must follow the order of pages(), with the dashboard ahead of them. Comparing
        // the pointers shows that no page was built twice or put under another's title.
        QList<QWidget*> attendues{d.dashboard_widget};
        for (PageComptable* p : d.pages()) {
            attendues << p;
            QCOMPARE(p->export_autorise(), exporter);
        }
        QList<QWidget*> vues;
        for (int i = 0; i < d.tabs->count(); ++i)
            vues << d.tabs->widget(i);
        QCOMPARE(vues, attendues);
    }

    // The ledger, built over two turns, chosen at any turn of the window's
    // build (before it is made, made and not finished, finished and not in
    // its place, in place): it shows its account list and its table.
    void grand_livre_a_chaque_tour()
    {
        GestionnaireAccesSimple admin(Autorisation::ADMIN);
        // Each pass opens a new window and lets it run one turn more than the last, so every stage
        // of the build is met without knowing how many there are.
        for (int tours = 0;; ++tours) {
            ComptaDialog d(nullptr, &admin);
            for (int i = 0; i < tours; ++i)
                QCoreApplication::processEvents();
            // Noted before the tab is chosen, because choosing it may itself advance the build.
            // Once a window is found complete, its pass is still checked, then the loop ends.
            const bool construites = d.pages_construites();
            d.set_current_tab(3);
            auto* livre = qobject_cast<GrandLivreWidget*>(d.tabs->currentWidget());
            QVERIFY2(livre, qPrintable(QStringLiteral("après %1 tours").arg(tours)));
            QVERIFY(livre->achevee());
            QVERIFY(livre->combo_compte->count() > 1);
            QCOMPARE(livre->table->model(), static_cast<QAbstractItemModel*>(livre->modele));
            QCOMPARE(livre->table->model()->columnCount(), 6);
            if (construites)
                break;
            // A build that never ends fails here instead of looping for ever.
            QVERIFY(tours < 500);
        }
    }

    void tout_actualiser()
    {
        GestionnaireAccesSimple admin(Autorisation::ADMIN);
        ComptaDialog d(nullptr, &admin);
        d.resize(1200, 800);
        QTRY_VERIFY(d.pages_construites());
        // Every page is read on empty books first, so the rows found after the reload can only
        // come from the reload.
        QVERIFY(lire_tous_les_onglets(d));
        QCOMPARE(lignes(d.ecriture_widget->table), 0);
        poster({D("571", 5000), C("701", 5000)});
        QVERIFY(tout_relire(d));
        QVERIFY(d.refresh_label);
        QCOMPARE(d.refresh_label->text(), QStringLiteral("✓ Données mises à jour"));
        // The notice ends 20 pixels from the right edge: in a window 1200 wide, a label of 200
        // starts at x = 980.
        QCOMPARE(d.refresh_label->x(), d.width() - d.refresh_label->width() - 20);
        QCOMPARE(lignes(d.ecriture_widget->table), 1);
        // A two-line entry takes two rows, and the journal has one more of its own, there even
        // when the books are empty.
        QCOMPARE(lignes(d.journal_widget->table), 3);
        QVERIFY(ligne_du_compte(d.balance_widget->table, QStringLiteral("701")) >= 0);
        // The notice goes away by itself, and the window's pointer to it becomes null at the same
        // time.
        QTRY_VERIFY_WITH_TIMEOUT(!d.refresh_label, 4000);
    }

    // Entries that enter the books while the window is open, every page
    // read once before: the page on screen (the balance sheet) shows them
    // without its refresh button, in a few reads for a burst of postings;
    // the hidden pages read nothing meanwhile, and each shows them as soon
    // as its tab is chosen.
    void pages_a_jour_apres_une_ecriture()
    {
        GestionnaireAccesSimple admin(Autorisation::ADMIN);
        ComptaDialog d(nullptr, &admin);
        d.resize(1100, 750);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTRY_VERIFY(d.pages_construites());
        for (int i = 0; i < d.tabs->count(); ++i) {
            d.set_current_tab(i);
            auto* tableau = qobject_cast<DashboardWidget*>(d.tabs->currentWidget());
            // Being idle is not enough for an accounting page: it must also have been asked to
            // read, or a page that had not started yet would pass for one already read.
            QVERIFY(QTest::qWaitFor([&] {
                auto* page = qobject_cast<PageComptable*>(d.tabs->currentWidget());
                return page ? page->demandee() && !page->en_chargement()
                            : tableau && !tableau->chargement_en_cours();
            }, 10000));
        }
        d.set_current_tab(5);
        const auto montre = [](const QTableWidget* t, const QString& texte) {
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c)
                    if (t->item(r, c) && t->item(r, c)->text() == texte)
                        return true;
            return false;
        };
        // The figure must be absent now, otherwise finding it later would prove nothing.
        QVERIFY(!montre(d.bilan_widget->table, QStringLiteral("-88,275")));
        // Set once the first reads are over, so they count later ones only. They are in the order
        // of pages(), which is how a page's spy is found below; they are held by pointer because a
        // spy cannot be copied.
        QList<std::shared_ptr<QSignalSpy>> lectures;
        for (PageComptable* p : d.pages())
            lectures << std::make_shared<QSignalSpy>(p, &PageComptable::actualisee);
        QSignalSpy tableau_lu(d.dashboard_widget, SIGNAL(donnees_affichees()));

        // A burst over about a second: the last posting brings the result
        // to -88,275.
        for (int i = 0; i < 19; ++i) {
            poster({D("601", 4000), C("571", 4000)}, QStringLiteral("Achat de marchandises"));
            QTest::qWait(50);
        }
        // 19 x 4,000 = 76,000, and 12,275 more makes 88,275 of expenses with no income. Only a
        // read made after this last posting can show that total.
        poster({D("601", 12275), C("571", 12275)}, QStringLiteral("Achat de marchandises"));
        QTRY_VERIFY(montre(d.bilan_widget->table, QStringLiteral("-88,275")));
        QVERIFY(lue(*d.bilan_widget));
        const int lectures_du_bilan = int(lectures.at(int(d.pages().indexOf(d.bilan_widget)))->count());
        // Twenty postings, at most four reads: the page groups them. The lower bound makes sure it
        // did follow the books.
        QVERIFY2(lectures_du_bilan >= 1 && lectures_du_bilan <= 4, qPrintable(QString::number(lectures_du_bilan)));
        // The hidden pages neither finished a read nor have one under way.
        for (PageComptable* p : d.pages())
            if (p != d.bilan_widget) {
                QCOMPARE(lectures.at(int(d.pages().indexOf(p)))->count(), 0);
                QVERIFY(!p->en_chargement());
            }
        QCOMPARE(tableau_lu.count(), 0);

        d.set_current_tab(1);
        QVERIFY(lue(*d.ecriture_widget));
        // One row for each of the twenty entries; the journal below has two rows for each plus its
        // own one, 41.
        QCOMPARE(lignes(d.ecriture_widget->table), 20);
        d.set_current_tab(2);
        QVERIFY(lue(*d.journal_widget));
        QCOMPARE(lignes(d.journal_widget->table), 41);
        d.set_current_tab(4);
        QVERIFY(lue(*d.balance_widget));
        QVERIFY(ligne_du_compte(d.balance_widget->table, QStringLiteral("601")) >= 0);
        d.set_current_tab(6);
        QVERIFY(lue(*d.compte_resultat_widget));
        QVERIFY2(d.compte_resultat_widget->resultat_label->text().contains(QStringLiteral("88,275")),
                 qPrintable(d.compte_resultat_widget->resultat_label->text()));
        d.set_current_tab(0);
        // This also shows that the spy does listen, so the zero found earlier was a real absence
        // of reads.
        QTRY_COMPARE(tableau_lu.count(), 1);
        // Read once: shown again, a page reads nothing more.
        d.set_current_tab(1);
        // Leaves time for an unwanted read to end and be counted; the one read is that of the
        // tab's first showing after the burst.
        QTest::qWait(100);
        QCOMPARE(lectures.at(int(d.pages().indexOf(d.ecriture_widget)))->count(), 1);
    }

    void une_page_en_echec()
    {
        GestionnaireAccesSimple admin(Autorisation::ADMIN);
        ComptaDialog d(nullptr, &admin);
        QTRY_VERIFY(d.pages_construites());
        QVERIFY(lire_tous_les_onglets(d));
        poster({D("571", 800), C("701", 800)});
        auto facade = comptabilite::ComptabiliteService::get_instance();
        // The facade loses its integration only for the time of refresh_all(). The pages that go
        // through it are refused during that call, and putting the pointer back at once lets the
        // rest of the test run normally.
        ComptabiliteIntegration* source = facade->integration;
        facade->integration = nullptr;
        // The statements and the journal cannot read the books; each says
        // so, keeps what it showed, and the other pages still reload.
        const int lignes_bilan = d.bilan_widget->table->rowCount();
        const QString resultat = d.compte_resultat_widget->resultat_label->text();
        // Must be in place before the reload: it answers OK to the three message boxes, which
        // would otherwise wait for a user.
        test_support::PiloteModal pilote({test_support::ok, test_support::ok, test_support::ok});
        QSignalSpy fin(&d, &ComptaDialog::actualisation_terminee);
        d.refresh_all();
        facade->integration = source;
        QVERIFY(fin.count() == 1 || fin.wait(10000));
        // One failed page is enough for the whole reload to be reported as failed, even though the
        // others succeeded.
        QVERIFY(!fin.first().first().toBool());
        QTRY_VERIFY(pilote.fini());
        // One box for each refused page, as "title|text", in the order they appeared.
        QCOMPARE(pilote.vus,
                 (QStringList{"Erreur|Comptabilité non disponible : le bilan n'a pas été actualisé.",
                              "Erreur|Comptabilité non disponible : le compte de résultat n'a pas été actualisé.",
                              "Erreur|Comptabilité non disponible : le journal n'a pas été actualisé."}));
        QCOMPARE(d.bilan_widget->table->rowCount(), lignes_bilan);
        QCOMPARE(d.compte_resultat_widget->resultat_label->text(), resultat);
        QVERIFY(!d.refresh_label);
        // The journal still has the single row of empty books, while the entries list and the
        // balance already show the new entry.
        QCOMPARE(lignes(d.journal_widget->table), 1);
        QCOMPARE(lignes(d.ecriture_widget->table), 1);
        QVERIFY(ligne_du_compte(d.balance_widget->table, QStringLiteral("571")) >= 0);
    }

    void ouverte_pendant_le_chargement()
    {
        // Drops the loaded books made by init() for ones that have not started.
        livres(false);
        GestionnaireAccesSimple admin(Autorisation::ADMIN);
        ComptaDialog d(nullptr, &admin);
        QVERIFY(!d.pages_construites());
        QVERIFY(d.chargement_label);
        QCOMPARE(d.chargement_label->text(), ComptabiliteIntegration::MESSAGE_CHARGEMENT);
        // A reload asked for while there is no page to read does not count as a success.
        QVERIFY(!tout_relire(d));
        // The books finish loading inside this call: the label has given way to the tabs on the
        // next line, with no turn of the event loop. The pages still come later, over several
        // turns.
        m_integration->demarrer(false);
        QVERIFY(d.tabs);
        QVERIFY(!d.chargement_label);
        QTRY_VERIFY(d.pages_construites());
        QCOMPARE(d.tabs->count(), 7);
        QVERIFY(tout_relire(d));
    }

    // The books' handles the window takes before its pages copy them: every
    // one reached slice by slice, the last slice ending the walk, and none
    // kept.
    void livres_prepares_par_tranches_data()
    {
        QTest::addColumn<int>("ecritures");
        QTest::addColumn<int>("tranche");
        QTest::addColumn<int>("tours");
        QTest::newRow("tranche juste") << 4 << 2 << 2;
        // Five entries by two: the calls return 2, 4, then 0, the last slice holding a single
        // entry.
        QTest::newRow("dernière tranche courte") << 5 << 2 << 3;
        QTest::newRow("une seule tranche") << 3 << 10 << 1;
        // Empty books still take one call, which returns 0 at once.
        QTest::newRow("livres vides") << 0 << 2 << 1;
    }
    void livres_prepares_par_tranches()
    {
        QFETCH(int, ecritures);
        QFETCH(int, tranche);
        QFETCH(int, tours);
        for (int i = 0; i < ecritures; ++i)
            poster({D("571", 1000), C("701", 1000)});
        const auto& tenues = m_integration->moteur().ecritures;
        QCOMPARE(int(tenues.size()), ecritures);
        std::vector<long> avant;
        // The number of owners of each entry before the walk; the same number afterwards shows
        // that no handle was kept.
        for (const auto& e : tenues)
            avant.push_back(e.use_count());
        std::size_t suivante = 0;
        int fait = 0;
        do {
            // Takes the index to start from and returns the next one, or 0 when the walk is over.
            // With four entries by two, the second call returns 0 and not 4, so no empty extra
            // call is needed.
            suivante = comptabilite::preparer_copie(m_integration.get(), suivante, std::size_t(tranche));
            // Also stops a walk that would never return 0.
            QVERIFY(++fait <= tours);
            if (suivante != 0)
                QCOMPARE(suivante, std::size_t(fait * tranche));
        } while (suivante != 0);
        QCOMPARE(fait, tours);
        std::vector<long> apres;
        for (const auto& e : tenues)
            apres.push_back(e.use_count());
        QCOMPARE(apres, avant);
    }
    // Books still loading or none at all: nothing to take, and no wait.
    void livres_prepares_sans_livres()
    {
        QCOMPARE(comptabilite::preparer_copie(nullptr, 0, 10), std::size_t(0));
        livres(false);
        QCOMPARE(comptabilite::preparer_copie(m_integration.get(), 0, 10), std::size_t(0));
        // The call has not made the books load: it only gave up.
        QVERIFY(!m_integration->est_charge());
    }

    void glisser()
    {
        GestionnaireAccesSimple admin(Autorisation::ADMIN);
        ComptaDialog d(nullptr, &admin);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.move(100, 80);
        auto* entete = d.findChild<QWidget*>(QStringLiteral("compta_header"));
        QVERIFY(entete);
        // Read back and not assumed to be (100, 80), since the window system may have placed the
        // window elsewhere. All later positions are compared with this one.
        const QPoint depart = d.frameGeometry().topLeft();
        const QPoint p = entete->mapToGlobal(QPoint(400, 30));
        presser(entete, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        // The distance is counted from the point of the press in global coordinates, so the window
        // moves by exactly (40, 25).
        presser(entete, QEvent::MouseMove, p + QPoint(40, 25), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(d.frameGeometry().topLeft(), depart + QPoint(40, 25));
        // A second button held along with the left one: the move is ignored and the window stays
        // where the drag had brought it.
        presser(entete, QEvent::MouseMove, p + QPoint(90, 90), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
        QCOMPARE(d.frameGeometry().topLeft(), depart + QPoint(40, 25));
        presser(entete, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        // The right button alone never starts a drag.
        presser(entete, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        presser(entete, QEvent::MouseMove, p + QPoint(7, 7), Qt::NoButton, Qt::RightButton);
        QCOMPARE(d.frameGeometry().topLeft(), depart + QPoint(40, 25));
        QVERIFY(!d.glisseur->en_cours());
        // A header button keeps its press: no drag, the window closes.
        QTest::mousePress(d.btn_close, Qt::LeftButton);
        QVERIFY(!d.glisseur->en_cours());
        QTest::mouseRelease(d.btn_close, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // Enter in a page's field is the field's: no header button takes it
    // (the first would reload every page, the others minimise or close).
    void entree_dans_une_page()
    {
        GestionnaireAccesSimple admin(Autorisation::ADMIN);
        ComptaDialog d(nullptr, &admin);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTRY_VERIFY(d.pages_construites());
        d.set_current_tab(5);
        // In a dialog, push buttons are by default candidates for Enter: a key the field does not
        // take would click one of them.
        QSignalSpy actualiser(d.btn_refresh, &QPushButton::clicked);
        QSignalSpy reduire(d.btn_minimize, &QPushButton::clicked);
        QSignalSpy fermer(d.btn_close, &QPushButton::clicked);
        QWidget* champ = d.bilan_widget->date_bilan->date_edit;
        champ->setFocus();
        QTest::keyClick(champ, Qt::Key_Return);
        // The keypad's Enter is a different key from Return and has to be checked as well.
        QTest::keyClick(champ, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(actualiser.count() + reduire.count() + fermer.count(), 0);
        QVERIFY(d.isVisible());
    }

    // (account, debits, credits) -> the side columns unsigned, "Solde" signed.
    void balance_data()
    {
        QTest::addColumn<QString>("compte");
        QTest::addColumn<qint64>("debits");
        QTest::addColumn<qint64>("credits");
        // Four cells in order: the account's nature, its net debit, its net credit, and the
        // balance, negative when it lies on the side opposite to the nature.
        QTest::addColumn<QStringList>("cellules");
        QTest::addColumn<QColor>("couleur");
        QTest::newRow("produit créditeur") << "701" << qint64(0) << qint64(250000)
                                           << QStringList{"PRODUIT", "0", "250,000", "250,000"} << QColor(Qt::darkGreen);
        QTest::newRow("actif débiteur") << "571" << qint64(75000) << qint64(0)
                                        << QStringList{"ACTIF", "75,000", "0", "75,000"} << QColor(Qt::darkGreen);
        // 1,000 debited and 6,000 credited leave a net credit of 5,000, which for an asset account
        // is shown as -5,000, in red.
        QTest::newRow("actif créditeur") << "521" << qint64(1000) << qint64(6000)
                                         << QStringList{"ACTIF", "0", "5,000", "-5,000"} << QColor(Qt::red);
        // A liability with a net debit is negative in the same way, although the figure stands in
        // the debit column.
        QTest::newRow("passif débiteur") << "401" << qint64(10000) << qint64(0)
                                         << QStringList{"PASSIF", "10,000", "0", "-10,000"} << QColor(Qt::red);
        QTest::newRow("un million") << "411" << qint64(1000000) << qint64(0)
                                    << QStringList{"ACTIF", "1,000,000", "0", "1,000,000"} << QColor(Qt::darkGreen);
    }
    void balance()
    {
        QFETCH(QString, compte);
        QFETCH(qint64, debits);
        QFETCH(qint64, credits);
        QFETCH(QStringList, cellules);
        QFETCH(QColor, couleur);
        // Holds the bytes of the code for as long as the pointers taken from it are in use.
        const QByteArray c = compte.toLatin1();
        // A side at zero posts nothing; otherwise 4711 takes the other side, so each entry
        // balances. With both sides given, two entries are posted.
        if (debits)
            poster({D(c.constData(), debits), C("4711", debits)});
        if (credits)
            poster({D("4711", credits), C(c.constData(), credits)});
        BalanceWidget w;
        QVERIFY(relire(w));
        const int r = ligne_du_compte(w.table, compte);
        QVERIFY(r >= 0);
        QCOMPARE((QStringList{cellule(w.table, r, 2), cellule(w.table, r, 3), cellule(w.table, r, 4),
                              cellule(w.table, r, 5)}),
                 cellules);
        QCOMPARE(w.table->item(r, 5)->foreground().color(), couleur);
        QCOMPARE(w.table->item(r, 3)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
        // Fewer rows at the next reload: none left over.
        livres(true);
        // livres() has replaced the service, and the widget still has the former one: it is given
        // the new one before it reads again.
        w.service = comptabilite::ComptabiliteService::get_instance();
        QVERIFY(relire(w));
        QCOMPARE(w.table->rowCount(), 0);
    }

    // Search text -> top-level codes, number of rows in the tree.
    void recherche_plan_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("premiers");
        QTest::addColumn<int>("lignes");
        // The three accounts that match lie in separate branches and none of their parents match,
        // so each becomes a root row.
        QTest::newRow("un chiffre dans les codes") << "1" << QStringList{"571", "521", "701"} << 3;
        // Case is ignored, and both 57 and 571 match. 57 comes with its child 571, and 571 also
        // has a root row of its own: three rows for two accounts.
        QTest::newRow("capitales, parent et enfant") << "CAISSE" << QStringList{"57", "571"} << 3;
        // Accents do count, unlike case: "especes" finds nothing where "espèces" finds 571.
        QTest::newRow("sans accent") << "especes" << QStringList{} << 0;
        QTest::newRow("avec accent") << "espèces" << QStringList{"571"} << 1;
        // A term read as a form reads it: blanks alone filter nothing.
        QTest::newRow("un blanc: tout le plan") << " \u200B" << QStringList{"5", "7"} << 7;
        // A class that matches brings its whole branch: 5, 57, 571, 52 and 521.
        QTest::newRow("classe entière") << "trésorerie" << QStringList{"5"} << 5;
        QTest::newRow("vide: tout le plan") << "" << QStringList{"5", "7"} << 7;
    }
    void recherche_plan()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, premiers);
        QFETCH(int, lignes);
        auto facade = comptabilite::ComptabiliteService::get_instance();
        const auto chart = facade->chargeur;
        // Set before the widget is created, because its tree is already filled when the
        // constructor returns.
        facade->chargeur = petit_plan();
        PlanComptableWidget w;
        QCOMPARE(premiers_niveaux(w.tree), (QStringList{"5", "7"}));
        QVERIFY(w.tree->topLevelItem(0)->isExpanded());
        QVERIFY(!w.tree->topLevelItem(0)->child(0)->child(0) || !w.tree->topLevelItem(0)->child(0)->child(0)->isExpanded());
        // A line edit signals only a real change of text. Going through "x" first makes sure the
        // empty search is a change too, and that it starts from a filtered tree.
        w.search_input->setText(QStringLiteral("x"));
        w.search_input->setText(texte);
        QCOMPARE(premiers_niveaux(w.tree), premiers);
        QCOMPARE(toutes_lignes(w.tree), lignes);
        // The refresh button shows the whole chart, the text stays.
        QTest::mouseClick(w.btn_refresh, Qt::LeftButton);
        QCOMPARE(toutes_lignes(w.tree), 7);
        QCOMPARE(w.search_input->text(), texte);
        // Put back before the capture below, so that the refresh there draws the chart of the test
        // books and not the seven-row one.
        facade->chargeur = chart;
        const QString captures = qEnvironmentVariable("PELVOR_CAPTURES");
        // The image is made only when the variable names a folder, and by one row only, the empty
        // search.
        if (!captures.isEmpty() && texte.isEmpty()) {
            w.refresh();
            w.resize(900, 600);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(w.grab().save(QDir(captures).filePath(QStringLiteral("compta_plan.png"))));
        }
    }
};

// Creates the application object that the widgets need, then runs the slots. The .moc file is
// included because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TstComptaDialog)
#include "tst_compta_dialog.moc"
