// The records' number text forms, also written by a process started under
// a French locale (the test runs under fr_FR.UTF-8 too).
#include "core/db/models/formats.h"

#include <QtTest>

#include <clocale>
#include <cstdio>

// Pins the exact text of numbers, row by row, for three formatters and one rounding function,
// after checking the locale the process really runs with. Each data slot feeds the slot of the
// same name.
class TestFormats : public QObject {
    Q_OBJECT
private slots:
    // The application object set the locale from the environment; the C
    // library's numbers went back to their C form, the rest stayed the user's.
    void nombres_du_processus()
    {
        // A null second argument only reads the locale; it changes nothing.
        QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
        char texte[16];
        // A French LC_NUMERIC would write 0,7 here.
        std::snprintf(texte, sizeof texte, "%.1f", 0.7);
        QCOMPARE(QByteArray(texte), QByteArray("0.7"));
        if (qEnvironmentVariable("LC_ALL").startsWith(QLatin1String("fr_FR")))
            QVERIFY(QByteArray(std::setlocale(LC_CTYPE, nullptr)).startsWith("fr_FR"));
    }

    void float_text_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12500.0 << "12500.0";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("tenth") << 0.1 << "0.1";
        // The shortest digits that read back as the same double: 0.1 + 0.2 needs seventeen, while
        // 0.1 needs one.
        QTest::newRow("sum of tenths") << (0.1 + 0.2) << "0.30000000000000004";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("small") << 0.0001 << "0.0001";
        // The exponent form starts below 0.0001 and, at the other end, at 1e16; 1e15 is still
        // written in full.
        QTest::newRow("smaller") << 0.00001 << "1e-05";
        QTest::newRow("1e15") << 1e15 << "1000000000000000.0";
        QTest::newRow("1e16") << 1e16 << "1e+16";
        QTest::newRow("quarter") << 1.25 << "1.25";
    }
    void float_text()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        // The leading :: is needed: inside the class, the slot of the same name hides the function
        // under test.
        QCOMPARE(::float_text(value), text);
    }

    void grouped_comma_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("small") << 950.0 << "950";
        QTest::newRow("thousands") << 12500.0 << "12,500";
        QTest::newRow("millions") << 1234567.6 << "1,234,568";
        QTest::newRow("negative") << -1234567.0 << "-1,234,567";
        // 2.5 lies exactly between 2 and 3 and goes to the even 2; 3.5 goes to 4.
        QTest::newRow("half to even down") << 2.5 << "2";
        QTest::newRow("half to even up") << 3.5 << "4";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("exact hundred thousand") << 100000.0 << "100,000";
    }
    void grouped_comma()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(::grouped_comma(value), text);
    }

    // One decimal on the exact binary value, an exact half to the even digit.
    void une_decimale_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("rounded");
        QTest::newRow("up") << 7.46 << "7.5" << 7.5;
        QTest::newRow("whole") << 5.0 << "5.0" << 5.0;
        // 0.25 is exact in binary, so it is a true half and goes to the even digit, 0.2.
        QTest::newRow("exact half to even") << 0.25 << "0.2" << 0.2;
        // The double nearest 0.35 is slightly under it, about 0.34999999999999998, so it is no
        // half and goes down.
        QTest::newRow("below the half in binary") << 0.35 << "0.3" << 0.3;
        QTest::newRow("negative third") << -100.0 / 3.0 << "-33.3" << -33.3;
        // The carry passes the decimal point, and the .0 is kept.
        QTest::newRow("29.96") << 29.96 << "30.0" << 30.0;
    }
    void une_decimale()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(double, rounded);
        QCOMPARE(::une_decimale(value), text);
        // The number must equal the value its text shows, so a total and its display agree.
        QCOMPARE(::arrondi_dixieme(value), rounded);
    }
};

QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
