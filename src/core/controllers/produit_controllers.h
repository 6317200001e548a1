#pragma once
// The product controller that a screen or another controller keeps for its
// whole life: it owns a SessionManager of its own (its connection is the
// controller's "session") and creates, changes, deletes, reads, searches
// products, moves their stock and ranks the best sellers.
//
// Reads hand out fresh Produit values (sub-units loaded); every write is one
// unit of work that commits before the call returns, then announces itself on
// the hub (produits.produit_ajoute / produit_modifie / produit_supprime /
// stock_modifie). No transaction is ever held open between two calls.
//
// The functions of `produit_commun` are the rules both product controllers
// share (this one and the per-call one of produit_controller.h); they work in
// the caller's unit of work. ventes_par_produit_en_base() is also the best
// sellers' query of the management dashboard.
#include "core/db/models/mouvement_stock.h"
#include "core/db/models/produit.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <functional>
#include <optional>
#include <vector>

class Session;
class SessionManager;

namespace produit_controllers {

// One product's sales, every quantity counted in the product's base unit.
struct MeilleureVente {
    qint64 id = 0;
    QString nom;
    QString chemin_image;
    double prix_unitaire = 0.0;   // the product's current selling price
    double quantite_vendue = 0.0; // base units, over every sales invoice
    double montant_total = 0.0;   // sum of the lines' totals

    bool operator==(const MeilleureVente&) const = default;
};

enum class ClassementVentes {
    Quantite,   // largest quantity sold (in base units) first
    Montant,    // largest revenue first
};

// Sales lines of "VENTE" invoices summed per product, each line's quantity
// converted to base units by its unit's factor (1 for the base unit or a
// unit the product no longer has). Products never sold are left out;
// purchases never count. At most `limit` rows (negative: all), ranked by
// `classement`, ties by product id. Database errors reach the caller.
std::vector<MeilleureVente> ventes_par_produit_en_base(Session& s, int limit = -1,
                                                       ClassementVentes classement = ClassementVentes::Quantite);

// The same sums, unranked, over the lines of `type_facture` ("VENTE" or
// "ACHAT") invoices stamped from `debut` to `fin`, both days included (an
// absent bound is not applied).
std::vector<MeilleureVente> lignes_par_produit_en_base(Session& s, const QString& type_facture,
                                                       const std::optional<QDate>& debut = std::nullopt,
                                                       const std::optional<QDate>& fin = std::nullopt);

namespace produit_commun {

// What a creation may read of the record besides the common keys.
struct OptionsCreation {
    bool quantite_requise = false;   // a stock line without "quantite" fails the creation
    bool trace_stock = false;        // "  + q unité = qb base" per used line, then the total
};

// Creates the product of a creation record ("nom", "unite_base",
// "prix_unitaire" required; "categorie", "chemin_image", "sous_unites",
// "stock_data" {"lignes_stock": [...]}) in the caller's unit of work, with
// `code_barre` as its barcode (empty: none, stored NULL). Sub-units are all
// checked before any is written (a factor of 0 or less refuses the whole
// creation); used stock lines become chained "ENTREE_INITIALE" movements.
// Throws on any refusal (French message); the caller's rollback then leaves
// nothing behind. Returns the new product with its sub-units.
Produit creer(Session& s, const QVariantMap& data, const QString& code_barre, const OptionsCreation& options);

// Applies a change record to a stored product in the caller's unit of work:
// "nom", "categorie", "unite_base", "prix_unitaire", "code_barre" (empty:
// NULL), "gestion_stock" as given; "sous_unites" replaces every sub-unit.
// None when the product does not exist; throws on a refused value.
std::optional<Produit> modifier(Session& s, qint64 produit_id, const QVariantMap& data);

// Every product matching the WHERE clause (empty: all), ordered by name in
// the database's byte order, each with its sub-units, in one joined query.
std::vector<Produit> lire(Session& s, const QString& where = QString(), const QVariantList& binds = {});

// Products whose name, category or barcode contains `terme` (case-insensitive,
// the term taken literally: "%" and "_" are plain characters).
std::vector<Produit> rechercher(Session& s, const QString& terme);

// The product whose name is the trimmed term exactly, else the first (by
// name) whose name contains it. None for an empty term.
std::optional<Produit> rechercher_par_terme(Session& s, const QString& terme);

// The catalogue window's list, read a page at a time so that a shop of
// 100 000 products opens at once: the products whose name, category ("Non
// classé" when it has none) or barcode contains `terme` (whatever the case of
// its letters, accented ones too, taken literally; blank: every product), in the order of
// `lire` (name, then id).
struct PositionListe {   // the last row already read
    QString nom;
    qint64 id = 0;
};
// At most `nombre` products of that list after `apres` (none: from the
// start), each with its sub-units.
std::vector<Produit> lire_page(Session& s, const QString& terme, const std::optional<PositionListe>& apres,
                               int nombre);
// The figures of that whole list, summed by the database.
struct ResumeListe {
    qint64 nombre = 0;
    double valeur_stock = 0.0;    // price x stock, every product
    double stock_total = 0.0;     // base units
    qint64 stock_faible = 0;      // products with less than 10 base units
    qint64 categories = 0;        // distinct non-empty categories
};
ResumeListe resumer_liste(Session& s, const QString& terme);
// The number of products of that list alone: what a keystroke in its search
// needs, without the sums over every matching row.
qint64 compter_liste(Session& s, const QString& terme);
// That number when the substring index finds the few products that may
// match (a count in a blink); none when the term is held by so many that the
// count reads most of the list.
std::optional<qint64> compter_liste_rapide(Session& s, const QString& terme);

// Distinct non-empty categories in use.
QStringList get_categories(Session& s);

// "Unité inconnue: <unité>" when `unite` is neither the product's base unit
// nor one of its sub-units, "Quantité invalide" for a quantity that is not a
// positive finite number; empty when the operation may go on.
QString refus_mouvement(const Produit& produit, double quantite, const QString& unite);

// The record announced on the hub for a product.
QVariantMap annonce(const Produit& produit);

// Hub announcements, made after the commit; a missing hub or a failing
// listener is logged on `logger_name`, never reaches the caller.
void annoncer_ajout(const Produit& produit, const QString& logger_name);
void annoncer_modification(const Produit& produit, const QString& logger_name);
void annoncer_suppression(qint64 produit_id, const QString& logger_name);
void annoncer_stock(SessionManager& m, qint64 produit_id, const QString& logger_name);

} // namespace produit_commun

class ProduitController {
public:
    // A controller on the shop file (DB_URL), or on `url` when given.
    explicit ProduitController(const QString& url = QString());
    ~ProduitController();
    ProduitController(const ProduitController&) = delete;
    ProduitController& operator=(const ProduitController&) = delete;

    // Ends the controller's session; it is not used again afterwards.
    void close();

    // The new product's id, or none when nothing was stored.
    std::optional<qint64> ajouter(const QVariantMap& data);
    std::optional<Produit> get(qint64 produit_id);
    // The product whose barcode is `code` exactly; none for an empty code.
    std::optional<Produit> par_code_barre(const QString& code);
    std::vector<Produit> get_all();
    bool modifier(qint64 produit_id, const QVariantMap& data);
    // The product form's edit: name, category, base unit, price and
    // sub-units of `produit` (by its id) are saved; its stock, stock flag,
    // barcode and picture are not taken (the form does not carry them).
    bool modifier_produit(const Produit& produit);
    // Refused (false, nothing deleted) while an invoice line names the product.
    bool supprimer(qint64 produit_id);

    // Every product for an empty term.
    std::vector<Produit> rechercher(const QString& terme);
    std::optional<Produit> rechercher_par_terme(const QString& terme);
    // The catalogue window's list (produit_commun::lire_page, resumer_liste)
    // on this controller's database. Errors reach the caller.
    std::vector<Produit> lire_page(const QString& terme, const std::optional<produit_commun::PositionListe>& apres,
                                   int nombre);
    produit_commun::ResumeListe resumer_liste(const QString& terme);
    qint64 compter_liste(const QString& terme);
    std::optional<qint64> compter_liste_rapide(const QString& terme);
    // compter_liste for another thread: it holds the file itself, so it may
    // still run after the controller is closed or gone.
    std::function<qint64(const QString& terme)> compteur_liste();
    QStringList get_categories();
    // "0", "12 Kg" or "3.1 Kg".
    QString get_stock_info(qint64 produit_id);

    ResultatStock ajouter_stock(qint64 produit_id, double quantite, const QString& unite,
                                const QString& motif = QString(), const QString& utilisateur = QString());
    // (false, "Stock insuffisant") when the stock holds less, nothing written.
    ResultatStock sortir_stock(qint64 produit_id, double quantite, const QString& unite,
                               const QString& motif = QString(), const QString& utilisateur = QString());

    // Best sellers by quantity sold in base units.
    std::vector<MeilleureVente> get_top_produits(int limit = 10);

    SessionManager& session_manager();

private:
    ResultatStock mouvement(bool entree, qint64 produit_id, double quantite, const QString& unite,
                            const QString& motif, const QString& utilisateur);

    std::unique_ptr<SessionManager> m_manager;
};

} // namespace produit_controllers
