#pragma once
// A QTextDocument its caller builds (a dialog's report, a summary) written
// as PDF or sent to the default printer. The document is printed as it
// stands: its own page size when it has one, else A4 with `marges_mm`.
#include "docs/document.h"

class QTextDocument;

namespace docs {

// Writes `doc` as a PDF through a QSaveFile (the old file stays when it
// fails). Never throws.
Resultat enregistrer_document_texte(const QTextDocument& doc, const QString& chemin, double marges_mm = 15.0);

// Prints `doc` on the system's default printer under the job name `titre`.
// A machine without a default printer gets a French message, no dialog.
Resultat imprimer_document_texte(const QTextDocument& doc, const QString& titre, double marges_mm = 15.0);

} // namespace docs
