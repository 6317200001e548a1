#pragma once
// The record package: registers every table of the shop, in the fixed order
// of the registry, before any table is created or queried.
#include <QStringList>

class Registry;

void register_models(Registry& registry);

// The names of the shop's own tables, the ones every shop file holds (a
// restore refuses a file without them).
QStringList tables_boutique();
