// The notification centre on a small shop: the suggested quantities, names
// shown as typed, the list's prices from the products' purchase prices, its
// quantities with their fractions, ordering behind the purchase page's right
// (a refused role, a closed window, a purchase of one of two products), the
// export's failures, and the road from the main window's bell with its
// screenshots.
#include "core/controllers/caisse_controller.h"
#include "core/db/session.h"
#include "core/platform/app_data.h"
#include "core/services/ecriture_caisse.h"
#include "core/services/shopping_list_service.h"
#include "core/signals/global_signals.h"
#include "support/boite_lue.h"
#include "support/captures.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/pdf_texte.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/main_window.h"
#include "ui/views/main_window_acces.h"
#include "ui/views/main_window_header.h"
#include "ui/widgets/achats/achat_dialog.h"
#include "ui/widgets/achats/paiement_dialog.h"
#include "ui/widgets/notification/custom_popup.h"
#include "ui/widgets/notification/notification_dialog.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include "ui/widgets/inputs/spin_nombre.h"
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace test_support;

namespace {

qint64 produit(const QString& nom, double stock, double prix_achat)
{
    return session_scope([&](Session& s) {
        Produit p = creer_produit_avec_sous_unites(s, stock, nom);
        s.exec(QStringLiteral("UPDATE produit SET prix_achat = ?, stock_min = 5 WHERE id = ?"), {prix_achat, p.id});
        return p.id;
    });
}

QStringList colonne(const QTableWidget* t, int c)
{
    QStringList v;
    for (int r = 0; r < t->rowCount(); ++r)
        v << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return v;
}

QList<QFrame*> cartes(const NotificationDialog& d)
{
    QList<QFrame*> v;
    for (int i = 0; i < d.alerts_layout->count(); ++i)
        if (auto* f = qobject_cast<QFrame*>(d.alerts_layout->itemAt(i)->widget()))
            v << f;
    return v;
}

QStringList badges(const NotificationDialog& d)
{
    QStringList v;
    for (int i = 0; i < d.stats_layout->count(); ++i)
        if (auto* l = qobject_cast<QLabel*>(d.stats_layout->itemAt(i)->widget()))
            v << l->text();
    return v;
}

QPushButton* bouton(QWidget* parent, const QString& texte)
{
    for (QPushButton* b : parent->findChildren<QPushButton*>())
        if (b->text() == texte)
            return b;
    return nullptr;
}

QString capture(const QString& nom)
{
    return QDir(qEnvironmentVariable("PELVOR_CAPTURES", QDir::tempPath())).filePath(nom);
}

// The purchase window's steps buying `quantite` of the product at `prix`, in
// cash: the window, its payment dialog, the success box.
QList<PiloteModal::Etape> acheter(qint64 produit_id, double quantite, double prix)
{
    return {
        [=](QWidget* w) {
            auto* d = qobject_cast<achats::AchatDialog*>(w);
            QVERIFY(d);
            d->rechercher_produit_auto(produit_id);
            d->quantite_input->setValue(quantite);
            d->prix_input->setValue(prix);
            d->btn_ajouter_produit->click();
            d->btn_valider->click();
        },
        [](QWidget* w) {
            auto* p = qobject_cast<achats::PaiementDialog*>(w);
            QVERIFY(p);
            p->btn_confirmer->click();
        },
        ok,
    };
}

} // namespace

class TestNotificationDialog : public QObject {
    Q_OBJECT

    TempShopDatabase m_db;
    ProcessSignals m_signals;
    GestionnaireAccesSimple m_admin{QStringLiteral("admin")};

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        installer_ecrivain_caisse();
    }
    void cleanupTestCase() { caisse::installer_ecrivain({}); }
    void init()
    {
        vider_tables({QStringLiteral("produit"), QStringLiteral("sous_unite")});
        fond_de_caisse();   // a purchase ordered here is paid from the drawer
        QVERIFY(shopping_list_service().clear());
    }

    void quantite_suggeree_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("stock_min");
        QTest::addColumn<int>("quantite");
        QTest::newRow("au moins 10") << 0.0 << 5.0 << 10;
        QTest::newRow("jusqu'au seuil") << 3.0 << 50.0 << 47;
        QTest::newRow("vendu sous zéro") << -20.0 << 5.0 << 25;
        QTest::newRow("tronqué") << 2.5 << 20.0 << 17;
        QTest::newRow("borne du champ") << 0.0 << 5000.0 << 1000;
    }
    void quantite_suggeree()
    {
        QFETCH(double, stock);
        QFETCH(double, stock_min);
        QFETCH(int, quantite);
        QCOMPARE(NotificationDialog::quantite_suggeree(stock, stock_min), quantite);
    }

    // A name of 500 characters in one word: cut within its card, whole in
    // its tooltip, drawn as typed.
    void nom_long_dans_la_carte()
    {
        const QString long_nom = QStringLiteral("<b>") + QString(493, QLatin1Char('W')) + QStringLiteral("</b>");
        produit(long_nom, 0, 100);
        NotificationDialog d(nullptr, &m_admin);
        d.resize(1000, 700);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        for (int tour = 0; tour < 3; ++tour)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QList<QFrame*> c = cartes(d);
        QCOMPARE(c.size(), 1);
        auto* nom = c[0]->findChild<QLabel*>(QStringLiteral("nom_produit"));
        const QRect dans_la_carte(nom->mapTo(c[0], QPoint(0, 0)), nom->size());
        QVERIFY2(c[0]->rect().contains(dans_la_carte),
                 qPrintable(QStringLiteral("%1 px dans %2 px").arg(dans_la_carte.right()).arg(c[0]->width())));
        (void)nom->grab();   // the tooltip is set as the cut name is painted
        QCOMPARE(test_support::bulle_lue(nom->toolTip()), long_nom);
        QCOMPARE(nom->textFormat(), Qt::PlainText);
    }

    // Cards for the stock-out and the low stock, names as typed; "➕ Ajouter"
    // twice sums on one row, priced at the purchase price.
    void cartes_et_liste()
    {
        produit(QStringLiteral("<b>Riz</b>"), 0, 100);
        produit(QStringLiteral("Sel"), 3, 250);
        NotificationDialog d(nullptr, &m_admin);
        QCOMPARE(badges(d), (QStringList{QStringLiteral("⚠️ 1"), QStringLiteral("📦 1"), QStringLiteral("📋 2")}));
        const QList<QFrame*> c = cartes(d);
        QCOMPARE(c.size(), 2);
        auto* nom = c[0]->findChild<QLabel*>(QStringLiteral("nom_produit"));
        QCOMPARE(nom->text(), QStringLiteral("<b>Riz</b>"));
        QCOMPARE(nom->textFormat(), Qt::PlainText);
        QCOMPARE(c[0]->findChild<inputs::SpinNombre*>()->value(), 10.0);
        QCOMPARE(c[1]->findChild<QLabel*>(QStringLiteral("nom_produit"))->text(), QStringLiteral("Sel"));

        c[0]->findChild<inputs::SpinNombre*>()->setValue(12);
        QPushButton* ajouter = bouton(c[0], QStringLiteral("➕ Ajouter"));
        ajouter->click();
        ajouter->click();
        QCOMPARE(colonne(d.shopping_table, 0), QStringList{QStringLiteral("<b>Riz</b>")});
        QCOMPARE(colonne(d.shopping_table, 1), QStringList{QStringLiteral("0")});
        QCOMPARE(colonne(d.shopping_table, 2), QStringList{QStringLiteral("24")});
        QCOMPARE(colonne(d.shopping_table, 3), QStringList{QStringLiteral("100 FCFA")});
        QCOMPARE(d.total_label->text(), QStringLiteral("💰 Total estimé: 2,400 FCFA"));
        QCOMPARE(d.total_products_label->text(), QStringLiteral("1 produit(s)"));
        QCOMPARE(d.tabs->currentIndex(), 0);

        // The row's 🗑 takes its product off.
        bouton(d.shopping_table, QStringLiteral("🗑"))->click();
        QCOMPARE(d.shopping_table->rowCount(), 0);
        QVERIFY(shopping_list_service().is_empty());
    }

    // A product sold by the kilo: the list shows the stock left and the
    // quantity to order with their fractions (it once read 2 and 12).
    void liste_au_kilo()
    {
        const qint64 riz = produit(QStringLiteral("Riz"), 2.5, 100);
        QVERIFY(shopping_list_service().add_item(riz, QStringLiteral("Riz"), 12.5, 2.5, 5));
        NotificationDialog d(nullptr, &m_admin);
        QCOMPARE(colonne(d.shopping_table, 1), QStringList{QStringLiteral("2.5")});
        QCOMPARE(colonne(d.shopping_table, 2), QStringList{QStringLiteral("12.5")});
        QCOMPARE(d.total_label->text(), QStringLiteral("💰 Total estimé: 1,250 FCFA"));
    }

    void cartes_par_paquets_data()
    {
        QTest::addColumn<int>("hauteur");
        QTest::newRow("fenêtre ordinaire") << 650;
        // Taller than the first cards: the view is filled at once, not left half empty.
        QTest::newRow("fenêtre très haute") << 1500;
    }

    // Many alerts: the cards come by batches as the list is scrolled, the
    // badges count them all from the start.
    void cartes_par_paquets()
    {
        QFETCH(int, hauteur);
        session_scope([](Session& s) {
            for (int i = 1; i <= 60; ++i)
                s.exec(QStringLiteral("INSERT INTO produit (nom, unite_base, quantite_base, stock_min, gestion_stock, actif)"
                                      " VALUES (?, 'Unité', 0, 5, 1, 1)"),
                       {QStringLiteral("Produit %1").arg(i, 2, 10, QLatin1Char('0'))});
        });
        NotificationDialog d(nullptr, &m_admin);
        d.resize(900, hauteur);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::qWait(20);
        QCOMPARE(badges(d).value(2), QStringLiteral("📋 60"));
        QVERIFY2(cartes(d).size() >= NotificationDialog::PREMIERES_CARTES && cartes(d).size() < 60,
                 qPrintable(QString::number(cartes(d).size())));
        // The cards built reach below the view: nothing blank is shown while more are to come.
        QVERIFY(d.alerts_container->height() > d.alerts_scroll->viewport()->height());
        QScrollBar* barre = d.alerts_scroll->verticalScrollBar();
        for (int tour = 0; tour < 5 && cartes(d).size() < 60; ++tour) {
            barre->setValue(barre->maximum());
            QTest::qWait(20);
        }
        QCOMPARE(cartes(d).size(), 60);
        QCOMPARE(cartes(d).last()->findChild<QLabel*>(QStringLiteral("nom_produit"))->text(), QStringLiteral("Produit 60"));
    }

    // The list file cannot be written (a folder stands in its place): the
    // reason is shown, the row stays on screen as the list holds it.
    void sauvegarde_refusee()
    {
        produit(QStringLiteral("Riz"), 0, 100);
        NotificationDialog d(nullptr, &m_admin);
        const QString fichier = shopping_list_service().file_path();
        QVERIFY(QFile::remove(fichier));
        QVERIFY(QDir().mkpath(fichier));
        PiloteModal pilote({ok});
        bouton(cartes(d).value(0), QStringLiteral("➕ Ajouter"))->click();
        QVERIFY(QDir().rmdir(fichier));
        QVERIFY(pilote.fini());
        QVERIFY2(pilote.vus.value(0).startsWith(QStringLiteral("Liste d'achat|La liste d'achat n'a pas pu être enregistrée")),
                 qPrintable(pilote.vus.value(0)));
        QCOMPARE(d.shopping_table->rowCount(), 1);
    }

    // A role without the purchase page is refused; a window closed without a
    // purchase changes nothing.
    void commande_refusee_ou_abandonnee()
    {
        const qint64 riz = produit(QStringLiteral("Riz"), 0, 100);
        QVERIFY(shopping_list_service().add_item(riz, QStringLiteral("Riz"), 10.0));
        const GestionnaireAccesSimple comptable(QStringLiteral("comptable"));
        NotificationDialog refuse(nullptr, &comptable);
        PiloteModal pilote({ok});
        refuse.btn_commander->click();
        QVERIFY(pilote.fini());
        QCOMPARE(pilote.vus.value(0), QStringLiteral("Accès refusé|Vous n'avez pas les droits"));
        QCOMPARE(shopping_list_service().get_total_items(), 1);

        NotificationDialog d(nullptr, &m_admin);
        PiloteModal ferme({[](QWidget* w) {
            QVERIFY(qobject_cast<achats::AchatDialog*>(w));
            fermer(w);
        }});
        d.btn_commander->click();
        QVERIFY(ferme.fini());
        QCOMPARE(shopping_list_service().get_total_items(), 1);
        QCOMPARE(d.shopping_table->rowCount(), 1);
    }

    void export_refuse()
    {
        NotificationDialog d(nullptr, &m_admin);
        PiloteModal vide({ok});
        d.btn_exporter->click();
        QCOMPARE(vide.vus.value(0), QStringLiteral("Export|La liste d'achat est vide"));

        QVERIFY(shopping_list_service().add_item(7, QStringLiteral("Riz"), 10.0));
        QTemporaryDir dir;
        const QString fichier = dir.filePath(QStringLiteral("un_fichier"));
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QString propose;
        d.choisir_chemin = [&](QWidget*, const QString& p) {
            propose = p;
            return fichier + QStringLiteral("/liste.pdf");
        };
        PiloteModal echec({ok});
        d.btn_exporter->click();
        // Why, in the save's words: a file stands where the folder would.
        QCOMPARE(echec.vus.value(0), QStringLiteral("Erreur|❌ Erreur lors de l'export PDF\nImpossible de créer le dossier « ")
                                         + fichier + QStringLiteral(" »."));
        QVERIFY(propose.startsWith(QDir(platform::documents_folder()).filePath(QStringLiteral("liste_achat_"))));
        QVERIFY(propose.endsWith(QStringLiteral(".pdf")));

        // Cancelled: nothing at all.
        d.choisir_chemin = [](QWidget*, const QString&) { return QString(); };
        PiloteModal rien({ok});
        d.btn_exporter->click();
        QTest::qWait(50);
        QVERIFY(rien.vus.isEmpty());
    }

    // Main window (admin) -> the bell: badges and cards, "➕ Ajouter" into the
    // list file, the purchase order PDF, then a purchase of one of the two
    // listed products: the other stays.
    void depuis_la_cloche()
    {
        const qint64 riz = produit(QStringLiteral("Riz parfumé"), 0, 400);
        const qint64 sel = produit(QStringLiteral("Sel fin"), 3, 150);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("commande.pdf"));
        MainWindow principale(5, QStringLiteral("Gérant"), QStringLiteral("admin"));
        principale.resize(1366, 768);
        principale.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principale));

        // A pop-up over the window, as the alert checker's announcements make it.
        CustomPopup* popup = popup_manager().show_popup(&principale, QStringLiteral("Rupture de stock : Riz parfumé (0 Unité)"),
                                                        QStringLiteral("danger"), 0, CustomPopup::TOP_RIGHT, false);
        QTest::qWait(400);
        QGuiApplication::primaryScreen()->grabWindow(0).save(capture(QStringLiteral("notification_popup.png")));
        popup->hide_animated();

        QStringList vus_badges, noms, fichier_liste, reste;
        QString texte_commande;
        // Each click below runs its modal windows inside it: the pilot's later
        // steps answer them (the export box, then the purchase window's three).
        QList<PiloteModal::Etape> etapes = {
            [&](QWidget* w) {
                auto* d = qobject_cast<NotificationDialog*>(w);
                QVERIFY(d);
                d->resize(1000, 680);
                QTest::qWait(300);
                vus_badges = badges(*d);
                for (QFrame* c : cartes(*d))
                    noms << c->findChild<QLabel*>(QStringLiteral("nom_produit"))->text();
                QVERIFY(d->grab().save(capture(QStringLiteral("notification_alertes.png"))));
                for (QFrame* c : cartes(*d))
                    bouton(c, QStringLiteral("➕ Ajouter"))->click();
                QFile f(shopping_list_service().file_path());
                QVERIFY(f.open(QIODevice::ReadOnly));
                fichier_liste << QString::fromUtf8(f.readAll());
                d->tabs->setCurrentIndex(1);
                test_support::attendre_les_mises_en_page(*d);
                QVERIFY(d->grab().save(capture(QStringLiteral("notification_liste.png"))));
                d->choisir_chemin = [&](QWidget*, const QString&) { return pdf; };
                d->btn_exporter->click();
                texte_commande = texte_pdf(pdf).simplified();
                d->btn_commander->click();
                reste = colonne(d->shopping_table, 0);
                d->btn_fermer->click();
            },
            ok,   // "✅ Liste d'achat exportée vers:"
        };
        etapes << acheter(riz, 10, 400);
        PiloteModal pilote(etapes);
        QTest::mouseClick(principale.header()->notif_btn, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 30000);

        QCOMPARE(vus_badges, (QStringList{QStringLiteral("⚠️ 1"), QStringLiteral("📦 1"), QStringLiteral("📋 2")}));
        QCOMPARE(noms, (QStringList{QStringLiteral("Riz parfumé"), QStringLiteral("Sel fin")}));
        QVERIFY(fichier_liste.value(0).contains(QStringLiteral("\"nom\": \"Riz parfumé\"")));
        QVERIFY(fichier_liste.value(0).contains(QStringLiteral("\"nom\": \"Sel fin\"")));
        QCOMPARE(pilote.vus.value(1), QStringLiteral("Export|✅ Liste d'achat exportée vers:\n") + pdf);
        const QString& t = texte_commande;
        QVERIFY2(t.contains(QStringLiteral("RIZ PARFUMÉ 0 10 400 4 000 FCFA")), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("SEL FIN 3 10 150 1 500 FCFA")), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("TOTAL GÉNÉRAL 5 500 FCFA")), qPrintable(t));
        QCOMPARE(reste, QStringList{QStringLiteral("Sel fin")});
        QCOMPARE(shopping_list_service().get_total_items(), 1);
        QVERIFY(shopping_list_service().get_item(sel));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {riz}).toDouble(), 10.0);
        // Ordered from the bell, the purchase is the logged-in user's.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT utilisateur_id FROM Factures WHERE ID_Facture ="
                                           " (SELECT MAX(ID_Facture) FROM Factures WHERE Type_Facture = 'ACHAT')"))
                     .toLongLong(),
                 5);
    }
};

QTEST_MAIN(TestNotificationDialog)
#include "tst_notification_dialog.moc"
