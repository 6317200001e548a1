#pragma once
// A second, constant default document kept beside the configuration store;
// the store builds its own defaults (Settings::get_defaults).
#include "core/config/json_ordonne.h"

namespace config {

const JsonValue& DEFAULTS();

} // namespace config
