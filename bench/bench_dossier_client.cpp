// Opening one customer's file window over a large shop: 200 000 invoices and
// 100 000 payments. The window's whole opening (both panels, total paid,
// unpaid count), shown and painted as the cashier first sees it, beside the
// bare SQL of the same reads (the baseline). Goal:
// under 100 ms. Prints the mean, the worst and the ratio of the means.
#include "core/controllers/client_controller.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/mesure.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/client/details/details_client_dialog.h"

#include <QApplication>

#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr qint64 kClients = 2000;
constexpr qint64 kClientVu = 777;

struct Environnement {
    test_support::TempShopDatabase db;
    bench::ProgrammeDuBanc programme{"bench_dossier_client"};
    ProcessSignals signaux;
    Environnement()
    {
        session_scope([](Session& s) {
            QSqlQuery c = s.prepare(QStringLiteral("INSERT INTO \"Clients\" (\"ID_Client\", \"Nom\", \"Telephone\","
                                                   " solde_dette) VALUES (?, ?, '70000000', 1000)"));
            for (qint64 i = 1; i <= kClients; ++i) {
                c.bindValue(0, i);
                c.bindValue(1, QStringLiteral("Client %1").arg(i));
                Session::exec(c);
            }
            QSqlQuery f = s.prepare(QStringLiteral("INSERT INTO \"Factures\" (\"ID_Client\", \"Type_Facture\","
                                                   " \"Date_Facture\", \"Total_Montant\", \"Montant_Paye\")"
                                                   " VALUES (?, 'VENTE', ?, 10000, ?)"));
            for (int i = 0; i < 200000; ++i) {
                f.bindValue(0, 1 + i % kClients);
                f.bindValue(1, QStringLiteral("2024-%1-%2 10:00:00")
                                   .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                   .arg(1 + i % 28, 2, 10, QLatin1Char('0')));
                f.bindValue(2, i % 3 ? 10000.0 : 2500.0);
                Session::exec(f);
            }
            QSqlQuery p = s.prepare(QStringLiteral("INSERT INTO paiements_clients (client_id, facture_id, montant,"
                                                   " mode_paiement, date_paiement) VALUES (?, ?, 2500, 'ESPECES', ?)"));
            for (int i = 0; i < 100000; ++i) {
                p.bindValue(0, 1 + i % kClients);
                p.bindValue(1, 1 + i);
                p.bindValue(2, QStringLiteral("2024-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')));
                Session::exec(p);
            }
        });
    }
};

// The reads the window makes, in bare SQL on a plain connection: the unpaid
// invoices with the customer's name newest first (twice: the panel's first
// load and the window's period load), the payment history, the total paid.
// The unpaid count is the length of that list, as in the window.
void lectures_brutes()
{
    Session s = get_manager().get_session();
    for (int i = 0; i < 2; ++i) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT f.*, c.\"Nom\" FROM \"Factures\" f LEFT JOIN \"Clients\" c"
                                            " ON c.\"ID_Client\" = f.\"ID_Client\" WHERE f.\"ID_Client\" = ? AND"
                                            " f.\"Type_Facture\" = 'VENTE' AND f.\"Montant_Paye\" < f.\"Total_Montant\""
                                            " ORDER BY f.\"Date_Facture\" DESC, f.\"ID_Facture\" DESC"),
                             {kClientVu});
        while (q.next())
            benchmark::DoNotOptimize(q.value(0));
    }
    QSqlQuery h = s.exec(QStringLiteral("SELECT p.date_paiement, f.\"ID_Facture\", p.montant, p.mode_paiement,"
                                        " p.description FROM paiements_clients p LEFT JOIN \"Factures\" f"
                                        " ON f.\"ID_Facture\" = p.facture_id WHERE p.client_id = ?"
                                        " ORDER BY p.date_paiement DESC, p.id DESC"),
                         {kClientVu});
    while (h.next())
        benchmark::DoNotOptimize(h.value(0));
    QSqlQuery t = s.exec(QStringLiteral("SELECT SUM(montant) FROM paiements_clients WHERE client_id = ?"), {kClientVu});
    t.next();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Environnement env;
    ClientController controller;
    const Client client = *controller.get_client_by_id(kClientVu);
    const bench::Mesure fenetre = bench::mesurer(
        10,
        [&] {
            DetailsClientDialog d(client);
            d.show();
            d.repaint();
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(d.windowTitle());
        },
        bench::a_chaud);
    const bench::Mesure brut = bench::mesurer(10, [] { lectures_brutes(); }, bench::a_chaud);
    std::printf("Dossier d'un client parmi 200 000 factures, objectif : < 100 ms\n");
    bench::rapport("ouverture du dossier", fenetre, "lectures SQL brutes", brut);
    return 0;
}
