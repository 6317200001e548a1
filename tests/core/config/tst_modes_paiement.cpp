// The payment-mode table: labels, effect flags and the label -> code rule.
#include "core/config/paiement_config.h"

#include <QtTest>

// One data table states what each code means, and the slot checks it through the label, the three
// separate flags and the grouped ComportementPaiement. A second table fixes the way back from
// label to code, which falls back to ESPECES for a text it does not know. The calls are static, so
// no slot needs any set-up.
class TestModesPaiement : public QObject {
    Q_OBJECT

private slots:
    void table_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("caisse");
        QTest::addColumn<bool>("dette_fournisseur");
        QTest::addColumn<bool>("dette_client");
        // The emoji and accents are written as escapes and decoded from UTF-8, which pins the
        // exact code points that mode_from_label() must match.
        QTest::newRow("especes") << "ESPECES" << QString::fromUtf8("\U0001F4B5 Esp\u00E8ces") << true << false << false;
        QTest::newRow("banque") << "BANQUE" << QString::fromUtf8("\U0001F3E6 Banque") << false << false << false;
        QTest::newRow("mobile") << "MOBILE_MONEY" << QString::fromUtf8("\U0001F4F1 Mobile Money") << false << false << false;
        QTest::newRow("credit") << "CREDIT" << QString::fromUtf8("\U0001F4DD Cr\u00E9dit") << false << true << true;
        // The one mode that touches both the till and the debts: part is paid now, the rest is
        // owed.
        QTest::newRow("partiel") << "CREDIT_PARTIEL" << QString::fromUtf8("\U0001F504 Cr\u00E9dit partiel") << true << true << true;
        // A code outside the table serves as its own label and has no effect on till or debts.
        QTest::newRow("unknown code") << "CHEQUE" << "CHEQUE" << false << false << false;
        QTest::newRow("empty code") << "" << "" << false << false << false;
    }
    void table()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(bool, caisse);
        QFETCH(bool, dette_fournisseur);
        QFETCH(bool, dette_client);
        QCOMPARE(ModesPaiement::get_label(code), label);
        QCOMPARE(ModesPaiement::impacte_caisse(code), caisse);
        QCOMPARE(ModesPaiement::impacte_dette_fournisseur(code), dette_fournisseur);
        QCOMPARE(ModesPaiement::impacte_dette_client(code), dette_client);
        // The grouped answer must agree with the three single ones; the fields are given in the
        // order till, supplier debt, client debt.
        QCOMPARE(ModesPaiement::get_comportement(code), (ComportementPaiement{caisse, dette_fournisseur, dette_client}));
        // Every known label leads back to its code.
        if (ModesPaiement::LISTE_COMPLETE().contains(code))
            QCOMPARE(ModesPaiement::mode_from_label(label), code);
    }

    void label_to_code_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("code");
        // The one row that matches. The rows after it differ by a missing emoji, a space, a letter
        // case or an invisible character, and each of them gives ESPECES.
        QTest::newRow("exact") << QString::fromUtf8("\U0001F3E6 Banque") << "BANQUE";
        QTest::newRow("bare word") << "Banque" << "ESPECES";
        QTest::newRow("code") << "BANQUE" << "ESPECES";
        QTest::newRow("trailing space") << QString::fromUtf8("\U0001F3E6 Banque ") << "ESPECES";
        QTest::newRow("other case") << QString::fromUtf8("\U0001F3E6 banque") << "ESPECES";
        // U+FE0F has no glyph of its own, so this label can look the same on screen and still not
        // match.
        QTest::newRow("variation selector") << QString::fromUtf8("\U0001F3E6\uFE0F Banque") << "ESPECES";
        QTest::newRow("empty") << "" << "ESPECES";
    }
    void label_to_code()
    {
        QFETCH(QString, label);
        QFETCH(QString, code);
        QCOMPARE(ModesPaiement::mode_from_label(label), code);
    }

    void combo_list_in_display_order()
    {
        QStringList list = ModesPaiement::get_liste_pour_combo();
        QStringList expected;
        // The order is part of the result: a combo box shows the list as it comes.
        for (const char* code : {"ESPECES", "BANQUE", "MOBILE_MONEY", "CREDIT", "CREDIT_PARTIEL"})
            expected << ModesPaiement::get_label(code);
        QCOMPARE(list, expected);
        list.clear();
        // Clearing the first list must not reach the next caller's list.
        QCOMPARE(ModesPaiement::get_liste_pour_combo().size(), expected.size());
    }
};

QTEST_APPLESS_MAIN(TestModesPaiement)
#include "tst_modes_paiement.moc"
