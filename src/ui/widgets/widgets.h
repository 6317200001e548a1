#pragma once
// Front of the widget package: the base widget, the buttons and the input
// fields. The screens of the other areas are reached by their own headers.
#include "ui/widgets/base_widget.h"
#include "ui/widgets/buttons/buttons.h"
#include "ui/widgets/inputs/inputs.h"
