#include "ui/widgets/texte_en_bulle.h"

#include "core/utils/texte_saisi.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr char16_t ESPACE_SANS_CHASSE = 0x200B;

// Room a tooltip's frame, padding and margins take around its text, and
// the lines kept free for the screen's edges (pixels).
constexpr int AUTOUR_DU_TEXTE = 40;

// The widest a word of a tooltip may be: a third of the screen.
int largeur_d_un_mot()
{
    const QScreen* ecran = QGuiApplication::primaryScreen();
    return (ecran ? ecran->availableGeometry().width() : 1366) / 3;
}

// The tooltip's letters, each measured once: a text of thousands of
// letters costs a lookup a letter. A letter is one as the user reads it (a
// letter with its accents, an emoji with its modifiers); measured alone,
// its kerning with its neighbours left out, which only ever narrows a word.
class Lettres {
public:
    explicit Lettres(const QFont& police) : m_fm(police) {}

    qreal largeur(QStringView lettre)
    {
        if (lettre.size() != 1)
            return m_fm.horizontalAdvance(lettre.toString());
        auto it = m_simples.constFind(lettre.front().unicode());
        if (it == m_simples.cend())
            it = m_simples.insert(lettre.front().unicode(), m_fm.horizontalAdvance(lettre.front()));
        return *it;
    }

private:
    QFontMetricsF m_fm;
    QHash<char16_t, qreal> m_simples;
};

// A tooltip's text laid out as Qt's label wraps a long one: at its spaces
// and line breaks, and each word wider than a third of the screen broken
// between two letters (a zero-width space between its pieces), as many
// lines as `lignes` at most of `largeur` pixels, word after word as Qt's
// line breaking places them. `texte` holds the text so broken, `coupe`
// whether the lines ran out before the text did.
struct Mise {
    QString texte;
    bool coupe = false;
};

Mise mettre_en_lignes(const QString& source, const QFont& police, qreal largeur, int lignes)
{
    Lettres mesure(police);
    const qreal piece_max = largeur_d_un_mot();
    const qreal espace = mesure.largeur(u" ");
    Mise m;
    m.texte.reserve(source.size() + source.size() / 16);
    int ligne = 0;
    qreal x = 0;
    // A new line for what does not fit on this one: false once the lines ran out.
    const auto a_la_ligne = [&] {
        if (++ligne >= lignes) {
            m.coupe = true;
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
        // The word's pieces: no wider than a third of the screen each.
        const QStringView mot(source.constData() + i, fin - i);
        std::vector<std::pair<qsizetype, qreal>> pieces;   // where each piece ends in the word, its width
        qreal piece = 0;
        qsizetype debut = 0;
        const auto lettre = [&](qsizetype b) {
            const qreal l = mesure.largeur(mot.mid(debut, b - debut));
            if (piece > 0 && piece + l > piece_max) {
                pieces.emplace_back(debut, piece);
                piece = 0;
            }
            piece += l;
            debut = b;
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
        pieces.emplace_back(mot.size(), piece);
        qsizetype depuis = 0;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const auto [jusqu_a, l] = pieces[k];
            if (x > 0 && x + l > largeur && !a_la_ligne())
                return m;
            if (k > 0)
                m.texte += QChar(ESPACE_SANS_CHASSE);
            m.texte += mot.mid(depuis, jusqu_a - depuis);
            x += l;
            depuis = jusqu_a;
        }
        i = fin;
    }
    return m;
}

// How Qt's label lays a long rich tooltip out: the line width and the line
// step of its document (QTextDocument::adjustSize() caps the width at
// eighty "x" and keeps it for any text taller than the screen), and its
// margin, read once per font off a document of one and of two lines.
struct Page {
    qreal largeur = 0;
    qreal pas = 0;
    qreal marge = 0;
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
    p.marge = doc.documentMargin();
    p.largeur = QFontMetrics(police).horizontalAdvance(QLatin1Char('x')) * 80 - 2 * p.marge;
    pages.insert(cle, p);
    return p;
}

// `texte` wrapped at its spaces, and cut with "…" where its lines would
// run past the screen's height: the end of a name of thousands of letters
// is not worth a tooltip that hides the window. The lines are counted as
// Qt lays them out, a pixel narrower (a narrower line never holds more
// words), one kept for the "…" and one for Qt's rounding: the text is read
// only as far as the screen reaches, each letter measured once.
QString lignes_dans_l_ecran(const QString& texte)
{
    const QFont police = QToolTip::font();
    const Page p = page_d_une_longue_bulle(police);
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const qreal hauteur = (ecran ? ecran->availableGeometry().height() : 768) - AUTOUR_DU_TEXTE;
    const int lignes = std::max(1, int(std::floor((hauteur - 2 * p.marge) / p.pas)) - 2);
    Mise m = mettre_en_lignes(texte, police, p.largeur - 1, lignes);
    if (m.coupe) {
        // Cut between two letters, as the user reads them.
        while (!m.texte.isEmpty() && (m.texte.back().isSpace() || m.texte.back() == QChar(ESPACE_SANS_CHASSE)))
            m.texte.chop(1);
        m.texte += QChar(0x2026);
    }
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
