/*
 * Builds the paragraph styles by copy and override: they start from style_normal(), directly or
 * through style_titre1(), and derive() renames the copy. A value that a builder leaves alone comes
 * from its base, so changing a default in StyleParagraphe reaches the styles that do not set it.
 */
#include "docs/styles.h"

namespace docs {

StyleParagraphe StyleParagraphe::derive(const QString& nouveau_nom) const
{
    StyleParagraphe s = *this;
    s.nom = nouveau_nom;
    return s;
}

StyleParagraphe style_normal()
{
    StyleParagraphe s;
    s.nom = QStringLiteral("Normal");
    return s;
}

StyleParagraphe style_titre1()
{
    StyleParagraphe s = style_normal().derive(QStringLiteral("Heading1"));
    s.taille = 18.0;
    s.interligne = 22.0;
    s.gras = true;
    s.espace_apres = 6.0;
    return s;
}

StyleParagraphe style_titre2()
{
    StyleParagraphe s = style_normal().derive(QStringLiteral("Heading2"));
    s.taille = 14.0;
    s.interligne = 18.0;
    s.gras = true;
    s.espace_avant = 12.0;
    s.espace_apres = 6.0;
    return s;
}

StyleParagraphe style_titre()
{
    // Size 18, leading 22, bold and the 6 points after come from Heading1; changing them there
    // changes the title too.
    StyleParagraphe s = style_titre1().derive(QStringLiteral("Title"));
    s.alignement = Qt::AlignHCenter;
    return s;
}

StyleParagraphe style_simple(const QString& nom, double taille, double interligne, bool gras, const QColor& couleur,
                             Qt::Alignment alignement)
{
    StyleParagraphe s = style_normal().derive(nom);
    s.taille = taille;
    s.interligne = interligne;
    s.gras = gras;
    s.couleur = couleur;
    s.alignement = alignement;
    return s;
}

} // namespace docs
