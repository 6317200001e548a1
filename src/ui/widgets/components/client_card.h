#pragma once
// A statistic card of the customer window: a title in capitals over a large
// value in the card's colour, a light grey icon on the right.
#include <QFrame>
#include <QString>

class QLabel;

class ClientCard : public QFrame {
    Q_OBJECT
public:
    explicit ClientCard(const QString& title = QStringLiteral("Titre"), const QString& value = QStringLiteral("0"),
                        const QString& icon_name = QStringLiteral("fa5s.envelope"),
                        const QString& color = QStringLiteral("#ff9900"), QWidget* parent = nullptr);

    void set_value(const QString& value);
    void set_title(const QString& title);
    void set_icon(const QString& icon_name);
    void update_icon();

    const QString& title() const { return _title; }
    const QString& value() const { return _value; }
    const QString& color() const { return _color; }

    QLabel* title_label = nullptr;
    QLabel* value_label = nullptr;
    QLabel* icon_label = nullptr;
    QString icon_name;

private:
    QString _title;
    QString _value;
    QString _color;
};
