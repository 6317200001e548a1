// Customer and supplier payments: the twin tables, the program's defaults,
// and ids never given again after a cancellation.
#include "core/db/models/paiement_client.h"
#include "core/db/models/paiement_fournisseur.h"
#include "core/db/session.h"
#include "support/fixtures_commerce.h"
#include "support/test_support.h"

#include <QtTest>

// The slots share one database file made in initTestCase, so rows written by one slot stay for the
// next. Each slot therefore looks only at the rows it inserted and never at totals.
class TestPaiement : public QObject {
    Q_OBJECT

private:
    // Declared before the manager, so it is destroyed after it: the folder outlives the database
    // opened in it.
    test_support::TempAppFolder m_folder;
    std::unique_ptr<SessionManager> m;

    // The two tables differ only in the name of their second column, so that name is the argument:
    // "client_id" gives the entry "client_id|INTEGER|1||0". Order counts, since the lists are
    // compared entry by entry.
    static QStringList colonnes_communes(const QString& partie)
    {
        return {"id|INTEGER|1||1", partie + "|INTEGER|1||0", "facture_id|INTEGER|0||0", "montant|FLOAT|1||0",
                "mode_paiement|VARCHAR(50)|0||0", "date_paiement|DATE|0||0", "reference|VARCHAR(100)|0||0",
                "description|TEXT|0||0", "utilisateur_id|INTEGER|0||0", "date_creation|DATE|0||0"};
    }

private slots:
    void initTestCase() { m = test_support::base_commerce(m_folder.path(), QStringLiteral("pa.db")); }

    void tables_jumelles()
    {
        Session s = m->get_session();
        QCOMPARE(test_support::colonnes_table(s, QStringLiteral("paiements_clients")),
                 colonnes_communes(QStringLiteral("client_id")));
        QCOMPARE(test_support::colonnes_table(s, QStringLiteral("paiements_fournisseurs")),
                 colonnes_communes(QStringLiteral("fournisseur_id")));
        // The column list says nothing of references, so the foreign keys are looked for in the
        // generated SQL.
        QVERIFY(PaiementClient::mapper().table().create_sql().contains(
            QStringLiteral("FOREIGN KEY(\"client_id\") REFERENCES \"Clients\" (\"ID_Client\")")));
        QVERIFY(PaiementFournisseur::mapper().table().create_sql().contains(
            QStringLiteral("FOREIGN KEY(\"fournisseur_id\") REFERENCES \"Fournisseurs\" (\"ID_Fournisseur\")")));
    }

    void valeurs_par_defaut()
    {
        m->session_scope([&](Session& s) {
            PaiementClient p;
            p.client_id = 4;
            p.montant = -50; // the record checks nothing; callers do
            PaiementClient::mapper().insert(s, p);
            // Read back from the table, so the defaults are checked as stored and not just as set
            // in memory.
            const PaiementClient lu = *PaiementClient::mapper().get(s, p.id);
            QCOMPARE(lu.mode_paiement, QStringLiteral("ESPECES"));
            QCOMPARE(lu.date_paiement, QDate::currentDate());
            QCOMPARE(lu.date_creation, QDate::currentDate());
            QVERIFY(!lu.facture_id && !lu.utilisateur_id);
            QCOMPARE(lu.montant, -50.0);

            // The supplier side gives its own values, which must win over the defaults. Only the
            // creation date is left out: it is today even though the payment is dated 31 January
            // 2024.
            PaiementFournisseur f;
            f.fournisseur_id = 2;
            f.montant = 1000;
            f.mode_paiement = QStringLiteral("MOBILE_MONEY");
            f.date_paiement = QDate(2024, 1, 31);
            f.reference = QStringLiteral("OM-1234");
            PaiementFournisseur::mapper().insert(s, f);
            const PaiementFournisseur lf = *PaiementFournisseur::mapper().get(s, f.id);
            QCOMPARE(lf.mode_paiement, QStringLiteral("MOBILE_MONEY"));
            QCOMPARE(lf.date_paiement, QDate(2024, 1, 31));
            QCOMPARE(lf.date_creation, QDate::currentDate());
            QCOMPARE(lf.reference, QStringLiteral("OM-1234"));
        });
    }

    void identifiant_jamais_redonne()
    {
        m->session_scope([&](Session& s) {
            PaiementClient a;
            a.client_id = 1;
            a.montant = 100;
            PaiementClient::mapper().insert(s, a);
            PaiementClient::mapper().remove(s, a.id); // a cancelled payment
            PaiementClient b = a;
            // The copy still carries the id of the removed row. With 0 the insert chooses a new id
            // and writes it into b. A plain SQLite key could hand the freed highest id out again,
            // and b.id would then equal a.id.
            b.id = 0;
            PaiementClient::mapper().insert(s, b);
            QVERIFY(b.id > a.id);
        });
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestPaiement)
#include "tst_paiement.moc"
