#include "core/db/session.h"

#include "core/db/base.h"
#include "core/db/borne_du_journal.h"
#include "core/db/config.h"
#include "core/db/erreurs_db.h"
#include "core/db/verification.h"
#include "core/platform/console.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

std::atomic<quint64> next_engine_id{1};
std::atomic<int> g_ecrivains_en_attente{0};
std::atomic<int> g_ecritures_ouvertes{0};

} // namespace

// Per-thread bookkeeping of the connections this thread opened. The holder's
// destructor runs when the thread ends (before Qt's own statics for the main
// thread), closing that thread's connections.
struct session_detail::ConnectionState {
    int depth = 0;
    // The open transaction holds the write lock (counted in
    // g_ecritures_ouvertes until it ends).
    bool ecriture = false;
    // Statements prepared once on this connection, by SQL text, for the
    // SQLite handle they were prepared on (a file reopened under the same
    // name drops them). Cleared before the connection closes.
    std::unordered_map<QString, QSqlQuery> prepared;
    const void* prepared_handle = nullptr;
    // The open connection itself, so that a session reaches it without a
    // look-up in the process's list under its lock (a sale asks a dozen
    // times). Released before the connection closes.
    QSqlDatabase db;
};

namespace {

using session_detail::ConnectionState;

// The transaction of `st` has ended (or its connection closes with it).
void terminer(ConnectionState& st)
{
    st.depth = 0;
    if (st.ecriture) {
        st.ecriture = false;
        --g_ecritures_ouvertes;
    }
}

// False once this thread's bookkeeping is gone (the main thread's goes
// before the process-wide manager and its engine).
thread_local bool t_connections_alive = false;

// Qt's list of connections goes with the process's other objects at its end,
// while a thread of Qt's pool may still be ending: it ends its thread-local
// objects after the pool has seen it finish. The list's guard is made just
// after the list (at the first connection), so it goes just before it; under
// its lock a thread closes its connections while the list is there, or,
// once it is going, leaves them to the process's exit (they have committed
// all they wrote).
struct GardeDeLaListe {
    std::mutex verrou;
    bool partie = false;
};

GardeDeLaListe& garde_de_la_liste()
{
    // Never destroyed: the threads that end last still take its lock.
    static auto* const garde = new GardeDeLaListe;
    return *garde;
}

struct FinDeLaListe {
    ~FinDeLaListe()
    {
        std::lock_guard verrou(garde_de_la_liste().verrou);
        garde_de_la_liste().partie = true;
    }
};

// Called once a connection is in Qt's list.
void suivre_la_liste()
{
    static const FinDeLaListe fin;
}

struct ThreadConnections {
    std::unordered_map<std::string, ConnectionState> states;
    ThreadConnections() { t_connections_alive = true; }
    ~ThreadConnections()
    {
        t_connections_alive = false;
        std::lock_guard verrou(garde_de_la_liste().verrou);
        if (garde_de_la_liste().partie) {
            new std::unordered_map<std::string, ConnectionState>(std::move(states));
            return;
        }
        for (auto& [name, state] : states) {
            terminer(state);
            state.prepared.clear();
            state.db = QSqlDatabase();
            const QString qname = QString::fromStdString(name);
            {
                QSqlDatabase db = QSqlDatabase::database(qname, false);
                if (db.isOpen())
                    db.close();
            }
            QSqlDatabase::removeDatabase(qname);
        }
    }
};

ThreadConnections& thread_connections()
{
    thread_local ThreadConnections connections;
    return connections;
}

ConnectionState& state_of(const QString& connection)
{
    return thread_connections().states[connection.toStdString()];
}

// This thread's connection name for an engine: built without QString::arg,
// as every unit of work asks for it.
QString connection_name(quint64 engine_id)
{
    return QStringLiteral("pelvor-") + QString::number(engine_id) + QLatin1Char('-')
           + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

QString error_text(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return text;
}

[[noreturn]] void throw_driver_error(const QSqlError& error, const QString& sql)
{
    throw DbError(error_text(error) + QStringLiteral(" [") + sql + QStringLiteral("]"), code_sqlite(error), true);
}

void run_plain(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw_driver_error(q.lastError(), sql);
}

// A file that does not exist yet is made under a temporary name and renamed
// into place once SQLite has written its header: a crash or a kill while
// SQLite creates it must never leave an empty file under the real name,
// which the next start refuses as damaged. What such a kill left under the
// temporary name is made again. Whatever fails here is left to the real
// opening, which reports it.
void creer_fichier_neuf(const QString& chemin, const QString& connexion)
{
    if (chemin.isEmpty() || chemin.startsWith(QLatin1Char(':')) || chemin.startsWith(QStringLiteral("file:"))
        || QFileInfo::exists(chemin))
        return;
    const QString provisoire = chemin + QStringLiteral(".creation");
    const QString nom = connexion + QStringLiteral("-creation");
    const auto effacer_provisoire = [&provisoire] {
        for (const char* suffixe : {"", "-wal", "-shm", "-journal"})
            QFile::remove(provisoire + QLatin1String(suffixe));
    };
    effacer_provisoire();
    bool pret = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom);
        db.setDatabaseName(provisoire);
        if (db.open()) {
            QSqlQuery q(db);
            // The switch to WAL writes the header (through a rollback
            // journal, synced); closing folds everything into the file.
            pret = q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && q.next()
                   && q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nom);
    // Another program may have made the file meanwhile: its file stays.
    if (pret && QFileInfo(provisoire).size() > 0)
        QFile::rename(provisoire, chemin);
    effacer_provisoire();
}

std::unique_ptr<SessionManager>& process_manager()
{
    static std::unique_ptr<SessionManager> manager;
    return manager;
}

} // namespace

DbError::DbError(const QString& message, int code, bool du_pilote)
    : std::runtime_error(message.toStdString()), m_code(code), m_pilote(du_pilote)
{
}

// ---- Engine ---------------------------------------------------------------

Engine::Engine(QString url)
    : m_url(std::move(url)), m_file_path(file_from_url(m_url)), m_id(next_engine_id++)
{
}

Engine::~Engine()
{
    // A window's controller owns an engine of its own: its connection on
    // this thread closes with it, not at the thread's end, or a window
    // opened a hundred times would hold a hundred open files. Connections of
    // other threads close when their thread ends.
    if (!t_connections_alive)
        return;
    const QString name = connection_name(m_id);
    auto& states = thread_connections().states;
    const auto it = states.find(name.toStdString());
    if (it == states.end())
        return;
    terminer(it->second);
    it->second.prepared.clear();
    it->second.db = QSqlDatabase();
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
    states.erase(it);
}

QString Engine::file_from_url(const QString& url)
{
    static const QString prefix = QStringLiteral("sqlite:///");
    if (url.startsWith(prefix))
        return url.mid(prefix.size());
    return url;
}

QString Engine::connection_for_this_thread()
{
    const QString name = connection_name(m_id);
    {
        // One look-up of the process's connection list in the usual case.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return name;
    }

    creer_fichier_neuf(m_file_path, name);
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    suivre_la_liste();
    db.setDatabaseName(m_file_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        throw DbError(QStringLiteral("Impossible d'ouvrir la base de données %1 : %2")
                          .arg(m_file_path, error_text(db.lastError())),
                      code_sqlite(db.lastError()), true);
    run_plain(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    run_plain(db, QStringLiteral("PRAGMA synchronous=FULL"));
    run_plain(db, QStringLiteral("PRAGMA busy_timeout=5000"));
    run_plain(db, QStringLiteral("PRAGMA foreign_keys=OFF"));
    borne_du_journal::suivre(poignee_sqlite(db));
    state_of(name).db = db; // registers the connection for closing at thread end
    return name;
}

int ecrivains_en_attente()
{
    return g_ecrivains_en_attente.load();
}

int ecritures_en_cours()
{
    return g_ecrivains_en_attente.load() + g_ecritures_ouvertes.load();
}

void ceder_le_pas(int (*compte)(), int max_ms)
{
    for (int attente = 0; compte() > 0 && attente < max_ms; ++attente)
        QThread::msleep(1);
}

EcrivainEnAttente::EcrivainEnAttente()
{
    ++g_ecrivains_en_attente;
}

EcrivainEnAttente::~EcrivainEnAttente()
{
    --g_ecrivains_en_attente;
}

// ---- Session --------------------------------------------------------------

Session::Session(std::shared_ptr<Engine> engine)
    : m_engine(std::move(engine)), m_connection(m_engine->connection_for_this_thread()),
      m_state(&state_of(m_connection))
{
}

ConnectionState& Session::state() const
{
    if (m_state)
        return *m_state;
    // A session without an engine has no connection: its bookkeeping is the
    // unnamed entry's, and its statements fail on the invalid database.
    return state_of(QString());
}

QSqlDatabase Session::database() const
{
    if (m_state && m_state->db.isValid())
        return m_state->db;
    return QSqlDatabase::database(m_connection, false);
}

sqlite3* poignee_sqlite(const QSqlDatabase& db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    return h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.constData())
                                                                 : nullptr;
}

QString Session::identite_connexion() const
{
    QSqlDatabase db = database();
    // Built without QString::arg: a sale asks for it, and arg()'s locale
    // handling costs more than the rest of this check.
    return db.connectionName() + QLatin1Char('|') + QString::number(reinterpret_cast<quintptr>(db.driver()))
           + QLatin1Char('|') + QString::number(reinterpret_cast<quintptr>(poignee_sqlite(db)));
}

EtatFichier Session::etat_fichier() const
{
    QSqlQuery& q = preparee(QStringLiteral(
        "SELECT total_changes(), d.data_version, v.schema_version FROM pragma_data_version d, pragma_schema_version v"));
    exec(q);
    EtatFichier e;
    e.connexion = identite_connexion();
    if (q.next()) {
        e.changements = q.value(0).toLongLong();
        e.donnees = q.value(1).toLongLong();
        e.schema = q.value(2).toLongLong();
    }
    q.finish();
    return e;
}

QSqlQuery Session::prepare(const QString& sql) const
{
    QSqlQuery q(database());
    if (!q.prepare(sql))
        throw_driver_error(q.lastError(), sql);
    return q;
}

QSqlQuery& Session::preparee(const QString& sql) const
{
    ConnectionState& st = state();
    QSqlDatabase db = database();
    const void* handle = poignee_sqlite(db);
    if (handle != st.prepared_handle) {
        st.prepared.clear();
        st.prepared_handle = handle;
    }
    auto& prepared = st.prepared;
    auto it = prepared.find(sql);
    if (it == prepared.end()) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw_driver_error(q.lastError(), sql);
        it = prepared.emplace(sql, std::move(q)).first;
    }
    return it->second;
}

QSqlQuery Session::exec(const QString& sql, const QVariantList& binds) const
{
    QSqlQuery q = prepare(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    exec(q);
    return q;
}

void Session::exec(QSqlQuery& query)
{
    if (!query.exec())
        throw_driver_error(query.lastError(), query.lastQuery());
}

int Session::depth() const
{
    return state().depth;
}

bool Session::in_transaction() const
{
    return depth() > 0;
}

void Session::begin(bool immediate)
{
    ConnectionState& st = state();
    if (st.depth > 0)
        throw DbError(QStringLiteral("Une transaction est déjà ouverte sur cette connexion"));
    if (immediate) {
        const EcrivainEnAttente attente;
        run_plain(database(), QStringLiteral("BEGIN IMMEDIATE"));
        st.ecriture = true;
        ++g_ecritures_ouvertes;
    } else {
        run_plain(database(), QStringLiteral("BEGIN"));
    }
    st.depth = 1;
}

void Session::commit()
{
    ConnectionState& st = state();
    if (st.depth == 0)
        return;
    try {
        run_plain(database(), QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            run_plain(database(), QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        terminer(st);
        throw;
    }
    terminer(st);
}

void Session::rollback()
{
    ConnectionState& st = state();
    if (st.depth == 0)
        return;
    struct Fin {
        ConnectionState& st;
        ~Fin() { terminer(st); }
    } fin{st};
    run_plain(database(), QStringLiteral("ROLLBACK"));
}

// A savepoint is named after the depth it opens, not numbered anew: the
// handful of names a connection uses stay prepared on it (`preparee`), where
// a fresh name made SQLite compile each statement again, twice per sale. A
// name comes back at its depth only once its savepoint is released (rolled
// back to first, on a failure); one a failed release left behind is harmless,
// as SQLite takes the newest savepoint of a name.
void Session::enter_nested(int& savepoint_id)
{
    ConnectionState& st = state();
    savepoint_id = st.depth;
    exec(preparee(QStringLiteral("SAVEPOINT sp_") + QString::number(savepoint_id)));
    ++st.depth;
}

void Session::release_nested(int savepoint_id)
{
    ConnectionState& st = state();
    exec(preparee(QStringLiteral("RELEASE SAVEPOINT sp_") + QString::number(savepoint_id)));
    --st.depth;
}

void Session::rollback_nested(int savepoint_id) noexcept
{
    ConnectionState& st = state();
    --st.depth;
    try {
        exec(preparee(QStringLiteral("ROLLBACK TO SAVEPOINT sp_") + QString::number(savepoint_id)));
        exec(preparee(QStringLiteral("RELEASE SAVEPOINT sp_") + QString::number(savepoint_id)));
    } catch (...) {
    }
}

void Session::rollback_quietly() noexcept
{
    try {
        rollback();
    } catch (...) {
    }
}

// ---- SessionManager ---------------------------------------------------------

SessionManager::SessionManager(const QString& url) : m_url(url.isEmpty() ? DB_URL() : url) {}

SessionManager& SessionManager::init()
{
    m_engine = std::make_shared<Engine>(m_url);
    return *this;
}

Session SessionManager::get_session()
{
    if (!m_engine)
        init();
    return Session(m_engine);
}

void SessionManager::create_all_tables()
{
    if (!m_engine)
        init();
    Registry::instance().create_missing(get_session());
    platform::console(QStringLiteral("✅ Tables vérifiées/créées"));
}

SessionManager& get_manager()
{
    auto& manager = process_manager();
    if (!manager) {
        manager = std::make_unique<SessionManager>();
        manager->init();
    }
    return *manager;
}

SessionManager& init_db(const QString& url)
{
    // An existing file that is empty or no database is never built over.
    verifier_fichier_base(Engine::file_from_url(url.isEmpty() ? DB_URL() : url));
    auto& manager = process_manager();
    manager = std::make_unique<SessionManager>(url);
    manager->init();
    manager->create_all_tables();
    return *manager;
}
