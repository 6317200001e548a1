#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>

class QPainter;
class QRect;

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
