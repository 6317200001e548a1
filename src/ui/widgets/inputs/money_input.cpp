/*
 * Shows, reads and checks an amount in whole francs. The text of the line edit is the only copy of
 * the amount, and get_value() parses it anew each time. Typing, set_value(), clear() and the focus
 * handlers all end in _on_text_changed() when the text differs, which sets the red border and
 * tooltip and then emits the signals. While the field is being edited it shows bare digits; on
 * leaving, they are grouped again.
 */
#include "ui/widgets/inputs/money_input.h"

#include "core/utils/devise_utils.h"
#include "ui/widgets/inputs/input_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

const QString& editable_style()
{
    static const QString sheet = inputs::field_style(QStringLiteral("MoneyInput"), QStringLiteral("QLineEdit"),
                                                     QStringLiteral("MoneyInput[invalide=\"true\"] {\n"
                                                                    "    border: 2px solid #dc3545;\n"
                                                                    "}\n"));
    return sheet;
}

const QString& readonly_style()
{
    static const QString sheet = QStringLiteral(
        "MoneyInput {\n"
        "    background-color: #f5f5f5;\n"
        "    border: 1px solid #e2e8f0;\n"
        "    border-radius: 8px;\n"
        "}\n"
        "QLabel {\n"
        "    background-color: transparent;\n"
        "}\n");
    return sheet;
}

} // namespace

MoneyInput::MoneyInput(QWidget* parent) : QWidget(parent)
{
    const inputs::FieldRow row =
        inputs::init_field(this, QStringLiteral("moneyInput"), QStringLiteral("fa5s.money-bill-wave"));
    QHBoxLayout* layout = row.layout;
    icon_label = row.icon;

    line_edit = inputs::make_focus_line_edit(this, &MoneyInput::on_focus_gained, &MoneyInput::on_focus_lost);
    line_edit->setPlaceholderText(QStringLiteral("0"));
    line_edit->setAlignment(Qt::AlignRight);
    connect(line_edit, &QLineEdit::textChanged, this, &MoneyInput::_on_text_changed);
    layout->addWidget(line_edit);

    currency_label = new QLabel(QStringLiteral("FCFA"), this);
    currency_label->setStyleSheet(QStringLiteral("QWidget { color: #64748b; }"));
    layout->addWidget(currency_label);

    apply_style();
}

std::optional<qint64> MoneyInput::parse_amount(const QString& raw)
{
    if (raw.trimmed().isEmpty())
        return qint64(0);
    // The shared amount rule; this field takes whole francs only, so "12.5"
    // or "1500,50" are refused rather than rounded.
    const MontantLu lu = lire_montant(raw);
    // ok() is tested first because a refused reading has no amount to dereference.
    if (!lu.ok() || *lu.valeur != std::trunc(*lu.valeur))
        return std::nullopt;
    return static_cast<qint64>(*lu.valeur);
}

QString MoneyInput::format_amount(qint64 amount)
{
    // parse_amount() reads the empty text back as 0, so the round trip holds for zero too.
    if (amount == 0)
        return {};
    const bool negative = amount < 0;
    // Through unsigned so that the smallest qint64 keeps its digits.
    quint64 magnitude = negative ? quint64(0) - quint64(amount) : quint64(amount);
    QString digits = QString::number(magnitude);
    // Working from the right keeps the positions still to come valid: 1234567 gets a comma at 4,
    // then at 1, giving "1,234,567". With three digits pos starts at 0 and nothing is inserted.
    for (qsizetype pos = digits.size() - 3; pos > 0; pos -= 3)
        digits.insert(pos, QLatin1Char(','));
    return negative ? QLatin1Char('-') + digits : digits;
}

std::optional<qint64> MoneyInput::get_value() const
{
    return parse_amount(line_edit->text());
}

void MoneyInput::set_amount(qint64 amount)
{
    line_edit->setText(format_amount(amount));
}

void MoneyInput::set_value(double value)
{
    // The limit lies below 2^53, up to which a double holds every whole number exactly, and well
    // inside qint64, so the cast cannot overflow. Larger amounts throw just as NaN and infinity
    // do.
    if (!std::isfinite(value) || std::fabs(value) > 9.0e15)
        throw std::invalid_argument("Montant invalide");
    set_amount(static_cast<qint64>(std::nearbyint(value)));   // default mode: halves to even
}

void MoneyInput::setReadOnly(bool readonly)
{
    // Set before apply_style(), which picks the sheet from it.
    m_readonly = readonly;
    line_edit->setReadOnly(readonly);
    line_edit->setStyleSheet(readonly ? QStringLiteral("QWidget { background-color: #f5f5f5; color: #64748b; }")
                                      : QString());
    apply_style();
}

void MoneyInput::apply_style()
{
    setStyleSheet(m_readonly ? readonly_style() : editable_style());
}

void MoneyInput::clear()
{
    line_edit->clear();
}

void MoneyInput::_on_text_changed(const QString&)
{
    const std::optional<qint64> value = get_value();
    const bool valid = value.has_value();
    inputs::set_style_flag(this, inputs::INVALID, !valid);
    line_edit->setToolTip(valid ? QString()
                                : QStringLiteral("Montant invalide : saisissez un nombre entier de FCFA "
                                                 "(ex. 15000 ou 15 000)"));
    // Sent only when the state flips, and before valueChanged. valueChanged has no such test:
    // regrouping "15000" into "15,000" announces 15000 a second time, so receivers must accept
    // repeats.
    if (valid != m_valid) {
        m_valid = valid;
        emit validityChanged(valid);
    }
    if (valid)
        emit valueChanged(*value);
}

void MoneyInput::on_focus_gained(Qt::FocusReason)
{
    inputs::focus_entered(this);
    if (line_edit->isReadOnly())
        return;
    const std::optional<qint64> value = get_value();
    // "15,000" becomes "15000" for typing; an empty, zero or refused text is left as it stands.
    if (value && *value != 0)
        line_edit->setText(QString::number(*value));
}

void MoneyInput::on_focus_lost(Qt::FocusReason reason)
{
    // A context menu opening keeps the edit in progress.
    if (!inputs::focus_left(this, reason))
        return;
    if (line_edit->isReadOnly())
        return;
    const std::optional<qint64> value = get_value();
    // A refused text stays as typed, marked, for the user to correct.
    if (value)
        line_edit->setText(format_amount(*value));
}
