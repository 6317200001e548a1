/*
 * Plays a cashier's gestures on the sale screen with simulated mouse and key events, so that the
 * line goes through the widgets' own handlers.
 */
#include "support/comptoir.h"

#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/ventes/panier_panel.h"
#include "ui/widgets/ventes/produit_card.h"
#include "ui/widgets/ventes/produit_selector.h"
#include "ui/widgets/ventes/produits_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace test_support {

bool taper_au_comptoir(VenteVendeurWidget& ecran, qint64 produit, const QString& unite, const QString& quantite)
{
    ProduitCard* carte = ecran.produits_panel->carte_produit(produit);
    if (!carte)
        return false;
    QTest::mousePress(carte, Qt::LeftButton);
    QTest::mouseRelease(carte, Qt::LeftButton);
    ProduitSelectorWidget* sel = ecran.panier_panel->produit_selector;
    sel->unite_combo->setCurrentText(unite);
    // The keys go to the line edit inside qte_input; selecting its text first makes them replace
    // the quantity already there.
    QLineEdit* saisie = sel->qte_input->findChild<QLineEdit*>();
    sel->qte_input->setFocus();
    saisie->selectAll();
    QTest::keyClicks(saisie, quantite);
    QTest::mouseClick(sel->add_btn, Qt::LeftButton);
    // Says that the gestures were played, not that the basket took the line.
    return true;
}

} // namespace test_support
