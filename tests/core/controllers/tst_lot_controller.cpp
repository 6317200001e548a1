// The in-memory lot controller: samples, refusals, merges, the order of its
// signals and the two expiry lists around given days.
#include "core/controllers/lot_controller.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Keeps the order of the list it is given, so the comparisons below also check the order of the
// store. A lot without the key would show up as an empty string.
QStringList numeros(const QList<QVariantMap>& lots)
{
    QStringList out;
    for (const auto& l : lots)
        out << l.value("numero").toString();
    return out;
}

// The names of the signals the controller emitted, in order.
struct Journal : QObject {
    QStringList noms;
    // The connections belong to this object and end with it. Declare the journal after its
    // controller, as the tests do: it is then destroyed first and the lambdas never write to a
    // list that is gone.
    explicit Journal(LotController& c)
    {
        connect(&c, &LotController::lot_ajoute, this, [this] { noms << "lot_ajoute"; });
        connect(&c, &LotController::lot_modifie, this, [this] { noms << "lot_modifie"; });
        connect(&c, &LotController::lot_supprime, this, [this] { noms << "lot_supprime"; });
        connect(&c, &LotController::data_changed, this, [this] { noms << "data_changed"; });
        // Errors keep their text, so a test can check the reason as well as the order.
        connect(&c, &LotController::error_occurred, this, [this](const QString& m) { noms << "erreur: " + m; });
    }
};

} // namespace

// Each test makes its own controller, which starts with the two samples LOT001 and LOT002, so no
// state passes between tests.
class TstLotController : public QObject {
    Q_OBJECT

private slots:
    void echeances_data()
    {
        QTest::addColumn<QDate>("jour");
        QTest::addColumn<int>("jours");
        QTest::addColumn<QStringList>("perimes");
        QTest::addColumn<QStringList>("bientot");
        // 15 March plus 30 days is 14 April, one day short of LOT001's expiry.
        QTest::newRow("15 mars: limite 14 avril") << QDate(2026, 3, 15) << 30 << QStringList{} << QStringList{};
        // One day later the limit reaches 15 April, and a lot expiring on the limit is included.
        QTest::newRow("16 mars: limite 15 avril incluse") << QDate(2026, 3, 16) << 30 << QStringList{}
                                                          << QStringList{"LOT001"};
        QTest::newRow("16 avril") << QDate(2026, 4, 16) << 30 << QStringList{"LOT001"} << QStringList{"LOT002"};
        QTest::newRow("21 avril") << QDate(2026, 4, 21) << 30 << QStringList{"LOT001", "LOT002"} << QStringList{};
        // On its expiry day a lot has not expired yet: it is in the soon list, even with 0 days of
        // notice.
        QTest::newRow("le jour même, 0 jour") << QDate(2026, 4, 15) << 0 << QStringList{} << QStringList{"LOT001"};
        // The limit falls on 14 April, before the current day, so no lot can fit between the two.
        QTest::newRow("jours négatifs") << QDate(2026, 4, 15) << -1 << QStringList{} << QStringList{};
        // 20 December plus 30 days: 11 to the end of the month, then 19 in January. The comparison
        // must use whole dates, not months.
        QTest::newRow("fin d'année: limite 19 janvier") << QDate(2026, 12, 20) << 30 << QStringList{"LOT001", "LOT002"}
                                                        << QStringList{"LOT003"};
    }
    void echeances()
    {
        QFETCH(QDate, jour);
        QFETCH(int, jours);
        QFETCH(QStringList, perimes);
        QFETCH(QStringList, bientot);
        LotController c;
        // The controller takes its day from this function, so the rows do not depend on the clock.
        c.set_aujourdhui([jour] { return jour; });
        // Lots placed on both sides of the January limit: LOT003 on the last day included, LOT004
        // one day after it.
        if (jour.year() == 2026 && jour.month() == 12) {
            QVERIFY(c.ajouter({{"numero", "LOT003"}, {"produit_code", "P003"}, {"date_peremption", QDate(2027, 1, 19)}}));
            QVERIFY(c.ajouter({{"numero", "LOT004"}, {"produit_code", "P003"}, {"date_peremption", QDate(2027, 1, 20)}}));
        }
        // These two lots have no usable date. They are accepted, but must appear in neither list.
        QVERIFY(c.ajouter({{"numero", "SANS"}, {"produit_code", "P009"}}));
        QVERIFY(c.ajouter({{"numero", "VIDE"}, {"produit_code", "P009"}, {"date_peremption", ""}}));
        QCOMPARE(numeros(c.get_lots_perimes()), perimes);
        QCOMPARE(numeros(c.get_lots_expirant_bientot(jours)), bientot);
    }

    void ajouts_et_lectures()
    {
        LotController c;
        Journal j(c);
        QCOMPARE(numeros(c.get_lots()), (QStringList{"LOT001", "LOT002"}));
        QCOMPARE(c.get_lots().at(0).value("quantite").toInt(), 50);
        QCOMPARE(c.get_lots().at(1).value("fournisseur_nom").toString(), QString("Minoterie du Pelvor"));
        // Reading the lots announces nothing.
        QVERIFY(j.noms.isEmpty());

        // A refusal gives the error alone, with no data_changed, since the store has not moved.
        QVERIFY(!c.ajouter({{"numero", "LOT001"}}));
        QCOMPARE(j.noms, QStringList{"erreur: Le lot LOT001 existe déjà"});
        // A lot without a number is refused, and the message is the missing key in quotes.
        QVERIFY(!c.ajouter({{"produit_code", "P001"}}));
        QCOMPARE(j.noms.last(), QString("erreur: 'numero'"));
        QCOMPARE(c.get_lots().size(), 2);
        j.noms.clear();

        QSignalSpy ajoute(&c, &LotController::lot_ajoute);
        QVERIFY(c.ajouter({{"numero", "LOT003"}, {"produit_code", "P001"}}));
        // The precise signal comes first, then the general one.
        QCOMPARE(j.noms, (QStringList{"lot_ajoute", "data_changed"}));
        QCOMPARE(ajoute.at(0).at(0).toMap().value("numero").toString(), QString("LOT003"));
        QCOMPARE(numeros(c.get_lots("P001")), (QStringList{"LOT001", "LOT003"}));
        QCOMPARE(numeros(c.get_lots("P002")), QStringList{"LOT002"});
        QCOMPARE(numeros(c.get_lots("")), (QStringList{"LOT001", "LOT002", "LOT003"}));
        QVERIFY(c.get_lots("P404").isEmpty());
        // The number is compared with its case.
        QVERIFY(!c.get_by_numero("lot001"));
    }

    void modifications_et_suppressions()
    {
        LotController c;
        Journal j(c);
        QSignalSpy modifie(&c, &LotController::lot_modifie);
        // Only the given keys change; the rest of the lot stays, as the product name and the eight
        // keys checked below show.
        QVERIFY(c.modifier("LOT002", {{"quantite", 25}, {"emplacement", "B2"}}));
        QCOMPARE(j.noms, (QStringList{"lot_modifie", "data_changed"}));
        const QVariantMap lot = modifie.at(0).at(0).toMap();
        QCOMPARE(lot.value("quantite").toInt(), 25);
        QCOMPARE(lot.value("emplacement").toString(), QString("B2"));
        QCOMPARE(lot.value("produit_nom").toString(), QString("Pain complet"));
        QCOMPARE(lot.size(), 8);
        QCOMPARE(c.get_by_numero("LOT002")->value("quantite").toInt(), 25);
        j.noms.clear();

        // An unknown number is refused, not added as a new lot.
        QVERIFY(!c.modifier("LOT404", {{"quantite", 1}}));
        QCOMPARE(j.noms, QStringList{"erreur: Lot LOT404 non trouvé"});
        j.noms.clear();

        // A change to another lot's number: lookups find the first in store order.
        QVERIFY(c.modifier("LOT002", {{"numero", "LOT001"}}));
        QCOMPARE(c.get_by_numero("LOT001")->value("produit_code").toString(), QString("P001"));
        j.noms.clear();
        // Removal takes the first match only: the P001 lot goes, and the renumbered P002 lot still
        // stands under the same number.
        QVERIFY(c.supprimer("LOT001"));
        QCOMPARE(j.noms, (QStringList{"lot_supprime", "data_changed"}));
        QCOMPARE(c.get_lots().size(), 1);
        QCOMPARE(c.get_lots().at(0).value("produit_code").toString(), QString("P002"));
        // The second call removes the renumbered lot, and the third finds nothing left.
        QVERIFY(c.supprimer("LOT001"));
        QVERIFY(!c.supprimer("LOT001"));
        QCOMPARE(j.noms.last(), QString("erreur: Lot LOT001 non trouvé"));

        // The store is empty by now, so the two samples can only come from this call.
        c._init_test_data();
        QCOMPARE(numeros(c.get_lots()), (QStringList{"LOT001", "LOT002"}));
    }
};

// No window is needed, so the test runs with a core application alone.
QTEST_GUILESS_MAIN(TstLotController)
#include "tst_lot_controller.moc"
