/*
 * Starts a cupsd of the test's own in a temporary folder, with a shell script as backend that
 * drops each job into out/. The constructor writes the configuration, launches cupsd and turns
 * both this process and its child programs towards the new socket; m_pret becomes true only once
 * lpstat gets an answer. Queues are then added through lpadmin, jobs are read back from out/ or
 * asked of the scheduler through libcups, and the destructor stops cupsd and leaves the socket.
 * Nothing but the constructor sets m_pret, so a caller checks it before using the rest.
 */
#include "cups_prive.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

#include <csignal>
#include <sys/prctl.h>

namespace test_support {

namespace {

// Writes the whole of contenu, replacing a file already there; a short write counts as a failure.
// Empty droits leave the file with the mode it was created with.
bool ecrire(const QString& chemin, const QByteArray& contenu, QFile::Permissions droits = {})
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size())
        return false;
    f.close();
    return droits ? f.setPermissions(droits) : true;
}

} // namespace

// Searches these two folders only, not PATH, which often lacks /usr/sbin for an ordinary user. The
// result is empty when the program is in neither.
QString CupsPrive::outil(const QString& nom) const
{
    return QStandardPaths::findExecutable(nom, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
}

bool CupsPrive::lancer(const QString& programme, const QStringList& args, QString* sortie) const
{
    QProcess p;
    p.start(programme, args);
    // False covers a program that could not start as well as one still running after ten seconds;
    // the destructor of p kills the latter.
    if (!p.waitForFinished(10000))
        return false;
    // Handed over before the exit code is looked at, so a program that ends in failure still
    // leaves its text in sortie.
    if (sortie)
        *sortie = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

CupsPrive::CupsPrive()
{
    const QString cupsd = outil(QStringLiteral("cupsd"));
    if (cupsd.isEmpty() || outil(QStringLiteral("lpadmin")).isEmpty()) {
        m_raison = QStringLiteral("cupsd ou lpadmin absent");
        return;
    }
    // Short path: a Unix socket path must stay under about 100 bytes.
    const QString d = m_dir.path();
    // QTemporaryDir makes its folder for the owner alone. A cupsd run as root starts the backend
    // under another user, who must be able to pass through the folder and run the script.
    const auto ouvert = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                        | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(d, ouvert);
    for (const char* sous : {"state", "cache", "spool", "tmp", "out", "bin/backend"})
        QDir(d).mkpath(QString::fromLatin1(sous));
    // Open to writing by everyone: the backend creates its job files in out, possibly under a user
    // other than the one running the test.
    for (const char* libre : {"tmp", "out"})
        QFile::setPermissions(d + QLatin1Char('/') + QString::fromLatin1(libre), QFile::Permissions(0x7777));
    // ServerBin points to this folder's bin, so cupsd looks there for its helper programs: the
    // system's daemon and notifier folders are linked in, and the backend folder holds only the
    // script below.
    QFile::link(QStringLiteral("/usr/lib/cups/daemon"), d + QStringLiteral("/bin/daemon"));
    QFile::link(QStringLiteral("/usr/lib/cups/notifier"), d + QStringLiteral("/bin/notifier"));
    // Called without arguments, the backend lists its device, as CUPS expects; with six it reads
    // the file named by the sixth, otherwise its standard input. The job is written as
    // job-7.prn.part, then renamed job-7.prn: travaux looks for job-*.prn and so never reads a job
    // half written. The target folder is the device URI without its "fichier:" prefix, which is
    // why the queues are created with that prefix.
    const bool ecrit =
        ecrire(d + QStringLiteral("/bin/backend/fichier"),
               "#!/bin/sh\n"
               "if [ $# -eq 0 ]; then echo 'direct fichier \"Unknown\" \"Fichier\"'; exit 0; fi\n"
               "dir=\"${DEVICE_URI#fichier:}\"\n"
               "if [ $# -ge 6 ]; then cat \"$6\"; else cat; fi > \"$dir/job-$1.prn.part\" && "
               "mv \"$dir/job-$1.prn.part\" \"$dir/job-$1.prn\"\n",
               ouvert)
        && ecrire(d + QStringLiteral("/cupsd.conf"),
                  QStringLiteral("Listen %1/cups.sock\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                                 "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                      .arg(d)
                      .toUtf8())
        && ecrire(d + QStringLiteral("/cups-files.conf"),
                  QStringLiteral("ServerRoot %1\nStateDir %1/state\nCacheDir %1/cache\nRequestRoot %1/spool\n"
                                 "TempDir %1/tmp\nServerBin %1/bin\nDataDir /usr/share/cups\n"
                                 "ErrorLog %1/error_log\nAccessLog %1/access_log\nPageLog %1/page_log\n")
                      .arg(d)
                      .toUtf8());
    if (!ecrit) {
        m_raison = QStringLiteral("configuration de cupsd non écrite");
        return;
    }
    // cupsd's messages go straight to the test's own output, so there is no pipe to keep reading.
    m_cupsd.setProcessChannelMode(QProcess::ForwardedChannels);
    // It ends with the test, however the test ends (killed at its bound
    // too): no scheduler of a test left running.
    m_cupsd.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // With -f cupsd stays in the foreground; otherwise it would detach, and m_cupsd would no
    // longer follow the process that serves the jobs.
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"),
                          QStringLiteral("-s"), d + QStringLiteral("/cups-files.conf")});
    // Only tells that the program was launched; whether it answers is checked in the loop further
    // down.
    if (!m_cupsd.waitForStarted(5000)) {
        m_raison = QStringLiteral("cupsd ne démarre pas");
        return;
    }
    // Kept before it is overwritten, for the destructor to put back.
    m_ancien_serveur = qgetenv("CUPS_SERVER");
    const QString socket = d + QStringLiteral("/cups.sock");
    qputenv("CUPS_SERVER", socket.toUtf8());
    // The variable reaches the child programs (lpadmin, lpstat); libcups in this process may
    // already have settled on a server, so it is told directly too.
    cupsSetServer(socket.toUtf8().constData());
    QDeadlineTimer limite(10000);
    while (!limite.hasExpired()) {
        QString sortie;
        // The socket file can exist before cupsd answers on it, so lpstat must also report the
        // scheduler as running.
        if (QFileInfo::exists(socket) && lancer(outil(QStringLiteral("lpstat")), {QStringLiteral("-r")}, &sortie)
            && sortie.contains(QStringLiteral("is running"))) {
            m_pret = true;
            return;
        }
        if (m_cupsd.state() == QProcess::NotRunning)
            break;
        QThread::msleep(100);
    }
    m_raison = QStringLiteral("cupsd ne répond pas (droits insuffisants ?)");
}

CupsPrive::~CupsPrive()
{
    // cupsd is asked to end and has five seconds for it before it is killed. This happens in the
    // destructor's body because m_dir removes the folder afterwards, when the members are
    // destroyed.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(2000);
        }
    }
    if (m_ancien_serveur.isEmpty())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", m_ancien_serveur);
    // Null drops the server set by the constructor; libcups then works out its default again.
    cupsSetServer(nullptr);
}

bool CupsPrive::ajouter_file(const QString& nom, bool defaut)
{
    // The place of -E matters to lpadmin: after -p it enables the queue and makes it accept jobs,
    // while before -p it asks for encryption. The raw model passes the bytes on without a filter.
    const QString lpadmin = outil(QStringLiteral("lpadmin"));
    if (!lancer(lpadmin, {QStringLiteral("-p"), nom, QStringLiteral("-E"), QStringLiteral("-v"),
                          QStringLiteral("fichier:") + m_dir.path() + QStringLiteral("/out"), QStringLiteral("-m"),
                          QStringLiteral("raw")}))
        return false;
    // The queue already exists here: false can also mean that only making it the default failed.
    return !defaut || lancer(lpadmin, {QStringLiteral("-d"), nom});
}

bool CupsPrive::ajouter_file_a4(const QString& nom, bool defaut, bool prend_le_pdf)
{
    const QString ppd = m_dir.path() + QStringLiteral("/") + nom + QStringLiteral(".ppd");
    // The description offers a single size, A4 at 595 by 842 points. Its imageable area runs from
    // 18 18 to 577 824, which leaves 18 points on each side (595 - 577 and 842 - 824).
    const bool ecrit = ecrire(ppd, QByteArray("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                                   "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
                                   "*PCFileName: \"BUREAU.PPD\"\n*Manufacturer: \"Pelvor\"\n*Product: \"(Bureau A4)\"\n"
                                   "*ModelName: \"Bureau A4\"\n*ShortNickName: \"Bureau A4\"\n*NickName: \"Bureau A4\"\n"
                                   "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
                                   "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
                                   "*TTRasterizer: Type42\n"
                                   "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
                                   "*DefaultPageSize: A4\n*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
                                   "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n"
                                   "*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: A4\n"
                                   "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
                                   "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"18 18 577 824\"\n"
                                   "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n")
                                   // The PDF Qt sends taken as it is: this
                                   // scheduler has no filter to convert it.
                                   + QByteArray(prend_le_pdf ? "*cupsFilter: \"application/pdf 0 -\"\n" : ""));
    const QString lpadmin = outil(QStringLiteral("lpadmin"));
    // Same out folder as the raw queues: job ids are counted for the whole scheduler, not per
    // queue, so two queues never write the same job-<id>.prn.
    if (!ecrit || !lancer(lpadmin, {QStringLiteral("-p"), nom, QStringLiteral("-E"), QStringLiteral("-v"),
                                    QStringLiteral("fichier:") + m_dir.path() + QStringLiteral("/out"),
                                    QStringLiteral("-P"), ppd}))
        return false;
    return !defaut || lancer(lpadmin, {QStringLiteral("-d"), nom});
}

QList<QByteArray> CupsPrive::travaux(int au_moins, int attente_ms) const
{
    QDeadlineTimer limite(attente_ms);
    QList<QByteArray> contenus;
    // The folder is looked at once even when attente_ms is 0. Each round starts again from an
    // empty list, so a job seen twice is not returned twice.
    do {
        contenus.clear();
        QDir out(m_dir.path() + QStringLiteral("/out"));
        QStringList fichiers = out.entryList({QStringLiteral("job-*.prn")}, QDir::Files);
        // Sorted by job number, since as text job-10.prn comes before job-9.prn. For job-10.prn,
        // mid(4) leaves "10.prn" and section keeps "10".
        std::sort(fichiers.begin(), fichiers.end(), [](const QString& a, const QString& b) {
            return a.mid(4).section(QLatin1Char('.'), 0, 0).toInt() < b.mid(4).section(QLatin1Char('.'), 0, 0).toInt();
        });
        for (const QString& f : fichiers) {
            QFile job(out.filePath(f));
            if (job.open(QIODevice::ReadOnly))
                contenus << job.readAll();
        }
        if (contenus.size() >= au_moins)
            break;
        QThread::msleep(100);
    } while (!limite.hasExpired());
    // At the time limit this returns what was found, perhaps fewer than au_moins: the caller
    // checks the size.
    return contenus;
}

QStringList CupsPrive::titres_termines(const QString& file) const
{
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users, not just the current one. With no job, or with the -1
    // of a failed request, the loop does not run and the list is empty.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, file.toUtf8().constData(), 0, CUPS_WHICHJOBS_COMPLETED);
    QStringList titres;
    for (int i = 0; i < n; ++i)
        titres << QString::fromUtf8(jobs[i].title);
    cupsFreeJobs(n, jobs);
    return titres;
}

QStringList CupsPrive::titres_de_tous(const QString& file) const
{
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, file.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QList<std::pair<int, QString>> liste;
    for (int i = 0; i < n; ++i)
        liste.append({jobs[i].id, QString::fromUtf8(jobs[i].title)});
    cupsFreeJobs(n, jobs);
    // Pairs compare by id first, and the scheduler numbers jobs as they arrive, so this order is
    // oldest first whatever order the answer came in.
    std::sort(liste.begin(), liste.end());
    QStringList titres;
    for (const auto& [id, titre] : liste)
        titres << titre;
    return titres;
}

bool CupsPrive::refuser(const QString& file)
{
    return lancer(outil(QStringLiteral("cupsreject")), {file});
}

bool CupsPrive::arreter(const QString& file)
{
    return lancer(outil(QStringLiteral("cupsdisable")), {file});
}

bool cups_exige()
{
    // The value itself is not read: "0" asks for the scheduler just as "1" does, while an empty
    // one counts as not set.
    return !qEnvironmentVariableIsEmpty("PELVOR_CUPS_EXIGE");
}

QString CupsPrive::lpstat_termines() const
{
    QString sortie;
    // The result is not checked: an lpstat that could not run gives an empty text.
    lancer(outil(QStringLiteral("lpstat")), {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o")},
           &sortie);
    return sortie;
}

} // namespace test_support
