#pragma once
// The sales journal: four statistic cards, a filter bar (text, status, date
// range) and the sales table, over the sales of the chosen date range. The
// range is loaded through the sales service (again when a date changes);
// text and status filter the loaded list in memory. A sale's row opens its
// invoice, prints it or writes its PDF; the header prints or exports every
// sale shown. The journal reloads when a sale is validated or a customer
// payment recorded anywhere in the program (hub), or on its module signals.
//
// Frameless, modal, 1200 x 680, dragged by its header. It lives for one
// opening: JournalVenteDialog::ouvrir(parent).
#include "core/services/vente_service.h"

class GlisseurFenetre;

#include <QDialog>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QShortcut;
class QVBoxLayout;
class ToastNotification;
class VenteStatsWidget;
class VenteTable;

struct StatsJournal {
    qint64 total_ventes = 0;
    double chiffre_affaires = 0.0;
    qint64 ventes_payees = 0;
    double credits_impayes = 0.0;
};

class JournalVenteDialog : public QDialog {
    Q_OBJECT
public:
    explicit JournalVenteDialog(QWidget* parent = nullptr);

    // Builds a journal, runs it modally, and ends it when it closes.
    static int ouvrir(QWidget* parent);

    // The statistics of a list of sales ("paid": nothing left to pay).
    static StatsJournal statistiques(const std::vector<FicheVente>& ventes);

    std::vector<FicheVente> ventes;            // the loaded date range, newest first
    std::vector<FicheVente> filtered_ventes;   // what the table shows

    VenteStatsWidget* stats_widget = nullptr;
    QLineEdit* search_input = nullptr;
    QComboBox* status_filter = nullptr;
    QDateEdit* date_from = nullptr;
    QDateEdit* date_to = nullptr;
    QPushButton* btn_reset = nullptr;
    VenteTable* vente_table = nullptr;
    QPushButton* btn_print = nullptr;
    QPushButton* btn_export = nullptr;
    QPushButton* btn_fermer = nullptr;

    // The last notice (also written on the console as "🔔 " + message).
    QString dernier_message() const { return m_dernier_message; }
    bool dernier_message_erreur() const { return m_dernier_erreur; }
    bool en_chargement() const { return _processing; }
    int nombre_chargements = 0;   // loads started (one asked during another runs after it)

public slots:
    void load_ventes();
    void filter_ventes();
    void reset_filters();
    void on_view_vente(qint64 vente_id);
    void on_print_vente(qint64 vente_id);
    void on_export_pdf(qint64 vente_id);
    void print_all();
    // Asks before a batch to files writes over `existantes` of its `total`
    // files standing in `dossier`: whether to replace them ("Remplacer").
    bool remplacer_les_factures(int existantes, int total, const QString& dossier);
    void export_all_pdf();
    void on_vente_ajoutee(qint64 vente_id, const QVariantMap& data);
    void on_vente_modifiee(qint64 vente_id, const QVariantMap& data);
    void on_paiement_effectue(qint64 vente_id, double montant);

protected:

private:
    void setup_ui();
    void setup_header(QVBoxLayout* layout);
    void setup_filter_bar(QVBoxLayout* parent_layout);
    void setup_table(QVBoxLayout* parent_layout);
    void setup_connections();
    void setup_shortcuts();
    void update_stats(const StatsJournal& stats);
    void refresh_table();
    // Reads the chosen date range through the sales service.
    std::vector<FicheVente> lire_ventes() const;
    // Reads the range and filters it; a failure is shown in a box, `apres`
    // runs once the load (or the box) is over.
    void recharger(const std::function<void()>& apres = {});
    const FicheVente* vente_affichee(qint64 vente_id) const;
    void show_toast(const QString& message, bool erreur = false);
    void print_invoice(const FicheVente& vente);
    void export_pdf(const FicheVente& vente);

    bool _processing = false;
    bool m_recharger = false;      // a reload was asked while the guard was on
    GlisseurFenetre* glisseur = nullptr;   // drags the window by its header
    QWidget* m_header = nullptr;
    ToastNotification* m_toast = nullptr;
    QShortcut* shortcut_f5 = nullptr;
    QShortcut* shortcut_ctrl_f = nullptr;
    QShortcut* shortcut_esc = nullptr;
    QString m_dernier_message;
    bool m_dernier_erreur = false;
    std::vector<FicheVente> m_reserve;   // records of earlier passes, reused by the next
};
