#include "core/services/comptabilite_integration.h"

#include "comptabilite_pelvor/noyau/exceptions.h"
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/utils/erreurs.h"
#include "core/config/paiement_config.h"
#include "core/db/erreurs_db.h"
#include "core/db/session.h"
#include "core/services/ecritures_automatiques.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "core/signals/notification_signals.h"
#include "core/utils/devise_utils.h"

#include <QElapsedTimer>
#include <QSqlRecord>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QThread>

#include <spdlog/spdlog.h>

using namespace comptabilite_pelvor;
namespace ea = ecritures_automatiques;

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.services.comptabilite_integration"));
}

std::string u8(const QString& texte)
{
    return texte.toStdString();
}

ComptabiliteIntegration* g_instance = nullptr;

const QDate FIN_DES_TEMPS(9999, 12, 31);

// The user's sentence for a failure of the books' store: the driver's text
// goes to the log only.
QString phrase_stockage(const std::exception& e)
{
    if (dynamic_cast<const stockage::ErreurBaseVerrouillee*>(&e))
        return phrase_erreur_db(NatureErreurDb::Verrouillee);
    if (dynamic_cast<const stockage::ErreurStockage*>(&e))
        return phrase_erreur_db(nature_erreur_db(-1, QString::fromUtf8(e.what())));
    return QString::fromUtf8(e.what());
}

void ajouter_totaux(QHash<QString, modeles::Totaux>& totaux, const modeles::Ecriture& e)
{
    for (const auto& l : e.lignes) {
        modeles::Totaux& t = totaux[l.compte];
        t.debit += l.debit;
        t.credit += l.credit;
    }
}

// The year an entry dated `date` goes to, among `exercices`.
ComptabiliteIntegration::ExerciceChoisi choisir(const std::vector<modeles::ExerciceRef>& exercices, const QDate& date)
{
    for (const auto& ex : exercices) {
        if (!ex->contient_date(date))
            continue;
        if (ex->cloture)
            throw noyau::ErreurExerciceCloture(
                QStringLiteral("L'exercice %1 est clôturé : aucune écriture datée du %2 ne peut y être passée.")
                    .arg(ex->code, date.toString(QStringLiteral("dd/MM/yyyy"))));
        return {ex, false};
    }
    const QString code = QString::number(date.year());
    for (const auto& ex : exercices) {
        if (ex->code == code)
            throw noyau::ErreurDateHorsExercice(
                QStringLiteral("Aucun exercice ne couvre le %1 (l'exercice %2 va du %3 au %4).")
                    .arg(date.toString(QStringLiteral("dd/MM/yyyy")), ex->code,
                         ex->date_debut.toString(QStringLiteral("dd/MM/yyyy")),
                         ex->date_fin.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    return {std::make_shared<modeles::Exercice>(modeles::Exercice::annee_civile(date.year())), true};
}

std::vector<modeles::ExerciceRef> en_references(const std::vector<modeles::Exercice>& exercices)
{
    std::vector<modeles::ExerciceRef> refs;
    refs.reserve(exercices.size());
    for (const auto& e : exercices)
        refs.push_back(std::make_shared<modeles::Exercice>(e));
    return refs;
}

QDate date_texte(const QVariant& valeur)
{
    return QDate::fromString(valeur.toString().left(10), Qt::ISODate);
}

} // namespace

struct ComptabiliteIntegration::Chargement {
    std::vector<EcritureRef> ecritures;
    QHash<QString, modeles::Totaux> totaux;
    QSet<QString> ids_dans_totaux;     // postings of the meantime already in `totaux`
    BilanRattrapage bilan;
    qint64 duree_ms = 0;
};

ComptabiliteIntegration::ComptabiliteIntegration(std::shared_ptr<StockageInterface> stockage,
                                                 std::shared_ptr<ChargeurPlanComptable> chargeur, Options options,
                                                 QObject* parent)
    : QObject(parent), m_stockage(std::move(stockage)), m_chargeur(std::move(chargeur)), m_options(options)
{
    journal()->info("🔧 Service Comptabilité intégré");
}

ComptabiliteIntegration::ComptabiliteIntegration(std::shared_ptr<StockageInterface> stockage,
                                                 std::shared_ptr<ChargeurPlanComptable> chargeur, QObject* parent)
    : ComptabiliteIntegration(std::move(stockage), std::move(chargeur), Options{}, parent)
{
}

ComptabiliteIntegration::~ComptabiliteIntegration()
{
    if (g_instance == this)
        g_instance = nullptr;
    if (m_chargement.valid())
        m_chargement.wait();
}

ComptabiliteIntegration* ComptabiliteIntegration::instance()
{
    return g_instance;
}

void ComptabiliteIntegration::definir_instance(ComptabiliteIntegration* integration)
{
    g_instance = integration;
}

void ComptabiliteIntegration::demarrer(bool en_arriere_plan)
{
    if (m_demarre)
        return;
    m_stockage->initialiser();
    m_exercices = en_references(m_stockage->obtenir_tous_exercices());

    const QDate aujourdhui = QDate::currentDate();
    try {
        ExerciceChoisi choix = choisir(m_exercices, aujourdhui);
        if (choix.a_creer) {
            m_stockage->sauvegarder_exercice(*choix.exercice);
            m_exercices.push_back(choix.exercice);
            journal()->info("✅ Nouvel exercice {} créé", u8(choix.exercice->code));
        } else {
            journal()->info("✅ Exercice existant: {}", u8(choix.exercice->code));
        }
        m_exercice_courant = choix.exercice;
    } catch (const noyau::ErreurMoteur& e) {
        // Today's year is closed, or its code is taken by a year that does not
        // hold today: the books still open, postings of today are refused.
        journal()->warn("⚠️ {}", e.what());
        for (const auto& ex : m_exercices)
            if (ex->contient_date(aujourdhui))
                m_exercice_courant = ex;
        if (!m_exercice_courant)
            m_exercice_courant = std::make_shared<Exercice>(Exercice::annee_civile(aujourdhui.year()));
    }
    m_moteur = std::make_unique<MoteurComptable>(m_chargeur, m_exercice_courant);
    m_demarre = true;

    const QHash<QString, qint64> bornes = m_options.rattrapage ? bornes_rattrapage() : QHash<QString, qint64>{};
    if (en_arriere_plan) {
        m_chargement = std::async(std::launch::async, [this, bornes] {
            // The worker's connection to the books closes with the worker.
            const auto fermer = qScopeGuard([this] {
                if (auto* sql = dynamic_cast<stockage::StockageSQLAlchemy*>(m_stockage.get()))
                    sql->fermer_connexion_du_fil();
            });
            std::shared_ptr<Chargement> resultat = charger(bornes);
            QMetaObject::invokeMethod(this, [this] { installer(); }, Qt::QueuedConnection);
            return resultat;
        });
    } else {
        std::promise<std::shared_ptr<Chargement>> promesse;
        m_chargement = promesse.get_future();
        try {
            promesse.set_value(charger(bornes));
        } catch (...) {
            promesse.set_exception(std::current_exception());
        }
        installer();
    }
}

// The highest id of each kind of event, read before the hub is connected: the
// catch-up takes the events up to them, the slots every later one.
QHash<QString, qint64> ComptabiliteIntegration::bornes_rattrapage() const
{
    QHash<QString, qint64> bornes;
    try {
        session_scope(
            [&](Session& s) {
                for (const QString& table : {QStringLiteral("Factures"), QStringLiteral("depenses"),
                                             QStringLiteral("paiements_clients"),
                                             QStringLiteral("paiements_fournisseurs"),
                                             QStringLiteral("annulations_paiements_clients")}) {
                    const QString cle = table == QStringLiteral("Factures") ? QStringLiteral("ID_Facture")
                                                                            : QStringLiteral("id");
                    QSqlQuery q = s.exec(QStringLiteral("SELECT MAX(\"%1\") FROM \"%2\"").arg(cle, table));
                    bornes.insert(table, q.next() ? q.value(0).toLongLong() : 0);
                }
                // The highest id ever given to an expense (a deleted last
                // one included): below it, a missing row is a deletion.
                qint64 attribuees = bornes.value(QStringLiteral("depenses"));
                if (s.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'"))
                        .next()) {
                    QSqlQuery q = s.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'depenses'"));
                    if (q.next())
                        attribuees = std::max(attribuees, q.value(0).toLongLong());
                }
                bornes.insert(QStringLiteral("depenses_attribuees"), attribuees);
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("❌ Rattrapage comptable impossible : {}", e.what());
        bornes.clear();
    }
    return bornes;
}

std::shared_ptr<ComptabiliteIntegration::Chargement> ComptabiliteIntegration::charger(const QHash<QString, qint64>& bornes)
{
    QElapsedTimer chrono;
    chrono.start();
    auto resultat = std::make_shared<Chargement>();
    if (!bornes.isEmpty())
        resultat->bilan = rattraper(bornes);

    const QDate debut = m_exercice_courant->date_debut;
    {
        QMutexLocker verrou(&m_verrou_attente);
        resultat->totaux = m_stockage->obtenir_totaux_avant(debut);
        for (const auto& e : m_en_attente)
            resultat->ids_dans_totaux.insert(e->id);
    }
    std::vector<Ecriture> lues = m_stockage->obtenir_ecritures_par_periode(debut, FIN_DES_TEMPS);
    if (auto* sql = dynamic_cast<stockage::StockageSQLAlchemy*>(m_stockage.get())) {
        for (const auto& illisible : sql->illisibles_derniere_lecture())
            journal()->error("❌ Écriture comptable illisible ignorée ({}) : {}", u8(illisible.id),
                             u8(illisible.raison));
    }
    resultat->ecritures.reserve(lues.size());
    for (auto& e : lues)
        resultat->ecritures.push_back(std::make_shared<Ecriture>(std::move(e)));
    resultat->duree_ms = chrono.elapsed();
    return resultat;
}

ComptabiliteIntegration::BilanRattrapage ComptabiliteIntegration::rattraper(const QHash<QString, qint64>& bornes)
{
    BilanRattrapage bilan;
    std::vector<ExerciceRef> exercices = en_references(m_stockage->obtenir_tous_exercices());
    std::map<QString, std::unique_ptr<MoteurComptable>> verificateurs;
    std::vector<Ecriture> lot;

    auto ecrire_lot = [&] {
        if (lot.empty())
            return;
        for (int essai = 1;; ++essai) {
            try {
                m_stockage->sauvegarder_ecritures(lot);
                bilan.postees += int(lot.size());
                break;
            } catch (const stockage::ErreurBaseVerrouillee& e) {
                if (essai >= m_options.essais_verrou) {
                    journal()->error("❌ Rattrapage comptable interrompu : {}", e.what());
                    bilan.refusees += int(lot.size());
                    break;
                }
                QThread::msleep(ulong(m_options.attente_verrou_ms));
            } catch (const std::exception& e) {
                journal()->error("❌ Rattrapage comptable : lot non enregistré : {}", e.what());
                bilan.refusees += int(lot.size());
                break;
            }
        }
        lot.clear();
    };

    // `seule`: stored at once, unless its piece is stored meanwhile.
    auto traiter = [&](const QString& quoi, const std::optional<Ecriture>& e, bool seule = false) {
        if (!e)
            return;
        try {
            ExerciceChoisi choix = choisir(exercices, e->date);
            if (choix.a_creer) {
                m_stockage->sauvegarder_exercice(*choix.exercice);
                exercices.push_back(choix.exercice);
                journal()->info("✅ Nouvel exercice {} créé", u8(choix.exercice->code));
            }
            auto& verif = verificateurs[choix.exercice->code];
            if (!verif)
                verif = std::make_unique<MoteurComptable>(m_chargeur, choix.exercice);
            verif->verifier_ecriture(*e);
            if (seule) {
                ecrire_lot();
                bilan.postees += m_stockage->sauvegarder_ecriture_si_piece_absente(*e) ? 1 : 0;
                return;
            }
            lot.push_back(*e);
            if (int(lot.size()) >= m_options.taille_lot)
                ecrire_lot();
        } catch (const noyau::ErreurExerciceCloture&) {
            ++bilan.annee_close;
        } catch (const std::exception& ex) {
            ++bilan.refusees;
            journal()->error("❌ Rattrapage comptable : {} non comptabilisée : {}", u8(quoi), ex.what());
        }
    };

    // The rows of one kind of event up to its bound, read in one unit of
    // work and closed before the store is written.
    auto lire = [&](const QString& sql, qint64 borne) {
        std::vector<QVariantList> lignes;
        session_scope(
            [&](Session& s) {
                QSqlQuery q = s.exec(sql, {borne});
                const int n = q.record().count();
                while (q.next()) {
                    QVariantList l;
                    for (int i = 0; i < n; ++i)
                        l << q.value(i);
                    lignes.push_back(std::move(l));
                }
            },
            Verrou::Lecture);
        return lignes;
    };
    auto pieces = [&](const QString& prefixe) {
        const QStringList liste = m_stockage->obtenir_pieces_commencant_par(prefixe);
        return QSet<QString>(liste.begin(), liste.end());
    };

    int sans_mode = 0;
    try {
        // Sales and purchases: the invoice keeps no mode, so the paid part is
        // taken as cash (571) and the rest as owed.
        {
            const bool rien = bornes.value(QStringLiteral("Factures")) <= 0;
            const QSet<QString> ventes = rien ? QSet<QString>{} : pieces(ea::PREFIXE_VENTE);
            const QSet<QString> achats = rien ? QSet<QString>{} : pieces(ea::PREFIXE_ACHAT);
            for (const auto& l : lire(QStringLiteral("SELECT ID_Facture, Type_Facture, Total_Montant, Montant_Paye, "
                                                     "Date_Facture FROM Factures WHERE ID_Facture <= ? "
                                                     "ORDER BY ID_Facture"),
                                      bornes.value(QStringLiteral("Factures")))) {
                const qint64 id = l[0].toLongLong();
                const qint64 total = arrondir_montant(l[2].toDouble());
                const qint64 paye = arrondir_montant(l[3].toDouble());
                const QDate date = date_texte(l[4]);
                if (l[1].toString() == QStringLiteral("VENTE")) {
                    if (ventes.contains(ea::PREFIXE_VENTE + QString::number(id)))
                        continue;
                    DonneesVente v;
                    v.facture_id = id;
                    v.montant = total;
                    v.montant_paye = paye;
                    v.mode_paiement = paye >= total ? ModesPaiement::ESPECES
                                      : paye > 0    ? ModesPaiement::CREDIT_PARTIEL
                                                    : ModesPaiement::CREDIT;
                    v.date = QDateTime(date, QTime(0, 0));
                    ++sans_mode;
                    traiter(QStringLiteral("la vente #%1").arg(id), ea::ecriture_vente(id, v));
                } else if (l[1].toString() == QStringLiteral("ACHAT")) {
                    if (achats.contains(ea::PREFIXE_ACHAT + QString::number(id)))
                        continue;
                    DonneesAchat a;
                    a.id = id;
                    a.total_montant = double(total);
                    a.montant_paye = double(paye);
                    a.mode_paiement = ModesPaiement::ESPECES;
                    a.date_facture = QDateTime(date, QTime(0, 0));
                    ++sans_mode;
                    traiter(QStringLiteral("l'achat #%1").arg(id), ea::ecriture_achat(id, a));
                }
            }
        }
        {
            const qint64 attribuees = bornes.value(QStringLiteral("depenses_attribuees"));
            const QSet<QString> faites = attribuees <= 0 ? QSet<QString>{} : pieces(ea::PREFIXE_DEPENSE);
            for (const auto& l : lire(QStringLiteral("SELECT id, montant, categorie, mode_paiement, date_depense "
                                                     "FROM depenses WHERE id <= ? ORDER BY id"),
                                      bornes.value(QStringLiteral("depenses")))) {
                const qint64 id = l[0].toLongLong();
                if (faites.contains(ea::PREFIXE_DEPENSE + QString::number(id)))
                    continue;
                DonneesDepense d;
                d.depense_id = id;
                d.montant = arrondir_montant(l[1].toDouble());
                d.categorie = l[2].toString();
                d.mode_paiement = l[3].isNull() ? ModesPaiement::ESPECES : l[3].toString();
                d.date = date_texte(l[4]);
                traiter(QStringLiteral("la dépense #%1").arg(id), ea::ecriture_depense(id, d));
            }

            // Deleted expenses whose entry remains without its reversal (the
            // deletion's posting failed, or the program stopped before it).
            // Only ids given before this start count: a later expense is
            // posted, and deleted, by the signals.
            QSet<qint64> restantes;
            if (!faites.isEmpty())
                for (const auto& l : lire(QStringLiteral("SELECT id FROM depenses WHERE id <= ?"), attribuees))
                    restantes.insert(l[0].toLongLong());
            for (const QString& piece : faites) {
                bool ok = false;
                const qint64 id = piece.mid(ea::PREFIXE_DEPENSE.size()).toLongLong(&ok);
                if (!ok || id > attribuees || piece != ea::piece_depense(id) || restantes.contains(id) ||
                    faites.contains(ea::piece_annulation_depense(id)))
                    continue;
                QStringList remarques;
                std::optional<Ecriture> e = annulation_depense(id, QDate::currentDate(), &remarques);
                for (const QString& r : remarques)
                    journal()->warn("⚠️ {}", u8(r));
                // One by one and only when absent: the deletion's own posting
                // may land meanwhile.
                traiter(QStringLiteral("la suppression de la dépense #%1").arg(id), e, true);
            }
        }
        {
            const QSet<QString> faits = bornes.value(QStringLiteral("paiements_clients")) <= 0
                                            ? QSet<QString>{}
                                            : pieces(ea::PREFIXE_PAIEMENT_CLIENT);
            for (const auto& l : lire(QStringLiteral("SELECT id, client_id, montant, mode_paiement, date_paiement "
                                                     "FROM paiements_clients WHERE id <= ? ORDER BY id"),
                                      bornes.value(QStringLiteral("paiements_clients")))) {
                const qint64 id = l[0].toLongLong();
                if (faits.contains(ea::PREFIXE_PAIEMENT_CLIENT + QString::number(id)))
                    continue;
                DonneesPaiementClient p;
                p.paiement_id = id;
                p.client_id = l[1].toLongLong();
                p.montant = l[2].toDouble();
                p.mode_paiement = l[3].isNull() ? ModesPaiement::ESPECES : l[3].toString();
                p.date_paiement = date_texte(l[4]);
                traiter(QStringLiteral("le paiement client #%1").arg(id), ea::ecriture_paiement_client(id, p));
            }
        }
        {
            const QSet<QString> faits = bornes.value(QStringLiteral("paiements_fournisseurs")) <= 0
                                            ? QSet<QString>{}
                                            : pieces(ea::PREFIXE_PAIEMENT_FOURNISSEUR);
            for (const auto& l : lire(QStringLiteral("SELECT id, fournisseur_id, montant, mode_paiement, date_paiement "
                                                     "FROM paiements_fournisseurs WHERE id <= ? ORDER BY id"),
                                      bornes.value(QStringLiteral("paiements_fournisseurs")))) {
                const qint64 id = l[0].toLongLong();
                if (faits.contains(ea::PREFIXE_PAIEMENT_FOURNISSEUR + QString::number(id)))
                    continue;
                DonneesPaiementFournisseur p;
                p.paiement_id = id;
                p.fournisseur_id = l[1].toLongLong();
                p.montant = l[2].toDouble();
                p.mode_paiement = l[3].isNull() ? ModesPaiement::ESPECES : l[3].toString();
                p.date = QDateTime(date_texte(l[4]), QTime(0, 0));
                traiter(QStringLiteral("le paiement fournisseur #%1").arg(id),
                        ea::ecriture_paiement_fournisseur(id, p));
            }
        }
        {
            // Cancelled customer payments: a reversal reads its payment's
            // stored entry, so the payments above are stored first.
            ecrire_lot();
            const qint64 borne = bornes.value(QStringLiteral("annulations_paiements_clients"));
            const QSet<QString> faits = borne <= 0 ? QSet<QString>{} : pieces(ea::PREFIXE_PAIEMENT_CLIENT);
            for (const auto& l : lire(QStringLiteral("SELECT paiement_id, date_annulation FROM "
                                                     "annulations_paiements_clients WHERE id <= ? ORDER BY id"),
                                      borne)) {
                const qint64 id = l[0].toLongLong();
                if (faits.contains(ea::piece_annulation_paiement_client(id)))
                    continue;
                if (!faits.contains(ea::piece_paiement_client(id))) {
                    journal()->info("ℹ️ Annulation du paiement client #{} : le paiement n'a pas d'écriture {}, "
                                    "rien à contre-passer",
                                    id, u8(ea::piece_paiement_client(id)));
                    continue;
                }
                QStringList remarques;
                std::optional<Ecriture> e = annulation_paiement_client(id, date_texte(l[1]), &remarques);
                for (const QString& r : remarques)
                    journal()->warn("⚠️ {}", u8(r));
                traiter(QStringLiteral("l'annulation du paiement client #%1").arg(id), e);
            }
        }
        ecrire_lot();
    } catch (const std::exception& e) {
        bilan.refusees += int(lot.size());
        lot.clear();
        journal()->error("❌ Rattrapage comptable interrompu : {}", e.what());
    }
    if (bilan.postees > 0 || bilan.refusees > 0)
        journal()->info("📊 Rattrapage comptable : {} écriture(s) passée(s), {} en échec, {} en exercice clôturé "
                        "(factures sans mode de paiement : part payée en caisse 571)",
                        bilan.postees, bilan.refusees, bilan.annee_close);
    (void)sans_mode;
    return bilan;
}

void ComptabiliteIntegration::installer()
{
    if (m_charge || !m_chargement.valid())
        return;
    std::shared_ptr<Chargement> resultat;
    try {
        resultat = m_chargement.get();
    } catch (const std::exception& e) {
        resultat = std::make_shared<Chargement>();
        signaler_echec(QStringLiteral("La comptabilité n'a pas pu être chargée : %1").arg(phrase_stockage(e)));
        journal()->error("❌ Chargement comptable : {}", e.what());
    }
    m_bilan = resultat->bilan;
    try {
        // Years the catch-up created are stored; the engine keeps its own year.
        std::vector<ExerciceRef> exercices = en_references(m_stockage->obtenir_tous_exercices());
        for (auto& ex : exercices)
            if (ex->code == m_exercice_courant->code)
                ex = m_exercice_courant;
        m_exercices = std::move(exercices);
    } catch (const std::exception& e) {
        journal()->error("❌ Exercices comptables illisibles : {}", e.what());
    }

    auto moteur = std::make_unique<MoteurComptable>(m_chargeur, m_exercice_courant);
    moteur->debut_memoire = m_exercice_courant->date_debut;
    moteur->totaux_reportes = std::move(resultat->totaux);
    moteur->ecritures = std::move(resultat->ecritures);
    {
        QMutexLocker verrou(&m_verrou_attente);
        QSet<QString> ids;
        ids.reserve(int(moteur->ecritures.size()));
        for (const auto& e : moteur->ecritures)
            ids.insert(e->id);
        for (const auto& e : m_en_attente) {
            if (e->date >= *moteur->debut_memoire) {
                if (!ids.contains(e->id))
                    moteur->ecritures.push_back(e);
            } else if (!resultat->ids_dans_totaux.contains(e->id)) {
                ajouter_totaux(moteur->totaux_reportes, *e);
            }
        }
        m_en_attente.clear();
        m_moteur = std::move(moteur);
        m_charge = true;
    }
    journal()->info("✅ {} écritures chargées ({} ms)", m_moteur->ecritures.size(), resultat->duree_ms);
    if (m_bilan.refusees > 0)
        signaler_echec(QStringLiteral("%1 opération(s) n'ont pas pu être comptabilisées au démarrage ; "
                                      "elles seront reprises au prochain démarrage.")
                           .arg(m_bilan.refusees));
    emit chargement_termine();
}

void ComptabiliteIntegration::attendre_chargement()
{
    if (m_charge || !m_chargement.valid())
        return;
    journal()->info("{}", u8(MESSAGE_CHARGEMENT));
    m_chargement.wait();
    installer();
}

ComptabiliteIntegration::MoteurComptable& ComptabiliteIntegration::moteur()
{
    attendre_chargement();
    if (!m_moteur)
        throw ErreurValeur(QStringLiteral("La comptabilité n'est pas démarrée"));
    return *m_moteur;
}

std::vector<ComptabiliteIntegration::Exercice> ComptabiliteIntegration::exercices() const
{
    std::vector<Exercice> liste;
    for (const auto& e : m_exercices)
        liste.push_back(*e);
    return liste;
}

std::unique_ptr<ComptabiliteIntegration::MoteurComptable>
ComptabiliteIntegration::moteur_depuis(const std::optional<QDate>& debut, const std::optional<QDate>& fin)
{
    auto moteur = std::make_unique<MoteurComptable>(m_chargeur, m_exercice_courant);
    if (!debut) {
        stockage::LectureEcritures lues = m_stockage->obtenir_toutes_ecritures();
        for (const auto& illisible : lues.illisibles)
            journal()->error("❌ Écriture comptable illisible ignorée ({}) : {}", u8(illisible.id),
                             u8(illisible.raison));
        for (auto& e : lues.ecritures)
            moteur->ecritures.push_back(std::make_shared<Ecriture>(std::move(e)));
        return moteur;
    }
    moteur->debut_memoire = *debut;
    moteur->totaux_reportes = m_stockage->obtenir_totaux_avant(*debut);
    for (auto& e : m_stockage->obtenir_ecritures_par_periode(*debut, fin.value_or(FIN_DES_TEMPS)))
        moteur->ecritures.push_back(std::make_shared<Ecriture>(std::move(e)));
    return moteur;
}

ComptabiliteIntegration::MoteurComptable& ComptabiliteIntegration::moteur_pour(const std::optional<QDate>& debut,
                                                                             std::unique_ptr<MoteurComptable>& tampon)
{
    MoteurComptable& livres = moteur();
    if (!livres.debut_memoire || (debut && *debut >= *livres.debut_memoire))
        return livres;
    tampon = moteur_depuis(debut);
    return *tampon;
}

etats::Bilan ComptabiliteIntegration::get_bilan(const std::optional<QDate>& date_bilan)
{
    // The balance sheet needs its year's movements: an engine cut at the
    // start of the date's calendar year.
    const QDate date = date_bilan.value_or(QDate::currentDate());
    std::unique_ptr<MoteurComptable> tampon;
    return etats::BilanGenerator(moteur_pour(QDate(date.year(), 1, 1), tampon)).generer(date);
}

etats::CompteResultat ComptabiliteIntegration::get_compte_resultat(const QDate& date_debut, const QDate& date_fin)
{
    std::unique_ptr<MoteurComptable> tampon;
    return etats::CompteResultatGenerator(moteur_pour(date_debut, tampon)).generer(date_debut, date_fin);
}

ComptabiliteIntegration::ExerciceChoisi ComptabiliteIntegration::exercice_pour_date(const QDate& date) const
{
    return choisir(m_exercices, date);
}

ComptabiliteIntegration::ExerciceRef ComptabiliteIntegration::creer_exercice(const Exercice& exercice)
{
    for (const auto& ex : m_exercices)
        if (ex->code == exercice.code)
            throw ErreurValeur(QStringLiteral("L'exercice %1 existe déjà").arg(exercice.code));
    if (m_stockage->obtenir_exercice(exercice.code))
        throw ErreurValeur(QStringLiteral("L'exercice %1 existe déjà").arg(exercice.code));
    auto ref = std::make_shared<Exercice>(exercice);
    m_stockage->sauvegarder_exercice(*ref);
    m_exercices.push_back(ref);
    return ref;
}

ComptabiliteIntegration::ExerciceRef ComptabiliteIntegration::cloturer_exercice(const QString& code)
{
    ExerciceRef cible;
    for (const auto& ex : m_exercices)
        if (ex->code == code)
            cible = ex;
    if (!cible)
        throw ErreurValeur(QStringLiteral("L'exercice %1 n'existe pas").arg(code));
    if (cible->cloture)
        throw ErreurValeur(QStringLiteral("L'exercice %1 est déjà clôturé").arg(code));
    const std::optional<Exercice> stocke = m_stockage->cloturer_exercice(code);
    if (!stocke)
        throw ErreurValeur(QStringLiteral("L'exercice %1 n'existe pas").arg(code));
    // The very object the engine and the postings test: closed for all of them.
    cible->cloturer(stocke->date_cloture);
    journal()->info("🔒 Exercice {} clôturé", u8(code));
    return cible;
}

void ComptabiliteIntegration::ajouter_en_memoire(const EcritureRef& ecriture)
{
    if (!m_charge) {
        m_en_attente.push_back(ecriture);
        return;
    }
    if (m_moteur->debut_memoire && ecriture->date < *m_moteur->debut_memoire)
        ajouter_totaux(m_moteur->totaux_reportes, *ecriture);
    else
        m_moteur->ecritures.push_back(ecriture);
}

ComptabiliteIntegration::Resultat ComptabiliteIntegration::enregistrer(const Ecriture& ecriture)
{
    if (!m_moteur)
        return {Etat::NonEnregistree, QStringLiteral("La comptabilité n'est pas démarrée")};
    ExerciceChoisi choix;
    try {
        choix = exercice_pour_date(ecriture.date);
        // The engine checks the entry against the year of its date.
        const ExerciceRef annee_moteur = m_moteur->exercice;
        m_moteur->exercice = choix.exercice;
        try {
            m_moteur->verifier_ecriture(ecriture);
        } catch (...) {
            m_moteur->exercice = annee_moteur;
            throw;
        }
        m_moteur->exercice = annee_moteur;
    } catch (const std::exception& e) {
        return {Etat::Refusee, QString::fromUtf8(e.what())};
    }

    // Stored first; memory only once stored. While the worker loads, the
    // lock orders this with its read of the carried totals.
    std::unique_ptr<QMutexLocker<QMutex>> verrou;
    if (!m_charge)
        verrou = std::make_unique<QMutexLocker<QMutex>>(&m_verrou_attente);
    for (int essai = 1;; ++essai) {
        try {
            if (choix.a_creer) {
                m_stockage->sauvegarder_exercice(*choix.exercice);
                m_exercices.push_back(choix.exercice);
                choix.a_creer = false;
                journal()->info("✅ Nouvel exercice {} créé", u8(choix.exercice->code));
            }
            if (!m_stockage->sauvegarder_ecriture_si_piece_absente(ecriture))
                return {Etat::DejaPresente,
                        QStringLiteral("La pièce %1 est déjà comptabilisée").arg(ecriture.piece.value_or(QString()))};
            break;
        } catch (const stockage::ErreurBaseVerrouillee& e) {
            if (essai >= m_options.essais_verrou) {
                journal()->error("❌ Erreur écriture comptable: {}", e.what());
                return {Etat::NonEnregistree, phrase_stockage(e)};
            }
            journal()->warn("⚠️ Base verrouillée, tentative {}/{}...", essai + 1, m_options.essais_verrou);
            QThread::msleep(ulong(m_options.attente_verrou_ms));
        } catch (const std::exception& e) {
            journal()->error("❌ Erreur écriture comptable: {}", e.what());
            return {Etat::NonEnregistree, phrase_stockage(e)};
        }
    }
    auto ref = std::make_shared<Ecriture>(ecriture);
    ajouter_en_memoire(ref);
    verrou.reset();
    emit ecriture_enregistree(ref->id);
    return {Etat::Enregistree, QString()};
}

ComptabiliteIntegration::Resultat ComptabiliteIntegration::enregistrer_ensemble(const std::vector<Ecriture>& ecritures)
{
    if (!m_moteur)
        return {Etat::NonEnregistree, QStringLiteral("La comptabilité n'est pas démarrée")};
    if (ecritures.empty())
        return {Etat::RienAPoster, QString()};
    std::vector<ExerciceRef> a_creer;
    try {
        const ExerciceRef annee_moteur = m_moteur->exercice;
        for (const Ecriture& ecriture : ecritures) {
            ExerciceChoisi choix = exercice_pour_date(ecriture.date);
            // Two entries of one new year create it once.
            for (const ExerciceRef& deja : a_creer)
                if (deja->code == choix.exercice->code)
                    choix = {deja, false};
            m_moteur->exercice = choix.exercice;
            try {
                m_moteur->verifier_ecriture(ecriture);
            } catch (...) {
                m_moteur->exercice = annee_moteur;
                throw;
            }
            m_moteur->exercice = annee_moteur;
            if (choix.a_creer)
                a_creer.push_back(choix.exercice);
        }
    } catch (const std::exception& e) {
        return {Etat::Refusee, QString::fromUtf8(e.what())};
    }

    std::unique_ptr<QMutexLocker<QMutex>> verrou;
    if (!m_charge)
        verrou = std::make_unique<QMutexLocker<QMutex>>(&m_verrou_attente);
    try {
        for (const ExerciceRef& annee : a_creer) {
            m_stockage->sauvegarder_exercice(*annee);
            m_exercices.push_back(annee);
            journal()->info("✅ Nouvel exercice {} créé", u8(annee->code));
        }
        m_stockage->sauvegarder_ecritures(ecritures);
    } catch (const std::exception& e) {
        journal()->error("❌ Erreur écriture comptable: {}", e.what());
        return {Etat::NonEnregistree, phrase_stockage(e)};
    }
    QStringList ids;
    for (const Ecriture& ecriture : ecritures) {
        auto ref = std::make_shared<Ecriture>(ecriture);
        ajouter_en_memoire(ref);
        ids.append(ref->id);
    }
    verrou.reset();
    for (const QString& id : ids)
        emit ecriture_enregistree(id);
    return {Etat::Enregistree, QString()};
}

void ComptabiliteIntegration::signaler_echec(const QString& message)
{
    journal()->error("❌ {}", u8(message));
    if (ProcessSignals::exists())
        emit notification_signals().show_popup(message, QStringLiteral("warning"));
}

void ComptabiliteIntegration::poster(const QString& evenement,
                                     const std::function<std::optional<Ecriture>(QStringList*)>& construire)
{
    try {
        journal()->info("📊 Création écriture pour {}", u8(evenement));
        QStringList remarques;
        std::optional<Ecriture> ecriture;
        try {
            ecriture = construire(&remarques);
        } catch (const std::exception& e) {
            for (const QString& r : remarques)
                journal()->warn("⚠️ {}", u8(r));
            signaler_echec(QStringLiteral("Écriture comptable non enregistrée pour %1 : %2").arg(evenement,
                                                                                              QString::fromUtf8(e.what())));
            return;
        }
        for (const QString& r : remarques)
            journal()->warn("⚠️ {}", u8(r));
        if (!ecriture)
            return;
        const Resultat r = enregistrer(*ecriture);
        switch (r.etat) {
        case Etat::Enregistree: {
            QStringList lignes;
            for (const auto& l : ecriture->lignes)
                lignes << QStringLiteral("%1 %2 %3").arg(l.debit ? QStringLiteral("D") : QStringLiteral("C"), l.compte,
                                                         QString::number(l.montant()));
            journal()->info("✅ Écriture enregistrée pour {} ({}) : {}", u8(evenement),
                            u8(ecriture->piece.value_or(QString())), u8(lignes.join(QStringLiteral(", "))));
            break;
        }
        case Etat::DejaPresente:
            journal()->info("ℹ️ {} : {}", u8(evenement), u8(r.message));
            break;
        case Etat::RienAPoster:
            break;
        case Etat::Refusee:
        case Etat::NonEnregistree:
            signaler_echec(QStringLiteral("Écriture comptable non enregistrée pour %1 : %2. "
                                          "Elle sera reprise au prochain démarrage.")
                               .arg(evenement, r.message));
            break;
        }
    } catch (const std::exception& e) {
        // Nothing leaves a slot.
        journal()->error("❌ Erreur écriture comptable ({}): {}", u8(evenement), e.what());
    }
}

void ComptabiliteIntegration::on_vente_validee(qint64 facture_id, const DonneesVente& vente)
{
    poster(QStringLiteral("la vente #%1").arg(facture_id),
           [&](QStringList* r) { return ea::ecriture_vente(facture_id, vente, r); });
}

void ComptabiliteIntegration::on_achat_valide(qint64 facture_id, const DonneesAchat& achat)
{
    poster(QStringLiteral("l'achat #%1").arg(facture_id),
           [&](QStringList* r) { return ea::ecriture_achat(facture_id, achat, r); });
}

void ComptabiliteIntegration::on_depense_ajoutee(qint64 depense_id, const DonneesDepense& depense)
{
    poster(QStringLiteral("la dépense #%1").arg(depense_id),
           [&](QStringList* r) { return ea::ecriture_depense(depense_id, depense, r); });
}

void ComptabiliteIntegration::on_paiement_client_effectue(qint64 paiement_id, const DonneesPaiementClient& paiement)
{
    poster(QStringLiteral("le paiement client #%1").arg(paiement_id),
           [&](QStringList* r) { return ea::ecriture_paiement_client(paiement_id, paiement, r); });
}

void ComptabiliteIntegration::on_paiement_fournisseur_effectue(qint64 paiement_id,
                                                               const DonneesPaiementFournisseur& paiement)
{
    poster(QStringLiteral("le paiement fournisseur #%1").arg(paiement_id),
           [&](QStringList* r) { return ea::ecriture_paiement_fournisseur(paiement_id, paiement, r); });
}

std::optional<ComptabiliteIntegration::Ecriture>
ComptabiliteIntegration::annulation_paiement_client(qint64 paiement_id, const QDate& date, QStringList* remarques)
{
    const QString piece = ea::piece_paiement_client(paiement_id);
    const std::vector<Ecriture> paiements = m_stockage->obtenir_ecritures_par_piece(piece);
    if (paiements.empty()) {
        if (remarques)
            *remarques << QStringLiteral("Annulation du paiement client #%1 : le paiement n'a pas d'écriture %2, "
                                         "rien à contre-passer")
                              .arg(paiement_id)
                              .arg(piece);
        return std::nullopt;
    }
    return ea::ecriture_annulation_paiement_client(paiement_id, paiements.front(), date, remarques);
}

void ComptabiliteIntegration::on_paiement_client_annule(qint64 paiement_id)
{
    poster(QStringLiteral("l'annulation du paiement client #%1").arg(paiement_id), [&](QStringList* r) {
        // The cancellation's day is its trace row's, written in the same unit
        // of work as the cancellation.
        QDate date;
        session_scope(
            [&](Session& s) {
                QSqlQuery q = s.exec(QStringLiteral("SELECT date_annulation FROM annulations_paiements_clients "
                                                    "WHERE paiement_id = ?"),
                                     {paiement_id});
                if (q.next())
                    date = date_texte(q.value(0));
            },
            Verrou::Lecture);
        return annulation_paiement_client(paiement_id, date, r);
    });
}

std::optional<ComptabiliteIntegration::Ecriture>
ComptabiliteIntegration::annulation_depense(qint64 depense_id, const QDate& date, QStringList* remarques)
{
    const QString piece = ea::piece_depense(depense_id);
    const std::vector<Ecriture> depenses = m_stockage->obtenir_ecritures_par_piece(piece);
    if (depenses.empty()) {
        if (remarques)
            *remarques << QStringLiteral("Suppression de la dépense #%1 : la dépense n'a pas d'écriture %2, "
                                         "rien à contre-passer")
                              .arg(depense_id)
                              .arg(piece);
        return std::nullopt;
    }
    return ea::ecriture_annulation_depense(depense_id, depenses.front(), date, remarques);
}

void ComptabiliteIntegration::on_depense_supprimee(qint64 depense_id)
{
    // The hub announces a deletion right after its commit: its day is today.
    poster(QStringLiteral("la suppression de la dépense #%1").arg(depense_id),
           [&](QStringList* r) { return annulation_depense(depense_id, QDate::currentDate(), r); });
}

void ComptabiliteIntegration::on_paiement_effectue(const QVariantMap&)
{
    // The entry of a customer payment comes from paiement_client_effectue.
    journal()->info("📊 Création écriture pour paiement client");
}

void ComptabiliteIntegration::connecter_signaux(GlobalSignals& hub)
{
    connect(&hub.ventes, &VenteSignals::vente_validee, this, &ComptabiliteIntegration::on_vente_validee);
    connect(&hub.ventes, &VenteSignals::paiement_effectue, this, &ComptabiliteIntegration::on_paiement_effectue);
    connect(&hub.achats, &AchatSignals::achat_cree, this, &ComptabiliteIntegration::on_achat_valide);
    connect(&hub.depenses, &DepenseSignals::depense_ajoutee, this, &ComptabiliteIntegration::on_depense_ajoutee);
    connect(&hub.depenses, &DepenseSignals::depense_supprimee, this, &ComptabiliteIntegration::on_depense_supprimee);
    connect(&hub.paiements, &PaiementSignals::paiement_client_effectue, this,
            &ComptabiliteIntegration::on_paiement_client_effectue);
    connect(&hub.paiements, &PaiementSignals::paiement_fournisseur_effectue, this,
            &ComptabiliteIntegration::on_paiement_fournisseur_effectue);
    connect(&hub.paiements, &PaiementSignals::paiement_client_annule, this,
            &ComptabiliteIntegration::on_paiement_client_annule);
    journal()->info("✅ Signaux comptables connectés");
}
