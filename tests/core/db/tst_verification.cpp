// The quick check of a shop file: silent on a sound file, a French sentence
// on one with damaged pages in the middle; the files that are no database.
#include "core/db/verification.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// Builds real SQLite files in a temporary folder, spoils or replaces their bytes, then compares
// what the verification functions say about them. The database slots go through base_remplie,
// which hands back the path of a file whose connection is already closed, so a slot may rewrite
// bytes on disk before the check opens it. The slots share one folder for the life of the object,
// so each works on a file name of its own.
class TestVerification : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_dossier;

    QString base_remplie(const QString& nom)
    {
        const QString chemin = QDir(m_dossier.path()).filePath(nom);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom);
            db.setDatabaseName(chemin);
            if (!db.open())
                qFatal("ouverture impossible");
            QSqlQuery q(db);
            q.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, texte TEXT)"));
            q.exec(QStringLiteral("CREATE INDEX t_texte ON t(texte)"));
            q.exec(QStringLiteral("BEGIN"));
            for (int i = 0; i < 3000; ++i)
                q.exec(QStringLiteral("INSERT INTO t (texte) VALUES ('ligne %1 %2')").arg(i).arg(QString(40, QLatin1Char('x'))));
            q.exec(QStringLiteral("COMMIT"));
            db.close();
        }
        // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed; the inner
        // block has destroyed both by now.
        QSqlDatabase::removeDatabase(nom);
        return chemin;
    }

private slots:
    void base_saine() { QVERIFY(verifier_integrite_rapide(base_remplie(QStringLiteral("saine.db"))).isEmpty()); }

    void pages_endommagees_au_milieu()
    {
        const QString chemin = base_remplie(QStringLiteral("abimee.db"));
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Integer division lands on a page boundary, taking pages of 4096 bytes: a file of 81
        // pages gives 40 * 4096 = 163840. The write starts 16 bytes in, past the page's b-tree
        // header, and ends at 2064, so one page is hit and the file header stays sound.
        const qint64 milieu = (f.size() / 4096 / 2) * 4096;
        f.seek(milieu + 16);
        f.write(QByteArray(2048, char(0x5A)));
        f.close();
        const QString probleme = verifier_integrite_rapide(chemin);
        QVERIFY(!probleme.isEmpty());
        QVERIFY2(probleme.contains(QStringLiteral("pages endommagées")), qPrintable(probleme));
        QVERIFY(probleme.contains(QDir::toNativeSeparators(chemin)));
    }

    void fichiers_qui_ne_sont_pas_des_bases_data()
    {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("vide") << QByteArray() << "est vide (0 octet)";
        QTest::newRow("texte") << QByteArray("bonjour, ceci n'est pas une base") << "n'est pas une base de données";
    }
    void fichiers_qui_ne_sont_pas_des_bases()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(QString, attendu);
        const QString chemin = QDir(m_dossier.path()).filePath(QStringLiteral("autre.db"));
        QFile f(chemin);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenu);
        f.close();
        QVERIFY_THROWS_EXCEPTION(FichierBaseEndommage, verifier_fichier_base(chemin));
        QVERIFY(probleme_fichier_base(chemin).contains(attendu));
        // The check must leave a refused file as it was: still 0 bytes for the empty one.
        QCOMPARE(QFileInfo(chemin).size(), qint64(contenu.size()));
        QVERIFY(probleme_fichier_base(QDir(m_dossier.path()).filePath(QStringLiteral("absente.db"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestVerification)
#include "tst_verification.moc"
