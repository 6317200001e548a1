// The role table, the access checker, the menu table and the window chosen
// after login: a role outside the table opens nothing.
#include "core/app_startup.h"
#include "core/auth/autorisation.h"
#include "core/auth/menu_items.h"

#include <QtTest>

namespace {

// Flattens the items to their names in list order, so a QCOMPARE on the result checks order and
// duplicates as well as membership.
QStringList names(const QList<MenuItem>& items)
{
    QStringList out;
    for (const MenuItem& i : items)
        out << i.name;
    return out;
}

// Group overload: it takes only the group's own name and does not descend into its items, which
// menus_by_role checks separately.
QStringList names(const QList<MenuGroup>& groups)
{
    QStringList out;
    for (const MenuGroup& g : groups)
        out << g.name;
    return out;
}

} // namespace

// Each test slot with a matching _data slot runs once per row of that table. The slots share no
// fixture state: each one builds its own tables and checkers, so an edit made in one cannot leak
// into another.
class TestAutorisation : public QObject {
    Q_OBJECT

private slots:
    void page_access_data()
    {
        // Column names and types must match the QFETCH calls in page_access, because QFETCH looks
        // a column up by name and checks its type at run time.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("vendeur ventes") << "vendeur" << "ventes" << true;
        QTest::newRow("vendeur achats") << "vendeur" << "achats" << false;
        QTest::newRow("stock comptabilite") << "gestion_stock" << "comptabilite" << true;
        QTest::newRow("stock paiements") << "gestion_stock" << "paiements" << true;
        QTest::newRow("stock produits") << "gestion_stock" << "produits" << false;
        QTest::newRow("stock ventes") << "gestion_stock" << "ventes" << false;
        QTest::newRow("comptable clients") << "comptable" << "clients" << true;
        QTest::newRow("comptable export") << "comptable" << "export" << true;
        QTest::newRow("comptable stock") << "comptable" << "stock" << false;
        QTest::newRow("admin utilisateurs") << "admin" << "utilisateurs" << true;
        // Role matching is exact: "Admin" gets nothing, not even the dashboard. The "page case"
        // row pins the same rule for page names.
        QTest::newRow("capital Admin") << "Admin" << "dashboard" << false;
        QTest::newRow("default user") << "user" << "ventes" << false;
        QTest::newRow("empty role") << "" << "ventes" << false;
        QTest::newRow("page case") << "admin" << "Ventes" << false;
    }
    void page_access()
    {
        QFETCH(QString, role);
        QFETCH(QString, page);
        QFETCH(bool, allowed);
        // The same row goes through the table directly and through a checker built from a user
        // map, so the two paths cannot drift apart.
        QCOMPARE(Autorisation().est_autorise(role, page), allowed);
        QCOMPARE(GestionnaireAcces({{"role", role}}).peut_acceder(page), allowed);
    }

    void admin_has_every_page()
    {
        const Autorisation a;
        // The order of roles is part of the check. The extra parentheses keep the commas inside
        // the braces from being read as macro argument separators.
        QCOMPARE(a.get_tous_roles(), (QStringList{"vendeur", "gestion_stock", "comptable", "admin"}));
        QCOMPARE(a.get_pages_autorisees("admin").size(), 20);
        // Admin must hold a superset of each role's pages. A page given to another role but not to
        // admin fails here, and the message names the page.
        for (const QString& role : a.get_tous_roles())
            for (const QString& page : a.get_pages_autorisees(role))
                QVERIFY2(a.est_autorise("admin", page), qPrintable(page));
    }

    void user_without_role()
    {
        // The map has a name but no "role" key, so the checker falls back to "user", a role with
        // no pages and none of the four role flags.
        const GestionnaireAcces acces(QVariantMap{{"nom", "Awa"}});
        QCOMPARE(acces.get_role(), QStringLiteral("user"));
        QVERIFY(acces.pages_disponibles().isEmpty());
        QVERIFY(!acces.peut_acceder("ventes"));
        QVERIFY(!acces.est_admin() && !acces.est_comptable() && !acces.est_vendeur() && !acces.est_gestion_stock());
        QVERIFY(GestionnaireAcces({{"role", "comptable"}}).est_comptable());
        QVERIFY(!GestionnaireAcces({{"role", "Admin"}}).est_admin());
        // Login stores the role in the table's spelling.
        QCOMPARE(Autorisation::normaliser_role(" Vendeur "), QStringLiteral("vendeur"));
    }

    // Each checker must own its table. If the tables were shared, the page added through premier
    // would also show up in second and in a fresh Autorisation.
    void editing_one_table_leaves_the_others()
    {
        GestionnaireAcces premier({{"role", "vendeur"}});
        GestionnaireAcces second({{"role", "vendeur"}});
        premier.autorisation().ajouter_page("vendeur", "achats");
        // The second identical call must change nothing: "achats" appears once below, after the
        // four pages the role already had.
        premier.autorisation().ajouter_page("vendeur", "achats");
        QCOMPARE(premier.pages_disponibles(), (QStringList{"ventes", "produits", "stock", "dashboard", "achats"}));
        QVERIFY(!second.peut_acceder("achats"));
        QVERIFY(!Autorisation().est_autorise("vendeur", "achats"));

        Autorisation a;
        // Adding a page to a role the table lacks creates that role, placed after the built-in
        // ones.
        a.ajouter_page("caissier", "ventes");
        QCOMPARE(a.get_tous_roles().last(), QStringLiteral("caissier"));
        QCOMPARE(a.get_pages_autorisees("caissier"), QStringList{"ventes"});
        a.retirer_page("caissier", "ventes");
        // Removing a page the role does not have, or removing from an unknown role, must be
        // harmless.
        a.retirer_page("caissier", "absente");
        a.retirer_page("inconnu", "ventes");
        // Taking away the last page leaves the role in place with an empty list; it does not
        // delete the role.
        QVERIFY(a.get_tous_roles().contains("caissier"));
        QVERIFY(a.get_pages_autorisees("caissier").isEmpty());
        // Roles added to one table never open a window.
        QVERIFY(!Autorisation::est_role_connu("caissier"));
    }

    void menus_by_role_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("vendeur") << "vendeur" << QStringList{"fichier", "ventes", "produits", "aide"}
                                 << QStringList{"quitter", "nouvelle_vente", "liste_produits", "about", "logout"};
        QTest::newRow("comptable") << "comptable" << QStringList{"fichier", "comptabilite", "aide"}
                                   << QStringList{"quitter", "bilan", "balance", "journal", "ecriture", "export", "about", "logout"};
        QTest::newRow("gestion_stock") << "gestion_stock" << QStringList{"fichier", "produits", "stock", "aide"}
                                       << QStringList{"quitter", "nouveau_produit", "liste_produits", "categories",
                                                      "inventaire", "alertes_stock", "mouvements", "about", "logout"};
        QTest::newRow("admin") << "admin"
                               << QStringList{"fichier", "ventes", "produits", "stock", "comptabilite", "administration", "aide"}
                               << QStringList{"quitter", "nouvelle_vente", "historique_ventes", "nouveau_produit",
                                              "liste_produits", "categories", "inventaire", "alertes_stock", "mouvements",
                                              "bilan", "balance", "journal", "ecriture", "export", "utilisateurs",
                                              "parametres", "about", "logout"};
        // A role outside the table gets no groups at all, not even "fichier" or "aide", which the
        // four known roles share.
        QTest::newRow("user") << "user" << QStringList{} << QStringList{};
    }
    void menus_by_role()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, items);
        const QList<MenuGroup> menus = get_menus_for_role(role);
        QCOMPARE(names(menus), groups);
        QCOMPARE(names(get_menu_items_for_role(role)), items);
        QList<MenuItem> flat;
        for (const MenuGroup& g : menus) {
            // The returned groups carry only the role asked for, even where several roles have the
            // same group.
            QCOMPARE(g.roles, QStringList{role});
            // A group with nothing for this role must be left out, not returned empty.
            QVERIFY(!g.items.isEmpty());
            flat += g.items;
        }
        // Joining the groups' items in order must give exactly the flat list, comparing whole
        // items and not just names.
        QCOMPARE(flat, get_menu_items_for_role(role));
    }

    void menu_actions()
    {
        const QList<MenuItem> items = get_menu_items_for_role("admin");
        // Indexed by name because an item's action can differ from it, as "quitter" and "quit" do.
        // A missing name yields an empty string, so the comparison fails.
        QHash<QString, QString> action;
        for (const MenuItem& i : items)
            action[i.name] = i.action;
        QCOMPARE(action["quitter"], QStringLiteral("quit"));
        QCOMPARE(action["mouvements"], QStringLiteral("mouvements_stock"));
        QCOMPARE(action["ecriture"], QStringLiteral("nouvelle_ecriture"));
        QCOMPARE(items.first().shortcut, QStringLiteral("Ctrl+Q"));
    }

    void window_after_login_data()
    {
        QTest::addColumn<QVariantMap>("user");
        QTest::addColumn<int>("fenetre");
        QTest::addColumn<QString>("nom");
        // The enum values are stored as int, which QTest columns accept without registering the
        // enum as a metatype.
        const int aucune = int(ChoixFenetre::Fenetre::Aucune);
        const int vendeur = int(ChoixFenetre::Fenetre::Vendeur);
        const int principale = int(ChoixFenetre::Fenetre::Principale);
        QTest::newRow("seller") << QVariantMap{{"id", 7}, {"role", "vendeur"}, {"nom", "Awa"}} << vendeur << "Awa";
        // choisir_fenetre does not normalise the role itself, so the caller must pass the table's
        // spelling; "Vendeur" opens nothing.
        QTest::newRow("Vendeur capital") << QVariantMap{{"role", "Vendeur"}, {"nom", "Awa"}} << aucune << "";
        QTest::newRow("admin named") << QVariantMap{{"id", 3}, {"role", "admin"}, {"nom", "Awa"}, {"login", "awa"}} << principale << "Awa";
        // The displayed name is "nom", then "login", then "Utilisateur". An empty "nom" counts as
        // missing: here "" gives way to "awa", while the row above keeps "Awa" despite having a
        // login.
        QTest::newRow("empty name") << QVariantMap{{"role", "comptable"}, {"nom", ""}, {"login", "awa"}} << principale << "awa";
        QTest::newRow("no name no login") << QVariantMap{{"role", "gestion_stock"}} << principale << "Utilisateur";
        QTest::newRow("no role") << QVariantMap{{"nom", "Awa"}} << aucune << "";
        QTest::newRow("empty role") << QVariantMap{{"role", ""}} << aucune << "";
        QTest::newRow("unknown role") << QVariantMap{{"role", "user"}} << aucune << "";
    }
    void window_after_login()
    {
        QFETCH(QVariantMap, user);
        QFETCH(int, fenetre);
        QFETCH(QString, nom);
        const ChoixFenetre choix = choisir_fenetre(user);
        // Checked before the switch, since QCOMPARE returns on failure; the branch taken below is
        // therefore the one the row expects.
        QCOMPARE(int(choix.fenetre), fenetre);
        switch (choix.fenetre) {
        case ChoixFenetre::Fenetre::Vendeur:
            // When the map has no "id", as in some rows for the main window, both sides are
            // invalid QVariants, so a missing id must stay missing rather than become 0.
            QCOMPARE(choix.id_utilisateur, user.value("id"));
            QCOMPARE(choix.nom_utilisateur, nom);
            QCOMPARE(choix.guichet, QStringLiteral("Caisse Principale"));
            QCOMPARE(choix.fonds_initial, 50000);
            break;
        case ChoixFenetre::Fenetre::Principale:
            QCOMPARE(choix.id_utilisateur, user.value("id")); // sales record who made them
            QCOMPARE(choix.nom_utilisateur, nom);
            QCOMPARE(choix.role_utilisateur, user.value("role").toString());
            break;
        case ChoixFenetre::Fenetre::Aucune:
            // A refusal must carry a reason; its wording is left free. The "nom" column is not
            // checked for these rows.
            QVERIFY(!choix.motif.isEmpty());
            break;
        }
    }
};

// Runs without creating an application object, so code tested here must not depend on one. The moc
// include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestAutorisation)
#include "tst_autorisation.moc"
