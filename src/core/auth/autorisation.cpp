/*
 * Answers which pages a role may open by scanning an ordered list of role and page-list pairs. The
 * built-in table is a static that is never modified; each Autorisation copies it, and ajouter_page
 * and retirer_page change that copy alone. GestionnaireAcces joins one user map to its own
 * Autorisation and passes the role it reads there to the lookups. Role and page names are compared
 * exactly, letter case included.
 */
#include "core/auth/autorisation.h"

const QString Autorisation::ADMIN = QStringLiteral("admin");
const QString Autorisation::VENDEUR = QStringLiteral("vendeur");
const QString Autorisation::GESTION_STOCK = QStringLiteral("gestion_stock");
const QString Autorisation::COMPTABLE = QStringLiteral("comptable");

namespace {

const QList<QPair<QString, QStringList>>& table_integree()
{
    static const QList<QPair<QString, QStringList>> table = {
        {QStringLiteral("vendeur"),
         {"ventes", "produits", "stock", "dashboard"}},
        {QStringLiteral("gestion_stock"),
         {"stock", "achats", "inventaire", "lot", "alerte", "comptabilite", "dashboard", "paiements"}},
        {QStringLiteral("comptable"),
         {"dashboard", "comptabilite", "bilan", "balance", "journal", "grand_livre", "clients",
          "fournisseurs", "paiements", "export"}},
        {QStringLiteral("admin"),
         {"dashboard", "ventes", "produits", "stock", "achats", "comptabilite", "clients", "fournisseurs",
          "utilisateurs", "parametres", "paiements", "depenses", "bilan", "balance", "journal",
          "grand_livre", "export", "lot", "inventaire", "alerte"}},
    };
    return table;
}

} // namespace

Autorisation::Autorisation() : m_role_pages(table_integree()) {}

QStringList Autorisation::get_pages_autorisees(const QString& role) const
{
    // An unknown role falls through to an empty list, which est_autorise relies on: "comptable"
    // with "bilan" gives true, "vendeur" with "bilan" gives false.
    for (const auto& [name, pages] : m_role_pages)
        if (name == role)
            return pages;
    return {};
}

bool Autorisation::est_autorise(const QString& role, const QString& page_name) const
{
    return get_pages_autorisees(role).contains(page_name);
}

void Autorisation::ajouter_page(const QString& role, const QString& page_name)
{
    // The binding is a reference, so append changes the stored list and not a copy.
    for (auto& [name, pages] : m_role_pages) {
        if (name == role) {
            if (!pages.contains(page_name))
                pages.append(page_name);
            // Returning here keeps each role to a single entry, since the append below runs only
            // when no name matched.
            return;
        }
    }
    m_role_pages.append({role, QStringList{page_name}});
}

void Autorisation::retirer_page(const QString& role, const QString& page_name)
{
    for (auto& [name, pages] : m_role_pages)
        if (name == role)
            pages.removeAll(page_name);
}

QStringList Autorisation::get_tous_roles() const
{
    QStringList roles;
    for (const auto& entry : m_role_pages)
        roles.append(entry.first);
    return roles;
}

// Reads the built-in table, not m_role_pages, so a role added to an instance with ajouter_page
// stays unknown here.
bool Autorisation::est_role_connu(const QString& role)
{
    for (const auto& entry : table_integree())
        if (entry.first == role)
            return true;
    return false;
}

// " Admin " becomes "admin". The lookups here do not call this, so callers must pass a role
// already normalised.
QString Autorisation::normaliser_role(const QString& role)
{
    return role.trimmed().toLower();
}

GestionnaireAcces::GestionnaireAcces(QVariantMap utilisateur) : m_utilisateur(std::move(utilisateur)) {}

QString GestionnaireAcces::get_role() const
{
    const auto it = m_utilisateur.constFind(QStringLiteral("role"));
    // "user" stands in only when the key is absent; a present but empty role comes back empty.
    // Neither is in the built-in table.
    return it == m_utilisateur.cend() ? QStringLiteral("user") : it->toString();
}

QStringList GestionnaireAcces::pages_disponibles() const
{
    return m_autorisation.get_pages_autorisees(get_role());
}

bool GestionnaireAcces::peut_acceder(const QString& page_name) const
{
    return m_autorisation.est_autorise(get_role(), page_name);
}

// These four tests compare the role text alone, so adding or removing pages never changes their
// answer.
bool GestionnaireAcces::est_admin() const { return get_role() == Autorisation::ADMIN; }
bool GestionnaireAcces::est_comptable() const { return get_role() == Autorisation::COMPTABLE; }
bool GestionnaireAcces::est_vendeur() const { return get_role() == Autorisation::VENDEUR; }
bool GestionnaireAcces::est_gestion_stock() const { return get_role() == Autorisation::GESTION_STOCK; }
