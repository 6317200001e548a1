/*
 * Puts a calendar icon and a QDateEdit in one frame and mirrors the editor's focus on that frame.
 * The editor holds the only copy of the date. Whether the user or set_date() changes it, its
 * dateChanged signal goes through the private slot and out again as the field's own signal. Focus
 * takes another path, through the event filter installed on the editor.
 */
#include "ui/widgets/inputs/date_input.h"

#include "ui/widgets/inputs/input_support.h"

#include <QDateEdit>
#include <QHBoxLayout>

DateInput::DateInput(QWidget* parent) : QWidget(parent)
{
    const inputs::FieldRow row =
        inputs::init_field(this, QStringLiteral("dateInput"), QStringLiteral("fa5s.calendar-alt"));
    QHBoxLayout* layout = row.layout;
    icon_label = row.icon;

    date_edit = new QDateEdit(this);
    date_edit->setCalendarPopup(true);
    date_edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date_edit->setFrame(false);
    connect(date_edit, &QDateEdit::dateChanged, this, &DateInput::_on_date_changed);
    layout->addWidget(date_edit);
    // The slot is already connected, so this sends dateChanged, but nobody outside can be
    // listening while the constructor runs.
    date_edit->setDate(QDate::currentDate());
    date_edit->installEventFilter(this);

    setStyleSheet(inputs::field_style(QStringLiteral("DateInput"), QStringLiteral("QDateEdit"), QString(),
                                      // No drop-down of its own: the field's calendar
                                      // icon stands for it, and the theme's arrow
                                      // would be drawn half in a drop-down of no width.
                                      QStringLiteral("QDateEdit::drop-down {\n"
                                                     "    border: none;\n"
                                                     "    width: 0px;\n"
                                                     "}\n"
                                                     "QDateEdit::down-arrow {\n"
                                                     "    image: none;\n"
                                                     "    width: 0px;\n"
                                                     "    height: 0px;\n"
                                                     "}\n")));
}

QDate DateInput::get_date() const
{
    const QDate d = date_edit->date();
    return QDate(d.year(), d.month(), d.day());
}

void DateInput::set_date(const QDate& date)
{
    // An invalid date has year, month and day 0, which builds another invalid date; QDateEdit
    // ignores it and the previous date stays.
    date_edit->setDate(QDate(date.year(), date.month(), date.day()));
}

void DateInput::clear()
{
    // dateChanged follows only if the editor was showing another day.
    date_edit->setDate(QDate::currentDate());
}

bool DateInput::eventFilter(QObject* watched, QEvent* event)
{
    // Opening the calendar popup leaves the editor in charge.
    if (watched == date_edit)
        inputs::follow_focus(this, event);
    // The base returns false, so the editor still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

void DateInput::_on_date_changed(const QDate& date)
{
    emit dateChanged(QDate(date.year(), date.month(), date.day()));
}
