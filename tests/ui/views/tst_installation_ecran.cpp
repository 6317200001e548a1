// From the main window's gear, as an administrator: "Installation", then
// " LANCER L'INITIALISATION"; the date, capital, cash and bank typed and
// "Terminer" pressed. The opening entry is in the shop file and the trial
// balance (1013, 571, 5211), and after a new start the page reads
// "✅ Comptabilité déjà initialisée".
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_commerce.h"
#include "support/livres_boutique.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/main_window.h"
#include "ui/views/main_window_header.h"
#include "ui/widgets/dialogs/parametre_dialog.h"
#include "ui/widgets/initialisation/initialisation.h"
#include "ui/widgets/inputs/date_input.h"
#include "ui/widgets/inputs/money_input.h"
#include "ui/widgets/parametres/installation_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace test_support;

namespace {

// With PELVOR_CAPTURES unset or empty nothing is grabbed or written, so an ordinary run leaves no
// files behind.
void photo(QWidget* w, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (!dossier.isEmpty())
        w->grab().save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
}

// Sends real key events to the inner line edit, so that its validator and textEdited signal take
// part; setText() would go round both.
void taper(MoneyInput* champ, const QString& texte)
{
    champ->line_edit->setFocus();
    QTest::keyClicks(champ->line_edit, texte);
}

// Reads the entries back with plain SQL rather than through the accounting service. No filter is
// set, so a stray extra entry shows up as an extra line and fails the comparison. Each line reads
// "piece journal account debit/credit", for example "OUV-1 OD 571 500000/0".
QStringList lignes_ouverture()
{
    return session_scope([](Session& s) {
        QStringList l;
        QSqlQuery q = s.exec(QStringLiteral("SELECT e.piece, e.journal, l.compte, l.debit, l.credit FROM ecritures e "
                                            "JOIN lignes_ecriture l ON l.ecriture_id = e.id ORDER BY l.id"));
        while (q.next())
            l << QStringLiteral("%1 %2 %3 %4/%5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                    QString::number(q.value(3).toLongLong()),
                                                    QString::number(q.value(4).toLongLong()));
        return l;
    });
}

} // namespace

class TstInstallationEcran : public QObject {
    Q_OBJECT
    std::unique_ptr<TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signals;
    std::unique_ptr<LivresBoutique> m_livres;
    // Id of the user stored by initTestCase; the main window is opened under it.
    qint64 m_admin = 0;

private slots:
    void initTestCase()
    {
        // Windows open and close throughout the scenario; without this, closing the last visible
        // one would ask the application to quit while the test still needs its event loop.
        QApplication::setQuitOnLastWindowClosed(false);
        enregistrer_tables_commerce();
        m_db = std::make_unique<TempShopDatabase>();
        m_signals = std::make_unique<ProcessSignals>();
        m_livres = std::make_unique<LivresBoutique>();
        session_scope([&](Session& s) { m_admin = creer_utilisateur(s, QStringLiteral("gerant"), QStringLiteral("admin")).id; });
    }

    // Released while the signals and the database, both set up before it, still exist.
    void cleanupTestCase() { m_livres.reset(); }

    void initialisation_depuis_l_engrenage()
    {
        MainWindow w(m_admin, QStringLiteral("Gérant"), QStringLiteral("admin"));
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QDate debut(QDate::currentDate().year(), 1, 1);
        // One step per modal window, in the order they open: settings, assistant, report, success
        // box. The pilot is set up before the gear is clicked, so that it is ready for the first
        // of them.
        PiloteModal pilote({
            [&](QWidget* fenetre) {
                auto* d = qobject_cast<ParametreDialog*>(fenetre);
                QVERIFY(d);
                // The entry is taken by position, the sixth of the menu: a change in the menu's
                // order means a change here.
                QTest::mouseClick(d->menu_items.at(5), Qt::LeftButton);
                photo(d, QStringLiteral("parametres_installation"));
                // Shows that the run starts from a shop without an opening; the last check of the
                // test expects the opposite text.
                QCOMPARE(d->installation_widget->status_label->text(), QStringLiteral("⚠️ Aucune initialisation détectée"));
                QTest::mouseClick(d->installation_widget->btn_init, Qt::LeftButton);
            },
            [&](QWidget* w_) {
                auto* assistant = qobject_cast<InitialisationWizard*>(w_);
                QVERIFY(assistant);
                // QWizard::next() moves on only if the current page validates, so each page has to
                // be filled before the call that leaves it.
                assistant->next();
                assistant->page_date->date_debut->set_date(debut);
                assistant->next();
                SoldesForm* form = assistant->page_soldes->soldes_form;
                // Three ways of writing an amount: spaces, bare digits, commas. They also balance:
                // 500 000 in cash and 1 500 000 at the bank make the capital of 2 000 000.
                taper(form->soldes.value(QStringLiteral("capital")).field, QStringLiteral("2 000 000"));
                taper(form->soldes.value(QStringLiteral("caisse")).field, QStringLiteral("500000"));
                taper(form->soldes.value(QStringLiteral("banque")).field, QStringLiteral("1,500,000"));
                assistant->next();
                assistant->next();
                QTest::mouseClick(assistant->button(QWizard::FinishButton), Qt::LeftButton);
            },
            ok,   // the page's report
            [&](QWidget* box) {
                ok(box);   // the assistant's "Succès"
                // Posted, not called at once: the box has only just been answered and its caller
                // has yet to return. When the timer fires, the settings dialog should be the
                // active modal window again; if another one is, the cast gives null and nothing is
                // closed.
                QTimer::singleShot(0, [] {
                    if (auto* d = qobject_cast<ParametreDialog*>(QApplication::activeModalWidget()))
                        d->reject();
                });
            },
        });
        QTest::mouseClick(w.header()->settings_btn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 20000);
        // Index 2 is the third window met, kept as "title|text". value() gives an empty string if
        // fewer were seen, so the check fails instead of reading past the end.
        QVERIFY(pilote.vus.value(2).startsWith(QStringLiteral("Initialisation réussie|")));
        QCOMPARE(lignes_ouverture(), (QStringList{QStringLiteral("OUV-1 OD 1013 0/2000000"),
                                                  QStringLiteral("OUV-1 OD 571 500000/0"),
                                                  QStringLiteral("OUV-1 OD 5211 1500000/0")}));

        // A new start reads the stored opening.
        m_livres.reset();
        // The old set is released first, because a bare assignment would build the new one while
        // the old one was still alive.
        m_livres = std::make_unique<LivresBoutique>();
        QStringList balance;
        for (const auto& ligne : m_livres->integration().moteur().balance_generale())
            balance << ligne.code;
        QVERIFY(balance.contains(QStringLiteral("1013")));
        QVERIFY(balance.contains(QStringLiteral("571")));
        QVERIFY(balance.contains(QStringLiteral("5211")));
        // A page built after the restart, so its text cannot be left over from the one used during
        // the assistant.
        InstallationWidget page;
        QCOMPARE(page.status_label->text(), QStringLiteral("✅ Comptabilité déjà initialisée"));
    }
};

QTEST_MAIN(TstInstallationEcran)
#include "tst_installation_ecran.moc"
