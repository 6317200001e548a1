/*
 * Reads the engine's recorded entries to list one account's movements and to work out its
 * debit-minus-credit gap. Both methods scan the loaded lines and match the account code exactly,
 * but they treat earlier years differently: the listing needs the lines themselves, while the gap
 * can start from carried totals.
 */
#include "comptabilite_pelvor/services/lettrage_service.h"

#include <algorithm>

namespace comptabilite_pelvor::services {

using modeles::EcritureRef;
using modeles::LigneEcriture;

std::vector<MouvementTiers> ServiceLettrage::get_mouvements_non_lettres(
    const QString &compte_tiers) const {
    // Earlier years' lines are not loaded when the engine holds carried totals:
    // listing without them would hide open invoices, so the engine refuses.
    moteur.verifier_mouvements_disponibles(std::nullopt);
    // Points into the engine's own entries, so nothing is copied before sorting; valid only while
    // those entries stay in place, which holds within this const call.
    struct Trouve {
        const modeles::Ecriture *ecriture;
        const LigneEcriture *ligne;
    };
    std::vector<Trouve> trouves;
    for (const EcritureRef &e : moteur.ecritures)
        for (const LigneEcriture &l : e->lignes)
            if (l.compte == compte_tiers) trouves.push_back({e.get(), &l});
    // Stability matters: lines of one date must keep the order in which the scan met them.
    std::stable_sort(trouves.begin(), trouves.end(), [](const Trouve &a, const Trouve &b) {
        return a.ecriture->date < b.ecriture->date;
    });
    std::vector<MouvementTiers> mouvements;
    mouvements.reserve(trouves.size());
    for (const Trouve &t : trouves)
        mouvements.push_back({t.ecriture->date, t.ecriture->piece, t.ecriture->libelle, t.ligne->debit,
                              t.ligne->credit, t.ligne->debit - t.ligne->credit});
    return mouvements;
}

qint64 ServiceLettrage::calculer_ecart_lettrage(const QString &compte_tiers) const {
    // An account with nothing carried gets a default Totaux. Carried 500 debit and 200 credit,
    // then one loaded credit of 300, give 500 - 500 = 0.
    const modeles::Totaux reporte = moteur.totaux_reportes.value(compte_tiers);
    qint64 debit = reporte.debit;
    qint64 credit = reporte.credit;
    for (const EcritureRef &e : moteur.ecritures)
        for (const LigneEcriture &l : e->lignes)
            if (l.compte == compte_tiers) {
                if (l.debit != 0)
                    debit += l.debit;
                else
                    credit += l.credit;
            }
    return debit - credit;
}

std::optional<bool> ServiceLettrage::lettrer(const QString &, const QStringList &) const {
    return std::nullopt;
}

}  // namespace comptabilite_pelvor::services
