#pragma once
// The automatic posting service: owns the process's one accounting engine and
// store and turns each shop event of the hub (sale, purchase, expense,
// customer and supplier payment) into one balanced entry, stored first and
// then added to the engine's memory, so every screen sees it at once.
//
// Start-up keeps the GUI thread free of entry lines: `demarrer` reads the
// fiscal years only and hands a worker (its own connections) the chart of
// accounts (read, and imported once into the store), the catch-up of events
// without an entry, then the current year's entries and the carried totals of
// the earlier years. Postings made meanwhile are stored at once and join the
// loaded books by id; none of them waits for the worker (one made while the
// worker still reads the chart is stored once it is read). The catch-up
// reads only what a start can have to post (its marks travel with the
// file) and gives way to a waiting sale. A reader of the books (`moteur`)
// waits for the worker.
//
// Fiscal years: a posting goes to the stored year containing its date, else
// to the calendar year of the date, stored with the first entry it takes; a
// closed year refuses. Nothing here closes, reopens or overwrites a year.
//
// Every event is its piece ("VTE-12"): an entry is stored only when no stored
// entry has that piece, the check and the save in one write transaction, so an
// event is posted once whatever the number of programs on the file. A shop
// event's entry is written inside the event's own transaction
// (`poster_dans_transaction`, behind a savepoint: a refused posting leaves
// the event whole); it enters the books' memory when the event's signal
// arrives after the commit. A posting that fails is logged and shown
// (notification popup); the next start's catch-up posts it with the event's
// own-day figures, except in a closed year, which is said as such.
//
// The books are the shop file's, whoever posted: every read of them
// (`moteur`, and `suivre_le_fichier` before a page's) first takes in the
// entries and fiscal years other programs stored since the last look (see
// suivi_du_fichier.cpp); a file whose entries no longer follow the loaded
// books (another program restored a backup) is loaded anew on a worker.
//
// Where each part lives: the start, the load, the readers of the books, the
// fiscal years and the hub's slots in comptabilite_integration.cpp; the
// catch-up and its marks in rattrapage_comptable.cpp; the posting inside an
// event's transaction in ecriture_en_transaction.cpp; what other programs
// stored, taken in, in suivi_du_fichier.cpp.
#include "comptabilite_pelvor/etats/bilan.h"
#include "comptabilite_pelvor/etats/compte_resultat.h"
#include "comptabilite_pelvor/modeles/ecriture.h"
#include "comptabilite_pelvor/modeles/exercice.h"
#include "comptabilite_pelvor/noyau/moteur.h"
#include "comptabilite_pelvor/stockage/base.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/services/points_de_controle.h"
#include "core/signals/payloads.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class GlobalSignals;
class Session;

class ComptabiliteIntegration : public QObject {
    Q_OBJECT
public:
    using Ecriture = comptabilite_pelvor::modeles::Ecriture;
    using EcritureRef = comptabilite_pelvor::modeles::EcritureRef;
    using Exercice = comptabilite_pelvor::modeles::Exercice;
    using ExerciceRef = comptabilite_pelvor::modeles::ExerciceRef;
    using MoteurComptable = comptabilite_pelvor::noyau::MoteurComptable;
    using ChargeurPlanComptable = comptabilite_pelvor::syscohada::ChargeurPlanComptable;
    using StockageInterface = comptabilite_pelvor::stockage::StockageInterface;

    inline static const QString MESSAGE_CHARGEMENT = QStringLiteral("Chargement de la comptabilité…");

    struct Options {
        int attente_verrou_ms = 300;   // between two tries of a locked store
        int essais_verrou = 3;
        int taille_lot = 1000;         // entries the catch-up builds before handing them to its writer
        // The longest one write transaction of the catch-up holds the file's
        // write lock: what a sale of another program may wait. One of this
        // process waiting ends it at once.
        int duree_lot_ms = 40;
        // Where no thread takes the file's checkpoints (the books on a file
        // of their own), the catch-up holds off the automatic checkpoints
        // and runs one itself every so many milliseconds, between two batches.
        int intervalle_point_de_controle_ms = 1000;
        int taille_page = 5000;        // events read at once by the catch-up
        bool rattrapage = true;        // post the shop's events without an entry
        PointsDeControle::Options points_de_controle;
        // False: no thread of the books takes the shop file's checkpoints,
        // SQLite's own rule does (a measure's baseline).
        bool fil_de_points_de_controle = true;
    };

    enum class Etat { Enregistree, DejaPresente, RienAPoster, Refusee, NonEnregistree };
    struct Resultat {
        Etat etat = Etat::RienAPoster;
        QString message;               // French, for the log and the user
        bool succes() const { return etat == Etat::Enregistree || etat == Etat::DejaPresente; }
    };

    // What the catch-up did at the last start.
    struct BilanRattrapage {
        int postees = 0;
        int refusees = 0;
        int annee_close = 0;
        qint64 duree_ms = 0;           // the catch-up's own time
        int transactions = 0;          // its write transactions
        int evenements_lus = 0;        // the shop's events it read (and built when they lacked their entry)
        int en_attente = 0;            // of its entries, those with a part on the unknown mode's account
    };

    // Nothing is read until `demarrer`; a chart given unread is read by the
    // worker (postings wait for it, never for the rest of the loading).
    ComptabiliteIntegration(std::shared_ptr<StockageInterface> stockage,
                            std::shared_ptr<ChargeurPlanComptable> chargeur, Options options,
                            QObject* parent = nullptr);
    ComptabiliteIntegration(std::shared_ptr<StockageInterface> stockage,
                            std::shared_ptr<ChargeurPlanComptable> chargeur, QObject* parent = nullptr);
    ~ComptabiliteIntegration() override;

    // The process's instance, set by whoever owns it (the application
    // context); the accounting facades go through it. Null when none.
    static ComptabiliteIntegration* instance();
    static void definir_instance(ComptabiliteIntegration* integration);

    // Reads the fiscal years, settles the current one (the stored year
    // containing today, else the calendar year, stored), then loads the books:
    // on a worker when `en_arriere_plan`, else before returning.
    void demarrer(bool en_arriere_plan = true);
    void connecter_signaux(GlobalSignals& hub);

    bool est_charge() const { return m_charge; }
    // Blocks until the worker has loaded the books (events keep running).
    void attendre_chargement();

    // Takes in what the shop file holds beyond the books: the entries stored
    // since the last look by another program (or by this one's events ahead
    // of their slots), each once, into the engine or, dated before it, the
    // carried totals; and the fiscal years as stored. One PRAGMA when
    // nothing was committed meanwhile. When the file's entries no longer
    // follow the books (its highest rowid below the mark, another entry at
    // the mark, or an entry of this program lost: a backup restored by
    // another program), the books are loaded anew on a worker:
    // `rechargement_commence` at once, `est_charge` false until
    // `chargement_termine`. On the books' thread only, with loaded books on
    // the shop's file; else nothing.
    void suivre_le_fichier();

    // The books, with what the file holds (`suivre_le_fichier`): waits for
    // the loading first.
    MoteurComptable& moteur();
    // The chart (waits for the worker when it reads it).
    std::shared_ptr<ChargeurPlanComptable> chargeur() const;
    StockageInterface& stockage() { return *m_stockage; }
    // The year of the engine (the one containing today at start-up).
    ExerciceRef exercice_courant() const { return m_exercice_courant; }
    std::vector<Exercice> exercices() const;
    // An engine over the stored entries from `debut` on (carried totals before
    // it; without a start, every stored entry), for a period the loaded books
    // do not hold. With a start, `fin` stops it at that day: what is asked
    // up to `fin` only (an export of an earlier year need not load the years
    // after it).
    std::unique_ptr<MoteurComptable> moteur_depuis(const std::optional<QDate>& debut,
                                                   const std::optional<QDate>& fin = std::nullopt);
    // The loaded books when they hold the movements from `debut` on, else
    // an engine from the store kept in `tampon`, read no further than `fin`
    // when given (a statement at an earlier date asks nothing later).
    MoteurComptable& moteur_pour(const std::optional<QDate>& debut, std::unique_ptr<MoteurComptable>& tampon,
                                 const std::optional<QDate>& fin = std::nullopt);
    // The balance sheet at a date (today when none) and the income statement
    // of a period, whatever year they fall in.
    comptabilite_pelvor::etats::Bilan get_bilan(const std::optional<QDate>& date_bilan = std::nullopt);
    comptabilite_pelvor::etats::CompteResultat get_compte_resultat(const QDate& date_debut, const QDate& date_fin);
    const BilanRattrapage& bilan_rattrapage() const { return m_bilan; }

    // The year an entry dated `date` goes to; throws ErreurExerciceCloture
    // for a closed year and ErreurDateHorsExercice when the calendar year's
    // code is taken by a stored year that does not contain the date. A year
    // not yet stored is returned with `a_creer` set.
    struct ExerciceChoisi {
        ExerciceRef exercice;
        bool a_creer = false;
    };
    ExerciceChoisi exercice_pour_date(const QDate& date) const;
    // Stores a new year (its code must be free: nothing is overwritten).
    ExerciceRef creer_exercice(const Exercice& exercice);
    // Closes a stored open year, in the store and here: from then on no
    // entry dated in it is accepted. Nothing reopens a year. Throws
    // ErreurValeur for an unknown or an already closed year.
    ExerciceRef cloturer_exercice(const QString& code);

    // The posting procedure: year, engine checks, store unless the piece
    // exists (three tries on a locked store), then memory. Throws nothing.
    Resultat enregistrer(const Ecriture& ecriture);
    // Several entries in one unit of work of the store, all or none, then in
    // memory: the opening's replacement (its reversal and the new opening)
    // never leaves the books with two openings or none. No piece check: the
    // caller names pieces of its own. Throws nothing.
    Resultat enregistrer_ensemble(const std::vector<Ecriture>& ecritures);

    using Construction = std::function<std::optional<Ecriture>(QStringList*)>;
    // A shop event the catch-up walks by id: its kind, as the marks name it
    // (comptabilisation::SORTE_VENTES, ...), and its id.
    struct Suivi {
        QString sorte;
        qint64 id = 0;
    };
    // Inside a shop event's open unit of work on `s`, once its rows are
    // written: year, engine checks, then behind a savepoint the check of the
    // piece and the save, on the event's own connection. A refusal rolls back
    // to the savepoint only and never reaches the caller: the event commits
    // without its entry. The event's slot (after the commit) puts the entry in
    // memory or shows the refusal. `evenement` is the slot's own name of the
    // event ("la vente #12"). Nothing when the process has no books on the
    // event's file: the slot then posts as before. With `suivi`, an entry
    // not stored here is recorded as still to post, and the kind's mark
    // raised over the event when it can be, both with the event.
    static void poster_dans_transaction(Session& s, const QString& evenement, const Construction& construire,
                                        const std::optional<Suivi>& suivi = std::nullopt);

public slots:
    void on_vente_validee(qint64 facture_id, const DonneesVente& vente);
    void on_achat_valide(qint64 facture_id, const DonneesAchat& achat);
    void on_depense_ajoutee(qint64 depense_id, const DonneesDepense& depense);
    void on_paiement_client_effectue(qint64 paiement_id, const DonneesPaiementClient& paiement);
    void on_paiement_fournisseur_effectue(qint64 paiement_id, const DonneesPaiementFournisseur& paiement);
    // Reverses the stored "PCL-<id>" entry ("PCL-<id>-A"), dated as the
    // cancellation's trace row; nothing when the payment was never posted.
    void on_paiement_client_annule(qint64 paiement_id);
    // Reverses the stored "DEP-<id>" entry of a deleted expense ("DEP-<id>-A"),
    // dated as the deletion's trace row; nothing when the expense was never
    // posted.
    void on_depense_supprimee(qint64 depense_id);
    void on_paiement_effectue(const QVariantMap& paiement);

signals:
    // The catch-up's progress, 0 to 100 (from the worker: connect queued).
    void progression_rattrapage(int pourcent);
    // The books are loaded (after the catch-up).
    void chargement_termine();
    // An entry entered the books.
    void ecriture_enregistree(const QString& id);
    // Entries that another program stored entered the books (`nombre` of them).
    void ecritures_rejointes(int nombre);
    // The books are being loaded anew (another program restored the file):
    // every figure read from them is stale; `chargement_termine` follows.
    void rechargement_commence();

private:
    struct Chargement;
    // The catch-up's steps (rattrapage_comptable.cpp).
    struct Rattrapage;
    // A posting written in an event's transaction, waiting for its slot.
    struct EnTransaction {
        std::optional<Ecriture> ecriture;
        Resultat resultat;
        bool annee_close = false;
        std::optional<ExerciceRef> exercice_cree;
        QStringList remarques;
    };
    void poster_en_transaction(Session& s, const QString& evenement, const Construction& construire,
                               const std::optional<Suivi>& suivi);
    EnTransaction ecrire_en_transaction(Session& s, const QString& evenement, const Construction& construire);
    // In the event's unit of work, behind a savepoint of its own (a failure
    // here never fails the event): the record of an entry still to post,
    // then the kind's mark raised over the event.
    void suivre_en_transaction(Session& s, const Suivi& suivi, bool a_reprendre);
    // Whether the books are stored in the file of `s` (an event's entry then
    // goes in the event's own transaction).
    bool sur_le_fichier_de(const Session& s);
    void finaliser(const QString& evenement, EnTransaction en_transaction);
    // The year an entry dated `date` goes to, among `exercices`.
    static ExerciceChoisi choisir(const std::vector<ExerciceRef>& exercices, const QDate& date);
    // The year of the entry, checked by the engine; throws the refusal.
    // With `lire_annees` (an event's transaction reading its own
    // connection), the stored years are read first; without, a year not
    // known here is looked for among the stored ones: another program may
    // have stored it.
    using LectureExercices = std::function<std::vector<Exercice>()>;
    ExerciceChoisi verifier(const Ecriture& ecriture, const LectureExercices& lire_annees = {});
    // The stored years adopted: a known one takes the stored dates and
    // state in place (the engine and the postings hold its object), an
    // unknown one is added.
    void adopter_exercices(const std::vector<Exercice>& stockes);
    // The years as the file holds them (`stockes`, all of them): adopted,
    // and a year the file no longer holds (a backup restored without it)
    // no longer listed, but for the year of the books, stored again as the
    // start stores it, its object kept. Outside any unit of work.
    void prendre_exercices_du_fichier(const std::vector<Exercice>& stockes);
    void attendre_plan();
    // What a start's catch-up walks, read before the hub is connected: per
    // table the highest id (the catch-up takes the events up to them, the
    // slots every later one), per kind kept by a mark that mark and the
    // count of its events recorded as still to post.
    struct Perimetre {
        QHash<QString, qint64> bornes;
        QHash<QString, qint64> marques;
        QHash<QString, qint64> reprises;
        bool vide() const { return bornes.isEmpty(); }
    };
    // The kinds whose marks can be trusted on the books' file (their table
    // never gives an id again, the triggers that drop the marks are there);
    // the triggers made when missing, the marks then dropped.
    void preparer_marques();
    std::shared_ptr<Chargement> charger(const Perimetre& perimetre);
    // `charger` on a worker (after `avant`, on it too), installed on this
    // object's thread once it has run, whatever its end.
    void charger_sur_un_fil(const Perimetre& perimetre, std::function<void()> avant = {});
    BilanRattrapage rattraper(const Perimetre& perimetre);
    // The end of a catch-up (`a_reprendre`: the events it could not post):
    // those recorded, the records of events now posted or gone dropped and,
    // after a whole walk, each kind's mark raised to its bound and over what
    // was accounted for since.
    void tenir_suivi(const Perimetre& perimetre, const std::vector<Suivi>& a_reprendre, bool complet);
    void installer();
    void poster(const QString& evenement, const Construction& construire);
    // An event's entry posted after its commit: stored, or the failure said.
    void poster_ecriture(const QString& evenement, const Ecriture& ecriture);
    // Whether the chart the checks need is read (it may still be on the worker).
    bool plan_lu() const;
    // The entries of the events made while the chart was read.
    void poster_differees();
    // No connection to the books' file checkpoints inside a unit of work:
    // one run inside a sale's commit makes the sale wait for the file's sync.
    // The checkpoints go to `m_points_de_controle`'s thread from the start,
    // before the catch-up.
    void confier_points_de_controle();
    // The reversal of a cancelled customer payment, from the stored payment
    // entry; none (a remark) when that entry is not stored.
    std::optional<Ecriture> annulation_paiement_client(qint64 paiement_id, const QDate& date, QStringList* remarques);
    // The same for a deleted expense, from its stored "DEP-<id>" entry.
    std::optional<Ecriture> annulation_depense(qint64 depense_id, const QDate& date, QStringList* remarques);
    // The day an expense was deleted, from what its deletion left in the file.
    QDate date_suppression_depense(qint64 depense_id) const;
    // An entry this program stored, into the books unless the file's
    // following took it in first.
    void ajouter_en_memoire(const EcritureRef& ecriture);
    // The ids of the entries this program's events committed whose slot has
    // not run yet.
    QStringList ecritures_en_attente_du_slot() const;
    // Into the engine, or dated before it into the carried totals.
    void placer(const EcritureRef& ecriture);
    // The books loaded anew on a worker, as at the start (no catch-up).
    void recharger(const QString& raison);
    // The data version of the file as the books' following reads it; -1
    // when it cannot be read (the next look reads the file anyway).
    qint64 version_du_fichier();
    void signaler_echec(const QString& message);
    Perimetre perimetre_rattrapage() const;

    std::shared_ptr<StockageInterface> m_stockage;
    std::shared_ptr<ChargeurPlanComptable> m_chargeur;
    Options m_options;
    std::vector<ExerciceRef> m_exercices;
    ExerciceRef m_exercice_courant;
    std::unique_ptr<MoteurComptable> m_moteur;
    bool m_charge = false;
    bool m_demarre = false;
    BilanRattrapage m_bilan;

    // Postings stored while the worker loads (GUI thread only); those dated
    // before the loaded year join the carried totals unless the worker's
    // read of them already held them (rowid at most the one it saw).
    std::vector<EcritureRef> m_en_attente;
    std::future<std::shared_ptr<Chargement>> m_chargement;
    // The chart, read by the worker when the caller gave it unread.
    std::shared_future<void> m_plan;
    QHash<QString, EnTransaction> m_en_transaction;
    // Entries of events made while the worker read the chart, by event name.
    std::vector<std::pair<QString, Ecriture>> m_differees;
    QString m_fichier_livres;          // the SQL store's file, canonical; empty for another store
    QHash<QString, bool> m_fichiers_verifies;   // a session's file path: is it the books' file
    std::unique_ptr<PointsDeControle> m_points_de_controle;   // on the shop's file, when the books are there
    QSet<QString> m_sortes_marquees;   // set before the worker starts, then only read

    // What the books account for of the shop's file (suivi_du_fichier.cpp):
    // every entry of rowid up to `m_marque` (-1: the file is not followed; 0:
    // the file held none), the one stored there being `m_id_a_la_marque`,
    // as the file stood at data version `m_version`; the keys of this
    // program's entries stored since the last look (`m_propres`: the next
    // look finds each past the mark and skips it) and of those the look
    // took in before their event's slot (`m_prises`: the slot skips them).
    qint64 m_marque = -1;
    QString m_id_a_la_marque;
    qint64 m_version = -1;
    QSet<QString> m_propres;
    QSet<QString> m_prises;
    bool m_rechargement = false;       // the books being loaded anew
};
