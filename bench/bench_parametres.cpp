// The settings window: opening it (every page built and loaded) beside the
// bare builds and loads of the same pages, and a page switch with its reload. The
// printer page over 50 spooler printers with its load, and the invoicing
// page, beside a bare widget build; an invoicing preview beside a bare
// document of the same rows. Prints mean and worst times and the ratios.
#include "core/controllers/auth_controller.h"
#include "core/controllers/parametres/parametres.h"
#include "core/db/session.h"
#include "core/platform/spooler.h"
#include "support/lancement.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/dialogs/parametre_dialog.h"
#include "ui/widgets/parametres/boutique_widget.h"
#include "ui/widgets/parametres/choix_modele_reportlab.h"
#include "ui/widgets/parametres/entreprise_widget.h"
#include "ui/widgets/parametres/facturation_widget.h"
#include "ui/widgets/parametres/imprimante_widget.h"
#include "ui/widgets/parametres/installation_widget.h"
#include "ui/widgets/parametres/mode_widget.h"
#include "ui/widgets/parametres/page_parametres.h"
#include "ui/widgets/parametres/plan_comptable_param_widget.h"
#include "ui/widgets/parametres/produit_widget.h"
#include "ui/widgets/parametres/sauvegarde_widget.h"
#include "ui/widgets/parametres/utilisateur_widget.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// Worst time of each benchmark, under the name its function passes to mesurer. It is filled while
// the benchmarks run and handed to bench::imprimer at the end of main. The library may call a
// function several times while it settles the iteration count; each call overwrites the entry, so
// the last one stays.
std::map<std::string, double> g_pire;
// Global because a benchmark function receives only its State. main must set it before the run:
// BM_DocumentNu writes its PDF there.
QString g_dossier;

// Runs f as the body of the measured loop. Objects local to f are destroyed before
// bench::evenements() is called, and both that destruction and that call count in the time.
template <class F>
void mesurer(benchmark::State& state, const std::string& nom, F&& f)
{
    g_pire[nom] = bench::pire_des_iterations(state, [&] {
        f();
        bench::evenements();
    });
}

void BM_OuvrirFenetre(benchmark::State& state)
{
    mesurer(state, "BM_OuvrirFenetre", [] { ParametreDialog d; });
}

// The window's ten pages built bare (no window, menu or scroll areas), each
// data page then filled from its controller as the window fills it: the same
// work by the shortest road.
void BM_PagesSeules(benchmark::State& state)
{
    // The controllers are built once, outside the measured loop, so only their charger() calls are
    // timed.
    EntrepriseController entreprise;
    BoutiqueController boutique;
    FacturationController facturation;
    ImprimanteController imprimante;
    SauvegardeController sauvegarde;
    ProduitParamController produit;
    mesurer(state, "BM_PagesSeules", [&] {
        EntrepriseWidget e;
        BoutiqueWidget b;
        FacturationWidget f;
        ImprimanteWidget i;
        SauvegardeWidget s;
        InstallationWidget inst;
        // There may be no current session; the users page is then built with a null service.
        AuthController* session = AuthController::session_courante();
        UtilisateurWidget u(session ? &session->auth_service() : nullptr);
        ProduitWidget p;
        // This page's constructor can throw. A label takes its place so that the iteration goes on
        // with the other pages, and the pointer is a plain QWidget to hold either one.
        std::unique_ptr<QWidget> plan;
        try {
            plan = std::make_unique<PlanComptableParamWidget>();
        } catch (const std::exception&) {
            plan = std::make_unique<QLabel>(QStringLiteral("Le plan comptable n'a pas pu être chargé"));
        }
        ModeWidget m;
        // Only these six pages are filled; the other four are just built. The pointers refer to
        // locals of this iteration and must not outlive it.
        const std::pair<QWidget*, BaseParametreController*> donnees[] = {
            {&e, &entreprise}, {&b, &boutique}, {&f, &facturation}, {&i, &imprimante}, {&s, &sauvegarde}, {&p, &produit}};
        for (const auto& [page, controleur] : donnees) {
            // The load comes before the cast, so its cost counts even for a page that does not
            // implement RecoitParametres, which is then left unfilled.
            const QVariantMap params = controleur->charger();
            if (auto* recoit = dynamic_cast<parametres_ui::RecoitParametres*>(page))
                recoit->set_parametres(params);
        }
    });
}

void BM_ChangerPage(benchmark::State& state)
{
    // One window serves the whole run: its construction stays out of the figure.
    ParametreDialog d;
    int page = 0;
    mesurer(state, "BM_ChangerPage", [&] {
        // Advancing before the call gives 1, 2, 3, 0, 1 and so on, so two calls in a row never ask
        // for the same page.
        page = (page + 1) % 4;   // the four data pages in the program, each reloaded
        d.changer_page(page);
    });
}

void BM_PageImprimante(benchmark::State& state)
{
    ImprimanteController c;
    mesurer(state, "BM_PageImprimante", [&] {
        ImprimanteWidget page;
        page.set_parametres(c.charger());
    });
}

void BM_PageFacturation(benchmark::State& state)
{
    FacturationController c;
    mesurer(state, "BM_PageFacturation", [&] {
        FacturationWidget page;
        page.set_parametres(c.charger());
    });
}

void BM_WidgetNu(benchmark::State& state)
{
    mesurer(state, "BM_WidgetNu", [] {
        // The twenty children belong to w, which deletes them at the end of the iteration;
        // creation and destruction are both timed.
        QWidget w;
        for (int i = 0; i < 20; ++i)
            new QWidget(&w);
    });
}

DonneesModele echantillon()
{
    DonneesModele d;
    d.numero = QStringLiteral("FAC-0001");
    d.date = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    d.client_nom = QStringLiteral("Client Test");
    d.client_tel = QStringLiteral("66 55 44 33");
    // Nothing here computes the total: 15000 + 15000 + 7500 = 37500. Changing a line means
    // changing its amount and this sum by hand.
    d.total = 37500;
    d.lignes = {{QStringLiteral("Riz 5kg"), 3, 5000, 15000},
                {QStringLiteral("Huile 2L"), 2, 7500, 15000},
                {QStringLiteral("Sucre 1kg"), 5, 1500, 7500}};
    return d;
}

void BM_Apercu(benchmark::State& state)
{
    const DonneesModele d = echantillon();
    mesurer(state, "BM_Apercu", [&] {
        if (apercus::generer(QStringLiteral("classique"), d).isEmpty())
            state.SkipWithError("non écrit");
    });
}

void BM_DocumentNu(benchmark::State& state)
{
    // Same three rows as echantillon(), with the amounts already written as text. The document is
    // assembled once, so the loop times only its saving, to the same path at each iteration.
    std::vector<std::vector<docs::Cellule>> rangs = {{"Riz 5kg", "3", "5 000 F", "15 000 F"},
                                                    {"Huile 2L", "2", "7 500 F", "15 000 F"},
                                                    {"Sucre 1kg", "5", "1 500 F", "7 500 F"}};
    docs::Document doc;
    doc.ajouter(docs::Tableau(rangs));
    mesurer(state, "BM_DocumentNu", [&] {
        if (!doc.enregistrer(QDir(g_dossier).filePath(QStringLiteral("nu.pdf"))).ok)
            state.SkipWithError("non écrit");
    });
}

// These macros register the functions before main starts; nothing runs until
// RunSpecifiedBenchmarks, once main has prepared the shop.
BENCHMARK(BM_OuvrirFenetre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagesSeules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangerPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageImprimante)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFacturation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidgetNu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Apercu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentNu)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the first widget is built.
    QApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    test_support::TempShopDatabase base;
    bench::ProgrammeDuBanc programme{"bench_parametres"};
    g_dossier = base.folder();
    auto spooler = std::make_shared<platform::FileSpooler>(base.folder() + QStringLiteral("/imprimantes"));
    // Printer 7 alone gets the true flag, and it is also the name saved below as nom_imprimante,
    // so the two must change together.
    for (int i = 0; i < 50; ++i)
        spooler->add_printer(QStringLiteral("Imprimante %1").arg(i), i == 7);
    platform::set_spooler(spooler);
    // Written before the run so that the company and printing loads find stored values.
    session_scope([](Session& s) {
        parametres::stockage::ecrire_tout(s, QStringLiteral("entreprise"), {{"nom_entreprise", "Chez Fatou"}, {"telephone", "0102"}});
        parametres::stockage::ecrire_tout(s, QStringLiteral("impression"),
                                          {{"type_impression", "thermal"}, {"nom_imprimante", "Imprimante 7"}});
    });
    // Takes the library's own options out of argv, such as a filter that leaves benchmarks out.
    benchmark::Initialize(&argc, argv);
    bench::Rapporteur rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    bench::imprimer(rapport, g_pire);
    const auto t = [&](const char* n) { return rapport.temps[n]; };
    // Printed only when the divisor has a time. For example, 300 ms for the window over 200 ms for
    // the pages prints 1.50, just missing the goal of under 1.5.
    if (t("BM_PagesSeules") > 0)
        std::printf("Fenêtre / pages seules : %.2f (objectif < 1.5, fenêtre < 500 ms) ; changement de page %.2f ms (objectif < 16)\n",
                    t("BM_OuvrirFenetre") / t("BM_PagesSeules"), t("BM_ChangerPage"));
    if (t("BM_WidgetNu") > 0 && t("BM_DocumentNu") > 0)
        std::printf("Imprimante %.1f ms, facturation %.1f ms (objectif < 50) ; aperçu / document nu : %.2f (aperçu %.1f ms, objectif < 300)\n",
                    t("BM_PageImprimante"), t("BM_PageFacturation"), t("BM_Apercu") / t("BM_DocumentNu"), t("BM_Apercu"));
    // The goals are only printed: missing one does not change the exit code.
    return 0;
}
