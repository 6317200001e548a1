#include "ui/widgets/buttons/sans_bouton_par_defaut.h"

#include <QChildEvent>
#include <QEvent>
#include <QPushButton>
#include <QWidget>

namespace {

// Watches every widget of the window: a child is polished before it is
// first shown, so before any button of it can take the keyboard.
class SansBoutonParDefaut : public QObject {
public:
    using QObject::QObject;

    void suivre(QObject* objet)
    {
        if (auto* bouton = qobject_cast<QPushButton*>(objet)) {
            bouton->setAutoDefault(false);
            bouton->setDefault(false);
        }
        if (objet->isWidgetType())
            objet->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        if (evenement->type() == QEvent::ChildPolished)
            suivre(static_cast<QChildEvent*>(evenement)->child());
        return QObject::eventFilter(objet, evenement);
    }
};

} // namespace

void sans_bouton_par_defaut(QWidget* fenetre)
{
    auto* garde = new SansBoutonParDefaut(fenetre);
    garde->suivre(fenetre);
    for (QWidget* w : fenetre->findChildren<QWidget*>())
        garde->suivre(w);
}
