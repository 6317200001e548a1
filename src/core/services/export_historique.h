#pragma once
// Writing one product's movement history as a PDF. The history page hands
// the movements and filters of its last load to an ExportHistorique; the
// program's own is ExportPDFService (core/services/export_pdf_service.h).
#include "core/db/models/produit.h"
#include "core/services/produit_mouvement_service.h"
#include "docs/document.h"

#include <QString>

#include <memory>
#include <vector>

class ExportHistorique {
public:
    // The save's own result: written, or why not in the save's words.
    using Resultat = docs::Resultat;
    virtual ~ExportHistorique() = default;
    // `mouvements` newest first; dates "dd/MM/yyyy"; `type_filtre` as the
    // page shows it ("Tous" included). Never throws.
    virtual Resultat exporter_historique(const std::vector<MouvementDict>& mouvements, const Produit& produit,
                                         const QString& date_debut, const QString& date_fin,
                                         const QString& type_filtre, const QString& chemin_fichier) = 0;
};

// The exporter the history page makes when none is given: the PDF one.
std::unique_ptr<ExportHistorique> export_historique_par_defaut();
