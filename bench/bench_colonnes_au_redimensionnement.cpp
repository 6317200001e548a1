// A window dragged wider and narrower: steps of the users page with 200
// accounts, and of the notifications' shopping list with 1 000 lines, each
// step laid out as the event loop lays it. Prints mean and worst per step.
// Under callgrind (valgrind --tool=callgrind --instr-atstart=no), only the
// second round of steps is counted, the first having warmed every cache, and
// each window's count is dumped on its own.
//
//   bench_colonnes_au_redimensionnement [pas]
#include "core/auth/autorisation.h"
#include "core/db/session.h"
#include "core/services/auth_service.h"
#include "core/services/shopping_list_service.h"
#include "support/mesure.h"
#include "support/test_support.h"
#include "ui/widgets/notification/notification_dialog.h"
#include "ui/widgets/parametres/utilisateur_widget.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTableWidget>

#include <spdlog/spdlog.h>
#include <valgrind/callgrind.h>

#include <cstdio>

namespace {

const char MOT_DE_PASSE[] = "kelp7304";

// `pas` resizes of `w`, each followed by the layouts it asks for, timed one
// by one; the second of two rounds counted by callgrind.
bench::Mesure redimensionner(QWidget& w, int pas, const char* nom)
{
    std::vector<double> ms;
    for (int tour = 0; tour < 2; ++tour) {
        ms.clear();
        if (tour == 1)
            CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < pas; ++i) {
            QElapsedTimer t;
            t.start();
            w.resize(900 + (i % 40) * 10, 650);
            QApplication::processEvents();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        if (tour == 1) {
            CALLGRIND_STOP_INSTRUMENTATION;
            CALLGRIND_DUMP_STATS_AT(nom);   // one count per window
        }
    }
    return bench::resumer(ms);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    const int pas = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 80;
    test_support::TempShopDatabase boutique;

    const QString comptes = QStringLiteral("sqlite:///") + QDir(boutique.folder()).filePath(QStringLiteral("comptes.db"));
    AuthService service(comptes, QString::fromLatin1(MOT_DE_PASSE));
    if (!service.login(QStringLiteral("admin"), QString::fromLatin1(MOT_DE_PASSE)).success)
        return 1;
    // Written directly: 200 hashes of the login file's cost would take minutes.
    service.session_manager().session_scope([](Session& s) {
        for (int i = 0; i < 200; ++i)
            s.exec(QStringLiteral("INSERT INTO utilisateurs (login, email, password_hash, nom, role, actif)"
                                  " VALUES (?, ?, 'x', ?, 'vendeur', 1)"),
                   {QStringLiteral("vendeur_%1").arg(i), QStringLiteral("v%1@boutique.test").arg(i),
                    QStringLiteral("Vendeur numéro %1 de la boutique").arg(i)});
    });
    {
        UtilisateurWidget page(&service);
        page.show();
        page.refresh();
        QApplication::processEvents();
        const bench::Mesure m = redimensionner(page, pas, "utilisateurs");
        std::printf("Page des utilisateurs, 200 comptes, %d pas\n  un pas : moyenne %.2f ms, pire %.2f ms\n", pas,
                    m.moyenne, m.pire);
    }

    for (int i = 0; i < 1000; ++i)
        shopping_list_service().add_item(i + 1, QStringLiteral("Produit à commander numéro %1").arg(i), 5 + i % 7, i % 3);
    {
        NotificationDialog d;
        d.show();
        for (QTabWidget* onglets : d.findChildren<QTabWidget*>())
            for (int i = 0; i < onglets->count(); ++i)
                if (onglets->widget(i)->isAncestorOf(d.shopping_table))
                    onglets->setCurrentIndex(i);
        d.load_shopping_list();
        QApplication::processEvents();
        const bench::Mesure m = redimensionner(d, pas, "liste");
        std::printf("Liste d'achat, %d lignes, %d pas\n  un pas : moyenne %.2f ms, pire %.2f ms\n",
                    d.shopping_table->rowCount(), pas, m.moyenne, m.pire);
    }
    return 0;
}
