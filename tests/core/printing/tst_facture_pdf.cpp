// The sale invoice PDF and its neighbours: what the written files say
// (pdftotext), the shop identity they take from the settings, their logos,
// their pages and what happens when the file cannot be written.
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/printing/pdf/facture_dorvik.h"
#include "core/printing/pdf/facture_pdf.h"
#include "core/printing/pdf/rapport_pdf.h"
#include "core/printing/pdf/recu_pdf.h"
#include "core/printing/templates/teste4.h"
#include "core/db/config.h"
#include "support/pdf_texte.h"
#include "support/test_support.h"
#include "support/programme_lu.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace test_support;

namespace {

// pdftotext spreads a table row over padded columns and line breaks. Each run of white space
// becomes one plain space here, so a whole row can be matched as one string, such as "Savon 4 000
// 3 Unité 12 000 FCFA".
QString plat(const QString& t)
{
    return t.simplified();
}

// The shop invoice VTE-9 of `lignes` lines of wax prints, for `total`.
pdf::FactureDorvikData facture_de_pagnes(int lignes, double total)
{
    pdf::FactureDorvikData d;
    d.numero = QStringLiteral("VTE-9");
    d.date = QStringLiteral("26/12/2026");
    d.total = total;
    // Names count from 0: of 40 lines the last is "Pagne wax 39", the one facture_boutique looks
    // for. The total set above is the caller's and is not worked out from these lines.
    for (int i = 0; i < lignes; ++i)
        d.lignes.push_back({2.0, QStringLiteral("Pagne wax %1").arg(i), 2.5, 3.5});
    return d;
}

// The total is the caller's, not the sum of the lines, so a test can pick it freely. An empty
// `paye` means that no payment was given, which is not the same as a payment of 0.
DonneesFacturePdf vente(int lignes, double total, std::optional<double> paye)
{
    DonneesFacturePdf d;
    d.numero = QStringLiteral("VTE-42");
    d.date = QStringLiteral("2026-12-26 10:15:00");
    d.client_nom = QStringLiteral("Awa Koné");
    d.total = total;
    d.payment_montant = paye;
    for (int i = 1; i <= lignes; ++i) {
        LigneFacturePdf l;
        l.produit = QStringLiteral("Riz parfumé n°%1").arg(i);
        l.prix = 1250;
        // Odd lines are whole, 2 x 1250 = 2500, and even ones fractional, 1.5 x 1250 = 1875, so an
        // invoice of two lines or more shows both ways of printing a quantity.
        l.quantite = i % 2 ? 2 : 1.5;
        l.total = i % 2 ? 2500 : 1875;
        d.lignes.push_back(l);
    }
    return d;
}

// Drawn size in cm of each picture of page 1 (pdfimages: pixels over ppi).
QList<QSizeF> images_cm(const QString& chemin)
{
    const test_support::ProgrammeLu lu = test_support::lire_le_programme(QStringLiteral("pdfimages"), {QStringLiteral("-list"), chemin});
    QList<QSizeF> tailles;
    const auto lignes = QString::fromUtf8(lu.sortie).split(QLatin1Char('\n'));
    for (const QString& l : lignes) {
        const QStringList c = l.simplified().split(QLatin1Char(' '));
        // pdfimages -list prints a heading and a rule, then one row per picture: column 2 is the
        // type, 3 and 4 the pixels, 12 and 13 the resolution. The size test comes first so that no
        // index runs past a short or empty line; the type test drops the heading and the masks.
        if (c.size() < 14 || c[2] != QLatin1String("image"))
            continue;
        const double w = c[3].toDouble(), h = c[4].toDouble(), xppi = c[12].toDouble(), yppi = c[13].toDouble();
        // Pixels over pixels per inch give inches, hence the 2.54: 600 pixels at 381 ppi are drawn
        // 4 cm wide.
        tailles << QSizeF(w / xppi * 2.54, h / yppi * 2.54);
    }
    return tailles;
}

} // namespace

// Each test stores its settings in a temporary shop database, generates a PDF in that database's
// folder, then reads the file back with the poppler tools. The settings must be stored before the
// generator runs, and the checks bear on the text or pictures found in the file rather than on the
// generator's inner state.
class TestFacturePdf : public QObject {
    Q_OBJECT

    std::unique_ptr<TempShopDatabase> m_base;

    // Valid only between init() and cleanup(), as m_base is null outside them.
    QString fichier(const QString& nom) const { return QDir(m_base->folder()).filePath(nom); }

    // Each value goes through a session scope of its own, closed before the generator is called.
    // An invalid QVariant is how a test stores a null value.
    static void stocker(const QString& categorie, const QString& cle, const QVariant& valeur)
    {
        session_scope([&](Session& s) { Parametre::set(s, categorie, cle, valeur); });
    }

    // Generates the invoice and returns the text read back from the file. A failed generation is
    // logged and gives an empty string, so a test that looks for a text then fails with the
    // generator's message just above it in the log.
    QString ecrire(const DonneesFacturePdf& d, const QString& nom)
    {
        FacturePDFGenerator g(d, fichier(nom));
        const docs::Resultat r = g.generate();
        if (!r.ok)
            qWarning("%s", qPrintable(r.message));
        return r.ok ? test_support::texte_pdf(fichier(nom)) : QString();
    }

private slots:
    // Qt Test calls this before each test and before each data row too, so the settings stored by
    // one row of identite() or logos() never reach the next.
    void init() { m_base = std::make_unique<TempShopDatabase>(); }
    void cleanup() { m_base.reset(); }

    // What remains is the total less the payment: 25 000 - 10 000 = 15 000. The three figures are
    // matched as one string, which also fixes their order on the page.
    void totaux_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QVariant>("paye");     // invalid: no payment given
        QTest::addColumn<QString>("attendu");
        QTest::newRow("comptant") << 25000.0 << QVariant(25000.0)
                                  << "TOTAL: 25 000 FCFA MONTANT PAYÉ: 25 000 FCFA RESTE À PAYER: 0 FCFA";
        QTest::newRow("partiel") << 25000.0 << QVariant(10000.0)
                                 << "TOTAL: 25 000 FCFA MONTANT PAYÉ: 10 000 FCFA RESTE À PAYER: 15 000 FCFA";
        QTest::newRow("crédit") << 25000.0 << QVariant(0.0)
                                << "TOTAL: 25 000 FCFA MONTANT PAYÉ: 0 FCFA RESTE À PAYER: 25 000 FCFA";
        // An overpayment is not brought back to zero: 1 000 - 1 500 is printed as -500.
        QTest::newRow("trop payé") << 1000.0 << QVariant(1500.0)
                                   << "TOTAL: 1 000 FCFA MONTANT PAYÉ: 1 500 FCFA RESTE À PAYER: -500 FCFA";
        // With no payment given the invoice counts as paid in full and nothing remains, whereas
        // the payment of 0 in the "crédit" row leaves the whole total due.
        QTest::newRow("sans paiement") << 25000.0 << QVariant()
                                       << "TOTAL: 25 000 FCFA MONTANT PAYÉ: 25 000 FCFA RESTE À PAYER: 0 FCFA";
    }
    void totaux()
    {
        QFETCH(double, total);
        QFETCH(QVariant, paye);
        QFETCH(QString, attendu);
        // The column is a QVariant because a plain double has no way to say "none"; the invalid
        // one becomes an empty optional here.
        const auto d = vente(2, total, paye.isValid() ? std::optional<double>(paye.toDouble()) : std::nullopt);
        const QString t = plat(ecrire(d, QStringLiteral("totaux.pdf")));
        QVERIFY2(t.contains(attendu), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("FACTURE N° VTE-42")) || t.contains(QStringLiteral("VTE-42")));
        // The currency follows the line total but not the unit price, and a fractional quantity
        // keeps a dot, as the 1.5 of the second line shows.
        QVERIFY(t.contains(QStringLiteral("Riz parfumé n°1 1 250 2 2 500 FCFA")));
        QVERIFY(t.contains(QStringLiteral("Riz parfumé n°2 1 250 1.5 1 875 FCFA")));
    }

    // A stored sale: what remains of a credit sale is printed.
    void depuis_vente()
    {
        FacturePdfVente v;
        v.facture.numero = QStringLiteral("VTE-7");
        v.facture.total = 12000;
        v.facture.reste = 8000;
        // The unit travels with the quantity: 5 kg at 550 make 2 750, and the row is printed as
        // name, price, quantity with its unit, then total.
        v.facture.lignes = {LigneImprimee{QStringLiteral("Savon"), 3, QStringLiteral("Unité"), 4000, 12000},
                            LigneImprimee{QStringLiteral("Sac de riz 50 kg"), 5, QStringLiteral("kg"), 550, 2750}};
        v.client_nom = QStringLiteral("Ibrahim");
        // A stored sale knows what remains, while the invoice takes what was paid: 12 000 - 8 000
        // = 4 000. The generator subtracts again and must come back to the 8 000 checked below.
        v.payment_montant = v.facture.total - v.facture.reste;
        const QString t = plat(ecrire(DonneesFacturePdf::depuis_vente(v), QStringLiteral("credit.pdf")));
        QVERIFY2(t.contains(QStringLiteral("RESTE À PAYER: 8 000 FCFA")), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("Savon 4 000 3 Unité 12 000 FCFA")), qPrintable(t));
        // Five kilos of a sack product never read as five sacks.
        QVERIFY2(t.contains(QStringLiteral("Sac de riz 50 kg 550 5 kg 2 750 FCFA")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("Ibrahim")));
    }

    // The rows cover the grammar of the amount: "FRANC" is singular for 1, and a round number of
    // millions takes "DE" before "FRANCS".
    void lettres_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("1 500") << 1500.0 << "Arrêtée à : MILLE CINQ CENTS FRANCS CFA";
        QTest::newRow("1") << 1.0 << "Arrêtée à : UN FRANC CFA";
        QTest::newRow("2 000 000") << 2000000.0 << "Arrêtée à : DEUX MILLIONS DE FRANCS CFA";
    }
    void lettres()
    {
        QFETCH(double, total);
        QFETCH(QString, attendu);
        // The single line of this invoice is worth 2 500 in each row, so the words can only come
        // from the invoice total.
        const QString t = plat(ecrire(vente(1, total, std::nullopt), QStringLiteral("lettres.pdf")));
        QVERIFY2(t.contains(attendu), qPrintable(t));
    }

    // Words that cannot be made leave their line out; the invoice is written.
    void sans_lettres()
    {
        // An amount too large for words gives an empty result instead of an exception, which is
        // what lets the invoice go on without that line.
        QVERIFY(!facture_pdf::total_en_lettres(1e300));
        const QString t = plat(ecrire(vente(1, 1e300, std::nullopt), QStringLiteral("enorme.pdf")));
        // Shows that the file was really written; on an empty text the absence checked next would
        // prove nothing.
        QVERIFY(t.contains(QStringLiteral("RESTE À PAYER")));
        QVERIFY(!t.contains(QStringLiteral("Arrêtée à")));
    }

    // An invoice built from default data still prints: it gets a stock number, a general client
    // and the current day as its date. The total of 0 is written out in words too, with "FRANCS"
    // in the plural.
    void valeurs_par_defaut()
    {
        const QString t = plat(ecrire(DonneesFacturePdf{}, QStringLiteral("vide.pdf")));
        QVERIFY(t.contains(QStringLiteral("FAC-001")));
        QVERIFY(t.contains(QStringLiteral("FACTURER À Client divers")));
        QVERIFY(t.contains(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
        QVERIFY(t.contains(QStringLiteral("Arrêtée à : ZÉRO FRANCS CFA")));
    }

    // A quantity drops useless decimals and is not grouped by thousands: 1000 stays "1000", where
    // an amount would read "1 000".
    void quantites_data()
    {
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("texte");
        QTest::newRow("2") << 2.0 << "2";
        QTest::newRow("1.5") << 1.5 << "1.5";
        QTest::newRow("0.25") << 0.25 << "0.25";
        QTest::newRow("1000") << 1000.0 << "1000";
    }
    void quantites()
    {
        QFETCH(double, quantite);
        QFETCH(QString, texte);
        QCOMPARE(facture_pdf::texte_quantite(quantite), texte);
    }

    // The name is looked for in "entreprise", then in "boutique", and falls back on PELVORPOS.
    // Each row gives the settings to store, the name expected from the loader, a text the file
    // must hold and one it must not; an empty text skips its check.
    void identite_data()
    {
        QTest::addColumn<QStringList>("reglages");   // "categorie|cle|valeur", "<null>" for a null value
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("present");
        QTest::addColumn<QString>("absent");
        // The name holds markup characters and must come out letter for letter, not as bold text.
        // As no capital is stored, the legal form has to stay off the page.
        QTest::newRow("nom d'entreprise") << QStringList{"entreprise|nom_entreprise|Sel & Sucre <b>", "boutique|nom_boutique|B"}
                                          << "Sel & Sucre <b>" << "" << "S.A.R.L.";
        QTest::newRow("nom de boutique") << QStringList{"boutique|nom_boutique|Chez Fatou"} << "Chez Fatou" << "" << "";
        // An empty name and a null one both count as missing, so neither category supplies a name
        // here.
        QTest::newRow("aucun nom") << QStringList{"entreprise|nom_entreprise|", "boutique|nom_boutique|<null>"}
                                   << "PELVORPOS" << "" << "";
        // Three blanks are a name all the same: they are kept as stored, and the shop name "B"
        // does not take their place.
        QTest::newRow("blancs gardés") << QStringList{"entreprise|nom_entreprise|   ", "boutique|nom_boutique|B"}
                                       << "" << "" << "";
        // The "entreprise" value wins though it is stored last; the order of the settings follows
        // the category, not the moment they were written.
        QTest::newRow("clé dans les deux") << QStringList{"boutique|telephone|01 11", "entreprise|telephone|07 22"}
                                           << "PELVORPOS" << "Tél: 07 22" << "01 11";
        // A known key under a category the loader does not use has no effect on the name.
        QTest::newRow("autre catégorie") << QStringList{"facturation|nom_entreprise|Autre"} << "PELVORPOS" << "" << "Autre";
        QTest::newRow("capital stocké") << QStringList{"entreprise|capital|1 000 000 FCFA"} << "PELVORPOS"
                                        << "S.A.R.L. au capital de 1 000 000 FCFA" << "";
        // The address is printed, but a stored "nif" does not appear on this layout.
        QTest::newRow("contacts") << QStringList{"entreprise|adresse|Rue 12", "entreprise|ville|Bouaké",
                                                 "entreprise|email|a@b.ci", "entreprise|nif|NIF-9"}
                                  << "PELVORPOS" << "Rue 12" << "NIF-9";
    }
    void identite()
    {
        QFETCH(QStringList, reglages);
        QFETCH(QString, nom);
        QFETCH(QString, present);
        QFETCH(QString, absent);
        for (const QString& r : reglages) {
            // The value is the third piece, so a setting in the table cannot itself contain a bar:
            // whatever follows it would be cut off.
            const QStringList p = r.split(QLatin1Char('|'));
            stocker(p[0], p[1], p[2] == QLatin1String("<null>") ? QVariant() : QVariant(p[2]));
        }
        // The loader is checked by itself first, then through a written file, which separates a
        // wrong reading of the settings from a wrong drawing of them.
        const EntreprisePdf e = FacturePDFGenerator::_load_entreprise_info();
        if (!nom.isEmpty())
            QCOMPARE(e.nom, nom);
        else
            QCOMPARE(e.nom, QStringLiteral("   "));
        const QString t = ecrire(vente(1, 100, std::nullopt), QStringLiteral("identite.pdf"));
        // A name made of blanks cannot be searched for in the page text, so for that row the
        // loader's value checked above is the proof.
        if (!nom.trimmed().isEmpty())
            QVERIFY2(t.contains(nom), qPrintable(t));
        if (!present.isEmpty())
            QVERIFY2(t.contains(present), qPrintable(t));
        if (!absent.isEmpty())
            QVERIFY2(!t.contains(absent), qPrintable(t));
        QVERIFY(!t.contains(QStringLiteral("X FCFA")));
    }

    void magasin_illisible()
    {
        stocker(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise"), QStringLiteral("Chez Fatou"));
        // Dropping the table makes the read itself fail. A name was stored just before, so
        // PELVORPOS below can only be the fallback for a failed read, and the invoice must still
        // be written.
        session_scope([](Session& s) { s.exec(QStringLiteral("DROP TABLE parametres")); });
        const EntreprisePdf e = FacturePDFGenerator::_load_entreprise_info();
        QCOMPARE(e.nom, QStringLiteral("PELVORPOS"));
        QVERIFY(e.adresse.isEmpty() && e.ville.isEmpty() && e.capital.isEmpty());
        QVERIFY(ecrire(vente(1, 100, std::nullopt), QStringLiteral("illisible.pdf")).contains(QStringLiteral("PELVORPOS")));
    }

    // A logo is drawn 4 cm wide with its proportions kept, unless that makes it too tall. 600x300
    // gives 4 x 2 cm; 10x200 would be 80 cm high, so it is held to 8 cm and its width shrinks to
    // 0.4 cm.
    void logos_data()
    {
        QTest::addColumn<QSize>("pixels");     // empty: a folder
        QTest::addColumn<bool>("relatif");
        QTest::addColumn<QSizeF>("cm");        // drawn size, empty: the text logo
        QTest::newRow("600x300") << QSize(600, 300) << false << QSizeF(4, 2);
        QTest::newRow("10x200, trop haut") << QSize(10, 200) << false << QSizeF(0.4, 8);
        QTest::newRow("relatif") << QSize(200, 200) << true << QSizeF(4, 4);
        QTest::newRow("dossier") << QSize() << false << QSizeF();
    }
    void logos()
    {
        QFETCH(QSize, pixels);
        QFETCH(bool, relatif);
        QFETCH(QSizeF, cm);
        const QString base = get_app_base_dir();
        QString chemin = QDir(base).filePath(QStringLiteral("assets/logo.png"));
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        // The folder row draws no picture: its logo path is the assets folder, which exists thanks
        // to the mkpath above but cannot be loaded as an image.
        if (pixels.isEmpty()) {
            chemin = QDir(base).filePath(QStringLiteral("assets"));
        } else {
            QImage img(pixels, QImage::Format_RGB32);
            img.fill(Qt::darkBlue);
            QVERIFY(img.save(chemin));
        }
        // The relative form is taken from the application's base folder, so the generator has to
        // resolve it from there, whatever the current directory is.
        stocker(QStringLiteral("entreprise"), QStringLiteral("logo_path"),
                relatif ? QDir(base).relativeFilePath(chemin) : chemin);
        // With another shop name stored, the PELVORPOS expected in the folder row can only be the
        // text logo and not the default name.
        stocker(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise"), QStringLiteral("Chez Fatou"));
        const QString t = ecrire(vente(1, 100, std::nullopt), QStringLiteral("logo.pdf"));
        QVERIFY(!t.isEmpty());
        const auto tailles = images_cm(fichier(QStringLiteral("logo.pdf")));
        if (cm.isEmpty()) {
            QVERIFY(tailles.isEmpty());
            QVERIFY(t.contains(QStringLiteral("PELVORPOS")));
        } else {
            QCOMPARE(tailles.size(), 1);
            // pdfimages rounds the resolution: a tenth of a millimetre per centimetre.
            QVERIFY2(qAbs(tailles[0].width() / cm.width() - 1) < 0.015 && qAbs(tailles[0].height() / cm.height() - 1) < 0.015,
                     qPrintable(QStringLiteral("%1 x %2").arg(tailles[0].width()).arg(tailles[0].height())));
        }
    }

    // Three pages: the footer on each, the letterhead and totals once.
    void trois_pages()
    {
        stocker(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise"), QStringLiteral("Chez Fatou"));
        const QString f = fichier(QStringLiteral("long.pdf"));
        FacturePDFGenerator g(vente(90, 100, std::nullopt), f);
        const docs::Resultat r = g.generate();
        QVERIFY2(r.ok, qPrintable(r.message));
        // The ninety rows are meant to fill exactly three pages; a change of row height or margins
        // shows up here first.
        QCOMPARE(r.pages, 3);
        for (int p = 1; p <= 3; ++p) {
            const QString t = test_support::texte_pdf(f, p);
            QVERIFY(t.contains(QStringLiteral("Merci de votre confiance !")));
            QVERIFY(t.contains(QStringLiteral("PelvorPOS - Digitalisation de proximité.")));
            QVERIFY(t.contains(QStringLiteral("Désignation")));
            // Comparing with the page number checks both sides at once: the text is present on its
            // own page and absent from the two others.
            QCOMPARE(t.contains(QStringLiteral("Chez Fatou")), p == 1);
            QCOMPARE(t.contains(QStringLiteral("RESTE À PAYER")), p == 3);
        }
        const QString tout = test_support::texte_pdf(f);
        // No row may be lost or drawn twice where a page ends. The space after the number keeps
        // "n°1 " from also counting n°10 to n°19.
        for (int i = 1; i <= 90; ++i)
            QCOMPARE(tout.count(QStringLiteral("n°%1 ").arg(i)), 1);
    }

    // A long letterhead and address push the third row to the first page's foot: the
    // row moves whole to the next page, under the repeated header, its name
    // and figures together, and nothing is drawn at the sheet's edge.
    void ligne_entiere_au_pied_de_page()
    {
        // Cuts at exactly 500 characters, so the height these texts take on the page does not
        // depend on the opening word.
        const auto long_texte = [](const QString& debut) {
            QString t = debut;
            while (t.size() < 500)
                t += QStringLiteral(" QUARTIER DU MARCHÉ CENTRAL");
            return t.left(500);
        };
        stocker(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise"), long_texte(QStringLiteral("Boutique")));
        stocker(QStringLiteral("entreprise"), QStringLiteral("adresse"), long_texte(QStringLiteral("Rue")));
        DonneesFacturePdf d = vente(3, 100, std::nullopt);
        d.client_adresse = long_texte(QStringLiteral("Villa"));
        QString nom = QStringLiteral("debut3");
        while (nom.size() < 495)
            nom += QStringLiteral(" MAMAN WAWA");
        // The name is 495 characters plus the five of " fin3", 500 in all. Its first and last
        // words are unique, so finding their pages tells whether the row was split.
        d.lignes[2].produit = nom.left(495) + QStringLiteral(" fin3");
        // 777 and 654 appear nowhere else on this invoice, so their pages are those of the third
        // row's price and total.
        d.lignes[2].prix = 777;
        d.lignes[2].total = 654;
        const QString f = fichier(QStringLiteral("pied.pdf"));
        FacturePDFGenerator g(d, f);
        const docs::Resultat r = g.generate();
        QVERIFY2(r.ok, qPrintable(r.message));
        const std::vector<test_support::MotPdf> mots = test_support::mots_pdf(f);
        // Looks for whole words: the set of pages on which exactly this word was found.
        const auto pages = [&](const QString& mot) {
            return test_support::pages_ou(mots, [&](const QString& m) { return m == mot; });
        };
        QCOMPARE(pages(QStringLiteral("debut3")), pages(QStringLiteral("fin3")));
        QCOMPARE(pages(QStringLiteral("777")), pages(QStringLiteral("debut3")));
        QCOMPARE(pages(QStringLiteral("654")), pages(QStringLiteral("debut3")));
        // Needed beside the comparisons above, since two words that were both missing would give
        // equal, empty sets.
        QCOMPARE(pages(QStringLiteral("debut3")).size(), std::size_t(1));
        const QStringList defauts = test_support::mots_mal_places(mots, {"Désignation", "Prix", "Unit.", "Qté", "Total"});
        QVERIFY2(defauts.isEmpty(), qPrintable(defauts.join(QLatin1Char('\n'))));
    }

    // Both refusals come back as a result with a message: first a target that is itself a folder,
    // then a path whose parent folder cannot be created.
    void cible_refusee()
    {
        const QString dossier = fichier(QStringLiteral("factures"));
        QVERIFY(QDir().mkpath(dossier));
        FacturePDFGenerator g(vente(1, 100, std::nullopt), dossier);
        const docs::Resultat r = g.generate();
        QVERIFY(!r.ok);
        QVERIFY(r.message.contains(QStringLiteral("est un dossier")));

        // A file where a folder should be: said at generation, never thrown.
        const QString bloque = fichier(QStringLiteral("bloque"));
        QFile b(bloque);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.close();
        FacturePDFGenerator g2(vente(1, 100, std::nullopt), bloque + QStringLiteral("/x/f.pdf"));
        const docs::Resultat r2 = g2.generate();
        QVERIFY(!r2.ok);
        QVERIFY(r2.message.startsWith(QStringLiteral("Impossible de créer le dossier")));
    }

    void recu()
    {
        const QString f = fichier(QStringLiteral("recu.pdf"));
        DonneesRecu d;
        d.numero = QStringLiteral("R-12");
        d.date = QStringLiteral("26/12/2026");
        d.client = QStringLiteral("Awa & Fils <b>");
        // The receipt groups thousands with commas, unlike the invoice, and rounds to whole
        // francs: 1234567.5 becomes 1,234,568. The payment mode is left unset and is printed as
        // ESPECES.
        d.montant = 1234567.5;
        RecuPDFGenerator g(f, d);
        const docs::Resultat r = g.generate();
        QVERIFY2(r.ok, qPrintable(r.message));
        const QString t = plat(test_support::texte_pdf(f));
        for (const char* attendu : {"REÇU DE PAIEMENT", "Reçu N° R-12", "Client Awa & Fils <b>", "Montant 1,234,568 FCFA",
                                    "Mode ESPECES", "Signature du client:", "PelvorPOS 360 - Document généré automatiquement"})
            QVERIFY2(t.contains(QString::fromUtf8(attendu)), attendu);
    }

    void rapport()
    {
        const QString f = fichier(QStringLiteral("rapport.pdf"));
        DonneesRapport d;
        d.titre = QStringLiteral("Ventes du mois");
        // A period without an end keeps its "au", with nothing after it.
        d.periode = DonneesRapport::Periode{QStringLiteral("01/05/2024"), std::nullopt};
        for (int i = 0; i < 40; ++i)
            d.data.push_back({{QStringLiteral("Produit"), QStringLiteral("P%1").arg(i)}, {QStringLiteral("Quantité"), QString::number(i)}});
        // This row lacks "Quantité" and brings a key the earlier rows do not have. It is still
        // printed, but the extra key opens no column, so "caché" stays out of the file.
        d.data.push_back({{QStringLiteral("Produit"), QStringLiteral("Dernier")}, {QStringLiteral("Autre"), QStringLiteral("caché")}});
        RapportPDFGenerator g(f, d);
        const docs::Resultat r = g.generate();
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(r.pages >= 2);
        const QString t = test_support::texte_pdf(f);
        QVERIFY(t.contains(QStringLiteral("Ventes du mois")));
        QVERIFY(t.contains(QStringLiteral("Période: 01/05/2024 au")));
        QVERIFY(t.contains(QStringLiteral("Dernier")));
        QVERIFY(!t.contains(QStringLiteral("caché")));
        // "Quantité" occurs only as a column title, so finding it on each page shows that the
        // header is repeated.
        for (int p = 1; p <= r.pages; ++p)
            QVERIFY(test_support::texte_pdf(f, p).contains(QStringLiteral("Quantité")));
    }

    // The shop layout: its watermark under every page, the town in the band
    // and the date label, amounts typed.
    void facture_boutique()
    {
        stocker(QStringLiteral("boutique"), QStringLiteral("nom_boutique"), QStringLiteral("Chez Fatou"));
        stocker(QStringLiteral("boutique"), QStringLiteral("ville"), QStringLiteral("Korhogo"));
        stocker(QStringLiteral("entreprise"), QStringLiteral("rc"), QStringLiteral("RC-77"));
        pdf::FactureDorvik f;
        // The amount in figures is rounded and the one in words is cut: 1500.6 gives "1 501 F" but
        // MILLE CINQ CENTS.
        const pdf::FactureDorvikData d = facture_de_pagnes(40, 1500.6);
        const QString chemin = fichier(QStringLiteral("boutique.pdf"));
        const docs::Resultat r = f.generer(chemin, d, pdf::ClientDorvik{QStringLiteral("Awa"), QString(), QStringLiteral("Quartier Soba")});
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.pages, 2);
        // The monogram is drawn turned: pdftotext reads its letters apart.
        static const QRegularExpression lettre(QStringLiteral("^P$"), QRegularExpression::MultilineOption);
        // A "P" alone on its line comes from the monogram, and two of them are expected on each
        // page.
        for (int p = 1; p <= 2; ++p)
            QCOMPARE(test_support::texte_pdf(chemin, p, false).count(lettre), 2);
        const QString t = plat(test_support::texte_pdf(chemin));
        for (const char* attendu : {"Chez Fatou", "◄ COMMERÇANT AU GRAND MARCHÉ DE Korhogo ►", "Korhogo, le :", "R.C: RC-77",
                                    "Doit : Awa", "Adresse : Quartier Soba", "2 Pagne wax 39", "TOTAL : 1 501 F",
                                    "Arrêtée à la somme de : MILLE CINQ CENTS FRANCS CFA"})
            QVERIFY2(t.contains(QString::fromUtf8(attendu)), attendu);
        // No telephone is stored for the shop and none is given for the client, so the label must
        // go too rather than stand there empty.
        QVERIFY(!t.contains(QStringLiteral("Tél :")));
    }

    // The shop's contacts each isolated on the page: an address stored with
    // a right-to-left override turns itself, never the telephone and the
    // e-mail after it.
    void coordonnees_isolees()
    {
        stocker(QStringLiteral("entreprise"), QStringLiteral("adresse"), QStringLiteral("\u202EMarché"));
        stocker(QStringLiteral("entreprise"), QStringLiteral("telephone"), QStringLiteral("70 70 70 70"));
        stocker(QStringLiteral("entreprise"), QStringLiteral("email"), QStringLiteral("awa@exemple.ci"));
        pdf::FactureDorvik f;
        const pdf::FactureDorvikData d = facture_de_pagnes(1, 1500);
        const QString chemin = fichier(QStringLiteral("coordonnees.pdf"));
        QVERIFY(f.generer(chemin, d, pdf::ClientDorvik{QStringLiteral("Awa"), QString(), QString()}).ok);
        const QString t = plat(test_support::texte_pdf(chemin));
        QVERIFY2(t.contains(QStringLiteral("Tél: 70 70 70 70 | Email: awa@exemple.ci")), qPrintable(t));
        // The override is kept, not stripped: "Marché" reads backwards, while the line checked
        // above stays in its normal order.
        QVERIFY2(t.contains(QStringLiteral("éhcraM")), qPrintable(t));
    }

    // Halves go to the even franc: 2.5 gives 2 and 3.5 gives 4. Rounding comes before grouping, so
    // 999.5 becomes 1000 and gains its separator.
    void prix_boutique_data()
    {
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("texte");
        QTest::newRow("2.5") << 2.5 << "2 F";
        QTest::newRow("3.5") << 3.5 << "4 F";
        QTest::newRow("999.5") << 999.5 << "1 000 F";
        QTest::newRow("-1500") << -1500.0 << "-1 500 F";
        QTest::newRow("1234567") << 1234567.0 << "1 234 567 F";
    }
    void prix_boutique()
    {
        QFETCH(double, montant);
        QFETCH(QString, texte);
        QCOMPARE(pdf::FactureDorvik::_format_prix(montant), texte);
    }

    void modele_autonome()
    {
        templates::VenteModele v;
        v.date = QStringLiteral("26/12/2026");
        v.invoice = QStringLiteral("FAC-2026-001");
        v.client = QStringLiteral("Awa");
        v.clientPhone = QStringLiteral("07 00 00 00");
        v.items = {{QStringLiteral("Huile 1 L"), 2500, 2, 5000}};
        v.total = 5000;
        v.paid = 3000;
        // 5 000 - 3 000 would be 2 000; the different figure shows that the template does not
        // compute what remains.
        v.remaining = 2500;   // printed as given
        const QString f = fichier(QStringLiteral("modele.pdf"));
        // The logo file was never created, so the template has to do without its picture and still
        // succeed.
        const docs::Resultat r = templates::generate_invoice_pdf(v, f, fichier(QStringLiteral("absent.png")));
        QVERIFY2(r.ok, qPrintable(r.message));
        const QString t = plat(test_support::texte_pdf(f));
        for (const char* attendu : {"PELVORPOS", "FAC-2026-001", "Tél: 07 00 00 00 |", "Huile 1 L 2 500 2 5 000 FCFA",
                                    "TOTAL BRUT: 5 000 FCFA", "MONTANT PAYÉ: 3 000 FCFA", "RESTE À PAYER: 2 500 FCFA",
                                    "Merci de votre confiance !"})
            QVERIFY2(t.contains(QString::fromUtf8(attendu)), attendu);
    }
};

// Drawing text and pictures needs a GUI application object, which this macro creates when Qt Gui
// is linked. The moc file is included below because the class with Q_OBJECT lives in a .cpp file.
QTEST_MAIN(TestFacturePdf)
#include "tst_facture_pdf.moc"
