// The stock-movement history PDF of one product with packagings: 10 000
// movements beside 1 000, laid out and written through the history
// exporter. The time per movement row of the long one against the short one
// shows whether the document grows linearly. Prints mean and worst.
//
//   bench_historique_pdf [long] [court]
#include "core/services/export_pdf_service.h"
#include "support/mesure.h"
#include "support/test_support.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

// Rows are generated from the index alone, so two calls with the same n give the same list. The
// stock is chained: each row starts from the stock the row before it left, as with 100000 + 1 =
// 100001, then 100001 - 2 = 99999.
std::vector<MouvementDict> mouvements(int n)
{
    static const char* types[] = {"ENTREE", "SORTIE", "SORTIE", "AJUSTEMENT"};
    std::vector<MouvementDict> v;
    v.reserve(std::size_t(n));
    double stock = 100000;
    // Quantities and types repeat together every 60 rows, with 225 units in and 705 out, a fall of
    // 8 per row on average. The default 10 000 rows thus end near 20 000, still above zero.
    for (int i = 0; i < n; ++i) {
        MouvementDict m;
        m.id = i + 1;
        m.date = QStringLiteral("05/03/2025 14:07");
        m.type = QString::fromLatin1(types[i % 4]);
        m.quantite = 1 + i % 30;
        m.unite = QStringLiteral("Unité");
        m.quantite_base = m.quantite;
        m.stock_avant = stock;
        // An AJUSTEMENT lowers the stock just as a SORTIE does; only ENTREE raises it.
        stock += m.type == QLatin1String("ENTREE") ? m.quantite : -m.quantite;
        m.stock_apres = stock;
        m.prix = i % 3 ? 1500 : 0;
        m.motif = QStringLiteral("Vente comptoir");
        v.push_back(m);
    }
    return v;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is built, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    test_support::TempAppFolder dossier;

    // Text that isn't a number converts to 0 and is raised to the minimum: "abc" gives 100 here,
    // not the default 10000.
    const int n_long = argc > 1 ? std::max(100, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;
    const int n_court = argc > 2 ? std::max(10, QString::fromLocal8Bit(argv[2]).toInt()) : 1000;
    Produit p;
    p.nom = QStringLiteral("Riz parfumé 5 kg");
    p.unite_base = QStringLiteral("Unité");
    p.quantite_base = 99999;
    for (const auto& [nom, facteur] : {std::pair{"Paquet", 6.0}, std::pair{"Carton", 24.0}}) {
        SousUnite su;
        su.nom = QString::fromLatin1(nom);
        su.facteur = facteur;
        p.sous_unites.push_back(su);
    }
    const auto longs = mouvements(n_long);
    const auto courts = mouvements(n_court);
    QTemporaryDir sortie;
    ExportPDFService service;
    // A refused export throws, and nothing here catches it, so a failed run ends the program
    // instead of being timed as a fast one.
    const auto exporter = [&](const std::vector<MouvementDict>& m, const char* nom) {
        if (!service.exporter_historique(m, p, QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025"),
                                         QStringLiteral("Tous"), sortie.filePath(QString::fromLatin1(nom)))
                 .ok)
            throw std::runtime_error("export refusé");
    };
    std::printf("Historique PDF : %d mouvements à côté de %d\n", n_long, n_court);
    std::fflush(stdout);
    const bench::Mesure court = bench::mesurer(5, [&] { exporter(courts, "court.pdf"); }, bench::a_chaud);
    const bench::Mesure lg = bench::mesurer(3, [&] { exporter(longs, "long.pdf"); }, bench::a_chaud);

    // Scales the long time to the short row count, which makes the printed ratio a per-row one.
    // With 1 000 and 10 000 rows k is 0.1, so 500 ms becomes 50 ms.
    const double k = double(n_court) / double(n_long);
    const bench::Mesure par_ligne_long{lg.moyenne * k, lg.pire * k};
    bench::ligne("historique court", court);
    bench::ligne("historique long", lg);
    bench::rapport("long, ramené au nombre de lignes du court", par_ligne_long, "court", court);
    std::printf("objectif : temps par ligne du long / du court < 1.5\n");
    return 0;
}
