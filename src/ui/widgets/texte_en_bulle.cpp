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

} // namespace

QString texte_en_bulle(const QString& texte)
{
    if (texte.isEmpty())
        return QString();
    // A text that holds on a third of the screen stays one line, its spaces
    // unbreakable, as Qt shows a plain tooltip (Qt would wrap a short rich
    // one at a quarter of its width); a longer one wraps at its spaces.
    if (!texte.contains(QLatin1Char('\n')) && QFontMetrics(QToolTip::font()).horizontalAdvance(texte) <= largeur_d_un_mot())
        return Qt::convertFromPlainText(texte, Qt::WhiteSpacePre);
    return Qt::convertFromPlainText(mots_coupes(texte), Qt::WhiteSpaceNormal);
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
