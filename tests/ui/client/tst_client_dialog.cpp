// The customer form and the customer window, driven as a user would: keys
// and clicks, the boxes they open answered in turn, and what reached the
// database. Reached from the main window's "Clients" card and from the
// seller screen's customer button.
#include "core/controllers/caisse_controller.h"
#include "core/controllers/client_controller.h"
#include "core/controllers/parametres/mode_controller.h"
#include "core/db/session.h"
#include "core/services/ecriture_caisse.h"
#include "core/signals/client_signals.h"
#include "core/signals/global_signals.h"
#include "support/application_du_programme.h"
#include "support/fixtures_factures.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window.h"
#include "ui/views/main_window_acces.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/client/client_form_dialog.h"
#include "ui/widgets/client/details/paiement_dette_client_dialog.h"
#include "ui/widgets/components/client_card.h"
#include "ui/widgets/components/client_table.h"
#include "ui/widgets/inputs/search_input.h"
#include "ui/widgets/ventes/panier_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

using Pilote = test_support::PiloteModal;
using test_support::fermer;
using test_support::non;
using test_support::oui;
using test_support::inserer_client;
using test_support::valeur_sql;

// Shortcuts reach the active window only; the offscreen platform does not
// always hand activation to a new modal window by itself.
void activer(QWidget* w)
{
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QTRY_COMPARE(QApplication::activeWindow(), w);
}

QStringList noms(ClientTable* t)
{
    QStringList out;
    for (int r = 0; r < t->table->rowCount(); ++r) {
        t->materialiser_ligne(r);
        out << t->table->cellWidget(r, 0)->findChild<QLabel*>()->text();
    }
    return out;
}

// Closes what it is handed without acting on it: "No" to a question, else
// the box's button or the window's rejection (the refusal box is read, then
// closed; a window a refused action opened after all stores nothing).
void sans_agir(QWidget* w)
{
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box && box->button(QMessageBox::No))
        non(w);
    else
        fermer(w);
}

void saisir(ClientFormDialog* f, const QString& nom, const QString& tel)
{
    // Keys and the form's shortcuts reach the active window only: under a
    // loaded machine the offscreen platform may not have activated it yet.
    activer(f);
    f->nom_input->setFocus();
    QTest::keyClicks(f->nom_input, nom);
    QTest::keyClicks(f->telephone_input, tel);
}

} // namespace

class TestClientDialog : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    // Set up as the program's start sets it up: its Return rule above all.
    test_support::ApplicationDuProgramme m_application{"tst_client_dialog"};
    ProcessSignals m_signals;

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init()
    {
        test_support::vider_tables({"Factures", "paiements_clients", "Clients"});
        session_scope([](Session& s) { Client::assurer_client_divers(s); });
    }

    void telephone_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("refus");    // empty: saved
        QTest::newRow("paires") << "Awa" << "70 00 00 00" << "";
        QTest::newRow("indicatif") << "Awa" << "+223 70 00 00 00" << "";
        QTest::newRow("223 seul") << "Awa" << "223" << "";
        QTest::newRow("huit lettres") << "Awa" << "abcdefgh" << "";
        QTest::newRow("points") << "Awa" << "70.00.00" << "";
        QTest::newRow("sept chiffres") << "Awa" << "70 00 000" << "Format invalide";
        QTest::newRow("nom de blancs") << "   " << "70000000" << "Champ requis|Le nom du client est obligatoire";
        QTest::newRow("tout vide") << "" << "" << "Champ requis|Le nom du client est obligatoire";
        QTest::newRow("sans téléphone") << "Awa" << "  " << "Champ requis|Le téléphone est obligatoire";
    }
    // Ctrl+Return goes through the same validation as the button.
    void telephone()
    {
        QFETCH(QString, nom);
        QFETCH(QString, tel);
        QFETCH(QString, refus);
        ClientFormDialog f;
        f.setProperty("vu", true);   // the pilot answers the boxes, not the form itself
        QSignalSpy ajoutes(&f, &ClientFormDialog::client_ajoute);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        saisir(&f, nom, tel);
        Pilote p({fermer});
        if (refus.isEmpty()) {
            QTest::keyClick(&f, Qt::Key_Return, Qt::ControlModifier);
            // A button's shortcut clicks it a moment later.
            QTRY_COMPARE(f.result(), int(QDialog::Accepted));
            QVERIFY2(p.vus.isEmpty(), qPrintable(p.vus.join(QLatin1Char(' '))));
            QCOMPARE(ajoutes.size(), 1);
            QCOMPARE(ajoutes[0][0].toMap().value(QStringLiteral("Telephone")).toString(), tel.trimmed());
            QCOMPARE(ajoutes[0][0].toMap().value(QStringLiteral("Email")).toString(), QString(""));
            QVERIFY(valeur_sql(QStringLiteral("SELECT \"Email\" FROM \"Clients\" WHERE \"ID_Client\" > 1")).isNull());
            return;
        }
        QTest::keyClick(&f, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(p.fini());
        QVERIFY2(p.vus.first().startsWith(refus), qPrintable(p.vus.first()));
        QVERIFY(f.isVisible());
        QCOMPARE(ajoutes.size(), 0);
        QCOMPARE(f.nom_input->text(), nom);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM \"Clients\"")).toInt(), 1);
    }

    void modification_et_echec()
    {
        const qint64 id = inserer_client(QStringLiteral("Awa"));
        ClientController c;
        ClientFormDialog f(nullptr, c.get_client_by_id(id));
        QCOMPARE(f.nom_input->text(), QStringLiteral("Awa"));
        QCOMPARE(f.email_input->text(), QString());
        f.telephone_input->setText(QStringLiteral("70000000"));
        f.email_input->setText(QStringLiteral("pas-un-mail"));
        // The cause said in French, what was typed kept for a correction.
        Pilote p({fermer});
        f.btn_enregistrer->click();
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus, QStringList{QStringLiteral("Format invalide|Adresse e-mail invalide")});
        QCOMPARE(f.email_input->text(), QStringLiteral("pas-un-mail"));
        QCOMPARE(f.telephone_input->text(), QStringLiteral("70000000"));
        f.email_input->setText(QStringLiteral("  awa@mail.ml "));
        QSignalSpy modifies(&f, &ClientFormDialog::client_modifie);
        f.btn_enregistrer->click();
        QCOMPARE(modifies.size(), 1);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT \"Email\" FROM \"Clients\" WHERE \"ID_Client\" = ?"), {id}).toString(),
                 QStringLiteral("awa@mail.ml"));
    }

    void statistiques_et_filtres()
    {
        test_support::executer_sql(QStringLiteral(
            "INSERT INTO \"Clients\" (\"Nom\", \"Telephone\", \"Email\", \"Adresse\", solde_dette) VALUES"
            " ('Awa', '70 00', 'awa@mail.ml', NULL, 1500.4), ('Moussa', '', NULL, 'Rue Éléphant', 0.01),"
            " ('Sali', '66', NULL, NULL, -2000)"));
        ClientDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto valeur = [&](const char* t) { return w.stat_cards.value(QString::fromUtf8(t))->value_label->text(); };
        QCOMPARE(valeur("Total clients"), QStringLiteral("4"));
        QCOMPARE(valeur("Avec téléphone"), QStringLiteral("2"));   // neither the walk-in customer nor Moussa
        QCOMPARE(valeur("Avec email"), QStringLiteral("1"));
        QCOMPARE(valeur("Dette totale"), QStringLiteral("-500 FCFA"));

        QTest::keyClicks(w.search_input, QStringLiteral("ÉLÉ"));
        QCOMPARE(noms(w.client_table), QStringList{QStringLiteral("Moussa")});
        w.search_input->setText(QStringLiteral("70 00"));
        QCOMPARE(noms(w.client_table), QStringList{QStringLiteral("Awa")});
        {
            Pilote p({fermer});
            w.btn_dettes->click();
            QCOMPARE(p.vus, QStringList{QStringLiteral("Succès|💰 2 clients avec dettes")});
        }
        QCOMPARE(noms(w.client_table), (QStringList{QStringLiteral("Awa"), QStringLiteral("Moussa")}));
        QCOMPARE(w.total_label->text(), QStringLiteral("📊 Total: 2 client(s)"));
        QCOMPARE(w.total_debt_label->text(), QStringLiteral("💰 Dettes: 1,500 FCFA"));
        QCOMPARE(valeur("Total clients"), QStringLiteral("4"));
        // A reload shows everyone again; the search text stays.
        QTRY_VERIFY(!w._processing);
        emit w.shortcut_f5->activated();
        QCOMPARE(w.client_table->get_client_count(), 4);
        QCOMPARE(w.search_input->text(), QStringLiteral("70 00"));
        {
            Pilote p({fermer});
            w.btn_reset->click();
            QCOMPARE(p.vus, QStringList{QStringLiteral("Succès|✅ Filtres réinitialisés")});
        }
        QVERIFY(w.search_input->text().isEmpty());
        QCOMPARE(ClientDialog::texte_details(w.clients.back()).split(QLatin1Char('\n')).at(9),
                 QStringLiteral("║ ✅ À jour"));
    }

    // Done from the main window: F2, a customer typed and saved, one
    // reload, the success box, the new row beside "Client divers"; then a
    // debtor's deletion says why it is refused.
    void parcours_depuis_la_fenetre_principale()
    {
        QVERIFY(ModeController().set_mode(ModeController::MODE_STANDARD));
        const qint64 debiteur = inserer_client(QStringLiteral("Yaya"), 2500);
        MainWindow principale(1, QStringLiteral("Admin"), QStringLiteral("admin"));
        principale.show();
        QVERIFY(QTest::qWaitForWindowActive(&principale));

        int chargements = -1;
        QStringList lignes;
        QStringList vus_fenetre;
        ClientDialog* fenetre = nullptr;
        Pilote p({
            [&](QWidget* w) {
                fenetre = qobject_cast<ClientDialog*>(w);
                QVERIFY(fenetre);
                activer(fenetre);
                QTRY_VERIFY(!fenetre->_processing);   // past the opening load's guard
                const int avant = fenetre->nombre_chargements;
                QTest::keyClick(fenetre, Qt::Key_F2);
                chargements = fenetre->nombre_chargements - avant;
                lignes = noms(fenetre->client_table);
                QTRY_VERIFY(!fenetre->_processing);
                // Deleting a debtor: confirmed, then refused with its reason.
                const int row = lignes.indexOf(QStringLiteral("Yaya"));
                fenetre->client_table->materialiser_ligne(row);
                fenetre->client_table->table->cellWidget(row, 3)->findChild<QPushButton*>(QStringLiteral("btn_delete"))->click();
                fenetre->reject();
            },
            [&](QWidget* w) {
                auto* form = qobject_cast<ClientFormDialog*>(w);
                QVERIFY(form);
                activer(form);
                saisir(form, QStringLiteral("Mariam Diarra"), QStringLiteral("76 12 34 56"));
                QTest::keyClick(form, Qt::Key_Return, Qt::ControlModifier);
            },
            fermer,   // the success box
            oui,      // "⚠️ ATTENTION ! Dette de 2,500 FCFA ..."
            fermer,   // why it was refused
        });
        for (DashboardCard* c : principale.cards_grid()->cards())
            if (c->dialog_type() == QLatin1String("client"))
                QTest::mouseClick(c, Qt::LeftButton);
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus.at(0), QStringLiteral("Gestion Clients - PelvorPOS"));
        QCOMPARE(p.vus.at(1), QStringLiteral("Nouveau Client"));
        QCOMPARE(p.vus.at(2), QStringLiteral("Succès|✅ Client '\u2068Mariam Diarra\u2069' ajouté !"));
        QVERIFY(p.vus.at(3).startsWith(QStringLiteral("Confirmation|⚠️ ATTENTION ! Dette de 2,500 FCFA\n\nSupprimer '\u2068Yaya\u2069' ?")));
        QCOMPARE(p.vus.at(4), QStringLiteral("Erreur|Impossible de supprimer: le client a une dette de 2,500 FCFA"));
        QCOMPARE(chargements, 1);
        QCOMPARE(lignes, (QStringList{QStringLiteral("Client divers"), QStringLiteral("Mariam Diarra"),
                                      QStringLiteral("Yaya")}));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT \"Telephone\" FROM \"Clients\" WHERE \"Nom\" = 'Mariam Diarra'")).toString(),
                 QStringLiteral("76 12 34 56"));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM \"Clients\" WHERE \"ID_Client\" = ?"), {debiteur}).toInt(), 1);
    }

    // The list's "$" pays on the debt as a whole: from the main window, a
    // cash payment of 6 000 on a customer owing three invoices is spread
    // over the oldest two, so the invoices still owe what the customer's
    // file says; the payment and its till entry carry the logged-in user.
    void payer_depuis_la_liste()
    {
        QVERIFY(ModeController().set_mode(ModeController::MODE_STANDARD));
        installer_ecrivain_caisse();
        test_support::vider_tables({"parts_paiements_clients", "mouvements_caisse"});
        const qint64 awa = inserer_client(QStringLiteral("Awa"), 10000);
        const QList<qint64> factures{
            test_support::inserer_facture(QStringLiteral("VENTE"), 3000, 0.0, QStringLiteral("2024-01-01 10:00:00"), awa),
            test_support::inserer_facture(QStringLiteral("VENTE"), 5000, 0.0, QStringLiteral("2024-01-02 10:00:00"), awa),
            test_support::inserer_facture(QStringLiteral("VENTE"), 2000, 0.0, QStringLiteral("2024-01-03 10:00:00"), awa)};
        MainWindow principale(1, QStringLiteral("Admin"), QStringLiteral("admin"));
        principale.show();
        QVERIFY(QTest::qWaitForWindowActive(&principale));

        // However many success boxes the payment shows, each is read and closed.
        QStringList succes;
        QTimer fermeur;
        connect(&fermeur, &QTimer::timeout, &fermeur, [&succes] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible() && box->windowTitle() == QStringLiteral("Succès") &&
                !box->property("lu").toBool()) {
                box->setProperty("lu", true);
                succes << box->text();
                QMetaObject::invokeMethod(box, [box] { box->buttons().first()->click(); }, Qt::QueuedConnection);
            }
        });
        fermeur.start(20);
        Pilote p({
            [&](QWidget* w) {
                auto* fenetre = qobject_cast<ClientDialog*>(w);
                QVERIFY(fenetre);
                QTRY_VERIFY(!fenetre->_processing);   // past the opening load's guard
                const int row = noms(fenetre->client_table).indexOf(QStringLiteral("Awa"));
                fenetre->client_table->materialiser_ligne(row);
                fenetre->client_table->table->cellWidget(row, 3)->findChild<QPushButton*>(QStringLiteral("btn_pay"))->click();
                fenetre->reject();
            },
            [&](QWidget* w) {
                auto* d = qobject_cast<PaiementDetteClientDialog*>(w);
                QVERIFY(d);
                d->mode_combo->setCurrentIndex(d->mode_combo->findData(QStringLiteral("ESPECES")));
                d->montant_input->setText(QStringLiteral("6 000"));
                d->btn_payer->click();
            },
            oui,   // "Payer 6,000 de Awa ?"
        });
        p.laisser_passer = [](QWidget* w) { return w->windowTitle() == QStringLiteral("Succès"); };
        for (DashboardCard* c : principale.cards_grid()->cards())
            if (c->dialog_type() == QLatin1String("client"))
                QTest::mouseClick(c, Qt::LeftButton);
        QTRY_VERIFY2(p.fini(), qPrintable(p.vus.join(QLatin1Char('/'))));
        QTRY_VERIFY(!succes.isEmpty());
        QVERIFY2(succes.first().contains(QStringLiteral("6,000")), qPrintable(succes.join(QLatin1Char('/'))));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        fermeur.stop();
        caisse::installer_ecrivain({});

        QCOMPARE(valeur_sql(QStringLiteral("SELECT solde_dette FROM \"Clients\" WHERE \"ID_Client\" = ?"), {awa}).toDouble(),
                 4000.0);
        QStringList payes;
        for (const qint64 f : factures)
            payes << QString::number(
                valeur_sql(QStringLiteral("SELECT \"Montant_Paye\" FROM \"Factures\" WHERE \"ID_Facture\" = ?"), {f})
                    .toDouble());
        QCOMPARE(payes, (QStringList{"3000", "3000", "0"}));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT SUM(\"Total_Montant\" - \"Montant_Paye\") FROM \"Factures\""
                                           " WHERE \"ID_Client\" = ?"),
                            {awa})
                     .toDouble(),
                 4000.0);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT montant || ' ' || utilisateur_id FROM paiements_clients")).toString(),
                 QStringLiteral("6000.0 1"));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT type_mouvement || ' ' || montant || ' ' || utilisateur_id"
                                           " FROM mouvements_caisse"))
                     .toString(),
                 QStringLiteral("ENTREE 6000.0 1"));
    }

    // A list that cannot be read says so in French, never as an empty list
    // with no word, and the rows shown before stay.
    void liste_illisible()
    {
        inserer_client(QStringLiteral("Awa"));
        ClientDialog fenetre;
        QCOMPARE(noms(fenetre.client_table), (QStringList{QStringLiteral("Awa"), QStringLiteral("Client divers")}));
        QTRY_VERIFY(!fenetre._processing);   // past the opening load's guard
        test_support::executer_sql(QStringLiteral("ALTER TABLE \"Clients\" RENAME TO clients_caches"));
        Pilote p({fermer});
        fenetre.load_clients();
        test_support::executer_sql(QStringLiteral("ALTER TABLE clients_caches RENAME TO \"Clients\""));
        QVERIFY(p.fini());
        QCOMPARE(p.vus, QStringList{QStringLiteral("Erreur|Erreur de la base de données : la liste des clients n'a pas "
                                                   "été chargée.")});
        QCOMPARE(noms(fenetre.client_table), (QStringList{QStringLiteral("Awa"), QStringLiteral("Client divers")}));
    }

    void suppression_sans_dette()
    {
        inserer_client(QStringLiteral("Awa"));
        const GestionnaireAccesSimple admin(Autorisation::ADMIN);
        ClientDialog w(nullptr, std::nullopt, &admin);
        QTRY_VERIFY(!w._processing);   // past the opening load's guard
        const int row = noms(w.client_table).indexOf(QStringLiteral("Awa"));
        Pilote p({oui, fermer});
        w.client_table->table->cellWidget(row, 3)->findChild<QPushButton*>(QStringLiteral("btn_delete"))->click();
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus.at(0), QStringLiteral("Confirmation|Supprimer le client '\u2068Awa\u2069' ?"));
        QCOMPARE(p.vus.at(1), QStringLiteral("Succès|✅ Client supprimé"));
        QCOMPARE(noms(w.client_table), QStringList{QStringLiteral("Client divers")});
    }

    // Return is none of the window's keys: it presses no row's button,
    // whether a row was chosen by a click or none was. The rows' buttons
    // were auto-default, and Return opened the first row's file.
    void entree_n_ouvre_rien_data()
    {
        QTest::addColumn<bool>("ligne_choisie");
        QTest::newRow("une ligne choisie") << true;
        QTest::newRow("aucune ligne choisie") << false;
    }
    void entree_n_ouvre_rien()
    {
        QFETCH(bool, ligne_choisie);
        inserer_client(QStringLiteral("Awa"));
        inserer_client(QStringLiteral("Moussa"));
        const GestionnaireAccesSimple admin(Autorisation::ADMIN);
        ClientDialog w(nullptr, std::nullopt, &admin);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        activer(&w);
        QTRY_VERIFY(!w._processing);   // past the opening load's guard
        const int row = noms(w.client_table).indexOf(QStringLiteral("Moussa"));
        QVERIFY(row > 0);
        QTableWidget* table = w.client_table->table;
        if (ligne_choisie) {
            QTest::mouseClick(table->cellWidget(row, 0), Qt::LeftButton);
            QCOMPARE(table->currentRow(), row);
        }
        const test_support::Reaction r = test_support::apres_la_touche(w, Qt::Key_Return);
        QVERIFY2(r.ouvertes.isEmpty(), qPrintable(r.ouvertes.join(QLatin1Char('/'))));
        QVERIFY2(r.presses.isEmpty(), qPrintable(r.presses.join(QLatin1Char('/'))));
        QVERIFY(w.isVisible());
    }

    void depuis_le_panier_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("permis");
        const QStringList actions{"ajout", "modification", "suppression", "fiche", "paiement"};
        // gestion_stock and comptable never reach the counter: their rows
        // build one with that role, as a window reached from elsewhere would be.
        const QList<QPair<QString, QStringList>> roles{
            {"vendeur", {"ajout"}},
            {"gestion_stock", {"ajout", "paiement"}},
            {"comptable", actions},
            {"admin", actions},
        };
        for (const auto& [role, permises] : roles)
            for (const QString& action : actions)
                QTest::addRow("%s %s", qPrintable(role), qPrintable(action)) << role << action << permises.contains(action);
    }
    // The seller screen's "➕" opens the customer window with no more than
    // the role's pages: anyone at the counter adds a customer, who is in the
    // cart's list once the window closes; editing, deleting and the file need
    // the customers' page, a debt payment that page or the payments'. A
    // refused action shows the refusal box only and changes nothing stored;
    // an allowed payment, and its till entry, name the counter's user.
    void depuis_le_panier()
    {
        QFETCH(QString, role);
        QFETCH(QString, action);
        QFETCH(bool, permis);
        struct Geste {
            const char* bouton;   // the row's button; none: F2
            QString client;       // whose row
            QList<Pilote::Etape> suite;   // answers what the allowed action opens
            QString ouvre;        // what it opens first
            QString requete;      // what it stored, read back (none: nothing stored)
            QString attendu;
        };
        const QHash<QString, Geste> gestes{
            {"ajout",
             {nullptr, {},
              {[](QWidget* w) {
                   auto* form = qobject_cast<ClientFormDialog*>(w);
                   QVERIFY(form);
                   saisir(form, QStringLiteral("Bintou"), QStringLiteral("70000000"));
                   form->btn_enregistrer->click();
               },
               fermer},
              QStringLiteral("Nouveau Client"), QStringLiteral("SELECT COUNT(*) FROM \"Clients\" WHERE \"Nom\" = 'Bintou'"),
              QStringLiteral("1")}},
            {"modification",
             {"btn_edit", QStringLiteral("Awa"),
              {[](QWidget* w) {
                   auto* form = qobject_cast<ClientFormDialog*>(w);
                   QVERIFY(form);
                   form->telephone_input->setText(QStringLiteral("70 11 22 33"));
                   form->btn_enregistrer->click();
               },
               fermer},
              QStringLiteral("Modifier Client"), QStringLiteral("SELECT \"Telephone\" FROM \"Clients\" WHERE \"Nom\" = 'Awa'"),
              QStringLiteral("70 11 22 33")}},
            {"suppression",
             {"btn_delete", QStringLiteral("Bakary"), {oui, fermer},
              QStringLiteral("Confirmation|Supprimer le client '\u2068Bakary\u2069' ?"),
              QStringLiteral("SELECT COUNT(*) FROM \"Clients\" WHERE \"Nom\" = 'Bakary'"), QStringLiteral("0")}},
            {"fiche", {"btn_view", QStringLiteral("Awa"), {fermer}, QStringLiteral("📁 Détail - \u2068Awa\u2069"), {}, {}}},
            {"paiement",
             {"btn_pay", QStringLiteral("Awa"),
              {[](QWidget* w) {
                   auto* d = qobject_cast<PaiementDetteClientDialog*>(w);
                   QVERIFY(d);
                   d->mode_combo->setCurrentIndex(d->mode_combo->findData(QStringLiteral("ESPECES")));
                   d->montant_input->setText(QStringLiteral("500"));
                   d->btn_payer->click();
               },
               oui, fermer},
              QStringLiteral("💰 Paiement dette"),
              QStringLiteral("SELECT (SELECT montant || ' ' || utilisateur_id FROM paiements_clients) || ' / ' ||"
                             " (SELECT type_mouvement || ' ' || montant || ' ' || utilisateur_id FROM mouvements_caisse)"),
              QStringLiteral("500.0 2 / ENTREE 500.0 2")}},
        };
        const Geste& g = gestes[action];

        installer_ecrivain_caisse();
        const auto sans_ecrivain = qScopeGuard([] { caisse::installer_ecrivain({}); });
        test_support::vider_tables({"parts_paiements_clients", "mouvements_caisse"});
        inserer_client(QStringLiteral("Awa"), 5000);
        inserer_client(QStringLiteral("Bakary"));   // owes nothing: his deletion goes through
        const auto etat = [] {
            return valeur_sql(QStringLiteral(
                                  "SELECT (SELECT group_concat(\"ID_Client\" || ' ' || \"Nom\" || ' ' || ifnull(\"Telephone\", '')"
                                  " || ' ' || solde_dette, ';') FROM \"Clients\") || ' / ' || (SELECT COUNT(*) FROM"
                                  " paiements_clients) || ' / ' || (SELECT COUNT(*) FROM mouvements_caisse)"))
                .toString();
        };
        const QString avant = etat();

        VenteVendeurWidget ecran(2, QStringLiteral("Caisse Principale"), 50000, QStringLiteral("Awa"), role);
        PanierPanel* panier = ecran.panier_panel;
        QList<Pilote::Etape> etapes{[&g](QWidget* w) {
            auto* fenetre = qobject_cast<ClientDialog*>(w);
            QVERIFY(fenetre);
            activer(fenetre);
            QTRY_VERIFY(!fenetre->_processing);   // past the opening load's guard
            if (!g.bouton) {
                QTest::keyClick(fenetre, Qt::Key_F2);
            } else {
                const int row = noms(fenetre->client_table).indexOf(g.client);
                fenetre->client_table->table->cellWidget(row, 3)->findChild<QPushButton*>(QLatin1String(g.bouton))->click();
            }
            fenetre->reject();
        }};
        etapes << (permis ? g.suite : QList<Pilote::Etape>{sans_agir});
        Pilote p(etapes);
        panier->new_client_btn->click();
        QTRY_VERIFY2(p.fini(), qPrintable(p.vus.join(QLatin1Char('/'))));
        if (permis) {
            QCOMPARE(p.vus.value(1), g.ouvre);
            if (g.requete.isEmpty())
                QCOMPARE(etat(), avant);
            else
                QCOMPARE(valeur_sql(g.requete).toString(), g.attendu);
        } else {
            QCOMPARE(p.vus, (QStringList{QStringLiteral("Gestion Clients - PelvorPOS"),
                                         QStringLiteral("Accès refusé|Vous n'avez pas les droits")}));
            QCOMPARE(etat(), avant);
        }
        // Whatever happened there, the cart's list is what is stored now.
        QCOMPARE(panier->combo_client->count(), valeur_sql(QStringLiteral("SELECT COUNT(*) FROM \"Clients\"")).toInt());
    }
};

QTEST_MAIN(TestClientDialog)
#include "tst_client_dialog.moc"
