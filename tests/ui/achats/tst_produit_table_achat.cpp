// The purchase's product-line panel: which adds merge, at what price, what
// the rows, the badge and the announced totals read.
#include "support/captures.h"
#include "support/test_support.h"
#include "ui/widgets/achats/produit_table_widget.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <stdexcept>

namespace {

using achats::LigneProduitAchat;
using achats::ProduitTableWidget;

// A negative `montant` means "work it out": ligne(1, "Carton", 1, 5500) gets 1 × 5500 = 5500,
// while an explicit 999 is kept even when quantity × price says 1000. An explicit 0 is also kept,
// since only values below zero trigger the calculation.
LigneProduitAchat ligne(qint64 id, const QString& unite, double quantite, double prix, double montant = -1)
{
    LigneProduitAchat l;
    l.produit_id = id;
    l.nom = QStringLiteral("Produit %1").arg(id);
    l.unite = unite;
    l.quantite = quantite;
    // Only "Carton" converts, at 12 base units each; any other unit, "Paquet" included, counts one
    // for one.
    l.quantite_base = quantite * (unite == QStringLiteral("Carton") ? 12 : 1);
    l.prix_unitaire = prix;
    l.montant = montant < 0 ? quantite * prix : montant;
    return l;
}

// Reads the displayed text, not the stored numbers. `item()` returns null for a cell without an
// item, so the row must exist and be filled in every column.
QStringList rangee(const QTableWidget* t, int row)
{
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << t->item(row, c)->text();
    return out;
}

} // namespace

using Lignes = QList<LigneProduitAchat>;
// Lets QTest carry a list of these lines as a data column, for `addColumn<Lignes>` and `QFETCH`.
Q_DECLARE_METATYPE(LigneProduitAchat)

class TestProduitTableAchat : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_dossier;

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void vide()
    {
        ProduitTableWidget w;
        QCOMPARE(w.get_total(), 0.0);
        QVERIFY(!w.a_des_produits());
        QVERIFY(w.get_produits().empty());
        QCOMPARE(w.total_label->text(), QStringLiteral("Total: 0 F"));
        QCOMPARE(w.table->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(w.table->selectionBehavior(), QAbstractItemView::SelectRows);
        QSignalSpy spy(&w, &ProduitTableWidget::produits_changed);
        w.vider();   // announced even when already empty
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toDouble(), 0.0);
    }

    // `annonces` holds one total per add, in order, whereas `rangees` and `badge` describe only
    // the final state.
    void ajouts_data()
    {
        QTest::addColumn<Lignes>("ajouts");
        QTest::addColumn<QList<QStringList>>("rangees");
        QTest::addColumn<QList<double>>("annonces");
        QTest::addColumn<QString>("badge");
        // 2 + 3 = 5 units at the first line's 500 gives 2,500; the second line's 700 is dropped.
        QTest::newRow("même produit, même unité: une ligne au premier prix")
            << Lignes{ligne(1, "Unité", 2, 500), ligne(1, "Unité", 3, 700)}
            << QList<QStringList>{{"Produit 1", "5", "Unité", "500", "2,500"}} << QList<double>{1000, 2500}
            << "Total: 2,500 F";
        // The unit is part of what identifies a line, so the same product id stays on two rows:
        // 1000, then 1000 + 5500 = 6500.
        QTest::newRow("même produit, deux unités: deux lignes")
            << Lignes{ligne(1, "Unité", 2, 500), ligne(1, "Carton", 1, 5500)}
            << QList<QStringList>{{"Produit 1", "2", "Unité", "500", "1,000"}, {"Produit 1", "1", "Carton", "5,500", "5,500"}}
            << QList<double>{1000, 6500} << "Total: 6,500 F";
        QTest::newRow("montant donné gardé tant qu'on ne fusionne pas")
            << Lignes{ligne(2, "Unité", 2, 500, 999)} << QList<QStringList>{{"Produit 2", "2", "Unité", "500", "999"}}
            << QList<double>{999} << "Total: 999 F";
        // The merge replaces the given 999 with 2.5 × 500 = 1250, ignoring the second line's own
        // price and amount. The 0.4 line reads "0" in its row, yet the announced total keeps the
        // fraction, 1250.4.
        QTest::newRow("fusion: montant recalculé et arrondi au franc")
            << Lignes{ligne(2, "Unité", 2, 500, 999), ligne(2, "Unité", 0.5, 1, 1), ligne(3, "Unité", 1, 0.4)}
            << QList<QStringList>{{"Produit 2", "2.5", "Unité", "500", "1,250"}, {"Produit 3", "1", "Unité", "0", "0"}}
            << QList<double>{999, 1250, 1250.4} << "Total: 1,250 F";
        // Quantities show six significant digits at most, hence 1.5e+06 and 0.333333, while prices
        // and amounts are written out with thousands separators.
        QTest::newRow("quantités en notation courte")
            << Lignes{ligne(4, "Unité", 1500000, 1), ligne(5, "Unité", 1.0 / 3, 3)}
            << QList<QStringList>{{"Produit 4", "1.5e+06", "Unité", "1", "1,500,000"}, {"Produit 5", "0.333333", "Unité", "3", "1"}}
            << QList<double>{1500000, 1500001} << "Total: 1,500,001 F";
        // Rounding is for display only: the price, the amount and the badge read 1,234,568 while
        // the signal carries 1234567.5.
        QTest::newRow("montant avec demi franc")
            << Lignes{ligne(6, "Unité", 1, 1234567.5)} << QList<QStringList>{{"Produit 6", "1", "Unité", "1,234,568", "1,234,568"}}
            << QList<double>{1234567.5} << "Total: 1,234,568 F";
    }
    void ajouts()
    {
        QFETCH(Lignes, ajouts);
        QFETCH(QList<QStringList>, rangees);
        QFETCH(QList<double>, annonces);
        QFETCH(QString, badge);
        ProduitTableWidget w;
        QList<double> vues;
        // A receiver sees the panel already up to date.
        connect(&w, &ProduitTableWidget::produits_changed, this, [&](double total) {
            // A failed comparison here leaves the lambda only, not the test function; the adds go
            // on, with this total absent from `vues`.
            QCOMPARE(w.get_total(), total);
            vues << total;
        });
        // A merge must not be announced as the removal of a line.
        QSignalSpy retire(&w, &ProduitTableWidget::produit_removed);
        for (const LigneProduitAchat& l : ajouts)
            w.ajouter_produit(l);
        // Checked before the cells are read: a failure returns here, so `rangee` is not called on
        // rows that do not exist.
        QCOMPARE(w.table->rowCount(), int(rangees.size()));
        for (int r = 0; r < rangees.size(); ++r)
            QCOMPARE(rangee(w.table, r), rangees[r]);
        QCOMPARE(vues, annonces);
        QCOMPARE(w.total_label->text(), badge);
        QCOMPARE(int(w.get_produits().size()), int(rangees.size()));
        QVERIFY(!(w.table->item(0, 0)->flags() & Qt::ItemIsEditable));
        QCOMPARE(retire.size(), 0);
    }

    // The merged line sums both quantities, keeps what else it carried, and
    // a copy taken before does not move.
    void fusion_et_copies()
    {
        ProduitTableWidget w;
        LigneProduitAchat a = ligne(1, "Carton", 2, 6000);
        a.autres.insert(QStringLiteral("lot"), QStringLiteral("L-12"));
        w.ajouter_produit(a);
        const auto avant = w.get_produits();
        w.ajouter_produit(ligne(1, "Carton", 1, 9999));
        const auto apres = w.get_produits();
        QCOMPARE(avant.front().quantite, 2.0);
        QCOMPARE(apres.front().quantite, 3.0);
        // Base quantities are summed too: 2 cartons make 24, one more adds 12.
        QCOMPARE(apres.front().quantite_base, 36.0);
        // 3 × 6000, the first line's price; the 9999 of the second add plays no part.
        QCOMPARE(apres.front().montant, 18000.0);
        QCOMPARE(apres.front().autres.value(QStringLiteral("lot")).toString(), QStringLiteral("L-12"));
        w.vider();
        QCOMPARE(w.table->rowCount(), 0);
        QVERIFY(!w.a_des_produits());
        QCOMPARE(w.total_label->text(), QStringLiteral("Total: 0 F"));
    }

    // A merge whose amount cannot be counted is refused, the line unchanged.
    void fusion_hors_limites()
    {
        ProduitTableWidget w;
        w.ajouter_produit(ligne(1, "Unité", 1, 1e14));
        QSignalSpy spy(&w, &ProduitTableWidget::produits_changed);
        // The added line alone is worth only 1e6. It is the merge at the first line's price, about
        // 1e6 × 1e14 = 1e20, that goes out of range.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, w.ajouter_produit(ligne(1, "Unité", 1e6, 1)));
        QCOMPARE(w.get_produits().front().quantite, 1.0);
        // The stored line and the displayed row are checked separately, as either could have
        // changed before the exception.
        QCOMPARE(rangee(w.table, 0).value(1), QStringLiteral("1"));
        // The spy was attached after the first add, so zero means the refused merge announced
        // nothing.
        QCOMPARE(spy.size(), 0);
    }

    // A picture of the panel for whoever checks its looks (PELVOR_CAPTURES=folder); no text of it cut.
    void textes_entiers()
    {
        QStringList coupes;
        ProduitTableWidget w;
        w.ajouter_produit(ligne(1, "Unité", 12, 850));
        w.ajouter_produit(ligne(2, "Carton", 3, 10500));
        // Merges into the first row as 18 units at 850, so the picture shows three rows, not four.
        w.ajouter_produit(ligne(1, "Unité", 6, 900));
        w.ajouter_produit(ligne(3, "Paquet", 2.5, 1200));
        // A fixed size, because whether a text is cut depends on the width its column gets.
        w.resize(700, 360);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        coupes << test_support::capturer(w, QStringLiteral("produits_achat"));
        QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestProduitTableAchat)
#include "tst_produit_table_achat.moc"
