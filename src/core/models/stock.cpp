/*
 * Records stock movements and answers questions about the stock on hand. The entry, exit,
 * adjustment and opening-stock methods go through enregistrer_mouvement(), which turns the
 * movement word into an effect, has mouvement_ecriture::ecrire() handle the request in a session
 * and turns a refusal into an ErreurStock. A failed write is reported on the console and rethrown;
 * a failed read is reported and gives an empty or zero result. Quantities are kept in a base unit,
 * and a sub-unit's facteur is the number of base units in it.
 */
#include "core/models/stock.h"

#include "core/db/models/formats.h"
#include "core/db/models/mouvement_stock.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/services/produit_mouvement_service.h"

#include <QSqlQuery>

#include <cstdio>

namespace stock {

namespace {

using mouvement_ecriture::Effet;
using mouvement_ecriture::Refus;

// Maps the movement word to its effect on the stock. The match is exact, so the caller passes the
// word in capitals; several words share an effect, VENTE acting as SORTIE does. An unknown word
// gives nullopt, not an exception.
std::optional<Effet> effet_du_mot(const QString& mot)
{
    static const QStringList entrees{QStringLiteral("ENTREE"), QStringLiteral("ENTRÉE"),
                                     QStringLiteral("ENTREE_INITIALE"), QStringLiteral("ACHAT")};
    static const QStringList sorties{QStringLiteral("SORTIE"), QStringLiteral("VENTE")};
    static const QStringList ajustements{QStringLiteral("AJUSTEMENT"), QStringLiteral("CORRECTION")};
    if (entrees.contains(mot))
        return Effet::Entree;
    if (sorties.contains(mot))
        return Effet::Sortie;
    if (ajustements.contains(mot))
        return Effet::Ajustement;
    return std::nullopt;
}

ProduitStock fiche(const Produit& p, bool avec_categorie)
{
    ProduitStock f;
    f.id = p.id;
    f.nom = p.nom;
    f.unite = p.unite_base;
    f.quantite = p.quantite_base;
    f.prix_unitaire = p.prix_unitaire;
    // The price is taken per base unit: 12.5 in stock at 400 is worth 5000.
    f.valeur_totale = p.quantite_base * p.prix_unitaire;
    f.gestion_stock = p.gestion_stock;
    if (avec_categorie)
        f.categorie = p.categorie;
    return f;
}

} // namespace

MouvementStock::MouvementStock()
{
    platform::console(QStringLiteral("✅ MouvementStock initialisé (historique des mouvements)"));
}

// One of the two units has to be the product's base unit, since a single factor is applied. With a
// CARTON of factor 12, 3 CARTON become 3 * 12 = 36 base units, and 30 base units become 30 / 12 =
// 2.5 CARTON. A sub-unit with an invalid factor is passed over; when nothing matches, the console
// gets a line and the caller nullopt.
std::optional<double> MouvementStock::_convertir_en_unite_base(const Produit& produit, double quantite,
                                                               const QString& unite_source, const QString& unite_cible)
{
    if (unite_source == unite_cible)
        return quantite;
    for (const auto& su : produit.sous_unites) {
        if (su.nom == unite_source && SousUnite::facteur_valide(su.facteur))
            return quantite * su.facteur;
        if (su.nom == unite_cible && SousUnite::facteur_valide(su.facteur))
            return quantite / su.facteur;
    }
    platform::console(QStringLiteral("❌ Erreur conversion: Conversion impossible: %1 ↔ %2").arg(unite_source, unite_cible));
    return std::nullopt;
}

// Returns the movement's id or throws. ecrire() gives its refusals back as data, so they become
// exceptions only after session_scope() has returned.
qint64 MouvementStock::enregistrer_mouvement(qint64 id_produit, const QString& type_mouvement, double quantite,
                                             const QString& type_unite, std::optional<double> prix_unitaire,
                                             const QString& reference, const QString& motif,
                                             const QString& utilisateur)
{
    // toUpper() turns "entrée" into "ENTRÉE", an accented spelling that effet_du_mot() knows. The
    // capital word goes into the request beside the effect, so VENTE and SORTIE stay distinct
    // there although their effect is the same.
    const QString mot = type_mouvement.toUpper();
    mouvement_ecriture::Demande d;
    d.produit_id = id_produit;
    d.type_stocke = mot;
    d.effet = effet_du_mot(mot);
    d.quantite = quantite;
    d.unite = type_unite;
    d.prix_unitaire = prix_unitaire;
    d.reference = reference;
    d.motif = motif;
    d.utilisateur = utilisateur;
    d.ajustement_en_difference = true;
    try {
        const auto issue = session_scope([&](Session& s) { return mouvement_ecriture::ecrire(s, d); });
        const QString base = issue.produit ? issue.produit->unite_base : QString();
        switch (issue.refus) {
        case Refus::Aucun:
            break;
        case Refus::ProduitIntrouvable:
            throw ErreurStock(QStringLiteral("Produit %1 non trouvé").arg(id_produit));
        case Refus::UniteInconnue:
            // Called for the console line it prints when no conversion exists; its result is not
            // needed, as the exception follows.
            _convertir_en_unite_base(*issue.produit, quantite, type_unite, base);
            throw ErreurStock(QStringLiteral("Conversion impossible: %1 %2 -> %3")
                                  .arg(float_text(quantite), type_unite, base));
        case Refus::TypeInconnu:
            throw ErreurStock(QStringLiteral("Type de mouvement inconnu: ") + type_mouvement);
        case Refus::QuantiteInvalide:
            throw ErreurStock(QStringLiteral("Quantité invalide: ") + float_text(quantite));
        case Refus::StockInsuffisant: {
            // The stock is turned back into the unit asked for, so both numbers of the message
            // compare directly: 30 base units at factor 12 show as 2.5 against a request for 3.
            const double disponible =
                _convertir_en_unite_base(*issue.produit, issue.stock_avant, base, type_unite).value_or(0.0);
            throw ErreurStock(QStringLiteral("Stock insuffisant! Demandé: %1 %2, Disponible: %3 %2")
                                  .arg(float_text(quantite), type_unite, deux_decimales(disponible)));
        }
        }
        platform::console(QStringLiteral("🔄 Conversion: %1 %2 = %3 %4")
                              .arg(float_text(quantite), type_unite, float_text(issue.quantite_base), base));
        // Reached only with Refus::Aucun, as the other cases above throw. The dereference relies
        // on ecrire() refusing a request without an effect.
        switch (*d.effet) {
        case Effet::Entree:
            platform::console(QStringLiteral("➕ %1: +%2 %3").arg(type_mouvement, float_text(quantite), type_unite));
            break;
        case Effet::Sortie:
            platform::console(QStringLiteral("➖ %1: -%2 %3").arg(type_mouvement, float_text(quantite), type_unite));
            break;
        case Effet::Ajustement:
            platform::console(QStringLiteral("⚡ Ajustement: %1 → %2 %3")
                                  .arg(float_text(issue.stock_avant), float_text(issue.stock_apres), base));
            break;
        }
        platform::console(QStringLiteral("✅ Mouvement enregistré. Stock: %1 → %2 %3")
                              .arg(float_text(issue.stock_avant), float_text(issue.stock_apres), base));
        return issue.mouvement_id;
    } catch (const ErreurStock& e) {
        platform::console(QStringLiteral("❌ Erreur de stock: ") + e.message());
        throw;
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur mouvement: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

qint64 MouvementStock::entree_stock(qint64 produit_id, double quantite, const QString& unite,
                                    std::optional<double> prix_unitaire, const QString& reference,
                                    const QString& motif, const QString& utilisateur)
{
    return enregistrer_mouvement(produit_id, QStringLiteral("ENTREE"), quantite, unite, prix_unitaire, reference, motif,
                                 utilisateur);
}

qint64 MouvementStock::sortie_stock(qint64 produit_id, double quantite, const QString& unite,
                                    const QString& reference, const QString& motif, const QString& utilisateur)
{
    return enregistrer_mouvement(produit_id, QStringLiteral("SORTIE"), quantite, unite, std::nullopt, reference, motif,
                                 utilisateur);
}

qint64 MouvementStock::ajuster_stock(qint64 produit_id, double nouvelle_quantite, const QString& unite,
                                     const QString& motif, const QString& utilisateur)
{
    return enregistrer_mouvement(produit_id, QStringLiteral("AJUSTEMENT"), nouvelle_quantite, unite, std::nullopt,
                                 QString(), motif, utilisateur);
}

// Uses its own word rather than ENTREE: the effect is the same, but the request still says that
// this is opening stock.
qint64 MouvementStock::stock_initial(qint64 produit_id, double quantite, const QString& unite,
                                     std::optional<double> prix_unitaire, const QString& motif)
{
    return enregistrer_mouvement(produit_id, QStringLiteral("ENTREE_INITIALE"), quantite, unite, prix_unitaire,
                                 QString(), motif);
}

// ---- queries ----------------------------------------------------------------------

std::optional<ProduitStock> MouvementStock::get_stock_actuel(qint64 id_produit)
{
    // nullopt means an unknown product or a failed read, and only the failure leaves a console
    // line. categorie stays unset here; fiche() fills it for the full list.
    try {
        return session_scope(
            [&](Session& s) -> std::optional<ProduitStock> {
                const auto p = Produit::mapper().get(s, id_produit);
                if (!p)
                    return std::nullopt;
                return fiche(*p, false);
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur get_stock_actuel: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

std::vector<ProduitStock> MouvementStock::get_stock_actuel()
{
    try {
        return session_scope(
            [&](Session& s) {
                std::vector<ProduitStock> out;
                for (const auto& p : Produit::mapper().select(s, QString(), {}, QStringLiteral("nom")))
                    out.push_back(fiche(p, true));
                return out;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur get_stock_actuel: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

std::vector<MouvementHistorique> MouvementStock::get_historique_mouvements(std::optional<qint64> produit_id,
                                                                          std::optional<int> limit)
{
    try {
        return session_scope(
            [&](Session& s) {
                // The leading :: picks the database model; inside this class the bare name
                // MouvementStock means the class itself.
                const auto& mapper = ::MouvementStock::mapper();
                // The LEFT JOIN keeps movements whose product row is gone; their p.nom is NULL and
                // shows as "Inconnu" below.
                QString sql = QStringLiteral("SELECT %1, p.nom FROM mouvements_stock m "
                                             "LEFT JOIN produit p ON p.id = m.produit_id")
                                  .arg(mapper.select_list(QStringLiteral("m")));
                QVariantList binds;
                // An id of 0 counts as no filter, like an absent one.
                if (produit_id && *produit_id != 0) {
                    sql += QStringLiteral(" WHERE m.produit_id = ?");
                    binds << *produit_id;
                }
                sql += QStringLiteral(" ORDER BY m.date_mouvement DESC");
                // A negative limit is raised to 0 and yields no row; an absent limit returns the
                // whole history.
                if (limit)
                    sql += QStringLiteral(" LIMIT %1").arg(std::max(0, *limit));
                QSqlQuery q = s.exec(sql, binds);
                // p.nom follows the mapper's own columns in the SELECT, so its index equals their
                // count: after 12 columns, numbered 0 to 11, it sits at 12. Another column put
                // before p.nom would shift it.
                const int col_nom = int(mapper.table().columns.size());
                std::vector<MouvementHistorique> out;
                while (q.next()) {
                    const auto m = mapper.from_query(q);
                    MouvementHistorique h;
                    h.id = m.id;
                    h.produit = q.value(col_nom).isNull() ? QStringLiteral("Inconnu") : q.value(col_nom).toString();
                    h.type = m.type_mouvement;
                    h.quantite = m.quantite;
                    h.unite = m.unite;
                    h.quantite_base = m.quantite_base;
                    h.stock_avant = m.stock_avant;
                    h.stock_apres = m.stock_apres;
                    h.reference = m.reference;
                    h.motif = m.motif;
                    h.date = m.date_mouvement.isValid() ? m.date_mouvement.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                                                        : QString();
                    h.utilisateur = m.utilisateur;
                    out.push_back(h);
                }
                return out;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur récupération historique: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

// The comparison is strict: with seuil = 10, a product at 10 is left out and one at 9.5 is listed.
// Products with gestion_stock off do not appear, and the lowest quantity comes first.
std::vector<StockBas> MouvementStock::verifier_stock_critique(double seuil)
{
    try {
        return session_scope(
            [&](Session& s) {
                std::vector<StockBas> out;
                for (const auto& p :
                     Produit::mapper().select(s, QStringLiteral("quantite_base < ? AND gestion_stock = 1"), {seuil},
                                              QStringLiteral("quantite_base")))
                    out.push_back({p.id, p.nom, p.quantite_base, p.unite_base, p.prix_unitaire});
                return out;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur vérification stock critique: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

// Gives the stock in the unit asked for: 30 base units at factor 12 are 2.5. The result 0.0 may
// stand for an empty stock, an unknown product, an unknown unit or a failure, and only the last is
// reported on the console.
double MouvementStock::get_stock_par_unites(qint64 produit_id, const QString& unite)
{
    try {
        return session_scope(
            [&](Session& s) {
                const auto p = Produit::charger(s, produit_id);
                if (!p)
                    return 0.0;
                if (unite == p->unite_base)
                    return p->quantite_base;
                for (const auto& su : p->sous_unites)
                    if (su.nom == unite) {
                        // A floating-point division by zero would give infinity, not an exception,
                        // so the check throws; the catch below turns that into 0.0 with a console
                        // line.
                        if (!SousUnite::facteur_valide(su.facteur))
                            throw std::runtime_error("facteur nul pour l'unité " + unite.toStdString());
                        return p->quantite_base / su.facteur;
                    }
                // The lambda declares no return type, so each return must be a double; a plain 0
                // would not compile.
                return 0.0;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur get_stock_par_unites: ") + QString::fromUtf8(e.what()));
        return 0.0;
    }
}

// Prints the stock report and returns the same rows, with the quantity already made into text with
// its unit. It builds on get_stock_actuel(), so a failed read also ends here as an empty list.
std::vector<LigneStock> MouvementStock::afficher_tous_les_stocks()
{
    const auto produits = get_stock_actuel();
    if (produits.empty()) {
        platform::console(QStringLiteral("📭 Aucun produit en stock"));
        return {};
    }
    const QString egal(70, QLatin1Char('='));
    platform::console(QString());
    platform::console(egal);
    // 26 spaces, 17 characters of title and 27 spaces make up the 70 columns of the rules, with
    // the emoji counted as one.
    platform::console(QString(26, QLatin1Char(' ')) + QStringLiteral("📊 ÉTAT DES STOCKS") + QString(27, QLatin1Char(' ')));
    platform::console(egal);

    double total = 0.0;
    std::vector<LigneStock> out;
    out.reserve(produits.size());
    for (const auto& p : produits) {
        const QString texte_stock = deux_decimales(p.quantite) + QLatin1Char(' ') + p.unite
            + (p.quantite >= 1 ? QStringLiteral("s") : QString());
        // The sum uses the numeric values, not the printed texts, so display rounding does not
        // build up in the total.
        total += p.valeur_totale;
        platform::console(QString());
        platform::console(QStringLiteral("📦 ") + p.nom);
        platform::console(QStringLiteral("   └─ Catégorie: ") + p.categorie);
        platform::console(QStringLiteral("   └─ Stock: ") + texte_stock);
        platform::console(QStringLiteral("   └─ Prix unitaire: ") + grouped_comma(p.prix_unitaire) + QStringLiteral(" FCFA"));
        platform::console(QStringLiteral("   └─ Valeur: ") + grouped_comma(p.valeur_totale) + QStringLiteral(" FCFA"));
        out.push_back({p.id, p.nom, p.categorie, texte_stock, p.prix_unitaire, p.valeur_totale, p.gestion_stock});
    }
    platform::console(QString());
    platform::console(QString(70, QLatin1Char('-')));
    platform::console(QStringLiteral("💰 VALEUR TOTALE DU STOCK: ") + grouped_comma(total) + QStringLiteral(" FCFA"));
    platform::console(egal);
    return out;
}

} // namespace stock
