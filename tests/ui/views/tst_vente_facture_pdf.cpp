// A sale validated on the seller's screen with A4 invoices chosen: the save
// dialog opens in the user's documents folder (a home of the test's own)
// with the sale's file name, and the file holds the sale. With tickets chosen, no file: the ticket and
// the drawer kick go to the spooler, and the cash enters the till.
#include "core/controllers/parametres/imprimante_controller.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/config.h"
#include "core/db/models/parametre.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/platform/spooler.h"
#include "support/fixtures_factures.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_commerce.h"
#include "support/dialogue_enregistrement.h"
#include "support/fixtures_produit.h"
#include "support/pdf_texte.h"
#include "support/test_support.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/ventes/panier_panel.h"
#include "ui/widgets/ventes/validation_dialog.h"
#include "ui/widgets/ventes/produit_card.h"
#include "ui/widgets/ventes/produit_selector.h"
#include "ui/widgets/ventes/produits_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Answers the payment dialog, the save dialog and every message box.
class Guichetier : public QObject {
public:
    // One "title|text" string per message box, in order of appearance.
    QStringList boites;
    QStringList dialogues;       // folder|proposed file of each save dialog
    // Run on the payment dialog while it is open. Left unset, the dialog is rejected and no sale
    // is made.
    std::function<void(ValidationDialog&)> payer;

    Guichetier()
    {
        // Polls because each of these windows blocks the code that opened it. A tick looks only at
        // the active modal window, so stacked windows are answered from the top down.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                boites << box->windowTitle() + QLatin1Char('|') + box->text();
                box->done(QMessageBox::Ok);
            } else if (auto* d = qobject_cast<ValidationDialog*>(w)) {
                if (payer)
                    payer(*d);
                else
                    d->reject();
            } else if (auto* f = qobject_cast<QFileDialog*>(w)) {
                // Read before accepting, while the dialog still shows the folder and name the
                // program proposed. An empty selection is recorded as nothing after the bar.
                const QStringList choisis = f->selectedFiles();
                dialogues << f->directory().absolutePath() + QLatin1Char('|')
                                 + (choisis.isEmpty() ? QString() : QFileInfo(choisis.first()).fileName());
                // QFileDialog::accept is protected, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(f, "accept");
            }
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
};

} // namespace

// The test functions share one database, one home folder and one stock of rice, so what a test
// stores is still there for the next. Each therefore sets its own print type first, and compares
// with the sale's id or an earlier count rather than with an empty shop.
class TestVenteFacturePdf : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    // Declared after the database, so it is destroyed before it.
    std::unique_ptr<ProcessSignals> m_signals;
    QTemporaryDir m_maison;   // HOME: the dialog's answer is written below it
    // The value of HOME before the tests, put back by cleanupTestCase.
    QByteArray m_ancienne_maison;
    qint64 m_vendeur = 0;
    Produit m_riz;
    qint64 m_client = 0;

    // Four units of rice in the cart of the counter's screen, on screen.
    bool remplir(VenteVendeurWidget& ecran, bool credit)
    {
        // Mouse events need a laid out, exposed window, so false is returned before anything is
        // clicked if it never appears.
        ecran.resize(1366, 768);
        ecran.show();
        if (!QTest::qWaitForWindowExposed(&ecran))
            return false;
        PanierPanel* panier = ecran.panier_panel;
        // Only a credit sale picks a customer. A cash sale keeps the default choice, which the
        // ticket prints as "Client divers".
        if (credit)
            panier->combo_client->setCurrentIndex(panier->combo_client->findData(m_client));
        ProduitCard* carte = ecran.produits_panel->carte_produit(m_riz.id);
        QTest::mousePress(carte, Qt::LeftButton);
        QTest::mouseRelease(carte, Qt::LeftButton);
        panier->produit_selector->unite_combo->setCurrentText(QStringLiteral("Unité"));
        // Four base units at 150 each: every sale in this class totals 600.
        panier->produit_selector->qte_input->setValue(4);
        QTest::mouseClick(panier->produit_selector->add_btn, Qt::LeftButton);
        return true;
    }

    // Makes one whole sale and returns its id, or 0 when the screen was not exposed or no sale was
    // announced. The print type must already be stored, since the printing or the save dialog
    // happens within the click on the validate button.
    qint64 vendre(Guichetier& guichet, bool credit)
    {
        VenteVendeurWidget ecran(m_vendeur, QStringLiteral("Caisse Principale"), 50000);
        if (!remplir(ecran, credit))
            return 0;
        PanierPanel* panier = ecran.panier_panel;
        // Captures the flag by value, because the function stays in the caller's Guichetier after
        // this call has returned.
        guichet.payer = [credit](ValidationDialog& d) {
            if (credit)
                d.mode_combo->setCurrentIndex(d.mode_combo->findData(QStringLiteral("CREDIT_PARTIEL")));
            // A deposit of 200 on 600 leaves 400 owed. In cash, 1000 for 600 gives 400 in change.
            if (credit)
                d.acompte_input->setValue(200);
            else
                d.paye_input->setText(QStringLiteral("1000"));
            d.btn_valider->click();
        };
        // Must exist before the click: the signal is emitted while the click is still being
        // handled.
        QSignalSpy vendu(&ecran, &VenteVendeurWidget::vente_validee);
        QTest::mouseClick(panier->validate_btn, Qt::LeftButton);
        return vendu.isEmpty() ? 0 : vendu.at(0).at(0).toLongLong();
    }

    // Stored as the printer page stores it, through its settings controller.
    static void type_impression(const QString& type)
    {
        // A failed QVERIFY returns from this helper only. The calling test is marked as failed but
        // runs on.
        ImprimanteController c;
        QVERIFY(c.sauvegarder({{QStringLiteral("type_impression"), type}}));
    }

private slots:
    void initTestCase()
    {
        test_support::enregistrer_tables_commerce();
        test_support::enregistrer_tables_produit();
        // Saved before HOME is redirected, otherwise the real value would be lost.
        m_ancienne_maison = qgetenv("HOME");
        qputenv("HOME", m_maison.path().toUtf8());
        // The temporary home starts empty, so the folder the save dialog is expected to open in
        // has to be created.
        QVERIFY(QDir(m_maison.path()).mkpath(QStringLiteral("Documents")));
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signals = std::make_unique<ProcessSignals>();
        session_scope([&](Session& s) {
            test_support::creer_utilisateur(s, QStringLiteral("admin"), QStringLiteral("admin"));
            m_vendeur = test_support::creer_utilisateur(s, QStringLiteral("awa"), QStringLiteral("vendeur")).id;
            // The walk-in customer, to whom sales without a chosen customer go; the counter ticket
            // expects this name.
            s.exec(QStringLiteral("INSERT INTO \"Clients\" (\"ID_Client\", \"Nom\", \"solde_dette\") VALUES (1, 'Client divers', 0)"));
            // One stock of 100 base units serves all the tests. Each of the four sells 4 units, so
            // 16 go in all and no sale is short.
            m_riz = test_support::creer_produit_avec_sous_unites(s, 100.0);
            m_client = test_support::creer_client(s, QStringLiteral("Awa Koné"), 0.0).ID_Client;
            Parametre::set(s, QStringLiteral("entreprise"), QStringLiteral("nom_entreprise"), QStringLiteral("Chez Fatou"));
        });
    }

    void cleanupTestCase() { qputenv("HOME", m_ancienne_maison); }

    void facture_a4()
    {
        type_impression(QStringLiteral("classic"));
        Guichetier guichet;
        const qint64 id = vendre(guichet, true);
        QVERIFY(id > 0);
        const QString dossier = QDir(m_maison.path()).filePath(QStringLiteral("Documents"));
        // Comparing the whole list checks three things at once: one save dialog only, its folder,
        // and the proposed file name.
        QCOMPARE(guichet.dialogues, QStringList{dossier + QStringLiteral("|facture_VTE-%1.pdf").arg(id)});
        const QString f = QDir(dossier).filePath(QStringLiteral("facture_VTE-%1.pdf").arg(id));
        QVERIFY(QFileInfo(f).isFile());
        // Line breaks and runs of spaces become single spaces, so an expected phrase is found even
        // where the page wraps it.
        const QString t = test_support::texte_pdf(f).simplified();
        // The amounts follow from the sale: 4 x 150 = 600, 200 paid, 400 left to pay.
        for (const QString& attendu : {QStringLiteral("Chez Fatou"), QStringLiteral("FACTURE N°"), QStringLiteral("VTE-%1").arg(id),
                                       QStringLiteral("Riz parfumé 5 kg"), QStringLiteral("TOTAL: 600 FCFA"),
                                       QStringLiteral("MONTANT PAYÉ: 200 FCFA"), QStringLiteral("RESTE À PAYER: 400 FCFA"),
                                       QStringLiteral("Arrêtée à :"), QStringLiteral("Awa Koné")})
            QVERIFY2(t.contains(attendu), qPrintable(attendu + QStringLiteral(" dans ") + t));
        // Only the sale's own message.
        QCOMPARE(guichet.boites.size(), 1);
        QVERIFY(guichet.boites.first().startsWith(QStringLiteral("Succès|")));
    }

    // The user's "recu.pdf" where "recu" is typed in the save dialog: Qt
    // asks about "recu.pdf", "Non" leaves the user's file as it was, "Oui"
    // writes the invoice there.
    void facture_a4_sur_un_fichier_de_l_utilisateur()
    {
        type_impression(QStringLiteral("classic"));
        const QString recu = QDir(m_maison.path()).filePath(QStringLiteral("Documents/recu.pdf"));
        using namespace test_support;
        // Puts the user's own file in place before the sale and can tell later whether its content
        // is still the same.
        const FichierDeLUtilisateur a_l_utilisateur(recu);
        QVERIFY(a_l_utilisateur.ecrit());
        const auto intact = [&] { QVERIFY(a_l_utilisateur.intact()); };
        // No Guichetier here: it would accept every window by itself, while this test needs a
        // different answer at each step.
        VenteVendeurWidget ecran(m_vendeur, QStringLiteral("Caisse Principale"), 50000);
        QVERIFY(remplir(ecran, false));
        const auto payer = [](QWidget* w) {
            auto* d = qobject_cast<ValidationDialog*>(w);
            QVERIFY2(d, w->metaObject()->className());
            d->paye_input->setText(QStringLiteral("1000"));
            d->btn_valider->click();
        };
        // One step per window, in order: payment, save dialog, the question refused, the question
        // accepted, the success box. The positions read in pilote.vus below count from 0 in this
        // order, so 2 is the first question and 4 the success box.
        PiloteModal pilote({payer, taper_le_nom(QStringLiteral("recu"), intact), non, oui, ok});
        QSignalSpy vendu(&ecran, &VenteVendeurWidget::vente_validee);
        QTest::mouseClick(ecran.panier_panel->validate_btn, Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
        QCOMPARE(vendu.size(), 1);
        const qint64 id = vendu.at(0).at(0).toLongLong();
        QVERIFY2(pilote.vus.value(2).contains(QStringLiteral("recu.pdf")), qPrintable(pilote.vus.join(QLatin1String(" / "))));
        QVERIFY2(pilote.vus.value(4).startsWith(QStringLiteral("Succès|")), qPrintable(pilote.vus.join(QLatin1String(" / "))));
        QVERIFY(test_support::texte_pdf(recu).contains(QStringLiteral("VTE-%1").arg(id)));
        // The extension is added once to the typed "recu", and not again to a name that already
        // has it.
        QVERIFY(!QFileInfo::exists(recu + QStringLiteral(".pdf")));
    }

    void ticket_sans_imprimante()
    {
        type_impression(QStringLiteral("thermal"));
        const QString dossier = QDir(m_maison.path()).filePath(QStringLiteral("Documents"));
        // Earlier tests may have left invoices in this folder, so the test checks that the number
        // of files does not change rather than that it is zero.
        const int avant = QDir(dossier).entryList(QDir::Files).size();
        Guichetier guichet;
        QVERIFY(vendre(guichet, false) > 0);
        QVERIFY(guichet.dialogues.isEmpty());
        qInfo() << guichet.boites;
        // The sale is stored; the ticket that found no printer says so once.
        QCOMPARE(guichet.boites.size(), 2);
        QCOMPARE(guichet.boites.filter(QStringLiteral("Succès|")).size(), 1);
        QCOMPARE(guichet.boites.filter(QStringLiteral("n'a pas pu être imprimé")).size(), 1);
        QCOMPARE(QDir(dossier).entryList(QDir::Files).size(), avant);
    }

    // A cash sale at the counter prints its ticket and opens the drawer, each
    // a raw job of its own, and brings its cash into the till.
    void ticket_au_comptoir()
    {
        type_impression(QStringLiteral("thermal"));
        // Stands in for the system's print queue and keeps each job in memory for the checks
        // below. It must be installed before the sale, which prints while it is being validated.
        auto spooler = std::make_shared<platform::FileSpooler>(m_db->folder() + QStringLiteral("/comptoir"));
        spooler->add_printer(QStringLiteral("Caisse 80"), true);
        platform::set_spooler(spooler);
        Guichetier guichet;
        const qint64 id = vendre(guichet, false);
        QVERIFY(id > 0);
        // Only the success box: with a printer present, the warning seen in the previous test must
        // not appear.
        QCOMPARE(guichet.boites.size(), 1);
        QCOMPARE(spooler->jobs().size(), size_t(2));
        QCOMPARE(spooler->jobs()[0].document, QStringLiteral("Ticket"));
        QCOMPARE(spooler->jobs()[1].document, QStringLiteral("Ticket"));
        // The length is given because the sequence contains a zero byte, where a plain C string
        // would end.
        QCOMPARE(spooler->jobs()[1].data, QByteArray("\x1b\x70\x00\x19\xfa", 5));

        const QByteArray sp = " ", egal(42, '=');
        // The literals are split after \x1b because a hexadecimal escape takes every hex digit
        // that follows, and E and a are hex digits. Sequences ending in a zero byte carry an
        // explicit length for the same reason as the drawer's.
        const QByteArray gras("\x1b" "E\x01"), maigre("\x1b" "E\x00", 3), centre("\x1b" "a\x01");
        QByteArray attendu = "\x1b@" + centre + "\x1b!0Chez Fatou\n\n" + QByteArray("\x1b!\x00", 3);
        attendu += "Abidjan, Cote d'Ivoire\n";   // the default address, folded
        // DATE stands for the time of printing, which changes at each run; the received ticket
        // gets the same word before the comparison.
        attendu += "Tel:\n\n" + QByteArray("\x1b" "a\x00", 3) + gras + "FACTURE #VTE-" + QByteArray::number(id) + maigre
                   + "\nDATE\nClient:Client divers\n\n" + egal + "\n" + gras + "ARTICLES" + maigre + "\n";
        // Two lines an article within 42 columns, the quantity with its unit.
        attendu += "Riz parfume 5 kg\n  4 Unite x 150F" + sp.repeated(22) + "600F\n";
        // The padding is exact and differs by line: this one is 7 + 27 + 4 = 38 characters wide,
        // while the article's second line fills 16 + 22 + 4 = 42.
        attendu += egal + "\n" + gras + "TOTAL: " + sp.repeated(27) + "600F" + maigre + "\n\n";
        // Accents are folded here too, as in "Especes". The change is 1000 - 600 = 400.
        attendu += "Paiement: Especes\nMontant recu: " + sp.repeated(16) + "1000F\nMonnaie: " + sp.repeated(23)
                   + "400F\n\n" + centre + "Merci de votre visite !\nA bientot\n" + QByteArray(5, '\n')
                   + QByteArray("\x1dV\x00", 3);
        QByteArray recu = spooler->jobs()[0].data;
        const QRegularExpression date(QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d"));
        // Latin-1 turns each byte into exactly one character, so the position and length of the
        // match can be used on the byte array as they are.
        const auto m = date.match(QString::fromLatin1(recu));
        QVERIFY(m.hasMatch());
        recu.replace(m.capturedStart(), m.capturedLength(), "DATE");
        QCOMPARE(recu, attendu);

        // The till receives the 600 of the sale, not the 1000 handed over, and in a single
        // movement.
        QCOMPARE(test_support::valeur_sql(QStringLiteral("SELECT COUNT(*) FROM mouvements_caisse WHERE reference = ? "
                                                         "AND type_mouvement = 'ENTREE' AND montant = 600"),
                                          {QStringLiteral("VTE-%1").arg(id)})
                     .toLongLong(),
                 qint64(1));
        // The spooler is shared by the whole process, so the one holding a printer is replaced by
        // one without any.
        platform::set_spooler(std::make_shared<platform::FileSpooler>(m_db->folder() + QStringLiteral("/vide")));
    }
};

QTEST_MAIN(TestVenteFacturePdf)
#include "tst_vente_facture_pdf.moc"
