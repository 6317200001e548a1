#pragma once
// The category page of the older products page: the names its category
// controller keeps in memory, each with the number of active products that
// carry it, a filter, a quick-add row, and on every row a rename and a
// delete button. A rename or a delete also moves the products of the
// category, through the per-call product controller.
#include "core/controllers/categorie_controller.h"
#include "core/db/models/produit.h"
#include "ui/widgets/base_widget.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class AddIconButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class RefreshIconButton;
class SearchInput;

class CategorieWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit CategorieWidget(QWidget* parent = nullptr);

    // Where the products of a deleted category go.
    static QString sans_categorie() { return QStringLiteral("Sans catégorie"); }

    std::optional<QString> get_categorie_selectionnee() const;

    CategorieController* controller = nullptr;
    SearchInput* search_input = nullptr;
    RefreshIconButton* btn_refresh = nullptr;
    AddIconButton* btn_add = nullptr;
    QLineEdit* nouvelle_categorie = nullptr;
    QPushButton* btn_ajouter_rapide = nullptr;
    QTableWidget* table = nullptr;
    QLabel* info_label = nullptr;

public slots:
    void refresh() override;
    void _rechercher(const QString& text);
    void _ajouter_rapide();
    void _ajouter_categorie();
    void _modifier_categorie(const QString& ancien_nom);
    void _supprimer_categorie(const QString& nom);

private:
    void _setup_ui();
    // Fills the rows with `categories` and their active-product counts.
    void remplir(const QStringList& categories);
    // Moves each product to `vers`; the ids of those stored.
    std::vector<qint64> deplacer(const std::vector<Produit>& produits, const QString& vers);
};
