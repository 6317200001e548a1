// The supplier table and the supplier window, driven as a user would: the
// boxes they open answered in turn, what reached the database and how many
// list queries a change costs. Reached from the main window's
// "Fournisseurs" card.
#include "core/controllers/fournisseur_controller.h"
#include "core/controllers/parametres/mode_controller.h"
#include "core/db/session.h"
#include "core/signals/fournisseur_signals.h"
#include "core/signals/global_signals.h"
#include "support/application_du_programme.h"
#include "support/boite_lue.h"
#include "support/captures.h"
#include "support/fixtures_factures.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window.h"
#include "ui/widgets/components/fournisseur_table.h"
#include "ui/widgets/fournisseur/fournisseur_dialog.h"
#include "ui/widgets/fournisseur/fournisseur_form_dialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

using fournisseur::FournisseurDialog;
using fournisseur::FournisseurFormDialog;
using Pilote = test_support::PiloteModal;
using test_support::fermer;
using test_support::inserer_facture;
using test_support::inserer_fournisseur;
using test_support::non;
using test_support::oui;
using test_support::valeur_sql;

// Names in the table's row order, so tests can check sorting as well as content. Each row goes
// through materialiser_ligne before its cell widget is dereferenced. The label is found by object
// name because the same cell also holds the address label.
QStringList noms(FournisseurTable* t)
{
    QStringList out;
    for (int r = 0; r < t->table->rowCount(); ++r) {
        t->materialiser_ligne(r);
        out << t->table->cellWidget(r, 0)->findChild<QLabel*>(QStringLiteral("nomFournisseur"))->text();
    }
    return out;
}

// Object names of the buttons in column 5, in the order findChildren walks the children, not by
// their position on screen. table_dette compares this list exactly, so adding the pay button after
// the others would fail it.
QStringList boutons(FournisseurTable* t, int row)
{
    QStringList out;
    t->materialiser_ligne(row);
    for (QPushButton* b : t->table->cellWidget(row, 5)->findChildren<QPushButton*>())
        out << b->objectName();
    return out;
}

// Null when the row has no button of that name, for instance btn_pay on a supplier who is owed
// nothing. The callers use the result at once without a check, so they pick rows where the button
// must exist.
QPushButton* bouton(FournisseurTable* t, int row, const char* nom)
{
    t->materialiser_ligne(row);
    return t->table->cellWidget(row, 5)->findChild<QPushButton*>(QLatin1String(nom));
}

// Takes the first label found in column 4, whatever its name. Another label placed before the
// amount in that cell would be read in its place.
QString dette(FournisseurTable* t, int row)
{
    t->materialiser_ligne(row);
    return t->table->cellWidget(row, 4)->findChild<QLabel*>()->text();
}

} // namespace

// QTEST_MAIN builds the QApplication before this object, so the members can rely on it. They are
// constructed in the order declared and destroyed in reverse: the temporary database is there
// before the application setup and the signals, and outlives both.
class TestFournisseurDialog : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    // Set up as the program's start sets it up: its Return rule above all.
    test_support::ApplicationDuProgramme m_application{"tst_fournisseur_dialog"};
    ProcessSignals m_signals;

private slots:
    // These tests close windows along the way. With Qt's default, closing the last visible one
    // would ask the application to quit in the middle of the run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // Runs before each test function and again before each data row, so ids and counts never carry
    // over. The invoices, which carry a supplier id, are emptied before the suppliers they point
    // to.
    void init() { test_support::vider_tables({"Factures", "paiements_fournisseurs", "Fournisseurs"}); }

    // A list that cannot be read says so in French, never as an empty list
    // with no word; the suppliers shown before stay.
    void liste_illisible()
    {
        inserer_fournisseur(QStringLiteral("Sodima"));
        FournisseurDialog fenetre;
        QCOMPARE(fenetre.fournisseurs.size(), size_t(1));
        QTRY_VERIFY(!fenetre._processing);   // past the opening load's guard
        // With the table renamed, the list query fails for real while the connection stays usable.
        test_support::executer_sql(QStringLiteral("ALTER TABLE \"Fournisseurs\" RENAME TO fournisseurs_caches"));
        Pilote p({fermer});
        fenetre.load_fournisseurs();
        // The name is put back before the checks: a failing QVERIFY or QCOMPARE returns from the
        // function at once, and the tests that follow would then find no supplier table.
        test_support::executer_sql(QStringLiteral("ALTER TABLE fournisseurs_caches RENAME TO \"Fournisseurs\""));
        QVERIFY(p.fini());
        QCOMPARE(p.vus, QStringList{QStringLiteral("Erreur|Erreur de la base de données : la liste des fournisseurs n'a "
                                                   "pas été chargée.")});
        QCOMPARE(fenetre.fournisseurs.size(), size_t(1));
    }

    void table_dette_data()
    {
        QTest::addColumn<double>("debt");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("paie");
        QTest::newRow("zéro") << 0.0 << "✓ À jour" << false;
        QTest::newRow("négative") << -10.0 << "✓ À jour" << false;
        // The amount shown is rounded but the test for a debt is not: 0.3 reads "0 FCFA" and still
        // gets its pay button, whereas exactly 0 or a negative balance reads as up to date.
        QTest::newRow("0.3 est dû") << 0.3 << "0 FCFA" << true;
        QTest::newRow("groupée") << 1250000.0 << "1,250,000 FCFA" << true;
        // Halves round to the even neighbour: 2.5 gives 2 here and 3.5 gives 4 in the next row.
        // Rounding halves up would give 3 for this one.
        QTest::newRow("2.5 au pair") << 2.5 << "2 FCFA" << true;
        QTest::newRow("3.5 au pair") << 3.5 << "4 FCFA" << true;
    }
    // The pay button exists only while something is owed, first from the
    // left; a debt update adds or drops it and keeps the names.
    void table_dette()
    {
        QFETCH(double, debt);
        QFETCH(QString, texte);
        QFETCH(bool, paie);
        FournisseurTable t;
        t.add_fournisseur(7, QStringLiteral("Sodima"), QStringLiteral(""), QStringLiteral("—"), QStringLiteral("—"), debt);
        QCOMPARE(dette(&t, 0), texte);
        const QStringList sans = {QStringLiteral("btn_view"), QStringLiteral("btn_edit"), QStringLiteral("btn_delete")};
        // The expected list with a debt is the plain list with btn_pay put in front, so both the
        // presence and the place of the button are checked.
        QStringList avec = sans;
        avec.prepend(QStringLiteral("btn_pay"));
        QCOMPARE(boutons(&t, 0), paie ? avec : sans);
        // The table shows an empty contact as it is given. The dash seen in the window comes from
        // outside the table, as cartes_et_filtres shows; a missing address, however, gets its
        // wording in the table itself.
        QCOMPARE(t.table->item(0, 1)->text(), QString());
        QCOMPARE(t.table->cellWidget(0, 0)->findChild<QLabel*>(QStringLiteral("adresseFournisseur"))->text(),
                 QStringLiteral("Adresse non renseignée"));

        // The debt is flipped, so the data rows cover both directions: 1250000 goes to 0 and loses
        // the button, while 0 or -10 goes to 5000 and gains it.
        t.update_fournisseur_debt(7, paie ? 0.0 : 5000.0);
        QCOMPARE(boutons(&t, 0), paie ? sans : avec);
        QCOMPARE(dette(&t, 0), paie ? QStringLiteral("✓ À jour") : QStringLiteral("5,000 FCFA"));
        QCOMPARE(test_support::bulle_lue(bouton(&t, 0, "btn_delete")->toolTip()), QStringLiteral("Supprimer \u2068Sodima\u2069"));
        t.update_fournisseur_debt(99, 1.0);   // not in the table: nothing changes
        QCOMPARE(t.get_fournisseur_count(), 1);
    }

    void table_signaux()
    {
        FournisseurTable t;
        // The same id is added twice on purpose: the table does not merge duplicates. The first
        // row owes 10 and so has a pay button to click; the second owes nothing.
        t.add_fournisseur(3, QStringLiteral("A"), QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("e"), 10);
        t.add_fournisseur(3, QStringLiteral("B"), QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("e"), 0);
        QSignalSpy vue(&t, &FournisseurTable::view_fournisseur_signal);
        QSignalSpy paie(&t, &FournisseurTable::pay_fournisseur_signal);
        QSignalSpy supprime(&t, &FournisseurTable::delete_fournisseur_signal);
        bouton(&t, 0, "btn_view")->click();
        bouton(&t, 0, "btn_pay")->click();
        bouton(&t, 1, "btn_delete")->click();
        QCOMPARE(vue.size(), 1);
        QCOMPARE(vue[0][0].toLongLong(), 3);
        QCOMPARE(paie.size(), 1);
        QCOMPARE(supprime.size(), 1);
        // The vertical header carries the supplier's id, here 3, not the row number.
        QCOMPARE(t.table->verticalHeaderItem(0)->text(), QStringLiteral("3"));
        // Removal goes by id and stops at the first match, so of the two rows with id 3 the lower
        // one, "B", is left.
        t.remove_fournisseur(3);   // the upper row only
        QCOMPARE(noms(&t), QStringList{QStringLiteral("B")});
        t.clear_all();
        QCOMPARE(t.get_fournisseur_count(), 0);
    }

    // The text columns fit their widest text, wherever it stands in a long
    // list; a short header still shows whole.
    void table_largeurs()
    {
        FournisseurTable t;
        // The list is long so that a width measured on the first rows alone would miss the longest
        // email, at row 1400. The long contact stands near the top, at row 10, and the phones are
        // shorter than any likely header.
        std::vector<FournisseurTable::Ligne> lignes(1500);
        for (int i = 0; i < 1500; ++i) {
            lignes[size_t(i)].id = i + 1;
            lignes[size_t(i)].name = QStringLiteral("F%1").arg(i);
            lignes[size_t(i)].contact = QStringLiteral("c");
            lignes[size_t(i)].phone = QStringLiteral("70");
            lignes[size_t(i)].email = QStringLiteral("a@b.c");
        }
        lignes[1400].email = QStringLiteral("comptabilite.fournisseurs@grossiste-exemple.com");
        lignes[10].contact = QStringLiteral("Prénom Nom de Famille");
        t.add_fournisseurs(std::move(lignes));
        for (const auto& [row, col] : {std::pair{1400, 3}, std::pair{10, 1}, std::pair{0, 2}}) {
            // The width needed is the larger of the cell's own hint and the header's. For column
            // 2, where the texts are just "70", the header decides; for the two long texts the
            // cell does.
            const int voulu = std::max(t.table->sizeHintForIndex(t.table->model()->index(row, col)).width(),
                                       t.table->horizontalHeader()->sectionSizeHint(col));
            QVERIFY2(t.table->columnWidth(col) >= voulu, qPrintable(QString::number(col)));
        }
    }

    // Cards over the full list, never the rows on display; search and
    // debtor filter change only the rows.
    void cartes_et_filtres()
    {
        // Four suppliers chosen for their edges: a phone made of one space, empty against NULL
        // fields, a fractional debt, a negative balance, and a name holding a percent sign.
        test_support::executer_sql(QStringLiteral(
            "INSERT INTO \"Fournisseurs\" (\"Nom_Fournisseur\", \"Telephone\", \"Contact\", \"Email\", \"Adresse\", solde_dette)"
            " VALUES ('Sodima', ' ', 'Awa', 'contact@exemple.com', 'Zone industrielle', 1500000),"
            " ('Bara', '', '', NULL, NULL, 250000.4), ('Cobam', '70 00 00 00', 'Yaya', NULL, NULL, 0),"
            " ('100% Lait', NULL, NULL, NULL, NULL, -10)"));
        FournisseurDialog w;
        auto carte = [&](const char* t) { return w.stat_labels.value(QString::fromUtf8(t))->text(); };
        QCOMPARE(carte("🏢 Total"), QStringLiteral("4"));
        QCOMPARE(carte("📞 Avec téléphone"), QStringLiteral("2"));   // a space counts, empty and NULL do not
        // 1500000 + 250000.4 + 0 - 10 = 1749990.4, shown as 1,749,990. The negative balance lowers
        // the total, though it does not make its supplier a debtor in the filter below.
        QCOMPARE(carte("💰 Dette totale"), QStringLiteral("1,749,990 FCFA"));
        QCOMPARE(carte("📧 Avec email"), QStringLiteral("1"));
        QCOMPARE(noms(w.fournisseur_table), (QStringList{"100% Lait", "Bara", "Cobam", "Sodima"}));
        // Row 1 is Bara, whose contact is an empty string: the window puts a dash where the bare
        // table would show nothing.
        QCOMPARE(w.fournisseur_table->table->item(1, 1)->text(), QStringLiteral("—"));

        // Typed key by key and in capitals: the search runs as the text changes and ignores case.
        QTest::keyClicks(w.search_input, QStringLiteral("SOD"));
        QCOMPARE(noms(w.fournisseur_table), QStringList{"Sodima"});
        w.search_input->setText(QStringLiteral("%"));   // a literal percent sign, not everyone
        QCOMPARE(noms(w.fournisseur_table), QStringList{"100% Lait"});
        w.search_input->setText(QStringLiteral("industrielle"));   // the address is not searched
        QCOMPARE(w.fournisseur_table->get_fournisseur_count(), 0);
        {
            Pilote p({fermer});
            // The search above left no row, yet the debtor filter finds Bara and Sodima: it works
            // from the full list, not from what is displayed. Cobam at 0 and the supplier at -10
            // are left out.
            w.btn_dettes->click();
            QCOMPARE(p.vus, QStringList{QStringLiteral("Succès|💰 2 fournisseurs avec dettes")});
        }
        QCOMPARE(noms(w.fournisseur_table), (QStringList{"Bara", "Sodima"}));
        QCOMPARE(carte("🏢 Total"), QStringLiteral("4"));
        // Clearing the search also ends the debtor filter: the four suppliers are back, without a
        // reload being asked for.
        w.search_input->clear();
        QCOMPARE(w.fournisseur_table->get_fournisseur_count(), 4);
    }

    void cartes_vides()
    {
        // The cards are first given real figures, so that the later zeros prove they were
        // rewritten. The sum 1000000.4 + 250000 = 1250000.4 shows as 1,250,000.
        test_support::executer_sql(QStringLiteral(
            "INSERT INTO \"Fournisseurs\" (\"Nom_Fournisseur\", solde_dette) VALUES ('A', 1000000.4), ('B', 250000)"));
        FournisseurDialog w;
        QCOMPARE(w.stat_labels.value(QStringLiteral("💰 Dette totale"))->text(), QStringLiteral("1,250,000 FCFA"));
        test_support::vider_tables({"Fournisseurs"});
        // A reload asked for while _processing is still up would be dropped, and the cards would
        // keep the old figures.
        QTRY_VERIFY(!w._processing);
        w.load_fournisseurs();
        QStringList textes;
        for (const char* t : {"🏢 Total", "📞 Avec téléphone", "💰 Dette totale", "📧 Avec email"})
            textes << w.stat_labels.value(QString::fromUtf8(t))->text();
        QCOMPARE(textes, (QStringList{"0", "0", "0 FCFA", "0"}));
    }

    // One change announced twice (controller, then the action) costs one
    // list query; F5 twice within 100 ms queries once.
    void rechargements()
    {
        inserer_fournisseur(QStringLiteral("Sodima"));
        FournisseurDialog w;
        // The constructor makes the first load itself, so the counter starts at 1 before anything
        // is asked.
        QCOMPARE(w.nombre_chargements, 1);
        emit w.shortcut_f5->activated();
        QCOMPARE(w.nombre_chargements, 1);   // within the opening load's guard
        QTRY_VERIFY(!w._processing);
        // The first activation raises the guard again and the second falls within it, so the count
        // goes from 1 to 2 and not to 3. Emitting the signal directly spares the test from needing
        // the keyboard focus.
        emit w.shortcut_f5->activated();
        emit w.shortcut_f5->activated();
        QCOMPARE(w.nombre_chargements, 2);
        QTRY_VERIFY(!w._processing);
        // A separate controller knows nothing of the window; the change reaches it through an
        // announcement. The count is checked without waiting, so the reload must happen before
        // ajouter_fournisseur returns.
        FournisseurController autre;   // a change made elsewhere reloads the window once
        QVERIFY(autre.ajouter_fournisseur({{QStringLiteral("Nom_Fournisseur"), QStringLiteral("Bara")}}));
        QCOMPARE(w.nombre_chargements, 3);
        QCOMPARE(w.fournisseur_table->get_fournisseur_count(), 2);
        QTRY_VERIFY(!w._processing);
        {
            // The payment dialog has its own success box: the window adds none.
            Pilote p({fermer});
            // The pilot above stands ready only to record a box that should not come: the payment
            // costs one reload and p.vus stays empty.
            w._on_paiement_effectue({{QStringLiteral("montant"), 25000.0}});
            QCOMPARE(w.nombre_chargements, 4);
            QVERIFY(p.vus.isEmpty());
        }
        {
            Pilote p({fermer});
            w._filtrer_dettes();
            QCOMPARE(p.vus.size(), 1);
        }
        // Within 500 ms of a success box the next one is dropped.
        Pilote rien({fermer});
        w._filtrer_dettes();
        QVERIFY(rien.vus.isEmpty());
    }

    void suppression_data()
    {
        QTest::addColumn<double>("debt");
        // One entry per expected box. When the last box is a plain message rather than a question,
        // its entry merely holds the place and suppression replaces it with a closing step.
        QTest::addColumn<QList<int>>("reponses");   // 1 yes, 0 no
        QTest::addColumn<QStringList>("vus");
        QTest::addColumn<bool>("supprime");
        QTest::newRow("sans dette")
            << 0.0 << QList<int>{1, 1}
            << QStringList{"Confirmation|Supprimer le fournisseur '\u2068Sodima\u2069' ?", "Succès|✅ Fournisseur supprimé"} << true;
        // A debt of 0.4 prints as 0 FCFA but still raises the debt question. Saying no there ends
        // the matter: the second question never appears.
        QTest::newRow("non à la dette")
            << 0.4 << QList<int>{0} << QStringList{"Dette détectée|Ce fournisseur a une dette de 0 FCFA.\nVoulez-vous vraiment le supprimer ?"}
            << false;
        // Saying yes to both questions does not force the deletion: a supplier with this debt is
        // refused afterwards, and the row stays in the database.
        QTest::newRow("refusée")
            << 150000.0 << QList<int>{1, 1, 1}
            << QStringList{"Dette détectée|Ce fournisseur a une dette de 150,000 FCFA.\nVoulez-vous vraiment le supprimer ?",
                           "Confirmation|Supprimer le fournisseur '\u2068Sodima\u2069' ?",
                           "Erreur|Impossible de supprimer: dette de 150,000 FCFA"}
            << false;
        QTest::newRow("non à la confirmation")
            << 0.0 << QList<int>{0} << QStringList{"Confirmation|Supprimer le fournisseur '\u2068Sodima\u2069' ?"} << false;
    }
    void suppression()
    {
        QFETCH(double, debt);
        QFETCH(QList<int>, reponses);
        QFETCH(QStringList, vus);
        QFETCH(bool, supprime);
        const qint64 id = inserer_fournisseur(QStringLiteral("Sodima"), debt);
        FournisseurDialog w;
        QTRY_VERIFY(!w._processing);
        // Taken after the opening load, so the difference further down counts the deletion's
        // reloads alone: 1 when the supplier goes, 0 when the user declines or the deletion is
        // refused.
        const int avant = w.nombre_chargements;
        QList<Pilote::Etape> etapes;
        for (int r : reponses)
            etapes << (r ? Pilote::Etape(oui) : Pilote::Etape(non));
        // The last box is a message to close in two cases: the success box after a deletion, and
        // the refusal that ends the three-box row. So {1, 1} becomes yes, close and {1, 1, 1}
        // becomes yes, yes, close, while a lone {0} stays a no.
        if (supprime || reponses.size() == 3)
            etapes.back() = fermer;
        Pilote p(etapes);
        bouton(w.fournisseur_table, 0, "btn_delete")->click();
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus, vus);
        QCOMPARE(w.nombre_chargements - avant, supprime ? 1 : 0);
        // Asked of the database itself, by id, since the displayed rows could be right while the
        // deletion was not.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM \"Fournisseurs\" WHERE \"ID_Fournisseur\" = ?"), {id}).toInt(),
                 supprime ? 0 : 1);
        QCOMPARE(w.fournisseur_table->get_fournisseur_count(), supprime ? 0 : 1);
        // The flag must be down again on each way out, whether deleted, declined at either
        // question, or refused.
        QVERIFY(!w._deleting);
    }

    // The simple view of a supplier's unpaid invoices: only the owed purchases of that supplier,
    // newest first, every value escaped.
    void factures_impayees()
    {
        // The name is itself markup: unescaped, it would turn bold in the box instead of being
        // read as text.
        const qint64 id = inserer_fournisseur(QStringLiteral("<b>x</b>"), 60000);
        inserer_fournisseur(QStringLiteral("Autre"));
        // Total 100000 with 40000 paid leaves 60000 owed. Of the others, the one paid in full, the
        // one overpaid (6000 on 5000) and the sale must not be listed; the last purchase must.
        inserer_facture(QStringLiteral("ACHAT"), 100000, 40000, QStringLiteral("2024-03-05 14:22:10"), {}, id, 7);
        inserer_facture(QStringLiteral("ACHAT"), 5000, 5000, QStringLiteral("2024-04-01 10:00:00"), {}, id);
        inserer_facture(QStringLiteral("ACHAT"), 5000, 6000, QStringLiteral("2024-04-02 10:00:00"), {}, id);
        inserer_facture(QStringLiteral("VENTE"), 9000, 0, QStringLiteral("2024-04-03 10:00:00"), {}, id);
        // This date is already written day first and must come through unchanged. The number 12345
        // is longer than the four digits that 7 is padded to, and must not be cut.
        inserer_facture(QStringLiteral("ACHAT"), 2000, 0, QStringLiteral("05/03/2024"), {}, id, 12345);
        FournisseurDialog w;
        Pilote p({fermer});
        w._afficher_factures_impayees_simple(w.fournisseurs.at(0));   // by name: "<b>x</b>" before "Autre"
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus.size(), 1);
        const QString& vu = p.vus.at(0);
        QVERIFY2(vu.startsWith(QStringLiteral("Détail des factures|<b>Factures impayées - \u2068&lt;b&gt;x&lt;/b&gt;\u2069</b>")),
                 qPrintable(vu));
        QVERIFY(vu.contains(QStringLiteral("<td>FAC-0007</td><td>05/03/2024</td><td align='right'>100,000 FCFA</td>"
                                           "<td align='right'>40,000 FCFA</td><td align='right'><b>60,000 FCFA</b></td>")));
        QVERIFY(vu.contains(QStringLiteral("<td>FAC-12345</td><td>05/03/2024</td>")));
        // One heading row and two invoices.
        QCOMPARE(vu.count(QStringLiteral("<tr>")), 3);
        // The order is that of the stored texts, compared as texts: "2024-03-05 14:22:10" comes
        // after "05/03/2024" because '2' is greater than '0', so in descending order it is listed
        // first although both print the same day.
        QVERIFY(vu.indexOf(QStringLiteral("FAC-0007")) < vu.indexOf(QStringLiteral("FAC-12345")));   // date texts, newest first
        Pilote q({fermer});
        // With nothing owed, the user gets a different box that says so rather than an empty
        // table.
        w._afficher_factures_impayees_simple(w.fournisseurs.at(1));
        QTRY_VERIFY(q.fini());
        QCOMPARE(q.vus, QStringList{QStringLiteral("Aucune facture|Aucune facture impayée pour \u2068Autre\u2069")});
        // A text too short to be a date is handed back as it stands.
        QCOMPARE(FournisseurDialog::date_facture(QStringLiteral("2024")), QStringLiteral("2024"));
    }

    // Return is none of the window's keys: with the rows loaded as the
    // window is shown, a row chosen or none, it presses none of the rows'
    // buttons (the first, a debtor's payment, or a file) and opens nothing.
    void entree_n_ouvre_rien_data()
    {
        QTest::addColumn<bool>("ligne_choisie");
        QTest::newRow("une ligne choisie") << true;
        QTest::newRow("aucune ligne choisie") << false;
    }
    void entree_n_ouvre_rien()
    {
        QFETCH(bool, ligne_choisie);
        // Bara owes money and sorts first, so the first button of the first row is a payment, the
        // worst one for a stray Return to press.
        inserer_fournisseur(QStringLiteral("Bara"), 2500);
        inserer_fournisseur(QStringLiteral("Cobam"));
        FournisseurDialog w(nullptr, 1);
        w.show();
        // Key handling depends on the active window. Without this wait, a Return that reached
        // nothing would look the same as a Return correctly ignored.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        QTRY_COMPARE(QApplication::activeWindow(), &w);
        QTableWidget* table = w.fournisseur_table->table;
        // Reading the names also materialises the rows, so their buttons exist before the key is
        // pressed. The check below wants a row after the first, which also rules out -1 for a name
        // not found.
        const int row = noms(w.fournisseur_table).indexOf(QStringLiteral("Cobam"));
        QVERIFY(row > 0);
        if (ligne_choisie) {
            // The click lands on the widget inside the cell and must still make its row the
            // current one.
            QTest::mouseClick(table->cellWidget(row, 0), Qt::LeftButton);
            QCOMPARE(table->currentRow(), row);
        }
        const test_support::Reaction r = test_support::apres_la_touche(w, Qt::Key_Return);
        // The screen after Return, for whoever checks it (PELVOR_CAPTURES=folder).
        if (const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES"); !dossier.isEmpty())
            w.screen()->grabWindow(0).save(dossier + QStringLiteral("/fournisseurs_apres_entree_")
                                           + QString::number(int(ligne_choisie)) + QStringLiteral(".png"));
        QVERIFY2(r.ouvertes.isEmpty(), qPrintable(r.ouvertes.join(QLatin1Char('/'))));
        QVERIFY2(r.presses.isEmpty(), qPrintable(r.presses.join(QLatin1Char('/'))));
        // Return must not close the window either.
        QVERIFY(w.isVisible());
    }

    // A picture of the window for whoever checks its looks (PELVOR_CAPTURES=folder); no text of it cut.
    void textes_entiers()
    {
        // Cut texts from both windows are gathered and checked at the end, so a fault in the first
        // does not prevent the picture of the second.
        QStringList coupes;
        test_support::executer_sql(QStringLiteral(
            "INSERT INTO \"Fournisseurs\" (\"Nom_Fournisseur\", \"Telephone\", \"Contact\", \"Email\", \"Adresse\", solde_dette)"
            " VALUES ('Grossiste Exemple', '+223 70 00 00 00', 'Prénom Nom', 'contact@exemple.com', 'Zone industrielle', 1500000),"
            " ('Boulangerie Modèle', '+223 66 00 00 00', '', NULL, NULL, 250000.4),"
            " ('Distribution Test', '', 'Prénom Nom', 'ventes@exemple.com', 'Quartier du marché', 0)"));
        FournisseurDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        coupes << test_support::capturer(w, QStringLiteral("fournisseurs"));
        FournisseurFormDialog f(nullptr, w.fournisseurs.front());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        coupes << test_support::capturer(f, QStringLiteral("formulaire_fournisseur"));
        QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
    }

    // Done as admin from the main window: the card opens the window, which
    // reads the cards, searches, filters the debtors and deletes a supplier
    // without debt, adds one through the form and opens the payment dialog.
    void depuis_la_fenetre_principale()
    {
        QVERIFY(ModeController().set_mode(ModeController::MODE_STANDARD));
        inserer_fournisseur(QStringLiteral("Bara"), 2500);
        inserer_fournisseur(QStringLiteral("Cobam"));
        MainWindow principale(1, QStringLiteral("Admin"), QStringLiteral("admin"));
        principale.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principale));
        FournisseurDialog* fenetre = nullptr;
        // Filled inside the pilot's first step and checked once it is over. A QVERIFY that fails
        // in a lambda returns from the lambda alone, so the main checks are kept in the test
        // function itself.
        QString total, filtre;
        QStringList debiteurs, ajoutes;
        // Starting at -1 keeps a step that never ran from passing for a count of reloads.
        int avant = 0, chargements = -1;
        // The first step does not end before the others begin: its clicks open the boxes that the
        // following steps answer, nested inside it. The steps must therefore stand in the order in
        // which the boxes open, which is also the order of p.vus: 0 is the window, 1 to 3 the
        // filter and the deletion, 4 and 5 the addition, 6 the payment.
        Pilote p({
            [&](QWidget* w) {
                fenetre = qobject_cast<FournisseurDialog*>(w);
                QVERIFY(fenetre);
                QCOMPARE(fenetre->utilisateur_id(), std::optional<qint64>(1));
                total = fenetre->stat_labels.value(QStringLiteral("💰 Dette totale"))->text();
                if (const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES"); !dossier.isEmpty())
                    fenetre->grab().save(dossier + QStringLiteral("/fournisseurs_depuis_la_carte.png"));
                QTest::keyClicks(fenetre->search_input, QStringLiteral("cob"));
                filtre = noms(fenetre->fournisseur_table).join(QLatin1Char(','));
                fenetre->search_input->clear();
                // A success box asked for while this guard is up is dropped, and the pilot's next
                // step would then answer the wrong box.
                QTRY_VERIFY(!fenetre->_showing_message);
                fenetre->btn_dettes->click();
                debiteurs = noms(fenetre->fournisseur_table);
                QTRY_VERIFY(!fenetre->_processing);
                emit fenetre->shortcut_f5->activated();   // the debtors stay until a reload
                QTRY_VERIFY(!fenetre->_showing_message && !fenetre->_processing);   // past the success box's guard
                // Looked up after the reload, since Cobam owes nothing and is absent from the
                // debtors' rows; indexOf gives -1 if the reload did not happen.
                const int row = noms(fenetre->fournisseur_table).indexOf(QStringLiteral("Cobam"));
                QVERIFY2(row >= 0, qPrintable(noms(fenetre->fournisseur_table).join(QLatin1Char(','))));
                bouton(fenetre->fournisseur_table, row, "btn_delete")->click();
                QTRY_VERIFY(!fenetre->_showing_message && !fenetre->_processing && !fenetre->_adding);
                avant = fenetre->nombre_chargements;
                fenetre->btn_ajouter->click();
                // Read as soon as the click returns, with the form and its success box already
                // over: the addition, though announced by both the controller and the form, must
                // cost one reload.
                chargements = fenetre->nombre_chargements - avant;
                ajoutes = noms(fenetre->fournisseur_table);
                fenetre->btn_reglement->click();
                // Closes the supplier window so that control can return to the main window's card.
                fenetre->reject();
            },
            fermer,   // "💰 1 fournisseurs avec dettes"
            oui,      // "Supprimer le fournisseur 'Cobam' ?"
            fermer,   // "✅ Fournisseur supprimé"
            [](QWidget* w) {
                auto* form = qobject_cast<FournisseurFormDialog*>(w);
                QVERIFY(form);
                form->nom_input->setText(QStringLiteral("Sodima"));
                form->telephone_input->setText(QStringLiteral("70 00 00 00"));
                form->btn_enregistrer->click();
            },
            fermer,   // "✅ Fournisseur 'Sodima' ajouté !"
            fermer,   // the debt payment dialog
        });
        // The card is found by its dialog type rather than by its place or its title.
        for (DashboardCard* c : principale.cards_grid()->cards())
            if (c->dialog_type() == QLatin1String("fournisseur"))
                QTest::mouseClick(c, Qt::LeftButton);
        QTRY_VERIFY2(p.fini(), qPrintable(p.vus.join(QLatin1Char('/'))));
        QCOMPARE(p.vus.at(0), QStringLiteral("🏢 Gestion des Fournisseurs - PelvorPOS 360"));
        QCOMPARE(total, QStringLiteral("2,500 FCFA"));
        QCOMPARE(filtre, QStringLiteral("Cobam"));
        QCOMPARE(debiteurs, QStringList{QStringLiteral("Bara")});
        QCOMPARE(p.vus.at(1), QStringLiteral("Succès|💰 1 fournisseurs avec dettes"));
        QCOMPARE(p.vus.at(3), QStringLiteral("Succès|✅ Fournisseur supprimé"));
        QCOMPARE(p.vus.at(4), QStringLiteral("Nouveau Fournisseur"));
        QCOMPARE(p.vus.at(5), QStringLiteral("Succès|✅ Fournisseur '\u2068Sodima\u2069' ajouté !"));
        QCOMPARE(p.vus.at(6), QStringLiteral("💰 Paiement dette fournisseur"));
        QCOMPARE(chargements, 1);
        QCOMPARE(ajoutes, (QStringList{QStringLiteral("Bara"), QStringLiteral("Sodima")}));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM \"Fournisseurs\" WHERE \"Nom_Fournisseur\" = 'Cobam'")).toInt(),
                 0);
    }

    void formulaire_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("refus");   // empty: saved
        // "lettres" is accepted as a phone: the field has to be filled, but its format is not
        // checked.
        QTest::newRow("enregistré") << "Sodima" << "lettres" << "";
        QTest::newRow("nom de blancs") << "   " << "70000000" << "Champ requis|Le nom du fournisseur est obligatoire";
        // Both fields are empty and just the name is complained about: it is checked first, and
        // the validation stops at the first refusal.
        QTest::newRow("nom d'abord") << "" << "" << "Champ requis|Le nom du fournisseur est obligatoire";
        QTest::newRow("téléphone de blancs") << "Sodima" << " \t " << "Champ requis|Le téléphone est obligatoire";
    }
    // Ctrl+Return goes through the same validation as the button; trailing
    // line breaks leave the address, inner ones stay.
    void formulaire()
    {
        QFETCH(QString, nom);
        QFETCH(QString, tel);
        QFETCH(QString, refus);
        FournisseurFormDialog f;
        f.setProperty("vu", true);   // the pilot answers the boxes, not the form itself
        QCOMPARE(f.windowTitle(), QStringLiteral("Nouveau Fournisseur"));
        // Two separate signals are watched: the form's own, meant for whoever opened it, and the
        // shared one that reaches windows elsewhere. A successful save must send each exactly
        // once.
        QSignalSpy ajoutes(&f, &FournisseurFormDialog::fournisseur_ajoute);
        QSignalSpy annonces(&fournisseur_signals(), &fournisseur::FournisseurSignals::fournisseur_ajoute);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.nom_input->setText(nom);
        f.telephone_input->setText(tel);
        f.adresse_input->setPlainText(QStringLiteral("Rue 1\nPorte 2\n\n"));
        Pilote p({fermer});
        QTest::keyClick(&f, Qt::Key_Return, Qt::ControlModifier);
        if (refus.isEmpty()) {
            QTRY_COMPARE(f.result(), int(QDialog::Accepted));
            QCOMPARE(ajoutes.size(), 1);
            QCOMPARE(annonces.size(), 1);
            // The record sent for a new supplier carries no id key at all.
            QVERIFY(!ajoutes[0][0].toMap().contains(QStringLiteral("ID_Fournisseur")));
            QCOMPARE(valeur_sql(QStringLiteral("SELECT \"Adresse\" FROM \"Fournisseurs\"")).toString(),
                     QStringLiteral("Rue 1\nPorte 2"));
            // An email left blank is stored as NULL, not as an empty string.
            QVERIFY(valeur_sql(QStringLiteral("SELECT \"Email\" FROM \"Fournisseurs\"")).isNull());
            // The saved case ends here: no box was shown, so the pilot's step is unused and
            // waiting for it below would fail.
            return;
        }
        QTRY_VERIFY(p.fini());
        QCOMPARE(p.vus, QStringList{refus});
        // A refusal keeps the form open with what was typed, emits nothing and writes nothing.
        QVERIFY(f.isVisible());
        QCOMPARE(ajoutes.size(), 0);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM \"Fournisseurs\"")).toInt(), 0);
    }

    // Editing from the window: the form filled from the full list's record,
    // one reload, one success box; a supplier gone meanwhile is refused.
    void modification()
    {
        const qint64 id = inserer_fournisseur(QStringLiteral("Sodima"));
        FournisseurDialog w;
        QTRY_VERIFY(!w._processing);
        // Counted from after the opening load, so that the edit alone accounts for the single
        // reload checked below.
        const int avant = w.nombre_chargements;
        QString nom_vu;
        Pilote p({
            [&](QWidget* x) {
                auto* form = qobject_cast<FournisseurFormDialog*>(x);
                QVERIFY(form);
                nom_vu = form->nom_input->text();
                form->telephone_input->setText(QStringLiteral("66 00 00 00"));
                form->btn_enregistrer->click();
            },
            fermer,
        });
        bouton(w.fournisseur_table, 0, "btn_edit")->click();
        QTRY_VERIFY(p.fini());
        QCOMPARE(nom_vu, QStringLiteral("Sodima"));
        QCOMPARE(p.vus.at(0), QStringLiteral("Modifier Fournisseur"));
        QCOMPARE(p.vus.at(1), QStringLiteral("Succès|✅ Fournisseur modifié avec succès !"));
        QCOMPARE(w.nombre_chargements - avant, 1);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT \"Telephone\" FROM \"Fournisseurs\" WHERE \"ID_Fournisseur\" = ?"), {id})
                     .toString(),
                 QStringLiteral("66 00 00 00"));

        Fournisseur parti;
        // No supplier has this id, so the form opens as an edit of a record that the database does
        // not hold.
        parti.ID_Fournisseur = 999;
        parti.Nom_Fournisseur = QStringLiteral("Parti");
        FournisseurFormDialog f(nullptr, parti);
        // The phone is needed to get past the form's own validation; without it the refusal would
        // be about the empty field, not the missing supplier.
        f.telephone_input->setText(QStringLiteral("70"));
        // The window behind shows the controller's reason, the form its own.
        Pilote q({fermer, fermer});
        f.btn_enregistrer->click();
        QTRY_VERIFY(q.fini());
        // Looked for with contains because the order of the two boxes is not part of what is
        // checked.
        QVERIFY(q.vus.contains(QStringLiteral("Erreur|Échec de la modification")));
        QVERIFY(q.vus.contains(QStringLiteral("Erreur|Fournisseur non trouvé")));
    }
};

// The .moc include has to follow, because a class with Q_OBJECT declared in a source file needs
// its generated code compiled in that same file.
QTEST_MAIN(TestFournisseurDialog)
#include "tst_fournisseur_dialog.moc"
