#pragma once
// Field for whole FCFA amounts: a banknote icon, a right-aligned edit line and
// the label "FCFA". Digits may be grouped by three with blanks (also the
// no-break and narrow spaces), dots or commas; any other text is refused
// visibly (red border, property invalide=true) and gives no amount, never 0
// nor another number.
#include <QString>
#include <QWidget>
#include <concepts>
#include <optional>

class QLabel;
class QLineEdit;

class MoneyInput : public QWidget {
    Q_OBJECT
public:
    explicit MoneyInput(QWidget* parent = nullptr);

    // The amount of the text: 0 for an empty field, nothing when refused.
    std::optional<qint64> get_value() const;
    bool is_valid() const { return get_value().has_value(); }

    // 0 and no value empty the field (the placeholder "0" shows).
    template <std::integral T>
    void set_value(T value) { set_amount(static_cast<qint64>(value)); }
    // Rounded to the nearest franc, halves to even; throws
    // std::invalid_argument for a value that is not a finite number.
    void set_value(double value);
    void set_value(std::optional<qint64> value) { set_amount(value.value_or(0)); }
    void set_value(std::nullopt_t) { set_amount(0); }

    void setReadOnly(bool readonly);
    void clear();

    // Reading and writing the text, without a widget.
    static std::optional<qint64> parse_amount(const QString& text);
    // Groups of three joined by commas ("15,000", "-1,500"); 0 gives "".
    static QString format_amount(qint64 amount);

    QLabel* icon_label = nullptr;
    QLineEdit* line_edit = nullptr;
    QLabel* currency_label = nullptr;

signals:
    // Every change of the text that gives an amount.
    void valueChanged(qint64 value);
    // The text turned from readable to refused, or back.
    void validityChanged(bool valid);

private slots:
    void _on_text_changed(const QString& text);

private:
    void set_amount(qint64 amount);
    void on_focus_gained(Qt::FocusReason reason);
    void on_focus_lost(Qt::FocusReason reason);
    void apply_style();

    bool m_readonly = false;
    bool m_valid = true;
};
