/*
 * Builds a text button at least 36 pixels high, with a hand cursor.
 */
#include "ui/widgets/buttons/primary_button.h"

PrimaryButton::PrimaryButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setObjectName(QStringLiteral("primaryButton"));
    setMinimumHeight(36);
    setCursor(pointingHandCursor());
}
