#include "ui/widgets/base_widget.h"

#include "ui/widgets/boite_texte.h"

#include <QMessageBox>

BaseWidget::BaseWidget(QWidget* parent) : QWidget(parent) {}

void BaseWidget::show_error(const QString& message, const QString& title)
{
    boite::critical(this, title, message);
    emit error_occurred(message);
}

void BaseWidget::show_info(const QString& message, const QString& title)
{
    boite::information(this, title, message);
    emit status_message(message, 3000);
}

void BaseWidget::show_success(const QString& message, const QString& title)
{
    boite::information(this, title, message);
    emit status_message(message, 3000);
}

void BaseWidget::show_warning(const QString& message, const QString& title)
{
    boite::warning(this, title, message);
}

bool BaseWidget::confirm(const QString& message, const QString& title)
{
    return boite::question(this, title, message, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void BaseWidget::refresh() {}
