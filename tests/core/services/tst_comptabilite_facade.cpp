// The accounting screens' facade over the shop's own books (three years in
// the store, the current one in memory) and the statement generators it
// hands the tabs.
#include "comptabilite_pelvor/livres_test.h"
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "core/controllers/comptabilite_controller.h"
#include "core/db/config.h"
#include "core/services/comptabilite/comptabilite.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <spdlog/spdlog.h>

using namespace comptabilite_pelvor;
using livres_test::C;
using livres_test::D;
using Facade = comptabilite::ComptabiliteService;

namespace {

// Runs the accounting facade and the statement generators against known books and checks the
// figures they return. The fixture writes past entries into the temporary shop file, then builds
// the shop's books on it, and the facade works on the same engine and store. QtTest runs the slots
// in declaration order and they share those books, so the posting tests read their figures first
// and compare differences rather than fixed totals. The generator tests further down draw their
// own books in memory and leave the shop's alone. The day is read once at start-up and serves the
// whole run.
const QDate AUJOURDHUI = QDate::currentDate();
const int ANNEE = AUJOURDHUI.year();

// Asks the store for its count, not the engine. Tests set this number beside
// moteur->ecritures.size() to tell an entry that reached the file from one that is only in memory.
qint64 stockees()
{
    return comptabilite::ComptabiliteService::get_instance()->stockage->get_statistiques().nombre_ecritures;
}

// An engine holding only the entries of [debut, fin] of another one.
std::unique_ptr<noyau::MoteurComptable> extrait(const noyau::MoteurComptable& m, const QDate& debut, const QDate& fin)
{
    // The new engine gets the same chart and fiscal year, but none of the source's other state, so
    // a statement drawn on it can come only from the entries copied below.
    auto e = std::make_unique<noyau::MoteurComptable>(m.chargeur, m.exercice);
    // Both bounds are inclusive and the source order is kept.
    for (const auto& x : m.ecritures)
        if (x->date >= debut && x->date <= fin)
            e->ecritures.push_back(x);
    return e;
}

} // namespace

// Members are destroyed in reverse order of declaration: the books go first, then the signals,
// then the temporary database they were built on. Keep that order when adding a member.
class TstComptabiliteFacade : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signaux;
    std::unique_ptr<test_support::LivresBoutique> m_livres;

    // Asks for the singleton at each call instead of keeping it in a member, so the fixture holds
    // no reference of its own when cleanupTestCase resets the instance.
    std::shared_ptr<Facade> facade() { return Facade::get_instance(); }

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        // Comes before the rest because the store opened below takes its path from get_db_path().
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signaux = std::make_unique<ProcessSignals>();
        // Three years already in the shop's file: the books load the current
        // one and carry the totals of the two before.
        {
            // The store is local to this block, so it is gone before the shop's books open the
            // same file.
            stockage::StockageSQLAlchemy s(get_db_path());
            s.initialiser();
            int n = 0;
            // n runs on across the years: 1 to 4 two years ago, 5 to 8 last year, then the current
            // year. Sales are 1000 * n, so account 571 enters the current year with 1000 * (1 +
            // ... + 8) = 36000.
            for (int annee : {ANNEE - 2, ANNEE - 1, ANNEE}) {
                s.sauvegarder_exercice(modeles::Exercice::annee_civile(annee));
                for (int mois = 1; mois <= 12; mois += 3) {
                    const QDate d(annee, mois, 10);
                    // Nothing is dated in the future. Before 10 January the current year therefore
                    // stays empty, and tests cannot count on it holding entries.
                    if (d > AUJOURDHUI)
                        continue;
                    ++n;
                    s.sauvegarder_ecriture(modeles::Ecriture(d, QStringLiteral("Vente"), {D("571", 1000 * n), C("701", 1000 * n)},
                                                             QStringLiteral("VT"), QStringLiteral("V-%1").arg(n)));
                    // Purchases carry no piece number, sales do. Both take the same n, so April of
                    // last year (n = 6) has a sale of 6000 and a purchase of 1800.
                    s.sauvegarder_ecriture(modeles::Ecriture(d, QStringLiteral("Achat"), {D("601", 300 * n), C("401", 300 * n)},
                                                             QStringLiteral("AC")));
                }
            }
        }
        // Built once the file is filled, so that its load finds the three years.
        m_livres = std::make_unique<test_support::LivresBoutique>();
        // A failure here makes QtTest skip the test slots, instead of letting them run on a facade
        // without books.
        QVERIFY(facade()->est_initialise());
    }

    void cleanupTestCase()
    {
        // The facade points at the engine owned by the books (see champs_du_montage), so it is let
        // go before they are destroyed.
        Facade::reset_instance();
        m_livres.reset();
    }

    void champs_du_montage()
    {
        auto f = facade();
        ComptabiliteIntegration& i = m_livres->integration();
        QCOMPARE(f.get(), facade().get());
        // Addresses are compared, not contents: an entry posted through either side must show in
        // the other without any copying.
        QCOMPARE(f->moteur, &i.moteur());
        QCOMPARE(f->chargeur, i.chargeur());
        QCOMPARE(f->plan.size(), size_t(i.chargeur()->comptes.size()));
        QCOMPARE(f->exercice->code, QString::number(ANNEE));
        // The generator keeps a reference to the engine, so it has to be the engine that receives
        // the new entries.
        QCOMPARE(&f->balance_gen->moteur, f->moteur);
        // Entries dated from this day on are held one by one; older ones count through carried
        // totals.
        QCOMPARE(f->moteur->debut_memoire, QDate(ANNEE, 1, 1));
    }

    void ecriture_visible_partout()
    {
        auto f = facade();
        const QDate debut(ANNEE, 1, 1);
        // Baselines are read before posting, since the setup's amounts depend on the day the test
        // is run.
        const qint64 caisse = f->get_solde_compte(QStringLiteral("571"));
        const qint64 produits = f->get_compte_resultat(debut, AUJOURDHUI).produits.total;
        const qint64 en_base = stockees();
        const size_t en_memoire = f->moteur->ecritures.size();

        modeles::Ecriture e(AUJOURDHUI, QStringLiteral("Vente comptoir"), {D("571", 12500), C("701", 12500)},
                            QStringLiteral("VT"), QStringLiteral("VTE-T1"));
        QVERIFY(f->enregistrer_ecriture(e));
        QVERIFY(f->derniere_erreur().isEmpty());

        QCOMPARE(f->moteur->ecritures.size(), en_memoire + 1);
        // Memory and file must both grow by one: an entry in only one of them would vanish, or
        // appear, at the next load.
        QCOMPARE(stockees(), en_base + 1);
        const auto liste = f->get_ecritures(AUJOURDHUI, AUJOURDHUI, QStringLiteral("VT"));
        QVERIFY(!liste.empty());
        // On 10 January, April, July or October the setup has also stored a VT sale dated today.
        // The new entry must still come first in the list.
        QCOMPARE(liste.front().id, e.id);
        QCOMPARE(liste.front().total_debit, 12500.0);
        QCOMPARE(f->get_solde_compte(QStringLiteral("571")), caisse + 12500);
        const comptabilite::CompteResultat cr = f->get_compte_resultat(debut, AUJOURDHUI);
        QCOMPARE(cr.produits.total, produits + 12500);
        // The result is recomputed from the two totals, so a sale counted in the products but not
        // in the result would show.
        QCOMPARE(cr.resultat.resultat, cr.produits.total - cr.charges.total);
        const comptabilite::Bilan b = f->get_bilan(AUJOURDHUI);
        // The sale raises the till and the year's result by the same 12500, which keeps the two
        // sides equal.
        QCOMPARE(b.totaux.difference, qint64(0));
        QVERIFY(b.totaux.total_actif > 0);
        const auto ligne_caisse = std::find_if(b.actif.sections.begin(), b.actif.sections.end(),
                                               [](const auto& l) { return l.code == QLatin1String("571"); });
        // Checked before the iterator is dereferenced on the next line.
        QVERIFY(ligne_caisse != b.actif.sections.end());
        QCOMPARE(ligne_caisse->solde, caisse + 12500);
        const auto gl = f->get_grand_livre(QStringLiteral("571"), AUJOURDHUI, AUJOURDHUI);
        QVERIFY(!gl.mouvements.empty());
        // In the ledger the newest movement is the last one, the reverse of get_ecritures.
        QCOMPARE(gl.mouvements.back().debit, qint64(12500));
        bool dans_balance = false;
        for (const auto& r : f->get_balance())
            dans_balance = dans_balance || (r.code == QLatin1String("571") && r.solde == caisse + 12500);
        QVERIFY(dans_balance);
        const StatistiquesComptables st = f->get_statistiques();
        QCOMPARE(st.stockage.nombre_ecritures, en_base + 1);
        QCOMPARE(st.moteur.total_ecritures, qint64(en_memoire + 1));
        QCOMPARE(st.plan_comptable, qint64(f->plan.size()));
    }

    // In each row one thing is wrong. The first is 1000 against 900 on a valid account; the other
    // two balance at 1000, so the account alone can cause the refusal.
    void refus_sans_trace_data()
    {
        QTest::addColumn<QString>("compte");
        QTest::addColumn<qint64>("credit");
        QTest::newRow("déséquilibrée") << "701" << qint64(900);
        QTest::newRow("compte inconnu") << "7999999" << qint64(1000);
        QTest::newRow("compte de regroupement") << "70" << qint64(1000);
    }
    void refus_sans_trace()
    {
        QFETCH(QString, compte);
        QFETCH(qint64, credit);
        auto f = facade();
        const size_t en_memoire = f->moteur->ecritures.size();
        const qint64 en_base = stockees();
        const qint64 caisse = f->get_solde_compte(QStringLiteral("571"));
        // The debit on 571 is valid by itself. If the engine applied lines before checking the
        // whole entry, the till balance compared below would move by 1000.
        modeles::Ecriture e(AUJOURDHUI, QStringLiteral("Refusée"),
                            {D("571", 1000), modeles::LigneEcriture::au_credit(compte, credit)});
        QVERIFY(!f->enregistrer_ecriture(e));
        QVERIFY(!f->derniere_erreur().isEmpty());
        QCOMPARE(f->moteur->ecritures.size(), en_memoire);
        QCOMPARE(stockees(), en_base);
        QCOMPARE(f->get_solde_compte(QStringLiteral("571")), caisse);
    }

    // Another program holds the file's write lock: the entry is refused and
    // neither the books on screen nor the file take it.
    void magasin_verrouille()
    {
        auto f = facade();
        const size_t en_memoire = f->moteur->ecritures.size();
        const qint64 en_base = stockees();
        {
            // A connection under its own name stands in for the other program; the default
            // connection is left untouched.
            QSqlDatabase autre = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre_programme"));
            autre.setDatabaseName(get_db_path());
            QVERIFY(autre.open());
            QSqlQuery q(autre);
            // BEGIN IMMEDIATE takes SQLite's write lock at once, without having to write anything.
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            // Balanced and on accounts accepted elsewhere in these tests, so the lock is what gets
            // it refused.
            modeles::Ecriture e(AUJOURDHUI, QStringLiteral("Pendant le verrou"), {D("571", 700), C("701", 700)});
            QVERIFY(!f->enregistrer_ecriture(e));
            QVERIFY(!f->derniere_erreur().isEmpty());
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            q.finish();
            autre.close();
        }
        // Qt wants no QSqlDatabase or QSqlQuery object left on a connection when it is removed,
        // hence the block closed just above.
        QSqlDatabase::removeDatabase(QStringLiteral("autre_programme"));
        QCOMPARE(f->moteur->ecritures.size(), en_memoire);
        QCOMPARE(stockees(), en_base);
    }

    // Periods before the loaded year read the store: the same figures as an
    // engine over every stored entry.
    void annees_anterieures_comme_le_livre_entier()
    {
        auto f = facade();
        const auto entier = m_livres->integration().moteur_depuis(std::nullopt);
        const QDate avril(ANNEE - 1, 4, 1);
        const QDate fin_avril(ANNEE - 1, 4, 30);
        const QDate fin_annee(ANNEE - 1, 12, 31);

        const auto liste = f->get_ecritures(avril, fin_avril);
        // The sale and the purchase of 10 April.
        QCOMPARE(liste.size(), size_t(2));
        for (const auto& l : liste)
            QCOMPARE(l.date_ecriture, QDate(ANNEE - 1, 4, 10));

        QCOMPARE(f->get_bilan(fin_annee), comptabilite::BilanGenerator(*entier).generer(fin_annee));
        QCOMPARE(f->get_bilan(fin_annee).totaux.difference, qint64(0));
        QCOMPARE(f->get_compte_resultat(avril, fin_avril), comptabilite::CompteResultatGenerator(*entier).generer(avril, fin_avril));
        // Guards the comparison above, which two empty statements would also pass. April's sale
        // gives 6000.
        QVERIFY(f->get_compte_resultat(avril, fin_avril).produits.total > 0);
        const auto gl = f->get_grand_livre(QStringLiteral("571"), avril, fin_avril);
        const auto attendu = entier->grand_livre(QStringLiteral("571"), avril, fin_avril);
        QCOMPARE(gl.mouvements.size(), attendu.mouvements.size());
        QCOMPARE(gl.solde_final, attendu.solde_final);
        // An unknown account raises an error and is not reported as a zero balance.
        QVERIFY_THROWS_EXCEPTION(noyau::ErreurCompteInexistant, f->get_solde_compte(QStringLiteral("7999999")));
    }

    void recherche_de_comptes()
    {
        auto f = facade();
        // An empty search gives an empty list, not the whole chart.
        QVERIFY(f->rechercher_comptes(QString()).empty());
        bool caisse = false;
        for (const auto& c : f->rechercher_comptes(QStringLiteral("CAISSE")))
            caisse = caisse || c.code == QLatin1String("571");
        QVERIFY(caisse);
        // A result may match by its number or by its label.
        for (const auto& c : f->rechercher_comptes(QStringLiteral("5711")))
            QVERIFY(c.code.contains(QLatin1String("5711")) || c.libelle.contains(QLatin1String("5711")));
    }

    // ---- the generators, on books the tests draw --------------------------------

    void bilan_equilibre_sur_livres_tires()
    {
        // Random balanced entries over the year among accounts of classes 1 to 7,
        // each side of its balance in turn.
        const QStringList codes{QStringLiteral("101"), QStringLiteral("2441"), QStringLiteral("311"),
                                QStringLiteral("401"), QStringLiteral("411"),  QStringLiteral("4452"),
                                QStringLiteral("521"), QStringLiteral("571"),  QStringLiteral("5711"),
                                QStringLiteral("601"), QStringLiteral("622"),  QStringLiteral("701"),
                                QStringLiteral("707")};
        // Fixed seeds replay the same draws, so a failure can be reproduced within the same year.
        for (quint32 graine : {1u, 7u, 42u, 2026u}) {
            QRandomGenerator hasard(graine);
            livres_test::Livres l(ANNEE);
            for (int i = 0; i < 200; ++i) {
                const QString debit = codes.at(hasard.bounded(codes.size()));
                QString credit = codes.at(hasard.bounded(codes.size()));
                // An entry needs two different accounts. Such draws are dropped, so a run holds at
                // most 200 entries.
                if (credit == debit)
                    continue;
                // The upper bound is exclusive: amounts go from 1 to 499999.
                const qint64 m = hasard.bounded(1, 500000);
                // Offsets 0 to 364 keep the date inside the year, leap or not.
                const QDate d = QDate(ANNEE, 1, 1).addDays(hasard.bounded(365));
                l.placer(d, {modeles::LigneEcriture::au_debit(debit, m), modeles::LigneEcriture::au_credit(credit, m)});
            }
            for (int mois = 1; mois <= 12; ++mois) {
                // Last day of the month, whatever its length: 1 February becomes 1 March, then 28
                // or 29 February.
                const QDate fin = QDate(ANNEE, mois, 1).addMonths(1).addDays(-1);
                const comptabilite::Bilan b = comptabilite::BilanGenerator(l.moteur).generer(fin);
                QCOMPARE(b.totaux.difference, qint64(0));
                QCOMPARE(b.totaux.total_actif, b.actif.total);
                // The rows come by level, and the totals are their sums.
                qint64 somme = 0;
                for (size_t k = 0; k < b.actif.sections.size(); ++k) {
                    somme += b.actif.sections[k].solde;
                    if (k > 0)
                        QVERIFY(b.actif.sections[k - 1].niveau <= b.actif.sections[k].niveau);
                }
                QCOMPARE(somme, b.actif.total);
                // Only the period counts: the same statement as over its entries alone.
                const QDate debut = QDate(ANNEE, mois, 1);
                // The income statement covers the month alone, while the balance sheet above
                // accumulates from the start of the books.
                const auto seul = extrait(l.moteur, debut, fin);
                QCOMPARE(comptabilite::CompteResultatGenerator(l.moteur).generer(debut, fin),
                         comptabilite::CompteResultatGenerator(*seul).generer(debut, fin));
            }
        }
    }

    void produit_negatif_baisse_le_ca()
    {
        livres_test::Livres l(ANNEE);
        const QDate d1(ANNEE, 3, 5);
        const QDate d2(ANNEE, 3, 20);
        l.poster(QDate(ANNEE, 2, 1), {D("571", 90000), C("701", 90000)});   // before the period: not counted
        l.poster(d1, {D("571", 20000), C("701", 20000)});
        l.poster(d2, {D("701", 5000), C("571", 5000)});                     // a refund
        l.poster(d2, {D("601", 15000), C("571", 15000)});
        const comptabilite::CompteResultat r =
            comptabilite::CompteResultatGenerator(l.moteur).generer(QDate(ANNEE, 3, 1), QDate(ANNEE, 3, 31));
        // 20000 sold less 5000 refunded; with charges of 15000 the result is exactly zero.
        QCOMPARE(r.produits.total, qint64(15000));
        QCOMPARE(r.charges.total, qint64(15000));
        QCOMPARE(r.resultat.resultat, qint64(0));
        QCOMPARE(r.resultat.nature, QStringLiteral("EQUILIBRE"));
        QCOMPARE(r.periode.debut, QDate(ANNEE, 3, 1).toString(Qt::ISODate));
        // The refund alone: the product side goes below zero.
        const comptabilite::CompteResultat seul = comptabilite::CompteResultatGenerator(l.moteur).generer(d2, d2);
        QCOMPARE(seul.produits.total, qint64(-5000));
        QCOMPARE(seul.produits.sections.front().montant, qint64(-5000));
        QCOMPARE(seul.resultat.nature, QStringLiteral("PERTE"));
        // The result is -5000 - 15000 = -20000. montant gives its size without the sign, and
        // nature carries the direction.
        QCOMPARE(seul.resultat.montant, qint64(20000));
    }

    void mots_et_niveaux()
    {
        // The values next to zero fix the boundaries: a single unit already makes a profit or a
        // loss.
        QCOMPARE(comptabilite::nature_resultat(1), QStringLiteral("BENEFICE"));
        QCOMPARE(comptabilite::nature_resultat(0), QStringLiteral("EQUILIBRE"));
        QCOMPARE(comptabilite::nature_resultat(-1), QStringLiteral("PERTE"));
        const std::vector<comptabilite::LigneBilan> lignes{
            {QStringLiteral("101"), {}, 0, 3}, {QStringLiteral("1"), {}, 0, 1}, {QStringLiteral("10"), {}, 0, 2},
            {QStringLiteral("109"), {}, 0, 3}};
        QStringList ordre;
        for (const auto& l : comptabilite::_organiser_par_niveau(lignes))
            ordre << l.code;
        // Levels 1, 2, 3, 3. The two rows of level 3 come out as 101 then 109, the order they had
        // on the way in.
        QCOMPARE(ordre, (QStringList{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("101"), QStringLiteral("109")}));
    }
};

QTEST_MAIN(TstComptabiliteFacade)
#include "tst_comptabilite_facade.moc"
