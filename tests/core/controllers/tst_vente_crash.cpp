// A till killed in the middle of selling never leaves half a sale behind.
//
// The test executable, started with "--vendeur <file>", sells in a loop on a
// real database file through the sales controller; the test kills it
// (SIGKILL) at varied moments and checks the file after each kill.
#include "core/controllers/vente_controllers.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "support/programme_enfant.h"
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

constexpr double STOCK_INITIAL = 1.0e7;
constexpr int LIGNES_PAR_VENTE = 3;

// The child: sells three lines (one in a sub-unit) until it is killed, in
// turn for cash to the walk-in customer, on credit and on partial credit to
// the named customers.
int vendeur(const QString& fichier)
{
    spdlog::set_level(spdlog::level::off);
    init_db(fichier);
    ProcessSignals signaux;
    VenteController vente(1);
    QList<qint64> produits, clients;
    session_scope([&](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT id FROM produit ORDER BY id"));
        while (q.next())
            produits << q.value(0).toLongLong();
        QSqlQuery c = s.exec(QStringLiteral("SELECT ID_Client FROM Clients WHERE ID_Client <> 1 ORDER BY ID_Client"));
        while (c.next())
            clients << c.value(0).toLongLong();
    });
    int tour = 0;
    auto* hasard = QRandomGenerator::global();
    bool annonce = false;
    for (;;) {
        vente.reinitialiser_vente();
        for (int i = 0; i < LIGNES_PAR_VENTE; ++i) {
            const qint64 id = produits.at(int(hasard->bounded(produits.size())));
            const QString unite = i == 0 ? QStringLiteral("Carton") : QStringLiteral("Unité");
            vente.ajouter_produit(id, QStringLiteral("P"), QString(), 1 + hasard->bounded(3), unite, 100);
        }
        // A product drawn twice in one unit merges lines; the check counts the
        // lines the sale was stored with, so any cart shape is fine.
        InfosPaiement paiement;
        switch (tour++ % 3) {
        case 0:
            vente.id_client = VenteController::CLIENT_DIVERS;
            paiement = {QStringLiteral("ESPECES"), vente.total_vente(), 0.0};
            break;
        case 1:
            vente.id_client = clients.at(int(hasard->bounded(clients.size())));
            paiement = {QStringLiteral("CREDIT"), 0.0, 0.0};
            break;
        default:
            vente.id_client = clients.at(int(hasard->bounded(clients.size())));
            paiement = {QStringLiteral("CREDIT_PARTIEL"), 100.0, 0.0};
            break;
        }
        vente.valider_vente(paiement);
        if (!annonce) {
            std::fputs("PRET\n", stderr);
            std::fflush(stderr);
            annonce = true;
        }
    }
}

} // namespace

class TstVenteCrash : public QObject {
    Q_OBJECT

    std::unique_ptr<TempShopDatabase> m_base;
    QString m_fichier;

    // Everything a half-stored sale would break, on a fresh connection.
    void verifier(int tour)
    {
        SessionManager m(m_fichier);
        m.init();
        Session s = m.get_session();
        auto valeur = [&](const QString& sql) {
            QSqlQuery q = s.exec(sql);
            return q.next() ? q.value(0) : QVariant();
        };
        const QString info = QStringLiteral(" (tour %1)").arg(tour);
        QCOMPARE(valeur(QStringLiteral("PRAGMA integrity_check")).toString() + info, QStringLiteral("ok") + info);
        // Every sale has its lines, and one exit per line (all products keep stock).
        QCOMPARE(valeur(QStringLiteral(
                     "SELECT COUNT(*) FROM Factures f "
                     "LEFT JOIN (SELECT id_facture, COUNT(*) AS n FROM Lignes_Facture GROUP BY id_facture) l "
                     "  ON l.id_facture = f.ID_Facture "
                     "LEFT JOIN (SELECT reference, COUNT(*) AS n FROM mouvements_stock GROUP BY reference) m "
                     "  ON m.reference = 'VTE-' || f.ID_Facture "
                     "WHERE l.n IS NULL OR m.n IS NULL OR l.n <> m.n"))
                     .toLongLong(),
                 qint64(0));
        // Every sale paid in cash (whole or partly) brought what was paid into
        // the till, once; a credit sale nothing; and the till holds no entry
        // of a sale that was not stored.
        QCOMPARE(valeur(QStringLiteral(
                     "SELECT COUNT(*) FROM Factures f WHERE (SELECT COUNT(*) FROM mouvements_caisse c "
                     "WHERE c.reference = 'VTE-' || f.ID_Facture AND c.type_mouvement = 'ENTREE' "
                     "AND c.montant = f.Montant_Paye) <> (CASE WHEN f.Montant_Paye > 0 THEN 1 ELSE 0 END)"))
                     .toLongLong(),
                 qint64(0));
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM mouvements_caisse c WHERE NOT EXISTS "
                                       "(SELECT 1 FROM Factures f WHERE 'VTE-' || f.ID_Facture = c.reference)"))
                     .toLongLong(),
                 qint64(0));
        // No line or exit without its sale.
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM Lignes_Facture l WHERE NOT EXISTS "
                                       "(SELECT 1 FROM Factures f WHERE f.ID_Facture = l.id_facture)"))
                     .toLongLong(),
                 qint64(0));
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM mouvements_stock m WHERE NOT EXISTS "
                                       "(SELECT 1 FROM Factures f WHERE 'VTE-' || f.ID_Facture = m.reference "
                                       "AND f.ID_Facture = CAST(substr(m.reference, 5) AS INTEGER))"))
                     .toLongLong(),
                 qint64(0));
        // Every customer (none owed anything at first) owes exactly what its
        // unpaid invoices say.
        QCOMPARE(valeur(QStringLiteral(
                     "SELECT COUNT(*) FROM Clients c WHERE ABS(COALESCE(c.solde_dette, 0) - COALESCE((SELECT "
                     "SUM(f.Total_Montant - f.Montant_Paye) FROM Factures f WHERE f.ID_Client = c.ID_Client), 0))"
                     " > 0.001"))
                     .toLongLong(),
                 qint64(0));
        // Every stock is its initial stock less its exits.
        QSqlQuery q = s.exec(QStringLiteral(
            "SELECT p.id, p.quantite_base, COALESCE((SELECT SUM(m.quantite_base) FROM mouvements_stock m "
            "WHERE m.produit_id = p.id AND m.type_mouvement = 'SORTIE'), 0) FROM produit p"));
        while (q.next())
            QCOMPARE(q.value(1).toDouble(), STOCK_INITIAL - q.value(2).toDouble());
    }

private slots:
    void initTestCase()
    {
        enregistrer_tables_commerce();
        enregistrer_tables_produit();
        m_base = std::make_unique<TempShopDatabase>();
        m_fichier = m_base->db_path();
        session_scope([](Session& s) {
            for (int i = 0; i < 5; ++i)
                creer_produit_avec_sous_unites(s, STOCK_INITIAL, QStringLiteral("Produit %1").arg(i));
            creer_client(s, QStringLiteral("Client divers"));   // id 1, the walk-in customer
            for (int i = 0; i < 3; ++i)
                creer_client(s, QStringLiteral("Client %1").arg(i), 0.0);
        });
    }

    void tue_en_pleine_vente()
    {
        QElapsedTimer chrono;
        chrono.start();
        int tours = 0;
        qint64 ventes_avant = 0;
        // Bounded in time as much as in rounds: a slow machine runs fewer.
        while (tours < 40 && chrono.elapsed() < 20000) {
            QProcess enfant;
            enfant.setStandardOutputFile(QProcess::nullDevice());
            enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--vendeur"), m_fichier});
            QVERIFY(enfant.waitForStarted(5000));
            QElapsedTimer attente;
            attente.start();
            while (!enfant.readAllStandardError().contains("PRET") && attente.elapsed() < 10000)
                enfant.waitForReadyRead(100);
            QVERIFY2(attente.elapsed() < 10000, "le vendeur n'a enregistré aucune vente");
            QThread::msleep(QRandomGenerator::global()->bounded(5, 250));
            enfant.kill();   // SIGKILL: no cleanup of any kind
            QVERIFY(enfant.waitForFinished(5000));
            ++tours;
            verifier(tours);
            if (QTest::currentTestFailed())
                return;
        }
        SessionManager m(m_fichier);
        m.init();
        QSqlQuery q = m.get_session().exec(QStringLiteral("SELECT COUNT(*) FROM Factures"));
        q.next();
        ventes_avant = q.value(0).toLongLong();
        QVERIFY2(tours >= 5, "trop peu d'interruptions dans le temps imparti");
        QVERIFY(ventes_avant > tours);   // the kills did land among many sales
        qInfo("%d interruptions, %lld ventes enregistrées", tours, ventes_avant);
    }
};

int main(int argc, char** argv)
{
    if (!test_support::finir_avec_le_parent(argc, argv))
        return 1;
    if (argc >= 3 && QByteArray(argv[1]) == "--vendeur") {
        QCoreApplication app(argc, argv);
        return vendeur(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TstVenteCrash t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_vente_crash.moc"
