// The seller screen's product search over 100 000 products, typed character
// by character as a cashier types it: each keystroke reads the first page of
// the matching products and brings the card grid up to date, painted. Beside
// each keystroke, in the same run, the bare query of the same page (the SQL
// the search runs, rows read, no widget) and the search as it was before the
// substring index (the LIKE / GLOB condition alone, which reads every name
// when few match). Texts that many names hold, that few hold, and that none
// holds. Prints the mean and the worst keystroke of each road; the goal is a
// worst keystroke under one frame (16 ms).
#include "core/db/base.h"
#include "core/db/models/produit_recherche.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/mesure.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/ventes/produits_panel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

using bench::chrono_ms;

const char* const MOTS[] = {"Riz parfumé", "Huile", "Sucre", "Lait", "Savon", "Farine", "Café", "Thé", "Sel",
                            "Tomate", "Pâtes", "Biscuit", "Jus", "Eau", "Sardine", "Bouillon", "Lessive",
                            "Bougie", "Allumettes", "Piles", "Éponge", "Mayonnaise", "Moutarde", "Oignon"};
const char* const MARQUES[] = {"Dinor", "Jumbo", "Maggi", "Nido", "Lipton", "Nescafé", "Omo", "Vitalo",
                               "Savana", "Tangui", "Bonnet Rouge", "Dangote"};

void remplir(int produits)
{
    session_scope([&](Session& s) {
        QSqlQuery p = s.prepare(QStringLiteral("INSERT INTO produit (nom, categorie, prix_unitaire, unite_base, quantite_base,"
                                               " gestion_stock, actif) VALUES (?, ?, ?, 'Unité', ?, 1, 1)"));
        for (int i = 0; i < produits; ++i) {
            const int m = i * 7919 % produits;
            Session::exec(p,
                          QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(MOTS[m % 24]), QString::fromUtf8(MARQUES[m / 24 % 12]))
                              .arg(m / 288),
                          m % 2 ? QStringLiteral("Épicerie") : QStringLiteral("Entretien"), 100 + i % 900, i % 40);
        }
    });
}

// The page the search reads, by its own SQL without the widget: with the
// index, the SQL the search runs (the index's groups of candidates, then the
// page of names); without it, the LIKE / GLOB condition alone.
int page_nue(Session& s, const QString& texte, bool avec_index)
{
    QVariantList binds;
    QString sql = QStringLiteral("SELECT id, nom, prix_unitaire, quantite_base, categorie, unite_base FROM produit"
                                 " WHERE nom <> '' AND prix_unitaire > 0");
    const QString t = texte.trimmed();
    if (!t.isEmpty())
        sql += QStringLiteral(" AND ") + condition_contient(QStringLiteral("nom"), t, binds);
    const auto lire = [&](const recherche_produit::Restriction& r, int reste) {
        QString requete = sql;
        QVariantList valeurs = binds;
        if (!r.condition.isEmpty()) {
            requete += QStringLiteral(" AND ") + r.condition;
            valeurs << r.binds;
        }
        valeurs << reste;
        QSqlQuery q = s.exec(requete + QStringLiteral(" ORDER BY nom, id LIMIT ?"), valeurs);
        int n = 0;
        while (q.next()) {
            for (int c = 0; c < 6; ++c)
                (void)q.value(c);
            ++n;
        }
        return n;
    };
    if (!avec_index)
        return lire({}, ProduitsPanel::TAILLE_PAGE);
    int n = 0;
    recherche_produit::lire_dans_l_ordre(s, QStringLiteral("produit"), t, recherche_produit::NOM,
                                         recherche_produit::Casse::Unicode, ProduitsPanel::TAILLE_PAGE,
                                         [&](const recherche_produit::Restriction& r, int reste) {
                                             const int lus = lire(r, reste);
                                             n += lus;
                                             return lus;
                                         });
    return n;
}

struct Serie {
    std::vector<double> ms;
    double pire = 0;
    QString texte_pire;
    void voir(double t, const QString& texte)
    {
        ms.push_back(t);
        if (t > pire) {
            pire = t;
            texte_pire = texte;
        }
    }
};

void ligne(const char* nom, const Serie& s)
{
    std::printf("  %-30s moyenne %6.2f ms   pire %6.2f ms  (« %s »)\n", nom, bench::moyenne(s.ms), s.pire,
                qPrintable(s.texte_pire));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test_support::TempShopDatabase base;
    bench::ProgrammeDuBanc programme{"bench_recherche_produit"};
    ProcessSignals signaux;
    std::printf("Préparation : 100 000 produits...\n");
    std::fflush(stdout);
    remplir(100000);
    {
        // The index as start-up builds it on a file that lacks it.
        Session s = get_manager().get_session();
        s.exec(QStringLiteral("DROP TABLE produit_recherche"));
        QElapsedTimer chrono;
        chrono.start();
        recherche_produit::assurer_index(s);
        std::printf("Construction de l'index au démarrage (100 000 produits) : %lld ms\n",
                    static_cast<long long>(chrono.elapsed()));
        // Every later start only checks it.
        const bench::Mesure controle = bench::mesurer(5, [&] { (void)recherche_produit::assurer_index(s); });
        std::printf("Contrôle de l'index à chaque démarrage : moyenne %.2f ms, pire %.2f ms\n", controle.moyenne,
                    controle.pire);
        // A product added, renamed and removed one at a time (each its own
        // unit of work, as the product window writes), with the index kept
        // by the triggers, beside the same writes on a file without it.
        const auto ecritures = [&] {
            return bench::mesurer(50, [&](int i) {
                unit_of_work(s, [&] {
                    s.exec(QStringLiteral("INSERT INTO produit (nom, prix_unitaire) VALUES (?, 100)"),
                           {QStringLiteral("Essai %1").arg(i)});
                });
                unit_of_work(s, [&] {
                    s.exec(QStringLiteral("UPDATE produit SET nom = ? WHERE nom = ?"),
                           {QStringLiteral("Essai renommé %1").arg(i), QStringLiteral("Essai %1").arg(i)});
                });
                unit_of_work(s, [&] {
                    s.exec(QStringLiteral("DELETE FROM produit WHERE nom = ?"), {QStringLiteral("Essai renommé %1").arg(i)});
                });
            });
        };
        const bench::Mesure avec = ecritures();
        recherche_produit::supprimer_index(s);
        const bench::Mesure sans = ecritures();
        recherche_produit::assurer_index(s);
        std::printf("Ajout, renommage et suppression d'un produit : avec l'index moyenne %.2f ms (pire %.2f),"
                    " sans l'index %.2f ms (pire %.2f)\n",
                    avec.moyenne, avec.pire, sans.moyenne, sans.pire);
    }

    ProduitsPanel panel;
    panel.resize(1000, 700);
    panel.show();
    app.processEvents();

    struct Mot {
        const char* nom;
        QString texte;
    };
    const Mot mots[] = {
        {"beaucoup de noms", QStringLiteral("riz parfumé dinor 2")},
        {"peu de noms", QStringLiteral("mayonnaise dangote 34")},
        {"majuscules accentuées", QStringLiteral("ÉPONGE OMO")},
        {"aucun nom", QStringLiteral("zqx")},
        {"aucun nom, chiffres", QStringLiteral("9x7")},
    };
    Session s = get_manager().get_session();
    std::printf("Recherche du vendeur (100 000 produits), frappe par frappe, objectif : pire < 16 ms\n");
    Serie tout_frappe, tout_nue, vide_frappe, vide_nue;
    for (const Mot& m : mots) {
        Serie frappe, nue, sans_index;
        for (int tour = 0; tour < 5; ++tour) {
            panel.search_input->clear();
            app.processEvents();
            for (qsizetype n = 1; n <= m.texte.size(); ++n) {
                const QString texte = m.texte.left(n);
                // The event loop lays the cards out and paints them once, as
                // after a real key (a repaint() before it would paint them a
                // first time at their old places); its second round takes
                // what the first posted.
                const double t = chrono_ms([&] {
                    panel.search_input->setText(texte);
                    app.processEvents();
                    app.processEvents();
                });
                int lus = 0;
                const double b = chrono_ms([&] { lus = page_nue(s, texte, true); });
                const double v = chrono_ms([&] { (void)page_nue(s, texte, false); });
                if (lus != std::min<int>(int(panel.catalogue().size()), ProduitsPanel::TAILLE_PAGE))
                    throw std::runtime_error("la page nue et la grille diffèrent");
                frappe.voir(t, texte);
                nue.voir(b, texte);
                sans_index.voir(v, texte);
                tout_frappe.voir(t, texte);
                tout_nue.voir(b, texte);
                if (lus == 0) {
                    vide_frappe.voir(t, texte);
                    vide_nue.voir(b, texte);
                }
            }
        }
        std::printf("« %s » (%s)\n", qPrintable(m.texte), m.nom);
        ligne("frappe (page et grille)", frappe);
        ligne("requête nue de la page", nue);
        ligne("sans l'index (LIKE seul)", sans_index);
    }
    std::printf("Les frappes qui ne trouvent rien\n");
    ligne("frappe (page et grille)", vide_frappe);
    ligne("requête nue de la page", vide_nue);
    std::printf("Toutes les frappes\n");
    ligne("frappe (page et grille)", tout_frappe);
    ligne("requête nue de la page", tout_nue);
    std::printf("  rapport des moyennes %.2f\n", bench::moyenne(tout_frappe.ms) / bench::moyenne(tout_nue.ms));
    return 0;
}
