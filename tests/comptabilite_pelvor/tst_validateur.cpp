// The SYSCOHADA validator: the order of its checks, its messages and exception
// types, and the chart statistics.

#include "plan_test.h"

#include "comptabilite_pelvor/syscohada/validateur.h"

#include <QtTest>

using namespace comptabilite_pelvor;
using namespace comptabilite_pelvor::syscohada;

using Lignes = std::vector<LigneAValider>;
// QTest::addColumn<Lignes> and QFETCH carry each row's vector through Qt's meta-type system, so
// the type has to be declared to it before the tests use it.
Q_DECLARE_METATYPE(Lignes)

namespace {
// The enum is unscoped and cast to int in the tables, so a plain int column can hold the expected
// outcome. Aucune stands for a call that returned without throwing.
enum Genre { Aucune, Invalide, Inexistant, NonImputable, Valeur };

// Runs `verifier` and reports the kind of failure and its message.
template <class F>
std::pair<Genre, QString> echec(F &&verifier) {
    // Handlers are tried from top to bottom and the first match decides the Genre. An exception of
    // any other type is not converted and leaves this function.
    try {
        verifier();
        return {Aucune, QString()};
    } catch (const ErreurCompteInvalide &e) {
        return {Invalide, e.message()};
    } catch (const ErreurCompteInexistant &e) {
        return {Inexistant, e.message()};
    } catch (const ErreurCompteNonImputable &e) {
        return {NonImputable, e.message()};
    } catch (const ErreurValeur &e) {
        return {Valeur, e.message()};
    }
}

// The unused side stays nullopt, which is not the same input as an explicit 0. Rows that need a
// zero, or both sides, spell out the braces instead.
LigneAValider debit(const char *code, qint64 m) { return {QString::fromLatin1(code), m, std::nullopt}; }
LigneAValider credit(const char *code, qint64 m) { return {QString::fromLatin1(code), std::nullopt, m}; }
}  // namespace

// QtTest runs each _data slot before the slot of the same name and repeats that test for each row.
// The class is declared in a .cpp file, so the moc output has to be included at the end.
class TestValidateur : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ecriture_complete_data();
    void ecriture_complete();
    void comptes_renvoyes();
    void date_exercice();
    void lettrage_et_tva_data();
    void lettrage_et_tva();
    void statistiques();

private:
    std::shared_ptr<ChargeurPlanComptable> chargeur_;
};

// Runs once before the other slots, so they all see the same extended chart. Adding or removing an
// account here also shifts the counts expected in statistiques().
void TestValidateur::initTestCase() {
    auto lignes = plan_test::lignes_standard();
    for (const plan_test::Ligne &l : {plan_test::Ligne{"4011", "PASSIF", "401", 4, true},
                                      plan_test::Ligne{"445", "ACTIF", "4", 3, true},
                                      plan_test::Ligne{"4431", "PASSIF", "4", 4, true},
                                      plan_test::Ligne{"4452", "ACTIF", "445", 4, true},
                                      plan_test::Ligne{"447", "PASSIF", "4", 3, true},
                                      plan_test::Ligne{"9", "NEUTRE", nullptr, 6, true}})
        lignes.push_back(l);
    chargeur_ = plan_test::charge(lignes);
}

void TestValidateur::ecriture_complete_data() {
    QTest::addColumn<Lignes>("lignes");
    QTest::addColumn<int>("genre");
    QTest::addColumn<QString>("message");
    QTest::newRow("valide") << Lignes{debit("571", 1000), credit("701", 1000)} << int(Aucune) << "";
    // A zero on the opposite side counts as no amount, so neither line is taken to have both a
    // debit and a credit.
    QTest::newRow("100 contre 100") << Lignes{{"571", 100, 0}, {"701", 0, 100}} << int(Aucune) << "";
    QTest::newRow("aucune ligne") << Lignes{} << int(Invalide)
                                  << "Une écriture doit avoir au moins 2 lignes (débit et crédit)";
    // One line does not produce the "au moins 2 lignes" message. It gets as far as the totals and
    // fails there, with 1000 against 0.
    QTest::newRow("une seule ligne") << Lignes{debit("571", 1000)} << int(Invalide)
                                     << "Écriture déséquilibrée : Débit = 1000, Crédit = 0";
    // The totals differ by a single unit, so the balance check has no tolerance.
    QTest::newRow("déséquilibrée") << Lignes{debit("571", 10000), credit("701", 10001)} << int(Invalide)
                                   << "Écriture déséquilibrée : Débit = 10000, Crédit = 10001";
    // Both the code and the amounts are missing, and the expected message shows that the code is
    // checked first.
    QTest::newRow("code manquant avant montants") << Lignes{{std::nullopt, std::nullopt, std::nullopt}}
                                                  << int(Invalide) << "Code compte manquant";
    QTest::newRow("code vide") << Lignes{{QString(), 5, std::nullopt}} << int(Invalide)
                               << "Code compte manquant";
    QTest::newRow("débit nul") << Lignes{{"571", 0, std::nullopt}, credit("701", 5)} << int(Invalide)
                               << "La ligne pour le compte 571 n'a ni débit ni crédit";
    // Account 999 is absent from the chart, yet the missing amounts are reported, so the lookup
    // must come after the amount checks.
    QTest::newRow("montants avant existence") << Lignes{{"999", std::nullopt, std::nullopt}}
                                              << int(Invalide)
                                              << "La ligne pour le compte 999 n'a ni débit ni crédit";
    // 500 against 500 balances by itself, so only a check made on the line can reject it.
    QTest::newRow("deux côtés") << Lignes{{"571", 500, 500}} << int(Invalide)
                                << "La ligne pour le compte 571 ne peut pas avoir à la fois débit et crédit";
    QTest::newRow("débit négatif") << Lignes{{"571", -5, 0}} << int(Invalide)
                                   << "Les montants doivent être positifs pour le compte 571";
    // Both sides are filled here too, but the sign error is expected rather than the "à la fois"
    // message.
    QTest::newRow("crédit négatif") << Lignes{{"571", 10, -10}} << int(Invalide)
                                    << "Les montants doivent être positifs pour le compte 571";
    // The amounts balance at 5 each, which leaves the unknown account as the only reason to fail.
    QTest::newRow("compte absent") << Lignes{debit("571", 5), credit("999", 5)} << int(Inexistant)
                                   << "Le compte 999 n'existe pas dans le plan comptable SYSCOHADA";
    QTest::newRow("groupe non imputable")
        << Lignes{debit("57", 5), credit("701", 5)} << int(NonImputable)
        << "Le compte 57 (Compte 57) n'est pas imputable.\nType: groupe, Niveau: 2\n"
           "Seuls les comptes de niveau 3 (compte) et 4+ (sous_compte) peuvent recevoir des écritures.";
    // Three faults compete: 701 has no amount, 999 does not exist, and the totals are 5 against 7.
    // The earliest faulty line must win, before later lines and before the balance.
    QTest::newRow("ligne fautive avant équilibre")
        << Lignes{debit("571", 5), {"701", 0, 0}, credit("999", 7)} << int(Invalide)
        << "La ligne pour le compte 701 n'a ni débit ni crédit";
}

void TestValidateur::ecriture_complete() {
    QFETCH(Lignes, lignes);
    const ValidateurSYSCOHADA v(chargeur_);
    const auto [genre, message] = echec([&] { v.valider_ecriture_complete(lignes); });
    QTEST(int(genre), "genre");
    QTEST(message, "message");
}

void TestValidateur::comptes_renvoyes() {
    const ValidateurSYSCOHADA v(chargeur_);
    // The same account may stand on both sides of an entry. The result keeps one element per line,
    // without merging duplicates.
    const auto comptes = v.valider_ecriture_complete({debit("571", 300), credit("571", 300)});
    QCOMPARE(comptes.size(), 2u);
    QCOMPARE(comptes[0], chargeur_->get_compte("571"));  // the loader's own record
    QCOMPARE(comptes[1], comptes[0]);
    QVERIFY(v.valider_nature_operation(*comptes[0], "CREDIT", 0));
    QCOMPARE(v.valider_imputabilite("4111"), chargeur_->get_compte("4111"));
}

void TestValidateur::date_exercice() {
    const ValidateurSYSCOHADA v(chargeur_);
    const QDate debut(2025, 1, 1), fin(2025, 1, 31);
    // Both ends of the period are inclusive. The failing case below is the day just before the
    // start.
    QVERIFY(v.valider_date_exercice(debut, debut, fin));
    QVERIFY(v.valider_date_exercice(fin, debut, fin));
    const auto [genre, message] = echec([&] { v.valider_date_exercice(QDate(2024, 12, 31), debut, fin); });
    QCOMPARE(genre, Valeur);
    QCOMPARE(message, "Date 2024-12-31 hors exercice [2025-01-01 - 2025-01-31]");
}

void TestValidateur::lettrage_et_tva_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("lettrage");
    QTest::addColumn<int>("tva");
    QTest::newRow("411") << "411" << int(Aucune) << int(Invalide);
    QTest::newRow("4011") << "4011" << int(Aucune) << int(Invalide);
    QTest::newRow("445") << "445" << int(Aucune) << int(Aucune);
    QTest::newRow("4431") << "4431" << int(Aucune) << int(Aucune);
    QTest::newRow("4452") << "4452" << int(Aucune) << int(Aucune);
    // 447 shares the 44 prefix that allows lettrage, but the TVA check looks at three digits and
    // accepts only 443, 444 and 445.
    QTest::newRow("447") << "447" << int(Aucune) << int(Invalide);
    QTest::newRow("521") << "521" << int(Invalide) << int(Invalide);
    // 402 has a lettrage prefix and no TVA prefix, yet both checks must report it as nonexistent,
    // so the lookup precedes the prefix test.
    QTest::newRow("402 absent") << "402" << int(Inexistant) << int(Inexistant);
}

void TestValidateur::lettrage_et_tva() {
    QFETCH(QString, code);
    const ValidateurSYSCOHADA v(chargeur_);
    // Each check gets its own echec() call, so an exception from the first does not keep the
    // second from running.
    const auto lettrage = echec([&] { v.valider_compte_lettrage(code); });
    const auto tva = echec([&] { v.valider_tva(code); });
    QTEST(int(lettrage.first), "lettrage");
    QTEST(int(tva.first), "tva");
    if (lettrage.first == Invalide)
        QCOMPARE(lettrage.second, "Le compte " + code + " n'est pas lettrable. Seuls les comptes de "
                                                        "tiers (40,41,42,43,44,45) peuvent être lettrés.");
    if (tva.first == Invalide)
        QCOMPARE(tva.second, "Le compte " + code + " n'est pas un compte de TVA. Les comptes de TVA "
                                                   "sont: 443, 444, 445");
}

void TestValidateur::statistiques() {
    // With an empty loader the six nature and five level entries are still present, each nature at
    // zero.
    const auto s = ValidateurSYSCOHADA(std::make_shared<ChargeurPlanComptable>()).get_statistiques();
    QCOMPARE(s.total_comptes, 0);
    QCOMPARE(s.par_nature.size(), 6u);
    QCOMPARE(s.par_niveau.size(), 5u);
    for (const auto &[cle, n] : s.par_nature) QCOMPARE(n, 0);

    const auto p = ValidateurSYSCOHADA(chargeur_).get_statistiques();
    QCOMPARE(p.total_comptes, chargeur_->comptes.size());
    QCOMPARE(p.comptes_imputables + p.comptes_non_imputables, p.total_comptes);
    QCOMPARE(p.comptes_non_imputables, 11);
    // Positions matter as well as counts: NEUTRE is the last nature. Its single account is the "9"
    // added in initTestCase.
    QCOMPARE(p.par_nature[5], std::make_pair(QStringLiteral("NEUTRE"), qint64(1)));
    // Account "9" is declared at level 6 and is counted in the last bucket. Its one-digit code
    // does not put it in niveau_1, so the level comes from the record, not from the code's length.
    QCOMPARE(p.par_niveau[4], std::make_pair(QStringLiteral("niveau_5"), qint64(1)));  // level 6
    QCOMPARE(p.par_niveau[0].first, "niveau_1");
    QCOMPARE(p.par_niveau[0].second, 5);
}

QTEST_APPLESS_MAIN(TestValidateur)
#include "tst_validateur.moc"
