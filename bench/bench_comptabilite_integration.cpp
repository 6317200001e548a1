// The automatic posting service on five years of books (500 000 entries,
// 1 500 000 lines): the GUI thread's share of the start-up against an empty
// book, the worker's loading and the memory it leaves, and a sale posted
// through its slot against a bare transaction writing the same rows. Mean and
// worst of several runs, each beside its baseline and goal.
#include "comptabilite_pelvor/comptabilite_pelvor.h"
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/livres_cinq_ans.h"
#include "support/mesure.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <spdlog/spdlog.h>

#include <cstdio>

using namespace comptabilite_pelvor;

namespace {


double rss_mo()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

using bench::Mesure;
using bench::mesurer;

void ratio(const char* nom, const Mesure& a, const Mesure& b, const char* objectif)
{
    bench::ligne_objectif(nom, 44, a, b, objectif);
}

std::shared_ptr<ChargeurPlanComptable> plan()
{
    auto c = std::make_shared<ChargeurPlanComptable>();
    c->charger();
    return c;
}

// The GUI thread's share of the start-up: chart, store, years, worker
// launched. The previous run's worker is waited for outside the timing.
Mesure demarrage(const QString& chemin, std::unique_ptr<ComptabiliteIntegration>& garde, int fois)
{
    const auto attendre = [&] {
        if (garde)
            garde->attendre_chargement();
    };
    const Mesure m = mesurer(
        fois,
        [&] {
            garde = std::make_unique<ComptabiliteIntegration>(std::make_shared<stockage::StockageSQLAlchemy>(chemin),
                                                              plan());
            garde->demarrer(true);
            garde->connecter_signaux(global_signals());
        },
        {.echauffement = false, .preparer = [&] {
            attendre();
            garde.reset();
        }});
    attendre();
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    spdlog::set_level(spdlog::level::err);
    test_support::TempShopDatabase boutique;
    ProcessSignals signaux;
    QTemporaryDir dir;
    const QString vide = dir.filePath(QStringLiteral("vide.db"));
    const QString gros = boutique.db_path();
    stockage::StockageSQLAlchemy(vide).initialiser();
    stockage::StockageSQLAlchemy(gros).initialiser();
    std::printf("Remplissage : %d écritures, %d lignes...\n", bench::kEcritures, 3 * bench::kEcritures);
    bench::remplir_cinq_ans(gros);

    std::printf("Démarrage (part du fil de l'interface)\n");
    std::unique_ptr<ComptabiliteIntegration> integration;
    const Mesure m_vide = demarrage(vide, integration, 5);
    const Mesure m_gros = demarrage(gros, integration, 5);
    ratio("livres de 5 ans / livres vides", m_gros, m_vide, "< 1 000 ms et ratio < 1,2");

    integration.reset();
    const double rss0 = rss_mo();
    QElapsedTimer chrono;
    chrono.start();
    integration = std::make_unique<ComptabiliteIntegration>(std::make_shared<stockage::StockageSQLAlchemy>(gros), plan());
    integration->demarrer(true);
    integration->connecter_signaux(global_signals());
    integration->attendre_chargement();
    std::printf("  travail du chargement (rattrapage, année en cours, reports) : %lld ms, %zu écritures en mémoire\n",
                chrono.elapsed(), integration->moteur().ecritures.size());
    std::printf("  mémoire du processus après le chargement : %.0f Mo (ajout %.0f Mo)   objectif : < 300 Mo\n",
                rss_mo(), rss_mo() - rss0);

    // A sale through its slot, against the bare transaction of its rows.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("brute"));
    db.setDatabaseName(gros);
    db.open();
    for (const char* p : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA busy_timeout=5000"})
        QSqlQuery(db).exec(QString::fromLatin1(p));
    QSqlQuery existe(db), e(db), l(db);
    existe.prepare(QStringLiteral("SELECT 1 FROM ecritures WHERE piece = ? LIMIT 1"));
    e.prepare(QStringLiteral("INSERT INTO ecritures VALUES (?, ?, ?, ?, ?, ?)"));
    l.prepare(QStringLiteral("INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit, libelle) VALUES (?, ?, ?, ?, ?)"));
    constexpr int kVentes = 200;
    const Mesure brute = mesurer(kVentes, [&](int i) {
        QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
        existe.addBindValue(QStringLiteral("BRU-%1").arg(i));
        existe.exec();
        existe.next();
        existe.finish();
        const QString id = bench::hex(QUuid::createUuid());
        const QString jour = QDate::currentDate().toString(Qt::ISODate);
        for (const QVariant& v : QVariantList{id, jour, QStringLiteral("Vente"), QStringLiteral("VT"),
                                              QStringLiteral("BRU-%1").arg(i), jour})
            e.addBindValue(v);
        e.exec();
        for (const auto& [compte, d, c] : {std::tuple{"701", 0, 750}, std::tuple{"571", 750, 0}}) {
            l.addBindValue(id);
            l.addBindValue(QString::fromLatin1(compte));
            l.addBindValue(d);
            l.addBindValue(c);
            l.addBindValue(QStringLiteral("Vente"));
            l.exec();
        }
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    });
    const Mesure slot = mesurer(kVentes, [&](int i) {
        DonneesVente v;
        v.facture_id = 1'000'000 + i;
        v.montant = 750;
        v.montant_paye = 1000;
        v.date = QDateTime::currentDateTime();
        emit global_signals().ventes.vente_validee(v.facture_id, v);
    });
    std::printf("Vente comptabilisée (%d ventes, 1 500 000 lignes stockées)\n", kVentes);
    ratio("par son slot / transaction brute", slot, brute, "ratio < 1,5");
    return 0;
}
