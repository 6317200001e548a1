// The purchase window over 100 000 products: one keystroke in its product
// field (the suggestion query and the model update) beside the bare name
// query on the same file, and the window's construction with 1 000
// suppliers. Prints the mean and the worst time; goals: a keystroke within
// one frame (16 ms) and a ratio under 1.5, the window open under 300 ms.
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/mesure.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/achats/achat_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>

#include <cstdio>

namespace {

using bench::Mesure;
using bench::mesurer;

// A rare term, a common one, one letter: the scan stops early or not at all.
QString terme(int i)
{
    const char* termes[] = {"riz 4", "huile", "s", "sucre 9", "lait 12"};
    return QString::fromLatin1(termes[i % 5]);
}

constexpr bench::Colonnes COLONNES{.nom = 36, .chiffres = 8};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test_support::TempShopDatabase base;
    bench::ProgrammeDuBanc programme{"bench_achat_dialog"};
    ProcessSignals signaux;

    std::printf("Préparation : 100 000 produits, 1 000 fournisseurs...\n");
    std::fflush(stdout);
    {
        Session s = get_manager().get_session();
        unit_of_work(s, [&] {
            QSqlQuery p(s.database());
            p.prepare(QStringLiteral("INSERT INTO produit (nom, prix_unitaire, quantite_base, unite_base,"
                                     " gestion_stock, actif) VALUES (?, ?, ?, 'Unité', 1, 1)"));
            const char* mots[] = {"Riz", "Huile", "Sucre", "Savon", "Lait"};
            for (int i = 0; i < 100000; ++i) {
                p.addBindValue(QStringLiteral("%1 %2 kg").arg(QLatin1String(mots[i % 5])).arg(i));
                p.addBindValue(100.0 + i);
                p.addBindValue(double(i % 50));
                Session::exec(p);
            }
            QSqlQuery f(s.database());
            f.prepare(QStringLiteral("INSERT INTO \"Fournisseurs\" (\"Nom_Fournisseur\", \"Telephone\", solde_dette)"
                                     " VALUES (?, '70 00 00 00', 0)"));
            for (int i = 0; i < 1000; ++i) {
                f.addBindValue(QStringLiteral("Fournisseur %1").arg(i, 4, 10, QLatin1Char('0')));
                Session::exec(f);
            }
        });
    }

    const Mesure ouverture = mesurer(10, [](int) { achats::AchatDialog d; });

    achats::AchatDialog d;
    // Keystroke and bare query in turn, so that the load of a shared machine
    // weighs on both alike.
    std::vector<double> frappes, nues;
    for (int i = 0; i < 200; ++i) {
        frappes.push_back(bench::chrono_ms([&] {
            d.recherche_input->setText(terme(i));   // one query, the model replaced
        }));
        nues.push_back(bench::chrono_ms([&] {
            Session s = get_manager().get_session();
            QSqlQuery q = s.exec(QStringLiteral("SELECT nom FROM produit WHERE nom IS NOT NULL AND nom <> '' AND"
                                                " nom LIKE ? ESCAPE '\\' ORDER BY nom LIMIT 10"),
                                 {QStringLiteral("%") + terme(i) + QStringLiteral("%")});
            while (q.next()) {
            }
        }));
    }
    const Mesure frappe = bench::resumer(frappes);
    const Mesure nue = bench::resumer(nues);
    bench::ligne("ouverture (1 000 fournisseurs)", ouverture, COLONNES);
    bench::ligne("frappe (requête, modèle)", frappe, COLONNES);
    bench::ligne("requête des noms seule", nue, COLONNES);
    bench::ligne_rapport("frappe / requête seule", bench::ratio(frappe, nue), COLONNES);
    return 0;
}
