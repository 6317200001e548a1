// The notification centre over a large catalogue: 10 000 products, 2 000 of
// them in alert (1 000 out of stock, 1 000 low). What the bell does before
// the dialog's loop runs (the main window's factory builds the centre: one
// read of the alerts, the badges, the first cards, the shopping list) until
// it is shown, beside the bare reads a centre needs
// (NotificationService::get_all and get_stats). Prints mean and worst.
//
//   bench_centre_notifications [produits] [en_alerte]
#include "core/db/session.h"
#include "core/services/notification/notification.h"
#include "core/signals/global_signals.h"
#include "support/lancement.h"
#include "support/mesure.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/views/main_window.h"
#include "ui/views/main_window_modules.h"
#include "ui/widgets/notification/custom_popup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QSqlQuery>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>

namespace {

void remplir(int produits, int en_alerte)
{
    session_scope([&](Session& s) {
        QSqlQuery p = s.prepare(QStringLiteral("INSERT INTO produit (id, nom, categorie, prix_unitaire, prix_achat,"
                                               " unite_base, quantite_base, stock_min, gestion_stock, actif)"
                                               " VALUES (?, ?, 'Épicerie', 150, 100, 'Unité', ?, 5, 1, 1)"));
        for (int i = 1; i <= produits; ++i) {
            p.addBindValue(i);
            p.addBindValue(QStringLiteral("Produit %1").arg(i, 5, 10, QLatin1Char('0')));
            // The first half of the alerts out of stock, the second half low.
            p.addBindValue(i <= en_alerte / 2 ? 0 : i <= en_alerte ? 3 : 500);
            Session::exec(p);
        }
    });
    session_scope([](Session& s) { s.exec(QStringLiteral("ANALYZE")); });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    test_support::TempShopDatabase base;
    bench::ProgrammeDuBanc programme{"bench_centre_notifications"};
    ProcessSignals signaux;

    const int produits = argc > 1 ? std::max(100, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;
    const int en_alerte = argc > 2 ? std::clamp(QString::fromLocal8Bit(argv[2]).toInt(), 0, produits) : 2000;
    std::printf("Préparation : %d produits, %d en alerte...\n", produits, en_alerte);
    std::fflush(stdout);
    remplir(produits, en_alerte);

    MainWindow fenetre(1, QStringLiteral("Gérant"), QStringLiteral("admin"));
    // The window's alert checker announces every alert of its first pass as
    // a pop-up: let those come and go before anything is timed.
    QElapsedTimer attente;
    attente.start();
    while (attente.elapsed() < 3000)
        app.processEvents(QEventLoop::AllEvents, 50);
    popup_manager().clear_all();
    while (!popup_manager().popups().isEmpty() && attente.elapsed() < 20000) {
        app.processEvents(QEventLoop::AllEvents, 50);
        bench::evenements();
    }
    const auto fabrique = main_window::fabriques_modules().value(QStringLiteral("notifications"));
    int cartes = 0;
    const bench::Mesure centre = bench::mesurer(5, [&] {
        std::unique_ptr<QWidget> d = fabrique(fenetre);
        d->show();
        app.processEvents();
        cartes = int(d->findChildren<QFrame*>(QStringLiteral("carte_alerte")).size());
        d.reset();
        bench::evenements();
    }, bench::a_chaud);
    std::size_t alertes = 0;
    const bench::Mesure lectures = bench::mesurer(5, [&] {
        alertes = NotificationService::get_all().size();
        NotificationService::get_stats();
    }, bench::a_chaud);

    std::printf("%zu alertes, %d cartes\n", alertes, cartes);
    bench::rapport("clic sur la cloche -> centre affiché", centre, "get_all + get_stats seuls", lectures);
    std::printf("objectif : centre < 500 ms (moyenne et pire), rapport < 1.5\n");
    return 0;
}
