#pragma once
// The record package: registers every table of the shop, in the fixed order
// of the registry, before any table is created or queried.
class Registry;

void register_models(Registry& registry);

