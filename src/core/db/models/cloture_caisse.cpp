/*
 * Maps a validated till closing to the "clotures_caisse" table; the mapping is built once, at the
 * first call, and shared afterwards.
 */
#include "core/db/models/cloture_caisse.h"

const Mapper<ClotureCaisse>& ClotureCaisse::mapper()
{
    static const Mapper<ClotureCaisse> m = [] {
        Mapper<ClotureCaisse> m(QStringLiteral("clotures_caisse"));
        m.column(QStringLiteral("id"), &ClotureCaisse::id, SqlType::Integer).primary_key().autoincrement();
        // Indexed but not declared unique, so one day may hold several closings. It has no default
        // either: the caller must set it.
        m.column(QStringLiteral("jour"), &ClotureCaisse::jour, SqlType::Date).not_null().index();
        m.column(QStringLiteral("date"), &ClotureCaisse::date, SqlType::DateTime)
            .not_null()
            .program_default([] { return now_for_db(); });
        m.column(QStringLiteral("solde_theorique"), &ClotureCaisse::solde_theorique, SqlType::Float).not_null();
        m.column(QStringLiteral("solde_reel"), &ClotureCaisse::solde_reel, SqlType::Float).not_null();
        // Stored as given, not computed here, so the caller keeps it consistent with the two
        // balances: 50000 expected and 49500 counted make -500.
        m.column(QStringLiteral("ecart"), &ClotureCaisse::ecart, SqlType::Float).not_null();
        m.column(QStringLiteral("observations"), &ClotureCaisse::observations, SqlType::Text);
        m.column(QStringLiteral("operateur"), &ClotureCaisse::operateur, SqlType::Varchar).varchar(100);
        m.column(QStringLiteral("utilisateur_id"), &ClotureCaisse::utilisateur_id, SqlType::Integer);
        // The till's closings came after the till itself.
        m.absente_des_anciennes_versions();
        return m;
    }();
    return m;
}
