/*
 * Describes the transactions table column by column, so the shared mapper can turn its rows into
 * objects and back.
 */
#include "core/db/models/transaction.h"

const Mapper<Transaction>& Transaction::mapper()
{
    static const Mapper<Transaction> m = [] {
        Mapper<Transaction> m(QStringLiteral("transactions"));
        // With AUTOINCREMENT, SQLite does not give a deleted row's id to a later one.
        m.column(QStringLiteral("id"), &Transaction::id, SqlType::Integer).primary_key().autoincrement();
        m.column(QStringLiteral("date_transaction"), &Transaction::date_transaction, SqlType::Date).not_null().index();
        m.column(QStringLiteral("type_transaction"), &Transaction::type_transaction, SqlType::Varchar).varchar(20).not_null();
        m.column(QStringLiteral("categorie"), &Transaction::categorie, SqlType::Varchar).varchar(100);
        m.column(QStringLiteral("montant"), &Transaction::montant, SqlType::Float).not_null();
        m.column(QStringLiteral("mode_paiement"), &Transaction::mode_paiement, SqlType::Varchar).varchar(50);
        m.column(QStringLiteral("description"), &Transaction::description, SqlType::Text);
        m.column(QStringLiteral("reference"), &Transaction::reference, SqlType::Varchar).varchar(100);
        m.column(QStringLiteral("ref_table"), &Transaction::ref_table, SqlType::Varchar).varchar(50);
        // An id means something only together with ref_table: rows of two tables may both be
        // number 7, so a lookup must test both columns.
        m.column(QStringLiteral("ref_id"), &Transaction::ref_id, SqlType::Integer).index();
        // Null is allowed, and in SQL a condition such as statut <> 'annule' drops the null rows
        // too.
        m.column(QStringLiteral("statut"), &Transaction::statut, SqlType::Varchar).varchar(20);
        m.column(QStringLiteral("utilisateur"), &Transaction::utilisateur, SqlType::Varchar).varchar(100);
        return m;
    }();
    return m;
}
