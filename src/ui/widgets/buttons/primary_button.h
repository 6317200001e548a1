#pragma once
// Button of a form's main action (save, export, validate). It holds no
// colour of its own: the application stylesheet selects its class name.
#include <QPushButton>
#include <QString>

class PrimaryButton : public QPushButton {
    Q_OBJECT
public:
    explicit PrimaryButton(const QString& text = QString(), QWidget* parent = nullptr);

    // Cursor shape of the class, asked for without an instance.
    static Qt::CursorShape pointingHandCursor() { return Qt::PointingHandCursor; }
};
