/*
 * Fills third-party records from the caller's values and formats them as short labels.
 */
#include "comptabilite_pelvor/modeles/tiers.h"

namespace comptabilite_pelvor::modeles {

Tiers::Tiers(QString code_, QString nom_, QString type_, QString compte_,
             std::optional<QString> adresse_, std::optional<QString> telephone_,
             std::optional<QString> email_, std::optional<QString> identifiant_fiscal_,
             bool actif_)
    : code(std::move(code_)), nom(std::move(nom_)), type(std::move(type_)),
      compte(std::move(compte_)), adresse(std::move(adresse_)), telephone(std::move(telephone_)),
      email(std::move(email_)), identifiant_fiscal(std::move(identifiant_fiscal_)),
      actif(actif_) {}

QString Tiers::texte() const {
    return code + QStringLiteral(" - ") + nom + QStringLiteral(" (") + type + QLatin1Char(')');
}

// The balance and the lettering gap are stored as given, not computed from entries, so the caller
// must supply new figures when postings change.
CompteTiers::CompteTiers(Tiers tiers_, qint64 solde_, qint64 ecart_lettrage_)
    : tiers(std::move(tiers_)), solde(solde_), ecart_lettrage(ecart_lettrage_) {}

QString CompteTiers::texte() const {
    // The balance is printed as plain digits with its sign, without thousands separators: -1500
    // reads "-1500".
    return tiers.code + QStringLiteral(" - ") + tiers.nom + QStringLiteral(": ") +
           QString::number(solde);
}

}  // namespace comptabilite_pelvor::modeles
