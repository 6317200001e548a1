#pragma once
// Stock and lot alerts, and the background checker that announces them.
//
// Detection reads the database afresh at every call, keeps no state and may
// run on any thread (each thread has its own connection). The checker runs
// one pass at a fixed interval on a thread of its own: it compares the
// current alerts with those of its previous pass and announces new and
// resolved ones on notification_signals(); receivers on the GUI thread get
// them queued, in emission order. It also keeps the number of alerts of its
// last pass, so that the GUI thread can show a count without a query.
#include "core/signals/payloads.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class AlertChecker {
public:
    AlertChecker();
    // Stops the loop and joins its thread.
    ~AlertChecker();
    AlertChecker(const AlertChecker&) = delete;
    AlertChecker& operator=(const AlertChecker&) = delete;

    // ---- detection (any thread, no state) -----------------------------------

    // Out of stock, then low stock, then expired lots, then lots expiring
    // within 30 days. A failing selection is logged and contributes nothing.
    std::vector<Alerte> get_all_alerts() const;
    // The name the other screens know the combined list by.
    std::vector<Alerte> _get_all_alerts() const { return get_all_alerts(); }

    std::vector<Alerte> get_ruptures() const;
    std::vector<Alerte> get_stock_bas() const;
    std::vector<Alerte> get_lots_perimes() const;
    std::vector<Alerte> get_lots_expiration(int jours_alerte = 30) const;

    // ---- the checking loop --------------------------------------------------

    // Starts the loop: one pass at once, then one after every pause of
    // `interval_seconds`. Does nothing while the loop runs.
    void start(int interval_seconds = 30);
    // Asks the loop to end: the pass under way finishes, the pause is cut
    // short and no further pass starts. Does not wait; see wait().
    void stop();
    // Joins the loop thread, asking it to end first when it still runs;
    // returns at once when no thread runs. Bounded by the pass under way.
    // Whoever stops the checker for good (closing the main window) calls it.
    void wait();
    bool is_running() const { return m_running.load(); }

    // One pass: detection, comparison with the previous pass, announcements.
    // Passes never overlap, whichever thread asks. A kind whose selection
    // fails (logged) keeps its alerts of the previous pass.
    void check_alerts();

    // Number of alerts found by the last completed pass (0 before the first).
    int derniere_nombre_alertes() const { return m_derniere_nombre.load(); }

private:
    void check_loop(int interval_seconds);

    // Alerts of the last completed pass, in the order they were found.
    std::vector<Alerte> m_last_alerts;
    std::mutex m_pass_mutex;          // one pass at a time; guards m_last_alerts

    std::atomic<bool> m_running{false};
    std::atomic<int> m_derniere_nombre{0};
    std::mutex m_loop_mutex;          // guards m_thread and the pause
    std::condition_variable m_wake;
    std::thread m_thread;
};

// The shared checker (created on first use, idle until start()).
AlertChecker& alert_checker();
