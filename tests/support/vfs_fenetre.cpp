#include "support/vfs_fenetre.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace vfs_fenetre {

namespace {

std::atomic<int> g_sommeil_us{0};
std::atomic<int> g_ouvertures{0};
std::atomic<int> g_points{0};

// Our handle, the system's right behind it in the same allocation.
struct Fichier {
    sqlite3_file base;
    bool principal;
    bool point;    // holds SQLite's checkpoint lock (slot 1, exclusive)
    int niveau;    // the file's own lock
};
static_assert(sizeof(Fichier) % alignof(sqlite3_int64) == 0 && sizeof(Fichier) % alignof(void*) == 0);

sqlite3_file* vrai(sqlite3_file* f)
{
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(Fichier));
}

const sqlite3_io_methods* ses(sqlite3_file* f)
{
    return vrai(f)->pMethods;
}

Fichier* le(sqlite3_file* f)
{
    return reinterpret_cast<Fichier*>(f);
}

// Every frame of a log that holds some is in the file, as the index shows.
bool tout_copie(sqlite3_file* f)
{
    void volatile* region = nullptr;
    if (ses(f)->xShmMap(vrai(f), 0, 32768, 0, &region) != SQLITE_OK || !region)
        return false;
    const auto* octets = static_cast<const volatile unsigned char*>(region);
    for (int essai = 0; essai < 5; ++essai) {
        unsigned char entetes[96];
        for (int i = 0; i < 96; ++i)
            entetes[i] = octets[i];
        if (std::memcmp(entetes, entetes + 48, 48) != 0)
            continue;
        unsigned int trames = 0;
        unsigned int copiees = 0;
        std::memcpy(&trames, entetes + 16, 4);
        unsigned char c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = octets[96 + i];
        std::memcpy(&copiees, c, 4);
        return trames > 0 && copiees >= trames;
    }
    return false;
}

int fermer(sqlite3_file* f) { return ses(f)->xClose(vrai(f)); }
int lire(sqlite3_file* f, void* t, int n, sqlite3_int64 o) { return ses(f)->xRead(vrai(f), t, n, o); }
int ecrire(sqlite3_file* f, const void* t, int n, sqlite3_int64 o) { return ses(f)->xWrite(vrai(f), t, n, o); }
int tronquer(sqlite3_file* f, sqlite3_int64 t) { return ses(f)->xTruncate(vrai(f), t); }
int synchroniser(sqlite3_file* f, int d) { return ses(f)->xSync(vrai(f), d); }
int taille(sqlite3_file* f, sqlite3_int64* t) { return ses(f)->xFileSize(vrai(f), t); }

int verrouiller(sqlite3_file* f, int niveau)
{
    const int code = ses(f)->xLock(vrai(f), niveau);
    if (code == SQLITE_OK)
        le(f)->niveau = niveau;
    return code;
}

int deverrouiller(sqlite3_file* f, int niveau)
{
    const int code = ses(f)->xUnlock(vrai(f), niveau);
    if (code == SQLITE_OK)
        le(f)->niveau = niveau;
    return code;
}

int verrou_reserve(sqlite3_file* f, int* r) { return ses(f)->xCheckReservedLock(vrai(f), r); }
int controle(sqlite3_file* f, int op, void* a) { return ses(f)->xFileControl(vrai(f), op, a); }
int secteur(sqlite3_file* f) { return ses(f)->xSectorSize(vrai(f)); }
int caracteristiques(sqlite3_file* f) { return ses(f)->xDeviceCharacteristics(vrai(f)); }

int memoire(sqlite3_file* f, int r, int t, int e, void volatile** a)
{
    return ses(f)->xShmMap(vrai(f), r, t, e, a);
}

int verrou_partage(sqlite3_file* f, int debut, int n, int drapeaux)
{
    const int code = ses(f)->xShmLock(vrai(f), debut, n, drapeaux);
    if (debut != 1 || n != 1)
        return code;
    Fichier* fichier = le(f);
    // A closing connection's checkpoint holds the file alone.
    const bool en_fermant = !fichier->principal || fichier->niveau >= SQLITE_LOCK_EXCLUSIVE;
    if (drapeaux == (SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE) && !en_fermant)
        ++g_points;
    if (code != SQLITE_OK)
        return code;
    if (drapeaux == (SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE)) {
        fichier->point = true;
        if (!en_fermant && tout_copie(f))
            ++g_ouvertures;
    } else if (drapeaux & SQLITE_SHM_UNLOCK) {
        fichier->point = false;
    }
    return code;
}

void barriere(sqlite3_file* f) { ses(f)->xShmBarrier(vrai(f)); }
int liberer_memoire(sqlite3_file* f, int s) { return ses(f)->xShmUnmap(vrai(f), s); }
int projeter(sqlite3_file* f, sqlite3_int64 o, int n, void** a) { return ses(f)->xFetch(vrai(f), o, n, a); }

int liberer_projection(sqlite3_file* f, sqlite3_int64 position, void* adresse)
{
    // Between a checkpoint's reading of the index and its test of what is
    // left to copy.
    const int sommeil = g_sommeil_us.load();
    if (sommeil > 0 && position == 0 && !adresse && le(f)->point && tout_copie(f))
        std::this_thread::sleep_for(std::chrono::microseconds(sommeil));
    return ses(f)->xUnfetch(vrai(f), position, adresse);
}

const sqlite3_io_methods METHODES = {
    3,
    fermer,
    lire,
    ecrire,
    tronquer,
    synchroniser,
    taille,
    verrouiller,
    deverrouiller,
    verrou_reserve,
    controle,
    secteur,
    caracteristiques,
    memoire,
    verrou_partage,
    barriere,
    liberer_memoire,
    projeter,
    liberer_projection,
};

sqlite3_vfs* g_systeme = nullptr;

int ouvrir(sqlite3_vfs*, sqlite3_filename nom, sqlite3_file* f, int drapeaux, int* obtenus)
{
    Fichier* fichier = le(f);
    fichier->principal = (drapeaux & SQLITE_OPEN_MAIN_DB) != 0;
    fichier->point = false;
    fichier->niveau = SQLITE_LOCK_NONE;
    const int code = g_systeme->xOpen(g_systeme, nom, vrai(f), drapeaux, obtenus);
    // SQLite closes what has methods, opened or not; only a handle of the
    // system's version 3 has all of ours.
    f->pMethods = vrai(f)->pMethods ? &METHODES : nullptr;
    return code;
}

} // namespace

void installer()
{
    static sqlite3_vfs vfs = [] {
        g_systeme = sqlite3_vfs_find(nullptr);
        sqlite3_vfs v = *g_systeme;
        v.szOsFile = int(sizeof(Fichier)) + g_systeme->szOsFile;
        v.zName = "pelvor-fenetre";
        v.pNext = nullptr;
        v.xOpen = ouvrir;
        return v;
    }();
    static const bool fait = [] {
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

} // namespace vfs_fenetre
