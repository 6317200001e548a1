#pragma once
// Shared pieces of the composite input fields.
#include <QLineEdit>
#include <QString>

class QLabel;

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

} // namespace inputs
