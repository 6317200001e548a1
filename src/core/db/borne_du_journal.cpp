#include "core/db/borne_du_journal.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace borne_du_journal {

namespace {

// SQLite's own threshold, in pages (SQLITE_DEFAULT_WAL_AUTOCHECKPOINT).
constexpr int SEUIL_DE_SQLITE = 1000;

struct Registre {
    std::mutex verrou;
    std::unordered_map<QString, std::unique_ptr<Regle>> regles;
};

Registre& registre()
{
    // Never destroyed: a connection may commit while the process ends.
    static auto* const r = new Registre;
    return *r;
}

QString cle(const QString& chemin)
{
    const QFileInfo f(chemin);
    const QString canonique = f.canonicalFilePath();
    return canonique.isEmpty() ? f.absoluteFilePath() : canonique;
}

// The connection's wait for the others, as its owner set it.
int attente_habituelle(sqlite3* db)
{
    sqlite3_stmt* q = nullptr;
    int ms = 5000;
    if (sqlite3_prepare_v2(db, "PRAGMA busy_timeout", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
        ms = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    return ms;
}

// The RESTART checkpoint of a writer past the bound, its waits for the
// others within `attente_ms` in all; true when it was made. Busy at once
// while another checkpoint copies the log (the thread's, or another
// writer's): that one is nearly done, and tried after again.
bool remettre_a_zero(sqlite3* db, const char* base, int attente_ms)
{
    const int habituelle = attente_habituelle(db);
    const qint64 fin = maintenant_ms() + attente_ms;
    int code = SQLITE_BUSY;
    for (;;) {
        sqlite3_busy_timeout(db, int(std::max<qint64>(1, fin - maintenant_ms())));
        code = sqlite3_wal_checkpoint_v2(db, base, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        if (code != SQLITE_BUSY || maintenant_ms() >= fin)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sqlite3_busy_timeout(db, habituelle);
    return code == SQLITE_OK;
}

// After every commit of a connection in WAL mode, with the log's frames.
// Never an error: the transaction is committed whatever happens here.
int apres_commit(void* contexte, sqlite3* db, const char* base, int trames)
{
    Regle& r = *static_cast<Regle*>(contexte);
    if (r.placements.load(std::memory_order_relaxed) == 0) {
        if (trames >= SEUIL_DE_SQLITE)
            sqlite3_wal_checkpoint_v2(db, base, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    if (qint64(trames) * r.octets_par_trame.load(std::memory_order_relaxed)
        < r.borne_octets.load(std::memory_order_relaxed))
        return SQLITE_OK;
    const qint64 echec = r.dernier_echec_ms.load(std::memory_order_relaxed);
    if (echec != 0 && maintenant_ms() - echec < r.repos_ms.load(std::memory_order_relaxed))
        return SQLITE_OK;
    if (!remettre_a_zero(db, base, r.attente_ms.load(std::memory_order_relaxed))) {
        r.dernier_echec_ms = maintenant_ms();
        ++r.echecs;
    }
    return SQLITE_OK;
}

} // namespace

qint64 maintenant_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Regle& regle(const QString& chemin)
{
    Registre& r = registre();
    const QString c = cle(chemin);
    std::lock_guard verrou(r.verrou);
    auto& place = r.regles[c];
    if (!place)
        place = std::make_unique<Regle>();
    return *place;
}

void suivre(sqlite3* db)
{
    const char* nom = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (!nom || !*nom)
        return;   // in memory, or a temporary file of SQLite's
    sqlite3_wal_hook(db, apres_commit, &regle(QString::fromUtf8(nom)));
}

} // namespace borne_du_journal
