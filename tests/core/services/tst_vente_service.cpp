// The sales service: sale records built from stored invoices, period and
// search queries, figures, and the second writing path (sale, payment).
#include "core/db/models/client.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/services/vente_service.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include <QtTest>

#include <memory>

namespace {

// The em dash (U+2014) that a sale record is expected to show where the invoice has no customer or
// no user to read from.
const QString TIRET = QString(QChar(0x2014));

// Stores an invoice as another writer (or an older version) may have left it.
qint64 facture(Session& s, double total, double paye, const QVariant& date, const QVariant& client = QVariant(),
               const QString& type = QStringLiteral("VENTE"), const QVariant& id = QVariant(),
               const QVariant& utilisateur = QVariant())
{
    // The seven values are bound in the order of the column list, not of the parameters. A default
    // QVariant is stored as NULL: for the id this lets SQLite choose the key, which lastInsertId()
    // then returns; for the customer, the user or the date it leaves the field unset.
    QSqlQuery q = s.exec(QStringLiteral("INSERT INTO \"Factures\" (\"ID_Facture\", \"ID_Client\", \"utilisateur_id\","
                                        " \"Type_Facture\", \"Date_Facture\", \"Total_Montant\", \"Montant_Paye\")"
                                        " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         {id, client, utilisateur, type, date, total, paye});
    return q.lastInsertId().toLongLong();
}

// Quantity, price and total are stored as given, with no check that they agree or that the product
// exists. Tests use this to store a line with a NULL price or with a product id that no row holds.
void ligne(Session& s, qint64 id_facture, qint64 id_produit, double qte, const QVariant& prix, double total)
{
    s.exec(QStringLiteral("INSERT INTO \"Lignes_Facture\" (\"id_facture\", \"id_produit\", \"quantite\","
                          " \"prix_unitaire\", \"total\") VALUES (?, ?, ?, ?, ?)"),
           {id_facture, id_produit, qte, prix, total});
}

// Local time, in the text form the stamps are stored in. The day figures are compared with
// QDate::currentDate(), which is local too, so a UTC stamp could fall on the wrong day near
// midnight.
QString maintenant()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Stamp on a day relative to today: 0 is today, -1 yesterday. The date format ends with a blank,
// so "08:00:00" can be appended directly to give "yyyy-MM-dd 08:00:00".
QString jour(int decalage, const QString& heure)
{
    return QDate::currentDate().addDays(decalage).toString(QStringLiteral("yyyy-MM-dd ")) + heure;
}

using test_support::ids_de;

// First column of the first row as a number, read in a session of its own, so after a service call
// it shows what was really stored. Without a row it gives -1.0, which keeps a missing row apart
// from a balance or count of 0; a NULL value, however, reads as 0.0.
double valeur(const QString& sql, const QVariantList& binds = {})
{
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(sql, binds);
        return q.next() ? q.value(0).toDouble() : -1.0;
    });
}

} // namespace

// Qt Test runs initTestCase() once before the first test, wherever it is declared, then init()
// before each test and again before each data row. Each row therefore starts from emptied tables
// holding just customer 1, and may reuse fixed invoice ids.
class TestVenteService : public QObject {
    Q_OBJECT

private:
    // Held by pointer because the database is created in initTestCase(), after the tables have
    // been registered. The service reference below is taken earlier, when the test object is
    // built, and initTestCase() checks that the getter still returns that same object.
    std::unique_ptr<test_support::TempShopDatabase> m_db;
    VenteService& service = get_vente_service();

private slots:
    // The ticket prints "VTE-1", the journal and the invoice "FAC-0001":
    // the journal's search finds the sale by either, and a whole number
    // names that sale alone.
    void recherche_par_numero_data()
    {
        QTest::addColumn<QString>("recherche");
        QTest::addColumn<bool>("un");      // sale 1 (VTE-1, FAC-0001) found
        QTest::addColumn<bool>("douze");   // sale 12 (VTE-12, FAC-0012) found
        // "VTE-1" is also the start of "VTE-12", so a plain substring test would find both sales.
        // A complete number has to match exactly one.
        QTest::newRow("numéro du ticket") << "VTE-1" << true << false;
        QTest::newRow("minuscules") << "vte-1" << true << false;
        QTest::newRow("numéro de facture") << "FAC-0001" << true << false;
        // An unfinished number does match as a piece of text: "FAC-00" begins both "FAC-0001" and
        // "FAC-0012".
        QTest::newRow("début de numéro") << "FAC-00" << true << true;
        QTest::newRow("autre ticket") << "VTE-12" << false << true;
        QTest::newRow("autre facture") << "FAC-0012" << false << true;
        QTest::newRow("client") << "awa" << true << true;
        QTest::newRow("téléphone") << "70 11" << true << true;
        QTest::newRow("rien") << "zzz" << false << false;
    }
    void recherche_par_numero()
    {
        QFETCH(QString, recherche);
        QFETCH(bool, un);
        QFETCH(bool, douze);
        // Builds the record in memory, without the database. Both records get the same customer
        // and phone, so the number is the one thing that can tell sale 1 from sale 12, while a
        // search by name or phone must find both.
        const auto vente = [](qint64 id) {
            FicheVente v;
            v.id = id;
            v.invoice = VenteService::numero_facture(id);
            v.client = QStringLiteral("Awa Traoré");
            v.client_phone = QStringLiteral("70 11 22 33");
            return v;
        };
        QCOMPARE(VenteService::correspond_a_la_recherche(vente(1), recherche), un);
        QCOMPARE(VenteService::correspond_a_la_recherche(vente(12), recherche), douze);
    }

    void initTestCase()
    {
        test_support::enregistrer_tables_commerce();
        test_support::enregistrer_tables_produit();
        m_db = std::make_unique<test_support::TempShopDatabase>();
        QCOMPARE(&get_vente_service(), &service);
    }

    void init()
    {
        // Rows that refer to others go first: movements and lines before products, lines before
        // invoices, invoices before customers and users. Keep that order when adding a table.
        session_scope([](Session& s) {
            for (const char* t : {"mouvements_stock", "Lignes_Facture", "Factures", "Clients", "sous_unite", "produit", "utilisateurs"})
                s.exec(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(t)));
            // The walk-in customer, as every shop file holds it.
            s.exec(QStringLiteral("INSERT INTO \"Clients\" (\"ID_Client\", \"Nom\", \"solde_dette\") VALUES (1, 'Client divers', 0)"));
        });
    }

    // ---- sale records ---------------------------------------------------------

    void statut_et_reste_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paye");
        QTest::addColumn<QString>("statut");
        QTest::addColumn<double>("reste");
        QTest::newRow("payée") << 1500.0 << 1500.0 << "paid" << 0.0;
        QTest::newRow("en attente") << 1500.0 << 0.0 << "pending" << 1500.0;
        QTest::newRow("partielle") << 1500.0 << 500.0 << "partial" << 1000.0;
        // An overpaid sale keeps its negative remainder, 1500 - 2000 = -500; it is not brought up
        // to 0.
        QTest::newRow("payée au-delà") << 1500.0 << 2000.0 << "paid" << -500.0;
        // With a total of 0 and nothing paid, both "paid" and "pending" could apply. The record
        // must say "paid", so the comparison with the total wins over the test for a zero payment.
        QTest::newRow("nulle") << 0.0 << 0.0 << "paid" << 0.0;
    }
    void statut_et_reste()
    {
        QFETCH(double, total);
        QFETCH(double, paye);
        const qint64 id = session_scope([&](Session& s) { return facture(s, total, paye, maintenant()); });
        const auto v = service.get_vente_by_id(id);
        QVERIFY(v);
        QFETCH(QString, statut);
        QCOMPARE(v->status, statut);
        QFETCH(double, reste);
        QCOMPARE(v->remaining, reste);
        QCOMPARE(v->total, total);
        QCOMPARE(v->paid, paye);
    }

    void fiche_complete()
    {
        // Three invoices cover the ways a field can be filled: one with everything set, one with
        // no date, customer, user or lines, and one whose customer exists but has no phone and an
        // empty address.
        qint64 avec, sans, sans_tel;
        session_scope([&](Session& s) {
            Client awa = test_support::creer_client(s, QStringLiteral("Awa Koné"));
            Client bintou = test_support::creer_client(s, QStringLiteral("Bintou"));
            // The fixture gives a new customer a phone number, as the first record shows, so it
            // has to be taken away afterwards. NULL for the phone and '' for the address are
            // chosen on purpose, since the record is expected to treat them as two distinct cases.
            s.exec(QStringLiteral("UPDATE \"Clients\" SET \"Telephone\" = NULL, \"Adresse\" = '' WHERE \"ID_Client\" = ?"),
                   {bintou.ID_Client});
            Utilisateur u = test_support::creer_utilisateur(s, QStringLiteral("awa"), QStringLiteral("vendeur"));
            Produit riz = test_support::creer_produit_avec_sous_unites(s);
            avec = facture(s, 4500, 4500, QStringLiteral("2024-03-05 14:22:10"), awa.ID_Client,
                           QStringLiteral("VENTE"), 7, u.id);
            ligne(s, avec, riz.id, 2, 1500.0, 3000);
            // Product 9999 does not exist and the price is NULL. The line must still appear in the
            // record, under the name "Produit #9999" and with a price of 0, instead of being
            // dropped by the lookup of the product.
            ligne(s, avec, 9999, 1, QVariant(), 1500);
            sans = facture(s, 100, 0, QVariant(), QVariant(), QStringLiteral("VENTE"), 12345);
            sans_tel = facture(s, 100, 0, maintenant(), bintou.ID_Client);
        });

        const auto a = service.get_vente_by_id(avec);
        QVERIFY(a);
        // The id is padded to four digits, so 7 gives "FAC-0007". The second invoice, 12345, is
        // longer than the padding and must come out whole as "FAC-12345".
        QCOMPARE(a->invoice, QStringLiteral("FAC-0007"));
        QCOMPARE(a->date, QStringLiteral("2024-03-05"));
        QCOMPARE(a->client, QStringLiteral("Awa Koné"));
        QCOMPARE(a->client_phone, QStringLiteral("+225 07 00 00 00"));
        QCOMPARE(a->utilisateur, QStringLiteral("Utilisateur awa"));
        QCOMPARE(int(a->items.size()), 2);
        QCOMPARE(a->items[0].product, QStringLiteral("Riz parfumé 5 kg"));
        QCOMPARE(a->items[0].qty, 2.0);
        QCOMPARE(a->items[0].price, 1500.0);
        QCOMPARE(a->items[0].total, 3000.0);
        QCOMPARE(a->items[1].product, QStringLiteral("Produit #9999"));
        QCOMPARE(a->items[1].price, 0.0);

        const auto b = service.get_vente_by_id(sans);
        QVERIFY(b);
        QCOMPARE(b->invoice, QStringLiteral("FAC-12345"));
        QCOMPARE(b->date, QString());
        QCOMPARE(b->client, QStringLiteral("Client inconnu"));
        QCOMPARE(b->client_phone, TIRET);
        QCOMPARE(b->client_address, TIRET);
        QCOMPARE(b->utilisateur, TIRET);
        QVERIFY(b->items.empty());

        const auto c = service.get_vente_by_id(sans_tel);
        QVERIFY(c);
        // The dash stands for a missing customer; a customer without a phone gives a null string.
        // isNull() is needed here because QCOMPARE treats a null QString and an empty one as
        // equal.
        QVERIFY(c->client_phone.isNull());
        QCOMPARE(c->client_address, QString(""));
    }

    void vente_introuvable()
    {
        const qint64 achat = session_scope(
            [](Session& s) { return facture(s, 100, 0, maintenant(), QVariant(), QStringLiteral("ACHAT")); });
        // The first id does exist but belongs to a purchase, the second belongs to no invoice.
        // Both must give an empty result, so a caller cannot open a purchase as a sale.
        QVERIFY(!service.get_vente_by_id(achat));
        QVERIFY(!service.get_vente_by_id(424242));
    }

    // ---- queries ----------------------------------------------------------------

    void periode_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("dedans");
        QTest::newRow("début du jour") << "2024-03-05 00:00:00" << true;
        QTest::newRow("fin du jour") << "2024-03-05 23:59:59" << true;
        // Stamps are stored as text, and "23:59:59.500000" sorts after "23:59:59". An upper bound
        // written as the last second of the day would lose this sale; a bound that excludes the
        // start of the next day keeps it.
        QTest::newRow("fin du jour, fraction") << "2024-03-05 23:59:59.500000" << true;
        QTest::newRow("veille") << "2024-03-04 23:59:59" << false;
        QTest::newRow("lendemain") << "2024-03-06 00:00:00" << false;
    }
    void periode()
    {
        QFETCH(QString, date);
        QFETCH(bool, dedans);
        const qint64 id = session_scope([&](Session& s) {
            // A purchase with the same stamp is stored in each row. Its id is not kept, so it
            // would show up as an extra element if the query forgot the invoice type.
            facture(s, 50, 0, date, QVariant(), QStringLiteral("ACHAT"));
            return facture(s, 100, 0, date);
        });
        const QDate d(2024, 3, 5);
        // The same day is passed as start and end, so both bounds have to be inclusive for the
        // whole day to be found.
        QCOMPARE(ids_de(service.get_ventes_by_date(d, d)), dedans ? QList<qint64>{id} : QList<qint64>{});
    }

    void listes_ordonnees()
    {
        qint64 a, b, c, autre;
        qint64 client = 0;
        session_scope([&](Session& s) {
            client = test_support::creer_client(s).ID_Client;
            const qint64 x = test_support::creer_client(s, QStringLiteral("Moussa")).ID_Client;
            a = facture(s, 100, 0, jour(0, QStringLiteral("08:00:00")), client);
            b = facture(s, 100, 0, jour(0, QStringLiteral("12:00:00")), client);
            c = facture(s, 100, 0, jour(-1, QStringLiteral("12:00:00")), client);
            autre = facture(s, 100, 0, jour(0, QStringLiteral("10:00:00")), x);
            facture(s, 100, 0, jour(0, QStringLiteral("11:00:00")), client, QStringLiteral("ACHAT"));
        });
        // Newest first by stamp: 12:00, 10:00, 08:00. The invoice of 10:00 was stored last, so
        // sorting by id, in either direction, would give another list. The purchase of 11:00 must
        // be absent.
        QCOMPARE(ids_de(service.get_ventes_aujourdhui()), (QList<qint64>{b, autre, a}));
        // Yesterday's sale was stored after both of today's but comes last, which again separates
        // the order by date from the order by id. The sale of the other customer is left out.
        QCOMPARE(ids_de(service.get_ventes_by_client(client)), (QList<qint64>{b, a, c}));
        QVERIFY(service.get_ventes_by_client(987).empty());
        const QDate today = QDate::currentDate();
        // A period whose end lies before its start gives an empty list; the two dates are not
        // swapped.
        QVERIFY(service.get_ventes_by_date(today, today.addDays(-1)).empty());
    }

    void recherche_data()
    {
        QTest::addColumn<QString>("terme");
        QTest::addColumn<QList<qint64>>("trouvees");
        // The digits are found anywhere in the number, so "12" gives 1203, 112 and 12, newest date
        // first. Invoice 1204 holds them too but is a purchase, and sale 5 does not hold them.
        QTest::newRow("numéro") << "12" << QList<qint64>{1203, 112, 12};
        QTest::newRow("nom, casse") << "KON" << QList<qint64>{1203};
        QTest::newRow("téléphone") << "07 11" << QList<qint64>{112};
        // An empty term finds nothing. As a substring it would be contained in each sale, and the
        // search would return the whole table.
        QTest::newRow("vide") << "" << QList<qint64>{};
        // "_" and "%" are wildcards in an SQL LIKE, and would match all the sales if passed on as
        // they are. The backslash row covers the usual escape character itself, which must be
        // searched for literally as well.
        QTest::newRow("souligné littéral") << "_" << QList<qint64>{};
        QTest::newRow("pourcent littéral") << "%" << QList<qint64>{};
        QTest::newRow("barre littérale") << "\\" << QList<qint64>{};
        QTest::newRow("guillemet") << "' OR 1=1 --" << QList<qint64>{};
    }
    void recherche()
    {
        QFETCH(QString, terme);
        QFETCH(QList<qint64>, trouvees);
        session_scope([](Session& s) {
            const qint64 awa = test_support::creer_client(s, QStringLiteral("Awa Koné")).ID_Client;
            Client m;
            m.Nom = QStringLiteral("Moussa");
            m.Telephone = QStringLiteral("07 11 22");
            // The insert writes the new key back into the object, which is why m.ID_Client can be
            // used for invoice 112 below.
            Client::mapper().insert(s, m);
            facture(s, 1, 0, QStringLiteral("2024-01-01 10:00:00"), QVariant(), QStringLiteral("VENTE"), 12);
            facture(s, 1, 0, QStringLiteral("2024-01-02 10:00:00"), m.ID_Client, QStringLiteral("VENTE"), 112);
            facture(s, 1, 0, QStringLiteral("2024-01-03 10:00:00"), awa, QStringLiteral("VENTE"), 1203);
            facture(s, 1, 0, QStringLiteral("2024-01-04 10:00:00"), awa, QStringLiteral("ACHAT"), 1204);
            facture(s, 1, 0, QStringLiteral("2024-01-05 10:00:00"), QVariant(), QStringLiteral("VENTE"), 5);
        });
        QCOMPARE(ids_de(service.rechercher_ventes(terme)), trouvees);
    }

    // ---- figures ----------------------------------------------------------------

    void figures_du_jour()
    {
        // Asked before anything is stored, to show that a day without sales gives a count of 0.
        QCOMPARE(service.get_ventes_aujourdhui_formatted().total_ventes(), 0);
        session_scope([](Session& s) {
            facture(s, 1500, 1500, maintenant());
            facture(s, 1500, 0, maintenant());
            facture(s, 1500, 500, maintenant());
            facture(s, 1500, 2000, maintenant());
            facture(s, 1500, 0, jour(-1, QStringLiteral("10:00:00")));
            facture(s, 9000, 0, maintenant(), QVariant(), QStringLiteral("ACHAT"));
        });
        const VentesAujourdhui r = service.get_ventes_aujourdhui_formatted();
        QCOMPARE(int(r.ventes.size()), 4);
        QCOMPARE(r.stats.total_ventes, 4);
        QCOMPARE(r.stats.chiffre_affaires, 6000.0);
        QCOMPARE(r.stats.ventes_payees, 2);
        // The remainders are summed with their sign: 0 + 1500 + 1000 - 500 = 2000. The overpaid
        // sale lowers the credit of the others, so clamping each remainder at 0 would give 2500
        // and fail here.
        QCOMPARE(r.stats.credits_impayes, 2000.0);

        const VentesPeriode semaine = service.get_ventes_semaine();
        const VentesPeriode mois = service.get_ventes_mois();
        const QDate today = QDate::currentDate();
        // The week starts on Monday (dayOfWeek() is 1), so yesterday's sale belongs to it except
        // on a Monday. The month works the same way with its first day, which is why the expected
        // values depend on the date of the run.
        QCOMPARE(semaine.total_ventes, today.dayOfWeek() == 1 ? 4 : 5);
        QCOMPARE(mois.total_ventes, today.day() == 1 ? 4 : 5);
        QCOMPARE(mois.chiffre_affaires, today.day() == 1 ? 6000.0 : 7500.0);
        // Yesterday's unpaid 1500 adds to both figures when it lies in the month: turnover 6000 +
        // 1500 = 7500, credit 2000 + 1500 = 3500.
        QCOMPARE(mois.credits_impayes, today.day() == 1 ? 2000.0 : 3500.0);
    }

    void figures_globales()
    {
        session_scope([](Session& s) {
            facture(s, 1500, 1500, maintenant());
            facture(s, 1500, 0, maintenant());
            facture(s, 1500, 500, maintenant());
            // A sale from years ago, which the global figures have to include since they have no
            // period.
            facture(s, 1500, 2000, QStringLiteral("2020-01-01 10:00:00"));
            facture(s, 0, 0, maintenant());
            facture(s, 9000, 0, maintenant(), QVariant(), QStringLiteral("ACHAT"));
        });
        const StatsGlobales g = service.get_stats_globales();
        QCOMPARE(g.total_ventes, 5);
        QCOMPARE(g.chiffre_affaires, 6000.0);
        QCOMPARE(g.montant_paye, 4000.0);
        // Turnover less payments: 6000 - (1500 + 500 + 2000) = 2000. The overpayment is again
        // deducted.
        QCOMPARE(g.credits_impayes, 2000.0);
        QCOMPARE(g.ventes_payees, 3);     // the zero sale counts as paid...
        QCOMPARE(g.ventes_en_attente, 2); // ...and as waiting
        QCOMPARE(g.ventes_partielle, 1);
    }

    void figures_par_jour()
    {
        session_scope([](Session& s) {
            // The two sales sit on either side of midnight, at the first second of today and the
            // last second of yesterday, so a bound that is off by one second would move one of
            // them to the wrong day.
            facture(s, 1000, 400, jour(0, QStringLiteral("00:00:00")));
            facture(s, 500, 500, jour(-1, QStringLiteral("23:59:59")));
            facture(s, 700, 0, jour(-3, QStringLiteral("12:00:00")), QVariant(), QStringLiteral("ACHAT"));
        });
        QVERIFY(service.get_stats_par_jour(0).empty());
        QCOMPARE(int(service.get_stats_par_jour(1).size()), 1);
        // Without an argument the list covers seven days, today first, so the index is the number
        // of days back: jours[6] is six days ago.
        const auto jours = service.get_stats_par_jour();
        QCOMPARE(int(jours.size()), 7);
        QCOMPARE(jours[0].date, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(jours[6].date, QDate::currentDate().addDays(-6).toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(jours[0].total_ventes, 1);
        QCOMPARE(jours[0].chiffre_affaires, 1000.0);
        QCOMPARE(jours[0].credits, 600.0);
        QCOMPARE(jours[1].total_ventes, 1);
        QCOMPARE(jours[1].credits, 0.0);
        // The day three days back holds just a purchase. It still has its entry, with zeros,
        // because days without sales are kept in the list; otherwise the indexes would no longer
        // match the days.
        QCOMPARE(jours[3].total_ventes, 0);
        QCOMPARE(jours[3].chiffre_affaires, 0.0);
    }

    // ---- writing ----------------------------------------------------------------

    void enregistrer_vente_data()
    {
        QTest::addColumn<bool>("avec_client");
        QTest::addColumn<double>("paye");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paye_stocke");
        QTest::addColumn<double>("dette");
        // The total comes from the three lines of the test: 3 × 150 + 2 × 600 + 300 = 1950, the
        // last one rounded from 300.4. The customer already owes 2000, and the unpaid part is
        // added to that.
        QTest::newRow("à crédit") << true << 0.0 << 1950.0 << 0.0 << 2000.0 + 1950.0;
        QTest::newRow("acompte") << true << 950.0 << 1950.0 << 950.0 << 2000.0 + 1000.0;
        // Of the 5000 handed over only the 1950 due is stored as paid, the rest being change.
        // Storing the full amount would make the remainder negative and lower the customer's older
        // debt.
        QTest::newRow("monnaie rendue") << true << 5000.0 << 1950.0 << 1950.0 << 2000.0;
        // The customer is created here as well but not named in the sale, so a balance still at
        // 2000 shows that the unpaid amount was charged to nobody else.
        QTest::newRow("sans client") << false << 0.0 << 1950.0 << 0.0 << 2000.0;
    }
    void enregistrer_vente()
    {
        QFETCH(bool, avec_client);
        QFETCH(double, paye);
        Produit riz;
        Client c;
        session_scope([&](Session& s) {
            riz = test_support::creer_produit_avec_sous_unites(s, 30.0);
            c = test_support::creer_client(s, QStringLiteral("Awa"), 2000.0);
        });
        // Two articles of the same product, and one of a product that is gone.
        const auto id = service.enregistrer_vente(avec_client ? std::optional<qint64>(c.ID_Client) : std::nullopt,
                                                  {{riz.id, 3, 150}, {riz.id, 2, 600}, {777, 1, 300.4}}, paye, 42);
        QVERIFY(id);
        QFETCH(double, total);
        QFETCH(double, paye_stocke);
        QFETCH(double, dette);
        const auto v = service.get_vente_by_id(*id);
        QVERIFY(v);
        QCOMPARE(v->total, total);
        QCOMPARE(v->paid, paye_stocke);
        QCOMPARE(int(v->items.size()), 3);
        QCOMPARE(v->items[2].total, 300.0); // whole francs per line
        QCOMPARE(v->date, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(valeur(QStringLiteral("SELECT utilisateur_id FROM Factures WHERE ID_Facture = ?"), {*id}), 42.0);
        // Both lines of the same product leave the stock, 30 - 3 - 2 = 25. The line for product
        // 777 is stored with the sale although there is no stock to take it from.
        QCOMPARE(valeur(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {riz.id}), 25.0);
        QCOMPARE(valeur(QStringLiteral("SELECT solde_dette FROM Clients WHERE ID_Client = ?"), {c.ID_Client}), dette);
    }

    // The same stock effect as the counter's sale: a guarded exit with its
    // movement row, nothing for a product without stock management, and a
    // refusal (nothing stored) when the stock does not hold the quantity.
    void enregistrer_vente_sortie_de_stock()
    {
        qint64 riz = 0, livraison = 0;
        session_scope([&](Session& s) {
            riz = test_support::creer_produit_avec_sous_unites(s, 5.0).id;
            Produit p;
            p.nom = QStringLiteral("Livraison");
            p.prix_unitaire = 500;
            p.quantite_base = 0;
            // Stock management is off and the quantity is 0, so a sale of this product would be
            // refused if its stock were checked.
            p.gestion_stock = false;
            Produit::mapper().insert(s, p);
            livraison = p.id;
        });
        const auto id = service.enregistrer_vente(std::nullopt, {{riz, 4, 150}, {livraison, 1, 500}}, 1100, 42);
        QVERIFY(id);
        QCOMPARE(valeur(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {riz}), 1.0);
        QCOMPARE(valeur(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {livraison}), 0.0);
        // One row has to match all conditions at once: an exit from 5 to 1 for the 4 sold, the
        // ticket number as its reference and the user written as "User_42" from the id given.
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM mouvements_stock WHERE produit_id = ? AND type_mouvement = 'SORTIE'"
                                       " AND stock_avant = 5 AND stock_apres = 1 AND reference = ? AND utilisateur = 'User_42'"),
                        {riz, QStringLiteral("VTE-%1").arg(*id)}),
                 1.0);
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM mouvements_stock WHERE produit_id = ?"), {livraison}), 0.0);

        // One unit is left and two are asked for. The refusal must leave the stock at 1 and the
        // invoice count at 1, the invoice of the first sale.
        QVERIFY(!service.enregistrer_vente(std::nullopt, {{riz, 2, 150}}, 300, 42));
        QCOMPARE(valeur(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {riz}), 1.0);
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM Factures")), 1.0);
    }

    void enregistrer_vente_client_divers()
    {
        // 1000 is left unpaid, yet the walk-in customer's balance stays at 0: debt is not kept for
        // customer 1, unlike for a named customer.
        QVERIFY(service.enregistrer_vente(1, {{5, 1, 1000}}, 0));
        QCOMPARE(valeur(QStringLiteral("SELECT solde_dette FROM Clients WHERE ID_Client = 1")), 0.0);
        // A sale without lines is accepted and stored with a total of 0.
        const auto vide = service.enregistrer_vente(std::nullopt, {}, 0);
        QVERIFY(vide);
        QCOMPARE(service.get_vente_by_id(*vide)->total, 0.0);
    }

    void enregistrer_vente_refusee_data()
    {
        QTest::addColumn<double>("quantite");
        QTest::addColumn<double>("prix");
        QTest::addColumn<double>("paye");
        QTest::newRow("quantité nulle") << 0.0 << 100.0 << 0.0;
        QTest::newRow("quantité négative") << -2.0 << 100.0 << 0.0;
        QTest::newRow("prix négatif") << 1.0 << -100.0 << 0.0;
        QTest::newRow("paiement négatif") << 1.0 << 100.0 << -5.0;
    }
    void enregistrer_vente_refusee()
    {
        QFETCH(double, quantite);
        QFETCH(double, prix);
        QFETCH(double, paye);
        Produit riz;
        Client c;
        session_scope([&](Session& s) {
            riz = test_support::creer_produit_avec_sous_unites(s, 30.0);
            c = test_support::creer_client(s, QStringLiteral("Awa"), 100.0);
        });
        // The first line is valid and the second carries the row's values, so a refusal has to
        // cover the whole sale. In the last row both lines are valid and only the payment is
        // negative. Invoice, lines, stock and debt are all checked, since a sale writes to each.
        QVERIFY(!service.enregistrer_vente(c.ID_Client, {{riz.id, 1, 150}, {riz.id, quantite, prix}}, paye));
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM Factures")), 0.0);
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM Lignes_Facture")), 0.0);
        QCOMPARE(valeur(QStringLiteral("SELECT quantite_base FROM produit")), 30.0);
        QCOMPARE(valeur(QStringLiteral("SELECT solde_dette FROM Clients WHERE ID_Client = ?"), {c.ID_Client}), 100.0);
    }

    void enregistrer_vente_base_en_echec()
    {
        // A failure inside the unit of work leaves nothing behind.
        session_scope([](Session& s) { s.exec(QStringLiteral("DROP TABLE \"Lignes_Facture\"")); });
        QVERIFY(!service.enregistrer_vente(std::nullopt, {{1, 1, 100}}));
        // Factures still exists and could have taken the invoice, so a count of 0 shows that the
        // sale was undone as a whole.
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM Factures")), 0.0);
        // Puts the dropped table back, because init() deletes from it before the next test and
        // would fail without it.
        m_db->manager().create_all_tables();
    }

    void enregistrer_paiement_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("deja_paye");
        QTest::addColumn<double>("montant");
        QTest::addColumn<bool>("accepte");
        QTest::addColumn<double>("paye_final");
        QTest::addColumn<double>("dette_finale");
        // The customer owes 5000 besides this invoice (an opening balance).
        QTest::newRow("partiel") << 3000.0 << 1000.0 << 500.0 << true << 1500.0 << 7000.0 - 500.0;
        QTest::newRow("solde exact") << 3000.0 << 1000.0 << 2000.0 << true << 3000.0 << 5000.0;
        // 3000 - 1000 = 2000 is due, so 2000 of the 9000 is taken: the payment ends at 3000 and
        // the debt falls to 5000, without touching the opening balance.
        QTest::newRow("au-delà du dû") << 3000.0 << 1000.0 << 9000.0 << true << 3000.0 << 5000.0;
        QTest::newRow("montant négatif") << 3000.0 << 1000.0 << -500.0 << false << 1000.0 << 7000.0;
        QTest::newRow("montant nul") << 3000.0 << 1000.0 << 0.0 << false << 1000.0 << 7000.0;
        // Already paid beyond its total, so nothing is due: the payment is refused and the stored
        // 3500 is not cut back to 3000.
        QTest::newRow("déjà soldée") << 3000.0 << 3500.0 << 100.0 << false << 3500.0 << 7000.0;
    }
    void enregistrer_paiement()
    {
        QFETCH(double, total);
        QFETCH(double, deja_paye);
        QFETCH(double, montant);
        QFETCH(bool, accepte);
        QFETCH(double, paye_final);
        QFETCH(double, dette_finale);
        qint64 id = 0, client = 0;
        session_scope([&](Session& s) {
            // The balance is set by hand to 7000, which is the opening 5000 plus the 2000 due on
            // the invoice, because the helper below inserts the invoice row without touching the
            // customer's debt.
            client = test_support::creer_client(s, QStringLiteral("Awa"), 7000.0).ID_Client;
            id = facture(s, total, deja_paye, maintenant(), client);
        });
        QCOMPARE(service.enregistrer_paiement(id, montant), accepte);
        QCOMPARE(service.get_vente_by_id(id)->paid, paye_final);
        QCOMPARE(valeur(QStringLiteral("SELECT solde_dette FROM Clients WHERE ID_Client = ?"), {client}), dette_finale);
    }

    void enregistrer_paiement_autres_factures()
    {
        qint64 achat = 0, sans_client = 0;
        session_scope([&](Session& s) {
            achat = facture(s, 1000, 0, maintenant(), QVariant(), QStringLiteral("ACHAT"));
            sans_client = facture(s, 1000, 0, maintenant());
        });
        QVERIFY(!service.enregistrer_paiement(achat, 100));
        // Read with plain SQL, since get_vente_by_id() gives nothing for a purchase.
        QCOMPARE(valeur(QStringLiteral("SELECT Montant_Paye FROM Factures WHERE ID_Facture = ?"), {achat}), 0.0);
        QVERIFY(!service.enregistrer_paiement(99999, 100));
        // An invoice without a customer can still be paid; there is simply no balance to lower.
        QVERIFY(service.enregistrer_paiement(sans_client, 250));
        QCOMPARE(service.get_vente_by_id(sans_client)->paid, 250.0);
    }
};

QTEST_GUILESS_MAIN(TestVenteService)
#include "tst_vente_service.moc"
