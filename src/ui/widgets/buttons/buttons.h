#pragma once
// The buttons group: the three styled text buttons and the icon buttons.
#include "ui/widgets/buttons/primary_button.h"
#include "ui/widgets/buttons/danger_button.h"
#include "ui/widgets/buttons/success_button.h"
#include "ui/widgets/buttons/icon_button.h"
