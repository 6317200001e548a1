// Money formats: the plain FCFA display, the settings-driven format and the
// currency settings written together.
#include "core/db/session.h"
#include "core/utils/devise_utils.h"
#include "support/test_support.h"

#include <QtTest>

#include <limits>
#include <memory>
#include <stdexcept>

// Checks money formatting at two levels: the free functions formater_fcfa and grouper_chiffres,
// which need no settings, and GestionnaireDevise, which works from the 'devise' rows of the
// parametres table. One temporary database serves the whole class, so the settings-driven tests
// first call store to replace whatever the previous row left there. A _data slot supplies rows of
// settings, amount and expected text, and the slot of the same name runs once for each row. The
// set_devise test also goes the other way, reading the written rows back through stored before
// formatting with them.
class TestDevise : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;

    // Makes the 'devise' rows exactly the given map. The delete comes first because (categorie,
    // cle) is unique, so inserting a key left by an earlier row would fail. An empty map leaves no
    // rows, which is how the tests reach the defaults.
    void store(const QVariantMap& values)
    {
        session_scope([&](Session& s) {
            s.exec(QStringLiteral("DELETE FROM parametres WHERE categorie = 'devise'"));
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                s.exec(QStringLiteral("INSERT INTO parametres (categorie, cle, valeur, type_donnee) VALUES ('devise', ?, ?, 'string')"),
                       {it.key(), it.value()});
        });
    }

    // Reads the 'devise' rows back as key to value, checking on the way that each is typed
    // 'string'. QCOMPARE sits in the lambda because it returns without a value on failure, which
    // this function could not do. A mismatch therefore ends only the lambda, and the caller still
    // gets the rows read so far.
    QVariantMap stored()
    {
        QVariantMap out;
        session_scope([&](Session& s) {
            QSqlQuery q = s.exec(QStringLiteral("SELECT cle, valeur, type_donnee FROM parametres WHERE categorie = 'devise'"));
            while (q.next()) {
                out.insert(q.value(0).toString(), q.value(1));
                QCOMPARE(q.value(2).toString(), QStringLiteral("string"));
            }
        });
        return out;
    }

private slots:
    // QtTest runs this once before the other slots. The database has to exist before the first
    // session_scope, and m_db keeps it alive until the test object is destroyed.
    void initTestCase()
    {
        m_db = std::make_unique<test_support::TempShopDatabase>();
        // The settings table as the shop declares it, for a registry that
        // does not hold it yet.
        session_scope([](Session& s) {
            s.exec(QStringLiteral(
                "CREATE TABLE IF NOT EXISTS parametres (id INTEGER NOT NULL PRIMARY KEY, categorie VARCHAR(50) NOT NULL, "
                "cle VARCHAR(50) NOT NULL, valeur TEXT, type_donnee VARCHAR(20), description VARCHAR(255), "
                "date_modification DATETIME, CONSTRAINT unique_categorie_cle UNIQUE (categorie, cle))"));
        });
    }

    // Halves move away from zero on both sides: 1250.5 gives 1 251 and -1250.5 gives -1 251, while
    // 1250.49 stays at 1 250. The "three digits" row guards against a separator in front of the
    // first group.
    void plain_fcfa_data()
    {
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("texte");
        QTest::newRow("millions") << 1250000.0 << "1 250 000 FCFA";
        QTest::newRow("zero") << 0.0 << "0 FCFA";
        QTest::newRow("negative") << -1500.0 << "-1 500 FCFA";
        QTest::newRow("three digits") << 999.0 << "999 FCFA";
        QTest::newRow("rounded up") << 99.99 << "100 FCFA";
        QTest::newRow("half up") << 1250.5 << "1 251 FCFA";
        QTest::newRow("negative half") << -1250.5 << "-1 251 FCFA";
        QTest::newRow("below half") << 1250.49 << "1 250 FCFA";
    }
    void plain_fcfa()
    {
        QFETCH(double, montant);
        QFETCH(QString, texte);
        QCOMPARE(formater_fcfa(montant), texte);
    }

    // The smallest qint64 has no positive counterpart, so grouping that simply negated the value
    // would overflow. The second check replaces the space with a separator chosen by the caller.
    void grouping_extremes()
    {
        QCOMPARE(grouper_chiffres(std::numeric_limits<qint64>::min()), QStringLiteral("-9 223 372 036 854 775 808"));
        QCOMPARE(grouper_chiffres(1234567, QLatin1Char(',')), QStringLiteral("1,234,567"));
    }

    // A setting that is absent takes its default: symbol FCFA, no decimals, amount before symbol.
    // One that is present but empty is used as it stands, so an empty pattern gives an empty text
    // and an empty symbol leaves the trailing space.
    void formatted_by_settings_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QVariant>("montant");
        QTest::addColumn<QString>("texte");
        const QVariantMap none;
        const QVariantMap two{{"decimales", "2"}};
        QTest::newRow("defaults") << none << QVariant(1250000) << "1 250 000 FCFA";
        QTest::newRow("defaults zero") << none << QVariant(0) << "0 FCFA";
        QTest::newRow("defaults negative") << none << QVariant(-1500) << "-1 500 FCFA";
        QTest::newRow("defaults rounded") << none << QVariant(99.99) << "100 FCFA";
        QTest::newRow("defaults negative rounded") << none << QVariant(-1250.7) << "-1 251 FCFA";
        QTest::newRow("whole-number text") << none << QVariant(QStringLiteral("1250")) << "1 250 FCFA";
        QTest::newRow("two decimals") << two << QVariant(1250.5) << "1 250.50 FCFA";
        QTest::newRow("two decimals rounded") << two << QVariant(1234567.891) << "1 234 567.89 FCFA";
        QTest::newRow("two decimals negative") << two << QVariant(-1234.5) << "-1 234.50 FCFA";
        QTest::newRow("dollar") << QVariantMap{{"symbole", "$"}, {"decimales", "2"}, {"format_affichage", "{symbole}{montant}"}}
                                << QVariant(1250.5) << "$1 250.50";
        // A decimals text that is not a whole number counts as 0 decimals, so 1250.7 becomes 1
        // 251. Blanks around a whole number are accepted: " 1 " means one decimal, and 2.25, an
        // exact tie in binary, goes to the even digit and gives 2.2.
        QTest::newRow("decimals 2.5") << QVariantMap{{"decimales", "2.5"}} << QVariant(1250.7) << "1 251 FCFA";
        QTest::newRow("decimals abc") << QVariantMap{{"decimales", "abc"}} << QVariant(1250.7) << "1 251 FCFA";
        QTest::newRow("decimals blanks") << QVariantMap{{"decimales", " 1 "}} << QVariant(2.25) << "2.2 FCFA";
        QTest::newRow("empty pattern") << QVariantMap{{"format_affichage", ""}} << QVariant(1250) << "";
        QTest::newRow("empty symbol") << QVariantMap{{"symbole", ""}} << QVariant(1250) << "1 250 ";
        // Doubled braces stand for literal ones: "{{" gives "{", {montant} gives 5 and "}}" gives
        // "}", hence "{5}".
        QTest::newRow("doubled braces") << QVariantMap{{"format_affichage", "{{{montant}}} {symbole}"}}
                                        << QVariant(5) << "{5} FCFA";
    }
    void formatted_by_settings()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QVariant, montant);
        QFETCH(QString, texte);
        // The settings are stored before the GestionnaireDevise is built, and each row builds a
        // new one, so nothing read for an earlier row can carry over.
        store(settings);
        QCOMPARE(GestionnaireDevise().formater_montant(montant), texte);
    }

    // These inputs throw instead of falling back. "-1" does parse as a whole number, so unlike
    // "abc" it is not replaced by 0 decimals. The text "1250" is accepted with no decimals but
    // refused once decimals is 2.
    void refused_amounts_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QVariant>("montant");
        QTest::newRow("negative decimals") << QVariantMap{{"decimales", "-1"}} << QVariant(1250);
        QTest::newRow("text with decimals") << QVariantMap{{"decimales", "2"}} << QVariant(QStringLiteral("1250"));
        QTest::newRow("text not whole") << QVariantMap{} << QVariant(QStringLiteral("12,5"));
        QTest::newRow("absent amount") << QVariantMap{} << QVariant();
        QTest::newRow("unknown field") << QVariantMap{{"format_affichage", "{montant} {devise}"}} << QVariant(1);
        QTest::newRow("lone brace") << QVariantMap{{"format_affichage", "{montant"}} << QVariant(1);
        // The first closing brace ends the field, which leaves the second without a partner.
        QTest::newRow("lone closing brace") << QVariantMap{{"format_affichage", "{montant}}"}} << QVariant(1);
    }
    void refused_amounts()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QVariant, montant);
        store(settings);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, GestionnaireDevise().formater_montant(montant));
    }

    // A null format lets set_devise choose the pattern: amount then symbol for FCFA, symbol
    // directly before the amount for the euro. A given pattern is kept even for "$". The "back to
    // FCFA" row starts with all three keys present, so it covers overwriting, while the others
    // cover inserting.
    void set_devise_data()
    {
        QTest::addColumn<QVariantMap>("before");
        QTest::addColumn<QString>("symbole");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("stored_format");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("euro on empty table") << QVariantMap{} << QString::fromUtf8("€") << 2 << QString()
                                             << "{symbole}{montant}" << QString::fromUtf8("€1 250.50");
        QTest::newRow("back to FCFA") << QVariantMap{{"symbole", "$"}, {"decimales", "2"}, {"format_affichage", "{symbole}{montant}"}}
                                      << "FCFA" << 0 << QString() << "{montant} {symbole}" << "1 251 FCFA";
        QTest::newRow("given pattern wins") << QVariantMap{} << "$" << 2 << "{montant} {symbole}"
                                            << "{montant} {symbole}" << "1 250.50 $";
    }
    void set_devise()
    {
        QFETCH(QVariantMap, before);
        QFETCH(QString, symbole);
        QFETCH(int, decimales);
        QFETCH(QString, format);
        QFETCH(QString, stored_format);
        QFETCH(QString, formatted);
        store(before);
        QVERIFY(GestionnaireDevise().set_devise(symbole, decimales, format));
        const QVariantMap now = stored();
        // Exactly three keys must remain, whether the table started empty or full.
        QCOMPARE(now.size(), 3);
        QCOMPARE(now.value("symbole").toString(), symbole);
        QCOMPARE(now.value("decimales").toString(), QString::number(decimales));
        QCOMPARE(now.value("format_affichage").toString(), stored_format);
        QCOMPARE(GestionnaireDevise().formater_montant(1250.5), formatted);
    }

    // Renaming the table makes both reading and writing fail: formatting then uses the defaults
    // and set_devise returns false. In a full run the last set_devise row has left "$" with 2
    // decimals, so a result of "1 250 000 FCFA" cannot come from stored settings. The final rename
    // restores the table, since the database is shared by the class.
    void unreadable_settings_give_defaults()
    {
        session_scope([](Session& s) { s.exec(QStringLiteral("ALTER TABLE parametres RENAME TO parametres_cache")); });
        GestionnaireDevise devise;
        QCOMPARE(devise.formater_montant(1250000), QStringLiteral("1 250 000 FCFA"));
        QVERIFY(!devise.set_devise(QStringLiteral("$"), 2));
        session_scope([](Session& s) { s.exec(QStringLiteral("ALTER TABLE parametres_cache RENAME TO parametres")); });
    }
};

// Qt SQL needs a QCoreApplication to load its drivers, but nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestDevise)
#include "tst_devise.moc"
