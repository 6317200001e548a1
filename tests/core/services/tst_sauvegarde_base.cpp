// Backups by SQLite's online backup while the shop sells, and restores that
// take only a sound shop file, keep a rescue copy and put its content in the
// live file that the program's own connections then read.
#include "core/db/session.h"
#include "core/services/sauvegarde_base.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <zip.h>

#include <atomic>
#include <thread>

namespace {

int compter(const QString& fichier, const QString& table)
{
    const QString nom = QStringLiteral("compte_%1").arg(quintptr(&fichier));
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom);
        db.setDatabaseName(fichier);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)) && q.next())
                n = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(nom);
    return n;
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
    return QDir(dossier).entryList({prefixe + QLatin1Char('*')}, QDir::Files);
}

// An archive holding the given members (name -> content).
void ecrire_zip(const QString& chemin, const QList<QPair<QByteArray, QByteArray>>& membres)
{
    int e = 0;
    zip_t* z = zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &e);
    QVERIFY(z);
    for (const auto& [nom, contenu] : membres) {
        void* copie = malloc(size_t(contenu.size()));
        memcpy(copie, contenu.constData(), size_t(contenu.size()));
        zip_source_t* src = zip_source_buffer(z, copie, zip_uint64_t(contenu.size()), 1);
        QVERIFY(zip_file_add(z, nom.constData(), src, ZIP_FL_OVERWRITE) >= 0);
    }
    QCOMPARE(zip_close(z), 0);
}

} // namespace

class TstSauvegardeBase : public QObject {
    Q_OBJECT
    std::unique_ptr<test_support::TempShopDatabase> m_db;
    QString m_dossier;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_dossier = QDir(m_db->folder()).filePath(QStringLiteral("sauvegardes"));
        session_scope([](Session& s) {
            for (int i = 0; i < 200; ++i)
                ajouter_depense(s, i);
        });
    }

    // Another connection keeps writing while the copy runs: the copy is
    // sound and holds every row committed before it started.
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
        QCOMPARE(sauvegarde::refus_restauration(r.chemin), QString());
        QCOMPARE(etapes.last(), 100);
        QVERIFY(std::is_sorted(etapes.begin(), etapes.end()));
        QVERIFY(fichiers(m_dossier, QStringLiteral("en_cours_")).isEmpty());
    }

    void base_introuvable()
    {
        const auto r = sauvegarde::sauvegarder(QDir(m_dossier).filePath(QStringLiteral("absente.db")), m_dossier);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, QStringLiteral("Base introuvable"));
    }

    void restauration_refusee_data()
    {
        QTest::addColumn<QString>("nature");
        QTest::addColumn<QString>("debut");
        QTest::newRow("texte") << QStringLiteral("texte") << QStringLiteral("❌ Erreur: le fichier n'est pas");
        QTest::newRow("copie tronquée") << QStringLiteral("tronquee") << QStringLiteral("❌ Erreur: ");
        QTest::newRow("sans les tables") << QStringLiteral("vide") << QStringLiteral("❌ Erreur: le fichier ne contient pas");
        QTest::newRow("fichier effacé") << QStringLiteral("absent") << QStringLiteral("❌ Fichier introuvable");
        QTest::newRow("aucun choix") << QString() << QStringLiteral("❌ Aucune sélection");
    }

    void restauration_refusee()
    {
        QFETCH(QString, nature);
        QFETCH(QString, debut);
        QDir().mkpath(m_dossier);
        const QString fichier = nature.isEmpty() ? QString() : QDir(m_dossier).filePath(QStringLiteral("backup_x.db"));
        QFile::remove(fichier);
        if (nature == QStringLiteral("texte")) {
            QFile f(fichier);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("pas une base");
        } else if (nature == QStringLiteral("tronquee")) {
            const auto bonne = sauvegarde::sauvegarder(m_db->db_path(), m_dossier);
            QFile source(bonne.chemin);
            QVERIFY(source.open(QIODevice::ReadOnly));
            const QByteArray octets = source.readAll();
            QFile f(fichier);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(octets.left(octets.size() / 2));
        } else if (nature == QStringLiteral("vide")) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vide"));
            db.setDatabaseName(fichier);
            db.open();
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE autre (x)"));
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("vide"));
        }
        const int avant = depenses_en_base();
        const int secours = fichiers(m_dossier, QStringLiteral("rescue_")).size();
        const auto r = sauvegarde::restaurer(m_db->db_path(), fichier, m_dossier);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.startsWith(debut), qPrintable(r.message));
        QCOMPARE(depenses_en_base(), avant);
        QCOMPARE(fichiers(m_dossier, QStringLiteral("rescue_")).size(), secours);
    }

    // The backup's rows become the live ones, read by the program's own
    // connection; the sale made after the backup is in the rescue copy.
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
        QCOMPARE(r.message, QStringLiteral("✅ Restauration réussie"));
        QCOMPARE(depenses_en_base(), dans_la_copie);
        const QStringList secours = fichiers(m_dossier, QStringLiteral("rescue_"));
        QCOMPARE(secours.size(), 1);
        QCOMPARE(compter(QDir(m_dossier).filePath(secours.first()), QStringLiteral("depenses")), dans_la_copie + 1);
        // The program goes on writing to the restored file.
        session_scope([](Session& s) { ajouter_depense(s, 10000); });
        QCOMPARE(depenses_en_base(), dans_la_copie + 1);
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

        session_scope([](Session& s) { ajouter_depense(s, 424242); });
        const auto retour = sauvegarde::restaurer_archive(m_db->db_path(), r.chemin, dossier);
        QVERIFY2(retour.ok, qPrintable(retour.message));
        QCOMPARE(depenses_en_base(), avant);
    }

    // Members whose names would lead anywhere are never written: only the
    // member named after the database, at the root, is read.
    void archive_piegee_data()
    {
        QTest::addColumn<QByteArray>("membre");
        QTest::newRow("remonte") << QByteArray("../pelvorpos.db");
        QTest::newRow("absolu") << QByteArray("/tmp/pelvorpos.db");
        QTest::newRow("sous-dossier") << QByteArray("data/pelvorpos.db");
    }

    void archive_piegee()
    {
        QFETCH(QByteArray, membre);
        const QString dossier = QDir(m_db->folder()).filePath(QStringLiteral("piege"));
        QDir().mkpath(dossier);
        const QString archive = QDir(dossier).filePath(QStringLiteral("backup_piege.zip"));
        QFile source(m_db->db_path());
        QVERIFY(source.open(QIODevice::ReadOnly));
        ecrire_zip(archive, {{membre, source.readAll()}, {"../evasion.txt", "x"}});
        const int avant = depenses_en_base();
        const auto r = sauvegarde::restaurer_archive(m_db->db_path(), archive, dossier);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(QStringLiteral("ne contient pas pelvorpos.db")), qPrintable(r.message));
        QCOMPARE(depenses_en_base(), avant);
        QVERIFY(!QFile::exists(QDir(m_db->folder()).filePath(QStringLiteral("evasion.txt"))));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/pelvorpos.db")) || membre != "/tmp/pelvorpos.db");
    }
};

QTEST_MAIN(TstSauvegardeBase)
#include "tst_sauvegarde_base.moc"
