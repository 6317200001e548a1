// From the main window's Achats card: a supplier, a suggested product, three
// cartons at 25 000 with the supplier's invoice number, a partial credit of
// 25 000 through the payment dialog; then the invoice, its line, the stock
// entry, the stock, the supplier's debt, the till exit, the books and the
// history tab. Screenshots of both tabs and of the suggestion pop-up go to
// PELVOR_CAPTURES (the temporary folder by default).
#include "core/controllers/caisse_controller.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/ecriture_caisse.h"
#include "core/signals/global_signals.h"
#include "support/captures.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/pilote_modal.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window.h"
#include "ui/widgets/achats/achat_dialog.h"
#include "ui/widgets/achats/historique_achat_widget.h"
#include "ui/widgets/achats/paiement_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using test_support::valeur_sql;

namespace {

// Path of a picture in PELVOR_CAPTURES, or in the temporary folder when the variable is not set at
// all. A variable set but empty is not replaced by the default: the path is then relative to the
// current folder.
QString capture(const QString& nom)
{
    return QDir(qEnvironmentVariable("PELVOR_CAPTURES", QDir::tempPath())).filePath(nom);
}

// The window with its pop-up drawn where it stands on the screen.
void capturer_avec_popup(QWidget* fenetre, QWidget* popup, const QString& nom)
{
    // grab() draws the window and its children, not the pop-up, which is a window of its own. The
    // pop-up is therefore painted on top at the difference of the two screen origins: with the
    // window at (100, 50) and the pop-up at (160, 250), it lands at (60, 200).
    QPixmap image = fenetre->grab();
    QPainter p(&image);
    p.drawPixmap(popup->mapToGlobal(QPoint()) - fenetre->mapToGlobal(QPoint()), popup->grab());
    // The painter must let go of the pixmap before it is saved.
    p.end();
    image.save(capture(nom));
}

} // namespace

// A single purchase followed to the places where it leaves a trace. Signals and till writer are
// set up before the books fixture; the books are released first at the end, while the database
// member is still alive.
class TestAchatEcran : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signals;
    std::unique_ptr<test_support::LivresBoutique> m_livres;

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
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

    // The opening figures let a result show where it came from: stock 10, earlier debt 1 000,
    // drawer 30 000, user 4. The steps store what they see in succes, historique and vu_id, which
    // are checked once the windows have closed.
    void achat_credit_partiel_depuis_la_carte()
    {
        const qint64 riz = session_scope(
            [](Session& s) { return test_support::creer_produit_avec_sous_unites(s, 10.0, QStringLiteral("Riz")).id; });
        session_scope([](Session& s) {
            // When case is ignored, "Ri" is also found in "Sac riz" and "Riz brisé 25 kg", so the
            // suggestions have an order to get right; the other two names do not contain it. Their
            // stock of 7 sets them apart from the 10 of "Riz".
            for (const char* n : {"Sac riz", "Riz brisé 25 kg", "Huile Dinor 5 L", "Sucre en morceaux"}) {
                Produit p;
                p.nom = QString::fromUtf8(n);
                p.quantite_base = 7;
                Produit::mapper().insert(s, p);
            }
        });
        // A second supplier, inserted first, so that a purchase booked to the wrong one would be
        // caught.
        test_support::inserer_fournisseur(QStringLiteral("Sodima"));
        const qint64 fournisseur = test_support::inserer_fournisseur(QStringLiteral("Grossiste du Port"), 1000);
        test_support::fond_de_caisse(30000);   // the deposit leaves the drawer

        MainWindow w(4, QStringLiteral("Gérant"), QStringLiteral("admin"));
        QString succes;
        QStringList historique;
        qint64 vu_id = 0;
        // Built before the card is clicked, with one step for each window in order: purchase,
        // payment, success box. The steps hold the locals above by reference, so those are
        // declared first and outlive the pilot.
        test_support::PiloteModal pilote({
            [&](QWidget* fenetre) {
                auto* d = qobject_cast<achats::AchatDialog*>(fenetre);
                QVERIFY(d);
                QVERIFY(QTest::qWaitForWindowExposed(d));
                QTest::qWait(400);   // the title bar's fade-in
                d->combo_fournisseur->setCurrentIndex(d->combo_fournisseur->findData(fournisseur));
                QTest::keyClicks(d->recherche_input, QStringLiteral("Ri"));
                QAbstractItemView* popup = d->completer->popup();
                QTRY_VERIFY(popup->isVisible());
                capturer_avec_popup(d, popup, QStringLiteral("achat_suggestions.png"));
                // The first row offered is "Riz": chosen by the keyboard.
                QCOMPARE(popup->model()->index(0, 0).data().toString(), QStringLiteral("Riz"));
                QTest::keyClick(popup, Qt::Key_Down);
                QTest::keyClick(popup, Qt::Key_Return);
                QTRY_COMPARE(d->label_nom_produit->text(), QStringLiteral("Riz"));
                // A carton holds 12 base units here: the checks below expect 3 cartons to bring 36
                // into stock.
                d->combo_unite->setCurrentText(QStringLiteral("Carton"));
                d->quantite_input->selectAll();
                QTest::keyClicks(d->quantite_input, QStringLiteral("3"));
                d->prix_input->selectAll();
                QTest::keyClicks(d->prix_input, QStringLiteral("25000"));
                d->btn_ajouter_produit->click();
                QTest::keyClicks(d->numero_facture_input, QStringLiteral("FAC-2025-001"));
                QCOMPARE(d->label_total_facture->text(), QStringLiteral("Total: 75,000 F"));
                test_support::attendre_les_mises_en_page(*d);
                d->grab().save(capture(QStringLiteral("achat_nouvel_achat.png")));
                d->btn_valider->click();
            },
            [&](QWidget* fenetre) {
                auto* p = qobject_cast<achats::PaiementDialog*>(fenetre);
                QVERIFY(p);
                p->combo_mode->setCurrentIndex(p->combo_mode->findData(QStringLiteral("CREDIT_PARTIEL")));
                p->acompte_input->selectAll();
                QTest::keyClicks(p->acompte_input, QStringLiteral("25000"));
                p->btn_confirmer->click();
            },
            [&](QWidget* fenetre) {
                auto* box = qobject_cast<QMessageBox*>(fenetre);
                QVERIFY(box);
                succes = box->text();
                // The window is still there behind its box, its history reloaded.
                auto* d = qobject_cast<achats::AchatDialog*>(box->parentWidget());
                // The purchase window is reached as the parent of the box; the cast gives null if
                // the box had another parent or none.
                QVERIFY(d);
                d->tabs->setCurrentIndex(1);
                QTest::qWait(50);
                const QTableWidget* t = d->historique_widget->table;
                // A row without an item in column 0 is skipped: item() returns null there, and its
                // text could not be read.
                for (int r = 0; r < t->rowCount(); ++r)
                    if (t->item(r, 0))
                        historique << t->item(r, 0)->text() + QLatin1Char('|') + t->item(r, 2)->text();
                // Read while the box is still up and compared later with the id found once the
                // windows have closed: the invoice must be stored before success is announced.
                vu_id = valeur_sql(QStringLiteral("SELECT MAX(\"ID_Facture\") FROM \"Factures\"")).toLongLong();
                d->grab().save(capture(QStringLiteral("achat_historique.png")));
                test_support::ok(box);
            },
        });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Counted because the click is repeated for each matching card: two of them would start
        // two purchases for a pilot that has the steps of one.
        int cartes = 0;
        for (DashboardCard* c : w.cards_grid()->cards())
            if (c->dialog_type() == QLatin1String("achat")) {
                ++cartes;
                QTest::mouseClick(c, Qt::LeftButton);
            }
        QCOMPARE(cartes, 1);
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 20000);

        const qint64 id = valeur_sql(QStringLiteral("SELECT \"ID_Facture\" FROM \"Factures\" WHERE \"Type_Facture\" = 'ACHAT'"))
                              .toLongLong();
        QVERIFY(id > 0);
        QCOMPARE(vu_id, id);
        const QString ref = QStringLiteral("ACH-%1").arg(id);
        // U+2068 and U+2069 are the Unicode isolates that keep the typed invoice number from
        // affecting the direction of the text around it. They are invisible but part of the
        // string, so the expected text must hold them too.
        QCOMPARE(succes, QStringLiteral("✅ Achat #%1 validé !\nMode: 🔄 Crédit partiel\nAcompte: 25,000 FCFA\n"
                                        "Reste à payer: 50,000 FCFA\n🧾 Facture fournisseur: \u2068FAC-2025-001\u2069")
                             .arg(id));
        QCOMPARE(valeur_sql("SELECT \"Total_Montant\" || ' ' || \"Montant_Paye\" || ' ' || \"ID_Fournisseur\" || ' ' ||"
                            " numero_facture_fournisseur FROM \"Factures\" WHERE \"ID_Facture\" = ?",
                            {id})
                     .toString(),
                 QStringLiteral("75000.0 25000.0 %1 FAC-2025-001").arg(fournisseur));
        // Recorded under the logged-in user, the purchase and its stock entry
        // alike (both once named nobody).
        QCOMPARE(valeur_sql("SELECT utilisateur_id FROM \"Factures\" WHERE \"ID_Facture\" = ?", {id}).toLongLong(), 4);
        QCOMPARE(valeur_sql("SELECT utilisateur FROM mouvements_stock WHERE reference = ?",
                            {QStringLiteral("ACH-%1").arg(id)})
                     .toString(),
                 QStringLiteral("User_4"));
        // The line keeps the unit as it was bought, 3 cartons at 25 000; the conversion to base
        // units shows in the stock movement instead.
        QCOMPARE(valeur_sql("SELECT id_produit || ' ' || \"Type_unite\" || ' ' || quantite || ' ' || prix_unitaire || ' ' ||"
                            " total FROM \"Lignes_Facture\" WHERE id_facture = ?",
                            {id})
                     .toString(),
                 QStringLiteral("%1 Carton 3.0 25000.0 75000.0").arg(riz));
        QCOMPARE(valeur_sql("SELECT type_mouvement || ' ' || quantite_base FROM mouvements_stock WHERE reference = ?", {ref})
                     .toString(),
                 QStringLiteral("ENTREE 36.0"));
        // 10 at the start plus 3 x 12.
        QCOMPARE(valeur_sql("SELECT quantite_base FROM produit WHERE id = ?", {riz}).toDouble(), 46.0);
        // 1 000 owed before, plus 75 000 bought, less the 25 000 deposit.
        QCOMPARE(valeur_sql("SELECT solde_dette FROM \"Fournisseurs\" WHERE \"ID_Fournisseur\" = ?", {fournisseur})
                     .toDouble(),
                 51000.0);
        // group_concat joins the movements other than the opening fund with commas, so a second
        // one would lengthen the string and fail the comparison.
        QCOMPARE(valeur_sql("SELECT group_concat(type_mouvement || ' ' || montant || ' ' || reference) FROM"
                            " mouvements_caisse WHERE fond_initial = 0")
                     .toString(),
                 QStringLiteral("SORTIE 25000.0 ") + ref);
        // Retried, since the entry may reach the books a little after the windows have closed.
        QTRY_COMPARE(valeur_sql("SELECT COUNT(*) FROM ecritures WHERE piece = ?", {ref}).toInt(), 1);
        QCOMPARE(historique.size(), 1);
        QVERIFY2(historique.first().contains(QString::number(id)) &&
                     historique.first().contains(QStringLiteral("Grossiste du Port")),
                 qPrintable(historique.join(QLatin1Char(';'))));
    }
};

QTEST_MAIN(TestAchatEcran)
#include "tst_achat_ecran.moc"
