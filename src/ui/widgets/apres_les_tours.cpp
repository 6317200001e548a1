#include "ui/widgets/apres_les_tours.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <memory>

namespace {

// One wait of apres_les_tours: an event posted at the low priority of the
// paints, so that in its turn it comes after them, and posted again until
// its turns are spent.
class Relais : public QObject {
public:
    Relais(QObject* contexte, int tours, std::function<void()> faire)
        : QObject(contexte), m_tours(tours), m_faire(std::move(faire))
    {
        relancer();
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != type_relais())
            return QObject::event(e);
        if (--m_tours > 0) {
            relancer();
            return true;
        }
        // Gone before `faire` runs: `faire` may delete the context.
        setParent(nullptr);
        const std::unique_ptr<Relais> fin(this);
        m_faire();
        return true;
    }

private:
    static QEvent::Type type_relais()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    void relancer() { QCoreApplication::postEvent(this, new QEvent(type_relais()), Qt::LowEventPriority); }

    int m_tours;
    std::function<void()> m_faire;
};

} // namespace

void apres_les_tours(QObject* contexte, int tours, std::function<void()> faire)
{
    new Relais(contexte, std::max(tours, 1), std::move(faire));
}
