// The purchase order PDF ("BON DE COMMANDE") of 60 and of 200 products whose
// names take 500 characters (rows of many lines, several of them meeting a
// page's foot), written by the program's exporter, beside the same lists of
// one-line names in the same run (no row to move). Prints mean and worst.
//
//   bench_bon_de_commande [fois]
#include "core/config/defaults.h"
#include "core/services/pdf_export_service.h"
#include "support/mesure.h"
#include "support/test_support.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

std::vector<config::JsonValue> liste(int n, bool noms_longs)
{
    std::vector<config::JsonValue> items;
    for (int i = 1; i <= n; ++i) {
        QString nom = QStringLiteral("Produit %1").arg(i);
        while (noms_longs && nom.size() < 500)
            nom += QStringLiteral(" grain parfumé");
        config::JsonValue e = config::JsonValue::object();
        e.set_member(QStringLiteral("nom"), config::JsonValue::string(nom.left(500)));
        e.set_member(QStringLiteral("quantite"), config::JsonValue::number(10 + i));
        e.set_member(QStringLiteral("stock_actuel"), config::JsonValue::number(i));
        e.set_member(QStringLiteral("prix_estime"), config::JsonValue::number(1500));
        items.push_back(std::move(e));
    }
    return items;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    test_support::TempAppFolder dossier;
    const int fois = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QTemporaryDir sortie;
    const auto ecrire = [&](const std::vector<config::JsonValue>& items) {
        if (!PDFExportService::export_shopping_list(items, sortie.filePath(QStringLiteral("liste.pdf"))).ok)
            throw std::runtime_error("export refusé");
    };
    for (const int n : {60, 200}) {
        const auto longs = liste(n, true);
        const auto courts = liste(n, false);
        const bench::Mesure l = bench::mesurer(fois, [&] { ecrire(longs); }, bench::a_chaud);
        const bench::Mesure c = bench::mesurer(fois, [&] { ecrire(courts); }, bench::a_chaud);
        std::printf("Bon de commande de %d produits\n", n);
        bench::rapport("noms de 500 caractères", l, "noms d'une ligne", c);
    }
    return 0;
}
