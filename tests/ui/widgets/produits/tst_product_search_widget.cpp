// The product search field: bound and escaped search text, at most 15
// suggestions by name, a choice made by id (two products may share a name),
// and the stock colours of the pop-up rows and of the badge.
#include "core/controllers/produit_controllers.h"
#include "core/db/session.h"
#include "support/test_support.h"
#include "ui/widgets/produits/product_search_widget.h"

#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// The controller creates the product with name, price and base unit; stock and the
// stock-management flag then go in by SQL. The returned id is dereferenced at once, so the
// creation has to succeed.
qint64 produit(const QString& nom, double stock = 0, bool gestion = true)
{
    produit_controllers::ProduitController c;
    const auto id = c.ajouter({{"nom", nom}, {"prix_unitaire", 100.0}, {"unite_base", "Unité"}});
    get_manager().session_scope([&](Session& s) {
        s.exec(QStringLiteral("UPDATE produit SET quantite_base = ?, gestion_stock = ? WHERE id = ?"),
               {stock, gestion, *id});
    });
    return *id;
}

} // namespace

class TestProductSearchWidget : public QObject {
    Q_OBJECT
    std::unique_ptr<test_support::TempShopDatabase> m_base;

private slots:
    // QtTest runs this before each test function and each data row, so a count such as 21 or a
    // lookup of row 0 sees just that test's own products.
    void init() { m_base = std::make_unique<test_support::TempShopDatabase>(); }
    void cleanup() { m_base.reset(); }

    void recherche()
    {
        // Created from 20 down to 1, so id order is the reverse of name order: a list sorted by id
        // would start at Savon 20.
        for (int i = 20; i >= 1; --i)
            produit(QStringLiteral("Savon %1").arg(i, 2, 10, QLatin1Char('0')));
        produit(QStringLiteral("Remise 50% lait"));
        ProductSearchWidget w;
        // With an empty field the limit of 15 does not apply: 20 soaps and the milk make 21.
        QCOMPARE(w.noms_suggeres().size(), 21);
        QTest::keyClicks(w.search_input, QStringLiteral("savon"));
        QStringList attendus;
        for (int i = 1; i <= 15; ++i)
            attendus << QStringLiteral("Savon %1").arg(i, 2, 10, QLatin1Char('0'));
        QCOMPARE(w.noms_suggeres(), attendus);
        w.clear();
        // In an SQL LIKE pattern a bare % matches any text, so without escaping this search would
        // return other names too.
        QTest::keyClicks(w.search_input, QStringLiteral("%"));
        QCOMPARE(w.noms_suggeres(), QStringList{QStringLiteral("Remise 50% lait")});
        w.clear();
        // A bare _ stands for any one character in LIKE. No name here contains one, so the escaped
        // search finds nothing.
        QTest::keyClicks(w.search_input, QStringLiteral("_"));
        QVERIFY(w.noms_suggeres().isEmpty());
        // Spaces alone count as no search, which brings the 21 names back.
        w.search_input->setText(QStringLiteral("   "));
        QCOMPARE(w.noms_suggeres().size(), 21);
    }

    void meme_nom_choisi_par_id()
    {
        const qint64 a = produit(QStringLiteral("Lait"), 3);
        const qint64 b = produit(QStringLiteral("Lait"), 40);
        ProductSearchWidget w;
        QSignalSpy choisi(&w, &ProductSearchWidget::product_selected);
        QTest::keyClicks(w.search_input, QStringLiteral("lai"));
        QCOMPARE(w.completion_model->rowCount(), 2);
        // Row 1 goes first, then row 0. A choice resolved by name would give the same id both
        // times; ending on row 0 leaves the product with 3 units for the badge check below.
        for (int r : {1, 0}) {
            const QModelIndex i = w.completion_model->index(r, 0);
            emit w.completer->activated(i);
            QCOMPARE(choisi.last().at(0).toMap().value("id").toLongLong(), r == 0 ? a : b);
            QCOMPARE(*w.current_product_id, r == 0 ? a : b);
        }
        QCOMPARE(choisi.size(), 2);
        QCOMPARE(w.stock_label->text(), QStringLiteral("⚠️ 3.0"));
    }

    void couleurs_popup_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<bool>("gestion");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("couleur");
        QTest::newRow("0") << 0.0 << true << "Stock: 0.0 unités" << "#ff0000";
        QTest::newRow("9.5") << 9.5 << true << "Stock: 9.5 unités" << "#f59e0b";
        QTest::newRow("10") << 10.0 << true << "Stock: 10.0 unités" << "#10b981";
        // Stock management is off here, so the 5 units play no part in the text or the colour.
        QTest::newRow("illimité") << 5.0 << false << "Stock illimité" << "#a0a0a4";
    }
    // From the row's roles, filled by the query.
    void couleurs_popup()
    {
        QFETCH(double, stock);
        QFETCH(bool, gestion);
        QFETCH(QString, texte);
        QFETCH(QString, couleur);
        produit(QStringLiteral("Sucre"), stock, gestion);
        ProductSearchWidget w;
        const auto d = ProductCompletionDelegate::get_product_data(w.completion_model->index(0, 0));
        QVERIFY(d);
        const auto [t, c] = ProductCompletionDelegate::texte_stock(*d);
        QCOMPARE(t, texte);
        QCOMPARE(c.name(), couleur);
    }

    void badge_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<QString>("texte");
        // The badge still warns at exactly 10, where the pop-up row is already green; 10.5 is past
        // its limit.
        QTest::newRow("10") << 10.0 << "⚠️ 10.0";
        QTest::newRow("10.5") << 10.5 << "📦 10.5";
        // A negative stock is shown as 0, not as -3.
        QTest::newRow("-3") << -3.0 << "❌ 0";
    }
    void badge()
    {
        QFETCH(double, stock);
        QFETCH(QString, texte);
        const qint64 id = produit(QStringLiteral("Huile"), stock);
        ProductSearchWidget w;
        w.select_product_by_id(id);
        QCOMPARE(w.stock_label->text(), texte);
    }
};

QTEST_MAIN(TestProductSearchWidget)
#include "tst_product_search_widget.moc"
