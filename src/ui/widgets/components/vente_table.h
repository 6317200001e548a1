#pragma once
// The sales table of the sales journal (eight columns, one row per sale, a
// status badge and view / print / PDF buttons per row), the sale details
// dialog, and the sale invoice document with its printing and PDF output.
//
// The table keeps the sale record (FicheVente) of each row. A row's items and
// its customer, status and action widgets are built when the row comes into
// view (the first rows at once), and a refill (clear_all, then add_vente)
// writes the new sales into the rows already built instead of building them
// again: refilling the table with thousands of sales then costs only the
// rows the user sees.
#include "core/services/vente_service.h"

#include <QDialog>
#include <QFrame>
#include <QMessageBox>
#include <QMetaType>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>
#include <memory>

class QPrinter;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTimer;

Q_DECLARE_METATYPE(FicheVente)

// ---- the invoice document (also used by the sales journal) ------------------------

// The invoice of one sale as rich text; every record value is escaped text.
QString generer_facture_html(const FicheVente& vente);

// What an output did: the file written, or the printer that took the job,
// or a French failure message. Reporting it is left to the caller.
struct SortieFacture {
    bool ok = false;
    QString chemin;       // the PDF written (a print to a file too); empty when a printer took it
    QString imprimante;   // the printer that took the job
    QString message;      // French failure message when !ok; empty when the user cancelled
};

// Prints the invoice on a printer the user picks in the print dialog
// over `parent` (never the ticket queue), or on `imprimante` already picked;
// with no printer the dialog proposes chemin_pdf_facture(). Done only once
// the print system took the job, or the file holds the invoice.
SortieFacture imprimer_facture(const FicheVente& vente, QWidget* parent);
SortieFacture imprimer_facture(const FicheVente& vente, QPrinter& imprimante);
// Writes "factures/facture_<invoice>.pdf" below the application folder,
// replacing an earlier file of that sale.
SortieFacture exporter_facture_pdf(const FicheVente& vente);
// The path exporter_facture_pdf() writes for that sale.
QString chemin_pdf_facture(const FicheVente& vente);
// What the shop is told of a print that went: "Facture FAC-0003 envoyée à
// l'imprimante « Q »", or "Facture FAC-0003 enregistrée dans « chemin »"
// for a print to a file (the invoice number isolated).
QString annonce_d_impression(const FicheVente& vente, const SortieFacture& sortie);

// ---- the sales table ----------------------------------------------------------------

class VenteTable : public QFrame {
    Q_OBJECT
public:
    explicit VenteTable(QWidget* parent = nullptr);
    ~VenteTable() override;

    // Appends one row; identifiers are not checked (duplicates allowed).
    void add_vente(const FicheVente& vente);
    // The record kept for that row, or none.
    std::optional<FicheVente> get_vente_data(int row) const;
    // Removes the first row with that identifier.
    void remove_vente(qint64 vente_id);
    void clear_all();
    int get_vente_count() const;

    // "1 234 FCFA" (ties to even) and "05/03/2024" (other texts unchanged).
    static QString _format_money(double amount);
    static QString _format_date(const QString& date_str);

    // Builds the cell widgets of a row now if it has none yet (true then).
    bool construire_cellules(int row);
    // Puts the sales added so far into the table and builds the rows in view
    // now, so the next paint shows them (otherwise done a moment later).
    void afficher_maintenant();

    // The table, with every sale added so far in it and the items of every
    // row built (a reader of its items sees them all; cell widgets still come
    // with the rows in view).
    QTableWidget* table();

signals:
    void view_vente_signal(qint64 vente_id);
    void print_vente_signal(qint64 vente_id);
    void export_pdf_signal(qint64 vente_id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setup_ui();
    void cellules_visibles();
    // Gives the table a row for each sale added since the last call, all at
    // once: one row count change instead of one per sale.
    void vider_attente() const;
    // The items of a row, unless it has them already.
    void remplir_ligne(int row) const;
    // A built row shows its record again after a refill (items and widgets).
    void reecrire_ligne(int row) const;
    static void ecrire_statut(QWidget* cellule, const QString& status);

    QWidget* _create_client_widget(const QString& client, const QString& client_phone) const;
    QWidget* _create_status_widget(const QString& status) const;
    QWidget* _create_actions_widget(qint64 vente_id, const QString& invoice);
    QPushButton* _create_action_button(const QString& icon_name, const QString& color, const QString& tooltip) const;

    enum Modele { Numero, Date, Montant, Paye, Reste, Solde, NombreModeles };
    std::unique_ptr<QTableWidgetItem> m_modeles[NombreModeles];
    QTableWidget* m_table = nullptr;
    QTimer* m_differe = nullptr;
    // One record per row, in row order (added ones included): the first
    // m_nombre. Those after them are cleared ones kept so that a refill
    // copies into their storage instead of allocating it again.
    std::vector<FicheVente> m_fiches;
    size_t m_nombre = 0;
    mutable int m_en_table = 0;         // rows the table has (the others are still to add)
    mutable bool m_modification = false;   // rows are being added or removed: build nothing
    mutable bool m_refill = false;         // cleared since the last flush: the built rows are rewritten
    bool m_a_mesurer = false;      // rows were added since the columns were fitted
};

// ---- the sale details dialog --------------------------------------------------------

class VenteDetailsDialog : public QDialog {
    Q_OBJECT
public:
    explicit VenteDetailsDialog(const FicheVente& vente_data, QWidget* parent = nullptr);

    const FicheVente& vente_data() const { return m_vente; }
    // The box of the last print or export (for tests), while it is open.
    QMessageBox* dernier_message() const { return m_message.data(); }

public slots:
    void _print_invoice();
    void _export_pdf();

private:
    void setup_ui();
    void annoncer(const SortieFacture& sortie, const QString& succes);

    FicheVente m_vente;
    QPointer<QMessageBox> m_message;
};
