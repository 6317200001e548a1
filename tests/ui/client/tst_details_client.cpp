// The customer file window: the periods from one clock, the unpaid invoices
// and payment history panels (counts, totals, numbers, bounds, failures, a
// selected cell readable under the theme), and paying one invoice from it,
// reached from the main window's card.
#include "core/controllers/client_controller.h"
#include "core/controllers/parametres/mode_controller.h"
#include "core/signals/global_signals.h"
#include "support/captures.h"
#include "support/fixtures_factures.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/theme/style_manager.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window.h"
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/client/details/details.h"
#include "ui/widgets/components/client_table.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

using Pilote = test_support::PiloteModal;
using test_support::ok;
using test_support::executer_sql;
using test_support::inserer_client;
using test_support::inserer_facture;
using test_support::valeur_sql;

// The debt the customer list shows for `client`.
QString dette_affichee(ClientTable* t, qint64 client)
{
    // A row's cell widgets are looked up after materialiser_ligne, because the debt label sits in
    // a widget of the row and not in a table item. When the client is not listed, or its row has
    // no such label, the result is an empty string, so a caller's comparison fails instead of
    // dereferencing null.
    for (int r = 0; r < t->table->rowCount(); ++r)
        if (t->client_id_at(r) == client) {
            t->materialiser_ligne(r);
            for (int c = 0; c < t->table->columnCount(); ++c)
                if (QWidget* cellule = t->table->cellWidget(r, c))
                    if (auto* l = cellule->findChild<QLabel*>(QStringLiteral("detteClient")))
                        return l->text();
        }
    return QString();
}

// The contrast of a picture of a cell of text: its most frequent colour
// (the background) against the pixel farthest from it in luminance (the
// heart of a letter), as the WCAG ratio (1 to 21).
double contraste(const QImage& image)
{
    // Relative luminance: each sRGB channel is made linear, then weighted by how bright the eye
    // finds it. White gives 1 and black gives 0.
    const auto luminance = [](QRgb c) {
        const auto lineaire = [](int v) {
            const double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lineaire(qRed(c)) + 0.7152 * lineaire(qGreen(c)) + 0.0722 * lineaire(qBlue(c));
    };
    // Counts exact colours. The smoothed edges of letters scatter over many shades, so the plain
    // background keeps the highest count.
    QHash<QRgb, int> nombres;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++nombres[image.pixel(x, y)];
    // value() gives 0 for a colour that is not in the hash, so the start value needs no entry of
    // its own and the first colour counted replaces it.
    QRgb fond = 0;
    for (auto it = nombres.cbegin(); it != nombres.cend(); ++it)
        if (it.value() > nombres.value(fond))
            fond = it.key();
    const double l_fond = luminance(fond);
    // Starting from the background's own luminance makes a picture of one colour return exactly 1,
    // the lowest ratio: a cell without visible text fails any threshold above that.
    double ecart = 0, l_texte = l_fond;
    for (auto it = nombres.cbegin(); it != nombres.cend(); ++it)
        if (std::abs(luminance(it.key()) - l_fond) > ecart) {
            ecart = std::abs(luminance(it.key()) - l_fond);
            l_texte = luminance(it.key());
        }
    // The lighter of the two goes on top, so light text on dark and dark text on light are
    // measured alike. White and black give 1.05 / 0.05 = 21.
    return (std::max(l_fond, l_texte) + 0.05) / (std::min(l_fond, l_texte) + 0.05);
}

Client client_de(qint64 id)
{
    // Reads the client back through the controller, so the dialog under test receives the values
    // as stored. The result is dereferenced unchecked: the id must belong to a client inserted
    // beforehand.
    ClientController c;
    return *c.get_client_by_id(id);
}

} // namespace

// QtTest runs init() before each test function, and before each row of those that have a _data
// function, so every case starts from emptied tables and must insert the rows it relies on.
class TestDetailsClient : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    // Declared after m_db, so it is built once the database exists and destroyed before it. Both
    // live for the whole run, shared by the tests.
    ProcessSignals m_signals;

private slots:
    // The tests open and close windows one after another. Without this, closing the last visible
    // one would ask the application to quit in the middle of the run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init()
    {
        // The counts and totals checked below assume that no invoice, payment or settlement is
        // left from an earlier case.
        test_support::vider_tables({"Factures", "paiements_clients", "parts_paiements_clients", "reglements_factures",
                                    "Clients"});
        // horloge() hands out the clock itself by reference, so a replacement would outlast the
        // test that made it. Each case therefore starts again from the real date.
        DetailsClientDialog::horloge() = [] { return QDate::currentDate(); };
    }

    void periodes_data()
    {
        // There is no column for the end of the period: it is the day itself whenever the period
        // has a start.
        QTest::addColumn<QDate>("jour");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QDate>("debut");
        QTest::newRow("lundi, semaine") << QDate(2024, 5, 6) << "📆 Cette semaine" << QDate(2024, 5, 6);
        // Weeks start on Monday: from Sunday 12 May the start goes back six days to the 6th, and
        // not forward to the 13th.
        QTest::newRow("dimanche, semaine") << QDate(2024, 5, 12) << "📆 Cette semaine" << QDate(2024, 5, 6);
        QTest::newRow("le 1er, mois") << QDate(2024, 5, 1) << "📆 Ce mois" << QDate(2024, 5, 1);
        QTest::newRow("1er janvier, année") << QDate(2024, 1, 1) << "📅 Cette année" << QDate(2024, 1, 1);
        QTest::newRow("aujourd'hui") << QDate(2024, 5, 9) << "📅 Aujourd'hui" << QDate(2024, 5, 9);
        // The invalid date stands for a missing bound, since a column of QDate cannot hold an
        // empty optional.
        QTest::newRow("tout") << QDate(2024, 5, 9) << "🌍 Tout" << QDate();
    }
    void periodes()
    {
        QFETCH(QDate, jour);
        QFETCH(QString, texte);
        QFETCH(QDate, debut);
        const auto [d, f] = DetailsClientDialog::periode(texte, jour);
        // An absent bound becomes an invalid date, which compares equal to the QDate() of the row.
        // For Sunday 12 May the pair is 6 May and 12 May; for "Tout" both sides are absent.
        QCOMPARE(d.value_or(QDate()), debut);
        QCOMPARE(f.value_or(QDate()), debut.isValid() ? jour : QDate());
    }

    // One unpaid invoice is "1 facture"; none names no count at all.
    void titre_selon_le_nombre_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<int>("impayees");
        QTest::addColumn<QString>("titre");
        // The characters U+2068 and U+2069 around the name isolate its writing direction, so a
        // name written from right to left cannot reorder the count after it.
        QTest::newRow("aucune") << "Awa" << 0 << "📁 Détail - \u2068Awa\u2069";
        QTest::newRow("une") << "Awa" << 1 << "📁 Détail - \u2068Awa\u2069 (1 facture)⚠️";
        QTest::newRow("deux") << "Awa" << 2 << "📁 Détail - \u2068Awa\u2069 (2 factures)⚠️";
        // A "%1" in the stored name is a name, never a place for the count.
        QTest::newRow("nom à pourcent") << "Awa %1" << 2 << "📁 Détail - \u2068Awa %1\u2069 (2 factures)⚠️";
    }
    void titre_selon_le_nombre()
    {
        QFETCH(QString, nom);
        QFETCH(int, impayees);
        QFETCH(QString, titre);
        // The debt matches the invoices inserted below, 1000 for each unpaid one, so client and
        // invoices tell the same story.
        const qint64 id = inserer_client(nom, 1000.0 * impayees);
        // A settled invoice is present in each row: were it counted, the "aucune" row would show
        // "(1 facture)".
        inserer_facture(QStringLiteral("VENTE"), 800, 800.0, QStringLiteral("2020-01-01 10:00:00"), id);   // paid
        for (int i = 0; i < impayees; ++i)
            inserer_facture(QStringLiteral("VENTE"), 1000, 0.0, QStringLiteral("2020-02-01 10:00:00"), id);
        DetailsClientDialog d(client_de(id));
        QCOMPARE(d.windowTitle(), titre);
    }

    // The title counts every unpaid invoice, whatever the period shows.
    void titre_et_panneau_impayes()
    {
        // The debt equals what the three invoices leave due: 1500 + (3000.5 - 500) + 1000 =
        // 5000.5. The half franc is there to test the rounding of both panels.
        const qint64 id = inserer_client(QStringLiteral("Awa"), 5000.5);
        inserer_facture(QStringLiteral("VENTE"), 1500, 0.0, QStringLiteral("2020-01-01 10:00:00"), id);
        inserer_facture(QStringLiteral("VENTE"), 3000.5, 500.0, QStringLiteral("2020-02-01 10:00:00"), id);
        inserer_facture(QStringLiteral("VENTE"), 1000, 0.0, QStringLiteral("2020-03-01 10:00:00"), id);
        DetailsClientDialog d(client_de(id));
        QCOMPARE(d.windowTitle(), QStringLiteral("📁 Détail - \u2068Awa\u2069 (3 factures)⚠️"));
        // The dialog is never shown, so isVisible() would be false whatever the panel did.
        // isHidden() tells whether the table was hidden explicitly.
        QVERIFY(d.widget_factures->table->isHidden());   // nothing today
        // The new period takes effect inside this call: the checks that follow read the panels
        // without running the event loop.
        d.periode_combo->setCurrentText(QStringLiteral("🌍 Tout"));
        QCOMPARE(d.widget_factures->table->rowCount(), 3);
        QCOMPARE(d.widget_factures->badge_label->text(), QStringLiteral("3"));
        // The same 5000.5 is expected as 5,001 here and as 5,000 in the information panel below,
        // so the two labels do not share one rounding. A change to either formatter shows up in
        // this pair.
        QCOMPARE(d.widget_factures->total_impaye_label->text(), QStringLiteral("💰 Total impayé: 5,001 FCFA"));
        QCOMPARE(d.widget_infos->lbl_reste_payer->text(), QStringLiteral("5,000 FCFA"));
        // Brings the unpaid invoices to 3 + 97 = 100, the first count that the badge shortens. The
        // amount of 10 marks the added ones for the deletion below.
        for (int i = 0; i < 97; ++i)
            inserer_facture(QStringLiteral("VENTE"), 10, 0.0, QStringLiteral("2021-01-01"), id);
        d.widget_factures->charger();
        QCOMPARE(d.widget_factures->badge_label->text(), QStringLiteral("99+"));
        // Deletes exactly one of the added invoices. The subquery on rowid is needed because
        // SQLite accepts LIMIT directly on DELETE only when built with that option. With 99 left,
        // the badge gives the exact number again.
        executer_sql(QStringLiteral("DELETE FROM \"Factures\" WHERE \"Total_Montant\" = 10 AND rowid IN"
                                    " (SELECT rowid FROM \"Factures\" WHERE \"Total_Montant\" = 10 LIMIT 1)"));
        d.widget_factures->charger();
        QCOMPARE(d.widget_factures->badge_label->text(), QStringLiteral("99"));
    }

    // A failing read says so, and the next load does not keep the error.
    void echec_puis_vide()
    {
        const qint64 id = inserer_client(QStringLiteral("Awa"));
        WidgetFacturesImpayees w(id, QStringLiteral("Awa"));
        // With its table renamed, the panel's query fails for real, with no need for a fake
        // database.
        executer_sql(QStringLiteral("ALTER TABLE \"Factures\" RENAME TO factures_cachees"));
        w.charger();
        // The name is restored before the first check: a failing QVERIFY leaves the function at
        // once, and the tests that follow would then run without their table.
        executer_sql(QStringLiteral("ALTER TABLE factures_cachees RENAME TO \"Factures\""));
        QVERIFY(w.message_label->text().startsWith(QStringLiteral("⚠️ Erreur: ")));
        // The user gets the reason for the failure, without the text of the query.
        QVERIFY(!w.message_label->text().contains(QStringLiteral("SELECT")));
        QVERIFY(w.table->isHidden());
        w.charger();
        QCOMPARE(w.message_label->text(), QStringLiteral("✅ Toutes les factures sont payées !"));
    }

    void historique()
    {
        const qint64 id = inserer_client(QStringLiteral("Awa"));
        const qint64 autre = inserer_client(QStringLiteral("Moussa"));
        // The ids are set by hand to show the padding of the number: 7 becomes FAC-0007, while
        // 12345 is already longer than four digits and stays whole. No invoice 99 is inserted.
        executer_sql(QStringLiteral("INSERT INTO \"Factures\" (\"ID_Facture\", \"Type_Facture\", \"Total_Montant\") VALUES"
                                    " (7, 'VENTE', 100), (12345, 'VENTE', 100)"));
        // Each payment tests one limit: the first and last day of May, the day after, and another
        // customer's payment inside the period. The second one also has an empty mode and a null
        // description.
        executer_sql(QStringLiteral(
            "INSERT INTO paiements_clients (client_id, facture_id, montant, mode_paiement, date_paiement, description)"
            " VALUES (?, 7, 1250000, 'BANQUE', '2024-05-01', 'x'), (?, 12345, 0, '', '2024-05-31', NULL),"
            " (?, 99, 2.5, 'CREDIT', '2024-06-01', ''), (?, NULL, 5, 'ESPECES', '2024-05-10', 'autre')"),
                     {id, id, id, autre});
        WidgetHistoriquePaiements w(id);
        // Both bounds are included: the payments of 1 and 31 May are kept, that of 1 June is left
        // out, and so is Moussa's of 10 May.
        w.charger(QDate(2024, 5, 1), QDate(2024, 5, 31));
        QCOMPARE(w.table->rowCount(), 2);
        // The newest payment comes first, so row 0 is the one of 31 May with its empty fields: the
        // missing mode reads as cash and the null description as a dash.
        QCOMPARE(w.table->item(0, 0)->text(), QStringLiteral("31/05/2024"));
        QCOMPARE(w.table->item(0, 1)->text(), QStringLiteral("FAC-12345"));
        QCOMPARE(w.table->item(0, 2)->text(), QStringLiteral("0 FCFA"));
        QCOMPARE(w.table->item(0, 3)->text(), QStringLiteral("💵 Espèces"));
        QCOMPARE(w.table->item(0, 4)->text(), QStringLiteral("-"));
        QCOMPARE(w.table->item(1, 1)->text(), QStringLiteral("FAC-0007"));
        QCOMPARE(w.table->item(1, 2)->text(), QStringLiteral("1,250,000 FCFA"));
        QVERIFY(!(w.table->item(1, 2)->flags() & Qt::ItemIsEditable) || w.table->editTriggers() == QAbstractItemView::NoEditTriggers);
        // Without bounds the June payment joins the list and takes row 0, which moves the others
        // down.
        w.charger();
        QCOMPARE(w.table->rowCount(), 3);
        QCOMPARE(w.table->item(0, 1)->text(), QStringLiteral("-"));   // invoice 99 does not exist
        // 2.5 is expected as 2 here: the half is not rounded up.
        QCOMPARE(w.table->item(0, 2)->text(), QStringLiteral("2 FCFA"));
        // A start without an end leaves the period open. Nothing is dated from 2025 on, so the
        // message replaces the table filled by the previous load.
        w.charger(QDate(2025, 1, 1), std::nullopt);
        QVERIFY(w.table->isHidden());
        QCOMPARE(w.message_label->text(), QStringLiteral("📭 Aucun paiement enregistré"));
    }

    // A selected cell of the history stays readable under the shop's
    // theme, the pointer over it or not: its text stands out of its
    // background (it turned white on light blue).
    void historique_selection_lisible_data()
    {
        QTest::addColumn<int>("colonne");
        QTest::addColumn<bool>("survolee");
        QTest::newRow("montant") << 2 << false;
        QTest::newRow("montant survolé") << 2 << true;
        QTest::newRow("description survolée") << 4 << true;
    }
    void historique_selection_lisible()
    {
        QFETCH(int, colonne);
        QFETCH(bool, survolee);
        theme::StyleManager().apply_without_saving(*qApp);
        // The style sheet and palette belong to the whole application, so they are reset on every
        // way out, a failed check included. The guard needs its name: an unnamed one would run at
        // once and remove the theme before the measurement.
        const auto sans_theme = qScopeGuard([] {
            qApp->setStyleSheet(QString());
            qApp->setPalette(QPalette());
        });
        const qint64 id = inserer_client(QStringLiteral("Awa"));
        // The May payment is the newest and lands in row 0, the row measured. It has both an
        // amount and a description, so columns 2 and 4 hold letters to measure.
        executer_sql(QStringLiteral(
            "INSERT INTO paiements_clients (client_id, facture_id, montant, mode_paiement, date_paiement, description)"
            " VALUES (?, NULL, 1250000, 'BANQUE', '2024-05-01', 'Acompte de mai'), (?, NULL, 5000, 'ESPECES', '2024-04-10', '')"),
                     {id, id});
        WidgetHistoriquePaiements w(id);
        w.charger();
        w.resize(900, 300);
        w.show();
        // The cell's rectangle and its picture mean something once the window is laid out and on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.table->setFocus();
        w.table->setCurrentCell(0, colonne);
        const QRect cellule = w.table->visualItemRect(w.table->item(0, colonne));
        if (survolee) {
            const QPoint centre = cellule.center();
            // The hover event is sent straight to the viewport, so the result does not depend on
            // where the real pointer is.
            QHoverEvent survol(QEvent::HoverMove, centre, w.table->viewport()->mapToGlobal(centre), QPoint(1, 1));
            QApplication::sendEvent(w.table->viewport(), &survol);
        }
        QApplication::processEvents();
        // visualItemRect() gives viewport coordinates, hence the grab on the viewport: on the
        // table itself the headers would shift the rectangle.
        const double c = contraste(w.table->viewport()->grab(cellule).toImage());
        QVERIFY2(c >= 3.0, qPrintable(QStringLiteral("contraste %1").arg(c)));
        if (survolee && colonne == 2)
            test_support::capturer(w, QStringLiteral("historique_paiements_selection"));
    }

    // Done from the main window: the eye opens a customer with two unpaid
    // invoices, the first with a deposit paid at the counter; the second is
    // paid through its "  Payer"; card (the deposit counted as paid), panels
    // and title follow, and so does the customer list behind, "Tout" too.
    void payer_une_facture_depuis_le_dossier()
    {
        QVERIFY(ModeController().set_mode(ModeController::MODE_STANDARD));
        // The debt is what the two invoices leave due: 7000 - 2000 plus 5000.
        const qint64 id = inserer_client(QStringLiteral("Awa"), 10000);
        const QString aujourdhui = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const qint64 premiere =
            inserer_facture(QStringLiteral("VENTE"), 7000, 2000.0, aujourdhui + QStringLiteral(" 09:00:00"), id);
        // The deposit is stored as a settlement of the invoice and not in paiements_clients, so
        // the total paid must draw on both: 2,000 from here and 4,000 from the dialog.
        executer_sql(QStringLiteral("INSERT INTO reglements_factures (facture_id, mode_paiement, montant_paye)"
                                    " VALUES (?, 'CREDIT_PARTIEL', 2000)"),
                     {premiere});
        // An hour earlier than the first, this invoice comes second in the list, which is why the
        // steps below press the button of row 1. Both are dated today to fall within the period
        // shown at opening.
        const qint64 seconde =
            inserer_facture(QStringLiteral("VENTE"), 5000, 0.0, aujourdhui + QStringLiteral(" 08:00:00"), id);
        MainWindow principale(1, QStringLiteral("Admin"), QStringLiteral("admin"));
        principale.show();
        QVERIFY(QTest::qWaitForWindowActive(&principale));

        QString titre_apres, reste_apres, total_apres, liste_apres, liste_tout;
        // No table has -1 rows, so a step that never ran cannot pass for a result.
        int lignes_apres = -1;
        // One step per modal window, in the order they open: customer list, file, payment,
        // confirmation, success, then the notice of the reset filters. The steps nest: a click
        // that opens a window returns once that window has closed.
        Pilote p({
            [&](QWidget* w) {
                auto* fenetre = qobject_cast<ClientDialog*>(w);
                QVERIFY(fenetre);
                QTest::qWait(150);   // past the opening load's guard
                fenetre->client_table->materialiser_ligne(0);
                fenetre->client_table->table->cellWidget(0, 3)->findChild<QPushButton*>(QStringLiteral("btn_view"))->click();
                // By now the file has closed and the payment is made, so this reads the list as
                // refreshed behind it, before any reset of the filters.
                liste_apres = dette_affichee(fenetre->client_table, id);
                fenetre->btn_reset->click();
                liste_tout = dette_affichee(fenetre->client_table, id);
                fenetre->reject();
            },
            [&](QWidget* w) {
                auto* d = qobject_cast<DetailsClientDialog*>(w);
                QVERIFY(d);
                QCOMPARE(d->widget_factures->table->rowCount(), 2);
                // Returns after the payment dialog has closed, so the lines below read the panels
                // as they stand after the payment.
                d->widget_factures->table->cellWidget(1, 5)->findChild<QPushButton*>()->click();
                titre_apres = d->windowTitle();
                reste_apres = d->widget_infos->lbl_reste_payer->text();
                total_apres = d->widget_infos->lbl_total_paye->text();
                lignes_apres = d->widget_factures->table->rowCount();
                d->reject();
            },
            [&](QWidget* w) {
                auto* paie = qobject_cast<PaiementDetteClientDialog*>(w);
                QVERIFY(paie);
                // The amount offered is what this invoice has left, 5000, and not the customer's
                // whole debt of 10000.
                QCOMPARE(paie->montant_input->text(), QStringLiteral("5000"));
                paie->activateWindow();
                QApplication::setActiveWindow(paie);
                // Selected text is replaced by the first key typed; otherwise 4000 would be added
                // to the 5000 already there.
                paie->montant_input->selectAll();
                QTest::keyClicks(paie->montant_input, QStringLiteral("4000"));
                paie->btn_payer->click();
            },
            [](QWidget* w) { static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); },
            ok,
            ok,   // "✅ Filtres réinitialisés"
        });
        for (DashboardCard* c : principale.cards_grid()->cards())
            if (c->dialog_type() == QLatin1String("client"))
                QTest::mouseClick(c, Qt::LeftButton);
        QTRY_VERIFY(p.fini());
        QCOMPARE(liste_apres, QStringLiteral("6,000 FCFA"));
        QCOMPARE(liste_tout, QStringLiteral("6,000 FCFA"));
        // Entry 3 is the fourth window, the confirmation, noted as its title, a bar and its text.
        QCOMPARE(p.vus.at(3), QStringLiteral("Confirmation|Payer 4,000 sur \u2068%1\u2069 ?").arg(DonneesPaiementClient::numero_facture(seconde)));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT \"Montant_Paye\" FROM \"Factures\" WHERE \"ID_Facture\" = ?"), {seconde})
                     .toDouble(),
                 4000.0);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT solde_dette FROM \"Clients\" WHERE \"ID_Client\" = ?"), {id}).toDouble(),
                 6000.0);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM paiements_clients WHERE facture_id = ?"), {seconde}).toInt(), 1);
        QCOMPARE(reste_apres, QStringLiteral("6,000 FCFA"));
        // The 4,000 paid here and the 2,000 paid at the counter.
        QCOMPARE(total_apres, QStringLiteral("6,000 FCFA"));
        // The second invoice still owes 5000 - 4000 = 1000, so it stays in the list and in the
        // title's count.
        QCOMPARE(lignes_apres, 2);
        QCOMPARE(titre_apres, QStringLiteral("📁 Détail - \u2068Awa\u2069 (2 factures)⚠️"));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include that follows is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDetailsClient)
#include "tst_details_client.moc"
