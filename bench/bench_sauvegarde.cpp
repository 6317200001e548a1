// Backups of a busy shop file (BENCH_MO megabytes, 300 by default): the
// online copy with its check and checksum beside `sqlite3 .backup` and a
// plain copy of the closed file, the check alone, a sale at the counter
// (the program's road, books on) while the copy runs beside sales with no
// copy, the worst GUI-thread stall of the backup page's worker; and the
// chart page's one-letter search beside filling a bare tree with the same
// nodes. The five-year file's sales during a backup: bench_ventes_sauvegarde.
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/services/sauvegarde_base.h"
#include "support/comptoir.h"
#include "support/mesure.h"
#include "support/test_support.h"
#include "ui/widgets/parametres/plan_comptable_param_widget.h"
#include "ui/widgets/parametres/sauvegarde_widget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// Counts 480 bytes per row, of which 400 are the text, until octets is reached: 300 MB, or 314 572
// 800 bytes, gives 655 360 rows. This is an estimate, so main prints the real size of the file.
void remplir(const QString& chemin, qint64 octets)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("remplissage"));
    db.setDatabaseName(chemin);
    db.open();
    // A table of its own: shop events would all be posted by the books'
    // catch-up when the counter starts.
    QSqlQuery(db).exec(QStringLiteral("CREATE TABLE remplissage (id INTEGER PRIMARY KEY, montant INTEGER, texte TEXT)"));
    // The index adds pages to copy and gives the integrity check entries to match against the
    // rows.
    QSqlQuery(db).exec(QStringLiteral("CREATE INDEX ix_remplissage_montant ON remplissage (montant)"));
    QSqlQuery(db).exec(QStringLiteral("BEGIN"));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO remplissage (montant, texte) VALUES (?, ?)"));
    const QString texte = QString(QLatin1Char('x')).repeated(400);
    for (qint64 i = 0; i * 480 < octets; ++i) {
        q.addBindValue(100 + i % 1000);
        q.addBindValue(texte);
        q.exec();
    }
    QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    // Moves any rows still in a write-ahead log into the main file and empties the log, so that
    // the file size printed next counts them.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("remplissage"));
}

// The limit is strict: of 12, 50 and 63 ms, one sale is slow. An empty series gives 0.
int lentes(const std::vector<double>& ms)
{
    return int(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 50.0; }));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    spdlog::set_level(spdlog::level::err);
    platform::definir_console_muette(true);
    test_support::TempShopDatabase boutique;
    // The variable reads as 0 when it is unset or not a number, so these cases, like zero or a
    // negative size, fall back to 300. The 64-bit type keeps the size in bytes from overflowing at
    // 2048 MB and above.
    const qint64 mo = qEnvironmentVariableIntValue("BENCH_MO") > 0 ? qEnvironmentVariableIntValue("BENCH_MO") : 300;
    std::printf("Remplissage : %lld Mo...\n", mo);
    remplir(boutique.db_path(), mo * 1024 * 1024);
    std::printf("  fichier : %.0f Mo\n", double(QFileInfo(boutique.db_path()).size()) / 1048576.0);
    const QString dossier = QDir(boutique.folder()).filePath(QStringLiteral("sauvegardes"));
    QDir().mkpath(dossier);

    // The sales' road needs the books' tables and the till beside the shop's.
    bench::Comptoir comptoir;

    // Each run removes its backup and checksum, so copies do not pile up on the disk; the removal
    // is part of the time measured.
    const bench::Mesure copie = bench::mesurer(3, [&] {
        const auto r = sauvegarde::sauvegarder(boutique.db_path(), dossier);
        QFile::remove(r.chemin);
        QFile::remove(sauvegarde::chemin_empreinte(r.chemin));
    });
    // Without the sqlite3 tool on the path this comparison is skipped and the rest of the bench
    // still runs.
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!sqlite3.isEmpty()) {
        const bench::Mesure point = bench::mesurer(3, [&] {
            const QString cible = QDir(dossier).filePath(QStringLiteral("point.db"));
            QFile::remove(cible);
            // No shell is involved: the quotes around the target are for sqlite3's own command
            // parser. The start of the process counts in the time.
            QProcess::execute(sqlite3, {boutique.db_path(), QStringLiteral(".backup '%1'").arg(cible)});
        });
        bench::ligne_objectif("sauvegarde en ligne / sqlite3 .backup", 40, copie, point,
                              "aucun (le contrôle et l'empreinte en plus)");
    }
    // QFile::copy refuses to overwrite, so without the removal the second and third runs would
    // copy nothing. The last copy stays in place for the integrity check that follows.
    const bench::Mesure cp = bench::mesurer(3, [&] {
        const QString cible = QDir(dossier).filePath(QStringLiteral("cp.db"));
        QFile::remove(cible);
        QFile::copy(boutique.db_path(), cible);
    });
    bench::ligne_objectif("sauvegarde en ligne / cp du fichier", 40, copie, cp, "aucun");
    const bench::Mesure controle = bench::mesurer(3, [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("controle"));
        db.setDatabaseName(QDir(dossier).filePath(QStringLiteral("cp.db")));
        db.open();
        QSqlQuery(db).exec(QStringLiteral("PRAGMA integrity_check"));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("controle"));
    });
    bench::ligne("  dont contrôle d'intégrité seul", controle, {44, 8});

    // A sale every 10 ms, with no backup for as long as one takes, then
    // while one runs.
    for (int i = 0; i < 10; ++i)
        comptoir.vendre_ms();
    // The ten sales above are a warm-up and enter neither series. The loggers are then silenced
    // before both series, so that they run under the same conditions.
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->set_level(spdlog::level::off); });
    std::vector<double> repos;
    QElapsedTimer calme;
    calme.start();
    // Sells for the mean duration of a backup, so that the two series cover similar spans. With a
    // mean of 2000 ms and sales of 10 ms, that is about 100 sales.
    while (double(calme.elapsed()) < copie.moyenne) {
        repos.push_back(comptoir.vendre_ms());
        QThread::msleep(10);
    }
    std::vector<double> pendant;
    // Set by the copying thread and read by the selling loop, hence atomic. It turns true after
    // the files are removed, so the series covers the removal too.
    std::atomic<bool> fini{false};
    std::thread copieur([&] {
        const auto r = sauvegarde::sauvegarder(boutique.db_path(), dossier);
        QFile::remove(r.chemin);
        QFile::remove(sauvegarde::chemin_empreinte(r.chemin));
        fini = true;
    });
    while (!fini) {
        pendant.push_back(comptoir.vendre_ms());
        QThread::msleep(10);
    }
    // A std::thread must be joined before it is destroyed, or the program terminates.
    copieur.join();
    bench::ligne_objectif("vente pendant la sauvegarde / au repos", 40, bench::resumer(pendant), bench::resumer(repos),
                          "le pire < 50 ms");
    std::printf("  ventes au-delà de 50 ms : %d sur %zu pendant la sauvegarde, %d sur %zu au repos\n", lentes(pendant),
                pendant.size(), lentes(repos), repos.size());

    {
        SauvegardeWidget page;
        double pire = 0;
        QElapsedTimer horloge;
        horloge.start();
        qint64 precedent = horloge.elapsed();
        QTimer battement;
        // The timer ticks on the interface thread, so a long gap between two ticks is time during
        // which the event loop was held. Ticks at 100, 101 and 118 ms give a worst stall of 17 ms,
        // above the goal.
        QObject::connect(&battement, &QTimer::timeout, [&] {
            const qint64 t = horloge.elapsed();
            pire = std::max(pire, double(t - precedent));
            precedent = t;
        });
        battement.start(1);
        // The result box is answered as it opens.
        QTimer fermeur;
        // A modal box runs its own event loop, in which this timer still fires. Without it the
        // bench would wait for a click. When no message box is open the cast gives null and
        // nothing happens.
        QObject::connect(&fermeur, &QTimer::timeout, [] {
            if (auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                boite->accept();
        });
        fermeur.start(20);
        page.creer_sauvegarde();
        // Keeps the event loop turning until the page reports the end of its operation; the two
        // timers need it to fire.
        while (page.operation_en_cours())
            app.processEvents(QEventLoop::AllEvents, 5);
        std::printf("  pire blocage du fil de l'interface pendant la sauvegarde : %.1f ms   objectif : < 16 ms\n", pire);
    }

    // Declared before the page that receives its address, so it is destroyed after it.
    comptabilite_pelvor::syscohada::ChargeurPlanComptable plan;
    plan.charger();
    PlanComptableParamWidget page(&plan);
    // The letter alternates because QLineEdit emits no textChanged when the text stays the same,
    // and a repeated letter would then trigger no search.
    const bench::Mesure recherche = bench::mesurer(10, [&](int i) { page.search_input->setText(i % 2 ? "e" : "a"); },
                                                   bench::a_chaud);
    QTreeWidget arbre;
    const auto noeuds = plan.get_arborescence();
    const bench::Mesure base = bench::mesurer(10, [&](int i) {
        const QString cherche = i % 2 ? QStringLiteral("e") : QStringLiteral("a");
        arbre.setUpdatesEnabled(false);
        // Deletes the items of the previous run, which the tree owns; this is why they can be
        // created with a plain new.
        arbre.clear();
        std::function<void(const std::vector<comptabilite_pelvor::syscohada::NoeudPlan>&)> parcourir =
            [&](const std::vector<comptabilite_pelvor::syscohada::NoeudPlan>& ns) {
                for (const auto& n : ns) {
                    // A node matches on its code or its label, without regard to case, and is then
                    // added at the top level with its whole subtree.
                    if (n.code.toLower().contains(cherche) || n.libelle.toLower().contains(cherche)) {
                        std::function<void(QTreeWidgetItem*, const comptabilite_pelvor::syscohada::NoeudPlan&)> ajouter =
                            [&](QTreeWidgetItem* parent, const comptabilite_pelvor::syscohada::NoeudPlan& m) {
                                auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&arbre);
                                item->setText(0, m.code);
                                item->setText(1, m.libelle);
                                item->setText(2, m.nature);
                                for (const auto& e : m.enfants)
                                    ajouter(item, e);
                            };
                        ajouter(nullptr, n);
                    }
                    // The walk goes on below a matching node too, so a matching child appears
                    // under its parent and again at the top level.
                    parcourir(n.enfants);
                }
            };
        parcourir(noeuds);
        arbre.expandAll();
        arbre.setUpdatesEnabled(true);
    }, bench::a_chaud);
    bench::ligne_objectif("recherche d'une lettre / arbre nu", 40, recherche, base, "ratio < 1,5");
    return 0;
}
