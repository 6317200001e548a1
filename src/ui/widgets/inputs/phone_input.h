#pragma once
// Telephone number field: free typing, the number shown in pairs of digits
// when the field is left, bare digits while it is edited, read as digits only.
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

class PhoneInput : public QWidget {
    Q_OBJECT
public:
    explicit PhoneInput(QWidget* parent = nullptr);

    QString get_phone() const;
    QString get_phone_formatted() const;
    void set_phone(const QString& phone);
    void clear();

    // ASCII digits of `text`, in order.
    static QString digits_of(const QString& text);
    // Pairs for 10 or 8 digits ("07 12 34 56 78"), the digits as they are otherwise.
    static QString paired(const QString& digits);

    QLabel* icon_label = nullptr;
    QLineEdit* line_edit = nullptr;

signals:
    void phoneChanged(const QString& digits);

private slots:
    void _on_text_changed(const QString& text);

private:
    void on_focus_gained(Qt::FocusReason reason);
    void on_focus_lost(Qt::FocusReason reason);
};
