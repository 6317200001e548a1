// The shop file's log and the operations' time under the program's own
// checkpoints, beside SQLite's own automatic checkpoint, in the same run.
// Each case runs on three roads: the books loaded and posting each
// operation with the program's checkpoint thread (the road the program
// runs); the same books with SQLite's own checkpoint instead; and the books
// off with SQLite's own checkpoint. The cases: cash sales without pause, one
// sale every 20 ms, customer payments without pause, sales beside three
// other programs reading the file 4 ms of every 10, sales made from before
// the books have loaded (500 sales for the catch-up), a sale every 700 ms
// after a burst of 40 MB (past the log's hard bound) that another program's
// read of 10 s, begun just before it, keeps in the log, two and four
// programs selling on one file without pause, and sales without pause while
// the books load (40 000 sales posted, 15 000 for the catch-up, whose worker
// is then a second writer). Prints, per case and road, the operations made
// and per second, their mean and worst time, how many took over 50 ms, the
// largest log seen while they went on, the log a few seconds after, and the
// checkpoint calls per second of every program (those that asked for
// SQLite's checkpoint lock), with how many of them began on a log whose
// frames were all in the file (the window of SQLite's WAL-reset race). The
// last three cases run with the books only: the load is what they measure.
// BENCH_DUREE_S sets each run's length (10 s); BENCH_CAS=<n>,... runs those
// cases only (from 1, in the order above); BENCH_RAM=1 runs them on a RAM
// disk of the benchmark's own (a tmpfs in a user and mount namespace), where
// sales are fast enough to pass the log's bounds every second.
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/evenements_boutique.h"
#include "support/lecteur_court.h"
#include "support/livres_boutique.h"
#include "support/mesure.h"
#include "support/test_support.h"
#include "support/vfs_fenetre.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QThread>

#include <spdlog/spdlog.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace test_support;

namespace {

constexpr double MO = 1024.0 * 1024.0;
constexpr int ATTENTE_APRES_MS = 3000;

enum class Route { Programme, LivresSqlite, SansLivres };

struct Cas {
    const char* nom;
    int cadence_ms = 0;        // 0: without pause
    bool paiements = false;    // customer payments instead of sales
    bool lecteurs = false;     // three other programs reading
    bool chargement = false;   // from before the books' load ends
    int lecture_tenue_ms = 0;  // another program's read held over a burst first
    int autres_vendeurs = 0;   // other programs selling without pause beside
    bool livres_a_charger = false;   // 40 000 sales posted, 15 000 to post: sold while they load
};

struct Tour {
    int operations = 0;
    double duree_s = 0;
    bench::Mesure duree;
    int lentes = 0;   // over 50 ms
    double journal_max_mo = 0;
    double journal_apres_mo = 0;
    int points = 0;       // checkpoint calls of every program while they sold
    int ouvertures = 0;   // of those, begun on a log all copied
};

// The checkpoint calls counted in this process since `depuis`.
struct Points {
    int points = vfs_fenetre::points();
    int ouvertures = vfs_fenetre::ouvertures();
    Points depuis(const Points& avant) const { return {points - avant.points, ouvertures - avant.ouvertures}; }
};

double journal_mo(const QString& fichier)
{
    return double(QFileInfo(fichier + QStringLiteral("-wal")).size()) / MO;
}

void attendre(int ms)
{
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

// Milliseconds of one sale, beside the sales made.
struct Ventes {
    std::vector<double> ms;
    void vendre(const Boutique& boutique, bool paiement)
    {
        ms.push_back(bench::chrono_ms([&] {
            if (paiement)
                boutique.payer_client(1, std::nullopt);
            else
                boutique.vendre(100, QStringLiteral("ESPECES"));
        }));
    }
};

// Another program on `fichier`, its books loaded on `route`, selling
// without pause for `duree_ms` once "<file>.va" is there; "<file>.pret<n>"
// says its books are loaded. Prints its sales and their worst time.
int autre_vendeur(const QString& fichier, const QString& n, Route route, int duree_ms)
{
    init_db(fichier);
    ProcessSignals signaux;
    const Boutique boutique = Boutique::existante();
    ComptabiliteIntegration::Options o;
    o.fil_de_points_de_controle = route == Route::Programme;
    LivresBoutique livres(o);
    livres.integration().attendre_chargement();
    QFile pret(fichier + QStringLiteral(".pret") + n);
    pret.open(QIODevice::WriteOnly);
    pret.close();
    while (!QFileInfo::exists(fichier + QStringLiteral(".va")))
        QThread::msleep(1);
    const Points avant;
    Ventes v;
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < duree_ms) {
        v.vendre(boutique, false);
        QCoreApplication::processEvents();
    }
    const Points faits = Points().depuis(avant);
    std::printf("ventes %zu pire %.3f lentes %lld points %d ouvertures %d\n", v.ms.size(), bench::resumer(v.ms).pire,
                qint64(std::count_if(v.ms.begin(), v.ms.end(), [](double ms) { return ms > 50.0; })), faits.points,
                faits.ouvertures);
    return 0;
}

// `nombre` cash sales of this year with their till movements, written
// straight into the shop file, without their entries.
void ventes_sans_ecriture(int nombre)
{
    session_scope([&](Session& s) {
        const QDate debut(QDate::currentDate().year(), 1, 1);
        const qint64 jours = debut.daysTo(QDate::currentDate()) + 1;
        QSqlQuery f = s.prepare(QStringLiteral("INSERT INTO Factures (Type_Facture, ID_Client, Date_Facture, "
                                               "Total_Montant, Montant_Paye) VALUES ('VENTE', 1, ?, ?, ?)"));
        QSqlQuery m = s.prepare(QStringLiteral("INSERT INTO mouvements_caisse (type_mouvement, date, montant, "
                                               "mode_paiement, reference, fond_initial) "
                                               "VALUES ('ENTREE', ?, ?, 'ESPECES', ?, 0)"));
        for (int i = 0; i < nombre; ++i) {
            const QString date = debut.addDays(i % jours).toString(Qt::ISODate) + QStringLiteral(" 10:00:00");
            const double montant = 100 + i % 900;
            for (const QVariant& v : QVariantList{date, montant, montant})
                f.addBindValue(v);
            Session::exec(f);
            const qint64 id = f.lastInsertId().toLongLong();
            for (const QVariant& v : QVariantList{date, montant, QStringLiteral("VTE-%1").arg(id)})
                m.addBindValue(v);
            Session::exec(m);
        }
    });
}

// A shop whose books hold 40 000 sales and whose file holds 15 000 more
// they have not seen, its log given back: the catch-up posts those while
// the counter sells.
void livres_a_charger()
{
    ventes_sans_ecriture(40'000);
    {
        ComptabiliteIntegration::Options o;
        o.fil_de_points_de_controle = false;
        LivresBoutique posees(o);
        posees.integration().attendre_chargement();
    }
    ventes_sans_ecriture(15'000);
    session_scope([](Session& s) { s.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); }, Verrou::Lecture);
}

// One case on one road, on a fresh shop, for `duree_ms`.
Tour tour(const Cas& cas, Route route, int duree_ms)
{
    TempShopDatabase base;
    const QString fichier = base.db_path();
    const Boutique boutique = Boutique::preparer();
    if (cas.paiements)
        boutique.vendre(1'000'000'000, QStringLiteral("CREDIT"), 0);
    if (cas.chargement)
        for (int i = 0; i < 500; ++i)
            boutique.vendre(100, QStringLiteral("ESPECES"));
    if (cas.livres_a_charger)
        livres_a_charger();
    std::optional<LivresBoutique> livres;
    if (route == Route::SansLivres) {
        session_scope([](Session& s) { s.exec(QStringLiteral("PRAGMA wal_autocheckpoint=1000")); });
    } else {
        ComptabiliteIntegration::Options o;
        o.fil_de_points_de_controle = route == Route::Programme;
        livres.emplace(o);
        if (!cas.chargement && !cas.livres_a_charger)
            livres->integration().attendre_chargement();
    }
    std::vector<std::unique_ptr<QProcess>> lecteurs;
    const auto lancer = [&](const QString& mode, int ms, const QStringList& plus = {}) {
        lecteurs.push_back(std::make_unique<QProcess>());
        lecteurs.back()->start(QCoreApplication::applicationFilePath(),
                               QStringList{mode, fichier, QString::number(ms)} + plus);
        lecteurs.back()->waitForStarted(5000);
    };
    for (int i = 0; i < cas.autres_vendeurs; ++i)
        lancer(QStringLiteral("--vendeur"), duree_ms, {QString::number(i), QString::number(int(route))});
    for (int i = 0; i < cas.autres_vendeurs; ++i)
        while (!QFileInfo::exists(fichier + QStringLiteral(".pret") + QString::number(i)))
            QThread::msleep(5);
    if (cas.autres_vendeurs > 0) {
        QFile va(fichier + QStringLiteral(".va"));
        va.open(QIODevice::WriteOnly);
    }
    if (cas.lecteurs)
        for (int i = 0; i < 3; ++i)
            lancer(QStringLiteral("--lecteur"), duree_ms);
    if (cas.lecture_tenue_ms > 0) {
        // Its table made first: a new table would make every sale's
        // statements compile again, which is not what is measured.
        session_scope([](Session& s) { s.exec(QStringLiteral("CREATE TABLE rafale (b BLOB)")); });
        lancer(QStringLiteral("--lecture-tenue"), cas.lecture_tenue_ms);
        while (!QFileInfo::exists(fichier + QStringLiteral(".tenue")))
            QThread::msleep(5);
        // On the sales' own connection, as a big import would write.
        session_scope([](Session& s) {
            for (int i = 0; i < 40; ++i)
                s.exec(QStringLiteral("INSERT INTO rafale VALUES (randomblob(1048576))"));
        });
    }

    Tour t;
    Ventes v;
    const Points avant;
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < duree_ms) {
        const qint64 prevue = qint64(v.ms.size()) * cas.cadence_ms;
        while (chrono.elapsed() < prevue) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        v.vendre(boutique, cas.paiements);
        QCoreApplication::processEvents();
        t.journal_max_mo = std::max(t.journal_max_mo, journal_mo(fichier));
    }
    t.duree_s = double(chrono.elapsed()) / 1000.0;
    const Points faits = Points().depuis(avant);
    t.points = faits.points;
    t.ouvertures = faits.ouvertures;
    t.operations = int(v.ms.size());
    t.duree = bench::resumer(v.ms);
    t.lentes = int(std::count_if(v.ms.begin(), v.ms.end(), [](double ms) { return ms > 50.0; }));
    // The other programs' sales count with this one's (all but the mean,
    // which is this one's).
    for (auto& l : lecteurs) {
        while (l->state() != QProcess::NotRunning) {
            l->waitForFinished(50);
            t.journal_max_mo = std::max(t.journal_max_mo, journal_mo(fichier));
        }
        const QList<QByteArray> mots = l->readAllStandardOutput().trimmed().split('\n').last().split(' ');
        if (mots.size() == 10 && mots[0] == "ventes") {
            t.operations += mots[1].toInt();
            t.duree.pire = std::max(t.duree.pire, mots[3].toDouble());
            t.lentes += mots[5].toInt();
            t.points += mots[7].toInt();
            t.ouvertures += mots[9].toInt();
        }
    }
    attendre(ATTENTE_APRES_MS);
    t.journal_apres_mo = journal_mo(fichier);
    return t;
}

const char* nom_route(Route r)
{
    switch (r) {
    case Route::Programme:
        return "livres, points de contrôle du programme";
    case Route::LivresSqlite:
        return "livres, point de contrôle de SQLite";
    case Route::SansLivres:
        return "sans livres, point de contrôle de SQLite";
    }
    return "";
}

void imprimer(Route route, const Tour& t)
{
    const double secondes = t.duree_s > 0 ? t.duree_s : 1.0;
    std::printf("  %s %6d opérations (%5.0f/s)  durée %s, %5d au-delà de 50 ms  journal : au plus %7.1f Mo, %d s "
                "après %6.1f Mo  points de contrôle : %6.1f/s, %d sur un journal tout copié\n",
                bench::libelle(nom_route(route), 42).c_str(), t.operations, double(t.operations) / secondes,
                bench::texte(t.duree).c_str(), t.lentes, t.journal_max_mo, ATTENTE_APRES_MS / 1000, t.journal_apres_mo,
                double(t.points) / secondes, t.ouvertures);
    std::fflush(stdout);
}

} // namespace

// This benchmark again, on a RAM disk of its own: a tmpfs mounted over the
// temporary folder in a user and mount namespace. Returns only where the
// machine refuses one.
void sur_un_disque_en_memoire(char** argv)
{
    const QByteArray dossier = QFile::encodeName(QDir::tempPath() + QStringLiteral("/pelvor-bench-ram"));
    QDir().mkpath(QFile::decodeName(dossier));
    qputenv("BENCH_RAM_MONTE", "1");
    std::vector<const char*> arguments{"unshare", "-Urm", "sh", "-c",
                                       "mount -t tmpfs -o size=8g pelvor \"$0\" && TMPDIR=\"$0\" exec \"$@\"",
                                       dossier.constData()};
    for (char** a = argv; *a; ++a)
        arguments.push_back(*a);
    arguments.push_back(nullptr);
    execvp("unshare", const_cast<char* const*>(arguments.data()));
    std::fprintf(stderr, "Pas de disque en mémoire ici (unshare) : le disque de la machine sert.\n");
}

int main(int argc, char** argv)
{
    // Before any connection: it counts every program's checkpoint calls.
    vfs_fenetre::installer();
    if (qEnvironmentVariableIsSet("BENCH_RAM") && !qEnvironmentVariableIsSet("BENCH_RAM_MONTE") && argc == 1)
        sur_un_disque_en_memoire(argv);
    QCoreApplication app(argc, argv);
    if (argc >= 4 && QByteArray(argv[1]) == "--lecteur")
        return lire_a_petits_coups(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc >= 4 && QByteArray(argv[1]) == "--lecture-tenue")
        return tenir_une_lecture(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    spdlog::set_level(spdlog::level::off);
    if (argc >= 6 && QByteArray(argv[1]) == "--vendeur")
        return autre_vendeur(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[4]),
                             Route(QByteArray(argv[5]).toInt()), QByteArray(argv[3]).toInt());
    ProcessSignals signaux;
    const int duree_ms = qEnvironmentVariableIsSet("BENCH_DUREE_S")
                             ? qEnvironmentVariableIntValue("BENCH_DUREE_S") * 1000
                             : 10000;
    const std::vector<Cas> cas = {
        {"Ventes sans pause :"},
        {"Une vente toutes les 20 ms :", 20},
        {"Paiements de clients sans pause :", 0, true},
        {"Ventes sans pause, trois programmes lisant 4 ms toutes les 10 ms :", 0, false, true},
        {"Ventes sans pause dès le démarrage, 500 ventes à rattraper :", 0, false, false, true},
        {"Une vente toutes les 700 ms après une rafale de 40 Mo sous une lecture de 10 s :", 700, false, false, false,
         10000},
        {"Deux programmes qui vendent sans pause :", 0, false, false, false, 0, 1},
        {"Quatre programmes qui vendent sans pause :", 0, false, false, false, 0, 3},
        {"Ventes sans pause pendant le chargement des livres (40 000 ventes, 15 000 à rattraper) :", 0, false, false,
         false, 0, 0, true},
    };
    // BENCH_CAS=<n>[,<n>...]: those cases only (from 1).
    std::vector<bool> choisis(cas.size(), !qEnvironmentVariableIsSet("BENCH_CAS"));
    for (const QString& n : qEnvironmentVariable("BENCH_CAS").split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (n.toInt() >= 1 && n.toInt() <= int(cas.size()))
            choisis[size_t(n.toInt() - 1)] = true;
    const auto routes = [](const Cas& c) {
        // Without books there is nothing to load, and four programs sell as
        // with them.
        return c.autres_vendeurs > 0 || c.livres_a_charger ? std::vector<Route>{Route::Programme, Route::LivresSqlite}
                                                           : std::vector<Route>{Route::Programme, Route::LivresSqlite,
                                                                                Route::SansLivres};
    };
    // The program's records go to the console as at the till: the figures
    // come after them.
    std::vector<std::vector<Tour>> tours(cas.size());
    for (size_t i = 0; i < cas.size(); ++i)
        if (choisis[i])
            for (const Route r : routes(cas[i]))
                tours[i].push_back(tour(cas[i], r, duree_ms));
    std::printf("\nJournal du fichier et durée des opérations, %d s par tour (moyenne, pire)\n", duree_ms / 1000);
    for (size_t i = 0; i < cas.size(); ++i) {
        if (!choisis[i])
            continue;
        std::printf("%s\n", cas[i].nom);
        for (size_t k = 0; k < tours[i].size(); ++k)
            imprimer(routes(cas[i])[k], tours[i][k]);
    }
    return 0;
}
