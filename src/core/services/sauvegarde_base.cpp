#include "core/services/sauvegarde_base.h"

#include "core/db/models/models.h"
#include "core/services/logger_service.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <spdlog/logger.h>
#include <sqlite3.h>
#include <zip.h>

#include <memory>

namespace sauvegarde {

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.services.sauvegarde"));
}

struct FermerBase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Base = std::unique_ptr<sqlite3, FermerBase>;

// A failure whose text is already the user's sentence.
struct Echec {
    QString phrase;
};

QString texte_sqlite(sqlite3* db, int code)
{
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

// The user's words for an SQLite failure; the driver's go to the log.
QString phrase(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("la base est occupée par une autre opération, réessayez dans un instant");
    case SQLITE_FULL:
        return QStringLiteral("le disque est plein");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QStringLiteral("le fichier ne peut pas être écrit (dossier protégé ou en lecture seule)");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("le fichier est endommagé ou n'est pas une base de données");
    default:
        return QStringLiteral("erreur de lecture ou d'écriture du fichier");
    }
}

void verifier(sqlite3* db, int code, const char* quoi)
{
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW)
        return;
    journal()->error("❌ Sauvegarde : {} : {}", quoi, texte_sqlite(db, code).toStdString());
    throw Echec{phrase(code)};
}

Base ouvrir(const QString& chemin, bool ecriture)
{
    sqlite3* db = nullptr;
    const int flags = ecriture ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    const int code = sqlite3_open_v2(QFile::encodeName(chemin).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    Base base(db);
    verifier(db, code, "ouverture");
    sqlite3_busy_timeout(db, 5000);
    return base;
}

void executer(sqlite3* db, const char* sql)
{
    verifier(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), sql);
}

// The first column of each row of `sql`.
QStringList lire(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    verifier(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr), sql);
    QStringList valeurs;
    int code;
    while ((code = sqlite3_step(st)) == SQLITE_ROW)
        valeurs << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    verifier(db, code, sql);
    return valeurs;
}

// Every page of `src` into `dst`, in steps while `src` holds one read
// snapshot: sales committed meanwhile neither restart the copy nor enter it.
void copier(sqlite3* src, sqlite3* dst, const Progres& progres, int debut, int fin)
{
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b)
        verifier(dst, sqlite3_errcode(dst), "copie");
    int code;
    int occupe = 0;
    while ((code = sqlite3_backup_step(b, 1024)) == SQLITE_OK || code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        if (code != SQLITE_OK) {
            if (++occupe > 500)
                break;
            QThread::msleep(10);
            continue;
        }
        const int total = sqlite3_backup_pagecount(b);
        if (progres && total > 0)
            progres(debut + (fin - debut) * (total - sqlite3_backup_remaining(b)) / total);
    }
    sqlite3_backup_finish(b);
    verifier(dst, code == SQLITE_DONE ? SQLITE_OK : code, "copie");
}

bool integre(sqlite3* db)
{
    const QStringList r = lire(db, "PRAGMA integrity_check");
    return r.size() == 1 && r.first() == QStringLiteral("ok");
}

Resultat ecrire_copie(const QString& source, const QString& dossier, const Progres& progres, const QString& prefixe,
                      int debut, int fin)
{
    if (!QFileInfo::exists(source))
        return {false, QStringLiteral("Base introuvable"), {}};
    if (!QDir().mkpath(dossier))
        return {false, QStringLiteral("❌ Erreur: le dossier %1 ne peut pas être créé").arg(dossier), {}};
    const QString nom = prefixe + horodatage() + QStringLiteral(".db");
    const QString cible = QDir(dossier).filePath(nom);
    // Not "backup_…": a copy under way is never listed nor restored.
    const QString temporaire = QDir(dossier).filePath(QStringLiteral("en_cours_") + nom);
    QFile::remove(temporaire);
    try {
        {
            Base src = ouvrir(source, false);
            Base dst = ouvrir(temporaire, true);
            executer(src.get(), "BEGIN");
            lire(src.get(), "SELECT count(*) FROM sqlite_master");
            copier(src.get(), dst.get(), progres, debut, fin);
            executer(src.get(), "COMMIT");
            if (!integre(dst.get()))
                throw Echec{QStringLiteral("la copie n'a pas passé le contrôle d'intégrité")};
            // One file, readable without its -wal beside it.
            executer(dst.get(), "PRAGMA journal_mode=DELETE");
        }
        QFile::remove(cible);
        if (!QFile::rename(temporaire, cible))
            throw Echec{QStringLiteral("la copie n'a pas pu être renommée")};
    } catch (const Echec& e) {
        QFile::remove(temporaire);
        QFile::remove(temporaire + QStringLiteral("-journal"));
        return {false, QStringLiteral("❌ Erreur: ") + e.phrase, {}};
    }
    return {true, QString(), cible};
}

} // namespace

QString horodatage()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

Resultat sauvegarder(const QString& source, const QString& dossier, const Progres& progres, const QString& prefixe)
{
    if (progres)
        progres(0);
    Resultat r = ecrire_copie(source, dossier, progres, prefixe, 5, 95);
    if (!r.ok)
        return r;
    if (progres)
        progres(100);
    journal()->info("✅ Sauvegarde créée : {}", r.chemin.toStdString());
    r.message = QStringLiteral("✅ Sauvegarde créée");
    return r;
}

QString refus_restauration(const QString& fichier)
{
    if (fichier.isEmpty())
        return QStringLiteral("❌ Aucune sélection");
    if (!QFileInfo::exists(fichier))
        return QStringLiteral("❌ Fichier introuvable");
    try {
        QFile f(fichier);
        if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16))
            return QStringLiteral("❌ Erreur: le fichier n'est pas une base de données de la boutique");
        f.close();
        Base db = ouvrir(fichier, false);
        const QStringList presentes = lire(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table'");
        const QSet<QString> noms(presentes.begin(), presentes.end());
        for (const QString& table : tables_boutique())
            if (!noms.contains(table))
                return QStringLiteral("❌ Erreur: le fichier ne contient pas les tables de la boutique (%1 manque)")
                    .arg(table);
        if (!integre(db.get()))
            return QStringLiteral("❌ Erreur: le fichier est endommagé (contrôle d'intégrité refusé)");
    } catch (const Echec& e) {
        return QStringLiteral("❌ Erreur: ") + e.phrase;
    }
    return QString();
}

Resultat restaurer(const QString& base, const QString& fichier, const QString& dossier_secours, const Progres& progres)
{
    if (const QString refus = refus_restauration(fichier); !refus.isEmpty())
        return {false, refus, {}};
    if (progres)
        progres(10);
    const Resultat secours = ecrire_copie(base, dossier_secours, progres, QStringLiteral("rescue_"), 10, 50);
    if (!secours.ok)
        return {false, secours.message, {}};
    try {
        Base src = ouvrir(fichier, false);
        Base dst = ouvrir(base, true);
        // The backup API writes every page in one write transaction of the
        // live file: the other connections wait on its lock, then read the
        // restored content; a failure leaves the file as it was.
        copier(src.get(), dst.get(), progres, 50, 95);
        if (!integre(dst.get()))
            throw Echec{QStringLiteral("la base restaurée n'a pas passé le contrôle d'intégrité")};
    } catch (const Echec& e) {
        return {false, QStringLiteral("❌ Erreur: ") + e.phrase, {}};
    }
    if (progres)
        progres(100);
    journal()->info("✅ Restauration de {} (copie de secours {})", fichier.toStdString(), secours.chemin.toStdString());
    return {true, QStringLiteral("✅ Restauration réussie"), secours.chemin};
}

namespace {

struct FermerZip {
    void operator()(zip_t* z) const { zip_discard(z); }
};

// The newest first, by modification time.
QStringList archives_par_date(const QString& dossier)
{
    return QDir(dossier).entryList({QStringLiteral("backup_*.zip")}, QDir::Files, QDir::Time);
}

} // namespace

Resultat archiver(const QString& base, const QString& dossier, int garder, const Progres& progres)
{
    if (!QFileInfo::exists(base))
        return {false, QStringLiteral("Base introuvable"), {}};
    QTemporaryDir travail;
    if (!travail.isValid())
        return {false, QStringLiteral("❌ Erreur: aucun dossier temporaire disponible"), {}};
    // A consistent snapshot first, never the open file itself.
    const Resultat copie = ecrire_copie(base, travail.path(), progres, QStringLiteral("backup_"), 5, 60);
    if (!copie.ok)
        return copie;
    if (!QDir().mkpath(dossier))
        return {false, QStringLiteral("❌ Erreur: le dossier %1 ne peut pas être créé").arg(dossier), {}};
    const QString nom = QStringLiteral("backup_") + horodatage() + QStringLiteral(".zip");
    const QString cible = QDir(dossier).filePath(nom);
    const QString temporaire = QDir(dossier).filePath(QStringLiteral("en_cours_") + nom);
    QFile::remove(temporaire);
    int erreur = 0;
    std::unique_ptr<zip_t, FermerZip> z(zip_open(QFile::encodeName(temporaire).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur));
    if (!z)
        return {false, QStringLiteral("❌ Erreur: l'archive ne peut pas être créée dans %1").arg(dossier), {}};
    const QByteArray membre = QFileInfo(base).fileName().toUtf8();
    zip_source_t* source = zip_source_file(z.get(), QFile::encodeName(copie.chemin).constData(), 0, -1);
    const zip_int64_t index = source ? zip_file_add(z.get(), membre.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        if (source)
            zip_source_free(source);
        QFile::remove(temporaire);
        return {false, QStringLiteral("❌ Erreur: la base n'a pas pu être ajoutée à l'archive"), {}};
    }
    zip_set_file_compression(z.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    if (zip_close(z.get()) != 0) {
        journal()->error("❌ Archive {} : {}", cible.toStdString(), zip_strerror(z.get()));
        QFile::remove(temporaire);
        return {false, QStringLiteral("❌ Erreur: l'archive n'a pas pu être écrite (disque plein ou dossier protégé)"), {}};
    }
    z.release();
    QFile::remove(cible);
    if (!QFile::rename(temporaire, cible)) {
        QFile::remove(temporaire);
        return {false, QStringLiteral("❌ Erreur: l'archive n'a pas pu être renommée"), {}};
    }
    if (progres)
        progres(90);
    const QStringList archives = archives_par_date(dossier);
    for (qsizetype i = std::max(garder, 1); i < archives.size(); ++i)
        QFile::remove(QDir(dossier).filePath(archives.at(i)));
    if (progres)
        progres(100);
    journal()->info("✅ Archive de sauvegarde créée : {}", cible.toStdString());
    return {true, QStringLiteral("Sauvegarde effectuée: ") + nom, cible};
}

Resultat restaurer_archive(const QString& base, const QString& archive, const QString& dossier_secours,
                           const Progres& progres)
{
    if (archive.isEmpty())
        return {false, QStringLiteral("❌ Aucune sélection"), {}};
    if (!QFileInfo::exists(archive))
        return {false, QStringLiteral("❌ Fichier introuvable"), {}};
    int erreur = 0;
    std::unique_ptr<zip_t, FermerZip> z(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &erreur));
    if (!z)
        return {false, QStringLiteral("❌ Erreur: le fichier n'est pas une archive ZIP lisible"), {}};
    // Only the member named after the live file, at the archive's root: no
    // name from the archive ever becomes a path here.
    const QByteArray membre = QFileInfo(base).fileName().toUtf8();
    const zip_int64_t index = zip_name_locate(z.get(), membre.constData(), 0);
    if (index < 0)
        return {false, QStringLiteral("❌ Erreur: l'archive ne contient pas %1").arg(QString::fromUtf8(membre)), {}};
    QTemporaryDir travail;
    if (!travail.isValid())
        return {false, QStringLiteral("❌ Erreur: aucun dossier temporaire disponible"), {}};
    const QString extrait = QDir(travail.path()).filePath(QStringLiteral("restauration.db"));
    {
        zip_file_t* f = zip_fopen_index(z.get(), zip_uint64_t(index), 0);
        QFile sortie(extrait);
        if (!f || !sortie.open(QIODevice::WriteOnly)) {
            if (f)
                zip_fclose(f);
            return {false, QStringLiteral("❌ Erreur: la base n'a pas pu être extraite de l'archive"), {}};
        }
        char tampon[65536];
        zip_int64_t lus;
        bool ok = true;
        while ((lus = zip_fread(f, tampon, sizeof tampon)) > 0)
            ok = ok && sortie.write(tampon, lus) == lus;
        zip_fclose(f);
        if (lus < 0 || !ok || !sortie.flush())
            return {false, QStringLiteral("❌ Erreur: l'archive est endommagée"), {}};
    }
    if (progres)
        progres(10);
    return restaurer(base, extrait, dossier_secours, progres);
}

} // namespace sauvegarde
