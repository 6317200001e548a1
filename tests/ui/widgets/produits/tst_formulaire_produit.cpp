// The product form behind the product window of the main window's "Stock"
// card: a product entered with a sub-unit and two stock lines is stored
// with its opening movements, saved again unchanged it stays identical, a
// refused store keeps the form open, and the sales picker then offers it in
// its sub-unit.
#include "core/controllers/produit_controllers.h"
#include "core/db/models/mouvement_stock.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/main_window.h"
#include "ui/widgets/produits/product_form.h"
#include "ui/widgets/produits/product_search_widget.h"
#include "ui/widgets/produits/product_table_widget.h"
#include "ui/widgets/produits/produit_dialog.h"
#include "ui/widgets/produits/sous_unite_container.h"
#include "ui/widgets/produits/sous_unite_form.h"
#include "ui/widgets/stock/stock_initial_widget.h"
#include "ui/widgets/ventes/produit_selection.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using test_support::PiloteModal;
using test_support::ok;

namespace {

// Runs the product form end to end, from the windows that open it down to the stored rows.
// Scripted steps fill or submit the form while it is modal; afterwards the tests compare the
// product loaded by name, and the stock movements read through SQL, with what was entered or
// stored before. The three tests share a single database and run in declaration order: the first
// expects an empty product table, and the last drops a table the others need, so their order
// matters.
QVariant valeur(const QString& sql, const QVariantList& binds = {})
{
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(sql, binds);
        return q.next() ? q.value(0) : QVariant();
    });
}

std::optional<Produit> par_nom(const QString& nom)
{
    return session_scope([&](Session& s) -> std::optional<Produit> {
        const auto p = Produit::mapper().first(s, QStringLiteral("nom = ?"), {nom});
        // The name serves to find the id; the product is then loaded by that id, with the
        // sub-units the tests compare. An unknown name gives nullopt. With duplicate names one
        // match is taken, so the tests use distinct names.
        return p ? Produit::charger(s, p->id) : std::nullopt;
    });
}

// A PiloteModal step that enters one complete product and submits it. Two tests use it: one where
// the store succeeds and one where it fails.
void remplir(QWidget* w)
{
    auto* f = qobject_cast<ProductForm*>(w);
    QVERIFY(f);
    f->nom_input->setText(QStringLiteral("Jus de bissap"));
    // findText gives -1 for a missing entry, which would clear the combo; the later check on the
    // stored unit would then reveal it.
    f->unite_combo->setCurrentIndex(f->unite_combo->findText(QStringLiteral("Litre")));
    // Typed with a space between the thousands; it has to be stored as 1200.
    f->prix_input->setText(QStringLiteral("1 200"));
    f->categorie_combo->setCurrentIndex(f->categorie_combo->findText(QStringLiteral("Jus")));
    SousUniteForm* r = f->sous_unites_widget->sous_unites[0];
    r->nom->setText(QStringLiteral("Pack"));
    // One Pack holds 6 litres. The opening stock below depends on this factor.
    r->facteur->setValue(6);
    r->prix->setValue(6500);
    f->stock_checkbox->setChecked(true);
    StockInitialWidget* st = f->stock_widget;
    // Entry 1 is the Pack and the second line stays on the default base unit, so the opening stock
    // is 3 × 6 + 4 × 1 = 22 litres.
    st->lignes[0].combo->setCurrentIndex(1);
    st->lignes[0].quantite->setValue(3);
    st->lignes[0].prix->setValue(6000);
    // Must come before any access to lignes[1], which does not exist until the line is added.
    st->ajouter_ligne();
    st->lignes[1].quantite->setValue(4);
    st->lignes[1].prix->setValue(1000);
    f->btn_submit->click();
}

void soumettre(QWidget* w)
{
    auto* f = qobject_cast<ProductForm*>(w);
    QVERIFY(f);
    f->btn_submit->click();
}

} // namespace

// Unlike a fixture rebuilt by init, these members live for the whole run, so products stored by
// one test are still there in the next.
class TestFormulaireProduit : public QObject {
    Q_OBJECT
    test_support::TempShopDatabase m_base;
    // Declared after the database, so it is built second and destroyed first.
    ProcessSignals m_signaux;

private slots:
    void depuis_la_carte_stock()
    {
        MainWindow w(1, QStringLiteral("Gérant"), QStringLiteral("admin"));
        std::optional<Produit> cree;
        std::optional<Produit> apres;
        // Starts at -1, a value no count can have, so a step that stopped early cannot pass for a
        // real result.
        int lignes_table = -1;
        int lignes_affichees = -1;
        PiloteModal p({
            [&](QWidget* d) {
                auto* dialogue = qobject_cast<ProduitDialog*>(d);
                QVERIFY(dialogue);
                // Opens the form from inside this step. The click returns once the form and its
                // success box have been closed by the following steps, so the first step starts
                // first but finishes last, and the reads below see the stored product.
                dialogue->btn_ajouter->click();
                QAbstractItemModel* m = dialogue->table_widget->table->model();
                // Searches column 0 from the top; -1 asks for all hits, so a product listed twice
                // would give 2.
                lignes_affichees = int(m->match(m->index(0, 0), Qt::DisplayRole, QStringLiteral("Jus de bissap"), -1,
                                                Qt::MatchContains).size());
                cree = par_nom(QStringLiteral("Jus de bissap"));
                if (cree)
                    dialogue->ouvrir_formulaire_modification(cree->id);
                // Read after the second save, which submitted the form untouched; cree holds the
                // state before it.
                apres = par_nom(QStringLiteral("Jus de bissap"));
                lignes_table = int(dialogue->controller->get_all().size());
                dialogue->reject();
            },
            remplir,
            ok,
            soumettre,
            ok,
        });
        w.show_dialog(QStringLiteral("stock"));
        QTRY_VERIFY(p.fini());
        // The dialogs in opening order. A window is recorded by its title, a message box by title
        // and text joined with a bar.
        QCOMPARE(p.vus, (QStringList{QStringLiteral("📦 Gestion des Produits - PelvorPOS 360"),
                                     QStringLiteral("Nouveau Produit"),
                                     QStringLiteral("Succès|✅ Produit ajouté avec succès !"),
                                     QStringLiteral("Modifier Produit"),
                                     QStringLiteral("Succès|✅ Produit modifié avec succès!")}));
        QVERIFY(cree);
        QCOMPARE(lignes_table, 1);
        QCOMPARE(lignes_affichees, 1);   // the window's table shows it once stored
        QCOMPARE(cree->unite_base, QStringLiteral("Litre"));
        QCOMPARE(cree->categorie, QStringLiteral("Jus"));
        QCOMPARE(cree->prix_unitaire, 1200.0);
        QCOMPARE(cree->quantite_base, 22.0);
        QCOMPARE(cree->sous_unites.size(), size_t(1));
        QCOMPARE(cree->sous_unites[0].facteur, 6.0);
        // One opening movement per stock line: the 3 packs and the 4 litres.
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM mouvements_stock WHERE produit_id = ? AND "
                                       "type_mouvement = 'ENTREE_INITIALE'"),
                        {cree->id})
                     .toInt(),
                 2);
        // The movements add up in base units to the product's own quantity, 18 + 4 = 22.
        QCOMPARE(valeur(QStringLiteral("SELECT SUM(quantite_base) FROM mouvements_stock WHERE produit_id = ?"),
                        {cree->id})
                     .toDouble(),
                 22.0);

        QVERIFY(apres);
        QCOMPARE(apres->nom, cree->nom);
        QCOMPARE(apres->categorie, cree->categorie);
        QCOMPARE(apres->unite_base, cree->unite_base);
        QCOMPARE(apres->prix_unitaire, cree->prix_unitaire);
        // Had the second save entered the opening stock again, this would be 44.
        QCOMPARE(apres->quantite_base, 22.0);
        QCOMPARE(apres->sous_unites.size(), size_t(1));
        QCOMPARE(apres->sous_unites[0].nom, QStringLiteral("Pack"));
        QCOMPARE(apres->sous_unites[0].facteur, 6.0);
        QCOMPARE(apres->sous_unites[0].prix.value_or(0), 6500.0);
        // No filter on the type this time: saving again must not add a movement of any kind.
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM mouvements_stock WHERE produit_id = ?"), {cree->id}).toInt(),
                 2);

        // The sales picker finds it through the field, by id, and sells a pack.
        ProduitSelectionWidget sel;
        QSignalSpy ajoute(&sel, &ProduitSelectionWidget::quantite_changee);
        QTest::keyClicks(sel.product_search_widget->search_input, QStringLiteral("bissap"));
        const auto* m = sel.product_search_widget->completion_model;
        QCOMPARE(m->rowCount(), 1);
        // Stands in for picking the suggestion in the completer's popup. Passing a model index
        // selects the index overload of activated, not the text one.
        emit sel.product_search_widget->completer->activated(m->index(0, 0));
        QVERIFY(sel.current_product);
        QCOMPARE(sel.current_product->id, cree->id);
        sel.unite_combo->setCurrentIndex(sel.unite_combo->findText(QStringLiteral("Pack")));
        PiloteModal succes({ok});
        sel.btn_ajouter->click();
        QTRY_VERIFY(succes.fini());
        QCOMPARE(succes.vus.size(), 1);
        QVERIFY(succes.vus[0].startsWith(QStringLiteral("Succès|")));
        QCOMPARE(ajoute.size(), 1);
        QCOMPARE(ajoute[0][4].toString(), QStringLiteral("Pack"));
        // The pack's own price of 6500 is used, not 6 × 1200 = 7200 from the base price, nor the
        // 6000 entered on the stock line.
        QCOMPARE(ajoute[0][5].toDouble(), 6500.0);
    }

    // Saved unchanged through the product window's own edit handler, a
    // product the combos and boxes cannot show as stored (category outside
    // the catalogue, fractional price, factor 0.125, price 1250.5) stays as
    // it was, its stock and movements untouched.
    void modification_inchangee_par_la_fenetre()
    {
        produit_controllers::ProduitController c;
        const QVariantList su{QVariantMap{{"nom", "Casier"}, {"facteur", 0.125}, {"prix", 1250.5}},
                              QVariantMap{{"nom", "Pack"}, {"facteur", 6.0}, {"prix", 9000.0}}};
        // Stored through the controller, bypassing the form, because the form's own inputs could
        // not produce these values.
        const auto id = c.ajouter({{"nom", "Eau minérale"}, {"categorie", "Eaux de source"}, {"unite_base", "Bouteille"},
                                   {"prix_unitaire", 1500.75}, {"code_bar", "6001234"}, {"sous_unites", su}});
        QVERIFY(id);
        QVERIFY(c.ajouter_stock(*id, 10, QStringLiteral("Bouteille")).succes);
        const Produit avant = *par_nom(QStringLiteral("Eau minérale"));
        const auto mouvements = [&] {
            // Count and sum are joined in one string, so two movements that cancel out would still
            // show. COALESCE matters because SUM over no rows is NULL, and NULL would blank the
            // whole concatenation.
            return valeur(QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(SUM(quantite_base), 0) FROM mouvements_stock "
                                         "WHERE produit_id = ?"),
                          {*id})
                .toString();
        };
        const QString mouvements_avant = mouvements();

        ProduitDialog d;
        PiloteModal p({soumettre, ok});
        d.ouvrir_formulaire_modification(*id);
        QTRY_VERIFY(p.fini());
        // The edit handler is called directly, so the form is entry 0 and the message entry 1.
        // value gives an empty string when the entry is missing, where operator[] would be out of
        // range.
        QCOMPARE(p.vus.value(1), QStringLiteral("Succès|✅ Produit modifié avec succès!"));

        const Produit apres = *par_nom(QStringLiteral("Eau minérale"));
        QCOMPARE(apres.categorie, avant.categorie);
        QCOMPARE(apres.unite_base, avant.unite_base);
        QCOMPARE(apres.prix_unitaire, 1500.75);
        QCOMPARE(apres.code_barre, avant.code_barre);
        QCOMPARE(apres.gestion_stock, avant.gestion_stock);
        QCOMPARE(apres.quantite_base, 10.0);
        QCOMPARE(apres.sous_unites.size(), size_t(2));
        for (std::size_t i = 0; i < 2; ++i) {
            QCOMPARE(apres.sous_unites[i].nom, avant.sous_unites[i].nom);
            QCOMPARE(apres.sous_unites[i].facteur, avant.sous_unites[i].facteur);
            // -1 stands for a sub-unit without a price, so losing a price is not mistaken for a
            // price of 0.
            QCOMPARE(apres.sous_unites[i].prix.value_or(-1), avant.sous_unites[i].prix.value_or(-1));
        }
        QCOMPARE(mouvements(), mouvements_avant);
    }

    // The store fails (its sub-unit table is gone): the error is shown and the
    // form stays open with what was typed.
    void enregistrement_refuse()
    {
        // Earlier tests have left products in the shared database, so the final check compares
        // with this count instead of zero.
        const int produits_avant = valeur(QStringLiteral("SELECT COUNT(*) FROM produit")).toInt();
        ProduitDialog d;
        // remplir enters a Pack, so storing the product needs this table. It is not recreated,
        // hence a test added after this one would run without it.
        session_scope([](Session& s) { s.exec(QStringLiteral("DROP TABLE sous_unite")); });
        bool ouvert_apres = false;
        QString nom_apres;
        PiloteModal p({
            remplir,
            [&](QWidget* box) {
                ok(box);
                // The delay lets the error box finish closing, so that the active modal widget is
                // the form beneath it. The references stay valid because ouvrir_formulaire_ajout
                // does not return while the form is open.
                QTimer::singleShot(100, [&] {
                    auto* f = qobject_cast<ProductForm*>(QApplication::activeModalWidget());
                    ouvert_apres = f && f->isVisible();
                    if (f) {
                        nom_apres = f->nom_input->text();
                        // Closes the form once its state has been noted; otherwise the call that
                        // opened it would go on waiting.
                        f->reject();
                    }
                });
            },
        });
        d.ouvrir_formulaire_ajout();
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus.size(), 2);
        QCOMPARE(p.vus[0], QStringLiteral("Nouveau Produit"));
        QVERIFY2(p.vus[1].startsWith(QStringLiteral("Erreur|")), qPrintable(p.vus[1]));
        QVERIFY(ouvert_apres);
        QCOMPARE(nom_apres, QStringLiteral("Jus de bissap"));
        // An unchanged count shows that no product row was left behind without its sub-unit.
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM produit")).toInt(), produits_avant);
    }
};

QTEST_MAIN(TestFormulaireProduit)
#include "tst_formulaire_produit.moc"
