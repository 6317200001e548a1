// A program killed while it records the shop's money events, or while its
// books catch up, never leaves an event without its entry once the books
// have started again, nor an event with two, and the books still agree with
// the till and the debts.
//
// The test executable, started with "--boutique <file>", runs the books on
// the file and records sales, purchases, expenses and both payments in a
// loop through the controllers; started with "--rattrapage <file>", it starts
// the books (their catch-up) and stops. The test kills it (SIGKILL) at varied
// moments.
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/evenements_boutique.h"
#include "support/programme_enfant.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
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

void pret()
{
    std::fputs("PRET\n", stderr);
    std::fflush(stderr);
}

int boutique(const QString& fichier)
{
    spdlog::set_level(spdlog::level::off);
    init_db(fichier);
    ProcessSignals signaux;
    auto compta = livres(fichier);
    ComptabiliteIntegration::definir_instance(compta.get());
    compta->connecter_signaux(global_signals());
    const Boutique b = Boutique::existante();
    auto* hasard = QRandomGenerator::global();
    qint64 achat_a_credit = 0;
    bool annonce = false;
    for (;;) {
        const qint64 montant = 100 * (1 + hasard->bounded(20));
        switch (hasard->bounded(7)) {
        case 0:
            b.vendre(montant, QStringLiteral("ESPECES"));
            break;
        case 1:
            b.vendre(montant, QStringLiteral("CREDIT_PARTIEL"), double(montant / 2));
            break;
        case 2:
            b.acheter(montant, QStringLiteral("ESPECES"));
            break;
        case 3:
            achat_a_credit = b.acheter(montant, QStringLiteral("CREDIT"), 0);
            break;
        case 4: {
            const qint64 d = b.depenser(montant, hasard->bounded(2) ? QStringLiteral("ESPECES") : QStringLiteral("BANQUE"));
            if (d && hasard->bounded(3) == 0)
                b.supprimer_depense(d);
            break;
        }
        case 5:
            b.payer_client(100, std::nullopt);
            break;
        default:
            if (achat_a_credit)
                b.payer_fournisseur(achat_a_credit, 100);
            break;
        }
        if (!annonce) {
            pret();
            annonce = true;
        }
    }
}

int rattrapage(const QString& fichier)
{
    spdlog::set_level(spdlog::level::off);
    init_db(fichier);
    pret();
    auto compta = livres(fichier);
    return 0;
}

qint64 compter(const QString& fichier, const QString& sql)
{
    SessionManager m(fichier);
    m.init();
    QSqlQuery q = m.get_session().exec(sql);
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Runs the child in `mode` and kills it once ready, after a random pause;
// false when it never got ready.
bool tuer(const QString& mode, const QString& fichier, int pause_min, int pause_max)
{
    QProcess enfant;
    enfant.setStandardOutputFile(QProcess::nullDevice());
    enfant.start(QCoreApplication::applicationFilePath(), {mode, fichier});
    if (!enfant.waitForStarted(5000))
        return false;
    QElapsedTimer attente;
    attente.start();
    while (!enfant.readAllStandardError().contains("PRET") && attente.elapsed() < 15000)
        enfant.waitForReadyRead(100);
    if (attente.elapsed() >= 15000)
        return false;
    QThread::msleep(QRandomGenerator::global()->bounded(pause_min, pause_max));
    enfant.kill();
    enfant.waitForFinished(5000);
    return true;
}

bool livres_crees(const QString& fichier)
{
    return compter(fichier, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'ecritures'"))
           == 1;
}

const QString DOUBLONS = QStringLiteral(
    "SELECT COUNT(*) FROM (SELECT piece FROM ecritures WHERE piece IS NOT NULL GROUP BY piece HAVING COUNT(*) > 1)");

} // namespace

class TstComptabiliteCrash : public QObject {
    Q_OBJECT

    std::unique_ptr<TempShopDatabase> m_base;
    std::unique_ptr<ProcessSignals> m_signaux;
    QString m_fichier;

private slots:
    void initTestCase() { m_signaux = std::make_unique<ProcessSignals>(); }

    void init()
    {
        m_base.reset();
        m_base = std::make_unique<TempShopDatabase>();
        m_fichier = m_base->db_path();
        Boutique::preparer();
    }

    void tue_en_pleine_boutique()
    {
        QElapsedTimer chrono;
        chrono.start();
        int tours = 0;
        while (tours < 25 && chrono.elapsed() < 25000) {
            QVERIFY2(tuer(QStringLiteral("--boutique"), m_fichier, 5, 250), "la boutique n'a rien enregistré");
            ++tours;
            // Each event's entry commits with it: nothing waits for a restart.
            QCOMPARE(ecarts_livres(m_fichier), QStringList{});
        }
        QVERIFY2(tours >= 5, "trop peu d'interruptions dans le temps imparti");
        spdlog::set_level(spdlog::level::warn);
        auto compta = livres(m_fichier);
        QCOMPARE(compta->bilan_rattrapage().postees, 0);
        QCOMPARE(ecarts_livres(m_fichier), QStringList{});
        qInfo("%d interruptions, %lld écritures", tours, compter(m_fichier, QStringLiteral("SELECT COUNT(*) FROM ecritures")));
    }

    void tue_pendant_le_rattrapage()
    {
        // An upgraded shop: cash sales and their till movements, none in the
        // books; more of them before each start, so each kill lands while
        // the catch-up writes.
        qint64 derniere = 0;
        auto ajouter_ventes = [&](int n) {
            session_scope([&](Session& s) {
                const QString jour = QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 09:00:00");
                for (int k = 0; k < n; ++k) {
                    const qint64 i = ++derniere;
                    s.exec(QStringLiteral("INSERT INTO Factures (ID_Facture, Type_Facture, ID_Client, Date_Facture, "
                                          "Total_Montant, Montant_Paye) VALUES (?, 'VENTE', 1, ?, ?, ?)"),
                           {i, jour, 100 + i % 900, 100 + i % 900});
                    s.exec(QStringLiteral("INSERT INTO mouvements_caisse (type_mouvement, date, montant, mode_paiement, "
                                          "reference, fond_initial) VALUES ('ENTREE', ?, ?, 'ESPECES', ?, 0)"),
                           {jour, 100 + i % 900, QStringLiteral("VTE-%1").arg(i)});
                }
            });
        };
        int tours = 0;
        QElapsedTimer chrono;
        chrono.start();
        while (tours < 12 && chrono.elapsed() < 20000) {
            ajouter_ventes(3000);
            QVERIFY2(tuer(QStringLiteral("--rattrapage"), m_fichier, 20, 300), "le rattrapage n'a pas démarré");
            ++tours;
            // Killed before the books made their tables: no entry to count.
            if (livres_crees(m_fichier))
                QCOMPARE(compter(m_fichier, DOUBLONS), qint64(0));
        }
        const qint64 avant =
            livres_crees(m_fichier) ? compter(m_fichier, QStringLiteral("SELECT COUNT(*) FROM ecritures")) : 0;
        spdlog::set_level(spdlog::level::warn);
        auto compta = livres(m_fichier);
        QCOMPARE(ecarts_livres(m_fichier), QStringList{});
        QCOMPARE(compta->moteur().calculer_solde_compte(QStringLiteral("701")),
                 compter(m_fichier, QStringLiteral("SELECT CAST(SUM(Total_Montant) AS INTEGER) FROM Factures")));
        qInfo("%d interruptions, %lld ventes, %lld écritures avant le dernier démarrage, %d rattrapées", tours, derniere,
              avant, compta->bilan_rattrapage().postees);
    }
};

int main(int argc, char** argv)
{
    if (!test_support::finir_avec_le_parent(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--boutique")
        return boutique(QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && QByteArray(argv[1]) == "--rattrapage")
        return rattrapage(QString::fromLocal8Bit(argv[2]));
    TstComptabiliteCrash t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_comptabilite_crash.moc"
