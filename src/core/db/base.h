#pragma once
// The mapping layer: every record declares its table once (columns with their
// types, constraints and defaults, foreign keys, checks) on a Mapper, which
// maps rows to the record's value struct and back and runs the simple reads
// and writes. The Registry lists the shop's tables and creates the missing
// ones, parents first; an existing table is never altered.
#include "core/db/session.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

// ---- table declarations ---------------------------------------------------

enum class SqlType { Integer, Varchar, Text, Float, Boolean, Date, DateTime };

struct ColumnDef {
    QString name;
    SqlType type = SqlType::Integer;
    int length = 0;               // VARCHAR(n); not enforced by SQLite
    bool primary_key = false;
    bool autoincrement = false;   // ids never given again
    bool nullable = true;
    bool unique = false;
    bool index = false;           // ix_<table>_<column>
    QString server_default;       // SQL text of the DEFAULT clause, empty for none
    std::function<QVariant()> program_default; // applied by insert() when the value is null

    QString sql_type() const;
};

struct ForeignKeyDef {
    QString column;
    QString ref_table;
    QString ref_column;
    QString on_delete;            // "CASCADE", "SET NULL" or empty
};

struct CheckDef {
    QString name;
    QString expression;
};

struct UniqueDef {
    QString name;
    QStringList columns;
};

// An index over several columns, for the reads that filter on them together.
struct IndexDef {
    QString name;
    QStringList columns;
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    std::vector<ForeignKeyDef> foreign_keys;
    std::vector<CheckDef> checks;
    std::vector<UniqueDef> uniques;
    std::vector<IndexDef> indexes;
    // Earlier versions of the program lacked this table: a file without it
    // loses nothing (start-up creates it empty), so a restore takes one.
    // Every other table, and every column, a restored file must hold.
    bool absente_des_anciennes_versions = false;

    QString create_sql() const;
    // Column indexes, then the indexes over several columns.
    QStringList index_sql() const;
    // CREATE INDEX IF NOT EXISTS of the indexes over several columns.
    QStringList composite_index_sql() const;
    const ColumnDef* column(const QString& name) const;
    QString primary_key() const;
};

// Quotes an identifier for SQL ("Clients" keeps its case).
QString quote_ident(const QString& name);
// A day written "yyyy-MM-dd"; throws std::invalid_argument (French message)
// for any other text or an impossible date ("2024-02-30").
QDate jour_iso(const QString& texte);

// Escapes LIKE's wildcards and the escape character itself, for ESCAPE '\'.
QString echapper_like(const QString& terme);
// "%terme%" with the term escaped: a pattern that matches the term literally.
QString motif_contient(const QString& terme);
// A GLOB pattern matching any text that contains `terme` whatever the case
// of its letters, accented ones included ("éponge" finds "Éponge", which
// SQLite's LIKE and lower(), ASCII-only, miss): each cased letter becomes the
// set of its two forms, GLOB's own characters are taken literally.
QString motif_contient_sans_casse(const QString& terme);
// The condition "`colonne` contains `terme` whatever the case of its
// letters", its value appended to `binds`: LIKE for a term of ASCII
// characters only (SQLite folds those itself, and LIKE runs about twice as
// fast as GLOB), the GLOB pattern above for any other.
QString condition_contient(const QString& colonne, const QString& terme, QVariantList& binds);

// ---- value conversions ----------------------------------------------------

// Stored text forms written by the program (local time).
QString date_to_db(const QDate& d);            // yyyy-MM-dd
QString datetime_to_db(const QDateTime& dt);   // yyyy-MM-dd HH:mm:ss.zzz000
// Reads the stored forms back: with or without fraction, 'T' or blank, date only.
QDateTime datetime_from_db(const QVariant& v);
QDate date_from_db(const QVariant& v);
// The program's "now" for time stamps.
QVariant now_for_db();
QVariant today_for_db();

namespace mapping_detail {

template <class M> struct Field;

template <> struct Field<int> {
    static QVariant to(const int& v) { return v; }
    static void from(int& m, const QVariant& v) { m = v.isNull() ? 0 : v.toInt(); }
    static bool is_null(const int&) { return false; }
};
template <> struct Field<qint64> {
    static QVariant to(const qint64& v) { return v; }
    static void from(qint64& m, const QVariant& v) { m = v.isNull() ? 0 : v.toLongLong(); }
    static bool is_null(const qint64&) { return false; }
};
template <> struct Field<double> {
    static QVariant to(const double& v) { return v; }
    static void from(double& m, const QVariant& v) { m = v.isNull() ? 0.0 : v.toDouble(); }
    static bool is_null(const double&) { return false; }
};
template <> struct Field<bool> {
    static QVariant to(const bool& v) { return v ? 1 : 0; }
    static void from(bool& m, const QVariant& v) { m = !v.isNull() && v.toInt() != 0; }
    static bool is_null(const bool&) { return false; }
};
template <> struct Field<QString> {
    static QVariant to(const QString& v) { return v.isNull() ? QVariant() : QVariant(v); }
    static void from(QString& m, const QVariant& v) { m = v.isNull() ? QString() : v.toString(); }
    static bool is_null(const QString& v) { return v.isNull(); }
};
template <> struct Field<QDate> {
    static QVariant to(const QDate& v) { return v.isValid() ? QVariant(date_to_db(v)) : QVariant(); }
    static void from(QDate& m, const QVariant& v) { m = date_from_db(v); }
    static bool is_null(const QDate& v) { return !v.isValid(); }
};
template <> struct Field<QDateTime> {
    static QVariant to(const QDateTime& v) { return v.isValid() ? QVariant(datetime_to_db(v)) : QVariant(); }
    static void from(QDateTime& m, const QVariant& v) { m = datetime_from_db(v); }
    static bool is_null(const QDateTime& v) { return !v.isValid(); }
};
template <class X> struct Field<std::optional<X>> {
    static QVariant to(const std::optional<X>& v) { return v ? Field<X>::to(*v) : QVariant(); }
    static void from(std::optional<X>& m, const QVariant& v)
    {
        if (v.isNull()) {
            m.reset();
        } else {
            X x{};
            Field<X>::from(x, v);
            m = x;
        }
    }
    static bool is_null(const std::optional<X>& v) { return !v.has_value(); }
};

} // namespace mapping_detail

// ---- the mapper -----------------------------------------------------------

template <class T>
class Mapper {
public:
    struct Binding {
        std::function<QVariant(const T&)> get;
        std::function<void(T&, const QVariant&)> set;
        std::function<bool(const T&)> is_null;
    };

    // Chained refinements of the column just declared.
    class ColumnBuilder {
    public:
        ColumnBuilder(Mapper* m, size_t i) : m_mapper(m), m_index(i) {}
        ColumnBuilder& varchar(int n) { def().type = SqlType::Varchar; def().length = n; return *this; }
        ColumnBuilder& not_null() { def().nullable = false; return *this; }
        ColumnBuilder& unique() { def().unique = true; return *this; }
        ColumnBuilder& index() { def().index = true; return *this; }
        ColumnBuilder& primary_key() { def().primary_key = true; def().nullable = false; return *this; }
        ColumnBuilder& autoincrement() { def().autoincrement = true; return *this; }
        ColumnBuilder& server_default(const QString& sql) { def().server_default = sql; return *this; }
        ColumnBuilder& program_default(std::function<QVariant()> f) { def().program_default = std::move(f); return *this; }
        ColumnBuilder& program_default(const QVariant& v) { def().program_default = [v] { return v; }; return *this; }

    private:
        ColumnDef& def() { return m_mapper->m_table.columns[m_index]; }
        Mapper* m_mapper;
        size_t m_index;
    };

    explicit Mapper(const QString& table_name) : m_table_sql(quote_ident(table_name)) { m_table.name = table_name; }

    template <class M>
    ColumnBuilder column(const QString& name, M T::*member, SqlType type)
    {
        using F = mapping_detail::Field<M>;
        ColumnDef def;
        def.name = name;
        def.type = type;
        m_table.columns.push_back(def);
        m_noms_sql.push_back(quote_ident(name));
        m_bindings.push_back(Binding{
            [member](const T& r) { return F::to(r.*member); },
            [member](T& r, const QVariant& v) { F::from(r.*member, v); },
            [member](const T& r) { return F::is_null(r.*member); },
        });
        return ColumnBuilder(this, m_table.columns.size() - 1);
    }

    Mapper& foreign_key(const QString& column, const QString& ref_table, const QString& ref_column,
                        const QString& on_delete = QString())
    {
        m_table.foreign_keys.push_back({column, ref_table, ref_column, on_delete});
        return *this;
    }
    Mapper& check(const QString& name, const QString& expression)
    {
        m_table.checks.push_back({name, expression});
        return *this;
    }
    Mapper& unique(const QString& name, const QStringList& columns)
    {
        m_table.uniques.push_back({name, columns});
        return *this;
    }
    Mapper& index(const QString& name, const QStringList& columns)
    {
        m_table.indexes.push_back({name, columns});
        return *this;
    }
    // See TableDef::absente_des_anciennes_versions.
    Mapper& absente_des_anciennes_versions()
    {
        m_table.absente_des_anciennes_versions = true;
        return *this;
    }

    const TableDef& table() const { return m_table; }
    const QString& table_name() const { return m_table.name; }

    // Quoted column list for SELECT, in declaration order.
    QString select_list(const QString& alias = QString()) const
    {
        QStringList cols;
        for (const auto& c : m_table.columns)
            cols << (alias.isEmpty() ? quote_ident(c.name) : alias + QLatin1Char('.') + quote_ident(c.name));
        return cols.join(QStringLiteral(", "));
    }

    // Reads a record from the current row of a query selected with select_list().
    T from_query(const QSqlQuery& q) const
    {
        return from_query(q, positions(q));
    }

    // Where each declared column stands in the query's rows (-1: absent).
    std::vector<int> positions(const QSqlQuery& q) const
    {
        const QSqlRecord rec = q.record();
        std::vector<int> pos(m_bindings.size());
        for (size_t i = 0; i < m_bindings.size(); ++i)
            pos[i] = rec.indexOf(m_table.columns[i].name);
        return pos;
    }

    T from_query(const QSqlQuery& q, const std::vector<int>& pos) const
    {
        T record{};
        for (size_t i = 0; i < m_bindings.size(); ++i)
            if (pos[i] >= 0)
                m_bindings[i].set(record, q.value(pos[i]));
        return record;
    }

    std::vector<T> select(Session& s, const QString& where = QString(), const QVariantList& binds = {},
                          const QString& order_by = QString(), int limit = -1) const
    {
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(select_list(), quote_ident(m_table.name));
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
        if (!order_by.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order_by;
        if (limit >= 0)
            sql += QStringLiteral(" LIMIT %1").arg(limit);
        QSqlQuery q = s.exec(sql, binds);
        std::vector<T> out;
        std::vector<int> pos;
        while (q.next()) {
            if (pos.empty())
                pos = positions(q);   // the columns are the same on every row
            out.push_back(from_query(q, pos));
        }
        return out;
    }

    std::optional<T> first(Session& s, const QString& where = QString(), const QVariantList& binds = {},
                           const QString& order_by = QString()) const
    {
        auto rows = select(s, where, binds, order_by, 1);
        if (rows.empty())
            return std::nullopt;
        return rows.front();
    }

    std::optional<T> get(Session& s, const QVariant& id) const
    {
        return first(s, quote_ident(m_table.primary_key()) + QStringLiteral(" = ?"), {id});
    }

    qint64 count(Session& s, const QString& where = QString(), const QVariantList& binds = {}) const
    {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(quote_ident(m_table.name));
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
        QSqlQuery q = s.exec(sql, binds);
        return q.next() ? q.value(0).toLongLong() : 0;
    }

    // Inserts the record. Program defaults fill null values; a null integer
    // primary key is left to SQLite and read back into the record.
    void insert(Session& s, T& record) const
    {
        // Built by appending the names quoted once at declaration: a sale
        // inserts its till movement through here.
        QString cols, marks;
        QVariantList values;
        values.reserve(qsizetype(m_bindings.size()));
        int pk_index = -1;
        for (size_t i = 0; i < m_bindings.size(); ++i) {
            const ColumnDef& c = m_table.columns[i];
            QVariant v = m_bindings[i].get(record);
            if (c.primary_key && c.type == SqlType::Integer) {
                pk_index = int(i);
                if (v.isNull() || v.toLongLong() == 0)
                    continue;
            }
            if (m_bindings[i].is_null(record) && c.program_default) {
                v = c.program_default();
                m_bindings[i].set(record, v);
            }
            if (v.isNull() && !c.server_default.isEmpty())
                continue; // let the database default apply
            if (!values.isEmpty()) {
                cols += QLatin1String(", ");
                marks += QLatin1String(", ");
            }
            cols += m_noms_sql[i];
            marks += QLatin1Char('?');
            values << v;
        }
        const QString sql = values.isEmpty()
            ? QLatin1String("INSERT INTO ") + m_table_sql + QLatin1String(" DEFAULT VALUES")
            : QLatin1String("INSERT INTO ") + m_table_sql + QLatin1String(" (") + cols + QLatin1String(") VALUES (")
                  + marks + QLatin1Char(')');
        // Kept prepared on the connection: a shop event inserts the same
        // columns every time, and compiling the statement cost more than
        // writing the row.
        QSqlQuery& q = s.preparee(sql);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        Session::exec(q);
        const QVariant id = q.lastInsertId();
        q.finish();
        if (pk_index >= 0 && m_bindings[pk_index].get(record).toLongLong() == 0)
            m_bindings[pk_index].set(record, id);
    }

    // Writes every column of the record to the row with its primary key.
    void update(Session& s, const T& record) const
    {
        QStringList sets;
        QVariantList values;
        QVariant id;
        for (size_t i = 0; i < m_bindings.size(); ++i) {
            const ColumnDef& c = m_table.columns[i];
            if (c.primary_key) {
                id = m_bindings[i].get(record);
                continue;
            }
            sets << quote_ident(c.name) + QStringLiteral(" = ?");
            values << m_bindings[i].get(record);
        }
        values << id;
        s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                   .arg(quote_ident(m_table.name), sets.join(QStringLiteral(", ")),
                        quote_ident(m_table.primary_key())),
               values);
    }

    void remove(Session& s, const QVariant& id) const
    {
        s.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quote_ident(m_table.name), quote_ident(m_table.primary_key())),
               {id});
    }

private:
    TableDef m_table;
    std::vector<Binding> m_bindings;
    // The table's and the columns' names quoted for SQL.
    QString m_table_sql;
    std::vector<QString> m_noms_sql;
};

// ---- the registry of the shop's tables ------------------------------------

class Registry {
public:
    static Registry& instance();

    // Adds (or replaces, by name) a table declaration.
    void add(const TableDef& table);
    const std::vector<TableDef>& tables() const;
    // Tables before those that refer to them, otherwise in registration order.
    std::vector<TableDef> creation_order() const;

    // Creates the missing tables in one transaction; existing ones keep their
    // columns and only gain their missing indexes (older files, or a
    // creation interrupted between two statements).
    void create_missing(Session session) const;
    // Drops the registry's tables present in the file, children first.
    void drop_existing(Session session) const;

    // Adds a structure derived from the tables (an index kept by triggers):
    // create_missing runs `assurer` once the tables exist (it reports its own
    // failures: only speed may depend on it), drop_existing runs `supprimer`
    // before it drops the tables.
    void add_derive(std::function<void(Session&)> assurer, std::function<void(Session&)> supprimer);
    // Adds (or replaces, by table) what an earlier version's file needs
    // beside a table it lacked, to lose nothing once the table is there:
    // create_missing runs `reprendre` in the unit of work that makes `table`,
    // once every missing table is made, so a file has the table with what it
    // must hold or not at all. In a new file it finds nothing to do.
    void add_reprise(const QString& table, std::function<void(Session&)> reprendre);

private:
    Registry() = default;
    std::vector<TableDef> m_tables;
    struct Derive {
        std::function<void(Session&)> assurer, supprimer;
    };
    std::vector<Derive> m_derives;
    struct Reprise {
        QString table;
        std::function<void(Session&)> reprendre;
    };
    std::vector<Reprise> m_reprises;
};

// Table helpers on an engine (for the main file or the login accounts' file).
// creer_tables/supprimer_tables report errors on the console and return false.
bool creer_tables(const std::shared_ptr<Engine>& engine);
bool supprimer_tables(const std::shared_ptr<Engine>& engine);
bool table_existe(const std::shared_ptr<Engine>& engine, const QString& nom_table);
QStringList get_tables_list(const std::shared_ptr<Engine>& engine);
