// The expense form and the expenses window, driven as a user would: keys,
// the boxes they open answered in turn, and what reached the database, the
// hub and the till. Reached from the main window's "Dépenses" card.
#include "comptabilite_pelvor/livres_test.h"
#include "comptabilite_pelvor/stockage/memoire.h"
#include "core/controllers/caisse_controller.h"
#include "core/controllers/depense_controller.h"
#include "core/controllers/parametres/mode_controller.h"
#include "core/config/categories_depense.h"
#include "core/db/session.h"
#include "core/signals/depense_controller_signals.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/application_du_programme.h"
#include "support/captures.h"
#include "support/fixtures_factures.h"
#include "support/pilote_modal.h"
#include "support/page_caisse.h"
#include "support/test_support.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window.h"
#include "ui/widgets/components/vente_card.h"
#include "ui/widgets/depense/depense_dialog.h"
#include "ui/widgets/depense/depense_form_dialog.h"

#include "core/controllers/caisse_test.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShortcut>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QPointer>
#include <QtTest>

namespace {

using Pilote = test_support::PiloteModal;
using test_support::fermer;
using test_support::valeur_sql;

// Shortcuts such as Ctrl+Return or F2 only fire in the active window, so this waits for the
// activation, which may come some time after the request.
void activer(QWidget* w)
{
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QTRY_COMPARE(QApplication::activeWindow(), w);
}

// Category by arrow keys, amount typed, mode by arrow keys (the first label
// when none is named).
void remplir(DepenseFormDialog* f, const QString& categorie, const QString& montant, const QString& mode = QString())
{
    activer(f);
    f->categorie_input->setFocus();
    // Only goes down, so the category must be at or below the current one; a fresh form starts at
    // index 0. The second condition stops the loop on the last entry when the label doesn't exist.
    while (f->categorie_input->currentText() != categorie &&
           f->categorie_input->currentIndex() < f->categorie_input->count() - 1)
        QTest::keyClick(f->categorie_input, Qt::Key_Down);
    f->montant_input->setFocus();
    // The typed digits must replace the amount shown; without the selection they would be mixed
    // with the one already there.
    f->montant_input->selectAll();
    QTest::keyClicks(f->montant_input, montant);
    // The form keeps its own mode, which is "💵 Espèces" on a fresh one.
    if (mode.isEmpty())
        return;
    f->mode_input->setFocus();
    // Back to the first entry before going down, so the result doesn't depend on the mode selected
    // beforehand.
    while (f->mode_input->currentIndex() > 0)
        QTest::keyClick(f->mode_input, Qt::Key_Up);
    while (f->mode_input->currentText() != mode && f->mode_input->currentIndex() < f->mode_input->count() - 1)
        QTest::keyClick(f->mode_input, Qt::Key_Down);
    // The loop above also ends on the last entry when the label is unknown; this tells the two
    // cases apart.
    QCOMPARE(f->mode_input->currentText(), mode);
}

QString valeur_carte(DepenseDialog& w, const char* titre)
{
    // The title must be the card's key exactly as written, emoji included, because the card found
    // is used without a check.
    return w.stat_labels.value(QString::fromUtf8(titre))->value_label->text();
}

void inserer(const QString& categorie, double montant, const QDate& date)
{
    // Written straight to the table without going through the window or its form, so a test can
    // choose the date and seed many rows at once. A DepenseDialog built afterwards finds them in
    // its first load.
    get_manager().session_scope([&](Session& s) {
        s.exec(QStringLiteral("INSERT INTO depenses (beneficiaire, categorie, description, montant, date_depense,"
                              " mode_paiement) VALUES ('', ?, ?, ?, ?, 'BANQUE')"),
               {categorie, categories_depense::description_auto(categorie), montant,
                date.toString(QStringLiteral("yyyy-MM-dd"))});
    });
}

} // namespace

// The first tests drive DepenseFormDialog alone and watch its depense_ajoutee signal; the next
// ones fill the table and read DepenseDialog's rows and cards; the last goes from the main window
// to the till and the books. They share one temporary database, whose expenses are emptied before
// each test and each data row, so a test must insert what it counts.
class TestDepenseDialog : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    // Members are built in the order they are declared and destroyed in reverse: the database
    // comes first and outlives both the signals and the application setup.
    ProcessSignals m_signals;
    // Set up as the program's start sets it up: its buttons meet the
    // program's own rule for Return.
    test_support::ApplicationDuProgramme m_application{"tst_depense_dialog"};

private slots:
    void initTestCase()
    {
        // Makes the type known to Qt's meta-object system, which a queued signal needs to carry it
        // as an argument.
        qRegisterMetaType<DonneesDepense>();
    }

    void init()
    {
        // Counts and sums below are exact, so rows left by an earlier test would break them.
        test_support::vider_tables({"depenses"});
        test_caisse::installer();
    }

    void cleanupTestCase()
    {
        // The till writer belongs to the process, not to this object; an empty one takes its place
        // once the tests are over.
        caisse::installer_ecrivain({});
    }

    // ---- form ----

    void formulaire_a_l_ouverture()
    {
        DepenseFormDialog f;
        // The sixteen real categories; the window's filter has seventeen, with "Tous" in front.
        QCOMPARE(f.categorie_input->count(), 16);
        QCOMPARE(f.categorie_input->itemText(0), QStringLiteral("Salaires & Commissions"));
        QCOMPARE(f.categorie_input->itemText(15), QStringLiteral("Divers"));
        QVERIFY(!f.categorie_input->isEditable());
        QCOMPARE(f.montant_input->value(), 0.0);
        QCOMPARE(f.montant_input->prefix(), QStringLiteral("FCFA "));
        QCOMPARE(f.date_input->date(), QDate::currentDate());
        QCOMPARE(f.mode_input->count(), 5);
        QCOMPARE(f.mode_input->currentText(), QStringLiteral("💵 Espèces"));
        // Every category has its own description, never the fallback.
        for (int i = 0; i < 16; ++i) {
            f.categorie_input->setCurrentIndex(i);
            QVERIFY(!f.get_depense_data().value(QStringLiteral("description")).toString().startsWith(
                QStringLiteral("Dépense - ")));
        }
        f.date_input->setDate(QDate(2025, 3, 5));
        // One date in two forms: French words on screen, yyyy-MM-dd in the data handed over.
        QCOMPARE(f.date_input->text(), QStringLiteral("05 mars 2025"));
        QCOMPARE(f.get_depense_data().value(QStringLiteral("date")).toString(), QStringLiteral("2025-03-05"));
        f.mode_input->setCurrentIndex(4);
        // The data carries the mode's code, not the label on screen: index 4, the last of the
        // five, gives CREDIT_PARTIEL.
        QCOMPARE(f.get_depense_data().value(QStringLiteral("mode_paiement")).toString(), QStringLiteral("CREDIT_PARTIEL"));
    }

    void montant_zero_refuse()
    {
        DepenseFormDialog f;
        f.setWindowModality(Qt::NonModal);   // only its own boxes are modal here
        f.show();
        activer(&f);
        QSignalSpy emis(&f, &DepenseFormDialog::depense_ajoutee);
        // Set up before the key is pressed, so the answer is ready when the warning box opens.
        Pilote p({test_support::ok});
        QTest::keyClick(&f, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus, QStringList{QStringLiteral("Montant invalide|Le montant doit être supérieur à 0")});
        // Longer than the 200 ms fade, so a save wrongly started would have had time to emit its
        // signal.
        QTest::qWait(300);
        QCOMPARE(emis.count(), 0);
        QVERIFY(f.isVisible());
    }

    // Return is none of the form's keys: at the opening (the "✕" has the
    // keyboard) and once an amount is typed, it neither saves nor closes,
    // and what was typed stays; Ctrl+Return still saves.
    void entree_ne_ferme_pas()
    {
        DepenseFormDialog f;
        f.setWindowModality(Qt::NonModal);   // only its own boxes are modal here
        f.show();
        activer(&f);
        QSignalSpy emis(&f, &DepenseFormDialog::depense_ajoutee);
        // The key goes to whichever widget has the keyboard, as a real key press would, and to the
        // form itself when none has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_Return);
        QTest::qWait(50);
        QVERIFY(f.isVisible());
        remplir(&f, QStringLiteral("Eau"), QStringLiteral("2500"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(300);
        // Visibility has to be checked as well as the result: QDialog::Rejected is 0, the same
        // value as a dialog that hasn't been closed.
        QVERIFY(f.isVisible());
        QCOMPARE(f.result(), 0);
        QCOMPARE(emis.count(), 0);
        QCOMPARE(f.montant_input->value(), 2500.0);
        QCOMPARE(f.categorie_input->currentText(), QStringLiteral("Eau"));
        // The screen after Return, for whoever checks it (PELVOR_CAPTURES=folder).
        if (const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES"); !dossier.isEmpty())
            f.screen()->grabWindow(0).save(dossier + QStringLiteral("/depense_apres_entree.png"));
        QTest::keyClick(&f, Qt::Key_Return, Qt::ControlModifier);
        // Shows that the earlier plain Returns left the form able to save, and that they had not
        // queued a save of their own.
        QTRY_COMPARE(emis.count(), 1);
    }

    // The typed amount reads the same under every system locale.
    void saisie_et_envoi_unique_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("C") << "C";
        QTest::newRow("fr_FR") << "fr_FR";
    }

    void saisie_et_envoi_unique()
    {
        QFETCH(QString, locale);
        // A default-built QLocale is a copy of the current default, so it must be taken before the
        // next line changes it.
        const QLocale avant;
        // Set before the form is built, because a widget without a parent takes its locale from
        // the default when it is created.
        QLocale::setDefault(QLocale(locale));
        DepenseFormDialog f;
        f.setWindowModality(Qt::NonModal);   // only its own boxes are modal here
        f.show();
        remplir(&f, QStringLiteral("Eau"), QStringLiteral("150000"));
        QSignalSpy emis(&f, &DepenseFormDialog::depense_ajoutee);
        // Twice during the fade-out: handed over once.
        QTest::keyClick(&f, Qt::Key_Return, Qt::ControlModifier);
        // Pressed while the first request is still fading out. The form must ignore it, or the
        // same expense would be stored twice.
        QTest::keyClick(&f, Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(emis.count(), 1);
        // The first signal has already arrived; this leaves time for a second one to show up
        // before the count is checked again.
        QTest::qWait(300);
        QCOMPARE(emis.count(), 1);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // First emission, first argument: the map that the window's handler takes to store the
        // expense.
        const QVariantMap d = emis.at(0).at(0).toMap();
        QCOMPARE(d.value(QStringLiteral("montant")).toDouble(), 150000.0);
        QCOMPARE(d.value(QStringLiteral("categorie")).toString(), QStringLiteral("Eau"));
        // Never typed: the form derives it from the category, here "Eau" giving "Facture eau".
        QCOMPARE(d.value(QStringLiteral("description")).toString(), QStringLiteral("Facture eau"));
        QCOMPARE(d.value(QStringLiteral("beneficiaire")).toString(), QStringLiteral(""));
        QCOMPARE(d.value(QStringLiteral("mode_paiement")).toString(), QStringLiteral("ESPECES"));
        // The default locale is shared by the process and would otherwise carry over into the
        // following tests.
        QLocale::setDefault(avant);
    }

    void echap_pendant_le_fondu()
    {
        DepenseFormDialog f;
        f.setWindowModality(Qt::NonModal);   // only its own boxes are modal here
        f.show();
        remplir(&f, QStringLiteral("Eau"), QStringLiteral("1000"));
        QSignalSpy emis(&f, &DepenseFormDialog::depense_ajoutee);
        QTest::keyClick(&f, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(f.en_attente());   // a button's shortcut clicks it a moment later
        // The fade held until Escape's click has landed (on a loaded machine
        // its moment later may outlast the fade's 200 ms), then let run out.
        QPointer<QPropertyAnimation> fondu = f.anim;
        QVERIFY(fondu);
        fondu->pause();
        QTest::keyClick(&f, Qt::Key_Escape);
        QTRY_COMPARE(f.result(), int(QDialog::Rejected));
        fondu->resume();
        // The fade is over in either case: the animation is gone, or it is still there and
        // stopped.
        QTRY_VERIFY(!fondu || fondu->state() == QAbstractAnimation::Stopped);
        // Lets whatever the end of the fade has posted run first, so a late save would be seen by
        // the checks below.
        QCoreApplication::processEvents();
        QCOMPARE(emis.count(), 0);
        // Checked again after the fade: its end must not turn the cancelled form into an accepted
        // one.
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }

    // ---- window ----

    void listes_et_periodes_data()
    {
        QTest::addColumn<QDate>("aujourdhui");
        QTest::addColumn<QString>("periode");
        QTest::addColumn<QString>("debut");
        QTest::addColumn<QString>("fin");
        // Seven days are taken off today and both ends count: 10 March less 7 gives 3 March, so
        // the range covers eight dates.
        QTest::newRow("7 jours le 10 mars") << QDate(2024, 3, 10) << "7 derniers jours" << "2024-03-03" << "2024-03-10";
        // Crosses a leap February: 10 days back from 10 March is 29 February, and 20 more is 9
        // February.
        QTest::newRow("30 jours") << QDate(2024, 3, 10) << "30 derniers jours" << "2024-02-09" << "2024-03-10";
        // The period ends today, not on the last day of the month, so on the 1st both bounds are
        // the same date.
        QTest::newRow("ce mois le 1er") << QDate(2024, 3, 1) << "Ce mois" << "2024-03-01" << "2024-03-01";
        QTest::newRow("cette année le 1er janvier") << QDate(2024, 1, 1) << "Cette année" << "2024-01-01" << "2024-01-01";
        QTest::newRow("aujourd'hui") << QDate(2024, 3, 10) << "Aujourd'hui" << "2024-03-10" << "2024-03-10";
        // Empty bounds stand for no limit on either side.
        QTest::newRow("tout") << QDate(2024, 3, 10) << "Tout" << "" << "";
    }

    void listes_et_periodes()
    {
        QFETCH(QDate, aujourdhui);
        QFETCH(QString, periode);
        QFETCH(QString, debut);
        QFETCH(QString, fin);
        DepenseDialog w;
        QCOMPARE(w.categorie_filter->count(), 17);
        QCOMPARE(w.categorie_filter->currentText(), QStringLiteral("Tous"));
        QCOMPARE(w.periode_filter->currentText(), QStringLiteral("Ce mois"));
        // Building the window loads the list exactly once; setting the filters to their first
        // values must not add a load.
        QCOMPARE(w.nombre_chargements, 1);
        // The clock is replaced after the first load, so it only affects the period worked out on
        // the next line.
        w.aujourdhui = [aujourdhui] { return aujourdhui; };
        const auto [d, f] = w._get_dates_periode(periode);
        QCOMPARE(d, debut);
        QCOMPARE(f, fin);
    }

    // Cards over the whole filter, not the hundred rows; the search narrows rows.
    void cartes_et_recherche()
    {
        const QDate today = QDate::currentDate();
        double total = 0, mois = 0, jour = 0;
        // Dates run from today to 39 days back, so some rows usually fall outside the current
        // month. Every third row is "Divers", giving 50 of them against 100 "Eau". Today gets i =
        // 0, 40, 80 and 120, that is 1000 + 1040 + 1080 + 1120 = 4240.
        for (int i = 0; i < 150; ++i) {
            const QDate d = today.addDays(-(i % 40));
            const double m = 1000 + i;
            inserer(i % 3 ? QStringLiteral("Eau") : QStringLiteral("Divers"), m, d);
            total += m;
            if (d.month() == today.month() && d.year() == today.year())
                mois += m;
            if (d == today)
                jour += m;
        }
        DepenseDialog w;
        // Changed at once: the busy mark holds the reload back, never drops it.
        w.periode_filter->setCurrentText(QStringLiteral("Tout"));
        // The first load came with the window; the second is the change of period, which may
        // arrive a moment later.
        QTRY_COMPARE(w.nombre_chargements, 2);
        // The table stops at 100 of the 150 rows, while the total on the next line still covers
        // all of them.
        QCOMPARE(w.table->rowCount(), 100);
        QCOMPARE(valeur_carte(w, "💰 Total"), DepenseDialog::texte_montant_table(total));
        QCOMPARE(valeur_carte(w, "📊 Ce mois"), DepenseDialog::texte_montant_table(mois));
        QCOMPARE(valeur_carte(w, "📅 Aujourd'hui"), DepenseDialog::texte_montant_table(jour));
        QCOMPARE(valeur_carte(w, "🏷️ Top catégorie"), QStringLiteral("Eau"));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT SUM(montant) FROM depenses")).toDouble(), total);
        // "Divers" doesn't contain "diverse", so the match has to come from another text of the
        // row and not from the category shown in column 2.
        QTest::keyClicks(w.search_input, QStringLiteral("diverse"));
        QCOMPARE(w.nombre_chargements, 2);   // in memory, no reload
        for (int r = 0; r < w.table->rowCount(); ++r)
            QCOMPARE(w.table->item(r, 2)->text(), QStringLiteral("Divers"));
        // More than zero, or the loop above would have checked nothing; fewer than 100, or the
        // search would have narrowed nothing.
        QVERIFY(w.table->rowCount() > 0 && w.table->rowCount() < 100);
        // The search leaves the cards alone: they follow the filters, not the rows left on screen.
        QCOMPARE(valeur_carte(w, "💰 Total"), DepenseDialog::texte_montant_table(total));
    }

    void textes_du_tableau()
    {
        QCOMPARE(DepenseDialog::texte_date(QDate(2024, 3, 5)), QStringLiteral("05 mars 2024"));
        QCOMPARE(DepenseDialog::texte_montant_table(1234567), QStringLiteral("1,234,567 FCFA"));
        Depense d;
        // An expense without a mode shows a dash instead of an empty cell.
        QCOMPARE(DepenseDialog::_get_mode_paiement(d), QStringLiteral("-"));
        d.mode_paiement = QStringLiteral("MOBILE_MONEY");
        QCOMPARE(DepenseDialog::_get_mode_paiement(d), QStringLiteral("📱 Mobile Money"));
    }

    // Two submissions within a second are both stored.
    void deux_envois_rapproches()
    {
        DepenseDialog w;
        Pilote p({fermer});
        // Only three keys: date, beneficiary and mode are left out, so the handler has to manage
        // without them.
        QVariantMap data{{QStringLiteral("categorie"), QStringLiteral("Eau")},
                         {QStringLiteral("description"), QStringLiteral("Facture eau")},
                         {QStringLiteral("montant"), 2000.0}};
        w._handle_ajout_depense(data);
        w._handle_ajout_depense(data);
        // Read with no wait: both rows are stored by the time the calls return. The table is
        // refreshed later, hence the waiting check below.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM depenses")).toInt(), 2);
        QTRY_VERIFY(p.fini());
        QTRY_COMPARE(w.table->rowCount(), 2);
        QCOMPARE(valeur_carte(w, "💰 Total"), QStringLiteral("4,000 FCFA"));
    }

    // The list and the form filled in: no text cut (pictures saved when
    // PELVOR_CAPTURES names a folder).
    void textes_entiers()
    {
        // Gathers the texts that capturer() reports as cut in both windows, so one failure message
        // lists them all.
        QStringList coupes;
        const QDate t = QDate::currentDate();
        const QStringList cats = DepenseFormDialog::CATEGORIES();
        // Categories are taken in turn so that labels of different lengths are drawn. Amounts go
        // from 2,500 to 10,000, except row 3: 2,500 + 3,750 + 1,234,567 = 1,240,817, which tests
        // the width of the amount column.
        for (int i = 0; i < 30; ++i)
            inserer(cats.at(i % cats.size()), 2500 + 1250 * (i % 7) + (i == 3 ? 1'234'567 : 0), t.addDays(-(i % 20)));
        DepenseDialog w;
        w.show();
        // The picture is taken once the window is on screen, when its layout has its real size.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        coupes << test_support::capturer(w, QStringLiteral("depense_dialog"));
        DepenseFormDialog f;
        f.setWindowModality(Qt::NonModal);
        f.show();
        f.categorie_input->setCurrentText(QStringLiteral("Électricité"));
        f.montant_input->setValue(15000);
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        coupes << test_support::capturer(f, QStringLiteral("depense_form"));
        QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
    }

    // Done from the main window: the "Dépenses" card, F2, the form filled with
    // keys, Ctrl+Return; the row, the hub's payload, the table, the cards,
    // the till's exit (on the till page of the seller screen) and the books'
    // entry; a second expense entered at once is stored too.
    void parcours_depuis_la_fenetre_principale()
    {
        // The program's till writer and books, as the application installs them.
        installer_ecrivain_caisse();
        test_support::fond_de_caisse(30000);   // both exits together empty the drawer
        ComptabiliteIntegration::Options options;
        options.rattrapage = false;
        // Shared with the integration, so the test can read back the entries written there.
        auto livres = std::make_shared<comptabilite_pelvor::stockage::StockageMemoire>();
        ComptabiliteIntegration integration(livres, livres_test::plan_livre(), options);
        integration.demarrer(false);
        // Connected before any expense is entered: the books learn of one from the signal, so an
        // earlier one would be missed.
        integration.connecter_signaux(global_signals());

        QVERIFY(ModeController().set_mode(ModeController::MODE_EXPERT));
        // User 3, the number expected again at the end of each till movement.
        MainWindow principale(3, QStringLiteral("Admin"), QStringLiteral("admin"));
        principale.show();
        QVERIFY(QTest::qWaitForWindowActive(&principale));

        QList<DonneesDepense> annonces;
        QObject ctx;
        // Tied to ctx, which is declared after the list and so destroyed before it: the connection
        // can't outlive what the lambda writes to.
        connect(&global_signals().depenses, &DepenseSignals::depense_ajoutee, &ctx,
                [&](qint64, const DonneesDepense& d) { annonces << d; });
        QStringList premiere_ligne;
        QString carte_total, carte_jour, carte_top;
        DepenseDialog* fenetre = nullptr;
        // Used for both forms; the two expenses are identical, so the later checks hold whichever
        // row comes first.
        const auto saisir = [](QWidget* w) {
            auto* form = qobject_cast<DepenseFormDialog*>(w);
            QVERIFY(form);
            remplir(form, QStringLiteral("Électricité"), QStringLiteral("15000"), QStringLiteral("💵 Espèces"));
            QTest::keyClick(form, Qt::Key_Return, Qt::ControlModifier);
        };
        // Steps are taken in the order the windows open: expenses window, form, success box, form,
        // success box. The first is still running while the other four are answered, since it
        // opens both forms itself and closes its window last. The indexes of p.vus follow the same
        // order.
        Pilote p({
            [&](QWidget* w) {
                fenetre = qobject_cast<DepenseDialog*>(w);
                QVERIFY(fenetre);
                activer(fenetre);
                QTest::keyClick(fenetre, Qt::Key_F2);
                QTest::qWait(600);   // past the form's guard
                // The form and its success box have taken the activation, and F2 needs the
                // expenses window to have it back.
                activer(fenetre);
                QTest::keyClick(fenetre, Qt::Key_F2);
                QTRY_COMPARE(fenetre->table->rowCount(), 2);
                QTest::qWait(500);   // the second success box comes and goes
                // Copied out while the window is open; the checks run after it has closed.
                for (int c = 0; c < 6; ++c)
                    premiere_ligne << fenetre->table->item(0, c)->text();
                carte_total = valeur_carte(*fenetre, "💰 Total");
                carte_jour = valeur_carte(*fenetre, "📅 Aujourd'hui");
                carte_top = valeur_carte(*fenetre, "🏷️ Top catégorie");
                fenetre->reject();
            },
            saisir,
            fermer,   // the success box
            saisir,
            fermer,
        });
        // Picks the card by its type and not by its place, so rearranging the grid doesn't break
        // the test.
        for (DashboardCard* c : principale.cards_grid()->cards())
            if (c->dialog_type() == QLatin1String("depense"))
                QTest::mouseClick(c, Qt::LeftButton);
        // The steps hold more than a second of fixed waits besides the fades, so the usual five
        // seconds could be short on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(p.fini(), 15000);
        QCOMPARE(p.vus.at(0), QStringLiteral("💰 Gestion des Dépenses - PelvorPOS 360"));
        QCOMPARE(p.vus.at(1), QStringLiteral("➕ Nouvelle Dépense"));
        QCOMPARE(p.vus.at(2), QStringLiteral("Succès|✅ Dépense enregistrée avec succès !"));
        QCOMPARE(p.vus.at(4), QStringLiteral("Succès|✅ Dépense enregistrée avec succès !"));

        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM depenses")).toInt(), 2);
        // The lowest id is the first expense; the second is expected at id + 1 in the till and in
        // the books.
        const qint64 id = valeur_sql(QStringLiteral("SELECT MIN(id) FROM depenses")).toLongLong();
        // The amount is a real number, so joining it to text gives "15000.0" and not "15000".
        QCOMPARE(valeur_sql(QStringLiteral("SELECT categorie || '|' || montant || '|' || mode_paiement FROM depenses"
                                           " WHERE id = ?"),
                            {id})
                     .toString(),
                 QStringLiteral("Électricité|15000.0|ESPECES"));
        QCOMPARE(annonces.size(), 2);
        QCOMPARE(annonces.at(0).depense_id, id);
        QCOMPARE(annonces.at(0).montant, 15000);
        QCOMPARE(annonces.at(0).categorie, QStringLiteral("Électricité"));
        QCOMPARE(annonces.at(0).mode_paiement, QStringLiteral("ESPECES"));
        QCOMPARE(annonces.at(0).date, QDate::currentDate());
        // The date column is left out here because it changes with the day; it is compared
        // separately below.
        QCOMPARE(premiere_ligne.mid(1, 5), (QStringList{QStringLiteral("15,000 FCFA"), QStringLiteral("Électricité"),
                                                        QStringLiteral("Facture électricité"),
                                                        QStringLiteral("💵 Espèces"), QStringLiteral("-")}));
        QCOMPARE(premiere_ligne.at(0), DepenseDialog::texte_date(QDate::currentDate()));
        // Two expenses of 15,000, both dated today, so the day's card shows the same sum.
        QCOMPARE(carte_total, QStringLiteral("30,000 FCFA"));
        QCOMPARE(carte_jour, QStringLiteral("30,000 FCFA"));
        QCOMPARE(carte_top, QStringLiteral("Électricité"));
        // The opening fund is filtered out, leaving only the exits. Each one reads type, amount,
        // reference and user, as in "SORTIE 15000.0 DEP-<id> 3".
        QCOMPARE(valeur_sql(QStringLiteral("SELECT group_concat(type_mouvement || ' ' || montant || ' ' || reference || ' '"
                                           " || utilisateur_id, ', ') FROM mouvements_caisse WHERE fond_initial = 0"))
                     .toString(),
                 QStringLiteral("SORTIE 15000.0 DEP-%1 3, SORTIE 15000.0 DEP-%2 3").arg(id).arg(id + 1));

        // The books: journal "OD", piece "DEP-<id>", 6052 debited, 571 credited.
        const auto ecritures = livres->obtenir_ecritures_par_piece(QStringLiteral("DEP-%1").arg(id));
        // Exactly one entry per expense: the signal must be neither missed nor booked twice.
        QCOMPARE(ecritures.size(), size_t(1));
        QCOMPARE(ecritures.at(0).journal, QStringLiteral("OD"));
        QCOMPARE(livres_test::lignes_texte(ecritures.at(0).lignes), QStringLiteral("D:6052:15000 C:571:15000"));
        QCOMPARE(livres->obtenir_ecritures_par_piece(QStringLiteral("DEP-%1").arg(id + 1)).size(), size_t(1));

        // The till page of the seller screen lists both exits, after the fund.
        const QStringList lignes_caisse = test_support::lignes_page_caisse(3, QStringLiteral("Awa"));
        const QString sortie = QStringLiteral("➖ SORTIE|15,000 FCFA|Facture électricité|ESPECES");
        // Latest movement first, so the fund, recorded before the exits, closes the list.
        QCOMPARE(lignes_caisse,
                 (QStringList{sortie, sortie, QStringLiteral("💰 INITIAL|30,000 FCFA|Caisse initiale du jour|ESPECES")}));
        // Takes the program's writer out again, since it would otherwise stay installed after this
        // test.
        caisse::installer_ecrivain({});
    }
};

QTEST_MAIN(TestDepenseDialog)
#include "tst_depense_dialog.moc"
