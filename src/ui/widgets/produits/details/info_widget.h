#pragma once
// The details dialog's "📄 Infos produit" page: name, category, base unit,
// price, stock flag and the sub-unit table of one product, read-only until
// " Modifier"; " Enregistrer" saves through the product controller, and
// " Annuler" puts the stored values back.
#include "core/controllers/produit_controllers.h"
#include "core/db/models/produit.h"

#include <QMap>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QPushButton;
class QTableWidget;

class InfoWidget : public QWidget {
    Q_OBJECT
public:
    explicit InfoWidget(const Produit& produit, QWidget* parent = nullptr, const QString& url = QString());

    void charger_donnees();
    void charger_sous_unites();
    void set_edit_mode(bool enabled);
    void toggle_edit_mode();
    bool valider_formulaire();
    void sauvegarder();
    void ajouter_sous_unite();
    void supprimer_sous_unite(int row);
    // The table's rows; none (and a warning shown) when a row cannot be read.
    std::optional<QVariantList> get_sous_unites();

    std::optional<Produit> produit;
    qint64 produit_id = 0;
    std::unique_ptr<produit_controllers::ProduitController> controller;
    bool edit_mode = false;
    const QStringList base_units{QStringLiteral("Unité"), QStringLiteral("Kg"),    QStringLiteral("Litre"),
                                 QStringLiteral("Boîte"), QStringLiteral("Carton"), QStringLiteral("Sac")};
    QMap<QString, QWidget*> fields;
    QCheckBox* check_stock = nullptr;
    QPushButton* btn_edit = nullptr;
    QPushButton* btn_save = nullptr;
    QPushButton* btn_add_subunit = nullptr;
    QTableWidget* table_subunits = nullptr;

signals:
    void produit_modifie(qint64 produit_id);

private:
    void setup_ui();
    QFrame* setup_header();
    QFrame* setup_form_section();
    QFrame* setup_subunits_section();
    void ajouter_ligne(int row, const QString& nom, const QString& facteur, const QString& prix);
    void relire();
};
