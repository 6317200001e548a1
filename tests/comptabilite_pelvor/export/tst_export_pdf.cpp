// The statement PDFs as a reader sees them (pdftotext): titles, period and
// date lines, amounts in the "1,234,567" form, the row caps with totals over
// every row, the balance checks, and the complete report's three pages.

#include "livres_export.h"
#include "support/pdf_texte.h"

#include "comptabilite_pelvor/export/pdf.h"
#include "comptabilite_pelvor/utils/console.h"

#include "docs/document.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <algorithm>

using namespace livres_export;
using docs::CM;
using exports::ExportPDF;
using test_support::pages_pdf;
using test_support::texte_pdf;

namespace {

// A chart of `n` posting accounts "4001"... under "4", and 701 under "7".
std::shared_ptr<syscohada::ChargeurPlanComptable> plan_large(int n) {
    // The chart lines hold raw pointers taken with c_str(), so the strings must outlive this
    // function; being static, they do. The next call clears them, after which pointers from the
    // earlier call must no longer be used.
    static std::vector<std::string> codes;
    codes.clear();
    codes.reserve(size_t(n));
    // 701 comes on top of the n accounts, so a chart made for n has n + 1 posting accounts. The
    // row-cap test counts on this.
    std::vector<plan_test::Ligne> lignes{{"4", "ACTIF", nullptr, 1, false}, {"7", "PRODUIT", nullptr, 1, false},
                                         {"701", "PRODUIT", "7", 2, true}};
    for (int i = 1; i <= n; ++i) codes.push_back(std::to_string(4000 + i));
    // Pointers are taken only once codes is complete. Taken while it was still growing, they could
    // dangle after a reallocation moved the strings.
    for (const std::string &c : codes) lignes.push_back({c.c_str(), "ACTIF", "4", 2, true});
    return plan_test::charge(lignes);
}

// The text on one line; with PELVOR_CAPTURES set, the file is also copied
// there to be looked at.
QString sans_espaces_multiples(const QString &f, int page = 0) {
    // An unset variable reads as an empty string, and then nothing is copied.
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (!dossier.isEmpty()) {
        const QString copie = QDir(dossier).filePath(QStringLiteral("compta_") + QFileInfo(f).fileName());
        // QFile::copy does not overwrite, so the copy of an earlier run has to go first.
        QFile::remove(copie);
        QFile::copy(f, copie);
    }
    // simplified() turns each run of spaces and line breaks into one space. That is why expected
    // strings can span several cells of a row, as in "ACTIF Montant (FCFA)".
    return texte_pdf(f, page).simplified();
}

}  // namespace

// Qt Test runs each slot once for every row of the slot with the same name plus "_data". The
// temporary directory belongs to the object and so is shared by all the tests: one that checks
// whether a file exists needs a name that no other test writes.
class TstExportPdf : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString chemin(const QString &nom) { return dir.filePath(nom); }

private slots:
    void bilan_data() {
        QTest::addColumn<bool>("ecart");
        QTest::addColumn<QStringList>("attendu");
        QTest::newRow("équilibré") << false
                                   << QStringList{"BILAN", "Au 09/01/2026", "ACTIF Montant (FCFA)", "TOTAL ACTIF",
                                                  "PASSIF Montant (FCFA)", "TOTAL PASSIF", "1,234,567"};
        // The figure comes from the faulty entry placed in the test: debit 1500 less credit 1000
        // leaves 500.
        QTest::newRow("écart") << true
                               << QStringList{"Écart de 500 FCFA entre l'actif et le passif"};
    }
    void bilan() {
        QFETCH(bool, ecart);
        QFETCH(QStringList, attendu);
        Livres l;
        petit_livre(l);
        // Balanced entry whose amount has seven digits, to show both thousands separators:
        // "1,234,567".
        l.placer(QDate(2026, 1, 6), QStringLiteral("Emprunt"), {D("521", 1234567), C("10", 1234567)});
        // Deliberately unbalanced and dated before the statement's date, so the gap falls inside
        // the balance sheet.
        if (ecart) l.placer(QDate(2026, 1, 7), QStringLiteral("Faute"), {D("571", 1500), C("701", 1000)});
        const QString f = chemin(QStringLiteral("bilan.pdf"));
        QVERIFY(ExportPDF(l.moteur).exporter_bilan(f, QDate(2026, 1, 9)));
        const QString t = sans_espaces_multiples(f);
        for (const QString &a : attendu) QVERIFY2(t.contains(a), qPrintable(a + " | " + t));
        // Checked both ways: the warning must appear for the faulty books and be absent from the
        // balanced ones.
        QCOMPARE(t.contains(QStringLiteral("Écart")), ecart);
        // The sale of 10 January comes after the date.
        QVERIFY(!t.contains(QStringLiteral("59,000")));
    }

    void compte_resultat_data() {
        QTest::addColumn<qint64>("charge");
        QTest::addColumn<QString>("resultat");
        // qint64(0) and not a plain 0, because Qt Test requires the type of the value to match the
        // column's. With no extra charge, the profit is 39,000 on products of 59,000, so the books
        // already hold 20,000 of charges.
        QTest::newRow("bénéfice") << qint64(0) << "RÉSULTAT : BÉNÉFICE DE 39,000 FCFA";
        // 59,000 less 20,000 and the added 100,000 is -61,000. The word PERTE carries the sign,
        // and the amount is printed without it.
        QTest::newRow("perte") << qint64(100000) << "RÉSULTAT : PERTE DE 61,000 FCFA";
    }
    void compte_resultat() {
        QFETCH(qint64, charge);
        QFETCH(QString, resultat);
        Livres l;
        petit_livre(l);
        // Dated on the last day of the period, so the loss of 61,000 is reached only if the end
        // date is included.
        if (charge) l.placer(QDate(2026, 1, 31), QStringLiteral("Loyer"), {D("601", charge), C("571", charge)});
        // One day after the end. Its odd amount appears nowhere else, so finding "7,777" in the
        // text would mean that the period had leaked.
        l.placer(QDate(2026, 2, 1), QStringLiteral("Hors période"), {D("571", 7777), C("701", 7777)});
        const QString f = chemin(QStringLiteral("cr"));
        QVERIFY(ExportPDF(l.moteur).exporter_compte_resultat(f, QDate(2026, 1, 1), QDate(2026, 1, 31)));
        QVERIFY(QFileInfo::exists(f));  // the name is used as given
        const QString t = sans_espaces_multiples(f);
        for (const QString &a : {QStringLiteral("COMPTE DE RÉSULTAT"), QStringLiteral("Période du 01/01/2026 au 31/01/2026"),
                                 QStringLiteral("PRODUITS Montant (FCFA)"), QStringLiteral("TOTAL PRODUITS 59,000"),
                                 QStringLiteral("CHARGES Montant (FCFA)"), resultat})
            QVERIFY2(t.contains(a), qPrintable(a + " | " + t));
        QVERIFY(!t.contains(QStringLiteral("7,777")));
    }

    // 100 rows at most; the totals and the check cover every account.
    void balance_plafond_data() {
        QTest::addColumn<int>("comptes");
        QTest::addColumn<QString>("autres");
        // 99 accounts plus 701 make exactly 100 rows: the cap is reached and nothing is cut, so no
        // "autres" line is expected.
        QTest::newRow("100 lignes") << 99 << QString();
        // One account more makes 101 rows, of which one is cut and announced.
        QTest::newRow("101 lignes") << 100 << "... et 1 autres comptes";
    }
    void balance_plafond() {
        QFETCH(int, comptes);
        QFETCH(QString, autres);
        const auto plan = plan_large(comptes);
        auto ex = std::make_shared<Exercice>(Exercice::annee_civile(2026));
        MoteurComptable m(plan, ex);
        // Every account gets a debit of 1000 and 701 takes all the credits, so each row carries an
        // amount and cutting any of them would change a total summed from printed rows alone.
        for (int i = 1; i <= comptes; ++i)
            m.ecritures.push_back(std::make_shared<Ecriture>(
                QDate(2026, 3, 1), QStringLiteral("Vente"),
                std::vector<LigneEcriture>{D(std::to_string(4000 + i).c_str(), 1000), C("701", 1000)}));
        const QString f = chemin(QStringLiteral("balance.pdf"));
        QVERIFY(ExportPDF(m).exporter_balance(f, std::nullopt, QDate(2026, 12, 31)));
        const QString t = sans_espaces_multiples(f);
        QVERIFY(t.contains(QStringLiteral("BALANCE GÉNÉRALE")));
        QVERIFY2(t.contains(QStringLiteral("Période du début au 31/12/2026")), qPrintable(t));
        // Both %1 are replaced by the same amount, as debit and credit must agree. With 100
        // accounts the line reads "TOTAUX 100,000 100,000", even though one row is not printed.
        const QString totaux = QStringLiteral("TOTAUX %1 %1").arg(comptabilite_pelvor::utils::montant_console(comptes * 1000));
        QVERIFY2(t.contains(totaux), qPrintable(t.right(300)));
        QCOMPARE(t.contains(QStringLiteral("autres comptes")), !autres.isEmpty());
        if (!autres.isEmpty()) QVERIFY(t.contains(autres));
        QVERIFY(t.contains(QStringLiteral("BALANCE ÉQUILIBRÉE")) && !t.contains(QStringLiteral("DÉSÉQUILIBRÉE")));
    }

    // 500 rows at most; an entry cut by the cap leaves balanced books
    // balanced, as totals and check cover every line.
    void journal_plafond_data() {
        QTest::addColumn<int>("lignes_par_ecriture");
        QTest::addColumn<int>("ecritures");
        QTest::addColumn<QString>("autres");
        QTest::addColumn<QString>("totaux");
        // 250 entries of 2 lines fill the cap exactly; 250 times 1000 gives 250,000 on each side.
        QTest::newRow("500 lignes") << 2 << 250 << QString() << "TOTAUX 250,000 250,000";
        // 167 entries of 3 lines make 501, so one line goes unprinted and its entry is split. 167
        // times 2000 is still 334,000 on each side; leaving out a credit line of 1000 would give
        // 333,000 and a false imbalance.
        QTest::newRow("501 lignes") << 3 << 167 << "... et 1 autres lignes" << "TOTAUX 334,000 334,000";
    }
    void journal_plafond() {
        QFETCH(int, lignes_par_ecriture);
        QFETCH(int, ecritures);
        QFETCH(QString, autres);
        QFETCH(QString, totaux);
        Livres l;
        for (int i = 0; i < ecritures; ++i) {
            if (lignes_par_ecriture == 2)
                l.placer(QDate(2026, 2, 1), QStringLiteral("Vente"), {D("571", 1000), C("701", 1000)}, "VT");
            else
                l.placer(QDate(2026, 2, 1), QStringLiteral("Vente"), {D("571", 2000), C("701", 1000), C("701", 1000)}, "VT");
        }
        const QString f = chemin(QStringLiteral("journal.pdf"));
        QVERIFY(ExportPDF(l.moteur).exporter_journal(f, QDate(2026, 1, 1), QDate(2026, 12, 31), QStringLiteral("VT")));
        const QString t = sans_espaces_multiples(f);
        QVERIFY(t.contains(QStringLiteral("JOURNAL VT")));
        QVERIFY(t.contains(QStringLiteral("Période du 01/01/2026 au 31/12/2026")));
        QCOMPARE(t.contains(QStringLiteral("autres lignes")), !autres.isEmpty());
        if (!autres.isEmpty()) QVERIFY(t.contains(autres));
        QVERIFY2(t.contains(totaux), qPrintable(t.right(300)));
        QVERIFY(t.contains(QStringLiteral("JOURNAL ÉQUILIBRÉ")) && !t.contains(QStringLiteral("DÉSÉQUILIBRÉ")));
        // The entry date stands on every printed line, so counting it counts the rows: 500 in both
        // cases. The period line shows 01/01 and 31/12, which do not add to the count.
        QCOMPARE(t.count(QStringLiteral("01/02/2026")), 500);
    }

    void grand_livre_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("ok");
        QTest::newRow("compte du plan") << "571" << true;
        QTest::newRow("code inconnu") << "999" << false;
    }
    void grand_livre() {
        QFETCH(QString, code);
        QFETCH(bool, ok);
        Livres l;
        petit_livre(l);
        // The code is part of the name, so the file of the accepted row cannot be mistaken for one
        // written by the refused row.
        const QString f = chemin(QStringLiteral("livre_%1.pdf").arg(code));
        const docs::Resultat r = ExportPDF(l.moteur).ecrire_grand_livre(f, code, std::nullopt, std::nullopt);
        QCOMPARE(r.ok, ok);
        QCOMPARE(QFileInfo::exists(f), ok);
        // A refusal leaves no file, so only its message can be checked before stopping.
        if (!ok) {
            QCOMPARE(r.message, QStringLiteral("Compte 999 inexistant"));
            return;
        }
        const QString t = sans_espaces_multiples(f);
        // In the row for 5 January the first 100,000 is the debit and the second the running
        // balance. The empty piece and credit cells vanish when the spaces are collapsed.
        for (const QString &a : {QStringLiteral("GRAND LIVRE DU COMPTE 571"), QStringLiteral("Compte 571"),
                                 QStringLiteral("05/01/2026 OD Apport 100,000 100,000"),
                                 QStringLiteral("SOLDE FINAL 159,000")})
            QVERIFY2(t.contains(a), qPrintable(a + " | " + t));
        // With neither a start nor an end date, the ledger prints no period line at all.
        QVERIFY(!t.contains(QStringLiteral("Période")));
    }

    // A figure wider than its 2.5 cm column is drawn whole on one line, at
    // the size the column holds: "1," over "000,000,000" reads as two numbers.
    void chiffres_sur_une_ligne() {
        Livres l;
        // The running balance of 571 is followed through three entries: 1,000,000,000, then less
        // 1,999,999,999 gives -999,999,999, then plus 1,000,999,999,998 gives 999,999,999,999.
        // This covers a negative figure, and amounts well beyond what 32 bits can hold.
        l.placer(QDate(2026, 1, 5), QStringLiteral("Apport"), {D("571", 1000000000), C("10", 1000000000)});
        l.placer(QDate(2026, 1, 6), QStringLiteral("Achat"), {D("601", 1999999999), C("571", 1999999999)});
        l.placer(QDate(2026, 1, 7), QStringLiteral("Recette"), {D("571", 1000999999998), C("701", 1000999999998)});
        const QString livre = chemin(QStringLiteral("livre_chiffres.pdf"));
        QVERIFY(ExportPDF(l.moteur).ecrire_grand_livre(livre, QStringLiteral("571"), std::nullopt, std::nullopt).ok);
        const QString t = sans_espaces_multiples(livre);
        for (const QString &a : {QStringLiteral("Apport 1,000,000,000 1,000,000,000"), QStringLiteral("1,999,999,999 -999,999,999"),
                                 QStringLiteral("1,000,999,999,998 999,999,999,999"), QStringLiteral("SOLDE FINAL 999,999,999,999")})
            QVERIFY2(t.contains(a), qPrintable(a + " | " + t));
        // Each figure inside its column, and the table no wider than its
        // columns: placed where its first heading, "Date" after its 6 pt
        // padding and half a point of line, shows it.
        const auto mots = test_support::mots_pdf(livre);
        // The first word that is exactly "Date" is taken as the table heading; its left edge fixes
        // the position of all the columns that follow.
        const auto date = std::find_if(mots.begin(), mots.end(), [](const auto &m) { return m.texte == QStringLiteral("Date"); });
        QVERIFY(date != mots.end());
        // Takes the padding and the line off again to get the table's left edge, then lays out the
        // ledger's seven columns. The widths repeat those of the exported table, so a change of
        // layout there has to be made here too.
        const auto toutes = test_support::colonnes(date->cadre.left() - 6 - 0.5,
                                                   {2.4 * CM, 1.7 * CM, 2 * CM, 7 * CM, 2.5 * CM, 2.5 * CM, 2.5 * CM});
        // Skips the first four columns, which hold text, and keeps the last three: debit, credit
        // and balance. The words returned are listed in the failure message.
        const QStringList hors = test_support::mots_hors_colonne(mots, {toutes.begin() + 4, toutes.end()});
        QVERIFY2(hors.isEmpty(), qPrintable(hors.join(QLatin1Char('\n'))));

        // Fresh books, so that the journal holds a single entry and its totals equal that entry's
        // amount.
        Livres j;
        j.placer(QDate(2026, 1, 8), QStringLiteral("Vente"), {D("571", 72000299310), C("701", 72000299310)}, QStringLiteral("VT"));
        const QString journal = chemin(QStringLiteral("journal_chiffres.pdf"));
        QVERIFY(ExportPDF(j.moteur).exporter_journal(journal, QDate(2026, 1, 1), QDate(2026, 12, 31), QStringLiteral("VT")));
        const QString tj = sans_espaces_multiples(journal);
        for (const QString &a : {QStringLiteral("571 72,000,299,310"), QStringLiteral("701 72,000,299,310"),
                                 QStringLiteral("TOTAUX 72,000,299,310 72,000,299,310")})
            QVERIFY2(tj.contains(a), qPrintable(a + " | " + tj));
    }

    // A sale's reference in the 2 cm "Pièce" column: drawn smaller on one
    // line, its row one line high, in the ledger and in the journal; one
    // too long even at the figures' smallest size still wraps.
    void piece_sur_une_ligne_data() {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<bool>("une_ligne");
        QTest::newRow("VTE-491557") << "VTE-491557" << true;
        QTest::newRow("ACH-2026-000123") << "ACH-2026-000123" << true;
        // Here wrapping is the expected result: the type must not shrink below its smallest size
        // to make the reference fit.
        QTest::newRow("trop longue") << "REF-2026-12-31-000000123456" << false;
    }
    void piece_sur_une_ligne() {
        QFETCH(QString, piece);
        QFETCH(bool, une_ligne);
        Livres l;
        l.placer(QDate(2026, 1, 8), QStringLiteral("Vente"), {D("571", 1500), C("701", 1500)}, QStringLiteral("VT"), piece);
        // The row's tag is part of the name, so each reference keeps its own PDF, also among the
        // copies made for PELVOR_CAPTURES.
        const QString livre = chemin(QStringLiteral("livre_piece_%1.pdf").arg(QTest::currentDataTag()));
        QVERIFY(ExportPDF(l.moteur).ecrire_grand_livre(livre, QStringLiteral("571"), std::nullopt, std::nullopt).ok);
        const QString journal = chemin(QStringLiteral("journal_piece_%1.pdf").arg(QTest::currentDataTag()));
        QVERIFY(ExportPDF(l.moteur).exporter_journal(journal, QDate(2026, 1, 1), QDate(2026, 12, 31), QStringLiteral("VT")));
        for (const QString &f : {livre, journal}) {
            const auto mots = test_support::mots_pdf(f);
            // A reference drawn on one line comes out as a single word equal to piece. A wrapped
            // one comes out in fragments, none of which equals it.
            const bool entiere = std::any_of(mots.begin(), mots.end(), [&](const auto &m) { return m.texte == piece; });
            // An equality, not just a check for presence: the over-long reference fails the test
            // if it stays whole. The ledger and the journal must behave alike.
            QVERIFY2(entiere == une_ligne, qPrintable(f + QLatin1String(" : ") + sans_espaces_multiples(f)));
        }
    }

    void rapport_complet() {
        Livres l;
        petit_livre(l);
        const QString f = chemin(QStringLiteral("rapport.pdf"));
        QVERIFY(ExportPDF(l.moteur).exporter_rapport_complet(f, QDate(2026, 1, 1), QDate(2026, 1, 31)));
        // One page each for the title, the income statement and the balance sheet. The texts below
        // are read page by page, so a section that slid onto another page would be noticed.
        QCOMPARE(pages_pdf(f), 3);
        const QString p1 = sans_espaces_multiples(f, 1);
        QVERIFY(p1.contains(QStringLiteral("RAPPORT COMPTABLE")));
        QVERIFY(p1.contains(QStringLiteral("Période du 01/01/2026 au 31/01/2026")));
        // The report takes no date of issue as an argument, so the expected line is built from
        // today's date.
        QVERIFY(p1.contains(QStringLiteral("Généré le ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
        const QString p2 = sans_espaces_multiples(f, 2);
        QVERIFY(p2.contains(QStringLiteral("1. COMPTE DE RÉSULTAT")));
        // Same books and same month as the profit row of compte_resultat, so the report must reach
        // the same 39,000.
        QVERIFY2(p2.contains(QStringLiteral("BÉNÉFICE DE 39,000")) && p2.contains(QStringLiteral("RÉSULTAT")),
                 qPrintable(p2));
        const QString p3 = sans_espaces_multiples(f, 3);
        QVERIFY(p3.contains(QStringLiteral("2. BILAN")));
        QVERIFY(p3.contains(QStringLiteral("TOTAL ACTIF")) && p3.contains(QStringLiteral("TOTAL PASSIF")));
    }

    // Dates the statement needs: refused, no file.
    void periode_exigee() {
        Livres l;
        const QString f = chemin(QStringLiteral("sans_dates.pdf"));
        // A default QDate is null. The start is missing here and the end in the report call below,
        // so each bound is shown to be required on its own.
        const docs::Resultat r = ExportPDF(l.moteur).ecrire_compte_resultat(f, QDate(), QDate(2026, 1, 31));
        QVERIFY(!r.ok);
        QVERIFY(!QFileInfo::exists(f));
        // The bool form reports the same kind of refusal as false, without a message.
        QVERIFY(!ExportPDF(l.moteur).exporter_rapport_complet(f, QDate(2026, 1, 1), QDate()));
    }
};

// Unlike the JSON test, this one needs a GUI application object, because Qt's fonts, used to draw
// and measure text, depend on it.
QTEST_MAIN(TstExportPdf)
#include "tst_export_pdf.moc"
