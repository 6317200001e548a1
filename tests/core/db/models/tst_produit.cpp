// Products: table, defaults, stock tests, unit conversions, the breakdown of
// a stock into sub-units, sub-unit replacement and deletion rules.
#include "core/db/models/formats.h"
#include "core/db/models/lot.h"
#include "core/db/models/mouvement_stock.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include <QtTest>

namespace {

// A short form of a sub-unit, so that test products can be written as lists such as {"Carton",
// 12}, meaning 12 base units in one Carton.
struct SU {
    QString nom;
    double facteur;
};

// Builds a product that is never saved: conversions need only the fields and the sub-unit list, so
// no session is involved. The order of the list is kept, which matters when two sub-units have the
// same name.
Produit produit_en_memoire(double stock, const QList<SU>& sous_unites, const QString& base = QStringLiteral("Unité"))
{
    Produit p;
    p.nom = QStringLiteral("Test");
    p.unite_base = base;
    p.quantite_base = stock;
    for (const auto& su : sous_unites) {
        SousUnite s;
        s.nom = su.nom;
        s.facteur = su.facteur;
        p.sous_unites.push_back(s);
    }
    return p;
}

// Counts the rows of a child table that point to one product. SQL cannot bind table or column
// names, so they go into the text and only the id is bound. The column is a parameter because
// invoice lines use id_produit and not produit_id.
qint64 compter(Session& s, const QString& table, qint64 produit_id, const QString& colonne = QStringLiteral("produit_id"))
{
    QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(quote_ident(table), colonne),
                         {produit_id});
    // COUNT always gives one row, but the query stands before it until next is called.
    q.next();
    return q.value(0).toLongLong();
}

} // namespace

Q_DECLARE_METATYPE(QList<SU>)

class TestProduit : public QObject {
    Q_OBJECT

private:
    test_support::TempAppFolder m_folder;
    std::unique_ptr<SessionManager> m;

private slots:
    // All slots share this file, so they look at ids they created themselves and not at
    // whole-table totals.
    void initTestCase() { m = test_support::base_produits(m_folder.path(), QStringLiteral("produits.db")); }

    void table_definition()
    {
        Session s = m->get_session();
        QStringList cols;
        // The fields read are the name, the type, the not-null flag and the default. A dash means
        // that the table has no default: the starting values checked in the next slot come from
        // the program, so a row written by plain SQL would not get them.
        QSqlQuery q = s.exec(QStringLiteral("PRAGMA table_info(produit)"));
        while (q.next())
            cols << QStringLiteral("%1 %2 %3 %4")
                        .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                             q.value(4).isNull() ? QStringLiteral("-") : q.value(4).toString());
        QCOMPARE(cols, (QStringList{"id INTEGER 1 -", "nom VARCHAR(200) 1 -", "categorie VARCHAR(100) 0 -",
                                    "code_barre VARCHAR(100) 0 -", "prix_unitaire FLOAT 0 -", "prix_achat FLOAT 0 -",
                                    "unite_base VARCHAR(20) 0 -", "quantite_base FLOAT 0 -", "stock_min FLOAT 0 -",
                                    "stock_max FLOAT 0 -", "gestion_stock BOOLEAN 0 -",
                                    "gestion_sous_unites BOOLEAN 0 -", "gestion_lots BOOLEAN 0 -",
                                    "chemin_image VARCHAR(500) 0 -", "actif BOOLEAN 0 -", "description TEXT 0 -",
                                    "date_creation DATETIME 0 -"}));
        const QString ddl = Produit::mapper().table().create_sql();
        QVERIFY(ddl.contains(QStringLiteral("\"code_barre\" VARCHAR(100) UNIQUE")));
        // Unlike the payments, a product has no promise that its id is never reused: without
        // AUTOINCREMENT, SQLite may give the highest id again once its row is deleted.
        QVERIFY(!ddl.contains(QStringLiteral("AUTOINCREMENT")));
        QVERIFY(SousUnite::mapper().table().create_sql().contains(
            QStringLiteral("FOREIGN KEY(\"produit_id\") REFERENCES \"produit\" (\"id\") ON DELETE CASCADE")));
    }

    void defaults_of_a_new_product()
    {
        // One second of margin on each side, so that a creation time stored with less precision
        // still falls inside the range.
        const QDateTime avant = QDateTime::currentDateTime().addSecs(-1);
        // The lambda's result is passed on by session_scope. The product is returned by value, so
        // it stays usable after the session has ended.
        Produit lu = m->session_scope([](Session& s) {
            Produit p;
            p.nom = QStringLiteral("Savon");
            Produit::mapper().insert(s, p);
            return *Produit::mapper().get(s, p.id);
        });
        QCOMPARE(lu.unite_base, QStringLiteral("Unité"));
        QCOMPARE(lu.quantite_base, 0.0);
        QCOMPARE(lu.stock_min, 5.0);
        QCOMPARE(lu.stock_max, 1000.0);
        QCOMPARE(lu.prix_unitaire, 0.0);
        QVERIFY(lu.gestion_stock && lu.actif);
        QVERIFY(!lu.gestion_sous_unites && !lu.gestion_lots);
        // Null and not merely empty: an empty code would count as a value for the UNIQUE
        // constraint, as the next slot shows.
        QVERIFY(lu.code_barre.isNull());
        // Local time, not the database's UTC.
        QVERIFY(lu.date_creation >= avant && lu.date_creation <= QDateTime::currentDateTime().addSecs(1));
        QCOMPARE(lu.texte(), QStringLiteral("<Produit Savon (Stock: 0.0 Unité)>"));
    }

    void code_barre_unique_but_optional()
    {
        // Both products have a NULL code. SQLite does not treat NULLs as equal in a UNIQUE column,
        // so any number of products can go without a code.
        m->session_scope([](Session& s) {
            for (int i = 0; i < 2; ++i) {
                Produit p;
                p.nom = QStringLiteral("Sans code %1").arg(i);
                Produit::mapper().insert(s, p);
            }
        });
        // Each call is its own unit of work. The first product is thus already stored when the
        // second one fails, and the failure undoes only the second.
        const auto inserer = [this](const QString& code) {
            m->session_scope([&](Session& s) {
                Produit p;
                p.nom = QStringLiteral("Avec code");
                p.code_barre = code;
                Produit::mapper().insert(s, p);
            });
        };
        inserer(QStringLiteral("6130000000017"));
        QVERIFY_THROWS_EXCEPTION(DbError, inserer(QStringLiteral("6130000000017")));
        inserer(QStringLiteral(""));
        QVERIFY_THROWS_EXCEPTION(DbError, inserer(QStringLiteral(""))); // an empty code is a value
    }

    void stock_tests_data()
    {
        QTest::addColumn<bool>("suivi");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("seuil");
        QTest::addColumn<bool>("rupture");
        QTest::addColumn<bool>("alerte");
        // Alert means stock at or below the threshold, and out of stock means zero or less. At 5.0
        // for a threshold of 5.0 there is an alert but no shortage; at 5.5 there is neither.
        QTest::newRow("au seuil") << true << 5.0 << 5.0 << false << true;
        QTest::newRow("au-dessus du seuil") << true << 5.5 << 5.0 << false << false;
        QTest::newRow("zéro") << true << 0.0 << 5.0 << true << true;
        QTest::newRow("un demi") << true << 0.5 << 0.0 << false << false;
        QTest::newRow("négatif") << true << -3.0 << 0.0 << true << true;
        QTest::newRow("zéro, seuil zéro") << true << 0.0 << 0.0 << true << true;
        // When stock is not tracked both tests are false, even at -3.0, which would otherwise trip
        // both.
        QTest::newRow("non suivi") << false << -3.0 << 5.0 << false << false;
    }
    void stock_tests()
    {
        QFETCH(bool, suivi);
        QFETCH(double, stock);
        QFETCH(double, seuil);
        Produit p;
        p.gestion_stock = suivi;
        p.quantite_base = stock;
        p.stock_min = seuil;
        QTEST(p.est_en_rupture(), "rupture");
        QTEST(p.est_en_alerte(), "alerte");
    }

    void conversions_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("unite");
        QTest::addColumn<double>("attendu");
        // Stock 24.0, base "Unité", Carton of 12, Demi of 0.5, a broken Vide of 0.
        QTest::newRow("en base, carton") << "en_base" << 3.0 << "Carton" << 36.0;
        // Unit names must match exactly. "carton" and "Carton " are unknown, and an unknown unit
        // leaves the quantity as it is: 3.0 stays 3.0, not 36.0.
        QTest::newRow("en base, autre casse") << "en_base" << 3.0 << "carton" << 3.0;
        QTest::newRow("en base, unité") << "en_base" << 3.0 << "Unité" << 3.0;
        QTest::newRow("en base, blanc en trop") << "en_base" << 3.0 << "Carton " << 3.0;
        QTest::newRow("en base, demi") << "en_base" << 3.0 << "Demi" << 1.5;
        QTest::newRow("depuis base, carton") << "depuis_base" << 36.0 << "Carton" << 3.0;
        // The result is not rounded: 30 / 12 gives 2.5 cartons.
        QTest::newRow("depuis base, fraction") << "depuis_base" << 30.0 << "Carton" << 2.5;
        QTest::newRow("depuis base, inconnue") << "depuis_base" << 30.0 << "Sac" << 30.0;
        // A factor of 0 would mean dividing by zero, so the answer is 0.0. This differs from the
        // unknown unit just above, which returns the 30.0 unchanged.
        QTest::newRow("depuis base, facteur nul") << "depuis_base" << 30.0 << "Vide" << 0.0;
        // These rows ignore the quantity column and convert the product's own stock: 24 / 12 =
        // 2.0.
        QTest::newRow("stock en carton") << "stock" << 0.0 << "Carton" << 2.0;
        QTest::newRow("stock en unité") << "stock" << 0.0 << "Unité" << 24.0;
        // Here an unknown unit gives 0.0, whereas the two conversions return the quantity
        // unchanged.
        QTest::newRow("stock, inconnue") << "stock" << 0.0 << "Sac" << 0.0;
    }
    void conversions()
    {
        QFETCH(QString, operation);
        QFETCH(double, quantite);
        QFETCH(QString, unite);
        QFETCH(double, attendu);
        const Produit p = produit_en_memoire(24.0, {{"Carton", 12}, {"Demi", 0.5}, {"Vide", 0}});
        double r = 0;
        if (operation == QLatin1String("en_base"))
            r = p.convertir_en_base(quantite, unite);
        else if (operation == QLatin1String("depuis_base"))
            r = p.convertir_depuis_base(quantite, unite);
        else
            r = p.get_stock_en_unite(unite);
        QCOMPARE(r, attendu);
    }

    void base_unit_wins_over_a_sub_unit_of_the_same_name()
    {
        // If the sub-unit were looked up before the base unit, 2 "Unité" would become 24.0. For
        // "Sac" the first factor, 10, applies and not 25.
        const Produit p = produit_en_memoire(24.0, {{"Unité", 12}, {"Sac", 10}, {"Sac", 25}});
        QCOMPARE(p.convertir_en_base(2, QStringLiteral("Unité")), 2.0);
        QCOMPARE(p.convertir_en_base(2, QStringLiteral("Sac")), 20.0); // the first of two namesakes
    }

    void adding_and_replacing_sub_units()
    {
        const qint64 id = m->session_scope([](Session& s) { return test_support::creer_produit_avec_sous_unites(s).id; });
        // Reloads the product in a new unit of work on each call, so it shows what is stored and
        // not what some test object holds. A dash would mark a sub-unit without a price, to tell
        // it from a price of 0.0.
        const auto noms = [this, id] {
            return m->session_scope([&](Session& s) {
                QStringList out;
                const Produit p = *Produit::charger(s, id);
                for (const auto& su : p.sous_unites)
                    out << QStringLiteral("%1 %2 %3").arg(su.nom, float_text(su.facteur),
                                                          su.prix ? float_text(*su.prix) : QStringLiteral("-"));
                return out;
            });
        };
        QCOMPARE(noms(), (QStringList{"Paquet 6.0 850.0", "Carton 12.0 0.0"}));

        // The list replaces the old sub-units; a map without "prix" gets 0.
        m->session_scope([&](Session& s) {
            Produit p = *Produit::charger(s, id);
            p.mettre_a_jour_sous_unites(s, {{{"nom", "Sac"}, {"facteur", 25.0}, {"prix", 3500.0}},
                                            {{"nom", "Sachet"}, {"facteur", 0.5}}});
            // The list in memory is replaced along with the rows, so p can be used without loading
            // it again.
            QCOMPARE(p.sous_unites.size(), size_t(2));
        });
        QCOMPARE(noms(), (QStringList{"Sac 25.0 3500.0", "Sachet 0.5 0.0"}));

        // A failure after the replacement rolls it back with the unit of work.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m->session_scope([&](Session& s) {
            Produit p = *Produit::charger(s, id);
            p.mettre_a_jour_sous_unites(s, {});
            throw std::runtime_error("panne");
        }));
        // The empty list had deleted both sub-units inside the failed unit of work, and both are
        // back.
        QCOMPARE(noms().size(), 2);

        // A bad map is refused before anything changes.
        const QList<QList<QVariantMap>> mauvais{
            {{{"nom", "Bon"}, {"facteur", 2.0}}, {{"nom", "Sans facteur"}}},
            {{{"nom", "Bon"}, {"facteur", 2.0}}, {{"nom", "Nul"}, {"facteur", 0.0}}},
            {{{"nom", "Négatif"}, {"facteur", -1.0}}},
            {{{"facteur", 3.0}}},
        };
        // The first two lists begin with a good entry, so a version that inserted while checking
        // would leave "Bon" behind. The faults covered are a missing factor, a zero one, a
        // negative one and a missing name.
        for (const auto& liste : mauvais) {
            // The exceptions are caught inside the lambda, so the unit of work ends normally and
            // nothing is rolled back. Unchanged names afterwards prove that the two methods wrote
            // nothing before refusing.
            m->session_scope([&](Session& s) {
                Produit p = *Produit::charger(s, id);
                QVERIFY_THROWS_EXCEPTION(SousUniteInvalide, p.mettre_a_jour_sous_unites(s, liste));
                QVERIFY_THROWS_EXCEPTION(SousUniteInvalide, p.ajouter_sous_unites(s, liste));
            });
            QCOMPARE(noms(), (QStringList{"Sac 25.0 3500.0", "Sachet 0.5 0.0"}));
        }

        // Adding checks no name: a namesake is added a second time.
        m->session_scope([&](Session& s) {
            Produit p = *Produit::charger(s, id);
            QVERIFY(p.ajouter_sous_unites(s, {{{"nom", "Sac"}, {"facteur", 50.0}}}));
        });
        QCOMPARE(noms().size(), 3);

        // An empty list is valid and means no sub-units at all; it is not taken as nothing to do.
        m->session_scope([&](Session& s) { Produit::charger(s, id)->mettre_a_jour_sous_unites(s, {}); });
        QVERIFY(noms().isEmpty());
    }

    void deletion_takes_children_but_not_invoiced_products()
    {
        struct Ids {
            qint64 libre, facture;
        };
        const Ids ids = m->session_scope([](Session& s) {
            Ids r{};
            // Fills both ids with products built the same way, so that the invoice line added
            // later is the only difference that decides whether deletion is allowed. Both use the
            // lot number L-01, which get_or_create looks up for a given product.
            for (qint64* id : {&r.libre, &r.facture}) {
                Produit p = test_support::creer_produit_avec_sous_unites(s, 30.0);
                *id = p.id;
                Lot lot = Lot::get_or_create(s, p.id, QStringLiteral("L-01"));
                lot.quantite = 12;
                Lot::enregistrer(s, lot);
            }
            test_support::ajouter_ligne_facture(s, r.facture, 2.0);
            return r;
        });
        // Gives each product a stock movement. One Carton is 12 base units, which both the stock
        // of 30 and the lot of 12 can cover. The call takes the manager and not a session, so the
        // products must already be stored by the unit of work above.
        for (qint64 id : {ids.libre, ids.facture}) {
            QVERIFY(MouvementStock::sortir_stock(*m, id, 1.0, QStringLiteral("Carton")).succes);
        }
        // Another product's children stay.
        const qint64 temoin = m->session_scope([](Session& s) { return test_support::creer_produit_avec_sous_unites(s).id; });

        // The session opened next looks from outside at what this unit of work, and the later one,
        // have stored.
        m->session_scope([&](Session& s) { Produit::supprimer(s, ids.libre); });
        Session s = m->get_session();
        QVERIFY(!Produit::mapper().get(s, ids.libre));
        // Sub-units, lots and movements must all go with the product.
        for (const QString& t : {QStringLiteral("sous_unite"), QStringLiteral("lot"), QStringLiteral("mouvements_stock")})
            QCOMPARE(compter(s, t, ids.libre), 0);
        QCOMPARE(compter(s, QStringLiteral("sous_unite"), temoin), 2);

        // Named on an invoice line: refused with a message, nothing removed,
        // and the caller's unit of work goes on.
        m->session_scope([&](Session& w) {
            // Caught inside the unit of work, which therefore ends normally. The counts below then
            // show that supprimer itself removed nothing, and not that a rollback put the rows
            // back.
            try {
                Produit::supprimer(w, ids.facture);
                QFAIL("suppression acceptée");
            } catch (const ProduitUtilise& e) {
                QVERIFY(e.message().contains(QStringLiteral("Impossible de supprimer le produit « Riz parfumé 5 kg »")));
            }
        });
        QVERIFY(Produit::mapper().get(s, ids.facture));
        QCOMPARE(compter(s, QStringLiteral("sous_unite"), ids.facture), 2);
        QCOMPARE(compter(s, QStringLiteral("lot"), ids.facture), 1);
        QCOMPARE(compter(s, QStringLiteral("mouvements_stock"), ids.facture), 1);
        // The invoice line still names the product, through a column with a different name from
        // that of the other tables.
        QCOMPARE(compter(s, QStringLiteral("Lignes_Facture"), ids.facture, QStringLiteral("id_produit")), 1);
    }
};

QTEST_GUILESS_MAIN(TestProduit)
#include "tst_produit.moc"
