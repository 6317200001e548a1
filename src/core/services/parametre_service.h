#pragma once
// Typed settings: values written with their type word and read back in
// their kind (a whole number, a real, a flag, a list or map, a date), over
// a connection the service owns for its life. Each write is one unit of
// work, committed at once or rolled back, so a failed write leaves the
// connection usable for the next call. Errors reach the caller (DbError, or
// the conversion error of a stored text that does not read as its type);
// nothing is announced for a write that did not commit.
#include "core/signals/parametre_signals.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class Session;
class SessionManager;
struct Parametre;

class ParametreService {
public:
    ParametreService();
    ~ParametreService();
    ParametreService(const ParametreService&) = delete;
    ParametreService& operator=(const ParametreService&) = delete;

    // The typed value of the row, `defaut` when the row does not exist.
    QVariant get(const QString& categorie, const QString& cle, const QVariant& defaut = QVariant());
    // Writes, commits, then announces "categorie.cle" with the value given.
    Parametre set(const QString& categorie, const QString& cle, const QVariant& valeur,
                  const QString& description = QString());
    QVariantMap get_all_by_categorie(const QString& categorie);
    QVariantMap get_entreprise() { return get_all_by_categorie(QStringLiteral("entreprise")); }
    QVariantMap get_produits_config() { return get_all_by_categorie(QStringLiteral("produits")); }
    QVariantMap get_vente_config() { return get_all_by_categorie(QStringLiteral("vente")); }
    QVariantMap get_backup_config() { return get_all_by_categorie(QStringLiteral("backup")); }
    // One committed and announced write per entry; stops at the first failure.
    void set_entreprise(const QVariantMap& data);
    // Adds the predefined defaults that have no row yet (a value the shop
    // chose, such as its theme, is kept).
    void initialiser();
    // Closes the connection; later calls throw.
    void fermer();

    // The announcements of the writes ("signals" is a word Qt keeps).
    ParametreSignals signaux;

private:
    Session& session();

    std::unique_ptr<SessionManager> m_manager;
    std::unique_ptr<Session> m_session;
};
