/*
 * Answers the accounting screens by passing each request to the integration, its engine or its
 * store. Entry lists have two sources, the books in memory and the store. Rows from both are built
 * by the same summary function and sorted the same way, so a screen can't tell them apart.
 * Recording goes through the integration alone, and its refusal message is kept for the caller to
 * fetch afterwards. Exports are jobs built by TravauxExport and run on the spot.
 */
#include "core/services/comptabilite_service.h"

#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/utils/erreurs.h"
#include "core/services/comptabilite/travaux_export.h"
#include "core/services/logger_service.h"

#include <spdlog/spdlog.h>

#include <algorithm>

using namespace comptabilite_pelvor;

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.services.comptabilite_service"));
}

const QDate TOUT_DEBUT(1, 1, 1);
const QDate FIN_DES_TEMPS(9999, 12, 31);

// The date travels twice because its text does not sort by time: "02/01/2025" comes before
// "31/12/2024" as a string.
LigneEcritureResume resume(const modeles::Ecriture& e)
{
    return {e.id,
            e.date.toString(QStringLiteral("dd/MM/yyyy")),
            e.date,
            e.libelle,
            e.journal,
            e.piece,
            double(e.total_debit()),
            double(e.total_credit())};
}

// Newest first; entries of one date keep the books' order.
void trier(std::vector<LigneEcritureResume>& lignes)
{
    std::stable_sort(lignes.begin(), lignes.end(),
                     [](const auto& a, const auto& b) { return a.date_ecriture > b.date_ecriture; });
}

} // namespace

ComptabiliteService& ComptabiliteService::get_instance()
{
    ComptabiliteIntegration* integration = ComptabiliteIntegration::instance();
    if (!integration)
        throw ErreurValeur(QStringLiteral("Comptabilité non disponible"));
    // One facade per integration: a new integration (tests) gets a new facade.
    static ComptabiliteIntegration* proprietaire = nullptr;
    // Replacing the facade destroys the previous one, so a reference from get_instance() must not
    // be kept across a change of integration.
    static std::unique_ptr<ComptabiliteService> facade;
    if (!facade || proprietaire != integration) {
        facade = std::make_unique<ComptabiliteService>(*integration);
        proprietaire = integration;
    }
    return *facade;
}

ComptabiliteService::ComptabiliteService(ComptabiliteIntegration& integration) : m_integration(integration) {}

ComptabiliteService::ExerciceRef ComptabiliteService::exercice() const
{
    // A year set through definir_exercice wins until a null one is set; then the integration's
    // current year shows again.
    return m_exercice ? m_exercice : m_integration.exercice_courant();
}

bool ComptabiliteService::enregistrer_ecriture(const Ecriture& ecriture)
{
    m_integration.attendre_chargement();
    const ComptabiliteIntegration::Resultat r = m_integration.enregistrer(ecriture);
    // Enregistree alone counts as success. Any other state, DejaPresente included, returns false
    // and leaves its message in derniere_erreur().
    if (r.etat == ComptabiliteIntegration::Etat::Enregistree) {
        m_derniere_erreur.clear();
        journal()->info("✅ Écriture enregistrée: {}", ecriture.libelle.toStdString());
        return true;
    }
    m_derniere_erreur = r.message;
    journal()->error("❌ Erreur: {}", r.message.toStdString());
    return false;
}

std::vector<LigneEcritureResume> ComptabiliteService::get_ecritures(const std::optional<QDate>& date_debut,
                                                                    const std::optional<QDate>& date_fin,
                                                                    const std::optional<QString>& journal)
{
    return ecritures_de_periode(moteur(), m_integration.stockage(), date_debut, date_fin, journal);
}

std::vector<LigneEcritureResume> ecritures_de_periode(const comptabilite_pelvor::noyau::MoteurComptable& livres,
                                                      comptabilite_pelvor::stockage::StockageInterface& stockage,
                                                      const std::optional<QDate>& date_debut,
                                                      const std::optional<QDate>& date_fin,
                                                      const std::optional<QString>& journal)
{
    const bool filtre_journal = journal && !journal->isEmpty();
    // Both bounds are inclusive: 1 to 31 January keeps the entries of both days.
    auto garder = [&](const modeles::Ecriture& e) {
        return (!date_debut || e.date >= *date_debut) && (!date_fin || e.date <= *date_fin) &&
               (!filtre_journal || e.journal == *journal);
    };
    std::vector<LigneEcritureResume> lignes;
    // The start date alone picks the source. With debut_memoire at 1 January 2025, a period from
    // that day is served from memory; one from 31 December 2024, or with no start, goes to the
    // store.
    if (!livres.debut_memoire || (date_debut && *date_debut >= *livres.debut_memoire)) {
        for (const auto& e : livres.ecritures)
            if (garder(*e))
                lignes.push_back(resume(*e));
    } else {
        // The period reaches before the loaded books: the store has them all.
        const QDate fin = date_fin.value_or(FIN_DES_TEMPS);
        // The store is asked by dates only, so garder still has to apply the journal filter.
        for (const auto& e : stockage.obtenir_ecritures_par_periode(date_debut.value_or(TOUT_DEBUT), fin))
            if (garder(e))
                lignes.push_back(resume(e));
    }
    trier(lignes);
    return lignes;
}

std::vector<LigneEcritureResume> ComptabiliteService::get_dernieres_ecritures(int limit)
{
    // A negative limit would otherwise reach resize() below as a huge size_t.
    if (limit <= 0)
        return {};
    std::vector<LigneEcritureResume> lignes;
    for (const auto& e : moteur().ecritures)
        lignes.push_back(resume(*e));
    // With a limit of 50 and 12 entries loaded, the store is asked, provided debut_memoire says
    // the memory starts somewhere.
    if (int(lignes.size()) < limit && moteur().debut_memoire) {
        // Few this year (January): the last ones of the store, through its
        // date index, never the whole store.
        if (auto* sql = dynamic_cast<stockage::StockageSQLAlchemy*>(&m_integration.stockage())) {
            // The store's answer replaces the rows from memory; added to them, the loaded entries
            // would appear twice.
            lignes.clear();
            for (const auto& e : sql->obtenir_dernieres_ecritures(limit))
                lignes.push_back(resume(e));
        } else {
            // Another kind of store has no such query here: the whole list is read without bounds
            // and cut below.
            lignes = get_ecritures();
        }
    }
    // Sorting must come before the cut, or the rows dropped would not be the oldest.
    trier(lignes);
    if (int(lignes.size()) > limit)
        lignes.resize(size_t(limit));
    return lignes;
}

qint64 ComptabiliteService::get_solde_compte(const QString& code)
{
    return moteur().calculer_solde_compte(code);
}

std::vector<etats::LigneBalanceGenerale> ComptabiliteService::get_balance()
{
    return etats::BalanceGenerator(moteur()).generer();
}

etats::Bilan ComptabiliteService::get_bilan(const std::optional<QDate>& date_bilan)
{
    return m_integration.get_bilan(date_bilan);
}

etats::CompteResultat ComptabiliteService::get_compte_resultat(const QDate& date_debut, const QDate& date_fin)
{
    return m_integration.get_compte_resultat(date_debut, date_fin);
}

etats::GrandLivreCompte ComptabiliteService::get_grand_livre(const QString& code_compte,
                                                             const std::optional<QDate>& date_debut,
                                                             const std::optional<QDate>& date_fin)
{
    // Owns the engine that moteur_pour may build for this period, so it must outlive the call to
    // generer.
    std::unique_ptr<MoteurComptable> tampon;
    return etats::GrandLivreGenerator(m_integration.moteur_pour(date_debut, tampon, date_fin))
        .generer(code_compte, date_debut, date_fin);
}

StatistiquesComptables ComptabiliteService::get_statistiques()
{
    StatistiquesComptables s;
    s.stockage = m_integration.stockage().get_statistiques();
    s.moteur = moteur().get_statistiques();
    s.plan_comptable = qint64(chargeur()->comptes.size());
    return s;
}

bool ComptabiliteService::exporter_excel(const QString& fichier, const std::optional<QDate>& date_debut,
                                         const std::optional<QDate>& date_fin, bool inclure_soldes_nuls)
{
    // classeur only prepares the job; the second pair of parentheses runs it before the return,
    // and only its ok flag is kept.
    return comptabilite::TravauxExport(m_integration).classeur(fichier, date_debut, date_fin, inclure_soldes_nuls)({}).ok;
}

bool ComptabiliteService::exporter_pdf(const QString& fichier, const std::optional<QDate>& date_bilan)
{
    return comptabilite::TravauxExport(m_integration).bilan_pdf(fichier, date_bilan)({}).ok;
}

bool ComptabiliteService::exporter_banana(const QString& fichier)
{
    return comptabilite::TravauxExport(m_integration).banana(fichier)({}).ok;
}
