#pragma once
// The menu bar as data: seven groups with their items, each tagged with the
// roles that see it, and the two cuts of the table for one role.
#include <QList>
#include <QString>
#include <QStringList>

struct MenuItem {
    QString name;
    QString label;
    QString icon;       // Font Awesome 5 solid name, "fa5s.*"
    QString shortcut;   // Qt key sequence text, empty for none
    QStringList roles;
    QString action;
    QString parent;     // never set by the table
    bool operator==(const MenuItem&) const = default;
};

struct MenuGroup {
    QString name;
    QString label;
    QString icon;
    QStringList roles;
    QList<MenuItem> items;
    bool operator==(const MenuGroup&) const = default;
};

const QList<MenuGroup>& MENUS();

// Groups the role sees, each with only the role's items and `roles` holding
// that role alone; a group left without items is dropped.
QList<MenuGroup> get_menus_for_role(const QString& role);
// Every item the role sees, in table order, never from a hidden group.
QList<MenuItem> get_menu_items_for_role(const QString& role);
