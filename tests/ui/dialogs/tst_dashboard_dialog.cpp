// The management dashboard as the shop owner meets it: opened from the main
// window's card over a small shop, its four figures, the comparison, the
// bars and the best five; a sale made meanwhile shown by F5; the journal by
// Ctrl+J (the sales journal); Esc closes. Then the chart across refreshes, its value labels
// (never over one another nor cut, the hidden ones on hover), the header drag, the
// journal's failures and a database that cannot be read.
#include "support/fixtures_commerce.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include "core/controllers/vente_controllers.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "ui/widgets/glisseur_fenetre.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window.h"
#include "ui/widgets/dialogs/dashboard_dialog.h"
#include "ui/widgets/ventes/journal_vente.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QGraphicsSimpleTextItem>
#include <QValueAxis>
#include <QtTest>

#include <functional>
#include <stdexcept>

namespace {

// Joins a date and a time of day into the text form the invoices hold: 2 March 2025 with
// "09:00:00" gives "2025-03-02 09:00:00". The time must be plain ASCII, as it is read as Latin-1.
QString jour(const QDate& d, const char* heure)
{
    return d.toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(heure);
}

// The category is a QVariant so that a null one can be stored: init() does this for "Café", which
// the best-products table must then show as "-". The id returned is what ligne() needs to tie an
// invoice line to the product.
qint64 produit(const QString& nom, const QVariant& categorie = QStringLiteral("Boissons"))
{
    return test_support::inserer_sql(QStringLiteral("INSERT INTO produit (nom, categorie, prix_unitaire, unite_base, "
                                                    "quantite_base) VALUES (?, ?, 1000, 'Unité', 500)"),
                                     {nom, categorie});
}

// The figures come from workers: true once every part of the newest load
// has arrived.
bool charge(const DashboardDialog& d)
{
    // Waiting runs the event loop, without which the workers' results could not reach the window.
    // A load that hangs gives false after ten seconds, so callers put this in QVERIFY before
    // reading a figure.
    return QTest::qWaitFor([&] { return !d.chargement_en_cours(); }, 10000);
}

// The line's total is given apart from the quantity, and the unit price stays 0. The two can thus
// disagree on purpose: "Thé" has the largest quantity, 6, but a total of 300, which shows that the
// ranking follows the money.
void ligne(qint64 facture, qint64 produit_id, double quantite, double total)
{
    test_support::executer_sql(QStringLiteral("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, \"Type_unite\", "
                                              "quantite, prix_unitaire, total) VALUES (?, ?, 'Unité', ?, 0, ?)"),
                               {facture, produit_id, quantite, total});
}

// Runs `action`; every modal window that opens meanwhile is handed to
// `pendant` once (which closes it or not).
void pendant_modal(const std::function<void()>& action, const std::function<void(QWidget*)>& pendant)
{
    // A modal window blocks `action` in its own event loop, so code placed after the call would
    // run too late. The timer keeps firing inside that loop and finds the window from there. It is
    // local, so the polling ends with this function.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->property("vu").toBool())
            return;
        // The mark goes on the window itself before `pendant` runs, so a window that `pendant`
        // leaves open is not handed over again at the next tick, while a second window, without
        // the mark, still is.
        w->setProperty("vu", true);
        pendant(w);
    });
    timer.start();
    action();
}

// Reads the heights of the first bar set, one per month. Anything but exactly one series gives an
// empty list, so a chart that piled up series across refreshes fails the caller's comparison. The
// cast is unchecked: the single series has to be a QBarSeries.
QList<double> barres(const DashboardDialog& d)
{
    QList<double> out;
    const auto series = d.chart->series();
    if (series.size() != 1)
        return out;
    QBarSet* set = static_cast<QBarSeries*>(series.first())->barSets().first();
    for (int i = 0; i < set->count(); ++i)
        out << set->at(i);
    return out;
}

// A cell without an item gives an empty text instead of being skipped, so the list keeps one entry
// per row and positions still match the rows.
QStringList colonne(const QTableWidget& t, int c)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << (t.item(r, c) ? t.item(r, c)->text() : QString());
    return out;
}

// The shown labels' rectangles, in the chart's coordinates.
QList<QRectF> etiquettes_montrees(const DashboardDialog& d)
{
    // The item's bounding rectangle is in its own coordinates. Mapping it to the parent takes in
    // its position and its rotation, so a label turned upwards gives the tall, narrow rectangle it
    // really covers.
    QList<QRectF> r;
    for (const QGraphicsSimpleTextItem* e : d.etiquettes)
        if (e->isVisible())
            r << e->mapRectToParent(e->boundingRect());
    return r;
}

// Whether no two rectangles overlap and all lie inside `zone`.
bool disjointes_dans(const QList<QRectF>& rects, const QRectF& zone)
{
    // Rectangles that only touch along an edge do not count as overlapping, and one lying on the
    // zone's border is still inside. An empty list gives true, so a caller that needs labels to be
    // shown must check that apart.
    for (int i = 0; i < rects.size(); ++i) {
        if (!zone.contains(rects[i]))
            return false;
        for (int j = i + 1; j < rects.size(); ++j)
            if (rects[i].intersects(rects[j]))
                return false;
    }
    return true;
}

// `bouton` is the button that caused the event and `tenus` those held during it: a move has no
// causing button, only held ones. Keeping the two apart lets the drag test describe a move with
// both buttons down.
void presser(QWidget* cible, QEvent::Type type, const QPoint& global, Qt::MouseButton bouton, Qt::MouseButtons tenus)
{
    // The local position is worked out from the global one at each call because the header moves
    // with the window during a drag. The event is sent straight to the widget, so the real mouse
    // pointer plays no part.
    QMouseEvent ev(type, cible->mapFromGlobal(global), cible->mapFromGlobal(global), global, bouton, tenus,
                   Qt::NoModifier);
    QApplication::sendEvent(cible, &ev);
}

} // namespace

// The database and the user last for the whole run, while init() empties and refills the sales
// before each test. A test that wants other figures empties the invoices again first. Members are
// built in the order declared, so the database is there before the rest.
class TestDashboardDialog : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    ProcessSignals m_signals;
    qint64 m_utilisateur = 0;
    QList<qint64> m_produits;
    // A copy of the journal factory, taken when the test object is built. init() sets the shared
    // factory to null before each test, so a test that needs the real journal puts this copy back.
    DashboardDialog::FabriqueJournal m_journal = DashboardDialog::fabrique_journal();

private slots:
    void initTestCase()
    {
        // Tests open and close windows one after the other in the same process. By default,
        // closing the last one would ask the application to quit in the middle of the run.
        QApplication::setQuitOnLastWindowClosed(false);
        // Created once: init() empties the invoices, their lines and the products but not the
        // users, so this id stays valid from one test to the next.
        m_utilisateur = session_scope([](Session& s) { return test_support::creer_utilisateur(s).id; });
    }

    // Today 2500 over six products (one of them twice), yesterday 2000, an
    // older sale, a purchase that must not count.
    void init()
    {
        // The lines go first, then the invoices and the products they point to, so no line is left
        // pointing to a row already deleted.
        test_support::vider_tables({"Lignes_Facture", "Factures", "produit"});
        const QDate today = QDate::currentDate();
        m_produits.clear();
        const QStringList noms = {"Bissap", "Café", "Eau", "Jus", "Lait", "Thé"};
        for (const QString& n : noms)
            m_produits << produit(n, n == QStringLiteral("Café") ? QVariant() : QVariant(QStringLiteral("Boissons")));
        // Half past midnight today, against 21:45 yesterday below: under three hours apart, but on
        // two different days. A figure counted over the last 24 hours instead of the calendar day
        // would mix them for most of the day.
        const qint64 f = test_support::inserer_facture("VENTE", 2500, 2500, jour(today, "00:30:00"));
        // One total per name in the order of `noms`, adding up to the invoice's 2500. The
        // quantities are 1 to 6 in that same order, so each product can be told apart by its
        // quantity too.
        const QList<double> ca = {300, 900, 100, 500, 400, 300};
        for (int i = 0; i < ca.size(); ++i)
            ligne(f, m_produits.at(i), 1 + i, ca.at(i));
        test_support::inserer_facture("VENTE", 2000, 2000, jour(today.addDays(-1), "21:45:00"));
        // A year back, this sale is outside today, this month and this year, and counts only in
        // the overall total: 2500 + 2000 + 1000 = 5500.
        test_support::inserer_facture("VENTE", 1000, 1000, jour(today.addYears(-1), "10:00:00"));
        // The purchase is tied to "Eau", the weakest seller with 100. If purchases were counted,
        // its 90000 would lift "Eau" to the top of the table and swell today's figure.
        const qint64 achat = test_support::inserer_facture("ACHAT", 90000, 0, jour(today, "08:00:00"));
        ligne(achat, m_produits.at(2), 100, 90000);
        DashboardDialog::fabrique_journal() = nullptr;
    }

    void ouvert_depuis_la_fenetre_principale()
    {
        const QDate today = QDate::currentDate();
        const QDate hier = today.addDays(-1);
        // Yesterday belongs to another month when the test runs on the 1st, and to another year on
        // 1 January. On 2 March the month is 4500, on 1 March it is 2500; the expected value
        // follows the calendar so the test passes on any day.
        const double mois = 2500 + (hier.month() == today.month() ? 2000 : 0);
        const double annee = 2500 + (hier.year() == today.year() ? 2000 : 0);

        DashboardDialog::fabrique_journal() = m_journal;   // the program's own journal
        QWidget* parent_journal = nullptr;
        QString titre_journal;
        bool journal_modal = false;

        MainWindow w(m_utilisateur, QStringLiteral("Admin"), QStringLiteral("admin"));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        DashboardCard* carte = nullptr;
        for (DashboardCard* c : w.cards_grid()->cards())
            if (c->dialog_type() == QLatin1String("dashboard"))
                carte = c;
        QVERIFY(carte && carte->isVisible());

        // A failed QCOMPARE inside the callback returns only from the callback, and the test would
        // carry on. These flags tell the outer function how far it got: `ferme_par_esc` is set by
        // the callback's very last statement, so any earlier return leaves it false.
        bool vu = false;
        bool ferme_par_esc = false;
        pendant_modal([&] { QTest::mouseClick(carte, Qt::LeftButton); },
                      [&](QWidget* modal) {
                          auto* d = qobject_cast<DashboardDialog*>(modal);
                          if (!d)
                              return;
                          vu = true;
                          // A failed check must not leave the window open.
                          struct Fermer {
                              // A failed check returns early from the callback and runs this
                              // destructor. Rejecting the dialog ends its modal loop; otherwise
                              // the click that opened it would not return and the run would hang.
                              DashboardDialog* d;
                              ~Fermer()
                              {
                                  if (d->isVisible())
                                      d->reject();
                              }
                          } fermer{d};
                          QCOMPARE(d->parentWidget(), &w);
                          QCOMPARE(d->windowTitle(), QStringLiteral("📊 Tableau de Bord - PelvorPOS 360"));
                          QCOMPARE(d->size(), QSize(1200, 680));
                          QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
                          QVERIFY(charge(*d));
                          QCOMPARE(d->val_jour->text(), QStringLiteral("2,500 FCFA"));
                          QCOMPARE(d->val_mois->text(), grouped_comma(mois) + QStringLiteral(" FCFA"));
                          QCOMPARE(d->val_annee->text(), grouped_comma(annee) + QStringLiteral(" FCFA"));
                          QCOMPARE(d->val_total->text(), QStringLiteral("5,500 FCFA"));
                          // Today's 2500 against yesterday's 2000: (2500 - 2000) / 2000 gives
                          // +25.0%.
                          QCOMPARE(d->sub_jour->text(), QStringLiteral("↑ +25.0% vs hier"));
                          QVERIFY(d->sub_jour->styleSheet().contains(QStringLiteral("#70c9a0")));
                          QCOMPARE(d->sub_mois->text(), QStringLiteral("Objectif"));
                          // Bars are indexed from 0, so January is 0 and the current month is
                          // month() - 1. value() gives 0 when the list is too short, so a missing
                          // bar shows up as a wrong figure and not as a crash.
                          QCOMPARE(barres(*d).value(today.month() - 1), mois);
                          QCOMPARE(barres(*d).size(), 12);
                          QCOMPARE(d->chart_title->text(),
                                   QStringLiteral("ÉVOLUTION DES VENTES ") + QString::number(today.year()));
                          // Ordered by money: 900, 500, 400, 300, 300. "Eau", sixth with 100, is
                          // left out, and "Bissap" comes before "Thé" although both made 300.
                          QCOMPARE(colonne(*d->table, 0), QStringList({"Café", "Jus", "Lait", "Bissap", "Thé"}));
                          QCOMPARE(colonne(*d->table, 1), QStringList({"-", "Boissons", "Boissons", "Boissons", "Boissons"}));
                          // The unit stands between the Unicode isolate marks U+2068 and U+2069,
                          // which keep its writing direction from disturbing the number beside it.
                          // They are invisible but part of the cell's text, so the comparison
                          // needs them.
                          QCOMPARE(colonne(*d->table, 2), QStringList({"2 \u2068Unité\u2069", "4 \u2068Unité\u2069", "5 \u2068Unité\u2069", "1 \u2068Unité\u2069", "6 \u2068Unité\u2069"}));
                          QCOMPARE(d->table->item(0, 3)->text(), QStringLiteral("900 FCFA"));
                          QVERIFY(d->table->item(0, 0)->font().bold());
                          QVERIFY(!d->table->item(1, 0)->font().bold());
                          QCOMPARE(d->total_produits->text(), QStringLiteral("5 produits"));

                          // A sale at the counter meanwhile: F5 shows it.
                          VenteController vente(m_utilisateur);
                          // Three units at 1000 add 3000: today goes from 2500 to 5500 and the
                          // total from 5500 to 8500. "Eau" goes from 100 to 3100 and takes the
                          // first row, with 3 + 3 = 6 units.
                          vente.ajouter_produit(m_produits.at(2), QStringLiteral("Eau"), QString(), 3,
                                                QStringLiteral("Unité"), 1000);
                          QVERIFY(vente.valider_vente());
                          // Qt gives a key shortcut only to the active window, so the dashboard
                          // must be active before F5 is sent.
                          d->activateWindow();
                          QTRY_VERIFY(d->isActiveWindow());
                          QTest::keyClick(d, Qt::Key_F5);
                          // The key press must start the load at once. If it did not, charge()
                          // below would return immediately and the next checks would read the old
                          // figures.
                          QVERIFY(d->chargement_en_cours());
                          QVERIFY(charge(*d));
                          QCOMPARE(d->val_jour->text(), QStringLiteral("5,500 FCFA"));
                          QCOMPARE(d->val_total->text(), QStringLiteral("8,500 FCFA"));
                          QCOMPARE(colonne(*d->table, 0).first(), QStringLiteral("Eau"));
                          QCOMPARE(colonne(*d->table, 2).first(), QStringLiteral("6 \u2068Unité\u2069"));

                          // Ctrl+J: the journal, modal over the dashboard. (A timer
                          // of its own: the one running this check does not fire
                          // again inside it.)
                          QTimer guetteur;
                          guetteur.setInterval(10);
                          QObject::connect(&guetteur, &QTimer::timeout, [&] {
                              auto* journal = qobject_cast<JournalVenteDialog*>(QApplication::activeModalWidget());
                              if (!journal || !journal->isVisible())
                                  return;
                              // Stopped before anything else, because the wait for the capture
                              // turns the event loop again and the journal must be dealt with only
                              // once.
                              guetteur.stop();
                              const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES_DIR");
                              if (!dossier.isEmpty()) {
                                  QTest::qWait(500);
                                  journal->grab().save(dossier + QStringLiteral("/tableau_bord_journal.png"));
                              }
                              // Copied while the journal is open and compared only once it has
                              // closed. Should it never open, the parent stays null and the
                              // comparison after the key press fails.
                              parent_journal = journal->parentWidget();
                              titre_journal = journal->windowTitle();
                              journal_modal = journal->isModal();
                              journal->reject();
                          });
                          guetteur.start();
                          QTest::keyClick(d, Qt::Key_J, Qt::ControlModifier);
                          guetteur.stop();
                          QCOMPARE(parent_journal, d);
                          QCOMPARE(titre_journal, QStringLiteral("📊 Journal des Ventes - PelvorPOS 360"));
                          QVERIFY(journal_modal);
                          QCOMPARE(d->val_jour->text(), QStringLiteral("5,500 FCFA"));   // no reload needed
                          QVERIFY(d->isVisible());

                          d->activateWindow();
                          QTRY_VERIFY(d->isActiveWindow());
                          QTest::keyClick(d, Qt::Key_Escape);
                          ferme_par_esc = !d->isVisible();
                      });
        // Without this check, a click that opened nothing would pass, since every other check sits
        // in a callback that would not have run.
        QVERIFY(vu);
        QVERIFY(ferme_par_esc);
    }

    void graphique_apres_rafraichissements()
    {
        // This test works on fixed dates, so the sales that init() placed around the real today
        // are removed first.
        test_support::vider_tables({"Lignes_Facture", "Factures"});
        test_support::inserer_facture("VENTE", 1000, 1000, QStringLiteral("2025-03-02 09:00:00"));
        test_support::inserer_facture("VENTE", 500, 500, QStringLiteral("2025-03-30 18:00:00"));
        test_support::inserer_facture("VENTE", 9000, 9000, QStringLiteral("2024-03-30 18:00:00"));
        DashboardDialog d;
        // Reads started one after the other: only the newest is shown,
        // whatever the order the workers end in.
        d.aujourdhui = [] { return QDate(2024, 6, 15); };
        // This load for 2024 is overtaken by the three for 2025. Were its late result accepted,
        // March would show the 9000 of 2024.
        d.refresh();
        d.aujourdhui = [] { return QDate(2025, 6, 15); };
        for (int i = 0; i < 3; ++i)
            d.refresh();
        QVERIFY(charge(d));
        // Several refreshes must leave one series and two axes: each load replaces what the chart
        // held instead of adding to it.
        QCOMPARE(d.chart->series().size(), 1);
        QCOMPARE(d.chart->axes().size(), 2);
        QList<double> attendu(12, 0.0);
        // March is at index 2, and its two sales add up: 1000 + 500 = 1500. The 9000 of March 2024
        // must not appear.
        attendu[2] = 1500;
        QCOMPARE(barres(d), attendu);
        auto* axe = qobject_cast<QValueAxis*>(d.chart->axes(Qt::Vertical).first());
        // The axis leaves a tenth above the tallest bar: 1500 x 1.1 = 1650.
        QCOMPARE(axe->max(), 1650.0);
        QCOMPARE(d.year_label->text(), QStringLiteral("2025"));

        // The bar labels write a large month in full.
        test_support::inserer_facture("VENTE", 1234567, 1234567, QStringLiteral("2025-05-02 09:00:00"));
        d.refresh();
        QVERIFY(charge(d));
        auto* series = static_cast<QBarSeries*>(d.chart->series().first());
        QCOMPARE(series->labelsFormat(), QStringLiteral("@value FCFA"));
        // Formats the bar with the series' own precision. The usual six digits would turn 1234567
        // into 1.23457e+06, so at least seven are needed for the amount to be written in full.
        QCOMPARE(QString::number(barres(d).at(4), 'g', series->labelsPrecision()), QStringLiteral("1234567"));
        QCOMPARE(d.chart->axes().size(), 2);

        // A window left open across New Year shows the new year at its refresh.
        d.aujourdhui = [] { return QDate(2026, 1, 1); };
        d.refresh();
        QVERIFY(charge(d));
        QCOMPARE(barres(d), QList<double>(12, 0.0));
        QCOMPARE(d.chart_title->text(), QStringLiteral("ÉVOLUTION DES VENTES 2026"));
        // With no sale on 1 January 2026 nor the day before, zero is compared with zero: the card
        // must read as stable, without dividing by yesterday's 0.
        QCOMPARE(d.sub_jour->text(), QStringLiteral("→ Stable"));
        QVERIFY(d.sub_jour->styleSheet().contains(QStringLiteral("#64748b")));
    }

    // Bars (their middle, width and top, standing on the plot's bottom) and
    // their labels' sizes in a plot of 600 x 200 at (50, 20) -> which labels
    // show, which of those sit inside their bar, which are turned upwards.
    void placement_data()
    {
        QTest::addColumn<QList<QPointF>>("sommets");
        QTest::addColumn<qreal>("largeur");
        QTest::addColumn<QList<double>>("valeurs");
        QTest::addColumn<QSizeF>("taille");
        QTest::addColumn<QList<bool>>("visibles");
        QTest::addColumn<QList<bool>>("dedans");
        QTest::addColumn<QList<bool>>("verticales");
        // Bars 100 apart with labels 60 wide: they span 70 to 130, 170 to 230 and 270 to 330, so
        // none meets its neighbour and each stands above its bar.
        QTest::newRow("place pour toutes") << QList<QPointF>{{100, 150}, {200, 120}, {300, 180}} << 40.0
                                           << QList<double>{5, 8, 2} << QSizeF(60, 14) << QList<bool>{true, true, true}
                                           << QList<bool>{false, false, false} << QList<bool>{false, false, false};
        // Labels wider than a bar's room: the largest value first, its
        // neighbours give way, the next one over shows again.
        QTest::newRow("voisines trop larges") << QList<QPointF>{{120, 100}, {170, 100}, {220, 100}, {270, 100}} << 40.0
                                              << QList<double>{5, 9, 5, 4} << QSizeF(90, 14)
                                              << QList<bool>{false, true, false, true}
                                              << QList<bool>{false, false, false, false}
                                              << QList<bool>{false, false, false, false};
        // Centred on the first bar, the label would start left of the plot:
        // turned upwards inside its bar when the bar holds it, else hidden.
        QTest::newRow("bord gauche, dans sa barre") << QList<QPointF>{{60, 100}, {300, 100}} << 40.0
                                                    << QList<double>{7, 7} << QSizeF(90, 14) << QList<bool>{true, true}
                                                    << QList<bool>{true, false} << QList<bool>{true, false};
        // The label centred on 60 would span 15 to 105, left of the plot's edge at 50. Its bar
        // runs from 200 down to 220, only 20 high, and cannot hold the 90 of a turned label, so it
        // is hidden.
        QTest::newRow("bord gauche, barre trop courte") << QList<QPointF>{{60, 200}, {300, 100}} << 40.0
                                                        << QList<double>{7, 7} << QSizeF(90, 14)
                                                        << QList<bool>{false, true} << QList<bool>{false, false}
                                                        << QList<bool>{false, false};
        // No room above the tallest bars: inside their top, lying when the
        // bar is wide enough, else turned.
        QTest::newRow("pas de place au-dessus") << QList<QPointF>{{150, 25}, {400, 25}} << 80.0
                                                << QList<double>{100, 99} << QSizeF(60, 14) << QList<bool>{true, true}
                                                << QList<bool>{true, true} << QList<bool>{false, false};
        // Bars starting at 25 leave 5 above them under the plot's top at 20, too little for a
        // label 14 high. A bar 30 wide cannot take 60 lying down, but turned the label needs only
        // 14 by 60.
        QTest::newRow("barres étroites sans place") << QList<QPointF>{{150, 25}, {400, 25}} << 30.0
                                                    << QList<double>{100, 99} << QSizeF(60, 14)
                                                    << QList<bool>{true, true} << QList<bool>{true, true}
                                                    << QList<bool>{true, true};
    }
    void placement()
    {
        QFETCH(QList<QPointF>, sommets);
        QFETCH(qreal, largeur);
        QFETCH(QList<double>, valeurs);
        QFETCH(QSizeF, taille);
        QFETCH(QList<bool>, visibles);
        QFETCH(QList<bool>, dedans);
        QFETCH(QList<bool>, verticales);
        const QRectF zone(50, 20, 600, 200);
        std::vector<QRectF> barres;
        // A bar is built from its top point down to the plot's bottom: top (100, 150) with width
        // 40 gives x from 80 to 120 and y from 150 to 220.
        for (const QPointF& s : sommets)
            barres.emplace_back(QPointF(s.x() - largeur / 2, s.y()), QPointF(s.x() + largeur / 2, zone.bottom()));
        // In the row of close neighbours, labels 90 wide sit on bars 50 apart. The value 9 goes
        // first and takes 125 to 215, which meets 75 to 165 and 175 to 265 but not 225 to 315. The
        // two that lose are hidden, not turned, although their bars could hold them.
        const auto places = graphique_ventes::placer(zone, barres, std::vector<QSizeF>(barres.size(), taille),
                                                     {valeurs.begin(), valeurs.end()});
        QList<bool> vus, vus_dedans, vus_verticales;
        QList<QRectF> montrees;
        for (size_t i = 0; i < places.size(); ++i) {
            const auto& p = places[i];
            vus << p.visible;
            // A hidden label is recorded as neither inside nor turned, so the test sets no rule
            // for what the other two flags hold once `visible` is false.
            vus_dedans << (p.visible && p.dedans);
            vus_verticales << (p.visible && p.verticale);
            if (!p.visible)
                continue;
            montrees << p.rect;
            QCOMPARE(p.rect.center().x(), sommets[int(i)].x());   // over its own bar
            if (p.dedans)
                QVERIFY(barres[i].contains(p.rect));
            // A turned label covers its size with the sides swapped, 14 by 90 for a text of 90 by
            // 14. Swapping it back must give the size passed in: labels may be moved or turned,
            // but not shrunk.
            QCOMPARE(p.verticale ? p.rect.size().transposed() : p.rect.size(), taille);
        }
        QCOMPARE(vus, visibles);
        QCOMPARE(vus_dedans, dedans);
        QCOMPARE(vus_verticales, verticales);
        QVERIFY(disjointes_dans(montrees, zone));
    }

    // A five-year shop's months in the real window: millions each month, so
    // that the labels cannot all fit; none overlaps another nor leaves the
    // plot, each reads "@value FCFA", and a hidden one shows on hover.
    void etiquettes_des_barres()
    {
        test_support::vider_tables({"Lignes_Facture", "Factures"});
        const int annee = QDate::currentDate().year();
        // The amounts drop by 1000 each month, from 245959382 in January, so each label's text
        // belongs to one bar only. That is what lets the hover check below tell that the right
        // label was shown.
        for (int mois = 1; mois <= 12; ++mois)
            test_support::inserer_facture("VENTE", 245960382 - mois * 1000, 245960382,
                                          jour(QDate(annee, mois, 10), "10:00:00"));
        DashboardDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(charge(d));
        // The plot area is known only after the chart has been laid out. Label positions read
        // earlier would be measured against an empty rectangle.
        QTRY_VERIFY(!d.chart->plotArea().isEmpty());
        QApplication::processEvents();
        QCOMPARE(int(d.etiquettes.size()), 12);
        QCOMPARE(d.etiquettes[0]->text(), QStringLiteral("245959382 FCFA"));
        const QList<QRectF> montrees = etiquettes_montrees(d);
        // disjointes_dans() is true for an empty list, so hiding every label would otherwise pass.
        QVERIFY(!montrees.isEmpty());
        QVERIFY(disjointes_dans(montrees, d.chart->plotArea()));
        auto* series = static_cast<QBarSeries*>(d.chart->series().first());
        QVERIFY(!series->isLabelsVisible());   // the chart's own labels would overlap
        // A hidden one when some are (every bar shows its label on hover).
        int cachee = 0;
        while (cachee < 11 && d.etiquettes[size_t(cachee)]->isVisible())
            ++cachee;
        // Emits the bar set's own hover signal for that index, which takes the place of a real
        // mouse move over the bar.
        emit series->barSets().first()->hovered(true, cachee);
        QTRY_COMPARE(QToolTip::text(), d.etiquettes[size_t(cachee)]->text());
        // Narrower, fewer labels show, still apart and inside.
        d.setFixedSize(900, 680);
        QTRY_VERIFY(etiquettes_montrees(d).size() <= montrees.size());
        QVERIFY(disjointes_dans(etiquettes_montrees(d), d.chart->plotArea()));
        const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
        if (!dossier.isEmpty()) {
            d.setFixedSize(1200, 680);
            QTest::qWait(1200);
            d.grab().save(QDir(dossier).filePath(QStringLiteral("tableau_bord_etiquettes.png")));
        }
        // The tooltip belongs to the whole application and would otherwise stay on screen into the
        // next test.
        QToolTip::hideText();
    }

    // The window shows at once, each part saying it is loading; the figures
    // replace that when the workers end.
    void ouvert_avant_les_chiffres()
    {
        DashboardDialog d;
        // No event loop has run since the constructor, so no worker's result can have been
        // delivered yet, however fast the reads were.
        for (QLabel* v : {d.val_jour, d.val_mois, d.val_annee, d.val_total})
            QCOMPARE(v->text(), QStringLiteral("Chargement…"));
        // The chart and the best products come a turn later, loading too.
        QVERIFY(!d.chart && !d.table);
        QTRY_VERIFY(d.chart);
        QCOMPARE(d.total_produits->text(), QStringLiteral("Chargement…"));
        QCOMPARE(d.chart->title(), QStringLiteral("Chargement…"));
        QCOMPARE(d.table->rowCount(), 0);
        QVERIFY(d.chargement_en_cours());
        // The spy is set while the load is known to be running, so it cannot miss the signal.
        // Exactly one is expected for the whole load, not one for each part.
        QSignalSpy fini(&d, &DashboardDialog::chargement_termine);
        QVERIFY(charge(d));
        QCOMPARE(fini.count(), 1);
        QCOMPARE(d.val_total->text(), QStringLiteral("5,500 FCFA"));
        QCOMPARE(d.total_produits->text(), QStringLiteral("5 produits"));
        QCOMPARE(d.chart->title(), QString());
    }

    // An unreadable database keeps what the window showed; the next refresh
    // after it recovers shows the figures again. A window opened on it says
    // the figures are unavailable instead of loading for ever.
    void base_illisible()
    {
        DashboardDialog d;
        QVERIFY(charge(d));
        QCOMPARE(d.val_total->text(), QStringLiteral("5,500 FCFA"));
        test_support::executer_sql(QStringLiteral("ALTER TABLE \"Factures\" RENAME TO factures_ailleurs"));
        d.refresh();
        // A load whose reads fail must still end, or the window would wait for ever; only then can
        // the figures kept from the first load be checked.
        QVERIFY(charge(d));
        {
            DashboardDialog sans_factures;
            QVERIFY(charge(sans_factures));
            QCOMPARE(sans_factures.val_total->text(), QStringLiteral("Indisponible"));
            QVERIFY(!sans_factures.val_total->toolTip().isEmpty());
            QCOMPARE(sans_factures.total_produits->text(), QStringLiteral("Indisponible"));
            QCOMPARE(sans_factures.chart->title(), QStringLiteral("Indisponible"));
        }
        test_support::executer_sql(QStringLiteral("ALTER TABLE factures_ailleurs RENAME TO \"Factures\""));
        // No refresh has run since the table got its name back, so these are the figures of the
        // first load, kept through the failed one.
        QCOMPARE(d.val_total->text(), QStringLiteral("5,500 FCFA"));
        QCOMPARE(d.table->rowCount(), 5);
        QCOMPARE(d.chart->series().size(), 1);
        test_support::inserer_facture("VENTE", 500, 500, jour(QDate::currentDate(), "12:00:00"));
        d.refresh();
        QVERIFY(charge(d));
        QCOMPARE(d.val_total->text(), QStringLiteral("6,000 FCFA"));
    }

    void journal_absent_ou_en_erreur()
    {
        DashboardDialog d;
        d.show();
        QStringList vues;
        // Notes each message box as "title|text" and accepts it, which ends its modal loop and
        // lets the blocked call return.
        auto noter = [&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                vues << box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
            }
        };
        pendant_modal([&] { d.btn_journal->click(); }, noter);
        // The factory fails by throwing. The window must catch it and put the exception's text in
        // its error box, which is why the expected message ends with "ventes illisibles".
        DashboardDialog::fabrique_journal() = [](QWidget*) -> std::unique_ptr<QDialog> {
            throw std::runtime_error("ventes illisibles");
        };
        pendant_modal([&] { d.ouvrir_journal_ventes(); }, noter);
        QCOMPARE(vues, QStringList({"Info|Module bientôt disponible", "Erreur|Erreur: ventes illisibles"}));
        QVERIFY(d.isVisible());
    }

    void glisser_par_l_en_tete()
    {
        DashboardDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.move(100, 80);
        auto* entete = d.findChild<QWidget*>(QStringLiteral("dashboard_header"));
        QVERIFY(entete);
        // The position is read back instead of assuming (100, 80), since a window manager may
        // place the window elsewhere. The checks then compare distances moved from this point.
        const QPoint depart = d.frameGeometry().topLeft();
        const QPoint p = entete->mapToGlobal(QPoint(400, 30));

        presser(entete, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        presser(entete, QEvent::MouseMove, p + QPoint(40, 25), Qt::NoButton, Qt::LeftButton);
        // The window follows the pointer by the same distance, 40 across and 25 down. The later
        // checks expect this same place, so each of them shows that a move was ignored.
        QCOMPARE(d.frameGeometry().topLeft(), depart + QPoint(40, 25));
        // Both buttons held: no move.
        presser(entete, QEvent::MouseMove, p + QPoint(90, 90), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
        QCOMPARE(d.frameGeometry().topLeft(), depart + QPoint(40, 25));
        // Any release ends the drag.
        presser(entete, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::LeftButton);
        presser(entete, QEvent::MouseMove, p + QPoint(5, 5), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(d.frameGeometry().topLeft(), depart + QPoint(40, 25));
        // The right button starts nothing.
        presser(entete, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        presser(entete, QEvent::MouseMove, p + QPoint(7, 7), Qt::NoButton, Qt::RightButton);
        QCOMPARE(d.frameGeometry().topLeft(), depart + QPoint(40, 25));
        QVERIFY(!d.glisseur->en_cours());

        // The header's buttons keep their clicks.
        d.btn_fermer->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));

        // Runs only when the variable names an image file. It takes a second, freshly opened
        // window, as the first is closed by now, and saves its top, then its scrolled end: "x.png"
        // and "x-bas.png".
        const QString capture = qEnvironmentVariable("PELVOR_CAPTURE_DASHBOARD");
        if (!capture.isEmpty()) {
            DashboardDialog vue;
            vue.show();
            QTest::qWait(1200);   // the fade and the bars' growth
            QVERIFY(vue.grab().save(capture));
            auto* defilement = vue.findChild<QScrollArea*>();
            defilement->verticalScrollBar()->setValue(defilement->verticalScrollBar()->maximum());
            QTest::qWait(100);
            QVERIFY(vue.grab().save(QString(capture).replace(QStringLiteral(".png"), QStringLiteral("-bas.png"))));
        }
    }
};

// Creates the QApplication before the test object, as the widgets need. The moc file is included
// after it because a class with Q_OBJECT declared in a .cpp file needs its generated code there.
QTEST_MAIN(TestDashboardDialog)
#include "tst_dashboard_dialog.moc"
