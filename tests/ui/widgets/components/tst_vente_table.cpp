// The sales cards, panels, table, cell widgets and the sale details dialog
// with its invoice document (text, PDF, printing failures).
#include "core/utils/devise_utils.h"
#include "core/utils/helpers.h"
#include "support/boite_lue.h"
#include "ui/theme/colors.h"
#include "ui/widgets/components/vente_card.h"
#include "ui/widgets/components/vente_table.h"
#include "ui/widgets/dialogs/choix_imprimante.h"
#include "support/captures.h"
#include "support/pdf_texte.h"
#include "support/test_support.h"
#include "core/db/config.h"
#include "core/db/models/parametre.h"
#include "core/db/session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextBrowser>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QUrl>
#include <QtTest>

namespace {

// Builds the sale the tests start from, fully paid unless told otherwise. The two item rows are
// fixed and add up to 45 000 (30 000 + 15 000), so they match the default total only; a test that
// passes another total keeps the same rows.
FicheVente vente(qint64 id, const QString& invoice, double total = 45000, double paid = 45000,
                 const QString& status = QStringLiteral("paid"))
{
    FicheVente v;
    v.id = id;
    v.invoice = invoice;
    v.date = QStringLiteral("2026-12-26 10:15:00");
    v.client = QStringLiteral("Awa Koné");
    v.client_phone = QStringLiteral("+225 07 00 00 00");
    v.client_address = QStringLiteral("Cocody, Abidjan");
    v.total = total;
    v.paid = paid;
    // The remainder is derived and may go negative: a total of 100 with 101 paid gives -1. Tests
    // that need an overpaid sale rely on this.
    v.remaining = total - paid;
    v.status = status;
    v.items = {{QStringLiteral("Riz parfumé 5 kg"), 2.0, 15000, 30000}, {QStringLiteral("Huile 1 L"), 1.5, 10000, 15000}};
    return v;
}

// Finds a row's action button by object name in the cell widget of column 7. It gives null while
// that cell has not been built, so a test that clicks the result needs a row whose cells exist
// already.
QPushButton* bouton(VenteTable& t, int row, const char* nom)
{
    QWidget* cell = t.table()->cellWidget(row, 7);
    return cell ? cell->findChild<QPushButton*>(QString::fromLatin1(nom)) : nullptr;
}

} // namespace

// All the tests share one temporary shop database, which lives as long as the test object. A
// setting stored by one test is therefore still there for the next, and a test that depends on a
// setting has to write it itself.
class TstVenteTable : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_dossier;

private slots:
    // The halves pin rounding to the even neighbour: 1234.5 goes down to 1 234 while 1235.5 goes
    // up to 1 236. The 999999.5 row also checks that a carry adds a new group of digits, and the
    // -1500 row that the sign stays against the first digit.
    void textes_data()
    {
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("argent");
        QTest::newRow("0") << 0.0 << "0 FCFA";
        QTest::newRow("1234.5 pair") << 1234.5 << "1 234 FCFA";
        QTest::newRow("1235.5 pair") << 1235.5 << "1 236 FCFA";
        QTest::newRow("999999.5") << 999999.5 << "1 000 000 FCFA";
        QTest::newRow("-1500") << -1500.0 << "-1 500 FCFA";
        QTest::newRow("12345678") << 12345678.0 << "12 345 678 FCFA";
    }
    void textes()
    {
        QFETCH(double, montant);
        QFETCH(QString, argent);
        // The table's own formatter and the shared currency helper have to give the same text for
        // the same amount, so that a figure reads alike wherever it is shown.
        QCOMPARE(VenteTable::_format_money(montant), argent);
        QCOMPARE(texte_fcfa(montant), argent);
    }

    // A date that parses becomes day/month/year with its time dropped; anything else comes back
    // unchanged. The whole text has to be valid: hour 25 leaves even the good date before it
    // untouched, and so does a Z set straight after a date without a time.
    void dates_data()
    {
        QTest::addColumn<QString>("entree");
        QTest::addColumn<QString>("sortie");
        QTest::newRow("date") << "2024-03-05" << "05/03/2024";
        QTest::newRow("espace") << "2024-03-05 14:30:00" << "05/03/2024";
        QTest::newRow("T") << "2024-03-05T14:30:00" << "05/03/2024";
        QTest::newRow("microsecondes et décalage") << "2024-03-05T14:30:00.123456+01:00" << "05/03/2024";
        QTest::newRow("date impossible") << "2024-02-30" << "2024-02-30";
        QTest::newRow("mot") << "hier" << "hier";
        QTest::newRow("déjà française") << "05/03/2024" << "05/03/2024";
        QTest::newRow("Z final") << "2024-03-05Z" << "2024-03-05Z";
        QTest::newRow("heure 25") << "2024-03-05 25:00" << "2024-03-05 25:00";
        QTest::newRow("vide") << "" << "";
    }
    void dates()
    {
        QFETCH(QString, entree);
        QFETCH(QString, sortie);
        QCOMPARE(VenteTable::_format_date(entree), sortie);
    }

    // Goes from a single card to the panel of four, then to the compact panel, since both panels
    // are checked through the labels of the cards they hold.
    void cartes_et_panneaux()
    {
        VenteCard carte;
        QCOMPARE(carte.title_label->text(), QStringLiteral("TITRE"));
        QCOMPARE(carte.value_label->text(), QStringLiteral("0"));
        QCOMPARE(carte.height(), 110);
        QVERIFY(!carte.icon_label->pixmap().isNull());
        carte.set_title(QStringLiteral("Ventes payées"));
        QCOMPARE(carte.title_label->text(), QStringLiteral("VENTES PAYÉES"));
        // Two values in a row: the card must end on the second, without adding to or keeping the
        // first.
        carte.set_value(QStringLiteral("1"));
        carte.set_value(QStringLiteral("2"));
        QCOMPARE(carte.value_label->text(), QStringLiteral("2"));
        QVERIFY(carte.value_label->styleSheet().contains(QStringLiteral("28px")));
        carte.set_color(QStringLiteral("#dc3545"));
        QVERIFY(carte.value_label->styleSheet().contains(QStringLiteral("#dc3545")));
        // The square's tint is the colour with alpha 0x15, written as rgba.
        auto* carre = carte.findChild<QFrame*>(QStringLiteral("icon_container"));
        // Worked out from the colour set above: dc is 220, 35 is 53, 45 is 69, and the alpha 0x15
        // is 21.
        QVERIFY(carre->styleSheet().contains(QStringLiteral("rgba(220, 53, 69, 21)")));

        // An icon name that does not exist must still leave a pixmap in the card, not an empty
        // square.
        VenteCard inconnue(QStringLiteral("X"), QStringLiteral("0"), QStringLiteral("fa5s.nexistepas"));
        QVERIFY(!inconnue.icon_label->pixmap().isNull());

        VenteStatsWidget panneau;
        // Reads the four labels afresh at each call, in the order of the keys, so the same lambda
        // serves before and after an update.
        const auto valeurs = [&] {
            QStringList out;
            for (const char* k : {"total", "ca", "paid", "credit"})
                out << panneau.get_card(QString::fromLatin1(k))->value_label->text();
            return out;
        };
        QCOMPARE(valeurs(), (QStringList{"0", "0 FCFA", "0", "0 FCFA"}));
        // The arguments are the number of sales, the turnover, the number of paid sales and the
        // credit. Only the second and the fourth are money and get the currency; the two counts
        // stay bare.
        panneau.update_all(3, 45000, 2, 12500);
        QCOMPARE(valeurs(), (QStringList{"3", "45 000 FCFA", "2", "12 500 FCFA"}));
        // A count is not grouped by thousands as an amount is: 1234 stays "1234".
        panneau.set_total(1234);
        QCOMPARE(panneau.get_card("total")->value_label->text(), QStringLiteral("1234"));
        // Keys are matched exactly, case included: "ca" finds a card while "CA" gives null, so a
        // caller using an unsure key has to test the result.
        QVERIFY(!panneau.get_card("CA"));
        QVERIFY(!panneau.get_card(""));
        // Started twice with no wait between, so the second call comes on top of the first; the
        // card's style sheet must hold no hover rule afterwards.
        panneau.animate_all();
        panneau.animate_all();
        QVERIFY(!panneau.get_card("ca")->styleSheet().contains(QStringLiteral("hover")));

        VenteStatsWidgetCompact compact;
        compact.update_all(1, 2, 3, 4);
        auto* grille = qobject_cast<QGridLayout*>(compact.layout());
        int r = 0, c = 0, rs = 0, cs = 0;
        // getItemPosition writes row and column into r and c. The QPoint only pairs them for one
        // comparison, row first: (1, 0) is the second row, first column.
        grille->getItemPosition(grille->indexOf(compact.carte("paid")), &r, &c, &rs, &cs);
        QCOMPARE(QPoint(r, c), QPoint(1, 0));
        grille->getItemPosition(grille->indexOf(compact.carte("credit")), &r, &c, &rs, &cs);
        QCOMPARE(QPoint(r, c), QPoint(1, 1));
    }

    // Three sales cover the cases of a row: nothing left to pay, a part left to pay, and a record
    // whose status and phone do not fit the usual form.
    void lignes_et_cellules()
    {
        VenteTable t;
        t.add_vente(vente(7, "FAC-0007"));
        t.add_vente(vente(8, "FAC-0008", 45000, 20000, "partial"));
        // The capital in "Paid" matters: statuses are compared exactly, so this one is unknown and
        // its badge falls back to a dash.
        FicheVente bizarre = vente(9, "FAC-0009", 100, 101, "Paid");
        bizarre.client_phone = QString();
        t.add_vente(bizarre);
        QCOMPARE(t.get_vente_count(), 3);

        const auto rec = t.get_vente_data(1);
        QVERIFY(rec);
        QCOMPARE(rec->id, 8);
        QCOMPARE(rec->client_address, QStringLiteral("Cocody, Abidjan"));
        QCOMPARE(rec->items.size(), size_t(2));
        // Rows count from 0, so with three sales index 3 is the first one past the end and must
        // give an empty result.
        QVERIFY(!t.get_vente_data(3));

        QCOMPARE(t.table()->item(0, 3)->text(), QStringLiteral("45 000 FCFA"));
        // A remainder of zero shows as a plain dash. The partial sale in the next row shows 45 000
        // - 20 000 = 25 000, in bold and in red.
        QCOMPARE(t.table()->item(0, 5)->text(), QStringLiteral("-"));
        QVERIFY(!t.table()->item(0, 5)->font().bold());
        QCOMPARE(t.table()->item(1, 5)->text(), QStringLiteral("25 000 FCFA"));
        QVERIFY(t.table()->item(1, 5)->font().bold());
        QCOMPARE(t.table()->item(1, 5)->foreground().color(), theme::to_qcolor(theme::PELVOR_RED));
        QCOMPARE(t.table()->item(1, 1)->text(), QStringLiteral("26/12/2026"));

        const auto badge = [&](int row) { return t.table()->cellWidget(row, 6)->findChild<QLabel*>()->text(); };
        QCOMPARE(badge(0), QStringLiteral("✅ Payé"));
        QCOMPARE(badge(1), QString::fromUtf8("\u26A0\uFE0F Partiel"));
        QCOMPARE(badge(2), QStringLiteral("—"));
        // The client cell holds the name label first and the phone label second. Without a number
        // the second keeps its pictogram and the space after it.
        const auto labels = t.table()->cellWidget(2, 2)->findChildren<QLabel*>();
        QCOMPARE(labels.at(1)->text(), QStringLiteral("📞 "));
        // U+2068 and U+2069 isolate the invoice number from the direction of the text around it,
        // so they are part of the expected tooltip.
        QCOMPARE(test_support::bulle_lue(bouton(t, 1, "btn_pdf")->toolTip()), QStringLiteral("Exporter \u2068FAC-0008\u2069 en PDF"));
        QCOMPARE(test_support::bulle_lue(bouton(t, 1, "btn_voir")->toolTip()), QStringLiteral("Voir détails de \u2068FAC-0008\u2069"));
    }

    // A button must report the sale that now stands in its row, even once removals have moved the
    // rows up. The ids begin as 10, 20, 30, 40, 20.
    void boutons_apres_suppressions()
    {
        VenteTable t;
        for (int i = 1; i <= 4; ++i)
            t.add_vente(vente(i * 10, QStringLiteral("FAC-%1").arg(i)));
        t.add_vente(vente(20, "FAC-2bis"));   // a duplicate id
        QSignalSpy voir(&t, &VenteTable::view_vente_signal);
        QSignalSpy imprimer(&t, &VenteTable::print_vente_signal);
        QSignalSpy pdf(&t, &VenteTable::export_pdf_signal);

        QTest::mouseClick(bouton(t, 2, "btn_imprimer"), Qt::LeftButton);
        QCOMPARE(imprimer.size(), 1);
        QCOMPARE(imprimer.at(0).at(0).toLongLong(), 30);
        // A click on the print button emits its own signal and neither of the other two.
        QCOMPARE(voir.size() + pdf.size(), 0);

        // Removing 10 leaves 20, 30, 40, 20. Removing 20 takes the first match only and leaves 30,
        // 40, 20, where the last row is FAC-2bis. The unknown id 999 changes nothing.
        t.remove_vente(10);
        t.remove_vente(20);      // the upper of the two rows with id 20
        t.remove_vente(999);     // nothing
        QCOMPARE(t.get_vente_count(), 3);
        QCOMPARE(t.get_vente_data(2)->invoice, QStringLiteral("FAC-2bis"));
        const QList<qint64> attendus{30, 40, 20};
        for (int row = 0; row < 3; ++row) {
            QTest::mouseClick(bouton(t, row, "btn_voir"), Qt::LeftButton);
            QTest::mouseClick(bouton(t, row, "btn_pdf"), Qt::LeftButton);
            // The spies gather every emission of the loop, so the row just clicked is read from
            // the last entry, not the first.
            QCOMPARE(voir.last().at(0).toLongLong(), attendus[row]);
            QCOMPARE(pdf.last().at(0).toLongLong(), attendus[row]);
        }
        t.clear_all();
        QCOMPARE(t.get_vente_count(), 0);
    }

    // A refill writes the new sales into rows already built: every text,
    // colour, badge and button follows the new sale.
    void refill_dans_les_lignes_construites()
    {
        VenteTable t;
        for (int i = 1; i <= 3; ++i)
            t.add_vente(vente(i, QStringLiteral("FAC-000%1").arg(i), 45000, 20000, "partial"));
        // Proves that the row's cells were built before the clearing; otherwise the refill below
        // would only be testing new rows.
        QVERIFY(bouton(t, 1, "btn_voir"));
        t.clear_all();
        QCOMPARE(t.get_vente_count(), 0);
        // Differs from the sale the row held before in status, amounts, name and phone, so a value
        // left over from the old sale would show.
        FicheVente sans_tel = vente(9, "FAC-0009", 100, 0, "pending");
        sans_tel.client = QStringLiteral("Binta Sarr");
        sans_tel.client_phone = QString();
        t.add_vente(vente(8, "FAC-0008"));
        t.add_vente(sans_tel);
        QCOMPARE(t.get_vente_count(), 2);
        // Three rows were built and two are refilled: the table must not keep the third as an
        // empty row.
        QCOMPARE(t.table()->rowCount(), 2);
        QCOMPARE(t.get_vente_data(1)->id, 9);
        QCOMPARE(t.table()->item(0, 0)->text(), QStringLiteral("FAC-0008"));
        QCOMPARE(t.table()->item(0, 5)->text(), QStringLiteral("-"));
        QVERIFY(!t.table()->item(0, 5)->font().bold());
        QCOMPARE(t.table()->item(1, 5)->text(), QStringLiteral("100 FCFA"));
        QVERIFY(t.table()->item(1, 5)->font().bold());
        // A paid amount of zero is written out as "0 FCFA"; the dash is kept for the remainder
        // column.
        QCOMPARE(t.table()->item(1, 4)->text(), QStringLiteral("0 FCFA"));
        const auto badge = [&](int row) { return t.table()->cellWidget(row, 6)->findChild<QLabel*>()->text(); };
        QCOMPARE(badge(0), QStringLiteral("✅ Payé"));
        QCOMPARE(badge(1), QStringLiteral("⏳ En attente"));
        // The colour is checked as well as the text, since this row carried the partial badge
        // before the refill.
        QVERIFY(t.table()->cellWidget(1, 6)->findChild<QLabel*>()->styleSheet().contains(QStringLiteral("#fed7aa")));
        const auto labels = t.table()->cellWidget(1, 2)->findChildren<QLabel*>();
        QCOMPARE(labels.at(0)->text(), QStringLiteral("Binta Sarr"));
        QCOMPARE(labels.at(1)->text(), QStringLiteral("📞 "));
        QCOMPARE(test_support::bulle_lue(bouton(t, 1, "btn_pdf")->toolTip()), QStringLiteral("Exporter \u2068FAC-0009\u2069 en PDF"));
        QSignalSpy voir(&t, &VenteTable::view_vente_signal);
        QSignalSpy pdf(&t, &VenteTable::export_pdf_signal);
        QTest::mouseClick(bouton(t, 0, "btn_voir"), Qt::LeftButton);
        QTest::mouseClick(bouton(t, 1, "btn_pdf"), Qt::LeftButton);
        // The buttons must carry the new ids 8 and 9, not the 1 and 2 of the sales that first
        // filled these rows.
        QCOMPARE(voir.at(0).at(0).toLongLong(), 8);
        QCOMPARE(pdf.at(0).at(0).toLongLong(), 9);
        // A removal after a refill takes the row of that sale.
        t.remove_vente(8);
        QCOMPARE(t.get_vente_count(), 1);
        QCOMPARE(t.table()->item(0, 0)->text(), QStringLiteral("FAC-0009"));
    }

    // Button cells are made for rows near the view, not for all 500 at once: row 0 has its own
    // before the window is even shown, while row 400 gets them after scrolling.
    void cellules_construites_a_la_demande()
    {
        VenteTable t;
        // A fixed height bounds how many rows are in view, which keeps row 400 well outside at
        // first.
        t.resize(1200, 600);
        for (int i = 0; i < 500; ++i)
            t.add_vente(vente(i + 1, QStringLiteral("FAC-%1").arg(i + 1)));
        QVERIFY(t.table()->cellWidget(0, 7));
        QVERIFY(!t.table()->cellWidget(400, 7));
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.table()->scrollToItem(t.table()->item(400, 0));
        // Retries while events are processed, because the cells may be built only after the scroll
        // has been handled.
        QTRY_VERIFY(t.table()->cellWidget(400, 7));
        QSignalSpy voir(&t, &VenteTable::view_vente_signal);
        QTest::mouseClick(bouton(t, 400, "btn_voir"), Qt::LeftButton);
        // Ids start at 1 and rows at 0, so row 400 holds sale 401.
        QCOMPARE(voir.at(0).at(0).toLongLong(), 401);
    }

    // Takes one dialog through export, printing and closing. Each step ends on a message that is
    // read and then closed, and the dialog must stay open until its close button is clicked.
    void dialogue_et_pdf()
    {
        FicheVente v = vente(12, "FAC-0012", 45000, 20000, "partial");
        // An unclosed tag and an ampersand in the name: both the window and the PDF must show them
        // as typed, not read them as markup.
        v.client = QStringLiteral("<b>A & B");
        v.client_phone = QString();
        VenteDetailsDialog d(v);
        QCOMPARE(d.windowTitle(), QStringLiteral("Facture \u2068FAC-0012\u2069"));
        QVERIFY(d.findChild<QTextBrowser*>()->toPlainText().contains(QStringLiteral("<b>A & B")));
        d.show();
        QSignalSpy rejete(&d, &QDialog::rejected);

        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btn_pdf")), Qt::LeftButton);
        QVERIFY(d.isVisible());
        // The click returns while the message is still up, so the message does not block and the
        // test can read it here.
        QVERIFY(d.dernier_message());
        const QString chemin = chemin_pdf_facture(v);
        QVERIFY(chemin.startsWith(m_dossier.folder()));
        QVERIFY(d.dernier_message()->text().contains(QDir::toNativeSeparators(chemin)));
        // The export is checked by reading the file's text back. The quantity keeps its decimal
        // point (1.5), and the remainder is 45 000 - 20 000 = 25 000.
        const QString texte = test_support::texte_pdf(chemin);
        for (const QString& attendu : {QStringLiteral("FAC-0012"), QStringLiteral("<b>A & B"),
                                       QStringLiteral("Riz parfumé 5 kg"), QStringLiteral("1.5"),
                                       QStringLiteral("45 000 FCFA"), QStringLiteral("Reste à payer"),
                                       QStringLiteral("25 000 FCFA"), QStringLiteral("26/12/2026")})
            QVERIFY2(texte.contains(attendu), qPrintable(attendu + QStringLiteral(" absent de:\n") + texte));
        d.dernier_message()->close();

        // Printing goes to the printer picked in the print dialog (a PDF
        // file here), never to the default queue.
        const QString imprime = m_dossier.folder() + QStringLiteral("/imprime.pdf");
        // Stands in for the print dialog: it sets up the printer as a user would and returns true
        // for accepted. It refers to the local path by reference, so it is only valid while this
        // test runs.
        impression_a4::dialogue() = [&](QWidget*, QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(imprime);
            return true;
        };
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btn_print")), Qt::LeftButton);
        QVERIFY(d.dernier_message());
        QCOMPARE(d.dernier_message()->icon(), QMessageBox::Information);
        QVERIFY(test_support::texte_pdf(imprime).contains(QStringLiteral("FAC-0012")));
        d.dernier_message()->close();
        // The hook is shared beyond this test, so it gets a version that captures nothing and
        // answers as if cancelled; a later click on print then opens no dialog.
        impression_a4::dialogue() = [](QWidget*, QPrinter&) { return false; };
        QVERIFY(d.isVisible());
        // Closing by the button counts as a rejection of the dialog, emitted once.
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btn_fermer")), Qt::LeftButton);
        QCOMPARE(rejete.size(), 1);
    }

    // The journal's arrangement (cards above the table) and the details
    // dialog at 1366 x 768: every row has its actions and no text is cut.
    void fenetre_de_test()
    {
        QWidget fenetre;
        fenetre.setWindowTitle(QStringLiteral("Journal des ventes (test)"));
        auto* l = new QVBoxLayout(&fenetre);
        l->setContentsMargins(20, 20, 20, 20);
        l->setSpacing(16);
        // Created without a parent: adding them to the layout gives them to the window, which
        // deletes them.
        auto* stats = new VenteStatsWidget;
        auto* table = new VenteTable;
        l->addWidget(stats);
        l->addWidget(table, 1);
        const char* statuts[] = {"paid", "partial", "pending", "paid", "autre"};
        double ca = 0, credit = 0;
        int payees = 0;
        for (int i = 0; i < 40; ++i) {
            // The two cycles of 7 and 3 vary the amounts, some with a half franc: i = 1 gives 5000
            // + 1250.5 = 6250.5, and being partial it is paid 3125.25.
            const double total = 2500.0 * (i % 7 + 1) + 1250.5 * (i % 3);
            const QString st = QString::fromLatin1(statuts[i % 5]);
            const double paye = st == QLatin1String("paid") ? total : st == QLatin1String("partial") ? total / 2 : 0;
            FicheVente v = vente(100 + i, QStringLiteral("FAC-%1").arg(100 + i, 4, 10, QLatin1Char('0')), total, paye, st);
            if (i % 4 == 1)
                v.client = QStringLiteral("Client inconnu");
            table->add_vente(v);
            ca += total;
            credit += v.remaining;
            // Adds 1 for a paid sale. Two of the five statuses are "paid", so 40 sales give 16.
            payees += st == QLatin1String("paid");
        }
        stats->update_all(40, ca, payees, credit);
        fenetre.resize(1366, 768);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        QTest::qWait(50);
        QVERIFY(table->table()->cellWidget(5, 7));

        FicheVente v = vente(12, "FAC-0012", 45000, 20000, "partial");
        // Declared after its parent window, so it is destroyed first and the window never tries to
        // delete an object on the stack.
        VenteDetailsDialog d(v, &fenetre);
        d.resize(800, 700);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::qWait(50);

        // What the pictures show (saved when PELVOR_CAPTURES is set): no
        // text of the journal or of the details cut at 1366 x 768.
        QStringList coupes = test_support::capturer(fenetre, QStringLiteral("journal_cartes_table"));
        coupes << test_support::capturer(d, QStringLiteral("details_vente"));
        QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join('\n')));
        QVERIFY(exporter_facture_pdf(v).ok);
    }

    // The journal's invoice draws the company logo the settings store,
    // absolute or relative to the shop's folder, as the A4 invoice does;
    // a logo whose file is gone draws nothing.
    void logo_data()
    {
        QTest::addColumn<QString>("stocke");   // "ABS", "REL", or a path kept as it is
        QTest::addColumn<bool>("dessine");
        QTest::newRow("absolu") << QStringLiteral("ABS") << true;
        QTest::newRow("relatif") << QStringLiteral("REL") << true;
        QTest::newRow("fichier absent") << QStringLiteral("assets/images/logo/disparu.png") << false;
        QTest::newRow("aucun") << QString() << false;
    }
    // Every row writes the image file, even those expecting no logo: what decides is the path
    // stored in the settings, not a file lying in the folder.
    void logo()
    {
        QFETCH(QString, stocke);
        QFETCH(bool, dessine);
        const QString base = get_app_base_dir();
        const QString relatif = QStringLiteral("assets/images/logo/logo_20261227101500.png");
        const QString fichier = QDir(base).filePath(relatif);
        // Saving an image does not create missing folders, so they are made first.
        QDir().mkpath(QFileInfo(fichier).absolutePath());
        QImage image(300, 150, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QVERIFY(image.save(fichier, "PNG"));
        // The markers are replaced here because the shop's folder is known only at run time.
        if (stocke == QLatin1String("ABS"))
            stocke = fichier;
        else if (stocke == QLatin1String("REL"))
            stocke = relatif;
        // Stored before the invoice is generated, since the generator receives only the sale and
        // takes the logo from the settings.
        session_scope([&](Session& s) {
            Parametre::set(s, QStringLiteral("entreprise"), QStringLiteral("logo_path"), stocke);
        });

        const QString html = generer_facture_html(vente(1, "FAC-1"));
        QCOMPARE(html.contains(QStringLiteral("<img")), dessine);
        QTextDocument doc;
        doc.setHtml(html);
        QStringList images;
        // An image in a QTextDocument is a fragment with an image format, so blocks and their
        // fragments are walked to collect the image names.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    images << it.fragment().charFormat().toImageFormat().name();
        QCOMPARE(images.size(), dessine ? 1 : 0);
        if (dessine) {
            // The document finds the very file, drawn 4 cm wide at its proportions.
            QCOMPARE(QUrl(images.at(0)).toLocalFile(), fichier);
            const QVariant ressource = doc.resource(QTextDocument::ImageResource, QUrl(images.at(0)));
            // The document may hand the image back as a pixmap, an image or raw bytes, depending
            // on how it was loaded; all three are brought to a QImage to compare sizes.
            const QImage lue = ressource.typeId() == QMetaType::QPixmap ? ressource.value<QPixmap>().toImage()
                               : ressource.typeId() == QMetaType::QImage ? ressource.value<QImage>()
                                                                          : QImage::fromData(ressource.toByteArray());
            QCOMPARE(lue.size(), image.size());
            // 4 cm at 96 dots per inch is 151 pixels. The image is twice as wide as high, so the
            // height is 75.5, which may be rounded either way.
            QVERIFY(html.contains(QStringLiteral("width=\"151\" height=\"76\"")) ||
                    html.contains(QStringLiteral("width=\"151\" height=\"75\"")));
        }
    }

    // The line for the remainder depends on the amount and the badge on the exact status. An
    // overpaid sale shows no such line, while half a franc still due does; "PAID" in capitals gets
    // no badge.
    void document_data()
    {
        QTest::addColumn<double>("reste");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("ligne_reste");
        QTest::addColumn<QString>("badge");
        QTest::newRow("payée") << 0.0 << "paid" << false << "✅ Payé";
        QTest::newRow("trop payée") << -5.0 << "paid" << false << "✅ Payé";
        QTest::newRow("demi franc dû") << 0.5 << "pending" << true << "⏳ En attente";
        QTest::newRow("PAID majuscules") << 0.0 << "PAID" << false << "";
        QTest::newRow("vide") << 0.0 << "" << false << "";
    }
    void document()
    {
        QFETCH(double, reste);
        QFETCH(QString, status);
        QFETCH(bool, ligne_reste);
        QFETCH(QString, badge);
        // The paid amount is set so that the remainder comes out as asked: -5 means 1005 paid on
        // 1000.
        FicheVente v = vente(1, "FAC-1", 1000, 1000 - reste, status);
        // With no items, the table's header must still be there, as the last check confirms.
        v.items.clear();
        QTextDocument doc;
        doc.setHtml(generer_facture_html(v));
        const QString texte = doc.toPlainText();
        QCOMPARE(texte.contains(QStringLiteral("Reste à payer")), ligne_reste);
        if (ligne_reste)
            QVERIFY(texte.contains(QStringLiteral("0 FCFA")));
        // Each badge is tested for absence as well as presence: a paid sale must not also read as
        // pending, and an empty expectation means that none of the three appears.
        for (const char* b : {"✅ Payé", "⏳ En attente", "Partiel"})
            QCOMPARE(texte.contains(QString::fromUtf8(b)), !badge.isEmpty() && badge.contains(QString::fromUtf8(b)));
        QVERIFY(texte.contains(QStringLiteral("PRODUIT")));
    }
};

// Supplies the main function with the application object that widgets need. The .moc include after
// it is required because a Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TstVenteTable)
#include "tst_vente_table.moc"
