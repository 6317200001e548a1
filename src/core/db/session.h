#pragma once
// Session manager and unit of work over the shop's SQLite file.
//
// A SessionManager owns an Engine (the connection source over one file). Each
// thread gets its own named QSqlDatabase connection per engine, configured
// with WAL, synchronous FULL and a 5 s busy timeout. session_scope() runs a
// block in one transaction: commit at the block's normal end (also an early
// return), rollback and rethrow on an exception. A scope opened inside another
// on the same connection joins it through a savepoint, so a failing inner
// block undoes only its own writes and still reaches the caller.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

// A database failure turned into an exception inside a unit of work. One the
// driver reported carries SQLite's result code (>= 0) and its own words plus
// the SQL in its message, for the log; one the program raises itself has no
// code and a French message. traduire_erreur_db() gives the user's sentence.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int code_sqlite = -1, bool du_pilote = false);
    QString message() const { return QString::fromStdString(what()); }
    int code_sqlite() const { return m_code; }
    bool du_pilote() const { return m_pilote; }

private:
    int m_code = -1;
    bool m_pilote = false;
};

// The connection source over one SQLite file: hands each thread its own
// configured connection.
class Engine {
public:
    explicit Engine(QString url);
    ~Engine();

    const QString& url() const { return m_url; }
    const QString& file_path() const { return m_file_path; }

    // Name of this thread's connection, opened and configured on first use.
    QString connection_for_this_thread();

    // "sqlite:///path" -> "path"; a bare path is taken as it is.
    static QString file_from_url(const QString& url);

private:
    QString m_url;
    QString m_file_path;
    quint64 m_id;
};

namespace session_detail {
struct ConnectionState;
}

struct sqlite3;

// The SQLite connection under the open Qt connection `db`; null for another
// driver or a closed connection.
sqlite3* poignee_sqlite(const QSqlDatabase& db);

// What the file looks like to one connection. Two equal states mean no
// write in between, by this connection (its count of changed rows) or by
// another, in this program or another (the data version), and no change of
// its tables (the schema version): what was read from the file then still
// stands.
struct EtatFichier {
    QString connexion;
    qint64 changements = -1, donnees = -1, schema = -1;
    bool operator==(const EtatFichier&) const = default;
};

// Access to a connection of the current thread. Cheap to copy; a unit of
// work's session is valid for the block only, a long-lived one for as long as
// its holder keeps it.
class Session {
public:
    Session() = default;
    explicit Session(std::shared_ptr<Engine> engine);

    QSqlDatabase database() const;
    bool is_valid() const { return static_cast<bool>(m_engine); }
    // Which open connection this is: statements prepared on it are valid as
    // long as it stays the same (a replaced engine, a reopened file or
    // another thread gives another identity).
    QString identite_connexion() const;
    // The file as this connection sees it now (see EtatFichier); inside a
    // write transaction, as the transaction sees it.
    EtatFichier etat_fichier() const;

    // Prepares `sql`; throws DbError when it does not compile.
    QSqlQuery prepare(const QString& sql) const;
    // The statement for `sql` prepared once on this connection and kept until
    // it closes (a hot path's statements: the posting of a shop event). Bind,
    // run with exec(QSqlQuery&), and finish() it once read.
    QSqlQuery& preparee(const QString& sql) const;
    // Prepares, binds the values in order and runs; throws DbError on failure.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {}) const;
    // Runs an already prepared and bound query; throws DbError on failure.
    static void exec(QSqlQuery& query);
    // Binds the values in order to an already prepared query and runs it;
    // throws DbError on failure. No list is built: a sale runs it for each
    // statement of each line.
    template <class Valeur, class... Autres>
    static void exec(QSqlQuery& query, const Valeur& premiere, const Autres&... autres)
    {
        int i = 0;
        query.bindValue(i++, QVariant(premiere));
        (query.bindValue(i++, QVariant(autres)), ...);
        exec(query);
    }

    // Transaction control for long-lived sessions; units of work use these.
    void begin(bool immediate = true);
    void commit();
    void rollback();
    // Rolls back without throwing (SQLite may already have ended the
    // transaction after a fatal error); used on the error path.
    void rollback_quietly() noexcept;
    bool in_transaction() const;

    // Nesting depth bookkeeping used by session_scope.
    int depth() const;
    void enter_nested(int& savepoint_id);
    void release_nested(int savepoint_id);
    void rollback_nested(int savepoint_id) noexcept;

    void close() {}
    const std::shared_ptr<Engine>& engine() const { return m_engine; }

private:
    session_detail::ConnectionState& state() const;

    std::shared_ptr<Engine> m_engine;
    QString m_connection;
    // This thread's bookkeeping of the connection (nesting depth, prepared
    // statements): it lives as long as the engine the session holds.
    session_detail::ConnectionState* m_state = nullptr;
};

// How many units of work of this process wait right now for the file's write
// lock (BEGIN IMMEDIATE): a long run of background write transactions (the
// books' catch-up) lets them in between two of its transactions.
int ecrivains_en_attente();
// How many units of work of this process write right now: waiting for the
// write lock or holding it until their commit or rollback has returned. A
// backup writes its copy between them, so that a sale's commit does not
// wait for the disk behind the copy's writes.
int ecritures_en_cours();
// Waits, for at most `max_ms`, while `compte` (one of the two counts above)
// says a unit of work of this process is writing: a background writer
// lets the counter's sales go first, without stalling behind a steady
// stream of them.
void ceder_le_pas(int (*compte)(), int max_ms);

// Counts its holder among those waiting writers while it lives: a write of
// this process that goes through no unit of work (the books' own store) is
// let in the same way.
class EcrivainEnAttente {
public:
    EcrivainEnAttente();
    ~EcrivainEnAttente();
    EcrivainEnAttente(const EcrivainEnAttente&) = delete;
    EcrivainEnAttente& operator=(const EcrivainEnAttente&) = delete;
};

// How a unit of work takes the database: writers take the write lock at
// BEGIN (BEGIN IMMEDIATE) so that two writers wait for each other instead of
// failing on a stale snapshot; readers begin deferred.
enum class Verrou { Ecriture, Lecture };

class SessionManager {
public:
    explicit SessionManager(const QString& url = QString());

    const QString& url() const { return m_url; }
    const std::shared_ptr<Engine>& engine() const { return m_engine; }
    bool has_factory() const { return static_cast<bool>(m_engine); }

    // Creates a new engine on url(), replacing an earlier one; sessions taken
    // before keep working on the old engine.
    SessionManager& init();

    // A session on this thread's connection (initialising the manager first).
    Session get_session();

    // Creates every missing table of the record registry, then prints
    // "✅ Tables vérifiées/créées". Errors reach the caller.
    void create_all_tables();

    template <class F>
    decltype(auto) session_scope(F&& block, Verrou mode = Verrou::Ecriture);

private:
    QString m_url;
    std::shared_ptr<Engine> m_engine;
};

// The process-wide manager: created on DB_URL when none exists (no tables).
SessionManager& get_manager();

// Builds the process-wide manager on `url` (or DB_URL), creates the missing
// tables and returns it. Called first by main.
SessionManager& init_db(const QString& url = QString());

template <class F>
decltype(auto) session_scope(F&& block, Verrou mode = Verrou::Ecriture)
{
    return get_manager().session_scope(std::forward<F>(block), mode);
}

// ---- implementation of the unit of work -----------------------------------

// Runs `block` as one unit of work on an existing session: inside its open
// transaction through a savepoint (a failing block undoes only its own
// writes), else in a transaction of its own that commits at the block's
// normal end. The block's exception always reaches the caller. The block
// takes the Session& or nothing.
template <class F>
decltype(auto) unit_of_work(Session& session, F&& block, Verrou mode = Verrou::Ecriture)
{
    auto call = [&]() -> decltype(auto) {
        if constexpr (std::is_invocable_v<F&, Session&>)
            return block(session);
        else
            return block();
    };
    using R = decltype(call());

    if (session.depth() > 0) {
        int savepoint = 0;
        session.enter_nested(savepoint);
        try {
            if constexpr (std::is_void_v<R>) {
                call();
                session.release_nested(savepoint);
                return;
            } else {
                R result = call();
                session.release_nested(savepoint);
                return result;
            }
        } catch (...) {
            session.rollback_nested(savepoint); // never throws: the block's error is what the caller gets
            throw;
        }
    }

    session.begin(mode == Verrou::Ecriture);
    try {
        if constexpr (std::is_void_v<R>) {
            call();
            session.commit();
            return;
        } else {
            R result = call();
            session.commit();
            return result;
        }
    } catch (...) {
        session.rollback_quietly();
        throw;
    }
}

template <class F>
decltype(auto) SessionManager::session_scope(F&& block, Verrou mode)
{
    Session session = get_session();
    return unit_of_work(session, std::forward<F>(block), mode);
}
