// The stock movement page and the stock batch page on a real database: the
// sample movements, an entry and an exit reaching the stored stock with the
// user's name, refusals that change nothing, the default reasons, a code two
// products answer to, a database failure; the batch list and its reload.
#include "support/captures.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "ui/theme/style_manager.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/buttons/primary_button.h"
#include "ui/widgets/produits/lot_widget.h"
#include "ui/widgets/produits/stock_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace test_support;

namespace {

// Returns the id alone, so nothing tied to the session is used after it ends. The fixture takes a
// stock and a name, so the barcode is written by a separate UPDATE in the same session; with an
// empty code_barre the column stays as the fixture left it.
qint64 produit(double stock, const QString& nom, const QString& code_barre = QString())
{
    return session_scope([&](Session& s) {
        const qint64 id = creer_produit_avec_sous_unites(s, stock, nom).id;
        if (!code_barre.isEmpty())
            s.exec(QStringLiteral("UPDATE produit SET code_barre = ? WHERE id = ?"), {code_barre, id});
        return id;
    });
}

// Reads the stored row by SQL instead of asking the page, so a check on it proves that the
// movement reached the database.
double stock_de(qint64 id)
{
    return valeur_sql(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {id}).toDouble();
}

// Counts the rows of the whole table, whatever their product. This works as a per-test count
// because init() empties the table first.
int nombre_mouvements()
{
    return valeur_sql(QStringLiteral("SELECT COUNT(*) FROM mouvements_stock")).toInt();
}

// A cell without an item gives an empty string, so the list has one entry per column and a
// comparison also checks the number of columns.
QStringList ligne(const QTableWidget* t, int r)
{
    QStringList v;
    for (int c = 0; c < t->columnCount(); ++c)
        v << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return v;
}

// Looks the product up by the id kept under ROLE_ID, not by label or position, so the tests don't
// depend on how the list is worded or sorted. The product must exist before the page is built or
// the search gives -1.
void choisir(StockWidget& page, qint64 id)
{
    const int i = page.produit_combo->findData(id, StockWidget::ROLE_ID);
    QVERIFY(i >= 0);
    page.produit_combo->setCurrentIndex(i);
}

} // namespace

class TestPagesStock : public QObject {
    Q_OBJECT

private:
    // QtTest runs all the test functions on one object, so this database is shared by them and
    // init() has to clear what the previous test wrote.
    TempShopDatabase m_db;
    ProcessSignals m_signals;

private slots:
    // Pages are shown and destroyed during the run; without this, closing the last window would
    // ask the application to quit while tests remain.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // Runs before each test function and before each row of a data-driven one, so every row starts
    // with no product and no recorded movement.
    void init()
    {
        session_scope([](Session& s) {
            // The order matters: movements carry a produit_id, so they go before the products, and
            // no row is left pointing at a deleted product.
            for (const char* t : {"mouvements_stock", "sous_unite", "produit"})
                s.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        });
    }

    void mouvements_d_exemple_et_aucun_produit()
    {
        StockWidget page;
        // The movement table was just emptied by init(), so these two rows come from the
        // controller's own list. Later tests count from here: the first movement they make lands
        // on row 2.
        QCOMPARE(page.table->rowCount(), 2);
        QCOMPARE(ligne(page.table, 0), (QStringList{"01/03/2026 00:00", "P001 - \u2068Baguette\u2069", "📥 Entrée", "100",
                                                    "Achat fournisseur"}));
        QCOMPARE(ligne(page.table, 1),
                 (QStringList{"02/03/2026 00:00", "P001 - \u2068Baguette\u2069", "📤 Sortie", "50", "Vente"}));
        QCOMPARE(page.quantite_spin->value(), 1);
        QCOMPARE(page.quantite_spin->maximum(), 99999);
        QCOMPARE(page.type_combo->currentText(), QStringLiteral("Entrée"));

        // No product listed: the button refuses and nothing else happens.
        QCOMPARE(page.produit_combo->count(), 0);
        QSignalSpy erreurs(&page, &BaseWidget::error_occurred);
        // The pilot must exist before the click: the click opens a modal box and does not return
        // until something answers it. Each box met is kept in vus as one string, its heading
        // before the bar and its sentence after.
        PiloteModal pilote({ok});
        page.btn_valider->click();
        QCOMPARE(pilote.vus, QStringList{QStringLiteral("Erreur|Sélectionnez un produit")});
        QCOMPARE(erreurs.count(), 1);
        QCOMPARE(page.table->rowCount(), 2);

        // Any type but "entree" reads as an exit; no reason, an empty cell.
        page.stock_controller->mouvements.append(
            {{"date", QDateTime(QDate(2026, 3, 3), QTime(9, 5))}, {"produit_code", "P001"},
             {"produit_nom", "Baguette"}, {"type", "ajustement"}, {"quantite", 7}});
        // The movement was put straight into the controller's list, so the table is redrawn by
        // hand. The time 9:05 must come out padded, as 09:05.
        page.refresh();
        QCOMPARE(ligne(page.table, 2), (QStringList{"03/03/2026 09:05", "P001 - \u2068Baguette\u2069", "📤 Sortie", "7", ""}));
    }

    void entree_puis_sorties()
    {
        // Two products, so that the test can show the other one untouched at the end. The second
        // is the one moved, which means it has to be chosen explicitly.
        const qint64 riz = produit(10, QStringLiteral("Riz parfumé 5 kg"));
        const qint64 sel = produit(4, QStringLiteral("Sel fin"));
        StockWidget page(nullptr, QStringLiteral("Awa"));
        QCOMPARE(page.produit_combo->count(), 2);
        // For a stored product the label starts with its id, where the sample rows show a code
        // such as P001.
        QCOMPARE(page.produit_combo->itemText(0), QString::number(riz) + QStringLiteral(" - \u2068Riz parfumé 5 kg\u2069"));
        // This spy listens to the process-wide signal object, not to the page, since that is how
        // other screens learn of a stock change.
        QSignalSpy hub(&global_signals().produits, &ProduitSignals::stock_modifie);
        QSignalSpy statut(&page, &BaseWidget::status_message);

        choisir(page, sel);
        // The type is left on its default, Entrée, and the reason empty: 4 + 5 must give 9 in the
        // database.
        page.quantite_spin->setValue(5);
        PiloteModal entree({ok});
        page.btn_valider->click();
        QCOMPARE(entree.vus, QStringList{QStringLiteral("Succès|Entrée de stock effectuée")});
        QCOMPARE(stock_de(sel), 9.0);
        // The stored type is upper case without accent, unlike the label on screen. The quantity
        // is a real number, so joining it as text gives 5.0 and not 5.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT type_mouvement || '|' || quantite_base || '|' || utilisateur"
                                           " FROM mouvements_stock WHERE produit_id = ?"), {sel}).toString(),
                 QStringLiteral("ENTREE|5.0|Awa"));
        QCOMPARE(hub.count(), 1);
        // The signal's first argument is the id of the product that moved, so a listener can
        // reload that one alone.
        QCOMPARE(hub.at(0).at(0).toLongLong(), sel);
        QCOMPARE(statut.count(), 1);
        QCOMPARE(page.table->rowCount(), 3);
        // mid(1) drops the date, which is the time of the click and can't be written in advance.
        QCOMPARE(ligne(page.table, 2).mid(1),
                 (QStringList{QString::number(sel) + QStringLiteral(" - \u2068Sel fin\u2069"), "📥 Entrée", "5", "Achat"}));
        // The list numbers its entries after the two samples, hence 3, although the database holds
        // a single movement at this point.
        QCOMPARE(page.stock_controller->mouvements.last().value("id").toInt(), 3);
        QCOMPARE(page.stock_controller->mouvements.last().value("utilisateur").toString(), QStringLiteral("Awa"));
        // Quantity and reason back to their start; the type stays; the first product again.
        QCOMPARE(page.quantite_spin->value(), 1);
        QVERIFY(page.motif_edit->text().isEmpty());
        // After a success the selection returns to index 0, here the rice. A test that goes on
        // with another product must choose it again, as the next step does.
        QCOMPARE(page.produit_combo->currentIndex(), 0);

        // One more than the stock: refused with its reason, nothing recorded, fields kept.
        choisir(page, sel);
        page.type_combo->setCurrentText(QStringLiteral("Sortie"));
        page.quantite_spin->setValue(10);
        page.motif_edit->setText(QStringLiteral("Casse"));
        PiloteModal refus({ok});
        page.btn_valider->click();
        // The sentence gives what is left, with two decimals and the base unit, so the user can
        // correct the quantity.
        QCOMPARE(refus.vus, QStringList{QStringLiteral("Erreur|Stock insuffisant: 9.00 Unité disponible")});
        QCOMPARE(stock_de(sel), 9.0);
        QCOMPARE(nombre_mouvements(), 1);
        QCOMPARE(page.table->rowCount(), 3);
        // A refusal resets nothing, unlike a success: the quantity, the reason and the product
        // stay ready for another try.
        QCOMPARE(page.quantite_spin->value(), 10);
        QCOMPARE(page.motif_edit->text(), QStringLiteral("Casse"));
        QCOMPARE(page.produit_combo->currentData(StockWidget::ROLE_ID).toLongLong(), sel);
        QCOMPARE(hub.count(), 1);

        // Exactly the stock goes.
        page.quantite_spin->setValue(9);
        // Because the refusal kept the fields, only the quantity was changed: product, type Sortie
        // and reason Casse are still those set before. 9 - 9 must be accepted and leave 0.
        PiloteModal sortie({ok});
        page.btn_valider->click();
        QCOMPARE(sortie.vus, QStringList{QStringLiteral("Succès|Sortie de stock effectuée")});
        QCOMPARE(stock_de(sel), 0.0);
        // Row 3 follows the two samples and the entry, so the refused exit left no gap. mid(2)
        // drops the date and the label.
        QCOMPARE(ligne(page.table, 3).mid(2), (QStringList{"📤 Sortie", "9", "Casse"}));
        QCOMPARE(page.type_combo->currentText(), QStringLiteral("Sortie"));
        QCOMPARE(stock_de(riz), 10.0);
        QCOMPARE(hub.count(), 2);
    }

    void motif_et_utilisateur_data()
    {
        // liste is the reason expected in the page's table and enregistre the user name expected
        // in the database, so each row checks both places.
        QTest::addColumn<QString>("utilisateur");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("motif");
        QTest::addColumn<QString>("liste");
        QTest::addColumn<QString>("enregistre");
        QTest::newRow("entrée sans motif") << "Awa" << "Entrée" << "" << "Achat" << "Awa";
        QTest::newRow("sortie sans motif") << "Awa" << "Sortie" << "" << "Vente" << "Awa";
        // Read as every form reads a text: blanks are no motif.
        QTest::newRow("blancs") << "Awa" << "Entrée" << "   " << "Achat" << "Awa";
        QTest::newRow("motif tapé") << "Awa" << "Sortie" << "Casse" << "Casse" << "Awa";
        // A page built without a user name still records an author: the empty name is stored as
        // Système.
        QTest::newRow("personne: Système") << "" << "Entrée" << "" << "Achat" << "Système";
    }
    void motif_et_utilisateur()
    {
        QFETCH(QString, utilisateur);
        QFETCH(QString, type);
        QFETCH(QString, motif);
        // A stock of 3 covers the exits, which use the starting quantity of 1.
        const qint64 id = produit(3, QStringLiteral("Huile 1 L"));
        StockWidget page(nullptr, utilisateur);
        page.type_combo->setCurrentText(type);
        page.motif_edit->setText(motif);
        PiloteModal pilote({ok});
        page.btn_valider->click();
        // value(0) gives an empty string when no box was seen, so the check fails cleanly where an
        // index would stop the program.
        QVERIFY(pilote.vus.value(0).startsWith(QStringLiteral("Succès|")));
        // QTEST reads the expected value from the named data column, which is why liste and
        // enregistre are not fetched above.
        QTEST(page.table->item(2, 4)->text(), "liste");
        QTEST(valeur_sql(QStringLiteral("SELECT utilisateur FROM mouvements_stock WHERE produit_id = ?"), {id})
                  .toString(),
              "enregistre");
    }

    // A barcode written like another product's id: the page never moves the
    // stock of the product the user did not choose.
    void code_de_deux_produits()
    {
        const qint64 a = produit(5, QStringLiteral("Savon"));
        // If the first product has id 7, the second gets the barcode 7, so the code 7 answers to
        // both.
        const qint64 b = produit(5, QStringLiteral("Bougie"), QString::number(a));
        StockWidget page(nullptr, QStringLiteral("Awa"));
        choisir(page, a);
        PiloteModal refus({ok});
        page.btn_valider->click();
        // Only the start of the sentence is compared. It must name the other product, so the user
        // knows whose barcode to look at.
        QVERIFY(refus.vus.value(0).startsWith(
            QStringLiteral("Erreur|Le code « \u2068%1\u2069 » est aussi le code-barres du produit « \u2068Bougie\u2069 »").arg(a)));
        QCOMPARE(stock_de(a), 5.0);
        QCOMPARE(stock_de(b), 5.0);
        QCOMPARE(nombre_mouvements(), 0);
        QCOMPARE(page.table->rowCount(), 2);

        // The second product's id is nobody's barcode, so its code has one meaning and the entry
        // of 1 goes through: 5 becomes 6, and the first product stays at 5.
        choisir(page, b);
        PiloteModal pilote({ok});
        page.btn_valider->click();
        QCOMPARE(pilote.vus.value(0), QStringLiteral("Succès|Entrée de stock effectuée"));
        QCOMPARE(stock_de(b), 6.0);
        QCOMPARE(stock_de(a), 5.0);
    }

    // The movement table unwritable: a French sentence, the stock unchanged.
    void base_refusee()
    {
        const qint64 id = produit(5, QStringLiteral("Lait en poudre"));
        StockWidget page(nullptr, QStringLiteral("Awa"));
        // Renaming the table makes the write fail for real. It is done after the page and the
        // product exist, so that the click is the first thing to meet the failure.
        session_scope([](Session& s) { s.exec(QStringLiteral("ALTER TABLE mouvements_stock RENAME TO mvt_cache")); });
        PiloteModal pilote({ok});
        page.btn_valider->click();
        // The name is restored before any check: a failed QVERIFY returns from the function at
        // once and would leave the table renamed for the tests that follow.
        session_scope([](Session& s) { s.exec(QStringLiteral("ALTER TABLE mvt_cache RENAME TO mouvements_stock")); });
        QVERIFY(pilote.vus.value(0).startsWith(QStringLiteral("Erreur|")));
        QVERIFY(pilote.vus.value(0).contains(QStringLiteral("le mouvement n'a pas été enregistré")));
        // The database's own error names the table; none of that may reach the user.
        QVERIFY(!pilote.vus.value(0).contains(QStringLiteral("mouvements_stock")));
        // The stock and its movement stand or fall together: an entry whose movement can't be
        // written must not leave 6 behind.
        QCOMPARE(stock_de(id), 5.0);
        QCOMPARE(page.table->rowCount(), 2);
    }

    void lots_listes_et_recharges()
    {
        LotWidget page;
        QCOMPARE(page.table->rowCount(), 2);
        QCOMPARE(ligne(page.table, 0), (QStringList{"LOT001", "P001 - \u2068Baguette\u2069", "50", "01/03/2026", "15/04/2026",
                                                    "Minoterie du Pelvor"}));
        QCOMPARE(page.table->item(1, 0)->text(), QStringLiteral("LOT002"));

        // A batch added through the page's controller shows; another page does not share it.
        QVERIFY(page.lot_controller->ajouter({{"numero", "LOT003"}, {"produit_code", "P003"},
                                              {"produit_nom", "Farine"}, {"quantite", 12},
                                              {"date_peremption", QDate(2026, 6, 1)},
                                              {"date_entree", QDate(2026, 3, 10)}, {"fournisseur_nom", "SOMAF"}}));
        // No refresh was called: adding through the controller is enough to redraw the page.
        QCOMPARE(page.table->rowCount(), 3);
        QCOMPARE(page.table->item(2, 4)->text(), QStringLiteral("01/06/2026"));
        page.btn_refresh->click();
        // The button redraws from the controller's current list: still 3, so the added batch is
        // neither lost nor shown twice.
        QCOMPARE(page.table->rowCount(), 3);
        LotWidget autre;
        QCOMPARE(autre.table->rowCount(), 2);
    }

    // Screenshots of both pages for a look by eye: PELVOR_CAPTURES=<folder>; no text of them cut.
    void textes_entiers()
    {
        QStringList coupes;
        // The theme comes before the pages are built, since its fonts and margins decide whether a
        // text fits.
        theme::StyleManager().apply_saved_theme(*qApp);
        produit(53, QStringLiteral("Riz parfumé 5 kg"));
        produit(12, QStringLiteral("Sucre en morceaux"), QStringLiteral("6130000000017"));
        StockWidget stock(nullptr, QStringLiteral("Awa"));
        stock.quantite_spin->setValue(24);
        PiloteModal pilote({ok});
        // A real entry is made first, so the picture includes a row with a long product name.
        stock.btn_valider->click();
        stock.resize(1366, 768);
        stock.show();
        // The capture waits for the window to be exposed; before that its layout and painting may
        // not be final.
        QVERIFY(QTest::qWaitForWindowExposed(&stock));
        coupes << test_support::capturer(stock, QStringLiteral("stock_widget"));
        LotWidget lots;
        lots.resize(1366, 768);
        lots.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lots));
        coupes << test_support::capturer(lots, QStringLiteral("lot_widget"));
        // The texts found cut are joined, one a line, into the failure message, so one run reports
        // those of both pages.
        QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestPagesStock)
#include "tst_pages_stock.moc"
