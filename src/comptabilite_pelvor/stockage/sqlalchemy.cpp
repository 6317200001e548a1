#include "comptabilite_pelvor/stockage/sqlalchemy.h"

#include "comptabilite_pelvor/stockage/document_json.h"
#include "comptabilite_pelvor/utils/console.h"

#include <sqlite3.h>

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <cfenv>
#include <cmath>
#include <limits>

namespace comptabilite_pelvor::stockage {

namespace {

// "?, ?, ?": the marks of `nombre` bound values in a list of SQL.
QString marques(qsizetype nombre) {
    QStringList m;
    for (qsizetype i = 0; i < nombre; ++i) m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

// The stored format: created when missing, never altered.
const char *const TABLES[][2] = {
    {"comptes",
     "CREATE TABLE comptes (\n\tcode VARCHAR(10) NOT NULL, \n\tlibelle VARCHAR(255) NOT NULL, \n\tnature "
     "VARCHAR(20) NOT NULL, \n\tsens VARCHAR(10) NOT NULL, \n\tparent VARCHAR(10), \n\tniveau INTEGER, \n\ttype "
     "VARCHAR(20), \n\test_mouvement BOOLEAN, \n\tcategorie VARCHAR(20), \n\tactif BOOLEAN, \n\tPRIMARY KEY "
     "(code)\n)"},
    {"exercices",
     "CREATE TABLE exercices (\n\tcode VARCHAR(10) NOT NULL, \n\tdate_debut DATE NOT NULL, \n\tdate_fin DATE NOT "
     "NULL, \n\tcloture BOOLEAN, \n\tdate_cloture DATE, \n\tPRIMARY KEY (code)\n)"},
    {"tiers",
     "CREATE TABLE tiers (\n\tcode VARCHAR(50) NOT NULL, \n\tnom VARCHAR(255) NOT NULL, \n\ttype VARCHAR(20) NOT "
     "NULL, \n\tcompte VARCHAR(10) NOT NULL, \n\tadresse TEXT, \n\ttelephone VARCHAR(50), \n\temail VARCHAR(100), "
     "\n\tidentifiant_fiscal VARCHAR(100), \n\tactif BOOLEAN, \n\tPRIMARY KEY (code)\n)"},
    {"journaux",
     "CREATE TABLE journaux (\n\tcode VARCHAR(5) NOT NULL, \n\tlibelle VARCHAR(100) NOT NULL, \n\ttype_journal "
     "VARCHAR(20) NOT NULL, \n\tactif BOOLEAN, \n\tPRIMARY KEY (code)\n)"},
    {"ecritures",
     "CREATE TABLE ecritures (\n\tid UUID NOT NULL, \n\tdate DATE NOT NULL, \n\tlibelle VARCHAR(255) NOT NULL, "
     "\n\tjournal VARCHAR(5) NOT NULL, \n\tpiece VARCHAR(50), \n\tdate_creation DATE NOT NULL, \n\tPRIMARY KEY "
     "(id)\n)"},
    {"lignes_ecriture",
     "CREATE TABLE lignes_ecriture (\n\tid INTEGER NOT NULL, \n\tecriture_id UUID NOT NULL, \n\tcompte VARCHAR(10) "
     "NOT NULL, \n\tdebit NUMERIC(15, 0), \n\tcredit NUMERIC(15, 0), \n\tlibelle VARCHAR(255), \n\tPRIMARY KEY "
     "(id), \n\tFOREIGN KEY(ecriture_id) REFERENCES ecritures (id) ON DELETE CASCADE\n)"},
};

// Beside the tables: an entry's lines, the lookup by piece (start-up
// catch-up) and by date (the current year's read, the carried totals, the
// last entries).
const char *const INDEX[] = {
    "CREATE INDEX IF NOT EXISTS ix_lignes_ecriture_ecriture_id ON lignes_ecriture (ecriture_id)",
    "CREATE INDEX IF NOT EXISTS ix_ecritures_piece ON ecritures (piece)",
    "CREATE INDEX IF NOT EXISTS ix_ecritures_date ON ecritures (date, id)",
};

// What the entry read refuses, in SQL for the reads that must skip the same
// entries without reading them (the carried totals): a line whose amount is no
// number, negative or on both sides (an expression on `l`, summed by the
// grouped totals themselves: a healthy file pays no pass of its own); an
// entry with a single line (one without lines adds nothing) and a header
// whose id or dates cannot be read, each a cheap pass (a "+0 days" makes
// SQLite carry 31 February over, so only a real day reads back the same).
// `?` is the date the totals stop at.
const char *const LIGNE_ILLISIBLE =
    "(typeof(l.debit) NOT IN ('integer', 'real', 'null') OR typeof(l.credit) NOT IN ('integer', 'real', 'null')"
    " OR l.debit < 0 OR l.credit < 0 OR (ROUND(COALESCE(l.debit, 0)) <> 0 AND ROUND(COALESCE(l.credit, 0)) <> 0))";
const char *const ENTREES_ILLISIBLES[] = {
    // Over the line index in its own order: far cheaper than a count per earlier entry.
    "SELECT l.ecriture_id FROM lignes_ecriture l GROUP BY l.ecriture_id HAVING COUNT(*) < 2 AND EXISTS (SELECT 1 "
    "FROM ecritures e WHERE e.id = l.ecriture_id AND e.date < ?)",
    "SELECT e.id FROM ecritures e WHERE e.date < ? AND (typeof(e.id) <> 'text' OR length(e.id) <> 32"
    " OR length(e.date) < 10 OR date(substr(e.date, 1, 10), '+0 days') IS NOT substr(e.date, 1, 10)"
    " OR length(e.date_creation) < 10"
    " OR date(substr(e.date_creation, 1, 10), '+0 days') IS NOT substr(e.date_creation, 1, 10))",
};

// The carried totals kept per boundary date (`obtenir_totaux_avant`), beside
// the stored format: computed once by the grouped query, then read back. The
// file itself keeps them exact: any add, change or delete of an entry dated
// before a boundary, or of a line of such an entry (or of no stored entry),
// drops that boundary, whoever writes (this store, a shop event's own
// transaction, an older program, a plain SQL connection). The triggers compare
// dates as the query does (`e.date < ?`), so an odd stored date counts alike:
// the boundary's column has no type, like the query's bound value (a typed
// one would make 20260301 a text that sorts after "2026-01-01");
// they run BEFORE an insert to see the row an INSERT OR REPLACE would remove
// without firing a delete trigger. A boundary is stored first with a token
// and `pret` 0: a write that drops it while its totals are computed keeps
// them out. While no boundary is kept, a write pays one probe of an empty
// table; the few kept boundaries' rows need no index.
const char *const REPORTS_TABLES[][2] = {
    {"reports_bornes",
     "CREATE TABLE IF NOT EXISTS reports_bornes (date_limite NOT NULL PRIMARY KEY, jeton INTEGER NOT NULL, "
     "pret INTEGER NOT NULL, lignes INTEGER)"},
    {"reports_totaux",
     "CREATE TABLE IF NOT EXISTS reports_totaux (date_limite TEXT NOT NULL, compte TEXT NOT NULL, debit INTEGER NOT "
     "NULL, credit INTEGER NOT NULL)"},
    {"reports_illisibles",
     "CREATE TABLE IF NOT EXISTS reports_illisibles (date_limite TEXT NOT NULL, ecriture_id TEXT NOT NULL, raison "
     "TEXT NOT NULL)"},
};
// A boundary stays only when the entry of the line's id exists and is dated
// on or after it.
#define REPORTS_QUAND " WHEN EXISTS (SELECT 1 FROM reports_bornes) BEGIN DELETE FROM reports_bornes WHERE "
#define REPORTS_SANS_ECRITURE_APRES(id)                                                                          \
    "NOT EXISTS (SELECT 1 FROM ecritures e WHERE e.id = " id " AND e.date >= reports_bornes.date_limite)"
const char *const REPORTS_DECLENCHEURS[][2] = {
    {"reports_ecriture_ajoutee",
     "CREATE TRIGGER IF NOT EXISTS reports_ecriture_ajoutee BEFORE INSERT ON ecritures" REPORTS_QUAND
     "NEW.date < date_limite OR EXISTS (SELECT 1 FROM ecritures e WHERE e.id = NEW.id AND e.date < "
     "reports_bornes.date_limite); END"},
    {"reports_ecriture_modifiee",
     "CREATE TRIGGER IF NOT EXISTS reports_ecriture_modifiee AFTER UPDATE ON ecritures" REPORTS_QUAND
     "OLD.date < date_limite OR NEW.date < date_limite; END"},
    {"reports_ecriture_supprimee",
     "CREATE TRIGGER IF NOT EXISTS reports_ecriture_supprimee AFTER DELETE ON ecritures" REPORTS_QUAND
     "OLD.date < date_limite; END"},
    {"reports_ligne_ajoutee",
     "CREATE TRIGGER IF NOT EXISTS reports_ligne_ajoutee BEFORE INSERT ON lignes_ecriture" REPORTS_QUAND
     REPORTS_SANS_ECRITURE_APRES("NEW.ecriture_id") " OR EXISTS (SELECT 1 FROM lignes_ecriture l WHERE l.id = NEW.id "
     "AND " REPORTS_SANS_ECRITURE_APRES("l.ecriture_id") "); END"},
    {"reports_ligne_modifiee",
     "CREATE TRIGGER IF NOT EXISTS reports_ligne_modifiee AFTER UPDATE ON lignes_ecriture" REPORTS_QUAND
     REPORTS_SANS_ECRITURE_APRES("OLD.ecriture_id") " OR " REPORTS_SANS_ECRITURE_APRES("NEW.ecriture_id") "; END"},
    {"reports_ligne_supprimee",
     "CREATE TRIGGER IF NOT EXISTS reports_ligne_supprimee AFTER DELETE ON lignes_ecriture" REPORTS_QUAND
     REPORTS_SANS_ECRITURE_APRES("OLD.ecriture_id") "; END"},
};
#undef REPORTS_QUAND
#undef REPORTS_SANS_ECRITURE_APRES
// The boundaries kept: a few start-ups' and statements' dates.
constexpr int REPORTS_BORNES_GARDEES = 16;

[[noreturn]] void echec(const QSqlError &erreur, const QString &quoi) {
    const QString natif = erreur.nativeErrorCode();
    const QString texte = erreur.text();
    // SQLITE_BUSY (5) and SQLITE_LOCKED (6), extended codes included.
    bool ok = false;
    const int code = natif.toInt(&ok);
    if ((ok && ((code & 0xFF) == 5 || (code & 0xFF) == 6)) ||
        texte.contains(QLatin1String("database is locked")))
        throw ErreurBaseVerrouillee(QStringLiteral("Base comptable verrouillée (%1) : %2").arg(quoi, texte));
    throw ErreurStockage(QStringLiteral("Erreur de la base comptable (%1) : %2").arg(quoi, texte));
}

void executer(QSqlQuery &q, const QString &quoi) {
    if (!q.exec()) echec(q.lastError(), quoi);
}

void executer(QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) echec(q.lastError(), sql.section(QLatin1Char(' '), 0, 1));
}

QSqlQuery preparer(QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) echec(q.lastError(), QStringLiteral("préparation"));
    return q;
}

QVariant texte_ou_null(const std::optional<QString> &s) {
    return s ? QVariant(*s) : QVariant(QMetaType(QMetaType::QString));
}

// A valid day's stored form written digit by digit (toString goes through
// the calendar, twice per posted sale); false for a year outside 1 to 9999,
// whose form is longer.
bool jour_en_chiffres(const QDate &d, char (&texte)[10]) {
    int annee = 0, mois = 0, jour = 0;
    d.getDate(&annee, &mois, &jour);   // one pass through the calendar, not three
    if (annee < 1 || annee > 9999) return false;
    const int chiffres[] = {annee, mois, jour};
    const int largeurs[] = {4, 2, 2};
    char *p = texte;
    for (int i = 0; i < 3; ++i) {
        if (i) *p++ = '-';
        for (int k = largeurs[i] - 1, v = chiffres[i]; k >= 0; --k, v /= 10) p[k] = char('0' + v % 10);
        p += largeurs[i];
    }
    return true;
}

QVariant date_sql(const QDate &d) {
    if (!d.isValid()) throw ErreurValeur(QStringLiteral("Date manquante ou invalide"));
    char texte[10];
    if (!jour_en_chiffres(d, texte)) return d.toString(Qt::ISODate);
    return QString::fromLatin1(texte, 10);
}

QVariant date_ou_null(const std::optional<QDate> &d) {
    return d && d->isValid() ? QVariant(d->toString(Qt::ISODate)) : QVariant(QMetaType(QMetaType::QString));
}

std::optional<QString> texte_lu(const QVariant &v) {
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

bool drapeau(const QVariant &v, bool defaut) {
    if (v.isNull()) return defaut;
    return v.toLongLong() != 0 || (v.typeId() == QMetaType::Double && v.toDouble() != 0.0);
}

// YYYY-MM-DD exactly; a date written with its time of day keeps its day.
QDate date_lue(const QVariant &v, const char *colonne) {
    const QString s = v.toString();
    // The stored form read digit by digit (the format parser costs more than
    // the rest of an entry's read); anything else takes the parser's road.
    if (s.size() >= 10 && (s.size() == 10 || s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T')) &&
        s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')) {
        int chiffres[8];
        int n = 0;
        for (const int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
            const char16_t c = s.at(i).unicode();
            if (c < u'0' || c > u'9') break;
            chiffres[n++] = c - u'0';
        }
        if (n == 8) {
            const QDate d(chiffres[0] * 1000 + chiffres[1] * 100 + chiffres[2] * 10 + chiffres[3],
                          chiffres[4] * 10 + chiffres[5], chiffres[6] * 10 + chiffres[7]);
            if (d.isValid()) return d;
        }
    }
    const QDate d = (s.size() == 10 || (s.size() > 10 && (s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T'))))
                        ? QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"))
                        : QDate();
    if (!d.isValid())
        throw ErreurValeur(QStringLiteral("Date illisible dans %1 : « %2 »").arg(QLatin1String(colonne), s));
    return d;
}

// An older file's REAL reads rounded to the unit, a half to the even unit.
qint64 montant_lu(const QVariant &v) {
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d) || std::fabs(d) > 9.0e18)
            throw ErreurValeur(QStringLiteral("Montant illisible : « %1 »").arg(v.toString()));
        const int mode = std::fegetround();
        std::fesetround(FE_TONEAREST);
        const double r = std::nearbyint(d);
        std::fesetround(mode);
        return static_cast<qint64>(r);
    }
    return v.toLongLong();
}

QString canonique(const QString &hex32) {
    QString r(36, Qt::Uninitialized);
    QChar *c = r.data();
    for (qsizetype i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) *c++ = QLatin1Char('-');
        *c++ = hex32.at(i);
    }
    return r;
}

// --- The raw road: SQLite's own statements under the store's connection ---
//
// The long reads (a year's entries) and the catch-up's saves skip the Qt
// driver, which turns every column into a QVariant and decodes every text
// from UTF-16 it had SQLite make: each column is read here as SQLite holds
// it, a text decoded once. What Qt's road gives for every stored form (its
// types, odd texts) is kept: `valeur_qt` is that road, taken for the rare
// values the short ones do not read.

// The SQLite connection under a Qt one.
sqlite3 *poignee(QSqlDatabase &db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    sqlite3 *p = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(h.constData())
                                                                        : nullptr;
    if (!p) throw ErreurStockage(QStringLiteral("Erreur de la base comptable : connexion SQLite introuvable"));
    return p;
}

[[noreturn]] void echec_sqlite(sqlite3 *db, int code, const QString &quoi) {
    const QString texte = QString::fromUtf8(sqlite3_errmsg(db));
    if ((code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED)
        throw ErreurBaseVerrouillee(QStringLiteral("Base comptable verrouillée (%1) : %2").arg(quoi, texte));
    throw ErreurStockage(QStringLiteral("Erreur de la base comptable (%1) : %2").arg(quoi, texte));
}

// A text's UTF-8 in `octets`, byte for byte what SQLite makes of its UTF-16;
// false when it holds a surrogate.
bool utf8_sans_surrogat(QStringView texte, std::string &octets) {
    octets.resize(size_t(texte.size()) * 3);
    char *p = octets.data();
    for (const QChar c : texte) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            *p++ = char(u);
        } else if (u < 0x800) {
            *p++ = char(0xC0 | (u >> 6));
            *p++ = char(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            return false;
        } else {
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        }
    }
    octets.resize(size_t(p - octets.data()));
    return true;
}

// One statement, finalized with its scope.
class Instruction {
public:
    Instruction(sqlite3 *db, const QString &sql) : db_(db) {
        const QByteArray texte = sql.toUtf8();
        const int code = sqlite3_prepare_v2(db, texte.constData(), int(texte.size()), &st_, nullptr);
        if (code != SQLITE_OK) echec_sqlite(db, code, QStringLiteral("préparation"));
    }
    ~Instruction() { sqlite3_finalize(st_); }
    Instruction(const Instruction &) = delete;
    Instruction &operator=(const Instruction &) = delete;

    sqlite3_stmt *operator*() const { return st_; }
    // The next row (false at the end); a failure throws.
    bool suivante(const QString &quoi) {
        const int code = sqlite3_step(st_);
        if (code == SQLITE_ROW) return true;
        if (code == SQLITE_DONE) return false;
        echec_sqlite(db_, code, quoi);
    }
    // Runs a statement that returns no row, ready to run again.
    void executer(const QString &quoi) {
        const int code = sqlite3_step(st_);
        sqlite3_reset(st_);
        if (code != SQLITE_DONE && code != SQLITE_ROW) echec_sqlite(db_, code, quoi);
    }
    void reinitialiser() { sqlite3_reset(st_); }
    // A text bound as Qt binds it (a null one as NULL): its UTF-16, kept by
    // the caller until the step.
    void lier(int i, const QString &texte) {
        if (texte.isNull())
            sqlite3_bind_null(st_, i);
        else
            sqlite3_bind_text16(st_, i, texte.utf16(), int(texte.size() * sizeof(QChar)), SQLITE_STATIC);
    }
    void lier(int i, const std::optional<QString> &texte) {
        if (texte)
            lier(i, *texte);
        else
            sqlite3_bind_null(st_, i);
    }
    // A text bound as the UTF-8 the file stores, from a buffer of the
    // statement's own: SQLite has nothing to convert or allocate. One that
    // holds a surrogate takes the UTF-16 road above (SQLite pairs even a lone
    // one its own way), so every text is stored as it always was.
    void lier_utf8(int i, QStringView texte) {
        if (texte.isNull()) {
            sqlite3_bind_null(st_, i);
            return;
        }
        if (octets_.empty()) octets_.resize(size_t(sqlite3_bind_parameter_count(st_)));
        std::string &o = octets_[size_t(i - 1)];
        if (!utf8_sans_surrogat(texte, o)) {
            sqlite3_bind_text16(st_, i, texte.utf16(), int(texte.size() * sizeof(QChar)), SQLITE_STATIC);
            return;
        }
        sqlite3_bind_text(st_, i, o.data(), int(o.size()), SQLITE_STATIC);
    }
    void lier_utf8(int i, const QString &texte) { lier_utf8(i, QStringView(texte)); }
    void lier_utf8(int i, const std::optional<QString> &texte) {
        if (texte)
            lier_utf8(i, *texte);
        else
            sqlite3_bind_null(st_, i);
    }
    void lier(int i, qint64 n) { sqlite3_bind_int64(st_, i, n); }
    void lier(int i, const QVariant &v) {
        if (v.isNull()) {
            sqlite3_bind_null(st_, i);
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool: sqlite3_bind_int64(st_, i, v.toLongLong()); break;
        case QMetaType::Double: sqlite3_bind_double(st_, i, v.toDouble()); break;
        default: {
            const QString t = v.toString();
            if (t.isNull())
                sqlite3_bind_null(st_, i);
            else
                sqlite3_bind_text16(st_, i, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
        }
        }
    }

private:
    sqlite3 *db_;
    sqlite3_stmt *st_ = nullptr;
    std::vector<std::string> octets_;   // per parameter, kept between steps
};

// UTF-8 that both SQLite and Qt decode alike: shortest forms of code points
// up to U+10FFFF, no surrogate, neither U+FFFE nor U+FFFF (SQLite reads
// those as U+FFFD where Qt keeps them).
bool utf8_sans_ecart(const unsigned char *p, int n) {
    for (int i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int suite;
        char32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            suite = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            suite = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            suite = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= suite; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((suite == 2 && cp < 0x800) || (suite == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
            return false;
        i += suite + 1;
    }
    return true;
}

// A text column, decoded once; what SQLite would decode otherwise (bytes
// outside UTF-8) as it does, through its UTF-16.
QString texte_colonne(sqlite3_stmt *st, int i) {
    const auto *p = sqlite3_column_text(st, i);
    const int n = sqlite3_column_bytes(st, i);
    if (utf8_sans_ecart(p, n)) return QString::fromUtf8(reinterpret_cast<const char *>(p), n);
    const auto *utf16 = static_cast<const char16_t *>(sqlite3_column_text16(st, i));
    return QString(reinterpret_cast<const QChar *>(utf16), sqlite3_column_bytes16(st, i) / qsizetype(sizeof(QChar)));
}

// The column as Qt's driver gives it.
QVariant valeur_qt(sqlite3_stmt *st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL: return QVariant(QMetaType(QMetaType::QString));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    default: return texte_colonne(st, i);
    }
}

QString texte_brut(sqlite3_stmt *st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_TEXT: return texte_colonne(st, i);
    case SQLITE_NULL: return QString();
    default: return valeur_qt(st, i).toString();
    }
}

std::optional<QString> texte_ou_rien(sqlite3_stmt *st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_NULL) return std::nullopt;
    return texte_brut(st, i);
}

qint64 montant_brut(sqlite3_stmt *st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(st, i);
    case SQLITE_NULL: return 0;
    default: return montant_lu(valeur_qt(st, i));
    }
}

// The stored form read digit by digit from SQLite's bytes; any other the
// Qt road's way.
QDate date_brute(sqlite3_stmt *st, int i, const char *colonne) {
    if (sqlite3_column_type(st, i) == SQLITE_TEXT) {
        const auto *s = sqlite3_column_text(st, i);
        const int n = sqlite3_column_bytes(st, i);
        if (n >= 10 && (n == 10 || s[10] == ' ' || s[10] == 'T') && s[4] == '-' && s[7] == '-') {
            int chiffres[8];
            int k = 0;
            for (const int j : {0, 1, 2, 3, 5, 6, 8, 9}) {
                if (s[j] < '0' || s[j] > '9') break;
                chiffres[k++] = s[j] - '0';
            }
            if (k == 8) {
                const QDate d(chiffres[0] * 1000 + chiffres[1] * 100 + chiffres[2] * 10 + chiffres[3],
                              chiffres[4] * 10 + chiffres[5], chiffres[6] * 10 + chiffres[7]);
                if (d.isValid()) return d;
            }
        }
    }
    return date_lue(valeur_qt(st, i), colonne);
}

// Account and journal codes: a few dozen texts, each decoded once and shared.
class TextesPartages {
public:
    QString texte(sqlite3_stmt *st, int i) {
        if (sqlite3_column_type(st, i) != SQLITE_TEXT) return texte_brut(st, i);
        const QByteArrayView octets(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                    sqlite3_column_bytes(st, i));
        auto it = textes_.constFind(octets);
        if (it != textes_.constEnd()) return *it;
        cles_.emplace_back(octets.toByteArray());
        return *textes_.insert(QByteArrayView(cles_.back()), texte_colonne(st, i));
    }

private:
    std::deque<QByteArray> cles_;   // the keys' bytes, which never move
    QHash<QByteArrayView, QString> textes_;
};

Compte compte_lu(const QSqlQuery &q) {
    return Compte(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                  texte_lu(q.value(4)), q.value(5).isNull() ? 1 : q.value(5).toInt(),
                  q.value(6).isNull() ? QStringLiteral("compte") : q.value(6).toString(), drapeau(q.value(7), true),
                  q.value(8).isNull() ? QStringLiteral("bilan") : q.value(8).toString(), drapeau(q.value(9), true));
}
const QString COLONNES_COMPTE =
    QStringLiteral("code, libelle, nature, sens, parent, niveau, type, est_mouvement, categorie, actif");

Exercice exercice_lu(const QSqlQuery &q) {
    std::optional<QDate> cloture;
    if (!q.value(4).isNull()) cloture = date_lue(q.value(4), "exercices.date_cloture");
    return Exercice(q.value(0).toString(), date_lue(q.value(1), "exercices.date_debut"),
                    date_lue(q.value(2), "exercices.date_fin"), drapeau(q.value(3), false), cloture);
}
const QString COLONNES_EXERCICE = QStringLiteral("code, date_debut, date_fin, cloture, date_cloture");

Tiers tiers_lu(const QSqlQuery &q) {
    return Tiers(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                 texte_lu(q.value(4)), texte_lu(q.value(5)), texte_lu(q.value(6)), texte_lu(q.value(7)),
                 drapeau(q.value(8), true));
}
const QString COLONNES_TIERS =
    QStringLiteral("code, nom, type, compte, adresse, telephone, email, identifiant_fiscal, actif");

Journal journal_lu(const QSqlQuery &q) {
    return Journal(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), drapeau(q.value(3), true));
}

template <class T, class Lire>
std::vector<T> lister(QSqlDatabase &db, const QString &sql, const QVariantList &valeurs, Lire lire) {
    QSqlQuery q = preparer(db, sql);
    for (const QVariant &v : valeurs) q.addBindValue(v);
    executer(q, QStringLiteral("lecture"));
    std::vector<T> r;
    while (q.next()) r.push_back(lire(q));
    return r;
}

// Every stored year, in the order they were stored.
const QString TOUS_LES_EXERCICES =
    QStringLiteral("SELECT ") + COLONNES_EXERCICE + QStringLiteral(" FROM exercices ORDER BY rowid");

std::vector<Exercice> lister_exercices(QSqlDatabase &db) {
    return lister<Exercice>(db, TOUS_LES_EXERCICES, {}, exercice_lu);
}

template <class T>
std::optional<T> premier(std::vector<T> v) {
    if (v.empty()) return std::nullopt;
    return std::move(v.front());
}

QSqlQuery preparer_compte(QSqlDatabase &db) {
    return preparer(db, QStringLiteral("INSERT INTO comptes (") + COLONNES_COMPTE +
                            QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(code) DO UPDATE "
                                           "SET libelle = excluded.libelle, nature = excluded.nature, sens = "
                                           "excluded.sens, parent = excluded.parent, niveau = excluded.niveau, "
                                           "type = excluded.type, est_mouvement = excluded.est_mouvement, "
                                           "categorie = excluded.categorie, actif = excluded.actif"));
}

void inserer_compte(QSqlQuery &q, const Compte &c) {
    for (const QVariant &v : {QVariant(c.code), QVariant(c.libelle), QVariant(c.nature), QVariant(c.sens),
                              texte_ou_null(c.parent), QVariant(c.niveau), QVariant(c.type),
                              QVariant(c.est_mouvement ? 1 : 0), QVariant(c.categorie), QVariant(c.actif ? 1 : 0)})
        q.addBindValue(v);
    executer(q, QStringLiteral("compte"));
}

void inserer_compte(QSqlDatabase &db, const Compte &c) {
    QSqlQuery q = preparer_compte(db);
    inserer_compte(q, c);
}

void inserer_exercice(QSqlDatabase &db, const Exercice &x) {
    QSqlQuery q = preparer(db, QStringLiteral("INSERT INTO exercices (") + COLONNES_EXERCICE +
                                   QStringLiteral(") VALUES (?, ?, ?, ?, ?) ON CONFLICT(code) DO UPDATE SET "
                                                  "date_debut = excluded.date_debut, date_fin = excluded.date_fin, "
                                                  "cloture = excluded.cloture, date_cloture = excluded.date_cloture"));
    for (const QVariant &v : {QVariant(x.code), date_sql(x.date_debut), date_sql(x.date_fin),
                              QVariant(x.cloture ? 1 : 0), date_ou_null(x.date_cloture)})
        q.addBindValue(v);
    executer(q, QStringLiteral("exercice"));
}

void inserer_tiers(QSqlDatabase &db, const Tiers &t) {
    QSqlQuery q = preparer(db, QStringLiteral("INSERT INTO tiers (") + COLONNES_TIERS +
                                   QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(code) DO UPDATE "
                                                  "SET nom = excluded.nom, type = excluded.type, compte = "
                                                  "excluded.compte, adresse = excluded.adresse, telephone = "
                                                  "excluded.telephone, email = excluded.email, identifiant_fiscal = "
                                                  "excluded.identifiant_fiscal, actif = excluded.actif"));
    for (const QVariant &v : {QVariant(t.code), QVariant(t.nom), QVariant(t.type), QVariant(t.compte),
                              texte_ou_null(t.adresse), texte_ou_null(t.telephone), texte_ou_null(t.email),
                              texte_ou_null(t.identifiant_fiscal), QVariant(t.actif ? 1 : 0)})
        q.addBindValue(v);
    executer(q, QStringLiteral("tiers"));
}

void inserer_journal(QSqlDatabase &db, const Journal &j, bool remplacer) {
    QSqlQuery q = preparer(
        db, QStringLiteral("INSERT INTO journaux (code, libelle, type_journal, actif) VALUES (?, ?, ?, ?) ") +
                (remplacer ? QStringLiteral("ON CONFLICT(code) DO UPDATE SET libelle = excluded.libelle, "
                                            "type_journal = excluded.type_journal, actif = excluded.actif")
                           : QStringLiteral("ON CONFLICT(code) DO NOTHING")));
    for (const QVariant &v : {QVariant(j.code), QVariant(j.libelle), QVariant(j.type_journal), QVariant(j.actif ? 1 : 0)})
        q.addBindValue(v);
    executer(q, QStringLiteral("journal"));
}

void inserer_journaux_standards(QSqlDatabase &db) {
    for (const Journal &j : modeles::JOURNAUX_STANDARDS()) inserer_journal(db, j, false);
}

// The statements of an entry's save on one connection, resolved once per
// unit of work: looking each one up by its text cost a long run of saves
// (the catch-up) about as much as writing the rows. Those of an entry that
// replaces a stored one are resolved when one comes.
struct InstructionsEcriture {
    explicit InstructionsEcriture(const Requete &r)
        : requete(r),
          piece(r(QStringLiteral("SELECT 1 FROM ecritures WHERE piece = ? LIMIT 1"))),
          entete(r(QStringLiteral("INSERT INTO ecritures (id, date, libelle, journal, piece, date_creation) "
                                  "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO NOTHING"))),
          ligne(r(QStringLiteral(
              "INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit, libelle) VALUES (?, ?, ?, ?, ?)"))) {}
    const Requete &requete;
    QSqlQuery &piece;
    QSqlQuery &entete;
    QSqlQuery &ligne;
};

// A new entry: its header, then its lines in their order. An id already
// stored is replaced: its lines go, its header takes the new values.
void inserer_ecriture(const InstructionsEcriture &r, const Ecriture &e) {
    const QString cle = cle_ecriture(e.id);
    const QVariant valeurs[] = {date_sql(e.date), QVariant(e.libelle), QVariant(e.journal), texte_ou_null(e.piece),
                                date_sql(e.date_creation)};
    r.entete.addBindValue(cle);
    for (const QVariant &v : valeurs) r.entete.addBindValue(v);
    executer(r.entete, QStringLiteral("écriture"));
    if (r.entete.numRowsAffected() == 0) {
        QSqlQuery &d = r.requete(QStringLiteral("DELETE FROM lignes_ecriture WHERE ecriture_id = ?"));
        d.addBindValue(cle);
        executer(d, QStringLiteral("lignes remplacées"));
        QSqlQuery &u = r.requete(QStringLiteral("UPDATE ecritures SET date = ?, libelle = ?, journal = ?, piece = ?, "
                                                "date_creation = ? WHERE id = ?"));
        for (const QVariant &v : valeurs) u.addBindValue(v);
        u.addBindValue(cle);
        executer(u, QStringLiteral("écriture remplacée"));
    }
    for (const LigneEcriture &ligne : e.lignes) {
        r.ligne.addBindValue(cle);
        r.ligne.addBindValue(ligne.compte);
        r.ligne.addBindValue(ligne.debit);
        r.ligne.addBindValue(ligne.credit);
        r.ligne.addBindValue(texte_ou_null(ligne.libelle));
        executer(r.ligne, QStringLiteral("ligne"));
    }
}

void inserer_ecriture(const Requete &requete, const Ecriture &e) { inserer_ecriture(InstructionsEcriture(requete), e); }

// Whether a stored entry carries the piece, on the caller's transaction.
bool piece_stockee(const InstructionsEcriture &r, const QString &piece) {
    r.piece.addBindValue(piece);
    executer(r.piece, QStringLiteral("pièce"));
    const bool existe = r.piece.next();
    r.piece.finish();
    return existe;
}

bool ecrire_si_piece_absente(const InstructionsEcriture &r, const Ecriture &ecriture) {
    if (ecriture.piece && piece_stockee(r, *ecriture.piece)) return false;
    inserer_ecriture(r, ecriture);
    return true;
}

QString echapper_like(const QString &s) {
    QString r;
    for (const QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

}  // namespace

namespace {

bool hexa_minuscule(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

// Thirty-two lowercase hexadecimal digits: an entry's key as stored.
bool forme_stockee(const QString &s) { return s.size() == 32 && std::all_of(s.begin(), s.end(), hexa_minuscule); }

// The form the program gives its new entries ("1b4e28ba-2fa1-11d2-883f-0016d3cca427"),
// read without the general road's copies: every save goes through here.
std::optional<QString> cle_forme_usuelle(const QString &id) {
    if (id.size() != 36) return std::nullopt;
    QString cle(32, Qt::Uninitialized);
    qsizetype n = 0;
    for (qsizetype i = 0; i < 36; ++i) {
        const QChar c = id.at(i);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-')) return std::nullopt;
        } else {
            if (!hexa_minuscule(c)) return std::nullopt;
            cle[n++] = c;
        }
    }
    return cle;
}

}  // namespace

QString cle_ecriture(const QString &id_ecriture) {
    // The stored form itself (every entry read passes here): kept as it is.
    if (forme_stockee(id_ecriture) && !modeles::identifiant_lu_comme_nombre(id_ecriture)) return id_ecriture;
    if (std::optional<QString> cle = cle_forme_usuelle(id_ecriture);
        cle && !modeles::identifiant_lu_comme_nombre(*cle))
        return *std::move(cle);
    QString s = id_ecriture.trimmed();
    s.remove(QStringLiteral("urn:"), Qt::CaseInsensitive);
    s.remove(QStringLiteral("uuid:"), Qt::CaseInsensitive);
    if (s.startsWith(QLatin1Char('{')) && s.endsWith(QLatin1Char('}'))) s = s.mid(1, s.size() - 2);
    s.remove(QLatin1Char('-'));
    s = s.toLower();
    if (!forme_stockee(s))
        throw ErreurValeur(QStringLiteral("Identifiant d'écriture invalide : « %1 »").arg(id_ecriture));
    if (modeles::identifiant_lu_comme_nombre(s))
        throw ErreurValeur(
            QStringLiteral("Identifiant d'écriture que la base lirait comme un nombre : « %1 »").arg(id_ecriture));
    return s;
}

namespace {

// The highest entry rowid of the caller's snapshot: an entry stored later has
// a higher one.
qint64 rang_max_lu(QSqlDatabase &db) {
    QSqlQuery r = preparer(db, QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM ecritures"));
    executer(r, QStringLiteral("totaux"));
    return r.next() ? r.value(0).toLongLong() : 0;
}

}  // namespace

StockageSQLAlchemy::StockageSQLAlchemy(QString chemin)
    : chemin_base(std::move(chemin)),
      prefixe_connexions_(QStringLiteral("pelvor_compta_%1").arg(quintptr(this), 0, 16)) {}

StockageSQLAlchemy::~StockageSQLAlchemy() {
    QMutexLocker l(&verrou_);
    requetes_.clear();
    brutes_.clear();
    for (const QString &nom : std::as_const(connexions_)) {
        { QSqlDatabase::database(nom, false).close(); }
        QSqlDatabase::removeDatabase(nom);
    }
}

QString StockageSQLAlchemy::nom_connexion_du_fil() const {
    return prefixe_connexions_ + QStringLiteral("_%1").arg(quintptr(QThread::currentThreadId()), 0, 16);
}

void StockageSQLAlchemy::fermer_connexion_du_fil() {
    const QString nom = nom_connexion_du_fil();
    {
        QMutexLocker l(&verrou_);
        const QString debut = nom + QLatin1Char('\n');
        for (auto it = requetes_.begin(); it != requetes_.end();)
            it = it->first.startsWith(debut) ? requetes_.erase(it) : std::next(it);
        brutes_.erase(nom);
        connexions_.removeAll(nom);
    }
    if (QSqlDatabase::contains(nom)) {
        { QSqlDatabase::database(nom, false).close(); }
        QSqlDatabase::removeDatabase(nom);
    }
}

QSqlDatabase StockageSQLAlchemy::connexion() {
    const QString nom = nom_connexion_du_fil();
    if (QSqlDatabase::contains(nom)) {
        QSqlDatabase db = QSqlDatabase::database(nom, false);
        if (db.isOpen()) return db;
    }
    QSqlDatabase db = QSqlDatabase::contains(nom) ? QSqlDatabase::database(nom, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom);
    {
        QMutexLocker l(&verrou_);
        if (!connexions_.contains(nom)) connexions_.append(nom);
    }
    db.setDatabaseName(chemin_base);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) echec(db.lastError(), QStringLiteral("ouverture de %1").arg(chemin_base));
    // Foreign keys stay off, as on the shop's connections: lines are deleted
    // explicitly. A year's read looks each entry's lines up in an index spread
    // over the whole file: a page cache of 16 MB (SQLite's default is 2) keeps
    // most of its pages from being read again.
    for (const char *pragma :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA busy_timeout=5000", "PRAGMA cache_size=-16384"})
        executer(db, QString::fromLatin1(pragma));
    if (apres_ouverture_) apres_ouverture_(db);
    return db;
}

void StockageSQLAlchemy::definir_apres_ouverture(std::function<void(QSqlDatabase &)> reglage) {
    apres_ouverture_ = std::move(reglage);
    const QString nom = nom_connexion_du_fil();
    if (!apres_ouverture_ || !QSqlDatabase::contains(nom)) return;
    QSqlDatabase db = QSqlDatabase::database(nom, false);
    if (db.isOpen()) apres_ouverture_(db);
}

QSqlQuery &StockageSQLAlchemy::requete(QSqlDatabase &db, const QString &sql) {
    // Per connection, so each thread only ever uses its own statements.
    const QString cle = db.connectionName() + QLatin1Char('\n') + sql;
    QMutexLocker l(&verrou_);
    auto it = requetes_.find(cle);
    if (it == requetes_.end()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) echec(q.lastError(), QStringLiteral("préparation"));
        it = requetes_.emplace(cle, std::move(q)).first;
    }
    return it->second;
}

void StockageSQLAlchemy::unite(bool ecriture, const std::function<void(QSqlDatabase &)> &travail) {
    QSqlDatabase db = connexion();
    executer(db, ecriture ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    try {
        travail(db);
        executer(db, QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// --- Comptes ---

Compte StockageSQLAlchemy::sauvegarder_compte(const Compte &compte) {
    unite(true, [&](QSqlDatabase &db) { inserer_compte(db, compte); });
    return compte;
}

std::optional<Compte> StockageSQLAlchemy::obtenir_compte(const QString &code) {
    std::vector<Compte> r;
    unite(false, [&](QSqlDatabase &db) {
        r = lister<Compte>(db, QStringLiteral("SELECT ") + COLONNES_COMPTE + QStringLiteral(" FROM comptes WHERE code = ?"),
                           {code}, compte_lu);
    });
    return premier(std::move(r));
}

std::vector<Compte> StockageSQLAlchemy::obtenir_tous_comptes() {
    std::vector<Compte> r;
    unite(false, [&](QSqlDatabase &db) {
        r = lister<Compte>(db, QStringLiteral("SELECT ") + COLONNES_COMPTE + QStringLiteral(" FROM comptes ORDER BY rowid"),
                           {}, compte_lu);
    });
    return r;
}

std::vector<Compte> StockageSQLAlchemy::obtenir_comptes_par_classe(const QString &classe) {
    std::vector<Compte> r;
    unite(false, [&](QSqlDatabase &db) {
        // LIKE ignores ASCII case; the exact prefix test keeps "a" from matching "A".
        r = lister<Compte>(db,
                           QStringLiteral("SELECT ") + COLONNES_COMPTE +
                               QStringLiteral(" FROM comptes WHERE code LIKE ? ESCAPE '\\' AND substr(code, 1, "
                                              "length(?)) = ? ORDER BY rowid"),
                           {echapper_like(classe) + QLatin1Char('%'), classe, classe}, compte_lu);
    });
    return r;
}

std::vector<Compte> StockageSQLAlchemy::obtenir_comptes_mouvement() {
    std::vector<Compte> r;
    unite(false, [&](QSqlDatabase &db) {
        r = lister<Compte>(db, QStringLiteral("SELECT ") + COLONNES_COMPTE +
                                   QStringLiteral(" FROM comptes WHERE est_mouvement IS NULL OR est_mouvement <> 0 "
                                                  "ORDER BY rowid"),
                           {}, compte_lu);
    });
    return r;
}

bool StockageSQLAlchemy::supprimer_compte(const QString &code) {
    bool fait = false;
    unite(true, [&](QSqlDatabase &db) {
        QSqlQuery q = preparer(db, QStringLiteral("DELETE FROM comptes WHERE code = ?"));
        q.addBindValue(code);
        executer(q, QStringLiteral("compte"));
        fait = q.numRowsAffected() > 0;
    });
    return fait;
}

// --- Écritures ---

Ecriture StockageSQLAlchemy::sauvegarder_ecriture(const Ecriture &ecriture) {
    unite(true, [&](QSqlDatabase &db) {
        inserer_ecriture([&](const QString &sql) -> QSqlQuery & { return requete(db, sql); }, ecriture);
    });
    return ecriture;
}

std::vector<Ecriture> StockageSQLAlchemy::sauvegarder_ecritures(const std::vector<Ecriture> &liste) {
    if (liste.empty()) return liste;
    unite(true, [&](QSqlDatabase &db) {
        const Requete r = [&](const QString &sql) -> QSqlQuery & { return requete(db, sql); };
        const InstructionsEcriture instructions(r);
        for (const Ecriture &e : liste) inserer_ecriture(instructions, e);
    });
    return liste;
}

std::vector<Ecriture> StockageSQLAlchemy::lire_ecritures(QSqlDatabase &db, const QString &condition,
                                                          const QVariantList &valeurs) {
    // The engine's read, its entries moved out of their shared places.
    std::vector<EcritureRef> lues = lire_ecritures_partagees(db, condition, valeurs);
    std::vector<Ecriture> ecritures;
    ecritures.reserve(lues.size());
    for (EcritureRef &e : lues) ecritures.push_back(std::move(*e));
    return ecritures;
}

// Every entry read: an entry is built in its shared place as soon as its
// lines are in, so no header table, no vector of entries and no second copy
// stands beside the books while they are read. Storage order; an unreadable
// entry is reported (`illisibles_derniere_lecture`) and skipped. An empty
// condition reads every entry.
std::vector<EcritureRef> StockageSQLAlchemy::lire_ecritures_partagees(QSqlDatabase &db, const QString &condition,
                                                                      const QVariantList &valeurs,
                                                                      std::vector<qint64> *rangs) {
    const QString ou = condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
    struct Lue {
        qint64 rang;
        EcritureRef ecriture;
    };
    std::vector<Lue> lues;
    std::vector<EcritureIllisible> illisibles;
    std::vector<std::pair<qint64, EcritureIllisible>> refus;
    TextesPartages partages;
    // Two streams in step: the entries, and their lines joined to their
    // entries' rowid, both in the plan's order of entries; each entry is
    // built as soon as its lines are read, and no entry's texts are decoded
    // once per line as a single join would. Were the two orders ever to
    // differ (a line left over at the end) or an entry's lines to come mixed,
    // the rows are read again sorted.
    sqlite3 *brut = poignee(db);
    const auto lire = [&](bool trier) {
        lues.clear();
        refus.clear();
        Instruction q(brut, QStringLiteral("SELECT e.rowid, e.id, e.date, e.libelle, e.journal, e.piece, "
                                           "e.date_creation FROM ecritures e") +
                                ou + (trier ? QStringLiteral(" ORDER BY e.rowid") : QString()));
        Instruction ql(brut, QStringLiteral("SELECT e.rowid, l.id, l.compte, l.debit, l.credit, l.libelle "
                                            "FROM ecritures e JOIN lignes_ecriture l ON l.ecriture_id = e.id") +
                                 ou + (trier ? QStringLiteral(" ORDER BY e.rowid, l.id") : QString()));
        for (int i = 0; i < int(valeurs.size()); ++i) {
            q.lier(i + 1, valeurs[i]);
            ql.lier(i + 1, valeurs[i]);
        }
        sqlite3_stmt *const e = *q;
        sqlite3_stmt *const l = *ql;
        bool ligne_lue = ql.suivante(QStringLiteral("lignes"));
        std::vector<LigneEcriture> lignes;
        bool melees = false;
        while (!melees && q.suivante(QStringLiteral("écritures"))) {
            const qint64 rang = sqlite3_column_int64(e, 0);
            qint64 derniere_ligne = std::numeric_limits<qint64>::min();
            QString illisible;
            lignes.clear();
            for (; ligne_lue && sqlite3_column_int64(l, 0) == rang; ligne_lue = ql.suivante(QStringLiteral("lignes"))) {
                const qint64 id_ligne = sqlite3_column_int64(l, 1);
                if (id_ligne <= derniere_ligne) {
                    melees = true;
                    break;
                }
                derniere_ligne = id_ligne;
                if (!illisible.isEmpty()) continue;
                try {
                    lignes.emplace_back(partages.texte(l, 2), montant_brut(l, 3), montant_brut(l, 4), texte_ou_rien(l, 5));
                } catch (const std::exception &x) {
                    illisible = message_erreur(x);
                }
            }
            // A missing id reads as an empty text, as on Qt's road.
            const bool id_textuel = sqlite3_column_type(e, 1) == SQLITE_TEXT || sqlite3_column_type(e, 1) == SQLITE_NULL;
            const QString id_texte = texte_brut(e, 1);
            try {
                if (!id_textuel) throw ErreurValeur(QStringLiteral("identifiant non textuel"));
                const QString cle = cle_ecriture(id_texte);
                if (!illisible.isEmpty()) throw ErreurValeur(illisible);
                // Exactly the lines' room, not the doubling of their reading.
                lues.push_back({rang, std::make_shared<Ecriture>(
                                          date_brute(e, 2, "ecritures.date"), texte_brut(e, 3),
                                          std::vector<LigneEcriture>(std::make_move_iterator(lignes.begin()),
                                                                     std::make_move_iterator(lignes.end())),
                                          partages.texte(e, 4), texte_ou_rien(e, 5), canonique(cle),
                                          date_brute(e, 6, "ecritures.date_creation"))});
            } catch (const std::exception &x) {
                refus.push_back({rang, {id_texte, message_erreur(x)}});
            }
        }
        if (melees || ligne_lue) return false;
        const auto par_rang = [](const auto &a, const auto &b) { return a.rang < b.rang; };
        if (!std::is_sorted(lues.begin(), lues.end(), par_rang)) std::sort(lues.begin(), lues.end(), par_rang);
        for (size_t i = 1; i < lues.size(); ++i)
            if (lues[i - 1].rang == lues[i].rang) return false;
        return true;
    };
    if (!lire(false)) lire(true);

    std::sort(refus.begin(), refus.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto &[rang, i] : refus) illisibles.push_back(std::move(i));
    std::vector<EcritureRef> ecritures;
    ecritures.reserve(lues.size());
    if (rangs) rangs->clear();
    for (Lue &l : lues) {
        if (rangs) rangs->push_back(l.rang);
        ecritures.push_back(std::move(l.ecriture));
    }
    QMutexLocker verrou(&verrou_);
    illisibles_ = std::move(illisibles);
    return ecritures;
}

std::vector<EcritureIllisible> StockageSQLAlchemy::illisibles_derniere_lecture() const {
    QMutexLocker verrou(&verrou_);
    return illisibles_;
}

std::optional<Ecriture> StockageSQLAlchemy::obtenir_ecriture(const QString &id_ecriture) {
    QString cle;
    try {
        cle = cle_ecriture(id_ecriture);
    } catch (const ErreurValeur &) {
        return std::nullopt;  // no stored entry can have it
    }
    std::vector<Ecriture> r;
    unite(false, [&](QSqlDatabase &db) { r = lire_ecritures(db, QStringLiteral("e.id = ?"), {cle}); });
    return premier(std::move(r));
}

LectureEcritures StockageSQLAlchemy::obtenir_toutes_ecritures() {
    LectureEcritures r;
    unite(false, [&](QSqlDatabase &db) { r.ecritures = lire_ecritures(db, QString(), {}); });
    r.illisibles = illisibles_derniere_lecture();
    return r;
}

std::vector<Ecriture> StockageSQLAlchemy::obtenir_ecritures_par_periode(const QDate &date_debut,
                                                                        const QDate &date_fin) {
    std::vector<Ecriture> r;
    unite(false, [&](QSqlDatabase &db) {
        r = lire_ecritures(db, QStringLiteral("e.date >= ? AND e.date <= ?"),
                           {date_sql(date_debut), date_sql(date_fin)});
    });
    return r;
}

std::vector<EcritureRef> StockageSQLAlchemy::obtenir_ecritures_partagees_par_periode(const QDate &date_debut,
                                                                                     const QDate &date_fin) {
    return obtenir_ecritures_partagees_par_periode(date_debut, date_fin, nullptr);
}

std::vector<EcritureRef> StockageSQLAlchemy::obtenir_ecritures_partagees_par_periode(const QDate &date_debut,
                                                                                     const QDate &date_fin,
                                                                                     qint64 *rang_max) {
    std::vector<EcritureRef> r;
    unite(false, [&](QSqlDatabase &db) {
        r = lire_ecritures_partagees(db, QStringLiteral("e.date >= ? AND e.date <= ?"),
                                     {date_sql(date_debut), date_sql(date_fin)});
        // The snapshot's, not the rows': a period without entries says as
        // much of the file as one with.
        if (rang_max) *rang_max = rang_max_lu(db);
    });
    return r;
}

std::vector<Ecriture> StockageSQLAlchemy::obtenir_ecritures_par_compte(const QString &code_compte) {
    std::vector<Ecriture> r;
    unite(false, [&](QSqlDatabase &db) {
        r = lire_ecritures(db, QStringLiteral("e.id IN (SELECT ecriture_id FROM lignes_ecriture WHERE compte = ?)"),
                           {code_compte});
    });
    return r;
}

std::vector<Ecriture> StockageSQLAlchemy::obtenir_ecritures_par_journal(const QString &code_journal) {
    std::vector<Ecriture> r;
    unite(false, [&](QSqlDatabase &db) { r = lire_ecritures(db, QStringLiteral("e.journal = ?"), {code_journal}); });
    return r;
}

bool StockageSQLAlchemy::supprimer_ecriture(const QString &id_ecriture) {
    QString cle;
    try {
        cle = cle_ecriture(id_ecriture);
    } catch (const ErreurValeur &) {
        return false;
    }
    bool fait = false;
    unite(true, [&](QSqlDatabase &db) {
        // Foreign keys are off: the lines go explicitly, before their entry.
        QSqlQuery l = preparer(db, QStringLiteral("DELETE FROM lignes_ecriture WHERE ecriture_id = ?"));
        l.addBindValue(cle);
        executer(l, QStringLiteral("lignes"));
        QSqlQuery e = preparer(db, QStringLiteral("DELETE FROM ecritures WHERE id = ?"));
        e.addBindValue(cle);
        executer(e, QStringLiteral("écriture"));
        fait = e.numRowsAffected() > 0;
    });
    return fait;
}

// --- Exercices ---

Exercice StockageSQLAlchemy::sauvegarder_exercice(const Exercice &exercice) {
    unite(true, [&](QSqlDatabase &db) { inserer_exercice(db, exercice); });
    return exercice;
}

std::optional<Exercice> StockageSQLAlchemy::obtenir_exercice(const QString &code) {
    std::vector<Exercice> r;
    unite(false, [&](QSqlDatabase &db) {
        r = lister<Exercice>(db, QStringLiteral("SELECT ") + COLONNES_EXERCICE + QStringLiteral(" FROM exercices WHERE code = ?"),
                             {code}, exercice_lu);
    });
    return premier(std::move(r));
}

std::optional<Exercice> StockageSQLAlchemy::obtenir_exercice_courant() {
    std::vector<Exercice> r;
    unite(false, [&](QSqlDatabase &db) {
        r = lister<Exercice>(db, QStringLiteral("SELECT ") + COLONNES_EXERCICE +
                                     QStringLiteral(" FROM exercices WHERE cloture IS NULL OR cloture = 0 ORDER BY "
                                                    "rowid LIMIT 1"),
                             {}, exercice_lu);
    });
    return premier(std::move(r));
}

std::vector<Exercice> StockageSQLAlchemy::obtenir_tous_exercices() {
    std::vector<Exercice> r;
    unite(false, [&](QSqlDatabase &db) {
        r = lister_exercices(db);
    });
    return r;
}

std::optional<Exercice> StockageSQLAlchemy::cloturer_exercice(const QString &code) {
    std::optional<Exercice> r;
    unite(true, [&](QSqlDatabase &db) {
        r = premier(lister<Exercice>(
            db, QStringLiteral("SELECT ") + COLONNES_EXERCICE + QStringLiteral(" FROM exercices WHERE code = ?"), {code},
            exercice_lu));
        if (!r) return;
        r->cloturer();
        inserer_exercice(db, *r);
    });
    return r;
}

// --- Tiers ---

Tiers StockageSQLAlchemy::sauvegarder_tiers(const Tiers &t) {
    unite(true, [&](QSqlDatabase &db) { inserer_tiers(db, t); });
    return t;
}

std::optional<Tiers> StockageSQLAlchemy::obtenir_tiers(const QString &code) {
    std::vector<Tiers> r;
    unite(false, [&](QSqlDatabase &db) {
        r = lister<Tiers>(db, QStringLiteral("SELECT ") + COLONNES_TIERS + QStringLiteral(" FROM tiers WHERE code = ?"),
                          {code}, tiers_lu);
    });
    return premier(std::move(r));
}

std::vector<Tiers> StockageSQLAlchemy::obtenir_tiers_par_type(const QString &type_tiers) {
    std::vector<Tiers> r;
    unite(false, [&](QSqlDatabase &db) {
        r = lister<Tiers>(db, QStringLiteral("SELECT ") + COLONNES_TIERS +
                                  QStringLiteral(" FROM tiers WHERE type = ? ORDER BY rowid"),
                          {type_tiers}, tiers_lu);
    });
    return r;
}

std::vector<Tiers> StockageSQLAlchemy::obtenir_tous_tiers() {
    std::vector<Tiers> r;
    unite(false, [&](QSqlDatabase &db) {
        r = lister<Tiers>(db, QStringLiteral("SELECT ") + COLONNES_TIERS + QStringLiteral(" FROM tiers ORDER BY rowid"), {},
                          tiers_lu);
    });
    return r;
}

bool StockageSQLAlchemy::supprimer_tiers(const QString &code) {
    bool fait = false;
    unite(true, [&](QSqlDatabase &db) {
        QSqlQuery q = preparer(db, QStringLiteral("DELETE FROM tiers WHERE code = ?"));
        q.addBindValue(code);
        executer(q, QStringLiteral("tiers"));
        fait = q.numRowsAffected() > 0;
    });
    return fait;
}

// --- Journaux ---

Journal StockageSQLAlchemy::sauvegarder_journal(const Journal &journal) {
    unite(true, [&](QSqlDatabase &db) { inserer_journal(db, journal, true); });
    return journal;
}

std::optional<Journal> StockageSQLAlchemy::obtenir_journal(const QString &code) {
    std::vector<Journal> r;
    unite(false, [&](QSqlDatabase &db) {
        r = lister<Journal>(db, QStringLiteral("SELECT code, libelle, type_journal, actif FROM journaux WHERE code = ?"),
                            {code}, journal_lu);
    });
    return premier(std::move(r));
}

std::vector<Journal> StockageSQLAlchemy::obtenir_tous_journaux() {
    std::vector<Journal> r;
    unite(false, [&](QSqlDatabase &db) {
        r = lister<Journal>(db, QStringLiteral("SELECT code, libelle, type_journal, actif FROM journaux ORDER BY rowid"),
                            {}, journal_lu);
    });
    return r;
}

// --- Le stockage ---

bool StockageSQLAlchemy::initialiser() { return initialiser(nullptr); }

std::vector<TableStockee> tables_stockees() {
    std::vector<TableStockee> tables;
    for (const auto &[nom, ddl] : TABLES) tables.push_back({QString::fromLatin1(nom), QString::fromLatin1(ddl), false});
    // Kept totals only: a file without them computes them again.
    for (const auto &[nom, ddl] : REPORTS_TABLES)
        tables.push_back({QString::fromLatin1(nom), QString::fromLatin1(ddl), true});
    return tables;
}

bool StockageSQLAlchemy::initialiser(const syscohada::ChargeurPlanComptable *chargeur, bool index) {
    unite(true, [&](QSqlDatabase &db) {
        for (const auto &[nom, ddl] : TABLES) {
            QSqlQuery q = preparer(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
            q.addBindValue(QString::fromLatin1(nom));
            executer(q, QStringLiteral("schéma"));
            if (!q.next()) executer(db, QString::fromLatin1(ddl));
        }
        for (const auto &[nom, ddl] : REPORTS_TABLES) executer(db, QString::fromLatin1(ddl));
        for (const auto &[nom, ddl] : REPORTS_DECLENCHEURS) executer(db, QString::fromLatin1(ddl));
        if (index)
            for (const char *ddl : INDEX) executer(db, QString::fromLatin1(ddl));
        inserer_journaux_standards(db);
        if (!chargeur) return;
        QSqlQuery n = preparer(db, QStringLiteral("SELECT COUNT(*) FROM comptes"));
        executer(n, QStringLiteral("comptes"));
        if (!n.next() || n.value(0).toLongLong() != 0) return;
        utils::ecrire_console(QStringLiteral("📊 Importation du plan comptable SYSCOHADA...\n"));
        // One statement for the whole chart: the import holds the write lock
        // a sale at the counter may be waiting for.
        QSqlQuery q = preparer_compte(db);
        for (const modeles::CompteRef &c : chargeur->comptes) inserer_compte(q, *c);
        utils::ecrire_console(QStringLiteral("✅ %1 comptes importés\n").arg(chargeur->comptes.size()));
    });
    return true;
}

bool StockageSQLAlchemy::vider() {
    unite(true, [&](QSqlDatabase &db) {
        for (const char *table : {"lignes_ecriture", "ecritures", "journaux", "tiers", "exercices", "comptes"})
            executer(db, QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        inserer_journaux_standards(db);
    });
    return true;
}

bool StockageSQLAlchemy::sauvegarder(const QString &fichier) {
    try {
        ContenuDocument contenu;
        unite(false, [&](QSqlDatabase &db) {
            contenu.comptes = lister<Compte>(
                db, QStringLiteral("SELECT ") + COLONNES_COMPTE + QStringLiteral(" FROM comptes ORDER BY rowid"), {},
                compte_lu);
            contenu.ecritures = lire_ecritures(db, QString(), {});
            contenu.exercices = lister_exercices(db);
            contenu.tiers = lister<Tiers>(
                db, QStringLiteral("SELECT ") + COLONNES_TIERS + QStringLiteral(" FROM tiers ORDER BY rowid"), {},
                tiers_lu);
        });
        // An export that silently drops an entry would lose it: refuse instead.
        const auto illisibles = illisibles_derniere_lecture();
        if (!illisibles.empty())
            throw ErreurValeur(QStringLiteral("écriture illisible %1 : %2")
                                   .arg(illisibles.front().id, illisibles.front().raison));
        ecrire_fichier(fichier, ecrire_document(contenu));
        return true;
    } catch (const std::exception &e) {
        signaler_echec_sauvegarde(message_erreur(e));
        return false;
    }
}

bool StockageSQLAlchemy::charger(const QString &fichier) {
    try {
        const ContenuDocument contenu = lire_document(lire_fichier(fichier));
        unite(true, [&](QSqlDatabase &db) {
            for (const char *table : {"lignes_ecriture", "ecritures", "journaux", "tiers", "exercices", "comptes"})
                executer(db, QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
            inserer_journaux_standards(db);
            for (const Compte &c : contenu.comptes) inserer_compte(db, c);
            for (const Exercice &x : contenu.exercices) inserer_exercice(db, x);
            for (const Tiers &t : contenu.tiers) inserer_tiers(db, t);
            for (const Ecriture &e : contenu.ecritures)
                inserer_ecriture([&](const QString &sql) -> QSqlQuery & { return requete(db, sql); }, e);
        });
        return true;
    } catch (const std::exception &e) {
        signaler_echec_chargement(message_erreur(e));
        return false;
    }
}

StatistiquesStockage StockageSQLAlchemy::get_statistiques() {
    StatistiquesStockage s;
    s.type = QStringLiteral("sqlalchemy");
    unite(false, [&](QSqlDatabase &db) {
        qint64 *cibles[] = {&s.nombre_comptes, &s.nombre_ecritures, &s.nombre_exercices, &s.nombre_tiers,
                            &s.nombre_journaux};
        const char *tables[] = {"comptes", "ecritures", "exercices", "tiers", "journaux"};
        for (size_t i = 0; i < 5; ++i) {
            QSqlQuery q = preparer(db, QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tables[i]));
            executer(q, QStringLiteral("statistiques"));
            *cibles[i] = q.next() ? q.value(0).toLongLong() : 0;
        }
    });
    return s;
}

QHash<QString, Totaux> StockageSQLAlchemy::obtenir_totaux_avant(const QDate &date) {
    return obtenir_totaux_avant(date, nullptr);
}

namespace {

// The carried totals by the grouped query, in the caller's snapshot.
// `lignes`: how many lines the summed entries hold.
void calculer_totaux(QSqlDatabase &db, const QVariant &borne, QHash<QString, Totaux> &totaux,
                     std::vector<EcritureIllisible> &illisibles, qint64 &lignes) {
    // The entries the normal read would skip; a healthy file gives none,
    // so the list kept out below stays short.
    QVariantList exclues;
    auto exclure = [&](QSqlQuery &m) {
        while (m.next()) {
            if (exclues.contains(m.value(0))) continue;
            exclues << m.value(0);
            illisibles.push_back({m.value(0).toString(), QStringLiteral("écriture illisible, hors des reports")});
        }
    };
    for (const char *requete : ENTREES_ILLISIBLES) {
        QSqlQuery m = preparer(db, QString::fromLatin1(requete));
        m.addBindValue(borne);
        executer(m, QStringLiteral("totaux"));
        exclure(m);
    }
    // Summed as stored; an older file's fractional amounts round per total.
    auto sommer = [&] {
        totaux.clear();
        lignes = 0;
        QString sql = QStringLiteral("SELECT l.compte, SUM(l.debit), SUM(l.credit), SUM(") +
                      QString::fromLatin1(LIGNE_ILLISIBLE) +
                      QStringLiteral("), COUNT(*) FROM lignes_ecriture l JOIN ecritures e ON e.id = l.ecriture_id "
                                     "WHERE e.date < ?");
        if (!exclues.isEmpty())
            sql += QStringLiteral(" AND e.id NOT IN (") + marques(exclues.size()) + QLatin1Char(')');
        QSqlQuery q = preparer(db, sql + QStringLiteral(" GROUP BY l.compte"));
        q.addBindValue(borne);
        for (const QVariant &id : std::as_const(exclues)) q.addBindValue(id);
        executer(q, QStringLiteral("totaux"));
        qint64 lignes_illisibles = 0;
        while (q.next()) {
            lignes_illisibles += q.value(3).toLongLong();
            lignes += q.value(4).toLongLong();
            totaux.insert(q.value(0).toString(), {montant_lu(q.value(1)), montant_lu(q.value(2))});
        }
        return lignes_illisibles;
    };
    if (sommer() > 0) {
        // Rare: find the entries with such a line, then sum again without them.
        QSqlQuery m = preparer(db, QStringLiteral("SELECT DISTINCT l.ecriture_id FROM lignes_ecriture l JOIN "
                                                  "ecritures e ON e.id = l.ecriture_id WHERE e.date < ? AND ") +
                                       QString::fromLatin1(LIGNE_ILLISIBLE));
        m.addBindValue(borne);
        executer(m, QStringLiteral("totaux"));
        exclure(m);
        sommer();
    }
}

// Whether the file keeps carried totals: their tables and every trigger that
// keeps them exact (a file whose triggers went is never trusted).
bool reports_gardes(QSqlDatabase &db) {
    QStringList noms{QStringLiteral("'reports_bornes'"), QStringLiteral("'reports_totaux'"),
                     QStringLiteral("'reports_illisibles'")};
    for (const auto &[nom, ddl] : REPORTS_DECLENCHEURS) noms << QLatin1Char('\'') + QLatin1String(nom) + QLatin1Char('\'');
    QSqlQuery q = preparer(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table', 'trigger') "
                                              "AND name IN (") +
                                   noms.join(QLatin1Char(',')) + QLatin1Char(')'));
    executer(q, QStringLiteral("reports"));
    return q.next() && q.value(0).toLongLong() == noms.size();
}

// The kept totals of the boundary, read in the caller's snapshot; false when
// none are kept (never computed, or dropped by a write since).
bool lire_reports(QSqlDatabase &db, const QVariant &borne, QHash<QString, Totaux> &totaux,
                  std::vector<EcritureIllisible> &illisibles, qint64 &lignes) {
    QSqlQuery b = preparer(db, QStringLiteral("SELECT lignes FROM reports_bornes WHERE date_limite = ? AND pret = 1"));
    b.addBindValue(borne);
    executer(b, QStringLiteral("reports"));
    if (!b.next()) return false;
    lignes = b.value(0).toLongLong();
    QSqlQuery t = preparer(db, QStringLiteral("SELECT compte, debit, credit FROM reports_totaux WHERE date_limite = ?"));
    t.addBindValue(borne);
    executer(t, QStringLiteral("reports"));
    while (t.next()) totaux.insert(t.value(0).toString(), {t.value(1).toLongLong(), t.value(2).toLongLong()});
    QSqlQuery i = preparer(db, QStringLiteral("SELECT ecriture_id, raison FROM reports_illisibles WHERE date_limite = ? "
                                              "ORDER BY rowid"));
    i.addBindValue(borne);
    executer(i, QStringLiteral("reports"));
    while (i.next()) illisibles.push_back({i.value(0).toString(), i.value(1).toString()});
    return true;
}

}  // namespace

QHash<QString, Totaux> StockageSQLAlchemy::obtenir_totaux_avant(const QDate &date, qint64 *rang_max,
                                                                qint64 *nombre_lignes) {
    const QVariant borne = date_sql(date);
    QHash<QString, Totaux> totaux;
    std::vector<EcritureIllisible> illisibles;
    qint64 lignes = 0;
    bool gardes = false;
    bool lus = false;
    try {
        unite(false, [&](QSqlDatabase &db) {
            gardes = reports_gardes(db);
            lus = gardes && lire_reports(db, borne, totaux, illisibles, lignes);
            if (lus && rang_max) *rang_max = rang_max_lu(db);
        });
    } catch (const ErreurStockage &) {
        // Kept totals that cannot be read are only a saving lost.
        gardes = lus = false;
        totaux.clear();
        illisibles.clear();
    }
    if (!lus) {
        // The boundary goes in first: a write of an earlier entry from now on
        // drops it, so totals it made stale are never kept.
        const qint64 jeton = gardes ? marquer_borne(borne) : 0;
        unite(false, [&](QSqlDatabase &db) {
            totaux.clear();
            illisibles.clear();
            calculer_totaux(db, borne, totaux, illisibles, lignes);
            if (rang_max) *rang_max = rang_max_lu(db);
        });
        if (jeton) garder_reports(borne, jeton, totaux, illisibles, lignes);
    }
    if (nombre_lignes) *nombre_lignes = lignes;
    QMutexLocker verrou(&verrou_);
    illisibles_ = std::move(illisibles);
    return totaux;
}

// Keeping totals is a saving, never a condition: a file that cannot be
// written (read-only, locked past the timeout) gives them computed each time.
qint64 StockageSQLAlchemy::marquer_borne(const QVariant &borne) {
    const qint64 jeton = qint64(QRandomGenerator::global()->bounded(quint64(1), quint64(1) << 62));
    try {
        unite(true, [&](QSqlDatabase &db) {
            QSqlQuery q = preparer(db, QStringLiteral("INSERT INTO reports_bornes (date_limite, jeton, pret) VALUES (?, ?, 0) "
                                                      "ON CONFLICT(date_limite) DO UPDATE SET jeton = excluded.jeton, pret = 0"));
            q.addBindValue(borne);
            q.addBindValue(jeton);
            executer(q, QStringLiteral("reports"));
        });
    } catch (const ErreurStockage &) {
        return 0;
    }
    return jeton;
}

void StockageSQLAlchemy::garder_reports(const QVariant &borne, qint64 jeton, const QHash<QString, Totaux> &totaux,
                                        const std::vector<EcritureIllisible> &illisibles, qint64 lignes) {
    try {
        unite(true, [&](QSqlDatabase &db) {
            // Still ours and untouched: no write of an earlier entry since the mark.
            QSqlQuery b = preparer(db, QStringLiteral("SELECT 1 FROM reports_bornes WHERE date_limite = ? AND jeton = ? "
                                                      "AND pret = 0"));
            b.addBindValue(borne);
            b.addBindValue(jeton);
            executer(b, QStringLiteral("reports"));
            if (!b.next()) return;
            for (const char *table : {"reports_totaux", "reports_illisibles"}) {
                QSqlQuery d = preparer(db, QStringLiteral("DELETE FROM %1 WHERE date_limite = ?").arg(QLatin1String(table)));
                d.addBindValue(borne);
                executer(d, QStringLiteral("reports"));
            }
            QSqlQuery t = preparer(db, QStringLiteral("INSERT INTO reports_totaux (date_limite, compte, debit, credit) "
                                                      "VALUES (?, ?, ?, ?)"));
            for (auto it = totaux.cbegin(); it != totaux.cend(); ++it) {
                for (const QVariant &v : {borne, QVariant(it.key()), QVariant(it->debit), QVariant(it->credit)})
                    t.addBindValue(v);
                executer(t, QStringLiteral("reports"));
            }
            QSqlQuery i = preparer(db, QStringLiteral("INSERT INTO reports_illisibles (date_limite, ecriture_id, raison) "
                                                      "VALUES (?, ?, ?)"));
            for (const EcritureIllisible &e : illisibles) {
                for (const QVariant &v : {borne, QVariant(e.id), QVariant(e.raison)}) i.addBindValue(v);
                executer(i, QStringLiteral("reports"));
            }
            QSqlQuery p = preparer(db, QStringLiteral("UPDATE reports_bornes SET pret = 1, lignes = ? WHERE date_limite = ?"));
            p.addBindValue(lignes);
            p.addBindValue(borne);
            executer(p, QStringLiteral("reports"));
            // The oldest boundaries go, with the rows of those the triggers dropped.
            QSqlQuery v = preparer(db, QStringLiteral("DELETE FROM reports_bornes WHERE rowid NOT IN (SELECT rowid FROM "
                                                      "reports_bornes ORDER BY rowid DESC LIMIT ?)"));
            v.addBindValue(REPORTS_BORNES_GARDEES);
            executer(v, QStringLiteral("reports"));
            for (const char *table : {"reports_totaux", "reports_illisibles"})
                executer(db, QStringLiteral("DELETE FROM %1 WHERE date_limite NOT IN (SELECT date_limite FROM "
                                            "reports_bornes)")
                                 .arg(QLatin1String(table)));
        });
    } catch (const ErreurStockage &) {
        // Computed again next time.
    }
}

qint64 StockageSQLAlchemy::compter_lignes_periode(const QDate &debut, const QDate &fin_exclue) {
    std::optional<qint64> avant_debut, avant_fin;
    unite(false, [&](QSqlDatabase &db) {
        if (!reports_gardes(db)) return;
        QSqlQuery b = preparer(db, QStringLiteral("SELECT date_limite, lignes FROM reports_bornes WHERE pret = 1 "
                                                  "AND date_limite IN (?, ?)"));
        b.addBindValue(date_sql(debut));
        b.addBindValue(date_sql(fin_exclue));
        executer(b, QStringLiteral("comptage"));
        while (b.next()) {
            if (b.value(0) == date_sql(debut)) avant_debut = b.value(1).toLongLong();
            if (b.value(0) == date_sql(fin_exclue)) avant_fin = b.value(1).toLongLong();
        }
    });
    if (avant_fin) {
        // The lines before the start cost what the years before it hold, and
        // the period's read that follows needs those totals anyway.
        if (!avant_debut) {
            qint64 n = 0;
            (void)obtenir_totaux_avant(debut, nullptr, &n);
            avant_debut = n;
        }
        return *avant_fin - *avant_debut;
    }
    // Else the period's own count: the date index gives its entries, the
    // lines' index their count, the rows themselves never read.
    qint64 lignes = 0;
    unite(false, [&](QSqlDatabase &db) {
        QSqlQuery q = preparer(db, QStringLiteral("SELECT COUNT(*) FROM ecritures e JOIN lignes_ecriture l ON "
                                                  "l.ecriture_id = e.id WHERE e.date >= ? AND e.date < ?"));
        q.addBindValue(date_sql(debut));
        q.addBindValue(date_sql(fin_exclue));
        executer(q, QStringLiteral("comptage"));
        lignes = q.next() ? q.value(0).toLongLong() : 0;
    });
    return lignes;
}

QHash<QString, qint64> StockageSQLAlchemy::compter_lignes_par_compte(const QDate &debut, const QDate &fin_exclue) {
    QHash<QString, qint64> lignes;
    unite(false, [&](QSqlDatabase &db) {
        lignes.clear();
        QSqlQuery q = preparer(db, QStringLiteral("SELECT l.compte, COUNT(*) FROM ecritures e JOIN lignes_ecriture l ON "
                                                  "l.ecriture_id = e.id WHERE e.date >= ? AND e.date < ? "
                                                  "GROUP BY l.compte"));
        q.addBindValue(date_sql(debut));
        q.addBindValue(date_sql(fin_exclue));
        executer(q, QStringLiteral("comptage"));
        while (q.next()) lignes.insert(q.value(0).toString(), q.value(1).toLongLong());
    });
    return lignes;
}

QHash<QString, qint64> StockageSQLAlchemy::rangs_ecritures(const QStringList &ids_ecritures) {
    QHash<QString, QString> par_cle;
    for (const QString &id : ids_ecritures) {
        try {
            par_cle.insert(cle_ecriture(id), id);
        } catch (const ErreurValeur &) {
        }
    }
    QHash<QString, qint64> rangs;
    if (par_cle.isEmpty()) return rangs;
    const QStringList cles = par_cle.keys();
    constexpr int kParRequete = 500;
    unite(false, [&](QSqlDatabase &db) {
        for (int debut = 0; debut < int(cles.size()); debut += kParRequete) {
            const QStringList tranche = cles.mid(debut, kParRequete);
            QSqlQuery q = preparer(db, QStringLiteral("SELECT id, rowid FROM ecritures WHERE id IN (") +
                                           marques(tranche.size()) + QLatin1Char(')'));
            for (const QString &cle : tranche) q.addBindValue(cle);
            executer(q, QStringLiteral("rangs"));
            while (q.next()) rangs.insert(par_cle.value(q.value(0).toString()), q.value(1).toLongLong());
        }
    });
    return rangs;
}

qint64 StockageSQLAlchemy::version_des_donnees() {
    // Its own connection: a statement left open on the store's connection
    // (or a transaction of its) would hide the other connections' commits.
    const QString nom = nom_connexion_du_fil() + QStringLiteral("_version");
    QSqlDatabase db = QSqlDatabase::contains(nom) ? QSqlDatabase::database(nom, false) : QSqlDatabase();
    if (!db.isValid() || !db.isOpen()) {
        if (!db.isValid()) db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom);
        {
            QMutexLocker l(&verrou_);
            if (!connexions_.contains(nom)) connexions_.append(nom);
        }
        db.setDatabaseName(chemin_base);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) echec(db.lastError(), QStringLiteral("ouverture de %1").arg(chemin_base));
        // It never writes; the file's checkpoint rule still applies to it,
        // as to every connection of the program (its close may copy the log).
        if (apres_ouverture_) apres_ouverture_(db);
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA data_version"))) echec(q.lastError(), QStringLiteral("version des données"));
    const qint64 version = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return version;
}

StockageSQLAlchemy::Releve StockageSQLAlchemy::relever_apres(qint64 rang) {
    Releve r;
    unite(false, [&](QSqlDatabase &db) {
        // No count of the entries: over five years of them it costs tens of
        // milliseconds, where the highest rowid is one step of the table's tree.
        r.rang_max = rang_max_lu(db);
        // As stored (the key's text): only compared with what was read here before.
        const auto id_au = [&](qint64 rowid) {
            QSqlQuery q = preparer(db, QStringLiteral("SELECT CAST(id AS TEXT) FROM ecritures WHERE rowid = ?"));
            q.addBindValue(rowid);
            executer(q, QStringLiteral("relevé"));
            return q.next() ? q.value(0).toString() : QString();
        };
        r.id_au_rang = id_au(rang);
        r.id_au_rang_max = r.rang_max == rang ? r.id_au_rang : id_au(r.rang_max);
        r.exercices = lister_exercices(db);
        // Nothing past the mark (the usual case): no read of entries at all.
        if (r.rang_max <= rang) return;
        std::vector<qint64> rangs;
        std::vector<EcritureRef> lues =
            lire_ecritures_partagees(db, QStringLiteral("e.rowid > ?"), {rang}, &rangs);
        r.ecritures.reserve(lues.size());
        for (size_t i = 0; i < lues.size(); ++i) r.ecritures.emplace_back(rangs[i], std::move(lues[i]));
        QMutexLocker verrou(&verrou_);
        r.illisibles = illisibles_;
    });
    return r;
}

std::vector<Ecriture> StockageSQLAlchemy::obtenir_dernieres_ecritures(int nombre) {
    std::vector<Ecriture> r;
    if (nombre <= 0) return r;
    unite(false, [&](QSqlDatabase &db) {
        r = lire_ecritures(db,
                           QStringLiteral("e.id IN (SELECT id FROM ecritures ORDER BY date DESC, rowid DESC LIMIT ?)"),
                           {nombre});
    });
    return r;
}

void StockageSQLAlchemy::differer_points_de_controle(bool differer) {
    QSqlDatabase db = connexion();
    // A long run of short write transactions would otherwise checkpoint the
    // WAL after nearly each commit; once over, the owner's rule again (or
    // SQLite's own), and one passive checkpoint.
    if (differer) {
        executer(db, QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        return;
    }
    if (apres_ouverture_)
        apres_ouverture_(db);
    else
        executer(db, QStringLiteral("PRAGMA wal_autocheckpoint=1000"));
    point_de_controle();
}

void StockageSQLAlchemy::point_de_controle() {
    QSqlDatabase db = connexion();
    if (point_de_controle_)
        point_de_controle_(db);
    else
        executer(db, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

void StockageSQLAlchemy::definir_point_de_controle(std::function<void(QSqlDatabase &)> copie) {
    point_de_controle_ = std::move(copie);
}

QStringList StockageSQLAlchemy::obtenir_pieces_commencant_par(const QString &prefixe) {
    QStringList pieces;
    unite(false, [&](QSqlDatabase &db) {
        // A range the piece index serves (LIKE ignores case and skips it); the
        // upper bound is the prefix with its last character raised by one.
        QSqlQuery q;
        if (prefixe.isEmpty()) {
            q = preparer(db, QStringLiteral("SELECT DISTINCT piece FROM ecritures WHERE piece IS NOT NULL"));
        } else {
            QString fin = prefixe;
            fin[fin.size() - 1] = QChar(fin.at(fin.size() - 1).unicode() + 1);
            q = preparer(db, QStringLiteral("SELECT DISTINCT piece FROM ecritures WHERE piece >= ? AND piece < ?"));
            q.addBindValue(prefixe);
            q.addBindValue(fin);
        }
        executer(q, QStringLiteral("pièces"));
        while (q.next()) {
            const QString piece = q.value(0).toString();
            if (piece.startsWith(prefixe)) pieces.append(piece);
        }
    });
    return pieces;
}

std::vector<Ecriture> StockageSQLAlchemy::obtenir_ecritures_par_piece(const QString &piece) {
    std::vector<Ecriture> r;
    unite(false, [&](QSqlDatabase &db) { r = lire_ecritures(db, QStringLiteral("e.piece = ?"), {piece}); });
    return r;
}

bool StockageSQLAlchemy::sauvegarder_ecriture_si_piece_absente(const Ecriture &ecriture) {
    bool sauvee = false;
    unite(true, [&](QSqlDatabase &db) {
        sauvee = ecrire_si_piece_absente([&](const QString &sql) -> QSqlQuery & { return requete(db, sql); },
                                         ecriture);
    });
    return sauvee;
}

int StockageSQLAlchemy::sauvegarder_ecritures_si_pieces_absentes(const std::vector<Ecriture> &ecritures) {
    return sauvegarder_ecritures_si_pieces_absentes(ecritures, 0, {}).sauvees;
}

namespace {

// The pieces of a run of entries looked up in one statement: so many at a time.
constexpr int PIECES_PAR_RECHERCHE = 128;

// An entry's day as `date_sql` stores it, in a buffer the statement reads
// until its step, written again only when the day changes (a catch-up's
// entries come day after day, and all were made today).
class JourLie {
public:
    void lier(Instruction &q, int i, const QDate &d) {
        if (!d.isValid()) throw ErreurValeur(QStringLiteral("Date manquante ou invalide"));
        if (d == jour_ || jour_en_chiffres(d, texte_)) {
            jour_ = d;
            sqlite3_bind_text(*q, i, texte_, 10, SQLITE_STATIC);
            return;
        }
        jour_ = QDate();
        q.lier(i, date_sql(d));
    }

private:
    QDate jour_;   // the day `texte_` holds
    char texte_[10];
};

}  // namespace

// The catch-up's saves on the raw road, in the caller's write transaction:
// the pieces of the next entries checked together, then each new entry's
// header and lines. Its statements are prepared once per connection and kept
// with it (a catch-up runs a hundred transactions on one), and every buffer
// a statement reads is its own, so a binding never outlives what it points to.
class StockageSQLAlchemy::EcrituresBrutes {
public:
    explicit EcrituresBrutes(sqlite3 *db)
        : db_(db),
          entete_(db, QStringLiteral("INSERT INTO ecritures (id, date, libelle, journal, piece, date_creation) "
                                     "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO NOTHING")),
          ligne_(db, QStringLiteral("INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit, libelle) "
                                    "VALUES (?, ?, ?, ?, ?)")) {}

    sqlite3 *poignee() const { return db_; }

    // A new transaction: what the last one found stored may have gone since,
    // and a statement a failure left stepped is ready again.
    void commencer() {
        presentes_.clear();
        entete_.reinitialiser();
        ligne_.reinitialiser();
        if (recherche_) recherche_->reinitialiser();
    }

    // Which of the pieces of `ecritures` from `debut` (at most
    // PIECES_PAR_RECHERCHE entries) a stored entry carries.
    void verifier(const std::vector<Ecriture> &ecritures, size_t debut, size_t fin) {
        if (!recherche_) {
            recherche_.emplace(db_, QStringLiteral("SELECT piece FROM ecritures WHERE piece IN (") +
                                        marques(PIECES_PAR_RECHERCHE) + QLatin1Char(')'));
        }
        Instruction &q = *recherche_;
        int k = 1;
        for (size_t i = debut; i < fin; ++i) q.lier_utf8(k++, ecritures[i].piece);
        for (; k <= PIECES_PAR_RECHERCHE; ++k) sqlite3_bind_null(*q, k);
        while (q.suivante(QStringLiteral("pièces"))) presentes_.insert(texte_brut(*q, 0));
        q.reinitialiser();
    }

    bool piece_stockee(const Ecriture &e) const { return e.piece && presentes_.contains(*e.piece); }

    void inserer(const Ecriture &e) {
        const QString cle = cle_ecriture(e.id);
        entete_.lier_utf8(1, cle);
        date_.lier(entete_, 2, e.date);
        entete_.lier_utf8(3, e.libelle);
        entete_.lier_utf8(4, e.journal);
        entete_.lier_utf8(5, e.piece);
        creation_.lier(entete_, 6, e.date_creation);
        entete_.executer(QStringLiteral("écriture"));
        if (sqlite3_changes(db_) == 0) remplacer(e, cle);
        // The key's bytes, bound once for every line.
        utf8_sans_surrogat(cle, cle_utf8_);
        for (const LigneEcriture &l : e.lignes) {
            sqlite3_bind_text(*ligne_, 1, cle_utf8_.data(), int(cle_utf8_.size()), SQLITE_STATIC);
            ligne_.lier_utf8(2, l.compte);
            ligne_.lier(3, l.debit);
            ligne_.lier(4, l.credit);
            ligne_.lier_utf8(5, l.libelle);
            ligne_.executer(QStringLiteral("ligne"));
        }
        if (e.piece) presentes_.insert(*e.piece);
    }

private:
    // An id already stored: its lines go, its header takes the new values.
    void remplacer(const Ecriture &e, const QString &cle) {
        Instruction d(db_, QStringLiteral("DELETE FROM lignes_ecriture WHERE ecriture_id = ?"));
        d.lier(1, cle);
        d.executer(QStringLiteral("lignes remplacées"));
        Instruction u(db_, QStringLiteral("UPDATE ecritures SET date = ?, libelle = ?, journal = ?, piece = ?, "
                                          "date_creation = ? WHERE id = ?"));
        date_.lier(u, 1, e.date);
        u.lier(2, e.libelle);
        u.lier(3, e.journal);
        u.lier(4, e.piece);
        creation_.lier(u, 5, e.date_creation);
        u.lier(6, cle);
        u.executer(QStringLiteral("écriture remplacée"));
    }

    sqlite3 *db_;
    Instruction entete_;
    Instruction ligne_;
    std::optional<Instruction> recherche_;
    JourLie date_, creation_;
    std::string cle_utf8_;   // a key is 32 hexadecimal digits: never a surrogate
    QSet<QString> presentes_;
};

StockageSQLAlchemy::EcrituresBrutes &StockageSQLAlchemy::ecritures_brutes(QSqlDatabase &db) {
    sqlite3 *poignee_db = poignee(db);
    QMutexLocker l(&verrou_);
    std::unique_ptr<EcrituresBrutes> &brutes = brutes_[db.connectionName()];
    // A connection opened again under the same name has statements of its own.
    if (!brutes || brutes->poignee() != poignee_db) brutes = std::make_unique<EcrituresBrutes>(poignee_db);
    return *brutes;
}

StockageSQLAlchemy::Avancee StockageSQLAlchemy::sauvegarder_ecritures_si_pieces_absentes(
    const std::vector<Ecriture> &ecritures, size_t debut, const std::function<bool(qint64)> &assez) {
    Avancee avancee{debut, 0};
    if (debut >= ecritures.size()) return avancee;
    // One write transaction: no other program can post a piece between the
    // check and the save, however many run on the file.
    unite(true, [&](QSqlDatabase &db) {
        QElapsedTimer depuis;
        depuis.start();
        EcrituresBrutes &brutes = ecritures_brutes(db);
        brutes.commencer();
        avancee = {debut, 0};
        size_t verifiees = debut;   // the entries whose pieces this transaction looked up
        for (size_t i = debut; i < ecritures.size(); ++i) {
            if (i == verifiees) {
                verifiees = std::min(ecritures.size(), i + PIECES_PAR_RECHERCHE);
                brutes.verifier(ecritures, i, verifiees);
            }
            if (!brutes.piece_stockee(ecritures[i])) {
                brutes.inserer(ecritures[i]);
                ++avancee.sauvees;
            }
            avancee.suivante = i + 1;
            if (assez && assez(depuis.elapsed())) break;
        }
    });
    return avancee;
}

bool StockageSQLAlchemy::ecrire_si_piece_absente(const Requete &requete, const Ecriture &ecriture) {
    return stockage::ecrire_si_piece_absente(InstructionsEcriture(requete), ecriture);
}

std::vector<Exercice> StockageSQLAlchemy::lire_exercices(const Requete &requete) {
    QSqlQuery &q = requete(TOUS_LES_EXERCICES);
    executer(q, QStringLiteral("exercices"));
    std::vector<Exercice> r;
    while (q.next()) r.push_back(exercice_lu(q));
    q.finish();
    return r;
}

void StockageSQLAlchemy::ecrire_exercice(const Requete &requete, const Exercice &x) {
    QSqlQuery &q = requete(QStringLiteral("INSERT INTO exercices (") + COLONNES_EXERCICE +
                           QStringLiteral(") VALUES (?, ?, ?, ?, ?) ON CONFLICT(code) DO NOTHING"));
    for (const QVariant &v : {QVariant(x.code), date_sql(x.date_debut), date_sql(x.date_fin),
                              QVariant(x.cloture ? 1 : 0), date_ou_null(x.date_cloture)})
        q.addBindValue(v);
    executer(q, QStringLiteral("exercice"));
}

}  // namespace comptabilite_pelvor::stockage
