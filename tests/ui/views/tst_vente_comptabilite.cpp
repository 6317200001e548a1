// A sale at the seller's screen reaches the books at once: its entry is in
// the shop's file and in the facade's list when the success box shows. A
// line sold by the kilo keeps its fraction from the cart to the books.
#include "core/controllers/caisse_controller.h"
#include "core/controllers/parametres/imprimante_controller.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/platform/spooler.h"
#include "core/services/ecriture_caisse.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/comptabilite_service.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "support/captures.h"
#include "support/comptoir.h"
#include "support/fixtures_factures.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/ventes/ligne_panier.h"
#include "ui/widgets/ventes/panier_panel.h"
#include "ui/widgets/ventes/produit_card.h"
#include "ui/widgets/ventes/produit_selector.h"
#include "ui/widgets/ventes/produits_panel.h"
#include "ui/widgets/ventes/validation_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Answers the payment dialog and the message boxes as they appear.
class Guichetier : public QObject {
public:
    // How to fill in the next payment dialog. It is read when the dialog shows up, so a test can
    // change it between sales; left empty, the dialog is rejected and the sale is not paid.
    std::function<void(ValidationDialog&)> payer;
    Guichetier()
    {
        // The timer keeps firing inside a modal dialog's own event loop, which lets it answer
        // while the test is held in the click that opened the dialog. With no modal window the
        // pointer is null, both casts give null and the tick does nothing.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->done(QMessageBox::Ok);
            else if (auto* d = qobject_cast<ValidationDialog*>(w))
                payer ? payer(*d) : d->reject();
        });
        m_timer.start(5);
    }

private:
    QTimer m_timer;
};

// Total of one column for one document and one account, read straight from the stored tables.
// COALESCE turns "no such line" into 0, so a missing entry shows up as a wrong amount. The column
// name can't be a bound value, so it is put into the text; callers pass only the literals "debit"
// and "credit".
qint64 lignes_stockees(const QString& piece, const QString& compte, const char* colonne)
{
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT COALESCE(SUM(l.%1), 0) FROM ecritures e JOIN lignes_ecriture l "
                                            "ON l.ecriture_id = e.id WHERE e.piece = ? AND l.compte = ?")
                                 .arg(QString::fromLatin1(colonne)),
                             {piece, compte});
        q.next();
        return q.value(0).toLongLong();
    });
}

} // namespace

class TstVenteComptabilite : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signals;
    // Declared last, so the books would go before the signals and the database; cleanupTestCase
    // releases them earlier still.
    std::unique_ptr<test_support::LivresBoutique> m_livres;

private slots:
    void initTestCase()
    {
        test_support::enregistrer_tables_commerce();
        test_support::enregistrer_tables_produit();
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signals = std::make_unique<ProcessSignals>();
        m_livres = std::make_unique<test_support::LivresBoutique>();
        // Installed once the books exist. cleanupTestCase undoes this in reverse, taking the
        // writer out before m_livres is released.
        installer_ecrivain_caisse();
        session_scope([](Session& s) {
            s.exec(QStringLiteral("INSERT INTO \"Clients\" (\"ID_Client\", \"Nom\", \"solde_dette\") VALUES (1, 'Client divers', 0)"));
        });
    }

    void cleanupTestCase()
    {
        caisse::installer_ecrivain({});
        m_livres.reset();
    }

    void deux_ventes_dans_les_livres()
    {
        qint64 vendeur = 0;
        qint64 client = 0;
        Produit riz;
        session_scope([&](Session& s) {
            vendeur = test_support::creer_utilisateur(s, QStringLiteral("awa"), QStringLiteral("vendeur")).id;
            riz = test_support::creer_produit_avec_sous_unites(s, 30.0);
            client = test_support::creer_client(s, QStringLiteral("Awa Koné"), 0.0).ID_Client;
        });
        Guichetier guichet;
        VenteVendeurWidget ecran(vendeur, QStringLiteral("Caisse Principale"), 50000);
        ecran.resize(1200, 700);
        ecran.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ecran));
        PanierPanel* panier = ecran.panier_panel;
        QSignalSpy vendu(&ecran, &VenteVendeurWidget::vente_validee);

        // Sells through the widgets and returns the invoice number carried by the signal.
        // Guichetier answers the payment dialog during the last click, so vente_validee must have
        // been emitted by the time that click returns.
        auto vendre = [&](int quantite) {
            ProduitCard* carte = ecran.produits_panel->carte_produit(riz.id);
            QTest::mousePress(carte, Qt::LeftButton);
            QTest::mouseRelease(carte, Qt::LeftButton);
            ProduitSelectorWidget* sel = panier->produit_selector;
            sel->unite_combo->setCurrentText(QStringLiteral("Unité"));
            sel->qte_input->setValue(quantite);
            QTest::mouseClick(sel->add_btn, Qt::LeftButton);
            QTest::mouseClick(panier->validate_btn, Qt::LeftButton);
            return vendu.last().at(0).toLongLong();
        };

        // Cash with change: 3 x 150, 2000 handed over.
        guichet.payer = [](ValidationDialog& d) {
            d.paye_input->setText(QStringLiteral("2000"));
            d.btn_valider->click();
        };
        const qint64 comptant = vendre(3);
        // Down payment: 4 x 150 for Awa, 200 paid now.
        panier->combo_client->setCurrentIndex(panier->combo_client->findData(client));
        guichet.payer = [](ValidationDialog& d) {
            // The mode is found by its stored code, so the order of the combo's entries doesn't
            // matter.
            d.mode_combo->setCurrentIndex(d.mode_combo->findData(QStringLiteral("CREDIT_PARTIEL")));
            d.acompte_input->setValue(200);
            d.btn_valider->click();
        };
        const qint64 partiel = vendre(4);
        QCOMPARE(vendu.count(), 2);

        const QString p1 = QStringLiteral("VTE-%1").arg(comptant);
        const QString p2 = QStringLiteral("VTE-%1").arg(partiel);
        // 3 x 150 = 450 on both sides. The 2000 handed over and the 1550 of change leave no trace
        // in the books.
        QCOMPARE(lignes_stockees(p1, QStringLiteral("701"), "credit"), qint64(450));
        QCOMPARE(lignes_stockees(p1, QStringLiteral("571"), "debit"), qint64(450));
        // 4 x 150 = 600 is credited in full, while the debit is split: 200 in the till (571) and
        // the remaining 400 owed by the customer (411).
        QCOMPARE(lignes_stockees(p2, QStringLiteral("701"), "credit"), qint64(600));
        QCOMPARE(lignes_stockees(p2, QStringLiteral("571"), "debit"), qint64(200));
        QCOMPARE(lignes_stockees(p2, QStringLiteral("411"), "debit"), qint64(400));

        // The same two documents are now looked for through the facade, whose piece field is
        // optional; a line without one counts as an empty string.
        QStringList pieces;
        for (const auto& l : ComptabiliteService::get_instance().get_ecritures(std::nullopt, std::nullopt,
                                                                               QStringLiteral("VT")))
            pieces << l.piece.value_or(QString());
        QVERIFY(pieces.contains(p1));
        QVERIFY(pieces.contains(p2));
        // 450 + 200 = 650. This balance covers the whole account, so the slot must run before
        // kilos_au_comptoir, whose 7425 would bring it to 8075.
        QCOMPARE(ComptabiliteService::get_instance().get_solde_compte(QStringLiteral("571")), qint64(650));
    }

    // A 50 kg sack at 27 500 sold by the kilo at 550: 12,5 kg typed, then
    // "+". The line once showed 12, then 13 at 7 150 while the cart and the
    // payment asked 7 425, and the invoice, ticket, till, stock and books
    // held 13 kg and 7 150. Every one of them holds 13.5 kg and 7 425.
    void kilos_au_comptoir()
    {
        // The thermal setting and the spooler installed below go together: the ticket ends up in
        // the spooler's jobs, where the end of the slot reads it.
        ImprimanteController imprimante;
        QVERIFY(imprimante.sauvegarder({{QStringLiteral("type_impression"), QStringLiteral("thermal")}}));
        auto spooler = std::make_shared<platform::FileSpooler>(m_db->folder() + QStringLiteral("/ticket_kilos"));
        spooler->add_printer(QStringLiteral("Caisse 80"), true);
        platform::set_spooler(spooler);
        qint64 vendeur = 0, riz = 0;
        session_scope([&](Session& s) {
            vendeur = test_support::creer_utilisateur(s, QStringLiteral("binta"), QStringLiteral("vendeur")).id;
            QSqlQuery q = s.exec(QStringLiteral("INSERT INTO produit (nom, prix_unitaire, quantite_base, categorie,"
                                                " unite_base, gestion_stock, actif) VALUES (?, 27500, 20, ?, 'Sac', 1, 1)"),
                                 {QStringLiteral("Riz brisé 50 kg"), QStringLiteral("Alimentation")});
            riz = q.lastInsertId().toLongLong();
            // The factor is the share of a sack in one kilo: 1 / 50 = 0.02, hence 27 500 x 0.02 =
            // 550 a kilo. The product's own stock stays counted in sacks, 20 at the start.
            s.exec(QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur) VALUES (?, 'kg', 0.02)"), {riz});
        });

        // Declared before guichet, whose callback writes into it by reference. The amount asked
        // has to be copied while the payment dialog is open.
        QString total_demande;
        Guichetier guichet;
        guichet.payer = [&total_demande](ValidationDialog& d) {
            total_demande = d.total_value->text();
            d.paye_input->setText(QStringLiteral("10 000"));
            d.btn_valider->click();
        };
        VenteVendeurWidget ecran(vendeur, QStringLiteral("Caisse Principale"), 50000);
        ecran.resize(1366, 768);
        ecran.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ecran));
        PanierPanel* panier = ecran.panier_panel;
        QVERIFY(test_support::taper_au_comptoir(ecran, riz, QStringLiteral("kg"), QStringLiteral("12,5")));

        QCOMPARE(panier->lignes_affichees().size(), 1);
        QCOMPARE(panier->lignes_affichees()[0]->qte_label->text(), QStringLiteral("12,5"));
        // 12.5 x 550 = 6875, with a space between thousands.
        QCOMPARE(panier->lignes_affichees()[0]->total_label->text(), QStringLiteral("6 875"));
        QCOMPARE(panier->total_label->text(), QStringLiteral("6 875 FCFA"));
        QStringList coupes = test_support::capturer(ecran, QStringLiteral("comptoir_12_5_kg"));

        // The spy must be attached before the click. The displayed line is fetched again
        // afterwards rather than kept, so the checks hold even if the panel rebuilds its lines.
        QSignalSpy change(panier->lignes_affichees()[0], &LignePanierWidget::quantite_modifiee);
        QTest::mouseClick(panier->lignes_affichees()[0]->btn_plus, Qt::LeftButton);
        QCOMPARE(change.count(), 1);
        // Line index 0, the new quantity 12.5 + 1 = 13.5, and the new total 13.5 x 550 = 7425.
        QCOMPARE(change.at(0), (QList<QVariant>{0, 13.5, 7425.0}));
        // The cart's own value is checked next to the label, as a rounded label could hide a right
        // quantity and a right label a rounded quantity.
        QCOMPARE(panier->panier[0].quantite, 13.5);
        QCOMPARE(panier->lignes_affichees()[0]->qte_label->text(), QStringLiteral("13,5"));
        QCOMPARE(panier->lignes_affichees()[0]->total_label->text(), QStringLiteral("7 425"));
        QCOMPARE(panier->total_label->text(), QStringLiteral("7 425 FCFA"));
        coupes << test_support::capturer(ecran, QStringLiteral("comptoir_13_5_kg"));
        QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join('\n')));

        QSignalSpy vendu(&ecran, &VenteVendeurWidget::vente_validee);
        QTest::mouseClick(panier->validate_btn, Qt::LeftButton);
        QCOMPARE(vendu.count(), 1);
        const qint64 id = vendu.at(0).at(0).toLongLong();
        const QString piece = QStringLiteral("VTE-%1").arg(id);
        // Read in the dialog itself. The 10 000 typed there covers it, and the till and the books
        // must keep 7425, not the sum handed over.
        QCOMPARE(total_demande, QStringLiteral("7 425 F"));

        using test_support::valeur_sql;
        QCOMPARE(valeur_sql(QStringLiteral("SELECT Total_Montant FROM Factures WHERE ID_Facture = ?"), {id}).toDouble(), 7425.0);
        // The columns are joined into one text so that a single value checks the whole line.
        // SQLite writes a real number with its decimal point, hence "7425.0".
        QCOMPARE(valeur_sql(QStringLiteral("SELECT quantite || ' ' || Type_unite || ' ' || total FROM Lignes_Facture"
                                           " WHERE id_facture = ?"), {id}).toString(),
                 QStringLiteral("13.5 kg 7425.0"));
        // The movement keeps both measures: 13.5 kg as sold, and 13.5 x 0.02 = 0.27 sack in the
        // base unit.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT quantite || ' ' || unite || ' ' || quantite_base FROM mouvements_stock"
                                           " WHERE reference = ?"), {piece}).toString(),
                 QStringLiteral("13.5 kg 0.27"));
        // 20 - 0.27 = 19.73 sacks left; with 13 kg it would be 19.74.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {riz}).toDouble(), 19.73);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT SUM(montant) FROM mouvements_caisse WHERE reference = ?"), {piece})
                     .toDouble(),
                 7425.0);
        QCOMPARE(lignes_stockees(piece, QStringLiteral("701"), "credit"), qint64(7425));
        QCOMPARE(lignes_stockees(piece, QStringLiteral("571"), "debit"), qint64(7425));

        // Checked first because the first job is read right after.
        QVERIFY(!spooler->jobs().empty());
        // Latin-1 maps each byte to one character, so printer control bytes in the data can't
        // upset the decoding.
        const QString ticket = QString::fromLatin1(spooler->jobs()[0].data);
        QVERIFY2(ticket.contains(QStringLiteral("13.5 kg x 550F")), qPrintable(ticket));
        // The pattern accepts any number of spaces after the colon, so the check doesn't depend on
        // the padding that aligns the amount.
        QVERIFY2(ticket.contains(QRegularExpression(QStringLiteral("TOTAL: +7425F"))), qPrintable(ticket));
        // The spooler is global to the program; this puts an unused one in place of the one
        // holding this slot's printer and jobs.
        platform::set_spooler(std::make_shared<platform::FileSpooler>(m_db->folder() + QStringLiteral("/vide")));
    }
};

QTEST_MAIN(TstVenteComptabilite)
#include "tst_vente_comptabilite.moc"
