// A name as long as the forms take (500 characters, with spaces and
// without one) for a product short of stock, a customer in debt or a
// supplier in debt: the dashboard shows its alert within its page, and the
// counter keeps its width, its customer list open within it.
//
// Then every name a user types (a product, a customer, a supplier, a
// seller's display name, the shop's name, a login's display name), of 80
// and 500 characters, through the sweep of the windows (support/balayage.h):
// the login, the seller's counter, every module and the windows it opens.
// No window is wider at its minimum than the screen, no combo box's open
// list leaves its window, no scroll area's content or table's columns run
// past their view, and every label and button is drawn whole within its
// parent; "Produit sélectionné" is one line cut with "…", whole in its
// tooltip, and the cart keeps its height.
#include "core/controllers/auth_controller.h"
#include "core/controllers/parametres/mode_controller.h"
#include "core/db/session.h"
#include "core/services/comptabilite/service.h"
#include "core/services/auth_service.h"
#include "core/signals/global_signals.h"
#include "support/application_du_programme.h"
#include "support/balayage.h"
#include "support/boite_lue.h"
#include "support/boutique_comptable.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"
#include "ui/theme/style_manager.h"
#include "ui/views/login_view.h"
#include "ui/views/main_window.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/depense/depense_dialog.h"
#include "ui/widgets/dashboard/dashboard_widget.h"
#include "ui/widgets/ventes/panier_panel.h"
#include "ui/widgets/ventes/produit_card.h"
#include "ui/widgets/ventes/produit_selector.h"
#include "ui/widgets/ventes/produits_panel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QtTest>

#include <spdlog/spdlog.h>

namespace {

// `longueur` characters: words of nine letters and a space, or a single word.
// The 80 characters with spaces open with a right-to-left override and
// mark-up, as a name pasted from a web page or stored by an earlier version
// may: every window must show it as typed.
QString nom_long(bool espaces, int longueur = 500)
{
    QString nom = espaces && longueur == 80 ? QStringLiteral("\u202E<b>Ets</b> Kone <!-- ") : QString();
    while (nom.size() < longueur)
        nom += espaces ? QStringLiteral("Fournitur ") : QStringLiteral("Fournitur_");
    return nom.left(longueur);
}

const char MOT_DE_PASSE[] = "kelp7304";

} // namespace

class TstNomsLongs : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    test_support::ApplicationDuProgramme m_application{"tst_noms_longs"};
    ProcessSignals m_signaux;
    std::unique_ptr<test_support::LivresBoutique> m_livres;
    qint64 m_vendeur = 0;
    // The login accounts, and the administrator logged in, as the users page needs.
    QString m_comptes;
    std::unique_ptr<AuthController> m_session;

    // Every name the windows show, `nom` itself: a product at its minimum
    // stock (an alert), a customer and a supplier in debt, the seller's and
    // a login's display names, the shop's name. The product's id.
    qint64 semer(const QString& nom, const QString& login)
    {
        test_support::vider_tables({"produit", "sous_unite", "Clients", "Fournisseurs"});
        const qint64 produit = session_scope([&](Session& s) {
            test_support::creer_client(s, QStringLiteral("Client divers"));
            test_support::creer_client(s, nom, 25000);
            s.exec(QStringLiteral("INSERT INTO \"Fournisseurs\" (\"Nom_Fournisseur\", solde_dette) VALUES (?, 50000)"), {nom});
            s.exec(QStringLiteral("UPDATE utilisateurs SET nom = ? WHERE id = ?"), {nom, m_vendeur});
            for (const auto& [categorie, cle] : {std::pair{"entreprise", "nom_entreprise"}, std::pair{"boutique", "nom_boutique"}})
                s.exec(QStringLiteral("INSERT OR REPLACE INTO parametres (categorie, cle, valeur, type_donnee)"
                                      " VALUES (?, ?, ?, 'string')"),
                       {QString::fromLatin1(categorie), QString::fromLatin1(cle), nom});
            const Produit p = test_support::creer_produit_avec_sous_unites(s, 3.0, nom);
            // Its category, base unit and packagings are stored texts too:
            // the category's list, every stock text and unit box name them.
            s.exec(QStringLiteral("UPDATE produit SET gestion_stock = 1, stock_min = 5, categorie = ?, unite_base = ?"
                                  " WHERE id = ?"),
                   {nom, nom, p.id});
            s.exec(QStringLiteral("UPDATE sous_unite SET nom = ? WHERE produit_id = ? AND nom = 'Paquet'"), {nom, p.id});
            s.exec(QStringLiteral("UPDATE sous_unite SET nom = ? WHERE produit_id = ? AND nom = 'Carton'"),
                   {nom.chopped(1) + QLatin1Char('C'), p.id});
            return p.id;
        });
        if (nom.contains(QStringLiteral("<b>")))
            semer_partout(nom);
        const ResultatAuth compte = m_session->auth_service().creer_utilisateur(
            {{QStringLiteral("login"), login}, {QStringLiteral("email"), login + QStringLiteral("@boutique.test")},
             {QStringLiteral("password"), QStringLiteral("Vendeur#2024")}, {QStringLiteral("nom"), nom},
             {QStringLiteral("role"), QStringLiteral("vendeur")}});
        if (!compte.success)
            qWarning("%s", qPrintable(compte.message));
        return produit;
    }

    // The mark-up name in every other text the shop stores from a user too:
    // the customer's and the supplier's contacts, a purchase's invoice
    // number, a till's and a stock movement's motifs, the shop's identity,
    // an account's label (the chart's 571, as the ledger lists it).
    void semer_partout(const QString& nom)
    {
        test_support::vider_tables({"Factures", "mouvements_stock"});
        session_scope([&](Session& s) {
            // A customer's e-mail is held to its form by the table itself.
            s.exec(QStringLiteral("UPDATE \"Clients\" SET \"Telephone\" = ?, \"Adresse\" = ? WHERE \"Nom\" = ?"),
                   {nom, nom + QStringLiteral("\nBamako"), nom});
            s.exec(QStringLiteral("UPDATE \"Fournisseurs\" SET \"Telephone\" = ?, \"Contact\" = ?, \"Email\" = ?, \"Adresse\" = ?"),
                   {nom, nom, nom, nom + QStringLiteral("\nBamako")});
            for (const char* cle : {"adresse", "telephone", "email", "nif", "stat", "rc"})
                s.exec(QStringLiteral("INSERT OR REPLACE INTO parametres (categorie, cle, valeur, type_donnee)"
                                      " VALUES ('entreprise', ?, ?, 'string')"),
                       {QString::fromLatin1(cle), nom});
        });
        const qint64 fournisseur = test_support::valeur_sql(QStringLiteral("SELECT \"ID_Fournisseur\" FROM \"Fournisseurs\"")).toLongLong();
        test_support::inserer_facture(QStringLiteral("ACHAT"), 50000, 0.0,
                                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), {},
                                      fournisseur, {}, nom);
        test_support::fond_de_caisse(50000);
        test_support::executer_sql(QStringLiteral("UPDATE mouvements_caisse SET motif = ?"), {nom});
        test_support::executer_sql(
            QStringLiteral("INSERT INTO mouvements_stock (produit_id, type_mouvement, quantite, unite, quantite_base,"
                           " stock_avant, stock_apres, prix_unitaire, motif, utilisateur, date_mouvement)"
                           " SELECT id, 'ENTREE', 1, 'Unité', 1, 2, 3, 0, ?, 'Awa', ? FROM produit"),
            {nom, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        for (const auto& compte : comptabilite::ComptabiliteService::get_instance()->chargeur->comptes)
            if (compte->code == QLatin1String("571")) {
                m_libelle_571 = compte->libelle;
                compte->libelle = nom;
            }
    }
    QString m_libelle_571;

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        spdlog::set_level(spdlog::level::warn);
        theme::StyleManager().apply_saved_theme(*qApp);
        QVERIFY(ModeController().set_mode(ModeController::MODE_EXPERT));
        m_livres = std::make_unique<test_support::LivresBoutique>();
        m_livres->integration().attendre_chargement();
        m_vendeur = session_scope([](Session& s) { return test_support::creer_utilisateur(s).id; });
        m_comptes = QStringLiteral("sqlite:///") + QDir(m_db.folder()).filePath(QStringLiteral("comptes.db"));
        m_session = std::make_unique<AuthController>(
            std::make_unique<AuthService>(m_comptes, QString::fromLatin1(MOT_DE_PASSE)));
        QVERIFY(m_session->login(QStringLiteral("admin"), QString::fromLatin1(MOT_DE_PASSE)));
        AuthController::definir_session_courante(m_session.get());
    }
    void cleanupTestCase()
    {
        AuthController::definir_session_courante(nullptr);
        m_livres.reset();
    }

    void noms_longs_data()
    {
        QTest::addColumn<QString>("qui");
        QTest::addColumn<bool>("espaces");
        for (const char* qui : {"produit", "client", "fournisseur"})
            for (const bool espaces : {true, false})
                QTest::addRow("%s, %s", qui, espaces ? "avec des espaces" : "sans espace") << QString::fromLatin1(qui) << espaces;
    }

    void noms_longs()
    {
        QFETCH(QString, qui);
        QFETCH(bool, espaces);
        test_support::vider_tables({"produit", "sous_unite", "Clients", "Fournisseurs"});
        session_scope([&](Session& s) { test_support::creer_client(s, QStringLiteral("Client divers")); });
        // The counter as it opens on a shop of short names.
        const int largeur = [&] {
            VenteVendeurWidget comptoir(m_vendeur, QStringLiteral("Caisse Principale"), 50000, QStringLiteral("Awa"));
            comptoir.show();
            return QTest::qWaitForWindowExposed(&comptoir) ? comptoir.width() : -1;
        }();
        const QString nom = nom_long(espaces);
        session_scope([&](Session& s) {
            if (qui == QStringLiteral("produit")) {
                const Produit p = test_support::creer_produit_avec_sous_unites(s, 3.0, nom);
                s.exec(QStringLiteral("UPDATE produit SET gestion_stock = 1, stock_min = 5 WHERE id = ?"), {p.id});
            } else if (qui == QStringLiteral("client")) {
                test_support::creer_client(s, nom, 25000);
            } else {
                s.exec(QStringLiteral("INSERT INTO \"Fournisseurs\" (\"Nom_Fournisseur\", solde_dette) VALUES (?, 50000)"),
                       {nom});
            }
        });

        // The dashboard: the alert is there, and its page no wider than the
        // area that shows it.
        DashboardWidget page;
        page.resize(1100, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(QTest::qWaitFor([&] { return !page.chargement_en_cours(); }, 10000));
        QCoreApplication::processEvents();
        auto* defilement = page.findChild<QScrollArea*>();
        QVERIFY(defilement && defilement->widget());
        QList<QLabel*> alertes;
        for (QLabel* l : defilement->widget()->findChildren<QLabel*>())
            if (l->text().contains(nom))
                alertes << l;
        QCOMPARE(alertes.size(), 1);
        // The new rows' layout, then the scroll area's own, each a posted request.
        for (int tour = 0; tour < 3; ++tour) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QVERIFY2(defilement->widget()->width() <= defilement->viewport()->width(),
                 qPrintable(QStringLiteral("page %1 px dans %2 px").arg(defilement->widget()->width())
                                .arg(defilement->viewport()->width())));
        QCOMPARE(page.width(), 1100);
        // Cut to its row, the whole text in its tooltip.
        (void)alertes.first()->grab();
        QCOMPARE(test_support::bulle_lue(alertes.first()->toolTip()), alertes.first()->text());

        // The counter opens as wide as with short names, and stays so once
        // its layout is made again (a cart line, a customer chosen).
        VenteVendeurWidget comptoir(m_vendeur, QStringLiteral("Caisse Principale"), 50000, QStringLiteral("Awa"));
        comptoir.show();
        QVERIFY(QTest::qWaitForWindowExposed(&comptoir));
        comptoir.panier_panel->combo_client->updateGeometry();
        QCoreApplication::processEvents();
        QCOMPARE(comptoir.width(), largeur);
        QComboBox* clients = comptoir.panier_panel->combo_client;
        if (qui == QStringLiteral("client"))
            QCOMPARE(clients->itemText(clients->count() - 1), nom);   // the whole name is the item
        clients->showPopup();
        QWidget* liste = clients->view()->window();
        QTRY_VERIFY(liste->isVisible());
        const QRect zone(comptoir.mapToGlobal(QPoint(0, 0)), comptoir.size());
        const QRect ouverte(liste->mapToGlobal(QPoint(0, 0)), liste->size());
        QVERIFY2(zone.left() <= ouverte.left() && ouverte.right() <= zone.right(),
                 qPrintable(QStringLiteral("liste de %1 à %2, comptoir de %3 à %4")
                                .arg(ouverte.left()).arg(ouverte.right()).arg(zone.left()).arg(zone.right())));
        clients->hidePopup();
    }

    // Every name a user types, through the sweep of the windows.
    void fenetres_data()
    {
        QTest::addColumn<int>("longueur");
        QTest::addColumn<bool>("espaces");
        for (const int longueur : {80, 500})
            for (const bool espaces : {true, false})
                QTest::addRow("%d caractères, %s", longueur, espaces ? "avec des espaces" : "sans espace")
                    << longueur << espaces;
    }

    void fenetres()
    {
        QFETCH(int, longueur);
        QFETCH(bool, espaces);
        const QString nom = nom_long(espaces, longueur);
        // The login as long as the name: the users' table holds both within its view.
        const QString login = QStringLiteral("vendeur_%1_%2_").arg(longueur).arg(int(espaces)).leftJustified(longueur, QLatin1Char('x'));
        const qint64 produit = semer(nom, login);
        const bool balises = nom.contains(QStringLiteral("<b>"));
        // The 500 letters of one word: every tooltip that holds them, shown.
        test_support::Inspecteur inspecteur(
            {.listes = true, .nom = nom, .repere = balises ? QStringLiteral("Kone") : QString(), .bulles = !espaces && longueur == 500});
        {
            LoginView connexion(std::make_unique<AuthController>(
                std::make_unique<AuthService>(m_comptes, QString::fromLatin1(MOT_DE_PASSE))));
            connexion.show();
            QVERIFY(QTest::qWaitForWindowExposed(&connexion));
            QTRY_VERIFY(inspecteur.vues.contains(QStringLiteral("LoginView")));
        }
        {
            // The seller's own screen, the name read from the seller's record.
            VenteVendeurWidget comptoir(m_vendeur, QStringLiteral("Caisse Principale"), 50000);
            comptoir.show();
            QVERIFY(QTest::qWaitForWindowExposed(&comptoir));
            QTRY_VERIFY(inspecteur.vues.contains(QStringLiteral("VenteVendeurWidget")));
            test_support::remplir_les_paniers(produit)(comptoir);
            inspecteur.inspecter(comptoir, QStringLiteral("le produit au panier"));
        }
        MainWindow principale(m_vendeur, nom, QStringLiteral("admin"));
        QVERIFY(test_support::montrer_a_l_ecran(principale));
        test_support::Balayeur balayeur(inspecteur);
        balayeur.preparer = test_support::remplir_les_paniers(produit);
        test_support::balayer_les_modules(principale, balayeur);
        if (!m_libelle_571.isEmpty())
            for (const auto& compte : comptabilite::ComptabiliteService::get_instance()->chargeur->comptes)
                if (compte->code == QLatin1String("571"))
                    compte->libelle = std::exchange(m_libelle_571, QString());
        for (const QString& faute : inspecteur.fautes)
            qWarning("%s", qPrintable(faute));
        QVERIFY2(inspecteur.fautes.isEmpty(), qPrintable(QStringLiteral("%1 fautes").arg(inspecteur.fautes.size())));
        for (const char* attendue : {"LoginView", "VenteVendeurWidget", "ClientDialog", "DetailsClientDialog",
                                     "fournisseur::FournisseurDialog", "fournisseur::DetailsFournisseurDialog", "ProduitDetailsDialog",
                                     "achats::AchatDialog", "ParametreDialog", "NotificationDialog"})
            QVERIFY2(inspecteur.vues.contains(QString::fromLatin1(attendue)), attendue);
        QVERIFY(inspecteur.classes.contains(QStringLiteral("GrandLivreWidget")));
    }

    // The sweep's reload of a window that guards its loads, after one of
    // its lists was shown and hidden (the list's window was the active one
    // a moment), or while another window is still the application's active
    // one though the platform has made this one active (its F5, a window
    // shortcut, would go nowhere): the F5 reaches the window once it is
    // active again, and the window's own count sees the reload.
    void rechargement_apres_une_liste_data()
    {
        QTest::addColumn<bool>("autre_fenetre");
        QTest::newRow("liste montrée et cachée") << false;
        QTest::newRow("autre fenêtre encore active") << true;
    }
    void rechargement_apres_une_liste()
    {
        QFETCH(bool, autre_fenetre);
        DepenseDialog d;
        if (autre_fenetre)
            d.setWindowModality(Qt::NonModal);   // else it blocks the other window
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(QTest::qWaitFor([&] { return !d._processing; }, 5000));
        QWidget autre(nullptr, Qt::Tool);
        if (autre_fenetre) {
            autre.show();
            QVERIFY(QTest::qWaitForWindowExposed(&autre));
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            QApplication::setActiveWindow(&autre);
            QCoreApplication::processEvents();
            QVERIFY(d.windowHandle()->isActive() && QApplication::activeWindow() == &autre);
            QTimer::singleShot(300, &d, [&] { QApplication::setActiveWindow(&d); });
        } else {
            auto* liste = d.findChild<QComboBox*>();
            QVERIFY(liste);
            liste->showPopup();
            liste->hidePopup();
            QCoreApplication::processEvents();
        }
        const int avant = d.nombre_chargements;
        test_support::Inspecteur inspecteur;
        test_support::Balayeur balayeur(inspecteur);
        balayeur.recharger(d);
        QVERIFY(d.nombre_chargements > avant);
    }

    // The product picked at the counter: "Produit sélectionné" is one line
    // cut with "…" (a label sets its tooltip when painted: grabbed first),
    // the whole name in its tooltip, and the cart as high as with a short name.
    void produit_selectionne_data()
    {
        QTest::addColumn<bool>("espaces");
        QTest::newRow("avec des espaces") << true;
        QTest::newRow("sans espace") << false;
    }

    void produit_selectionne()
    {
        QFETCH(bool, espaces);
        test_support::vider_tables({"produit", "sous_unite"});
        const QString nom = nom_long(espaces);
        const auto [court, long_] = session_scope([&](Session& s) {
            return std::pair{test_support::creer_produit_avec_sous_unites(s, 30.0, QStringLiteral("Riz parfumé 5 kg")).id,
                             test_support::creer_produit_avec_sous_unites(s, 30.0, nom).id};
        });
        VenteVendeurWidget comptoir(m_vendeur, QStringLiteral("Caisse Principale"), 50000, QStringLiteral("Awa"));
        comptoir.resize(1366, 768);
        comptoir.show();
        QVERIFY(QTest::qWaitForWindowExposed(&comptoir));
        ProduitSelectorWidget* choix = comptoir.panier_panel->produit_selector;
        const auto choisir = [&](qint64 id) {
            ProduitCard* carte = comptoir.produits_panel->carte_produit(id);
            QVERIFY(carte);
            QTest::mousePress(carte, Qt::LeftButton);
            QTest::mouseRelease(carte, Qt::LeftButton);
            for (int tour = 0; tour < 3; ++tour)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        };
        choisir(court);
        const int hauteur_etiquette = choix->selected_product_label->height();
        const int hauteur_panier = comptoir.panier_panel->cart_container->height();
        (void)choix->selected_product_label->grab();
        QCOMPARE(choix->selected_product_label->toolTip(), QString());
        choisir(long_);
        // As the user sees it: one line, the cart as high, the whole name on hovering.
        QCOMPARE(choix->selected_product_label->height(), hauteur_etiquette);
        QCOMPARE(comptoir.panier_panel->cart_container->height(), hauteur_panier);
        (void)choix->selected_product_label->grab();
        QCOMPARE(test_support::bulle_lue(choix->selected_product_label->toolTip()), nom);
        QCOMPARE(choix->selected_product_label->text(), nom);
    }
};

QTEST_MAIN(TstNomsLongs)
#include "tst_noms_longs.moc"
