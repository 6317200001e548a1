#pragma once
// Imports products from the first sheet of an XLSX workbook. The first row
// names the columns: "nom", "categorie", "unite_base", "prix_unitaire",
// "code_bar" and, optionally, "quantite" (initial stock in the base unit).
// Each valid row becomes one product through the controller's `ajouter`
// (its stock as an initial-stock movement). Each cell is read by the rule of
// the product form's field it stands for: a price whole FCFA above 0 and at
// most the form's bound, a quantity as the initial stock takes it; a row
// without a name, with a figure those rules refuse or a barcode already
// given is shown refused with its sentence and not stored. A file that cannot be read
// creates nothing. After the import a summary is shown, then
// import_finished is emitted.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace produit_controllers {
class ProduitController;
}

struct LigneImport {
    int numero = 0;        // row number in the sheet
    QString nom;           // as read, for the preview
    QString categorie;
    QString unite;
    QString code_barre;
    QString prix_lu;       // the cells' texts, shown for a refused row
    QString quantite_lue;
    double prix = 0.0;     // as read, when taken
    double quantite = 0.0;
    QVariantMap produit;   // the creation record; empty when refused
    QString refus;         // "Ligne 3 : nom manquant"
};

class ExcelImporter : public QWidget {
    Q_OBJECT
public:
    ExcelImporter(QWidget* parent, produit_controllers::ProduitController* controller, const QString& chemin);

    // The rows read, valid or refused; empty with erreur() for an
    // unreadable file.
    const std::vector<LigneImport>& lignes() const { return m_lignes; }
    const QString& erreur() const { return m_erreur; }

    // Creates the valid rows, shows the summary, emits import_finished.
    void importer();
    // The summary of the last import.
    const QString& resume() const { return m_resume; }

    // Each row read by the rules of the product form's fields; a row they
    // refuse carries the field's sentence.
    static std::vector<LigneImport> lire_lignes(const QString& chemin, QString* erreur);
    // Why `ligne`'s barcode cannot be stored: an earlier row taken holds it
    // (`lignes_avant`: code -> row number), or a product of the file; empty
    // when none does.
    static QString refus_du_code_barre(const LigneImport& ligne, const QHash<QString, int>& lignes_avant,
                                       produit_controllers::ProduitController* controller);

    QPushButton* btn_importer = nullptr;
    QPushButton* btn_annuler = nullptr;
    QTableWidget* apercu = nullptr;

signals:
    void import_finished();

private:
    produit_controllers::ProduitController* m_controller;
    QString m_chemin;
    std::vector<LigneImport> m_lignes;
    QString m_erreur;
    QString m_resume;
};
