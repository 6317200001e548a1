/*
 * Holds the menu bar as one static table and filters it by role. A role must pass two tests, the
 * group's list and then the item's own list, before an entry is returned. get_menus_for_role keeps
 * the group structure, while get_menu_items_for_role applies the same tests and returns a flat
 * list. The role names are spelled out here and not taken from Autorisation, so a new or renamed
 * role has to be edited in both places.
 */
#include "core/auth/menu_items.h"

namespace {

// For entries shown to all four roles; a role added to the menus must be added here too, or it
// loses Quit, About and Logout.
const QStringList tous = {"admin", "comptable", "gestion_stock", "vendeur"};

// Fills MenuItem by position, so the arguments must follow the field order of the struct; the last
// one leaves parent empty.
MenuItem item(const char* name, const QString& label, const char* icon, const char* shortcut,
              const QStringList& roles, const char* action)
{
    return MenuItem{QString::fromUtf8(name), label, QString::fromUtf8(icon), QString::fromUtf8(shortcut),
                    roles, QString::fromUtf8(action), QString()};
}

} // namespace

const QList<MenuGroup>& MENUS()
{
    // An item's name and action can differ: "mouvements" carries the action "mouvements_stock".
    // Table order is the order both filters return.
    static const QList<MenuGroup> menus = {
        {"fichier", "Fichier", "fa5s.file-alt", tous,
         {item("quitter", "Quitter", "fa5s.sign-out-alt", "Ctrl+Q", tous, "quit")}},
        {"ventes", "Ventes", "fa5s.shopping-cart", {"admin", "vendeur"},
         {item("nouvelle_vente", "Nouvelle vente", "fa5s.plus-circle", "F2", {"admin", "vendeur"}, "nouvelle_vente"),
          item("historique_ventes", "Historique", "fa5s.history", "", {"admin"}, "historique_ventes")}},
        {"produits", "Produits", "fa5s.box", {"admin", "gestion_stock", "vendeur"},
         {item("nouveau_produit", "Nouveau produit", "fa5s.plus-circle", "F3", {"admin", "gestion_stock"}, "nouveau_produit"),
          item("liste_produits", "Liste des produits", "fa5s.list", "", {"admin", "gestion_stock", "vendeur"}, "liste_produits"),
          item("categories", QStringLiteral("Catégories"), "fa5s.tags", "", {"admin", "gestion_stock"}, "categories")}},
        {"stock", "Stock", "fa5s.warehouse", {"admin", "gestion_stock"},
         {item("inventaire", "Inventaire", "fa5s.clipboard-list", "", {"admin", "gestion_stock"}, "inventaire"),
          item("alertes_stock", "Alertes", "fa5s.exclamation-triangle", "", {"admin", "gestion_stock"}, "alertes_stock"),
          item("mouvements", "Mouvements", "fa5s.exchange-alt", "", {"admin", "gestion_stock"}, "mouvements_stock")}},
        {"comptabilite", QStringLiteral("Comptabilité"), "fa5s.calculator", {"admin", "comptable"},
         {item("bilan", "Bilan", "fa5s.chart-bar", "", {"admin", "comptable"}, "bilan"),
          item("balance", "Balance", "fa5s.balance-scale", "", {"admin", "comptable"}, "balance"),
          item("journal", "Journal", "fa5s.book", "", {"admin", "comptable"}, "journal"),
          item("ecriture", QStringLiteral("Écriture"), "fa5s.pen-alt", "", {"admin", "comptable"}, "nouvelle_ecriture"),
          item("export", "Export", "fa5s.download", "", {"admin", "comptable"}, "export")}},
        {"administration", "Administration", "fa5s.cogs", {"admin"},
         {item("utilisateurs", "Utilisateurs", "fa5s.users", "", {"admin"}, "utilisateurs"),
          item("parametres", QStringLiteral("Paramètres"), "fa5s.sliders-h", "", {"admin"}, "parametres")}},
        {"aide", "Aide", "fa5s.question-circle", tous,
         {item("about", QStringLiteral("À propos"), "fa5s.info-circle", "", tous, "about"),
          item("logout", QStringLiteral("Déconnexion"), "fa5s.sign-out-alt", "", tous, "logout")}},
    };
    return menus;
}

QList<MenuGroup> get_menus_for_role(const QString& role)
{
    QList<MenuGroup> result;
    for (const MenuGroup& group : MENUS()) {
        // The comparison is case-sensitive, so an unknown or differently spelled role matches no
        // group and the result is empty.
        if (!group.roles.contains(role))
            continue;
        QList<MenuItem> items;
        for (const MenuItem& it : group.items)
            if (it.roles.contains(role))
                items.append(it);
        // In the present table each group role matches at least one item, so this matters once an
        // edit leaves a group open to a role that none of its items lists.
        if (items.isEmpty())
            continue;
        // Builds a new group, leaving the shared table untouched. "vendeur" gets four groups here,
        // with "ventes" reduced to "nouvelle_vente".
        result.append(MenuGroup{group.name, group.label, group.icon, QStringList{role}, items});
    }
    return result;
}

QList<MenuItem> get_menu_items_for_role(const QString& role)
{
    QList<MenuItem> result;
    for (const MenuGroup& group : MENUS()) {
        // Testing the group first keeps this list equal to the items of get_menus_for_role;
        // "comptable" gets 1 + 5 + 2 = 8 items.
        if (!group.roles.contains(role))
            continue;
        for (const MenuItem& it : group.items)
            if (it.roles.contains(role))
                result.append(it);
    }
    return result;
}
