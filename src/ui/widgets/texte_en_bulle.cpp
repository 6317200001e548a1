#include "ui/widgets/texte_en_bulle.h"

#include "core/utils/texte_saisi.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QToolTip>

namespace {

constexpr char16_t ESPACE_SANS_CHASSE = 0x200B;

// The widest a word of a tooltip may be: a third of the screen.
int largeur_d_un_mot()
{
    const QScreen* ecran = QGuiApplication::primaryScreen();
    return (ecran ? ecran->availableGeometry().width() : 1366) / 3;
}

// `mot` (no blank in it) cut into pieces no wider than `largeur`, between
// two letters as the user reads them (a letter with its accents, an emoji
// with its modifiers).
QString mot_coupe(const QString& mot, const QFontMetrics& fm, int largeur)
{
    QString sortie;
    sortie.reserve(mot.size() + mot.size() / 16);
    QTextBoundaryFinder lettres(QTextBoundaryFinder::Grapheme, mot);
    int piece = 0;
    qsizetype debut = 0;
    for (qsizetype fin = lettres.toNextBoundary(); fin != -1; fin = lettres.toNextBoundary()) {
        const QString lettre = mot.mid(debut, fin - debut);
        const int l = fm.horizontalAdvance(lettre);
        if (piece > 0 && piece + l > largeur) {
            sortie += QChar(ESPACE_SANS_CHASSE);
            piece = 0;
        }
        sortie += lettre;
        piece += l;
        debut = fin;
    }
    return sortie;
}

QString mots_coupes(const QString& texte)
{
    const QFontMetrics fm(QToolTip::font());
    const int largeur = largeur_d_un_mot();
    QString sortie;
    qsizetype debut = 0;
    while (debut < texte.size()) {
        qsizetype fin = debut;
        while (fin < texte.size() && !texte[fin].isSpace())
            ++fin;
        const QString mot = texte.mid(debut, fin - debut);
        sortie += fm.horizontalAdvance(mot) > largeur ? mot_coupe(mot, fm, largeur) : mot;
        while (fin < texte.size() && texte[fin].isSpace())
            sortie += texte[fin++];
        debut = fin;
    }
    return sortie;
}

// Room a tooltip's frame, padding and margins take around its text, and
// the lines kept free for the screen's edges (pixels).
constexpr int AUTOUR_DU_TEXTE = 40;

// The height `html` takes as a tooltip draws it: Qt's label lays a rich
// text out at the width QTextDocument::adjustSize() picks (at most eighty
// letters), so the same layout measures it.
qreal hauteur_en_bulle(const QString& html)
{
    QTextDocument doc;
    doc.setDefaultFont(QToolTip::font());
    doc.setHtml(html);
    doc.adjustSize();
    return doc.size().height();
}

QString html_en_lignes(const QString& texte)
{
    return Qt::convertFromPlainText(mots_coupes(texte), Qt::WhiteSpaceNormal);
}

// `texte` wrapped at its spaces, and cut with "…" where its lines would
// run past the screen's height: the end of a name of thousands of letters
// is not worth a tooltip that hides the window.
QString lignes_dans_l_ecran(const QString& texte)
{
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const qreal hauteur = (ecran ? ecran->availableGeometry().height() : 768) - AUTOUR_DU_TEXTE;
    QString html = html_en_lignes(texte);
    if (hauteur_en_bulle(html) <= hauteur)
        return html;
    // The longest start that holds, found by halves (a dozen layouts for
    // ten thousand letters), cut between two letters as the user reads them.
    QTextBoundaryFinder lettres(QTextBoundaryFinder::Grapheme, texte);
    const auto coupe = [&](qsizetype n) {
        lettres.setPosition(n);
        if (!lettres.isAtBoundary())
            n = lettres.toPreviousBoundary();
        return texte.left(n) + QChar(0x2026);
    };
    qsizetype tient = 0;
    qsizetype trop = texte.size();
    while (trop - tient > 1) {
        const qsizetype milieu = (tient + trop) / 2;
        if (hauteur_en_bulle(html_en_lignes(coupe(milieu))) <= hauteur)
            tient = milieu;
        else
            trop = milieu;
    }
    return html_en_lignes(coupe(tient));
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
    if (!texte.contains(QLatin1Char('\n')) && QFontMetrics(QToolTip::font()).horizontalAdvance(texte) <= largeur_d_un_mot())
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
