// The product form: what it refuses, the product map it hands on (stock in
// base units from the current units), an edit that changes only what was
// changed, and the sub-unit list that always keeps a row.
#include "core/controllers/produit_controllers.h"
#include "core/db/models/mouvement_stock.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/inputs/input_support.h"
#include "ui/widgets/inputs/spin_nombre.h"
#include "ui/widgets/produits/categories.h"
#include "ui/widgets/produits/product_form.h"
#include "ui/widgets/produits/sous_unite_container.h"
#include "ui/widgets/produits/sous_unite_form.h"
#include "ui/widgets/stock/stock_initial_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using test_support::PiloteModal;
using test_support::fermer;

// Lets QtTest carry an optional number as a data column. It must stand at global scope and before
// the first addColumn or QFETCH of that type.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Returns row i of the sub-unit list, adding rows until it exists. It is also the way to reach a
// row already filled and change it later. The form keeps ownership of the row.
SousUniteForm* ligne_su(ProductForm& f, int i)
{
    while (f.sous_unites_widget->sous_unites.size() <= i)
        f.sous_unites_widget->ajouter_sous_unite();
    return f.sous_unites_widget->sous_unites[i];
}

// Fills the row through its input boxes, so a value passes the same limits as one typed by the
// user.
void sous_unite(ProductForm& f, int i, const QString& nom, double facteur, double prix = 0)
{
    SousUniteForm* r = ligne_su(f, i);
    r->nom->setText(nom);
    r->facteur->setValue(facteur);
    r->prix->setValue(prix);
}

// The unit is found by its label, so the sub-unit must already be named in the form. An unknown
// label gives -1, which leaves the combo with no choice.
void ligne_stock(StockInitialWidget* w, int i, const QString& unite, double q, double prix = 0)
{
    while (w->lignes.size() <= i)
        w->ajouter_ligne();
    // The reference is taken after the loop, because adding a line may move the list's elements.
    const auto& l = w->lignes[i];
    l.combo->setCurrentIndex(l.combo->findText(unite));
    l.quantite->setValue(q);
    l.prix->setValue(prix);
}

// Clicks "Ajouter" and returns the warnings shown.
QStringList soumettre(ProductForm& f, int attendus)
{
    // One closing step for each box expected. With 0 the pilot has nothing to answer, and the
    // caller compares vus with an empty list.
    PiloteModal p(QList<PiloteModal::Etape>(attendus, fermer));
    f.btn_submit->click();
    // Waits up to 5 seconds for the boxes to be handled. The result is dropped on purpose of the
    // comparison in the caller: a box that never came leaves vus too short and fails there.
    if (attendus)
        (void)QTest::qWaitFor([&p] { return p.fini(); }, 5000);
    return p.vus;
}

} // namespace

class TestProductForm : public QObject {
    Q_OBJECT
    test_support::TempShopDatabase m_base;

private slots:
    // The price is read by the shared rule, in whole francs: the field once
    // kept only the digits ("12,5" became 125, "-5" became 5).
    void lecture_prix_data()
    {
        // An empty optional in the second column means that the text must not be read as an
        // amount.
        QTest::addColumn<QString>("tape");
        QTest::addColumn<std::optional<double>>("lu");
        QTest::newRow("lettre") << "12a3" << std::optional<double>();
        QTest::newRow("blanc") << "1 500" << std::optional<double>(1500);
        // A comma followed by three digits separates thousands, so 10,000 is ten thousand. In the
        // next row a single digit follows, which makes it a fraction, and a price in whole francs
        // refuses it.
        QTest::newRow("virgule de milliers") << "10,000" << std::optional<double>(10000);
        QTest::newRow("fraction de franc") << "12,5" << std::optional<double>();
        QTest::newRow("signe") << "-5" << std::optional<double>();
        QTest::newRow("chiffres") << "2500" << std::optional<double>(2500);
    }
    void lecture_prix()
    {
        QFETCH(QString, tape);
        QFETCH(std::optional<double>, lu);
        ProductForm f;
        // The spy is set before the text, so exactly one change is allowed: a field that rewrote
        // its content while reading it would count 2.
        QSignalSpy changes(f.prix_input, &QLineEdit::textChanged);
        f.prix_input->setText(tape);
        QCOMPARE(f.prix_input->text(), tape);   // kept as typed
        QCOMPARE(changes.size(), 1);
        QCOMPARE(inputs::lire_montant_champ(f.prix_input).valeur, lu);
        // The mark on the field must agree with the reading in both directions: set when nothing
        // could be read, absent when a value was.
        QCOMPARE(f.prix_input->property(inputs::INVALID).toBool(), !lu.has_value());
    }

    void refus_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("prix");
        QTest::addColumn<QString>("message");
        // Both fields are wrong here and a single sentence is expected, so the name is checked
        // before the price and the first refusal ends the check.
        QTest::newRow("sans nom ni prix") << "" << "" << "Erreur|Nom obligatoire";
        QTest::newRow("nom blanc") << "   " << "500" << "Erreur|Nom obligatoire";
        // An empty price is treated as 0 and gets the same sentence as 0 and 000, not the one for
        // an unreadable amount.
        QTest::newRow("prix vide") << "Riz" << "" << "Erreur|Le prix doit être supérieur à 0";
        QTest::newRow("prix 0") << "Riz" << "0" << "Erreur|Le prix doit être supérieur à 0";
        QTest::newRow("prix 000") << "Riz" << "000" << "Erreur|Le prix doit être supérieur à 0";
        // The reason follows, as the product's file says it.
        QTest::newRow("prix hors limite") << "Riz" << "99999999" << "Erreur|Prix invalide : au plus 10,000,000 F";
        QTest::newRow("exposant") << "Riz" << "1e9" << "Erreur|Prix invalide : Montant illisible : « \u20681e9\u2069 »."
                                                            " Saisissez un nombre, par exemple 15000, 15 000 ou 1500,50.";
        QTest::newRow("négatif") << "Riz" << "-5" << "Erreur|Prix invalide : Le signe « - » n'a pas de sens ici : saisissez 5.";
    }
    void refus()
    {
        QFETCH(QString, nom);
        QFETCH(QString, prix);
        QFETCH(QString, message);
        ProductForm f;
        // The form is shown so that the visibility check after the refusal means something: a form
        // never shown would be invisible anyway.
        f.show();
        f.nom_input->setText(nom);
        f.prix_input->setText(prix);
        QSignalSpy emis(&f, &ProductForm::submit_complete_signal);
        // Exactly one box is expected, so a second complaint about another field would fail the
        // comparison too.
        QCOMPARE(soumettre(f, 1), QStringList{message});
        QCOMPARE(emis.size(), 0);
        QVERIFY(f.isVisible());
        // The name stays as typed: in the blank row the three spaces are still there, since a
        // refusal doesn't tidy the field.
        QCOMPARE(f.nom_input->text(), nom);
    }

    // An opening-stock line's price is an amount that keeps its decimals:
    // one it cannot read is refused as an amount, and the line shows no total.
    void prix_du_stock_illisible()
    {
        ProductForm f;
        f.show();
        f.nom_input->setText(QStringLiteral("Savon"));
        f.prix_input->setText(QStringLiteral("250"));
        f.stock_checkbox->setChecked(true);
        // The line starts out valid, 2 at 100, so that a total exists before the price is spoiled.
        ligne_stock(f.stock_widget, 0, QStringLiteral("Unité"), 2, 100);
        // Writes into the line edit inside the number box, as a user typing would; setValue takes
        // a number and could never produce this text. The text is a 9 followed by two letters O.
        f.stock_widget->lignes.first().prix->findChild<QLineEdit*>()->setText(QStringLiteral("9OO"));
        // The total must give way to the marker for an unreadable figure, not keep the amount
        // worked out from the earlier price of 100.
        QCOMPARE(f.stock_widget->lignes.first().total->text(), inputs::FIGURE_ILLISIBLE);
        QSignalSpy emis(&f, &ProductForm::submit_complete_signal);
        QCOMPARE(soumettre(f, 1), QStringList{QStringLiteral("Saisie invalide|Montant illisible : « \u20689OO\u2069 ». Saisissez un nombre, par exemple 15000, 15 000 ou 1500,50.")});
        QCOMPARE(emis.size(), 0);
    }

    void nouveau_produit_sans_stock()
    {
        ProductForm f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Nouveau Produit"));
        // The starting values matter to the other tests: they rely on Unité as the base unit
        // without setting it.
        QCOMPARE(f.unite_combo->currentText(), QStringLiteral("Unité"));
        QCOMPARE(f.categorie_combo->count(), categories::CATEGORIES_LIST().size());
        QCOMPARE(f.categorie_combo->currentText(), QStringLiteral("Alimentation"));
        f.show();
        // The blanks around the name are there to be trimmed: the map must carry the name without
        // them.
        f.nom_input->setText(QStringLiteral("  Riz parfumé  "));
        f.prix_input->setText(QStringLiteral("5000"));
        sous_unite(f, 0, QStringLiteral("Carton"), 12, 55000);
        QSignalSpy emis(&f, &ProductForm::submit_complete_signal);
        QSignalSpy sauve(&f, &ProductForm::produit_sauvegarde);
        // No box is expected: a valid form closes without asking anything.
        QCOMPARE(soumettre(f, 0), QStringList{});
        QCOMPARE(emis.size(), 1);
        // A save that nobody refuses emits both signals, once each, and the dialog ends as
        // accepted.
        QCOMPARE(sauve.size(), 1);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        const QVariantMap d = emis[0][0].toMap();
        QCOMPARE(d.value("nom").toString(), QStringLiteral("Riz parfumé"));
        QCOMPARE(d.value("prix_unitaire").toDouble(), 5000.0);
        QCOMPARE(d.value("code_bar").toString(), QString());
        // With the stock box unticked there is no stock data, and the base quantity is 0 instead
        // of being left out of the comparison.
        QVERIFY(d.value("stock_data").isNull());
        QCOMPARE(d.value("quantite_base").toDouble(), 0.0);
        const QVariantList su = d.value("sous_unites").toList();
        QCOMPARE(su.size(), 1);
        QCOMPARE(su[0].toMap().value("facteur").toDouble(), 12.0);
        QCOMPARE(su[0].toMap().value("prix").toDouble(), 55000.0);
    }

    // 2 Carton of 12 and 5 Unité are 29 base units, and each line carries its
    // own base quantity from the units as they stand at confirmation.
    void stock_en_unites_de_base()
    {
        ProductForm f;
        f.show();
        f.nom_input->setText(QStringLiteral("Savon"));
        f.prix_input->setText(QStringLiteral("250"));
        // The factor starts at 2 so that a stale value can be told apart later: 2 Carton and 5
        // Unité would then give 9 and not 29.
        sous_unite(f, 0, QStringLiteral("Carton"), 2);
        // The sub-unit is named before the box is ticked, because the stock lines pick their unit
        // from the product's units.
        f.stock_checkbox->setChecked(true);
        QVERIFY(f.stock_widget->isVisible());
        ligne_stock(f.stock_widget, 0, QStringLiteral("Carton"), 2, 3000);
        ligne_stock(f.stock_widget, 1, QStringLiteral("Unité"), 5, 250);
        // The factor changes after the box was ticked: the current one counts.
        ligne_su(f, 0)->facteur->setValue(12);
        QSignalSpy emis(&f, &ProductForm::submit_complete_signal);
        QCOMPARE(soumettre(f, 0), QStringList{});
        QCOMPARE(emis.size(), 1);
        const QVariantMap d = emis[0][0].toMap();
        // 2 x 12 = 24 for the cartons, plus 5 single units, makes 29.
        QCOMPARE(d.value("quantite_base").toDouble(), 29.0);
        const QVariantList lignes = d.value("stock_data").toMap().value("lignes_stock").toList();
        QCOMPARE(lignes.size(), 2);
        QCOMPARE(lignes[0].toMap().value("quantite_base").toDouble(), 24.0);
        QCOMPARE(lignes[1].toMap().value("quantite_base").toDouble(), 5.0);
        // The prices are per unit of the line, not per base unit: 2 x 3000 + 5 x 250 = 7250. The
        // change of factor therefore leaves the value alone.
        QCOMPARE(d.value("stock_data").toMap().value("valeur_totale").toLongLong(), 7250);
    }

    void unites_refusees_data()
    {
        // cas names the branch that the test takes to spoil the form; message is the one box
        // expected.
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        QTest::newRow("renommée") << "renommee"
                                  << "Erreur|L'unité « Carton » d'une ligne de stock n'est plus une unité du produit";
        QTest::newRow("doublon") << "doublon" << "Erreur|La sous-unité « Carton » est en double";
        QTest::newRow("base") << "base" << "Erreur|La sous-unité « Unité » porte le nom de l'unité de base";
    }
    void unites_refusees()
    {
        QFETCH(QString, cas);
        QFETCH(QString, message);
        ProductForm f;
        f.show();
        f.nom_input->setText(QStringLiteral("Savon"));
        f.prix_input->setText(QStringLiteral("250"));
        // The three cases start from the same valid sub-unit, so the refusal can only come from
        // what the branch changes.
        sous_unite(f, 0, QStringLiteral("Carton"), 12);
        if (cas == QLatin1String("renommee")) {
            f.stock_checkbox->setChecked(true);
            ligne_stock(f.stock_widget, 0, QStringLiteral("Carton"), 2);
            // The stock line was set on Carton before the rename, so it now points to a unit that
            // the product no longer has.
            ligne_su(f, 0)->nom->setText(QStringLiteral("Caisse"));
        } else if (cas == QLatin1String("doublon")) {
            // The factor differs, 6 against 12: the same name is enough for a refusal.
            sous_unite(f, 1, QStringLiteral("Carton"), 6);
        } else {
            // Unité is the form's default base unit, and a sub-unit with that name would make a
            // stock line ambiguous.
            sous_unite(f, 1, QStringLiteral("Unité"), 2);
        }
        QSignalSpy emis(&f, &ProductForm::submit_complete_signal);
        QCOMPARE(soumettre(f, 1), QStringList{message});
        QCOMPARE(emis.size(), 0);
        QVERIFY(f.isVisible());
    }

    // A stored product with values the boxes cannot show exactly, saved
    // unchanged through the long-lived controller, stays as it was.
    void modification_inchangee()
    {
        produit_controllers::ProduitController c;
        const QVariantList su{
            QVariantMap{{"nom", "Casier"}, {"facteur", 0.125}, {"prix", 1250.5}},
            QVariantMap{{"nom", "Pack"}, {"facteur", 6.0}},
        };
        const auto id = c.ajouter({{"nom", "Eau minérale"}, {"categorie", "Eaux de source"},
                                   {"unite_base", "Bouteille"}, {"prix_unitaire", 1500.75},
                                   {"code_bar", "6001234"}, {"sous_unites", su}});
        // id is optional, so it is checked before the lines below dereference it.
        QVERIFY(id);
        // This puts 10 in stock and writes the one movement that is counted after the edit.
        c.ajouter_stock(*id, 10, QStringLiteral("Bouteille"));
        const Produit avant = *c.get(*id);

        ProductForm f(nullptr, avant);
        QCOMPARE(f.windowTitle(), QStringLiteral("Modifier Produit"));
        QCOMPARE(f.categorie_combo->currentText(), QStringLiteral("Eaux de source"));
        QCOMPARE(f.unite_combo->currentText(), QStringLiteral("Bouteille"));
        // The box shows whole francs, so 1500.75 appears as 1500. The stored price must be kept
        // apart from the text, or saving without a change would lose 0.75.
        QCOMPARE(f.prix_input->text(), QStringLiteral("1500"));
        QCOMPARE(f.sous_unites_widget->sous_unites.size(), 2);
        // isHidden is used because the form isn't shown yet: isVisible would be false for any
        // child, while isHidden tells that this one was hidden explicitly. Opening stock belongs
        // to a new product.
        QVERIFY(f.stock_checkbox->isHidden());
        f.show();
        QVariantMap recu;
        // The slot runs during the emission, so a failed save can call refuser_enregistrement
        // before the form closes.
        connect(&f, &ProductForm::submit_complete_signal, this, [&](const QVariantMap& d) {
            recu = d;
            QVariantMap m = d;
            // The form's map names the barcode code_bar; it is copied under code_barre before the
            // map goes to modifier.
            m.insert("code_barre", d.value("code_bar"));
            if (!c.modifier(*id, m))
                f.refuser_enregistrement();
        });
        QCOMPARE(soumettre(f, 0), QStringList{});
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // The map already carries the exact price, so the decimals are kept by the form and not
        // repaired by the controller.
        QCOMPARE(recu.value("prix_unitaire").toDouble(), 1500.75);

        const Produit apres = *c.get(*id);
        QCOMPARE(apres.nom, avant.nom);
        QCOMPARE(apres.categorie, avant.categorie);
        QCOMPARE(apres.unite_base, avant.unite_base);
        QCOMPARE(apres.prix_unitaire, 1500.75);
        QCOMPARE(apres.code_barre, QStringLiteral("6001234"));
        QCOMPARE(apres.quantite_base, 10.0);
        QCOMPARE(apres.sous_unites.size(), size_t(2));
        QCOMPARE(apres.sous_unites[0].nom, QStringLiteral("Casier"));
        QCOMPARE(apres.sous_unites[0].facteur, 0.125);
        QCOMPARE(apres.sous_unites[0].prix.value_or(0), 1250.5);
        QCOMPARE(apres.sous_unites[1].facteur, 6.0);
        // A missing price may come back as empty or as 0; value_or accepts both.
        QCOMPARE(apres.sous_unites[1].prix.value_or(0), 0.0);
        const int mouvements = get_manager().session_scope(
            [&](Session& s) { return int(apres.mouvements_stock(s).size()); });
        // Still the single movement from ajouter_stock: saving the product must neither touch its
        // stock nor record another one.
        QCOMPARE(mouvements, 1);

        // An edited price box replaces the stored price.
        ProductForm g(nullptr, apres);
        g.show();
        g.prix_input->setText(QStringLiteral("1600"));
        // Only the price of this row is edited. Its factor must still go out as 0.125, which shows
        // that exact values are kept field by field and not for the whole row.
        ligne_su(g, 0)->prix->setValue(1300);
        QSignalSpy emis(&g, &ProductForm::submit_complete_signal);
        soumettre(g, 0);
        const QVariantMap d = emis[0][0].toMap();
        QCOMPARE(d.value("prix_unitaire").toDouble(), 1600.0);
        QCOMPARE(d.value("sous_unites").toList()[0].toMap().value("prix").toDouble(), 1300.0);
        QCOMPARE(d.value("sous_unites").toList()[0].toMap().value("facteur").toDouble(), 0.125);
    }

    void enregistrement_refuse_garde_le_formulaire()
    {
        ProductForm f;
        f.show();
        f.nom_input->setText(QStringLiteral("Riz"));
        f.prix_input->setText(QStringLiteral("500"));
        // The refusal is given from inside the signal, in place of a save that failed. The form
        // must look at it after emitting and before it closes.
        connect(&f, &ProductForm::submit_complete_signal, &f, [&f] { f.refuser_enregistrement(); });
        QSignalSpy sauve(&f, &ProductForm::produit_sauvegarde);
        soumettre(f, 0);
        QVERIFY(f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Rejected));
        // produit_sauvegarde announces a save that held, so a refused one must not emit it,
        // although submit_complete_signal was sent.
        QCOMPARE(sauve.size(), 0);
        QCOMPARE(f.nom_input->text(), QStringLiteral("Riz"));
    }

    void annuler_n_emet_rien()
    {
        ProductForm f;
        f.show();
        f.nom_input->setText(QStringLiteral("Riz"));
        f.prix_input->setText(QStringLiteral("500"));
        QSignalSpy emis(&f, &ProductForm::submit_complete_signal);
        // The fields are valid at this point, so the silence comes from cancelling and not from a
        // refusal.
        f.btn_fermer->click();
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QCOMPARE(emis.size(), 0);
    }

    // ---- the sub-unit list -------------------------------------------------

    void liste_sous_unites()
    {
        SousUniteContainerWidget w;
        w.show();
        QCOMPARE(w.sous_unites.size(), 1);
        // The starting row has no name, and a row without a name is not counted as a sub-unit.
        QCOMPARE(w.get_sous_unites().size(), 0);
        SousUniteForm* seul = w.sous_unites[0];
        seul->nom->setText(QStringLiteral(" Carton "));
        // Deleting the only row must do nothing, even when it is filled in.
        QTest::mouseClick(seul->btn_delete, Qt::LeftButton);
        // Gives a removal that finishes later the time to show itself; checked at once, the row
        // could still be there and the test pass wrongly.
        QTest::qWait(250);
        QCOMPARE(w.sous_unites.size(), 1);
        QVERIFY(seul->isVisible());
        QCOMPARE(w.get_sous_unites().size(), 1);
        // The name was typed with a blank on each side and is handed on without them.
        QCOMPARE(w.get_sous_unites()[0].toMap().value("nom").toString(), QStringLiteral("Carton"));

        w.btn_ajouter->click();
        w.btn_ajouter->click();
        // The middle row stays unnamed, so get_sous_unites returns 2 of the 3 rows.
        SousUniteForm* milieu = w.sous_unites[1];
        SousUniteForm* dernier = w.sous_unites[2];
        dernier->nom->setText(QStringLiteral("Pack"));
        dernier->facteur->setValue(6);
        QCOMPARE(w.get_sous_unites().size(), 2);
        // QPointer turns null when the widget is destroyed, which is how the test sees the
        // deletion without touching a dead object.
        QPointer<SousUniteForm> garde(milieu);
        QTest::mouseClick(milieu->btn_delete, Qt::LeftButton);
        // The row leaves the list at once and the others keep their order, while the widget itself
        // may be destroyed later, hence the waiting check below.
        QCOMPARE(w.sous_unites, (QList<SousUniteForm*>{seul, dernier}));
        QTRY_VERIFY(garde.isNull());
        // The layout must lose its item as well, or an empty place would remain on screen.
        QCOMPARE(w.container_layout->count(), 2);

        w.clear();
        QCOMPARE(w.sous_unites.size(), 1);
        // clear() keeps the first row object and empties it, so a pointer to that row remains
        // valid; the other rows go.
        QCOMPARE(w.sous_unites[0], seul);
        QCOMPARE(seul->facteur->value(), 1.0);
        QCOMPARE(w.get_sous_unites().size(), 0);
        w.btn_ajouter->click();
        // A row just added starts at 0.01, while the cleared row above went back to 1.
        QCOMPARE(w.sous_unites[1]->facteur->value(), 0.01);
    }

    void ligne_sous_unite_bornes()
    {
        SousUniteForm r;
        // An untouched row still gives the three values, with an empty name, the smallest factor
        // and a price of 0.
        QVariantMap v = r.get_values();
        QCOMPARE(v.value("nom").toString(), QString());
        QCOMPARE(v.value("facteur").toDouble(), 0.01);
        QCOMPARE(v.value("prix").toDouble(), 0.0);
        r.facteur->setValue(5000);
        r.prix->setValue(1234.6);
        v = r.get_values();
        // The box limits the factor to 1000, so 5000 is brought down to it without any message.
        QCOMPARE(v.value("facteur").toDouble(), 1000.0);
        // The price box works in whole francs and rounds instead of cutting: 1234.6 becomes 1235.
        QCOMPARE(v.value("prix").toDouble(), 1235.0);
    }
};

// Supplies main() with an application object and runs the slots. The class is declared in this
// .cpp, so its generated moc code is included after it.
QTEST_MAIN(TestProductForm)
#include "tst_product_form.moc"
