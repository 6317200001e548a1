// The product controllers' heavy reads and the sales table's refill, each
// beside a bare baseline doing the same work, in the same run:
//  - get_all over 10 000 products with 30 000 sub-units, beside the bare
//    joined SELECT read row by row;
//  - get_top_produits over 2 000 000 invoice lines, beside the bare grouped
//    SELECT of the same query;
//  - clear_all then 10 000 add_vente up to the first painted screen, beside a
//    bare QTableView over a model handing out the same texts;
//  - the catalogue window over 100 000 products, opened and filtered, beside
//    the bare SQL of the same screen (the page and the figures at opening,
//    the filtered count and the first page at a keystroke).
// Each prints its mean and worst time and the ratio of the means.
#include "core/controllers/produit_controllers.h"
#include "core/db/session.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "support/mesure.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "core/db/base.h"
#include "core/db/models/produit_recherche.h"
#include "ui/widgets/components/vente_table.h"
#include "ui/widgets/produits/product_table_widget.h"
#include "ui/widgets/produits/produit_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QAbstractTableModel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTableView>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

using bench::Mesure;
using bench::mesurer;

constexpr bench::Colonnes COLONNES{.nom = 32, .chiffres = 9};

// Writes everything in one unit of work: `produits` products with three sub-units each, then
// `lignes` invoice lines, ten to an invoice. The ids are given explicitly from 1, so the tables
// must not already hold them.
void remplir(Session& s, int produits, int lignes)
{
    unit_of_work(s, [&] {
        QSqlQuery p(s.database());
        p.prepare(QStringLiteral("INSERT INTO produit (id, nom, categorie, prix_unitaire, unite_base, quantite_base, "
                                 "gestion_stock, actif) VALUES (?, ?, 'Épicerie', ?, 'Unité', 100, 1, 1)"));
        QSqlQuery su(s.database());
        su.prepare(QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur, prix) VALUES (?, ?, ?, NULL)"));
        for (int i = 1; i <= produits; ++i) {
            p.addBindValue(i);
            // 7919 shares no factor with 10 000, so the names are all different and come in
            // another order than the ids: product 1 is 07919, product 2 is 05838. A read ordered
            // by name therefore cannot lean on the insertion order.
            p.addBindValue(QStringLiteral("Produit %1").arg(i * 7919 % produits, 5, 10, QLatin1Char('0')));
            p.addBindValue(100 + i % 900);
            Session::exec(p);
            const char* noms[] = {"Paquet", "Carton", "Palette"};
            const int facteurs[] = {6, 24, 480};
            for (int k = 0; k < 3; ++k) {
                su.addBindValue(i);
                su.addBindValue(QString::fromLatin1(noms[k]));
                su.addBindValue(facteurs[k]);
                Session::exec(su);
            }
        }
        QSqlQuery f(s.database());
        f.prepare(QStringLiteral("INSERT INTO \"Factures\" (\"ID_Facture\", \"Type_Facture\", \"Date_Facture\", "
                                 "\"Total_Montant\", \"Montant_Paye\") VALUES (?, ?, '2026-01-01 10:00:00', 1000, 1000)"));
        QSqlQuery l(s.database());
        l.prepare(QStringLiteral("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, \"Type_unite\", quantite, "
                                 "prix_unitaire, total) VALUES (?, ?, ?, ?, 100, ?)"));
        const int par_facture = 10;
        const char* unites[] = {"Unité", "Unité", "Carton", "Paquet", "Ancienne"};
        for (int fac = 1; fac <= lignes / par_facture; ++fac) {
            f.addBindValue(fac);
            // One invoice in ten is a purchase, which the sales ranking has to leave out.
            f.addBindValue(fac % 10 == 0 ? QStringLiteral("ACHAT") : QStringLiteral("VENTE"));
            Session::exec(f);
            for (int k = 0; k < par_facture; ++k) {
                // Runs without gaps from 10 to 2 000 009 at full size; n * 31 stays near 62
                // million, well inside an int.
                const int n = fac * par_facture + k;
                l.addBindValue(fac);
                // Each product gets 200 of the 2 000 000 lines. Its values of n lie 10 000 apart,
                // so its unit, quantity and invoice type are the same on all of them: 9000
                // products are sold and 1000 are bought.
                l.addBindValue(1 + (n * 31) % produits);
                // "Ancienne" is none of the sub-units inserted above, so a fifth of the lines
                // carry a unit name that the product does not know.
                l.addBindValue(QString::fromUtf8(unites[n % 5]));
                l.addBindValue(1 + n % 4);
                l.addBindValue(100.0 * (1 + n % 4));
                Session::exec(l);
            }
        }
    });
}

// The sales' texts handed out as the view paints them, no more.
class ModeleVentesNu : public QAbstractTableModel {
public:
    // The reset calls must surround the change: they tell the view to forget its rows and ask for
    // the new count. The sales are copied, so the baseline too pays for taking in its data.
    void remplir(const std::vector<FicheVente>& v)
    {
        beginResetModel();
        m_ventes = v;
        endResetModel();
    }
    int rowCount(const QModelIndex& = {}) const override { return int(m_ventes.size()); }
    // Must agree with the switch in data(): cases 0 to 5, and the status as the seventh column.
    int columnCount(const QModelIndex& = {}) const override { return 7; }
    // Texts are made when the view asks for a cell, so rows out of sight cost nothing. Other roles
    // get an empty value, which leaves fonts, colours and alignment to the view's defaults.
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const FicheVente& v = m_ventes[size_t(i.row())];
        switch (i.column()) {
        case 0: return v.invoice;
        case 1: return v.date;
        case 2: return v.client;
        case 3: return QString::number(v.total);
        case 4: return QString::number(v.paid);
        case 5: return QString::number(v.remaining);
        default: return v.status;
        }
    }

private:
    std::vector<FicheVente> m_ventes;
};

// The catalogue window over 100 000 products: built, shown and painted, and
// one keystroke of its search, each beside the bare SQL the window runs
// (the first page of the list with its sub-units, the list's figures).
void fenetre_produits(QApplication& app)
{
    std::printf("Préparation : 100 000 produits...\n");
    std::fflush(stdout);
    // Empties the tables first, rows that refer to others before the rows they refer to. This
    // makes ids 1 to 100 000 free again, whether or not the smaller shop was filled earlier in the
    // run.
    session_scope([](Session& s) {
        s.exec(QStringLiteral("DELETE FROM \"Lignes_Facture\""));
        s.exec(QStringLiteral("DELETE FROM \"Factures\""));
        s.exec(QStringLiteral("DELETE FROM sous_unite"));
        s.exec(QStringLiteral("DELETE FROM produit"));
        QSqlQuery p = s.prepare(QStringLiteral("INSERT INTO produit (id, nom, categorie, prix_unitaire, unite_base, "
                                               "quantite_base, gestion_stock, actif) VALUES (?, ?, ?, ?, 'Unité', ?, 1, 1)"));
        QSqlQuery su = s.prepare(QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur) VALUES (?, 'Carton', 24)"));
        for (int i = 1; i <= 100000; ++i) {
            p.addBindValue(i);
            // Two rows in three are "Riz" and the others "Huile": i = 1 gives "Riz 007919", i = 3
            // gives "Huile 023757". 100003 is prime and above the number of products, so no number
            // comes twice, and the largest product, 791 900 000, fits an int.
            p.addBindValue(QStringLiteral("%1 %2").arg(i % 3 ? QStringLiteral("Riz") : QStringLiteral("Huile"))
                               .arg(i * 7919 % 100003, 6, 10, QLatin1Char('0')));
            p.addBindValue(i % 2 ? QStringLiteral("Épicerie") : QStringLiteral("Boissons"));
            p.addBindValue(100 + i % 900);
            // Quantities go from 0 to 119, so about one product in twelve falls under the
            // threshold of 10 that the figures count.
            p.addBindValue(i % 120);
            Session::exec(p);
            // The same test as for the name: the 33 333 "Huile" products have a carton, the others
            // no sub-unit.
            if (i % 3 == 0) {
                su.addBindValue(i);
                Session::exec(su);
            }
        }
    });
    {
        // Written after the index was made on an empty file: the next
        // start-up cuts the names into runs again, as here.
        Session s = get_manager().get_session();
        // Timed once by hand, not averaged. The session belongs to this block and is gone before
        // the first window opens.
        QElapsedTimer chrono;
        chrono.start();
        recherche_produit::assurer_index(s);
        std::printf("Index de recherche refait au démarrage : %lld ms\n", static_cast<long long>(chrono.elapsed()));
    }
    // The bare cost of a screen in three reads: the figures over the list, the first page of
    // products, then the sub-units of that page in one query. With an empty term there is no WHERE
    // and nothing to bind.
    const auto sql_nu = [](const QString& terme) {
        Session s = get_manager().get_session();
        QVariantList binds;
        const QString filtre =
            terme.isEmpty() ? QString()
                            : QStringLiteral(" WHERE (") + condition_contient(QStringLiteral("nom"), terme, binds)
                                  + QStringLiteral(" OR ")
                                  + condition_contient(QStringLiteral("COALESCE(NULLIF(categorie, ''), 'Non classé')"),
                                                       terme, binds)
                                  + QStringLiteral(" OR ") + condition_contient(QStringLiteral("code_barre"), terme, binds)
                                  + QStringLiteral(")");
        // Opening: the whole list's figures; a keystroke: the filtered ones.
        QSqlQuery r = s.exec(QStringLiteral("SELECT COUNT(*), SUM(prix_unitaire * quantite_base), SUM(quantite_base), "
                                            "SUM(quantite_base < 10), COUNT(DISTINCT NULLIF(categorie, '')) FROM produit")
                                 + filtre,
                             binds);
        // An aggregate without GROUP BY gives exactly one row, even over an empty table, so a
        // single step makes SQLite do all the counting.
        r.next();
        // The id settles ties between equal names, so the page is the same on each run; the limit
        // is the window's own page size.
        QSqlQuery q = s.exec(QStringLiteral("SELECT * FROM produit") + filtre + QStringLiteral(" ORDER BY nom, id LIMIT %1").arg(ModeleProduits::kParPage),
                             binds);
        // Ids and question marks grow together, which keeps the placeholders of the IN list equal
        // in number to its values: three products give "?,?,?".
        QVariantList ids;
        QStringList marques;
        while (q.next()) {
            for (int c = 0; c < q.record().count(); ++c)
                (void)q.value(c);
            ids << q.value(0);
            marques << QStringLiteral("?");
        }
        // An empty page has no sub-units to look for, so the second query is skipped.
        if (!ids.isEmpty()) {
            QSqlQuery su = s.exec(QStringLiteral("SELECT * FROM sous_unite WHERE produit_id IN (%1)")
                                      .arg(marques.join(QLatin1Char(','))),
                                  ids);
            while (su.next())
                (void)su.value(0);
        }
    };

    const Mesure ouverture = mesurer(
        5,
        [&] {
            // A new window for each run, built and destroyed inside the measure. The repaint draws
            // at once, then the event loop takes what the display has posted.
            ProduitDialog d;
            d.show();
            d.repaint();
            app.processEvents();
        },
        bench::a_chaud);
    const Mesure ouverture_nue = mesurer(5, [&] { sql_nu(QString()); }, bench::a_chaud);
    std::printf("Fenêtre des produits (100 000 produits), objectif : < 300 ms\n");
    bench::rapport("ouverture affichée", ouverture, "SQL nu (page et chiffres)", ouverture_nue, COLONNES);

    // One window stays open for all the keystrokes, so building it does not enter their times.
    ProduitDialog d;
    d.show();
    app.processEvents();
    // Typed one character at a time: texts many products hold, few, none.
    const QStringList frappes{QStringLiteral("r"),      QStringLiteral("ri"),      QStringLiteral("riz"),
                              QStringLiteral("riz 1"),  QStringLiteral("riz 12"),  QStringLiteral("riz 1"),
                              QStringLiteral("riz"),    QString(),                 QStringLiteral("h"),
                              QStringLiteral("hu"),     QStringLiteral("hui"),     QStringLiteral("huile 05"),
                              QStringLiteral("é"),      QStringLiteral("ép"),      QStringLiteral("épi"),
                              QStringLiteral("z"),      QStringLiteral("zq"),      QStringLiteral("zqx"),
                              QString()};
    // Three passes over the 19 texts, 57 runs. Neighbouring texts must differ, the last and the
    // first included, because QLineEdit reports no change when it is given the text it already
    // holds.
    const int tours = 3 * int(frappes.size());
    QString texte_pire;
    // Below any possible time, so the first run takes its place.
    double pire = -1;
    const Mesure frappe = mesurer(tours, [&](int i) {
        // Timed a second time inside the measure to know which text was the slowest, which the
        // report line does not tell.
        const double t = bench::chrono_ms([&] {
            // Laid out and painted once by the event loop, as after a real
            // key; its second round takes what the first posted.
            d.search_input->setText(frappes[i % frappes.size()]);
            app.processEvents();
            app.processEvents();
        });
        if (t > pire) {
            pire = t;
            texte_pire = frappes[i % frappes.size()];
        }
    });
    // The columns the index is asked about; they must stay the same three as in `condition` below,
    // or the index and the filter would not search the same texts.
    const int champs = recherche_produit::NOM | recherche_produit::CATEGORIE | recherche_produit::CODE_BARRE;
    // The outer parentheses matter: the result is joined with AND to the index's restriction, and
    // without them the ORs would escape it. A null or empty category is searched as 'Non classé'.
    const auto condition = [](const QString& terme, QVariantList& binds) {
        return QLatin1Char('(') + condition_contient(QStringLiteral("p.nom"), terme, binds) + QStringLiteral(" OR ")
               + condition_contient(QStringLiteral("COALESCE(NULLIF(p.categorie, ''), 'Non classé')"), terme, binds)
               + QStringLiteral(" OR ") + condition_contient(QStringLiteral("p.code_barre"), terme, binds)
               + QLatin1Char(')');
    };
    // The shortest road to what a keystroke shows: the first page with its
    // sub-units, by the bare SQL the window runs (narrowed by the index as
    // the window narrows it), and the filtered count when the window counts
    // at once (no sums: the window keeps the whole list's figures).
    const auto frappe_sql_nue = [&](const QString& terme) {
        Session s = get_manager().get_session();
        QVariantList binds;
        const QString filtre = terme.isEmpty() ? QString() : condition(terme, binds);
        // Kept outside the callback, so that rows from several calls add up into one page before
        // the sub-units are read.
        QVariantList ids;
        QStringList marques;
        // The callback receives a restriction to add and the number of rows still wanted, and
        // gives back how many it has read.
        recherche_produit::lire_dans_l_ordre(
            s, QStringLiteral("p"), terme, champs, recherche_produit::Casse::Unicode, ModeleProduits::kParPage,
            [&](const recherche_produit::Restriction& r, int reste) {
                QStringList ou;
                // A copy for each call, since the restriction's values and the limit are added to
                // it. The order must follow the SQL: filter, restriction, then LIMIT.
                QVariantList valeurs = binds;
                if (!filtre.isEmpty())
                    ou << filtre;
                if (!r.condition.isEmpty()) {
                    ou << r.condition;
                    valeurs << r.binds;
                }
                valeurs << reste;
                QSqlQuery q = s.exec(QStringLiteral("SELECT * FROM produit p")
                                         + (ou.isEmpty() ? QString() : QStringLiteral(" WHERE ") + ou.join(QStringLiteral(" AND ")))
                                         + QStringLiteral(" ORDER BY p.nom, p.id LIMIT ?"),
                                     valeurs);
                int lus = 0;
                for (; q.next(); ++lus) {
                    for (int c = 0; c < q.record().count(); ++c)
                        (void)q.value(c);
                    ids << q.value(0);
                    marques << QStringLiteral("?");
                }
                // Counts the rows of this call alone, not those gathered in `ids` so far.
                return lus;
            });
        if (!ids.isEmpty()) {
            QSqlQuery su = s.exec(QStringLiteral("SELECT * FROM sous_unite WHERE produit_id IN (%1)")
                                      .arg(marques.join(QLatin1Char(','))),
                                  ids);
            while (su.next())
                (void)su.value(0);
        }
        (void)produit_controllers::produit_commun::compter_liste_rapide(s, terme);
    };
    // Runs the same 57 texts as the window, so both means cover the same mix of broad, narrow and
    // empty searches.
    const Mesure frappe_nue = mesurer(tours, [&](int i) { frappe_sql_nue(frappes[i % frappes.size()].trimmed()); });
    bench::rapport("frappe dans la recherche", frappe, "SQL nu de la même page", frappe_nue, COLONNES);
    std::printf("  pire frappe : « %s »\n", qPrintable(texte_pire));

    // The count the window makes apart, off the keystroke, for the texts it
    // cannot count at once; beside the bare count of the condition alone.
    QStringList longs;
    {
        Session s = get_manager().get_session();
        // Keeps the texts for which the quick count gives no answer. The empty text is left out,
        // and a text typed twice, such as "riz 1", may be kept twice.
        for (const QString& f : frappes)
            if (!f.isEmpty() && !produit_controllers::produit_commun::compter_liste_rapide(s, f))
                longs << f;
    }
    // Without any such text there is nothing to compare, and the modulo by the list's size below
    // would divide by zero.
    if (!longs.isEmpty()) {
        const Mesure compte = mesurer(3 * int(longs.size()), [&](int i) {
            Session s = get_manager().get_session();
            (void)produit_controllers::produit_commun::compter_liste(s, longs[i % longs.size()]);
        });
        const Mesure compte_nu = mesurer(3 * int(longs.size()), [&](int i) {
            Session s = get_manager().get_session();
            QVariantList binds;
            QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM produit p WHERE ") + condition(longs[i % longs.size()], binds),
                                 binds);
            q.next();
        });
        std::printf("Comptage fait à part (hors frappe) : « %s »\n", qPrintable(longs.join(QStringLiteral(" », « "))));
        bench::rapport("comptage à part", compte, "COUNT(*) nu", compte_nu, COLONNES);
    }
}

// Builds sale i from its number alone. Sale 1 is paid in full: total 2000, nothing remaining. Sale
// 3 is partial: total 4000, 2000 paid, 2000 remaining.
FicheVente fiche(int i)
{
    FicheVente v;
    v.id = i;
    v.invoice = QStringLiteral("FAC-%1").arg(i, 5, 10, QLatin1Char('0'));
    v.date = QStringLiteral("2026-12-26 10:15:00");
    v.client = QStringLiteral("Client %1").arg(i % 300);
    v.client_phone = QStringLiteral("07 00 00 %1").arg(i % 100, 2, 10, QLatin1Char('0'));
    v.total = 1000.0 * (i % 50 + 1);
    v.paid = i % 3 ? v.total : v.total / 2;
    v.remaining = v.total - v.paid;
    // Uses the same test as the paid amount, so that the status agrees with what remains.
    v.status = i % 3 ? QStringLiteral("paid") : QStringLiteral("partial");
    v.items = {{QStringLiteral("Riz"), 2, 500, 1000}};
    return v;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test_support::TempShopDatabase base;
    bench::ProgrammeDuBanc programme{"bench_produits"};
    ProcessSignals signaux;
    // Raised to warnings so that the controllers' lesser messages are not written during the timed
    // calls.
    LoggerService::get_instance().get_logger(QStringLiteral("core.controllers.produit_controllers"))
        ->set_level(spdlog::level::warn);

    const bool table_seule = app.arguments().contains(QStringLiteral("--table"));
    const bool fenetre_seule = app.arguments().contains(QStringLiteral("--fenetre"));
    // Returns before the large fill, since the window part empties and fills the tables itself.
    // With both options given, this one wins.
    if (fenetre_seule) {
        fenetre_produits(app);
        return 0;
    }
    if (!table_seule) {
    std::printf("Préparation : 10 000 produits, 30 000 sous-unités, 2 000 000 lignes de facture...\n");
    std::fflush(stdout);
    {
        // The filling session ends with this block, before the controller is built and timed.
        Session s = get_manager().get_session();
        remplir(s, 10000, 2000000);
    }
    produit_controllers::ProduitController ctrl;

    // ---- get_all -----------------------------------------------------------------
    std::size_t n = 0;
    const Mesure tout = mesurer(10, [&] { n = ctrl.get_all().size(); });
    // The join repeats a product for each of its sub-units, so 30 000 rows are read for 10 000
    // products. The LEFT JOIN would also keep a product without any.
    const Mesure tout_brut = mesurer(10, [&] {
        Session s = get_manager().get_session();
        QSqlQuery q = s.exec(QStringLiteral(
            "SELECT p.*, su.id, su.nom, su.facteur, su.prix FROM produit p LEFT JOIN sous_unite su "
            "ON su.produit_id = p.id ORDER BY p.nom, p.id, su.id"));
        // Taken once before the loop: record() builds a description of the columns at each call,
        // which would weigh on the baseline.
        const int colonnes = q.record().count();
        std::size_t lus = 0;
        while (q.next()) {
            for (int c = 0; c < colonnes; ++c)
                (void)q.value(c);
            ++lus;
        }
        (void)lus;
    });
    // Stops the bench when the reads did not bring back the whole shop, as their time would then
    // mean nothing.
    if (n != 10000)
        throw std::runtime_error("get_all: nombre de produits inattendu");
    bench::rapport("get_all (10 000 produits)", tout, "SELECT brut joint", tout_brut, COLONNES);

    // ---- get_top_produits -----------------------------------------------------------
    std::size_t top = 0;
    const Mesure meilleures = mesurer(3, [&] { top = ctrl.get_top_produits(10).size(); });
    const Mesure meilleures_brut = mesurer(3, [&] {
        Session s = get_manager().get_session();
        // Grouped by product and unit as stored, without converting units or ranking, so the ratio
        // shows what those steps add. The eight columns selected must match the bound of the
        // reading loop.
        QSqlQuery q = s.exec(QStringLiteral(
            "SELECT p.id, p.nom, p.chemin_image, p.prix_unitaire, p.unite_base, l.\"Type_unite\", "
            "SUM(l.quantite), SUM(l.total) FROM \"Lignes_Facture\" l "
            "JOIN \"Factures\" f ON f.\"ID_Facture\" = l.id_facture JOIN produit p ON p.id = l.id_produit "
            "WHERE f.\"Type_Facture\" = 'VENTE' GROUP BY l.id_produit, l.\"Type_unite\""));
        while (q.next())
            for (int c = 0; c < 8; ++c)
                (void)q.value(c);
    });
    if (top != 10)
        throw std::runtime_error("get_top_produits: nombre de lignes inattendu");
    bench::rapport("get_top_produits (2 000 000 l.)", meilleures, "SELECT brut groupé", meilleures_brut, COLONNES);
    }

    // ---- sales table refill -----------------------------------------------------------
    std::vector<FicheVente> ventes;
    // Built once beforehand, so that making the texts does not count in either refill.
    for (int i = 1; i <= 10000; ++i)
        ventes.push_back(fiche(i));
    VenteTable table;
    table.resize(1366, 600);
    table.show();
    // Handles the first display now, so that the first timed refill does not carry it.
    app.processEvents();
    const Mesure remplissage = mesurer(5, [&] {
        // Rows are added one by one, as a caller would. The repaint after the event loop shows
        // what the refill had posted for later.
        table.clear_all();
        for (const auto& v : ventes)
            table.add_vente(v);
        table.repaint();
        app.processEvents();
        table.repaint();
    });
    // The shortest road to the same screen: a bare view over a model that
    // hands out the same rows' texts as they are painted.
    ModeleVentesNu modele;
    QTableView brute;
    brute.setModel(&modele);
    brute.resize(1366, 600);
    brute.show();
    app.processEvents();
    const Mesure remplissage_brut = mesurer(5, [&] {
        // Emptied before it is filled, to go through the same two steps as clear_all and the
        // additions.
        modele.remplir({});
        modele.remplir(ventes);
        brute.repaint();
        app.processEvents();
    });
    bench::rapport("VenteTable 10 000 ventes", remplissage, "QTableView et modèle nus", remplissage_brut, COLONNES);

    // Comes last because it deletes the products and invoices that the controller measures read.
    if (!table_seule)
        fenetre_produits(app);
    return 0;
}
