// A partly paid credit purchase through the purchase controller, with the
// real till writer: the invoice, its line, the stock entry, the stock, the
// supplier's debt and the till exit of the deposit; then the main window's
// Stock card shows the new stock in the product dialog.
#include "core/controllers/achat_controllers.h"
#include "core/controllers/caisse_controller.h"
#include "core/db/session.h"
#include "core/services/ecriture_caisse.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/main_window.h"
#include "ui/widgets/produits/product_table_widget.h"
#include "ui/widgets/produits/produit_dialog.h"

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using test_support::valeur_sql;

// Runs one purchase of 3 cartons on credit with a deposit, then follows its figures through the
// database by SQL and up to the text of a table cell. The single test slot goes in order: the
// product, supplier and till float are set up, the controller validates the purchase, and the
// invoice id it returns leads to every row checked. The screen part comes last, because it reads
// the stock that the purchase has just changed. One temporary database and one process-wide till
// writer serve the whole run.
class TestAchatVersStock : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    ProcessSignals m_signals;

private slots:
    void initTestCase()
    {
        // The main window is never shown here, so closing the product dialog could count as
        // closing the last window and ask the application to quit while the test still waits.
        QApplication::setQuitOnLastWindowClosed(false);
        // Installed before the purchase, as the SORTIE row checked further down depends on it;
        // cleanupTestCase puts an empty writer back.
        installer_ecrivain_caisse();
    }
    void cleanupTestCase() { caisse::installer_ecrivain({}); }

    void achat_credit_partiel_puis_stock()
    {
        const qint64 produit = get_manager().session_scope(
            [](Session& s) { return test_support::creer_produit_avec_sous_unites(s, 10.0, QStringLiteral("Riz")).id; });
        const qint64 fournisseur = test_support::inserer_fournisseur(QStringLiteral("Grossiste du Port"), 1000);
        test_support::fond_de_caisse(30000);

        AchatController c;
        c.ajouter_produit_achat(produit, 3, QStringLiteral("Carton"), 25000);
        const qint64 id = *c.valider_achat_dialogue(fournisseur, QStringLiteral("CREDIT_PARTIEL"), 25000.0,
                                                    QStringLiteral("FAC-2025-001"));
        // Stock and till rows carry the invoice id inside this text: invoice 7 gives ACH-7.
        const QString ref = QStringLiteral("ACH-%1").arg(id);
        // Joining the columns with || checks them in one comparison; a NULL in any of them makes
        // the whole result NULL, so the comparison fails.
        QCOMPARE(valeur_sql("SELECT \"Type_Facture\" || ' ' || \"Total_Montant\" || ' ' || \"Montant_Paye\" || ' ' ||"
                            " numero_facture_fournisseur FROM \"Factures\" WHERE \"ID_Facture\" = ?",
                            {id})
                     .toString(),
                 QStringLiteral("ACHAT 75000.0 25000.0 FAC-2025-001"));
        QCOMPARE(valeur_sql("SELECT \"Type_unite\" || ' ' || quantite || ' ' || total FROM \"Lignes_Facture\""
                            " WHERE id_facture = ?",
                            {id})
                     .toString(),
                 QStringLiteral("Carton 3.0 75000.0"));
        QCOMPARE(valeur_sql("SELECT type_mouvement || ' ' || quantite_base || ' ' || stock_avant || '>' || stock_apres"
                            " FROM mouvements_stock WHERE reference = ?",
                            {ref})
                     .toString(),
                 QStringLiteral("ENTREE 36.0 10.0>46.0"));
        QCOMPARE(valeur_sql("SELECT quantite_base FROM produit WHERE id = ?", {produit}).toDouble(), 46.0);
        // 1000 already owed, plus 75000 bought, less 25000 paid: 51000.
        QCOMPARE(valeur_sql("SELECT solde_dette FROM \"Fournisseurs\" WHERE \"ID_Fournisseur\" = ?", {fournisseur})
                     .toDouble(),
                 51000.0);
        // group_concat puts a comma between rows, so equality also proves that there is a single
        // till movement besides the opening float.
        QCOMPARE(valeur_sql("SELECT group_concat(type_mouvement || ' ' || montant || ' ' || reference) FROM"
                            " mouvements_caisse WHERE fond_initial = 0")
                     .toString(),
                 QStringLiteral("SORTIE 25000.0 ") + ref);

        // The Stock card of the main window shows it.
        MainWindow w(1, QStringLiteral("Gérant"), QStringLiteral("admin"));
        QString lu;
        const QString png = QDir(qEnvironmentVariable("PELVOR_CAPTURES", QDir::tempPath()))
                                .filePath(QStringLiteral("achat_vers_stock.png"));
        test_support::PiloteModal pilote({[&](QWidget* fenetre) {
            auto* d = qobject_cast<ProduitDialog*>(fenetre);
            QVERIFY(d);
            d->resize(1366, 768);
            QTest::qWait(50);
            QAbstractItemModel* m = d->table_widget->table->model();
            // The cell text keeps the invisible Unicode isolates around each unit name, which is
            // why the expected string spells them out.
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->index(r, 0).data().toString().contains(QStringLiteral("Riz")))
                    lu = m->index(r, 2).data().toString();
            d->grab().save(png);
            d->reject();
        }});
        w.show_dialog(QStringLiteral("stock"));
        QTRY_VERIFY(pilote.fini());
        // 46 base units: 3 cartons of 12, 1 pack of 6, 4 units.
        QCOMPARE(lu, QStringLiteral("3 \u2068Carton\u2069, 1 \u2068Paquet\u2069, 4 \u2068Unité\u2069"));
    }
};

QTEST_MAIN(TestAchatVersStock)
#include "tst_achat_vers_stock.moc"
