// The payment step of the counter sale: what each mode shows, what the typed
// amount or deposit allows, and what reaches the seller screen.
#include "support/pilote_modal.h"
#include "ui/widgets/ventes/validation_dialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <optional>

namespace {

using Opt = std::optional<double>;

// Picks a mode by its code, not by its label, so the emoji and wording can change freely. An
// unknown code gives index -1, which leaves no mode selected.
void choisir(ValidationDialog& d, const QString& code)
{
    d.mode_combo->setCurrentIndex(d.mode_combo->findData(code));
}

} // namespace

class TestValidationDialog : public QObject {
    Q_OBJECT

private slots:
    // The dialog opens on cash with the total already typed, so an exact payment can be validated
    // at once with no change due.
    void ouverture()
    {
        ValidationDialog d(12500);
        QCOMPARE(d.windowTitle(), QStringLiteral("💳 Validation du paiement"));
        QCOMPARE(d.size(), QSize(550, 500));
        QCOMPARE(d.mode_combo->currentText(), QStringLiteral("💵 Espèces"));
        QCOMPARE(d.mode_combo->currentData().toString(), QStringLiteral("ESPECES"));
        QCOMPARE(d.info_label->text(), QStringLiteral("💰 Ce paiement sera ajouté à la caisse"));
        QCOMPARE(d.paye_input->text(), QStringLiteral("12500"));
        // The dialog is not shown in this test, so isVisible() would be false for all its parts.
        // isVisibleTo(&d) answers whether the block would show once the dialog does.
        QVERIFY(d.monnaie_frame->isVisibleTo(&d));
        QCOMPARE(d.monnaie_value->text(), QStringLiteral("0 FCFA"));
        QVERIFY(d.btn_valider->isEnabled());
        QVERIFY(!d.acompte_frame->isVisibleTo(&d));
        QVERIFY(!d.recap_frame->isVisibleTo(&d));
    }

    void textes_du_total_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("bande");
        QTest::addColumn<QString>("reste");
        QTest::addColumn<QString>("champ");
        QTest::newRow("millions") << 1234567.0 << "1 234 567 F" << "1,234,567 FCFA" << "1234567";
        // The labels round to 2 000 while the amount field drops the fraction and reads 1999.
        QTest::newRow("fraction") << 1999.99 << "2 000 F" << "2,000 FCFA" << "1999";
        QTest::newRow("zéro") << 0.0 << "0 F" << "0 FCFA" << "0";
        // A half goes to the even neighbour in the labels, so 2.5 reads 2.
        QTest::newRow("demi pair") << 2.5 << "2 F" << "2 FCFA" << "2";
    }
    void textes_du_total()
    {
        QFETCH(double, total);
        QFETCH(QString, bande);
        QFETCH(QString, reste);
        QFETCH(QString, champ);
        ValidationDialog d(total);
        // Two formats are in play: the band groups thousands with blanks and ends in F, the
        // remaining amount uses commas and ends in FCFA.
        QCOMPARE(d.total_value->text(), bande);
        QCOMPARE(d.reste_value->text(), reste);
        QCOMPARE(d.recap_reste->text(), QStringLiteral("Reste à payer: ") + reste);
        QCOMPARE(d.paye_input->text(), champ);
        QCOMPARE(d.acompte_input->maximum(), std::round(total));   // whole francs
        QCOMPARE(d.acompte_input->decimals(), 0);
        QVERIFY(d.acompte_input->text().startsWith(QStringLiteral("FCFA ")));
    }

    // Mode and typed amount (or deposit): the button, the change and what
    // the dialog hands on.
    void paiement_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("saisie");        // typed amount, or the deposit for CREDIT_PARTIEL
        QTest::addColumn<bool>("actif");
        QTest::addColumn<QString>("monnaie");       // change text, empty: block hidden
        QTest::addColumn<Opt>("montant");           // emitted, none: nothing emitted
        QTest::addColumn<double>("rendu");
        QTest::addColumn<Opt>("reste");
        // An empty optional, with two meanings below: as montant nothing may be emitted, as reste
        // the payment carries no remaining amount. Opt(0) is a different answer, an amount that is
        // known and is zero.
        const Opt rien;
        // 15000 - 12500 = 2500 to hand back. The change is emitted as a number too, apart from its
        // text.
        QTest::newRow("monnaie") << 12500.0 << "ESPECES" << "15000" << true << "2 500 FCFA" << Opt(15000) << 2500.0 << rien;
        QTest::newRow("juste") << 12500.0 << "ESPECES" << "12500" << true << "0 FCFA" << Opt(12500) << 0.0 << rien;
        QTest::newRow("insuffisant") << 12500.0 << "ESPECES" << "10000" << false << "" << rien << 0.0 << rien;
        QTest::newRow("vide") << 12500.0 << "ESPECES" << "" << false << "" << rien << 0.0 << rien;
        QTest::newRow("illisible") << 12500.0 << "ESPECES" << "douze" << false << "" << rien << 0.0 << rien;
        // The digits alone would cover the total; the sign has to survive the parsing for the
        // amount to be refused.
        QTest::newRow("négatif") << 12500.0 << "ESPECES" << "-20000" << false << "" << rien << 0.0 << rien;
        // The one amount rule of the program: blanks and commas group
        // thousands, a comma before one or two digits is the decimal mark.
        QTest::newRow("groupé blanc") << 12500.0 << "ESPECES" << "12 500" << true << "0 FCFA" << Opt(12500) << 0.0 << rien;
        QTest::newRow("décimale virgule") << 12500.0 << "ESPECES" << "12500,0" << true << "0 FCFA" << Opt(12500) << 0.0 << rien;
        // Three digits follow the comma, so it groups thousands. Read as a decimal mark it would
        // make 10 francs and fall short.
        QTest::newRow("virgule de milliers") << 10000.0 << "ESPECES" << "10,000" << true << "0 FCFA" << Opt(10000) << 0.0 << rien;
        QTest::newRow("fraction manquante") << 1500.5 << "ESPECES" << "1500" << false << "" << rien << 0.0 << rien;
        // Cash is whole francs: half a franc is refused as typed, the next franc covers.
        QTest::newRow("fraction refusée") << 1500.5 << "ESPECES" << "1500,5" << false << "" << rien << 0.0 << rien;
        // 1501 - 1500.5 = 0.5. The emitted change keeps the half while its label, in whole francs,
        // reads 0.
        QTest::newRow("franc suivant") << 1500.5 << "ESPECES" << "1501" << true << "0 FCFA" << Opt(1501) << 0.5 << rien;
        QTest::newRow("banque rend") << 12500.0 << "BANQUE" << "13000" << true << "500 FCFA" << Opt(13000) << 500.0 << rien;
        QTest::newRow("mobile") << 12500.0 << "MOBILE_MONEY" << "12500" << true << "0 FCFA" << Opt(12500) << 0.0 << rien;
        // A total of 0 cannot be validated in cash, bank or mobile money, even with 500 typed. The
        // two credit modes accept it and emit 0.
        QTest::newRow("total nul espèces") << 0.0 << "ESPECES" << "500" << false << "" << rien << 0.0 << rien;
        QTest::newRow("total nul banque") << 0.0 << "BANQUE" << "0" << false << "" << rien << 0.0 << rien;
        QTest::newRow("total nul mobile") << 0.0 << "MOBILE_MONEY" << "0" << false << "" << rien << 0.0 << rien;
        QTest::newRow("total nul crédit") << 0.0 << "CREDIT" << "" << true << "" << Opt(0) << 0.0 << rien;
        QTest::newRow("total nul partiel") << 0.0 << "CREDIT_PARTIEL" << "0" << true << "" << Opt(0) << 0.0 << Opt(0);
        QTest::newRow("crédit") << 12500.0 << "CREDIT" << "" << true << "" << Opt(0) << 0.0 << rien;
        // 10000 - 2500 leaves 7500 as debt. CREDIT_PARTIEL is the one mode here that fills reste:
        // a full deposit gives Opt(0), and plain CREDIT gives none.
        QTest::newRow("partiel") << 10000.0 << "CREDIT_PARTIEL" << "2500" << true << "" << Opt(2500) << 0.0 << Opt(7500);
        QTest::newRow("acompte total") << 10000.0 << "CREDIT_PARTIEL" << "10000" << true << "" << Opt(10000) << 0.0 << Opt(0);
        QTest::newRow("acompte nul") << 10000.0 << "CREDIT_PARTIEL" << "0" << true << "" << Opt(0) << 0.0 << Opt(10000);
    }
    void paiement()
    {
        QFETCH(double, total);
        QFETCH(QString, mode);
        QFETCH(QString, saisie);
        QFETCH(bool, actif);
        QFETCH(QString, monnaie);
        QFETCH(Opt, montant);
        QFETCH(double, rendu);
        QFETCH(Opt, reste);

        ValidationDialog d(total);
        // The mode comes before the typing, because a mode change rewrites the amount field and
        // would wipe what was typed.
        choisir(d, mode);
        QSignalSpy emis(&d, &ValidationDialog::paiement_valide);
        if (mode == QLatin1String("CREDIT_PARTIEL")) {
            d.acompte_input->setValue(saisie.toDouble());
        } else if (d.paye_input->isEnabled()) {
            // The field is prefilled with the total and typed keys are added to it, so it is
            // emptied first. Plain CREDIT disables the field, and nothing is typed there.
            d.paye_input->clear();
            QTest::keyClicks(d.paye_input, saisie);
        }
        QCOMPARE(d.btn_valider->isEnabled(), actif);
        QCOMPARE(d.monnaie_frame->isVisibleTo(&d), !monnaie.isEmpty());
        if (!monnaie.isEmpty())
            QCOMPARE(d.monnaie_value->text(), monnaie);

        // Ready before the validation, since a message box would block the call that opens it. On
        // the accepted path its list must stay empty: no box appeared.
        test_support::PiloteModal pilote({[](QWidget* w) { test_support::ok(w); }});
        if (!montant) {
            // Validating checks again, whatever the button says.
            if (total > 0) {
                // Called directly, because a click on the disabled button would do nothing and the
                // check inside would go untested.
                d.valider_paiement();
                QCOMPARE(pilote.vus, QStringList{QStringLiteral("Erreur|Le montant payé est insuffisant")});
            }
            QCOMPARE(emis.count(), 0);
            // Rejected is also the value a QDialog starts with, so this shows that the dialog was
            // not accepted.
            QCOMPARE(d.result(), int(QDialog::Rejected));
            return;
        }
        // A real click, which works just when the button is enabled.
        QTest::mouseClick(d.btn_valider, Qt::LeftButton);
        QCOMPARE(emis.count(), 1);
        QVERIFY(pilote.vus.isEmpty());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const auto p = emis.at(0).at(0).value<PaiementVendeur>();
        QCOMPARE(p.mode, mode);
        QCOMPARE(p.mode_label, d.mode_combo->currentText());
        QCOMPARE(p.montant, *montant);
        QCOMPARE(p.monnaie, rendu);
        QCOMPARE(p.total, total);
        // Compares the optionals themselves, so an empty one does not pass for 0.
        QCOMPARE(p.reste_a_payer, reste);
    }

    // Follows one dialog through several modes, which the table above does not do: what the recap
    // shows as the deposit grows, then what a mode change keeps and resets.
    void credit_partiel_recap()
    {
        ValidationDialog d(10000);
        choisir(d, QStringLiteral("CREDIT_PARTIEL"));
        QVERIFY(!d.paye_frame->isVisibleTo(&d));
        QVERIFY(d.acompte_frame->isVisibleTo(&d));
        QVERIFY(d.recap_frame->isVisibleTo(&d));
        QCOMPARE(d.info_label->text(), QStringLiteral("🔄 Paiement partiel: saisissez l'acompte versé aujourd'hui"));
        d.acompte_input->setValue(2500);
        QCOMPARE(d.reste_value->text(), QStringLiteral("7,500 FCFA"));
        QCOMPARE(d.recap_acompte->text(), QStringLiteral("Acompte: 2,500 FCFA"));
        QCOMPARE(d.recap_reste->text(), QStringLiteral("Reste à payer: 7,500 FCFA"));
        QCOMPARE(d.recap_dette->text(), QStringLiteral("💰 7,500 FCFA seront ajoutés à la dette"));
        QVERIFY(d.recap_dette->styleSheet().contains(QStringLiteral("#1E5AA8")));
        // The deposit equals the total, so the debt line turns into a "paid in full" line and
        // changes colour with it.
        d.acompte_input->setValue(10000);
        QCOMPARE(d.recap_dette->text(), QStringLiteral("✅ Paiement complet, aucune dette"));
        QVERIFY(d.recap_dette->styleSheet().contains(QStringLiteral("#10b981")));
        // The deposit cannot pass the total.
        d.acompte_input->setValue(20000);
        // The spin box cuts the value at its maximum, which was set from the total.
        QCOMPARE(d.acompte_input->value(), 10000.0);

        // Leaving and coming back restarts the deposit; leaving credit refills the amount.
        choisir(d, QStringLiteral("CREDIT"));
        QCOMPARE(d.paye_input->text(), QStringLiteral("0"));
        QVERIFY(!d.paye_input->isEnabled());
        QVERIFY(d.btn_valider->isEnabled());
        choisir(d, QStringLiteral("CREDIT_PARTIEL"));
        // The deposit was 10000 before the mode change; it must not come back as if it had been
        // typed for this new choice.
        QCOMPARE(d.acompte_input->value(), 0.0);
        choisir(d, QStringLiteral("BANQUE"));
        // Plain credit had put 0 in the field. Leaving credit has to bring the total back, or the
        // next mode would open on an insufficient amount.
        QCOMPARE(d.paye_input->text(), QStringLiteral("10000"));
        QVERIFY(d.paye_input->isEnabled());
        QCOMPARE(d.info_label->text(), QString());
    }

    void annuler()
    {
        ValidationDialog d(5000);
        QSignalSpy emis(&d, &ValidationDialog::paiement_valide);
        test_support::PiloteModal pilote({[](QWidget* w) {
            // A failed check returns from this lambda, so the cast below is reached just when the
            // modal widget has the dialog's title.
            QCOMPARE(w->windowTitle(), QStringLiteral("💳 Validation du paiement"));
            static_cast<ValidationDialog*>(w)->btn_annuler->click();
        }});
        // exec() blocks until the pilot clicks the cancel button. fini() then confirms that the
        // step really ran, and the spy that no payment was emitted.
        QCOMPARE(d.exec(), int(QDialog::Rejected));
        QVERIFY(pilote.fini());
        QCOMPARE(emis.count(), 0);
    }
};

QTEST_MAIN(TestValidationDialog)
#include "tst_validation_dialog.moc"
