// The Banana archive byte for byte: its two general documents, the chart
// and the entries of a small book, and the archive as Python's zipfile
// reads it (four Deflate entries in order), well-formed whatever the labels
// hold, with a progress that ends full.

#include "livres_export.h"
#include "support/classeur_xlsx.h"

#include "comptabilite_pelvor/export/banana.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace livres_export;
using exports::ExportBanana;

namespace {

// Single quotes here, double quotes in the properties document further down: the comparisons are
// byte for byte, so the two forms must not be made alike.
const QByteArray DECLARATION = "<?xml version='1.0' encoding='UTF-8'?>\n";

// The whole expected document with only the two dates left open, given in ISO form.
QByteArray accounting(const char *debut, const char *fin) {
    return DECLARATION + "<accounting><general><description>Export SYSCOHADA</description><startdate>" + debut +
           "</startdate><enddate>" + fin +
           "</enddate><currency>XOF</currency><country>ML</country></general><tables>"
           "<table id=\"0\" name=\"Conti\" type=\"0\" /><table id=\"1\" name=\"Giornale\" type=\"1\" /></tables>"
           "<properties><property name=\"AccountingStandard\">SYSCOHADA</property><property name=\"Version\">2014"
           "</property><property name=\"BaseCurrency\">XOF</property></properties></accounting>";
}

// Shared by the filled table and the empty one, since the columns are written even when no entry
// falls in the year.
const QByteArray COLONNES_JOURNAL =
    "<table name=\"Giornale\" type=\"1\"><columns><column id=\"0\" name=\"Date\" type=\"date\" /><column id=\"1\" "
    "name=\"Doc\" type=\"string\" /><column id=\"2\" name=\"Description\" type=\"string\" /><column id=\"3\" "
    "name=\"Account\" type=\"string\" /><column id=\"4\" name=\"Debit\" type=\"float\" /><column id=\"5\" "
    "name=\"Credit\" type=\"float\" /></columns>";

// Nothing is escaped here: the caller passes text as it must appear in the XML, such as "Gros
// &amp; &lt;rare&gt;".
QByteArray ligne_journal(const char *date, const char *doc, const char *libelle, const char *compte,
                         const char *debit, const char *credit) {
    const auto data = [](int c, const char *v) {
        // Tests the first character, so an empty string gives the self-closed cell, as <data
        // column="1" /> for an empty doc. A null pointer is not accepted.
        return *v ? QByteArray("<data column=\"") + QByteArray::number(c) + "\">" + v + "</data>"
                  : QByteArray("<data column=\"") + QByteArray::number(c) + "\" />";
    };
    return "<row>" + data(0, date) + data(1, doc) + data(2, libelle) + data(3, compte) + data(4, debit) +
           data(5, credit) + "</row>";
}

// The small book, a huge entry, and entries on either side of 2026.
void livre_annee(Livres &l) {
    // Six entries end up in 2026: the four of the small book, the huge one and the one of 31
    // December.
    petit_livre(l);
    // 10000000000000000 is 10 to the 16th, which a double holds exactly and whose shortest form is
    // 1e+16. The label brings the characters that XML text must escape.
    l.placer(QDate(2026, 1, 6), QStringLiteral("Gros & <rare>"),
             {D("521", 10000000000000000), C("10", 10000000000000000)});
    // The day before the year begins must stay out, and its last day must be kept.
    l.placer(QDate(2025, 12, 31), QStringLiteral("Année passée"), {D("571", 1), C("701", 1)});
    l.placer(QDate(2026, 12, 31), QStringLiteral("Clôture"), {D("571", 15000), C("701", 15000)}, "VT",
             QStringLiteral("VTE-9"));
}

}  // namespace

// Checks each generated document against expected bytes first, then the archive that ecrire builds
// from them, read back by Python. The tests that write into dir use different file names, since
// the folder serves the whole class; archive takes a folder of its own because it lists the
// content.
class TstExportBanana : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void accounting_xml_data() {
        QTest::addColumn<bool>("annee_donnee");
        QTest::addColumn<QByteArray>("attendu");
        QTest::newRow("année du moteur") << false << accounting("2026-01-01", "2026-12-31");
        // A year across two calendar years, unlike the engine's own, so the dates can only come
        // from the argument.
        QTest::newRow("année donnée") << true << accounting("2025-07-01", "2026-06-30");
    }
    void accounting_xml() {
        QFETCH(bool, annee_donnee);
        QFETCH(QByteArray, attendu);
        Livres l;
        // An empty optional leaves the choice to the engine's year, 2026 in this book.
        const std::optional<Exercice> annee =
            annee_donnee ? std::optional<Exercice>(Exercice(QStringLiteral("2025-26"), QDate(2025, 7, 1), QDate(2026, 6, 30)))
                         : std::nullopt;
        QCOMPARE(ExportBanana(l.moteur).generer_accounting_xml(annee), attendu);
    }

    void databaseproperties_data() {
        QTest::addColumn<int>("microsecondes");
        QTest::addColumn<QByteArray>("cree");
        // A whole second is written without a fraction; otherwise six digits appear, zeros
        // included, so 120 µs gives .000120.
        QTest::newRow("seconde pile") << 0 << QByteArray("2026-03-05T14:07:09");
        QTest::newRow("120 µs") << 120 << QByteArray("2026-03-05T14:07:09.000120");
        QTest::newRow("0,5 s") << 500000 << QByteArray("2026-03-05T14:07:09.500000");
    }
    void databaseproperties() {
        QFETCH(int, microsecondes);
        QFETCH(QByteArray, cree);
        // The date is taken in local time and the expected text shows the same clock reading, so
        // the test holds in any time zone.
        const qint64 ms = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)).toMSecsSinceEpoch();
        const ExportBanana::Instant instant{std::chrono::microseconds(ms * 1000 + microsecondes)};
        QCOMPARE(ExportBanana::generer_databaseproperties_xml(instant),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<databaseproperties>\n"
                            "    <version>2</version>\n    <created>") +
                     cree +
                     "</created>\n    <software>Pelvor Accounting</software>\n"
                     "    <softwareversion>1.0.0</softwareversion>\n</databaseproperties>");
    }

    // Every account of the chart in its order, natures and categories to
    // Banana's words, text escaped.
    void table0() {
        auto plan = plan_test::charge({{"1", "PASSIF", nullptr, 1, false},
                                       {"10", "PASSIF", "1", 2, true},
                                       {"4", "MIXTE", nullptr, 1, false},
                                       {"601", "CHARGE", "4", 2, true}});
        // The chart holds pointers: value returns a copy of the pointer, and the change reaches
        // the account in the chart itself.
        plan->comptes.value(QStringLiteral("601"))->libelle = QStringLiteral("Achats & \"frais\" <divers>");
        plan->comptes.value(QStringLiteral("4"))->categorie = QStringLiteral("hors_bilan");
        MoteurComptable m(plan, std::make_shared<Exercice>(Exercice::annee_civile(2026)));
        const auto row = [](const char *n, const char *code, const char *lib, const char *deb, const char *cre,
                            const char *groupe, const char *type, const char *rac) {
            QByteArray r = "<row>";
            // Nine cells, numbered 0 to 8. The empty string in place 7 is the VatCode column,
            // blank in each row, which is why row has no parameter for it.
            const char *v[] = {n, code, lib, deb, cre, groupe, type, "", rac};
            for (int i = 0; i < 9; ++i)
                r += *v[i] ? "<data column=\"" + QByteArray::number(i) + "\">" + v[i] + "</data>"
                           : "<data column=\"" + QByteArray::number(i) + "\" />";
            return r + "</row>";
        };
        // Heading accounts are listed as well as posting ones. PASSIF fills the Credit column,
        // CHARGE gives ACTIF in the Debit column, and MIXTE leaves both blank. Account 4, put in
        // hors_bilan, comes out as GESTION. Quotes stay as they are in text; only &, < and > are
        // replaced.
        const QByteArray attendu =
            DECLARATION +
            "<table name=\"Conti\" type=\"0\"><columns><column id=\"0\" name=\"AccountId\" type=\"integer\" />"
            "<column id=\"1\" name=\"Account\" type=\"string\" /><column id=\"2\" name=\"Description\" "
            "type=\"string\" /><column id=\"3\" name=\"Debit\" type=\"string\" /><column id=\"4\" name=\"Credit\" "
            "type=\"string\" /><column id=\"5\" name=\"Group_\" type=\"string\" /><column id=\"6\" "
            "name=\"AccountType\" type=\"string\" /><column id=\"7\" name=\"VatCode\" type=\"string\" /><column "
            "id=\"8\" name=\"Rac\" type=\"string\" /></columns><rows>" +
            row("1", "1", "Compte 1", "", "PASSIF", "", "BILAN", "C") +
            row("2", "10", "Compte 10", "", "PASSIF", "1", "BILAN", "C") +
            row("3", "4", "Compte 4", "", "", "", "GESTION", "C") +
            row("4", "601", "Achats &amp; \"frais\" &lt;divers&gt;", "ACTIF", "", "4", "GESTION", "D") +
            "</rows></table>";
        QCOMPARE(ExportBanana(m).generer_table0_xml(), attendu);
    }

    // Entries of the year, in date order (same-date entries as recorded),
    // a piece-less entry shown by its journal, amounts in the shortest
    // double form; without a year, the engine's year bounds them.
    void table1_data() {
        QTest::addColumn<bool>("annee_donnee");
        QTest::newRow("année du moteur") << false;
        QTest::newRow("année donnée") << true;
    }
    void table1() {
        QFETCH(bool, annee_donnee);
        Livres l;
        livre_annee(l);
        // The purchase of 8 January moves ahead of the sale of the 10th, though recorded after it.
        // Apport has no piece and shows OD; the customer payment has an empty one and shows TR, so
        // both cases fall back on the journal.
        const QByteArray attendu =
            DECLARATION + COLONNES_JOURNAL + "<rows>" +
            ligne_journal("2026-01-05", "OD", "Apport", "571", "100000.0", "") +
            ligne_journal("2026-01-05", "OD", "Apport", "10", "", "100000.0") +
            ligne_journal("2026-01-06", "OD", "Gros &amp; &lt;rare&gt;", "521", "1e+16", "") +
            ligne_journal("2026-01-06", "OD", "Gros &amp; &lt;rare&gt;", "10", "", "1e+16") +
            ligne_journal("2026-01-08", "ACH-1", "Achat marchandises", "601", "20000.0", "") +
            ligne_journal("2026-01-08", "ACH-1", "Achat marchandises", "401", "", "20000.0") +
            ligne_journal("2026-01-10", "VTE-1", "Vente comptoir", "411", "59000.0", "") +
            ligne_journal("2026-01-10", "VTE-1", "Vente comptoir", "701", "", "59000.0") +
            ligne_journal("2026-01-10", "TR", "Règlement client", "571", "59000.0", "") +
            ligne_journal("2026-01-10", "TR", "Règlement client", "411", "", "59000.0") +
            ligne_journal("2026-12-31", "VTE-9", "Clôture", "571", "15000.0", "") +
            ligne_journal("2026-12-31", "VTE-9", "Clôture", "701", "", "15000.0") + "</rows></table>";
        const std::optional<Exercice> annee =
            annee_donnee ? std::optional<Exercice>(Exercice::annee_civile(2026)) : std::nullopt;
        // Decoded to QString so that a failure prints readable accents; the empty table below is
        // compared as bytes.
        QCOMPARE(QString::fromUtf8(ExportBanana(l.moteur).generer_table1_xml(annee)), QString::fromUtf8(attendu));
        // A year holding none of them: the columns and an empty list.
        QCOMPARE(ExportBanana(l.moteur).generer_table1_xml(Exercice::annee_civile(2030)),
                 DECLARATION + COLONNES_JOURNAL + "<rows /></table>");
    }

    void archive_data() {
        QTest::addColumn<QString>("donne");
        QTest::addColumn<QString>("ecrit");
        QTest::newRow("sans suffixe") << "livres" << "livres.ac2";
        QTest::newRow("déjà .ac2") << "livres.ac2" << "livres.ac2";
        // The suffix is compared with its case, so .AC2 does not count and .ac2 is added after it.
        QTest::newRow("en capitales") << "livres.AC2" << "livres.AC2.ac2";
    }
    void archive() {
        QFETCH(QString, donne);
        QFETCH(QString, ecrit);
        QTemporaryDir d;
        // A file already stands at the destination, so the write must replace it. The listing
        // further down includes hidden files and expects a single name, which would expose a
        // leftover working file.
        ecrire_fichier(d.filePath(ecrit), "ancienne archive");
        Livres l;
        livre_annee(l);
        const docs::Resultat r = ExportBanana(l.moteur).ecrire(d.filePath(donne), std::nullopt);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.chemin, d.filePath(ecrit));
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ecrit});
        QString erreur;
        // Prints name, compression method and unpacked size for each entry, then whether the
        // archive comment is empty. Method 8 is Deflate.
        const QString lu = test_support::python(QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
for i in z.infolist():
    print(i.filename, i.compress_type, len(z.read(i)))
print(z.comment == b"")
)"),
                                                {r.chemin}, &erreur);
        // The sizes come from generating the documents again on the same books, so this checks
        // that the archive holds them at full length; their content is compared in the tests
        // above.
        const ExportBanana e(l.moteur);
        const QString attendu = QStringLiteral("accounting.xml 8 %1\ntable0.xml 8 %2\ntable1.xml 8 %3")
                                    .arg(e.generer_accounting_xml().size())
                                    .arg(e.generer_table0_xml().size())
                                    .arg(e.generer_table1_xml().size());
        QVERIFY2(!lu.isEmpty(), qPrintable(erreur));
        // The creation time's fraction may or may not be there.
        const QStringList lignes = lu.split('\n');
        QCOMPARE(lignes.mid(0, 3), attendu.split('\n'));
        // Only the name and method are checked, because the length depends on the creation time.
        QVERIFY(lignes.value(3).startsWith(QStringLiteral("databaseproperties.xml 8 ")));
        QCOMPARE(lignes.value(4), QStringLiteral("True"));
    }

    // Labels holding what XML cannot carry (control characters, a NUL, a
    // non-character, a lone surrogate) still give documents a parser reads:
    // those characters are left out, tab and line breaks kept.
    void caracteres_hors_xml() {
        Livres l;
        // The literal is split after \x01 because the hexadecimal escape would otherwise take the
        // d as one more digit. The lone surrogate 0xD800 must go, while the emoji, a valid pair,
        // must stay.
        const QString libelle = QStringLiteral("a\r\nb\tc\x01" "d\x1b") + QChar(0) + QStringLiteral("e") + QChar(0xFFFE) +
                                QChar(0xD800) + QStringLiteral("f \U0001F600");
        l.placer(QDate(2026, 1, 5), libelle, {D("571", 1000), C("701", 1000)}, QStringLiteral("OD"),
                 QStringLiteral("P\x02-1"));
        const docs::Resultat r = ExportBanana(l.moteur).ecrire(dir.filePath(QStringLiteral("controles")), std::nullopt);
        QVERIFY2(r.ok, qPrintable(r.message));
        QString erreur;
        // Cells 1 and 2 of the first row are the piece and the label. ascii() keeps the output
        // free of any console encoding.
        const QString lu = test_support::python(QStringLiteral(R"(
import sys, zipfile
import xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
for n in ("accounting.xml", "table0.xml", "table1.xml"):
    ET.fromstring(z.read(n))
ligne = ET.fromstring(z.read("table1.xml")).find("rows/row")
print(ascii([d.text for d in ligne][1:3]))
)"),
                                                {r.chemin}, &erreur);
        QVERIFY2(!lu.isEmpty(), qPrintable(erreur));
        // P\x02-1 comes back as P-1, and the carriage return and line feed come back as one line
        // feed.
        QCOMPARE(lu.trimmed(), QStringLiteral("['P-1', 'a\\nb\\tcdef \\U0001f600']"));
    }

    // The bar ends full: the total is the lines the year's entries table
    // writes, not every line of the books.
    void avancement_jusqu_au_bout() {
        Livres l;
        livre_annee(l);
        // Adds 1200 lines outside 2026: a total taken over all the books would be far above 12.
        for (int i = 0; i < 600; ++i) l.placer(QDate(2025, 6, 1), QStringLiteral("An passé"), {D("571", 1), C("701", 1)});
        // Starting at -1 makes the test fail if the progress function is not called at all. Each
        // call overwrites both values, so the last one is compared.
        qint64 fait = -1;
        qint64 total = -1;
        const docs::Resultat r = ExportBanana(l.moteur).ecrire(dir.filePath(QStringLiteral("barre")), std::nullopt,
                                                               [&](qint64 f, qint64 t) {
                                                                   fait = f;
                                                                   total = t;
                                                                   return true;
                                                               });
        QVERIFY(r.ok);
        QCOMPARE(total, qint64(12));  // 2026: six entries of two lines
        QCOMPARE(fait, total);
    }

    // The parent folder does not exist: exporter answers false and leaves no file, and ecrire
    // gives the reason in its message.
    void dossier_absent() {
        Livres l;
        const QString f = dir.filePath(QStringLiteral("absent/livres"));
        QVERIFY(!ExportBanana(l.moteur).exporter(f));
        QVERIFY(!QFileInfo::exists(f + QStringLiteral(".ac2")));
        const docs::Resultat r = ExportBanana(l.moteur).ecrire(f, std::nullopt);
        QVERIFY2(r.message.contains(QStringLiteral("n'a pas pu être créé")), qPrintable(r.message));
    }
};

// Runs the slots with a QCoreApplication, so no display is needed. The moc file is included after
// the class because a Q_OBJECT class defined in a .cpp needs its generated code in the same
// source.
QTEST_GUILESS_MAIN(TstExportBanana)
#include "tst_export_banana.moc"
