#pragma once
// Writing one product's movement history as a PDF. The history page hands
// the movements and filters of its last load to an ExportHistorique; until
// the PDF exporter is in the program, the stand-in below writes nothing and
// says so.
#include "core/db/models/produit.h"
#include "core/services/produit_mouvement_service.h"

#include <QString>

#include <memory>
#include <vector>

class ExportHistorique {
public:
    enum class Resultat { Ecrit, Echec, Indisponible };
    virtual ~ExportHistorique() = default;
    // `mouvements` newest first; dates "dd/MM/yyyy"; `type_filtre` as the
    // page shows it ("Tous" included). Never throws.
    virtual Resultat exporter_historique(const std::vector<MouvementDict>& mouvements, const Produit& produit,
                                         const QString& date_debut, const QString& date_fin,
                                         const QString& type_filtre, const QString& chemin_fichier) = 0;
};

class ExportHistoriqueIndisponible : public ExportHistorique {
public:
    Resultat exporter_historique(const std::vector<MouvementDict>&, const Produit&, const QString&, const QString&,
                                 const QString&, const QString&) override
    {
        return Resultat::Indisponible;
    }
};

// The exporter the history page makes when none is given.
inline std::unique_ptr<ExportHistorique> export_historique_par_defaut()
{
    return std::make_unique<ExportHistoriqueIndisponible>();
}
