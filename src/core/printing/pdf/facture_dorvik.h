#pragma once
// A shop's own invoice design: its name, a blue band naming its market
// town, one centred contact paragraph, the logo row, the invoice number,
// date and customer, an items table holding only the given lines, the total
// framed in blue with the total in words, and a faint diagonal monogram
// under the content of every page. Its fixed identity is neutral: name
// "PELVORPOS", monogram "PP", everything else empty (an empty piece leaves
// its line out).
#include "docs/document.h"

#include <QString>

#include <optional>
#include <vector>

namespace pdf {

struct LigneDorvik {
    std::optional<double> quantite;   // none: an empty cell
    QString designation;
    double prix = 0.0;
    double total = 0.0;               // shown as given, never recomputed
};

struct FactureDorvikData {
    QString numero;
    QString date;
    std::vector<LigneDorvik> lignes;
    double total = 0.0;
};

struct ClientDorvik {
    QString nom;
    QString telephone;                // empty: no line
    QString adresse;                  // empty: no line
};

struct EntrepriseDorvik {
    QString nom;
    QString adresse;
    QString telephone;
    QString email;
    QString ville;
    QString pays;
    QString logo;
    QString nif;
    QString stat;
    QString rc;
};

class FactureDorvik {
public:
    static constexpr const char* COULEUR_BLEU = "#2C7EB5";
    static constexpr const char* COULEUR_TEXTE = "#333333";
    static constexpr const char* COULEUR_FOND_TOTAL = "#F0F9FF";
    static constexpr double LARGEUR_TOTAL = 180 * docs::MM;
    static constexpr double MARGE = 15 * docs::MM;
    static constexpr const char* MONOGRAMME = "PP";

    // Reads the shop's identity once.
    FactureDorvik();
    virtual ~FactureDorvik() = default;

    EntrepriseDorvik entreprise;
    std::vector<docs::Element> elements;

    // Writes the invoice; absent records take the blank form (dotted number
    // and customer, today's date, no line). Never throws.
    docs::Resultat generer(const QString& filename = QStringLiteral("facture.pdf"),
                           std::optional<FactureDorvikData> facture_data = std::nullopt,
                           std::optional<ClientDorvik> client_data = std::nullopt);

    EntrepriseDorvik _load_entreprise_info() const;
    static EntrepriseDorvik _default_entreprise_info();
    static FactureDorvikData _default_facture_data();
    static ClientDorvik _default_client_data();
    // The whole part in capital words ("MILLE CINQ CENTS FRANCS CFA"); none
    // when the words cannot be made (the line is then left out).
    static std::optional<QString> _montant_en_lettres(double montant);
    // Rounded half to even, groups of three with a space, then " F".
    static QString _format_prix(double montant);
    static void _draw_watermark(QPainter& painter, const docs::InfoPage& page);

    // What differs between this layout and its namesakes of the shop's
    // own modules: the date label and the street address put in place of
    // an empty one.
    virtual QString libelle_date() const;
    virtual QString adresse_repli() const { return QString(); }

    void _ajouter_en_tete();
    void _ajouter_nom_societe();
    void _ajouter_bandeau();
    void _ajouter_coordonnees();
    void _ajouter_logo();
    void _ajouter_client(const ClientDorvik& client, const FactureDorvikData& facture);
    void _ajouter_tableau_dynamique(const std::vector<LigneDorvik>& lignes);
    void _ajouter_total(const FactureDorvikData& facture);
};

} // namespace pdf
