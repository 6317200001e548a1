#pragma once
// A small window for picking one product from a searchable list; the choice
// goes to the caller through produit_selected. Nothing opens it yet.
#include "core/controllers/produit_controller.h"
#include "core/db/models/produit.h"

#include <QDialog>

#include <memory>
#include <vector>

class QTableWidget;
class QTableWidgetItem;
class SearchInput;

class ProduitSelectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProduitSelectionDialog(QWidget* parent = nullptr);

    void refresh();
    void rechercher(const QString& texte);
    void on_select(QTableWidgetItem* item);
    void on_select_current();

    // The code a product is known by: its barcode, else its id.
    static QString code_de(const Produit& p);

    std::unique_ptr<produit_controller::ProduitController> controller;
    SearchInput* search_input = nullptr;
    QTableWidget* table = nullptr;

signals:
    void produit_selected(const Produit& produit);

private:
    void remplir(const std::vector<Produit>& produits);
    void choisir_ligne(int row);
};
