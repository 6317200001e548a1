#pragma once
// "Package pour l'export PDF": the document base and the three exporters
// built on it, as one include.
#include "core/services/pdf_export/base.h"
#include "core/services/pdf_export/shopping_list_exporter.h"
#include "core/services/pdf_export/invoice_exporter.h"
#include "core/services/pdf_export/report_exporter.h"
