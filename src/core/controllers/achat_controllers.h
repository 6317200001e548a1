#pragma once
// The purchase controller: the cart of the purchase window and the recording
// of a purchase in one unit of work (the "ACHAT" invoice, its lines, one stock
// entry "ACH-<id>" per line, the supplier's debt and, for a drawer mode, the
// till exit of what is paid). Once committed the purchase is announced on the
// hub's achats group, then on achat_signals(), then refresh_historique.
// It also answers the window's product and supplier look-ups and reads past
// purchases back as plain values.
#include "core/controllers/produit_controllers.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace spdlog { class logger; }
struct Produit;

// One line of a purchase: in the product's base unit or one of its sub-units.
struct LigneAchat {
    qint64 produit_id = 0;
    double quantite = 0.0;                // in `unite`
    std::optional<double> quantite_base;  // the same in base units (cart lines always carry it)
    QString unite;
    double prix_unitaire = 0.0;           // per `unite`
    double facteur = 1.0;
    std::optional<qint64> montant;        // set by the validation: the line's whole-franc amount
};

struct SousUniteAchat {
    QString nom;
    double facteur = 1.0;
    bool operator==(const SousUniteAchat&) const = default;
};

struct ProduitAchat {
    qint64 id = 0;
    QString nom;
    QString unite_base;
    double prix_achat = 0.0;
    double quantite_base = 0.0;  // stock in base units
    bool gestion_stock = true;
    QString description;
    std::vector<SousUniteAchat> sous_unites;
};

struct FournisseurAchat {
    qint64 ID_Fournisseur = 0;
    QString Nom_Fournisseur;
    QString Telephone;
    QString Contact;
    double solde_dette = 0.0;
};

// A past purchase as the history lists it.
struct ResumeAchat {
    qint64 id = 0;
    QString date_facture;
    double total_montant = 0.0;
    double montant_paye = 0.0;
    double reste = 0.0;               // not bounded below
    QString fournisseur_nom;          // "Ordinaire" without a supplier record
    QString numero_facture_fournisseur;
    QString statut;                   // "IMPACTE" while something is owed, else "PAYEE"
    int nb_produits = 0;
};

namespace achat_calcul {
// A line's amount: quantity x price rounded once to whole francs (the stored
// line total and every screen use it); none when out of range.
std::optional<qint64> montant_ligne(double quantite, double prix_unitaire);
} // namespace achat_calcul

class AchatController {
public:
    AchatController();
    ~AchatController();
    AchatController(const AchatController&) = delete;
    AchatController& operator=(const AchatController&) = delete;

    // The user the purchases' till exits are recorded under (none by default).
    void set_utilisateur_id(std::optional<qint64> id) { m_utilisateur_id = id; }

    // ---- cart ----
    std::vector<LigneAchat>& get_panier_achat() { return _panier_achat; }
    void reinitialiser_panier();
    // Throws std::invalid_argument ("Quantité doit être positive", "Prix doit
    // être positif"); the same product and unit merge, the first price kept.
    void ajouter_produit_achat(qint64 produit_id, double quantite, const QString& unite, double prix_achat);

    // ---- recording ----
    // Validates the cart; the cart empties once the purchase is stored.
    // Errors (refusals, database failures) reach the caller, cart kept.
    std::optional<qint64> valider_achat_dialogue(std::optional<qint64> fournisseur_id = std::nullopt,
                                                 const QString& mode_paiement = QStringLiteral("ESPECES"),
                                                 std::optional<double> montant_paye = std::nullopt,
                                                 const std::optional<QString>& numero_facture_fournisseur = std::nullopt);
    // Writes one purchase and returns its invoice id. The amount paid is
    // rounded to whole francs; none given is the total in a mode that creates
    // no debt and nothing in a credit mode, whose unpaid part becomes the
    // supplier's debt. Refused with a French message, nothing written: no
    // line, an unknown mode, a credit mode without supplier, an unknown
    // supplier, product or unit, an amount paid below 0, not finite, out of
    // range or rounding to 0, a paid amount below the total in a mode that
    // creates no debt.
    qint64 ajouter_achat(std::optional<qint64> fournisseur_id, const std::vector<LigneAchat>& produits_data,
                         std::optional<double> montant_paye = std::nullopt,
                         const std::optional<QString>& numero_facture_fournisseur = std::nullopt,
                         const QString& mode_paiement = QStringLiteral("ESPECES"));

    // ---- product look-ups (through the long-lived product controller) ----
    std::optional<ProduitAchat> rechercher_produit(const QString& terme);
    std::optional<ProduitAchat> get_produit_by_id(qint64 produit_id);
    static ProduitAchat _produit_to_dict(const Produit& produit);
    // The base unit then the sub-units; ["Unité"] for an unknown product.
    QStringList get_unites_produit(qint64 produit_id);
    std::vector<SousUniteAchat> get_sous_unites(qint64 produit_id);

    // ---- suppliers ----
    // By name; a failed read is logged and thrown.
    std::vector<FournisseurAchat> get_fournisseurs();
    std::optional<FournisseurAchat> get_fournisseur_by_id(qint64 fournisseur_id);
    // Stores the supplier, then announces fournisseur_ajoute and
    // fournisseur_liste_modifiee; a failure is logged and thrown.
    qint64 ajouter_fournisseur_avec_signal(const QString& nom, const QString& telephone = QString(),
                                           const QString& contact = QString());

    // ---- purchase reads ----
    // Newest first (id as second key); a missing amount reads 0.
    std::vector<ResumeAchat> get_all_achats();
    std::optional<ResumeAchat> get_achat_by_id(qint64 achat_id);

    produit_controllers::ProduitController& produit_controller() { return *m_produit_controller; }

private:
    std::shared_ptr<spdlog::logger> logger;
    std::unique_ptr<produit_controllers::ProduitController> m_produit_controller;
    std::vector<LigneAchat> _panier_achat;
    std::optional<qint64> m_utilisateur_id;
};
