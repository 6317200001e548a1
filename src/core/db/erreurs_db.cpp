/*
 * Turns a database failure into a French sentence in two steps: classify it as a NatureErreurDb,
 * then phrase that nature. traduire_erreur_db() calls phrase_pour_exception() and logs the result.
 * For a driver error, nature_erreur_db() trusts the SQLite code first and falls back on searching
 * the text; other exceptions go straight to the text search. avec_consequence() then joins the
 * sentence to what the failure meant for the user.
 */
#include "core/db/erreurs_db.h"

#include "core/db/session.h"

#include <QSqlError>

#include <spdlog/spdlog.h>

namespace {

// SQLite's primary result codes (sqlite3.h); an extended code keeps its
// primary code in the low byte.
enum : int {
    SQLITE_BUSY_ = 5,
    SQLITE_LOCKED_ = 6,
    SQLITE_READONLY_ = 8,
    SQLITE_IOERR_ = 10,
    SQLITE_CORRUPT_ = 11,
    SQLITE_FULL_ = 13,
    SQLITE_CANTOPEN_ = 14,
    SQLITE_CONSTRAINT_ = 19,
    SQLITE_NOTADB_ = 26,
};

// Classifies by English fragments, and the first match wins, so the order of the tests decides
// when a text holds several. "unable to open database file: disk is full" gives DisquePlein, not
// Ouverture. The text is lowered first, which is how "disk I/O error" meets the fragment "i/o
// error". Fragments added here must be in lower case.
NatureErreurDb depuis_texte(const QString& texte)
{
    const QString t = texte.toLower();
    auto contient = [&](const char* mot) { return t.contains(QLatin1String(mot)); };
    if (contient("readonly") || contient("read-only") || contient("read only"))
        return NatureErreurDb::LectureSeule;
    if (contient("database is locked") || contient("table is locked") || contient("database is busy"))
        return NatureErreurDb::Verrouillee;
    if (contient("disk is full") || contient("no space left"))
        return NatureErreurDb::DisquePlein;
    if (contient("malformed") || contient("not a database") || contient("file is encrypted")
        || contient("corrupt"))
        return NatureErreurDb::Corrompue;
    if (contient("constraint"))
        return NatureErreurDb::Contrainte;
    if (contient("unable to open"))
        return NatureErreurDb::Ouverture;
    if (contient("i/o error"))
        return NatureErreurDb::Disque;
    return NatureErreurDb::Autre;
}

// "Le disque est plein" with "la vente n'a pas été enregistrée" gives "Le disque est plein : la
// vente n'a pas été enregistrée." With no consequence the phrase only gains a final stop if it
// lacks one.
QString avec_consequence(const QString& phrase, const QString& consequence)
{
    if (consequence.isEmpty())
        return phrase.endsWith(QLatin1Char('.')) ? phrase : phrase + QLatin1Char('.');
    QString debut = phrase;
    // A loop, since a text passed on from an exception may end in several stops; none may remain
    // before the " : ".
    while (debut.endsWith(QLatin1Char('.')))
        debut.chop(1);
    QString fin = consequence;
    if (!fin.endsWith(QLatin1Char('.')))
        fin += QLatin1Char('.');
    return debut + QStringLiteral(" : ") + fin;
}

} // namespace

int code_sqlite(const QSqlError& erreur)
{
    bool ok = false;
    // Qt gives the native code as text. An empty or non-numeric one fails the conversion and
    // becomes -1, which sends nature_erreur_db() to the driver's text.
    const int code = erreur.nativeErrorCode().toInt(&ok);
    return ok ? code : -1;
}

NatureErreurDb nature_erreur_db(int code, const QString& texte_pilote)
{
    // Zero is SQLite's success code and -1 means no code, so neither says anything about the
    // failure. The test also keeps -1 out of the mask below, which would make it 255.
    if (code > 0) {
        // A unique-constraint failure may arrive as the extended code 2067, which is 8 * 256 + 19;
        // the mask leaves 19, SQLITE_CONSTRAINT_.
        switch (code & 0xFF) {
        case SQLITE_READONLY_: return NatureErreurDb::LectureSeule;
        case SQLITE_BUSY_:
        case SQLITE_LOCKED_: return NatureErreurDb::Verrouillee;
        case SQLITE_FULL_: return NatureErreurDb::DisquePlein;
        case SQLITE_CORRUPT_:
        case SQLITE_NOTADB_: return NatureErreurDb::Corrompue;
        case SQLITE_CONSTRAINT_: return NatureErreurDb::Contrainte;
        case SQLITE_CANTOPEN_: return NatureErreurDb::Ouverture;
        case SQLITE_IOERR_:
            // A full disk often reaches SQLite as a failed write.
            return depuis_texte(texte_pilote) == NatureErreurDb::DisquePlein ? NatureErreurDb::DisquePlein
                                                                             : NatureErreurDb::Disque;
        // A code without a case of its own, such as the generic 1, says too little, so the text
        // decides below.
        default: break;
        }
    }
    return depuis_texte(texte_pilote);
}

QString phrase_erreur_db(NatureErreurDb nature)
{
    // With no default label, a compiler that checks enum switches can point out a nature added
    // without its sentence.
    switch (nature) {
    case NatureErreurDb::LectureSeule:
        return QStringLiteral("La base de données est en lecture seule");
    case NatureErreurDb::Verrouillee:
        return QStringLiteral("La base de données est occupée par un autre programme");
    case NatureErreurDb::DisquePlein:
        return QStringLiteral("Le disque est plein");
    case NatureErreurDb::Corrompue:
        return QStringLiteral("La base de données est endommagée");
    case NatureErreurDb::Contrainte:
        return QStringLiteral("Les données sont refusées par la base (valeur en double, manquante ou hors limites)");
    case NatureErreurDb::Ouverture:
        return QStringLiteral("La base de données ne peut pas être ouverte");
    case NatureErreurDb::Disque:
        return QStringLiteral("Erreur de lecture ou d'écriture sur le disque");
    case NatureErreurDb::Autre:
        break;
    }
    return QStringLiteral("Erreur de la base de données");
}

bool est_erreur_pilote(const std::exception& e)
{
    // The pointer form of dynamic_cast yields null for any other exception type instead of
    // throwing.
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->du_pilote();
    return false;
}

QString phrase_pour_exception(const std::exception& e, const QString& consequence)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e); db && db->du_pilote())
        return avec_consequence(phrase_erreur_db(nature_erreur_db(db->code_sqlite(), db->message())), consequence);
    // Anything else that names a driver condition in English (a Qt error
    // passed on as text) is translated too; the program's own refusals are
    // French already.
    const QString texte = QString::fromUtf8(e.what());
    // This also covers a DbError that does not come from the driver. A text holding one of the
    // fragments is replaced whole by the sentence of its nature, so its own wording reaches the
    // log but not the user.
    const NatureErreurDb nature = depuis_texte(texte);
    if (nature != NatureErreurDb::Autre)
        return avec_consequence(phrase_erreur_db(nature), consequence);
    // An exception with a blank text still gives the user a sentence, the general one.
    if (texte.trimmed().isEmpty())
        return avec_consequence(phrase_erreur_db(NatureErreurDb::Autre), consequence);
    // Without a consequence the text is returned untouched, with no final stop added.
    return consequence.isEmpty() ? texte : avec_consequence(texte, consequence);
}

QString traduire_erreur_db(const std::exception& e, const QString& consequence, const QString& contexte)
{
    const QString phrase = phrase_pour_exception(e, consequence);
    const QString detail = QString::fromUtf8(e.what());
    if (contexte.isEmpty())
        spdlog::error("❌ {} ({})", phrase.toStdString(), detail.toStdString());
    else
        spdlog::error("❌ {} : {} ({})", contexte.toStdString(), phrase.toStdString(), detail.toStdString());
    return phrase;
}
