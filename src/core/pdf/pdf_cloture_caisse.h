#pragma once
// The day's cash closing report (A4): balances, the movement summary, the
// detail of the operations, the observations and the operator's signature.
#include "core/db/models/mouvement_caisse.h"
#include "core/pdf/pdf_base.h"

#include <optional>
#include <vector>

// What the closing dialog hands to the report.
struct DonneesCloture {
    QString date;                           // "dd/MM/yyyy"
    std::optional<QString> operateur;       // absent: "Système"
    double solde_theorique = 0.0;
    double solde_reel = 0.0;
    double ecart = 0.0;                     // counted less theoretical
    double total_entrees = 0.0;
    double total_sorties = 0.0;
    int nb_entrees = 0;
    int nb_sorties = 0;
    std::vector<MouvementCaisse> mouvements;    // empty: no detail section
    QString observations;                       // empty: no section
};

class PDFClotureCaisse : public PDFBase {
public:
    PDFClotureCaisse();

    // Lays the report out and writes it; throws std::runtime_error (French
    // reason) when the file cannot be written, leaving no new file.
    void generer_cloture(const QString& chemin_fichier, const DonneesCloture& donnees);

    // Amount text of the report: "1,250,000 FCFA".
    static QString montant(double valeur);
};
