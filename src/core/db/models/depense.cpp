/*
 * Maps the shop's expenses to the "depenses" table, with the defaults and indexes that go with it,
 * and gives a short text form of a row. The mapping is built once, on the first call to mapper().
 */
#include "core/db/models/depense.h"

#include "core/db/models/formats.h"

const Mapper<Depense>& Depense::mapper()
{
    static const Mapper<Depense> m = [] {
        Mapper<Depense> m(QStringLiteral("depenses"));
        m.column(QStringLiteral("id"), &Depense::id, SqlType::Integer).primary_key().autoincrement();
        m.column(QStringLiteral("beneficiaire"), &Depense::beneficiaire, SqlType::Varchar).varchar(200);
        m.column(QStringLiteral("categorie"), &Depense::categorie, SqlType::Varchar).varchar(100).not_null();
        m.column(QStringLiteral("description"), &Depense::description, SqlType::Text).not_null();
        m.column(QStringLiteral("montant"), &Depense::montant, SqlType::Float).not_null();
        // The two defaults can differ: CURRENT_DATE is the UTC day, today_for_db() the local one.
        // At 00:30 on the 2nd in a UTC+1 zone, the server default would still give the 1st.
        m.column(QStringLiteral("date_depense"), &Depense::date_depense, SqlType::Date)
            .not_null()
            .server_default(QStringLiteral("CURRENT_DATE"))
            .program_default([] { return today_for_db(); });
        // Only a program default is declared, so "ESPECES" comes from the mapper and not from the
        // table.
        m.column(QStringLiteral("mode_paiement"), &Depense::mode_paiement, SqlType::Varchar)
            .varchar(50)
            .program_default(QVariant(QStringLiteral("ESPECES")));
        m.column(QStringLiteral("date_creation"), &Depense::date_creation, SqlType::DateTime)
            .server_default(QStringLiteral("CURRENT_TIMESTAMP"))
            .program_default([] { return now_for_db(); });
        // The expenses window lists the newest and sums over a period or a
        // category: both read these indexes alone, never the whole table.
        m.index(QStringLiteral("ix_depenses_date_categorie_montant"),
                {QStringLiteral("date_depense"), QStringLiteral("categorie"), QStringLiteral("montant")});
        // Mirrors the index above with the category leading, which suits one category over a range
        // of dates; the other suits a range of dates across categories. The amount closes both so
        // that sums find it there.
        m.index(QStringLiteral("ix_depenses_categorie_date_montant"),
                {QStringLiteral("categorie"), QStringLiteral("date_depense"), QStringLiteral("montant")});
        return m;
    }();
    return m;
}

QString Depense::texte() const
{
    // The three texts are substituted in a single pass, so a category containing "%3" is shown as
    // typed; chained arg() calls would expand it.
    return QStringLiteral("<Depense %1: %2 - %3 FCFA>").arg(QString::number(id), categorie, float_text(montant));
}
