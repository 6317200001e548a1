#pragma once
// The shop's cash register: the day's opening fund, money put in and taken
// out, the balance, one day's figures and the latest movements. Writers
// answer with a (success, message) pair and never throw; reads never throw.
// A failed balance read gives no value (never a 0 the page would show as the
// drawer's content); the other reads give their neutral result.
#include "core/db/models/cloture_caisse.h"

#include "core/db/models/mouvement_caisse.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

struct ResultatCaisse {
    bool succes = false;
    QString message;
};

// One calendar day of the register.
struct ResumeCaisseJour {
    double total_entrees = 0.0;
    double total_sorties = 0.0;
    int nb_entrees = 0;
    int nb_sorties = 0;
    std::vector<MouvementCaisse> mouvements;    // in recording order
};

// Installs the till's record as the writer behind the payments' seam
// (core/services/ecriture_caisse): a cash payment of a customer or a
// supplier becomes one till movement in the payment's unit of work. A cash
// exit above the drawer's balance is refused there (caisse::SortieRefusee,
// the sentence of the till's own exit), so the whole operation is undone.
void installer_ecrivain_caisse();

class CaisseController {
public:
    static inline const QString MOTIF_FOND = QStringLiteral("Caisse initiale du jour");

    CaisseController();
    ~CaisseController();

    // The user the next movements are recorded under (none by default).
    void set_utilisateur_id(std::optional<qint64> id) { m_utilisateur_id = id; }

    // What should be in the drawer now: the latest opening fund plus the
    // entries, less the exits, recorded since the start of that fund's day,
    // in the modes that move the drawer (every such movement while no fund
    // was ever recorded).
    std::optional<double> get_solde_actuel() const;
    // The same rule at `moment`, counting what was recorded up to it.
    std::optional<double> get_solde_au(const QDateTime& moment) const;
    // The balance statement behind both, for a reader on another connection
    // (the treasury alerts): one row, one value, the moment bound as
    // ":moment" ("yyyy-MM-dd HH:mm:ss.zzz000").
    static QString sql_solde();
    // Every movement of the day "yyyy-MM-dd", whatever its mode.
    ResumeCaisseJour get_mouvements_par_jour(const QString& date) const;
    // The `limite` latest movements, newest first.
    std::vector<MouvementCaisse> get_historique(int limite = 10) const;
    // Keys date (text), type, montant, motif, mode_paiement, fond_initial.
    static QVariantMap mouvement_to_dict(const MouvementCaisse& mouvement);

    // Amounts are taken in whole francs (12.5 is 13). Refused, nothing
    // stored: an amount that is not a number, beyond the program's limit or
    // rounding to 0, an unknown or credit mode, a second fund on one day, a
    // cash exit above what the drawer holds ("La caisse ne contient que …").
    ResultatCaisse initialiser_caisse_jour(double montant, const QString& motif = MOTIF_FOND);
    ResultatCaisse entree_caisse(double montant, const QString& motif, const QString& mode_paiement = QStringLiteral("ESPECES"));
    ResultatCaisse sortie_caisse(double montant, const QString& motif, const QString& mode_paiement = QStringLiteral("ESPECES"),
                                 const QString& reference = QString());

    // Keeps a validated closing of `jour` (the gap is counted less
    // theoretical). Refused: a day outside the years the shop's events take
    // (2000 to next year), a counted cash that is not a finite amount of at
    // least 0.
    ResultatCaisse cloturer_caisse(const QDate& jour, double solde_theorique, double solde_reel,
                                   const QString& observations, const QString& operateur);
    // The latest closing of `jour`; none when the day is not closed or the
    // file cannot be read.
    std::optional<ClotureCaisse> get_cloture_du_jour(const QDate& jour) const;

private:
    ResultatCaisse ecrire(const QString& type, double montant, const QString& motif, const QString& mode,
                          const QString& reference, bool fond, const QString& succes);

    // The balance statement, prepared once per connection.
    struct Requetes;
    Requetes& requetes(Session& s) const;

    std::optional<qint64> m_utilisateur_id;
    mutable std::unique_ptr<Requetes> m_requetes;
};
