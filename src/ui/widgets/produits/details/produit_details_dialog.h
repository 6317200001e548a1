#pragma once
// One product examined and worked on: under a blue header naming it, its
// information, its stock movements, its inventory and its sales analysis.
// The dialog holds no business logic: it announces every change of the
// information or inventory page through produit_mise_a_jour, and after a
// stock change has the history and analysis pages read again, after a
// change of the information every other page and its own header. Each page
// reads the product itself; no transaction stays open while it is shown.
#include "core/db/models/produit.h"

#include <QDialog>
#include <QString>

class EtiquetteElidee;
class QFrame;
class QPushButton;
class QTabWidget;
class HistoriqueWidget;
class AnalyseWidget;
class InventaireWidget;
class InfoWidget;

class ProduitDetailsDialog : public QDialog {
    Q_OBJECT
public:
    // `utilisateur`: the logged-in user's name, for the movements the
    // inventory page records.
    ProduitDetailsDialog(const Produit& produit, const QString& utilisateur, QWidget* parent = nullptr);

    void on_produit_modifie(qint64 produit_id);
    void on_stock_modifie(qint64 produit_id);

    Produit produit;
    qint64 produit_id = 0;
    QString utilisateur;
    QTabWidget* tabs = nullptr;
    InfoWidget* info_widget = nullptr;
    HistoriqueWidget* historique_widget = nullptr;
    InventaireWidget* inventaire_widget = nullptr;
    AnalyseWidget* analyse_widget = nullptr;
    QPushButton* btn_close = nullptr;

signals:
    void produit_mise_a_jour(qint64 produit_id);

private:
    void setup_ui();
    QFrame* create_header();

    EtiquetteElidee* m_titre = nullptr;   // the header's name
};
