// The management dashboard over many sales: the window built and shown (its
// figures still loading on workers), the longest the GUI thread stays busy
// while they load, and the time until every figure is shown, against the
// bare SQL of the same queries on a connection of its own (the work the
// workers do); then one pass of the alert checker over a large catalogue.
// Each line gives the mean and the worst run and the ratio to the baseline.
//
//   bench_tableau_bord [ventes lignes]      (default: both sizes, generated)
//   bench_tableau_bord --fichier shop.db    (a shop file, e.g. generer_cinq_ans's)
//
// With PELVOR_CAPTURES set to a folder, the window of the last round is
// saved there while it loads and once filled (tableau_bord_chargement.png,
// tableau_bord_rempli.png); run under Xvfb at 1366x768 for real pixels.
#include "core/db/session.h"
#include "core/services/notification/alert_checker.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "support/mesure.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/dialogs/dashboard_dialog.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace {

int g_sortie = 1;

template <class... A>
void resultat(const char* format, A... args)
{
    dprintf(g_sortie, format, args...);
}

using bench::Mesure;

void executer(QSqlQuery& q, const QString& sql, const QVariantList& binds = {})
{
    q.prepare(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

// 1000 products (every third with a carton of 12), `ventes` sales over the
// last two years, `lignes` lines spread over them.
void remplir(int ventes, int lignes)
{
    session_scope([&](Session& s) {
        s.exec(QStringLiteral("DELETE FROM \"Lignes_Facture\""));
        s.exec(QStringLiteral("DELETE FROM \"Factures\""));
        s.exec(QStringLiteral("DELETE FROM sous_unite"));
        s.exec(QStringLiteral("DELETE FROM produit"));
        QSqlQuery p = s.prepare(QStringLiteral("INSERT INTO produit (id, nom, categorie, prix_unitaire, unite_base, "
                                               "quantite_base) VALUES (?, ?, 'Rayon', 100, 'Unité', 1000)"));
        QSqlQuery su = s.prepare(QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur) VALUES (?, 'Carton', 12)"));
        for (int i = 1; i <= 1000; ++i) {
            p.bindValue(0, i);
            p.bindValue(1, QStringLiteral("Produit %1").arg(i));
            Session::exec(p);
            if (i % 3 == 0) {
                su.bindValue(0, i);
                Session::exec(su);
            }
        }
        QSqlQuery f = s.prepare(QStringLiteral("INSERT INTO \"Factures\" (\"ID_Facture\", \"Type_Facture\", "
                                               "\"Date_Facture\", \"Total_Montant\", \"Montant_Paye\") "
                                               "VALUES (?, ?, ?, ?, ?)"));
        const QDateTime debut = QDateTime::currentDateTime().addDays(-730);
        for (int i = 1; i <= ventes; ++i) {
            f.bindValue(0, i);
            f.bindValue(1, i % 10 == 0 ? QStringLiteral("ACHAT") : QStringLiteral("VENTE"));
            f.bindValue(2, debut.addSecs(qint64(i) * 730 * 86400 / ventes).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            f.bindValue(3, 1000.0 + i % 5000);
            f.bindValue(4, 1000.0 + i % 5000);
            Session::exec(f);
        }
        QSqlQuery l = s.prepare(QStringLiteral("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, \"Type_unite\", "
                                               "quantite, prix_unitaire, total) VALUES (?, ?, ?, ?, 100, ?)"));
        for (int i = 0; i < lignes; ++i) {
            const int produit = 1 + (i * 7919) % 1000;
            l.bindValue(0, 1 + i % ventes);
            l.bindValue(1, produit);
            l.bindValue(2, produit % 3 == 0 && i % 2 ? QStringLiteral("Carton") : QStringLiteral("Unité"));
            l.bindValue(3, 1 + i % 4);
            l.bindValue(4, 100.0 * (1 + i % 4));
            Session::exec(l);
        }
    });
}

// The dashboard's queries, as plain SQL on a connection of their own.
void requetes_brutes(QSqlDatabase& db)
{
    const QDate today = QDate::currentDate();
    auto jour = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    QSqlQuery q(db);
    const QString somme = QStringLiteral("SELECT COUNT(*), COALESCE(SUM(\"Total_Montant\"), 0) FROM \"Factures\" "
                                         "WHERE \"Type_Facture\" = 'VENTE'");
    const QString bornes = QStringLiteral(" AND \"Date_Facture\" >= ? AND \"Date_Facture\" < ?");
    const QList<QPair<QDate, QDate>> periodes = {{today, today},
                                                 {QDate(today.year(), today.month(), 1), today},
                                                 {QDate(today.year(), 1, 1), today},
                                                 {today.addDays(-1), today.addDays(-1)}};
    for (const auto& [d, f] : periodes) {
        executer(q, somme + bornes, {jour(d), jour(f.addDays(1))});
        q.next();
    }
    executer(q, somme);
    q.next();
    executer(q, QStringLiteral("SELECT CAST(strftime('%m', \"Date_Facture\") AS INTEGER) AS month, "
                               "COALESCE(SUM(\"Total_Montant\"), 0) FROM \"Factures\" WHERE \"Type_Facture\" = 'VENTE' "
                               "AND \"Date_Facture\" >= ? AND \"Date_Facture\" < ? GROUP BY month ORDER BY month"),
             {jour(QDate(today.year(), 1, 1)), jour(QDate(today.year() + 1, 1, 1))});
    while (q.next()) {
    }
    executer(q, QStringLiteral("SELECT p.id, p.nom, p.chemin_image, p.prix_unitaire, p.unite_base, l.\"Type_unite\", "
                               "SUM(l.quantite), SUM(l.total) FROM \"Lignes_Facture\" l "
                               "JOIN \"Factures\" f ON f.\"ID_Facture\" = l.id_facture "
                               "JOIN produit p ON p.id = l.id_produit WHERE f.\"Type_Facture\" = 'VENTE' "
                               "GROUP BY l.id_produit, l.\"Type_unite\""));
    while (q.next()) {
    }
}

struct Ouverture {
    double affiche = 0;   // built, shown and painted
    double bloque = 0;    // the longest turn of the event loop while loading
    double rendu = 0;     // the first paint of the filled window
    double rempli = 0;    // until every figure is shown
};

// One opening of the dashboard, timed as the user sees it. The GUI thread's
// stalls are the gaps between the turns of a zero-delay timer, which fires
// whenever the event loop is free.
Ouverture ouvrir(const QString& captures)
{
    Ouverture o;
    QElapsedTimer t;
    t.start();
    DashboardDialog dialogue;
    dialogue.show();
    dialogue.repaint();
    o.affiche = double(t.nsecsElapsed()) / 1e6;
    if (!captures.isEmpty())
        dialogue.grab().save(QDir(captures).filePath(QStringLiteral("tableau_bord_chargement.png")));

    QEventLoop boucle;
    QObject::connect(&dialogue, &DashboardDialog::chargement_termine, &boucle, &QEventLoop::quit);
    QElapsedTimer tour;
    tour.start();
    QTimer tic;
    tic.setInterval(0);
    QObject::connect(&tic, &QTimer::timeout, [&] {
        const double ecart = double(tour.nsecsElapsed()) / 1e6;
        o.bloque = std::max(o.bloque, ecart);
        tour.restart();
    });
    tic.start();
    if (dialogue.chargement_en_cours())
        boucle.exec();
    o.rempli = double(t.nsecsElapsed()) / 1e6;
    tic.stop();
    tour.restart();
    dialogue.repaint();
    o.rendu = double(tour.nsecsElapsed()) / 1e6;
    if (!captures.isEmpty()) {
        QTest::qWait(1200);   // the fade-in and the bars' growth
        dialogue.grab().save(QDir(captures).filePath(QStringLiteral("tableau_bord_rempli.png")));
    }
    return o;
}

void tableau_de_bord(const char* titre)
{
    constexpr int kTours = 5;
    const QString captures = qEnvironmentVariable("PELVOR_CAPTURES");
    std::vector<double> affiche, bloque, rendu, rempli;
    (void)ouvrir(QString());   // warm-up
    for (int i = 0; i < kTours; ++i) {
        const Ouverture o = ouvrir(i == kTours - 1 ? captures : QString());
        affiche.push_back(o.affiche);
        bloque.push_back(o.bloque);
        rendu.push_back(o.rendu);
        rempli.push_back(o.rempli);
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_brut"));
    db.setDatabaseName(get_manager().engine()->file_path());
    if (!db.open())
        throw std::runtime_error("ouverture impossible");
    const Mesure brut = bench::mesurer(kTours, [&] { requetes_brutes(db); }, bench::a_chaud);
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_brut"));

    const Mesure m_affiche = bench::resumer(affiche), m_bloque = bench::resumer(bloque), m_rendu = bench::resumer(rendu),
                 m_rempli = bench::resumer(rempli);
    resultat("Tableau de bord (%s)\n", titre);
    resultat("  affiché          : moyenne %8.1f ms, pire %8.1f ms   objectif : < 300 ms\n", m_affiche.moyenne,
             m_affiche.pire);
    resultat("  GUI bloqué       : moyenne %8.1f ms, pire %8.1f ms   objectif : < 16 ms\n", m_bloque.moyenne,
             m_bloque.pire);
    resultat("  premier rendu    : moyenne %8.1f ms, pire %8.1f ms\n", m_rendu.moyenne, m_rendu.pire);
    resultat("  rempli           : moyenne %8.1f ms, pire %8.1f ms\n", m_rempli.moyenne, m_rempli.pire);
    resultat("  SQL brut         : moyenne %8.1f ms, pire %8.1f ms\n", brut.moyenne, brut.pire);
    resultat("  rempli / SQL brut : %.2f\n", bench::ratio(m_rempli, brut));
}

void passe_d_alertes()
{
    session_scope([](Session& s) {
        s.exec(QStringLiteral("DELETE FROM lot"));
        s.exec(QStringLiteral("DELETE FROM produit"));
        QSqlQuery p = s.prepare(QStringLiteral("INSERT INTO produit (id, nom, prix_unitaire, unite_base, quantite_base, "
                                               "stock_min, gestion_stock) VALUES (?, ?, 100, 'Unité', ?, 5, 1)"));
        for (int i = 1; i <= 10000; ++i) {
            p.bindValue(0, i);
            p.bindValue(1, QStringLiteral("Produit %1").arg(i));
            p.bindValue(2, i % 50 == 0 ? 0 : (i % 20 == 0 ? 3 : 100));   // a few alerts, as in a shop
            Session::exec(p);
        }
        QSqlQuery l = s.prepare(QStringLiteral("INSERT INTO lot (produit_id, numero, quantite, date_peremption) "
                                               "VALUES (?, ?, 5, ?)"));
        const QDate today = QDate::currentDate();
        for (int i = 0; i < 50000; ++i) {
            l.bindValue(0, 1 + i % 10000);
            l.bindValue(1, QStringLiteral("L-%1").arg(i));
            l.bindValue(2, today.addDays(i % 100 == 0 ? -3 : 40 + i % 300).toString(QStringLiteral("yyyy-MM-dd")));
            Session::exec(l);
        }
    });
    AlertChecker checker;
    checker.check_alerts();   // the first pass announces every alert
    QCoreApplication::processEvents();
    const Mesure passe = bench::mesurer(20, [&] { checker.check_alerts(); }, bench::a_chaud);
    const Mesure detection = bench::mesurer(20, [&] { (void)checker.get_all_alerts(); }, bench::a_chaud);
    resultat("Passe d'alertes (10000 produits, 50000 lots, %d alertes) : moyenne %.1f ms, pire %.1f ms | "
                "détection seule : moyenne %.1f ms, pire %.1f ms%s\n",
                checker.derniere_nombre_alertes(), passe.moyenne, passe.pire, detection.moyenne, detection.pire,
                passe.pire < 20 ? " (sous 20 ms)" : " (AU-DESSUS DE 20 ms)");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    LoggerService::definir_niveau(spdlog::level::off);
    test_support::TempShopDatabase base;
    bench::ProgrammeDuBanc programme{"bench_tableau_bord"};
    ProcessSignals signaux;
    const QStringList args = app.arguments();
    const int option_fichier = int(args.indexOf(QStringLiteral("--fichier")));

    // The dashboard's console trace is not what is measured: it goes to
    // /dev/null, the results to the original output.
    std::fflush(stdout);
    g_sortie = dup(1);
    if (g_sortie < 0 || !freopen("/dev/null", "w", stdout))
        return 1;

    try {
        if (option_fichier > 0 && option_fichier + 1 < args.size()) {
            const QString fichier = args.at(option_fichier + 1);
            init_db(QStringLiteral("sqlite:///") + fichier);
            tableau_de_bord(qPrintable(fichier));
            return 0;
        }
        const auto generer = [](int ventes, int lignes) {
            resultat("Remplissage : %d ventes, %d lignes...\n", ventes, lignes);
            remplir(ventes, lignes);
            return QStringLiteral("%1 ventes, %2 lignes").arg(ventes).arg(lignes);
        };
        if (argc == 3) {
            tableau_de_bord(qPrintable(generer(atoi(argv[1]), atoi(argv[2]))));
        } else {
            tableau_de_bord(qPrintable(generer(100000, 300000)));
            tableau_de_bord(qPrintable(generer(500000, 1500000)));
        }
        passe_d_alertes();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Erreur : %s\n", e.what());
        return 1;
    }
    return 0;
}
