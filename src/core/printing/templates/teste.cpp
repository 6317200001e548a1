/*
 * Builds an invoice as a list of elements from top to bottom, then gives the list to a document
 * that writes it in one go. Page layout, header and footer come from the facture_pdf helpers,
 * while the paragraph styles and the tables are set here. Saving comes last, once the story and
 * the page callbacks are in place.
 */
#include "core/printing/templates/teste.h"

#include "core/printing/pdf/facture_pdf.h"
#include "core/services/logger_service.h"
#include "core/utils/devise_utils.h"

using namespace docs;

namespace templates {

Resultat generate_invoice_pdf(const VenteModele& sale, const QString& filename, const QString& logo_path)
{
    Document doc(facture_pdf::mise_en_page());
    std::vector<Element> elements;
    // The frame width comes from the document's own layout, so the header and the two halves of
    // the date block follow it if the margins change.
    const double largeur = doc.mise_en_page.largeur_cadre();

    StyleParagraphe comp = style_normal().derive(QStringLiteral("CompStyle"));
    comp.taille = 8;
    comp.interligne = 10;
    facture_pdf::ajouter_entete(elements, facture_pdf::logo_ou_texte(logo_path),
                                {Paragraphe(comp).gras(QStringLiteral("PELVORPOS"))}, largeur);

    // The label and value styles serve both the date and number block and the customer block, so a
    // change here alters the two together.
    StyleParagraphe label = style_normal().derive(QStringLiteral("LabelStyle"));
    label.taille = 9;
    label.couleur = QColor(QStringLiteral("#808080"));
    label.espace_apres = 2;
    StyleParagraphe valeur = style_normal().derive(QStringLiteral("ValueStyle"));
    valeur.taille = 11;
    valeur.gras = true;
    Tableau details({{Paragraphe(QStringLiteral("DATE"), label), Paragraphe(QStringLiteral("FACTURE N°"), label)},
                     {Paragraphe(sale.date, valeur), Paragraphe(sale.invoice, valeur)}},
                    {largeur / 2, largeur / 2});
    details.style(CommandeStyle::aligner({1, 0}, {1, 1}, Qt::AlignRight));
    elements.emplace_back(std::move(details));
    elements.emplace_back(Espace{0.4 * CM});

    elements.emplace_back(Paragraphe(QStringLiteral("FACTURER À"), label));
    elements.emplace_back(Paragraphe(sale.client, valeur));
    elements.emplace_back(
        Paragraphe(QStringLiteral("Tél: ") + sale.clientPhone + QStringLiteral(" | ") + sale.clientAddress, style_normal()));
    elements.emplace_back(Espace{0.6 * CM});

    std::vector<std::vector<Cellule>> rangs{{"Désignation", "Prix Unit.", "Qté", "Total"}};
    // The unit price is rounded before its digits are grouped, and the line total is not checked
    // against it: price 500, quantity 3 and total 1400 print 1400.
    for (const auto& a : sale.items)
        rangs.push_back({a.product, grouper_chiffres(arrondir_montant(a.price)), facture_pdf::texte_quantite(a.qty),
                         formater_fcfa(a.total)});
    // Unlike the date block, these columns have fixed widths, 17 cm in all, and do not adapt to
    // the frame.
    Tableau articles(std::move(rangs), {9.5 * CM, 3 * CM, 1.5 * CM, 3 * CM}, 1);
    using C = CommandeStyle;
    articles.style(C::fond({0, 0}, {-1, 0}, QColor(QStringLiteral("#f8fafc"))));
    articles.style(C::couleur_texte({0, 0}, {-1, 0}, QColor(QStringLiteral("#004a8d"))));
    articles.style(C::aligner({1, 0}, {-1, -1}, Qt::AlignRight));
    articles.style(C::taille_texte({0, 0}, {-1, -1}, 9));
    articles.style(C::grille({0, 0}, {-1, -1}, 0.1, QColor(QStringLiteral("#D3D3D3"))));
    elements.emplace_back(std::move(articles));
    elements.emplace_back(Espace{0.3 * CM});

    // The empty first column, 10 cm wide, only pushes the labels and amounts towards the right.
    Tableau totaux({{"", "TOTAL BRUT:", formater_fcfa(sale.total)},
                    {"", "MONTANT PAYÉ:", formater_fcfa(sale.paid)},
                    {"", "RESTE À PAYER:", formater_fcfa(sale.remaining)}},
                   {10 * CM, 3.5 * CM, 4 * CM});
    totaux.style(C::aligner({1, 0}, {-1, -1}, Qt::AlignRight));
    totaux.style(C::taille_texte({1, 0}, {-1, -1}, 10));
    elements.emplace_back(std::move(totaux));

    doc.histoire = std::move(elements);
    // Both callbacks are needed for a footer throughout: one serves the first page, the other the
    // pages after it.
    doc.sur_premiere_page = facture_pdf::draw_footer;
    doc.sur_pages_suivantes = facture_pdf::draw_footer;
    const Resultat r = doc.enregistrer(filename);
    // Only a success is logged; a failure reaches the caller solely through the returned result.
    if (r.ok)
        get_logger(QStringLiteral("core.printing.templates"))->info(to_log(QStringLiteral("Facture générée : ") + filename));
    return r;
}

} // namespace templates
