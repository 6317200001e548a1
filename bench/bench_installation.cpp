// The Installation page's status and the first-run check on five years of
// books (500 000 entries): the opening looked up through the store beside
// the bare indexed query over the same pieces, and the installation state
// beside the bare reads of its four settings. Mean and worst of many rounds.
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "core/controllers/initialisation_controller.h"
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/installation_manager.h"
#include "support/mesure.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <spdlog/spdlog.h>

#include <cstdio>

namespace {

// At 300 entries a day this covers 1 667 days, from 1 January four years back into July of the
// current year.
constexpr int kEcritures = 500'000;

// Writes straight into the ecritures table over a connection of its own, bypassing the store, so
// the table must already exist in the file at chemin.
void remplir(const QString& chemin)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("remplissage"));
    db.setDatabaseName(chemin);
    db.open();
    // One transaction holds all the inserts; without it SQLite would commit each of the 500 000
    // rows separately, and the fill would take far longer.
    QSqlQuery(db).exec(QStringLiteral("BEGIN"));
    QSqlQuery e(db);
    e.prepare(QStringLiteral("INSERT INTO ecritures VALUES (?, ?, ?, ?, ?, ?)"));
    const QDate debut(QDate::currentDate().year() - 4, 1, 1);
    for (int i = 0; i < kEcritures; ++i) {
        const QString date = debut.addDays(i / 300).toString(Qt::ISODate);
        e.addBindValue(QStringLiteral("e%1").arg(i));
        e.addBindValue(date);
        e.addBindValue(QStringLiteral("Vente"));
        e.addBindValue(QStringLiteral("VT"));
        // Only the first entry carries an OUV- piece. The lookup timed later therefore has a
        // single match among 499 999 VTE- pieces.
        e.addBindValue(i == 0 ? QStringLiteral("OUV-1") : QStringLiteral("VTE-%1").arg(i));
        e.addBindValue(date);
        e.exec();
    }
    QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("remplissage"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    spdlog::set_level(spdlog::level::err);
    test_support::TempShopDatabase boutique;
    comptabilite_pelvor::stockage::StockageSQLAlchemy stockage(boutique.db_path());
    // Must run before remplir, which inserts into the tables and creates none.
    stockage.initialiser();
    std::printf("Remplissage : %d écritures...\n", kEcritures);
    remplir(boutique.db_path());

    const int fois = 200;
    const bench::Mesure statut = bench::mesurer(fois, [&] { InitialisationController::ouverture_en_place(stockage); },
                                                bench::a_chaud);
    // Opened once and kept for both baselines, so neither of them counts the cost of connecting.
    QSqlDatabase brute = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("brute"));
    brute.setDatabaseName(boutique.db_path());
    brute.open();
    const bench::Mesure base_statut = bench::mesurer(fois, [&] {
        QSqlQuery q(brute);
        // The range is a prefix search: '.' directly follows '-' in ASCII, so every piece starting
        // with OUV- falls inside it, OUV-1 for example, and VTE-1 falls outside. Unlike a default
        // LIKE, which ignores case, plain comparisons can use an ordinary index on piece.
        q.prepare(QStringLiteral("SELECT DISTINCT piece FROM ecritures WHERE piece >= ? AND piece < ?"));
        q.addBindValue(QStringLiteral("OUV-"));
        q.addBindValue(QStringLiteral("OUV."));
        q.exec();
        // SQLite produces rows as they are stepped through, so the empty loop is what makes the
        // baseline pay for the whole result.
        while (q.next()) {
        }
    }, bench::a_chaud);
    bench::ligne_objectif("ouverture en place / requête indexée", 40, statut, base_statut, "< 10 ms, ratio < 1,5");

    InstallationManager manager([] { return QList<QVariantMap>{}; });
    // Called once, outside the timed lambdas, so that preparing the settings is not counted in the
    // state check.
    manager.initialiser_parametres_installation();
    const bench::Mesure etat = bench::mesurer(fois, [&] { manager.verifier_etat_installation(); }, bench::a_chaud);
    const bench::Mesure base_etat = bench::mesurer(fois, [&] {
        QSqlQuery q(brute);
        // One statement reads all four settings. Each key is tied to its category, so a telephone
        // key stored under another category would not be picked up.
        q.prepare(QStringLiteral("SELECT valeur FROM parametres WHERE (categorie = 'installation' AND cle = 'est_installe') "
                                 "OR (categorie = 'boutique' AND cle IN ('nom_boutique', 'telephone')) "
                                 "OR (categorie = 'caisse' AND cle = 'devise')"));
        q.exec();
        while (q.next()) {
        }
    }, bench::a_chaud);
    bench::ligne_objectif("état de l'installation / lecture brute", 40, etat, base_etat, "< 10 ms");
    brute.close();
    return 0;
}
