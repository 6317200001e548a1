// Cost of validating a 10-line sale through the sales controller, the books
// running (its entry is written in its transaction), against a bare SQLite
// transaction that writes the same rows on the same file, in interleaved
// runs; both write the cash sale's till entry, its mode and paid part, the
// check of its piece and its entry, and raise the marks of the start-up
// catch-up over it. The bare's connection is set up as the counter's is
// (WAL, synchronous FULL, no automatic checkpoint: the checkpoint thread
// copies the one log both write), so that neither pays a checkpoint the
// other leaves to the thread. Prints both (mean and slowest sale, in wall
// and CPU time, the process's: the checkpoint thread's counts for both) and
// the ratios of their means, the wall-time one last
// ("rapport : N"). BENCH_SANS_JOURNAL=1 silences every logger (the records
// the program writes at its own level otherwise, as it does at the till).
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/models/parametre.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>

namespace {

constexpr int LIGNES = 10;
// Each line sells 2 units (or 2 cartons) at 150 FCFA.
constexpr double TOTAL = 300.0 * LIGNES;
QList<qint64> g_produits;
VenteController* g_vente = nullptr;

void verifier(QSqlQuery& q)
{
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

void vente_controleur()
{
    g_vente->reinitialiser_vente();
    for (int i = 0; i < LIGNES; ++i)
        g_vente->ajouter_produit(g_produits[i], QStringLiteral("Produit"), QString(), 2,
                                 i % 2 ? QStringLiteral("Carton") : QStringLiteral("Unité"), 150);
    benchmark::DoNotOptimize(g_vente->valider_vente());
}

// A connection's threshold of automatic checkpoints, in pages (0: none).
int seuil_points_de_controle(Session& s)
{
    QSqlQuery q = s.exec(QStringLiteral("PRAGMA wal_autocheckpoint"));
    return q.next() ? q.value(0).toInt() : -1;
}

// The same rows with prepared statements and nothing else.
class TransactionBrute {
public:
    // A connection of its own on the shop file, configured by the program's
    // own engine: it keeps the file's checkpoint rule as the counter's
    // connection does.
    TransactionBrute() : m_moteur(std::make_shared<Engine>(get_manager().engine()->file_path()))
    {
        Session s(m_moteur);
        QSqlDatabase db = s.database();
        q = std::make_unique<Requetes>(db);
    }
    ~TransactionBrute() { q.reset(); }

    Session session() const { return Session(m_moteur); }

    void une_vente()
    {
        Requetes& r = *q;
        // The invoice's stamp, and the movements' with their fraction, as stored.
        const QString horodatage =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral("000");
        const QString maintenant = horodatage.left(19);
        if (!r.begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw std::runtime_error("BEGIN");
        r.facture.bindValue(0, maintenant);
        r.facture.bindValue(1, TOTAL);
        r.facture.bindValue(2, TOTAL);
        verifier(r.facture);
        const qint64 id = r.facture.lastInsertId().toLongLong();
        for (int i = 0; i < LIGNES; ++i) {
            const bool carton = i % 2;
            const double base = carton ? 24.0 : 2.0;
            r.stock.bindValue(0, g_produits[i]);
            verifier(r.stock);
            r.stock.next();
            const double avant = r.stock.value(0).toDouble();
            r.stock.finish();
            r.maj.bindValue(0, base);
            r.maj.bindValue(1, g_produits[i]);
            r.maj.bindValue(2, base);
            verifier(r.maj);
            const QString unite = carton ? QStringLiteral("Carton") : QStringLiteral("Unité");
            const QVariantList mv{g_produits[i], 2.0, unite, base, avant, avant - base, 150.0,
                                  QStringLiteral("VTE-%1").arg(id), horodatage};
            for (int k = 0; k < mv.size(); ++k)
                r.mouvement.bindValue(k, mv[k]);
            verifier(r.mouvement);
            const QVariantList lf{id, g_produits[i], unite, 2.0, 150.0, 300.0, 300.0};
            for (int k = 0; k < lf.size(); ++k)
                r.ligne.bindValue(k, lf[k]);
            verifier(r.ligne);
        }
        r.caisse.bindValue(0, horodatage);
        r.caisse.bindValue(1, TOTAL);
        r.caisse.bindValue(2, QStringLiteral("Vente VTE-%1").arg(id));
        r.caisse.bindValue(3, QStringLiteral("VTE-%1").arg(id));
        verifier(r.caisse);
        r.reglement.bindValue(0, id);
        r.reglement.bindValue(1, TOTAL);
        verifier(r.reglement);
        // The entry, behind its savepoint, once no entry holds its piece.
        const QString piece = QStringLiteral("VTE-%1").arg(id);
        if (!r.begin.exec(QStringLiteral("SAVEPOINT ecriture")))
            throw std::runtime_error("SAVEPOINT");
        r.piece.bindValue(0, piece);
        verifier(r.piece);
        r.piece.next();
        r.piece.finish();
        const QString cle = QUuid::createUuid().toString(QUuid::Id128);
        const QString jour = maintenant.left(10);
        for (const QVariant& v : QVariantList{cle, jour, QStringLiteral("Vente"), QStringLiteral("VT"), piece, jour})
            r.ecriture.addBindValue(v);
        verifier(r.ecriture);
        for (const auto& [compte, d, c] : {std::tuple{"571", qint64(TOTAL), qint64(0)}, std::tuple{"701", qint64(0), qint64(TOTAL)}}) {
            r.ligne_ecriture.addBindValue(cle);
            r.ligne_ecriture.addBindValue(QString::fromLatin1(compte));
            r.ligne_ecriture.addBindValue(d);
            r.ligne_ecriture.addBindValue(c);
            r.ligne_ecriture.addBindValue(QStringLiteral("Vente"));
            verifier(r.ligne_ecriture);
        }
        if (!r.begin.exec(QStringLiteral("RELEASE SAVEPOINT ecriture")))
            throw std::runtime_error("RELEASE");
        r.marques.bindValue(0, id);
        r.marques.bindValue(1, id);
        verifier(r.marques);
        if (!r.commit.exec(QStringLiteral("COMMIT")))
            throw std::runtime_error("COMMIT");
    }

private:
    struct Requetes {
        explicit Requetes(QSqlDatabase& db)
            : begin(db), commit(db), facture(db), stock(db), maj(db), mouvement(db), ligne(db), caisse(db),
              reglement(db), piece(db), ecriture(db), ligne_ecriture(db), marques(db)
        {
            // The reads take one row once, as the shortest road does.
            piece.setForwardOnly(true);
            stock.setForwardOnly(true);
            reglement.prepare(QStringLiteral("INSERT OR REPLACE INTO reglements_factures (facture_id, mode_paiement, "
                                             "montant_paye) VALUES (?, 'ESPECES', ?)"));
            piece.prepare(QStringLiteral("SELECT 1 FROM ecritures WHERE piece = ? LIMIT 1"));
            ecriture.prepare(QStringLiteral("INSERT INTO ecritures (id, date, libelle, journal, piece, date_creation) "
                                            "VALUES (?, ?, ?, ?, ?, ?)"));
            ligne_ecriture.prepare(QStringLiteral("INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit, "
                                                  "libelle) VALUES (?, ?, ?, ?, ?)"));
            facture.prepare(QStringLiteral("INSERT INTO Factures (ID_Client, utilisateur_id, Type_Facture, "
                                           "Date_Facture, Total_Montant, Montant_Paye) VALUES (1, 1, 'VENTE', ?, ?, ?)"));
            stock.prepare(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"));
            maj.prepare(QStringLiteral(
                "UPDATE produit SET quantite_base = quantite_base - ? WHERE id = ? AND quantite_base >= ?"));
            mouvement.prepare(QStringLiteral(
                "INSERT INTO mouvements_stock (produit_id, type_mouvement, quantite, unite, quantite_base, "
                "stock_avant, stock_apres, prix_unitaire, reference, motif, utilisateur, date_mouvement) "
                "VALUES (?, 'SORTIE', ?, ?, ?, ?, ?, ?, ?, 'Vente', 'User_1', ?)"));
            ligne.prepare(QStringLiteral("INSERT INTO Lignes_Facture (id_facture, id_produit, Type_unite, quantite, "
                                         "prix_unitaire, Montant, total) VALUES (?, ?, ?, ?, ?, ?, ?)"));
            // Nothing but posted sales on the file: the marks go past this one.
            marques.prepare(QStringLiteral("INSERT INTO rattrapage_marques (sorte, dernier_id) VALUES ('ventes', ?), "
                                           "('achats', ?) ON CONFLICT(sorte) DO UPDATE SET dernier_id = "
                                           "MAX(dernier_id, excluded.dernier_id)"));
            // The cash handed over enters the till with the sale.
            caisse.prepare(QStringLiteral("INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, "
                                          "mode_paiement, reference, utilisateur_id, fond_initial) "
                                          "VALUES ('ENTREE', ?, ?, ?, 'ESPECES', ?, 1, 0)"));
        }
        QSqlQuery begin, commit, facture, stock, maj, mouvement, ligne, caisse, reglement, piece, ecriture, ligne_ecriture,
            marques;
    };
    std::shared_ptr<Engine> m_moteur;   // closes the connection once the statements are gone
    std::unique_ptr<Requetes> q;
};

double cpu_us()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Wall and CPU time of one run of `n` sales, and its slowest sale in each.
struct Mesure {
    double mur = 0, cpu = 0, pire = 0, pire_cpu = 0;
    int n = 0;
    void ajouter(const Mesure& m)
    {
        mur += m.mur;
        cpu += m.cpu;
        pire = std::max(pire, m.pire);
        pire_cpu = std::max(pire_cpu, m.pire_cpu);
        n += m.n;
    }
};

template <class F>
Mesure mesurer(int n, F&& vente)
{
    Mesure m;
    m.n = n;
    const double cpu0 = cpu_us();
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < n; ++i) {
        const double cpu_avant = cpu_us();
        QElapsedTimer une;
        une.start();
        vente();
        m.pire = std::max(m.pire, double(une.nsecsElapsed()) / 1e3);
        m.pire_cpu = std::max(m.pire_cpu, cpu_us() - cpu_avant);
    }
    m.mur = double(total.nsecsElapsed()) / 1e3;
    m.cpu = cpu_us() - cpu0;
    return m;
}

void afficher(const char* nom, const Mesure& m)
{
    std::printf("%s : %.1f us (CPU %.1f us), pire : %.1f us (CPU %.1f us)\n", nom, m.mur / m.n, m.cpu / m.n, m.pire,
                m.pire_cpu);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    test_support::TempShopDatabase base;
    ProcessSignals signaux;
    session_scope([](Session& s) {
        // Printing is not what is measured.
        Parametre::set(s, QStringLiteral("impression"), QStringLiteral("auto_print"), QStringLiteral("non"));
        for (int i = 0; i < LIGNES; ++i) {
            Produit p;
            p.nom = QStringLiteral("Produit %1").arg(i);
            p.prix_unitaire = 150;
            p.quantite_base = 1.0e9;
            Produit::mapper().insert(s, p);
            s.exec(QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur) VALUES (?, 'Carton', 12)"), {p.id});
            g_produits << p.id;
        }
    });
    // The books run, as in the program: every sale posts.
    auto chargeur = std::make_shared<comptabilite_pelvor::syscohada::ChargeurPlanComptable>();
    chargeur->charger();
    ComptabiliteIntegration livres(
        std::make_shared<comptabilite_pelvor::stockage::StockageSQLAlchemy>(get_manager().engine()->file_path()),
        chargeur);
    ComptabiliteIntegration::definir_instance(&livres);
    livres.demarrer(false);
    livres.connecter_signaux(global_signals());
    VenteController vente(1);
    g_vente = &vente;

    // Interleaved runs, so that the disk's and the machine's moods weigh on
    // both alike; warm-up first.
    TransactionBrute brute;
    const int par_tour = qEnvironmentVariableIntValue("BENCH_VENTES") > 0 ? qEnvironmentVariableIntValue("BENCH_VENTES")
                                                                         : 100;
    const int tours = 7;
    mesurer(5, vente_controleur);
    mesurer(5, [&] { brute.une_vente(); });
    // Every logger exists once a sale has run: silence them all.
    const bool sans_journal = qEnvironmentVariableIsSet("BENCH_SANS_JOURNAL");
    if (sans_journal)
        spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->set_level(spdlog::level::off); });
    Mesure c, b;
    for (int t = 0; t < tours; ++t) {
        c.ajouter(mesurer(par_tour, vente_controleur));
        b.ajouter(mesurer(par_tour, [&] { brute.une_vente(); }));
    }
    Session brute_s = brute.session();
    std::printf("points de contrôle automatiques (pages) : contrôleur %d, brute %d\n",
                session_scope([](Session& s) { return seuil_points_de_controle(s); }, Verrou::Lecture),
                seuil_points_de_controle(brute_s));
    std::printf("%d tours entrelacés de %d ventes de %d lignes\n", tours, par_tour, LIGNES);
    afficher("Vente par le contrôleur", c);
    afficher("Transaction brute      ", b);
    std::printf("rapport CPU : %.2f\n", c.cpu / b.cpu);
    std::printf("rapport : %.2f\n", c.mur / b.mur);
    std::printf("journaux : %s\n", sans_journal ? "coupés" : "au niveau du programme");
    std::printf("objectif : < 1,3 en CPU comme en temps réel ; écritures des ventes : %lld\n",
                qint64(livres.moteur().ecritures.size()));
    ComptabiliteIntegration::definir_instance(nullptr);
    return 0;
}
