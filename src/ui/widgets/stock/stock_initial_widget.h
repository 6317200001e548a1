#pragma once
// The opening stock of a product being created: one row per line (unit,
// quantity, unit price, line value; a delete button on every line but the
// first), an add button and the total value of all lines. The product form
// shows it under its "stock initial" box and reads get_stock_data() when the
// product is saved.
#include "ui/widgets/inputs/spin_nombre.h"
#include <QFrame>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One unit a line may be counted in: its name and the base units one holds
// (none: 1).
struct UniteChoix {
    QString nom;
    std::optional<double> facteur;
    double facteur_ou_un() const { return facteur.value_or(1.0); }
};

class StockInitialWidget : public QFrame {
    Q_OBJECT
public:
    struct Ligne {
        QWidget* widget = nullptr;
        QComboBox* combo = nullptr;
        inputs::SpinNombre* quantite = nullptr;
        inputs::SpinNombre* prix = nullptr;
        QLabel* total = nullptr;
    };

    explicit StockInitialWidget(QWidget* parent = nullptr);

    // Replaces the unit choices and starts again with one empty line (none
    // when `unites` is empty).
    void set_unites_disponibles(const std::vector<UniteChoix>& unites);
    void ajouter_ligne();
    void supprimer_ligne(QWidget* ligne);
    void calculer_total();
    void emit_stock_data();
    // The whole-franc total as shown (ties to the even neighbour).
    qint64 get_valeur_totale() const;
    // {"unite", "quantite", "quantite_base", "prix_unitaire", "valeur"} per
    // line with a quantity above 0 and a unit.
    QVariantList get_lignes() const;
    // {"lignes_stock": get_lignes(), "valeur_totale": get_valeur_totale()}
    QVariantMap get_stock_data() const;

    // The money text of the lines and the total: "3,750 FCFA".
    static QString texte_montant_lignes(double montant);

    std::vector<UniteChoix> unites_disponibles;
    QList<Ligne> lignes;
    QVBoxLayout* lignes_container = nullptr;
    QPushButton* btn_ajouter = nullptr;
    QLabel* total_value = nullptr;

signals:
    void stock_initial_changed(const QVariantMap& data);

private:
    void setup_ui();
    double somme_lignes() const;
    QVariantList entrees(bool avec_base) const;
};
