#pragma once

#include <QColor>
#include <QHash>
#include <QMargins>
#include <QPixmap>
#include <QString>

class QPainter;
class QRect;
class QStyleOptionViewItem;

// The product pictures of a suggestion pop-up: each file is read and scaled
// once, then kept (a pop-up repaints its rows often); a missing or unreadable
// file is kept as a null picture too, and shows as the box icon.
class VignettesProduit {
public:
    // Pictures are scaled to fit a square of `cote` points.
    explicit VignettesProduit(int cote) : m_cote(cote) {}

    // The scaled picture of a file; null when the file is missing or no picture.
    QPixmap image(const QString& chemin) const;
    // Paints the picture of `chemin` at the top left of `rect`, or the box icon
    // filling `rect` when there is none.
    void dessiner(QPainter* painter, const QRect& rect, const QString& chemin) const;
    // The box icon drawn in place of a missing picture, rendered at the box's
    // own size (no rescaling per row); a grey square with "📦" when the icon
    // set is missing.
    static void dessiner_boite(QPainter* painter, const QRect& rect);

private:
    int m_cote;
    mutable QHash<QString, QPixmap> m_images;
};

// How one pop-up lays out its product rows: the name in bold on the upper
// band, a detail line (price or stock) under it, a picture on the left.
struct MiseSuggestion {
    QMargins marges{};         // inside the row
    int cote_image = 0;       // the picture's square; 0 for no picture
    int texte_x = 0;          // where the texts start, from the inner left edge
    int marge_droite = 0;     // the texts stop this far from the inner right edge
    int ligne_detail = 0;     // where the detail line starts, from the inner top
    int taille_nom = 10;      // points
    int taille_detail = 8;    // points
    QColor fond_choisi{};      // no colour: the palette's highlight
    QColor texte{};            // no colour: the palette's (highlighted) text
    QColor texte_choisi{};
};

// What one row shows; an empty detail leaves the name the whole row's height.
struct LigneSuggestion {
    QString nom;
    QString detail;
    QColor couleur_detail;
    QString image;            // a picture file, drawn when `vignettes` is given
};

// The one painter of the product suggestion pop-ups (sales window, product
// search field, purchase window). It reads nothing but its arguments, so a
// pop-up repainting its rows never touches the database.
void peindre_suggestion(QPainter* painter, const QStyleOptionViewItem& option, const MiseSuggestion& mise,
                        const LigneSuggestion& s, const VignettesProduit* vignettes = nullptr);
