// The product picker driven through its search field: units and their
// prices and stocks, the quantity bounds, the checks before adding, the one
// emitted line and the reset; the search field's exact-name rule.
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "support/captures.h"
#include "support/fixtures_factures.h"
#include "support/test_support.h"
#include "ui/widgets/produits/product_search_widget.h"
#include "ui/widgets/ventes/produit_selection.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QSpinBox>
#include <QStringListModel>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace test_support;

namespace {

// Stores a product through the mapper and returns the id that insert() left in it. No base unit is
// set here; the tests read "Unité" for it.
qint64 produit(const QString& nom, double stock, double prix, bool gestion = true)
{
    return session_scope([&](Session& s) {
        Produit p;
        p.nom = nom;
        p.quantite_base = stock;
        p.prix_unitaire = prix;
        p.gestion_stock = gestion;
        Produit::mapper().insert(s, p);
        return p.id;
    });
}

// No price is given, so the picker derives it from the factor: Demi at 0.5 of a 1000 product sells
// at 500.
void sous_unite(qint64 produit_id, const QString& nom, double facteur)
{
    // Written as an older file may hold it: no factor check on the way.
    executer_sql(QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur) VALUES (?, ?, ?)"),
                 {produit_id, nom, facteur});
}

QStringList unites(const ProduitSelectionWidget& w)
{
    QStringList out;
    for (int i = 0; i < w.unite_combo->count(); ++i)
        out << w.unite_combo->itemText(i);
    return out;
}

// Answers the first modal box that `f` opens: its title and text.
QStringList boite(const std::function<void()>& f)
{
    QStringList vu;
    // The timer has to be set before f(), which does not return while its box is open. Closing the
    // box from here is what lets the test go on.
    QTimer::singleShot(50, [&] {
        if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            vu << b->windowTitle() << b->text();
            b->accept();
        }
    });
    f();
    return vu;
}

// Types in the search field and picks `nom` from the completer.
void choisir(ProduitSelectionWidget& w, const QString& tape, const QString& nom)
{
    // Key clicks add to what the field holds, so it must be empty before this call for tape to be
    // the whole search term.
    QTest::keyClicks(w.product_search_widget->search_input, tape);
    const auto* m = w.product_search_widget->completion_model;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->item(r)->text() == nom) {
            // Emits the completer's signal directly, so no popup has to be open. The name must
            // match a row in full: "Farine" is not confused with "Farine de mil", which the same
            // typed text also lists.
            emit w.product_search_widget->completer->activated(m->index(r, 0));
            return;
        }
    // QFAIL records the failure and returns from this helper alone; the calling test carries on
    // with its next line.
    QFAIL("nom absent des suggestions");
}

} // namespace

class TstProduitSelection : public QObject {
    Q_OBJECT

    std::unique_ptr<TempShopDatabase> m_base;
    qint64 m_farine = 0;

private slots:
    // Gives each test the same small shop. Farine has stock 10 at price 1000 with one usable
    // sub-unit among four, and Sachet has stock management off, so its stock of 0 must not block a
    // sale.
    void init()
    {
        m_base = std::make_unique<TempShopDatabase>();
        m_farine = produit(QStringLiteral("Farine"), 10, 1000);
        sous_unite(m_farine, QStringLiteral("Unité"), 3);      // named like the base unit: left out
        sous_unite(m_farine, QStringLiteral("Demi"), 0.5);
        sous_unite(m_farine, QStringLiteral("Zéro"), 0);
        sous_unite(m_farine, QStringLiteral("Négatif"), -2);
        produit(QStringLiteral("Farine de mil"), 4, 800);
        produit(QStringLiteral("Sachet"), 0, 50, false);
    }

    void recherche_par_nom_exact()
    {
        ProductSearchWidget s;
        QCOMPARE(s.noms_suggeres(), (QStringList{"Farine", "Farine de mil", "Sachet"}));
        QSignalSpy choisi(&s, &ProductSearchWidget::product_selected);
        // As an unescaped SQL LIKE wildcard, "%" would have listed all three products.
        QTest::keyClicks(s.search_input, QStringLiteral("%"));
        QVERIFY(s.noms_suggeres().isEmpty());   // "%" is a plain character
        s.clear();
        QTest::keyClicks(s.search_input, QStringLiteral("arin"));
        QCOMPARE(s.noms_suggeres(), (QStringList{"Farine", "Farine de mil"}));
        // Selection needs the full name. "Farin" is a part of two names and picks neither, so no
        // signal leaves the field.
        s.on_product_selected(QStringLiteral("Farin"));
        QCOMPARE(choisi.size(), 0);
        s.on_product_selected(QStringLiteral("Farine de mil"));
        QCOMPARE(choisi.size(), 1);
        QCOMPARE(choisi.at(0).at(0).toMap().value(QStringLiteral("nom")).toString(), QStringLiteral("Farine de mil"));
        QCOMPARE(s.search_input->text(), QStringLiteral("Farine de mil"));
        QVERIFY(s.get_selected_product());
        s.clear();
        QVERIFY(!s.get_selected_product());
    }

    void sous_unite_et_ajout()
    {
        ProduitSelectionWidget w;
        QSignalSpy ligne(&w, &ProduitSelectionWidget::quantite_changee);
        // The button can be clicked with no product chosen; the refusal comes from the check
        // behind it, as a message.
        QCOMPARE(boite([&] { QTest::mouseClick(w.btn_ajouter, Qt::LeftButton); }).value(1),
                 QStringLiteral("Veuillez d'abord sélectionner un produit"));

        choisir(w, QStringLiteral("Far"), QStringLiteral("Farine"));
        QCOMPARE(w.nom_input->text(), QStringLiteral("Farine"));
        // The base unit comes first, then the sub-units with a usable factor. The stored "Unité"
        // with factor 3 would otherwise show twice under one name with two prices.
        QCOMPARE(unites(w), (QStringList{"Unité", "Demi"}));   // factors 0 and -2 skipped
        QCOMPARE(w.prix_input->text(), QStringLiteral("1000.00"));
        QCOMPARE(w.stock_value->text(), QStringLiteral("10.0"));
        QCOMPARE(w.quantite_spin->maximum(), 10);
        QCOMPARE(w.gestion_stock_indicator->text(), QStringLiteral("🟢 Gestion active"));

        w.unite_combo->setCurrentText(QStringLiteral("Demi"));
        QCOMPARE(w.prix_input->text(), QStringLiteral("500.00"));
        // Stock is counted in the chosen unit: 10 base units at 0.5 each make 20 Demi, and the
        // price is 1000 × 0.5 = 500. The quantity bound follows to 20.
        QCOMPARE(w.stock_value->text(), QStringLiteral("20.0"));
        QCOMPARE(w.quantite_spin->maximum(), 20);
        w.quantite_spin->setValue(3);
        // The label takes off the typed quantity: 20 - 3 = 17. It still read the full 20 just
        // after the unit change.
        QCOMPARE(w.stock_value->text(), QStringLiteral("17.0"));
        w.quantite_spin->setValue(0);
        // The spin box accepts 0, so the check before adding has to refuse it.
        QCOMPARE(boite([&] { QTest::mouseClick(w.btn_ajouter, Qt::LeftButton); }).value(1),
                 QStringLiteral("La quantité doit être supérieure à 0"));
        w.quantite_spin->setValue(3);

        const QStringList succes = boite([&] { QTest::mouseClick(w.btn_ajouter, Qt::LeftButton); });
        QCOMPARE(ligne.size(), 1);
        const QList<QVariant> a = ligne.at(0);
        QCOMPARE(a.at(0).toLongLong(), m_farine);
        QCOMPARE(a.at(1).toString(), QStringLiteral("Farine"));
        QCOMPARE(a.at(2).toString(), QString());
        QCOMPARE(a.at(3).toInt(), 3);
        QCOMPARE(a.at(4).toString(), QStringLiteral("Demi"));
        // The unit price is emitted, not the line total of 1500; the receiver multiplies by the
        // quantity itself if it needs that.
        QCOMPARE(a.at(5).toDouble(), 500.0);
        QCOMPARE(succes, (QStringList{"Succès", "3 \u2068Demi\u2069 de \u2068Farine\u2069 ajouté au panier"}));
        // Reset after the emission.
        QVERIFY(!w.current_product);
        QCOMPARE(w.unite_combo->count(), 0);
        QCOMPARE(w.quantite_spin->value(), 1);
        // The bound of 20 belonged to Farine in Demi and must not limit the next product, so the
        // reset puts a neutral 1000 back.
        QCOMPARE(w.quantite_spin->maximum(), 1000);
        QCOMPARE(w.product_search_widget->search_input->text(), QString());
        QCOMPARE(w.image_label->text(), QStringLiteral("Aucun produit sélectionné"));
        QCOMPARE(w.gestion_stock_indicator->text(), QStringLiteral("🟡 Désactivée"));
    }

    void stock_non_gere_et_insuffisant()
    {
        ProduitSelectionWidget w;
        choisir(w, QStringLiteral("Sach"), QStringLiteral("Sachet"));
        QCOMPARE(w.stock_value->text(), QStringLiteral("Illimité"));
        // Without stock management the stored quantity of 0 is ignored; the spin box gets a fixed
        // bound of 10000 instead of one taken from the stock.
        QCOMPARE(w.quantite_spin->maximum(), 10000);
        QCOMPARE(w.gestion_stock_indicator->text(), QStringLiteral("🟡 Gestion désactivée"));
        w.annuler_selection();
        QVERIFY(!w.current_product);

        // Stored after the widget was built, and still found by name below.
        const qint64 vide = produit(QStringLiteral("Vide"), 0, 10);
        Q_UNUSED(vide);
        w.product_search_widget->select_product_by_name(QStringLiteral("Vide"));
        // The bound stays at 1 even with stock 0, so the spin box cannot stop this sale. The stock
        // check on the button does: 1 asked, 0.0 available.
        QCOMPARE(w.quantite_spin->maximum(), 1);
        QCOMPARE(w.stock_value->text(), QStringLiteral("0.0"));
        QCOMPARE(boite([&] { QTest::mouseClick(w.btn_ajouter, Qt::LeftButton); }),
                 (QStringList{"Stock insuffisant", "Stock disponible: 0.0 \u2068Unité\u2069\nQuantité demandée: 1 \u2068Unité\u2069"}));

        const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES_DIR");
        if (!dossier.isEmpty()) {
            w.product_search_widget->select_product_by_name(QStringLiteral("Farine"));
            w.unite_combo->setCurrentText(QStringLiteral("Demi"));
            w.quantite_spin->setValue(4);
            w.resize(527, 620);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            test_support::attendre_les_mises_en_page(w);
            w.grab().save(dossier + QStringLiteral("/selection_produit.png"));
        }
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated .moc must be included after it
// for the test to link.
QTEST_MAIN(TstProduitSelection)
#include "tst_produit_selection.moc"
