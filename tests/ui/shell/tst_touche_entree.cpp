// Return presses no button but a confirming one, by the program's one rule:
// the application is set up as the program's start sets it up
// (Application::init, and its theme), so every window meets the program's
// own filter. In the sales journal a Return in the search (or at once) opens
// no invoice; in the ledger a Return in the account list after an export
// does not export again; in the set-up assistant, one of Qt's own dialogs, a
// wizard's "Annuler" reached by Tab takes its own Return, and so does "+
// Ajouter un compte"; buttons built, sized and placed in any order meet the
// rule where they stand once Return can reach them. Then the sweep of the
// windows (support/balayage.h) over a shop whose every list has rows and a
// product at its minimum stock, as an administrator in expert mode: every
// module the main window opens, the windows their buttons open (their tabs,
// the product file's Analyse with each period, Settings → Boutique), and the
// assistant's pages with an account line added, on a 1366 × 768 screen: no
// push button of the program's own dialogs is auto-default, none is default
// but the two payment dialogs' confirmations, the buttons of Qt's own
// dialogs are as Qt makes them there, every button and label is drawn whole
// within its parent, and no scroll area or table runs past its view.
#include "core/controllers/auth_controller.h"
#include "core/controllers/initialisation_controller.h"
#include "core/controllers/parametres/mode_controller.h"
#include "core/db/session.h"
#include "core/services/auth_service.h"
#include "core/signals/global_signals.h"
#include "support/application_du_programme.h"
#include "support/assistant.h"
#include "support/balayage.h"
#include "support/boutique_comptable.h"
#include "support/evenements_boutique.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/pages_comptables.h"
#include "support/livres_boutique.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/login_view.h"
#include "ui/views/main_window.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/achats/achat_dialog.h"
#include "ui/theme/style_manager.h"
#include "ui/widgets/achats/paiement_dialog.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/comptabilite/compta_dialog.h"
#include "ui/widgets/comptabilite/grand_livre_widget.h"
#include "ui/widgets/depense/depense_dialog.h"
#include "ui/widgets/dialogs/parametre_dialog.h"
#include "ui/widgets/fournisseur/fournisseur_dialog.h"
#include "ui/widgets/initialisation/initialisation_wizard.h"
#include "ui/widgets/initialisation/soldes_form.h"
#include "ui/widgets/parametres/utilisateur_widget.h"
#include "ui/widgets/ventes/journal_vente.h"
#include "ui/widgets/ventes/panier_panel.h"
#include "ui/widgets/ventes/produit_card.h"
#include "ui/widgets/ventes/produit_selector.h"
#include "ui/widgets/ventes/produits_panel.h"
#include "ui/widgets/ventes/validation_dialog.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWizard>
#include <QtTest>

#include <spdlog/spdlog.h>

#include <functional>
#include <optional>

namespace {

using test_support::Balayeur;
using test_support::Inspecteur;

// A Return where the keyboard is in `fenetre` presses none of its buttons
// and opens no window; the window after it is saved as `capture` where
// PELVOR_CAPTURES names a folder.
void entree_sans_effet(QWidget& fenetre, const QString& capture)
{
    const test_support::Reaction r = test_support::apres_la_touche(fenetre, Qt::Key_Return);
    if (const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES"); !dossier.isEmpty())
        fenetre.grab().save(dossier + QLatin1Char('/') + capture + QStringLiteral(".png"));
    QVERIFY2(r.ouvertes.isEmpty(), qPrintable(r.ouvertes.join(QLatin1Char(','))));
    QVERIFY2(r.presses.isEmpty(), qPrintable(r.presses.join(QLatin1Char(','))));
}

} // namespace

class TstToucheEntree : public QObject {
    Q_OBJECT

    test_support::BoutiqueComptable m_boutique;
    // Made once the shop's folders are there.
    std::unique_ptr<test_support::ApplicationDuProgramme> m_application;
    // The administrator logged in, as the settings' users page needs.
    std::unique_ptr<AuthController> m_session;
    qint64 m_admin = 0;
    Produit m_produit;

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        m_boutique.ouvrir(true);
        m_application = std::make_unique<test_support::ApplicationDuProgramme>("tst_touche_entree");
        // The theme, as the start applies it before the first window: the
        // buttons are drawn as a user sees them.
        theme::StyleManager().apply_saved_theme(*qApp);
        spdlog::set_level(spdlog::level::warn);
        QVERIFY(ModeController().set_mode(ModeController::MODE_EXPERT));
        const auto [admin, produit] = test_support::gerant_et_produit(QStringLiteral("gerant"));
        m_admin = admin;
        m_produit = produit;
        // Every list with rows: a cash sale and one on credit (a customer in
        // debt), a purchase on credit (a supplier in debt), an expense; the
        // books post each one (the entries and the ledger).
        const test_support::Boutique boutique = test_support::Boutique::preparer();
        QVERIFY(boutique.vendre(15000, QStringLiteral("ESPECES")) > 0);
        QVERIFY(boutique.vendre(20000, QStringLiteral("CREDIT"), 0) > 0);
        QVERIFY(boutique.acheter(50000, QStringLiteral("CREDIT"), 0) > 0);
        QVERIFY(boutique.depenser(2500, QStringLiteral("ESPECES")) > 0);
        QTRY_VERIFY(test_support::valeur_sql(QStringLiteral("SELECT COUNT(*) FROM ecritures")).toInt() >= 4);
        const QString comptes = QStringLiteral("sqlite:///") + QDir(m_boutique.db->folder()).filePath(QStringLiteral("comptes.db"));
        m_session = std::make_unique<AuthController>(std::make_unique<AuthService>(comptes, QStringLiteral("kelp7304")));
        QVERIFY(m_session->login(QStringLiteral("admin"), QStringLiteral("kelp7304")));
        AuthController::definir_session_courante(m_session.get());
    }
    void cleanupTestCase()
    {
        AuthController::definir_session_courante(nullptr);
        m_boutique.fermer();
    }

    // The sales journal opened with rows: a Return in its search, or at once
    // after it opens, presses no row's button and opens no invoice.
    void journal_des_ventes_data()
    {
        QTest::addColumn<bool>("dans_la_recherche");
        QTest::newRow("dans la recherche") << true;
        QTest::newRow("dès l'ouverture") << false;
    }

    void journal_des_ventes()
    {
        QFETCH(bool, dans_la_recherche);
        JournalVenteDialog journal;
        journal.show();
        QVERIFY(QTest::qWaitForWindowActive(&journal));
        QTRY_VERIFY(!journal.en_chargement() && !journal.filtered_ventes.empty());
        QTRY_VERIFY(!journal.findChildren<QPushButton*>(QStringLiteral("btn_voir")).isEmpty());
        if (dans_la_recherche) {
            journal.search_input->setFocus();
            QTest::keyClicks(journal.search_input, QStringLiteral("FAC"));
        }
        entree_sans_effet(journal, QStringLiteral("journal_apres_entree"));
    }

    // The ledger's export clicked and its window dismissed: a Return in the
    // account list exports nothing again.
    void grand_livre_apres_un_export()
    {
        GestionnaireAccesSimple admin(Autorisation::ADMIN);
        ComptaDialog compta(nullptr, &admin);
        compta.show();
        QVERIFY(QTest::qWaitForWindowActive(&compta));
        QTRY_VERIFY(compta.pages_construites());
        GrandLivreWidget* livre = compta.grand_livre_widget;
        compta.set_current_tab(compta.tabs->indexOf(livre));
        QVERIFY(test_support::lue(*livre));
        livre->combo_compte->setCurrentIndex(
            livre->combo_compte->findText(QStringLiteral("   571 - "), Qt::MatchStartsWith));
        QVERIFY(test_support::lue(*livre));
        {
            test_support::PiloteModal pilote({test_support::ok});
            QTest::mouseClick(livre->btn_export, Qt::LeftButton);
            QTRY_VERIFY(pilote.fini());
            QVERIFY2(pilote.vus.value(0).startsWith(QStringLiteral("Export|")), qPrintable(pilote.vus.value(0)));
        }
        livre->combo_compte->setFocus();
        entree_sans_effet(compta, QStringLiteral("grand_livre_apres_entree"));
    }

    // Qt's own dialogs keep their buttons as Qt makes them: on the
    // assistant's last page, "Annuler" reached by Tab takes the Return and
    // cancels; "Terminer", the page's default, books nothing.
    void assistant_annule_au_clavier()
    {
        InitialisationController controleur;
        QSignalSpy reussies(&controleur, &InitialisationController::initialisation_terminee);
        QSignalSpy refusees(&controleur, &InitialisationController::erreur_occurred);
        InitialisationWizard assistant(&controleur);
        assistant.show();
        QVERIFY(QTest::qWaitForWindowActive(&assistant));
        while (assistant.currentPage() != assistant.page_final) {
            const QWizardPage* avant = assistant.currentPage();
            assistant.next();
            QVERIFY(assistant.currentPage() != avant);
        }
        QVERIFY(assistant.button(QWizard::FinishButton)->isVisible());
        QAbstractButton* annuler = assistant.button(QWizard::CancelButton);
        for (int tab = 0; tab < 20 && QApplication::focusWidget() != annuler; ++tab)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &assistant, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(annuler));
        const test_support::Reaction r = test_support::apres_la_touche(assistant, Qt::Key_Return);
        QVERIFY2(r.ouvertes.isEmpty(), qPrintable(r.ouvertes.join(QLatin1Char(','))));
        QCOMPARE(assistant.result(), int(QDialog::Rejected));
        QVERIFY(!assistant.isVisible());
        QCOMPARE(reussies.count() + refusees.count(), 0);
        QVERIFY(!controleur.est_initialise());
        QCOMPARE(test_support::nombre_ecritures_ouverture(), 0);
    }

    // "+ Ajouter un compte", a button of the assistant's own page, takes
    // the Return that reaches it, by Tab or after a click, as Qt's rule has
    // it in its wizards: one account line more each time, and the page stays.
    void assistant_ajoute_un_compte_data()
    {
        QTest::addColumn<bool>("apres_un_clic");
        QTest::newRow("atteint par Tab") << false;
        QTest::newRow("après un clic") << true;
    }

    void assistant_ajoute_un_compte()
    {
        QFETCH(bool, apres_un_clic);
        InitialisationController controleur;
        InitialisationWizard assistant(&controleur);
        assistant.show();
        QVERIFY(QTest::qWaitForWindowActive(&assistant));
        QPushButton* ajouter = test_support::aller_aux_soldes(assistant);
        QVERIFY(ajouter);
        SoldesForm* soldes = assistant.page_soldes->soldes_form;
        qsizetype lignes = 0;
        if (apres_un_clic) {
            QTest::mouseClick(ajouter, Qt::LeftButton);
            lignes = 1;
            QCOMPARE(soldes->autres_fields.size(), lignes);
        } else {
            for (int tab = 0; tab < 80 && QApplication::focusWidget() != ajouter; ++tab)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &assistant, Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ajouter));
        QTest::keyClick(ajouter, Qt::Key_Return);
        if (const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES"); !dossier.isEmpty())
            assistant.grab().save(dossier + QStringLiteral("/assistant_apres_entree_%1.png").arg(int(apres_un_clic)));
        QCOMPARE(soldes->autres_fields.size(), lignes + 1);
        QCOMPARE(assistant.currentPage()->title(), QStringLiteral("Soldes initiaux"));
    }

    // Buttons built, sized and placed in the orders that put a rule decided
    // at a button's first polish, or at a dialog's show over its visible
    // buttons alone, in the wrong place. A button sized before a message box
    // takes it keeps Qt's rule there: reached by the keyboard, it takes the
    // Return, not the box's default. A row's button sized before its row
    // was placed, and one on a page that was hidden when the dialog opened,
    // take no Return typed in the dialog's field.
    void construits_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::newRow("un bouton dimensionné avant sa boîte de message") << QStringLiteral("boite");
        QTest::newRow("une ligne faite sans parent puis placée") << QStringLiteral("ligne");
        QTest::newRow("une page faite sans parent, cachée à l'ouverture") << QStringLiteral("page");
    }

    void construits()
    {
        QFETCH(QString, cas);
        QDialog fenetre;
        auto* disposition = new QVBoxLayout(&fenetre);
        auto* champ = new QLineEdit(&fenetre);
        disposition->addWidget(champ);
        if (cas == QStringLiteral("boite")) {
            fenetre.show();
            QVERIFY(QTest::qWaitForWindowActive(&fenetre));
            auto* reessayer = new QPushButton(QStringLiteral("Réessayer"));
            (void)reessayer->sizeHint();
            QMessageBox boite(QMessageBox::Question, QStringLiteral("Impression"), QStringLiteral("Réessayer ?"),
                              QMessageBox::Ok, &fenetre);
            boite.addButton(reessayer, QMessageBox::ActionRole);
            boite.setDefaultButton(QMessageBox::Ok);
            QAbstractButton* clique = nullptr;
            connect(&boite, &QMessageBox::buttonClicked, &boite, [&](QAbstractButton* b) { clique = b; });
            boite.show();
            boite.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&boite));
            reessayer->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(reessayer));
            QTest::keyClick(reessayer, Qt::Key_Return);
            QCOMPARE(clique, static_cast<QAbstractButton*>(reessayer));
            return;
        }
        QLineEdit* saisie = champ;
        if (cas == QStringLiteral("ligne")) {
            auto* table = new QTableWidget(1, 1, &fenetre);
            disposition->addWidget(table);
            auto* rangee = new QWidget;
            auto* rangee_disposition = new QHBoxLayout(rangee);
            rangee_disposition->addWidget(new QPushButton(QStringLiteral("Voir")));
            (void)rangee->sizeHint();
            table->setCellWidget(0, 0, rangee);
        } else {
            auto* pile = new QStackedWidget(&fenetre);
            disposition->addWidget(pile);
            pile->addWidget(new QWidget);
            auto* page = new QWidget;
            auto* page_disposition = new QVBoxLayout(page);
            saisie = new QLineEdit;
            page_disposition->addWidget(saisie);
            page_disposition->addWidget(new QPushButton(QStringLiteral("Exporter PDF")));
            (void)page->sizeHint();
            pile->addWidget(page);
            fenetre.show();
            QVERIFY(QTest::qWaitForWindowActive(&fenetre));
            pile->setCurrentWidget(page);
        }
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        saisie->setFocus();
        QTest::keyClicks(saisie, QStringLiteral("12"));
        entree_sans_effet(fenetre, QStringLiteral("construit_") + cas);
    }

    // The two payment dialogs confirm on Return wherever the keyboard is,
    // their "Annuler" reached by Tab included: the confirmation is their
    // default, and no other button takes the Return from it.
    void paiement_confirme_sur_annuler_data()
    {
        QTest::addColumn<bool>("achat");
        QTest::newRow("au comptoir") << false;
        QTest::newRow("à l'achat") << true;
    }

    void paiement_confirme_sur_annuler()
    {
        QFETCH(bool, achat);
        std::unique_ptr<QDialog> dialogue;
        QPushButton* annuler = nullptr;
        if (achat) {
            auto d = std::make_unique<achats::PaiementDialog>(15000);
            annuler = d->btn_annuler;
            dialogue = std::move(d);
        } else {
            auto d = std::make_unique<ValidationDialog>(15000);
            annuler = d->btn_annuler;
            dialogue = std::move(d);
        }
        dialogue->show();
        QVERIFY(QTest::qWaitForWindowActive(dialogue.get()));
        annuler->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(annuler));
        QTest::keyClick(annuler, Qt::Key_Return);
        QTRY_VERIFY(!dialogue->isVisible());
        QCOMPARE(dialogue->result(), int(QDialog::Accepted));
    }

    // Every module of the main window, the windows its buttons open, and
    // the ones those open in turn, looked at when shown, after a reload,
    // after each tab and each press; then the set-up assistant, page by page.
    void balayage_des_fenetres()
    {
        Inspecteur inspecteur;
        {
            LoginView connexion;
            connexion.show();
            QVERIFY(QTest::qWaitForWindowExposed(&connexion));
            QTRY_VERIFY(inspecteur.vues.contains(QStringLiteral("LoginView")));
        }
        MainWindow principale(m_admin, QStringLiteral("Gérant"), QStringLiteral("admin"));
        QVERIFY(test_support::montrer_a_l_ecran(principale));
        Balayeur balayeur(inspecteur);
        // The counter's and the purchase's carts hold a line, so that their
        // validation opens the payment dialog.
        balayeur.preparer = test_support::remplir_les_paniers(m_produit.id);
        test_support::balayer_les_modules(principale, balayeur);
        test_support::parcourir_l_assistant(inspecteur);
        QTest::qWait(50);
        QStringList vues = inspecteur.vues.values();
        vues.sort();
        QStringList defauts = inspecteur.defauts.values();
        defauts.sort();
        qInfo("%lld fenêtres vues, %d boutons pressés : %s", qint64(vues.size()), balayeur.pressions,
              qPrintable(vues.join(QStringLiteral(", "))));
        qInfo("boutons par défaut : %s ; %d tracés de boutons vus, %d étiquettes", qPrintable(defauts.join(QStringLiteral(", "))),
              inspecteur.traces, inspecteur.etiquettes);
        for (const QString& faute : inspecteur.fautes)
            qWarning("%s", qPrintable(faute));
        QVERIFY2(inspecteur.fautes.isEmpty(), qPrintable(QStringLiteral("%1 boutons").arg(inspecteur.fautes.size())));
        // The sweep reached the windows it is about.
        for (const char* attendue :
             {"LoginView", "ClientDialog", "ClientFormDialog", "DetailsClientDialog", "PaiementDetteClientDialog",
              "fournisseur::FournisseurDialog", "fournisseur::FournisseurFormDialog", "fournisseur::DetailsFournisseurDialog",
              "fournisseur::PaiementDetteFournisseurDialog", "ProduitDialog", "ProductForm", "ProduitDetailsDialog",
              "DepenseDialog", "DepenseFormDialog", "ComptaDialog", "EcritureDialog", "DashboardDialog",
              "JournalVenteDialog", "VenteDetailsDialog", "achats::AchatDialog", "achats::PaiementDialog",
              "ValidationDialog", "ParametreDialog", "NotificationDialog", "InitialisationWizard"})
            QVERIFY2(inspecteur.vues.contains(QString::fromLatin1(attendue)), attendue);
        QVERIFY2(inspecteur.titres.contains(QStringLiteral("Ajouter un utilisateur")),
                 qPrintable(inspecteur.titres.values().join(QLatin1Char(','))));
        QVERIFY2(defauts.filter(QStringLiteral("ValidationDialog")).size() == 1, qPrintable(defauts.join(',')));
        QVERIFY2(defauts.filter(QStringLiteral("achats::PaiementDialog")).size() == 1, qPrintable(defauts.join(',')));
    }
};

QTEST_MAIN(TstToucheEntree)

#include "tst_touche_entree.moc"
