/*
 * Builds a card payment's label, which preparer_paiement then cleans and cuts; a missing reference
 * leaves its place empty, a missing client gives "Client".
 */
#include "comptabilite_pelvor/paiement/banque.h"

namespace comptabilite_pelvor::paiement {

QString PaiementBanque::libelle_paiement(const std::optional<QString> &reference,
                                         const OptionsPaiement &options) const {
    return QStringLiteral("Paiement carte ") + reference.value_or(QString()) + QStringLiteral(" - ") +
           (options.client ? options.client->nom : QStringLiteral("Client"));
}

}  // namespace comptabilite_pelvor::paiement
