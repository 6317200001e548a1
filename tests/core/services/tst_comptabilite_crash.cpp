// A till killed while selling never leaves a sale without its entry, nor a
// sale with two: the next start's catch-up posts what the kill interrupted.
//
// The test executable, started with "--vendeur <file>", starts the books on
// the file (with their catch-up) and sells in a loop through the sales
// controller, every sale posted by the integration; the test kills it
// (SIGKILL) at varied moments.
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <memory>

using namespace test_support;

namespace {

std::unique_ptr<ComptabiliteIntegration> livres(const QString& fichier)
{
    auto chargeur = std::make_shared<comptabilite_pelvor::syscohada::ChargeurPlanComptable>();
    chargeur->charger();
    auto integration = std::make_unique<ComptabiliteIntegration>(
        std::make_shared<comptabilite_pelvor::stockage::StockageSQLAlchemy>(fichier), chargeur);
    integration->demarrer(false);
    return integration;
}

int vendeur(const QString& fichier)
{
    spdlog::set_level(spdlog::level::off);
    init_db(fichier);
    ProcessSignals signaux;
    auto compta = livres(fichier);
    compta->connecter_signaux(global_signals());
    VenteController vente(1);
    QList<qint64> produits;
    session_scope([&](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT id FROM produit ORDER BY id"));
        while (q.next())
            produits << q.value(0).toLongLong();
    });
    auto* hasard = QRandomGenerator::global();
    bool annonce = false;
    for (;;) {
        vente.reinitialiser_vente();
        const qint64 id = produits.at(int(hasard->bounded(produits.size())));
        vente.ajouter_produit(id, QStringLiteral("P"), QString(), 1 + hasard->bounded(3), QStringLiteral("Unité"), 100);
        vente.valider_vente();
        if (!annonce) {
            std::fputs("PRET\n", stderr);
            std::fflush(stderr);
            annonce = true;
        }
    }
}

qint64 compter(const QString& fichier, const QString& sql)
{
    SessionManager m(fichier);
    m.init();
    QSqlQuery q = m.get_session().exec(sql);
    return q.next() ? q.value(0).toLongLong() : -1;
}

} // namespace

class TstComptabiliteCrash : public QObject {
    Q_OBJECT

    std::unique_ptr<TempShopDatabase> m_base;
    QString m_fichier;

private slots:
    void initTestCase()
    {
        m_base = std::make_unique<TempShopDatabase>();
        m_fichier = m_base->db_path();
        session_scope([](Session& s) {
            for (int i = 0; i < 3; ++i)
                creer_produit_avec_sous_unites(s, 1.0e7, QStringLiteral("Produit %1").arg(i));
        });
    }

    void tue_en_pleine_vente()
    {
        QElapsedTimer chrono;
        chrono.start();
        int tours = 0;
        const QString doublons = QStringLiteral(
            "SELECT COUNT(*) FROM (SELECT piece FROM ecritures WHERE piece LIKE 'VTE-%' GROUP BY piece HAVING COUNT(*) > 1)");
        while (tours < 25 && chrono.elapsed() < 20000) {
            QProcess enfant;
            enfant.setStandardOutputFile(QProcess::nullDevice());
            enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--vendeur"), m_fichier});
            QVERIFY(enfant.waitForStarted(5000));
            QElapsedTimer attente;
            attente.start();
            while (!enfant.readAllStandardError().contains("PRET") && attente.elapsed() < 15000)
                enfant.waitForReadyRead(100);
            QVERIFY2(attente.elapsed() < 15000, "le vendeur n'a enregistré aucune vente");
            QThread::msleep(QRandomGenerator::global()->bounded(5, 200));
            enfant.kill();
            QVERIFY(enfant.waitForFinished(5000));
            ++tours;
            QCOMPARE(compter(m_fichier, doublons), qint64(0));
        }
        QVERIFY2(tours >= 5, "trop peu d'interruptions dans le temps imparti");

        // The next start: every sale has exactly one entry.
        spdlog::set_level(spdlog::level::warn);
        auto compta = livres(m_fichier);
        const qint64 ventes = compter(m_fichier, QStringLiteral("SELECT COUNT(*) FROM Factures WHERE Type_Facture = 'VENTE'"));
        QVERIFY(ventes > tours);
        QCOMPARE(compter(m_fichier, QStringLiteral("SELECT COUNT(*) FROM Factures f WHERE f.Type_Facture = 'VENTE' AND "
                                                   "(SELECT COUNT(*) FROM ecritures e WHERE e.piece = 'VTE-' || f.ID_Facture) <> 1")),
                 qint64(0));
        QCOMPARE(compter(m_fichier, doublons), qint64(0));
        // The books match the till: every sale's total is on 701.
        const qint64 total = compter(m_fichier, QStringLiteral("SELECT CAST(SUM(Total_Montant) AS INTEGER) FROM Factures"));
        QCOMPARE(compta->moteur().calculer_solde_compte(QStringLiteral("701")), total);
        qInfo("%d interruptions, %lld ventes, %d rattrapées au dernier démarrage", tours, ventes,
              compta->bilan_rattrapage().postees);
    }
};

int main(int argc, char** argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--vendeur") {
        QCoreApplication app(argc, argv);
        return vendeur(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TstComptabiliteCrash t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_comptabilite_crash.moc"
