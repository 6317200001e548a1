/*
 * Turns the login's user map into a ChoixFenetre by filling one default-constructed struct step by
 * step. The role is tested first against Autorisation's built-in table, and a refused role returns
 * with only the reason set. An accepted role then gets the identity fields, and VENDEUR alone also
 * gets a guichet and an opening fund.
 */
#include "core/app_startup.h"

#include "core/auth/autorisation.h"

ChoixFenetre choisir_fenetre(const QVariantMap& utilisateur)
{
    ChoixFenetre choix;
    const QString role = utilisateur.value(QStringLiteral("role")).toString();
    // The match is exact: "admin" passes, "Admin" is refused, and fenetre then keeps its default
    // Aucune.
    if (!Autorisation::est_role_connu(role)) {
        choix.motif = role.isEmpty()
            ? QStringLiteral("Ce compte n'a pas de rôle : aucune fenêtre ne peut être ouverte.")
            : QStringLiteral("Le rôle « %1 » est inconnu : aucune fenêtre ne peut être ouverte.").arg(role);
        return choix;
    }
    // Every window that records work needs who is working.
    choix.id_utilisateur = utilisateur.value(QStringLiteral("id"));
    const QString nom = utilisateur.value(QStringLiteral("nom")).toString();
    if (!nom.isEmpty())
        choix.nom_utilisateur = nom;
    else if (utilisateur.contains(QStringLiteral("login")))
        choix.nom_utilisateur = utilisateur.value(QStringLiteral("login")).toString();
    else
        choix.nom_utilisateur = QStringLiteral("Utilisateur");
    choix.role_utilisateur = role;
    if (role == Autorisation::VENDEUR) {
        choix.fenetre = ChoixFenetre::Fenetre::Vendeur;
        choix.guichet = QStringLiteral("Caisse Principale");
        choix.fonds_initial = 50000;
        return choix;
    }
    choix.fenetre = ChoixFenetre::Fenetre::Principale;
    return choix;
}
