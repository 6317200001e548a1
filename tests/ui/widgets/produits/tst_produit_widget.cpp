// The product list of the older products page: the cells and the low-stock
// mark, the full load (active products) against the search (all of them),
// a double-click that finds the row's product by its code and edits it in
// the product window, and the reload that the hub's announcements cause.
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/inputs/search_input.h"
#include "ui/widgets/produits/product_form.h"
#include "ui/widgets/produits/produit_dialog.h"
#include "ui/widgets/produits/produit_widget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

using produits::ProduitWidget;
using test_support::PiloteModal;
using test_support::ok;

namespace {

// Writes the row with plain SQL, without the form or the hub, so a test that wants the list to
// follow must reload it or emit the signal itself. A null code is stored as NULL, which gives a
// product without a barcode. Every row has gestion_stock set to 1. The returned id is read from
// the same query inside the session.
qint64 inserer(const QString& nom, const QVariant& code, double achat, double vente, double stock, double stock_min,
               bool actif = true, const QString& categorie = QStringLiteral("Boisson"))
{
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("INSERT INTO produit (nom, categorie, code_barre, prix_achat, prix_unitaire, "
                                            "unite_base, quantite_base, stock_min, gestion_stock, actif) "
                                            "VALUES (?, ?, ?, ?, ?, 'Unité', ?, ?, 1, ?)"),
                             {nom, categorie, code, achat, vente, stock, stock_min, actif});
        return q.lastInsertId().toLongLong();
    });
}

// A cell without an item becomes "<vide>", so the list keeps one entry per column and a missing
// cell shows up in the comparison instead of crashing.
QStringList ligne(const QTableWidget* t, int r)
{
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << (t->item(r, c) ? t->item(r, c)->text() : QStringLiteral("<vide>"));
    return out;
}

// Reads the rows from top to bottom, so comparing the result also checks the sort order. Unlike
// ligne(), it needs an item in every cell of the column.
QStringList colonne(const QTableWidget* t, int c)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << t->item(r, c)->text();
    return out;
}

// Runs the product window as the panel does. The window opens its edit form
// at once, often before the pilot has looked: it is marked as seen so the
// pilot's steps always start at the form.
int executer_sans_pilote(ProduitDialog& d)
{
    d.setProperty("vu", true);
    return d.exec();
}

// Both colours must match. An item with no brush set reports black for both, so an ordinary cell
// gives false.
bool marque(const QTableWidgetItem* it)
{
    return it->foreground().color() == QColor(Qt::red) && it->background().color() == QColor(Qt::yellow);
}

} // namespace

// QtTest calls init() and cleanup() around each test function and each data row, so every case
// starts from its own database and signals. The widgets are locals of the tests and are gone
// before cleanup() runs.
class TestProduitWidget : public QObject {
    Q_OBJECT
    std::unique_ptr<test_support::TempShopDatabase> m_base;
    std::unique_ptr<ProcessSignals> m_signaux;

private slots:
    void init()
    {
        m_base = std::make_unique<test_support::TempShopDatabase>();
        m_signaux = std::make_unique<ProcessSignals>();
    }
    void cleanup()
    {
        // Reverse order of init(): the signals go while the database still exists.
        m_signaux.reset();
        m_base.reset();
    }

    // An empty shop still has all its column headers. Other tests rely on this order by number: 0
    // is the code, 1 the name, 5 the stock.
    void vide()
    {
        ProduitWidget w;
        QCOMPARE(w.table->rowCount(), 0);
        QStringList entetes;
        for (int c = 0; c < w.table->columnCount(); ++c)
            entetes << w.table->horizontalHeaderItem(c)->text();
        QCOMPARE(entetes, (QStringList{"Code", "Produit", "Catégorie", "Prix Achat", "Prix Vente", "Stock", "Stock Min"}));
    }

    void cellules_data()
    {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<double>("achat");
        QTest::addColumn<double>("vente");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("stock_min");
        QTest::addColumn<QStringList>("attendu");   // without the code column
        QTest::addColumn<bool>("marque");
        // Prices are shown without decimals and with a comma between thousands: 1234567.5 gives
        // "1,234,568". A stock of 5 with a minimum of 5 is already marked, so the limit itself
        // counts as low.
        QTest::newRow("prix arrondis, au seuil") << QVariant(QStringLiteral("6001")) << 1500.0 << 1234567.5 << 5.0
                                                 << 5.0 << QStringList{"Eau", "Boisson", "1,500", "1,234,568", "5.0", "5.0"}
                                                 << true;
        // 2.5 is shown as "2", not "3": a half goes to the even neighbour, which also fits
        // 1234567.5 becoming 1,234,568 in the row above.
        QTest::newRow("un au-dessus du seuil") << QVariant(QStringLiteral("6002")) << 2.5 << 0.0 << 6.0 << 5.0
                                               << QStringList{"Eau", "Boisson", "2", "0", "6.0", "5.0"} << false;
        // Quantities keep the decimals they need, 2.25 here, but show at least one, as in "0.0".
        QTest::newRow("stock fractionnaire") << QVariant() << 0.0 << 100.0 << 2.25 << 0.0
                                             << QStringList{"Eau", "Boisson", "0", "100", "2.25", "0.0"} << false;
        // A minimum of zero does not switch the mark off: 0 is not above 0, so the cell is marked.
        QTest::newRow("zéro au seuil zéro") << QVariant() << 0.0 << 100.0 << 0.0 << 0.0
                                            << QStringList{"Eau", "Boisson", "0", "100", "0.0", "0.0"} << true;
    }

    void cellules()
    {
        QFETCH(QVariant, code);
        QFETCH(double, achat);
        QFETCH(double, vente);
        QFETCH(double, stock);
        QFETCH(double, stock_min);
        QFETCH(QStringList, attendu);
        QFETCH(bool, marque);
        const qint64 id = inserer(QStringLiteral("Eau"), code, achat, vente, stock, stock_min);
        ProduitWidget w;
        QCOMPARE(w.table->rowCount(), 1);
        const QStringList l = ligne(w.table, 0);
        // No barcode: the id, which get_by_code finds again.
        QCOMPARE(l.first(), code.isNull() ? QString::number(id) : code.toString());
        QCOMPARE(l.mid(1), attendu);
        // The leading :: is needed because the fetched bool marque hides the function of the same
        // name.
        QCOMPARE(::marque(w.table->item(0, 5)), marque);
        for (int c : {0, 1, 2, 3, 4, 6})
            QVERIFY(!::marque(w.table->item(0, c)));
        // With no current cell there is no selected product. After that any column will do: column
        // 3 is a price, yet the row's product is returned.
        QVERIFY(w.get_produit_selectionne() == std::nullopt);
        w.table->setCurrentCell(0, 3);
        const auto p = w.get_produit_selectionne();
        QVERIFY(p);
        QCOMPARE(p->id, id);
    }

    // The full load leaves inactive products out; the search, also with an
    // empty text, lists them; the reload button goes back to the full list.
    void actifs_et_recherche()
    {
        inserer(QStringLiteral("Bissap"), QVariant(), 0, 100, 10, 1);
        inserer(QStringLiteral("Café"), QVariant(), 0, 100, 10, 1, false);
        inserer(QStringLiteral("Dégué"), QVariant(), 0, 100, 10, 1);
        inserer(QStringLiteral("100%"), QVariant(), 0, 100, 10, 1, true, QStringLiteral("Divers"));
        ProduitWidget w;
        QCOMPARE(colonne(w.table, 1), (QStringList{"100%", "Bissap", "Dégué"}));
        // The table is compared right after setText(), without waiting, so the search has to run
        // within that call. The "é" matches names only here, and inactive Café appears.
        w.search_input->setText(QStringLiteral("é"));
        QCOMPARE(colonne(w.table, 1), (QStringList{"Café", "Dégué"}));
        w.search_input->setText(QStringLiteral("BOISSON"));   // the category, any case
        QCOMPARE(colonne(w.table, 1), (QStringList{"Bissap", "Café", "Dégué"}));
        w.search_input->clear();
        QCOMPARE(colonne(w.table, 1), (QStringList{"100%", "Bissap", "Café", "Dégué"}));
        // "Bis" would leave only Bissap. The reload ignores this text but does not erase it from
        // the box.
        w.search_input->setText(QStringLiteral("Bis"));
        w.btn_refresh->click();
        QCOMPARE(colonne(w.table, 1), (QStringList{"100%", "Bissap", "Dégué"}));
        QCOMPARE(w.search_input->text(), QStringLiteral("Bis"));
    }

    // The window's result alone decides: rejected changes nothing, accepted
    // reloads and then says so.
    void resultat_du_dialogue_data()
    {
        QTest::addColumn<int>("resultat");
        QTest::newRow("refusé") << int(QDialog::Rejected);
        QTest::newRow("accepté") << int(QDialog::Accepted);
    }

    void resultat_du_dialogue()
    {
        QFETCH(int, resultat);
        ProduitWidget w;
        // Stands in for the window and inserts a row whatever the result. After a rejection the
        // row is in the database but the table still has 0 rows, which proves that no reload took
        // place.
        w.executer_dialogue = [&](ProduitDialog&) {
            inserer(QStringLiteral("Attiéké"), QVariant(), 0, 500, 10, 1);
            return resultat;
        };
        const bool accepte = resultat == QDialog::Accepted;
        PiloteModal p(accepte ? QList<PiloteModal::Etape>{ok} : QList<PiloteModal::Etape>{});
        w.btn_add->click();
        QCOMPARE(w.table->rowCount(), accepte ? 1 : 0);
        QCOMPARE(p.vus, accepte ? QStringList{"Succès|Produit ajouté avec succès"} : QStringList{});
    }

    // The real window: a product added there ends it accepted, and the
    // list shows the new product.
    void ajout_par_la_fenetre()
    {
        ProduitWidget w;
        PiloteModal p({
            [](QWidget* d) {
                auto* fenetre = qobject_cast<ProduitDialog*>(d);
                QVERIFY(fenetre);
                fenetre->btn_ajouter->click();
                // The messages expected below are those of an accepted window, so this call must
                // not turn a product already added into a cancelled one.
                fenetre->reject();
            },
            [](QWidget* d) {
                auto* f = qobject_cast<ProductForm*>(d);
                QVERIFY(f);
                f->nom_input->setText(QStringLiteral("Attiéké"));
                f->prix_input->setText(QStringLiteral("500"));
                f->btn_submit->click();
            },
            ok,
            ok,
        });
        // The pilot has to exist before this click, because the click runs the modal windows that
        // it answers.
        w.btn_add->click();
        QTRY_VERIFY(p.fini());
        // The order matters: the window, its form, the form's own message, then the panel's
        // message once the window has closed.
        QCOMPARE(p.vus, (QStringList{"📦 Gestion des Produits - PelvorPOS 360", "Nouveau Produit",
                                     "Succès|✅ Produit ajouté avec succès !", "Succès|Produit ajouté avec succès"}));
        QCOMPARE(colonne(w.table, 1), QStringList{"Attiéké"});
    }

    // A double-click on the "Stock" cell opens the edit form of that row's
    // product; a saved form ends the window accepted and the list shows it.
    void double_clic_modifie()
    {
        inserer(QStringLiteral("Bissap"), QStringLiteral("B-1"), 0, 100, 10, 1);
        // Lait sorts after Bissap, so it is row 1, and a lookup that always took the first row
        // would fail. It has no barcode, so its code cell holds the id and the lookup goes through
        // that.
        const qint64 id = inserer(QStringLiteral("Lait"), QVariant(), 0, 700, 10, 1);
        ProduitWidget w;
        w.executer_dialogue = executer_sans_pilote;
        PiloteModal p({
            [](QWidget* d) {
                auto* f = qobject_cast<ProductForm*>(d);
                QVERIFY(f);
                f->nom_input->setText(QStringLiteral("Lait caillé"));
                f->btn_submit->click();
            },
            ok,
            ok,
        });
        w._on_item_double_clicked(w.table->item(1, 5));
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus, (QStringList{"Modifier Produit", "Succès|✅ Produit modifié avec succès!", "Succès|Produit modifié avec succès"}));
        QCOMPARE(colonne(w.table, 1), (QStringList{"Bissap", "Lait caillé"}));
        // The same id shows that the product was changed in place, not replaced by a new one.
        QCOMPARE(w.table->item(1, 0)->text(), QString::number(id));
    }

    // Closing the form unsaved ends the window rejected: no message.
    void double_clic_annule()
    {
        inserer(QStringLiteral("Lait"), QVariant(), 0, 700, 10, 1);
        ProduitWidget w;
        w.executer_dialogue = executer_sans_pilote;
        PiloteModal p({test_support::fermer});
        w._on_item_double_clicked(w.table->item(0, 1));
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus, QStringList{"Modifier Produit"});
        QCOMPARE(colonne(w.table, 1), QStringList{"Lait"});
    }

    void code_inconnu()
    {
        inserer(QStringLiteral("Lait"), QStringLiteral("L-1"), 0, 700, 10, 1);
        ProduitWidget w;
        int ouverts = 0;
        w.executer_dialogue = [&](ProduitDialog&) { return ++ouverts, int(QDialog::Accepted); };
        w.table->item(0, 0)->setText(QStringLiteral("L-2"));
        w._on_item_double_clicked(w.table->item(0, 0));
        QCOMPARE(ouverts, 0);
    }

    // Many announcements in one turn reload the list once, afterwards.
    void annonces_du_hub()
    {
        ProduitWidget w;
        int chargements = 0;
        connect(w.annonces, &produits::AnnoncesProduits::data_changed, &w, [&] { ++chargements; });
        inserer(QStringLiteral("Lait"), QVariant(), 0, 700, 10, 1);
        emit global_signals().produits.produit_ajoute({});
        emit global_signals().produits.stock_modifie(1, 3);
        // The row is already in the database, so 0 here proves that the signals did not reload the
        // list directly. The reload waits for the event loop, which QTRY_COMPARE runs.
        QCOMPARE(w.table->rowCount(), 0);
        QTRY_COMPARE(w.table->rowCount(), 1);
        QCOMPARE(chargements, 1);
    }

    // The widget is built first so that its own first load succeeds. Dropping sous_unite then
    // makes the next load fail although produit is intact, since reading the list needs both
    // tables.
    void erreur_de_lecture()
    {
        ProduitWidget w;
        session_scope([](Session& s) { s.exec(QStringLiteral("DROP TABLE sous_unite")); });
        PiloteModal p({ok});
        w.btn_refresh->click();
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus.size(), 1);
        QVERIFY2(p.vus[0].startsWith(QStringLiteral("Erreur|")), qPrintable(p.vus[0]));
        QVERIFY2(p.vus[0].contains(QStringLiteral("la liste des produits n'a pas été chargée")), qPrintable(p.vus[0]));
        // "no such" is how SQLite words a missing table. The user must get the readable sentence
        // without the raw database error.
        QVERIFY2(!p.vus[0].contains(QStringLiteral("no such")), qPrintable(p.vus[0]));
    }
};

QTEST_MAIN(TestProduitWidget)
#include "tst_produit_widget.moc"
