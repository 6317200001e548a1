#include "ui/widgets/inputs/molette.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace inputs {

namespace {

constexpr char MOLETTE_SANS_CLAVIER[] = "moletteSansClavier";

QWidget* champ_garde(QObject* objet)
{
    if (!qobject_cast<QAbstractSpinBox*>(objet) && !qobject_cast<QComboBox*>(objet))
        return nullptr;
    if (objet->property(MOLETTE_SANS_CLAVIER).toBool())
        return nullptr;
    return static_cast<QWidget*>(objet);
}

class GardeMolette : public QObject {
    Q_OBJECT  // so that installer_garde_molette() finds this filter and no other child of the application

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        if (evenement->type() == QEvent::Polish) {
            // Qt hands a spin box or a list the keyboard as soon as the
            // wheel passes over it (Qt::WheelFocus), before any filter sees
            // the wheel, which would then step it. A click or Tab still
            // gives it the keyboard.
            if (QWidget* champ = champ_garde(objet); champ && champ->focusPolicy() == Qt::WheelFocus)
                champ->setFocusPolicy(Qt::StrongFocus);
        } else if (evenement->type() == QEvent::Wheel) {
            // Refused but not accepted: Qt offers the wheel to the field's
            // parents, so the form scrolls on under the pointer.
            if (QWidget* champ = champ_garde(objet); champ && !champ->hasFocus()) {
                evenement->ignore();
                return true;
            }
        }
        return QObject::eventFilter(objet, evenement);
    }
};

} // namespace

void installer_garde_molette(QApplication& app)
{
    if (app.findChild<GardeMolette*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app.installEventFilter(new GardeMolette(&app));
}

void accepter_molette_sans_clavier(QWidget* champ)
{
    champ->setProperty(MOLETTE_SANS_CLAVIER, true);
}

} // namespace inputs

#include "molette.moc"
