#pragma once
// A read-only journal of the shop's purchases: rows with their lines, filtered
// by day, supplier and status, statistics over a range, and the supplier list
// for the filter. Each call reads in a unit of work of its own; failures are
// logged and give an empty answer.
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace spdlog { class logger; }

struct ArticleJournalAchat {
    qint64 produit_id = 0;
    QString produit;       // "Inconnu" when the product is gone
    double quantite = 0.0;
    QString unite;
    double prix = 0.0;
    double total = 0.0;
};

struct LigneJournalAchat {
    qint64 id = 0;
    QString invoice;                      // "ACH-000042"
    QString numero_facture_fournisseur;   // "" when none
    QString date;                         // "YYYY-MM-DD", "" when none
    std::optional<qint64> fournisseur_id;
    QString fournisseur;                  // "Ordinaire" without a supplier record
    std::optional<QString> fournisseur_contact;  // the stored telephone; "" without a supplier record
    double total = 0.0;
    double paid = 0.0;
    double remaining = 0.0;
    QString status;                       // "paid", "partial", "pending"
    QString mode_paiement;                // no purchase stores its mode: "💵 Espèces"
    int nb_produits = 0;
    std::vector<ArticleJournalAchat> items;
};

struct StatistiquesJournalAchat {
    qint64 total_achats = 0;
    double montant_total = 0.0;
    double montant_paye = 0.0;
    double reste_total = 0.0;
    qint64 achats_payes = 0;
    qint64 achats_partiels = 0;
    qint64 achats_impayes = 0;
    qint64 nb_fournisseurs = 0;   // distinct names, "Ordinaire" included
    double taux_paiement = 0.0;   // percent, 0 when nothing is owed in total
};

struct FournisseurJournal {
    qint64 id = 0;
    QString nom;
    std::optional<QString> telephone;
};

class AchatJournalService {
public:
    AchatJournalService();

    // Days "YYYY-MM-DD", both included; empty or none: no bound. A status
    // other than "paid", "partial" or "pending" matches nothing. Newest first,
    // the filters applied before the limit.
    std::vector<LigneJournalAchat> get_achats_formatted(const std::optional<QString>& date_debut = std::nullopt,
                                                        const std::optional<QString>& date_fin = std::nullopt,
                                                        std::optional<qint64> fournisseur_id = std::nullopt,
                                                        const std::optional<QString>& statut = std::nullopt,
                                                        int limit = 100);
    std::vector<LigneJournalAchat> get_achats_aujourdhui();
    std::vector<LigneJournalAchat> get_achats_mois();
    // Over every purchase of the range.
    StatistiquesJournalAchat get_stats(const std::optional<QString>& date_debut = std::nullopt,
                                       const std::optional<QString>& date_fin = std::nullopt);
    std::vector<FournisseurJournal> get_fournisseurs_liste();

private:
    std::shared_ptr<spdlog::logger> logger;
};
