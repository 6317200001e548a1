#include "core/services/points_de_controle.h"

#include "core/db/session.h"
#include "core/db/vfs_au_calme.h"
#include "core/services/logger_service.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <spdlog/spdlog.h>

namespace {

const std::shared_ptr<spdlog::logger>& journal()
{
    static const std::shared_ptr<spdlog::logger> l = get_logger(QStringLiteral("core.services.points_de_controle"));
    return l;
}

// The kernel stamps a write with a coarse clock that may lag the one read
// here by a tick: a write this close before a checkpoint began may not be in it.
constexpr qint64 MARGE_HORLOGE_MS = 20;

} // namespace

PointsDeControle::PointsDeControle(const QString& chemin) : PointsDeControle(chemin, Options{}) {}

PointsDeControle::PointsDeControle(const QString& chemin, Options options)
    : m_chemin(chemin), m_options(options), m_fil([this] { veiller(); })
{
}

PointsDeControle::~PointsDeControle()
{
    {
        std::unique_lock verrou(m_mutex);
        m_arret = true;
        m_reveil.notify_all();
        // A checkpoint at the counter's pace may have seconds to go; the
        // closing program's own checkpoint takes what it left. One that was
        // about to begin would clear an interrupt sent before it: sent again
        // until the thread ends.
        while (!m_fini) {
            if (m_connexion)
                sqlite3_interrupt(m_connexion);
            m_reveil.wait_for(verrou, std::chrono::milliseconds(5));
        }
    }
    m_fil.join();
}

void PointsDeControle::sans_point_de_controle_automatique(Session& s)
{
    s.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
}

void PointsDeControle::veiller()
{
    sqlite3* db = nullptr;
    const auto fermer = qScopeGuard([&] {
        {
            std::lock_guard verrou(m_mutex);
            m_connexion = nullptr;
        }
        if (db)
            sqlite3_close_v2(db);
        std::lock_guard verrou(m_mutex);
        m_fini = true;
        m_reveil.notify_all();
    });
    const QString chemin_journal = m_chemin + QStringLiteral("-wal");
    // When the last checkpoint began and how big the log then was: a write
    // stamped later may not be copied yet.
    qint64 debut_dernier = 0;
    qint64 taille_derniere = 0;
    QElapsedTimer depuis_ecrit;   // since the first write the checkpoints have not seen
    bool ecrit = false;
    QElapsedTimer depuis_dernier;
    depuis_dernier.start();

    std::unique_lock verrou(m_mutex);
    while (!m_reveil.wait_for(verrou, std::chrono::milliseconds(m_options.pas_ms), [this] { return m_arret; })) {
        verrou.unlock();
        const auto reprendre = qScopeGuard([&] { verrou.lock(); });
        const QFileInfo info(chemin_journal);
        if (!info.exists())
            continue;
        const qint64 modifie = info.lastModified().toMSecsSinceEpoch();
        const qint64 taille = info.size();
        const qint64 maintenant = QDateTime::currentMSecsSinceEpoch();
        const bool veille = depuis_dernier.elapsed() >= m_options.veille_ms;
        if (!veille) {
            if (modifie < debut_dernier - MARGE_HORLOGE_MS && taille <= taille_derniere)
                continue;
            if (!ecrit) {
                ecrit = true;
                depuis_ecrit.start();
            }
            if (maintenant - modifie < m_options.calme_ms && taille - taille_derniere < m_options.croissance_octets
                && depuis_ecrit.elapsed() < m_options.delai_max_ms)
                continue;
        }

        if (!db) {
            const int ouvert = sqlite3_open_v2(QFile::encodeName(m_chemin).constData(), &db,
                                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, vfs_au_calme());
            if (ouvert != SQLITE_OK) {
                // Tried again after the next write seen, or the next while.
                journal()->warn("⚠️ Points de contrôle : {} ne s'ouvre pas ({})", m_chemin.toStdString(),
                                db ? sqlite3_errmsg(db) : sqlite3_errstr(ouvert));
                sqlite3_close_v2(db);
                db = nullptr;
                debut_dernier = maintenant;
                taille_derniere = taille;
                ecrit = false;
                depuis_dernier.restart();
                continue;
            }
            // A checkpoint works on the log the connection has opened: a
            // first read opens it.
            sqlite3_exec(db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
            std::lock_guard verrou_connexion(m_mutex);
            if (m_arret)
                continue;
            m_connexion = db;
        }
        debut_dernier = maintenant;
        taille_derniere = taille;
        ecrit = false;
        depuis_dernier.restart();
        // Busy only while another checkpoint runs: that one copies the log.
        const int code = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (code != SQLITE_OK && code != SQLITE_BUSY && code != SQLITE_INTERRUPT)
            journal()->warn("⚠️ Point de contrôle de {} : {}", m_chemin.toStdString(), sqlite3_errmsg(db));
    }
}
