#pragma once
// The posting engine: the books in memory over one loaded chart and one fiscal
// year, the one gate through which an entry is accepted, and the balances and
// reports computed afresh from the entries at every call. An engine may hold
// only the recent entries and, per account, the totals of the earlier ones.

#include "comptabilite_pelvor/modeles/compte.h"
#include "comptabilite_pelvor/modeles/ecriture.h"
#include "comptabilite_pelvor/modeles/exercice.h"
#include "comptabilite_pelvor/modeles/tiers.h"
#include "comptabilite_pelvor/noyau/exceptions.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "comptabilite_pelvor/syscohada/validateur.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace comptabilite_pelvor::noyau {

using modeles::Compte;
using modeles::CompteRef;
using modeles::ComptesOrdonnes;
using modeles::Ecriture;
using modeles::EcritureRef;
using modeles::Exercice;
using modeles::ExerciceRef;
using modeles::LigneEcriture;
using modeles::Tiers;
using modeles::Totaux;
using syscohada::ChargeurPlanComptable;
using syscohada::ValidateurSYSCOHADA;

// One row of the trial balance; `sens_solde` is DEBIT, CREDIT or NEUTRE.
struct LigneBalance {
    QString code;
    QString libelle;
    QString nature;
    int niveau = 1;
    QString type;
    qint64 solde = 0;
    QString sens_solde;

    bool operator==(const LigneBalance &) const = default;
};

// Class key ("1" to "9") to its rows, keys in the order of their first row.
using BalanceParClasse = std::vector<std::pair<QString, std::vector<LigneBalance>>>;

struct CompteGrandLivre {
    QString code;
    QString libelle;
    QString nature;
};

struct MouvementGrandLivre {
    QDate date;
    QString journal;
    std::optional<QString> piece;
    QString libelle;
    qint64 debit = 0;
    qint64 credit = 0;
    qint64 solde = 0;  // running balance, always debit minus credit
};

struct GrandLivre {
    CompteGrandLivre compte;
    std::vector<MouvementGrandLivre> mouvements;
    qint64 solde_final = 0;
};

struct LigneJournal {
    QDate date;
    QString journal;
    std::optional<QString> piece;
    QString libelle;
    QString compte;
    qint64 debit = 0;
    qint64 credit = 0;
};

struct MouvementCompte {
    QDate date;
    QString libelle;
    QString journal;
    std::optional<QString> piece;
    qint64 debit = 0;
    qint64 credit = 0;
};

struct StatistiquesMoteur {
    qint64 total_ecritures = 0;
    qint64 total_lignes = 0;
    qint64 total_debit = 0;
    qint64 total_credit = 0;
    QString exercice;
    bool exercice_ouvert = true;
    qint64 comptes_utilises = 0;
};

class MoteurComptable {
public:
    // The loader must already be loaded: the account index is taken from it once.
    // The year object is shared with the caller; closing it stops recording.
    MoteurComptable(std::shared_ptr<ChargeurPlanComptable> chargeur, ExerciceRef exercice);

    std::shared_ptr<ChargeurPlanComptable> chargeur;
    ValidateurSYSCOHADA validateur;
    ExerciceRef exercice;  // may be replaced; later recordings test the new year
    // The recorded entries in recording order. Owners may append stored entries
    // directly (they pass no test); the engine itself only appends.
    std::vector<EcritureRef> ecritures;
    ComptesOrdonnes comptes_index;

    // Carried totals. When `debut_memoire` is set, `ecritures` holds only the
    // entries dated from that day on and `totaux_reportes` the per-account
    // totals of every earlier one; totals, balances and statements add them.
    // What needs earlier movements is refused: the caller builds an engine for
    // that period from the store.
    std::optional<QDate> debut_memoire;
    QHash<QString, Totaux> totaux_reportes;

    // Throw ErreurValeur "Période antérieure aux écritures chargées" when the
    // answer needs entries this engine does not hold: totals up to `date_fin`
    // (none: every entry), or movements from `date_debut` (none: from the first).
    void verifier_totaux_disponibles(const std::optional<QDate> &date_fin) const;
    void verifier_mouvements_disponibles(const std::optional<QDate> &date_debut) const;

    // The three recording checks, in order: closed year, date, lines. Throws
    // ErreurExerciceCloture, ErreurDateHorsExercice or ErreurEcritureDesequilibree
    // and changes nothing, so an owner can store an entry before it enters the books.
    void verifier_ecriture(const Ecriture &ecriture) const;

    // Checks the entry and appends that very object; a refused entry leaves the
    // books unchanged.
    EcritureRef enregistrer_ecriture(EcritureRef ecriture);
    EcritureRef enregistrer_ecriture(Ecriture ecriture);
    // One after the other; the first refusal propagates, earlier ones stay recorded.
    std::vector<EcritureRef> enregistrer_ecritures(const std::vector<EcritureRef> &ecritures);

    // Debit and credit totals per account code, carried totals included, in
    // one pass over the lines.
    QHash<QString, Totaux> totaux_par_compte(const std::optional<QDate> &date_fin = std::nullopt) const;
    // Totals of the entries dated from `date_debut` to `date_fin`, both
    // included; without a start, from the first entry (carried totals included).
    QHash<QString, Totaux> totaux_periode(const std::optional<QDate> &date_debut,
                                          const std::optional<QDate> &date_fin) const;

    qint64 calculer_solde_compte(const QString &code_compte,
                                 const std::optional<QDate> &date_fin = std::nullopt) const;
    qint64 calculer_solde_agrege(const QString &code_compte,
                                 const std::optional<QDate> &date_fin = std::nullopt) const;
    std::vector<LigneBalance> balance_generale(const std::optional<QDate> &date_fin = std::nullopt) const;
    BalanceParClasse balance_par_classe(const std::optional<QDate> &date_fin = std::nullopt) const;

    GrandLivre grand_livre(const QString &code_compte,
                           const std::optional<QDate> &date_debut = std::nullopt,
                           const std::optional<QDate> &date_fin = std::nullopt) const;
    std::vector<LigneJournal> journal_general(const std::optional<QDate> &date_debut = std::nullopt,
                                              const std::optional<QDate> &date_fin = std::nullopt) const;
    qint64 solde_client(const Tiers &tiers, const std::optional<QDate> &date_fin = std::nullopt) const;
    std::vector<MouvementCompte> get_ecritures_par_compte(const QString &code_compte) const;
    StatistiquesMoteur get_statistiques() const;

    // Codes below `code_parent`, depth first, children in index order.
    QStringList get_tous_descendants(const QString &code_parent) const;

private:
    void verifier_exercice_ouvert() const;
    void verifier_date(const QDate &date_ecriture) const;
    CompteRef compte_existant(const QString &code_compte) const;
    Totaux totaux_codes(const QSet<QString> &codes, const std::optional<QDate> &date_fin) const;
    std::vector<const Ecriture *> ecritures_par_date(const std::optional<QDate> &date_debut,
                                                     const std::optional<QDate> &date_fin) const;
};

}  // namespace comptabilite_pelvor::noyau
