// The product details dialog and its movement history page on a real
// database: the 100 newest movements oldest first above the total row, a
// reload without a stale span, the export handing over the loaded filters
// with every movement, the stock-change slot, and the road from the main
// window's Stock card through the stock dialog's eye; a sack sold by the
// kilo keeps its fraction on the page, in its PDF and in the analysis.
#include "core/platform/app_data.h"
#include "support/application_du_programme.h"
#include "support/boite_lue.h"
#include "support/captures.h"
#include "support/dialogue_enregistrement.h"
#include "support/fichier_intouchable.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/pdf_texte.h"
#include "support/pilote_modal.h"
#include "support/sqlite_brut.h"
#include "support/test_support.h"
#include "support/vue_table.h"
#include "ui/theme/style_manager.h"
#include "ui/widgets/etiquette_elidee.h"
#include "ui/widgets/inputs/input_support.h"
#include "core/db/session.h"
#include "core/db/models/formats.h"
#include "core/signals/global_signals.h"
#include "core/utils/stock_texte.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window.h"
#include "ui/widgets/produits/details/analyse_widget.h"
#include "ui/widgets/produits/details/historique_widget.h"
#include "ui/widgets/produits/details/info_widget.h"
#include "ui/widgets/produits/details/inventaire_widget.h"
#include "ui/widgets/produits/details/produit_details_dialog.h"
#include "ui/widgets/produits/product_table_widget.h"
#include "ui/widgets/produits/produit_dialog.h"
#include "ui/widgets/produits/selection_dialog.h"
#include "ui/widgets/inputs/search_input.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QGridLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QDir>
#include <QFileInfo>
#include <QToolTip>
#include <QtTest>

#include <memory>

#include <sqlite3.h>

using namespace test_support;

namespace {

// The fixture product has sub-units Paquet (6) and Carton (12) over the base Unité, and its stock
// is set without a movement: a history page opened on it right away has just the total row.
qint64 stocker(double stock)
{
    return session_scope([&](Session& s) { return creer_produit_avec_sous_unites(s, stock).id; });
}

// A movement `jours_avant` days ago at `heure`, plain SQL so the date is ours.
void mouvement(qint64 produit_id, int jours_avant, const QString& heure, const QString& type, double quantite,
               double avant, double apres, const QString& motif = QString(), double prix = 0)
{
    // The stock before and after are stored as given and the product's own quantity is left alone,
    // so a caller who wants a coherent history must pass figures that end at the product's stock.
    session_scope([&](Session& s) {
        // The quantity is bound twice, as the entered quantity and as the base quantity. That
        // holds because the unit is fixed to the base unit, whose factor is 1.
        s.exec(QStringLiteral("INSERT INTO mouvements_stock (produit_id, type_mouvement, quantite, unite, quantite_base,"
                              " stock_avant, stock_apres, prix_unitaire, motif, utilisateur, date_mouvement)"
                              " VALUES (?, ?, ?, 'Unité', ?, ?, ?, ?, ?, 'Awa', ?)"),
               {produit_id, type, quantite, quantite, avant, apres, prix, motif,
                QDate::currentDate().addDays(-jours_avant).toString(QStringLiteral("yyyy-MM-dd ")) + heure});
    });
}

// Takes the place of the PDF writer and keeps the arguments of the last call. It returns an empty
// result without writing a file, which the page reports as a failed export.
struct ExportEnregistre : ExportHistorique {
    std::vector<MouvementDict> mouvements;
    QString debut, fin, type, chemin;
    // Counts the calls, so a test can tell an export stopped by the page from one that reached the
    // writer.
    int appels = 0;
    Resultat exporter_historique(const std::vector<MouvementDict>& m, const Produit&, const QString& d,
                                 const QString& f, const QString& t, const QString& c) override
    {
        ++appels;
        mouvements = m;
        debut = d;
        fin = f;
        type = t;
        chemin = c;
        return {};
    }
};

// The details of a product of 53 units with one movement, shown.
std::unique_ptr<ProduitDetailsDialog> details_avec_un_mouvement()
{
    // The movement is dated yesterday, inside the page's default period, and runs from 48 to 53 to
    // agree with the product's stock.
    const qint64 id = stocker(53);
    mouvement(id, 1, QStringLiteral("09:00:00"), QStringLiteral("ENTREE"), 5, 48, 53);
    const auto p = session_scope([&](Session& s) { return Produit::charger(s, id); }, Verrou::Lecture);
    auto d = std::make_unique<ProduitDetailsDialog>(*p, QStringLiteral("Awa"));
    d->show();
    return d;
}

} // namespace

class TestProduitDetails : public QObject {
    Q_OBJECT

private:
    // One database serves the whole class, so products and sales of earlier tests are still there
    // for later ones. Tests that state literal turnover shares or ranks depend on no sale having
    // been stored before them. Members are destroyed in reverse order, so the database outlives
    // the application below.
    TempShopDatabase m_db;
    // Set up as the program's start sets it up: its buttons meet the
    // program's own rule for Return.
    test_support::ApplicationDuProgramme m_application{"tst_produit_details"};
    ProcessSignals m_signals;

private slots:
    void initTestCase()
    {
        // The tests open and close windows one after another. With Qt's default, closing the last
        // one would ask the application to quit and could end an event loop a later wait relies
        // on.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void cent_plus_recents_puis_total()
    {
        const qint64 id = stocker(53);
        // Two entries share each minute, from 08:00 to 08:52. With today's exit there are 106
        // movements; the newest 100 are that exit and entries 6 to 104. The cut falls between
        // 08:02 and 08:03, and within the 08:03 pair the first inserted, quantity 6, must come
        // first.
        for (int i = 0; i < 105; ++i)
            mouvement(id, 2, QStringLiteral("08:%1:00").arg(i / 2, 2, 10, QLatin1Char('0')), QStringLiteral("ENTREE"),
                      i, i, i + 1.0);
        // One second before midnight today: a period whose end were read as the start of its last
        // day would lose this movement.
        mouvement(id, 0, QStringLiteral("23:59:59"), QStringLiteral("SORTIE"), 5, 48, 53);
        HistoriqueWidget page(id);
        QCOMPARE(int(page.mouvements_actuels.size()), 100);
        // The 100 movements and the total row.
        QCOMPARE(page.table->rowCount(), 101);
        // Oldest of the 100 first, today's exit (end of the last day) last, above the total.
        QCOMPARE(page.table->item(0, 2)->text(), QStringLiteral("6 \u2068Unité\u2069"));
        QCOMPARE(page.table->item(99, 1)->text(), QStringLiteral("SORTIE"));
        // Exits are written in red.
        QCOMPARE(page.table->item(99, 1)->foreground().color(), QColor(QStringLiteral("#ef4444")));
        // Column 3 is the stock before the movement: 48 units are 4 cartons of 12. The raw figure
        // stays in the tooltip. The characters around unit names are Unicode isolates, which keep
        // a name's writing direction from disturbing the rest of the cell.
        QCOMPARE(page.table->item(99, 3)->text(), QStringLiteral("4 \u2068Carton\u2069"));
        QCOMPARE(test_support::bulle_lue(page.table->item(99, 3)->toolTip()), QStringLiteral("Valeur brute: 48.00 \u2068Unité\u2069"));
        // A unit price of 0 and an empty reason both read as a dash.
        QCOMPARE(page.table->item(99, 5)->text(), QStringLiteral("-"));
        QCOMPARE(page.table->item(99, 6)->text(), QStringLiteral("-"));
        QCOMPARE(page.table->item(100, 0)->text(), QStringLiteral("📦 TOTAL STOCK"));
        // The label is merged over the first three columns, so the total's stock sits in column 3,
        // under the stock before.
        QCOMPARE(page.table->columnSpan(100, 0), 3);
        // 53 is 4 x 12 + 5. This is the product's stored stock, not a sum of the listed
        // quantities, which would be far larger.
        QCOMPARE(page.table->item(100, 3)->text(), QStringLiteral("4 \u2068Carton\u2069, 5 \u2068Unité\u2069"));

        // The type filter reads exits only; a reload leaves only the new last row merged.
        page.type_filter->setCurrentText(QStringLiteral("SORTIE"));
        // Changing the combo box alone loads nothing; the button does. One exit and the total row
        // make 2.
        page.btn_filtrer->click();
        QCOMPARE(page.table->rowCount(), 2);
        page.type_filter->setCurrentText(QStringLiteral("Tous"));
        page.btn_filtrer->click();
        // In the filtered table the total was row 1. A span kept from it would still merge row 1
        // now that it holds a movement, hence the look at each of the 100 rows.
        for (int r = 0; r < 100; ++r)
            QCOMPARE(page.table->columnSpan(r, 0), 1);
        QCOMPARE(page.table->columnSpan(100, 0), 3);
    }

    void periode_vide_et_export()
    {
        const qint64 id = stocker(10);
        // Forty days back is outside the default period of 30 days, so this entry must be missing
        // from both the page and the export.
        mouvement(id, 40, QStringLiteral("10:00:00"), QStringLiteral("ENTREE"), 4, 0, 4);
        // More movements than the 100 the page lists, so the export's count shows whether it reads
        // the database again or reuses the table's rows.
        for (int i = 0; i < 120; ++i)
            mouvement(id, 1, QStringLiteral("09:00:00"), QStringLiteral("ENTREE"), 1, i, i + 1.0);
        // The page takes ownership through the unique_ptr. The raw pointer is kept for reading the
        // record and is valid just as long as the page lives.
        auto* enregistre = new ExportEnregistre;
        HistoriqueWidget page(id, nullptr, std::unique_ptr<ExportHistorique>(enregistre));
        QCOMPARE(int(page.mouvements_actuels.size()), 100);
        // The start date as loaded, kept before the field is changed below, in the form the
        // exporter receives.
        const QString debut = page.date_debut->date().toString(QStringLiteral("dd/MM/yyyy"));

        // A filter changed without "Filtrer": the export keeps the loaded ones, with every movement.
        page.date_debut->setDate(QDate::currentDate().addDays(-60));
        page.type_filter->setCurrentText(QStringLiteral("SORTIE"));
        QString suggere;
        // Replaces the file dialog: it keeps the suggested path and answers with a name that has
        // no ending, so the page has to turn /tmp/RAPPORT into /tmp/RAPPORT.pdf.
        page.choisir_chemin = [&](QWidget*, const QString& s) {
            suggere = s;
            return QStringLiteral("/tmp/RAPPORT");
        };
        // The pilot holds one answer for each modal box expected, in order, and notes each box as
        // title|text. It has to exist before the export starts, since the box blocks until it is
        // answered.
        PiloteModal pilote({ok});
        page.exporter_pdf();
        QVERIFY(pilote.fini());
        QCOMPARE(pilote.vus.value(0), QStringLiteral("Erreur|Échec de l'export PDF"));
        QCOMPARE(enregistre->appels, 1);
        // The 120 entries of yesterday. With the type still Tous, the unapplied start date of 60
        // days ago would have added the old entry and given 121; the unapplied type SORTIE would
        // have given none.
        QCOMPARE(int(enregistre->mouvements.size()), 120);
        QCOMPARE(enregistre->debut, debut);
        QCOMPARE(enregistre->type, QStringLiteral("Tous"));
        QCOMPARE(enregistre->chemin, QStringLiteral("/tmp/RAPPORT.pdf"));
        // The suggested name carries the product's name with its spaces turned into underscores
        // and its accent kept.
        QVERIFY(suggere.startsWith(QDir(platform::documents_folder()).filePath(QStringLiteral("historique_Riz_parfumé_5_kg_"))));
        QVERIFY(suggere.endsWith(QStringLiteral(".pdf")));

        // "Du" after "Au": only the total row, and nothing to export.
        page.date_debut->setDate(QDate::currentDate().addDays(1));
        page.btn_filtrer->click();
        QCOMPARE(page.table->rowCount(), 1);
        QCOMPARE(page.table->item(0, 0)->text(), QStringLiteral("📦 TOTAL STOCK"));
        PiloteModal pilote2({ok});
        page.exporter_pdf();
        QCOMPARE(pilote2.vus.value(0), QStringLiteral("Export|Aucune donnée à exporter"));
        // Still 1: with no movement the page stops before it asks for a path or calls the
        // exporter.
        QCOMPARE(enregistre->appels, 1);
    }

    // The history PDF reads the product when it is written: a stock
    // changed in the Inventaire tab is its "Stock actuel" and its total row,
    // as its last row; a name and a packaging changed in the Info tab are
    // its title and its stock cells, and the Mouvements tab's too.
    void pdf_lu_quand_il_est_ecrit()
    {
        // A product of its own, with a single sub-unit of 10, keeps the arithmetic plain: the
        // opening 22 reads 2 Sac, 2 Unité.
        const qint64 id = session_scope([](Session& s) {
            QSqlQuery q = s.exec(QStringLiteral("INSERT INTO produit (nom, prix_unitaire, quantite_base, categorie,"
                                                " unite_base, gestion_stock, actif)"
                                                " VALUES ('Ciment 50 kg', 5000, 22, 'Matériaux', 'Unité', 1, 1)"));
            const qint64 ciment = q.lastInsertId().toLongLong();
            s.exec(QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur, prix) VALUES (?, 'Sac', 10, 48000)"),
                   {ciment});
            return ciment;
        });
        // Reads the product anew at each call, so the expected texts below follow what the
        // database holds at that moment.
        const auto stocke = [id] {
            return *session_scope([&](Session& s) { return Produit::charger(s, id); }, Verrou::Lecture);
        };
        ProduitDetailsDialog d(stocke(), QStringLiteral("Awa"));
        InventaireWidget* inv = d.inventaire_widget;
        // One sack and then one unit: 22 + 10 = 32, then 33. These two movements are the rows the
        // PDF is compared with.
        for (const char* unite : {"Sac", "Unité"}) {
            inv->ajout_quantite->setValue(1);
            inv->ajout_unite->setCurrentText(QString::fromUtf8(unite));
            PiloteModal ajout({ok});
            inv->btn_ajouter->click();
            QVERIFY(ajout.vus.value(0).startsWith(QStringLiteral("Succès|")));
        }
        QCOMPARE(stocke().quantite_base, 33.0);

        QTemporaryDir dossier;
        // Exports through the tab's own button and returns the PDF's text. Direction isolates are
        // dropped and runs of spaces and tabs become one space, so column gaps do not matter; line
        // ends are kept for the patterns that need them.
        const auto exporter = [&](const QString& nom) {
            const QString pdf = dossier.filePath(nom);
            d.historique_widget->choisir_chemin = [pdf](QWidget*, const QString&) { return pdf; };
            PiloteModal exporte({ok, non});   // written; not opened
            d.historique_widget->btn_export->click();
            // QVERIFY contains a plain return, which would not compile in a lambda that returns a
            // QString; the inner lambda returns nothing. A failure there is recorded, but the
            // export helper still goes on to read the PDF.
            [&] { QVERIFY(exporte.fini()); }();
            QString texte = texte_pdf(pdf).remove(QChar(0x2068)).remove(QChar(0x2069));
            return texte.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
        };
        // The expected text comes from the program's own formatter in its compact form, less the
        // isolates that the helper above removes from the PDF text too.
        const auto compact = [](double base, const Produit& p) {
            return formater_stock(base, &p, FormeReste::Compacte).remove(QChar(0x2068)).remove(QChar(0x2069));
        };
        const QString avant = exporter(QStringLiteral("avant.pdf"));
        const QString trois_sacs = compact(33, stocke());
        QCOMPARE(trois_sacs, QStringLiteral("3 Sac, 3 Unité"));
        QVERIFY2(avant.contains(QStringLiteral("Stock actuel: ") + trois_sacs), qPrintable(avant));
        // The line end in the pattern makes the stock the last thing on the total line. The text
        // is escaped first because it is data inside a regular expression.
        QVERIFY2(QRegularExpression(QStringLiteral("STOCK TOTAL %1\\n").arg(QRegularExpression::escape(trois_sacs)))
                     .match(avant).hasMatch(),
                 qPrintable(avant));
        QVERIFY2(avant.contains(QStringLiteral("3 Sac, 2 Unité ") + trois_sacs), qPrintable(avant));   // the last row

        // Renamed, and the sack now 12: 33 reads 2 Sac, 9 Unité everywhere.
        InfoWidget* info = d.info_widget;
        // The first click opens the edit mode; the name and the factor are then changed in the
        // fields and saved together. Column 1 of the sub-unit table is the factor.
        info->btn_edit->click();
        static_cast<QLineEdit*>(info->fields.value(QStringLiteral("nom")))->setText(QStringLiteral("Ciment CPJ 45"));
        info->table_subunits->item(0, 1)->setText(QStringLiteral("12"));
        PiloteModal enregistre({ok});
        info->btn_save->click();
        QCOMPARE(enregistre.vus.value(0), QStringLiteral("Succès|✅ Produit modifié"));
        const Produit nouveau = stocke();
        QCOMPARE(nouveau.nom, QStringLiteral("Ciment CPJ 45"));
        const QString apres = exporter(QStringLiteral("apres.pdf"));
        QVERIFY2(apres.contains(QStringLiteral("Historique des mouvements - Ciment CPJ 45")), qPrintable(apres));
        QVERIFY2(!apres.contains(QStringLiteral("Ciment 50 kg")), qPrintable(apres));
        // Movements are stored in base units, so past rows are rewritten with the new sack of 12:
        // 22 reads 1 Sac, 10 Unité, 32 reads 2 Sac, 8 Unité and 33 reads 2 Sac, 9 Unité.
        for (double base : {22.0, 32.0, 33.0})
            QVERIFY2(apres.contains(compact(base, nouveau)), qPrintable(compact(base, nouveau) + QLatin1Char('\n') + apres));
        QVERIFY2(apres.contains(QStringLiteral("Stock actuel: 2 Sac, 9 Unité")), qPrintable(apres));

        // Then another program renames it and makes the sack 20, the window
        // left open and never read again: the PDF written now is the file's,
        // while the tabs still show what they read.
        sqlite3* autre = test_support::ouvrir_comme_un_programme(m_db.db_path());
        QVERIFY(autre);
        const QByteArray renommer =
            QStringLiteral("UPDATE produit SET nom = 'Ciment CEM II' WHERE id = %1").arg(id).toUtf8();
        const QByteArray sac = QStringLiteral("UPDATE sous_unite SET facteur = 20 WHERE produit_id = %1").arg(id).toUtf8();
        QVERIFY(test_support::executer(autre, renommer.constData()) && test_support::executer(autre, sac.constData()));
        // Closed before the export, so this connection holds nothing on the file when the program
        // reads it.
        sqlite3_close(autre);
        QCOMPARE(d.info_widget->produit->nom, QStringLiteral("Ciment CPJ 45"));   // nothing read it
        const Produit ailleurs = stocke();
        const QString fichier = exporter(QStringLiteral("ailleurs.pdf"));
        QVERIFY2(fichier.contains(QStringLiteral("Historique des mouvements - Ciment CEM II")), qPrintable(fichier));
        QVERIFY2(fichier.contains(QStringLiteral("Stock actuel: ") + compact(33, ailleurs)), qPrintable(fichier));
        // With a sack of 20, 33 is 1 x 20 + 13.
        QCOMPARE(compact(33, ailleurs), QStringLiteral("1 Sac, 13 Unité"));
        QVERIFY2(QRegularExpression(QStringLiteral("STOCK TOTAL %1\\n").arg(QRegularExpression::escape(compact(33, ailleurs))))
                     .match(fichier).hasMatch(),
                 qPrintable(fichier));
        QTableWidget* h = d.historique_widget->table;
        // The two additions and the total row.
        QCOMPARE(h->rowCount(), 3);
        // The movements are read from the shop file: no cell takes a figure typed over it.
        d.tabs->setCurrentWidget(d.historique_widget);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Column 4 is the stock after the movement. The expected text uses the product as last
        // read by the tabs, with its sack of 12 (2 Sac, 9 Unité), not the 20 now in the file.
        QCOMPARE(test_support::cellule_apres_une_saisie(h, 1, 4), formater_stock(33, &nouveau));
        QCOMPARE(h->item(1, 4)->text(), formater_stock(33, &nouveau));
        // Row 0 is the older movement, and its stock before is the opening 22.
        QCOMPARE(h->item(0, 3)->text(), formater_stock(22, &nouveau));
        QCOMPARE(h->item(2, 3)->text(), formater_stock(33, &nouveau));   // the total row
        QCOMPARE(d.inventaire_widget->stock_value->text(), formater_stock(33, &nouveau));
    }

    // Produit, Détails, "Mouvements de stock", "Export PDF", "…/stock" typed
    // where the user's "stock.pdf" stands, bare or in quotes: Qt asks about
    // "stock.pdf", "Non" leaves the user's file as it was, "Oui" writes the
    // history there.
    void export_sur_un_fichier_de_l_utilisateur_data()
    {
        QTest::addColumn<QString>("tape");   // %1: the folder
        QTest::newRow("…/stock") << "%1/stock";
        QTest::newRow("\"…/stock\"") << "\"%1/stock\"";
    }
    void export_sur_un_fichier_de_l_utilisateur()
    {
        QFETCH(QString, tape);
        const std::unique_ptr<ProduitDetailsDialog> d = details_avec_un_mouvement();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QTemporaryDir dossier;
        const QString stock = dossier.filePath(QStringLiteral("stock.pdf"));
        // Writes a file at the place the export is going to ask for and can later tell whether its
        // content is unchanged.
        const FichierDeLUtilisateur a_l_utilisateur(stock);
        QVERIFY(a_l_utilisateur.ecrit());
        const auto intact = [&] { QVERIFY(a_l_utilisateur.intact()); };
        // Five answers in order: the name, Non to replacing the file, Oui when asked again, the
        // success box, Non to opening. That is why the question is read at index 1 and the success
        // box at index 3.
        PiloteModal exporte({taper_le_nom(tape.arg(dossier.path()), intact), non, oui, ok, non});
        d->historique_widget->btn_export->click();
        QTRY_VERIFY(exporte.fini());
        QVERIFY2(exporte.vus.value(1).contains(QStringLiteral("stock.pdf")), qPrintable(exporte.vus.join(QLatin1String(" / "))));
        QCOMPARE(exporte.vus.value(3), QStringLiteral("Export réussi|PDF exporté avec succès:\n") + stock);
        // The fixture's product name proves that the history was written over the former content.
        QVERIFY(texte_pdf(stock).contains(QStringLiteral("Riz")));
        // The ending is added once, whether the name was typed bare or in quotes.
        QVERIFY(!QFileInfo::exists(stock + QStringLiteral(".pdf")));
    }

    // "Export PDF" into a folder nobody may write in: the box says why, in
    // the save's words, and nothing is written there.
    void export_dans_un_dossier_en_lecture_seule()
    {
        const std::unique_ptr<ProduitDetailsDialog> d = details_avec_un_mouvement();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QTemporaryDir dossier;
        // A folder inside the temporary one is closed, so the parent stays writable.
        const QString ferme = dossier.filePath(QStringLiteral("ferme"));
        QVERIFY(QDir().mkpath(ferme));
        // Keeps the folder closed while this object lives. When that cannot be arranged it gives a
        // reason, and the test is skipped, since an export that succeeded there would prove
        // nothing.
        const test_support::FichierIntouchable intouchable(ferme);
        if (!intouchable.raison().isEmpty())
            QSKIP(qPrintable(intouchable.raison()));
        PiloteModal exporte({taper_le_nom(ferme + QStringLiteral("/stock")), ok});
        d->historique_widget->btn_export->click();
        QTRY_VERIFY(exporte.fini());
        // The message names the full path with the .pdf ending the user did not type, then the
        // cause.
        QCOMPARE(exporte.vus.value(1), QStringLiteral("Erreur|Échec de l'export PDF\nImpossible d'écrire le fichier « ")
                                           + ferme + QStringLiteral("/stock.pdf » : accès refusé ou dossier en lecture seule."));
        // Hidden entries are listed too, so a leftover temporary file would also be noticed.
        QCOMPARE(QDir(ferme).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void analyse_cartes_donut_barres()
    {
        const qint64 id = stocker(0);
        const qint64 autre = stocker(0);
        // The first of the current month puts the sales in the last bar of the chart and inside
        // the current year.
        const QString ce_mois = QDate::currentDate().toString(QStringLiteral("yyyy-MM-01 09:00:00"));
        // The invoices carry amounts of 0, so the figures the page shows have to come from their
        // lines.
        const qint64 f = inserer_facture(QStringLiteral("VENTE"), 0, 0, ce_mois);
        const qint64 achat = inserer_facture(QStringLiteral("ACHAT"), 0, 0, ce_mois);
        // The values follow the SQL's column order, in which the total comes before the unit,
        // unlike the lambda's parameters.
        auto ligne = [](qint64 fac, qint64 p, double q, const QString& u, double total) {
            inserer_sql(QStringLiteral("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, quantite, prix_unitaire,"
                                       " total, Type_unite) VALUES (?, ?, ?, 0, ?, ?)"),
                        {fac, p, q, total, u});
        };
        // For the product: 3 units and a carton of 12 make 15 units, and 1500 + 500 makes 2,000
        // FCFA. The two lines are on one invoice yet count as 2 ventes, so the average is 2,000 /
        // 2 = 1,000.
        ligne(f, id, 3, QStringLiteral("Unité"), 1500);
        ligne(f, id, 1, QStringLiteral("Carton"), 500);
        ligne(f, autre, 1, QStringLiteral("Unité"), 6000);
        // A purchase line with large figures: had it been counted as a sale, the cards, the rank
        // and the share would be visibly off.
        ligne(achat, id, 99, QStringLiteral("Unité"), 99000);
        AnalyseWidget page(id);
        // Collects the value shown on each card, which is the second label inside it.
        auto cartes = [&] {
            QStringList v;
            for (int i = 0; i < page.stats_layout->count(); ++i)
                v << page.stats_layout->itemAt(i)->widget()->findChildren<QLabel*>().at(1)->text();
            return v;
        };
        QCOMPARE(cartes(), (QStringList{QStringLiteral("2,000 FCFA"), QStringLiteral("15 unités"),
                                        QStringLiteral("2 ventes"), QStringLiteral("1,000 FCFA")}));
        // The share of the year arrives from its worker thread.
        QTRY_VERIFY(!page.performance_en_cours());
        // The other product sold for 6,000 against 2,000, which puts this one second; its share is
        // 2,000 / 8,000 = 25.0%.
        QCOMPARE(page.rang_label->text(), QStringLiteral("🏆 Rang: #2 sur tous les produits"));
        QCOMPARE(page.donut_chart->chart()->title(), QStringLiteral("📊 25.0% du CA total"));
        auto* pie = qobject_cast<QPieSeries*>(page.donut_chart->chart()->series().at(0));
        // The first slice is this product, the second the rest of the turnover.
        QCOMPARE(pie->slices().at(0)->value(), 2000.0);
        QCOMPARE(pie->slices().at(1)->value(), 6000.0);
        // Looks the bar set up at each call, because a change of period rebuilds the chart and a
        // pointer kept from before could be dangling.
        auto barres = [&] { return qobject_cast<QBarSeries*>(page.evolution_chart->chart()->series().at(0))->barSets().at(0); };
        QCOMPARE(barres()->count(), 12);
        // The bars run from the oldest month to the current one, so index 11 is this month, in
        // base units.
        QCOMPARE(barres()->at(11), 15.0);
        QCOMPARE(page.evo_total_ca->text(), QStringLiteral("💰 CA: 2,000 FCFA"));

        // Three period clicks: one chart of six bars, two axes, four cards, no stray chart.
        page.btn_6m->click();
        page.btn_12m->click();
        page.btn_6m->click();
        // Widgets released with deleteLater stay alive until the event loop handles them. Handling
        // those deletions now keeps replaced cards out of the counts below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(page.current_period, QStringLiteral("6"));
        QCOMPARE(page.evolution_chart->chart()->series().size(), 1);
        QCOMPARE(page.evolution_chart->chart()->axes().size(), 2);
        QCOMPARE(barres()->count(), 6);
        QCOMPARE(page.stats_layout->count(), 4);
        for (QChartView* vue : {page.evolution_chart, page.donut_chart}) {
            int charts = 0;
            // A chart in use is a top-level item of its view's scene. One that was replaced but
            // left in the scene would be counted as a second.
            for (QGraphicsItem* item : vue->scene()->items())
                charts += !item->parentItem() && dynamic_cast<QChart*>(item) ? 1 : 0;
            QCOMPARE(charts, 1);
        }
        int cartes_vivantes = 0;  // cards are the only 80-pixel frames
        for (QFrame* f : page.content_widget->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
            cartes_vivantes += f->maximumHeight() == 80 ? 1 : 0;
        QCOMPARE(cartes_vivantes, 4);
    }

    // Screenshots of the tabs for a look by eye: PELVOR_CAPTURES=<folder>; no text of them cut.
    void textes_entiers()
    {
        // Gathers what each capture reports as cut text; the test passes if the list is still
        // empty at the end.
        QStringList coupes;
        const qint64 id = stocker(53);
        // Three kinds of movement, with and without a reason, so the history columns hold both
        // long and short texts.
        mouvement(id, 3, QStringLiteral("08:00:00"), QStringLiteral("ENTREE_INITIALE"), 24, 0, 24, QStringLiteral("Stock initial"));
        mouvement(id, 2, QStringLiteral("10:15:00"), QStringLiteral("ENTREE"), 3, 24, 60, QStringLiteral("Livraison"));
        mouvement(id, 1, QStringLiteral("16:40:00"), QStringLiteral("SORTIE"), 7, 60, 53);
        const qint64 autre = stocker(0);   // the rest of the shop's turnover
        // One sale a month over twelve months, with quantities rising by 3 for each month back: 10
        // this month, 13 the month before, up to 43. The charts thus have bars of different
        // heights. The second line gives the other product 4,000 a month.
        for (int m = 0; m < 12; ++m) {
            const QString date = QDate::currentDate().addMonths(-m).toString(QStringLiteral("yyyy-MM-05 10:00:00"));
            const qint64 f = inserer_facture(QStringLiteral("VENTE"), 0, 0, date);
            inserer_sql(QStringLiteral("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, quantite, prix_unitaire,"
                                       " total, Type_unite) VALUES (?, ?, ?, 150, ?, 'Unité'), (?, ?, 5, 0, 4000, 'Unité')"),
                        {f, id, 10 + m * 3, (10 + m * 3) * 150.0, f, autre});
        }
        const auto p = session_scope([&](Session& s) { return Produit::charger(s, id); }, Verrou::Lecture);
        ProduitDetailsDialog d(*p, QStringLiteral("Awa"));
        // The size is fixed because it decides which texts fit.
        d.resize(1366, 768);
        d.show();
        for (int i = 0; i < d.tabs->count(); ++i) {
            d.tabs->setCurrentIndex(i);
            // The analysis fills in part of its texts from a worker thread; a capture taken
            // earlier would miss them.
            QTRY_VERIFY(!d.analyse_widget->performance_en_cours());
            // The pictures are for the eye: the charts' growth over first.
            if (!qEnvironmentVariableIsEmpty("PELVOR_CAPTURES"))
                QTest::qWait(1200);
            coupes << test_support::capturer(d, QStringLiteral("onglet_%1").arg(i));
        }
        // A value beyond the range is brought back to the bar's maximum, so this scrolls to the
        // bottom of the analysis tab, the part the previous capture could not show.
        d.analyse_widget->findChild<QScrollArea*>()->verticalScrollBar()->setValue(10000);
        coupes << test_support::capturer(d, QStringLiteral("onglet_3_bas"));
        QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
    }

    // A 50 kg sack sold by the kilo: 13.5 kg go out through the inventory
    // page. The history lists 13.5 kg and its PDF prints 13.5 kg beside the
    // stock in sacks and kilos (it printed 14 kg); the analysis counts the
    // 13.5 kg sold as 0.27 of a sack (it showed 0).
    void sac_vendu_au_kilo()
    {
        // The base unit is the sack, so the sub-unit is smaller than the base: one kilo is 1 / 50
        // = 0.02 of a sack. The stock is 20 sacks.
        const qint64 id = session_scope([](Session& s) {
            QSqlQuery q = s.exec(QStringLiteral("INSERT INTO produit (nom, prix_unitaire, quantite_base, categorie,"
                                                " unite_base, gestion_stock, actif)"
                                                " VALUES ('Riz brisé 50 kg', 27500, 20, 'Alimentation', 'Sac', 1, 1)"));
            const qint64 riz = q.lastInsertId().toLongLong();
            s.exec(QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur) VALUES (?, 'kg', 0.02)"), {riz});
            return riz;
        });
        // The sale is written by SQL alone and creates no stock movement. It feeds the analysis,
        // while the history gets its row from the withdrawal below.
        const qint64 vente = inserer_facture(QStringLiteral("VENTE"), 7425, 7425,
                                             QDate::currentDate().toString(QStringLiteral("yyyy-MM-01 09:00:00")));
        inserer_sql(QStringLiteral("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, quantite, prix_unitaire, total,"
                                   " Type_unite) VALUES (?, ?, 13.5, 550, 7425, 'kg')"),
                    {vente, id});
        const auto p = session_scope([&](Session& s) { return Produit::charger(s, id); }, Verrou::Lecture);
        ProduitDetailsDialog d(*p, QStringLiteral("Awa"));

        InventaireWidget* inv = d.inventaire_widget;
        // 13.5 x 0.02 = 0.27 of a sack leaves the stock: 20 - 0.27 = 19.73, that is 19 sacks and
        // 0.73 x 50 = 36.5 kg.
        inv->sortie_quantite->setValue(13.5);
        inv->sortie_unite->setCurrentText(QStringLiteral("kg"));
        inv->sortie_motif->setText(QStringLiteral("Vente au détail"));
        PiloteModal retrait({ok});
        inv->btn_sortir->click();
        QCOMPARE(retrait.vus.value(0), QStringLiteral("Succès|✅ -13.5 \u2068kg\u2069 retiré"));
        QTableWidget* h = d.historique_widget->table;
        // The withdrawal and the total row: the dialog refreshed its history after the inventory
        // page's change.
        QCOMPARE(h->rowCount(), 2);
        QCOMPARE(h->item(0, 2)->text(), QStringLiteral("13.5 \u2068kg\u2069"));

        QTemporaryDir dossier;
        const QString pdf = dossier.filePath(QStringLiteral("historique_riz.pdf"));
        d.historique_widget->choisir_chemin = [&](QWidget*, const QString&) { return pdf; };
        PiloteModal exporte({ok, non});   // written; not opened
        d.historique_widget->btn_export->click();
        QVERIFY(exporte.fini());
        QString texte = texte_pdf(pdf);
        texte.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
        // Read in order: type, quantity in the unit entered, stock before, stock after, no unit
        // price, reason. Spaces were squeezed above so the columns join into one line.
        QVERIFY2(texte.contains(QStringLiteral("SORTIE 13.5 kg 20 Sac 19 Sac, 36.50 kg - Vente au détail")),
                 qPrintable(texte));
        QVERIFY2(!texte.contains(QStringLiteral("14 kg")), qPrintable(texte));
        // The summary is in the base unit, hence 0.27 Sac and not 13.5 kg.
        QVERIFY2(texte.contains(QStringLiteral("Total sorties: 0.27 Sac")), qPrintable(texte));

        AnalyseWidget* a = d.analyse_widget;
        // Card 1 is the quantity sold, again in base units: the sale line's 13.5 kg times 0.02.
        QCOMPARE(a->stats_layout->itemAt(1)->widget()->findChildren<QLabel*>().at(1)->text(),
                 QStringLiteral("0.27 unités"));
        QCOMPARE(a->evo_total_qty->text(), QStringLiteral("📊 Total: 0.27 unités"));
        // The bars' scale too: its top line reads 0.27, not 0.
        d.resize(1366, 768);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.tabs->setCurrentWidget(a);
        // The axis labels are text items in the chart's scene, so their plain texts can be read
        // without comparing pictures.
        const auto echelle = [&] {
            QStringList v;
            for (QGraphicsItem* item : a->evolution_chart->scene()->items())
                if (auto* t = dynamic_cast<QGraphicsTextItem*>(item))
                    v << t->toPlainText();
            return v;
        };
        // The labels are laid out once the chart is visible, so the scale is polled rather than
        // read once.
        QTRY_VERIFY2(echelle().contains(QStringLiteral("0.27")), qPrintable(echelle().join(QLatin1Char('|'))));
        // Had the labels been rounded to whole numbers, several lines of a scale this small would
        // read 0.
        QCOMPARE(echelle().count(QStringLiteral("0")), 1);   // the bottom line only
    }

    void inventaire_cartons_et_refus()
    {
        const qint64 id = stocker(0);  // Paquet 6, Carton 12
        const auto p = session_scope([&](Session& s) { return Produit::charger(s, id); }, Verrou::Lecture);
        ProduitDetailsDialog d(*p, QStringLiteral("Awa"));
        InventaireWidget* inv = d.inventaire_widget;
        QCOMPARE(inv->stock_status->text(), QStringLiteral("🔴 Rupture de stock"));
        // One change is followed at three levels: the inventory page's signal, the dialog's own,
        // and the application-wide hub.
        QSignalSpy page(inv, &InventaireWidget::stock_modifie);
        QSignalSpy maj(&d, &ProduitDetailsDialog::produit_mise_a_jour);
        QSignalSpy hub(&global_signals().produits, &ProduitSignals::stock_modifie);

        inv->ajout_quantite->setValue(5);
        inv->ajout_unite->setCurrentText(QStringLiteral("Carton"));
        PiloteModal pilote({ok});
        inv->btn_ajouter->click();
        QCOMPARE(pilote.vus.value(0), QStringLiteral("Succès|✅ +5 \u2068Carton\u2069 ajouté"));
        // 5 cartons of 12 are stored as 60 base units.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {id}).toDouble(), 60.0);
        // The movement carries the user name given to the dialog and the base quantity. It is a
        // real number in the database, so SQLite joins it as 60.0.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT utilisateur || '|' || quantite_base FROM mouvements_stock"
                                           " WHERE produit_id = ?"), {id}).toString(),
                 QStringLiteral("Awa|60.0"));
        QCOMPARE(page.count(), 1);
        QCOMPARE(maj.count(), 1);
        QCOMPARE(hub.count(), 1);
        // After an addition the unit list goes back to the base unit; a second addition would
        // otherwise be counted in cartons by surprise.
        QCOMPARE(inv->ajout_unite->currentText(), QStringLiteral("Unité"));
        QCOMPARE(inv->stock_value->text(), QStringLiteral("5 \u2068Carton\u2069"));
        QCOMPARE(d.historique_widget->table->rowCount(), 2);  // the new movement reached the history

        // Exactly the stock goes; one more is refused with its reason and records nothing.
        inv->sortie_quantite->setValue(61);
        PiloteModal refus({ok});
        inv->btn_sortir->click();
        QVERIFY(refus.vus.value(0).startsWith(QStringLiteral("Erreur|Stock insuffisant")));
        // A refusal sends no signal, so the other pages are not reloaded for nothing.
        QCOMPARE(page.count(), 1);
        // Taking out the exact stock is allowed; the limit is strict just above it.
        inv->sortie_quantite->setValue(60);
        PiloteModal sortie({ok});
        inv->btn_sortir->click();
        QCOMPARE(sortie.vus.value(0), QStringLiteral("Succès|✅ -60 \u2068Unité\u2069 retiré"));
        QCOMPARE(page.count(), 2);
        // The addition and the accepted exit. The refused one left no row.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM mouvements_stock WHERE produit_id = ?"), {id}).toInt(), 2);
        inv->sortie_quantite->setValue(0);
        PiloteModal zero({ok});
        inv->btn_sortir->click();
        // Zero is refused by its own message, before the question of available stock, which is now
        // 0 as well.
        QCOMPARE(zero.vus.value(0), QStringLiteral("Erreur|Quantité doit être > 0"));
    }

    void inventaire_statut_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<QString>("statut");
        // The limits: 0 and below is out of stock, above 0 and under 10 is low, 10 and over is
        // fine. 9.99 and 10 stand on either side of the upper one.
        QTest::newRow("zéro") << 0.0 << "🔴 Rupture de stock";
        QTest::newRow("négatif") << -3.0 << "🔴 Rupture de stock";
        QTest::newRow("9.99") << 9.99 << "🟡 Stock faible";
        QTest::newRow("10") << 10.0 << "🟢 Stock optimal";
    }
    void inventaire_statut()
    {
        QFETCH(double, stock);
        const qint64 id = stocker(stock);
        InventaireWidget inv(id);
        // QTEST compares the label with the column "statut" of the current data row.
        QTEST(inv.stock_status->text(), "statut");
    }

    // Return presses no button of the product file: neither the "✕" that
    // has the keyboard at the opening, nor a tab's (" Enregistrer" while
    // editing, a sub-unit's removal added then).
    void entree_n_appuie_rien()
    {
        const qint64 id = session_scope([&](Session& s) { return creer_produit_avec_sous_unites(s, 10).id; });
        const auto p = session_scope([&](Session& s) { return Produit::charger(s, id); }, Verrou::Lecture);
        ProduitDetailsDialog d(*p, QStringLiteral("Awa"));
        d.setWindowModality(Qt::NonModal);
        d.show();
        d.activateWindow();
        // Key events need the active window, so the test waits for the activation before it sends
        // Return.
        QApplication::setActiveWindow(&d);
        QTRY_COMPARE(QApplication::activeWindow(), &d);
        // The reaction lists the buttons the key pressed and the windows it opened; both have to
        // be empty while the dialog stays open.
        const Reaction a_l_ouverture = apres_la_touche(d, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QVERIFY2(a_l_ouverture.presses.isEmpty(), qPrintable(a_l_ouverture.presses.join(QLatin1Char('/'))));
        d.info_widget->btn_edit->click();
        // Adding a sub-unit creates a row with its own removal button after the dialog was built,
        // which a rule applied just once at the opening would miss.
        d.info_widget->btn_add_subunit->click();
        QApplication::processEvents();
        // From a line edit, Return passes up to the QDialog, which would press its default button.
        // Here that could save the product in the middle of an edit.
        static_cast<QLineEdit*>(d.info_widget->fields.value(QStringLiteral("prix")))->setFocus();
        const Reaction en_modifiant = apres_la_touche(d, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QVERIFY2(en_modifiant.presses.isEmpty(), qPrintable(en_modifiant.presses.join(QLatin1Char('/'))));
        QVERIFY2(en_modifiant.ouvertes.isEmpty(), qPrintable(en_modifiant.ouvertes.join(QLatin1Char('/'))));
        // A QPushButton inside a QDialog is autoDefault unless told otherwise, so the property is
        // checked on the buttons themselves, including those added since the opening.
        for (QPushButton* b : d.findChildren<QPushButton*>())
            QVERIFY2(!b->autoDefault() && !b->isDefault(), qPrintable(b->objectName() + b->text()));
    }

    void infos_modifier_et_enregistrer()
    {
        const qint64 id = session_scope([&](Session& s) {
            Produit p = creer_produit_avec_sous_unites(s, 10, QStringLiteral("Cahier 100 pages"));
            s.exec(QStringLiteral("UPDATE produit SET categorie = 'Papeterie' WHERE id = ?"), {p.id});
            s.exec(QStringLiteral("DELETE FROM sous_unite WHERE produit_id = ?"), {p.id});
            // Three sub-units with the same factor and price: just their names can show which one
            // a removal took out.
            for (const char* nom : {"A", "B", "C"})
                s.exec(QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur, prix) VALUES (?, ?, 6, 500)"),
                       {p.id, QString::fromLatin1(nom)});
            return p.id;
        });
        const auto p = session_scope([&](Session& s) { return Produit::charger(s, id); }, Verrou::Lecture);
        ProduitDetailsDialog d(*p, QStringLiteral("Awa"));
        InfoWidget* info = d.info_widget;
        auto* prix = static_cast<QLineEdit*>(info->fields.value(QStringLiteral("prix")));
        auto* categorie = static_cast<QComboBox*>(info->fields.value(QStringLiteral("categorie")));
        QCOMPARE(categorie->currentText(), QStringLiteral("Papeterie"));
        QCOMPARE(prix->text(), QStringLiteral("150"));
        // Outside the edit mode the fields are disabled, and so is the removal button in column 3
        // of the sub-unit table.
        QVERIFY(!prix->isEnabled());
        QVERIFY(!info->table_subunits->cellWidget(0, 3)->isEnabled());
        QSignalSpy modifie(info, &InfoWidget::produit_modifie);
        QSignalSpy maj(&d, &ProduitDetailsDialog::produit_mise_a_jour);

        // Edits left by " Annuler" never reach a later save.
        info->btn_edit->click();
        prix->setText(QStringLiteral("999"));
        info->supprimer_sous_unite(0);
        info->btn_edit->click();
        QCOMPARE(prix->text(), QStringLiteral("150"));
        QCOMPARE(info->table_subunits->rowCount(), 3);

        info->btn_edit->click();
        prix->setText(QStringLiteral("175"));
        // Once A is gone, B moves to row 0 and C to row 1. The second click therefore needs a
        // button that acts on its present row; C's first position, 2, no longer exists.
        info->table_subunits->cellWidget(0, 3)->findChild<QPushButton*>()->click();  // A
        info->table_subunits->cellWidget(1, 3)->findChild<QPushButton*>()->click();  // C, now second
        // An unreadable factor refuses the save, storing nothing ("2,5" is
        // two and a half, as in every number field).
        QCOMPARE(inputs::lire_cellule(QStringLiteral("2,5")).valeur, std::optional<double>(2.5));
        // Not a number in the accepted forms. The refusal names the sub-unit and its present row,
        // counted from 1.
        info->table_subunits->item(0, 1)->setText(QStringLiteral("2 1/2"));
        PiloteModal refus({ok});
        info->btn_save->click();
        QVERIFY(refus.vus.value(0).startsWith(QStringLiteral("Erreur|Sous-unité « \u2068B\u2069 » (ligne 1)")));
        // A and C are gone from the table on screen but still in the database: a refused save does
        // not apply part of the changes.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM sous_unite WHERE produit_id = ?"), {id}).toInt(), 3);
        QCOMPARE(modifie.count(), 0);

        info->table_subunits->item(0, 1)->setText(QStringLiteral("12"));
        // Starts at -1 so that a box that never opened is told apart from one that opened with no
        // signal sent, which gives 0.
        int signaux_pendant_la_boite = -1;
        // Reads the signal count while the success box is still open. The page announces the
        // change after the box is closed, so listeners do not reload behind it.
        PiloteModal pilote({[&](QWidget* w) {
            signaux_pendant_la_boite = modifie.count();
            ok(w);
        }});
        info->btn_save->click();
        QCOMPARE(pilote.vus.value(0), QStringLiteral("Succès|✅ Produit modifié"));
        QCOMPARE(signaux_pendant_la_boite, 0);
        QCOMPARE(modifie.count(), 1);
        QCOMPARE(maj.count(), 1);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT prix_unitaire || '|' || categorie FROM produit WHERE id = ?"), {id})
                     .toString(),
                 QStringLiteral("175.0|Papeterie"));
        // Both removals and B's corrected factor were written in one save.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT group_concat(nom || ':' || facteur) FROM sous_unite WHERE produit_id = ?"),
                            {id}).toString(),
                 QStringLiteral("B:12.0"));
        QVERIFY(!info->edit_mode);
        QCOMPARE(info->table_subunits->rowCount(), 1);

        PiloteModal nom_vide({ok});
        info->btn_edit->click();
        // A name made of spaces counts as empty. The price typed next is readable, so the name is
        // the sole cause of the refusal.
        static_cast<QLineEdit*>(info->fields.value(QStringLiteral("nom")))->setText(QStringLiteral("   "));
        prix->setText(QStringLiteral("1500,5"));
        info->btn_save->click();
        QCOMPARE(nom_vide.vus.value(0), QStringLiteral("Erreur|Le nom est obligatoire"));
    }

    // A price with cents reads the same wherever the product file shows it:
    // its price and a sub-unit's once loaded and once typed and left, and a
    // movement's unit price in the history.
    void prix_au_centime()
    {
        // Both the product's price and those of its sub-units get cents, so the same rule is seen
        // in a field and in a table.
        const qint64 id = session_scope([&](Session& s) {
            Produit p = creer_produit_avec_sous_unites(s, 10, QStringLiteral("Huile 1 l"));
            s.exec(QStringLiteral("UPDATE produit SET prix_unitaire = 1500.5 WHERE id = ?"), {p.id});
            s.exec(QStringLiteral("UPDATE sous_unite SET prix = 250.5 WHERE produit_id = ?"), {p.id});
            return p.id;
        });
        // Two entries, one with cents and one without: the history writes 1,500.50 but 1,500, so
        // decimals appear just when there are some.
        mouvement(id, 1, QStringLiteral("09:00:00"), QStringLiteral("ENTREE"), 3, 0, 3, QStringLiteral("Livraison"), 1500.5);
        mouvement(id, 0, QStringLiteral("09:00:00"), QStringLiteral("ENTREE"), 3, 3, 6, QStringLiteral("Livraison"), 1500);
        const auto p = session_scope([&](Session& s) { return Produit::charger(s, id); }, Verrou::Lecture);
        ProduitDetailsDialog d(*p, QStringLiteral("Awa"));
        d.show();
        // The price field rewrites its text when it loses the focus, and focus changes need an
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        InfoWidget* info = d.info_widget;
        auto* prix = static_cast<QLineEdit*>(info->fields.value(QStringLiteral("prix")));
        QCOMPARE(prix->text(), QStringLiteral("1 500,50"));
        QCOMPARE(info->table_subunits->item(0, 2)->text(), QStringLiteral("250,50"));

        info->btn_edit->click();
        prix->setFocus();
        prix->selectAll();
        // The selected text is replaced by the typed one, without a thousands separator.
        QTest::keyClicks(prix, QStringLiteral("1500,50"));
        // Moving the focus to the table ends the input; the field then puts the separator back.
        info->table_subunits->setFocus();
        QCOMPARE(prix->text(), QStringLiteral("1 500,50"));
        // Setting a cell's text runs the same formatting as an edit there: one decimal becomes two
        // and the thousands are separated.
        info->table_subunits->item(0, 2)->setText(QStringLiteral("1250,5"));
        QCOMPARE(info->table_subunits->item(0, 2)->text(), QStringLiteral("1 250,50"));
        info->table_subunits->item(0, 1)->setText(QStringLiteral("6,0"));
        QCOMPARE(info->table_subunits->item(0, 1)->text(), QStringLiteral("6"));   // a factor, not a price

        QTableWidget* h = d.historique_widget->table;
        // The history groups thousands with a comma and uses a decimal point, unlike the edit
        // field's space and comma. Row 0 is the older entry.
        QCOMPARE(h->item(0, 5)->text(), QStringLiteral("1,500.50"));
        QCOMPARE(h->item(1, 5)->text(), QStringLiteral("1,500"));
    }

    void selection_de_produit()
    {
        const qint64 limite = session_scope([&](Session& s) {
            // The name is found nowhere else in this test class, so the search gives one row
            // although the database is shared. Its stock equals its minimum of 5, the limit case
            // for the warning.
            Produit p = creer_produit_avec_sous_unites(s, 5, QStringLiteral("Zèbre limite"));
            s.exec(QStringLiteral("UPDATE produit SET stock_min = 5, code_barre = 'ZB-1' WHERE id = ?"), {p.id});
            return p.id;
        });
        Q_UNUSED(limite);
        ProduitSelectionDialog d;
        d.search_input->setText(QStringLiteral("Zèbre"));
        QCOMPARE(d.table->rowCount(), 1);
        QCOMPARE(d.table->item(0, 0)->text(), QStringLiteral("ZB-1"));
        QCOMPARE(d.table->item(0, 3)->text(), QStringLiteral("150"));
        // A stock equal to the minimum already counts as low and is written in red.
        QCOMPARE(d.table->item(0, 4)->foreground().color(), QColor(Qt::red));

        // "Sélectionner" without a row warns; a code no product has keeps the dialog open.
        d.table->setCurrentCell(-1, -1);
        PiloteModal pilote({ok});
        d.on_select_current();
        QCOMPARE(pilote.vus.value(0), QStringLiteral("Erreur|Veuillez sélectionner un produit"));
        QStringList choisis;
        connect(&d, &ProduitSelectionDialog::produit_selected, this,
                [&](const Produit& p) { choisis << p.nom; });
        // The dialog finds the product through the code in column 0 of the chosen item's row,
        // whichever column was chosen. Overwriting that cell is therefore enough to make the
        // lookup fail.
        d.table->item(0, 0)->setText(QStringLiteral("INCONNU"));
        d.on_select(d.table->item(0, 1));
        QVERIFY(choisis.isEmpty());
        // Rejected is also the result of a dialog that has not been closed yet, so this shows that
        // accept() was not called.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        d.table->item(0, 0)->setText(QStringLiteral("ZB-1"));
        // Its cells are read from the shop file: F2 and a figure typed change none.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QString prix = d.table->item(0, 3)->text();
        QVERIFY(!prix.isEmpty());
        // The helper tries to type into the price cell and returns the text it holds afterwards.
        QCOMPARE(test_support::cellule_apres_une_saisie(d.table, 0, 3, false), prix);
        // With the true code back, a choice made from another column gives the product and closes
        // the dialog as accepted.
        d.on_select(d.table->item(0, 2));
        QCOMPARE(choisis, QStringList{QStringLiteral("Zèbre limite")});
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void changement_de_stock_recharge()
    {
        const qint64 id = stocker(30);
        const auto p = session_scope([&](Session& s) { return Produit::charger(s, id); }, Verrou::Lecture);
        ProduitDetailsDialog d(*p, QStringLiteral("Awa"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Détails - \u2068Riz parfumé 5 kg\u2069"));
        QCOMPARE(d.tabs->count(), 4);
        QCOMPARE(d.tabs->currentIndex(), 0);
        QCOMPARE(d.tabs->tabText(1), QStringLiteral("📋 Mouvements de stock"));
        QVERIFY(d.minimumSize() == QSize(1100, 680));
        // No movement yet: the total row alone.
        QCOMPARE(d.historique_widget->table->rowCount(), 1);
        QSignalSpy maj(&d, &ProduitDetailsDialog::produit_mise_a_jour);
        // Finds the turnover card at each call, since a reload may replace the cards.
        const auto ca = [&] {
            return d.analyse_widget->stats_layout->itemAt(0)->widget()->findChildren<QLabel*>().at(1)->text();
        };
        QCOMPARE(ca(), QStringLiteral("0 FCFA"));
        // Movement and sale are dated today at midnight, so they lie in the past whatever the time
        // of the run. Written by SQL, they send no signal, and the dialog does not know of them
        // until its slot is called.
        mouvement(id, 0, QStringLiteral("00:00:00"), QStringLiteral("ENTREE"), 12, 30, 42);
        const qint64 f = inserer_facture(QStringLiteral("VENTE"), 700, 700,
                                         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        inserer_sql(QStringLiteral("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, quantite, prix_unitaire,"
                                   " total, Type_unite) VALUES (?, ?, 1, 700, 700, 'Unité')"),
                    {f, id});
        // The slot is what the inventory page's change leads to: it reloads the history and the
        // analysis, then passes the id on through the dialog's signal.
        d.on_stock_modifie(id);
        QCOMPARE(maj.count(), 1);
        QCOMPARE(maj.at(0).at(0).toLongLong(), id);
        QCOMPARE(d.historique_widget->table->rowCount(), 2);
        QCOMPARE(ca(), QStringLiteral("700 FCFA"));   // the analysis read again
        // A change of the product's details is announced through the same signal as a change of
        // stock.
        d.on_produit_modifie(id);
        QCOMPARE(maj.count(), 2);
    }

    void depuis_l_oeil_du_dialogue_stock()
    {
        const qint64 id = stocker(24);
        mouvement(id, 0, QStringLiteral("07:30:00"), QStringLiteral("ENTREE_INITIALE"), 24, 0, 24);
        ProduitDialog stock(nullptr, QStringLiteral("Awa"));
        QStringList lignes;
        // Runs while the details dialog is open, reads two cells and closes it; without that click
        // the modal dialog would keep the test waiting.
        PiloteModal pilote({[&](QWidget* w) {
            auto* d = qobject_cast<ProduitDetailsDialog*>(w);
            QVERIFY(d);
            // Row 0 is the movement and row 1 the total: 24 units are 2 cartons.
            lignes << d->historique_widget->table->item(0, 1)->text() << d->historique_widget->table->item(1, 3)->text();
            d->btn_close->click();
        }});
        // Emitting the table's signal has the same effect as a click on the eye, without needing
        // the button to be painted.
        emit stock.table_widget->produit_clicked(id);
        QVERIFY(pilote.fini());
        QCOMPARE(lignes, (QStringList{QStringLiteral("ENTREE_INITIALE"), QStringLiteral("2 \u2068Carton\u2069")}));

        PiloteModal absent({ok});
        // An id no product has gives an error box and no dialog, as when the product was removed
        // while its row was still on screen.
        stock.afficher_details(999999);
        QCOMPARE(absent.vus.value(0), QStringLiteral("Erreur|Produit #999999 introuvable"));
    }

    // Main window -> "Stock" card -> the product's eye -> its details: history
    // rows, cards, donut and bars as the database has them; the export takes
    // the loaded filters.
    void depuis_la_carte_stock()
    {
        // The stock of 60 is where the chain of movements below ends: 24, then 72, then 60.
        const qint64 id = session_scope(
            [](Session& s) { return creer_produit_avec_sous_unites(s, 60, QStringLiteral("Sucre en morceaux")).id; });
        const qint64 autre = stocker(0);
        mouvement(id, 3, QStringLiteral("08:00:00"), QStringLiteral("ENTREE_INITIALE"), 24, 0, 24);
        mouvement(id, 2, QStringLiteral("10:15:00"), QStringLiteral("ENTREE"), 48, 24, 72);
        mouvement(id, 1, QStringLiteral("16:40:00"), QStringLiteral("SORTIE"), 12, 72, 60);
        mouvement(id, 45, QStringLiteral("09:00:00"), QStringLiteral("ENTREE"), 1, 0, 1);   // before the month shown
        const QString ce_mois = QDate::currentDate().toString(QStringLiteral("yyyy-MM-01 09:00:00"));
        const qint64 f = inserer_facture(QStringLiteral("VENTE"), 0, 0, ce_mois);
        const qint64 achat = inserer_facture(QStringLiteral("ACHAT"), 0, 0, ce_mois);
        const auto ligne = [](qint64 fac, qint64 p, double q, const QString& u, double total) {
            inserer_sql(QStringLiteral("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, quantite, prix_unitaire,"
                                       " total, Type_unite) VALUES (?, ?, ?, 0, ?, ?)"),
                        {fac, p, q, total, u});
        };
        ligne(f, id, 3, QStringLiteral("Unité"), 1500);
        ligne(f, id, 1, QStringLiteral("Carton"), 500);
        ligne(f, autre, 1, QStringLiteral("Unité"), 6000);
        ligne(achat, id, 99, QStringLiteral("Unité"), 99000);

        // What the database says, by its own SQL.
        const QString ventes = QStringLiteral(" FROM \"Lignes_Facture\" l JOIN \"Factures\" f ON f.ID_Facture = l.id_facture"
                                              " WHERE f.Type_Facture = 'VENTE'");
        const double ca = valeur_sql(QStringLiteral("SELECT SUM(l.total)") + ventes + QStringLiteral(" AND l.id_produit = ?"),
                                     {id}).toDouble();
        // Converts each line to base units. The base unit has no row in sous_unite, so COALESCE
        // gives it the factor 1: 3 + 1 x 12 = 15.
        const double quantite =
            valeur_sql(QStringLiteral("SELECT SUM(l.quantite * COALESCE((SELECT facteur FROM sous_unite su"
                                      " WHERE su.produit_id = l.id_produit AND su.nom = l.Type_unite), 1))")
                           + ventes + QStringLiteral(" AND l.id_produit = ?"),
                       {id}).toDouble();
        const int nombre = valeur_sql(QStringLiteral("SELECT COUNT(*)") + ventes + QStringLiteral(" AND l.id_produit = ?"),
                                      {id}).toInt();
        // Taken over the whole shop, without the product's condition. Earlier tests left their own
        // sales in the database, so the share has to be computed here and cannot be a literal.
        const double ca_annee = valeur_sql(QStringLiteral("SELECT SUM(l.total)") + ventes
                                               + QStringLiteral(" AND f.Date_Facture >= ?"),
                                           {QDate(QDate::currentDate().year(), 1, 1).toString(Qt::ISODate)})
                                    .toDouble();
        // Oldest first, over the same 30 days as the page's default period.
        const QStringList types_attendus = session_scope([&](Session& s) {
            QStringList out;
            QSqlQuery q = s.exec(QStringLiteral("SELECT type_mouvement FROM mouvements_stock WHERE produit_id = ?"
                                                " AND date_mouvement >= ? ORDER BY date_mouvement"),
                                 {id, QDate::currentDate().addDays(-30).toString(QStringLiteral("yyyy-MM-dd 00:00:00"))});
            while (q.next())
                out << q.value(0).toString();
            return out;
        });
        // Makes sure the comparison further down has something to compare: the entry of 45 days
        // ago is out, the other three are in.
        QCOMPARE(types_attendus.size(), 3);

        MainWindow principale(1, QStringLiteral("Gérant"), QStringLiteral("admin"));
        principale.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principale));
        QStringList types_vus, cartes_vues;
        QString donut, total_stock;
        double barre = -1;
        int barres = 0;
        QTemporaryDir sortie;
        const QString pdf = sortie.filePath(QStringLiteral("historique_sucre"));
        // The steps answer the windows in the order they open: stock dialog, details dialog, then
        // the export's two boxes. The last two are reached while the second step is still running,
        // from within its click on the export button.
        PiloteModal pilote({
            [&](QWidget* w) {
                auto* stock = qobject_cast<ProduitDialog*>(w);
                QVERIFY(stock);
                QTableView* t = stock->table_widget->table;
                QAbstractItemModel* m = t->model();
                int row = -1;
                // The row is found by name, since the shared database holds products of other
                // tests and the order is the table's business.
                for (int r = 0; r < m->rowCount(); ++r)
                    if (m->index(r, 0).data().toString().contains(QStringLiteral("Sucre en morceaux")))
                        row = r;
                QVERIFY(row >= 0);
                // Its buttons are made once it scrolls into view.
                t->scrollTo(m->index(row, 0));
                QPushButton* oeil = nullptr;
                // Searches the row's cell widgets for the button until it exists. The extra
                // parentheses keep the macro from splitting the lambda at its commas and contain
                // the assignment.
                QTRY_VERIFY((oeil = [&]() -> QPushButton* {
                    for (int c = 0; c < m->columnCount(); ++c)
                        if (QWidget* cell = t->indexWidget(m->index(row, c)))
                            for (QPushButton* b : cell->findChildren<QPushButton*>())
                                if (b->toolTip() == QStringLiteral("Détails"))
                                    return b;
                    return nullptr;
                }()));
                QTest::mouseClick(oeil, Qt::LeftButton);
                // Closes the stock dialog so that control can return to the main window's click.
                stock->reject();
            },
            [&](QWidget* w) {
                auto* d = qobject_cast<ProduitDetailsDialog*>(w);
                QVERIFY(d);
                const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
                if (!dossier.isEmpty())
                    for (int onglet : {1, 3}) {
                        d->tabs->setCurrentIndex(onglet);
                        QTest::qWait(800);
                        QGuiApplication::primaryScreen()->grabWindow(0).save(
                            dossier + QStringLiteral("/depuis_stock_onglet_%1.png").arg(onglet));
                    }
                QTableWidget* h = d->historique_widget->table;
                // Stops one row short, because the last row is the total and not a movement.
                for (int r = 0; r + 1 < h->rowCount(); ++r)
                    types_vus << h->item(r, 1)->text();
                total_stock = h->item(h->rowCount() - 1, 3)->text();
                AnalyseWidget* a = d->analyse_widget;
                QTRY_VERIFY(!a->performance_en_cours());
                for (int i = 0; i < a->stats_layout->count(); ++i)
                    cartes_vues << a->stats_layout->itemAt(i)->widget()->findChildren<QLabel*>().at(1)->text();
                donut = a->donut_chart->chart()->title();
                auto* serie = qobject_cast<QBarSeries*>(a->evolution_chart->chart()->series().at(0));
                barres = serie->barSets().at(0)->count();
                // The last bar is the current month, the one holding the sales inserted above.
                barre = serie->barSets().at(0)->at(barres - 1);
                // Export with a filter changed but not applied: the loaded ones go,
                // through the page's own PDF exporter.
                d->historique_widget->type_filter->setCurrentText(QStringLiteral("SORTIE"));
                // Returns a path without an ending; the file is expected at that path with .pdf
                // added.
                d->historique_widget->choisir_chemin = [&](QWidget*, const QString&) { return pdf; };
                d->historique_widget->btn_export->click();
                d->btn_close->click();   // the page, and its exporter, go with the dialog
            },
            ok,   // "PDF exporté avec succès"
            non,  // not opened
        });
        // The card is recognised by its dialog type, not by its place in the grid.
        for (DashboardCard* c : principale.cards_grid()->cards())
            if (c->dialog_type() == QLatin1String("stock"))
                QTest::mouseClick(c, Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
        // Index 2, after the two dialogs the pilot went through.
        QCOMPARE(pilote.vus.value(2), QStringLiteral("Export réussi|PDF exporté avec succès:\n") + pdf + QStringLiteral(".pdf"));
        QCOMPARE(pilote.vus.value(3), QStringLiteral("Ouvrir le PDF|Voulez-vous ouvrir le fichier ?"));

        QCOMPARE(types_vus, types_attendus);
        QCOMPARE(total_stock, QStringLiteral("5 \u2068Carton\u2069"));
        // The expected cards are built from the SQL results with the program's number formats:
        // 2,000 FCFA, 15 unités, 2 ventes and 1,000 FCFA.
        QCOMPARE(cartes_vues, (QStringList{grouped_comma(ca) + QStringLiteral(" FCFA"),
                                           texte_quantite(quantite) + QStringLiteral(" unités"),
                                           QString::number(nombre) + QStringLiteral(" ventes"),
                                           grouped_comma(ca / nombre) + QStringLiteral(" FCFA")}));
        QCOMPARE(donut, QStringLiteral("📊 %1% du CA total").arg(ca / ca_annee * 100.0, 0, 'f', 1));
        QCOMPARE(barres, 12);
        QCOMPARE(barre, quantite);
        // The PDF: the loaded filters, the three movements of the month newest
        // first, the stock in cartons, the summary.
        QString texte = texte_pdf(pdf + QStringLiteral(".pdf"));
        texte.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
        const QString periode = QStringLiteral("Période: %1 au %2 | Type: Tous")
                                    .arg(QDate::currentDate().addDays(-30).toString(QStringLiteral("dd/MM/yyyy")),
                                         QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY2(texte.contains(QStringLiteral("Historique des mouvements - Sucre en morceaux")), qPrintable(texte));
        QVERIFY2(texte.contains(periode), qPrintable(texte));
        // In the PDF the newest movement comes first, the reverse of the page on screen. Stocks
        // are in cartons of 12: 72 is 6, 60 is 5 and 24 is 2; an opening stock of zero has no
        // carton and is written in the base unit.
        const QStringList rangees = {QStringLiteral("SORTIE 12 Unité 6 Carton 5 Carton - -"),
                                     QStringLiteral("ENTREE 48 Unité 2 Carton 6 Carton - -"),
                                     QStringLiteral("ENTREE_INITIALE 24 Unité 0.00 Unité 2 Carton - -")};
        // Starting at -1 makes one comparison do two jobs: indexOf gives -1 for a missing row,
        // which fails, and a row found before the previous one fails too.
        qsizetype avant = -1;
        for (const QString& r : rangees) {
            const qsizetype ici = texte.indexOf(r);
            QVERIFY2(ici > avant, qPrintable(r + QStringLiteral("\n") + texte));
            avant = ici;
        }
        QVERIFY(!texte.contains(QStringLiteral("ENTREE 1 Unité")));   // the movement before the month
        QVERIFY(texte.contains(QStringLiteral("STOCK TOTAL 5 Carton")));
        // 24 + 48 = 72 came in and 12 went out within the period; the entry of 45 days ago is not
        // in the sums.
        for (const char* ligne : {"Total entrées: 72.00 Unité", "Total sorties: 12.00 Unité", "Mouvements: 3",
                                  "Stock actuel: 5 Carton"})
            QVERIFY2(texte.contains(QString::fromUtf8(ligne)), ligne);
    }

    // A name longer than the title bar: cut there, whole in its tooltip,
    // which shows in the theme's look (dark text on a light band), not in
    // the title's white, and within the screen.
    void titre_coupe_et_sa_bulle()
    {
        // The application is shared with the rest of the class, so its style sheet is kept and put
        // back after the theme has been applied here.
        const QString feuille = qApp->styleSheet();
        theme::StyleManager().apply_saved_theme(*qApp);
        // 400 wide letters cannot fit in a title bar, whatever the font.
        const QString nom = QStringLiteral("Riz parfumé ") + QString(400, QLatin1Char('W'));
        const qint64 id = session_scope([&](Session& s) { return creer_produit_avec_sous_unites(s, 5.0, nom).id; });
        const auto p = session_scope([&](Session& s) { return Produit::charger(s, id); }, Verrou::Lecture);
        ProduitDetailsDialog d(*p, QStringLiteral("Awa"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        EtiquetteElidee* titre = nullptr;
        for (auto* l : d.findChildren<EtiquetteElidee*>())
            if (l->text().contains(nom))
                titre = l;
        QVERIFY(titre);
        (void)titre->grab();   // the label writes its tooltip when it paints
        QCOMPARE(test_support::bulle_lue(titre->toolTip()), QStringLiteral("📦 ") + nom);
        QToolTip::showText(titre->mapToGlobal(titre->rect().center()), titre->toolTip(), titre);
        QWidget* bulle = nullptr;
        // QTipLabel is Qt's private tooltip window, so it is found by its class name among the
        // top-level widgets, and polled because it may appear with a delay.
        QTRY_VERIFY((bulle = [] {
                        for (QWidget* t : QApplication::topLevelWidgets())
                            if (t->inherits("QTipLabel") && t->isVisible())
                                return t;
                        return static_cast<QWidget*>(nullptr);
                    }()));
        const QImage image = bulle->grab().toImage();
        int sombres = 0;
        // Counts the dark pixels of the tooltip. Dark letters on a light band give many; white
        // letters on that band would leave next to none.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sombres += qGray(image.pixel(x, y)) < 96;
        // The place is read while the tooltip is still up, before it is hidden.
        const QRect place = bulle->geometry();
        QToolTip::hideText();
        qApp->setStyleSheet(feuille);
        // The verdicts come after the tooltip is hidden and the style sheet restored, because a
        // failed QVERIFY2 leaves the function at once and would skip that.
        QVERIFY2(sombres > 50, qPrintable(QString::number(sombres)));
        QVERIFY2(titre->screen()->availableGeometry().contains(place),
                 qPrintable(QStringLiteral("%1 px à %2,%3").arg(place.width()).arg(place.x()).arg(place.y())));
    }
};

QTEST_MAIN(TestProduitDetails)
#include "tst_produit_details.moc"
