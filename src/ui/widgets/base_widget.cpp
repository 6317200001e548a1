/*
 * Pairs the pages' message boxes with signals: the box runs first and blocks until answered, so
 * error_occurred or status_message goes out only once the user has closed it. Warnings and
 * confirmations emit nothing.
 */
#include "ui/widgets/base_widget.h"

#include <QMessageBox>

BaseWidget::BaseWidget(QWidget* parent) : QWidget(parent) {}

void BaseWidget::show_error(const boite::Phrase& message, const QString& title)
{
    boite::critical(this, title, message);
    emit error_occurred(message.texte());
}

void BaseWidget::show_info(const boite::Phrase& message, const QString& title)
{
    boite::information(this, title, message);
    emit status_message(message.texte(), 3000);
}

void BaseWidget::show_success(const boite::Phrase& message, const QString& title)
{
    boite::information(this, title, message);
    emit status_message(message.texte(), 3000);
}

void BaseWidget::show_warning(const boite::Phrase& message, const QString& title)
{
    boite::warning(this, title, message);
}

// Anything but Yes counts as a refusal, including a box closed without a button, which comes back
// as Cancel.
bool BaseWidget::confirm(const boite::Phrase& message, const QString& title)
{
    return boite::question(this, title, message, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void BaseWidget::refresh() {}
