#pragma once
// The purchase history tab: the shop's purchases of a period, newest first,
// with their totals and a payment status each, a search that narrows the
// loaded rows as the user types, and per row a details box and a print notice.
// It reads the database itself; the purchase window reloads it after each
// recorded purchase (load_achats).
#include <QDate>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace achats {

// One purchase as the load read it; it stays readable after the unit of work.
struct AchatHistorique {
    qint64 ID_Facture = 0;
    std::optional<QString> Date_Facture;   // the stored text; none when missing
    QString Type_Facture;
    double Total_Montant = 0.0;            // a missing amount reads 0
    double Montant_Paye = 0.0;
    std::optional<QString> Nom_Fournisseur;   // none without a supplier
};

class HistoriqueAchatWidget : public QWidget {
    Q_OBJECT

public:
    explicit HistoriqueAchatWidget(QWidget* parent = nullptr);

    // (first day, last day), both included; none: no bound.
    using Periode = std::pair<std::optional<QDate>, std::optional<QDate>>;
    Periode get_dates_periode(const QString& periode) const;
    // Today's date for the periods; tests set a fixed day.
    static std::function<QDate()>& horloge();

    // The purchases of the days given (both included), newest first, undated
    // last. Errors reach the caller.
    static std::vector<AchatHistorique> lire_achats(const std::optional<QDate>& date_debut,
                                                    const std::optional<QDate>& date_fin);

    // Reads the purchases of the chosen period and shows those that match the
    // search text. A failure is printed and leaves the screen as it was.
    void load_achats();
    // Narrows the loaded rows to the search text (number, date, supplier,
    // case ignored), without reading the database.
    void filter_achats();

    QWidget* create_actions_widget(const AchatHistorique& achat);
    void voir_details(const AchatHistorique& achat);
    void imprimer_facture(const AchatHistorique& achat);

    // The rows shown now, in order, and the cells of one of them: the table
    // builds a row's cells when it comes into view.
    const AchatHistorique& achat_affiche(int row) const { return m_charges[size_t(m_vues[size_t(row)])].achat; }
    void materialiser_ligne(int row);

    QLineEdit* search_input = nullptr;
    QComboBox* periode_filter = nullptr;
    QPushButton* btn_refresh = nullptr;
    QTableWidget* table = nullptr;
    QLabel* total_achats = nullptr;
    QLabel* nb_achats = nullptr;

signals:
    void refresh_needed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setup_ui();
    void remplir();
    void ajuster_colonnes();
    void materialiser_visibles();

    struct Charge {
        AchatHistorique achat;
        QString cle;   // number, date and supplier, case-folded, for the search
    };
    std::vector<Charge> m_charges;
    std::vector<int> m_vues;   // indices in m_charges of the rows shown
    QIcon m_icone_voir;
    QIcon m_icone_imprimer;
};

} // namespace achats
