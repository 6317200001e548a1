#include "ui/widgets/inputs/date_input.h"

#include "ui/widgets/inputs/input_support.h"

#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>

DateInput::DateInput(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dateInput"));
    setMinimumHeight(36);
    setAttribute(Qt::WA_StyledBackground, true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(8);

    icon_label = inputs::make_field_icon(QStringLiteral("fa5s.calendar-alt"), this);
    layout->addWidget(icon_label);

    date_edit = new QDateEdit(this);
    date_edit->setCalendarPopup(true);
    date_edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date_edit->setFrame(false);
    connect(date_edit, &QDateEdit::dateChanged, this, &DateInput::_on_date_changed);
    layout->addWidget(date_edit);
    date_edit->setDate(QDate::currentDate());
    date_edit->installEventFilter(this);

    setStyleSheet(QStringLiteral("DateInput {\n"
                                 "    background-color: white;\n"
                                 "    border: 1px solid #e2e8f0;\n"
                                 "    border-radius: 8px;\n"
                                 "}\n"
                                 "DateInput:hover {\n"
                                 "    border-color: #cbd5e1;\n"
                                 "}\n"
                                 "DateInput[focusWithin=\"true\"] {\n"
                                 "    border-color: #004a8d;\n"
                                 "}\n"
                                 "QDateEdit {\n"
                                 "    background-color: transparent;\n"
                                 "    border: none;\n"
                                 "    padding: 4px 0;\n"
                                 "    color: #1e293b;\n"
                                 "}\n"
                                 "QLabel {\n"
                                 "    background-color: transparent;\n"
                                 "}\n"
                                 "QDateEdit::drop-down {\n"
                                 "    border: none;\n"
                                 "    width: 0px;\n"
                                 "}\n"));
}

QDate DateInput::get_date() const
{
    const QDate d = date_edit->date();
    return QDate(d.year(), d.month(), d.day());
}

void DateInput::set_date(const QDate& date)
{
    date_edit->setDate(QDate(date.year(), date.month(), date.day()));
}

void DateInput::clear()
{
    date_edit->setDate(QDate::currentDate());
}

bool DateInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == date_edit) {
        if (event->type() == QEvent::FocusIn) {
            inputs::set_style_flag(this, inputs::FOCUS_WITHIN, true);
        } else if (event->type() == QEvent::FocusOut) {
            // Opening the calendar popup leaves the editor in charge.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                inputs::set_style_flag(this, inputs::FOCUS_WITHIN, false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DateInput::_on_date_changed(const QDate& date)
{
    emit dateChanged(QDate(date.year(), date.month(), date.day()));
}
