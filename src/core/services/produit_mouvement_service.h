#pragma once
// Service de gestion des mouvements de stock
// Lecture et écriture avec gestion des sessions
//
// A stock change entered by hand (entry, exit, adjustment, initial stock) is
// converted to the product's base unit, applied to its stock and written as
// one movement row keeping the stock before and after, in one unit of work.
// Writers take no caller session; readers run on the caller's session when
// one is given (never committing or closing it), else in a read-only unit of
// work of their own. Nothing here throws to the caller.
//
// `mouvement_ecriture::ecrire` is the one writer of such a movement; the
// stock ledger (core/models/stock.h) records through it as well.
#include "core/db/models/mouvement_stock.h"
#include "core/db/models/produit.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class Session;

namespace mouvement_ecriture {

enum class Effet {
    Entree,      // adds the quantity
    Sortie,      // takes the quantity away; refused when the stock is short
    Ajustement,  // sets the stock to the quantity
};

enum class Refus {
    Aucun,
    ProduitIntrouvable,
    UniteInconnue,       // neither the base unit nor a sub-unit
    QuantiteInvalide,    // negative, not a number, or zero for an entry or an exit
    StockInsuffisant,
    TypeInconnu,
};

struct Demande {
    qint64 produit_id = 0;
    QString type_stocke;         // the word written in type_mouvement
    std::optional<Effet> effet;  // none: a type word no group knows (refused)
    double quantite = 0.0;       // in `unite`; for an adjustment the counted level
    QString unite;
    std::optional<double> prix_unitaire;
    QString motif;
    QString reference;
    QString utilisateur;
    // An adjustment row stores the signed change as quantite_base (the
    // ledger's form) instead of the counted level (the service's form).
    bool ajustement_en_difference = false;
};

struct Issue {
    Refus refus = Refus::Aucun;
    std::optional<Produit> produit;  // as loaded, with its sub-units (none when not found)
    double quantite_base = 0.0;      // the quantity converted to base units
    double stock_avant = 0.0;
    double stock_apres = 0.0;
    qint64 mouvement_id = 0;
    bool ok() const { return refus == Refus::Aucun; }
};

// Applies the movement in the caller's unit of work. A refusal writes
// nothing. An exit lowers the stock by a conditional update, so two
// overlapping exits can never both take the last units. Database errors
// throw (the caller's rollback then undoes both writes).
Issue ecrire(Session& s, const Demande& demande);

} // namespace mouvement_ecriture

// A movement as the history lists it: plain values, no link to the database.
struct MouvementDict {
    qint64 id = 0;
    QString date;           // "dd/MM/yyyy HH:mm"
    QString type;
    double quantite = 0.0;  // in the movement's own unit
    QString unite;
    double quantite_base = 0.0;
    double stock_avant = 0.0;
    double stock_apres = 0.0;
    double prix = 0.0;
    QString motif;          // "-" when empty
    QString reference;      // "-" when empty
    QString utilisateur;    // "-" when empty
};

struct DernierMouvement {
    qint64 id = 0;
    QString date;           // "dd/MM/yyyy HH:mm"
    QString type;
    double quantite = 0.0;
    QString unite;
    double stock_apres = 0.0;
};

// Entries are "ENTREE" and "ENTREE_INITIALE", exits "SORTIE", in base units;
// adjustments count as neither.
struct StatistiquesMouvements {
    double total_entrees = 0.0;
    double total_sorties = 0.0;
    qint64 nb_entrees = 0;
    qint64 nb_sorties = 0;
    bool operator==(const StatistiquesMouvements&) const = default;
};

struct EvolutionStock {
    QString date;           // "dd/MM/yyyy"
    QString type;
    double quantite = 0.0;
    QString unite;
    double stock = 0.0;     // stock after the movement
};

// Service de gestion des mouvements de stock
class MouvementService {
public:
    // ---- readers ------------------------------------------------------------

    // The product's movements, newest first: from 00:00 of date_debut, up to
    // (not including) the day after date_fin, of one type unless none, empty
    // or "Tous"; at most `limit` rows (none: all). Empty list on failure.
    static std::vector<MouvementDict> get_mouvements(qint64 produit_id, std::optional<QDate> date_debut = std::nullopt,
                                                     std::optional<QDate> date_fin = std::nullopt,
                                                     const QString& type_mouvement = QString(),
                                                     std::optional<int> limit = 100, Session* session = nullptr);
    static std::optional<DernierMouvement> get_dernier_mouvement(qint64 produit_id, Session* session = nullptr);
    // Empty (none) on failure.
    static std::optional<StatistiquesMouvements> get_statistiques_mouvements(qint64 produit_id,
                                                                             Session* session = nullptr);

    // ---- writers --------------------------------------------------------------

    // True when the movement is recorded and committed. Refused (false,
    // nothing written): an unknown product or unit, a negative quantity, a
    // zero entry or exit, a short stock, an unknown type.
    static bool ajouter_mouvement(qint64 produit_id, const QString& type_mouvement, double quantite,
                                  const QString& unite, std::optional<double> prix_unitaire = std::nullopt,
                                  const QString& motif = QString(), const QString& reference = QString(),
                                  const QString& utilisateur = QStringLiteral("Système"));
    // The same, with the reason of a refusal in French for the screen.
    static ResultatStock enregistrer_mouvement(qint64 produit_id, const QString& type_mouvement, double quantite,
                                               const QString& unite,
                                               std::optional<double> prix_unitaire = std::nullopt,
                                               const QString& motif = QString(),
                                               const QString& reference = QString(),
                                               const QString& utilisateur = QStringLiteral("Système"));

    static bool ajouter_entree(qint64 produit_id, double quantite, const QString& unite,
                               std::optional<double> prix_unitaire = std::nullopt, const QString& motif = QString(),
                               const QString& reference = QString());
    static bool ajouter_sortie(qint64 produit_id, double quantite, const QString& unite,
                               const QString& motif = QString(), const QString& reference = QString());
    static bool ajouter_ajustement(qint64 produit_id, double nouvelle_quantite, const QString& unite,
                                   const QString& motif = QString());
    static bool ajouter_stock_initial(qint64 produit_id, double quantite, const QString& unite,
                                      std::optional<double> prix_unitaire = std::nullopt);

    // ---- range readers ------------------------------------------------------

    static std::vector<MouvementDict> get_mouvements_periode(qint64 produit_id, const QDate& date_debut,
                                                             const QDate& date_fin, Session* session = nullptr);
    static std::vector<MouvementDict> get_mouvements_jour(qint64 produit_id, Session* session = nullptr);
    static std::vector<MouvementDict> get_mouvements_mois(qint64 produit_id, Session* session = nullptr);
    // Movements since `jours` days before now, oldest first. Empty on failure.
    static std::vector<EvolutionStock> get_evolution_stock(qint64 produit_id, int jours = 30,
                                                           Session* session = nullptr);
};
