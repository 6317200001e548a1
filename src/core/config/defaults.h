#pragma once
// A second, constant default document kept beside the configuration store;
// the store builds its own defaults (Settings::get_defaults).
#include "comptabilite_pelvor/utils/json_ordonne.h"

namespace config {

// The ordered JSON value lives in the accounting library, which core may include.
using JsonValue = comptabilite_pelvor::utils::JsonValue;

const JsonValue& DEFAULTS();

} // namespace config
