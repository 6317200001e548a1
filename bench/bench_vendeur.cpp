// The seller screen with a large catalogue: building the product grid,
// filtering it per keystroke (the search's first page read from the database
// plus the display) with the worst keystroke ("pire frappe"), and the search
// alone, beside the bare SQL reading the same page.
#include "core/db/base.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "support/lancement.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/ventes/produits_panel.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Names cycle through these ten words, so one product in ten begins with "Riz": 1,000 of 10,000
// products, 10,000 of 100,000.
const char* const MOTS[] = {"Riz", "Huile", "Sucre", "Lait", "Savon", "Farine", "Café", "Thé", "Sel", "Tomate"};

// Replaces the whole catalogue with rows computed from the index alone, so a given size always
// gives the same data. For i = 1234: "Savon marque 1234", price 434, stock 34, "Alimentation", no
// carton. Prices run from 100 to 999, so the price filter in filtre_nu drops no row.
void remplir(int nombre)
{
    session_scope([nombre](Session& s) {
        // Sub-units go first, since they refer to products by id.
        s.exec(QStringLiteral("DELETE FROM sous_unite"));
        s.exec(QStringLiteral("DELETE FROM produit"));
        QSqlQuery q = s.prepare(QStringLiteral("INSERT INTO produit (nom, prix_unitaire, quantite_base, categorie,"
                                               " unite_base, gestion_stock, actif) VALUES (?, ?, ?, ?, 'Unité', 1, 1)"));
        QSqlQuery su = s.prepare(QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur) VALUES (?, 'Carton', 12)"));
        for (int i = 0; i < nombre; ++i) {
            q.bindValue(0, QStringLiteral("%1 marque %2").arg(QString::fromUtf8(MOTS[i % 10])).arg(i));
            q.bindValue(1, 100 + i % 900);
            q.bindValue(2, i % 120);
            q.bindValue(3, i % 3 ? QStringLiteral("Alimentation") : QStringLiteral("Boissons"));
            Session::exec(q);
            if (i % 4 == 0) {
                // The id must be read before q runs again for the next product.
                su.bindValue(0, q.lastInsertId());
                Session::exec(su);
            }
        }
    });
}

struct Environnement {
    test_support::TempShopDatabase db;
    bench::ProgrammeDuBanc programme{"bench_vendeur"};
    ProcessSignals signaux;
    int produits = 0;
    void taille(int n)
    {
        // Refills only when the size changes, so benchmarks of one size share the rows and
        // repeated calls cost nothing. Code that alters the products must not count on a refill at
        // the same size.
        if (produits != n) {
            remplir(n);
            produits = n;
        }
    }
};

// Built on the first call, with the table registrations done before the database is created. It is
// never deleted, so its destructors don't run at exit, once main's application object is gone.
Environnement& env()
{
    static Environnement* e = [] {
        test_support::enregistrer_tables_commerce();
        test_support::enregistrer_tables_produit();
        return new Environnement;
    }();
    return *e;
}

void BM_construire_grille(benchmark::State& state)
{
    env().taille(int(state.range(0)));
    for (auto _ : state) {
        // The panel lives for one iteration, so its destruction is timed along with its
        // construction and first events.
        ProduitsPanel panel;
        panel.resize(800, 640);
        panel.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(panel.catalogue().size());
    }
}
BENCHMARK(BM_construire_grille)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

const QStringList& frappes()
{
    // Types up to "riz ma", deletes back to "riz", then clears the field. Neighbouring texts must
    // differ, the wrap from empty to "r" included: QLineEdit signals no change when given the text
    // it already holds.
    static const QStringList f{QStringLiteral("r"), QStringLiteral("ri"), QStringLiteral("riz"),
                               QStringLiteral("riz m"), QStringLiteral("riz ma"), QStringLiteral("riz m"),
                               QStringLiteral("riz"), QString()};
    return f;
}

// The slowest keystroke seen, with its text, beside the mean.
struct Pire {
    double ms = 0;
    QString texte;
    void voir(double t, const QString& frappe)
    {
        // Strictly greater, so the first of equal times keeps its text.
        if (t > ms) {
            ms = t;
            texte = frappe;
        }
    }
};
// Kept outside the benchmark function because the library may call it several times while it
// settles the iteration count; the worst covers those trial runs too.
Pire g_pire_frappe, g_pire_nue;
double g_somme_nue = 0;
int g_n_nue = 0;

// One keystroke: the search over the catalogue and the grid brought up to date.
void BM_frappe_filtre(benchmark::State& state)
{
    env().taille(int(state.range(0)));
    ProduitsPanel panel;
    panel.resize(800, 640);
    panel.show();
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        const QString& f = frappes()[i++ % frappes().size()];
        const double ms = bench::chrono_ms([&] {
            panel.search_input->setText(f);
            // Inside the timed part, so that events left pending by the new text count towards the
            // keystroke.
            QCoreApplication::processEvents();
        });
        g_pire_frappe.voir(ms, f);
    }
}
BENCHMARK(BM_frappe_filtre)->Arg(10000)->Unit(benchmark::kMillisecond);

// The search alone: the first page of the matching products.
void BM_requete_recherche(benchmark::State& state)
{
    env().taille(int(state.range(0)));
    // Among 100,000 names, "riz" is in 10,000 whatever the case, "marque 99" in 1,111 (99, 990 to
    // 999, 9900 to 9999, 99000 to 99999), and "zzz" in none.
    const QStringList termes{QStringLiteral("riz"), QStringLiteral("marque 99"), QStringLiteral("café"),
                             QStringLiteral("zzz")};
    int i = 0;
    for (auto _ : state) {
        const QString& t = termes[i++ % termes.size()];
        benchmark::DoNotOptimize(session_scope(
            [&](Session& s) { return lire_catalogue(s, t, std::nullopt, ProduitsPanel::TAILLE_PAGE); },
            Verrou::Lecture));
    }
}
BENCHMARK(BM_requete_recherche)->Arg(100000)->Unit(benchmark::kMillisecond);

// Reading the catalogue from the file (done once per grid load).
void BM_lecture_catalogue(benchmark::State& state)
{
    env().taille(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(session_scope([](Session& s) { return lire_catalogue(s); }, Verrou::Lecture));
}
BENCHMARK(BM_lecture_catalogue)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The baseline of a keystroke: the same page of the same texts read by the
// bare SQL, no widget.
void filtre_nu(int n)
{
    env().taille(n);
    Session s = get_manager().get_session();
    // 50 rounds of 8 texts give 400 readings; building the SQL is timed with each.
    for (int tour = 0; tour < 50; ++tour)
        for (const QString& f : frappes()) {
            const double ms = bench::chrono_ms([&] {
                QVariantList binds;
                QString sql = QStringLiteral("SELECT id, nom, prix_unitaire, quantite_base, categorie, unite_base "
                                             "FROM produit WHERE nom <> '' AND prix_unitaire > 0");
                if (!f.trimmed().isEmpty())
                    sql += QStringLiteral(" AND ") + condition_contient(QStringLiteral("nom"), f.trimmed(), binds);
                // Bound last, as LIMIT is the last placeholder; an empty text binds this alone.
                // The literal doesn't follow ProduitsPanel::TAILLE_PAGE, so a new page size must
                // be repeated here.
                binds << 48;
                // The id settles the order of equal names, which keeps the page the same from one
                // run to the next.
                QSqlQuery q = s.exec(sql + QStringLiteral(" ORDER BY nom, id LIMIT ?"), binds);
                while (q.next())
                    benchmark::DoNotOptimize(q.value(1));
            });
            g_pire_nue.voir(ms, f);
            g_somme_nue += ms;
            ++g_n_nue;
        }
}

int main(int argc, char** argv)
{
    return bench::executer<QApplication>(argc, argv, [] {
        filtre_nu(10000);
        std::printf("SQL nu de la recherche (10000 produits) : moyenne %.2f ms, pire %.2f ms (« %s »)\n",
                    g_somme_nue / std::max(1, g_n_nue), g_pire_nue.ms, qPrintable(g_pire_nue.texte));
        // The worst stays at 0 when BM_frappe_filtre has not run, and the line is then left out.
        if (g_pire_frappe.ms > 0)
            std::printf("pire frappe : %.1f ms (« %s »)\n", g_pire_frappe.ms, qPrintable(g_pire_frappe.texte));
    });
}
