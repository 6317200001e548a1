/*
 * Builds a light and a dark palette, mostly from the named colour constants. Each starts from a
 * default QPalette, so roles not set here keep Qt's own colours. The functions only return a
 * value; putting it on an application or a widget is up to the caller.
 */
#include "ui/theme/palette.h"

#include "ui/theme/colors.h"

namespace theme {

QPalette create_pelvor_palette()
{
    QPalette p;
    // setColor() without a group fills the active, inactive and disabled groups alike, which is
    // why the disabled colours come last: set earlier, they would be overwritten.
    p.setColor(QPalette::Window, QColor(BG_PRIMARY));
    p.setColor(QPalette::WindowText, QColor(TEXT_PRIMARY));
    p.setColor(QPalette::Base, QColor(SURFACE_WHITE));
    // Written out with the same value as BG_ALTERNATE, so changing that constant does not change
    // this role.
    p.setColor(QPalette::AlternateBase, QColor("#f1f5f9"));
    p.setColor(QPalette::ToolTipBase, QColor(SURFACE_WHITE));
    p.setColor(QPalette::ToolTipText, QColor(TEXT_PRIMARY));
    p.setColor(QPalette::Text, QColor(TEXT_PRIMARY));
    p.setColor(QPalette::PlaceholderText, QColor(TEXT_SECONDARY));
    p.setColor(QPalette::Button, QColor(SURFACE_WHITE));
    p.setColor(QPalette::ButtonText, QColor(TEXT_PRIMARY));
    p.setColor(QPalette::BrightText, QColor(PELVOR_RED));
    p.setColor(QPalette::Highlight, QColor(PELVOR_BLUE));
    p.setColor(QPalette::HighlightedText, QColor(Qt::white));
    p.setColor(QPalette::Link, QColor(PELVOR_BLUE));
    p.setColor(QPalette::LinkVisited, QColor(PELVOR_BLUE));
    // Disabled texts are greyed, disabled fields a shade darker than white.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(TEXT_SECONDARY));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(TEXT_SECONDARY));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(TEXT_SECONDARY));
    p.setColor(QPalette::Disabled, QPalette::Base, QColor("#f5f5f5"));
    return p;
}

QPalette create_dark_palette()
{
    QPalette p;
    // No disabled colours are set apart in this palette, so the roles set here look the same in
    // all three groups.
    p.setColor(QPalette::Window, QColor(DARK_BG));
    p.setColor(QPalette::WindowText, QColor(DARK_TEXT));
    p.setColor(QPalette::Base, QColor(DARK_SURFACE));
    p.setColor(QPalette::AlternateBase, QColor(DARK_BG));
    p.setColor(QPalette::Text, QColor(DARK_TEXT));
    p.setColor(QPalette::Button, QColor(DARK_SURFACE));
    p.setColor(QPalette::ButtonText, QColor(DARK_TEXT));
    p.setColor(QPalette::Highlight, QColor(PELVOR_BLUE));
    p.setColor(QPalette::HighlightedText, QColor(Qt::white));
    p.setColor(QPalette::PlaceholderText, QColor(DARK_TEXT_SECONDARY));
    return p;
}

} // namespace theme
