// The PDF exports read back with poppler: the purchase order (upper-cased
// names, purchase prices for entries without an estimate, its header on
// every page), the stock history in packagings with its summary, the simple
// invoice, the report, and a target that cannot be written. The compact
// stock form by table, and a sack sold by the kilo on each document.
#include "core/config/defaults.h"
#include "core/db/session.h"
#include "core/services/export_pdf_service.h"
#include "core/services/pdf_export_service.h"
#include "support/boite_lue.h"
#include "support/captures.h"
#include "support/fixtures_produit.h"
#include "support/pdf_texte.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <map>
#include <random>

using namespace test_support;
using config::JsonValue;

namespace {

// What a gap between two rows may differ from the table's own, in points
// (the rounding of a row's place, what poppler reads of a word's box).
constexpr double TOLERANCE_D_UN_ECART = 2.0;

// Builds an unsaved product counted in "Pièce"; a factor is the number of pieces in one sub-unit,
// so {"Carton", 12} means 12 pieces. The sub-units keep the order of the list, which the rows on
// equal factors depend on. The name holds & and <b> so that a document reading it as mark-up would
// not print it as typed.
Produit avec_unites(std::initializer_list<std::pair<const char*, double>> unites, double stock = 0.0)
{
    Produit p;
    p.nom = QStringLiteral("Riz & <b>");
    p.unite_base = QStringLiteral("Pièce");
    p.quantite_base = stock;
    for (const auto& [nom, facteur] : unites) {
        SousUnite su;
        su.nom = QString::fromUtf8(nom);
        su.facteur = facteur;
        p.sous_unites.push_back(su);
    }
    return p;
}

// Turns the word of a data row into a product. "cp", like a word not listed here, falls through to
// the last line: Paquet 6, then Carton 12, the smaller first, so that a correct "2 Carton" for 24
// cannot come from taking the sub-units in list order.
Produit produit_nomme(const QString& genre)
{
    if (genre == QLatin1String("carton"))
        return avec_unites({{"Carton", 12}});
    if (genre == QLatin1String("aucune"))
        return avec_unites({});
    if (genre == QLatin1String("zero"))
        return avec_unites({{"Vide", 0}, {"Carton", 12}});
    if (genre == QLatin1String("egaux"))
        return avec_unites({{"Boîte", 12}, {"Caisse", 12}});
    return avec_unites({{"Paquet", 6}, {"Carton", 12}});
}

// Shopping-list entry as the list file holds it; a negative price means none.
JsonValue entree(std::optional<qint64> id, const QString& nom, double quantite, double stock, double prix = -1)
{
    JsonValue e = JsonValue::object();
    // Without an id the member is left out altogether, not written as null or 0.
    if (id)
        e.set_member(QStringLiteral("id"), JsonValue::integer(*id));
    e.set_member(QStringLiteral("nom"), JsonValue::string(nom));
    e.set_member(QStringLiteral("quantite"), JsonValue::number(quantite));
    e.set_member(QStringLiteral("stock_actuel"), JsonValue::number(stock));
    // A price of 0 is written as an estimate; leaving the argument out gives -1 and no member,
    // which is how a test asks for the purchase price instead.
    if (prix >= 0)
        e.set_member(QStringLiteral("prix_estime"), JsonValue::number(prix));
    return e;
}

// The PDF's text with runs of blanks made one, so columns read as words.
QString texte(const QString& chemin, int page = 0)
{
    QString t = texte_pdf(chemin, page);
    // Line breaks are kept, only spaces and tabs are merged. An expected text of several words
    // therefore also checks that they were read on one line, in that order.
    t.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return t;
}

// Fills a movement as given and checks nothing: `base` is the quantity in base units, and the
// stocks before and after need not agree with it. The date is fixed, so tests that recognise rows
// by their date overwrite it.
MouvementDict mouvement(const QString& type, double quantite, const QString& unite, double base, double avant,
                        double apres, double prix, const QString& motif)
{
    MouvementDict m;
    m.date = QStringLiteral("05/03/2025 14:07");
    m.type = type;
    m.quantite = quantite;
    m.unite = unite;
    m.quantite_base = base;
    m.stock_avant = avant;
    m.stock_apres = apres;
    m.prix = prix;
    m.motif = motif;
    return m;
}

} // namespace

// A macro and not a function: QVERIFY2 returns from the function it stands in, so a missing text
// ends the test itself and the failure names the caller's line. The first argument appears twice
// in the expansion, so a call such as texte(cher) may read the PDF more than once.
#define CONTIENT(texte, attendu)                                                                              \
    QVERIFY2((texte).contains(attendu), qPrintable(QStringLiteral("absent: ") + (attendu) + QStringLiteral("\n") + (texte)))

// Exports documents to real files and reads their words back. The database and the directory are
// members, so they last for the whole run and are shared by the tests: a product created by one is
// still there for the next, and each file needs a name of its own, which is why data rows put
// their parameters into it.
class TestPdfExport : public QObject {
    Q_OBJECT

private:
    TempShopDatabase m_db;
    QTemporaryDir m_dir;

    QString chemin(const QString& nom) const { return m_dir.filePath(nom); }

private slots:
    void formater_stock_data()
    {
        QTest::addColumn<QString>("produit");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("texte");
        // 25 is 2 × 12 with 1 left over; the Paquet of 6 does not fit into 1, so it is passed over
        // and the rest is given in pieces.
        QTest::newRow("deux cartons et une pièce") << "cp" << 25.0 << "2 Carton, 1 Pièce";
        QTest::newRow("cartons ronds") << "cp" << 24.0 << "2 Carton";
        QTest::newRow("sous le plus petit") << "cp" << 5.0 << "5 Pièce";
        // 13.5 is one Carton and 1.5 pieces. A rest with a fraction takes two decimals, a whole
        // one none.
        QTest::newRow("reste décimal") << "cp" << 13.5 << "1 Carton, 1.50 Pièce";
        // With nothing to split, the amount falls to the base unit with two decimals, unlike the
        // "5 Pièce" of the row above it.
        QTest::newRow("zéro") << "cp" << 0.0 << "0.00 Pièce";
        QTest::newRow("sans sous-unité") << "aucune" << 1234.5 << "1,234.50 Pièce";
        // The rest of 0.000001 is not zero, so the piece part is written and then rounds to 0; an
        // exact 24 has no such part, as "cartons ronds" shows.
        QTest::newRow("reste infime") << "carton" << 24.000001 << "2 Carton, 0 Pièce";
        QTest::newRow("facteur au-dessus") << "carton" << 5.0 << "5 Pièce";
        QTest::newRow("négatif") << "carton" << -5.0 << "-5 Pièce";
        // A negative stock is not split into sub-units: -25 stays in pieces although it is more
        // than two cartons.
        QTest::newRow("négatif au-delà d'un carton") << "carton" << -25.0 << "-25 Pièce";
        // A factor of 0 has to be skipped before the stock is divided by it; 25 then splits on the
        // Carton as usual.
        QTest::newRow("facteur 0 ignoré") << "zero" << 25.0 << "2 Carton, 1 Pièce";
        // Both sub-units hold 12, and the first in the product's list wins: ordering them by
        // factor must not swap equals.
        QTest::newRow("facteurs égaux: le premier") << "egaux" << 25.0 << "2 Boîte, 1 Pièce";
    }
    void formater_stock()
    {
        QFETCH(QString, produit);
        QFETCH(double, quantite);
        QFETCH(QString, texte);
        const Produit p = produit_nomme(produit);
        QCOMPARE(test_support::sans_isolats(ExportPDFService::formater_stock(quantite, &p)), texte);
    }
    void formater_stock_sans_produit() { QCOMPARE(ExportPDFService::formater_stock(1234.5), QStringLiteral("1,234.50")); }

    // Three entries: an accented name upper-cased, a product priced by its
    // purchase price, an unknown product with its own estimate, mark-up
    // characters printed as typed.
    void bon_de_commande()
    {
        const Produit riz = session_scope([](Session& s) { return creer_produit_avec_sous_unites(s, 3); });
        // chemin() only joins names, so these three folders do not exist yet and the export has to
        // create them.
        const QString f = chemin(QStringLiteral("commande/sous/dossier/liste.pdf"));
        const docs::Resultat r = PDFExportService::export_shopping_list(
            {entree(riz.id, QStringLiteral("épices fines"), 2.5, 3),
             entree(999999, QStringLiteral("Sel & <b>"), 3, 0, 1500),
             entree(std::nullopt, QStringLiteral("Huile"), 1000, 12000, 1234567)},
            f);
        QVERIFY2(r.ok, qPrintable(r.message));
        garder_fichier(f);
        const QString t = texte(f);
        CONTIENT(t, QStringLiteral("BON DE COMMANDE"));
        CONTIENT(t, QStringLiteral("Liste prévisionnelle des achats"));
        CONTIENT(t, QStringLiteral("Nombre de références : 3"));
        // 2.5 + 3 + 1000; quantities are added across entries whatever each product is counted in.
        CONTIENT(t, QStringLiteral("Volume total : 1005.5 unités"));
        // The entry has no estimate, so the 100 comes from the product saved above, found by its
        // id: 2.5 × 100 = 250. Stock and quantity are printed without grouping, amounts with a
        // space between thousands.
        CONTIENT(t, QStringLiteral("ÉPICES FINES 3 2.5 100 250 FCFA"));
        // The id is unknown to the database, yet the entry's own estimate is enough: 3 × 1500 =
        // 4500. The mark-up is upper-cased along with the name, not interpreted.
        CONTIENT(t, QStringLiteral("SEL & <B> 0 3 1 500 4 500 FCFA"));
        CONTIENT(t, QStringLiteral("HUILE 12000 1000 1 234 567 1 234 567 000 FCFA"));
        // 250 + 4 500 + 1 234 567 000, so the total includes the line priced from the database as
        // well as the two with estimates.
        CONTIENT(t, QStringLiteral("TOTAL GÉNÉRAL 1 234 571 750 FCFA"));
        CONTIENT(t, QStringLiteral("[Cachet & Signature]"));
        // A product the shop does not know, without an estimate: priced 0.
        const auto inconnu = lignes_commande({entree(424242, QStringLiteral("X"), 2, 0)});
        QCOMPARE(inconnu.at(0).prix_estime, 0.0);
        CONTIENT(t, QStringLiteral("PelvorPOS 360 - Document généré automatiquement le ")
                           + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }

    // An order past one page: its header row opens every page.
    void bon_de_commande_long()
    {
        std::vector<JsonValue> items;
        for (int i = 1; i <= 70; ++i)
            items.push_back(entree(std::nullopt, QStringLiteral("Produit %1").arg(i), 1, 0, 100));
        const QString f = chemin(QStringLiteral("longue.pdf"));
        QVERIFY(PDFExportService::export_shopping_list(items, f).ok);
        const int pages = pages_pdf(f);
        // With a single page the loop below would say nothing about a repeated header.
        QVERIFY(pages >= 2);
        // Pages count from 1. Only pages that hold a product row are checked, so a last page with
        // nothing but the total may go without the header.
        for (int p = 1; p <= pages; ++p)
            if (texte(f, p).contains(QStringLiteral("PRODUIT ")))
                QVERIFY2(texte(f, p).contains(QStringLiteral("Désignation Stock Quantité Prix Unit. Total")),
                         qPrintable(QStringLiteral("page %1").arg(p)));
        CONTIENT(texte(f, pages), QStringLiteral("TOTAL GÉNÉRAL 7 000 FCFA"));
    }

    // Rows of several lines: each row's name and figures stand on one page,
    // under the header that page repeats, and nothing is drawn at the
    // sheet's edge or over the header. A name of 80 letters in one word
    // too, which only breaks inside itself.
    void bon_de_commande_lignes_entieres()
    {
        std::vector<JsonValue> items;
        // Writes the row's number at both ends of its name, so the start and the end of a wrapped
        // name can be found apart. Ordinary names make 5 + 489 + 6 = 500 characters, row 31 makes
        // 5 + 70 + 5 = 80 with no space in it. The two digits hold for numbers up to 99.
        const auto nom = [](int i) {
            const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            if (i == 31)
                return QStringLiteral("deb") + n + QString(70, QLatin1Char('x')) + QStringLiteral("fin") + n;
            QString milieu;
            // Each turn adds 14 characters, so the loop stops at 490, just enough for the 489 kept
            // below. A shorter phrase could stop too early and leave the name under 500.
            while (milieu.size() < 480)
                milieu += QStringLiteral(" grain parfumé");
            return QStringLiteral("deb") + n + milieu.left(489) + QStringLiteral(" fin") + n;
        };
        for (int i = 1; i <= 60; ++i)
            items.push_back(entree(std::nullopt, nom(i), 7000 + i, 5000 + i, 1));
        QCOMPARE(nom(2).size(), 500);
        QCOMPARE(nom(31).size(), 80);
        const QString f = chemin(QStringLiteral("lignes_entieres.pdf"));
        QVERIFY(PDFExportService::export_shopping_list(items, f).ok);
        garder_fichier(f);
        const std::vector<MotPdf> mots = mots_pdf(f);
        QVERIFY(!mots.empty());
        QVERIFY(pages_pdf(f) >= 5);
        for (int i = 1; i <= 60; ++i) {
            const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            // The search is in upper case because the order prints names that way. It looks for a
            // prefix, since in row 31 the letters follow the marker without a space; the end
            // marker is looked for as a suffix for the same reason.
            const auto debut = pages_ou(mots, [&](const QString& m) { return m.startsWith(QStringLiteral("DEB") + n); });
            const auto fin = pages_ou(mots, [&](const QString& m) { return m.endsWith(QStringLiteral("FIN") + n); });
            const auto stock = pages_ou(mots, [&](const QString& m) { return m == QString::number(5000 + i); });
            const auto quantite = pages_ou(mots, [&](const QString& m) { return m == QString::number(7000 + i); });
            // Each of the four marks must be found on exactly one page, and on the same one. A
            // name cut by a page break has its start and end on different pages; a row missing
            // from the document has no page at all and fails too.
            QVERIFY2(debut.size() == 1 && fin == debut && stock == debut && quantite == debut,
                     qPrintable(QStringLiteral("ligne %1 sur plusieurs pages").arg(i)));
        }
        const QStringList defauts =
            mots_mal_places(mots, {"Désignation", "Stock", "Quantité", "Prix", "Unit.", "Total"});
        QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join(QLatin1Char('\n'))));
    }

    // No blank where no row would split: a blank row stands only before a
    // row that a page's foot would cut, down to that foot; between two rows
    // of a page, and under the header a page repeats, the table's own row
    // gap alone. Names of many lengths, with spaces of varied words and in
    // one word, so that the rows' heights are foreseen before they are
    // laid out.
    void bon_de_commande_sans_trou_data()
    {
        QTest::addColumn<QStringList>("longueurs");   // cycled over the rows: "<caractères> <espaces|mot>"
        QTest::addColumn<quint32>("graine0");          // draws the words
        QTest::newRow("500 avec des espaces") << QStringList{"500 espaces"} << 4u;
        QTest::newRow("quatre longueurs") << QStringList{"80 espaces", "80 mot", "500 espaces", "500 mot"} << 8u;
        QTest::newRow("mixte") << QStringList{"120 espaces", "300 espaces", "40 espaces", "500 espaces", "200 mot"}
                               << 11u;
    }
    void bon_de_commande_sans_trou()
    {
        QFETCH(QStringList, longueurs);
        QFETCH(quint32, graine0);
        static const QStringList mots{"riz", "parfumé", "grain", "long", "sac", "de", "cinquante", "kilogrammes",
                                      "huile", "arachide", "raffinée", "bidon", "vingt", "litres", "sucre",
                                      "cristallisé", "blanc", "savon", "lessive", "extra", "paquet", "douze"};
        quint32 graine = graine0;
        const auto nom = [&](int i) {
            // Row 1 takes the first entry and the list starts over when it runs out: with four
            // lengths, row 5 is again "80 espaces".
            const QStringList l = longueurs.at((i - 1) % longueurs.size()).split(QLatin1Char(' '));
            const int taille = l.at(0).toInt();
            const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            QString milieu;
            while (milieu.size() < taille) {
                // Unsigned arithmetic wraps modulo 2^32, which this generator counts on. The word
                // is picked from the high half because the low bits of such a generator repeat
                // after few steps. The state is captured by reference, so the texts depend on
                // nom() being called once per row, in order.
                graine = graine * 1103515245u + 12345u;
                milieu += l.at(1) == QLatin1String("mot") ? QStringLiteral("x")
                                                            : QStringLiteral(" ") + mots.at(int((graine >> 16) % mots.size()));
            }
            const QString fin = l.at(1) == QLatin1String("mot") ? QStringLiteral("fin") + n : QStringLiteral(" fin") + n;
            // The middle is cut to what the two markers leave, so the length is exact: for 80 in
            // one word, 5 + 70 + 5; with spaces, 5 + 69 + 6. The loop above gathers at least the
            // full length, so the cut never comes up short.
            return QStringLiteral("deb") + n + milieu.left(taille - 5 - fin.size()) + fin;
        };
        std::vector<JsonValue> items;
        for (int i = 1; i <= 60; ++i)
            items.push_back(entree(std::nullopt, nom(i), 7000 + i, 5000 + i, 1));
        const QString f = chemin(QStringLiteral("sans_trou_%1_%2.pdf").arg(QString::number(qHash(longueurs.join('|')))).arg(graine0));
        QVERIFY(PDFExportService::export_shopping_list(items, f).ok);
        garder_fichier(f);
        const std::vector<MotPdf> mots_lus = mots_pdf(f);
        QVERIFY(!mots_lus.empty());
        // Each row's extent on its page: its words from its name's start to
        // the next row's, the header's words left out.
        struct Rangee {
            int page = 0;
            // The top starts far below and the bottom far above a sheet, so the first word read
            // sets both; page 0 stands for a row not found yet.
            double haut = 1e9;
            double bas = -1e9;
        };
        // One more than the rows, so that row i sits at index i; index 0 stays unused.
        std::vector<Rangee> rangees(61);
        std::map<int, double> bas_entete;
        const QStringList entete{"Désignation", "Stock", "Quantité", "Prix", "Unit.", "Total"};
        int courante = 0;
        // Words are given to the latest row whose start marker was met, so this depends on
        // mots_pdf listing a row's words after its marker and before the next one.
        for (const MotPdf& m : mots_lus) {
            // Product names are printed in upper case, so a shop word cannot be taken for one of
            // these mixed-case titles.
            if (entete.contains(m.texte)) {
                bas_entete[m.page] = std::max(bas_entete[m.page], m.cadre.bottom());
                continue;
            }
            if (m.texte.startsWith(QStringLiteral("DEB"))) {
                const int i = m.texte.mid(3, 2).toInt();
                // Only the first sighting of a marker opens a row; a later one leaves the recorded
                // page alone.
                if (i >= 1 && i <= 60 && rangees[size_t(i)].page == 0) {
                    courante = i;
                    rangees[size_t(i)].page = m.page;
                }
            }
            // Drops what comes before the first row, such as the document's title, and words on a
            // later page than the one the row began on. Words under the last row of a page may
            // still count towards it, without effect: a row's bottom is used only when the next
            // row stands on the same page.
            if (courante == 0 || m.page != rangees[size_t(courante)].page)
                continue;
            rangees[size_t(courante)].haut = std::min(rangees[size_t(courante)].haut, m.cadre.top());
            rangees[size_t(courante)].bas = std::max(rangees[size_t(courante)].bas, m.cadre.bottom());
        }
        // The row gap: the least between two rows of a page; under the
        // header, the first page's, where no blank can stand.
        double ecart = 1e9;
        // Takes the least gap as the table's own, since blank can only widen a gap. Pairs across a
        // page break are left out, as their heights belong to different sheets.
        for (int i = 1; i < 60; ++i)
            if (rangees[size_t(i)].page == rangees[size_t(i + 1)].page)
                ecart = std::min(ecart, rangees[size_t(i + 1)].haut - rangees[size_t(i)].bas);
        // If no two rows shared a page, the gap would keep its starting value and no blank could
        // exceed it.
        QVERIFY(ecart < 1e9);
        const double sous_l_entete = rangees[1].haut - bas_entete[rangees[1].page];
        QStringList trous;
        for (int i = 1; i <= 60; ++i) {
            const Rangee& r = rangees[size_t(i)];
            QVERIFY2(r.page > 0, qPrintable(QString::number(i)));
            // The first row of a page has no neighbour above it, so it is measured from the bottom
            // of that page's header and judged against the first page's distance; other rows are
            // measured from the row above.
            const bool premiere = i == 1 || rangees[size_t(i - 1)].page != r.page;
            const double au_dessus = premiere ? r.haut - bas_entete[r.page] : r.haut - rangees[size_t(i - 1)].bas;
            // With a least gap of 6 pt, a row 8 pt under its neighbour passes and one at 8.5 pt is
            // listed. Faults are gathered so that the message shows the whole set, not just the
            // first.
            if (au_dessus > (premiere ? sous_l_entete : ecart) + TOLERANCE_D_UN_ECART)
                trous << QStringLiteral("ligne %1 (page %2) : %3 pt au-dessus, écart %4 pt")
                             .arg(i).arg(r.page).arg(au_dessus, 0, 'f', 1).arg(premiere ? sous_l_entete : ecart, 0, 'f', 1);
        }
        QVERIFY2(trous.isEmpty(), qPrintable(trous.join(QLatin1Char('\n'))));
        const QStringList defauts = mots_mal_places(mots_lus, entete);
        QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join(QLatin1Char('\n'))));
    }

    // Stored texts of every sort (words, one word, short words, 8 to 500
    // characters) drawn at random over each layer table that holds them:
    // no row stands under more blank than the table's least gap between
    // rows and 1 pt, but the first under a page's header, and nothing is
    // drawn at the sheet's edge or over the header.
    void sans_trou_au_hasard_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<quint32>("graine");
        // Makes 40 rows, 20 seeds for each table. The seed is part of the row's name, so a failing
        // layout can be run again on its own.
        for (const char* table : {"liste d'achat", "historique"})
            for (quint32 graine = 1; graine <= 20; ++graine)
                QTest::addRow("%s, graine %u", table, graine) << QString::fromLatin1(table) << graine;
    }
    void sans_trou_au_hasard()
    {
        QFETCH(QString, table);
        QFETCH(quint32, graine);
        quint32 g = graine;
        // Returns 0 to n - 1, so n must be above 0. Each call moves the state on: adding a draw or
        // changing the order of two changes the texts of every later row for a given seed.
        const auto tirer = [&](int n) {
            g = g * 1103515245u + 12345u;
            return int((g >> 16) % quint32(n));
        };
        static const QStringList mots{"riz", "parfumé", "grain", "long", "sac", "de", "cinquante", "kilogrammes",
                                      "huile", "arachide", "raffinée", "bidon", "vingt", "litres", "sucre",
                                      "cristallisé", "blanc", "savon", "lessive", "extra", "paquet", "douze"};
        // Row `i`'s text between its two markers: words, one word or short words.
        const auto texte_de = [&](int i) {
            // 8 + (0 to 492) gives lengths from 8 to 500.
            const int taille = 8 + tirer(493);
            const int sorte = tirer(3);
            const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            // Its own word, so that a line break inside the one word leaves it whole.
            const QString fin = QStringLiteral(" fin") + n;
            QString t = QStringLiteral("deb") + n;
            while (t.size() < taille)
                t += sorte == 1 ? QStringLiteral("x")
                                : QStringLiteral(" ") + (sorte == 0 ? mots.at(tirer(int(mots.size())))
                                                                    : QStringLiteral("ab").left(1 + tirer(2)));
            // The end marker takes 6 characters, and the floor of 5 keeps the start marker whole
            // when the drawn length is too small for both: a length of 8 would leave 2, so "deb07"
            // is kept and the text becomes "deb07 fin07", 11 characters. From a length of 11 on,
            // the text has exactly the drawn length.
            return t.left(std::max(5, taille - int(fin.size()))) + fin;
        };
        // A row's words: its text's first and last, and its figures.
        static const QRegularExpression marque(QStringLiteral("^deb(\\d\\d)|fin(\\d\\d)$"),
                                               QRegularExpression::CaseInsensitiveOption);
        const auto marquee = [](const QString& mot) {
            const QRegularExpressionMatch m = marque.match(mot);
            // Only one of the two groups is filled, depending on which marker matched. -1 means
            // the word belongs to no row in particular, which keeps it apart from row 0.
            return m.hasMatch() ? (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toInt() : -1;
        };
        const int n = 45;
        const QString f = chemin(QStringLiteral("hasard_%1_%2.pdf").arg(table == QLatin1String("historique")).arg(graine));
        QStringList entete;
        // Tells which row a printed word identifies. Each table sets its own, because a row is
        // known by its date in the history and by its stock and quantity in the order.
        std::function<int(const QString&)> debut;
        if (table == QLatin1String("historique")) {
            std::vector<MouvementDict> mouvements;
            for (int i = 0; i < n; ++i) {
                MouvementDict m = mouvement(QStringLiteral("ENTREE"), 1, QStringLiteral("Pièce"), 1, i, i + 1, 0,
                                            texte_de(i));
                // Gives each row a day of its own, so its date is its number: row 31 is dated
                // 01/02/2025.
                m.date = QDate(2025, 1, 1).addDays(i).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 14:07");
                mouvements.push_back(m);
            }
            // Stocks of one line, so that a row's motif and date say its extent.
            const Produit p = avec_unites({});
            ExportPDFService service;
            QVERIFY(service.document(mouvements, p, QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025"),
                                     QStringLiteral("Tous"))
                        .enregistrer(f)
                        .ok);
            entete = {"Date", "Type", "Quantité", "Stock", "Avant", "Après", "Prix", "Motif"};
            debut = [marquee, n](const QString& mot) {
                // The date is turned back into the row's number by counting days from 1 January.
                // Dates outside the table give numbers too: the 31/12/2025 of the period gives
                // 364, beyond the last row.
                const QDate d = QDate::fromString(mot, QStringLiteral("dd/MM/yyyy"));
                return d.isValid() ? int(QDate(2025, 1, 1).daysTo(d)) : marquee(mot);
            };
        } else {
            std::vector<JsonValue> items;
            for (int i = 0; i < n; ++i)
                items.push_back(entree(std::nullopt, texte_de(i), 7000 + i, 5000 + i, 1));
            QVERIFY(PDFExportService::export_shopping_list(items, f).ok);
            entete = {"Désignation", "Stock", "Quantité", "Prix", "Unit.", "Total"};
            debut = [marquee, n](const QString& mot) {
                bool chiffre = false;
                const int v = mot.toInt(&chiffre);
                // The figures mark the row as well as the name does: 5007 and 7007 both lead to
                // row 7. The ranges do not overlap, and a price of 1 falls in neither.
                if (chiffre && v >= 5000 && v < 5000 + n)
                    return v - 5000;
                if (chiffre && v >= 7000 && v < 7000 + n)
                    return v - 7000;
                return marquee(mot);
            };
        }
        garder_fichier(f);
        const std::vector<MotPdf> lus = mots_pdf(f);
        const std::vector<RangeeLue> rangees = rangees_lues(lus, n, debut);
        // A row that was not found has no place on a page, so its absence is reported here before
        // the gaps between rows are measured.
        for (int i = 0; i < n; ++i)
            QVERIFY2(rangees[std::size_t(i)].page > 0, qPrintable(QStringLiteral("rangée %1 absente").arg(i)));
        const QStringList trous = trous_entre_rangees(rangees);
        QVERIFY2(trous.isEmpty(), qPrintable(trous.join(QLatin1Char('\n'))));
        const QStringList defauts = mots_mal_places(lus, entete);
        QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join(QLatin1Char('\n'))));
    }

    // The stock history as the shop's records mix it (generator seeded
    // 1000 + k): 30 to 80 movements, each reason 8 to 60, 60 to 200 or 200
    // to 500 characters of shop words, one word of letters, or short words
    // with accents, figures and signs; prices 0 or up to 99 999 999. No
    // row stands more than 3 pt lower under the row above than the rows'
    // median gap, but the first under a page's header: a row is never
    // pushed down by blank, nor stretched to the page's foot.
    void historique_sans_bande_blanche_data()
    {
        QTest::addColumn<quint32>("k");
        for (quint32 k = 1; k <= 20; ++k)
            QTest::addRow("graine %u", 1000 + k) << k;
    }
    void historique_sans_bande_blanche()
    {
        QFETCH(quint32, k);
        // The engine's sequence is fixed by the standard, but what uniform_int_distribution makes
        // of it is left to each library, so one seed can give different documents on different
        // platforms.
        std::mt19937 hasard(1000 + k);
        const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(hasard); };
        static const QStringList mots{"riz", "parfumé", "sac", "de", "cinquante", "kilos", "huile", "arachide",
                                      "bidon", "vingt", "litres", "sucre", "en", "poudre", "savon", "lessive",
                                      "carton", "douze", "boîtes", "lait", "concentré", "livraison", "retour",
                                      "client", "casse", "inventaire", "magasin", "dépôt"};
        static const QStringList courts{"é", "à", "12", "kg", "x", "&", "5L", "n°3", "ç", "lot", "B", "ôté"};
        const int n = entre(30, 80);
        std::vector<MouvementDict> mouvements;
        for (int i = 0; i < n; ++i) {
            const int classe = entre(0, 2);
            const int taille = classe == 0 ? entre(8, 60) : classe == 1 ? entre(60, 200) : entre(200, 500);
            const int sorte = entre(0, 2);
            const QString no = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            // Markers of its own at both ends: the row's extent, whatever wraps.
            QString corps;
            // The 12 leaves room for the two markers and a space. The length is approximate: the
            // last word is added whole and may run past it, and a size of 12 or less adds no word
            // at all.
            while (corps.size() + 12 < taille) {
                if (sorte == 1)
                    corps += QChar(QLatin1Char(char('a' + entre(0, 25))));
                else
                    corps += QLatin1Char(' ') + (sorte == 0 ? mots.at(entre(0, int(mots.size()) - 1))
                                                            : courts.at(entre(0, int(courts.size()) - 1)));
            }
            // About half of the prices are 0, which the history prints as "-"; the others go up to
            // eight digits.
            const double prix = entre(0, 1) ? 0.0 : double(entre(100, 99'999'999));
            // The spaces make both markers words of their own, including beside the unbroken run
            // of letters, so the pattern further down can ask for a whole word. The body is
            // trimmed first because the drawn words each begin with a space.
            MouvementDict m = mouvement(QStringLiteral("ENTREE"), 1, QStringLiteral("Pièce"), 1, i, i + 1, prix,
                                        QStringLiteral("deb") + no + (sorte == 1 ? QStringLiteral(" ") : QString())
                                            + corps.trimmed().prepend(QLatin1Char(' ')) + QStringLiteral(" fin") + no);
            m.date = QDate(2025, 1, 1).addDays(i).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 14:07");
            mouvements.push_back(m);
        }
        const QString f = chemin(QStringLiteral("historique_graine_%1.pdf").arg(1000 + k));
        QVERIFY((ExportPDFService().exporter_historique(mouvements, avec_unites({}), QStringLiteral("01/01/2025"),
                                                        QStringLiteral("31/12/2025"), QStringLiteral("Tous"), f)).ok);
        garder_fichier(f);
        static const QRegularExpression marque(QStringLiteral("^(?:deb|fin)(\\d\\d)$"));
        // A row is recognised by its date or by either end of its reason. Here n is at most 80, so
        // the last day is 21/03/2025 and two digits are enough for the markers.
        const std::vector<RangeeLue> rangees = rangees_lues(mots_pdf(f), n, [](const QString& mot) {
            const QDate d = QDate::fromString(mot, QStringLiteral("dd/MM/yyyy"));
            if (d.isValid())
                return int(QDate(2025, 1, 1).daysTo(d));
            const QRegularExpressionMatch m = marque.match(mot);
            return m.hasMatch() ? m.captured(1).toInt() : -1;
        });
        std::vector<double> ecarts;
        for (int i = 1; i < n; ++i) {
            QVERIFY2(rangees[size_t(i)].page > 0, qPrintable(QStringLiteral("rangée %1 absente").arg(i)));
            if (rangees[size_t(i)].page == rangees[size_t(i - 1)].page)
                ecarts.push_back(rangees[size_t(i)].haut - rangees[size_t(i - 1)].bas);
        }
        // The median is the yardstick below, and it says little when drawn from a handful of gaps.
        QVERIFY(ecarts.size() > 10);
        // nth_element puts only the middle value in its place and reorders the rest, hence the
        // copy. For an even count it takes the upper of the two middle values: with 12 gaps, the
        // seventh smallest.
        std::vector<double> tries = ecarts;
        std::nth_element(tries.begin(), tries.begin() + std::ptrdiff_t(tries.size() / 2), tries.end());
        const double mediane = tries[tries.size() / 2];
        QStringList trous;
        for (int i = 1; i < n; ++i) {
            const RangeeLue& r = rangees[size_t(i)];
            if (r.page != rangees[size_t(i - 1)].page)
                continue;
            const double blanc = r.haut - rangees[size_t(i - 1)].bas;
            // Measured against the median rather than the mean, so one large blank does not raise
            // the limit it is judged by.
            if (blanc > mediane + 3.0)
                trous << QStringLiteral("rangée %1 (page %2) : %3 pt sous la précédente, écart médian %4 pt")
                             .arg(i).arg(r.page).arg(blanc, 0, 'f', 1).arg(mediane, 0, 'f', 1);
        }
        QVERIFY2(trous.isEmpty(), qPrintable(trous.join(QLatin1Char('\n'))));
    }

    void historique()
    {
        const Produit p = avec_unites({{"Paquet", 6}, {"Carton", 12}}, 25);
        ExportPDFService service;
        const std::vector<MouvementDict> mouvements = {
            mouvement(QStringLiteral("SORTIE"), 5, QStringLiteral("Pièce"), 5, 30, 25, 0, QStringLiteral("-")),
            mouvement(QStringLiteral("AJUSTEMENT"), 1500, QStringLiteral("Pièce"), 1500, 1, 6, 0, QStringLiteral("Inventaire")),
            mouvement(QStringLiteral("ENTREE"), 2.5, QStringLiteral("Carton"), 30, 0, 30, 1500, QStringLiteral("Achat")),
        };
        const QString f = chemin(QStringLiteral("historique.pdf"));
        QVERIFY((service.exporter_historique(mouvements, p, QStringLiteral("01/03/2025"), QStringLiteral("31/03/2025"),
                                             QStringLiteral("Tous"), f)).ok);
        garder_fichier(f);
        const QString t = texte(f);
        CONTIENT(t, QStringLiteral("Historique des mouvements - Riz & <b>"));
        CONTIENT(t, QStringLiteral("Période: 01/03/2025 au 31/03/2025 | Type: Tous"));
        CONTIENT(t, QStringLiteral("Exporté le: "));
        CONTIENT(t, QStringLiteral("Date Type Quantité Stock Avant Stock Après Prix Motif"));
        CONTIENT(t, QStringLiteral("05/03/2025 14:07 SORTIE 5 Pièce 2 Carton, 1 Paquet 2 Carton, 1 Pièce - -"));
        CONTIENT(t, QStringLiteral("AJUSTEMENT 1500 Pièce 1 Pièce 1 Paquet - Inventaire"));
        CONTIENT(t, QStringLiteral("ENTREE 2.5 Carton 0.00 Pièce 2 Carton, 1 Paquet 1,500 Achat"));
        // The current stock is the product's own 25, not the stock after some movement in the
        // list.
        CONTIENT(t, QStringLiteral("STOCK TOTAL 2 Carton, 1 Pièce"));
        CONTIENT(t, QStringLiteral("Résumé:"));
        CONTIENT(t, QStringLiteral("Total entrées: 30.00 Pièce"));
        CONTIENT(t, QStringLiteral("Total sorties: 5.00 Pièce"));
        CONTIENT(t, QStringLiteral("Mouvements: 3"));
        CONTIENT(t, QStringLiteral("Stock actuel: 2 Carton, 1 Pièce"));

        // A price wider than its column stays one figure, smaller.
        const QString cher = chemin(QStringLiteral("historique_cher.pdf"));
        QVERIFY((service.exporter_historique({mouvement(QStringLiteral("ENTREE"), 1, QStringLiteral("Pièce"), 1, 0, 1,
                                                        999999999, QStringLiteral("Achat"))},
                                             p, QString(), QString(), QStringLiteral("Tous"), cher)).ok);
        // The space before the figure and the reason right after it show that the price was
        // neither broken over two lines nor cut.
        CONTIENT(texte(cher), QStringLiteral(" 999,999,999 Achat"));

        // No movement: still a document, the totals at zero.
        const QString vide = chemin(QStringLiteral("vide.pdf"));
        QVERIFY((service.exporter_historique({}, p, QString(), QString(), QStringLiteral("SORTIE"), vide)).ok);
        const QString tv = texte(vide);
        CONTIENT(tv, QStringLiteral("Mouvements: 0"));
        CONTIENT(tv, QStringLiteral("Total entrées: 0.00 Pièce"));
    }

    // A 50 kg sack sold by the kilo at 550: 13.5 kg went out. Each document
    // writes the quantity as the movement list on the screen does, never 14.
    void au_kilo_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("ligne");
        QTest::newRow("historique") << "historique"
                                    << "05/03/2025 14:07 SORTIE 13.5 kg 20 Sac 19 Sac, 36.50 kg 550 Vente";
        // 13.5 × 550 = 7425, grouped with a space in the order and with a comma in the invoice of
        // the next row.
        QTest::newRow("bon de commande") << "commande" << "RIZ BRISÉ 19.73 13.5 550 7 425 FCFA";
        QTest::newRow("facture simple") << "facture" << "Riz brisé 13.5 550 FCFA 7,425 FCFA";
    }
    void au_kilo()
    {
        QFETCH(QString, document);
        QFETCH(QString, ligne);
        const QString f = chemin(document + QStringLiteral("_au_kilo.pdf"));
        if (document == QLatin1String("historique")) {
            // Here the sub-unit is smaller than the base unit: the sack is the base and a kilo is
            // one fiftieth of it, so the factor is below 1.
            Produit sac = avec_unites({{"kg", 0.02}}, 19.73);
            sac.nom = QStringLiteral("Riz brisé 50 kg");
            sac.unite_base = QStringLiteral("Sac");
            QVERIFY((ExportPDFService().exporter_historique(
                         {mouvement(QStringLiteral("SORTIE"), 13.5, QStringLiteral("kg"), 0.27, 20, 19.73, 550,
                                    QStringLiteral("Vente"))},
                         sac, QStringLiteral("01/03/2025"), QStringLiteral("31/03/2025"), QStringLiteral("Tous"), f)).ok);
        } else if (document == QLatin1String("commande")) {
            QVERIFY(PDFExportService::export_shopping_list(
                        {entree(std::nullopt, QStringLiteral("Riz brisé"), 13.5, 19.73, 550)}, f)
                        .ok);
        } else {
            DonneesFactureSimple d;
            d.produits = {{QStringLiteral("Riz brisé"), 13.5, 550}};
            QVERIFY(PDFExportService::export_invoice(d, f).ok);
        }
        garder_fichier(f);
        const QString t = texte(f);
        CONTIENT(t, ligne);
        // The spaces around 14 matter: the history also prints the time 14:07, which must not
        // count as a rounded quantity.
        QVERIFY2(!t.contains(QStringLiteral(" 14 ")), qPrintable(t));
    }

    void facture_simple()
    {
        const QString f = chemin(QStringLiteral("facture.pdf"));
        DonneesFactureSimple d;
        d.numero = QStringLiteral("42");
        d.date = QStringLiteral("05/03/2025");
        // 3 × 1500 + 2.5 × 1000 = 7000. The second name begins in lower case to show that, unlike
        // the order, the invoice prints names as typed.
        d.produits = {{QStringLiteral("Sac de riz"), 3, 1500}, {QStringLiteral("sel fin"), 2.5, 1000}};
        QVERIFY(PDFExportService::export_invoice(d, f).ok);
        garder_fichier(f);
        const QString t = texte(f);
        CONTIENT(t, QStringLiteral("FACTURE"));
        CONTIENT(t, QStringLiteral("N° 42"));
        // No client was set above, so this is the default name.
        CONTIENT(t, QStringLiteral("Client Client divers"));
        CONTIENT(t, QStringLiteral("Date 05/03/2025"));
        CONTIENT(t, QStringLiteral("Sac de riz 3 1,500 FCFA 4,500 FCFA"));
        CONTIENT(t, QStringLiteral("sel fin 2.5 1,000 FCFA 2,500 FCFA"));
        CONTIENT(t, QStringLiteral("TOTAL 7,000 FCFA"));

        // Nothing given: the defaults, no product table.
        const QString vide = chemin(QStringLiteral("facture_vide.pdf"));
        QVERIFY(PDFExportService::export_invoice({}, vide).ok);
        const QString tv = texte(vide);
        CONTIENT(tv, QStringLiteral("N° 001"));
        QVERIFY(!tv.contains(QStringLiteral("Prix unitaire")));
    }

    void rapport()
    {
        DonneesRapportStatistique d;
        d.subtitle = QStringLiteral("Ventes du mois");
        d.periode = {QDate(2025, 3, 1).toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("31/03/2025")};
        // The first record decides the columns, Produit and Ventes. The second gives them in
        // another order with a Marge that has no column and is dropped; the third has no Ventes
        // and still gets its row.
        d.data = {{{QStringLiteral("Produit"), QStringLiteral("Riz")}, {QStringLiteral("Ventes"), 12}},
                  {{QStringLiteral("Ventes"), 3.5}, {QStringLiteral("Produit"), QStringLiteral("Sel")},
                   {QStringLiteral("Marge"), 9}},
                  {{QStringLiteral("Produit"), QStringLiteral("Huile")}}};
        const QString f = chemin(QStringLiteral("rapport.pdf"));
        QVERIFY(PDFExportService::export_report(d, f).ok);
        garder_fichier(f);
        const QString t = texte(f);
        CONTIENT(t, QStringLiteral("Rapport"));
        CONTIENT(t, QStringLiteral("Ventes du mois"));
        CONTIENT(t, QStringLiteral("Période: 01/03/2025 au 31/03/2025"));
        CONTIENT(t, QStringLiteral("Produit Ventes"));
        CONTIENT(t, QStringLiteral("Riz 12"));
        CONTIENT(t, QStringLiteral("Sel 3.5"));
        QVERIFY(!t.contains(QStringLiteral("Marge")));
        CONTIENT(t, QStringLiteral("Huile"));
    }

    // A target that cannot be written: false, the reason given, no throw, and
    // the file already there kept.
    void ecriture_refusee()
    {
        // A plain file stands where a folder is needed, so nothing can be created under it, not
        // even by a user who may write everywhere.
        const QString bloque = chemin(QStringLiteral("un_fichier"));
        QFile fb(bloque);
        QVERIFY(fb.open(QIODevice::WriteOnly));
        fb.close();
        const docs::Resultat r =
            PDFExportService::export_shopping_list({entree(1, QStringLiteral("Riz"), 1, 0, 10)}, bloque + QStringLiteral("/x.pdf"));
        QVERIFY(!r.ok);
        QVERIFY2(!r.message.isEmpty(), "a reason");
        const docs::Resultat h = ExportPDFService().exporter_historique({}, avec_unites({}), QString(), QString(), QString(),
                                                                         bloque + QStringLiteral("/h.pdf"));
        QVERIFY(!h.ok);
        QVERIFY2(h.message.startsWith(QStringLiteral("Impossible de créer le dossier")), qPrintable(h.message));

        const QString ro = chemin(QStringLiteral("lecture_seule"));
        QVERIFY(QDir().mkpath(ro));
        const QString ancien = ro + QStringLiteral("/rapport.pdf");
        QFile fa(ancien);
        QVERIFY(fa.open(QIODevice::WriteOnly));
        fa.write("ancien contenu");
        fa.close();
        // Only the folder loses its write permission; the old report inside keeps its own. The
        // exports below must therefore be refused because of the folder.
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner);
        // Asked while the folder is still restricted: after the permissions are given back it
        // would be writable for everyone who owns it. For a superuser it is writable even now, and
        // the test is skipped.
        const bool protege = !QFileInfo(ro).isWritable();
        const docs::Resultat r2 = PDFExportService::export_report({}, ancien);
        const auto r3 = ExportPDFService().exporter_historique({}, avec_unites({}), QString(), QString(), QString(), ancien);
        // Given back before the checks, since a failing QVERIFY returns at once and the temporary
        // directory could then not delete the file in this folder.
        QFile::setPermissions(ro, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!protege)
            QSKIP("running as a user who writes everywhere");
        QVERIFY(!r2.ok);
        QVERIFY(!r3.ok);
        QVERIFY(fa.open(QIODevice::ReadOnly));
        // Two exports, the report and the history, aimed at this path; the old bytes must have
        // survived both.
        QCOMPARE(fa.readAll(), QByteArray("ancien contenu"));
    }
};

QTEST_MAIN(TestPdfExport)
#include "tst_pdf_export.moc"
