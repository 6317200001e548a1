/*
 * Builds square, flat buttons that show one theme icon, tinted when a colour is given. The base
 * constructor does the work of sizing, styling and drawing; the variants only hand it an icon
 * name, a colour and a tooltip. A later colour change goes through set_icon_color, which takes the
 * icon's name from the icon on the button, as no copy of it is stored.
 */
#include "ui/widgets/buttons/icon_button.h"

#include "ui/theme/icone.h"

IconButton::IconButton(const QString& icon_name, QWidget* parent, int size, const QString& color,
                       const QString& tooltip)
    : QPushButton(parent)
{
    // The 8 extra pixels are the style sheet's 4-pixel padding on both sides: size 24 gives a
    // 32-pixel button with 24 pixels left for the icon, so the two values must change together.
    setFixedSize(size + 8, size + 8);
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("iconButton"));
    // The selector is the class name, which Qt matches for subclasses too, so the variants take
    // the same rules.
    setStyleSheet(QStringLiteral("IconButton {\n"
                                 "    border: none;\n"
                                 "    background-color: transparent;\n"
                                 "    padding: 4px;\n"
                                 "}\n"
                                 "IconButton:hover {\n"
                                 "    background-color: rgba(0, 0, 0, 0.05);\n"
                                 "    border-radius: 4px;\n"
                                 "}\n"
                                 "IconButton:pressed {\n"
                                 "    background-color: rgba(0, 0, 0, 0.1);\n"
                                 "}\n"));
    setIcon(color.isEmpty() ? theme::icone(icon_name) : theme::icone(icon_name, color));
    setIconSize(QSize(size, size));
    if (!tooltip.isEmpty())
        setToolTip(tooltip);
}

void IconButton::set_icon_color(const QString& color)
{
    // Since the name comes from the icon in place, an icon set later through setIcon() is the one
    // recoloured. The icon size belongs to the button and stays as it was.
    const QString name = icon().name();
    if (name.isEmpty())
        return;
    setIcon(theme::icone(name, color));
}

// An empty tooltip passed here replaces the default text and leaves the button without any.
SaveIconButton::SaveIconButton(QWidget* parent, int size, const QString& tooltip)
    : IconButton(QStringLiteral("fa5s.save"), parent, size, QStringLiteral("#28a745"), tooltip)
{
}

DeleteIconButton::DeleteIconButton(QWidget* parent, int size, const QString& tooltip)
    : IconButton(QStringLiteral("fa5s.trash-alt"), parent, size, QStringLiteral("#dc3545"), tooltip)
{
}

EditIconButton::EditIconButton(QWidget* parent, int size, const QString& tooltip)
    : IconButton(QStringLiteral("fa5s.edit"), parent, size, QStringLiteral("#004a8d"), tooltip)
{
}

AddIconButton::AddIconButton(QWidget* parent, int size, const QString& tooltip)
    : IconButton(QStringLiteral("fa5s.plus"), parent, size, QStringLiteral("#28a745"), tooltip)
{
}

SearchIconButton::SearchIconButton(QWidget* parent, int size, const QString& tooltip)
    : IconButton(QStringLiteral("fa5s.search"), parent, size, QStringLiteral("#004a8d"), tooltip)
{
}

PrintIconButton::PrintIconButton(QWidget* parent, int size, const QString& tooltip)
    : IconButton(QStringLiteral("fa5s.print"), parent, size, QStringLiteral("#6c757d"), tooltip)
{
}

ExportIconButton::ExportIconButton(QWidget* parent, int size, const QString& tooltip)
    : IconButton(QStringLiteral("fa5s.download"), parent, size, QStringLiteral("#17a2b8"), tooltip)
{
}

ImportIconButton::ImportIconButton(QWidget* parent, int size, const QString& tooltip)
    : IconButton(QStringLiteral("fa5s.upload"), parent, size, QStringLiteral("#17a2b8"), tooltip)
{
}

SettingsIconButton::SettingsIconButton(QWidget* parent, int size, const QString& tooltip)
    : IconButton(QStringLiteral("fa5s.cog"), parent, size, QStringLiteral("#6c757d"), tooltip)
{
}

RefreshIconButton::RefreshIconButton(QWidget* parent, int size, const QString& tooltip)
    : IconButton(QStringLiteral("fa5s.sync"), parent, size, QStringLiteral("#004a8d"), tooltip)
{
}

CloseIconButton::CloseIconButton(QWidget* parent, int size, const QString& tooltip)
    : IconButton(QStringLiteral("fa5s.times"), parent, size, QStringLiteral("#dc3545"), tooltip)
{
}
