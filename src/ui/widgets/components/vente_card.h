#pragma once
// The sales statistic card (a title in capitals, a large value and an icon in
// the card's colour) and the two panels of four cards the sales journal
// shows above its table: number of sales, turnover, paid sales, unpaid
// credit. Display only: nothing here reads data or emits anything.
#include <QFrame>
#include <QMap>
#include <QString>
#include <QWidget>

class QLabel;

class VenteCard : public QFrame {
    Q_OBJECT
public:
    explicit VenteCard(const QString& title = QStringLiteral("Titre"), const QString& value = QStringLiteral("0"),
                       const QString& icon_name = QStringLiteral("fa5s.chart-line"),
                       const QString& color = QStringLiteral("#004a8d"), QWidget* parent = nullptr);

    void set_value(const QString& value);
    void set_value(double value);
    void set_title(const QString& title);
    void set_icon(const QString& icon_name);
    // Recolours the value, the icon and its square; border and title keep theirs.
    void set_color(const QString& color);

    QString title() const { return _title; }
    QString value() const { return _value; }
    QString icon_name() const { return _icon_name; }
    QString color() const { return _color; }

    QLabel* title_label = nullptr;
    QLabel* value_label = nullptr;
    QLabel* icon_label = nullptr;

private:
    void setup_ui();
    void update_icon();
    QString style_carre() const;

    QString _title;
    QString _value;
    QString _icon_name;
    QString _color;
};

// The four cards in one row.
class VenteStatsWidget : public QWidget {
    Q_OBJECT
public:
    explicit VenteStatsWidget(QWidget* parent = nullptr);

    void set_total(qint64 value);
    void set_ca(double value);
    void set_paid_count(qint64 value);
    void set_credit(double value);
    void update_all(qint64 total, double ca, qint64 paid_count, double credit);

    // The card of "total", "ca", "paid" or "credit"; null for any other key.
    VenteCard* get_card(const QString& key) const;
    // Puts every card back to the plain card rule (no hover, no label rules).
    void animate_all();

private:
    QMap<QString, VenteCard*> cards;
};

// The same four cards in a two-by-two grid, for small screens.
class VenteStatsWidgetCompact : public QWidget {
    Q_OBJECT
public:
    explicit VenteStatsWidgetCompact(QWidget* parent = nullptr);

    void set_total(qint64 value);
    void set_ca(double value);
    void set_paid_count(qint64 value);
    void set_credit(double value);
    void update_all(qint64 total, double ca, qint64 paid_count, double credit);

    // For tests and screenshots: the card at that key, null for another one.
    VenteCard* carte(const QString& key) const { return cards.value(key, nullptr); }

private:
    QMap<QString, VenteCard*> cards;
};
