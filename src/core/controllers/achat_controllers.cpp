/*
 * Runs the purchase side of the shop: a cart is filled line by line, checked, then stored as an
 * invoice with its lines, stock entries, supplier debt, till exit and accounting entry.
 * valider_achat_dialogue passes the cart to ajouter_achat, which does all its writing in a single
 * session_scope, so an exception from any step abandons the whole purchase. Signals go out only
 * after that scope has returned. Refusals travel as std::invalid_argument with a French message,
 * while several of the read methods turn a failure into an empty result instead. The controller
 * keeps the cart and the current user between calls, so the user must be set before a purchase is
 * recorded.
 */
#include "core/services/comptabilisation.h"
#include "core/controllers/achat_controllers.h"

#include "core/config/paiement_config.h"
#include "core/db/models/facture.h"
#include "core/db/models/formats.h"
#include "core/db/models/fournisseur.h"
#include "core/db/models/mouvement_stock.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/services/ecriture_caisse.h"
#include "core/services/logger_service.h"
#include "core/services/produit_mouvement_service.h"
#include "core/signals/achat_signals.h"
#include "core/signals/fournisseur_signals.h"
#include "core/signals/global_signals.h"
#include "core/utils/devise_utils.h"
#include "core/utils/texte_saisi.h"

#include <QDateTime>
#include <QSqlQuery>

#include <spdlog/logger.h>

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

using platform::console;

namespace {

// Written into Type_Facture by ajouter_achat. kSelectResume spells the same text in its WHERE
// clause, so the two must change together or new purchases would drop out of the history.
const QString kAchat = QStringLiteral("ACHAT");
// Shown in place of a supplier name when the purchase has no matching supplier row.
const QString kOrdinaire = QStringLiteral("Ordinaire");

// Thrown inside a session_scope, this also abandons what the scope has written so far. Being
// noreturn, it lets the switch in entree_stock end its refusing cases without a break.
[[noreturn]] void refuser(const QString& message)
{
    throw std::invalid_argument(message.toStdString());
}

QString nombre(double v)
{
    return float_text(v);
}

// The stock entry of one purchase line, in the purchase's unit of work,
// through the one movement writer. A product whose stock is not managed keeps
// it: its movement shows the stock unchanged.
void entree_stock(Session& s, const LigneAchat& ligne, const Produit* non_gere, const QString& reference,
                  const QString& utilisateur)
{
    const QString motif = QStringLiteral("Achat fournisseur");
    // A null pointer means the stock is managed: the movement writer then looks up the product,
    // converts the quantity and updates the stock itself.
    if (!non_gere) {
        mouvement_ecriture::Demande d;
        d.produit_id = ligne.produit_id;
        d.type_stocke = QStringLiteral("ENTREE");
        d.effet = mouvement_ecriture::Effet::Entree;
        d.quantite = ligne.quantite;
        d.unite = ligne.unite;
        d.prix_unitaire = ligne.prix_unitaire;
        d.motif = motif;
        d.reference = reference;
        d.utilisateur = utilisateur;
        // The writer reports a refusal as a value. It has to become an exception here, since
        // returning normally would let the invoice be stored without its stock entry.
        const auto issue = mouvement_ecriture::ecrire(s, d);
        switch (issue.refus) {
        case mouvement_ecriture::Refus::Aucun:
            break;
        case mouvement_ecriture::Refus::UniteInconnue:
            refuser(QStringLiteral("Unité inconnue: ") + isole(ligne.unite));
        case mouvement_ecriture::Refus::ProduitIntrouvable:
            refuser(QStringLiteral("Produit introuvable (n° %1) : l'achat n'a pas été enregistré.")
                        .arg(ligne.produit_id));
        // Every refusal other than the two named above is reported as a quantity problem.
        default:
            refuser(QStringLiteral("Quantité doit être positive"));
        }
        // issue.produit is read only here, after the switch, because each refusal has already
        // thrown by then.
        console(QStringLiteral("📦 Stock ") + issue.produit->nom + QStringLiteral(": +") +
                nombre(issue.quantite_base) + QLatin1Char(' ') + issue.produit->unite_base);
        return;
    }
    const Produit& produit = *non_gere;
    MouvementStock mv;
    mv.produit_id = produit.id;
    mv.type_mouvement = QStringLiteral("ENTREE");
    mv.quantite = ligne.quantite;
    mv.unite = ligne.unite;
    // The movement still records the converted quantity, although the stock before and after are
    // equal. ajouter_achat has already checked that the product knows this unit.
    mv.quantite_base = produit.convertir_en_base(ligne.quantite, ligne.unite);
    mv.stock_avant = produit.quantite_base;
    mv.stock_apres = produit.quantite_base;
    mv.prix_unitaire = ligne.prix_unitaire;
    mv.reference = reference;
    mv.motif = motif;
    mv.utilisateur = utilisateur;
    mv.date_mouvement = QDateTime::currentDateTime();
    MouvementStock::mapper().insert(s, mv);
}

// Reads columns by position, so the order here must follow the SELECT list of kSelectResume
// exactly.
ResumeAchat resume_de(const QSqlQuery& q)
{
    // id, date, total, paye, nom fournisseur, numero, nb lignes
    ResumeAchat r;
    r.id = q.value(0).toLongLong();
    r.date_facture = q.value(1).toString();
    r.total_montant = q.value(2).toDouble();
    r.montant_paye = q.value(3).toDouble();
    r.reste = r.total_montant - r.montant_paye;
    // The name is null when the LEFT JOIN found no supplier, which is the normal case for a
    // purchase recorded without one.
    r.fournisseur_nom = q.value(4).isNull() ? kOrdinaire : q.value(4).toString();
    r.numero_facture_fournisseur = q.value(5).toString();
    // The status is derived from the amounts at each read. A total of 10000 with 4000 paid leaves
    // 6000 and gives IMPACTE; with 10000 paid, or a total of 0, it gives PAYEE.
    r.statut = r.reste > 0 ? QStringLiteral("IMPACTE") : QStringLiteral("PAYEE");
    r.nb_produits = q.value(6).toInt();
    return r;
}

// Shared by the list and the single read. It ends inside the WHERE clause so that callers can
// append either an AND condition or an ORDER BY. The LEFT JOIN keeps purchases that have no
// supplier, and counting lines in a subquery keeps one row per invoice.
const QString kSelectResume = QStringLiteral(
    "SELECT f.\"ID_Facture\", f.\"Date_Facture\", COALESCE(f.\"Total_Montant\", 0), COALESCE(f.\"Montant_Paye\", 0),"
    " s.\"Nom_Fournisseur\", f.numero_facture_fournisseur,"
    " (SELECT COUNT(*) FROM \"Lignes_Facture\" l WHERE l.id_facture = f.\"ID_Facture\")"
    " FROM \"Factures\" f LEFT JOIN \"Fournisseurs\" s ON s.\"ID_Fournisseur\" = f.\"ID_Fournisseur\""
    " WHERE f.\"Type_Facture\" = 'ACHAT'");

// What the purchase records as paid, in whole francs: the sale's rule. A
// mode that creates no debt takes the whole total (none given is the total;
// below it the books would owe the supplier a debt nobody records). In a
// credit mode the unpaid part becomes the supplier's debt, and none given is
// nothing paid. More than the total is the total: the drawer pays the
// invoice, no more.
qint64 montant_paye_retenu(std::optional<double> montant_paye, qint64 total, bool credit)
{
    // For a total of 10000, no amount given yields 0 in a credit mode and 10000 in the others.
    if (!montant_paye)
        return credit ? 0 : total;
    // The range is checked on the raw number, before it is rounded into a 64-bit integer.
    if (!montant_dans_limites(*montant_paye))
        refuser(QStringLiteral("Montant payé invalide"));
    // A small positive entry such as 0.4 would round to 0 and silently become "nothing paid", so
    // it is refused. An exact 0 passes this test and is then judged by the mode.
    const qint64 paye = arrondir_montant(*montant_paye);
    if (*montant_paye > 0 && paye <= 0)
        refuser(QStringLiteral("Le montant payé s'arrondit à 0 FCFA : saisissez au moins 1 FCFA, ou rien pour un achat à "
                               "crédit."));
    // The comparison uses the rounded amount, so a difference that disappears in whole francs does
    // not block the purchase.
    if (!credit && paye < total)
        refuser(QStringLiteral("Le montant payé (%1) est inférieur au total (%2) : l'achat n'est pas enregistré. "
                               "Choisissez un paiement à crédit pour laisser un reste dû au fournisseur.")
                    .arg(texte_fcfa(double(paye)), texte_fcfa(double(total))));
    // With a total of 10000, an entry of 12000 is kept as 10000. The caller can therefore rely on
    // a remainder that is never negative, and that is 0 in every mode without credit.
    return std::min(paye, total);
}

// The values are matched by position, so their order must follow the field order of
// FournisseurAchat.
FournisseurAchat fournisseur_de(const Fournisseur& f)
{
    return {f.ID_Fournisseur, f.Nom_Fournisseur, f.Telephone, f.Contact, f.solde_dette};
}

} // namespace

namespace achat_calcul {
// The cart validation, the total and the stored line all go through this function, which keeps the
// invoice total equal to the sum of its lines.
std::optional<qint64> montant_ligne(double quantite, double prix_unitaire)
{
    return produit_montant(quantite, prix_unitaire);
}
} // namespace achat_calcul

// The product controller is built on the session manager's own URL, so that look-ups read the same
// database the purchases are written to.
AchatController::AchatController()
    : logger(get_logger(QStringLiteral("core.controllers.achat_controllers")))
    , m_produit_controller(std::make_unique<produit_controllers::ProduitController>(get_manager().url()))
{
    console(QStringLiteral("🔧 AchatController (découplé) initialisé"));
}

AchatController::~AchatController() = default;

// ---- cart ---------------------------------------------------------------------

void AchatController::reinitialiser_panier()
{
    _panier_achat.clear();
    console(QStringLiteral("🔄 Panier d'achat réinitialisé"));
}

void AchatController::ajouter_produit_achat(qint64 produit_id, double quantite, const QString& unite,
                                            double prix_achat)
{
    // The finiteness test is needed because NaN compares false with everything: `quantite <= 0`
    // alone would let it through.
    if (!std::isfinite(quantite) || quantite <= 0)
        refuser(QStringLiteral("Quantité doit être positive"));
    if (!std::isfinite(prix_achat) || prix_achat < 0)
        refuser(QStringLiteral("Prix doit être positif"));

    // The factor stays 1 when the unit is the base unit, and also when the product or the unit is
    // not found. Nothing is refused here for an unknown product or unit; ajouter_achat does that
    // when the purchase is recorded.
    double facteur = 1.0;
    if (const auto p = m_produit_controller->get(produit_id); p && unite != p->unite_base) {
        for (const auto& su : p->sous_unites) {
            if (su.nom == unite) {
                facteur = su.facteur;
                break;
            }
        }
    }
    // With a sub-unit of factor 12, a quantity of 3 gives 36 base units.
    const double base = quantite * facteur;

    // Lines merge on product and unit together, so one product bought in two different units stays
    // on two lines, each with its own price.
    for (auto& l : _panier_achat) {
        if (l.produit_id == produit_id && l.unite == unite) {
            l.quantite += quantite;
            // get_panier_achat hands out the cart for modification, so a line may lack its base
            // quantity; it then counts as 0. With a factor of 12, adding 3 to a line of 2 gives 5
            // units and 24 + 36 = 60 in base units.
            l.quantite_base = l.quantite_base.value_or(0.0) + base;
            console(QStringLiteral("➕ Produit #%1 mis à jour: +").arg(produit_id) + nombre(quantite) +
                    QLatin1Char(' ') + unite);
            return;
        }
    }
    LigneAchat l;
    l.produit_id = produit_id;
    l.quantite = quantite;
    l.quantite_base = base;
    l.unite = unite;
    l.prix_unitaire = prix_achat;
    l.facteur = facteur;
    _panier_achat.push_back(l);
    console(QStringLiteral("➕ Produit #%1 ajouté: ").arg(produit_id) + nombre(quantite) + QLatin1Char(' ') + unite +
            QStringLiteral(" @ ") + nombre(prix_achat) + QStringLiteral(" F"));
}

// ---- recording ----------------------------------------------------------------

std::optional<qint64> AchatController::valider_achat_dialogue(std::optional<qint64> fournisseur_id,
                                                              const QString& mode_paiement,
                                                              std::optional<double> montant_paye,
                                                              const std::optional<QString>& numero_facture_fournisseur)
{
    try {
        if (_panier_achat.empty())
            refuser(QStringLiteral("Panier d'achat vide"));
        // Fills the amount on the cart's own lines. ajouter_achat does not read this field and
        // computes each amount again, so a stale value cannot reach the invoice.
        for (auto& l : _panier_achat)
            l.montant = achat_calcul::montant_ligne(l.quantite, l.prix_unitaire);
        console(QStringLiteral("🔄 Validation achat - %1 produits - Mode: ").arg(_panier_achat.size()) + mode_paiement);
        const qint64 id = ajouter_achat(fournisseur_id, _panier_achat, montant_paye, numero_facture_fournisseur,
                                        mode_paiement);
        console(QStringLiteral("✅ Achat #%1 validé").arg(id));
        // Cleared only once ajouter_achat has returned, so a refused purchase can be corrected and
        // submitted again. The signals are emitted inside that call, so a directly connected
        // listener still sees the full cart.
        _panier_achat.clear();
        return id;
    } catch (const std::exception& e) {
        logger->error("Erreur validation achat: {}", e.what());
        throw;
    }
}

qint64 AchatController::ajouter_achat(std::optional<qint64> fournisseur_id,
                                      const std::vector<LigneAchat>& produits_data,
                                      std::optional<double> montant_paye,
                                      const std::optional<QString>& numero_facture_fournisseur,
                                      const QString& mode_paiement)
{
    try {
        // The checks that need no database come first, before a unit of work is opened.
        if (produits_data.empty())
            refuser(QStringLiteral("Aucun produit dans l'achat"));
        // An empty text from refus_mode means the mode is accepted; otherwise the text is itself
        // the message to show.
        if (const QString refus = ModesPaiement::refus_mode(mode_paiement); !refus.isEmpty())
            refuser(refus);
        const bool credit = ModesPaiement::impacte_dette_fournisseur(mode_paiement);
        // The unpaid part is added to a supplier's balance, so a credit purchase without a
        // supplier would leave a debt that belongs to nobody.
        if (credit && !fournisseur_id)
            refuser(QStringLiteral("Un achat à crédit exige un fournisseur : choisissez-le avant de valider."));
        if (montant_paye && (!std::isfinite(*montant_paye) || *montant_paye < 0))
            refuser(QStringLiteral("Montant payé invalide"));

        // Each line rounded once; the total is their sum.
        qint64 total = 0;
        // The quantities and prices are checked again because this method can be called directly
        // with lines that never went through the cart. Two lines of 2.5 x 100.16 (250.4) count as
        // 250 each and give 500, whereas rounding the sum of 500.8 once would give 501.
        for (const auto& l : produits_data) {
            if (!std::isfinite(l.quantite) || l.quantite <= 0)
                refuser(QStringLiteral("Quantité doit être positive"));
            if (!std::isfinite(l.prix_unitaire) || l.prix_unitaire < 0)
                refuser(QStringLiteral("Prix doit être positif"));
            const auto m = achat_calcul::montant_ligne(l.quantite, l.prix_unitaire);
            // An empty result covers both cases: a line whose own amount is out of range, and a
            // sum that goes out of range when the line is added.
            const auto t = m ? somme_montants(total, *m) : std::nullopt;
            if (!t)
                refuser(QStringLiteral("Montant de l'achat hors limites"));
            total = *t;
        }
        const double paye = static_cast<double>(montant_paye_retenu(montant_paye, total, credit));
        const double reste = static_cast<double>(total) - paye;
        // The clock is read once, so the invoice and the data sent to accounting and listeners
        // carry the same date.
        const QDateTime maintenant = QDateTime::currentDateTime();
        const QString date = maintenant.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

        // Everything up to the return of `d` shares the session `s`. Work that must succeed or
        // fail with the purchase belongs inside this lambda, and work that must not undo it
        // belongs after.
        DonneesAchat donnees = get_manager().session_scope([&](Session& s) {
            // A supplier that is given must exist even when the mode creates no debt, because the
            // invoice refers to it.
            if (fournisseur_id &&
                !s.exec(QStringLiteral("SELECT 1 FROM \"Fournisseurs\" WHERE \"ID_Fournisseur\" = ?"), {*fournisseur_id})
                     .next())
                refuser(QStringLiteral("Fournisseur introuvable (n° %1) : l'achat n'a pas été enregistré.")
                            .arg(*fournisseur_id));
            // Every product known before the first write (one query); the
            // writer refuses an unknown unit, which undoes the purchase.
            std::map<qint64, std::optional<Produit>> non_geres;  // unmanaged stock: loaded whole
            std::set<qint64> geres;
            {
                // One placeholder is added per line. A product present on several lines repeats
                // its id, which changes nothing in an IN list.
                QStringList marques;
                QVariantList ids;
                for (const auto& l : produits_data) {
                    marques << QStringLiteral("?");
                    ids << l.produit_id;
                }
                QSqlQuery q = s.exec(QStringLiteral("SELECT id, gestion_stock FROM produit WHERE id IN (%1)")
                                         .arg(marques.join(QLatin1Char(','))),
                                     ids);
                while (q.next()) {
                    // A null gestion_stock counts as managed. Only unmanaged products are loaded
                    // here, because entree_stock needs their data to write the movement itself.
                    if (q.value(1).isNull() || q.value(1).toBool())
                        geres.insert(q.value(0).toLongLong());
                    else
                        non_geres[q.value(0).toLongLong()] = Produit::charger(s, q.value(0).toLongLong());
                }
            }
            // An id found in neither collection has no row in the product table. Units are tested
            // here for unmanaged products only; for managed ones the movement writer does it.
            for (const auto& l : produits_data) {
                if (!geres.count(l.produit_id) && !non_geres.count(l.produit_id))
                    refuser(QStringLiteral("Produit introuvable (n° %1) : l'achat n'a pas été enregistré.")
                                .arg(l.produit_id));
                // This also refuses an entry whose product could not be loaded, which is what
                // makes dereferencing `it->second` valid in the stock loop below.
                if (const auto it = non_geres.find(l.produit_id);
                    it != non_geres.end() && (!it->second || !it->second->facteur_unite(l.unite)))
                    refuser(QStringLiteral("Unité inconnue: ") + isole(l.unite));
            }

            Facture f;
            f.Type_Facture = kAchat;
            f.ID_Fournisseur = fournisseur_id;
            f.Date_Facture = date;
            f.Total_Montant = static_cast<double>(total);
            f.Montant_Paye = paye;
            f.numero_facture_fournisseur = numero_facture_fournisseur.value_or(QString());
            f.utilisateur_id = m_utilisateur_id;   // the logged-in user, as a sale records it
            // The insert comes before the other writes because the lines, the reference and the
            // accounting entry all need the invoice id it fills in.
            Facture::mapper().insert(s, f);
            const qint64 id = f.ID_Facture;

            // Prepared once and bound again for each line; the bind positions follow the column
            // list.
            QSqlQuery ligne = s.prepare(QStringLiteral(
                "INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, \"Type_unite\", quantite, prix_unitaire, total)"
                " VALUES (?, ?, ?, ?, ?, ?)"));
            for (const auto& l : produits_data) {
                ligne.bindValue(0, id);
                ligne.bindValue(1, l.produit_id);
                ligne.bindValue(2, l.unite);
                ligne.bindValue(3, l.quantite);
                ligne.bindValue(4, l.prix_unitaire);
                // Dereferenced without a test because the total loop has already refused any line
                // that has no amount, using the same function on the same values.
                ligne.bindValue(5, static_cast<double>(*achat_calcul::montant_ligne(l.quantite, l.prix_unitaire)));
                Session::exec(ligne);
            }

            // Ties the stock movements and the till entry to the invoice: invoice 57 gives
            // "ACH-57".
            const QString reference = QStringLiteral("ACH-%1").arg(id);
            const QString utilisateur = MouvementStock::utilisateur_de(m_utilisateur_id);
            // The writer reads the stock in this unit of work: two lines of one product chain.
            for (const auto& l : produits_data) {
                const auto it = non_geres.find(l.produit_id);
                entree_stock(s, l, it == non_geres.end() ? nullptr : &*it->second, reference, utilisateur);
            }

            // With a total of 10000 and 4000 paid, the supplier's debt grows by 6000.
            if (credit && fournisseur_id && reste > 0) {
                // The addition is done by the database on the stored balance, and a null balance
                // starts from 0.
                s.exec(QStringLiteral("UPDATE \"Fournisseurs\" SET solde_dette = COALESCE(solde_dette, 0) + ?"
                                      " WHERE \"ID_Fournisseur\" = ?"),
                       {reste, *fournisseur_id});
                console(QStringLiteral("📝 Dette fournisseur #%1: +").arg(*fournisseur_id) + nombre(reste) +
                        QStringLiteral(" FCFA"));
            }

            // What leaves the drawer now: the till writer joins this unit of work.
            const qint64 sortie = arrondir_montant(paye);
            // Independent of the debt above: a credit mode that also touches the drawer records
            // its down payment here. When nothing is paid, no till entry is written.
            if (ModesPaiement::impacte_caisse(mode_paiement) && sortie > 0) {
                caisse::MouvementCaisse m;
                m.type = QStringLiteral("SORTIE");
                m.montant = static_cast<double>(sortie);
                m.reference = reference;
                m.description = QStringLiteral("Achat fournisseur");
                m.mode_paiement = mode_paiement;
                m.utilisateur_id = m_utilisateur_id;
                caisse::ecrire_mouvement(s, m);
            }

            console(QStringLiteral("✅ Achat #%1 validé (payé: ").arg(id) + nombre(paye) + QStringLiteral(" FCFA, reste: ") +
                    nombre(reste) + QStringLiteral(" FCFA)"));

            // The same structure feeds the accounting entry and, once returned from the scope, the
            // signals.
            DonneesAchat d;
            d.id = id;
            d.total_montant = static_cast<double>(total);
            d.montant_paye = paye;
            d.fournisseur_id = fournisseur_id;
            // Parsed back from the stored text, so the date carries whole seconds, exactly as on
            // the invoice.
            d.date_facture = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            d.mode_paiement = mode_paiement;
            d.numero_facture_fournisseur = numero_facture_fournisseur;
            // Runs on the same session, so an exception from accounting also cancels the invoice,
            // the stock entries and the debt.
            comptabilisation::achat(s, d);
            return d;
        });

        // Stored: a listener's failure does not undo the purchase.
        try {
            // Emitted after the unit of work has ended, so a listener that reads the history again
            // finds the new purchase.
            emit global_signals().achats.achat_cree(donnees.id, donnees);
            emit achat_signals().achat_cree(donnees.id, donnees);
            emit achat_signals().refresh_historique();
        } catch (const std::exception& e) {
            logger->error("Erreur annonce achat {}: {}", donnees.id, e.what());
        }
        // Reached even when an announcement failed, since the id refers to a purchase that is
        // already stored.
        return donnees.id;
    } catch (const std::exception& e) {
        logger->error("Erreur ajout achat: {}", e.what());
        throw;
    }
}

// ---- product look-ups -------------------------------------------------------------

ProduitAchat AchatController::_produit_to_dict(const Produit& p)
{
    // Copies the product into plain values, so the window does not depend on the database model.
    ProduitAchat d;
    d.id = p.id;
    d.nom = p.nom;
    d.unite_base = p.unite_base;
    d.prix_achat = p.prix_achat;
    d.quantite_base = p.quantite_base;
    d.gestion_stock = p.gestion_stock;
    d.description = p.description;
    for (const auto& su : p.sous_unites)
        d.sous_unites.push_back({su.nom, su.facteur});
    return d;
}

// Nothing is caught here or in get_produit_by_id: an empty result means not found, and a failure
// reaches the caller as an exception.
std::optional<ProduitAchat> AchatController::rechercher_produit(const QString& terme)
{
    const auto p = m_produit_controller->rechercher_par_terme(terme);
    if (!p)
        return std::nullopt;
    return _produit_to_dict(*p);
}

std::optional<ProduitAchat> AchatController::get_produit_by_id(qint64 produit_id)
{
    const auto p = m_produit_controller->get(produit_id);
    if (!p)
        return std::nullopt;
    return _produit_to_dict(*p);
}

QStringList AchatController::get_unites_produit(qint64 produit_id)
{
    try {
        const auto p = m_produit_controller->get(produit_id);
        // The list is never empty, so a unit selector always has an entry to show.
        if (!p)
            return {QStringLiteral("Unité")};
        // The base unit goes first, and callers can count on that position.
        QStringList out{p->unite_base};
        for (const auto& su : p->sous_unites)
            out << su.nom;
        return out;
    } catch (const std::exception& e) {
        console(QStringLiteral("❌ Erreur récupération unités: ") + QString::fromUtf8(e.what()));
        // A failed look-up gives the same answer as an unknown product; only the console message
        // tells them apart.
        return {QStringLiteral("Unité")};
    }
}

// An empty list can mean an unknown product, a product without sub-units or a failed look-up.
std::vector<SousUniteAchat> AchatController::get_sous_unites(qint64 produit_id)
{
    try {
        const auto p = m_produit_controller->get(produit_id);
        if (!p)
            return {};
        return _produit_to_dict(*p).sous_unites;
    } catch (const std::exception& e) {
        console(QStringLiteral("❌ Erreur récupération sous-unités: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

// ---- suppliers --------------------------------------------------------------------

std::vector<FournisseurAchat> AchatController::get_fournisseurs()
{
    try {
        return get_manager().session_scope(
            [](Session& s) {
                std::vector<FournisseurAchat> out;
                // The id as second key gives suppliers with the same name a fixed order. The
                // columns are read by position just below.
                QSqlQuery q = s.exec(QStringLiteral(
                    "SELECT \"ID_Fournisseur\", \"Nom_Fournisseur\", \"Telephone\", \"Contact\","
                    " COALESCE(solde_dette, 0) FROM \"Fournisseurs\" ORDER BY \"Nom_Fournisseur\", \"ID_Fournisseur\""));
                while (q.next())
                    out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                                   q.value(3).toString(), q.value(4).toDouble()});
                return out;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        // An empty list would read as "no supplier": the window says it failed.
        logger->error("Erreur récupération fournisseurs: {}", e.what());
        throw;
    }
}

// Unlike the full list, a failed read here is logged and then returned as "not found", so the
// caller cannot tell the two apart.
std::optional<FournisseurAchat> AchatController::get_fournisseur_by_id(qint64 fournisseur_id)
{
    try {
        return get_manager().session_scope(
            [&](Session& s) -> std::optional<FournisseurAchat> {
                const auto f = Fournisseur::mapper().get(s, fournisseur_id);
                if (!f)
                    return std::nullopt;
                return fournisseur_de(*f);
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération fournisseur: {}", e.what());
        return std::nullopt;
    }
}

qint64 AchatController::ajouter_fournisseur_avec_signal(const QString& nom, const QString& telephone,
                                                        const QString& contact)
{
    try {
        const qint64 id = get_manager().session_scope([&](Session& s) {
            Fournisseur f;
            f.Nom_Fournisseur = nom;
            // A null QString and an empty one are distinct in Qt, and a null one can end up as
            // NULL in the database. Omitted details are therefore stored as empty text.
            f.Telephone = telephone.isNull() ? QStringLiteral("") : telephone;
            f.Contact = contact.isNull() ? QStringLiteral("") : contact;
            Fournisseur::mapper().insert(s, f);
            return f.ID_Fournisseur;
        });
        // Sent once the scope has returned, so a listener that reloads the supplier list finds the
        // new row.
        emit fournisseur_signals().fournisseur_ajoute(id, nom);
        emit fournisseur_signals().fournisseur_liste_modifiee();
        return id;
    } catch (const std::exception& e) {
        logger->error("Erreur ajout fournisseur: {}", e.what());
        throw;
    }
}

// ---- purchase reads ---------------------------------------------------------------

std::vector<ResumeAchat> AchatController::get_all_achats()
{
    try {
        return get_manager().session_scope(
            [](Session& s) {
                std::vector<ResumeAchat> out;
                // Dates are written as yyyy-MM-dd HH:mm:ss, so sorting them as text also sorts
                // them by time. The id decides between purchases of the same second.
                QSqlQuery q = s.exec(kSelectResume +
                                     QStringLiteral(" ORDER BY f.\"Date_Facture\" DESC, f.\"ID_Facture\" DESC"));
                while (q.next())
                    out.push_back(resume_de(q));
                return out;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération achats: {}", e.what());
        // A failed read looks like an empty history to the caller; the log holds the reason.
        return {};
    }
}

std::optional<ResumeAchat> AchatController::get_achat_by_id(qint64 achat_id)
{
    try {
        return get_manager().session_scope(
            [&](Session& s) -> std::optional<ResumeAchat> {
                // The shared query keeps its type filter, so the id of an invoice that is not a
                // purchase finds nothing.
                QSqlQuery q = s.exec(kSelectResume + QStringLiteral(" AND f.\"ID_Facture\" = ?"), {achat_id});
                if (!q.next())
                    return std::nullopt;
                return resume_de(q);
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération achat {}: {}", achat_id, e.what());
        return std::nullopt;
    }
}
