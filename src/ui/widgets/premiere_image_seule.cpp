#include "ui/widgets/premiere_image_seule.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class Garde : public QObject {
public:
    explicit Garde(QWidget* fenetre) : QObject(fenetre), m_fenetre(fenetre) { fenetre->installEventFilter(this); }

protected:
    bool eventFilter(QObject* objet, QEvent* event) override
    {
        if (objet != m_fenetre)
            return false;
        if (event->type() == QEvent::Paint)
            m_premiere_faite = true;
        else if (event->type() == QEvent::UpdateRequest && m_premiere_faite) {
            // The window owes this repaint and asks no other until it is
            // made: it is asked again by a timer, which fires once the
            // events already due are handled.
            m_fenetre->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                QCoreApplication::postEvent(m_fenetre, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
                deleteLater();
            });
            return true;
        }
        return false;
    }

private:
    QWidget* m_fenetre;
    bool m_premiere_faite = false;
};

} // namespace

void premiere_image_seule(QWidget* fenetre)
{
    new Garde(fenetre);
}
