#pragma once
// The read side of recorded sales, their figures, and a second writing path
// (a sale from a list of articles, a payment on a sale invoice).
//
// Sales are the Factures rows of type "VENTE"; purchases never appear. Every
// operation works in its own unit of work and hands back plain values. The
// queries and figures let a database error reach the caller; the two writing
// operations catch everything, roll back and report on the console.
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// One line of a recorded sale as the screens show it.
struct ArticleFicheVente {
    QString product;      // product name, or "Produit #<id>" when it is gone
    double qty = 0.0;
    double price = 0.0;   // 0 when the line has no (or a zero) unit price
    double total = 0.0;   // as stored on the line
    QString unite{};      // the unit sold (a sub-unit reads "5 kg"), empty when not stored
};

// One recorded sale as it travels to the screens (sales journal, tables,
// details).
struct FicheVente {
    qint64 id = 0;
    QString invoice;          // "FAC-0007"
    QString date;             // yyyy-MM-dd, empty when the invoice has no date
    QString client;           // "Client inconnu" without customer
    QString client_phone;     // stored value (may be null/empty); "—" without customer
    QString client_address;   // same rule as client_phone
    double total = 0.0;
    double paid = 0.0;
    double remaining = 0.0;   // total - paid, negative when paid beyond the total
    QString status;           // "paid", "pending" or "partial"
    std::vector<ArticleFicheVente> items;
    QString utilisateur;      // seller's name, "—" without user
};

struct StatsVentes {
    int total_ventes = 0;
    double chiffre_affaires = 0.0;
    int ventes_payees = 0;
    double credits_impayes = 0.0;
};

// Today's sales with their four figures.
struct VentesAujourdhui {
    std::vector<FicheVente> ventes;
    StatsVentes stats;

    int total_ventes() const { return stats.total_ventes; }
    double chiffre_affaires() const { return stats.chiffre_affaires; }
    int ventes_payees() const { return stats.ventes_payees; }
    double credits_impayes() const { return stats.credits_impayes; }
};

// A week's or a month's sales with their figures.
struct VentesPeriode {
    std::vector<FicheVente> ventes;
    int total_ventes = 0;
    double chiffre_affaires = 0.0;
    double credits_impayes = 0.0;
};

// Figures over every sale ever recorded.
struct StatsGlobales {
    int total_ventes = 0;
    double chiffre_affaires = 0.0;
    double montant_paye = 0.0;
    double credits_impayes = 0.0;
    int ventes_payees = 0;
    int ventes_en_attente = 0;
    int ventes_partielle = 0;
};

// One day's figures.
struct StatsJourVentes {
    QString date;             // dd/MM/yyyy
    int total_ventes = 0;
    double chiffre_affaires = 0.0;
    double credits = 0.0;
};

// One article handed to enregistrer_vente: quantity in the product's base unit.
struct ArticleVente {
    qint64 produit_id = 0;
    double quantite = 0.0;
    double prix_unitaire = 0.0;
};

class VenteService {
public:
    VenteService() = default;

    // ---- queries ------------------------------------------------------------
    // Sales stamped from the start of date_from to the end of date_to, newest first.
    std::vector<FicheVente> get_ventes_by_date(const QDate& date_from, const QDate& date_to) const;
    std::vector<FicheVente> get_ventes_aujourdhui() const;
    std::optional<FicheVente> get_vente_by_id(qint64 vente_id) const;
    std::vector<FicheVente> get_ventes_by_client(qint64 client_id) const;
    // Sales whose number, customer name or customer telephone contains the
    // term (taken literally); an empty term finds nothing.
    std::vector<FicheVente> rechercher_ventes(const QString& search_term) const;

    // ---- figures --------------------------------------------------------------
    VentesAujourdhui get_ventes_aujourdhui_formatted() const;
    VentesPeriode get_ventes_semaine() const;
    VentesPeriode get_ventes_mois() const;
    StatsGlobales get_stats_globales() const;
    // One entry per day, today first; none for jours <= 0.
    std::vector<StatsJourVentes> get_stats_par_jour(int jours = 7) const;

    // ---- writing ------------------------------------------------------------
    // Records the sale (invoice, lines, stock decrease, customer debt) in one
    // unit of work; the new invoice id, or none when nothing was recorded.
    std::optional<qint64> enregistrer_vente(std::optional<qint64> client_id, const std::vector<ArticleVente>& items,
                                            double montant_paye = 0.0,
                                            std::optional<qint64> utilisateur_id = std::nullopt) const;
    // Adds a payment to a sale invoice (capped at what is still due) and
    // lowers the customer's debt by the amount applied; false when nothing
    // was recorded.
    bool enregistrer_paiement(qint64 vente_id, double montant) const;

    // "FAC-" + id padded to four digits.
    static QString numero_facture(qint64 id);
    // The number the sale ticket prints: "VTE-<id>".
    static QString numero_ticket(qint64 id);
    // Whether a search text finds the sale: a whole sale number in either
    // form ("VTE-1", "FAC-0001") names that sale alone; any other text is
    // looked for, without case, in both numbers, the customer's name and
    // phone.
    static bool correspond_a_la_recherche(const FicheVente& vente, const QString& recherche);
    // "paid", "pending" or "partial" from an invoice's amounts.
    static QString statut(double total, double paye);
};

// The process-wide service, created on first use.
VenteService& get_vente_service();
