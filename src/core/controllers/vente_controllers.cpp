/*
 * Takes a till sale from cart to receipt. Products are looked up, put in the cart and discounted,
 * and the total is rebuilt from lines and discounts at each change. valider_vente then writes the
 * invoice, its lines, the stock movements, the till entry, the customer's debt and the accounting
 * entry in one session. Only after that does it announce the sale and print it, and trouble at
 * that stage becomes a warning, not a failed sale. Prepared statements and unit factors are kept
 * between sales and dropped when the connection or the database state changes.
 */
#include "core/services/comptabilisation.h"
#include "core/controllers/vente_controllers.h"

#include "core/config/paiement_config.h"
#include "core/controllers/parametres/imprimante_controller.h"
#include "core/db/base.h"
#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/db/models/produit_recherche.h"
#include "core/db/models/mouvement_caisse.h"
#include "core/db/models/mouvement_stock.h"
#include "core/db/models/parametre.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/platform/shell_open.h"
#include "docs/document.h"
#include "core/printing/printer_controller.h"
#include "core/services/logger_service.h"
#include "core/services/sortie_stock.h"
#include "core/signals/global_signals.h"
#include "core/utils/devise_utils.h"
#include "core/utils/texte_saisi.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

// Given to a cart line whose unit is empty. The sale later looks the unit up by name, so this text
// has to be the product's base unit or one of its sub-units for the line to go through.
const QString UNITE_PAR_DEFAUT = QStringLiteral("Unité");
const QString CLIENT_DIVERS_NOM = QStringLiteral("Client divers");
const QString NOM_ENTREPRISE_DEFAUT = QStringLiteral("PELVORPOS 360");

// Looked up once: every sale writes several records.
spdlog::logger& journal()
{
    static const std::shared_ptr<spdlog::logger> l = get_logger(QStringLiteral("core.controllers.vente_controllers"));
    return *l;
}

// The text is converted only for a record the logger keeps.
void info(const QString& t)
{
    if (journal().should_log(spdlog::level::info))
        journal().info(to_log(t));
}
void avert(const QString& t) { journal().warn(to_log(t)); }
void erreur(const QString& t) { journal().error(to_log(t)); }

// Line amounts are whole francs: 2.5 kg at 333 FCFA is 833, not 832.5.
// Lines are range-checked when they enter the cart (calculer_total).
double montant_ligne(double quantite, double prix)
{
    // An amount out of range shows as 0 here instead of failing. Code that must refuse such an
    // amount calls produit_montant or calculer_total and tests the empty result.
    return double(produit_montant(quantite, prix).value_or(0));
}

QString texte_limite()
{
    return grouper_chiffres(MONTANT_MAXIMUM) + QStringLiteral(" FCFA");
}

// Pairs with ErreurVente, whose constructor stores the message as UTF-8; reading it any other way
// would garble the French accents.
QString texte_erreur(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// The stored text of a setting, null when the row is absent.
QString valeur_stockee(Session& s, const QString& categorie, const QString& cle)
{
    // Keeps two cases apart for _get_entreprise_info: a null QString means no row, so a default
    // applies, while an empty but non-null one means the row exists and holds nothing. Hence a
    // null stored value is turned into "".
    auto p = Parametre::trouver(s, categorie, cle);
    if (!p)
        return QString();
    return p->valeur.isNull() ? QStringLiteral("") : p->valeur;
}

} // namespace

// toStdString encodes in UTF-8, the form texte_erreur expects when it reads what() back.
ErreurVente::ErreurVente(const QString& message) : std::runtime_error(message.toStdString()) {}

// ---- construction -------------------------------------------------------------

VenteController::VenteController(qint64 id_utilisateur_, QObject* parent)
    : QObject(parent), id_utilisateur(id_utilisateur_), m_imprimantes(std::make_unique<PrinterController>()),
      m_impression(m_imprimantes.get())
{
    // Print settings are loaded before the first sale, because valider_vente reads impression_auto
    // and type_impression without loading them itself.
    info(QStringLiteral("✅ VenteController initialisé"));
    _charger_parametres_impression();
    connect(&global_signals().ventes, &VenteSignals::quantite_converie, this, &VenteController::get_valeur);
}

// Swaps the printing back end; null goes back to the controller's own printer. The pointer is kept
// without ownership, so the caller must keep the object alive until it is replaced or the
// controller is gone.
void VenteController::set_impression(ImpressionVente* impression)
{
    m_impression = impression ? impression : m_imprimantes.get();
}

// ---- the cart -------------------------------------------------------------------

void VenteController::ajouter_produit(qint64 produit_id, const QString& nom, const QString& image, double quantite,
                                      const QString& unite, double prix)
{
    // Resolved before the search below, so adding a product with an empty unit and then with the
    // default unit hits the same line.
    const QString u = unite.isEmpty() ? UNITE_PAR_DEFAUT : unite;
    // The negated tests also turn away NaN, which would poison the total.
    if (!(quantite > 0) || !(prix > 0) || !std::isfinite(quantite) || !std::isfinite(prix)) {
        emit erreur_signal(QStringLiteral("Quantité et prix doivent être positifs."));
        return;
    }
    {
        QMutexLocker garde(&lock);
        LigneVente ligne{produit_id, nom, quantite, u, prix, image};
        // Works on a copy so that a refused line leaves the cart and its total exactly as they
        // were. The copy replaces the cart only once its total is known to be within limits.
        std::vector<LigneVente> nouvelles = _ventes;
        // A line is identified by product and unit together: the same product sold by the piece
        // and by the carton makes two lines. The existing line keeps its place in the cart when it
        // is replaced.
        auto it = std::find_if(nouvelles.begin(), nouvelles.end(), [&](const LigneVente& l) {
            return l.produit_id == produit_id && l.unite == u;
        });
        if (it != nouvelles.end())
            *it = ligne;          // the quantity is replaced: pushing a cart twice never doubles it
        else
            nouvelles.push_back(ligne);
        // The price is checked on its own as well as through the total, because a tiny quantity
        // could bring an excessive price down to an acceptable line amount.
        const std::optional<qint64> total = montant_dans_limites(prix) ? calculer_total(nouvelles, _reductions)
                                                                        : std::nullopt;
        if (!total) {
            // Released by hand because this branch emits before the guard's scope ends, and a
            // listener may call back into a method that takes the lock.
            garde.unlock();
            emit erreur_signal(QStringLiteral("Montant trop grand pour %1 : une vente ne peut pas dépasser %2. "
                                              "La ligne n'est pas ajoutée.")
                                   .arg(isole(nom), texte_limite()));
            return;
        }
        _ventes = std::move(nouvelles);
        // The total just checked is the cart's: the same lines and discounts.
        _montant_total = double(*total);
    }
    // Emitted outside the lock: a listener may call back into the cart.
    emit ventes_mise_a_jour();
}

// Removes the first line found for the product, whatever its unit. A product present in two units
// therefore needs two calls to leave the cart completely.
void VenteController::supprimer_produit(qint64 produit_id)
{
    // Carries the outcome out of the locked block, so that either signal is emitted with the lock
    // released.
    bool trouve = false;
    {
        QMutexLocker garde(&lock);
        auto it = std::find_if(_ventes.begin(), _ventes.end(),
                               [&](const LigneVente& l) { return l.produit_id == produit_id; });
        if (it != _ventes.end()) {
            _ventes.erase(it);
            recalculer_total();
            trouve = true;
        }
    }
    if (trouve)
        emit ventes_mise_a_jour();
    else
        emit erreur_signal(QStringLiteral("Produit non trouvé !"));
}

// Empties the cart and its discounts and returns to the walk-in customer. The last stored invoice
// is kept, so reimprimer_derniere_vente still works once the next sale has begun.
void VenteController::reinitialiser_vente()
{
    _ventes.clear();
    _reductions.clear();
    _montant_total = 0.0;
    _reduction = 0.0;
    id_client = CLIENT_DIVERS;
    emit ventes_mise_a_jour();
    info(QStringLiteral("🔄 Vente réinitialisée"));
}

// Discounts add up: each accepted one is appended and applied after the earlier ones. On 10000, 10
// % then 10 % gives 9000, then 8100, not 8000. _reduction and _type_reduction remember the latest
// one only; the total comes from the whole list.
void VenteController::appliquer_reduction(double valeur, const QString& type_)
{
    if (type_ != REDUCTION_POURCENTAGE && type_ != REDUCTION_MONTANT) {
        emit erreur_signal(QStringLiteral("Type de réduction invalide."));
        return;
    }
    // Negative values pass this test and raise the total: -10 % on 1000 gives 1100. That is why
    // the bound applies to the absolute value and why the new total is checked again below.
    const double limite = type_ == REDUCTION_POURCENTAGE ? 100000.0 : double(MONTANT_MAXIMUM);
    if (!std::isfinite(valeur) || std::fabs(valeur) > limite) {
        emit erreur_signal(QStringLiteral("Valeur de réduction invalide."));
        return;
    }
    // Tried on a copy first, so a refused discount leaves the list, the total and the remembered
    // values unchanged.
    auto reductions = _reductions;
    reductions.emplace_back(valeur, type_);
    if (!calculer_total(_ventes, reductions)) {
        emit erreur_signal(QStringLiteral("Réduction refusée : le total dépasserait %1.").arg(texte_limite()));
        return;
    }
    _reduction = valeur;
    _type_reduction = type_;
    _reductions = std::move(reductions);
    recalculer_total();
    emit ventes_mise_a_jour();
}

// The sum before discounts. Each line is rounded before it is added, as in calculer_total, so
// without discounts both give the same figure.
double VenteController::sous_total() const
{
    double somme = 0.0;
    for (const auto& l : _ventes)
        somme += montant_ligne(l.quantite, l.prix);
    return somme;
}

std::optional<qint64> VenteController::calculer_total(const std::vector<LigneVente>& lignes,
                                                      const std::vector<std::pair<double, QString>>& reductions)
{
    std::optional<qint64> total = 0;
    for (const auto& l : lignes) {
        const std::optional<qint64> montant = produit_montant(l.quantite, l.prix);
        if (!montant)
            return std::nullopt;
        total = somme_montants(*total, *montant);
        if (!total)
            return std::nullopt;
    }
    for (const auto& [valeur, type] : reductions) {
        // A percentage is taken from what is left at this point, not from the original sum, so the
        // order of the list matters. The range test precedes the rounding because the result must
        // fit a whole amount.
        const double brute = type == REDUCTION_POURCENTAGE ? double(*total) * valeur / 100.0 : valeur;
        if (!montant_dans_limites(brute))
            return std::nullopt;
        const std::optional<qint64> reste = somme_montants(*total, -arrondir_montant(brute));
        if (!reste)
            return std::nullopt;
        // Floored at each step, not once at the end: a discount larger than the remainder leaves
        // no negative balance for a later surcharge to work against.
        total = std::max<qint64>(0, *reste);
    }
    return total;
}

// The total is always rebuilt from the lines, then the discounts in the
// order given, each one floored at 0, so it can never drift or go negative.
void VenteController::recalculer_total()
{
    // Cart and discounts were checked when they were accepted. Removing a line can still make the
    // list fail the check if negative discounts are involved; the total then reads 0, and
    // valider_vente refuses the sale.
    _montant_total = double(calculer_total(_ventes, _reductions).value_or(0));
}

QVariantList VenteController::ventes() const
{
    QVariantList out;
    for (const auto& l : _ventes) {
        QVariantMap m;
        m.insert(QStringLiteral("id"), l.produit_id);
        m.insert(QStringLiteral("nom"), l.nom);
        m.insert(QStringLiteral("image"), l.image);
        m.insert(QStringLiteral("quantite"), l.quantite);
        m.insert(QStringLiteral("type"), l.unite);
        m.insert(QStringLiteral("prix"), l.prix);
        // The rounded line amount, so the figures shown on screen add up to sous_total.
        m.insert(QStringLiteral("prix_total"), montant_ligne(l.quantite, l.prix));
        m.insert(QStringLiteral("unite_source"), l.unite);
        out << m;
    }
    return out;
}

QString VenteController::montant_total() const
{
    try {
        return GestionnaireDevise().formater_montant(_montant_total);
    } catch (const std::exception& e) {
        // A broken currency pattern must not hide the total from the cashier.
        avert(QStringLiteral("⚠️ Format de devise invalide: ") + texte_erreur(e));
        return formater_fcfa(_montant_total);
    }
}

namespace {

// Fills three parallel lists: the same index gives a unit's name, its factor and its price. Index
// 0 is the base unit, with factor 1 and the product's own price; sub-units follow in the order
// they were loaded.
ProduitTrouve produit_trouve(Session& s, Produit& p)
{
    // Must come before the loop below, which reads the sub-units from the product and does not
    // fetch them.
    p.charger_sous_unites(s);
    ProduitTrouve r;
    r.id = p.id;
    r.nom = p.nom;
    r.prix = p.prix_unitaire;
    r.stock = p.quantite_base;
    r.image = p.chemin_image;
    r.unites << p.unite_base;
    r.facteurs << 1.0;
    r.prix_unites << p.prix_unitaire;
    for (const auto& su : p.sous_unites) {
        // Derives the factor and price from the stored pair and the base price through the product
        // model, so this method holds no pricing rule of its own.
        const UniteProduit u = Produit::unite_de(su.facteur, su.prix, p.prix_unitaire);
        r.unites << su.nom;
        r.facteurs << u.facteur;
        r.prix_unites << u.prix;
    }
    return r;
}

} // namespace

// Tries three searches from the most to the least precise and stops at the first hit. A blank term
// finds nothing, where a contains search would have matched every name. A read error is logged and
// also answers none, so the caller cannot tell it from an unknown product.
std::optional<ProduitTrouve> VenteController::rechercher_produit(const QString& terme)
{
    const QString t = terme.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    try {
        return session_scope(
            [&](Session& s) -> std::optional<ProduitTrouve> {
                // A scanned code or a whole name says which product is meant;
                // only then the first name that contains the term.
                auto p = Produit::mapper().first(s, QStringLiteral("code_barre = ?"), {t}, QStringLiteral("id"));
                if (!p)
                    p = Produit::mapper().first(s, QStringLiteral("nom = ?"), {t}, QStringLiteral("id"));
                if (!p)
                    recherche_produit::lire_dans_l_ordre(
                        s, QStringLiteral("produit"), t, recherche_produit::NOM, recherche_produit::Casse::Ascii, 1,
                        [&](const recherche_produit::Restriction& r, int) {
                            // The term is bound as a pattern, with backslash declared as the
                            // escape character so that % or _ typed by the cashier can be matched
                            // literally.
                            QString ou = QStringLiteral("nom LIKE ? ESCAPE '\\'");
                            if (!r.condition.isEmpty())
                                ou += QStringLiteral(" AND ") + r.condition;
                            p = Produit::mapper().first(s, ou, QVariantList{motif_contient(t)} + r.binds,
                                                        QStringLiteral("nom, id"));
                            // Reports how many rows this pass found. The search was asked for one,
                            // so 1 tells it that the job is done and 0 lets it go on.
                            return p ? 1 : 0;
                        });
                if (!p)
                    return std::nullopt;
                return produit_trouve(s, *p);
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        erreur(QStringLiteral("❌ Erreur recherche produit: ") + texte_erreur(e));
        return std::nullopt;
    }
}

// Exact lookup by identifier, with the same result shape as the text search. None stands for a
// missing product and for a read error, which is logged.
std::optional<ProduitTrouve> VenteController::rechercher_produit_id(qint64 id)
{
    try {
        return session_scope(
            [&](Session& s) -> std::optional<ProduitTrouve> {
                auto p = Produit::mapper().first(s, QStringLiteral("id = ?"), {id}, QStringLiteral("id"));
                if (!p)
                    return std::nullopt;
                return produit_trouve(s, *p);
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        erreur(QStringLiteral("❌ Erreur recherche produit: ") + texte_erreur(e));
        return std::nullopt;
    }
}

// ---- validation -------------------------------------------------------------------

std::optional<double> VenteController::_convertir_en_unite_base(Session& session, const Produit& produit,
                                                               double quantite, const QString& unite)
{
    // Aligns the cache with this session before convertir_avec reads from it; without this step a
    // factor edited since the last use could still be applied. The sale does the same once for all
    // its lines, with a statement prepared in advance.
    accorder_cache_conversion(session);
    QSqlQuery facteur = session.prepare(
        QStringLiteral("SELECT facteur FROM sous_unite WHERE produit_id = ? AND nom = ? ORDER BY id LIMIT 1"));
    return convertir_avec(facteur, produit, quantite, unite);
}

// A product's factors change through any connection, this one included (a
// product edited on the till's own thread): a write of any kind since the
// factors were last known to stand drops them all.
void VenteController::accorder_cache_conversion(Session& s)
{
    // Compares the database state seen by this session with the one noted when the cache was last
    // known to be good. Equal means the factors still stand; otherwise all are dropped and the new
    // state is noted, so that the next call finds them equal.
    EtatFichier etat = s.etat_fichier();
    if (etat == m_etat_cache_conversion)
        return;
    _cache_conversion.clear();
    m_etat_cache_conversion = std::move(etat);
}

// Turns a quantity in the given unit into base units: 2 of a unit with factor 12 gives 24. The
// base unit needs neither the cache nor a query. Empty means the unit is unknown to the product or
// cannot be sold. The caller must have called accorder_cache_conversion on the same session first,
// and the query must take the product id, then the unit name.
std::optional<double> VenteController::convertir_avec(QSqlQuery& requete, const Produit& produit, double quantite,
                                                      const QString& unite)
{
    if (unite == produit.unite_base)
        return quantite;
    // The separator keeps keys distinct: product 1 with unit "2x" gives "1_2x", product 12 with
    // unit "x" gives "12_x". Without it both would read "12x".
    const QString cle = QString::number(produit.id) + QLatin1Char('_') + unite;
    auto it = _cache_conversion.constFind(cle);
    if (it != _cache_conversion.constEnd())
        return quantite * it.value();
    // The query narrows the product's sub-units to the first of that name;
    // the product value's lookup decides.
    requete.bindValue(0, produit.id);
    requete.bindValue(1, unite);
    Session::exec(requete);
    std::vector<SousUnite> trouvees;
    // At most one row comes back. None leaves the vector empty, and the lookup below then decides
    // that the unit does not exist.
    if (requete.next()) {
        SousUnite su;
        su.nom = unite;
        su.facteur = requete.value(0).toDouble();
        trouvees.push_back(su);
    }
    // Ends the read so the statement can be bound and run again for the next line, and no open
    // result lingers in the transaction.
    requete.finish();
    const auto u = Produit::trouver_unite(produit.unite_base, produit.prix_unitaire, trouvees, unite);
    if (!u || !u->vendable())
        return std::nullopt;
    // Only sellable units are remembered. A refused one is queried again next time, so nothing has
    // to be forgotten when it is created.
    _cache_conversion.insert(cle, u->facteur);
    return quantite * u->facteur;
}

// The statements of one sale, prepared once and run for every line.
struct VenteController::Requetes {
    // Prepares everything on one session's connection and notes that connection's identity.
    // valider_vente compares it before each sale, because a statement cannot be run on another
    // connection.
    explicit Requetes(Session& s)
        : stock(s),
          ligne(s.prepare(QStringLiteral(
              "INSERT INTO Lignes_Facture (id_facture, id_produit, Type_unite, quantite, prix_unitaire, "
              "Montant, total) VALUES (?, ?, ?, ?, ?, ?, ?)"))),
          facteur(s.prepare(QStringLiteral(
              "SELECT facteur FROM sous_unite WHERE produit_id = ? AND nom = ? ORDER BY id LIMIT 1"))),
          client(s.prepare(QStringLiteral("SELECT Nom FROM Clients WHERE ID_Client = ?"))),
          facture(s.prepare(QStringLiteral(
              "INSERT INTO Factures (ID_Client, utilisateur_id, Type_Facture, Date_Facture, Total_Montant, "
              "Montant_Paye) VALUES (?, ?, 'VENTE', ?, ?, ?)"))),
          identite(s.identite_connexion())
    {
        // Each read takes one row once: a scrollable result would build a
        // row cache at every line.
        facteur.setForwardOnly(true);
        client.setForwardOnly(true);
    }

    SortieStockVente stock;
    QSqlQuery ligne, facteur, client, facture;
    QString identite;
    QString moment;       // local time stamp of the sale's movements
    QString reference;    // "VTE-<invoice id>"
    QString utilisateur;  // "User_<id>"
};

// Defined here, after Requetes is complete: the unique_ptr that holds it needs the full type in
// order to destroy it.
VenteController::~VenteController() = default;

// Handles one cart line inside the sale's transaction: reads the product, converts the quantity to
// base units, takes it out of stock, then inserts the invoice line. Any refusal throws, which
// abandons the whole sale and not just this line. Returns the product and its new stock for the
// announcement made after the sale is stored.
VenteController::LigneTraitee VenteController::_traiter_ligne_vente(Session& s, Requetes& rq,
                                                                    const LigneVente& ligne, qint64 facture_id)
{
    const auto lu = rq.stock.lire_produit(ligne.produit_id);
    if (!lu)
        throw ErreurVente(QStringLiteral("Produit #%1 introuvable").arg(ligne.produit_id));
    Produit produit;
    produit.id = lu->id;
    produit.unite_base = lu->unite_base;
    produit.quantite_base = lu->quantite_base;
    produit.gestion_stock = lu->gestion_stock;

    // Done before the stock movement, which needs both quantities: the one sold, in its unit, and
    // its equivalent in base units.
    const auto base = convertir_avec(rq.facteur, produit, ligne.quantite, ligne.unite);
    if (!base)
        throw ErreurVente(QStringLiteral("Unité « %1 » inconnue pour %2 (unités possibles : %3 et ses sous-unités)")
                              .arg(isole(ligne.unite), isole(SortieStockVente::nom_produit(s, produit.id)),
                                   isole(produit.unite_base)));

    double stock_apres = 0;
    // Stock refusals are rethrown as ErreurVente with their own message, so valider_vente has one
    // kind of business error to report.
    try {
        stock_apres = rq.stock.sortir(s, *lu, ligne.quantite, ligne.unite, *base, ligne.prix,
                                      rq.reference, rq.utilisateur, rq.moment);
    } catch (const ErreurStock& e) {
        throw ErreurVente(e.message());
    }

    // Rounded as in calculer_total, so the stored lines add up to the total before discounts. The
    // same amount goes into both the Montant and total columns; discounts are not spread over the
    // lines.
    const double montant = montant_ligne(ligne.quantite, ligne.prix);
    Session::exec(rq.ligne, facture_id, produit.id, ligne.unite, ligne.quantite, ligne.prix, montant, montant);
    return {produit.id, qint64(stock_apres)};
}

// Stores the cart as an invoice and returns its id. An empty cart emits an error and returns none;
// any later refusal or database failure emits an error and is thrown again, so callers must be
// ready to catch. The cart is not emptied here: reinitialiser_vente does that.
std::optional<qint64> VenteController::valider_vente(const std::optional<InfosPaiement>& payment_info)
{
    if (_ventes.empty()) {
        emit erreur_signal(QStringLiteral("Erreur : Aucune vente à valider."));
        return std::nullopt;
    }

    // Without payment details the sale counts as paid in full, in cash. The same holds for the
    // amount alone, so a credit sale must state what was received, even 0, or nothing will be
    // owed.
    const InfosPaiement paiement = payment_info.value_or(InfosPaiement{});
    const QString mode_paiement = paiement.mode.isEmpty() ? ModesPaiement::ESPECES : paiement.mode;
    const double total = _montant_total;
    const double montant_paye = paiement.montant ? double(arrondir_montant(*paiement.montant)) : total;
    const double monnaie = paiement.monnaie;
    // For a total of 5000 with 10000 handed over, the remainder is 0 and 5000 is recorded, since
    // the change goes back to the customer. For 2000 received on credit, the remainder is 3000 and
    // 2000 is recorded. The till entry uses the recorded amount, the receipt the amount handed
    // over.
    const double reste_a_payer = std::max(0.0, total - montant_paye);
    const double montant_enregistre = std::min(montant_paye, total);
    const bool dette = ModesPaiement::impacte_dette_client(mode_paiement);

    // Declared outside the session block because the announcements and the printing need them
    // after it has ended.
    qint64 facture_id = 0;
    FactureVente facture_data;
    DonneesVente vente_data;
    std::vector<LigneTraitee> stocks;

    try {
        // Every check that needs no database comes before the session is opened, so a refusal here
        // has written nothing.
        if (id_utilisateur <= 0)
            throw ErreurVente(QStringLiteral("Aucun utilisateur connecté : la vente ne peut pas être enregistrée."));
        if (const QString refus = ModesPaiement::refus_mode(mode_paiement); !refus.isEmpty())
            throw ErreurVente(refus);
        if (paiement.montant && (!std::isfinite(*paiement.montant) || *paiement.montant < 0))
            throw ErreurVente(QStringLiteral("Le montant reçu doit être un nombre positif."));
        if (paiement.montant && !montant_dans_limites(*paiement.montant))
            throw ErreurVente(QStringLiteral("Le montant reçu dépasse %1 : la vente n'est pas enregistrée.")
                                  .arg(texte_limite()));
        // Needed because _montant_total falls back to 0 when the list goes out of range; this test
        // names the real cause before the zero-total refusal can.
        if (!calculer_total(_ventes, _reductions))
            throw ErreurVente(QStringLiteral("Le total de la vente dépasse %1 : la vente n'est pas enregistrée.")
                                  .arg(texte_limite()));
        // Nothing changes hands: no ticket, no till entry, no entry in the books.
        if (!(total >= 1))
            throw ErreurVente(QStringLiteral("Le total de la vente est de 0 FCFA : la vente n'est pas enregistrée."));
        // Only a credit mode leaves something owed: any other mode takes at
        // least the total, else the shop records a paid sale it never got.
        if (!dette && montant_paye < total)
            throw ErreurVente(QStringLiteral("Le montant reçu (%1) est inférieur au total (%2) : la vente n'est pas "
                                             "enregistrée. Choisissez un paiement à crédit pour laisser un reste dû.")
                                  .arg(texte_fcfa(montant_paye), texte_fcfa(total)));
        // A debt is kept on the customer's own row, and the walk-in customer stands for nobody in
        // particular.
        if (dette && id_client == CLIENT_DIVERS)
            throw ErreurVente(QStringLiteral("Une vente à crédit exige un client enregistré : choisissez le client."));

        // Printed for whoever watches the till's console, in one write; the
        // log keeps the sale's own line below.
        platform::console(QStringLiteral("💳 Mode: ") + mode_paiement + QStringLiteral("\n💰 Total vente: ")
                          + float_text(total) + QStringLiteral(" FCFA\n💵 Montant payé: ") + float_text(montant_paye)
                          + QStringLiteral(" FCFA"));

        session_scope([&](Session& s) {
            // Statements are prepared once per connection and kept across sales.
            if (!m_requetes || m_requetes->identite != s.identite_connexion())
                m_requetes = std::make_unique<Requetes>(s);
            Requetes& rq = *m_requetes;
            // In the write transaction: no one changes a factor until it ends.
            accorder_cache_conversion(s);

            // The walk-in customer's ticket carries the fixed name: no read.
            std::optional<QString> client;
            if (id_client != CLIENT_DIVERS) {
                // The name is read before anything is written. For a credit sale a missing row
                // ends the sale just below; for other modes the receipt falls back to the walk-in
                // name.
                Session::exec(rq.client, id_client);
                if (rq.client.next())
                    client = rq.client.value(0).toString();
                rq.client.finish();
            }
            if (dette && !client)
                throw ErreurVente(QStringLiteral("Client #%1 introuvable : une vente à crédit exige un client enregistré.")
                                      .arg(id_client));

            Facture f;
            f.ID_Client = id_client;
            f.utilisateur_id = id_utilisateur;
            f.Type_Facture = QStringLiteral("VENTE");
            // One instant for the invoice and its movements, local time.
            const QDateTime maintenant = QDateTime::currentDateTime();
            // The invoice keeps 19 characters, the length of "yyyy-MM-dd HH:mm:ss", while the
            // stock movements receive the whole text.
            const QString instant = datetime_to_db(maintenant);
            f.Date_Facture = instant.left(19);
            f.Total_Montant = total;
            f.Montant_Paye = montant_enregistre;
            Session::exec(rq.facture, id_client, id_utilisateur, f.Date_Facture, total, montant_enregistre);
            // The id has to be known before the lines are written: each one refers to it, and the
            // reference "VTE-<id>" carried by the stock and till movements is built from it.
            facture_id = rq.facture.lastInsertId().toLongLong();
            if (facture_id <= 0)
                throw DbError(QStringLiteral("Identifiant de facture non attribué"));

            // These three outlive the sale along with the statements, so they must be set anew
            // before the first line is processed.
            rq.moment = instant;
            rq.reference = QStringLiteral("VTE-") + QString::number(facture_id);
            rq.utilisateur = MouvementStock::utilisateur_de(id_utilisateur);
            facture_data.lignes.reserve(_ventes.size());
            for (const auto& ligne : _ventes) {
                // Lines and receipt are filled in the same pass, in cart order, so the printed
                // lines follow the stored ones.
                stocks.push_back(_traiter_ligne_vente(s, rq, ligne, facture_id));
                facture_data.lignes.push_back(
                    {ligne.nom, ligne.quantite, ligne.unite, ligne.prix, montant_ligne(ligne.quantite, ligne.prix)});
            }

            // The cash handed over enters the till with the sale itself.
            if (ModesPaiement::impacte_caisse(mode_paiement) && montant_enregistre > 0)
                MouvementCaisse::enregistrer(s, MouvementCaisse::ENTREE, montant_enregistre,
                                             QStringLiteral("Vente VTE-%1").arg(facture_id), mode_paiement,
                                             QStringLiteral("VTE-%1").arg(facture_id), id_utilisateur);

            // Only what remains unpaid is added to the debt: a credit sale settled in full leaves
            // the customer's balance alone. COALESCE makes a balance that was never set start from
            // 0; in SQL, NULL plus an amount would stay NULL.
            if (dette && reste_a_payer > 0) {
                QSqlQuery q = s.exec(
                    QStringLiteral("UPDATE Clients SET solde_dette = COALESCE(solde_dette, 0) + ? WHERE ID_Client = ?"),
                    {reste_a_payer, id_client});
                // Exactly one customer row must change. Otherwise the invoice would show an unpaid
                // part that nobody owes, so the sale is given up.
                if (q.numRowsAffected() != 1)
                    throw DbError(QStringLiteral("La dette du client #%1 n'a pas pu être mise à jour").arg(id_client));
            }

            vente_data.facture_id = facture_id;
            // The books receive whole amounts, and the recorded payment rather than the sum handed
            // over, so change given back never counts as income.
            vente_data.montant = arrondir_montant(total);
            vente_data.montant_paye = arrondir_montant(montant_enregistre);
            vente_data.mode_paiement = mode_paiement;
            vente_data.client_id = id_client;
            vente_data.utilisateur_id = id_utilisateur;
            vente_data.date = maintenant;
            // Its entry commits with it, behind a savepoint: a refused
            // posting leaves the sale whole.
            comptabilisation::vente(s, vente_data);
            // Its last write: the sale's own rows change no factor, so the
            // cached ones stand past them for the next sale.
            m_etat_cache_conversion = s.etat_fichier();

            facture_data.id = facture_id;
            facture_data.numero = rq.reference;
            facture_data.date = f.Date_Facture;
            facture_data.total = f.Total_Montant;
            facture_data.client = client ? *client : CLIENT_DIVERS_NOM;
            facture_data.mode_paiement = ModesPaiement::get_label(mode_paiement);
            // The receipt shows what the customer actually handed over, next to the change; the
            // invoice row holds at most the total.
            facture_data.montant_paye = montant_paye;
            facture_data.monnaie = monnaie;
            facture_data.reste = reste_a_payer;
        });
    } catch (const std::exception& e) {
        // After a database error the prepared statements may be unusable, so they are dropped. A
        // business refusal, such as too little stock, keeps them.
        if (dynamic_cast<const DbError*>(&e))
            m_requetes.reset();   // prepared again on the next try
        // The log keeps the driver's words and the SQL; the screen gets French.
        erreur(QStringLiteral("❌ Erreur validation vente: ") + texte_erreur(e));
        // Driver errors are replaced by a plain sentence, while business refusals are already
        // written for the cashier and are shown as they are.
        const QString texte = est_erreur_pilote(e)
            ? phrase_pour_exception(e, QStringLiteral("la vente n'a pas été enregistrée"))
            : texte_erreur(e);
        emit erreur_signal(QStringLiteral("Erreur validation: ") + texte);
        // Rethrown with its original type, after the signal. A caller that also displays the
        // exception would show the error twice.
        throw;
    }

    // The sale is stored. Nothing below may turn it into a failure: the
    // screen would offer to validate again and the sale would be recorded twice.
    id_derniere_facture = facture_id;
    // Kept for reimprimer_derniere_vente, and set before printing so that a failed first print can
    // be tried again.
    m_derniere_facture = facture_data;
    info(QStringLiteral("✅ Vente validée. Facture ID: ") + QString::number(facture_id));

    try {
        emit global_signals().ventes.vente_validee(facture_id, vente_data);
    } catch (const std::exception& e) {
        avertir(QStringLiteral("Vente %1 enregistrée, mais son annonce a échoué : %2")
                    .arg(facture_data.numero, texte_erreur(e)));
    }
    // Has its own try block so that a listener failing on the sale's announcement does not prevent
    // the displayed stocks from being refreshed.
    try {
        auto& produits = global_signals().produits;
        for (const auto& l : stocks)
            emit produits.stock_modifie(l.produit_id, l.stock_apres);
    } catch (const std::exception& e) {
        avertir(QStringLiteral("Vente %1 enregistrée, mais la mise à jour des stocks affichés a échoué : %2")
                    .arg(facture_data.numero, texte_erreur(e)));
    }

    // Printing comes last, and its result does not affect the returned id: the sale is valid with
    // or without its receipt.
    if (impression_auto)
        _imprimer_selon_type(facture_data);
    else
        info(QStringLiteral("📝 Impression automatique désactivée"));

    return facture_id;
}

// None means either that no such customer exists or that the read failed; only the log tells the
// two apart. get_facture follows the same rule.
std::optional<Client> VenteController::get_client(qint64 client_id)
{
    try {
        return session_scope([&](Session& s) { return Client::mapper().get(s, client_id); }, Verrou::Lecture);
    } catch (const std::exception& e) {
        erreur(QStringLiteral("Erreur récupération client: ") + texte_erreur(e));
        return std::nullopt;
    }
}

std::optional<Facture> VenteController::get_facture(qint64 facture_id)
{
    try {
        return session_scope([&](Session& s) { return Facture::mapper().get(s, facture_id); }, Verrou::Lecture);
    } catch (const std::exception& e) {
        erreur(QStringLiteral("Erreur récupération facture: ") + texte_erreur(e));
        return std::nullopt;
    }
}

// ---- print settings and printing ------------------------------------------------------

void VenteController::_charger_parametres_impression()
{
    // One reader and one type rule for the sale and the printer: the
    // printer settings controller never fails (three defaults at worst).
    // "impression_auto" is the printer page's PDF-folder choice; printing
    // after a sale is "auto_print", on when it was never set.
    ImprimanteController reglages;
    const QVariantMap p = reglages.charger();
    // Two outcomes only: a type recognised as A4 selects the PDF invoice, and anything else, an
    // empty text included, selects the thermal ticket.
    type_impression = ImprimanteController::est_a4(p.value(QStringLiteral("type_impression")).toString())
                          ? TYPE_CLASSIQUE
                          : TYPE_THERMIQUE;
    impression_auto = p.value(QStringLiteral("auto_print")).toBool();
    nom_imprimante = p.value(QStringLiteral("nom_imprimante")).toString();
    info(QStringLiteral("📋 Paramètres impression: type=%1, auto=%2")
             .arg(type_impression, impression_auto ? QStringLiteral("oui") : QStringLiteral("non")));
}

// To be called after the settings have been changed: sales use the values held in memory and do
// not read them again.
void VenteController::recharger_parametres_impression()
{
    _charger_parametres_impression();
    info(QStringLiteral("🔄 Paramètres d'impression rechargés"));
}

ParametresImpression VenteController::get_parametres_impression() const
{
    return {type_impression, impression_auto, nom_imprimante};
}

// For trouble that does not undo the sale. It goes out on avertissement_signal, not erreur_signal,
// so a screen can tell it from a refused sale.
void VenteController::avertir(const QString& message)
{
    avert(QStringLiteral("⚠️ ") + message);
    emit avertissement_signal(message);
}

// Automatic printing after a sale. Nothing is thrown to the caller for a standard exception: it
// becomes a warning, because the sale is already stored.
void VenteController::_imprimer_selon_type(const FactureVente& facture_data)
{
    const bool classique = type_impression == TYPE_CLASSIQUE;
    if (!(classique ? m_impression->facture_installee() : m_impression->ticket_installe())) {
        // Nothing the seller can fix at the till: the log keeps the trace.
        info(QStringLiteral("🖨️ Aucun chemin d'impression installé : vente %1 non imprimée").arg(facture_data.numero));
        return;
    }
    try {
        if (classique) {
            info(QStringLiteral("📄 Génération PDF - Ouverture du dialogue..."));
            _generer_pdf_avec_dialogue(facture_data);
        } else {
            info(QStringLiteral("🖨️ Impression thermique automatique..."));
            _imprimer_ticket_thermique(facture_data);
        }
    } catch (const std::exception& e) {
        avertir(QStringLiteral("Erreur impression: ") + texte_erreur(e));
    }
}

// Prints again the last sale validated by this instance, in the format chosen now, which may
// differ from the one used the first time. As the user asked for it, a missing printer or
// generator is reported as an error here, where the automatic path only logs it.
bool VenteController::reimprimer_derniere_vente()
{
    if (!m_derniere_facture) {
        emit erreur_signal(QStringLiteral("Aucune vente à réimprimer."));
        return false;
    }
    const bool classique = type_impression == TYPE_CLASSIQUE;
    if (!(classique ? m_impression->facture_installee() : m_impression->ticket_installe())) {
        emit erreur_signal(classique
                               ? QStringLiteral("Aucun générateur de factures n'est installé : la facture ne peut pas être refaite.")
                               : QStringLiteral("Aucune imprimante n'est installée : le ticket ne peut pas être réimprimé."));
        return false;
    }
    try {
        return classique ? _generer_pdf_avec_dialogue(*m_derniere_facture)
                         : _imprimer_ticket_thermique(*m_derniere_facture);
    } catch (const std::exception& e) {
        avertir(QStringLiteral("Erreur impression: ") + texte_erreur(e));
        return false;
    }
}

// Builds the ticket from plain data, with no database or printer access. An empty customer or
// payment mode is replaced by the walk-in name or the cash label, so the ticket has no blank in
// those places.
TicketVente VenteController::construire_ticket(const FactureVente& f, const EntrepriseInfo& entreprise)
{
    TicketVente t;
    t.entreprise = entreprise;
    t.numero = f.numero;
    t.date = f.date;
    t.client = f.client.isEmpty() ? CLIENT_DIVERS_NOM : f.client;
    t.lignes = f.lignes;
    t.total = f.total;
    t.mode_paiement = f.mode_paiement.isEmpty() ? ModesPaiement::get_label(ModesPaiement::ESPECES) : f.mode_paiement;
    t.montant_paye = f.montant_paye;
    t.monnaie = f.monnaie;
    t.reste = f.reste;
    return t;
}

FacturePdfVente VenteController::construire_facture_pdf(const FactureVente& f)
{
    FacturePdfVente p;
    p.facture = f;
    p.client_nom = f.client;
    p.payment_mode = f.mode_paiement;
    // What was really settled, not what was handed over: 10000 given for 5000 shows 5000, and 2000
    // paid on a credit sale of 5000, with 3000 left, shows 2000.
    p.payment_montant = f.total - f.reste;
    return p;
}

// Invoice "VTE-42" gives "facture_VTE-42.pdf". Without a number the current time to the second
// takes its place.
QString VenteController::nom_pdf_propose(const FactureVente& f)
{
    const QString part = f.numero.isEmpty()
        ? QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"))
        : f.numero;
    return QStringLiteral("facture_") + part + QStringLiteral(".pdf");
}

// Returns true once the ticket has printed. Every failure path warns that the ticket is missing
// and returns false, without throwing standard exceptions.
bool VenteController::_imprimer_ticket_thermique(const FactureVente& facture_data)
{
    try {
        const TicketVente ticket = construire_ticket(facture_data, _get_entreprise_info());
        if (m_impression->imprimer_ticket(ticket)) {
            info(QStringLiteral("✅ Ticket thermique imprimé"));
            // The drawer is opened only after a successful print, and this applies to reprints
            // too, since they share this method.
            m_impression->ouvrir_tiroir();   // its own failure is reported by the printer
            return true;
        }
        avert(QStringLiteral("⚠️ Erreur impression ticket thermique"));
        // Read straight after the failed print, while the reason still belongs to it. The printer
        // may have none to give, hence the two wordings.
        const QString raison = m_impression->derniere_erreur();
        emit avertissement_signal(
            raison.isEmpty()
                ? QStringLiteral("Le ticket de la vente %1 n'a pas pu être imprimé ; la vente est enregistrée.")
                      .arg(facture_data.numero)
                : QStringLiteral("Le ticket de la vente %1 n'a pas pu être imprimé : %2 ; la vente est enregistrée.")
                      .arg(facture_data.numero, raison));
    } catch (const std::exception& e) {
        avertir(QStringLiteral("Erreur impression thermique: ") + texte_erreur(e));
    }
    return false;
}

// Asks where to save, then writes the PDF. The question goes through a callback supplied by the
// screen; if none was set, the user is warned and no file is produced.
bool VenteController::_generer_pdf_avec_dialogue(const FactureVente& facture_data)
{
    try {
        const QString propose = nom_pdf_propose(facture_data);
        if (!m_demande_chemin_pdf) {
            avertir(QStringLiteral("Aucun écran ne peut demander où enregistrer la facture %1 : PDF non généré.")
                        .arg(facture_data.numero));
            return false;
        }
        QString chemin = m_demande_chemin_pdf(QStringLiteral("Enregistrer la facture"), propose,
                                              QStringLiteral("PDF (*.pdf)"));
        // An empty path means the user closed the dialog. That is a choice and not a failure, so
        // it counts as success and no warning appears.
        if (chemin.isEmpty()) {
            info(QStringLiteral("📝 Sauvegarde PDF annulée"));
            return true;
        }
        // Makes sure the name ends in .pdf, whatever the case: a name typed as "facture.PDF"
        // already qualifies.
        chemin = docs::avec_suffixe(chemin, QStringLiteral(".pdf"), Qt::CaseInsensitive);
        // The generator answers with the path it wrote, or an empty text on failure. That returned
        // path, not the requested one, is what gets logged and opened.
        const QString ecrit = m_impression->imprimer_facture(construire_facture_pdf(facture_data), chemin);
        if (ecrit.isEmpty()) {
            const QString raison = m_impression->derniere_erreur();
            avert(QStringLiteral("⚠️ Erreur génération PDF") + (raison.isEmpty() ? QString() : QStringLiteral(": ") + raison));
            emit avertissement_signal(
                QStringLiteral("La facture %1 n'a pas pu être enregistrée en PDF ; la vente est enregistrée.")
                    .arg(facture_data.numero)
                + (raison.isEmpty() ? QString() : QStringLiteral("\n") + raison));
            return false;
        }
        info(QStringLiteral("✅ Facture PDF générée: ") + ecrit);
#ifdef Q_OS_WIN
        platform::open_path(ecrit);   // a file to open, never a command line
#endif
        return true;
    } catch (const std::exception& e) {
        avertir(QStringLiteral("Erreur génération PDF: ") + texte_erreur(e));
        return false;
    }
}

QString VenteController::default_adresse_entreprise()
{
    return QStringLiteral("Abidjan, Côte d'Ivoire");
}

// Reads the shop's details at each ticket, so a changed address shows on the next one. A failed
// read does not stop the printing: the default name and address are used, with phone and email
// left unset.
EntrepriseInfo VenteController::_get_entreprise_info()
{
    try {
        return session_scope(
            [](Session& s) {
                const QString cat = QStringLiteral("entreprise");
                EntrepriseInfo e;
                // The result may be null, meaning that the setting has no row; the tests below
                // depend on this, so use isNull there and not isEmpty.
                e.nom = valeur_stockee(s, cat, QStringLiteral("nom_entreprise"));
                e.adresse = valeur_stockee(s, cat, QStringLiteral("adresse"));
                e.telephone = valeur_stockee(s, cat, QStringLiteral("telephone"));
                e.email = valeur_stockee(s, cat, QStringLiteral("email"));
                // Absent keys take the defaults; a key stored empty stays empty.
                if (e.nom.isNull())
                    e.nom = NOM_ENTREPRISE_DEFAUT;
                if (e.adresse.isNull())
                    e.adresse = default_adresse_entreprise();
                if (e.telephone.isNull())
                    e.telephone = QStringLiteral("");
                if (e.email.isNull())
                    e.email = QStringLiteral("");
                return e;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        erreur(QStringLiteral("Erreur chargement infos entreprise: ") + texte_erreur(e));
        EntrepriseInfo repli;
        repli.nom = NOM_ENTREPRISE_DEFAUT;
        repli.adresse = default_adresse_entreprise();
        return repli;
    }
}
