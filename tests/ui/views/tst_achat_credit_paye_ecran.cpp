// One debt, three places that must agree, reached as a shop keeper does:
// from the main window's Achats card a CREDIT purchase of 10 000 (nothing
// paid, nothing out of the till); from the Fournisseurs card the supplier's
// file and a cash payment of 4 000 on that purchase. Then the till page of
// the seller screen shows the 4 000 exit, the supplier's file and record
// owe 6 000, and the books' 401 owes 6 000 while 571 lost the same 4 000 as
// the drawer. Pictures of the file and of the till page go to
// PELVOR_CAPTURES when it is set.
#include "core/controllers/caisse_controller.h"
#include "core/controllers/parametres/mode_controller.h"
#include "core/db/session.h"
#include "core/services/comptabilite_service.h"
#include "core/services/ecriture_caisse.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/livres_boutique.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/achats/achat_dialog.h"
#include "ui/widgets/achats/paiement_dialog.h"
#include "ui/widgets/caisse/caisse_widget.h"
#include "ui/widgets/components/fournisseur_table.h"
#include "ui/widgets/fournisseur/details_fournisseur_dialog.h"
#include "ui/widgets/fournisseur/fournisseur_dialog.h"
#include "ui/widgets/fournisseur/paiement_dette_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

using Pilote = test_support::PiloteModal;
using test_support::valeur_sql;

// Does nothing when PELVOR_CAPTURES is unset or empty. The result of save is ignored, so a folder
// that cannot be written fails no check.
void photographier(QWidget* w, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (!dossier.isEmpty())
        w->grab().save(QDir(dossier).filePath(nom));
}

// Sends a real left click to the cards whose dialog_type equals type. With no match nothing is
// clicked and nothing is reported here: the test fails later, when its pilot has waited twenty
// seconds for windows that did not open.
void cliquer_carte(MainWindow& w, const QString& type)
{
    for (DashboardCard* c : w.cards_grid()->cards())
        if (c->dialog_type() == type)
            QTest::mouseClick(c, Qt::LeftButton);
}

// The pay button of one invoice row, or null when column 6 has no widget or that widget has no
// child named btn_payer. The row is materialised first so that its cell widget is there to be
// found; check the pointer before clicking.
QPushButton* bouton_payer(fournisseur::DetailsFournisseurDialog& d, int row)
{
    d.materialiser_ligne(row);
    QWidget* w = d.table->cellWidget(row, 6);
    return w ? w->findChild<QPushButton*>(QStringLiteral("btn_payer")) : nullptr;
}

} // namespace

// One scenario on a temporary database. The till writer and the signals are in place before the
// books fixture; cleanupTestCase releases the books first and then empties the writer, while m_db,
// destroyed with the test object, still stands.
class TestAchatCreditPayeEcran : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signals;
    std::unique_ptr<test_support::LivresBoutique> m_livres;

private slots:
    void initTestCase()
    {
        // The scenario closes window after window; without this, Qt would ask the application to
        // quit once the last visible one closed.
        QApplication::setQuitOnLastWindowClosed(false);
        test_support::enregistrer_tables_commerce();
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signals = std::make_unique<ProcessSignals>();
        installer_ecrivain_caisse();
        m_livres = std::make_unique<test_support::LivresBoutique>();
    }
    void cleanupTestCase()
    {
        m_livres.reset();
        caisse::installer_ecrivain({});
    }

    void achat_a_credit_puis_paiement_depuis_le_dossier()
    {
        QVERIFY(ModeController().set_mode(ModeController::MODE_STANDARD));
        session_scope([](Session& s) { test_support::creer_produit_avec_sous_unites(s, 10.0, QStringLiteral("Riz")); });
        const qint64 fournisseur = test_support::inserer_fournisseur(QStringLiteral("Grossiste du Port"));
        CaisseController fond;
        fond.set_utilisateur_id(1);
        // The drawer starts at 50 000, opened by user 1, who is also the user of the main window
        // below. It is opened first so that the cash payment has money to come out of.
        QVERIFY(fond.initialiser_caisse_jour(50000).succes);
        auto& livres = ComptabiliteService::get_instance();
        // Read before the first event: the final check on 571 uses the difference, so a balance
        // already there cannot disturb it. 401 gets no such reading, so the test relies on no
        // other supplier entry in the books.
        const qint64 caisse_livres_avant = livres.get_solde_compte(QStringLiteral("571"));

        MainWindow w(1, QStringLiteral("Gérant"), QStringLiteral("admin"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // ---- the CREDIT purchase, from the Achats card ----
        QString succes_achat;
        // Built before the click, so the steps are ready when the windows open. They serve the
        // windows in turn: purchase, payment, message box. A QVERIFY that fails inside a step
        // returns from that lambda alone, not from the test method, so a later failure may only
        // echo one already reported.
        Pilote achat({
            [&](QWidget* fenetre) {
                auto* d = qobject_cast<achats::AchatDialog*>(fenetre);
                QVERIFY(d);
                QVERIFY(QTest::qWaitForWindowExposed(d));
                d->combo_fournisseur->setCurrentIndex(d->combo_fournisseur->findData(fournisseur));
                // Typed key by key because a QLineEdit opens its completer on typing, not on
                // setText.
                QTest::keyClicks(d->recherche_input, QStringLiteral("Ri"));
                QAbstractItemView* popup = d->completer->popup();
                QTRY_VERIFY(popup->isVisible());
                QTest::keyClick(popup, Qt::Key_Down);
                QTest::keyClick(popup, Qt::Key_Return);
                // The choice has to reach the form before the unit, quantity and price are filled
                // in, hence the wait on the product label.
                QTRY_COMPARE(d->label_nom_produit->text(), QStringLiteral("Riz"));
                d->combo_unite->setCurrentText(QStringLiteral("Unité"));
                d->quantite_input->selectAll();
                QTest::keyClicks(d->quantite_input, QStringLiteral("10"));
                d->prix_input->selectAll();
                QTest::keyClicks(d->prix_input, QStringLiteral("1000"));
                d->btn_ajouter_produit->click();
                // 10 units at 1 000 make the 10 000 owed. This click brings up the payment dialog,
                // left to the next step.
                d->btn_valider->click();
            },
            [&](QWidget* fenetre) {
                auto* p = qobject_cast<achats::PaiementDialog*>(fenetre);
                QVERIFY(p);
                p->combo_mode->setCurrentIndex(p->combo_mode->findData(QStringLiteral("CREDIT")));
                p->btn_confirmer->click();
            },
            [&](QWidget* fenetre) {
                auto* box = qobject_cast<QMessageBox*>(fenetre);
                QVERIFY(box);
                succes_achat = box->text();
                test_support::ok(box);
            },
        });
        cliquer_carte(w, QStringLiteral("achat"));
        QTRY_VERIFY_WITH_TIMEOUT(achat.fini(), 20000);
        const qint64 id = valeur_sql(QStringLiteral("SELECT \"ID_Facture\" FROM \"Factures\" WHERE \"Type_Facture\" = 'ACHAT'"))
                              .toLongLong();
        QVERIFY2(succes_achat.startsWith(QStringLiteral("✅ Achat #%1 validé !").arg(id)), qPrintable(succes_achat));
        // Both amounts are joined into one string and compared at once; SQLite writes a real value
        // with its decimal, hence 10000.0 and 0.0.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT \"Total_Montant\" || ' ' || \"Montant_Paye\" FROM \"Factures\""
                                           " WHERE \"ID_Facture\" = ?"),
                            {id})
                     .toString(),
                 QStringLiteral("10000.0 0.0"));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT solde_dette FROM \"Fournisseurs\" WHERE \"ID_Fournisseur\" = ?"),
                            {fournisseur})
                     .toDouble(),
                 10000.0);
        // Retried, since the entry may reach the books after the dialogs have closed. The piece is
        // built from the invoice id: 1 gives ACH-1.
        QTRY_COMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE piece = ?"),
                                {QStringLiteral("ACH-%1").arg(id)})
                         .toInt(),
                     1);

        // ---- part of it paid from the supplier's file ----
        QString dette_dossier;
        QString succes_paiement;
        // The steps nest: a click made in one step opens the window of the next and returns when
        // that window has closed. The list opens the file, the file opens the payment, the payment
        // raises a confirmation, answered by oui, then the success box. Code after a click thus
        // runs on the way back, innermost window first.
        Pilote paiement({
            [&](QWidget* fenetre) {
                auto* liste = qobject_cast<fournisseur::FournisseurDialog*>(fenetre);
                QVERIFY(liste);
                liste->fournisseur_table->materialiser_ligne(0);
                liste->fournisseur_table->table->cellWidget(0, 5)
                    ->findChild<QPushButton*>(QStringLiteral("btn_view"))
                    ->click();
                liste->reject();
            },
            [&](QWidget* fenetre) {
                auto* dossier = qobject_cast<fournisseur::DetailsFournisseurDialog*>(fenetre);
                QVERIFY(dossier);
                QPushButton* payer = bouton_payer(*dossier, 0);
                QVERIFY(payer);
                payer->click();
                // Read after the click has returned, so the label must have been refreshed in the
                // file still open: 10 000 less 4 000.
                dette_dossier = dossier->total_dette_label->text();
                photographier(dossier, QStringLiteral("dossier_fournisseur_apres_paiement.png"));
                dossier->reject();
            },
            [&](QWidget* fenetre) {
                auto* dlg = qobject_cast<fournisseur::PaiementDetteFournisseurDialog*>(fenetre);
                QVERIFY(dlg && dlg->mode_facture());
                dlg->mode_combo->setCurrentIndex(dlg->mode_combo->findData(QStringLiteral("ESPECES")));
                dlg->montant_input->setValue(4000);
                dlg->btn_payer->click();
            },
            test_support::oui,
            [&](QWidget* fenetre) {
                auto* box = qobject_cast<QMessageBox*>(fenetre);
                QVERIFY(box);
                succes_paiement = box->text();
                test_support::fermer(box);
            },
        });
        cliquer_carte(w, QStringLiteral("fournisseur"));
        QTRY_VERIFY2_WITH_TIMEOUT(paiement.fini(), qPrintable(paiement.vus.join(QLatin1Char('/'))), 20000);
        QCOMPARE(succes_paiement, QStringLiteral("✅ Paiement effectué avec succès !\nDette restante: 6,000 FCFA"));

        // ---- the same figures everywhere ----
        // The supplier's file and record.
        QCOMPARE(dette_dossier, QStringLiteral("Dette totale: 6,000 FCFA"));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT solde_dette FROM \"Fournisseurs\" WHERE \"ID_Fournisseur\" = ?"),
                            {fournisseur})
                     .toDouble(),
                 6000.0);
        // The till page: the fund less the payment; the purchase moved nothing.
        QStringList lignes_caisse;
        QString solde_page;
        {
            // Built after the payment, so the page reads the drawer in its final state; the block
            // destroys the screen before the books are checked.
            VenteVendeurWidget ecran(1, QStringLiteral("Caisse Principale"), 50000, QStringLiteral("Gérant"));
            Pilote page({[&](QWidget* hote) {
                auto* caisse = hote->findChild<CaisseWidget*>();
                QVERIFY(caisse);
                solde_page = caisse->val_solde->text();
                for (int r = 0; r < caisse->table_mouvements->rowCount(); ++r)
                    lignes_caisse << caisse->table_mouvements->item(r, 1)->text() + QLatin1Char('|') +
                                         caisse->table_mouvements->item(r, 2)->text();
                photographier(hote, QStringLiteral("page_caisse_apres_paiement_fournisseur.png"));
                test_support::fermer(hote);
            }});
            ecran.header->btn_caisse->click();
            // Checked at once, without a retry: the click is expected to return after the pilot
            // has read and closed the page.
            QVERIFY(page.fini());
        }
        QCOMPARE(solde_page, QStringLiteral("46,000 FCFA"));
        // The latest movement comes first. Exactly two rows are allowed, so a till movement
        // written by the credit purchase would show up as a third.
        QCOMPARE(lignes_caisse, (QStringList{QStringLiteral("➖ SORTIE|4,000 FCFA"), QStringLiteral("💰 INITIAL|50,000 FCFA")}));
        // The exit must bear the user id given to the main window.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT utilisateur_id FROM mouvements_caisse WHERE type_mouvement = 'SORTIE'"))
                     .toLongLong(),
                 1);
        // The books: the supplier's account owes what the record says, the
        // cash account moved as the drawer did (the opening fund is not an
        // event of the books).
        QTRY_COMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE piece LIKE 'PFR-%'")).toInt(), 1);
        // 10 000 from the purchase less the 4 000 paid.
        QCOMPARE(livres.get_solde_compte(QStringLiteral("401")), qint64(6000));   // on its credit side
        QCOMPARE(livres.get_solde_compte(QStringLiteral("571")) - caisse_livres_avant, qint64(-4000));
    }
};

QTEST_MAIN(TestAchatCreditPayeEcran)
#include "tst_achat_credit_paye_ecran.moc"
