/*
 * Reads and writes settings through a session of its own, opened on the same URL as the shared
 * manager. Single reads and category reads run in a read unit of work, while writes are announced
 * through signaux once they have succeeded. After fermer() the session is gone and session()
 * throws.
 */
#include "core/services/parametre_service.h"

#include "core/db/models/parametre.h"
#include "core/db/session.h"

ParametreService::ParametreService()
    : m_manager(std::make_unique<SessionManager>(get_manager().url()))
{
    m_manager->init();
    m_session = std::make_unique<Session>(m_manager->get_session());
}

ParametreService::~ParametreService()
{
    fermer();
}

Session& ParametreService::session()
{
    if (!m_session)
        throw DbError(QStringLiteral("Le service des paramètres est fermé."));
    return *m_session;
}

QVariant ParametreService::get(const QString& categorie, const QString& cle, const QVariant& defaut)
{
    Session& s = session();
    return unit_of_work(s, [&] { return Parametre::get(s, categorie, cle, defaut); }, Verrou::Lecture);
}

Parametre ParametreService::set(const QString& categorie, const QString& cle, const QVariant& valeur,
                                const QString& description)
{
    // Parametre::set runs its own unit of work on the session: committed
    // here, or rolled back before the error reaches the caller.
    const Parametre p = Parametre::set(session(), categorie, cle, valeur, description);
    // Reached only when the write did not throw. Listeners get the value as passed in, under a key
    // such as "entreprise.nom".
    emit signaux.parametre_modifie(categorie + QLatin1Char('.') + cle, valeur);
    return p;
}

QVariantMap ParametreService::get_all_by_categorie(const QString& categorie)
{
    Session& s = session();
    return unit_of_work(s, [&] { return Parametre::get_all_by_categorie(s, categorie); }, Verrou::Lecture);
}

void ParametreService::set_entreprise(const QVariantMap& data)
{
    // The map iterates in key order: if the third key fails, the first two stay committed and
    // announced.
    for (auto it = data.cbegin(); it != data.cend(); ++it)
        set(QStringLiteral("entreprise"), it.key(), it.value());
}

void ParametreService::initialiser()
{
    // This does not go through set(), so signaux announces nothing for the defaults.
    ParametresPredefinis::initialiser(session());
}

void ParametreService::fermer()
{
    // The session goes before the manager it came from. Resetting an empty pointer does nothing,
    // so the destructor may call this again after an explicit close.
    m_session.reset();
    m_manager.reset();
}
