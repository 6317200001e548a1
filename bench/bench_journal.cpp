// The paged sales history over 500 000 invoices (first, last and middle page:
// count + page query, table filled) beside the bare SQL of the same two
// queries and beside their plain forms (count over the sales, the page at
// its offset), and one keystroke of the sales journal's filter over 10 000
// loaded sales (table and cards updated, the dialog painted) beside a bare
// loop over the same records and beside the same keystroke with every row's
// items built. Then the journal's opening (built, shown, its sales in) beside
// the read of the same sales, and its scroll a screen at a time beside the
// same scroll of a bare table of the same rows.
// Each prints its mean and worst time and the ratio of the means.
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/mesure.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/components/vente_table.h"
#include "ui/widgets/ventes/journal_vente.h"
#include "ui/widgets/ventes/journal_vente_widget.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::Mesure;
using bench::mesurer;
using bench::rapport;

// The plain forms: the count over the sales, the page at its offset with
// its customer.
void naif(int offset)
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

// The history's own two queries, by hand: the count by subtraction, the
// page's ids from the index (from the nearer end), then those rows.
void bare(int offset)
{
    Session s = get_manager().get_session();
    QSqlQuery c = s.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM \"Factures\")"
                                        " - (SELECT COUNT(*) FROM \"Factures\" WHERE \"Type_Facture\" < 'VENTE')"
                                        " - (SELECT COUNT(*) FROM \"Factures\" WHERE \"Type_Facture\" > 'VENTE')"
                                        " - (SELECT COUNT(*) FROM \"Factures\" WHERE \"Type_Facture\" IS NULL)"));
    c.next();
    const qint64 total = c.value(0).toLongLong();
    const qint64 reste = total - offset;
    const bool fin = offset > reste;
    const qint64 n = std::min<qint64>(20, reste);
    const QString sens = fin ? QStringLiteral("ASC") : QStringLiteral("DESC");
    QSqlQuery q = s.exec(QStringLiteral("SELECT f.\"ID_Facture\", f.\"Date_Facture\", cl.\"Nom\", "
                                        "COALESCE(f.\"Total_Montant\", 0), COALESCE(f.\"Montant_Paye\", 0) "
                                        "FROM \"Factures\" f LEFT JOIN \"Clients\" cl ON cl.\"ID_Client\" = f.\"ID_Client\" "
                                        "WHERE f.\"ID_Facture\" IN (SELECT f.\"ID_Facture\" FROM \"Factures\" f "
                                        "WHERE f.\"Type_Facture\" = 'VENTE' "
                                        "ORDER BY f.\"Date_Facture\" %1, f.\"ID_Facture\" %1 LIMIT ? OFFSET ?) "
                                        "ORDER BY f.\"Date_Facture\" DESC, f.\"ID_Facture\" DESC")
                             .arg(sens),
                         {n, fin ? reste - n : qint64(offset)});
    while (q.next())
        for (int i = 0; i < 5; ++i)
            (void)q.value(i);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test_support::TempShopDatabase base;
    bench::ProgrammeDuBanc programme{"bench_journal"};
    ProcessSignals signaux;

    // --journal: the journal alone, over just enough invoices for it.
    const bool journal_seul = app.arguments().contains(QStringLiteral("--journal"));
    const int factures = journal_seul ? 12000 : 500000;
    std::printf("Préparation : %d factures...\n", factures);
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
            const QDateTime debut = QDateTime::currentDateTime().addSecs(-qint64(factures) * 300);
            for (int i = 0; i < factures; ++i) {
                f.addBindValue(i % 7 ? QVariant(1 + i % 500) : QVariant());
                f.addBindValue(i % 20 ? QStringLiteral("VENTE") : QStringLiteral("ACHAT"));
                f.addBindValue(debut.addSecs(qint64(i) * 300).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                f.addBindValue(1000.0 * (1 + i % 30));
                f.addBindValue(i % 3 ? QVariant(1000.0 * (1 + i % 30)) : QVariant());
                Session::exec(f);
            }
        });
    }

    if (!journal_seul) {
    JournalVenteWidget historique;
    historique.resize(1100, 600);
    historique.show();
    app.processEvents();
    const int derniere = historique.total_pages();
    const Mesure premiere = mesurer(20, [&] { historique.go_to_page(1); });
    const Mesure premiere_brute = mesurer(20, [&] { bare(0); });
    const Mesure premiere_naive = mesurer(20, [&] { naif(0); });
    rapport("historique : première page", premiere, "SQL brut : première page", premiere_brute);
    rapport("historique : première page", premiere, "SQL naïf : première page", premiere_naive);
    const Mesure fin = mesurer(10, [&] { historique.go_to_page(derniere); });
    const Mesure fin_brute = mesurer(10, [&] { bare((derniere - 1) * 20); });
    const Mesure fin_naive = mesurer(5, [&] { naif((derniere - 1) * 20); });
    rapport("historique : dernière page", fin, "SQL brut : dernière page", fin_brute);
    rapport("historique : dernière page", fin, "SQL naïf : dernière page", fin_naive);
    const Mesure milieu = mesurer(10, [&] { historique.go_to_page(derniere / 2); });
    const Mesure milieu_brute = mesurer(10, [&] { bare((derniere / 2 - 1) * 20); });
    rapport("historique : page du milieu", milieu, "SQL brut : page du milieu", milieu_brute);
    }

    // The journal over the last 10 000 sales (the range reaches back far enough).
    JournalVenteDialog journal;
    journal.show();
    app.processEvents();
    std::vector<FicheVente> ventes = get_vente_service().get_ventes_by_date(QDate::currentDate().addDays(-120),
                                                                             QDate::currentDate());
    ventes.resize(std::min<size_t>(ventes.size(), 10000));
    {
        const QSignalBlocker bloque(journal.date_from);   // no reload: the 10 000 are set below
        journal.date_from->setDate(QDate::currentDate().addDays(-120));
    }
    journal.ventes = ventes;
    journal.filter_ventes();
    app.processEvents();
    std::printf("journal : %zu ventes chargées\n", journal.ventes.size());
    // Typing "client 4" letter by letter, then clearing the field (every row
    // back: the worst case). One keystroke = the filter pass, the table and
    // the cards updated, the rows in view built and the dialog painted.
    const QStringList frappes{QStringLiteral("c"), QStringLiteral("cl"), QStringLiteral("cli"), QStringLiteral("clie"),
                              QStringLiteral("clien"), QStringLiteral("client"), QStringLiteral("client "),
                              QStringLiteral("client 4"), QString()};
    int i = 0;
    bool lignes_pretes = true;
    // One keystroke as the event loop runs it (its layouts and the paint of
    // what changed); `complet`: the whole dialog repainted on top.
    const auto frappe_journal = [&](const QString& texte, bool complet) {
        journal.search_input->setText(texte);
        app.processEvents();
        if (complet)
            journal.repaint();
        // The rows in view are there, with their cells.
        QTableWidget* t = journal.vente_table->findChild<QTableWidget*>();
        if (t->rowCount() > 0 && (!t->item(0, 0) || !t->cellWidget(0, 7)))
            lignes_pretes = false;
    };
    const Mesure frappe = mesurer(5 * int(frappes.size()),
                                  [&] { frappe_journal(frappes[i++ % frappes.size()], false); });
    i = 0;
    const Mesure frappe_peinte = mesurer(5 * int(frappes.size()),
                                         [&] { frappe_journal(frappes[i++ % frappes.size()], true); });
    // The field cleared after "client 4", untimed, each round.
    const auto filtre_client = [&] { frappe_journal(QStringLiteral("client 4"), false); };
    const Mesure vide =
        mesurer(10, [&] { frappe_journal(QString(), false); }, {.echauffement = false, .preparer = filtre_client});
    i = 0;
    const Mesure frappe_brute = mesurer(5 * int(frappes.size()), [&] {
        const QString t = frappes[i++ % frappes.size()];
        std::vector<FicheVente> r;
        for (const auto& v : ventes)
            if (t.isEmpty() || v.client.toLower().contains(t) || v.invoice.toLower().contains(t))
                r.push_back(v);
    });
    // The same keystrokes with every row's items built (the table as it was
    // filled before it built only the rows in view).
    i = 0;
    const Mesure frappe_complete = mesurer(5 * int(frappes.size()), [&] {
        journal.search_input->setText(frappes[i++ % frappes.size()]);
        journal.vente_table->table();
        app.processEvents();
    });
    std::printf("%s\n", lignes_pretes ? "lignes visibles construites à chaque frappe"
                                      : "ERREUR : des lignes visibles sans cellules");
    rapport("journal : une frappe", frappe, "boucle de filtre brute", frappe_brute);
    rapport("journal : champ vidé (10 000)", vide, "boucle de filtre brute", frappe_brute);
    rapport("journal : une frappe", frappe, "toutes les lignes construites", frappe_complete);
    rapport("frappe + dialogue entier repeint", frappe_peinte, "boucle de filtre brute", frappe_brute);
    std::printf("objectif : une image (16 ms) par frappe\n\n");

    // The journal as the user opens it: built, shown, its sales read and in.
    QDate du;
    QDate au;
    const Mesure ouverture = mesurer(10, [&] {
        JournalVenteDialog d;
        d.show();
        for (int tour = 0; d.filtered_ventes.empty() && tour < 100000; ++tour)
            app.processEvents();
        du = d.date_from->date();
        au = d.date_to->date();
    });
    const Mesure lecture = mesurer(10, [&] { (void)get_vente_service().get_ventes_by_date(du, au); });
    rapport("journal : ouverture", ouverture, "lecture des mêmes ventes", lecture);

    // A screen down at a time over the 10 000 rows (the rows come into view
    // with their buttons), beside a bare table of the same rows.
    journal.search_input->clear();
    app.processEvents();
    QTableWidget* table = journal.vente_table->findChild<QTableWidget*>();
    QTableWidget nue(table->rowCount(), table->columnCount());
    for (int r = 0; r < nue.rowCount(); ++r)
        for (int c = 0; c < nue.columnCount(); ++c)
            nue.setItem(r, c, new QTableWidgetItem(QStringLiteral("ligne %1").arg(r)));
    nue.resize(journal.vente_table->size());
    nue.show();
    app.processEvents();
    const auto defiler = [&](QTableWidget& t, int i) {
        QScrollBar* barre = t.verticalScrollBar();
        barre->setValue((i * barre->pageStep()) % std::max(1, barre->maximum()));
        app.processEvents();
    };
    const Mesure defilement = mesurer(100, [&](int i) { defiler(*table, i); });
    const Mesure defilement_nu = mesurer(100, [&](int i) { defiler(nue, i); });
    rapport("journal : un écran plus bas", defilement, "table nue : un écran plus bas", defilement_nu);
    return 0;
}
