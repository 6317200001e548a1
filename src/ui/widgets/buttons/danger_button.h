#pragma once
// Button of a critical action (deletion, cancellation). It holds no
// colour of its own: the application stylesheet selects its class name.
#include <QPushButton>
#include <QString>

class DangerButton : public QPushButton {
    Q_OBJECT
public:
    explicit DangerButton(const QString& text = QString(), QWidget* parent = nullptr);

    // Cursor shape of the class, asked for without an instance.
    static Qt::CursorShape pointingHandCursor() { return Qt::PointingHandCursor; }
};
