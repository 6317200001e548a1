#pragma once
// The installation record (category "installation"): version, day of
// installation, first connection, system, login name and status, written
// by the first load that finds the category empty and kept afterwards.
#include "core/controllers/parametres/base_controller.h"

class InstallationController : public BaseParametreController {
    Q_OBJECT
public:
    InstallationController();

    // The stored record; on an empty category, the six keys built, stored
    // and returned. A category that cannot be read is not an empty one:
    // nothing is written then and the (empty) map comes back.
    parametres::Parametres charger() override;

    QString get_version() const;            // "2.0.0" when absent
    QString get_date_installation() const;  // "" when absent
    bool is_initialise() const;             // statut == "initialise"
    void set_initialise();
};
