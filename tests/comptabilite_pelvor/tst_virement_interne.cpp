// Internal transfers between the shop's treasury accounts, and the treasury
// table that groups those accounts into the three cash positions.

#include "livres_test.h"

#include "comptabilite_pelvor/paiement/tresorerie.h"
#include "comptabilite_pelvor/utils/console.h"

#include <QtTest>

using namespace comptabilite_pelvor;
using namespace livres_test;
using paiement::PaiementResultat;
using paiement::SoldeTresorerie;

// Posts opening entries into an accounting fixture, runs transfers through VirementInterne, and
// compares the recorded entry lines as compact text such as "C:5711:6000 D:5211:6000" (side,
// account, amount). The slots ending in _data fill the rows that Qt Test feeds one by one to the
// slot of the same name. Tests that need books build their own Livres, so balances never carry
// over from one row or slot to the next. The last two tests cover the treasury table: first how an
// account code maps to a position, then how balances add up per position and limit what a transfer
// may take.
class TestVirementInterne : public QObject {
    Q_OBJECT
private slots:
    void resolution_des_noms_data();
    void resolution_des_noms();
    void virements_data();
    void virements();
    void raccourcis();
    void postes_du_tableau_data();
    void postes_du_tableau();
    void soldes_de_tresorerie();
};

void TestVirementInterne::resolution_des_noms_data() {
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("code");  // empty: does not resolve
    // The everyday word resolves to 5711, the account that transfers credit and debit, although
    // the cash position also counts 571.
    QTest::newRow("caisse, jamais 4313") << "caisse" << "5711";
    QTest::newRow("majuscules") << "CAISSE" << "5711";
    QTest::newRow("banque, jamais 2784") << "banque" << "5211";
    QTest::newRow("wave") << "wave" << "5713";
    QTest::newRow("moov") << "moov_money" << "5714";
    QTest::newRow("carte") << "carte" << "5212";
    QTest::newRow("code du plan") << "5712" << "5712";
    QTest::newRow("code à trois chiffres") << "581" << "581";
    // A numeric name is no shortcut around the chart: 5799 looks like a code but resolves to
    // nothing because the chart does not hold it.
    QTest::newRow("code absent du plan") << "5799" << "";
    QTest::newRow("libellé en dernier") << "accréditifs" << "582";
    // A label that matches an account which takes no postings must not resolve, otherwise a
    // transfer would be written on a grouping account.
    QTest::newRow("libellé d'un compte non imputable") << "comptes de trésorerie" << "";
    QTest::newRow("inconnu") << "tirelire" << "";
    QTest::newRow("nom vide") << "" << "";
}

// An unresolved name comes back as an empty optional. value_or turns that into a null QString,
// which compares equal to the empty code of the data row, so one comparison covers both outcomes.
void TestVirementInterne::resolution_des_noms() {
    QFETCH(QString, nom);
    QFETCH(QString, code);
    Livres livres;
    VirementInterne virement(&livres.moteur);
    const auto trouve = virement._get_compte(nom);
    QCOMPARE(trouve.value_or(QString()), code);
    QCOMPARE(virement._get_compte(nom).value_or(QString()), code);  // the cache answers the same
}

// Each row gives the cash held before the transfer, the request, and either the exact entry lines
// or an empty string for a refusal. Line order matters, since the lines are compared as one
// string.
void TestVirementInterne::virements_data() {
    QTest::addColumn<qint64>("caisse");  // cash position before: 571 + 5711
    QTest::addColumn<QString>("destination");
    QTest::addColumn<qint64>("montant");
    QTest::addColumn<qint64>("frais");
    QTest::addColumn<bool>("cloture");
    QTest::addColumn<QString>("lignes");    // empty: refused
    QTest::addColumn<QString>("message");   // of the result
    QTest::newRow("simple") << qint64(10000) << "banque" << qint64(6000) << qint64(0) << false
                            << "C:5711:6000 D:5211:6000" << "Virement interne: caisse → banque";
    // Fees add a second pair to the same entry: 6000 moves from 5711 to 5713, then 1250 is debited
    // to 629 and credited to 5711, so cash drops by 7250 in total.
    QTest::newRow("avec frais") << qint64(10000) << "wave" << qint64(6000) << qint64(1250) << false
                                << "C:5711:6000 D:5713:6000 D:629:1250 C:5711:1250" << "Virement interne: caisse → wave";
    // The boundary case: 6000 + 1250 = 7250 equals the cash held, and the transfer passes. Only a
    // need greater than the balance is refused.
    QTest::newRow("solde juste") << qint64(7250) << "wave" << qint64(6000) << qint64(1250) << false
                                 << "C:5711:6000 D:5713:6000 D:629:1250 C:5711:1250" << "Virement interne: caisse → wave";
    // One franc of fees is enough to refuse: 6000 + 1 = 6001 against 6000 held. The message shows
    // the total with fees, not the amount asked for.
    QTest::newRow("frais dans le contrôle") << qint64(6000) << "wave" << qint64(6000) << qint64(1) << false << ""
                                            << "Solde insuffisant: 6,000 FCFA < 6,001 FCFA";
    // Negative fees count as none: no 629 line appears, and the amount checked stays 6000 rather
    // than 5950.
    QTest::newRow("frais négatifs ignorés") << qint64(6000) << "banque" << qint64(6000) << qint64(-50) << false
                                            << "C:5711:6000 D:5211:6000" << "Virement interne: caisse → banque";
    QTest::newRow("solde insuffisant") << qint64(1'000'000) << "banque" << qint64(1'500'000) << qint64(0) << false << ""
                                       << "Solde insuffisant: 1,000,000 FCFA < 1,500,000 FCFA";
    // A balance of 1000 covers zero, so the refusal comes from the check on entry lines. It names
    // 5711 because the source line comes first.
    QTest::newRow("montant nul") << qint64(1000) << "banque" << qint64(0) << qint64(0) << false << ""
                                 << "La ligne pour le compte 5711 n'a ni débit ni crédit";
    QTest::newRow("montant négatif") << qint64(1000) << "banque" << qint64(-10) << qint64(0) << false << ""
                                     << "Les montants doivent être positifs";
    // The message repeats both names as the caller typed them, capital letter included, not a
    // resolved or lowercased form.
    QTest::newRow("destination inconnue") << qint64(1000) << "Tirelire" << qint64(10) << qint64(0) << false << ""
                                          << "Compte inconnu: source=caisse, destination=Tirelire";
    // The year in the message is computed, because the transfer is dated today and the text would
    // otherwise go stale every January.
    QTest::newRow("exercice clôturé") << qint64(1000) << "banque" << qint64(10) << qint64(0) << true << ""
                                      << QStringLiteral("L'exercice %1 est clôturé. Impossible d'enregistrer de nouvelles écritures.")
                                             .arg(QDate::currentDate().year());
}

// Runs one row from the opening entries to the recorded entry. The message, mode, amount and
// reference are checked before the split between success and refusal, because a refused result
// must carry them too.
void TestVirementInterne::virements() {
    QFETCH(qint64, caisse);
    QFETCH(QString, destination);
    QFETCH(qint64, montant);
    QFETCH(qint64, frais);
    QFETCH(bool, cloture);
    QFETCH(QString, lignes);
    QFETCH(QString, message);
    Livres livres;
    const QDate jour = QDate::currentDate();
    // The integration posts sales on 571, the opening balance sits on 5711: both are cash.
    livres.poster(jour, {D("571", caisse - 500), C("7011", caisse - 500)});
    // With 10000 in cash, 9500 sits on 571 and 500 on 5711. A transfer of 6000 credits 5711 alone,
    // so it can pass only if the check adds both accounts. Rows need more than 500 in cash, or the
    // 571 entry would have no positive amount.
    livres.poster(jour, {D("5711", 500), C("101", 500)});
    // Closing has to follow the two opening entries, since a closed year accepts no new ones.
    if (cloture) livres.exercice->cloturer();
    const size_t avant = livres.moteur.ecritures.size();

    VirementInterne virement(&livres.moteur);
    const PaiementResultat r = virement.transferer("caisse", destination, montant, "VI-1", "Dépôt", frais);
    QCOMPARE(r.message, std::optional<QString>(message));
    QCOMPARE(r.mode, QStringLiteral("virement_interne"));
    // The result echoes the amount requested, without fees, even when that amount is 0 or -10 and
    // was refused.
    QCOMPARE(r.montant, std::optional<qint64>(montant));
    QCOMPARE(r.reference, std::optional<QString>("VI-1"));
    if (lignes.isEmpty()) {
        QVERIFY(!r.success);
        QVERIFY(!r.ecriture);
        // A refusal leaves no trace: the number of entries is the one counted before the call.
        QCOMPARE(livres.moteur.ecritures.size(), avant);
        return;
    }
    QVERIFY(r.success);
    QCOMPARE(lignes_texte(r.ecriture->lignes), lignes);
    QCOMPARE(r.ecriture->journal, QStringLiteral("TR"));
    QString libelle = "Virement interne: caisse → " + destination + " - VI-1 (Dépôt)";
    // The fee suffix follows the same rule as the fee lines, so the row with -50 expects a label
    // without it.
    if (frais > 0) libelle += QStringLiteral(" (frais: %1)").arg(utils::montant_console(frais));
    QCOMPARE(r.ecriture->libelle, libelle);
    // Compared by value with the last entry of the engine, which proves that the result describes
    // what was really recorded.
    QCOMPARE(*r.ecriture, *livres.moteur.ecritures.back());
}

// The steps feed one another. The bank starts at 50000 and gives 20000 to cash, cash gives 5000 to
// orange_money, and that 5000 goes back to the bank, which ends at 35000. Changing one amount can
// make a later step fail for lack of funds.
void TestVirementInterne::raccourcis() {
    Livres livres;
    livres.poster(QDate::currentDate(), {D("5211", 50000), C("101", 50000)});
    VirementInterne virement(&livres.moteur);
    auto r = virement.transferer_banque_caisse(20000);
    QVERIFY(r.success);
    // Without a reference the " - " part disappears from the label, while the default description
    // stays in parentheses.
    QCOMPARE(r.ecriture->libelle, QStringLiteral("Virement interne: banque → caisse (Alimentation caisse)"));
    QCOMPARE(lignes_texte(r.ecriture->lignes), QStringLiteral("C:5211:20000 D:5711:20000"));
    r = virement.transferer_caisse_mobile(5000);
    QCOMPARE(r.ecriture->libelle, QStringLiteral("Virement interne: caisse → orange_money (Chargement orange_money)"));
    QCOMPARE(lignes_texte(r.ecriture->lignes), QStringLiteral("C:5711:5000 D:5712:5000"));
    r = virement.transferer_mobile_banque(5000, "orange_money", "R2");
    QCOMPARE(r.ecriture->libelle, QStringLiteral("Virement interne: orange_money → banque - R2 (Déchargement orange_money)"));

    // Without an engine nothing can be recorded, and it says so.
    VirementInterne sans_moteur;
    r = sans_moteur.transferer_caisse_banque(100);
    QVERIFY(!r.success);
    QCOMPARE(r.message, std::optional<QString>("Aucun moteur comptable : rien n'a été enregistré"));

    // A label beyond 255 code points is cut; the result's message is not.
    const QString longue(300, 'r');
    r = virement.transferer("banque", "wave", 10, longue);
    QVERIFY(r.success);
    // size() counts UTF-16 units. The arrow and the letters used here take one unit each, so 255
    // units are also 255 code points.
    QCOMPARE(r.ecriture->libelle.size(), 255);
    QCOMPARE(r.message, std::optional<QString>("Virement interne: banque → wave"));
}

void TestVirementInterne::postes_du_tableau_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("poste");  // empty: no position
    QTest::newRow("571 seul") << "571" << "571";
    QTest::newRow("5711") << "5711" << "571";
    QTest::newRow("sous-compte de 5711") << "57111" << "571";
    // 5712 starts with 571 yet belongs to mobile money, so a plain prefix test on 571 would
    // misplace it. Compare 57111 above, which does follow 5711 into cash.
    QTest::newRow("5712 portefeuille") << "5712" << "582";
    QTest::newRow("5713") << "5713" << "582";
    QTest::newRow("5714") << "5714" << "582";
    // Sharing the 57 prefix is not enough: 572 belongs to no position.
    QTest::newRow("autre caisse") << "572" << "";
    QTest::newRow("581") << "581" << "581";
    QTest::newRow("5211") << "5211" << "581";
    // The bank position takes in the 52 group, not just the 5211 account used by transfers.
    QTest::newRow("groupe 52") << "5251" << "581";
    QTest::newRow("582") << "582" << "582";
    QTest::newRow("552 monnaie électronique") << "552" << "582";
    QTest::newRow("hors trésorerie") << "411" << "";
}

void TestVirementInterne::postes_du_tableau() {
    QFETCH(QString, code);
    QFETCH(QString, poste);
    const auto *p = paiement::poste_du_compte(code);
    // A code outside the table gives a null pointer, mapped here to an empty key so that it
    // matches the empty column.
    QCOMPARE(p ? p->cle : QString(), poste);
}

void TestVirementInterne::soldes_de_tresorerie() {
    Livres livres;
    const QDate jour(livres.exercice->date_debut.year(), 2, 1);
    livres.poster(jour, {D("571", 100), C("7011", 100)});
    livres.poster(jour, {D("5711", 20), C("101", 20)});
    livres.poster(jour, {D("5211", 3000), C("101", 3000)});
    livres.poster(jour, {D("581", 400), C("7011", 400)});
    livres.poster(jour, {D("582", 50000), C("7011", 50000)});
    livres.poster(jour, {D("5713", 600000), C("7011", 600000)});
    livres.poster(jour, {D("552", 9000), C("7011", 9000)});
    // Dated one day later than the rest, so that a balance asked for at `jour` can be told apart
    // from the full one.
    livres.poster(jour.addDays(1), {D("6011", 7), C("571", 7)});
    // Cash is 100 + 20 - 7 = 113, bank 3000 + 400 = 3400, mobile money 50000 + 600000 + 9000 =
    // 659000.
    const std::vector<SoldeTresorerie> attendus{
        {"571", "Espèces", 113}, {"581", "Banque", 3400}, {"582", "Mobile Money", 659000}};
    QCOMPARE(paiement::soldes_tresorerie(livres.moteur), attendus);
    // The date limit includes the day itself: the entries of `jour` give 100 + 20 = 120, and the
    // expense of 7 on the next day is left out.
    QCOMPARE(paiement::solde_tresorerie(livres.moteur, "571", jour), 120);
    QCOMPARE(paiement::solde_tresorerie(livres.moteur, "999"), 0);

    // Carried totals of earlier years are part of the positions, and of the
    // balance a transfer checks.
    livres.moteur.debut_memoire = livres.exercice->date_debut;
    // A carried debit of 5000 on 5711 lifts the cash position from 113 to 5113.
    livres.moteur.totaux_reportes.insert("5711", {5000, 0});
    QCOMPARE(paiement::solde_tresorerie(livres.moteur, "571"), 5113);
    VirementInterne virement(&livres.moteur);
    // 5711 alone holds 20 + 5000 = 5020, so taking 5113 also relies on the 93 left on 571. It
    // empties the position exactly, and the next franc is refused.
    QVERIFY(virement.transferer_caisse_banque(5113).success);
    QCOMPARE(virement.transferer_caisse_banque(1).message,
             std::optional<QString>("Solde insuffisant: 0 FCFA < 1 FCFA"));
}

QTEST_APPLESS_MAIN(TestVirementInterne)
#include "tst_virement_interne.moc"
