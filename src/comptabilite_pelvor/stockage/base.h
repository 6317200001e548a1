#pragma once
// Interface abstraite de stockage: the contract every store of the books keeps
// (accounts, entries, fiscal years, third parties, journals and the store as a
// whole). Records are values: a store copies what it is given and hands out
// copies, so a caller changes stored data only by saving again.

#include "comptabilite_pelvor/modeles/compte.h"
#include "comptabilite_pelvor/modeles/ecriture.h"
#include "comptabilite_pelvor/modeles/exercice.h"
#include "comptabilite_pelvor/modeles/journal.h"
#include "comptabilite_pelvor/modeles/tiers.h"
#include "comptabilite_pelvor/utils/erreurs.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace comptabilite_pelvor::stockage {

using modeles::Compte;
using modeles::Ecriture;
using modeles::EcritureRef;
using modeles::Exercice;
using modeles::Journal;
using modeles::LigneEcriture;
using modeles::Tiers;
using modeles::Totaux;

// A failure of the store's medium (a database). The message keeps the medium's
// own text for the log; callers show their own French sentence.
class ErreurStockage : public ErreurAvecMessage<std::runtime_error> {
public:
    using ErreurAvecMessage::ErreurAvecMessage;
};

// The database was locked past the busy timeout: the same write may be tried
// again. Callers test this type, never the message.
class ErreurBaseVerrouillee : public ErreurStockage {
public:
    using ErreurStockage::ErreurStockage;
};

// A stored entry that could not be rebuilt: its id as stored and why.
struct EcritureIllisible {
    QString id;
    QString raison;

    bool operator==(const EcritureIllisible &) const = default;
};

// Every readable entry, and beside them those that could not be read, so one
// broken entry is reported instead of emptying the books.
struct LectureEcritures {
    std::vector<Ecriture> ecritures;
    std::vector<EcritureIllisible> illisibles;
};

// The counts of the store, in this order.
struct StatistiquesStockage {
    QString type;  // "memoire", "sqlite", ...
    qint64 nombre_comptes = 0;
    qint64 nombre_ecritures = 0;
    qint64 nombre_exercices = 0;
    qint64 nombre_tiers = 0;
    qint64 nombre_journaux = 0;

    bool operator==(const StatistiquesStockage &) const = default;
};

// Interface abstraite pour le stockage des données comptables.
// Toutes les implémentations de stockage doivent hériter de cette classe
// et implémenter toutes les méthodes abstraites.
//
// Keys are compared exactly (codes, entry ids). A missing record is reported
// by the result alone (none, false, an empty list). A store on a medium that
// can fail throws ErreurStockage (ErreurBaseVerrouillee when locked) and keeps
// no part of a failed record operation. `sauvegarder` and `charger` never
// throw: they print one French line and return false.
class StockageInterface {
public:
    virtual ~StockageInterface() = default;

    // --- Comptes ---
    virtual Compte sauvegarder_compte(const Compte &compte) = 0;  // Sauvegarde un compte
    virtual std::optional<Compte> obtenir_compte(const QString &code) = 0;
    virtual std::vector<Compte> obtenir_tous_comptes() = 0;
    // Accounts whose first code character equals `classe` (more than one character: none).
    virtual std::vector<Compte> obtenir_comptes_par_classe(const QString &classe) = 0;
    virtual std::vector<Compte> obtenir_comptes_mouvement() = 0;  // est_mouvement true
    virtual bool supprimer_compte(const QString &code) = 0;

    // --- Écritures ---
    // Inserts or replaces the entry stored under its id, with its whole set of lines.
    virtual Ecriture sauvegarder_ecriture(const Ecriture &ecriture) = 0;
    virtual std::vector<Ecriture> sauvegarder_ecritures(const std::vector<Ecriture> &ecritures) = 0;
    virtual std::optional<Ecriture> obtenir_ecriture(const QString &id_ecriture) = 0;
    virtual LectureEcritures obtenir_toutes_ecritures() = 0;
    // Both bounds included; a start after the end selects nothing.
    virtual std::vector<Ecriture> obtenir_ecritures_par_periode(const QDate &date_debut,
                                                                const QDate &date_fin) = 0;
    // The same entries, each built once in its shared place: an engine's
    // year of books is never held twice while it is read.
    virtual std::vector<EcritureRef> obtenir_ecritures_partagees_par_periode(const QDate &date_debut,
                                                                             const QDate &date_fin) {
        std::vector<EcritureRef> r;
        for (Ecriture &e : obtenir_ecritures_par_periode(date_debut, date_fin))
            r.push_back(std::make_shared<Ecriture>(std::move(e)));
        return r;
    }
    // Entries with a line on exactly that code ("41" does not match "411"), each once.
    virtual std::vector<Ecriture> obtenir_ecritures_par_compte(const QString &code_compte) = 0;
    virtual std::vector<Ecriture> obtenir_ecritures_par_journal(const QString &code_journal) = 0;
    virtual bool supprimer_ecriture(const QString &id_ecriture) = 0;

    // --- Exercices ---
    virtual Exercice sauvegarder_exercice(const Exercice &exercice) = 0;
    virtual std::optional<Exercice> obtenir_exercice(const QString &code) = 0;
    // A stored year that is not closed (the first in list order).
    virtual std::optional<Exercice> obtenir_exercice_courant() = 0;
    virtual std::vector<Exercice> obtenir_tous_exercices() = 0;
    // Closes the stored year with today as its closing date; none for an unknown code.
    virtual std::optional<Exercice> cloturer_exercice(const QString &code) = 0;

    // --- Tiers ---
    virtual Tiers sauvegarder_tiers(const Tiers &tiers) = 0;
    virtual std::optional<Tiers> obtenir_tiers(const QString &code) = 0;
    virtual std::vector<Tiers> obtenir_tiers_par_type(const QString &type_tiers) = 0;
    virtual std::vector<Tiers> obtenir_tous_tiers() = 0;
    virtual bool supprimer_tiers(const QString &code) = 0;

    // --- Journaux ---
    virtual Journal sauvegarder_journal(const Journal &journal) = 0;
    virtual std::optional<Journal> obtenir_journal(const QString &code) = 0;
    virtual std::vector<Journal> obtenir_tous_journaux() = 0;

    // --- Le stockage ---
    // Makes the store ready and keeps what it holds; afterwards the five
    // standard journals are listed. May run on every start.
    virtual bool initialiser() = 0;
    // Removes every account, entry, fiscal year and third party.
    virtual bool vider() = 0;
    virtual bool sauvegarder(const QString &fichier) = 0;  // Exporte les données vers un fichier
    virtual bool charger(const QString &fichier) = 0;      // Importe les données depuis un fichier
    virtual StatistiquesStockage get_statistiques() = 0;

    // --- Start-up ---
    // Per account code, the debit and credit totals of the entries dated
    // strictly before `date`: what an engine holding the later entries only
    // carries forward.
    virtual QHash<QString, Totaux> obtenir_totaux_avant(const QDate &date) = 0;
    // The distinct stored pieces that begin with `prefixe` (case counts).
    virtual QStringList obtenir_pieces_commencant_par(const QString &prefixe) = 0;
    // The stored entries that carry exactly this piece (case counts).
    virtual std::vector<Ecriture> obtenir_ecritures_par_piece(const QString &piece) = 0;
    // Saves the entry unless a stored entry carries its piece, the check and
    // the save in one unit of work; true when it was saved. An entry without a
    // piece is always saved.
    virtual bool sauvegarder_ecriture_si_piece_absente(const Ecriture &ecriture) = 0;
};

}  // namespace comptabilite_pelvor::stockage
