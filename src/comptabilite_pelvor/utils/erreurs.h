#pragma once
// General error kinds of the accounting library, outside the engine's and the
// validator's families: a refused value and an unreadable file. Every error of
// the library carries its French message in UTF-8 (what()) and as a QString.

#include <QString>
#include <stdexcept>

namespace comptabilite_pelvor {

template <class Base>
class ErreurAvecMessage : public Base {
public:
    explicit ErreurAvecMessage(const QString &message) : Base(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(this->what()); }
};

// A refused value: a badly built record, a date outside a fiscal year, a chart
// file whose content does not follow the expected layout.
class ErreurValeur : public ErreurAvecMessage<std::invalid_argument> {
public:
    using ErreurAvecMessage::ErreurAvecMessage;
};

// A file that is missing or cannot be read.
class ErreurFichier : public ErreurAvecMessage<std::runtime_error> {
public:
    using ErreurAvecMessage::ErreurAvecMessage;
};

// The message of any failure, for callers that catch broadly.
inline QString message_erreur(const std::exception &e) { return QString::fromUtf8(e.what()); }

}  // namespace comptabilite_pelvor
