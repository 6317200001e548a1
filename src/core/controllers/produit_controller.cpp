/*
 * Answers the pages' product requests by running the shared rules of produit_commun, each inside a
 * session_scope on the process-wide manager. Reads ask for Verrou::Lecture; writes use the scope's
 * default. A successful write is announced only after its scope has returned, so listeners that
 * read back find the stored state. ajouter, modifier and supprimer turn exceptions into a log line
 * and an empty or false result, while reads and stock movements let them through to the caller.
 */
#include "core/controllers/produit_controller.h"

#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/services/logger_service.h"
#include "core/utils/stock_texte.h"

#include <stdexcept>

namespace produit_controller {

namespace {

using platform::console;
namespace commun = produit_controllers::produit_commun;

const QString kLogger = QStringLiteral("core.controllers.produit_controller");

// what() is read as UTF-8 because the messages thrown by the product rules are built with
// toStdString(), which encodes them that way.
QString texte(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

ProduitController::ProduitController()
{
    console(QStringLiteral("🔧 ProduitController simplifié initialisé"));
}

std::optional<qint64> ProduitController::ajouter(const QVariantMap& data)
{
    try {
        QString code = data.value(QStringLiteral("code_barre")).toString();
        if (code.isEmpty())
            code = data.value(QStringLiteral("code_bar")).toString();
        console(QStringLiteral("📦 Création du produit: ") + data.value(QStringLiteral("nom")).toString());
        commun::OptionsCreation options;
        // With this option an initial stock line that lacks "quantite" makes creer throw, and the
        // whole creation is rolled back, product included.
        options.quantite_requise = true;
        options.trace_stock = true;
        const Produit p = session_scope([&](Session& s) { return commun::creer(s, data, code, options); });
        console(QStringLiteral("✅ Produit #%1 créé avec succès").arg(p.id));
        // The product is already committed here. The announcement catches its own exceptions, so a
        // failing listener cannot turn a stored product into an error result.
        commun::annoncer_ajout(p, kLogger);
        return p.id;
    } catch (const std::exception& e) {
        console(QStringLiteral("❌ Erreur: ") + texte(e));
        get_logger(kLogger)->error(to_log(QStringLiteral("Erreur ajout: ") + texte(e)));
        return std::nullopt;
    }
}

std::optional<Produit> ProduitController::get(qint64 produit_id)
{
    return session_scope([&](Session& s) -> std::optional<Produit> {
        // lire brings the sub-units along, so the record is complete once the session is gone.
        auto produits = commun::lire(s, QStringLiteral("p.id = ?"), {produit_id});
        if (produits.empty())
            return std::nullopt;
        return produits.front();
    }, Verrou::Lecture);
}

std::vector<Produit> ProduitController::get_all()
{
    return session_scope([](Session& s) { return commun::lire(s); }, Verrou::Lecture);
}

std::vector<Produit> ProduitController::get_actifs()
{
    return session_scope([](Session& s) { return commun::lire(s, QStringLiteral("p.actif = 1")); },
                         Verrou::Lecture);
}

std::optional<Produit> ProduitController::get_by_code(const QString& code)
{
    // Surrounding blanks are dropped before both lookups; a blank code finds nothing.
    const QString c = code.trimmed();
    if (c.isEmpty())
        return std::nullopt;
    return session_scope([&](Session& s) -> std::optional<Produit> {
        auto produits = commun::lire(s, QStringLiteral("p.code_barre = ?"), {c});
        if (!produits.empty())
            return produits.front();
        bool ok = false;
        const qint64 id = c.toLongLong(&ok);
        // The id must be written exactly as QString::number writes it. "007" and "+7" both parse
        // as 7 but are refused, so one product does not answer to several spellings.
        if (!ok || QString::number(id) != c)
            return std::nullopt;
        produits = commun::lire(s, QStringLiteral("p.id = ?"), {id});
        if (produits.empty())
            return std::nullopt;
        return produits.front();
    }, Verrou::Lecture);
}

bool ProduitController::modifier(qint64 produit_id, const QVariantMap& data)
{
    try {
        const auto p = session_scope([&](Session& s) -> std::optional<Produit> {
            // The shared update comes first, so an unknown product or refused data ends the work
            // before any picture is copied.
            auto p = commun::modifier(s, produit_id, data);
            if (!p)
                return std::nullopt;
            const QString image = data.value(QStringLiteral("chemin_image")).toString();
            // An empty path or one under "assets/" leaves the stored picture as it is, because
            // commun::modifier does not read this key.
            if (!image.isEmpty() && !image.startsWith(QStringLiteral("assets/"))) {
                const QString copie = Produit::sauvegarder_image(image, p->id);
                if (!copie.isEmpty()) {
                    s.exec(QStringLiteral("UPDATE produit SET chemin_image = ? WHERE id = ?"), {copie, p->id});
                    p->chemin_image = copie;
                }
            }
            return p;
        });
        if (!p)
            return false;
        commun::annoncer_modification(*p, kLogger);
        return true;
    } catch (const std::exception& e) {
        get_logger(kLogger)->error(to_log(QStringLiteral("Erreur modif: ") + texte(e)));
        return false;
    }
}

bool ProduitController::supprimer(qint64 produit_id)
{
    // Declared outside the try block because the record is still needed after the commit, to find
    // its picture.
    std::optional<Produit> supprime;
    try {
        supprime = session_scope([&](Session& s) -> std::optional<Produit> {
            // Read before the deletion: once the row is gone the picture's path could no longer be
            // looked up.
            auto p = Produit::mapper().get(s, produit_id);
            if (!p)
                return std::nullopt;
            Produit::supprimer(s, produit_id);
            return p;
        });
    } catch (const std::exception& e) {
        get_logger(kLogger)->error(to_log(QStringLiteral("Erreur suppression: ") + texte(e)));
        return false;
    }
    if (!supprime)
        return false;
    // The picture goes only once the deletion is stored: a refused deletion
    // keeps it. Failing to remove the file does not undo the deletion.
    try {
        supprime->supprimer_image();
    } catch (const std::exception& e) {
        get_logger(kLogger)->warn(to_log(QStringLiteral("Image du produit non supprimée: ") + texte(e)));
    }
    // Announced even when the picture could not be removed, since the product itself is gone.
    commun::annoncer_suppression(produit_id, kLogger);
    return true;
}

std::vector<Produit> ProduitController::rechercher(const QString& terme)
{
    return session_scope([&](Session& s) { return commun::rechercher(s, terme); }, Verrou::Lecture);
}

QStringList ProduitController::get_categories()
{
    return session_scope([](Session& s) { return commun::get_categories(s); }, Verrou::Lecture);
}

QString ProduitController::get_stock_info(qint64 produit_id)
{
    const auto p = get(produit_id);
    if (!p)
        return QStringLiteral("0");
    return formater_stock(p->quantite_base, &*p);
}

// Common path of entries and exits. The product is read and the request checked in one unit of
// work, and the movement then runs in another. The check covers quantity and unit only; whether
// the stock suffices is left to the movement itself.
ResultatStock ProduitController::mouvement(bool entree, qint64 produit_id, double quantite, const QString& unite,
                                           const QString& motif, const QString& utilisateur)
{
    const auto p = get(produit_id);
    if (!p)
        return {false, QStringLiteral("Produit non trouvé")};
    const QString refus = commun::refus_mouvement(*p, quantite, unite);
    if (!refus.isEmpty())
        return {false, refus};
    const ResultatStock r = entree
        ? MouvementStock::ajouter_stock(produit_id, quantite, unite, std::nullopt, QStringLiteral(""), motif,
                                        utilisateur)
        : MouvementStock::sortir_stock(produit_id, quantite, unite, QStringLiteral(""), motif, utilisateur);
    // Only a movement that succeeded is announced; annoncer_stock reads the new quantity back from
    // the database.
    if (r.succes)
        commun::annoncer_stock(get_manager(), produit_id, kLogger);
    return r;
}

ResultatStock ProduitController::ajouter_stock(qint64 produit_id, double quantite, const QString& unite,
                                               const QString& motif, const QString& utilisateur)
{
    return mouvement(true, produit_id, quantite, unite, motif, utilisateur);
}

ResultatStock ProduitController::sortir_stock(qint64 produit_id, double quantite, const QString& unite,
                                              const QString& motif, const QString& utilisateur)
{
    return mouvement(false, produit_id, quantite, unite, motif, utilisateur);
}

ResultatStock ProduitController::modifier_stock(const QString& code, double quantite, const QString& type,
                                                const QString& utilisateur)
{
    // The type is checked before the product is looked up, so an unknown type is reported even
    // when the code is unknown too.
    const bool entree = type == QStringLiteral("entree");
    if (!entree && type != QStringLiteral("sortie"))
        return {false, QStringLiteral("Type de mouvement inconnu: ") + type};
    const auto p = get_by_code(code);
    if (!p)
        return {false, QStringLiteral("Produit non trouvé")};
    // The quantity is taken in the product's base unit, whatever sub-units it has.
    return mouvement(entree, p->id, quantite, p->unite_base, QString(), utilisateur);
}

// Counterpart of get_by_code: a product without a barcode and with id 42 gives "42", the exact
// spelling the id lookup accepts.
QString ProduitController::code_de(const Produit& produit)
{
    return produit.code_barre.isEmpty() ? QString::number(produit.id) : produit.code_barre;
}

std::vector<MeilleureVente> ProduitController::get_top_produits(int limit)
{
    return session_scope(
        [&](Session& s) {
            // Ranked by quantity sold, converted to base units, not by amount.
            return produit_controllers::ventes_par_produit_en_base(s, limit,
                                                                   produit_controllers::ClassementVentes::Quantite);
        },
        Verrou::Lecture);
}

} // namespace produit_controller
