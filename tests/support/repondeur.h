#pragma once
// Answers every message box that shows with its first button, whatever the
// order, while the test waits (an export's "Exporté vers …", its error):
// "title|text" of each in `vus`, in the order they showed.
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace test_support {

class Repondeur : public QObject {
public:
    Repondeur();
    QStringList vus;

private:
    QTimer m_minuterie;
};

} // namespace test_support
