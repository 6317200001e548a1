#pragma once
// The cash register page: the balance, today's money in and out, the change
// since the end of yesterday and the last ten movements; the opening fund,
// cash operations and the evening closing. Every change goes through the
// page's own CaisseController; after each one the page reloads and emits
// caisse_modifiee.
#include "core/controllers/caisse_controller.h"

#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

class CaisseWidget : public QWidget {
    Q_OBJECT

public:
    // `utilisateur_id` goes on every movement recorded here; `operateur`
    // is the closing's operator ("Système" when empty).
    explicit CaisseWidget(QWidget* parent = nullptr, std::optional<qint64> utilisateur_id = std::nullopt,
                          QString operateur = QString());
    ~CaisseWidget() override;

    // Amount text of the page: "1,234,567 FCFA".
    static QString montant(double valeur);

    std::unique_ptr<CaisseController> controller;
    const QString operateur;

    // The reads the three loaders make, bound to the controller; a test may
    // replace one to make its loader fail while the others still load. A
    // balance read that fails gives no value: the page then says so and
    // keeps the figures it showed.
    struct Lectures {
        std::function<std::optional<double>()> solde_actuel;
        std::function<ResumeCaisseJour(const QString& jour)> mouvements_par_jour;
        std::function<std::optional<double>(const QDateTime& instant)> solde_au;
        std::function<std::vector<MouvementCaisse>(int limite)> historique;
    };
    Lectures lectures;

    static inline const QString TEXTE_SOLDE_ILLISIBLE = QStringLiteral("⚠️ Lecture impossible");

    QFrame* card_solde = nullptr;
    QLabel* val_solde = nullptr;
    QLabel* sub_solde = nullptr;
    QFrame* card_entrees = nullptr;
    QLabel* val_entrees = nullptr;
    QLabel* sub_entrees = nullptr;
    QFrame* card_sorties = nullptr;
    QLabel* val_sorties = nullptr;
    QLabel* sub_sorties = nullptr;
    QFrame* card_evolution = nullptr;
    QLabel* val_evolution = nullptr;
    QLabel* sub_evolution = nullptr;
    QPushButton* btn_initial = nullptr;
    QPushButton* btn_nouvelle = nullptr;
    QPushButton* btn_cloture = nullptr;
    QTableWidget* table_mouvements = nullptr;
    // The day's closing once made (hidden before).
    QLabel* lbl_cloture = nullptr;

public slots:
    void on_solde_modifie(double nouveau_solde);
    void ouvrir_dialog_initial();
    void ouvrir_dialog_operation();
    void ouvrir_dialog_cloture();
    void after_cloture();
    void valider_operation_depuis_dialog(const QVariantMap& data);
    void charger_donnees();
    void charger_solde();
    void charger_stats_jour();
    void charger_mouvements();
    void charger_cloture();
    void rafraichir();

signals:
    void caisse_modifiee();

private:
    void setup_ui();
    std::tuple<QFrame*, QLabel*, QLabel*> create_mini_card(const QString& titre, const QString& valeur,
                                                           const char* couleur, const QString& sous_titre);
    void connecter_signaux();

    bool _processing = false;
    bool _signals_connected = false;
};
