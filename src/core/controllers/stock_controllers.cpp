/*
 * Derives product records, alerts, statistics and search results from the stock report read
 * through mouvement_stock. Each public method fetches the report anew and nothing is cached, so
 * two calls may see different stock. Grading goes through _determiner_niveau_alerte everywhere,
 * which keeps the alert list and the counters in agreement, and fiche is the one place where a
 * report line becomes a record. Each of these methods catches standard exceptions itself and
 * answers with an empty value.
 */
#include "core/controllers/stock_controllers.h"

#include "core/db/models/formats.h"
#include "core/platform/console.h"
#include "core/services/logger_service.h"

#include <QRegularExpression>

#include <cmath>

namespace stock_controllers {

namespace {

const QString kLogger = QStringLiteral("core.controllers.stock_controllers");

// Whole values without a fraction, like the report's integers.
QString nombre(double v)
{
    // The finite test and the bound keep the integer conversion within range, and whole doubles
    // below 1e15 are exact. 1500.0 gives "1500", while 12.5 goes to float_text.
    if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e15)
        return QString::number(qint64(v));
    return float_text(v);
}

} // namespace

QString StatistiquesStock::texte() const
{
    return QStringLiteral("{'total_produits': %1, 'total_valeur': %2, 'alertes_critique': %3, 'alertes_bas': %4, "
                          "'stock_normal': %5}")
        .arg(total_produits)
        .arg(nombre(total_valeur))
        .arg(alertes_critique)
        .arg(alertes_bas)
        .arg(stock_normal);
}

StockController::StockController(BaseDeDonnees db_) : db(db_) {}

QString StockController::_determiner_niveau_alerte(const QVariant& stock)
{
    qint64 chiffre = 0;
    // A missing value gets the most urgent grade, so the product shows up among the alerts instead
    // of being dropped.
    if (!stock.isValid() || stock.isNull())
        return QStringLiteral("critique");
    // "12 sacs" gives 12, hence "bas"; "-4" gives -4, hence "critique"; "7.9" stops at the point
    // and gives 7, hence "bas".
    if (stock.typeId() == QMetaType::QString) {
        static const QRegularExpression re(QStringLiteral("(-?\\d+)"));
        const auto m = re.match(stock.toString());
        if (!m.hasMatch())
            return QStringLiteral("critique");
        bool ok = false;
        chiffre = m.captured(1).toLongLong(&ok);
        // Reached when the digits do not fit in 64 bits.
        if (!ok)
            return QStringLiteral("critique");
    } else {
        bool ok = false;
        const double v = stock.toDouble(&ok);
        // NaN and infinity are stopped here because converting them to an integer is undefined.
        if (!ok || !std::isfinite(v))
            return QStringLiteral("critique");
        // Cut toward zero before grading: 5.9 counts as 5 and is "critique", 15.9 counts as 15 and
        // is "bas".
        chiffre = qint64(std::trunc(v));
    }
    // The order of the two tests matters, as the second relies on the first having taken
    // everything up to 5: 6 and 15 are "bas", 16 is "normal".
    if (chiffre <= 5)
        return QStringLiteral("critique");
    if (chiffre <= 15)
        return QStringLiteral("bas");
    return QStringLiteral("normal");
}

StockProduit StockController::fiche(const stock::LigneStock& l)
{
    // image and code_bar keep the defaults of the struct. The level is worked out from the same
    // text that is stored in stock, so the two cannot disagree.
    StockProduit p;
    p.id = l.ID_Produit;
    p.nom = l.Nom;
    p.categorie = l.Categorie;
    p.prix_unitaire = l.prix_unitaire;
    p.stock = l.Stock;
    p.val_stock = l.val_stock;
    p.niveau_alerte = _determiner_niveau_alerte(l.Stock);
    return p;
}

std::vector<StockProduit> StockController::get_all_stock()
{
    try {
        const auto lignes = mouvement_stock.afficher_tous_les_stocks();
        platform::console(QStringLiteral("DEBUG - Stock brut: %1 produits").arg(lignes.size()));
        if (lignes.empty()) {
            platform::console(QStringLiteral("⚠️ Aucune donnée de stock"));
            return {};
        }
        std::vector<StockProduit> out;
        out.reserve(lignes.size());
        for (const auto& l : lignes)
            out.push_back(fiche(l));
        platform::console(QStringLiteral("✅ %1 produits formatés").arg(out.size()));
        return out;
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur dans get_all_stock: ") + QString::fromUtf8(e.what()));
        get_logger(kLogger)->error(to_log(QStringLiteral("Erreur récupération stock: ") + QString::fromUtf8(e.what())));
        return {};
    }
}

std::optional<StockProduit> StockController::get_stock_by_id(qint64 produit_id)
{
    try {
        // Scans the whole report and stops at the first line with this id. An unknown id and a
        // failure both give an empty optional, but only the failure is logged.
        for (const auto& l : mouvement_stock.afficher_tous_les_stocks())
            if (l.ID_Produit == produit_id)
                return fiche(l);
        return std::nullopt;
    } catch (const std::exception& e) {
        get_logger(kLogger)->error(to_log(QStringLiteral("Erreur récupération produit %1: %2")
                                              .arg(produit_id)
                                              .arg(QString::fromUtf8(e.what()))));
        return std::nullopt;
    }
}

std::vector<StockProduit> StockController::get_produits_alerte()
{
    try {
        std::vector<StockProduit> out;
        for (const auto& l : mouvement_stock.afficher_tous_les_stocks()) {
            // Graded on the raw line first, so a record is built only for the lines that are kept.
            const QString niveau = _determiner_niveau_alerte(l.Stock);
            if (niveau == QLatin1String("critique") || niveau == QLatin1String("bas"))
                out.push_back(fiche(l));
        }
        return out;
    } catch (const std::exception& e) {
        get_logger(kLogger)->error(to_log(QStringLiteral("Erreur récupération alertes: ") + QString::fromUtf8(e.what())));
        return {};
    }
}

StatistiquesStock StockController::get_statistiques_stock()
{
    try {
        const auto lignes = mouvement_stock.afficher_tous_les_stocks();
        // An empty report gives all zeros and prints no statistics line.
        if (lignes.empty())
            return {};
        StatistiquesStock st;
        st.total_produits = qint64(lignes.size());
        for (const auto& l : lignes)
            st.total_valeur += l.val_stock;
        // Each line falls in exactly one branch, so the three counters add up to total_produits:
        // stocks "3", "10" and "40" give 1, 1 and 1.
        for (const auto& l : lignes) {
            const QString niveau = _determiner_niveau_alerte(l.Stock);
            if (niveau == QLatin1String("critique"))
                ++st.alertes_critique;
            else if (niveau == QLatin1String("bas"))
                ++st.alertes_bas;
            else
                ++st.stock_normal;
        }
        platform::console(QStringLiteral("📊 Statistiques: ") + st.texte());
        return st;
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur calcul statistiques: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

std::vector<StockProduit> StockController::rechercher_produit(const QString& terme)
{
    try {
        // Both sides are lowered before comparing. An empty term is contained in every name and so
        // returns the whole report.
        const QString t = terme.toLower();
        std::vector<StockProduit> out;
        for (const auto& l : mouvement_stock.afficher_tous_les_stocks()) {
            // The report carries no bar code, so only names can match.
            if (l.Nom.toLower().contains(t))
                out.push_back(fiche(l));
        }
        return out;
    } catch (const std::exception& e) {
        get_logger(kLogger)->error(to_log(QStringLiteral("Erreur recherche produit: ") + QString::fromUtf8(e.what())));
        return {};
    }
}

void StockController::debug_database()
{
    try {
        platform::console(QStringLiteral("=== DEBUG STOCK ==="));
        const auto lignes = mouvement_stock.afficher_tous_les_stocks();
        platform::console(QStringLiteral("📦 Produits en stock: %1").arg(lignes.size()));
        // With nothing in the report, the row count of the table tells whether products exist at
        // all. The method then ends without the closing banner.
        if (lignes.empty()) {
            platform::console(QStringLiteral("📊 Total produits dans table 'produit': %1")
                                  .arg(db.compter(QStringLiteral("produit"))));
            return;
        }
        // Prints the first five lines at most. Name, stock and value go in through one
        // multi-argument call, so a "%3" inside a product name is not taken for a marker.
        for (size_t i = 0; i < lignes.size() && i < 5; ++i)
            platform::console(QStringLiteral("  %1. %2 - Stock: %3 - Valeur: %4 FCFA")
                                  .arg(i + 1)
                                  .arg(lignes[i].Nom, lignes[i].Stock, nombre(lignes[i].val_stock)));
        // Reads the report a second time and prints its own statistics line before the one below.
        const auto st = get_statistiques_stock();
        platform::console(QStringLiteral("📈 Statistiques: ") + st.texte());
        platform::console(QStringLiteral("=== FIN DEBUG STOCK ==="));
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur debug stock: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace stock_controllers
