/*
 * Builds an invoice as a list of elements and saves it as a document. The constructor takes the
 * shop's identity once; generer then empties the list, runs the _ajouter_ steps and hands the
 * document a copy. Each step appends to the shared elements, so the order of the calls is the
 * order on the page. Amounts are printed as given: nothing here multiplies them or adds them up.
 */
#include "core/models/facture_dorvik1.h"

#include "core/db/models/formats.h"
#include "core/models/exemples_identite.h"
#include "core/printing/pdf/facture_pdf.h"
#include "core/printing/pdf/identite.h"
#include "core/services/logger_service.h"
#include "core/utils/texte_saisi.h"

#include <QDate>

using namespace docs;

namespace facture_dorvik1 {

namespace {

namespace ex = exemples_identite;
using C = CommandeStyle;

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.models.facture_dorvik1"));
}

} // namespace

FactureDorvik::FactureDorvik() : entreprise(_load_entreprise_info()) {}

// The sample record is complete before the try block starts, so the catch can return it whole. The
// good path begins with a copy of it, which is how the country, not looked up in the settings,
// gets its value.
pdf::EntrepriseDorvik FactureDorvik::_load_entreprise_info()
{
    pdf::EntrepriseDorvik d;
    d.nom = ex::nom_moyen();
    d.adresse = ex::adresse_b();
    d.telephone = ex::telephone();
    d.ville = ex::ville();
    d.pays = ex::pays();
    d.logo = ex::logo();
    try {
        const auto p = identite::lire_parametres();
        pdf::EntrepriseDorvik e = d;
        e.nom = identite::premiere_valeur(p, {QStringLiteral("nom_entreprise"), QStringLiteral("nom_boutique")}, d.nom);
        e.adresse = identite::premiere_valeur(p, {QStringLiteral("adresse")}, d.adresse);
        e.telephone = identite::premiere_valeur(p, {QStringLiteral("telephone")}, d.telephone);
        e.email = identite::premiere_valeur(p, {QStringLiteral("email")});
        e.ville = identite::premiere_valeur(p, {QStringLiteral("ville")}, d.ville);
        e.logo = identite::premiere_valeur(p, {QStringLiteral("logo_path")}, d.logo);
        e.nif = identite::premiere_valeur(p, {QStringLiteral("nif")});
        e.stat = identite::premiere_valeur(p, {QStringLiteral("stat")});
        e.rc = identite::premiere_valeur(p, {QStringLiteral("rc")});
        return e;
    } catch (const std::exception& err) {
        journal()->warn(to_log(QStringLiteral("⚠️ Erreur chargement paramètres: ") + QString::fromUtf8(err.what())));
        return d;
    }
}

std::optional<QString> FactureDorvik::_montant_en_lettres(double montant)
{
    return facture_pdf::total_en_lettres(montant);
}

// Swaps the group commas for spaces: 1250000 becomes 1,250,000 and then 1 250 000.
QString FactureDorvik::montant_texte(double montant)
{
    return grouped_comma(montant).replace(QLatin1Char(','), QLatin1Char(' '));
}

// The same steps serve the blank form: with no record given, lignes stays empty and total 0, so
// the items table has just its heading row. A failed save is reported in the returned Resultat as
// well as the log, so callers have to look at it.
Resultat FactureDorvik::generer(const QString& filename, std::optional<FactureData> facture_data)
{
    FactureData f;
    if (facture_data) {
        f = *facture_data;
    } else {
        f.numero = QString(20, QLatin1Char('.'));
        f.date = QDate::currentDate().toString(QStringLiteral("dd / MM / yyyy"));
        f.client = QString(84, QLatin1Char('.'));
    }
    // Without this, a second call on the same object would print the earlier invoice again ahead
    // of the new one.
    elements.clear();
    _ajouter_entete();
    _ajouter_bandeau();
    _ajouter_contact();
    _ajouter_client(f);
    _ajouter_tableau_produits(f.lignes);
    _ajouter_total(f);
    Document doc(MiseEnPage::a4().avec_marges(15 * MM, 10 * MM, 15 * MM, 10 * MM));
    // This is a copy, so the elements can still be read after the file is written.
    doc.histoire = elements;
    doc.titre = QStringLiteral("Facture ") + f.numero;
    Resultat r = doc.enregistrer(filename);
    if (r.ok)
        journal()->info(to_log(QStringLiteral("✅ Facture générée: ") + filename));
    else
        journal()->error(to_log(QStringLiteral("❌ Facture non générée: ") + r.message));
    return r;
}

void FactureDorvik::_ajouter_entete()
{
    const QString chemin = identite::chemin_logo(entreprise.logo);
    // Both side cells start as empty paragraphs. Without a logo the row keeps its three columns of
    // 40, 100 and 40 mm, and the name stays in the middle.
    Cellule gauche = Paragraphe(QString(), style_normal());
    Cellule droite = gauche;
    if (auto image = Image::depuis_fichier(chemin, {35 * MM, 35 * MM})) {
        gauche = *image;
        droite = *image;
    } else {
        journal()->warn(to_log(QStringLiteral("⚠️ Logo non trouvé: ") + chemin));
    }
    Tableau t({{gauche, Paragraphe(entreprise.nom, style_simple(QStringLiteral("Societe"), 22, 24, true, QColor("#2E75B6"), Qt::AlignHCenter)),
                droite}},
              {40 * MM, 100 * MM, 40 * MM});
    t.style({C::aligner_verticalement({0, 0}, {-1, -1}, Qt::AlignVCenter), C::aligner({0, 0}, {0, 0}, Qt::AlignLeft),
             C::aligner({2, 0}, {2, 0}, Qt::AlignRight)});
    elements.emplace_back(std::move(t));
    elements.emplace_back(Espace{5 * MM});
}

void FactureDorvik::_ajouter_bandeau()
{
    // The town here follows the settings, unlike the date label in _ajouter_client, which uses the
    // sample town.
    Tableau t({{Paragraphe(QStringLiteral("COMMERÇANT AU GRAND MARCHÉ DE ") + entreprise.ville,
                           style_simple(QStringLiteral("B"), 11, 12, true, Qt::white, Qt::AlignHCenter))}},
              {160 * MM});
    t.style({C::fond({0, 0}, {-1, -1}, QColor("#2E75B6")), C::aligner({0, 0}, {-1, -1}, Qt::AlignHCenter),
             C::marge(C::Type::MargeBas, {0, 0}, {-1, -1}, 5), C::marge(C::Type::MargeHaut, {0, 0}, {-1, -1}, 5)});
    elements.emplace_back(std::move(t));
}

void FactureDorvik::_ajouter_contact()
{
    const auto& e = entreprise;
    // The country's first word shortened: "Rép. de Côte d'Ivoire".
    QStringList mots = ex::pays().split(QLatin1Char(' '));
    if (!mots.isEmpty())
        mots.first() = mots.first().left(3) + QLatin1Char('.');
    // The first line is the sample address with the shortened country, whatever the settings hold;
    // the shop's own address follows on the second.
    QStringList lignes{ex::adresse_b() + QLatin1Char(' ') + mots.join(QLatin1Char(' ')),
                       isole(e.adresse.trimmed()) + QStringLiteral(", ") + isole(e.ville) + QStringLiteral(" - ")
                           + isole(e.pays),
                       QStringLiteral("Tél: ") + isole(e.telephone)};
    // The e-mail and the tax identifiers have no sample value, so each gets its line only when
    // filled in; otherwise a label would stand with nothing after it.
    if (!e.email.isEmpty())
        lignes << QStringLiteral("Email: ") + isole(e.email);
    if (!e.nif.isEmpty())
        lignes << QStringLiteral("NIF: ") + isole(e.nif);
    if (!e.stat.isEmpty())
        lignes << QStringLiteral("STAT: ") + isole(e.stat);
    if (!e.rc.isEmpty())
        lignes << QStringLiteral("R.C: ") + e.rc;
    elements.emplace_back(Espace{4 * MM});
    elements.emplace_back(Paragraphe(lignes.join(QLatin1Char('\n')), style_simple(QStringLiteral("Contact"), 10, 14, false, Qt::black, Qt::AlignHCenter)));
    elements.emplace_back(Espace{10 * MM});
}

void FactureDorvik::_ajouter_client(const FactureData& f)
{
    const StyleParagraphe info = style_simple(QStringLiteral("Info"), 12, 18, false, Qt::black);
    Tableau t({{Paragraphe(info).gras(QStringLiteral("FACTURE N° :")).texte(QStringLiteral(" ") + f.numero),
                Paragraphe(info).gras(ex::ville() + QStringLiteral(", le")).texte(QStringLiteral(" ") + f.date)}},
              {90 * MM, 80 * MM});
    elements.emplace_back(std::move(t));
    elements.emplace_back(Espace{5 * MM});
    elements.emplace_back(Paragraphe(info).gras(QStringLiteral("Doit :")).texte(QStringLiteral(" ") + f.client));
    elements.emplace_back(Espace{10 * MM});
}

void FactureDorvik::_ajouter_tableau_produits(const std::vector<pdf::LigneDorvik>& lignes)
{
    std::vector<std::vector<Cellule>> rangs{{"Qté", "Désignation", "P. Unitaire", "Montant"}};
    // An absent quantity leaves its cell empty, while a quantity of 0 still goes through
    // texte_quantite: the test is on the optional, not on the number.
    for (const auto& l : lignes)
        rangs.push_back({l.quantite ? facture_pdf::texte_quantite(*l.quantite) : QString(), l.designation,
                         montant_texte(l.prix), montant_texte(l.total)});
    Tableau t(std::move(rangs), {20 * MM, 90 * MM, 35 * MM, 35 * MM});
    t.hauteurs_lignes = {9 * MM};
    // Cells are addressed as {column, row} and -1 means the last, so {0, 0} to {-1, 0} is the
    // heading row and {0, 0} to {-1, -1} the whole table, however many lines there are.
    t.style({C::grille({0, 0}, {-1, -1}, 0.7, Qt::black), C::police({0, 0}, {-1, 0}, true),
             C::fond({0, 0}, {-1, 0}, QColor("#F5F5F5")), C::aligner({0, 0}, {-1, -1}, Qt::AlignHCenter),
             C::aligner_verticalement({0, 0}, {-1, -1}, Qt::AlignVCenter), C::taille_texte({0, 0}, {-1, -1}, 11)});
    elements.emplace_back(std::move(t));
    elements.emplace_back(Espace{5 * MM});
}

void FactureDorvik::_ajouter_total(const FactureData& f)
{
    const auto lettres = _montant_en_lettres(f.total);
    // The widths repeat those of the items table, 20 + 90 + 35 + 35 = 180 mm, and two empty cells
    // lead the row, so the label and the amount fall under the last two columns. Change both
    // tables together.
    Tableau t({{"", "", "TOTAL :", montant_texte(f.total)}}, {20 * MM, 90 * MM, 35 * MM, 35 * MM});
    t.style({C::police({2, 0}, {2, 0}, true), C::taille_texte({2, 0}, {3, 0}, 12), C::aligner({2, 0}, {2, 0}, Qt::AlignRight),
             C::fond({0, 0}, {-1, -1}, QColor("#F0F9FF")), C::cadre({0, 0}, {-1, -1}, 2, QColor("#1E5AA8"))});
    elements.emplace_back(std::move(t));
    elements.emplace_back(Espace{5 * MM});
    // The words are optional: when they could not be made, the invoice ends with the total in
    // figures.
    if (!lettres)
        return;
    Tableau cadre({{Paragraphe(style_simple(QStringLiteral("Lettres"), 11, 12, true, QColor("#1E5AA8")))
                        .texte(QStringLiteral("Arrêtée à la somme de : ") + *lettres)}},
                  {180 * MM});
    cadre.style({C::fond({0, 0}, {-1, -1}, QColor("#F8FAFC")), C::marge(C::Type::MargeHaut, {0, 0}, {-1, -1}, 8),
                 C::marge(C::Type::MargeBas, {0, 0}, {-1, -1}, 8), C::marge(C::Type::MargeGauche, {0, 0}, {-1, -1}, 15),
                 C::marge(C::Type::MargeDroite, {0, 0}, {-1, -1}, 15), C::cadre({0, 0}, {-1, -1}, 1, QColor("#E2E8F0"))});
    elements.emplace_back(std::move(cadre));
}

} // namespace facture_dorvik1
