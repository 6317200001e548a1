/*
 * Shows one product's sales: four figures, a bar chart by month and a donut of its share of the
 * turnover. setup_ui() builds the fixed frame once, then charger_donnees() fills it, at
 * construction and again at each period click. The figures and the months are read in the calling
 * thread and shown at once. The share is read on a worker thread and shown when the watcher
 * reports the end, so its labels and donut come later than the rest. New data replaces the old
 * cards and charts; the widgets around them stay.
 */
#include "ui/widgets/produits/details/analyse_widget.h"

#include "core/db/models/formats.h"
#include "core/platform/console.h"
#include "core/utils/stock_texte.h"
#include "ui/theme/colors.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScrollArea>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The theme gives its colours as plain C strings; the style sheets and QColor below need a
// QString.
QString c(const char* couleur)
{
    return QString::fromLatin1(couleur);
}

// The radius of 15 is half the 30 px height set in create_period_btn(), which rounds the ends
// fully; the two numbers go together.
QString style_actif()
{
    // A padding of its own: the theme's would cut "12 mois" in its 70 px.
    return QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 15px;"
                          " font-weight: bold; padding: 0; }")
        .arg(c(theme::PELVOR_BLUE));
}

// Same radius and padding as the active style, so the two looks share one shape and differ in
// colours and weight.
QString style_inactif()
{
    return QStringLiteral("QPushButton { background-color: #f1f5f9; color: %1; border: none;"
                          " border-radius: 15px; padding: 0; }")
        .arg(c(theme::TEXT_SECONDARY));
}

// PELVOR_BLUE with "20" appended is the colour at alpha 0x20.
QString bleu_transparent()
{
    // The colour is split into its channels because the style sheet takes the alpha as a fourth
    // number: 0x20 is 32 out of 255, about 13 % opaque.
    QColor b(QString::fromLatin1(theme::PELVOR_BLUE));
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(b.red()).arg(b.green()).arg(b.blue()).arg(0x20);
}

// One decimal with a point whatever the system's locale: 12.34 gives "12.3". The callers add the
// percent sign.
QString pourcent(double v)
{
    return QString::number(v, 'f', 1);
}

// Each load hands the view a new chart; the one it replaces is deleted.
void poser(QChartView* vue, QChart* chart)
{
    // The old chart must be fetched before setChart(), after which the view knows the new one only
    // and has given up the old one to the caller. `chart` must be a new object: passing the chart
    // already shown would delete it while in use.
    QChart* ancien = vue->chart();
    vue->setChart(chart);
    delete ancien;
}

} // namespace

// The product is fixed for the widget's life. The interface comes first because the load writes
// straight into its labels, grid and views.
AnalyseWidget::AnalyseWidget(qint64 id, QWidget* parent) : QWidget(parent), produit_id(id)
{
    setup_ui();
    charger_donnees();
}

void AnalyseWidget::setup_ui()
{
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    // The content follows the width of the viewport, so a horizontal bar is not needed and is
    // switched off below.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; border: none; }"
        "QScrollBar:vertical { background: #f1f5f9; width: 8px; border-radius: 4px; }"
        "QScrollBar::handle:vertical { background: #cbd5e1; border-radius: 4px; min-height: 30px; }"
        "QScrollBar::handle:vertical:hover { background: #94a3b8; }"));

    // Must exist before the period buttons, which create_period_btn() makes its children.
    content_widget = new QWidget;
    content_layout = new QVBoxLayout(content_widget);
    content_layout->setContentsMargins(20, 20, 20, 20);
    content_layout->setSpacing(20);

    const QString bleu = c(theme::PELVOR_BLUE);
    auto* header = new QHBoxLayout;
    auto* titre = new QLabel(QStringLiteral("📊 ANALYSE DES VENTES"), content_widget);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 16px; font-weight: bold; color: %1; }").arg(bleu));
    header->addWidget(titre);
    header->addStretch();
    auto* period_layout = new QHBoxLayout;
    period_layout->setSpacing(10);
    btn_6m = create_period_btn(QStringLiteral("6 mois"), false);
    // The flag chooses the starting style only; the period that is read comes from current_period.
    btn_12m = create_period_btn(QStringLiteral("12 mois"), true);
    period_layout->addWidget(btn_6m);
    period_layout->addWidget(btn_12m);
    header->addLayout(period_layout);
    content_layout->addLayout(header);

    // Left empty here: afficher_stats() puts the cards in and takes them out at each load.
    stats_layout = new QGridLayout;
    stats_layout->setSpacing(15);
    content_layout->addLayout(stats_layout);

    // Named rules: a bare declaration list would also box every label and
    // chart view inside the section.
    const QString cadre = QStringLiteral(
        "QFrame#section_analyse { background: white; border-radius: 16px; border: 1px solid #e2e8f0; }");
    auto* evolution_frame = new QFrame(content_widget);
    evolution_frame->setObjectName(QStringLiteral("section_analyse"));
    evolution_frame->setStyleSheet(cadre);
    auto* evolution_layout = new QVBoxLayout(evolution_frame);
    evolution_layout->setContentsMargins(15, 15, 15, 15);
    auto* titre_evo = new QLabel(QStringLiteral("📈 ÉVOLUTION DES VENTES"), evolution_frame);
    titre_evo->setStyleSheet(QStringLiteral("QWidget { font-size: 14px; font-weight: bold; color: %1; }").arg(bleu));
    evolution_layout->addWidget(titre_evo);
    evolution_chart = new QChartView(evolution_frame);
    evolution_chart->setMinimumHeight(300);
    evolution_chart->setRenderHint(QPainter::Antialiasing);
    evolution_chart->setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));
    evolution_layout->addWidget(evolution_chart);
    auto* evo_totals = new QHBoxLayout;
    // The zero shown here is the text that remains if the first load fails.
    evo_total_qty = new QLabel(QStringLiteral("Total: 0 unités"), evolution_frame);
    evo_total_qty->setStyleSheet(QStringLiteral("QWidget { color: %1; font-weight: bold; }").arg(bleu));
    evo_totals->addWidget(evo_total_qty);
    evo_totals->addStretch();
    evo_total_ca = new QLabel(QStringLiteral("CA: 0 FCFA"), evolution_frame);
    evo_total_ca->setStyleSheet(QStringLiteral("QWidget { color: %1; font-weight: bold; }").arg(c(theme::PELVOR_GREEN)));
    evo_totals->addWidget(evo_total_ca);
    evolution_layout->addLayout(evo_totals);
    content_layout->addWidget(evolution_frame);

    auto* donut_frame = new QFrame(content_widget);
    donut_frame->setObjectName(QStringLiteral("section_analyse"));
    // The same sheet works for both sections because both carry the object name its rule selects.
    donut_frame->setStyleSheet(evolution_frame->styleSheet());
    auto* donut_layout = new QVBoxLayout(donut_frame);
    donut_layout->setContentsMargins(15, 15, 15, 15);
    auto* titre_donut = new QLabel(QStringLiteral("🍩 PART DANS LE CHIFFRE D'AFFAIRES"), donut_frame);
    titre_donut->setStyleSheet(QStringLiteral("QWidget { font-size: 14px; font-weight: bold; color: %1; }").arg(bleu));
    donut_layout->addWidget(titre_donut);
    donut_chart = new QChartView(donut_frame);
    donut_chart->setMinimumHeight(250);
    donut_chart->setRenderHint(QPainter::Antialiasing);
    donut_chart->setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));
    donut_layout->addWidget(donut_chart);
    auto* info_layout = new QHBoxLayout;
    info_layout->setSpacing(20);
    // These three labels keep their starting texts until the share is read, apart from the rank,
    // which shows "…" while the read is running.
    ca_produit_label = new QLabel(QStringLiteral("💰 CA produit: 0 FCFA"), donut_frame);
    ca_produit_label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-weight: bold; font-size: 13px; }").arg(bleu));
    ca_total_label = new QLabel(QStringLiteral("🏢 CA total: 0 FCFA"), donut_frame);
    ca_total_label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 13px; }").arg(c(theme::TEXT_SECONDARY)));
    rang_label = new QLabel(QStringLiteral("🏆 Rang: -"), donut_frame);
    rang_label->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-weight: bold; font-size: 13px; }").arg(c(theme::PELVOR_ORANGE)));
    info_layout->addWidget(ca_produit_label);
    info_layout->addWidget(ca_total_label);
    info_layout->addWidget(rang_label);
    donut_layout->addLayout(info_layout);
    content_layout->addWidget(donut_frame);

    // Takes up the spare height, so the sections stay at the top of a tall window.
    content_layout->addStretch();
    // The scroll area becomes the owner of the content. It is handed over once its layout is set,
    // as QScrollArea requires for the content to show.
    scroll->setWidget(content_widget);
    main_layout->addWidget(scroll);
}

QPushButton* AnalyseWidget::create_period_btn(const QString& texte, bool actif)
{
    auto* b = new QPushButton(texte, content_widget);
    b->setFixedSize(70, 30);
    b->setCursor(Qt::PointingHandCursor);
    // The hover colour goes with the inactive style alone: the active button does not react to the
    // mouse.
    b->setStyleSheet(actif ? style_actif()
                           : style_inactif() +
                                 QStringLiteral("QPushButton:hover { background-color: %1; }").arg(bleu_transparent()));
    // The button's text doubles as its key: on_period_click() compares it to "6 mois", so a
    // changed label must be changed there as well.
    connect(b, &QPushButton::clicked, this, [this, texte] { on_period_click(texte); });
    return b;
}

void AnalyseWidget::on_period_click(const QString& period)
{
    // Any text other than "6 mois" counts as 12 months. The number is kept as a string, which
    // charger_donnees() turns back into an int, so it has to be stored before the reload.
    const int mois = period == QLatin1String("6 mois") ? 6 : 12;
    current_period = QString::number(mois);
    btn_6m->setStyleSheet(period == QLatin1String("QWidget { 6 mois }") ? style_actif() : style_inactif());
    btn_12m->setStyleSheet(period == QLatin1String("QWidget { 12 mois }") ? style_actif() : style_inactif());
    charger_donnees();
}

// Reads the figures and the months, then starts the read of the share. That last step stands
// outside the try, so it runs even after a failure here; it takes no period, so its result covers
// the same span for 6 and 12 months.
void AnalyseWidget::charger_donnees()
{
    try {
        const int mois = current_period.toInt();
        // Both reads come before either display: if the second one throws, the cards are not
        // renewed beside a chart of the former load.
        const auto stats = AnalyseService::get_stats_ventes(produit_id);
        const auto evolution = AnalyseService::get_evolution_ventes(produit_id, mois);
        afficher_stats(stats);
        afficher_evolution(evolution);
    } catch (const std::exception& e) {
        // The failure goes to the console only; the page keeps what it showed before.
        platform::console(QStringLiteral("Erreur chargement analyse: ") + QString::fromUtf8(e.what()));
    }
    lire_performance();
}

// Starts the read of the share and returns at once. m_part_en_cours stays true from here until the
// result of the newest read is shown.
void AnalyseWidget::lire_performance()
{
    m_part_en_cours = true;
    rang_label->setText(QStringLiteral("🏆 Rang: …"));
    // One watcher serves every load. Connecting it once matters: a connection per load would run
    // the display several times for one result. It is connected before setFuture(), so a read that
    // ends very quickly is still reported.
    if (!m_part) {
        m_part = new QFutureWatcher<PartCa>(this);
        connect(m_part, &QFutureWatcherBase::finished, this, [this] {
            // The watcher follows the newest read only (a new load replaces
            // the future it watches), so an older share is never shown.
            if (!m_part->future().isFinished())
                return;
            // This runs in the widget's thread, where the labels may be touched, and result() does
            // not wait since the future is finished.
            m_part_en_cours = false;
            afficher_performance(m_part->result());
        });
    }
    // The worker gets a copy of the id and does not touch the widget, which may be destroyed while
    // the read is still running. A read replaced by a newer one is not stopped; its result is
    // simply left aside.
    const qint64 id = produit_id;
    // The service catches its own failures: the future always holds a result.
    m_part->setFuture(QtConcurrent::run([id] { return AnalyseService::get_part_dans_ca_total(id); }));
}

// The card has no parent yet: adding it to the grid gives it one. The colour marks both the left
// edge and the value.
QWidget* AnalyseWidget::create_stat_card(const QString& titre, const QString& valeur, const QString& couleur)
{
    auto* card = new QFrame;
    card->setFixedHeight(80);
    // The rule names the card alone: on its labels (frames too) it drew a
    // bordered box around each text.
    card->setObjectName(QStringLiteral("carte_stat"));
    card->setStyleSheet(QStringLiteral("QFrame#carte_stat { background-color: white; border-radius: 12px;"
                                       " border: 1px solid #e2e8f0; border-left: 4px solid %1; }")
                            .arg(couleur));
    auto* l = new QVBoxLayout(card);
    l->setContentsMargins(15, 10, 15, 10);
    auto* t = new QLabel(titre, card);
    t->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 11px; }").arg(c(theme::TEXT_SECONDARY)));
    l->addWidget(t);
    auto* v = new QLabel(valeur, card);
    v->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 18px; font-weight: bold; }").arg(couleur));
    l->addWidget(v);
    return card;
}

void AnalyseWidget::afficher_stats(const std::optional<StatsVentesProduit>& stats)
{
    // Old cards leave the grid now, so a second load never lays new cards
    // over ones still waiting for deletion.
    while (QLayoutItem* item = stats_layout->takeAt(0)) {
        // Out of the grid, the card is still a visible child of the page until its deletion, which
        // waits for the event loop; hiding it keeps it from being painted over the new ones.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands the layout item to the caller, and deleting it does not delete the widget
        // it held.
        delete item;
    }
    // Without figures the grid stays empty, the old cards being gone already.
    if (!stats)
        return;
    const struct {
        QString titre, valeur, couleur;
    } cartes[] = {
        {QStringLiteral("💰 Chiffre d'affaires"), grouped_comma(stats->ca_total) + QStringLiteral(" FCFA"),
         c(theme::PELVOR_BLUE)},
        {QStringLiteral("📦 Quantités vendues"), texte_quantite(stats->total_vendu) + QStringLiteral(" unités"),
         c(theme::PELVOR_GREEN)},
        {QStringLiteral("🛒 Nombre de ventes"), QString::number(stats->nb_ventes) + QStringLiteral(" ventes"),
         c(theme::PELVOR_ORANGE)},
        {QStringLiteral("📊 Prix moyen"), grouped_comma(stats->prix_moyen) + QStringLiteral(" FCFA"),
         QStringLiteral("#8b5cf6")},
    };
    // Two cards per row: i = 0, 1, 2, 3 go to (0,0), (0,1), (1,0), (1,1). The bound of 4 must
    // follow the number of entries in `cartes`.
    for (int i = 0; i < 4; ++i)
        stats_layout->addWidget(create_stat_card(cartes[i].titre, cartes[i].valeur, cartes[i].couleur), i / 2, i % 2);
}

// Draws a new bar chart from the months in the order given and sums them for the two totals under
// it. Those totals therefore cover the chosen period, unlike the cards above, whose read takes no
// period.
void AnalyseWidget::afficher_evolution(const std::vector<VentesMois>& evolution)
{
    // An empty list also resets both totals, which would otherwise keep the sums of the former
    // load.
    if (evolution.empty()) {
        auto* vide = new QChart;
        vide->setTitle(QStringLiteral("Aucune donnée de vente"));
        poser(evolution_chart, vide);
        evo_total_qty->setText(QStringLiteral("Total: 0 unités"));
        evo_total_ca->setText(QStringLiteral("CA: 0 FCFA"));
        return;
    }
    auto* series = new QBarSeries;
    auto* bar_set = new QBarSet(QStringLiteral("Ventes"));
    QStringList categories;
    double total_qty = 0, total_ca = 0;
    // Bars and labels are added in step: bar i belongs to category i. QBarCategoryAxis takes a
    // given label once, so the month word is enough for up to 12 months in a row; a longer span
    // would repeat a word and leave bars without a label of their own.
    for (const auto& m : evolution) {
        bar_set->append(m.quantite);
        // The month word alone: "juin" and "juil." must stay two categories.
        categories << m.mois.section(QLatin1Char(' '), 0, 0);
        total_qty += m.quantite;
        total_ca += m.ca;
    }
    bar_set->setColor(QColor(c(theme::PELVOR_BLUE)));
    series->append(bar_set);
    auto* chart = new QChart;
    // The chart takes ownership of the series, and below of the axes. A series can be attached to
    // an axis only when both are in the same chart, hence addSeries() and addAxis() before
    // attachAxis().
    chart->addSeries(series);
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setBackgroundVisible(false);
    chart->legend()->hide();
    auto* axe_x = new QBarCategoryAxis;
    axe_x->append(categories);
    axe_x->setLabelsFont(QFont(QStringLiteral("Arial"), 9));
    axe_x->setGridLineVisible(false);
    chart->addAxis(axe_x, Qt::AlignBottom);
    series->attachAxis(axe_x);
    auto* axe_y = new QValueAxis;
    axe_y->setLabelsFont(QFont(QStringLiteral("Arial"), 9));
    axe_y->setGridLineVisible(true);
    // The scale keeps the fraction of goods sold by the kilo: whole numbers
    // read 0 on every line under a bar of 0.27 sack.
    axe_y->setLabelFormat(QStringLiteral("%.12g"));
    axe_y->setTitleText(QStringLiteral("Quantités"));
    axe_y->setTitleFont(QFont(QStringLiteral("Arial"), 10));
    chart->addAxis(axe_y, Qt::AlignLeft);
    series->attachAxis(axe_y);
    poser(evolution_chart, chart);
    evo_total_qty->setText(QStringLiteral("📊 Total: ") + texte_quantite(total_qty) + QStringLiteral(" unités"));
    evo_total_ca->setText(QStringLiteral("💰 CA: ") + grouped_comma(total_ca) + QStringLiteral(" FCFA"));
}

// Called when the background read ends. The labels are written before the test on the total, so
// they are up to date even when there is no donut to draw.
void AnalyseWidget::afficher_performance(const PartCa& p)
{
    ca_produit_label->setText(QStringLiteral("💰 CA produit: ") + grouped_comma(p.ca_produit) + QStringLiteral(" FCFA"));
    ca_total_label->setText(QStringLiteral("🏢 CA total: ") + grouped_comma(p.ca_total) + QStringLiteral(" FCFA"));
    // No rank and a rank of 0 are shown alike, as a dash.
    rang_label->setText(p.rang && *p.rang != 0
                            ? QStringLiteral("🏆 Rang: #%1 sur tous les produits").arg(*p.rang)
                            : QStringLiteral("🏆 Rang: -"));
    // Without turnover there is nothing to share out: a plain titled chart replaces the donut, so
    // an old one does not stay on display.
    if (p.ca_total <= 0) {
        auto* vide = new QChart;
        vide->setTitle(QStringLiteral("Aucune vente sur l'année"));
        vide->setBackgroundVisible(false);
        poser(donut_chart, vide);
        return;
    }
    const QFont police(QStringLiteral("Arial"), 10);
    auto* series = new QPieSeries;
    // Qt sizes the slice from the amount, while the percentage in the text comes from the service.
    // With 25000 out of 100000 and a percentage of 25, this slice reads "(25.0%)" and the other
    // one holds 75000 and reads "(75.0%)".
    auto* part = series->append(QStringLiteral("Ce produit\n%1 FCFA\n(%2%)")
                                    .arg(grouped_comma(p.ca_produit), pourcent(p.pourcentage)),
                                p.ca_produit);
    part->setColor(QColor(c(theme::PELVOR_BLUE)));
    part->setLabelVisible(true);
    part->setLabelFont(police);
    part->setLabelColor(QColor(c(theme::PELVOR_BLUE)));
    const double autres = p.ca_total - p.ca_produit;
    // A product that makes the whole turnover leaves 0 for the others, and the donut is then one
    // full slice without a second label.
    if (autres > 0) {
        auto* reste = series->append(QStringLiteral("Autres produits\n%1 FCFA\n(%2%)")
                                         .arg(grouped_comma(autres), pourcent(100.0 - p.pourcentage)),
                                     autres);
        reste->setColor(QColor(QStringLiteral("#e2e8f0")));
        reste->setLabelVisible(true);
        reste->setLabelFont(police);
        reste->setLabelColor(QColor(c(theme::TEXT_SECONDARY)));
    }
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setBackgroundVisible(false);
    QFont titre(QStringLiteral("Arial"), 14);
    titre.setBold(true);
    chart->setTitleFont(titre);
    chart->setTitle(QStringLiteral("📊 ") + pourcent(p.pourcentage) + QStringLiteral("% du CA total"));
    // The hole turns the pie into a ring; its size is a fraction of the plot area and has to stay
    // below that of the pie.
    series->setHoleSize(0.4);
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(police);
    // The chart goes to the view once complete, and the one it replaces is deleted there.
    poser(donut_chart, chart);
    donut_chart->setRenderHint(QPainter::Antialiasing);
}
