#pragma once
// Stockage des données comptables: the contract and the stores.
#include "comptabilite_pelvor/stockage/base.h"
#include "comptabilite_pelvor/stockage/memoire.h"
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
