#pragma once
// Stockage relationnel: the books in six tables of the shop's SQLite file
// (comptes, exercices, tiers, journaux, ecritures, lignes_ecriture), whose
// schema is a stored format. One named connection per thread and store; every
// operation is one unit of work (writers take the write lock at once, BEGIN
// IMMEDIATE). Never call it inside a shop transaction on the same thread: it
// would wait for that transaction's lock. Entries are read, and the catch-up's
// batches saved, with SQLite's own statements under that connection: each
// column read as stored, every stored form read as Qt's driver reads it.

#include "comptabilite_pelvor/stockage/base.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"

#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace comptabilite_pelvor::stockage {

// "UUID" text forms of an entry id (either case, hyphens optional, braces,
// "urn:uuid:") to the stored 32 lower-case hex digits. Throws ErreurValeur for
// any other text, and for the rare id that SQLite would store as a lossy
// number under the column's numeric affinity.
QString cle_ecriture(const QString &id_ecriture);

// A statement of the caller's connection for a SQL text, prepared once and
// kept by the caller (the shop's session, or the store's own cache).
using Requete = std::function<QSqlQuery &(const QString &)>;

// The tables this store keeps in the shop's file, as it creates them: a check
// of another file's schema (a backup's) reads the columns from these
// statements, never from a second list. `absente_des_anciennes_versions`:
// earlier versions lacked the table and a file without it loses nothing
// (what it holds is derived and made again).
struct TableStockee {
    QString nom;
    QString creation;
    bool absente_des_anciennes_versions = false;
};
std::vector<TableStockee> tables_stockees();

class StockageSQLAlchemy : public StockageInterface {
public:
    // Opens nothing yet: the first operation opens this thread's connection.
    explicit StockageSQLAlchemy(QString chemin_base);
    ~StockageSQLAlchemy() override;
    StockageSQLAlchemy(const StockageSQLAlchemy &) = delete;
    StockageSQLAlchemy &operator=(const StockageSQLAlchemy &) = delete;

    const QString chemin_base;

    Compte sauvegarder_compte(const Compte &compte) override;
    std::optional<Compte> obtenir_compte(const QString &code) override;
    std::vector<Compte> obtenir_tous_comptes() override;
    // Accounts whose code begins with `classe` (the empty text: every account).
    std::vector<Compte> obtenir_comptes_par_classe(const QString &classe) override;
    std::vector<Compte> obtenir_comptes_mouvement() override;
    bool supprimer_compte(const QString &code) override;

    Ecriture sauvegarder_ecriture(const Ecriture &ecriture) override;
    // All or nothing: one entry refused stores none of the list.
    std::vector<Ecriture> sauvegarder_ecritures(const std::vector<Ecriture> &ecritures) override;
    std::optional<Ecriture> obtenir_ecriture(const QString &id_ecriture) override;
    LectureEcritures obtenir_toutes_ecritures() override;
    std::vector<Ecriture> obtenir_ecritures_par_periode(const QDate &date_debut,
                                                        const QDate &date_fin) override;
    std::vector<EcritureRef> obtenir_ecritures_partagees_par_periode(const QDate &date_debut,
                                                                     const QDate &date_fin) override;
    // The same, with the highest entry rowid of the read's snapshot (0 when
    // the file has none): an entry of the period whose rowid is higher was
    // stored after the read.
    std::vector<EcritureRef> obtenir_ecritures_partagees_par_periode(const QDate &date_debut, const QDate &date_fin,
                                                                     qint64 *rang_max);
    std::vector<Ecriture> obtenir_ecritures_par_compte(const QString &code_compte) override;
    std::vector<Ecriture> obtenir_ecritures_par_journal(const QString &code_journal) override;
    bool supprimer_ecriture(const QString &id_ecriture) override;

    Exercice sauvegarder_exercice(const Exercice &exercice) override;
    std::optional<Exercice> obtenir_exercice(const QString &code) override;
    std::optional<Exercice> obtenir_exercice_courant() override;
    std::vector<Exercice> obtenir_tous_exercices() override;
    std::optional<Exercice> cloturer_exercice(const QString &code) override;

    Tiers sauvegarder_tiers(const Tiers &tiers) override;
    std::optional<Tiers> obtenir_tiers(const QString &code) override;
    std::vector<Tiers> obtenir_tiers_par_type(const QString &type_tiers) override;
    std::vector<Tiers> obtenir_tous_tiers() override;
    bool supprimer_tiers(const QString &code) override;

    Journal sauvegarder_journal(const Journal &journal) override;
    std::optional<Journal> obtenir_journal(const QString &code) override;
    std::vector<Journal> obtenir_tous_journaux() override;

    // Creates the missing tables and indexes and the missing standard
    // journals; with a loader, imports its chart while `comptes` is empty.
    bool initialiser() override;
    // `index` false leaves the indexes to a later call (a worker's): on a
    // large file, building one takes seconds.
    bool initialiser(const syscohada::ChargeurPlanComptable *chargeur_plan_comptable, bool index = true);
    // Empties the six tables in one transaction; the standard journals return.
    bool vider() override;
    bool sauvegarder(const QString &fichier) override;
    // Empties and fills in one transaction: a bad document keeps the content.
    bool charger(const QString &fichier) override;
    StatistiquesStockage get_statistiques() override;

    // Entries the normal read would skip are kept out of the totals, in the
    // grouped query itself, and listed by `illisibles_derniere_lecture`. The
    // query runs once per boundary date: its result is kept in the file
    // (three tables beside the stored format) and stays exact through
    // triggers that drop it on any write of an entry dated before it.
    QHash<QString, Totaux> obtenir_totaux_avant(const QDate &date) override;
    // The same, with the highest entry rowid of the same snapshot (an entry
    // whose rowid is higher was stored after the totals were read) and how
    // many lines the summed entries hold: the lines of a period of readable
    // entries are counted by two boundaries, without reading them.
    QHash<QString, Totaux> obtenir_totaux_avant(const QDate &date, qint64 *rang_max, qint64 *nombre_lignes = nullptr);
    // How many lines the entries dated from `debut` to before `fin_exclue`
    // hold, never reading them: from the kept totals when the end is a kept
    // boundary, else counted over the indexes at the cost of the period alone.
    qint64 compter_lignes_periode(const QDate &debut, const QDate &fin_exclue);
    // The same per account code, over the period's lines (read through the
    // indexes, the rows' amounts never).
    QHash<QString, qint64> compter_lignes_par_compte(const QDate &debut, const QDate &fin_exclue);
    // The stored entries' rowids, by the ids asked: those stored alone.
    QHash<QString, qint64> rangs_ecritures(const QStringList &ids_ecritures);
    // The file's data version (PRAGMA data_version), read on a connection of
    // this thread kept for it alone, which never holds a statement open: it
    // changes when any other connection commits to the file (another
    // program, this one's other connections, a checkpoint), so a change is
    // only a reason to look.
    qint64 version_des_donnees();
    // What the file holds past the entry rowid `rang`, in one snapshot: its
    // highest rowid, the ids stored at `rang` and at the highest rowid (as
    // stored; empty where none), the entries stored past `rang` (by rowid,
    // each with its rowid; the unreadable ones listed apart) and the fiscal
    // years.
    struct Releve {
        qint64 rang_max = 0;
        QString id_au_rang;
        QString id_au_rang_max;
        std::vector<std::pair<qint64, EcritureRef>> ecritures;
        std::vector<EcritureIllisible> illisibles;
        std::vector<Exercice> exercices;
    };
    Releve relever_apres(qint64 rang);
    // The `nombre` latest entries by date (then by order of storage), read
    // through the date index: never the whole store.
    std::vector<Ecriture> obtenir_dernieres_ecritures(int nombre);
    // Saves each entry of the list whose piece no stored entry carries, the
    // checks and the saves in one write transaction; how many were saved.
    int sauvegarder_ecritures_si_pieces_absentes(const std::vector<Ecriture> &ecritures);
    // The same from `debut` on, in one write transaction that ends after the
    // entry where `assez`, given the milliseconds the transaction has held
    // the write lock, says so (a long run of saves lets a waiting writer in):
    // the next entry to save (the list's size once all went) and how many
    // were saved. The pieces of the next entries are looked up together, in
    // the same transaction as their saves.
    struct Avancee {
        size_t suivante = 0;
        int sauvees = 0;
    };
    Avancee sauvegarder_ecritures_si_pieces_absentes(const std::vector<Ecriture> &ecritures, size_t debut,
                                                     const std::function<bool(qint64)> &assez);
    // Holds off this thread's automatic WAL checkpoints (during a long run of
    // writes, or for good on a thread that must never checkpoint); releasing
    // puts the rule of the connection's opening back (`definir_apres_ouverture`,
    // or else SQLite's own) and runs one passive checkpoint.
    void differer_points_de_controle(bool differer);
    // One passive checkpoint now, the owner's (`definir_point_de_controle`)
    // or else SQLite's: a long run of writes that holds them off keeps the
    // log of the file bounded.
    void point_de_controle();
    // The checkpoint its owner takes of the file on this thread's connection,
    // in place of SQLite's. Set before another thread uses the store.
    void definir_point_de_controle(std::function<void(QSqlDatabase &)> copie);

    // Inside a transaction the caller holds on its own connection to the same
    // file (a shop event's): the check of the piece and the save, or the year
    // (kept as stored when its code exists). Nothing is committed here.
    static bool ecrire_si_piece_absente(const Requete &requete, const Ecriture &ecriture);
    static void ecrire_exercice(const Requete &requete, const Exercice &exercice);
    // The stored years, read on the caller's connection (in its transaction).
    static std::vector<Exercice> lire_exercices(const Requete &requete);
    QStringList obtenir_pieces_commencant_par(const QString &prefixe) override;
    std::vector<Ecriture> obtenir_ecritures_par_piece(const QString &piece) override;
    bool sauvegarder_ecriture_si_piece_absente(const Ecriture &ecriture) override;

    // Closes this thread's connection (a worker ending its work): a
    // connection must be closed on the thread that opened it.
    void fermer_connexion_du_fil();
    // Run on every connection the store opens once it is set up, and at
    // once on this thread's open one: the rule of the file's checkpoints
    // its owner keeps. Set before another thread uses the store.
    void definir_apres_ouverture(std::function<void(QSqlDatabase &)> reglage);
    // The entries the last read of this thread skipped as unreadable.
    std::vector<EcritureIllisible> illisibles_derniere_lecture() const;

private:
    // This thread's connection's name: one per thread and store.
    QString nom_connexion_du_fil() const;
    QSqlDatabase connexion();
    // A statement prepared once per connection and kept (the saving path).
    QSqlQuery &requete(QSqlDatabase &db, const QString &sql);
    void unite(bool ecriture, const std::function<void(QSqlDatabase &)> &travail);
    // The carried totals kept in the file (see the triggers in the source):
    // the boundary marked before its totals are computed, then the totals
    // kept when no write dropped the mark meanwhile. Token 0: not marked.
    qint64 marquer_borne(const QVariant &borne);
    void garder_reports(const QVariant &borne, qint64 jeton, const QHash<QString, Totaux> &totaux,
                        const std::vector<EcritureIllisible> &illisibles, qint64 lignes);
    std::vector<Ecriture> lire_ecritures(QSqlDatabase &db, const QString &condition,
                                         const QVariantList &valeurs);
    // `rangs`, when given, gets each entry's rowid (in the order of the
    // entries returned).
    std::vector<EcritureRef> lire_ecritures_partagees(QSqlDatabase &db, const QString &condition,
                                                      const QVariantList &valeurs,
                                                      std::vector<qint64> *rangs = nullptr);

    QString prefixe_connexions_;
    std::function<void(QSqlDatabase &)> apres_ouverture_;
    std::function<void(QSqlDatabase &)> point_de_controle_;
    mutable QMutex verrou_;
    QStringList connexions_;
    std::vector<EcritureIllisible> illisibles_;
    std::map<QString, QSqlQuery> requetes_;
    // The catch-up's statements, per connection; finalized before it closes
    // (Qt's driver cannot close a connection that still holds one).
    class EcrituresBrutes;
    EcrituresBrutes &ecritures_brutes(QSqlDatabase &db);
    std::map<QString, std::unique_ptr<EcrituresBrutes>> brutes_;
};

}  // namespace comptabilite_pelvor::stockage
