/*
 * Chooses the account a mobile-money payment posts on and builds the label of its entry. The
 * account is settled once, at construction, and the base class supplies the rest of the payment.
 */
#include "comptabilite_pelvor/paiement/mobile_money.h"

#include "comptabilite_pelvor/paiement/tresorerie.h"

#include <QStringList>

namespace comptabilite_pelvor::paiement {

namespace {
// A non-empty explicit account wins over the operator's own. The dereference below needs each name
// in `operateurs` to have a row in the default treasury table, so add a new operator to both.
QString compte_du_portefeuille(const QString &operateur, const std::optional<QString> &compte) {
    if (compte && !compte->isEmpty()) return *compte;
    // Only the operators' names: "caisse" or "carte" are no wallet.
    static const QStringList operateurs{QStringLiteral("orange_money"), QStringLiteral("wave"),
                                        QStringLiteral("moov_money")};
    if (operateurs.contains(operateur)) return *compte_par_defaut(operateur);
    return PaiementMobileMoney::COMPTE_MOBILE_MONEY;
}
}  // namespace

PaiementMobileMoney::PaiementMobileMoney(MoteurComptable *moteur_comptable, const QString &operateur_,
                                         const std::optional<QString> &compte_)
    : PaiementSurCompte(moteur_comptable), operateur(operateur_),
      compte(compte_du_portefeuille(operateur_, compte_)) {}

QString PaiementMobileMoney::libelle_paiement(const std::optional<QString> &reference,
                                              const OptionsPaiement &options) const {
    // Operator "wave" with reference "F12" and client "X" gives "Paiement wave F12 - X".
    QString libelle = QStringLiteral("Paiement ") + operateur + QStringLiteral(" ") + reference.value_or(QString());
    if (options.telephone && !options.telephone->isEmpty())
        libelle += QStringLiteral(" - ") + *options.telephone;
    if (options.client) libelle += QStringLiteral(" - ") + options.client->nom;
    return libelle;
}

}  // namespace comptabilite_pelvor::paiement
