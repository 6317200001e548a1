// The customer window's statistic card and customer table: what a card
// shows, the debt cell's text and colour, row ids that survive removals,
// the action buttons' signals, cells built for rows scrolled into view, and
// cells filled again when the rows are replaced.
#include "ui/theme/colors.h"
#include "support/boite_lue.h"
#include "support/textes_dessines.h"
#include "ui/widgets/components/client_card.h"
#include "ui/widgets/components/client_table.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

namespace {

// Gives the label in column 2, the debt cell. The row is built first because cellWidget returns
// null for a row whose cells do not exist yet. Tests that check whether scrolling built a cell
// must read cellWidget directly, since this helper would build it for them.
QLabel* label_dette(ClientTable& t, int row)
{
    t.materialiser_ligne(row);
    QWidget* cell = t.table->cellWidget(row, 2);
    return cell ? cell->findChild<QLabel*>() : nullptr;
}

// Reads the ids row by row through client_id_at without building cells, so order, duplicates and
// removals can be compared as one list.
QList<qint64> ids(ClientTable& t)
{
    QList<qint64> out;
    for (int r = 0; r < t.table->rowCount(); ++r)
        out << t.client_id_at(r);
    return out;
}

// Finds an action button in column 3 by its object name, so nom must match exactly, as in
// "btn_pay". The row is built first, as in label_dette.
QPushButton* bouton(ClientTable& t, int row, const char* nom)
{
    t.materialiser_ligne(row);
    return t.table->cellWidget(row, 3)->findChild<QPushButton*>(QLatin1String(nom));
}

} // namespace

// Qt Test runs the private slots as tests, and runs dette once per row of dette_data, pairing them
// by the _data suffix. The class has no fields and the cards and tables are locals, so a test can
// be run alone or in another order.
class TestClientWidgets : public QObject {
    Q_OBJECT

private slots:
    void carte()
    {
        ClientCard defaut;
        QCOMPARE(defaut.title_label->text(), QStringLiteral("TITRE"));
        QCOMPARE(defaut.value_label->text(), QStringLiteral("0"));
        QVERIFY(!defaut.icon_label->pixmap().isNull());

        // An icon name that does not exist must still give a picture, and the red passed here is
        // the colour looked for after set_value.
        ClientCard inconnue(QStringLiteral("Avec téléphone"), QStringLiteral("0"), QStringLiteral("fa5s.pas-une-icone"),
                            QLatin1String(theme::PELVOR_RED));
        QCOMPARE(inconnue.title_label->text(), QStringLiteral("AVEC TÉLÉPHONE"));
        // Only the label is in capitals; title() gives back the text as it was passed, accents and
        // case included.
        QCOMPARE(inconnue.title(), QStringLiteral("Avec téléphone"));
        QVERIFY(!inconnue.icon_label->pixmap().isNull());   // the circle stands in
        // A pixmap's size is in device pixels: 32 by 32 at ratio 1, 64 by 64 at ratio 2. Comparing
        // with a bare 32 would fail on a scaled screen.
        QCOMPARE(inconnue.icon_label->pixmap().size(), QSize(32, 32) * inconnue.icon_label->devicePixelRatioF());

        QLabel* valeur = inconnue.value_label;
        // The style is overwritten with black so that finding the red below proves set_value puts
        // the card's colour back, rather than leaving the constructor's style in place.
        valeur->setStyleSheet(QStringLiteral("color: black;"));
        inconnue.set_value(QStringLiteral("12"));
        inconnue.set_value(QStringLiteral("1,250 FCFA"));
        QCOMPARE(valeur->text(), QStringLiteral("1,250 FCFA"));
        QVERIFY(valeur->styleSheet().contains(QLatin1String(theme::PELVOR_RED)));
        QVERIFY(inconnue.maximumSize() == QSize(400, 106) && inconnue.minimumSize() == QSize(240, 90));
    }

    // The text follows the rounded amount and the colour follows the raw one: red above zero,
    // green at zero or below. A customer in credit is therefore green.
    void dette_data()
    {
        QTest::addColumn<double>("dette");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("couleur");
        QTest::newRow("zéro") << 0.0 << "0 FCFA" << theme::PELVOR_GREEN;
        // Rounds to "0 FCFA" yet stays red, because 0.4 is still above zero. A colour chosen from
        // the rounded amount would come out green here.
        QTest::newRow("0.4 dû") << 0.4 << "0 FCFA" << theme::PELVOR_RED;
        QTest::newRow("avoir") << -2500.0 << "-2,500 FCFA" << theme::PELVOR_GREEN;
        QTest::newRow("million") << 1000000.0 << "1,000,000 FCFA" << theme::PELVOR_RED;
        // Rounded to the nearest unit before grouping: 1234567.6 becomes 1,234,568, where
        // truncation would give 1,234,567.
        QTest::newRow("arrondi") << 1234567.6 << "1,234,568 FCFA" << theme::PELVOR_RED;
    }
    void dette()
    {
        QFETCH(double, dette);
        QFETCH(QString, texte);
        QFETCH(QString, couleur);
        ClientTable t;
        t.show();   // styles apply to shown widgets
        t.add_client(5, QStringLiteral("Awa"), QString(), QStringLiteral("—"), QStringLiteral("—"), dette);
        QCOMPARE(label_dette(t, 0)->text(), texte);
        QCOMPARE(label_dette(t, 0)->palette().color(QPalette::WindowText), QColor(couleur));
        // The same rule when the debt changes in place.
        t.add_client(6, QStringLiteral("Moussa"), QString(), QStringLiteral("—"), QStringLiteral("—"), 99);
        // Customer 6 starts at 99, hence in red, so the zero and credit cases must turn the
        // existing label green and not just change its text.
        t.update_client_debt(6, dette);
        QCOMPARE(label_dette(t, 1)->text(), texte);
        QCOMPARE(label_dette(t, 1)->palette().color(QPalette::WindowText), QColor(couleur));
        QCOMPARE(label_dette(t, 1)->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    }

    void lignes_et_actions()
    {
        ClientTable t;
        QCOMPARE(t.get_client_count(), 0);
        // Id 5 comes twice and both rows are kept; id 9 has an empty name, used by the tooltip
        // check further down.
        for (qint64 id : {7, 3, 9, 5, 5})
            t.add_client(id, id == 9 ? QString() : QStringLiteral("Client %1").arg(id), QString(), QString(), QString(),
                         0);
        t.remove_client(3);
        // No row has id 42, and removing it must leave the list as it is.
        t.remove_client(42);
        // With a duplicated id only the first match changes: row 2 shows 25,000 and row 3 stays at
        // 0.
        t.update_client_debt(5, 25000);
        QCOMPARE(ids(t), (QList<qint64>{7, 9, 5, 5}));
        QCOMPARE(label_dette(t, 2)->text(), QStringLiteral("25,000 FCFA"));
        QCOMPARE(label_dette(t, 3)->text(), QStringLiteral("0 FCFA"));
        // One call removes one row, so a single 5 is left.
        t.remove_client(5);
        QCOMPARE(ids(t), (QList<qint64>{7, 9, 5}));
        t.materialiser_ligne(1);
        QCOMPARE(t.table->verticalHeaderItem(1)->text(), QStringLiteral("9"));

        QSignalSpy payer(&t, &ClientTable::pay_client_signal);
        QSignalSpy voir(&t, &ClientTable::view_client_signal);
        QSignalSpy supprimer(&t, &ClientTable::delete_client_signal);
        QPushButton* pay = bouton(t, 1, "btn_pay");
        // U+2068 and U+2069 isolate the name's text direction from the sentence around it. With an
        // empty name the two marks simply touch.
        QCOMPARE(test_support::bulle_lue(pay->toolTip()), QStringLiteral("Payer dette de \u2068\u2069"));
        pay->click();
        // Rows 0, 1 and 2 now hold 7, 9 and 5. Since rows moved up after the removals, a button
        // tied to its original row number would send the wrong id.
        bouton(t, 0, "btn_view")->click();
        bouton(t, 2, "btn_delete")->click();
        QCOMPARE(payer.size(), 1);
        QCOMPARE(payer[0][0].toLongLong(), 9);
        QCOMPARE(voir[0][0].toLongLong(), 7);
        QCOMPARE(supprimer[0][0].toLongLong(), 5);
        QCOMPARE(t.table->editTriggers(), QAbstractItemView::NoEditTriggers);
        t.clear_all();
        QCOMPARE(t.get_client_count(), 0);
    }

    // A long list builds the cells of the rows in view, and those of a row
    // scrolled to, with that row's own data.
    void lignes_visibles()
    {
        ClientTable t;
        t.resize(900, 500);
        t.show();
        // The rows in view depend on the viewport's real size, so the window has to be exposed
        // before the table is filled.
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // Customer i sits in row i - 1 and owes i, so row 499 must read "500 FCFA".
        for (int i = 1; i <= 500; ++i)
            t.add_client(i, QStringLiteral("Client %1").arg(i), QString(), QString(), QString(), i);
        QApplication::processEvents();
        QVERIFY(t.table->cellWidget(0, 0));
        QVERIFY(!t.table->cellWidget(400, 0));
        t.table->scrollToBottom();
        QApplication::processEvents();
        QVERIFY(t.table->cellWidget(499, 0));
        QCOMPARE(t.table->cellWidget(499, 2)->findChild<QLabel*>()->text(), QStringLiteral("500 FCFA"));
        // Customer 300 is in row 299, which has no cells yet. The update must change the stored
        // data without building them, and the cell built later must show 1, not 300.
        t.update_client_debt(300, 1);
        QVERIFY(!t.table->cellWidget(299, 2));
        t.table->scrollTo(t.table->model()->index(299, 0));
        QApplication::processEvents();
        QVERIFY(t.table->cellWidget(299, 2));
        QCOMPARE(t.table->cellWidget(299, 2)->findChild<QLabel*>()->text(), QStringLiteral("1 FCFA"));
    }

    // Rows replaced (a keystroke in the search): the cells of the rows in
    // view are the same widgets, showing the new customers (texts, debt
    // colour, buttons' ids and tooltips); a row out of view shows its new
    // customer once scrolled to, never the one it had before.
    void lignes_remplacees()
    {
        ClientTable t;
        t.resize(900, 500);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // Customer i gets id 1000 + i and a debt of dette times i; nom must contain %1 for the
        // number.
        const auto liste = [](int n, const QString& nom, double dette) {
            std::vector<ClientTable::Ligne> out;
            for (int i = 1; i <= n; ++i)
                out.push_back({1000 + i, nom.arg(i), QStringLiteral("Quartier %1").arg(i), QStringLiteral("70 %1").arg(i),
                               QStringLiteral("c%1@mail.ml").arg(i), dette * i});
            return out;
        };
        t.add_clients(liste(500, QStringLiteral("Client %1"), 1));
        QApplication::processEvents();
        // Kept to compare addresses after the replacement: the same pointer means the cell was
        // refilled, not rebuilt.
        QWidget* premiere = t.table->cellWidget(0, 0);
        QVERIFY(premiere);
        t.table->scrollToBottom();
        QApplication::processEvents();
        QVERIFY(t.table->cellWidget(499, 0));

        std::vector<ClientTable::Ligne> trois{{42, QStringLiteral("Awa"), QStringLiteral("Bamako"), QStringLiteral("70 11"),
                                               QStringLiteral("awa@mail.ml"), 0},
                                              {43, QStringLiteral("Moussa"), QString(), QStringLiteral("—"),
                                               QStringLiteral("—"), 1500},
                                              {44, QStringLiteral("Sali"), QString(), QStringLiteral("—"),
                                               QStringLiteral("—"), 0.4}};
        t.remplacer(trois);
        QCOMPARE(ids(t), (QList<qint64>{42, 43, 44}));
        QCOMPARE(t.table->cellWidget(0, 0), premiere);
        // Reads the cell without building the row, so it relies on remplacer or scrolling having
        // filled it already.
        const auto texte = [&](int row, int col, const char* nom) {
            return t.table->cellWidget(row, col)->findChild<QLabel*>(QLatin1String(nom))->text();
        };
        QCOMPARE(texte(0, 0, "nomClient"), QStringLiteral("Awa"));
        QCOMPARE(texte(0, 0, "lieuClient"), QStringLiteral("Bamako"));
        QCOMPARE(texte(0, 1, "telephoneClient"), QStringLiteral("70 11"));
        QCOMPARE(texte(0, 1, "emailClient"), QStringLiteral("awa@mail.ml"));
        QCOMPARE(t.table->verticalHeaderItem(0)->text(), QStringLiteral("42"));
        QCOMPARE(label_dette(t, 0)->text(), QStringLiteral("0 FCFA"));
        QCOMPARE(label_dette(t, 0)->palette().color(QPalette::WindowText), QColor(theme::PELVOR_GREEN));
        QCOMPARE(label_dette(t, 1)->text(), QStringLiteral("1,500 FCFA"));
        QCOMPARE(label_dette(t, 1)->palette().color(QPalette::WindowText), QColor(theme::PELVOR_RED));
        QCOMPARE(label_dette(t, 2)->palette().color(QPalette::WindowText), QColor(theme::PELVOR_RED));
        QSignalSpy payer(&t, &ClientTable::pay_client_signal);
        // Row 1 held id 1002 before the replacement; the reused button must now name Moussa and
        // send 43.
        QPushButton* pay = bouton(t, 1, "btn_pay");
        QCOMPARE(test_support::bulle_lue(pay->toolTip()), QStringLiteral("Payer dette de \u2068Moussa\u2069"));
        pay->click();
        QCOMPARE(payer.size(), 1);
        QCOMPARE(payer[0][0].toLongLong(), 43);

        // Going back from 3 rows to 500 and scrolling down gives the last rows cells with "Client"
        // names, which the next replacement makes out of date.
        t.remplacer(liste(500, QStringLiteral("Client %1"), 1));
        t.table->scrollToBottom();
        QApplication::processEvents();
        t.remplacer(liste(500, QStringLiteral("Autre %1"), 2));
        // Replacing the rows also brings the view back to the top, which leaves row 499 out of
        // view with its old customer's cells to be refreshed.
        QCOMPARE(t.table->verticalScrollBar()->value(), 0);
        QCOMPARE(texte(0, 0, "nomClient"), QStringLiteral("Autre 1"));
        t.table->scrollToBottom();
        QApplication::processEvents();
        QCOMPARE(texte(499, 0, "nomClient"), QStringLiteral("Autre 500"));
        // Row 499 is customer 500 at 2 per rank, hence 1,000; the previous list would have shown
        // 500.
        QCOMPARE(label_dette(t, 499)->text(), QStringLiteral("1,000 FCFA"));
        QCOMPARE(test_support::bulle_lue(bouton(t, 499, "btn_view")->toolTip()), QStringLiteral("Voir \u2068Autre 500\u2069"));
    }

    // An address stored with its line breaks, in the row's one-line slot:
    // drawn on one line, its breaks as ", ", cut with "…" to the slot, whole
    // in its tooltip.
    void adresse_sur_une_ligne()
    {
        ClientTable t;
        t.resize(900, 400);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // The forty x's make the address too wide for its slot, which forces the cut.
        const QString adresse = QStringLiteral("Rue 12 porte 4\nQuartier du Fleuve\nBamako ") + QString(40, QLatin1Char('x'));
        t.add_client(5, QStringLiteral("Awa"), adresse, QStringLiteral("—"), QStringLiteral("—"), 0);
        t.materialiser_ligne(0);
        // Pending layout requests are delivered now, to all receivers, so the label has its final
        // width before its drawn text is measured against it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto* lieu = t.table->cellWidget(0, 0)->findChild<QLabel*>(QStringLiteral("lieuClient"));
        QVERIFY(lieu);
        // The strings actually painted are checked, since the label's text() would not show the
        // cut. A single string means a single line.
        const QStringList dessines = test_support::textes_dessines(*lieu);
        QCOMPARE(dessines.size(), 1);
        QVERIFY2(dessines.first().startsWith(QStringLiteral("Rue 12 porte 4, Quartier du Fleuve, ")), qPrintable(dessines.first()));
        QVERIFY(dessines.first().endsWith(QChar(0x2026)));
        // Measured with the label's own font against its inner width, so the ellipsis itself must
        // fit too.
        QVERIFY(QFontMetrics(lieu->font()).horizontalAdvance(dessines.first()) <= lieu->contentsRect().width());
        QCOMPARE(test_support::bulle_lue(lieu->toolTip()), adresse);
    }
};

// Supplies main with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestClientWidgets)
#include "tst_client_widgets.moc"
