// The posting engine: the recording gate, balances and trial balance, ledger,
// journal and statistics, and the two exception families as the package offers them.

#include "plan_test.h"

#include "comptabilite_pelvor/comptabilite_pelvor.h"

#include <QRandomGenerator>
#include <QtTest>
#include <type_traits>

using namespace comptabilite_pelvor;
using comptabilite_pelvor::noyau::LigneBalance;

// Runs the posting engine on small books held in memory and checks what it accepts, refuses and
// reports. Most slots build a new Livres, record entries made by vente or ecriture through
// enregistrer_ecriture, then read balances, ledger, journal or statistics back. Some append
// straight to moteur.ecritures, which bypasses the recording checks. balance_naive and descend_de
// recompute results by brute force as a reference for the engine. The assertions at the top fix at
// compile time that the account record is one shared type, while the engine and the validator have
// separate exceptions.
static_assert(std::is_same_v<comptabilite_pelvor::Compte, syscohada::Compte> &&
              std::is_same_v<syscohada::Compte, modeles::Compte>);
static_assert(std::is_same_v<comptabilite_pelvor::ErreurCompteInexistant, noyau::ErreurCompteInexistant>);
// The Err names reach the validator's exceptions, because the unprefixed name in the package
// already means the engine's own.
static_assert(std::is_same_v<ErrCompteInexistant, syscohada::ErreurCompteInexistant>);
static_assert(std::is_same_v<ErrCompteNonImputable, syscohada::ErreurCompteNonImputable>);
// A handler for ErreurMoteur therefore does not catch this validator error. Code that calls both
// has to handle each family.
static_assert(!std::is_base_of_v<ErreurMoteur, syscohada::ErreurCompteInexistant>);

namespace {

const QDate jan1(2025, 1, 1), dec31(2025, 12, 31);

std::shared_ptr<Ecriture> ecriture(const QDate &date, std::vector<LigneEcriture> lignes,
                                   const QString &libelle = QStringLiteral("Opération")) {
    return std::make_shared<Ecriture>(date, libelle, std::move(lignes));
}

// Both lines carry the same amount, so the entry balances by construction and a refusal can only
// come from the year, the date or the account.
std::shared_ptr<Ecriture> vente(const QDate &date, qint64 montant, const char *tresorerie = "571") {
    return ecriture(date, {LigneEcriture::au_debit(tresorerie, montant),
                           LigneEcriture::au_credit("701", montant)});
}

// Members are initialised in declaration order, so chargeur and exercice must stay above moteur,
// which is built from them. Tests keep access to the same Exercice the engine holds and can close
// it from outside.
struct Livres {
    std::shared_ptr<ChargeurPlanComptable> chargeur = plan_test::charge();
    std::shared_ptr<Exercice> exercice = std::make_shared<Exercice>("2025", jan1, dec31);
    MoteurComptable moteur{chargeur, exercice};
};

// The balance of every posting account straight from its definition, account by account.
std::vector<LigneBalance> balance_naive(const MoteurComptable &m, const std::optional<QDate> &fin) {
    std::vector<LigneBalance> rows;
    for (const auto &c : m.comptes_index) {
        if (!c->est_mouvement) continue;
        qint64 d = 0, k = 0;
        for (const auto &e : m.ecritures)
            if (!fin || e->date <= *fin)
                for (const auto &l : e->lignes)
                    if (l.compte == c->code) d += l.debit, k += l.credit;
        // The totals stay unsigned by nature until this point, and calculer_solde then applies the
        // sign rule of the account.
        const qint64 solde = c->calculer_solde(d, k);
        // A zero balance hides an account only below level 2. An untouched 571 at level 3 is left
        // out, while account 10 at level 2 keeps its row.
        if (solde == 0 && c->niveau > 2) continue;
        // The side comes from the raw totals and not from the sign of the balance: 701 with 800
        // debit and no credit has a balance of -800 and the side DEBIT.
        rows.push_back({c->code, c->libelle, c->nature, c->niveau, c->type, solde,
                        solde == 0 ? "NEUTRE" : d > k ? "DEBIT" : "CREDIT"});
    }
    return rows;
}

// Climbs the parent links from code until it meets ancetre, so an account counts as its own
// descendant. The walk ends with false at a root or an unknown code. The limit of 32 steps ends it
// when parents form a loop, and also bounds the depth of chart it can handle.
bool descend_de(const MoteurComptable &m, QString code, const QString &ancetre) {
    for (int garde = 0; garde < 32; ++garde) {
        if (code == ancetre) return true;
        const auto c = m.comptes_index.value(code);
        if (!c || !c->parent) return false;
        code = *c->parent;
    }
    return false;
}

}  // namespace

// Each data row runs its slot again with a new Livres, so entries recorded for one row cannot
// affect the next.
class TestMoteur : public QObject {
    Q_OBJECT
private slots:
    void priorite_des_refus_data();
    void priorite_des_refus();
    void enregistrement_de_plusieurs();
    void exercice_partage();
    void index_pris_a_la_construction();
    void familles_d_exceptions();

    void solde_et_date_de_fin();
    void solde_agrege_et_sous_comptes();
    void descendants();
    void sens_du_solde_data();
    void sens_du_solde();
    void lignes_de_la_balance();
    void balance_egale_a_la_definition();
    void tiers_et_compte_inexistant();

    void grand_livre();
    void journal_et_mouvements();
    void statistiques();
};

void TestMoteur::priorite_des_refus_data() {
    QTest::addColumn<bool>("cloture");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("debit_sur");
    QTest::addColumn<qint64>("ecart");
    QTest::addColumn<QString>("attendu");  // exception kind, empty when recorded
    QTest::addColumn<QString>("message");
    const QString clos = "L'exercice 2025 est clôturé. Impossible d'enregistrer de nouvelles écritures.";
    QTest::newRow("premier jour") << false << jan1 << "571" << 0LL << "" << "";
    QTest::newRow("dernier jour") << false << dec31 << "4111" << 0LL << "" << "";
    QTest::newRow("clos") << true << QDate(2025, 6, 1) << "571" << 0LL << "cloture" << clos;
    // Breaks several rules at once: the year is closed, the date is outside it, 1005 is set
    // against 1000, and 999 is not in the chart. Only the closing is reported, so that check must
    // come first.
    QTest::newRow("clos, hors date et déséquilibrée") << true << QDate(2026, 1, 2) << "999" << 5LL << "cloture" << clos;
    // With the year open, the date is reported before the imbalance of 1005 against 1000.
    QTest::newRow("hors date et déséquilibrée") << false << QDate(2026, 1, 2) << "571" << 5LL << "date"
                                                << "Date 2026-01-02 hors exercice [2025-01-01 - 2025-12-31]";
    QTest::newRow("veille") << false << QDate(2024, 12, 31) << "571" << 0LL << "date"
                            << "Date 2024-12-31 hors exercice [2025-01-01 - 2025-12-31]";
    QTest::newRow("déséquilibrée") << false << jan1 << "571" << 1LL << "lignes"
                                   << "Écriture déséquilibrée : Débit = 1001, Crédit = 1000";
    // Through the gate, an absent account and one that takes no postings surface as the same
    // exception type as an unbalanced entry. Only the message tells them apart.
    QTest::newRow("compte absent") << false << jan1 << "999" << 0LL << "lignes"
                                   << "Le compte 999 n'existe pas dans le plan comptable SYSCOHADA";
    QTest::newRow("compte non imputable") << false << jan1 << "57" << 0LL << "lignes"
                                          << "Le compte 57 (Compte 57) n'est pas imputable.\nType: groupe, "
                                             "Niveau: 2\nSeuls les comptes de niveau 3 (compte) et 4+ "
                                             "(sous_compte) peuvent recevoir des écritures.";
}

void TestMoteur::priorite_des_refus() {
    QFETCH(bool, cloture);
    QFETCH(QDate, date);
    QFETCH(QString, debit_sur);
    QFETCH(qint64, ecart);
    QFETCH(QString, attendu);
    Livres l;
    // Recorded while the year is still open, so this must stay above the line that sets the flag.
    // It is the content a refusal has to leave untouched.
    const auto deja = l.moteur.enregistrer_ecriture(vente(QDate(2025, 3, 1), 500));
    l.exercice->cloture = cloture;
    const auto e = ecriture(date, {LigneEcriture::au_debit(debit_sur, 1000 + ecart),
                                   LigneEcriture::au_credit("701", 1000)});
    QString genre, message;
    try {
        const auto retour = l.moteur.enregistrer_ecriture(e);
        // Compares pointers: the engine returns and stores the very object it was given, so a
        // later change through the caller's pointer also shows in the books.
        QCOMPARE(retour, e);
        QCOMPARE(l.moteur.ecritures.back(), e);
        QCOMPARE(l.moteur.ecritures.size(), 2u);
    } catch (const ErreurExerciceCloture &x) {
        genre = "cloture", message = x.message();
    } catch (const ErreurDateHorsExercice &x) {
        genre = "date", message = x.message();
    } catch (const ErreurEcritureDesequilibree &x) {
        genre = "lignes", message = x.message();
    }
    // genre stays empty when nothing was thrown, which is how a row with an empty attendu demands
    // acceptance.
    QCOMPARE(genre, attendu);
    QTEST(message, "message");
    if (!attendu.isEmpty()) {  // a refused entry leaves the books as they were
        QCOMPARE(l.moteur.ecritures.size(), 1u);
        QCOMPARE(l.moteur.ecritures.front(), deja);
        QCOMPARE(l.moteur.calculer_solde_compte("701"), 500);
    }
}

void TestMoteur::enregistrement_de_plusieurs() {
    Livres l;
    QVERIFY(l.moteur.enregistrer_ecritures({}).empty());
    const auto premiere = vente(QDate(2025, 2, 1), 100);
    const auto fausse = ecriture(QDate(2025, 2, 2), {LigneEcriture::au_debit("571", 100),
                                                     LigneEcriture::au_credit("701", 99)});
    // A batch is not all or nothing. Entries are recorded in order until the first refusal, so
    // premiere stays, the 100 against 99 entry throws, and the third is not recorded.
    QVERIFY_THROWS_EXCEPTION(ErreurEcritureDesequilibree,
                             l.moteur.enregistrer_ecritures({premiere, fausse, vente(QDate(2025, 2, 3), 5)}));
    QCOMPARE(l.moteur.ecritures.size(), 1u);
    QCOMPARE(l.moteur.ecritures[0], premiere);

    l.moteur.enregistrer_ecriture(premiere);  // recording the same object again appends it again
    QCOMPARE(l.moteur.ecritures.size(), 2u);
    QCOMPARE(l.moteur.ecritures[1], premiere);
    // Here an Ecriture is passed instead of a pointer. The result is the pointer held in the
    // books, and the caller's only handle on the entry, since the temporary ends with this
    // statement.
    const auto par_valeur = l.moteur.enregistrer_ecriture(*vente(QDate(2025, 2, 4), 7));
    QCOMPARE(l.moteur.ecritures.back(), par_valeur);
}

void TestMoteur::exercice_partage() {
    Livres l;
    l.exercice->cloturer();
    // The engine was built while the year was open and still refuses, so it reads the shared
    // Exercice at each call and keeps no copy of its state.
    QVERIFY_THROWS_EXCEPTION(ErreurExerciceCloture, l.moteur.enregistrer_ecriture(vente(jan1, 10)));
    QVERIFY(!l.moteur.get_statistiques().exercice_ouvert);
    l.exercice->rouvrir();
    l.moteur.enregistrer_ecriture(vente(jan1, 10));

    l.moteur.exercice = std::make_shared<Exercice>(Exercice::annee_civile(2026));
    // After the swap, only the new year's bounds count, and a date that was valid a moment ago is
    // refused.
    QVERIFY_THROWS_EXCEPTION(ErreurDateHorsExercice, l.moteur.enregistrer_ecriture(vente(jan1, 10)));
    l.moteur.enregistrer_ecriture(vente(QDate(2026, 1, 1), 20));
    QCOMPARE(l.moteur.ecritures.size(), 2u);  // the first year's entry stays in the books
    // Balances are not limited to the current year: 10 from 2025 and 20 from 2026 add up to 30.
    QCOMPARE(l.moteur.calculer_solde_compte("701"), 30);
    QCOMPARE(l.moteur.get_statistiques().exercice, "2026");
}

void TestMoteur::index_pris_a_la_construction() {
    Livres l;
    QCOMPARE(l.moteur.comptes_index.size(), l.chargeur->comptes.size());
    QCOMPARE(l.moteur.comptes_index.value("571"), l.chargeur->get_compte("571"));  // shared records

    QTemporaryDir dir;
    auto vide = std::make_shared<ChargeurPlanComptable>(
        plan_test::ecrire(dir, plan_test::document(plan_test::lignes_standard())));
    // The index is filled once, at construction, so an engine built before charger keeps an empty
    // index. Its balances then throw for accounts the loader knows, although recording still
    // works. Load the chart first.
    MoteurComptable avant_chargement(vide, l.exercice);
    vide->charger();
    QVERIFY(avant_chargement.comptes_index.isEmpty());
    QVERIFY_THROWS_EXCEPTION(ErreurCompteInexistant, avant_chargement.calculer_solde_compte("571"));
    avant_chargement.enregistrer_ecriture(vente(jan1, 5));  // the validator reads the loader itself
}

void TestMoteur::familles_d_exceptions() {
    Livres l;
    bool attrape_par_le_moteur = false;
    try {
        l.moteur.calculer_solde_compte("9999");
    } catch (const ErrCompteInexistant &) {
        QFAIL("l'exception du validateur ne doit pas attraper celle du moteur");
    } catch (const comptabilite_pelvor::ErreurCompteInexistant &e) {
        attrape_par_le_moteur = true;
        QCOMPARE(e.message(), "Compte 9999 inexistant");
        // what() returns bytes, which are decoded as UTF-8 here because messages may hold accented
        // letters.
        QCOMPARE(QString::fromUtf8(e.what()), "Compte 9999 inexistant");
    }
    QVERIFY(attrape_par_le_moteur);

    const ValidateurSYSCOHADA v(l.chargeur);
    QVERIFY_THROWS_EXCEPTION(ErrCompteInexistant, v.valider_existence_compte("9999"));
    try {
        v.valider_imputabilite("57");
    } catch (const ErreurMoteur &) {
        QFAIL("les erreurs du validateur ne sont pas celles du moteur");
    } catch (const ErrCompteNonImputable &) {
    }
    // Throws one engine exception per index, so that the loop below can check that a single
    // ErreurMoteur handler catches all five.
    auto lance = [](int i) {
        switch (i) {
        case 0: throw ErreurEcritureDesequilibree("a");
        case 1: throw ErreurExerciceCloture("b");
        case 2: throw ErreurDateHorsExercice("c");
        case 3: throw comptabilite_pelvor::ErreurCompteInexistant("d");
        default: throw comptabilite_pelvor::ErreurCompteNonImputable("é");
        }
    };
    for (int i = 0; i < 5; ++i) QVERIFY_THROWS_EXCEPTION(ErreurMoteur, lance(i));
    QCOMPARE(QString::fromLatin1(VERSION), "1.0.0");
}

void TestMoteur::solde_et_date_de_fin() {
    Livres l;
    // A known account without entries has a balance of 0. Only an unknown code throws.
    QCOMPARE(l.moteur.calculer_solde_compte("571", QDate(2025, 5, 1)), 0);
    l.moteur.enregistrer_ecriture(vente(QDate(2025, 5, 2), 300));  // recorded out of date order
    l.moteur.enregistrer_ecriture(vente(QDate(2025, 5, 1), 200));
    QCOMPARE(l.moteur.calculer_solde_compte("571"), 500);
    // The end date is inclusive and compared with each entry's own date, so the 200 recorded
    // second counts and the 300 recorded first does not.
    QCOMPARE(l.moteur.calculer_solde_compte("571", QDate(2025, 5, 1)), 200);
    QCOMPARE(l.moteur.calculer_solde_compte("701", QDate(2025, 4, 30)), 0);
    QCOMPARE(l.moteur.calculer_solde_compte("701", QDate(2025, 5, 2)), 500);
}

void TestMoteur::solde_agrege_et_sous_comptes() {
    Livres l;
    l.moteur.enregistrer_ecriture(vente(QDate(2025, 1, 10), 1000, "4111"));
    l.moteur.enregistrer_ecriture(vente(QDate(2025, 1, 11), 250, "411"));
    l.moteur.enregistrer_ecriture(ecriture(QDate(2025, 1, 12), {LigneEcriture::au_debit("601", 400),
                                                                LigneEcriture::au_credit("401", 400)}));
    // The plain balance takes only lines posted on 411 itself, 250. The aggregate adds the 1000
    // posted on its child 4111.
    QCOMPARE(l.moteur.calculer_solde_compte("411"), 250);
    QCOMPARE(l.moteur.calculer_solde_agrege("411"), 1250);
    QCOMPARE(l.moteur.calculer_solde_agrege("41"), 1250);
    QCOMPARE(l.moteur.calculer_solde_agrege("41", QDate(2025, 1, 10)), 1000);
    // "4" is MIXTE: credit minus debit over the whole subtree (ACTIF and PASSIF alike).
    QCOMPARE(l.moteur.calculer_solde_agrege("4"), 400 - 1250);
    QCOMPARE(l.moteur.calculer_solde_agrege("40"), 400);
    QVERIFY_THROWS_EXCEPTION(ErreurCompteInexistant, l.moteur.calculer_solde_agrege("48"));
}

void TestMoteur::descendants() {
    auto chargeur = plan_test::charge({{"4", "MIXTE", nullptr, 1, false},
                                       {"40", "PASSIF", "4", 2, false},
                                       {"401", "PASSIF", "40", 3, true},
                                       {"41", "ACTIF", "4", 2, false},
                                       {"411", "ACTIF", "41", 3, true},
                                       {"412", "ACTIF", "41", 3, true},
                                       {"X", "ACTIF", "Y", 3, true},
                                       {"Y", "ACTIF", "X", 3, true}});
    MoteurComptable m(chargeur, std::make_shared<Exercice>(Exercice::annee_civile(2025)));
    // The order is depth first: each child is followed by its own children before the next
    // sibling. The starting account is left out.
    QCOMPARE(m.get_tous_descendants("4"), QStringList({"40", "401", "41", "411", "412"}));
    QVERIFY(m.get_tous_descendants("412").isEmpty());
    // An unknown code gives an empty list here, whereas calculer_solde_agrege throws for one.
    QVERIFY(m.get_tous_descendants("999").isEmpty());
    QCOMPARE(m.get_tous_descendants("X"), QStringList{"Y"});  // a loop is walked once
    m.enregistrer_ecriture(ecriture(jan1, {LigneEcriture::au_debit("X", 5), LigneEcriture::au_credit("Y", 5)}));
    QCOMPARE(m.calculer_solde_agrege("X"), 0);
}

void TestMoteur::sens_du_solde_data() {
    QTest::addColumn<QString>("compte");
    QTest::addColumn<qint64>("debit");
    QTest::addColumn<qint64>("credit");
    QTest::addColumn<qint64>("solde");
    QTest::addColumn<QString>("sens");
    QTest::newRow("fournisseur") << "401" << 40000LL << 100000LL << 60000LL << "CREDIT";
    // The sign and the side answer different questions: 1000 debit less 6000 credit is -5000 for
    // an ACTIF account, and the side is CREDIT because credits are larger.
    QTest::newRow("banque à découvert") << "521" << 1000LL << 6000LL << -5000LL << "CREDIT";
    QTest::newRow("charge") << "601" << 7000LL << 0LL << 7000LL << "DEBIT";
    QTest::newRow("produit débiteur") << "701" << 800LL << 0LL << -800LL << "DEBIT";
    // Equal totals give NEUTRE. The row can be found at zero only because 10 is a level 2 account.
    QTest::newRow("niveau 2 soldé") << "10" << 500LL << 500LL << 0LL << "NEUTRE";
}

void TestMoteur::sens_du_solde() {
    QFETCH(QString, compte);
    QFETCH(qint64, debit);
    QFETCH(qint64, credit);
    Livres l;
    // The counterpart goes to 571, whose row is then left aside.
    if (debit) l.moteur.enregistrer_ecriture(ecriture(jan1, {LigneEcriture::au_debit(compte, debit),
                                                             LigneEcriture::au_credit("571", debit)}));
    // A zero amount posts nothing, so a row can exercise one side alone.
    if (credit) l.moteur.enregistrer_ecriture(ecriture(jan1, {LigneEcriture::au_debit("571", credit),
                                                              LigneEcriture::au_credit(compte, credit)}));
    const auto balance = l.moteur.balance_generale();
    const auto it = std::find_if(balance.begin(), balance.end(),
                                 [&](const LigneBalance &r) { return r.code == compte; });
    // Must come before the iterator is used, since an account at zero may have no row at all.
    QVERIFY(it != balance.end());
    QTEST(it->solde, "solde");
    QTEST(it->sens_solde, "sens");
    QCOMPARE(it->libelle, "Compte " + compte);
}

void TestMoteur::lignes_de_la_balance() {
    Livres l;
    auto vide = l.moteur.balance_generale();
    QCOMPARE(vide.size(), 1u);  // only the level-2 posting account, even at zero
    QCOMPARE(vide[0], (LigneBalance{"10", "Compte 10", "PASSIF", 2, "groupe", 0, "NEUTRE"}));

    l.moteur.enregistrer_ecriture(vente(QDate(2025, 1, 3), 900, "411"));
    l.moteur.enregistrer_ecriture(ecriture(QDate(2025, 1, 4), {LigneEcriture::au_debit("601", 300),
                                                               LigneEcriture::au_credit("401", 300)}));
    QStringList codes;
    for (const auto &r : l.moteur.balance_generale()) codes << r.code;
    QCOMPARE(codes, QStringList({"10", "401", "411", "601", "701"}));  // chart order, 571 at zero left out

    const auto classes = l.moteur.balance_par_classe();
    QStringList cles;
    for (const auto &[cle, rows] : classes) cles << cle;
    // Classes come in order, and one without rows is absent: 5 is missing because 571 is at zero,
    // while 1 is there only through account 10.
    QCOMPARE(cles, QStringList({"1", "4", "6", "7"}));
    QCOMPARE(classes[1].second.size(), 2u);
    QCOMPARE(classes[1].second[0].code, "401");
    QCOMPARE(classes[1].second[1].code, "411");

    // The only account is at level 3 with no movement, so it has no row and no class is created
    // for it.
    MoteurComptable sans_ligne(plan_test::charge({{"571", "ACTIF", nullptr, 3, true}}), l.exercice);
    QVERIFY(sans_ligne.balance_par_classe().empty());
}

void TestMoteur::balance_egale_a_la_definition() {
    Livres l;
    QStringList postables;
    for (const auto &c : l.moteur.comptes_index)
        if (c->est_mouvement) postables << c->code;
    // The fixed seed makes every run build the same entries, so a failure can be reproduced.
    QRandomGenerator rng(20250101);
    for (int i = 0; i < 400; ++i) {
        std::vector<LigneEcriture> lignes;
        qint64 total = 0;
        // One to three debit lines are met by one credit of their total, so each entry balances.
        // An account may be drawn twice, even on both sides.
        const int n = 1 + int(rng.bounded(3));
        for (int k = 0; k < n; ++k) {
            const qint64 m = 1 + rng.bounded(100000);
            total += m;
            lignes.push_back(LigneEcriture::au_debit(postables[rng.bounded(int(postables.size()))], m));
        }
        lignes.push_back(LigneEcriture::au_credit(postables[rng.bounded(int(postables.size()))], total));
        // The offset runs from 0 to 364, and 2025 has 365 days, so the last possible date is 31
        // December and the gate accepts all of them.
        const auto e = ecriture(jan1.addDays(rng.bounded(365)), std::move(lignes));
        // Every seventh entry, 58 of the 400, goes into the books without passing the gate.
        // Balances must count these too, so totals updated only in enregistrer_ecriture would fail
        // here.
        if (i % 7 == 0)
            l.moteur.ecritures.push_back(e);  // stored entries are appended as they are
        else
            l.moteur.enregistrer_ecriture(e);
    }
    for (const std::optional<QDate> &fin : {std::optional<QDate>(), std::optional<QDate>(QDate(2025, 6, 30))}) {
        // Row order is compared along with the values, so the engine has to follow the order of
        // comptes_index.
        QCOMPARE(l.moteur.balance_generale(fin), balance_naive(l.moteur, fin));
        for (const auto &c : l.moteur.comptes_index) {
            qint64 d = 0, k = 0;
            for (const auto &e : l.moteur.ecritures)
                if (!fin || e->date <= *fin)
                    for (const auto &li : e->lignes)
                        if (descend_de(l.moteur, li.compte, c->code)) d += li.debit, k += li.credit;
            // The reference collects raw debits and credits over the subtree and signs them once
            // with the nature of c, the same rule the aggregate must follow.
            QCOMPARE(l.moteur.calculer_solde_agrege(c->code, fin), c->calculer_solde(d, k));
        }
    }
}

void TestMoteur::tiers_et_compte_inexistant() {
    Livres l;
    l.moteur.enregistrer_ecriture(vente(jan1, 700, "411"));
    const Tiers client("C1", "Moussa Diallo", "CLIENT", "411");
    QCOMPARE(l.moteur.solde_client(client), 700);
    // The figure is that of the account the client points to. Nothing in the entry names the
    // client, so clients who share 411 share this balance.
    QCOMPARE(l.moteur.solde_client(client), l.moteur.calculer_solde_compte("411"));
    QVERIFY_THROWS_EXCEPTION(ErreurCompteInexistant,
                             l.moteur.solde_client(Tiers("C2", "Autre", "CLIENT", "419")));
}

void TestMoteur::grand_livre() {
    Livres l;
    QVERIFY_THROWS_EXCEPTION(ErreurCompteInexistant, l.moteur.grand_livre("999"));
    const auto vide = l.moteur.grand_livre("401");
    QVERIFY(vide.mouvements.empty());
    QCOMPARE(vide.solde_final, 0);
    QCOMPARE(vide.compte.libelle, "Compte 401");
    QCOMPARE(vide.compte.nature, "PASSIF");

    auto achat = ecriture(QDate(2025, 3, 12), {LigneEcriture::au_debit("601", 100),
                                               LigneEcriture::au_credit("401", 100, QStringLiteral("ligne"))},
                          "Achat");
    achat->piece = "ACH-1";
    auto reglement = ecriture(QDate(2025, 3, 10), {LigneEcriture::au_debit("401", 30),
                                                   LigneEcriture::au_debit("401", 0),
                                                   LigneEcriture::au_credit("571", 30)}, "Règlement");
    // The entry of the 12th is stored before that of the 10th, so the ledger must sort by date to
    // give the order expected below.
    l.moteur.ecritures.push_back(achat);  // stored entries, loaded as they are
    l.moteur.ecritures.push_back(reglement);
    auto meme_jour = ecriture(QDate(2025, 3, 12), {LigneEcriture::au_debit("401", 5),
                                                   LigneEcriture::au_credit("571", 5)}, "Même jour");
    l.moteur.ecritures.push_back(meme_jour);

    const auto livre = l.moteur.grand_livre("401");
    QStringList libelles;
    QList<qint64> soldes;
    for (const auto &m : livre.mouvements) libelles << m.libelle, soldes << m.solde;
    // A line at zero still makes a movement, hence Règlement twice. Entries of one day keep their
    // stored order, and the label is the entry's "Achat", not the line's own "ligne".
    QCOMPARE(libelles, QStringList({"Règlement", "Règlement", "Achat", "Même jour"}));
    // The running balance is debit minus credit whatever the nature: 30, then 30 + 0, then 30 -
    // 100 = -70, then -70 + 5 = -65. For this PASSIF account calculer_solde would give +65, so the
    // two figures must not be mixed.
    QCOMPARE(soldes, QList<qint64>({30, 30, -70, -65}));
    QCOMPARE(livre.solde_final, -65);
    QCOMPARE(livre.mouvements[2].piece, QStringLiteral("ACH-1"));
    QCOMPARE(livre.mouvements[2].credit, 100);

    const auto periode = l.moteur.grand_livre("401", QDate(2025, 3, 11), QDate(2025, 3, 12));
    QCOMPARE(periode.mouvements.size(), 2u);
    // Only the period counts: -100 + 5 = -95, without the 30 paid on the 10th.
    QCOMPARE(periode.solde_final, -95);  // no opening balance from before the period
    // A start after the end gives an empty ledger and no exception.
    QVERIFY(l.moteur.grand_livre("401", QDate(2025, 3, 13), QDate(2025, 3, 1)).mouvements.empty());
    // Both bounds are inclusive, so a one-day period finds both 401 lines of that day.
    QCOMPARE(l.moteur.grand_livre("401", QDate(2025, 3, 10), QDate(2025, 3, 10)).mouvements.size(), 2u);
}

void TestMoteur::journal_et_mouvements() {
    Livres l;
    QVERIFY(l.moteur.journal_general().empty());
    l.moteur.enregistrer_ecriture(vente(QDate(2025, 4, 12), 50));
    auto plus_tot = vente(QDate(2025, 4, 10), 20);
    plus_tot->journal = "VT";
    plus_tot->piece = "VTE-7";
    l.moteur.enregistrer_ecriture(plus_tot);

    const auto journal = l.moteur.journal_general();
    // The journal has one row per line, not per entry: two entries of two lines make four rows,
    // sorted by entry date with each entry's lines in their own order.
    QCOMPARE(journal.size(), 4u);
    QCOMPARE(journal[0].date, QDate(2025, 4, 10));
    QCOMPARE(journal[0].journal, "VT");
    QCOMPARE(journal[0].piece, QStringLiteral("VTE-7"));
    QCOMPARE(journal[0].compte, "571");
    QCOMPARE(journal[1].compte, "701");
    QCOMPARE(journal[1].credit, 20);
    QCOMPARE(journal[2].date, QDate(2025, 4, 12));
    // An entry whose journal was not set appears under OD, and its missing document reference
    // stays unset.
    QCOMPARE(journal[2].journal, "OD");
    QVERIFY(!journal[2].piece);
    QCOMPARE(l.moteur.journal_general(QDate(2025, 4, 11)).size(), 2u);
    QCOMPARE(l.moteur.journal_general(std::nullopt, QDate(2025, 4, 10)).size(), 2u);

    const auto mouvements = l.moteur.get_ecritures_par_compte("701");
    QCOMPARE(mouvements.size(), 2u);
    QCOMPARE(mouvements[0].date, QDate(2025, 4, 10));
    QCOMPARE(mouvements[1].credit, 50);
    // Unlike grand_livre, this query answers an unknown account with an empty list and does not
    // throw.
    QVERIFY(l.moteur.get_ecritures_par_compte("999").empty());
}

void TestMoteur::statistiques() {
    Livres l;
    auto s = l.moteur.get_statistiques();
    QCOMPARE(s.total_ecritures, 0);
    QCOMPARE(s.total_lignes, 0);
    QCOMPARE(s.total_debit, 0);
    QCOMPARE(s.comptes_utilises, 0);
    QCOMPARE(s.exercice, "2025");
    QVERIFY(s.exercice_ouvert);

    l.moteur.enregistrer_ecriture(vente(jan1, 100));
    l.moteur.enregistrer_ecriture(ecriture(jan1, {LigneEcriture::au_debit("571", 60),
                                                  LigneEcriture::au_debit("571", 40),
                                                  LigneEcriture::au_credit("701", 100)}));
    l.exercice->cloturer();
    // Closing the year blocks new entries but not reading: the statistics still work and now
    // report it as closed.
    s = l.moteur.get_statistiques();
    QCOMPARE(s.total_ecritures, 2);
    // Two lines from the sale and three from the second entry.
    QCOMPARE(s.total_lignes, 5);
    QCOMPARE(s.total_debit, 200);
    QCOMPARE(s.total_credit, 200);
    // Counts distinct codes, not lines: the five lines touch only 571 and 701.
    QCOMPARE(s.comptes_utilises, 2);
    QVERIFY(!s.exercice_ouvert);
}

QTEST_APPLESS_MAIN(TestMoteur)
#include "tst_moteur.moc"
