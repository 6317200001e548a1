// The cash register over 1 000 000 till movements (three years of a busy
// shop, one opening fund a day): the balance, today's summary and the last
// ten movements through the controller, each beside the bare indexed query
// that reads the same rows on its own connection. Prints the mean and the
// worst call of each, and the ratio of the means.
#include "core/controllers/caisse_controller.h"
#include "core/db/session.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

constexpr int MOUVEMENTS = 1'000'000;
constexpr int PAR_JOUR = 900;
constexpr int APPELS = 200;

struct Mesure {
    double moyenne_us = 0;
    double pire_us = 0;
};

Mesure mesurer(const std::function<void()>& appel)
{
    appel();    // warm the caches once
    Mesure m;
    double total = 0;
    for (int i = 0; i < APPELS; ++i) {
        QElapsedTimer t;
        t.start();
        appel();
        const double us = double(t.nsecsElapsed()) / 1000.0;
        total += us;
        m.pire_us = std::max(m.pire_us, us);
    }
    m.moyenne_us = total / APPELS;
    return m;
}

void exiger(QSqlQuery& q, const QString& sql = QString())
{
    if (!(sql.isEmpty() ? q.exec() : q.exec(sql)))
        throw std::runtime_error(q.lastError().text().toStdString());
}

// Reads every value of every row, as a caller of the rows would.
void lire_lignes(QSqlQuery& q)
{
    const int colonnes = q.record().count();
    while (q.next())
        for (int i = 0; i < colonnes; ++i)
            benchmark::DoNotOptimize(q.value(i));
}

void afficher(const char* nom, const Mesure& c, const Mesure& b)
{
    std::printf("%-22s contrôleur %8.1f us (pire %8.1f)  requête brute %8.1f us (pire %8.1f)  rapport %.2f\n", nom,
                c.moyenne_us, c.pire_us, b.moyenne_us, b.pire_us, c.moyenne_us / b.moyenne_us);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    test_support::TempShopDatabase base;

    // Movements from about three years ago up to now, oldest first.
    const int jours = MOUVEMENTS / PAR_JOUR + 1;
    const QDateTime maintenant = QDateTime::currentDateTime();
    const QDate premier = maintenant.date().addDays(-(jours - 1));
    session_scope([&](Session& s) {
        QSqlQuery q = s.prepare(QStringLiteral("INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, "
                                               "mode_paiement, reference, fond_initial) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < MOUVEMENTS; ++i) {
            const int jour = i / PAR_JOUR, rang = i % PAR_JOUR;
            QDateTime quand(premier.addDays(jour), QTime(7, 0).addSecs(rang * 40));
            if (quand > maintenant)
                quand = maintenant.addSecs(-1);
            const bool fond = rang == 0;
            q.bindValue(0, fond || rang % 7 ? QStringLiteral("ENTREE") : QStringLiteral("SORTIE"));
            q.bindValue(1, datetime_to_db(quand));
            q.bindValue(2, fond ? 50000.0 : 500.0 + rang);
            q.bindValue(3, fond ? CaisseController::MOTIF_FOND : QStringLiteral("Vente"));
            q.bindValue(4, rang % 5 == 3 ? QStringLiteral("MOBILE_MONEY") : QStringLiteral("ESPECES"));
            q.bindValue(5, QStringLiteral("VTE-%1").arg(i));
            q.bindValue(6, fond ? 1 : 0);
            Session::exec(q);
        }
    });

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_brut"));
    db.setDatabaseName(get_manager().engine()->file_path());
    if (!db.open())
        throw std::runtime_error("ouverture impossible");
    {
        CaisseController caisse;
        const QString aujourdhui = maintenant.date().toString(Qt::ISODate);
        const QString demain = maintenant.date().addDays(1).toString(Qt::ISODate);
        QSqlQuery solde(db), jour(db), dix(db);
        solde.prepare(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN type_mouvement = 'ENTREE' THEN montant "
                                     "ELSE -montant END), 0) FROM mouvements_caisse WHERE date >= ?"));
        jour.prepare(QStringLiteral("SELECT * FROM mouvements_caisse WHERE date >= ? AND date < ?"));
        dix.prepare(QStringLiteral("SELECT * FROM mouvements_caisse ORDER BY date DESC LIMIT 10"));

        double lu = 0;
        const Mesure solde_c = mesurer([&] { lu = caisse.get_solde_actuel(); });
        const Mesure solde_b = mesurer([&] {
            solde.bindValue(0, aujourdhui);
            exiger(solde);
            solde.next();
            solde.finish();
        });
        std::size_t n = 0;
        const Mesure jour_c = mesurer([&] { n = caisse.get_mouvements_par_jour(aujourdhui).mouvements.size(); });
        const Mesure jour_b = mesurer([&] {
            jour.bindValue(0, aujourdhui);
            jour.bindValue(1, demain);
            exiger(jour);
            lire_lignes(jour);
        });
        const Mesure dix_c = mesurer([&] { caisse.get_historique(10); });
        const Mesure dix_b = mesurer([&] {
            exiger(dix);
            lire_lignes(dix);
        });
        std::printf("%d mouvements de caisse, %zu aujourd'hui, solde %.0f FCFA, %d appels par mesure\n", MOUVEMENTS, n,
                    lu, APPELS);
        afficher("Solde actuel", solde_c, solde_b);
        afficher("Résumé du jour", jour_c, jour_b);
        afficher("Dix derniers", dix_c, dix_b);
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_brut"));
    return 0;
}
