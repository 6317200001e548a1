#pragma once
// What the layer's files put into a QTextDocument beside the text: its
// inline objects (spacers, rules, pictures, pages of painted rows), the
// blocks that take no room, and the length unit Qt reads a layout's
// paddings and margins in. Internal to the document layer.
#include <QSizeF>
#include <QTextFormat>

class QTextBlockFormat;
class QTextCharFormat;

namespace docs {

// Rules, spacers, pictures and pages of painted rows are inline objects of
// this type, drawn by the layer's own handler.
inline constexpr int OBJET_PIECE = QTextFormat::UserObject + 71;

enum ProprietePiece {
    P_GENRE = QTextFormat::UserProperty + 71,
    P_LARGEUR,
    P_HAUTEUR,
    P_IMAGE,
    P_COULEUR,
    P_EXTREMITES,
    P_LIGNE,
    P_BLANC_DE_PIED,   // the cell of a blank row put before a row a page's foot would split
};

enum GenrePiece { G_ESPACE = 1, G_FILET, G_IMAGE, G_LIGNE };

// The character format of an inline object `taille` points large, its line
// exactly as tall as the object.
QTextCharFormat format_objet(GenrePiece genre, QSizeF taille);

// A block that takes (almost) no room: Qt puts a block before and after
// every table; these must not add lines to the page.
QTextBlockFormat bloc_neutre();
QTextCharFormat caracteres_neutres();

// How many of Qt's layout units make a point on the layer's 72 dpi writer,
// and `points` in those units.
double facteur_qt();
double u(double points);

} // namespace docs
