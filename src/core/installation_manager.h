#pragma once
// Where an installation stands on its first runs, from the settings and the
// login accounts: installed or not, shop details given, an administrator
// account present. It seeds the first-run settings once, records the set-up
// steps and says which set-up action is due.
//
// Each operation is its own unit of work and never throws: an error is logged
// on "core.installation_manager" and gives a neutral answer. Flags are the
// text "true", compared exactly.
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

class InstallationManager {
public:
    struct Etat {
        bool premiere_installation = true;
        bool boutique_configuree = false;
        bool admin_configure = false;
        bool parametres_complets = false;
    };
    struct Action {
        QString action;   // "assistant", "config_boutique", "config_admin" or "normal"
        bool force = false;
    };
    // The active login accounts (login, role, ...); throws when they cannot be read.
    using LecteurComptes = std::function<QList<QVariantMap>()>;

    // Without a reader, the login file's accounts through the authentication service.
    explicit InstallationManager(LecteurComptes comptes = {});

    std::optional<QString> get_param(const QString& categorie, const QString& cle) const;
    bool set_param(const QString& categorie, const QString& cle, const QString& valeur) const;
    Etat verifier_etat_installation() const;
    // Writes the first-run rows that are missing (a shop name typed before
    // stays); false when the installation is already marked or on error.
    bool initialiser_parametres_installation() const;
    Action demarrer_processus_installation() const;
    bool completer_etape_configuration(const QString& etape, const QVariantMap& donnees) const;
    QMap<QString, QMap<QString, QVariant>> get_all_params() const;
    bool reset_installation() const;

private:
    LecteurComptes m_comptes;
};
