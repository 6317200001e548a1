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
// A reader a few frames behind a writer's copy (a price looked up, a short
// report) ends within this: the writer's restart waits that long for it.
constexpr int LECTURE_COURTE_MS = 20;
// A reader copies find where they stopped this long ago is none of those,
// however busy the machine: it holds the log.
constexpr qint64 LECTURE_TENUE_MS = 200;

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
// others within `attente_ms` in all. Busy at once while another checkpoint
// copies the log (the thread's, or another writer's): that one is nearly
// done, and tried after again.
Point remettre_a_zero(sqlite3* db, const char* base, int attente_ms)
{
    const int habituelle = attente_habituelle(db);
    const qint64 fin = maintenant_ms() + attente_ms;
    Point p;
    for (;;) {
        sqlite3_busy_timeout(db, int(std::max<qint64>(1, fin - maintenant_ms())));
        p = Point{};
        p.code = sqlite3_wal_checkpoint_v2(db, base, SQLITE_CHECKPOINT_RESTART, &p.trames, &p.copiees);
        if (p.code != SQLITE_BUSY || maintenant_ms() >= fin)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sqlite3_busy_timeout(db, habituelle);
    return p;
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

    // Neither a copy nor a restart gets past a reader that holds the log:
    // the thread sees it move.
    if (lecteur_tenant(r, trames))
        return SQLITE_OK;
    const qint64 echec = r.dernier_echec_ms.load(std::memory_order_relaxed);
    if (echec != 0 && maintenant_ms() - echec < r.repos_ms.load(std::memory_order_relaxed))
        return SQLITE_OK;
    // What can be copied without waiting for anyone: it shows the readers
    // left on an earlier state. The restart waits its whole moment only for
    // the other writers and the readers on this state; for one a few frames
    // behind, a short read's time, and one that stays there is seen holding
    // the log by a later copy.
    const Point copie = copier(db, base);
    if (copie.code != SQLITE_OK || !copie.compte() || lecteur_tient(r, copie))
        return SQLITE_OK;
    const int attente = r.attente_ms.load(std::memory_order_relaxed);
    const Point z = remettre_a_zero(db, base, copie.complet() ? attente : std::min(attente, LECTURE_COURTE_MS));
    if (z.code == SQLITE_OK) {
        oublier_lecteur(r);
        return SQLITE_OK;
    }
    r.dernier_echec_ms = maintenant_ms();
    ++r.echecs;
    if (z.compte() && !z.complet())
        lecteur_tient(r, z);
    return SQLITE_OK;
}

} // namespace

Point copier(sqlite3* db, const char* base)
{
    Point p;
    p.code = sqlite3_wal_checkpoint_v2(db, base, SQLITE_CHECKPOINT_PASSIVE, &p.trames, &p.copiees);
    return p;
}

bool lecteur_tient(Regle& r, const Point& p)
{
    const qint64 note = r.lecteur.load(std::memory_order_relaxed);
    // A log that started again is shorter than where the reader was.
    if (note >= 0 && p.trames >= note / 2 && p.copiees <= note / 2) {
        if ((note & 1) != 0)
            return true;
        if (maintenant_ms() - r.lecteur_vu_ms.load(std::memory_order_relaxed) < LECTURE_TENUE_MS)
            return false;
        r.lecteur.store(note | 1, std::memory_order_relaxed);
        return true;
    }
    if (p.complet())
        oublier_lecteur(r);
    else
        noter_lecteur(r, p.copiees);
    return false;
}

void noter_lecteur(Regle& r, int trame)
{
    const qint64 note = r.lecteur.load(std::memory_order_relaxed);
    if (note >= 0 && note / 2 == trame)
        return;
    r.lecteur.store(2 * qint64(trame), std::memory_order_relaxed);
    r.lecteur_vu_ms.store(maintenant_ms(), std::memory_order_relaxed);
}

void oublier_lecteur(Regle& r)
{
    r.lecteur.store(-1, std::memory_order_relaxed);
}

bool lecteur_vu(const Regle& r)
{
    return r.lecteur.load(std::memory_order_relaxed) >= 0;
}

bool lecteur_tenant(const Regle& r, int trames)
{
    const qint64 note = r.lecteur.load(std::memory_order_relaxed);
    return note >= 0 && (note & 1) != 0 && trames >= note / 2;
}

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
