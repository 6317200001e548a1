/*
 * Builds a cash payment's label for preparer_paiement, which cleans and cuts it; reference "F12"
 * without a client gives "Paiement F12 - Client".
 */
#include "comptabilite_pelvor/paiement/caisse.h"

namespace comptabilite_pelvor::paiement {

QString PaiementCaisse::libelle_paiement(const std::optional<QString> &reference,
                                         const OptionsPaiement &options) const {
    return QStringLiteral("Paiement ") + reference.value_or(QString()) + QStringLiteral(" - ") +
           (options.client ? options.client->nom : QStringLiteral("Client"));
}

}  // namespace comptabilite_pelvor::paiement
