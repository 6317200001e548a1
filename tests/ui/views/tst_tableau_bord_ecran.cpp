// The accounting dashboard reached as a shop owner reaches it: the main
// window's "Comptabilité" card (administrator, expert mode) opens the window
// on "📊 Tableau de Bord"; a cash sale, then the window's refresh, moves the
// month's turnover and the cash card.
#include "core/controllers/parametres/mode_controller.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/session.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/boutique_comptable.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "support/livres_boutique.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window.h"
#include "ui/widgets/comptabilite/compta_dialog.h"
#include "ui/widgets/dashboard/dashboard_widget.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QtTest>

#include <spdlog/spdlog.h>

namespace {

// The texts of every label below `w`.
QStringList textes(QWidget* w)
{
    // findChildren searches the whole tree below the widget, hidden labels included.
    QStringList t;
    for (QLabel* l : w->findChildren<QLabel*>())
        t << l->text();
    return t;
}

} // namespace

class TstTableauBordEcran : public QObject {
    Q_OBJECT
    test_support::BoutiqueComptable m_boutique;

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        QApplication::setQuitOnLastWindowClosed(false);
        m_boutique.ouvrir(true);
        QVERIFY(ModeController().set_mode(ModeController::MODE_EXPERT));
    }
    void cleanupTestCase()
    {
        m_boutique.fermer();
    }

    void vente_puis_actualisation()
    {
        const auto [admin, riz] = test_support::gerant_et_produit(QStringLiteral("gerant"));
        MainWindow fenetre(admin, QStringLiteral("Gérant"), QStringLiteral("admin"));
        QVERIFY(test_support::montrer_a_l_ecran(fenetre));
        DashboardCard* carte = test_support::carte_du_tableau(fenetre, QStringLiteral("compta"));
        QVERIFY(carte);

        // A failed QVERIFY inside the step leaves only the lambda, not the slot. This flag is set
        // at the step's very end, so the final check tells a completed step from one cut short.
        bool fini = false;
        test_support::PiloteModal pilote({[&](QWidget* w) {
            auto* d = qobject_cast<ComptaDialog*>(w);
            QVERIFY(d);
            // Closes the dialog however the step ends. Without it a check that fails early would
            // leave the modal dialog open and the click that opened it waiting.
            const auto fermer = qScopeGuard([d] { d->reject(); });
            QCOMPARE(d->tabs->currentIndex(), 0);
            // The page may not exist yet when the dialog appears, so its pointer is polled before
            // the cast.
            QTRY_VERIFY(d->dashboard_widget);
            auto* page = qobject_cast<DashboardWidget*>(d->dashboard_widget);
            // Waiting for the zero also sets the starting point: the later 5,000 can then only
            // come from the sale below.
            QVERIFY(page);
            // Read on a worker once shown.
            QTRY_COMPARE(page->ca_value->text(), QStringLiteral("0 FCFA"));

            VenteController vente(admin);
            // 4 units at 1250 make 5000, which the card shows with a comma between thousands.
            vente.ajouter_produit(riz.id, riz.nom, QString(), 4, QStringLiteral("Unité"), 1250);
            QVERIFY(vente.valider_vente(InfosPaiement{}));
            // The new figure arrives some time after the click, so the label is polled instead of
            // read once.
            QTest::mouseClick(d->btn_refresh, Qt::LeftButton);
            QTRY_COMPARE(page->ca_value->text(), QStringLiteral("5,000 FCFA"));
            QTRY_VERIFY2(textes(page).contains(QStringLiteral("5,000 FCFA")), qPrintable(textes(page).join(" | ")));
            const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
            if (!dossier.isEmpty()) {
                d->move(0, 0);
                d->resize(1366, 768);
                // Lets the new position and size take effect in the layout before the picture is
                // taken.
                QApplication::processEvents();
                d->grab().save(QDir(dossier).filePath(QStringLiteral("compta_tableau_de_bord.png")));
            }
            fini = true;
        }});
        // The pilot is set up before this click, because the dialog it opens is handled from
        // within its own event loop.
        QTest::mouseClick(carte, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 20000);
        QVERIFY(fini);
    }
};

QTEST_MAIN(TstTableauBordEcran)
#include "tst_tableau_bord_ecran.moc"
