// The owner of the process's books: how they start and load (`demarrer`,
// the worker's `charger`, `installer`), what reads them (the engine, an
// engine for another period, the statements, the fiscal years), what stores
// an entry in them (`enregistrer`) and the hub's slots, which post an
// event's entry after its commit. The catch-up the worker runs before the
// load is rattrapage_comptable.cpp; the entry written inside an event's own
// transaction, ecriture_en_transaction.cpp.
//
// From the start, before the books load, a thread of its own
// (`PointsDeControle`) takes the shop file's checkpoints: no connection of
// the program to the file checkpoints inside a unit of work below the log's
// hard bound, the catch-up's included.
#include "core/services/comptabilite_integration.h"

#include "comptabilite_pelvor/noyau/exceptions.h"
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/utils/erreurs.h"
#include "core/db/borne_du_journal.h"
#include "core/db/erreurs_db.h"
#include "core/db/session.h"
#include "core/services/comptabilisation.h"
#include "core/services/comptabilite_integration_interne.h"
#include "core/services/ecritures_automatiques.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "core/signals/notification_signals.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

using namespace comptabilite_pelvor;
using namespace comptabilite_integration_interne;
namespace ea = ecritures_automatiques;

namespace comptabilite_integration_interne {

// Looked up once: every posting writes a record.
const std::shared_ptr<spdlog::logger>& journal()
{
    static const std::shared_ptr<spdlog::logger> l = get_logger(QStringLiteral("core.services.comptabilite_integration"));
    return l;
}

QString lignes_du_journal(const modeles::Ecriture& e)
{
    QStringList lignes;
    for (const auto& l : e.lignes)
        lignes << (l.debit ? QStringLiteral("D ") : QStringLiteral("C ")) + l.compte + QLatin1Char(' ')
                      + QString::number(l.montant());
    return lignes.join(QStringLiteral(", "));
}

std::string u8(const QString& texte)
{
    return texte.toStdString();
}

QString phrase_stockage(const std::exception& e)
{
    if (dynamic_cast<const stockage::ErreurBaseVerrouillee*>(&e))
        return phrase_erreur_db(NatureErreurDb::Verrouillee);
    if (dynamic_cast<const stockage::ErreurStockage*>(&e))
        return phrase_erreur_db(nature_erreur_db(-1, QString::fromUtf8(e.what())));
    return QString::fromUtf8(e.what());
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

QString cle_de_l_ecriture(const QString& id)
{
    try {
        return stockage::cle_ecriture(id);
    } catch (const std::exception&) {
        return id;
    }
}

void ajouter_totaux(QHash<QString, modeles::Totaux>& totaux, const modeles::Ecriture& e)
{
    for (const auto& l : e.lignes) {
        modeles::Totaux& t = totaux[l.compte];
        t.debit += l.debit;
        t.credit += l.credit;
    }
}

} // namespace comptabilite_integration_interne

namespace {

ComptabiliteIntegration* g_instance = nullptr;

const QDate FIN_DES_TEMPS(9999, 12, 31);

} // namespace

ComptabiliteIntegration::ExerciceChoisi ComptabiliteIntegration::choisir(const std::vector<ExerciceRef>& exercices,
                                                                         const QDate& date)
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

struct ComptabiliteIntegration::Chargement {
    std::vector<EcritureRef> ecritures;
    QHash<QString, modeles::Totaux> totaux;
    // The highest entry rowid the carried totals saw, and the one the read
    // of the year saw; -1 when the store cannot tell (a store outside the
    // shop's file).
    qint64 rang_max = -1;
    qint64 rang_max_annee = -1;
    // Whether one snapshot completed the two reads (both marks are then its
    // highest rowid, and `id_a_la_marque` the id stored there).
    bool complet = false;
    QString id_a_la_marque;
    BilanRattrapage bilan;
    qint64 duree_ms = 0;
};

ComptabiliteIntegration::ComptabiliteIntegration(std::shared_ptr<StockageInterface> stockage,
                                                 std::shared_ptr<ChargeurPlanComptable> chargeur, Options options,
                                                 QObject* parent)
    : QObject(parent), m_stockage(std::move(stockage)), m_chargeur(std::move(chargeur)), m_options(options)
{
    // The store's connections keep the log's bound as the shop's do, and
    // take their checkpoints under the file's checkpoint lock.
    if (auto* sql = dynamic_cast<stockage::StockageSQLAlchemy*>(m_stockage.get())) {
        sql->definir_apres_ouverture([](QSqlDatabase& db) { borne_du_journal::suivre(poignee_sqlite(db)); });
        sql->definir_point_de_controle([](QSqlDatabase& db) { borne_du_journal::copier_si_libre(poignee_sqlite(db)); });
    }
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

std::shared_ptr<ComptabiliteIntegration::ChargeurPlanComptable> ComptabiliteIntegration::chargeur() const
{
    if (m_plan.valid())
        m_plan.wait();
    return m_chargeur;
}

void ComptabiliteIntegration::attendre_plan()
{
    if (m_plan.valid())
        m_plan.wait();
    if (!m_moteur && m_exercice_courant)
        m_moteur = std::make_unique<MoteurComptable>(m_chargeur, m_exercice_courant);
}

void ComptabiliteIntegration::demarrer(bool en_arriere_plan)
{
    if (m_demarre)
        return;
    auto* sql = dynamic_cast<stockage::StockageSQLAlchemy*>(m_stockage.get());
    // The tables now; their indexes (seconds on an upgraded file) and the
    // chart with the worker.
    if (sql)
        sql->initialiser(nullptr, false);
    else
        m_stockage->initialiser();
    if (sql)
        m_fichier_livres = QFileInfo(sql->chemin_base).canonicalFilePath();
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
    m_demarre = true;

    // The chart: read by the worker when the caller left it unread, then
    // imported once into the store's `comptes`.
    auto plan = std::make_shared<std::promise<void>>();
    const bool plan_a_lire = m_chargeur->comptes.isEmpty();
    if (plan_a_lire)
        m_plan = plan->get_future().share();
    else
        m_moteur = std::make_unique<MoteurComptable>(m_chargeur, m_exercice_courant);
    auto preparer_plan = [this, plan, plan_a_lire, sql] {
        if (plan_a_lire) {
            try {
                m_chargeur->charger();
                plan->set_value();
                // The postings of the meantime, on the books' thread.
                QMetaObject::invokeMethod(this, [this] { poster_differees(); }, Qt::QueuedConnection);
            } catch (...) {
                plan->set_exception(std::current_exception());
                throw;
            }
        }
        if (sql) {
            try {
                sql->initialiser(m_chargeur.get());
            } catch (const std::exception& e) {
                journal()->error("❌ Index ou plan comptable non créés dans la base : {}", e.what());
            }
        }
    };

    confier_points_de_controle();
    preparer_marques();
    const Perimetre perimetre = m_options.rattrapage ? perimetre_rattrapage() : Perimetre{};
    // Before the load's reads: a commit after them changes it, and the
    // first look at the file reads what it brought.
    m_version = version_du_fichier();
    if (en_arriere_plan) {
        charger_sur_un_fil(perimetre, preparer_plan);
    } else {
        std::promise<std::shared_ptr<Chargement>> promesse;
        m_chargement = promesse.get_future();
        try {
            preparer_plan();
            promesse.set_value(charger(perimetre));
        } catch (...) {
            promesse.set_exception(std::current_exception());
        }
        installer();
    }
}

std::shared_ptr<ComptabiliteIntegration::Chargement> ComptabiliteIntegration::charger(const Perimetre& perimetre)
{
    QElapsedTimer chrono;
    chrono.start();
    auto resultat = std::make_shared<Chargement>();
    if (!perimetre.vide())
        resultat->bilan = rattraper(perimetre);

    // No lock here: a posting of the meantime never waits for these reads
    // (the rowid the totals saw sorts it out in `installer`).
    const QDate debut = m_exercice_courant->date_debut;
    auto* sql = dynamic_cast<stockage::StockageSQLAlchemy*>(m_stockage.get());
    auto signaler_illisibles = [&] {
        if (!sql)
            return;
        for (const auto& illisible : sql->illisibles_derniere_lecture())
            journal()->error("❌ Écriture comptable illisible ignorée ({}) : {}", u8(illisible.id),
                             u8(illisible.raison));
    };
    const qint64 apres_rattrapage = chrono.elapsed();
    if (sql) {
        resultat->totaux = sql->obtenir_totaux_avant(debut, &resultat->rang_max);
        signaler_illisibles();
    } else {
        resultat->totaux = m_stockage->obtenir_totaux_avant(debut);
    }
    const qint64 apres_reports = chrono.elapsed();
    resultat->ecritures = sql ? sql->obtenir_ecritures_partagees_par_periode(debut, FIN_DES_TEMPS,
                                                                             &resultat->rang_max_annee)
                              : m_stockage->obtenir_ecritures_partagees_par_periode(debut, FIN_DES_TEMPS);
    signaler_illisibles();
    if (sql) {
        // The two reads are two snapshots: what was stored between them or
        // after the first is read once more, in one snapshot that then
        // says what the books account for (the file's following starts there).
        stockage::StockageSQLAlchemy::Releve releve =
            sql->relever_apres(std::min(resultat->rang_max, resultat->rang_max_annee));
        for (auto& [rang, e] : releve.ecritures) {
            if (e->date >= debut) {
                if (rang > resultat->rang_max_annee)
                    resultat->ecritures.push_back(std::move(e));
            } else if (rang > resultat->rang_max) {
                ajouter_totaux(resultat->totaux, *e);
            }
        }
        for (const auto& illisible : releve.illisibles)
            journal()->error("❌ Écriture comptable illisible ignorée ({}) : {}", u8(illisible.id),
                             u8(illisible.raison));
        resultat->rang_max = resultat->rang_max_annee = releve.rang_max;
        resultat->complet = true;
        resultat->id_a_la_marque = releve.id_au_rang_max;
    }
    journal()->info("📊 Chargement comptable : rattrapage {} ms, reports {} ms, année en cours {} ms",
                    apres_rattrapage, apres_reports - apres_rattrapage, chrono.elapsed() - apres_reports);
    resultat->duree_ms = chrono.elapsed();
    return resultat;
}

void ComptabiliteIntegration::installer()
{
    if (m_charge || !m_chargement.valid())
        return;
    const bool rechargement = m_rechargement;
    std::shared_ptr<Chargement> resultat;
    try {
        resultat = m_chargement.get();
    } catch (const std::exception& e) {
        resultat = std::make_shared<Chargement>();
        signaler_echec(QStringLiteral("La comptabilité n'a pas pu être chargée : %1").arg(phrase_stockage(e)));
        journal()->error("❌ Chargement comptable : {}", e.what());
    }
    attendre_plan();
    poster_differees();
    if (!rechargement)
        m_bilan = resultat->bilan;
    try {
        // Years the catch-up (or another program) created are stored; the
        // engine and the postings keep their objects. After another
        // program's restore, only the years the restored file holds.
        prendre_exercices_du_fichier(m_stockage->obtenir_tous_exercices());
    } catch (const std::exception& e) {
        journal()->error("❌ Exercices comptables illisibles : {}", e.what());
    }

    auto moteur = std::make_unique<MoteurComptable>(m_chargeur, m_exercice_courant);
    moteur->debut_memoire = m_exercice_courant->date_debut;
    moteur->totaux_reportes = std::move(resultat->totaux);
    moteur->ecritures = std::move(resultat->ecritures);
    auto* sql = dynamic_cast<stockage::StockageSQLAlchemy*>(m_stockage.get());
    const bool suivi = sql && resultat->complet;
    m_propres.clear();
    m_prises.clear();
    m_marque = suivi ? resultat->rang_max : -1;
    m_id_a_la_marque = resultat->id_a_la_marque;
    {
        // Postings of the meantime the worker's read of the year already
        // held. In the shop's file, those stored before that read: a rowid
        // it saw (a look through the year's ids would cost the GUI thread
        // tens of ms on a big year). Elsewhere, or when the rowid cannot be
        // read, the few pending ids are looked up among the loaded ones.
        QHash<QString, qint64> rangs;
        bool rangs_lus = false;
        if (sql && !m_en_attente.empty()) {
            try {
                QStringList ids;
                for (const auto& e : m_en_attente)
                    ids << e->id;
                rangs = sql->rangs_ecritures(ids);
                rangs_lus = true;
            } catch (const std::exception& ex) {
                journal()->error("❌ {}", ex.what());
            }
        }
        const auto vue_par = [&](const Ecriture& e, qint64 rang_max) {
            const qint64 rang = rangs.value(e.id, 0);
            return rang > 0 && rang <= rang_max;
        };
        QSet<QString> deja_lues, a_chercher;
        for (const auto& e : m_en_attente) {
            if (e->date < *moteur->debut_memoire)
                continue;
            if (!rangs_lus)
                a_chercher.insert(e->id);
            else if (vue_par(*e, resultat->rang_max_annee))
                deja_lues.insert(e->id);
        }
        if (!a_chercher.isEmpty())
            for (const auto& chargee : moteur->ecritures)
                if (a_chercher.contains(chargee->id))
                    deja_lues.insert(chargee->id);
        for (const auto& e : m_en_attente) {
            bool ajoutee = false;
            if (e->date >= *moteur->debut_memoire) {
                ajoutee = !deja_lues.contains(e->id);
                if (ajoutee)
                    moteur->ecritures.push_back(e);
            } else if (!(rangs_lus && vue_par(*e, resultat->rang_max))) {
                // Stored after the worker summed the earlier years: not in them yet.
                ajoutee = true;
                ajouter_totaux(moteur->totaux_reportes, *e);
            }
            // Not seen by the load: the next look at the file skips it.
            if (ajoutee && suivi)
                m_propres.insert(cle_de_l_ecriture(e->id));
        }
        m_en_attente.clear();
        // Events committed with their entry whose slot has not run yet: the
        // load read those its snapshot held, and their slot skips them.
        const QStringList ids = suivi ? ecritures_en_attente_du_slot() : QStringList();
        if (!ids.isEmpty()) {
            try {
                const QHash<QString, qint64> vus = sql->rangs_ecritures(ids);
                for (auto it = vus.cbegin(); it != vus.cend(); ++it)
                    if (it.value() <= resultat->rang_max)
                        m_prises.insert(cle_de_l_ecriture(it.key()));
            } catch (const std::exception& ex) {
                journal()->error("❌ {}", ex.what());
            }
        }
    }
    // The engine object stays: the facades and the pages hold it. A reload
    // only gives it the file's entries anew.
    if (!m_moteur) {
        m_moteur = std::move(moteur);
    } else {
        m_moteur->exercice = moteur->exercice;
        m_moteur->debut_memoire = moteur->debut_memoire;
        m_moteur->totaux_reportes = std::move(moteur->totaux_reportes);
        m_moteur->ecritures = std::move(moteur->ecritures);
    }
    m_charge = true;
    m_rechargement = false;
    journal()->info("✅ {} écritures chargées ({} ms)", m_moteur->ecritures.size(), resultat->duree_ms);
    if (!rechargement) {
        if (m_bilan.refusees > 0)
            signaler_echec(QStringLiteral("%1 opération(s) n'ont pas pu être comptabilisées au démarrage ; "
                                          "elles seront reprises au prochain démarrage.")
                               .arg(m_bilan.refusees));
        if (m_bilan.annee_close > 0)
            signaler_echec(QStringLiteral("%1 opération(s) datées d'un exercice clôturé ne sont pas comptabilisées : "
                                          "un exercice clôturé ne reçoit plus d'écriture.")
                               .arg(m_bilan.annee_close));
    }
    emit chargement_termine();
}

void ComptabiliteIntegration::confier_points_de_controle()
{
    if (m_points_de_controle || !m_options.fil_de_points_de_controle)
        return;
    try {
        const QString fichier = session_scope(
            [&](Session& s) { return sur_le_fichier_de(s) ? s.engine()->file_path() : QString(); },
            Verrou::Lecture);
        // Every connection to the file follows from now on, those already
        // open too.
        if (!fichier.isEmpty())
            m_points_de_controle = std::make_unique<PointsDeControle>(fichier, m_options.points_de_controle);
    } catch (const std::exception& e) {
        journal()->warn("⚠️ Points de contrôle du comptoir : {}", e.what());
    }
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
    suivre_le_fichier();
    // A file another program restored is loaded anew first.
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
    moteur->ecritures = m_stockage->obtenir_ecritures_partagees_par_periode(*debut, fin.value_or(FIN_DES_TEMPS));
    return moteur;
}

ComptabiliteIntegration::MoteurComptable& ComptabiliteIntegration::moteur_pour(const std::optional<QDate>& debut,
                                                                             std::unique_ptr<MoteurComptable>& tampon,
                                                                             const std::optional<QDate>& fin)
{
    MoteurComptable& livres = moteur();
    if (!livres.debut_memoire || (debut && *debut >= *livres.debut_memoire))
        return livres;
    // Without a start every entry is read anyway; the end only cuts a period.
    tampon = moteur_depuis(debut, debut && fin && fin->isValid() ? fin : std::nullopt);
    return *tampon;
}

etats::Bilan ComptabiliteIntegration::get_bilan(const std::optional<QDate>& date_bilan)
{
    // The balance sheet needs its year's movements up to its date: an engine
    // from the start of the date's calendar year to the date.
    const QDate date = date_bilan.value_or(QDate::currentDate());
    std::unique_ptr<MoteurComptable> tampon;
    return etats::BilanGenerator(moteur_pour(QDate(date.year(), 1, 1), tampon, date)).generer(date);
}

etats::CompteResultat ComptabiliteIntegration::get_compte_resultat(const QDate& date_debut, const QDate& date_fin)
{
    std::unique_ptr<MoteurComptable> tampon;
    return etats::CompteResultatGenerator(moteur_pour(date_debut, tampon, date_fin)).generer(date_debut, date_fin);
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
    if (m_marque >= 0) {
        const QString cle = cle_de_l_ecriture(ecriture->id);
        // Committed with its event and already read from the file.
        if (m_prises.remove(cle))
            return;
        m_propres.insert(cle);
    }
    placer(ecriture);
}

QStringList ComptabiliteIntegration::ecritures_en_attente_du_slot() const
{
    QStringList ids;
    for (const EnTransaction& t : m_en_transaction)
        if (t.ecriture && t.resultat.etat == Etat::Enregistree)
            ids << t.ecriture->id;
    return ids;
}

void ComptabiliteIntegration::placer(const EcritureRef& ecriture)
{
    if (m_moteur->debut_memoire && ecriture->date < *m_moteur->debut_memoire)
        ajouter_totaux(m_moteur->totaux_reportes, *ecriture);
    else
        m_moteur->ecritures.push_back(ecriture);
}

ComptabiliteIntegration::ExerciceChoisi ComptabiliteIntegration::verifier(const Ecriture& ecriture,
                                                                          const LectureExercices& lire_annees)
{
    attendre_plan();
    if (!m_moteur)
        throw ErreurValeur(QStringLiteral("La comptabilité n'est pas démarrée"));
    // The years as stored: another program may have created one (it is
    // never stored again over it) or closed one.
    std::optional<std::vector<Exercice>> lues;
    const auto relire = [&](const LectureExercices& lire) {
        try {
            lues = lire();
            adopter_exercices(*lues);
        } catch (const std::exception& e) {
            journal()->warn("⚠️ Exercices comptables non relus : {}", e.what());
        }
    };
    if (lire_annees)
        relire(lire_annees);
    ExerciceChoisi choix = exercice_pour_date(ecriture.date);
    if (choix.a_creer && !lire_annees) {
        relire([this] { return m_stockage->obtenir_tous_exercices(); });
        choix = exercice_pour_date(ecriture.date);
    }
    // Read inside the event's write transaction, the file lacks a year
    // known here (another program restored a backup without it): stored
    // again with the entry, its object kept.
    if (lire_annees && lues && !choix.a_creer
        && std::none_of(lues->begin(), lues->end(), [&](const Exercice& e) { return e.code == choix.exercice->code; }))
        choix.a_creer = true;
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
    return choix;
}

ComptabiliteIntegration::Resultat ComptabiliteIntegration::enregistrer(const Ecriture& ecriture)
{
    if (!m_demarre)
        return {Etat::NonEnregistree, QStringLiteral("La comptabilité n'est pas démarrée")};
    // The years (and entries) other programs stored since the last look.
    suivre_le_fichier();
    ExerciceChoisi choix;
    try {
        choix = verifier(ecriture);
    } catch (const std::exception& e) {
        return {Etat::Refusee, QString::fromUtf8(e.what())};
    }

    // Stored first; memory only once stored. No lock: the worker's reads
    // never hold one a posting would wait on.
    bool deja_presente = false;
    try {
        reessayer_si_verrouillee(
            m_options,
            [&] {
                if (choix.a_creer) {
                    m_stockage->sauvegarder_exercice(*choix.exercice);
                    m_exercices.push_back(choix.exercice);
                    choix.a_creer = false;
                    journal()->info("✅ Nouvel exercice {} créé", u8(choix.exercice->code));
                }
                deja_presente = !m_stockage->sauvegarder_ecriture_si_piece_absente(ecriture);
            },
            [this](int essai) { journal()->warn("⚠️ Base verrouillée, tentative {}/{}...", essai, m_options.essais_verrou); });
    } catch (const std::exception& e) {
        journal()->error("❌ Erreur écriture comptable: {}", e.what());
        return {Etat::NonEnregistree, phrase_stockage(e)};
    }
    if (deja_presente)
        return {Etat::DejaPresente,
                QStringLiteral("La pièce %1 est déjà comptabilisée").arg(ecriture.piece.value_or(QString()))};
    auto ref = std::make_shared<Ecriture>(ecriture);
    ajouter_en_memoire(ref);
    emit ecriture_enregistree(ref->id);
    return {Etat::Enregistree, QString()};
}

ComptabiliteIntegration::Resultat ComptabiliteIntegration::enregistrer_ensemble(const std::vector<Ecriture>& ecritures)
{
    if (!m_demarre)
        return {Etat::NonEnregistree, QStringLiteral("La comptabilité n'est pas démarrée")};
    if (ecritures.empty())
        return {Etat::RienAPoster, QString()};
    suivre_le_fichier();
    std::vector<ExerciceRef> a_creer;
    try {
        for (const Ecriture& ecriture : ecritures) {
            const ExerciceChoisi choix = verifier(ecriture);
            // Two entries of one new year create it once.
            bool deja = !choix.a_creer;
            for (const ExerciceRef& annee : a_creer)
                deja = deja || annee->code == choix.exercice->code;
            if (!deja)
                a_creer.push_back(choix.exercice);
        }
    } catch (const std::exception& e) {
        return {Etat::Refusee, QString::fromUtf8(e.what())};
    }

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

bool ComptabiliteIntegration::sur_le_fichier_de(const Session& s)
{
    if (!m_demarre || m_fichier_livres.isEmpty() || !s.is_valid())
        return false;
    // Once per file: resolving a path costs the sale a system call.
    const QString& chemin = s.engine()->file_path();
    auto it = m_fichiers_verifies.find(chemin);
    if (it == m_fichiers_verifies.end())
        it = m_fichiers_verifies.insert(chemin, QFileInfo(chemin).canonicalFilePath() == m_fichier_livres);
    return *it;
}

void ComptabiliteIntegration::poster(const QString& evenement, const Construction& construire)
{
    try {
        // Written in the event's own transaction: only its memory and its word remain.
        if (auto it = m_en_transaction.find(evenement); it != m_en_transaction.end()) {
            EnTransaction t = std::move(*it);
            m_en_transaction.erase(it);
            finaliser(evenement, std::move(t));
            return;
        }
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
        if (!plan_lu()) {
            // The worker still reads the chart the checks need: the sale
            // does not wait for it, its entry is stored once it is read.
            m_differees.push_back({evenement, std::move(*ecriture)});
            return;
        }
        poster_ecriture(evenement, *ecriture);
    } catch (const std::exception& e) {
        // Nothing leaves a slot.
        journal()->error("❌ Erreur écriture comptable ({}): {}", u8(evenement), e.what());
    }
}

void ComptabiliteIntegration::poster_ecriture(const QString& evenement, const Ecriture& ecriture)
{
    bool annee_close = false;
    try {
        (void)exercice_pour_date(ecriture.date);
    } catch (const noyau::ErreurExerciceCloture&) {
        annee_close = true;
    } catch (const std::exception&) {
    }
    const Resultat r = enregistrer(ecriture);
    if (r.etat == Etat::Enregistree) {
        if (journal()->should_log(spdlog::level::info))
            journal()->info("✅ Écriture enregistrée pour {} ({}) : {}", u8(evenement),
                            u8(ecriture.piece.value_or(QString())), u8(lignes_du_journal(ecriture)));
        return;
    }
    EnTransaction t;
    t.annee_close = annee_close;
    t.resultat = r;
    finaliser(evenement, std::move(t));
}

bool ComptabiliteIntegration::plan_lu() const
{
    return !m_plan.valid() || m_plan.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void ComptabiliteIntegration::poster_differees()
{
    std::vector<std::pair<QString, Ecriture>> differees;
    differees.swap(m_differees);
    for (const auto& [evenement, ecriture] : differees) {
        try {
            poster_ecriture(evenement, ecriture);
        } catch (const std::exception& e) {
            journal()->error("❌ Erreur écriture comptable ({}): {}", u8(evenement), e.what());
        }
    }
}

void ComptabiliteIntegration::on_vente_validee(qint64 facture_id, const DonneesVente& vente)
{
    poster(comptabilisation::nom_vente(facture_id),
           [&](QStringList* r) { return ea::ecriture_vente(facture_id, vente, r); });
}

void ComptabiliteIntegration::on_achat_valide(qint64 facture_id, const DonneesAchat& achat)
{
    poster(comptabilisation::nom_achat(facture_id),
           [&](QStringList* r) { return ea::ecriture_achat(facture_id, achat, r); });
}

void ComptabiliteIntegration::on_depense_ajoutee(qint64 depense_id, const DonneesDepense& depense)
{
    poster(comptabilisation::nom_depense(depense_id),
           [&](QStringList* r) { return ea::ecriture_depense(depense_id, depense, r); });
}

void ComptabiliteIntegration::on_paiement_client_effectue(qint64 paiement_id, const DonneesPaiementClient& paiement)
{
    poster(comptabilisation::nom_paiement_client(paiement_id),
           [&](QStringList* r) { return ea::ecriture_paiement_client(paiement_id, paiement, r); });
}

void ComptabiliteIntegration::on_paiement_fournisseur_effectue(qint64 paiement_id,
                                                               const DonneesPaiementFournisseur& paiement)
{
    poster(comptabilisation::nom_paiement_fournisseur(paiement_id),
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

QDate ComptabiliteIntegration::date_suppression_depense(qint64 depense_id) const
{
    // The deletion's own trace, else the till's correction of a drawer-mode
    // expense, else (an older deletion that left neither) today.
    QDate date;
    try {
        session_scope(
            [&](Session& s) {
                QSqlQuery q = s.exec(QStringLiteral("SELECT date_suppression FROM suppressions_depenses WHERE depense_id = ?"),
                                     {depense_id});
                if (q.next())
                    date = date_texte(q.value(0));
                if (date.isValid())
                    return;
                q = s.exec(QStringLiteral("SELECT date FROM mouvements_caisse WHERE reference = ? ORDER BY id LIMIT 1"),
                           {ea::piece_annulation_depense(depense_id)});
                if (q.next())
                    date = date_texte(q.value(0));
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("❌ Date de suppression de la dépense #{} illisible : {}", depense_id, e.what());
    }
    if (!date.isValid()) {
        date = QDate::currentDate();
        journal()->warn("⚠️ Suppression de la dépense #{} sans date enregistrée : contre-passée au {}", depense_id,
                        u8(date.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    return date;
}

void ComptabiliteIntegration::on_depense_supprimee(qint64 depense_id)
{
    poster(comptabilisation::nom_suppression_depense(depense_id),
           [&](QStringList* r) { return annulation_depense(depense_id, date_suppression_depense(depense_id), r); });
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
