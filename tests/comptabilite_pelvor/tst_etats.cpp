// The five statements over small books that show the faults: the trial
// balance's columns, a shop's balance sheet that balances, results across
// years, carried totals against the whole book, and the console layouts.

#include "plan_test.h"

#include "comptabilite_pelvor/comptabilite_pelvor.h"
#include "comptabilite_pelvor/utils/console.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace comptabilite_pelvor;
using namespace comptabilite_pelvor::etats;

namespace {

// The shipped chart is read on the first call and then shared by the books that use it, so a test
// must not change it.
std::shared_ptr<ChargeurPlanComptable> plan_livre() {
    static const std::shared_ptr<ChargeurPlanComptable> c = [] {
        auto p = std::make_shared<ChargeurPlanComptable>();
        p->charger();
        return p;
    }();
    return c;
}

// A book with its own engine, whose year is 2026 by default. Entries may still be dated in other
// years, since `passer` bypasses the engine's checks.
struct Livre {
    // Must stay declared before `moteur`: members are initialised in declaration order, and the
    // engine is built from this pointer once `plan` has been moved into it.
    std::shared_ptr<ChargeurPlanComptable> chargeur;
    MoteurComptable moteur;
    int rang = 0;

    explicit Livre(std::shared_ptr<ChargeurPlanComptable> plan = plan_livre(), int annee = 2026)
        : chargeur(std::move(plan)),
          moteur(chargeur, std::make_shared<Exercice>(Exercice::annee_civile(annee))) {}

    // Stored entries enter unchecked, as an owner reloads them.
    void passer(const QDate &date, std::vector<LigneEcriture> lignes, const QString &journal = "OD",
                std::optional<QString> piece = std::nullopt, const QString &libelle = "Opération") {
        // Ids are e1, e2 and so on in recording order, so they are predictable and unique within a
        // book.
        moteur.ecritures.push_back(std::make_shared<Ecriture>(date, libelle, std::move(lignes), journal, piece,
                                                              QString("e%1").arg(++rang)));
    }
    // One amount for both sides, so an entry made here is balanced by construction.
    void simple(const QDate &date, const QString &debit, const QString &credit, qint64 montant,
                const QString &journal = "OD") {
        passer(date, {LigneEcriture::au_debit(debit, montant), LigneEcriture::au_credit(credit, montant)}, journal);
    }
};

// A shop's week: capital, purchase on credit, cash and credit sales, a
// customer payment, a supplier paid from a bank account that goes overdrawn,
// and equipment bought in cash.
void semaine(Livre &l) {
    // Balances after the week: 571 has 500 000 + 150 000 + 50 000 - 100 000 = 600 000 in debit,
    // 411 has 30 000 in debit, 401 has 80 000 in credit and 521 has 120 000 in credit. Several
    // tests rely on these figures, so a change here moves their expected values.
    l.simple(QDate(2026, 3, 2), "571", "101", 500'000);
    l.simple(QDate(2026, 3, 2), "601", "401", 200'000, "AC");
    l.simple(QDate(2026, 3, 3), "571", "701", 150'000, "VN");
    l.simple(QDate(2026, 3, 4), "411", "701", 80'000, "VN");
    l.simple(QDate(2026, 3, 5), "571", "411", 50'000, "CA");
    l.simple(QDate(2026, 3, 6), "401", "521", 120'000, "BQ");
    l.simple(QDate(2026, 3, 6), "2441", "571", 100'000, "CA");
}

// Writes each row as "code=balance" in the order of the section, so one comparison covers the
// choice of rows, their order and their amounts.
QStringList codes_et_soldes(const PartieBilan &p) {
    QStringList r;
    for (const LigneBilan &l : p.sections) r << QString("%1=%2").arg(l.code).arg(l.solde);
    return r;
}

// Per account, straight from the definition.
modeles::Totaux naif(const MoteurComptable &m, const QString &code, const std::optional<QDate> &debut,
                     const std::optional<QDate> &fin) {
    // Carried totals stand for what came before the loaded entries. They belong in a balance since
    // the beginning, hence only when there is no start date; a period counts its own movements
    // alone. Codes must match exactly, so sub-accounts are not added to their parent.
    modeles::Totaux t = debut ? modeles::Totaux{} : m.totaux_reportes.value(code);
    for (const auto &e : m.ecritures)
        if ((!debut || e->date >= *debut) && (!fin || e->date <= *fin))
            for (const auto &ligne : e->lignes)
                if (ligne.compte == code) t.debit += ligne.debit, t.credit += ligne.credit;
    return t;
}

// Collects console output for as long as it lives. The destructor removes the hook even when a
// failed comparison leaves the test early; without that, the next output would call a lambda whose
// `this` is gone. For the same reason the object must not be copied or moved.
struct Console {
    QString texte;
    Console() { utils::definir_sortie_console([this](const QString &t) { texte += t; }); }
    ~Console() { utils::definir_sortie_console({}); }
};

}  // namespace

class TestEtats : public QObject {
    Q_OBJECT

private slots:
    // "solde" is signed by the account's nature: debit minus credit for ACTIF and CHARGE, credit
    // minus debit for the others. "sd" and "sc" ignore the nature and hold the net amount,
    // unsigned, on the side where it lies.
    void balance_colonnes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("debit");
        QTest::addColumn<qint64>("credit");
        QTest::addColumn<qint64>("solde");
        QTest::addColumn<qint64>("sd");
        QTest::addColumn<qint64>("sc");
        // nature x class x side: the column follows debit minus credit.
        QTest::newRow("1 PASSIF créditeur") << "101" << 0LL << 500LL << 500LL << 0LL << 500LL;
        // A liability with 700 in debit and 500 in credit: the balance is 500 - 700 = -200, shown
        // as 200 in the debit column.
        QTest::newRow("1 PASSIF débiteur") << "101" << 700LL << 500LL << -200LL << 200LL << 0LL;
        QTest::newRow("1 ACTIF débiteur") << "109" << 300LL << 0LL << 300LL << 300LL << 0LL;
        QTest::newRow("4 PASSIF créditeur") << "401" << 0LL << 1000LL << 1000LL << 0LL << 1000LL;
        QTest::newRow("4 ACTIF débiteur") << "411" << 900LL << 0LL << 900LL << 900LL << 0LL;
        QTest::newRow("5 ACTIF créditeur") << "571" << 0LL << 300LL << -300LL << 0LL << 300LL;
        QTest::newRow("6 CHARGE débiteur") << "601" << 3000LL << 0LL << 3000LL << 3000LL << 0LL;
        // A product numbered in class 6: its sign follows the declared nature, not the first digit
        // of the code.
        QTest::newRow("6 PRODUIT créditeur") << "602" << 0LL << 50LL << 50LL << 0LL << 50LL;
        QTest::newRow("7 PRODUIT créditeur") << "701" << 0LL << 5000LL << 5000LL << 0LL << 5000LL;
        QTest::newRow("7 PRODUIT débiteur") << "701" << 80LL << 0LL << -80LL << 80LL << 0LL;
        // MIXTE counts as credit minus debit, so a debit of 40 gives -40.
        QTest::newRow("8 MIXTE débiteur") << "801" << 40LL << 0LL << -40LL << 40LL << 0LL;
        QTest::newRow("9 NEUTRE créditeur") << "901" << 0LL << 60LL << 60LL << 0LL << 60LL;
    }
    void balance_colonnes() {
        QFETCH(QString, code);
        QFETCH(qint64, debit);
        QFETCH(qint64, credit);
        QFETCH(qint64, solde);
        QFETCH(qint64, sd);
        QFETCH(qint64, sc);
        using plan_test::Ligne;
        // A flat chart in which each account is a root, so nature and first digit can be combined
        // freely without building parents.
        auto plan = plan_test::charge({{"101", "PASSIF", nullptr, 3, true},
                                       {"109", "ACTIF", nullptr, 3, true},
                                       {"401", "PASSIF", nullptr, 3, true},
                                       {"411", "ACTIF", nullptr, 3, true},
                                       {"571", "ACTIF", nullptr, 3, true},
                                       {"601", "CHARGE", nullptr, 3, true},
                                       {"602", "PRODUIT", nullptr, 3, true},
                                       {"701", "PRODUIT", nullptr, 3, true},
                                       {"801", "MIXTE", nullptr, 3, true},
                                       {"901", "NEUTRE", nullptr, 3, true}});
        Livre l(plan);
        // The debit and the credit go on separate lines because one line cannot hold both. Where a
        // side is 0, its line has no amount, which is allowed. The entry is mostly unbalanced,
        // which the unchecked insertion lets through.
        l.passer(QDate(2026, 1, 5), {LigneEcriture(code, debit, 0), LigneEcriture(code, 0, credit)});
        const auto rows = BalanceGenerator(l.moteur).generer();
        // The chart has ten accounts and one row comes out: accounts without movements are left
        // out.
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].total_debit, debit);
        QCOMPARE(rows[0].total_credit, credit);
        QCOMPARE(rows[0].solde, solde);
        QCOMPARE(rows[0].solde_debiteur, sd);
        QCOMPARE(rows[0].solde_crediteur, sc);
        QCOMPARE(rows[0].classe, code.left(1));
    }

    void balance_dates_ordre_sous_comptes() {
        Livre l;
        l.simple(QDate(2026, 3, 1), "4111", "701", 100);
        l.simple(QDate(2026, 3, 1), "411", "7011", 10);
        l.simple(QDate(2026, 3, 2), "101", "121", 1);
        l.simple(QDate(2026, 3, 3), "571", "701", 1000);
        const BalanceGenerator g(l.moteur);
        const auto jusquau2 = g.generer(QDate(2026, 3, 2));
        QStringList codes;
        for (const auto &r : jusquau2) codes << r.code;
        QStringList tries = codes;
        std::sort(tries.begin(), tries.end());
        QCOMPARE(codes, tries);
        QVERIFY(codes.indexOf("101") < codes.indexOf("411") && codes.indexOf("411") < codes.indexOf("4111"));
        // Returns a blank row when the code is missing, so the comparison fails on a zero total
        // instead of reading past the end.
        auto ligne = [](const std::vector<LigneBalanceGenerale> &rows, const QString &code) {
            for (const auto &r : rows)
                if (r.code == code) return r;
            return LigneBalanceGenerale{};
        };
        QCOMPARE(ligne(jusquau2, "411").total_debit, 10);   // 4111's line stays in 4111
        QCOMPARE(ligne(jusquau2, "4111").total_debit, 100);
        QCOMPARE(ligne(jusquau2, "701").total_credit, 100);  // 3 March excluded
        QCOMPARE(ligne(g.generer(QDate(2026, 3, 3)), "701").total_credit, 1100);  // inclusive
        // The date is a closing bound with no start: the 100 of 1 March and the 1000 of 3 March
        // are both counted, on the credit side.
        QCOMPARE(g.calculer_mouvements("701", QDate(2026, 3, 3)), (modeles::Totaux{0, 1100}));
        // The day before the first entry gives no rows, not rows filled with zeros.
        QVERIFY(g.generer(QDate(2026, 2, 28)).empty());
        const auto par_classe = g.generer_balance_par_classe();
        QStringList classes;
        for (const auto &[c, rows] : par_classe) classes << c;
        QCOMPARE(classes.first(), QString("1"));
        QVERIFY(std::is_sorted(classes.begin(), classes.end()));
        // Classes and groups, levels 1 and 2, have no place in the synthetic balance.
        for (const auto &r : g.generer_balance_synthetique()) QVERIFY(r.niveau >= 3);
    }

    void semaine_du_magasin() {
        Livre l;
        semaine(l);
        const QDate fin(2026, 3, 6);

        const auto balance = BalanceGenerator(l.moteur).generer(fin);
        qint64 sd = 0, sc = 0;
        for (const auto &r : balance) sd += r.solde_debiteur, sc += r.solde_crediteur;
        // Debit side: 2441 100 000, 411 30 000, 571 600 000 and 601 200 000. Credit side: 101 500
        // 000, 401 80 000, 521 120 000 and 701 230 000.
        QCOMPARE(sd, 930'000);
        QCOMPARE(sc, 930'000);

        const Bilan b = BilanGenerator(l.moteur).generer(fin);
        QCOMPARE(b.date, QString("2026-03-06"));
        QCOMPARE(codes_et_soldes(b.actif.actif_immobilise), (QStringList{"244=0", "2441=100000"}));  // a parent with a moving sub-account
        QCOMPARE(codes_et_soldes(b.actif.actif_circulant), (QStringList{"411=30000", "571=600000"}));
        // No entry touches 13: the generator adds this row itself from the year's result, 230 000
        // of sales less 200 000 of purchases. Without it the two sides would differ by 30 000.
        QCOMPARE(codes_et_soldes(b.passif.capitaux_propres), (QStringList{"101=500000", "13=30000"}));
        QCOMPARE(b.passif.capitaux_propres.sections.back().libelle, QString("Résultat net de l'exercice"));
        // The overdrawn bank account moves to the debts with a positive amount instead of lowering
        // the assets.
        QCOMPARE(codes_et_soldes(b.passif.dettes), (QStringList{"401=80000", "521=120000"}));
        // Assets are 100 000 + 30 000 + 600 000; the other side is 530 000 of equity and 200 000
        // of debts.
        QCOMPARE(b.totaux, (TotauxBilan{730'000, 730'000, 0}));

        const CompteResultat cr = CompteResultatGenerator(l.moteur).generer(QDate(2026, 1, 1), fin);
        QCOMPARE(cr.produits.total, 230'000);
        QCOMPARE(cr.charges.total, 200'000);
        QCOMPARE(cr.resultat, (SyntheseResultat{230'000, 200'000, 30'000, "BÉNÉFICE"}));
        // Two generators reach the result separately; this ties the income statement to the row in
        // the balance sheet.
        QCOMPARE(cr.resultat.resultat, b.passif.capitaux_propres.sections.back().solde);

        // The payment of 6 March falls after the end date, so the final balance is 700 000 and not
        // the 600 000 of the whole week.
        const GrandLivreCompte g = GrandLivreGenerator(l.moteur).generer("571", QDate(2026, 3, 3), QDate(2026, 3, 5));
        // The label is taken from the result itself, so this comparison bears on the code, the
        // nature and the side.
        QCOMPARE(g.compte, (CompteLivre{"571", g.compte.libelle, "ACTIF", "DEBIT"}));
        QCOMPARE(g.mouvements.size(), size_t(2));
        QCOMPARE(g.mouvements[0].solde, 650'000);  // from the 500 000 brought forward
        QCOMPARE(g.solde_final, 700'000);          // the balance at the end date

        // The journal gives one row per line of an entry: two sales of two lines make four rows.
        const auto journal = JournalGeneralGenerator(l.moteur).generer(std::nullopt, std::nullopt, QString("VN"));
        QCOMPARE(journal.size(), size_t(4));
        QVERIFY(JournalGeneralGenerator(l.moteur).generer(std::nullopt, std::nullopt, QString("vn")).empty());
        QCOMPARE(JournalGeneralGenerator(l.moteur).generer(std::nullopt, std::nullopt, QString("")).size(), size_t(14));
        QStringList groupes;
        for (const auto &[code, rows] : JournalGeneralGenerator(l.moteur).generer_par_journal()) groupes << code;
        // Groups come in the order in which each journal first appears in the book, not in
        // alphabetical order.
        QCOMPARE(groupes, (QStringList{"OD", "AC", "VN", "CA", "BQ"}));
    }

    void bilan_regles() {
        Livre l;
        // 109 debited shows negative in equity; a zero posting parent with a
        // moving sub-account shows with 0; a cash account in credit is a debt.
        l.simple(QDate(2026, 2, 1), "109", "101", 1000);
        l.simple(QDate(2026, 2, 1), "5211", "571", 400);
        l.simple(QDate(2026, 2, 2), "521", "5711", 50);
        l.simple(QDate(2026, 2, 2), "5711", "521", 50);
        const Bilan b = BilanGenerator(l.moteur).generer(QDate(2026, 2, 28));
        QCOMPARE(codes_et_soldes(b.passif.capitaux_propres), (QStringList{"101=1000", "109=-1000"}));
        // 521 and 5711 both end at zero after the two entries of 50. Only 521 is shown, because
        // its sub-account 5211 has a balance; 5711 has none below it and disappears.
        QCOMPARE(codes_et_soldes(b.actif.actif_circulant), (QStringList{"521=0", "5211=400"}));
        QCOMPARE(codes_et_soldes(b.passif.dettes), QStringList{"571=400"});
        // The assets are 400; the other side is 1000 - 1000 of equity plus the 400 of debt, so the
        // negative row of 109 is needed for the balance.
        QCOMPARE(b.totaux.difference, 0);
        QVERIFY(BilanGenerator(l.moteur).generer(QDate(2026, 1, 31)).actif.actif_circulant.sections.empty());
    }

    void bilan_deux_exercices() {
        Livre l;
        l.simple(QDate(2025, 6, 1), "571", "701", 100'000);
        l.simple(QDate(2025, 7, 1), "601", "571", 40'000);
        l.simple(QDate(2026, 2, 1), "571", "701", 30'000);
        l.simple(QDate(2026, 2, 2), "811", "571", 5'000);  // class 8 is in the result
        const Bilan b = BilanGenerator(l.moteur).generer(QDate(2026, 3, 1));
        // The result is split at the start of the year of the requested date: 100 000 - 40 000
        // from 2025 goes to 12, and 30 000 - 5 000 from 2026 goes to 13. Together they match the
        // 85 000 left in cash.
        QCOMPARE(codes_et_soldes(b.passif.capitaux_propres), (QStringList{"12=60000", "13=25000"}));
        QCOMPARE(b.passif.capitaux_propres.sections.front().libelle, QString("Report à nouveau"));
        QCOMPARE(codes_et_soldes(b.actif.actif_circulant), QStringList{"571=85000"});
        QCOMPARE(b.totaux.difference, 0);
        // Seen from the end of 2025, the same 60 000 is the result of the current year and no row
        // 12 appears. The requested date decides, not the engine's year, which is 2026 here.
        const Bilan fin2025 = BilanGenerator(l.moteur).generer(QDate(2025, 12, 31));
        QCOMPARE(codes_et_soldes(fin2025.passif.capitaux_propres), QStringList{"13=60000"});
    }

    void livres_aleatoires() {
        // A fixed seed gives the same books at each run, so a failure can be reproduced.
        QRandomGenerator rng(2026);
        std::vector<QString> postables;
        for (const auto &c : plan_livre()->get_comptes_mouvement())
            if (c->code.at(0) >= '1' && c->code.at(0) <= '8') postables.push_back(c->code);
        for (int livre = 0; livre < 20; ++livre) {
            Livre l;
            for (int i = 0; i < 60; ++i) {
                std::vector<LigneEcriture> lignes;
                qint64 total = 0;
                // The limit is drawn again at each pass. There is at least one debit line and at
                // most three, and the third comes up in only 2 cases out of 9 (2/3 times 1/3).
                for (int k = 0; k < 1 + int(rng.bounded(3)); ++k) {
                    const qint64 m = 1 + rng.bounded(100'000);
                    total += m;
                    lignes.push_back(LigneEcriture::au_debit(postables[rng.bounded(int(postables.size()))], m));
                }
                // One credit for the sum of the debits balances the entry, whatever accounts were
                // drawn. The checks below depend on it, since nothing verifies the entry on its
                // way in.
                lignes.push_back(LigneEcriture::au_credit(postables[rng.bounded(int(postables.size()))], total));
                // Dates run from 1 January 2025 to 1 December 2026, so the books cover two years
                // and the split between earlier and current result is exercised.
                l.passer(QDate(2025, 1, 1).addDays(rng.bounded(700)), std::move(lignes));
            }
            // The closing date can be any day of 2025 or 2026, so entries may fall on either side
            // of it.
            const QDate date = QDate(2025, 1, 1).addDays(rng.bounded(730));
            const Bilan b = BilanGenerator(l.moteur).generer(date);
            QCOMPARE(b.totaux.difference, 0);
            qint64 sd = 0, sc = 0;
            for (const auto &r : BalanceGenerator(l.moteur).generer(date)) {
                sd += r.solde_debiteur, sc += r.solde_crediteur;
                // Each row is compared with a direct sum over the lines, which shares no code with
                // the generator.
                const auto t = naif(l.moteur, r.code, std::nullopt, date);
                QCOMPARE(r.total_debit, t.debit);
                QCOMPARE(r.total_credit, t.credit);
            }
            QCOMPARE(sd, sc);
            // When the drawn date is in 2025, this period ends before it starts; the statement is
            // then empty and the loop below checks nothing for that book.
            const QDate debut(2026, 1, 1);
            const CompteResultat cr = CompteResultatGenerator(l.moteur).generer(debut, date);
            for (const auto &r : cr.produits.sections) {
                const auto t = naif(l.moteur, r.code, debut, date);
                QCOMPARE(r.montant, t.credit - t.debit);
            }
        }
    }

    void totaux_reportes() {
        // The reference book, held whole. A second book will hold only the entries of 2026 plus
        // totals for the rest, and must give the same statements wherever it is able to answer.
        Livre entier;
        entier.simple(QDate(2025, 5, 1), "571", "701", 40'000, "VN");
        entier.simple(QDate(2025, 11, 1), "601", "401", 10'000, "AC");
        semaine(entier);
        entier.simple(QDate(2026, 3, 9), "571", "701", 7'000, "VN");
        entier.simple(QDate(2026, 3, 10), "601", "571", 2'000, "AC");
        const QDate coupure(2026, 1, 1);

        // The same book split at the year's start: its entries, plus the carried totals.
        StockageMemoire store;
        for (const auto &e : entier.moteur.ecritures) store.sauvegarder_ecriture(*e);
        Livre partiel;
        // These two fields go together: the date says from when entries are in memory, and the
        // totals stand for what precedes it. Both must be cut at the same day, or movements would
        // be lost or counted twice.
        partiel.moteur.debut_memoire = coupure;
        partiel.moteur.totaux_reportes = store.obtenir_totaux_avant(coupure);
        for (const Ecriture &e : store.obtenir_ecritures_par_periode(coupure, QDate(2026, 12, 31)))
            partiel.moteur.ecritures.push_back(std::make_shared<Ecriture>(e));
        // Seven entries of the week and two later ones; the two of 2025 survive only in the
        // carried totals.
        QCOMPARE(partiel.moteur.ecritures.size(), size_t(9));

        // 31 December 2025 is the earliest date that the partial book can answer, because the
        // carried totals are exactly the balances at the end of that day.
        for (const auto &date : {std::optional<QDate>(), std::optional<QDate>(QDate(2025, 12, 31)),
                                 std::optional<QDate>(QDate(2026, 3, 4)), std::optional<QDate>(QDate(2026, 3, 9))})
            QCOMPARE(BalanceGenerator(partiel.moteur).generer(date), BalanceGenerator(entier.moteur).generer(date));
        // The balance sheet starts one day later than the trial balance. It needs the result of
        // the year apart from earlier ones, and carried totals do not separate years; from the cut
        // onwards, all that was carried is simply earlier result.
        for (const QDate &date : {coupure, QDate(2026, 3, 4), QDate(2026, 3, 31)}) {
            const Bilan b = BilanGenerator(partiel.moteur).generer(date);
            QCOMPARE(b, BilanGenerator(entier.moteur).generer(date));
            QCOMPARE(b.totaux.difference, 0);
        }
        QCOMPARE(partiel.moteur.calculer_solde_compte("571", QDate(2026, 3, 9)),
                 entier.moteur.calculer_solde_compte("571", QDate(2026, 3, 9)));
        const GrandLivreCompte livre = GrandLivreGenerator(partiel.moteur).generer("571", QDate(2026, 3, 3));
        QCOMPARE(livre, GrandLivreGenerator(entier.moteur).generer("571", QDate(2026, 3, 3)));
        // The running balance starts from the carried 40 000 of 2025 and the 500 000 of 2 March,
        // then adds the first movement in the period: 690 000.
        QCOMPARE(livre.mouvements.front().solde, 40'000 + 500'000 + 150'000);
        QCOMPARE(CompteResultatGenerator(partiel.moteur).generer(coupure, QDate(2026, 3, 31)),
                 CompteResultatGenerator(entier.moteur).generer(coupure, QDate(2026, 3, 31)));

        // What needs earlier movements or earlier totals is refused.
        const QString refus = "Période antérieure aux écritures chargées";
        // True only for this exact message. Another ErreurValeur gives false, and an exception of
        // another type escapes and fails the test.
        auto refuse = [&](auto &&appel) {
            try {
                appel();
            } catch (const ErreurValeur &e) {
                return e.message() == refus;
            }
            return false;
        };
        const MoteurComptable &m = partiel.moteur;
        // A single day before the cut is enough for a refusal: the movements of that day are no
        // longer there to be listed.
        QVERIFY(refuse([&] { JournalGeneralGenerator(m).generer(QDate(2025, 12, 31)); }));
        // No start date means from the beginning, which the partial book cannot list either.
        QVERIFY(refuse([&] { JournalGeneralGenerator(m).generer(); }));
        QVERIFY(refuse([&] { GrandLivreGenerator(m).generer("571"); }));
        QVERIFY(refuse([&] { CompteResultatGenerator(m).generer(QDate(2025, 12, 1), QDate(2026, 3, 31)); }));
        // One day earlier than the last date accepted above: the carried totals cannot be taken
        // back to a previous day.
        QVERIFY(refuse([&] { BalanceGenerator(m).generer(QDate(2025, 12, 30)); }));
        QVERIFY(refuse([&] { BilanGenerator(m).generer(QDate(2025, 12, 31)); }));
        QVERIFY(refuse([&] { m.journal_general(); }));
        QVERIFY(refuse([&] { m.calculer_solde_compte("571", QDate(2025, 6, 1)); }));
        // The cut itself is accepted as a start, so the limit is inclusive.
        QVERIFY(!refuse([&] { JournalGeneralGenerator(m).generer(coupure); }));
    }

    void compte_resultat_bornes() {
        Livre l;
        // Entries on both bounds of March and just outside them, 28 February and 1 April, show
        // that the first and last days are included and their neighbours are not.
        l.simple(QDate(2026, 3, 1), "571", "701", 1000);
        l.simple(QDate(2026, 3, 31), "701", "571", 1500);  // a product debited more than credited
        l.simple(QDate(2026, 2, 28), "601", "571", 400);
        l.simple(QDate(2026, 4, 1), "601", "571", 400);
        l.simple(QDate(2026, 3, 15), "811", "571", 9);  // class 8 stays out of this statement
        const CompteResultatGenerator g(l.moteur);
        const CompteResultat r = g.generer(QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(r.periode, (PeriodeResultat{"2026-03-01", "2026-03-31"}));
        QCOMPARE(r.produits.sections.size(), size_t(1));
        // 1000 credited less 1500 debited gives -500. The row stays among the products with its
        // sign and is not moved to the charges.
        QCOMPARE(r.produits.sections[0].montant, -500);
        QVERIFY(r.charges.sections.empty());
        QCOMPARE(r.resultat, (SyntheseResultat{-500, 0, -500, "PERTE"}));
        // An unknown code gives 0 here, whereas the general ledger refuses it with an error.
        QCOMPARE(g.calculer_solde_periode("999", QDate(2026, 1, 1), QDate(2026, 12, 31)), 0);
        QCOMPARE(g.calculer_solde_periode("601", QDate(2026, 2, 28), QDate(2026, 4, 1)), 800);
        // A period whose end precedes its start is not an error: it holds no movements. A result
        // of exactly 0 is labelled as a profit; the loss label needs a negative one.
        const CompteResultat vide = g.generer(QDate(2026, 3, 31), QDate(2026, 3, 1));
        QCOMPARE(vide.resultat, (SyntheseResultat{0, 0, 0, "BÉNÉFICE"}));
        QCOMPARE(g.calculer_resultat(QDate(2026, 3, 1), QDate(2026, 3, 31)), r.resultat);
    }

    void grand_livre_et_journal() {
        Livre l;
        // Recorded before the entry of 1 March, so that the ledger has to sort by date, and on the
        // same day as the third entry, so that the recording order settles the tie.
        l.passer(QDate(2026, 3, 2), {LigneEcriture::au_debit("571", 300), LigneEcriture::au_credit("701", 300)}, "VN",
                 QString("B"));
        l.passer(QDate(2026, 3, 1), {LigneEcriture::au_debit("571", 100), LigneEcriture::au_debit("571", 50),
                                     LigneEcriture::au_credit("701", 150, QString("ligne"))},
                 "VN", QString("A"));
        l.passer(QDate(2026, 3, 2), {LigneEcriture::au_debit("5711", 9), LigneEcriture::au_credit("571", 9)}, "CA");
        const GrandLivreCompte g = GrandLivreGenerator(l.moteur).generer("571");
        QStringList pieces;
        QList<qint64> soldes;
        for (const auto &m : g.mouvements) pieces << m.piece.value_or("-"), soldes << m.solde;
        QCOMPARE(pieces, (QStringList{"A", "A", "B", "-"}));  // date, then recording order
        // The two lines of entry A on 571 remain two movements: 100, then 150. B brings 450 and
        // the last credit of 9 leaves 441; the debit on 5711 does not come into it.
        QCOMPARE(soldes, (QList<qint64>{100, 150, 450, 441}));
        // The ledger balance is debit minus credit whatever the nature, so a product account in
        // credit is negative here, although the trial balance shows it as positive.
        QCOMPARE(GrandLivreGenerator(l.moteur).generer("701").solde_final, -450);
        QVERIFY(GrandLivreGenerator(l.moteur).generer("571", QDate(2026, 3, 3), QDate(2026, 3, 1)).mouvements.empty());
        try {
            GrandLivreGenerator(l.moteur).generer("999");
            QFAIL("code inconnu accepté");
        } catch (const ErreurValeur &e) {
            QCOMPARE(e.message(), QString("Compte 999 inexistant"));
        }
        const auto rows = JournalGeneralGenerator(l.moteur).generer(QDate(2026, 3, 2), QDate(2026, 3, 2));
        // The two entries dated 2 March have two lines each.
        QCOMPARE(rows.size(), size_t(4));
        QCOMPARE(rows[0].piece, std::optional<QString>("B"));
        QCOMPARE(rows[2].libelle, QString("Opération"));
        QVERIFY(!rows[2].piece);
        const auto tous = JournalGeneralGenerator(l.moteur).generer();
        QCOMPARE(tous[2].libelle, QString("Opération"));  // the entry's label, not the line's
    }

    void affichage() {
        Livre l;
        semaine(l);
        Console c;
        // The second argument limits the rows printed: three of the eight accounts that moved,
        // hence the "5 autres comptes" further down.
        BalanceGenerator(l.moteur).afficher(std::nullopt, 3);
        const QStringList lignes = c.texte.split('\n');
        QCOMPARE(lignes[0], QString("101        Capital social                                      0      500,000"));
        QCOMPARE(lignes[3], QString());
        QCOMPARE(lignes[4], QString("... et 5 autres comptes"));
        // The totals cover the eight accounts and not just the three printed ones; otherwise they
        // would not match.
        QVERIFY(c.texte.contains(QString("TOTAUX").leftJustified(50) + "      930,000      930,000\n"));
        QVERIFY(c.texte.contains("\n✅ BALANCE ÉQUILIBRÉE\n"));

        // The text accumulates from one call to the next, so it is emptied before each layout is
        // checked.
        c.texte.clear();
        JournalGeneralGenerator(l.moteur).afficher(std::nullopt, QDate(2026, 3, 3), QString("VN"));
        QVERIFY(c.texte.contains("\n📓 JOURNAL GÉNÉRAL - VN du début au 2026-03-03\n"));
        QVERIFY(c.texte.contains("2026-03-03   VN" + QString(16, ' ') + "571" + QString(8, ' ') + "Opération"));  // no piece: blank
        QVERIFY(c.texte.contains("✅ JOURNAL ÉQUILIBRÉ\n"));

        c.texte.clear();
        // Turns the week's profit into a loss: charges rise to 1 200 000 against 230 000 of
        // products. The loss is printed as 970,000 without a minus sign, since the word already
        // says it.
        l.simple(QDate(2026, 3, 7), "601", "571", 1'000'000);
        CompteResultatGenerator(l.moteur).afficher(QDate(2026, 3, 1), QDate(2026, 3, 31));
        QVERIFY(c.texte.contains("  601 - Achats de marchandises: 1,200,000 FCFA\n"));
        QVERIFY(c.texte.contains("❌ RÉSULTAT: PERTE de 970,000 FCFA\n"));

        c.texte.clear();
        GrandLivreGenerator(l.moteur).afficher("411");
        // Credit sale of 80 000 less the customer's payment of 50 000.
        QVERIFY(c.texte.contains(QString("SOLDE FINAL").leftJustified(78) + "       30,000\n"));
        c.texte.clear();
        // The date precedes the purchase added on 7 March, so the total is still the week's 730
        // 000.
        BilanGenerator(l.moteur).afficher(QDate(2026, 3, 6));
        QVERIFY(c.texte.contains("📊 BILAN AU 2026-03-06\n"));
        QVERIFY(c.texte.contains("  TOTAL PASSIF: 730,000 FCFA\n"));
        QCOMPARE(utils::montant_console(-1'500'000), QString("-1,500,000"));
        // The smallest qint64 has no positive counterpart in the type, so the formatting cannot
        // simply negate the amount before it places the separators.
        QCOMPARE(utils::montant_console(std::numeric_limits<qint64>::min()), QString("-9,223,372,036,854,775,808"));
    }
};

// Runs with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestEtats)
#include "tst_etats.moc"
