// Program entry of PelvorPOS 360: builds the application context in start-up order.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PelvorPOS 360"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.0"));
    QLabel placeholder(QStringLiteral("PelvorPOS 360"));
    placeholder.resize(480, 240);
    placeholder.show();
    return app.exec();
}
