#pragma once
// The supplier list of the supplier window: one row per supplier with the
// name over the address, the contact, telephone and e-mail, the debt in red
// (or "✓ À jour" in green) and the row's action buttons, which emit the
// supplier's id. The pay button exists only while the row's debt is above 0.
//
// As in the customer table, the rows' values live here in row order and the
// cell widgets (with the row's vertical-header item holding its id) are
// built for the rows in view only, so thousands of suppliers load at once.
#include <QFrame>
#include <QString>

#include <vector>

class QPushButton;
class QTableWidget;

class FournisseurTable : public QFrame {
    Q_OBJECT
public:
    struct Ligne {
        qint64 id = 0;
        QString name, contact, phone, email;
        double debt = 0.0;
        QString adresse;
    };

    explicit FournisseurTable(QWidget* parent = nullptr);

    void add_fournisseur(qint64 fournisseur_id, const QString& name, const QString& contact, const QString& phone,
                         const QString& email, double debt, const QString& adresse = QString());
    // Appends many rows at once, as add_fournisseur for each in order.
    void add_fournisseurs(std::vector<Ligne> lignes);
    void update_fournisseur_debt(qint64 fournisseur_id, double new_debt);
    void remove_fournisseur(qint64 fournisseur_id);
    void clear_all();
    int get_fournisseur_count() const;
    // The supplier id of a row (0 outside the table).
    qint64 fournisseur_id_at(int row) const;
    // Builds the cells of `row` now if they are not there yet.
    void materialiser_ligne(int row);

    static QString texte_dette(double debt);

    QTableWidget* table = nullptr;

signals:
    void view_fournisseur_signal(qint64 fournisseur_id);
    void edit_fournisseur_signal(qint64 fournisseur_id);
    void pay_fournisseur_signal(qint64 fournisseur_id);
    void delete_fournisseur_signal(qint64 fournisseur_id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setup_ui();
    void prevoir_materialisation();
    void ajuster_colonnes();
    void materialiser_visibles();
    int trouver_ligne(qint64 fournisseur_id) const;

    QWidget* _create_fournisseur_widget(const QString& name, const QString& adresse);
    QWidget* _create_debt_widget(double debt);
    QWidget* _create_actions_widget(qint64 fournisseur_id, const QString& fournisseur_name, double debt);
    QPushButton* _create_action_button(const QString& icon_name, const QString& color, const QString& tooltip);

    std::vector<Ligne> m_lignes;
    bool m_materialisation_prevue = false;
};
