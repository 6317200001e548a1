/*
 * Lays out a one-customer A4 invoice as a list of page elements and has the docs library save it
 * to a file. The shop's identity is read from the settings when the object is constructed. Each
 * generation empties the shared element list, then the heading, customer, item table and total
 * steps append to it in turn, so the order of the calls is the order on the page. The finished
 * list goes into a document together with a watermark callback. Most optional texts are left out
 * when empty, along with their labels.
 */
#include "core/printing/pdf/facture_dorvik.h"

#include "core/db/models/formats.h"
#include "core/printing/pdf/facture_pdf.h"
#include "core/printing/pdf/identite.h"
#include "core/services/logger_service.h"
#include "core/utils/texte_saisi.h"
#include "docs/police.h"

#include <QDate>
#include <QFileInfo>
#include <QPainter>
#include <QStringList>

using namespace docs;

namespace pdf {

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.printing.pdf.facture_dorvik"));
}

} // namespace

// The settings are read here and not again by generer, so a setting changed later shows up only in
// a newly built object.
FactureDorvik::FactureDorvik() : entreprise(_load_entreprise_info()) {}

EntrepriseDorvik FactureDorvik::_default_entreprise_info()
{
    EntrepriseDorvik e;
    e.nom = QStringLiteral("PELVORPOS");
    return e;
}

// Fills a fresh record and returns it only when complete. If reading throws a std::exception
// midway, the half-filled record is abandoned and the plain defaults are used, so a settings
// failure does not stop an invoice from being made.
EntrepriseDorvik FactureDorvik::_load_entreprise_info() const
{
    try {
        const auto p = identite::lire_parametres();
        const EntrepriseDorvik d = _default_entreprise_info();
        EntrepriseDorvik e;
        e.nom = identite::premiere_valeur(p, {QStringLiteral("nom_entreprise"), QStringLiteral("nom_boutique")}, d.nom);
        e.adresse = identite::premiere_valeur(p, {QStringLiteral("adresse")}, d.adresse);
        e.telephone = identite::premiere_valeur(p, {QStringLiteral("telephone")}, d.telephone);
        e.email = identite::premiere_valeur(p, {QStringLiteral("email")});
        e.ville = identite::premiere_valeur(p, {QStringLiteral("ville")}, d.ville);
        // The country is taken from the defaults alone; no setting is looked up for it.
        e.pays = d.pays;
        e.logo = identite::premiere_valeur(p, {QStringLiteral("logo_path")}, d.logo);
        e.nif = identite::premiere_valeur(p, {QStringLiteral("nif")});
        e.stat = identite::premiere_valeur(p, {QStringLiteral("stat")});
        e.rc = identite::premiere_valeur(p, {QStringLiteral("rc")});
        return e;
    } catch (const std::exception& ex) {
        journal()->warn(to_log(QStringLiteral("⚠️ Erreur chargement paramètres: ") + QString::fromUtf8(ex.what())));
        return _default_entreprise_info();
    }
}

FactureDorvikData FactureDorvik::_default_facture_data()
{
    FactureDorvikData f;
    // Dots stand where the number would be, so an invoice made without data shows a dotted blank
    // there. The customer's name gets the same treatment below.
    f.numero = QString(20, QLatin1Char('.'));
    f.date = QDate::currentDate().toString(QStringLiteral("dd / MM / yyyy"));
    return f;
}

ClientDorvik FactureDorvik::_default_client_data()
{
    ClientDorvik c;
    c.nom = QString(24, QLatin1Char('.'));
    return c;
}

std::optional<QString> FactureDorvik::_montant_en_lettres(double montant)
{
    return facture_pdf::total_en_lettres(montant);
}

QString FactureDorvik::_format_prix(double montant)
{
    // Swaps the grouping commas for spaces: 1500 grouped as "1,500" prints as "1 500 F". This is
    // separate from the ticket price text, which keeps commas and ends in FCFA.
    return grouped_comma(montant).replace(QLatin1Char(','), QLatin1Char(' ')) + QStringLiteral(" F");
}

// Handed to the document as a plain function, without an object, so it can use no member of the
// invoice. The save and restore pair keeps its font, pen and rotation from leaking into whatever
// is painted next.
void FactureDorvik::_draw_watermark(QPainter& painter, const InfoPage&)
{
    painter.save();
    painter.setFont(police(200));
    QColor c(Qt::black);
    c.setAlphaF(0.04f);
    painter.setPen(c);
    const QSizeF a4 = MiseEnPage::a4().page;
    // The origin moves to the middle of the page before the rotation, so the text turns around the
    // page centre. In the other order the shift itself would be rotated and the mark would land
    // off centre.
    painter.translate(a4.width() / 2, a4.height() / 2);
    painter.rotate(-35);
    const QString m = QString::fromLatin1(MONOGRAMME);
    // Measured against the painter's own device so the width is in the same units as the drawing.
    // Starting at minus half of it centres the text on the origin; the baseline, not the middle of
    // the letters, sits at 0.
    const double largeur = QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(m);
    painter.drawText(QPointF(-largeur / 2, 0), m);
    painter.restore();
}

Resultat FactureDorvik::generer(const QString& filename, std::optional<FactureDorvikData> facture_data,
                                std::optional<ClientDorvik> client_data)
{
    // The two arguments are defaulted independently: an invoice given without a customer keeps its
    // own data and gets only the dotted name.
    const FactureDorvikData facture = facture_data ? *facture_data : _default_facture_data();
    const ClientDorvik client = client_data ? *client_data : _default_client_data();
    // Needed for reuse: without it, a second invoice from the same object would begin with all the
    // elements of the first.
    elements.clear();
    _ajouter_en_tete();
    _ajouter_client(client, facture);
    _ajouter_tableau_dynamique(facture.lignes);
    _ajouter_total(facture);

    Document doc(MiseEnPage::a4().avec_marges(MARGE, 10 * MM, MARGE, 10 * MM));
    // The list is copied, so elements still holds the layout after saving, until the next call
    // clears it.
    doc.histoire = elements;
    doc.arriere_plan = _draw_watermark;
    doc.titre = QStringLiteral("Facture ") + facture.numero;
    // A failed save is logged and also returned, so the caller must check r.ok to know whether the
    // file was written.
    Resultat r = doc.enregistrer(filename);
    if (r.ok)
        journal()->info(to_log(QStringLiteral("✅ Facture générée: ") + filename));
    else
        journal()->error(to_log(QStringLiteral("❌ Facture non générée: ") + r.message));
    return r;
}

QString FactureDorvik::libelle_date() const
{
    // With the town "Lomé" this gives "Lomé, le :"; with none, just "Le :", so no stray comma is
    // printed.
    return entreprise.ville.isEmpty() ? QStringLiteral("Le :") : entreprise.ville + QStringLiteral(", le :");
}

void FactureDorvik::_ajouter_en_tete()
{
    // From top to bottom: name, coloured band, contact lines, logo. Each step adds its own
    // spacing, so one that is left out takes its gap with it, as the band does.
    _ajouter_nom_societe();
    _ajouter_bandeau();
    _ajouter_coordonnees();
    _ajouter_logo();
}

void FactureDorvik::_ajouter_nom_societe()
{
    StyleParagraphe s = style_simple(QStringLiteral("Societe"), 26, 30, true, QColor(COULEUR_BLEU), Qt::AlignHCenter);
    s.espace_apres = 2 * MM;
    elements.emplace_back(Paragraphe(entreprise.nom, s));
    elements.emplace_back(Espace{2 * MM});
}

void FactureDorvik::_ajouter_bandeau()
{
    // Without a town the band would name none: it is left out.
    if (entreprise.ville.isEmpty())
        return;
    const StyleParagraphe s = style_simple(QStringLiteral("Bandeau"), 11, 12, true, Qt::white, Qt::AlignHCenter);
    const QString texte = QStringLiteral("◄  COMMERÇANT AU GRAND MARCHÉ DE ") + entreprise.ville + QStringLiteral("  ►");
    // A table of one cell is used to get a filled background with padding around the text. The
    // style ranges run from the first cell to (-1, -1), the last one, which here is the same cell.
    Tableau t({{Paragraphe(texte, s)}}, {160 * MM});
    using C = CommandeStyle;
    t.style(C::fond({0, 0}, {-1, -1}, QColor(COULEUR_BLEU)));
    t.style(C::aligner({0, 0}, {-1, -1}, Qt::AlignHCenter));
    t.style(C::aligner_verticalement({0, 0}, {-1, -1}, Qt::AlignVCenter));
    t.style(C::marge(C::Type::MargeBas, {0, 0}, {-1, -1}, 6));
    t.style(C::marge(C::Type::MargeHaut, {0, 0}, {-1, -1}, 6));
    elements.emplace_back(std::move(t));
    elements.emplace_back(Espace{2 * MM});
}

void FactureDorvik::_ajouter_coordonnees()
{
    const auto& e = entreprise;
    journal()->debug(to_log(QStringLiteral("🔍 entreprise = %1 | %2 | %3 | %4 | %5")
                                .arg(e.nom, e.adresse, e.telephone, e.email, e.ville)));
    // Trimmed before the test, so an address made only of blanks counts as missing and gives way
    // to the fallback, if there is one.
    QString adresse = e.adresse.trimmed();
    journal()->debug(to_log(QStringLiteral("🔍 adresse après strip = '%1'").arg(adresse)));
    if (adresse.isEmpty() && !adresse_repli().isEmpty()) {
        adresse = adresse_repli();
        journal()->debug(to_log(QStringLiteral("🔍 fallback utilisé: '%1'").arg(adresse)));
    }
    // Each of the shop's texts isolated: one that holds a direction mark
    // turns nothing of the words and figures beside it on the line.
    QStringList infos;
    // Parts are collected first and joined afterwards, so a separator appears only between two
    // that exist: a phone without an email prints "Tél: ..." with no trailing bar. A group with no
    // part adds no line at all.
    QStringList ligne1;
    if (!adresse.isEmpty())
        ligne1 << isole(adresse);
    if (!e.pays.isEmpty())
        ligne1 << isole(e.pays);
    if (!ligne1.isEmpty())
        infos << ligne1.join(QStringLiteral(" - "));
    QStringList ligne2;
    if (!e.telephone.isEmpty())
        ligne2 << QStringLiteral("Tél: ") + isole(e.telephone);
    if (!e.email.isEmpty())
        ligne2 << QStringLiteral("Email: ") + isole(e.email);
    if (!ligne2.isEmpty())
        infos << ligne2.join(QStringLiteral(" | "));
    QStringList legal;
    if (!e.nif.isEmpty())
        legal << QStringLiteral("NIF: ") + isole(e.nif);
    if (!e.stat.isEmpty())
        legal << QStringLiteral("STAT: ") + isole(e.stat);
    if (!e.rc.isEmpty())
        legal << QStringLiteral("R.C: ") + isole(e.rc);
    if (!legal.isEmpty())
        infos << legal.join(QStringLiteral(" | "));
    // At most three lines: address and country, then phone and email, then the legal numbers. They
    // form one centred paragraph, split by line breaks.
    const QString texte = infos.join(QLatin1Char('\n'));
    journal()->debug(to_log(QStringLiteral("🔍 texte final = '%1'").arg(texte)));
    elements.emplace_back(Espace{4 * MM});
    // With no contact text the paragraph is skipped, but the gaps before and after it are still
    // added.
    if (!texte.isEmpty())
        elements.emplace_back(Paragraphe(texte, style_simple(QStringLiteral("Contact"), 10, 14, false, Qt::black, Qt::AlignHCenter)));
    elements.emplace_back(Espace{10 * MM});
}

void FactureDorvik::_ajouter_logo()
{
    const QString chemin = identite::chemin_logo(entreprise.logo);
    auto image = Image::depuis_fichier(chemin, {40 * MM, 40 * MM});
    if (image) {
        // The image sits in a one-cell table of full width so that it can be aligned left and
        // pushed 10 mm in by the cell's left padding.
        Tableau t({{*image}}, {LARGEUR_TOTAL});
        t.style(CommandeStyle::aligner({0, 0}, {0, 0}, Qt::AlignLeft));
        t.style(CommandeStyle::marge(CommandeStyle::Type::MargeGauche, {0, 0}, {0, 0}, 10 * MM));
        elements.emplace_back(std::move(t));
    } else {
        // A missing or unreadable logo keeps its room; the invoice is still written.
        journal()->warn(to_log(QStringLiteral("⚠️ Logo non trouvé: ") + chemin));
        elements.emplace_back(Espace{40 * MM});
    }
    elements.emplace_back(Espace{10 * MM});
}

void FactureDorvik::_ajouter_client(const ClientDorvik& client, const FactureDorvikData& facture)
{
    const StyleParagraphe label = style_simple(QStringLiteral("Label"), 12, 18, true, Qt::black);
    const StyleParagraphe valeur = style_simple(QStringLiteral("Value"), 12, 18, false, Qt::black);
    // Number and date share one row of four cells, labels in bold and values in plain text. The
    // widths add up to 170 mm, and bottom alignment keeps the row level if a long number wraps.
    Tableau t({{Paragraphe(QStringLiteral("FACTURE N° :"), label), Paragraphe(facture.numero, valeur),
                Paragraphe(libelle_date(), label), Paragraphe(facture.date, valeur)}},
              {35 * MM, 55 * MM, 30 * MM, 50 * MM});
    t.style(CommandeStyle::aligner_verticalement({0, 0}, {-1, -1}, Qt::AlignBottom));
    elements.emplace_back(std::move(t));
    elements.emplace_back(Espace{4 * MM});
    // Printed even when the name is empty, unlike the phone and address lines below, which appear
    // only when they have a value.
    elements.emplace_back(Paragraphe(label).gras(QStringLiteral("Doit : ")).texte(client.nom));
    if (!client.telephone.isEmpty())
        elements.emplace_back(Paragraphe(valeur).gras(QStringLiteral("Tél : ")).texte(client.telephone));
    if (!client.adresse.isEmpty())
        elements.emplace_back(Paragraphe(valeur).gras(QStringLiteral("Adresse : ")).texte(client.adresse));
    elements.emplace_back(Espace{10 * MM});
}

void FactureDorvik::_ajouter_tableau_dynamique(const std::vector<LigneDorvik>& lignes)
{
    // Row 0 is the heading, which the styles below rely on when they target row 0 alone. Without
    // any sold line the table is just that heading.
    std::vector<std::vector<Cellule>> rangs{{"Qté", "Désignation", "P. Unitaire", "Montant"}};
    rangs.reserve(lignes.size() + 1);
    for (const auto& l : lignes)
        rangs.push_back({l.quantite ? facture_pdf::texte_quantite(*l.quantite) : QString(), l.designation,
                         _format_prix(l.prix), _format_prix(l.total)});
    Tableau t(std::move(rangs), {15 * MM, 100 * MM, 35 * MM, 30 * MM});
    t.hauteurs_lignes = {8.5 * MM};
    using C = CommandeStyle;
    const QColor bleu(COULEUR_BLEU);
    // Cells are addressed as column, then row, with -1 meaning the last. So (0, 0) to (-1, 0)
    // covers the heading row, while (2, 0) to (3, -1) covers both money columns from top to
    // bottom.
    t.style(C::grille({0, 0}, {-1, -1}, 0.5, QColor(QStringLiteral("#808080"))));
    t.style(C::police({0, 0}, {-1, 0}, true));
    t.style(C::fond({0, 0}, {-1, 0}, QColor(QStringLiteral("#F5F5F5"))));
    t.style(C::couleur_texte({0, 0}, {-1, 0}, bleu));
    t.style(C::aligner({0, 0}, {0, -1}, Qt::AlignHCenter));
    t.style(C::aligner({1, 0}, {1, -1}, Qt::AlignLeft));
    // Right alignment lines up the units of the prices and amounts down the page; the quantity is
    // centred and the description stays on the left.
    t.style(C::aligner({2, 0}, {3, -1}, Qt::AlignRight));
    t.style(C::aligner_verticalement({0, 0}, {-1, -1}, Qt::AlignVCenter));
    t.style(C::taille_texte({0, 0}, {-1, -1}, 10));
    elements.emplace_back(std::move(t));
    elements.emplace_back(Espace{5 * MM});
}

void FactureDorvik::_ajouter_total(const FactureDorvikData& facture)
{
    const QColor bleu(COULEUR_BLEU);
    // The widths follow the item table: 115 mm equals its first two columns (15 + 100), so the
    // label falls under the unit price and the figure under the amounts. A change to the widths
    // there has to be repeated here. The total is the one given, not a sum of the lines.
    Tableau t({{"", "TOTAL :", _format_prix(facture.total)}}, {115 * MM, 35 * MM, 30 * MM});
    using C = CommandeStyle;
    t.style(C::aligner_verticalement({0, 0}, {-1, -1}, Qt::AlignVCenter));
    t.style(C::police({2, 0}, {2, 0}, true, 14));
    t.style(C::aligner({2, 0}, {2, 0}, Qt::AlignRight));
    // Fill, colour and frame start at column 1, leaving the empty first cell bare so that only the
    // label and the figure look like a box.
    t.style(C::fond({1, 0}, {2, 0}, QColor(COULEUR_FOND_TOTAL)));
    t.style(C::couleur_texte({1, 0}, {2, 0}, bleu));
    t.style(C::cadre({1, 0}, {2, 0}, 2, bleu));
    elements.emplace_back(std::move(t));
    elements.emplace_back(Espace{8 * MM});
    // The sentence in words is printed only when the conversion returns a text; otherwise the
    // invoice goes on without it and keeps the spacing.
    if (const auto lettres = _montant_en_lettres(facture.total)) {
        StyleParagraphe s = style_simple(QStringLiteral("Lettres"), 11, 12, false, QColor(COULEUR_TEXTE));
        elements.emplace_back(Paragraphe(s).gras(QStringLiteral("Arrêtée à la somme de : ")).texte(*lettres));
    }
    elements.emplace_back(Espace{10 * MM});
}

} // namespace pdf
