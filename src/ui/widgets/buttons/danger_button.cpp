/*
 * Builds a text button at least 36 pixels high, with a hand cursor.
 */
#include "ui/widgets/buttons/danger_button.h"

DangerButton::DangerButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setObjectName(QStringLiteral("dangerButton"));
    setMinimumHeight(36);
    setCursor(pointingHandCursor());
}
