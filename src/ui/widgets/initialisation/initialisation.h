#pragma once
// The books' set-up assistant and its balances form.
#include "ui/widgets/initialisation/initialisation_wizard.h"
#include "ui/widgets/initialisation/soldes_form.h"
