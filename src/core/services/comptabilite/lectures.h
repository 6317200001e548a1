#pragma once
// The ledger tabs' reads of the books, on any thread. The books a read works
// on (`Livres`) are the engine's entries in memory and, for the days before
// them, the store, which keeps every year. Taken on the GUI thread,
// `copie_des_livres` holds a copy of the loaded engine (its entries shared,
// never changed once posted), so a worker reads it while the GUI thread
// posts into the engine itself; a period before the loaded entries is read
// from the store on the calling thread's own connection, which the worker
// gives back with `liberer_connexion` when its read ends. The screens' facade
// reads the process's engine itself through the same functions.
//
// Errors of the engine or the store reach the caller; without books,
// "Comptabilité non disponible".
#include "comptabilite_pelvor/noyau/moteur.h"
#include "core/services/comptabilite/generators.h"
#include "core/services/comptabilite_service.h"

#include <QDate>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class ComptabiliteIntegration;

namespace comptabilite {

// One line posted on an account, as the general ledger lists it.
struct MouvementCompteResume {
    QString date;        // "dd/MM/yyyy"
    QDate date_ecriture; // the same date, for sorting
    QString journal;
    std::optional<QString> piece;
    QString libelle;     // the line's own label, else the entry's
    qint64 debit = 0;
    qint64 credit = 0;

    bool operator==(const MouvementCompteResume&) const = default;
};

struct Livres {
    std::shared_ptr<const comptabilite_pelvor::noyau::MoteurComptable> memoire;
    ComptabiliteIntegration* source = nullptr;
};

// A copy of the loaded books for a read on another thread (waits for the
// start-up's loading). Costs the entries' handles, not the entries.
Livres copie_des_livres(ComptabiliteIntegration* integration);
// The same over an engine the caller holds (the facade's), the store of
// `source` for earlier days (none: the reads that need it throw).
Livres copie_du_moteur(const comptabilite_pelvor::noyau::MoteurComptable& moteur, ComptabiliteIntegration* source);
// The first copy after the process forked (a library starting a helper, as
// the desktop bus's launcher) pays a page fault per page of entry handles it
// takes (tens of ms over a year of sales); the
// later ones cost a few. On the GUI thread, takes and lets go at most
// `combien` handles of the loaded books from the `depuis`-th on, for a window
// to spread that cost over turns before its pages copy the books. Returns where the next slice
// starts, or 0 once every handle was reached (books not loaded yet or
// unreachable: nothing to do).
std::size_t preparer_copie(ComptabiliteIntegration* integration, std::size_t depuis, std::size_t combien);
// The process's books themselves, for a read on the GUI thread.
Livres livres_du_processus(ComptabiliteIntegration* integration);
// Closes the store connection of the calling thread unless it is the GUI
// thread's (which keeps its own for the program's life): a connection is tied
// to the thread that opened it, so a job that ran on a worker closes the
// worker's, whatever read it (a page, an export).
void liberer_connexion(ComptabiliteIntegration& integration);
void liberer_connexion(const Livres& livres);

// Every line of the entries of the period (no bound when none is given),
// oldest entry first (one date in the books' order), each entry's lines in
// their order; only journal `journal` when given and not empty.
std::vector<comptabilite_pelvor::noyau::LigneJournal> lire_journal(const Livres& livres,
                                                                   const std::optional<QDate>& date_debut,
                                                                   const std::optional<QDate>& date_fin,
                                                                   const std::optional<QString>& journal);
// The lines posted on exactly `code_compte` (no sub-account), from
// `date_debut` (none: 1 January of this year) to `date_fin` (none: today),
// oldest first. An unknown code gives an empty list.
std::vector<MouvementCompteResume> lire_mouvements_compte(const Livres& livres, const QString& code_compte,
                                                          const std::optional<QDate>& date_debut,
                                                          const std::optional<QDate>& date_fin);
// The entries of the period, newest first (see ::ComptabiliteService::get_ecritures).
std::vector<LigneEcritureResume> lire_ecritures(const Livres& livres, const std::optional<QDate>& date_debut,
                                                const std::optional<QDate>& date_fin,
                                                const std::optional<QString>& journal);
// The trial balance of the loaded books (carried totals included).
std::vector<comptabilite_pelvor::noyau::LigneBalance> lire_balance(const Livres& livres);
// The balance sheet at a date (today when none), whatever its year: the
// movements of the date's calendar year come from the store when the loaded
// books do not hold them.
Bilan lire_bilan(const Livres& livres, const std::optional<QDate>& date_bilan);
CompteResultat lire_compte_resultat(const Livres& livres, const QDate& date_debut, const QDate& date_fin);

} // namespace comptabilite
