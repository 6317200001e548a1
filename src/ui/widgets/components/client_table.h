#pragma once
// The customer list of the customer window: one row per customer with the
// name over the location, the telephone over the e-mail, the debt in red or
// green, and four action buttons (view, pay, edit, delete) that emit the
// row's customer id.
//
// The rows' data live here, in row order; cell widgets (and the row's
// vertical-header item with its id) are built for the rows in view only,
// once the rows are in, so ten thousand customers load and filter at once.
// A row scrolled into view gets its cells then. When the rows are replaced
// (a keystroke in the search), the cells already made for the rows in view
// are filled again with their new customer, not made anew.
#include <QFrame>
#include <QString>

#include <set>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

class ClientTable : public QFrame {
    Q_OBJECT
public:
    struct Ligne {
        qint64 id = 0;
        QString name, location, phone, email;
        double debt = 0.0;
    };

    explicit ClientTable(QWidget* parent = nullptr);

    // Appends many rows at once, as add_client for each in order.
    void add_clients(std::vector<Ligne> lignes);
    // Replaces every row by `lignes`, shown from the top.
    void remplacer(std::vector<Ligne> lignes);
    void add_client(qint64 client_id, const QString& name, const QString& location, const QString& phone,
                    const QString& email, double debt);
    void update_client_debt(qint64 client_id, double new_debt);
    void remove_client(qint64 client_id);
    void clear_all();
    int get_client_count() const;
    // The customer id of a row (0 outside the table).
    qint64 client_id_at(int row) const;

    // Builds the cells of `row` now if they are not there yet (tests, and
    // callers that read a row's widgets).
    void materialiser_ligne(int row);

    QTableWidget* table = nullptr;

    static QString texte_dette(double debt);

signals:
    void view_client_signal(qint64 client_id);
    void edit_client_signal(qint64 client_id);
    void pay_client_signal(qint64 client_id);
    void delete_client_signal(qint64 client_id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setup_ui();
    void prevoir_materialisation();
    int trouver_ligne(qint64 client_id) const;
    void materialiser_visibles();
    // Puts row `row`'s customer into the cells already made for it.
    void remplir_ligne(int row);
    void liberer_ligne(int row);

    QWidget* _create_client_widget(const QString& name, const QString& location);
    QWidget* _create_contact_widget(const QString& phone, const QString& email);
    QWidget* _create_debt_widget(double debt);
    QWidget* _create_actions_widget(qint64 client_id, const QString& client_name);
    QPushButton* _create_action_button(const QString& icon_name, const QString& color, const QString& tooltip);

    std::vector<Ligne> m_lignes;
    std::set<int> m_faites;   // the rows whose cells are made
    bool m_materialisation_prevue = false;
};
