// The purchase components: the title bar's total and drag, the action row's
// shortcuts, the supplier chooser, the suggestion painter's stock texts and
// the product search block's lines.
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/achats/components/action_buttons.h"
#include "ui/widgets/achats/components/fournisseur_widget.h"
#include "ui/widgets/achats/components/header_widget.h"
#include "ui/widgets/achats/components/product_completion_delegate.h"
#include "ui/widgets/achats/components/produit_search_widget.h"
#include "ui/widgets/produits/product_search_widget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtTest>

using test_support::executer_sql;
using Pilote = test_support::PiloteModal;

namespace {

// The event goes straight to the widget with sendEvent, so its handler has finished when this
// returns. Callers give a global point, mapped to a local one at each call: once the window has
// moved, the same global point gives another local position. `bouton` is the button that caused
// the event and `boutons` those held during it, which is why the moves below pass NoButton with a
// held button.
void souris(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton bouton, Qt::MouseButtons boutons)
{
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), bouton, boutons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

// Each slot builds its own widgets, but the database is shared by the whole run. The product table
// is not emptied between slots, so a slot that adds a product must take it out again: the search
// slot at the end counts on exactly two names containing "riz".
class TestComposantsAchat : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    // Declared after the database, so it is built after it and destroyed before it.
    ProcessSignals m_signals;
    // The id of "Riz", set in initTestCase; the search slots compare the selected product with it.
    qint64 m_riz = 0;

private slots:
    void initTestCase()
    {
        // One slot after another opens and closes windows. By default, closing the last one asks
        // the application to quit, while later slots still need their event loops.
        QApplication::setQuitOnLastWindowClosed(false);
        // Only the id leaves the session, so no slot holds a row object whose session has ended.
        m_riz = session_scope(
            [](Session& s) { return test_support::creer_produit_avec_sous_unites(s, 10.0, QStringLiteral("Riz")).id; });
        // This name contains "riz" without starting with it, which gives the suggestions a second
        // match and makes the choice between the two rows count.
        executer_sql(QStringLiteral("INSERT INTO produit (nom, quantite_base, gestion_stock) VALUES ('Sac riz', 4, 1)"));
    }

    void total_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("texte");
        QTest::newRow("0") << 0.0 << "0 FCFA";
        // An exact half goes to the even neighbour: 999.5 lies between 999 and 1000 and gives
        // 1,000, while 1250.5 in the next row gives 1,250 and not 1,251.
        QTest::newRow("999.5") << 999.5 << "1,000 FCFA";
        QTest::newRow("1250.5") << 1250.5 << "1,250 FCFA";
        QTest::newRow("1234567.89") << 1234567.89 << "1,234,568 FCFA";
        QTest::newRow("-1500") << -1500.0 << "-1,500 FCFA";
    }
    void total()
    {
        QFETCH(double, total);
        QFETCH(QString, texte);
        achats::HeaderWidget h;
        // A new header already shows zero before set_total is called, so the label is never blank.
        QCOMPARE(h.total_label->text(), QStringLiteral("0 FCFA"));
        h.set_total(total);
        QCOMPARE(h.total_label->text(), texte);
    }

    void glisser()
    {
        // The header is a child in the layout of a separate window: what must move is the
        // top-level window, not the header. Without a frame, the corner read from frameGeometry is
        // also the corner of the content.
        QWidget fenetre(nullptr, Qt::FramelessWindowHint);
        auto* l = new QVBoxLayout(&fenetre);
        auto* h = new achats::HeaderWidget;
        l->addWidget(h);
        fenetre.resize(400, 200);
        fenetre.move(100, 100);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        // The corner is read back once the window is exposed, because the window system may not
        // put it at (100, 100). The expected positions below are all relative to it.
        const QPoint coin = fenetre.frameGeometry().topLeft();
        const QPoint depart = coin + QPoint(15, 10);
        // Another button starts nothing.
        souris(h, QEvent::MouseButtonPress, depart, Qt::RightButton, Qt::RightButton);
        // The move claims that the left button is held although only a right press came before.
        // The window may stay put only because no left press started a drag.
        souris(h, QEvent::MouseMove, depart + QPoint(50, 50), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(fenetre.frameGeometry().topLeft(), coin);
        souris(h, QEvent::MouseButtonRelease, depart, Qt::RightButton, Qt::NoButton);
        // A left drag keeps the pointer's offset to the corner.
        souris(h, QEvent::MouseButtonPress, depart, Qt::LeftButton, Qt::LeftButton);
        // The press was 15 right and 10 below the corner. The pointer is now at corner + (135,
        // 50); taking off that offset gives corner + (120, 40), the position expected next.
        souris(h, QEvent::MouseMove, depart + QPoint(120, 40), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(fenetre.frameGeometry().topLeft(), coin + QPoint(120, 40));
        // Two buttons held: the window stays.
        souris(h, QEvent::MouseMove, depart + QPoint(200, 90), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
        // No release has come yet, so the drag is still under way; with the right button also
        // held, the extra (80, 50) of this move is not applied.
        QCOMPARE(fenetre.frameGeometry().topLeft(), coin + QPoint(120, 40));
        souris(h, QEvent::MouseButtonRelease, depart, Qt::LeftButton, Qt::NoButton);
        // The release ended the drag: a later move with the left button flagged as held does not
        // resume it.
        souris(h, QEvent::MouseMove, depart + QPoint(300, 90), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(fenetre.frameGeometry().topLeft(), coin + QPoint(120, 40));

        // The header only announces these two clicks. The window is still visible after both, so
        // acting on them is left to whoever listens.
        QSignalSpy fermer(h, &achats::HeaderWidget::close_clicked);
        QSignalSpy reduire(h, &achats::HeaderWidget::minimize_clicked);
        h->btn_close->click();
        h->btn_minimize->click();
        QCOMPARE(fermer.size(), 1);
        QCOMPARE(reduire.size(), 1);
        QVERIFY(fenetre.isVisible());
    }

    void raccourcis()
    {
        QWidget fenetre;
        auto* l = new QVBoxLayout(&fenetre);
        auto* a = new achats::ActionButtons;
        l->addWidget(a);
        fenetre.show();
        // Keyboard shortcuts work only in the active window, so the keys wait for activation and
        // not just for the window to show.
        fenetre.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        QSignalSpy valider(a, &achats::ActionButtons::valider);
        QSignalSpy annuler(a, &achats::ActionButtons::annuler);
        // The validate button starts disabled: neither its shortcut nor a click on it may emit.
        QTest::keyClick(&fenetre, Qt::Key_F2);
        a->btn_valider->click();
        // A shortcut acts after a short delay. Counting at once would pass even with a click still
        // pending, so each check that nothing happened waits first.
        QTest::qWait(300);
        QCOMPARE(valider.size(), 0);
        a->set_valider_enabled(true);
        // A shortcut clicks its button a moment later, as a click shows.
        QTest::keyClick(&fenetre, Qt::Key_F2);
        QTRY_COMPARE(valider.size(), 1);
        a->set_valider_enabled(false);
        QTest::keyClick(&fenetre, Qt::Key_F2);
        QTest::qWait(300);
        QCOMPARE(valider.size(), 1);
        QTest::keyClick(&fenetre, Qt::Key_Escape);
        QTRY_COMPARE(annuler.size(), 1);
        // The first Escape signal has arrived; waiting again shows that the same key press does
        // not produce a second one.
        QTest::qWait(300);
        QCOMPARE(annuler.size(), 1);
        // A comparison of pointers: the getter gives the row's own button, not a copy or another
        // one.
        QCOMPARE(a->get_valider_button(), a->btn_valider);
        QCOMPARE(a->btn_valider->size(), QSize(160, 44));
    }

    void choix_fournisseur()
    {
        // The table must start empty, since the count of 3 below is the "Ordinaire" entry plus the
        // two suppliers inserted here.
        test_support::vider_tables({"Fournisseurs"});
        const qint64 premier = test_support::inserer_fournisseur(QStringLiteral("Sodima"));
        // Same name, different id: two suppliers may share a name, so a name alone does not
        // identify one.
        test_support::inserer_fournisseur(QStringLiteral("Sodima"));
        AchatController c;
        achats::FournisseurWidget w(&c);
        // Before the first load there is no entry, so the id is empty and the name is an empty
        // string.
        QVERIFY(!w.get_fournisseur_id());
        QCOMPARE(w.get_fournisseur_nom(), QString());
        QSignalSpy changes(&w, &achats::FournisseurWidget::fournisseur_changed);
        w.charger_fournisseurs();
        QCOMPARE(w.combo->count(), 3);
        QCOMPARE(w.get_fournisseur_nom(), QStringLiteral("Ordinaire"));
        QVERIFY(!w.get_fournisseur_id());
        // Filling the list announces one change in all, not one for each entry added. "Ordinaire"
        // is then current and carries no id, so an empty id is also a valid choice.
        QCOMPARE(changes.size(), 1);
        w.select_fournisseur_by_nom(QStringLiteral("sodima"));   // letter case counts
        QCOMPARE(changes.size(), 1);
        w.select_fournisseur_by_nom(QStringLiteral("Sodima"));   // the first of the two
        QCOMPARE(w.get_fournisseur_id(), std::optional<qint64>(premier));
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.last().at(0).toLongLong(), premier);
        QCOMPARE(changes.last().at(1).toString(), QStringLiteral("Sodima"));
        QSignalSpy ajout(&w, &achats::FournisseurWidget::ajout_fournisseur_requested);
        // The button only asks for a new supplier. The list still has its 3 entries, because
        // nothing is stored or reloaded here.
        w.btn_ajouter->click();
        QCOMPARE(ajout.size(), 1);
        QCOMPARE(w.combo->count(), 3);
    }

    void texte_stock_data()
    {
        // Each value is a piece of SQL put as it is into the INSERT, which lets a row write NULL
        // without quotes.
        QTest::addColumn<QString>("valeurs");   // quantite_base, gestion_stock
        QTest::addColumn<QString>("texte");
        QTest::newRow("12") << "12, 1" << "Stock: 12.0 unités";
        QTest::newRow("2.5") << "2.5, 1" << "Stock: 2.5 unités";
        // Zero is written without a decimal, unlike the other quantities, and NULL in the next row
        // reads the same as zero.
        QTest::newRow("0") << "0, 1" << "Stock: 0 unités";
        QTest::newRow("NULL") << "NULL, 1" << "Stock: 0 unités";
        QTest::newRow("-3") << "-3, 1" << "Stock: -3.0 unités";
        // With stock management off, the quantity of 12 is ignored.
        QTest::newRow("non géré") << "12, 0" << "Stock illimité";
    }
    // From the suggestion row itself: the product's row is gone from the
    // file when the row is read and painted.
    void texte_stock()
    {
        QFETCH(QString, valeurs);
        QFETCH(QString, texte);
        executer_sql(QStringLiteral("INSERT INTO produit (nom, quantite_base, gestion_stock) VALUES ('Témoin', %1)")
                         .arg(valeurs));
        QStandardItemModel model;
        charger_suggestions_produits(&model, QStringLiteral("Témoin"), 15);
        // Deleted before the first check, so a failing row cannot leave its product behind and
        // give the next row two matches.
        executer_sql(QStringLiteral("DELETE FROM produit WHERE nom = 'Témoin'"));
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex i = model.index(0, 0);
        QCOMPARE(achats::ProductCompletionDelegateAchat::_get_stock_info(i), std::optional<QString>(texte));
        achats::ProductCompletionDelegateAchat d;
        // No pixel is compared: the two paint calls, plain then selected, only have to run on a
        // row whose product no longer exists.
        QImage image(320, 48, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 320, 48);
        d.paint(&p, option, i);
        option.state |= QStyle::State_Selected;
        d.paint(&p, option, i);
        // The hint is 280 wide although the option's rectangle is 320, so it does not follow the
        // space offered.
        QCOMPARE(d.sizeHint(option, i), QSize(280, 48));
    }

    // Sub-unit factor 12: two cartons at 250 are 24 base units for 500.
    void ligne_emise()
    {
        AchatController c;
        achats::ProduitSearchWidget w(&c);
        w.show();
        QSignalSpy choisis(&w, &achats::ProduitSearchWidget::produit_selected);
        QSignalSpy lignes(&w, &achats::ProduitSearchWidget::produit_added);
        // Called directly and not through the button, so the guard inside the method itself is
        // what is checked.
        w.ajouter_panier();   // no product: ignored
        QCOMPARE(lignes.size(), 0);
        // The blanks around the name are dropped, and the search settles on "Riz" although "Sac
        // riz" also contains it.
        w.recherche_input->setText(QStringLiteral("  Riz "));
        w.btn_recherche->click();
        QCOMPARE(choisis.size(), 1);
        QCOMPARE(w.get_current_product_id(), std::optional<qint64>(m_riz));
        QCOMPARE(w.combo_unite->currentText(), QStringLiteral("Unité"));
        w.combo_unite->setCurrentText(QStringLiteral("Carton"));
        w.quantite_input->setValue(2);
        w.prix_input->setValue(250);
        w.btn_ajouter->click();
        QCOMPARE(lignes.size(), 1);
        const auto l = lignes.first().first().value<achats::LigneProduitAchat>();
        QCOMPARE(l.produit_id, m_riz);
        QCOMPARE(l.nom, QStringLiteral("Riz"));
        QCOMPARE(l.quantite, 2.0);
        QCOMPARE(l.quantite_base, 24.0);
        QCOMPARE(l.autres.value(QStringLiteral("facteur")).toDouble(), 12.0);
        // The amount is the entered quantity times the price of the entered unit, 2 x 250, and not
        // the 24 base units times 250.
        QCOMPARE(l.montant, 500.0);
        // Quantity and price go back to 1 and 0 after each line, but the product stays chosen: the
        // second click below relies on it and adds 1 x 1 = 1 base unit.
        QCOMPARE(w.quantite_input->value(), 1.0);
        QCOMPARE(w.prix_input->value(), 0.0);
        // The base unit: factor 1, a price of 0 accepted.
        w.combo_unite->setCurrentText(QStringLiteral("Unité"));
        w.btn_ajouter->click();
        QCOMPARE(lignes.size(), 2);
        QCOMPARE(lignes.last().first().value<achats::LigneProduitAchat>().quantite_base, 1.0);
    }

    // The chosen row's own product ("Riz" is also in "Sac riz"); then a miss.
    void suggestion_puis_manque()
    {
        AchatController c;
        achats::ProduitSearchWidget w(&c);
        w.resize(700, 140);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Typed key by key: a line edit opens its completer on the user's edits, not on setText.
        QTest::keyClicks(w.recherche_input, QStringLiteral("riz"));
        QAbstractItemView* popup = w.completer->popup();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->model()->rowCount(), 2);
        // Tall enough for the widget with its popup below. The popup is a window of its own, so it
        // is rendered separately at its offset from the widget. The result of the save is not
        // checked, so an unwritable folder does not fail the test.
        QPixmap image(w.width(), w.height() + popup->height() + 10);
        image.fill(Qt::white);
        w.render(&image);
        popup->render(&image, popup->mapToGlobal(QPoint()) - w.mapToGlobal(QPoint()));
        image.save(QDir(qEnvironmentVariable("PELVOR_CAPTURES", QDir::tempPath()))
                       .filePath(QStringLiteral("achat_recherche_composant.png")));
        // Stands for the user picking the first row; the index comes from the popup's own model,
        // whose rows are the filtered ones. The typed "riz" then becomes the product's name,
        // "Riz".
        emit w.completer->activated(popup->model()->index(0, 0));
        QCOMPARE(w.label_nom_produit->text(), QStringLiteral("Riz"));
        QCOMPARE(w.get_current_product_id(), std::optional<qint64>(m_riz));
        QCOMPARE(w.recherche_input->text(), QStringLiteral("Riz"));

        w.recherche_input->setText(QStringLiteral("Inconnu"));
        // The pilot is set up before the search, since it has to answer the message box the search
        // opens.
        Pilote p({test_support::fermer});
        w.rechercher_manuel();
        QTRY_VERIFY(p.fini());
        // The typed text sits between the Unicode marks U+2068 and U+2069, which isolate its
        // writing direction from the rest of the sentence.
        QCOMPARE(p.vus, QStringList{QStringLiteral("Non trouvé|Aucun produit pour '\u2068Inconnu\u2069'")});
        // "Riz" was still chosen. A miss clears the name, the id and the units and disables the
        // button, so no line can be added for the earlier product.
        QCOMPARE(w.label_nom_produit->text(), QStringLiteral("-"));
        QVERIFY(!w.get_current_product_id());
        QVERIFY(!w.btn_ajouter->isEnabled());
        QCOMPARE(w.combo_unite->count(), 0);
    }
};

QTEST_MAIN(TestComposantsAchat)
#include "tst_composants_achat.moc"
