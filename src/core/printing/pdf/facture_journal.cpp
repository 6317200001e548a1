/*
 * Turns one sale and the shop's identity into an A4 Document, which is returned without being
 * written anywhere. document() passes the same Document through four section builders, and each
 * appends its pieces at the end, so the order of the calls is the order on paper. The builders
 * share the colour constants and the texte() style helper, and they size their tables from the
 * page layout, which must therefore be set before they run. Page numbers are not part of that
 * content: a hook draws them straight onto the page.
 */
#include "core/printing/pdf/facture_journal.h"

#include "core/printing/pdf/identite.h"
#include "core/utils/devise_utils.h"
#include "core/utils/helpers.h"
#include "core/utils/stock_texte.h"
#include "core/utils/texte_saisi.h"
#include "docs/police.h"

#include <memory>

using namespace docs;

namespace facture_journal {

namespace {

// These colours are built at program start, not at compile time, so document() must not be called
// from the static initialiser of another source file: they might not exist yet.
const QColor BLEU(QStringLiteral("#004a8d"));
const QColor GRIS(QStringLiteral("#666666"));
const QColor GRIS_FONCE(QStringLiteral("#333333"));
const QColor GRILLE(QStringLiteral("#e5e7eb"));
const QColor FOND_ENTETE(QStringLiteral("#f3f4f6"));
const QColor FOND_TOTAL(QStringLiteral("#f9fafb"));
const QColor VERT(QStringLiteral("#10b981"));
const QColor ROUGE(QStringLiteral("#dc2626"));

constexpr double TAILLE = 10.0;
constexpr double PADDING = 7.5;        // the view's 10 px
constexpr double TRAIT = 0.75;         // the view's 1 px

// Line height follows the size at 1.2 times, so 10 gives 12 and 20 gives 24. Spacing before or
// after is left to the caller, who sets it on the returned copy.
StyleParagraphe texte(double taille = TAILLE, bool gras = false, const QColor& couleur = Qt::black,
                      Qt::Alignment alignement = Qt::AlignLeft)
{
    return style_simple(QStringLiteral("FactureJournal"), taille, taille * 1.2, gras, couleur, alignement);
}

// A line of the parties block: a bold label, then the stored value.
Paragraphe libelle(const QString& label, const QString& valeur)
{
    // The value is isolated so that right-to-left characters stored in it cannot reorder the label
    // printed before it.
    return Paragraphe(texte()).gras(label).texte(QStringLiteral(" ") + isole(valeur));
}

Paragraphe titre_de_bloc(const QString& t, Qt::Alignment alignement)
{
    StyleParagraphe s = texte(12.0, true, GRIS_FONCE, alignement);
    s.espace_apres = 7.5;
    return Paragraphe(t, s);
}

// The badge as a one-cell table of its own width, against the cell's side.
std::shared_ptr<const Tableau> tableau_du_badge(const Badge& b)
{
    // The string measured here is the very one put in the cell, in the same bold font; measuring
    // the raw text instead could give a width that does not match what is drawn.
    const QString vu = texte_imprimable(b.texte, police(TAILLE, true)).trimmed();
    // Text width plus the two 9.0 side margins set below, plus 1.0 of slack: a text measured at 50
    // gives a column of 69. A change to the margins has to be made in this sum too.
    const double largeur = largeur_en_points(vu, police(TAILLE, true)) + 2 * 9.0 + 1.0;
    Tableau t({{Cellule(vu)}}, {largeur});
    t.style({CommandeStyle::fond({0, 0}, {0, 0}, b.fond), CommandeStyle::couleur_texte({0, 0}, {0, 0}, b.couleur),
             CommandeStyle::police({0, 0}, {0, 0}, true),
             CommandeStyle::marge(CommandeStyle::Type::MargeGauche, {0, 0}, {0, 0}, 9.0),
             CommandeStyle::marge(CommandeStyle::Type::MargeDroite, {0, 0}, {0, 0}, 9.0)});
    return std::make_shared<const Tableau>(std::move(t));
}

void ajouter_boutique(Document& d, const EntreprisePdf& boutique)
{
    // A logo that cannot be loaded is simply left out, and the shop's name then opens the page.
    if (auto logo = Image::depuis_fichier(identite::chemin_logo(boutique.logo), {4 * CM, 8 * CM}, Qt::AlignHCenter))
        d.ajouter(*logo);
    d.ajouter(Paragraphe(boutique.nom, texte(20.0, true, BLEU, Qt::AlignHCenter)));
    StyleParagraphe s = texte(TAILLE, false, GRIS, Qt::AlignHCenter);
    s.espace_avant = 3.75;
    s.espace_apres = 3.75;
    d.ajouter(Paragraphe(contacts(boutique).join(QStringLiteral(" · ")), s));
    Filet filet;
    filet.epaisseur = 1.5;
    filet.couleur = BLEU;
    filet.extremites = Qt::FlatCap;
    filet.espace_avant = 6.0;
    d.ajouter(filet);
}

// FACTURE on the left, CLIENT on the right: one row, so that it is never
// split over two pages.
void ajouter_parties(Document& d, const FicheVente& v)
{
    // The pieces of a cell are stacked in the order of this list, so the block title has to come
    // first.
    std::vector<Cellule::Piece> facture{titre_de_bloc(QStringLiteral("FACTURE"), Qt::AlignLeft),
                                        libelle(QStringLiteral("N°:"), v.invoice),
                                        libelle(QStringLiteral("Date:"), texte_date_iso(v.date))};
    const StyleParagraphe droite = texte(TAILLE, false, Qt::black, Qt::AlignRight);
    std::vector<Cellule::Piece> client{titre_de_bloc(QStringLiteral("CLIENT"), Qt::AlignRight),
                                       Paragraphe(droite).gras(v.client),
                                       Paragraphe(QStringLiteral("📞 ") + isole(v.client_phone), droite),
                                       Paragraphe(QStringLiteral("📍 ") + isole(v.client_address), droite)};
    // A status without a badge adds no piece, and the client block then ends with the address.
    if (const auto b = badge(v.status))
        client.emplace_back(tableau_du_badge(*b));
    const double moitie = d.mise_en_page.largeur_utile() / 2;
    Tableau t({{Cellule(std::move(facture)), Cellule(std::move(client))}}, {moitie, moitie});
    // The paragraphs carry their own alignment; the badge is a table, so the right alignment of
    // its cell is what places it. The zero side margins keep both blocks flush with the edges of
    // the row.
    t.style({CommandeStyle::aligner({1, 0}, {1, 0}, Qt::AlignRight),
             CommandeStyle::aligner_verticalement({0, 0}, {1, 0}, Qt::AlignTop),
             CommandeStyle::marge(CommandeStyle::Type::MargeGauche, {0, 0}, {1, 0}, 0.0),
             CommandeStyle::marge(CommandeStyle::Type::MargeDroite, {0, 0}, {1, 0}, 0.0)});
    t.espace_avant = 15.0;
    t.espace_apres = 22.5;
    d.ajouter(std::move(t));
}

void ajouter_articles(Document& d, const FicheVente& v)
{
    std::vector<std::vector<Cellule>> rangs{{"PRODUIT", "QUANTITÉ", "PRIX UNIT.", "TOTAL"}};
    for (const auto& it : v.items)
        rangs.push_back({it.product, texte_quantite_unite(it.qty, it.unite), texte_fcfa(it.price), texte_fcfa(it.total)});
    // Taken after the items and before the totals, this is both the count of rows so far and the
    // index of the TOTAL row. With 3 items it is 4: header 0, items 1 to 3, TOTAL 4, Payé 5 and,
    // when present, Reste à payer 6. The styles below depend on it, so a row added before TOTAL
    // must be pushed above this line.
    const int articles = int(rangs.size());
    rangs.push_back({"TOTAL", "", "", texte_fcfa(v.total)});
    rangs.push_back({"Payé", "", "", texte_fcfa(v.paid)});
    // A sale with nothing left to pay, or a negative remainder, gets no such row.
    if (v.remaining > 0)
        rangs.push_back({"Reste à payer", "", "", texte_fcfa(v.remaining)});
    const double l = d.mise_en_page.largeur_utile();
    // The four shares add up to 1, so the table fills the usable width; the final 1 is the number
    // of header rows repeated on each page.
    Tableau t(std::move(rangs), {0.43 * l, 0.17 * l, 0.20 * l, 0.20 * l}, 1);
    const auto marge = [](CommandeStyle::Type cote) { return CommandeStyle::marge(cote, {0, 0}, {-1, -1}, PADDING); };
    // Centring of the quantity column stops at row articles - 1, the last item, because below it
    // that column is merged into the label cell.
    t.style({marge(CommandeStyle::Type::MargeGauche), marge(CommandeStyle::Type::MargeDroite),
             marge(CommandeStyle::Type::MargeHaut), marge(CommandeStyle::Type::MargeBas),
             CommandeStyle::grille({0, 0}, {-1, -1}, TRAIT, GRILLE), CommandeStyle::fond({0, 0}, {-1, 0}, FOND_ENTETE),
             CommandeStyle::police({0, 0}, {-1, 0}, true),
             CommandeStyle::aligner_verticalement({0, 0}, {-1, -1}, Qt::AlignTop),
             CommandeStyle::aligner({1, 0}, {1, articles - 1}, Qt::AlignHCenter),
             CommandeStyle::aligner({2, 0}, {-1, -1}, Qt::AlignRight)});
    // Each totals row merges its first three columns into one label cell, leaving the amount in
    // column 3. The alignment is set from column 0, where the label sits, since the right
    // alignment above starts at column 2.
    for (int r = articles; r < int(t.lignes.size()); ++r) {
        t.style(CommandeStyle::fusion({0, r}, {2, r}));
        t.style(CommandeStyle::aligner({0, r}, {2, r}, Qt::AlignRight));
    }
    t.style({CommandeStyle::fond({0, articles}, {-1, articles}, FOND_TOTAL),
             CommandeStyle::police({0, articles}, {-1, articles}, true),
             CommandeStyle::couleur_texte({3, articles}, {3, articles}, BLEU),
             CommandeStyle::couleur_texte({3, articles + 1}, {3, articles + 1}, VERT)});
    // Same test as the one that added the row: without it, articles + 2 would point past the end
    // of the table.
    if (v.remaining > 0)
        t.style({CommandeStyle::couleur_texte({3, articles + 2}, {3, articles + 2}, ROUGE),
                 CommandeStyle::police({3, articles + 2}, {3, articles + 2}, true)});
    t.espace_apres = 22.5;
    d.ajouter(std::move(t));
}

void ajouter_fin(Document& d)
{
    Filet filet;
    filet.epaisseur = TRAIT;
    filet.couleur = GRILLE;
    filet.extremites = Qt::FlatCap;
    filet.espace_apres = 15.0;
    d.ajouter(filet);
    // Only the thank-you line carries space below it, which sets it apart from the signature in
    // the same cell.
    StyleParagraphe merci = texte(TAILLE, false, GRIS, Qt::AlignHCenter);
    merci.espace_apres = 7.5;
    // The two closing lines in one cell of their own: a row is never split
    // over two pages, so the second never stands alone on a sheet.
    Tableau fin({{Cellule(std::vector<Cellule::Piece>{
                     Paragraphe(QStringLiteral("Merci de votre confiance !"), merci),
                     Paragraphe(QStringLiteral("PelvorPOS - Votre partenaire commercial"),
                                texte(9.0, false, BLEU, Qt::AlignHCenter))})}},
                {d.mise_en_page.largeur_utile()});
    fin.style({CommandeStyle::marge(CommandeStyle::Type::MargeGauche, {0, 0}, {0, 0}, 0.0),
               CommandeStyle::marge(CommandeStyle::Type::MargeDroite, {0, 0}, {0, 0}, 0.0)});
    d.ajouter(std::move(fin));
}

// Each page's number at its foot, on the right, as the invoice printed
// as rich text numbered them.
void numeroter(QPainter& p, const InfoPage& page)
{
    // The number is centred on no frame of its own: it takes the width between the side margins
    // and starts at half the bottom margin, 0.75 cm from the edge with the 1.5 cm used here, clear
    // of the content.
    const MiseEnPage& m = page.mise_en_page;
    const double largeur = m.page.width() - m.marges.left() - m.marges.right();
    dessiner_paragraphe(p, Paragraphe(QString::number(page.numero), texte(TAILLE, false, Qt::black, Qt::AlignRight)),
                        m.marges.left(), page.depuis_bas(m.marges.bottom() / 2), largeur);
}

} // namespace

// The match is case-sensitive, so "Paid" gives no badge. The colours are the background, then the
// text.
std::optional<Badge> badge(const QString& status)
{
    if (status == QLatin1String("paid"))
        return Badge{QStringLiteral("✅ Payé"), QColor(QStringLiteral("#dcfce7")), QColor(QStringLiteral("#166534"))};
    if (status == QLatin1String("pending"))
        return Badge{QStringLiteral("⏳ En attente"), QColor(QStringLiteral("#fed7aa")), QColor(QStringLiteral("#9a3412"))};
    // U+FE0F after the warning sign U+26A0 asks for its emoji form, in keeping with the pictograms
    // of the other two badges.
    if (status == QLatin1String("partial"))
        return Badge{QString::fromUtf8("\u26A0\uFE0F Partiel"), QColor(QStringLiteral("#fef9c3")),
                     QColor(QStringLiteral("#854d0e"))};
    return std::nullopt;
}

QStringList contacts(const EntreprisePdf& boutique)
{
    QStringList c;
    // Trimming serves the blank test alone: a value of spaces is dropped, while one that is kept
    // goes on with its own spaces. Dropping blanks here avoids doubled separators when the caller
    // joins the list.
    for (const QString& t : {boutique.adresse, boutique.ville, boutique.telephone, boutique.email})
        if (!t.trimmed().isEmpty())
            c << isole(t);
    return c;
}

docs::Document document(const FicheVente& vente, const EntreprisePdf& boutique)
{
    Document d(MiseEnPage::a4().avec_marges(1.5 * CM, 1.5 * CM, 1.5 * CM, 1.5 * CM));
    d.titre = QStringLiteral("Facture ") + vente.invoice;
    ajouter_boutique(d, boutique);
    ajouter_parties(d, vente);
    ajouter_articles(d, vente);
    ajouter_fin(d);
    // Both hooks are needed: the first page and the following ones are drawn through separate
    // callbacks.
    d.sur_premiere_page = numeroter;
    d.sur_pages_suivantes = numeroter;
    return d;
}

} // namespace facture_journal
