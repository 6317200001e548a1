#pragma once
// The base of the shop's A4 reports: a list of pieces (titles, sections,
// texts, spaces, rules and the tables a report adds) laid out in order and
// written as one PDF file, in eight shared paragraph styles so every report
// has the same look. Texts are printed as typed ("A & <B>" stays so).
#include "docs/document.h"
#include "docs/styles.h"

#include <QMap>
#include <QString>

#include <vector>

class PDFBase {
public:
    explicit PDFBase(QString titre = QStringLiteral("PelvorPOS 360"));
    virtual ~PDFBase() = default;

    // The styles "Normal", "Heading1", "Heading2" and the eight report
    // styles, by name.
    static QMap<QString, docs::StyleParagraphe> _creer_styles();

    void ajouter_titre(const QString& texte);
    void ajouter_sous_titre(const QString& texte);
    void ajouter_section(const QString& texte);
    // Throws std::invalid_argument for a style name that does not exist.
    void ajouter_texte(const QString& texte, const QString& style = QStringLiteral("TexteNormal"));
    void ajouter_espace(double hauteur = 5 * docs::MM);   // points
    void ajouter_ligne_separation();

    // Writes the file (replacing one of that name only once the whole
    // document is written). Throws std::runtime_error with the French reason.
    void generer(const QString& chemin_fichier, QSizeF pagesize = docs::MiseEnPage::a4().page) const;

    // The style of that name; throws std::invalid_argument when unknown.
    const docs::StyleParagraphe& style(const QString& nom) const;

    QString titre;
    QMap<QString, docs::StyleParagraphe> styles;
    std::vector<docs::Element> elements;
};
