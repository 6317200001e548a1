// The older products page: its three tabs, the current tab, and refresh_all
// reloading the product list and the category counts that another write
// changed.
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/captures.h"
#include "support/test_support.h"
#include "ui/views/produits_views.h"
#include "ui/widgets/produits/categorie_widget.h"
#include "ui/widgets/produits/produit_widget.h"
#include "ui/widgets/produits/stock_widget.h"

#include <QComboBox>
#include <QLayout>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

// Writes with plain SQL and commits on its own, without going through the page or a controller.
// tout_rafraichir relies on that: the page must still show the old count until refresh_all is
// called.
void inserer(const QString& nom, const QString& categorie)
{
    session_scope([&](Session& s) {
        s.exec(QStringLiteral("INSERT INTO produit (nom, categorie, prix_unitaire, unite_base, quantite_base, actif) "
                              "VALUES (?, ?, 100, 'Unité', 1, 1)"),
               {nom, categorie});
    });
}

} // namespace

// The slots share one database, and Qt Test runs them in the order they are declared.
// tout_rafraichir expects exactly 1 product row, so it has to stay ahead of textes_entiers, which
// adds five more products.
class TestProduitsViews : public QObject {
    Q_OBJECT
    test_support::TempShopDatabase m_base;
    // Declared after m_base, so it is built once the database exists and destroyed before it goes.
    ProcessSignals m_signaux;

private slots:
    void onglets()
    {
        ProduitsViews v;
        QCOMPARE(v.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(v.layout()->count(), 1);
        QCOMPARE(v.tabs->count(), 3);
        QStringList textes;
        for (int i = 0; i < v.tabs->count(); ++i)
            textes << v.tabs->tabText(i);
        QCOMPARE(textes, (QStringList{"📦 Produits", "🏷️ Catégories", "📊 Stock"}));
        // The casts give QCOMPARE the same pointer type on both sides; what is compared is the
        // identity of the widget, not its content.
        QCOMPARE(v.tabs->widget(0), static_cast<QWidget*>(v.get_produit_widget()));
        QCOMPARE(v.tabs->widget(1), static_cast<QWidget*>(v.get_categorie_widget()));
        QCOMPARE(v.tabs->widget(2), static_cast<QWidget*>(v.get_stock_widget()));
        QCOMPARE(v.get_current_tab(), 0);
        // Leaving tab 0 first makes the next checks meaningful: a rejected index must keep tab 2,
        // which a fallback to the first tab would not.
        v.set_current_tab(2);
        QCOMPARE(v.get_current_tab(), 2);
        // With three tabs the valid indexes run from 0 to 2, so 3 and -1 are the nearest values
        // outside on each side.
        v.set_current_tab(3);
        QCOMPARE(v.get_current_tab(), 2);
        v.set_current_tab(-1);
        QCOMPARE(v.get_current_tab(), 2);
    }

    // A write the panels did not make reaches the category counts only
    // through refresh_all; the tab stays where it was.
    void tout_rafraichir()
    {
        ProduitsViews v;
        v.set_current_tab(1);
        QTableWidget* categories = v.get_categorie_widget()->table;
        QCOMPARE(categories->item(1, 1)->text(), QStringLiteral("0"));
        inserer(QStringLiteral("Baguette"), QStringLiteral("Pain"));
        // Lets pending events run, so a count still at 0 shows that no queued refresh was on its
        // way.
        QTest::qWait(0);
        QCOMPARE(categories->item(1, 1)->text(), QStringLiteral("0"));
        v.refresh_all();
        // The cell is looked up again at each check, so no item pointer is kept across a reload
        // that may replace it.
        QCOMPARE(categories->item(1, 1)->text(), QStringLiteral("1"));
        QCOMPARE(v.get_produit_widget()->table->rowCount(), 1);
        // The stock tab's product list is reloaded too.
        auto* stock = qobject_cast<StockWidget*>(v.get_stock_widget());
        QVERIFY(stock);
        // MatchContains accepts an entry that shows more than the name; findText gives -1 when
        // nothing matches.
        QVERIFY(stock->produit_combo->findText(QStringLiteral("Baguette"), Qt::MatchContains) >= 0);
        QCOMPARE(v.get_current_tab(), 1);
    }

    // Pictures of the three tabs for whoever checks their looks
    // (PELVOR_CAPTURES=folder); no text of it cut.
    void textes_entiers()
    {
        QStringList coupes;
        session_scope([](Session& s) {
            // The rows vary what the tabs must fit: missing barcodes, a fractional stock (25.5), a
            // stock under its minimum (6 for 12) and one equal to it (12 for 12).
            s.exec(QStringLiteral(
                "INSERT INTO produit (nom, categorie, code_barre, prix_achat, prix_unitaire, unite_base, quantite_base, "
                "stock_min, actif) VALUES ('Baguette tradition', 'Pain', '6001001', 150, 250, 'Unité', 40, 10, 1), "
                "('Croissant au beurre', 'Viennoiserie', NULL, 300, 500, 'Unité', 6, 12, 1), "
                "('Jus de bissap 1 L', 'Boisson', '6001003', 600, 1000, 'Bouteille', 12, 12, 1), "
                "('Sandwich thon', 'Sandwich', NULL, 900, 1500, 'Unité', 25.5, 5, 1), "
                "('Gâteau d''anniversaire', 'Pâtisserie', NULL, 7500, 12500, 'Unité', 3, 1, 1)"));
        });
        ProduitsViews v;
        v.resize(1366, 700);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // Same order as the tabs, since one index picks both the tab and the picture's name.
        const char* noms[] = {"produits", "categories", "stock"};
        for (int i = 0; i < 3; ++i) {
            v.set_current_tab(i);
            // Findings pile up over the three tabs, so a single failure message reports them
            // together.
            coupes << test_support::capturer(v, QStringLiteral("produits_views_%1").arg(QLatin1String(noms[i])));
        }
        QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestProduitsViews)
#include "tst_produits_views.moc"
