#pragma once
// Window palettes of the brand theme and of the dark theme.
#include <QPalette>

namespace theme {

QPalette create_pelvor_palette();
QPalette create_dark_palette();

} // namespace theme
