#include "core/db/base.h"

#include <algorithm>

#include "core/db/models/models.h"
#include "core/platform/console.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QTimeZone>

#include <exception>

QDate jour_iso(const QString& texte)
{
    const QDate d = QDate::fromString(texte, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw std::invalid_argument(
            QStringLiteral("date « %1 » illisible : le format attendu est AAAA-MM-JJ").arg(texte).toStdString());
    return d;
}

QString quote_ident(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// ---- conversions ------------------------------------------------------------

namespace {

// The stamps are written digit by digit: QDateTime::toString goes through
// the locale and the calendar for each one, and a sale writes several.
void ecrire_chiffres(QChar*& p, int valeur, int largeur)
{
    for (int i = largeur - 1; i >= 0; --i) {
        p[i] = QChar(u'0' + valeur % 10);
        valeur /= 10;
    }
    p += largeur;
}

// "yyyy-MM-dd" at `p`; years of four digits only.
void ecrire_jour(QChar*& p, const QDate& d)
{
    ecrire_chiffres(p, d.year(), 4);
    *p++ = u'-';
    ecrire_chiffres(p, d.month(), 2);
    *p++ = u'-';
    ecrire_chiffres(p, d.day(), 2);
}

bool annee_a_quatre_chiffres(const QDate& d)
{
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

} // namespace

QString date_to_db(const QDate& d)
{
    if (!annee_a_quatre_chiffres(d))
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    QString texte(10, Qt::Uninitialized);
    QChar* p = texte.data();
    ecrire_jour(p, d);
    return texte;
}

QString datetime_to_db(const QDateTime& dt)
{
    const QDate d = dt.isValid() ? dt.date() : QDate();
    if (!annee_a_quatre_chiffres(d))
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral("000");
    const QTime t = dt.time();
    QString texte(26, Qt::Uninitialized);
    QChar* p = texte.data();
    ecrire_jour(p, d);
    *p++ = u' ';
    ecrire_chiffres(p, t.hour(), 2);
    *p++ = u':';
    ecrire_chiffres(p, t.minute(), 2);
    *p++ = u':';
    ecrire_chiffres(p, t.second(), 2);
    *p++ = u'.';
    ecrire_chiffres(p, t.msec(), 3);
    ecrire_chiffres(p, 0, 3);
    return texte;
}

namespace {

// The system's zone, looked up once per process: a lookup per stamp read
// dominated long listings. Each stamp still gets its own day's offset.
const QTimeZone& zone_locale()
{
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone;
}

} // namespace

QDateTime datetime_from_db(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    QString text = v.toString().trimmed();
    if (text.size() >= 11 && text.at(10) == QLatin1Char('T'))
        text[10] = QLatin1Char(' ');
    if (text.size() == 10) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.startOfDay(zone_locale()) : QDateTime();
    }
    // The program's own stamps ("yyyy-MM-dd HH:mm:ss[.zzz…]") are read
    // digit by digit: a format parse per row dominates long listings.
    const auto chiffres = [&](int debut, int n, int& valeur) {
        valeur = 0;
        for (int i = debut; i < debut + n; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            valeur = valeur * 10 + (c - u'0');
        }
        return true;
    };
    int an, mois, jour, h, mi, sec;
    if (text.size() >= 19 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')
        && text.at(10) == QLatin1Char(' ') && text.at(13) == QLatin1Char(':') && text.at(16) == QLatin1Char(':')
        && chiffres(0, 4, an) && chiffres(5, 2, mois) && chiffres(8, 2, jour) && chiffres(11, 2, h)
        && chiffres(14, 2, mi) && chiffres(17, 2, sec)) {
        int ms = 0;
        if (text.size() > 20 && text.at(19) == QLatin1Char('.')) {
            int lus = 0;
            for (int i = 20; i < 23; ++i) {
                ms *= 10;
                if (i < text.size() && text.at(i).isDigit())
                    ms += text.at(i).digitValue(), ++lus;
            }
            if (lus == 0)
                ms = 0;
        }
        const QDate d(an, mois, jour);
        const QTime t(h, mi, sec, ms);
        if (d.isValid() && t.isValid())
            return QDateTime(d, t, zone_locale());
    }
    QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
    if (dt.isValid() && text.size() > 20 && text.at(19) == QLatin1Char('.')) {
        QString frac = text.mid(20, 3);
        while (frac.size() < 3)
            frac += QLatin1Char('0');
        bool ok = false;
        const int ms = frac.toInt(&ok);
        if (ok)
            dt = dt.addMSecs(ms);
    }
    return dt;
}

QDate date_from_db(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    const QString text = v.toString().trimmed();
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return d;
}

QVariant now_for_db()
{
    return datetime_to_db(QDateTime::currentDateTime());
}

QVariant today_for_db()
{
    return date_to_db(QDate::currentDate());
}

// ---- DDL --------------------------------------------------------------------

QString ColumnDef::sql_type() const
{
    switch (type) {
    case SqlType::Integer: return QStringLiteral("INTEGER");
    case SqlType::Varchar: return length > 0 ? QStringLiteral("VARCHAR(%1)").arg(length) : QStringLiteral("VARCHAR");
    case SqlType::Text: return QStringLiteral("TEXT");
    case SqlType::Float: return QStringLiteral("FLOAT");
    case SqlType::Boolean: return QStringLiteral("BOOLEAN");
    case SqlType::Date: return QStringLiteral("DATE");
    case SqlType::DateTime: return QStringLiteral("DATETIME");
    }
    return QStringLiteral("TEXT");
}

const ColumnDef* TableDef::column(const QString& n) const
{
    for (const auto& c : columns)
        if (c.name == n)
            return &c;
    return nullptr;
}

QString TableDef::primary_key() const
{
    for (const auto& c : columns)
        if (c.primary_key)
            return c.name;
    return QStringLiteral("rowid");
}

QString TableDef::create_sql() const
{
    QStringList parts;
    QStringList pk_columns;
    for (const auto& c : columns)
        if (c.primary_key)
            pk_columns << c.name;
    const bool inline_pk = pk_columns.size() == 1;

    for (const auto& c : columns) {
        QString line = quote_ident(c.name) + QLatin1Char(' ') + c.sql_type();
        if (!c.nullable)
            line += QStringLiteral(" NOT NULL");
        if (c.primary_key && inline_pk) {
            line += QStringLiteral(" PRIMARY KEY");
            if (c.autoincrement)
                line += QStringLiteral(" AUTOINCREMENT");
        }
        if (!c.server_default.isEmpty())
            line += QStringLiteral(" DEFAULT ") + c.server_default;
        if (c.unique && !c.primary_key)
            line += QStringLiteral(" UNIQUE");
        parts << line;
    }
    if (pk_columns.size() > 1) {
        QStringList q;
        for (const auto& n : pk_columns)
            q << quote_ident(n);
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(q.join(QStringLiteral(", ")));
    }
    for (const auto& u : uniques) {
        QStringList q;
        for (const auto& n : u.columns)
            q << quote_ident(n);
        parts << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)").arg(quote_ident(u.name), q.join(QStringLiteral(", ")));
    }
    for (const auto& ch : checks) {
        if (ch.name.isEmpty())
            parts << QStringLiteral("CHECK (%1)").arg(ch.expression);
        else
            parts << QStringLiteral("CONSTRAINT %1 CHECK (%2)").arg(quote_ident(ch.name), ch.expression);
    }
    for (const auto& fk : foreign_keys) {
        QString line = QStringLiteral("FOREIGN KEY(%1) REFERENCES %2 (%3)")
                           .arg(quote_ident(fk.column), quote_ident(fk.ref_table), quote_ident(fk.ref_column));
        if (!fk.on_delete.isEmpty())
            line += QStringLiteral(" ON DELETE ") + fk.on_delete;
        parts << line;
    }
    return QStringLiteral("CREATE TABLE %1 (\n\t%2\n)").arg(quote_ident(name), parts.join(QStringLiteral(",\n\t")));
}

QStringList TableDef::index_sql() const
{
    QStringList out;
    for (const auto& c : columns)
        if (c.index)
            out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                       .arg(quote_ident(QStringLiteral("ix_%1_%2").arg(name, c.name)), quote_ident(name),
                            quote_ident(c.name));
    return out + composite_index_sql();
}

QStringList TableDef::composite_index_sql() const
{
    QStringList out;
    for (const auto& idx : indexes) {
        QStringList cols;
        for (const auto& c : idx.columns)
            cols << quote_ident(c);
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(quote_ident(idx.name), quote_ident(name), cols.join(QStringLiteral(", ")));
    }
    return out;
}

// ---- registry ---------------------------------------------------------------

Registry& Registry::instance()
{
    static Registry registry;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        register_models(registry);
    }
    return registry;
}

void Registry::add(const TableDef& table)
{
    for (auto& t : m_tables) {
        if (t.name == table.name) {
            t = table;
            return;
        }
    }
    m_tables.push_back(table);
}

const std::vector<TableDef>& Registry::tables() const
{
    return m_tables;
}

std::vector<TableDef> Registry::creation_order() const
{
    std::vector<TableDef> ordered;
    QSet<QString> placed;
    QSet<QString> known;
    for (const auto& t : m_tables)
        known.insert(t.name);
    // Repeatedly place the tables whose registry parents are already placed;
    // a cycle (none in the shop) falls back to registration order.
    while (ordered.size() < m_tables.size()) {
        bool progressed = false;
        for (const auto& t : m_tables) {
            if (placed.contains(t.name))
                continue;
            bool ready = true;
            for (const auto& fk : t.foreign_keys)
                if (fk.ref_table != t.name && known.contains(fk.ref_table) && !placed.contains(fk.ref_table))
                    ready = false;
            if (ready) {
                ordered.push_back(t);
                placed.insert(t.name);
                progressed = true;
            }
        }
        if (!progressed) {
            for (const auto& t : m_tables)
                if (!placed.contains(t.name)) {
                    ordered.push_back(t);
                    placed.insert(t.name);
                }
        }
    }
    return ordered;
}

namespace {

QSet<QString> existing(Session& s, const QString& type)
{
    QSet<QString> names;
    QSqlQuery q = s.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ?"), {type});
    while (q.next())
        names.insert(q.value(0).toString());
    return names;
}

QSet<QString> existing_tables(Session& s)
{
    return existing(s, QStringLiteral("table"));
}

} // namespace

void Registry::create_missing(Session session) const
{
    const auto order = creation_order();
    QSet<QString> deja_la;
    unit_of_work(session, [&] {
        deja_la = existing_tables(session);
        QSet<QString> faites;
        for (const auto& t : order) {
            if (deja_la.contains(t.name))
                continue;
            session.exec(t.create_sql());
            for (const auto& idx : t.index_sql())
                session.exec(idx);
            faites.insert(t.name);
        }
        for (const auto& r : m_reprises)
            if (faites.contains(r.table))
                r.reprendre(session);
    });

    // A file made before an index was declared, or whose tables were made
    // one statement at a time and interrupted, gains its missing indexes,
    // once. Only speed depends on them: a file that cannot take one
    // (read-only, disk full) still opens, and the next start tries again.
    // Nothing is written when every index is there.
    QSet<QString> index_presents;
    try {
        index_presents = existing(session, QStringLiteral("index"));
    } catch (const std::exception&) {
        return;
    }
    for (const auto& t : order) {
        if (!deja_la.contains(t.name))
            continue;
        // index_sql() gives the column indexes, then the composite ones, in
        // the order of these names.
        QStringList noms;
        for (const auto& c : t.columns)
            if (c.index)
                noms << QStringLiteral("ix_%1_%2").arg(t.name, c.name);
        for (const auto& idx : t.indexes)
            noms << idx.name;
        const QStringList sql = t.index_sql();
        for (qsizetype i = 0; i < noms.size(); ++i) {
            if (index_presents.contains(noms.at(i)))
                continue;
            try {
                unit_of_work(session, [&] { session.exec(sql.at(i)); });
            } catch (const std::exception& e) {
                platform::console(QStringLiteral("⚠️ Index ") + noms.at(i) + QStringLiteral(" non créé: ")
                                  + QString::fromUtf8(e.what()));
            }
        }
    }
    for (const auto& d : m_derives)
        d.assurer(session);
}

void Registry::add_derive(std::function<void(Session&)> assurer, std::function<void(Session&)> supprimer)
{
    m_derives.push_back({std::move(assurer), std::move(supprimer)});
}

void Registry::add_reprise(const QString& table, std::function<void(Session&)> reprendre)
{
    for (auto& r : m_reprises) {
        if (r.table == table) {
            r.reprendre = std::move(reprendre);
            return;
        }
    }
    m_reprises.push_back({table, std::move(reprendre)});
}

void Registry::drop_existing(Session session) const
{
    const auto order = creation_order();
    unit_of_work(session, [&] {
        for (const auto& d : m_derives)
            d.supprimer(session);
        const QSet<QString> present = existing_tables(session);
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            if (present.contains(it->name))
                session.exec(QStringLiteral("DROP TABLE %1").arg(quote_ident(it->name)));
    });
}

// ---- helpers on an engine ---------------------------------------------------

bool creer_tables(const std::shared_ptr<Engine>& engine)
{
    try {
        Registry::instance().create_missing(Session(engine));
        platform::console(QStringLiteral("✅ Toutes les tables ont été créées avec succès"));
        return true;
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur lors de la création des tables: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool supprimer_tables(const std::shared_ptr<Engine>& engine)
{
    try {
        Registry::instance().drop_existing(Session(engine));
        platform::console(QStringLiteral("⚠️ Toutes les tables ont été supprimées"));
        return true;
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur lors de la suppression des tables: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

QStringList get_tables_list(const std::shared_ptr<Engine>& engine)
{
    Session s(engine);
    QSqlQuery q = s.exec(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool table_existe(const std::shared_ptr<Engine>& engine, const QString& nom_table)
{
    return get_tables_list(engine).contains(nom_table, Qt::CaseSensitive);
}

QString echapper_like(const QString& terme)
{
    QString out;
    out.reserve(terme.size() + 4);
    for (const QChar c : terme) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString motif_contient(const QString& terme)
{
    return QLatin1Char('%') + echapper_like(terme) + QLatin1Char('%');
}

QString condition_contient(const QString& colonne, const QString& terme, QVariantList& binds)
{
    const bool ascii = std::all_of(terme.begin(), terme.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        binds << motif_contient(terme);
        return colonne + QStringLiteral(" LIKE ? ESCAPE '\\'");
    }
    binds << motif_contient_sans_casse(terme);
    return colonne + QStringLiteral(" GLOB ?");
}

QString motif_contient_sans_casse(const QString& terme)
{
    QString out(QLatin1Char('*'));
    out.reserve(terme.size() * 4 + 2);
    for (const QChar c : terme) {
        const QChar bas = c.toLower(), haut = c.toUpper();
        if (bas != haut) {
            out += QLatin1Char('[') + bas + haut + QLatin1Char(']');
        } else if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[')) {
            // Inside a set GLOB's characters are plain ("]" is plain outside one).
            out += QLatin1Char('[') + c + QLatin1Char(']');
        } else {
            out += c;
        }
    }
    return out + QLatin1Char('*');
}
