/*
 * Composes the A4 sale invoice and writes it to a PDF file. The constructor prepares the target
 * folder and reads the shop's identity; generate() then runs the section methods, which append to
 * the shared story, copies that story into the document and saves it. The sections read the data
 * and identity held by the object, so changes made to those fields before generate() show on the
 * invoice. The free functions in facture_pdf supply the page layout, footer, letterhead and total
 * in words without depending on the generator. Failures are logged, and generate() also returns
 * them as a result.
 */
#include "core/printing/pdf/facture_pdf.h"

#include "core/printing/pdf/identite.h"
#include "core/utils/stock_texte.h"
#include "core/services/logger_service.h"
#include "core/utils/devise_utils.h"
#include "core/utils/number_to_words.h"
#include "core/utils/texte_saisi.h"
#include "docs/police.h"

#include <QDate>
#include <QLocale>
#include <QPainter>

#include <cmath>

using namespace docs;

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.printing.pdf.facture_pdf"));
}

const QColor BLEU(QStringLiteral("#004a8d"));
const QColor GRIS(QStringLiteral("#808080"));

// Rounds before grouping, so the digits grouped are those of the rounded amount. It serves the
// unit price column, while line totals go through formater_fcfa.
QString prix_groupe(double v)
{
    return grouper_chiffres(arrondir_montant(v));
}

} // namespace

// Copies the sale's figures without recomputing any of them. The designation of each line stays
// unset, so the table falls back to the product name, and the client's telephone and address stay
// unset too, so their lines are not printed.
DonneesFacturePdf DonneesFacturePdf::depuis_vente(const FacturePdfVente& vente)
{
    DonneesFacturePdf d;
    const FactureVente& f = vente.facture;
    d.numero = f.numero;
    d.date = f.date;
    d.total = f.total;
    d.client_nom = vente.client_nom;
    d.payment_montant = vente.payment_montant;
    for (const auto& l : f.lignes) {
        LigneFacturePdf ligne;
        ligne.produit = l.produit;
        ligne.prix = l.prix;
        ligne.quantite = l.quantite;
        ligne.unite = l.unite;
        ligne.total = l.total;
        d.lignes.push_back(ligne);
    }
    return d;
}

namespace facture_pdf {

MiseEnPage mise_en_page()
{
    // The arguments run left, top, right, bottom. The 3 cm at the bottom hold the footer, whose
    // rule is drawn 2.2 cm above the page edge; a smaller margin could let the content run into
    // it.
    return MiseEnPage::a4().avec_marges(2 * CM, 1 * CM, 2 * CM, 3 * CM);
}

void draw_footer(QPainter& painter, const InfoPage& page)
{
    const MiseEnPage& m = page.mise_en_page;
    StyleParagraphe footer = style_normal().derive(QStringLiteral("Footer"));
    footer.alignement = Qt::AlignHCenter;
    footer.taille = 8;
    footer.couleur = GRIS;
    Paragraphe p(footer);
    // The line break inside the text is what makes the footer two lines; both have to fit between
    // the 1 cm position used below and the foot of the page.
    p.texte(QStringLiteral("Merci de votre confiance !\nPelvorPOS - Digitalisation de proximité."));
    dessiner_paragraphe(painter, p, m.marges.left(), page.depuis_bas(1 * CM), m.largeur_cadre());
    QPen pen(BLEU);
    pen.setWidthF(0.5);
    painter.setPen(pen);
    const double y = page.depuis_bas(2.2 * CM);
    painter.drawLine(QPointF(m.marges.left(), y), QPointF(m.marges.left() + m.largeur_cadre(), y));
}

QString texte_quantite(double quantite)
{
    // The leading :: reaches the shared helper in the global namespace. Without it the name would
    // resolve to this very function, which would call itself without end.
    return ::texte_quantite(quantite);
}

std::optional<QString> total_en_lettres(double total)
{
    // NaN and infinities have no whole part, and converting a double beyond the range of qint64 is
    // undefined. The 9.0e15 bound stays far inside that range and also below 2^53, up to which a
    // double holds each whole number exactly.
    if (!std::isfinite(total) || std::fabs(total) >= 9.0e15)
        return std::nullopt;
    // The fraction is cut, not rounded: 1500.75 is spelled as 1500.
    const auto mots = NumberToWordsConverter::number_converter().en_lettres(
        QVariant::fromValue(static_cast<qint64>(std::trunc(total))), true);
    if (!mots)
        return std::nullopt;
    return mots->toUpper();
}

Cellule logo_ou_texte(const QString& chemin)
{
    // The picture is fitted in a box of 4 by 8 cm. The fallback is a fixed text, not the shop's
    // name, which the letterhead prints on its own line anyway.
    if (auto img = Image::depuis_fichier(chemin, {4 * CM, 8 * CM}))
        return *img;
    Paragraphe texte(style_normal());
    texte.gras(QStringLiteral("PELVORPOS"));
    return texte;
}

void ajouter_entete(std::vector<Element>& story, const Cellule& logo, const std::vector<Paragraphe>& lignes,
                    double largeur_document)
{
    using C = CommandeStyle;
    // One table row per company line, in a column fixed at 8 cm. This table is then nested in the
    // right-hand cell of the band, so the lines stay together as one block beside the logo.
    std::vector<std::vector<Cellule>> rangs;
    for (const auto& l : lignes)
        rangs.push_back({l});
    Tableau colonne(rangs, {8 * CM});
    colonne.style(C::aligner_verticalement({0, 0}, {-1, -1}, Qt::AlignTop));
    colonne.style(C::marge(C::Type::MargeGauche, {0, 0}, {-1, -1}, 0));

    // Both cells take half of the given width, and the right alignment is set on the outer cell
    // that holds the nested column. With 17 cm each half is 8.5 cm, just enough for the 8 cm
    // column.
    Tableau entete({{logo, Cellule(colonne)}}, {largeur_document / 2.0, largeur_document / 2.0});
    entete.style(C::aligner_verticalement({0, 0}, {-1, -1}, Qt::AlignTop));
    entete.style(C::aligner({1, 0}, {1, 0}, Qt::AlignRight));
    story.emplace_back(std::move(entete));
    story.emplace_back(Espace{0.3 * CM});
    Filet filet;
    filet.epaisseur = 1;
    filet.couleur = BLEU;
    filet.espace_apres = 0.5 * CM;
    story.emplace_back(filet);
}

} // namespace facture_pdf

// An empty file name becomes "facture.pdf". The identity is read here and not again, so settings
// changed later do not reach an existing generator.
FacturePDFGenerator::FacturePDFGenerator(DonneesFacturePdf d, QString f)
    : filename(f.isEmpty() ? QStringLiteral("facture.pdf") : std::move(f)),
      data(std::move(d)),
      entreprise(_load_entreprise_info()),
      doc(facture_pdf::mise_en_page())
{
    // A constructor has no result to return, so the folder error is kept and generate() reports
    // it. An empty string means that the folder is ready.
    m_erreur_dossier = preparer_dossier(filename);
}

EntreprisePdf FacturePDFGenerator::_load_entreprise_info()
{
    EntreprisePdf e;
    try {
        const auto p = identite::lire_parametres();
        // The first key that yields a value wins: the company name comes before the shop name, and
        // "PELVORPOS" is used when neither gives one.
        e.nom = identite::premiere_valeur(p, {QStringLiteral("nom_entreprise"), QStringLiteral("nom_boutique")},
                                          QStringLiteral("PELVORPOS"));
        e.adresse = identite::premiere_valeur(p, {QStringLiteral("adresse")});
        e.telephone = identite::premiere_valeur(p, {QStringLiteral("telephone")});
        e.email = identite::premiere_valeur(p, {QStringLiteral("email")});
        e.ville = identite::premiere_valeur(p, {QStringLiteral("ville")});
        e.logo = identite::premiere_valeur(p, {QStringLiteral("logo_path")});
        e.capital = identite::premiere_valeur(p, {QStringLiteral("capital")});
    } catch (const std::exception& ex) {
        journal()->warn(to_log(QStringLiteral("⚠️ Erreur chargement infos entreprise: ") + QString::fromUtf8(ex.what())));
        // The exception may come after some fields were filled, so the whole identity is reset:
        // the letterhead shows either what was read completely or the defaults, never a mixture.
        e = EntreprisePdf{};
    }
    return e;
}

void FacturePDFGenerator::_add_header()
{
    StyleParagraphe comp = style_normal().derive(QStringLiteral("CompStyle"));
    comp.taille = 8;
    comp.interligne = 10;
    const auto& e = entreprise;
    std::vector<Paragraphe> lignes;
    lignes.push_back(Paragraphe(comp).gras(e.nom));
    // Without a capital an empty paragraph is still added. The letterhead thus keeps six rows, and
    // the address and the lines after it do not depend on this one.
    lignes.push_back(
        Paragraphe(e.capital.isEmpty() ? QString() : QStringLiteral("S.A.R.L. au capital de ") + isole(e.capital), comp));
    lignes.push_back(Paragraphe(e.adresse, comp));
    lignes.push_back(Paragraphe(e.ville, comp));
    lignes.push_back(Paragraphe(QStringLiteral("Tél: ") + isole(e.telephone), comp));
    lignes.push_back(Paragraphe(QStringLiteral("Email: ") + isole(e.email), comp));
    facture_pdf::ajouter_entete(story, facture_pdf::logo_ou_texte(identite::chemin_logo(e.logo)), lignes,
                                doc.mise_en_page.largeur_cadre());
}

void FacturePDFGenerator::_add_invoice_info()
{
    StyleParagraphe label = style_normal().derive(QStringLiteral("LabelStyle"));
    label.taille = 9;
    label.couleur = GRIS;
    label.espace_apres = 2;
    StyleParagraphe valeur = style_normal().derive(QStringLiteral("ValueStyle"));
    valeur.taille = 11;
    valeur.gras = true;
    // Defaults replace absent values, not empty ones: a date or number holding an empty string
    // prints blank. A given date is printed as it stands, without being parsed or reformatted.
    const QString date = data.date.value_or(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    const QString numero = data.numero.value_or(QStringLiteral("FAC-001"));
    const double w = doc.mise_en_page.largeur_cadre() / 2.0;
    Tableau t({{Paragraphe(QStringLiteral("DATE"), label), Paragraphe(QStringLiteral("FACTURE N°"), label)},
               {Paragraphe(date, valeur), Paragraphe(numero, valeur)}},
              {w, w});
    t.style(CommandeStyle::aligner({1, 0}, {1, 1}, Qt::AlignRight));
    story.emplace_back(std::move(t));
    story.emplace_back(Espace{0.4 * CM});
}

void FacturePDFGenerator::_add_client_info()
{
    StyleParagraphe label = style_normal().derive(QStringLiteral("LabelStyle"));
    label.taille = 9;
    label.couleur = GRIS;
    StyleParagraphe valeur = style_normal().derive(QStringLiteral("ValueStyle"));
    valeur.taille = 11;
    story.emplace_back(Paragraphe(QStringLiteral("FACTURER À"), label));
    story.emplace_back(Paragraphe(data.client_nom.value_or(QStringLiteral("Client divers")), valeur));
    // Presence is tested first because reading an empty optional is undefined; an empty string
    // then also drops the line, so that "Tél:" never stands alone.
    if (data.client_telephone && !data.client_telephone->isEmpty())
        story.emplace_back(Paragraphe(QStringLiteral("Tél: ") + isole(*data.client_telephone), valeur));
    if (data.client_adresse && !data.client_adresse->isEmpty())
        story.emplace_back(Paragraphe(*data.client_adresse, valeur));
    story.emplace_back(Espace{0.6 * CM});
}

void FacturePDFGenerator::_add_products_table()
{
    std::vector<std::vector<Cellule>> rangs{{"Désignation", "Prix Unit.", "Qté", "Total"}};
    rangs.reserve(data.lignes.size() + 1);
    for (const auto& l : data.lignes) {
        // The designation wins whenever it is set, even to an empty string; then comes the
        // product, then "Article". A line with no designation and the product "Riz" prints "Riz".
        const QString designation = l.designation ? *l.designation : l.produit.value_or(QStringLiteral("Article"));
        rangs.push_back({designation, prix_groupe(l.prix), texte_quantite_unite(l.quantite, l.unite),
                         formater_fcfa(l.total)});
    }
    // The quantity column holds its unit too ("12.5 kg").
    Tableau t(std::move(rangs), {8.5 * CM, 3 * CM, 2.5 * CM, 3 * CM}, 1);
    using C = CommandeStyle;
    t.style(C::fond({0, 0}, {-1, 0}, QColor(QStringLiteral("#f8fafc"))));
    t.style(C::couleur_texte({0, 0}, {-1, 0}, BLEU));
    t.style(C::aligner({1, 0}, {-1, -1}, Qt::AlignRight));
    t.style(C::taille_texte({0, 0}, {-1, -1}, 9));
    t.style(C::grille({0, 0}, {-1, -1}, 0.1, QColor(QStringLiteral("#D3D3D3"))));
    story.emplace_back(std::move(t));
    story.emplace_back(Espace{0.3 * CM});
}

void FacturePDFGenerator::_add_totals()
{
    const double total = data.total;
    // No recorded payment counts as paid in full, which leaves 0 due. With a total of 10000 and
    // 6000 paid, 4000 remains. The total is the one given, not a sum of the lines.
    const double paye = data.payment_montant.value_or(total);
    const double reste = total - paye;
    Tableau t({{"", "TOTAL:", formater_fcfa(total)},
               {"", "MONTANT PAYÉ:", formater_fcfa(paye)},
               {"", "RESTE À PAYER:", formater_fcfa(reste)}},
              {10 * CM, 3.5 * CM, 4 * CM});
    t.style(CommandeStyle::aligner({1, 0}, {-1, -1}, Qt::AlignRight));
    t.style(CommandeStyle::taille_texte({1, 0}, {-1, -1}, 10));
    story.emplace_back(std::move(t));
    // When the total cannot be put into words, the spacing goes along with the sentence and the
    // totals table ends the invoice.
    if (const auto lettres = facture_pdf::total_en_lettres(total)) {
        story.emplace_back(Espace{0.3 * CM});
        Paragraphe p(style_normal().derive(QStringLiteral("Lettres")));
        p.gras(QStringLiteral("Arrêtée à :")).texte(QStringLiteral(" ") + *lettres);
        story.emplace_back(std::move(p));
    }
}

Resultat FacturePDFGenerator::generate()
{
    Resultat r;
    // Nothing is laid out or written when the folder could not be prepared; the stored message
    // becomes the result.
    if (!m_erreur_dossier.isEmpty()) {
        r.message = m_erreur_dossier;
        journal()->error(to_log(QStringLiteral("❌ Facture non générée: ") + r.message));
        return r;
    }
    // Starting from a new document and an empty story lets generate() be called again without
    // printing the sections twice. The document has to be reset before the sections run, since
    // they read their widths from its layout.
    doc = Document(facture_pdf::mise_en_page());
    story.clear();
    _add_header();
    _add_invoice_info();
    _add_client_info();
    _add_products_table();
    _add_totals();
    // The story is copied, not moved, so it can still be inspected after the call.
    doc.histoire = story;
    doc.titre = QStringLiteral("Facture ") + data.numero.value_or(QString());
    doc.sur_premiere_page = facture_pdf::draw_footer;
    doc.sur_pages_suivantes = facture_pdf::draw_footer;
    r = doc.enregistrer(filename);
    if (r.ok)
        journal()->info(to_log(QStringLiteral("✅ Facture générée : ") + filename));
    else
        journal()->error(to_log(QStringLiteral("❌ Facture non générée: ") + r.message));
    return r;
}
