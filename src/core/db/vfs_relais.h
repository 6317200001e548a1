#pragma once
// A VFS over another (the system's own), for the VFSes that only add a step
// to some of its calls: the checkpoints' pace here, the tests' watch of the
// checkpoints. Its handle is a header of the caller's (`Entete`, whose first
// member is `sqlite3_file base`) with the other VFS's own handle right behind
// it in the same allocation, and every io method passes through to that
// handle unless the caller replaces it in `methodes()`'s table.
#include <sqlite3.h>

#include <cstddef>
#include <type_traits>

namespace vfs_relais {

template <class Entete>
struct Relais {
    static_assert(std::is_standard_layout_v<Entete> && offsetof(Entete, base) == 0);
    // The other VFS's handle follows ours: it holds pointers and 64-bit counts.
    static_assert(sizeof(Entete) % alignof(sqlite3_int64) == 0 && sizeof(Entete) % alignof(void*) == 0);

    static sqlite3_file* vrai(sqlite3_file* f)
    {
        return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(Entete));
    }
    static Entete* entete(sqlite3_file* f) { return reinterpret_cast<Entete*>(f); }
    static const sqlite3_io_methods* ses(sqlite3_file* f) { return vrai(f)->pMethods; }

    static int fermer(sqlite3_file* f) { return ses(f)->xClose(vrai(f)); }
    static int lire(sqlite3_file* f, void* t, int n, sqlite3_int64 o) { return ses(f)->xRead(vrai(f), t, n, o); }
    static int ecrire(sqlite3_file* f, const void* t, int n, sqlite3_int64 o)
    {
        return ses(f)->xWrite(vrai(f), t, n, o);
    }
    static int tronquer(sqlite3_file* f, sqlite3_int64 t) { return ses(f)->xTruncate(vrai(f), t); }
    static int synchroniser(sqlite3_file* f, int d) { return ses(f)->xSync(vrai(f), d); }
    static int taille(sqlite3_file* f, sqlite3_int64* t) { return ses(f)->xFileSize(vrai(f), t); }
    static int verrouiller(sqlite3_file* f, int n) { return ses(f)->xLock(vrai(f), n); }
    static int deverrouiller(sqlite3_file* f, int n) { return ses(f)->xUnlock(vrai(f), n); }
    static int verrou_reserve(sqlite3_file* f, int* r) { return ses(f)->xCheckReservedLock(vrai(f), r); }
    static int controle(sqlite3_file* f, int op, void* a) { return ses(f)->xFileControl(vrai(f), op, a); }
    static int secteur(sqlite3_file* f) { return ses(f)->xSectorSize(vrai(f)); }
    static int caracteristiques(sqlite3_file* f) { return ses(f)->xDeviceCharacteristics(vrai(f)); }
    static int memoire_partagee(sqlite3_file* f, int region, int taille_region, int etendre, void volatile** adresse)
    {
        if (ses(f)->iVersion < 2)
            return SQLITE_IOERR_SHMMAP;
        return ses(f)->xShmMap(vrai(f), region, taille_region, etendre, adresse);
    }
    static int verrou_partage(sqlite3_file* f, int debut, int n, int d) { return ses(f)->xShmLock(vrai(f), debut, n, d); }
    static void barriere(sqlite3_file* f) { ses(f)->xShmBarrier(vrai(f)); }
    static int liberer_partagee(sqlite3_file* f, int supprimer) { return ses(f)->xShmUnmap(vrai(f), supprimer); }
    // No memory map where the other's handle has none: SQLite then reads.
    static int projeter(sqlite3_file* f, sqlite3_int64 position, int n, void** adresse)
    {
        if (ses(f)->iVersion < 3) {
            *adresse = nullptr;
            return SQLITE_OK;
        }
        return ses(f)->xFetch(vrai(f), position, n, adresse);
    }
    static int liberer_projection(sqlite3_file* f, sqlite3_int64 position, void* adresse)
    {
        if (ses(f)->iVersion < 3)
            return SQLITE_OK;
        return ses(f)->xUnfetch(vrai(f), position, adresse);
    }

    // Every method passing through: a table of version 3, for SQLite calls
    // some methods (xUnfetch after a checkpoint reads the index) only then.
    static sqlite3_io_methods methodes()
    {
        return {3,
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
                memoire_partagee,
                verrou_partage,
                barriere,
                liberer_partagee,
                projeter,
                liberer_projection};
    }

    // `dessous` in all but its name and the handles it opens (`ouvrir`).
    static sqlite3_vfs vfs(sqlite3_vfs* dessous, const char* nom,
                           int (*ouvrir)(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*))
    {
        sqlite3_vfs v = *dessous;
        v.szOsFile = int(sizeof(Entete)) + dessous->szOsFile;
        v.zName = nom;
        v.pNext = nullptr;
        v.xOpen = ouvrir;
        return v;
    }

    // The handle `f` opened by `dessous` behind ours, with the methods
    // `ses_methodes` once it has some: SQLite closes what has methods,
    // opened or not.
    static int ouvrir_dessous(sqlite3_vfs* dessous, sqlite3_filename nom, sqlite3_file* f, int drapeaux, int* obtenus,
                              const sqlite3_io_methods* ses_methodes)
    {
        const int code = dessous->xOpen(dessous, nom, vrai(f), drapeaux, obtenus);
        f->pMethods = vrai(f)->pMethods ? ses_methodes : nullptr;
        return code;
    }
};

} // namespace vfs_relais
