#pragma once
// The shop's own invoice layout as its module keeps it: the layout of the
// printing side's FactureDorvik with the sample identity of the shop's
// modules as fallbacks (name, street address, telephone, town, country,
// logo below the picture folder) and a fixed town in the date label.
#include "core/printing/pdf/facture_dorvik.h"

namespace facture_dorvik {

class FactureDorvik : public pdf::FactureDorvik {
public:
    FactureDorvik();

    // The stored identity with this module's fallbacks; the fallback record
    // when the store cannot be read (logged).
    static pdf::EntrepriseDorvik _load_entreprise_info();
    static pdf::EntrepriseDorvik _default_entreprise_info();

    QString libelle_date() const override;
    QString adresse_repli() const override;
};

} // namespace facture_dorvik
