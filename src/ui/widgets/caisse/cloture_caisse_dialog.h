#pragma once
// The evening closing of the till: the counted cash against the theoretical
// balance with the gap shown as it is typed, free observations, the closing
// report as a PDF in the "clotures" folder, and the validation (a gap asks
// first): the page's `enregistreur` keeps the closing, and only a kept
// closing is announced through cloture_effectuee (a refusal leaves the
// dialog open, nothing typed lost).
#include "ui/widgets/inputs/spin_nombre.h"
#include "core/controllers/caisse_controller.h"
#include "core/db/models/mouvement_caisse.h"
#include "core/pdf/pdf_cloture_caisse.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <vector>

class GlisseurFenetre;
class QLabel;
class QPushButton;
class QTextEdit;
class QVBoxLayout;

class ClotureCaisseDialog : public QDialog {
    Q_OBJECT

public:
    explicit ClotureCaisseDialog(QWidget* parent = nullptr, QDate date = QDate(), double solde_theorique = 0,
                                 double total_entrees = 0, double total_sorties = 0, int nb_operations = 0,
                                 std::vector<MouvementCaisse> mouvements = {}, QString operateur = QString());

    // Keeps the validated closing; none: nothing is kept.
    std::function<ResultatCaisse(const DonneesCloture&)> enregistreur;

    // What opens the written report (tests put a recorder here).
    static std::function<bool(const QString&)>& ouvreur();

    // Amount text of the dialog: "1,250,000" (no currency).
    static QString montant(double valeur);

    // The closing data as it stands (counted cash and gap read now).
    DonneesCloture donnees() const;
    // The report's path: <app folder>/clotures/cloture_yyyyMMdd.pdf.
    QString chemin_rapport() const;

    const QDate date;
    const double solde_theorique;
    const double total_entrees;
    const double total_sorties;
    const int nb_operations;
    const std::vector<MouvementCaisse> mouvements;
    const QString operateur;            // empty: "Système"

    QLabel* lbl_theorique = nullptr;
    inputs::SpinNombre* solde_reel_input = nullptr;
    QLabel* lbl_ecart = nullptr;
    QLabel* lbl_total_entrees = nullptr;
    QLabel* lbl_total_sorties = nullptr;
    QLabel* lbl_nb_operations = nullptr;
    QTextEdit* observations_input = nullptr;
    QPushButton* btn_close = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_imprimer = nullptr;
    QPushButton* btn_valider = nullptr;
    GlisseurFenetre* glisseur = nullptr;   // drags the window by its header

public slots:
    void calculer_ecart();
    void valider_cloture();
    void imprimer_cloture();

signals:
    void cloture_effectuee();

private:
    void setup_ui();
    void setup_header(QVBoxLayout* main_layout);
};
