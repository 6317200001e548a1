// From the main window's Stock card, through the product dialog's eye, into
// the details dialog: a price changed and saved on the information page
// (category kept), 5 cartons of 24 added on the inventory page; the database
// holds both, the movement names the logged-in user and reaches the history.
#include "support/fixtures_factures.h"
#include "support/captures.h"
#include "support/fixtures_produit.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "ui/views/main_window.h"
#include "ui/widgets/produits/details/historique_widget.h"
#include "ui/widgets/produits/details/info_widget.h"
#include "ui/widgets/produits/details/inventaire_widget.h"
#include "ui/widgets/produits/details/produit_details_dialog.h"
#include "ui/widgets/produits/product_table_widget.h"
#include "ui/widgets/produits/produit_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace test_support;

// Plays a user's path through nested windows with one pilot and four steps: the product list, the
// details dialog, then the two success messages. The list's step only finds the row and clicks its
// button; the details step does all the work, while the two last steps answer the messages that
// its save and its addition bring up. What the screens show is copied into local strings, because
// the dialogs are gone when the checks run. The database is then read on its own, so a page
// showing the right text over wrong data would still fail.
class TestDetailsDepuisAccueil : public QObject {
    Q_OBJECT

    TempShopDatabase m_db;
    ProcessSignals m_signals;

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void infos_et_inventaire_depuis_la_carte_stock()
    {
        const qint64 id = session_scope([](Session& s) {
            const qint64 id = creer_produit_avec_sous_unites(s, 0, QStringLiteral("Cahier 100 pages")).id;
            // A category is set so that saving another field can be seen to keep it.
            s.exec(QStringLiteral("UPDATE produit SET categorie = 'Papeterie' WHERE id = ?"), {id});
            // With 24 base units in a carton and a stock of 0, adding 5 cartons must give exactly
            // 120.
            s.exec(QStringLiteral("UPDATE sous_unite SET facteur = 24 WHERE produit_id = ? AND nom = 'Carton'"), {id});
            return id;
        });
        const QString captures = qEnvironmentVariable("PELVOR_CAPTURES", QDir::tempPath());
        QString categorie_vue, historique;

        MainWindow w(1, QStringLiteral("Awa"), QStringLiteral("admin"));
        PiloteModal pilote({
            [&](QWidget* fenetre) {  // the product dialog: the eye of our row
                auto* d = qobject_cast<ProduitDialog*>(fenetre);
                QVERIFY(d);
                d->resize(1366, 768);
                QTest::qWait(50);
                QTableView* t = d->table_widget->table;
                QAbstractItemModel* m = t->model();
                QPushButton* oeil = nullptr;
                // Both loops stop as soon as the button is found. Cells without an embedded widget
                // give a null indexWidget and are passed over, and the button is known by its
                // tooltip, not by its column.
                for (int r = 0; r < m->rowCount() && !oeil; ++r) {
                    if (!m->index(r, 0).data().toString().contains(QStringLiteral("Cahier")))
                        continue;
                    for (int c = 0; c < m->columnCount() && !oeil; ++c)
                        if (QWidget* cellule = t->indexWidget(m->index(r, c)))
                            for (auto* b : cellule->findChildren<QPushButton*>())
                                if (b->toolTip() == QStringLiteral("Détails"))
                                    oeil = b;
                }
                QVERIFY(oeil);
                // Opens the details dialog, which the next step handles; the product list is
                // closed after that so the first window can end too.
                oeil->click();
                d->reject();
            },
            [&](QWidget* fenetre) {  // the details dialog
                auto* d = qobject_cast<ProduitDetailsDialog*>(fenetre);
                QVERIFY(d);
                d->resize(1366, 768);
                InfoWidget* info = d->info_widget;
                // Editing is switched on first, as the user would do, before the price is changed
                // and saved.
                info->btn_edit->click();
                static_cast<QLineEdit*>(info->fields.value(QStringLiteral("prix")))->setText(QStringLiteral("175"));
                info->btn_save->click();
                // Read after the save, so it shows what the form holds then and not what it was
                // first loaded with.
                categorie_vue = static_cast<QComboBox*>(info->fields.value(QStringLiteral("categorie")))->currentText();
                d->tabs->setCurrentIndex(0);
                test_support::attendre_les_mises_en_page(*d);
                d->grab().save(QDir(captures).filePath(QStringLiteral("details_infos.png")));

                InventaireWidget* inv = d->inventaire_widget;
                d->tabs->setCurrentWidget(inv);
                inv->ajout_quantite->setValue(5);
                inv->ajout_unite->setCurrentText(QStringLiteral("Carton"));
                inv->btn_ajouter->click();
                test_support::attendre_les_mises_en_page(*d);
                d->grab().save(QDir(captures).filePath(QStringLiteral("details_inventaire.png")));

                QTableWidget* h = d->historique_widget->table;
                // Keeps the last ENTREE row met, with its columns 2 and 4. If there is none the
                // string stays empty and the final comparison fails.
                for (int r = 0; r < h->rowCount(); ++r)
                    if (h->item(r, 1) && h->item(r, 1)->text() == QStringLiteral("ENTREE"))
                        historique = h->item(r, 2)->text() + QLatin1Char('|') + h->item(r, 4)->text();
                d->btn_close->click();
            },
            ok,  // "✅ Produit modifié"
            ok,  // "✅ +5 Carton ajouté"
        });
        w.show_dialog(QStringLiteral("stock"));
        QTRY_VERIFY(pilote.fini());
        // value() gives an empty string when fewer windows were seen, so a missing message fails
        // the comparison without an index out of range. Positions 0 and 1 are the two dialogs.
        QCOMPARE(pilote.vus.value(2), QStringLiteral("Succès|✅ Produit modifié"));
        QCOMPARE(pilote.vus.value(3), QStringLiteral("Succès|✅ +5 \u2068Carton\u2069 ajouté"));

        QCOMPARE(categorie_vue, QStringLiteral("Papeterie"));
        // The new price, the kept category and 5 × 24 = 120 base units, all from one row.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT prix_unitaire || '|' || categorie || '|' || quantite_base"
                                           " FROM produit WHERE id = ?"), {id}).toString(),
                 QStringLiteral("175.0|Papeterie|120.0"));
        // Checks the quantity both as entered, 5 cartons, and in base units, 120. The name must be
        // the one given to the main window above.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT type_mouvement || '|' || quantite || ' ' || unite || '|' ||"
                                           " quantite_base || '|' || utilisateur FROM mouvements_stock"
                                           " WHERE produit_id = ?"), {id}).toString(),
                 QStringLiteral("ENTREE|5.0 Carton|120.0|Awa"));
        QCOMPARE(historique, QStringLiteral("5 \u2068Carton\u2069|5 \u2068Carton\u2069"));
    }
};

// Supplies the main function with a QApplication, without which no widget could be created.
QTEST_MAIN(TestDetailsDepuisAccueil)
#include "tst_details_depuis_accueil.moc"
