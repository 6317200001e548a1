#pragma once
// Neutral sample identity of the receipt and the custom shop invoices,
// printed where the shop's settings leave a field empty. Not a real shop.
#include <QString>

namespace exemples_identite {

QString nom_long();          // the longest form of the sample company name
QString nom_moyen();
QString nom_court();
QString adresse_a();         // building and door number, first variant
QString adresse_b();         // second variant
QString telephone();         // four pairs of digits
QString ville();
QString pays();
// A logo below the user's picture folder (absent on a fresh machine).
QString logo();

} // namespace exemples_identite
