// The wheel over a number field that does not have the keyboard scrolls the
// form and leaves the value alone; with the keyboard it steps the field. The
// counter's quantity is stepped either way, the keyboard staying in the
// search. The application is set up as the program's start sets it up
// (Application::init), so the fields meet the program's own guard.
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/application_du_programme.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/achats/achat_dialog.h"
#include "ui/widgets/depense/depense_form_dialog.h"
#include "ui/widgets/fournisseur/paiement_dette_dialog.h"
#include "ui/widgets/produits/product_form.h"
#include "ui/widgets/stock/stock_initial_widget.h"
#include "ui/widgets/ventes/panier_panel.h"
#include "ui/widgets/ventes/produit_card.h"
#include "ui/widgets/ventes/produit_selector.h"
#include "ui/widgets/ventes/produits_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

enum class Champ { CoutStockInitial, QuantiteStockInitial, QuantiteAchat, MontantPaiement, MontantDepense, QuantiteComptoir };

// A window open on one field, and where the keyboard is while the wheel
// passes over the field without it.
struct Ecran {
    std::unique_ptr<QWidget> fenetre;
    inputs::SpinNombre* champ = nullptr;
    QWidget* ailleurs = nullptr;
    QScrollArea* defilement = nullptr;   // the form's, where the field lies in one
};

// One notch down with the pointer on the middle of `sous_le_pointeur`, as
// the window system delivers it: to the window, which hands it to the
// widget under the pointer, Qt giving the keyboard as its focus policies say.
void cran_vers_le_bas(QWidget* sous_le_pointeur)
{
    QWidget* fenetre = sous_le_pointeur->window();
    const QPointF ou = sous_le_pointeur->mapTo(fenetre, sous_le_pointeur->rect().center());
    QWheelEvent molette(ou, fenetre->mapToGlobal(ou), QPoint(), QPoint(0, -QWheelEvent::DefaultDeltasPerStep),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&molette);
    // Straight to notify(): sendEvent() would take the event for one the
    // program sent itself, which Qt neither passes up nor lets give focus.
    qApp->notify(fenetre->windowHandle(), &molette);
}

} // namespace

Q_DECLARE_METATYPE(Champ)

class TestMolette : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    std::unique_ptr<ProcessSignals> m_signals;
    test_support::ApplicationDuProgramme m_application{"tst_molette"};
    qint64 m_vendeur = 0;
    qint64 m_produit = 0;

    Ecran ouvrir(Champ champ)
    {
        Ecran e;
        switch (champ) {
        case Champ::CoutStockInitial:
        case Champ::QuantiteStockInitial: {
            auto form = std::make_unique<ProductForm>();
            // Short enough that the opening stock lies below the fold.
            form->setMinimumSize(0, 0);
            form->resize(800, 450);
            form->stock_checkbox->setChecked(true);
            form->stock_widget->ajouter_ligne();
            form->stock_widget->ajouter_ligne();
            const StockInitialWidget::Ligne& ligne = form->stock_widget->lignes.first();
            ligne.prix->setValue(9000);
            ligne.quantite->setValue(5);
            e.champ = champ == Champ::CoutStockInitial ? ligne.prix : ligne.quantite;
            e.ailleurs = form->nom_input;
            e.defilement = form->findChild<QScrollArea*>();
            e.fenetre = std::move(form);
            break;
        }
        case Champ::QuantiteAchat: {
            auto achat = std::make_unique<achats::AchatDialog>(nullptr, m_vendeur);
            achat->quantite_input->setValue(5);
            e.champ = achat->quantite_input;
            e.ailleurs = achat->recherche_input;
            e.fenetre = std::move(achat);
            break;
        }
        case Champ::MontantPaiement: {
            fournisseur::FactureFournisseurAPayer facture;
            facture.id = 7;
            facture.total = 50000;
            facture.paye = 30000;
            facture.reste = 20000;
            facture.fournisseur_id = 1;
            facture.fournisseur_nom = QStringLiteral("Grossiste Diallo");
            auto paiement = std::make_unique<fournisseur::PaiementDetteFournisseurDialog>(nullptr, std::nullopt, facture,
                                                                                         m_vendeur);
            e.champ = paiement->montant_input;
            e.ailleurs = paiement->mode_combo;
            e.fenetre = std::move(paiement);
            break;
        }
        case Champ::MontantDepense: {
            auto depense = std::make_unique<DepenseFormDialog>();
            depense->montant_input->setValue(9000);
            e.champ = depense->montant_input;
            e.ailleurs = depense->categorie_input;
            e.fenetre = std::move(depense);
            break;
        }
        case Champ::QuantiteComptoir: {
            auto ecran = std::make_unique<VenteVendeurWidget>(m_vendeur, QStringLiteral("Caisse Principale"), 50000);
            ecran->resize(1366, 768);
            e.champ = ecran->panier_panel->produit_selector->qte_input;
            e.ailleurs = ecran->produits_panel->search_input;
            e.fenetre = std::move(ecran);
            break;
        }
        }
        return e;
    }

private slots:
    void initTestCase()
    {
        test_support::enregistrer_tables_commerce();
        test_support::enregistrer_tables_produit();
        m_signals = std::make_unique<ProcessSignals>();
        session_scope([&](Session& s) {
            m_vendeur = test_support::creer_utilisateur(s, QStringLiteral("awa"), QStringLiteral("vendeur")).id;
            m_produit = test_support::creer_produit_avec_sous_unites(s).id;
        });
    }

    void molette_data()
    {
        QTest::addColumn<Champ>("champ");
        QTest::addColumn<bool>("au_clavier");
        QTest::addColumn<double>("apres");   // the value after three notches down, from the one set
        QTest::newRow("coût du stock initial, sans le clavier") << Champ::CoutStockInitial << false << 9000.0;
        QTest::newRow("coût du stock initial, au clavier") << Champ::CoutStockInitial << true << 8997.0;
        QTest::newRow("quantité du stock initial, sans le clavier") << Champ::QuantiteStockInitial << false << 5.0;
        QTest::newRow("quantité du stock initial, au clavier") << Champ::QuantiteStockInitial << true << 2.0;
        QTest::newRow("quantité d'un achat, sans le clavier") << Champ::QuantiteAchat << false << 5.0;
        QTest::newRow("quantité d'un achat, au clavier") << Champ::QuantiteAchat << true << 2.0;
        QTest::newRow("montant d'un paiement, sans le clavier") << Champ::MontantPaiement << false << 20000.0;
        QTest::newRow("montant d'un paiement, au clavier") << Champ::MontantPaiement << true << 5000.0;
        QTest::newRow("montant d'une dépense, sans le clavier") << Champ::MontantDepense << false << 9000.0;
        QTest::newRow("montant d'une dépense, au clavier") << Champ::MontantDepense << true << 6000.0;
        // The strip is stepped by the wheel while the search keeps the keyboard.
        QTest::newRow("quantité du comptoir, sans le clavier") << Champ::QuantiteComptoir << false << 2.0;
    }
    void molette()
    {
        QFETCH(Champ, champ);
        QFETCH(bool, au_clavier);
        QFETCH(double, apres);
        Ecran e = ouvrir(champ);
        e.fenetre->show();
        e.fenetre->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e.fenetre.get()));
        if (champ == Champ::QuantiteComptoir) {
            auto* ecran = static_cast<VenteVendeurWidget*>(e.fenetre.get());
            QTRY_VERIFY(ecran->produits_panel->carte_produit(m_produit));
            QTest::mouseClick(ecran->produits_panel->carte_produit(m_produit), Qt::LeftButton);
            e.champ->setValue(5);
        }
        QWidget* clavier = au_clavier ? static_cast<QWidget*>(e.champ) : e.ailleurs;
        clavier->setFocus(Qt::TabFocusReason);
        QCOMPARE(e.champ->hasFocus(), au_clavier);
        QScrollBar* barre = e.defilement ? e.defilement->verticalScrollBar() : nullptr;
        if (barre) {
            e.defilement->ensureWidgetVisible(e.champ);
            QVERIFY2(barre->value() < barre->maximum(), "the form must scroll on past the field");
        }
        const int defile = barre ? barre->value() : 0;

        for (int cran = 0; cran < 3; ++cran)
            cran_vers_le_bas(e.champ);

        QCOMPARE(e.champ->value(), apres);
        // Passing over the field never hands it the keyboard.
        QCOMPARE(QApplication::focusWidget(), clavier->focusProxy() ? clavier->focusProxy() : clavier);
        if (barre)
            QCOMPARE(barre->value() > defile, !au_clavier);
    }
};

QTEST_MAIN(TestMolette)
#include "tst_molette.moc"
