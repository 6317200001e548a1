// The customer window with 10 000 customers: its whole load (read, table,
// statistics) beside the bare SQL read of the same rows, and each search
// keystroke over the loaded list beside a bare loop filtering the same rows
// on the same fields. Goals: 300 ms for the load, 16 ms for a keystroke.
// Then 2 000 customers named by 10 000 letters, whose tooltips are cut to
// the screen: the window's opening, a keystroke and a page step, and one
// tooltip of 10 000 letters beside one of 500. Each prints the mean, the
// worst and the ratio of the means.
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/mesure.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/components/client_table.h"
#include "ui/widgets/inputs/search_input.h"
#include "ui/widgets/texte_en_bulle.h"

#include <QApplication>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char* const NOMS[] = {"Awa", "Moussa", "Fatoumata", "Ibrahim", "Mariam", "Seydou", "Kadiatou", "Oumar"};

struct Environnement {
    test_support::TempShopDatabase db;
    bench::ProgrammeDuBanc programme{"bench_clients"};
    ProcessSignals signaux;
    Environnement()
    {
        session_scope([](Session& s) {
            QSqlQuery q = s.prepare(QStringLiteral("INSERT INTO \"Clients\" (\"Nom\", \"Telephone\", \"Email\","
                                                   " \"Adresse\", solde_dette) VALUES (?, ?, ?, ?, ?)"));
            for (int i = 0; i < 10000; ++i) {
                q.bindValue(0, QStringLiteral("%1 Client %2").arg(QString::fromUtf8(NOMS[i % 8])).arg(i));
                q.bindValue(1, QStringLiteral("70 %1").arg(i, 6, 10, QLatin1Char('0')));
                q.bindValue(2, i % 3 ? QVariant(QStringLiteral("client%1@mail.ml").arg(i)) : QVariant());
                q.bindValue(3, i % 2 ? QVariant(QStringLiteral("Quartier %1, Bamako").arg(i % 50)) : QVariant());
                q.bindValue(4, double(i % 7) * 1500);
                Session::exec(q);
            }
        });
    }
};

// A customer as the window's search reads it.
struct Fiche {
    QString nom, telephone, email, adresse;
    double dette = 0;
};

// The bare read of the rows the window shows: one SELECT, every value taken.
std::vector<Fiche> lire_brut()
{
    Session s = get_manager().get_session();
    QSqlQuery q = s.exec(QStringLiteral("SELECT \"Nom\", \"Telephone\", \"Email\", \"Adresse\", solde_dette "
                                        "FROM \"Clients\" ORDER BY \"Nom\""));
    std::vector<Fiche> out;
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toDouble()});
    return out;
}

// The bare filter of a keystroke over those rows: the same four fields.
std::size_t filtrer_brut(const std::vector<Fiche>& fiches, const QString& texte)
{
    if (texte.isEmpty())
        return fiches.size();
    std::size_t n = 0;
    for (const Fiche& f : fiches)
        if (f.nom.contains(texte, Qt::CaseInsensitive) || f.telephone.contains(texte)
            || f.email.contains(texte, Qt::CaseInsensitive) || f.adresse.contains(texte, Qt::CaseInsensitive))
            ++n;
    return n;
}

// A name of `longueur` letters, words of the shop's names.
QString nom_long(int i, int longueur)
{
    QString nom = QStringLiteral("%1 ").arg(i);
    for (int k = 0; nom.size() < longueur; ++k)
        nom += QString::fromUtf8(NOMS[(i + k) % 8]) + QLatin1Char(' ');
    return nom.left(longueur);
}

// The file's customers replaced by `nombre` named by `longueur` letters.
void clients_aux_noms_longs(int nombre, int longueur)
{
    session_scope([&](Session& s) {
        s.exec(QStringLiteral("DELETE FROM \"Clients\""));
        QSqlQuery q = s.prepare(QStringLiteral("INSERT INTO \"Clients\" (\"Nom\", \"Telephone\", solde_dette) VALUES (?, ?, ?)"));
        for (int i = 0; i < nombre; ++i) {
            q.bindValue(0, nom_long(i, longueur));
            q.bindValue(1, QStringLiteral("70 %1").arg(i, 6, 10, QLatin1Char('0')));
            q.bindValue(2, double(i % 7) * 1500);
            Session::exec(q);
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Environnement env;
    using bench::Mesure;

    // ---- the window's load ---------------------------------------------------------
    ClientDialog fenetre;
    fenetre.resize(1150, 700);
    fenetre.show();
    QCoreApplication::processEvents();
    const Mesure chargement = bench::mesurer(
        10,
        [&] {
            fenetre._processing = false;
            fenetre.load_clients();
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(fenetre.client_table->get_client_count());
        },
        bench::a_chaud);
    const Mesure lecture = bench::mesurer(10, [] { benchmark::DoNotOptimize(lire_brut()); }, bench::a_chaud);
    std::printf("Fenêtre des clients (10 000 clients), objectif : < 300 ms\n");
    bench::rapport("chargement de la fenêtre", chargement, "lecture SQL brute", lecture);

    // ---- one keystroke ----------------------------------------------------------------
    // Each keystroke is timed on its own: the worst is the slowest keystroke
    // typed, not the slowest average of a series.
    const QStringList frappes{QStringLiteral("a"), QStringLiteral("aw"), QStringLiteral("awa"), QStringLiteral("awa c"),
                              QStringLiteral("awa cl"), QStringLiteral("awa c"), QStringLiteral("awa"), QString()};
    const int tours = 10 * int(frappes.size());
    const Mesure frappe = bench::mesurer(tours, [&](int i) {
        fenetre.search_input->setText(frappes[i % frappes.size()]);
        QCoreApplication::processEvents();
    });
    const std::vector<Fiche> fiches = lire_brut();
    const Mesure filtre = bench::mesurer(tours, [&](int i) {
        benchmark::DoNotOptimize(filtrer_brut(fiches, frappes[i % frappes.size()]));
    });
    std::printf("Une frappe dans la recherche, objectif : < 16 ms\n");
    bench::rapport("frappe (filtre et tableau)", frappe, "boucle de filtre brute", filtre);

    // ---- names of 10 000 letters ------------------------------------------------------
    clients_aux_noms_longs(2000, 10000);
    std::unique_ptr<ClientDialog> longs;
    const Mesure ouverture = bench::mesurer(3, [&] {
        longs = std::make_unique<ClientDialog>();
        longs->resize(1150, 700);
        longs->show();
        QCoreApplication::processEvents();
    });
    const Mesure frappe_longs = bench::mesurer(tours, [&](int i) {
        longs->search_input->setText(frappes[i % frappes.size()]);
        QCoreApplication::processEvents();
    });
    QScrollBar* barre = longs->client_table->table->verticalScrollBar();
    const Mesure page = bench::mesurer(20, [&](int i) {
        barre->triggerAction(i % 4 < 2 ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
        QCoreApplication::processEvents();
    });
    std::printf("2 000 clients aux noms de 10 000 lettres (la base : abd32ad, le même banc)\n");
    bench::ligne("ouverture de la fenêtre", ouverture);
    bench::ligne("frappe (filtre et tableau)", frappe_longs);
    bench::ligne("page suivante ou précédente", page);
    std::printf("\n");
    const QString dix_mille = nom_long(1, 10000);
    const QString cinq_cents = nom_long(1, 500);
    const Mesure bulle_longue = bench::mesurer(20, [&] { benchmark::DoNotOptimize(texte_en_bulle(dix_mille)); }, bench::a_chaud);
    const Mesure bulle_courte = bench::mesurer(20, [&] { benchmark::DoNotOptimize(texte_en_bulle(cinq_cents)); }, bench::a_chaud);
    std::printf("Une bulle coupée à l'écran, objectif : < 3 fois une de 500 lettres\n");
    bench::rapport("bulle de 10 000 lettres", bulle_longue, "bulle de 500 lettres", bulle_courte);
    return 0;
}
