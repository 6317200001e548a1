#include "ui/widgets/texte_en_bulle.h"

#include "core/utils/texte_saisi.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr char16_t ESPACE_SANS_CHASSE = 0x200B;

// The widest a word of a tooltip may be: a third of the screen.
int largeur_d_un_mot()
{
    const QScreen* ecran = QGuiApplication::primaryScreen();
    return (ecran ? ecran->availableGeometry().width() : 1366) / 3;
}

// The tooltip's letters, each measured once, and the kerning of each pair
// of letters that follow each other: a text of thousands of letters costs
// a lookup or two a letter, and a word of plain letters measures as Qt
// shapes it. A letter is one as the user reads it (a letter with its
// accents, an emoji with its modifiers); one of several characters is
// measured alone, its kerning with its neighbours left out, which only
// ever widens a word. Kept per font for the process (the GUI thread's).
class Lettres {
public:
    explicit Lettres(const QFont& police) : m_fm(police), m_cache(cache_de(police)) {}

    qreal largeur(QStringView lettre)
    {
        if (lettre.size() != 1)
            return m_fm.horizontalAdvance(lettre.toString());
        auto it = m_cache.simples.constFind(lettre.front().unicode());
        if (it == m_cache.simples.cend())
            it = m_cache.simples.insert(lettre.front().unicode(), m_fm.horizontalAdvance(lettre.front()));
        return *it;
    }

    // What Qt's shaping adds to the two letters' widths when `b` follows `a`.
    qreal crenage(QChar a, QChar b)
    {
        const quint32 cle = (quint32(a.unicode()) << 16) | b.unicode();
        auto it = m_cache.paires.constFind(cle);
        if (it == m_cache.paires.cend())
            it = m_cache.paires.insert(cle, m_fm.horizontalAdvance(QString(a) + b) - largeur(QStringView(&a, 1))
                                                - largeur(QStringView(&b, 1)));
        return *it;
    }

private:
    struct Cache {
        QHash<char16_t, qreal> simples;
        QHash<quint32, qreal> paires;
    };
    static Cache& cache_de(const QFont& police)
    {
        static QHash<QString, Cache> caches;
        return caches[police.key()];
    }

    QFontMetricsF m_fm;
    Cache& m_cache;
};

// A tooltip's text laid out as Qt's label wraps a long one: at its spaces
// and line breaks, and each word wider than a third of the screen broken
// between two letters (a zero-width space between its pieces), as many
// lines as `lignes` at most of `largeur` pixels, word after word as Qt's
// line breaking places them. `texte` holds the text so broken, ending in
// "…" where the lines ran out before the text did (`coupe`).
struct Mise {
    QString texte;
    bool coupe = false;
};

// Where Qt's line breaking may break `mot` (a text without spaces) inside
// it, in order: after a hyphen or a slash before a letter, between two
// ideographs. None in a word of letters and figures alone, looked at first.
std::vector<qsizetype> coupures_de_qt(QStringView mot)
{
    std::vector<qsizetype> coupures;
    if (std::all_of(mot.begin(), mot.end(), [](QChar c) { return c.unicode() < 0x0300 && c.isLetterOrNumber(); }))
        return coupures;
    QTextBoundaryFinder bornes(QTextBoundaryFinder::Line, mot.constData(), int(mot.size()));
    for (qsizetype b = bornes.toNextBoundary(); b != -1 && b < mot.size(); b = bornes.toNextBoundary())
        if (b > 0 && (bornes.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity))
            coupures.push_back(b);
    return coupures;
}

Mise mettre_en_lignes(const QString& source, const QFont& police, qreal largeur, int lignes)
{
    Lettres mesure(police);
    const qreal piece_max = largeur_d_un_mot();
    const qreal espace = mesure.largeur(u" ");
    Mise m;
    m.texte.reserve(source.size() + source.size() / 16);
    int ligne = 0;
    qreal x = 0;
    // A new line for what does not fit on this one: false once the lines
    // ran out, the last one then ending in "…" within its width (its last
    // letters given up for it).
    const qreal points = mesure.largeur(u"…");
    const auto a_la_ligne = [&] {
        if (++ligne >= lignes) {
            m.coupe = true;
            while (!m.texte.isEmpty() && m.texte.back() != QLatin1Char('\n')
                   && (m.texte.back().isSpace() || m.texte.back() == QChar(ESPACE_SANS_CHASSE) || x + points > largeur)) {
                x -= mesure.largeur(QStringView(m.texte).right(1));
                m.texte.chop(1);
            }
            m.texte += QChar(0x2026);
            return false;
        }
        x = 0;
        return true;
    };
    qsizetype i = 0;
    while (i < source.size()) {
        const QChar c = source[i];
        if (c == QLatin1Char('\n')) {
            if (!a_la_ligne())
                return m;
            m.texte += c;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            x += c == QLatin1Char(' ') ? espace : mesure.largeur(QStringView(source).mid(i, 1));
            m.texte += c;
            ++i;
            continue;
        }
        qsizetype fin = i;
        while (fin < source.size() && !source[fin].isSpace())
            ++fin;
        // The word's pieces: no wider than a third of the screen each, and
        // one ending where Qt's line breaking may break the word itself
        // (after a hyphen, a slash), which it then breaks where it does.
        const QStringView mot(source.constData() + i, fin - i);
        const std::vector<qsizetype> coupures = coupures_de_qt(mot);
        struct Piece {
            qsizetype fin;   // where it ends in the word
            qreal largeur;
            bool coupure;    // Qt may break after it: no zero-width space needed
        };
        std::vector<Piece> pieces;
        qreal piece = 0;          // as Qt shapes it: where its lines end
        qreal lettres_seules = 0; // its letters each measured alone, never narrower: where it is cut
        qsizetype debut = 0;
        auto coupure = coupures.cbegin();
        const auto finir = [&](qsizetype fin, bool coupure_de_qt) {
            pieces.push_back({fin, piece, coupure_de_qt});
            piece = lettres_seules = 0;
        };
        const auto lettre = [&](qsizetype b) {
            const qreal l = mesure.largeur(mot.mid(debut, b - debut));
            if (lettres_seules > 0 && lettres_seules + l > piece_max)
                finir(debut, false);
            // Shaped with the letter before it in the piece, as Qt shapes them.
            const bool paire = piece > 0 && b - debut == 1 && mot[debut - 1].unicode() < 0x0300
                               && mot[debut].unicode() < 0x0300;
            piece += l + (paire ? mesure.crenage(mot[debut - 1], mot[debut]) : 0);
            lettres_seules += l;
            debut = b;
            while (coupure != coupures.cend() && *coupure < b)
                ++coupure;
            if (coupure != coupures.cend() && *coupure == b && b < mot.size())
                finir(b, true);
        };
        // Letters below the combining marks are each a letter of their own.
        const bool simple = std::all_of(mot.begin(), mot.end(), [](QChar l) { return l.unicode() < 0x0300; });
        if (simple) {
            for (qsizetype b = 1; b <= mot.size(); ++b)
                lettre(b);
        } else {
            QTextBoundaryFinder bornes(QTextBoundaryFinder::Grapheme, mot.constData(), int(mot.size()));
            for (qsizetype b = bornes.toNextBoundary(); b != -1; b = bornes.toNextBoundary())
                lettre(b);
        }
        if (piece > 0 || pieces.empty())
            finir(mot.size(), false);
        qsizetype depuis = 0;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const Piece& c = pieces[k];
            if (x > 0 && x + c.largeur > largeur && !a_la_ligne())
                return m;
            if (k > 0 && !pieces[k - 1].coupure)
                m.texte += QChar(ESPACE_SANS_CHASSE);
            m.texte += mot.mid(depuis, c.fin - depuis);
            x += c.largeur;
            depuis = c.fin;
        }
        i = fin;
    }
    return m;
}

// How Qt's label lays a long rich tooltip out: the line width and the line
// step of its document (QTextDocument::adjustSize() caps the width at
// eighty "x" and keeps it for any text taller than the screen), the height
// of its first line, and what the tooltip adds around its text (its label
// lays its document out without margin, in a margin of one pixel and the
// style's tooltip frame, a pixel taller for some fonts), read once per
// font off a document of one and of two lines.
struct Page {
    qreal largeur = 0;
    qreal pas = 0;
    qreal premiere = 0;
    qreal autour = 0;
};

Page page_d_une_longue_bulle(const QFont& police)
{
    static QHash<QString, Page> pages;
    const QString cle = police.key();
    if (auto it = pages.constFind(cle); it != pages.cend())
        return *it;
    QTextDocument doc;
    doc.setDefaultFont(police);
    doc.setPlainText(QStringLiteral("x"));
    const qreal une = doc.size().height();
    doc.setPlainText(QStringLiteral("x\nx"));
    Page p;
    p.pas = doc.size().height() - une;
    const qreal marge = doc.documentMargin();
    p.largeur = QFontMetrics(police).horizontalAdvance(QLatin1Char('x')) * 80 - 2 * marge;
    p.premiere = une - 2 * marge;
    const QStyle* style = QApplication::style();
    const int cadre = style ? style->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth) : 1;
    const QFontMetrics fm(police);
    p.autour = 2 * (1 + cadre) + (fm.descent() == 2 && fm.ascent() >= 11 ? 1 : 0);
    pages.insert(cle, p);
    return p;
}

// `texte` wrapped at its spaces, and cut with "…" where its lines would
// run past the screen's height: the end of a name of thousands of letters
// is not worth a tooltip that hides the window. As many lines as the
// tallest tooltip within the screen holds, counted as Qt lays them out, a
// pixel narrower (a narrower line never holds more words): the text is
// read only as far as the screen reaches, each letter measured once.
QString lignes_dans_l_ecran(const QString& texte)
{
    const QFont police = QToolTip::font();
    const Page p = page_d_une_longue_bulle(police);
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const qreal hauteur = ecran ? ecran->availableGeometry().height() : 768;
    const int lignes = std::max(1, 1 + int(std::floor((hauteur - p.autour - p.premiere) / p.pas)));
    const Mise m = mettre_en_lignes(texte, police, p.largeur - 1, lignes);
    return Qt::convertFromPlainText(m.texte, Qt::WhiteSpaceNormal);
}

} // namespace

QString texte_en_bulle(const QString& texte)
{
    if (texte.isEmpty())
        return QString();
    // A text that holds on a third of the screen stays one line, as typed:
    // Qt lays a short rich tooltip out at a narrow width of its own and
    // breaks it at any "-" or "/" (a plain one would read "<b>" as mark-up),
    // so its paragraph keeps its white space as it stands and breaks none.
    // Only as much of it is measured as a third of the screen could hold.
    const int tiers = largeur_d_un_mot();
    if (!texte.contains(QLatin1Char('\n'))
        && QFontMetrics(QToolTip::font()).horizontalAdvance(texte.left(tiers + 1)) <= tiers
        && texte.size() <= tiers)
        return QStringLiteral("<p style='white-space:pre'>") + texte.toHtmlEscaped() + QStringLiteral("</p>");
    return lignes_dans_l_ecran(texte);
}

QString texte_en_bulle(const QString& debut, const QString& texte_stocke)
{
    return texte_en_bulle(debut + isole(texte_stocke));
}

QVariant CelluleNommee::data(int role) const
{
    if (role == Qt::ToolTipRole)
        return texte_en_bulle(text());
    return QTableWidgetItem::data(role);
}
