#include "docs/pieces_texte.h"

#include "docs/police.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace docs {

QTextCharFormat format_objet(GenrePiece genre, QSizeF taille)
{
    QTextCharFormat f;
    f.setObjectType(OBJET_PIECE);
    f.setProperty(P_GENRE, int(genre));
    f.setProperty(P_LARGEUR, std::max(0.0, taille.width()));
    f.setProperty(P_HAUTEUR, std::max(0.0, taille.height()));
    // Bottom-aligned: the line is exactly as tall as the object.
    f.setVerticalAlignment(QTextCharFormat::AlignBottom);
    f.setFont(police(1.0));
    return f;
}

QTextBlockFormat bloc_neutre()
{
    QTextBlockFormat b;
    b.setLineHeight(0.01, QTextBlockFormat::FixedHeight);
    b.setTopMargin(0);
    b.setBottomMargin(0);
    return b;
}

QTextCharFormat caracteres_neutres()
{
    QTextCharFormat c;
    c.setFont(police(1.0));
    return c;
}

// Qt reads the lengths of a text layout (line heights, margins, paddings,
// column widths, borders) as pixels at the platform's default dpi (96 on
// most) and scales them to the device: measured once against the 72 dpi
// writer, so that u(12) is 12 points on the page. Page sizes and inline
// objects are device units already.
double facteur_qt()
{
    static const double facteur = [] {
        QBuffer tampon;
        tampon.open(QIODevice::WriteOnly);
        QPdfWriter w(&tampon);
        w.setResolution(72);
        QTextDocument d;
        d.documentLayout()->setPaintDevice(&w);
        d.setDocumentMargin(0);
        QTextBlockFormat b;
        b.setLineHeight(100.0, QTextBlockFormat::FixedHeight);
        QTextCursor c(&d);
        c.setBlockFormat(b);
        c.insertText(QStringLiteral("a"));
        c.insertBlock(b);
        c.insertText(QStringLiteral("b"));
        d.setTextWidth(500);
        const double ecart = d.documentLayout()->blockBoundingRect(d.lastBlock()).top()
                             - d.documentLayout()->blockBoundingRect(d.firstBlock()).top();
        return ecart > 1.0 ? 100.0 / ecart : 1.0;
    }();
    return facteur;
}

double u(double points)
{
    return points * facteur_qt();
}

} // namespace docs
