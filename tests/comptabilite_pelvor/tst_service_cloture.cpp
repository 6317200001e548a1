// Year-end closing over the shipped chart: the management balances of the
// current year only, the closing entry, the allocation in whole FCFA and the
// change of fiscal year.

#include "livres_test.h"

#include <QtTest>

using namespace comptabilite_pelvor;
using namespace livres_test;

// Exercises ServiceCloture on books built in memory: a test posts movements, calls the service,
// then compares the returned entry's lines as text, such as "C:601:300" for a credit of 300 to
// 601. preparer_cloture only computes the balances, cloturer_comptes_gestion records the entry
// that zeroes them, affecter_resultat empties the result account, and fermer_exercice puts a new
// year in place of the current one. annee_complete chains them in working order; the other tests
// take the steps apart. This declaration lets vectors of lines travel through the test data
// columns.
Q_DECLARE_METATYPE(std::vector<comptabilite_pelvor::LigneEcriture>)

namespace {
// Both days fall inside the 2025 year of the books: movements are posted on the first, closing and
// allocation entries on the second.
const QDate juin(2025, 6, 30), fin2025(2025, 12, 31);
}

// Qt Test runs each slot once per row of the slot with the same name plus _data, so the two names
// must change together. The tests share nothing but the two dates above: each builds its own
// Livres.
class TestServiceCloture : public QObject {
    Q_OBJECT
private slots:
    void livre_vide();
    void cloture_data();
    void cloture();
    void seul_l_exercice_courant();
    void rien_a_cloturer();
    void affectation_data();
    void affectation();
    void fermer_exercice_data();
    void fermer_exercice();
    void annee_complete();
};

// Preparing on empty books gives empty lists and zeros rather than an exception; only the closing
// itself refuses when there is nothing to close.
void TestServiceCloture::livre_vide() {
    Livres livres(2025);
    const auto p = ServiceCloture(livres.moteur).preparer_cloture();
    QVERIFY(p.charges.empty() && p.produits.empty());
    QCOMPARE(p.total_charges, 0);
    QCOMPARE(p.total_produits, 0);
    QCOMPARE(p.resultat, 0);
}

// Expected lines run expenses first, then income, then the result account. Each management account
// gets a line on the side opposite its balance, so an ordinary expense is credited and ordinary
// income debited.
void TestServiceCloture::cloture_data() {
    QTest::addColumn<std::vector<LigneEcriture>>("mouvements");  // each line posted against 5711
    QTest::addColumn<QString>("lignes");
    QTest::addColumn<qint64>("resultat");
    // 500 of income less 300 of expenses leaves 200, credited to 131.
    QTest::newRow("bénéfice") << std::vector<LigneEcriture>{D("601", 300), C("701", 500)}
                              << "C:601:300 D:701:500 C:131:200" << qint64(200);
    // The result is signed (300 - 500 = -200), but the line carries the positive amount 200 and
    // the loss shows in the account and side: a debit to 139.
    QTest::newRow("perte") << std::vector<LigneEcriture>{D("601", 500), C("701", 300)}
                           << "C:601:500 D:701:300 D:139:200" << qint64(-200);
    // With 400 on each side the entry already balances, so there is no result line; a line of zero
    // would have neither debit nor credit.
    QTest::newRow("résultat nul") << std::vector<LigneEcriture>{D("601", 400), C("701", 400)}
                                  << "C:601:400 D:701:400" << qint64(0);
    // An expense account with a credit balance is closed by a debit and counts as a negative
    // expense: 500 - (-100) = 600.
    QTest::newRow("charge créditrice") << std::vector<LigneEcriture>{C("601", 100), C("701", 500)}
                                       << "D:601:100 D:701:500 C:131:600" << qint64(600);
    // Chart order, not amounts or codes as given: 6011 comes after 601, 661 after both.
    QTest::newRow("ordre du plan") << std::vector<LigneEcriture>{D("661", 50), D("6011", 70), D("601", 30), C("7011", 1000)}
                                   << "C:601:30 C:6011:70 C:661:50 D:7011:1000 C:131:850" << qint64(850);
}

// The result is read before the closing entry is posted, because afterwards the same call finds no
// balances left.
void TestServiceCloture::cloture() {
    QFETCH(std::vector<LigneEcriture>, mouvements);
    QFETCH(QString, lignes);
    QFETCH(qint64, resultat);
    Livres livres(2025);
    // Each movement becomes a balanced entry of its own: D("601", 300) is paired with a credit of
    // 300 to 5711, and a credit line with a debit. 5711 is not a management account, so it never
    // appears among the closing lines.
    for (const LigneEcriture &l : mouvements)
        livres.poster(juin, {l, l.debit != 0 ? C("5711", l.debit) : D("5711", l.credit)});
    ServiceCloture cloture(livres.moteur);
    QCOMPARE(cloture.preparer_cloture().resultat, resultat);

    const auto e = cloture.cloturer_comptes_gestion(fin2025);
    QCOMPARE(lignes_texte(e->lignes), lignes);
    QCOMPARE(e->libelle, QStringLiteral("Clôture des comptes de gestion"));
    QCOMPARE(e->journal, QStringLiteral("OD"));
    // Every management account is back at zero; a second run has nothing to close.
    const auto apres = cloture.preparer_cloture();
    QVERIFY(apres.charges.empty() && apres.produits.empty());
    // The refusal depends on the balances alone: same date, same open year, but the first run has
    // left nothing to close.
    QVERIFY_THROWS_EXCEPTION(ErreurValeur, cloture.cloturer_comptes_gestion(fin2025));
}

// The stray amounts differ from the real ones, so a leak shows in the totals: income would read
// 10999 instead of 1000, expenses 1177 instead of 400.
void TestServiceCloture::seul_l_exercice_courant() {
    Livres livres(2025);
    livres.poster(juin, {D("5711", 1000), C("701", 1000)});
    livres.poster(juin, {D("601", 400), C("5711", 400)});
    // Entries the store reloads from other years: they are no part of 2025's result.
    livres.placer(QDate(2026, 1, 5), {D("5711", 9999), C("701", 9999)});
    livres.placer(QDate(2024, 12, 31), {D("601", 777), C("5711", 777)});

    ServiceCloture cloture(livres.moteur);
    const auto p = cloture.preparer_cloture();
    QCOMPARE(p.total_produits, 1000);
    QCOMPARE(p.total_charges, 400);
    QCOMPARE(p.resultat, 600);
    QCOMPARE(p.charges.size(), size_t(1));
    // The extra parentheses keep the commas inside the braces from being read as macro argument
    // separators. The balance carries the account's title from the chart beside its code.
    QCOMPARE(p.charges[0], (services::SoldeGestion{"601", "Achats de marchandises", 400}));
    // The recorded entry must leave the other years out too, not just the prepared figures.
    QCOMPARE(lignes_texte(cloture.cloturer_comptes_gestion(fin2025)->lignes), QStringLiteral("C:601:400 D:701:1000 C:131:600"));

    // Earlier years held as carried totals stay out as well; a year that starts
    // before the loaded entries is refused, not closed on half its lines.
    Livres partiel(2025);
    partiel.moteur.debut_memoire = QDate(2025, 1, 1);
    // The pair is debit then credit. If carried totals were counted, the result would be 5,000,300
    // instead of 300.
    partiel.moteur.totaux_reportes.insert("701", {0, 5'000'000});
    partiel.poster(juin, {D("5711", 300), C("701", 300)});
    QCOMPARE(ServiceCloture(partiel.moteur).preparer_cloture().resultat, 300);
    // Memory now begins in July while the year begins in January, so the first half of 2025 cannot
    // be vouched for and even the preparation throws.
    partiel.moteur.debut_memoire = QDate(2025, 7, 1);
    QVERIFY_THROWS_EXCEPTION(ErreurValeur, ServiceCloture(partiel.moteur).preparer_cloture());
}

void TestServiceCloture::rien_a_cloturer() {
    Livres livres(2025);
    livres.poster(juin, {D("5711", 1000), C("101", 1000)});  // no management account
    try {
        ServiceCloture(livres.moteur).cloturer_comptes_gestion(fin2025);
        // Reached only if the call above returns; the expected exception jumps past it to the
        // handler.
        QFAIL("rien à clôturer");
    } catch (const ErreurValeur &e) {
        QCOMPARE(e.message(), QStringLiteral("Aucun compte de gestion à clôturer pour l'exercice 2025"));
    }
    // The one entry is the movement posted above: the refusal has added nothing.
    QCOMPARE(livres.moteur.ecritures.size(), size_t(1));
}

// By default the legal reserve (111) takes 5 % of the profit, rounded to a whole franc, and 121
// takes the rest. A share of zero gets no line.
void TestServiceCloture::affectation_data() {
    QTest::addColumn<qint64>("benefice");  // on 131; negative: a loss on 139
    QTest::addColumn<qint64>("perte_aussi");
    // The value -1 stands for "no reserve given", which has to stay distinct from 0, a reserve
    // explicitly set to nothing.
    QTest::addColumn<qint64>("reserve");  // -1: default
    QTest::addColumn<QString>("lignes");
    QTest::addColumn<QString>("erreur");
    QTest::newRow("5 % par défaut") << qint64(200) << qint64(0) << qint64(-1) << "D:131:200 C:111:10 C:121:190" << "";
    // 5 % of 1010 is 50.5, rounded to 51, and the rest is found by subtraction: 1010 - 51 = 959.
    // Rounding both shares on their own would give 51 + 960 = 1011 and unbalance the entry.
    QTest::newRow("arrondi une fois") << qint64(1010) << qint64(0) << qint64(-1) << "D:131:1010 C:111:51 C:121:959" << "";
    // 5 % of 9 is 0.45, which rounds to 0, so the line for 111 disappears and 121 takes all 9.
    QTest::newRow("réserve trop petite pour un franc") << qint64(9) << qint64(0) << qint64(-1) << "D:131:9 C:121:9" << "";
    QTest::newRow("réserve donnée") << qint64(200) << qint64(0) << qint64(20) << "D:131:200 C:111:20 C:121:180" << "";
    QTest::newRow("réserve nulle") << qint64(200) << qint64(0) << qint64(0) << "D:131:200 C:121:200" << "";
    // The upper bound is allowed. Nothing remains for 121, so its line is left out; one franc
    // more, in the next row, is refused.
    QTest::newRow("réserve égale au bénéfice") << qint64(200) << qint64(0) << qint64(200) << "D:131:200 C:111:200" << "";
    QTest::newRow("réserve au-delà du bénéfice") << qint64(200) << qint64(0) << qint64(201) << ""
                                                 << "La réserve légale (201 FCFA) dépasse le bénéfice à affecter (200 FCFA)";
    // A loss moves whole from 139 to 129, with no reserve computed.
    QTest::newRow("perte") << qint64(-200) << qint64(0) << qint64(-1) << "C:139:200 D:129:200" << "";
    // With balances on both accounts, this call allocates the profit alone: 5 % of 300 is 15, the
    // rest 285, and no line touches the 50 on 139.
    QTest::newRow("bénéfice avant perte") << qint64(300) << qint64(50) << qint64(-1) << "D:131:300 C:111:15 C:121:285" << "";
    QTest::newRow("aucun résultat") << qint64(0) << qint64(0) << qint64(-1) << "" << "Pas de résultat à affecter";
}

void TestServiceCloture::affectation() {
    QFETCH(qint64, benefice);
    QFETCH(qint64, perte_aussi);
    QFETCH(qint64, reserve);
    QFETCH(QString, lignes);
    QFETCH(QString, erreur);
    Livres livres(2025);
    // The result as the closing leaves it: a profit credited to 131, a loss debited to 139.
    if (benefice > 0) livres.poster(juin, {D("5711", benefice), C("131", benefice)});
    // The row gives a loss as a negative number while a line takes a positive amount, hence the
    // sign change: -200 becomes a debit of 200.
    if (benefice < 0) livres.poster(juin, {D("139", -benefice), C("5711", -benefice)});
    if (perte_aussi > 0) livres.poster(juin, {D("139", perte_aussi), C("5711", perte_aussi)});
    // Rows post zero, one or two entries beforehand, so the refusal check compares with this count
    // rather than a fixed number.
    const size_t avant = livres.moteur.ecritures.size();

    ServiceCloture cloture(livres.moteur);
    const std::optional<qint64> donnee = reserve >= 0 ? std::optional<qint64>(reserve) : std::nullopt;
    if (erreur.isEmpty()) {
        const auto e = cloture.affecter_resultat(fin2025, donnee);
        QCOMPARE(lignes_texte(e->lignes), lignes);
        QCOMPARE(e->libelle, benefice > 0 ? QStringLiteral("Affectation du résultat")
                                          : QStringLiteral("Affectation de la perte"));
        return;
    }
    try {
        cloture.affecter_resultat(fin2025, donnee);
        QFAIL("l'affectation aurait dû être refusée");
    } catch (const ErreurValeur &e) {
        QCOMPARE(e.message(), erreur);
    }
    QCOMPARE(livres.moteur.ecritures.size(), avant);
}

// The new year must begin the day after the current one ends, here 2026-01-01. One day late is a
// gap and one day early an overlap, and both get the same message with the offending date.
void TestServiceCloture::fermer_exercice_data() {
    QTest::addColumn<QDate>("debut");
    QTest::addColumn<bool>("cloture");
    QTest::addColumn<QString>("erreur");
    QTest::newRow("lendemain") << QDate(2026, 1, 1) << false << "";
    QTest::newRow("trou") << QDate(2026, 1, 2) << false
                          << "L'exercice 2026 doit commencer le 2026-01-01, lendemain de la fin de l'exercice 2025 (il commence le 2026-01-02)";
    QTest::newRow("chevauchement") << QDate(2025, 12, 31) << false
                                   << "L'exercice 2026 doit commencer le 2026-01-01, lendemain de la fin de l'exercice 2025 (il commence le 2025-12-31)";
    // The start date is right here, so the refusal comes from the closed flag alone.
    QTest::newRow("déjà clôturé") << QDate(2026, 1, 1) << true
                                  << "L'exercice 2026 est déjà clôturé : il ne peut pas devenir l'exercice courant";
}

// Pointers are compared rather than contents: the year returned and the year held by the engine
// must be the very object passed in.
void TestServiceCloture::fermer_exercice() {
    QFETCH(QDate, debut);
    QFETCH(bool, cloture);
    QFETCH(QString, erreur);
    Livres livres(2025);
    // Holds on to the outgoing year, since the engine points to the new one after the change.
    const auto ancien = livres.exercice;
    auto nouveau = std::make_shared<Exercice>("2026", debut, QDate(2026, 12, 31), cloture);
    ServiceCloture service(livres.moteur);
    if (erreur.isEmpty()) {
        QCOMPARE(service.fermer_exercice(nouveau).get(), nouveau.get());
        QCOMPARE(livres.moteur.exercice.get(), nouveau.get());
        QVERIFY(ancien->cloture);
        // The closing date is the day the operation is run, not the last day of the year being
        // closed.
        QCOMPARE(ancien->date_cloture, std::optional<QDate>(QDate::currentDate()));
        return;
    }
    try {
        service.fermer_exercice(nouveau);
        QFAIL("le nouvel exercice aurait dû être refusé");
    } catch (const ErreurValeur &e) {
        QCOMPARE(e.message(), erreur);
    }
    // A refused change leaves no trace: the engine keeps the old year, still open and without a
    // closing date.
    QCOMPARE(livres.moteur.exercice.get(), ancien.get());
    QVERIFY(!ancien->cloture);
    QVERIFY(!ancien->date_cloture);
}

// A year of trading closed, the year changed, the result allocated in the new year.
void TestServiceCloture::annee_complete() {
    Livres livres(2025);
    // The entry service and the closing service work on the same engine, so each sees the other's
    // entries and the later change of year.
    ServiceSaisie saisie(livres.moteur);
    const Tiers client("C1", "Client comptant", "CLIENT", "411");
    const Tiers fournisseur("F1", "Grossiste", "FOURNISSEUR", "401");
    const Tiers employe("P1", "Vendeuse", "PERSONNEL", "422");
    saisie.saisir_vente(QDate(2025, 2, 1), client, 1'250'000, "701", 225'000);
    saisie.saisir_achat(QDate(2025, 2, 3), fournisseur, 600'000, "601", 108'000);
    saisie.saisir_salaire(QDate(2025, 2, 28), employe, 120'000, 19'333);
    // An OD line is account, debit, credit; the empty braces mark the side without an amount.
    saisie.saisir_od(QDate(2025, 3, 1), "Loyer", {{"622", qint64(75'000), {}}, {"5711", {}, qint64(75'000)}});

    ServiceCloture cloture(livres.moteur);
    const qint64 resultat = cloture.preparer_cloture().resultat;
    // That is 435,667. VAT of 225,000 and 108,000 is absent from the sum because it goes to
    // balance sheet accounts, while the salary charges of 19,333 count as an expense.
    QCOMPARE(resultat, 1'250'000 - 600'000 - 120'000 - 19'333 - 75'000);
    cloture.cloturer_comptes_gestion(fin2025);
    for (const auto &compte : livres.moteur.comptes_index)
        if (compte->classe() == "6" || compte->classe() == "7")
            QCOMPARE(livres.moteur.calculer_solde_compte(compte->code), 0);
    // 131 was credited, yet its balance reads as positive: the engine's sign follows the account's
    // nature here, not debit minus credit.
    QCOMPARE(livres.moteur.calculer_solde_compte("131"), resultat);

    // The closing entry has to come before this step: it is dated 31 December 2025, and the check
    // below shows that day being refused once 2026 is current.
    cloture.fermer_exercice(std::make_shared<Exercice>(Exercice::annee_civile(2026)));
    QVERIFY(livres.exercice->cloture);
    QVERIFY_THROWS_EXCEPTION(ErreurDateHorsExercice, saisie.saisir_vente(QDate(2025, 12, 31), client, 1));
    const auto e = cloture.affecter_resultat(QDate(2026, 4, 30));
    // Adding 50 before dividing by 100 rounds to the nearest franc in integer arithmetic: 435,667
    // * 5 + 50 = 2,178,385, which gives 21,783 and leaves 413,884 for 121.
    const qint64 reserve = (resultat * 5 + 50) / 100;
    QCOMPARE(lignes_texte(e->lignes), QStringLiteral("D:131:%1 C:111:%2 C:121:%3")
                                          .arg(resultat).arg(reserve).arg(resultat - reserve));
    QCOMPARE(livres.moteur.calculer_solde_compte("131"), 0);
}

// Supplies a main without an application object. The .moc include has to follow because the
// Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(TestServiceCloture)
#include "tst_service_cloture.moc"
