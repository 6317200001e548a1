#pragma once
// The details dialog's "📈 Analyse" page: one product's sales as four
// cards, a monthly bar chart over 6 or 12 months with its totals, and a
// donut of its share of the year's turnover with its rank. The share needs
// every product's sales of the year, a long read on a busy shop's file: it
// is read on a worker thread and shown when it arrives, so the page opens at
// once.
#include "core/services/produit_analyse_service.h"

#include <QFutureWatcher>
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
    // True from a load until its share of the turnover is shown.
    bool performance_en_cours() const { return m_part_en_cours; }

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
    // The share of the last load, read off the GUI thread.
    QFutureWatcher<PartCa>* m_part = nullptr;
    bool m_part_en_cours = false;

    void setup_ui();
    void lire_performance();
    QPushButton* create_period_btn(const QString& texte, bool actif);
    QWidget* create_stat_card(const QString& titre, const QString& valeur, const QString& couleur);
};
