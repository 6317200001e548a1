#include "ui/widgets/inputs/input_support.h"

#include "ui/theme/colors.h"
#include "ui/theme/icone.h"

#include <QFocusEvent>
#include <QLabel>
#include <QStyle>

FocusLineEdit::FocusLineEdit(QWidget* parent) : QLineEdit(parent) {}

void FocusLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit focus_gained(event->reason());
}

void FocusLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit focus_lost(event->reason());
}

namespace inputs {

void set_style_flag(QWidget* widget, const char* name, bool on)
{
    if (widget->property(name).toBool() == on)
        return;
    widget->setProperty(name, on);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

QLabel* make_field_icon(const QString& icon_name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(theme::icone(icon_name, QString::fromLatin1(theme::TEXT_SECONDARY)).pixmap(16, 16));
    label->setFixedSize(16, 16);
    return label;
}

} // namespace inputs
