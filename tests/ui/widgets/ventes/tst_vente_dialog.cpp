// The modal sales window driven as a cashier would: search, units, cart,
// discount, customer and validation, and what the sale leaves in the file.
#include "core/controllers/vente_controllers.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/application_du_programme.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/components/client_table.h"
#include "ui/widgets/ventes/journal_vente_widget.h"
#include "ui/widgets/ventes/ventes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// Returns the first column of the first row as a number, and -1 when there is no row. A COUNT(*)
// gives a row even on an empty table, so there 0.0 means "none stored" and -1 cannot be mistaken
// for it. A NULL value also reads as 0.
double valeur(const QString& sql, const QVariantList& binds = {})
{
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(sql, binds);
        return q.next() ? q.value(0).toDouble() : -1.0;
    });
}

// Writes the row in plain SQL with stock management on, the product active and "Unité" as its base
// unit. Without a code the barcode is NULL. Names may repeat, which suggestion_choisie() relies
// on.
qint64 produit(const QString& nom, double prix, double stock, const QVariant& code = QVariant())
{
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("INSERT INTO produit (nom, prix_unitaire, quantite_base, unite_base,"
                                            " code_barre, gestion_stock, actif) VALUES (?, ?, ?, 'Unité', ?, 1, 1)"),
                             {nom, prix, stock, code});
        return q.lastInsertId().toLongLong();
    });
}

// The price is given, so a sub-unit can sell at something other than base price × factor: a Sac of
// 10 at 1400 where 10 × 150 would make 1500.
void sous_unite(qint64 produit_id, const QString& nom, double facteur, const QVariant& prix)
{
    session_scope([&](Session& s) {
        s.exec(QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur, prix) VALUES (?, ?, ?, ?)"),
               {produit_id, nom, facteur, prix});
    });
}

// Typing alone just refreshes the suggestions; Return starts the search. The field is cleared
// first because key clicks add to the text already there.
void chercher(VenteDialog& d, const QString& terme)
{
    d.recherche_input->clear();
    QTest::keyClicks(d.recherche_input, terme);
    QTest::keyClick(d.recherche_input, Qt::Key_Return);
}

// The order matters: the search chooses the product and fills the unit list, so the unit can be
// set only after it. No step here answers a message box, so terme must find a product, and unite
// must be one of its units.
void ajouter(VenteDialog& d, const QString& terme, const QString& unite, int quantite)
{
    chercher(d, terme);
    d.combo_unite->setCurrentText(unite);
    d.qte_input->setValue(quantite);
    QTest::mouseClick(d.btn_ajouter, Qt::LeftButton);
}

} // namespace

// One database serves the whole class, unlike a fresh one per test: initTestCase() builds it with
// the users, and init() empties the sales tables before each test and data row.
class TestVenteDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    // Set up as the program's start sets it up, once the shop's folders are
    // there: its Return rule above all.
    std::unique_ptr<test_support::ApplicationDuProgramme> m_application;
    // Members are destroyed in reverse order, so the signals go first, then the application, and
    // the database outlives both.
    std::unique_ptr<ProcessSignals> m_signaux;
    // Stays valid for the whole run, since init() does not empty the users.
    qint64 m_vendeur = 0;

private slots:
    void initTestCase()
    {
        test_support::enregistrer_tables_commerce();
        test_support::enregistrer_tables_produit();
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_application = std::make_unique<test_support::ApplicationDuProgramme>("tst_vente_dialog");
        m_signaux = std::make_unique<ProcessSignals>();
        // Two users are stored and the second one's id is kept. It differs from the admin's, so
        // the check on utilisateur_id in vente_complete() shows that the sale went to the seller
        // passed to the dialog.
        m_vendeur = session_scope([](Session& s) {
            test_support::creer_utilisateur(s, QStringLiteral("admin"), QStringLiteral("admin"));
            return test_support::creer_utilisateur(s, QStringLiteral("awa"), QStringLiteral("vendeur")).id;
        });
    }

    void init()
    {
        session_scope([](Session& s) {
            // Rows that refer to others go before the rows they refer to: invoice lines before
            // invoices, invoices before customers, sub-units before products. Another order could
            // break foreign keys.
            for (const char* t : {"Lignes_Facture", "Factures", "mouvements_stock", "Clients", "sous_unite", "produit"})
                s.exec(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(t)));
            // The walk-in customer is put back each time, because the dialog is expected to offer
            // it even when no other customer exists. It is stored as "Client divers" and listed as
            // "Client Standard".
            s.exec(QStringLiteral("INSERT INTO \"Clients\" (\"ID_Client\", \"Nom\", \"solde_dette\") VALUES (1, 'Client divers', 0)"));
        });
    }

    void ouverture()
    {
        VenteDialog d(nullptr, m_vendeur);
        QCOMPARE(d.windowTitle(), QStringLiteral("🛒 Gestion des Ventes"));
        QCOMPARE(d.size(), QSize(800, 700));
        QCOMPARE(d.controller->id_utilisateur, m_vendeur);
        // The history tab works through the dialog's own controller, not a second one.
        QCOMPARE(d.journal_widget->controller, d.controller);
        QCOMPARE(d.label_total_global->text(), QStringLiteral("0 FCFA"));
        QCOMPARE(d.total_global_footer->text(), QStringLiteral("Total: 0 F"));
        QVERIFY(!d.btn_ajouter->isEnabled());
        QVERIFY(!d.btn_valider->isEnabled());
        QCOMPARE(d.combo_client->count(), 1);   // the walk-in customer alone
        QCOMPARE(d.combo_client->currentText(), QStringLiteral("Client Standard"));
        QCOMPARE(d.combo_client->currentData().toLongLong(), VenteController::CLIENT_DIVERS);

        // F2 on an empty cart.
        test_support::PiloteModal pilote({test_support::ok});
        // Called directly, since the button is disabled while the cart is empty. The pilot must
        // exist beforehand: the box blocks this call until it is answered.
        d.valider_vente();
        QCOMPARE(pilote.vus, QStringList{QStringLiteral("Erreur|Panier vide")});
    }

    // An unreadable customer list: the walk-in customer alone, no guessed ids.
    void clients_illisibles()
    {
        // With the table renamed, the query for customers fails outright, which is a different
        // case from an empty list.
        session_scope([](Session& s) { s.exec(QStringLiteral("ALTER TABLE \"Clients\" RENAME TO clients_caches")); });
        // Puts the name back even when a comparison below fails and returns early. Otherwise the
        // DELETE on Clients in the next init() would fail and drag the following tests down.
        const auto retour = qScopeGuard([] {
            session_scope([](Session& s) { s.exec(QStringLiteral("ALTER TABLE clients_caches RENAME TO \"Clients\"")); });
        });
        VenteDialog d(nullptr, m_vendeur);
        QCOMPARE(d.combo_client->count(), 1);
        QCOMPARE(d.combo_client->currentText(), QStringLiteral("Client Standard"));
        QCOMPARE(d.combo_client->currentData().toLongLong(), VenteController::CLIENT_DIVERS);
    }

    void recherche_data()
    {
        QTest::addColumn<QString>("terme");
        QTest::addColumn<QString>("attendu");   // empty: "Non trouvé"
        // The blanks around the code have to be trimmed before it is compared with the stored
        // barcode.
        QTest::newRow("code-barres") << " 6001234500017 " << "Huile 1 L";
        QTest::newRow("nom exact") << "Riz" << "Riz";
        QTest::newRow("contenu") << "parf" << "Riz parfumé";
        QTest::newRow("pour cent") << "%" << "";
        QTest::newRow("rien") << "introuvable" << "";
    }
    void recherche()
    {
        QFETCH(QString, terme);
        QFETCH(QString, attendu);
        // Stored before plain "Riz" on purpose for the "nom exact" row: a search that took the
        // first name containing the term would return this product instead of the exact one.
        produit(QStringLiteral("Riz parfumé"), 900, 10);
        produit(QStringLiteral("Riz"), 600, 10);
        produit(QStringLiteral("Huile 1 L"), 1200, 3, QStringLiteral("6001234500017"));
        VenteDialog d(nullptr, m_vendeur);
        test_support::PiloteModal pilote({test_support::ok});
        chercher(d, terme);
        // The field keeps the text as typed, blanks included; trimming affects the search and the
        // message, not the input.
        QCOMPARE(d.recherche_input->text(), terme);
        if (attendu.isEmpty()) {
            // QTRY_COMPARE keeps the event loop running until the box has been seen or the time is
            // up, so the box may open after the key press has returned.
            QTRY_COMPARE(pilote.vus, QStringList{QStringLiteral("Non trouvé|Aucun produit pour '\u2068%1\u2069'").arg(terme.trimmed())});
            QVERIFY(!d.btn_ajouter->isEnabled());
            QCOMPARE(d.stock_label->text(), QStringLiteral("-"));
            return;
        }
        QVERIFY(pilote.vus.isEmpty());
        QCOMPARE(d.label_nom_produit->text(), attendu);
        QVERIFY(d.btn_ajouter->isEnabled());
        if (attendu == QLatin1String("Huile 1 L")) {
            // A stock of 3 is already shown in the red warning colour.
            QCOMPARE(d.stock_label->text(), QStringLiteral("3.0"));
            QVERIFY(d.stock_label->styleSheet().contains(QStringLiteral("#ef4444")));
        }
    }

    // A chosen suggestion is the product of that row, by its id.
    void suggestion_choisie()
    {
        produit(QStringLiteral("Riz parfumé"), 900, 10);
        const qint64 riz = produit(QStringLiteral("Riz"), 600, 10);
        // Same name as the product before it, with another id and price. Looking the suggestion up
        // by its name could not tell the two apart.
        const qint64 jumeau = produit(QStringLiteral("Riz"), 650, 4);
        produit(QStringLiteral("100% pur jus"), 500, 4);
        VenteDialog d(nullptr, m_vendeur);
        QCOMPARE(d.completion_model->rowCount(), 4);
        // Stored last and listed first, so the suggestions are sorted and not in the order of
        // storage.
        QCOMPARE(d.completion_model->item(0)->text(), QStringLiteral("100% pur jus"));

        QTest::keyClicks(d.recherche_input, QStringLiteral("%"));
        // As a LIKE wildcard "%" would have kept all four products.
        QCOMPARE(d.completion_model->rowCount(), 1);   // taken literally
        d.recherche_input->clear();
        QTest::keyClicks(d.recherche_input, QStringLiteral("riz"));
        // The match ignores case: "riz" finds "Riz parfumé" and both "Riz".
        QCOMPARE(d.completion_model->rowCount(), 3);
        QCOMPARE(d.completion_model->item(0)->data(ProductCompletionDelegateVente::RolePrix).toDouble(), 600.0);
        // Row 1 comes first so that the loop ends on row 0, the product at 600, which the checks
        // after the loop expect as the current one.
        for (int row : {1, 0}) {
            const QModelIndex i = d.completion_model->index(row, 0);
            const qint64 id = i.data(ProductCompletionDelegateVente::RoleId).toLongLong();
            d.on_produit_autocomplete_selected(i);
            QCOMPARE(d.label_nom_produit->text(), QStringLiteral("Riz"));
            QCOMPARE(d.produit_courant->id, id);
            QCOMPARE(d.prix_input->value(), id == riz ? 600.0 : 650.0);
        }
        QCOMPARE(d.produit_courant->id, riz);
        QVERIFY(jumeau != riz);
        QCOMPARE(d.recherche_input->text(), QStringLiteral("Riz"));
    }

    // Two products (one in a sub-unit, priced as that unit sells), a merged
    // line, 10 % off: the file holds the sale as confirmed.
    void vente_complete()
    {
        // The figures of this sale: 2 Sac at 1400 make 2800, 3 Huile at 1000 make 3000, so 5800 in
        // all. In stock the two Sac take 20 of the 100 base units.
        const qint64 riz = produit(QStringLiteral("Riz"), 150, 100);
        sous_unite(riz, QStringLiteral("Sac"), 10, 1400);
        const qint64 huile = produit(QStringLiteral("Huile"), 1000, 10);
        const qint64 client = session_scope([](Session& s) {
            return test_support::creer_client(s, QStringLiteral("Awa Koné"), 0.0).ID_Client;
        });
        VenteDialog d(nullptr, m_vendeur);
        QCOMPARE(d.combo_client->count(), 2);
        // The customer is found by id, not by position or name, so the order of the list does not
        // matter here.
        d.combo_client->setCurrentIndex(d.combo_client->findData(client));

        chercher(d, QStringLiteral("Riz"));
        QCOMPARE(d.combo_unite->count(), 2);
        d.combo_unite->setCurrentText(QStringLiteral("Sac"));
        QCOMPARE(d.prix_input->value(), 1400.0);
        d.qte_input->setValue(2);
        QTest::mouseClick(d.btn_ajouter, Qt::LeftButton);
        ajouter(d, QStringLiteral("Huile"), QStringLiteral("Unité"), 1);
        ajouter(d, QStringLiteral("Huile"), QStringLiteral("Unité"), 2);   // merged
        // Three additions give two cart lines. The second Huile in the same unit is merged: 1 + 2
        // = 3.0, worth 3,000.
        QCOMPARE(int(d.produits_vente.size()), 2);
        QCOMPARE(d.table_produits->rowCount(), 2);
        QCOMPARE(d.table_produits->item(1, 2)->text(), QStringLiteral("3.0"));
        QCOMPARE(d.table_produits->item(1, 4)->text(), QStringLiteral("3,000"));
        QVERIFY(d.btn_valider->isEnabled());

        d.discount_input->setText(QStringLiteral("10"));
        QTest::mouseClick(d.btn_apply_discount, Qt::LeftButton);
        // 10 % of 5800 is 580, which leaves 5220. The total above the cart stays at 5,800, as it
        // shows the sum before the discount.
        QCOMPARE(d.sous_total_label->text(), QStringLiteral("Sous-total: 5,800 F"));
        QCOMPARE(d.discount_total_label->text(), QStringLiteral("Réduction: 580 F"));
        QCOMPARE(d.total_label->text(), QStringLiteral("TOTAL: 5,220 F"));
        QCOMPARE(d.label_total_panier->text(), QStringLiteral("Total: 5,800 F"));
        // Runs between the discount and the validation, so it may search and type but must not
        // touch the cart: the checks below still expect two lines and 5,220.
        if (const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES"); !dossier.isEmpty()) {
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            chercher(d, QStringLiteral("Riz"));
            QDir().mkpath(dossier);
            d.grab().save(QDir(dossier).filePath(QStringLiteral("vente_dialog.png")));
            d.recherche_input->clear();
            QTest::keyClicks(d.recherche_input, QStringLiteral("i"));
            QTest::qWait(100);
            if (d.completer->popup()->isVisible())
                d.completer->popup()->grab().save(QDir(dossier).filePath(QStringLiteral("vente_suggestions.png")));
            d.completer->popup()->hide();
        }

        // "Non" first: nothing stored; then a second validation.
        test_support::PiloteModal non({test_support::non});
        QTest::mouseClick(d.btn_valider, Qt::LeftButton);
        // "Produits: 2" counts cart lines, not the five units sold.
        QCOMPARE(non.vus, QStringList{QStringLiteral("Confirmation|Valider la vente ?\nTotal: 5,220 F\nProduits: 2")});
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM Factures")), 0.0);

        // Placed after the refused confirmation, so its count covers the second validation alone.
        QSignalSpy vendu(&d, &VenteDialog::vente_validee);
        // Two answers for two boxes in a row: yes to the confirmation, then OK to the success
        // message, which is why that text is read at index 1 below.
        test_support::PiloteModal oui({test_support::oui, test_support::ok});
        QTest::mouseClick(d.btn_valider, Qt::LeftButton);
        QCOMPARE(vendu.count(), 1);
        const qint64 id = vendu.at(0).at(0).toLongLong();
        QCOMPARE(oui.vus.value(1), QStringLiteral("Succès|✅ Vente #%1 validée avec succès !\nTotal: 5,220 F").arg(id));
        QCOMPARE(d.result(), int(QDialog::Accepted));

        QCOMPARE(valeur(QStringLiteral("SELECT Total_Montant FROM Factures WHERE ID_Facture = ?"), {id}), 5220.0);
        // The amount paid equals the discounted total: the sale is stored as fully paid, with no
        // debt.
        QCOMPARE(valeur(QStringLiteral("SELECT Montant_Paye FROM Factures WHERE ID_Facture = ?"), {id}), 5220.0);
        QCOMPARE(valeur(QStringLiteral("SELECT utilisateur_id FROM Factures WHERE ID_Facture = ?"), {id}), double(m_vendeur));
        QCOMPARE(valeur(QStringLiteral("SELECT ID_Client FROM Factures WHERE ID_Facture = ?"), {id}), double(client));
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM Lignes_Facture WHERE id_facture = ?"), {id}), 2.0);
        QCOMPARE(valeur(QStringLiteral("SELECT quantite FROM Lignes_Facture WHERE id_facture = ? AND id_produit = ?"),
                        {id, huile}), 3.0);
        // 2 Sac × 10 leaves 100 - 20 = 80. The stock is kept in base units, whatever unit was
        // sold.
        QCOMPARE(valeur(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {riz}), 80.0);
        QCOMPARE(valeur(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {huile}), 7.0);
        // One stock movement per invoice line, tied to the sale through the reference "VTE-" and
        // its id.
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM mouvements_stock WHERE reference = ?"),
                        {QStringLiteral("VTE-%1").arg(id)}), 2.0);
    }

    // The cart in totaux() is 2 Pagne at 5000, so the rows below work on 10000.
    void totaux_data()
    {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("reduction");
        QTest::addColumn<QString>("total");
        // The comma is a decimal mark: 12.35 % of 10000 is 1235, leaving 8765.
        QTest::newRow("pour cent arrondi") << "12,35" << "%" << "1,235" << "8,765";
        QTest::newRow("montant") << "500" << "F" << "500" << "9,500";
        // The discount is shown as computed, 150 % of 10000 = 15,000, while the total stops at 0
        // instead of going negative.
        QTest::newRow("au-delà du total") << "150" << "%" << "15,000" << "0";
        // A negative discount would raise the price; it counts as none.
        QTest::newRow("négative: aucune") << "-500" << "F" << "0" << "10,000";
        // The comma is the decimal mark, as everywhere else ("10,5" once gave no discount).
        QTest::newRow("virgule décimale") << "10,5" << "%" << "1,050" << "8,950";
    }
    void totaux()
    {
        QFETCH(QString, saisie);
        QFETCH(QString, type);
        QFETCH(QString, reduction);
        QFETCH(QString, total);
        produit(QStringLiteral("Pagne"), 5000, 10);
        VenteDialog d(nullptr, m_vendeur);
        ajouter(d, QStringLiteral("Pagne"), QStringLiteral("Unité"), 2);
        d.discount_input->setText(saisie);
        d.discount_type->setCurrentText(type);
        d.appliquer_reduction();
        QCOMPARE(d.discount_total_label->text(), QStringLiteral("Réduction: %1 F").arg(reduction));
        QCOMPARE(d.total_label->text(), QStringLiteral("TOTAL: %1 F").arg(total));
        if (total == QLatin1String("0"))
            return;   // the controller refuses a sale reduced to nothing
        test_support::PiloteModal pilote({test_support::oui, test_support::ok});
        QSignalSpy vendu(&d, &VenteDialog::vente_validee);
        d.valider_vente();
        QCOMPARE(vendu.count(), 1);
        // init() emptied the table, so the one stored invoice needs no WHERE. The C locale prints
        // no thousands separators, so the commas are taken out of the expected text before
        // comparing.
        QCOMPARE(QLocale::c().toString(valeur(QStringLiteral("SELECT Total_Montant FROM Factures")), 'f', 0),
                 QString(total).remove(QLatin1Char(',')));
    }

    void refus()
    {
        const qint64 huile = produit(QStringLiteral("Huile"), 1000, 2);
        VenteDialog d(nullptr, m_vendeur);
        ajouter(d, QStringLiteral("Huile"), QStringLiteral("Unité"), 1);
        // Another till sells the oil meanwhile.
        session_scope([&](Session& s) { s.exec(QStringLiteral("UPDATE produit SET quantite_base = 0 WHERE id = ?"), {huile}); });
        test_support::PiloteModal pilote({test_support::oui, test_support::ok});
        d.valider_vente();
        QTRY_VERIFY(pilote.fini());
        // Compares the start of the message alone, and prints the boxes really seen when it fails.
        QVERIFY2(pilote.vus.value(1).startsWith(QStringLiteral("Erreur|❌ Erreur lors de la validation:\nStock insuffisant")),
                 qPrintable(pilote.vus.join('\n')));
        // A refused sale keeps the cart, so the cashier can correct it and try again, and leaves
        // no invoice behind.
        QCOMPARE(int(d.produits_vente.size()), 1);
        QCOMPARE(d.table_produits->rowCount(), 1);
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM Factures")), 0.0);

        // Without a user the sale is refused too.
        session_scope([&](Session& s) { s.exec(QStringLiteral("UPDATE produit SET quantite_base = 5 WHERE id = ?"), {huile}); });
        // A user id of 0 stands for nobody logged in.
        VenteDialog sans(nullptr, 0);
        ajouter(sans, QStringLiteral("Huile"), QStringLiteral("Unité"), 1);
        test_support::PiloteModal refus({test_support::oui, test_support::ok});
        sans.valider_vente();
        QVERIFY(refus.vus.value(1).contains(QStringLiteral("Aucun utilisateur connecté")));
        QCOMPARE(valeur(QStringLiteral("SELECT COUNT(*) FROM Factures")), 0.0);
    }

    // "+" or F4 opens the customer window; a customer stored there is
    // listed once it closes, the walk-in customer chosen again.
    void nouveau_client()
    {
        session_scope([](Session& s) { test_support::creer_client(s, QStringLiteral("Bob"), 0.0); });
        VenteDialog d(nullptr, m_vendeur);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Chooses Bob, so that finding "Client Standard" selected at the end proves a change and
        // not just the initial state.
        d.combo_client->setCurrentIndex(1);
        test_support::PiloteModal pilote({[](QWidget* w) {
            // Stored while the customer window is open, so the sales dialog has to reload its list
            // once that window closes.
            session_scope([](Session& s) { test_support::creer_client(s, QStringLiteral("Awa"), 0.0); });
            test_support::fermer(w);
        }});
        QTest::keyClick(&d, Qt::Key_F4);
        QTRY_VERIFY(pilote.fini());
        QCOMPARE(pilote.vus, QStringList{QStringLiteral("Gestion Clients - PelvorPOS")});
        // The walk-in customer, Awa and Bob. Awa comes before Bob although she was stored later:
        // the named customers are sorted.
        QCOMPARE(d.combo_client->count(), 3);
        QCOMPARE(d.combo_client->itemText(1), QStringLiteral("Awa"));
        QCOMPARE(d.combo_client->currentText(), QStringLiteral("Client Standard"));
    }

    // This dialog knows no role: its customer window lets the user add a
    // customer and refuses a debt payment (as editing, deleting and the
    // file), and is made under the dialog's user.
    void nouveau_client_sans_role()
    {
        session_scope([](Session& s) { test_support::creer_client(s, QStringLiteral("Awa"), 5000.0); });
        VenteDialog d(nullptr, m_vendeur);
        // Empty until the pilot reaches the window, so a step that did not run cannot pass for a
        // window opened under user 0.
        std::optional<qint64> utilisateur;
        // Two steps, and they nest: the click on btn_pay inside the first one opens the refusal
        // box, which the second step answers. The first step then resumes and closes the customer
        // window.
        test_support::PiloteModal pilote({
            [&utilisateur](QWidget* w) {
                auto* fenetre = qobject_cast<ClientDialog*>(w);
                QVERIFY(fenetre);
                utilisateur = fenetre->utilisateur_id;
                // Called before the row's cell widget is read, since that widget is dereferenced
                // on the next line.
                fenetre->client_table->materialiser_ligne(0);   // Awa, before "Client divers"
                fenetre->client_table->table->cellWidget(0, 3)->findChild<QPushButton*>(QStringLiteral("btn_pay"))->click();
                fenetre->reject();
            },
            test_support::ok,
        });
        d.btn_nouveau_client->click();
        QTRY_VERIFY(pilote.fini());
        QCOMPARE(pilote.vus.value(1), QStringLiteral("Accès refusé|Vous n'avez pas les droits"));
        QCOMPARE(utilisateur, std::optional<qint64>(m_vendeur));
        // The debt is read back from the file: a refusal message alone would not prove that no
        // payment was stored.
        QCOMPARE(valeur(QStringLiteral("SELECT solde_dette FROM \"Clients\" WHERE \"Nom\" = 'Awa'")), 5000.0);
    }

    void fermeture()
    {
        produit(QStringLiteral("Huile"), 1000, 5);
        VenteDialog d(nullptr, m_vendeur);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        ajouter(d, QStringLiteral("Huile"), QStringLiteral("Unité"), 1);   // Return searches only
        QVERIFY(d.isVisible());
        QCOMPARE(int(d.produits_vente.size()), 1);
        test_support::PiloteModal non({test_support::non});
        // close() returns false when the dialog turns the request down, here because "Non"
        // answered the question about the cart.
        QVERIFY(!d.close());
        QCOMPARE(non.vus, QStringList{QStringLiteral("Confirmation|Des articles dans le panier. Quitter ?")});
        QVERIFY(d.isVisible());
        // The cart still holds its line, so the missing question comes from the tab in view, not
        // from an emptied cart.
        d.tabs->setCurrentIndex(1);
        QVERIFY(d.close());   // from the journal: no question
    }

    // The history tab pages through the stored sales, purchases left out.
    void journal_pagine_dans_l_onglet()
    {
        // All 45 share one second, while their totals differ by 1, from 1000 to 1044.
        for (int i = 0; i < 45; ++i)
            test_support::inserer_facture(QStringLiteral("VENTE"), 1000 + i, 1000 + i,
                                          QStringLiteral("2026-03-04 09:15:00"));
        test_support::inserer_facture(QStringLiteral("ACHAT"), 5000, 0, QStringLiteral("2026-03-05 10:00:00"));
        VenteDialog d(nullptr, m_vendeur);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.tabs->setCurrentWidget(d.journal_widget);
        QCOMPARE(d.tabs->tabText(d.tabs->currentIndex()), QStringLiteral("📋 Journal des ventes"));
        JournalVenteWidget* j = d.journal_widget;
        // The first page is counted before any click; the two clicks on the arrow then add pages 2
        // and 3 to the list.
        QList<int> tailles{j->table->rowCount()};
        QTest::mouseClick(j->btn_next, Qt::LeftButton);
        tailles << j->table->rowCount();
        const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES_DIR");
        if (!dossier.isEmpty()) {
            QTest::qWait(300);
            // Grabs the whole screen and not just the dialog, after a short wait for the window to
            // be drawn. It falls between the two clicks, so the picture shows page 2.
            QGuiApplication::primaryScreen()->grabWindow(0).save(dossier + QStringLiteral("/ventes_onglet_journal.png"));
        }
        QTest::mouseClick(j->btn_next, Qt::LeftButton);
        tailles << j->table->rowCount();
        QCOMPARE(tailles, (QList<int>{20, 20, 5}));
        // Page 3 starts at 2 × 20 + 1 = 41 and stops at the last sale, 45. The later purchase is
        // not counted, and the next arrow is off.
        QCOMPARE(j->page_info->text(), QStringLiteral("Affichage de 41 à 45 sur 45 résultats"));
        QVERIFY(!j->btn_next->isEnabled());
    }
};

QTEST_MAIN(TestVenteDialog)
#include "tst_vente_dialog.moc"
