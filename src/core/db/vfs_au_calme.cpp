#include "core/db/vfs_au_calme.h"

#include "core/db/session.h"
#include "core/db/vfs_relais.h"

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
using Relais = vfs_relais::Relais<Fichier>;

// The piece written so far synced, once the program's writers let it, then
// a pause as long as it took: a slow disk gives the sales the time between.
int synchroniser_le_morceau(sqlite3_file* f)
{
    laisser_passer_les_ventes();
    QElapsedTimer duree;
    duree.start();
    const int code = Relais::ses(f)->xSync(Relais::vrai(f), SQLITE_SYNC_NORMAL);
    Relais::entete(f)->depuis_synchro = 0;
    if (code == SQLITE_OK)
        QThread::msleep(static_cast<unsigned long>(std::max<qint64>(1, duree.elapsed())));
    return code;
}

int ecrire(sqlite3_file* f, const void* tampon, int n, sqlite3_int64 position)
{
    const int code = Relais::ecrire(f, tampon, n, position);
    Fichier* fichier = Relais::entete(f);
    if (code != SQLITE_OK || !fichier->principal)
        return code;
    fichier->depuis_synchro += n;
    return fichier->depuis_synchro >= OCTETS_PAR_MORCEAU_AU_CALME ? synchroniser_le_morceau(f) : SQLITE_OK;
}

int synchroniser(sqlite3_file* f, int drapeaux)
{
    Relais::entete(f)->depuis_synchro = 0;
    return Relais::synchroniser(f, drapeaux);
}

const sqlite3_io_methods* methodes()
{
    static const sqlite3_io_methods m = [] {
        sqlite3_io_methods t = Relais::methodes();
        t.xWrite = ecrire;
        t.xSync = synchroniser;
        return t;
    }();
    return &m;
}

sqlite3_vfs* systeme()
{
    static sqlite3_vfs* const s = sqlite3_vfs_find(nullptr);
    return s;
}

int ouvrir(sqlite3_vfs*, sqlite3_filename nom, sqlite3_file* f, int drapeaux, int* obtenus)
{
    Fichier* fichier = Relais::entete(f);
    fichier->principal = (drapeaux & SQLITE_OPEN_MAIN_DB) != 0;
    fichier->depuis_synchro = 0;
    return Relais::ouvrir_dessous(systeme(), nom, f, drapeaux, obtenus, methodes());
}

sqlite3_vfs* enregistre()
{
    // The system's own in all but the handles it opens.
    static sqlite3_vfs vfs = Relais::vfs(systeme(), "pelvor-au-calme", ouvrir);
    static const bool fait = [] {
        sqlite3_vfs_register(&vfs, 0);
        return true;
    }();
    (void)fait;
    return &vfs;
}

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
