#pragma once
// A combo box whose items are stored texts (names, units, accounts): Qt
// draws its chosen text clipped by the box, cut in the middle of a letter.
// Once given to `couper_le_choix`, the box draws it cut with "…" to its
// field, whole in its tooltip; an editable box keeps its line as typed,
// shown from its start after a choice, its whole text in its tooltip.
class QComboBox;

namespace inputs {

void couper_le_choix(QComboBox& box);

} // namespace inputs
