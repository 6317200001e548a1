/*
 * Puts a relay in front of SQLite's system VFS to observe checkpoints on main database files,
 * stretch one moment of them and run a test's hook when one begins. ouvrir prepares each file's
 * state, the lock wrappers keep it current, and liberer_projection uses it to decide whether to
 * sleep. Counters, delay and hook are shared by the whole process, the hook under a mutex and the
 * rest atomic. installer must run before the connections to be watched are opened.
 */
#include "support/vfs_fenetre.h"

#include "core/db/vfs_relais.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace vfs_fenetre {

namespace {

std::atomic<int> g_sommeil_us{0};
std::atomic<int> g_ouvertures{0};
std::atomic<int> g_points{0};
std::atomic<int> g_debuts{0};

std::mutex g_verrou_du_crochet;
std::function<void()> g_crochet;

// The hook set for the next checkpoint to begin, taken: it runs once.
std::function<void()> prendre_le_crochet()
{
    std::lock_guard l(g_verrou_du_crochet);
    return std::exchange(g_crochet, nullptr);
}

struct Fichier {
    sqlite3_file base;
    bool principal;
    bool point;    // holds SQLite's checkpoint lock (slot 1, exclusive)
    int niveau;    // the file's own lock
};
using Relais = vfs_relais::Relais<Fichier>;

// Every frame of a log that holds some is in the file, as the index shows.
bool tout_copie(sqlite3_file* f)
{
    void volatile* region = nullptr;
    // The zero before the output pointer asks not to create the region, so an index not there yet
    // gives a null region and the answer is false.
    if (Relais::ses(f)->xShmMap(Relais::vrai(f), 0, 32768, 0, &region) != SQLITE_OK || !region)
        return false;
    const auto* octets = static_cast<const volatile unsigned char*>(region);
    for (int essai = 0; essai < 5; ++essai) {
        unsigned char entetes[100];
        for (int i = 0; i < 100; ++i)
            entetes[i] = octets[i];
        // The index header is stored twice, 48 bytes each; differing copies mean a writer is
        // midway, so they are read again, five tries in all before answering false.
        if (std::memcmp(entetes, entetes + 48, 48) != 0)
            continue;
        unsigned int trames = 0;
        unsigned int copiees = 0;
        std::memcpy(&trames, entetes + 16, 4);
        std::memcpy(&copiees, entetes + 96, 4);
        // With 10 frames in the log, 10 copied gives true and 7 gives false; an empty log gives
        // false too.
        return trames > 0 && copiees >= trames;
    }
    return false;
}

int verrouiller(sqlite3_file* f, int niveau)
{
    const int code = Relais::verrouiller(f, niveau);
    // Recorded only on success, so a refused lock leaves the level really held.
    if (code == SQLITE_OK)
        Relais::entete(f)->niveau = niveau;
    return code;
}

int deverrouiller(sqlite3_file* f, int niveau)
{
    const int code = Relais::deverrouiller(f, niveau);
    if (code == SQLITE_OK)
        Relais::entete(f)->niveau = niveau;
    return code;
}

int verrou_partage(sqlite3_file* f, int debut, int n, int drapeaux)
{
    const int code = Relais::verrou_partage(f, debut, n, drapeaux);
    if (debut != 1 || n != 1)
        return code;
    Fichier* fichier = Relais::entete(f);
    // A closing connection's checkpoint holds the file alone.
    const bool en_fermant = !fichier->principal || fichier->niveau >= SQLITE_LOCK_EXCLUSIVE;
    const bool demande = drapeaux == (SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE);
    // Counted before the result is looked at: a request refused because another connection holds
    // the lock adds to g_points but not to g_debuts.
    if (demande && !en_fermant)
        ++g_points;
    if (code != SQLITE_OK)
        return code;
    if (demande) {
        fichier->point = true;
        if (!en_fermant)
            ++g_debuts;
        if (!en_fermant && tout_copie(f))
            ++g_ouvertures;
        // The hook runs on the checkpointing thread with the checkpoint lock held, but after
        // prendre_le_crochet has released its mutex, so it may set another hook without deadlock.
        if (!en_fermant)
            if (const std::function<void()> crochet = prendre_le_crochet())
                crochet();
    } else if (drapeaux & SQLITE_SHM_UNLOCK) {
        fichier->point = false;
    }
    return code;
}

int liberer_projection(sqlite3_file* f, sqlite3_int64 position, void* adresse)
{
    // Between a checkpoint's reading of the index and its test of what is
    // left to copy.
    const int sommeil = g_sommeil_us.load();
    // A null address at position 0 drops the file's mapping rather than one page. The other
    // conditions confine the sleep to a lock holder whose log is already fully copied.
    if (sommeil > 0 && position == 0 && !adresse && Relais::entete(f)->point && tout_copie(f))
        std::this_thread::sleep_for(std::chrono::microseconds(sommeil));
    return Relais::liberer_projection(f, position, adresse);
}

const sqlite3_io_methods* methodes()
{
    static const sqlite3_io_methods m = [] {
        // A copy of the relay's table with four entries replaced; static, since open files keep
        // pointing to it.
        sqlite3_io_methods t = Relais::methodes();
        t.xLock = verrouiller;
        t.xUnlock = deverrouiller;
        t.xShmLock = verrou_partage;
        t.xUnfetch = liberer_projection;
        return t;
    }();
    return &m;
}

sqlite3_vfs* g_systeme = nullptr;

int ouvrir(sqlite3_vfs*, sqlite3_filename nom, sqlite3_file* f, int drapeaux, int* obtenus)
{
    Fichier* fichier = Relais::entete(f);
    fichier->principal = (drapeaux & SQLITE_OPEN_MAIN_DB) != 0;
    fichier->point = false;
    fichier->niveau = SQLITE_LOCK_NONE;
    return Relais::ouvrir_dessous(g_systeme, nom, f, drapeaux, obtenus, methodes());
}

} // namespace

void installer()
{
    static sqlite3_vfs vfs = [] {
        // Looked up before registration: afterwards the default would be this VFS itself, relaying
        // to itself.
        g_systeme = sqlite3_vfs_find(nullptr);
        return Relais::vfs(g_systeme, "pelvor-fenetre", ouvrir);
    }();
    static const bool fait = [] {
        // The 1 makes it the default VFS. SQLite keeps the pointer, hence the static object, and
        // later calls register nothing more.
        sqlite3_vfs_register(&vfs, 1);
        return true;
    }();
    (void)fait;
}

void elargir(int microsecondes)
{
    g_sommeil_us = microsecondes;
}

int ouvertures()
{
    return g_ouvertures.load();
}

int points()
{
    return g_points.load();
}

int debuts()
{
    return g_debuts.load();
}

void au_prochain_debut(std::function<void()> quoi)
{
    std::lock_guard l(g_verrou_du_crochet);
    // Replaces a hook that has not run yet; an empty function cancels it.
    g_crochet = std::move(quoi);
}

} // namespace vfs_fenetre
