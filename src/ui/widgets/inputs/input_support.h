#pragma once
// Shared pieces of the composite input fields.
#include "core/utils/devise_utils.h"

#include <QLineEdit>
#include <QList>
#include <QString>

class QEvent;
class QHBoxLayout;
class QLabel;
class QTableWidget;

// Line edit that tells its focus changes after its own handling of them, so
// that a field can reformat its text once Qt is done with the event.
class FocusLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FocusLineEdit(QWidget* parent = nullptr);

signals:
    void focus_gained(Qt::FocusReason reason);
    void focus_lost(Qt::FocusReason reason);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

namespace inputs {

// Name of the dynamic property that stands for the focus of the inner editor
// (stylesheets have no :focus-within): Field[focusWithin="true"].
inline constexpr char FOCUS_WITHIN[] = "focusWithin";
// Dynamic property of a field whose text is refused: Field[invalide="true"].
inline constexpr char INVALID[] = "invalide";

// Sets a boolean dynamic property and re-polishes the widget, so that the
// stylesheet rules selecting it take effect now.
void set_style_flag(QWidget* widget, const char* name, bool on);

// The 16 x 16 grey icon that opens every field.
QLabel* make_field_icon(const QString& icon_name, QWidget* parent);

// The frame every field shares: its object name, height and styled
// background, a row with the usual margins, and the field icon first in it.
struct FieldRow {
    QHBoxLayout* layout = nullptr;
    QLabel* icon = nullptr;
};
FieldRow init_field(QWidget* field, const QString& object_name, const QString& icon_name);

// The editable look of a field of class `field_class` whose editor is of
// class `editor_class`: white face, hover and focus borders, transparent
// editor and labels. `field_rules` go after the field's own rules, `extra_rules`
// at the end. Literal colours: a field keeps its white face and dark text
// under every theme, and its labels never take the theme's window background.
QString field_style(const QString& field_class, const QString& editor_class, const QString& field_rules = {},
                    const QString& extra_rules = {});

// The focus of the inner editor, carried onto the field's FOCUS_WITHIN flag.
// Losing the focus to a popup (a calendar, a context menu) keeps the edit in
// progress: focus_left() then leaves the flag on and returns false.
void focus_entered(QWidget* field);
bool focus_left(QWidget* field, Qt::FocusReason reason);
// The same from a FocusIn / FocusOut event of the editor (other events are ignored).
void follow_focus(QWidget* field, QEvent* event);

// An amount typed in a plain line edit: the edit takes no locale validator
// (a validator's fix-up under one locale turns "2000,75" into "200,075"),
// aligns right and shows its text's problem as a tooltip and a red border
// (property invalide); on leaving it shows the number it read. Every amount
// field reads its text with lire_montant_champ(), the one rule of
// lire_montant() with the field's `regle` (a sign, whole FCFA): the same
// text, the same value, under every system locale. Spin boxes are
// inputs::SpinNombre (spin_nombre.h). What it shows once read is written by
// `ecrire` (a price: texte_prix), or else as typed numbers are (texte_saisie).
using EcritureNombre = QString (*)(double valeur);
void preparer_champ_montant(QLineEdit* edit, RegleSaisie regle = {}, EcritureNombre ecrire = nullptr);
MontantLu lire_montant_champ(const QLineEdit* edit);

// The number cells of a table (a sub-unit's factor and price) follow the
// same rule: a cell of one of `colonnes` shows the number it read once
// edited, or keeps its text, tinted, with the reason as tooltip.
// lire_cellule() is what the screen saves.
void preparer_cellules_nombre(QTableWidget* table, QList<int> colonnes, RegleSaisie regle = {},
                              EcritureNombre ecrire = nullptr);
MontantLu lire_cellule(const QString& texte, RegleSaisie regle = {});

// A frameless line edit whose focus changes reach the field's handlers.
template <typename Field>
FocusLineEdit* make_focus_line_edit(Field* field, void (Field::*gained)(Qt::FocusReason),
                                    void (Field::*lost)(Qt::FocusReason))
{
    auto* edit = new FocusLineEdit(field);
    edit->setFrame(false);
    QObject::connect(edit, &FocusLineEdit::focus_gained, field, gained);
    QObject::connect(edit, &FocusLineEdit::focus_lost, field, lost);
    return edit;
}

} // namespace inputs
