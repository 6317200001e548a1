// A workbook or an archive export killed (SIGKILL) in the middle of writing
// leaves its hidden part file and its lock beside the target; the next
// export of the same file removes them, and nothing else: never a running
// export's file, never another file. The target is never partial.
//
// The test executable, started with "--exporter <genre> <fichier> <signal>",
// writes that export over a few hundred entries and, once its part file
// stands, creates <signal> and waits for good; the test kills it there.

#include "livres_export.h"
#include "support/classeur_xlsx.h"
#include "support/programme_enfant.h"

#include "comptabilite_pelvor/export/banana.h"
#include "comptabilite_pelvor/export/excel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

using namespace livres_export;
using exports::ExportBanana;
using exports::ExportExcel;
using exports::FichierProvisoire;
using exports::Progression;

namespace {

const QString CLASSEUR = QStringLiteral("classeur");
const QString ARCHIVE = QStringLiteral("archive");

// Three hundred entries: the progress callback runs many times meanwhile.
void remplir(Livres &l) {
    for (int i = 0; i < 300; ++i)
        l.placer(QDate(2026, 1, 1).addDays(i % 360), QStringLiteral("Vente %1").arg(i), {D("571", 100 + i), C("701", 100 + i)},
                 QStringLiteral("VT"), QStringLiteral("VTE-%1").arg(i));
}

docs::Resultat exporter(const QString &genre, const MoteurComptable &m, const QString &fichier,
                        const Progression &progression = {}) {
    if (genre == CLASSEUR) return ExportExcel(m).ecrire(fichier, std::nullopt, std::nullopt, false, progression);
    return ExportBanana(m).ecrire(fichier, std::nullopt, progression);
}

// The names a killed export of `cible` may leave: ".<name>.<hex>.part" and its lock.
QStringList provisoires(const QString &cible) {
    const QFileInfo f(cible);
    return f.dir().entryList({QStringLiteral(".") + f.fileName() + QStringLiteral(".*.part*")},
                             QDir::Files | QDir::Hidden);
}

// The child: stops for good once its part file stands.
int enfant(const QString &genre, const QString &fichier, const QString &signal) {
    Livres l;
    remplir(l);
    const docs::Resultat r = exporter(genre, l.moteur, fichier, [&](qint64, qint64) {
        if (provisoires(fichier).filter(QRegularExpression(QStringLiteral("\\.part$"))).isEmpty()) return true;
        QFile s(signal);
        if (s.open(QIODevice::WriteOnly)) s.close();
        for (;;) QThread::sleep(60);
        return true;
    });
    return r.ok ? 0 : 1;
}

// What a spreadsheet program or Banana opens: the file reads as a ZIP whose
// entries all decompress.
bool archive_entiere(const QString &chemin) {
    QString erreur;
    const QString lu = test_support::python(QStringLiteral(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print(z.testzip() is None and len(z.namelist()) > 3)
)"),
                                            {chemin}, &erreur);
    if (lu.trimmed() != QLatin1String("True")) qWarning() << erreur;
    return lu.trimmed() == QLatin1String("True");
}

}  // namespace

class TstExportInterrompu : public QObject {
    Q_OBJECT

private slots:
    void tue_puis_repris_data() {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("nom");
        QTest::newRow("classeur") << CLASSEUR << "livres.xlsx";
        QTest::newRow("archive") << ARCHIVE << "livres.ac2";
    }
    void tue_puis_repris() {
        QFETCH(QString, genre);
        QFETCH(QString, nom);
        QTemporaryDir dossier, signaux;
        const QString cible = dossier.filePath(nom);
        Livres l;
        remplir(l);
        QVERIFY(exporter(genre, l.moteur, cible).ok);
        const QByteArray avant = contenu(cible);

        QProcess p;
        const QString signal = signaux.filePath(QStringLiteral("pret"));
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--exporter"), genre, cible, signal});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(signal), 60000);
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);

        // The target is the earlier export, whole; the killed one's files stand beside it.
        QCOMPARE(contenu(cible), avant);
        QCOMPARE(provisoires(cible).size(), 2);
        const QStringList restes = provisoires(cible);
        QVERIFY2(restes.filter(QRegularExpression(QStringLiteral("^\\.%1\\.[0-9a-f]{16}\\.part(\\.lock)?$")
                                                      .arg(QRegularExpression::escape(nom))))
                         .size() == 2,
                 qPrintable(restes.join(' ')));

        // The next export of the same file leaves only the file, whole.
        QVERIFY(exporter(genre, l.moteur, cible).ok);
        QCOMPARE(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList{nom});
        QVERIFY(archive_entiere(cible));
    }

    // A running export's part file (its lock held by a live process, here
    // this one) and every file of another name stay; two exports of one
    // target at once draw two names.
    void rien_d_autre() {
        QTemporaryDir dossier;
        const QString cible = dossier.filePath(QStringLiteral("livres.xlsx"));
        const QString vivant = dossier.filePath(QStringLiteral(".livres.xlsx.0123456789abcdef.part"));
        QLockFile verrou(vivant + QStringLiteral(".lock"));
        verrou.setStaleLockTime(0);
        QVERIFY(verrou.tryLock(0));
        ecrire_fichier(vivant, "en cours");
        const QStringList autres{QStringLiteral(".livres.xlsx.part"), QStringLiteral(".autre.xlsx.0123456789abcdef.part"),
                                 QStringLiteral(".livres.xlsx.0123456789ABCDEF.part"), QStringLiteral("livres.xlsx.lock"),
                                 QStringLiteral(".livres.xlsx.0123456789abcdef.partie")};
        for (const QString &a : autres) ecrire_fichier(dossier.filePath(a), "à garder");

        Livres l;
        remplir(l);
        {
            FichierProvisoire un(cible), deux(cible);
            QVERIFY(un.chemin() != deux.chemin());
            QVERIFY(QFileInfo::exists(un.chemin()) && QFileInfo::exists(deux.chemin()));
        }
        QVERIFY(exporter(CLASSEUR, l.moteur, cible).ok);
        QCOMPARE(contenu(vivant), QByteArray("en cours"));
        for (const QString &a : autres) QVERIFY2(contenu(dossier.filePath(a)) == "à garder", qPrintable(a));
        QCOMPARE(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden).size(), autres.size() + 3);
    }
};

int main(int argc, char **argv) {
    if (!test_support::finir_avec_le_parent(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    if (argc >= 5 && QByteArray(argv[1]) == "--exporter")
        return enfant(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    TstExportInterrompu t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_export_interrompu.moc"
