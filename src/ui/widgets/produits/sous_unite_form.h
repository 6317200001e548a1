#pragma once
// One sub-unit of a product in the product form (a carton, a pack): its
// name, how many base units it holds, its own price, and a delete button
// that the sub-unit list handles.
#include "ui/widgets/inputs/spin_nombre.h"
#include <QFrame>
#include <QString>
#include <QVariantMap>

#include <optional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

class SousUniteForm : public QFrame {
    Q_OBJECT
public:
    explicit SousUniteForm(QWidget* parent = nullptr);

    // {"nom" (read as every form reads a text), "facteur", "prix"}. A row filled by charger() hands
    // out the stored factor and price until its box is edited: the boxes
    // round to 2 and 0 decimals, and an unchanged save must not change a
    // stored 0.125 or 1250.5 (no price of its own reads 0).
    QVariantMap get_values() const;
    // Shows a stored sub-unit.
    void charger(const QString& nom, double facteur, const std::optional<double>& prix);
    // An empty entry again: no name, `facteur_depart`, price 0.
    void vider(double facteur_depart);

    QHBoxLayout* main_layout = nullptr;
    QLineEdit* nom = nullptr;
    inputs::SpinNombre* facteur = nullptr;
    inputs::SpinNombre* prix = nullptr;
    QPushButton* btn_delete = nullptr;

private:
    void setup_ui();
    void setup_styles();

    std::optional<double> m_facteur_stocke;
    bool m_prix_stocke = false;
    std::optional<double> m_prix_stocke_valeur;
};
