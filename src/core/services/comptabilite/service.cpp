#include "core/services/comptabilite/service.h"

#include "comptabilite_pelvor/utils/erreurs.h"
#include "core/controllers/comptabilite_controller.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/logger_service.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace comptabilite {

namespace {

ComptabiliteIntegration& integration_de(ComptabiliteIntegration* integration)
{
    if (!integration)
        throw comptabilite_pelvor::ErreurValeur(QStringLiteral("Comptabilité non disponible"));
    return *integration;
}

} // namespace

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.services.comptabilite.service"));
}

} // namespace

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
    plan = chargeur->comptes.valeurs();
    journal()->info("✅ {} comptes chargés", plan.size());
    stockage = &source->stockage();
    exercice = source->exercice_courant();
    moteur = &source->moteur();
    balance_gen = std::make_unique<BalanceGenerator>(*moteur);
    bilan_gen = std::make_unique<BilanGenerator>(*moteur);
    cr_gen = std::make_unique<CompteResultatGenerator>(*moteur);
    export_manager = std::make_unique<ExportManager>(*moteur);
    _initialized = true;
    journal()->info("✅ Service comptable initialisé");
}

::ComptabiliteService& ComptabiliteService::livres() const
{
    return ::ComptabiliteService::get_instance();
}

bool ComptabiliteService::enregistrer_ecriture(const Ecriture& ecriture)
{
    return livres().enregistrer_ecriture(ecriture);
}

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

std::vector<comptabilite_pelvor::noyau::LigneBalance> ComptabiliteService::get_balance()
{
    return balance_gen->generer();
}

Bilan ComptabiliteService::get_bilan(const std::optional<QDate>& date_bilan)
{
    // The balance sheet needs its year's movements: the loaded books when
    // they hold them, else an engine from the store from that year's start
    // to the date.
    const QDate date = date_bilan.value_or(QDate::currentDate());
    std::unique_ptr<MoteurComptable> tampon;
    MoteurComptable& m = integration_de(integration).moteur_pour(QDate(date.year(), 1, 1), tampon, date);
    return &m == moteur ? bilan_gen->generer(date) : BilanGenerator(m).generer(date);
}

CompteResultat ComptabiliteService::get_compte_resultat(const QDate& date_debut, const QDate& date_fin)
{
    std::unique_ptr<MoteurComptable> tampon;
    MoteurComptable& m = integration_de(integration).moteur_pour(date_debut, tampon, date_fin);
    return &m == moteur ? cr_gen->generer(date_debut, date_fin) : CompteResultatGenerator(m).generer(date_debut, date_fin);
}

comptabilite_pelvor::noyau::GrandLivre ComptabiliteService::get_grand_livre(const QString& code_compte,
                                                                            const std::optional<QDate>& date_debut,
                                                                            const std::optional<QDate>& date_fin)
{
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
    return export_manager->exporter_balance_excel(fichier);
}

bool ComptabiliteService::exporter_pdf(const QString& fichier, const std::optional<QDate>& date_bilan)
{
    return export_manager->exporter_bilan_pdf(fichier, date_bilan.value_or(QDate()));
}

TravauxExport ComptabiliteService::travaux_export() const
{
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

namespace {

using comptabilite_pelvor::modeles::Ecriture;

const QDate TOUT_DEBUT(1, 1, 1);

// Calls `visiter` on every entry dated from `debut` to `fin` (both included),
// oldest first, entries of one date in the books' order. The loaded books
// answer for the days they hold; the store, which keeps every year, for the
// days before them. Every stored entry is dated before the loaded books' first
// day or held by them, so the two parts join in date order.
template <class Visiteur>
void parcourir_periode(ComptabiliteIntegration& integration, const std::optional<QDate>& debut,
                       const std::optional<QDate>& fin, Visiteur&& visiter)
{
    comptabilite_pelvor::noyau::MoteurComptable& livres = integration.moteur();
    if (debut && fin && *debut > *fin)
        return;
    auto par_date = [](const Ecriture* a, const Ecriture* b) { return a->date < b->date; };
    std::vector<const Ecriture*> choisies;
    const std::optional<QDate>& premier_jour = livres.debut_memoire;
    if (premier_jour && (!debut || *debut < *premier_jour)) {
        const QDate veille = premier_jour->addDays(-1);
        const QDate fin_stockee = fin && *fin < veille ? *fin : veille;
        const std::vector<Ecriture> lues =
            integration.stockage().obtenir_ecritures_par_periode(debut.value_or(TOUT_DEBUT), fin_stockee);
        choisies.reserve(lues.size());
        for (const Ecriture& e : lues)
            choisies.push_back(&e);
        std::stable_sort(choisies.begin(), choisies.end(), par_date);
        for (const Ecriture* e : choisies)
            visiter(*e);
        if (fin && *fin < *premier_jour)
            return;
        choisies.clear();
    }
    choisies.reserve(livres.ecritures.size());
    for (const auto& e : livres.ecritures)
        if ((!debut || e->date >= *debut) && (!fin || e->date <= *fin))
            choisies.push_back(e.get());
    std::stable_sort(choisies.begin(), choisies.end(), par_date);
    for (const Ecriture* e : choisies)
        visiter(*e);
}

} // namespace

std::vector<comptabilite_pelvor::noyau::LigneJournal>
ComptabiliteService::get_journal(const std::optional<QDate>& date_debut, const std::optional<QDate>& date_fin,
                                 const std::optional<QString>& journal)
{
    const bool filtre = journal && !journal->isEmpty();
    std::vector<comptabilite_pelvor::noyau::LigneJournal> lignes;
    parcourir_periode(integration_de(integration), date_debut, date_fin, [&](const Ecriture& e) {
        if (filtre && e.journal != *journal)
            return;
        for (const auto& l : e.lignes)
            lignes.push_back({e.date, e.journal, e.piece, e.libelle, l.compte, l.debit, l.credit});
    });
    return lignes;
}

std::vector<MouvementCompteResume>
ComptabiliteService::get_grand_livre_mouvements(const QString& code_compte, const std::optional<QDate>& date_debut,
                                                const std::optional<QDate>& date_fin)
{
    const QDate aujourd_hui = QDate::currentDate();
    const QDate debut = date_debut.value_or(QDate(aujourd_hui.year(), 1, 1));
    const QDate fin = date_fin.value_or(aujourd_hui);
    std::vector<MouvementCompteResume> mouvements;
    parcourir_periode(integration_de(integration), debut, fin, [&](const Ecriture& e) {
        for (const auto& l : e.lignes) {
            if (l.compte != code_compte)
                continue;
            const QString libelle = l.libelle && !l.libelle->isEmpty() ? *l.libelle : e.libelle;
            mouvements.push_back({e.date.toString(QStringLiteral("dd/MM/yyyy")), e.date, e.journal, e.piece, libelle,
                                  l.debit, l.credit});
        }
    });
    return mouvements;
}

} // namespace comptabilite
