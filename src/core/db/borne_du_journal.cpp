#include "core/db/borne_du_journal.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstring>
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

// SQLite cuts the log file to this limit at the first commit that starts the
// log again, on a connection that keeps it: the checkpoint thread's own
// write gives the file back that way once a burst is over. The connections
// that sell keep none: cut at every restart of a burst, the file grows again
// under every commit that follows, and the sync of a file that grows writes
// its size too (a quarter fewer commits a second on ext4, and the cut itself
// inside a sale).
void limiter_le_journal(sqlite3* db)
{
    const QByteArray limite = "PRAGMA journal_size_limit=" + QByteArray::number(JOURNAL_GARDE_OCTETS);
    sqlite3_exec(db, limite.constData(), nullptr, nullptr, nullptr);
}

qint64 maintenant_us()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// SQLite's busy timeout sleeps longer and longer between its tries (up to
// 100 ms): against writers that leave only a moment between two of their
// transactions, its tries fall inside them and it loses the write lock its
// whole wait. A restart tries again every tenth of a millisecond until
// `echeance` (microseconds on the steady clock) instead.
int essayer_encore(void* echeance, int)
{
    if (maintenant_us() >= *static_cast<const qint64*>(echeance))
        return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    return 1;
}

Point point(sqlite3* db, int mode)
{
    Point p;
    p.code = sqlite3_wal_checkpoint_v2(db, "main", mode, &p.trames, &p.copiees);
    return p;
}

// No call: what the index showed, every frame copied, or nothing known.
Point sans_appel(const verrou_des_points::Index& i)
{
    Point p;
    if (i.lu) {
        p.trames = int(i.trames);
        p.copiees = int(i.copiees);
    }
    return p;
}

// `p` made by the checkpoint call `appel` of `db`, ended as soon as another
// holder of the lock `tenu` marks that it waits for it: a passive copy of a
// large log at the counter's pace lasts seconds, and a writer past the
// bound waits for it at most a moment.
Point en_cedant(const verrou_des_points::Verrou& tenu, sqlite3* db, const std::function<Point()>& appel)
{
    std::mutex verrou;
    std::condition_variable fin;
    bool fini = false;
    bool interrompu = false;
    std::thread guet([&] {
        std::unique_lock l(verrou);
        while (!fin.wait_for(l, std::chrono::milliseconds(1), [&] { return fini; }))
            if (tenu.attendu()) {
                sqlite3_interrupt(db);
                interrompu = true;
                return;
            }
    });
    const Point p = appel();
    {
        std::lock_guard l(verrou);
        fini = true;
    }
    fin.notify_one();
    guet.join();
    // An interrupt that came once the call had ended would end the next
    // one: a statement clears it.
    if (interrompu && p.code != SQLITE_INTERRUPT)
        sqlite3_exec(db, "SELECT 1", nullptr, nullptr, nullptr);
    return p;
}

// What the checkpoint `p` of a restart met; `fait` when it was made.
Obstacle obstacle(const Point& p, Obstacle fait)
{
    if (p.code == SQLITE_OK)
        return fait;
    if (p.code != SQLITE_BUSY)
        return Obstacle::Erreur;
    if (!p.compte())
        return Obstacle::AutrePoint;
    return p.complet() ? Obstacle::Ecrivains : Obstacle::LecteurAnterieur;
}

// A reader was seen at frame `trame`; the moment it was first seen there is
// kept.
void noter_lecteur(Regle& r, int trame)
{
    const qint64 note = r.lecteur.load(std::memory_order_relaxed);
    if (note >= 0 && note / 2 == trame)
        return;
    r.lecteur.store(2 * qint64(trame), std::memory_order_relaxed);
    r.lecteur_vu_ms.store(maintenant_ms(), std::memory_order_relaxed);
}

// Counts a writer among those waiting for another checkpoint, once, while
// it lives, and marks the file's lock for the other programs meanwhile.
class AttenteDuPoint {
public:
    AttenteDuPoint(Regle& r, verrou_des_points::Verrou& v) : m_regle(r), m_verrou(v) {}
    ~AttenteDuPoint()
    {
        m_verrou.marquer(false);
        if (m_compte)
            --m_regle.attendent_le_point;
    }
    AttenteDuPoint(const AttenteDuPoint&) = delete;
    AttenteDuPoint& operator=(const AttenteDuPoint&) = delete;
    void commencer()
    {
        // Tried at every turn: a holder asking about the marks may hold
        // its byte for an instant.
        m_verrou.marquer(true);
        if (!m_compte)
            ++m_regle.attendent_le_point;
        m_compte = true;
    }

private:
    Regle& m_regle;
    verrou_des_points::Verrou& m_verrou;
    bool m_compte = false;
};

bool au_dela_de_la_borne(const Regle& r, qint64 trames)
{
    return trames * r.octets_par_trame.load(std::memory_order_relaxed) >= r.borne_octets.load(std::memory_order_relaxed);
}

// The restart of a writer past the bound, right after its commit, its waits
// for the others within `attente_ms` in all and for the readers within a
// short read (`attente_des_lecteurs`). Tried again while another checkpoint
// holds the file (the thread gives way to the mark) or the other writers
// took the lock and added frames meanwhile. None where the log has started
// again since the commit, or every frame is copied.
Essai remettre_a_zero(sqlite3* db, Regle& r)
{
    const int habituelle = attente_habituelle(db);
    const qint64 fin = maintenant_ms() + r.attente_ms.load(std::memory_order_relaxed);
    verrou_des_points::Verrou verrou(r.chemin);
    AttenteDuPoint attente(r, verrou);
    Essai e;
    const qint64 borne = r.borne_octets.load(std::memory_order_relaxed) / r.octets_par_trame.load(std::memory_order_relaxed);
    for (bool premier = true;;) {
        if (verrou.prendre()) {
            const int reste = int(std::clamp<qint64>(fin - maintenant_ms(), 1, LECTURE_COURTE_MS));
            e = recommencer(verrou, db, SQLITE_CHECKPOINT_RESTART,
                            premier ? std::min(reste, attente_des_lecteurs(r)) : reste, borne);
            premier = false;
            verrou.rendre();
        } else if (!verrou.ouvert()) {
            // No checkpoint is made without it: the moment is not spent on
            // it (and the connection gets its own wait back, as after a try).
            e = {Point{}, Obstacle::SansVerrou};
        } else {
            e = {Point{}, Obstacle::AutrePoint};
        }
        const bool encore = e.obstacle == Obstacle::AutrePoint || e.obstacle == Obstacle::Ecrivains;
        if (!encore || maintenant_ms() >= fin)
            break;
        if (e.obstacle == Obstacle::AutrePoint) {
            attente.commencer();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    sqlite3_busy_timeout(db, habituelle);
    // The process short of descriptors says nothing of the lock file: the
    // checkpoint thread's takes go on through the descriptor it holds, and
    // none of them would clear a record of it. Nothing is recorded then.
    if (!verrou.ouvert() && verrou.refus() == platform::VerrouPartage::Refus::Limite)
        return e;
    r.refus_du_verrou.store(int(verrou.refus()), std::memory_order_relaxed);
    r.sans_verrou.store(verrou.ouvert() ? 0 : platform::VerrouPartage::ouvertures() + 1, std::memory_order_relaxed);
    return e;
}

// After every commit of a connection in WAL mode, with the log's frames.
// Never an error: the transaction is committed whatever happens here.
int apres_commit(void* contexte, sqlite3* db, const char* base, int trames)
{
    Regle& r = *static_cast<Regle*>(contexte);
    if (std::strcmp(base, "main") != 0)
        return SQLITE_OK;
    if (r.placements.load(std::memory_order_relaxed) == 0) {
        if (trames >= SEUIL_DE_SQLITE)
            copier_si_libre(db);
        return SQLITE_OK;
    }
    if (!au_dela_de_la_borne(r, trames))
        return SQLITE_OK;

    // Neither a copy nor a restart gets past a reader that holds the log:
    // the thread sees it move.
    if (lecteur_tenant(r, trames))
        return SQLITE_OK;
    const qint64 echec = r.dernier_echec_ms.load(std::memory_order_relaxed);
    if (echec != 0 && maintenant_ms() - echec < r.repos_ms.load(std::memory_order_relaxed))
        return SQLITE_OK;
    const Essai z = remettre_a_zero(db, r);
    switch (z.obstacle) {
    case Obstacle::Aucun:
        oublier_lecteur(r);
        break;
    case Obstacle::LecteurAnterieur:
        // Seen holding the log by a later copy that stops there again.
        lecteur_tient(r, z.point);
        break;
    case Obstacle::RienACopier:
    case Obstacle::LecteurRecent:
        // The next commit starts the log again, or leaves that reader
        // behind and its restart sees it.
        break;
    case Obstacle::SansVerrou:
        // Opened again at the next commit past the bound; the thread says
        // why the log is held.
        break;
    case Obstacle::AutrePoint:
    case Obstacle::Ecrivains:
    case Obstacle::Erreur:
        r.dernier_echec_ms = maintenant_ms();
        ++r.echecs;
        break;
    }
    return SQLITE_OK;
}

} // namespace

Point copier(const verrou_des_points::Verrou& tenu, sqlite3* db, bool ceder)
{
    if (!tenu.tenu())
        return {};
    const verrou_des_points::Index i = verrou_des_points::lire_index(db);
    if (!i.a_copier())
        return sans_appel(i);
    const auto passive = [db] { return point(db, SQLITE_CHECKPOINT_PASSIVE); };
    return ceder ? en_cedant(tenu, db, passive) : passive();
}

Point copier_si_libre(sqlite3* db)
{
    verrou_des_points::Verrou verrou = verrou_des_points::Verrou::de(db);
    if (verrou.attendu() || !verrou.prendre())
        return {};
    const Point p = copier(verrou, db, true);
    verrou.rendre();
    return p;
}

Essai recommencer(const verrou_des_points::Verrou& tenu, sqlite3* db, int mode, int attente_ms, qint64 trames_min)
{
    if (!tenu.tenu())
        return {Point{}, Obstacle::AutrePoint};
    const verrou_des_points::Index i = verrou_des_points::lire_index(db);
    if (!i.lu)
        return {Point{}, Obstacle::AutrePoint};   // a writer was changing it: tried again
    if (i.trames < trames_min)
        return {sans_appel(i), Obstacle::Aucun};  // started again meanwhile
    if (!i.a_copier())
        return {sans_appel(i), Obstacle::RienACopier};
    qint64 echeance = maintenant_us() + qint64(attente_ms) * 1000;
    if (attente_ms > 0)
        sqlite3_busy_handler(db, essayer_encore, &echeance);
    else
        sqlite3_busy_handler(db, nullptr, nullptr);   // busy at once
    const Point p = point(db, mode);
    sqlite3_busy_handler(db, nullptr, nullptr);
    if (p.code != SQLITE_BUSY || !p.complet())
        return {p, obstacle(p, Obstacle::Aucun)};
    // All was copied, and a writer kept the file or a reader stayed on this
    // state. A checkpoint would now start on a log all copied: a write
    // transaction begun without waiting tells them apart instead.
    return {p, ecrivain_present(db) ? Obstacle::Ecrivains : Obstacle::LecteurRecent};
}

bool ecrivain_present(sqlite3* db)
{
    sqlite3_busy_handler(db, nullptr, nullptr);
    const int code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return (code & 0xff) == SQLITE_BUSY;
}

void sans_point_automatique(sqlite3* db)
{
    sqlite3_wal_autocheckpoint(db, 0);
    limiter_le_journal(db);
}

bool lecteur_tient(Regle& r, const Point& p)
{
    // Every frame copied: no reader is left on an earlier state.
    if (p.complet()) {
        oublier_lecteur(r);
        return false;
    }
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
    noter_lecteur(r, p.copiees);
    return false;
}

void oublier_lecteur(Regle& r)
{
    r.lecteur.store(-1, std::memory_order_relaxed);
}

bool lecteur_vu(const Regle& r)
{
    return r.lecteur.load(std::memory_order_relaxed) >= 0;
}

int attente_des_lecteurs(const Regle& r)
{
    if (!lecteur_vu(r))
        return LECTURE_COURTE_MS;
    const qint64 depuis = maintenant_ms() - r.lecteur_vu_ms.load(std::memory_order_relaxed);
    return int(std::clamp<qint64>(LECTURE_COURTE_MS - depuis, 0, LECTURE_COURTE_MS));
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
    const QString c = verrou_des_points::chemin_canonique(chemin);
    std::lock_guard verrou(r.verrou);
    auto& place = r.regles[c];
    if (!place) {
        place = std::make_unique<Regle>();
        place->chemin = c;
    }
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
