/*
 * Settles one total through several payment modes in two passes: a trial that builds each mode and
 * has the engine check its entry, then the payments themselves. Shares wait in `paiements`; the
 * payment step first compares their sum with the total, then works on a local list holding the
 * built mode, reference and refusal of each share. A single refusal turns the whole call into
 * failed results.
 */
#include "comptabilite_pelvor/paiement/mixte.h"

#include "comptabilite_pelvor/noyau/moteur.h"
#include "comptabilite_pelvor/utils/erreurs.h"

#include <memory>

namespace comptabilite_pelvor::paiement {

void PaiementMixte::ajouter_paiement(const QString &mode, qint64 montant, const OptionsMode &options) {
    paiements.push_back({mode, montant, options});
}

std::vector<PaiementResultat> PaiementMixte::payer(qint64 montant_total, const std::optional<QString> &reference,
                                                   const OptionsPaiement &options) {
    qint64 somme = 0;
    for (const PartPaiement &p : paiements) somme += p.montant;
    // The match is exact: 6000 + 4000 settles 10000, while 6000 + 3999 throws and leaves the
    // queued shares in place.
    if (somme != montant_total)
        throw ErreurValeur(QStringLiteral("Somme des paiements (") + QString::number(somme) +
                           QStringLiteral(") différente du total (") + QString::number(montant_total) +
                           QStringLiteral(")"));

    struct Part {
        std::unique_ptr<PaiementInterface> mode;
        QString reference;
        std::optional<QString> refus;
    };
    std::vector<Part> parts;
    parts.reserve(paiements.size());
    // `parts` keeps the order of `paiements`, since the loops below pair them by index. Reference
    // "F12" with mode "wave" gives "F12_wave"; without a reference it is "wave".
    for (const PartPaiement &p : paiements)
        parts.push_back({PaiementFactory::creer(p.mode, moteur, p.kwargs),
                         reference && !reference->isEmpty() ? *reference + QStringLiteral("_") + p.mode : p.mode,
                         std::nullopt});

    // Every share checked as the engine will check it, before anything is posted.
    bool refusee = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        Part &part = parts[i];
        if (!moteur) {
            part.refus = message_sans_moteur();
        } else {
            try {
                moteur->verifier_ecriture(
                    part.mode->preparer_paiement(paiements[i].montant, part.reference, options));
            } catch (const std::exception &e) {
                // The loop goes on after a refusal, so each faulty share reports its own reason.
                part.refus = message_erreur(e);
            }
        }
        refusee = refusee || part.refus.has_value();
    }

    std::vector<PaiementResultat> resultats;
    resultats.reserve(parts.size());
    if (refusee) {
        for (size_t i = 0; i < parts.size(); ++i) {
            resultats.push_back({false, paiements[i].montant, parts[i].mode->nom_mode(), parts[i].reference,
                                 parts[i].refus.value_or(QStringLiteral(
                                     "Paiement non effectué : une autre part du paiement est refusée")),
                                 std::nullopt});
        }
        return resultats;
    }
    for (size_t i = 0; i < parts.size(); ++i)
        resultats.push_back(parts[i].mode->payer(paiements[i].montant, parts[i].reference, options));
    // Reached only after the payments; a refused call keeps its shares queued.
    paiements.clear();
    return resultats;
}

}  // namespace comptabilite_pelvor::paiement
