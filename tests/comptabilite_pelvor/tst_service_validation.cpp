// The validation service over the shipped chart: account and entry checks,
// the ledger checks (VAT, cash positions, balance, fiscal years) and the report.

#include "livres_test.h"

#include <QtTest>

using namespace comptabilite_pelvor;
using namespace livres_test;

// Checks ServiceValidation, which reports anomalies as lists of texts, an empty list meaning none,
// and gives yes or no for single accounts and dates. The tests go from one account or line to a
// whole entry, then to checks over the ledger: VAT, cash and bank positions, sequence of years,
// balance and the report gathering them. Faulty data is made either by altering an entry after it
// is built or by placing it in the books with placer, which skips the recording checks. This
// declaration lets vectors of lines be used as test data.
Q_DECLARE_METATYPE(std::vector<comptabilite_pelvor::LigneEcriture>)

namespace {
const QDate mars(2025, 3, 10);

// Builds an entry without recording it. Inside the class a slot has the same name and hides this
// function, so the tests must call it as ::ecriture.
Ecriture ecriture(std::vector<LigneEcriture> lignes) {
    return Ecriture(mars, QStringLiteral("Test"), std::move(lignes));
}
}  // namespace

// The slots share no books: each builds its own, with 2025 as the current year.
class TestServiceValidation : public QObject {
    Q_OBJECT
private slots:
    void comptes_data();
    void comptes();
    void ecriture_data();
    void ecriture();
    void ecriture_tva();
    void tva_data();
    void tva();
    void caisses_data();
    void caisses();
    void sequence_exercices_data();
    void sequence_exercices();
    void balance_et_comptes_utilises();
    void rapport_livre_vide();
    void totaux_reportes();
};

// Existing and accepting postings are separate questions: 57 is in the chart but is only a group,
// so it passes the first check and fails the second.
void TestServiceValidation::comptes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("existe");
    QTest::addColumn<bool>("mouvement");
    QTest::newRow("imputable") << "5711" << true << true;
    QTest::newRow("groupe") << "57" << true << false;
    QTest::newRow("absent") << "5799" << false << false;
}

void TestServiceValidation::comptes() {
    QFETCH(QString, code);
    QFETCH(bool, existe);
    QFETCH(bool, mouvement);
    Livres livres(2025);
    ServiceValidation v(livres.moteur);
    QCOMPARE(v.valider_compte_existe(code), existe);
    QCOMPARE(v.valider_compte_mouvement(code), mouvement);
    // The third party is built on the account under test. A group account gives false, but an
    // absent one throws instead of giving an answer.
    const Tiers tiers("T", "Tiers", "CLIENT", code);
    if (existe)
        QCOMPARE(v.valider_compte_tiers(tiers), mouvement);
    else  // the validator's own exception, not the engine's namesake
        QVERIFY_THROWS_EXCEPTION(ErrCompteInexistant, v.valider_compte_tiers(tiers));
}

// All the errors are collected, not just the first: those of the entry as a whole come before
// those of its lines, which follow the order of the lines.
void TestServiceValidation::ecriture_data() {
    QTest::addColumn<std::vector<LigneEcriture>>("lignes");
    QTest::addColumn<int>("garder");  // lines kept after construction (0: all)
    QTest::addColumn<QStringList>("erreurs");
    QTest::newRow("équilibrée") << std::vector<LigneEcriture>{D("5711", 100), C("7011", 100)} << 0 << QStringList{};
    QTest::newRow("déséquilibrée") << std::vector<LigneEcriture>{D("5711", 100), C("7011", 90)} << 0
                                   << QStringList{"Écriture déséquilibrée: Débit=100, Crédit=90"};
    // Dropping the second line leaves a debit of 100 facing nothing, so the count and the balance
    // are both reported.
    QTest::newRow("une seule ligne") << std::vector<LigneEcriture>{D("5711", 100), C("7011", 100)} << 1
                                     << QStringList{"Une écriture doit avoir au moins 2 lignes",
                                                    "Écriture déséquilibrée: Débit=100, Crédit=0"};
    // Lines on faulty accounts still count in the balance: 50 + 40 = 90 against 100.
    QTest::newRow("compte absent puis ordre des lignes")
        << std::vector<LigneEcriture>{D("5711", 100), C("5799", 50), C("57", 40)} << 0
        << QStringList{"Écriture déséquilibrée: Débit=100, Crédit=90", "Le compte 5799 n'existe pas",
                       "Le compte 57 (Caisse) n'est pas imputable (niveau 2)"};
}

void TestServiceValidation::ecriture() {
    QFETCH(std::vector<LigneEcriture>, lignes);
    QFETCH(int, garder);
    QFETCH(QStringList, erreurs);
    Livres livres(2025);
    Ecriture e = ::ecriture(lignes);
    // The entry is built complete and cut afterwards; the validator is there for entries altered
    // since construction.
    if (garder > 0) e.lignes.erase(e.lignes.begin() + garder, e.lignes.end());
    QCOMPARE(ServiceValidation(livres.moteur).valider_ecriture(e), erreurs);
}

void TestServiceValidation::ecriture_tva() {
    Livres livres(2025);
    ServiceValidation v(livres.moteur);
    // One VAT line among three is the normal case: 1180 = 1000 + 180.
    Ecriture e = ::ecriture({D("411", 1180), C("7011", 1000), C("4431", 180)});
    QVERIFY(v.verifier_ecriture_tva(e).isEmpty());
    e.lignes.push_back(D("4451", 10));
    QCOMPARE(v.verifier_ecriture_tva(e),
             QStringList{"Écriture avec 2 comptes de TVA. Une écriture ne doit avoir qu'un seul compte de TVA."});
    // The check counts lines on VAT accounts, not distinct codes.
    e.lignes.back() = C("4431", 10);  // the same account twice counts twice
    QCOMPARE(v.verifier_ecriture_tva(e).size(), 1);
    QVERIFY(v.verifier_ecriture_tiers(e).isEmpty());

    // Lines changed after construction: the amount texts come after the imputability one.
    LigneEcriture l = D("57", 10);
    // Writing the field directly puts an amount on both sides of the line.
    l.credit = 5;
    QCOMPARE(v._valider_ligne_ecriture(l),
             (QStringList{"Le compte 57 (Caisse) n'est pas imputable (niveau 2)",
                          "La ligne du compte 57 ne peut pas avoir à la fois débit et crédit"}));
    l = D("5711", 10);
    l.credit = -5;
    // With a negative credit only the sign is reported, although the debit of 10 is still there
    // and both sides are filled.
    QCOMPARE(v._valider_ligne_ecriture(l), QStringList{"Les montants doivent être positifs pour le compte 5711"});
    // The credit is still -5, yet only the missing account is reported: an unknown code ends the
    // checks on the line.
    l.compte = "5799";
    QCOMPARE(v._valider_ligne_ecriture(l), QStringList{"Le compte 5799 n'existe pas"});

    Exercice annee = Exercice::annee_civile(2025);
    // The first and last days both belong to the year.
    QVERIFY(v.valider_date_exercice(QDate(2025, 1, 1), annee) && v.valider_date_exercice(QDate(2025, 12, 31), annee));
    QVERIFY(!v.valider_date_exercice(QDate(2026, 1, 1), annee));
    annee.cloturer();
    QVERIFY(!v.valider_exercice_ouvert(annee));
}

// The VAT due is compared with collected less deductible, and a gap of one franc is tolerated:
// 18001 against 18000 passes, 18002 is reported. Amounts in these messages have commas between
// thousands.
void TestServiceValidation::tva_data() {
    QTest::addColumn<qint64>("collectee");
    QTest::addColumn<qint64>("deductible");
    QTest::addColumn<qint64>("due");
    QTest::addColumn<QStringList>("anomalies");
    QTest::newRow("écart de 1") << qint64(18001) << qint64(0) << qint64(18000) << QStringList{};
    QTest::newRow("écart de 2") << qint64(18002) << qint64(0) << qint64(18000)
                                << QStringList{"TVA incohérente: Due=18,000, Calculée=18,002 (Collectée=18,002, Déductible=0)"};
    // 50000 - 20000 = 30000, exactly the amount due.
    QTest::newRow("déductible") << qint64(50000) << qint64(20000) << qint64(30000) << QStringList{};
    QTest::newRow("rien de dû") << qint64(1'250'000) << qint64(0) << qint64(0)
                                << QStringList{"TVA incohérente: Due=0, Calculée=1,250,000 (Collectée=1,250,000, Déductible=0)"};
}

void TestServiceValidation::tva() {
    QFETCH(qint64, collectee);
    QFETCH(qint64, deductible);
    QFETCH(qint64, due);
    QFETCH(QStringList, anomalies);
    Livres livres(2025);
    // Bounds count; a sub-account of 443 and entries outside the period do not.
    livres.poster(QDate(2025, 1, 1), {D("411", collectee), C("443", collectee)});
    // Zero amounts are skipped, since a line with neither debit nor credit cannot be recorded. The
    // entry falls on the last day of the period, which counts.
    if (deductible) livres.poster(QDate(2025, 3, 31), {D("445", deductible), C("401", deductible)});
    // The amount due is read from credits to 4441.
    if (due) livres.poster(QDate(2025, 3, 31), {D("411", due), C("4441", due)});
    livres.poster(QDate(2025, 2, 1), {D("411", 700), C("4431", 700)});
    livres.poster(QDate(2025, 4, 1), {D("411", 900), C("443", 900)});
    // Had the 700 on 4431 or the 900 of 1 April been counted, the collected figure would be off by
    // far more than the franc allowed, and the clean rows would report a gap.
    QCOMPARE(ServiceValidation(livres.moteur).verifier_tva(QDate(2025, 1, 1), QDate(2025, 3, 31)), anomalies);
}

// Accounts are pooled before the sign is tested: 571 with 5711 for cash, 5211 with 581 for the
// bank. Only a pool below zero is an anomaly, so a balance of exactly zero passes.
void TestServiceValidation::caisses_data() {
    QTest::addColumn<std::vector<LigneEcriture>>("tresorerie");  // each placed against 601/701
    QTest::addColumn<QStringList>("anomalies");
    QTest::newRow("5711 négatif") << std::vector<LigneEcriture>{C("5711", 1'500'000)}
                                  << QStringList{"Solde caisse négatif: -1,500,000 FCFA"};
    // Taken alone, 5711 is 1,500,000 short, but 571 brings the pool to +500,000.
    QTest::newRow("571 couvre 5711") << std::vector<LigneEcriture>{D("571", 2'000'000), C("5711", 1'500'000)}
                                     << QStringList{};
    QTest::newRow("581 négatif") << std::vector<LigneEcriture>{C("581", 300)} << QStringList{"Solde banque négatif: -300 FCFA"};
    QTest::newRow("5211 compte pour la banque") << std::vector<LigneEcriture>{D("5211", 500), C("581", 300)}
                                                << QStringList{};
    // 5713 is outside the cash pool: its 900 does not make up for the 100 missing on 5711.
    QTest::newRow("portefeuilles à part") << std::vector<LigneEcriture>{D("5713", 900), C("5711", 100)}
                                          << QStringList{"Solde caisse négatif: -100 FCFA"};
    // Cash is reported before the bank, whatever the order of the entries.
    QTest::newRow("les deux") << std::vector<LigneEcriture>{C("5211", 10), C("571", 20)}
                              << QStringList{"Solde caisse négatif: -20 FCFA", "Solde banque négatif: -10 FCFA"};
    QTest::newRow("à zéro") << std::vector<LigneEcriture>{D("571", 400), C("5711", 400)} << QStringList{};
}

void TestServiceValidation::caisses() {
    QFETCH(std::vector<LigneEcriture>, tresorerie);
    QFETCH(QStringList, anomalies);
    Livres livres(2025);
    // The other side goes to 701 or 601, which are in neither pool, so each row moves only the
    // treasury account it names.
    for (const LigneEcriture &l : tresorerie)
        livres.placer(mars, {l, l.debit ? C("701", l.debit) : D("601", l.credit)});
    // Later entries stay out of a balance at a past date.
    livres.placer(QDate(2025, 9, 1), {D("5711", 10'000'000), C("701", 10'000'000)});
    livres.placer(QDate(2025, 9, 1), {D("5211", 10'000'000), C("701", 10'000'000)});
    ServiceValidation v(livres.moteur);
    QCOMPARE(v.verifier_caisses(QDate(2025, 8, 31)), anomalies);
    // On the day of the later entries they count: 10,000,000 in each pool outweighs the largest
    // shortfall in the table, 1,500,000.
    QVERIFY(v.verifier_caisses(QDate(2025, 9, 1)).isEmpty());
}

// 2025 is fixed and only the start of 2026 moves: the day after passes, one day later is a gap,
// and sharing 31 December is an overlap.
void TestServiceValidation::sequence_exercices_data() {
    QTest::addColumn<QDate>("debut_2026");
    QTest::addColumn<QStringList>("anomalies");
    QTest::newRow("continus") << QDate(2026, 1, 1) << QStringList{};
    QTest::newRow("trou") << QDate(2026, 1, 2)
                          << QStringList{"Trou entre les exercices 2025 (fin 2025-12-31) et 2026 (début 2026-01-02)"};
    QTest::newRow("chevauchement") << QDate(2025, 12, 31) << QStringList{"Les exercices 2025 et 2026 se chevauchent"};
}

void TestServiceValidation::sequence_exercices() {
    QFETCH(QDate, debut_2026);
    QFETCH(QStringList, anomalies);
    Livres livres(2025);
    ServiceValidation v(livres.moteur);
    const Exercice a = Exercice::annee_civile(2025);
    const Exercice b("2026", debut_2026, QDate(2026, 12, 31));
    QCOMPARE(v.valider_sequence_exercices({a, b}), anomalies);
    // Given in reverse, the years yield the same text, so the result does not depend on the caller
    // sorting them.
    QCOMPARE(v.valider_sequence_exercices({b, a}), anomalies);
    // A single year has no neighbour to compare with.
    QVERIFY(v.valider_sequence_exercices({a}).isEmpty());
}

void TestServiceValidation::balance_et_comptes_utilises() {
    Livres livres(2025);
    livres.poster(mars, {D("5711", 1000), C("7011", 1000)});
    ServiceValidation v(livres.moteur);
    QVERIFY(v.valider_balance_avant_cloture().isEmpty());
    // Entries a store placed in the list without the recording checks.
    livres.placer(mars, {D("601", 1000), C("57", 900)});
    // This entry balances, so it leaves the gap at 100: debits 1000 + 1000 + 5 = 2005, credits
    // 1000 + 900 + 5 = 1905.
    livres.placer(mars, {D("57", 5), C("5799", 5)});
    QCOMPARE(v.valider_balance_avant_cloture(), QStringList{"Balance générale déséquilibrée: Débit=2005, Crédit=1905"});
    QCOMPARE(v._verifier_comptes_inexistants(), QStringList{"5799"});
    // 57 is used in two entries but listed once.
    QCOMPARE(v._verifier_comptes_non_imputables(), QStringList{"57"});

    const auto r = v.generer_rapport_validation();
    // The report counts every entry held, including the two faulty ones: three entries of two
    // lines each.
    QCOMPARE(r.total_ecritures, 3);
    QCOMPARE(r.total_lignes, 6);
    QCOMPARE(r.anomalies.comptes_inexistants, QStringList{"5799"});
    QCOMPARE(r.anomalies.comptes_non_imputables, QStringList{"57"});
    QCOMPARE(r.anomalies.balance, v.valider_balance_avant_cloture());
    const QString texte = ServiceValidation::texte_rapport(r);
    // The leading and trailing line breaks are part of the match, so the heading and its items
    // must follow each other directly.
    QVERIFY(texte.contains("\n  ❌ COMPTES INEXISTANTS:\n     - 5799\n"));
    QVERIFY(texte.contains("\n  ❌ BALANCE:\n     - Balance générale déséquilibrée: Débit=2005, Crédit=1905\n"));
}

void TestServiceValidation::rapport_livre_vide() {
    Livres livres(2025);
    const auto r = ServiceValidation(livres.moteur).generer_rapport_validation();
    QCOMPARE(r.date_generation, QDate::currentDate().toString(Qt::ISODate));
    QCOMPARE(r.exercice_courant, std::optional<QString>("2025"));
    const QString barre(60, '=');
    // The whole text is compared, blank lines included, so any change to the layout of the report
    // must be repeated here. Checks without anomalies still get a line of their own.
    const QString attendu = "\n" + barre + "\n📋 RAPPORT DE VALIDATION\nDate: " + r.date_generation + "\n" + barre +
                            "\n\n📊 STATISTIQUES:\n  Exercice courant: 2025\n  Total écritures: 0\n  Total lignes: 0\n"
                            "\n⚠️ ANOMALIES:\n\n  ✅ BALANCE: OK\n\n  ✅ CAISSES: OK\n\n  ✅ COMPTES: Tous existent\n"
                            "\n  ✅ IMPUTABILITÉ: OK\n\n" + barre + "\n";
    QCOMPARE(ServiceValidation::texte_rapport(r), attendu);
}

// An engine holding this year's lines and the carried totals of earlier years.
void TestServiceValidation::totaux_reportes() {
    Livres livres(2025);
    livres.moteur.debut_memoire = QDate(2025, 1, 1);
    // The pair is debit then credit. The matching credit on 101 keeps the carried totals balanced
    // among themselves.
    livres.moteur.totaux_reportes.insert("5711", {1'000'000, 0});
    livres.moteur.totaux_reportes.insert("101", {0, 1'000'000});
    livres.poster(mars, {D("601", 200'000), C("5711", 200'000)});
    ServiceValidation v(livres.moteur);
    // 1,000,000 carried less 200,000 spent leaves 800,000; from this year's lines alone the till
    // would stand at -200,000.
    QVERIFY(v.verifier_caisses(QDate(2025, 12, 31)).isEmpty());  // the till opened last year
    QVERIFY(v.valider_balance_avant_cloture().isEmpty());
    // Lowers the carried credit by 1,000. The balance adds carried totals to loaded lines, so
    // debits are 1,000,000 + 200,000 and credits 999,000 + 200,000.
    livres.moteur.totaux_reportes["101"].credit = 999'000;
    QCOMPARE(v.valider_balance_avant_cloture(),
             QStringList{"Balance générale déséquilibrée: Débit=1200000, Crédit=1199000"});
    QCOMPARE(v.generer_rapport_validation().anomalies.balance, v.valider_balance_avant_cloture());
    // A balance at a date before memory begins cannot be rebuilt from carried totals, so the check
    // throws instead of giving a partial figure.
    QVERIFY_THROWS_EXCEPTION(ErreurValeur, v.verifier_caisses(QDate(2024, 6, 30)));
    // The period ends inside the loaded entries but starts before them, which is enough for a
    // refusal.
    QVERIFY_THROWS_EXCEPTION(ErreurValeur, v.verifier_tva(QDate(2024, 1, 1), QDate(2025, 3, 31)));

    ServiceLettrage lettrage(livres.moteur);
    // Inserted only after the balance checks, because 800 against 300 would unbalance them.
    livres.moteur.totaux_reportes.insert("411", {800, 300});
    livres.poster(mars, {D("411", 100), C("7011", 100)});
    // The carried part gives 800 - 300 = 500 and this year's line adds 100.
    QCOMPARE(lettrage.calculer_ecart_lettrage("411"), 600);
    // Totals are enough for the gap but not for a list: the individual movements behind the
    // carried 800 and 300 are not in memory, so the list is refused.
    QVERIFY_THROWS_EXCEPTION(ErreurValeur, lettrage.get_mouvements_non_lettres("411"));
}

// As the tests need no event loop, this main creates no application object.
QTEST_APPLESS_MAIN(TestServiceValidation)
#include "tst_service_validation.moc"
