// The main window on a shop's fifth year (a file made by generer_cinq_ans):
// every card opened as the user opens it, timed from the click to its window
// shown (the GUI thread busy building it) and, for the dashboard, to its
// figures filled; then a customer's file and sales at the counter. With PELVOR_CAPTURES set to a
// folder each window is saved there ("carte_<type>.png").
//
//   LOCALAPPDATA=/tmp/cinq_ans xvfb-run -s "-screen 0 1366x768x24" bench_cinq_ans
//
// It works on the program's own shop file under LOCALAPPDATA (every screen
// opens that one), as generer_cinq_ans writes it there: LOCALAPPDATA must be
// given, so that a real shop's file is never used. The file takes the sales
// made and the indexes the program lacks: work on a copy. The accounting
// integration is not started here: the books' catch-up is timed by its own
// benchmark.
#include "core/controllers/client_controller.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "support/mesure.h"
#include "ui/views/main_window.h"
#include "ui/widgets/client/details/details_client_dialog.h"
#include "ui/widgets/dialogs/dashboard_dialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <exception>

namespace {

struct Ouverture {
    double affichee = -1;   // the card's window shown
    double remplie = -1;    // the dashboard's figures in
    QString titre;
};

// Opens the card `type` from the main window and closes what it opened.
Ouverture ouvrir(MainWindow& w, const QString& type, const QString& captures)
{
    Ouverture o;
    QElapsedTimer t;
    QTimer guet;
    guet.setInterval(1);
    QObject::connect(&guet, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || !m->isVisible() || m == &w)
            return;
        if (o.affichee < 0) {
            o.affichee = double(t.nsecsElapsed()) / 1e6;
            o.titre = m->windowTitle();
        }
        if (auto* d = qobject_cast<DashboardDialog*>(m)) {
            if (d->chargement_en_cours())
                return;
            if (o.remplie < 0)
                o.remplie = double(t.nsecsElapsed()) / 1e6;
        }
        guet.stop();
        if (!captures.isEmpty()) {
            QTest::qWait(600);
            m->grab().save(QDir(captures).filePath(QStringLiteral("carte_%1.png").arg(type)));
        }
        if (auto* boite = qobject_cast<QMessageBox*>(m))
            boite->reject();
        else if (auto* d = qobject_cast<QDialog*>(m))
            d->reject();
        else
            m->close();
    });
    guet.start();
    t.start();
    w.show_dialog(type);
    guet.stop();
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("LOCALAPPDATA")) {
        std::fprintf(stderr, "LOCALAPPDATA doit nommer le dossier du fichier de cinq ans (generer_cinq_ans)\n");
        return 1;
    }
    init_db_location();
    if (!QFileInfo::exists(DB_PATH())) {
        std::fprintf(stderr, "pas de fichier %s : le créer avec generer_cinq_ans\n", qPrintable(DB_PATH()));
        return 1;
    }
    spdlog::set_level(spdlog::level::warn);
    ProcessSignals signaux;
    try {
        init_db();
        const QString captures = qEnvironmentVariable("PELVOR_CAPTURES");

        MainWindow w(1, QStringLiteral("Admin"), QStringLiteral("admin"));
        w.resize(1366, 768);
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            throw std::runtime_error("fenêtre principale jamais affichée");
        std::printf("Cartes de la fenêtre principale (objectif : affichée < 300 ms)\n");
        for (const char* type : {"vente", "achat", "stock", "client", "fournisseur", "depense", "dashboard",
                                 "notifications"}) {
            const Ouverture o = ouvrir(w, QString::fromLatin1(type), captures);
            std::printf("  %-14s affichée en %8.1f ms", type, o.affichee);
            if (o.remplie >= 0)
                std::printf(", remplie en %8.1f ms", o.remplie);
            std::printf("  « %s »\n", qPrintable(o.titre));
            std::fflush(stdout);
        }

        // One customer's file among the five years of sales.
        ClientController clients;
        const std::optional<Client> client = clients.get_client_by_id(777);
        if (client) {
            const bench::Mesure dossier = bench::mesurer(
                5, [&] { DetailsClientDialog d(*client); }, bench::a_chaud);
            bench::ligne("dossier du client #777", dossier);
        }

        // Sales at the counter on the big file: three lines each.
        const auto produits = session_scope(
            [](Session& s) {
                QList<QPair<qint64, QString>> out;
                QSqlQuery q = s.exec(QStringLiteral("SELECT id, nom FROM produit WHERE quantite_base > 100 "
                                                    "ORDER BY id LIMIT 30"));
                while (q.next())
                    out.append({q.value(0).toLongLong(), q.value(1).toString()});
                return out;
            },
            Verrou::Lecture);
        if (produits.size() < 30)
            throw std::runtime_error("pas assez de produits en stock");
        int i = 0;
        const bench::Mesure vente = bench::mesurer(10, [&] {
            VenteController v(1);
            for (int k = 0; k < 3; ++k, ++i)
                v.ajouter_produit(produits.at(i % 30).first, produits.at(i % 30).second, QString(), 1,
                                  QStringLiteral("Unité"), 1000);
            if (!v.valider_vente())
                throw std::runtime_error("vente refusée");
        });
        bench::ligne("vente de 3 lignes au comptoir", vente);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Échec : %s\n", e.what());
        return 1;
    }
    return 0;
}
