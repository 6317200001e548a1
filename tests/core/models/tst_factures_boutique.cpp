// The shop's own invoice layouts (both module versions): their identity
// fallbacks, the watermark of the later one only, the logo kept in
// proportion, and what the written invoices say (pdftotext).
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/models/exemples_identite.h"
#include "core/models/facture_dorvik.h"
#include "core/models/facture_dorvik1.h"
#include "support/pdf_texte.h"
#include "support/test_support.h"
#include "support/programme_lu.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

namespace ex = exemples_identite;

// Both layouts read their identity from the store, so the tests set it there and not on the
// invoice objects.
void stocker(const QString& categorie, const QString& cle, const QVariant& valeur)
{
    session_scope([&](Session& s) { Parametre::set(s, categorie, cle, valeur); });
}

// Counts the lines of a page made of the single letter P, which is how the watermark is recognised
// in the extracted text. The multiline option lets ^ and $ match at each line; without it they
// would match just the ends of the whole text. The P of "Pagne" is not counted, since other
// letters follow it.
int filigranes(const QString& f, int page)
{
    static const QRegularExpression lettre(QStringLiteral("^P$"), QRegularExpression::MultilineOption);
    return test_support::texte_pdf(f, page, false).count(lettre);
}

// Width over height of the first picture of the file, as drawn.
double proportion_image(const QString& chemin)
{
    // In this listing, columns 3 and 4 are the width and height in pixels, 12 and 13 the
    // horizontal and vertical resolution. Pixels over resolution give the drawn size: 600 x 100 at
    // 300 by 300 is 2 by 0.33 inches, a ratio of 6, while 150 by 300 would give 12, a stretched
    // picture. Headings and masks have another word in column 2 and are passed over. With no
    // picture the answer is 0, which fails the comparison with 6.
    const test_support::ProgrammeLu lu = test_support::lire_le_programme(QStringLiteral("pdfimages"), {QStringLiteral("-list"), chemin});
    for (const QString& l : QString::fromUtf8(lu.sortie).split(QLatin1Char('\n'))) {
        const QStringList c = l.simplified().split(QLatin1Char(' '));
        if (c.size() >= 14 && c[2] == QLatin1String("image"))
            return (c[3].toDouble() / c[12].toDouble()) / (c[4].toDouble() / c[13].toDouble());
    }
    return 0;
}

// Each line is 2 x 3500 = 7000, so 40 lines make the 280000 given as the total below. Numbering
// starts at 0, so the last of them is "Pagne wax 39".
std::vector<pdf::LigneDorvik> lignes(int n)
{
    std::vector<pdf::LigneDorvik> v;
    for (int i = 0; i < n; ++i)
        v.push_back({2.0, QStringLiteral("Pagne wax %1").arg(i), 3500, 7000});
    return v;
}

} // namespace

// Two classes of the same name live in two namespaces, one for each layout, so they are always
// written with their namespace here. Each slot starts on a fresh database and writes its invoices
// into that database's folder.
class TestFacturesBoutique : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_base;

    QString fichier(const QString& nom) const { return QDir(m_base->folder()).filePath(nom); }

    // Saves a picture six times as wide as it is high and stores its full path. The ratio of 6
    // expected of both layouts comes from these sizes, so change them together.
    void logo_large()
    {
        QImage logo(600, 100, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        QVERIFY(logo.save(fichier(QStringLiteral("logo.png"))));
        stocker(QStringLiteral("entreprise"), QStringLiteral("logo_path"), fichier(QStringLiteral("logo.png")));
    }

private slots:
    void init() { m_base = std::make_unique<test_support::TempShopDatabase>(); }
    void cleanup() { m_base.reset(); }

    void identite()
    {
        pdf::EntrepriseDorvik e = facture_dorvik::FactureDorvik::_load_entreprise_info();
        QCOMPARE(e.nom, ex::nom_long());
        QCOMPARE(e.adresse, ex::adresse_a());
        QCOMPARE(e.pays, ex::pays());
        QCOMPARE(e.logo, ex::logo());
        QVERIFY(e.email.isEmpty() && e.nif.isEmpty());
        // On the same empty store, the other layout falls back on a name and an address of its
        // own.
        e = facture_dorvik1::FactureDorvik::_load_entreprise_info();
        QCOMPARE(e.nom, ex::nom_moyen());
        QCOMPARE(e.adresse, ex::adresse_b());

        // A country stored under "boutique" is not taken up: the default is still expected below.
        // The name does pass from the missing company name to the shop's.
        stocker(QStringLiteral("boutique"), QStringLiteral("pays"), QStringLiteral("Ailleurs"));
        stocker(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise"), QString());
        stocker(QStringLiteral("boutique"), QStringLiteral("nom_boutique"), QStringLiteral("Chez Fatou"));
        e = facture_dorvik::FactureDorvik::_load_entreprise_info();
        QCOMPARE(e.nom, QStringLiteral("Chez Fatou"));
        QCOMPARE(e.pays, ex::pays());

        // "Chez Fatou" is still stored when the table goes, so the default names show that an
        // unreadable store is survived by both layouts.
        session_scope([](Session& s) { s.exec(QStringLiteral("DROP TABLE parametres")); });
        e = facture_dorvik::FactureDorvik::_load_entreprise_info();
        QCOMPARE(e.nom, ex::nom_long());
        QCOMPARE(facture_dorvik1::FactureDorvik::_load_entreprise_info().nom, ex::nom_moyen());
    }

    // Two pages: the later layout's watermark on both, none in the earlier.
    void filigrane_et_logo()
    {
        logo_large();
        stocker(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise"), QStringLiteral("Dupont & Fils <b>"));
        stocker(QStringLiteral("entreprise"), QStringLiteral("nif"), QStringLiteral("NIF-1"));
        facture_dorvik::FactureDorvik recente;
        // Forty lines are enough to spill onto a second page, which the watermark check needs.
        pdf::FactureDorvikData d{QStringLiteral("VTE-1"), QStringLiteral("26/12/2026"), lignes(40), 280000};
        const QString f1 = fichier(QStringLiteral("recente.pdf"));
        const docs::Resultat r1 = recente.generer(f1, d, pdf::ClientDorvik{QStringLiteral("Awa"), {}, {}});
        QVERIFY2(r1.ok, qPrintable(r1.message));
        QCOMPARE(r1.pages, 2);
        QCOMPARE(filigranes(f1, 1), 2);
        QCOMPARE(filigranes(f1, 2), 2);
        // The listed resolutions are rounded, so the ratio is compared with a margin and not
        // exactly.
        QVERIFY(qAbs(proportion_image(f1) - 6.0) < 0.2);
        const QString t1 = test_support::texte_pdf(f1).simplified();
        // The last line, number 39, is among the expected texts, so rows lost at the page break
        // would be noticed.
        for (const QString& attendu : {QStringLiteral("Dupont & Fils <b>"), QStringLiteral("NIF: NIF-1"), QStringLiteral("Pagne wax 39"),
                                       QStringLiteral("TOTAL : 280 000 F"), ex::ville() + QStringLiteral(","),
                                       QStringLiteral("Arrêtée à la somme de : DEUX CENT QUATRE-VINGT MILLE FRANCS CFA")})
            QVERIFY2(t1.contains(attendu), qPrintable(attendu));

        facture_dorvik1::FactureDorvik ancienne;
        const QString f2 = fichier(QStringLiteral("ancienne.pdf"));
        // Here the customer's name travels inside the invoice data, whereas the other layout takes
        // the customer as a separate argument.
        const docs::Resultat r2 = ancienne.generer(f2, facture_dorvik1::FactureData{QStringLiteral("VTE-2"), QStringLiteral("26/12/2026"),
                                                                                  QStringLiteral("Awa"), lignes(40), 280000});
        QVERIFY2(r2.ok, qPrintable(r2.message));
        QVERIFY(r2.pages >= 2);
        // Pages are numbered from 1. The check on the page count comes first, so the loop is known
        // to look at two pages at least.
        for (int p = 1; p <= r2.pages; ++p)
            QCOMPARE(filigranes(f2, p), 0);
        QVERIFY(qAbs(proportion_image(f2) - 6.0) < 0.2);
        const QString t2 = test_support::texte_pdf(f2).simplified();
        for (const QString& attendu : {QStringLiteral("Dupont & Fils <b>"), QStringLiteral("COMMERÇANT AU GRAND MARCHÉ DE ") + ex::ville(),
                                       QStringLiteral("NIF: NIF-1"), QStringLiteral("Doit : Awa"), QStringLiteral("TOTAL : 280 000"),
                                       QStringLiteral("Arrêtée à la somme de : DEUX CENT QUATRE-VINGT MILLE FRANCS CFA")})
            QVERIFY2(t2.contains(attendu), qPrintable(attendu));
    }

    // Blank forms; words that cannot be made leave their line out.
    void formulaires_vierges()
    {
        facture_dorvik1::FactureDorvik ancienne;
        const QString f = fichier(QStringLiteral("vierge.pdf"));
        // Called without data, the layout writes an empty form: a run of dots to fill in by hand,
        // and a zero total still spelled out in words.
        QVERIFY(ancienne.generer(f).ok);
        const QString t = test_support::texte_pdf(f).simplified();
        QVERIFY(t.contains(QString(84, QLatin1Char('.'))));
        QVERIFY(t.contains(QStringLiteral("ZÉRO FRANCS CFA")));
        facture_dorvik::FactureDorvik recente;
        // An amount of 1e300 cannot be spelled out, yet the invoice is still written, without the
        // sentence that begins with "Arrêtée". It goes to the same path as the blank form, whose
        // text has already been read.
        pdf::FactureDorvikData d{QStringLiteral("X"), QStringLiteral("Y"), {}, 1e300};
        QVERIFY(recente.generer(f, d).ok);
        QVERIFY(!test_support::texte_pdf(f).contains(QStringLiteral("Arrêtée")));
    }
};

QTEST_MAIN(TestFacturesBoutique)
#include "tst_factures_boutique.moc"
