#include "core/db/verrou_des_points.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>

namespace verrou_des_points {

namespace {

// The layout of the index's first region (SQLite's WAL-format page): two
// copies of a 48-byte header, then the checkpoint's own record. Numbers are
// in the host's byte order.
constexpr int TAILLE_DE_REGION = 32768;   // exactly as SQLite maps it
constexpr int TAILLE_D_ENTETE = 48;
constexpr int PLACE_INITIALISE = 12;
constexpr int PLACE_DES_TRAMES = 16;      // mxFrame
constexpr int PLACE_DES_COPIEES = 96;     // nBackfill
constexpr int LECTURES = 5;

void copier_volatile(unsigned char* vers, const volatile unsigned char* de, int n)
{
    for (int i = 0; i < n; ++i)
        vers[i] = de[i];
}

quint32 lire_u32(const unsigned char* octets)
{
    quint32 v = 0;
    std::memcpy(&v, octets, sizeof v);
    return v;
}

} // namespace

Index lire_index(sqlite3* db)
{
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods
        || f->pMethods->iVersion < 2)
        return {};
    // Never extended: a region of another size would change the size every
    // connection of the file maps.
    void volatile* region = nullptr;
    if (f->pMethods->xShmMap(f, 0, TAILLE_DE_REGION, 0, &region) != SQLITE_OK || !region)
        return {};
    const auto* octets = static_cast<const volatile unsigned char*>(region);
    // A writer writes the second copy, then the first: two equal copies,
    // read the other way round, are one header.
    for (int essai = 0; essai < LECTURES; ++essai) {
        unsigned char premiere[TAILLE_D_ENTETE];
        unsigned char seconde[TAILLE_D_ENTETE];
        copier_volatile(premiere, octets, TAILLE_D_ENTETE);
        f->pMethods->xShmBarrier(f);
        copier_volatile(seconde, octets + TAILLE_D_ENTETE, TAILLE_D_ENTETE);
        if (std::memcmp(premiere, seconde, TAILLE_D_ENTETE) != 0 || premiere[PLACE_INITIALISE] == 0)
            continue;
        f->pMethods->xShmBarrier(f);
        unsigned char copiees[4];
        copier_volatile(copiees, octets + PLACE_DES_COPIEES, 4);
        return {true, lire_u32(premiere + PLACE_DES_TRAMES), lire_u32(copiees)};
    }
    return {};
}

QString chemin_canonique(const QString& chemin)
{
    const QFileInfo f(chemin);
    const QString canonique = f.canonicalFilePath();
    return canonique.isEmpty() ? f.absoluteFilePath() : canonique;
}

QString fichier_du_verrou(const QString& chemin_base)
{
    // No file of its own for a database in memory.
    if (chemin_base.isEmpty())
        return {};
    return chemin_canonique(chemin_base) + QStringLiteral("-verrou");
}

Verrou::Verrou(const QString& chemin_base) : m_verrou(fichier_du_verrou(chemin_base), chemin_base) {}

Verrou Verrou::de(sqlite3* db)
{
    const char* nom = sqlite3_db_filename(db, "main");
    return Verrou(QString::fromUtf8(nom ? nom : ""));
}

} // namespace verrou_des_points
