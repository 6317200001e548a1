// The supplier file and the supplier debt payment dialog, driven as a user
// would: what reached the payment, till and books tables, what was
// announced, and the boxes shown. Reached from the main window's
// "Fournisseurs" card.
#include "core/controllers/caisse_controller.h"
#include "core/controllers/fournisseur_controller.h"
#include "core/controllers/parametres/mode_controller.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/ecriture_caisse.h"
#include "core/signals/fournisseur_signals.h"
#include "core/signals/global_signals.h"
#include "core/utils/periodes.h"
#include "support/boite_lue.h"
#include "support/captures.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_factures.h"
#include "support/liste_ouverte.h"
#include "support/pilote_modal.h"
#include "support/livres_boutique.h"
#include "support/page_caisse.h"
#include "support/test_support.h"
#include "support/vue_table.h"
#include "ui/views/cards_grid.h"
#include "ui/theme/style_manager.h"
#include "ui/views/main_window.h"
#include "ui/widgets/components/vente_card.h"
#include "ui/widgets/components/fournisseur_table.h"
#include "ui/widgets/fournisseur/details_fournisseur_dialog.h"
#include "ui/widgets/fournisseur/fournisseur_dialog.h"
#include "ui/widgets/fournisseur/paiement_dette_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

namespace {

using fournisseur::DetailsFournisseurDialog;
using fournisseur::FactureFournisseurAPayer;
using fournisseur::FournisseurDialog;
using fournisseur::PaiementDetteFournisseurDialog;
using Pilote = test_support::PiloteModal;
using test_support::fermer;
using test_support::inserer_facture;
using test_support::inserer_fournisseur;
using test_support::non;
using test_support::oui;
using test_support::valeur_sql;

// A supplier whose recorded debt is 500 000, with an owed (FAC-0042), a
// partly paid and a paid purchase.
struct Fixture {
    qint64 fournisseur = 0;
    // Fixed, unlike the two ids below, because the expected texts spell out FAC-0042.
    qint64 owed = 42;
    qint64 partielle = 0;
    qint64 payee = 0;
};

// The recorded debt of 500 000 is set apart from the invoices, which leave only 10 000 + 6 000 =
// 16 000 to pay. A test can thus tell a figure taken from the supplier from one summed over
// purchases. The dates rise from FAC-0042 to the paid invoice, which matters to payments that go
// to the oldest first. A null numero_42 means no supplier number.
Fixture fixture(const QVariant& numero_42 = {})
{
    Fixture f;
    f.fournisseur = inserer_fournisseur(QStringLiteral("Fournisseur A"), 500000);
    inserer_facture(QStringLiteral("ACHAT"), 10000, 0.0, QStringLiteral("2024-03-01 09:00:00"), {}, f.fournisseur, 42,
                    numero_42);
    f.partielle = inserer_facture(QStringLiteral("ACHAT"), 10000, 4000.0, QStringLiteral("2024-03-05 14:22:10"), {},
                                  f.fournisseur);
    f.payee = inserer_facture(QStringLiteral("ACHAT"), 10000, 10000.0, QStringLiteral("2024-03-07 10:00:00"), {},
                              f.fournisseur);
    return f;
}

Fournisseur lire_fournisseur(qint64 id)
{
    // The result is dereferenced without a test, so the id must exist. The supplier is returned by
    // value and can be used once the session is over.
    return *session_scope([&](Session& s) { return Fournisseur::mapper().get(s, id); });
}

// Filled by hand and not read from the database, so total and paye must repeat what the fixture
// stored for that invoice. The rest is derived: 10 000 - 0 leaves 10 000. Without a numero the
// supplier number stays unset, which is distinct from an empty one.
FactureFournisseurAPayer a_payer(qint64 id, const Fixture& f, double total, double paye,
                                 std::optional<QString> numero = std::nullopt)
{
    FactureFournisseurAPayer a;
    a.id = id;
    a.numero_fournisseur = numero;
    a.date = QStringLiteral("01/03/2024");
    a.total = total;
    a.paye = paye;
    a.reste = total - paye;
    a.fournisseur_id = f.fournisseur;
    a.fournisseur_nom = QStringLiteral("Fournisseur A");
    return a;
}

int compter(const QString& sql, const QVariantList& binds = {})
{
    return valeur_sql(sql, binds).toInt();
}

int sorties_caisse(qint64 fournisseur)
{
    // Cash exits to a supplier carry the reference FOUR- followed by its id, so payments to
    // another supplier are not counted.
    return compter(QStringLiteral("SELECT COUNT(*) FROM mouvements_caisse WHERE type_mouvement = 'SORTIE' AND reference = ?"),
                   {QStringLiteral("FOUR-%1").arg(fournisseur)});
}

int pieces_pfr()
{
    // Counts these entries for every supplier and every earlier test, as init does not name
    // ecritures among the tables it empties. Callers therefore take the count before and compare
    // the difference.
    return compter(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE piece LIKE 'PFR-%'"));
}

// Returns nullptr when the row has no pay button, which statuts and the main window test use as
// the sign of a settled invoice. The row is materialised first so that its cell widget can be
// looked up.
QPushButton* bouton_payer(DetailsFournisseurDialog& d, int row)
{
    d.materialiser_ligne(row);
    QWidget* w = d.table->cellWidget(row, 6);
    return w ? w->findChild<QPushButton*>(QStringLiteral("btn_payer")) : nullptr;
}

// Finds the row by the invoice id kept in column 0, so callers need not know the sort order. It
// gives -1 for an invoice not listed, and callers that go on to read a cell rely on the invoice
// being there.
int ligne_de(DetailsFournisseurDialog& d, qint64 facture_id)
{
    for (int r = 0; r < d.table->rowCount(); ++r)
        if (d.table->item(r, 0)->data(Qt::UserRole).toLongLong() == facture_id)
            return r;
    return -1;
}

} // namespace

// One database, one set of signals and one set of books serve all the tests; init only empties
// tables and resets the clock between them. Most tests build a dialog directly on a fixture, queue
// the pilot's answers, press the button, then compare the boxes seen with the rows stored. The
// last one goes through the main window instead.
class TestDossierFournisseur : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signals;
    std::unique_ptr<test_support::LivresBoutique> m_livres;

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        // Registered before the database is created; the signals, the till writer and the books
        // follow in that order.
        test_support::enregistrer_tables_commerce();
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signals = std::make_unique<ProcessSignals>();
        // With this writer in place, cash payments end up in mouvements_caisse, where
        // sorties_caisse looks for them.
        installer_ecrivain_caisse();
        m_livres = std::make_unique<test_support::LivresBoutique>();
    }
    void cleanupTestCase()
    {
        caisse::installer_ecrivain({});
        // The books are released here, while the database and the signals, members destroyed later
        // with the test object, still exist.
        m_livres.reset();
    }
    void init()
    {
        test_support::vider_tables({"Factures", "paiements_fournisseurs", "Fournisseurs"});
        test_support::fond_de_caisse();   // cash payments leave the drawer
        // periodes replaces this shared clock with a fixed day. Setting it back before each test
        // keeps that day from reaching the ones that follow.
        horloge_periodes() = [] { return QDate::currentDate(); };
    }

    void execution_data()
    {
        QTest::addColumn<bool>("sur_facture");
        QTest::addColumn<QVariant>("numero");   // supplier's number of FAC-0042
        QTest::addColumn<QString>("saisi");     // typed reason
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("motif");
        // Number of keys expected in the map the dialog emits. The invoice rows expect two more, 9
        // against 7, and execution reads facture_id and facture_numero only for them.
        QTest::addColumn<int>("cles");
        // %1 receives either the whole supplier number line or an empty string, in which case the
        // line disappears. The figures follow from a payment of 4 000: 10 000 - 4 000 = 6 000 on
        // the invoice and 500 000 - 4 000 = 496 000 on the debt.
        const QString facture = QStringLiteral(
            "Payer 4,000 FCFA sur la facture ?\n\n   • N° Interne: FAC-0042\n%1   • Total: 10,000 FCFA\n"
            "   • Déjà payé: 0 FCFA\n   • Reste après: 6,000 FCFA\n\n💰 Dette totale après: 496,000 FCFA");
        // The name stands between U+2068 and U+2069, the Unicode isolate marks, so that its
        // writing direction cannot reorder the text around it. The remaining debt is 500 000 - 150
        // 000 = 350 000.
        const QString global = QStringLiteral("Payer 150,000 FCFA à \u2068Fournisseur A\u2069 ?\nDette restante après paiement: 350,000 FCFA");
        // In invoice mode the typed reason is dropped, and the stored one is built from the
        // invoice: the supplier's number when there is one, FAC-0042 otherwise.
        QTest::newRow("facture F-17, espèces")
            << true << QVariant(QStringLiteral("F-17")) << "tapé, non gardé" << "ESPECES"
            << facture.arg(QStringLiteral("   • N° Fournisseur: \u2068F-17\u2069\n")) << "Règlement facture F-17" << 9;
        QTest::newRow("facture sans numéro, banque")
            << true << QVariant() << "" << "BANQUE" << facture.arg(QString()) << "Règlement facture FAC-0042" << 9;
        // An empty number is treated like a missing one in the texts: no supplier number line in
        // the confirmation, and the reason falls back on FAC-0042.
        QTest::newRow("facture numéro vide, mobile")
            << true << QVariant(QString()) << "" << "MOBILE_MONEY" << facture.arg(QString()) << "Règlement facture FAC-0042"
            << 9;
        // A reason made only of blanks is replaced by a default naming the supplier; the next row
        // shows that a real one is kept, with the blanks around it trimmed.
        QTest::newRow("fournisseur, motif blanc, espèces")
            << false << QVariant() << " \n\t " << "ESPECES" << global << "Règlement dette Fournisseur A" << 7;
        QTest::newRow("fournisseur, motif saisi, mobile")
            << false << QVariant() << "  Acompte mars\n" << "MOBILE_MONEY" << global << "Acompte mars" << 7;
    }
    // One road for the money, in both modes: one payment row with its mode,
    // reason and user, a till exit for cash only, one notice on the hub once
    // committed, one entry in the books; the debt announced is the one shown.
    void execution()
    {
        QFETCH(bool, sur_facture);
        QFETCH(QVariant, numero);
        QFETCH(QString, saisi);
        QFETCH(QString, mode);
        QFETCH(QString, confirmation);
        QFETCH(QString, motif);
        QFETCH(int, cles);
        const Fixture f = fixture(numero);
        const int pfr_avant = pieces_pfr();
        std::optional<FactureFournisseurAPayer> facture;
        if (sur_facture)
            facture = a_payer(42, f, 10000, 0,
                              numero.isNull() ? std::nullopt : std::optional<QString>(numero.toString()));
        // The last argument is the user recorded with the payment, looked for below as
        // utilisateur_id = 7.
        PaiementDetteFournisseurDialog d(nullptr, f.fournisseur, facture, 7);
        QCOMPARE(d.mode_facture(), sur_facture);
        // isHidden() is used because the dialog is not shown: isVisible() would be false for each
        // child, whatever the mode.
        QCOMPARE(d.facture_info_frame->isHidden(), !sur_facture);
        QVERIFY(d.btn_payer->isEnabled());
        d.montant_input->setValue(sur_facture ? 4000 : 150000);
        d.mode_combo->setCurrentIndex(d.mode_combo->findData(mode));
        d.motif_input->setPlainText(saisi);
        QSignalSpy emis(&d, &PaiementDetteFournisseurDialog::paiement_effectue);
        QSignalSpy hub(&global_signals().paiements, &PaiementSignals::paiement_fournisseur_effectue);
        // Both slots below append to this one list, so it keeps the order of the two
        // announcements. They are connected with d as context, which cuts them from the shared hub
        // once the dialog is gone; that matters because they capture locals by reference.
        QStringList ordre;
        // Read on another connection: the payment is committed when announced.
        connect(&global_signals().paiements, &PaiementSignals::paiement_fournisseur_effectue, &d, [&] {
            ordre << QStringLiteral("hub %1").arg(compter(QStringLiteral("SELECT COUNT(*) FROM paiements_fournisseurs")));
        });
        connect(&d, &PaiementDetteFournisseurDialog::paiement_effectue, &d, [&] { ordre << QStringLiteral("dialogue"); });
        Pilote p({oui, fermer});
        d.btn_payer->click();
        QTRY_VERIFY(p.fini());
        const double solde = sur_facture ? 496000 : 350000;
        QCOMPARE(p.vus, (QStringList{QStringLiteral("Confirmation|") + confirmation,
                                     QStringLiteral("Succès|✅ Paiement effectué avec succès !\nDette restante: ") +
                                         (sur_facture ? QStringLiteral("496,000") : QStringLiteral("350,000")) +
                                         QStringLiteral(" FCFA")}));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // "hub 1" means that the payment row could already be counted when the hub was told; the
        // dialog's own signal comes after it.
        QCOMPARE(ordre, (QStringList{QStringLiteral("hub 1"), QStringLiteral("dialogue")}));
        QCOMPARE(hub.size(), 1);
        QCOMPARE(emis.size(), 1);
        const QVariantMap data = emis[0][0].toMap();
        QCOMPARE(data.size(), cles);
        QCOMPARE(data.value(QStringLiteral("motif")).toString(), motif);
        QCOMPARE(data.value(QStringLiteral("mode")).toString(), mode);
        QCOMPARE(data.value(QStringLiteral("nouveau_solde")).toDouble(), solde);
        if (sur_facture) {
            QCOMPARE(data.value(QStringLiteral("facture_id")).toLongLong(), 42);
            // A missing supplier number has to travel as a null value, not as an empty string.
            QCOMPARE(data.value(QStringLiteral("facture_numero")).isNull(), numero.isNull());
        }

        QCOMPARE(lire_fournisseur(f.fournisseur).solde_dette, solde);
        // "facture_id IS ?" is needed for the global payment: in SQLite IS matches a bound NULL
        // with a NULL column, while "= ?" would find no row.
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM paiements_fournisseurs WHERE fournisseur_id = ? AND"
                                        " mode_paiement = ? AND description = ? AND utilisateur_id = 7 AND"
                                        " facture_id IS ?"),
                         {f.fournisseur, mode, motif, sur_facture ? QVariant(42) : QVariant()}),
                 1);
        // The query above looks for the expected row; this one rules out a second row with other
        // values.
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM paiements_fournisseurs")), 1);
        QCOMPARE(sorties_caisse(f.fournisseur), mode == QLatin1String("ESPECES") ? 1 : 0);
        QCOMPARE(pieces_pfr() - pfr_avant, 1);
        // Invoice mode pays that invoice; the global payment the oldest first.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT \"Montant_Paye\" FROM \"Factures\" WHERE \"ID_Facture\" = 42")).toDouble(),
                 sur_facture ? 4000.0 : 10000.0);
        // In invoice mode 4 000 is the fixture's starting value, so this invoice was left alone.
        // The global 150 000 is more than the 16 000 still due on the purchases, so it completes
        // both: 0 to 10 000 and 4 000 to 10 000.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT \"Montant_Paye\" FROM \"Factures\" WHERE \"ID_Facture\" = ?"),
                            {f.partielle})
                     .toDouble(),
                 sur_facture ? 4000.0 : 10000.0);
    }

    void refus_data()
    {
        QTest::addColumn<bool>("sur_facture");
        QTest::addColumn<double>("montant");
        QTest::addColumn<QList<int>>("reponses");   // 1 yes, 0 no, 2 close
        QTest::addColumn<QStringList>("vus");
        // A single box is expected: a zero amount is refused before any confirmation is asked.
        QTest::newRow("zéro") << false << 0.0 << QList<int>{2}
                              << QStringList{"Erreur|Le montant doit être supérieur à 0"};
        QTest::newRow("non") << false << 1000.0 << QList<int>{0}
                             << QStringList{"Confirmation|Payer 1,000 FCFA à \u2068Fournisseur A\u2069 ?\n"
                                            "Dette restante après paiement: 499,000 FCFA"};
        // Paid elsewhere while the dialog was open: the controller's words.
        QTest::newRow("facture payée entre-temps")
            << true << 1000.0 << QList<int>{1, 2}
            << QStringList{"Confirmation|Payer 1,000 FCFA sur la facture ?\n\n   • N° Interne: FAC-0042\n"
                           "   • Total: 10,000 FCFA\n   • Déjà payé: 0 FCFA\n   • Reste après: 9,000 FCFA\n\n"
                           "💰 Dette totale après: 499,000 FCFA",
                           "Erreur|Facture déjà payée"};
        // The confirmation still counts from the debt read when the dialog opened, 500 000 - 1 000
        // = 499 000. The refusal comes after the yes and quotes the 500 now recorded.
        QTest::newRow("dette baissée entre-temps")
            << false << 1000.0 << QList<int>{1, 2}
            << QStringList{"Confirmation|Payer 1,000 FCFA à \u2068Fournisseur A\u2069 ?\nDette restante après paiement: 499,000 FCFA",
                           "Erreur|Le montant dépasse la dette (500 FCFA)"};
    }
    // Nothing recorded, nothing announced, the dialog still open with what
    // was typed.
    void refus()
    {
        QFETCH(bool, sur_facture);
        QFETCH(double, montant);
        QFETCH(QList<int>, reponses);
        QFETCH(QStringList, vus);
        const Fixture f = fixture();
        std::optional<FactureFournisseurAPayer> facture;
        if (sur_facture)
            facture = a_payer(42, f, 10000, 0);
        PaiementDetteFournisseurDialog d(nullptr, f.fournisseur, facture);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The change is made once the dialog is open, so that it goes on holding the old figures.
        // It depends on the row's name: a new case of this kind must have "entre-temps" in its
        // tag.
        if (QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("entre-temps")))
            test_support::executer_sql(sur_facture ? QStringLiteral("UPDATE \"Factures\" SET \"Montant_Paye\" = 10000")
                                                   : QStringLiteral("UPDATE \"Fournisseurs\" SET solde_dette = 500"));
        d.montant_input->setValue(montant);
        QSignalSpy emis(&d, &PaiementDetteFournisseurDialog::paiement_effectue);
        QSignalSpy hub(&global_signals().paiements, &PaiementSignals::paiement_fournisseur_effectue);
        QList<Pilote::Etape> etapes;
        // Turns the codes of the reponses column into pilot steps; a code other than 1 or 0 closes
        // the box.
        for (int r : reponses)
            etapes << (r == 1 ? Pilote::Etape(oui) : r == 0 ? Pilote::Etape(non) : Pilote::Etape(fermer));
        Pilote p(etapes);
        d.btn_payer->click();
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus, vus);
        QVERIFY(d.isVisible());
        QCOMPARE(d.montant_input->value(), montant);
        QCOMPARE(emis.size(), 0);
        QCOMPARE(hub.size(), 0);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM paiements_fournisseurs")), 0);
        // The opening cash that init puts in the till is a movement too; fond_initial = 0 leaves
        // it out of the count.
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM mouvements_caisse WHERE fond_initial = 0")), 0);
    }

    // The remaining debt shown and announced is the one recorded, also when
    // another payment lowered it while the dialog was open.
    void solde_enregistre()
    {
        const Fixture f = fixture();
        PaiementDetteFournisseurDialog d(nullptr, f.fournisseur);
        // Paid through the controller behind the dialog's back: 500 000 becomes 400 000. The 1 000
        // paid next must then announce 399 000, where the figure held since opening would give 499
        // 000.
        QVERIFY(FournisseurController().payer_dette_globale_fournisseur(f.fournisseur, 100000, QString(),
                                                                        QStringLiteral("BANQUE")).succes);
        d.montant_input->setValue(1000);
        QSignalSpy emis(&d, &PaiementDetteFournisseurDialog::paiement_effectue);
        Pilote p({oui, fermer});
        d.btn_payer->click();
        QTRY_VERIFY(p.fini());
        // Only the second box is compared, the one shown after the payment is recorded.
        QCOMPARE(p.vus.at(1), QStringLiteral("Succès|✅ Paiement effectué avec succès !\nDette restante: 399,000 FCFA"));
        QCOMPARE(emis.size(), 1);
        QCOMPARE(emis[0][0].toMap().value(QStringLiteral("nouveau_solde")).toDouble(), 399000.0);
    }

    // The list offers the debtors only, by name; a key not in it (nothing
    // owed) chooses nobody; invoice data without a supplier is refused
    // with its reason.
    void choix_du_fournisseur()
    {
        // The fraction separates two roundings: the debt is displayed to the nearest franc,
        // 1,234,568, while the amount proposed is cut down to 1 234 567 so that it does not exceed
        // the debt.
        const qint64 b = inserer_fournisseur(QStringLiteral("Bara"), 1234567.6);
        // A debt of 0.4 is above zero, so this supplier is listed even though the amount reads 0
        // FCFA. The suppliers at 0 and -50 below are left out.
        inserer_fournisseur(QStringLiteral("Amadou"), 0.4);
        const qint64 c = inserer_fournisseur(QStringLiteral("Cobam"), 0);
        inserer_fournisseur(QStringLiteral("Dado"), -50);
        PaiementDetteFournisseurDialog d(nullptr, b);
        QStringList items;
        for (int i = 0; i < d.combo_fournisseur->count(); ++i)
            items << d.combo_fournisseur->itemText(i);
        QCOMPARE(items, (QStringList{"Sélectionner un fournisseur", "\u2068Amadou\u2069 (0 FCFA)",
                                     "\u2068Bara\u2069 (1,234,568 FCFA)"}));
        // Index 0 is the invitation to choose. Bara was inserted before Amadou but comes after in
        // the sorted list, hence 2.
        QCOMPARE(d.combo_fournisseur->currentIndex(), 2);
        // Opened, the list shows its three rows whole (its row's height
        // bound once reached the list's own frame).
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QString coupees = test_support::rangees_coupees(*d.combo_fournisseur);
        QVERIFY2(coupees.isEmpty(), qPrintable(coupees));
        QCOMPARE(d.lbl_dette_montant->text(), QStringLiteral("1,234,568 FCFA"));
        // Whole francs, never above what is owed.
        QCOMPARE(d.montant_input->value(), 1234567.0);
        QVERIFY(d.btn_payer->isEnabled());
        // Going back to the invitation must undo the choice entirely: button off, debt frame
        // hidden, amount back to 0.
        d.combo_fournisseur->setCurrentIndex(0);
        QVERIFY(!d.btn_payer->isEnabled());
        QVERIFY(d.info_frame->isHidden());
        QCOMPARE(d.montant_input->value(), 0.0);

        // This supplier exists but owes nothing, so its key finds no entry and the invitation
        // stays selected.
        PaiementDetteFournisseurDialog rien(nullptr, c);
        QCOMPARE(rien.combo_fournisseur->currentIndex(), 0);
        QVERIFY(!rien.btn_payer->isEnabled());

        FactureFournisseurAPayer orpheline;
        orpheline.id = 7;
        orpheline.total = 5000;
        orpheline.reste = 5000;
        // A supplier key is passed as well, yet the invoice data decides: with no supplier in it,
        // the list is locked on a neutral text and payment is impossible.
        PaiementDetteFournisseurDialog sans(nullptr, b, orpheline);
        QCOMPARE(sans.combo_fournisseur->itemText(0), QStringLiteral("Fournisseur"));
        QVERIFY(!sans.combo_fournisseur->isEnabled());
        QVERIFY(!sans.btn_payer->isEnabled());
        QCOMPARE(sans.lbl_dette_montant->text(), QStringLiteral("Aucun fournisseur n'est lié à cette facture"));
        // The internal number is the id padded with zeros to four digits: 7 gives FAC-0007.
        QCOMPARE(sans.lbl_interne->text(), QStringLiteral("FAC-0007"));
        QVERIFY(sans.lbl_fourn->isHidden());
    }

    // A name stored with a right-to-left override (before names were
    // cleaned, or by another program) turns nothing but itself in the
    // list: the debt after it reads "(300 FCFA)", left to right as laid out.
    void nom_qui_se_retourne()
    {
        inserer_fournisseur(QStringLiteral("\u202ESodima Traoré 👍🏽"), 300);
        PaiementDetteFournisseurDialog d(nullptr);
        // The invitation and this one debtor; the entry examined next is therefore at index 1.
        QCOMPARE(d.combo_fournisseur->count(), 2);
        const QString a_rebours = test_support::apres_le_nom_a_rebours(d.combo_fournisseur->itemText(1), d.combo_fournisseur->font());
        QVERIFY2(a_rebours.isEmpty(), qPrintable(a_rebours));
    }

    // Typed digits read the same whatever the system's language.
    void montant_sous_locale_francaise()
    {
        const Fixture f = fixture();
        // A default-constructed QLocale copies the current default, so it has to be taken before
        // the change.
        const QLocale avant;
        // Set before the dialog is built, because widgets take up the default locale when they are
        // created.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        PaiementDetteFournisseurDialog d(nullptr, f.fournisseur);
        // The digits go through the spin box's inner line edit as key presses, since setValue
        // would bypass the reading of the text.
        auto* saisie = d.montant_input->findChild<QLineEdit*>();
        saisie->selectAll();
        QTest::keyClicks(saisie, QStringLiteral("15000"));
        // Restored before the comparison: a failing QCOMPARE returns at once and would leave the
        // French locale to the tests that follow.
        QLocale::setDefault(avant);
        QCOMPARE(d.montant_input->value(), 15000.0);
    }

    void periodes_data()
    {
        QTest::addColumn<QDate>("jour");
        QTest::addColumn<QString>("periode");
        QTest::addColumn<int>("lignes");
        // Invoices on the day at 23:59:59, the day before, six days before
        // and the day after.
        QTest::newRow("lundi, aujourd'hui") << QDate(2024, 5, 6) << "Aujourd'hui" << 1;
        // The week starts on Monday, so on a Monday the invoice of the day before already belongs
        // to the previous week.
        QTest::newRow("lundi, semaine") << QDate(2024, 5, 6) << "Cette semaine" << 1;
        // Seen from Sunday 12 May, six days before is Monday 6, the first day of the same week:
        // the three invoices up to today count and the one of the next day does not.
        QTest::newRow("dimanche, semaine") << QDate(2024, 5, 12) << "Cette semaine" << 3;
        // The day before is 30 April and falls out of the month; the 1 January row does the same
        // for the year.
        QTest::newRow("le 1er, mois") << QDate(2024, 5, 1) << "Ce mois" << 1;
        QTest::newRow("1er janvier, année") << QDate(2024, 1, 1) << "Cette année" << 1;
        // Six days before is 14 May and the day before is the 19th, so three of the four invoices
        // fall in the month.
        QTest::newRow("le 20, mois") << QDate(2024, 5, 20) << "Ce mois" << 3;
        QTest::newRow("toutes, le futur aussi") << QDate(2024, 5, 6) << "Toutes" << 4;
    }
    // Only this supplier's purchases; the last day is whole; an invoice
    // after today only under "Toutes".
    void periodes()
    {
        QFETCH(QDate, jour);
        QFETCH(QString, periode);
        QFETCH(int, lignes);
        // The day is captured by value because the clock outlives this function: it stays in place
        // until the next init.
        horloge_periodes() = [jour] { return jour; };
        const qint64 id = inserer_fournisseur(QStringLiteral("Sodima"), 1000);
        const qint64 autre = inserer_fournisseur(QStringLiteral("Autre"));
        auto le = [](const QDate& d, const char* h) { return d.toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(h); };
        inserer_facture(QStringLiteral("ACHAT"), 100, 0.0, le(jour, "23:59:59"), {}, id);
        inserer_facture(QStringLiteral("ACHAT"), 100, 0.0, le(jour.addDays(-1), "10:00:00"), {}, id);
        inserer_facture(QStringLiteral("ACHAT"), 100, 0.0, le(jour.addDays(-6), "10:00:00"), {}, id);
        inserer_facture(QStringLiteral("ACHAT"), 100, 0.0, le(jour.addDays(1), "10:00:00"), {}, id);
        // This sale and the purchase of another supplier below are decoys. Both fall on the chosen
        // day, so a missing filter on type or supplier would add a row.
        inserer_facture(QStringLiteral("VENTE"), 100, 0.0, le(jour, "09:00:00"), {}, id);
        inserer_facture(QStringLiteral("ACHAT"), 100, 0.0, le(jour, "09:00:00"), {}, autre);
        DetailsFournisseurDialog d(lire_fournisseur(id));
        QCOMPARE(d.table->rowCount(), 4);   // opens on "Toutes"
        const int avant = d.nombre_chargements;
        d.periode_combo->setCurrentText(periode);
        // Choosing "Toutes" when it is already selected changes nothing and must not reload; any
        // other period reloads exactly once.
        QCOMPARE(d.nombre_chargements - avant, periode == QLatin1String("Toutes") ? 0 : 1);
        QCOMPARE(d.table->rowCount(), lignes);
        // Each invoice is 100 and unpaid, so the total is 100 per listed row. It follows the
        // period chosen, not the 1000 recorded for the supplier.
        QCOMPARE(d.total_dette_label->text(), QStringLiteral("Dette totale: %1 FCFA").arg(lignes * 100));
        if (lignes > 0) {
            // Read from the shop file: a figure typed over a cell stands nowhere.
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            const QString total = d.table->item(0, 3)->text();
            QCOMPARE(test_support::cellule_apres_une_saisie(d.table, 0, 3), total);
        }
    }

    void statuts_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paye");
        QTest::addColumn<QString>("reste");
        QTest::addColumn<QString>("statut");
        QTest::addColumn<QString>("couleur");
        QTest::addColumn<bool>("bouton");
        // The status follows from the rest, total - paid: above zero it is unpaid or partly paid,
        // depending on whether anything was paid; at zero or below it is paid and the pay button
        // goes away.
        QTest::newRow("impayée") << 10000.0 << 0.0 << "10,000 FCFA" << "❌ Impayée" << "#dc3545" << true;
        QTest::newRow("partielle") << 10000.0 << 4000.0 << "6,000 FCFA" << "⏳ Partielle" << "#ff9900" << true;
        // 10 000 - 12 000 leaves -2 000: the rest is shown as it stands, but the invoice counts as
        // paid.
        QTest::newRow("trop payée") << 10000.0 << 12000.0 << "-2,000 FCFA" << "✅ Payée" << "#70c9a0" << false;
        // Nothing was paid on this invoice, yet nothing is due either, so it is not reported as
        // unpaid.
        QTest::newRow("nulle") << 0.0 << 0.0 << "0 FCFA" << "✅ Payée" << "#70c9a0" << false;
    }
    void statuts()
    {
        QFETCH(double, total);
        QFETCH(double, paye);
        QFETCH(QString, reste);
        QFETCH(QString, statut);
        QFETCH(QString, couleur);
        QFETCH(bool, bouton);
        const qint64 id = inserer_fournisseur(QStringLiteral("Sodima"), 1000);
        // The id is fixed at 7 so that the internal number can be written out below.
        inserer_facture(QStringLiteral("ACHAT"), total, paye, QStringLiteral("2024-03-05 14:22:10"), {}, id, 7, QStringLiteral("-"));
        DetailsFournisseurDialog d(lire_fournisseur(id));
        QCOMPARE(d.table->rowCount(), 1);
        QCOMPARE(d.table->item(0, 0)->text(), QStringLiteral("FAC-0007"));
        QCOMPARE(d.table->item(0, 1)->text(), QStringLiteral("05/03/2024"));
        QCOMPARE(d.table->item(0, 2)->text(), QStringLiteral("-"));
        QCOMPARE(d.table->item(0, 4)->text(), reste);
        QCOMPARE(d.table->item(0, 5)->text(), statut);
        QCOMPARE(d.table->item(0, 5)->foreground().color().name(), couleur);
        QCOMPARE(bouton_payer(d, 0) != nullptr, bouton);
        // A negative rest is not presented as a debt, and the 1000 recorded for the supplier plays
        // no part: the label sums up the invoices listed.
        QCOMPARE(d.total_dette_label->text(),
                 bouton ? QStringLiteral("Dette totale: ") + reste : QStringLiteral("✅ Aucune dette"));
    }

    // " Payer" on one invoice pays that invoice; the file follows its own
    // supplier's debt changes only.
    void payer_depuis_le_dossier()
    {
        const Fixture f = fixture(QStringLiteral("F-17"));
        // Four digits is a minimum width, not a limit: an id of five digits must appear whole.
        inserer_facture(QStringLiteral("ACHAT"), 20000, 0.0, QStringLiteral("2024-02-01 09:00:00"), {}, f.fournisseur, 12345);
        DetailsFournisseurDialog d(lire_fournisseur(f.fournisseur), nullptr, 3);
        QCOMPARE(d.table->rowCount(), 4);
        QCOMPARE(d.table->item(ligne_de(d, 12345), 0)->text(), QStringLiteral("FAC-12345"));
        QCOMPARE(d.table->item(ligne_de(d, 42), 2)->text(), QStringLiteral("F-17"));
        // What is left on the listed purchases: 10 000 + 6 000 + 20 000 + 0 for the paid one, not
        // the 500 000 recorded.
        QCOMPARE(d.total_dette_label->text(), QStringLiteral("Dette totale: 36,000 FCFA"));

        const int avant = d.nombre_chargements;
        // An id other than this supplier's: the notice has to be ignored, so the load counter
        // stays where it was.
        emit fournisseur_signals().dette_modifiee(f.fournisseur + 100, 1.0);
        QCOMPARE(d.nombre_chargements, avant);

        // Read inside the pilot's step, while the payment dialog is still open, and compared after
        // it has closed.
        QString mode_vu;
        double maximum = 0;
        Pilote p({
            [&](QWidget* w) {
                auto* dlg = qobject_cast<PaiementDetteFournisseurDialog*>(w);
                QVERIFY(dlg);
                mode_vu = dlg->mode_facture() ? dlg->lbl_interne->text() : QStringLiteral("fournisseur");
                maximum = dlg->montant_input->maximum();
                dlg->montant_input->setValue(2000);
                dlg->btn_payer->click();
            },
            oui,
            fermer,
        });
        bouton_payer(d, ligne_de(d, f.partielle))->click();
        QTRY_VERIFY(p.fini());
        // Builds the same zero-padded number as the dialog, since this id is given by the
        // database.
        QCOMPARE(mode_vu, QStringLiteral("FAC-%1").arg(f.partielle, 4, 10, QLatin1Char('0')));
        QCOMPARE(maximum, 6000.0);   // that invoice's rest, not the debt
        // The fixture's 4 000 plus the 2 000 paid here.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT \"Montant_Paye\" FROM \"Factures\" WHERE \"ID_Facture\" = ?"), {f.partielle})
                     .toDouble(),
                 6000.0);
        // This invoice is older and still owed, but a payment made on one invoice is not passed on
        // to the oldest.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT \"Montant_Paye\" FROM \"Factures\" WHERE \"ID_Facture\" = 42")).toDouble(),
                 0.0);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM paiements_fournisseurs WHERE facture_id = ? AND"
                                        " utilisateur_id = 3"),
                         {f.partielle}),
                 1);
        // Reloaded by the debt notice and by the payment notice.
        QCOMPARE(d.nombre_chargements - avant, 2);
        // Two totals move by the same 2 000 but stay distinct: the recorded debt goes from 500 000
        // to 498 000, and the sum over the invoices, checked below, from 36 000 to 34 000.
        QCOMPARE(d.fournisseur.solde_dette, 498000.0);
        QCOMPARE(d.table->item(ligne_de(d, f.partielle), 4)->text(), QStringLiteral("4,000 FCFA"));
        QCOMPARE(d.total_dette_label->text(), QStringLiteral("Dette totale: 34,000 FCFA"));
    }

    // The file's identity shows only the fields that hold something.
    void identite()
    {
        // Written in SQL to store both kinds of emptiness, an empty contact and a NULL e-mail;
        // both must leave their line out.
        const qint64 id = test_support::inserer_sql(
            QStringLiteral("INSERT INTO \"Fournisseurs\" (\"Nom_Fournisseur\", \"Telephone\", \"Contact\", \"Email\","
                           " \"Adresse\", solde_dette) VALUES ('Sodima', '70 00 00 00', '', NULL, 'Zone 4', -1500)"),
            {});
        DetailsFournisseurDialog d(lire_fournisseur(id));
        QCOMPARE(d.windowTitle(), QStringLiteral("📁 Détail - \u2068Sodima\u2069"));
        QStringList vus;
        // Labels are looked up by object name and missing ones are skipped, so the resulting list
        // tells which fields were shown, in this order.
        for (const char* n : {"nom_label", "tel", "contact", "email", "adresse"})
            if (auto* l = d.findChild<QLabel*>(QLatin1String(n)))
                vus << l->text();
        QCOMPARE(vus, (QStringList{"🏢 Sodima", "📞 70 00 00 00", "📍 Zone 4"}));
        // The negative recorded debt is not shown as an amount; with no invoice in the file, it
        // reports no debt.
        QCOMPARE(d.total_dette_label->text(), QStringLiteral("✅ Aucune dette"));
        d.close_btn->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // Both dialogs as the program starts: no text cut (pictures saved when
    // PELVOR_CAPTURES names a folder).
    void textes_entiers()
    {
        // Collects the cut texts of all three windows and is checked once at the end, so one
        // report covers them all.
        QStringList coupes;
        // Applied before the dialogs are built, since the style decides the sizes in which their
        // texts must fit. It is set on the application, not on these dialogs alone.
        theme::StyleManager().apply_theme(*qApp);   // as the program starts
        const qint64 id = test_support::inserer_sql(
            QStringLiteral("INSERT INTO \"Fournisseurs\" (\"Nom_Fournisseur\", \"Telephone\", \"Contact\", \"Email\","
                           " \"Adresse\", solde_dette) VALUES ('Grossiste Exemple', '+223 70 00 00 00', 'Prénom Nom',"
                           " 'contact@exemple.com', 'Zone industrielle', 1516000)"),
            {});
        // Filled by hand only because a_payer takes its supplier id from a Fixture; the other ids
        // are not used here.
        Fixture f;
        f.fournisseur = id;
        inserer_facture(QStringLiteral("ACHAT"), 1500000, 0.0, QStringLiteral("2024-03-01 09:00:00"), {}, id, 42,
                        QStringLiteral("F-17"));
        inserer_facture(QStringLiteral("ACHAT"), 10000, 4000.0, QStringLiteral("2024-03-05 14:22:10"), {}, id);
        inserer_facture(QStringLiteral("ACHAT"), 10000, 10000.0, QStringLiteral("2024-03-07 10:00:00"), {}, id);
        // The QVERIFY inside leaves only this lambda, so a window that fails to appear does not
        // keep the next ones from being tried.
        auto grab = [&](QWidget& w, const char* nom) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            coupes << test_support::capturer(w, QLatin1String(nom));
        };
        DetailsFournisseurDialog d(lire_fournisseur(id));
        grab(d, "dossier_fournisseur");
        PaiementDetteFournisseurDialog g(nullptr, id);
        grab(g, "paiement_fournisseur");
        PaiementDetteFournisseurDialog fa(nullptr, id, a_payer(42, f, 1500000, 0, QStringLiteral("F-17")));
        grab(fa, "paiement_facture_fournisseur");
        QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
    }

    // Done as admin from the main window: the card, the eye of a supplier
    // with two owed invoices, " Payer" on the second in cash; then the
    // table's own pay button.
    void depuis_la_fenetre_principale()
    {
        QVERIFY(ModeController().set_mode(ModeController::MODE_STANDARD));
        const Fixture f = fixture();
        // A second debtor, for the payment made from the table's own button. With two suppliers, 1
        // - row in the pilot's step always designates the other one.
        inserer_fournisseur(QStringLiteral("Bara"), 2500);
        const int pfr_avant = pieces_pfr();
        MainWindow principale(1, QStringLiteral("Admin"), QStringLiteral("admin"));
        principale.show();
        QVERIFY(QTest::qWaitForWindowActive(&principale));
        // Declared outside the steps because the values are read while the windows are open and
        // compared after they have closed.
        FournisseurDialog* fenetre = nullptr;
        DetailsFournisseurDialog* dossier = nullptr;
        int chargements_fenetre = 0;
        int chargements_apres = 0;
        QString reste_apres, total_apres;
        bool paye_sans_bouton = false;
        // The steps follow the order in which windows and boxes open, not the order in which they
        // close. The first step is still running, held by its click(), while the file and the two
        // payments go through the later ones.
        Pilote p({
            [&](QWidget* w) {
                fenetre = qobject_cast<FournisseurDialog*>(w);
                QVERIFY(fenetre);
                chargements_fenetre = fenetre->nombre_chargements;
                // The order of the list is not assumed: row is that of Fournisseur A, 1 when Bara
                // comes first and 0 otherwise.
                const int row = fenetre->fournisseurs.front().Nom_Fournisseur == QLatin1String("Bara") ? 1 : 0;
                fenetre->fournisseur_table->materialiser_ligne(row);
                fenetre->fournisseur_table->table->cellWidget(row, 5)->findChild<QPushButton*>(
                    QStringLiteral("btn_view"))->click();
                // Back from the file: the table's pay button on Bara.
                QTest::qWait(520);
                fenetre->fournisseur_table->materialiser_ligne(1 - row);
                fenetre->fournisseur_table->table->cellWidget(1 - row, 5)->findChild<QPushButton*>(
                    QStringLiteral("btn_pay"))->click();
                // Read now: the main window destroys its module window once closed.
                chargements_apres = fenetre->nombre_chargements;
                fenetre->reject();
            },
            [&](QWidget* w) {
                dossier = qobject_cast<DetailsFournisseurDialog*>(w);
                QVERIFY(dossier);
                // Newest first: the partly paid invoice is the second owed one.
                QCOMPARE(ligne_de(*dossier, f.partielle), 1);
                // The rows are dated 7, 5 and 1 March, so row 1 is the partly paid invoice. The
                // click returns once the payment dialog has closed, and the lines after it read
                // the file as reloaded.
                bouton_payer(*dossier, 1)->click();
                reste_apres = dossier->table->item(1, 4)->text();
                // The invoice is now settled in full, so its row must have lost the pay button.
                paye_sans_bouton = bouton_payer(*dossier, 1) == nullptr;
                total_apres = dossier->total_dette_label->text();
                dossier->reject();
            },
            [](QWidget* w) {
                auto* dlg = qobject_cast<PaiementDetteFournisseurDialog*>(w);
                QVERIFY(dlg && dlg->mode_facture());
                dlg->mode_combo->setCurrentIndex(dlg->mode_combo->findData(QStringLiteral("ESPECES")));
                dlg->btn_payer->click();   // the whole rest, 6 000, proposed
            },
            oui,
            fermer,   // the dialog's success box
            [](QWidget* w) {
                auto* dlg = qobject_cast<PaiementDetteFournisseurDialog*>(w);
                // Opened from the supplier table and not from an invoice, the dialog has to be in
                // supplier mode.
                QVERIFY(dlg && !dlg->mode_facture());
                dlg->montant_input->setValue(1000);
                dlg->btn_payer->click();
            },
            oui,
            fermer,   // the dialog's success box: the window adds none
        });
        for (DashboardCard* c : principale.cards_grid()->cards())
            if (c->dialog_type() == QLatin1String("fournisseur"))
                QTest::mouseClick(c, Qt::LeftButton);
        QTRY_VERIFY2(p.fini(), qPrintable(p.vus.join(QLatin1Char('/'))));
        // Positions in the list of what was seen: supplier window 0, file 1, then payment dialog,
        // confirmation and success at 2 to 4 and again at 5 to 7, which makes the 8 entries
        // counted below.
        QCOMPARE(p.vus.at(1), QStringLiteral("📁 Détail - \u2068Fournisseur A\u2069"));
        QCOMPARE(p.vus.at(4), QStringLiteral("Succès|✅ Paiement effectué avec succès !\nDette restante: 494,000 FCFA"));
        // Bara's 2 500 less the 1 000 paid from the table.
        QCOMPARE(p.vus.at(7), QStringLiteral("Succès|✅ Paiement effectué avec succès !\nDette restante: 1,500 FCFA"));
        QCOMPARE(p.vus.size(), 8);   // one success box per payment, none from the window
        QCOMPARE(reste_apres, QStringLiteral("0 FCFA"));
        QVERIFY(paye_sans_bouton);
        // Only FAC-0042 is left to pay once the 6 000 of the other invoice are settled.
        QCOMPARE(total_apres, QStringLiteral("Dette totale: 10,000 FCFA"));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT \"Montant_Paye\" FROM \"Factures\" WHERE \"ID_Facture\" = ?"), {f.partielle})
                     .toDouble(),
                 10000.0);
        QCOMPARE(lire_fournisseur(f.fournisseur).solde_dette, 494000.0);
        QCOMPARE(compter(QStringLiteral("SELECT COUNT(*) FROM paiements_fournisseurs WHERE fournisseur_id = ? AND"
                                        " facture_id = ? AND montant = 6000 AND utilisateur_id = 1"),
                         {f.fournisseur, f.partielle}),
                 1);
        // One exit, for the cash payment on the invoice; the payment to Bara goes under that
        // supplier's own reference.
        QCOMPARE(sorties_caisse(f.fournisseur), 1);
        // The till page of the seller screen lists the exit.
        const QStringList lignes_caisse = test_support::lignes_page_caisse(1, QStringLiteral("Awa"));
        // (the page cuts the reason to 30 characters)
        QVERIFY2(lignes_caisse.contains(QStringLiteral("➖ SORTIE|6,000 FCFA|Paiement fournisseur Fournisse|ESPECES")),
                 qPrintable(lignes_caisse.join(QLatin1Char('/'))));
        // One entry in the books for each of the two payments, whichever button started them.
        QCOMPARE(pieces_pfr() - pfr_avant, 2);
        QVERIFY(chargements_apres > chargements_fenetre);
    }
};

QTEST_MAIN(TestDossierFournisseur)
#include "tst_dossier_fournisseur.moc"
