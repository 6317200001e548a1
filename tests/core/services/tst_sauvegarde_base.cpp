// Backups by SQLite's online backup while the shop sells, and restores that
// take only a sound shop file (its checksum, every declared table and
// column, the integrity check), keep a rescue copy under the same write lock
// as the restore, and put the content in the live file the program's own
// connections then read. Killed operations leave nothing behind; two at
// once never share a file.
//
// The executable also serves as the child that a test kills or lets hold a
// lock: "--sauvegardeur <file> <folder> db|zip" backs up in a loop,
// "--verrou <folder>" holds an operation's lock as a running program does.
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "core/db/base.h"
#include "core/db/session.h"
#include "core/platform/fichiers.h"
#include "core/services/sauvegarde_base.h"
#include "support/programme_enfant.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <sqlite3.h>

#include <spdlog/spdlog.h>
#include <zip.h>

#include <atomic>
#include <barrier>
#include <cstdarg>
#include <cstdio>
#include <set>
#include <thread>

#include <dlfcn.h>
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

// How a copy meets the restore: as it came; its own file read-only in a
// folder one can write; or read by an SQLite that does not take the setting
// that keeps a closing connection from checkpointing, and says so by its code
// (one that does not know the setting) or by the value it reports back.
enum class Copie { telle_quelle, fichier_en_lecture_seule, reglage_refuse, reglage_non_applique };
// The copy being read, and how many times the setting was turned down.
std::atomic<Copie> copie_lue{Copie::telle_quelle};
std::atomic<int> reglages_refuses{0};

} // namespace

Q_DECLARE_METATYPE(Copie)

// This executable's definition comes before the library's for every caller
// in the process. Every option the process sets takes an int and an int*.
extern "C" int sqlite3_db_config(sqlite3* db, int op, ...)
{
    va_list arguments;
    va_start(arguments, op);
    const int valeur = va_arg(arguments, int);
    int* rendu = va_arg(arguments, int*);
    va_end(arguments);
    const Copie copie = copie_lue;
    if (op == SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE
        && (copie == Copie::reglage_refuse || copie == Copie::reglage_non_applique)) {
        ++reglages_refuses;
        if (copie == Copie::reglage_refuse)
            return SQLITE_ERROR;
        if (rendu)
            *rendu = 0;
        return SQLITE_OK;
    }
    using Config = int (*)(sqlite3*, int, ...);
    static const auto celui_de_sqlite = reinterpret_cast<Config>(dlsym(RTLD_NEXT, "sqlite3_db_config"));
    return celui_de_sqlite(db, op, valeur, rendu);
}

namespace {

// One statement on a connection of its own to `fichier`; the first column
// of its rows.
QVariantList requete(const QString& fichier, const QString& sql, const QVariantList& valeurs = {})
{
    const QString nom = QStringLiteral("requete_%1").arg(quintptr(QThread::currentThreadId()));
    QVariantList lues;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom);
        db.setDatabaseName(fichier);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(sql);
            for (const QVariant& v : valeurs)
                q.addBindValue(v);
            if (!q.exec())
                qWarning("%s : %s", qPrintable(sql), qPrintable(q.lastError().text()));
            while (q.next())
                lues << q.value(0);
        }
    }
    QSqlDatabase::removeDatabase(nom);
    return lues;
}

int compter(const QString& fichier, const QString& table)
{
    const QVariantList n = requete(fichier, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
    return n.isEmpty() ? -1 : n.first().toInt();
}

int depenses_en_base()
{
    return session_scope([](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM depenses"));
        q.next();
        return q.value(0).toInt();
    });
}

void ajouter_depense(Session& s, int i)
{
    s.exec(QStringLiteral("INSERT INTO depenses (categorie, montant, description, date_depense) VALUES (?, ?, ?, ?)"),
           {QStringLiteral("Transport"), 100 + i, QStringLiteral("course %1").arg(i), QStringLiteral("2026-01-01 10:00:00")});
}

QStringList fichiers(const QString& dossier, const QString& prefixe)
{
    return QDir(dossier).entryList({prefixe + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
}

QByteArray contenu(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(octets), octets.size());
}

// A copy made by hand (no checksum beside it), then changed by `sql`.
void copie_a_la_main(const QString& source, const QString& cible, const QStringList& sql = {})
{
    QFile::remove(cible);
    requete(source, QStringLiteral("VACUUM INTO ?"), {cible});
    for (const QString& s : sql)
        requete(cible, s);
    QVERIFY(QFile::exists(cible));
}

// The copy as a file copied from a running shop: its header says WAL, with
// no log beside it; its pages of `page` bytes when given.
void en_journal_wal(const QString& fichier, int page = 0)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("en_wal"));
        db.setDatabaseName(fichier);
        QVERIFY(db.open());
        QSqlQuery q(db);
        if (page) {
            QVERIFY(q.exec(QStringLiteral("PRAGMA page_size=%1").arg(page)));
            QVERIFY(q.exec(QStringLiteral("VACUUM")));
        }
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("en_wal"));
    QCOMPARE(int(contenu(fichier).at(18)), 2);
    QVERIFY(!QFile::exists(fichier + QStringLiteral("-wal")));
    QVERIFY(!QFile::exists(fichier + QStringLiteral("-shm")));
}

// The copy in WAL mode as copied with its own log beside it: one more
// expense in the log, not yet in the file, and no index file.
void avec_son_journal(const QString& fichier)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(fichier).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    int fait = 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &fait);
    const int code = sqlite3_exec(db,
                                  "PRAGMA wal_autocheckpoint=0; INSERT INTO depenses (categorie, montant, description, "
                                  "date_depense) VALUES ('Transport', 250, 'dans le journal', '2026-01-02 09:00:00');",
                                  nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    QCOMPARE(code, SQLITE_OK);
    QVERIFY(QFileInfo(fichier + QStringLiteral("-wal")).size() > 0);
    QVERIFY(QFile::remove(fichier + QStringLiteral("-shm")));
}

#ifdef Q_OS_LINUX
// Sets or clears the file system's immutable attribute, which stops root too.
bool immuable(const QString& fichier, bool pose)
{
    const int fd = ::open(QFile::encodeName(fichier).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int attributs = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &attributs) == 0;
    if (ok) {
        attributs = pose ? attributs | FS_IMMUTABLE_FL : attributs & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &attributs) == 0;
    }
    ::close(fd);
    return ok;
}
#endif

bool inscriptible(const QString& fichier)
{
    QFile f(fichier);
    return f.open(QIODevice::ReadWrite);
}

// The file can no longer be opened for writing, its folder still can: by
// its permissions, and for root, whom they do not stop, by the immutable
// attribute. False where neither stops a write.
bool en_lecture_seule(const QString& fichier)
{
    QFile::setPermissions(fichier, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
#ifdef Q_OS_LINUX
    if (inscriptible(fichier))
        immuable(fichier, true);
#endif
    return !inscriptible(fichier);
}

void de_nouveau_inscriptible(const QString& fichier)
{
#ifdef Q_OS_LINUX
    immuable(fichier, false);
#endif
    QFile::setPermissions(fichier, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                       | QFileDevice::ReadOther);
}

// An archive holding the given members (name -> content), deflated.
void ecrire_zip(const QString& chemin, const QList<QPair<QByteArray, QByteArray>>& membres)
{
    int e = 0;
    zip_t* z = zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &e);
    QVERIFY(z);
    for (const auto& [nom, octets] : membres) {
        void* copie = malloc(size_t(octets.size()));
        memcpy(copie, octets.constData(), size_t(octets.size()));
        zip_source_t* src = zip_source_buffer(z, copie, zip_uint64_t(octets.size()), 1);
        const zip_int64_t i = zip_file_add(z, nom.constData(), src, ZIP_FL_OVERWRITE);
        QVERIFY(i >= 0);
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 0);
    }
    QCOMPARE(zip_close(z), 0);
}

// The member's declared size lowered to `taille` in both of its headers: an
// archive that holds more than it says.
void annoncer_taille(const QString& chemin, quint32 taille)
{
    QByteArray octets = contenu(chemin);
    const auto poser = [&](qsizetype at) {
        for (int k = 0; k < 4; ++k)
            octets[at + k] = char((taille >> (8 * k)) & 0xff);
    };
    QVERIFY(octets.startsWith("PK\x03\x04"));
    poser(22);   // local header: uncompressed size
    const qsizetype central = octets.indexOf("PK\x01\x02");
    QVERIFY(central > 0);
    poser(central + 24);
    ecrire(chemin, octets);
}

// Every member of an archive reads to its end (the CRC checked).
bool archive_lisible(const QString& chemin)
{
    int e = 0;
    zip_t* z = zip_open(QFile::encodeName(chemin).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &e);
    if (!z)
        return false;
    bool ok = zip_get_num_entries(z, 0) == 1;
    for (zip_int64_t i = 0; ok && i < zip_get_num_entries(z, 0); ++i) {
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        char tampon[65536];
        zip_int64_t lus = 0;
        while (f && (lus = zip_fread(f, tampon, sizeof tampon)) > 0) {
        }
        ok = f && lus == 0;
        if (f)
            zip_fclose(f);
    }
    zip_discard(z);
    return ok;
}

// The books' tables beside the shop's, as every start of the program makes them.
void creer_livres(const QString& fichier)
{
    comptabilite_pelvor::stockage::StockageSQLAlchemy livres(fichier);
    QVERIFY(livres.initialiser());
}

// ---- children -------------------------------------------------------------------------------

// Backs up `fichier` into `dossier` until killed.
int sauvegardeur(const QString& fichier, const QString& dossier, const QString& genre)
{
    spdlog::set_level(spdlog::level::off);
    bool annonce = false;
    for (;;) {
        if (!annonce) {
            std::fputs("PRET\n", stderr);
            std::fflush(stderr);
            annonce = true;
        }
        if (genre == QStringLiteral("zip"))
            sauvegarde::archiver(fichier, dossier, 1000);
        else
            sauvegarde::sauvegarder(fichier, dossier);
    }
}

// Holds an operation's lock and its temporary file, as a program whose
// backup runs.
int verrouilleur(const QString& dossier)
{
    const QString id = QStringLiteral("en_cours_%1-1").arg(QCoreApplication::applicationPid());
    QLockFile verrou(QDir(dossier).filePath(id + QStringLiteral(".lock")));
    if (!verrou.tryLock(0))
        return 1;
    QFile copie(QDir(dossier).filePath(id + QStringLiteral("_backup_.db")));
    if (!copie.open(QIODevice::WriteOnly))
        return 1;
    copie.write("en cours");
    copie.flush();
    std::fputs("PRET\n", stderr);
    std::fflush(stderr);
    for (;;)
        QThread::sleep(1);
}

// Waits for the child's "PRET" or its end: an empty text once it said it,
// else what went wrong, with what it wrote, its state and its exit code (a
// child slow on a loaded machine and one that never started read apart).
QString attendre_pret(QProcess& enfant)
{
    constexpr int ATTENTE_MAX_MS = 60000;
    QElapsedTimer attente;
    attente.start();
    QByteArray lu;
    while (!lu.contains("PRET") && enfant.state() != QProcess::NotRunning && attente.elapsed() < ATTENTE_MAX_MS) {
        enfant.waitForReadyRead(100);
        lu += enfant.readAllStandardError();
    }
    lu += enfant.readAllStandardError();
    if (lu.contains("PRET"))
        return {};
    static const char* const etats[] = {"arrêté", "en démarrage", "en marche"};
    return QStringLiteral("l'enfant n'a pas dit PRET en %1 ms : %2, code de sortie %3 (%4), a écrit : « %5 »")
        .arg(attente.elapsed())
        .arg(QString::fromLatin1(etats[enfant.state()]))
        .arg(enfant.exitCode())
        .arg(enfant.exitStatus() == QProcess::CrashExit ? QStringLiteral("arrêt brutal") : QStringLiteral("sortie normale"))
        .arg(QString::fromLocal8Bit(lu + enfant.readAllStandardOutput()));
}

} // namespace

class TstSauvegardeBase : public QObject {
    Q_OBJECT
    std::unique_ptr<test_support::TempShopDatabase> m_db;
    QString m_dossier;

    QString dossier(const QString& nom) const
    {
        const QString d = QDir(m_db->folder()).filePath(nom);
        QDir().mkpath(d);
        return d;
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test_support::TempShopDatabase>();
        creer_livres(m_db->db_path());
        m_dossier = dossier(QStringLiteral("sauvegardes"));
        session_scope([](Session& s) {
            for (int i = 0; i < 200; ++i)
                ajouter_depense(s, i);
        });
    }

    // The declared schema is the one a restore asks for: every table of the
    // registry and of the books' store, each with its declared columns, and
    // only the tables earlier versions lacked marked so.
    void schema_des_declarations()
    {
        QHash<QString, sauvegarde::TableAttendue> schema;
        for (const auto& t : sauvegarde::schema_attendu())
            schema.insert(t.nom, t);
        for (const TableDef& t : Registry::instance().tables()) {
            QVERIFY2(schema.contains(t.name), qPrintable(t.name));
            QCOMPARE(qsizetype(schema.value(t.name).colonnes.size()), qsizetype(t.columns.size()));
        }
        QVERIFY(schema.value(QStringLiteral("Factures")).colonnes.contains(QStringLiteral("Montant_Paye")));
        QVERIFY(schema.value(QStringLiteral("lignes_ecriture")).colonnes.contains(QStringLiteral("debit")));
        QStringList facultatives;
        for (const auto& t : std::as_const(schema))
            if (t.absente_des_anciennes_versions)
                facultatives << t.nom;
        facultatives.sort();
        QCOMPARE(facultatives,
                 (QStringList{QStringLiteral("clotures_caisse"), QStringLiteral("parts_paiements_clients"),
                              QStringLiteral("parts_paiements_fournisseurs"), QStringLiteral("rattrapage_marques"),
                              QStringLiteral("rattrapage_reprises"), QStringLiteral("reglements_factures"),
                              QStringLiteral("reports_bornes"), QStringLiteral("reports_illisibles"),
                              QStringLiteral("reports_totaux"), QStringLiteral("suppressions_depenses")}));
    }

    // Another connection keeps writing while the copy runs: the copy is
    // sound, one file (no log needed beside it), carries its checksum, and
    // holds every row committed before it started.
    void sauvegarde_pendant_les_ventes()
    {
        const int avant = depenses_en_base();
        std::atomic<bool> stop{false};
        std::atomic<int> ecrites{0};
        std::thread vendeur([&] {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vendeur"));
            db.setDatabaseName(m_db->db_path());
            db.open();
            QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout=5000"));
            for (int i = 0; !stop; ++i) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("INSERT INTO depenses (categorie, montant, description, date_depense) "
                                         "VALUES ('Vente', 1, 'x', '2026-01-01 10:00:00')"));
                if (q.exec())
                    ++ecrites;
            }
            db.close();
        });
        while (ecrites < 20)
            QThread::msleep(1);
        QList<int> etapes;
        const sauvegarde::Resultat r = sauvegarde::sauvegarder(m_db->db_path(), m_dossier, [&](int p) { etapes << p; });
        stop = true;
        vendeur.join();
        QSqlDatabase::removeDatabase(QStringLiteral("vendeur"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.message, QStringLiteral("✅ Sauvegarde créée"));
        QVERIFY(QFileInfo(r.chemin).fileName().startsWith(QStringLiteral("backup_")));
        QVERIFY(compter(r.chemin, QStringLiteral("depenses")) >= avant + 20);
        const QByteArray octets = contenu(r.chemin);
        QCOMPARE(int(octets.at(18)), 1);   // rollback journal: readable alone
        QCOMPARE(int(octets.at(19)), 1);
        QVERIFY(sauvegarde::a_une_empreinte(r.chemin));
        QVERIFY(contenu(sauvegarde::chemin_empreinte(r.chemin))
                    .startsWith(QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex()));
        QCOMPARE(sauvegarde::refus_restauration(r.chemin), QString());
        QCOMPARE(etapes.last(), 100);
        QVERIFY(std::is_sorted(etapes.begin(), etapes.end()));
        QVERIFY(fichiers(m_dossier, QStringLiteral("en_cours_")).isEmpty());
    }

    // The sales the counter committed sit in the log until a checkpoint (the
    // counter's connection never runs one), and the copy's snapshot holds
    // every checkpoint back while it lasts: the backup carries the log into
    // the file itself once done, so that no sale's commit afterwards has all
    // of it to copy.
    void journal_reporte_dans_le_fichier()
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vendeur"));
            db.setDatabaseName(m_db->db_path());
            db.open();
            QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
            for (int i = 0; i < 50; ++i)
                QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO depenses (categorie, montant, description, "
                                                          "date_depense) VALUES ('Vente', 1, 'x', "
                                                          "'2026-01-01 10:00:00')")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("vendeur"));
        const qint64 ventes = depenses_en_base();
        QVERIFY(test_support::lignes_sans_le_journal(m_db->db_path(), QStringLiteral("depenses")) < ventes);
        const sauvegarde::Resultat r = sauvegarde::sauvegarder(m_db->db_path(), m_dossier);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(test_support::lignes_sans_le_journal(m_db->db_path(), QStringLiteral("depenses")), ventes);
    }

    // The copy lets the program's writers go first, but only for a moment:
    // one that keeps its transaction open for the whole copy (a long
    // import) slows each piece and never stops the backup, which holds what
    // was committed before it and nothing of that open transaction.
    void sauvegarde_malgre_une_ecriture_tenue()
    {
        // Several pieces of copy to let through.
        session_scope([](Session& s) {
            for (int i = 0; i < 1500; ++i)
                s.exec(QStringLiteral("INSERT INTO depenses (categorie, montant, description, date_depense) "
                                      "VALUES ('Loyer', 1, ?, '2026-01-01 10:00:00')"),
                       {QString(1000, QLatin1Char('x'))});
        });
        const int avant = depenses_en_base();
        std::atomic<bool> tenue{false};
        std::atomic<bool> finie{false};
        std::thread ecrivain([&] {
            session_scope([&](Session& s) {
                ajouter_depense(s, 9999);
                tenue = true;
                while (!finie)
                    QThread::msleep(5);
            });
        });
        while (!tenue)
            QThread::msleep(1);
        QCOMPARE(ecritures_en_cours(), 1);
        const sauvegarde::Resultat r = sauvegarde::sauvegarder(m_db->db_path(), m_dossier);
        finie = true;
        ecrivain.join();
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(sauvegarde::refus_restauration(r.chemin), QString());
        QCOMPARE(compter(r.chemin, QStringLiteral("depenses")), avant);
        QCOMPARE(depenses_en_base(), avant + 1);
    }

    void base_introuvable()
    {
        const auto r = sauvegarde::sauvegarder(QDir(m_dossier).filePath(QStringLiteral("absente.db")), m_dossier);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, QStringLiteral("Base introuvable"));
    }

    // Each file a restore must turn away, with the reason the user reads;
    // the live file and the rescue folder stay as they were, and nothing is
    // written outside the folder.
    void restauration_refusee_data()
    {
        QTest::addColumn<QString>("nature");
        QTest::addColumn<QString>("raison");
        QTest::newRow("texte") << QStringLiteral("texte") << QStringLiteral("❌ Erreur: le fichier n'est pas une base");
        QTest::newRow("copie tronquée") << QStringLiteral("tronquee")
                                        << QStringLiteral("❌ Erreur: la sauvegarde a été modifiée ou endommagée");
        QTest::newRow("un bit changé") << QStringLiteral("bit")
                                       << QStringLiteral("❌ Erreur: la sauvegarde a été modifiée ou endommagée");
        QTest::newRow("copie à la main tronquée")
            << QStringLiteral("main_tronquee") << QStringLiteral("❌ Erreur: le fichier est endommagé (il est incomplet)");
        QTest::newRow("copie à la main refusée") << QStringLiteral("sans_empreinte")
                                                 << QStringLiteral("❌ Erreur: cette sauvegarde n'a pas d'empreinte");
        // A shop's file that lacks what the next start cannot make without
        // losing anything: one of an earlier version, as the user is told.
        const QString anterieure = QStringLiteral("❌ Erreur: cette sauvegarde a été faite par une version antérieure "
                                                  "du programme, qui ne gardait pas tout ce que la version actuelle lit "
                                                  "(il manque %1) ; elle ne peut pas être restaurée");
        QTest::newRow("sans les livres") << QStringLiteral("sans_livres")
                                         << anterieure.arg(QStringLiteral("la table ecritures, la table lignes_ecriture"));
        QTest::newRow("sans la caisse") << QStringLiteral("sans_caisse")
                                        << anterieure.arg(QStringLiteral("la table mouvements_caisse"));
        QTest::newRow("colonne absente") << QStringLiteral("sans_colonne")
                                         << anterieure.arg(QStringLiteral("la colonne Factures.Montant_Paye"));
        QTest::newRow("autre base") << QStringLiteral("autre") << QStringLiteral("❌ Erreur: le fichier ne contient pas "
                                                                                 "toutes les données de la boutique");
        QTest::newRow("fichier effacé") << QStringLiteral("absent") << QStringLiteral("❌ Fichier introuvable");
        QTest::newRow("aucun choix") << QString() << QStringLiteral("❌ Aucune sélection");
        QTest::newRow("archive: plus grande que le disque")
            << QStringLiteral("zip_trop_grand") << QStringLiteral("❌ Erreur: le disque est plein : la restauration "
                                                                  "demande 2048 Mo libres");
        QTest::newRow("archive: plus qu'annoncé")
            << QStringLiteral("zip_taille_fausse") << QStringLiteral("dépasse la taille annoncée");
        QTest::newRow("archive: membre qui remonte")
            << QStringLiteral("zip_../pelvorpos.db") << QStringLiteral("ne contient pas pelvorpos.db");
        QTest::newRow("archive: membre absolu")
            << QStringLiteral("zip_/tmp/pelvorpos.db") << QStringLiteral("ne contient pas pelvorpos.db");
        QTest::newRow("archive: membre en sous-dossier")
            << QStringLiteral("zip_data/pelvorpos.db") << QStringLiteral("ne contient pas pelvorpos.db");
        QTest::newRow("archive: des zéros") << QStringLiteral("zip_zeros")
                                            << QStringLiteral("ne contient pas une base de données de la boutique");
    }

    void restauration_refusee()
    {
        QFETCH(QString, nature);
        QFETCH(QString, raison);
        const QString base = m_db->db_path();
        const QString fichier = nature.isEmpty() ? QString() : QDir(m_dossier).filePath(QStringLiteral("backup_x.db"));
        if (!fichier.isEmpty()) {
            QFile::remove(fichier);
            QFile::remove(sauvegarde::chemin_empreinte(fichier));
        }
        bool sans_empreinte_acceptee = true;
        QString archive;
        if (nature == QStringLiteral("texte")) {
            ecrire(fichier, "pas une base");
        } else if (nature == QStringLiteral("tronquee") || nature == QStringLiteral("bit")) {
            const auto bonne = sauvegarde::sauvegarder(base, m_dossier);
            QVERIFY(bonne.ok);
            QByteArray octets = contenu(bonne.chemin);
            if (nature == QStringLiteral("tronquee"))
                octets.truncate(octets.size() / 2);
            else
                octets[octets.size() / 2] = char(octets.at(octets.size() / 2) ^ 0x10);
            ecrire(bonne.chemin, octets);
            QVERIFY(QFile::rename(bonne.chemin, fichier));
            QVERIFY(QFile::rename(sauvegarde::chemin_empreinte(bonne.chemin), sauvegarde::chemin_empreinte(fichier)));
            sans_empreinte_acceptee = false;
        } else if (nature == QStringLiteral("main_tronquee")) {
            copie_a_la_main(base, fichier);
            const QByteArray octets = contenu(fichier);
            ecrire(fichier, octets.left(octets.size() / 2));
        } else if (nature == QStringLiteral("sans_empreinte")) {
            copie_a_la_main(base, fichier);
            sans_empreinte_acceptee = false;
        } else if (nature == QStringLiteral("sans_livres")) {
            copie_a_la_main(base, fichier, {QStringLiteral("DROP TABLE lignes_ecriture"), QStringLiteral("DROP TABLE ecritures")});
        } else if (nature == QStringLiteral("sans_caisse")) {
            copie_a_la_main(base, fichier, {QStringLiteral("DROP TABLE mouvements_caisse")});
        } else if (nature == QStringLiteral("sans_colonne")) {
            copie_a_la_main(base, fichier, {QStringLiteral("ALTER TABLE Factures DROP COLUMN Montant_Paye")});
        } else if (nature == QStringLiteral("autre")) {
            requete(fichier, QStringLiteral("CREATE TABLE autre (x)"));
        } else if (nature.startsWith(QStringLiteral("zip_"))) {
            archive = QDir(m_dossier).filePath(QStringLiteral("backup_piege.zip"));
            const QString instantane = QDir(m_db->folder()).filePath(QStringLiteral("instantane.db"));
            copie_a_la_main(base, instantane);
            const QByteArray vraie = contenu(instantane);
            if (nature == QStringLiteral("zip_trop_grand")) {
                // 2 GB said, the disk has 1 GB left.
                ecrire_zip(archive, {{"pelvorpos.db", vraie}});
                annoncer_taille(archive, quint32(2048) * 1048576 - quint32(QFileInfo(base).size()) - 16 * 1048576);
                platform::set_espace_libre([](const QString&) { return qint64(1024) * 1048576; });
            } else if (nature == QStringLiteral("zip_taille_fausse")) {
                ecrire_zip(archive, {{"pelvorpos.db", vraie}});
                annoncer_taille(archive, 8192);
            } else if (nature == QStringLiteral("zip_zeros")) {
                ecrire_zip(archive, {{"pelvorpos.db", QByteArray(4 << 20, '\0')}});
            } else {
                ecrire_zip(archive, {{nature.mid(4).toUtf8(), vraie}, {"../evasion.txt", "x"}});
            }
        }
        const int avant = depenses_en_base();
        const QByteArray empreinte = QCryptographicHash::hash(contenu(base), QCryptographicHash::Sha256);
        const QStringList dossier_avant = QDir(m_dossier).entryList(QDir::Files);
        const auto r = archive.isEmpty()
                           ? sauvegarde::restaurer(base, fichier, m_dossier, {}, sans_empreinte_acceptee)
                           : sauvegarde::restaurer_archive(base, archive, m_dossier);
        QVERIFY(!r.ok);
        QVERIFY(!r.base_ecrite);
        QVERIFY2(r.message.contains(raison), qPrintable(r.message));
        QCOMPARE(depenses_en_base(), avant);
        QCOMPARE(QCryptographicHash::hash(contenu(base), QCryptographicHash::Sha256), empreinte);
        QCOMPARE(QDir(m_dossier).entryList(QDir::Files), dossier_avant);
        QVERIFY(!QFile::exists(QDir(m_db->folder()).filePath(QStringLiteral("evasion.txt"))));
        platform::set_espace_libre({});
        if (!archive.isEmpty())
            QFile::remove(archive);
    }

    // A copy of a running shop's file says WAL in its header: SQLite, even
    // only reading it, would make its log and its index beside it and leave
    // them there (a reader may not remove them). Refused or restored, the
    // copy leaves the folder as it was, but for the rescue copy; one with its
    // log is never written, even where its own file cannot be opened for
    // writing or SQLite does not take the setting that keeps a closing
    // connection from checkpointing.
    void copie_en_wal_sans_trace_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QStringList>("sql");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("raison");
        QTest::addColumn<bool>("journal");   // copied with its own log
        QTest::addColumn<Copie>("copie");
        const QString nom = QStringLiteral("backup_wal.db");
        const Copie telle = Copie::telle_quelle;
        QTest::newRow("refusée : sans la caisse") << nom << QStringList{QStringLiteral("DROP TABLE mouvements_caisse")}
                                                 << 0 << QStringLiteral("il manque la table mouvements_caisse") << false
                                                 << telle;
        QTest::newRow("restaurée") << nom << QStringList() << 0 << QString() << false << telle;
        QTest::newRow("restaurée : autre taille de page") << nom << QStringList() << 8192 << QString() << false << telle;
        QTest::newRow("restaurée : nom à espaces, accent, # et %")
            << QStringLiteral("backup_copie de Aïcha #2 100%.db") << QStringList() << 0 << QString() << false << telle;
        QTest::newRow("restaurée : avec son journal") << nom << QStringList() << 0 << QString() << true << telle;
        QTest::newRow("restaurée : avec son journal, autre taille de page")
            << nom << QStringList() << 8192 << QString() << true << telle;
        QTest::newRow("refusée : avec son journal, sans la caisse")
            << nom << QStringList{QStringLiteral("DROP TABLE mouvements_caisse")} << 0
            << QStringLiteral("il manque la table mouvements_caisse") << true << telle;
        QTest::newRow("restaurée : avec son journal, fichier en lecture seule")
            << nom << QStringList() << 0 << QString() << true << Copie::fichier_en_lecture_seule;
        QTest::newRow("restaurée : avec son journal, réglage refusé par SQLite")
            << nom << QStringList() << 0 << QString() << true << Copie::reglage_refuse;
        QTest::newRow("restaurée : avec son journal, réglage non appliqué par SQLite")
            << nom << QStringList() << 0 << QString() << true << Copie::reglage_non_applique;
    }

    void copie_en_wal_sans_trace()
    {
        QFETCH(QString, nom);
        QFETCH(QStringList, sql);
        QFETCH(int, page);
        QFETCH(QString, raison);
        QFETCH(bool, journal);
        QFETCH(Copie, copie);
        const QString d = dossier(QStringLiteral("copies_wal"));
        for (const QString& f : QDir(d).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(d).filePath(f));
        const QString fichier = QDir(d).filePath(nom);
        copie_a_la_main(m_db->db_path(), fichier, sql);
        en_journal_wal(fichier, page);
        int dans_la_copie = compter(fichier, QStringLiteral("depenses"));
        if (journal) {
            avec_son_journal(fichier);
            ++dans_la_copie;
        }
        const auto rendre = qScopeGuard([&] {
            de_nouveau_inscriptible(fichier);
            copie_lue = Copie::telle_quelle;
        });
        if (copie == Copie::fichier_en_lecture_seule && !en_lecture_seule(fichier))
            QSKIP("ni ses droits ni l'attribut immuable n'empêchent ici d'écrire le fichier de la copie (root sans "
                  "CAP_LINUX_IMMUTABLE, ou un système de fichiers sans cet attribut)");
        const QStringList avant = QDir(d).entryList(QDir::Files | QDir::Hidden);
        const QByteArray octets = contenu(fichier) + contenu(fichier + QStringLiteral("-wal"));

        const int refus_avant = reglages_refuses;
        copie_lue = copie;
        const auto r = sauvegarde::restaurer(m_db->db_path(), fichier, d, {}, true);
        copie_lue = Copie::telle_quelle;
        if (copie == Copie::reglage_refuse || copie == Copie::reglage_non_applique)
            QVERIFY(reglages_refuses > refus_avant);
        QCOMPARE(r.ok, raison.isEmpty());
        // Read, never written: its log is not copied into it.
        QVERIFY(contenu(fichier) + contenu(fichier + QStringLiteral("-wal")) == octets);
        QVERIFY2(r.message.contains(raison), qPrintable(r.message));
        QStringList apres = QDir(d).entryList(QDir::Files | QDir::Hidden);
        if (r.ok) {
            QCOMPARE(depenses_en_base(), dans_la_copie);
            QVERIFY(apres.removeOne(QFileInfo(r.chemin).fileName()));
            QVERIFY(apres.removeOne(QFileInfo(sauvegarde::chemin_empreinte(r.chemin)).fileName()));
        }
        QCOMPARE(apres, avant);
    }

    // A backup of an earlier version, without the till's closings nor the
    // books' kept totals, loses nothing: it is restored, and the next start
    // makes those tables empty.
    void ancienne_sauvegarde_acceptee()
    {
        const QString fichier = QDir(m_dossier).filePath(QStringLiteral("backup_ancienne.db"));
        QStringList sql{QStringLiteral("DROP TABLE clotures_caisse"), QStringLiteral("DROP TABLE reports_totaux"),
                        QStringLiteral("DROP TABLE reports_bornes"), QStringLiteral("DROP TABLE reports_illisibles")};
        for (const QVariant& declencheur :
             requete(m_db->db_path(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
            sql << QStringLiteral("DROP TRIGGER \"%1\"").arg(declencheur.toString());
        copie_a_la_main(m_db->db_path(), fichier, sql);
        const int avant = depenses_en_base();
        const auto r = sauvegarde::restaurer(m_db->db_path(), fichier, m_dossier, {}, true);
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(r.base_ecrite);
        QCOMPARE(depenses_en_base(), avant);
        Registry::instance().create_missing(get_manager().get_session());
        creer_livres(m_db->db_path());
        QCOMPARE(compter(m_db->db_path(), QStringLiteral("clotures_caisse")), 0);
        QCOMPARE(compter(m_db->db_path(), QStringLiteral("reports_bornes")), 0);
        QFile::remove(fichier);
    }

    // The backup's rows become the live ones, read by the program's own
    // connection; the sale made after the backup is in the rescue copy,
    // which carries its own checksum.
    void restauration_reussie()
    {
        const auto copie = sauvegarde::sauvegarder(m_db->db_path(), m_dossier);
        QVERIFY(copie.ok);
        const int dans_la_copie = compter(copie.chemin, QStringLiteral("depenses"));
        session_scope([](Session& s) { ajouter_depense(s, 9999); });
        QCOMPARE(depenses_en_base(), dans_la_copie + 1);
        for (const QString& f : fichiers(m_dossier, QStringLiteral("rescue_")))
            QFile::remove(QDir(m_dossier).filePath(f));

        const auto r = sauvegarde::restaurer(m_db->db_path(), copie.chemin, m_dossier);
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(r.base_ecrite);
        QCOMPARE(r.message, QStringLiteral("✅ Restauration réussie"));
        QCOMPARE(depenses_en_base(), dans_la_copie);
        const QStringList secours = fichiers(m_dossier, QStringLiteral("rescue_"));
        QCOMPARE(secours, QStringList{QFileInfo(r.chemin).fileName()});
        QCOMPARE(compter(r.chemin, QStringLiteral("depenses")), dans_la_copie + 1);
        QCOMPARE(sauvegarde::refus_restauration(r.chemin), QString());
        QVERIFY(fichiers(m_dossier, QStringLiteral("en_cours_")).isEmpty());
        // The program goes on writing to the restored file.
        session_scope([](Session& s) { ajouter_depense(s, 10000); });
        QCOMPARE(depenses_en_base(), dans_la_copie + 1);
    }

    // A program selling on the file while the restore runs: every sale it
    // committed is in the rescue copy or, made after the restore, in the
    // live file; none falls between the two.
    void aucune_vente_entre_secours_et_restauration()
    {
        const auto copie = sauvegarde::sauvegarder(m_db->db_path(), m_dossier);
        QVERIFY(copie.ok);
        std::atomic<bool> stop{false};
        std::atomic<int> engagees{0};
        std::vector<int> numeros;
        std::thread vendeur([&] {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre_programme"));
            db.setDatabaseName(m_db->db_path());
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=20000"));
            db.open();
            QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            for (int i = 0; !stop; ++i) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("INSERT INTO depenses (categorie, montant, description, date_depense) "
                                         "VALUES ('Vente', 1, ?, '2026-01-01 10:00:00')"));
                q.addBindValue(QStringLiteral("vente %1").arg(i));
                if (q.exec()) {
                    numeros.push_back(i);
                    ++engagees;
                }
                // A busy counter, not a loop that never lets go of the file:
                // SQLite's lock waits are not fair, so one without pauses could
                // keep the restore waiting past its timeout on a loaded machine.
                QThread::msleep(1);
            }
            db.close();
        });
        while (engagees < 10)
            QThread::msleep(1);
        const auto r = sauvegarde::restaurer(m_db->db_path(), copie.chemin, m_dossier);
        const int apres = engagees;
        while (engagees < apres + 10)
            QThread::msleep(1);
        stop = true;
        vendeur.join();
        QSqlDatabase::removeDatabase(QStringLiteral("autre_programme"));
        QVERIFY2(r.ok, qPrintable(r.message));
        std::set<QString> trouvees;
        const QString sql = QStringLiteral("SELECT description FROM depenses WHERE description LIKE 'vente %'");
        for (const QString& f : {r.chemin, m_db->db_path()})
            for (const QVariant& v : requete(f, sql))
                trouvees.insert(v.toString());
        for (int n : numeros)
            QVERIFY2(trouvees.count(QStringLiteral("vente %1").arg(n)), qPrintable(QStringLiteral("vente %1 perdue").arg(n)));
    }

    // A backup whose page size is not the live file's is restored all the
    // same (the online backup cannot change it on a file in WAL mode).
    void autre_taille_de_page()
    {
        const QString fichier = QDir(m_dossier).filePath(QStringLiteral("backup_pages.db"));
        QFile::remove(fichier);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pages"));
            db.setDatabaseName(m_db->db_path());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA page_size=8192")));
            q.prepare(QStringLiteral("VACUUM INTO ?"));
            q.addBindValue(fichier);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("pages"));
        QCOMPARE(requete(fichier, QStringLiteral("PRAGMA page_size")).value(0).toInt(), 8192);
        const int dans_la_copie = compter(fichier, QStringLiteral("depenses"));
        session_scope([](Session& s) { ajouter_depense(s, 777); });
        const auto r = sauvegarde::restaurer(m_db->db_path(), fichier, m_dossier, {}, true);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(depenses_en_base(), dans_la_copie);
        QVERIFY(fichiers(m_dossier, QStringLiteral("en_cours_")).isEmpty());
        QFile::remove(fichier);
    }

    // Two programs back up the same file at the same moment: both succeed,
    // each with a file of its own that a restore takes.
    void deux_sauvegardes_a_la_fois_data()
    {
        QTest::addColumn<bool>("zip");
        QTest::newRow("copies") << false;
        QTest::newRow("archives") << true;
    }

    void deux_sauvegardes_a_la_fois()
    {
        QFETCH(bool, zip);
        const QString d = dossier(zip ? QStringLiteral("deux_zip") : QStringLiteral("deux_db"));
        std::barrier depart(2);
        sauvegarde::Resultat r[2];
        auto lancer = [&](int i) {
            depart.arrive_and_wait();
            r[i] = zip ? sauvegarde::archiver(m_db->db_path(), d, 10) : sauvegarde::sauvegarder(m_db->db_path(), d);
        };
        std::thread a(lancer, 0), b(lancer, 1);
        a.join();
        b.join();
        QVERIFY2(r[0].ok, qPrintable(r[0].message));
        QVERIFY2(r[1].ok, qPrintable(r[1].message));
        QVERIFY(r[0].chemin != r[1].chemin);
        for (const auto& x : r) {
            QVERIFY(QFileInfo(x.chemin).fileName().startsWith(QStringLiteral("backup_")));
            if (zip)
                QVERIFY(archive_lisible(x.chemin));
            else
                QCOMPARE(sauvegarde::refus_restauration(x.chemin), QString());
        }
        QVERIFY(fichiers(d, QStringLiteral("en_cours_")).isEmpty());
    }

    // Killed at any moment, a backup leaves only files the next operation
    // removes, and never a partial one under a backup's name.
    void tuee_en_pleine_sauvegarde_data()
    {
        QTest::addColumn<QString>("genre");
        QTest::newRow("copie") << QStringLiteral("db");
        QTest::newRow("archive") << QStringLiteral("zip");
    }

    void tuee_en_pleine_sauvegarde()
    {
        QFETCH(QString, genre);
        // A file big enough for a kill to land inside a copy.
        const QString fichier = QDir(m_db->folder()).filePath(QStringLiteral("grande_%1.db").arg(genre));
        if (!QFile::exists(fichier)) {
            copie_a_la_main(m_db->db_path(), fichier);
            requete(fichier, QStringLiteral("PRAGMA journal_mode=WAL"));
            requete(fichier, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                                            "i < 12000) INSERT INTO depenses (categorie, montant, description, "
                                            "date_depense) SELECT 'Transport', i, hex(randomblob(300)), "
                                            "'2025-01-01 10:00:00' FROM n"));
        }
        const QString d = dossier(QStringLiteral("tuee_") + genre);
        QElapsedTimer chrono;
        chrono.start();
        int tours = 0;
        int interrompues = 0;
        while (tours < 12 && chrono.elapsed() < 40000) {
            QProcess enfant;
            enfant.setStandardOutputFile(QProcess::nullDevice());
            enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--sauvegardeur"), fichier, d, genre});
            QVERIFY(enfant.waitForStarted(5000));
            const QString pas_pret = attendre_pret(enfant);
            QVERIFY2(pas_pret.isEmpty(), qPrintable(pas_pret));
            QThread::msleep(QRandomGenerator::global()->bounded(10, 1000));
            enfant.kill();   // SIGKILL: no cleanup of any kind
            QVERIFY(enfant.waitForFinished(5000));
            ++tours;
            if (!fichiers(d, QStringLiteral("en_cours_")).isEmpty())
                ++interrompues;
        }
        // The kills did land inside copies.
        QVERIFY(interrompues > 0);
        // Even a lock killed before its id was written is a moment old.
        QThread::msleep(1100);
        // The next operation clears what the killed ones left.
        const auto suivante = genre == QStringLiteral("zip") ? sauvegarde::archiver(fichier, d, 1000)
                                                             : sauvegarde::sauvegarder(fichier, d);
        QVERIFY2(suivante.ok, qPrintable(suivante.message));
        QCOMPARE(fichiers(d, QStringLiteral("en_cours_")), QStringList());
        const QStringList finales = fichiers(d, QStringLiteral("backup_"));
        QVERIFY(!finales.isEmpty());
        for (const QString& nom : finales) {
            const QString chemin = QDir(d).filePath(nom);
            if (genre == QStringLiteral("zip"))
                QVERIFY2(archive_lisible(chemin), qPrintable(nom));
            else
                QCOMPARE(sauvegarde::refus_restauration(chemin) + nom, nom);
        }
        qInfo("%d interruptions (%d en pleine copie), %lld sauvegardes complètes", tours, interrompues,
              qint64(finales.size()));
    }

    // The cleaning removes only the program's temporary names, and none of
    // a live operation of another program.
    void nettoyage_respecte_les_autres()
    {
        const QString d = dossier(QStringLiteral("nettoyage"));
        QProcess enfant;
        enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--verrou"), d});
        QVERIFY(enfant.waitForStarted(5000));
        const QString pas_pret = attendre_pret(enfant);
        QVERIFY2(pas_pret.isEmpty(), qPrintable(pas_pret));
        const QString a_moi = QDir(d).filePath(QStringLiteral("en_cours_de_lecture.txt"));
        ecrire(a_moi, "les notes du gérant");
        ecrire(QDir(d).filePath(QStringLiteral("backup_20240101_000000.db")), "x");
        const QString ancien = QDir(d).filePath(QStringLiteral("en_cours_backup_20200101_000000.db"));
        ecrire(ancien, "reste d'une version précédente");
        {
            QFile f(ancien);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
        }
        const QString recent = QDir(d).filePath(QStringLiteral("en_cours_backup_20990101_000000.db"));
        ecrire(recent, "peut-être en cours");
        // Killed between making its lock and writing its id into it.
        const QString muet = QStringLiteral("en_cours_0-7");
        ecrire(QDir(d).filePath(muet + QStringLiteral(".lock")), "");
        ecrire(QDir(d).filePath(muet + QStringLiteral("_backup_.db")), "à moitié");
        // The live operation's lock is older than any age the cleaning allows.
        QThread::msleep(1100);

        sauvegarde::nettoyer_restes(d);
        QCOMPARE(fichiers(d, muet), QStringList());
        const QString id = QStringLiteral("en_cours_%1-1").arg(enfant.processId());
        QCOMPARE(fichiers(d, id), (QStringList{id + QStringLiteral(".lock"), id + QStringLiteral("_backup_.db")}));
        QVERIFY(!QFile::exists(ancien));
        QVERIFY(QFile::exists(recent));

        enfant.kill();
        QVERIFY(enfant.waitForFinished(5000));
        sauvegarde::nettoyer_restes(d);
        QCOMPARE(fichiers(d, id), QStringList());
        QVERIFY(QFile::exists(a_moi));
        QVERIFY(QFile::exists(recent));
        QVERIFY(QFile::exists(QDir(d).filePath(QStringLiteral("backup_20240101_000000.db"))));
    }

    void archive_aller_retour_et_rotation()
    {
        const QString dossier = QDir(m_db->folder()).filePath(QStringLiteral("zip"));
        QDir().mkpath(dossier);
        // Five older archives, the oldest first.
        for (int i = 0; i < 5; ++i) {
            const QString ancien = QDir(dossier).filePath(QStringLiteral("backup_2020010%1_000000.zip").arg(i));
            QFile f(ancien);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            f.close();
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-10 + i), QFileDevice::FileModificationTime));
        }
        const QString etranger = QDir(dossier).filePath(QStringLiteral("photos.zip"));
        ecrire_zip(etranger, {{"a.txt", "a"}});

        const int avant = depenses_en_base();
        const auto r = sauvegarde::archiver(m_db->db_path(), dossier, 3);
        QVERIFY2(r.ok, qPrintable(r.message));
        QVERIFY(r.message.startsWith(QStringLiteral("Sauvegarde effectuée: backup_")));
        const QStringList restantes = QDir(dossier).entryList({QStringLiteral("backup_*.zip")}, QDir::Files);
        QCOMPARE(restantes.size(), 3);
        QVERIFY(restantes.contains(QFileInfo(r.chemin).fileName()));
        QVERIFY(restantes.contains(QStringLiteral("backup_20200104_000000.zip")));
        QVERIFY(QFile::exists(etranger));
        QVERIFY(fichiers(dossier, QStringLiteral("en_cours_")).isEmpty());

        session_scope([](Session& s) { ajouter_depense(s, 424242); });
        const auto retour = sauvegarde::restaurer_archive(m_db->db_path(), r.chemin, dossier);
        QVERIFY2(retour.ok, qPrintable(retour.message));
        QVERIFY(retour.base_ecrite);
        QCOMPARE(depenses_en_base(), avant);
        QVERIFY(fichiers(dossier, QStringLiteral("en_cours_")).isEmpty());
    }

    // An archive damaged after it was written: its CRC refuses it. A run of
    // bytes, not one bit: a bit of a match's distance into a run of zeros
    // may decode to the same content, which the restore rightly takes.
    void archive_endommagee()
    {
        const QString d = dossier(QStringLiteral("zip_abimee"));
        const auto r = sauvegarde::archiver(m_db->db_path(), d, 3);
        QVERIFY2(r.ok, qPrintable(r.message));
        QByteArray octets = contenu(r.chemin);
        for (qsizetype i = octets.size() / 2; i < octets.size() / 2 + 64; ++i)
            octets[i] = char(~octets.at(i));
        ecrire(r.chemin, octets);
        const int avant = depenses_en_base();
        const auto retour = sauvegarde::restaurer_archive(m_db->db_path(), r.chemin, d);
        QVERIFY(!retour.ok);
        QVERIFY(!retour.base_ecrite);
        QVERIFY2(retour.message.startsWith(QStringLiteral("❌ Erreur: l'archive est endommagée")), qPrintable(retour.message));
        QCOMPARE(depenses_en_base(), avant);
        QVERIFY(fichiers(d, QStringLiteral("en_cours_")).isEmpty());
    }

    // The question names the backup's date and what it replaces, read from
    // the stamp of its name.
    void ce_que_la_restauration_remplace()
    {
        const QString texte = sauvegarde::ce_que_remplace(QDir(m_dossier).filePath(QStringLiteral("backup_20240315_143022.db")));
        QVERIFY2(texte.startsWith(QStringLiteral("La sauvegarde du 15/03/2024 à 14:30 remplacera toute la base "
                                                 "actuelle : ce qui a été enregistré depuis")),
                 qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("copie de secours")));
        QCOMPARE(sauvegarde::date_sauvegarde(QStringLiteral("backup_20240315_143022_2.zip")),
                 QDateTime(QDate(2024, 3, 15), QTime(14, 30, 22)));
    }
};

int main(int argc, char** argv)
{
    if (!test_support::finir_avec_le_parent(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    if (argc >= 5 && QByteArray(argv[1]) == "--sauvegardeur")
        return sauvegardeur(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                            QString::fromLocal8Bit(argv[4]));
    if (argc >= 3 && QByteArray(argv[1]) == "--verrou")
        return verrouilleur(QString::fromLocal8Bit(argv[2]));
    TstSauvegardeBase t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_sauvegarde_base.moc"
