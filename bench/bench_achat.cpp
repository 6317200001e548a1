// Recording a 50-line purchase through the purchase controller (invoice,
// lines, stock entries, supplier debt, the drawer's balance read and the
// till exit, announcements) beside a
// bare SQLite transaction writing the same rows on its own connection of the
// same file (WAL, synchronous FULL). Prints the mean and the worst run of
// each, and the ratio of the means.
#include "core/controllers/achat_controllers.h"
#include "core/controllers/caisse_controller.h"
#include "core/db/session.h"
#include "core/services/ecriture_caisse.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_produit.h"
#include "support/mesure.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int LIGNES = 50;
constexpr int ACHATS = 60;

void exiger(QSqlQuery& q)
{
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

void exiger(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    // Declared before the signals and everything that uses the database, so it is destroyed after
    // them.
    test_support::TempShopDatabase base;
    ProcessSignals signaux;
    installer_ecrivain_caisse();

    // Index i stands for the same product on both sides: even positions are bought by "Unité", odd
    // ones by "Carton".
    std::vector<qint64> produits;
    session_scope([&](Session& s) {
        for (int i = 0; i < LIGNES; ++i)
            produits.push_back(
                test_support::creer_produit_avec_sous_unites(s, 10.0, QStringLiteral("Produit %1").arg(i)).id);
        s.exec(QStringLiteral("INSERT INTO \"Fournisseurs\" (\"Nom_Fournisseur\", solde_dette) VALUES ('Grossiste', 0)"));
    });
    // The id is not read back: this relies on the supplier above being the first row of a new
    // table.
    const qint64 fournisseur = 1;
    // Each purchase pays 10 000 out of the drawer: a fund that covers them all.
    if (!CaisseController().initialiser_caisse_jour(1e9).succes)
        throw std::runtime_error("fond de caisse refusé");

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_brut"));
    db.setDatabaseName(get_manager().engine()->file_path());
    // Connection options take effect at open, so they are set before it. A locked file is then
    // waited for up to 5 seconds instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open())
        throw std::runtime_error("ouverture impossible");
    exiger(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    // Unlike the WAL mode, which is stored in the file, this setting belongs to the connection and
    // has to be given on this one.
    exiger(db, QStringLiteral("PRAGMA synchronous=FULL"));
    {
        AchatController controleur;
        // The cart filled outside the timing; one untimed purchase warms the caches.
        const auto panier = [&] {
            for (int i = 0; i < LIGNES; ++i)
                controleur.ajouter_produit_achat(produits[i], 2, i % 2 ? QStringLiteral("Carton") : QStringLiteral("Unité"),
                                                 1000 + i);
        };
        const bench::Mesure c = bench::mesurer(
            ACHATS, [&] { controleur.valider_achat_dialogue(fournisseur, QStringLiteral("CREDIT_PARTIEL"), 10000.0, "F-1"); },
            {.echauffement = true, .preparer = panier});

        // Prepared once, outside the timing, so a run pays for binding and executing only. They
        // live in this block because a query must be gone before its connection is removed.
        QSqlQuery facture(db), ligne(db), lire(db), stock(db), mouvement(db), dette(db), solde(db), caisse(db);
        // The controller's own balance query, so both sides compute the drawer's balance with the
        // same SQL.
        solde.prepare(CaisseController::sql_solde());
        facture.prepare(QStringLiteral("INSERT INTO \"Factures\" (\"Type_Facture\", \"ID_Fournisseur\", \"Date_Facture\","
                                       " \"Total_Montant\", \"Montant_Paye\", numero_facture_fournisseur)"
                                       " VALUES ('ACHAT', ?, ?, ?, ?, ?)"));
        ligne.prepare(QStringLiteral("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, \"Type_unite\", quantite,"
                                     " prix_unitaire, total) VALUES (?, ?, ?, ?, ?, ?)"));
        lire.prepare(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"));
        stock.prepare(QStringLiteral("UPDATE produit SET quantite_base = quantite_base + ? WHERE id = ?"));
        mouvement.prepare(QStringLiteral("INSERT INTO mouvements_stock (produit_id, type_mouvement, quantite, unite,"
                                         " quantite_base, stock_avant, stock_apres, prix_unitaire, reference, motif,"
                                         " date_mouvement) VALUES (?, 'ENTREE', ?, ?, ?, ?, ?, ?, ?, 'Achat fournisseur', ?)"));
        dette.prepare(QStringLiteral("UPDATE \"Fournisseurs\" SET solde_dette = solde_dette + ? WHERE \"ID_Fournisseur\" = ?"));
        caisse.prepare(QStringLiteral("INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, mode_paiement,"
                                      " reference, fond_initial) VALUES ('SORTIE', ?, ?, 'Achat fournisseur',"
                                      " 'CREDIT_PARTIEL', ?, 0)"));
        const bench::Mesure b = bench::mesurer(ACHATS, [&] {
            const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // Takes the write lock at the start: the stock and the balance read below can't be
            // changed by another connection before the commit.
            exiger(db, QStringLiteral("BEGIN IMMEDIATE"));
            // Values are bound by position and the position restarts after each execution, so
            // their order and number must match the question marks of the prepared text.
            facture.addBindValue(fournisseur);
            facture.addBindValue(date);
            facture.addBindValue(100000.0);
            facture.addBindValue(10000.0);
            facture.addBindValue(QStringLiteral("F-1"));
            exiger(facture);
            // SQLite keeps the last row id per connection, so it is read before the line inserts
            // replace it. Invoice 7 gives the reference "ACH-7".
            const qint64 id = facture.lastInsertId().toLongLong();
            const QString ref = QStringLiteral("ACH-%1").arg(id);
            for (int i = 0; i < LIGNES; ++i) {
                // Quantity in base units: 2 cartons count as 24, 2 single units as 2.
                const double base = i % 2 ? 24.0 : 2.0;
                ligne.addBindValue(id);
                ligne.addBindValue(produits[i]);
                ligne.addBindValue(i % 2 ? QStringLiteral("Carton") : QStringLiteral("Unité"));
                ligne.addBindValue(2.0);
                ligne.addBindValue(1000.0 + i);
                ligne.addBindValue(2.0 * (1000 + i));
                exiger(ligne);
                // The stock is read before the update because the movement records it on both
                // sides of the entry: from 100, a carton line stores 100 and 124. Ending the read
                // frees the statement for the next product.
                lire.addBindValue(produits[i]);
                exiger(lire);
                lire.next();
                const double avant = lire.value(0).toDouble();
                lire.finish();
                stock.addBindValue(base);
                stock.addBindValue(produits[i]);
                exiger(stock);
                mouvement.addBindValue(produits[i]);
                mouvement.addBindValue(2.0);
                mouvement.addBindValue(i % 2 ? QStringLiteral("Carton") : QStringLiteral("Unité"));
                mouvement.addBindValue(base);
                mouvement.addBindValue(avant);
                mouvement.addBindValue(avant + base);
                mouvement.addBindValue(1000.0 + i);
                mouvement.addBindValue(ref);
                mouvement.addBindValue(date);
                exiger(mouvement);
            }
            // The unpaid part of the invoice: 100 000 less the 10 000 paid.
            dette.addBindValue(90000.0);
            dette.addBindValue(fournisseur);
            exiger(dette);
            // This statement names its placeholder, so it is bound by name. It gets the same
            // instant as the invoice and the till exit.
            solde.bindValue(QStringLiteral(":moment"), date);
            exiger(solde);
            // Checked before the till exit is written; a balance of exactly 10 000 passes.
            // Throwing here leaves the transaction uncommitted.
            if (!solde.next() || solde.value(0).toDouble() < 10000.0)
                throw std::runtime_error("caisse vide");
            solde.finish();
            caisse.addBindValue(date);
            caisse.addBindValue(10000.0);
            caisse.addBindValue(ref);
            exiger(caisse);
            // With synchronous FULL the log is synced to disk here, and that wait is part of the
            // measured time.
            exiger(db, QStringLiteral("COMMIT"));
        }, bench::a_chaud);
        std::printf("Achat de %d lignes, %d achats par mesure\n", LIGNES, ACHATS);
        std::printf("valider_achat_dialogue %s  transaction brute %s  rapport %.2f\n", bench::texte(c).c_str(),
                    bench::texte(b).c_str(), bench::ratio(c, b));
    }
    caisse::installer_ecrivain({});
    db.close();
    // Drops the last handle on the connection; Qt warns that it is still in use if it is removed
    // while a handle or a query remains.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_brut"));
    return 0;
}
