/*
 * Loads, scales and caches product pictures by file path and paints them, with a box icon as the
 * fallback. A null pixmap from image() is what sends dessiner() to dessiner_boite().
 */
#include "ui/widgets/produits/vignettes_produit.h"

#include "ui/theme/icone.h"

#include <QFileInfo>
#include <QIcon>
#include <QPainter>

QPixmap VignettesProduit::image(const QString& chemin) const
{
    if (chemin.isEmpty())
        return {};
    // A hit is judged by the iterator, not by isNull(), because null pictures are stored too: a
    // missing file costs one disk check, not one per repaint.
    auto it = m_images.constFind(chemin);
    if (it != m_images.constEnd())
        return *it;
    QPixmap p;
    if (QFileInfo(chemin).isFile() && p.load(chemin))
        p = p.scaled(m_cote, m_cote, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_images.insert(chemin, p);
    return p;
}

void VignettesProduit::dessiner(QPainter* painter, const QRect& rect, const QString& chemin) const
{
    const QPixmap p = image(chemin);
    if (p.isNull())
        dessiner_boite(painter, rect);
    else
        painter->drawPixmap(rect.topLeft(), p);
}

void VignettesProduit::dessiner_boite(QPainter* painter, const QRect& rect)
{
    // The icon set keeps its icons, and an icon the pixmaps it rendered: each
    // size is rendered once.
    const QIcon boite = theme::icone(QStringLiteral("fa5s.box"), QStringLiteral("#666666"));
    if (boite.isNull()) {
        painter->fillRect(rect, Qt::lightGray);
        painter->setPen(Qt::darkGray);
        painter->drawText(rect, Qt::AlignCenter, QStringLiteral("📦"));
        return;
    }
    painter->drawPixmap(rect.topLeft(), boite.pixmap(rect.size()));
}
