#pragma once
// Each row of a table Qt lays out drawn whole on one page: a row that a
// page's foot would split starts the next page, under the header rows Qt
// repeats there.
#include "docs/document.h"

class QTextDocument;
class QTextTable;

namespace docs {

// Keeps every row of `table`, laid out in `doc` (its page size set), whole
// on one page of `m`: a blank row before each row a page's foot would
// split, down to that foot, and none anywhere else; the first row under
// the header takes the table to the next page instead. A row taller than a
// page stays split, its cells aligned to the top. True when the table
// changed: what follows it must be laid out anew.
bool garder_lignes_entieres(QTextDocument& doc, const MiseEnPage& m, QTextTable* table);

} // namespace docs
