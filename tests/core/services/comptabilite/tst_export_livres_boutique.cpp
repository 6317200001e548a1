// The exports of the accounting screens over the shop's books: a week posted
// through the posting procedure reaches the workbook, the two statement PDFs
// and the Banana archive written by the controller, with the statement
// generators' figures; an earlier year is read from the store and gives the
// workbook a whole-book engine gives; the SQL script holds every year of the
// books; each JSON statement tells its own success; books without a fiscal
// year get a refusal, not a crash.
#include "comptabilite_pelvor/etats/balance.h"
#include "comptabilite_pelvor/etats/compte_resultat.h"
#include "comptabilite_pelvor/etats/journal_general.h"
#include "comptabilite_pelvor/export/excel.h"
#include "comptabilite_pelvor/utils/console.h"
#include "core/services/comptabilite/export.h"
#include "core/controllers/comptabilite_controller.h"
#include "core/services/comptabilite/travaux_export.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/classeur_xlsx.h"
#include "support/livres_boutique.h"
#include "support/pdf_texte.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtTest>

using comptabilite_pelvor::modeles::Ecriture;
using comptabilite_pelvor::modeles::LigneEcriture;
using test_support::FeuilleLue;

namespace {

// Posts one balanced entry, the same amount on a debit and on a credit line. QVERIFY2 returns from
// this helper only: the caller goes on, but the running test function is marked as failed with the
// posting's own message.
void poster(ComptabiliteIntegration& livres, const QDate& date, const QString& libelle, const QString& journal,
            const QString& piece, const char* debit, const char* credit, qint64 montant)
{
    const auto r = livres.enregistrer(Ecriture(date, libelle,
                                               {LigneEcriture::au_debit(QString::fromLatin1(debit), montant),
                                                LigneEcriture::au_credit(QString::fromLatin1(credit), montant)},
                                               journal, piece));
    QVERIFY2(r.succes(), qPrintable(r.message));
}

// The pointer leads into the caller's vector and is valid as long as that vector lives. It is null
// when no sheet bears the name.
const FeuilleLue* feuille(const std::vector<FeuilleLue>& f, const QString& nom)
{
    for (const FeuilleLue& x : f)
        if (x.nom == nom)
            return &x;
    return nullptr;
}

// The value written in `colonne` of the row whose column A holds `code`.
QString cellule(const FeuilleLue& f, const QString& code, const QString& colonne)
{
    // A cell is a text made of its reference, a kind letter and its value, as in "A7 s 571". The
    // code is found in column A, its row number "7" is taken from the reference, and the wanted
    // cell is the one that starts with "C7 ". The space after the number keeps row 7 from matching
    // row 70. Only the first word of the value is returned, which is enough for codes and amounts.
    for (const QString& c : f.cellules) {
        const QStringList m = c.split(' ');
        if (m.size() >= 3 && m[0].startsWith('A') && m[2] == code) {
            const QString ligne = m[0].mid(1);
            for (const QString& d : f.cellules)
                if (d.startsWith(colonne + ligne + ' '))
                    return d.section(' ', 2, 2);
        }
    }
    return {};
}

} // namespace

// The books are posted once and shared by all the tests, which Qt Test runs in the order of their
// declaration. A test that changes the engine or the console output must put it back, even when it
// fails halfway.
class TstExportLivresBoutique : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signals;
    std::unique_ptr<test_support::LivresBoutique> m_livres;
    QTemporaryDir m_dir;
    // The first day of the posted week, whatever weekday it is: six days before today, or 1
    // January when that would fall in the year before.
    QDate m_lundi;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signals = std::make_unique<ProcessSignals>();
        m_livres = std::make_unique<test_support::LivresBoutique>();
        ComptabiliteIntegration& livres = m_livres->integration();
        // A week of the current year, ending today: sales, a purchase, an expense.
        const QDate aujourdhui = QDate::currentDate();
        // The week must not cross into the previous year, or some of its entries would belong to
        // another fiscal year and the figures would change with the date of the run. On 3 January
        // the week is cut to three days, 1 to 3 January.
        m_lundi = aujourdhui.addDays(-6).year() == aujourdhui.year() ? aujourdhui.addDays(-6)
                                                                     : QDate(aujourdhui.year(), 1, 1);
        int n = 0;
        // The amounts grow from day to day, 10500, 20500, 30500 and so on, so a missing or
        // repeated day changes the totals. There is at least one sale, even when the tests run on
        // 1 January.
        for (QDate d = m_lundi; d <= aujourdhui; d = d.addDays(1)) {
            ++n;
            poster(livres, d, QStringLiteral("Vente au comptoir"), QStringLiteral("VT"),
                   QStringLiteral("VTE-%1").arg(n), "571", "701", 10000 * n + 500);
        }
        poster(livres, m_lundi, QStringLiteral("Achat riz"), QStringLiteral("AC"), QStringLiteral("ACH-1"), "601",
               "401", 45000);
        poster(livres, aujourdhui, QStringLiteral("Facture d'électricité"), QStringLiteral("OD"),
               QStringLiteral("DEP-1"), "605", "571", 12500);
        // And the year before, in the store only.
        const int avant = aujourdhui.year() - 1;
        // The labels of these three entries all contain "an passé", the words that the workbook
        // test searches for to make sure that nothing of this year slips into the current one.
        poster(livres, QDate(avant, 3, 2), QStringLiteral("Vente de l'an passé"), QStringLiteral("VT"),
               QStringLiteral("VTE-A1"), "571", "701", 7000);
        poster(livres, QDate(avant, 3, 2), QStringLiteral("Achat de l'an passé"), QStringLiteral("AC"),
               QStringLiteral("ACH-A1"), "601", "401", 3000);
        poster(livres, QDate(avant, 11, 20), QStringLiteral("Loyer de l'an passé"), QStringLiteral("OD"),
               QStringLiteral("DEP-A1"), "622", "571", 2500);
    }

    // The books go first, while the database and the signals they were built after still exist.
    void cleanupTestCase() { m_livres.reset(); }

    // The workbook the controller writes (its period and option given) holds
    // the generators' figures.
    void classeur_du_controleur()
    {
        ComptabiliteController ctrl;
        auto& moteur = m_livres->integration().moteur();
        // The period is the whole fiscal year and not just the posted week, taken from the engine
        // so that the generators below can be asked for the same dates.
        const QDate debut = moteur.exercice->date_debut;
        const QDate fin = moteur.exercice->date_fin;
        const QString f = m_dir.filePath(QStringLiteral("livres.xlsx"));
        QVERIFY(ctrl.exporter_balance_excel(f, debut, fin, false));
        QString erreur;
        const auto feuilles = test_support::lire_classeur(f, &erreur);
        QCOMPARE(int(feuilles.size()), 5);

        const FeuilleLue* balance = feuille(feuilles, QStringLiteral("Balance générale"));
        // The expected figures come from the statement generator run on the same engine, so the
        // test compares the sheet with the generator account by account. The amounts are compared
        // as text, which also rules out separators or decimals in the cells.
        const auto lignes = comptabilite_pelvor::etats::BalanceGenerator(moteur).generer(fin);
        QVERIFY(!lignes.empty());
        for (const auto& l : lignes) {
            QCOMPARE(cellule(*balance, l.code, QStringLiteral("C")), QString::number(l.total_debit));
            QCOMPARE(cellule(*balance, l.code, QStringLiteral("D")), QString::number(l.total_credit));
            QCOMPARE(cellule(*balance, l.code, QStringLiteral("E")), QString::number(l.solde_debiteur));
            QCOMPARE(cellule(*balance, l.code, QStringLiteral("F")), QString::number(l.solde_crediteur));
        }
        const FeuilleLue* journal = feuille(feuilles, QStringLiteral("Journal général"));
        const auto ecritures = comptabilite_pelvor::etats::JournalGeneralGenerator(moteur).generer(debut, fin);
        // The sheet has one row for each item the generator returns and six more for its titles
        // and other fixed rows. The purchase and the first sale share the same date, so either of
        // them may be the first one, in row 5.
        QCOMPARE(journal->lignes, int(ecritures.size()) + 6);
        QVERIFY(journal->cellules.contains(QStringLiteral("C5 s ACH-1")) ||
                journal->cellules.contains(QStringLiteral("C5 s VTE-1")));
        const auto cr = comptabilite_pelvor::etats::CompteResultatGenerator(moteur).generer(debut, fin);
        const FeuilleLue* resultat = feuille(feuilles, QStringLiteral("Compte de résultat"));
        QVERIFY(resultat->cellules.filter(QStringLiteral(" s RÉSULTAT [gras 12]")).size() == 1);
        // The row of the result depends on how many accounts come before it, so it is read from
        // the sheet: the reference of the cell holding "RÉSULTAT" loses its column letter, and the
        // amount is then expected in column C of that row.
        const QString ligne_resultat =
            resultat->cellules.filter(QStringLiteral(" s RÉSULTAT [gras 12]")).first().section(' ', 0, 0).mid(1);
        QVERIFY(resultat->cellules.contains(QStringLiteral("C%1 n %2").arg(ligne_resultat).arg(cr.resultat.resultat)));
        // Nothing of the year before.
        for (const FeuilleLue& x : feuilles)
            QVERIFY2(x.cellules.filter(QStringLiteral("an passé")).isEmpty(), qPrintable(x.nom));
    }

    void pdf_et_archive_du_controleur()
    {
        ComptabiliteController ctrl;
        const QDate aujourdhui = QDate::currentDate();
        const QString bilan = m_dir.filePath(QStringLiteral("bilan.pdf"));
        const QString cr = m_dir.filePath(QStringLiteral("resultat.pdf"));
        QVERIFY(ctrl.exporter_bilan_pdf(bilan, aujourdhui));
        QVERIFY(ctrl.exporter_cr_pdf(cr, m_lundi, aujourdhui));
        // simplified turns line breaks and runs of spaces into single spaces, so the phrases
        // searched for are found however the page lays out its text.
        const QString tb = test_support::texte_pdf(bilan).simplified();
        QVERIFY(tb.contains(QStringLiteral("Au ") + aujourdhui.toString(QStringLiteral("dd/MM/yyyy"))));
        QVERIFY2(!tb.contains(QStringLiteral("Écart")), qPrintable(tb));
        const QString tc = test_support::texte_pdf(cr).simplified();
        QVERIFY(tc.contains(QStringLiteral("Période du ") + m_lundi.toString(QStringLiteral("dd/MM/yyyy"))));
        QVERIFY(tc.contains(QStringLiteral("RÉSULTAT : ")));
        // When this environment variable names a folder, the two PDFs are copied there to be
        // looked at. The tests themselves do not depend on it.
        const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
        if (!dossier.isEmpty())
            for (const QString& p : {bilan, cr}) {
                // QFile::copy does not overwrite, so the copy of an earlier run has to be removed
                // first.
                QFile::remove(QDir(dossier).filePath(QStringLiteral("boutique_") + QFileInfo(p).fileName()));
                QFile::copy(p, QDir(dossier).filePath(QStringLiteral("boutique_") + QFileInfo(p).fileName()));
            }

        // The path is given without an extension, and the archive is then read at the same path
        // with ".ac2" added.
        const QString ac2 = m_dir.filePath(QStringLiteral("livres"));
        QVERIFY(ctrl.exporter_banana(ac2));
        QString erreur;
        // The archive is opened with Python's own zip reader, independent of the code that wrote
        // it. The script prints the member names on one line and the number of rows of table1.xml
        // on the next.
        const QString lu = test_support::python(QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print(" ".join(z.namelist()))
print(z.read("table1.xml").decode().count("<row>"))
)"),
                                                {ac2 + QStringLiteral(".ac2")}, &erreur);
        const QStringList l = lu.split('\n');
        // The order of the members counts as well as their names. If the script fails, value gives
        // an empty text and the comparison fails without reading past the list.
        QCOMPARE(l.value(0), QStringLiteral("accounting.xml table0.xml table1.xml databaseproperties.xml"));
        // This year's entries only, two lines each.
        QCOMPARE(l.value(1).toInt(), int(m_livres->integration().moteur().ecritures.size()) * 2);
    }

    // The year before the loaded books is read from the store inside the
    // job; it gives the workbook of an engine holding every stored entry.
    void annee_anterieure_depuis_le_magasin()
    {
        ComptabiliteIntegration& livres = m_livres->integration();
        const int avant = QDate::currentDate().year() - 1;
        const QDate debut(avant, 1, 1), fin(avant, 12, 31);
        // This makes sure that the case is a real one: the engine in memory begins after the
        // requested period, so the job has to go to the store.
        QVERIFY(livres.moteur().debut_memoire && *livres.moteur().debut_memoire > debut);
        const QString f1 = m_dir.filePath(QStringLiteral("avant_job.xlsx"));
        // classeur only prepares the job; the call with {} at the end runs it here, in the test's
        // own thread of execution.
        const docs::Resultat r = comptabilite::TravauxExport(livres).classeur(f1, debut, fin)({});
        QVERIFY2(r.ok, qPrintable(r.message));
        // Without a starting date, this engine holds all the stored entries. It serves as the
        // reference: reading only what the period needs must give the same sheets, in the same
        // order and with the same cells.
        const auto tout = livres.moteur_depuis(std::nullopt);
        const QString f2 = m_dir.filePath(QStringLiteral("avant_tout.xlsx"));
        QVERIFY(comptabilite_pelvor::exports::ExportExcel(*tout).ecrire(f2, debut, fin).ok);
        const auto a = test_support::lire_classeur(f1);
        const auto b = test_support::lire_classeur(f2);
        QCOMPARE(int(a.size()), 5);
        for (size_t i = 0; i < a.size(); ++i) {
            QCOMPARE(a[i].nom, b[i].nom);
            QCOMPARE(a[i].cellules, b[i].cellules);
        }
        QVERIFY(feuille(a, QStringLiteral("Journal général"))->cellules.contains(QStringLiteral("C5 s VTE-A1")));
        // The loaded books cannot write it themselves: refused, nothing written.
        const QString f3 = m_dir.filePath(QStringLiteral("avant_refus.xlsx"));
        // Writing from the loaded engine would give a workbook with none of that year's entries,
        // which looks valid. The exporter must refuse before it creates the file.
        const docs::Resultat refus = comptabilite_pelvor::exports::ExportExcel(livres.moteur()).ecrire(f3, debut, fin);
        QCOMPARE(refus.message, QStringLiteral("Période antérieure aux écritures chargées"));
        QVERIFY(!QFileInfo::exists(f3));
    }

    // The script lists every year the books hold, the one before the loaded
    // books among them (the chart loader holds none).
    void script_sql_de_toutes_les_annees()
    {
        ComptabiliteIntegration& livres = m_livres->integration();
        const QString f = m_dir.filePath(QStringLiteral("livres.sql"));
        // No start and no end: the script then covers the whole of the books and not only the
        // current fiscal year.
        const docs::Resultat r = comptabilite::TravauxExport(livres).sql(f, std::nullopt, std::nullopt)({});
        QVERIFY2(r.ok, qPrintable(r.message));
        QFile lu(f);
        QVERIFY(lu.open(QIODevice::ReadOnly));
        const QString script = QString::fromUtf8(lu.readAll());
        const auto annees = livres.exercices();
        // The entries posted at the start span two years, so fewer than two would mean that the
        // comparison below proves nothing about the earlier one.
        QVERIFY(annees.size() >= 2);
        QCOMPARE(int(script.count(QStringLiteral("INSERT INTO exercices"))), int(annees.size()));
        for (const auto& a : annees)
            QVERIFY2(script.contains(QStringLiteral("VALUES ('%1', '%2'").arg(a.code, a.date_debut.toString(Qt::ISODate))),
                     qPrintable(a.code));
    }

    // Each statement from the export dialog tells its own success.
    void json_des_etats_data()
    {
        using D = comptabilite::TravauxExport::Document;
        // The document is carried as an int, which Qt Test can store and print without a
        // declaration for the enum; the test casts it back.
        QTest::addColumn<int>("document");
        QTest::addColumn<QString>("genre");
        QTest::newRow("balance") << int(D::Balance) << "JSON balance";
        QTest::newRow("bilan") << int(D::Bilan) << "JSON bilan";
        QTest::newRow("compte de résultat") << int(D::CompteResultat) << "JSON compte de résultat";
        QTest::newRow("journal") << int(D::Journal) << "JSON journal";
        QTest::newRow("grand livre") << int(D::GrandLivre) << "JSON grand livre";
    }
    void json_des_etats()
    {
        QFETCH(int, document);
        QFETCH(QString, genre);
        QString console;
        // The export's message is caught in a local text. The guard removes the callback on every
        // way out, including the early return of a failed check; otherwise the next export would
        // write to a text that no longer exists.
        comptabilite_pelvor::utils::definir_sortie_console([&](const QString& t) { console += t; });
        const auto remettre = qScopeGuard([] { comptabilite_pelvor::utils::definir_sortie_console({}); });
        const QString f = m_dir.filePath(QStringLiteral("etat_%1").arg(document));
        const docs::Resultat r =
            comptabilite::TravauxExport(m_livres->integration())
                .json(comptabilite::TravauxExport::Document(document), f, m_lundi, QDate::currentDate(),
                      QStringLiteral("571"))({});
        QVERIFY2(r.ok, qPrintable(r.message));
        // The comparison is exact, so one message is expected and no other, with the name of its
        // own statement and the path completed with ".json".
        QCOMPARE(console, QStringLiteral("✅ Export %1 réussi: %2.json\n").arg(genre, f));
    }

    // Books without a fiscal year: the exports that take their period from
    // it answer false with the reason, write nothing and do not crash.
    void sans_exercice()
    {
        ComptabiliteIntegration& livres = m_livres->integration();
        auto& moteur = livres.moteur();
        // The engine is shared with the other tests, so its fiscal year is kept here and put back
        // by the guard, even when a check fails and returns early.
        const auto annee = moteur.exercice;
        moteur.exercice.reset();
        const auto remettre = qScopeGuard([&] { moteur.exercice = annee; });
        const QString f = m_dir.filePath(QStringLiteral("sans_exercice"));
        const QString raison = comptabilite_pelvor::exports::MESSAGE_SANS_EXERCICE;
        const docs::Resultat classeur = comptabilite::TravauxExport(livres).classeur(f)({});
        QVERIFY(!classeur.ok);
        QCOMPARE(classeur.message, raison);
        const docs::Resultat banana = comptabilite::TravauxExport(livres).banana(f)({});
        QVERIFY(!banana.ok);
        QCOMPARE(banana.message, raison);
        // The older entry point gives only true or false; it must refuse in the same way, without
        // a period to fall back on.
        QVERIFY(!comptabilite::ExportManager(moteur).exporter_balance_excel(f));
        // A period given needs no year.
        QVERIFY(comptabilite::TravauxExport(livres).classeur(f, m_lundi, QDate::currentDate())({}).ok);
        // Hidden files are listed too, so a temporary file left by a refused export would show up.
        // The only file expected is the workbook of the last call, which was given its own period;
        // the refused ones left nothing.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*sans_exercice*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("sans_exercice.xlsx")});
    }
};

QTEST_MAIN(TstExportLivresBoutique)
#include "tst_export_livres_boutique.moc"
