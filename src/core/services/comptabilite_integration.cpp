#include "core/services/comptabilite_integration.h"

#include "comptabilite_pelvor/noyau/exceptions.h"
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/utils/erreurs.h"
#include "core/config/paiement_config.h"
#include "core/db/erreurs_db.h"
#include "core/db/models/trace_comptable.h"
#include "core/db/session.h"
#include "core/services/comptabilisation.h"
#include "core/services/ecritures_automatiques.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "core/signals/notification_signals.h"
#include "core/utils/devise_utils.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlRecord>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <spdlog/spdlog.h>

using namespace comptabilite_pelvor;
namespace ea = ecritures_automatiques;

namespace {

// Looked up once: every posting writes a record.
const std::shared_ptr<spdlog::logger>& journal()
{
    static const std::shared_ptr<spdlog::logger> l = get_logger(QStringLiteral("core.services.comptabilite_integration"));
    return l;
}

// "D 571 3000, C 701 3000": the lines of an entry as the log shows them.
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

// Runs `ecrire`, again on a locked store up to the options' tries with a
// pause between two; the last lock and every other failure reach the caller.
// `avant` hears of each new try.
template <class Ecrire>
void reessayer_si_verrouillee(const ComptabiliteIntegration::Options& o, Ecrire&& ecrire,
                              const std::function<void(int)>& avant = {})
{
    for (int essai = 1;; ++essai) {
        try {
            ecrire();
            return;
        } catch (const stockage::ErreurBaseVerrouillee&) {
            if (essai >= o.essais_verrou)
                throw;
            if (avant)
                avant(essai + 1);
            QThread::msleep(ulong(o.attente_verrou_ms));
        }
    }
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

// An event's day as the builders take it (they read its date only): held in
// UTC, so that making it looks up no local time zone, a file check per date.
QDateTime jour_seul(const QDate& date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

} // namespace

struct ComptabiliteIntegration::Chargement {
    std::vector<EcritureRef> ecritures;
    QHash<QString, modeles::Totaux> totaux;
    // The highest entry rowid the carried totals saw, and the one the read
    // of the year saw; -1 when the store cannot tell (a store outside the
    // shop's file).
    qint64 rang_max = -1;
    qint64 rang_max_annee = -1;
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
    if (en_arriere_plan) {
        m_chargement = std::async(std::launch::async, [this, perimetre, preparer_plan] {
            // The worker's connection to the books closes with the worker.
            const auto fermer = qScopeGuard([this] {
                if (auto* s = dynamic_cast<stockage::StockageSQLAlchemy*>(m_stockage.get()))
                    s->fermer_connexion_du_fil();
            });
            const auto annoncer = qScopeGuard(
                [this] { QMetaObject::invokeMethod(this, [this] { installer(); }, Qt::QueuedConnection); });
            preparer_plan();
            return charger(perimetre);
        });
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

namespace {

// A kind of shop event the catch-up walks by id and keeps a mark for.
struct SorteSuivie {
    QString nom;        // in the marks and the records
    QString table;      // its table, the key of the bounds
    QString id;         // its id column
    QString de_la_sorte;   // whether a row of its table (alias t) is one of its events
    QString prefixe;    // its entry's piece prefix
    QString piece;      // its entry's piece, from its row (alias t)
};

const std::vector<SorteSuivie>& sortes_suivies()
{
    static const std::vector<SorteSuivie> sortes = [] {
        const auto sorte = [](const QString& nom, const QString& table, const QString& id, const QString& de_la_sorte,
                              const QString& prefixe, const QString& colonne_piece, const QString& suffixe = {}) {
            QString piece = QStringLiteral("'%1' || t.%2").arg(prefixe, colonne_piece);
            if (!suffixe.isEmpty())
                piece += QStringLiteral(" || '%1'").arg(suffixe);
            return SorteSuivie{nom, table, id, de_la_sorte, prefixe, piece};
        };
        const QString facture = QStringLiteral("ID_Facture");
        const QString id = QStringLiteral("id");
        const QString tous = QStringLiteral("1");
        return std::vector<SorteSuivie>{
            sorte(comptabilisation::SORTE_VENTES, QStringLiteral("Factures"), facture,
                  QStringLiteral("t.Type_Facture = 'VENTE'"), ea::PREFIXE_VENTE, facture),
            sorte(comptabilisation::SORTE_ACHATS, QStringLiteral("Factures"), facture,
                  QStringLiteral("t.Type_Facture = 'ACHAT'"), ea::PREFIXE_ACHAT, facture),
            sorte(comptabilisation::SORTE_DEPENSES, QStringLiteral("depenses"), id, tous, ea::PREFIXE_DEPENSE, id),
            sorte(comptabilisation::SORTE_PAIEMENTS_CLIENTS, QStringLiteral("paiements_clients"), id, tous,
                  ea::PREFIXE_PAIEMENT_CLIENT, id),
            sorte(comptabilisation::SORTE_PAIEMENTS_FOURNISSEURS, QStringLiteral("paiements_fournisseurs"), id, tous,
                  ea::PREFIXE_PAIEMENT_FOURNISSEUR, id),
            sorte(comptabilisation::SORTE_ANNULATIONS_PAIEMENTS_CLIENTS, QStringLiteral("annulations_paiements_clients"),
                  id, tous, ea::PREFIXE_PAIEMENT_CLIENT, QStringLiteral("paiement_id"), ea::SUFFIXE_ANNULATION),
        };
    }();
    return sortes;
}

const SorteSuivie* sorte_suivie(const QString& nom)
{
    for (const SorteSuivie& sorte : sortes_suivies())
        if (sorte.nom == nom)
            return &sorte;
    return nullptr;
}

// Whether an event of the kind (alias t) is accounted for: an entry carries
// its piece, or it is recorded as still to post.
QString sql_compte(const SorteSuivie& sorte)
{
    return QStringLiteral("(EXISTS (SELECT 1 FROM ecritures e WHERE e.piece = %1) OR EXISTS (SELECT 1 FROM "
                          "rattrapage_reprises r WHERE r.sorte = '%2' AND r.evenement_id = t.%3))")
        .arg(sorte.piece, sorte.nom, sorte.id);
}

// Any deletion of an entry that carries a piece, or a change of its piece,
// whoever writes the file, drops every mark: an event below one could have
// lost its entry. (REPLACE removes a row without firing a delete trigger:
// an insert over a stored id is looked at before it.)
const char* const DECLENCHEURS_MARQUES[][2] = {
    {"rattrapage_ecriture_supprimee",
     "CREATE TRIGGER IF NOT EXISTS rattrapage_ecriture_supprimee AFTER DELETE ON ecritures WHEN OLD.piece IS NOT "
     "NULL AND EXISTS (SELECT 1 FROM rattrapage_marques) BEGIN DELETE FROM rattrapage_marques; END"},
    {"rattrapage_piece_modifiee",
     "CREATE TRIGGER IF NOT EXISTS rattrapage_piece_modifiee AFTER UPDATE OF piece ON ecritures WHEN OLD.piece IS "
     "NOT NULL AND OLD.piece IS NOT NEW.piece AND EXISTS (SELECT 1 FROM rattrapage_marques) BEGIN DELETE FROM "
     "rattrapage_marques; END"},
    {"rattrapage_ecriture_remplacee",
     "CREATE TRIGGER IF NOT EXISTS rattrapage_ecriture_remplacee BEFORE INSERT ON ecritures WHEN EXISTS (SELECT 1 "
     "FROM rattrapage_marques) AND EXISTS (SELECT 1 FROM ecritures e WHERE e.id = NEW.id AND e.piece IS NOT NULL "
     "AND e.piece IS NOT NEW.piece) BEGIN DELETE FROM rattrapage_marques; END"},
};

// Raises the stored mark of a kind to `valeur`, never lowers it.
void elever_marque(Session& s, const QString& sorte, qint64 valeur)
{
    QSqlQuery& m = s.preparee(QStringLiteral("INSERT INTO rattrapage_marques (sorte, dernier_id) VALUES (?, ?) "
                                             "ON CONFLICT(sorte) DO UPDATE SET dernier_id = "
                                             "MAX(dernier_id, excluded.dernier_id)"));
    m.bindValue(0, sorte);
    m.bindValue(1, valeur);
    Session::exec(m);
}

// Raises the mark of `sorte` over the events above it that are accounted for
// (`propre`, the caller's own event, is: the caller saw to it), up to
// `jusqu_a`, stopping before the first other one or after `limite` rows of
// its table (the other kinds' rows of a shared table pass). Inside the
// caller's write transaction: no event can come in between.
void avancer_marque(Session& s, const SorteSuivie& sorte, qint64 jusqu_a, qint64 propre, int limite)
{
    QSqlQuery& q = s.preparee(
        QStringLiteral("SELECT t.%1, CASE WHEN %5 THEN %2 ELSE 1 END FROM %3 t WHERE t.%1 > COALESCE((SELECT "
                       "m.dernier_id FROM rattrapage_marques m WHERE m.sorte = '%4'), 0) AND t.%1 <= ? ORDER BY t.%1 "
                       "LIMIT ?")
            .arg(sorte.id, sql_compte(sorte), sorte.table, sorte.nom, sorte.de_la_sorte));
    q.bindValue(0, jusqu_a);
    q.bindValue(1, limite);
    Session::exec(q);
    std::optional<qint64> atteint;
    int vus = 0;
    bool arrete = false;
    while (q.next()) {
        ++vus;
        const qint64 id = q.value(0).toLongLong();
        if (!q.value(1).toBool() && id != propre) {
            arrete = true;
            break;
        }
        atteint = id;
    }
    q.finish();
    // Every event up to `jusqu_a` seen and accounted for: the ids between
    // them are no event's, now or later.
    if (!arrete && vus < limite)
        atteint = jusqu_a;
    if (atteint)
        elever_marque(s, sorte.nom, *atteint);
}

} // namespace

void ComptabiliteIntegration::preparer_marques()
{
    m_sortes_marquees.clear();
    try {
        QHash<QString, QString> schema;   // name: its SQL
        bool sur_le_fichier = false;
        session_scope(
            [&](Session& s) {
                sur_le_fichier = sur_le_fichier_de(s);
                if (!sur_le_fichier)
                    return;
                QSqlQuery q =
                    s.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type IN ('table', 'trigger')"));
                while (q.next())
                    schema.insert(q.value(0).toString(), q.value(1).toString());
            },
            Verrou::Lecture);
        if (!sur_le_fichier || !schema.contains(MarqueRattrapage::mapper().table_name())
            || !schema.contains(RepriseComptable::mapper().table_name()))
            return;
        bool manquant = false;
        for (const auto& [nom, ddl] : DECLENCHEURS_MARQUES)
            manquant = manquant || !schema.contains(QString::fromLatin1(nom));
        if (manquant)
            session_scope([&](Session& s) {
                // Marks kept while a trigger was missing may stand above an
                // event whose entry went meanwhile.
                s.exec(QStringLiteral("DELETE FROM rattrapage_marques"));
                for (const auto& [nom, ddl] : DECLENCHEURS_MARQUES)
                    s.exec(QString::fromLatin1(ddl));
            });
        for (const SorteSuivie& sorte : sortes_suivies())
            if (schema.value(sorte.table).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
                m_sortes_marquees.insert(sorte.nom);
    } catch (const std::exception& e) {
        m_sortes_marquees.clear();
        journal()->warn("⚠️ Rattrapage comptable : marques illisibles, tout sera relu ({})", e.what());
    }
}

// The highest id of each kind of event, read before the hub is connected: the
// catch-up takes the events up to them, the slots every later one.
ComptabiliteIntegration::Perimetre ComptabiliteIntegration::perimetre_rattrapage() const
{
    Perimetre p;
    QHash<QString, qint64>& bornes = p.bornes;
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
                if (m_sortes_marquees.isEmpty())
                    return;
                QSqlQuery m = s.exec(QStringLiteral("SELECT sorte, dernier_id FROM rattrapage_marques"));
                while (m.next())
                    if (m_sortes_marquees.contains(m.value(0).toString()))
                        p.marques.insert(m.value(0).toString(), m.value(1).toLongLong());
                QSqlQuery r = s.exec(QStringLiteral("SELECT sorte, COUNT(*) FROM rattrapage_reprises GROUP BY sorte"));
                while (r.next())
                    p.reprises.insert(r.value(0).toString(), r.value(1).toLongLong());
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("❌ Rattrapage comptable impossible : {}", e.what());
        p = Perimetre{};
    }
    return p;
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
    journal()->info("📊 Chargement comptable : rattrapage {} ms, reports {} ms, année en cours {} ms",
                    apres_rattrapage, apres_reports - apres_rattrapage, chrono.elapsed() - apres_reports);
    resultat->duree_ms = chrono.elapsed();
    return resultat;
}

namespace {

// What an invoice's entry needs that its row does not say: its mode and the
// part paid when it was recorded, from the best source the file holds.
struct ReglementLu {
    QString mode;
    qint64 paye = 0;
    bool regle_du_jour = false;   // neither recorded nor in the till: today's rule
    bool incertain = false;       // today's rule on a purchase the file cannot tell for
};

// An invoice's row as reglement_lu reads it, from `f` on: id, total, paid,
// date, the figures recorded with it, its first till movement and what
// later payments raised on it (the payments naming it and its shares in
// payments on the whole debt), then the columns `en_plus`; `suite` says
// which rows, in which order.
QString sql_facture_lue(bool vente, const QString& suite, const QString& en_plus = QString())
{
    return QStringLiteral("SELECT f.ID_Facture, f.Total_Montant, f.Montant_Paye, f.Date_Facture, "
                          "r.mode_paiement, r.montant_paye, m.mode_paiement, m.montant, "
                          "COALESCE((SELECT SUM(p.montant) FROM %1 p WHERE p.facture_id = f.ID_Facture), 0) + "
                          "COALESCE((SELECT SUM(q.montant) FROM %2 q WHERE q.facture_id = f.ID_Facture), 0)%4 "
                          "FROM Factures f LEFT JOIN reglements_factures r ON r.facture_id = f.ID_Facture "
                          "LEFT JOIN mouvements_caisse m ON m.id = (SELECT MIN(c.id) FROM mouvements_caisse c "
                          "WHERE c.reference = '%3' || f.ID_Facture) ")
               .arg(vente ? QStringLiteral("paiements_clients") : QStringLiteral("paiements_fournisseurs"),
                    vente ? QStringLiteral("parts_paiements_clients") : QStringLiteral("parts_paiements_fournisseurs"),
                    vente ? ea::PREFIXE_VENTE : ea::PREFIXE_ACHAT, en_plus) +
           suite;
}

// Payments on a supplier's whole debt that an earlier version recorded
// without their shares: what they raised on each purchase, read from the
// file once, when a purchase first needs it. The payments are spread again
// as they were (each over the purchases dated by its day, oldest first, up
// to what each can have received); a purchase whose figures are known
// received exactly what its paid part shows beyond them, so when the spread
// gives each such purchase that amount the file tells the shares, and when
// it does not, the supplier's other purchases are uncertain.
class PaiementsGlobauxSansParts {
public:
    // What those payments raised on the purchase, 0 when none or unknown.
    qint64 part(qint64 facture_id)
    {
        lire();
        return m_parts.value(facture_id);
    }
    // The file cannot tell what those payments raised on the purchase.
    bool incertaine(qint64 facture_id)
    {
        lire();
        return m_incertaines.contains(facture_id);
    }

private:
    void lire();

    bool m_lu = false;
    QHash<qint64, qint64> m_parts;
    QSet<qint64> m_incertaines;
};

// `paiements_ulterieurs`: what later payments raised on the invoice as the
// file keeps it; `anciens`, for a purchase, the payments that kept no share.
ReglementLu reglement_lu(qint64 facture_id, qint64 total, qint64 paye_actuel, const QVariant& mode_enregistre,
                         const QVariant& paye_enregistre, const QVariant& mode_caisse, const QVariant& montant_caisse,
                         const QVariant& paiements_ulterieurs, PaiementsGlobauxSansParts* anciens)
{
    ReglementLu r;
    if (!mode_enregistre.isNull()) {
        r.mode = mode_enregistre.toString();
        r.paye = arrondir_montant(paye_enregistre.toDouble());
        return r;
    }
    if (!mode_caisse.isNull()) {
        // Written for the drawer modes only, with what entered (or left) it.
        r.mode = mode_caisse.toString();
        r.paye = std::min(total, arrondir_montant(montant_caisse.toDouble()));
        return r;
    }
    // A missing till movement proves nothing (older files took no sale in
    // the till): the paid part less what later payments on the invoice added.
    qint64 ulterieurs = arrondir_montant(paiements_ulterieurs.toDouble());
    if (anciens) {
        ulterieurs += anciens->part(facture_id);
        r.incertain = anciens->incertaine(facture_id);
    }
    r.paye = std::clamp(paye_actuel - ulterieurs, qint64(0), total);
    r.mode = r.paye >= total ? ModesPaiement::ESPECES
             : r.paye > 0    ? ModesPaiement::CREDIT_PARTIEL
                             : ModesPaiement::CREDIT;
    r.regle_du_jour = true;
    return r;
}

void PaiementsGlobauxSansParts::lire()
{
    if (m_lu)
        return;
    m_lu = true;
    const QString sans_parts =
        QStringLiteral("SELECT p.id, p.fournisseur_id, p.montant, p.date_paiement FROM paiements_fournisseurs p "
                       "WHERE p.facture_id IS NULL AND NOT EXISTS (SELECT 1 FROM parts_paiements_fournisseurs q "
                       "WHERE q.paiement_id = p.id)");
    struct Paiement {
        qint64 montant;
        QDate jour;
    };
    struct Achat {
        qint64 id;
        QDate jour;
        qint64 capacite;   // what payments on the whole debt can have raised on it
        bool connu;        // its own figures are in the file
        qint64 part = 0;
    };
    QHash<qint64, std::vector<Paiement>> paiements;
    QHash<qint64, std::vector<Achat>> achats;
    session_scope(
        [&](Session& s) {
            QSqlQuery q = s.exec(sans_parts + QStringLiteral(" ORDER BY p.id"));
            while (q.next())
                paiements[q.value(1).toLongLong()].push_back(
                    {arrondir_montant(q.value(2).toDouble()), date_texte(q.value(3))});
            if (paiements.isEmpty())
                return;
            // The suppliers' purchases in the order the payments took them;
            // the supplier after the columns reglement_lu reads.
            QSqlQuery a = s.exec(sql_facture_lue(false,
                                                 QStringLiteral("WHERE f.Type_Facture = 'ACHAT' AND f.ID_Fournisseur "
                                                                "IN (SELECT fournisseur_id FROM (%1)) "
                                                                "ORDER BY f.Date_Facture, f.ID_Facture")
                                                     .arg(sans_parts),
                                                 QStringLiteral(", f.ID_Fournisseur")));
            while (a.next()) {
                const qint64 id = a.value(0).toLongLong();
                const qint64 total = arrondir_montant(a.value(1).toDouble());
                const qint64 paye = arrondir_montant(a.value(2).toDouble());
                const ReglementLu propre = reglement_lu(id, total, paye, a.value(4), a.value(5), a.value(6),
                                                        a.value(7), a.value(8), nullptr);
                const qint64 ulterieurs = arrondir_montant(a.value(8).toDouble());
                const qint64 sans_eux = std::clamp(paye - ulterieurs, qint64(0), total);
                achats[a.value(9).toLongLong()].push_back(
                    {id, date_texte(a.value(3)),
                     propre.regle_du_jour ? sans_eux : std::max(qint64(0), sans_eux - propre.paye),
                     !propre.regle_du_jour});
            }
        },
        Verrou::Lecture);

    for (auto it = paiements.cbegin(); it != paiements.cend(); ++it) {
        std::vector<Achat>& liste = achats[it.key()];
        for (const Paiement& p : it.value()) {
            qint64 reste = p.montant;
            for (Achat& achat : liste) {
                if (reste <= 0)
                    break;
                if (p.jour.isValid() && achat.jour.isValid() && achat.jour > p.jour)
                    continue;
                const qint64 prise = std::min(reste, achat.capacite - achat.part);
                if (prise <= 0)
                    continue;
                achat.part += prise;
                reste -= prise;
            }
        }
        const bool explique = std::all_of(liste.begin(), liste.end(),
                                          [](const Achat& a) { return !a.connu || a.part == a.capacite; });
        for (const Achat& achat : liste) {
            if (achat.connu)
                continue;
            if (!explique && achat.capacite > 0)
                m_incertaines.insert(achat.id);
            else if (explique && achat.part > 0)
                m_parts.insert(achat.id, achat.part);
        }
    }
}

// The batches of the catch-up built ahead of their writing: reading and
// building the next ones runs while the last ones are written, which is
// most of its time. At most `capacite` wait; once closed, a batch handed in
// is dropped and the writer takes what is left, then stops.
class FileDeLots {
public:
    explicit FileDeLots(size_t capacite) : m_capacite(capacite) {}

    void deposer(std::vector<modeles::Ecriture>&& lot)
    {
        std::unique_lock verrou(m_mutex);
        // The batches written meanwhile are freed here, on the thread that
        // made them, out of the writer's way.
        std::vector<std::vector<modeles::Ecriture>> ecrits;
        ecrits.swap(m_rendus);
        verrou.unlock();
        ecrits.clear();
        verrou.lock();
        m_place.wait(verrou, [&] { return m_fermee || m_lots.size() < m_capacite; });
        if (m_fermee)
            return;
        m_lots.push_back(std::move(lot));
        m_pret.notify_one();
    }

    // The next batch; false once closed and emptied.
    bool prendre(std::vector<modeles::Ecriture>& lot)
    {
        std::unique_lock verrou(m_mutex);
        m_pret.wait(verrou, [&] { return m_fermee || !m_lots.empty(); });
        if (m_lots.empty())
            return false;
        lot = std::move(m_lots.front());
        m_lots.pop_front();
        m_place.notify_one();
        return true;
    }

    // A batch written, handed back to be freed by the next `deposer`.
    void rendre(std::vector<modeles::Ecriture>&& lot)
    {
        std::lock_guard verrou(m_mutex);
        m_rendus.push_back(std::move(lot));
    }

    void fermer()
    {
        std::lock_guard verrou(m_mutex);
        m_fermee = true;
        m_pret.notify_all();
        m_place.notify_all();
    }

private:
    const size_t m_capacite;
    std::mutex m_mutex;
    std::condition_variable m_pret, m_place;
    std::deque<std::vector<modeles::Ecriture>> m_lots;
    std::vector<std::vector<modeles::Ecriture>> m_rendus;
    bool m_fermee = false;
};

// One kind of event the catch-up walks: its rows in pages of ids, those
// without an entry only, each turned into its entry.
struct SorteEvenement {
    QString table;           // the key of `bornes`
    QString prefixe;         // piece prefix
    QString (*nom)(qint64);  // the event's name ("la vente #12")
    // Columns first the id; `?` for the last id seen, the bound, the page.
    // %4 stands for the conditions on the rows (no entry yet, ...).
    QString sql;
    QString colonne_id;
    std::function<std::optional<modeles::Ecriture>(const QVariantList&, QStringList*)> construire;
};

// The kind's mark and records, when it keeps them.
const SorteSuivie* suivie_de(const QString& table, const QString& prefixe)
{
    for (const SorteSuivie& sorte : sortes_suivies())
        if (sorte.table == table && sorte.prefixe == prefixe)
            return &sorte;
    return nullptr;
}

} // namespace

// The catch-up's steps and what they share. Reading and building run on a
// thread of their own beside the writer when the books are in SQL: the
// builder's counts are `bilan`, the writer's `ecrit`.
struct ComptabiliteIntegration::Rattrapage {
    ComptabiliteIntegration& livres;
    const Perimetre& perimetre;
    stockage::StockageSQLAlchemy* sql = nullptr;
    // The books in the shop's own file: the events without an entry are
    // found by an indexed anti-join, never by holding every piece.
    bool anti_jointure = false;
    std::vector<ExerciceRef> exercices;
    std::map<QString, std::unique_ptr<MoteurComptable>> verificateurs;
    std::vector<Ecriture> lot;
    FileDeLots* file = nullptr;
    BilanRattrapage bilan;
    BilanRattrapage ecrit;
    std::vector<Suivi> a_reprendre;     // events it could not post, recorded at its end
    QElapsedTimer depuis_point_de_controle;
    // Without the anti-join (a store elsewhere): the pieces of one prefix.
    QHash<QString, QSet<QString>> pieces_lues;
    // Progress: the ids walked over the ids to walk, every kind together.
    qint64 a_parcourir = 0;
    qint64 parcourus = 0;
    int pourcent = -1;
    bool premiere_page = true;   // none read yet

    Rattrapage(ComptabiliteIntegration& l, const Perimetre& p)
        : livres(l), perimetre(p), sql(dynamic_cast<stockage::StockageSQLAlchemy*>(l.m_stockage.get()))
    {
    }

    void preparer();
    void ecrire_lot(const std::vector<Ecriture>& a_ecrire);
    void livrer();
    void traiter(const std::function<QString()>& quoi, std::optional<Ecriture>&& e, const std::optional<Suivi>& suivi);
    std::vector<QVariantList> lire(const QString& requete, const QVariantList& valeurs);
    const QSet<QString>& pieces(const QString& prefixe);
    // The walks of one kind: its recorded events up to its mark, then every
    // event above it (every event up to the bound when it keeps no mark).
    struct Parcours {
        qint64 apres = 0;
        qint64 borne = 0;
        QString condition;   // beside "no entry yet"
        bool avance = true;  // counts for the progress
    };
    std::vector<Parcours> parcours(const QString& table, const QString& prefixe, const QString& colonne_id) const;
    std::optional<Suivi> suivi(const QString& table, const QString& prefixe, qint64 id) const;
    void avancer(qint64 pas);
    void parcourir(const SorteEvenement& sorte);
    void parcourir_toutes(const std::vector<SorteEvenement>& sortes);
    void contre_passer_depenses_supprimees();
    void contre_passer_annulations();
};

void ComptabiliteIntegration::Rattrapage::preparer()
{
    exercices = en_references(livres.m_stockage->obtenir_tous_exercices());
    if (!sql)
        return;
    try {
        anti_jointure = session_scope(
            [&](Session& s) {
                return QFileInfo(s.engine()->file_path()).canonicalFilePath() ==
                       QFileInfo(sql->chemin_base).canonicalFilePath();
            },
            Verrou::Lecture);
    } catch (const std::exception&) {
        anti_jointure = false;
    }
    // Hold off the WAL's automatic checkpoints during the batches.
    try {
        sql->differer_points_de_controle(true);
    } catch (const std::exception& e) {
        journal()->warn("⚠️ {}", e.what());
    }
    depuis_point_de_controle.start();
}

// A batch in write transactions of at most `duree_lot_ms` each: one ends at
// once, after the entry being written, when a unit of work of this process
// waits for the write lock (a sale at the counter), which then goes first.
// The check of each piece and its save stay in one transaction: another
// program posting meanwhile is seen.
void ComptabiliteIntegration::Rattrapage::ecrire_lot(const std::vector<Ecriture>& a_ecrire)
{
    const Options& o = livres.m_options;
    size_t ecrites = 0;   // entries gone through
    while (ecrites < a_ecrire.size()) {
        if (sql && depuis_point_de_controle.elapsed() >= o.intervalle_point_de_controle_ms) {
            try {
                sql->point_de_controle();
            } catch (const std::exception& e) {
                journal()->warn("⚠️ {}", e.what());
            }
            depuis_point_de_controle.restart();
        }
        ceder_le_pas(ecrivains_en_attente, 100);
        try {
            reessayer_si_verrouillee(o, [&] {
                if (!sql) {
                    ecrit.postees += livres.m_stockage->sauvegarder_ecriture_si_piece_absente(a_ecrire[ecrites]) ? 1 : 0;
                    ++ecrites;
                    return;
                }
                const auto avancee = sql->sauvegarder_ecritures_si_pieces_absentes(
                    a_ecrire, ecrites, [&o](qint64 ms) { return ms >= o.duree_lot_ms || ecrivains_en_attente() > 0; });
                ecrites = avancee.suivante;
                ecrit.postees += avancee.sauvees;
                ++ecrit.transactions;
            });
        } catch (const stockage::ErreurBaseVerrouillee& e) {
            journal()->error("❌ Rattrapage comptable interrompu : {}", e.what());
            ecrit.refusees += int(a_ecrire.size() - ecrites);
            break;
        } catch (const std::exception& e) {
            journal()->error("❌ Rattrapage comptable : lot non enregistré : {}", e.what());
            ecrit.refusees += int(a_ecrire.size() - ecrites);
            break;
        }
    }
}

// The builder's batch goes to the writer: through the file when they run
// side by side, else written at once.
void ComptabiliteIntegration::Rattrapage::livrer()
{
    if (lot.empty())
        return;
    if (file)
        file->deposer(std::move(lot));
    else
        ecrire_lot(lot);
    lot.clear();
}

// An event's entry checked against its year and handed to the batch; a
// refusal is counted, said, and (`suivi`) recorded for the next start.
void ComptabiliteIntegration::Rattrapage::traiter(const std::function<QString()>& quoi, std::optional<Ecriture>&& e,
                                                   const std::optional<Suivi>& suivi)
{
    if (!e)
        return;
    try {
        ExerciceChoisi choix = choisir(exercices, e->date);
        if (choix.a_creer) {
            {
                // The writer beside holds the lock between its transactions
                // but for a writer that says it waits, as a sale does.
                const EcrivainEnAttente tour;
                livres.m_stockage->sauvegarder_exercice(*choix.exercice);
            }
            exercices.push_back(choix.exercice);
            journal()->info("✅ Nouvel exercice {} créé", u8(choix.exercice->code));
        }
        auto& verif = verificateurs[choix.exercice->code];
        if (!verif)
            verif = std::make_unique<MoteurComptable>(livres.m_chargeur, choix.exercice);
        verif->verifier_ecriture(*e);
        lot.push_back(std::move(*e));
        if (int(lot.size()) >= livres.m_options.taille_lot)
            livrer();
        return;
    } catch (const noyau::ErreurExerciceCloture&) {
        ++bilan.annee_close;
        journal()->warn("⚠️ Rattrapage comptable : {} tombe dans un exercice clôturé, elle n'y sera pas passée",
                        u8(quoi()));
    } catch (const std::exception& ex) {
        ++bilan.refusees;
        journal()->error("❌ Rattrapage comptable : {} non comptabilisée : {}", u8(quoi()), ex.what());
    }
    if (suivi)
        a_reprendre.push_back(*suivi);
}

// Rows of the shop's file, read in one unit of work closed before the
// store is written.
std::vector<QVariantList> ComptabiliteIntegration::Rattrapage::lire(const QString& requete, const QVariantList& valeurs)
{
    std::vector<QVariantList> lignes;
    session_scope(
        [&](Session& s) {
            QSqlQuery q = s.exec(requete, valeurs);
            const int n = q.record().count();
            while (q.next()) {
                QVariantList l;
                l.reserve(n);
                for (int i = 0; i < n; ++i)
                    l << q.value(i);
                lignes.push_back(std::move(l));
            }
        },
        Verrou::Lecture);
    return lignes;
}

const QSet<QString>& ComptabiliteIntegration::Rattrapage::pieces(const QString& prefixe)
{
    auto it = pieces_lues.find(prefixe);
    if (it == pieces_lues.end()) {
        const QStringList liste = livres.m_stockage->obtenir_pieces_commencant_par(prefixe);
        it = pieces_lues.insert(prefixe, QSet<QString>(liste.begin(), liste.end()));
    }
    return *it;
}

std::vector<ComptabiliteIntegration::Rattrapage::Parcours>
ComptabiliteIntegration::Rattrapage::parcours(const QString& table, const QString& prefixe,
                                              const QString& colonne_id) const
{
    const qint64 borne = perimetre.bornes.value(table);
    if (borne <= 0)
        return {};
    const SorteSuivie* suivie = anti_jointure ? suivie_de(table, prefixe) : nullptr;
    if (!suivie || !perimetre.marques.contains(suivie->nom))
        return {{0, borne, QString(), true}};
    const qint64 marque = perimetre.marques.value(suivie->nom);
    std::vector<Parcours> p;
    if (perimetre.reprises.value(suivie->nom) > 0)
        p.push_back({0, std::min(marque, borne),
                     QStringLiteral("AND %1 IN (SELECT reprise.evenement_id FROM rattrapage_reprises reprise WHERE "
                                    "reprise.sorte = '%2')")
                         .arg(colonne_id, suivie->nom),
                     false});
    if (marque < borne)
        p.push_back({marque, borne, QString(), true});
    return p;
}

std::optional<ComptabiliteIntegration::Suivi>
ComptabiliteIntegration::Rattrapage::suivi(const QString& table, const QString& prefixe, qint64 id) const
{
    const SorteSuivie* suivie = anti_jointure ? suivie_de(table, prefixe) : nullptr;
    if (!suivie || !livres.m_sortes_marquees.contains(suivie->nom))
        return std::nullopt;
    return Suivi{suivie->nom, id};
}

void ComptabiliteIntegration::Rattrapage::avancer(qint64 pas)
{
    parcourus += pas;
    const int p = a_parcourir > 0 ? int(std::min<qint64>(100, parcourus * 100 / a_parcourir)) : 100;
    if (p != pourcent) {
        pourcent = p;
        emit livres.progression_rattrapage(p);
    }
}

void ComptabiliteIntegration::Rattrapage::parcourir(const SorteEvenement& sorte)
{
    // With a suffix for the piece: the prefix and the id, as the builders
    // write it ("VTE-12").
    const QString sans_ecriture =
        anti_jointure ? QStringLiteral("AND NOT EXISTS (SELECT 1 FROM ecritures e WHERE e.piece = '%1' || %2)")
                            .arg(sorte.prefixe, sorte.colonne_id)
                      : QString();
    const Options& o = livres.m_options;
    for (const Parcours& p : parcours(sorte.table, sorte.prefixe, sorte.colonne_id)) {
        const QString requete =
            QString(sorte.sql).replace(QStringLiteral("%4"), sans_ecriture + QLatin1Char(' ') + p.condition);
        qint64 apres = p.apres;
        qint64 fait = p.apres;
        for (;;) {
            // The writer waits for the first batch: the first page read holds no more.
            const int page_max = premiere_page ? std::min(o.taille_page, std::max(1, o.taille_lot)) : o.taille_page;
            const std::vector<QVariantList> page = lire(requete, {apres, p.borne, page_max});
            premiere_page = premiere_page && page.empty();
            bilan.evenements_lus += int(page.size());
            for (const QVariantList& l : page) {
                const qint64 id = l[0].toLongLong();
                apres = id;
                if (!anti_jointure && pieces(sorte.prefixe).contains(sorte.prefixe + QString::number(id)))
                    continue;
                // Its name only when a line of the log needs it.
                const auto quoi = [&sorte, id] { return sorte.nom(id); };
                const std::optional<Suivi> suivi_evenement = suivi(sorte.table, sorte.prefixe, id);
                QStringList remarques;
                std::optional<Ecriture> e;
                try {
                    e = sorte.construire(l, &remarques);
                } catch (const std::exception& ex) {
                    ++bilan.refusees;
                    journal()->error("❌ Rattrapage comptable : {} non comptabilisée : {}", u8(quoi()), ex.what());
                    if (suivi_evenement)
                        a_reprendre.push_back(*suivi_evenement);
                }
                for (const QString& r : remarques)
                    journal()->warn("⚠️ {}", u8(r));
                traiter(quoi, std::move(e), suivi_evenement);
            }
            const bool fin = int(page.size()) < page_max;
            const qint64 atteint = fin ? p.borne : apres;
            if (p.avance)
                avancer(atteint - fait);
            fait = atteint;
            if (fin)
                break;
        }
    }
}

// Every kind of event, page after page, built and checked; run by a thread
// of its own beside the writer when the books are in SQL. A failure to read
// reaches the caller once the writer has written what was built.
void ComptabiliteIntegration::Rattrapage::parcourir_toutes(const std::vector<SorteEvenement>& sortes)
{
    for (const SorteEvenement& sorte : sortes)
        for (const Parcours& p : parcours(sorte.table, sorte.prefixe, sorte.colonne_id))
            if (p.avance)
                a_parcourir += p.borne - p.apres;
    avancer(0);
    std::exception_ptr panne_lecture;
    const auto parcourir_et_livrer = [&] {
        try {
            for (const SorteEvenement& sorte : sortes)
                parcourir(sorte);
            livrer();
        } catch (...) {
            panne_lecture = std::current_exception();
        }
    };
    if (sql) {
        FileDeLots lots(2);
        file = &lots;
        std::thread constructeur([&] {
            parcourir_et_livrer();
            // What it opened on the books' store (a year created, the pieces
            // of a store elsewhere) closes on its own thread.
            sql->fermer_connexion_du_fil();
            lots.fermer();
        });
        {
            const auto fin = qScopeGuard([&] {
                lots.fermer();
                constructeur.join();
                file = nullptr;
            });
            std::vector<Ecriture> a_ecrire;
            while (lots.prendre(a_ecrire)) {
                ecrire_lot(a_ecrire);
                lots.rendre(std::move(a_ecrire));
                a_ecrire = {};
            }
        }
    } else {
        parcourir_et_livrer();
    }
    if (panne_lecture)
        std::rethrow_exception(panne_lecture);
}

// Deleted expenses whose entry remains without its reversal (the deletion's
// posting failed, or the program stopped before it). Only ids given before
// this start count: a later expense is posted, and deleted, by the signals.
// Expenses are few: their pieces are read whole. A reversal reads its
// event's stored entry: the events go first (they are written by now).
void ComptabiliteIntegration::Rattrapage::contre_passer_depenses_supprimees()
{
    const qint64 attribuees = perimetre.bornes.value(QStringLiteral("depenses_attribuees"));
    const QStringList liste =
        attribuees <= 0 ? QStringList{} : livres.m_stockage->obtenir_pieces_commencant_par(ea::PREFIXE_DEPENSE);
    const QSet<QString> faites(liste.begin(), liste.end());
    QSet<qint64> restantes;
    if (!faites.isEmpty())
        for (const auto& l : lire(QStringLiteral("SELECT id FROM depenses WHERE id <= ?"), {attribuees}))
            restantes.insert(l[0].toLongLong());
    for (const QString& piece : faites) {
        bool ok = false;
        const qint64 id = piece.mid(ea::PREFIXE_DEPENSE.size()).toLongLong(&ok);
        if (!ok || id > attribuees || piece != ea::piece_depense(id) || restantes.contains(id) ||
            faites.contains(ea::piece_annulation_depense(id)))
            continue;
        QStringList remarques;
        std::optional<Ecriture> e = livres.annulation_depense(id, livres.date_suppression_depense(id), &remarques);
        for (const QString& r : remarques)
            journal()->warn("⚠️ {}", u8(r));
        traiter([id] { return comptabilisation::nom_suppression_depense(id); }, std::move(e), std::nullopt);
    }
}

// Cancelled customer payments not yet reversed, written as they come.
void ComptabiliteIntegration::Rattrapage::contre_passer_annulations()
{
    const QString table = QStringLiteral("annulations_paiements_clients");
    QSet<QString> faits;
    if (perimetre.bornes.value(table) > 0 && !anti_jointure) {
        const QStringList liste = livres.m_stockage->obtenir_pieces_commencant_par(ea::PREFIXE_PAIEMENT_CLIENT);
        faits = QSet<QString>(liste.begin(), liste.end());
    }
    for (const Parcours& p : parcours(table, ea::PREFIXE_PAIEMENT_CLIENT, QStringLiteral("a.id"))) {
        const QString requete =
            QStringLiteral("SELECT a.paiement_id, a.date_annulation, a.id FROM annulations_paiements_clients a "
                           "WHERE a.id > ? AND a.id <= ? %1 %2 ORDER BY a.id")
                .arg(anti_jointure ? QStringLiteral("AND NOT EXISTS (SELECT 1 FROM ecritures e WHERE e.piece = "
                                                    "'PCL-' || a.paiement_id || '-A')")
                                   : QString(),
                     p.condition);
        const std::vector<QVariantList> lignes = lire(requete, {p.apres, p.borne});
        bilan.evenements_lus += int(lignes.size());
        for (const auto& l : lignes) {
            const qint64 id = l[0].toLongLong();
            if (faits.contains(ea::piece_annulation_paiement_client(id)))
                continue;
            QStringList remarques;
            std::optional<Ecriture> e = livres.annulation_paiement_client(id, date_texte(l[1]), &remarques);
            for (const QString& r : remarques)
                journal()->info("ℹ️ {}", u8(r));
            traiter([id] { return QStringLiteral("l'annulation du paiement client #%1").arg(id); }, std::move(e),
                    suivi(table, ea::PREFIXE_PAIEMENT_CLIENT, l[2].toLongLong()));
        }
    }
}

ComptabiliteIntegration::BilanRattrapage ComptabiliteIntegration::rattraper(const Perimetre& perimetre)
{
    QElapsedTimer chrono;
    chrono.start();
    Rattrapage rattrapage(*this, perimetre);
    rattrapage.preparer();
    auto* sql = rattrapage.sql;
    const auto reprendre_points_de_controle = [sql] {
        if (!sql)
            return;
        try {
            sql->differer_points_de_controle(false);
        } catch (const std::exception& e) {
            journal()->warn("⚠️ {}", e.what());
        }
    };
    auto relacher = qScopeGuard(reprendre_points_de_controle);

    int regles_du_jour = 0;
    PaiementsGlobauxSansParts paiements_globaux_sans_parts;
    auto facture = [&](bool vente) {
        return [&, vente](const QVariantList& l, QStringList* remarques) -> std::optional<Ecriture> {
            const qint64 id = l[0].toLongLong();
            const qint64 total = arrondir_montant(l[1].toDouble());
            const ReglementLu r = reglement_lu(id, total, arrondir_montant(l[2].toDouble()), l[4], l[5], l[6], l[7],
                                               l[8], vente ? nullptr : &paiements_globaux_sans_parts);
            const QDate date = date_texte(l[3]);
            if (r.incertain) {
                ++regles_du_jour;
                journal()->warn("⚠️ Rattrapage comptable : achat #{} réglé en partie par des paiements globaux sans "
                                "répartition ; part payée à l'enregistrement supposée {} (en caisse 571)",
                                id, r.paye);
            } else if (r.regle_du_jour) {
                ++regles_du_jour;
                journal()->info("ℹ️ Rattrapage comptable : {} #{} sans mode enregistré ni mouvement de caisse, "
                                "part payée à l'enregistrement {} (en caisse 571)",
                                vente ? "vente" : "achat", id, r.paye);
            }
            if (vente) {
                DonneesVente v;
                v.facture_id = id;
                v.montant = total;
                v.montant_paye = r.paye;
                v.mode_paiement = r.mode;
                v.date = jour_seul(date);
                return ea::ecriture_vente(id, v, remarques);
            }
            DonneesAchat a;
            a.id = id;
            a.total_montant = double(total);
            a.montant_paye = double(r.paye);
            a.mode_paiement = r.mode;
            a.date_facture = jour_seul(date);
            return ea::ecriture_achat(id, a, remarques);
        };
    };
    // The invoices by their id (the unary plus keeps SQLite off the type's
    // indexes, which would read every invoice of the type for each page),
    // with the first till movement of each.
    auto sql_facture = [](bool vente) {
        return sql_facture_lue(vente, QStringLiteral("WHERE f.ID_Facture > ? AND f.ID_Facture <= ? AND "
                                                     "+f.Type_Facture = '%1' %4 ORDER BY f.ID_Facture LIMIT ?")
                                          .arg(vente ? QStringLiteral("VENTE") : QStringLiteral("ACHAT")));
    };
    const std::vector<SorteEvenement> sortes = {
        {QStringLiteral("Factures"), ea::PREFIXE_VENTE, comptabilisation::nom_vente, sql_facture(true),
         QStringLiteral("f.ID_Facture"), facture(true)},
        {QStringLiteral("Factures"), ea::PREFIXE_ACHAT, comptabilisation::nom_achat, sql_facture(false),
         QStringLiteral("f.ID_Facture"), facture(false)},
        {QStringLiteral("depenses"), ea::PREFIXE_DEPENSE, comptabilisation::nom_depense,
         QStringLiteral("SELECT d.id, d.montant, d.categorie, d.mode_paiement, d.date_depense FROM depenses d "
                        "WHERE d.id > ? AND d.id <= ? %4 ORDER BY d.id LIMIT ?"),
         QStringLiteral("d.id"),
         [](const QVariantList& l, QStringList* remarques) {
             DonneesDepense d;
             d.depense_id = l[0].toLongLong();
             d.montant = arrondir_montant(l[1].toDouble());
             d.categorie = l[2].toString();
             d.mode_paiement = l[3].isNull() ? ModesPaiement::ESPECES : l[3].toString();
             d.date = date_texte(l[4]);
             return ea::ecriture_depense(d.depense_id, d, remarques);
         }},
        {QStringLiteral("paiements_clients"), ea::PREFIXE_PAIEMENT_CLIENT, comptabilisation::nom_paiement_client,
         QStringLiteral("SELECT p.id, p.client_id, p.montant, p.mode_paiement, p.date_paiement FROM paiements_clients p "
                        "WHERE p.id > ? AND p.id <= ? %4 ORDER BY p.id LIMIT ?"),
         QStringLiteral("p.id"),
         [](const QVariantList& l, QStringList* remarques) {
             DonneesPaiementClient p;
             p.paiement_id = l[0].toLongLong();
             p.client_id = l[1].toLongLong();
             p.montant = l[2].toDouble();
             p.mode_paiement = l[3].isNull() ? ModesPaiement::ESPECES : l[3].toString();
             p.date_paiement = date_texte(l[4]);
             return ea::ecriture_paiement_client(p.paiement_id, p, remarques);
         }},
        {QStringLiteral("paiements_fournisseurs"), ea::PREFIXE_PAIEMENT_FOURNISSEUR,
         comptabilisation::nom_paiement_fournisseur,
         QStringLiteral("SELECT p.id, p.fournisseur_id, p.montant, p.mode_paiement, p.date_paiement FROM "
                        "paiements_fournisseurs p WHERE p.id > ? AND p.id <= ? %4 ORDER BY p.id LIMIT ?"),
         QStringLiteral("p.id"),
         [](const QVariantList& l, QStringList* remarques) {
             DonneesPaiementFournisseur p;
             p.paiement_id = l[0].toLongLong();
             p.fournisseur_id = l[1].toLongLong();
             p.montant = l[2].toDouble();
             p.mode_paiement = l[3].isNull() ? ModesPaiement::ESPECES : l[3].toString();
             p.date = jour_seul(date_texte(l[4]));
             return ea::ecriture_paiement_fournisseur(p.paiement_id, p, remarques);
         }},
    };


    bool complet = true;
    try {
        rattrapage.parcourir_toutes(sortes);
        rattrapage.contre_passer_depenses_supprimees();
        rattrapage.contre_passer_annulations();
        rattrapage.livrer();
    } catch (const std::exception& e) {
        complet = false;
        rattrapage.bilan.refusees += int(rattrapage.lot.size());
        rattrapage.lot.clear();
        journal()->error("❌ Rattrapage comptable interrompu : {}", e.what());
    }
    BilanRattrapage bilan = rattrapage.bilan;
    bilan.postees += rattrapage.ecrit.postees;
    bilan.refusees += rattrapage.ecrit.refusees;
    bilan.transactions += rattrapage.ecrit.transactions;
    // Entries built but not written are no record's: the marks stay.
    tenir_suivi(perimetre, rattrapage.a_reprendre, complet && rattrapage.ecrit.refusees == 0);
    // Its last checkpoint is part of its work.
    relacher.dismiss();
    reprendre_points_de_controle();
    rattrapage.avancer(rattrapage.a_parcourir);
    bilan.duree_ms = chrono.elapsed();
    // Said at every start, so a refused or closed-year event never passes unseen.
    journal()->info("📊 Rattrapage comptable : {} événement(s) lu(s), {} écriture(s) passée(s), {} en échec, {} en "
                    "exercice clôturé (jamais passées), {} facture(s) réglée(s) selon la règle du jour (part payée en "
                    "caisse 571)",
                    bilan.evenements_lus, bilan.postees, bilan.refusees, bilan.annee_close, regles_du_jour);
    return bilan;
}

void ComptabiliteIntegration::tenir_suivi(const Perimetre& perimetre, const std::vector<Suivi>& a_reprendre,
                                          bool complet)
{
    if (m_sortes_marquees.isEmpty())
        return;
    // A start with nothing to post writes nothing: every mark at its bound
    // already, no record to drop.
    bool a_ecrire = !a_reprendre.empty();
    for (const SorteSuivie& sorte : sortes_suivies())
        if (m_sortes_marquees.contains(sorte.nom))
            a_ecrire = a_ecrire || perimetre.reprises.value(sorte.nom) > 0
                       || (complet && perimetre.bornes.contains(sorte.table)
                           && perimetre.marques.value(sorte.nom, -1) < perimetre.bornes.value(sorte.table));
    if (!a_ecrire)
        return;
    try {
        session_scope([&](Session& s) {
            for (const Suivi& suivi : a_reprendre)
                RepriseComptable::enregistrer(s, suivi.sorte, suivi.id);
            for (const SorteSuivie& sorte : sortes_suivies()) {
                if (!m_sortes_marquees.contains(sorte.nom))
                    continue;
                // Records of events posted since (by this walk, a slot, another
                // program) or gone go; the others stay for the next start.
                // Those made meanwhile wait for the next start's look.
                const bool des_reprises =
                    perimetre.reprises.value(sorte.nom) > 0
                    || std::any_of(a_reprendre.begin(), a_reprendre.end(),
                                   [&](const Suivi& r) { return r.sorte == sorte.nom; });
                if (des_reprises)
                    s.exec(QStringLiteral("DELETE FROM rattrapage_reprises WHERE sorte = '%1' AND evenement_id NOT "
                                          "IN (SELECT t.%2 FROM %3 t WHERE t.%2 IN (SELECT r.evenement_id FROM "
                                          "rattrapage_reprises r WHERE r.sorte = '%1') AND +(%4) AND NOT EXISTS "
                                          "(SELECT 1 FROM ecritures e WHERE e.piece = %5))")
                               .arg(sorte.nom, sorte.id, sorte.table, sorte.de_la_sorte, sorte.piece));
                if (!complet || !perimetre.bornes.contains(sorte.table))
                    continue;
                // Every event up to the bound has its entry, is recorded above,
                // or needed none.
                elever_marque(s, sorte.nom, perimetre.bornes.value(sorte.table));
                QSqlQuery q = s.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(sorte.id, sorte.table));
                const qint64 dernier = q.next() ? q.value(0).toLongLong() : 0;
                if (dernier > perimetre.bornes.value(sorte.table))
                    avancer_marque(s, sorte, dernier, 0, std::numeric_limits<int>::max());
            }
        });
    } catch (const std::exception& e) {
        journal()->warn("⚠️ Rattrapage comptable : reprises et marques non enregistrées, tout sera relu ({})", e.what());
    }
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
    attendre_plan();
    // Until now the catch-up checkpointed between its write transactions.
    if (!m_fichier_points_de_controle.isEmpty() && !m_points_de_controle)
        m_points_de_controle =
            std::make_unique<PointsDeControle>(m_fichier_points_de_controle, m_options.points_de_controle);
    poster_differees();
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
        auto* sql = dynamic_cast<stockage::StockageSQLAlchemy*>(m_stockage.get());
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
            if (e->date >= *moteur->debut_memoire) {
                if (!deja_lues.contains(e->id))
                    moteur->ecritures.push_back(e);
                continue;
            }
            // Stored after the worker summed the earlier years: not in them yet.
            if (!(rangs_lus && vue_par(*e, resultat->rang_max)))
                ajouter_totaux(moteur->totaux_reportes, *e);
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
    if (m_bilan.annee_close > 0)
        signaler_echec(QStringLiteral("%1 opération(s) datées d'un exercice clôturé ne sont pas comptabilisées : "
                                      "un exercice clôturé ne reçoit plus d'écriture.")
                           .arg(m_bilan.annee_close));
    emit chargement_termine();
}

void ComptabiliteIntegration::confier_points_de_controle()
{
    if (!m_fichier_points_de_controle.isEmpty())
        return;
    try {
        session_scope(
            [&](Session& s) {
                if (!sur_le_fichier_de(s))
                    return;
                PointsDeControle::sans_point_de_controle_automatique(s);
                m_fichier_points_de_controle = s.engine()->file_path();
            },
            Verrou::Lecture);
        // The books' own connection of this thread (a posting after its
        // event's commit, a year stored) alike.
        if (!m_fichier_points_de_controle.isEmpty())
            if (auto* sql = dynamic_cast<stockage::StockageSQLAlchemy*>(m_stockage.get()))
                sql->differer_points_de_controle(true);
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
    if (m_moteur->debut_memoire && ecriture->date < *m_moteur->debut_memoire)
        ajouter_totaux(m_moteur->totaux_reportes, *ecriture);
    else
        m_moteur->ecritures.push_back(ecriture);
}

ComptabiliteIntegration::ExerciceChoisi ComptabiliteIntegration::verifier(const Ecriture& ecriture)
{
    attendre_plan();
    if (!m_moteur)
        throw ErreurValeur(QStringLiteral("La comptabilité n'est pas démarrée"));
    ExerciceChoisi choix = exercice_pour_date(ecriture.date);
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

void ComptabiliteIntegration::poster_dans_transaction(Session& s, const QString& evenement,
                                                      const Construction& construire, const std::optional<Suivi>& suivi)
{
    if (ComptabiliteIntegration* livres = instance())
        livres->poster_en_transaction(s, evenement, construire, suivi);
}

void ComptabiliteIntegration::poster_en_transaction(Session& s, const QString& evenement,
                                                    const Construction& construire, const std::optional<Suivi>& suivi)
{
    // The books' memory and the waiting postings belong to their thread; an
    // event written elsewhere is posted by its slot, after its commit. So is
    // one made while the worker still reads the chart: the event's
    // transaction, which holds the file's write lock, never waits for it;
    // until its slot stores it, its entry is still to post.
    if (QThread::currentThread() != thread() || !sur_le_fichier_de(s))
        return;
    if (!plan_lu()) {
        if (suivi)
            suivre_en_transaction(s, *suivi, true);
        return;
    }
    EnTransaction t = ecrire_en_transaction(s, evenement, construire);
    if (suivi)
        suivre_en_transaction(s, *suivi, !t.resultat.succes() && t.resultat.etat != Etat::RienAPoster);
    // A rolled-back event leaves its record here until the next posting of
    // the same name replaces it (an id given again after a rollback).
    m_en_transaction.insert(evenement, std::move(t));
}

void ComptabiliteIntegration::suivre_en_transaction(Session& s, const Suivi& suivi, bool a_reprendre)
{
    const SorteSuivie* sorte = m_sortes_marquees.contains(suivi.sorte) ? sorte_suivie(suivi.sorte) : nullptr;
    if (!sorte)
        return;
    try {
        unit_of_work(s, [&] {
            if (a_reprendre)
                RepriseComptable::enregistrer(s, suivi.sorte, suivi.id);
            // A few rows at most: the events of this session since the mark,
            // in the usual case this one alone. The kinds that share its
            // table (sales and purchases) go past it too, or their bound
            // would stay above their mark.
            for (const SorteSuivie& voisine : sortes_suivies())
                if (voisine.table == sorte->table && m_sortes_marquees.contains(voisine.nom))
                    avancer_marque(s, voisine, suivi.id, suivi.id, 64);
        });
    } catch (const std::exception& e) {
        // The event stays above the mark: the next start reads it.
        journal()->warn("⚠️ Suivi du rattrapage comptable ({} #{}) : {}", u8(suivi.sorte), suivi.id, e.what());
    }
}

ComptabiliteIntegration::EnTransaction ComptabiliteIntegration::ecrire_en_transaction(Session& s,
                                                                                    const QString& evenement,
                                                                                    const Construction& construire)
{
    EnTransaction t;
    try {
        t.ecriture = construire(&t.remarques);
    } catch (const std::exception& e) {
        t.resultat = {Etat::Refusee, QString::fromUtf8(e.what())};
        return t;
    }
    if (!t.ecriture)
        return t;
    ExerciceChoisi choix;
    try {
        choix = verifier(*t.ecriture);
    } catch (const noyau::ErreurExerciceCloture& e) {
        t.resultat = {Etat::Refusee, QString::fromUtf8(e.what())};
        t.annee_close = true;
        return t;
    } catch (const std::exception& e) {
        t.resultat = {Etat::Refusee, QString::fromUtf8(e.what())};
        return t;
    }
    try {
        // Behind a savepoint on the event's connection: the event's write
        // transaction already holds the file's one write lock, so no other
        // program can post this piece between the check and the save.
        const stockage::Requete requete = [&s](const QString& texte) -> QSqlQuery& { return s.preparee(texte); };
        const bool ecrite = unit_of_work(s, [&] {
            if (choix.a_creer)
                stockage::StockageSQLAlchemy::ecrire_exercice(requete, *choix.exercice);
            return stockage::StockageSQLAlchemy::ecrire_si_piece_absente(requete, *t.ecriture);
        });
        if (ecrite) {
            t.resultat = {Etat::Enregistree, QString()};
            if (choix.a_creer)
                t.exercice_cree = choix.exercice;
        } else {
            t.resultat = {Etat::DejaPresente, QStringLiteral("La pièce %1 est déjà comptabilisée")
                                                  .arg(t.ecriture->piece.value_or(QString()))};
        }
    } catch (const std::exception& e) {
        journal()->error("❌ Erreur écriture comptable ({}): {}", u8(evenement), e.what());
        const auto* db = dynamic_cast<const DbError*>(&e);
        t.resultat = {Etat::NonEnregistree,
                      db ? phrase_erreur_db(nature_erreur_db(db->code_sqlite(), db->message())) : phrase_stockage(e)};
    }
    return t;
}

void ComptabiliteIntegration::finaliser(const QString& evenement, EnTransaction t)
{
    for (const QString& r : t.remarques)
        journal()->warn("⚠️ {}", u8(r));
    switch (t.resultat.etat) {
    case Etat::Enregistree: {
        if (t.exercice_cree) {
            bool connu = false;
            for (const auto& ex : m_exercices)
                connu = connu || ex->code == (*t.exercice_cree)->code;
            if (!connu) {
                m_exercices.push_back(*t.exercice_cree);
                journal()->info("✅ Nouvel exercice {} créé", u8((*t.exercice_cree)->code));
            }
        }
        auto ref = std::make_shared<Ecriture>(*t.ecriture);
        ajouter_en_memoire(ref);
        // Formatted only when the record is kept: it runs after every sale.
        if (journal()->should_log(spdlog::level::info))
            journal()->info("✅ Écriture enregistrée pour {} ({}) : {}", u8(evenement),
                            u8(ref->piece.value_or(QString())), u8(lignes_du_journal(*ref)));
        emit ecriture_enregistree(ref->id);
        break;
    }
    case Etat::DejaPresente:
        journal()->info("ℹ️ {} : {}", u8(evenement), u8(t.resultat.message));
        break;
    case Etat::RienAPoster:
        break;
    case Etat::Refusee:
    case Etat::NonEnregistree:
        if (t.annee_close)
            signaler_echec(QStringLiteral("Écriture comptable non enregistrée pour %1 : %2 "
                                          "Elle ne sera pas comptabilisée.")
                               .arg(evenement, t.resultat.message));
        else
            signaler_echec(QStringLiteral("Écriture comptable non enregistrée pour %1 : %2. "
                                          "Elle sera reprise au prochain démarrage.")
                               .arg(evenement, t.resultat.message));
        break;
    }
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
