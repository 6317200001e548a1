#pragma once
// Moving a frameless dialog with the left button: a press records where the
// pointer holds the window, a move with exactly the left button held follows
// it, any release ends the move. `relayer` hands a header's mouse events to
// the same rule.
#include <QObject>
#include <QPoint>

#include <optional>

class QMouseEvent;
class QWidget;

class DeplacementFenetre : public QObject {
public:
    explicit DeplacementFenetre(QWidget* fenetre);

    void appui(QMouseEvent* e);
    void deplacement(QMouseEvent* e);
    void relachement(QMouseEvent* e);
    void relayer(QWidget* zone);

    bool is_dragging = false;
    std::optional<QPoint> drag_position;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* m_fenetre;
};
