/*
 * Counts a table's rows under a read lock, letting errors reach the caller.
 */
#include "core/models/base_de_donnees.h"

#include "core/db/base.h"
#include "core/db/session.h"

BaseDeDonnees::BaseDeDonnees(SessionManager* manager) : m_manager(manager) {}

qint64 BaseDeDonnees::compter(const QString& table) const
{
    // A null manager is resolved at each count, not at construction.
    SessionManager& m = m_manager ? *m_manager : get_manager();
    return m.session_scope(
        [&](Session& s) {
            QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM ") + quote_ident(table));
            return q.next() ? q.value(0).toLongLong() : qint64(0);
        },
        Verrou::Lecture);
}
