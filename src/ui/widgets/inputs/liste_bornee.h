#pragma once
// A combo box whose items may be longer than any window (a customer's name
// of hundreds of characters): each item keeps its whole text, the box is
// sized by a minimum number of characters rather than by its longest item,
// and its open list stays within the box's window, the texts cut with "…"
// there; the chosen text is cut alike in the closed box, whole in its
// tooltip (choix_coupe.h).
#include <QComboBox>

namespace inputs {

// The width, in characters, of a box that lists names: a usual name's length,
// whatever the longest item.
inline constexpr int CARACTERES_D_UNE_LISTE_DE_NOMS = 20;

class ListeBornee : public QComboBox {
    Q_OBJECT
public:
    explicit ListeBornee(int caracteres, QWidget* parent = nullptr);

    void showPopup() override;
};

} // namespace inputs
