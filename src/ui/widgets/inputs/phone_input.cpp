/*
 * Holds a phone number as text and hands it out as bare digits. Gaining the focus strips the text
 * to digits, losing it puts the pairs back. Each change of text emits phoneChanged with the
 * digits, so regrouping alone can repeat the same number.
 */
#include "ui/widgets/inputs/phone_input.h"

#include "ui/widgets/inputs/input_support.h"

#include <QHBoxLayout>
#include <QStringList>

PhoneInput::PhoneInput(QWidget* parent) : QWidget(parent)
{
    const inputs::FieldRow row = inputs::init_field(this, QStringLiteral("phoneInput"), QStringLiteral("fa5s.phone"));
    QHBoxLayout* layout = row.layout;
    icon_label = row.icon;

    line_edit = inputs::make_focus_line_edit(this, &PhoneInput::on_focus_gained, &PhoneInput::on_focus_lost);
    line_edit->setPlaceholderText(QStringLiteral("XX XX XX XX XX"));
    // Ten digits and the four spaces between pairs make 14; QLineEdit also cuts text set by the
    // program to this length.
    line_edit->setMaxLength(14);
    connect(line_edit, &QLineEdit::textChanged, this, &PhoneInput::_on_text_changed);
    layout->addWidget(line_edit);

    setStyleSheet(inputs::field_style(QStringLiteral("PhoneInput"), QStringLiteral("QLineEdit")));
}

QString PhoneInput::digits_of(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        // Only ASCII digits pass: "+12 34" gives "1234", and digits of other scripts are dropped.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

QString PhoneInput::paired(const QString& digits)
{
    // "12345678" becomes "12 34 56 78"; nine digits come back ungrouped.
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
    inputs::focus_entered(this);
    line_edit->setText(get_phone());
}

void PhoneInput::on_focus_lost(Qt::FocusReason reason)
{
    // A context menu opening keeps the edit in progress.
    if (!inputs::focus_left(this, reason))
        return;
    set_phone(line_edit->text());
}
