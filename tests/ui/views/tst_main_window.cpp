// The main window driven as a user would: title and breadcrumb, the module
// cards by role and mode, the dispatch of a module (mode gate, access check,
// modules not yet in the program), the function keys, the sales dialog and
// its toasts, the header's profile and badge, logout and the alert checker.
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include "core/controllers/parametres/mode_controller.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/services/notification/alert_checker.h"
#include "core/signals/global_signals.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window.h"
#include "ui/views/main_window_header.h"
#include "ui/views/main_window_modules.h"
#include "ui/views/toast.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/notification/custom_popup.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Both texts are compared whole with what the message box displays, so a change of wording, line
// break or emoji in the program has to be repeated here. They differ only in the module named in
// the first sentence.
const QString TEXTE_COMPTA = QStringLiteral(
    "⚠️ La comptabilité avancée n'est disponible qu'en MODE EXPERT.\n\n"
    "Allez dans Paramètres → Mode d'affichage pour passer en Mode Expert.");
const QString TEXTE_DEPENSE = QStringLiteral(
    "⚠️ La gestion des dépenses n'est disponible qu'en MODE EXPERT.\n\n"
    "Allez dans Paramètres → Mode d'affichage pour passer en Mode Expert.");

// One modal window as `fermer_pendant` saw it. `texte` is filled for message boxes only; for any
// other dialog it stays empty, which is why the tables below expect an empty text when a module
// opens normally.
struct Fenetre {
    QString titre;
    QString texte;
};

// Closes every modal window that opens while `action` runs, keeping its
// title and text: a message box is answered with the button labelled
// `bouton` (the Escape key when empty), any other dialog is handed to
// `pendant` and then rejected.
QList<Fenetre> fermer_pendant(const std::function<void()>& action, const QString& bouton = QString(),
                              const std::function<void(QDialog*)>& pendant = nullptr)
{
    // Windows are listed in the order they appear, so a test can check both how many opened and
    // which came first.
    QList<Fenetre> vues;
    // `action` usually blocks inside a modal dialog's own event loop. The timer keeps firing in
    // that nested loop, and that is the only way to reach the dialog from here; without it the
    // test would wait for a user. The 10 ms interval merely bounds how long each window stays
    // open.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The cast drops modal widgets that are not dialogs, and the visibility test leaves out a
        // dialog that is already closing or not yet on screen. Either is simply looked at again on
        // the next tick.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog->property("vu").toBool())
            return;
        // Marked before anything else is done, because `pendant` or a click may run an event loop
        // in which the timer fires again. Without the mark the same dialog would be recorded twice
        // and `pendant` would be re-entered.
        dialog->setProperty("vu", true);
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            vues.append({box->windowTitle(), box->text()});
            // Escape works when the box has an escape button, which Qt also finds by itself when
            // there is a single button. That suits the information, refusal and error boxes, where
            // the choice does not matter.
            if (bouton.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            // The label must match exactly. With no matching button the box stays open, and since
            // it is already marked as seen `action` does not return.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == bouton)
                    b->click();
            return;
        }
        vues.append({dialog->windowTitle(), QString()});
        // `pendant` runs while the dialog is still open, the moment to read its size, children or
        // parent. The reject that follows ends the dialog's loop and gives control back to
        // `action`.
        if (pendant)
            pendant(dialog);
        dialog->reject();
    });
    timer.start();
    action();
    // The lambda refers to locals of this function, so the timer must not outlive the call; it is
    // stopped here and destroyed on return.
    timer.stop();
    return vues;
}

// Puts a factory in the module table for the life of the object.
class FabriqueTemporaire {
public:
    // The previous factory is read in the initialiser list, before the body overwrites the entry.
    // Reversing the two would save the temporary factory and leave it in the table for the tests
    // that follow.
    FabriqueTemporaire(const QString& type, main_window::FabriqueModule fabrique)
        : m_type(type), m_ancienne(main_window::fabriques_modules().value(type))
    {
        main_window::fabriques_modules()[type] = std::move(fabrique);
    }
    // Restoring in the destructor also covers a QCOMPARE or QVERIFY that fails, since those macros
    // return from the test function early. The entry is written back, never removed, so the key
    // stays in the table even if it was new.
    ~FabriqueTemporaire() { main_window::fabriques_modules()[m_type] = m_ancienne; }

private:
    QString m_type;
    main_window::FabriqueModule m_ancienne;
};

// Makes a factory for an empty dialog with a known title. `titre` is captured by value, so the
// factory can outlive the caller's string; `parents` is a bare pointer, so the list must last as
// long as the factory may run. One entry is added per call, which lets a test count the dialogs
// built.
main_window::FabriqueModule dialogue_titre(const QString& titre, QList<QWidget*>* parents = nullptr)
{
    return [titre, parents](MainWindow& fenetre) -> std::unique_ptr<QWidget> {
        // The dialog has a Qt parent and a unique_ptr at once. This does not delete it twice as
        // long as the unique_ptr goes first, because a destroyed QObject takes itself off its
        // parent's list of children.
        auto d = std::make_unique<QDialog>(&fenetre);
        d->setWindowTitle(titre);
        if (parents)
            parents->append(d->parentWidget());
        return d;
    };
}

QStringList titres_visibles(const CardsGridWidget& grid)
{
    QStringList out;
    // `isHidden` rather than `!isVisible`: most of these windows are never shown, and a child of a
    // window not yet shown is not visible even if nobody hid it. `isHidden` reports only the
    // hiding done on the card itself.
    for (DashboardCard* c : grid.cards())
        if (!c->isHidden())
            out << c->title_label()->text();
    return out;
}

// Stores the mode through the controller and does not touch windows already open. A window takes
// its mode when it is built, so call this before constructing one, or follow it with
// `rafraichir_parametres`. The return type must be void because QVERIFY leaves the function with a
// bare return.
void mettre_mode(const QString& mode)
{
    QVERIFY(ModeController().set_mode(mode));
}

} // namespace

// Each test builds its own window against state shared by the whole run: the database, the stored
// mode, the module table, the alert checker and the pop-up manager. A test that alters one of
// these has to put it back, except for the mode, which `init` resets.
class TestMainWindow : public QObject {
    Q_OBJECT
private:
    // Both members are built with the test object, after QTEST_MAIN has created the application
    // and before the first test runs. Members are destroyed in reverse order, so the database
    // outlives the signals object.
    test_support::TempShopDatabase m_db;
    ProcessSignals m_signals;

private slots:
    // The tests keep closing windows, often the last one open. By default Qt would then ask the
    // application to quit, which would disturb the event loops of the tests that come after.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // Qt Test calls this before every test function and again before every data row, so a row that
    // chose the expert mode does not pass it on to the next one.
    void init() { mettre_mode(ModeController::MODE_STANDARD); }

    void titre_et_fil_ariane_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("fil");
        QTest::newRow("admin standard") << "Gérant" << "admin" << "standard" << "PelvorPOS 360 - \u2068Gérant\u2069 (admin)"
                                        << "🏠 Accueil / Tableau de bord / Admin / Mode Standard";
        QTest::newRow("admin expert") << "Gérant" << "admin" << "expert" << "PelvorPOS 360 - \u2068Gérant\u2069 (admin)"
                                      << "🏠 Accueil / Tableau de bord / Admin / Mode Expert";
        QTest::newRow("gestion_stock") << "Paul" << "gestion_stock" << "standard"
                                       << "PelvorPOS 360 - \u2068Paul\u2069 (gestion_stock)"
                                       << "🏠 Accueil / Tableau de bord / Gestion_stock / Mode Standard";
        QTest::newRow("comptable expert") << "Awa" << "comptable" << "expert" << "PelvorPOS 360 - \u2068Awa\u2069 (comptable)"
                                          << "🏠 Accueil / Tableau de bord / Comptable / Mode Expert";
        // The title shows the role as given, while the breadcrumb puts the first letter in upper
        // case and the rest in lower case: ADMIN gives "(ADMIN)" in one and "Admin" in the other,
        // just as gestion_stock becomes "Gestion_stock".
        QTest::newRow("rôle en capitales") << "X" << "ADMIN" << "standard" << "PelvorPOS 360 - \u2068X\u2069 (ADMIN)"
                                           << "🏠 Accueil / Tableau de bord / Admin / Mode Standard";
    }
    void titre_et_fil_ariane()
    {
        QFETCH(QString, nom);
        QFETCH(QString, role);
        QFETCH(QString, mode);
        QFETCH(QString, titre);
        QFETCH(QString, fil);
        mettre_mode(mode);
        MainWindow w(7, nom, role);
        QCOMPARE(w.windowTitle(), titre);
        QCOMPARE(w.breadcrumb()->text(), fil);
        // Compares pointers: the label must carry the object name "breadcrumb" and be the very one
        // the accessor returns.
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("breadcrumb")), w.breadcrumb());
        QCOMPARE(w.mode_affichage(), mode);
        QCOMPARE(w.minimumSize(), QSize(990, 750));
        QCOMPARE(w.id_utilisateur(), qint64(7));
    }

    // Saving the settings re-reads the mode; a change stored without that
    // announcement leaves the window as it was.
    void rafraichir_apres_parametres()
    {
        MainWindow w(1, QStringLiteral("Gérant"), QStringLiteral("admin"));
        mettre_mode(ModeController::MODE_EXPERT);
        // The stored mode is already expert here, yet the window still reports standard and its
        // six cards: it works from its own copy until told to read again.
        QCOMPARE(w.mode_affichage(), ModeController::MODE_STANDARD);
        QCOMPARE(w.cards_grid()->cards().size(), 6);
        w.rafraichir_parametres();
        QCOMPARE(w.mode_affichage(), ModeController::MODE_EXPERT);
        QCOMPARE(w.cards_grid()->cards().size(), 8);
        QVERIFY(w.breadcrumb()->text().endsWith(QStringLiteral(" / Mode Expert")));
    }

    void cartes_par_role_et_mode_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("visibles");
        // The order matters, as the lists are compared in grid order. "Tableau de bord" is fourth
        // among the six standard cards but last of the eight expert ones, so the expert list is
        // not the standard one with two cards appended.
        const QStringList standard = {"Ventes", "Achats", "Stock", "Tableau de bord", "Clients", "Fournisseurs"};
        const QStringList expert = {"Ventes", "Achats", "Stock", "Comptabilité", "Clients", "Fournisseurs",
                                    "Dépenses", "Tableau de bord"};
        QTest::newRow("admin standard") << "admin" << "standard" << standard;
        QTest::newRow("admin expert") << "admin" << "expert" << expert;
        QTest::newRow("gestion_stock standard") << "gestion_stock" << "standard"
                                                << QStringList{"Achats", "Stock", "Tableau de bord"};
        QTest::newRow("gestion_stock expert") << "gestion_stock" << "expert"
                                              << QStringList{"Achats", "Stock", "Comptabilité", "Tableau de bord"};
        QTest::newRow("comptable standard") << "comptable" << "standard"
                                            << QStringList{"Tableau de bord", "Clients", "Fournisseurs"};
        QTest::newRow("comptable expert") << "comptable" << "expert"
                                          << QStringList{"Comptabilité", "Clients", "Fournisseurs", "Tableau de bord"};
        QTest::newRow("rôle inconnu") << "caissier" << "expert" << QStringList{};
        QTest::newRow("rôle vide") << "" << "standard" << QStringList{};
        // Rights are looked up with the exact role name: "Admin" gets no card at all, although the
        // breadcrumb displays "ADMIN" and "admin" alike.
        QTest::newRow("autre casse") << "Admin" << "standard" << QStringList{};
    }
    void cartes_par_role_et_mode()
    {
        QFETCH(QString, role);
        QFETCH(QString, mode);
        QFETCH(QStringList, visibles);
        mettre_mode(mode);
        MainWindow w(1, QStringLiteral("Nom"), role);
        QCOMPARE(titres_visibles(*w.cards_grid()), visibles);

        // Every card stays in the cell of its place in the table: hiding
        // one moves no other.
        const auto& cards = w.cards_grid()->cards();
        // Six cards go in three columns, eight in four. In expert mode "Comptabilité" has index 3
        // and so sits in row 0, column 3, and "Clients", index 4, starts row 1. The next line ties
        // the column count to the mode, so a wrong number of cards shows up there first.
        const int columns = cards.size() <= 6 ? 3 : 4;
        QCOMPARE(columns, mode == QLatin1String("expert") ? 4 : 3);
        for (int i = 0; i < cards.size(); ++i) {
            // The values start at -1 because Qt leaves them untouched when the item is not in the
            // layout; a missing card then fails the comparison instead of passing for cell 0,0.
            // The layout index comes from `indexOf`, as it need not equal the card's index.
            int row = -1, col = -1, rs = 0, cs = 0;
            w.cards_grid()->grid_layout()->getItemPosition(w.cards_grid()->grid_layout()->indexOf(cards.at(i)), &row,
                                                           &col, &rs, &cs);
            QCOMPARE(row, i / columns);
            QCOMPARE(col, i % columns);
        }
    }

    // A hidden card keeps its cell's room: the Stock card stands where it
    // stands for an admin.
    void carte_cachee_garde_sa_place()
    {
        MainWindow admin(1, QStringLiteral("A"), QStringLiteral("admin"));
        MainWindow stock(2, QStringLiteral("B"), QStringLiteral("gestion_stock"));
        // Positions depend on the size of the window, so both get the same one. They must also be
        // shown: until then the layouts have not placed the cards and the positions mean nothing.
        admin.resize(1100, 800);
        stock.resize(1100, 800);
        admin.show();
        stock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stock));
        auto pos = [](const MainWindow& w, const QString& titre) {
            for (DashboardCard* c : w.cards_grid()->cards())
                if (c->title_label()->text() == titre)
                    return c->pos();
            return QPoint(-1, -1);
        };
        QCOMPARE(pos(stock, QStringLiteral("Stock")), pos(admin, QStringLiteral("Stock")));
        // "Fournisseurs" is hidden for gestion_stock and visible for the admin, and must still
        // have the same position in both windows. "Stock" above is visible in both, but has hidden
        // neighbours in one of them.
        QCOMPARE(pos(stock, QStringLiteral("Fournisseurs")), pos(admin, QStringLiteral("Fournisseurs")));
    }

    void grille_reconstruite_une_fois()
    {
        CardsGridWidget grid;
        QCOMPARE(grid.cards().size(), 6);
        GestionnaireAccesSimple aucun(QStringLiteral("inconnu"));
        // The unknown role has no rights, so this hides the six cards. The switch to expert then
        // replaces them with new ones that do not inherit the hiding; whoever changes the mode
        // must therefore apply the permissions again afterwards.
        grid.update_permissions(aucun);
        grid.update_by_mode(QStringLiteral("expert"));
        // Asking twice for the same mode must leave eight cards, not sixteen. The layout is
        // counted as well as the list, since old items could stay behind in the layout after the
        // list was renewed.
        grid.update_by_mode(QStringLiteral("expert"));
        QCOMPARE(grid.cards().size(), 8);
        QCOMPARE(grid.grid_layout()->count(), 8);
        QCOMPARE(titres_visibles(grid).size(), 8);   // new cards are visible until the rights apply
        // Only the exact word "expert" gives eight cards. "Expert" with a capital, a null string
        // and "standard" all give six; the first takes the grid down from eight, the other two ask
        // again for what is already there.
        for (const QString& mode : {QStringLiteral("Expert"), QString(), QStringLiteral("standard")}) {
            grid.update_by_mode(mode);
            QCOMPARE(grid.cards().size(), 6);
            QCOMPARE(grid.grid_layout()->count(), 6);
        }
        // An empty table must empty the layout too, which shows that the old cards are taken out
        // before the new ones are placed.
        grid._create_cards({});
        QCOMPARE(grid.grid_layout()->count(), 0);
        // A card without an owner does nothing when clicked.
        DashboardCard seule(QStringLiteral("vente"), QStringLiteral("Ventes"), QStringLiteral("#F07A1F"),
                            QStringLiteral("fa5s.inconnue"));
        QTest::mouseClick(&seule, Qt::LeftButton);
        QVERIFY(!seule.icon_label()->pixmap().isNull());   // the square stands in for an unknown icon
        QCOMPARE(seule.property("dialog_type").toString(), QStringLiteral("vente"));
    }

    void dispatch_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("texte");
        const QString refus = QStringLiteral("Vous n'avez pas les droits");
        const QString construction = QStringLiteral("Module en construction");
        // The rows fix the order of the checks: mode first, then rights, then whether the module
        // exists. A vendeur asking for "compta" in standard mode is told about the mode, not about
        // the rights, and even an empty role gets the mode message for "depense".
        QTest::newRow("compta en standard") << "admin" << "standard" << "compta" << "Mode limité" << TEXTE_COMPTA;
        QTest::newRow("dépense en standard") << "admin" << "standard" << "depense" << "Mode limité" << TEXTE_DEPENSE;
        QTest::newRow("mode avant droits") << "vendeur" << "standard" << "compta" << "Mode limité" << TEXTE_COMPTA;
        QTest::newRow("rôle inconnu, mode d'abord") << "" << "standard" << "depense" << "Mode limité"
                                                    << TEXTE_DEPENSE;
        // Without books the accounting window cannot be built, and says so.
        const QString sans_livres = QStringLiteral("Erreur: Comptabilité non disponible");
        QTest::newRow("compta en expert") << "admin" << "expert" << "compta" << "Erreur" << sans_livres;
        // A null string here and an empty literal in the "stock: stock" row mean the same: QString
        // treats null and empty as equal when comparing.
        QTest::newRow("dépense en expert") << "admin" << "expert" << "depense"
                                           << "💰 Gestion des Dépenses - PelvorPOS 360" << QString();
        QTest::newRow("stock: ventes refusées") << "gestion_stock" << "standard" << "vente" << "Accès refusé" << refus;
        QTest::newRow("stock: clients refusés") << "gestion_stock" << "standard" << "client" << "Accès refusé"
                                                << refus;
        QTest::newRow("stock: stock") << "gestion_stock" << "standard" << "stock"
                                      << "📦 Gestion des Produits - PelvorPOS 360" << "";
        QTest::newRow("stock: dépenses refusées") << "gestion_stock" << "expert" << "depense" << "Accès refusé"
                                                  << refus;
        QTest::newRow("comptable: compta") << "comptable" << "expert" << "compta" << "Erreur" << sans_livres;
        QTest::newRow("comptable: ventes refusées") << "comptable" << "expert" << "vente" << "Accès refusé" << refus;
        QTest::newRow("rôle inconnu") << "caissier" << "expert" << "dashboard" << "Accès refusé" << refus;
        QTest::newRow("rôle vide") << "" << "standard" << "stock" << "Accès refusé" << refus;
        // The role may open "inventaire" but the module table has nothing for it, hence the
        // construction notice. In the next row comptable lacks the right and is refused before the
        // table matters.
        QTest::newRow("type hors table") << "gestion_stock" << "standard" << "inventaire" << "Info" << construction;
        QTest::newRow("type hors table refusé") << "comptable" << "standard" << "inventaire" << "Accès refusé"
                                                << refus;
        QTest::newRow("page prise pour un type") << "admin" << "standard" << "ventes" << "Info" << construction;
        // Types are compared with their case. "Vente" is refused even to an admin, and "COMPTA" in
        // standard mode slips past the mode gate, which knows only "compta", and stops at the
        // access check.
        QTest::newRow("autre casse") << "admin" << "standard" << "Vente" << "Accès refusé" << refus;
        QTest::newRow("COMPTA") << "admin" << "standard" << "COMPTA" << "Accès refusé" << refus;
    }
    void dispatch()
    {
        QFETCH(QString, role);
        QFETCH(QString, mode);
        QFETCH(QString, type);
        QFETCH(QString, titre);
        QFETCH(QString, texte);
        mettre_mode(mode);
        MainWindow w(1, QStringLiteral("Nom"), role);
        const auto vues = fermer_pendant([&] { w.show_dialog(type); });
        // Exactly one window: a refusal must end the request, without the module or a second
        // message opening behind it.
        QCOMPARE(vues.size(), 1);
        QCOMPARE(vues.at(0).titre, titre);
        QCOMPARE(vues.at(0).texte, texte);
    }

    // A module in the program opens a new dialog on the window at each
    // request; one that fails to build says why and the next try starts
    // afresh.
    void module_ouvert_ou_en_erreur()
    {
        mettre_mode(ModeController::MODE_EXPERT);
        MainWindow w(1, QStringLiteral("Nom"), QStringLiteral("admin"));
        QList<QWidget*> parents;
        {
            // Each block has its own temporary factory, so the previous entry is back in the table
            // before the next block installs another one.
            FabriqueTemporaire f(QStringLiteral("achat"), dialogue_titre(QStringLiteral("Achats"), &parents));
            const auto vues = fermer_pendant([&] {
                w.show_dialog(QStringLiteral("achat"));
                w.show_dialog(QStringLiteral("achat"));
            });
            QCOMPARE(vues.size(), 2);
            QCOMPARE(vues.at(0).titre, QStringLiteral("Achats"));
            // Two entries show that the factory ran once per request and no dialog was kept for
            // reuse; both are children of this window.
            QCOMPARE(parents, (QList<QWidget*>{&w, &w}));
        }
        {
            FabriqueTemporaire f(QStringLiteral("achat"), [](MainWindow&) -> std::unique_ptr<QWidget> {
                throw std::runtime_error("base indisponible");
            });
            const auto vues = fermer_pendant([&] { w.show_dialog(QStringLiteral("achat")); });
            QCOMPARE(vues.size(), 1);
            QCOMPARE(vues.at(0).titre, QStringLiteral("Erreur"));
            // The exception stops at the window and its message is shown after the prefix "Erreur:
            // ". `show_parametres` below goes through the same table, under the key "parametres",
            // but has a prefix of its own.
            QCOMPARE(vues.at(0).texte, QStringLiteral("Erreur: base indisponible"));
        }
        {
            FabriqueTemporaire f(QStringLiteral("parametres"), [](MainWindow&) -> std::unique_ptr<QWidget> {
                throw std::runtime_error("fichier absent");
            });
            const auto vues = fermer_pendant([&] { w.show_parametres(); });
            QCOMPARE(vues.size(), 1);
            QCOMPARE(vues.at(0).titre, QStringLiteral("Erreur"));
            QCOMPARE(vues.at(0).texte, QStringLiteral("Impossible d'ouvrir les paramètres: fichier absent"));
        }
        // Notification centre failures go to the console only.
        {
            FabriqueTemporaire f(QStringLiteral("notifications"), [](MainWindow&) -> std::unique_ptr<QWidget> {
                throw std::runtime_error("service absent");
            });
            QVERIFY(fermer_pendant([&] { w.show_notifications(); }).isEmpty());
        }
        // After all these failures the window must still accept input.
        QVERIFY(w.isEnabled());
    }

    void parametres_par_role_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("titre");
        QTest::newRow("admin") << "admin" << "⚙️ Paramètres - PelvorPOS 360";
        QTest::newRow("gestion_stock") << "gestion_stock" << "Accès refusé";
        QTest::newRow("comptable") << "comptable" << "Accès refusé";
    }
    void parametres_par_role()
    {
        QFETCH(QString, role);
        QFETCH(QString, titre);
        MainWindow w(1, QStringLiteral("Nom"), role);
        // Goes through the header's button, so the connection to the window is tested along with
        // the access check. The click returns only once the modal window has been closed, hence
        // the wrapper.
        const auto vues = fermer_pendant([&] { QTest::mouseClick(w.header()->settings_btn, Qt::LeftButton); });
        QCOMPARE(vues.size(), 1);
        QCOMPARE(vues.at(0).titre, titre);
    }

    void raccourcis_et_cartes_data()
    {
        QTest::addColumn<int>("touche");
        QTest::addColumn<QString>("type");
        QTest::newRow("F2") << int(Qt::Key_F2) << "vente";
        QTest::newRow("F3") << int(Qt::Key_F3) << "client";
        QTest::newRow("F4") << int(Qt::Key_F4) << "stock";
        QTest::newRow("F5") << int(Qt::Key_F5) << "compta";
    }
    void raccourcis_et_cartes()
    {
        QFETCH(int, touche);
        QFETCH(QString, type);
        // F5 leads to the accounting module, which the mode gate stops in standard mode. The other
        // keys would work in either mode.
        mettre_mode(ModeController::MODE_EXPERT);
        QStringList ouverts;
        auto enregistrer = [&ouverts](const QString& t) {
            return [&ouverts, t](MainWindow& f) -> std::unique_ptr<QWidget> {
                ouverts << t;
                // The sales module supplies a bare screen that the window wraps in a dialog of its
                // own, so its factory returns a widget without a parent. The other modules return
                // the dialog itself.
                if (t == QLatin1String("vente"))
                    return std::make_unique<QWidget>();
                return std::make_unique<QDialog>(&f);
            };
        };
        FabriqueTemporaire f(type, enregistrer(type));
        MainWindow w(1, QStringLiteral("Nom"), QStringLiteral("admin"));
        w.show();
        // Keyboard shortcuts act only in the active window; a key sent before activation could be
        // lost.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        fermer_pendant([&] { QTest::keyClick(&w, Qt::Key(touche)); });
        QCOMPARE(ouverts, QStringList{type});

        // The card of the same module leads to the same place.
        for (DashboardCard* c : w.cards_grid()->cards())
            if (c->dialog_type() == type)
                fermer_pendant([&] { QTest::mouseClick(c, Qt::LeftButton); });
        // One entry from the key and one from the card: each route calls the factory exactly once.
        QCOMPARE(ouverts, (QStringList{type, type}));
    }

    // The seller screen opens in the sales dialog for the logged-in user;
    // each sale validated there is confirmed on the main window.
    void dialogue_de_vente()
    {
        qint64 id_recu = 0;
        QWidget* ecran = nullptr;
        FabriqueTemporaire f(QStringLiteral("vente"), [&](MainWindow& fenetre) -> std::unique_ptr<QWidget> {
            id_recu = fenetre.id_utilisateur();
            auto w = std::make_unique<QWidget>();
            // A bare pointer kept only to look at the screen; the returned unique_ptr carries the
            // ownership. It is used below while the dialog is open, when the screen is sure to
            // exist.
            ecran = w.get();
            return w;
        });
        MainWindow w(42, QStringLiteral("Awa"), QStringLiteral("admin"));
        w.resize(1000, 800);
        QStringList toasts;
        bool modal = false;
        QSize taille;
        QWidget* parent_ecran = nullptr;
        QDialog* dialogue = nullptr;
        int marges = -1;
        // What can only be seen while the dialog is open is copied into locals and compared
        // afterwards. A QCOMPARE that failed inside the lambda would leave the lambda but let the
        // test carry on. `dialogue` is later compared as an address and never followed.
        const auto vues = fermer_pendant([&] { w.show_dialog(QStringLiteral("vente")); }, QString(),
                                         [&](QDialog* d) {
                                             modal = d->isModal();
                                             taille = d->size();
                                             parent_ecran = ecran->parentWidget();
                                             dialogue = d;
                                             marges = d->layout()->contentsMargins().left();
                                             w.on_vente_validee(12);
                                             toasts << w.toast()->text();
                                             w.on_vente_validee(13);
                                             toasts << w.toast()->text();
                                             QVERIFY(!w.toast()->isHidden());
                                         });
        QCOMPARE(vues.size(), 1);
        QCOMPARE(vues.at(0).titre, QStringLiteral("🛒 Interface de Vente - Vendeur"));
        QCOMPARE(id_recu, qint64(42));
        QVERIFY(modal);
        QCOMPARE(taille, QSize(1200, 700));
        QVERIFY(parent_ecran && parent_ecran == dialogue);
        QCOMPARE(marges, 0);
        QCOMPARE(toasts, (QStringList{"✅ Vente #12 validée", "✅ Vente #13 validée"}));
        QCOMPARE(w.toast()->parentWidget(), &w);
    }

    // The program's own seller screen: built for the logged-in user, its
    // validated sales toast inside the counter's dialog. On the main window
    // (1366 x 768 behind a dialog of 1200 x 700) the toast showed only
    // where it hung out below the dialog's bottom edge.
    void ecran_de_vente_du_programme()
    {
        MainWindow w(42, QStringLiteral("Awa"), QStringLiteral("admin"));
        w.resize(1366, 768);
        qint64 id_ecran = 0;
        QString toast;
        bool visible = false;
        QRect place;
        QRect fenetre;
        // No temporary factory here: the module table's own entry builds the screen, and emitting
        // its signal by hand spares a real sale.
        fermer_pendant([&] { w.show_dialog(QStringLiteral("vente")); }, QString(), [&](QDialog* d) {
            auto* ecran = d->findChild<VenteVendeurWidget*>();
            QVERIFY(ecran);
            id_ecran = ecran->id_utilisateur;
            emit ecran->vente_validee(12);
            // Only direct children of the dialog are searched, so a toast belonging to the seller
            // screen itself would not be mistaken for this one.
            auto* t = d->findChild<ToastNotification*>(QString(), Qt::FindDirectChildrenOnly);
            QVERIFY(t);
            toast = t->text();
            visible = t->isVisible();
            place = t->geometry();
            fenetre = d->rect();
        });
        QCOMPARE(id_ecran, qint64(42));
        QCOMPARE(toast, QStringLiteral("✅ Vente #12 validée"));
        QVERIFY(visible);
        QVERIFY2(fenetre.contains(place), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())));
        // QRect's `bottomRight` is the last pixel inside, one short of the real corner in each
        // direction, hence the added point. With a 20 pixel margin in a 1200 x 700 dialog the
        // corner falls at 1180, 680.
        QCOMPARE(place.bottomRight() + QPoint(1, 1), QPoint(1200 - 20, 700 - 20));
        QVERIFY(w.toast()->isHidden());
    }

    // One hide delay, restarted by every message: a second message keeps
    // its full two seconds.
    void toast_relance()
    {
        QWidget fenetre;
        fenetre.resize(800, 600);
        ToastNotification toast(&fenetre);
        fenetre.show();
        // Showing a parent also shows its children, unless they were hidden explicitly. The toast
        // must therefore hide itself when built, or it would appear empty with the window.
        QVERIFY(toast.isHidden());
        toast.show_toast(QStringLiteral("Premier"));
        QCOMPARE(toast.text(), QStringLiteral("✅ Premier"));
        QCOMPARE(toast.geometry().bottomRight() + QPoint(1, 1), QPoint(800 - 20, 600 - 20));
        QTest::qWait(1500);
        // The window shrinks between the two messages to show that the place is worked out at each
        // message: the corner moves from 780, 580 to 680, 480.
        fenetre.resize(700, 500);
        toast.show_toast(QStringLiteral("Second"));
        QCOMPARE(toast.text(), QStringLiteral("✅ Second"));
        QCOMPARE(toast.geometry().bottomRight() + QPoint(1, 1), QPoint(700 - 20, 500 - 20));
        // By now 2.3 s have passed since the first message but only 0.8 s since the second. A
        // delay still running from the first would have hidden the toast at 2 s; the restarted one
        // ends at about 3.5 s, well inside the wait that follows.
        QTest::qWait(800);
        QVERIFY(toast.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(toast.isHidden(), 2000);
    }

    void profil_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("couleur");
        QTest::addColumn<QString>("initiales");
        // Initials come from the first two words ("Caisse du soir" gives CD), or from the first
        // two letters of a single word (gerant gives GE). One letter gives one initial, an empty
        // name none, and the double space in "Marie  Diop" does not count as a word.
        QTest::newRow("admin") << "Caisse du soir" << "admin" << "Administrateur" << "#1E5AA8" << "CD";
        QTest::newRow("vendeur") << "gerant" << "vendeur" << "Vendeur" << "#F07A1F" << "GE";
        QTest::newRow("gestion_stock") << "x" << "gestion_stock" << "Gestionnaire Stock" << "#163E73" << "X";
        QTest::newRow("autre rôle") << "Marie  Diop" << "comptable" << "Comptable" << "#1E5AA8" << "MD";
        QTest::newRow("nom vide") << "" << "admin" << "Administrateur" << "#1E5AA8" << "";
    }
    void profil()
    {
        QFETCH(QString, nom);
        QFETCH(QString, role);
        QFETCH(QString, texte);
        QFETCH(QString, couleur);
        QFETCH(QString, initiales);
        MainWindow w(1, nom, role);
        main_window::HeaderWidget* h = w.header();
        QCOMPARE(h->user_name->text(), nom);
        QCOMPARE(h->user_role->text(), texte);
        QVERIFY(h->user_role->styleSheet().contains(QStringLiteral("color: ") + couleur));
        QCOMPARE(h->avatar_label->text(), initiales);
    }

    // The shop's logo, scaled into its square with its proportions; the
    // chart icon when the file is missing.
    void logo()
    {
        const QString chemin = QDir(get_app_base_dir()).filePath(QStringLiteral("assets/logo.png"));
        // Removed first so that the window below really finds no logo, whatever an earlier run
        // left behind.
        QFile::remove(chemin);
        {
            MainWindow w(1, QStringLiteral("Nom"), QStringLiteral("admin"));
            QCOMPARE(w.header()->logo_label->pixmap().size(), QSize(50, 50));
        }
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        QImage large(300, 100, QImage::Format_RGB32);
        large.fill(Qt::red);
        QVERIFY(large.save(chemin));
        MainWindow w(1, QStringLiteral("Nom"), QStringLiteral("admin"));
        // A 300 x 100 image fitted into a 60 pixel square is reduced by five on both sides, giving
        // 60 x 20. A new window is built once the file exists, and the file is removed afterwards
        // so that other tests do not pick it up.
        QCOMPARE(w.header()->logo_label->pixmap().size(), QSize(60, 20));
        QFile::remove(chemin);
    }

    void menu_du_profil()
    {
        MainWindow w(1, QStringLiteral("Nom"), QStringLiteral("admin"));
        QMenu* menu = w.header()->profile_menu();
        QCOMPARE(w.header()->profile_btn->menu(), menu);
        const auto actions = menu->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("ℹ️ À propos"));
        QVERIFY(actions.at(1)->isSeparator());
        QCOMPARE(actions.at(2)->text(), QStringLiteral("🚪 Déconnexion"));
        // Triggering the action blocks until the "À propos" box is closed, so it has to run inside
        // the wrapper.
        const auto vues = fermer_pendant([&] { actions.at(0)->trigger(); });
        QCOMPARE(vues.size(), 1);
        QCOMPARE(vues.at(0).titre, QStringLiteral("À propos - PelvorPOS 360"));
    }

    void badge_data()
    {
        QTest::addColumn<int>("nombre");
        QTest::addColumn<QString>("texte");   // empty: hidden
        QTest::newRow("0") << 0 << "";
        QTest::newRow("1") << 1 << "1";
        QTest::newRow("99") << 99 << "99";
        // The exact number is shown up to 99 and "99+" from 100 on, so the text never grows past
        // three characters.
        QTest::newRow("100") << 100 << "99+";
        QTest::newRow("250") << 250 << "99+";
    }
    void badge()
    {
        QFETCH(int, nombre);
        QFETCH(QString, texte);
        MainWindow w(1, QStringLiteral("Nom"), QStringLiteral("admin"));
        QLabel* b = w.header()->badge_label;
        QVERIFY(b->isHidden());
        QCOMPARE(w.header()->notif_timer().interval(), 30000);
        // The count is given directly to the header, so the test does not have to wait for the 30
        // second timer. `isHidden` is used because the window is never shown.
        w.header()->afficher_nombre(nombre);
        QCOMPARE(b->isHidden(), texte.isEmpty());
        if (!texte.isEmpty())
            QCOMPARE(b->text(), texte);
    }

    // From the checker's first pass: one pop-up per alert on the window and
    // the badge showing the checker's count.
    void alertes_du_verificateur()
    {
        // The tables must be registered before `create_all_tables`, which can only create those it
        // knows. The product is stored before the window is built, so that the first pass of the
        // checker already finds it.
        test_support::enregistrer_tables_produit();
        get_manager().create_all_tables();
        session_scope([](Session& s) { test_support::creer_produit_avec_sous_unites(s, 0.0, QStringLiteral("Sucre")); });
        MainWindow w(1, QStringLiteral("Nom"), QStringLiteral("admin"));
        w.resize(1000, 800);
        w.show();
        auto popups_sur = [&w] {
            int n = 0;
            // The pop-up manager is shared by the whole program and may still hold pop-ups of
            // other windows, so only those attached to this one are counted.
            for (CustomPopup* p : popup_manager().popups())
                if (p->parent_widget() == &w)
                    ++n;
            return n;
        };
        QTRY_COMPARE_WITH_TIMEOUT(popups_sur(), 1, 5000);
        // The wait is far shorter than the header's 30 second interval, so the badge must be
        // filled without waiting for that timer's first tick.
        QTRY_VERIFY_WITH_TIMEOUT(!w.header()->badge_label->isHidden(), 5000);
        QCOMPARE(w.header()->badge_label->text(), QStringLiteral("1"));
        // The database serves the whole run; left in place, the product would raise alerts in the
        // windows of later tests.
        session_scope([](Session& s) { s.exec(QStringLiteral("DELETE FROM produit")); });
    }

    void deconnexion_data()
    {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<bool>("fermee");
        QTest::newRow("Non") << "Non" << false;
        // An empty label makes `fermer_pendant` press Escape, which must amount to answering
        // "Non".
        QTest::newRow("Échap") << "" << false;
        QTest::newRow("Oui") << "Oui" << true;
    }
    void deconnexion()
    {
        QFETCH(QString, bouton);
        QFETCH(bool, fermee);
        MainWindow w(1, QStringLiteral("Nom"), QStringLiteral("admin"));
        w.show();
        QVERIFY(alert_checker().is_running());
        QString defaut;
        // Queued before the box opens, so it runs as soon as the box's event loop starts, ahead of
        // the 10 ms timer that closes it. The default must be "Non", so that pressing Enter by
        // reflex does not log the user out.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                defaut = box->defaultButton() ? box->defaultButton()->text() : QString();
        });
        const auto vues = fermer_pendant([&] { w.deconnexion(); }, bouton);
        QCOMPARE(vues.size(), 1);
        QCOMPARE(vues.at(0).titre, QStringLiteral("Déconnexion"));
        QCOMPARE(vues.at(0).texte, QStringLiteral("Voulez-vous vraiment vous déconnecter ?"));
        QCOMPARE(defaut, QStringLiteral("Non"));
        QCOMPARE(w.isVisible(), !fermee);
        // The checker follows the window: a cancelled logout must leave it running, an accepted
        // one must stop it as the window goes.
        QCOMPARE(alert_checker().is_running(), !fermee);
    }

    void fermeture_arrete_le_verificateur()
    {
        MainWindow w(1, QStringLiteral("Nom"), QStringLiteral("admin"));
        w.show();
        QVERIFY(alert_checker().is_running());
        // Closing the window directly asks no question, so no wrapper is needed, and must stop the
        // checker just as a logout does.
        w.close();
        QVERIFY(!alert_checker().is_running());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
