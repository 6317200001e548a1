#pragma once
// The details dialog's "📋 Mouvements de stock" page: one product's stock
// movements over a period, of one type or all, oldest first, above a row
// with the product's stock now; the loaded movements can go to a PDF.
#include "core/db/models/produit.h"
#include "core/services/export_historique.h"
#include "core/services/produit_mouvement_service.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTableWidget;

class HistoriqueWidget : public QWidget {
    Q_OBJECT
public:
    explicit HistoriqueWidget(qint64 produit_id, QWidget* parent = nullptr,
                              std::unique_ptr<ExportHistorique> export_service = nullptr);

    void charger_produit();
    void charger_donnees();
    void refresh() { charger_donnees(); }
    QString formater_stock(double quantite_base) const;
    void ajouter_ligne_total_stock();
    void exporter_pdf();

    qint64 produit_id = 0;
    std::unique_ptr<ExportHistorique> export_service;
    std::optional<Produit> produit;
    std::vector<MouvementDict> mouvements_actuels;  // newest first, as read
    QDateEdit* date_debut = nullptr;
    QDateEdit* date_fin = nullptr;
    QComboBox* type_filter = nullptr;
    QPushButton* btn_filtrer = nullptr;
    QPushButton* btn_export = nullptr;
    QTableWidget* table = nullptr;

    // The save-file chooser and the viewer; tests put their own in place.
    // ".pdf" is put on a chosen path that lacks it: the chooser puts it on
    // before asking about an existing file.
    std::function<QString(QWidget* parent, const QString& suggere)> choisir_chemin;
    std::function<bool(const QString& chemin)> ouvrir;

private:
    void setup_ui();

    // The filters of the last load: an export takes these with all their
    // movements, so its header and rows agree.
    QDate m_debut_charge;
    QDate m_fin_charge;
    QString m_type_charge = QStringLiteral("Tous");
};
