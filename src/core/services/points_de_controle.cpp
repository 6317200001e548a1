#include "core/services/points_de_controle.h"

#include "core/db/session.h"
#include "core/db/vfs_au_calme.h"
#include "core/services/logger_service.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtEndian>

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

// The bytes of the log since it last started again, read off the log file
// of `taille` bytes, so that every writer is seen alike. A log that starts
// again is written over from the file's beginning, each frame stamped with
// the salts of the file's header: today's frames come first, and what an
// earlier log left after them carries other salts. The file's size where
// the file cannot tell.
qint64 octets_du_journal(const QString& chemin, qint64 taille)
{
    constexpr qint64 ENTETE = 32;
    constexpr qint64 TETE_DE_TRAME = 24;
    constexpr qint64 PLACE_DES_SELS = 8;
    QFile f(chemin);
    if (taille < ENTETE || !f.open(QIODevice::ReadOnly))
        return taille;
    const QByteArray entete = f.read(ENTETE);
    if (entete.size() < ENTETE)
        return taille;
    const qint64 page = qFromBigEndian<quint32>(entete.constData() + 8);
    if (page < 512 || page > 65536)
        return taille;
    const QByteArray sels = entete.mid(16, 8);
    const qint64 trame = TETE_DE_TRAME + page;
    const auto d_aujourd_hui = [&](qint64 k) {
        return f.seek(ENTETE + k * trame + PLACE_DES_SELS) && f.read(sels.size()) == sels;
    };
    // Frames below `bas` are today's, from `haut` on they are not.
    qint64 bas = 0;
    qint64 haut = (taille - ENTETE) / trame;
    while (bas < haut) {
        const qint64 milieu = bas + (haut - bas) / 2;
        if (d_aujourd_hui(milieu))
            bas = milieu + 1;
        else
            haut = milieu;
    }
    return ENTETE + bas * trame;
}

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
            for (sqlite3* db : {m_au_calme, m_presse})
                if (db)
                    sqlite3_interrupt(db);
            m_reveil.wait_for(verrou, std::chrono::milliseconds(5));
        }
    }
    m_fil.join();
}

void PointsDeControle::sans_point_de_controle_automatique(Session& s)
{
    s.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
}

sqlite3* PointsDeControle::connexion(sqlite3*& place, const char* vfs)
{
    if (place)
        return place;
    sqlite3* db = nullptr;
    const int ouvert = sqlite3_open_v2(QFile::encodeName(m_chemin).constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, vfs);
    if (ouvert != SQLITE_OK) {
        journal()->warn("⚠️ Points de contrôle : {} ne s'ouvre pas ({})", m_chemin.toStdString(),
                        db ? sqlite3_errmsg(db) : sqlite3_errstr(ouvert));
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Only a checkpoint that holds the writers off waits for the others.
    sqlite3_busy_timeout(db, m_options.attente_ms);
    // A checkpoint works on the log the connection has opened: a first read
    // opens it.
    sqlite3_exec(db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
    std::lock_guard verrou(m_mutex);
    if (m_arret) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    place = db;
    return db;
}

bool PointsDeControle::copier(sqlite3* db, bool& tout_copie)
{
    int trames = -1;
    int copiees = -1;
    const int code = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &trames, &copiees);
    // Busy only while another checkpoint runs: that one copies the log.
    if (code != SQLITE_OK && code != SQLITE_BUSY && code != SQLITE_INTERRUPT)
        journal()->warn("⚠️ Point de contrôle de {} : {}", m_chemin.toStdString(), sqlite3_errmsg(db));
    tout_copie = code == SQLITE_OK && trames == copiees;
    return code != SQLITE_INTERRUPT;
}

bool PointsDeControle::recommencer(int mode)
{
    sqlite3* db = connexion(m_presse, nullptr);
    if (!db)
        return false;
    for (int essai = 0; essai < m_options.essais; ++essai) {
        const int code = sqlite3_wal_checkpoint_v2(db, nullptr, mode, nullptr, nullptr);
        // Busy: a writer or a reader held on past the wait, or another
        // program's checkpoint runs. Nothing is held between two tries.
        if (code != SQLITE_BUSY) {
            if (code != SQLITE_OK && code != SQLITE_INTERRUPT)
                journal()->warn("⚠️ Remise à zéro du journal de {} : {}", m_chemin.toStdString(),
                                sqlite3_errmsg(db));
            return code == SQLITE_OK;
        }
        if (arret_dans(m_options.pause_ms))
            return false;
    }
    return false;
}

bool PointsDeControle::arret_dans(int ms)
{
    std::unique_lock verrou(m_mutex);
    return m_reveil.wait_for(verrou, std::chrono::milliseconds(ms), [this] { return m_arret; });
}

void PointsDeControle::veiller()
{
    const auto fermer = qScopeGuard([&] {
        sqlite3* au_calme = nullptr;
        sqlite3* presse = nullptr;
        {
            std::lock_guard verrou(m_mutex);
            std::swap(au_calme, m_au_calme);
            std::swap(presse, m_presse);
        }
        sqlite3_close_v2(au_calme);
        sqlite3_close_v2(presse);
        std::lock_guard verrou(m_mutex);
        m_fini = true;
        m_reveil.notify_all();
    });
    const QString chemin_journal = m_chemin + QStringLiteral("-wal");
    // When the last checkpoint began, and the log's file and the log itself
    // then: a write stamped later may not be copied yet.
    qint64 debut_dernier = 0;
    qint64 fichier_dernier = 0;
    qint64 journal_dernier = 0;
    QElapsedTimer depuis_ecrit;   // since the first write the checkpoints have not seen
    bool ecrit = false;
    QElapsedTimer depuis_dernier;
    depuis_dernier.start();

    while (!arret_dans(m_options.pas_ms)) {
        const QFileInfo info(chemin_journal);
        if (!info.exists())
            continue;
        const qint64 modifie = info.lastModified().toMSecsSinceEpoch();
        const qint64 fichier = info.size();
        const qint64 maintenant = QDateTime::currentMSecsSinceEpoch();
        const bool veille = depuis_dernier.elapsed() >= m_options.veille_ms;
        const bool neuf = modifie >= debut_dernier - MARGE_HORLOGE_MS || fichier > fichier_dernier;
        // A file the quiet gives back is looked at until it is emptied.
        const bool a_rendre = fichier > m_options.reste_octets;
        if (!veille && !neuf && !a_rendre)
            continue;
        const bool calme = veille || maintenant - modifie >= m_options.calme_ms;
        const qint64 journal = octets_du_journal(chemin_journal, fichier);
        // A log smaller than at the last checkpoint has started again since.
        const qint64 croissance = journal >= journal_dernier ? journal - journal_dernier : journal;
        if (neuf && !ecrit) {
            ecrit = true;
            depuis_ecrit.start();
        }
        if (!veille && !calme && croissance < m_options.croissance_octets
            && !(ecrit && depuis_ecrit.elapsed() >= m_options.delai_max_ms))
            continue;

        debut_dernier = maintenant;
        fichier_dernier = fichier;
        journal_dernier = journal;
        ecrit = false;
        depuis_dernier.restart();
        // Past the bound the counter's pace cannot keep up: copied at full
        // speed, then started again.
        const bool au_dela = journal >= m_options.borne_octets;
        // Tried again after the next write seen, or the next while.
        sqlite3* db = au_dela ? connexion(m_presse, nullptr) : connexion(m_au_calme, vfs_au_calme());
        if (!db)
            continue;
        bool tout_copie = false;
        if (!copier(db, tout_copie))
            continue;
        // A reader on an earlier state of the file keeps the log until it
        // ends: then no checkpoint can start it again, and none holds the
        // writers off in vain.
        if (!tout_copie)
            continue;
        if (calme && a_rendre) {
            // Nobody writes: emptying the file holds nobody off.
            if (recommencer(SQLITE_CHECKPOINT_TRUNCATE))
                fichier_dernier = journal_dernier = 0;
        } else if (au_dela) {
            recommencer(SQLITE_CHECKPOINT_RESTART);
        }
    }
}
