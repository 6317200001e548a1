// The main window while the books catch up on an upgraded shop: its status
// bar follows the catch-up ("Rattrapage des écritures : N %") and says when
// the books are ready; a sale made meanwhile commits with its entry.
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/evenements_boutique.h"
#include "support/test_support.h"
#include "ui/views/main_window.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>
#include <QStatusBar>
#include <QtTest>

#include <spdlog/spdlog.h>

// One method runs the whole scenario: unposted invoices go straight into the database, the
// accounting integration starts on them, and the window is watched from the first progress message
// to the ready text. The sale made in the middle must neither be lost nor entered twice, which the
// balance and the entry count check at the end.
class TstMainWindowComptabilite : public QObject {
    Q_OBJECT

private slots:
    void rattrapage_dans_la_barre_d_etat()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        spdlog::set_level(spdlog::level::warn);
        test_support::TempShopDatabase base;
        // Declared before the books and the window: destruction runs in reverse, so the window
        // goes first, then the books, then the signals and the database.
        ProcessSignals signaux;
        const test_support::Boutique boutique = test_support::Boutique::preparer();
        // Years of cash sales that the books never received.
        session_scope([](Session& s) {
            const QString jour = QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 09:00:00");
            for (int i = 1; i <= 40000; ++i)
                s.exec(QStringLiteral("INSERT INTO Factures (ID_Facture, Type_Facture, ID_Client, Date_Facture, "
                                      "Total_Montant, Montant_Paye) VALUES (?, 'VENTE', 1, ?, 100, 100)"),
                       {i, jour});
        });
        ComptabiliteIntegration::Options o;
        o.taille_lot = 200;
        o.taille_page = 500;
        ComptabiliteIntegration livres(std::make_shared<comptabilite_pelvor::stockage::StockageSQLAlchemy>(base.db_path()),
                                       std::make_shared<comptabilite_pelvor::syscohada::ChargeurPlanComptable>(), o);
        ComptabiliteIntegration::definir_instance(&livres);
        livres.demarrer(true);
        livres.connecter_signaux(global_signals());

        MainWindow w(1, QStringLiteral("Gérant"), QStringLiteral("admin"));
        w.resize(1366, 768);
        w.show();
        QStringList vus;
        // Messages are collected as they change because the polling below can miss one that is
        // quickly replaced; the 100 % text is looked up in this list afterwards.
        connect(w.statusBar(), &QStatusBar::messageChanged, this, [&](const QString& m) { vus << m; });
        // Only the prefix is compared, since the percentage moves while the event loop runs.
        QTRY_VERIFY_WITH_TIMEOUT(w.statusBar()->currentMessage().startsWith(QStringLiteral("Rattrapage des écritures : ")),
                                 20000);
        const QString captures = qEnvironmentVariable("PELVOR_CAPTURES", QDir::tempPath());
        w.grab().save(QDir(captures).filePath(QStringLiteral("rattrapage_ecritures.png")));
        // A sale at the counter meanwhile: stored with its entry at once.
        const qint64 vente = boutique.vendre(2500, QStringLiteral("ESPECES"));
        QVERIFY(vente > 0);
        QTRY_COMPARE_WITH_TIMEOUT(w.statusBar()->currentMessage(), MainWindow::TEXTE_COMPTABILITE_PRETE, 60000);
        w.grab().save(QDir(captures).filePath(QStringLiteral("comptabilite_prete.png")));
        QVERIFY(vus.contains(MainWindow::texte_rattrapage(100)));
        // 40000 old sales of 100 plus the one of 2500 give 4 002 500; a sale left out or entered
        // twice would change the sum.
        QCOMPARE(livres.moteur().calculer_solde_compte(QStringLiteral("701")), qint64(40000 * 100 + 2500));
        // One VTE- entry per old sale, plus the one made during the catch-up.
        QCOMPARE(session_scope([](Session& s) {
                     QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE piece LIKE 'VTE-%'"));
                     return q.next() ? q.value(0).toLongLong() : -1;
                 }),
                 qint64(40001));
        // The registered pointer designates a local object, so it is cleared before that object is
        // destroyed.
        ComptabiliteIntegration::definir_instance(nullptr);
    }
};

QTEST_MAIN(TstMainWindowComptabilite)
#include "tst_main_window_comptabilite.moc"
