/*
 * Holds the window at a fixed offset from the pointer during a drag, with is_dragging and
 * drag_position carrying the state from press to release, whether events come by direct calls or
 * through eventFilter.
 */
#include "ui/widgets/caisse/deplacement_fenetre.h"

#include <QMouseEvent>
#include <QWidget>

DeplacementFenetre::DeplacementFenetre(QWidget* fenetre) : QObject(fenetre), m_fenetre(fenetre) {}

void DeplacementFenetre::appui(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    is_dragging = true;
    // With the window at (500, 300), a press at (530, 310) stores (30, 10); moving to (600, 350)
    // then puts the window at (570, 340).
    drag_position = e->globalPosition().toPoint() - m_fenetre->frameGeometry().topLeft();
    e->accept();
}

void DeplacementFenetre::deplacement(QMouseEvent* e)
{
    if (!is_dragging || e->buttons() != Qt::LeftButton || !drag_position)
        return;
    m_fenetre->move(e->globalPosition().toPoint() - *drag_position);
    e->accept();
}

void DeplacementFenetre::relachement(QMouseEvent* e)
{
    is_dragging = false;
    e->accept();
}

void DeplacementFenetre::relayer(QWidget* zone)
{
    zone->installEventFilter(this);
}

bool DeplacementFenetre::eventFilter(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        appui(static_cast<QMouseEvent*>(e));
        // Returning true keeps a press that starts a drag from reaching the zone.
        return e->isAccepted() && is_dragging;
    case QEvent::MouseMove:
        deplacement(static_cast<QMouseEvent*>(e));
        return false;
    case QEvent::MouseButtonRelease:
        relachement(static_cast<QMouseEvent*>(e));
        return false;
    default:
        return QObject::eventFilter(o, e);
    }
}
