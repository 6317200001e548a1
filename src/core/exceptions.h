#pragma once
// Error classes of the application framework. They carry their French
// message only; callers catch FrameworkError to treat them alike.
#include <QString>

#include <stdexcept>

class FrameworkError : public std::runtime_error {
public:
    explicit FrameworkError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

class ConfigError : public FrameworkError {
public:
    using FrameworkError::FrameworkError;
};

class DatabaseError : public FrameworkError {
public:
    using FrameworkError::FrameworkError;
};

class AuthError : public FrameworkError {
public:
    using FrameworkError::FrameworkError;
};
