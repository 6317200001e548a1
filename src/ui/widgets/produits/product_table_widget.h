#pragma once
// The product list of the stock dialog: a title bar, a six-column table
// (name, category, stock, unit price, stock value, actions) coloured by the
// stock left, and a footer with the count and the totals. It announces the
// user's requests by signals carrying the product id.
//
// The rows come from the readers it is handed (the dialog's controller): a
// page at a time, as the table is scrolled down to them, with the filter
// applied by the reader (in SQL), so a catalogue of 100 000 products opens
// at once. The action buttons of a row are made when the row comes into view.
// A search that finds nothing says so where the rows would be.
#include "core/controllers/produit_controllers.h"
#include "core/db/models/produit.h"

#include <QAbstractTableModel>
#include <QFutureWatcher>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QTableView;

// The rows of the product list, read a page at a time from a reader.
class ModeleProduits : public QAbstractTableModel {
    Q_OBJECT
public:
    using LecturePage = std::function<std::vector<Produit>(
        const QString& terme, const std::optional<produit_controllers::produit_commun::PositionListe>& apres, int nombre)>;

    // A page fills the view a few times over: what a keystroke reads.
    static constexpr int kParPage = 50;
    static constexpr int kColonneActions = 5;

    explicit ModeleProduits(QObject* parent = nullptr);

    void set_lecture(LecturePage lecture) { m_lecture = std::move(lecture); }
    // Starts the list again under `terme` with its first page. A read that
    // fails reaches the caller and leaves the rows as they were.
    void recharger(const QString& terme);

    // The product of a row already read; none outside them.
    const Produit* produit(int ligne) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    // The next page; a failed read is announced and ends the list there.
    void fetchMore(const QModelIndex& parent) override;

signals:
    void lecture_impossible(const QString& message);

private:
    LecturePage m_lecture;
    QString m_terme;
    std::vector<Produit> m_lignes;
    bool m_fin = true;
};

class ProductTableWidget : public QWidget {
    Q_OBJECT
public:
    using LectureResume = std::function<produit_controllers::produit_commun::ResumeListe(const QString& terme)>;
    using LectureNombre = std::function<qint64(const QString& terme)>;
    using LectureNombreRapide = std::function<std::optional<qint64>(const QString& terme)>;

    explicit ProductTableWidget(QWidget* parent = nullptr);
    // Waits for a count still running.
    ~ProductTableWidget() override;

    // Where the rows and the list's figures are read. The count of a
    // filtered list: by `rapide` when it has it at once; else by `nombre`,
    // run off the GUI thread (so it must touch no widget and no object of
    // that thread), the footer showing "…" until it ends; without them, by
    // `resume`.
    void set_source(ModeleProduits::LecturePage pages, LectureResume resume, LectureNombre nombre = {},
                    LectureNombreRapide rapide = {});
    // Shows the products matching `terme` (blank: all) and the footer, the
    // columns fitted to the rows in view; a failed read reaches the caller,
    // the rows shown stay.
    void charger(const QString& terme = QString());
    // The figures of the whole list (no filter) at the last charger().
    const produit_controllers::produit_commun::ResumeListe& resume_total() const { return m_total; }
    void clear_table();
    // "0", "3 kg", "1,234.6 kg".
    static QString format_stock(double quantite, const QString& unite);

    // The rows under `search_term` (the figures of the whole list kept from
    // the last charger()), its failure logged and the rows kept.
    void filter_products(const QString& search_term);
    void update_filter_count(const QString& search_term);
    void update_statistics(qint64 count, double total_value, double total_stock);
    // The products under the filter, whether read yet or not (-1 while
    // they are being counted).
    int get_visible_row_count() const;

    QWidget* create_actions_widget(qint64 produit_id);
    void show_context_menu(const QPoint& position);
    static QString get_context_menu_style();

    // Makes the action cells of the rows now in view (called on scroll,
    // resize, filter and fill).
    void creer_actions_visibles();

    QFrame* table_header = nullptr;
    QTableView* table = nullptr;
    ModeleProduits* modele = nullptr;
    QFrame* footer = nullptr;
    QLabel* label_count = nullptr;
    QLabel* label_total_value = nullptr;
    QLabel* label_total_stock = nullptr;

signals:
    void produit_clicked(qint64 produit_id);
    void produit_approvisionner(qint64 produit_id);
    void produit_modifier(qint64 produit_id);
    void produit_supprimer(qint64 produit_id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void setup_ui();
    void setup_table_header();
    void setup_table();
    void setup_table_footer();
    void setup_styles();
    // The rows and the count under `terme`, the whole list's figures kept.
    void appliquer_filtre(const QString& terme);
    void afficher_message();

    // Counts `terme` off the GUI thread, or after the count running now.
    void compter(const QString& terme);
    void compte_termine();

    LectureResume m_resume;
    LectureNombre m_nombre;
    LectureNombreRapide m_rapide;
    produit_controllers::produit_commun::ResumeListe m_total;
    qint64 m_filtres = 0;
    QString m_terme;                          // the filter shown, trimmed
    QLabel* m_aucun_produit = nullptr;        // over the rows' place, shown when a search finds none
    QFutureWatcher<std::optional<qint64>>* m_compte = nullptr;
    QString m_terme_compte;                   // what the running count reads
    std::optional<QString> m_terme_suivant;   // asked while it ran
};
