/*
 * Lays out a customer payment receipt as a list of document elements and writes it to a file. The
 * constructor fills entreprise from the shop's settings; generer() combines it with the payment,
 * builds elements from top to bottom and hands them to a Document. entreprise is public, so a
 * caller may change it between construction and generer().
 */
#include "core/models/recu_dette_dorvik.h"

#include "core/db/models/formats.h"
#include "core/models/exemples_identite.h"
#include "core/printing/pdf/identite.h"
#include "core/utils/number_to_words.h"
#include "core/utils/texte_saisi.h"

using namespace docs;

namespace {

const QColor BLEU_RECU(QStringLiteral("#2E75B6"));

} // namespace

RecuSimple::RecuSimple() : entreprise(_load_entreprise_info()) {}

// Called at construction. On an exception the receipt still gets an identity, taken from the
// exemples_identite values and with an empty logo path, so unreadable settings do not prevent a
// RecuSimple from being built.
EntrepriseRecu RecuSimple::_load_entreprise_info()
{
    namespace ex = exemples_identite;
    try {
        const auto p = identite::lire_parametres();
        EntrepriseRecu e;
        e.nom = identite::premiere_valeur(p, {QStringLiteral("nom_entreprise"), QStringLiteral("nom_boutique")}, ex::nom_moyen());
        e.adresse = identite::premiere_valeur(p, {QStringLiteral("adresse")}, ex::adresse_b());
        e.telephone = identite::premiere_valeur(p, {QStringLiteral("telephone")}, ex::telephone());
        e.ville = identite::premiere_valeur(p, {QStringLiteral("ville")}, ex::ville());
        e.logo = identite::premiere_valeur(p, {QStringLiteral("logo_path")}, ex::logo());
        return e;
    } catch (const std::exception&) {
        return EntrepriseRecu{ex::nom_court(), ex::ville(), ex::telephone(), ex::ville(), QString()};
    }
}

// The text goes inside a sentence of the receipt, so a missing conversion gives something
// printable rather than an error.
QString RecuSimple::_montant_en_lettres(qint64 montant)
{
    const auto mots = NumberToWordsConverter::number_converter().en_lettres(QVariant::fromValue(montant), true);
    return mots ? mots->toUpper() : QString(20, QLatin1Char('.'));
}

// The cast to double keeps whole amounts exact up to 2^53.
QString RecuSimple::chiffres(qint64 montant)
{
    return grouped_comma(double(montant)) + QStringLiteral(" FCFA");
}

Resultat RecuSimple::generer(const QString& filename, const PaiementRecu& p)
{
    using C = CommandeStyle;
    // Without this a second call would append its receipt after the elements of the first.
    elements.clear();
    const StyleParagraphe entete = style_simple(QStringLiteral("Entete"), 9, 12);
    StyleParagraphe titre = style_simple(QStringLiteral("T"), 14, 12);
    titre.gras = true;
    titre.couleur = Qt::white;
    titre.alignement = Qt::AlignHCenter;
    const StyleParagraphe info = style_simple(QStringLiteral("Info"), 11, 15);
    const StyleParagraphe corps = style_simple(QStringLiteral("C"), 11, 20);

    // The empty paragraph holds the logo's place when no image can be loaded, so the header keeps
    // its two columns.
    Cellule logo = Paragraphe(QString(), style_normal());
    if (auto image = Image::depuis_fichier(identite::chemin_logo(entreprise.logo), {22 * MM, 22 * MM}))
        logo = *image;
    Paragraphe nom(entete);
    nom.segment(Segment{entreprise.nom, true, {}, 14.0, BLEU_RECU});
    // The full-width rows each add up to 180 mm, here 30 + 150: A4's 210 mm less two margins of 15
    // mm. A change to the margins given to the Document below calls for new widths here and in the
    // rows that follow.
    Tableau t_header({{logo, Cellule(std::vector<Cellule::Piece>{
                                 nom, Paragraphe(isole(entreprise.adresse) + QStringLiteral(" - ") + isole(entreprise.ville), entete),
                                 Paragraphe(QStringLiteral("Tél: ") + isole(entreprise.telephone) + QStringLiteral(" "), entete)})}},
                     {30 * MM, 150 * MM});
    t_header.style(C::aligner_verticalement({0, 0}, {-1, -1}, Qt::AlignVCenter));
    elements.emplace_back(std::move(t_header));
    elements.emplace_back(Espace{8 * MM});

    // The title band: a one-cell table of the receipt blue.
    Tableau bande({{Paragraphe(QStringLiteral("REÇU DE PAIEMENT N° ") + p.numero, titre)}}, {180 * MM});
    bande.style(C::fond({0, 0}, {0, 0}, BLEU_RECU));
    bande.style(C::marge(C::Type::MargeHaut, {0, 0}, {0, 0}, 6));
    bande.style(C::marge(C::Type::MargeBas, {0, 0}, {0, 0}, 6));
    elements.emplace_back(std::move(bande));
    elements.emplace_back(Espace{5 * MM});

    elements.emplace_back(Tableau({{Paragraphe(info).gras(QStringLiteral("Date :")).texte(QStringLiteral(" ") + p.date),
                                    Paragraphe(info).gras(QStringLiteral("Client :")).texte(QStringLiteral(" ") + p.client_nom)}},
                                  {80 * MM, 100 * MM}));
    elements.emplace_back(Espace{8 * MM});

    Paragraphe texte(corps);
    texte.texte(QStringLiteral("Reçu la somme de : ")).gras(_montant_en_lettres(p.montant)).saut_ligne();
    texte.texte(QStringLiteral("Soit un montant de : ")).gras(chiffres(p.montant)).saut_ligne();
    texte.texte(QStringLiteral("Pour motif : ")).segment(Segment{p.motif, {}, true, {}, {}}).saut_ligne();
    texte.texte(QStringLiteral("Mode de règlement : ")).gras(p.mode);
    elements.emplace_back(std::move(texte));
    elements.emplace_back(Espace{10 * MM});

    // The caller supplies both balances: for a debt of 100,000 and a payment of 25,000 it must
    // pass 75,000 as nouveau_solde, since the minus sign here is only text.
    Tableau t_sit({{Paragraphe(info).gras(QStringLiteral("SITUATION COMPTABLE")), ""},
                   {"Ancienne Dette", chiffres(p.ancien_solde)},
                   {"Versement", QStringLiteral("- ") + chiffres(p.montant)},
                   {Paragraphe(info).gras(QStringLiteral("RESTE À PAYER")), Paragraphe(info).gras(chiffres(p.nouveau_solde))}},
                  {50 * MM, 40 * MM});
    t_sit.style({C::grille({0, 0}, {-1, -1}, 0.5, QColor(QStringLiteral("#D3D3D3"))),
                 C::aligner({1, 1}, {1, -1}, Qt::AlignRight), C::fond({0, 0}, {1, 0}, QColor(QStringLiteral("#F5F5F5"))),
                 C::marge(C::Type::MargeBas, {0, 0}, {-1, -1}, 6)});
    // The empty left cell pushes the table into the right half of the page; its 50 + 40 mm fill
    // the 90 mm cell.
    elements.emplace_back(Tableau({{Cellule(), Cellule(t_sit)}}, {90 * MM, 90 * MM}));
    elements.emplace_back(Espace{15 * MM});
    elements.emplace_back(Tableau({{Paragraphe(QStringLiteral("Signature du Client"), info),
                                    Paragraphe(QStringLiteral("Le Caissier / Cachet"), info)}},
                                  {90 * MM, 90 * MM}));

    Document doc(MiseEnPage::a4().avec_marges(15 * MM, 10 * MM, 15 * MM, 10 * MM));
    // This is a copy, so elements still holds the laid-out receipt after generer() returns, until
    // the next call clears it.
    doc.histoire = elements;
    return doc.enregistrer(filename);
}
