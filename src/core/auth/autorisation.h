#pragma once
// Gestion des autorisations par rôle. `Autorisation` is the one role table:
// the windows and every admin-only action ask it. A role outside the table
// (an empty one, "user", a role written with other letter case) has no page
// and opens nothing: access fails closed.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Autorisation {
public:
    // Each instance starts from its own copy of the built-in table.
    Autorisation();

    // The role's pages in order; empty for a role outside the table.
    QStringList get_pages_autorisees(const QString& role) const;
    bool est_autorise(const QString& role, const QString& page_name) const;
    // Adds the role (after the others) when missing, then the page unless
    // the role already has it.
    void ajouter_page(const QString& role, const QString& page_name);
    // Removes the page when the role has it; the role stays in the table.
    void retirer_page(const QString& role, const QString& page_name);
    QStringList get_tous_roles() const;

    // Whether the role is in the built-in table: the only roles that may
    // open a window after login.
    static bool est_role_connu(const QString& role);
    // The role as stored for a user, in the table's spelling: surrounding
    // blanks removed and lower-cased. Done once, at login.
    static QString normaliser_role(const QString& role);

    static const QString ADMIN;
    static const QString VENDEUR;
    static const QString GESTION_STOCK;
    static const QString COMPTABLE;

private:
    QList<QPair<QString, QStringList>> m_role_pages;
};

// Access questions about one logged-in user (the dictionary produced by the
// login). The role is read from the dictionary at every question.
class GestionnaireAcces {
public:
    explicit GestionnaireAcces(QVariantMap utilisateur);

    const QVariantMap& utilisateur() const { return m_utilisateur; }
    void set_utilisateur(const QVariantMap& utilisateur) { m_utilisateur = utilisateur; }
    Autorisation& autorisation() { return m_autorisation; }

    // The `role` entry, or "user" (no page) when there is none.
    QString get_role() const;
    QStringList pages_disponibles() const;
    bool peut_acceder(const QString& page_name) const;
    bool est_admin() const;
    bool est_comptable() const;
    bool est_vendeur() const;
    bool est_gestion_stock() const;

private:
    QVariantMap m_utilisateur;
    Autorisation m_autorisation;
};
