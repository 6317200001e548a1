#include "ui/widgets/inputs/phone_input.h"

#include "ui/widgets/inputs/input_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>

PhoneInput::PhoneInput(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("phoneInput"));
    setMinimumHeight(36);
    setAttribute(Qt::WA_StyledBackground, true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(8);

    icon_label = inputs::make_field_icon(QStringLiteral("fa5s.phone"), this);
    layout->addWidget(icon_label);

    auto* edit = new FocusLineEdit(this);
    line_edit = edit;
    line_edit->setPlaceholderText(QStringLiteral("XX XX XX XX XX"));
    line_edit->setMaxLength(14);
    line_edit->setFrame(false);
    connect(line_edit, &QLineEdit::textChanged, this, &PhoneInput::_on_text_changed);
    connect(edit, &FocusLineEdit::focus_gained, this, &PhoneInput::on_focus_gained);
    connect(edit, &FocusLineEdit::focus_lost, this, &PhoneInput::on_focus_lost);
    layout->addWidget(line_edit);

    setStyleSheet(QStringLiteral("PhoneInput {\n"
                                 "    background-color: white;\n"
                                 "    border: 1px solid #e2e8f0;\n"
                                 "    border-radius: 8px;\n"
                                 "}\n"
                                 "PhoneInput:hover {\n"
                                 "    border-color: #cbd5e1;\n"
                                 "}\n"
                                 "PhoneInput[focusWithin=\"true\"] {\n"
                                 "    border-color: #004a8d;\n"
                                 "}\n"
                                 "QLineEdit {\n"
                                 "    background-color: transparent;\n"
                                 "    border: none;\n"
                                 "    padding: 4px 0;\n"
                                 "    color: #1e293b;\n"
                                 "}\n"
                                 "QLabel {\n"
                                 "    background-color: transparent;\n"
                                 "}\n"));
}

QString PhoneInput::digits_of(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

QString PhoneInput::paired(const QString& digits)
{
    if (digits.size() != 10 && digits.size() != 8)
        return digits;
    QStringList pairs;
    for (qsizetype i = 0; i < digits.size(); i += 2)
        pairs << digits.mid(i, 2);
    return pairs.join(QLatin1Char(' '));
}

QString PhoneInput::get_phone() const { return digits_of(line_edit->text()); }

QString PhoneInput::get_phone_formatted() const { return paired(get_phone()); }

void PhoneInput::set_phone(const QString& phone)
{
    line_edit->setText(paired(digits_of(phone)));
}

void PhoneInput::clear() { line_edit->clear(); }

void PhoneInput::_on_text_changed(const QString&) { emit phoneChanged(get_phone()); }

void PhoneInput::on_focus_gained(Qt::FocusReason)
{
    inputs::set_style_flag(this, inputs::FOCUS_WITHIN, true);
    line_edit->setText(get_phone());
}

void PhoneInput::on_focus_lost(Qt::FocusReason reason)
{
    // A context menu opening keeps the edit in progress.
    if (reason == Qt::PopupFocusReason)
        return;
    inputs::set_style_flag(this, inputs::FOCUS_WITHIN, false);
    set_phone(line_edit->text());
}
