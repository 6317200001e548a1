/*
 * Reads the shop's settings into one key-to-value hash, from which the two lookup helpers pick
 * texts with fallbacks. The hash is a snapshot taken under a read lock, so the lookups run without
 * the database.
 */
#include "core/printing/pdf/identite.h"

#include "core/db/config.h"
#include "core/db/session.h"

#include <QDir>
#include <QSqlQuery>

namespace identite {

Parametres lire_parametres()
{
    return session_scope(
        [](Session& s) {
            // "boutique" rows first, so an "entreprise" row of the same key
            // replaces them.
            QSqlQuery q = s.exec(QStringLiteral("SELECT cle, valeur FROM parametres WHERE categorie IN (?, ?) "
                                                "ORDER BY CASE categorie WHEN ? THEN 1 ELSE 0 END"),
                                 {QStringLiteral("entreprise"), QStringLiteral("boutique"), QStringLiteral("entreprise")});
            Parametres p;
            while (q.next())
                p.insert(q.value(0).toString(), q.value(1));
            return p;
        },
        Verrou::Lecture);
}

std::optional<QString> valeur(const Parametres& p, const QString& cle)
{
    // The end test comes first because an end iterator must not be dereferenced.
    const auto it = p.constFind(cle);
    if (it == p.constEnd() || it->isNull())
        return std::nullopt;
    const QString t = it->toString();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

QString premiere_valeur(const Parametres& p, std::initializer_list<QString> cles, const QString& defaut)
{
    // A key stored as null or empty is passed over: with "" under the first key and "X" under the
    // second, the result is "X".
    for (const QString& c : cles)
        if (auto v = valeur(p, c))
            return *v;
    return defaut;
}

QString chemin_logo(const QString& stocke)
{
    // Empty text returns early because filePath("") would give the folder itself as the logo.
    if (stocke.isEmpty() || QDir::isAbsolutePath(stocke))
        return stocke;
    return QDir(get_app_base_dir()).filePath(stocke);
}

} // namespace identite
