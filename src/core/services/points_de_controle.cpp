#include "core/services/points_de_controle.h"

#include "core/db/borne_du_journal.h"
#include "core/db/session.h"
#include "core/db/vfs_au_calme.h"
#include "core/services/logger_service.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStorageInfo>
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
constexpr qint64 TETE_DE_TRAME = 24;
constexpr double MO = 1024.0 * 1024.0;

struct Journal {
    qint64 octets = 0;
    qint64 page = 0;   // 0: not read
};

// The bytes of the log since it last started again, read off the log file
// of `taille` bytes, so that every writer is seen alike. A log that starts
// again is written over from the file's beginning, each frame stamped with
// the salts of the file's header: today's frames come first, and what an
// earlier log left after them carries other salts. The file's size where
// the file cannot tell.
Journal octets_du_journal(const QString& chemin, qint64 taille)
{
    constexpr qint64 ENTETE = 32;
    constexpr qint64 PLACE_DES_SELS = 8;
    QFile f(chemin);
    if (taille < ENTETE || !f.open(QIODevice::ReadOnly))
        return {taille, 0};
    const QByteArray entete = f.read(ENTETE);
    if (entete.size() < ENTETE)
        return {taille, 0};
    const qint64 page = qFromBigEndian<quint32>(entete.constData() + 8);
    if (page < 512 || page > 65536)
        return {taille, 0};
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
    return {ENTETE + bas * trame, page};
}

QString en_mo(qint64 octets)
{
    return QString::number(double(octets) / MO, 'f', 1);
}

const QString CAUSE_LECTEUR = QStringLiteral("une lecture tient encore un état antérieur du fichier");
const QString CAUSE_PAS_DE_PAUSE =
    QStringLiteral("les écritures et les lectures du fichier ne lui laissent pas le moment d'une remise à zéro");
const QString CAUSE_VITESSE = QStringLiteral("les écritures vont plus vite que le disque");
const QString CAUSE_OUVERTURE = QStringLiteral("le fichier ne s'ouvre pas");

} // namespace

struct PointsDeControle::Regard {
    bool existe = false;
    qint64 fichier = 0;    // the log file's size
    qint64 modifie = 0;    // its last write, in ms since the epoch
    Journal journal;
    qint64 place = -1;     // free disk room; -1: unknown
};

struct PointsDeControle::Signal {
    QElapsedTimer depuis;   // since the log passed the bound
    bool dit = false;
    bool court = false;     // the disk is short of room, said
};

PointsDeControle::PointsDeControle(const QString& chemin) : PointsDeControle(chemin, Options{}) {}

PointsDeControle::PointsDeControle(const QString& chemin, Options options)
    : m_chemin(chemin), m_options(options), m_regle(borne_du_journal::regle(chemin))
{
    m_regle.attente_ms = m_options.attente_dure_ms;
    Regard r;
    r.place = QStorageInfo(QFileInfo(m_chemin).absolutePath()).bytesAvailable();
    regler_bornes(r);
    // From now on no connection checkpoints below the hard bound: this
    // thread does.
    ++m_regle.placements;
    m_fil = std::thread([this] { veiller(); });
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
    --m_regle.placements;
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
    if (code != SQLITE_OK && code != SQLITE_BUSY && code != SQLITE_INTERRUPT) {
        journal()->warn("⚠️ Point de contrôle de {} : {}", m_chemin.toStdString(), sqlite3_errmsg(db));
        m_cause = QString::fromUtf8(sqlite3_errmsg(db));
    } else if (code == SQLITE_OK && trames != copiees) {
        m_cause = CAUSE_LECTEUR;
    }
    tout_copie = code == SQLITE_OK && trames == copiees;
    return code != SQLITE_INTERRUPT;
}

bool PointsDeControle::recommencer(int mode, int essais, int attente_ms)
{
    sqlite3* db = connexion(m_presse, nullptr);
    if (!db)
        return false;
    // A wait of 0 sets no handler: busy at once.
    sqlite3_busy_timeout(db, attente_ms);
    for (int essai = 0; essai < essais; ++essai) {
        if (essai > 0 && arret_dans(m_options.pause_ms))
            return false;
        const int code = sqlite3_wal_checkpoint_v2(db, nullptr, mode, nullptr, nullptr);
        // Busy: a writer or a reader held on past the wait, or another
        // program's checkpoint runs. Nothing is held between two tries.
        if (code == SQLITE_BUSY)
            continue;
        if (code != SQLITE_OK && code != SQLITE_INTERRUPT) {
            journal()->warn("⚠️ Remise à zéro du journal de {} : {}", m_chemin.toStdString(), sqlite3_errmsg(db));
            m_cause = QString::fromUtf8(sqlite3_errmsg(db));
        }
        return code == SQLITE_OK;
    }
    return false;
}

bool PointsDeControle::arret_dans(int ms)
{
    std::unique_lock verrou(m_mutex);
    return m_reveil.wait_for(verrou, std::chrono::milliseconds(ms), [this] { return m_arret; });
}

void PointsDeControle::regler_bornes(const Regard& r)
{
    m_court = r.place >= 0 && r.place < m_options.place_min_octets;
    m_borne = m_court ? m_options.borne_disque_court_octets : m_options.borne_octets;
    m_borne_dure = m_court ? m_options.borne_disque_court_octets : m_options.borne_dure_octets;
    m_regle.borne_octets = m_borne_dure;
    // Short of room, a log let grow for a pause may take what the file
    // needs: the writers try again at every commit past the bound.
    m_regle.repos_ms = m_court ? 0 : m_options.repos_dure_ms;
    if (r.journal.page > 0)
        m_regle.octets_par_trame = r.journal.page + TETE_DE_TRAME;
}

void PointsDeControle::signaler(const Regard& r, Signal& s) const
{
    if (m_court != s.court) {
        s.court = m_court;
        if (m_court)
            journal()->warn("⚠️ Place disque faible pour {} ({} Mo libres) : son journal est gardé sous {} Mo",
                            m_chemin.toStdString(), en_mo(r.place).toStdString(), en_mo(m_borne).toStdString());
        else
            journal()->info("✅ Place disque retrouvée pour {} ({} Mo libres)", m_chemin.toStdString(),
                            en_mo(r.place).toStdString());
    }
    if (!r.existe || r.journal.octets < m_borne) {
        if (s.dit)
            journal()->info("✅ Le journal de {} est revenu sous {} Mo ({} Mo)", m_chemin.toStdString(),
                            en_mo(m_borne).toStdString(), en_mo(r.journal.octets).toStdString());
        s.dit = false;
        s.depuis.invalidate();
        return;
    }
    if (!s.depuis.isValid())
        s.depuis.start();
    if (s.dit || s.depuis.elapsed() < m_options.signal_ms)
        return;
    s.dit = true;
    const QString cause =
        m_regle.echecs > 0 && m_cause.isEmpty() ? CAUSE_PAS_DE_PAUSE : m_cause.isEmpty() ? CAUSE_VITESSE : m_cause;
    const QString secondes = QString::number(double(s.depuis.elapsed()) / 1000.0, 'f', 1);
    journal()->warn("⚠️ Le journal de {} dépasse {} Mo depuis {} s ({} Mo) : {}", m_chemin.toStdString(),
                    en_mo(m_borne).toStdString(), secondes.toStdString(), en_mo(r.journal.octets).toStdString(),
                    cause.toStdString());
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
    const QString dossier = QFileInfo(m_chemin).absolutePath();
    // When the last checkpoint began, and the log's file and the log itself
    // then: a write stamped later may not be copied yet.
    qint64 debut_dernier = 0;
    qint64 fichier_dernier = 0;
    qint64 journal_dernier = 0;
    // The log file at the look before: a look that finds it as it was
    // finds a moment without writes.
    qint64 modifie_avant = -1;
    qint64 fichier_avant = -1;
    QElapsedTimer depuis_ecrit;   // since the first write the checkpoints have not seen
    bool ecrit = false;
    QElapsedTimer depuis_dernier;
    depuis_dernier.start();
    Signal signal;

    while (!arret_dans(m_options.pas_ms)) {
        Regard r;
        const QFileInfo info(chemin_journal);
        r.existe = info.exists();
        r.place = QStorageInfo(dossier).bytesAvailable();
        if (r.existe) {
            r.modifie = info.lastModified().toMSecsSinceEpoch();
            r.fichier = info.size();
            r.journal = octets_du_journal(chemin_journal, r.fichier);
        }
        regler_bornes(r);
        signaler(r, signal);
        if (!r.existe)
            continue;
        const bool sans_ecriture = r.modifie == modifie_avant && r.fichier == fichier_avant;
        modifie_avant = r.modifie;
        fichier_avant = r.fichier;

        const qint64 maintenant = QDateTime::currentMSecsSinceEpoch();
        const bool veille = depuis_dernier.elapsed() >= m_options.veille_ms;
        const bool neuf = r.modifie >= debut_dernier - MARGE_HORLOGE_MS || r.fichier > fichier_dernier;
        const bool calme = veille || maintenant - r.modifie >= m_options.calme_ms;
        // A log smaller than at the last checkpoint has started again since.
        const qint64 croissance =
            r.journal.octets >= journal_dernier ? r.journal.octets - journal_dernier : r.journal.octets;
        if (neuf && !ecrit) {
            ecrit = true;
            depuis_ecrit.start();
        }
        const bool du = veille
                        || (neuf
                            && (calme || croissance >= std::min(m_options.croissance_octets, m_borne)
                                || (ecrit && depuis_ecrit.elapsed() >= m_options.delai_max_ms)));
        // A file larger than what is kept, given back at the first moment
        // without writes; at once while the disk is short.
        const bool a_rendre = r.fichier > m_options.reste_octets;
        const bool rendre = a_rendre && (sans_ecriture || m_court);
        if (!du && !rendre)
            continue;

        debut_dernier = maintenant;
        fichier_dernier = r.fichier;
        journal_dernier = r.journal.octets;
        ecrit = false;
        depuis_dernier.restart();
        // Past the bound the counter's pace cannot keep up: copied at full
        // speed, then started again.
        const bool au_dela = r.journal.octets >= m_borne;
        // Tried again after the next write seen, or the next while.
        sqlite3* db = au_dela || m_court ? connexion(m_presse, nullptr) : connexion(m_au_calme, vfs_au_calme());
        if (!db) {
            m_cause = CAUSE_OUVERTURE;
            continue;
        }
        bool tout_copie = false;
        if (!copier(db, tout_copie))
            continue;
        if (au_dela) {
            // A reader a few frames behind the copy is waited for by the
            // restart itself. Short of room, or with nobody writing, the
            // file is emptied as well.
            const int mode = rendre ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_RESTART;
            if (recommencer(mode, m_options.essais, m_options.attente_ms)) {
                m_cause.clear();
                if (mode == SQLITE_CHECKPOINT_TRUNCATE)
                    fichier_dernier = journal_dernier = 0;
            } else if (tout_copie) {
                m_cause = CAUSE_PAS_DE_PAUSE;
            }
        } else if (rendre && tout_copie && ecritures_en_cours() == 0) {
            // All is copied: the truncation alone holds the writers off, and
            // only when none is there, so that a sale waits for no copy.
            if (recommencer(SQLITE_CHECKPOINT_TRUNCATE, 1, 0))
                fichier_dernier = journal_dernier = 0;
        }
    }
}
