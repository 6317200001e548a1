/*
 * Paints one product row of a pop-up in layers: background, picture, bold name, then an optional
 * detail line. Pictures come from a cache keyed by file path, which the const drawing methods fill
 * the first time a row needs a file. The cache has no lock and QPixmap belongs to the GUI thread,
 * so all of this must run there.
 */
#include "ui/widgets/produits/suggestion_produit.h"

#include "ui/theme/icone.h"

#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QStyleOptionViewItem>

QPixmap VignettesProduit::image(const QString& chemin) const
{
    if (chemin.isEmpty())
        return {};
    auto it = m_images.constFind(chemin);
    if (it != m_images.constEnd())
        return *it;
    QPixmap p;
    // A picture of 200 x 100 with m_cote at 40 becomes 40 x 20; a smaller one is enlarged by the
    // same rule.
    if (QFileInfo(chemin).isFile() && p.load(chemin))
        p = p.scaled(m_cote, m_cote, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Entries are not replaced afterwards: a file changed under the same path keeps its first
    // picture as long as this object lives.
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

void peindre_suggestion(QPainter* painter, const QStyleOptionViewItem& option, const MiseSuggestion& mise,
                        const LigneSuggestion& s, const VignettesProduit* vignettes)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool choisi = option.state & QStyle::State_Selected;
    if (choisi) {
        painter->fillRect(option.rect, mise.fond_choisi.isValid() ? QBrush(mise.fond_choisi) : option.palette.highlight());
        painter->setPen(mise.texte_choisi.isValid() ? mise.texte_choisi : option.palette.highlightedText().color());
    } else {
        painter->setPen(mise.texte.isValid() ? mise.texte : option.palette.text().color());
    }
    const QRect interieur = option.rect.marginsRemoved(mise.marges);
    // The texts start at texte_x whether or not a picture is drawn, so a layout with pictures
    // needs a texte_x beyond cote_image.
    if (vignettes && mise.cote_image > 0)
        vignettes->dessiner(painter, QRect(interieur.topLeft(), QSize(mise.cote_image, mise.cote_image)), s.image);

    QFont f = painter->font();
    f.setBold(true);
    f.setPointSize(mise.taille_nom);
    painter->setFont(f);
    // With a detail line below, the name keeps to the upper band: centred on
    // the whole row, its descenders would run into the detail.
    const bool detail = !s.detail.isEmpty();
    // With an inner height of 40 and ligne_detail at 22, the bottom edge moves by 22 - 40 = -18:
    // the name gets a band of 22 and ends where the detail starts.
    const QRect zone_nom = interieur.adjusted(mise.texte_x, 0, -mise.marge_droite,
                                              detail ? mise.ligne_detail - interieur.height() : 0);
    painter->drawText(zone_nom, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(f).elidedText(s.nom, Qt::ElideRight, zone_nom.width()));
    if (detail) {
        f.setBold(false);
        f.setPointSize(mise.taille_detail);
        painter->setFont(f);
        // Without a colour of its own the detail keeps the name's pen; a valid one also applies on
        // a selected row.
        if (s.couleur_detail.isValid())
            painter->setPen(s.couleur_detail);
        painter->drawText(interieur.adjusted(mise.texte_x, mise.ligne_detail, -mise.marge_droite, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, s.detail);
    }
    painter->restore();
}
