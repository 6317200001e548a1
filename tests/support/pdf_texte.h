#pragma once
// Reading back the PDFs the program writes: their text (pdftotext, one page
// or all) and their page count (pdfinfo), as the tests check texts and
// structure rather than positions.
#include <QString>

namespace test_support {

// The text of `chemin` (page `page` from 1, or every page with 0), laid out
// as on the page (a table row on one line), or in poppler's reading order
// with `disposition` false; empty when poppler cannot read the file.
QString texte_pdf(const QString& chemin, int page = 0, bool disposition = true);

// The file's page count, 0 when it is no readable PDF.
int pages_pdf(const QString& chemin);

} // namespace test_support
