// A CREDIT purchase, then part of it paid from the supplier file reached from
// the main window: the till page, the supplier's debt and the books' 401 and
// 571 tell the same figures.
#include "core/controllers/caisse_controller.h"
#include "core/controllers/fournisseur_controller.h"
#include "core/controllers/parametres/mode_controller.h"
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/ecriture_caisse.h"
#include "core/signals/global_signals.h"
#include "support/evenements_boutique.h"
#include "support/livres_boutique.h"
#include "support/page_caisse.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window.h"
#include "ui/widgets/components/fournisseur_table.h"
#include "ui/widgets/components/vente_card.h"
#include "ui/widgets/fournisseur/details_fournisseur_dialog.h"
#include "ui/widgets/fournisseur/fournisseur_dialog.h"
#include "ui/widgets/fournisseur/paiement_dette_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using fournisseur::DetailsFournisseurDialog;
using fournisseur::FournisseurDialog;
using fournisseur::PaiementDetteFournisseurDialog;

// One purchase of 10 000 is followed through the windows a user opens: supplier window, supplier
// file, payment dialog. Of it 4 000 is paid in cash, and each place that keeps a figure must then
// agree on 4 000 out and 10 000 - 4 000 = 6 000 owed. The database is declared first and the books
// last, so the books are destroyed while the database still exists.
class TstAchatCreditLivres : public QObject {
    Q_OBJECT

private slots:
    void achat_a_credit_puis_acompte()
    {
        // Windows open and close throughout the scenario; by default Qt asks the application to
        // quit when the last one closes, which would end the event loops still in use.
        QApplication::setQuitOnLastWindowClosed(false);
        test_support::TempShopDatabase base;
        ProcessSignals signaux;
        const test_support::Boutique boutique = test_support::Boutique::preparer();
        test_support::LivresBoutique livres;
        // The purchase comes after this wait, because the books must record it for account 401 to
        // agree at the end.
        livres.integration().attendre_chargement();
        QVERIFY(ModeController().set_mode(ModeController::MODE_STANDARD));

        const qint64 achat = boutique.acheter(10000, QStringLiteral("CREDIT"), 0);
        QVERIFY(achat > 0);

        MainWindow principale(1, QStringLiteral("Admin"), QStringLiteral("admin"));
        principale.show();
        QVERIFY(QTest::qWaitForWindowActive(&principale));
        // Steps are used in the order the windows open. Each click() opens the next window and
        // returns once that one has closed, so the steps nest and the reject() calls run from the
        // innermost window outwards.
        test_support::PiloteModal p({
            [&](QWidget* w) {
                auto* fenetre = qobject_cast<FournisseurDialog*>(w);
                QVERIFY(fenetre);
                // The row is materialised first: its buttons are searched for in the cell widget,
                // which has to exist by then.
                fenetre->fournisseur_table->materialiser_ligne(0);
                fenetre->fournisseur_table->table->cellWidget(0, 5)->findChild<QPushButton*>(QStringLiteral("btn_view"))
                    ->click();
                fenetre->reject();
            },
            [&](QWidget* w) {
                auto* dossier = qobject_cast<DetailsFournisseurDialog*>(w);
                QVERIFY(dossier);
                int ligne = -1;
                // The row is found by the purchase id held in column 0, not by its position; ligne
                // stays at -1 when the purchase is not listed.
                for (int r = 0; r < dossier->table->rowCount(); ++r)
                    if (dossier->table->item(r, 0)->data(Qt::UserRole).toLongLong() == achat)
                        ligne = r;
                QVERIFY(ligne >= 0);
                dossier->materialiser_ligne(ligne);
                dossier->table->cellWidget(ligne, 6)->findChild<QPushButton*>(QStringLiteral("btn_payer"))->click();
                dossier->reject();
            },
            [](QWidget* w) {
                auto* dlg = qobject_cast<PaiementDetteFournisseurDialog*>(w);
                QVERIFY(dlg && dlg->mode_facture());
                // The mode is chosen by its stored code, so the label shown to the user may change
                // without touching this test.
                dlg->mode_combo->setCurrentIndex(dlg->mode_combo->findData(QStringLiteral("ESPECES")));
                dlg->montant_input->setValue(4000);
                dlg->btn_payer->click();
            },
            test_support::oui,
            test_support::fermer,
        });
        // The pilot is already waiting when the card is clicked, since this click starts the whole
        // chain of windows.
        for (DashboardCard* c : principale.cards_grid()->cards())
            if (c->dialog_type() == QLatin1String("fournisseur"))
                QTest::mouseClick(c, Qt::LeftButton);
        QTRY_VERIFY2(p.fini(), qPrintable(p.vus.join(QLatin1Char('/'))));

        // The till page, the supplier's debt, the books: 4 000 out, 6 000 owed.
        const QStringList caisse = test_support::lignes_page_caisse(1, QStringLiteral("Awa"));
        QVERIFY2(caisse.contains(QStringLiteral("➖ SORTIE|4,000 FCFA|Paiement fournisseur Sodibois|ESPECES")),
                 qPrintable(caisse.join(QLatin1Char('/'))));
        QCOMPARE(FournisseurController().get_fournisseur_by_id(boutique.fournisseur)->solde_dette, 6000.0);
        auto& moteur = livres.integration().moteur();
        // The signs differ by account: what is owed reads positive on 401, 10 000 - 4 000 = 6 000,
        // while money gone out reads negative on 571.
        QCOMPARE(moteur.calculer_solde_compte(QStringLiteral("401")), qint64(6000));
        QCOMPARE(moteur.calculer_solde_compte(QStringLiteral("571")), qint64(-4000));
        QCOMPARE(test_support::ecarts_livres(base.db_path()), QStringList{});
        caisse::installer_ecrivain({});
    }
};

QTEST_MAIN(TstAchatCreditLivres)
#include "tst_achat_credit_livres.moc"
