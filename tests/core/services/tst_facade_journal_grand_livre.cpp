// The ledger tabs' queries of the accounting facade: the general journal and
// one account's movements, over the loaded books and over earlier years,
// which the loaded books do not hold and the store does.
#include "comptabilite_pelvor/livres_test.h"
#include "comptabilite_pelvor/stockage/memoire.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/test_support.h"

#include <QtTest>

#include <spdlog/spdlog.h>

using namespace comptabilite_pelvor;
using livres_test::C;
using livres_test::D;

namespace {

// Read once when the program loads, so the stored entries, the query bounds and the expected
// defaults all share one today and one year.
const QDate AUJOURDHUI = QDate::currentDate();
const int ANNEE = AUJOURDHUI.year();

using Bornes = std::pair<std::optional<QDate>, std::optional<QDate>>;

// Flattens a journal row into one bar-separated text, so comparing two lists checks every field
// and a failure prints a readable row. A missing piece shows as "-". March's sale, seen on 701,
// reads like 2024-03-15|VT|VTE-2024-3|Vente 2024-3|701|0|1003.
QString texte(const noyau::LigneJournal& l)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(l.date.toString(Qt::ISODate), l.journal, l.piece.value_or(QStringLiteral("-")), l.libelle, l.compte)
        .arg(l.debit)
        .arg(l.credit);
}

QStringList textes(const std::vector<noyau::LigneJournal>& lignes)
{
    QStringList t;
    for (const auto& l : lignes)
        t << texte(l);
    return t;
}

// The facade's movements already carry their date as text, which goes in unchanged. The result
// only equals the engine overload below when that text is in dd/MM/yyyy form.
QStringList textes(const std::vector<comptabilite::MouvementCompteResume>& mouvements)
{
    QStringList t;
    for (const auto& m : mouvements)
        t << QStringLiteral("%1|%2|%3|%4|%5|%6")
                 .arg(m.date, m.journal, m.piece.value_or(QStringLiteral("-")), m.libelle)
                 .arg(m.debit)
                 .arg(m.credit);
    return t;
}

// The engine's movements carry a real date, written here the way the facade is expected to write
// it. Comparing the two overloads therefore pins the facade's date format as well as its figures.
QStringList textes(const std::vector<noyau::MouvementGrandLivre>& mouvements)
{
    QStringList t;
    for (const auto& m : mouvements)
        t << QStringLiteral("%1|%2|%3|%4|%5|%6")
                 .arg(m.date.toString(QStringLiteral("dd/MM/yyyy")), m.journal, m.piece.value_or(QStringLiteral("-")),
                      m.libelle)
                 .arg(m.debit)
                 .arg(m.credit);
    return t;
}

} // namespace

// The slots share one store, one integration and one facade, built once and never reset between
// tests. Qt Test runs slots in declaration order, and mouvements_d_un_compte posts entries of its
// own, so a test added after it sees two more lines on accounts 101 and 571.
class TstFacadeJournalGrandLivre : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempAppFolder> m_dossier;
    // Declared before the integration and the facade, so it is destroyed after them.
    std::unique_ptr<ProcessSignals> m_signaux;
    std::shared_ptr<stockage::StockageMemoire> m_stockage;
    std::unique_ptr<ComptabiliteIntegration> m_integration;
    std::shared_ptr<comptabilite::ComptabiliteService> m_facade;

    // A sale, a purchase and a cash deposit a month over three years; two
    // entries share each 15th, so the order within a day shows.
    void stocker_trois_ans()
    {
        // The current year comes last, so leaving the month loop early also ends the fixture at
        // today.
        for (int annee = ANNEE - 2; annee <= ANNEE; ++annee) {
            m_stockage->sauvegarder_exercice(Exercice::annee_civile(annee));
            for (int mois = 1; mois <= 12; ++mois) {
                const QDate jour(annee, mois, 15);
                if (jour > AUJOURDHUI)
                    break;
                // The month is not padded: March 2024 gives "2024-3".
                const QString n = QStringLiteral("%1-%2").arg(annee).arg(mois);
                // The sale's amount depends on the month, 1001 in January up to 1012 in December,
                // so a row from the wrong month shows in the figures and not only in the date.
                m_stockage->sauvegarder_ecriture(Ecriture(jour, QStringLiteral("Vente ") + n,
                                                          {D("571", 1000 + mois), C("701", 1000 + mois)},
                                                          QStringLiteral("VT"), QStringLiteral("VTE-") + n));
                m_stockage->sauvegarder_ecriture(Ecriture(jour, QStringLiteral("Achat ") + n,
                                                          {D("601", 400), C("571", 400)}, QStringLiteral("AC")));
                // Dated the 1st but stored after the entries of the 15th, so storage order differs
                // from date order. In the current month nothing is stored before the 15th, this
                // deposit included, because the break comes first.
                m_stockage->sauvegarder_ecriture(Ecriture(QDate(annee, mois, 1), QStringLiteral("Dépôt ") + n,
                                                          {D("521", 200), C("571", 200)}, QStringLiteral("BQ")));
            }
        }
    }

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        m_dossier = std::make_unique<test_support::TempAppFolder>();
        m_signaux = std::make_unique<ProcessSignals>();
        ComptabiliteIntegration::Options o;
        o.rattrapage = false;
        m_stockage = std::make_shared<stockage::StockageMemoire>();
        // The store is filled before the integration is built on it, so these three years are
        // already there when it starts instead of being posted through it.
        stocker_trois_ans();
        m_integration = std::make_unique<ComptabiliteIntegration>(m_stockage, livres_test::plan_livre(), o);
        m_integration->demarrer(false);
        // The integration is registered first, then any facade made earlier is dropped, and only
        // then is the facade for the tests fetched.
        ComptabiliteIntegration::definir_instance(m_integration.get());
        comptabilite::ComptabiliteService::reset_instance();
        m_facade = comptabilite::ComptabiliteService::get_instance();
        // Posted during the run: in the store and the loaded books alike.
        QVERIFY(m_integration
                    ->enregistrer(Ecriture(AUJOURDHUI, QStringLiteral("Apport"), {D("571", 7000), C("101", 7000)},
                                           QStringLiteral("OD")))
                    .succes());
        // The suite rests on this: the loaded books must have a starting date. Without one, the
        // queries on earlier years would not show that the facade goes to the store for them.
        QVERIFY(m_integration->moteur().debut_memoire.has_value());
    }

    void cleanupTestCase()
    {
        // Undone in the reverse order of the setup. The integration was registered as a raw
        // pointer, so the registration is cleared before the object is destroyed.
        m_facade.reset();
        comptabilite::ComptabiliteService::reset_instance();
        ComptabiliteIntegration::definir_instance(nullptr);
        m_integration.reset();
    }

    // The facade against an engine over the whole store, the same bounds.
    void comme_le_livre_entier_data()
    {
        // An empty optional is an open bound, which is not the same as an invalid date.
        QTest::addColumn<std::optional<QDate>>("debut");
        QTest::addColumn<std::optional<QDate>>("fin");
        const QDate janvier(ANNEE, 1, 1);
        QTest::newRow("un mois d'il y a un an") << std::optional(QDate(ANNEE - 1, 3, 1)) << std::optional(QDate(ANNEE - 1, 3, 31));
        // The 15th of June holds a sale and a purchase, so treating either bound as exclusive
        // would empty the result.
        QTest::newRow("un jour, bornes comprises") << std::optional(QDate(ANNEE - 2, 6, 15)) << std::optional(QDate(ANNEE - 2, 6, 15));
        // From 1 November to 15 February (1 January plus 45 days), so one answer has to join an
        // earlier year to the current one.
        QTest::newRow("à cheval sur l'année") << std::optional(QDate(ANNEE - 1, 11, 1)) << std::optional(janvier.addDays(45));
        QTest::newRow("cette année") << std::optional(janvier) << std::optional(AUJOURDHUI);
        QTest::newRow("sans bornes") << std::optional<QDate>() << std::optional<QDate>();
        // The journal runs from the first stored entry to the deposit of 1 February. The ledger
        // instead starts by default on 1 January of this year, after that end, so its side of this
        // row compares a reversed period.
        QTest::newRow("sans début") << std::optional<QDate>() << std::optional(QDate(ANNEE - 2, 2, 1));
        QTest::newRow("début après fin") << std::optional(QDate(ANNEE - 1, 5, 1)) << std::optional(QDate(ANNEE - 1, 4, 1));
    }
    void comme_le_livre_entier()
    {
        QFETCH(std::optional<QDate>, debut);
        QFETCH(std::optional<QDate>, fin);
        const std::unique_ptr<noyau::MoteurComptable> entier = m_integration->moteur_depuis(std::nullopt);

        const QStringList journal = textes(m_facade->get_journal(debut, fin));
        QCOMPARE(journal, textes(entier->journal_general(debut, fin)));
        // Two empty lists would compare equal, so emptiness is checked on its own: only the
        // reversed bounds may give nothing. The Apport posted in initTestCase keeps the
        // current-year row filled even early in January.
        const bool vide = debut && fin && *debut > *fin;
        QCOMPARE(journal.isEmpty(), vide);

        // The ledger defaults its bounds: compare with them spelled out.
        const QDate d = debut.value_or(QDate(ANNEE, 1, 1));
        const QDate f = fin.value_or(AUJOURDHUI);
        // Every stored entry touches 571, while 701 moves with the sales alone.
        for (const char* code : {"571", "701"}) {
            const QString c = QString::fromLatin1(code);
            QCOMPARE(textes(m_facade->get_grand_livre_mouvements(c, debut, fin)),
                     textes(entier->grand_livre(c, d, f).mouvements));
        }
    }

    void journal_filtre()
    {
        const QDate debut(ANNEE - 1, 1, 1);
        const QDate fin(ANNEE - 1, 12, 31);
        const auto ventes = m_facade->get_journal(debut, fin, QStringLiteral("VT"));
        // Twelve sales of two lines each. Last year is complete whatever today's date, so the
        // count does not move with the calendar.
        QCOMPARE(ventes.size(), size_t(24));
        for (const auto& l : ventes)
            QCOMPARE(l.journal, QStringLiteral("VT"));
        // An empty code filters nothing; no journal is matched by case.
        QCOMPARE(textes(m_facade->get_journal(debut, fin, QString())), textes(m_facade->get_journal(debut, fin)));
        QVERIFY(m_facade->get_journal(debut, fin, QStringLiteral("vt")).empty());
    }

    void mouvements_d_un_compte()
    {
        // Exactly the code: neither its group nor an unknown account fails.
        QVERIFY(m_facade->get_grand_livre_mouvements(QStringLiteral("57")).empty());
        QVERIFY(m_facade->get_grand_livre_mouvements(QStringLiteral("999999")).empty());
        // Without dates: this year to today, the run's own posting included.
        const auto annee = m_facade->get_grand_livre_mouvements(QStringLiteral("101"));
        // The three-year fixture never touches 101, which leaves the Apport as its only movement
        // as long as this runs before the Remise below is posted.
        QCOMPARE(annee.size(), size_t(1));
        QCOMPARE(annee.front().debit, qint64(0));
        QCOMPARE(annee.front().credit, qint64(7000));
        QCOMPARE(annee.front().libelle, QStringLiteral("Apport"));
        // A line's own label wins over the entry's.
        QVERIFY(m_integration
                    ->enregistrer(Ecriture(AUJOURDHUI, QStringLiteral("Remise"),
                                           {LigneEcriture(QStringLiteral("101"), 50, 0, QStringLiteral("Retrait")),
                                            LigneEcriture(QStringLiteral("571"), 0, 50, QString())},
                                           QStringLiteral("OD")))
                    .succes());
        // The new posting shows at the next query, without a restart, and comes after the Apport
        // of the same day.
        const auto apres = m_facade->get_grand_livre_mouvements(QStringLiteral("101"));
        QCOMPARE(apres.size(), size_t(2));
        QCOMPARE(apres.back().libelle, QStringLiteral("Retrait"));
        // This line was given an empty label, so it takes the entry's.
        QCOMPARE(m_facade->get_grand_livre_mouvements(QStringLiteral("571")).back().libelle, QStringLiteral("Remise"));
    }
};

QTEST_GUILESS_MAIN(TstFacadeJournalGrandLivre)
#include "tst_facade_journal_grand_livre.moc"
