#pragma once
// Button of a validation or confirmation. It holds no colour of its own:
// the application stylesheet selects its class name.
#include <QPushButton>
#include <QString>

class SuccessButton : public QPushButton {
    Q_OBJECT
public:
    explicit SuccessButton(const QString& text = QString(), QWidget* parent = nullptr);
};
