#pragma once
// The sixteen expense categories and the description a new expense of each
// receives. The texts are data: they are stored as the expense's category
// and the books choose the expense account by them, so they stay exact to
// the character. The expense form, the expenses window's filter and the
// accounting's expense accounts all read this one table.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace categories_depense {

// category -> automatic description, in display order.
const QList<QPair<QString, QString>>& DESCRIPTION_AUTO();
// The sixteen categories, in display order ("Salaires & Commissions" first,
// "Divers" last).
const QStringList& CATEGORIES();
// The category's description; "Dépense - <category>" for any other text.
QString description_auto(const QString& categorie);

} // namespace categories_depense
