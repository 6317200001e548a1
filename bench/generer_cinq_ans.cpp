// Makes a shop file as it stands after five years of trade, to try the
// screens and the benchmarks on it: 10 000 products (one in three sold by the
// carton of 12 as well), 2 000 customers, 500 000 sales of three lines spread
// over the last five years up to today (one in five to a customer, one of
// those in four left half unpaid), each line with its stock exit and each
// paid sale with its till entry, every day opening with its till fund. The
// books are left empty, as in a shop upgrading: the program posts them at its
// first start.
//
//   generer_cinq_ans [fichier.db]
//
// Without a path the file is the program's own shop file under LOCALAPPDATA,
// so that `LOCALAPPDATA=/tmp/cinq_ans generer_cinq_ans` then
// `LOCALAPPDATA=/tmp/cinq_ans pelvorpos` opens the program on it. An existing
// file is never written over. Everything goes in one transaction through
// prepared statements (about a minute).
#include "core/controllers/caisse_controller.h"
#include "core/db/base.h"
#include "core/db/config.h"
#include "core/db/session.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>

#include <cmath>
#include <cstdio>
#include <exception>
#include <vector>

namespace {

constexpr int kProduits = 10000;
constexpr int kClients = 2000;
constexpr int kVentes = 500000;
constexpr int kLignes = 3;
constexpr int kJours = 5 * 365;
constexpr double kStockInitial = 1000000.0;

void lier(QSqlQuery& q, std::initializer_list<QVariant> valeurs)
{
    int i = 0;
    for (const QVariant& v : valeurs)
        q.bindValue(i++, v);
    Session::exec(q);
}

void generer()
{
    session_scope([](Session& s) {
        // A large page cache: the indexes of the big tables stay in memory
        // while they fill.
        s.exec(QStringLiteral("PRAGMA cache_size = -200000"));

        QSqlQuery produit = s.prepare(QStringLiteral(
            "INSERT INTO produit (id, nom, categorie, prix_unitaire, prix_achat, unite_base, quantite_base, stock_min, "
            "gestion_stock, actif) VALUES (?, ?, ?, ?, ?, 'Unité', ?, 10, 1, 1)"));
        QSqlQuery carton = s.prepare(
            QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur, prix) VALUES (?, 'Carton', 12, NULL)"));
        static const char* const rayons[] = {"Épicerie", "Boissons", "Hygiène", "Pâtes & Riz", "Conserves",
                                             "Produits laitiers", "Biscuits", "Entretien"};
        std::vector<double> stock(kProduits + 1, kStockInitial);
        std::vector<double> prix(kProduits + 1, 0.0);
        for (int i = 1; i <= kProduits; ++i) {
            prix[size_t(i)] = 100.0 * (1 + i % 50);
            lier(produit, {i, QStringLiteral("Article %1").arg(i * 7919 % 100003, 6, 10, QLatin1Char('0')),
                           QString::fromUtf8(rayons[i % 8]), prix[size_t(i)], prix[size_t(i)] * 0.8, kStockInitial});
            if (i % 3 == 0)
                lier(carton, {i});
        }

        QSqlQuery client = s.prepare(QStringLiteral(
            "INSERT INTO \"Clients\" (\"ID_Client\", \"Nom\", \"Telephone\", \"DateCreation\", solde_dette) "
            "VALUES (?, ?, ?, ?, 0)"));
        const QDate aujourdhui = QDate::currentDate();
        const QDate premier = aujourdhui.addDays(-(kJours - 1));
        for (int i = 1; i <= kClients; ++i)
            lier(client, {i, QStringLiteral("Client %1").arg(i, 4, 10, QLatin1Char('0')),
                          QStringLiteral("07 %1").arg(10000000 + i * 37, 8, 10, QLatin1Char('0')),
                          premier.toString(QStringLiteral("yyyy-MM-dd 08:00:00"))});

        QSqlQuery facture = s.prepare(QStringLiteral(
            "INSERT INTO \"Factures\" (\"ID_Facture\", \"ID_Client\", utilisateur_id, \"Type_Facture\", "
            "\"Date_Facture\", \"Total_Montant\", \"Montant_Paye\") VALUES (?, ?, 1, 'VENTE', ?, ?, ?)"));
        QSqlQuery ligne = s.prepare(QStringLiteral(
            "INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, \"Type_unite\", quantite, prix_unitaire, "
            "\"Montant\", total) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery sortie = s.prepare(QStringLiteral(
            "INSERT INTO mouvements_stock (produit_id, type_mouvement, quantite, unite, quantite_base, stock_avant, "
            "stock_apres, prix_unitaire, reference, motif, utilisateur, date_mouvement) "
            "VALUES (?, 'SORTIE', ?, ?, ?, ?, ?, ?, ?, 'Vente', 'User_1', ?)"));
        QSqlQuery caisse = s.prepare(QStringLiteral(
            "INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, mode_paiement, reference, "
            "utilisateur_id, fond_initial) VALUES ('ENTREE', ?, ?, ?, 'ESPECES', ?, 1, ?)"));
        QSqlQuery stock_final = s.prepare(QStringLiteral("UPDATE produit SET quantite_base = ? WHERE id = ?"));

        const int par_jour = kVentes / kJours + 1;
        int jour_courant = -1;
        for (int v = 1; v <= kVentes; ++v) {
            const int rang = (v - 1) % par_jour;
            const int jour = (v - 1) / par_jour;
            const QDate date = premier.addDays(jour);
            // Opening at 7:00, a sale every two minutes or so.
            const QDateTime quand(date, QTime(7, 0).addSecs(60 + rang * 130));
            const QString stamp = quand.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            const QString stamp_micro = datetime_to_db(quand);
            if (jour != jour_courant) {
                jour_courant = jour;
                lier(caisse, {datetime_to_db(QDateTime(date, QTime(7, 0))), 50000.0, CaisseController::MOTIF_FOND,
                              QVariant(), 1});
            }
            const QString reference = QStringLiteral("VTE-") + QString::number(v);
            double total = 0.0;
            struct Ligne {
                int produit;
                bool en_carton;
                int quantite;
                double prix;
            } lignes[kLignes];
            for (int k = 0; k < kLignes; ++k) {
                const int p = 1 + int((qint64(v) * 2654435761LL + k * 40503) % kProduits);
                const bool en_carton = p % 3 == 0 && (v + k) % 7 == 0;
                const int quantite = 1 + (v + k) % 4;
                const double pu = en_carton ? prix[size_t(p)] * 12 : prix[size_t(p)];
                lignes[k] = {p, en_carton, quantite, pu};
                total += pu * quantite;
            }
            const bool a_un_client = v % 5 == 0;
            const bool a_credit = a_un_client && v % 20 == 0;
            const double paye = a_credit ? std::round(total / 2) : total;
            lier(facture, {v, a_un_client ? QVariant(1 + v / 5 % kClients) : QVariant(), stamp, total, paye});
            for (const Ligne& l : lignes) {
                const QString unite = l.en_carton ? QStringLiteral("Carton") : QStringLiteral("Unité");
                const double base = l.quantite * (l.en_carton ? 12.0 : 1.0);
                const double avant = stock[size_t(l.produit)];
                stock[size_t(l.produit)] = avant - base;
                lier(ligne, {v, l.produit, unite, l.quantite, l.prix, l.prix * l.quantite, l.prix * l.quantite});
                lier(sortie, {l.produit, l.quantite, unite, base, avant, avant - base, l.prix, reference, stamp_micro});
            }
            lier(caisse, {stamp_micro, paye, QStringLiteral("Vente ") + reference, reference, 0});
            if (v % 50000 == 0) {
                std::printf("  %d ventes\n", v);
                std::fflush(stdout);
            }
        }
        for (int i = 1; i <= kProduits; ++i)
            lier(stock_final, {stock[size_t(i)], i});
        // Each customer's debt is what their invoices still owe.
        s.exec(QStringLiteral("UPDATE \"Clients\" SET solde_dette = (SELECT COALESCE(SUM(f.\"Total_Montant\" - "
                              "f.\"Montant_Paye\"), 0) FROM \"Factures\" f WHERE f.\"ID_Client\" = \"Clients\".\"ID_Client\" "
                              "AND f.\"Type_Facture\" = 'VENTE')"));
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    init_db_location();
    const QString chemin = args.size() > 1 ? QFileInfo(args.at(1)).absoluteFilePath() : DB_PATH();
    if (QFileInfo::exists(chemin)) {
        std::fprintf(stderr, "Le fichier %s existe déjà : il n'est pas écrasé.\n", qPrintable(chemin));
        return 1;
    }
    try {
        QElapsedTimer t;
        t.start();
        std::printf("Fichier de cinq ans : %s\n", qPrintable(chemin));
        init_db(QStringLiteral("sqlite:///") + chemin);
        generer();
        std::printf("Terminé en %.1f s.\n", double(t.elapsed()) / 1000.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Échec : %s\n", e.what());
        return 1;
    }
    return 0;
}
