// The purchase window over 100 000 products: one keystroke in its product
// field (the suggestion query and the model update) beside the bare name
// query on the same file, and the window's construction with 1 000
// suppliers. Prints the mean and the worst time; goals: a keystroke within
// one frame (16 ms) and a ratio under 1.5, the window open under 300 ms.
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/test_support.h"
#include "ui/widgets/achats/achat_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Mesure {
    double moyenne = 0;
    double pire = 0;
};

double chrono(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

Mesure resumer(const std::vector<double>& ms)
{
    Mesure m;
    for (double v : ms)
        m.moyenne += v;
    m.moyenne /= double(ms.size());
    m.pire = *std::max_element(ms.begin(), ms.end());
    return m;
}

Mesure mesurer(int fois, const std::function<void(int)>& f)
{
    std::vector<double> ms;
    for (int i = 0; i < fois; ++i)
        ms.push_back(chrono([&] { f(i); }));
    return resumer(ms);
}

// A rare term, a common one, one letter: the scan stops early or not at all.
QString terme(int i)
{
    const char* termes[] = {"riz 4", "huile", "s", "sucre 9", "lait 12"};
    return QString::fromLatin1(termes[i % 5]);
}

// Padded by characters, not bytes: the labels hold accented letters.
QByteArray libelle(const char* quoi)
{
    return QString::fromUtf8(quoi).leftJustified(36).toUtf8();
}

void ligne(const char* quoi, const Mesure& m)
{
    std::printf("%s moyenne %8.2f ms  pire %8.2f ms\n", libelle(quoi).constData(), m.moyenne, m.pire);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test_support::TempShopDatabase base;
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
        frappes.push_back(chrono([&] {
            d.recherche_input->setText(terme(i));   // one query, the model replaced
        }));
        nues.push_back(chrono([&] {
            Session s = get_manager().get_session();
            QSqlQuery q = s.exec(QStringLiteral("SELECT nom FROM produit WHERE nom IS NOT NULL AND nom <> '' AND"
                                                " nom LIKE ? ESCAPE '\\' ORDER BY nom LIMIT 10"),
                                 {QStringLiteral("%") + terme(i) + QStringLiteral("%")});
            while (q.next()) {
            }
        }));
    }
    const Mesure frappe = resumer(frappes);
    const Mesure nue = resumer(nues);
    ligne("ouverture (1 000 fournisseurs)", ouverture);
    ligne("frappe (requête, modèle)", frappe);
    ligne("requête des noms seule", nue);
    std::printf("%s rapport : %.2f\n", libelle("frappe / requête seule").constData(), frappe.moyenne / nue.moyenne);
    return 0;
}
