#include "core/services/points_de_controle.h"

#include "core/db/borne_du_journal.h"
#include "core/db/erreurs_db.h"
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

#include <limits>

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
    quint64 sels = 0;  // of the log's header: new ones each time it starts again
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
    const quint64 sels_du_journal = qFromBigEndian<quint64>(sels.constData());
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
    return {ENTETE + bas * trame, page, sels_du_journal};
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

// Why the lock file is not open, where that tells: what stands at its name
// instead of it, or what the program lacks to open it.
QString pourquoi_sans_verrou(platform::VerrouPartage::Refus refus)
{
    using Refus = platform::VerrouPartage::Refus;
    switch (refus) {
    case Refus::Aucun:
        break;
    case Refus::Lien:
        return QStringLiteral("c'est un lien");
    case Refus::Dossier:
        return QStringLiteral("c'est un dossier");
    case Refus::Tube:
        return QStringLiteral("c'est un tube");
    case Refus::Special:
        return QStringLiteral("c'est un fichier spécial");
    case Refus::Garde:
        return QStringLiteral("c'est le fichier de la boutique");
    case Refus::NonVide:
        return QStringLiteral("c'est un fichier qui n'est pas vide");
    case Refus::Limite:
        return QStringLiteral("le programme a trop de fichiers ouverts");
    case Refus::SansProc:
        return QStringLiteral("le système n'a pas de /proc par où l'ouvrir");
    }
    return {};
}

// No frame of a log goes past this one.
constexpr int TOUTES_LES_TRAMES = std::numeric_limits<int>::max();
// Frames left to copy that a truncation copies holding the writers off at a
// quiet moment, in a few milliseconds.
constexpr qint64 PEU_A_COPIER_OCTETS = 1024 * 1024;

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
    int echecs = 0;         // the writers' failed restarts then
};

PointsDeControle::PointsDeControle(const QString& chemin) : PointsDeControle(chemin, Options{}) {}

PointsDeControle::PointsDeControle(const QString& chemin, Options options)
    : m_chemin(chemin), m_options(options), m_regle(borne_du_journal::regle(chemin)), m_verrou(chemin)
{
    m_regle.attente_ms = m_options.attente_dure_ms;
    Regard r;
    r.place = QStorageInfo(QFileInfo(m_chemin).absolutePath()).bytesAvailable();
    regler_bornes(r);
    if (!m_verrou.ouvert())
        journal()->warn("⚠️ Points de contrôle : {} ; le journal de {} grandit jusqu'à ce qu'il s'ouvre",
                        cause_sans_verrou().toStdString(), m_chemin.toStdString());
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
    // A checkpoint works on the log the connection has opened, and the
    // index is read through its mapping: a first read opens both. Its own
    // write, which gives the file back, makes no checkpoint of SQLite's.
    borne_du_journal::sans_point_automatique(db);
    sqlite3_exec(db, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
    std::lock_guard verrou(m_mutex);
    if (m_arret) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    place = db;
    return db;
}

bool PointsDeControle::sans_verrou() const
{
    return !m_verrou.ouvert() || m_regle.sans_verrou.load(std::memory_order_relaxed) != 0;
}

bool PointsDeControle::prendre_le_verrou()
{
    if (!m_verrou.prendre())
        return false;
    // A writer's restart found the lock file unusable, and this take went
    // through a descriptor opened since: the file is mended. One opened
    // before (content written into the file meanwhile) tells nothing.
    quint64 refus = m_regle.sans_verrou.load(std::memory_order_relaxed);
    if (refus != 0 && m_verrou.ouverture() >= refus)
        m_regle.sans_verrou.compare_exchange_strong(refus, 0, std::memory_order_relaxed);
    return true;
}

QString PointsDeControle::cause_sans_verrou() const
{
    using Refus = platform::VerrouPartage::Refus;
    const Refus refus = !m_verrou.ouvert() ? m_verrou.refus()
                                           : Refus(m_regle.refus_du_verrou.load(std::memory_order_relaxed));
    const QString cause = QStringLiteral("le fichier de verrou %1 ne s'ouvre pas, et aucun point de contrôle ne se fait sans lui")
                              .arg(verrou_des_points::fichier_du_verrou(m_chemin));
    const QString pourquoi = pourquoi_sans_verrou(refus);
    return pourquoi.isEmpty() ? cause : cause + QStringLiteral(" : ") + pourquoi;
}

void PointsDeControle::noter_erreur(sqlite3* db, const Regard& r, const char* quoi)
{
    NatureErreurDb nature = nature_erreur_db(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
    // A write the disk refused for want of room may reach SQLite as a mere
    // I/O error: a copy needs room for as much as the log holds.
    if (nature == NatureErreurDb::Disque && r.place >= 0 && r.place < r.journal.octets)
        nature = NatureErreurDb::DisquePlein;
    QString phrase = phrase_erreur_db(nature);
    phrase[0] = phrase[0].toLower();
    if (phrase != m_erreur)
        journal()->warn("⚠️ {} de {} : {} ({})", quoi, m_chemin.toStdString(), phrase.toStdString(),
                        sqlite3_errmsg(db));
    m_erreur = phrase;
}

borne_du_journal::Point PointsDeControle::copier(sqlite3* db, const Regard& r)
{
    const borne_du_journal::Point p = borne_du_journal::copier(m_verrou, db, true);
    // Busy only while another checkpoint runs: that one copies the log.
    if (p.code == SQLITE_OK)
        m_erreur.clear();
    else if (p.appele() && p.code != SQLITE_BUSY && p.code != SQLITE_INTERRUPT)
        noter_erreur(db, r, "Point de contrôle");
    return p;
}

bool PointsDeControle::recommencer(int mode, int essais, int attente_ms, qint64 trames_min, const Regard& r)
{
    using borne_du_journal::Obstacle;
    sqlite3* db = connexion(m_presse, nullptr);
    if (!db)
        return false;
    m_ecrivains = false;
    m_lecteur_recent = false;
    bool tout_copie = false;
    const auto fin = qScopeGuard([&] {
        // Tries that all found every frame copied left the log to the
        // writers' next commit, which has not come: who holds the write
        // lock tells why.
        if (tout_copie)
            m_ecrivains = borne_du_journal::ecrivain_present(db);
    });
    for (int essai = 0; essai < essais; ++essai) {
        // Nothing is held between two tries. A writer that waits for the
        // file's checkpoint lock makes the restart itself.
        if (essai > 0 && (arret_dans(m_options.pause_ms) || ecrivain_en_attente()))
            return false;
        if (!prendre_le_verrou()) {
            if (!m_verrou.ouvert())
                return false;   // no checkpoint without the lock file
            continue;           // another program's checkpoint runs
        }
        const borne_du_journal::Essai e =
            borne_du_journal::recommencer(m_verrou, db, mode, attente_ms, trames_min);
        m_verrou.rendre();
        tout_copie = e.obstacle == Obstacle::RienACopier;
        switch (e.obstacle) {
        case Obstacle::Aucun:
            borne_du_journal::oublier_lecteur(m_regle);
            m_erreur.clear();
            return true;
        case Obstacle::RienACopier:
            // The writers' next commit starts the log again itself, unless a
            // reader still holds a frame of it: then it adds frames, which
            // the next try copies holding the writers off, and waits for
            // that reader.
            break;
        case Obstacle::Erreur:
            if (e.point.code != SQLITE_INTERRUPT)
                noter_erreur(db, r, "Remise à zéro du journal");
            return false;
        case Obstacle::AutrePoint:   // another program's checkpoint runs
            break;
        case Obstacle::SansVerrou:
            return false;
        case Obstacle::Ecrivains:
            m_ecrivains = true;
            break;
        case Obstacle::LecteurAnterieur:
            // The next look tries again, unless it is seen to hold the log by then.
            borne_du_journal::lecteur_tient(m_regle, e.point);
            return false;
        case Obstacle::LecteurRecent:
            // Tried again at the next look: it holds nothing once it ends.
            m_lecteur_recent = true;
            return false;
        }
    }
    return false;
}

bool PointsDeControle::ecrivain_en_attente() const
{
    return m_regle.attendent_le_point > 0 || m_verrou.attendu();
}

void PointsDeControle::rendre_le_fichier(const Regard& r)
{
    sqlite3* db = connexion(m_presse, nullptr);
    if (!db)
        return;
    // A writer there now starts the log again at its own commit.
    sqlite3_busy_handler(db, nullptr, nullptr);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    // The value the file holds, written again in the same transaction: a
    // commit that changes nothing, but starts the log again.
    sqlite3_stmt* q = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
        version = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    const QByteArray ecrire = "PRAGMA user_version=" + QByteArray::number(version);
    if (version < 0 || sqlite3_exec(db, ecrire.constData(), nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        noter_erreur(db, r, "Remise à zéro du journal");
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    m_erreur.clear();
    // Still past the bound: a reader on the newest state kept the log from
    // starting again.
    const verrou_des_points::Index i = verrou_des_points::lire_index(db);
    m_lecteur_recent = i.lu && i.trames * m_regle.octets_par_trame >= m_borne;
}

bool PointsDeControle::arret_dans(int ms)
{
    std::unique_lock verrou(m_mutex);
    return m_reveil.wait_for(verrou, std::chrono::milliseconds(ms), [this] { return m_arret; });
}

void PointsDeControle::regler_bornes(const Regard& r)
{
    // Left only well above where it was entered: a log of the hard bound,
    // given back once the mode is on and taken again once it is off, moves
    // the room by that much.
    const qint64 place_retrouvee = m_options.place_min_octets + 2 * m_options.borne_dure_octets;
    m_court = r.place >= 0 && r.place < (m_court ? place_retrouvee : m_options.place_min_octets);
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
    if (!s.depuis.isValid()) {
        s.depuis.start();
        s.echecs = m_regle.echecs;
    }
    if (s.dit || s.depuis.elapsed() < m_options.signal_ms)
        return;
    s.dit = true;
    // What holds the log now, whoever's checkpoint last ran: the readers are
    // seen by the writers' copies as well as by the thread's.
    const QString cause = sans_verrou()                                          ? cause_sans_verrou()
                          : !m_erreur.isEmpty()                                  ? m_erreur
                          : borne_du_journal::lecteur_vu(m_regle) || m_lecteur_recent ? CAUSE_LECTEUR
                          : m_ecrivains || m_regle.echecs > s.echecs            ? CAUSE_PAS_DE_PAUSE
                                                                                : CAUSE_VITESSE;
    const QString secondes = QString::number(double(s.depuis.elapsed()) / 1000.0, 'f', 1);
    journal()->warn("⚠️ Le journal de {} dépasse {} Mo depuis {} s ({} Mo) : {}", m_chemin.toStdString(),
                    en_mo(m_borne).toStdString(), secondes.toStdString(), en_mo(r.journal.octets).toStdString(),
                    cause.toStdString());
}

PointsDeControle::Passage PointsDeControle::passer(const Regard& r, const Moment& m)
{
    // Another checkpoint of the file runs, or a writer waits to make the log
    // start again: this look gives way, the next one tries.
    if (ecrivain_en_attente() || !prendre_le_verrou())
        return Passage::Cede;
    sqlite3* db = m.au_dela || m_court ? connexion(m_presse, nullptr) : connexion(m_au_calme, vfs_au_calme());
    const verrou_des_points::Index index = db ? verrou_des_points::lire_index(db) : verrou_des_points::Index{};
    if (!index.lu) {
        m_verrou.rendre();
        if (!db)
            m_erreur = CAUSE_OUVERTURE;
        return Passage::Cede;
    }
    if (!index.a_copier()) {
        // Every frame is in the file: no checkpoint, and no reader is left
        // on an earlier state. The next commit starts the log again where
        // no reader holds it; with nobody writing, the thread's own write
        // does. A log held past the bound by then is told by who holds the
        // write lock.
        m_verrou.rendre();
        borne_du_journal::oublier_lecteur(m_regle);
        sqlite3* presse = m.au_dela && m.tenu_depuis ? connexion(m_presse, nullptr) : nullptr;
        if (presse)
            m_ecrivains = borne_du_journal::ecrivain_present(presse);
        if (m.rendre && ecritures_en_cours() == 0)
            rendre_le_fichier(r);
        return Passage::Fait;
    }
    // A file to give back at a quiet moment: what little is left is copied
    // and the file emptied in one call, when no unit of work of this program
    // writes; a long log is copied first without holding anyone off, and the
    // file given back at a later look.
    const bool reste_peu = (index.trames - index.copiees) * m_regle.octets_par_trame <= PEU_A_COPIER_OCTETS;
    if (m.rendre && m.sans_ecriture && reste_peu && ecritures_en_cours() == 0
        && !borne_du_journal::lecteur_tenant(m_regle, TOUTES_LES_TRAMES)) {
        m_verrou.rendre();
        const int attente = std::min(m_options.attente_ms, borne_du_journal::attente_des_lecteurs(m_regle));
        return recommencer(SQLITE_CHECKPOINT_TRUNCATE, 1, attente, 0, r) ? Passage::Vide : Passage::Fait;
    }
    const borne_du_journal::Point copie = copier(db, r);
    m_verrou.rendre();
    if (copie.code == SQLITE_INTERRUPT)
        return Passage::Fait;
    // A reader that holds the log where it was is waited for by no try.
    const bool tenu = copie.compte() ? borne_du_journal::lecteur_tient(m_regle, copie)
                                     : borne_du_journal::lecteur_tenant(m_regle, TOUTES_LES_TRAMES);
    if (!m.au_dela || tenu)
        return Passage::Fait;
    // The frames written meanwhile, copied holding the writers off, a reader
    // a few frames behind waited for by the restart itself; none when the
    // copy took every frame. Short of room, or with nobody writing, the
    // file is emptied as well.
    // The readers as this copy saw them.
    const int attente = std::min(m_options.attente_ms, borne_du_journal::attente_des_lecteurs(m_regle));
    const int mode = m.rendre ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_RESTART;
    const qint64 borne = m_borne / m_regle.octets_par_trame;
    return recommencer(mode, m_options.essais, attente, borne, r) && mode == SQLITE_CHECKPOINT_TRUNCATE
               ? Passage::Vide
               : Passage::Fait;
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
        // New salts: the log started again, and no reader holds it any more.
        if (r.journal.page > 0) {
            if (m_sels != 0 && r.journal.sels != m_sels)
                borne_du_journal::oublier_lecteur(m_regle);
            m_sels = r.journal.sels;
        }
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
        // Past the bound the counter's pace cannot keep up: copied at full
        // speed, then started again. While a reader is seen there, every
        // look copies what it lets go (or tries again past one on the
        // newest state), and sees it end.
        const bool au_dela = r.journal.octets >= m_borne;
        const bool du = veille || (au_dela && (borne_du_journal::lecteur_vu(m_regle) || m_lecteur_recent))
                        || (neuf
                            && (calme || croissance >= std::min(m_options.croissance_octets, m_borne)
                                || (ecrit && depuis_ecrit.elapsed() >= m_options.delai_max_ms)));
        // A file larger than what is kept, given back at the first moment
        // without writes; at once while the disk is short.
        const bool a_rendre = r.fichier > m_options.reste_octets;
        const bool rendre = a_rendre && (sans_ecriture || m_court);
        if (!du && !rendre)
            continue;

        Moment moment;
        moment.au_dela = au_dela;
        moment.rendre = rendre;
        moment.sans_ecriture = sans_ecriture;
        moment.tenu_depuis = signal.depuis.isValid();
        const Passage passage = passer(r, moment);
        if (passage == Passage::Cede)
            continue;
        debut_dernier = maintenant;
        fichier_dernier = passage == Passage::Vide ? 0 : r.fichier;
        journal_dernier = passage == Passage::Vide ? 0 : r.journal.octets;
        ecrit = false;
        depuis_dernier.restart();
    }
}
