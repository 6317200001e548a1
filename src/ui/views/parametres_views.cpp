/*
 * Builds the settings tabs over a controller it owns, then fills the company tab from it.
 */
#include "ui/views/parametres_views.h"

#include "ui/widgets/parametres/entreprise_widget.h"

ParametresViews::ParametresViews(QWidget* parent)
    : QWidget(parent), controller(std::make_unique<ParametreController>())
{
    // The controller already exists, being created in the initialiser list.
    construire(this, *controller);
    entreprise_widget->set_parametres(controller->charger());
}

ParametresViews::~ParametresViews() = default;

void ParametresViews::refresh()
{
    rafraichir(*controller);
}
