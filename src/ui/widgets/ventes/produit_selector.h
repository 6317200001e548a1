#pragma once
// The strip through which a picked product enters the seller's cart: the
// product's name, a whole quantity from 1 to 1000, the price of one chosen
// unit, the unit (base unit first, then the sub-units) and the add button.
// A choice made there with the mouse (a unit, a quantity stepped by its
// arrows or the wheel) is announced, so that the screen can give the
// keyboard back to where a scan lands; the add button takes it from a Tab
// only.
#include "ui/widgets/etiquette_elidee.h"
#include "ui/widgets/inputs/spin_nombre.h"
#include "ui/widgets/ventes/produit_card.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

class ProduitSelectorWidget : public QWidget {
    Q_OBJECT

public:
    explicit ProduitSelectorWidget(QWidget* parent = nullptr);

    // The product last picked; none when no product is current.
    std::optional<ChoixProduit> produit_courant;

    EtiquetteElidee* selected_product_label = nullptr;
    inputs::SpinNombre* qte_input = nullptr;
    QLabel* price_display = nullptr;
    QComboBox* unite_combo = nullptr;
    QPushButton* add_btn = nullptr;

    void reset();
    double get_quantite() const;
    // The chosen unit; empty text when no product is current.
    QString get_unite() const;

public slots:
    void set_produit_courant(const ChoixProduit& produit);

signals:
    // The current product with the chosen unit in place of the base unit;
    // the quantity is read with get_quantite().
    void produit_ajoute(const ChoixProduit& produit);
    // A unit picked from the list, or the quantity stepped by the mouse.
    void choix_termine();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void setup_ui();
    void _on_unite_change(const QString& unite);
    void _on_ajouter();
};
