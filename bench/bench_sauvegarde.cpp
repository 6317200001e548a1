// Backups of a busy shop file (BENCH_MO megabytes, 300 by default): the
// online copy with its check beside a plain copy of the closed file, the
// check alone, a sale at the counter while the copy runs beside an idle
// one, the worst GUI-thread stall of the backup page's worker; and the chart
// page's one-letter search beside filling a bare tree with the same nodes.
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/db/session.h"
#include "core/services/sauvegarde_base.h"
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
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>

#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

void remplir(const QString& chemin, qint64 octets)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("remplissage"));
    db.setDatabaseName(chemin);
    db.open();
    QSqlQuery(db).exec(QStringLiteral("BEGIN"));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO depenses (categorie, montant, description, date_depense) VALUES (?, ?, ?, ?)"));
    const QString texte = QString(QLatin1Char('x')).repeated(400);
    for (qint64 i = 0; i * 480 < octets; ++i) {
        q.addBindValue(QStringLiteral("Transport"));
        q.addBindValue(100 + i % 1000);
        q.addBindValue(texte);
        q.addBindValue(QStringLiteral("2024-01-01 10:00:00"));
        q.exec();
    }
    QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("remplissage"));
}

double vendre_ms()
{
    return bench::chrono_ms([] {
        session_scope([](Session& s) {
            s.exec(QStringLiteral("INSERT INTO depenses (categorie, montant, description, date_depense) "
                                  "VALUES ('Vente', 1, 'x', '2026-01-01 10:00:00')"));
        });
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    spdlog::set_level(spdlog::level::err);
    test_support::TempShopDatabase boutique;
    const qint64 mo = qEnvironmentVariableIntValue("BENCH_MO") > 0 ? qEnvironmentVariableIntValue("BENCH_MO") : 300;
    std::printf("Remplissage : %lld Mo...\n", mo);
    remplir(boutique.db_path(), mo * 1024 * 1024);
    std::printf("  fichier : %.0f Mo\n", double(QFileInfo(boutique.db_path()).size()) / 1048576.0);
    const QString dossier = QDir(boutique.folder()).filePath(QStringLiteral("sauvegardes"));
    QDir().mkpath(dossier);

    const bench::Mesure copie = bench::mesurer(3, [&] {
        const auto r = sauvegarde::sauvegarder(boutique.db_path(), dossier);
        QFile::remove(r.chemin);
    });
    const bench::Mesure cp = bench::mesurer(3, [&] {
        const QString cible = QDir(dossier).filePath(QStringLiteral("cp.db"));
        QFile::remove(cible);
        QFile::copy(boutique.db_path(), cible);
    });
    bench::ligne_objectif("sauvegarde en ligne / cp du fichier", 40, copie, cp, "ratio < 1,5");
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

    std::vector<double> repos;
    for (int i = 0; i < 20; ++i)
        repos.push_back(vendre_ms());
    std::vector<double> pendant;
    std::atomic<bool> fini{false};
    std::thread copieur([&] {
        const auto r = sauvegarde::sauvegarder(boutique.db_path(), dossier);
        QFile::remove(r.chemin);
        fini = true;
    });
    while (!fini)
        pendant.push_back(vendre_ms());
    copieur.join();
    bench::ligne_objectif("vente pendant la sauvegarde / au repos", 40, bench::resumer(pendant), bench::resumer(repos),
                          "le pire < 50 ms");

    {
        SauvegardeWidget page;
        double pire = 0;
        QElapsedTimer horloge;
        horloge.start();
        qint64 precedent = horloge.elapsed();
        QTimer battement;
        QObject::connect(&battement, &QTimer::timeout, [&] {
            const qint64 t = horloge.elapsed();
            pire = std::max(pire, double(t - precedent));
            precedent = t;
        });
        battement.start(1);
        // The result box is answered as it opens.
        QTimer fermeur;
        QObject::connect(&fermeur, &QTimer::timeout, [] {
            if (auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                boite->accept();
        });
        fermeur.start(20);
        page.creer_sauvegarde();
        while (page.operation_en_cours())
            app.processEvents(QEventLoop::AllEvents, 5);
        std::printf("  pire blocage du fil de l'interface pendant la sauvegarde : %.1f ms   objectif : < 16 ms\n", pire);
    }

    comptabilite_pelvor::syscohada::ChargeurPlanComptable plan;
    plan.charger();
    PlanComptableParamWidget page(&plan);
    const bench::Mesure recherche = bench::mesurer(10, [&](int i) { page.search_input->setText(i % 2 ? "e" : "a"); },
                                                   bench::a_chaud);
    QTreeWidget arbre;
    const auto noeuds = plan.get_arborescence();
    const bench::Mesure base = bench::mesurer(10, [&](int i) {
        const QString cherche = i % 2 ? QStringLiteral("e") : QStringLiteral("a");
        arbre.setUpdatesEnabled(false);
        arbre.clear();
        std::function<void(const std::vector<comptabilite_pelvor::syscohada::NoeudPlan>&)> parcourir =
            [&](const std::vector<comptabilite_pelvor::syscohada::NoeudPlan>& ns) {
                for (const auto& n : ns) {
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
