#pragma once
// Common base of the sales, expense and payment signal groups. It declares
// nothing of its own.
#include <QObject>

class BaseSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};
