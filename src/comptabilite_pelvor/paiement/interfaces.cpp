/*
 * Carries out payments and refunds for the modes that post to a single treasury account. Both
 * build a balanced two-line entry dated today, pass it to the engine, which may refuse it, and
 * turn the outcome into a result, with the account and wording coming from the derived class's
 * virtual methods.
 */
#include "comptabilite_pelvor/paiement/interfaces.h"

#include "comptabilite_pelvor/noyau/moteur.h"
#include "comptabilite_pelvor/utils/textes.h"

namespace comptabilite_pelvor::paiement {

using modeles::LigneEcriture;

namespace {
const QString COMPTE_VENTES = QStringLiteral("7011");
}

QString message_sans_moteur() {
    return QStringLiteral("Aucun moteur comptable : rien n'a été enregistré");
}

// For 10000 in cash, 5711 is debited 10000 and 7011 credited 10000. The label is cleaned before it
// is cut, so the length limit applies to the cleaned text.
Ecriture PaiementSurCompte::preparer_paiement(qint64 montant, const std::optional<QString> &reference,
                                              const OptionsPaiement &options) const {
    return Ecriture(QDate::currentDate(),
                    couper_texte(nettoyer_texte(libelle_paiement(reference, options)), LONGUEUR_LIBELLE),
                    {LigneEcriture::au_debit(compte_comptable(), montant),
                     LigneEcriture::au_credit(COMPTE_VENTES, montant)},
                    QStringLiteral("BQ"));
}

PaiementResultat PaiementSurCompte::payer(qint64 montant, const std::optional<QString> &reference,
                                          const OptionsPaiement &options) {
    PaiementResultat r{false, montant, nom_mode(), reference, std::nullopt, std::nullopt};
    if (!moteur) {
        r.message = message_sans_moteur();
        return r;
    }
    // The entry is built inside the try as well, so an error while building it becomes a failed
    // result just like a refusal by the engine.
    try {
        const auto ecriture = moteur->enregistrer_ecriture(preparer_paiement(montant, reference, options));
        // Reached only once the engine has accepted the entry; a refusal leaves success false and
        // ecriture empty.
        r.success = true;
        r.message = message_paiement();
        r.ecriture = *ecriture;
    } catch (const std::exception &e) {
        r.message = message_erreur(e);
    }
    return r;
}

// The reference goes only into the label and the result; no earlier payment is looked up, so the
// caller must give the amount.
PaiementResultat PaiementSurCompte::rembourser(const QString &reference, const std::optional<qint64> &montant) {
    PaiementResultat r{false, montant, nom_mode(), reference, std::nullopt, std::nullopt};
    if (!moteur) {
        r.message = message_sans_moteur();
        return r;
    }
    // Tested after the engine, so when both are missing the message is the one about the engine.
    if (!montant) {
        r.message = QStringLiteral("Montant du remboursement manquant : rien n'a été enregistré");
        return r;
    }
    try {
        // Cut like a payment's: the stored label holds 255 characters.
        const auto ecriture = moteur->enregistrer_ecriture(
            Ecriture(QDate::currentDate(), couper_texte(nettoyer_texte(libelle_remboursement(reference)), LONGUEUR_LIBELLE),
                     {LigneEcriture::au_credit(compte_comptable(), *montant),
                      LigneEcriture::au_debit(COMPTE_VENTES, *montant)},
                     QStringLiteral("OD")));
        r.success = true;
        r.message = QStringLiteral("Remboursement effectué");
        r.ecriture = *ecriture;
    } catch (const std::exception &e) {
        r.message = message_erreur(e);
    }
    return r;
}

}  // namespace comptabilite_pelvor::paiement
