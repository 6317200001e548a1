#pragma once
// A QTextDocument its caller builds (a dialog's report, a summary) written
// as PDF or sent to a printer the user picked. The document is printed as it
// stands: its own page size when it has one, else A4 with `marges_mm`.
#include "docs/document.h"

class QPrinter;
class QTextDocument;

namespace docs {

// Writes `doc` as a PDF through a QSaveFile (the old file stays when it
// fails). Never throws.
Resultat enregistrer_document_texte(const QTextDocument& doc, const QString& chemin, double marges_mm = 15.0);

// Prints `doc` on `imprimante`, a printer the user picked (an A4 document
// never goes to the default printer unasked: it may be the ticket queue),
// under the job name `titre`.
Resultat imprimer_document_texte(const QTextDocument& doc, QPrinter& imprimante, const QString& titre,
                                 double marges_mm = 15.0);

} // namespace docs
