#pragma once
// Revenue and charges month by month, as two lines: the last 3, 6 or 12
// months up to the current one (reaching into last year), their totals and
// the result below. Loads on a period button and on refresh() (the page's
// loads), on a worker: "Chargement…" until the first months arrive; a read
// started after another one wins. The months' chart is built in the turn
// their read ends and shown in a later one (each costs several ms), the
// read counting as under way until it is shown.
#include "core/services/comptabilite/dashboard_service.h"
#include "ui/widgets/dashboard/derniere_lecture.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QChart;
class QChartView;
class QLabel;

class EvolutionChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit EvolutionChartWidget(QWidget* parent = nullptr);
    ~EvolutionChartWidget() override;

    // Reads the `months` months that end with this month and redraws when
    // the read ends.
    void load_data(int months = 12);
    bool chargement_en_cours() const { return m_lecture.en_cours() || m_a_poser; }
    // The same with the selected period.
    void refresh();

    comptabilite::DashboardService service;
    int current_months = 12;
    QLabel* period_btn_3m = nullptr;
    QLabel* period_btn_6m = nullptr;
    QLabel* period_btn_12m = nullptr;
    QChartView* chart_view = nullptr;
    QLabel* total_revenus_label = nullptr;
    QLabel* total_charges_label = nullptr;
    QLabel* resultat_label = nullptr;

private:
    void setup_ui();
    void afficher(const comptabilite::Lecture<std::vector<comptabilite::MoisTableauBord>>& lecture);
    QLabel* _create_period_btn(const QString& text, bool active = false);
    void _on_period_click(QLabel* clicked_btn);
    void _create_chart(const QStringList& labels, const std::vector<double>& revenus, const std::vector<double>& charges);
    void _show_empty_chart(const QString& titre = QStringLiteral("Aucune donnée disponible"));
    // The view shows `chart` and owns it; the chart it replaces is deleted
    // (setChart alone only lets go of it).
    void _poser(QChart* chart);
    // Shows `chart` a few turns later, unless a newer chart comes first.
    void _poser_ensuite(QChart* chart);

    DerniereLecture m_lecture;
    // The chart built and not shown yet.
    std::unique_ptr<QChart> m_a_poser;
};
