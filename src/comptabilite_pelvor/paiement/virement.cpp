/*
 * Moves money between two accounts named by the caller, as a single entry that credits the source
 * and debits the destination. The transfer resolves the source name, compares its available
 * balance with amount plus fees, resolves the destination, then records the entry. Expected
 * failures and caught exceptions both come back as an unsuccessful result with a message. The six
 * shortcuts only fix the names and the motive, and resolved names are cached per object.
 */
#include "comptabilite_pelvor/paiement/virement.h"

#include "comptabilite_pelvor/noyau/moteur.h"
#include "comptabilite_pelvor/paiement/tresorerie.h"
#include "comptabilite_pelvor/utils/console.h"
#include "comptabilite_pelvor/utils/textes.h"

namespace comptabilite_pelvor::paiement {

using modeles::LigneEcriture;

namespace {
const QString MODE = QStringLiteral("virement_interne");
// Used for fees when no account label fits the name looked up for them.
const QString COMPTE_FRAIS = QStringLiteral("629");

// Accepts three or four ASCII digits: "521" and "5211" pass, "52" and "52110" do not. Passing says
// nothing about the chart, so the caller also looks the code up there.
bool code_de_compte(const QString &nom) {
    if (nom.size() < 3 || nom.size() > 4) return false;
    for (const QChar c : nom)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}
}  // namespace

const std::vector<std::pair<QString, QString>> &VirementInterne::COMPTES_PAR_DEFAUT() {
    return comptes_par_defaut();
}

// Lowercasing comes first, so "Wave" and "wave" share one cache entry and both reach the lowercase
// keys of the default table.
std::optional<QString> VirementInterne::_get_compte(const QString &nom_donne) {
    const QString nom = nom_donne.toLower();
    if (nom.isEmpty()) return std::nullopt;  // every label "contains" it: never the first account met
    if (const auto it = _cache_comptes.constFind(nom); it != _cache_comptes.constEnd()) return *it;
    // The table comes before the labels: in the chart "caisse" first matches a
    // pension fund (4313) and "banque" a term deposit (2784).
    std::optional<QString> code = compte_par_defaut(nom);
    if (!code && moteur) {
        // A code must exist in the chart to be taken as given; otherwise its digits go through the
        // label search like any other name.
        if (code_de_compte(nom) && moteur->comptes_index.contains(nom)) {
            code = nom;
        } else {
            // The iteration order of `comptes_index` decides between several labels containing the
            // name. Accounts without `est_mouvement` are passed over, as are empty labels.
            for (const auto &compte : moteur->comptes_index)
                if (compte->est_mouvement && !compte->libelle.isEmpty() &&
                    compte->libelle.toLower().contains(nom)) {
                    code = compte->code;
                    break;
                }
        }
    }
    // Only successes are cached, so a name that found nothing is searched again next time. A
    // cached name keeps its code for the life of this object, even if a label changes.
    if (code && !code->isEmpty()) _cache_comptes.insert(nom, *code);
    return code && !code->isEmpty() ? code : std::nullopt;
}

// Source "5713" is measured with the whole Mobile Money position, so money on 5712 counts too,
// while a code outside the positions uses its own balance. `moteur` must not be null here; the
// transfer tests it beforehand.
qint64 VirementInterne::solde_disponible(const QString &code) const {
    if (const PosteTresorerie *poste = poste_du_compte(code))
        return solde_tresorerie(*moteur, poste->cle);
    return moteur->calculer_solde_compte(code);
}

PaiementResultat VirementInterne::transferer(const QString &source, const QString &destination, qint64 montant,
                                             const std::optional<QString> &reference,
                                             const std::optional<QString> &motif, qint64 frais,
                                             const QString &journal) {
    // The result starts as a failure and turns successful only once the entry is recorded, so each
    // early return needs just a message.
    PaiementResultat r{false, montant, MODE, reference, std::nullopt, std::nullopt};
    if (!moteur) {
        r.message = message_sans_moteur();
        return r;
    }
    try {
        const std::optional<QString> code_source = _get_compte(source);
        // A negative fee counts as zero, both in the balance test and in the entry.
        const qint64 frais_payes = frais > 0 ? frais : 0;
        if (code_source) {
            const qint64 solde = solde_disponible(*code_source);
            // Moving 10000 with a fee of 200 needs 10200: a balance of 10200 passes, 10199 is
            // refused. This test precedes the destination lookup, so a short balance is reported
            // even when the destination is unknown.
            if (solde < montant + frais_payes) {
                r.message = QStringLiteral("Solde insuffisant: ") + utils::montant_console(solde) +
                            QStringLiteral(" FCFA < ") + utils::montant_console(montant + frais_payes) +
                            QStringLiteral(" FCFA");
                return r;
            }
        }
        const std::optional<QString> code_destination = _get_compte(destination);
        if (!code_source || !code_destination) {
            r.message = QStringLiteral("Compte inconnu: source=") + source + QStringLiteral(", destination=") +
                        destination;
            return r;
        }

        QString libelle = QStringLiteral("Virement interne: ") + source + QStringLiteral(" → ") + destination;
        if (reference && !reference->isEmpty()) libelle += QStringLiteral(" - ") + *reference;
        if (motif && !motif->isEmpty()) libelle += QStringLiteral(" (") + *motif + QStringLiteral(")");
        // Debits and credits match pair by pair. With 10000 and a fee of 200, the source is
        // credited 10000 then 200, the destination debited 10000 and the fees account 200: 10200
        // on each side.
        std::vector<LigneEcriture> lignes{LigneEcriture::au_credit(*code_source, montant),
                                          LigneEcriture::au_debit(*code_destination, montant)};
        if (frais_payes > 0) {
            // The default table has no such name, so this finds an account only by its label, and
            // otherwise falls back on 629.
            const QString compte_frais = _get_compte(QStringLiteral("frais_transaction")).value_or(COMPTE_FRAIS);
            lignes.push_back(LigneEcriture::au_debit(compte_frais, frais_payes));
            lignes.push_back(LigneEcriture::au_credit(*code_source, frais_payes));
            libelle += QStringLiteral(" (frais: ") + utils::montant_console(frais_payes) + QStringLiteral(")");
        }
        // The label is cleaned and cut only here, after the reference, motive and fee have been
        // appended, so the limit applies to the full text.
        const auto ecriture = moteur->enregistrer_ecriture(
            Ecriture(QDate::currentDate(), couper_texte(nettoyer_texte(libelle), LONGUEUR_LIBELLE), std::move(lignes), journal));
        r.success = true;
        r.message = QStringLiteral("Virement interne: ") + source + QStringLiteral(" → ") + destination;
        r.ecriture = *ecriture;
    } catch (const std::exception &e) {
        r.message = message_erreur(e);
    }
    return r;
}

// Both names are in the default table, so they give 5711 and 5211 without any label search.
PaiementResultat VirementInterne::transferer_caisse_banque(qint64 montant, const std::optional<QString> &reference,
                                                           qint64 frais) {
    return transferer(QStringLiteral("caisse"), QStringLiteral("banque"), montant, reference,
                      QStringLiteral("Approvisionnement banque"), frais);
}

PaiementResultat VirementInterne::transferer_banque_caisse(qint64 montant, const std::optional<QString> &reference,
                                                           qint64 frais) {
    return transferer(QStringLiteral("banque"), QStringLiteral("caisse"), montant, reference,
                      QStringLiteral("Alimentation caisse"), frais);
}

// `operateur` is resolved like any other name, not checked against a list of operators: "wave"
// gives 5713, and an unknown name returns the unknown-account message.
PaiementResultat VirementInterne::transferer_caisse_mobile(qint64 montant, const QString &operateur,
                                                           const std::optional<QString> &reference, qint64 frais) {
    return transferer(QStringLiteral("caisse"), operateur, montant, reference,
                      QStringLiteral("Chargement ") + operateur, frais);
}

PaiementResultat VirementInterne::transferer_mobile_caisse(qint64 montant, const QString &operateur,
                                                           const std::optional<QString> &reference, qint64 frais) {
    return transferer(operateur, QStringLiteral("caisse"), montant, reference,
                      QStringLiteral("Déchargement ") + operateur, frais);
}

PaiementResultat VirementInterne::transferer_banque_mobile(qint64 montant, const QString &operateur,
                                                           const std::optional<QString> &reference, qint64 frais) {
    return transferer(QStringLiteral("banque"), operateur, montant, reference,
                      QStringLiteral("Chargement ") + operateur, frais);
}

// Here the operator is the source, so the Mobile Money position must cover amount and fees, and
// the fees are credited to that operator's account.
PaiementResultat VirementInterne::transferer_mobile_banque(qint64 montant, const QString &operateur,
                                                           const std::optional<QString> &reference, qint64 frais) {
    return transferer(operateur, QStringLiteral("banque"), montant, reference,
                      QStringLiteral("Déchargement ") + operateur, frais);
}

}  // namespace comptabilite_pelvor::paiement
