#pragma once
// The paged sales history (the history tab of the sales dialog): twenty
// sales a page, newest first, filtered by date range, customer and payment
// state, with a pagination bar and per-row view and print buttons. Every
// filter runs in the database; each load counts the selection and reads one
// page, then fills the table once the query is done.
#include <QIcon>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLayout;
class QPushButton;
class QTableWidget;

class JournalVenteWidget : public QWidget {
    Q_OBJECT
public:
    explicit JournalVenteWidget(QObject* controller = nullptr, QWidget* parent = nullptr);

    QObject* controller = nullptr;   // the host's sales controller, kept only
    int current_page = 1;
    const int items_per_page = 20;
    qint64 total_items = 0;

    QCheckBox* date_filter_check = nullptr;
    QDateEdit* date_debut = nullptr;
    QDateEdit* date_fin = nullptr;
    QComboBox* client_combo = nullptr;
    QComboBox* type_combo = nullptr;
    QPushButton* btn_filtrer = nullptr;
    QPushButton* btn_reset = nullptr;
    QTableWidget* table = nullptr;
    QLabel* page_info = nullptr;
    QPushButton* btn_prev = nullptr;
    QPushButton* btn_page1 = nullptr;
    QPushButton* btn_page2 = nullptr;
    QPushButton* btn_page3 = nullptr;
    QPushButton* btn_next = nullptr;

    int total_pages() const;

signals:
    void refresh_needed();

public slots:
    void toggle_date_filter(bool checked);
    void filter_ventes();
    void reset_filters();
    void refresh();
    void go_to_page(int page);
    void load_ventes();
    void voir_details(qint64 facture_id);
    void imprimer_facture(qint64 facture_id);

private:
    void setup_ui();
    void setup_pagination(QLayout* parent_layout);
    void setup_connections();
    void load_clients();
    void update_pagination_info();
    void update_pagination_buttons(std::optional<int> pages = std::nullopt);
    QWidget* create_actions_widget(qint64 facture_id);

    QIcon m_icone_voir;
    QIcon m_icone_imprimer;
};
