// The general journal and entries tabs: their period (both days included),
// their journal filter, a reload that leaves no old row behind, and one
// that fails, which keeps the rows and says why. Each read runs on a
// worker: the tests wait for it.
#include "core/utils/periodes.h"
#include "comptabilite_pelvor/livres_test.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/boutique_comptable.h"
#include "support/pages_comptables.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "support/vue_table.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/comptabilite/ecriture_widget.h"
#include "ui/widgets/comptabilite/journal_widget.h"
#include "ui/widgets/inputs/date_input.h"

#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QtTest>

#include <spdlog/spdlog.h>

using namespace comptabilite_pelvor;
using livres_test::C;
using livres_test::D;

using test_support::cellule;
using test_support::colonne;
using test_support::lignes;
using test_support::lue;
using test_support::relire;
using test_support::role;

namespace {

// The pages' today: the entries of 10 to 12 January stand before it, in
// its year, whatever day the suite runs (before 12 January, the end of the
// year before).
const QDate AUJOURDHUI = QDate::currentDate().dayOfYear() >= 12
                             ? QDate::currentDate()
                             : QDate(QDate::currentDate().year() - 1, 12, 31);
// Taken from AUJOURDHUI and not from the real date: on 5 January 2031 AUJOURDHUI is 31 December
// 2030, so the entries go to January 2030, before the pages' today.
const int ANNEE = AUJOURDHUI.year();

} // namespace

// The three entries are posted once and the cases only read them, so the expected rows all rest on
// this one set: seven lines in three entries. Another entry posted here would shift the counts,
// orders and totals below.
class TstJournalEcritureWidgets : public QObject {
    Q_OBJECT

    test_support::LivresEnMemoire m_livres;

    // 10, 11 and 12 January: a sale, a purchase of three lines, a deposit.
    const QDate j10{ANNEE, 1, 10};
    const QDate j11{ANNEE, 1, 11};
    const QDate j12{ANNEE, 1, 12};

    // An empty piece is passed as no piece at all, and the label is then just "Écriture " with its
    // trailing space.
    void poster(const QDate& jour, const QString& journal, const QString& piece, std::vector<LigneEcriture> lignes)
    {
        const auto r = m_livres.integration->enregistrer(
            Ecriture(jour, QStringLiteral("Écriture ") + piece, std::move(lignes), journal,
                     piece.isEmpty() ? std::nullopt : std::optional(piece)));
        QVERIFY2(r.succes(), qPrintable(r.message));
    }

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        // The pages take their opening period from this clock, so it is replaced before any page
        // is built. cleanupTestCase sets it back to the real date.
        horloge_periodes() = [] { return AUJOURDHUI; };
        m_livres.ouvrir();
        poster(j10, QStringLiteral("VT"), QStringLiteral("VTE-1"), {D("571", 1500000), C("701", 1500000)});
        // Debits of 1,000 and 180 against one credit of 1,180: three lines, so that the number of
        // lines differs from the number of entries.
        poster(j11, QStringLiteral("AC"), QStringLiteral("ACH-1"), {D("601", 1000), D("4452", 180), C("401", 1180)});
        poster(j12, QStringLiteral("BQ"), QString(), {D("521", 250), C("571", 250)});
    }
    void cleanupTestCase()
    {
        m_livres.fermer();
        horloge_periodes() = [] { return QDate::currentDate(); };
    }

    void journal_a_l_ouverture()
    {
        JournalWidget w;
        QVERIFY(!w.demandee());   // nothing read until shown
        QCOMPARE(lignes(w.table), 0);
        // The opening period runs from 1 January of the clock's year to the clock's day, which
        // takes in the three entries.
        QCOMPARE(w.date_debut->get_date(), QDate(ANNEE, 1, 1));
        QCOMPARE(w.date_fin->get_date(), AUJOURDHUI);
        QCOMPARE(w.journal_combo->currentText(), QStringLiteral("Tous"));
        QStringList filtres;
        for (int i = 0; i < w.journal_combo->count(); ++i)
            filtres << w.journal_combo->itemText(i);
        // The order matters beyond the display: the data tables below choose a journal by its
        // index here, 0 for all, 1 for VN, 2 for VT and 3 for AC.
        QCOMPARE(filtres, (QStringList{"Tous", "VN", "VT", "AC", "BQ", "CA", "OD"}));
        // Filled once shown: "Chargement…" over the frame, then seven
        // lines and the totals.
        w.resize(900, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Checked before the wait, since the label is gone once the rows are in.
        QVERIFY(w.chargement_label->isVisible());
        QCOMPARE(w.chargement_label->text(), QStringLiteral("Chargement…"));
        QVERIFY(lue(w));
        QVERIFY(!w.chargement_label->isVisible());
        // Two lines for the sale, three for the purchase and two for the deposit, plus the totals
        // row.
        QCOMPARE(lignes(w.table), 8);
        QCOMPARE(colonne(w.table, 4, 7), (QStringList{"571", "701", "601", "4452", "401", "521", "571"}));
        // The entry's label is repeated on each of its lines, so the sale gives it twice before
        // the purchase begins.
        QCOMPARE(colonne(w.table, 3, 3), (QStringList{"Écriture VTE-1", "Écriture VTE-1", "Écriture ACH-1"}));
        QCOMPARE(cellule(w.table, 0, 0), j10.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(cellule(w.table, 0, 5), QStringLiteral("1,500,000"));
        QCOMPARE(cellule(w.table, 0, 6), QStringLiteral("0"));
        QCOMPARE(role(w.table, 0, 5, Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        // No alignment is set for the account column, which leaves it to the view's default; the
        // amounts alone are checked as set to the right.
        QVERIFY(!role(w.table, 0, 4, Qt::TextAlignmentRole).isValid());
        QVERIFY(role(w.table, 7, 3, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(role(w.table, 7, 5, Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
        // The grey is on the amount cells of the totals row, not on the whole row: the account
        // cell beside them has no background of its own.
        QVERIFY(!role(w.table, 7, 4, Qt::BackgroundRole).isValid());
        // Row 5 is the deposit's first line, after 2 + 3 lines, and the deposit was posted without
        // a piece.
        QCOMPARE(cellule(w.table, 5, 2), QString());
        QCOMPARE(cellule(w.table, 7, 3), QStringLiteral("TOTAUX"));
        // 1,500,000 + 1,180 + 250 = 1,501,430, the same on both sides because each entry is
        // balanced.
        QCOMPARE(cellule(w.table, 7, 5), QStringLiteral("1,501,430"));
        QCOMPARE(cellule(w.table, 7, 6), QStringLiteral("1,501,430"));
        // Each column holds its widest cell, the totals' included, though
        // no row was measured but one per column.
        for (int c = 0; c < 6; ++c)
            for (int r = 0; r < lignes(w.table); ++r)
                QVERIFY2(w.table->columnWidth(c) >= w.table->sizeHintForIndex(w.table->model()->index(r, c)).width(),
                         qPrintable(QStringLiteral("colonne %1, ligne %2").arg(c).arg(r)));
    }

    // (start, end, journal) -> the accounts listed, the totals row last.
    void journal_filtres_data()
    {
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<int>("journal");
        QTest::addColumn<QStringList>("comptes");
        QTest::addColumn<QString>("total");
        // Both end days count: 1,180 from 11 January and 250 from the 12th make 1,430. Leaving out
        // either day would lose an entry.
        QTest::newRow("bornes comprises") << j11 << j12 << 0 << QStringList{"601", "4452", "401", "521", "571"} << "1,430";
        QTest::newRow("un seul jour") << j12 << j12 << 0 << QStringList{"521", "571"} << "250";
        // Said beside the dates; no lines, no totals.
        QTest::newRow("début après fin") << j12 << j10 << 0 << QStringList{} << "";
        QTest::newRow("VT, les ventes") << j10 << j12 << 2 << QStringList{"571", "701"} << "1,500,000";
        // A valid period without lines still gets its totals row, at "0"; a reversed period has no
        // row at all.
        QTest::newRow("VN, rien") << j10 << j12 << 1 << QStringList{} << "0";
    }
    void journal_filtres()
    {
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QFETCH(int, journal);
        QFETCH(QStringList, comptes);
        QFETCH(QString, total);
        JournalWidget w;
        // The end is set first. From the opening start of 1 January, no order of the two dates is
        // then reversed on the way, except in the row that means to end reversed.
        w.date_fin->set_date(fin);
        w.date_debut->set_date(debut);
        w.journal_combo->setCurrentIndex(journal);
        QVERIFY(lue(w));
        const bool inversee = debut > fin;
        // The page is never shown in this case, so isVisible would be false either way.
        // isVisibleTo asks whether the notice would show if the page did.
        QCOMPARE(w.avis_periode->isVisibleTo(&w), inversee);
        if (inversee) {
            QCOMPARE(w.avis_periode->text(), QStringLiteral("La date de début est après la date de fin"));
            QCOMPARE(lignes(w.table), 0);
            // The start becomes 10 January, the same day as the end. The page recovers by itself:
            // the notice goes and the totals row is back in last place.
            w.date_debut->set_date(fin);   // put right, the period is read again
            QVERIFY(lue(w));
            QVERIFY(!w.avis_periode->isVisibleTo(&w));
            QCOMPARE(cellule(w.table, lignes(w.table) - 1, 3), QStringLiteral("TOTAUX"));
            return;
        }
        const int n = int(comptes.size());
        QCOMPARE(lignes(w.table), n + 1);
        QCOMPARE(colonne(w.table, 4, n), comptes);
        QCOMPARE(cellule(w.table, n, 3), QStringLiteral("TOTAUX"));
        QCOMPARE(cellule(w.table, n, 4), QString());
        QCOMPARE(cellule(w.table, n, 5), total);
        QCOMPARE(cellule(w.table, n, 6), total);
    }

    void ecritures_filtres_data()
    {
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<int>("journal");
        QTest::addColumn<QStringList>("pieces");
        // The newest entry comes first, so the empty piece of the 12 January deposit leads the
        // list.
        QTest::newRow("tout, le plus récent d'abord") << j10 << j12 << 0 << QStringList{"", "ACH-1", "VTE-1"};
        QTest::newRow("bornes comprises") << j10 << j11 << 0 << QStringList{"ACH-1", "VTE-1"};
        QTest::newRow("début après fin") << j12 << j10 << 0 << QStringList{};
        QTest::newRow("VT") << j10 << j12 << 2 << QStringList{"VTE-1"};
        QTest::newRow("AC") << j10 << j12 << 3 << QStringList{"ACH-1"};
    }
    void ecritures_filtres()
    {
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QFETCH(int, journal);
        QFETCH(QStringList, pieces);
        EcritureWidget w;
        // The page is not shown here, so its first read is asked for outright. It gives one row
        // per entry, three in all, before the filters narrow them.
        QVERIFY(relire(w));
        QCOMPARE(lignes(w.table), 3);
        w.date_fin->set_date(fin);
        w.date_debut->set_date(debut);
        w.journal_combo->setCurrentIndex(journal);
        QVERIFY(lue(w));
        QCOMPARE(w.avis_periode->isVisibleTo(&w), debut > fin);
        // The whole column is compared, with no last row set apart: unlike the journal, this list
        // has no totals row.
        QCOMPARE(colonne(w.table, 2), pieces);
        if (pieces.contains(QStringLiteral("VTE-1"))) {
            // The sale's row depends on the filter: 2 with everything listed, 1 up to 11 January,
            // 0 with VT alone.
            const int r = int(pieces.indexOf(QStringLiteral("VTE-1")));
            QCOMPARE(cellule(w.table, r, 4), QStringLiteral("1,500,000"));
            QCOMPARE(cellule(w.table, r, 5), QStringLiteral("1,500,000"));
            QCOMPARE(cellule(w.table, r, 1), QStringLiteral("VT"));
        }
    }

    void echec_garde_les_lignes()
    {
        JournalWidget journal;
        EcritureWidget ecritures;
        QVERIFY(relire(journal));
        QVERIFY(relire(ecritures));
        QCOMPARE(lignes(journal.table), 8);
        QCOMPARE(lignes(ecritures.table), 3);
        // The books become unreachable: both reloads fail.
        ComptabiliteIntegration* livres = journal.service->integration;
        // The books can be reached through the service's pointer and through the process-wide
        // instance. Both are cleared before either page is made to reload.
        journal.service->integration = nullptr;
        ComptabiliteIntegration::definir_instance(nullptr);
        test_support::PiloteModal pilote({test_support::ok, test_support::ok});
        // The journal fails first and the entries second, which sets the order of the two messages
        // checked below. Both ways to the books are restored right after, so each failure must be
        // met within its own set_date.
        journal.date_debut->set_date(j12);
        ecritures.date_debut->set_date(j12);
        journal.service->integration = livres;
        ComptabiliteIntegration::definir_instance(livres);
        QTRY_VERIFY(pilote.fini());
        QCOMPARE(pilote.vus.size(), 2);
        QVERIFY2(pilote.vus.at(0).startsWith(QStringLiteral("Erreur|Comptabilité non disponible : le journal")),
                 qPrintable(pilote.vus.at(0)));
        QVERIFY2(pilote.vus.at(1).startsWith(QStringLiteral("Erreur|Comptabilité non disponible : la liste")),
                 qPrintable(pilote.vus.at(1)));
        QCOMPARE(lignes(journal.table), 8);
        QCOMPARE(lignes(ecritures.table), 3);
        // The next reload reads again.
        journal.btn_refresh->click();
        QVERIFY(lue(journal));
        // The start date of the failed reload is still in its field. From 12 January on there are
        // the deposit's two lines and the totals, hence three rows.
        QCOMPARE(lignes(journal.table), 3);
    }
};

QTEST_MAIN(TstJournalEcritureWidgets)
#include "tst_journal_ecriture_widgets.moc"
