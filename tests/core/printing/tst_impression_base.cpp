// Printing options, the base printer's text helpers and the code page 850
// encoder every ticket goes through.
#include "core/printing/base.h"
#include "core/printing/cp850.h"

#include <QSet>
#include <QtTest>

#include <cmath>
#include <limits>

// These tests need neither a database nor a device: each builds its own printer or calls the
// encoder directly, so they share no state and can run in any order.
class TstImpressionBase : public QObject {
    Q_OBJECT

private slots:
    void formater_prix_data()
    {
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("texte");
        QTest::newRow("zero") << 0.0 << "0 FCFA";
        QTest::newRow("12.49") << 12.49 << "12 FCFA";
        // Halves go to the even number, so 2.5 and 1.5 both print 2. Rounding comes before
        // grouping: 999.5 becomes 1,000.
        QTest::newRow("2.5 pair") << 2.5 << "2 FCFA";
        QTest::newRow("1.5 pair") << 1.5 << "2 FCFA";
        QTest::newRow("999.5") << 999.5 << "1,000 FCFA";
        QTest::newRow("million") << 1234567.0 << "1,234,567 FCFA";
        QTest::newRow("negatif") << -1500.0 << "-1,500 FCFA";
        // -0.4 rounds to a negative zero, whose sign must not reach the ticket.
        QTest::newRow("moins zero") << -0.4 << "0 FCFA";
    }

    void formater_prix()
    {
        QFETCH(double, montant);
        QFETCH(QString, texte);
        QCOMPARE(BasePrinter().formater_prix(montant), texte);
    }

    // NaN and infinity have no printable amount; the caller gets an exception rather than a price
    // made of stray text.
    void formater_prix_refuse_ce_qui_n_est_pas_un_nombre()
    {
        BasePrinter p;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.formater_prix(std::nan("")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.formater_prix(std::numeric_limits<double>::infinity()));
    }

    // The left margin is half of the free columns, rounded down: (42 - 5) / 2 gives 18 and (32 -
    // 5) / 2 gives 13. "Été" counts as three columns, not as its UTF-8 bytes, and a text wider
    // than the line gets no margin and is not cut.
    void centrer_data()
    {
        QTest::addColumn<bool>("etroit");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("espaces");
        QTest::newRow("42 pair") << false << "MERCI!" << 18;
        QTest::newRow("42 impair") << false << "MERCI" << 18;        // the extra column stays on the right
        QTest::newRow("32") << true << "MERCI" << 13;
        QTest::newRow("accents comptent un") << true << "Été" << 14;
        QTest::newRow("plus large") << true << QString(40, QLatin1Char('x')) << 0;
    }

    void centrer()
    {
        QFETCH(bool, etroit);
        QFETCH(QString, texte);
        QFETCH(int, espaces);
        auto options = std::make_shared<ImpressionOptions>();
        options->format_ticket = etroit ? FormatTicket::LARGEUR_58 : FormatTicket::LARGEUR_80;
        QCOMPARE(BasePrinter(options).centrer(texte), QString(espaces, QLatin1Char(' ')) + texte);
    }

    void largeur_suit_l_enregistrement_partage()
    {
        auto options = std::make_shared<ImpressionOptions>();
        BasePrinter p(options);
        QCOMPARE(p.get_largeur_ligne(), 42);
        QCOMPARE(p.ligne_separation(), QString(42, QLatin1Char('-')));
        // The options are shared, not copied: changing the paper width after the printer was built
        // changes the very next line it makes.
        options->format_ticket = FormatTicket::LARGEUR_58;
        QCOMPARE(p.get_largeur_ligne(), 32);
        QCOMPARE(p.ligne_separation(QStringLiteral("=")), QString(32, QLatin1Char('=')));
        // The pattern is repeated once per column and not cut to the width, so two characters over
        // 32 columns give 64.
        QCOMPARE(p.ligne_separation(QStringLiteral("-=")).size(), 64);
        QVERIFY(p.options == options);

        BasePrinter seul;
        QCOMPARE(seul.get_largeur_ligne(), 42);
        QVERIFY(seul.last_error.isEmpty());
        // The base class only offers helpers; printing itself is left to derived printers, and
        // calling it here throws.
        QVERIFY_THROWS_EXCEPTION(NonImplemente, seul.imprimer({}));
        QCOMPARE(valeur_texte(TypeImpression::THERMIQUE), QStringLiteral("thermal"));
        QCOMPARE(valeur_texte(FormatTicket::LARGEUR_58), QStringLiteral("58mm"));
    }

    // Only the listed lower-case accented letters are folded. Capitals, ligatures and a letter
    // followed by a combining accent pass unchanged, as the text is not normalised first.
    void repli_des_accents_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("plat");
        QTest::newRow("minuscules") << "éèêëàâäôöîïçùûü" << "eeeeaaaooiicuuu";
        QTest::newRow("capitales restent") << "Élève à Noël" << "Éleve a Noel";
        QTest::newRow("autres restent") << "œ æ ÿ ñ €" << "œ æ ÿ ñ €";
        QTest::newRow("accent combinant") << QStringLiteral("e\u0301") << QStringLiteral("e\u0301");
        QTest::newRow("vide") << "" << "";
    }

    void repli_des_accents()
    {
        QFETCH(QString, texte);
        QFETCH(QString, plat);
        QCOMPARE(BasePrinter()._clean_text(texte), plat);
    }

    void cp850_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("ascii") << "Riz 5 kg ~" << QByteArray("Riz 5 kg ~");
        QTest::newRow("lettres") << "ÉéèçàôÀ" << QByteArray("\x90\x82\x8a\x87\x85\x93\xb7");
        QTest::newRow("espace insecable") << QStringLiteral("\u00a0") << QByteArray("\xff");
        // The emoji takes two UTF-16 units yet must give a single question mark. The literal is
        // split after \x8a because the "c" that follows would be read as one more hexadecimal
        // digit.
        QTest::newRow("emoji un point d'interrogation") << "💵 Espèces" << QByteArray("? Esp\x8a" "ces");
        // The smiling face is the usual glyph of byte 0x01, which a printer would take as a
        // control; it is replaced like the real controls beside it.
        QTest::newRow("controle jamais un octet de commande") << QStringLiteral("\u263a\u0001\u007f") << QByteArray("???");
        QTest::newRow("euro") << "5 €" << QByteArray("5 ?");
    }

    void cp850()
    {
        QFETCH(QString, texte);
        QFETCH(QByteArray, octets);
        QCOMPARE(cp850::encoder(texte, cp850::Mode::Remplacer), octets);
        // A question mark in the expected bytes means that a character was replaced, and strict
        // mode must then throw. For this to hold, no row may have a question mark in its own text.
        const bool strict_possible = !octets.contains('?');
        if (strict_possible)
            QCOMPARE(cp850::encoder(texte, cp850::Mode::Strict), octets);
        else
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, cp850::encoder(texte, cp850::Mode::Strict));
    }

    void cp850_table_complete_et_controles()
    {
        // Each upper byte stands for one distinct character, and encoding it
        // gives that byte back.
        QSet<char32_t> vus;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char32_t cp = cp850::point_de_code(static_cast<unsigned char>(b));
            // Rules out ASCII and the control range 0x80 to 0x9F, so an upper byte always stands
            // for a printable character or the no-break space.
            QVERIFY(cp >= 0xA0);
            vus.insert(cp);
            QCOMPARE(cp850::encoder(QString::fromUcs4(&cp, 1), cp850::Mode::Strict), QByteArray(1, char(b)));
        }
        // From 0x80 to 0xFF there are 128 bytes; as many distinct characters means that no two
        // bytes compete when encoding.
        QCOMPARE(vus.size(), 128);
        // A tab is the space the forms' reader makes of it; the other controls go.
        QCOMPARE(cp850::sans_controles(QStringLiteral("A\u001bp\u0000\u0019\nB\u007fC\tD")), QStringLiteral("ApBC D"));
    }
};

// Only text and bytes are handled here, so no GUI application is created and no display is needed.
QTEST_GUILESS_MAIN(TstImpressionBase)
#include "tst_impression_base.moc"
