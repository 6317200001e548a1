// The paged sales history over a real shop file: the page buttons and range
// text, stable pages over same-second sales, the database-side filters
// (NULL amounts paid, purchases, whole days) and the row boxes.
#include "core/db/session.h"
#include "core/services/vente_service.h"
#include "support/captures.h"
#include "support/fixtures_factures.h"
#include "support/test_support.h"
#include "ui/widgets/ventes/journal_vente_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace test_support;

namespace {

// "hidden" or the text, with "*" for the current-page button.
QString bouton(const QPushButton* b, const JournalVenteWidget& w)
{
    // isVisible() would not do here: pagination() does not show the widget, and a child of an
    // unshown window is not visible, so all three buttons would read "-". isHidden() looks at the
    // button's own state.
    if (b->isHidden())
        return QStringLiteral("-");
    return b->text() + (b->text().toInt() == w.current_page ? QStringLiteral("*") : QString());
}

// Reads one column of the loaded page, top to bottom, as displayed. The item is dereferenced, so c
// must be a column filled with table items; column 5 carries cell widgets and is reached through
// cellWidget() instead.
QStringList colonne(const JournalVenteWidget& w, int c)
{
    QStringList out;
    for (int r = 0; r < w.table->rowCount(); ++r)
        out << w.table->item(r, c)->text();
    return out;
}

// With the defaults the n sales are fully paid and share one second, so their date cannot order
// them. The rows go straight to the database: a journal that is already built shows them after
// refresh().
void ventes(int n, const QString& date = QStringLiteral("2026-03-04 09:15:00"), double total = 1000, QVariant paye = 1000)
{
    for (int i = 0; i < n; ++i)
        inserer_facture(QStringLiteral("VENTE"), total, paye, date);
}

// Runs `f` and answers the first modal box it opens; its title and text.
QStringList boite(const std::function<void()>& f)
{
    QStringList vu;
    // Armed before f(), because the box blocks inside f() until it is closed; its own event loop
    // is what lets the timer fire. accept() then ends the box and f() returns with vu filled.
    QTimer::singleShot(50, [&] {
        if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            vu << b->windowTitle() << b->text();
            b->accept();
        }
    });
    f();
    return vu;
}

} // namespace

class TstJournalVenteWidget : public QObject {
    Q_OBJECT

    std::unique_ptr<TempShopDatabase> m_base;

private slots:
    // Runs before each test function and each data row, so counts and ids do not carry over from
    // one row to the next.
    void init() { m_base = std::make_unique<TempShopDatabase>(); }

    void pagination_data()
    {
        QTest::addColumn<int>("ventes");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("info");
        // One string codes the whole bar: "-" for a hidden button, "*" on the current page, then
        // the enabled flags of the two arrows. "1 2* - | 1 0" is page 2 of 2: no third button,
        // back possible, forward not.
        QTest::addColumn<QString>("boutons");   // left middle right, prev next
        QTest::newRow("aucune") << 0 << 1 << "Aucun résultat" << "- 1* - | 0 0";
        QTest::newRow("une") << 1 << 1 << "Affichage de 1 à 1 sur 1 résultats" << "- 1* - | 0 0";
        QTest::newRow("vingt") << 20 << 1 << "Affichage de 1 à 20 sur 20 résultats" << "- 1* - | 0 0";
        QTest::newRow("21, page 1") << 21 << 1 << "Affichage de 1 à 20 sur 21 résultats" << "- 1* 2 | 0 1";
        QTest::newRow("21, page 2") << 21 << 2 << "Affichage de 21 à 21 sur 21 résultats" << "1 2* - | 1 0";
        // A page holds 20 sales, so page 3 starts at 2 × 20 + 1 = 41 and ends at 60. 100 sales
        // make 5 pages: neighbours 2 and 4 show and both arrows are on.
        QTest::newRow("100, page 3") << 100 << 3 << "Affichage de 41 à 60 sur 100 résultats" << "2 3* 4 | 1 1";
        QTest::newRow("100, page 5") << 100 << 5 << "Affichage de 81 à 100 sur 100 résultats" << "4 5* - | 1 0";
    }
    void pagination()
    {
        // This local int hides the helper of the same name, hence the :: in the call that stores
        // the sales.
        QFETCH(int, ventes);
        QFETCH(int, page);
        QFETCH(QString, info);
        QFETCH(QString, boutons);
        ::ventes(ventes);
        JournalVenteWidget w;
        w.go_to_page(page);
        QCOMPARE(w.current_page, page);
        QCOMPARE(w.page_info->text(), info);
        QCOMPARE(QStringLiteral("%1 %2 %3 | %4 %5")
                     .arg(bouton(w.btn_page1, w), bouton(w.btn_page2, w), bouton(w.btn_page3, w))
                     .arg(int(w.btn_prev->isEnabled()))
                     .arg(int(w.btn_next->isEnabled())),
                 boutons);
        // Out of range: nothing changes.
        w.go_to_page(0);
        // With 21 sales this asks for page 3. The page must stay where it was, not be clamped to
        // the nearest valid one.
        w.go_to_page(w.total_pages() + 1);
        QCOMPARE(w.current_page, page);
    }

    // With equal dates the paging query needs a second, unique sort key. Without one a sale could
    // show on two pages while another shows on none, and the row counts would still look right.
    void pages_stables_sur_la_meme_seconde()
    {
        ventes(45, QStringLiteral("2026-03-04 09:15:00"));
        // Dated a day later, this purchase would head page 1 and bring the total to 46 if it were
        // counted.
        inserer_facture(QStringLiteral("ACHAT"), 5000, 0, QStringLiteral("2026-03-05 10:00:00"));
        JournalVenteWidget w;
        QSet<QString> vus;
        QList<int> tailles;
        for (int p = 1; p <= 3; ++p) {
            w.go_to_page(p);
            tailles << w.table->rowCount();
            for (const QString& n : colonne(w, 0))
                vus.insert(n);
        }
        QCOMPARE(tailles, (QList<int>{20, 20, 5}));
        // 20 + 20 + 5 rows give 45 different numbers, so no sale was repeated and none was
        // skipped.
        QCOMPARE(vus.size(), 45);
        QCOMPARE(w.total_items, 45);
        // The next arrow moves on; a click on the number moves too.
        w.go_to_page(1);
        QTest::mouseClick(w.btn_next, Qt::LeftButton);
        QCOMPARE(w.current_page, 2);
        QTest::mouseClick(w.btn_page3, Qt::LeftButton);
        QCOMPARE(w.current_page, 3);
        // A row's eye, kept from the first page, opens the sale now on its row.
        const QString numero = w.table->item(4, 0)->text();
        // Row 4 is the last of the five rows on page 3, so this index is valid there.
        QPushButton* voir = w.table->cellWidget(4, 5)->findChild<QPushButton*>(QStringLiteral("btn_view"));
        const QStringList vu = boite([&] { QTest::mouseClick(voir, Qt::LeftButton); });
        // The title ends in "#" and the sale's id; the id is cut out, turned back into an invoice
        // number and compared with the number in the row.
        QCOMPARE(VenteService::numero_facture(vu.value(0).section(QLatin1Char('#'), 1).toLongLong()), numero);
    }

    void filtres_et_lignes()
    {
        const qint64 client = inserer_client(QStringLiteral("Bob"));
        inserer_client(QStringLiteral("alice"));
        // This sale and the next sit on the last and first second of 4 March, the two edges a
        // whole-day filter has to include. An empty QVariant stores NULL as the amount paid.
        const qint64 nul = inserer_facture(QStringLiteral("VENTE"), 10000, QVariant(), QStringLiteral("2025-03-04 23:59:59"));
        inserer_facture(QStringLiteral("VENTE"), 10000, 4000, QStringLiteral("2025-03-04 00:00:00"), client);
        inserer_facture(QStringLiteral("VENTE"), 1234567.4, 1234567.4, QStringLiteral("2025-03-05 08:00:00"));
        inserer_facture(QStringLiteral("ACHAT"), 999, 0, QStringLiteral("2025-03-04 12:00:00"));
        JournalVenteWidget w;
        QCOMPARE(w.client_combo->itemText(1), QStringLiteral("Bob"));
        // Newest first: 5 March, then 23:59:59 and 00:00:00 of 4 March. A NULL payment counts as
        // unpaid, and 10000 - 4000 leaves 6,000 on the partial one.
        QCOMPARE(colonne(w, 4), (QStringList{"Payée", "Impayée", "Partielle (6,000 F)"}));
        QCOMPARE(colonne(w, 3).at(0), QStringLiteral("1,234,567 FCFA"));
        QCOMPARE(colonne(w, 2), (QStringList{"Client divers", "Client divers", "Bob"}));
        QCOMPARE(colonne(w, 1).at(1), QStringLiteral("2025-03-04"));

        w.type_combo->setCurrentIndex(2);   // "Impayées": reloads at once
        QCOMPARE(colonne(w, 0), QStringList{VenteService::numero_facture(nul)});

        w.type_combo->setCurrentIndex(0);
        w.date_filter_check->setChecked(true);
        QVERIFY(w.date_debut->isEnabled());
        w.date_debut->setDate(QDate(2025, 3, 4));
        w.date_fin->setDate(QDate(2025, 3, 4));
        QCOMPARE(w.total_items, 3);       // nothing until Filtrer
        QTest::mouseClick(w.btn_filtrer, Qt::LeftButton);
        // Both sales of 4 March pass. An end bound at midnight of that day would lose the one at
        // 23:59:59.
        QCOMPARE(w.total_items, 2);
        w.client_combo->setCurrentIndex(1);
        QTest::mouseClick(w.btn_filtrer, Qt::LeftButton);
        QCOMPARE(w.total_items, 1);
        // Bob's one sale is on 4 March, so a start on 5 March leaves nothing.
        w.date_debut->setDate(QDate(2025, 3, 5));
        QTest::mouseClick(w.btn_filtrer, Qt::LeftButton);
        QCOMPARE(w.page_info->text(), QStringLiteral("Aucun résultat"));
        QTest::mouseClick(w.btn_reset, Qt::LeftButton);
        QVERIFY(!w.date_debut->isEnabled());
        QCOMPARE(w.total_items, 3);

        // The details of the sale with a NULL amount paid.
        const int row = colonne(w, 0).indexOf(VenteService::numero_facture(nul));
        QPushButton* voir = w.table->cellWidget(row, 5)->findChild<QPushButton*>(QStringLiteral("btn_view"));
        const QStringList vu = boite([&] { QTest::mouseClick(voir, Qt::LeftButton); });
        QCOMPARE(vu.value(0), QStringLiteral("Détails Vente #%1").arg(nul));
        QVERIFY(vu.value(1).contains(QStringLiteral("<b>Payé:</b> 0 FCFA")));
        QVERIFY(vu.value(1).contains(QStringLiteral("<b>Reste:</b> 10,000 FCFA")));
        QCOMPARE(boite([&] { w.voir_details(424242); }), (QStringList{"Erreur", "Facture non trouvée"}));
        QCOMPARE(boite([&] { w.imprimer_facture(12); }).value(1),
                 QStringLiteral("Impression de la facture #12...\n(Fonctionnalité à venir)"));

        const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES_DIR");
        // Pictures are written just when the variable names a folder. The 30 sales come after the
        // widget was built, so refresh() is needed before the grab.
        if (!dossier.isEmpty()) {
            ventes(30, QStringLiteral("2026-03-04 09:15:00"), 2500, 0);
            w.refresh();
            w.resize(1100, 600);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            test_support::attendre_les_mises_en_page(w);
            w.grab().save(dossier + QStringLiteral("/historique_ventes.png"));
        }
    }
};

QTEST_MAIN(TstJournalVenteWidget)
#include "tst_journal_vente_widget.moc"
