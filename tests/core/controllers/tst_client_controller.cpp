// The customer controller: records written through one long-lived
// connection, refusals and failures on erreur, fresh reads across
// controllers, and the debt operations (balances only).
#include "core/controllers/client_controller.h"
#include "core/db/session.h"
#include "core/signals/client_signals.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

using test_support::inserer_client;
using test_support::inserer_facture;
using test_support::valeur_sql;

const QString V = QStringLiteral("VENTE");

// An invalid QVariant leaves its key out of the map, while an empty string keeps the key with an
// empty value. The tests rely on that difference between "not given" and "given empty".
QVariantMap donnees(const QVariant& nom, const QVariant& tel, const QVariant& email = {}, const QVariant& adresse = {})
{
    QVariantMap m;
    if (nom.isValid())
        m.insert(QStringLiteral("Nom"), nom);
    if (tel.isValid())
        m.insert(QStringLiteral("Telephone"), tel);
    if (email.isValid())
        m.insert(QStringLiteral("Email"), email);
    if (adresse.isValid())
        m.insert(QStringLiteral("Adresse"), adresse);
    return m;
}

qint64 nb_clients()
{
    return valeur_sql(QStringLiteral("SELECT COUNT(*) FROM \"Clients\"")).toLongLong();
}

// Reads the stored column directly, so a balance is checked against the table and not against what
// the controller says of it.
double dette(qint64 id)
{
    return valeur_sql(QStringLiteral("SELECT solde_dette FROM \"Clients\" WHERE \"ID_Client\" = ?"), {id}).toDouble();
}

double paye(qint64 id)
{
    return valeur_sql(QStringLiteral("SELECT \"Montant_Paye\" FROM \"Factures\" WHERE \"ID_Facture\" = ?"), {id})
        .toDouble();
}

} // namespace

class TestClientController : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    // One database serves the whole class here; init() empties the tables between tests instead of
    // building a new file.
    ProcessSignals m_signals;

private slots:
    void init()
    {
        // Invoices and payments refer to a customer, so they are emptied before Clients.
        test_support::vider_tables({"Factures", "paiements_clients", "Clients"});
    }

    void ajout_refus_data()
    {
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("ni nom ni téléphone") << QVariantMap() << "Le nom du client est obligatoire";
        QTest::newRow("nom vide") << donnees(QString(""), QStringLiteral("70000000")) << "Le nom du client est obligatoire";
        // A typed but null variant is valid, so donnees() does insert the key: this is a name that
        // is present and null, a different case from the missing key of the first row.
        QTest::newRow("nom nul") << donnees(QVariant(QMetaType(QMetaType::QString)), QStringLiteral("70000000"))
                                 << "Le nom du client est obligatoire";
        QTest::newRow("sans téléphone") << donnees(QStringLiteral("Awa"), {}) << "Le téléphone est obligatoire";
        // The two e-mail rows pass the controller's own checks and are turned down when the
        // database writes them, hence the general message. Only its beginning is compared.
        QTest::newRow("e-mail de blancs") << donnees(QStringLiteral("Awa"), QStringLiteral("7"), QStringLiteral("  "))
                                          << "Erreur base de données: ";
        QTest::newRow("e-mail sans @") << donnees(QStringLiteral("Awa"), QStringLiteral("7"), QStringLiteral("awa.ml"))
                                       << "Erreur base de données: ";
    }
    void ajout_refus()
    {
        QFETCH(QVariantMap, data);
        QFETCH(QString, erreur);
        ClientController c;
        // A spy records what is sent after its creation, so both are set up before the call. They
        // listen to the shared client_signals() object, not to the controller.
        QSignalSpy erreurs(&client_signals(), &client::ClientSignals::erreur);
        QSignalSpy ajouts(&client_signals(), &client::ClientSignals::client_ajoute);
        QVERIFY(!c.ajouter_client(data));
        QCOMPARE(erreurs.size(), 1);
        QVERIFY2(erreurs[0][0].toString().startsWith(erreur), qPrintable(erreurs[0][0].toString()));
        // The driver's text and the SQL never reach the user.
        QVERIFY(!erreurs[0][0].toString().contains(QStringLiteral("CHECK")));
        QVERIFY(!erreurs[0][0].toString().contains(QStringLiteral("INSERT")));
        // A refusal sends one error, announces no customer and leaves no row.
        QCOMPARE(ajouts.size(), 0);
        QCOMPARE(nb_clients(), 0);
    }

    void ajout_et_signaux()
    {
        ClientController c;
        QSignalSpy ajouts(&client_signals(), &client::ClientSignals::client_ajoute);
        QSignalSpy listes(&client_signals(), &client::ClientSignals::client_liste_modifiee);
        const auto client = c.ajouter_client(donnees(QStringLiteral(" Awa "), QStringLiteral("70 00 00 00"), QString(""),
                                                     QString("")));
        QVERIFY(client);
        // One addition sends two signals: one with the new key and the name as typed, the other to
        // say that the list changed.
        QCOMPARE(ajouts.size(), 1);
        QCOMPARE(ajouts[0][0].toLongLong(), client->ID_Client);
        QCOMPARE(ajouts[0][1].toString(), QStringLiteral(" Awa "));
        QCOMPARE(listes.size(), 1);
        // Empty e-mail and address are stored as no value; nothing is trimmed.
        QVERIFY(valeur_sql(QStringLiteral("SELECT \"Email\" FROM \"Clients\"")).isNull());
        QVERIFY(valeur_sql(QStringLiteral("SELECT \"Adresse\" FROM \"Clients\"")).isNull());
        QCOMPARE(valeur_sql(QStringLiteral("SELECT \"Nom\" FROM \"Clients\"")).toString(), QStringLiteral(" Awa "));
    }

    void modification()
    {
        ClientController c;
        const qint64 id = inserer_client(QStringLiteral("Awa"), 500);
        QSignalSpy modifs(&client_signals(), &client::ClientSignals::client_modifie);
        QSignalSpy erreurs(&client_signals(), &client::ClientSignals::erreur);
        // An empty name is reported before the unknown key.
        QVERIFY(!c.modifier_client(999, donnees(QString(""), {})));
        QCOMPARE(erreurs.takeFirst()[0].toString(), QStringLiteral("Le nom du client est obligatoire"));
        QVERIFY(!c.modifier_client(999, donnees(QStringLiteral("X"), {})));
        QCOMPARE(erreurs.takeFirst()[0].toString(), QStringLiteral("Client non trouvé"));

        // The phone is left out and the e-mail is given empty. Unlike an addition, a change
        // without a phone is accepted, and Telephone reads as empty.
        const QVariantMap data = donnees(QStringLiteral("Awa K"), {}, QString(""));
        const auto client = c.modifier_client(id, data);
        QVERIFY(client);
        QCOMPARE(client->Telephone, QString(""));
        QCOMPARE(modifs.size(), 1);
        // Listeners receive the caller's map as it was passed, without the missing phone key, and
        // not the stored record.
        QCOMPARE(modifs[0][1].toMap(), data);
        // Editing the record must leave the balance alone.
        QCOMPARE(dette(id), 500.0);
    }

    void suppression_data()
    {
        QTest::addColumn<double>("solde");
        QTest::addColumn<bool>("supprime");
        QTest::addColumn<QString>("erreur");
        // Any amount above 0 blocks the deletion, even one the message rounds down to "0 FCFA". A
        // negative balance, money the shop owes the customer, does not block it.
        QTest::newRow("dette de 0.01") << 0.01 << false << "Impossible de supprimer: le client a une dette de 0 FCFA";
        QTest::newRow("dette") << 12500.0 << false << "Impossible de supprimer: le client a une dette de 12,500 FCFA";
        QTest::newRow("à jour") << 0.0 << true << "";
        QTest::newRow("avoir") << -300.0 << true << "";
    }
    void suppression()
    {
        QFETCH(double, solde);
        QFETCH(bool, supprime);
        QFETCH(QString, erreur);
        // Takes the place of the walk-in customer, whose deletion is refused (see
        // client_divers_garde), so that Awa's own balance decides the result.
        inserer_client(QStringLiteral("Client divers"));
        const qint64 id = inserer_client(QStringLiteral("Awa"), solde);
        // The invoice is unpaid in every row, even where the balance is 0 and the deletion goes
        // through: what counts is solde_dette, not the sum of open invoices.
        const qint64 f = inserer_facture(V, 1000, 0.0, QStringLiteral("2024-01-01 10:00:00"), id);
        test_support::executer_sql(QStringLiteral("INSERT INTO paiements_clients (client_id, montant) VALUES (?, 10)"),
                                   {id});
        ClientController c;
        QSignalSpy erreurs(&client_signals(), &client::ClientSignals::erreur);
        QSignalSpy supprimes(&client_signals(), &client::ClientSignals::client_supprime);
        QCOMPARE(c.supprimer_client(id), supprime);
        QCOMPARE(supprimes.size(), supprime ? 1 : 0);
        if (!supprime) {
            QCOMPARE(erreurs[0][0].toString(), erreur);
            // The refused customer must still be readable, not half removed.
            QVERIFY(c.get_client_by_id(id));
            return;
        }
        QVERIFY(!c.get_client_by_id(id));
        // The two linked tables are treated differently: the customer's payments disappear with
        // him, while his invoice stays and only loses its customer.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM paiements_clients")).toInt(), 0);
        QVERIFY(valeur_sql(QStringLiteral("SELECT \"ID_Client\" FROM \"Factures\" WHERE \"ID_Facture\" = ?"), {f})
                    .isNull());
    }

    void client_divers_garde()
    {
        session_scope([](Session& s) { Client::assurer_client_divers(s); });
        // The second call must find the customer already there: a single row remains, with key 1.
        session_scope([](Session& s) { Client::assurer_client_divers(s); });
        QCOMPARE(nb_clients(), 1);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT \"Nom\" FROM \"Clients\" WHERE \"ID_Client\" = 1")).toString(),
                 QStringLiteral("Client divers"));
        ClientController c;
        QSignalSpy erreurs(&client_signals(), &client::ClientSignals::erreur);
        // The walk-in customer has no debt here, so the refusal comes from who he is and not from
        // the balance rule.
        QVERIFY(!c.supprimer_client(1));
        QCOMPARE(erreurs.size(), 1);
        QCOMPARE(nb_clients(), 1);
        // The next customer is not the walk-in one.
        QVERIFY(c.ajouter_client(donnees(QStringLiteral("Awa"), QStringLiteral("7")))->ID_Client > 1);
    }

    void recherche_data()
    {
        QTest::addColumn<QString>("terme");
        QTest::addColumn<QStringList>("noms");
        // An empty term filters nothing and returns all four customers.
        QTest::newRow("vide") << "" << QStringList{"Awa", "Moussa", "ZZ 100%", "awa_b"};
        QTest::newRow("casse ASCII") << "AWA" << QStringList{"Awa", "awa_b"};
        // % and _ are wildcards in SQL LIKE. Left unescaped, "%" would match the four customers
        // and "_" any non-empty text, so each of these rows would return everyone.
        QTest::newRow("pour cent littéral") << "%" << QStringList{"ZZ 100%"};
        QTest::newRow("souligné littéral") << "_" << QStringList{"awa_b"};
        // The term is looked for anywhere in the name, phone, e-mail or address: "bamako" finds
        // "Quartier Bamako", "66 12" the start of a phone number.
        QTest::newRow("adresse") << "bamako" << QStringList{"Moussa"};
        QTest::newRow("e-mail") << "mail.ml" << QStringList{"Awa"};
        QTest::newRow("téléphone") << "66 12" << QStringList{"Moussa"};
    }
    void recherche()
    {
        QFETCH(QString, terme);
        QFETCH(QStringList, noms);
        // Inserted out of alphabetical order, so that the expected lists prove a sort and not the
        // order of insertion. The NULL e-mails and addresses must not hide a customer who matches
        // by another field.
        test_support::executer_sql(QStringLiteral(
            "INSERT INTO \"Clients\" (\"Nom\", \"Telephone\", \"Email\", \"Adresse\", solde_dette) VALUES"
            " ('Moussa', '66 12 34 56', NULL, 'Quartier Bamako', 0), ('Awa', '70', 'awa@mail.ml', NULL, 0),"
            " ('awa_b', '71', NULL, NULL, 0), ('ZZ 100%', '72', NULL, NULL, 0)"));
        ClientController c;
        QStringList trouves;
        for (const Client& cl : c.rechercher_clients(terme))
            trouves << cl.Nom;
        // Byte order of the names: capitals first.
        QCOMPARE(trouves, noms);
    }

    // Every window makes a controller; the connection goes with it.
    void connexion_liberee()
    {
        { ClientController premier; premier.lister_clients(); }
        // Counted after a first controller has come and gone, so that a connection opened once and
        // kept for good is already in the figure. Any growth after that is due to the loop.
        const qsizetype avant = QSqlDatabase::connectionNames().size();
        for (int i = 0; i < 50; ++i) {
            ClientController c;
            c.lister_clients();
        }
        QCOMPARE(QSqlDatabase::connectionNames().size(), avant);
    }

    void lecture_fraiche()
    {
        // Both controllers exist before the first write. The window must see the addition, then
        // the new name, without being rebuilt or told, so its list cannot be served from an
        // earlier read.
        ClientController fenetre;
        ClientController formulaire;
        const auto cl = formulaire.ajouter_client(donnees(QStringLiteral("Awa"), QStringLiteral("7")));
        QCOMPARE(fenetre.lister_clients().size(), size_t(1));
        formulaire.modifier_client(cl->ID_Client, donnees(QStringLiteral("Awa Koné"), QStringLiteral("8")));
        QCOMPARE(fenetre.lister_clients().front().Nom, QStringLiteral("Awa Koné"));
    }

    // ---- debts ----

    void repartition_data()
    {
        // solde is the stored debt before the payment and restes the unpaid part of each invoice,
        // oldest first. payes gives, in the same order, what each invoice must have received.
        QTest::addColumn<double>("solde");
        QTest::addColumn<QList<double>>("restes");
        QTest::addColumn<double>("montant");
        QTest::addColumn<QList<double>>("payes");
        QTest::addColumn<double>("nouveau_solde");
        QTest::addColumn<QString>("message");
        // 6 000 is spread by age: the first invoice takes its 3 000, the second the 3 000 left of
        // its 5 000, the third nothing. Two invoices were served and the debt falls to 4 000.
        QTest::newRow("plus ancienne d'abord") << 10000.0 << QList<double>{3000, 5000, 2000} << 6000.0
                                               << QList<double>{3000, 3000, 0} << 4000.0
                                               << "✅ 6,000 FCFA payé sur 2 facture(s)";
        // The open invoice takes only its 4 000, but the debt falls by the full 7 000, to 3 000.
        // The balance may exceed the open invoices, so the two are lowered separately.
        QTest::newRow("surplus") << 10000.0 << QList<double>{4000} << 7000.0 << QList<double>{4000} << 3000.0
                                 << "✅ 7,000 FCFA payé sur 1 facture(s)";
        // The customer payment's road takes no more than the debt.
        QTest::newRow("dépasse la dette") << 5000.0 << QList<double>{5000} << 5001.0 << QList<double>{5000} << 0.0
                                          << "✅ 5,000 FCFA payé sur 1 facture(s)";
        QTest::newRow("sans dette") << 0.0 << QList<double>{5000} << 100.0 << QList<double>{0} << 0.0
                                    << "\u2068Awa\u2069 n'a pas de dette : le paiement n'est pas enregistré.";
        // A debt entered by hand: the payment lowers it, no invoice takes a share.
        QTest::newRow("aucune facture") << 5000.0 << QList<double>{} << 100.0 << QList<double>{} << 4900.0
                                        << "✅ 100 FCFA payé sur 0 facture(s)";
        QTest::newRow("négatif") << 5000.0 << QList<double>{5000} << -5.0 << QList<double>{0} << 5000.0
                                 << "Le montant doit être supérieur à 0";
        // 1e19 is more than a qint64 can hold (about 9.22e18), so it must be stopped as a double,
        // before any conversion. The stated maximum is still small enough for a double to hold
        // every whole amount exactly.
        QTest::newRow("1e19") << 5000.0 << QList<double>{5000} << 1e19 << QList<double>{0} << 5000.0
                              << "Montant hors limites : au plus 999 999 999 999 999 FCFA";
    }
    void repartition()
    {
        QFETCH(double, solde);
        QFETCH(QList<double>, restes);
        QFETCH(double, montant);
        QFETCH(QList<double>, payes);
        QFETCH(double, nouveau_solde);
        QFETCH(QString, message);
        const qint64 id = inserer_client(QStringLiteral("Awa"), solde);
        // The loop below runs backwards and prepends, so factures[i] matches restes[i] although
        // the oldest invoice gets the highest key. A spread that followed keys instead of dates
        // would fail here.
        QList<qint64> factures;
        // Same day, different hours: text order is time order. Inserted newest first.
        for (int i = int(restes.size()) - 1; i >= 0; --i)
            factures.prepend(inserer_facture(V, restes[i], 0.0, QStringLiteral("2024-01-01 %1:00:00").arg(10 + i), id));
        // A paid one and another customer's are never touched.
        const qint64 payee = inserer_facture(V, 1000, 1000.0, QStringLiteral("2023-01-01 10:00:00"), id);
        ClientController c;
        QSignalSpy dettes(&client_signals(), &client::ClientSignals::dette_modifiee);
        const ResultatOperation r = c.payer_dette_globale(id, montant);
        QCOMPARE(r.message, message);
        for (int i = 0; i < factures.size(); ++i)
            QCOMPARE(paye(factures[i]), payes[i]);
        QCOMPARE(paye(payee), 1000.0);
        // Refused payments are checked too: their rows expect the starting balance unchanged and
        // nothing paid on the invoices.
        QCOMPARE(dette(id), nouveau_solde);
        // The debt signal goes out once for a recorded payment, with the new balance, and not at
        // all for a refusal.
        QCOMPARE(dettes.size(), r.succes ? 1 : 0);
        if (r.succes)
            QCOMPARE(dettes[0][1].toDouble(), nouveau_solde);
    }

    void payer_une_facture()
    {
        // The balance of 500 is deliberately not the invoice's remainder: 3 000 - 1 000 leaves 2
        // 000 to pay. The two figures can then be told apart.
        const qint64 id = inserer_client(QStringLiteral("Awa"), 500);
        const qint64 f = inserer_facture(V, 3000, 1000.0, QStringLiteral("2024-01-01 10:00:00"), id);
        const qint64 sans_client = inserer_facture(QStringLiteral("ACHAT"), 3000, 0.0, QStringLiteral("2024-01-01"));
        ClientController c;
        // The bound is what remains, not the total: 2 001 is one too many, and the 2 000 paid
        // below settles the invoice exactly.
        QCOMPARE(c.payer_facture(f, 2001).message, QStringLiteral("Le montant dépasse le reste dû (2,000 FCFA)"));
        QCOMPARE(c.payer_facture(f, 0).message, QStringLiteral("Le montant doit être positif"));
        QCOMPARE(c.payer_facture(999, 10).message, QStringLiteral("Facture non trouvée"));
        QVERIFY(c.payer_facture(f, 2000).succes);
        // The whole payment is taken off the balance, which may go below 0: 500 - 2 000 = -1 500.
        // payer_dette_globale() differs, as it stops at the debt.
        QCOMPARE(dette(id), -1500.0);
        QCOMPARE(c.payer_facture(f, 1).message, QStringLiteral("Cette facture est déjà payée"));
        QSignalSpy dettes(&client_signals(), &client::ClientSignals::dette_modifiee);
        // An invoice with no customer can be paid, but there is no balance to change, so no debt
        // signal is sent.
        QVERIFY(c.payer_facture(sans_client, 100).succes);
        QCOMPARE(dettes.size(), 0);
    }

    // A customer's reads go through the (client, type, date) index, in its
    // order: without it SQLite walked every sale of the shop by the history's
    // (type, date) index to keep the order and skip the other customers.
    void index_du_client_data()
    {
        // Each query takes the customer first and the invoice type second, which lets one pair of
        // bound values serve every row. The texts are copies written here: a query changed in the
        // application has to be changed here too for the check to keep its meaning.
        QTest::addColumn<QString>("sql");
        QTest::newRow("impayées, plus récentes d'abord")
            << "SELECT f.\"ID_Facture\" FROM \"Factures\" f WHERE f.\"ID_Client\" = ? AND f.\"Type_Facture\" = ? "
               "AND f.\"Montant_Paye\" < f.\"Total_Montant\" ORDER BY f.\"Date_Facture\" DESC, f.\"ID_Facture\" DESC";
        QTest::newRow("historique des dettes")
            << "SELECT * FROM \"Factures\" WHERE \"ID_Client\" = ? AND \"Type_Facture\" = ? "
               "AND \"Montant_Paye\" < \"Total_Montant\" ORDER BY \"Date_Facture\" DESC";
        QTest::newRow("répartition, plus anciennes d'abord")
            << "SELECT * FROM \"Factures\" WHERE \"ID_Client\" = ? AND \"Type_Facture\" = ? AND "
               "COALESCE(\"Montant_Paye\", 0) < \"Total_Montant\" ORDER BY \"Date_Facture\" ASC, \"ID_Facture\" ASC";
        QTest::newRow("somme de la dette")
            << "SELECT COALESCE(SUM(\"Total_Montant\" - COALESCE(\"Montant_Paye\", 0)), 0) FROM \"Factures\" "
               "WHERE \"ID_Client\" = ? AND \"Type_Facture\" = ?";
    }

    void index_du_client()
    {
        QFETCH(QString, sql);
        const QString plan = session_scope(
            [&](Session& s) {
                // EXPLAIN QUERY PLAN describes how SQLite would run the query without running it,
                // so customer 7 need not exist.
                QSqlQuery q = s.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {qint64(7), QStringLiteral("VENTE")});
                QString out;
                // Column 3 is the readable detail of each step, the one that names the index used.
                while (q.next())
                    out += q.value(3).toString() + QLatin1Char('\n');
                return out;
            },
            Verrou::Lecture);
        QVERIFY2(plan.contains(QStringLiteral("ix_Factures_client_type_date")), qPrintable(plan));
        // SQLite announces a TEMP B-TREE when it has to sort the rows itself. Its absence shows
        // that the index already delivers them in the order asked for, not merely that it finds
        // the customer.
        QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")), qPrintable(plan));
    }

    void totaux_et_recalcul()
    {
        ClientController c;
        // With no customers the sum is 0, not a missing value.
        QCOMPARE(c.get_total_dettes(), 0.0);
        const qint64 a = inserer_client(QStringLiteral("A"), 5000);
        inserer_client(QStringLiteral("B"), -2000);
        inserer_client(QStringLiteral("C"), 0);
        // The total is net: 5 000 - 2 000 + 0 = 3 000, a customer in credit lowering what is owed
        // to the shop. The list of debtors, by contrast, keeps only A.
        QCOMPARE(c.get_total_dettes(), 3000.0);
        QCOMPARE(c.get_clients_avec_dettes().size(), size_t(1));
        // The threshold is strict: a debt of exactly 5 000 is not above 5 000.
        QCOMPARE(c.get_clients_avec_dettes(5000).size(), size_t(0));
        // Customer 999 does not exist, but the amount is checked first and its message wins.
        QCOMPARE(c.ajouter_dette(999, 0).message, QStringLiteral("Le montant doit être supérieur à 0"));
        inserer_facture(V, 4000, 1000.0, QStringLiteral("2024-01-01"), a);
        // Overpaid by 1 000, this invoice is no longer open, so the debt history lists only the
        // other one.
        inserer_facture(V, 1000, 2000.0, QStringLiteral("2024-01-02"), a);
        QCOMPARE(c.get_historique_dettes(a).size(), size_t(1));
        const ResultatOperation r = c.recalculer_dette_client(a);
        // The recalculation sums total minus paid over all the sales, overpaid ones included: 3
        // 000 - 1 000 = 2 000. The result replaces the stored 5 000 and is not added to it.
        QCOMPARE(r.message, QStringLiteral("Dette recalculée: 5,000 → 2,000 FCFA"));
        QCOMPARE(dette(a), 2000.0);
    }
};

QTEST_MAIN(TestClientController)
#include "tst_client_controller.moc"
