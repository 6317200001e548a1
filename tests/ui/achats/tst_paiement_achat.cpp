// The purchase payment dialog driven by the keyboard: the mode chosen in the
// combo, the down payment typed, Return to confirm, the zero down-payment
// question answered; what it emits and whether it closes.
#include "support/captures.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/inputs/input_support.h"
#include "ui/widgets/achats/paiement_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

using achats::PaiementDialog;
using Pilote = test_support::PiloteModal;

constexpr double TOTAL = 15000;
const QString QUESTION = QStringLiteral("Acompte à 0|L'acompte est à 0. Voulez-vous plutôt un crédit pur ?");

// The emission as one comparable text: "code|label|paid|due".
QString emission(const QList<QVariant>& args)
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(args[0].toString(), args[1].toString(), QString::number(args[2].toDouble(), 'f', 2),
             QString::number(args[3].toDouble(), 'f', 2));
}

QString attendu(const char* code, const char* label, double paye, double reste)
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(QLatin1String(code), QString::fromUtf8(label), QString::number(paye, 'f', 2), QString::number(reste, 'f', 2));
}

} // namespace

class TestPaiementAchat : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_dossier;

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void ouverture()
    {
        PaiementDialog d(TOTAL);
        QCOMPARE(d.combo_mode->currentText(), QStringLiteral("💵 Espèces"));
        QStringList codes;
        for (int i = 0; i < d.combo_mode->count(); ++i)
            codes << d.combo_mode->itemData(i).toString();
        QCOMPARE(codes, (QStringList{"ESPECES", "BANQUE", "MOBILE_MONEY", "CREDIT", "CREDIT_PARTIEL"}));
        QCOMPARE(d.total_value->text(), QStringLiteral("15,000 FCFA"));
        QCOMPARE(d.acompte_input->value(), TOTAL);
        QCOMPARE(d.acompte_input->maximum(), TOTAL);
        QCOMPARE(d.acompte_input->decimals(), 0);
        QCOMPARE(d.reste_value->text(), QStringLiteral("0 FCFA"));
        QCOMPARE(d.info_label->text(), QStringLiteral("💰 Paiement comptant (sortie de caisse)"));
        QVERIFY(!d.acompte_frame->isHidden());
        QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(d.size(), QSize(450, 450));
    }

    // Each row: the mode reached by Down presses from "Espèces", the down
    // payment typed over the field's digits (none: nothing typed), then Return.
    void confirmation_data()
    {
        QTest::addColumn<int>("bas");
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<int>("reponse");   // the question: 0 not asked, 1 Oui, 2 Non then Oui
        QTest::addColumn<QString>("reste_vu");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("emis");   // empty: nothing emitted

        const QString comptant = QStringLiteral("💰 Paiement comptant (sortie de caisse)");
        const QString partiel = QStringLiteral("🔄 Acompte aujourd'hui, le reste sera dû au fournisseur");
        const QString especes = attendu("ESPECES", "💵 Espèces", TOTAL, 0);
        const QString credit = attendu("CREDIT", "📝 Crédit", 0, TOTAL);
        QTest::newRow("espèces") << 0 << QString() << 0 << "0 FCFA" << comptant << especes;
        // Paid in full: the field keeps the total, whatever is typed.
        QTest::newRow("espèces, frappe ignorée") << 0 << "5000" << 0 << "0 FCFA" << comptant << especes;
        QTest::newRow("banque, frappe ignorée") << 1 << "5000" << 0 << "0 FCFA" << QString()
                                               << attendu("BANQUE", "🏦 Banque", TOTAL, 0);
        QTest::newRow("mobile money") << 2 << QString() << 0 << "0 FCFA" << QString()
                                      << attendu("MOBILE_MONEY", "📱 Mobile Money", TOTAL, 0);
        QTest::newRow("crédit") << 3 << QString() << 0 << "0 FCFA" << "📝 Achat à crédit (dette fournisseur)" << credit;
        QTest::newRow("partiel sans acompte, oui") << 4 << QString() << 1 << "15,000 FCFA" << partiel << credit;
        QTest::newRow("partiel, 0 tapé, oui") << 4 << "0" << 1 << "15,000 FCFA" << partiel << credit;
        QTest::newRow("partiel sans acompte, non") << 4 << QString() << 2 << "15,000 FCFA" << partiel << credit;
        QTest::newRow("partiel 4 000") << 4 << "4000" << 0 << "11,000 FCFA" << partiel
                                       << attendu("CREDIT_PARTIEL", "🔄 Crédit partiel", 4000, 11000);
        QTest::newRow("partiel au total") << 4 << "15000" << 0 << "0 FCFA" << partiel << especes;
    }

    // A down-payment above the total is refused as typed, with its reason:
    // the field once dropped the last digit and took 2 000 for 20 000.
    void acompte_au_dela_du_total()
    {
        PaiementDialog d(TOTAL);
        QSignalSpy spy(&d, &PaiementDialog::paiement_confirme);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.combo_mode->setCurrentIndex(d.combo_mode->findData(QStringLiteral("CREDIT_PARTIEL")));
        d.acompte_input->setFocus();
        QTest::keyClick(d.acompte_input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.acompte_input, QStringLiteral("20000"));
        QVERIFY(d.acompte_input->text().startsWith(QStringLiteral("20000")));
        QVERIFY(d.acompte_input->property(inputs::INVALID).toBool());
        Pilote p({test_support::ok});
        QTest::keyClick(d.acompte_input, Qt::Key_Return);
        QTRY_VERIFY(p.fini());
        QVERIFY2(p.vus.value(0).startsWith(QStringLiteral("Saisie invalide|20 000 est trop grand")), qPrintable(p.vus.value(0)));
        QCOMPARE(spy.size(), 0);
        QVERIFY(d.isVisible());
    }
    void confirmation()
    {
        QFETCH(int, bas);
        QFETCH(QString, saisie);
        QFETCH(int, reponse);
        QFETCH(QString, reste_vu);
        QFETCH(QString, info);
        QFETCH(QString, emis);

        PaiementDialog d(TOTAL);
        QSignalSpy spy(&d, &PaiementDialog::paiement_confirme);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.combo_mode->setFocus();
        for (int i = 0; i < bas; ++i)
            QTest::keyClick(d.combo_mode, Qt::Key_Down);
        QWidget* dernier = d.combo_mode;
        if (!saisie.isNull()) {
            d.acompte_input->setFocus();
            QTest::keyClick(d.acompte_input, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d.acompte_input, saisie);
            dernier = d.acompte_input;
        }
        QCOMPARE(d.reste_value->text(), reste_vu);
        QCOMPARE(d.info_label->text(), info);

        // A box nobody expected is answered too, and shows in `vus`.
        Pilote p({reponse == 2 ? test_support::non : test_support::oui, test_support::oui});
        QTest::keyClick(dernier, Qt::Key_Return);
        if (reponse == 2) {
            QCOMPARE(p.vus, QStringList{QUESTION});
            QCOMPARE(spy.size(), 0);
            QVERIFY(d.isVisible());   // as it was: same mode, field and texts
            QCOMPARE(d.combo_mode->currentData().toString(), QStringLiteral("CREDIT_PARTIEL"));
            QCOMPARE(d.acompte_input->value(), 0.0);
            QCOMPARE(d.reste_value->text(), reste_vu);
            QTest::keyClick(dernier, Qt::Key_Return);   // asks again
            QCOMPARE(p.vus, (QStringList{QUESTION, QUESTION}));
        } else {
            // The question runs inside the key press: it has been answered now.
            QCOMPARE(p.vus, reponse == 1 ? QStringList{QUESTION} : QStringList{});
        }
        QCOMPARE(spy.size(), 1);
        QCOMPARE(emission(spy[0]), emis);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
    }

    // Cancelling, by the button or by Escape, emits nothing whatever was typed.
    void annulation_data()
    {
        QTest::addColumn<bool>("echap");
        QTest::newRow("Annuler") << false;
        QTest::newRow("Échap") << true;
    }
    void annulation()
    {
        QFETCH(bool, echap);
        PaiementDialog d(TOTAL);
        QSignalSpy spy(&d, &PaiementDialog::paiement_confirme);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.combo_mode->setCurrentIndex(4);
        d.acompte_input->setFocus();
        QTest::keyClick(d.acompte_input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d.acompte_input, QStringLiteral("4000"));
        if (echap)
            QTest::keyClick(d.acompte_input, Qt::Key_Escape);
        else
            QTest::mouseClick(d.btn_annuler, Qt::LeftButton);
        QCOMPARE(spy.size(), 0);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.isVisible());
    }

    // Going back and forth: the partial credit always starts again from 0,
    // a paid-in-full mode from the total.
    void changements_de_mode()
    {
        PaiementDialog d(TOTAL);
        d.combo_mode->setCurrentIndex(4);
        d.acompte_input->setValue(4000);
        QCOMPARE(d.reste_value->text(), QStringLiteral("11,000 FCFA"));
        d.combo_mode->setCurrentIndex(3);
        QVERIFY(d.acompte_frame->isHidden());
        d.combo_mode->setCurrentIndex(4);
        QVERIFY(!d.acompte_frame->isHidden());
        QCOMPARE(d.acompte_input->value(), 0.0);
        QCOMPARE(d.reste_value->text(), QStringLiteral("15,000 FCFA"));
        QVERIFY(!d.acompte_input->isReadOnly());
        d.acompte_input->setValue(4000);
        d.combo_mode->setCurrentIndex(1);
        QCOMPARE(d.acompte_input->value(), TOTAL);
        QVERIFY(d.acompte_input->isReadOnly());
        QCOMPARE(d.reste_value->text(), QStringLiteral("0 FCFA"));
    }

    // A picture of the dialog for whoever checks its looks (PELVOR_CAPTURES=folder); no text of it cut.
    void textes_entiers()
    {
        QStringList coupes;
        PaiementDialog d(1250000);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        coupes << test_support::capturer(d, QStringLiteral("paiement_achat"));
        d.combo_mode->setCurrentIndex(4);
        d.acompte_input->setValue(400000);
        coupes << test_support::capturer(d, QStringLiteral("paiement_achat_partiel"));
        QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestPaiementAchat)
#include "tst_paiement_achat.moc"
