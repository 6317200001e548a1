// Stock movements: the four stock operations with their messages and rows,
// overlapping exits, the queries and the totals.
#include "core/db/models/formats.h"
#include "core/db/models/mouvement_stock.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include <QtTest>

#include <atomic>
#include <latch>
#include <thread>

namespace {

// Runs the stock operations of MouvementStock on a real database and checks three things for each:
// the result returned, the product's stock afterwards and the movement row written. Products come
// from produit(), while stock() and mouvements() read the state back in sessions of their own once
// the operation is over. In the data-driven test, resume() turns a row into one line of text, so
// that it is compared as a whole. The tests of the totals and of a period first move to an empty
// file with nouvelle_base().
QString ou_nul(const QString& s)
{
    return s.isNull() ? QStringLiteral("∅") : s;
}

// The order is kind, quantity, unit, quantity in base units, stock before, stock after, reason,
// reference. The last two go through ou_nul, because join() would print a null and an empty string
// alike. A text that ends in "|" thus has an empty reference, and one that ends in "∅" has none.
QString resume(const MouvementStock& mv)
{
    return QStringList{mv.type_mouvement, float_text(mv.quantite), mv.unite, float_text(mv.quantite_base),
                       float_text(mv.stock_avant), float_text(mv.stock_apres), ou_nul(mv.motif),
                       ou_nul(mv.reference)}
        .join(QLatin1Char('|'));
}

} // namespace

// The manager in m can be replaced between tests, so the helpers take a session from it at each
// call and keep none.
class TestMouvementStock : public QObject {
    Q_OBJECT

private:
    test_support::TempAppFolder m_folder;
    std::unique_ptr<SessionManager> m;
    // Raised before each use, so the files are mv1.db, mv2.db and so on, and no file is opened
    // twice as a new one.
    int m_n = 0;

    // A fresh file, so totals and counts start from nothing.
    void nouvelle_base() { m = test_support::base_produits(m_folder.path(), QStringLiteral("mv%1.db").arg(++m_n)); }

    // Returns the id once the unit of work has ended, so the product is already stored when an
    // operation opens its own session on the same manager.
    qint64 produit(double stock)
    {
        return m->session_scope([&](Session& s) { return test_support::creer_produit_avec_sous_unites(s, stock).id; });
    }
    // Reads the stock in base units. The id must exist, since the result of get() is dereferenced
    // unchecked.
    double stock(qint64 id)
    {
        Session s = m->get_session();
        return Produit::mapper().get(s, id)->quantite_base;
    }
    // Sorted by id, which is the order of writing, so tests can take the first element as the
    // first operation.
    std::vector<MouvementStock> mouvements(qint64 id)
    {
        Session s = m->get_session();
        return MouvementStock::mapper().select(s, QStringLiteral("produit_id = ?"), {id}, QStringLiteral("id"));
    }

private slots:
    void initTestCase() { nouvelle_base(); }

    void table_definition()
    {
        const QString ddl = MouvementStock::mapper().table().create_sql();
        QVERIFY(ddl.contains(QStringLiteral("\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT")));
        QVERIFY(ddl.contains(QStringLiteral("\"date_mouvement\" DATETIME DEFAULT CURRENT_TIMESTAMP")));
        // Each fragment begins inside the quoted name and ends with the type, so that " NOT NULL"
        // can be added to it. It also serves as the failure message and names the column at fault.
        for (const char* col : {"type_mouvement\" VARCHAR(20)", "quantite\" FLOAT", "unite\" VARCHAR(20)",
                                "quantite_base\" FLOAT", "stock_avant\" FLOAT", "stock_apres\" FLOAT"})
            QVERIFY2(ddl.contains(QLatin1String(col) + QStringLiteral(" NOT NULL")), col);
        // A kind outside the four is accepted; a missing unit is not.
        MouvementStock mv;
        mv.produit_id = 777;
        mv.type_mouvement = QStringLiteral("TRANSFERT");
        mv.unite = QStringLiteral("Unité");
        m->session_scope([&](Session& s) { MouvementStock::mapper().insert(s, mv); });
        // Clears the id left by the first insert, so that the missing unit is the one thing wrong
        // with the record.
        mv.id = 0;
        mv.unite = QString();
        QVERIFY_THROWS_EXCEPTION(DbError, m->session_scope([&](Session& s) { MouvementStock::mapper().insert(s, mv); }));
        // A null unit prints as nothing, which leaves the space before the closing bracket.
        QCOMPARE(mv.texte(), QStringLiteral("<MouvementStock TRANSFERT 0.0 >"));
    }

    void operations_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<double>("stock_depart");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("unite");
        QTest::addColumn<QVariant>("motif"); // invalid: the operation's default
        QTest::addColumn<bool>("succes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("stock_final");
        QTest::addColumn<QString>("mouvement"); // empty: no movement written

        // Sub-units of the product: Paquet 6, Carton 12.
        QTest::newRow("entrée en cartons")
            << "ajouter" << 5.0 << 2.0 << "Carton" << QVariant() << true << "+2.0 Carton" << 29.0
            << "ENTREE|2.0|Carton|24.0|5.0|29.0|Ajout de stock|";
        // A unit the product does not know counts as one base unit each: 2.5 Sac adds 2.5, so 5
        // becomes 7.5. The row still keeps the name it was given.
        QTest::newRow("entrée, unité inconnue")
            << "ajouter" << 5.0 << 2.5 << "Sac" << QVariant() << true << "+2.5 Sac" << 7.5
            << "ENTREE|2.5|Sac|2.5|5.0|7.5|Ajout de stock|";
        // The given reason replaces the default one. One Paquet is 6 base units, so the stock goes
        // from 0 to 6.
        QTest::newRow("entrée, motif donné")
            << "ajouter" << 0.0 << 1.0 << "Paquet" << QVariant(QStringLiteral("Livraison")) << true << "+1.0 Paquet"
            << 6.0 << "ENTREE|1.0|Paquet|6.0|0.0|6.0|Livraison|";
        // Taking out exactly what is there is allowed: 30 - 30 = 0.
        QTest::newRow("sortie de tout le stock")
            << "sortir" << 30.0 << 30.0 << "Unité" << QVariant() << true << "-30.0 Unité" << 0.0
            << "SORTIE|30.0|Unité|30.0|30.0|0.0|Sortie de stock|";
        // The message speaks in the unit asked for, while the stock falls by 6 base units, from 30
        // to 24.
        QTest::newRow("sortie en paquet")
            << "sortir" << 30.0 << 1.0 << "Paquet" << QVariant(QStringLiteral("Casse")) << true << "-1.0 Paquet"
            << 24.0 << "SORTIE|1.0|Paquet|6.0|30.0|24.0|Casse|";
        // Three cartons are 36 base units, more than the 30 in stock. The message gives what is
        // available in the unit asked for, 30 / 12 = 2.50, and neither stock nor movements change.
        QTest::newRow("sortie refusée en cartons")
            << "sortir" << 30.0 << 3.0 << "Carton" << QVariant() << false << "Stock insuffisant: 2.50 Carton disponible"
            << 30.0 << "";
        // There is no partial exit: asking for 2.5 with 2 in stock takes nothing.
        QTest::newRow("sortie refusée d'un rien")
            << "sortir" << 2.0 << 2.5 << "Unité" << QVariant() << false << "Stock insuffisant: 2.00 Unité disponible"
            << 2.0 << "";
        // For an adjustment the quantity is the new stock, not the change. Going from 15 to 12
        // writes a movement of 3, without sign, so its direction shows in the stock before and
        // after. With no reason given, the text is just the added note with its leading space.
        QTest::newRow("ajustement en baisse")
            << "ajuster" << 15.0 << 12.0 << "Unité" << QVariant() << true << "Retrait de 3.00 Unité" << 12.0
            << "AJUSTEMENT|3.0|Unité|3.0|15.0|12.0| (ajustement à 12.0 Unité)|∅";
        // Counted in cartons: the row holds the change in base units and says so.
        QTest::newRow("ajustement en cartons")
            << "ajuster" << 20.0 << 2.0 << "Carton" << QVariant(QStringLiteral("Inventaire physique")) << true
            << "Ajout de 4.00 Unité" << 24.0
            << "AJUSTEMENT|4.0|Unité|4.0|20.0|24.0|Inventaire physique (ajustement à 2.0 Carton)|∅";
        // A count that confirms the stock still writes a row, with quantity 0. It is worded as a
        // withdrawal, so an addition is announced only when the stock rises.
        QTest::newRow("ajustement sans changement")
            << "ajuster" << 15.0 << 15.0 << "Unité" << QVariant() << true << "Retrait de 0.00 Unité" << 15.0
            << "AJUSTEMENT|0.0|Unité|0.0|15.0|15.0| (ajustement à 15.0 Unité)|∅";
        // Two cartons are stored as 24 base units, while quantity and unit stay as they were
        // entered.
        QTest::newRow("stock initial en cartons")
            << "initial" << 0.0 << 2.0 << "Carton" << QVariant() << true << "Stock initial: 2.0 Carton" << 24.0
            << "ENTREE_INITIALE|2.0|Carton|24.0|0.0|24.0|Stock initial|∅";
        // An unknown unit again counts one for one, as for ordinary entries.
        QTest::newRow("stock initial, unité inconnue")
            << "initial" << 0.0 << 5.0 << "Sac" << QVariant() << true << "Stock initial: 5.0 Sac" << 5.0
            << "ENTREE_INITIALE|5.0|Sac|5.0|0.0|5.0|Stock initial|∅";
        // The stock it replaces is the one recorded before.
        QTest::newRow("stock initial remplaçant")
            << "initial" << 10.0 << 4.0 << "Unité" << QVariant(QStringLiteral("")) << true << "Stock initial: 4.0 Unité"
            << 4.0 << "ENTREE_INITIALE|4.0|Unité|4.0|10.0|4.0||∅";
    }
    void operations()
    {
        QFETCH(QString, operation);
        QFETCH(double, stock_depart);
        QFETCH(double, quantite);
        QFETCH(QString, unite);
        QFETCH(QVariant, motif);
        QFETCH(QString, mouvement);

        const qint64 id = produit(stock_depart);
        // An invalid variant means that the call leaves the argument out, which tests the default
        // itself. The row with an empty but valid reason takes the other way: the text is passed
        // and stored as empty, not replaced by the default.
        const bool par_defaut = !motif.isValid();
        const QString texte = motif.toString();
        ResultatStock r;
        // The reason is not in the same position for each operation, so the arguments before it
        // are filled with no price or an empty reference. An operation name that matches none of
        // the three falls through to stock_initial.
        if (operation == QLatin1String("ajouter"))
            r = par_defaut ? MouvementStock::ajouter_stock(*m, id, quantite, unite)
                           : MouvementStock::ajouter_stock(*m, id, quantite, unite, std::nullopt, QStringLiteral(""), texte);
        else if (operation == QLatin1String("sortir"))
            r = par_defaut ? MouvementStock::sortir_stock(*m, id, quantite, unite)
                           : MouvementStock::sortir_stock(*m, id, quantite, unite, QStringLiteral(""), texte);
        else if (operation == QLatin1String("ajuster"))
            r = par_defaut ? MouvementStock::ajuster_stock(*m, id, quantite, unite)
                           : MouvementStock::ajuster_stock(*m, id, quantite, unite, texte);
        else
            r = par_defaut ? MouvementStock::stock_initial(*m, id, quantite, unite)
                           : MouvementStock::stock_initial(*m, id, quantite, unite, std::nullopt, texte);

        QTEST(r.succes, "succes");
        QTEST(r.message, "message");
        QTEST(stock(id), "stock_final");
        // The product was made for this data row, so its list holds nothing but the movement of
        // this one call.
        const auto mvs = mouvements(id);
        // An empty expected text stands for a refusal, which must leave no trace in the table.
        if (mouvement.isEmpty()) {
            QVERIFY(mvs.empty());
        } else {
            QCOMPARE(mvs.size(), size_t(1));
            QCOMPARE(resume(mvs.front()), mouvement);
        }
    }

    void unknown_product_changes_nothing()
    {
        Session s = m->get_session();
        // Counts the whole table and not just the rows of product 9999, so a movement written
        // under any other product would show too.
        const qint64 avant = MouvementStock::mapper().count(s);
        const ResultatStock resultats[] = {
            MouvementStock::ajouter_stock(*m, 9999, 1, QStringLiteral("Unité")),
            MouvementStock::sortir_stock(*m, 9999, 1, QStringLiteral("Unité")),
            MouvementStock::ajuster_stock(*m, 9999, 1, QStringLiteral("Unité")),
            MouvementStock::stock_initial(*m, 9999, 1, QStringLiteral("Unité")),
        };
        for (const auto& r : resultats) {
            QVERIFY(!r.succes);
            QCOMPARE(r.message, QStringLiteral("Produit non trouvé"));
        }
        QCOMPARE(MouvementStock::mapper().count(s), avant);
    }

    void recorded_fields()
    {
        const qint64 id = produit(0);
        // One second of slack on both sides allows for a stored time without its fraction. A write
        // at 10:00:00.700 that is read back as 10:00:00 is still later than this bound.
        const QDateTime avant = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY(MouvementStock::ajouter_stock(*m, id, 2, QStringLiteral("Carton"), 1200.0, QStringLiteral("ACH-12"),
                                              QString(), QStringLiteral("awa"))
                    .succes);
        QVERIFY(MouvementStock::sortir_stock(*m, id, 1, QStringLiteral("Unité")).succes);
        const auto mvs = mouvements(id);
        QCOMPARE(mvs.size(), size_t(2));
        QCOMPARE(mvs[0].prix_unitaire, std::optional<double>(1200.0));
        QCOMPARE(mvs[0].reference, QStringLiteral("ACH-12"));
        // The call passed a null reason, and the default text was stored. The null argument was
        // needed to reach the user name, which comes after it.
        QCOMPARE(mvs[0].motif, QStringLiteral("Ajout de stock"));
        QCOMPARE(mvs[0].utilisateur, QStringLiteral("awa"));
        QVERIFY(!mvs[1].prix_unitaire);
        // A user that was not given is stored as null, whereas the reference in the next check is
        // an empty string.
        QVERIFY(mvs[1].utilisateur.isNull());
        QVERIFY(!mvs[1].reference.isNull() && mvs[1].reference.isEmpty());
        // Local time of the write.
        for (const auto& mv : mvs)
            QVERIFY(mv.date_mouvement >= avant && mv.date_mouvement <= QDateTime::currentDateTime().addSecs(1));
    }

    void overlapping_exits_of_the_last_units()
    {
        // Each thread opens its own manager on this address, as two separate programs would, and
        // does not share m.
        const QString url = m->url();
        // How the threads interleave varies from run to run, so the race is repeated ten times,
        // each with a new product that has a single unit.
        for (int tour = 0; tour < 10; ++tour) {
            const qint64 id = produit(1.0);
            // Holds both sellers back until each has opened its database. Otherwise one could
            // finish its sale while the other was still connecting, and the exits would not
            // overlap.
            std::latch depart(2);
            std::atomic<int> acceptees{0};
            std::atomic<int> erreurs{0};
            const auto vendeur = [&] {
                // An exception that leaves a thread's function ends the whole program, so it is
                // counted here and reported by the main thread.
                try {
                    SessionManager propre(url);
                    propre.init();
                    depart.arrive_and_wait();
                    if (MouvementStock::sortir_stock(propre, id, 1.0, QStringLiteral("Unité")).succes)
                        ++acceptees;
                } catch (...) {
                    ++erreurs;
                }
            };
            std::thread a(vendeur), b(vendeur);
            // Both threads use local variables of this loop by reference, so they must have ended
            // before the checks and before the next turn.
            a.join();
            b.join();
            QCOMPARE(erreurs.load(), 0);
            // One exit must win and the other be refused in the normal way, not by an error. If
            // the stock were read and written in separate steps, both could see 1 unit, and two
            // exits would be recorded for it.
            QCOMPARE(acceptees.load(), 1);
            QCOMPARE(stock(id), 0.0);
            QCOMPARE(mouvements(id).size(), size_t(1));
        }
    }

    void statistics()
    {
        // The totals cover the movements of all products, so rows from earlier tests would be
        // counted in.
        nouvelle_base();
        StatistiquesStock st = MouvementStock::get_statistiques(*m);
        // SQL gives NULL for a sum over no rows, so this checks that an empty table still comes
        // out as zero.
        QCOMPARE(st.entrees, 0.0);
        QCOMPARE(st.sorties, 0.0);
        QCOMPARE(st.solde, 0.0);
        QCOMPARE(st.nombre_mouvements, qint64(0));
        QVERIFY(MouvementStock::get_mouvements_par_produit(*m, 1).empty());

        const qint64 id = produit(0);
        const qint64 autre = produit(0);
        QVERIFY(MouvementStock::stock_initial(*m, id, 10, QStringLiteral("Unité")).succes);
        QVERIFY(MouvementStock::ajouter_stock(*m, id, 2, QStringLiteral("Carton")).succes);   // 24
        QVERIFY(MouvementStock::ajouter_stock(*m, autre, 6, QStringLiteral("Unité")).succes); // another product
        QVERIFY(MouvementStock::sortir_stock(*m, id, 1, QStringLiteral("Carton")).succes);    // 12
        QVERIFY(MouvementStock::ajuster_stock(*m, id, 19, QStringLiteral("Unité")).succes);   // 22 -> 19: 3
        QVERIFY(!MouvementStock::sortir_stock(*m, autre, 50, QStringLiteral("Unité")).succes);
        st = MouvementStock::get_statistiques(*m);
        // Entries are 10 + 24 + 6 = 40: the initial stock counts as one, and the quantities are in
        // base units.
        QCOMPARE(st.entrees, 40.0);
        QCOMPARE(st.sorties, 12.0);
        // 40 - 12 = 28. The adjustment of 3 is in neither sum, so this is not the stock on hand,
        // which is 19 + 6 = 25.
        QCOMPARE(st.solde, 28.0);
        // Five operations succeeded, the adjustment included. The refused exit left no row to
        // count.
        QCOMPARE(st.nombre_mouvements, qint64(5));
    }

    void latest_movements_of_a_product()
    {
        const qint64 id = produit(0);
        const qint64 autre = produit(0);
        const QDateTime t0(QDate(2026, 3, 15), QTime(8, 0, 0));
        m->session_scope([&](Session& s) {
            for (int i = 0; i < 150; ++i) {
                MouvementStock mv;
                // Rows 7, 57 and 107 go to the other product, which leaves 147 for this one. They
                // lie among the others in time, so a query that forgot the product would pick them
                // up.
                mv.produit_id = (i % 50 == 7) ? autre : id;
                mv.type_mouvement = QStringLiteral("ENTREE");
                // The loop index serves as quantity, so that a row can be recognised in the
                // results.
                mv.quantite = i;
                mv.unite = QStringLiteral("Unité");
                mv.date_mouvement = t0.addSecs(i * 60);
                MouvementStock::mapper().insert(s, mv);
            }
            // A row of an older writer, without a time: it comes last.
            s.exec(QStringLiteral("INSERT INTO mouvements_stock (produit_id, type_mouvement, quantite, unite, "
                                  "quantite_base, stock_avant, stock_apres, date_mouvement) "
                                  "VALUES (?, 'SORTIE', 999, 'Unité', 0, 0, 0, NULL)"),
                   {id});
        });
        const auto cent = MouvementStock::get_mouvements_par_produit(*m, id);
        // 100 is the default limit, and the rows kept are the newest: the first is the last one of
        // the loop, with quantity 149.
        QCOMPARE(cent.size(), size_t(100));
        QCOMPARE(cent.front().quantite, 149.0);
        QCOMPARE(cent.front().date_mouvement, t0.addSecs(149 * 60));
        // The times are a minute apart, so the order can be checked as strict. The row without a
        // time lies beyond the first hundred and does not take part.
        for (size_t i = 1; i < cent.size(); ++i)
            QVERIFY(cent[i - 1].date_mouvement > cent[i].date_mouvement);
        QCOMPARE(MouvementStock::get_mouvements_par_produit(*m, id, 10).size(), size_t(10));
        // A limit of 0 gives an empty list and does not mean without limit.
        QVERIFY(MouvementStock::get_mouvements_par_produit(*m, id, 0).empty());
        const auto tous = MouvementStock::get_mouvements_par_produit(*m, id, 1000);
        // The 147 rows from the loop and the one without a time, which is found at the very end.
        QCOMPARE(tous.size(), size_t(148));
        QCOMPARE(tous.back().quantite, 999.0);
        QVERIFY(MouvementStock::get_mouvements_par_produit(*m, 424242).empty());
    }

    void movements_of_a_period()
    {
        // The period query takes no product, so movements left by other tests could fall within
        // its bounds.
        nouvelle_base();
        const qint64 id = produit(0);
        const QDateTime debut(QDate(2026, 3, 15), QTime(14, 30, 5));
        const QDateTime fin = debut.addSecs(3600);
        m->session_scope([&](Session& s) {
            int q = 0;
            // The quantities run from 1 to 5 in the order of time. The first lies one second
            // before the period and the last one second after it, so 2, 3 and 4 are expected: both
            // bounds belong to the period.
            for (const QDateTime& t : {debut.addSecs(-1), debut, debut.addSecs(1800), fin, fin.addSecs(1)}) {
                MouvementStock mv;
                mv.produit_id = id;
                mv.type_mouvement = QStringLiteral("SORTIE");
                mv.quantite = ++q;
                mv.unite = QStringLiteral("Unité");
                mv.date_mouvement = t;
                MouvementStock::mapper().insert(s, mv);
            }
            // Older rows: a time without fraction on a bound, and none at all.
            s.exec(QStringLiteral("INSERT INTO mouvements_stock (produit_id, type_mouvement, quantite, unite, "
                                  "quantite_base, stock_avant, stock_apres, date_mouvement) VALUES "
                                  "(?, 'ENTREE', 10, 'Unité', 0, 0, 0, '2026-03-15 14:30:05'), "
                                  "(?, 'ENTREE', 11, 'Unité', 0, 0, 0, NULL)"),
                   {id, id});
        });
        const auto mvs = MouvementStock::get_mouvements_par_periode(*m, debut, fin);
        QStringList quantites;
        for (const auto& mv : mvs)
            quantites << float_text(mv.quantite);
        // Quantities 2, 3 and 4 from the loop plus the older row 10, whose time equals the lower
        // bound. Row 11 has no time and belongs to no period.
        QCOMPARE(quantites.size(), 4);
        QCOMPARE(quantites.mid(0, 2), (QStringList{"4.0", "3.0"}));
        // Rows 2 and 10 have the same time, so their order is left open and they are compared as a
        // set. The two before them are in a fixed order, newest first.
        QCOMPARE(QSet<QString>(quantites.begin() + 2, quantites.end()), (QSet<QString>{"2.0", "10.0"}));
        QCOMPARE(mvs.front().unite, QStringLiteral("Unité")); // read freely after the unit of work
        // With the bounds swapped the result is empty; they are not put in order for the caller.
        QVERIFY(MouvementStock::get_mouvements_par_periode(*m, fin, debut).empty());
    }
};

QTEST_GUILESS_MAIN(TestMouvementStock)
#include "tst_mouvement_stock.moc"
