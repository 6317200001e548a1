// Movements of a third party's account and its lettering gap.

#include "livres_test.h"

#include <QtTest>

using namespace comptabilite_pelvor;
using namespace livres_test;
using services::MouvementTiers;

// Posts invoices and a payment on 411, then checks the movements ServiceLettrage lists and the gap
// it computes from them. Entries are posted out of date order, and one goes to a sub-account, to
// pin down the sorting and the exact match on the code.
class TestServiceLettrage : public QObject {
    Q_OBJECT
private slots:
    void mouvements_et_ecart();
};

void TestServiceLettrage::mouvements_et_ecart() {
    Livres livres(2025);
    ServiceLettrage lettrage(livres.moteur);
    QVERIFY(lettrage.get_mouvements_non_lettres("411").empty());
    QCOMPARE(lettrage.calculer_ecart_lettrage("411"), 0);

    livres.poster(QDate(2025, 5, 2), {D("411", 800), C("7011", 800)}, "Facture 2");
    livres.moteur.ecritures.back()->piece = QStringLiteral("FA-2");
    // Posted second but dated first, so it must be listed first. Its two lines on 411 stay two
    // movements instead of being summed.
    livres.poster(QDate(2025, 5, 1), {D("411", 300), D("411", 200), C("7011", 500)}, "Facture 1");
    livres.poster(QDate(2025, 5, 2), {D("5711", 500), C("411", 500)}, "Règlement");
    livres.poster(QDate(2025, 5, 3), {D("4111", 999), C("7011", 999)}, "Sous-compte");

    // Movements of the same day keep their posting order, invoice 2 before the payment. The last
    // field is the line's own debit less credit, not a running balance.
    const std::vector<MouvementTiers> attendus{
        {QDate(2025, 5, 1), std::nullopt, "Facture 1", 300, 0, 300},
        {QDate(2025, 5, 1), std::nullopt, "Facture 1", 200, 0, 200},
        {QDate(2025, 5, 2), QStringLiteral("FA-2"), "Facture 2", 800, 0, 800},
        {QDate(2025, 5, 2), std::nullopt, "Règlement", 0, 500, -500},
    };
    QCOMPARE(lettrage.get_mouvements_non_lettres("411"), attendus);
    // 300 + 200 + 800 - 500 = 800; the 999 on 4111 stays out.
    QCOMPARE(lettrage.calculer_ecart_lettrage("411"), 800);
    // The call yields an empty result and changes nothing: the same movements are listed
    // afterwards.
    QVERIFY(!lettrage.lettrer("411", {"FA-2"}).has_value());
    QCOMPARE(lettrage.get_mouvements_non_lettres("411"), attendus);
    QCOMPARE(lettrage.calculer_ecart_lettrage("4999"), 0);
}

QTEST_APPLESS_MAIN(TestServiceLettrage)
#include "tst_service_lettrage.moc"
