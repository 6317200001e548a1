// Writing the A4 sale invoice of 20, 100 and 1 000 lines, against laying out
// the same 1 000 rows as a bare QTextDocument table (the baseline). Prints the
// mean and the worst time of each, and the per-line ratio of 1 000 lines to 100.
#include "core/printing/pdf/facture_pdf.h"
#include "support/lancement.h"
#include "support/test_support.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <map>

namespace {

QString g_dossier;

DonneesFacturePdf facture(int lignes)
{
    DonneesFacturePdf d;
    d.numero = QStringLiteral("VTE-1");
    d.client_nom = QStringLiteral("Awa Koné");
    for (int i = 0; i < lignes; ++i) {
        LigneFacturePdf l;
        l.produit = QStringLiteral("Riz parfumé 5 kg n°%1").arg(i);
        l.prix = 1250;
        l.quantite = 2;
        l.total = 2500;
        d.total += l.total;
        d.lignes.push_back(l);
    }
    return d;
}

std::map<std::string, double> g_pire;

void BM_Facture(benchmark::State& state)
{
    const DonneesFacturePdf d = facture(int(state.range(0)));
    const QString chemin = QDir(g_dossier).filePath(QStringLiteral("bench.pdf"));
    g_pire["BM_Facture/" + std::to_string(state.range(0))] = bench::pire_des_iterations(state, [&] {
        FacturePDFGenerator g(d, chemin);
        if (!g.generate().ok)
            state.SkipWithError("facture non écrite");
    });
}

// The same rows in a plain QTextDocument table laid out for a PDF page.
void BM_TableBrute(benchmark::State& state)
{
    const int lignes = int(state.range(0));
    g_pire["BM_TableBrute/" + std::to_string(state.range(0))] = bench::pire_des_iterations(state, [&] {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        QPdfWriter w(&b);
        w.setResolution(72);
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&w);
        QTextCursor c(&doc);
        c.beginEditBlock();
        QTextTable* table = c.insertTable(lignes + 1, 4);
        for (int r = 1; r <= lignes; ++r) {
            table->cellAt(r, 0).firstCursorPosition().insertText(QStringLiteral("Riz parfumé 5 kg n°%1").arg(r));
            table->cellAt(r, 1).firstCursorPosition().insertText(QStringLiteral("1 250"));
            table->cellAt(r, 2).firstCursorPosition().insertText(QStringLiteral("2"));
            table->cellAt(r, 3).firstCursorPosition().insertText(QStringLiteral("2 500 FCFA"));
        }
        c.endEditBlock();
        doc.setPageSize(QSizeF(595, 842));
        benchmark::DoNotOptimize(doc.pageCount());
    });
}

BENCHMARK(BM_Facture)->Arg(20)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableBrute)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    test_support::TempShopDatabase base;
    g_dossier = base.folder();

    benchmark::Initialize(&argc, argv);
    bench::Rapporteur rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();

    bench::imprimer(rapport, g_pire);
    const double cent = rapport.temps["BM_Facture/100"];
    const double mille = rapport.temps["BM_Facture/1000"];
    if (cent > 0 && mille > 0)
        std::printf("Par ligne, 1 000 lignes / 100 lignes : %.2f (objectif < 1.5) ; 20 lignes : %.1f ms (objectif < 150)\n",
                    (mille / 1000) / (cent / 100), rapport.temps["BM_Facture/20"]);
    return 0;
}
