// The long-lived product controller on a real shop file: creation with
// sub-units and initial stock in one unit of work, change, deletion, reads,
// searches, stock operations, best sellers, and the hub announcements.
#include "core/controllers/produit_controllers.h"
#include "core/db/models/mouvement_stock.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace test_support;
using produit_controllers::ProduitController;

namespace {

// The factor is the number of base units in one sub-unit. As a QVariant it can carry whatever
// value a test wants to see refused.
QVariantMap sous_unite(const QString& nom, const QVariant& facteur)
{
    return {{QStringLiteral("nom"), nom}, {QStringLiteral("facteur"), facteur}};
}

// quantite_base is the line's quantity in base units, for example 24 for 2 cartons of 12. When it
// is omitted the key is absent from the map, which is a case of its own for the controller.
QVariantMap ligne_stock(double quantite, const QString& unite, const QVariant& quantite_base = {})
{
    QVariantMap l{{QStringLiteral("quantite"), quantite}, {QStringLiteral("unite"), unite}};
    // isValid() tests whether an argument was given, not its value, so an explicit 0 would still
    // be written to the map.
    if (quantite_base.isValid())
        l.insert(QStringLiteral("quantite_base"), quantite_base);
    return l;
}

// The key code_bar is present in every record, even when the barcode is empty, whereas sub-units
// and stock lines appear only when there are some.
QVariantMap fiche(const QString& nom, const QVariantList& sous_unites = {}, const QVariantList& lignes = {},
                  const QString& code_bar = QString())
{
    QVariantMap d{{QStringLiteral("nom"), nom},
                  {QStringLiteral("unite_base"), QStringLiteral("Unité")},
                  {QStringLiteral("prix_unitaire"), 250.0},
                  {QStringLiteral("categorie"), QStringLiteral("Boisson")},
                  {QStringLiteral("code_bar"), code_bar}};
    // An empty list leaves the key out altogether. To send an empty list, which means something
    // different to modifier, a test builds its map by hand.
    if (!sous_unites.isEmpty())
        d.insert(QStringLiteral("sous_unites"), sous_unites);
    if (!lignes.isEmpty())
        d.insert(QStringLiteral("stock_data"), QVariantMap{{QStringLiteral("lignes_stock"), lignes}});
    return d;
}

// Table and condition are pasted into the SQL, so they must be fixed texts from the tests; values
// go through binds. The default condition "1" is true for every row and counts the whole table.
qint64 compte(const QString& table, const QString& where = QStringLiteral("1"), const QVariantList& binds = {})
{
    return valeur_sql(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), binds).toLongLong();
}

// "TYPE quantite unite base avant->apres" for each movement of the product, oldest first.
QStringList mouvements(qint64 produit_id)
{
    QStringList out;
    session_scope([&](Session& s) {
        // Ordering by id gives the order of writing, which the tests rely on when they check the
        // chain of stocks or take the last movement.
        QSqlQuery q = s.exec(QStringLiteral("SELECT type_mouvement, quantite, unite, quantite_base, stock_avant, "
                                            "stock_apres FROM mouvements_stock WHERE produit_id = ? ORDER BY id"),
                             {produit_id});
        // Numbers are formatted in their shortest form, so 10.0 appears as "10" in the expected
        // texts. The rows are turned into text here, while the session and the query still exist.
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5->%6")
                       .arg(q.value(0).toString())
                       .arg(q.value(1).toDouble())
                       .arg(q.value(2).toString())
                       .arg(q.value(3).toDouble())
                       .arg(q.value(4).toDouble())
                       .arg(q.value(5).toDouble());
    });
    return out;
}

// Reads the stored column directly instead of asking the controller, so a test checks what was
// really written.
double stock(qint64 produit_id)
{
    return valeur_sql(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {produit_id}).toDouble();
}

// A sale (or purchase) invoice with one line of `quantite` `unite`.
void ligne(const QString& type, qint64 produit_id, const QString& unite, double quantite, double total)
{
    // Each call creates its own invoice, so two calls for one product give two separate sales.
    const qint64 f = inserer_facture(type, total, total, QStringLiteral("2026-12-01 10:00:00"));
    // The unit price is derived from the total, for example 6000 / 2 = 3000 per carton, so
    // quantite must not be 0. The line is written by plain SQL and adds no stock movement:
    // suppression() still counts just the initial one after a sale.
    inserer_sql(QStringLiteral("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, \"Type_unite\", quantite, "
                               "prix_unitaire, total) VALUES (?, ?, ?, ?, ?, ?)"),
                {f, produit_id, unite, quantite, total / quantite, total});
}

} // namespace

// Each test gets a new shop file and a new controller on it. The controller is declared after the
// database, so it is also destroyed before it.
class TstProduitControllers : public QObject {
    Q_OBJECT

    ProcessSignals m_signaux;
    std::unique_ptr<TempShopDatabase> m_base;
    std::unique_ptr<ProduitController> m_ctrl;

    // For setup steps that have to succeed. QVERIFY returns without a value and cannot be used in
    // a function that returns an id, so a refusal here stops the whole test program through
    // qFatal.
    qint64 creer(const QVariantMap& data)
    {
        const auto id = m_ctrl->ajouter(data);
        if (!id)
            qFatal("création refusée");
        return *id;
    }

private slots:
    void init()
    {
        // The controller holds a session on the shop file, so it has to go before the file is
        // replaced, and the new one can only be made once the new file is in place.
        m_ctrl.reset();
        m_base = std::make_unique<TempShopDatabase>();
        m_ctrl = std::make_unique<ProduitController>();
    }
    // Qt Test calls cleanup() even after a failed check, so no controller outlives its test.
    void cleanup()
    {
        m_ctrl.reset();
    }

    void creation_chaine_le_stock_initial()
    {
        // The spy must exist before the creation, since it records only the signals sent after it
        // is built.
        QSignalSpy ajoute(&global_signals().produits, &ProduitSignals::produit_ajoute);
        // Three lines are given, the middle one with quantity 0. The carton line carries its own
        // base quantity, 2 × 12 = 24.
        const qint64 id = creer(fiche(QStringLiteral("Eau"), {sous_unite(QStringLiteral("Carton"), 12)},
                                      {ligne_stock(10, QStringLiteral("Unité")), ligne_stock(0, QStringLiteral("Unité")),
                                       ligne_stock(2, QStringLiteral("Carton"), 24)}));
        // The zero line writes no movement and does not break the chain: the second movement
        // starts at 10, where the first one ended, and reaches 10 + 24 = 34.
        QCOMPARE(mouvements(id), (QStringList{QStringLiteral("ENTREE_INITIALE 10 Unité 10 0->10"),
                                              QStringLiteral("ENTREE_INITIALE 2 Carton 24 10->34")}));
        QCOMPARE(stock(id), 34.0);
        // One product gives one signal, however many stock lines it has. Its first argument is a
        // map holding the new id.
        QCOMPARE(ajoute.size(), 1);
        QCOMPARE(ajoute.at(0).at(0).toMap().value(QStringLiteral("id")).toLongLong(), id);

        // A line without base quantity counts its quantity as base units;
        // no stock lines leave 0 and no movement.
        const qint64 b = creer(fiche(QStringLiteral("Sel"), {}, {ligne_stock(3, QStringLiteral("Unité"))}));
        QCOMPARE(stock(b), 3.0);
        const qint64 c = creer(fiche(QStringLiteral("Sucre")));
        QCOMPARE(stock(c), 0.0);
        QVERIFY(mouvements(c).isEmpty());
        // Stock tracking is on for a product whose record neither mentions it nor has any stock
        // lines.
        const auto p = m_ctrl->get(c);
        QVERIFY(p && p->gestion_stock);
    }

    // Each row breaks a single thing in a record that would otherwise be accepted, so the refusal
    // can only come from that point.
    void creation_refusee_ne_laisse_rien_data()
    {
        QTest::addColumn<QVariantMap>("data");
        QVariantMap sans_nom = fiche(QStringLiteral("X"));
        sans_nom.remove(QStringLiteral("nom"));
        QVariantMap sans_unite = fiche(QStringLiteral("X"));
        sans_unite.remove(QStringLiteral("unite_base"));
        QVariantMap sans_prix = fiche(QStringLiteral("X"));
        sans_prix.remove(QStringLiteral("prix_unitaire"));
        QVariantMap prix_texte = fiche(QStringLiteral("X"));
        // A price that is present but not a number is refused instead of being read as 0.
        prix_texte.insert(QStringLiteral("prix_unitaire"), QStringLiteral("cher"));
        QTest::newRow("sans nom") << sans_nom;
        QTest::newRow("sans unité de base") << sans_unite;
        QTest::newRow("sans prix") << sans_prix;
        QTest::newRow("prix non numérique") << prix_texte;
        // The first sub-unit is valid and only the second is wrong, and a stock line is given as
        // well. The zero counts in the test therefore show that nothing from the valid part stays
        // behind.
        QTest::newRow("deuxième sous-unité de facteur 0")
            << fiche(QStringLiteral("X"), {sous_unite(QStringLiteral("Pack"), 6), sous_unite(QStringLiteral("Carton"), 0)},
                     {ligne_stock(5, QStringLiteral("Unité"))});
        QTest::newRow("sous-unité sans facteur")
            << fiche(QStringLiteral("X"), {QVariantMap{{QStringLiteral("nom"), QStringLiteral("Pack")}}});
        // The quantity is valid and only the unit is missing: the controller does not assume the
        // base unit.
        QTest::newRow("ligne de stock sans unité")
            << fiche(QStringLiteral("X"), {}, {QVariantMap{{QStringLiteral("quantite"), 4}}});
    }
    void creation_refusee_ne_laisse_rien()
    {
        QFETCH(QVariantMap, data);
        QSignalSpy ajoute(&global_signals().produits, &ProduitSignals::produit_ajoute);
        // A refusal comes back as an empty optional, not as an exception or a special id.
        QCOMPARE(m_ctrl->ajouter(data), std::optional<qint64>());
        // Whole tables can be counted because each row starts on a new shop file.
        QCOMPARE(compte(QStringLiteral("produit")), 0);
        QCOMPARE(compte(QStringLiteral("sous_unite")), 0);
        QCOMPARE(compte(QStringLiteral("mouvements_stock")), 0);
        // A refused creation must not be announced, or listeners would be told of a product that
        // does not exist.
        QCOMPARE(ajoute.size(), 0);
        // The controller's session is usable after the refusal.
        QVERIFY(m_ctrl->ajouter(fiche(QStringLiteral("Y"))));
    }

    // Barcodes are unique, as the refusal of the second "611" shows. SQL lets several NULLs
    // coexist under a unique constraint but not several empty texts, so an empty barcode has to be
    // stored as NULL.
    void code_barre_vide_stocke_null()
    {
        const qint64 a = creer(fiche(QStringLiteral("A"), {}, {}, QStringLiteral("")));
        const qint64 b = creer(fiche(QStringLiteral("B"), {}, {}, QStringLiteral("")));
        QCOMPARE(compte(QStringLiteral("produit"), QStringLiteral("code_barre IS NULL")), 2);
        const qint64 c = creer(fiche(QStringLiteral("C"), {}, {}, QStringLiteral("611")));
        // Refused for its duplicate barcode, although its sub-unit and stock line are valid. The
        // counts below find the three earlier products and no sub-unit, so the Pack was not kept
        // either.
        QVERIFY(!m_ctrl->ajouter(fiche(QStringLiteral("D"), {sous_unite(QStringLiteral("Pack"), 6)},
                                       {ligne_stock(5, QStringLiteral("Unité"))}, QStringLiteral("611"))));
        QCOMPARE(compte(QStringLiteral("produit")), 3);
        QCOMPARE(compte(QStringLiteral("sous_unite")), 0);
        // A change to an empty barcode stores NULL too: a second one never clashes.
        QVERIFY(m_ctrl->modifier(c, {{QStringLiteral("code_barre"), QStringLiteral("")}}));
        // A and B were already NULL and C has just joined them, which makes three.
        QCOMPARE(compte(QStringLiteral("produit"), QStringLiteral("code_barre IS NULL")), 3);
        // Changing a barcode from NULL to empty again is accepted and clashes with none of the
        // others.
        QVERIFY(m_ctrl->modifier(a, {{QStringLiteral("code_barre"), QStringLiteral("")}}));
        Q_UNUSED(b);
    }

    // The signal count is followed through the whole test: it reaches 1 after the accepted price
    // change and must still be 1 after the refused one.
    void modification()
    {
        QSignalSpy modifie(&global_signals().produits, &ProduitSignals::produit_modifie);
        const qint64 id = creer(fiche(QStringLiteral("Lait"), {sous_unite(QStringLiteral("Pack"), 6),
                                                               sous_unite(QStringLiteral("Carton"), 24)}));
        // Only the price is sent. Keys missing from the map leave their fields alone, so both
        // sub-units must still be there afterwards.
        QVERIFY(m_ctrl->modifier(id, {{QStringLiteral("prix_unitaire"), 300}}));
        auto p = m_ctrl->get(id);
        QCOMPARE(p->prix_unitaire, 300.0);
        QCOMPARE(p->sous_unites.size(), size_t(2));
        QCOMPARE(modifie.size(), 1);

        // A refused sub-unit keeps the old ones and the old price.
        QVERIFY(!m_ctrl->modifier(id, {{QStringLiteral("prix_unitaire"), 1},
                                       {QStringLiteral("sous_unites"), QVariantList{sous_unite(QStringLiteral("Sac"), -1)}}}));
        // The product is read again to see the stored state. The price of 1 was valid, but it came
        // with a refused sub-unit, so the change is applied as a whole or not at all.
        p = m_ctrl->get(id);
        QCOMPARE(p->prix_unitaire, 300.0);
        QCOMPARE(p->sous_unites.size(), size_t(2));
        QCOMPARE(modifie.size(), 1);

        // An empty list is an order to remove all the sub-units, unlike a missing key, which keeps
        // them.
        QVERIFY(m_ctrl->modifier(id, {{QStringLiteral("sous_unites"), QVariantList{}}}));
        QVERIFY(m_ctrl->get(id)->sous_unites.empty());
        // Changing an unknown id returns false and does not create a product.
        QVERIFY(!m_ctrl->modifier(9999, {{QStringLiteral("nom"), QStringLiteral("Z")}}));
    }

    // Two products are compared: libre has a sub-unit, stock and a lot but no sale, while vendu
    // has a single sale line. Only the sale prevents a deletion.
    void suppression()
    {
        QSignalSpy supprime(&global_signals().produits, &ProduitSignals::produit_supprime);
        const qint64 libre = creer(fiche(QStringLiteral("Libre"), {sous_unite(QStringLiteral("Pack"), 6)},
                                         {ligne_stock(5, QStringLiteral("Unité"))}));
        // The lot is inserted by SQL so that the product has a dependent row in one more table
        // when it is deleted.
        executer_sql(QStringLiteral("INSERT INTO lot (produit_id, numero, quantite) VALUES (?, 'L1', 2)"), {libre});
        const qint64 vendu = creer(fiche(QStringLiteral("Vendu"), {}, {ligne_stock(5, QStringLiteral("Unité"))}));
        ligne(QStringLiteral("VENTE"), vendu, QStringLiteral("Unité"), 1, 250);

        QVERIFY(!m_ctrl->supprimer(vendu));
        QCOMPARE(compte(QStringLiteral("produit"), QStringLiteral("id = ?"), {vendu}), 1);
        // The refused deletion must not have removed the movements first: the initial entry is
        // still there.
        QCOMPARE(compte(QStringLiteral("mouvements_stock"), QStringLiteral("produit_id = ?"), {vendu}), 1);

        QVERIFY(m_ctrl->supprimer(libre));
        QCOMPARE(compte(QStringLiteral("produit"), QStringLiteral("id = ?"), {libre}), 0);
        // Only libre had sub-units and lots, so both tables must now be empty. The movements are
        // filtered by product because vendu keeps its own.
        QCOMPARE(compte(QStringLiteral("sous_unite")), 0);
        QCOMPARE(compte(QStringLiteral("lot")), 0);
        QCOMPARE(compte(QStringLiteral("mouvements_stock"), QStringLiteral("produit_id = ?"), {libre}), 0);
        // Two deletions were tried up to here and only the successful one was announced, with the
        // product's id as the first argument.
        QCOMPARE(supprime.size(), 1);
        QCOMPARE(supprime.at(0).at(0).toString(), QString::number(libre));
        QVERIFY(!m_ctrl->supprimer(libre));
    }

    void lectures()
    {
        QVERIFY(m_ctrl->get_all().empty());
        // The names are created out of order, with mixed case and accents, so that the order
        // returned below cannot be that of creation.
        for (const char* nom : {"abricot", "Zèbre", "Éclair"})
            creer(fiche(QString::fromUtf8(nom), {sous_unite(QStringLiteral("Pack"), 6), sous_unite(QStringLiteral("Carton"), 12)}));
        QStringList noms;
        for (const auto& p : m_ctrl->get_all()) {
            noms << p.nom;
            // Each product must come back once with exactly its own two sub-units: neither mixed
            // with those of the others nor repeated per sub-unit.
            QCOMPARE(p.sous_unites.size(), size_t(2));
        }
        // Names are ordered by character code and not alphabetically: "Z" (0x5A) comes before "a"
        // (0x61), and "É" lies outside ASCII and comes last.
        QCOMPARE(noms, (QStringList{QStringLiteral("Zèbre"), QStringLiteral("abricot"), QStringLiteral("Éclair")}));
        QVERIFY(!m_ctrl->get(424242));
    }

    void recherche_data()
    {
        QTest::addColumn<QString>("terme");
        QTest::addColumn<QStringList>("attendus");
        // An empty term returns everything, sorted by name: "Riz" comes first although "Riz
        // parfumé" was created before it.
        QTest::newRow("vide: tout") << QString() << QStringList{"Huile 100%", "Riz", "Riz parfumé", "Savon_bleu"};
        // The barcode is stored as "ABC-1", so the search covers that column and ignores case.
        QTest::newRow("minuscules: code-barre") << "abc" << QStringList{"Savon_bleu"};
        QTest::newRow("minuscules: catégorie") << "epicerie" << QStringList{"Riz", "Riz parfumé"};
        // In a LIKE pattern an unescaped "%" would match all four products; here it must find only
        // the name that contains it.
        QTest::newRow("% littéral") << "%" << QStringList{"Huile 100%"};
        // In the same way an unescaped "_" would match any single character and return everything.
        QTest::newRow("_ littéral") << "_" << QStringList{"Savon_bleu"};
        QTest::newRow("aucun") << "zz" << QStringList{};
    }
    void recherche()
    {
        QFETCH(QString, terme);
        QFETCH(QStringList, attendus);
        // fiche() fills in the same category for all, so it is replaced here. Otherwise a search
        // by category could not separate the products.
        auto cree = [&](const char* nom, const char* cat, const char* code) {
            QVariantMap d = fiche(QString::fromUtf8(nom), {}, {}, QString::fromUtf8(code));
            d.insert(QStringLiteral("categorie"), QString::fromUtf8(cat));
            creer(d);
        };
        // Three of the four products have an empty barcode, which is possible only because it is
        // stored as NULL.
        cree("Riz parfumé", "EPICERIE", "");
        cree("Riz", "EPICERIE", "");
        cree("Huile 100%", "", "");
        cree("Savon_bleu", "Hygiène", "ABC-1");
        QStringList noms;
        for (const auto& p : m_ctrl->rechercher(terme))
            noms << p.nom;
        QCOMPARE(noms, attendus);
    }

    // Unlike rechercher, this lookup gives at most one product, so its order of preference
    // matters: an exact name comes before a partial match.
    void recherche_par_terme()
    {
        creer(fiche(QStringLiteral("Riz parfumé"), {sous_unite(QStringLiteral("Sac"), 25)}));
        creer(fiche(QStringLiteral("Riz")));
        creer(fiche(QStringLiteral("Ail")));
        // The term is trimmed, and the exact name wins even though "Riz parfumé" also contains it
        // and was created first.
        QCOMPARE(m_ctrl->rechercher_par_terme(QStringLiteral("  Riz ")).value().nom, QStringLiteral("Riz"));
        const auto p = m_ctrl->rechercher_par_terme(QStringLiteral("parf"));
        QCOMPARE(p.value().nom, QStringLiteral("Riz parfumé"));
        // The product found is complete, with its sub-units loaded.
        QCOMPARE(p->sous_unites.size(), size_t(1));
        // Once trimmed, nothing is left to look for and no product is returned, whereas rechercher
        // returns them all for an empty term.
        QVERIFY(!m_ctrl->rechercher_par_terme(QStringLiteral("   ")));
        // "%" is taken literally here too: no name contains it, so the first product must not come
        // back.
        QVERIFY(!m_ctrl->rechercher_par_terme(QStringLiteral("%")));
    }

    void categories_et_stock_texte()
    {
        QVariantMap sans = fiche(QStringLiteral("Sans"));
        // The empty category belongs to a real product but must not show up in the list of
        // categories.
        sans.insert(QStringLiteral("categorie"), QStringLiteral(""));
        creer(sans);
        creer(fiche(QStringLiteral("A")));
        QVariantMap kg = fiche(QStringLiteral("Farine"), {}, {ligne_stock(12, QStringLiteral("Kg"))});
        kg.insert(QStringLiteral("unite_base"), QStringLiteral("Kg"));
        kg.insert(QStringLiteral("categorie"), QStringLiteral("Épicerie"));
        const qint64 farine = creer(kg);
        QStringList cats = m_ctrl->get_categories();
        // Sorted here so that the check does not depend on the order in which the controller
        // returns the categories.
        cats.sort();
        QCOMPARE(cats, (QStringList{QStringLiteral("Boisson"), QStringLiteral("Épicerie")}));

        // A whole quantity is shown without decimals.
        QCOMPARE(m_ctrl->get_stock_info(farine), QStringLiteral("12 Kg"));
        QVERIFY(m_ctrl->ajouter_stock(farine, 2.14, QStringLiteral("Kg")).succes);
        // 12 + 2.14 = 14.14, shown with a single decimal.
        QCOMPARE(m_ctrl->get_stock_info(farine), QStringLiteral("14.1 Kg"));
        QCOMPARE(m_ctrl->get_stock_info(777), QStringLiteral("0"));
        // The first product exists but has no stock. It reads as "0" without a unit, the same text
        // as for the unknown id above.
        QCOMPARE(m_ctrl->get_stock_info(1), QStringLiteral("0"));
    }

    // Every row starts from 30 Unité, with a Carton worth 24. stock_apres is in base units, and
    // the expected movement uses the format of mouvements().
    void operations_de_stock_data()
    {
        QTest::addColumn<QString>("op");        // "+" or "-"
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("unite");
        QTest::addColumn<bool>("succes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("stock_apres");
        QTest::addColumn<QString>("mouvement");  // last movement, empty: none written
        QTest::newRow("entrée unité de base") << "+" << 5.0 << "Unité" << true << "+5.0 Unité" << 35.0
                                              << "ENTREE 5 Unité 5 30->35";
        // 2 × 24 = 48 base units, so 30 + 48 = 78. The movement keeps both the entered quantity, 2
        // Carton, and the converted one, 48.
        QTest::newRow("entrée carton x24") << "+" << 2.0 << "Carton" << true << "+2.0 Carton" << 78.0
                                           << "ENTREE 2 Carton 48 30->78";
        QTest::newRow("unité inconnue") << "+" << 2.0 << "Sac" << false << "Unité inconnue: \u2068Sac\u2069" << 30.0 << "";
        // Unit names are matched with their exact case, so "carton" is not the sub-unit "Carton".
        QTest::newRow("casse différente") << "-" << 1.0 << "carton" << false << "Unité inconnue: \u2068carton\u2069" << 30.0 << "";
        // Without this refusal, an entry of -3 would take stock out without any check of what is
        // available.
        QTest::newRow("quantité négative") << "+" << -3.0 << "Unité" << false << "Quantité invalide" << 30.0 << "";
        // Taking out exactly what is left is allowed and brings the stock to 0.
        QTest::newRow("sortie de tout le stock") << "-" << 30.0 << "Unité" << true << "-30.0 Unité" << 0.0
                                                 << "SORTIE 30 Unité 30 30->0";
        QTest::newRow("une unité de trop") << "-" << 31.0 << "Unité" << false << "Stock insuffisant" << 30.0 << "";
        // The comparison is made after conversion: 2 is less than 30, but 2 × 24 = 48 is more.
        QTest::newRow("deux cartons de trop") << "-" << 2.0 << "Carton" << false << "Stock insuffisant" << 30.0 << "";
    }
    void operations_de_stock()
    {
        QFETCH(QString, op);
        QFETCH(double, quantite);
        QFETCH(QString, unite);
        QFETCH(bool, succes);
        QFETCH(QString, message);
        QFETCH(double, stock_apres);
        QFETCH(QString, mouvement);
        const qint64 id = creer(fiche(QStringLiteral("Eau"), {sous_unite(QStringLiteral("Carton"), 24)},
                                      {ligne_stock(30, QStringLiteral("Unité"))}));
        // Created after the product, so that only the signals of the operation itself are counted.
        QSignalSpy stock_modifie(&global_signals().produits, &ProduitSignals::stock_modifie);
        const ResultatStock r = op == QLatin1String("+") ? m_ctrl->ajouter_stock(id, quantite, unite)
                                                         : m_ctrl->sortir_stock(id, quantite, unite);
        QCOMPARE(r.succes, succes);
        QCOMPARE(r.message, message);
        QCOMPARE(stock(id), stock_apres);
        const QStringList mv = mouvements(id);
        // The initial stock already wrote one movement. A refused operation must not add another,
        // which is what an empty expected text stands for.
        QCOMPARE(mv.size(), mouvement.isEmpty() ? 1 : 2);
        if (!mouvement.isEmpty())
            QCOMPARE(mv.last(), mouvement);
        QCOMPARE(stock_modifie.size(), succes ? 1 : 0);
        // The second argument of the signal is the new stock, compared as a whole number; the
        // successful rows all end on whole quantities.
        if (succes)
            QCOMPARE(stock_modifie.at(0).at(1).toLongLong(), qint64(stock_apres));
    }

    void motifs_et_produit_inconnu()
    {
        const qint64 id = creer(fiche(QStringLiteral("Eau"), {}, {ligne_stock(30, QStringLiteral("Unité"))}));
        // No reason is passed, so the controller supplies its own, "Ajout de stock". The exit
        // below gives one, which must be stored as it is.
        QVERIFY(m_ctrl->ajouter_stock(id, 1, QStringLiteral("Unité")).succes);
        QVERIFY(m_ctrl->sortir_stock(id, 1, QStringLiteral("Unité"), QStringLiteral("Casse"), QStringLiteral("awa")).succes);
        // The inner query puts the movements in order before they are joined, so the text reads
        // from the initial stock to the last exit.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT group_concat(motif, '|') FROM (SELECT motif FROM mouvements_stock "
                                           "ORDER BY id)"))
                     .toString(),
                 QStringLiteral("Stock initial|Ajout de stock|Casse"));
        const ResultatStock r = m_ctrl->ajouter_stock(999, 1, QStringLiteral("Unité"));
        QVERIFY(!r.succes);
        QCOMPARE(r.message, QStringLiteral("Produit non trouvé"));
    }

    // Quantities sold in different units can only be ranked once converted, so each line is
    // multiplied by the factor of its sub-unit.
    void meilleures_ventes_en_unites_de_base()
    {
        const qint64 eau = creer(fiche(QStringLiteral("Eau"), {sous_unite(QStringLiteral("Carton"), 12)}));
        const qint64 lait = creer(fiche(QStringLiteral("Lait")));
        const qint64 sel = creer(fiche(QStringLiteral("Sel")));
        creer(fiche(QStringLiteral("Jamais vendu")));
        // Eau: 2 cartons + 3 units = 27 base units; Lait: 20 units; a purchase
        // of 100 Sel does not count, and an old unit name counts as base units.
        ligne(QStringLiteral("VENTE"), eau, QStringLiteral("Carton"), 2, 6000);
        ligne(QStringLiteral("VENTE"), eau, QStringLiteral("Unité"), 3, 750);
        ligne(QStringLiteral("VENTE"), lait, QStringLiteral("Unité"), 20, 5000);
        ligne(QStringLiteral("ACHAT"), sel, QStringLiteral("Unité"), 100, 10000);
        // "Sachet" is not a unit of this product, so its factor is taken as 1 and the 4 counts as
        // 4 base units.
        ligne(QStringLiteral("VENTE"), sel, QStringLiteral("Sachet"), 4, 400);

        const auto top = m_ctrl->get_top_produits();
        // Three products were sold, so three come back: the one never sold is left out instead of
        // being listed with 0.
        QCOMPARE(top.size(), size_t(3));
        QCOMPARE(top[0].id, eau);
        QCOMPARE(top[0].quantite_vendue, 27.0);
        // The amounts of both sales are added: 6000 + 750 = 6750.
        QCOMPARE(top[0].montant_total, 6750.0);
        // The price is the product's own, not the 3000 per carton of the invoice line.
        QCOMPARE(top[0].prix_unitaire, 250.0);
        QCOMPARE(top[1].id, lait);
        QCOMPARE(top[2].id, sel);
        // Counting the purchase as well would give 104 and put Sel first.
        QCOMPARE(top[2].quantite_vendue, 4.0);
        QCOMPARE(m_ctrl->get_top_produits(1).size(), size_t(1));

        // The free function works on a session supplied by the caller. Ranked by amount the totals
        // are 6750, 5000 and 400, and the limit of 2 drops Sel.
        const auto par_montant = session_scope([](Session& s) {
            return produit_controllers::ventes_par_produit_en_base(s, 2, produit_controllers::ClassementVentes::Montant);
        });
        QCOMPARE(par_montant.size(), size_t(2));
        QCOMPARE(par_montant[0].id, eau);
        QCOMPARE(par_montant[1].id, lait);
    }

    // Both controllers stay open on the same shop file. A write made by one must be visible in the
    // next read of the other, so neither may answer from an older copy of the product.
    void deux_controleurs_voient_les_ecritures_de_l_autre()
    {
        ProduitController autre;
        const qint64 id = creer(fiche(QStringLiteral("Eau"), {}, {ligne_stock(10, QStringLiteral("Unité"))}));
        QCOMPARE(autre.get(id)->quantite_base, 10.0);
        QVERIFY(autre.sortir_stock(id, 4, QStringLiteral("Unité")).succes);
        // 10 - 4 = 6: m_ctrl created the product with 10 and must now return what the other
        // controller stored.
        QCOMPARE(m_ctrl->get(id)->quantite_base, 6.0);
        // After close() the controller can still be called: its operations report a failure
        // through their return value instead of crashing, and m_ctrl is not closed with it.
        autre.close();
        QVERIFY(!autre.supprimer(id));
        QVERIFY(!autre.ajouter_stock(id, 1, QStringLiteral("Unité")).succes);
    }
};

QTEST_GUILESS_MAIN(TstProduitControllers)
#include "tst_produit_controllers.moc"
