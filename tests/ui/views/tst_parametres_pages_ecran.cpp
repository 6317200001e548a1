// From the main window's gear: the invoicing page tests a rule and refuses
// a '/' on Ctrl+S; the printer page chooses a 58 mm ticket on a fixture
// printer, and the next cash sale at the seller's screen prints there at 32
// columns; the test button adds one job; the display mode switches to
// expert with one restart. The theme tab stores "Sombre", which the next
// start applies. With PELVOR_CAPTURES set, the pages and the previews are
// photographed.
#include "core/controllers/parametres/parametres.h"
#include "core/db/session.h"
#include "core/platform/redemarrage.h"
#include "core/platform/spooler.h"
#include "core/signals/global_signals.h"
#include "support/captures.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/theme/style_manager.h"
#include "ui/views/main_window.h"
#include "ui/views/main_window_header.h"
#include "ui/views/parametres_views.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/dialogs/parametre_dialog.h"
#include "ui/widgets/parametres/choix_modele_reportlab.h"
#include "ui/widgets/parametres/facturation_widget.h"
#include "ui/widgets/parametres/imprimante_widget.h"
#include "ui/widgets/parametres/mode_widget.h"
#include "ui/widgets/buttons/primary_button.h"
#include "ui/widgets/parametres/theme_widget.h"
#include "ui/widgets/ventes/panier_panel.h"
#include "ui/widgets/ventes/produit_card.h"
#include "ui/widgets/ventes/produit_selector.h"
#include "ui/widgets/ventes/produits_panel.h"
#include "ui/widgets/ventes/validation_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

using namespace test_support;

namespace {

// Each call opens its own read session, so it returns committed values, independent of the widgets
// on screen.
std::optional<QString> stocke(const QString& categorie, const QString& cle)
{
    return session_scope([&](Session& s) { return parametres::stockage::lire(s, categorie, cle); }, Verrou::Lecture);
}

// Without PELVOR_CAPTURES it returns at once; with it, the layouts are left to settle before the
// image is taken.
void photo(QWidget* w, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (dossier.isEmpty())
        return;
    test_support::attendre_les_mises_en_page(*w);
    w->grab().save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
}

// The window's page at `index`, scrolled to `w` for the photograph.
void montrer(ParametreDialog* d, int index)
{
    // The index is the position in the side menu: 2 for invoicing, 3 for the printer, 9 for the
    // display mode. The short wait afterwards lets the event loop process the page change.
    QTest::mouseClick(d->menu_items.at(index), Qt::LeftButton);
    QTest::qWait(20);
}

} // namespace

// The methods run in declaration order on one database and one file spooler. The first saves
// "Caisse 58" and the 58 mm format through the settings dialog; the second sells and looks for the
// ticket there, so it relies on the first having passed. The last deals with the theme and puts
// the application's style back.
class TestParametresPagesEcran : public QObject {
    Q_OBJECT

    std::unique_ptr<TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signals;
    // Shared with the platform layer: the code under test prints into it, and the tests read the
    // jobs back from this same object.
    std::shared_ptr<platform::FileSpooler> m_spooler;
    qint64 m_admin = 0;
    Produit m_riz;

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        enregistrer_tables_commerce();
        enregistrer_tables_produit();
        m_db = std::make_unique<TempShopDatabase>();
        m_signals = std::make_unique<ProcessSignals>();
        m_spooler = std::make_shared<platform::FileSpooler>(m_db->folder() + QStringLiteral("/comptoir"));
        // Two printers are offered, so a ticket found on "Caisse 58" shows that the choice was
        // followed and not that there was only one possible answer.
        m_spooler->add_printer(QStringLiteral("Bureau A4"), true);
        m_spooler->add_printer(QStringLiteral("Caisse 58"));
        // Installed before a window is built, so the settings pages and the sale work with the
        // fixture printers and not with those of the machine.
        platform::set_spooler(m_spooler);
        session_scope([&](Session& s) {
            m_admin = creer_utilisateur(s, QStringLiteral("admin"), QStringLiteral("admin")).id;
            s.exec(QStringLiteral("INSERT INTO \"Clients\" (\"ID_Client\", \"Nom\", \"solde_dette\") VALUES (1, 'Client divers', 0)"));
            m_riz = creer_produit_avec_sous_unites(s, 100.0);
        });
    }

    void pages_depuis_l_engrenage()
    {
        QStringList lances;
        QList<int> sorties;
        // The first function stands for launching the new process, the second for leaving this
        // one. Both only record their argument, so the change of mode can be tested without ending
        // the test run.
        platform::set_redemarreur({[&](const QString& p) { lances << p; return true; }, [&](int c) { sorties << c; }});
        MainWindow w(m_admin, QStringLiteral("Gérant"), QStringLiteral("admin"));
        QStringList test_numeros, refus;
        size_t jobs_avant_test = 0, jobs_apres_test = 0;
        // Six steps for six modal windows: the dialog, the box of test numbers, the refusal, the
        // success box, the test print and the question about the mode. The first step stays active
        // throughout, and each box opened from it is answered by the following step before its
        // click or key press returns.
        PiloteModal pilote({
            [&](QWidget* fenetre) {
                auto* d = qobject_cast<ParametreDialog*>(fenetre);
                QVERIFY(d);
                // Replaces the opening of a preview file, so no outside viewer is started.
                d->findChild<ChoixModeleReportLabWidget*>()->ouvrir_fichier = [](const QString&) { return true; };
                montrer(d, 2);
                FacturationWidget* f = d->facturation_widget;
                // Selecting the content first makes the typing replace the present prefix instead
                // of adding to it.
                f->prefixe_facture->selectAll();
                QTest::keyClicks(f->prefixe_facture, QStringLiteral("FV"));
                photo(d, QStringLiteral("page_facturation"));
                f->btn_test->click();                         // step 2 reads the box
                f->prefixe_facture->setText(QStringLiteral("A/B"));
                QTest::keyClick(d, Qt::Key_S, Qt::ControlModifier);   // step 3: the refusal

                montrer(d, 3);
                ImprimanteWidget* i = d->imprimante_widget;
                // These choices live in the widgets only until the next Ctrl+S, which stores them.
                i->type_imprimante->setCurrentText(ImprimanteWidget::THERMIQUE);
                i->format_ticket->setCurrentText(QStringLiteral("58mm"));
                i->nom_imprimante->setCurrentText(QStringLiteral("Caisse 58"));
                photo(d, QStringLiteral("page_imprimante"));
                // Ctrl+S saves all the pages together, so "A/B" left on the invoicing page would
                // have the printer settings refused too.
                f->prefixe_facture->setText(QStringLiteral("FV"));
                QTest::keyClick(d, Qt::Key_S, Qt::ControlModifier);   // step 4: saved
                // Counted just before and just after the click. Any job already in the spooler is
                // thus left out, and the difference is what the button printed.
                jobs_avant_test = m_spooler->jobs().size();
                i->btn_test->click();                                  // step 5: the test printed
                jobs_apres_test = m_spooler->jobs().size();

                montrer(d, 9);
                photo(d, QStringLiteral("page_mode"));
                QTest::mouseClick(d->mode_widget->expert_card, Qt::LeftButton);
                // The mode has its own save button, and the confirmation it asks for is answered
                // Yes by the last step.
                d->mode_widget->save_btn->click();                     // step 6: Yes
                d->reject();
            },
            [&](QWidget* b) {
                // The text is read before ok() closes the box.
                test_numeros << static_cast<QMessageBox*>(b)->text();
                ok(b);
            },
            [&](QWidget* b) {
                refus << static_cast<QMessageBox*>(b)->text();
                ok(b);
            },
            ok, ok, oui,
        });
        QTest::mouseClick(w.header()->settings_btn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 20000);
        qInfo() << pilote.vus;
        // The numbers use "FV" although nothing has been saved yet: the test button works from the
        // prefix typed on the page.
        QCOMPARE(test_numeros,
                 QStringList{"5 prochains numéros:\n• FV-0001\n• FV-0002\n• FV-0003\n• FV-0004\n• FV-0005"});
        QCOMPARE(refus.size(), 1);
        QVERIFY(refus.first().contains(QStringLiteral("Caractère interdit: '/'")));
        // Fourth window, index 3: the dialog, the numbers and the refusal come before it.
        QCOMPARE(pilote.vus.at(3), QStringLiteral("Succès|✅ Paramètres sauvegardés"));
        QCOMPARE(*stocke(QStringLiteral("facturation"), QStringLiteral("prefixe_facture")), QStringLiteral("FV"));
        QCOMPARE(*stocke(QStringLiteral("impression"), QStringLiteral("type_impression")), QStringLiteral("thermal"));
        QCOMPARE(*stocke(QStringLiteral("impression"), QStringLiteral("format_ticket")), QStringLiteral("58mm"));
        QCOMPARE(*stocke(QStringLiteral("impression"), QStringLiteral("nom_imprimante")), QStringLiteral("Caisse 58"));
        QCOMPARE(jobs_apres_test, jobs_avant_test + 1);
        // One launch and one exit with code 0: the restart is neither missed nor done twice.
        QCOMPARE(lances.size(), 1);
        QCOMPARE(sorties, QList<int>{0});
        QCOMPARE(ModeController().get_mode(), ModeController::MODE_EXPERT);
        // The recording functions refer to lists local to this method, so they are replaced before
        // those lists disappear.
        platform::set_redemarreur({});
    }

    // The next cash sale at the seller's screen prints on the chosen printer
    // at the width chosen.
    void vente_au_comptoir()
    {
        // The number of jobs before the sale is also the index of the first job the sale adds:
        // with one job already there, the ticket is jobs()[1].
        const size_t avant = m_spooler->jobs().size();
        VenteVendeurWidget ecran(m_admin, QStringLiteral("Caisse Principale"), 50000);
        ecran.resize(1366, 768);
        ecran.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ecran));
        PanierPanel* panier = ecran.panier_panel;
        ProduitCard* carte = ecran.produits_panel->carte_produit(m_riz.id);
        // The press and the release are sent separately to the card; the product selector is then
        // filled in for the chosen product.
        QTest::mousePress(carte, Qt::LeftButton);
        QTest::mouseRelease(carte, Qt::LeftButton);
        panier->produit_selector->unite_combo->setCurrentText(QStringLiteral("Unité"));
        panier->produit_selector->qte_input->setValue(4);
        QTest::mouseClick(panier->produit_selector->add_btn, Qt::LeftButton);
        // Set up before the click on the validate button, since that click opens a modal dialog.
        // The first step pays and confirms, the second closes the box that follows.
        PiloteModal pilote({
            [](QWidget* w) {
                auto* d = qobject_cast<ValidationDialog*>(w);
                QVERIFY(d);
                d->paye_input->setText(QStringLiteral("1000"));
                d->btn_valider->click();
            },
            ok,
        });
        // Created before the sale, as a spy sees only the signals emitted after it is connected.
        QSignalSpy vendu(&ecran, &VenteVendeurWidget::vente_validee);
        QTest::mouseClick(panier->validate_btn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 10000);
        QCOMPARE(vendu.size(), 1);
        // Checked before the access by index, which would go out of range if nothing had been
        // printed.
        QVERIFY(m_spooler->jobs().size() > avant);
        const auto& ticket = m_spooler->jobs()[avant];
        QCOMPARE(ticket.printer, QStringLiteral("Caisse 58"));
        // The 58 mm layout: its rules are 32 dashes, never the 42 of 80 mm.
        QVERIFY(ticket.data.contains('\n' + QByteArray(32, '-') + '\n'));
        // A longer rule, such as one of 42 dashes, contains 33 in a row, so this excludes any
        // wider layout.
        QVERIFY(!ticket.data.contains(QByteArray(33, '-')));
    }

    void theme_et_apercus()
    {
        ParametresViews v;
        v.resize(1366, 768);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.tabs->setCurrentIndex(3);
        auto* t = qobject_cast<ThemeWidget*>(v.theme_widget);
        QVERIFY(t);
        t->theme_dark->setChecked(true);
        // Ready before the click, because applying the theme opens a box that must be answered.
        PiloteModal pilote({ok});
        t->btn_apply->click();
        QTRY_VERIFY(pilote.fini());
        QCOMPARE(*stocke(QStringLiteral("app"), QStringLiteral("theme")), QStringLiteral("dark"));
        photo(&v, QStringLiteral("page_theme"));
        // The next start reads what the page stored.
        theme::set_theme_persistence([] { return stocke(QStringLiteral("app"), QStringLiteral("theme")).value_or(QString()); },
                                     nullptr);
        // A fresh manager has not seen the choice made on the page; it can only learn "dark"
        // through the reader installed just above.
        theme::StyleManager demarrage;
        QCOMPARE(demarrage.apply_saved_theme(*qApp), QStringLiteral("dark"));
        // The style belongs to the whole application, so it is set back for what runs next,
        // without writing over the stored theme.
        theme::StyleManager retour;
        retour.current_theme = QStringLiteral("pelvor");
        retour.apply_without_saving(*qApp);

        const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
        if (dossier.isEmpty())
            return;
        // Each invoice model is rendered from the same sample invoice, so the images differ by
        // their layout alone.
        for (const QString& id : FactureFactory::MODELES()) {
            const QString pdf = apercus::generer(id, ChoixModeleReportLabWidget::facture_exemple());
            QVERIFY(!pdf.isEmpty());
            // The tool converts one page to PNG at 60 dpi and adds the extension itself, which is
            // why the output name has none.
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                           QStringLiteral("-singlefile"), pdf,
                                                           QDir(dossier).filePath(QStringLiteral("apercu_") + id)});
        }
    }
};

QTEST_MAIN(TestParametresPagesEcran)
#include "tst_parametres_pages_ecran.moc"
