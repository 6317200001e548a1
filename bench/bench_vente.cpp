// Cost of validating a 10-line sale through the sales controller, against a
// bare SQLite transaction that writes the same rows on the same file (WAL,
// synchronous FULL). Both write the cash sale's till entry. Prints both and
// their ratio.
#include "core/controllers/vente_controllers.h"
#include "core/db/models/parametre.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

constexpr int LIGNES = 10;
QList<qint64> g_produits;
VenteController* g_vente = nullptr;

void verifier(QSqlQuery& q)
{
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

void BM_VenteControleur(benchmark::State& state)
{
    for (auto _ : state) {
        g_vente->reinitialiser_vente();
        for (int i = 0; i < LIGNES; ++i)
            g_vente->ajouter_produit(g_produits[i], QStringLiteral("Produit"), QString(), 2,
                                     i % 2 ? QStringLiteral("Carton") : QStringLiteral("Unité"), 150);
        benchmark::DoNotOptimize(g_vente->valider_vente());
    }
}

// The same rows with prepared statements and nothing else.
void BM_TransactionBrute(benchmark::State& state)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_brut"));
    db.setDatabaseName(get_manager().engine()->file_path());
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        throw std::runtime_error("ouverture impossible");
    {
        QSqlQuery p(db);
        p.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        p.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        QSqlQuery begin(db), commit(db), facture(db), stock(db), maj(db), mouvement(db), ligne(db), caisse(db);
        facture.prepare(QStringLiteral("INSERT INTO Factures (ID_Client, utilisateur_id, Type_Facture, Date_Facture, "
                                       "Total_Montant, Montant_Paye) VALUES (1, 1, 'VENTE', ?, ?, ?)"));
        stock.prepare(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"));
        maj.prepare(QStringLiteral(
            "UPDATE produit SET quantite_base = quantite_base - ? WHERE id = ? AND quantite_base >= ?"));
        mouvement.prepare(QStringLiteral(
            "INSERT INTO mouvements_stock (produit_id, type_mouvement, quantite, unite, quantite_base, stock_avant, "
            "stock_apres, prix_unitaire, reference, motif, utilisateur, date_mouvement) "
            "VALUES (?, 'SORTIE', ?, ?, ?, ?, ?, ?, ?, 'Vente', 'User_1', ?)"));
        ligne.prepare(QStringLiteral("INSERT INTO Lignes_Facture (id_facture, id_produit, Type_unite, quantite, "
                                     "prix_unitaire, Montant, total) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        // The cash handed over enters the till with the sale.
        caisse.prepare(QStringLiteral("INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, "
                                      "mode_paiement, reference, utilisateur_id, fond_initial) "
                                      "VALUES ('ENTREE', ?, ?, ?, 'ESPECES', ?, 1, 0)"));
        for (auto _ : state) {
            const QString maintenant = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
                throw std::runtime_error("BEGIN");
            facture.bindValue(0, maintenant);
            facture.bindValue(1, 2100.0 * LIGNES);
            facture.bindValue(2, 2100.0 * LIGNES);
            verifier(facture);
            const qint64 id = facture.lastInsertId().toLongLong();
            for (int i = 0; i < LIGNES; ++i) {
                const bool carton = i % 2;
                const double base = carton ? 24.0 : 2.0;
                stock.bindValue(0, g_produits[i]);
                verifier(stock);
                stock.next();
                const double avant = stock.value(0).toDouble();
                stock.finish();
                maj.bindValue(0, base);
                maj.bindValue(1, g_produits[i]);
                maj.bindValue(2, base);
                verifier(maj);
                const QString unite = carton ? QStringLiteral("Carton") : QStringLiteral("Unité");
                const QVariantList mv{g_produits[i], 2.0, unite, base, avant, avant - base, 150.0,
                                      QStringLiteral("VTE-%1").arg(id), maintenant};
                for (int k = 0; k < mv.size(); ++k)
                    mouvement.bindValue(k, mv[k]);
                verifier(mouvement);
                const QVariantList lf{id, g_produits[i], unite, 2.0, 150.0, 300.0, 300.0};
                for (int k = 0; k < lf.size(); ++k)
                    ligne.bindValue(k, lf[k]);
                verifier(ligne);
            }
            caisse.bindValue(0, maintenant);
            caisse.bindValue(1, 2100.0 * LIGNES);
            caisse.bindValue(2, QStringLiteral("Vente VTE-%1").arg(id));
            caisse.bindValue(3, QStringLiteral("VTE-%1").arg(id));
            verifier(caisse);
            if (!commit.exec(QStringLiteral("COMMIT")))
                throw std::runtime_error("COMMIT");
        }
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_brut"));
}

BENCHMARK(BM_VenteControleur)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransactionBrute)->Unit(benchmark::kMicrosecond);

// Keeps the mean time of each run to print the ratio at the end.
class Rapporteur : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> temps;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration)
                temps[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    test_support::TempShopDatabase base;
    ProcessSignals signaux;
    session_scope([](Session& s) {
        // Printing is not what is measured.
        Parametre::set(s, QStringLiteral("impression"), QStringLiteral("auto_print"), QStringLiteral("non"));
        for (int i = 0; i < LIGNES; ++i) {
            Produit p;
            p.nom = QStringLiteral("Produit %1").arg(i);
            p.prix_unitaire = 150;
            p.quantite_base = 1.0e9;
            Produit::mapper().insert(s, p);
            s.exec(QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur) VALUES (?, 'Carton', 12)"), {p.id});
            g_produits << p.id;
        }
    });
    VenteController vente(1);
    g_vente = &vente;
    if (qEnvironmentVariableIsSet("BENCH_SANS_JOURNAL"))
        get_logger(QStringLiteral("core.controllers.vente_controllers"))->set_level(spdlog::level::off);

    benchmark::Initialize(&argc, argv);
    Rapporteur rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();

    const double c = rapport.temps["BM_VenteControleur"];
    const double b = rapport.temps["BM_TransactionBrute"];
    if (c > 0 && b > 0)
        std::printf("Vente par le contrôleur : %.1f us, transaction brute : %.1f us, rapport : %.2f\n", c, b, c / b);
    return 0;
}
