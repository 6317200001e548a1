#pragma once
// A bare common base for controllers: an application object it carries (not
// owned, not its Qt parent) and one signal each for errors and successes.
#include <QObject>
#include <QString>

class BaseController : public QObject {
    Q_OBJECT
public:
    explicit BaseController(QObject* app = nullptr);

    QObject* app = nullptr;

signals:
    void error_occurred(const QString& message);
    void success_occurred(const QString& message);
};
