#pragma once
// The details dialog's "📈 Analyse" page: one product's sales as four
// cards, a monthly bar chart over 6 or 12 months with its totals, and a
// donut of its share of the year's turnover with its rank.
#include "core/services/produit_analyse_service.h"

#include <QWidget>

#include <optional>
#include <vector>

class QChartView;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class AnalyseWidget : public QWidget {
    Q_OBJECT
public:
    explicit AnalyseWidget(qint64 produit_id, QWidget* parent = nullptr);

    void charger_donnees();
    void refresh() { charger_donnees(); }
    void on_period_click(const QString& period);
    void afficher_stats(const std::optional<StatsVentesProduit>& stats);
    void afficher_evolution(const std::vector<VentesMois>& evolution);
    void afficher_performance(const PartCa& performance);

    qint64 produit_id = 0;
    QString current_period = QStringLiteral("12");
    QWidget* content_widget = nullptr;
    QVBoxLayout* content_layout = nullptr;
    QPushButton* btn_6m = nullptr;
    QPushButton* btn_12m = nullptr;
    QGridLayout* stats_layout = nullptr;
    QChartView* evolution_chart = nullptr;
    QLabel* evo_total_qty = nullptr;
    QLabel* evo_total_ca = nullptr;
    QChartView* donut_chart = nullptr;
    QLabel* ca_produit_label = nullptr;
    QLabel* ca_total_label = nullptr;
    QLabel* rang_label = nullptr;

private:
    void setup_ui();
    QPushButton* create_period_btn(const QString& texte, bool actif);
    QWidget* create_stat_card(const QString& titre, const QString& valeur, const QString& couleur);
};
