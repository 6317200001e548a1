/*
 * Turns a notification into a QVariantMap with the same five keys each time, while the nested map
 * under "data" takes its keys from whichever alternative, product or lot, is held.
 */
#include "core/services/notification/base.h"

namespace {

// An absent id becomes an invalid QVariant, so its key stays in the map with a null value.
QVariant optionnel(const std::optional<qint64>& v)
{
    return v ? QVariant(*v) : QVariant();
}

} // namespace

Notification::Notification(const QString& type_notif, const QString& severite_notif, const QString& message_notif,
                           std::optional<QString> action_notif)
    : type(type_notif), severite(severite_notif), message(message_notif), action(std::move(action_notif))
{
}

QVariantMap Notification::to_dict() const
{
    // Stays empty when data holds neither a product nor a lot.
    QVariantMap d;
    if (const auto* p = std::get_if<AlerteProduit>(&data)) {
        d = {{QStringLiteral("id"), p->id},       {QStringLiteral("nom"), p->nom},
             {QStringLiteral("stock"), p->stock}, {QStringLiteral("stock_min"), p->stock_min},
             {QStringLiteral("unite"), p->unite}};
    } else if (const auto* l = std::get_if<AlerteLot>(&data)) {
        d = {{QStringLiteral("id"), l->id},
             {QStringLiteral("produit_id"), optionnel(l->produit_id)},
             {QStringLiteral("produit_nom"), l->produit_nom},
             {QStringLiteral("numero"), l->numero},
             {QStringLiteral("quantite"), l->quantite}};
        // Unlike produit_id, this key is left out when there is no value, so readers must test for
        // its presence.
        if (l->jours_restants)
            d.insert(QStringLiteral("jours_restants"), *l->jours_restants);
    }
    return {{QStringLiteral("type"), type},
            {QStringLiteral("severite"), severite},
            {QStringLiteral("message"), message},
            {QStringLiteral("action"), action ? QVariant(*action) : QVariant()},
            {QStringLiteral("data"), d}};
}
