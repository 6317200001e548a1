// The stock-movement service on a real database: what the writers refuse and
// write, a failed write leaving nothing, two overlapping exits, and the
// readers' day bounds, limits, statistics and caller sessions.
#include "core/db/models/formats.h"
#include "core/db/models/mouvement_stock.h"
#include "core/db/session.h"
#include "core/services/produit_mouvement_service.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include <QtTest>

#include <atomic>
#include <latch>
#include <thread>

namespace {

// "Riz parfumé 5 kg": base "Unité", "Paquet" x6, "Carton" x12.
qint64 nouveau_produit(double stock)
{
    // Products stay in the shared database from one test to the next; the counter gives each a
    // distinct name.
    static int n = 0;
    return session_scope([&](Session& s) {
        return test_support::creer_produit_avec_sous_unites(s, stock, QStringLiteral("Produit %1").arg(++n)).id;
    });
}

// The id must name an existing product, since the loaded value is dereferenced unchecked.
double stock_de(qint64 id)
{
    return session_scope([&](Session& s) { return Produit::charger(s, id)->quantite_base; }, Verrou::Lecture);
}

// Counts straight from the table, without the service's readers and their limits, so that a stray
// row cannot hide.
qint64 nombre_mouvements(qint64 id)
{
    return session_scope(
        [&](Session& s) { return MouvementStock::mapper().count(s, QStringLiteral("produit_id = ?"), {id}); },
        Verrou::Lecture);
}

// A movement row dated as given (stored text), for the readers.
void mouvement_date(qint64 id, const QString& date, const QString& type = QStringLiteral("ENTREE"),
                    double quantite_base = 1.0, double stock_apres = 1.0)
{
    // Bypasses the service so that the date can be chosen. The product's own stock is not touched:
    // `stock_apres` is just what the row says. The unit is the base one, hence the same value for
    // both quantities.
    session_scope([&](Session& s) {
        s.exec(QStringLiteral("INSERT INTO mouvements_stock (produit_id, type_mouvement, quantite, unite, "
                              "quantite_base, stock_avant, stock_apres, date_mouvement) "
                              "VALUES (?, ?, ?, 'Unité', ?, 0, ?, ?)"),
               {id, type, quantite_base, quantite_base, stock_apres, date});
    });
}

} // namespace

class TestProduitMouvementService : public QObject {
    Q_OBJECT

private:
    test_support::TempShopDatabase m_db;

private slots:
    // Each row gives the call, then what it must leave. `raison` is compared for refusals only,
    // `quantite_base` for accepted movements only, so the other rows carry fillers there.
    void ajouter_mouvement_data()
    {
        QTest::addColumn<double>("stock");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("unite");
        QTest::addColumn<bool>("accepte");
        QTest::addColumn<double>("stock_final");
        QTest::addColumn<double>("quantite_base");
        QTest::addColumn<QString>("raison");

        // The boundary: an exit equal to the stock is accepted and leaves 0.
        QTest::newRow("tout le stock sort") << 30.0 << "SORTIE" << 30.0 << "Unité" << true << 0.0 << 30.0 << "";
        QTest::newRow("une unité de trop") << 30.0 << "SORTIE" << 31.0 << "Unité" << false << 30.0 << 0.0
                                           << "Stock insuffisant: 30.00 \u2068Unité\u2069 disponible";
        // 2 x 12 = 24 base units, added to 30.
        QTest::newRow("2 cartons de 12") << 30.0 << "ENTREE" << 2.0 << "Carton" << true << 54.0 << 24.0 << "";
        // 3 cartons are 36 units, more than the 30 held. The message counts in the unit asked for:
        // 30 / 12 = 2.50. The name stands between Unicode isolates (U+2068, U+2069), which keep
        // its writing direction from disturbing the sentence.
        QTest::newRow("sortie en sous-unité") << 30.0 << "SORTIE" << 3.0 << "Carton" << false << 30.0 << 0.0
                                              << "Stock insuffisant: 2.50 \u2068Carton\u2069 disponible";
        // Unit names are matched with their case: "carton" is not "Carton".
        QTest::newRow("unité inconnue") << 30.0 << "ENTREE" << 2.0 << "carton" << false << 30.0 << 0.0
                                        << "Unité inconnue: \u2068carton\u2069";
        QTest::newRow("quantité négative") << 30.0 << "SORTIE" << -1.0 << "Unité" << false << 30.0 << 0.0
                                           << "Quantité invalide";
        QTest::newRow("entrée nulle") << 30.0 << "ENTREE" << 0.0 << "Unité" << false << 30.0 << 0.0
                                      << "Quantité invalide";
        QTest::newRow("type en minuscules") << 30.0 << "entree" << 1.0 << "Unité" << false << 30.0 << 0.0
                                            << "Type de mouvement inconnu: entree";
        // Zero is refused for an entry but is a valid target here: an adjustment sets the stock
        // instead of adding to it.
        QTest::newRow("ajustement à 0") << 30.0 << "AJUSTEMENT" << 0.0 << "Unité" << true << 0.0 << 0.0 << "";
        // The base quantity kept is the new stock, 2 x 6 = 12, not the difference of 18 from the
        // old one.
        QTest::newRow("ajustement en paquets") << 30.0 << "AJUSTEMENT" << 2.0 << "Paquet" << true << 12.0 << 12.0
                                               << "";
        QTest::newRow("stock initial ajouté") << 30.0 << "ENTREE_INITIALE" << 1.0 << "Paquet" << true << 36.0 << 6.0
                                              << "";
    }

    void ajouter_mouvement()
    {
        QFETCH(double, stock);
        QFETCH(QString, type);
        QFETCH(double, quantite);
        QFETCH(QString, unite);
        QFETCH(bool, accepte);
        QFETCH(double, stock_final);
        QFETCH(double, quantite_base);
        QFETCH(QString, raison);

        const qint64 id = nouveau_produit(stock);
        // Taken before the call, so that the check below measures the one row it may add.
        const qint64 avant = nombre_mouvements(id);
        const ResultatStock r = MouvementService::enregistrer_mouvement(id, type, quantite, unite, 500.0,
                                                                        QStringLiteral("Test"), QStringLiteral("R-1"),
                                                                        QStringLiteral("awa"));
        QCOMPARE(r.succes, accepte);
        if (!accepte)
            QCOMPARE(r.message, raison);
        QCOMPARE(stock_de(id), stock_final);
        QCOMPARE(nombre_mouvements(id), avant + (accepte ? 1 : 0));
        if (accepte) {
            // The list comes newest first, so the front is the movement just written.
            const auto mv = MouvementService::get_mouvements(id);
            QVERIFY(!mv.empty());
            QCOMPARE(mv.front().type, type);
            // The row keeps the quantity and unit as typed, beside the converted base quantity.
            QCOMPARE(mv.front().quantite, quantite);
            QCOMPARE(mv.front().unite, unite);
            QCOMPARE(mv.front().quantite_base, quantite_base);
            QCOMPARE(mv.front().stock_avant, stock);
            QCOMPARE(mv.front().stock_apres, stock_final);
            QCOMPARE(mv.front().prix, 500.0);
            QCOMPARE(mv.front().utilisateur, QStringLiteral("awa"));
        } else {
            // The short form must refuse the same call, with a plain false instead of a reason.
            QVERIFY(!MouvementService::ajouter_mouvement(id, type, quantite, unite));
        }
    }

    void refus_sans_produit()
    {
        // The type is unknown too, so the message also shows that the product is checked before
        // the type.
        QCOMPARE(MouvementService::enregistrer_mouvement(999999, QStringLiteral("XYZ"), 1, QStringLiteral("Unité")).message,
                 QStringLiteral("Produit #999999 introuvable"));
    }

    void operations_typees_raisons_par_defaut()
    {
        const qint64 id = nouveau_produit(10);
        QVERIFY(MouvementService::ajouter_sortie(id, 1, QStringLiteral("Unité")));
        QVERIFY(MouvementService::ajouter_entree(id, 1, QStringLiteral("Unité")));
        // A reason made of one space is still a given reason: it is stored as it is, not replaced
        // by a default.
        QVERIFY(MouvementService::ajouter_ajustement(id, 5, QStringLiteral("Unité"), QStringLiteral(" ")));
        QVERIFY(MouvementService::ajouter_stock_initial(id, 2, QStringLiteral("Unité"), 150.0));
        const auto mv = MouvementService::get_mouvements(id, {}, {}, {}, std::nullopt);
        QStringList motifs;
        // Read backwards, the newest-first list gives the reasons in the order of the calls above.
        for (auto it = mv.rbegin(); it != mv.rend(); ++it) {
            motifs << it->motif;
            QCOMPARE(it->utilisateur, QStringLiteral("Système"));
        }
        QCOMPARE(motifs, (QStringList{QStringLiteral("Vente client"), QStringLiteral("Achat fournisseur"),
                                      QStringLiteral(" "), QStringLiteral("Stock initial")}));
        // 10 - 1 + 1 = 10, then set to 5, then 5 + 2 = 7.
        QCOMPARE(stock_de(id), 7.0);
    }

    void ecriture_echouee_ne_change_rien()
    {
        const qint64 id = nouveau_produit(30);
        // The trigger makes the insertion of the movement fail inside SQLite, which tests that the
        // stock change and its row stand or fall together.
        session_scope([](Session& s) {
            s.exec(QStringLiteral("CREATE TRIGGER refus_mouvement BEFORE INSERT ON mouvements_stock "
                                  "BEGIN SELECT RAISE(ABORT, 'disque plein'); END"));
        });
        const ResultatStock r = MouvementService::enregistrer_mouvement(id, QStringLiteral("SORTIE"), 5,
                                                                        QStringLiteral("Unité"));
        // Dropped before any check: a failed QVERIFY leaves the slot at once, and the trigger
        // would then block every later test's movements.
        session_scope([](Session& s) { s.exec(QStringLiteral("DROP TRIGGER refus_mouvement")); });
        QVERIFY(!r.succes);
        // The user's message must not carry the text of the SQL statement.
        QVERIFY(!r.message.contains(QStringLiteral("INSERT")));
        // 25 here would mean that the stock was lowered without a movement to explain it.
        QCOMPARE(stock_de(id), 30.0);
        QCOMPARE(nombre_mouvements(id), 0);
    }

    void deux_fils_sur_les_dernieres_unites()
    {
        const qint64 id = nouveau_produit(3);
        std::atomic<int> reussies{0};
        // Holds each thread until both have arrived, so that the two exits start as close together
        // as possible.
        std::latch depart(2);
        auto sortir = [&] {
            depart.arrive_and_wait();
            if (MouvementService::ajouter_sortie(id, 3, QStringLiteral("Unité")))
                ++reussies;
        };
        std::thread a(sortir), b(sortir);
        a.join();
        b.join();
        // Each thread wants all 3 units, so one success is the only right outcome. Two would mean
        // that both read the stock before either wrote it.
        QCOMPARE(reussies.load(), 1);
        QCOMPARE(stock_de(id), 0.0);
        QCOMPARE(nombre_mouvements(id), 1);
    }

    void un_jour_va_jusqu_au_jour_suivant()
    {
        const qint64 id = nouveau_produit(0);
        // Two rows inside the day, at its first instant and in its last second, then one just
        // outside at each end. A bound of 23:59:59 would miss the second row, and one including
        // the next midnight would take the third.
        mouvement_date(id, QStringLiteral("2026-03-05 00:00:00.000000"));
        mouvement_date(id, QStringLiteral("2026-03-05 23:59:59.500000"));
        mouvement_date(id, QStringLiteral("2026-03-06 00:00:00.000000"));
        mouvement_date(id, QStringLiteral("2026-03-04 23:59:59.999000"));
        const QDate jour(2026, 3, 5);
        const auto mv = MouvementService::get_mouvements_periode(id, jour, jour);
        QCOMPARE(int(mv.size()), 2);
        // Newest first, and the displayed date drops the seconds.
        QCOMPARE(mv[0].date, QStringLiteral("05/03/2026 23:59"));
        QCOMPARE(mv[1].date, QStringLiteral("05/03/2026 00:00"));
        // Each bound alone leaves the other side open.
        QCOMPARE(int(MouvementService::get_mouvements(id, jour).size()), 3);
        // An end day alone takes the row of the 4th and the two of the 5th, and still leaves out
        // midnight of the 6th.
        QCOMPARE(int(MouvementService::get_mouvements(id, std::nullopt, jour).size()), 3);
        QCOMPARE(int(MouvementService::get_mouvements(id, {}, {}, QStringLiteral("SORTIE")).size()), 0);
        // "Tous" is not a stored type: it lifts the filter, so all four rows come back.
        QCOMPARE(int(MouvementService::get_mouvements(id, {}, {}, QStringLiteral("Tous")).size()), 4);
    }

    void limite_et_ordre()
    {
        const qint64 id = nouveau_produit(0);
        // Counted from midnight, one minute apart, the 101 rows end at 01:40 and so stay within
        // today, whatever the hour of the run.
        const QDateTime t0(QDate::currentDate(), QTime(0, 0));
        session_scope([&](Session& s) {
            for (int i = 0; i < 101; ++i)
                s.exec(QStringLiteral("INSERT INTO mouvements_stock (produit_id, type_mouvement, quantite, unite, "
                                      "quantite_base, stock_avant, stock_apres, reference, date_mouvement) "
                                      "VALUES (?, 'ENTREE', 1, 'Unité', 1, 0, 1, ?, ?)"),
                       {id, QString::number(i), datetime_to_db(t0.addSecs(i * 60))});
        });
        const auto jour = MouvementService::get_mouvements_jour(id);
        QCOMPARE(int(jour.size()), 100);
        // The limit of 100 drops the oldest row, reference 0, and keeps the latest.
        QCOMPARE(jour.front().reference, QStringLiteral("100"));
        QCOMPARE(jour.back().reference, QStringLiteral("1"));
        // Without a limit, all 101 rows come back.
        QCOMPARE(int(MouvementService::get_mouvements(id, {}, {}, {}, std::nullopt).size()), 101);
        QCOMPARE(int(MouvementService::get_mouvements_mois(id).size()), 100);
        QCOMPARE(MouvementService::get_dernier_mouvement(id)->date, t0.addSecs(100 * 60).toString("dd/MM/yyyy HH:mm"));
    }

    void statistiques_et_evolution()
    {
        const qint64 id = nouveau_produit(0);
        // A product without movements has statistics, all at zero; an absent result would mean
        // something else.
        QCOMPARE(*MouvementService::get_statistiques_mouvements(id), StatistiquesMouvements{});
        QVERIFY(!MouvementService::get_dernier_mouvement(id));
        QVERIFY(MouvementService::get_evolution_stock(id).empty());

        QVERIFY(MouvementService::ajouter_ajustement(id, 4, QStringLiteral("Unité")));
        // An adjustment is neither an entry nor an exit, so the totals stay at zero although it is
        // the last movement.
        QCOMPARE(*MouvementService::get_statistiques_mouvements(id), StatistiquesMouvements{});
        QCOMPARE(MouvementService::get_dernier_mouvement(id)->type, QStringLiteral("AJUSTEMENT"));

        QVERIFY(MouvementService::ajouter_stock_initial(id, 2, QStringLiteral("Paquet")));
        QVERIFY(MouvementService::ajouter_entree(id, 3, QStringLiteral("Unité")));
        QVERIFY(MouvementService::ajouter_sortie(id, 5, QStringLiteral("Unité")));
        const auto st = *MouvementService::get_statistiques_mouvements(id);
        // The initial stock counts as an entry: 2 packets of 6 plus 3 units make 15, in two
        // entries.
        QCOMPARE(st.total_entrees, 15.0);
        QCOMPARE(st.nb_entrees, qint64(2));
        QCOMPARE(st.total_sorties, 5.0);
        QCOMPARE(st.nb_sorties, qint64(1));

        // One day beyond the default window, so it is left out of the first reading and comes back
        // when 40 days are asked for.
        mouvement_date(id, datetime_to_db(QDateTime::currentDateTime().addDays(-31)));
        const auto evo = MouvementService::get_evolution_stock(id);
        QCOMPARE(int(evo.size()), 4);
        // The evolution runs oldest first, the opposite of the movement lists.
        QCOMPARE(evo.front().type, QStringLiteral("AJUSTEMENT"));
        // 4 + 12 + 3 - 5 = 14.
        QCOMPARE(evo.back().stock, 14.0);
        QCOMPARE(evo.back().date, QDate::currentDate().toString("dd/MM/yyyy"));
        QCOMPARE(int(MouvementService::get_evolution_stock(id, 40).size()), 5);
    }

    void session_de_l_appelant_reste_ouverte()
    {
        const qint64 id = nouveau_produit(0);
        QVERIFY(MouvementService::ajouter_entree(id, 2, QStringLiteral("Unité")));
        Session s = get_manager().get_session();
        s.begin(false);
        QCOMPARE(int(MouvementService::get_mouvements(id, {}, {}, {}, 100, &s).size()), 1);
        QVERIFY(MouvementService::get_dernier_mouvement(id, &s));
        QCOMPARE(MouvementService::get_statistiques_mouvements(id, &s)->nb_entrees, qint64(1));
        // Given a session, the readers work inside its transaction and must neither commit it nor
        // roll it back; ending it belongs to the caller, as the next line does.
        QVERIFY(s.in_transaction());
        s.rollback();
    }
};

QTEST_GUILESS_MAIN(TestProduitMouvementService)
#include "tst_produit_mouvement_service.moc"
