// Return presses no button but a confirming one, by the program's one rule:
// the application is set up as the program's start sets it up
// (Application::init), so every window meets the program's own filter. In
// the sales journal a Return in the search (or at once) opens no invoice;
// in the ledger a Return in the account list after an export does not
// export again; a wizard's "Annuler" reached by Tab takes its own Return.
// Then a sweep of a shop whose every list has rows, as an administrator in
// expert mode: every module the main window opens and the windows their
// buttons open, each looked at when shown and after a reload: no push button
// outside Qt's own dialogs is auto-default, and none is default but the two
// payment dialogs' confirmations.
#include "core/controllers/auth_controller.h"
#include "core/controllers/initialisation_controller.h"
#include "core/controllers/parametres/mode_controller.h"
#include "core/db/session.h"
#include "core/services/auth_service.h"
#include "core/signals/global_signals.h"
#include "support/application_du_programme.h"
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
#include "ui/widgets/achats/paiement_dialog.h"
#include "ui/widgets/buttons/garde_entree.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/comptabilite/compta_dialog.h"
#include "ui/widgets/comptabilite/grand_livre_widget.h"
#include "ui/widgets/dialogs/parametre_dialog.h"
#include "ui/widgets/fournisseur/fournisseur_dialog.h"
#include "ui/widgets/initialisation/initialisation_wizard.h"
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
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QWizard>
#include <QtTest>

#include <spdlog/spdlog.h>

#include <functional>

namespace {

QString nom_de(const QWidget& fenetre)
{
    return QString::fromLatin1(fenetre.metaObject()->className());
}

// The two buttons the program makes default itself: a payment's
// confirmation at the counter and for a purchase.
bool confirmation_de_paiement(const QPushButton& b)
{
    if (const auto* v = qobject_cast<const ValidationDialog*>(b.window()))
        return &b == v->btn_valider;
    if (const auto* p = qobject_cast<const achats::PaiementDialog*>(b.window()))
        return &b == p->btn_confirmer;
    return false;
}

// Looks at the push buttons of every window once it is shown (once Qt has
// picked a dialog's default), and of any window when asked.
class Inspecteur : public QObject {
public:
    Inspecteur() { qApp->installEventFilter(this); }
    ~Inspecteur() override { qApp->removeEventFilter(this); }
    Inspecteur(const Inspecteur&) = delete;
    Inspecteur& operator=(const Inspecteur&) = delete;

    void inspecter(QWidget& fenetre, const QString& moment)
    {
        vues.insert(nom_de(fenetre));
        titres.insert(fenetre.windowTitle());
        for (QPushButton* b : fenetre.findChildren<QPushButton*>()) {
            if (!b->isVisible() || b->window() != &fenetre || boutons::dans_un_dialogue_de_qt(*b))
                continue;
            const QString qui = QStringLiteral("%1 « %2 », %3 : « %4 »")
                                    .arg(nom_de(fenetre), fenetre.windowTitle(), moment,
                                         b->text().isEmpty() ? b->toolTip() + b->objectName() : b->text());
            if (b->autoDefault())
                fautes << qui + QStringLiteral(" est auto-default");
            if (b->isDefault() && !confirmation_de_paiement(*b))
                fautes << qui + QStringLiteral(" est le bouton par défaut");
            if (b->isDefault())
                defauts.insert(nom_de(fenetre) + QStringLiteral(" : ") + b->text().trimmed());
        }
    }

    QStringList fautes;
    QSet<QString> vues;      // the windows looked at, by class
    QSet<QString> titres;    // and by title
    QSet<QString> defauts;   // the default buttons met outside Qt's dialogs

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        if (evenement->type() == QEvent::Show && objet->isWidgetType() && static_cast<QWidget*>(objet)->isWindow()) {
            const QPointer<QWidget> fenetre = static_cast<QWidget*>(objet);
            QMetaObject::invokeMethod(
                this,
                [this, fenetre] {
                    if (fenetre && fenetre->isVisible())
                        inspecter(*fenetre, QStringLiteral("à l'ouverture"));
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(objet, evenement);
    }
};

// A button the sweep does not press: it deletes, closes, prints or tries a
// printer, writes a file or a backup, changes the display mode or sets up
// the books, or (in a window the sweep opened from a module) confirms what
// that window records.
bool a_ne_pas_presser(const QPushButton& b, int profondeur)
{
    static const QStringList JAMAIS = {"supprimer", "fermer",  "annuler", "quitter",  "vider",  "restaur",
                                       "réinit",    "sauvegard", "minimi", "réduire",  "déconnex", "imprim",
                                       "pdf",       "delete",  "close",   "print",    "commander", "install",
                                       "initialis", "btn_caisse", "appliquer", "tester"};
    static const QStringList EN_SOUS_FENETRE = {"valider", "confirmer", "payer", "enregistrer", "export",
                                                "terminer", "ajouter", "régler", "modifier", "btn_payer"};
    const QString nom = (b.text() + QLatin1Char(' ') + b.toolTip() + QLatin1Char(' ') + b.objectName()).toLower();
    for (const QString& mot : JAMAIS)
        if (nom.contains(mot))
            return true;
    if (profondeur > 0)
        for (const QString& mot : EN_SOUS_FENETRE)
            if (nom.contains(mot))
                return true;
    return false;
}

// Answers a box with its "no" (its escape button, or one that rejects).
void repondre_non(QMessageBox& box)
{
    QAbstractButton* b = box.escapeButton();
    for (QAbstractButton* candidat : box.buttons())
        if (!b && (box.buttonRole(candidat) == QMessageBox::NoRole || box.buttonRole(candidat) == QMessageBox::RejectRole))
            b = candidat;
    if (b)
        b->click();
    else
        box.done(QMessageBox::Cancel);
}

// Drives every modal window that opens while it lives: a box is answered
// "no", one of Qt's own dialogs closed; a window of the program's is looked
// at again after a reload (F5, the lists' key), its buttons pressed one by
// one where it is a module (depth 0) or opened from one (depth 1), then
// closed. Each window is handled from a posted call, so that its own modal
// loop keeps the polling going.
class Balayeur : public QObject {
public:
    explicit Balayeur(Inspecteur& inspecteur) : m_inspecteur(inspecteur)
    {
        connect(&m_sonde, &QTimer::timeout, this, [this] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || m->property("balaye").toBool())
                return;
            m->setProperty("balaye", true);
            const QPointer<QWidget> fenetre = m;
            QMetaObject::invokeMethod(
                this, [this, fenetre] {
                    if (fenetre)
                        traiter(*fenetre);
                },
                Qt::QueuedConnection);
        });
        m_sonde.start(10);
    }

    // Done before a module's buttons are pressed (a cart filled).
    std::function<void(QWidget&)> preparer;
    // Buttons that closed their module: not pressed again when it reopens.
    QSet<QString> fermants;
    int pressions = 0;

private:
    void traiter(QWidget& fenetre)
    {
        if (auto* box = qobject_cast<QMessageBox*>(&fenetre)) {
            repondre_non(*box);
            return;
        }
        auto* dialogue = qobject_cast<QDialog*>(&fenetre);
        const bool de_qt = fenetre.inherits("QFileDialog") || fenetre.inherits("QInputDialog")
                           || fenetre.inherits("QColorDialog") || fenetre.inherits("QPrintDialog")
                           || fenetre.inherits("QWizard");
        if (!dialogue || de_qt) {
            if (dialogue)
                dialogue->reject();
            return;
        }
        if (fenetre.inherits("QProgressDialog"))
            return;   // it comes and goes with the work it shows
        const int profondeur = m_profondeur++;
        const QPointer<QWidget> garde = &fenetre;
        recharger(fenetre);
        if (garde && profondeur == 0 && preparer)
            preparer(fenetre);
        if (garde && profondeur <= 1)
            presser_tout(fenetre, profondeur);
        --m_profondeur;
        if (garde && garde->isVisible())
            dialogue->reject();
    }

    void recharger(QWidget& fenetre)
    {
        const QPointer<QWidget> garde = &fenetre;
        fenetre.activateWindow();
        if (!QTest::qWaitForWindowActive(&fenetre, 2000))
            qWarning("%s ne devient pas active", qPrintable(nom_de(fenetre)));
        // Past the windows' 100 ms guard on a reload.
        QTest::qWait(150);
        if (!garde)
            return;
        QTest::keyClick(&fenetre, Qt::Key_F5);
        QTest::qWait(150);
        if (garde && garde->isVisible())
            m_inspecteur.inspecter(*garde, QStringLiteral("après un rechargement"));
    }

    // The window's buttons as each of its tabs shows them, one at a time and
    // the last made first (a window's own close comes first in its title
    // bar), those a press shows (a page of the window) next. A button is
    // known by its window, its label and its rank among its namesakes.
    void presser_tout(QWidget& fenetre, int profondeur)
    {
        constexpr int PRESSIONS_MAX = 80;
        const QPointer<QWidget> garde = &fenetre;
        QList<std::pair<QPointer<QTabWidget>, int>> etats{{nullptr, -1}};
        for (QTabWidget* onglets : fenetre.findChildren<QTabWidget*>())
            for (int i = 0; i < onglets->count(); ++i)
                etats.append({onglets, i});
        QSet<QString> presses;
        for (const auto& [onglets, index] : etats) {
            if (!garde || !garde->isVisible())
                return;
            if (index >= 0) {
                if (!onglets || !onglets->isVisible())
                    continue;
                onglets->setCurrentIndex(index);
                QTest::qWait(50);
            }
            QSet<const QPushButton*> avant;
            for (int n = 0; n < PRESSIONS_MAX && garde && garde->isVisible(); ++n) {
                QString cle;
                QPushButton* b = suivant(fenetre, profondeur, presses, avant, cle);
                if (!b)
                    break;
                avant.clear();
                for (const QPushButton* v : fenetre.findChildren<QPushButton*>())
                    if (v->isVisible())
                        avant.insert(v);
                presses.insert(cle);
                ++pressions;
                b->click();
                QTest::qWait(20);
                if (profondeur == 0 && (!garde || !garde->isVisible()))
                    fermants.insert(cle);
            }
        }
        if (garde && garde->isVisible())
            m_inspecteur.inspecter(*garde, QStringLiteral("après ses boutons"));
    }

    // The next button to press: one the last press showed (a page's), else
    // the last made of those left.
    QPushButton* suivant(QWidget& fenetre, int profondeur, const QSet<QString>& presses,
                         const QSet<const QPushButton*>& avant, QString& cle) const
    {
        QHash<QString, int> homonymes;
        QPushButton* choisi = nullptr;
        const QList<QPushButton*> tous = fenetre.findChildren<QPushButton*>();
        for (auto it = tous.crbegin(); it != tous.crend(); ++it) {
            QPushButton* b = *it;
            if (b->window() != &fenetre || !b->isVisible() || boutons::dans_un_dialogue_de_qt(*b))
                continue;
            const QString etiquette = b->text() + QLatin1Char('|') + b->toolTip() + QLatin1Char('|') + b->objectName();
            const QString c = nom_de(fenetre) + QLatin1Char('#') + etiquette + QLatin1Char('#')
                              + QString::number(homonymes[etiquette]++);
            if (!b->isEnabled() || presses.contains(c) || fermants.contains(c) || a_ne_pas_presser(*b, profondeur))
                continue;
            if (!choisi || (!avant.isEmpty() && !avant.contains(b) && avant.contains(choisi))) {
                choisi = b;
                cle = c;
            }
        }
        return choisi;
    }

    Inspecteur& m_inspecteur;
    QTimer m_sonde;
    int m_profondeur = 0;
};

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

    // Every module of the main window, the windows its buttons open, and
    // the ones those open in turn, looked at when shown and after a reload.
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
        const qint64 produit = m_produit.id;
        balayeur.preparer = [produit](QWidget& fenetre) {
            if (auto* comptoir = fenetre.findChild<VenteVendeurWidget*>()) {
                ProduitCard* carte = comptoir->produits_panel->carte_produit(produit);
                QVERIFY(carte);
                QTest::mousePress(carte, Qt::LeftButton);
                QTest::mouseRelease(carte, Qt::LeftButton);
                QTest::mouseClick(comptoir->panier_panel->produit_selector->add_btn, Qt::LeftButton);
                QTRY_VERIFY(!comptoir->panier_panel->panier.empty());
            } else if (auto* parametres = qobject_cast<ParametreDialog*>(&fenetre)) {
                // The users page, and its form for a new account.
                UtilisateurWidget* utilisateurs = parametres->findChild<UtilisateurWidget*>();
                QVERIFY(utilisateurs);
                for (int i = 0; i < parametres->stacked_pages->count(); ++i)
                    if (parametres->stacked_pages->widget(i)->isAncestorOf(utilisateurs))
                        parametres->stacked_pages->setCurrentIndex(i);
                QTRY_VERIFY(utilisateurs->btn_add->isVisible());
                utilisateurs->btn_add->click();
            } else if (auto* achat = qobject_cast<achats::AchatDialog*>(&fenetre)) {
                achat->combo_fournisseur->setCurrentIndex(achat->combo_fournisseur->count() - 1);
                achat->rechercher_produit_auto(produit);
                achat->quantite_input->selectAll();
                QTest::keyClicks(achat->quantite_input, QStringLiteral("2"));
                achat->prix_input->selectAll();
                QTest::keyClicks(achat->prix_input, QStringLiteral("1000"));
                achat->btn_ajouter_produit->click();
            }
        };
        const QStringList modules = {QStringLiteral("vente"),  QStringLiteral("achat"),      QStringLiteral("stock"),
                                     QStringLiteral("compta"), QStringLiteral("client"),     QStringLiteral("fournisseur"),
                                     QStringLiteral("depense"), QStringLiteral("dashboard"), QStringLiteral("parametres"),
                                     QStringLiteral("notifications")};
        for (const QString& module : modules) {
            // A module closed by one of its own buttons is opened again and
            // swept on without that button.
            for (int ouverture = 0; ouverture < 6; ++ouverture) {
                const int fermants = int(balayeur.fermants.size());
                if (module == QLatin1String("parametres"))
                    principale.show_parametres();
                else if (module == QLatin1String("notifications"))
                    principale.show_notifications();
                else
                    principale.show_dialog(module);
                QTest::qWait(20);
                if (int(balayeur.fermants.size()) == fermants)
                    break;
            }
        }
        QTest::qWait(50);
        QStringList vues = inspecteur.vues.values();
        vues.sort();
        QStringList defauts = inspecteur.defauts.values();
        defauts.sort();
        qInfo("%lld fenêtres vues, %d boutons pressés : %s", qint64(vues.size()), balayeur.pressions,
              qPrintable(vues.join(QStringLiteral(", "))));
        qInfo("boutons par défaut : %s", qPrintable(defauts.join(QStringLiteral(", "))));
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
              "ValidationDialog", "ParametreDialog", "NotificationDialog"})
            QVERIFY2(inspecteur.vues.contains(QString::fromLatin1(attendue)), attendue);
        QVERIFY2(inspecteur.titres.contains(QStringLiteral("Ajouter un utilisateur")),
                 qPrintable(inspecteur.titres.values().join(QLatin1Char(','))));
        QVERIFY2(defauts.filter(QStringLiteral("ValidationDialog")).size() == 1, qPrintable(defauts.join(',')));
        QVERIFY2(defauts.filter(QStringLiteral("achats::PaiementDialog")).size() == 1, qPrintable(defauts.join(',')));
    }
};

QTEST_MAIN(TstToucheEntree)

#include "tst_touche_entree.moc"
