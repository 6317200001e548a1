// Invoices and their lines: the type check, defaults, the remaining amount,
// lines owned by their invoice, and ids never given again.
#include "core/db/models/facture.h"
#include "core/db/models/paiement_client.h"
#include "core/db/session.h"
#include "support/fixtures_commerce.h"
#include "support/test_support.h"

#include <QtTest>

// Stores invoices, lines and customer payments in one database file shared by the tests, and reads
// them back through the mappers. vente() and ligne() build the records, and the tests then change
// the one field they are about. Since rows pile up from test to test, counts are compared before
// and after a write or limited to one invoice.
class TestFacture : public QObject {
    Q_OBJECT

private:
    test_support::TempAppFolder m_folder;
    std::unique_ptr<SessionManager> m;

    // Leaves the paid amount and the date alone, so that tests can see which values they get by
    // default.
    static Facture vente(double total)
    {
        Facture f;
        f.Type_Facture = QStringLiteral("VENTE");
        f.Total_Montant = total;
        return f;
    }
    // Computes total from quantity and price, for example 2 x 1000 = 2000, and leaves the separate
    // Montant field unset. A later check relies on it still having no value when read back.
    static LigneFacture ligne(qint64 facture, qint64 produit, double quantite, double prix)
    {
        LigneFacture l;
        l.id_facture = facture;
        l.id_produit = produit;
        l.Type_unite = QStringLiteral("Unité");
        l.quantite = quantite;
        l.prix_unitaire = prix;
        l.total = quantite * prix;
        return l;
    }

private slots:
    void initTestCase() { m = test_support::base_commerce(m_folder.path(), QStringLiteral("fa.db")); }

    void table_definition()
    {
        Session s = m->get_session();
        QCOMPARE(test_support::colonnes_table(s, QStringLiteral("Factures")),
                 (QStringList{"ID_Facture|INTEGER|1||1", "ID_Client|INTEGER|0||0", "ID_Fournisseur|INTEGER|0||0",
                              "utilisateur_id|INTEGER|0||0", "Type_Facture|VARCHAR(10)|1||0",
                              "Date_Facture|VARCHAR|0|CURRENT_TIMESTAMP|0", "Total_Montant|FLOAT|1||0",
                              "Montant_Paye|FLOAT|0||0", "numero_facture_fournisseur|VARCHAR(50)|0||0"}));
        QCOMPARE(test_support::colonnes_table(s, QStringLiteral("Lignes_Facture")),
                 (QStringList{"id|INTEGER|1||1", "id_facture|INTEGER|1||0", "id_produit|INTEGER|1||0",
                              "Type_unite|VARCHAR(10)|0||0", "quantite|FLOAT|1||0", "prix_unitaire|FLOAT|0||0",
                              "Montant|FLOAT|0||0", "total|FLOAT|1||0"}));
        // The column strings above hold nothing about the check constraint or AUTOINCREMENT, so
        // these are looked for in the CREATE statement itself.
        const QString ddl = Facture::mapper().table().create_sql();
        QVERIFY(ddl.contains(QStringLiteral("CONSTRAINT \"type_facture_valide\" CHECK (Type_Facture IN ('ACHAT', 'VENTE'))")));
        QVERIFY(ddl.contains(QStringLiteral("PRIMARY KEY AUTOINCREMENT")));
    }

    void type_de_facture_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("accepte");
        QTest::newRow("VENTE") << "VENTE" << true;
        QTest::newRow("ACHAT") << "ACHAT" << true;
        // The IN list compares text with regard to case, so the lower-case form is refused like an
        // unknown type.
        QTest::newRow("minuscules") << "vente" << false;
        QTest::newRow("autre") << "AVOIR" << false;
    }

    void type_de_facture()
    {
        QFETCH(QString, type);
        QFETCH(bool, accepte);
        // Reads both counts in one session and hands them out as a pair, invoices first and
        // customers second.
        const auto compter = [&] {
            return m->session_scope([&](Session& s) {
                return std::pair{Facture::mapper().count(s), Client::mapper().count(s)};
            }, Verrou::Lecture);
        };
        const auto avant = compter();
        // The customer goes in before the invoice on purpose. With a refused type, a successful
        // write then already stands in the unit of work, and the customer count shows whether it
        // was undone. In the other order the customer would never be inserted and the count would
        // prove nothing.
        const auto ecrire = [&] {
            m->session_scope([&](Session& s) {
                test_support::creer_client(s, QStringLiteral("Même unité de travail"));
                Facture f = vente(100);
                f.Type_Facture = type;
                Facture::mapper().insert(s, f);
            });
        };
        if (accepte)
            ecrire();
        else
            QVERIFY_THROWS_EXCEPTION(DbError, ecrire());
        // A refused invoice takes the rest of its unit of work with it.
        const auto apres = compter();
        // Both counts move together: one more of each when the type is accepted, none of either
        // when it is refused.
        const qint64 n = accepte ? 1 : 0;
        QCOMPARE(apres.first, avant.first + n);
        QCOMPARE(apres.second, avant.second + n);
    }

    void montant_restant_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paye");
        QTest::addColumn<double>("restant");
        QTest::newRow("rien payé") << 10000.0 << 0.0 << 10000.0;
        QTest::newRow("en partie") << 10000.0 << 2500.0 << 7500.0;
        QTest::newRow("soldée") << 10000.0 << 10000.0 << 0.0;
        // An overpaid invoice gives a negative remainder, 5000 - 6000 = -1000, and is not cut off
        // at zero.
        QTest::newRow("trop payé") << 5000.0 << 6000.0 << -1000.0;
        QTest::newRow("non arrondi") << 1000.5 << 0.0 << 1000.5;
    }

    void montant_restant()
    {
        QFETCH(double, total);
        QFETCH(double, paye);
        m->session_scope([&](Session& s) {
            Facture f = vente(total);
            f.Montant_Paye = paye;
            Facture::mapper().insert(s, f);
            // The remainder is computed on a record read back from the table, so the test also
            // covers the storage of both amounts.
            QTEST(Facture::mapper().get(s, f.ID_Facture)->Montant_Restant(), "restant");
        });
    }

    void valeurs_par_defaut()
    {
        m->session_scope([&](Session& s) {
            Facture f = vente(4200);
            Facture::mapper().insert(s, f);
            const Facture lu = *Facture::mapper().get(s, f.ID_Facture);
            // The column is nullable and has no default in the table, so this zero comes from the
            // program.
            QCOMPARE(lu.Montant_Paye, 0.0);
            QCOMPARE(lu.Montant_Restant(), 4200.0);
            // Local time, in the text form the table's default has.
            const QDateTime d = QDateTime::fromString(lu.Date_Facture, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // The date column holds text. Parsing gives an invalid QDateTime unless the text fits
            // the pattern, so this also checks the format.
            QVERIFY(d.isValid());
            QVERIFY(qAbs(d.secsTo(QDateTime::currentDateTime())) < 5);
            // The test never set a date on f, so the record in memory must carry the same text as
            // the stored row.
            QCOMPARE(lu.Date_Facture, f.Date_Facture);

            Facture achat;
            achat.Type_Facture = QStringLiteral("ACHAT");
            achat.Total_Montant = 1;
            achat.Date_Facture = QStringLiteral("le 5 mars"); // stored as given
            // The insert must succeed even so, and the customer lookup further down then comes
            // back empty instead of failing.
            achat.ID_Client = 999999;                         // no such customer
            Facture::mapper().insert(s, achat);
            const Facture a = *Facture::mapper().get(s, achat.ID_Facture);
            QCOMPARE(a.Date_Facture, QStringLiteral("le 5 mars"));
            QVERIFY(!a.client(s));
        });
    }

    void lignes_et_suppression()
    {
        qint64 fid = 0, pid = 0;
        m->session_scope([&](Session& s) {
            Facture f = vente(2500);
            Facture::mapper().insert(s, f);
            fid = f.ID_Facture;
            // Product 3 goes in before product 1, so finding 3 first below shows that the lines
            // are not sorted by product. The loop copies each line because the elements of an
            // initializer list are const, while insert fills in the id of the record it gets.
            for (auto l : {ligne(fid, 3, 2, 1000), ligne(fid, 1, 1, 500)})
                LigneFacture::mapper().insert(s, l);
            PaiementClient p;
            p.client_id = 1;
            p.facture_id = fid;
            p.montant = 2500;
            PaiementClient::mapper().insert(s, p);
            pid = p.id;

            const auto lignes = f.lignes(s);
            QCOMPARE(lignes.size(), size_t(2));
            QCOMPARE(lignes[0].id_produit, qint64(3));
            QCOMPARE(lignes[0].total, 2000.0);
            QVERIFY(!lignes[0].Montant.has_value());
        });
        // Deletion has its own unit of work, so the checks after it read what was really stored.
        m->session_scope([&](Session& s) { Facture::supprimer(s, fid); });
        m->session_scope([&](Session& s) {
            QVERIFY(!Facture::mapper().get(s, fid));
            QCOMPARE(LigneFacture::mapper().count(s, QStringLiteral("id_facture = ?"), {fid}), qint64(0));
            // The payment outlives the invoice and keeps the old number. A new invoice under the
            // same id would therefore seem to be paid already.
            QCOMPARE(PaiementClient::mapper().get(s, pid)->facture_id, std::optional<qint64>(fid));
        }, Verrou::Lecture);
    }

    void identifiant_jamais_redonne()
    {
        m->session_scope([&](Session& s) {
            Facture a = vente(1);
            Facture::mapper().insert(s, a);
            Facture::supprimer(s, a.ID_Facture);
            Facture b = vente(1);
            Facture::mapper().insert(s, b);
            // Without AUTOINCREMENT, SQLite takes the highest id present plus one. If 7 were the
            // highest left, a would get 8, and after its deletion b would get 8 again. With it, b
            // gets a higher number.
            QVERIFY(b.ID_Facture > a.ID_Facture);
        });
    }
};

QTEST_GUILESS_MAIN(TestFacture)
#include "tst_facture.moc"
