/*
 * Keeps the text as UTF-8, which message() decodes from what().
 */
#include "core/exceptions.h"

FrameworkError::FrameworkError(const QString& message)
    : std::runtime_error(message.toUtf8().toStdString())
{
}
