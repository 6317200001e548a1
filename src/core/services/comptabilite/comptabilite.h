#pragma once
// The accounting services package of the screens: its service, the inert
// listener, the export manager, the statement generators and the validators.
#include "core/services/comptabilite/export.h"
#include "core/services/comptabilite/generators.h"
#include "core/services/comptabilite/integration.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite/validators.h"
