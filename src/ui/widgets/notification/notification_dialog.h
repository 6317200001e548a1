#pragma once
// The notification centre the main window's bell opens: three counters
// (stock-outs, low stocks, all alerts) and two tabs. The first lists the
// out-of-stock and low-stock products as cards with a suggested quantity and
// "➕ Ajouter", which puts the product on the shopping list; the second shows
// that list with estimated prices (the product's purchase price when the
// entry has none), removes, empties, exports it as a purchase order and
// opens the purchase window to order it.
//
// Ordering goes behind the "Achats" card's access check. While the purchase
// window runs the tab notes the purchases it records; once the window is
// accepted only the products on those purchases' lines leave the list.
// Every read is afresh: the dialog keeps nothing but its widgets.
#include "core/signals/payloads.h"

#include <QDialog>
#include <QString>

#include <QList>

#include <functional>
#include <optional>
#include <vector>

class GestionnaireAccesSimple;
class ColonnesBornees;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;
class ShoppingListService;

class NotificationDialog : public QDialog {
    Q_OBJECT
public:
    // `acces` decides whether ordering may open the purchase window; without
    // one nothing is ordered. It must outlive the dialog. The purchases
    // ordered here are recorded under `utilisateur_id`.
    explicit NotificationDialog(QWidget* parent = nullptr, const GestionnaireAccesSimple* acces = nullptr,
                                std::optional<qint64> utilisateur_id = std::nullopt);

    // The card's first quantity: what brings the stock back to its
    // threshold, at least 10, truncated, at most 1000 (the spin box's bounds).
    static int quantite_suggeree(double stock, double stock_min);

    // ---- centre and alerts tab ----
    void setup_ui();
    QFrame* _create_header();
    QWidget* _create_alerts_tab();
    // Rereads alerts and counts, rebuilds badges and cards, then the list.
    void load_notifications();
    QFrame* _create_alert_card(const Alerte& notif);
    // The centre opens with the cards a window's view shows (PREMIERES_CARTES),
    // then builds PAQUET_CARTES more whenever the end of the list comes into
    // view: a shop with thousands of alerts opens at once.
    static constexpr int PREMIERES_CARTES = 8;
    static constexpr int PAQUET_CARTES = 25;
    // Stock alerts that have a card to come, and how many are built.
    int cartes_en_attente() const { return int(m_alertes_stock.size()) - m_cartes_affichees; }
    void ajouter_cartes(int nombre);
    // The alerts tab, whatever the kind.
    void select_tab_by_type(const QString& type_notif);
    static void _clear_layout(QLayout* layout);

    // ---- shopping-list tab ----
    QWidget* _create_shopping_tab();
    void load_shopping_list();
    // Adds the alert's product; an alert without a product adds nothing.
    void ajouter_commande(const Alerte& notif, double quantite);
    void supprimer_de_la_liste(qint64 produit_id);
    void vider_liste_achat();
    void commander_selection();
    void commander_produit(qint64 produit_id);
    void exporter_liste_achat_pdf();

    ShoppingListService& shopping_service;
    QTabWidget* tabs = nullptr;
    QWidget* alerts_tab = nullptr;
    QWidget* shopping_tab = nullptr;
    QHBoxLayout* stats_layout = nullptr;
    QWidget* alerts_container = nullptr;
    QScrollArea* alerts_scroll = nullptr;
    QVBoxLayout* alerts_layout = nullptr;
    QLabel* total_products_label = nullptr;
    QTableWidget* shopping_table = nullptr;
    ColonnesBornees* colonnes_liste = nullptr;   // sized once the list is loaded
    QLabel* total_label = nullptr;
    QPushButton* btn_exporter = nullptr;
    QPushButton* btn_commander = nullptr;
    QPushButton* btn_vider = nullptr;
    QPushButton* btn_rafraichir = nullptr;
    QPushButton* btn_fermer = nullptr;

    // The save dialog of the export (tests answer it): the proposed path in,
    // the chosen one out, empty when cancelled.
    std::function<QString(QWidget*, const QString&)> choisir_chemin;

private:
    // Runs the purchase window; on acceptance the products on the lines of
    // the purchases it recorded, else nothing. Refused: nothing, after the box.
    std::optional<QList<qint64>> commander();
    void retirer(const QList<qint64>& produits);
    void commander_et_retirer();
    // The box after a failed save of the list.
    void signaler_echec_liste();

    const GestionnaireAccesSimple* m_acces = nullptr;
    std::optional<qint64> m_utilisateur_id;
    std::vector<Alerte> m_alertes_stock;
    int m_cartes_affichees = 0;
};
