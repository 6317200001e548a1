// The lock that every program on a shop file takes for its checkpoints,
// against what users do to its file: deleted or replaced while a holder
// keeps its descriptor open (as the checkpoint thread does), a take holds
// only on the file the path names, and the waiters' marks follow it; made
// under a strict umask, it gets the rights of the file it guards.
#include "core/platform/verrou_partage.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

using platform::VerrouPartage;

namespace {

struct stat etat(const QString& chemin)
{
    struct stat s{};
    ::stat(QFile::encodeName(chemin).constData(), &s);
    return s;
}

// A group this process may give a file it owns, other than its own: as root
// any; otherwise one of its supplementary groups; -1: none.
gid_t autre_groupe()
{
    if (::geteuid() == 0)
        return ::getegid() + 4242;
    std::vector<gid_t> groupes(size_t(std::max(0, ::getgroups(0, nullptr))));
    const int n = ::getgroups(int(groupes.size()), groupes.data());
    for (int i = 0; i < n; ++i)
        if (groupes[size_t(i)] != ::getegid())
            return groupes[size_t(i)];
    return gid_t(-1);
}

// The process's umask, set to `masque` for as long as it lives.
class Umask {
public:
    explicit Umask(mode_t masque) : m_avant(::umask(masque)) {}
    ~Umask() { ::umask(m_avant); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_avant;
};

} // namespace

class TstVerrouPartage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dossier;
    QString m_chemin;

private slots:
    void init()
    {
        m_chemin = m_dossier.filePath(QStringLiteral("boutique.db-verrou"));
        QFile::remove(m_chemin);
    }

    // A holder that keeps its descriptor, the lock file deleted (and made
    // again by another holder, or by the first one's own next take): none
    // of the first one's takes holds while another holds the file the path
    // names, and from then on both meet on that file.
    void fichier_supprime_data()
    {
        QTest::addColumn<bool>("refait_par_un_autre");
        QTest::newRow("refait par un autre détenteur") << true;
        QTest::newRow("refait par le détenteur lui-même") << false;
    }

    void fichier_supprime()
    {
        QFETCH(bool, refait_par_un_autre);
        VerrouPartage fil(m_chemin);
        QVERIFY(fil.prendre());
        fil.rendre();
        QVERIFY(QFile::remove(m_chemin));

        if (!refait_par_un_autre) {
            // Held on a file no path names any more: let go, and made again.
            QVERIFY(!fil.prendre());
            QVERIFY(QFileInfo::exists(m_chemin));
            QVERIFY(fil.prendre());
            VerrouPartage ecrivain(m_chemin);
            QVERIFY(!ecrivain.prendre());
            fil.rendre();
            QVERIFY(ecrivain.prendre());
            QVERIFY(!fil.prendre());
            return;
        }
        VerrouPartage ecrivain(m_chemin);
        QVERIFY(ecrivain.prendre());
        for (int tour = 0; tour < 3; ++tour)
            QVERIFY2(!fil.prendre(), qPrintable(QStringLiteral("prise %1 pendant que l'autre le tient").arg(tour)));
        ecrivain.rendre();
        QVERIFY(fil.prendre());
        QVERIFY(!ecrivain.prendre());
        VerrouPartage nouveau(m_chemin);
        QVERIFY(!nouveau.prendre());
        fil.rendre();
        QVERIFY(nouveau.prendre());
        QVERIFY(!fil.prendre());
    }

    // A waiter that marks the file made after the deletion: the holder that
    // kept its descriptor sees the mark once it has taken again.
    void marque_apres_la_suppression()
    {
        VerrouPartage fil(m_chemin);
        QVERIFY(fil.prendre());
        fil.rendre();
        QVERIFY(QFile::remove(m_chemin));
        VerrouPartage attente(m_chemin);
        attente.marquer(true);
        fil.prendre();
        QVERIFY(!fil.tenu());
        QVERIFY(fil.attendu());
        attente.marquer(false);
        QVERIFY(!fil.attendu());
    }

    // A waiter that had marked before the deletion marks the file the path
    // names at its next wait (a failed take, then its mark).
    void marque_avant_la_suppression()
    {
        VerrouPartage fil(m_chemin);
        QVERIFY(fil.prendre());
        VerrouPartage attente(m_chemin);
        QVERIFY(!attente.prendre());
        attente.marquer(true);
        QVERIFY(fil.attendu());
        fil.rendre();
        QVERIFY(QFile::remove(m_chemin));

        QVERIFY(!attente.prendre());
        attente.marquer(true);
        QVERIFY(attente.marque());
        VerrouPartage nouveau(m_chemin);
        QVERIFY(nouveau.attendu());
        fil.prendre();
        QVERIFY(!fil.tenu());
        QVERIFY(fil.attendu());
    }

    // The lock file gets the guarded file's permission bits whatever the
    // umask, and its group (as root, its owner too), when made and when an
    // earlier one is found with other rights.
    void droits_du_fichier_data()
    {
        QTest::addColumn<bool>("existant");
        QTest::addColumn<bool>("autre_proprietaire");
        QTest::newRow("fait sous un umask 077") << false << false;
        QTest::newRow("fait avant, en 0600") << true << false;
        QTest::newRow("boutique d'un autre propriétaire (root)") << false << true;
    }

    void droits_du_fichier()
    {
        QFETCH(bool, existant);
        QFETCH(bool, autre_proprietaire);
        if (autre_proprietaire && ::geteuid() != 0)
            QSKIP("Seul root peut donner la boutique à un autre propriétaire.");
        const QString boutique = m_dossier.filePath(QStringLiteral("boutique.db"));
        QFile::remove(boutique);
        QFile f(boutique);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(::chmod(QFile::encodeName(boutique).constData(), 0660), 0);
        const gid_t groupe = autre_groupe();
        const uid_t proprietaire = autre_proprietaire ? ::geteuid() + 4243 : uid_t(-1);
        if (groupe != gid_t(-1) || autre_proprietaire)
            QCOMPARE(::chown(QFile::encodeName(boutique).constData(), proprietaire, groupe), 0);
        if (existant) {
            Umask strict(077);
            QFile ancien(m_chemin);
            QVERIFY(ancien.open(QIODevice::WriteOnly));
        }
        QCOMPARE(etat(boutique).st_mode & 0777, mode_t(0660));

        {
            Umask strict(077);
            VerrouPartage verrou(m_chemin, boutique);
            QVERIFY(verrou.ouvert());
            QVERIFY(verrou.prendre());
        }
        const struct stat v = etat(m_chemin);
        QCOMPARE(v.st_mode & 0777, mode_t(0660));
        if (autre_proprietaire)
            QCOMPARE(v.st_uid, proprietaire);
        if (groupe == gid_t(-1))
            QSKIP("Aucun groupe autre que le sien à donner ici : le groupe du verrou n'est pas vérifié.");
        QCOMPARE(v.st_gid, groupe);
    }

    // A lock file that cannot be opened (its name a link into a folder that
    // does not exist, which binds root too) is tried again at each take,
    // and taken once it can be.
    void fichier_qui_ne_s_ouvre_pas()
    {
        const QString absent = m_dossier.filePath(QStringLiteral("absent/verrou"));
        QVERIFY(QFile::link(absent, m_chemin));
        VerrouPartage verrou(m_chemin);
        QVERIFY(!verrou.ouvert());
        QVERIFY(!verrou.prendre());
        verrou.marquer(true);
        QVERIFY(!verrou.marque());
        QVERIFY(QFile::remove(m_chemin));
        QVERIFY(verrou.prendre());
        QVERIFY(verrou.ouvert());
        VerrouPartage autre(m_chemin);
        QVERIFY(!autre.prendre());
    }
};

QTEST_GUILESS_MAIN(TstVerrouPartage)

#include "tst_verrou_partage.moc"
