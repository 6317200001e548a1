// The accounting exports on five years of books (1 500 000 lines): the copy
// of the books the GUI thread takes, the workbook of this year (loaded books)
// and of an earlier one (read from the store) beside the same cells written
// straight by libxlsxwriter, the whole book refused, and the memory the
// workbook, the Banana archive and the JSON document add. Mean and worst of
// a few runs, each beside its baseline and goal.
#include "comptabilite_pelvor/comptabilite_pelvor.h"
#include "comptabilite_pelvor/etats/tri.h"
#include "comptabilite_pelvor/utils/console.h"
#include "core/services/comptabilite/travaux_export.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/livres_cinq_ans.h"
#include "support/mesure.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <spdlog/spdlog.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace comptabilite_pelvor;
using bench::Mesure;
using bench::mesurer;

namespace {

// The journal's and the ledger's cells and the trial balance, straight to
// libxlsxwriter: the shortest road to the same workbook's bulk.
void ecrire_brut(const MoteurComptable& m, const QString& chemin, const QDate& debut, const QDate& fin)
{
    // In constant memory mode libxlsxwriter keeps only the current row in memory and flushes it
    // when a later one begins, so each sheet must be filled from top to bottom; r only ever grows
    // within a sheet for that reason.
    lxw_workbook_options o{};
    o.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(chemin).constData(), &o);
    lxw_worksheet* balance = workbook_add_worksheet(wb, "Balance");
    lxw_row_t r = 4;
    // The trial balance takes the end date alone, while the two sheets after it are cut to
    // debut..fin, both days included.
    for (const auto& b : etats::BalanceGenerator(m).generer(fin)) {
        worksheet_write_string(balance, r, 0, b.code.toUtf8().constData(), nullptr);
        worksheet_write_string(balance, r, 1, b.libelle.toUtf8().constData(), nullptr);
        worksheet_write_number(balance, r, 2, double(b.total_debit), nullptr);
        worksheet_write_number(balance, r, 3, double(b.total_credit), nullptr);
        ++r;
    }
    const auto ecritures = etats::ecritures_par_date(m);
    // Lines are grouped by account through pointers into the books of m, which must not change
    // before the workbook is closed. Within an account they keep the order of ecritures; the
    // accounts themselves come out in whatever order the hash gives.
    QHash<QString, std::vector<std::pair<const modeles::Ecriture*, const modeles::LigneEcriture*>>> livre;
    for (const auto* e : ecritures)
        if (e->date >= debut && e->date <= fin)
            for (const auto& l : e->lignes)
                livre[l.compte].push_back({e, &l});
    lxw_worksheet* gl = workbook_add_worksheet(wb, "Grand livre");
    r = 3;
    for (auto it = livre.cbegin(); it != livre.cend(); ++it) {
        // The account code takes a row of its own, so its first movement lands on the next one.
        worksheet_write_string(gl, r++, 0, it.key().toUtf8().constData(), nullptr);
        // The running balance restarts at zero for each account and carries nothing over from
        // before debut: a debit of 500 then a credit of 200 writes 500, then 300.
        qint64 solde = 0;
        for (const auto& [e, l] : it.value()) {
            solde += l->debit - l->credit;
            worksheet_write_string(gl, r, 2, e->date.toString(Qt::ISODate).toUtf8().constData(), nullptr);
            worksheet_write_string(gl, r, 3, e->journal.toUtf8().constData(), nullptr);
            worksheet_write_string(gl, r, 4, e->piece.value_or(QString()).toUtf8().constData(), nullptr);
            worksheet_write_string(gl, r, 5, e->libelle.toUtf8().constData(), nullptr);
            worksheet_write_number(gl, r, 6, double(l->debit), nullptr);
            worksheet_write_number(gl, r, 7, double(l->credit), nullptr);
            worksheet_write_number(gl, r, 8, double(solde), nullptr);
            ++r;
        }
        // Leaves one empty row between two accounts.
        ++r;
    }
    lxw_worksheet* j = workbook_add_worksheet(wb, "Journal");
    r = 4;
    for (const auto* e : ecritures) {
        // Same inclusive bounds as the ledger, so both sheets hold the same lines.
        if (e->date < debut || e->date > fin)
            continue;
        for (const auto& l : e->lignes) {
            worksheet_write_string(j, r, 0, e->date.toString(Qt::ISODate).toUtf8().constData(), nullptr);
            worksheet_write_string(j, r, 1, e->journal.toUtf8().constData(), nullptr);
            worksheet_write_string(j, r, 2, e->piece.value_or(QString()).toUtf8().constData(), nullptr);
            worksheet_write_string(j, r, 3, e->libelle.toUtf8().constData(), nullptr);
            worksheet_write_string(j, r, 4, l.compte.toUtf8().constData(), nullptr);
            worksheet_write_number(j, r, 5, double(l.debit), nullptr);
            worksheet_write_number(j, r, 6, double(l.credit), nullptr);
            ++r;
        }
    }
    // Closing assembles the xlsx file and frees the workbook with its sheets, so this cost belongs
    // to the baseline's time.
    workbook_close(wb);
}

void ligne(const char* nom, const Mesure& a, const Mesure& b, const char* objectif)
{
    bench::ligne_objectif(nom, 48, a, b, objectif);
}

// The peak memory a call adds to the process, in MB: the resident set
// sampled every few milliseconds while it runs, against its size before.
template <class F>
double ajout_memoire(F&& f)
{
    malloc_trim(0);  // what earlier runs freed goes back first
    const double avant = bench::memoire_mo();
    std::atomic<bool> fini{false};
    // Starting from the size before the call means a run too short to be sampled still has a valid
    // peak.
    std::atomic<double> pic{avant};
    std::thread sondeur([&] {
        while (!fini) {
            // Only this thread writes pic while f runs, so a separate load and store lose no
            // update. A peak that rises and falls between two samples goes unseen.
            pic = std::max(pic.load(), bench::memoire_mo());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    f();
    // The sampler uses this function's locals by reference, so it is stopped and joined before
    // they are read for the result or go out of scope.
    fini = true;
    sondeur.join();
    // One more reading catches memory still held when f returns. With 300 MB before, a sampled
    // peak of 380 and 350 at the end, the result is 80.
    return std::max(0.0, std::max(pic.load(), bench::memoire_mo()) - avant);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    spdlog::set_level(spdlog::level::err);
    comptabilite_pelvor::utils::definir_sortie_console([](const QString&) {});
    // Declared before the books so that it is destroyed after them: the shop's database outlives
    // the integration that uses it.
    test_support::TempShopDatabase boutique;
    ProcessSignals signaux;
    QTemporaryDir dir;
    const QString gros = boutique.db_path();
    stockage::StockageSQLAlchemy(gros).initialiser();
    std::printf("Remplissage : %d écritures, %d lignes...\n", bench::kEcritures, 3 * bench::kEcritures);
    bench::remplir_cinq_ans(gros);
    ComptabiliteIntegration livres(std::make_shared<stockage::StockageSQLAlchemy>(gros), bench::plan());
    livres.demarrer(true);
    // Everything below reads the loaded books, so the loading has to be over before the engine is
    // taken.
    livres.attendre_chargement();
    MoteurComptable& moteur = livres.moteur();
    std::printf("  %zu écritures de l'année en mémoire\n", moteur.ecritures.size());

    const Mesure copie = mesurer(20, [&] { (void)exports::instantane(moteur); }, bench::a_chaud);
    std::printf("Copie des livres (fil de l'interface)        moyenne %.2f ms, pire %.2f ms   objectif : < 16 ms\n",
                copie.moyenne, copie.pire);

    comptabilite::TravauxExport travaux(livres);
    const QString f = dir.filePath(QStringLiteral("classeur.xlsx"));
    const QString brut = dir.filePath(QStringLiteral("brut.xlsx"));
    const int annee = QDate::currentDate().year();

    // 0 is the current year, 2 the year two years back: run in 2025, the periods are 2025 and
    // 2023.
    for (int decalage : {0, 2}) {
        const QDate debut(annee - decalage, 1, 1), fin(annee - decalage, 12, 31);
        std::printf("Classeur de %d (%s)\n", debut.year(), decalage ? "lu dans le magasin" : "livres chargés");
        bool ok = true;
        double ajout = 0;
        const Mesure classeur = mesurer(3, [&] {
            // classeur() returns a job that is run at once on this thread, so preparation and
            // writing are both timed, along with the sampler's last sleep of about 5 ms. The call
            // stands left of && so that a failed run does not skip the next ones; ajout keeps the
            // worst of the three.
            ajout = std::max(ajout, ajout_memoire([&] { ok = travaux.classeur(f, debut, fin)({}).ok && ok; }));
        });
        // The baseline writes from books that hold the year, read outside its timing.
        std::unique_ptr<MoteurComptable> anciens = decalage ? livres.moteur_depuis(debut, fin) : nullptr;
        // anciens owns the earlier year's books and lives until the end of this turn, so the
        // reference holds throughout the baseline.
        const MoteurComptable& source = anciens ? *anciens : moteur;
        const Mesure direct = mesurer(3, [&] { ecrire_brut(source, brut, debut, fin); });
        ligne(ok ? "  export / cellules écrites directement" : "  export ÉCHOUÉ / cellules directes", classeur, direct,
              "ratio < 1,5");
        std::printf("  mémoire ajoutée par l'export : %.0f Mo   objectif : < 100 Mo\n", ajout);
    }

    bool refuse = true;
    const Mesure refus = mesurer(3, [&] {
        // Stays true only if all three attempts come back not ok. The period runs from 1 January
        // four years back to today, which touches five calendar years.
        refuse = !travaux.classeur(f, QDate(annee - 4, 1, 1), QDate::currentDate())({}).ok && refuse;
    });
    // The baseline counts the period's lines by one bare query.
    const Mesure comptage = mesurer(3, [&] {
        // Opening and closing the connection is part of each timed run; its own name keeps it
        // apart from the default connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("comptage"));
        db.setDatabaseName(gros);
        db.open();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM ecritures e JOIN lignes_ecriture l ON l.ecriture_id = e.id "
                                 "WHERE e.date >= ? AND e.date <= ?"));
        // Dates are bound as ISO text, whose alphabetical order is also date order.
        q.addBindValue(QDate(annee - 4, 1, 1).toString(Qt::ISODate));
        q.addBindValue(QDate::currentDate().toString(Qt::ISODate));
        q.exec();
        q.next();
        // Qt wants no query or handle left on a connection when it is removed, so the query goes
        // first, then the handle; the name is then free for the next run.
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("comptage"));
    });
    ligne(refuse ? "Classeur des cinq ans refusé / comptage SQL nu" : "Classeur des cinq ans ÉCRIT / comptage SQL nu",
          refus, comptage, "refusé en < 1 000 ms");

    const double banana = ajout_memoire([&] { (void)exports::ExportBanana(moteur).exporter(dir.filePath("livres")); });
    std::printf("Archive Banana de l'année : %.0f Mo ajoutés   objectif : < 100 Mo\n", banana);
    // Unlike the Banana export, this one is given its period, taken from the engine's financial
    // year, which must be set here.
    const double json = ajout_memoire([&] {
        (void)exports::ExportJSON(moteur).exporter(dir.filePath("livres"), moteur.exercice->date_debut,
                                                  moteur.exercice->date_fin);
    });
    std::printf("Document JSON de l'année : %.0f Mo ajoutés   objectif : < 100 Mo\n", json);
    // The goals are only printed: a missed one does not change the exit code.
    return 0;
}
