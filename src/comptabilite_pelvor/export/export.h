#pragma once
// Export des données comptables: the accounting exporters, each built on one
// engine. Their constructors never fail; every export answers a boolean and,
// as a job, a docs::Resultat.
#include "comptabilite_pelvor/export/banana.h"
#include "comptabilite_pelvor/export/excel.h"
#include "comptabilite_pelvor/export/export_sql.h"
#include "comptabilite_pelvor/export/json_export.h"
#include "comptabilite_pelvor/export/pdf.h"
