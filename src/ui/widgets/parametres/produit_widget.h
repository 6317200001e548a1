#pragma once
// The settings' products page: thirteen product preferences in four groups,
// stored under "produits" by its own Save and by the window's save-all.
#include "ui/widgets/parametres/page_parametres.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
namespace inputs {
class SpinNombre;
}

class ProduitWidget : public QWidget, public parametres_ui::DonneParametres {
    Q_OBJECT
public:
    explicit ProduitWidget(QWidget* parent = nullptr);

    QVariantMap get_parametres() const override;
    // The first box whose text cannot be read ("12,5" units, letters) says why.
    QString valider_parametres() const override;
    void charger_parametres();

    QCheckBox* stock_global = nullptr;
    QFrame* stock_options_frame = nullptr;
    inputs::SpinNombre* alert_seuil = nullptr;
    QCheckBox* email_alerte = nullptr;
    QComboBox* email_notif = nullptr;
    QCheckBox* gestion_lots = nullptr;
    QCheckBox* afficher_images = nullptr;
    QLabel* image_size_label = nullptr;
    QComboBox* image_size = nullptr;
    QComboBox* ordre_affichage = nullptr;
    QComboBox* prix_type = nullptr;
    inputs::SpinNombre* tva_default = nullptr;
    QComboBox* arrondi = nullptr;
    QCheckBox* generation_code = nullptr;
    QComboBox* prefixe_code = nullptr;
    QPushButton* btn_save = nullptr;
    QPushButton* btn_reset = nullptr;

public slots:
    void sauvegarder();
    void reinitialiser();
    void on_stock_global_toggle(bool enabled);
    void on_afficher_images_toggle(bool enabled);

signals:
    void parametres_modifies();

private:
    void setup_ui();
    void appliquer(const QVariantMap& valeurs);
};
