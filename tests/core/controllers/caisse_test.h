#pragma once
// A till writer for the tests: it puts each movement into a table of its own
// on the payment's session, so a rolled-back payment leaves no movement, and
// can be told to fail after writing.
#include "core/db/session.h"
#include "core/services/ecriture_caisse.h"

#include <QString>
#include <QStringList>

namespace test_caisse {

inline bool& echouer()
{
    static bool e = false;
    return e;
}

inline void installer()
{
    get_manager().session_scope([](Session& s) {
        s.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS caisse_test (type TEXT, montant REAL, reference TEXT,"
                              " utilisateur_id INTEGER)"));
        s.exec(QStringLiteral("DELETE FROM caisse_test"));
    });
    echouer() = false;
    caisse::installer_ecrivain([](Session& s, const caisse::MouvementCaisse& m) {
        s.exec(QStringLiteral("INSERT INTO caisse_test VALUES (?, ?, ?, ?)"),
               {m.type, m.montant, m.reference, m.utilisateur_id ? QVariant(*m.utilisateur_id) : QVariant()});
        if (echouer())
            throw DbError(QStringLiteral("disque plein"));
    });
}

// "TYPE montant REFERENCE" for each movement, in order.
inline QStringList mouvements()
{
    return get_manager().session_scope(
        [](Session& s) {
            QStringList out;
            QSqlQuery q = s.exec(QStringLiteral("SELECT type, montant, reference FROM caisse_test ORDER BY rowid"));
            while (q.next())
                out << QStringLiteral("%1 %2 %3").arg(q.value(0).toString()).arg(q.value(1).toDouble()).arg(q.value(2).toString());
            return out;
        },
        Verrou::Lecture);
}

} // namespace test_caisse
