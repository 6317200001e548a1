// Sub-units: the effective price, the table, and the factors refused at write.
#include "core/db/models/produit.h"
#include "core/db/models/sous_unite.h"
#include "core/db/session.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Checks SousUnite first on plain objects, then through rows of a product database that
// initTestCase opens once for the whole class. Data-driven tests take their rows from the matching
// _data method, and writes go through SousUnite::enregistrer inside a session_scope. Rows stored
// by one test stay there for the next, so the tests count around their own writes or within a
// product of their own instead of expecting an empty table.
class TestSousUnite : public QObject {
    Q_OBJECT

private:
    test_support::TempAppFolder m_folder;
    // Declared after m_folder, so it is destroyed first, while the folder object is still alive.
    std::unique_ptr<SessionManager> m;

private slots:
    void initTestCase() { m = test_support::base_produits(m_folder.path(), QStringLiteral("sous_unites.db")); }

    // Expected rule: an own price above zero wins; otherwise the factor multiplies the product's
    // price, as in 12 x 150 = 1800; without a product the result is 0. QVariant columns let a row
    // tell a missing price from a price of 0.
    void get_prix_reel_data()
    {
        QTest::addColumn<QVariant>("prix");        // invalid: no own price
        QTest::addColumn<double>("facteur");
        QTest::addColumn<QVariant>("prix_produit"); // invalid: no product
        QTest::addColumn<double>("attendu");
        QTest::newRow("prix propre") << QVariant(1500.0) << 12.0 << QVariant(150.0) << 1500.0;
        QTest::newRow("sans prix propre") << QVariant() << 12.0 << QVariant(150.0) << 1800.0;
        // Zero and negative own prices count as no price, so both rows fall back to 12 x 150.
        QTest::newRow("prix zéro") << QVariant(0.0) << 12.0 << QVariant(150.0) << 1800.0;
        QTest::newRow("prix négatif") << QVariant(-5.0) << 12.0 << QVariant(150.0) << 1800.0;
        QTest::newRow("demi") << QVariant() << 0.5 << QVariant(1000.0) << 500.0;
        QTest::newRow("sans produit") << QVariant() << 12.0 << QVariant() << 0.0;
        QTest::newRow("sans produit, prix propre") << QVariant(200.0) << 12.0 << QVariant() << 200.0;
        QTest::newRow("produit sans prix") << QVariant() << 12.0 << QVariant(0.0) << 0.0;
    }
    void get_prix_reel()
    {
        QFETCH(QVariant, prix);
        QFETCH(double, facteur);
        QFETCH(QVariant, prix_produit);
        QFETCH(double, attendu);
        SousUnite su;
        su.nom = QStringLiteral("Carton");
        su.facteur = facteur;
        // An invalid prix leaves su.prix as constructed, which is how a sub-unit without its own
        // price is made.
        if (prix.isValid())
            su.prix = prix.toDouble();
        Produit p;
        p.prix_unitaire = prix_produit.toDouble();
        QCOMPARE(su.get_prix_reel(prix_produit.isValid() ? &p : nullptr), attendu);

        // The same through the stored rows.
        m->session_scope([&](Session& s) {
            if (prix_produit.isValid()) {
                p.nom = QStringLiteral("Huile");
                Produit::mapper().insert(s, p);
                // Insert the product first, because its id is only known afterwards. Without a
                // product, produit_id stays unset.
                su.produit_id = p.id;
            }
            SousUnite::enregistrer(s, su);
            const SousUnite lu = *SousUnite::mapper().get(s, su.id);
            // Only the session is passed this time, so the product has to be found from the row's
            // own produit_id.
            QCOMPARE(lu.get_prix_reel(s), attendu);
        });
    }

    void table_and_text()
    {
        const QString ddl = SousUnite::mapper().table().create_sql();
        // The comma right after INTEGER matters: it shows that the column carries no NOT NULL, so
        // a sub-unit without a product can be stored.
        QVERIFY(ddl.contains(QStringLiteral("\"produit_id\" INTEGER,")));
        QVERIFY(ddl.contains(QStringLiteral("\"nom\" VARCHAR(50) NOT NULL")));
        QVERIFY(ddl.contains(QStringLiteral("\"facteur\" FLOAT NOT NULL")));
        QVERIFY(!ddl.contains(QStringLiteral("UNIQUE")));
        SousUnite su;
        su.nom = QStringLiteral("Carton");
        su.facteur = 12;
        QCOMPARE(su.texte(), QStringLiteral("<SousUnite Carton x12.0>"));
    }

    // The product is expected to come with two sub-units; two more, both named Sac, bring the
    // total to 4. A uniqueness rule on the name would make the second pass of the loop fail.
    void namesakes_are_both_stored()
    {
        const qint64 n = m->session_scope([](Session& s) {
            Produit p = test_support::creer_produit_avec_sous_unites(s);
            for (int i = 0; i < 2; ++i) {
                SousUnite su;
                su.produit_id = p.id;
                su.nom = QStringLiteral("Sac");
                su.facteur = 25;
                SousUnite::enregistrer(s, su);
            }
            p.charger_sous_unites(s);
            return p.sous_unites.size();
        });
        QCOMPARE(n, size_t(4));
    }

    // Each row needs its own care in the check: NaN answers false to every ordering comparison, so
    // testing for facteur <= 0 would let it through, and infinity is greater than 0.
    void factor_refused_at_write_data()
    {
        QTest::addColumn<double>("facteur");
        QTest::newRow("zéro") << 0.0;
        QTest::newRow("négatif") << -2.0;
        QTest::newRow("pas un nombre") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infini") << std::numeric_limits<double>::infinity();
    }
    void factor_refused_at_write()
    {
        QFETCH(double, facteur);
        Session s = m->get_session();
        const qint64 avant = SousUnite::mapper().count(s);
        SousUnite su;
        su.nom = QStringLiteral("Vide");
        su.facteur = facteur;
        // Caught by hand because the message is compared as well, including the name it quotes.
        try {
            m->session_scope([&](Session& w) { SousUnite::enregistrer(w, su); });
            QFAIL("facteur accepté");
        } catch (const SousUniteInvalide& e) {
            QCOMPARE(e.message(), QStringLiteral("Le facteur de la sous-unité « Vide » doit être un nombre supérieur à 0."));
        }
        QCOMPARE(SousUnite::mapper().count(s), avant);

        // An update is checked too.
        SousUnite bon;
        bon.nom = QStringLiteral("Pack");
        bon.facteur = 6;
        m->session_scope([&](Session& w) { SousUnite::enregistrer(w, bon); });
        // The row already exists with factor 6, so this save is an update. The object keeps the
        // bad factor after the refusal, which is why the final check reads the row back.
        bon.facteur = facteur;
        QVERIFY_THROWS_EXCEPTION(SousUniteInvalide,
                                 m->session_scope([&](Session& w) { SousUnite::enregistrer(w, bon); }));
        QCOMPARE(SousUnite::mapper().get(s, bon.id)->facteur, 6.0);
    }
};

QTEST_GUILESS_MAIN(TestSousUnite)
#include "tst_sous_unite.moc"
