#pragma once
// Which window start-up opens for the user the login produced. Pure logic,
// so that the rule can be checked without building any window.
#include <QString>
#include <QVariant>
#include <QVariantMap>

struct ChoixFenetre {
    enum class Fenetre { Aucune, Vendeur, Principale };
    Fenetre fenetre = Fenetre::Aucune;

    // Who is logged in (both windows).
    QVariant id_utilisateur;
    QString nom_utilisateur;
    QString role_utilisateur;

    // Seller screen.
    QString guichet;
    int fonds_initial = 0;

    // Why no window opens (French, for the message box), when none does.
    QString motif;
};

// "vendeur" gets the seller screen on "Caisse Principale" with an opening
// fund of 50000; any other role of the role table gets the main window under
// the user's name (else login, else "Utilisateur"). A missing, empty or
// unknown role opens nothing: an account without a valid role never gets the
// administrator's window.
ChoixFenetre choisir_fenetre(const QVariantMap& utilisateur);
