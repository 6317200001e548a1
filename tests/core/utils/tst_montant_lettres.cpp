// Amounts in French words, with the traditional spellings, and the digits
// fallback when no words can be made.
#include "core/utils/number_to_words.h"

#include <QtTest>

#include <stdexcept>

// Checks how NumberToWordsConverter turns a QVariant holding an integer, a decimal or text into
// French words, with or without the currency. Two entry points are compared: convert_to_words,
// which falls back to grouped digits or throws, and en_lettres, which returns no value in those
// cases. The word table runs on the shared converter from number_converter, while the other tests
// build their own, some with another language code. No test depends on state left by another.
class TestMontantLettres : public QObject {
    Q_OBJECT

private slots:
    // The rows pin the agreement rules. "Vingts" and "cents" take their s only when no smaller
    // number follows: quatre-vingts but quatre-vingt-un, deux cents millions but deux cent un
    // millions. Zero is written with the plural "francs", and only 1 gives "franc".
    void words_data()
    {
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<bool>("currency");
        QTest::addColumn<QString>("words");
        QTest::newRow("150000") << QVariant(150000) << true << "cent cinquante mille francs CFA";
        QTest::newRow("150000 plain") << QVariant(150000) << false << "cent cinquante mille";
        QTest::newRow("2750") << QVariant(2750) << true << "deux mille sept cent cinquante francs CFA";
        QTest::newRow("1234567") << QVariant(1234567) << true
                                 << "un million deux cent trente-quatre mille cinq cent soixante-sept francs CFA";
        QTest::newRow("21") << QVariant(21) << true << "vingt et un francs CFA";
        QTest::newRow("71") << QVariant(71) << true << "soixante et onze francs CFA";
        QTest::newRow("1") << QVariant(1) << true << "un franc CFA";
        QTest::newRow("0") << QVariant(0) << true << QString::fromUtf8("zéro francs CFA");
        QTest::newRow("-5") << QVariant(-5) << true << "moins cinq francs CFA";
        QTest::newRow("2750.75") << QVariant(2750.75) << true << "deux mille sept cent cinquante francs CFA";
        QTest::newRow("2750.5") << QVariant(2750.5) << true << "deux mille sept cent cinquante francs CFA";
        // With the currency on, the amount is first rounded to two decimals and then loses its
        // fraction. So 2750.996 becomes 2751.00 and reads 2751, while 2750.75 keeps its cents and
        // reads 2750. Rounding straight to a whole number would turn 2750.75 into 2751.
        QTest::newRow("2750.996") << QVariant(2750.996) << true << "deux mille sept cent cinquante et un francs CFA";
        QTest::newRow("text 150000") << QVariant(QStringLiteral("150000")) << true << "cent cinquante mille francs CFA";
        QTest::newRow("text decimal") << QVariant(QStringLiteral("21.4")) << true << "vingt et un francs CFA";
        QTest::newRow("80") << QVariant(80) << true << "quatre-vingts francs CFA";
        QTest::newRow("81") << QVariant(81) << true << "quatre-vingt-un francs CFA";
        QTest::newRow("91") << QVariant(91) << true << "quatre-vingt-onze francs CFA";
        QTest::newRow("200") << QVariant(200) << true << "deux cents francs CFA";
        QTest::newRow("21000") << QVariant(21000) << true << "vingt et un mille francs CFA";
        // "De" goes before "francs" when the amount ends on the word million or milliard. 1250000
        // ends on "mille", so it takes none.
        QTest::newRow("1000000") << QVariant(1000000) << true << "un million de francs CFA";
        QTest::newRow("80000000") << QVariant(80000000) << true << "quatre-vingts millions de francs CFA";
        QTest::newRow("100000000") << QVariant(100000000) << true << "cent millions de francs CFA";
        QTest::newRow("200000000") << QVariant(200000000) << true << "deux cents millions de francs CFA";
        QTest::newRow("201000000") << QVariant(201000000) << true << "deux cent un millions de francs CFA";
        QTest::newRow("1250000") << QVariant(1250000) << true << "un million deux cent cinquante mille francs CFA";
        QTest::newRow("1000000000") << QVariant(qint64(1000000000)) << true << "un milliard de francs CFA";
        // Without the currency the fraction is kept and read after "virgule".
        QTest::newRow("plain decimal") << QVariant(2750.5) << false << "deux mille sept cent cinquante virgule cinq";
    }
    void words()
    {
        QFETCH(QVariant, number);
        QFETCH(bool, currency);
        QFETCH(QString, words);
        QCOMPARE(NumberToWordsConverter::number_converter().convert_to_words(number, currency), words);
    }

    // The fallback rounds to a whole number and groups with commas: 1234567.8 gives 1,234,568. The
    // second amount, 10 to the power 18, still fits a qint64, so it is the French wording that
    // runs out, not the integer type.
    void digits_when_no_words_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QString>("digits");
        QTest::newRow("unknown language") << "zz" << QVariant(1234567.8) << "1,234,568";
        QTest::newRow("beyond range") << "fr" << QVariant(qint64(1000000000000000000)) << "1,000,000,000,000,000,000";
    }
    void digits_when_no_words()
    {
        QFETCH(QString, lang);
        QFETCH(QVariant, number);
        QFETCH(QString, digits);
        QCOMPARE(NumberToWordsConverter(lang).convert_to_words(number), digits);
    }

    // Where convert_to_words falls back to digits or throws, en_lettres has
    // no value; otherwise the same words.
    void en_lettres_sans_repli()
    {
        // A converter built without a language writes French, and the currency is on by default.
        // The four refusals that follow pair up with convert_to_words: the unknown language and
        // the oversized amount give digits there, while "abc" and the empty QVariant throw.
        QCOMPARE(*NumberToWordsConverter().en_lettres(1500), QStringLiteral("mille cinq cents francs CFA"));
        QVERIFY(!NumberToWordsConverter(QStringLiteral("zz")).en_lettres(12));
        QVERIFY(!NumberToWordsConverter().en_lettres(QVariant(qint64(1000000000000000000))));
        QVERIFY(!NumberToWordsConverter().en_lettres(QStringLiteral("abc")));
        QVERIFY(!NumberToWordsConverter().en_lettres(QVariant()));
    }

    // Input that cannot be read as a number leaves no digits to fall back on, so it throws, unlike
    // an amount that is merely too large.
    void text_that_is_no_number_fails()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, NumberToWordsConverter().convert_to_words(QStringLiteral("abc")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, NumberToWordsConverter().convert_to_words(QVariant()));
    }
};

// No test here needs an application object, so none is created.
QTEST_APPLESS_MAIN(TestMontantLettres)
#include "tst_montant_lettres.moc"
