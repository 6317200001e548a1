#include "core/services/comptabilite/lectures.h"

#include "comptabilite_pelvor/export/commun.h"
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/utils/erreurs.h"
#include "core/services/comptabilite_integration.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <exception>

namespace comptabilite {

namespace {

using comptabilite_pelvor::modeles::Ecriture;
using comptabilite_pelvor::noyau::MoteurComptable;

const QDate TOUT_DEBUT(1, 1, 1);

ComptabiliteIntegration& integration_de(ComptabiliteIntegration* integration)
{
    if (!integration)
        throw comptabilite_pelvor::ErreurValeur(QStringLiteral("Comptabilité non disponible"));
    return *integration;
}

const MoteurComptable& memoire_de(const Livres& livres)
{
    if (!livres.memoire)
        throw comptabilite_pelvor::ErreurValeur(QStringLiteral("Comptabilité non disponible"));
    return *livres.memoire;
}

// The store, for the days before the loaded books.
comptabilite_pelvor::stockage::StockageInterface& stockage_de(const Livres& livres)
{
    return integration_de(livres.source).stockage();
}

// Whether the loaded books hold every movement from `debut` on.
bool tient_depuis(const MoteurComptable& m, const std::optional<QDate>& debut)
{
    return !m.debut_memoire || (debut && *debut >= *m.debut_memoire);
}

// The engine a statement from `debut` to `fin` reads: the loaded books when
// they hold the period, else one built from the store into `tampon`, read no
// further than `fin`.
const MoteurComptable& moteur_pour(const Livres& livres, const std::optional<QDate>& debut,
                                   std::unique_ptr<MoteurComptable>& tampon, const std::optional<QDate>& fin)
{
    const MoteurComptable& m = memoire_de(livres);
    if (tient_depuis(m, debut))
        return m;
    // Without a start every entry is read anyway; the end only cuts a period.
    tampon = integration_de(livres.source).moteur_depuis(debut, debut && fin && fin->isValid() ? fin : std::nullopt);
    return *tampon;
}

// Calls `visiter` on every entry dated from `debut` to `fin` (both included),
// oldest first, entries of one date in the books' order. The loaded books
// answer for the days they hold; the store, which keeps every year, for the
// days before them. Every stored entry is dated before the loaded books' first
// day or held by them, so the two parts join in date order.
template <class Visiteur>
void parcourir_periode(const Livres& source, const std::optional<QDate>& debut, const std::optional<QDate>& fin,
                       Visiteur&& visiter)
{
    const MoteurComptable& livres = memoire_de(source);
    if (debut && fin && *debut > *fin)
        return;
    auto par_date = [](const Ecriture* a, const Ecriture* b) { return a->date < b->date; };
    std::vector<const Ecriture*> choisies;
    const std::optional<QDate>& premier_jour = livres.debut_memoire;
    if (premier_jour && (!debut || *debut < *premier_jour)) {
        const QDate veille = premier_jour->addDays(-1);
        const QDate fin_stockee = fin && *fin < veille ? *fin : veille;
        const std::vector<Ecriture> lues =
            stockage_de(source).obtenir_ecritures_par_periode(debut.value_or(TOUT_DEBUT), fin_stockee);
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

Livres copie_des_livres(ComptabiliteIntegration* integration)
{
    ComptabiliteIntegration& source = integration_de(integration);
    return copie_du_moteur(source.moteur(), &source);
}

Livres copie_du_moteur(const MoteurComptable& moteur, ComptabiliteIntegration* source)
{
    return {comptabilite_pelvor::exports::instantane(moteur), source};
}

std::size_t preparer_copie(ComptabiliteIntegration* integration, std::size_t depuis, std::size_t combien)
{
    // Never waits for the start-up's loading: its books are reached anew anyway.
    if (!integration || !integration->est_charge())
        return 0;
    const MoteurComptable* livres = nullptr;
    try {
        livres = &integration->moteur();
    } catch (const std::exception&) {
        return 0;
    }
    const std::vector<comptabilite_pelvor::modeles::EcritureRef>& ecritures = livres->ecritures;
    const std::size_t fin = std::min(ecritures.size(), depuis + combien);
    // Taken and let go, as a copy takes it: the cold part is the first write
    // to each handle's page (shared with a forked child until then), which
    // reading it does not pay.
    for (std::size_t i = depuis; i < fin; ++i) {
        const comptabilite_pelvor::modeles::EcritureRef tenue = ecritures[i];
        (void)tenue;
    }
    return fin < ecritures.size() ? fin : 0;
}

Livres livres_du_processus(ComptabiliteIntegration* integration)
{
    ComptabiliteIntegration& source = integration_de(integration);
    // Not owned: the integration keeps its engine for the program's life.
    return {std::shared_ptr<const MoteurComptable>(std::shared_ptr<void>(), &source.moteur()), &source};
}

void liberer_connexion(ComptabiliteIntegration& integration)
{
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        return;
    if (auto* sql = dynamic_cast<comptabilite_pelvor::stockage::StockageSQLAlchemy*>(&integration.stockage()))
        sql->fermer_connexion_du_fil();
}

void liberer_connexion(const Livres& livres)
{
    if (livres.source)
        liberer_connexion(*livres.source);
}

std::vector<comptabilite_pelvor::noyau::LigneJournal> lire_journal(const Livres& livres,
                                                                   const std::optional<QDate>& date_debut,
                                                                   const std::optional<QDate>& date_fin,
                                                                   const std::optional<QString>& journal)
{
    const bool filtre = journal && !journal->isEmpty();
    std::vector<comptabilite_pelvor::noyau::LigneJournal> lignes;
    parcourir_periode(livres, date_debut, date_fin, [&](const Ecriture& e) {
        if (filtre && e.journal != *journal)
            return;
        for (const auto& l : e.lignes)
            lignes.push_back({e.date, e.journal, e.piece, e.libelle, l.compte, l.debit, l.credit});
    });
    return lignes;
}

std::vector<MouvementCompteResume> lire_mouvements_compte(const Livres& livres, const QString& code_compte,
                                                          const std::optional<QDate>& date_debut,
                                                          const std::optional<QDate>& date_fin)
{
    const QDate aujourd_hui = QDate::currentDate();
    const QDate debut = date_debut.value_or(QDate(aujourd_hui.year(), 1, 1));
    const QDate fin = date_fin.value_or(aujourd_hui);
    std::vector<MouvementCompteResume> mouvements;
    parcourir_periode(livres, debut, fin, [&](const Ecriture& e) {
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

std::vector<LigneEcritureResume> lire_ecritures(const Livres& livres, const std::optional<QDate>& date_debut,
                                                const std::optional<QDate>& date_fin,
                                                const std::optional<QString>& journal)
{
    return ecritures_de_periode(memoire_de(livres), stockage_de(livres), date_debut, date_fin, journal);
}

std::vector<comptabilite_pelvor::noyau::LigneBalance> lire_balance(const Livres& livres)
{
    return BalanceGenerator(memoire_de(livres)).generer();
}

Bilan lire_bilan(const Livres& livres, const std::optional<QDate>& date_bilan)
{
    // The balance sheet needs its year's movements up to its date.
    const QDate date = date_bilan.value_or(QDate::currentDate());
    std::unique_ptr<MoteurComptable> tampon;
    return BilanGenerator(moteur_pour(livres, QDate(date.year(), 1, 1), tampon, date)).generer(date);
}

CompteResultat lire_compte_resultat(const Livres& livres, const QDate& date_debut, const QDate& date_fin)
{
    std::unique_ptr<MoteurComptable> tampon;
    return CompteResultatGenerator(moteur_pour(livres, date_debut, tampon, date_fin)).generer(date_debut, date_fin);
}

} // namespace comptabilite
