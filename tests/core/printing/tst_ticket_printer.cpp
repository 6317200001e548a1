// The thermal sale ticket: golden bytes at 32 and 42 columns, texts that
// must never become printer commands, the raw jobs on the folder-backed
// spooler, and the printer controller's settings, file names and printer list.
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/db/config.h"
#include "core/platform/spooler.h"
#include "core/printing/printer_controller.h"
#include "core/printing/cp850.h"
#include "core/printing/ticket_printer.h"
#include "core/utils/stock_texte.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

#include <cmath>

// This lets a LigneImprimee travel inside a QVariant, which the "ligne" column of
// articles_entiers_data and its QFETCH rely on.
Q_DECLARE_METATYPE(LigneImprimee)

using platform::FileSpooler;
using namespace test_support;

namespace {

// Builds the blank runs of the expected tickets. One byte stands for one printed column there, so
// the count is a number of columns.
QByteArray sp(int n)
{
    return QByteArray(n, ' ');
}

// Stands in for the clock of the printer and the controller, so that printed dates and dated file
// names can be compared exactly. Day, month, hour and minute are all single digits: a lost leading
// zero would show in "07/03/2025 09:05" and in "facture_20250307_090500.pdf".
QDateTime horloge_fixe()
{
    return QDateTime(QDate(2025, 3, 7), QTime(9, 5));
}

// The sale that the other cases copy and alter. Its figures agree with each other: 2 x 4500 =
// 9000, 1.5 x 1200 = 1800, together 10800, and 15000 paid leaves 4200 of change. The second
// article has no unit, so its line must read "1.5 x 1200F" with no gap. The "date" of 2020 differs
// from the fixed clock on purpose of the comparison: the expected tickets carry the clock's date,
// so a ticket that printed this one would not match.
QVariantMap exemple()
{
    return QVariantMap{
        {"entreprise", QVariantMap{{"nom", "Boutique Étoile du Fleuve"},
                                   {"adresse", "Rue 12, Quartier du Marché Central"},
                                   {"telephone", "70 00 00 00"}}},
        {"numero", "VTE-42"},
        {"client", "Client divers"},
        {"lignes", QVariantList{QVariantMap{{"produit", "Riz parfumé sac 5 kg"}, {"quantite", 2}, {"prix", 4500},
                                            {"total", 9000}, {"unite", "Sac"}},
                                QVariantMap{{"produit", "Huile"}, {"quantite", 1.5}, {"prix", 1200}, {"total", 1800}}}},
        {"total", 10800},
        {"mode_paiement", "Especes"},
        {"montant_paye", 15000},
        {"date", "2020-01-01 00:00:00"},
    };
}

// An article's two lines: its name, then the quantity with its unit and
// the price on the left, the total against the right edge.
QByteArray article(const QByteArray& nom, const QByteArray& detail, const QByteArray& total, int largeur)
{
    // The padding is what the indent, the detail and the total leave of the width. At 42 columns,
    // "2 Sac x 4500F" (13) and "9000F" (5) leave 42 - 2 - 13 - 5 = 22 spaces; at 32 columns they
    // leave 12. The sizes are byte counts, so the texts passed in must already be in the printer's
    // one-byte form, not UTF-8.
    return nom + "\n  " + detail + sp(largeur - 2 - int(detail.size()) - int(total.size())) + total + "\n";
}

// Commands that end in a zero byte are given their length of 3, because a plain C string would
// stop before that byte and lose it. The literals are cut after "\x1b" where an "a" or an "E"
// follows: both are hexadecimal digits and would be swallowed by the escape. In DOUBLE the last
// byte is the character "0", not the number zero.
const QByteArray CENTRE("\x1b" "a\x01"), GAUCHE("\x1b" "a\x00", 3), DOUBLE("\x1b!0"), NORMAL("\x1b!\x00", 3),
    GRAS("\x1b" "E\x01"), MAIGRE("\x1b" "E\x00", 3), COUPE("\x1dV\x00", 3);

// The expected ticket at 32 columns, written by hand rather than computed by the code under test.
// The shop's name prints twice as wide, so it keeps 16 characters, the last one a space. The
// address stops after 28 characters, short of the 32 available. The É of the name stays as byte
// 0x90, while the accents of the address and of the articles are folded to plain letters.
QByteArray dore_58()
{
    const QByteArray tirets(32, '-');
    QByteArray s = "\x1b@" + CENTRE + DOUBLE + "Boutique \x90toile \n\n" + NORMAL;
    s += "Rue 12, Quartier du Marche C\nTel:70 00 00 00\n\n";
    s += GAUCHE + GRAS + "FACTURE #VTE-42" + MAIGRE + "\n07/03/2025 09:05\nClient:Client divers\n\n";
    s += tirets + "\n" + GRAS + "ARTICLES" + MAIGRE + "\n";
    s += article("Riz parfume sac 5 kg", "2 Sac x 4500F", "9000F", 32);
    s += article("Huile", "1.5 x 1200F", "1800F", 32);
    s += tirets + "\n" + GRAS + "TOTAL:     10800F" + MAIGRE + "\n\n";
    s += "Paiement: Especes\nRecu:     15000F\nMonnaie:     4200F\n\n";
    s += CENTRE + "MERCI\nA BIENTOT\n" + QByteArray(5, '\n') + COUPE;
    return s;
}

// The same sale at 42 columns. The name now keeps 21 characters, half the width, and the address
// fits whole. The rules are drawn with "=" and the closing words differ from the narrow ticket.
// The gaps before the amounts are exact counts and do not reach the right edge: "TOTAL: " with 25
// spaces and "10800F" takes 7 + 25 + 6 = 38 columns out of 42.
QByteArray dore_80()
{
    const QByteArray egal(42, '=');
    QByteArray s = "\x1b@" + CENTRE + DOUBLE + "Boutique \x90toile du Fl\n\n" + NORMAL;
    s += "Rue 12, Quartier du Marche Central\nTel:70 00 00 00\n\n";
    s += GAUCHE + GRAS + "FACTURE #VTE-42" + MAIGRE + "\n07/03/2025 09:05\nClient:Client divers\n\n";
    s += egal + "\n" + GRAS + "ARTICLES" + MAIGRE + "\n";
    s += article("Riz parfume sac 5 kg", "2 Sac x 4500F", "9000F", 42);
    s += article("Huile", "1.5 x 1200F", "1800F", 42);
    s += egal + "\n" + GRAS + "TOTAL: " + sp(25) + "10800F" + MAIGRE + "\n\n";
    s += "Paiement: Especes\nMontant recu: " + sp(15) + "15000F\nMonnaie: " + sp(22) + "4200F\n\n";
    s += CENTRE + "Merci de votre visite !\nA bientot\n" + QByteArray(5, '\n') + COUPE;
    return s;
}

// The printer's name is left unset, not set to an empty text, when the caller gives none. The
// options are returned in a shared pointer because printer and controller hold on to them, and one
// test checks that the very same object is still in use.
std::shared_ptr<ImpressionOptions> options_de(FormatTicket format, const QString& imprimante = QString())
{
    auto o = std::make_shared<ImpressionOptions>();
    o->format_ticket = format;
    if (!imprimante.isEmpty())
        o->nom_imprimante = imprimante;
    return o;
}

// The ticket's text as the paper shows it: its bytes decoded from code
// page 850, the printer's commands left out, one entry per printed line.
QStringList lignes_imprimees(QByteArray ticket)
{
    // The commands go first, while they are still whole byte sequences. Decoded along with the
    // text, their bytes would count as printed characters and make the width checks fail. The
    // ticket is taken by value since this edits it.
    for (const QByteArray& commande : {QByteArray("\x1b@"), CENTRE, GAUCHE, DOUBLE, NORMAL, GRAS, MAIGRE, COUPE})
        ticket.replace(commande, "");
    QStringList lignes;
    for (const QByteArray& octets : ticket.split('\n')) {
        QString ligne;
        // Each byte gives one character, so the length of a line equals the columns it takes. The
        // cast to unsigned char matters: with a signed char, 0x90 would be a negative number and
        // not the code of "É".
        for (const char c : octets)
            ligne += QString::fromUcs4(std::u32string(1, cp850::point_de_code(static_cast<unsigned char>(c))).data(), 1);
        lignes << ligne;
    }
    return lignes;
}

// What the paper says of the article named `nom`, read from the indented
// lines below its name: its quantity, unit, unit price and total, or an
// empty list where they cannot be read back whole.
QStringList article_relu(const QStringList& lignes, const QString& nom)
{
    // Only a whole line equal to the name is found, so the caller must pass the name as printed,
    // with its accents folded and already cut to the width.
    const qsizetype i = lignes.indexOf(nom);
    if (i < 0)
        return {};
    QStringList morceaux;
    // The article goes on as long as lines are indented; the next name, a rule or an empty line
    // ends it. Joining the pieces with single spaces makes a total on its own line read the same
    // as a total at the end of the first line.
    for (qsizetype j = i + 1; j < lignes.size() && lignes.at(j).startsWith(QLatin1Char(' ')); ++j)
        morceaux << lignes.at(j).simplified();
    // The joined text "2 Sac x 4500F 9000F" gives "2", "Sac", "4500" and "9000". The unit is
    // optional: "1.5 x 1200F 1800F" gives an empty second part. Both amounts must be digits closed
    // by their "F", and the pattern covers the text from end to end, so a figure cut short gives
    // an empty list instead of a wrong number.
    static const QRegularExpression forme(QStringLiteral("^(\\S+)(?: (.*))? x (-?\\d+)F (-?\\d+)F$"));
    const QRegularExpressionMatch m = forme.match(morceaux.join(QLatin1Char(' ')));
    if (!m.hasMatch())
        return {};
    return {m.captured(1), m.captured(2), m.captured(3), m.captured(4)};
}

} // namespace

// Two kinds of tests live here. The layout tests call _generer_ticket and compare bytes without a
// printer; the job tests go through imprimer, ouvrir_tiroir or the controller and look at what
// reached the spooler.
class TstTicketPrinter : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and again for every data row, so a setting
    // saved by one row cannot reach the next. The spooler is installed for the whole process, and
    // the test keeps its own pointer to read the jobs and to inject failures. "Caisse" is the
    // default printer, the one expected when no name is set.
    void init()
    {
        m_db = std::make_unique<TempShopDatabase>();
        m_spooler = std::make_shared<FileSpooler>(m_db->folder() + QStringLiteral("/spool"));
        m_spooler->add_printer(QStringLiteral("Caisse"), true);
        m_spooler->add_printer(QStringLiteral("Microsoft Print to PDF"));
        m_spooler->add_printer(QStringLiteral("EPSON TM-T20"));
        platform::set_spooler(m_spooler);
    }

    void cleanup()
    {
        // The spooler is uninstalled and released before the database, because its folder lies
        // inside the database's folder. This also removes the spoolers that some tests install in
        // place of this one.
        platform::set_spooler(nullptr);
        m_spooler.reset();
        m_db.reset();
    }

    // Each row starts from a fresh copy of the sample sale and derives its expected bytes by
    // replacing a piece of the golden ticket. A replacement that finds nothing changes nothing, so
    // the searched text must match the golden ticket byte for byte.
    void ticket_dore_data()
    {
        QTest::addColumn<int>("largeur");
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<QByteArray>("attendu");
        QTest::newRow("58 mm exemple") << 32 << exemple() << dore_58();
        QTest::newRow("80 mm exemple") << 42 << exemple() << dore_80();

        QVariantMap v = exemple();
        v["numero"] = "VTE-é";
        QByteArray a = dore_80();
        // The number keeps its accent, as byte 0x82, where "Marché" in the address loses it: a
        // sale number must print as it is stored.
        a.replace("FACTURE #VTE-42", "FACTURE #VTE-\x82");
        QTest::newRow("numero non replie") << 42 << v << a;

        v = exemple();
        // A pictogram has no byte in code page 850: it is left out, never a "?".
        v["mode_paiement"] = "💵 Espèces";
        // The golden ticket is expected unchanged, so the space after the pictogram must go with
        // it; otherwise the line would read "Paiement:" followed by two spaces.
        QTest::newRow("pictogramme omis") << 42 << v << dore_80();

        // Printer commands and line breaks hidden in texts leave no trace.
        v = exemple();
        // toMap and toList return copies, so each altered map has to be put back into its parent,
        // or the sale would keep the old text.
        QVariantMap entreprise = v["entreprise"].toMap();
        // The hidden characters begin the sequence that opens the cash drawer. Control characters
        // are dropped and the printable "p" stays, which gives "Boutique pÉtoile du Fleuve". The
        // cut to 21 characters comes after that cleaning, hence the expected "Boutique pÉtoile du
        // F", one letter less than in the golden ticket.
        entreprise["nom"] = QStringLiteral("Boutique \u001bp\u0000\u0019Étoile du Fleuve");
        entreprise["telephone"] = QStringLiteral("70 00\u001dV\u0000 00 00");
        v["entreprise"] = entreprise;
        v["client"] = QStringLiteral("Client\n divers\r");
        v["numero"] = QStringLiteral("VTE-\u001b@42");
        QVariantList lignes = v["lignes"].toList();
        QVariantMap huile = lignes[1].toMap();
        // The last character of this run is the letter "ú". It is printable, so it stays, but as
        // its code page 850 byte 0xA3 and not as 0xFA, the byte that ends the drawer command.
        huile["produit"] = QStringLiteral("Hu\u001bp\u0000\u0019\u00faile");
        lignes[1] = huile;
        v["lignes"] = lignes;
        a = dore_80();
        a.replace("Tel:70 00 00 00", "Tel:70 00V 00 00");
        a.replace("FACTURE #VTE-42", "FACTURE #VTE-@42");
        a.replace("Huile\n", "Hup\xa3ile\n");
        a.replace("Boutique \x90toile du Fl", "Boutique p\x90toile du F");
        QTest::newRow("commandes cachees") << 42 << v << a;

        // A tab stored before the forms' reader prints as the space it now reads as.
        v = exemple();
        lignes = v["lignes"].toList();
        QVariantMap riz = lignes[0].toMap();
        riz["produit"] = QStringLiteral("Riz\tparfumé sac 5 kg");
        riz["unite"] = QStringLiteral("Paquet\tde 10");
        lignes[0] = riz;
        v["lignes"] = lignes;
        a = dore_80();
        // The whole article is rebuilt rather than the unit alone, because the padding depends on
        // the detail: "2 Paquet de 10 x 4500F" takes 22 columns and leaves 42 - 2 - 22 - 5 = 13
        // spaces instead of 22.
        a.replace(article("Riz parfume sac 5 kg", "2 Sac x 4500F", "9000F", 42),
                  article("Riz parfume sac 5 kg", "2 Paquet de 10 x 4500F", "9000F", 42));
        QTest::newRow("tabulation stockee") << 42 << v << a;
    }

    void ticket_dore()
    {
        QFETCH(int, largeur);
        QFETCH(QVariantMap, data);
        QFETCH(QByteArray, attendu);
        TicketPrinter p(options_de(largeur <= 32 ? FormatTicket::LARGEUR_58 : FormatTicket::LARGEUR_80));
        // The clock has to be replaced before the ticket is generated, since the printed date is
        // read from it.
        p.horloge = horloge_fixe;
        const QByteArray ticket = p._generer_ticket(data);
        QCOMPARE(ticket, attendu);
        // These two checks hold for every row, whatever its texts: no drawer command appears in a
        // ticket, and the first cut command found is also its last three bytes, so the paper is
        // cut once and at the very end.
        QVERIFY(!ticket.contains("\x1bp"));
        QCOMPARE(ticket.indexOf("\x1dV"), ticket.size() - 3);
    }

    void colonnes_data()
    {
        QTest::addColumn<int>("largeur");
        QTest::newRow("58 mm") << 32;
        QTest::newRow("80 mm") << 42;
    }
    // Every line fits the printer's columns (a longer one wraps on paper
    // and shifts the whole ticket), no pictogram becomes a "?", and every
    // figure of the articles is read back whole.
    void colonnes()
    {
        QFETCH(int, largeur);
        QVariantMap v = exemple();
        v["client"] = QString(60, QLatin1Char('C'));
        v["mode_paiement"] = QStringLiteral("📱 Mobile Money ✅");
        // The totals are already rounded to whole francs: 12.5 x 9999999 = 124999987.5 becomes
        // 124999988, and 1000.125 x 550 = 550068.75 becomes 550069.
        v["lignes"] = QVariantList{
            QVariantMap{{"produit", QStringLiteral("⭐ Sac de riz parfumé long grain importé de Thaïlande 50 kg")},
                        {"quantite", 12.5}, {"unite", "kg"}, {"prix", 9999999}, {"total", 124999988}},
            QVariantMap{{"produit", "Riz"}, {"quantite", 1000.125}, {"unite", "Carton familial"}, {"prix", 550},
                        {"total", 550069}},
        };
        TicketPrinter p(options_de(largeur <= 32 ? FormatTicket::LARGEUR_58 : FormatTicket::LARGEUR_80));
        p.horloge = horloge_fixe;
        const QByteArray ticket = p._generer_ticket(v);
        QVERIFY(!ticket.contains('?'));
        const QStringList lignes = lignes_imprimees(ticket);
        const bool double_largeur = true;   // the first line is the shop's name, printed twice as wide
        for (qsizetype n = 0; n < lignes.size(); ++n)
            QVERIFY2(lignes.at(n).size() * (n == 0 && double_largeur ? 2 : 1) <= largeur, qPrintable(lignes.at(n)));
        // The article is looked up by the name the paper shows: no star, no accents, and cut to
        // the width by the printing code's own function. The full name would not be found on
        // either width.
        const QString nom = impression::couper(QStringLiteral("Sac de riz parfume long grain importe de Thailande 50 kg"),
                                               largeur);
        QCOMPARE(article_relu(lignes, nom), (QStringList{"12.5", "kg", "9999999", "124999988"}));
        QCOMPARE(article_relu(lignes, "Riz"), (QStringList{"1000.125", "Carton familial", "550", "550069"}));
    }

    // An article's figures and unit are printed whole on every paper, the
    // total on a line of its own where they do not fit one line: a cut
    // price or unit reads as another sale ("x 1500" for 15 000, "Paquet
    // de 1"). The lines come from the stored sale's lines, as at the till.
    void articles_entiers_data()
    {
        QTest::addColumn<int>("largeur");
        QTest::addColumn<LigneImprimee>("ligne");
        // The total is given by the case and not computed by the lambda, so each row states the
        // rounded figure it expects, such as 2499999998 for 2.5 x 999999999. Two of the totals are
        // too large for a signed 32-bit integer.
        const auto l = [](const char* unite, double qte, double prix, double total) {
            return LigneImprimee{QStringLiteral("Article"), qte, QString::fromUtf8(unite), prix, total};
        };
        // One column too many for a single line: the indent (2) and "12 Paquet de 10 x 15000F"
        // (24) leave 6 columns of 32, and "180000F" needs 7.
        QTest::newRow("58 mm, sous-unité") << 32 << l("Paquet de 10", 12, 15000, 180000);
        QTest::newRow("58 mm, unité de base") << 32 << l("Sac de 50 kg", 12, 27500, 330000);
        QTest::newRow("58 mm, grand prix") << 32 << l("Unité", 2.5, 999999999, 2499999998);
        QTest::newRow("58 mm, kilos à grand prix") << 32 << l("kg", 13.5, 999999999, 13499999987);
        QTest::newRow("58 mm, quantité fine") << 32 << l("Carton familial", 1000.125, 550, 550069);
        QTest::newRow("58 mm, longue unité") << 32 << l("Carton de 24 bouteilles", 12, 12500, 150000);
        QTest::newRow("80 mm, longue unité") << 42 << l("Carton de 24 bouteilles", 12, 12500, 150000);
        // With 36 letters and no space, this unit cannot fit a line of 32 columns however the rest
        // is arranged, so it has to be broken inside the word.
        QTest::newRow("58 mm, unité d'un seul mot") << 32 << l("Cartondevingtquatrebouteillesdeverre", 12, 12500, 150000);
    }
    void articles_entiers()
    {
        QFETCH(int, largeur);
        QFETCH(LigneImprimee, ligne);
        // The sale goes through donnees_ticket, so the conversion from a typed sale to the
        // ticket's map is covered together with the layout.
        TicketVente t;
        t.numero = QStringLiteral("VTE-7");
        t.lignes = {ligne};
        t.total = ligne.total;
        t.montant_paye = ligne.total;
        TicketPrinter p(options_de(largeur <= 32 ? FormatTicket::LARGEUR_58 : FormatTicket::LARGEUR_80));
        p.horloge = horloge_fixe;
        const QStringList lignes = lignes_imprimees(p._generer_ticket(PrinterController::donnees_ticket(t)));
        // The count starts at 1 to skip the double-width line of the shop's name, whose limit is
        // half the width and is checked in colonnes.
        for (qsizetype n = 1; n < lignes.size(); ++n)
            QVERIFY2(lignes.at(n).size() <= largeur, qPrintable(lignes.at(n)));
        const QStringList relu = article_relu(lignes, QStringLiteral("Article"));
        QVERIFY2(relu.size() == 4, qPrintable(lignes.join(QLatin1Char('\n'))));
        QCOMPARE(relu.at(0), texte_quantite(ligne.quantite));
        // A one-word unit is broken inside itself where it must be: read whole once the break is joined.
        QCOMPARE(QString(relu.at(1)).remove(QLatin1Char(' ')), p._clean_text(ligne.unite).remove(QLatin1Char(' ')));
        // A unit of several words may be broken only at its spaces. The pieces are joined with a
        // space when read back, so a break inside a word would add one and this exact comparison
        // would fail.
        if (ligne.unite.contains(QLatin1Char(' ')))
            QCOMPARE(relu.at(1), p._clean_text(ligne.unite));
        QCOMPARE(relu.at(2), impression::entier_pair(ligne.prix));
        QCOMPARE(relu.at(3), impression::entier_pair(ligne.total));
        // article_relu joins the lines before it reads them, so it cannot see a break between "x"
        // and the price. This looks at the separate printed lines and wants both on the same one.
        const QString prix = QStringLiteral("x ") + relu.at(2) + QLatin1Char('F');
        QVERIFY2(std::any_of(lignes.cbegin(), lignes.cend(), [&](const QString& x) { return x.contains(prix); }),
                 "« x » et son prix sur deux lignes");
    }

    // Three kinds of unusable data: a total that is not a number, a text where the shop's map
    // belongs, and a line whose quantity is text and whose other fields are absent. The printer
    // named here exists, so the refusals come from the data. The layout must therefore be complete
    // before the spooler is first called, or half a ticket could reach the paper.
    void mise_en_page_refusee()
    {
        TicketPrinter p(options_de(FormatTicket::LARGEUR_80, QStringLiteral("Caisse")));
        QVariantMap v = exemple();
        v["total"] = std::nan("");
        QVERIFY(!p.imprimer(v));
        v = exemple();
        v["entreprise"] = "texte";
        QVERIFY(!p.imprimer(v));
        v = exemple();
        v["lignes"] = QVariantList{QVariantMap{{"quantite", "2"}}};
        QVERIFY(!p.imprimer(v));
        QVERIFY(m_spooler->calls().isEmpty());   // nothing reached the spooler
    }

    void travaux_du_spooler()
    {
        // No name in the options: the default printer, asked per job.
        TicketPrinter p;
        // The name stays empty after construction: the default is looked up when a job is sent, so
        // a change of default printer applies without a new object.
        QVERIFY(p.printer_name.isEmpty());
        QVERIFY(p.imprimer(exemple()));
        QVERIFY(p.ouvrir_tiroir());
        QCOMPARE(m_spooler->jobs().size(), size_t(2));
        QCOMPARE(m_spooler->jobs()[0].document, QStringLiteral("Ticket"));
        QCOMPARE(m_spooler->jobs()[0].printer, QStringLiteral("Caisse"));
        // The length is explicit because the command has a zero byte in its middle, where a plain
        // C string would end.
        QCOMPARE(m_spooler->jobs()[1].data, QByteArray("\x1b\x70\x00\x19\xfa", 5));

        m_spooler->clear();
        m_spooler->fail_step(QStringLiteral("StartDocPrinter"), QStringLiteral("file suspendue"));
        QVERIFY(!p.ouvrir_tiroir());
        // The list gives the exact order of the calls. When the document cannot be started, the
        // printer opened just before must still be closed, and nothing may be written.
        QCOMPARE(m_spooler->calls(),
                 QStringList({"GetDefaultPrinter", "OpenPrinter Caisse", "StartDocPrinter Caisse", "ClosePrinter Caisse"}));
        m_spooler->fail_step(QStringLiteral("StartDocPrinter"), QString());

        m_spooler->clear();
        // The spooler now takes only 7 bytes of the ticket. A partial write counts as a failure
        // and must leave no job behind.
        m_spooler->set_short_write(7);
        QVERIFY(!p.imprimer(exemple()));
        QVERIFY(m_spooler->jobs().empty());
        m_spooler->set_short_write(-1);

        // No printer at all: construction works, the job fails.
        platform::set_spooler(std::make_shared<FileSpooler>(m_db->folder() + QStringLiteral("/vide")));
        TicketPrinter sans;
        QVERIFY(!sans.imprimer(exemple()));
        QVERIFY(!sans.ouvrir_tiroir());
    }

    // A ticket that fails leaves no job, and one that succeeds adds exactly one, so with the
    // default settings no drawer job goes along with it. A limit of -1 lifts the short write.
    void controleur_tirroir_seulement_apres_ticket()
    {
        PrinterController c;
        m_spooler->set_short_write(3);
        QVERIFY(!c.imprimer_ticket(exemple()));
        m_spooler->set_short_write(-1);
        QVERIFY(m_spooler->jobs().empty());
        QVERIFY(c.imprimer_ticket(exemple()));
        QCOMPARE(m_spooler->jobs().size(), size_t(1));
    }

    // The stored texts are compared exactly: "58 mm" with a space is not "58mm" and falls back to
    // 42 columns, and "Oui" is not "oui" and leaves automatic printing off. An empty printer name
    // counts as no name.
    void parametres_data()
    {
        QTest::addColumn<QVariantMap>("stockes");
        QTest::addColumn<bool>("thermique");
        QTest::addColumn<int>("largeur");
        QTest::addColumn<bool>("automatique");
        QTest::addColumn<QString>("imprimante");
        QTest::newRow("rien") << QVariantMap{} << true << 42 << false << QString();
        QTest::newRow("58mm") << QVariantMap{{"format_ticket", "58mm"}} << true << 32 << false << QString();
        QTest::newRow("80mm autre") << QVariantMap{{"format_ticket", "58 mm"}} << true << 42 << false << QString();
        QTest::newRow("classic") << QVariantMap{{"type_impression", "classic"}} << false << 42 << false << QString();
        QTest::newRow("oui") << QVariantMap{{"impression_auto", "oui"}} << true << 42 << true << QString();
        QTest::newRow("Oui") << QVariantMap{{"impression_auto", "Oui"}} << true << 42 << false << QString();
        QTest::newRow("nom vide") << QVariantMap{{"nom_imprimante", ""}} << true << 42 << false << QString();
        QTest::newRow("nom") << QVariantMap{{"nom_imprimante", "EPSON TM-T20"}} << true << 42 << false
                             << QStringLiteral("EPSON TM-T20");
    }

    void parametres()
    {
        QFETCH(QVariantMap, stockes);
        QFETCH(bool, thermique);
        QFETCH(int, largeur);
        QFETCH(bool, automatique);
        QFETCH(QString, imprimante);
        // The settings are saved before the controller is built, because the checks that follow
        // read its options without any printing in between.
        session_scope([&](Session& s) {
            for (auto it = stockes.cbegin(); it != stockes.cend(); ++it)
                Parametre::set(s, QStringLiteral("impression"), it.key(), it.value());
        });
        PrinterController c;
        QCOMPARE(c.options->type_impression == TypeImpression::THERMIQUE, thermique);
        QCOMPARE(c.options->largeur_caracteres(), largeur);
        QCOMPARE(c.ticket_printer->_get_max_chars(), largeur);
        QCOMPARE(c.options->impression_auto, automatique);
        QCOMPARE(c.options->nom_imprimante.value_or(QString()), imprimante);
        QCOMPARE(c.ticket_printer->printer_name, imprimante);

        // A setting saved later applies at the next operation.
        session_scope([](Session& s) { Parametre::set(s, QStringLiteral("impression"), QStringLiteral("format_ticket"), QStringLiteral("58mm")); });
        // Printing is what makes the controller read its settings again. The rows that began at 42
        // columns show it: the existing ticket printer must then answer 32.
        QVERIFY(c.imprimer_ticket(exemple()));
        QCOMPARE(c.ticket_printer->_get_max_chars(), 32);
    }

    // The store says "thermal" and the caller's options say PDF. Reloading must neither replace
    // the caller's object nor write the stored values into it, so both the pointer and its
    // contents are checked.
    void options_de_l_appelant_gardees()
    {
        session_scope([](Session& s) { Parametre::set(s, QStringLiteral("impression"), QStringLiteral("type_impression"), QStringLiteral("thermal")); });
        auto o = options_de(FormatTicket::LARGEUR_58, QStringLiteral("Caisse"));
        o->type_impression = TypeImpression::PDF;
        PrinterController c(o);
        c.recharger_parametres();
        QVERIFY(c.options == o);
        QVERIFY(o->type_impression == TypeImpression::PDF);
        QCOMPARE(o->largeur_caracteres(), 32);
    }

    void filtre_des_imprimantes()
    {
        auto s = std::make_shared<FileSpooler>(m_db->folder() + QStringLiteral("/liste"));
        // "PDF" or "fax" somewhere in a name is not enough to hide a printer: "Mon PDF" and "fax
        // du bureau" stay, in the order they were added. The empty name is dropped. If the
        // printers cannot be listed, the result is an empty list and not an error.
        for (const char* nom : {"Fax", "fax du bureau", "Microsoft XPS", "OneNote", "Adobe PDF", "PDFCreator",
                                "Mon PDF", "EPSON TM-T20", ""})
            s->add_printer(QString::fromUtf8(nom));
        platform::set_spooler(s);
        PrinterController c;
        QCOMPARE(c.get_imprimantes_disponibles(), QStringList({"fax du bureau", "Mon PDF", "EPSON TM-T20"}));
        s->fail_step(QStringLiteral("EnumPrinters"), QStringLiteral("service arrêté"));
        QVERIFY(c.get_imprimantes_disponibles().isEmpty());
    }

    void noms_des_factures()
    {
        PrinterController c;
        c.horloge = horloge_fixe;
        QStringList ecrits;
        // This generator only notes the path it is given and reports success, so the naming rules
        // can be tested without writing a file.
        c.set_generateur_pdf([&](const QVariantMap&, const QString& f) {
            ecrits << f;
            return true;
        });
        // No folder in force: below the program's own folder, never the working one.
        const QString sans_dossier = c.imprimer_facture(QVariantMap{{"numero", "../../VTE 7/x"}}).value_or(QString());
        // The number could otherwise lead out of the folder. In "../../VTE 7/x" the leading dots
        // go, and the slashes and the space become underscores: what is left is "_.._VTE_7_x", a
        // plain file name after "facture_".
        QCOMPARE(QFileInfo(sans_dossier).fileName(), QStringLiteral("facture__.._VTE_7_x.pdf"));
        QVERIFY(QFileInfo(sans_dossier).absoluteFilePath().startsWith(QDir(get_app_base_dir()).absolutePath()));
        // Without a number, the name is made from the clock's date and time.
        QCOMPARE(c.imprimer_facture(QVariantMap{}).value_or(QString()).section('/', -1), QStringLiteral("facture_20250307_090500.pdf"));

        // This folder does not exist yet, and its parent does not either; the controller must
        // create both before the generator is called. A path chosen by the caller is then used as
        // it is, even with a folder in force and without an extension.
        const QString dossier = m_db->folder() + QStringLiteral("/pdf/neuf");
        session_scope([&](Session& s) {
            Parametre::set(s, QStringLiteral("impression"), QStringLiteral("impression_auto"), QStringLiteral("oui"));
            Parametre::set(s, QStringLiteral("impression"), QStringLiteral("dossier_pdf"), dossier);
        });
        QCOMPARE(c.imprimer_facture(QVariantMap{{"numero", "VTE-9"}}), std::optional<QString>(dossier + "/facture_VTE-9.pdf"));
        QVERIFY(QDir(dossier).exists());
        QCOMPARE(c.imprimer_facture(QVariantMap{}, QStringLiteral("choisi")), std::optional<QString>(QStringLiteral("choisi")));

        // An exception from the generator must not leave the controller: it becomes an empty
        // result, the same answer as for a failed invoice.
        c.set_generateur_pdf([](const QVariantMap&, const QString&) -> bool { throw std::runtime_error("disque plein"); });
        QCOMPARE(c.imprimer_facture(QVariantMap{{"numero", "VTE-9"}}), std::nullopt);

        // The invoice generator of the document layer writes the file.
        c.set_generateur_pdf(nullptr);
        const auto ecrit = c.imprimer_facture(
            QVariantMap{{"numero", "VTE-10"},
                        {"facture", QVariantMap{{"numero", "VTE-10"}, {"total", 1500},
                                                {"lignes", QVariantList{QVariantMap{{"designation", "Savon"}, {"quantite", 3},
                                                                                    {"prix", 500}, {"total", 1500}}}}}},
                        {"client", QVariantMap{{"nom", "Awa"}}}});
        QVERIFY(ecrit);
        QFile pdf(*ecrit);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file starts with these five bytes, which shows that a real document was written
        // and not just an empty file.
        QVERIFY(pdf.read(5) == "%PDF-");
    }

    void test_d_impression()
    {
        PrinterController c;
        QVERIFY(c.imprimer_test());
        QCOMPARE(m_spooler->jobs().size(), size_t(1));
        QVERIFY(m_spooler->jobs()[0].data.contains("FACTURE #TEST-001"));
        QVERIFY(m_spooler->jobs()[0].data.contains("TEST D'IMPRESSION"));

        // With the "classic" type, the test page goes to the PDF generator instead of the printer.
        // The number of jobs therefore stays at 1, the one left by the thermal test above.
        session_scope([](Session& s) { Parametre::set(s, QStringLiteral("impression"), QStringLiteral("type_impression"), QStringLiteral("classic")); });
        QString fichier;
        c.set_generateur_pdf([&](const QVariantMap& d, const QString& f) {
            fichier = f;
            // Returning false makes imprimer_test fail, so this also checks that the invoice data
            // was handed over with its number.
            return d.value("facture").toMap().value("numero") == QStringLiteral("TEST-001");
        });
        QVERIFY(c.imprimer_test());
        QVERIFY(fichier.section('/', -1).startsWith(QStringLiteral("test_impression_")));
        QCOMPARE(m_spooler->jobs().size(), size_t(1));
    }

    void ticket_d_une_vente()
    {
        TicketVente t;
        t.entreprise = {QStringLiteral("Boutique Étoile du Fleuve"), QStringLiteral("Rue 12, Quartier du Marché Central"),
                        QStringLiteral("70 00 00 00"), QString()};
        t.numero = QStringLiteral("VTE-42");
        t.client = QStringLiteral("Client divers");
        t.lignes = {LigneImprimee{QStringLiteral("Riz parfumé sac 5 kg"), 2, QStringLiteral("Sac"), 4500, 9000},
                    LigneImprimee{QStringLiteral("Huile"), 1.5, QStringLiteral("Litre"), 1200, 1800}};
        t.total = 10800;
        t.mode_paiement = QStringLiteral("Especes");
        t.montant_paye = 15000;
        TicketPrinter p(options_de(FormatTicket::LARGEUR_80));
        p.horloge = horloge_fixe;
        QByteArray attendu = dore_80();
        // The typed sale gives the golden ticket except for the unit "Litre", which the sample map
        // does not have. The longer detail takes 17 columns instead of 11, so the padding shrinks
        // from 24 spaces to 18.
        attendu.replace(article("Huile", "1.5 x 1200F", "1800F", 42), article("Huile", "1.5 Litre x 1200F", "1800F", 42));
        QCOMPARE(p._generer_ticket(PrinterController::donnees_ticket(t)), attendu);
    }

private:
    std::unique_ptr<TempShopDatabase> m_db;
    std::shared_ptr<FileSpooler> m_spooler;
};

// The .moc file is included after this because a Q_OBJECT class is defined in a .cpp file here,
// and the code generated for it needs to see the class.
QTEST_MAIN(TstTicketPrinter)
#include "tst_ticket_printer.moc"
