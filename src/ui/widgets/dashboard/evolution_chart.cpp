/*
 * Draws monthly income and expenses as two lines, with period buttons above and totals below. A
 * click or refresh calls load_data, which reads the months on a worker; afficher then fills the
 * totals and chooses between a real chart and an empty one carrying a message. A real chart waits
 * in m_a_poser for a later turn, while an empty one goes into the view at once. Both end in
 * _poser, which replaces the chart on display and deletes the old one.
 */
#include "ui/widgets/dashboard/evolution_chart.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "ui/theme/colors.h"
#include "ui/widgets/apres_les_tours.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <exception>
#include <functional>

namespace {

QString c(const char* couleur)
{
    return QString::fromLatin1(couleur);
}

// A press of any mouse button on the watched label.
class FiltrePression : public QObject {
public:
    // Turns a plain label into a button: it has to be installed on the label with
    // installEventFilter, and the action runs on the press, not on the release.
    FiltrePression(QObject* parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            m_action();
            // The press is consumed here, so the label itself does not receive it; all other
            // events go through.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

QString style_periode(bool actif)
{
    return actif ? QStringLiteral("QWidget { background-color: %1; color: white; border-radius: 14px; padding: 4px; }").arg(c(theme::PELVOR_BLUE))
                 : QStringLiteral("QWidget { background-color: #f1f5f9; color: %1; border-radius: 14px; padding: 4px; }")
                       .arg(c(theme::TEXT_SECONDARY));
}

// Shared by total and afficher, so a result that changes colour keeps the same size and weight.
QString style_total(const char* couleur)
{
    return QStringLiteral("QWidget { color: %1; font-weight: bold; font-size: 14px; }").arg(c(couleur));
}

QLabel* total(const QString& texte, const char* couleur, QWidget* parent)
{
    auto* label = new QLabel(texte, parent);
    label->setStyleSheet(style_total(couleur));
    return label;
}

void legende(QHBoxLayout* haut, const char* couleur, const QString& texte, QWidget* parent)
{
    auto* ligne = new QHBoxLayout;
    haut->addLayout(ligne);
    auto* pastille = new QLabel(parent);
    pastille->setFixedSize(16, 16);
    pastille->setStyleSheet(QStringLiteral("QWidget { background-color: %1; border-radius: 2px; }").arg(c(couleur)));
    ligne->addWidget(pastille);
    ligne->addWidget(new QLabel(texte, parent));
}

} // namespace

// Shows the loading text but starts no read: the figures come once refresh or a period button is
// used.
EvolutionChartWidget::EvolutionChartWidget(QWidget* parent) : QWidget(parent)
{
    setup_ui();
    _show_empty_chart(QStringLiteral("Chargement…"));
}

EvolutionChartWidget::~EvolutionChartWidget() = default;

void EvolutionChartWidget::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    // Made in place, under its final parent: see the accounting pages.
    auto* haut = new QHBoxLayout;
    layout->addLayout(haut);
    haut->setSpacing(20);
    legende(haut, theme::PELVOR_BLUE, QStringLiteral("Revenus (7xx)"), this);
    legende(haut, theme::PELVOR_RED, QStringLiteral("Charges (6xx)"), this);
    haut->addStretch();
    period_btn_3m = _create_period_btn(QStringLiteral("3 mois"));
    period_btn_6m = _create_period_btn(QStringLiteral("6 mois"));
    // The flag only gives this button the active look. current_months is not set here, so its
    // initial value has to agree with the button highlighted.
    period_btn_12m = _create_period_btn(QStringLiteral("12 mois"), true);
    haut->addWidget(period_btn_3m);
    haut->addWidget(period_btn_6m);
    haut->addWidget(period_btn_12m);

    chart_view = new QChartView(this);
    chart_view->setRenderHint(QPainter::Antialiasing);
    chart_view->setMinimumHeight(300);
    chart_view->setStyleSheet(QStringLiteral("QChartView { background-color: white; border-radius: 8px; }"));
    layout->addWidget(chart_view);

    auto* bas = new QHBoxLayout;
    layout->addLayout(bas);
    bas->setSpacing(30);
    total_revenus_label = total(QStringLiteral("Revenus: 0 FCFA"), theme::PELVOR_BLUE, this);
    total_charges_label = total(QStringLiteral("Charges: 0 FCFA"), theme::PELVOR_RED, this);
    resultat_label = total(QStringLiteral("Résultat: 0 FCFA"), theme::PELVOR_GREEN, this);
    bas->addWidget(total_revenus_label);
    bas->addWidget(total_charges_label);
    bas->addWidget(resultat_label);
    bas->addStretch();
}

// Makes a label that acts as a button. The number of months comes from the first word of its text,
// "12 mois" giving 12, so the text must begin with the number.
QLabel* EvolutionChartWidget::_create_period_btn(const QString& text, bool active)
{
    auto* btn = new QLabel(text, this);
    btn->setAlignment(Qt::AlignCenter);
    btn->setFixedSize(60, 28);
    btn->setCursor(Qt::PointingHandCursor);
    btn->setStyleSheet(style_periode(active));
    btn->setProperty("period", text.section(QLatin1Char(' '), 0, 0).toInt());
    // The filter is a child of the button and is deleted with it, so its captured btn does not
    // outlive the label.
    btn->installEventFilter(new FiltrePression(btn, [this, btn] { _on_period_click(btn); }));
    return btn;
}

// Goes over all three buttons, so exactly the clicked one ends up active and the previous one
// loses its colour. Clicking the active period again simply reads it again.
void EvolutionChartWidget::_on_period_click(QLabel* clicked_btn)
{
    for (QLabel* btn : {period_btn_3m, period_btn_6m, period_btn_12m}) {
        const bool actif = btn == clicked_btn;
        btn->setStyleSheet(style_periode(actif));
        if (actif)
            current_months = btn->property("period").toInt();
    }
    load_data(current_months);
}

// Reloads with the period last chosen, so a refresh of the page does not bring back the initial
// one.
void EvolutionChartWidget::refresh()
{
    load_data(current_months);
}

void EvolutionChartWidget::load_data(int months)
{
    using Mois = comptabilite::Lecture<std::vector<comptabilite::MoisTableauBord>>;
    // The worker gets its own copy of the service and of months; it does not touch the widget, and
    // a later click cannot change the period of a read already started.
    const comptabilite::DashboardService lecteur = service;
    m_lecture.lancer(
        this,
        [lecteur, months]() -> Mois {
            try {
                return lecteur.lire_derniers_mois(months);
            } catch (const std::exception& e) {
                spdlog::error("❌ Erreur chargement graphique: {}", e.what());
                // The failure travels back as an empty list with its message, to be shown by
                // afficher on the widget's thread.
                return {{}, phrase_pour_exception(e)};
            }
        },
        [this](const Mois& lecture) { afficher(lecture); });
}

// Takes the result of a read and shows either its error or its months. An exception while the
// chart is being built is logged and leaves an empty chart instead of leaving the slot.
void EvolutionChartWidget::afficher(const comptabilite::Lecture<std::vector<comptabilite::MoisTableauBord>>& lecture)
{
    try {
        if (!lecture.lue()) {
            // An unreadable month is no month at 0: no line, no total.
            total_revenus_label->setText(QStringLiteral("Revenus: —"));
            total_charges_label->setText(QStringLiteral("Charges: —"));
            resultat_label->setText(QStringLiteral("Résultat: —"));
            resultat_label->setStyleSheet(style_total(theme::TEXT_SECONDARY));
            _show_empty_chart(QStringLiteral("⚠️ Données indisponibles : ") + lecture.erreur);
            return;
        }
        if (lecture.valeur.empty()) {
            _show_empty_chart();
            return;
        }
        QStringList mois_noms;
        std::vector<double> revenus;
        std::vector<double> charges;
        // The totals cover the months of the chosen period only, not the whole books.
        double total_revenus = 0;
        double total_charges = 0;
        for (const auto& m : lecture.valeur) {
            mois_noms << m.mois_nom;
            revenus.push_back(double(m.chiffre_affaires));
            charges.push_back(double(m.depenses));
            total_revenus += double(m.chiffre_affaires);
            total_charges += double(m.depenses);
        }
        const double resultat = total_revenus - total_charges;
        total_revenus_label->setText(QStringLiteral("Revenus: ") + grouped_comma_fcfa(total_revenus));
        total_charges_label->setText(QStringLiteral("Charges: ") + grouped_comma_fcfa(total_charges));
        // A "+" is added from 0 upwards: 500,000 of income and 420,000 of expenses show +80,000,
        // in green. A result of 0 also gets the sign and the green, unlike the dashboard's result
        // card, which turns grey.
        resultat_label->setText(QStringLiteral("Résultat: ") + (resultat >= 0 ? QStringLiteral("+") : QString())
                                + grouped_comma_fcfa(resultat));
        resultat_label->setStyleSheet(style_total(resultat >= 0 ? theme::PELVOR_GREEN : theme::PELVOR_RED));
        _create_chart(mois_noms, revenus, charges);
    } catch (const std::exception& e) {
        spdlog::error("❌ Erreur chargement graphique: {}", e.what());
        _show_empty_chart();
    }
}

// Builds a complete chart outside the view and leaves it to _poser_ensuite. The chart takes
// ownership of the series and axes added to it, so nothing here is deleted by hand.
void EvolutionChartWidget::_create_chart(const QStringList& labels, const std::vector<double>& revenus,
                                         const std::vector<double>& charges)
{
    auto* serie_revenus = new QLineSeries;
    serie_revenus->setName(QStringLiteral("Revenus"));
    serie_revenus->setPen(QPen(theme::to_qcolor(c(theme::PELVOR_BLUE)), 3));
    auto* serie_charges = new QLineSeries;
    serie_charges->setName(QStringLiteral("Charges"));
    serie_charges->setPen(QPen(theme::to_qcolor(c(theme::PELVOR_RED)), 3));

    double max_value = 0;
    // Stops at the shorter list, so the two lines have the same number of points and neither
    // vector is read past its end.
    const size_t n = std::min(revenus.size(), charges.size());
    for (size_t i = 0; i < n; ++i) {
        serie_revenus->append(double(i), revenus[i]);
        serie_charges->append(double(i), charges[i]);
        max_value = std::max({max_value, revenus[i], charges[i]});
    }

    auto* chart = new QChart;
    chart->addSeries(serie_revenus);
    chart->addSeries(serie_charges);
    chart->setTitle(QStringLiteral("Évolution mensuelle"));
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setBackgroundVisible(false);

    // Each month's category spans half a step on either side of its point,
    // so its name stands right under the point, not between two of them.
    auto* axe_x = new QCategoryAxis;
    axe_x->setLabelsFont(QFont(QStringLiteral("Arial"), 9));
    axe_x->setGridLineVisible(true);
    axe_x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    // With 3 months the points are at 0, 1 and 2, the categories end at 0.5, 1.5 and 2.5, and the
    // axis runs from -0.5 to 2.5.
    axe_x->setStartValue(-0.5);
    for (qsizetype i = 0; i < labels.size(); ++i)
        axe_x->append(labels.at(i), double(i) + 0.5);
    axe_x->setRange(-0.5, double(labels.size()) - 0.5);
    chart->addAxis(axe_x, Qt::AlignBottom);

    auto* axe_y = new QValueAxis;
    axe_y->setLabelsFont(QFont(QStringLiteral("Arial"), 9));
    axe_y->setGridLineVisible(true);
    axe_y->setLabelFormat(QStringLiteral("%.0f"));
    axe_y->setTitleText(QStringLiteral("Montant (FCFA)"));
    // Leaves a tenth of room above the highest point: a maximum of 200,000 gives an axis up to
    // 220,000. When nothing is above 0 the axis goes to 100, since a range from 0 to 0 would have
    // no height.
    axe_y->setRange(0, max_value > 0 ? max_value * 1.1 : 100);
    chart->addAxis(axe_y, Qt::AlignLeft);

    // Comes after addSeries and addAxis, because Qt attaches a series only to an axis of the same
    // chart. Both lines share both axes, so their heights can be compared.
    for (QLineSeries* serie : {serie_revenus, serie_charges}) {
        serie->attachAxis(axe_x);
        serie->attachAxis(axe_y);
    }
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setFont(QFont(QStringLiteral("Arial"), 10));
    QFont titre(QStringLiteral("Arial"), 12);
    titre.setBold(true);
    chart->setTitleFont(titre);
    _poser_ensuite(chart);
}

// Goes straight to _poser, which also drops a chart still waiting, so older figures cannot replace
// this message a moment later.
void EvolutionChartWidget::_show_empty_chart(const QString& titre)
{
    auto* chart = new QChart;
    chart->setTitle(titre);
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setBackgroundVisible(false);
    _poser(chart);
}

void EvolutionChartWidget::_poser_ensuite(QChart* chart)
{
    // Laid out at the view's size in this turn: a chart left to its own
    // size is laid out at it first, then again in the view.
    chart->resize(chart_view->viewport()->size());
    // Holds the chart until its turn and deletes one that was still waiting, which was never in
    // the view.
    m_a_poser.reset(chart);
    apres_les_tours(this, 2, [this, chart] {
        // The captured pointer is only compared, never followed: if another chart took its place
        // meanwhile, this one is already deleted and the call does nothing.
        if (m_a_poser.get() == chart)
            _poser(m_a_poser.release());
    });
}

void EvolutionChartWidget::_poser(QChart* chart)
{
    // A chart built and not shown yet is outdated by this one.
    m_a_poser.reset();
    // setChart takes ownership of the new chart and gives the previous one back to the caller, so
    // it must be fetched before the exchange and deleted after it, or each reload would leave a
    // chart in memory.
    QChart* ancien = chart_view->chart();
    chart_view->setChart(chart);
    delete ancien;
}
