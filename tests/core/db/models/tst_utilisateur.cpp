// Users: password hashes (new and legacy), role words, defaults on store,
// the display map, and what deleting a user leaves behind.
#include "core/db/models/facture.h"
#include "core/db/models/utilisateur.h"
#include "core/db/session.h"
#include "support/fixtures_commerce.h"
#include "support/test_support.h"

#include <QCryptographicHash>
#include <QtTest>

namespace {

// Builds the legacy form of a stored password: SHA-256 of the UTF-8 bytes, unsalted, written as 64
// lower-case hex digits.
QString sha256_hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

// Checks Utilisateur from the password text it stores to the rows left after a deletion. Password,
// role and display tests work on objects in memory, while the table, default and deletion tests
// use the one database opened by initTestCase. New hashes come from set_password and legacy ones
// are written straight into password_hash; check_password has to handle both, and besoin_rehash
// tells them apart.
class TestUtilisateur : public QObject {
    Q_OBJECT

private:
    test_support::TempAppFolder m_folder;
    std::unique_ptr<SessionManager> m;

private slots:
    void initTestCase() { m = test_support::base_commerce(m_folder.path(), QStringLiteral("u.db")); }

    // Each entry reads name, type, not-null flag, default and primary-key flag. The default field
    // is empty throughout, so the values a new user receives have to come from the code that
    // inserts the row, not from the table.
    void table_definition()
    {
        Session s = m->get_session();
        QCOMPARE(test_support::colonnes_table(s, QStringLiteral("utilisateurs")),
                 (QStringList{"id|INTEGER|1||1", "login|VARCHAR(50)|1||0", "email|VARCHAR(100)|1||0",
                              "password_hash|VARCHAR(128)|1||0", "nom|VARCHAR(100)|0||0", "role|VARCHAR(20)|0||0",
                              "actif|BOOLEAN|0||0", "derniere_connexion|DATETIME|0||0",
                              "date_creation|DATETIME|0||0"}));
    }

    void mot_de_passe_data()
    {
        QTest::addColumn<QString>("mot_de_passe");
        QTest::newRow("simple") << QStringLiteral("Secret#2024");
        QTest::newRow("vide") << QString();
        QTest::newRow("accents") << QStringLiteral("Été à Abidjan ç");
    }

    void mot_de_passe()
    {
        QFETCH(QString, mot_de_passe);
        Utilisateur u;
        // A user without a hash refuses every attempt, even the empty password of the row "vide".
        QVERIFY(!u.check_password(mot_de_passe)); // never set
        u.set_password(mot_de_passe);
        QVERIFY(u.password_hash.startsWith(QStringLiteral("$argon2id$")));
        // Every string contains the empty string, so the row "vide" would fail here for no reason.
        // It looks for a control character instead, which a printable hash cannot hold.
        QVERIFY(!u.password_hash.contains(mot_de_passe.isEmpty() ? QStringLiteral("\x01") : mot_de_passe));
        // 128 is the width of the password_hash column in table_definition.
        QVERIFY(u.password_hash.size() <= 128);
        QVERIFY(u.check_password(mot_de_passe));
        // The added x keeps the attempt wrong for the empty password, which upper-casing alone
        // would leave unchanged.
        QVERIFY(!u.check_password(mot_de_passe.toUpper() + QStringLiteral("x")));
        QVERIFY(!u.besoin_rehash());

        // Salted: the same password never gives the same stored text twice.
        Utilisateur v;
        v.set_password(mot_de_passe);
        // Because of the salt, two stored texts cannot be compared to see whether passwords match;
        // only check_password can answer that.
        QVERIFY(v.password_hash != u.password_hash);
        QVERIFY(v.check_password(mot_de_passe));
    }

    void mauvaise_casse_refusee()
    {
        Utilisateur u;
        u.set_password(QStringLiteral("MotDePasse"));
        QVERIFY(!u.check_password(QStringLiteral("motdepasse")));
        QVERIFY(!u.check_password(QStringLiteral("MOTDEPASSE")));
    }

    // Legacy hashes are matched as exact text against lower-case hex, so the upper-case digest is
    // refused even with the right password. A stored text that is no digest must not match itself
    // either, or a password kept in clear would open the account.
    void empreinte_ancienne_data()
    {
        QTest::addColumn<QString>("stocke");
        QTest::addColumn<QString>("essai");
        QTest::addColumn<bool>("accepte");

        QTest::newRow("bon mot de passe") << sha256_hex(QStringLiteral("admin123")) << "admin123" << true;
        QTest::newRow("autre casse") << sha256_hex(QStringLiteral("admin123")) << "Admin123" << false;
        // Fails if the attempt is hashed as Latin-1: é is two bytes in UTF-8 and one in Latin-1,
        // which gives another digest.
        QTest::newRow("accents en UTF-8") << sha256_hex(QStringLiteral("café")) << QStringLiteral("café") << true;
        QTest::newRow("vide") << sha256_hex(QString()) << "" << true;
        QTest::newRow("empreinte en majuscules") << sha256_hex(QStringLiteral("admin123")).toUpper() << "admin123"
                                                 << false;
        QTest::newRow("texte quelconque") << "pas-une-empreinte" << "pas-une-empreinte" << false;
    }

    void empreinte_ancienne()
    {
        QFETCH(QString, stocke);
        QFETCH(QString, essai);
        QFETCH(bool, accepte);

        Utilisateur u;
        u.password_hash = stocke;
        QCOMPARE(u.check_password(essai), accepte);
        // Depends on the stored text alone, so it holds for refused attempts too.
        QVERIFY(u.besoin_rehash());
        if (accepte) {
            // The upgrade path: the plain password is only known to be right once it has been
            // accepted, and setting it again replaces the legacy digest with the new format.
            u.set_password(essai);
            QVERIFY(!u.besoin_rehash());
            QVERIFY(u.check_password(essai));
        }
    }

    // Role words match exactly. A capital letter, a trailing blank, an unknown word or no role at
    // all gives none of the three rights, rather than falling back to the lowest one.
    void roles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("utilisateur");
        QTest::addColumn<bool>("lecteur");

        QTest::newRow("admin") << "admin" << true << false << false;
        QTest::newRow("user") << "user" << false << true << false;
        QTest::newRow("viewer") << "viewer" << false << false << true;
        QTest::newRow("Admin") << "Admin" << false << false << false;
        QTest::newRow("admin blanc") << "admin " << false << false << false;
        QTest::newRow("vendeur") << "vendeur" << false << false << false;
        QTest::newRow("aucun") << QString() << false << false << false;
    }

    void roles()
    {
        QFETCH(QString, role);
        Utilisateur u;
        u.role = role;
        // QTEST compares with the named column of the current row, so the three expected values
        // need no QFETCH.
        QTEST(u.est_admin(), "admin");
        QTEST(u.est_utilisateur(), "utilisateur");
        QTEST(u.est_lecteur(), "lecteur");
    }

    void valeurs_par_defaut_et_unicite()
    {
        m->session_scope([&](Session& s) {
            Utilisateur u;
            u.login = QStringLiteral("awa");
            u.email = QStringLiteral("awa@boutique.ci");
            u.set_password(QStringLiteral("x"));
            // No role is set yet. The same question answers yes on the row read back below, which
            // shows that the default role is given on insert and not by the constructor.
            QVERIFY(!u.est_utilisateur());
            // One second of slack, in case the stored time loses its milliseconds: 10:00:05.700
            // kept as 10:00:05 still lies after 10:00:04.700.
            const QDateTime avant = QDateTime::currentDateTime().addSecs(-1);
            Utilisateur::mapper().insert(s, u);
            QVERIFY(u.id > 0);
            const Utilisateur lu = *Utilisateur::mapper().get(s, u.id);
            QVERIFY(lu.est_utilisateur());
            QVERIFY(lu.actif);
            QVERIFY(lu.date_creation >= avant && lu.date_creation <= QDateTime::currentDateTime());
            // A user who has never logged in reads back as an invalid date, not as the creation
            // time.
            QVERIFY(!lu.derniere_connexion.isValid());
            QVERIFY(lu.check_password(QStringLiteral("x")));
        });

        // Same login, or same e-mail: refused, nothing stored.
        for (const auto& [login, email] : {std::pair{"awa", "autre@boutique.ci"}, std::pair{"autre", "awa@boutique.ci"}}) {
            // Each pair repeats one value and changes the other, so only one uniqueness rule can
            // cause the refusal.
            QVERIFY_THROWS_EXCEPTION(DbError, m->session_scope([&](Session& s) {
                Utilisateur u;
                u.login = QString::fromLatin1(login);
                u.email = QString::fromLatin1(email);
                // password_hash may not be null, so it is filled in; otherwise the insert could
                // fail for that reason and hide a missing uniqueness rule.
                u.password_hash = sha256_hex(QStringLiteral("x"));
                Utilisateur::mapper().insert(s, u);
            }));
        }
        m->session_scope([&](Session& s) {
            // The second pair, with the repeated e-mail, is the one that would have left a row
            // under this login.
            QCOMPARE(Utilisateur::mapper().count(s, QStringLiteral("login = 'autre'")), qint64(0));
        }, Verrou::Lecture);
    }

    void carte_publique()
    {
        Utilisateur u;
        u.id = 7;
        u.login = QStringLiteral("kone");
        u.email = QStringLiteral("kone@boutique.ci");
        u.role = QStringLiteral("admin");
        u.actif = false;
        // Gives the object a real hash, so that the search for argon2 in the displayed fields has
        // something to find if it leaks.
        u.set_password(QStringLiteral("Secret"));
        u.date_creation = QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15));

        UtilisateurInfo info = u.to_dict();
        QCOMPARE(info.id, qint64(7));
        QCOMPARE(info.login, QStringLiteral("kone"));
        QVERIFY(info.nom.isNull());
        QCOMPARE(info.actif, false);
        QCOMPARE(info.derniere_connexion, QStringLiteral(""));
        // The creation date is shown without its time, day first.
        QCOMPARE(info.date_creation, QStringLiteral("05/03/2024"));
        for (const QString& champ : {info.login, info.email, info.nom, info.role, info.derniere_connexion,
                                     info.date_creation})
            QVERIFY(!champ.contains(QStringLiteral("argon2")));

        u.derniere_connexion = QDateTime(QDate(2024, 12, 1), QTime(9, 5, 59));
        // The last login keeps its time to the minute; 09:05:59 gives 09:05, so seconds are cut
        // off and not rounded.
        QCOMPARE(u.to_dict().derniere_connexion, QStringLiteral("01/12/2024 09:05"));
        QCOMPARE(u.texte(), QStringLiteral("<Utilisateur kone (admin)>"));
    }

    void suppression_garde_les_factures()
    {
        // The ids live outside the lambdas because insertion, deletion and reading each run in
        // their own scope.
        qint64 uid = 0, fid = 0;
        m->session_scope([&](Session& s) {
            uid = test_support::creer_utilisateur(s, QStringLiteral("caisse9")).id;
            Facture f;
            f.Type_Facture = QStringLiteral("VENTE");
            f.Total_Montant = 1000;
            f.utilisateur_id = uid;
            Facture::mapper().insert(s, f);
            fid = f.ID_Facture;
        });
        m->session_scope([&](Session& s) { Utilisateur::supprimer(s, uid); });
        m->session_scope([&](Session& s) {
            QVERIFY(!Utilisateur::mapper().get(s, uid));
            const auto f = Facture::mapper().get(s, fid);
            QVERIFY(f);
            // The invoice stays but loses its link. A kept id would point at a user who no longer
            // exists.
            QVERIFY(!f->utilisateur_id.has_value());
        }, Verrou::Lecture);
    }
};

QTEST_GUILESS_MAIN(TestUtilisateur)
#include "tst_utilisateur.moc"
