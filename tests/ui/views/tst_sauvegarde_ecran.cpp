// From the main window's gear, as an administrator: "Sauvegarde" backs up
// while the counter sells, lists the backup, and restores it after another
// sale ("Oui", the program then asked to start again): the backup's rows
// are live and the later sale is in the rescue copy. "Utilisateurs" adds a
// seller who, at the next login, gets the seller screen.
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "core/app_startup.h"
#include "core/controllers/auth_controller.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/session.h"
#include "core/platform/redemarrage.h"
#include "core/services/auth_service.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/main_window.h"
#include "ui/views/main_window_header.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/dialogs/parametre_dialog.h"
#include "ui/widgets/parametres/sauvegarde_widget.h"
#include "ui/widgets/parametres/utilisateur_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace test_support;

namespace {

// Counts the invoices of the live database, or of the given SQLite file when a path is passed. A
// file that can't be opened or read gives -1, which can't be mistaken for a file with no sale.
int ventes(const QString& fichier = QString())
{
    if (fichier.isEmpty())
        return session_scope([](Session& s) {
            QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM \"Factures\""));
            q.next();
            return q.value(0).toInt();
        });
    int n = -1;
    {
        // The named connection leaves the program's own one alone. The inner block destroys the
        // query and the handle before removeDatabase, which Qt requires: a connection still in use
        // there brings a warning and broken queries.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lecture"));
        db.setDatabaseName(fichier);
        db.open();
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM \"Factures\"")) && q.next())
            n = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lecture"));
    return n;
}

// Does nothing unless PELVOR_CAPTURES names a folder, so an ordinary run writes no picture.
void photo(QWidget* w, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (!dossier.isEmpty())
        w->grab().save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
}

} // namespace

class TstSauvegardeEcran : public QObject {
    Q_OBJECT
    std::unique_ptr<TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signals;
    // Destroyed first of the three, before the signals and the database, as members go in reverse
    // order of declaration.
    std::unique_ptr<AuthController> m_session;
    qint64 m_admin = 0;
    qint64 m_riz = 0;

    // Sells one unit at 1000 through a fresh controller, so no cart is carried from one sale to
    // the next. True means valider_vente returned a value.
    bool vendre()
    {
        VenteController vente(m_admin);
        vente.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), 1, QStringLiteral("Unité"), 1000);
        return vente.valider_vente().has_value();
    }

private slots:
    void initTestCase()
    {
        // Windows open and close during the tests; without this, closing the last one would ask
        // the application to quit.
        QApplication::setQuitOnLastWindowClosed(false);
        enregistrer_tables_commerce();
        enregistrer_tables_produit();
        m_db = std::make_unique<TempShopDatabase>();
        // The books' tables, as every start makes them: a restore requires them.
        QVERIFY(comptabilite_pelvor::stockage::StockageSQLAlchemy(m_db->db_path()).initialiser());
        m_signals = std::make_unique<ProcessSignals>();
        session_scope([&](Session& s) {
            // These rows are made before any backup, so m_admin and m_riz still point at existing
            // rows after the restore.
            m_admin = creer_utilisateur(s, QStringLiteral("gerant"), QStringLiteral("admin")).id;
            creer_client(s, QStringLiteral("Client divers"));
            m_riz = creer_produit_avec_sous_unites(s, 500.0).id;
        });
        // The accounts live in their own file, next to the shop's database in the same temporary
        // folder.
        const QString url = QStringLiteral("sqlite:///") + QDir(m_db->folder()).filePath(QStringLiteral("comptes.db"));
        m_session = std::make_unique<AuthController>(std::make_unique<AuthService>(url, QStringLiteral("kelp7304")));
        QVERIFY(m_session->login(QStringLiteral("admin"), QStringLiteral("kelp7304")));
        // Only a raw pointer is handed over; m_session keeps ownership, hence the reset to null in
        // cleanupTestCase before the members are destroyed.
        AuthController::definir_session_courante(m_session.get());
    }

    void cleanupTestCase() { AuthController::definir_session_courante(nullptr); }

    void sauvegarde_et_restauration()
    {
        int redemarrages = 0;
        // Replaces the real restart: the first callback counts the request and reports success,
        // the second does nothing, so the test process keeps running. The counter is a local
        // captured by reference, which is why the default is put back at the end of the slot.
        platform::set_redemarreur({[&](const QString&) { ++redemarrages; return true; }, [](int) {}});
        QVERIFY(vendre());
        MainWindow w(m_admin, QStringLiteral("Gérant"), QStringLiteral("admin"));
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        int dans_la_sauvegarde = -1;
        QString secours;
        // One step for each modal window, in order of appearance, and vus follows the same
        // numbering: 0 is the settings dialog, 1 the backup message, 2 the question answered by
        // oui, 3 the restore message. An extra box would shift both the steps and the indexes
        // checked below.
        PiloteModal pilote({
            [&](QWidget* fenetre) {
                auto* d = qobject_cast<ParametreDialog*>(fenetre);
                QVERIFY(d);
                // The page is picked by its position in the menu, 4 here and 6 for the users, so
                // reordering the menu breaks these clicks.
                QTest::mouseClick(d->menu_items.at(4), Qt::LeftButton);
                SauvegardeWidget* page = d->sauvegarde_widget;
                // Counted before the click, so it covers only sales committed before the copy can
                // start: a firm lower bound for the backup.
                dans_la_sauvegarde = ventes();
                QTest::mouseClick(page->btn_backup, Qt::LeftButton);
                QVERIFY(vendre());   // the counter goes on while the copy runs
                QTRY_VERIFY_WITH_TIMEOUT(!page->operation_en_cours(), 20000);
                photo(d, QStringLiteral("parametres_sauvegarde"));
            },
            [&](QWidget* box) {
                ok(box);
                // With the box closed, the settings dialog is again the active modal window.
                auto* d = qobject_cast<ParametreDialog*>(QApplication::activeModalWidget());
                SauvegardeWidget* page = d->sauvegarde_widget;
                QCOMPARE(page->list->count(), 1);
                // The backup is finished by now, so this sale can't be in it; only the rescue copy
                // can hold it.
                QVERIFY(vendre());
                page->list->setCurrentRow(0);
                QTest::mouseClick(page->btn_restore, Qt::LeftButton);
            },
            oui,
            [&](QWidget* box) {
                ok(box);
                auto* d = qobject_cast<ParametreDialog*>(QApplication::activeModalWidget());
                const QStringList copies =
                    QDir(d->sauvegarde_widget->backup_dir).entryList({QStringLiteral("rescue_*")}, QDir::Files);
                // Without a rescue file secours stays empty, and ventes would then count the live
                // database. The last comparison still fails in that case, as the check before it
                // requires the live count to be lower.
                if (!copies.isEmpty())
                    secours = QDir(d->sauvegarde_widget->backup_dir).filePath(copies.first());
                d->reject();
            },
        });
        QTest::mouseClick(w.header()->settings_btn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 30000);
        QCOMPARE(pilote.vus.value(1), QStringLiteral("Info|✅ Sauvegarde créée"));
        QVERIFY(pilote.vus.value(3).startsWith(QStringLiteral("Info|✅ Restauration réussie")));
        QCOMPARE(redemarrages, 1);
        // Every sale committed before the copy began is in the restored file;
        // the sale made after it lives on in the rescue copy.
        QVERIFY(ventes() >= dans_la_sauvegarde);
        // With 1 sale counted before the backup, two more bring the shop to 3. The restored
        // database holds 1 or 2, depending on whether the copy caught the sale made while it ran,
        // and the rescue copy holds 3.
        QVERIFY(ventes() < dans_la_sauvegarde + 2);
        QCOMPARE(ventes(secours), dans_la_sauvegarde + 2);
        platform::set_redemarreur({});
    }

    void vendeur_ajoute_ouvre_l_ecran_vendeur()
    {
        MainWindow w(m_admin, QStringLiteral("Gérant"), QStringLiteral("admin"));
        w.show();
        PiloteModal pilote({
            [&](QWidget* fenetre) {
                auto* d = qobject_cast<ParametreDialog*>(fenetre);
                QTest::mouseClick(d->menu_items.at(6), Qt::LeftButton);
                QTest::mouseClick(d->utilisateurs_widget->btn_add, Qt::LeftButton);
            },
            [&](QWidget* dialogue) {
                // The fields are found by object name; renaming one in the dialog makes findChild
                // return null here.
                QTest::keyClicks(dialogue->findChild<QLineEdit*>(QStringLiteral("login_edit")), QStringLiteral("awa"));
                QTest::keyClicks(dialogue->findChild<QLineEdit*>(QStringLiteral("nom_edit")), QStringLiteral("Awa Traore"));
                QTest::keyClicks(dialogue->findChild<QLineEdit*>(QStringLiteral("password_edit")), QStringLiteral("Mangue7"));
                QTest::keyClicks(dialogue->findChild<QLineEdit*>(QStringLiteral("confirm_edit")), QStringLiteral("Mangue7"));
                photo(dialogue, QStringLiteral("parametres_utilisateur_ajout"));
                // The button is found by its visible label, so a changed label leaves the dialog
                // open and the wait for the pilot runs out.
                for (auto* b : dialogue->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("Enregistrer"))
                        QTest::mouseClick(b, Qt::LeftButton);
            },
            [&](QWidget* box) {
                ok(box);
                auto* d = qobject_cast<ParametreDialog*>(QApplication::activeModalWidget());
                photo(d, QStringLiteral("parametres_utilisateurs"));
                d->reject();
            },
        });
        QTest::mouseClick(w.header()->settings_btn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 20000);
        // The login is wrapped in the invisible Unicode isolate marks U+2068 and U+2069, which are
        // part of the expected text.
        QCOMPARE(pilote.vus.value(2), QStringLiteral("Succès|Utilisateur \u2068awa\u2069 ajouté"));

        // A new controller and service on the same accounts file, so the login depends on what was
        // stored and not on the administrator's session, which stays open in m_session.
        AuthController connexion(std::make_unique<AuthService>(m_session->auth_service().session_manager().url()));
        QVERIFY(connexion.login(QStringLiteral("awa"), QStringLiteral("Mangue7")));
        QCOMPARE(choisir_fenetre(*connexion.get_utilisateur()).fenetre, ChoixFenetre::Fenetre::Vendeur);
    }
};

QTEST_MAIN(TstSauvegardeEcran)
#include "tst_sauvegarde_ecran.moc"
