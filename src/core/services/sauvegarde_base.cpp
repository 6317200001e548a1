#include "core/services/sauvegarde_base.h"

#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "core/db/base.h"
#include "core/db/borne_du_journal.h"
#include "core/db/session.h"
#include "core/db/vfs_au_calme.h"
#include "core/platform/fichiers.h"
#include "core/services/logger_service.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <spdlog/logger.h>
#include <sqlite3.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <limits>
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

void executer(sqlite3* db, const char* sql)
{
    verifier(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), sql);
}

Base ouvrir_nom(const QByteArray& nom, int flags, const char* vfs = nullptr)
{
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(nom.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, vfs);
    Base base(db);
    verifier(db, code, "ouverture");
    sqlite3_busy_timeout(db, 5000);
    return base;
}

Base ouvrir(const QString& chemin, bool ecriture)
{
    return ouvrir_nom(QFile::encodeName(chemin),
                      ecriture ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY);
}

// Whether closing `db` will leave its file and log as they are. SQLite says
// whether it took the setting twice: by its code, and by the value it
// reports back.
bool ferme_sans_point_de_controle(sqlite3* db)
{
    int pris = 0;
    return sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &pris) == SQLITE_OK && pris == 1;
}

// A copy with its log, read through a read-only handle, into which no
// checkpoint can write, and with its log kept when it closes (a closing
// connection whose checkpoint found nothing to copy deletes it). The log's
// index stays in the connection's memory (exclusive locking), so no index
// file appears beside it even in a folder one can write; a read-only handle
// cannot take the exclusive lock that mode asks for, so the copy is read on
// the system's VFS without locks: like a copy without its log, as a file
// nobody changes.
Base lire_sans_ecrire(const QString& absolu)
{
#ifdef Q_OS_WIN
    const char* sans_verrous = "win32-none";
#else
    const char* sans_verrous = "unix-none";
#endif
    Base db = ouvrir_nom(QFile::encodeName(absolu), SQLITE_OPEN_READONLY, sans_verrous);
    int garder = 1;
    verifier(db.get(), sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &garder), "journal gardé");
    executer(db.get(), "PRAGMA locking_mode=EXCLUSIVE");
    return db;
}

// A copy to restore, opened to be read and nothing else. A copy of a
// running shop's file says WAL in its header, and SQLite, even only reading
// it, makes its log and the log's index beside it, which a reader may not
// remove: they would stay in the backups folder after the copy is gone.
// Without a log of its own, the file holds all its content and nobody
// writes it, so it is read as a file that never changes, which makes
// nothing beside it. A log that came with it holds part of its content:
// that copy is read with its log, by a connection that keeps the log's index
// in its own memory (exclusive locking: no index file beside it) and never
// checkpoints when it closes, so the file and its log stay as they came. A
// copy that cannot be opened for writing, or whose closing SQLite would not
// keep from checkpointing, is read without writing anything.
Base ouvrir_avec_son_journal(const QString& absolu)
{
    Base db = ouvrir_nom(QFile::encodeName(absolu), SQLITE_OPEN_READWRITE);
    if (sqlite3_db_readonly(db.get(), "main") == 1 || !ferme_sans_point_de_controle(db.get())) {
        // Nothing has been read yet: closing it touches neither file.
        db.reset();
        return lire_sans_ecrire(absolu);
    }
    executer(db.get(), "PRAGMA locking_mode=EXCLUSIVE");
    return db;
}

Base ouvrir_copie(const QString& chemin)
{
    const QString absolu = QFileInfo(chemin).absoluteFilePath();
    if (QFileInfo(absolu + QStringLiteral("-wal")).size() > 0)
        return ouvrir_avec_son_journal(absolu);
    // SQLite's URI: "file:" then the path, "//" before a path from the root
    // (an empty authority), the path in UTF-8 with its '?', '#' and '%' escaped.
    const QByteArray chemin_uri = QUrl::toPercentEncoding(absolu, "/:");
    const QByteArray uri = QByteArrayLiteral("file:") + (absolu.startsWith(QLatin1Char('/')) ? "//" : "") + chemin_uri
                           + QByteArrayLiteral("?immutable=1");
    return ouvrir_nom(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

// The first column of each row of `sql`, its one parameter bound to `valeur`
// when given.
QStringList lire(sqlite3* db, const char* sql, const QString& valeur = QString())
{
    sqlite3_stmt* st = nullptr;
    verifier(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr), sql);
    const QByteArray lie = valeur.toUtf8();
    if (!valeur.isNull())
        sqlite3_bind_text(st, 1, lie.constData(), int(lie.size()), SQLITE_STATIC);
    QStringList valeurs;
    int code;
    while ((code = sqlite3_step(st)) == SQLITE_ROW)
        valeurs << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    verifier(db, code, sql);
    return valeurs;
}

int taille_page(sqlite3* db)
{
    return lire(db, "PRAGMA page_size").value(0).toInt();
}

// `integrity_check`, or the structure alone (`quick_check`: pages, records,
// no comparison of each index with its table).
enum class Controle { complet, structure };
// Through a memory map, the check's many small reads of the file cost no
// system call each; but while it maps a whole shop file, every allocation
// of the program's other threads waits on the process's map lock behind
// its page faults, and its unmapping holds them all at once: a check made
// while the counter sells reads the file by calls.
enum class LectureDuFichier { projetee, par_appels };

bool integre(sqlite3* db, Controle controle, LectureDuFichier lecture = LectureDuFichier::projetee)
{
    if (lecture == LectureDuFichier::projetee)
        executer(db, "PRAGMA mmap_size=2147418112");
    const QStringList r = lire(db, controle == Controle::complet ? "PRAGMA integrity_check" : "PRAGMA quick_check");
    return r.size() == 1 && r.first() == QStringLiteral("ok");
}

QString texte_mo(qint64 octets)
{
    return QString::number(double(octets) / 1048576.0, 'f', octets < 10 * 1048576 ? 1 : 0) + QStringLiteral(" Mo");
}

// ---- temporary files of one operation ------------------------------------------------------

const QString PREFIXE_TEMPORAIRE = QStringLiteral("en_cours_");

// One operation's temporary files in a folder: "en_cours_<pid>-<n>_<name>",
// with "en_cours_<pid>-<n>.lock" held while it runs (taken first, released
// last). Two programs, or two threads, never share a name; what a killed one
// left has a lock no live process holds.
class Operation {
public:
    explicit Operation(QString dossier)
        : m_dossier(std::move(dossier))
    {
        nettoyer_restes(m_dossier);
        static std::atomic<int> compteur{0};
        // A name held already is another's: an earlier program that had the
        // same process id, whose lock is not yet seen as dead.
        for (int essai = 0; essai < 100; ++essai) {
            m_prefixe = PREFIXE_TEMPORAIRE
                        + QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(++compteur);
            m_verrou = std::make_unique<QLockFile>(QDir(m_dossier).filePath(m_prefixe + QStringLiteral(".lock")));
            m_verrou->setStaleLockTime(0);
            if (m_verrou->tryLock(0))
                return;
            if (m_verrou->error() != QLockFile::LockFailedError)
                break;
        }
        throw Echec{QStringLiteral("le dossier %1 ne peut pas être écrit (dossier protégé ou en lecture seule)")
                        .arg(QDir::toNativeSeparators(m_dossier))};
    }
    ~Operation()
    {
        const QDir d(m_dossier);
        for (const QString& nom : d.entryList({m_prefixe + QStringLiteral("_*")}, QDir::Files | QDir::Hidden))
            QFile::remove(d.filePath(nom));
        m_verrou->unlock();
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    QString temporaire(const QString& nom) const
    {
        return QDir(m_dossier).filePath(m_prefixe + QLatin1Char('_') + nom);
    }

private:
    QString m_dossier;
    QString m_prefixe;
    std::unique_ptr<QLockFile> m_verrou;
};

// ---- checksums --------------------------------------------------------------------------------

QByteArray empreinte_de(const QString& fichier)
{
    QFile f(fichier);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        throw Echec{QStringLiteral("le fichier %1 ne peut pas être lu").arg(QFileInfo(fichier).fileName())};
    return h.result().toHex();
}

// The checksum a file of the program's carries beside it; empty when none
// can be read.
QByteArray empreinte_attendue(const QString& fichier)
{
    QFile f(chemin_empreinte(fichier));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray hex = f.read(64);
    for (const char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    return hex.size() == 64 ? hex.toLower() : QByteArray();
}

// ---- final names --------------------------------------------------------------------------------

// Gives the finished `temporaire` its final name in `dossier`:
// <prefixe><stamp><extension>, or with "_2", "_3"... after the stamp when
// that name is taken (another program's backup of the same second is never
// replaced). With a checksum, its file is written first, created only where
// none exists: it also reserves the name against another program.
QString nommer(const QString& temporaire, const QString& dossier, const QString& prefixe, const QString& extension,
               const QByteArray& empreinte = {})
{
    const QString tampon = horodatage();
    for (int n = 1; n < 100; ++n) {
        const QString nom = prefixe + tampon + (n > 1 ? QStringLiteral("_%1").arg(n) : QString()) + extension;
        const QString cible = QDir(dossier).filePath(nom);
        if (QFileInfo::exists(cible))
            continue;
        QString reservee;
        if (!empreinte.isEmpty()) {
            QFile f(chemin_empreinte(cible));
            if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                if (f.exists())
                    continue;
                throw Echec{QStringLiteral("l'empreinte de la copie ne peut pas être écrite (dossier protégé ou "
                                           "disque plein)")};
            }
            reservee = f.fileName();
            const QByteArray ligne = empreinte + "  " + nom.toUtf8() + '\n';
            const bool ecrite = f.write(ligne) == ligne.size() && f.flush();
            f.close();
            if (!ecrite || !platform::synchroniser_fichier(reservee)) {
                QFile::remove(reservee);
                throw Echec{QStringLiteral("l'empreinte de la copie ne peut pas être écrite (disque plein ?)")};
            }
        }
        // Never over an existing file: a name taken meanwhile means the next one.
        if (platform::renommer_sans_remplacer(temporaire, cible))
            return cible;
        if (!reservee.isEmpty())
            QFile::remove(reservee);
        if (!QFileInfo::exists(cible))
            throw Echec{QStringLiteral("la copie n'a pas pu être renommée")};
    }
    throw Echec{QStringLiteral("trop de copies portent déjà le nom %1").arg(prefixe + tampon + extension)};
}

// ---- copies --------------------------------------------------------------------------------------

// How a copy goes: how much each step writes, how much is written before
// it is synced to the disk, the pause after each step, and whether it lets
// the counter's writes go first.
struct Cadence {
    qint64 octets_par_etape;
    qint64 octets_par_synchro;
    int pause_ms;
    bool apres_les_ventes;
};
// A backup, while the counter sells. A sale's commit syncs the log, and the
// disk syncs all that was written before it: queued behind a long write of
// the copy it waited up to a second. So the copy goes in pieces of half a
// megabyte, each synced at once, written and synced only while no sale of
// this program writes, and followed by a pause as long as the piece took: a
// disk made slow by others gets the backup at half its pace, the sales in
// between.
constexpr Cadence AU_CALME{OCTETS_PAR_MORCEAU_AU_CALME, OCTETS_PAR_MORCEAU_AU_CALME, 1, true};
// A rescue copy, under the live file's write lock that sales wait for anyway.
constexpr Cadence D_UN_TRAIT{16 * 1048576, 64 * 1048576, 0, false};

void avancer(const Progres& progres, int debut, int fin, qint64 fait, qint64 total, int& dernier)
{
    if (!progres || total <= 0)
        return;
    const int p = debut + int((fin - debut) * fait / total);
    if (p != dernier)
        progres(dernier = p);
}

// Every page of `src` into the fresh file of `dst`, while `src` holds one
// read snapshot: sales committed meanwhile neither restart the copy nor
// enter it.
void copier(sqlite3* src, sqlite3* dst, const Cadence& cadence, const Progres& progres, int debut, int fin)
{
    // The copy is a temporary file until it is checked and renamed: no
    // journal and no sync of SQLite's own; the syncs are ours, in pieces.
    executer(dst, "PRAGMA journal_mode=OFF");
    executer(dst, "PRAGMA synchronous=OFF");
    sqlite3_file* fichier = nullptr;
    verifier(dst, sqlite3_file_control(dst, "main", SQLITE_FCNTL_FILE_POINTER, &fichier), "fichier de la copie");
    const qint64 page = taille_page(src);
    const int pages_par_etape = int(std::max<qint64>(1, cadence.octets_par_etape / std::max<qint64>(1, page)));
    const auto synchroniser = [&] {
        if (fichier && fichier->pMethods)
            verifier(dst, fichier->pMethods->xSync(fichier, SQLITE_SYNC_NORMAL), "écriture de la copie");
    };
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b)
        verifier(dst, sqlite3_errcode(dst), "copie");
    int code = SQLITE_OK;
    int occupe = 0;
    int dernier = -1;
    qint64 depuis_synchro = 0;
    QElapsedTimer etape;
    try {
        for (;;) {
            if (cadence.apres_les_ventes)
                laisser_passer_les_ventes();
            etape.start();
            code = sqlite3_backup_step(b, pages_par_etape);
            if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
                if (++occupe > 500)
                    break;
                QThread::msleep(10);
                continue;
            }
            if (code != SQLITE_OK)
                break;
            // Each sync is checked: a failed write a system reports once
            // would be lost to the last sync, and the copy taken as good.
            depuis_synchro += pages_par_etape * page;
            qint64 travail_ms = etape.elapsed();
            if (depuis_synchro >= cadence.octets_par_synchro) {
                if (cadence.apres_les_ventes)
                    laisser_passer_les_ventes();
                etape.start();
                synchroniser();
                travail_ms += etape.elapsed();
                depuis_synchro = 0;
            }
            const int total = sqlite3_backup_pagecount(b);
            avancer(progres, debut, fin, total - sqlite3_backup_remaining(b), total, dernier);
            const qint64 pause = cadence.apres_les_ventes ? std::max<qint64>(cadence.pause_ms, travail_ms)
                                                          : cadence.pause_ms;
            if (pause > 0)
                QThread::msleep(static_cast<unsigned long>(pause));
        }
    } catch (...) {
        sqlite3_backup_finish(b);
        throw;
    }
    sqlite3_backup_finish(b);
    verifier(dst, code == SQLITE_DONE ? SQLITE_OK : code, "copie");
    synchroniser();
}

// The live file `source` (one read snapshot of it) into the fresh file of
// `dst`, made one file readable without a log beside it: the copied header
// says WAL, as the live file's; the first read opens that log, the journal
// mode then puts the header back, synced.
void copier_instantane(const QString& source, sqlite3* dst, const Cadence& cadence, const Progres& progres, int debut,
                       int fin)
{
    {
        Base src = ouvrir(source, false);
        executer(src.get(), "BEGIN");
        lire(src.get(), "SELECT count(*) FROM sqlite_master");
        copier(src.get(), dst, cadence, progres, debut, fin);
        executer(src.get(), "COMMIT");
    }
    lire(dst, "SELECT count(*) FROM sqlite_master");
    executer(dst, "PRAGMA synchronous=FULL");
    executer(dst, "PRAGMA journal_mode=DELETE");
}

// While the copy held its snapshot, the sales' log could not be carried
// into the file; the first sale's commit after it would carry all of it at
// once. This thread does it instead, without waiting for anyone (a sale
// writing meanwhile goes on) and at the counter's pace, and a failure costs
// nothing but that.
void reporter_journal(const QString& source)
{
    sqlite3* db = nullptr;
    // Never a new file: the shop's, or nothing.
    const int code = sqlite3_open_v2(QFile::encodeName(source).constData(), &db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, vfs_au_calme());
    const Base base(db);
    if (code != SQLITE_OK)
        return;
    // A checkpoint works on the log the connection has opened: a first
    // read opens it. Under the file's checkpoint lock, as every checkpoint.
    borne_du_journal::sans_point_automatique(db);
    sqlite3_exec(db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
    borne_du_journal::copier_si_libre(db);
}

// `source` copied to the temporary file `cible` at the backup's pace, and checked.
void copie_verifiee(const QString& source, const QString& cible, const Progres& progres, int debut, int fin)
{
    Base dst = ouvrir(cible, true);
    copier_instantane(source, dst.get(), AU_CALME, progres, debut, fin);
    reporter_journal(source);
    if (!integre(dst.get(), Controle::complet, LectureDuFichier::par_appels))
        throw Echec{QStringLiteral("la copie n'a pas passé le contrôle d'intégrité")};
}

// ---- the schema ------------------------------------------------------------------------------

// What a file lacks of the declared schema, in the user's words (empty when
// nothing is missing), and whether it holds any of the declared tables: a
// shop's file, then, of a version that kept less. A table earlier versions
// lacked may be absent; a table that is there must have every column.
struct Manques {
    QStringList absents;
    bool de_la_boutique = false;
};

Manques manques(sqlite3* db)
{
    const QStringList presentes = lire(db, "SELECT lower(name) FROM sqlite_master WHERE type = 'table'");
    const QSet<QString> tables(presentes.begin(), presentes.end());
    Manques m;
    for (const TableAttendue& t : schema_attendu()) {
        if (!tables.contains(t.nom.toLower())) {
            if (!t.absente_des_anciennes_versions)
                m.absents << QStringLiteral("la table %1").arg(t.nom);
            continue;
        }
        m.de_la_boutique = true;
        const QStringList lues = lire(db, "SELECT lower(name) FROM pragma_table_info(?1)", t.nom);
        const QSet<QString> colonnes(lues.begin(), lues.end());
        for (const QString& c : t.colonnes)
            if (!colonnes.contains(c.toLower()))
                m.absents << QStringLiteral("la colonne %1.%2").arg(t.nom, c);
    }
    return m;
}

QString texte_manques(const QStringList& absents)
{
    constexpr int NOMMES = 6;
    QString texte = absents.mid(0, NOMMES).join(QStringLiteral(", "));
    if (absents.size() > NOMMES)
        texte += QStringLiteral(" et %1 autre(s)").arg(absents.size() - NOMMES);
    return texte;
}

bool entete_sqlite(const QByteArray& debut)
{
    return debut.startsWith(QByteArray("SQLite format 3\0", 16));
}

quint32 entier_entete(const QByteArray& entete, int position)
{
    quint32 v = 0;
    for (int k = 0; k < 4; ++k)
        v = (v << 8) | quint8(entete.at(position + k));
    return v;
}

// A file shorter than its header says (a copy cut short): the header's page
// count is trusted only when the file's last writer kept it, as SQLite does.
bool incomplet(const QByteArray& entete, qint64 taille)
{
    if (entete.size() < 100)
        return true;
    const quint32 page_lue = (quint32(quint8(entete.at(16))) << 8) | quint8(entete.at(17));
    const qint64 page = page_lue == 1 ? 65536 : page_lue;
    const quint32 pages = entier_entete(entete, 28);
    const bool compte_valide = pages > 0 && entier_entete(entete, 24) == entier_entete(entete, 92);
    return compte_valide && taille < page * qint64(pages);
}

} // namespace

QString horodatage()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

std::vector<TableAttendue> schema_attendu()
{
    // The declarations themselves, run in a scratch database and read back:
    // the columns are what SQLite makes of them, not a second list.
    struct Declaration {
        QString nom;
        QString creation;
        bool absente;
    };
    std::vector<Declaration> declarations;
    for (const TableDef& t : Registry::instance().tables())
        declarations.push_back({t.name, t.create_sql(), t.absente_des_anciennes_versions});
    for (const auto& t : comptabilite_pelvor::stockage::tables_stockees())
        declarations.push_back({t.nom, t.creation, t.absente_des_anciennes_versions});
    Base db = ouvrir(QStringLiteral(":memory:"), true);
    std::vector<TableAttendue> schema;
    for (const Declaration& d : declarations) {
        verifier(db.get(), sqlite3_exec(db.get(), d.creation.toUtf8().constData(), nullptr, nullptr, nullptr),
                 "schéma déclaré");
        schema.push_back({d.nom, lire(db.get(), "SELECT name FROM pragma_table_info(?1)", d.nom), d.absente});
    }
    return schema;
}

void nettoyer_restes(const QString& dossier)
{
    const QDir d(dossier);
    if (!d.exists())
        return;
    static const QRegularExpression operation(QStringLiteral("^en_cours_(\\d+-\\d+)[_.]"));
    // Earlier versions named a copy under way after its backup alone; none
    // of them runs for a day.
    static const QRegularExpression ancien(QStringLiteral("^en_cours_(backup|rescue)_\\d{8}_\\d{6}"));
    const QDateTime hier = QDateTime::currentDateTime().addDays(-1);
    QMap<QString, QStringList> par_operation;
    for (const QFileInfo& f :
         d.entryInfoList({PREFIXE_TEMPORAIRE + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = operation.match(f.fileName());
        if (m.hasMatch())
            par_operation[m.captured(1)] << f.fileName();
        else if (ancien.match(f.fileName()).hasMatch() && f.lastModified() < hier)
            QFile::remove(f.absoluteFilePath());
    }
    for (auto it = par_operation.cbegin(); it != par_operation.cend(); ++it) {
        const QString nom_verrou = PREFIXE_TEMPORAIRE + it.key() + QStringLiteral(".lock");
        QLockFile verrou(d.filePath(nom_verrou));
        // A live operation's lock is held by the system's file lock for as
        // long as its process runs, which no age lets anyone remove; a
        // program killed between making its lock and writing its id into it
        // leaves one no id tells dead, seen dead here once a moment old.
        verrou.setStaleLockTime(1000);
        // Held: the operation runs, here or in another program.
        if (!verrou.tryLock(0))
            continue;
        for (const QString& nom : it.value())
            if (nom != nom_verrou && QFile::remove(d.filePath(nom)))
                journal()->info("🧹 Reste d'une sauvegarde interrompue supprimé : {}", nom.toStdString());
        verrou.unlock();
    }
}

namespace {

// Why an operation on `base` cannot start with its files in `dossier`; empty
// when it can (the folder is made if missing).
QString refus_depart(const QString& base, const QString& dossier)
{
    if (!QFileInfo::exists(base))
        return QStringLiteral("Base introuvable");
    if (!QDir().mkpath(dossier))
        return QStringLiteral("❌ Erreur: le dossier %1 ne peut pas être créé").arg(dossier);
    return {};
}

} // namespace

Resultat sauvegarder(const QString& source, const QString& dossier, const Progres& progres, const QString& prefixe)
{
    if (progres)
        progres(0);
    if (const QString raison = refus_depart(source, dossier); !raison.isEmpty())
        return {false, raison, {}};
    QString cible;
    try {
        Operation operation(dossier);
        const QString copie = operation.temporaire(prefixe + QStringLiteral(".db"));
        copie_verifiee(source, copie, progres, 5, 85);
        const QByteArray empreinte = empreinte_de(copie);
        if (progres)
            progres(95);
        cible = nommer(copie, dossier, prefixe, QStringLiteral(".db"), empreinte);
    } catch (const Echec& e) {
        return {false, QStringLiteral("❌ Erreur: ") + e.phrase, {}};
    }
    if (progres)
        progres(100);
    journal()->info("✅ Sauvegarde créée : {}", cible.toStdString());
    return {true, QStringLiteral("✅ Sauvegarde créée"), cible};
}

QString chemin_empreinte(const QString& fichier)
{
    const QFileInfo f(fichier);
    return f.dir().filePath(QStringLiteral("empreinte_") + f.fileName() + QStringLiteral(".sha256"));
}

bool a_une_empreinte(const QString& fichier)
{
    return QFileInfo::exists(chemin_empreinte(fichier));
}

QDateTime date_sauvegarde(const QString& fichier)
{
    static const QRegularExpression tampon(QStringLiteral("(\\d{8}_\\d{6})"));
    const QRegularExpressionMatch m = tampon.match(QFileInfo(fichier).fileName());
    const QDateTime lue = m.hasMatch() ? QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd_HHmmss"))
                                       : QDateTime();
    return lue.isValid() ? lue : QFileInfo(fichier).lastModified();
}

QString ce_que_remplace(const QString& fichier)
{
    const QDateTime quand = date_sauvegarde(fichier);
    const QString date = quand.isValid()
                             ? QStringLiteral("du %1 à %2")
                                   .arg(quand.toString(QStringLiteral("dd/MM/yyyy")), quand.toString(QStringLiteral("HH:mm")))
                             : QStringLiteral("choisie");
    return QStringLiteral("La sauvegarde %1 remplacera toute la base actuelle : ce qui a été enregistré depuis "
                          "(ventes, paiements, stock, caisse, comptabilité) sera remplacé. La base actuelle sera "
                          "d'abord gardée dans une copie de secours (rescue_…) du dossier des sauvegardes.")
        .arg(date);
}

QString avertissement_sans_empreinte()
{
    return QStringLiteral("⚠️ Cette sauvegarde n'a pas d'empreinte (les versions antérieures du programme n'en "
                          "écrivaient pas) : son contenu ne peut pas être vérifié avant la restauration.");
}

namespace {

QString refus(const QString& fichier, bool sans_empreinte_acceptee, const Progres& progres)
{
    if (fichier.isEmpty())
        return QStringLiteral("❌ Aucune sélection");
    if (!QFileInfo::exists(fichier))
        return QStringLiteral("❌ Fichier introuvable");
    try {
        // The checksum first: a damaged file is said to be damaged, whatever
        // part of it the damage reached.
        const bool avec_empreinte = a_une_empreinte(fichier);
        if (avec_empreinte && empreinte_de(fichier) != empreinte_attendue(fichier))
            return QStringLiteral("❌ Erreur: la sauvegarde a été modifiée ou endommagée depuis qu'elle a été faite "
                                  "(son empreinte ne correspond plus) ; elle n'est pas restaurée");
        if (progres)
            progres(10);
        QFile f(fichier);
        const QByteArray entete = f.open(QIODevice::ReadOnly) ? f.read(100) : QByteArray();
        if (!entete_sqlite(entete))
            return QStringLiteral("❌ Erreur: le fichier n'est pas une base de données de la boutique");
        if (incomplet(entete, f.size()))
            return QStringLiteral("❌ Erreur: le fichier est endommagé (il est incomplet)");
        f.close();
        if (!avec_empreinte && !sans_empreinte_acceptee)
            return QStringLiteral("❌ Erreur: cette sauvegarde n'a pas d'empreinte : son contenu ne peut pas être "
                                  "vérifié");
        Base db = ouvrir_copie(fichier);
        if (const Manques m = manques(db.get()); !m.absents.isEmpty())
            return (m.de_la_boutique
                        ? QStringLiteral("❌ Erreur: cette sauvegarde a été faite par une version antérieure du "
                                         "programme, qui ne gardait pas tout ce que la version actuelle lit (il manque "
                                         "%1) ; elle ne peut pas être restaurée")
                        : QStringLiteral("❌ Erreur: le fichier ne contient pas toutes les données de la boutique (il "
                                         "manque %1)"))
                .arg(texte_manques(m.absents));
        if (!integre(db.get(), Controle::complet))
            return QStringLiteral("❌ Erreur: le fichier est endommagé (contrôle d'intégrité refusé)");
    } catch (const Echec& e) {
        return QStringLiteral("❌ Erreur: ") + e.phrase;
    }
    return QString();
}

} // namespace

QString refus_restauration(const QString& fichier, bool sans_empreinte_acceptee)
{
    return refus(fichier, sans_empreinte_acceptee, {});
}

namespace {

// `src` into the live file `dst` under one write lock of it: the lock is
// taken first (a first step that copies nothing), then `pendant_le_verrou`
// runs (the rescue copy: no sale can commit between it and the restore),
// then every page is written in one transaction that the program's other
// connections wait for, then read. A failure before the end leaves the live
// file as it was.
void ecrire_sous_verrou(sqlite3* src, sqlite3* dst, const std::function<void()>& pendant_le_verrou,
                        const Progres& progres, int debut, int fin, bool& ecrite)
{
    struct Fin {
        sqlite3_backup* b;
        ~Fin() { sqlite3_backup_finish(b); }
    };
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b)
        verifier(dst, sqlite3_errcode(dst), "restauration");
    Fin fin_copie{b};
    // The live file's busy handler waits for a sale's commit; a lock held
    // longer (another restore) is said as busy.
    int code = sqlite3_backup_step(b, 0);
    for (int essai = 0; essai < 2 && (code == SQLITE_BUSY || code == SQLITE_LOCKED); ++essai)
        code = sqlite3_backup_step(b, 0);
    verifier(dst, code, "verrou de la base");
    pendant_le_verrou();
    int dernier = -1;
    while ((code = sqlite3_backup_step(b, 4096)) == SQLITE_OK) {
        const int total = sqlite3_backup_pagecount(b);
        avancer(progres, debut, fin, total - sqlite3_backup_remaining(b), total, dernier);
    }
    verifier(dst, code, "restauration");
    ecrite = true;
}

// The backup `fichier` made with the live file's page size, in `cible`: the
// backup API cannot change the page size of a file in WAL mode. A copy
// read as a file that never changes gives VACUUM INTO its own page size
// whatever is asked, so the new page size is given to `cible`, a file of
// this operation, in place.
void convertir(const QString& fichier, int page, const QString& cible)
{
    {
        Base src = ouvrir_copie(fichier);
        sqlite3_stmt* st = nullptr;
        verifier(src.get(), sqlite3_prepare_v2(src.get(), "VACUUM INTO ?1", -1, &st, nullptr), "conversion");
        const QByteArray chemin = QFile::encodeName(cible);
        sqlite3_bind_text(st, 1, chemin.constData(), int(chemin.size()), SQLITE_STATIC);
        const int code = sqlite3_step(st);
        sqlite3_finalize(st);
        verifier(src.get(), code, "conversion");
    }
    Base copie = ouvrir(cible, true);
    executer(copie.get(), "PRAGMA journal_mode=DELETE");
    executer(copie.get(), QStringLiteral("PRAGMA page_size=%1").arg(page).toUtf8().constData());
    executer(copie.get(), "VACUUM");
}

} // namespace

Resultat restaurer(const QString& base, const QString& fichier, const QString& dossier_secours, const Progres& progres,
                   bool sans_empreinte_acceptee)
{
    if (progres)
        progres(5);
    if (const QString raison = refus(fichier, sans_empreinte_acceptee, progres); !raison.isEmpty())
        return {false, raison, {}};
    if (progres)
        progres(20);
    if (const QString raison = refus_depart(base, dossier_secours); !raison.isEmpty())
        return {false, raison, {}};
    Resultat r;
    try {
        Operation operation(dossier_secours);
        Base dst = ouvrir(base, true);
        // The restored pages stay in the log until the restart's closing
        // checkpoint or the next start's thread: this connection takes none.
        borne_du_journal::sans_point_automatique(dst.get());
        executer(dst.get(), "PRAGMA journal_mode=WAL");
        QString contenu = fichier;
        {
            Base lu = ouvrir_copie(fichier);
            const int page = taille_page(dst.get());
            if (taille_page(lu.get()) != page) {
                contenu = operation.temporaire(QStringLiteral("conversion.db"));
                lu.reset();
                convertir(fichier, page, contenu);
            }
        }
        Base src = ouvrir_copie(contenu);
        ecrire_sous_verrou(
            src.get(), dst.get(),
            [&] {
                // The live file's last commit, read beside the write lock (WAL
                // lets a reader in): the rescue copy holds every sale.
                const QString copie = operation.temporaire(QStringLiteral("rescue.db"));
                {
                    Base secours = ouvrir(copie, true);
                    copier_instantane(base, secours.get(), D_UN_TRAIT, progres, 20, 50);
                }
                r.chemin = nommer(copie, dossier_secours, QStringLiteral("rescue_"), QStringLiteral(".db"),
                                  empreinte_de(copie));
            },
            progres, 50, 95, r.base_ecrite);
        src.reset();
        // The content passed the full check before it was copied: what is
        // left to see is a write gone wrong.
        if (!integre(dst.get(), Controle::structure))
            throw Echec{QStringLiteral("la base restaurée n'a pas passé le contrôle d'intégrité")};
    } catch (const Echec& e) {
        r.ok = false;
        r.message = QStringLiteral("❌ Erreur: ") + e.phrase;
        if (r.base_ecrite)
            journal()->error("❌ Restauration de {} : {} (base déjà écrite)", fichier.toStdString(),
                             e.phrase.toStdString());
        return r;
    }
    if (progres)
        progres(100);
    journal()->info("✅ Restauration de {} (copie de secours {})", fichier.toStdString(), r.chemin.toStdString());
    r.ok = true;
    r.message = QStringLiteral("✅ Restauration réussie");
    return r;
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

// Room kept free beside what an operation writes: the system and the shop
// file's own log need some too.
constexpr qint64 MARGE_DISQUE = 16 * 1048576;

} // namespace

Resultat archiver(const QString& base, const QString& dossier, int garder, const Progres& progres)
{
    if (const QString raison = refus_depart(base, dossier); !raison.isEmpty())
        return {false, raison, {}};
    QString cible;
    try {
        Operation operation(dossier);
        // A consistent snapshot first, never the open file itself.
        const QString copie = operation.temporaire(QStringLiteral("copie.db"));
        copie_verifiee(base, copie, progres, 5, 60);
        const QString temporaire = operation.temporaire(QStringLiteral("archive.zip"));
        int erreur = 0;
        std::unique_ptr<zip_t, FermerZip> z(
            zip_open(QFile::encodeName(temporaire).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur));
        if (!z)
            throw Echec{QStringLiteral("l'archive ne peut pas être créée dans %1").arg(dossier)};
        const QByteArray membre = QFileInfo(base).fileName().toUtf8();
        zip_source_t* source = zip_source_file(z.get(), QFile::encodeName(copie).constData(), 0, -1);
        const zip_int64_t index =
            source ? zip_file_add(z.get(), membre.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            throw Echec{QStringLiteral("la base n'a pas pu être ajoutée à l'archive")};
        }
        zip_set_file_compression(z.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
        if (zip_close(z.get()) != 0) {
            journal()->error("❌ Archive {} : {}", temporaire.toStdString(), zip_strerror(z.get()));
            throw Echec{QStringLiteral("l'archive n'a pas pu être écrite (disque plein ou dossier protégé)")};
        }
        z.release();
        QFile::remove(copie);
        if (!platform::synchroniser_fichier(temporaire))
            throw Echec{QStringLiteral("l'archive n'a pas pu être écrite sur le disque")};
        cible = nommer(temporaire, dossier, QStringLiteral("backup_"), QStringLiteral(".zip"));
    } catch (const Echec& e) {
        return {false, QStringLiteral("❌ Erreur: ") + e.phrase, {}};
    }
    if (progres)
        progres(90);
    const QStringList archives = archives_par_date(dossier);
    for (qsizetype i = std::max(garder, 1); i < archives.size(); ++i)
        QFile::remove(QDir(dossier).filePath(archives.at(i)));
    if (progres)
        progres(100);
    journal()->info("✅ Archive de sauvegarde créée : {}", cible.toStdString());
    return {true, QStringLiteral("Sauvegarde effectuée: ") + QFileInfo(cible).fileName(), cible};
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
    zip_stat_t infos;
    zip_stat_init(&infos);
    if (zip_stat_index(z.get(), zip_uint64_t(index), 0, &infos) != 0 || !(infos.valid & ZIP_STAT_SIZE))
        return {false, QStringLiteral("❌ Erreur: l'archive est endommagée"), {}};
    const qint64 annonce = qint64(std::min<zip_uint64_t>(infos.size, zip_uint64_t(std::numeric_limits<qint64>::max())));
    if (!QDir().mkpath(dossier_secours))
        return {false, QStringLiteral("❌ Erreur: le dossier %1 ne peut pas être créé").arg(dossier_secours), {}};
    try {
        Operation operation(dossier_secours);
        // The extracted file and, beside it, the rescue copy of the live file.
        const qint64 libre = platform::espace_libre(dossier_secours);
        const qint64 besoin = annonce + QFileInfo(base).size() + MARGE_DISQUE;
        if (libre >= 0 && besoin > libre)
            return {false,
                    QStringLiteral("❌ Erreur: le disque est plein : la restauration demande %1 libres dans %2, il "
                                   "en reste %3")
                        .arg(texte_mo(besoin), QDir::toNativeSeparators(dossier_secours), texte_mo(libre)),
                    {}};
        const QString extrait = operation.temporaire(QStringLiteral("restauration.db"));
        {
            zip_file_t* f = zip_fopen_index(z.get(), zip_uint64_t(index), 0);
            QFile sortie(extrait);
            if (!f || !sortie.open(QIODevice::WriteOnly)) {
                if (f)
                    zip_fclose(f);
                throw Echec{QStringLiteral("la base n'a pas pu être extraite de l'archive")};
            }
            std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> lecture(f, zip_fclose);
            QByteArray tampon(1 << 16, Qt::Uninitialized);
            qint64 total = 0;
            zip_int64_t lus;
            int dernier = -1;
            while ((lus = zip_fread(f, tampon.data(), zip_uint64_t(tampon.size()))) > 0) {
                // Nothing but a shop file is written out, and never more than
                // the archive says it holds.
                if (total == 0 && !entete_sqlite(tampon.left(int(lus))))
                    throw Echec{QStringLiteral("l'archive ne contient pas une base de données de la boutique")};
                total += lus;
                if (total > annonce)
                    throw Echec{QStringLiteral("l'archive est endommagée (son contenu dépasse la taille annoncée)")};
                if (sortie.write(tampon.constData(), lus) != lus)
                    throw Echec{sortie.error() == QFileDevice::ResourceError
                                    ? QStringLiteral("le disque est plein")
                                    : QStringLiteral("la base n'a pas pu être extraite de l'archive")};
                avancer(progres, 0, 10, total, annonce, dernier);
            }
            // The end of the read checks the member's CRC.
            if (lus < 0) {
                journal()->error("❌ Archive {} : {}", archive.toStdString(), zip_file_strerror(f));
                throw Echec{QStringLiteral("l'archive est endommagée")};
            }
            if (!sortie.flush())
                throw Echec{sortie.error() == QFileDevice::ResourceError ? QStringLiteral("le disque est plein")
                                                                         : QStringLiteral("la base n'a pas pu être "
                                                                                          "extraite de l'archive")};
        }
        if (progres)
            progres(10);
        // The archive's CRC has vouched for the content.
        return restaurer(base, extrait, dossier_secours, progres, true);
    } catch (const Echec& e) {
        return {false, QStringLiteral("❌ Erreur: ") + e.phrase, {}};
    }
}

} // namespace sauvegarde
