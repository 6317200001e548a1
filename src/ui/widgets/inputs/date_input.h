#pragma once
// Date field of forms and report filters: a calendar icon and a date editor
// with a calendar popup, shown dd/MM/yyyy, starting on today's date.
#include <QDate>
#include <QDateTime>
#include <QWidget>

class QDateEdit;
class QLabel;

class DateInput : public QWidget {
    Q_OBJECT
public:
    explicit DateInput(QWidget* parent = nullptr);

    QDate get_date() const;
    void set_date(const QDate& date);
    void set_date(const QDateTime& date_time) { set_date(date_time.date()); }
    // Back to today: the field is never left empty.
    void clear();

    QLabel* icon_label = nullptr;
    QDateEdit* date_edit = nullptr;

signals:
    void dateChanged(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void _on_date_changed(const QDate& date);
};
