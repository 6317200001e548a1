#pragma once
// The details dialog's "📦 Inventaire" page: the product's stock read in its
// packagings with a status and its value, and three cards that add, remove
// or set the stock in a unit the user picks. Every change is one movement
// through MouvementService, naming the logged-in user.
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/inputs/spin_nombre.h"
#include "core/db/models/produit.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class InventaireWidget : public QWidget {
    Q_OBJECT
public:
    explicit InventaireWidget(qint64 produit_id, const QString& utilisateur = QStringLiteral("Système"),
                              QWidget* parent = nullptr);

    void charger_donnees();
    void mettre_a_jour_affichage();
    void ajouter_stock();
    void sortir_stock();
    void ajuster_stock();

    qint64 produit_id = 0;
    QString utilisateur;
    std::optional<Produit> produit;
    QFrame* stock_card = nullptr;
    QLabel* stock_value = nullptr;
    QLabel* stock_status = nullptr;
    QLabel* stock_finance = nullptr;
    QGroupBox* ajout_card = nullptr;
    inputs::SpinNombre* ajout_quantite = nullptr;
    QComboBox* ajout_unite = nullptr;
    inputs::SpinNombre* ajout_prix = nullptr;
    QLineEdit* ajout_motif = nullptr;
    QPushButton* btn_ajouter = nullptr;
    QGroupBox* sortie_card = nullptr;
    inputs::SpinNombre* sortie_quantite = nullptr;
    QComboBox* sortie_unite = nullptr;
    QLineEdit* sortie_motif = nullptr;
    QPushButton* btn_sortir = nullptr;
    QGroupBox* ajustement_card = nullptr;
    inputs::SpinNombre* ajust_quantite = nullptr;
    QComboBox* ajust_unite = nullptr;
    QLineEdit* ajust_motif = nullptr;
    QPushButton* btn_ajuster = nullptr;

signals:
    void stock_modifie(qint64 produit_id);

private:
    void setup_ui();
    // Records one movement; true when it is stored.
    bool enregistrer(const QString& type, double quantite, const QString& unite, std::optional<double> prix,
                     const QString& motif, const boite::Phrase& succes, const QString& echec);
};
