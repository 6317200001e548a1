// The statement pages on five years of books (500 000 entries, 1 500 000
// lines): each page's refresh, until its figures are in (the pages read on
// workers) and the longest turn of the GUI thread meanwhile, beside the bare
// facade call it makes (trial balance, balance sheet today, income statement
// from 1 January), a balance sheet date change this year and in an earlier
// year (read from the store), and the chart of accounts search's worst
// keystroke ("e", most rows kept) beside the facade's own search; and each
// page's refresh after another program stored 1 000 sales in the file,
// beside the same refresh with nothing new. Mean and worst of a few runs,
// each beside its goal.
#include "comptabilite_pelvor/comptabilite_pelvor.h"
#include "core/controllers/comptabilite_controller.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/guet.h"
#include "support/livres_cinq_ans.h"
#include "support/mesure.h"
#include "support/test_support.h"
#include "ui/widgets/comptabilite/balance_widget.h"
#include "ui/widgets/comptabilite/bilan_widget.h"
#include "ui/widgets/comptabilite/compte_resultat_widget.h"
#include "ui/widgets/comptabilite/plan_comptable_widget.h"
#include "ui/widgets/inputs/date_input.h"

#include <QApplication>
#include <QLineEdit>

#include <spdlog/spdlog.h>

#include <cstdio>

using namespace comptabilite_pelvor;
using bench::Mesure;
using bench::mesurer;

int main(int argc, char** argv)
{
    if (int code = 0; bench::est_l_autre_programme(argc, argv, code))
        return code;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    spdlog::set_level(spdlog::level::err);
    test_support::TempShopDatabase boutique;
    ProcessSignals signaux;
    const QString chemin = boutique.db_path();
    stockage::StockageSQLAlchemy(chemin).initialiser();
    std::printf("Remplissage : %d écritures, %d lignes...\n", bench::kEcritures, 3 * bench::kEcritures);
    bench::remplir_cinq_ans(chemin);

    ComptabiliteIntegration livres(std::make_shared<stockage::StockageSQLAlchemy>(chemin), bench::plan());
    ComptabiliteIntegration::definir_instance(&livres);
    livres.demarrer(true);
    livres.attendre_chargement();
    auto facade = comptabilite::ComptabiliteService::get_instance();
    const QDate aujourdhui = QDate::currentDate();
    const QDate janvier(aujourdhui.year(), 1, 1);
    constexpr int kFois = 5;
    constexpr int kNom = 34;
    // A page's read started by `declencher`, waited for; the GUI thread's
    // longest turn meanwhile beside it. `preparer` before each, untimed.
    const auto lire = [&](PageComptable& page, const char* nom, const auto& declencher, const Mesure& nu,
                          const char* objectif, const std::function<void()>& preparer = {}) {
        const auto [rempli, bloque] =
            bench::mesurer_attentes(kFois, declencher, [&] { return !page.en_chargement(); }, preparer);
        bench::ligne_objectif(nom, kNom, rempli, nu, objectif);
        std::printf("  %s GUI bloqué : moyenne %.1f ms, pire %.1f ms   objectif : < 16 ms\n",
                    bench::libelle("", kNom).c_str(), bloque.moyenne, bloque.pire);
        return rempli;
    };
    // A page's refresh after another program stored 1 000 sales, beside the
    // same refresh with nothing new, measured just before on the same books.
    const auto apres_un_autre = [&](PageComptable& page, const char* nom) {
        const Mesure rien = lire(page, "  (rien de neuf)", [&](int) { page.refresh(); }, Mesure{}, "-");
        lire(page, nom, [&](int) { page.refresh(); }, rien, "ratio < 1,5 (base : rien de neuf)", [&] {
            if (!bench::vendre_dans_un_autre_programme(chemin, 1000))
                std::fprintf(stderr, "l'autre programme n'a pas vendu\n");
        });
    };

    std::printf("Actualisation des pages / appel nu de la façade\n");
    {
        BalanceWidget page;
        const Mesure nu = mesurer(kFois, [&] { (void)facade->get_balance(); }, bench::a_chaud);
        lire(page, "balance", [&](int) { page.refresh(); }, nu, "ratio < 1,5");
    }
    {
        BilanWidget page;
        const Mesure nu = mesurer(kFois, [&] { (void)facade->get_bilan(aujourdhui); }, bench::a_chaud);
        lire(page, "bilan à ce jour", [&](int) { page.refresh(); }, nu, "ratio < 1,5");

        // A date change refreshes the page: alternate two dates of one year.
        const auto changer = [&](const char* nom, const QDate& a, const QDate& b, const Mesure& base,
                                 const char* objectif) {
            lire(page, nom, [&](int i) { page.date_bilan->set_date(i % 2 ? a : b); }, base, objectif);
        };
        const QDate hier = aujourdhui.addDays(-1).year() == aujourdhui.year() ? aujourdhui.addDays(-1) : aujourdhui;
        const Mesure nu_annee = mesurer(kFois, [&] { (void)facade->get_bilan(hier); }, bench::a_chaud);
        changer("bilan : date de cette année", hier, aujourdhui, nu_annee, "< 100 ms");
        const QDate ancienne(aujourdhui.year() - 3, 6, 30);
        const Mesure nu_avant = mesurer(kFois, [&] { (void)facade->get_bilan(ancienne); }, bench::a_chaud);
        changer("bilan : date d'une année passée", ancienne, ancienne.addDays(1), nu_avant, "< 1 000 ms");
    }
    {
        CompteResultatWidget page;
        const Mesure nu = mesurer(kFois, [&] { (void)facade->get_compte_resultat(janvier, aujourdhui); },
                                  bench::a_chaud);
        lire(page, "compte de résultat depuis janvier", [&](int) { page.refresh(); }, nu, "ratio < 1,5");
    }
    // Last: the books then hold the other program's sales.
    std::printf("Après 1 000 ventes d'un autre programme, à chaque tour / la même actualisation sans rien de neuf\n");
    {
        BalanceWidget balance;
        apres_un_autre(balance, "balance");
        BilanWidget bilan;
        apres_un_autre(bilan, "bilan à ce jour");
        CompteResultatWidget resultat;
        apres_un_autre(resultat, "compte de résultat depuis janvier");
    }
    {
        PlanComptableWidget page;
        const Mesure m = mesurer(
            kFois,
            [&] {
                page.search_input->clear();
                page.search_input->setText(QStringLiteral("e"));
            },
            bench::a_chaud);
        const Mesure nu = mesurer(kFois, [&] { (void)facade->rechercher_comptes(QStringLiteral("e")); },
                                  bench::a_chaud);
        bench::ligne_objectif("plan : frappe \"e\" (avec retour au plan)", kNom, m, nu, "< 50 ms");
    }
    ComptabiliteIntegration::definir_instance(nullptr);
    return 0;
}
