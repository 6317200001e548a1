// The ledger of the till (571) as a PDF on a shop's fifth year (a file made
// by generer_cinq_ans, its books posted as the program posts them at its
// start): over 30 days, 120 days and the year to date, through the export
// job the accounting window runs off its thread. For each period its lines,
// the CPU time and the wall time (mean and worst of a few runs), the CPU a
// line and the PDF's bytes a line, beside a baseline that writes the same
// rows' texts straight with QPainter on a QPdfWriter, a page at a time, in
// the same run. The goal: a line of the year costs at most 1.3 times a line
// of 30 days.
//
//   LOCALAPPDATA=/tmp/cinq_ans bench_grand_livre_pdf [30 120 annee]
//
// With periods given only those are written. It works on the program's own
// shop file under LOCALAPPDATA, which must be given so that a real shop's
// file is never used; the first run posts the books into it (a few
// minutes): work on a copy.
#include "comptabilite_pelvor/etats/grand_livre.h"
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "comptabilite_pelvor/utils/console.h"
#include "core/db/config.h"
#include "core/services/comptabilite/travaux_export.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "docs/police.h"
#include "support/fichier_cinq_ans.h"
#include "support/mesure.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <ctime>
#include <exception>

namespace {

double cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Tour {
    double cpu = 0;
    double mur = 0;
};

template <class F>
Tour chronometrer(F&& f)
{
    QElapsedTimer mur;
    mur.start();
    const double avant = cpu_ms();
    f();
    return {cpu_ms() - avant, double(mur.nsecsElapsed()) / 1e6};
}

// The rows' seven texts drawn one under the other, 60 a page: what any
// writer of these rows must at least do.
void ecrire_brut(const QString& chemin, const comptabilite_pelvor::etats::GrandLivreCompte& g)
{
    QPdfWriter w(chemin);
    w.setResolution(72);
    QPainter p(&w);
    p.setFont(docs::police(9));
    const double xs[] = {40, 108, 156, 213, 411, 482, 553};
    int n = 0;
    for (const auto& m : g.mouvements) {
        if (n == 60) {
            w.newPage();
            n = 0;
        }
        const double y = 60 + 12 * n++;
        const QString textes[] = {m.date.toString(QStringLiteral("dd/MM/yyyy")), m.journal, m.piece.value_or(QString()),
                                  m.libelle.left(35), QString::number(m.debit), QString::number(m.credit),
                                  QString::number(m.solde)};
        for (int c = 0; c < 7; ++c)
            p.drawText(QPointF(xs[c], y), textes[c]);
    }
}

void imprimer(const char* nom, const bench::Mesure& m)
{
    std::printf("  %-30s moyenne %10.1f ms   pire %10.1f ms\n", nom, m.moyenne, m.pire);
}

// The PDF's page count, as poppler reads it (0 when it cannot).
int pages_du_pdf(const QString& chemin)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {chemin});
    if (!p.waitForFinished(60000))
        return 0;
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    return pages.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).toInt();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!bench::trouver_le_fichier_de_cinq_ans())
        return 1;
    spdlog::set_level(spdlog::level::err);
    comptabilite_pelvor::utils::definir_sortie_console([](const QString&) {});
    ProcessSignals signaux;
    try {
        QElapsedTimer chargement;
        chargement.start();
        ComptabiliteIntegration livres(std::make_shared<comptabilite_pelvor::stockage::StockageSQLAlchemy>(DB_PATH()),
                                       std::make_shared<comptabilite_pelvor::syscohada::ChargeurPlanComptable>());
        livres.demarrer(true);
        livres.attendre_chargement();
        std::printf("Livres chargés en %.1f s (%d écritures postées)\n\n", double(chargement.elapsed()) / 1000.0,
                    livres.bilan_rattrapage().postees);

        QStringList periodes = app.arguments().mid(1);
        if (periodes.isEmpty())
            periodes = {QStringLiteral("30"), QStringLiteral("120"), QStringLiteral("annee")};
        const QDate fin = QDate::currentDate();
        QTemporaryDir dossier;
        const QString f = dossier.filePath(QStringLiteral("grand_livre.pdf"));
        const QString brut = dossier.filePath(QStringLiteral("brut.pdf"));
        comptabilite::TravauxExport travaux(livres);
        double par_ligne_30 = 0;
        for (const QString& periode : periodes) {
            const bool annee = periode == QLatin1String("annee");
            const QDate debut = annee ? QDate(fin.year(), 1, 1) : fin.addDays(1 - periode.toInt());
            const auto g = comptabilite_pelvor::etats::GrandLivreGenerator(livres.moteur()).generer(QStringLiteral("571"), debut, fin);
            const double lignes = double(g.mouvements.size());
            const int fois = annee ? 1 : g.mouvements.size() > 20000 ? 2 : 3;
            std::vector<double> cpu, mur, cpu_brut, mur_brut;
            bool ok = true;
            for (int i = 0; i < fois; ++i) {
                const Tour t = chronometrer([&] { ok = travaux.grand_livre_pdf(f, QStringLiteral("571"), debut, fin)({}).ok && ok; });
                cpu.push_back(t.cpu);
                mur.push_back(t.mur);
                const Tour b = chronometrer([&] { ecrire_brut(brut, g); });
                cpu_brut.push_back(b.cpu);
                mur_brut.push_back(b.mur);
            }
            const int pages = pages_du_pdf(f);
            const bench::Mesure c = bench::resumer(cpu);
            const double par_ligne = lignes > 0 ? c.moyenne * 1000.0 / lignes : 0;
            if (periode == QLatin1String("30"))
                par_ligne_30 = par_ligne;
            std::printf("Grand livre 571 du %s au %s : %.0f lignes, %s, %d pages, %.0f octets par ligne\n",
                        qPrintable(debut.toString(Qt::ISODate)), qPrintable(fin.toString(Qt::ISODate)), lignes,
                        ok ? "écrit" : "ÉCHEC", pages, lignes > 0 ? double(QFileInfo(f).size()) / lignes : 0.0);
            imprimer("export (CPU)", c);
            imprimer("export (mur)", bench::resumer(mur));
            imprimer("lignes écrites à la main (CPU)", bench::resumer(cpu_brut));
            imprimer("lignes écrites à la main (mur)", bench::resumer(mur_brut));
            std::printf("  CPU par ligne : %.1f us (à la main %.1f us)", par_ligne,
                        lignes > 0 ? bench::resumer(cpu_brut).moyenne * 1000.0 / lignes : 0.0);
            if (par_ligne_30 > 0 && periode != QLatin1String("30"))
                std::printf(", %.2f x celui de 30 jours   objectif : <= 1,3", par_ligne / par_ligne_30);
            std::printf("\n\n");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "échec : %s\n", e.what());
        return 1;
    }
    return 0;
}
