// The per-call product controller: what differs from the long-lived one
// (barcode keys, required stock quantities, picture files, the stock
// messages of the movement operations, the pages' own lookups).
#include "core/controllers/produit_controller.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace test_support;
using produit_controller::ProduitController;

namespace {

// The three defaults are enough for ajouter to accept a product, so a test passes in extra just
// the keys it is about.
QVariantMap fiche(const QString& nom, const QVariantMap& extra = {})
{
    QVariantMap d{{QStringLiteral("nom"), nom},
                  {QStringLiteral("unite_base"), QStringLiteral("Unité")},
                  {QStringLiteral("prix_unitaire"), 100}};
    // QVariantMap::insert replaces the value of an existing key, so extra can also override one of
    // the defaults above.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        d.insert(it.key(), it.value());
    return d;
}

QVariantMap lignes_stock(const QVariantList& lignes)
{
    return {{QStringLiteral("stock_data"), QVariantMap{{QStringLiteral("lignes_stock"), lignes}}}};
}

// A column name cannot be bound as a parameter, so it is pasted into the SQL while the id is
// bound. The raw QVariant is returned so that callers can tell NULL from an empty text.
QVariant colonne(const QString& col, qint64 id)
{
    return valeur_sql(QStringLiteral("SELECT %1 FROM produit WHERE id = ?").arg(col), {id});
}

QString ecrire_fichier(const QString& chemin)
{
    // QFile::open does not create missing folders, so the parent path has to exist first.
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    f.open(QIODevice::WriteOnly);
    // Three bytes of text stand in for a picture. images() expects them to be copied all the same,
    // so the copy must not depend on decoding the file.
    f.write("PNG");
    return chemin;
}

} // namespace

// One controller serves every test while init() swaps the shop database underneath it, so the
// controller must not keep anything tied to an earlier database between calls.
class TstProduitController : public QObject {
    Q_OBJECT

    ProcessSignals m_signaux;
    std::unique_ptr<TempShopDatabase> m_base;
    ProduitController m_ctrl;

private slots:
    // Qt Test runs init() before each test function and each data row, so every row starts with
    // empty product and movement tables. The new database is built before the old one is
    // destroyed.
    void init() { m_base = std::make_unique<TempShopDatabase>(); }

    // The stock column is checked twice in creation(): against the product's quantite_base and
    // against the highest stock_apres of its movements.
    void creation_data()
    {
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<bool>("cree");
        QTest::addColumn<QVariant>("code_barre");
        QTest::addColumn<double>("stock");
        QTest::newRow("code_barre avant code_bar")
            << fiche("A", {{"code_barre", "111"}, {"code_bar", "222"}}) << true << QVariant("111") << 0.0;
        // An empty code_barre counts as not given, so the value of code_bar is stored.
        QTest::newRow("code_barre vide: code_bar") << fiche("A", {{"code_barre", ""}, {"code_bar", "222"}}) << true
                                                   << QVariant("222") << 0.0;
        // An invalid QVariant stands for a NULL barcode in the expected column.
        QTest::newRow("aucun: NULL") << fiche("A") << true << QVariant() << 0.0;
        // The lines add up: 0 + 10 = 10, then 10 + 5 = 15, so the last movement and the product
        // both end at 15.
        QTest::newRow("10 puis 5") << fiche("A", lignes_stock({QVariantMap{{"quantite", 10}, {"unite", "Unité"}},
                                                        QVariantMap{{"quantite", 5}, {"unite", "Unité"}}}))
                                   << true << QVariant() << 15.0;
        // Lines of 0 or less are dropped without refusing the product. With no movement,
        // MAX(stock_apres) is NULL and reads as 0.0.
        QTest::newRow("lignes 0 et négative sautées")
            << fiche("A", lignes_stock({QVariantMap{{"quantite", 0}, {"unite", "Unité"}},
                                 QVariantMap{{"quantite", -2}, {"unite", "Unité"}}}))
            << true << QVariant() << 0.0;
        // A missing quantity is not treated as 0: it refuses the whole product, not just its line.
        QTest::newRow("ligne sans quantité: rien") << fiche("A", lignes_stock({QVariantMap{{"unite", "Unité"}}})) << false
                                                   << QVariant() << 0.0;
        QTest::newRow("quantité non numérique: rien")
            << fiche("A", lignes_stock({QVariantMap{{"quantite", "beaucoup"}, {"unite", "Unité"}}})) << false << QVariant()
            << 0.0;
    }
    void creation()
    {
        QFETCH(QVariantMap, data);
        QFETCH(bool, cree);
        QFETCH(QVariant, code_barre);
        QFETCH(double, stock);
        const auto id = m_ctrl.ajouter(data);
        QCOMPARE(bool(id), cree);
        // A refused creation must leave neither product nor movement. The return also keeps the
        // code below from dereferencing an empty id.
        if (!cree) {
            QCOMPARE(valeur_sql("SELECT COUNT(*) FROM produit").toInt(), 0);
            QCOMPARE(valeur_sql("SELECT COUNT(*) FROM mouvements_stock").toInt(), 0);
            return;
        }
        // Nullness is compared first, because NULL and an empty text both give an empty string
        // through toString().
        QCOMPARE(colonne("code_barre", *id).isNull(), code_barre.isNull());
        if (!code_barre.isNull())
            QCOMPARE(colonne("code_barre", *id).toString(), code_barre.toString());
        QCOMPARE(colonne("quantite_base", *id).toDouble(), stock);
        // Initial lines only raise the stock, so the highest stock_apres is also the final one.
        QCOMPARE(valeur_sql("SELECT MAX(stock_apres) FROM mouvements_stock WHERE produit_id = ?", {*id}).toDouble(),
                 stock);
        // Every product without barcode coexists with another.
        QVERIFY(m_ctrl.ajouter(fiche("B")));
    }

    // The steps build on each other: the path stored by the first change is the reference for the
    // next two, and the sale must be removed before the deletion can succeed.
    void images()
    {
        const QString dossier = get_assets_dir();
        const QString hors = ecrire_fichier(m_base->folder() + "/Documents/photo.png");
        const auto id = m_ctrl.ajouter(fiche("Savon"));
        QVERIFY(id);

        // A chosen picture is copied under the product's id.
        QVERIFY(m_ctrl.modifier(*id, {{"chemin_image", hors}}));
        // The path is read back from the database because the controller chooses it. It is used
        // again below to check the file on disk.
        const QString copie = colonne("chemin_image", *id).toString();
        // Only the extension survives from the chosen file: photo.png for product 1 becomes 1.png.
        QCOMPARE(QFileInfo(copie).fileName(), QString::number(*id) + ".png");
        // Canonical paths resolve links and relative parts, so two spellings of the same folder
        // compare equal.
        QCOMPARE(QFileInfo(QFileInfo(copie).absolutePath()).canonicalFilePath(), QFileInfo(dossier).canonicalFilePath());
        // "assets/..." and a picture that cannot be copied keep the old path.
        QVERIFY(m_ctrl.modifier(*id, {{"chemin_image", "assets/images/x.png"}}));
        // The call still succeeds when the source file is absent: an unusable picture does not
        // fail the change.
        QVERIFY(m_ctrl.modifier(*id, {{"chemin_image", m_base->folder() + "/absent.png"}}));
        QCOMPARE(colonne("chemin_image", *id).toString(), copie);

        // A sold product keeps its record and its picture.
        const qint64 f = inserer_facture("VENTE", 100, 100, "2026-12-01 10:00:00");
        inserer_sql("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, \"Type_unite\", quantite, total) "
                    "VALUES (?, ?, 'Unité', 1, 100)",
                    {f, *id});
        QVERIFY(!m_ctrl.supprimer(*id));
        QVERIFY(QFile::exists(copie));
        // Only the line is removed and the invoice stays, so it is the line that blocks the
        // deletion.
        executer_sql("DELETE FROM \"Lignes_Facture\"");

        // Created after the refused deletion, so the single signal counted below belongs to the
        // successful one.
        QSignalSpy supprime(&global_signals().produits, &ProduitSignals::produit_supprime);
        QVERIFY(m_ctrl.supprimer(*id));
        QVERIFY(!QFile::exists(copie));
        QCOMPARE(supprime.size(), 1);

        // A picture path outside the picture folder is never deleted.
        const auto autre = m_ctrl.ajouter(fiche("Autre", {{"chemin_image", hors}}));
        QVERIFY(autre);
        QVERIFY(m_ctrl.supprimer(*autre));
        QVERIFY(QFile::exists(hors));
        // The record is already gone, so a second deletion returns false.
        QVERIFY(!m_ctrl.supprimer(*autre));
    }

    // Every row starts from 12 Unité, with a Pack worth 6. The column apres is in base units,
    // whatever unit the operation uses.
    void operations_stock_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("unite");
        QTest::addColumn<bool>("succes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("apres");
        // 2 packs × 6 = 12 base units, so 12 + 12 = 24. The message keeps the unit that was asked
        // for.
        QTest::newRow("entrée pack x6") << "+" << 2.0 << "Pack" << true << "+2.0 Pack" << 24.0;
        // The two escapes are invisible Unicode isolate marks around the unit name, so the
        // expected text must contain them to match.
        QTest::newRow("unité inconnue") << "+" << 2.0 << "Sac" << false << "Unité inconnue: \u2068Sac\u2069" << 12.0;
        // 2 × 6 = 12 is exactly the stock: going down to 0 is allowed.
        QTest::newRow("sortie de tout") << "-" << 2.0 << "Pack" << true << "-2.0 Pack" << 0.0;
        QTest::newRow("une de trop") << "-" << 13.0 << "Unité" << false << "Stock insuffisant: 12.00 Unité disponible"
                                     << 12.0;
        // 3 × 6 = 18 exceeds 12. The available amount is given in the requested unit: 12 / 6 =
        // 2.00 Pack.
        QTest::newRow("trop en packs") << "-" << 3.0 << "Pack" << false << "Stock insuffisant: 2.00 Pack disponible"
                                       << 12.0;
    }
    void operations_stock()
    {
        QFETCH(QString, op);
        QFETCH(double, quantite);
        QFETCH(QString, unite);
        QFETCH(bool, succes);
        QFETCH(QString, message);
        QFETCH(double, apres);
        const auto id = m_ctrl.ajouter(fiche("Lait", {{"sous_unites", QVariantList{QVariantMap{{"nom", "Pack"}, {"facteur", 6}}}},
                                                      {"stock_data", QVariantMap{{"lignes_stock", QVariantList{QVariantMap{
                                                                                     {"quantite", 12}, {"unite", "Unité"}}}}}}}));
        QVERIFY(id);
        const ResultatStock r = op == "+" ? m_ctrl.ajouter_stock(*id, quantite, unite)
                                          : m_ctrl.sortir_stock(*id, quantite, unite);
        QCOMPARE(r.succes, succes);
        QCOMPARE(r.message, message);
        QCOMPARE(colonne("quantite_base", *id).toDouble(), apres);
        // The creation wrote one movement for the initial 12. A success adds a second one, a
        // refusal adds none.
        QCOMPARE(valeur_sql("SELECT COUNT(*) FROM mouvements_stock").toInt(), succes ? 2 : 1);
        // The text uses the pack when there is stock, 24 / 6 = 4 and 12 / 6 = 2, and falls back to
        // the base unit at 0.
        QCOMPARE(m_ctrl.get_stock_info(*id), apres == 24.0   ? QString("4 \u2068Pack\u2069")
                                                : apres == 0.0 ? QString("0 \u2068Unité\u2069")
                                                               : QString("2 \u2068Pack\u2069"));
    }

    void pages()
    {
        const auto a = m_ctrl.ajouter(fiche("Riz", {{"code_barre", "42"}}));
        const auto b = m_ctrl.ajouter(fiche("Mil"));
        QVERIFY(a && b);
        QVERIFY(m_ctrl.modifier(*b, {{"prix_unitaire", 80}}));
        executer_sql("UPDATE produit SET actif = 0 WHERE id = ?", {*b});
        // The inactive product disappears from get_actifs but stays in get_all.
        QCOMPARE(m_ctrl.get_actifs().size(), size_t(1));
        QCOMPARE(m_ctrl.get_all().size(), size_t(2));

        // A barcode wins over an id written the same way.
        executer_sql("UPDATE produit SET code_barre = ? WHERE id = ?", {QString::number(*b), *a});
        // With ids 1 and 2, the first product now has barcode "2", so looking up "2" finds product
        // 1. Below, "1" is nobody's barcode and is read as an id.
        QCOMPARE(m_ctrl.get_by_code(QString::number(*b))->id, *a);
        QCOMPARE(m_ctrl.get_by_code(QString::number(*a))->id, *a);
        // Hexadecimal notation is not accepted as an id.
        QVERIFY(!m_ctrl.get_by_code("0x1"));
        // An empty code finds nothing, even though the second product has no barcode.
        QVERIFY(!m_ctrl.get_by_code(""));

        // modifier_stock resolves its code in the same way, so the id of b written as text moves
        // the stock of a.
        QVERIFY(m_ctrl.modifier_stock(QString::number(*b), 5, "entree", "Awa").succes);
        QCOMPARE(colonne("quantite_base", *a).toDouble(), 5.0);
        QCOMPARE(m_ctrl.modifier_stock(QString::number(*b), 6, "sortie", "Awa").message,
                 QString("Stock insuffisant: 5.00 Unité disponible"));
        // The refused exit left the stock at 5, so taking out 5 is still possible.
        QVERIFY(m_ctrl.modifier_stock(QString::number(*b), 5, "sortie", "Moussa").succes);
        // Only two movements are expected: the product was created without stock lines, and the
        // refused exit wrote nothing.
        QCOMPARE(test_support::valeur_sql("SELECT group_concat(type_mouvement || ':' || utilisateur, ' ')"
                                          " FROM mouvements_stock WHERE produit_id = ?", {*a}).toString(),
                 QString("ENTREE:Awa SORTIE:Moussa"));
        QCOMPARE(m_ctrl.modifier_stock("zz", 1, "entree", "Awa").message, QString("Produit non trouvé"));
        // The movement type is checked too: a word other than the two used above is refused.
        QVERIFY(!m_ctrl.modifier_stock(QString::number(*b), 1, "ajustement", "Awa").succes);
    }

    // Ranking must convert to base units: 1 carton × 10 = 10 beats 9 units, while the raw
    // quantities, 1 against 9, would put B first.
    void meilleures_ventes()
    {
        const auto a = m_ctrl.ajouter(fiche("A", {{"sous_unites", QVariantList{QVariantMap{{"nom", "Carton"}, {"facteur", 10}}}}}));
        const auto b = m_ctrl.ajouter(fiche("B"));
        const qint64 f = inserer_facture("VENTE", 100, 100, "2026-12-01 10:00:00");
        inserer_sql("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, \"Type_unite\", quantite, total) "
                    "VALUES (?, ?, 'Carton', 1, 1000), (?, ?, 'Unité', 9, 900)",
                    {f, *a, f, *b});
        const auto top = m_ctrl.get_top_produits();
        QCOMPARE(top.size(), size_t(2));
        QCOMPARE(top[0].id, *a);
        QCOMPARE(top[0].quantite_vendue, 10.0);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc include below is required
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstProduitController)
#include "tst_produit_controller.moc"
