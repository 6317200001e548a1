// The product dialog and its product table driven as a user would, on a real
// database: the cards, the filter and its count, the stock colours, the row
// buttons after a refill, deleting (No and Yes), the edit handler, the XLSX
// import (good and bad rows, a file that is no workbook, the columns laid
// out again after it), the category catalogue and its icons, and the stock
// card of the main window.
#include "support/application_du_programme.h"
#include "support/captures.h"
#include "support/fixtures_produit.h"
#include "support/fixtures_factures.h"
#include "support/test_support.h"

#include "core/controllers/parametres/mode_controller.h"
#include "core/db/models/formats.h"
#include "core/db/models/mouvement_stock.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "ui/widgets/glisseur_fenetre.h"
#include "ui/theme/icone.h"
#include "ui/views/main_window.h"
#include "ui/widgets/produits/categories.h"
#include "ui/widgets/produits/excel_import_widget.h"
#include "ui/widgets/produits/product_form.h"
#include "ui/widgets/produits/product_table_widget.h"
#include "ui/widgets/produits/produit_dialog.h"
#include "ui/widgets/ventes/produit_card.h"
#include "ui/widgets/ventes/produits_panel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QFrame>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <xlsxwriter.h>
#include <zip.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Drives the product dialog, its table, the Excel import and the seller's cards on a temporary
// shop database, and checks both what the widgets show and what the database then holds. A modal
// window blocks the call that opens it, so such calls go through repondre_pendant, whose timer
// answers from inside the window's own loop and hands back the titles and texts seen. The slots
// share one database: those needing an exact list empty its tables first, the others use product
// names of their own. Helpers store and read products, and others write the workbooks to import.
struct Boite {
    QString titre;
    QString texte;
};

// Answers every modal window that opens while `action` runs: a message box
// with `reponse` (its Escape button when none); another dialog is handed to
// `pendant`, then rejected unless `pendant` closed it.
QList<Boite> repondre_pendant(const std::function<void()>& action,
                              std::optional<QMessageBox::StandardButton> reponse = std::nullopt,
                              const std::function<void(QDialog*)>& pendant = nullptr)
{
    // One entry for each window answered, in the order they opened. A message box leaves its title
    // and text, any other dialog its title alone, so the tests can check how many windows came as
    // well as their words.
    QList<Boite> vues;
    QTimer timer;
    // The timer repeats, so a box that opens once the first is closed is met at a later tick. A
    // deletion answered Yes gives two entries this way: the question, then the notice of success.
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A dialog already marked "vu" is left alone. A test may set the mark itself on a window
        // it wants kept open, as entree_dans_la_recherche does with the dialog it types into.
        if (!d || !d->isVisible() || d->property("vu").toBool())
            return;
        // Marked before it is answered: `pendant` may run event loops of its own, and a tick in
        // one of them would otherwise find the same dialog and answer it a second time.
        d->setProperty("vu", true);
        if (auto* box = qobject_cast<QMessageBox*>(d)) {
            vues.append({box->windowTitle(), box->text()});
            // The asked button counts only if the box has it. A Yes meant for a question therefore
            // also gets past the notice that follows, which is closed by its escape button or,
            // without one, rejected.
            if (reponse && box->button(*reponse))
                box->button(*reponse)->click();
            else if (box->escapeButton())
                box->escapeButton()->click();
            else
                box->reject();
            return;
        }
        vues.append({d->windowTitle(), QString()});
        if (pendant)
            pendant(d);
        // A dialog still open here would keep `action` from returning, so it is rejected; one that
        // `pendant` has closed is not touched again.
        if (d->isVisible())
            d->reject();
    });
    // Started before `action`, which may not return until a window is answered. The handler holds
    // references to this call's locals; that holds because the timer is a local too and is stopped
    // before the return.
    timer.start();
    action();
    timer.stop();
    return vues;
}

// A product stored as it stands (no sub-unit), for the list's own figures.
qint64 produit(const QString& nom, const QString& categorie, double prix, double stock)
{
    // Written by SQL and not through the product controller, so any figure can be stored, a stock
    // of -1 included, and no movement is recorded by this code. The new id is read in the same
    // session, right after the insert.
    return session_scope([&](Session& s) {
        const QSqlQuery q = s.exec(QStringLiteral("INSERT INTO produit (nom, categorie, prix_unitaire, unite_base, "
                                                  "quantite_base, gestion_stock, actif) VALUES (?, ?, ?, 'Unité', ?, 1, 1)"),
                                   {nom, categorie, prix, stock});
        return q.lastInsertId().toLongLong();
    });
}

// The table read from the test's database, as the dialog hands it its controller.
void brancher(ProductTableWidget& t)
{
    // Four readers, in this order: a page of rows, the totals, the full count and the quick count.
    // Each opens its own read session, so a product changed between two calls is seen at the next
    // reading. compte_fait_a_part gives only the first three, which is how it gets a count made
    // apart.
    t.set_source(
        [](const QString& terme, const std::optional<produit_controllers::produit_commun::PositionListe>& apres, int nombre) {
            return session_scope([&](Session& s) { return produit_controllers::produit_commun::lire_page(s, terme, apres, nombre); },
                                 Verrou::Lecture);
        },
        [](const QString& terme) {
            return session_scope([&](Session& s) { return produit_controllers::produit_commun::resumer_liste(s, terme); }, Verrou::Lecture);
        },
        [](const QString& terme) {
            return session_scope([&](Session& s) { return produit_controllers::produit_commun::compter_liste(s, terme); }, Verrou::Lecture);
        },
        [](const QString& terme) {
            return session_scope([&](Session& s) { return produit_controllers::produit_commun::compter_liste_rapide(s, terme); },
                                 Verrou::Lecture);
        });
}

QString cellule(const ProductTableWidget& t, int ligne, int colonne, int role = Qt::DisplayRole)
{
    // Read from the model and not from the view, so a loaded row can be checked even when it is
    // scrolled out of sight or the table was never shown. A role without a value gives an empty
    // string.
    return t.modele->index(ligne, colonne).data(role).toString();
}

qint64 stocker(const QString& nom, double stock, const QString& code_barre = QString())
{
    return session_scope([&](Session& s) {
        Produit p = test_support::creer_produit_avec_sous_unites(s, stock, nom);
        // Without a barcode given, the product keeps what the support helper stored. The update
        // runs in the same session as the creation, so both are there when the id is handed back.
        if (!code_barre.isEmpty())
            s.exec(QStringLiteral("UPDATE produit SET code_barre = ? WHERE id = ?"), {code_barre, p.id});
        return p.id;
    });
}

// What the list says where its rows would be, as the user sees it.
QString message_sur_la_liste(const ProductTableWidget& t)
{
    // A label can count as visible while it lies outside the viewport, so its centre must also
    // fall within it. An empty result means that no message is shown.
    QStringList textes;
    for (const QLabel* l : t.table->viewport()->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty() && t.table->viewport()->rect().contains(l->geometry().center()))
            textes << l->text();
    return textes.join(QLatin1Char('\n'));
}

std::optional<Produit> lire(qint64 id)
{
    // Empty once the product is gone, which is how the deletion tests see it. The object is a copy
    // read at this moment: after a change, call again.
    return session_scope([&](Session& s) { return Produit::charger(s, id); }, Verrou::Lecture);
}

std::optional<Produit> par_nom(const QString& nom)
{
    // The first product of exactly this name, or none. Tests that look up a row this way need a
    // name no other slot leaves behind in the shared database.
    return session_scope(
        [&](Session& s) { return Produit::mapper().first(s, QStringLiteral("nom = ?"), {nom}); }, Verrou::Lecture);
}

qint64 nombre_produits()
{
    return session_scope([](Session& s) { return Produit::mapper().count(s); }, Verrou::Lecture);
}

// The import fixture: one good row, one without a name, one priced "abc".
QString classeur(const QString& dossier, const QString& nom_produit, const char* unite = "Sac", double quantite = 8)
{
    // The name is fixed, so a second workbook asked for in the same folder replaces the first.
    // Each test therefore works in a temporary folder of its own.
    const QString chemin = dossier + QStringLiteral("/import.xlsx");
    lxw_workbook* wb = workbook_new(chemin.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    const char* entetes[] = {"nom", "categorie", "unite_base", "prix_unitaire", "code_bar", "quantite"};
    for (int c = 0; c < 6; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), entetes[c], nullptr);
    worksheet_write_string(ws, 1, 0, nom_produit.toUtf8().constData(), nullptr);
    worksheet_write_string(ws, 1, 1, "Alimentation", nullptr);
    worksheet_write_string(ws, 1, 2, unite, nullptr);
    worksheet_write_number(ws, 1, 3, 12500, nullptr);
    worksheet_write_string(ws, 1, 4, "", nullptr);
    worksheet_write_number(ws, 1, 5, quantite, nullptr);
    worksheet_write_string(ws, 2, 1, "Boissons", nullptr);
    worksheet_write_number(ws, 2, 3, 500, nullptr);
    worksheet_write_string(ws, 3, 0, "Jus prix texte", nullptr);
    worksheet_write_string(ws, 3, 3, "abc", nullptr);
    // The file is written at this call, which also frees the workbook and its sheet; the path is
    // of use to a reader only afterwards.
    workbook_close(wb);
    return chemin;
}

// A cell of a hand-made sheet: a number as the sheet stores it ("1.5E3"),
// or a text.
struct CelluleFeuille {
    QString texte;
    // Chooses how the cell is written. A default cell, empty and not a number, given as the
    // quantity means no quantity cell at all.
    bool nombre = false;
};
// The number stays a string so that its form reaches the sheet unchanged: passed as a double,
// "1.5E3" would be written in whatever form the conversion chose.
CelluleFeuille nombre_c(const char* forme) { return {QString::fromLatin1(forme), true}; }
CelluleFeuille texte_c(const QString& texte) { return {texte, false}; }

QString echapper_xml(QString t)
{
    // The ampersand goes first. In the other order "a<b" would become "a&lt;b" and then
    // "a&amp;lt;b", and the reader would show the entity instead of the sign.
    return t.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;"));
}

// A workbook of one sheet: the import's header row, then one product named
// `nom`, its price and quantity cells written as given (a spreadsheet stores
// a computed 250.5 so, or 1500 as "1.5E3"), the few entries a reader needs.
QString classeur_d_une_ligne(const QString& dossier, const QString& nom, const CelluleFeuille& prix,
                             const CelluleFeuille& quantite)
{
    // A number is a bare value. A text is written inline, so the archive needs no table of shared
    // strings, and its outer spaces are kept. Both pieces go in with a single arg call, so a "%1"
    // inside the text is not taken for a place to fill.
    const auto cellule = [](const char* ref, const CelluleFeuille& c) {
        if (c.nombre)
            return QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(QLatin1String(ref), c.texte);
        return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%2</t></is></c>")
            .arg(QLatin1String(ref), echapper_xml(c.texte));
    };
    QString entete;
    const char* refs[] = {"A1", "B1", "C1", "D1", "E1", "F1"};
    const char* noms[] = {"nom", "categorie", "unite_base", "prix_unitaire", "code_bar", "quantite"};
    for (int i = 0; i < 6; ++i)
        entete += cellule(refs[i], texte_c(QString::fromLatin1(noms[i])));
    // B2 and E2 are never written: the product has neither category nor barcode. F2 is left out
    // when the quantity text is empty, which gives the case of a sheet without a starting stock.
    const QString feuille =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                       "<row r=\"1\">%1</row><row r=\"2\">%2%3%4%5</row></sheetData></worksheet>")
            .arg(entete, cellule("A2", texte_c(nom)), cellule("C2", texte_c(QStringLiteral("Unité"))),
                 cellule("D2", prix), quantite.texte.isEmpty() ? QString() : cellule("F2", quantite));
    const QString chemin = dossier + QStringLiteral("/une_ligne.xlsx");
    QFile::remove(chemin);
    int e = 0;
    // An archive that cannot be opened gives an empty path, as do the failures below; the caller
    // checks the path before reading the workbook.
    zip_t* z = zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &e);
    if (!z)
        return {};
    const QByteArray octets = feuille.toUtf8();
    // libzip reads the buffer only when the archive is closed, so the bytes must outlast this
    // block's use of them. The copy comes from malloc because the last argument, 1, has libzip
    // release it with free.
    void* copie = std::malloc(size_t(octets.size()));
    std::memcpy(copie, octets.constData(), size_t(octets.size()));
    zip_source_t* src = zip_source_buffer(z, copie, zip_uint64_t(octets.size()), 1);
    // The tests run left to right and stop at the first failure. zip_close does the writing; when
    // it fails the handle stays open, so zip_discard is what ends it, as it does when the entry
    // could not be added.
    if (!src || zip_file_add(z, "xl/worksheets/sheet1.xml", src, ZIP_FL_OVERWRITE) < 0 || zip_close(z) != 0) {
        zip_discard(z);
        return {};
    }
    return chemin;
}

// What the creation record of an import's row carries: its price and its
// starting stock (0 without).
double prix_importe(const LigneImport& l)
{
    // A refused row has an empty record: the missing key then reads as 0.
    return l.produit.value(QStringLiteral("prix_unitaire")).toDouble();
}
double stock_importe(const LigneImport& l)
{
    // The quantity lies three levels down: stock_data, its lignes_stock, then the first line's
    // quantite. A key missing on the way gives an empty list and hence 0, as for a row imported
    // without a quantity. Later lines are not read.
    const QVariantList lignes =
        l.produit.value(QStringLiteral("stock_data")).toMap().value(QStringLiteral("lignes_stock")).toList();
    return lignes.isEmpty() ? 0.0 : lignes.first().toMap().value(QStringLiteral("quantite")).toDouble();
}

} // namespace

// Needed for addColumn and QFETCH to carry this type in a data table. The macro has to stand
// outside any namespace, hence its place after the unnamed one closes.
Q_DECLARE_METATYPE(CelluleFeuille)

class TestProduitDialog : public QObject {
    Q_OBJECT

private:
    // Members are built in the order they are declared and destroyed in reverse, so the database
    // is there before the application's setup and the signals, and is still there when they go.
    // Keep it first.
    test_support::TempShopDatabase m_db;
    // Set up as the program's start sets it up: its Return rule above all.
    test_support::ApplicationDuProgramme m_application{"tst_produit_dialog"};
    ProcessSignals m_signals;

private slots:
    // The slots open and close top-level windows one after another. By default the closing of the
    // last visible one asks the application to quit, which could end the loops later slots wait
    // in.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void catalogue_des_categories()
    {
        const QStringList& noms = categories::CATEGORIES_LIST();
        // The size, three names at known places and the set's size together pin the catalogue: its
        // order, its ends and the absence of duplicates. Adding a category means changing both
        // counts of 107, and the 70th name if it sorts before it.
        QCOMPARE(noms.size(), 107);
        QCOMPARE(noms.front(), QStringLiteral("Alimentation"));
        QCOMPARE(noms.at(69), QStringLiteral("Pâtes & Riz"));
        QCOMPARE(noms.back(), QStringLiteral("Viennoiseries"));
        QCOMPARE(QSet<QString>(noms.begin(), noms.end()).size(), 107);
        QSet<QString> icones;
        for (const auto& [nom, icone] : categories::CATEGORIES()) {
            // Each icon name must draw something, so a misspelt one fails here with its name. The
            // set collects the distinct ones: 79 for 107 categories, since several share an icon.
            QVERIFY2(!theme::icone(icone, QStringLiteral("#004a8d")).isNull(), qPrintable(icone));
            icones.insert(icone);
        }
        QCOMPARE(icones.size(), 79);
        // The lookup is exact in case and accents: "boissons" and "Epicerie" find nothing, while
        // "Épicerie" gives its icon.
        QVERIFY(!categories::icone(QStringLiteral("boissons")));
        QVERIFY(!categories::icone(QStringLiteral("Epicerie")));
        QCOMPARE(*categories::icone(QStringLiteral("Épicerie")), QStringLiteral("fa5s.shopping-basket"));
        // The seller cards draw the catalogue's icon.
        QCOMPARE(ProduitCard::icone_categorie(QStringLiteral("Biscuits"), QString()), QStringLiteral("fa5s.cookie"));
        QCOMPARE(ProduitCard::icone_categorie(QStringLiteral("Divers"), QString()), QStringLiteral("fa5s.box"));
    }

    void cartes_statistiques_data()
    {
        QTest::addColumn<QList<double>>("prix");
        QTest::addColumn<QList<double>>("stocks");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("attendu");
        // The four expected texts follow the order the test reads the cards in: products, value,
        // low stocks, categories.
        QTest::newRow("vide") << QList<double>{} << QList<double>{} << QStringList{}
                              << QStringList{"0", "0 FCFA", "0", "0"};
        QTest::newRow("750 x 25") << QList<double>{750} << QList<double>{25} << QStringList{"Riz"}
                                  << QStringList{"1", "18,750 FCFA", "0", "1"};
        // This row and the next go together: 2.5 shows as 2 and 3.5 as 4, a half going to the even
        // neighbour. Rounding halves up would give 3 and 4, cutting them off 2 and 3, so neither
        // passes both rows. An empty category is not counted as one.
        QTest::newRow("2.5 au pair") << QList<double>{2.5} << QList<double>{1} << QStringList{""}
                                     << QStringList{"1", "2 FCFA", "1", "0"};
        QTest::newRow("3.5 au pair") << QList<double>{3.5} << QList<double>{1} << QStringList{"a"}
                                     << QStringList{"1", "4 FCFA", "1", "1"};
        // The value is 1000 x (10 + 9.5 - 1) = 18,500: a negative stock lowers the total. Only 9.5
        // and -1 count as low, so 10 itself does not. "Riz" and "riz" are two categories.
        QTest::newRow("seuil 10, casse") << QList<double>{1000, 1000, 1000} << QList<double>{10, 9.5, -1}
                                         << QStringList{"Riz", "riz", "Riz"}
                                         << QStringList{"3", "18,500 FCFA", "2", "2"};
    }

    void cartes_statistiques()
    {
        QFETCH(QList<double>, prix);
        QFETCH(QList<double>, stocks);
        QFETCH(QStringList, categories);
        QFETCH(QStringList, attendu);
        test_support::vider_tables({"sous_unite", "produit"});
        // The three input columns run in parallel, one index for each product, so they must have
        // the same length. The products are stored before the dialog is built because the cards
        // are read straight after, with no reload.
        for (int i = 0; i < prix.size(); ++i)
            produit(QStringLiteral("P%1").arg(i), categories.at(i), prix.at(i), stocks.at(i));
        ProduitDialog d;
        // The outer parentheses keep the commas of the list from being taken as separators between
        // the macro's arguments.
        QCOMPARE((QStringList{d.stat_labels.value(ProduitDialog::titre_total())->text(),
                              d.stat_labels.value(ProduitDialog::titre_valeur())->text(),
                              d.stat_labels.value(ProduitDialog::titre_faible())->text(),
                              d.stat_labels.value(ProduitDialog::titre_categories())->text()}),
                 attendu);
    }

    // The header drags the window with the left button alone; Esc closes.
    void glisser_et_fermer()
    {
        ProduitDialog d;
        QCOMPARE(d.size(), QSize(1100, 700));
        QCOMPARE(d.header->height(), 70);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.move(100, 100);
        const QPoint depart = d.pos();
        // Sends the event straight to the header, with the global position worked out from where
        // the window stands at that moment. The button that changed and the buttons held are given
        // apart, since a move changes none but may have one held.
        const auto souris = [&](QEvent::Type type, QPoint pos, Qt::MouseButton b, Qt::MouseButtons tenus) {
            QMouseEvent e(type, QPointF(pos), QPointF(d.header->mapToGlobal(pos)), b, tenus, Qt::NoModifier);
            QApplication::sendEvent(d.header, &e);
        };
        // A right press must start nothing, and a move with that button held must leave the window
        // where it was. Doing this first also gives the left drag below an unmoved starting point.
        souris(QEvent::MouseButtonPress, {300, 30}, Qt::RightButton, Qt::RightButton);
        QVERIFY(!d.glisseur->en_cours());
        souris(QEvent::MouseMove, {340, 50}, Qt::NoButton, Qt::RightButton);
        QCOMPARE(d.pos(), depart);
        souris(QEvent::MouseButtonPress, {300, 30}, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(d.glisseur->en_cours());
        // The pointer goes from (300, 30) to (340, 50) in the header, so the window must follow by
        // (40, 20). The position is polled, as a window system may apply a move a little later.
        souris(QEvent::MouseMove, {340, 50}, Qt::NoButton, Qt::LeftButton);
        QTRY_COMPARE(d.pos(), depart + QPoint(40, 20));
        souris(QEvent::MouseButtonRelease, {340, 50}, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!d.glisseur->en_cours());
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // Enter in the search is the search's: no header button takes it (the
    // first would open the new product's form).
    void entree_dans_la_recherche()
    {
        test_support::vider_tables({"sous_unite", "produit"});
        produit(QStringLiteral("Riz parfumé"), QString(), 100, 3);
        ProduitDialog d;
        // Tells repondre_pendant to leave this dialog alone: it is to stay open, and only a window
        // opened by the Return key would be answered and counted.
        d.setProperty("vu", true);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QSignalSpy ajouter(d.btn_ajouter, &QPushButton::clicked);
        QSignalSpy importer(d.btn_import, &QPushButton::clicked);
        QSignalSpy reduire(d.btn_minimize, &QPushButton::clicked);
        QSignalSpy fermer(d.btn_fermer, &QPushButton::clicked);
        const auto vues = repondre_pendant([&] {
            QTest::keyClicks(d.search_input, QStringLiteral("riz"));
            QTest::keyClick(d.search_input, Qt::Key_Return);
        });
        QCOMPARE(vues.size(), 0);
        QVERIFY(d.findChild<QPushButton*>(QStringLiteral("action_details")));
        // Counts cannot be negative, so a sum of 0 means that none of the four buttons was
        // clicked. The check on the row's details button above shows that the search itself did
        // its work.
        QCOMPARE(ajouter.count() + importer.count() + reduire.count() + fermer.count(), 0);
        QVERIFY(d.isVisible());
    }

    // A search that finds nothing says so where the rows would be, in the
    // counter's words; the list once stayed blank.
    void recherche_sans_resultat()
    {
        test_support::vider_tables({"sous_unite", "produit"});
        produit(QStringLiteral("Riz parfumé"), QString(), 100, 3);
        ProduitDialog d;
        d.setProperty("vu", true);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const ProductTableWidget& liste = *d.table_widget;
        QCOMPARE(message_sur_la_liste(liste), QString());
        // Typed with spaces around it: the message shows the term trimmed but with its capital
        // kept, between marks that isolate its writing direction. The table's footer, tested in
        // filtre_et_pied, shows the term in lower case instead.
        QTest::keyClicks(d.search_input, QStringLiteral(" Zebre "));
        QCOMPARE(liste.modele->rowCount(), 0);
        QCOMPARE(message_sur_la_liste(liste), QStringLiteral("Aucun produit pour '\u2068Zebre\u2069'"));
        d.search_input->clear();
        QCOMPARE(liste.modele->rowCount(), 1);
        QCOMPARE(message_sur_la_liste(liste), QString());
        QTest::keyClicks(d.search_input, QStringLiteral("riz"));
        QCOMPARE(liste.modele->rowCount(), 1);
        QCOMPARE(message_sur_la_liste(liste), QString());
    }

    void filtre_et_pied()
    {
        test_support::vider_tables({"sous_unite", "produit"});
        ProductTableWidget t;
        // Nothing is wired to the table yet, so this is the footer of a table that has read no
        // product.
        QCOMPARE(t.label_count->text(), QStringLiteral("0 produits"));
        for (int i = 0; i < 10; ++i) {
            // Three of the ten products hold "riz": numbers 1 and 4 in their name, number 7 in its
            // category only. Numbers 7 and 8 are the only ones with a category. The counts below
            // rest on this.
            const QString nom = i == 1 ? QStringLiteral("Riz parfumé")
                              : i == 4 ? QStringLiteral("Sac de RIZ")
                                       : QStringLiteral("Article %1").arg(i);
            const QString categorie = i == 7 ? QStringLiteral("Pâtes & Riz")
                                    : i == 8 ? QStringLiteral("Boissons")
                                             : QString();
            produit(nom, categorie, 100, 1.25);
        }
        brancher(t);
        t.charger();
        QCOMPARE(t.label_count->text(), QStringLiteral("10 produits"));
        // Ten stocks of 1.25 make 12.5, and at 100 each 1,250.
        QCOMPARE(t.label_total_stock->text(), QStringLiteral("Stock total: 12.5 unités"));
        QCOMPARE(t.label_total_value->text(), QStringLiteral("Valeur totale: 1,250 FCFA"));
        t.filter_products(QStringLiteral(" RIZ "));
        QCOMPARE(t.label_count->text(), QStringLiteral("3/10 produits (filtre: '\u2068riz\u2069')"));
        QCOMPARE(t.get_visible_row_count(), 3);
        QCOMPARE(t.modele->rowCount(), 3);
        // Products without a category are found by the label the list shows for them, "Non
        // classé": ten less numbers 7 and 8 leaves 8.
        t.filter_products(QStringLiteral("non class"));
        QCOMPARE(t.get_visible_row_count(), 8);
        // The term is taken literally: "%" and "_" are no wildcards.
        t.filter_products(QStringLiteral("%"));
        QCOMPARE(t.modele->rowCount(), 0);
        // Spaces alone are no filter: the footer returns to its plain form, with the totals of the
        // whole list.
        t.filter_products(QStringLiteral("   "));
        QCOMPARE(t.label_count->text(), QStringLiteral("10 produits"));
        QCOMPARE(t.label_total_value->text(), QStringLiteral("Valeur totale: 1,250 FCFA"));
        test_support::vider_tables({"produit"});
        produit(QStringLiteral("Seul"), QString(), 100, 1);
        t.charger();
        QCOMPARE(t.label_count->text(), QStringLiteral("1 produit"));
        // A stock of 0 loses its unit and a whole number its decimals. Other figures keep one
        // decimal, 2.25 giving 2.2 and 1234.56 giving 1,234.6 with its thousands separator.
        QCOMPARE(ProductTableWidget::format_stock(0, QStringLiteral("kg")), QStringLiteral("0"));
        QCOMPARE(ProductTableWidget::format_stock(2.0, QStringLiteral("kg")), QStringLiteral("2 kg"));
        QCOMPARE(ProductTableWidget::format_stock(2.25, QStringLiteral("kg")), QStringLiteral("2.2 kg"));
        QCOMPARE(ProductTableWidget::format_stock(1234.56, QStringLiteral("kg")), QStringLiteral("1,234.6 kg"));
    }

    // A count that would read most of the list is made off the keystroke:
    // the rows at once, "…" in the footer, then the count of the text shown;
    // a count finished for a text typed over since is not shown.
    void compte_fait_a_part()
    {
        test_support::vider_tables({"sous_unite", "produit"});
        for (int i = 0; i < 10; ++i)
            produit(i < 3 ? QStringLiteral("Riz %1").arg(i) : QStringLiteral("Article %1").arg(i), QString(), 100, 1);
        // Both start with nothing to acquire, so a count stops until the test lets it go; this
        // makes the order of events certain without any delay. They are declared before the table
        // and so outlive it. The counter is atomic because counts run away from the test's thread.
        QSemaphore feu_riz, feu_article;
        std::atomic<int> commences{0};
        ProductTableWidget t;
        brancher(t);
        // Replaces the readers set just above and leaves out the quick count, so a filter's count
        // goes through the third one, which waits on a semaphore.
        t.set_source(
            [](const QString& terme, const std::optional<produit_controllers::produit_commun::PositionListe>& apres,
               int nombre) {
                return session_scope(
                    [&](Session& s) { return produit_controllers::produit_commun::lire_page(s, terme, apres, nombre); },
                    Verrou::Lecture);
            },
            [](const QString& terme) {
                return session_scope(
                    [&](Session& s) { return produit_controllers::produit_commun::resumer_liste(s, terme); },
                    Verrou::Lecture);
            },
            [&](const QString& terme) {
                // Raised before the wait, so the test can see that a count has begun while it is
                // still held back. Loading the list without a filter does not pass here: the two
                // filters alone bring the figure to 2.
                ++commences;
                (terme == QLatin1String("riz") ? feu_riz : feu_article).acquire();
                return session_scope(
                    [&](Session& s) { return produit_controllers::produit_commun::compter_liste(s, terme); },
                    Verrou::Lecture);
            });
        t.charger();
        t.filter_products(QStringLiteral("riz"));
        // The rows are there while the count is still blocked, which shows that they do not wait
        // for it.
        QCOMPARE(t.modele->rowCount(), 3);
        QCOMPARE(t.label_count->text(), QStringLiteral("…/10 produits (filtre: '\u2068riz\u2069')"));
        t.filter_products(QStringLiteral("article"));
        QCOMPARE(t.modele->rowCount(), 7);
        feu_riz.release();
        // The count of "riz" ended and the one of "article" began.
        QTRY_COMPARE(commences.load(), 2);
        // The count of "riz" has been let go, yet the footer still waits for "article": the older
        // result is dropped.
        QCOMPARE(t.label_count->text(), QStringLiteral("…/10 produits (filtre: '\u2068article\u2069')"));
        feu_article.release();
        QTRY_COMPARE(t.label_count->text(), QStringLiteral("7/10 produits (filtre: '\u2068article\u2069')"));
        QCOMPARE(t.get_visible_row_count(), 7);
    }

    // The filter runs in the database, yet folds the case of every letter as
    // the shop reads it, accented capitals too, and takes the term literally.
    void filtre_sans_casse_data()
    {
        QTest::addColumn<QString>("terme");
        QTest::addColumn<QStringList>("trouves");
        QTest::newRow("é pour É") << "éponge" << QStringList{"Éponge végétale"};
        QTest::newRow("capitales") << "ÉPONGE VÉG" << QStringList{"Éponge végétale"};
        QTest::newRow("ligature") << "œufs" << QStringList{"Œufs frais"};
        // Case is folded but accents are not: "eponge" must not find "Éponge", while "ÉPONGE VÉG"
        // does.
        QTest::newRow("sans accent, autre lettre") << "eponge" << QStringList{};
        // Brackets, star and question mark have a meaning in some database patterns. The star must
        // find only the name that holds one, and the question mark, which no name holds, must find
        // nothing.
        QTest::newRow("crochets") << "[promo]" << QStringList{"Riz [promo]"};
        QTest::newRow("étoile") << "*" << QStringList{"Sucre*"};
        QTest::newRow("point d'interrogation") << "?" << QStringList{};
        // Found through its category, Boissons; nothing in the name matches.
        QTest::newRow("catégorie") << "BOISSON" << QStringList{"Œufs frais"};
    }

    void filtre_sans_casse()
    {
        QFETCH(QString, terme);
        QFETCH(QStringList, trouves);
        test_support::vider_tables({"sous_unite", "produit"});
        produit(QStringLiteral("Éponge végétale"), QStringLiteral("Entretien"), 500, 20);
        produit(QStringLiteral("Œufs frais"), QStringLiteral("Boissons"), 100, 20);
        produit(QStringLiteral("Riz [promo]"), QStringLiteral("Épicerie"), 100, 20);
        produit(QStringLiteral("Sucre*"), QStringLiteral("Épicerie"), 100, 20);
        ProductTableWidget t;
        brancher(t);
        // The first load is given the filter directly, without the whole list being read before;
        // the other tests filter a list already loaded.
        t.charger(terme);
        QStringList vus;
        for (int r = 0; r < t.modele->rowCount(); ++r)
            vus << cellule(t, r, 0);
        QCOMPARE(vus, trouves);
        QCOMPARE(t.get_visible_row_count(), int(trouves.size()));
    }

    // A list longer than a page is read as the table is scrolled down to it,
    // in order and each product once, also where equal names straddle the
    // edge of a page.
    void pages_au_defilement()
    {
        test_support::vider_tables({"sous_unite", "produit"});
        // Two full pages and a part of a third, so scrolling has to bring in more rows twice, the
        // last page being short.
        const int n = ModeleProduits::kParPage * 2 + 50;
        session_scope([&](Session& s) {
            QSqlQuery q = s.prepare(QStringLiteral("INSERT INTO produit (nom, prix_unitaire, unite_base, quantite_base, "
                                                   "gestion_stock, actif) VALUES (?, 100, 'Unité', 20, 1, 1)"));
            for (int i = 0; i < n; ++i) {
                // Whole division gives the same name to three products in a row: n - i of 5, 4 and
                // 3 all make "Article 0001". Names go down as ids go up, so the order by name is
                // not the order of insertion, and zeros on the left make text order agree with
                // number order.
                q.bindValue(0, QStringLiteral("Article %1").arg((n - i) / 3, 4, 10, QLatin1Char('0')));
                Session::exec(q);
            }
        });
        ProductTableWidget t;
        brancher(t);
        t.resize(900, 500);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.charger();
        QCOMPARE(t.modele->rowCount(), ModeleProduits::kParPage);
        QCOMPARE(t.label_count->text(), QStringLiteral("%1 produits").arg(n));
        // Each scroll to the end makes the view ask for more, which needs the event loop to turn.
        // The limit of ten tries makes a list that stops growing fail at the next check instead of
        // looping for ever.
        for (int essai = 0; essai < 10 && t.modele->rowCount() < n; ++essai) {
            t.table->scrollToBottom();
            QApplication::processEvents();
        }
        QCOMPARE(t.modele->rowCount(), n);
        QSet<qint64> vus;
        for (int r = 0; r < n; ++r) {
            const Produit* p = t.modele->produit(r);
            QVERIFY(p);
            vus.insert(p->id);
            if (r > 0) {
                const Produit* avant = t.modele->produit(r - 1);
                // Name first, then id for equal names, and strictly rising. A product read twice
                // at the edge of a page would break the order or make the set below too small.
                QVERIFY2(avant->nom < p->nom || (avant->nom == p->nom && avant->id < p->id), qPrintable(p->nom));
            }
        }
        QCOMPARE(vus.size(), n);
        // The rows scrolled to have their buttons.
        const int bas = t.table->rowAt(t.table->viewport()->height() - 1);
        QVERIFY(bas > ModeleProduits::kParPage);
        QVERIFY(t.table->indexWidget(t.modele->index(bas, ModeleProduits::kColonneActions)));
    }

    void couleurs_du_stock_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<QString>("fond");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("info");
        // The edges are what matters: 0 and below is out of stock, 4.5 is low, and 5 is already
        // fine and leaves the row without a background. This limit is the list's own, since the
        // low stock card counts 9.5 too.
        QTest::newRow("0") << 0.0 << "#fee2e2" << "#dc2626" << "⚠️ RUPTURE DE STOCK";
        QTest::newRow("-1") << -1.0 << "#fee2e2" << "#dc2626" << "⚠️ RUPTURE DE STOCK";
        QTest::newRow("4.5") << 4.5 << "#fffbeb" << "#f59e0b" << "⚠️ Stock faible";
        QTest::newRow("5") << 5.0 << "" << "#059669" << "✅ Stock OK";
    }

    void couleurs_du_stock()
    {
        QFETCH(double, stock);
        QFETCH(QString, fond);
        QFETCH(QString, texte);
        QFETCH(QString, info);
        test_support::vider_tables({"sous_unite", "produit"});
        produit(QStringLiteral("Huile"), QString(), 2500, stock);
        ProductTableWidget t;
        brancher(t);
        t.charger();
        const QModelIndex s = t.modele->index(0, 2);
        QCOMPARE(s.data(Qt::ForegroundRole).value<QColor>().name(), texte);
        QCOMPARE(s.data(Qt::ToolTipRole).toString(), info);
        // A row with no colour gives an invalid value, read as an empty string to match the empty
        // expected background.
        const QVariant fond_lu = t.modele->index(0, 0).data(Qt::BackgroundRole);
        QCOMPARE(fond_lu.isValid() ? fond_lu.value<QBrush>().color().name() : QString(), fond);
        QCOMPARE(cellule(t, 0, 1), QStringLiteral("Non classé"));
        // The value is the stock times 2500, negative stocks included: -1 shows a value of -2,500.
        QCOMPARE(cellule(t, 0, 4), grouped_comma(stock * 2500) + QStringLiteral(" FCFA"));
    }

    // A row's action cell takes its row's stock colour from the table's sheet,
    // also once the row shows another product (PELVOR_CAPTURES: pictures).
    void cellules_d_actions_a_l_ecran()
    {
        test_support::vider_tables({"sous_unite", "produit"});
        produit(QStringLiteral("Huile en rupture"), QStringLiteral("Épicerie"), 1500, 0);
        produit(QStringLiteral("Riz presque fini"), QStringLiteral("Épicerie"), 500, 3);
        produit(QStringLiteral("Sucre en stock"), QStringLiteral("Épicerie"), 700, 40);
        ProductTableWidget t;
        brancher(t);
        t.resize(1366, 500);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.charger();
        const auto fond = [&](int row) {
            // The picture is taken of the cell's widget itself, so it shows the colour really
            // painted. The pixel at (1, 1) is close to the corner, on the background and away from
            // the buttons.
            QWidget* cellule = t.table->indexWidget(t.modele->index(row, ModeleProduits::kColonneActions));
            return cellule ? cellule->grab().toImage().pixelColor(1, 1).name() : QString();
        };
        QCOMPARE(fond(0), QStringLiteral("#fee2e2"));
        QCOMPARE(fond(1), QStringLiteral("#fffbeb"));
        // For a product well in stock the exact colour is left free: it must only be neither of
        // the two warning colours.
        QVERIFY(fond(2) != QStringLiteral("#fee2e2") && fond(2) != QStringLiteral("#fffbeb"));
        test_support::capturer(t, QStringLiteral("produits_liste"));
        // Row 0 was the product out of stock and now shows the sugar, so a cell that kept its
        // former row's red would be caught here.
        t.filter_products(QStringLiteral("sucre"));
        QCOMPARE(t.modele->rowCount(), 1);
        QVERIFY(fond(0) != QStringLiteral("#fee2e2"));
        test_support::capturer(t, QStringLiteral("produits_filtre"));
    }

    void boutons_apres_rechargement()
    {
        test_support::vider_tables({"sous_unite", "produit"});
        const qint64 a = produit(QStringLiteral("A"), QString(), 1, 10);
        const qint64 b = produit(QStringLiteral("B"), QString(), 1, 10);
        ProductTableWidget t;
        brancher(t);
        t.resize(900, 500);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.charger();
        // B leaves and C comes before A: each button names its own row's product.
        test_support::executer_sql(QStringLiteral("UPDATE produit SET nom = '0 C' WHERE id = ?"), {b});
        t.charger();
        QSignalSpy details(&t, &ProductTableWidget::produit_clicked);
        QSignalSpy suppr(&t, &ProductTableWidget::produit_supprimer);
        for (int r = 0; r < 2; ++r) {
            // Column 5 is the actions column. Its widget holds the details button first and the
            // delete button second; the clicks below rely on that order.
            QWidget* cellule = t.table->indexWidget(t.modele->index(r, 5));
            QVERIFY(cellule);
            const auto boutons = cellule->findChildren<QPushButton*>();
            QCOMPARE(boutons.size(), 2);
            boutons.at(0)->click();
            boutons.at(1)->click();
        }
        QCOMPARE(details.count(), 2);
        // "0 C" sorts before "A", so row 0 now belongs to the product once named B. A button that
        // kept the id of the product formerly in its row would give the two ids swapped. The table
        // only sends signals here: nothing listens, and nothing is deleted.
        QCOMPARE(details.at(0).at(0).toLongLong(), b);
        QCOMPARE(details.at(1).at(0).toLongLong(), a);
        QCOMPARE(suppr.at(1).at(0).toLongLong(), a);
        QCOMPARE(ProductTableWidget::get_context_menu_style(), ProductTableWidget::get_context_menu_style());
    }

    void suppression_non_puis_oui()
    {
        const qint64 id = stocker(QStringLiteral("À supprimer"), 3);
        ProduitDialog d;
        QSignalSpy modifie(&d, &ProduitDialog::produit_modifie);
        // After a No there is the question alone: the product is still stored and the dialog
        // announces no change.
        auto vues = repondre_pendant([&] { d.supprimer_produit(id); }, QMessageBox::No);
        QCOMPARE(vues.size(), 1);
        QCOMPARE(vues.at(0).titre, QStringLiteral("Confirmation"));
        QVERIFY(lire(id));
        QCOMPARE(modifie.count(), 0);

        vues = repondre_pendant([&] { d.supprimer_produit(id); }, QMessageBox::Yes);
        QCOMPARE(vues.size(), 2);
        QCOMPARE(vues.at(1).texte, QStringLiteral("✅ Produit supprimé avec succès"));
        QVERIFY(!lire(id));
        QCOMPARE(modifie.count(), 1);

        // The same id a third time, now gone: the user is told the deletion failed, and the count
        // of changes stays at 1, so the signal follows a real deletion only.
        vues = repondre_pendant([&] { d.supprimer_produit(id); }, QMessageBox::Yes);
        QCOMPARE(vues.back().texte, QStringLiteral("❌ Impossible de supprimer le produit"));
        QCOMPARE(modifie.count(), 1);
    }

    void modification_garde_stock_et_code()
    {
        const qint64 id = stocker(QStringLiteral("Savon"), 30, QStringLiteral("611000123"));
        ProduitDialog d;
        QSignalSpy modifie(&d, &ProduitDialog::produit_modifie);
        // The record names no stock, and its barcode is empty. The checks below show that both
        // stay as stored, 30 and 611000123, while the name and the unit are replaced.
        const QVariantMap data{
            {QStringLiteral("nom"), QStringLiteral("Savon de Marseille")},
            {QStringLiteral("categorie"), QStringLiteral("Hygiène")},
            {QStringLiteral("unite_base"), QStringLiteral("Pièce")},
            {QStringLiteral("prix_unitaire"), 350.0},
            {QStringLiteral("code_bar"), QString()},
            {QStringLiteral("chemin_image"), QString()},
            {QStringLiteral("sous_unites"),
             QVariantList{QVariantMap{{QStringLiteral("nom"), QStringLiteral("Carton")},
                                      {QStringLiteral("facteur"), 24.0},
                                      {QStringLiteral("prix"), 8000.0}}}},
        };
        auto vues = repondre_pendant([&] { d.modifier_produit_depuis_formulaire(id, data); });
        QCOMPARE(vues.size(), 1);
        QCOMPARE(vues.at(0).texte, QStringLiteral("✅ Produit modifié avec succès!"));
        QCOMPARE(modifie.count(), 1);
        const Produit p = *lire(id);
        QCOMPARE(p.nom, QStringLiteral("Savon de Marseille"));
        QCOMPARE(p.unite_base, QStringLiteral("Pièce"));
        QCOMPARE(p.quantite_base, 30.0);
        QVERIFY(p.gestion_stock);
        QCOMPARE(p.code_barre, QStringLiteral("611000123"));
        // The product was created with sub-units of its own; only the carton of the record is
        // left, so the list given takes the place of the stored one and is not added to it.
        QCOMPARE(int(p.sous_unites.size()), 1);
        QCOMPARE(p.sous_unites.front().facteur, 24.0);

        // A record lacking a key reaches nothing.
        QVariantMap sans = data;
        sans.remove(QStringLiteral("chemin_image"));
        vues = repondre_pendant([&] { d.modifier_produit_depuis_formulaire(id, sans); });
        QCOMPARE(vues.at(0).titre, QStringLiteral("Erreur"));
        QVERIFY(vues.at(0).texte.contains(QStringLiteral("chemin_image")));
        QCOMPARE(modifie.count(), 1);

        // An id that no product has gives a message with the number, and no form opens.
        vues = repondre_pendant([&] { d.ouvrir_formulaire_modification(987654); });
        QCOMPARE(vues.at(0).texte, QStringLiteral("Produit #987654 introuvable"));
    }

    void ajout_depuis_le_formulaire()
    {
        ProduitDialog d(nullptr, QStringLiteral("Awa"));
        QSignalSpy modifie(&d, &ProduitDialog::produit_modifie);
        // Unlike an edit, a creation goes through without a barcode, an image path or sub-units in
        // its record. The stock comes as a list of lines, the single one here giving 12 in the
        // base unit.
        const QVariantMap data{
            {QStringLiteral("nom"), QStringLiteral("Lait caillé")},
            {QStringLiteral("categorie"), QStringLiteral("Lait")},
            {QStringLiteral("unite_base"), QStringLiteral("Pot")},
            {QStringLiteral("prix_unitaire"), 400.0},
            {QStringLiteral("stock_data"),
             QVariantMap{{QStringLiteral("lignes_stock"),
                          QVariantList{QVariantMap{{QStringLiteral("quantite"), 12.0},
                                                   {QStringLiteral("quantite_base"), 12.0},
                                                   {QStringLiteral("unite"), QStringLiteral("Pot")},
                                                   {QStringLiteral("prix_unitaire"), 400.0}}}}}},
        };
        const auto vues = repondre_pendant([&] { d.ajouter_produit_depuis_formulaire(data); });
        QCOMPARE(vues.at(0).texte, QStringLiteral("✅ Produit ajouté avec succès !"));
        QCOMPARE(modifie.count(), 1);
        QCOMPARE(par_nom(QStringLiteral("Lait caillé"))->quantite_base, 12.0);
        // The initial stock names who entered it, as this window's stock
        // changes do (it once named nobody).
        QCOMPARE(test_support::valeur_sql(QStringLiteral("SELECT utilisateur FROM mouvements_stock WHERE produit_id = ?"),
                                          {par_nom(QStringLiteral("Lait caillé"))->id})
                     .toString(),
                 QStringLiteral("Awa"));
    }

    void import_lignes_et_refus()
    {
        QTemporaryDir dir;
        const QString chemin = classeur(dir.path(), QStringLiteral("Riz importé"));
        QString erreur;
        // Reading creates nothing. `erreur` speaks for the file as a whole, while a row that
        // cannot be taken stays in the result with its own `refus`, so all three rows come back.
        const auto lignes = ExcelImporter::lire_lignes(chemin, &erreur);
        QVERIFY(erreur.isEmpty());
        QCOMPARE(int(lignes.size()), 3);
        QVERIFY(lignes[0].refus.isEmpty());
        QCOMPARE(lignes[1].refus, QStringLiteral("Ligne 3 : nom manquant"));
        // The product form's sentence for the same text.
        QVERIFY2(lignes[2].refus.startsWith(QStringLiteral("Ligne 4 : Prix invalide : Montant illisible")),
                 qPrintable(lignes[2].refus));

        // A text file named .xlsx: nothing read, nothing created.
        const QString faux = dir.path() + QStringLiteral("/faux.xlsx");
        QFile f(faux);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("nom;prix\nRiz;750\n");
        f.close();
        const qint64 avant = nombre_produits();
        produit_controllers::ProduitController c;
        // The file is read as the widget is built, so the error and the disabled button can be
        // checked at once.
        ExcelImporter imp(nullptr, &c, faux);
        QCOMPARE(imp.erreur(), QStringLiteral("Fichier Excel illisible"));
        QVERIFY(!imp.btn_importer->isEnabled());
        QSignalSpy fini(&imp, &ExcelImporter::import_finished);
        // Called directly, past the disabled button: the error is shown, the end is still
        // announced once, and the number of products does not move.
        const auto vues = repondre_pendant([&] { imp.importer(); });
        QCOMPARE(vues.at(0).texte, QStringLiteral("Fichier Excel illisible"));
        QCOMPARE(fini.count(), 1);
        QCOMPARE(nombre_produits(), avant);
    }

    // Each cell of a workbook read by the rule of the product form's field it
    // stands for: a price whole FCFA above 0 and within the form's bound, a
    // quantity as the initial stock takes it. A text cell is read as typed,
    // a number cell in its C form and then checked alike (250.125 is a
    // fraction, not 250 125). A refused row carries the form's sentence.
    void import_lu_comme_le_formulaire_data()
    {
        QTest::addColumn<CelluleFeuille>("prix");
        QTest::addColumn<CelluleFeuille>("quantite");
        QTest::addColumn<QString>("refus");   // after "Ligne 2 : "; empty: taken
        QTest::addColumn<double>("prix_lu");
        QTest::addColumn<double>("stock_lu");
        // The %1 takes the whole amount the sentence suggests: 251 for 250.5 and 250 for 250.125.
        const QString fraction = QStringLiteral("Prix invalide : Pas de fraction de franc : saisissez un montant entier, par exemple %1.");
        QTest::newRow("250,5 en texte") << texte_c("250,5") << nombre_c("5") << fraction.arg(251) << 0.0 << 0.0;
        QTest::newRow("250.5 en nombre") << nombre_c("250.5") << nombre_c("5") << fraction.arg(251) << 0.0 << 0.0;
        QTest::newRow("250.125 en nombre") << nombre_c("250.125") << nombre_c("5") << fraction.arg(250) << 0.0 << 0.0;
        QTest::newRow("0") << nombre_c("0") << nombre_c("5") << "Le prix doit être supérieur à 0" << 0.0 << 0.0;
        QTest::newRow("-5") << nombre_c("-5") << nombre_c("5")
                            << "Prix invalide : Le signe « - » n'a pas de sens ici : saisissez 5." << 0.0 << 0.0;
        QTest::newRow("prix vide") << texte_c("") << nombre_c("5") << "Le prix doit être supérieur à 0" << 0.0 << 0.0;
        QTest::newRow("10 000 001") << nombre_c("10000001") << nombre_c("5") << "Prix invalide : au plus 10,000,000 F" << 0.0 << 0.0;
        QTest::newRow("quantité 999 999 999 999")
            << nombre_c("250") << nombre_c("999999999999")
            << "Quantité invalide : 999 999 999 999 est trop grand : au plus 9 999 999." << 0.0 << 0.0;
        // The number cell holds a point, but the refusal shows 2,125 with a comma: the sentence is
        // written as the user would type the figure.
        QTest::newRow("quantité 2.125 en nombre")
            << nombre_c("250") << nombre_c("2.125")
            << "Quantité invalide : Au plus 2 chiffres après la virgule : 2,125 ne se lit pas ici." << 0.0 << 0.0;
        QTest::newRow("quantité -1") << nombre_c("250") << nombre_c("-1")
                                     << "Quantité invalide : Le signe « - » n'a pas de sens ici : saisissez 1." << 0.0 << 0.0;
        QTest::newRow("250") << nombre_c("250") << nombre_c("5") << "" << 250.0 << 5.0;
        QTest::newRow("1 500 en texte") << texte_c("1 500") << texte_c("2,5") << "" << 1500.0 << 2.5;
        QTest::newRow("1500 en nombre") << nombre_c("1500") << CelluleFeuille{} << "" << 1500.0 << 0.0;
        QTest::newRow("1.5E3 en nombre") << nombre_c("1.5E3") << nombre_c("2.5") << "" << 1500.0 << 2.5;
        // The two upper bounds themselves are taken: 10,000,000 for the price and 9,999,999 for
        // the quantity. With the row at 10,000,001 above, this fixes the price's edge on both
        // sides.
        QTest::newRow("10 000 000") << nombre_c("10000000") << nombre_c("9999999") << "" << 10000000.0 << 9999999.0;
    }
    void import_lu_comme_le_formulaire()
    {
        QFETCH(CelluleFeuille, prix);
        QFETCH(CelluleFeuille, quantite);
        QFETCH(QString, refus);
        QFETCH(double, prix_lu);
        QFETCH(double, stock_lu);
        QTemporaryDir dir;
        const QString chemin = classeur_d_une_ligne(dir.path(), QStringLiteral("Piment séché 100 g"), prix, quantite);
        QVERIFY(!chemin.isEmpty());
        QString erreur;
        const auto lignes = ExcelImporter::lire_lignes(chemin, &erreur);
        QCOMPARE(erreur, QString());
        QCOMPARE(int(lignes.size()), 1);
        const LigneImport& l = lignes.front();
        if (!refus.isEmpty()) {
            QCOMPARE(l.refus, QStringLiteral("Ligne 2 : ") + refus);
            // A refused row carries no creation record, so nothing could be stored from it by
            // mistake.
            QVERIFY(l.produit.isEmpty());
        } else {
            QCOMPARE(l.refus, QString());
            QCOMPARE(prix_importe(l), prix_lu);
            QCOMPARE(stock_importe(l), stock_lu);
        }
        // A price typed as the text cell holds it: the form says the same.
        if (!prix.nombre && refus.startsWith(QLatin1String("Prix")) ) {
            ProductForm f;
            f.nom_input->setText(QStringLiteral("Piment séché 100 g"));
            f.prix_input->setText(prix.texte);
            const auto vues = repondre_pendant([&] { f.btn_submit->click(); });
            QCOMPARE(vues.size(), 1);
            // The form's sentence is the import's without the "Ligne 2 : " in front.
            QCOMPARE(vues.at(0).texte, refus);
        }
    }

    // Stock, IMPORTER, a workbook as a spreadsheet writes it: a price the
    // sheet computed as 250.5, a quantity of 999 999 999 999, a barcode of
    // a product already there and one given twice in the sheet beside rows
    // the form would take. The preview shows each price and quantity read and
    // each refusal's sentence; only the rows taken are stored, at the price
    // read; the summary names each refusal.
    void import_par_la_fenetre()
    {
        const auto vider = [] { test_support::vider_tables({"sous_unite", "produit", "mouvements_stock"}); };
        vider();
        // Runs however the slot ends, also when a failed check returns early, so no product or
        // movement is left for later slots.
        const auto apres = qScopeGuard(vider);
        stocker(QStringLiteral("Riz déjà là"), 3, QStringLiteral("6001"));
        QTemporaryDir dir;
        const QString chemin = dir.path() + QStringLiteral("/catalogue.xlsx");
        {
            lxw_workbook* wb = workbook_new(chemin.toUtf8().constData());
            lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
            const char* entetes[] = {"nom", "categorie", "unite_base", "prix_unitaire", "code_bar", "quantite"};
            for (int c = 0; c < 6; ++c)
                worksheet_write_string(ws, 0, lxw_col_t(c), entetes[c], nullptr);
            struct Ligne {
                const char* nom;
                double prix;
                const char* code;
                double quantite;
            };
            const Ligne lignes[] = {{"Piment séché 100 g", 250.5, "", 5},
                                    {"Sel fin", 150, "7001", 999999999999.0},
                                    {"Huile 1 L", 1500, "6001", 4},
                                    {"Savon", 300, "8001", 2.5},
                                    {"Savon bis", 300, "8001", 1},
                                    {"Sucre", 750, "", 12}};
            for (int i = 0; i < 6; ++i) {
                // Row 0 is the header, so entry i goes to row i + 1, which the messages call line
                // i + 2: the first entry is "Ligne 2" and the last "Ligne 7".
                const lxw_row_t r = lxw_row_t(i + 1);
                worksheet_write_string(ws, r, 0, lignes[i].nom, nullptr);
                worksheet_write_string(ws, r, 2, "Unité", nullptr);
                worksheet_write_number(ws, r, 3, lignes[i].prix, nullptr);
                // An empty code writes no cell, so the two products without a barcode cannot be
                // taken for duplicates of each other.
                if (*lignes[i].code)
                    worksheet_write_string(ws, r, 4, lignes[i].code, nullptr);
                worksheet_write_number(ws, r, 5, lignes[i].quantite, nullptr);
            }
            QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
        }
        ProduitDialog d;
        d.resize(1366, 768);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Stands in for the file chooser, so the import button goes straight on with this
        // workbook.
        d.choisir_fichier = [chemin](QWidget*) { return chemin; };
        QStringList apercu, resume;
        // The click returns only when the import window is closed, so everything about that window
        // is done in the lambda. A failed check in there leaves the lambda alone, not the slot;
        // the preview and summary are therefore gathered in outer variables and compared
        // afterwards.
        repondre_pendant([&] { QTest::mouseClick(d.btn_import, Qt::LeftButton); }, QMessageBox::Ok, [&](QDialog* import) {
            auto* imp = import->findChild<ExcelImporter*>();
            QVERIFY(imp);
            const QTableWidget* t = imp->apercu;
            for (int r = 0; r < t->rowCount(); ++r) {
                QStringList cellules;
                for (int c = 0; c < t->columnCount(); ++c)
                    cellules << (t->item(r, c) ? t->item(r, c)->text() : QString());
                apercu << cellules.join(QLatin1String(" | "));
            }
            QCOMPARE(imp->btn_importer->text(), QStringLiteral("Importer 2 produit(s)"));
            // A refused row grows to its sentence once the window has its width.
            QTRY_VERIFY(t->rowHeight(0) > t->rowHeight(3));
            QVERIFY(test_support::capturer(*import, QStringLiteral("apercu_import")).isEmpty());
            // A second answering call inside the first: it closes the summary box while the import
            // window is still open, and its texts are the summary.
            const auto vues = repondre_pendant([&] { QTest::mouseClick(imp->btn_importer, Qt::LeftButton); }, QMessageBox::Ok);
            for (const auto& v : vues)
                resume << v.texte;
        });
        const QString fraction = QStringLiteral("Prix invalide : Pas de fraction de franc : saisissez un montant entier, par exemple 251.");
        const QString trop = QStringLiteral("Quantité invalide : 999 999 999 999 est trop grand : au plus 9 999 999.");
        // This code belongs to a product already in the database, and the sentence names that
        // product. For a code given twice in the sheet, the sentence below names the earlier line
        // instead; that line, 5, is kept.
        const QString deja = QStringLiteral("le code-barres « \u20686001\u2069 » est déjà celui du produit « \u2068Riz déjà là\u2069 »");
        const QString double_code = QStringLiteral("le code-barres « \u20688001\u2069 » est déjà celui de la ligne 5");
        QCOMPARE(apercu, (QStringList{
                             "2 | Piment séché 100 g |  | Unité | 250,5 | 5 | ❌ Ligne 2 : " + fraction,
                             "3 | Sel fin |  | Unité | 150 | 999 999 999 999 | ❌ Ligne 3 : " + trop,
                             "4 | Huile 1 L |  | Unité | 1 500 | 4 | ❌ Ligne 4 : " + deja,
                             QStringLiteral("5 | Savon |  | Unité | 300 | 2,5 | ✅ Prêt"),
                             "6 | Savon bis |  | Unité | 300 | 1 | ❌ Ligne 6 : " + double_code,
                             QStringLiteral("7 | Sucre |  | Unité | 750 | 12 | ✅ Prêt"),
                         }));
        QCOMPARE(resume.size(), 1);
        for (const QString& attendu : {QStringLiteral("✅ 2 produit(s) importé(s)"), "Ligne 2 : " + fraction, "Ligne 3 : " + trop,
                                       "Ligne 4 : " + deja, "Ligne 6 : " + double_code})
            QVERIFY2(resume.value(0).contains(attendu), qPrintable(resume.value(0)));
        QVERIFY(!par_nom(QStringLiteral("Piment séché 100 g")));
        QVERIFY(!par_nom(QStringLiteral("Sel fin")));
        QVERIFY(!par_nom(QStringLiteral("Huile 1 L")));
        QVERIFY(!par_nom(QStringLiteral("Savon bis")));
        const auto savon = par_nom(QStringLiteral("Savon"));
        QVERIFY(savon);
        QCOMPARE(savon->prix_unitaire, 300.0);
        QCOMPARE(savon->quantite_base, 2.5);
        QCOMPARE(savon->code_barre, QStringLiteral("8001"));
        QVERIFY(par_nom(QStringLiteral("Sucre")));
        d.reject();
    }

    // A new shop's first import, into the open window: the list lays its
    // columns out again for what it now shows, as it does when the window
    // opens (the stock column read "25 Sa…" until the window was reopened).
    void colonnes_apres_un_import()
    {
        // Emptied before and after, movements too: the import's movement
        // would be counted for a later product given the same id.
        const auto vider = [] { test_support::vider_tables({"sous_unite", "produit", "mouvements_stock"}); };
        vider();
        const auto apres = qScopeGuard(vider);
        QTemporaryDir dir;
        // A long unit and a quantity of 25 make the stock text wide. The workbook's two other rows
        // are refused, so the list holds a single product afterwards.
        const QString chemin = classeur(dir.path(), QStringLiteral("Charbon de bois"), "Sac de 50 kg", 25);
        ProduitDialog d;
        d.resize(1366, 768);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTableView* vue = d.table_widget->table;
        // The columns narrower than their rows in view need, as the view
        // measures them.
        const auto coupees = [vue] {
            // The size hint is public in the base class but protected in the table view, hence the
            // base pointer; the call is virtual and still runs the table's own measure.
            const QAbstractItemView* mesure = vue;
            QStringList c;
            // The name column, 0, and the actions column are left out; the others must each be at
            // least as wide as their content asks.
            for (int colonne = 1; colonne < ModeleProduits::kColonneActions; ++colonne)
                if (vue->columnWidth(colonne) < mesure->sizeHintForColumn(colonne))
                    c << vue->model()->headerData(colonne, Qt::Horizontal).toString();
            return c;
        };
        // The columns must first have settled for the empty list. Without this, the same check
        // after the import would not tell whether the import had them laid out again.
        QTRY_COMPARE(coupees(), QStringList());
        d.choisir_fichier = [chemin](QWidget*) { return chemin; };
        repondre_pendant([&] { d.importer_excel(); }, QMessageBox::Ok, [&](QDialog* import) {
            auto* imp = import->findChild<ExcelImporter*>();
            QVERIFY(imp);
            repondre_pendant([&] { imp->importer(); }, QMessageBox::Ok);
        });
        QCOMPARE(cellule(*d.table_widget, 0, 2), QStringLiteral("25 \u2068Sac de 50 kg\u2069"));
        QCOMPARE(d.table_widget->modele->rowCount(), 1);
        QTRY_COMPARE(coupees(), QStringList());
        QApplication::processEvents();
        QVERIFY(test_support::capturer(d, QStringLiteral("produits_apres_import")).isEmpty());
        d.reject();
    }

    // As admin, the stock card opens the dialog on the catalogue: search,
    // delete (Yes), import the workbook; the database and an open seller
    // screen follow.
    void carte_stock_de_bout_en_bout()
    {
        QVERIFY(ModeController().set_mode(ModeController::MODE_STANDARD));
        const qint64 a_supprimer = stocker(QStringLiteral("Zz biscuit périmé"), 2);
        stocker(QStringLiteral("Zz biscuit frais"), 40);
        QTemporaryDir dir;
        const QString chemin = classeur(dir.path(), QStringLiteral("Zz riz du fleuve"));

        // Filled before the stock window opens, and not reloaded by the test afterwards: what it
        // shows at the end can only come from its following the changes.
        ProduitsPanel vendeur;
        vendeur.charger_produits();
        const auto dans_vendeur = [&](const QString& nom) {
            for (const auto& g : vendeur.catalogue())
                if (g.nom == nom)
                    return true;
            return false;
        };
        QVERIFY(!dans_vendeur(QStringLiteral("Zz riz du fleuve")));

        MainWindow w(1, QStringLiteral("Gérant"), QStringLiteral("admin"));
        // Filled in the lambda while the dialogs exist, and compared once they are closed. The -1
        // makes the check fail if the dialog was never reached.
        QString resume;
        QString utilisateur;
        int visibles = -1;
        const auto vues = repondre_pendant([&] { w.show_dialog(QStringLiteral("stock")); }, QMessageBox::Yes,
                                           [&](QDialog* fenetre) {
            auto* d = qobject_cast<ProduitDialog*>(fenetre);
            QVERIFY(d);
            utilisateur = d->utilisateur();
            // Both biscuits are still stored at this point, hence 2 rows; the deletion comes after
            // the count, while the search is still typed in.
            QTest::keyClicks(d->search_input, QStringLiteral("zz biscuit"));
            visibles = d->table_widget->get_visible_row_count();
            repondre_pendant([&] { d->supprimer_produit(a_supprimer); }, QMessageBox::Yes);
            d->choisir_fichier = [chemin](QWidget*) { return chemin; };
            repondre_pendant([&] { d->importer_excel(); }, QMessageBox::Ok, [&](QDialog* import) {
                auto* imp = import->findChild<ExcelImporter*>();
                QVERIFY(imp);
                repondre_pendant([&] { imp->importer(); }, QMessageBox::Ok);
                resume = imp->resume();
            });
            // Closes the stock window so that show_dialog returns and the checks below can run.
            d->reject();
        });
        QCOMPARE(vues.at(0).titre, QStringLiteral("📦 Gestion des Produits - PelvorPOS 360"));
        QCOMPARE(utilisateur, QStringLiteral("Gérant"));
        QCOMPARE(visibles, 2);
        QVERIFY(!lire(a_supprimer));
        QVERIFY(resume.contains(QStringLiteral("1 produit(s) importé(s)")));
        QVERIFY(resume.contains(QStringLiteral("Ligne 3 : nom manquant")));
        QVERIFY(resume.contains(QStringLiteral("Ligne 4 : Prix invalide : Montant illisible")));
        const auto importe = par_nom(QStringLiteral("Zz riz du fleuve"));
        QVERIFY(importe);
        QCOMPARE(importe->quantite_base, 8.0);
        QCOMPARE(importe->unite_base, QStringLiteral("Sac"));
        const auto mv = session_scope(
            [&](Session& s) { return ::MouvementStock::mapper().select(s, QStringLiteral("produit_id = ?"), {importe->id}); },
            Verrou::Lecture);
        // The import leaves one movement, the initial entry: the starting stock is recorded in the
        // history as well as on the product.
        QCOMPARE(int(mv.size()), 1);
        QCOMPARE(mv.front().type_mouvement, QStringLiteral("ENTREE_INITIALE"));
        QVERIFY(!par_nom(QStringLiteral("Jus prix texte")));
        // Waited for, since the panel may refresh once the events are handled. When the new
        // product has come, the deleted one must be gone.
        QTRY_VERIFY(dans_vendeur(QStringLiteral("Zz riz du fleuve")));
        QVERIFY(!dans_vendeur(QStringLiteral("Zz biscuit périmé")));
    }
};

QTEST_MAIN(TestProduitDialog)
#include "tst_produit_dialog.moc"
