/*
 * Merges the lists stored by the notifiers into one list ordered by severity, then derives the
 * filters and statistics from that merged list. The manager owns its notifiers, and their position
 * in m_notifiers decides the order among notifications of equal rank. Reads work on copies, so
 * they leave the stored lists intact; refresh_all() is what replaces them. The free functions at
 * the end go through a single shared manager.
 */
#include "core/services/notification/notification_manager.h"

#include "core/platform/console.h"
#include "core/services/logger_service.h"
#include "core/services/notification/lot_notifier.h"
#include "core/services/notification/stock_notifier.h"

#include <algorithm>
#include <iterator>
#include <exception>

namespace {

const QString LOGGER_NAME = QStringLiteral("core.services.notification.notification_manager");

void log_error(const QString& texte)
{
    // A logger that throws must not interrupt the merge that is reporting a failed notifier, so
    // the text then goes to the console.
    try {
        get_logger(LOGGER_NAME)->error(to_log(texte));
    } catch (...) {
        platform::console(texte);
    }
}

} // namespace

NotificationManager::NotificationManager()
{
    // Stock is added before lots, which puts a stock notification ahead of a lot notification of
    // the same rank.
    m_notifiers.push_back(std::make_unique<StockNotifier>());
    m_notifiers.push_back(std::make_unique<LotNotifier>());
    platform::console(QStringLiteral("🔔 NotificationManager initialisé avec %1 notificateurs").arg(m_notifiers.size()));
}

// The result indexes the four buckets of get_all_notifications(), so it must stay within 0 to 3; a
// further rank needs a larger array there.
int NotificationManager::rang_severite(const QString& severite)
{
    // The test is for null, not empty: a severity that is empty but not null falls through to rank
    // 3.
    if (severite.isNull())
        return 2;   // no severity given: ranked as "info"
    if (severite == QLatin1String("danger"))
        return 0;
    if (severite == QLatin1String("warning"))
        return 1;
    if (severite == QLatin1String("info"))
        return 2;
    return 3;       // "success" and any other text
}

std::vector<Notification> NotificationManager::get_all_notifications() const
{
    std::vector<Notification> out;
    for (const auto& n : m_notifiers) {
        try {
            // get_all() returns by value, so the moves below empty this copy and not the
            // notifier's own list.
            std::vector<Notification> part = n->get_all();
            out.insert(out.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        } catch (const std::exception& e) {
            log_error(QStringLiteral("Erreur notifier ") + n->nom() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        } catch (...) {
            log_error(QStringLiteral("Erreur notifier ") + n->nom() + QStringLiteral(": erreur inconnue"));
        }
    }
    // One bucket per rank, filled in order: a stable sort by severity.
    std::vector<Notification> rangs[4];
    // Severities met as warning, danger, null, info come out as danger, warning, null, info: null
    // and info share bucket 2 and keep their order.
    for (Notification& n : out)
        rangs[rang_severite(n.severite)].push_back(std::move(n));
    std::vector<Notification> trie;
    trie.reserve(out.size());
    for (auto& r : rangs)
        trie.insert(trie.end(), std::make_move_iterator(r.begin()), std::make_move_iterator(r.end()));
    return trie;
}

int NotificationManager::get_count() const
{
    // Adds up the stored counts without building the merged list; unlike in
    // get_all_notifications(), an exception from a notifier reaches the caller.
    int total = 0;
    for (const auto& n : m_notifiers)
        total += n->get_count();
    return total;
}

std::vector<Notification> NotificationManager::get_by_severite(const QString& severite) const
{
    std::vector<Notification> out;
    // Qt treats a null string as equal to an empty one, so without the isNull() test an empty
    // argument would also select the notifications that have no severity.
    for (Notification& n : get_all_notifications())
        if (!n.severite.isNull() && n.severite == severite)
            out.push_back(std::move(n));
    return out;
}

std::vector<Notification> NotificationManager::get_by_type(const QString& type_notif) const
{
    std::vector<Notification> out;
    // The same null test keeps notifications without a type out of a search for an empty type.
    for (Notification& n : get_all_notifications())
        if (!n.type.isNull() && n.type == type_notif)
            out.push_back(std::move(n));
    return out;
}

StatsNotifications NotificationManager::get_stats() const
{
    StatsNotifications st;
    // A notification without severity is sorted among the info ones but counts here in total only.
    for (const Notification& n : get_all_notifications()) {
        ++st.total;
        if (n.severite == QLatin1String("danger"))
            ++st.danger;
        else if (n.severite == QLatin1String("warning"))
            ++st.warning;
        else if (n.severite == QLatin1String("info"))
            ++st.info;
        const QString type = n.type.isNull() ? QStringLiteral("autre") : n.type;
        // The linear search keeps the types in order of first appearance: rupture, stock_bas,
        // rupture gives rupture 2, then stock_bas 1.
        auto it = std::find_if(st.par_type.begin(), st.par_type.end(), [&](const auto& p) { return p.first == type; });
        if (it == st.par_type.end())
            st.par_type.append({type, 1});
        else
            ++it->second;
    }
    return st;
}

void NotificationManager::refresh_all()
{
    // An exception ends the loop, so the notifiers after the failing one keep their earlier lists.
    for (const auto& n : m_notifiers)
        n->refresh();
}

void NotificationManager::add_notifier(std::unique_ptr<NotificationServiceBase> notifier)
{
    // The name is read before the move, which leaves the pointer null. The notifier must not be
    // null, and it is not refreshed here: it contributes what it has already stored.
    const QString nom = notifier->nom();
    m_notifiers.push_back(std::move(notifier));
    platform::console(QStringLiteral("➕ Notificateur ajouté: ") + nom);
}

NotificationManager& get_notification_manager()
{
    // Initialisation of a local static is thread-safe, and if the constructor throws, the next
    // call tries again.
    static const std::unique_ptr<NotificationManager> instance = std::make_unique<NotificationManager>();
    return *instance;
}

std::vector<Notification> get_notifications()
{
    return get_notification_manager().get_all_notifications();
}

int get_notification_count()
{
    return get_notification_manager().get_count();
}
