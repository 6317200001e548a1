/*
 * Runs raw SQL on the process-wide database, past the models. Each call of executer_sql,
 * valeur_sql, inserer_sql or vider_tables opens its own session_scope, so two calls in a row are
 * two units of work. The row helpers are thin layers over inserer_sql, and fond_de_caisse combines
 * vider_tables with executer_sql.
 */
#include "fixtures_factures.h"

#include "core/db/base.h"
#include "core/db/session.h"

#include <QDateTime>

namespace test_support {

void executer_sql(const QString& sql, const QVariantList& binds)
{
    session_scope([&](Session& s) { s.exec(sql, binds); });
}

QVariant valeur_sql(const QString& sql, const QVariantList& binds)
{
    // The value is taken out inside the scope, while the session the query runs on is still open.
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(sql, binds);
        return q.next() ? q.value(0) : QVariant();
    });
}

qint64 inserer_sql(const QString& sql, const QVariantList& binds)
{
    return session_scope([&](Session& s) { return s.exec(sql, binds).lastInsertId().toLongLong(); });
}

// All the deletes share one scope. Where foreign keys are enforced, the caller has to name
// referring tables before the tables they refer to. The names go into the text between quotes as
// they are, so a name must not contain a double quote.
void vider_tables(const QStringList& tables)
{
    session_scope([&](Session& s) {
        for (const QString& t : tables)
            s.exec(QStringLiteral("DELETE FROM \"%1\"").arg(t));
    });
}

qint64 inserer_client(const QString& nom, double solde_dette)
{
    return inserer_sql(QStringLiteral("INSERT INTO \"Clients\" (\"Nom\", solde_dette) VALUES (?, ?)"),
                       {nom, solde_dette});
}

qint64 inserer_fournisseur(const QString& nom, double solde_dette)
{
    return inserer_sql(QStringLiteral("INSERT INTO \"Fournisseurs\" (\"Nom_Fournisseur\", solde_dette) VALUES (?, ?)"),
                       {nom, solde_dette});
}

qint64 inserer_facture(const QString& type, double total, const QVariant& paye, const QString& date,
                       const QVariant& client, const QVariant& fournisseur, const QVariant& id,
                       const QVariant& numero_facture_fournisseur)
{
    // The binds follow the column list, not the parameter order: the id comes first here but is
    // the seventh parameter.
    return inserer_sql(QStringLiteral("INSERT INTO \"Factures\" (\"ID_Facture\", \"ID_Client\", \"ID_Fournisseur\", "
                                      "\"Type_Facture\", \"Date_Facture\", \"Total_Montant\", \"Montant_Paye\", "
                                      "numero_facture_fournisseur) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {id, client, fournisseur, type, date, total, paye, numero_facture_fournisseur});
}

// Replaces the fund instead of adding to it: two calls with 5000 leave one ENTREE row of 5000, not
// 10000. All earlier movements go too, so call it before making the movements a test counts.
void fond_de_caisse(double montant)
{
    vider_tables({QStringLiteral("mouvements_caisse")});
    executer_sql(QStringLiteral("INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, mode_paiement,"
                                " reference, fond_initial) VALUES ('ENTREE', ?, ?, 'Caisse initiale du jour',"
                                " 'ESPECES', '', 1)"),
                 {datetime_to_db(QDateTime::currentDateTime()), montant});
}

} // namespace test_support
