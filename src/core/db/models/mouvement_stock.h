#pragma once
// One recorded change of a product's stock: an entry, an exit, an adjustment
// to a counted quantity or the initial stock of a new product. Every writer
// changes produit.quantite_base and adds the movement in one unit of work.
#include "core/db/base.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class SessionManager;
struct Produit;

// Answer of a stock operation: a refusal changes nothing.
struct ResultatStock {
    bool succes = false;
    QString message;
};

// Totals over every movement, in base units (all products added together).
struct StatistiquesStock {
    double entrees = 0.0;          // "ENTREE" and "ENTREE_INITIALE"
    double sorties = 0.0;          // "SORTIE"
    double solde = 0.0;            // entrees - sorties
    qint64 nombre_mouvements = 0;  // every kind, adjustments included
};

struct MouvementStock {
    qint64 id = 0;
    qint64 produit_id = 0;
    QString type_mouvement;        // "ENTREE", "SORTIE", "AJUSTEMENT", "ENTREE_INITIALE"
    double quantite = 0.0;         // as given, counted in `unite`
    QString unite;
    double quantite_base = 0.0;    // the same quantity in base units, unsigned
    double stock_avant = 0.0;
    double stock_apres = 0.0;
    std::optional<double> prix_unitaire;
    QString reference;
    QString motif;
    QString utilisateur;           // free text, no link to the user record
    QDateTime date_mouvement;      // local time of the write when not given

    static const Mapper<MouvementStock>& mapper();

    // Who made a movement recorded by a sale or a purchase: "User_" and the
    // logged-in user's id; empty without a user.
    static QString utilisateur_de(std::optional<qint64> utilisateur_id);

    // "<MouvementStock SORTIE 2.0 Carton>"
    QString texte() const;

    // Conversions by the product's units (see Produit::convertir_en_base).
    static double _convertir_en_unite_base(const Produit& produit, double quantite, const QString& unite);
    static double _convertir_depuis_unite_base(const Produit& produit, double quantite_base,
                                               const QString& unite_cible);

    // ---- stock operations: each one unit of work of its own -----------------

    static ResultatStock ajouter_stock(SessionManager& m, qint64 produit_id, double quantite, const QString& unite,
                                       std::optional<double> prix_unitaire = std::nullopt,
                                       const QString& reference = QStringLiteral(""),
                                       const QString& motif = QStringLiteral(""),
                                       const QString& utilisateur = QString());
    // Refused, nothing written, when the stock holds less than the exit; the
    // stock is lowered by a conditional update so that two overlapping exits
    // can never both take the last units.
    static ResultatStock sortir_stock(SessionManager& m, qint64 produit_id, double quantite, const QString& unite,
                                      const QString& reference = QStringLiteral(""),
                                      const QString& motif = QStringLiteral(""),
                                      const QString& utilisateur = QString());
    // Sets the stock to a counted quantity; the movement holds the size of the
    // change in base units (and names the base unit).
    static ResultatStock ajuster_stock(SessionManager& m, qint64 produit_id, double nouvelle_quantite,
                                       const QString& unite, const QString& motif = QStringLiteral(""),
                                       const QString& utilisateur = QString());
    // Sets the stock of a new product; stock_avant is the stock it replaced.
    static ResultatStock stock_initial(SessionManager& m, qint64 produit_id, double quantite, const QString& unite,
                                       std::optional<double> prix_unitaire = std::nullopt,
                                       const QString& motif = QStringLiteral("Stock initial"),
                                       const QString& utilisateur = QString());

    // The same on the process-wide manager.
    static ResultatStock ajouter_stock(qint64 produit_id, double quantite, const QString& unite,
                                       std::optional<double> prix_unitaire = std::nullopt,
                                       const QString& reference = QStringLiteral(""),
                                       const QString& motif = QStringLiteral(""),
                                       const QString& utilisateur = QString());
    static ResultatStock sortir_stock(qint64 produit_id, double quantite, const QString& unite,
                                      const QString& reference = QStringLiteral(""),
                                      const QString& motif = QStringLiteral(""),
                                      const QString& utilisateur = QString());
    static ResultatStock ajuster_stock(qint64 produit_id, double nouvelle_quantite, const QString& unite,
                                       const QString& motif = QStringLiteral(""),
                                       const QString& utilisateur = QString());
    static ResultatStock stock_initial(qint64 produit_id, double quantite, const QString& unite,
                                       std::optional<double> prix_unitaire = std::nullopt,
                                       const QString& motif = QStringLiteral("Stock initial"),
                                       const QString& utilisateur = QString());

    // ---- queries: each one read-only unit of work ---------------------------

    // Newest first, at most `limit` (a negative limit: all).
    static std::vector<MouvementStock> get_mouvements_par_produit(SessionManager& m, qint64 produit_id,
                                                                  int limit = 100);
    static std::vector<MouvementStock> get_mouvements_par_produit(qint64 produit_id, int limit = 100);
    // Movements of every product from date_debut to date_fin, both included,
    // newest first.
    static std::vector<MouvementStock> get_mouvements_par_periode(SessionManager& m, const QDateTime& date_debut,
                                                                  const QDateTime& date_fin);
    static std::vector<MouvementStock> get_mouvements_par_periode(const QDateTime& date_debut,
                                                                  const QDateTime& date_fin);
    static StatistiquesStock get_statistiques(SessionManager& m);
    static StatistiquesStock get_statistiques();
};
