// The shop file's log stays small whoever writes and at any pace: sales or
// payments made without pause through the controllers, the books loaded and
// posting each one, by one program or two on the same file. While the burst
// lasts the log stays under a bound; once it ends, the disk is given back.
//
// The test executable, started with "--vendeur <file> <ms>", is the second
// program: it loads the books on the file and sells for that long.
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/points_de_controle.h"
#include "core/signals/global_signals.h"
#include "support/evenements_boutique.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <spdlog/spdlog.h>

#include <memory>

using namespace test_support;

namespace {

constexpr qint64 MO = 1024 * 1024;
// What the log may reach while a burst lasts, and once it has ended: the
// file the checkpoints keep.
constexpr qint64 BORNE_PENDANT = 64 * MO;
const qint64 BORNE_APRES = PointsDeControle::Options{}.reste_octets;
constexpr int DUREE_RAFALE_MS = 6000;

qint64 taille_du_journal(const QString& fichier)
{
    return QFileInfo(fichier + QStringLiteral("-wal")).size();
}

// `operation` again and again for `duree_ms`, the posted signals handed to
// the books as the program's loop does; the largest log seen.
struct Rafale {
    int operations = 0;
    int refusees = 0;
    qint64 journal_max = 0;
};
Rafale rafale(const QString& fichier, int duree_ms, const std::function<bool()>& operation)
{
    Rafale r;
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < duree_ms) {
        ++r.operations;
        if (!operation())
            ++r.refusees;
        QCoreApplication::processEvents();
        r.journal_max = std::max(r.journal_max, taille_du_journal(fichier));
    }
    return r;
}

// The second program: the books on the same file, selling for `duree_ms`;
// the file "<file>.pret" says its books are loaded.
int vendeur(const QString& fichier, int duree_ms)
{
    spdlog::set_level(spdlog::level::off);
    init_db(fichier);
    ProcessSignals signaux;
    const Boutique boutique = Boutique::existante();
    LivresBoutique livres;
    livres.integration().attendre_chargement();
    QFile pret(fichier + QStringLiteral(".pret"));
    pret.open(QIODevice::WriteOnly);
    const Rafale r = rafale(fichier, duree_ms, [&] { return boutique.vendre(100, QStringLiteral("ESPECES")) > 0; });
    return r.refusees == 0 ? 0 : 1;
}

} // namespace

class TstPointsDeControle : public QObject {
    Q_OBJECT

    std::unique_ptr<TempShopDatabase> m_base;
    std::unique_ptr<ProcessSignals> m_signaux;

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        m_signaux = std::make_unique<ProcessSignals>();
    }

    void init()
    {
        m_base.reset();
        m_base = std::make_unique<TempShopDatabase>();
    }

    void journal_borne_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("deux_programmes");
        QTest::newRow("ventes") << QStringLiteral("vente") << false;
        QTest::newRow("paiements de clients") << QStringLiteral("paiement") << false;
        QTest::newRow("deux programmes qui vendent") << QStringLiteral("vente") << true;
    }

    void journal_borne()
    {
        QFETCH(QString, operation);
        QFETCH(bool, deux_programmes);
        const QString fichier = m_base->db_path();
        const Boutique boutique = Boutique::preparer();
        // A debt the payments take from, a franc at a time.
        if (operation == QStringLiteral("paiement"))
            QVERIFY(boutique.vendre(1'000'000'000, QStringLiteral("CREDIT"), 0) > 0);
        LivresBoutique livres;
        livres.integration().attendre_chargement();

        QProcess autre;
        if (deux_programmes) {
            autre.setStandardOutputFile(QProcess::nullDevice());
            autre.setStandardErrorFile(QProcess::nullDevice());
            autre.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--vendeur"), fichier, QString::number(DUREE_RAFALE_MS)});
            QVERIFY(autre.waitForStarted(5000));
            // Its books loaded, it sells.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(fichier + QStringLiteral(".pret")), 20000);
        }
        const auto une = [&] {
            return operation == QStringLiteral("vente") ? boutique.vendre(100, QStringLiteral("ESPECES")) > 0
                                                        : boutique.payer_client(1, std::nullopt) > 0;
        };
        const Rafale r = rafale(fichier, DUREE_RAFALE_MS, une);
        if (deux_programmes) {
            // It may have ended while the burst handed the events over.
            if (autre.state() != QProcess::NotRunning)
                QVERIFY(autre.waitForFinished(DUREE_RAFALE_MS + 20000));
            QCOMPARE(autre.exitStatus(), QProcess::NormalExit);
            QCOMPARE(autre.exitCode(), 0);
        }
        qInfo("%d opérations, journal au plus %lld Mo", r.operations, r.journal_max / MO);
        QCOMPARE(r.refusees, 0);
        QVERIFY2(r.journal_max < BORNE_PENDANT, qPrintable(QString::number(r.journal_max / MO) + " Mo"));
        QTRY_VERIFY2_WITH_TIMEOUT(taille_du_journal(fichier) < BORNE_APRES,
                                  qPrintable(QString::number(taille_du_journal(fichier) / MO) + " Mo"), 20000);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 4 && QByteArray(argv[1]) == "--vendeur")
        return vendeur(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    TstPointsDeControle t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_points_de_controle.moc"
