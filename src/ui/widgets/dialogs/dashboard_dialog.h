#pragma once
// The management dashboard: a frameless window with the sales of today, of
// the month, of the year and of all time (today against yesterday), the
// months of this year as bars and the five products with the highest
// revenue. It opens at once: the figures are read on workers (the cards, the
// months, the best products, each in a read-only unit of work of its own)
// when built and at each refresh (F5 or the header's button), and each part
// says "Chargement…" until its first values arrive; a refresh keeps the
// figures shown until the new ones replace them. It writes nothing, and
// opens the sales journal (button or Ctrl+J). Dragged by its blue header.
#include <QDate>
#include <QDialog>
#include <QPoint>
#include <QRectF>
#include <QSizeF>

class GlisseurFenetre;

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace tableau_bord {
struct Cartes;
struct MeilleurProduit;
} // namespace tableau_bord

class QBoxLayout;
class QChart;
class QGraphicsSimpleTextItem;
class QChartView;
class QFrame;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QShortcut;
class QTableWidget;
class QVBoxLayout;

namespace graphique_ventes {

// Where one bar's value label goes, in the chart's coordinates.
struct Etiquette {
    QRectF rect;             // the room the text takes (turned: its height is the text's width)
    bool visible = false;    // else its bar shows it on hover only
    bool dedans = false;     // inside the top of its bar (no room above), in white
    bool verticale = false;  // inside, turned a quarter to read upwards (the bar is too narrow)
};

// One label per bar (`barres`, each bar's rectangle), centred on its bar:
// above its top; else, when no room is left above, inside the bar's top
// when the bar holds it, turned upwards when the bar is tall enough but too
// narrow. The largest values are placed first; a label that would overlap
// one already placed, or leave `zone` (the plot), stays hidden. So no two
// shown labels overlap and none is cut at an edge.
std::vector<Etiquette> placer(const QRectF& zone, const std::vector<QRectF>& barres, const std::vector<QSizeF>& tailles,
                              const std::vector<double>& valeurs);

} // namespace graphique_ventes

class DashboardDialog : public QDialog {
    Q_OBJECT
public:
    explicit DashboardDialog(QWidget* parent = nullptr);
    ~DashboardDialog() override;

    // The screen the journal button opens, built with the dashboard as parent
    // and run modally: the sales journal (JournalVenteDialog). Emptied, the
    // button says the module is not available; tests put their own.
    using FabriqueJournal = std::function<std::unique_ptr<QDialog>(QWidget* parent)>;
    static FabriqueJournal& fabrique_journal();

    // Reloads every figure (F5, the refresh button).
    void refresh();
    // Starts the reads of the cards, the chart and the best products on
    // workers; each part is filled when its read ends (a read started before
    // is never shown once a newer one runs). A failed read keeps what the
    // part showed and is logged; never shown, the part says it is unavailable.
    void load_data();
    // True from load_data() until every part of the newest load has arrived.
    bool chargement_en_cours() const;
    void ouvrir_journal_ventes();

    // The widgets the figures are written into.
    GlisseurFenetre* glisseur = nullptr;   // drags the window by its header
    QPropertyAnimation* anim = nullptr;
    QShortcut* shortcut_f5 = nullptr;
    QShortcut* shortcut_journal = nullptr;
    QShortcut* shortcut_esc = nullptr;
    QLabel* date_label = nullptr;
    QPushButton* btn_journal = nullptr;
    QPushButton* btn_refresh = nullptr;
    QPushButton* btn_minimize = nullptr;
    QPushButton* btn_fermer = nullptr;
    QFrame* card_jour = nullptr;
    QFrame* card_mois = nullptr;
    QFrame* card_annee = nullptr;
    QFrame* card_total = nullptr;
    QLabel* val_jour = nullptr;
    QLabel* val_mois = nullptr;
    QLabel* val_annee = nullptr;
    QLabel* val_total = nullptr;
    QLabel* sub_jour = nullptr;
    QLabel* sub_mois = nullptr;
    QLabel* sub_annee = nullptr;
    QLabel* sub_total = nullptr;
    QLabel* chart_title = nullptr;
    QLabel* year_label = nullptr;
    QChart* chart = nullptr;
    QChartView* chart_view = nullptr;
    // The bars' value labels ("@value FCFA"), one per month, drawn by the
    // dialog so that they never overlap nor leave the plot; a hidden one
    // shows as its bar's tooltip.
    std::vector<QGraphicsSimpleTextItem*> etiquettes;
    QLabel* total_produits = nullptr;
    QTableWidget* table = nullptr;

    // The day the figures are computed for (the machine's date by default);
    // tests move it.
    std::function<QDate()> aujourdhui = [] { return QDate::currentDate(); };

signals:
    // Every part of the newest load has arrived (or failed).
    void chargement_termine();

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void setup_ui();
    void setup_header();
    void setup_cards(QBoxLayout* parent_layout);
    // The chart's and the best products' sections, below the cards, made
    // after the window's first paint: until then `chart`, `chart_view`,
    // `chart_title`, `year_label`, `table` and `total_produits` are null.
    // Their shadows and layout come a turn later; the parts read are shown
    // from then on.
    void setup_lower_sections();
    void achever_sections_basses();
    std::tuple<QFrame*, QLabel*, QLabel*> create_card(const QString& title, const QString& value, const QString& color,
                                                      const QString& subtitle, const QString& icon_name,
                                                      QWidget* parent);
    void setup_chart_section(QBoxLayout* parent_layout);
    void setup_chart(QWidget* parent);
    void setup_top_products(QBoxLayout* parent_layout);
    void setup_animations();
    void setup_shortcuts();

    // What arrived from the workers, shown on the GUI thread.
    void afficher_cartes(const tableau_bord::Cartes& cartes);
    void update_comparisons(double ventes_jour, double ventes_hier);
    void plot_sales(int year, const std::array<double, 12>& sales);
    // Places the value labels over the bars as they stand now.
    void placer_etiquettes();
    // The label of month `index` in the series' form ("2460382 FCFA").
    QString texte_etiquette(int index) const;
    void load_top_products(const std::vector<tableau_bord::MeilleurProduit>& top_products);
    void part_arrivee(int generation);
    // A part that arrived is shown in a turn of the event loop of its own,
    // and never before the window's first paint: filling a card, the bars
    // and the table in the turn that paints the whole window first held the
    // GUI thread past a frame.
    void afficher_plus_tard(std::function<void()> afficher);
    void planifier_affichage();
    void afficher_suivante();

    std::array<double, 12> m_ventes{};

    std::deque<std::function<void()>> m_a_afficher;
    bool m_affichage_prevu = false;
    bool m_sections_achevees = false;   // the lower sections laid out: parts may be shown

    int m_generation = 0;
    int m_parts_attendues = 0;

    QVBoxLayout* m_main_layout = nullptr;
    QVBoxLayout* m_content_layout = nullptr;
    QWidget* m_content = nullptr;   // the scrolled content, which paints the frames' shadows
    QFrame* m_header = nullptr;
};
