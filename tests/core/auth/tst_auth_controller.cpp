// The authentication controller: its signals, its state after each attempt and
// the role and page answers, which come from the role table.
#include "auth_fixtures.h"

#include "core/controllers/auth_controller.h"
#include "support/test_support.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace auth_fixtures;

// Drives AuthController through logins, refusals and logouts, and compares its signals with the
// state it reports. Each test gets its own controller on a fresh login file, filled with the
// seeded administrator and four accounts written straight into the file. verifier_personne holds
// the full description of the state with nobody logged in, and is reused at the start, after a
// refusal and after a logout. Tables must be registered before the first controller is built,
// which initTestCase takes care of.
class TestAuthController : public QObject {
    Q_OBJECT
private:
    test_support::TempAppFolder m_folder;
    // Incremented before use, so the files are login_1.db, login_2.db and so on, and no test sees
    // the accounts of another.
    int m_fichiers = 0;

    // A controller on a new login file holding the seeded administrator and
    // one account per role used below (password: the login followed by "-1").
    std::unique_ptr<AuthController> controleur()
    {
        const QString url = QStringLiteral("sqlite:///")
            + QDir(m_folder.path()).filePath(QStringLiteral("login_%1.db").arg(++m_fichiers));
        // Built before the accounts are written, because opening the service on a new file creates
        // the tables they go into. The explicit password keeps these tests independent of the
        // default one.
        auto service = std::make_unique<AuthService>(url, QStringLiteral("Admin-1"));
        // Together with the administrator this makes five accounts, the number role_answers
        // expects in the full list. "user" is there as a role that has no pages.
        for (const char* role : {"vendeur", "gestion_stock", "comptable", "user"})
            ecrire_compte(service->session_manager(), QString::fromLatin1(role), QString::fromLatin1(role) + "-1",
                          QString::fromLatin1(role));
        return std::make_unique<AuthController>(std::move(service));
    }

    // A failed check returns from this helper only. The calling test goes on to its next line,
    // although it is still marked as failed.
    static void verifier_personne(AuthController& c)
    {
        QVERIFY(!c.est_connecte());
        QVERIFY(!c.get_utilisateur());
        QCOMPARE(c.get_role(), QStringLiteral("invite"));
        QVERIFY(c.get_pages_disponibles().isEmpty());
        QVERIFY(!c.peut_acceder(QStringLiteral("ventes")));
        QVERIFY(!c.est_admin());
        QVERIFY(!c.est_comptable());
        QVERIFY(!c.est_vendeur());
        QVERIFY(!c.est_gestion_stock());
        QVERIFY(c.get_all_utilisateurs().isEmpty());
    }

private slots:
    void initTestCase() { enregistrer_tables(); }

    void new_controller_has_nobody()
    {
        auto c = controleur();
        verifier_personne(*c);
    }

    void refused_login_emits_the_message_only()
    {
        auto c = controleur();
        // The spies have to exist before the attempt, since they record just what is emitted after
        // their creation.
        QSignalSpy connecte(c.get(), &AuthController::user_connected);
        QSignalSpy erreur(c.get(), &AuthController::error_occurred);
        QVERIFY(!c->login(QStringLiteral("personne"), QStringLiteral("x")));
        QCOMPARE(erreur.count(), 1);
        QCOMPARE(erreur.at(0).at(0).toString(), QStringLiteral("Utilisateur non trouvé"));
        QCOMPARE(connecte.count(), 0);
        verifier_personne(*c);
    }

    void role_answers_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permises");
        QTest::addColumn<QStringList>("refusees");
        QTest::addColumn<int>("nb_pages");
        // Page names are matched exactly: even the administrator is refused "Ventes" with a
        // capital, and a page that is not in the table.
        QTest::newRow("admin") << "admin" << "admin" << QStringList{"utilisateurs", "ventes", "alerte"}
                               << QStringList{"Ventes", "inconnue"} << 20;
        QTest::newRow("gestion_stock") << "gestion_stock" << "gestion_stock" << QStringList{"comptabilite", "paiements"}
                                       << QStringList{"ventes"} << 8;
        // The four permitted pages listed here are the seller's whole set, as the count of 4
        // confirms.
        QTest::newRow("vendeur") << "vendeur" << "vendeur" << QStringList{"ventes", "produits", "stock", "dashboard"}
                                 << QStringList{"clients", "parametres"} << 4;
        QTest::newRow("comptable") << "comptable" << "comptable" << QStringList{"bilan", "export"}
                                   << QStringList{"ventes"} << 10;
        // A role without an entry in the table can still log in, but gets zero pages, not even the
        // dashboard.
        QTest::newRow("role hors table") << "user" << "user" << QStringList{} << QStringList{"dashboard"} << 0;
    }
    void role_answers()
    {
        QFETCH(QString, login);
        QFETCH(QString, role);
        QFETCH(QStringList, permises);
        QFETCH(QStringList, refusees);
        QFETCH(int, nb_pages);
        auto c = controleur();
        const QString mdp = login == QLatin1String("admin") ? QStringLiteral("Admin-1") : login + "-1";

        // The new state is in place when the signal is heard.
        QString role_entendu;
        // The lambda runs during login(), at the moment of the signal. Reading the role there
        // shows what a listener would see; a controller that emitted before updating its state
        // would give "invite".
        connect(c.get(), &AuthController::user_connected, this, [&] { role_entendu = c->get_role(); });
        QSignalSpy connecte(c.get(), &AuthController::user_connected);
        QVERIFY(c->login(login, mdp));
        QCOMPARE(connecte.count(), 1);
        // The signal carries the same account map as the getter, so listeners need not ask the
        // controller again.
        QCOMPARE(connecte.at(0).at(0).toMap(), *c->get_utilisateur());
        QCOMPARE(role_entendu, role);

        QVERIFY(c->est_connecte());
        QCOMPARE(c->get_role(), role);
        QCOMPARE(c->get_pages_disponibles().size(), nb_pages);
        for (const QString& p : permises)
            QVERIFY2(c->peut_acceder(p), qPrintable(p));
        for (const QString& p : refusees)
            QVERIFY2(!c->peut_acceder(p), qPrintable(p));
        // The four role questions are checked against the role itself, so at most one is true, and
        // for "user" none is.
        QCOMPARE(c->est_admin(), role == QLatin1String("admin"));
        QCOMPARE(c->est_comptable(), role == QLatin1String("comptable"));
        QCOMPARE(c->est_vendeur(), role == QLatin1String("vendeur"));
        QCOMPARE(c->est_gestion_stock(), role == QLatin1String("gestion_stock"));
        if (role == QLatin1String("admin")) {
            // The order counts here, not just the content: the page list must start with these
            // three.
            QCOMPARE(c->get_pages_disponibles().mid(0, 3), (QStringList{"dashboard", "ventes", "produits"}));
            // The seeded administrator plus the four accounts of the fixture. The other roles get
            // an empty list instead of an error.
            QCOMPARE(c->get_all_utilisateurs().size(), 5);
        } else {
            QVERIFY(c->get_all_utilisateurs().isEmpty());
        }
    }

    void successive_attempts_and_logout()
    {
        auto c = controleur();
        QSignalSpy connecte(c.get(), &AuthController::user_connected);
        QSignalSpy deconnecte(c.get(), &AuthController::user_disconnected);

        QVERIFY(c->login(QStringLiteral("vendeur"), QStringLiteral("vendeur-1")));
        // A refused attempt on another account must not log out the seller already connected.
        QVERIFY(!c->login(QStringLiteral("admin"), QStringLiteral("faux")));
        QCOMPARE(c->get_role(), QStringLiteral("vendeur"));

        QVERIFY(c->login(QStringLiteral("comptable"), QStringLiteral("comptable-1")));
        // Two successes out of three attempts; the second replaced the seller directly, without a
        // logout in between.
        QCOMPARE(connecte.count(), 2);
        QCOMPARE(c->get_role(), QStringLiteral("comptable"));
        QCOMPARE(c->get_utilisateur()->value(QStringLiteral("login")).toString(), QStringLiteral("comptable"));

        c->logout();
        QCOMPARE(deconnecte.count(), 1);
        QVERIFY(!c->auth_service().est_connecte());
        verifier_personne(*c);

        c->logout();
        // Logging out with nobody connected still emits the signal, so listeners must cope with
        // receiving it twice in a row.
        QCOMPARE(deconnecte.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestAuthController)
#include "tst_auth_controller.moc"
