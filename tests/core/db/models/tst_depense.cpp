// Expenses: the table, the program's defaults (local dates), the refusals of
// the database, and the text form.
#include "core/db/models/depense.h"
#include "core/db/session.h"
#include "support/fixtures_commerce.h"
#include "support/test_support.h"

#include <QtTest>

// Writes expenses through the Depense mapper into one database file, opened once by initTestCase
// and shared by the tests through m. loyer() fills in the category, description and amount, so the
// other values read back come from defaults. No test counts rows, so what one leaves behind does
// not disturb another.
class TestDepense : public QObject {
    Q_OBJECT

private:
    // Declared before m, so the session manager is destroyed first, while the folder object still
    // exists.
    test_support::TempAppFolder m_folder;
    std::unique_ptr<SessionManager> m;

    static Depense loyer()
    {
        Depense d;
        d.categorie = QStringLiteral("Loyer");
        d.description = QStringLiteral("Loyer de mars");
        d.montant = 5000;
        return d;
    }

private slots:
    void initTestCase() { m = test_support::base_commerce(m_folder.path(), QStringLiteral("d.db")); }

    void table_definition()
    {
        Session s = m->get_session();
        QCOMPARE(test_support::colonnes_table(s, QStringLiteral("depenses")),
                 (QStringList{"id|INTEGER|1||1", "beneficiaire|VARCHAR(200)|0||0", "categorie|VARCHAR(100)|1||0",
                              "description|TEXT|1||0", "montant|FLOAT|1||0", "date_depense|DATE|1|CURRENT_DATE|0",
                              "mode_paiement|VARCHAR(50)|0||0", "date_creation|DATETIME|0|CURRENT_TIMESTAMP|0"}));
    }

    void valeurs_par_defaut()
    {
        m->session_scope([&](Session& s) {
            Depense d = loyer(); // no beneficiary: accepted
            Depense::mapper().insert(s, d);
            Depense lu = *Depense::mapper().get(s, d.id);
            QCOMPARE(lu.mode_paiement, QStringLiteral("ESPECES"));
            QCOMPARE(lu.date_depense, QDate::currentDate());
            // A few seconds of slack cover the time between insert and check. CURRENT_TIMESTAMP in
            // SQLite is UTC, so outside the UTC zone a value from the table's default would miss
            // by far more.
            QVERIFY(qAbs(lu.date_creation.secsTo(QDateTime::currentDateTime())) < 5);
            QVERIFY(lu.beneficiaire.isNull());
            QCOMPARE(lu.texte(), QStringLiteral("<Depense %1: Loyer - 5000.0 FCFA>").arg(d.id));

            const QDateTime cree = lu.date_creation;
            lu.montant = 6000;
            lu.date_depense = QDate(2024, 2, 1);
            // Writes the whole record back, after which the creation time must still equal the one
            // read before the change.
            Depense::mapper().update(s, lu);
            const Depense apres = *Depense::mapper().get(s, d.id);
            QCOMPARE(apres.date_creation, cree);
            QCOMPARE(apres.date_depense, QDate(2024, 2, 1));
        });
    }

    void refus_data()
    {
        QTest::addColumn<bool>("sans_categorie");
        QTest::addColumn<bool>("sans_description");
        QTest::newRow("sans catégorie") << true << false;
        QTest::newRow("sans description") << false << true;
    }

    void refus()
    {
        QFETCH(bool, sans_categorie);
        QFETCH(bool, sans_description);
        Depense d = loyer();
        // The flag puts a null QString in place of the text. An empty string would not do, because
        // SQL counts it as a value and NOT NULL accepts it.
        if (sans_categorie)
            d.categorie = QString();
        if (sans_description)
            d.description = QString();
        QVERIFY_THROWS_EXCEPTION(DbError, m->session_scope([&](Session& s) { Depense::mapper().insert(s, d); }));
    }
};

// Q_OBJECT is used in a .cpp file here, so the generated moc file has to be included below the
// class.
QTEST_GUILESS_MAIN(TestDepense)
#include "tst_depense.moc"
