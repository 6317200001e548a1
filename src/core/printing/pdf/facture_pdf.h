#pragma once
// The A4 sale invoice: the shop's letterhead (logo, name, contacts), the
// invoice date and number, the bill-to block, the items table (its header
// repeated on every page), the three totals and the total in words, and a
// thank-you footer with a blue rule on every page.
#include "core/printing/impression_vente.h"
#include "docs/document.h"

#include <QString>

#include <optional>
#include <vector>

class QPainter;

// One invoice line. A line without designation shows its product, then
// "Article".
struct LigneFacturePdf {
    std::optional<QString> designation;
    std::optional<QString> produit;
    double prix = 0.0;
    double quantite = 1.0;
    double total = 0.0;          // shown as given, never recomputed
    QString unite{};             // printed with the quantity ("5 kg"); empty: the number alone
};

// What the invoice prints. Absent values take the invoice's defaults:
// today's date, "FAC-001", "Client divers", no telephone or address line,
// and a paid amount equal to the total.
struct DonneesFacturePdf {
    std::optional<QString> numero;
    std::optional<QString> date;
    std::vector<LigneFacturePdf> lignes;
    double total = 0.0;
    std::optional<QString> client_nom;
    std::optional<QString> client_telephone;
    std::optional<QString> client_adresse;
    std::optional<double> payment_montant;   // none: reads as fully paid

    // A stored sale: paid is the total less what is still due, so a credit
    // sale prints what remains.
    static DonneesFacturePdf depuis_vente(const FacturePdfVente& vente);
};

// The shop as the letterhead shows it. Empty values leave their lines empty.
struct EntreprisePdf {
    QString nom = QStringLiteral("PELVORPOS");
    QString adresse;
    QString telephone;
    QString email;
    QString ville;
    QString logo;                // as stored
    QString capital;             // no page stores one: the legal line stays empty
};

class FacturePDFGenerator {
public:
    // Reads the shop's identity once; the folder of `filename` is created.
    explicit FacturePDFGenerator(DonneesFacturePdf data, QString filename = QString());

    // Lays the invoice out and writes it. Never throws: the result says why
    // nothing was written, and an existing file is then left as it was.
    docs::Resultat generate();

    // Settings of "entreprise" and "boutique"; the empty identity (name
    // "PELVORPOS") when they cannot be read, the failure logged.
    static EntreprisePdf _load_entreprise_info();

    QString filename;
    DonneesFacturePdf data;
    EntreprisePdf entreprise;

    // Sections, in page order (public for the tests).
    void _add_header();
    void _add_invoice_info();
    void _add_client_info();
    void _add_products_table();
    void _add_totals();

    std::vector<docs::Element> story;
    docs::Document doc;

private:
    QString m_erreur_dossier;
};

namespace facture_pdf {

// The invoice page: A4, margins 2 cm left and right, 1 cm top, 3 cm bottom.
docs::MiseEnPage mise_en_page();

// The two-line thank-you footer and the blue rule, on every page.
void draw_footer(QPainter& painter, const docs::InfoPage& page);

// "2", "1.5": a quantity without a useless ".0".
QString texte_quantite(double quantite);

// The total's whole part in capital French words with the currency
// ("MILLE CINQ CENTS FRANCS CFA"); none when the words cannot be made.
std::optional<QString> total_en_lettres(double total);

// The letterhead band: `logo` (a picture or a text) on the left, the
// company lines right-aligned, then the blue rule.
void ajouter_entete(std::vector<docs::Element>& story, const docs::Cellule& logo,
                    const std::vector<docs::Paragraphe>& lignes, double largeur_document);

// The logo of `chemin` 4 cm wide (at most 8 cm high, proportions kept), or
// the bold "PELVORPOS" text when it is no readable picture.
docs::Cellule logo_ou_texte(const QString& chemin);

} // namespace facture_pdf
