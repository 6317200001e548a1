// The stock ledger and the two stock controllers on a real database: the
// ledger's type words, refusals and stored rows, its queries and report, the
// alert levels and statistics, and the in-memory movement list.
#include "core/controllers/stock_controller.h"
#include "core/controllers/stock_controllers.h"
#include "core/db/models/mouvement_stock.h"
#include "core/db/session.h"
#include "core/models/stock.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Only the id leaves the session, so no product object outlives it. The expected figures rest on
// the fixture's units: a Carton of 12 and a Paquet of 6.
qint64 nouveau_produit(double stock, const QString& nom)
{
    return session_scope([&](Session& s) { return test_support::creer_produit_avec_sous_unites(s, stock, nom).id; });
}

// Reads through a new session, so it checks the stored quantity. The product must exist, as the
// result is dereferenced.
double stock_de(qint64 id)
{
    return session_scope([&](Session& s) { return Produit::charger(s, id)->quantite_base; }, Verrou::Lecture);
}

::MouvementStock dernier(qint64 id)
{
    return session_scope(
        [&](Session& s) {
            // Descending id puts the newest row first, and there must be one to dereference. The
            // leading :: selects the table's row type; stock::MouvementStock is the ledger.
            return *::MouvementStock::mapper().first(s, QStringLiteral("produit_id = ?"), {id},
                                                     QStringLiteral("id DESC"));
        },
        Verrou::Lecture);
}

} // namespace

// One database and one ledger serve all the tests with no emptying in between, so products pile up
// and the ledger tests give theirs distinct names. Qt Test runs the slots in the order they are
// declared, and rapport_et_controleur needs that: it searches for the product made in requetes.
class TestStock : public QObject {
    Q_OBJECT

private:
    test_support::TempShopDatabase m_db;
    stock::MouvementStock m_ledger;

private slots:
    void mots_de_type_data()
    {
        QTest::addColumn<QString>("mot");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("unite");
        QTest::addColumn<QString>("stocke");
        QTest::addColumn<double>("stock_final");
        QTest::addColumn<double>("quantite_base");

        // Every row starts from 30 units. Entries and exits store a positive base quantity and the
        // word gives the direction: 2 cartons are 24, so 30 becomes 54.
        QTest::newRow("entrée accentuée") << "entrée" << 2.0 << "Carton" << "ENTRÉE" << 54.0 << 24.0;
        QTest::newRow("achat") << "Achat" << 1.0 << "Unité" << "ACHAT" << 31.0 << 1.0;
        QTest::newRow("vente") << "vente" << 1.0 << "Paquet" << "VENTE" << 24.0 << 6.0;
        // For a correction or adjustment the quantity is the level to reach, and the base quantity
        // is the signed difference: 10 - 30 = -20.
        QTest::newRow("correction en baisse") << "correction" << 10.0 << "Unité" << "CORRECTION" << 10.0 << -20.0;
        QTest::newRow("ajustement au même niveau") << "AJUSTEMENT" << 30.0 << "Unité" << "AJUSTEMENT" << 30.0 << 0.0;
        QTest::newRow("sortie de tout") << "SORTIE" << 30.0 << "Unité" << "SORTIE" << 0.0 << 30.0;
    }

    void mots_de_type()
    {
        QFETCH(QString, mot);
        QFETCH(double, quantite);
        QFETCH(QString, unite);
        QFETCH(QString, stocke);
        QFETCH(double, stock_final);
        QFETCH(double, quantite_base);
        const qint64 id = nouveau_produit(30, QStringLiteral("Ledger ") + QString::fromLatin1(QTest::currentDataTag()));
        const qint64 mv = m_ledger.enregistrer_mouvement(id, mot, quantite, unite, 100.0, QStringLiteral("R"),
                                                         QStringLiteral("M"), QStringLiteral("awa"));
        QVERIFY(mv > 0);
        QCOMPARE(stock_de(id), stock_final);
        const auto row = dernier(id);
        QCOMPARE(row.id, mv);
        QCOMPARE(row.type_mouvement, stocke);
        // quantite keeps the figure in the unit given and quantite_base converts it: 1 Paquet is
        // stored as 1 and 6.
        QCOMPARE(row.quantite, quantite);
        QCOMPARE(row.quantite_base, quantite_base);
        QCOMPARE(row.stock_avant, 30.0);
        QCOMPARE(row.stock_apres, stock_final);
        // Local time, not the table's UTC default.
        QVERIFY(qAbs(row.date_mouvement.secsTo(QDateTime::currentDateTime())) < 60);
    }

    void refus_data()
    {
        QTest::addColumn<QString>("mot");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("unite");
        QTest::addColumn<QString>("message");
        // 3 cartons are 36 units against 30. The message gives the stock in the unit asked for, 30
        // / 12 = 2.50.
        QTest::newRow("sortie en cartons") << "SORTIE" << 3.0 << "Carton"
                                           << "Stock insuffisant! Demandé: 3.0 Carton, Disponible: 2.50 Carton";
        QTest::newRow("unité inconnue") << "ENTREE" << 1.0 << "Sac" << "Conversion impossible: 1.0 Sac -> Unité";
        // The word is not trimmed: the leading space makes it unknown, and the message repeats it,
        // hence two spaces.
        QTest::newRow("mot inconnu") << " ENTREE" << 1.0 << "Unité" << "Type de mouvement inconnu:  ENTREE";
        QTest::newRow("quantité négative") << "SORTIE" << -2.0 << "Unité" << "Quantité invalide: -2.0";
        QTest::newRow("sortie nulle") << "SORTIE" << 0.0 << "Unité" << "Quantité invalide: 0.0";
    }

    void refus()
    {
        QFETCH(QString, mot);
        QFETCH(double, quantite);
        QFETCH(QString, unite);
        QFETCH(QString, message);
        const qint64 id = nouveau_produit(30, QStringLiteral("Refus ") + QString::fromLatin1(QTest::currentDataTag()));
        try {
            m_ledger.enregistrer_mouvement(id, mot, quantite, unite);
            QFAIL("accepté");
        } catch (const stock::ErreurStock& e) {
            QCOMPARE(e.message(), message);
        }
        // A refusal leaves no trace, neither in the stock nor in the history.
        QCOMPARE(stock_de(id), 30.0);
        QCOMPARE(m_ledger.get_historique_mouvements(id).size(), size_t(0));
        QVERIFY_THROWS_EXCEPTION(stock::ErreurStock, m_ledger.entree_stock(987654, 1, QStringLiteral("Unité")));
    }

    void requetes()
    {
        const qint64 id = nouveau_produit(30, QStringLiteral("Requêtes"));
        QCOMPARE(m_ledger.get_stock_par_unites(id, QStringLiteral("Carton")), 2.5);
        QCOMPARE(m_ledger.get_stock_par_unites(id, QStringLiteral("Unité")), 30.0);
        // Unit names are case-sensitive. An unknown unit or product gives 0 here, where recording
        // a movement throws.
        QCOMPARE(m_ledger.get_stock_par_unites(id, QStringLiteral("carton")), 0.0);
        QCOMPARE(m_ledger.get_stock_par_unites(987654, QStringLiteral("Unité")), 0.0);
        QVERIFY(!m_ledger.get_stock_actuel(987654));
        const auto f = *m_ledger.get_stock_actuel(id);
        QCOMPARE(f.valeur_totale, 30.0 * 150.0);
        QVERIFY(f.categorie.isEmpty());

        // 30 - 25 leaves 5, then the adjustment sets 9.5, so the last movement holds 4.5.
        m_ledger.sortie_stock(id, 25, QStringLiteral("Unité"));
        m_ledger.ajuster_stock(id, 9.5, QStringLiteral("Unité"));
        const auto bas = m_ledger.verifier_stock_critique();
        // Other products share this database, so only the presence of this one is checked, not the
        // size of the list.
        QVERIFY(std::any_of(bas.begin(), bas.end(), [&](const stock::StockBas& b) { return b.id == id; }));
        const auto histo = m_ledger.get_historique_mouvements(id, 1);
        QCOMPARE(int(histo.size()), 1);
        QCOMPARE(histo.front().type, QStringLiteral("AJUSTEMENT"));
        QCOMPARE(histo.front().produit, QStringLiteral("Requêtes"));
        QCOMPARE(histo.front().quantite_base, 4.5);
    }

    void rapport_et_controleur()
    {
        const auto lignes = m_ledger.afficher_tous_les_stocks();
        QVERIFY(!lignes.empty());
        for (const auto& l : lignes)
            QVERIFY(l.Stock.contains(QLatin1Char('.')));

        stock_controllers::StockController c{BaseDeDonnees()};
        const auto tous = c.get_all_stock();
        QCOMPARE(tous.size(), lignes.size());
        QCOMPARE(tous.front().code_bar, QStringLiteral("N/A"));
        const auto st = c.get_statistiques_stock();
        QCOMPARE(st.total_produits, qint64(lignes.size()));
        // Each product has exactly one level, so the three counts must add up to the total.
        QCOMPARE(st.alertes_critique + st.alertes_bas + st.stock_normal, st.total_produits);
        QCOMPARE(c.get_stock_by_id(tous.back().id)->nom, tous.back().nom);
        // The search ignores case, accented letters included.
        QCOMPARE(int(c.rechercher_produit(QStringLiteral("REQUÊTES")).size()), 1);
        QCOMPARE(c.rechercher_produit(QString()).size(), lignes.size());
        for (const auto& a : c.get_produits_alerte())
            QVERIFY(a.niveau_alerte != QLatin1String("normal"));
        // There is no result to compare: the call only has to finish without throwing.
        c.debug_database();
    }

    void niveaux_alerte_data()
    {
        QTest::addColumn<QVariant>("stock");
        QTest::addColumn<QString>("niveau");
        // Text and numbers are both judged on their whole part: up to 5 is critique, up to 15 is
        // bas. So 5.9 counts as 5 and 15.99 as 15.
        QTest::newRow("5") << QVariant(QStringLiteral("5.00 Unités")) << "critique";
        QTest::newRow("6") << QVariant(QStringLiteral("6.00 Unités")) << "bas";
        QTest::newRow("15") << QVariant(QStringLiteral("15.99 Unités")) << "bas";
        QTest::newRow("16") << QVariant(QStringLiteral("16.00 Unités")) << "normal";
        // Text without a number is critique, like a missing value below, so unreadable stock shows
        // up as an alert.
        QTest::newRow("sans chiffre") << QVariant(QStringLiteral("Unités")) << "critique";
        // The minus sign must be read: 100 alone would be normal.
        QTest::newRow("-100") << QVariant(QStringLiteral("-100.00 Unités")) << "critique";
        QTest::newRow("5.9") << QVariant(5.9) << "critique";
        QTest::newRow("15.9") << QVariant(15.9) << "bas";
        QTest::newRow("rien") << QVariant() << "critique";
    }

    void niveaux_alerte()
    {
        QFETCH(QVariant, stock);
        QFETCH(QString, niveau);
        QCOMPARE(stock_controllers::StockController::_determiner_niveau_alerte(stock), niveau);
    }

    void mouvements_en_memoire()
    {
        stock_controller::StockController c;
        // A new controller already holds two movements, both for P001, and product codes are
        // matched with their case.
        QCOMPARE(c.get_mouvements().size(), 2);
        QCOMPARE(c.get_mouvements(QStringLiteral("P001")).size(), 2);
        QCOMPARE(c.get_mouvements(QStringLiteral("p001")).size(), 0);
        QCOMPARE(c.get_mouvements_par_periode(QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                                              QDateTime(QDate(2026, 3, 1), QTime(23, 59)))
                     .size(),
                 1);
        // Ending at 23:59 on 1 March leaves one movement out; ending one minute later takes in
        // both.
        QCOMPARE(c.get_mouvements_par_periode(QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                                              QDateTime(QDate(2026, 3, 2), QTime(0, 0)))
                     .size(),
                 2);
        // The spies must be attached before the call, as they record only the signals that follow.
        QSignalSpy enregistre(&c, &stock_controller::StockController::mouvement_enregistre);
        QSignalSpy change(&c, &stock_controller::StockController::data_changed);
        // The call completes the caller's map: the id 99 is replaced by 3, after the two movements
        // present, and a date is added.
        QVariantMap m{{QStringLiteral("id"), 99}, {QStringLiteral("produit_code"), QStringLiteral("P002")}};
        QVERIFY(c.enregistrer_mouvement(m));
        QCOMPARE(m.value(QStringLiteral("id")).toInt(), 3);
        QVERIFY(m.value(QStringLiteral("date")).toDateTime().isValid());
        QCOMPARE(enregistre.count(), 1);
        QCOMPARE(change.count(), 1);
        QCOMPARE(c.get_mouvements().size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestStock)
#include "tst_stock.moc"
