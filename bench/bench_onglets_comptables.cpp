// The ledger tabs on five years of books (500 000 entries, 1 500 000 lines;
// this year about 100 000 entries): each tab's refresh on its default view
// (journal and entries from 1 January, 571's ledger from a year back, read
// from the store), until its figures are in (the tabs read on workers) and
// the longest turn of the GUI thread meanwhile, beside the bare facade call
// it makes; the ledger's account list built and shown; and the memory the
// filled tabs keep. Mean and worst of a few runs, each beside its goal.
#include "comptabilite_pelvor/comptabilite_pelvor.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/comptabilite_service.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "support/guet.h"
#include "support/livres_cinq_ans.h"
#include "support/mesure.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/comptabilite/ecriture_widget.h"
#include "ui/widgets/comptabilite/grand_livre_widget.h"
#include "ui/widgets/comptabilite/journal_widget.h"
#include "ui/widgets/inputs/date_input.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QAbstractItemModel>
#include <QTableView>

#include <spdlog/spdlog.h>

#include <cstdio>

using namespace comptabilite_pelvor;
using bench::Mesure;
using bench::mesurer;

namespace {

double rss_mo()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void ligne(const char* nom, const std::pair<Mesure, Mesure>& lu, const Mesure& b, double avant_mo)
{
    bench::ligne_objectif(nom, 30, lu.first, b, "< 1 000 ms et ratio < 1,5");
    std::printf("  %s GUI bloqué : moyenne %.1f ms, pire %.1f ms   objectif : < 16 ms\n",
                bench::libelle("", 30).c_str(), lu.second.moyenne, lu.second.pire);
    std::printf("  %s mémoire ajoutée : %.0f Mo   objectif : < 100 Mo\n", bench::libelle("", 30).c_str(),
                rss_mo() - avant_mo);
}

// A tab's read, waited for; `preparer` before each, untimed.
std::pair<Mesure, Mesure> lectures(PageComptable& page, int fois, const std::function<void()>& preparer = {})
{
    return bench::mesurer_attentes(fois, [&](int) { page.refresh(); }, [&] { return !page.en_chargement(); }, preparer);
}

// The same refresh after another program stored 1 000 sales in the file,
// beside the refresh with nothing new, measured just before on the same books.
void apres_un_autre(PageComptable& page, const QString& chemin, const char* nom, int fois)
{
    const Mesure rien_de_neuf = lectures(page, fois).first;
    const auto m = lectures(page, fois, [&] {
        if (!bench::vendre_dans_un_autre_programme(chemin, 1000))
            std::fprintf(stderr, "l'autre programme n'a pas vendu\n");
    });
    bench::ligne_objectif(nom, 30, m.first, rien_de_neuf, "ratio < 1,5 (base : rien de neuf)");
    std::printf("  %s GUI bloqué : moyenne %.1f ms, pire %.1f ms   objectif : < 16 ms\n",
                bench::libelle("", 30).c_str(), m.second.moyenne, m.second.pire);
}

} // namespace

int main(int argc, char** argv)
{
    if (int code = 0; bench::est_l_autre_programme(argc, argv, code))
        return code;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    spdlog::set_level(spdlog::level::err);
    LoggerService::definir_niveau(spdlog::level::err);
    test_support::TempShopDatabase boutique;
    bench::ProgrammeDuBanc programme{"bench_onglets_comptables"};
    ProcessSignals signaux;
    const QString chemin = boutique.db_path();
    stockage::StockageSQLAlchemy(chemin).initialiser();
    std::printf("Remplissage : %d écritures, %d lignes...\n", bench::kEcritures, 3 * bench::kEcritures);
    bench::remplir_cinq_ans(chemin);

    auto chargeur = std::make_shared<ChargeurPlanComptable>();
    chargeur->charger();
    ComptabiliteIntegration livres(std::make_shared<stockage::StockageSQLAlchemy>(chemin), chargeur);
    ComptabiliteIntegration::definir_instance(&livres);
    livres.demarrer(true);
    livres.attendre_chargement();
    auto facade = comptabilite::ComptabiliteService::get_instance();
    const QDate aujourdhui = QDate::currentDate();
    const QDate janvier(aujourdhui.year(), 1, 1);
    const QDate il_y_a_un_an = aujourdhui.addYears(-1);
    constexpr int kFois = 5;

    std::printf("Actualisation des onglets (vue par défaut) / appel nu de la façade\n");
    {
        const double avant = rss_mo();
        JournalWidget journal;
        const auto m = lectures(journal, kFois);
        const Mesure nu = mesurer(kFois, [&] { (void)facade->get_journal(janvier, aujourdhui, std::nullopt); },
                                  bench::a_chaud);
        std::printf("  (%d lignes)\n", int(journal.lignes.size()));
        ligne("journal depuis le 1er janvier", m, nu, avant);
    }
    {
        const double avant = rss_mo();
        EcritureWidget ecritures;
        const auto m = lectures(ecritures, kFois);
        const Mesure nu = mesurer(
            kFois, [&] { (void)facade->get_ecritures(janvier, aujourdhui, std::nullopt); },
            bench::a_chaud);
        std::printf("  (%d écritures)\n", int(ecritures.ecritures.size()));
        ligne("écritures depuis le 1er janvier", m, nu, avant);
    }
    // The ledger's frame with its 1 400 accounts, built, shown and painted;
    // beside it, the shortest road to the list alone: a bare combo box
    // filled item by item.
    const Mesure cadre = mesurer(kFois, [] {
        GrandLivreWidget w;
        w.resize(1100, 650);
        w.show();
        w.repaint();
    }, bench::a_chaud);
    const auto plan = bench::plan();
    const Mesure liste_nue = mesurer(kFois, [&plan] {
        QComboBox c;
        c.setEditable(true);
        for (const auto& compte : plan->comptes)
            c.addItem(compte->code + QStringLiteral(" - ") + compte->libelle);
        c.show();
        c.repaint();
    }, bench::a_chaud);
    bench::ligne_objectif("grand livre : cadre construit et peint", 30, cadre, liste_nue,
                          "ouverture < 300 ms (base : la liste seule, QComboBox nu rempli par addItem)");
    const double avant = rss_mo();
    GrandLivreWidget grand_livre;
    grand_livre.combo_compte->setCurrentIndex(
        grand_livre.combo_compte->findText(QStringLiteral("   571 - "), Qt::MatchStartsWith));
    const auto m = lectures(grand_livre, kFois);
    const Mesure nu = mesurer(
        kFois, [&] { (void)facade->get_grand_livre_mouvements(QStringLiteral("571"), il_y_a_un_an, aujourdhui); },
        bench::a_chaud);
    std::printf("  (%d mouvements)\n", grand_livre.table->model()->rowCount() - 2);
    ligne("grand livre 571 sur un an", m, nu, avant);
    // Last: the books then hold the other program's sales.
    std::printf("Après 1 000 ventes d'un autre programme, à chaque tour / la même actualisation sans rien de neuf\n");
    {
        JournalWidget journal;
        apres_un_autre(journal, chemin, "journal depuis le 1er janvier", kFois);
        EcritureWidget ecritures;
        apres_un_autre(ecritures, chemin, "écritures depuis le 1er janvier", kFois);
    }
    apres_un_autre(grand_livre, chemin, "grand livre 571 sur un an", kFois);
    ComptabiliteIntegration::definir_instance(nullptr);
    return 0;
}
