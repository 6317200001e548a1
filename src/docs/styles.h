#pragma once
// Paragraph styles of the documents. A style is a plain value: a derived
// style is a copy with a few members changed, so it keeps every value it
// does not set (a new size keeps the leading).
#include <QColor>
#include <QString>

namespace docs {

struct StyleParagraphe {
    QString nom;
    double taille = 10.0;          // points
    double interligne = 12.0;      // leading, points
    bool gras = false;
    bool italique = false;
    QColor couleur = Qt::black;
    Qt::Alignment alignement = Qt::AlignLeft;
    double espace_avant = 0.0;
    double espace_apres = 0.0;
    double retrait_gauche = 0.0;
    double retrait_droit = 0.0;
    double retrait_premiere_ligne = 0.0;
    QColor fond;                   // invalid: none

    // A copy named `nouveau_nom`, every other value kept.
    StyleParagraphe derive(const QString& nouveau_nom) const;
};

// The base styles: "Normal" 10 pt on 12 pt, black, left-aligned, no space
// around; "Heading1" bold 18 pt on 22 pt with 6 pt after; "Heading2" bold
// 14 pt on 18 pt, 12 pt before and 6 pt after; "Title" bold 18 pt on 22 pt,
// centred, 6 pt after.
StyleParagraphe style_normal();
StyleParagraphe style_titre1();
StyleParagraphe style_titre2();
StyleParagraphe style_titre();

// "Normal" renamed `nom` with its size, leading, weight, colour and alignment set.
StyleParagraphe style_simple(const QString& nom, double taille, double interligne, bool gras = false,
                             const QColor& couleur = Qt::black, Qt::Alignment alignement = Qt::AlignLeft);

} // namespace docs
