// The debt payment dialog: what it offers in each mode (the maximum is what
// the payment controller records), the refusals that record nothing, each
// mode's code, and a recorded payment as stored and announced. Reached from
// the customer window's pay button.
#include "core/signals/global_signals.h"
#include "support/boite_lue.h"
#include "support/fixtures_factures.h"
#include "support/liste_ouverte.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/main_window_acces.h"
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/client/details/paiement_dette_client_dialog.h"
#include "ui/widgets/components/client_table.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

using Pilote = test_support::PiloteModal;
using test_support::ok;
using test_support::oui;
using test_support::non;
using test_support::inserer_client;
using test_support::inserer_facture;
using test_support::valeur_sql;

double dette(qint64 id)
{
    // Reads the stored column directly, so the check does not rely on the controllers or windows
    // being tested.
    return valeur_sql(QStringLiteral("SELECT solde_dette FROM \"Clients\" WHERE \"ID_Client\" = ?"), {id}).toDouble();
}

qint64 nb_paiements()
{
    // Counts the payments of all customers, which is meaningful because init() empties the table
    // before each case.
    return valeur_sql(QStringLiteral("SELECT COUNT(*) FROM paiements_clients")).toLongLong();
}

FactureImpayee facture_de(qint64 id, qint64 client, const QString& nom, double total, double paye)
{
    // Fills by hand the invoice that the dialog receives. The rest is computed from total and
    // paid, so the three cannot disagree: 20000 and 5000 give 15000. The date is fixed, whatever
    // the stored invoice says.
    FactureImpayee f;
    f.id = id;
    f.numero = DonneesPaiementClient::numero_facture(id);
    f.date = QStringLiteral("2024-03-05 10:00:00");
    f.total = total;
    f.paye = paye;
    f.reste = total - paye;
    f.client_id = client;
    f.client_nom = nom;
    return f;
}

} // namespace

// Dialogs are mostly driven without their parent window; a PiloteModal answers the message boxes
// that a click on the pay button opens, and its list `vus` is then compared with the expected
// "title|text" entries.
class TestPaiementDetteDialog : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    ProcessSignals m_signals;

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // Runs before each row too, so a count of payments or a lone invoice in the table belongs to
    // the current case.
    void init() { test_support::vider_tables({"Factures", "paiements_clients", "Clients"}); }

    // mode "client": customer mode on that customer; "facture": invoice
    // mode on a 20 000 invoice with `reste` left; "disparu": invoice mode
    // for a customer deleted meanwhile.
    void mise_en_place_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("solde");
        QTest::addColumn<double>("reste");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<bool>("actif");
        QTest::addColumn<QString>("bandeau");
        QTest::newRow("non débiteur") << "client" << 0.0 << 0.0 << 0.0 << false << "";
        // The maximum is in whole francs: 12500.6 gives 12501, so the rounded debt can be paid off
        // in full although it is slightly above the stored one.
        QTest::newRow("débiteur") << "client" << 12500.6 << 0.0 << 12501.0 << true << "12,501 FCFA";
        QTest::newRow("reste sous la dette") << "facture" << 40000.0 << 15000.0 << 15000.0 << true << "40,000 FCFA";
        // In invoice mode the smaller of debt and rest wins: 9000 here although the invoice has
        // 15000 left, and 15000 in the row before, where the debt is 40000.
        QTest::newRow("dette sous le reste") << "facture" << 9000.0 << 15000.0 << 9000.0 << true << "9,000 FCFA";
        // With no debt there is nothing to pay, even though the invoice still shows 15000 left:
        // the maximum is 0 and the button is disabled.
        QTest::newRow("dette 0") << "facture" << 0.0 << 15000.0 << 0.0 << false << "Aucune dette : 0 FCFA";
        QTest::newRow("client disparu") << "disparu" << 5000.0 << 15000.0 << 0.0 << false << "Ce client n'existe plus";
    }
    void mise_en_place()
    {
        QFETCH(QString, mode);
        QFETCH(double, solde);
        QFETCH(double, reste);
        QFETCH(double, maximum);
        QFETCH(bool, actif);
        QFETCH(QString, bandeau);
        const qint64 id = inserer_client(QStringLiteral("Awa"), solde);
        // A second debtor, so that the list has an entry besides the first one even when Awa owes
        // nothing.
        inserer_client(QStringLiteral("Moussa"), 700);
        // Left empty, it puts the dialog in customer mode; filled, in invoice mode.
        std::optional<FactureImpayee> f;
        if (mode != QLatin1String("client")) {
            // The invoice is stored as well as described, with the same paid part: 20000 - 15000 =
            // 5000.
            const qint64 fid = inserer_facture(QStringLiteral("VENTE"), 20000, 20000 - reste, QStringLiteral("2024-03-05"), id);
            f = facture_de(fid, id, QStringLiteral("Awa"), 20000, 20000 - reste);
        }
        // The customer goes after the invoice is made and before the dialog is built, so it is the
        // constructor that has to notice.
        if (mode == QLatin1String("disparu"))
            test_support::executer_sql(QStringLiteral("DELETE FROM \"Clients\" WHERE \"ID_Client\" = ?"), {id});
        PaiementDetteClientDialog d(nullptr, id, f);
        QCOMPARE(d.montant_maximum(), maximum);
        // The field opens on the maximum, written without decimals or separators.
        QCOMPARE(d.montant_input->text(), QString::number(qint64(maximum)));
        QCOMPARE(d.btn_payer->isEnabled(), actif);
        QCOMPARE(d.lbl_dette_montant->text(), bandeau.isEmpty() ? QStringLiteral("0 FCFA") : bandeau);
        if (f) {
            // The invoice already names its customer, so the list holds that single entry and is
            // locked.
            QVERIFY(!d.combo_client->isEnabled());
            QCOMPARE(d.combo_client->count(), 1);
            QCOMPARE(d.lbl_facture_reste->text(), QStringLiteral("15,000 FCFA"));
            QCOMPARE(d.lbl_facture_total->text(), QStringLiteral("20,000"));
        } else {
            // The debtors only, after the first entry.
            QStringList items;
            for (int i = 0; i < d.combo_client->count(); ++i)
                items << d.combo_client->itemText(i);
            // Each name isolated: marks it may hold turn nothing after it.
            QCOMPARE(items, solde > 0 ? (QStringList{"Sélectionner un client", "\u2068Awa\u2069 (12,501)",
                                                     "\u2068Moussa\u2069 (700)"})
                                      : (QStringList{"Sélectionner un client", "\u2068Moussa\u2069 (700)"}));
            // The customer passed in is preselected when listed. Without debt Awa is not in the
            // list, so the selection stays on the first entry.
            QCOMPARE(d.combo_client->currentIndex(), solde > 0 ? 1 : 0);
            // Opened, the list shows its rows whole.
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            // The helper describes the rows that are cut off, so an empty text means none, and a
            // failure prints what it found.
            const QString coupees = test_support::rangees_coupees(*d.combo_client);
            QVERIFY2(coupees.isEmpty(), qPrintable(coupees));
        }
    }

    // A name stored with a right-to-left override (written before names
    // were cleaned, or by another program) turns nothing but itself: the
    // debt after it reads "(300)", its figures rising from left to right as
    // Qt lays the item out.
    void nom_qui_se_retourne()
    {
        inserer_client(QStringLiteral("\u202EAwa Traoré 👍🏽"), 300);
        // Without a customer or an invoice the dialog opens in customer mode: the first entry,
        // then the single debtor at index 1, which is the one examined.
        PaiementDetteClientDialog d(nullptr);
        QCOMPARE(d.combo_client->count(), 2);
        const QString a_rebours = test_support::apres_le_nom_a_rebours(d.combo_client->itemText(1), d.combo_client->font());
        QVERIFY2(a_rebours.isEmpty(), qPrintable(a_rebours));
    }

    void refus()
    {
        const qint64 id = inserer_client(QStringLiteral("Awa"), 5000);
        PaiementDetteClientDialog d(nullptr, id);
        // The spy covers the four attempts below and is read once at the end, so a signal from any
        // of them would show.
        QSignalSpy effectues(&d, &PaiementDetteClientDialog::paiement_effectue);
        d.show();
        d.montant_input->setText(QStringLiteral("0"));
        {
            // Each attempt has its own pilot in its own block, so the list of boxes seen starts
            // empty. Comparing the whole list also proves that no confirmation was asked before
            // the refusal.
            Pilote p({ok});
            d.btn_payer->click();
            QCOMPARE(p.vus, QStringList{QStringLiteral("Erreur|Montant > 0")});
        }
        // One franc above the debt of 5000, the smallest whole amount to refuse.
        d.montant_input->setText(QStringLiteral("5001"));
        {
            Pilote p({ok});
            d.btn_payer->click();
            QCOMPARE(p.vus, QStringList{QStringLiteral("Erreur|Le montant ne peut pas dépasser 5,000 FCFA.")});
        }
        // A space between the thousands is accepted: the confirmation reads it back as 2,000.
        d.montant_input->setText(QStringLiteral("2 000"));
        {
            Pilote p({non});
            d.btn_payer->click();
            QCOMPARE(p.vus, QStringList{QStringLiteral("Confirmation|Payer 2,000 de \u2068Awa\u2069 ?")});
        }
        // Gone meanwhile: the controller records nothing and its reason shows.
        test_support::executer_sql(QStringLiteral("DELETE FROM \"Clients\""));
        {
            // The amount is still "2 000". The dialog asks for confirmation first, since it learns
            // of the deletion when the controller tries to record, so the error is the second box.
            Pilote p({oui, ok});
            d.btn_payer->click();
            QCOMPARE(p.vus.at(1),
                     QStringLiteral("Erreur|Client introuvable (n° %1) : le paiement n'est pas enregistré.").arg(id));
        }
        QCOMPARE(nb_paiements(), 0);
        QCOMPARE(effectues.size(), 0);
        // A refused payment leaves the dialog open, so the amount can be corrected.
        QVERIFY(d.isVisible());
    }

    void enregistrement_data()
    {
        QTest::addColumn<int>("index_mode");
        QTest::addColumn<QString>("code");
        QTest::newRow("espèces") << 0 << "ESPECES";
        QTest::newRow("banque") << 1 << "BANQUE";
        QTest::newRow("mobile money") << 2 << "MOBILE_MONEY";
    }
    void enregistrement()
    {
        QFETCH(int, index_mode);
        QFETCH(QString, code);
        // The debt is well above the 15000 left on the invoice, so the invoice sets the limit and
        // part of the debt must remain after payment.
        const qint64 id = inserer_client(QStringLiteral("Awa"), 40000);
        const qint64 fid = inserer_facture(QStringLiteral("VENTE"), 20000, 5000.0, QStringLiteral("2024-03-05"), id);
        PaiementDetteClientDialog d(nullptr, id, facture_de(fid, id, QStringLiteral("Awa"), 20000, 5000));
        QSignalSpy effectues(&d, &PaiementDetteClientDialog::paiement_effectue);
        d.show();
        d.mode_combo->setCurrentIndex(index_mode);
        d.montant_input->setText(QStringLiteral("1000000"));   // above the rest: refused
        {
            // The same dialog is used again after this refusal, which shows that a refused amount
            // does not prevent a correct one from being recorded.
            Pilote p({ok});
            d.btn_payer->click();
        }
        d.montant_input->setText(QStringLiteral("15000"));
        Pilote p({oui, ok});
        d.btn_payer->click();
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus.at(0), QStringLiteral("Confirmation|Payer 15,000 sur \u2068%1\u2069 ?").arg(DonneesPaiementClient::numero_facture(fid)));
        QCOMPARE(p.vus.at(1), QStringLiteral("Succès|✅ 15,000 FCFA payé"));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(effectues.size(), 1);
        // The signal carries a structure, taken out of the spy's QVariant. Its paiement_id is what
        // finds the stored row below.
        const auto e = qvariant_cast<PaiementEffectue>(effectues[0][0]);
        QCOMPARE(e.montant, 15000.0);
        QCOMPARE(e.mode, code);
        QCOMPARE(e.client_id, id);
        // Joins four columns into one text to check them together. In SQL, joining a NULL gives
        // NULL, so a column left empty fails the comparison too. The amount is a real number,
        // hence "15000.0".
        QCOMPARE(valeur_sql(QStringLiteral("SELECT montant || ' ' || mode_paiement || ' ' || facture_id || ' ' || description"
                                           " FROM paiements_clients WHERE id = ?"),
                            {e.paiement_id})
                     .toString(),
                 QStringLiteral("15000.0 %1 %2 Paiement de 15,000 FCFA").arg(code).arg(fid));
        // 40000 - 15000: the payment lowers the customer's debt as well as the invoice, which
        // reaches 5000 + 15000 = 20000 and is settled.
        QCOMPARE(dette(id), 25000.0);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT \"Montant_Paye\" FROM \"Factures\""), {}).toDouble(), 20000.0);
    }

    // The customer window's pay button pays in customer mode, then the
    // window reloads and says so.
    void depuis_la_fenetre()
    {
        const qint64 id = inserer_client(QStringLiteral("Awa"), 5000);
        // The window receives a pointer to this object. Declared first, it is destroyed last and
        // outlives the window.
        const GestionnaireAccesSimple admin(Autorisation::ADMIN);
        ClientDialog w(nullptr, std::nullopt, &admin);
        QTest::qWait(150);
        // The row's buttons are cell widgets, so the row is materialised before the pay button is
        // looked up in column 3.
        w.client_table->materialiser_ligne(0);
        // The steps follow the order in which the boxes open: the payment dialog, its
        // confirmation, then its success message.
        Pilote p({
            [](QWidget* m) {
                auto* d = qobject_cast<PaiementDetteClientDialog*>(m);
                QVERIFY(d);
                d->montant_input->setText(QStringLiteral("2000"));
                d->btn_payer->click();
            },
            oui,
            ok,   // the dialog's success box: the window adds none
        });
        w.client_table->table->cellWidget(0, 3)->findChild<QPushButton*>(QStringLiteral("btn_pay"))->click();
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus.at(2), QStringLiteral("Succès|✅ 2,000 FCFA payé"));
        QCOMPARE(p.vus.size(), 3);   // one success box for one payment
        QCOMPARE(dette(id), 3000.0);
        // Checks the window's own list in memory and not the database again: 3000 there shows that
        // the window reloaded after the payment.
        QCOMPARE(w.clients.front().solde_dette, 3000.0);
    }
};

QTEST_MAIN(TestPaiementDetteDialog)
#include "tst_paiement_dette_dialog.moc"
