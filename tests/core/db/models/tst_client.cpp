// Customers: the e-mail check, defaults, the debt's display forms, and the
// ownership rule on deletion (payments go, invoices stay without customer).
#include "core/db/models/client.h"
#include "core/db/models/facture.h"
#include "core/db/models/paiement_client.h"
#include "core/db/session.h"
#include "support/fixtures_commerce.h"
#include "support/test_support.h"

#include <QtTest>

#include <stdexcept>

// All tests share one database, made once in initTestCase(). Rows left by one test are still there
// for the next, so the checks go by the ids each test created and not by totals over a table.
class TestClient : public QObject {
    Q_OBJECT

private:
    // Declared before the session manager, hence destroyed after it: the database is closed before
    // its folder goes away.
    test_support::TempAppFolder m_folder;
    std::unique_ptr<SessionManager> m;

    // Stores a sale invoice and returns its id, which insert() writes back into the object. A
    // nullopt customer would store an invoice without one.
    qint64 vente(Session& s, std::optional<qint64> client, double total)
    {
        Facture f;
        f.Type_Facture = QStringLiteral("VENTE");
        f.ID_Client = client;
        f.Total_Montant = total;
        Facture::mapper().insert(s, f);
        return f.ID_Facture;
    }
    qint64 paiement(Session& s, qint64 client, double montant)
    {
        PaiementClient p;
        p.client_id = client;
        p.montant = montant;
        PaiementClient::mapper().insert(s, p);
        return p.id;
    }

private slots:
    void initTestCase() { m = test_support::base_commerce(m_folder.path(), QStringLiteral("c.db")); }

    void table_definition()
    {
        Session s = m->get_session();
        // Each text reads name, type, required or not, default, primary key or not.
        // "Nom|VARCHAR(100)|1||0" is thus a required column without default, which is why an
        // insert without a name fails further down.
        QCOMPARE(test_support::colonnes_table(s, QStringLiteral("Clients")),
                 (QStringList{"ID_Client|INTEGER|1||1", "Nom|VARCHAR(100)|1||0", "Telephone|VARCHAR(20)|0||0",
                              "Adresse|VARCHAR(255)|0||0", "Email|VARCHAR(100)|0||0",
                              "DateCreation|VARCHAR|0|datetime('now')|0", "DateModification|VARCHAR|0||0",
                              "solde_dette|FLOAT|0||0"}));
    }

    void email_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("accepte");

        // A null address means no e-mail and is accepted; the empty text in the last row is a
        // value, and the database refuses it.
        QTest::newRow("aucun") << QString() << true;
        QTest::newRow("ordinaire") << "awa.kone@boutique.ci" << true;
        QTest::newRow("majuscules") << "AWA@BOUTIQUE.CI" << true;
        // The shortest accepted form: all that is asked for is an at sign with a dot somewhere
        // after it. "awa.kone@boutique" fails because its only dot comes before the sign, and a
        // second at sign does no harm.
        QTest::newRow("minimal") << "@." << true;
        QTest::newRow("point avant arobase seulement") << "awa.kone@boutique" << false;
        QTest::newRow("sans point après l'arobase") << "awa@mail" << false;
        QTest::newRow("deux arobases") << "awa@kone@boutique.ci" << true;
        QTest::newRow("sans arobase") << "awa.boutique.ci" << false;
        QTest::newRow("vide") << QStringLiteral("") << false;
    }

    void email()
    {
        QFETCH(QString, email);
        QFETCH(bool, accepte);

        Client c;
        c.Nom = QStringLiteral("Essai e-mail");
        c.Email = email;
        // Inserts and removes in one unit of work, so an accepted address leaves no customer in
        // the shared database. The removal relies on the id that insert() has just set.
        const auto ecrire = [&] {
            m->session_scope([&](Session& s) {
                Client::mapper().insert(s, c);
                Client::mapper().remove(s, c.ID_Client);
            });
        };
        // The form's rule, said before the database's, says the same; an
        // empty field is stored as none.
        QCOMPARE(Client::email_accepte(email), accepte || email.isEmpty());
        if (accepte) {
            ecrire();
        } else {
            try {
                ecrire();
                QFAIL("adresse acceptée à tort");
            } catch (const DbError& e) {
                // Checking for the constraint's name makes sure the address was the cause; any
                // other database error would also land here.
                QVERIFY(e.message().contains(QStringLiteral("email_format")));
            }
        }
    }

    void insertion_minimale()
    {
        m->session_scope([&](Session& s) {
            Client c;
            c.Nom = QStringLiteral("Moussa");
            Client::mapper().insert(s, c);
            QVERIFY(c.ID_Client > 0);
            // Read back from the table, so the checks below see what was stored and not what the
            // object in memory held.
            Client lu = *Client::mapper().get(s, c.ID_Client);
            QCOMPARE(lu.solde_dette, 0.0);
            QVERIFY(lu.Telephone.isNull() && lu.Adresse.isNull() && lu.Email.isNull());
            // Local time, in the same text form as the table's default.
            const QDateTime cree = QDateTime::fromString(lu.DateCreation, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            QVERIFY(cree.isValid());
            // SQLite's datetime('now') is in UTC. In a zone one hour away a UTC stamp would be
            // 3600 seconds off, far beyond the 5 allowed for a slow run.
            QVERIFY(qAbs(cree.secsTo(QDateTime::currentDateTime())) < 5);

            lu.solde_dette = 500;
            lu.Telephone = QStringLiteral("0700");
            Client::mapper().update(s, lu);
            // An update does not stamp the modification date by itself; it stays null although two
            // fields have changed.
            QVERIFY(Client::mapper().get(s, c.ID_Client)->DateModification.isNull());
        });
        QVERIFY_THROWS_EXCEPTION(DbError, m->session_scope([&](Session& s) {
            Client c; // no name
            Client::mapper().insert(s, c);
        }));
    }

    void dette_data()
    {
        QTest::addColumn<double>("dette");
        QTest::addColumn<bool>("a_dette");
        QTest::addColumn<QString>("formatte");
        QTest::addColumn<QString>("texte");

        QTest::newRow("zéro") << 0.0 << false << "0 FCFA" << "<Client Awa (dette: 0.0 FCFA)>";
        // The debt test looks at the exact amount, not the rounded one: 0.01 is a debt even though
        // it displays as 0 FCFA.
        QTest::newRow("centime") << 0.01 << true << "0 FCFA" << "<Client Awa (dette: 0.01 FCFA)>";
        // Halves round to the even neighbour: 2.5 gives 2, and 3.5 in the next row gives 4.
        QTest::newRow("demi pair bas") << 2.5 << true << "2 FCFA" << "<Client Awa (dette: 2.5 FCFA)>";
        QTest::newRow("demi pair haut") << 3.5 << true << "4 FCFA" << "<Client Awa (dette: 3.5 FCFA)>";
        // Rounding comes before grouping: 999.5 becomes 1000 and only then gets its separator.
        QTest::newRow("arrondi au millier") << 999.5 << true << "1,000 FCFA" << "<Client Awa (dette: 999.5 FCFA)>";
        QTest::newRow("millions") << 1234567.4 << true << "1,234,567 FCFA"
                                  << "<Client Awa (dette: 1234567.4 FCFA)>";
        QTest::newRow("entier") << 1500.0 << true << "1,500 FCFA" << "<Client Awa (dette: 1500.0 FCFA)>";
        // A negative balance is shown with its sign but does not count as a debt.
        QTest::newRow("négatif") << -2500.0 << false << "-2,500 FCFA" << "<Client Awa (dette: -2500.0 FCFA)>";
    }

    void dette()
    {
        QFETCH(double, dette);
        Client c;
        c.Nom = QStringLiteral("Awa");
        c.solde_dette = dette;
        // QTEST compares the value with the column of that name in the current row, so no QFETCH
        // is needed for the expected results.
        QTEST(c.a_une_dette(), "a_dette");
        QTEST(c.dette_formatte(), "formatte");
        QTEST(c.texte(), "texte");
    }

    void suppression_paiements_et_factures()
    {
        qint64 awa = 0, autre = 0, f1 = 0, f2 = 0, f_autre = 0, p_autre = 0;
        m->session_scope([&](Session& s) {
            // The opening debt agrees with the rows below: invoices of 10000 and 5000 less
            // payments of 2000 and 1000 leave 12000.
            awa = test_support::creer_client(s, QStringLiteral("Awa"), 12000).ID_Client;
            autre = test_support::creer_client(s, QStringLiteral("Yao")).ID_Client;
            f1 = vente(s, awa, 10000);
            f2 = vente(s, awa, 5000);
            f_autre = vente(s, autre, 3000);
            paiement(s, awa, 2000);
            paiement(s, awa, 1000);
            p_autre = paiement(s, autre, 500);
        });

        // Inside a unit of work that fails afterwards: nothing of it stays.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m->session_scope([&](Session& s) {
            Client::supprimer(s, awa);
            // Thrown after the deletion has run, so the payments and the invoice link checked next
            // can only be there because the whole unit was rolled back.
            throw std::runtime_error("panne");
        }));
        m->session_scope([&](Session& s) {
            QCOMPARE(PaiementClient::mapper().count(s, QStringLiteral("client_id = ?"), {awa}), qint64(2));
            QCOMPARE(Facture::mapper().get(s, f1)->ID_Client, std::optional<qint64>(awa));
        }, Verrou::Lecture);

        Session longue = m->get_session(); // alone, it makes its own unit of work
        Client::supprimer(longue, awa);
        m->session_scope([&](Session& s) {
            QVERIFY(!Client::mapper().get(s, awa));
            QCOMPARE(PaiementClient::mapper().count(s, QStringLiteral("client_id = ?"), {awa}), qint64(0));
            // Both invoices must survive with an empty customer column, and asking them for their
            // customer must give nothing.
            for (qint64 f : {f1, f2}) {
                const auto lu = Facture::mapper().get(s, f);
                QVERIFY(lu);
                QVERIFY(!lu->ID_Client.has_value());
                QVERIFY(!lu->client(s));
            }
            // The other customer's invoice and payment are untouched, which shows that the
            // deletion is limited to the given id.
            QCOMPARE(Facture::mapper().get(s, f_autre)->ID_Client, std::optional<qint64>(autre));
            QVERIFY(PaiementClient::mapper().get(s, p_autre));
            const Client yao = *Client::mapper().get(s, autre);
            QCOMPARE(yao.paiements(s).size(), size_t(1));
            QCOMPARE(yao.factures(s).size(), size_t(1));
        }, Verrou::Lecture);
    }
};

QTEST_GUILESS_MAIN(TestClient)
#include "tst_client.moc"
