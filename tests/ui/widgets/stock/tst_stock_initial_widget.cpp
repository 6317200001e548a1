// The opening-stock lines: base quantities, line values and a total summed
// from the lines (never read back from a label), and a unit list that
// starts again from one fresh line.
#include "support/test_support.h"
#include "ui/widgets/stock/stock_initial_widget.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Each unit pairs a name with the number of base units it holds. The two factors differ, so a base
// quantity computed with the wrong unit shows up: 2.5 cartons must give 30, not 2.5.
const std::vector<UniteChoix> UNITES{{QStringLiteral("Unité"), 1.0}, {QStringLiteral("Carton"), 12.0}};

// Finds the line's remove button by object name. A null result means the line has none, which the
// tests use as a check in its own right: the first line must not offer removal, the added ones
// must.
QPushButton* bouton_supprimer(const StockInitialWidget::Ligne& l)
{
    return l.widget->findChild<QPushButton*>(QStringLiteral("btnSupprimerLigne"));
}

} // namespace

// Each slot builds its own widget, so no lines carry over from one test to the next. The temporary
// folder is a member and therefore outlives all of them.
class TestStockInitialWidget : public QObject {
    Q_OBJECT
    test_support::TempAppFolder m_dossier;

private slots:
    // Until units are supplied there is no line at all, and both the label and the exported data
    // must still give a plain zero.
    void nouveau()
    {
        StockInitialWidget w;
        QVERIFY(w.lignes.isEmpty());
        QCOMPARE(w.total_value->text(), QStringLiteral("0 FCFA"));
        const QVariantMap d = w.get_stock_data();
        QCOMPARE(d.value("lignes_stock").toList().size(), 0);
        QCOMPARE(d.value("valeur_totale").toLongLong(), 0);
    }

    // The row values reach ligne() through QFETCH, which matches columns by name and exact type; a
    // changed column has to be changed in both places.
    void ligne_data()
    {
        QTest::addColumn<int>("unite");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<double>("prix");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<qint64>("total");
        // The price is per chosen unit: 2.5 × 1500 = 3750, while the factor touches only the base
        // quantity, 2.5 × 12 = 30.
        QTest::newRow("2.5 cartons") << 1 << 2.5 << 1500.0 << 30.0 << 3750.0 << "3,750 FCFA" << qint64(3750);
        // 0.5 × 5 = 2.5 is a tie and goes to the even franc, 2; rounding half up would give 3. The
        // line's own value stays unrounded at 2.5.
        QTest::newRow("demi franc pair") << 0 << 0.5 << 5.0 << 0.5 << 2.5 << "2 FCFA" << qint64(2);
        // The opposite tie: 1234567.5 goes up to the even 1234568, so cutting off the fraction
        // fails here although it would pass the row above.
        QTest::newRow("arrondi") << 0 << 1.0 << 1234567.5 << 1.0 << 1234567.5 << "1,234,568 FCFA" << qint64(1234568);
        // 9999999 × 9999999 = 99999980000001 is far beyond 32 bits but below 2^53, so a double
        // still holds it exactly and the total must travel as a 64-bit integer.
        QTest::newRow("bornes") << 0 << 9999999.0 << 9999999.0 << 9999999.0 << 99999980000001.0
                                << "99,999,980,000,001 FCFA" << qint64(99999980000001);
    }
    void ligne()
    {
        QFETCH(int, unite);
        QFETCH(double, quantite);
        QFETCH(double, prix);
        QFETCH(double, base);
        QFETCH(double, valeur);
        QFETCH(QString, texte);
        QFETCH(qint64, total);
        StockInitialWidget w;
        w.set_unites_disponibles(UNITES);
        QCOMPARE(w.lignes.size(), 1);
        const auto& l = w.lignes[0];
        QCOMPARE(l.combo->count(), 2);
        QCOMPARE(l.combo->currentText(), QStringLiteral("Unité"));
        QVERIFY(!bouton_supprimer(l));
        // Attached after the units are set, so signals from creating the first line are not
        // counted.
        QSignalSpy change(&w, &StockInitialWidget::stock_initial_changed);
        l.combo->setCurrentIndex(unite);
        l.quantite->setValue(quantite);
        l.prix->setValue(prix);
        // In rows with unit 0 that index is already current, leaving only quantity and price to
        // change: hence at least two signals, not three.
        QVERIFY(change.size() >= 2);
        QCOMPARE(l.total->text(), texte);
        QCOMPARE(w.total_value->text(), texte);
        const QVariantMap d = w.get_stock_data();
        QCOMPARE(d.value("valeur_totale").toLongLong(), total);
        const QVariantList lignes = d.value("lignes_stock").toList();
        QCOMPARE(lignes.size(), 1);
        const QVariantMap e = lignes[0].toMap();
        QCOMPARE(e.value("unite").toString(), UNITES[size_t(unite)].nom);
        QCOMPARE(e.value("quantite").toDouble(), quantite);
        QCOMPARE(e.value("quantite_base").toDouble(), base);
        QCOMPARE(e.value("prix_unitaire").toDouble(), prix);
        QCOMPARE(e.value("valeur").toDouble(), valeur);
        // The signal's payload lacks the base quantity that get_stock_data() adds; a listener that
        // needs it has to ask the widget.
        QVERIFY(!change.last()[0].toMap().value("lignes_stock").toList()[0].toMap().contains("quantite_base"));
    }

    // Follows one widget through adding, removing, emptying and resetting lines; each step starts
    // from the lines the previous one left.
    void lignes_ajoutees_et_retirees()
    {
        StockInitialWidget w;
        w.set_unites_disponibles({{QStringLiteral("Sac"), std::nullopt}});
        // Setting the units already made one line, so two clicks bring the count to three.
        w.btn_ajouter->click();
        w.btn_ajouter->click();
        QCOMPARE(w.lignes.size(), 3);
        QVERIFY(!bouton_supprimer(w.lignes[0]));
        QVERIFY(bouton_supprimer(w.lignes[1]) && bouton_supprimer(w.lignes[2]));
        for (int i = 0; i < 3; ++i) {
            w.lignes[i].quantite->setValue(i + 1);
            w.lignes[i].prix->setValue(100);
        }
        // Quantities 1, 2 and 3 at 100 each: 100 + 200 + 300 = 600.
        QCOMPARE(w.total_value->text(), QStringLiteral("600 FCFA"));
        // No factor: the base quantity is the quantity.
        QCOMPARE(w.get_lignes()[2].toMap().value("quantite_base").toDouble(), 3.0);
        // The pointers are kept so that identity can be compared after the removal: the neighbours
        // must be the same widgets, in the same order, not rebuilt copies.
        QWidget* premier = w.lignes[0].widget;
        QWidget* troisieme = w.lignes[2].widget;
        bouton_supprimer(w.lignes[1])->click();
        QCOMPARE(w.lignes.size(), 2);
        QCOMPARE(w.lignes[0].widget, premier);
        QCOMPARE(w.lignes[1].widget, troisieme);
        // Removing the middle line takes its 200 off without any further edit.
        QCOMPARE(w.total_value->text(), QStringLiteral("400 FCFA"));

        // A line without a quantity is not handed out.
        w.lignes[1].quantite->setValue(0);
        QCOMPARE(w.get_lignes().size(), 1);

        // Called twice on purpose: each call must replace the lines, not add to them.
        w.set_unites_disponibles(UNITES);
        w.set_unites_disponibles(UNITES);
        QCOMPARE(w.lignes.size(), 1);
        QCOMPARE(w.lignes[0].quantite->value(), 0.0);
        QCOMPARE(w.lignes[0].total->text(), QStringLiteral("0 FCFA"));
        QCOMPARE(w.total_value->text(), QStringLiteral("0 FCFA"));
        QVERIFY(!bouton_supprimer(w.lignes[0]));
        // Deferred deletions wait for the event loop, which does not run inside this slot.
        // Delivering them here lets the layout be counted without widgets that are only waiting to
        // be destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w.lignes_container->count(), 1);

        // An empty unit list leaves no line, not one line with an empty combo box.
        w.set_unites_disponibles({});
        QVERIFY(w.lignes.isEmpty());
    }
};

QTEST_MAIN(TestStockInitialWidget)
#include "tst_stock_initial_widget.moc"
