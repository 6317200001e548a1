// The category page: the counts of active products, the filter, the
// additions, and the rename and delete that move the products of the
// category (a rename whose product move fails gives the old name back).
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/inputs/search_input.h"
#include "ui/widgets/produits/categorie_widget.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using test_support::PiloteModal;
using test_support::non;
using test_support::ok;
using test_support::oui;

namespace {

// Drives a CategorieWidget against a temporary shop database and checks the outcome twice: in what
// the page shows and in the produit rows behind it. The helpers insert products and read back
// their category, flatten the table into string lists, and find a row's action button. Modal
// dialogs are answered by a PiloteModal, which must exist before the click that opens them; its
// vus list then tells which boxes came up and in what order. Refused moves are provoked with SQL
// triggers.
qint64 inserer(const QString& nom, const QVariant& categorie, bool actif = true)
{
    return session_scope([&](Session& s) {
        // Name, category and active flag vary; price, unit and quantity are fixed fillers. The
        // category is a QVariant so that a null one can be stored as SQL NULL, which a test on
        // uncategorised products needs.
        QSqlQuery q = s.exec(QStringLiteral("INSERT INTO produit (nom, categorie, prix_unitaire, unite_base, "
                                            "quantite_base, actif) VALUES (?, ?, 100, 'Unité', 1, ?)"),
                             {nom, categorie, actif});
        return q.lastInsertId().toLongLong();
    });
}

QString categorie_de(qint64 id)
{
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT categorie FROM produit WHERE id = ?"), {id});
        // A product that exists with a NULL category reads as an empty string, so the marker keeps
        // a missing row distinguishable from it.
        return q.next() ? q.value(0).toString() : QStringLiteral("<absent>");
    });
}

// "nom=nombre" for every row.
QStringList lignes(const CategorieWidget& w)
{
    // Column 0 holds the name and column 1 the count. Rows are taken in table order, so comparing
    // the whole list also checks the sorting of the page.
    QStringList out;
    for (int r = 0; r < w.table->rowCount(); ++r)
        out << w.table->item(r, 0)->text() + QLatin1Char('=') + w.table->item(r, 1)->text();
    return out;
}

QStringList noms(const CategorieWidget& w)
{
    QStringList out;
    for (int r = 0; r < w.table->rowCount(); ++r)
        out << w.table->item(r, 0)->text();
    return out;
}

// A step typing `texte` into the text dialog and pressing OK (or Cancel).
PiloteModal::Etape saisir(const QString& texte, bool valider = true)
{
    // Captures by copy, because the step runs after saisir has returned and its arguments are
    // gone. A failed QVERIFY in here leaves the lambda, not the test function that supplied the
    // step.
    return [=](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        QVERIFY(d);
        d->setTextValue(texte);
        valider ? d->accept() : d->reject();
    };
}

// The action buttons of the row of `nom`.
IconButton* bouton(const CategorieWidget& w, const QString& nom, int rang)
{
    // Column 2 carries a cell widget holding the buttons; rank 0 starts the rename and rank 1 the
    // deletion. An unknown name gives nullptr, and the callers click the result directly, so the
    // row has to be on display at that moment.
    for (int r = 0; r < w.table->rowCount(); ++r)
        if (w.table->item(r, 0)->text() == nom)
            return w.table->cellWidget(r, 2)->findChildren<IconButton*>().at(rang);
    return nullptr;
}

// What the table shows for a new database without products: the starting categories in display
// order, with zero counts. Tests that expect five categories rely on this set.
const QStringList kSeeds{"Boisson=0", "Pain=0", "Pâtisserie=0", "Sandwich=0", "Viennoiserie=0"};

} // namespace

// Qt Test calls init and cleanup around each test function and each data row, so inserted
// products, renamed categories and triggers do not leak from one case into the next.
class TestCategorieWidget : public QObject {
    Q_OBJECT
    std::unique_ptr<test_support::TempShopDatabase> m_base;
    // Created after the database and released before it, both in cleanup and by the reverse order
    // of member destruction.
    std::unique_ptr<ProcessSignals> m_signaux;

private slots:
    void init()
    {
        m_base = std::make_unique<test_support::TempShopDatabase>();
        m_signaux = std::make_unique<ProcessSignals>();
    }
    void cleanup()
    {
        m_signaux.reset();
        m_base.reset();
    }

    // Exact names only, active products only.
    void comptes()
    {
        // Six products, of which two count for Pain: Baguette and Pain de mie. The inactive one,
        // the one under lower-case "pain", the one under unaccented "Patisserie" and the one with
        // a NULL category add to no row.
        inserer(QStringLiteral("Baguette"), QStringLiteral("Pain"));
        inserer(QStringLiteral("Pain de mie"), QStringLiteral("Pain"));
        inserer(QStringLiteral("Pain rassis"), QStringLiteral("Pain"), false);
        inserer(QStringLiteral("Pain complet"), QStringLiteral("pain"));
        inserer(QStringLiteral("Tarte"), QStringLiteral("Patisserie"));
        inserer(QStringLiteral("Sans rien"), QVariant());
        CategorieWidget w;
        QCOMPARE(lignes(w), (QStringList{"Boisson=0", "Pain=2", "Pâtisserie=0", "Sandwich=0", "Viennoiserie=0"}));
        // The total is the number of categories, not of products: five here, although the counts
        // add up to two.
        QCOMPARE(w.info_label->text(), QStringLiteral("📊 Total: 5 catégories"));
        QVERIFY(!w.get_categorie_selectionnee());
        // Makes a cell of the count column current. The selection must still give the name from
        // column 0 of that row, and row 2 is Pâtisserie.
        w.table->setCurrentCell(2, 1);
        QCOMPARE(w.get_categorie_selectionnee().value_or(QString()), QStringLiteral("Pâtisserie"));
    }

    void filtre_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("attendu");
        QTest::addColumn<QString>("info");
        QTest::newRow("majuscules") << "PAIN" << QStringList{"Pain"} << "📊 Résultat: 1 catégories trouvées";
        // Case is ignored but accents are not: "pa" finds Pain and leaves out Pâtisserie, while
        // "PÂ" in the next row does the reverse.
        QTest::newRow("sans accent") << "pa" << QStringList{"Pain"} << "📊 Résultat: 1 catégories trouvées";
        QTest::newRow("accent") << "PÂ" << QStringList{"Pâtisserie"} << "📊 Résultat: 1 catégories trouvées";
        // The term read as a form reads a text: blanks around it go, and
        // blanks alone filter nothing.
        QTest::newRow("espace devant") << " pain\u200B" << QStringList{"Pain"} << "📊 Résultat: 1 catégories trouvées";
        // A term of blanks brings back the "Total" wording as well as the full list. The row
        // before it ends in U+200B, a zero-width space that QString::trimmed does not strip, so
        // plain trimming would leave that term without a match.
        QTest::newRow("espaces seuls") << "  " << QStringList{"Boisson", "Pain", "Pâtisserie", "Sandwich", "Viennoiserie"}
                                       << "📊 Total: 5 catégories";
        // The letter i occurs in all five names, so nothing is hidden, yet the label says
        // "Résultat": the wording depends on there being a term, not on rows being left out.
        QTest::newRow("plusieurs") << "i" << QStringList{"Boisson", "Pain", "Pâtisserie", "Sandwich", "Viennoiserie"}
                                   << "📊 Résultat: 5 catégories trouvées";
    }

    void filtre()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, attendu);
        QFETCH(QString, info);
        CategorieWidget w;
        // The result is compared straight after setText, without waiting, so the filter has to run
        // synchronously on the text change. A delayed filter would need QTRY_COMPARE here.
        w.search_input->setText(texte);
        QCOMPARE(noms(w), attendu);
        QCOMPARE(w.info_label->text(), info);
        w.search_input->clear();
        QCOMPARE(lignes(w), kSeeds);
        QCOMPARE(w.info_label->text(), QStringLiteral("📊 Total: 5 catégories"));
    }

    void ajout_rapide()
    {
        // The three attempts share one widget, and each has its own PiloteModal in a block, so
        // that one pilot is gone before the next is set up and vus starts empty.
        CategorieWidget w;
        {
            PiloteModal p({ok});
            w.nouvelle_categorie->setText(QStringLiteral("   "));
            w.btn_ajouter_rapide->click();
            QTRY_VERIFY(p.fini());
            QCOMPARE(p.vus, QStringList{"Attention|Veuillez saisir un nom"});
        }
        {
            // One refusal, naming the trimmed name; the field keeps what
            // was typed.
            PiloteModal p({ok});
            w.nouvelle_categorie->setText(QStringLiteral(" Pain "));
            w.btn_ajouter_rapide->click();
            QTRY_VERIFY(p.fini());
            // U+2068 and U+2069 are the Unicode isolate marks that keep a name's writing direction
            // from disturbing the sentence around it. They are part of the message, so the
            // expected strings must carry them.
            QCOMPARE(p.vus, (QStringList{"Erreur|La catégorie '\u2068Pain\u2069' existe déjà"}));
            QCOMPARE(w.nouvelle_categorie->text(), QStringLiteral(" Pain "));
        }
        {
            PiloteModal p({ok});
            w.nouvelle_categorie->setText(QStringLiteral(" Épices "));
            // Return in the field has to do the same as the button used in the two attempts above.
            QTest::keyClick(w.nouvelle_categorie, Qt::Key_Return);
            QTRY_VERIFY(p.fini());
            QCOMPARE(p.vus, QStringList{"Succès|Catégorie '\u2068Épices\u2069' ajoutée"});
            QVERIFY(w.nouvelle_categorie->text().isEmpty());
            // The new name comes last because É (U+00C9) has a higher code point than the V of
            // Viennoiserie; a locale-aware order would place it between Boisson and Pain.
            QCOMPARE(noms(w).last(), QStringLiteral("Épices"));
        }
    }

    void ajout_par_dialogue_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("valider");
        QTest::addColumn<QStringList>("boites");
        QTest::addColumn<bool>("ajoute");
        QTest::newRow("annulé") << "Épices" << false << QStringList{} << false;
        // An empty text confirmed with OK ends silently, just like a cancel, whereas the blanks of
        // the next row bring up a warning.
        QTest::newRow("vide") << "" << true << QStringList{} << false;
        QTest::newRow("espaces") << "   " << true << QStringList{"Attention|Le nom ne peut pas être vide"} << false;
        QTest::newRow("nouveau") << " Épices " << true << QStringList{"Succès|Catégorie '\u2068Épices\u2069' ajoutée"} << true;
        QTest::newRow("présent") << "Boisson" << true
                                 << QStringList{"Erreur|La catégorie '\u2068Boisson\u2069' existe déjà"}
                                 << false;
    }

    void ajout_par_dialogue()
    {
        QFETCH(QString, texte);
        QFETCH(bool, valider);
        QFETCH(QStringList, boites);
        QFETCH(bool, ajoute);
        CategorieWidget w;
        // A half-typed name in the quick-add field, there to show whether the dialog's addition
        // touches that field.
        w.nouvelle_categorie->setText(QStringLiteral("à moitié"));
        // One step for the text dialog, then one ok for each message box the row expects, so the
        // script has as many steps as there are dialogs to answer.
        QList<PiloteModal::Etape> etapes{saisir(texte, valider)};
        for (int i = 0; i < boites.size(); ++i)
            etapes << ok;
        PiloteModal p(etapes);
        w.btn_add->click();
        QTRY_VERIFY(p.fini());
        // The first entry of vus belongs to the text dialog itself; the message boxes start at
        // index 1.
        QCOMPARE(p.vus.mid(1), boites);
        QCOMPARE(w.controller->get_all().contains(QStringLiteral("Épices")), ajoute);
        // A successful addition also empties the quick-add field.
        QCOMPARE(w.nouvelle_categorie->text(), ajoute ? QString() : QStringLiteral("à moitié"));
    }

    // Rename moves every product of the category, inactive ones too.
    void renommer_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QStringList>("boites");
        QTest::addColumn<QString>("apres");   // the products' category afterwards
        // The text is trimmed before it is compared with the current name, so " Pain " counts as
        // unchanged.
        QTest::newRow("même nom") << " Pain " << QStringList{"Information|Aucune modification"} << "Pain";
        QTest::newRow("nom existant") << "Boisson" << QStringList{"Erreur|La catégorie '\u2068Boisson\u2069' existe déjà"} << "Pain";
        QTest::newRow("espaces") << "  " << QStringList{"Attention|Le nom ne peut pas être vide"} << "Pain";
        // A change of case alone is a real rename: "pain" is not refused as a duplicate of the
        // "Pain" it replaces, and the products take the new spelling.
        QTest::newRow("casse seule") << "pain" << QStringList{"Succès|Catégorie renommée en '\u2068pain\u2069'"} << "pain";
        QTest::newRow("nouveau") << "Boulangerie" << QStringList{"Succès|Catégorie renommée en '\u2068Boulangerie\u2069'"}
                                 << "Boulangerie";
    }

    void renommer()
    {
        QFETCH(QString, texte);
        QFETCH(QStringList, boites);
        QFETCH(QString, apres);
        const qint64 actif = inserer(QStringLiteral("Baguette"), QStringLiteral("Pain"));
        const qint64 inactif = inserer(QStringLiteral("Pain rassis"), QStringLiteral("Pain"), false);
        // A product of another category, which must stay put whatever happens to Pain.
        const qint64 autre = inserer(QStringLiteral("Jus"), QStringLiteral("Boisson"));
        CategorieWidget w;
        QList<PiloteModal::Etape> etapes{saisir(texte)};
        for (int i = 0; i < boites.size(); ++i)
            etapes << ok;
        PiloteModal p(etapes);
        bouton(w, QStringLiteral("Pain"), 0)->click();
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus.mid(1), boites);
        QCOMPARE(categorie_de(actif), apres);
        QCOMPARE(categorie_de(inactif), apres);
        QCOMPARE(categorie_de(autre), QStringLiteral("Boisson"));
        QVERIFY(w.controller->get_all().contains(apres));
        // A rename replaces an entry, so the list stays at five, as it does when the rename is
        // refused.
        QCOMPARE(w.controller->get_all().size(), 5);
        // Both Pain products have moved, but the inactive one is not counted, hence 1 and not 2.
        QVERIFY(lignes(w).contains(apres + QStringLiteral("=1")));
    }

    // One product refuses the move: the moved one goes back, the list gets
    // the old name again, and the user is told.
    void renommer_echec()
    {
        const qint64 a = inserer(QStringLiteral("Baguette"), QStringLiteral("Pain"));
        const qint64 b = inserer(QStringLiteral("Croissant"), QStringLiteral("Pain"));
        session_scope([&](Session& s) {
            // Blocks b alone, and just for a category other than Pain, so a can move out and back
            // again. The id is put into the text with arg because SQLite accepts no bound
            // parameters inside a trigger.
            s.exec(QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE OF categorie ON produit "
                                  "WHEN NEW.id = %1 AND NEW.categorie <> 'Pain' BEGIN SELECT RAISE(ABORT, 'refus'); END")
                       .arg(b));
        });
        CategorieWidget w;
        PiloteModal p({saisir(QStringLiteral("Boulangerie")), ok});
        bouton(w, QStringLiteral("Pain"), 0)->click();
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus.mid(1), (QStringList{"Erreur|La catégorie n'a pas été renommée : 1 produit(s) n'ont pas pu être "
                                            "reclassés.\nElle garde son nom '\u2068Pain\u2069'."}));
        QCOMPARE(categorie_de(a), QStringLiteral("Pain"));
        QCOMPARE(categorie_de(b), QStringLiteral("Pain"));
        // Pain=2 shows the page itself agrees with the restored rows: old name back, both products
        // counted, no trace of Boulangerie.
        QCOMPARE(lignes(w), (QStringList{"Boisson=0", "Pain=2", "Pâtisserie=0", "Sandwich=0", "Viennoiserie=0"}));
    }

    void supprimer_vide()
    {
        // Only an inactive product: the plain question, and it keeps its name.
        const qint64 inactif = inserer(QStringLiteral("Coca"), QStringLiteral("Boisson"), false);
        CategorieWidget w;
        {
            PiloteModal p({non});
            bouton(w, QStringLiteral("Boisson"), 1)->click();
            QTRY_VERIFY(p.fini());
            QCOMPARE(p.vus, (QStringList{"Confirmation de suppression|Voulez-vous vraiment supprimer la catégorie "
                                         "'\u2068Boisson\u2069' ?"}));
            QCOMPARE(w.controller->get_all().size(), 5);
        }
        // The button is looked up again for the second click instead of being kept from the
        // refused attempt, as the cell widgets belong to the table.
        PiloteModal p({oui, ok});
        bouton(w, QStringLiteral("Boisson"), 1)->click();
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus.last(), QStringLiteral("Succès|Catégorie '\u2068Boisson\u2069' supprimée"));
        QCOMPARE(noms(w), (QStringList{"Pain", "Pâtisserie", "Sandwich", "Viennoiserie"}));
        // The product still names a category that has left the list: deletion leaves inactive
        // products alone, while a rename takes them along.
        QCOMPARE(categorie_de(inactif), QStringLiteral("Boisson"));
    }

    void supprimer_avec_produits_data()
    {
        // The trailing underscore keeps the fetched variable from hiding the oui step, which the
        // test also uses.
        QTest::addColumn<bool>("oui_");
        QTest::newRow("non") << false;
        QTest::newRow("oui") << true;
    }

    void supprimer_avec_produits()
    {
        QFETCH(bool, oui_);
        const qint64 a = inserer(QStringLiteral("Coca"), QStringLiteral("Boisson"));
        const qint64 b = inserer(QStringLiteral("Fanta"), QStringLiteral("Boisson"));
        const qint64 inactif = inserer(QStringLiteral("Youki"), QStringLiteral("Boisson"), false);
        CategorieWidget w;
        // Answering Non ends the exchange, so no second box is scripted; Oui is followed by the
        // success message to acknowledge.
        PiloteModal p(oui_ ? QList<PiloteModal::Etape>{oui, ok} : QList<PiloteModal::Etape>{non});
        bouton(w, QStringLiteral("Boisson"), 1)->click();
        QTRY_VERIFY(p.fini());
        // Three products carry Boisson but the question speaks of 2, since the inactive one is
        // left out of the count.
        QCOMPARE(p.vus.first(),
                 QStringLiteral("Confirmation de suppression|La catégorie '\u2068Boisson\u2069' contient 2 produit(s).\n\n"
                                "Que voulez-vous faire ?\n"
                                "- Cliquez sur Oui pour supprimer la catégorie (les produits deviendront "
                                "'Sans catégorie')\n- Cliquez sur Non pour annuler"));
        const QString attendu = oui_ ? QStringLiteral("Sans catégorie") : QStringLiteral("Boisson");
        QCOMPARE(categorie_de(a), attendu);
        QCOMPARE(categorie_de(b), attendu);
        QCOMPARE(categorie_de(inactif), QStringLiteral("Boisson"));
        if (oui_) {
            QCOMPARE(p.vus.last(), QStringLiteral("Succès|Catégorie '\u2068Boisson\u2069' supprimée, produits reclassés"));
            // "Sans catégorie" was not among the starting rows; it appears with the two moved
            // products and sorts after Sandwich, as "San" is followed by s rather than d.
            QCOMPARE(lignes(w), (QStringList{"Pain=0", "Pâtisserie=0", "Sandwich=0", "Sans catégorie=2",
                                             "Viennoiserie=0"}));
        } else {
            QCOMPARE(lignes(w), (QStringList{"Boisson=2", "Pain=0", "Pâtisserie=0", "Sandwich=0", "Viennoiserie=0"}));
        }
    }

    // A product that cannot be moved keeps the category in the list.
    void supprimer_echec()
    {
        const qint64 a = inserer(QStringLiteral("Coca"), QStringLiteral("Boisson"));
        session_scope([&](Session& s) {
            // Without a WHEN clause the trigger refuses every update of categorie, so the move to
            // "Sans catégorie" cannot succeed for the one product.
            s.exec(QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE OF categorie ON produit BEGIN "
                                  "SELECT RAISE(ABORT, 'refus'); END"));
        });
        CategorieWidget w;
        PiloteModal p({oui, ok});
        bouton(w, QStringLiteral("Boisson"), 1)->click();
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus.last(), QStringLiteral("Erreur|La catégorie '\u2068Boisson\u2069' n'a pas été supprimée : 1 produit(s) n'ont "
                                              "pas pu être reclassés."));
        QCOMPARE(categorie_de(a), QStringLiteral("Boisson"));
        QVERIFY(w.controller->get_all().contains(QStringLiteral("Boisson")));
    }
};

// Supplies main with the application object that widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestCategorieWidget)
#include "tst_categorie_widget.moc"
