#pragma once
// Dialogue de gestion des dépenses - PelvorPOS 360 Édition.
//
// The expenses window: four cards, a filter bar (search, category, period)
// and the newest hundred expenses of the chosen category and period. The
// cards are totals over the whole of the category and period filters, not
// over the rows shown; the search narrows the loaded rows (category,
// description, beneficiary). A new expense goes from the form to the
// window's own controller and is never dropped: the busy mark only thins
// reloads. The window reloads on the controller's notices.
#include "core/controllers/depense_controller.h"
#include "core/db/models/depense.h"
#include "ui/widgets/boite_texte.h"

#include <QDate>
#include <QDialog>
#include <QMap>
#include <QPoint>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QShortcut;
class QTableWidget;
class QVBoxLayout;
class VenteCard;

class DepenseDialog : public QDialog {
    Q_OBJECT
public:
    // `utilisateur_id`: the logged-in user, for the till movements.
    explicit DepenseDialog(QWidget* parent = nullptr, std::optional<qint64> utilisateur_id = std::nullopt);
    ~DepenseDialog() override;

    // "Tous" then the sixteen categories; the six periods.
    static const QStringList& CATEGORIES();
    static const QStringList& PERIODES();

    void load_depenses();
    void ajouter_depense();
    void _handle_ajout_depense(const QVariantMap& data);
    // (start, end) as "yyyy-MM-dd", both empty for "Tout" or any other text.
    std::pair<QString, QString> _get_dates_periode(const QString& periode) const;
    void _filter_depenses();
    void _refresh_data();
    void _show_success_message(const boite::Phrase& message);
    // The PAIEMENT column: the mode's label, "-" when there is none.
    static QString _get_mode_paiement(const Depense& depense);
    // The table's texts: "05 mars 2024", "1,234,567 FCFA".
    static QString texte_date(const QDate& date);
    static QString texte_montant_table(double montant);

    // The local date used as today (tests fix it).
    std::function<QDate()> aujourdhui = [] { return QDate::currentDate(); };

    std::unique_ptr<DepenseController> controller;
    std::vector<Depense> depenses;             // the last load, newest first
    std::vector<const Depense*> affichees;     // those the search keeps
    CartesDepenses cartes;
    QMap<QString, VenteCard*> stat_labels;     // by card title

    QPushButton* btn_nouvelle = nullptr;
    QPushButton* btn_minimize = nullptr;
    QPushButton* btn_close = nullptr;
    QLineEdit* search_input = nullptr;
    QComboBox* categorie_filter = nullptr;
    QComboBox* periode_filter = nullptr;
    QTableWidget* table = nullptr;
    QShortcut* shortcut_f2 = nullptr;
    QShortcut* shortcut_f5 = nullptr;
    QShortcut* shortcut_ctrl_f = nullptr;
    QShortcut* shortcut_esc = nullptr;

    bool _processing = false;
    bool _adding = false;
    bool _showing_message = false;
    bool _rechargement_demande = false;   // asked while busy: runs when the mark clears
    int nombre_chargements = 0;   // loads carried out (the busy mark drops some)

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setup_ui();
    void setup_header(QVBoxLayout* main_layout);
    void setup_stats_cards(QVBoxLayout* parent_layout);
    void setup_filter_bar(QVBoxLayout* parent_layout);
    void setup_table(QVBoxLayout* parent_layout);
    void setup_connections();
    void setup_shortcuts();
    void recharger();
    void appliquer_recherche();
    void _refresh_table();
    void _update_stats();
    void _on_depense_ajoutee(qint64 depense_id);
    void _on_depense_supprimee(qint64 depense_id);
    void _on_erreur(const QString& message);
    // Clears the busy mark and runs the reload asked for meanwhile, if any.
    void liberer_traitement();

    QWidget* header = nullptr;
    bool is_dragging = false;
    QPoint drag_position;
};
