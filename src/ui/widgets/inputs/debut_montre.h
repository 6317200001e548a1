#pragma once
// A line field the program fills with a stored text (a name, an address,
// a product picked in a search): QLineEdit::setText leaves its cursor at
// the end, so a text longer than the field shows its end, cut in the middle
// of a letter at the field's left edge. Set through `montrer_le_debut`, the
// field shows the text from its start; the user's next keystroke still
// goes where it went (the text's end), unless the user placed the cursor.
#include <QString>

class QLineEdit;

namespace inputs {

void montrer_le_debut(QLineEdit& champ, const QString& texte);

} // namespace inputs
