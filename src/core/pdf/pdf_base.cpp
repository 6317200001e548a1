/*
 * Collects the pieces of a report in elements and turns them into a PDF. Each ajouter_ method
 * appends at the end, so the order of calls is the order of the document. Text pieces look up
 * their style by name in styles, and an unknown name throws before anything is appended. generer
 * comes last; it leaves elements untouched, so a different report needs a new object or a cleared
 * list.
 */
#include "core/pdf/pdf_base.h"

#include <QColor>

#include <cstdio>
#include <optional>
#include <stdexcept>

using namespace docs;

PDFBase::PDFBase(QString titre_) : titre(std::move(titre_)), styles(_creer_styles()) {}

QMap<QString, StyleParagraphe> PDFBase::_creer_styles()
{
    QMap<QString, StyleParagraphe> s;
    const StyleParagraphe normal = style_normal();
    const StyleParagraphe h1 = style_titre1();
    const StyleParagraphe h2 = style_titre2();
    s.insert(QStringLiteral("Normal"), normal);
    s.insert(QStringLiteral("Heading1"), h1);
    s.insert(QStringLiteral("Heading2"), h2);

    auto ajouter = [&s](const StyleParagraphe& parent, const QString& nom, bool gras, double taille,
                        Qt::Alignment alignement, const char* couleur, std::optional<double> avant, double apres) {
        StyleParagraphe st = parent.derive(nom);
        st.gras = gras;
        st.taille = taille;
        st.alignement = alignement;
        st.couleur = QColor(QLatin1String(couleur));
        // No value keeps the spacing that came with the derived style, as for SousTitre, whereas 0
        // sets it to nothing, as for TexteNormal.
        if (avant)
            st.espace_avant = *avant;
        st.espace_apres = apres;
        s.insert(nom, st);
    };
    ajouter(h1, QStringLiteral("TitrePrincipal"), true, 18, Qt::AlignHCenter, "#004a8d", 10, 20);
    ajouter(h2, QStringLiteral("SousTitre"), false, 14, Qt::AlignHCenter, "#64748b", std::nullopt, 15);
    ajouter(normal, QStringLiteral("SectionHeader"), true, 12, Qt::AlignLeft, "#004a8d", 10, 8);
    ajouter(normal, QStringLiteral("TexteNormal"), false, 10, Qt::AlignLeft, "#1e293b", 0, 4);
    ajouter(normal, QStringLiteral("TexteDroite"), false, 10, Qt::AlignRight, "#1e293b", 0, 4);
    ajouter(normal, QStringLiteral("MontantPositif"), true, 10, Qt::AlignRight, "#70c9a0", 0, 4);
    ajouter(normal, QStringLiteral("MontantNegatif"), true, 10, Qt::AlignRight, "#dc3545", 0, 4);
    ajouter(normal, QStringLiteral("PiedPage"), false, 8, Qt::AlignHCenter, "#64748b", 0, 2);
    return s;
}

const StyleParagraphe& PDFBase::style(const QString& nom) const
{
    auto it = styles.constFind(nom);
    if (it == styles.constEnd())
        throw std::invalid_argument(QStringLiteral("Style de paragraphe inconnu : %1").arg(nom).toStdString());
    // The reference points into styles, so it must not be kept across a change to that map.
    return *it;
}

void PDFBase::ajouter_titre(const QString& texte)
{
    elements.emplace_back(Paragraphe(texte, style(QStringLiteral("TitrePrincipal"))));
    elements.emplace_back(Espace{5 * MM});
}

void PDFBase::ajouter_sous_titre(const QString& texte)
{
    elements.emplace_back(Paragraphe(texte, style(QStringLiteral("SousTitre"))));
    elements.emplace_back(Espace{3 * MM});
}

void PDFBase::ajouter_section(const QString& texte)
{
    elements.emplace_back(Paragraphe(texte, style(QStringLiteral("SectionHeader"))));
}

void PDFBase::ajouter_texte(const QString& texte, const QString& nom_style)
{
    elements.emplace_back(Paragraphe(texte, style(nom_style)));
}

void PDFBase::ajouter_espace(double hauteur)
{
    elements.emplace_back(Espace{hauteur, 1.0});
}

void PDFBase::ajouter_ligne_separation()
{
    Filet f;
    f.largeur = 1.0;
    f.epaisseur = 1.0;
    f.couleur = QColor(QStringLiteral("#e2e8f0"));
    f.espace_avant = 5 * MM;
    f.espace_apres = 5 * MM;
    // A flat cap stops the stroke at its end points; a square or round one would lengthen it by
    // half its thickness at each end.
    f.extremites = Qt::FlatCap;
    elements.emplace_back(f);
}

void PDFBase::generer(const QString& chemin_fichier, QSizeF pagesize) const
{
    MiseEnPage mep = MiseEnPage::a4().avec_marges(15 * MM, 15 * MM, 15 * MM, 15 * MM);
    // Only the page size is replaced, so the 15 mm margins hold for whatever size the caller
    // passes. On A4, 210 mm wide, 180 mm remain for the content, which bounds the column widths of
    // a report's tables.
    mep.page = pagesize;
    Document d(mep);
    d.titre = titre;
    d.histoire = elements;
    const Resultat r = d.enregistrer(chemin_fichier);
    // The failure comes back as a result, not an exception; without this test the success message
    // below would be printed for a file that was not written.
    if (!r.ok)
        throw std::runtime_error(r.message.toStdString());
    std::printf("✅ PDF généré: %s\n", qPrintable(chemin_fichier));
    // Flushed so that the message appears at once even when the output goes to a pipe or a file.
    std::fflush(stdout);
}
