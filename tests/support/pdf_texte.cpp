/*
 * Drives poppler's command-line tools on a PDF and turns their output into text, word boxes, a
 * page count or a grey picture, then judges the layout from the word boxes. The tools run through
 * lire_le_programme, and a failed run comes back as an empty value, so an empty result does not
 * prove a blank page. The checks work on the list mots_pdf returns and answer with sentences for
 * the test log. colonnes prepares the bounds for mots_hors_colonne, and rangees_lues the extents
 * for trous_entre_rangees.
 */
#include "support/pdf_texte.h"

#include "support/programme_lu.h"

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <QRegularExpression>
#include <QStringList>

namespace test_support {

QString texte_pdf(const QString& chemin, int page, bool disposition)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    if (disposition)
        args << QStringLiteral("-layout");
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << chemin << QStringLiteral("-");
    const ProgrammeLu lu = lire_le_programme(QStringLiteral("pdftotext"), args);
    return lu.ok() ? QString::fromUtf8(lu.sortie) : QString();
}

std::vector<MotPdf> mots_pdf(const QString& chemin)
{
    const ProgrammeLu lu = lire_le_programme(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), chemin, QStringLiteral("-")});
    if (!lu.ok())
        return {};
    const QString html = QString::fromUtf8(lu.sortie);
    // One pattern with two alternatives, so a single pass meets pages and words in file order: a
    // page tag fills groups 1 and 2, a word groups 3 to 7. An empty group 1 therefore means a
    // word, which belongs to the last page tag met.
    static const QRegularExpression balise(QStringLiteral(
        "<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" "
        "xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    std::vector<MotPdf> mots;
    int page = 0;
    QSizeF taille;
    for (auto it = balise.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            ++page;
            taille = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        QString texte = m.captured(7);
        // The ampersand is decoded last: done first, the escaped form of a literal "&lt;" would be
        // decoded twice and end as "<".
        texte.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF haut(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF bas(m.captured(5).toDouble(), m.captured(6).toDouble());
        mots.push_back({page, QRectF(haut, bas), texte, taille});
    }
    return mots;
}

QStringList mots_mal_places(const std::vector<MotPdf>& mots, const QStringList& entete, double marge)
{
    QStringList defauts;
    const auto nom = [](const MotPdf& m) {
        return QStringLiteral("« %1 » page %2 (%3, %4)").arg(m.texte).arg(m.page).arg(m.cadre.left()).arg(m.cadre.top());
    };
    for (const MotPdf& m : mots) {
        const QRectF feuille(QPointF(0, 0), m.taille_page);
        // The sheet shrunk by the margin on its four sides: a 595 x 842 page with 14 leaves 14 to
        // 581 across and 14 to 828 down, and the word's whole box must fit in it.
        if (!feuille.adjusted(marge, marge, -marge, -marge).contains(m.cadre))
            defauts << nom(m) + QStringLiteral(" au bord de la feuille");
        // A header word has had its margin check; going on would find it overlapping itself.
        if (entete.contains(m.texte))
            continue;
        for (const MotPdf& e : mots)
            if (e.page == m.page && entete.contains(e.texte) && e.cadre.intersects(m.cadre))
                defauts << nom(m) + QStringLiteral(" sur « %1 » de l'en-tête").arg(e.texte);
    }
    return defauts;
}

std::vector<Colonne> colonnes(double decalage, const std::vector<double>& largeurs, double rembourrage)
{
    std::vector<Colonne> c;
    double x = decalage;
    for (double w : largeurs) {
        // Offset 40, widths 100 and 50 and padding 6 give 46 to 134, then 146 to 184: x moves by
        // the full width, the padding only narrows the inside.
        c.push_back({x + rembourrage, x + w - rembourrage});
        x += w;
    }
    return c;
}

QStringList mots_hors_colonne(const std::vector<MotPdf>& mots, const std::vector<Colonne>& dedans, double tolerance,
                              double rembourrage)
{
    QStringList defauts;
    for (const MotPdf& m : mots) {
        const double centre = m.cadre.center().x();
        for (const Colonne& c : dedans) {
            // Adding the padding back gives the full cell, so `rembourrage` must be the one handed
            // to colonnes. A word centred in no column is passed over, not reported.
            if (centre < c.gauche - rembourrage || centre > c.droite + rembourrage)
                continue;
            if (m.cadre.left() < c.gauche - tolerance || m.cadre.right() > c.droite + tolerance)
                defauts << QStringLiteral("« %1 » page %2 de %3 à %4, hors de sa colonne (%5 à %6)")
                               .arg(m.texte)
                               .arg(m.page)
                               .arg(m.cadre.left(), 0, 'f', 2)
                               .arg(m.cadre.right(), 0, 'f', 2)
                               .arg(c.gauche, 0, 'f', 2)
                               .arg(c.droite, 0, 'f', 2);
        }
    }
    return defauts;
}

int pages_pdf(const QString& chemin)
{
    const ProgrammeLu lu = lire_le_programme(QStringLiteral("pdfinfo"), {chemin});
    if (!lu.ok())
        return 0;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(lu.sortie));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QImage image_pdf(const QString& chemin, int page, int dpi)
{
    QTemporaryDir dossier;
    // With -singlefile, pdftoppm adds only .png to this base, no page number. The picture is
    // loaded before the return destroys the temporary folder.
    const QString base = dossier.filePath(QStringLiteral("page"));
    const ProgrammeLu lu = lire_le_programme(
        QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-singlefile"), chemin, base});
    if (!lu.ok())
        return {};
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

double part_des_pixels_differents(const QImage& a, const QImage& b, int seuil)
{
    // Two null images have equal sizes, so the null test is what keeps the division below from 0 /
    // 0.
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
    qint64 differents = 0;
    for (int y = 0; y < ga.height(); ++y) {
        const uchar* la = ga.constScanLine(y);
        const uchar* lb = gb.constScanLine(y);
        for (int x = 0; x < ga.width(); ++x)
            differents += std::abs(int(la[x]) - int(lb[x])) > seuil;
    }
    return double(differents) / (double(ga.width()) * ga.height());
}

std::vector<RangeeLue> rangees_lues(const std::vector<MotPdf>& mots, int rangees,
                                    const std::function<int(const QString&)>& rangee_de)
{
    std::vector<RangeeLue> lues(std::size_t(std::max(0, rangees)));
    for (const MotPdf& m : mots) {
        const int i = rangee_de(m.texte);
        if (i < 0 || i >= rangees)
            continue;
        RangeeLue& r = lues[std::size_t(i)];
        if (r.page == 0)
            r.page = m.page;
        // A row split over two pages keeps only the words on the page of its first one: heights on
        // two sheets cannot be compared.
        if (m.page != r.page)
            continue;
        r.haut = std::min(r.haut, m.cadre.top());
        r.bas = std::max(r.bas, m.cadre.bottom());
    }
    return lues;
}

QStringList trous_entre_rangees(const std::vector<RangeeLue>& rangees, double tolerance)
{
    const auto suit = [&](std::size_t i) {
        // Two rows never seen both have page 0, hence the test on it before the pages are
        // compared.
        return i > 0 && rangees[i].page > 0 && rangees[i].page == rangees[i - 1].page;
    };
    // The smallest gap serves as the normal one: gaps of 4, 4 and 18 with tolerance 1 report only
    // the 18, being over 5. Without two neighbouring rows on one page, nothing is compared.
    double ecart = 1e9;
    for (std::size_t i = 1; i < rangees.size(); ++i)
        if (suit(i))
            ecart = std::min(ecart, rangees[i].haut - rangees[i - 1].bas);
    QStringList trous;
    for (std::size_t i = 1; i < rangees.size(); ++i) {
        if (!suit(i))
            continue;
        const double blanc = rangees[i].haut - rangees[i - 1].bas;
        if (blanc > ecart + tolerance)
            trous << QStringLiteral("rangée %1 (page %2) : %3 pt au-dessus, écart %4 pt")
                         .arg(i)
                         .arg(rangees[i].page)
                         .arg(blanc, 0, 'f', 1)
                         .arg(ecart, 0, 'f', 1);
    }
    return trous;
}

} // namespace test_support
