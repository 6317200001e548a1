// The paged sales history over 500 000 invoices (first and last page: count
// + page query, table filled) beside the bare SQL of the same two queries,
// and one keystroke of the sales journal's filter over 10 000 loaded sales
// (table and cards updated) beside a bare loop over the same records.
// Each prints its mean and worst time and the ratio of the means.
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/test_support.h"
#include "ui/widgets/components/vente_table.h"
#include "ui/widgets/ventes/journal_vente.h"
#include "ui/widgets/ventes/journal_vente_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDateEdit>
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

Mesure mesurer(int fois, const std::function<void()>& f)
{
    std::vector<double> ms;
    for (int i = 0; i < fois; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    Mesure m;
    for (double v : ms)
        m.moyenne += v;
    m.moyenne /= double(ms.size());
    m.pire = *std::max_element(ms.begin(), ms.end());
    return m;
}

void rapport(const char* nom, const Mesure& m, const char* base_nom, const Mesure& b)
{
    std::printf("%-34s moyenne %8.2f ms  pire %8.2f ms\n", nom, m.moyenne, m.pire);
    std::printf("%-34s moyenne %8.2f ms  pire %8.2f ms\n", base_nom, b.moyenne, b.pire);
    std::printf("%-34s rapport : %.2f\n\n", nom, m.moyenne / b.moyenne);
    std::fflush(stdout);
}

void bare(int offset)
{
    Session s = get_manager().get_session();
    QSqlQuery c = s.exec(QStringLiteral("SELECT COUNT(*) FROM \"Factures\" f WHERE f.\"Type_Facture\" = 'VENTE'"));
    c.next();
    QSqlQuery q = s.exec(QStringLiteral("SELECT f.\"ID_Facture\", f.\"Date_Facture\", cl.\"Nom\", "
                                        "COALESCE(f.\"Total_Montant\", 0), COALESCE(f.\"Montant_Paye\", 0) "
                                        "FROM \"Factures\" f LEFT JOIN \"Clients\" cl ON cl.\"ID_Client\" = f.\"ID_Client\" "
                                        "WHERE f.\"Type_Facture\" = 'VENTE' "
                                        "ORDER BY f.\"Date_Facture\" DESC, f.\"ID_Facture\" DESC LIMIT ? OFFSET ?"),
                         {20, offset});
    while (q.next())
        for (int i = 0; i < 5; ++i)
            (void)q.value(i);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test_support::TempShopDatabase base;
    ProcessSignals signaux;

    std::printf("Préparation : 500 000 factures...\n");
    std::fflush(stdout);
    {
        Session s = get_manager().get_session();
        unit_of_work(s, [&] {
            QSqlQuery c(s.database());
            c.prepare(QStringLiteral("INSERT INTO \"Clients\" (\"Nom\", \"Telephone\") VALUES (?, ?)"));
            for (int i = 1; i <= 500; ++i) {
                c.addBindValue(QStringLiteral("Client %1").arg(i));
                c.addBindValue(QStringLiteral("07%1").arg(i, 8, 10, QLatin1Char('0')));
                Session::exec(c);
            }
            QSqlQuery f(s.database());
            f.prepare(QStringLiteral("INSERT INTO \"Factures\" (\"ID_Client\", \"Type_Facture\", \"Date_Facture\", "
                                     "\"Total_Montant\", \"Montant_Paye\") VALUES (?, ?, ?, ?, ?)"));
            const QDateTime debut = QDateTime::currentDateTime().addDays(-1800);
            for (int i = 0; i < 500000; ++i) {
                f.addBindValue(i % 7 ? QVariant(1 + i % 500) : QVariant());
                f.addBindValue(i % 20 ? QStringLiteral("VENTE") : QStringLiteral("ACHAT"));
                f.addBindValue(debut.addSecs(qint64(i) * 300).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                f.addBindValue(1000.0 * (1 + i % 30));
                f.addBindValue(i % 3 ? QVariant(1000.0 * (1 + i % 30)) : QVariant());
                Session::exec(f);
            }
        });
    }

    JournalVenteWidget historique;
    historique.resize(1100, 600);
    historique.show();
    app.processEvents();
    const int derniere = historique.total_pages();
    const Mesure premiere = mesurer(20, [&] { historique.go_to_page(1); });
    const Mesure premiere_brute = mesurer(20, [&] { bare(0); });
    rapport("historique : première page", premiere, "SQL brut : première page", premiere_brute);
    const Mesure fin = mesurer(10, [&] { historique.go_to_page(derniere); });
    const Mesure fin_brute = mesurer(10, [&] { bare((derniere - 1) * 20); });
    rapport("historique : dernière page", fin, "SQL brut : dernière page", fin_brute);

    // The journal over the last 10 000 sales (the range reaches back far enough).
    JournalVenteDialog journal;
    journal.show();
    app.processEvents();
    std::vector<FicheVente> ventes = get_vente_service().get_ventes_by_date(QDate::currentDate().addDays(-120),
                                                                             QDate::currentDate());
    ventes.resize(std::min<size_t>(ventes.size(), 10000));
    journal.date_from->setDate(QDate::currentDate().addDays(-120));
    journal.ventes = ventes;
    std::printf("journal : %zu ventes chargées\n", journal.ventes.size());
    const QStringList frappes{QStringLiteral("c"), QStringLiteral("cl"), QStringLiteral("client 4"), QString()};
    int i = 0;
    const Mesure frappe = mesurer(8, [&] {
        journal.search_input->setText(frappes[i++ % frappes.size()]);
        journal.vente_table->table();   // the rows are in the table
        journal.repaint();
        app.processEvents();
    });
    i = 0;
    const Mesure frappe_brute = mesurer(8, [&] {
        const QString t = frappes[i++ % frappes.size()];
        std::vector<FicheVente> r;
        for (const auto& v : ventes)
            if (t.isEmpty() || v.client.toLower().contains(t) || v.invoice.toLower().contains(t))
                r.push_back(v);
    });
    rapport("journal : une frappe (pire cas vide)", frappe, "boucle de filtre brute", frappe_brute);
    return 0;
}
