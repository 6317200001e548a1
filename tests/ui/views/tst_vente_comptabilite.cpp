// A sale at the seller's screen reaches the books at once: its entry is in
// the shop's file and in the facade's list when the success box shows.
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/comptabilite_service.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/ventes/panier_panel.h"
#include "ui/widgets/ventes/produit_card.h"
#include "ui/widgets/ventes/produit_selector.h"
#include "ui/widgets/ventes/produits_panel.h"
#include "ui/widgets/ventes/validation_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Answers the payment dialog and the message boxes as they appear.
class Guichetier : public QObject {
public:
    std::function<void(ValidationDialog&)> payer;
    Guichetier()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->done(QMessageBox::Ok);
            else if (auto* d = qobject_cast<ValidationDialog*>(w))
                payer ? payer(*d) : d->reject();
        });
        m_timer.start(5);
    }

private:
    QTimer m_timer;
};

qint64 lignes_stockees(const QString& piece, const QString& compte, const char* colonne)
{
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT COALESCE(SUM(l.%1), 0) FROM ecritures e JOIN lignes_ecriture l "
                                            "ON l.ecriture_id = e.id WHERE e.piece = ? AND l.compte = ?")
                                 .arg(QString::fromLatin1(colonne)),
                             {piece, compte});
        q.next();
        return q.value(0).toLongLong();
    });
}

} // namespace

class TstVenteComptabilite : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signals;
    std::unique_ptr<test_support::LivresBoutique> m_livres;

private slots:
    void initTestCase()
    {
        test_support::enregistrer_tables_commerce();
        test_support::enregistrer_tables_produit();
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signals = std::make_unique<ProcessSignals>();
        m_livres = std::make_unique<test_support::LivresBoutique>();
        session_scope([](Session& s) {
            s.exec(QStringLiteral("INSERT INTO \"Clients\" (\"ID_Client\", \"Nom\", \"solde_dette\") VALUES (1, 'Client divers', 0)"));
        });
    }

    void cleanupTestCase()
    {
        m_livres.reset();
    }

    void deux_ventes_dans_les_livres()
    {
        qint64 vendeur = 0;
        qint64 client = 0;
        Produit riz;
        session_scope([&](Session& s) {
            vendeur = test_support::creer_utilisateur(s, QStringLiteral("awa"), QStringLiteral("vendeur")).id;
            riz = test_support::creer_produit_avec_sous_unites(s, 30.0);
            client = test_support::creer_client(s, QStringLiteral("Awa Koné"), 0.0).ID_Client;
        });
        Guichetier guichet;
        VenteVendeurWidget ecran(vendeur, QStringLiteral("Caisse Principale"), 50000);
        ecran.resize(1200, 700);
        ecran.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ecran));
        PanierPanel* panier = ecran.panier_panel;
        QSignalSpy vendu(&ecran, &VenteVendeurWidget::vente_validee);

        auto vendre = [&](int quantite) {
            ProduitCard* carte = ecran.produits_panel->carte_produit(riz.id);
            QTest::mousePress(carte, Qt::LeftButton);
            QTest::mouseRelease(carte, Qt::LeftButton);
            ProduitSelectorWidget* sel = panier->produit_selector;
            sel->unite_combo->setCurrentText(QStringLiteral("Unité"));
            sel->qte_input->setValue(quantite);
            QTest::mouseClick(sel->add_btn, Qt::LeftButton);
            QTest::mouseClick(panier->validate_btn, Qt::LeftButton);
            return vendu.last().at(0).toLongLong();
        };

        // Cash with change: 3 x 150, 2000 handed over.
        guichet.payer = [](ValidationDialog& d) {
            d.paye_input->setText(QStringLiteral("2000"));
            d.btn_valider->click();
        };
        const qint64 comptant = vendre(3);
        // Down payment: 4 x 150 for Awa, 200 paid now.
        panier->combo_client->setCurrentIndex(panier->combo_client->findData(client));
        guichet.payer = [](ValidationDialog& d) {
            d.mode_combo->setCurrentIndex(d.mode_combo->findData(QStringLiteral("CREDIT_PARTIEL")));
            d.acompte_input->setValue(200);
            d.btn_valider->click();
        };
        const qint64 partiel = vendre(4);
        QCOMPARE(vendu.count(), 2);

        const QString p1 = QStringLiteral("VTE-%1").arg(comptant);
        const QString p2 = QStringLiteral("VTE-%1").arg(partiel);
        QCOMPARE(lignes_stockees(p1, QStringLiteral("701"), "credit"), qint64(450));
        QCOMPARE(lignes_stockees(p1, QStringLiteral("571"), "debit"), qint64(450));
        QCOMPARE(lignes_stockees(p2, QStringLiteral("701"), "credit"), qint64(600));
        QCOMPARE(lignes_stockees(p2, QStringLiteral("571"), "debit"), qint64(200));
        QCOMPARE(lignes_stockees(p2, QStringLiteral("411"), "debit"), qint64(400));

        QStringList pieces;
        for (const auto& l : ComptabiliteService::get_instance().get_ecritures(std::nullopt, std::nullopt,
                                                                               QStringLiteral("VT")))
            pieces << l.piece.value_or(QString());
        QVERIFY(pieces.contains(p1));
        QVERIFY(pieces.contains(p2));
        QCOMPARE(ComptabiliteService::get_instance().get_solde_compte(QStringLiteral("571")), qint64(650));
    }
};

QTEST_MAIN(TstVenteComptabilite)
#include "tst_vente_comptabilite.moc"
