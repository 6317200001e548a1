// Writing the A4 sale invoice of 20, 100 and 1 000 lines, each beside the
// same rows written to a PDF by a bare QPdfWriter and QPainter (the
// baseline). Prints the mean, the worst and the ratio of each, and the
// per-line ratio of 1 000 lines to 100.
#include "core/printing/pdf/facture_pdf.h"
#include "core/services/logger_service.h"
#include "support/mesure.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

namespace {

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

// The shortest road to the same document: a bare QPdfWriter and QPainter
// writing the header, each line's four cells and the total, a new A4 page
// whenever the next row does not fit, to the same file.
void facture_brute(const DonneesFacturePdf& d, const QString& chemin)
{
    QPdfWriter w(chemin);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setResolution(300);
    QPainter p(&w);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    const int hauteur = w.height();
    const int ligne = p.fontMetrics().height() * 2;
    const int colonnes[] = {0, 1200, 1700, 2000};
    int y = ligne * 6;
    auto entete = [&] {
        p.drawText(0, y, QStringLiteral("Produit"));
        p.drawText(colonnes[1], y, QStringLiteral("Prix"));
        p.drawText(colonnes[2], y, QStringLiteral("Qté"));
        p.drawText(colonnes[3], y, QStringLiteral("Total"));
        y += ligne;
    };
    p.drawText(0, ligne, QStringLiteral("FACTURE ") + d.numero.value_or(QString()));
    p.drawText(0, ligne * 2, d.client_nom.value_or(QString()));
    entete();
    for (const LigneFacturePdf& l : d.lignes) {
        if (y + ligne > hauteur - ligne * 3) {
            w.newPage();
            y = ligne * 2;
            entete();
        }
        p.drawText(0, y, l.produit.value_or(QString()));
        p.drawText(colonnes[1], y, QString::number(l.prix, 'f', 0));
        p.drawText(colonnes[2], y, QString::number(l.quantite, 'f', 0));
        p.drawText(colonnes[3], y, QString::number(l.total, 'f', 0) + QStringLiteral(" FCFA"));
        y += ligne;
    }
    p.drawText(colonnes[2], y + ligne, QStringLiteral("TOTAL ") + QString::number(d.total, 'f', 0));
    p.end();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    test_support::TempShopDatabase base;
    // Each invoice written says so in the log: not what is timed.
    LoggerService::get_instance().get_logger(QStringLiteral("core.printing.pdf.facture_pdf"))->set_level(spdlog::level::warn);
    const QString chemin = QDir(base.folder()).filePath(QStringLiteral("bench.pdf"));
    const QString chemin_brut = QDir(base.folder()).filePath(QStringLiteral("bench_brut.pdf"));

    std::map<int, bench::Mesure> programme;
    for (const int n : {20, 100, 1000}) {
        const DonneesFacturePdf d = facture(n);
        const int tours = n >= 1000 ? 5 : 20;
        programme[n] = bench::mesurer(
            tours,
            [&] {
                FacturePDFGenerator g(d, chemin);
                if (!g.generate().ok)
                    throw std::runtime_error("facture non écrite");
            },
            bench::a_chaud);
        const bench::Mesure brut = bench::mesurer(tours, [&] { facture_brute(d, chemin_brut); }, bench::a_chaud);
        const std::string nom = "facture de " + std::to_string(n) + " lignes";
        bench::rapport(nom.c_str(), programme[n], "QPdfWriter et QPainter nus", brut);
    }
    const double cent = programme[100].moyenne, mille = programme[1000].moyenne;
    if (cent > 0 && mille > 0)
        std::printf("Par ligne, 1 000 lignes / 100 lignes : %.2f (objectif < 1.5) ; 20 lignes : %.1f ms (objectif < 150)\n",
                    (mille / 1000) / (cent / 100), programme[20].moyenne);
    return 0;
}
