/*
 * Filters the mouse events of the handles and turns a left-button drag into moves of the window,
 * which as the parent object also ends the filter's life.
 */
#include "ui/widgets/glisseur_fenetre.h"

#include <QMouseEvent>
#include <QWidget>

GlisseurFenetre::GlisseurFenetre(QWidget* fenetre, std::initializer_list<QWidget*> poignees)
    : QObject(fenetre), m_fenetre(fenetre)
{
    for (QWidget* p : poignees)
        ajouter(p);
}

void GlisseurFenetre::ajouter(QWidget* poignee)
{
    if (poignee)
        poignee->installEventFilter(this);
}

bool GlisseurFenetre::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        m_en_cours = true;
        // Both points are in screen coordinates: a press at (510, 320) on a window whose frame
        // starts at (500, 300) keeps (10, 20), and a pointer then at (600, 400) puts the frame at
        // (590, 380).
        m_decalage = e->globalPosition().toPoint() - m_fenetre->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!m_en_cours || e->buttons() != Qt::LeftButton)
            return false;
        m_fenetre->move(e->globalPosition().toPoint() - m_decalage);
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_en_cours)
            return false;
        m_en_cours = false;
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
