#pragma once

#include <QString>
#include <QStringList>

namespace test_support {

// What the till page shows of the last movements, as a cashier reaches it:
// the seller screen of `utilisateur_id` / `nom`, its "💰 Caisse" button, the
// page's table read row by row (type, amount, reason, mode joined by "|"),
// then the page closed. Empty when the page did not open.
QStringList lignes_page_caisse(qint64 utilisateur_id, const QString& nom);

} // namespace test_support
