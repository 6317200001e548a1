#pragma once
// The earlier version of the shop's own invoice layout: the shop's name
// between two copies of its logo, a blue banner, a centred contact block,
// the number, date and customer, the items table, the framed total and the
// total in words in a tinted frame. No watermark.
#include "core/printing/pdf/facture_dorvik.h"

#include <optional>

namespace facture_dorvik1 {

struct FactureData {
    QString numero;
    QString date;
    QString client;
    std::vector<pdf::LigneDorvik> lignes;
    double total = 0.0;
};

class FactureDorvik {
public:
    FactureDorvik();

    pdf::EntrepriseDorvik entreprise;
    std::vector<docs::Element> elements;

    // Writes the invoice; an absent record gives the blank form (dotted
    // number and customer, today's date). Never throws.
    docs::Resultat generer(const QString& filename = QStringLiteral("facture.pdf"),
                           std::optional<FactureData> facture_data = std::nullopt);

    static pdf::EntrepriseDorvik _load_entreprise_info();
    // The whole part in capital words; none when they cannot be made.
    static std::optional<QString> _montant_en_lettres(double montant);
    // Rounded half to even, groups of three with a space (no unit).
    static QString montant_texte(double montant);

    void _ajouter_entete();
    void _ajouter_bandeau();
    void _ajouter_contact();
    void _ajouter_client(const FactureData& facture);
    void _ajouter_tableau_produits(const std::vector<pdf::LigneDorvik>& lignes);
    void _ajouter_total(const FactureData& facture);
};

} // namespace facture_dorvik1
