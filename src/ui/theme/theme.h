#pragma once
// The theme package: named colours, palettes, the theme manager, the
// stylesheet loader and the icon helper.
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/theme/palette.h"
#include "ui/theme/qss_loader.h"
#include "ui/theme/style_manager.h"
