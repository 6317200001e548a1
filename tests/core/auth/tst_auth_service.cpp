// The login accounts' service: seeding, logins, rights, listing and the
// administration of accounts, each on a login file of its own.
#include "auth_fixtures.h"

#include "core/db/base.h"
#include "core/db/models/parametre.h"
#include "core/services/auth_service.h"
#include "core/controllers/vente_controllers.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QDir>
#include <QtTest>

#include <memory>

using namespace auth_fixtures;

namespace {
// Exercises AuthService on real login files: first start, login, rights, account lists and account
// administration. Each test opens its own login file through nouvelle_url, while the shop file is
// common to the whole class and receives copies of accounts as well as the setting for the first
// password. Many tests write accounts directly with the fixtures, act through the service, then
// read the file again or log in through a second service, so that what is stored is checked and
// not just what is answered. This constant must equal the password the service gives the
// administrator when neither an argument nor the setting supplies one.
const QString MDP_ADMIN = QStringLiteral("kelp7304");
}

// Slots run in the order of their declaration and share the shop file, so a test that changes a
// setting or a row there has to allow for the others. Login files are not shared between tests.
class TestAuthService : public QObject {
    Q_OBJECT
private:
    test_support::TempShopDatabase m_shop;
    int m_fichiers = 0;

    QString nouvelle_url()
    {
        // The name is new at each call and nothing is created yet: the file appears when a service
        // or a session manager opens it. Tests that need two services on one file therefore keep
        // the URL, or ask the first service for it.
        return QStringLiteral("sqlite:///") + QDir(m_shop.folder()).filePath(QStringLiteral("login_%1.db").arg(++m_fichiers));
    }

    // A service on a new file, with the administrator logged in.
    std::unique_ptr<AuthService> service_admin()
    {
        auto s = std::make_unique<AuthService>(nouvelle_url());
        // A plain QVERIFY cannot be used here, because it returns without a value and this
        // function has to return a service. Stopping the program also avoids a series of
        // misleading permission failures later.
        if (!s->login(QStringLiteral("admin"), MDP_ADMIN).success)
            qFatal("connexion admin impossible");
        return s;
    }

private slots:
    void initTestCase()
    {
        // Registration comes before table creation, which works from the registered tables. The
        // shop file needs them as well, since accounts are copied to it and the first password may
        // be read from it.
        enregistrer_tables();
        QVERIFY(creer_tables(get_manager().engine()));
    }

    // The shop file names every account that logs in, is created or is
    // changed, without its password hash; a sale recorded under a logged-in
    // id then passes the shop file's foreign-key check.
    void shop_file_follows_the_accounts()
    {
        // The sale at the end needs the commerce and product tables, so they are registered before
        // the shop file creates what it lacks.
        test_support::enregistrer_tables_commerce();
        test_support::enregistrer_tables_produit();
        m_shop.manager().create_all_tables();
        // A stale row holding the login "caisse" under another id.
        session_scope([](Session& s) {
            // Removes whatever is there so that the stale row below is the only account in the
            // shop file when the service starts.
            s.exec(QStringLiteral("DELETE FROM utilisateurs"));
            s.exec(QStringLiteral("INSERT INTO utilisateurs (id, login, email, password_hash, role, actif)"
                                  " VALUES (99, 'caisse', 'caisse@x.local', 'ancien', 'user', 1)"));
        });
        auto s = service_admin();
        const qint64 id_admin = s->get_utilisateur_courant()->value(QStringLiteral("id")).toLongLong();
        // The login file has no "caisse" yet, so creation succeeds there. The conflict is in the
        // shop file, where row 99 already holds that login and has to give way.
        const ResultatAuth cree = s->creer_utilisateur({{"login", "caisse"}, {"email", "caisse@x.local"},
                                                        {"password", "Caisse-1"}, {"nom", "Awa"}, {"role", "vendeur"}});
        QVERIFY(cree.success);
        const qint64 id_caisse = cree.utilisateur->value(QStringLiteral("id")).toLongLong();
        // A second write to the same account: the shop row must be updated in place, under the
        // same id, with the new name.
        QVERIFY(s->modifier_utilisateur(id_caisse, {{"nom", "Awa Koné"}}).success);

        // Reads one shop row as five texts, or an empty list when the id is absent. A NULL hash
        // also reads as an empty text, so the expected "" means that no hash was copied, in either
        // form.
        const auto ligne = [](qint64 id) {
            return session_scope([&](Session& se) {
                QSqlQuery q = se.exec(QStringLiteral("SELECT login, nom, role, actif, password_hash FROM utilisateurs"
                                                     " WHERE id = ?"),
                                      {id});
                return q.next() ? QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                              q.value(3).toString(), q.value(4).toString()}
                                : QStringList();
            });
        };
        QCOMPARE(ligne(id_admin), (QStringList{"admin", "Administrateur", "admin", "1", ""}));
        QCOMPARE(ligne(id_caisse), (QStringList{"caisse", "Awa Koné", "vendeur", "1", ""}));
        // The stale row is renamed with its id, "caisse" becoming "caisse#99", and not deleted, so
        // older records that point to 99 still find a row. value(0) gives an empty text if the row
        // is missing, which fails the comparison without an out-of-range access.
        QCOMPARE(ligne(99).value(0), QStringLiteral("caisse#99"));

        // A sale by the seller: every stored user id names a row.
        auto vendeur = std::make_unique<AuthService>(s->session_manager().url());
        QVERIFY(vendeur->login(QStringLiteral("caisse"), QStringLiteral("Caisse-1")).success);
        qint64 produit = 0;
        session_scope([&](Session& se) {
            test_support::creer_client(se, QStringLiteral("Client divers"));
            produit = test_support::creer_produit_avec_sous_unites(se, 30.0).id;
        });
        ProcessSignals signaux;
        // The sale is recorded under the id from the login file, the one that was copied to the
        // shop file.
        VenteController v(id_caisse);
        v.ajouter_produit(produit, QStringLiteral("Riz"), QString(), 2, QStringLiteral("Unité"), 150);
        QVERIFY(v.valider_vente());
        // Adds the invoices whose user id has no account to the stock movements whose author text
        // has none. Movements store the author as 'User_' followed by the id, hence the
        // concatenation. Without a result row the value is -1, which cannot pass for zero orphans.
        const double orphelins = session_scope([](Session& se) {
            QSqlQuery q = se.exec(QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM Factures WHERE utilisateur_id NOT IN (SELECT id FROM utilisateurs))"
                " + (SELECT COUNT(*) FROM mouvements_stock WHERE utilisateur NOT IN"
                "    (SELECT 'User_' || id FROM utilisateurs))"));
            return q.next() ? q.value(0).toDouble() : -1.0;
        });
        QCOMPARE(orphelins, 0.0);
        const bool fk_propre = session_scope([](Session& se) {
            QSqlQuery q = se.exec(QStringLiteral("PRAGMA foreign_key_check(Factures)"));
            return !q.next();
        });
        QVERIFY(fk_propre);
    }

    void seeding_on_a_new_file_then_never_again()
    {
        const QString url = nouvelle_url();
        std::unique_ptr<AuthService> s;
        // Output is captured at the level of the file descriptor, so text written by the
        // constructor is caught whichever way it reaches stdout. The service is assigned to an
        // outer variable to outlive the capture.
        const QString premiere = sortie_standard([&] { s = std::make_unique<AuthService>(url); });
        QVERIFY(premiere.contains(QStringLiteral("📊 Table 'utilisateurs' non trouvée, création...")));
        QVERIFY(premiere.contains(QStringLiteral("✅ Compte admin créé: login=admin")));
        // The message names the login but must not print the password.
        QVERIFY(!premiere.contains(MDP_ADMIN));
        QVERIFY(table_existe(s->session_manager().engine(), QStringLiteral("parametres")));

        const auto admin = lire_compte(s->session_manager(), QStringLiteral("admin"));
        QVERIFY(admin);
        QCOMPARE(admin->nom, QStringLiteral("Administrateur"));
        QCOMPARE(admin->role, QStringLiteral("admin"));
        QVERIFY(admin->actif);
        // Seeding is not a login, so the date of last login stays invalid until the first real
        // one.
        QVERIFY(!admin->derniere_connexion.isValid());
        QVERIFY(admin->password_hash.startsWith(QStringLiteral("$argon2id$")));

        // Opens and releases a second service on the same file. It must find the table and the
        // account, and the count below shows that it added no other.
        const QString seconde = sortie_standard([&] { AuthService encore(url); });
        QVERIFY(seconde.contains(QStringLiteral("✅ Table 'utilisateurs' déjà existante")));
        QVERIFY(seconde.contains(QStringLiteral("✅ Des utilisateurs existent déjà")));
        const qint64 comptes = s->session_manager().session_scope(
            [](Session& se) { return Utilisateur::mapper().count(se); });
        QCOMPARE(comptes, qint64(1));
    }

    // A seed left for later (the login window's): the account is offered at
    // once and stored exactly once, by its worker or by whatever needs it
    // first, even when another program seeded the file meanwhile.
    void deferred_seed_data()
    {
        // Three switches describe who stores the pending account and when. The worker may prepare
        // it early, another program may seed the file first, and the end is either a login or the
        // release of the service.
        QTest::addColumn<bool>("worker");      // preparer_amorce() called
        QTest::addColumn<bool>("autre");       // another program seeds first
        QTest::addColumn<bool>("connexion");   // ends with a login, else with the service's release
        QTest::newRow("worker, login") << true << false << true;
        QTest::newRow("worker, release") << true << false << false;
        QTest::newRow("no worker, login") << false << false << true;
        QTest::newRow("no worker, release") << false << false << false;
        QTest::newRow("other program first, worker") << true << true << true;
        QTest::newRow("other program first, no worker") << false << true << true;
    }

    void deferred_seed()
    {
        QFETCH(bool, worker);
        QFETCH(bool, autre);
        QFETCH(bool, connexion);
        const QString url = nouvelle_url();
        // With the deferred mode the constructor only notes that an account is due. No password is
        // passed, so the seed uses the default one, as the final check confirms.
        auto s = std::make_unique<AuthService>(url, std::nullopt, Amorce::Differee);
        QVERIFY(s->amorce_en_attente());
        // The two sides of the deferred state: the account is pending, and the file does not hold
        // it yet.
        QVERIFY(!lire_compte(s->session_manager(), QStringLiteral("admin")));
        // The login window must have a name to offer straight away, so the list includes the
        // pending administrator with the same name and role it will be stored with.
        const QList<QVariantMap> offerts = s->lister_comptes_connexion();
        QCOMPARE(offerts.size(), 1);
        QCOMPARE(offerts[0].value(QStringLiteral("login")).toString(), QStringLiteral("admin"));
        QCOMPARE(offerts[0].value(QStringLiteral("nom")).toString(), QStringLiteral("Administrateur"));
        QCOMPARE(offerts[0].value(QStringLiteral("role")).toString(), QStringLiteral("admin"));

        // This service seeds at once and is destroyed at the end of the statement. The file then
        // holds an administrator with another password before the pending seed is written.
        if (autre)
            AuthService premier(url, QStringLiteral("Autre-Secret9"));
        if (worker)
            s->preparer_amorce();
        // A separate manager, because the release branch destroys the service and the file still
        // has to be read afterwards.
        SessionManager m(url);
        m.init();
        if (connexion) {
            // The account stored first wins. When the other program was first, the default
            // password is refused and the other one accepted; otherwise it is the reverse. Both
            // attempts are made in each row, so a seed that overwrote the account would show.
            QCOMPARE(s->login(QStringLiteral("admin"), MDP_ADMIN).success, !autre);
            QCOMPARE(s->login(QStringLiteral("admin"), QStringLiteral("Autre-Secret9")).success, autre);
            QVERIFY(!s->amorce_en_attente());
        } else {
            // Releasing the service must store a seed that is still pending, or the account
            // already offered would be lost.
            s.reset();
        }
        const qint64 comptes = m.session_scope([](Session& se) { return Utilisateur::mapper().count(se); });
        QCOMPARE(comptes, qint64(1));
        const auto admin = lire_compte(m, QStringLiteral("admin"));
        QVERIFY(admin);
        QVERIFY(admin->actif);
        QVERIFY(admin->password_hash.startsWith(QStringLiteral("$argon2id$")));
        // Checks the stored hash directly, which also covers the rows that end without a login.
        QVERIFY(admin->check_password(autre ? QStringLiteral("Autre-Secret9") : MDP_ADMIN));
    }

    // Seeding depends on whether the file holds any account at all, not on whether one is an
    // administrator. A file with just a seller is left as it is.
    void file_without_administrator_gets_none()
    {
        const QString url = nouvelle_url();
        {
            // The inner block releases this manager before the service opens the file, so the
            // service finds the account as already existing data.
            SessionManager m(url);
            m.init();
            creer_tables(m.engine());
            ecrire_compte(m, QStringLiteral("vendeur"), QStringLiteral("v"), QStringLiteral("vendeur"));
        }
        AuthService s(url);
        QVERIFY(!lire_compte(s.session_manager(), QStringLiteral("admin")));
    }

    void seed_password_comes_from_the_setting()
    {
        // The setting must be in the shop file before the service is built, since this service
        // seeds in its constructor.
        session_scope([](Session& se) {
            Parametre::set(se, QString::fromLatin1(CATEGORIE_SECURITE),
                           QString::fromLatin1(CLE_MOT_DE_PASSE_ADMIN_INITIAL), QStringLiteral("Autre-Secret9"));
        });
        AuthService s(nouvelle_url());
        // Removed before the first check: a failed check leaves the test at once, and a setting
        // left behind would change the first password for the tests that follow.
        session_scope([](Session& se) {
            Parametre::supprimer(se, QString::fromLatin1(CATEGORIE_SECURITE),
                                 QString::fromLatin1(CLE_MOT_DE_PASSE_ADMIN_INITIAL));
        });
        // The setting replaces the default password and does not add a second valid one.
        QCOMPARE(s.login(QStringLiteral("admin"), MDP_ADMIN).message, QStringLiteral("Mot de passe incorrect"));
        QVERIFY(s.login(QStringLiteral("admin"), QStringLiteral("Autre-Secret9")).success);
    }

    void login_outcomes_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::newRow("administrateur") << "admin" << MDP_ADMIN << true << "Connexion réussie";
        QTest::newRow("inconnu") << "personne" << "x" << false << "Utilisateur non trouvé";
        // Logins are case-sensitive: "Admin" is an unknown account, not a wrong password.
        QTest::newRow("casse differente") << "Admin" << MDP_ADMIN << false << "Utilisateur non trouvé";
        QTest::newRow("mauvais mot de passe") << "admin" << "kelp7305" << false << "Mot de passe incorrect";
        QTest::newRow("mot de passe vide") << "admin" << "" << false << "Mot de passe incorrect";
        // An inactive account gives the same answer with the right or the wrong password, so the
        // inactive state takes precedence over the password result.
        QTest::newRow("inactif, bon mot de passe") << "ancien" << "a1" << false << "Compte désactivé";
        QTest::newRow("inactif, mauvais mot de passe") << "ancien" << "zz" << false << "Compte désactivé";
    }
    void login_outcomes()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(bool, success);
        QFETCH(QString, message);
        AuthService s(nouvelle_url());
        ecrire_compte(s.session_manager(), QStringLiteral("ancien"), QStringLiteral("a1"), QStringLiteral("user"), false);

        // Taken before the login, so that it is a lower bound for the login date stored.
        const QDateTime avant = QDateTime::currentDateTime();
        const ResultatAuth r = s.login(login, password);
        QCOMPARE(r.success, success);
        QCOMPARE(r.message, message);
        QCOMPARE(r.utilisateur.has_value(), success);
        // Success, the presence of an account map and the connected state go together; no refused
        // row may leave one of them set.
        QCOMPARE(s.est_connecte(), success);

        const auto stocke = lire_compte(s.session_manager(), login);
        if (success) {
            QVERIFY(!r.utilisateur->contains(QStringLiteral("password_hash")));
            // The lower bound is cut to the whole second, in case the stored date has no
            // milliseconds. If the test starts at 10:15:30.480, a login stored as 10:15:30.000
            // must still count as later or equal.
            QVERIFY(stocke->derniere_connexion >= avant.addMSecs(-avant.time().msec()));
            // The map holds the date as display text to the minute, so the stored date is
            // formatted in the same way before comparing.
            QCOMPARE(r.utilisateur->value(QStringLiteral("derniere_connexion")).toString(),
                     stocke->derniere_connexion.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
            QCOMPARE(*s.get_utilisateur_courant(), *r.utilisateur);
        } else if (stocke) {
            // Reached when the account exists but the login was refused: the attempt must not be
            // recorded as a last login. For unknown logins there is no row to look at.
            QVERIFY(!stocke->derniere_connexion.isValid());
        }
    }

    void refused_login_keeps_the_current_account()
    {
        AuthService s(nouvelle_url());
        ecrire_compte(s.session_manager(), QStringLiteral("caisse"), QStringLiteral("c1"), QStringLiteral("vendeur"));
        QVERIFY(s.login(QStringLiteral("admin"), MDP_ADMIN).success);
        // After a refusal the administrator stays connected, whereas a success on another account
        // replaces the current one without a logout.
        QVERIFY(!s.login(QStringLiteral("caisse"), QStringLiteral("faux")).success);
        QCOMPARE(s.get_utilisateur_courant()->value(QStringLiteral("login")).toString(), QStringLiteral("admin"));
        QVERIFY(s.login(QStringLiteral("caisse"), QStringLiteral("c1")).success);
        QCOMPARE(s.get_utilisateur_courant()->value(QStringLiteral("login")).toString(), QStringLiteral("caisse"));
        s.logout();
        // A second logout has nothing to do and must be accepted without error.
        s.logout();
        QVERIFY(!s.est_connecte());
        QVERIFY(!s.get_utilisateur_courant());
    }

    void legacy_digest_is_rehashed_at_login()
    {
        AuthService s(nouvelle_url());
        // Called without a hash, the fixture stores the plain SHA-256 hex digest, the old format
        // that the service still has to accept.
        ecrire_compte(s.session_manager(), QStringLiteral("ancien"), QStringLiteral("Vieux-1"), QStringLiteral("comptable"));
        QVERIFY(s.login(QStringLiteral("ancien"), QStringLiteral("Vieux-1")).success);
        const auto apres = lire_compte(s.session_manager(), QStringLiteral("ancien"));
        QVERIFY(apres->password_hash.startsWith(QStringLiteral("$argon2id$")));
        // Rules out a new hash that merely carries the old digest along in its text.
        QVERIFY(!apres->password_hash.contains(sha256_hex(QStringLiteral("Vieux-1"))));
        // The new hash serves the next login; a wrong password is still refused.
        AuthService autre(s.session_manager().url());
        QVERIFY(autre.login(QStringLiteral("ancien"), QStringLiteral("Vieux-1")).success);
        QCOMPARE(autre.login(QStringLiteral("ancien"), QStringLiteral("x")).message, QStringLiteral("Mot de passe incorrect"));
    }

    // The role is stored as " Admin " with spaces and a capital. The login trims and lowercases
    // it, and the rights follow from that normalised value.
    void role_is_normalised_at_login()
    {
        AuthService s(nouvelle_url());
        ecrire_compte(s.session_manager(), QStringLiteral("chef"), QStringLiteral("c"), QStringLiteral(" Admin "));
        const ResultatAuth r = s.login(QStringLiteral("chef"), QStringLiteral("c"));
        QCOMPARE(r.utilisateur->value(QStringLiteral("role")).toString(), QStringLiteral("admin"));
        QVERIFY(s.est_admin());
    }

    // Shows how roles answer the three levels: admin passes them all, user passes "user" and
    // "viewer", and the shop roles pass "viewer" alone. The last column tells whether the account
    // list is open to the role.
    void rights_data()
    {
        QTest::addColumn<QString>("role");   // empty: nobody logged in
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("user");
        QTest::addColumn<bool>("viewer");
        QTest::addColumn<bool>("liste");
        QTest::newRow("personne") << "" << false << false << false << false;
        QTest::newRow("admin") << "admin" << true << true << true << true;
        QTest::newRow("user") << "user" << false << true << true << false;
        QTest::newRow("vendeur") << "vendeur" << false << false << true << false;
        QTest::newRow("comptable") << "comptable" << false << false << true << false;
    }
    void rights()
    {
        QFETCH(QString, role);
        QFETCH(bool, admin);
        QFETCH(bool, user);
        QFETCH(bool, viewer);
        QFETCH(bool, liste);
        AuthService s(nouvelle_url());
        // For the row without a login an account is still written, with the role "user". Its
        // rights must come out false because nobody is connected, not because the file is empty.
        ecrire_compte(s.session_manager(), QStringLiteral("compte"), QStringLiteral("p"), role.isEmpty() ? "user" : role);
        if (!role.isEmpty())
            QVERIFY(s.login(QStringLiteral("compte"), QStringLiteral("p")).success);
        QCOMPARE(s.est_admin(), admin);
        QCOMPARE(s.a_droit(QStringLiteral("admin")), admin);
        QCOMPARE(s.a_droit(QStringLiteral("user")), user);
        QCOMPARE(s.a_droit(QStringLiteral("viewer")), viewer);
        // "comptable" is a role and not a level, so asking for it is refused in every row,
        // including for the accountant and the administrator.
        QVERIFY(!s.a_droit(QStringLiteral("comptable")));
        const QList<QVariantMap> comptes = s.lister_utilisateurs();
        // Two accounts are expected, the seeded administrator and "compte". Without the right the
        // list is empty and no error is raised.
        QCOMPARE(comptes.size(), liste ? 2 : 0);
        for (const QVariantMap& c : comptes)
            QVERIFY(!c.contains(QStringLiteral("password_hash")));
    }

    void login_accounts_list_active_accounts_without_secrets()
    {
        AuthService s(nouvelle_url());
        ecrire_compte(s.session_manager(), QStringLiteral("caisse"), QStringLiteral("c"), QStringLiteral("vendeur"));
        // The inactive account is the one that must be missing: three accounts are in the file and
        // two are offered.
        ecrire_compte(s.session_manager(), QStringLiteral("parti"), QStringLiteral("p"), QStringLiteral("user"), false);
        const QList<QVariantMap> comptes = s.lister_comptes_connexion();
        QCOMPARE(comptes.size(), 2);
        QCOMPARE(comptes[0].value(QStringLiteral("login")).toString(), QStringLiteral("admin"));
        QCOMPARE(comptes[1].value(QStringLiteral("login")).toString(), QStringLiteral("caisse"));
        QCOMPARE(comptes[1].value(QStringLiteral("role")).toString(), QStringLiteral("vendeur"));
        // A QVariantMap returns its keys sorted, so the expected list is alphabetical. The
        // comparison is exact: adding a field to this list, which is readable before any login,
        // has to be a deliberate change here too.
        for (const QVariantMap& c : comptes)
            QCOMPARE(QStringList(c.keys()), (QStringList{"login", "nom", "role"}));
    }

    void unreadable_file_reports_errors()
    {
        // A folder where the file should be: nothing can be opened.
        const QString chemin = QDir(m_shop.folder()).filePath(QStringLiteral("dossier.db"));
        // SQLite cannot open a folder as a database, which gives a reliable failure without
        // relying on file permissions.
        QDir().mkpath(chemin);
        std::unique_ptr<AuthService> s;
        // The constructor must not throw when the file cannot be opened; it keeps the problem for
        // probleme_base. The output is captured to keep it out of the test log.
        const QString sortie = sortie_standard([&] { s = std::make_unique<AuthService>(QStringLiteral("sqlite:///") + chemin); });
        Q_UNUSED(sortie);
        QVERIFY(!s->probleme_base().isEmpty());
        const ResultatAuth r = s->login(QStringLiteral("admin"), MDP_ADMIN);
        QVERIFY(!r.success);
        // Only the start of the message is compared, since the rest comes from the database
        // driver.
        QVERIFY(r.message.startsWith(QStringLiteral("Erreur: Base des comptes illisible : ")));
        QVERIFY(!s->est_connecte());
        // The two calls fail differently: login turns the problem into a refused result, while the
        // account list throws, so its callers need to handle DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, s->lister_comptes_connexion());
    }

    void administration_data()
    {
        // Operation on the account "caisse" (or a new one), by whom, and the outcome.
        QTest::addColumn<QString>("qui");       // "", "vendeur" or "admin"
        QTest::addColumn<QString>("operation"); // creer, modifier, supprimer
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<QString>("cible");     // login of the account changed or deleted
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");

        // Only the three fields given here are set. Role and name are left out so that the
        // successful creation also shows the defaults.
        const QVariantMap neuf{{"login", "neuf"}, {"email", "neuf@x.local"}, {"password", "Neuf-1"}};
        QTest::newRow("creation sans connexion") << "" << "creer" << neuf << "" << false << "Permission refusée";
        QTest::newRow("creation par un vendeur") << "vendeur" << "creer" << neuf << "" << false << "Permission refusée";
        QTest::newRow("modification par un vendeur") << "vendeur" << "modifier" << QVariantMap{{"nom", "X"}} << "caisse" << false << "Permission refusée";
        QTest::newRow("suppression par un vendeur") << "vendeur" << "supprimer" << QVariantMap{} << "caisse" << false << "Permission refusée";
        QTest::newRow("creation minimale") << "admin" << "creer" << neuf << "" << true << "Utilisateur créé";
        // When both login and email are taken, the login is reported. The next row frees the login
        // to reach the message about the email.
        QTest::newRow("login pris, email pris") << "admin" << "creer"
            << QVariantMap{{"login", "caisse"}, {"email", "caisse@test.local"}, {"password", "p"}} << "" << false << "Login déjà utilisé";
        QTest::newRow("email pris") << "admin" << "creer"
            << QVariantMap{{"login", "autre"}, {"email", "caisse@test.local"}, {"password", "p"}} << "" << false << "Email déjà utilisé";
        QTest::newRow("creation sans mot de passe") << "admin" << "creer"
            << QVariantMap{{"login", "autre"}, {"email", "autre@x.local"}} << "" << false << "Erreur: champ obligatoire manquant : password";
        QTest::newRow("modification") << "admin" << "modifier" << QVariantMap{{"nom", "Awa"}, {"role", "comptable"}} << "caisse" << true << "Utilisateur modifié";
        // The collision is reported by the database, so only the prefix "Erreur: " is expected.
        QTest::newRow("modification vers un login pris") << "admin" << "modifier" << QVariantMap{{"login", "admin"}} << "caisse" << false << "Erreur: ";
        // "#999" is not a login. It matches neither name tested below, so the id keeps its initial
        // value of 999, which no account has.
        QTest::newRow("modification d'un id absent") << "admin" << "modifier" << QVariantMap{{"nom", "X"}} << "#999" << false << "Utilisateur non trouvé";
        QTest::newRow("suppression") << "admin" << "supprimer" << QVariantMap{} << "caisse" << true << "Utilisateur supprimé";
        // The account with the login "admin" has its own refusal message when deletion is asked
        // for.
        QTest::newRow("suppression du compte admin") << "admin" << "supprimer" << QVariantMap{} << "admin" << false << "Impossible de supprimer le compte admin";
        QTest::newRow("suppression d'un id absent") << "admin" << "supprimer" << QVariantMap{} << "#999" << false << "Utilisateur non trouvé";
    }
    void administration()
    {
        QFETCH(QString, qui);
        QFETCH(QString, operation);
        QFETCH(QVariantMap, data);
        QFETCH(QString, cible);
        QFETCH(bool, success);
        QFETCH(QString, message);

        AuthService s(nouvelle_url());
        SessionManager& m = s.session_manager();
        // Written straight into the file, because the service would refuse to create accounts in
        // the rows where nobody, or just a seller, is connected.
        const qint64 id_caisse = ecrire_compte(m, QStringLiteral("caisse"), QStringLiteral("c1"), QStringLiteral("vendeur"));
        ecrire_compte(m, QStringLiteral("vendeur"), QStringLiteral("v1"), QStringLiteral("vendeur"));
        if (qui == QLatin1String("admin"))
            QVERIFY(s.login(QStringLiteral("admin"), MDP_ADMIN).success);
        else if (qui == QLatin1String("vendeur"))
            QVERIFY(s.login(QStringLiteral("vendeur"), QStringLiteral("v1")).success);
        // Sorted by id, so that the lists read before and after can be compared position by
        // position.
        const auto comptes = [&] { return m.session_scope([](Session& se) { return Utilisateur::mapper().select(se, {}, {}, "id"); }); };
        const auto avant = comptes();

        qint64 id = 999;
        if (cible == QLatin1String("caisse"))
            id = id_caisse;
        else if (cible == QLatin1String("admin"))
            id = lire_compte(m, QStringLiteral("admin"))->id;

        ResultatAuth r;
        if (operation == QLatin1String("creer"))
            r = s.creer_utilisateur(data);
        else if (operation == QLatin1String("modifier"))
            r = s.modifier_utilisateur(id, data);
        else
            r = s.supprimer_utilisateur(id);

        QCOMPARE(r.success, success);
        QVERIFY2(r.message.startsWith(message), qPrintable(r.message));
        // Creation and modification return the resulting account; a deletion succeeds without one,
        // as nothing is left to describe.
        QCOMPARE(r.utilisateur.has_value(), success && operation != QLatin1String("supprimer"));
        // A refused operation must leave the file as it was: the same number of accounts, with the
        // same logins and names in the same order.
        if (!success) {
            const auto apres = comptes();
            QCOMPARE(apres.size(), avant.size());
            for (size_t i = 0; i < apres.size(); ++i) {
                QCOMPARE(apres[i].login, avant[i].login);
                QCOMPARE(apres[i].nom, avant[i].nom);
            }
            return;
        }
        if (operation == QLatin1String("creer")) {
            const QVariantMap& u = *r.utilisateur;
            // Defaults of a minimal creation: the role "user", an empty name, an active account,
            // no login date, and today as creation date.
            QCOMPARE(u.value(QStringLiteral("role")).toString(), QStringLiteral("user"));
            QCOMPARE(u.value(QStringLiteral("nom")).toString(), QString());
            QVERIFY(u.value(QStringLiteral("actif")).toBool());
            QCOMPARE(u.value(QStringLiteral("derniere_connexion")).toString(), QString());
            QCOMPARE(u.value(QStringLiteral("date_creation")).toString(),
                     QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
            // Logging in through a second service shows that the password was stored in a form the
            // file alone is enough to verify.
            AuthService autre(m.url());
            QVERIFY(autre.login(QStringLiteral("neuf"), QStringLiteral("Neuf-1")).success);
        } else if (operation == QLatin1String("modifier")) {
            QCOMPARE(r.utilisateur->value(QStringLiteral("nom")).toString(), QStringLiteral("Awa"));
            // The role is read back from the file, so the check does not rest on the map returned
            // by the service.
            QCOMPARE(lire_compte(m, QStringLiteral("caisse"))->role, QStringLiteral("comptable"));
        } else {
            QVERIFY(!lire_compte(m, QStringLiteral("caisse")));
        }
    }

    // The file always keeps an active administrator, and the logged-in one
    // keeps their own role and flag. Logged in as "adjoint"; `ailleurs`
    // changes accounts behind the service's back ("login:role:actif"), as
    // another program on the file would after the login.
    void administrators_kept_data()
    {
        QTest::addColumn<QStringList>("ailleurs");
        QTest::addColumn<QString>("operation");   // modifier, supprimer
        QTest::addColumn<QString>("cible");
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<QString>("refus");       // empty: the change passes

        const QString aucun = QStringLiteral("Impossible : il ne resterait aucun administrateur actif.");
        const QStringList rien;
        // Deactivates the connected administrator behind the service's back. The session stays
        // open, but the account no longer counts as an active administrator in the file.
        const QStringList adjoint_inactif{QStringLiteral("adjoint:admin:0")};
        // The seeded "admin" and "adjoint" are both active administrators, so demoting one leaves
        // the other and the change passes.
        QTest::newRow("rétrograder l'autre administrateur")
            << rien << "modifier" << "admin" << QVariantMap{{"role", "comptable"}} << "";
        QTest::newRow("désactiver l'autre administrateur")
            << rien << "modifier" << "admin" << QVariantMap{{"actif", false}} << "";
        // With "adjoint" inactive in the file, "admin" is the last active one. The refusal shows
        // that the count is made on the file at the time of the change and not on what was read at
        // login.
        QTest::newRow("rétrograder le dernier actif")
            << adjoint_inactif << "modifier" << "admin" << QVariantMap{{"role", "vendeur"}} << aucun;
        QTest::newRow("désactiver le dernier actif")
            << adjoint_inactif << "modifier" << "admin" << QVariantMap{{"actif", false}} << aucun;
        // "patron" is promoted and becomes the sole active administrator, the two others being
        // switched off. The account "admin" cannot play this part, because its deletion is already
        // refused for another reason.
        QTest::newRow("supprimer le dernier actif")
            << QStringList{"adjoint:admin:0", "admin:admin:0", "patron:admin:1"} << "supprimer" << "patron"
            << QVariantMap{} << aucun;
        QTest::newRow("supprimer un administrateur, un autre reste")
            << QStringList{"patron:admin:1"} << "supprimer" << "patron" << QVariantMap{} << "";
        // Here "admin" is the inactive one and gets switched back on, which only adds an
        // administrator and must not trigger the rule.
        QTest::newRow("réactiver un administrateur")
            << QStringList{"admin:admin:0"} << "modifier" << "admin" << QVariantMap{{"actif", true}} << "";
        QTest::newRow("changer son propre rôle")
            << rien << "modifier" << "adjoint" << QVariantMap{{"role", "vendeur"}}
            << "Vous ne pouvez pas changer votre propre rôle pendant que vous êtes connecté.";
        QTest::newRow("se désactiver")
            << rien << "modifier" << "adjoint" << QVariantMap{{"actif", false}}
            << "Vous ne pouvez pas désactiver votre propre compte pendant que vous êtes connecté.";
        QTest::newRow("se supprimer")
            << rien << "supprimer" << "adjoint" << QVariantMap{}
            << "Vous ne pouvez pas supprimer votre propre compte pendant que vous êtes connecté.";
        // What the edit dialog sends for one's own account: role and flag as they stand.
        QTest::newRow("son nom, rôle et drapeau inchangés")
            << rien << "modifier" << "adjoint" << QVariantMap{{"nom", "Awa"}, {"role", " Admin"}, {"actif", true}} << "";
    }
    void administrators_kept()
    {
        QFETCH(QStringList, ailleurs);
        QFETCH(QString, operation);
        QFETCH(QString, cible);
        QFETCH(QVariantMap, data);
        QFETCH(QString, refus);

        AuthService s(nouvelle_url());
        SessionManager& m = s.session_manager();
        ecrire_compte(m, QStringLiteral("adjoint"), QStringLiteral("a1"), QStringLiteral("admin"));
        ecrire_compte(m, QStringLiteral("patron"), QStringLiteral("p1"), QStringLiteral("vendeur"));
        // The login has to come before the changes made elsewhere: once "adjoint" is inactive, it
        // could no longer connect.
        QVERIFY(s.login(QStringLiteral("adjoint"), QStringLiteral("a1")).success);
        for (const QString& changement : ailleurs) {
            // "patron:admin:1" gives the login, the role and the flag. The SQL below places them
            // in another order, role and flag first and login last, hence the indices 1, 2 and 0.
            const QStringList c = changement.split(QLatin1Char(':'));
            m.session_scope([&](Session& se) {
                se.exec(QStringLiteral("UPDATE utilisateurs SET role = ?, actif = ? WHERE login = ?"),
                        {c.at(1), c.at(2).toInt(), c.at(0)});
            });
        }
        // Read after the outside changes, so that the final comparison isolates the effect of the
        // service alone.
        const std::optional<Utilisateur> avant = lire_compte(m, cible);
        QVERIFY(avant);

        const ResultatAuth r = operation == QLatin1String("modifier") ? s.modifier_utilisateur(avant->id, data)
                                                                      : s.supprimer_utilisateur(avant->id);
        QCOMPARE(r.message, refus.isEmpty() ? (operation == QLatin1String("modifier") ? QStringLiteral("Utilisateur modifié")
                                                                                      : QStringLiteral("Utilisateur supprimé"))
                                            : refus);
        // The column of expected refusals drives everything: an empty text means the operation
        // must succeed with its usual message, and any other text must match exactly.
        QCOMPARE(r.success, refus.isEmpty());
        const std::optional<Utilisateur> apres = lire_compte(m, cible);
        if (!refus.isEmpty()) {
            QVERIFY(apres);
            // On a refusal nothing may be half applied, so the role, the flag and the name are all
            // compared with the values read just before.
            QCOMPARE(apres->role, avant->role);
            QCOMPARE(apres->actif, avant->actif);
            QCOMPARE(apres->nom, avant->nom);
        } else if (operation == QLatin1String("supprimer")) {
            QVERIFY(!apres);
        }
    }

    void password_changes_and_deactivation()
    {
        auto s = service_admin();
        SessionManager& m = s->session_manager();
        const qint64 id = ecrire_compte(m, QStringLiteral("caisse"), QStringLiteral("c1"), QStringLiteral("vendeur"));
        // Logins are tried through a second service, which leaves the administrator connected in
        // `s` and able to make the next change.
        AuthService autre(m.url());

        // An empty password means "keep the current one", as when a form field is left blank. The
        // old password must still work after the call.
        QVERIFY(s->modifier_utilisateur(id, {{QStringLiteral("password"), QString()}}).success);
        QVERIFY(autre.login(QStringLiteral("caisse"), QStringLiteral("c1")).success);

        QVERIFY(s->modifier_utilisateur(id, {{QStringLiteral("password"), QStringLiteral("Neuf-2")}}).success);
        // The old password stops working as soon as the change is stored, even for a service that
        // was already open and had just accepted it.
        QCOMPARE(autre.login(QStringLiteral("caisse"), QStringLiteral("c1")).message, QStringLiteral("Mot de passe incorrect"));
        QVERIFY(autre.login(QStringLiteral("caisse"), QStringLiteral("Neuf-2")).success);

        QVERIFY(s->modifier_utilisateur(id, {{QStringLiteral("actif"), false}}).success);
        // The password is still the right one, so this refusal comes from the flag alone.
        QCOMPARE(autre.login(QStringLiteral("caisse"), QStringLiteral("Neuf-2")).message, QStringLiteral("Compte désactivé"));
    }

    void current_account_keeps_the_values_read_at_login()
    {
        auto s = service_admin();
        const qint64 id = s->get_utilisateur_courant()->value(QStringLiteral("id")).toLongLong();
        QVERIFY(s->modifier_utilisateur(id, {{QStringLiteral("nom"), QStringLiteral("Patron")}}).success);
        // The current account is a copy made at login. The new name is in the file, but the
        // session shows the old one until the next login.
        QCOMPARE(s->get_utilisateur_courant()->value(QStringLiteral("nom")).toString(), QStringLiteral("Administrateur"));

        // Another administrator may be deleted, even the logged-in one.
        auto r = s->creer_utilisateur({{"login", "adjoint"}, {"email", "adj@x.local"}, {"password", "A-1"}, {"role", "admin"}});
        QVERIFY(r.success);
        // Deleting another administrator passes, because the connected one remains active in the
        // file. The session keeps its rights afterwards.
        QVERIFY(s->supprimer_utilisateur(r.utilisateur->value(QStringLiteral("id")).toLongLong()).success);
        QVERIFY(s->est_admin());
    }
};

// Starts with a core application object and no graphical one, so the tests run without a display.
QTEST_GUILESS_MAIN(TestAuthService)
#include "tst_auth_service.moc"
