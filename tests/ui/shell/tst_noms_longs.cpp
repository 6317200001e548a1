// A name as long as the forms take (500 characters, with spaces and
// without one) for a product short of stock, a customer in debt or a
// supplier in debt: the dashboard shows its alert within its page, and the
// counter keeps its width, its customer list open within it.
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/application_du_programme.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"
#include "ui/theme/style_manager.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/dashboard/dashboard_widget.h"
#include "ui/widgets/ventes/panier_panel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QtTest>

#include <spdlog/spdlog.h>

namespace {

// 500 characters: words of nine letters and a space, or a single word.
QString nom_long(bool espaces)
{
    QString nom;
    while (nom.size() < 500)
        nom += espaces ? QStringLiteral("Fournitur ") : QStringLiteral("Fournitur_");
    return nom.left(500);
}

} // namespace

class TstNomsLongs : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    test_support::ApplicationDuProgramme m_application{"tst_noms_longs"};
    ProcessSignals m_signaux;
    std::unique_ptr<test_support::LivresBoutique> m_livres;
    qint64 m_vendeur = 0;

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        theme::StyleManager().apply_saved_theme(*qApp);
        m_livres = std::make_unique<test_support::LivresBoutique>();
        m_livres->integration().attendre_chargement();
        m_vendeur = session_scope([](Session& s) { return test_support::creer_utilisateur(s).id; });
    }
    void cleanupTestCase() { m_livres.reset(); }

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
                const Produit p = test_support::creer_produit_avec_sous_unites(s, 0.0, nom);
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
        QCOMPARE(alertes.first()->toolTip(), alertes.first()->text());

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
};

QTEST_MAIN(TstNomsLongs)
#include "tst_noms_longs.moc"
