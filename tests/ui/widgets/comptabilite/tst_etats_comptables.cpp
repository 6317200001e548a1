// The statement pages, their exports and the export dialog over a shop's
// books: capital, cash and credit sales, a credit purchase, an expense, a
// discount granted (7019) and an earlier year in the store. The balance
// sheet balances and carries the income statement's result; the discount
// lowers the income; a shorter reload leaves no stale cell; every export
// runs in the runner and is read back; a refused path or a cancel writes
// nothing and keeps the dialog open; the tab view holds the seven pages.
// The pages read on workers: the tests wait for each read.
#include "core/controllers/comptabilite_controller.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/classeur_xlsx.h"
#include "support/dialogue_enregistrement.h"
#include "support/livres_boutique.h"
#include "support/pages_comptables.h"
#include "support/repondeur.h"
#include "support/vue_table.h"
#include "support/pdf_texte.h"
#include "support/test_support.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/views/comptabilite_views.h"
#include "ui/widgets/comptabilite/comptabilite.h"
#include "ui/widgets/inputs/date_input.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <spdlog/spdlog.h>

using comptabilite_pelvor::modeles::Ecriture;
using comptabilite_pelvor::modeles::LigneEcriture;
using Document = ExportDialog::Document;
using Format = ExportDialog::Format;

namespace {

// Taken once, so the entries posted and the periods expected refer to the same day.
const QDate AUJOURDHUI = QDate::currentDate();

// A cell without an item reads as an empty string, so callers can test for blank cells without
// checking for null.
QString texte(const QTableWidget* t, int r, int c)
{
    const QTableWidgetItem* item = t->item(r, c);
    return item ? item->text() : QString();
}

// Undoes the grouping of displayed amounts: "230,000" gives 230000 and "-2,000" gives -2000. It
// works on a copy because `remove` changes the string in place. Text that is not a number gives 0.
qint64 nombre(const QString& s)
{
    return QString(s).remove(QLatin1Char(',')).toLongLong();
}

// Saves a picture of the widget only when the environment variable names a folder; in an ordinary
// run it does nothing.
void capturer(QWidget* w, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (dossier.isEmpty())
        return;
    QDir().mkpath(dossier);
    QVERIFY(w->grab().save(QDir(dossier).filePath(nom)));
}

} // namespace

// Qt Test runs the slots in the order they are declared, over books filled once in `initTestCase`.
// The expected figures depend on those entries, so a test that posts more must come after the ones
// that check totals: `vue_onglets`, which adds an expense, stays last.
class TstEtatsComptables : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signaux;
    // Declared after the database and the signals, so it is destroyed before them.
    std::unique_ptr<test_support::LivresBoutique> m_livres;
    // Shared by the tests that go through `chemin`, so their file names must differ; the other
    // export tests make a folder of their own.
    QTemporaryDir m_dir;

    // Records a two-line entry with the same amount on both sides, so it balances by construction.
    // A refusal is reported with the message of the books, and the check leaves this helper only.
    void poster(const QDate& date, const char* debit, const char* credit, qint64 montant,
                const QString& journal = QStringLiteral("OD"))
    {
        const auto r = m_livres->integration().enregistrer(
            Ecriture(date, QStringLiteral("Opération %1/%2").arg(QLatin1String(debit), QLatin1String(credit)),
                     {LigneEcriture::au_debit(QString::fromLatin1(debit), montant),
                      LigneEcriture::au_credit(QString::fromLatin1(credit), montant)},
                     journal));
        QVERIFY2(r.succes(), qPrintable(r.message));
    }

    QString chemin(const QString& nom) const { return m_dir.filePath(nom); }

    // A path no export can write: its folder is a file.
    static QString impossible(const QTemporaryDir& dir, const QString& nom)
    {
        // Puts a plain file where the path needs a folder. Opening anything below it fails
        // whatever rights the account running the tests has, which a read-only folder would not
        // guarantee.
        QFile f(dir.filePath(QStringLiteral("un_fichier")));
        // A second call with the same folder finds the file and leaves it alone.
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write("x");
        return dir.filePath(QStringLiteral("un_fichier/") + nom);
    }

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        // The tests close their last window many times over; by default each of those would ask
        // the application to quit.
        QApplication::setQuitOnLastWindowClosed(false);
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signaux = std::make_unique<ProcessSignals>();
        m_livres = std::make_unique<test_support::LivresBoutique>();
        m_livres->integration().attendre_chargement();
        // Drops any service created so far, so the pages start from a new one over the loaded
        // books.
        comptabilite::ComptabiliteService::reset_instance();
        const QDate debut = QDate(AUJOURDHUI.year(), 1, 1);
        // This year's entries alone give assets of 1,000,000 at the bank, 137,500 in cash (150,000
        // - 12,500) and 78,000 owed by customers (80,000 - 2,000), or 1,215,500. Against them
        // stand 1,000,000 of capital, 90,000 owed to suppliers and the result of 125,500, the same
        // total.
        poster(debut, "521", "101", 1000000);                          // capital at the bank
        poster(AUJOURDHUI, "571", "701", 150000, QStringLiteral("VT")); // cash sale
        poster(AUJOURDHUI, "411", "701", 80000, QStringLiteral("VT"));  // credit sale
        poster(AUJOURDHUI, "601", "401", 90000, QStringLiteral("AC"));  // credit purchase
        poster(AUJOURDHUI, "605", "571", 12500);                        // an expense
        // The discount is a debit on an income account, so it must come out as negative income and
        // not as a charge.
        poster(AUJOURDHUI, "7019", "411", 2000);                        // a discount granted
        // The year before, stored: a sale and its cash.
        poster(QDate(AUJOURDHUI.year() - 1, 6, 15), "571", "701", 7000, QStringLiteral("VT"));
    }
    void cleanupTestCase()
    {
        // The service goes first, while the books it was used with still exist.
        comptabilite::ComptabiliteService::reset_instance();
        m_livres.reset();
    }

    void bilan_et_resultat()
    {
        BilanWidget bilan;
        CompteResultatWidget cr;
        // Built from 1 January to today, and filled once read.
        QCOMPARE(cr.date_debut->get_date(), QDate(AUJOURDHUI.year(), 1, 1));
        QCOMPARE(cr.date_fin->get_date(), AUJOURDHUI);
        // The reads run on workers, so the tables may be compared only after `relire` has reported
        // a finished one.
        QVERIFY(test_support::relire(bilan));
        QVERIFY(test_support::relire(cr));

        // Income: 230,000 of sales less the 2,000 discount; charges 102,500.
        QStringList produits;
        // Reduces each row to "account=amount": the first word of the label, then the amount as
        // displayed. A row is then found by its account, wherever it stands in the table.
        for (int r = 0; r < cr.produits_table->rowCount(); ++r)
            produits << texte(cr.produits_table, r, 0).section(' ', 0, 0) + '=' + texte(cr.produits_table, r, 1);
        QVERIFY2(produits.contains(QStringLiteral("701=230,000")), qPrintable(produits.join(';')));
        QVERIFY2(produits.contains(QStringLiteral("7019=-2,000")), qPrintable(produits.join(';')));
        // 230,000 - 2,000 - 102,500 = 125,500.
        QCOMPARE(cr.resultat_label->text(), QStringLiteral("RÉSULTAT: BÉNÉFICE de 125,500 FCFA"));
        QVERIFY(cr.resultat_label->styleSheet().contains(QStringLiteral("color: #70c9a0;")));
        QCOMPARE(cr.produits_table->item(0, 1)->textAlignment(), int(ALIGNEMENT_MONTANT));

        // The balance sheet balances and its result row is that result.
        const int total = bilan.table->rowCount() - 2;
        // The total is the last row but one; a blank row closes the table.
        QCOMPARE(texte(bilan.table, total, 0), QStringLiteral("TOTAL"));
        QCOMPARE(texte(bilan.table, total, 1), texte(bilan.table, total, 2));
        QCOMPARE(bilan.table->item(total, 1)->foreground().color(), QColor(Qt::darkGreen));
        QVERIFY(bilan.table->item(total, 2)->font().bold());
        // The closing row has no items at all, which is stricter than holding empty text.
        for (int c = 0; c < 3; ++c)
            QVERIFY(!bilan.table->item(total + 1, c));
        // Asks the service for the same date directly, so the table is compared with the computed
        // sheet and not only with itself.
        const comptabilite::Bilan b = bilan.service->get_bilan(AUJOURDHUI);
        QCOMPARE(nombre(texte(bilan.table, total, 1)), b.totaux.total_actif);
        bool resultat_vu = false;
        // Section i of the liabilities stands on row i, in column 2; assets take column 1 of the
        // same rows.
        for (size_t i = 0; i < b.passif.sections.size(); ++i) {
            const auto& l = b.passif.sections[i];
            QCOMPARE(nombre(texte(bilan.table, int(i), 2)), l.solde);
            // The result appears among the liabilities under this code, and must equal the figure
            // the income statement showed above.
            if (l.code == QLatin1String("13")) {
                QCOMPARE(l.solde, qint64(125500));
                resultat_vu = true;
            }
        }
        // Without this flag, a sheet with no such section would go through the loop and pass.
        QVERIFY(resultat_vu);
        // A row both sides fill names both.
        QVERIFY(!b.actif.sections.empty() && !b.passif.sections.empty());
        QCOMPARE(texte(bilan.table, 0, 0), b.actif.sections[0].libelle + " / " + b.passif.sections[0].libelle);
    }

    // What the statements show is read from the books: a figure typed over
    // a cell would stand where no entry holds it.
    void cellules_en_lecture()
    {
        BilanWidget bilan;
        BalanceWidget balance;
        CompteResultatWidget cr;
        // The list names the base type because the three addresses have different types, from
        // which no common one can be deduced.
        for (PageComptable* page : std::initializer_list<PageComptable*>{&bilan, &balance, &cr}) {
            // The pages are shown at a realistic size, since typing into a cell needs it on
            // screen.
            page->resize(1366, 700);
            page->show();
            QVERIFY(QTest::qWaitForWindowExposed(page));
            QVERIFY(test_support::relire(*page));
        }
        // Tries to type over a cell and expects its text unchanged. The text must not be empty to
        // begin with, so that the check bears on a cell that really shows a figure.
        const auto lue = [](QTableWidget* t, int r, int c) {
            const QString avant = texte(t, r, c);
            QVERIFY2(!avant.isEmpty(), qPrintable(QStringLiteral("%1,%2").arg(r).arg(c)));
            QCOMPARE(test_support::cellule_apres_une_saisie(t, r, c), avant);
        };
        lue(balance.table, 0, 5);
        lue(bilan.table, bilan.table->rowCount() - 2, 1);   // its TOTAL
        // The row is searched for by its label. The space after 701 matters: without it, the row
        // of 7019 would match as well.
        for (int r = 0; r < cr.produits_table->rowCount(); ++r)
            if (texte(cr.produits_table, r, 0).startsWith(QStringLiteral("701 ")))
                lue(cr.produits_table, r, 1);
    }

    // Going to a date with fewer rows, then an empty period: nothing left of
    // the longer reload.
    void rechargement_plus_court()
    {
        BilanWidget bilan;
        QVERIFY(test_support::relire(bilan));
        // The length of the table at today's date, which the later read must fall short of.
        const int avant = bilan.table->rowCount();
        // An earlier year: read from the store, on the worker.
        bilan.date_bilan->set_date(QDate(AUJOURDHUI.year() - 1, 12, 31));
        // Changing the date starts the read at once, with no call to `relire`; `lue` then waits
        // for the read already under way.
        QVERIFY(bilan.en_chargement());
        QVERIFY(test_support::lue(bilan));
        const comptabilite::Bilan b = bilan.service->get_bilan(QDate(AUJOURDHUI.year() - 1, 12, 31));
        // The longer side decides the number of rows, and the total and the blank row come on top.
        const int n = int(std::max(b.actif.sections.size(), b.passif.sections.size()));
        // Checks the premise of the test: if the second sheet were not shorter, no cell could be
        // left over from the first.
        QVERIFY(n + 2 < avant);
        QCOMPARE(bilan.table->rowCount(), n + 2);
        for (int r = 0; r < n; ++r) {
            // On each side, cells are filled exactly up to the number of its sections and blank
            // from there to the total. With 1 section on one side and 3 on the other, rows 1 and 2
            // of the shorter side must be blank.
            QCOMPARE(texte(bilan.table, r, 1).isEmpty(), r >= int(b.actif.sections.size()));
            QCOMPARE(texte(bilan.table, r, 2).isEmpty(), r >= int(b.passif.sections.size()));
        }
        QCOMPARE(texte(bilan.table, n, 1), texte(bilan.table, n, 2));
        QCOMPARE(nombre(texte(bilan.table, n, 1)), b.totaux.total_actif);

        CompteResultatWidget cr;
        QVERIFY(test_support::relire(cr));
        QVERIFY(cr.produits_table->rowCount() > 0);
        // The entries posted go back one year at most, so this day three years ago has none.
        const QDate vide(AUJOURDHUI.year() - 3, 2, 1);
        // Between these two calls the start lies after the end. The second call makes a valid
        // period of one day, and the hidden notice checked below shows that the passing state left
        // no trace.
        cr.date_fin->set_date(vide);
        cr.date_debut->set_date(vide);
        QVERIFY(test_support::lue(cr));
        // Rows may remain for an empty period, but each must show 0 and not an amount from the
        // previous read.
        for (QTableWidget* t : {cr.produits_table, cr.charges_table})
            for (int r = 0; r < t->rowCount(); ++r)
                QVERIFY2(texte(t, r, 1) == QLatin1String("0"), qPrintable(texte(t, r, 0)));
        QCOMPARE(cr.resultat_label->text(), QStringLiteral("RÉSULTAT: ÉQUILIBRE de 0 FCFA"));
        QVERIFY(cr.resultat_label->styleSheet().contains(QStringLiteral("color: #64748b;")));
        // The page itself is not on screen, so `isVisible` would be false in any case.
        // `isVisibleTo` tells whether the notice would show along with its page.
        QVERIFY(!cr.avis_periode->isVisibleTo(&cr));
        // A start after the end is said beside the dates; nothing computed.
        cr.date_debut->set_date(vide.addDays(1));
        QVERIFY(test_support::lue(cr));
        QVERIFY(cr.avis_periode->isVisibleTo(&cr));
        QCOMPARE(cr.avis_periode->text(), QStringLiteral("La date de début est après la date de fin"));
        // Unlike an empty period, which gives a result of 0, an impossible one leaves both tables
        // without rows and the result without text.
        QCOMPARE(cr.produits_table->rowCount(), 0);
        QCOMPARE(cr.charges_table->rowCount(), 0);
        QCOMPARE(cr.resultat_label->text(), QString());
    }

    // Each page's export through the runner: the file written named, the
    // reason of a failure given, a cancel silent.
    void exports_des_pages()
    {
        BilanWidget bilan;
        BalanceWidget balance;
        CompteResultatWidget cr;
        // Answers the message boxes and keeps them as "title|text". The count grows by one per
        // box, so the checks below wait for 1, 2 and 3 in turn.
        test_support::Repondeur repondeur;

        QString choisi = chemin(QStringLiteral("bilan.pdf"));
        // Takes the place of the save dialog. The path is captured by reference, so changing the
        // variable changes what the next click receives.
        bilan.choisir_fichier = [&choisi](QWidget*) { return choisi; };
        QTest::mouseClick(bilan.btn_export, Qt::LeftButton);
        QTRY_COMPARE(repondeur.vus.size(), 1);
        QCOMPARE(repondeur.vus.last(), "Export|Exporté vers " + choisi);
        const QString pdf = test_support::texte_pdf(choisi);
        for (const char* mot : {"BILAN", "TOTAL ACTIF", "TOTAL PASSIF"})
            QVERIFY2(pdf.contains(QLatin1String(mot)), mot);

        // Given without an extension: the writer adds it, and the message must name the file
        // really written, "balance.xlsx".
        QString classeur = chemin(QStringLiteral("balance"));
        balance.choisir_fichier = [&classeur](QWidget*) { return classeur; };
        QTest::mouseClick(balance.btn_export, Qt::LeftButton);
        QTRY_COMPARE(repondeur.vus.size(), 2);
        QCOMPARE(repondeur.vus.last(), "Export|Exporté vers " + classeur + ".xlsx");
        // The workbook has five sheets, whose names `export_depuis_le_journal` checks.
        QCOMPARE(test_support::lire_classeur(classeur + ".xlsx").size(), size_t(5));

        // The failure comes from the writing itself, so it must reach the user as a box with a
        // reason.
        QString resultat = impossible(m_dir, QStringLiteral("cr.pdf"));
        cr.choisir_fichier = [&resultat](QWidget*) { return resultat; };
        QTest::mouseClick(cr.btn_export, Qt::LeftButton);
        QTRY_COMPARE(repondeur.vus.size(), 3);
        QVERIFY2(repondeur.vus.last().startsWith(QStringLiteral("Erreur|Erreur lors de l'export : ")),
                 qPrintable(repondeur.vus.last()));
        QVERIFY(!QFile::exists(resultat));

        // An empty path is what a cancelled choice returns.
        resultat.clear();
        QTest::mouseClick(cr.btn_export, Qt::LeftButton);
        // Checked straight after the click: no runner was started at all.
        QVERIFY(!cr.lanceur);
        // Leaves time for a box that should not come; the count must still be 3.
        QTest::qWait(50);
        QCOMPARE(repondeur.vus.size(), 3);
    }

    // A name typed without its extension in the save dialog where the
    // user's file of that name with it stands: Qt asks about that file,
    // "Non" leaves it as it was, "Oui" writes the export there. The trial
    // balance's "Exporter", and each format of the export dialog whose
    // writer puts an extension on.
    void sur_un_fichier_de_l_utilisateur_data()
    {
        QTest::addColumn<bool>("page");
        // Enumerations travel as plain integers, the form in which the combo boxes are searched
        // below.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("succes");
        // The page and the dialog announce success in different words. This column holds the
        // start, to which the test adds the path.
        QTest::newRow("balance, Exporter") << true << int(Format::Excel) << "xlsx" << "Export|Exporté vers ";
        QTest::newRow("dialogue, xlsx") << false << int(Format::Excel) << "xlsx" << "Succès|Export réussi vers ";
        QTest::newRow("dialogue, json") << false << int(Format::Json) << "json" << "Succès|Export réussi vers ";
        QTest::newRow("dialogue, sql") << false << int(Format::Sql) << "sql" << "Succès|Export réussi vers ";
    }
    void sur_un_fichier_de_l_utilisateur()
    {
        QFETCH(bool, page);
        QFETCH(int, format);
        QFETCH(QString, extension);
        QFETCH(QString, succes);
        QTemporaryDir dir;
        // The file already there bears the full name, while the name typed is only "stock". The
        // question must be asked about the name after the extension is added.
        const QString fichier = dir.filePath(QStringLiteral("stock.") + extension);
        using namespace test_support;
        // Writes the user's file on construction; `ecrit` tells whether that worked, and `intact`
        // whether the content is still the same.
        const FichierDeLUtilisateur a_l_utilisateur(fichier);
        QVERIFY(a_l_utilisateur.ecrit());
        const auto intact = [&] { QVERIFY(a_l_utilisateur.intact()); };
        // The answers in order: type the name, refuse to replace, accept, then close the success
        // box. They are set up before the click because these windows are modal.
        PiloteModal pilote({taper_le_nom(dir.filePath(QStringLiteral("stock")), intact), non, oui, ok});
        BalanceWidget balance;
        ComptabiliteController controleur;
        ExportDialog d(&controleur);
        if (page) {
            balance.show();
            QTest::mouseClick(balance.btn_export, Qt::LeftButton);
        } else {
            // Chosen by its data and not by position, so a new order of the list would not disturb
            // the test.
            d.type_combo->setCurrentIndex(d.type_combo->findData(int(Document::Balance)));
            d.format_combo->setCurrentIndex(d.format_combo->findData(format));
            d.show();
            QTest::mouseClick(d.btn_exporter, Qt::LeftButton);
        }
        // The script goes through four windows and an export, hence more than the five seconds Qt
        // allows by default.
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 30000);
        // Entry 1 is the question about the existing file and entry 3 the success box. `value`
        // returns an empty string when the script stopped early, so the check fails with its
        // message where `at` would abort.
        QVERIFY2(pilote.vus.value(1).contains(QStringLiteral("stock.") + extension),
                 qPrintable(pilote.vus.join(QLatin1String(" / "))));
        QCOMPARE(pilote.vus.value(3), succes + fichier);
        // After the "Oui", the file must no longer hold what the user had written.
        QVERIFY(!a_l_utilisateur.intact());
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray ecrit = f.readAll();
        // A workbook is compressed, so it is opened and its sheets counted; the text formats can
        // be searched for the sales account directly.
        if (Format(format) == Format::Excel)
            QCOMPARE(test_support::lire_classeur(fichier).size(), size_t(5));
        else
            QVERIFY2(ecrit.contains("701"), ecrit.left(200).constData());
        // The extension must not be added twice, as in "stock.xlsx.xlsx".
        QVERIFY(!QFileInfo::exists(fichier + QLatin1Char('.') + extension));
    }

    // Type × format -> what the file holds, read back.
    void dialogue_export_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("format");
        // `nom` is the name chosen and `ecrit` the one expected on disk: "b" becomes "b.xlsx",
        // while "bi.xlsx" stays as it is.
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("ecrit");
        // An expectation may carry a prefix: "feuilles:5" counts sheets and "json:bilan" names the
        // type in the metadata. Without one, it is text to find in the file.
        QTest::addColumn<QStringList>("attendus");
        auto ligne = [](const char* n, Document t, Format f, const char* nom, const char* ecrit, QStringList a) {
            QTest::newRow(n) << int(t) << int(f) << QString::fromLatin1(nom) << QString::fromLatin1(ecrit) << a;
        };
        ligne("balance xlsx", Document::Balance, Format::Excel, "b", "b.xlsx", {"feuilles:5"});
        ligne("balance pdf", Document::Balance, Format::Pdf, "b.pdf", "b.pdf", {"BALANCE GÉNÉRALE", "701"});
        ligne("bilan pdf", Document::Bilan, Format::Pdf, "bi.pdf", "bi.pdf", {"BILAN", "TOTAL ACTIF", "TOTAL PASSIF"});
        ligne("bilan xlsx", Document::Bilan, Format::Excel, "bi.xlsx", "bi.xlsx", {"feuilles:5"});
        ligne("résultat pdf", Document::CompteResultat, Format::Pdf, "cr.pdf", "cr.pdf",
              {"COMPTE DE RÉSULTAT", "TOTAL PRODUITS"});
        ligne("journal pdf", Document::Journal, Format::Pdf, "j.pdf", "j.pdf", {"JOURNAL GÉNÉRAL", "701"});
        // The heading shows the account without the spaces typed around it.
        ligne("grand livre pdf", Document::GrandLivre, Format::Pdf, "gl.pdf", "gl.pdf", {"GRAND LIVRE DU COMPTE 571"});
        ligne("bilan json", Document::Bilan, Format::Json, "bi", "bi.json", {"json:bilan"});
        ligne("grand livre json", Document::GrandLivre, Format::Json, "gl.json", "gl.json", {"json:grand_livre"});
        ligne("journal sql", Document::Journal, Format::Sql, "j", "j.sql", {"-- Export comptabilité SYSCOHADA", "701"});
    }
    void dialogue_export()
    {
        QFETCH(int, type);
        QFETCH(int, format);
        QFETCH(QString, nom);
        QFETCH(QString, ecrit);
        QFETCH(QStringList, attendus);
        QTemporaryDir dir;
        // Declared before the dialog, so it outlives the dialog that holds its address.
        ComptabiliteController controleur;
        ExportDialog d(&controleur);
        // The dialog is not shown yet, so `isVisible` would be false for every field; `isHidden`
        // tells whether this one was hidden on purpose.
        QCOMPARE(d.compte_input->isHidden(), true);
        d.type_combo->setCurrentIndex(d.type_combo->findData(type));
        d.format_combo->setCurrentIndex(d.format_combo->findData(format));
        // The account field appears for the ledger alone, and follows the type as soon as it
        // changes.
        QCOMPARE(d.compte_input->isHidden(), Document(type) != Document::GrandLivre);
        // Filled for every type, which also shows that the other documents are exported with an
        // account left in the hidden field.
        d.compte_input->setText(QStringLiteral("  571 "));
        d.date_debut->setDate(QDate(AUJOURDHUI.year(), 1, 1));
        d.choisir_fichier = [&](QWidget*) { return dir.filePath(nom); };
        d.show();
        test_support::Repondeur repondeur;
        QTest::mouseClick(d.btn_exporter, Qt::LeftButton);
        QTRY_COMPARE(repondeur.vus.size(), 1);
        // The message must give the path written, with its extension, not the one chosen.
        QCOMPARE(repondeur.vus.at(0), "Succès|Export réussi vers " + dir.filePath(ecrit));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const QString f = dir.filePath(ecrit);
        for (const QString& a : attendus) {
            if (a.startsWith(QLatin1String("feuilles:"))) {
                // Skips the nine characters of "feuilles:", so "feuilles:5" gives 5.
                QCOMPARE(int(test_support::lire_classeur(f).size()), a.mid(9).toInt());
            } else if (a.startsWith(QLatin1String("json:"))) {
                QFile j(f);
                QVERIFY(j.open(QIODevice::ReadOnly));
                // A file that does not parse gives an empty object, so the type reads as an empty
                // string and the comparison fails.
                const QJsonObject o = QJsonDocument::fromJson(j.readAll()).object();
                QCOMPARE(o.value("metadata").toObject().value("type").toString(), a.mid(5));
            } else if (f.endsWith(QLatin1String(".pdf"))) {
                QVERIFY2(test_support::texte_pdf(f).contains(a), qPrintable(a));
            } else {
                QFile s(f);
                QVERIFY(s.open(QIODevice::ReadOnly));
                // Read as UTF-8, since the expected SQL heading has accents.
                QVERIFY2(QString::fromUtf8(s.readAll()).contains(a), qPrintable(a));
            }
        }
    }

    // Refusals keep the dialog open and write nothing; "Annuler" asks nothing.
    void dialogue_export_refus()
    {
        QTemporaryDir dir;
        ComptabiliteController controleur;
        ExportDialog d(&controleur);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Export des données comptables"));
        QCOMPARE(d.minimumSize(), QSize(400, 300));
        int demandes = 0;
        // This also creates "un_fichier" in the folder, the one file the last line of the test
        // expects to find.
        QString choisi = impossible(dir, QStringLiteral("b.pdf"));
        // Counts how often a file is asked for, and returns whatever `choisi` holds at that
        // moment.
        d.choisir_fichier = [&](QWidget*) {
            ++demandes;
            return choisi;
        };
        test_support::Repondeur repondeur;
        d.format_combo->setCurrentIndex(1);
        QTest::mouseClick(d.btn_exporter, Qt::LeftButton);
        QTRY_COMPARE(repondeur.vus.size(), 1);
        QVERIFY2(repondeur.vus.at(0).startsWith(QStringLiteral("Erreur|")), qPrintable(repondeur.vus.at(0)));
        QVERIFY(d.isVisible());
        // The button is usable again after a failure, so the user can choose another path.
        QVERIFY(d.btn_exporter->isEnabled());
        QVERIFY(!QFile::exists(choisi));

        // The ledger without an account: refused before the file is asked,
        // nothing written. Its hint names an account the books post on.
        choisi = dir.filePath(QStringLiteral("gl.pdf"));
        d.type_combo->setCurrentIndex(4);
        // Takes the digits out of the hint, so the test follows the account the dialog suggests
        // instead of repeating it.
        const QString exemple =
            QRegularExpression(QStringLiteral("ex: (\\d+)")).match(d.compte_input->placeholderText()).captured(1);
        // An example without movements this year would lead the user to an empty ledger.
        QVERIFY2(!controleur.get_grand_livre(exemple, QDate(AUJOURDHUI.year(), 1, 1), AUJOURDHUI).mouvements.empty(),
                 qPrintable(d.compte_input->placeholderText()));
        // Spaces alone count as no account.
        d.compte_input->setText(QStringLiteral("   "));
        const int demandes_avant = demandes;
        QTest::mouseClick(d.btn_exporter, Qt::LeftButton);
        QTRY_COMPARE(repondeur.vus.size(), 2);
        QCOMPARE(repondeur.vus.at(1), QStringLiteral("Erreur|Veuillez saisir un compte"));
        // The count has not moved, so the account was checked before the choice of a file.
        QCOMPARE(demandes, demandes_avant);
        QVERIFY(d.isVisible());
        QVERIFY(!QFile::exists(choisi));

        // A cancelled file choice: nothing at all.
        d.compte_input->setText(exemple);
        choisi.clear();
        QTest::mouseClick(d.btn_exporter, Qt::LeftButton);
        QTest::qWait(50);
        QCOMPARE(repondeur.vus.size(), 2);
        QVERIFY(d.isVisible());

        // No controller: the reason, the dialog stays.
        ExportDialog sans;
        sans.show();
        // The path is writable, which leaves the absent controller as the only cause of the
        // failure.
        sans.choisir_fichier = [&](QWidget*) { return dir.filePath(QStringLiteral("x.xlsx")); };
        QTest::mouseClick(sans.btn_exporter, Qt::LeftButton);
        QTRY_COMPARE(repondeur.vus.size(), 3);
        QVERIFY2(repondeur.vus.at(2).startsWith(QStringLiteral("Erreur|Export impossible")), qPrintable(repondeur.vus.at(2)));
        QVERIFY(sans.isVisible());

        const int avant = demandes;
        QTest::mouseClick(d.btn_annuler, Qt::LeftButton);
        QCOMPARE(demandes, avant);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // Covers all the attempts above at once: neither "gl.pdf" nor "x.xlsx" was left behind,
        // even in part.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"un_fichier"});
    }

    // "Annuler" in the runner: no file, no box, the dialog stays for another try.
    void dialogue_export_annule()
    {
        QTemporaryDir dir;
        ComptabiliteController controleur;
        ExportDialog d(&controleur);
        d.show();
        d.choisir_fichier = [&](QWidget*) { return dir.filePath(QStringLiteral("annule.xlsx")); };
        test_support::Repondeur repondeur;
        // Every worker is held, so the job waits in the queue until the
        // stop is asked.
        QThreadPool* pool = QThreadPool::globalInstance();
        // `tenus` counts the workers already blocked, and `liberer` lets them go. Both are locals
        // captured by reference, so the blocking tasks must be released before the function ends.
        QSemaphore tenus, liberer;
        // One task per thread the pool may run, so none is free to take the export.
        for (int i = 0; i < pool->maxThreadCount(); ++i)
            pool->start([&] {
                tenus.release();
                liberer.acquire();
            });
        // Returns only when every task has begun. Without this wait, a worker not yet taken could
        // start the export before it is cancelled.
        tenus.acquire(pool->maxThreadCount());
        QTest::mouseClick(d.btn_exporter, Qt::LeftButton);
        QVERIFY(d.lanceur);
        // Held disabled while the export is pending, so a second click cannot start another.
        QVERIFY(!d.btn_exporter->isEnabled());
        // Asked while the job is still in the queue, which makes the outcome independent of the
        // speed of the machine.
        d.lanceur->annuler();
        liberer.release(pool->maxThreadCount());
        // The dialog lets go of its runner when the job ends, cancelled or not; the checks below
        // need that state.
        QTRY_VERIFY(!d.lanceur);
        QTest::qWait(50);
        QCOMPARE(repondeur.vus, QStringList());
        QVERIFY(d.isVisible());
        QVERIFY(d.btn_exporter->isEnabled());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("annule.xlsx"))));
    }

    // The journal tab's export button opens the dialog on the journal of its
    // period; from there, the balance sheet's PDF and the workbook.
    void export_depuis_le_journal()
    {
        JournalWidget journal;
        journal.show();
        QTest::mouseClick(journal.btn_export, Qt::LeftButton);
        // A guarded pointer, because the dialog is deleted after a successful export; it then
        // becomes null instead of dangling.
        QPointer<ExportDialog> d = journal.export_dialog;
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->type_combo->currentText(), QStringLiteral("Journal général"));
        // The period of the tab is carried over, so the user does not enter it again.
        QCOMPARE(d->date_debut->date(), journal.date_debut->get_date());
        QVERIFY(d->controller);
        capturer(d, QStringLiteral("compta_export_dialog.png"));
        // The save dialog proposes the document and today's date in the format chosen.
        const QString jour = QDate::currentDate().toString(Qt::ISODate);
        // The value of the enumeration serves as the position in the list here, so the two must
        // keep the same order.
        d->format_combo->setCurrentIndex(int(Format::Excel));
        QCOMPARE(d->nom_propose(), QStringLiteral("journal_%1.xlsx").arg(jour));
        test_support::Repondeur repondeur;
        d->type_combo->setCurrentIndex(1);
        d->format_combo->setCurrentIndex(1);
        // The proposed name follows both lists: the document gives "bilan" and the format gives
        // ".pdf".
        QCOMPARE(d->nom_propose(), QStringLiteral("bilan_%1.pdf").arg(jour));
        d->choisir_fichier = [this](QWidget*) { return chemin(QStringLiteral("journal_bilan.pdf")); };
        QTest::mouseClick(d->btn_exporter, Qt::LeftButton);
        QTRY_COMPARE(repondeur.vus.size(), 1);
        // Waits for the first dialog to be deleted, so the next click has to create another one.
        QTRY_VERIFY(!d);
        const QString pdf = test_support::texte_pdf(chemin(QStringLiteral("journal_bilan.pdf")));
        for (const char* mot : {"BILAN", "TOTAL ACTIF", "TOTAL PASSIF"})
            QVERIFY2(pdf.contains(QLatin1String(mot)), mot);

        QTest::mouseClick(journal.btn_export, Qt::LeftButton);
        d = journal.export_dialog;
        QVERIFY(d);
        d->choisir_fichier = [this](QWidget*) { return chemin(QStringLiteral("journal_classeur")); };
        // Position 0 is the workbook; the document stays on the journal.
        d->format_combo->setCurrentIndex(0);
        QTest::mouseClick(d->btn_exporter, Qt::LeftButton);
        QTRY_COMPARE(repondeur.vus.size(), 2);
        QCOMPARE(repondeur.vus.at(1), "Succès|Export réussi vers " + chemin(QStringLiteral("journal_classeur.xlsx")));
        QStringList feuilles;
        for (const auto& f : test_support::lire_classeur(chemin(QStringLiteral("journal_classeur.xlsx"))))
            feuilles << f.nom;
        // The journal was the document selected, yet the workbook holds all five statements, in
        // this order.
        QCOMPARE(feuilles, (QStringList{"Balance générale", "Grand livre", "Journal général", "Bilan",
                                        "Compte de résultat"}));
    }

    void vue_onglets()
    {
        ComptabiliteViews v;
        QStringList titres;
        for (int i = 0; i < v.tabs->count(); ++i)
            titres << v.tabs->tabText(i);
        QCOMPARE(titres, (QStringList{"📊 Plan comptable", "✏️ Écritures", "⚖️ Balance", "📑 Bilan",
                                      "📈 Compte de résultat", "📖 Grand livre", "📓 Journal"}));
        QCOMPARE(v.layout()->contentsMargins(), QMargins());
        // Listed in the order of the tabs, so the loop below checks both that each accessor
        // returns the right page and that the page is in the right place.
        const QList<QWidget*> pages = {v.get_plan_widget(), v.get_ecriture_widget(), v.get_balance_widget(),
                                       v.get_bilan_widget(), v.get_cr_widget(),      v.get_gl_widget(),
                                       v.get_journal_widget()};
        for (int i = 0; i < pages.size(); ++i)
            QCOMPARE(v.tabs->widget(i), pages[i]);
        QCOMPARE(v.get_current_tab(), 0);
        v.set_current_tab(4);
        QCOMPARE(v.get_current_tab(), 4);
        // Seven tabs make 0 to 6 the valid range. 7 and -1 are ignored and the current tab stays
        // at 4.
        v.set_current_tab(7);
        v.set_current_tab(-1);
        QCOMPARE(v.get_current_tab(), 4);

        // A new account reaches the balance at the next reload of all pages.
        for (PageComptable* p : std::initializer_list<PageComptable*>{v.balance_widget, v.cr_widget})
            QVERIFY(test_support::relire(*p));
        // Taken after a finished read, so the growth checked later comes from the new entry and
        // not from a first filling.
        const int avant = v.balance_widget->table->rowCount();
        const QString resultat = v.cr_widget->resultat_label->text();
        // Account 622 has no earlier entry, so the balance gains a row. The expense brings the
        // result from 125,500 to 120,500, and it stays in the books for whatever runs afterwards.
        poster(AUJOURDHUI, "622", "571", 5000);
        // Connected before the call, so a signal emitted while `refresh_all` is still running is
        // recorded too.
        QSignalSpy fin(&v, &ComptabiliteViews::actualisation_terminee);
        v.refresh_all();
        // `wait` sees only signals emitted after it is called. The first condition covers one that
        // has already arrived; otherwise the test would wait ten seconds and fail.
        QVERIFY(!fin.isEmpty() || fin.wait(10000));
        // The argument of the signal tells whether the reload succeeded.
        QVERIFY(fin.first().first().toBool());
        QVERIFY(v.balance_widget->table->rowCount() > avant);
        QCOMPARE(v.cr_widget->resultat_label->text(), QStringLiteral("RÉSULTAT: BÉNÉFICE de 120,500 FCFA"));
        QVERIFY(resultat != v.cr_widget->resultat_label->text());
        // The size matters for the picture taken below, not for the checks above.
        v.resize(1366, 720);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        capturer(&v, QStringLiteral("compta_vue_onglets.png"));
    }
};

QTEST_MAIN(TstEtatsComptables)
#include "tst_etats_comptables.moc"
