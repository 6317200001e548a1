/*
 * Builds a text button at least 36 pixels high, with a hand cursor.
 */
#include "ui/widgets/buttons/success_button.h"

SuccessButton::SuccessButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setObjectName(QStringLiteral("successButton"));
    setMinimumHeight(36);
    setCursor(Qt::PointingHandCursor);
}
