#pragma once
// Search fields of the list screens: SearchInput (magnifier icon and a
// frameless line edit) and SearchBar (a line edit with a leading search
// action whose border turns orange while it has the focus).
#include <QLineEdit>
#include <QString>
#include <QWidget>

class QAction;
class QLabel;

class SearchInput : public QWidget {
    Q_OBJECT
public:
    explicit SearchInput(const QString& placeholder = QStringLiteral("Rechercher..."),
                         QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void clear();
    void setPlaceholderText(const QString& text);

    QLabel* icon_label = nullptr;
    QLineEdit* line_edit = nullptr;

signals:
    void textChanged(const QString& text);
    void returnPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class SearchBar : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchBar(QWidget* parent = nullptr);

    QAction* search_action = nullptr;

    // Stylesheets of the bar at rest (construction), with the focus, and
    // after the focus has left.
    static QString style_initial();
    static QString style_focused();
    static QString style_unfocused();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
