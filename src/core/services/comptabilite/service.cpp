/*
 * Binds the screens' facade to the posting service's engine and store, then sends each call down
 * one of a few routes. Postings, entry lists, single balances and statistics go to the older
 * service; the statements and the ledger tabs' lists go through the read functions over the
 * process's books. The trial balance and its workbook use objects built once at set-up over the
 * engine, so those calls first ask the integration for its engine. Everything borrowed at set-up
 * stays owned by the integration, which has to outlive this object.
 */
#include "core/services/comptabilite/service.h"

#include "comptabilite_pelvor/utils/erreurs.h"
#include "core/controllers/comptabilite_controller.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/logger_service.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace comptabilite {

namespace {

// Turns the null pointer, the state before set-up, into an exception the screens can show, so
// callers can use the reference without a test of their own.
ComptabiliteIntegration& integration_de(ComptabiliteIntegration* integration)
{
    if (!integration)
        throw comptabilite_pelvor::ErreurValeur(QStringLiteral("Comptabilité non disponible"));
    return *integration;
}

} // namespace

namespace {

// The `journal` parameter of get_ecritures and get_journal hides this function, so a log line in
// those two cannot call it by its plain name.
std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.services.comptabilite.service"));
}

} // namespace

// The order matters: the chart's loader comes before the account list, and the engine before the
// generators built over it. A throw at any step leaves `_initialized` false, so the next call runs
// the whole set-up again and overwrites what was already assigned.
void ComptabiliteService::initialiser()
{
    if (_initialized)
        return;
    journal()->info("🔧 ComptabiliteService initialisation...");
    ComptabiliteIntegration* source = ComptabiliteIntegration::instance();
    if (!source)
        throw comptabilite_pelvor::ErreurValeur(QStringLiteral("Comptabilité non disponible"));
    integration = source;
    chargeur = source->chargeur();
    // The list is taken here once; nothing else in this class refills `plan`.
    plan = chargeur->comptes.valeurs();
    journal()->info("✅ {} comptes chargés", plan.size());
    stockage = &source->stockage();
    exercice = source->exercice_courant();
    moteur = &source->moteur();
    balance_gen = std::make_unique<BalanceGenerator>(*moteur);
    bilan_gen = std::make_unique<BilanGenerator>(*moteur);
    cr_gen = std::make_unique<CompteResultatGenerator>(*moteur);
    export_manager = std::make_unique<ExportManager>(*moteur);
    // Set last, so that a half-finished set-up never passes for a complete one.
    _initialized = true;
    journal()->info("✅ Service comptable initialisé");
}

::ComptabiliteService& ComptabiliteService::livres() const
{
    // The leading `::` is needed: inside this namespace the plain name means the facade itself.
    return ::ComptabiliteService::get_instance();
}

bool ComptabiliteService::enregistrer_ecriture(const Ecriture& ecriture)
{
    return livres().enregistrer_ecriture(ecriture);
}

// The reason is kept by the older service, the same instance that enregistrer_ecriture posts
// through; the facade stores none.
QString ComptabiliteService::derniere_erreur() const
{
    return livres().derniere_erreur();
}

std::vector<LigneEcritureResume> ComptabiliteService::get_ecritures(const std::optional<QDate>& date_debut,
                                                                    const std::optional<QDate>& date_fin,
                                                                    const std::optional<QString>& journal)
{
    return livres().get_ecritures(date_debut, date_fin, journal);
}

qint64 ComptabiliteService::get_solde_compte(const QString& code)
{
    return livres().get_solde_compte(code);
}

// The engine returned by the first call is dropped on purpose, as only its effect on the books is
// wanted. The call also throws on a null integration before `balance_gen`, empty until set-up, is
// dereferenced.
std::vector<comptabilite_pelvor::noyau::LigneBalance> ComptabiliteService::get_balance()
{
    // The books with what the file holds (the generators read `moteur`).
    (void)integration_de(integration).moteur();
    return balance_gen->generer();
}

Bilan ComptabiliteService::get_bilan(const std::optional<QDate>& date_bilan)
{
    return lire_bilan(livres_du_processus(integration), date_bilan);
}

CompteResultat ComptabiliteService::get_compte_resultat(const QDate& date_debut, const QDate& date_fin)
{
    return lire_compte_resultat(livres_du_processus(integration), date_debut, date_fin);
}

comptabilite_pelvor::noyau::GrandLivre ComptabiliteService::get_grand_livre(const QString& code_compte,
                                                                            const std::optional<QDate>& date_debut,
                                                                            const std::optional<QDate>& date_fin)
{
    // Owns the engine that may be built for an earlier period. The reference moteur_pour returns
    // can point into it, so it has to live until the ledger is computed.
    std::unique_ptr<MoteurComptable> tampon;
    return integration_de(integration)
        .moteur_pour(date_debut, tampon, date_fin)
        .grand_livre(code_compte, date_debut, date_fin);
}

StatistiquesComptables ComptabiliteService::get_statistiques()
{
    return livres().get_statistiques();
}

std::vector<LigneCompteRecherche> ComptabiliteService::rechercher_comptes(const QString& texte) const
{
    return ComptabiliteController().rechercher_comptes(texte);
}

bool ComptabiliteService::exporter_excel(const QString& fichier)
{
    (void)integration_de(integration).moteur();
    return export_manager->exporter_balance_excel(fichier);
}

bool ComptabiliteService::exporter_pdf(const QString& fichier, const std::optional<QDate>& date_bilan)
{
    (void)integration_de(integration).moteur();
    // The export takes a plain QDate, so a null one stands for "no date given".
    return export_manager->exporter_bilan_pdf(fichier, date_bilan.value_or(QDate()));
}

TravauxExport ComptabiliteService::travaux_export() const
{
    // The result refers to the integration and not to this facade, hence the null check here,
    // before any job exists.
    return TravauxExport(integration_de(integration));
}

bool ComptabiliteService::exporter_banana(const QString& fichier)
{
    return livres().exporter_banana(fichier);
}

bool ComptabiliteService::exporter_compte_resultat_pdf(const QString& fichier, const QDate& date_debut,
                                                      const QDate& date_fin)
{
    return ComptabiliteController().exporter_cr_pdf(fichier, date_debut, date_fin);
}

} // namespace comptabilite

// ---- The ledger tabs' queries -------------------------------------------

namespace comptabilite {

std::vector<comptabilite_pelvor::noyau::LigneJournal>
ComptabiliteService::get_journal(const std::optional<QDate>& date_debut, const std::optional<QDate>& date_fin,
                                 const std::optional<QString>& journal)
{
    // Reads the process's books in place, without a copy, so it belongs on the GUI thread, where
    // postings are made. A worker calls lire_journal over copie_des_livres instead.
    return lire_journal(livres_du_processus(integration), date_debut, date_fin, journal);
}

std::vector<MouvementCompteResume>
ComptabiliteService::get_grand_livre_mouvements(const QString& code_compte, const std::optional<QDate>& date_debut,
                                                const std::optional<QDate>& date_fin)
{
    return lire_mouvements_compte(livres_du_processus(integration), code_compte, date_debut, date_fin);
}

} // namespace comptabilite
