#pragma once
// Front of the UI package: the stylesheet file manager and the base widget.
// ui::StyleManager is the file manager of ui/styles; the theme manager is
// theme::StyleManager.
#include "ui/styles/style_manager.h"
#include "ui/widgets/base_widget.h"

namespace ui {
using styles::StyleManager;
using ::BaseWidget;
} // namespace ui
