/*
 * Turns a mode name into a payment object through one static table that pairs each lower-case name
 * with a builder function. The creation call lowers the name, scans the table and hands engine,
 * options and name to the matching builder, which first refuses options its mode does not take and
 * only then constructs the object. The list of available modes is read from the same table, so a
 * new row serves both.
 */
#include "comptabilite_pelvor/paiement/factory.h"

#include "comptabilite_pelvor/paiement/banque.h"
#include "comptabilite_pelvor/paiement/caisse.h"
#include "comptabilite_pelvor/paiement/mobile_money.h"
#include "comptabilite_pelvor/utils/erreurs.h"

#include <functional>
#include <utility>
#include <vector>

namespace comptabilite_pelvor::paiement {

namespace {

using Fabrique = std::function<std::unique_ptr<PaiementInterface>(MoteurComptable *, const OptionsMode &,
                                                                  const QString &)>;

// Refuses every option that is set but not among those the constructor takes.
void refuser_options(const QString &mode, const OptionsMode &o, bool compte_banque, bool operateur,
                     bool compte) {
    // Always throws, so the tests below stop at the first option refused, in the order
    // compte_banque, operateur, compte.
    const auto refuser = [&mode](const char *option) {
        throw ErreurValeur(QStringLiteral("Le mode de paiement ") + mode +
                           QStringLiteral(" ne prend pas l'option ") + QString::fromLatin1(option));
    };
    // What counts is that the option is set, not its content: an empty string given to a mode that
    // does not take it is refused too.
    if (o.compte_banque && !compte_banque) refuser("compte_banque");
    if (o.operateur && !operateur) {
        if (compte)  // an operator's own name already fixes the operator
            throw ErreurValeur(QStringLiteral("L'opérateur est déjà fixé par le mode de paiement ") + mode);
        refuser("operateur");
    }
    if (o.compte && !compte) refuser("compte");
}

std::unique_ptr<PaiementInterface> caisse(MoteurComptable *m, const OptionsMode &o, const QString &mode) {
    refuser_options(mode, o, false, false, false);
    return std::make_unique<PaiementCaisse>(m);
}

std::unique_ptr<PaiementInterface> banque(MoteurComptable *m, const OptionsMode &o, const QString &mode) {
    refuser_options(mode, o, true, false, false);
    return std::make_unique<PaiementBanque>(m, o.compte_banque);
}

// The name is captured by value because the returned builder lives on in the static table, long
// after this call's argument is gone.
Fabrique operateur_fixe(const QString &operateur) {
    return [operateur](MoteurComptable *m, const OptionsMode &o, const QString &mode) {
        refuser_options(mode, o, false, false, true);
        return std::unique_ptr<PaiementInterface>(std::make_unique<PaiementMobileMoney>(m, operateur, o.compte));
    };
}

// Orange_money is the default only when operateur is absent; an empty string is passed on
// unchanged.
std::unique_ptr<PaiementInterface> mobile(MoteurComptable *m, const OptionsMode &o, const QString &mode) {
    refuser_options(mode, o, false, true, true);
    return std::make_unique<PaiementMobileMoney>(m, o.operateur.value_or(QStringLiteral("orange_money")),
                                                 o.compte);
}

// Built once, on the first call. Keys must be in lower case, since creer compares them with a
// lowered name, and their order is the order in which the modes are listed.
const std::vector<std::pair<QString, Fabrique>> &table() {
    static const std::vector<std::pair<QString, Fabrique>> t{
        {QStringLiteral("especes"), caisse},
        {QStringLiteral("caisse"), caisse},
        {QStringLiteral("cash"), caisse},
        {QStringLiteral("carte"), banque},
        {QStringLiteral("virement"), banque},
        {QStringLiteral("banque"), banque},
        {QStringLiteral("orange_money"), operateur_fixe(QStringLiteral("orange_money"))},
        {QStringLiteral("wave"), operateur_fixe(QStringLiteral("wave"))},
        {QStringLiteral("moov_money"), operateur_fixe(QStringLiteral("moov_money"))},
        {QStringLiteral("mobile_money"), mobile},
    };
    return t;
}

}  // namespace

std::unique_ptr<PaiementInterface> PaiementFactory::creer(const QString &mode, MoteurComptable *moteur_comptable,
                                                          const OptionsMode &options) {
    // "WAVE" becomes "wave", and this lowered form is also what the error messages show.
    const QString nom = mode.toLower();
    for (const auto &[cle, fabrique] : table())
        if (cle == nom) return fabrique(moteur_comptable, options, nom);
    throw ErreurValeur(QStringLiteral("Mode de paiement inconnu: ") + nom);
}

QStringList PaiementFactory::get_modes_disponibles() {
    QStringList modes;
    for (const auto &entree : table()) modes << entree.first;
    return modes;
}

}  // namespace comptabilite_pelvor::paiement
