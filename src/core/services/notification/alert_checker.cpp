#include "core/services/notification/alert_checker.h"

#include "core/platform/console.h"

#include "core/db/base.h"
#include "core/db/session.h"
#include "core/services/logger_service.h"
#include "core/signals/notification_signals.h"
#include "core/utils/stock_texte.h"
#include "core/utils/texte_saisi.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>

namespace {

using platform::console;

const QString LOGGER_NAME = QStringLiteral("core.services.notification.alert_checker");

void log_error(const QString& text)
{
    try {
        get_logger(LOGGER_NAME)->error(to_log(text));
    } catch (...) {
        // A broken log sink must not stop detection; the console still tells.
        const QByteArray bytes = text.toUtf8();
        std::fprintf(stderr, "%s\n", bytes.constData());
    }
}

// Runs one read-only selection; on any failure logs `prefixe` with the
// reason and gives none (the scope has rolled back by then).
template <class F>
std::optional<std::vector<Alerte>> selection(const char* prefixe, F&& lire)
{
    try {
        return session_scope([&](Session& s) { return lire(s); }, Verrou::Lecture);
    } catch (const std::exception& e) {
        log_error(QString::fromUtf8(prefixe) + QString::fromUtf8(e.what()));
    } catch (...) {
        log_error(QString::fromUtf8(prefixe) + QStringLiteral("erreur inconnue"));
    }
    return std::nullopt;
}

Alerte alerte_produit(const QSqlQuery& q, const char* type, const char* severite)
{
    AlerteProduit d;
    d.id = q.value(0).toLongLong();
    d.nom = q.value(1).toString();
    d.stock = q.value(2).toDouble();
    d.unite = q.value(3).isNull() ? QString() : q.value(3).toString();
    d.stock_min = q.value(4).toDouble();

    Alerte a;
    a.type = QString::fromLatin1(type);
    a.severite = QString::fromLatin1(severite);
    a.data = d;
    return a;
}

const QString SELECT_PRODUITS = QStringLiteral(
    "SELECT id, nom, quantite_base, unite_base, stock_min FROM produit "
    "WHERE gestion_stock = 1 AND ");

// Lots still holding stock, with their product's name when it exists. The
// expiry date is compared as a calendar date whatever time part was stored.
const QString SELECT_LOTS = QStringLiteral(
    "SELECT l.id, l.produit_id, l.numero, l.quantite, l.date_peremption, p.id, p.nom "
    "FROM lot l LEFT JOIN produit p ON p.id = l.produit_id "
    "WHERE l.quantite > 0 AND l.date_peremption IS NOT NULL AND ");

struct LigneLot {
    AlerteLot data;
    QString nom_message;   // "Produit" when the lot has no product
    QDate peremption;
};

LigneLot lire_lot(const QSqlQuery& q)
{
    LigneLot l;
    l.data.id = q.value(0).toLongLong();
    if (!q.value(1).isNull())
        l.data.produit_id = q.value(1).toLongLong();
    l.data.numero = q.value(2).toString();
    l.data.quantite = q.value(3).toDouble();
    l.peremption = date_from_db(q.value(4));
    const bool a_produit = !q.value(5).isNull();
    const QString nom = q.value(6).toString();
    l.nom_message = a_produit ? nom : QStringLiteral("Produit");
    l.data.produit_nom = a_produit ? nom : QStringLiteral("Inconnu");
    return l;
}

// ---- the four selections (none when the selection failed) -----------------------

std::optional<std::vector<Alerte>> lire_ruptures()
{
    return selection("Erreur ruptures: ", [](Session& s) {
        QSqlQuery q = s.exec(SELECT_PRODUITS + QStringLiteral("quantite_base <= 0"));
        std::vector<Alerte> out;
        while (q.next()) {
            Alerte a = alerte_produit(q, Alerte::RUPTURE, Alerte::DANGER);
            a.message = QStringLiteral("⚠️ RUPTURE : ") + isole(std::get<AlerteProduit>(a.data).nom);
            out.push_back(std::move(a));
        }
        return out;
    });
}

std::optional<std::vector<Alerte>> lire_stock_bas()
{
    return selection("Erreur stock bas: ", [](Session& s) {
        QSqlQuery q = s.exec(SELECT_PRODUITS + QStringLiteral("quantite_base > 0 AND quantite_base <= stock_min"));
        std::vector<Alerte> out;
        while (q.next()) {
            Alerte a = alerte_produit(q, Alerte::STOCK_BAS, Alerte::WARNING);
            const auto& d = std::get<AlerteProduit>(a.data);
            // A product without a base unit shows its figures alone.
            const QString unite = d.unite.isEmpty() ? QString() : QStringLiteral(" ") + isole(d.unite);
            // The figures keep their fraction: 2.5 kg left never reads 2 kg.
            a.message = QStringLiteral("📦 Stock bas : ") + isole(d.nom) + QStringLiteral(" (") + texte_quantite(d.stock)
                + QStringLiteral("/") + texte_quantite(d.stock_min) + unite + QStringLiteral(")");
            out.push_back(std::move(a));
        }
        return out;
    });
}

std::optional<std::vector<Alerte>> lire_lots_perimes()
{
    return selection("Erreur lots périmés: ", [](Session& s) {
        const QDate today = QDate::currentDate();
        // The range on the stored text lets the expiry index serve; date()
        // keeps the calendar meaning (and drops texts that are no date).
        QSqlQuery q = s.exec(SELECT_LOTS + QStringLiteral("l.date_peremption < ? AND date(l.date_peremption) < date(?)"),
                             {date_to_db(today), date_to_db(today)});
        std::vector<Alerte> out;
        while (q.next()) {
            LigneLot l = lire_lot(q);
            Alerte a;
            a.type = QString::fromLatin1(Alerte::LOT_PERIME);
            a.severite = QString::fromLatin1(Alerte::DANGER);
            a.message = QStringLiteral("💀 LOT PÉRIMÉ : ") + isole(l.nom_message) + QStringLiteral(" - Lot ") + isole(l.data.numero);
            a.data = l.data;
            out.push_back(std::move(a));
        }
        return out;
    });
}

std::optional<std::vector<Alerte>> lire_lots_expiration(int jours_alerte)
{
    return selection("Erreur lots expiration: ", [jours_alerte](Session& s) {
        // One reading of today for the bounds and the days left, so a pass
        // across midnight stays consistent.
        const QDate today = QDate::currentDate();
        const QDate limite = today.addDays(jours_alerte);
        QSqlQuery q = s.exec(SELECT_LOTS + QStringLiteral("l.date_peremption >= ? AND l.date_peremption < ? "
                                                          "AND date(l.date_peremption) >= date(?) "
                                                          "AND date(l.date_peremption) <= date(?)"),
                             {date_to_db(today), date_to_db(limite.addDays(1)), date_to_db(today), date_to_db(limite)});
        std::vector<Alerte> out;
        while (q.next()) {
            LigneLot l = lire_lot(q);
            const int jours = static_cast<int>(today.daysTo(l.peremption));
            l.data.jours_restants = jours;
            Alerte a;
            a.type = QString::fromLatin1(Alerte::LOT_EXPIRATION);
            a.severite = QString::fromLatin1(Alerte::WARNING);
            a.message = QStringLiteral("⏰ Expire bientôt : ") + isole(l.nom_message) + QStringLiteral(" - Lot ")
                + isole(l.data.numero) + QStringLiteral(" (J-") + QString::number(jours) + QStringLiteral(")");
            a.data = l.data;
            out.push_back(std::move(a));
        }
        return out;
    });
}

// Each kind's selection, in the order of the combined list.
struct Sorte {
    const char* type;
    std::optional<std::vector<Alerte>> (*lire)();
};

std::optional<std::vector<Alerte>> lire_lots_expiration_30()
{
    return lire_lots_expiration(30);
}

const Sorte SORTES[] = {
    {Alerte::RUPTURE, &lire_ruptures},
    {Alerte::STOCK_BAS, &lire_stock_bas},
    {Alerte::LOT_PERIME, &lire_lots_perimes},
    {Alerte::LOT_EXPIRATION, &lire_lots_expiration_30},
};

} // namespace

// ---- detection ----------------------------------------------------------------

std::vector<Alerte> AlertChecker::get_ruptures() const
{
    return lire_ruptures().value_or(std::vector<Alerte>{});
}

std::vector<Alerte> AlertChecker::get_stock_bas() const
{
    return lire_stock_bas().value_or(std::vector<Alerte>{});
}

std::vector<Alerte> AlertChecker::get_lots_perimes() const
{
    return lire_lots_perimes().value_or(std::vector<Alerte>{});
}

std::vector<Alerte> AlertChecker::get_lots_expiration(int jours_alerte) const
{
    return lire_lots_expiration(jours_alerte).value_or(std::vector<Alerte>{});
}

std::vector<Alerte> AlertChecker::get_all_alerts() const
{
    std::vector<Alerte> all;
    for (const Sorte& sorte : SORTES) {
        std::vector<Alerte> part = sorte.lire().value_or(std::vector<Alerte>{});
        all.insert(all.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    return all;
}

// ---- the checker ----------------------------------------------------------------

AlertChecker::AlertChecker()
{
    console(QStringLiteral("🔍 AlertChecker initialisé"));
}

AlertChecker::~AlertChecker()
{
    m_running = false;
    m_wake.notify_all();
    wait();
}

void AlertChecker::check_alerts()
{
    // Fails before anything is announced when no signal objects exist; the
    // previous pass is kept, so the next one reports the same changes.
    NotificationSignals& sig = notification_signals();

    std::lock_guard<std::mutex> pass(m_pass_mutex);
    // A kind whose selection failed this pass keeps the alerts it had at the
    // previous one: a passing database error neither resolves them nor, once
    // the selection reads again, announces them a second time.
    std::vector<Alerte> alertes;
    for (const Sorte& sorte : SORTES) {
        if (std::optional<std::vector<Alerte>> part = sorte.lire()) {
            alertes.insert(alertes.end(), std::make_move_iterator(part->begin()), std::make_move_iterator(part->end()));
            continue;
        }
        int gardees = 0;
        for (const Alerte& a : m_last_alerts)
            if (a.type == QLatin1String(sorte.type)) {
                alertes.push_back(a);
                ++gardees;
            }
        log_error(QStringLiteral("Sélection %1 en échec: %2 alerte(s) de la passe précédente conservée(s)")
                      .arg(QLatin1String(sorte.type))
                      .arg(gardees));
    }

    QSet<QString> anciennes;
    for (const Alerte& a : m_last_alerts)
        anciennes.insert(a.cle());

    std::vector<Alerte> courantes;   // one per key, the first found
    QSet<QString> nouvelles;
    for (const Alerte& a : alertes) {
        const QString cle = a.cle();
        if (nouvelles.contains(cle))
            continue;
        nouvelles.insert(cle);
        courantes.push_back(a);
    }

    for (const Alerte& a : courantes) {
        if (anciennes.contains(a.cle()))
            continue;
        console(QStringLiteral("🔔 NOUVELLE ALERTE: ") + a.message);
        emit sig.nouvelle_alerte(a);
        emit sig.show_popup(a.message, a.severite);
        emit sig.play_sound(a.severite.isEmpty() ? QStringLiteral("warning") : a.severite);
    }
    for (const Alerte& a : m_last_alerts) {
        if (nouvelles.contains(a.cle()))
            continue;
        console(QStringLiteral("✅ ALERTE RÉSOLUE: ") + a.message);
        emit sig.alerte_resolue(a.type);
    }

    m_last_alerts = std::move(courantes);
    m_derniere_nombre = static_cast<int>(alertes.size());

    if (nouvelles != anciennes)
        emit sig.refresh_notifications();
}

void AlertChecker::start(int interval_seconds)
{
    std::unique_lock<std::mutex> lock(m_loop_mutex);
    if (m_running)
        return;
    // A loop stopped a moment ago may still finish its last pass: let it end
    // first, so that one loop at most ever runs.
    if (m_thread.joinable()) {
        std::thread ancien = std::move(m_thread);
        lock.unlock();
        ancien.join();
        lock.lock();
        if (m_running || m_thread.joinable())
            return;   // another start won meanwhile
    }
    m_running = true;
    m_thread = std::thread([this, interval_seconds] { check_loop(interval_seconds); });
    lock.unlock();
    console(QStringLiteral("✅ AlertChecker démarré (intervalle: %1s)").arg(interval_seconds));
}

void AlertChecker::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_loop_mutex);
        m_running = false;
    }
    m_wake.notify_all();
    console(QStringLiteral("🛑 AlertChecker arrêté"));
}

void AlertChecker::wait()
{
    std::thread fin;
    {
        std::lock_guard<std::mutex> lock(m_loop_mutex);
        // Joining a loop that was never asked to end would never return.
        m_running = false;
        fin = std::move(m_thread);
    }
    m_wake.notify_all();
    if (fin.joinable() && fin.get_id() != std::this_thread::get_id())
        fin.join();
    else if (fin.joinable())
        fin.detach();
}

void AlertChecker::check_loop(int interval_seconds)
{
    const auto pause = std::chrono::seconds(std::max(0, interval_seconds));
    while (m_running) {
        try {
            check_alerts();
        } catch (const std::exception& e) {
            log_error(QStringLiteral("Erreur vérification alertes: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            log_error(QStringLiteral("Erreur vérification alertes: erreur inconnue"));
        }
        std::unique_lock<std::mutex> lock(m_loop_mutex);
        m_wake.wait_for(lock, pause, [this] { return !m_running.load(); });
    }
}

AlertChecker& alert_checker()
{
    static const std::unique_ptr<AlertChecker> instance = std::make_unique<AlertChecker>();
    return *instance;
}
