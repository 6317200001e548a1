#include "core/db/vfs_au_calme.h"

#include "core/db/session.h"

#include <QElapsedTimer>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>

namespace {

// Our handle, with the system's own right behind it in the same allocation.
struct Fichier {
    sqlite3_file base;
    bool principal;
    sqlite3_int64 depuis_synchro;
};

sqlite3_file* vrai(sqlite3_file* f)
{
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(Fichier));
}

const sqlite3_io_methods* ses_methodes(sqlite3_file* f)
{
    return vrai(f)->pMethods;
}

// The piece written so far synced, once the program's writers let it, then
// a pause as long as it took: a slow disk gives the sales the time between.
int synchroniser_le_morceau(Fichier* f)
{
    laisser_passer_les_ventes();
    QElapsedTimer duree;
    duree.start();
    const int code = ses_methodes(&f->base)->xSync(vrai(&f->base), SQLITE_SYNC_NORMAL);
    f->depuis_synchro = 0;
    if (code == SQLITE_OK)
        QThread::msleep(static_cast<unsigned long>(std::max<qint64>(1, duree.elapsed())));
    return code;
}

int fermer(sqlite3_file* f)
{
    return ses_methodes(f)->xClose(vrai(f));
}

int lire(sqlite3_file* f, void* tampon, int n, sqlite3_int64 position)
{
    return ses_methodes(f)->xRead(vrai(f), tampon, n, position);
}

int ecrire(sqlite3_file* f, const void* tampon, int n, sqlite3_int64 position)
{
    const int code = ses_methodes(f)->xWrite(vrai(f), tampon, n, position);
    auto* fichier = reinterpret_cast<Fichier*>(f);
    if (code != SQLITE_OK || !fichier->principal)
        return code;
    fichier->depuis_synchro += n;
    return fichier->depuis_synchro >= OCTETS_PAR_MORCEAU_AU_CALME ? synchroniser_le_morceau(fichier) : SQLITE_OK;
}

int tronquer(sqlite3_file* f, sqlite3_int64 taille)
{
    return ses_methodes(f)->xTruncate(vrai(f), taille);
}

int synchroniser(sqlite3_file* f, int drapeaux)
{
    reinterpret_cast<Fichier*>(f)->depuis_synchro = 0;
    return ses_methodes(f)->xSync(vrai(f), drapeaux);
}

int taille(sqlite3_file* f, sqlite3_int64* t)
{
    return ses_methodes(f)->xFileSize(vrai(f), t);
}

int verrouiller(sqlite3_file* f, int niveau)
{
    return ses_methodes(f)->xLock(vrai(f), niveau);
}

int deverrouiller(sqlite3_file* f, int niveau)
{
    return ses_methodes(f)->xUnlock(vrai(f), niveau);
}

int verrou_reserve(sqlite3_file* f, int* tenu)
{
    return ses_methodes(f)->xCheckReservedLock(vrai(f), tenu);
}

int controle(sqlite3_file* f, int op, void* arg)
{
    return ses_methodes(f)->xFileControl(vrai(f), op, arg);
}

int secteur(sqlite3_file* f)
{
    return ses_methodes(f)->xSectorSize(vrai(f));
}

int caracteristiques(sqlite3_file* f)
{
    return ses_methodes(f)->xDeviceCharacteristics(vrai(f));
}

int memoire_partagee(sqlite3_file* f, int region, int taille_region, int etendre, void volatile** adresse)
{
    if (ses_methodes(f)->iVersion < 2)
        return SQLITE_IOERR_SHMMAP;
    return ses_methodes(f)->xShmMap(vrai(f), region, taille_region, etendre, adresse);
}

int verrou_partage(sqlite3_file* f, int debut, int n, int drapeaux)
{
    return ses_methodes(f)->xShmLock(vrai(f), debut, n, drapeaux);
}

void barriere(sqlite3_file* f)
{
    ses_methodes(f)->xShmBarrier(vrai(f));
}

int liberer_partagee(sqlite3_file* f, int supprimer)
{
    return ses_methodes(f)->xShmUnmap(vrai(f), supprimer);
}

// No memory map where the system's handle has none: SQLite then reads.
int projeter(sqlite3_file* f, sqlite3_int64 position, int n, void** adresse)
{
    if (ses_methodes(f)->iVersion < 3) {
        *adresse = nullptr;
        return SQLITE_OK;
    }
    return ses_methodes(f)->xFetch(vrai(f), position, n, adresse);
}

int liberer_projection(sqlite3_file* f, sqlite3_int64 position, void* adresse)
{
    if (ses_methodes(f)->iVersion < 3)
        return SQLITE_OK;
    return ses_methodes(f)->xUnfetch(vrai(f), position, adresse);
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
    memoire_partagee,
    verrou_partage,
    barriere,
    liberer_partagee,
    projeter,
    liberer_projection,
};

sqlite3_vfs* systeme()
{
    static sqlite3_vfs* const s = sqlite3_vfs_find(nullptr);
    return s;
}

int ouvrir(sqlite3_vfs*, sqlite3_filename nom, sqlite3_file* f, int drapeaux, int* obtenus)
{
    auto* fichier = reinterpret_cast<Fichier*>(f);
    fichier->principal = (drapeaux & SQLITE_OPEN_MAIN_DB) != 0;
    fichier->depuis_synchro = 0;
    const int code = systeme()->xOpen(systeme(), nom, vrai(f), drapeaux, obtenus);
    // SQLite closes what has methods, opened or not.
    f->pMethods = vrai(f)->pMethods ? &METHODES : nullptr;
    return code;
}

sqlite3_vfs* enregistre()
{
    static sqlite3_vfs vfs = [] {
        // The system's own in all but the handles it opens.
        sqlite3_vfs v = *systeme();
        v.szOsFile = int(sizeof(Fichier)) + systeme()->szOsFile;
        v.zName = "pelvor-au-calme";
        v.pNext = nullptr;
        v.xOpen = ouvrir;
        return v;
    }();
    static const bool fait = [] {
        sqlite3_vfs_register(&vfs, 0);
        return true;
    }();
    (void)fait;
    return &vfs;
}

// The system's handle follows ours: it holds pointers and 64-bit counts.
static_assert(sizeof(Fichier) % alignof(sqlite3_int64) == 0 && sizeof(Fichier) % alignof(void*) == 0);

} // namespace

void laisser_passer_les_ventes()
{
    constexpr int ATTENTE_MAX_MS = 50;
    ceder_le_pas(ecritures_en_cours, ATTENTE_MAX_MS);
}

const char* vfs_au_calme()
{
    return enregistre()->zName;
}
