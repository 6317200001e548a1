// The accounting window opened from the main window's "Comptabilité" card,
// as an admin in expert mode: a cash sale and an entry typed by hand reach
// the store and the entries, journal and ledger tabs without a restart; an
// unbalanced entry shows its reason; a purchase typed by hand shows on the
// balance sheet's tab without its refresh button. Opened by F5, each role
// sees the tabs and export buttons it holds, and each page says
// "Chargement…" and then shows what the shop's file holds. With PELVOR_CAPTURES set, the tabs and
// the dialog are saved as pictures there.
#include "core/controllers/parametres/mode_controller.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/boutique_comptable.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "support/livres_boutique.h"
#include "support/pages_comptables.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "support/vue_table.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window.h"
#include "ui/views/main_window_acces.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/buttons/primary_button.h"
#include "ui/widgets/comptabilite/balance_widget.h"
#include "ui/widgets/comptabilite/bilan_widget.h"
#include "ui/widgets/comptabilite/compte_resultat_widget.h"
#include "ui/widgets/comptabilite/compta_dialog.h"
#include "ui/widgets/comptabilite/ecriture_dialog.h"
#include "ui/widgets/comptabilite/ecriture_widget.h"
#include "ui/widgets/comptabilite/export_dialog.h"
#include "ui/widgets/comptabilite/grand_livre_widget.h"
#include "ui/widgets/comptabilite/journal_widget.h"
#include "ui/widgets/dashboard/dashboard_widget.h"
#include "ui/widgets/inputs/date_input.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QScopeGuard>
#include <QtTest>

#include <spdlog/spdlog.h>

using test_support::colonne;
using test_support::lue;

namespace {

// Drives the accounting window as a user would, with clicks and typed keys, and compares what its
// tabs show with SQL read from the same shop file. The helpers type entries, wait for pages to
// finish reading and turn tables into plain values. Each test hands a modal pilot a list of steps,
// one per window in the order they open; a step may open the next window itself, so steps nest.
// The slots share one database and run in declaration order, so entries posted by one remain for
// the next. Pictures are taken only when a folder is given.
void capturer(QWidget* w, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (dossier.isEmpty())
        return;
    QDir().mkpath(dossier);
    QVERIFY(w->grab().save(QDir(dossier).filePath(nom)));
}

// Types through the cell's own inline editor instead of setting the item's text, so the dialog
// reacts as it would to a keyboard. The cell must already hold an item, since editItem is given
// that item.
void saisir(QTableWidget* table, int ligne, int colonne, const QString& texte)
{
    table->setCurrentCell(ligne, colonne);
    table->editItem(table->item(ligne, colonne));
    QLineEdit* editeur = nullptr;
    // An editor closed in the previous cell can still be a child of the viewport until its
    // deferred deletion, so hidden ones are passed over.
    for (QLineEdit* e : table->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editeur = e;
    QVERIFY(editeur);
    // The editor opens with the cell's present text; without clearing it first, the typed text
    // could be added to it.
    editeur->selectAll();
    QTest::keyClick(editeur, Qt::Key_Delete);
    QTest::keyClicks(editeur, texte);
    QTest::keyClick(editeur, Qt::Key_Return);
    // Return commits through a queued call, so the item may change only once events have run. The
    // comparison is exact, so the text typed must be one the table leaves as it is.
    QTRY_COMPARE(table->item(ligne, colonne)->text(), texte);
}

// Types a two-line entry: `compte_debit` debited, `compte_credit` credited.
void taper(EcritureDialog* d, const QString& libelle, const QString& debit, const QString& credit,
           const QString& compte_debit = QStringLiteral("571"), const QString& compte_credit = QStringLiteral("101"),
           const QString& piece = QStringLiteral("PC-1"))
{
    QTest::keyClicks(d->libelle_edit, libelle);
    QTest::keyClicks(d->piece_edit, piece);
    // One click must leave at least two rows, because rows 0 and 1 are both filled below.
    QTest::mouseClick(d->findChild<AddIconButton*>(), Qt::LeftButton);
    saisir(d->table, 0, 0, compte_debit);
    saisir(d->table, 0, 1, libelle);
    // Column 2 takes the debit and column 3 the credit. Each line gets one side only, and the two
    // amounts are separate arguments so that a caller can type an unbalanced entry, such as 1000
    // against 900.
    saisir(d->table, 0, 2, debit);
    saisir(d->table, 1, 0, compte_credit);
    saisir(d->table, 1, 3, credit);
}

// Gives the first column of the first row as an integer, read in a session of its own, apart from
// the window's objects. No row gives -1, whereas a SUM over no rows is one NULL row and gives 0.
qint64 stocke(const QString& sql, const QVariantList& valeurs)
{
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(sql, valeurs);
        return q.next() ? q.value(0).toLongLong() : -1;
    });
}

// Shows every tab in turn and waits for its first read.
void lire_les_onglets(ComptaDialog* d)
{
    for (int i = 0; i < d->tabs->count(); ++i) {
        d->set_current_tab(i);
        // A tab whose widget is not a PageComptable is shown but not waited for. Both conditions
        // are needed: a page that has not yet asked for its data is not loading either, and would
        // pass as already read.
        if (auto* page = qobject_cast<PageComptable*>(d->tabs->currentWidget()))
            QVERIFY(QTest::qWaitFor([page] { return page->demandee() && !page->en_chargement(); }, 10000));
    }
}

// The header's refresh, waited for: whether no page failed.
bool actualiser(ComptaDialog* d)
{
    // The spy exists before the click, so a signal sent during the click itself is recorded too.
    QSignalSpy fin(d, &ComptaDialog::actualisation_terminee);
    QTest::mouseClick(d->btn_refresh, Qt::LeftButton);
    // wait() looks only for a new emission, so a signal already received is tested first. After a
    // timeout the && stops before first(), which must not be called on an empty spy, and the
    // result is false.
    return (!fin.isEmpty() || fin.wait(10000)) && fin.first().first().toBool();
}

// The year's result on the balance sheet shown (its row's liability
// column), 0 without the row.
qint64 resultat_du_bilan(const QTableWidget* bilan)
{
    // Searching for "sultat" without regard to case avoids depending on the accented letter or on
    // capitals. The thousands commas are removed before conversion: "-88,275" becomes -88275.
    for (int r = 0; r < bilan->rowCount(); ++r)
        if (bilan->item(r, 0) && bilan->item(r, 0)->text().contains(QStringLiteral("sultat"), Qt::CaseInsensitive)
            && bilan->item(r, 2))
            return bilan->item(r, 2)->text().remove(QLatin1Char(',')).toLongLong();
    // A missing row and a result of zero look the same to callers, which suits a comparison of
    // before and after.
    return 0;
}

// A null tab widget gives an empty list, so a comparison fails with readable lists instead of
// crashing.
QStringList titres(const QTabWidget* onglets)
{
    QStringList t;
    for (int i = 0; onglets && i < onglets->count(); ++i)
        t << onglets->tabText(i);
    return t;
}

// Compared as a whole, so order and icons count. The positions are also the indexes used with
// set_current_tab: 1 is the entries tab, 3 the ledger and 5 the balance sheet.
const QStringList TOUS_LES_ONGLETS = {"📊 Tableau de Bord", "📝 Écritures", "📔 Journal", "📚 Grand Livre",
                                      "⚖️ Balance", "📊 Bilan", "📈 Compte de Résultat"};

} // namespace

// The order of the slots matters. The first one expects exact figures, such as 450 on account 571,
// and so needs books without earlier postings; the later ones work from totals read out of the
// database or from a difference.
class TstComptaEcran : public QObject {
    Q_OBJECT

    test_support::BoutiqueComptable m_boutique;

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        QApplication::setQuitOnLastWindowClosed(false);
        m_boutique.ouvrir(true);
        // Set once for all the slots, none of which changes the mode afterwards.
        QVERIFY(ModeController().set_mode(ModeController::MODE_EXPERT));
    }
    void cleanupTestCase()
    {
        m_boutique.fermer();
    }

    // The whole scenario runs inside the click on the card. The first step receives the accounting
    // window and stays active while its own clicks open the entry dialogs and message boxes that
    // the other steps answer.
    void vente_et_saisie_dans_les_onglets()
    {
        const auto [admin, riz] = test_support::gerant_et_produit(QStringLiteral("gerant"));
        MainWindow fenetre(admin, QStringLiteral("Gérant"), QStringLiteral("admin"));
        QVERIFY(test_support::montrer_a_l_ecran(fenetre));
        DashboardCard* carte = test_support::carte_du_tableau(fenetre, QStringLiteral("compta"));
        QVERIFY(carte && carte->isVisible());

        QString piece_vente;
        // A failed QVERIFY inside a lambda leaves only that lambda, not the test. This flag, set
        // on the last line of the step, proves that the step got to its end.
        bool scenario_fini = false;
        auto dans_la_fenetre = [&](QWidget* w) {
            auto* d = qobject_cast<ComptaDialog*>(w);
            QVERIFY(d);
            // A failed check closes the window: the test ends instead of waiting.
            const auto fermer = qScopeGuard([d] { d->reject(); });
            // The pages may not exist yet when the window appears, and the code below uses their
            // pointers directly.
            QTRY_VERIFY(d->pages_construites());
            d->move(0, 0);
            d->resize(1366, 768);
            // Every page is read before the sale is made, so what they show later must come from a
            // refresh and not from a first load.
            lire_les_onglets(d);
            d->set_current_tab(0);

            // A cash sale at the till, posted by the books as it commits.
            VenteController vente(admin);
            // 3 units at 150 make 450, the figure expected below on accounts 571 and 701.
            vente.ajouter_produit(riz.id, riz.nom, QString(), 3, QStringLiteral("Unité"), 150);
            const std::optional<qint64> facture = vente.valider_vente(InfosPaiement{});
            QVERIFY(facture);
            // The entry is found by its voucher number, made from the invoice id: invoice 4 gives
            // VTE-4.
            piece_vente = QStringLiteral("VTE-%1").arg(*facture);
            QCOMPARE(stocke(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE piece = ?"), {piece_vente}), 1);
            QVERIFY(actualiser(d));
            QVERIFY(colonne(d->ecriture_widget->table, 2).contains(piece_vente));
            QVERIFY(colonne(d->journal_widget->table, 2).contains(piece_vente));
            d->journal_widget->journal_combo->setCurrentText(QStringLiteral("VT"));
            QVERIFY(lue(*d->journal_widget));
            // The first two rows are taken as the two lines of the sale. They are sorted before
            // the comparison, so the test does not depend on whether the debit or the credit line
            // comes first.
            QStringList comptes_vente = colonne(d->journal_widget->table, 4).mid(0, 2);
            comptes_vente.sort();
            QCOMPARE(comptes_vente, (QStringList{"571", "701"}));
            // Leaves the VT filter; the same journal page is searched again further down for the
            // entry typed by hand.
            d->journal_widget->journal_combo->setCurrentIndex(0);
            QVERIFY(lue(*d->journal_widget));
            // indexOf gives -1 when the account is absent, so the row is checked before its cells
            // are read. Account 571 must show 450 as debit, and 701 shows 0 as debit and 450 as
            // credit.
            const int r = int(colonne(d->balance_widget->table, 0).indexOf(QStringLiteral("571")));
            QVERIFY(r >= 0);
            QCOMPARE(d->balance_widget->table->item(r, 3)->text(), QStringLiteral("450"));
            const int v = int(colonne(d->balance_widget->table, 0).indexOf(QStringLiteral("701")));
            QVERIFY(v >= 0);
            QCOMPARE(d->balance_widget->table->item(v, 3)->text(), QStringLiteral("0"));
            QCOMPARE(d->balance_widget->table->item(v, 4)->text(), QStringLiteral("450"));
            // The statements: a balanced balance sheet, a profit.
            QTableWidget* bilan = d->bilan_widget->table;
            // The TOTAL row is the last but one, hence the 2; the next line checks its label so
            // that a change of layout fails there and not on a wrong figure.
            const int total = bilan->rowCount() - 2;
            QCOMPARE(bilan->item(total, 0)->text(), QStringLiteral("TOTAL"));
            QCOMPARE(bilan->item(total, 1)->text(), bilan->item(total, 2)->text());
            QVERIFY2(d->compte_resultat_widget->resultat_label->text().contains(QStringLiteral("BÉNÉFICE")),
                     qPrintable(d->compte_resultat_widget->resultat_label->text()));

            // An entry typed by hand: in the entries tab as soon as it is saved.
            d->set_current_tab(1);
            // The entry dialog and its success message are handled by the pilot's next two steps
            // while this click is being processed, so the lines below look for an entry already
            // saved.
            QTest::mouseClick(d->ecriture_widget->btn_add, Qt::LeftButton);
            QVERIFY(lue(*d->ecriture_widget));
            QVERIFY(colonne(d->ecriture_widget->table, 3).contains(QStringLiteral("Apport")));
            QVERIFY(actualiser(d));
            QVERIFY(colonne(d->journal_widget->table, 3).contains(QStringLiteral("Apport")));
            GrandLivreWidget* gl = d->grand_livre_widget;
            // The three leading spaces belong to the account's text in the list. Matching only the
            // start leaves the account's name free to change.
            gl->combo_compte->setCurrentIndex(gl->combo_compte->findText(QStringLiteral("   571 - "),
                                                                          Qt::MatchStartsWith));
            QVERIFY(lue(*gl));
            QCOMPARE(gl->current_compte, std::optional(QStringLiteral("571")));
            // The ledger keeps the order of posting here: the sale first, then the typed entry.
            QCOMPARE(colonne(gl->table, 2).mid(0, 2), (QStringList{piece_vente, QStringLiteral("PC-1")}));
            // 450 from the sale plus 20000 from the typed entry, both debits on 571.
            QCOMPARE(gl->solde_label->text(), QStringLiteral("20,450 FCFA (Débiteur)"));

            // An unbalanced one is refused with its reason.
            QTest::mouseClick(d->ecriture_widget->btn_add, Qt::LeftButton);

            // Goes through all the tabs after the refused entry, so each accounting page must
            // still be able to finish a read.
            for (int onglet : {0, 1, 2, 3, 4, 5, 6}) {
                d->set_current_tab(onglet);
                if (auto* page = qobject_cast<PageComptable*>(d->tabs->currentWidget()))
                    QVERIFY(lue(*page));
                // Lets pending layout and paint events run before the window is grabbed.
                QApplication::processEvents();
                capturer(d, QStringLiteral("compta_onglet_%1.png").arg(onglet));
            }
            scenario_fini = true;
        };
        auto saisie_equilibree = [&](QWidget* w) {
            auto* e = qobject_cast<EcritureDialog*>(w);
            QVERIFY(e);
            // A successful save has already closed the dialog, so the guard acts only when a check
            // failed and left it open; otherwise the click that opened it would not return.
            const auto fermer = qScopeGuard([e] {
                if (e->isVisible())
                    e->reject();
            });
            QCOMPARE(e->parentWidget()->window(), w->parentWidget()->window());
            taper(e, QStringLiteral("Apport"), QStringLiteral("20000"), QStringLiteral("20000"));
            capturer(e, QStringLiteral("compta_saisie.png"));
            QTest::mouseClick(e->findChild<PrimaryButton*>(), Qt::LeftButton);
        };
        auto saisie_desequilibree = [&](QWidget* w) {
            auto* e = qobject_cast<EcritureDialog*>(w);
            QVERIFY(e);
            taper(e, QStringLiteral("Erreur"), QStringLiteral("1000"), QStringLiteral("900"));
            QTest::mouseClick(e->findChild<PrimaryButton*>(), Qt::LeftButton);
            // The error message has been answered by then, and the dialog must still be open so
            // that the user can correct the entry. The step then closes it itself to give control
            // back to the accounting window.
            QVERIFY(e->isVisible());
            e->reject();
        };
        // The order is that in which the windows appear, not that in which the steps end: the
        // first step ends after all the others.
        test_support::PiloteModal pilote(
            {dans_la_fenetre, saisie_equilibree, test_support::ok, saisie_desequilibree, test_support::ok});
        QTest::mouseClick(carte, Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
        QVERIFY(scenario_fini);
        // Windows are recorded by title and message boxes as title and text joined by "|". The
        // exact list also proves that no further window came between these.
        QCOMPARE(pilote.vus, (QStringList{QStringLiteral("💰 Comptabilité - PelvorPOS 360"),
                                          QStringLiteral("Nouvelle écriture comptable"),
                                          QStringLiteral("Succès|Écriture enregistrée"),
                                          QStringLiteral("Nouvelle écriture comptable"),
                                          QStringLiteral("Erreur|Écriture déséquilibrée : Débit = 1000, Crédit = 900")}));
        // In the shop's file: the typed entry and its lines, not the refused one.
        QCOMPARE(stocke(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE libelle = ? AND piece = ?"),
                        {QStringLiteral("Apport"), QStringLiteral("PC-1")}),
                 1);
        QCOMPARE(stocke(QStringLiteral("SELECT SUM(l.debit) FROM lignes_ecriture l JOIN ecritures e ON "
                                       "l.ecriture_id = e.id WHERE e.libelle = ?"),
                        {QStringLiteral("Apport")}),
                 20000);
        // The refused entry was given its own label, so that any trace of it can be counted apart
        // from the saved one.
        QCOMPARE(stocke(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE libelle = ?"), {QStringLiteral("Erreur")}),
                 0);
    }

    // F5 in expert mode, per role: the tabs of the pages the role holds,
    // the export buttons only with "export".
    void f5_par_role_data()
    {
        // Each row below runs f5_par_role once, with a new user and a new main window but the same
        // database.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("onglets");
        QTest::addColumn<bool>("exporter");
        QTest::newRow("comptable") << QStringLiteral("comptable") << TOUS_LES_ONGLETS << true;
        QTest::newRow("gestion_stock") << QStringLiteral("gestion_stock") << QStringList{"📊 Tableau de Bord"} << false;
    }
    void f5_par_role()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, onglets);
        QFETCH(bool, exporter);
        qint64 id = 0;
        // The role is part of the user's name, which keeps the names distinct between rows:
        // u_comptable, then u_gestion_stock.
        session_scope([&](Session& s) { id = test_support::creer_utilisateur(s, QStringLiteral("u_") + role, role).id; });
        MainWindow fenetre(id, QStringLiteral("Awa"), role);
        fenetre.show();
        fenetre.activateWindow();
        // Keyboard shortcuts need an active window, so F5 is sent only after the window has become
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        QStringList vus;
        QList<bool> exports_visibles;
        bool ouverte = false;
        test_support::PiloteModal pilote({[&](QWidget* w) {
            auto* d = qobject_cast<ComptaDialog*>(w);
            // Set before the first check, so the window closes even if the cast fails and the key
            // press that opened it can return.
            const auto fermer = qScopeGuard([w] { w->close(); });
            QVERIFY(d);
            // Its pages are built in turns of their own: at a loaded
            // machine's pace, within the entry's CTest limit.
            ouverte = QTest::qWaitFor([d] { return d->pages_construites(); }, 200000);
            vus = titres(d->tabs);
            // isHidden tells whether a button was hidden on purpose; isVisible would also be false
            // for buttons on tabs that are not in front. A hidden button adds false to the list,
            // so the empty list expected without the right means that no such button exists at
            // all.
            for (ExportIconButton* b : d->findChildren<ExportIconButton*>())
                exports_visibles << !b->isHidden();
            for (PageComptable* p : d->pages())
                QCOMPARE(p->export_autorise(), exporter);
            // Calls the export directly, without its button: the method itself must refuse. The
            // pointer is tested first because a role may not have the journal page.
            if (d->journal_widget && !exporter) {
                d->journal_widget->_exporter();
                QVERIFY(!d->journal_widget->export_dialog);
            }
        }});
        QTest::keyClick(&fenetre, Qt::Key_F5);
        QTRY_VERIFY(pilote.fini());
        QVERIFY(ouverte);
        QCOMPARE(vus, onglets);
        // The journal, ledger, trial balance, balance sheet and income
        // statement each have one.
        QCOMPARE(exports_visibles, QList<bool>(exporter ? 5 : 0, true));
    }

    // Each page says "Chargement…" when first shown, then shows what the
    // shop's file holds: an entry of last year (read from the store) and a
    // sale of today.
    void pages_depuis_la_base()
    {
        const QDate aujourdhui = QDate::currentDate();
        // Last year, within the ledger's year back.
        QDate l_an_dernier = aujourdhui.addYears(-1).addDays(1);
        // On 31 December 2025 the line above gives 1 January 2025, which is in the current year;
        // the date then falls back to 31 December 2024. The entry must be in last year and still
        // within the ledger's period.
        if (l_an_dernier.year() == aujourdhui.year())
            l_an_dernier = QDate(aujourdhui.year() - 1, 12, 31);
        qint64 comptable = 0;
        Produit riz;
        session_scope([&](Session& s) {
            comptable = test_support::creer_utilisateur(s, QStringLiteral("fatou"), QStringLiteral("comptable")).id;
            riz = test_support::creer_produit_avec_sous_unites(s, 30.0);
        });
        using comptabilite_pelvor::modeles::Ecriture;
        using comptabilite_pelvor::modeles::LigneEcriture;
        // Posted through the books' own service, because this entry needs a past date while the
        // sale below is posted at today's.
        const auto r = m_boutique.livres->integration().enregistrer(
            Ecriture(l_an_dernier, QStringLiteral("Apport ancien"),
                     {LigneEcriture::au_debit(QStringLiteral("571"), 7000),
                      LigneEcriture::au_credit(QStringLiteral("101"), 7000)},
                     QStringLiteral("OD")));
        QVERIFY2(r.succes(), qPrintable(r.message));
        VenteController vente(comptable);
        vente.ajouter_produit(riz.id, riz.nom, QString(), 2, QStringLiteral("Unité"), 600);
        QVERIFY(vente.valider_vente(InfosPaiement{}));

        // The expected figures are read from the database instead of being written down, since
        // entries from earlier slots remain. Cash on 571, for instance, is 450 + 20000 + 7000 +
        // 1200 = 28650 after a full run, but 8200 if this slot runs alone.
        const QString debut_annee = QDate(aujourdhui.year(), 1, 1).toString(Qt::ISODate);
        const QString jour = aujourdhui.toString(Qt::ISODate);
        const QString sur_l_annee = QStringLiteral(" FROM lignes_ecriture l JOIN ecritures e ON l.ecriture_id = e.id "
                                                   "WHERE e.date BETWEEN ? AND ?");
        const qint64 ecritures_annee =
            stocke(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE date BETWEEN ? AND ?"), {debut_annee, jour});
        const qint64 lignes_annee = stocke(QStringLiteral("SELECT COUNT(*)") + sur_l_annee, {debut_annee, jour});
        const qint64 debits_annee = stocke(QStringLiteral("SELECT SUM(l.debit)") + sur_l_annee, {debut_annee, jour});
        // No date limit: last year's 7000 counts in the present cash balance, unlike in the totals
        // of the year above.
        const qint64 caisse = stocke(QStringLiteral("SELECT SUM(debit) - SUM(credit) FROM lignes_ecriture "
                                                    "WHERE compte = '571'"),
                                     {});
        const qint64 caisse_an_dernier =
            stocke(QStringLiteral("SELECT SUM(l.debit) - SUM(l.credit) FROM lignes_ecriture l JOIN ecritures e "
                                  "ON l.ecriture_id = e.id WHERE l.compte = '571' AND e.date <= ?"),
                   {QDate(aujourdhui.year() - 1, 12, 31).toString(Qt::ISODate)});
        // The ledger looks one year back from today, so this period differs from the calendar year
        // used for the journal.
        const qint64 mouvements_caisse =
            stocke(QStringLiteral("SELECT COUNT(*) FROM lignes_ecriture l JOIN ecritures e ON l.ecriture_id = e.id "
                                  "WHERE l.compte = '571' AND e.date BETWEEN ? AND ?"),
                   {aujourdhui.addYears(-1).toString(Qt::ISODate), jour});
        const qint64 resultat = stocke(QStringLiteral("SELECT SUM(CASE WHEN l.compte LIKE '7%' THEN l.credit - l.debit "
                                                      "WHEN l.compte LIKE '6%' THEN l.debit - l.credit ELSE 0 END)")
                                           + sur_l_annee,
                                       {debut_annee, jour});
        // Guards the comparisons below: without entries this year, or with other cash posted
        // before it, they could agree while proving nothing.
        QVERIFY(ecritures_annee > 0 && caisse_an_dernier == 7000);

        MainWindow fenetre(comptable, QStringLiteral("Fatou"), QStringLiteral("comptable"));
        fenetre.show();
        fenetre.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        bool fini = false;
        test_support::PiloteModal pilote({[&](QWidget* w) {
            auto* d = qobject_cast<ComptaDialog*>(w);
            const auto fermer = qScopeGuard([w] { w->close(); });
            QVERIFY(d);
            QTRY_VERIFY(d->pages_construites());
            // Starts at 1 to leave out the dashboard, whose tab is not checked for a loading
            // message.
            for (int i = 1; i < d->tabs->count(); ++i) {
                d->set_current_tab(i);
                auto* page = qobject_cast<PageComptable*>(d->tabs->currentWidget());
                QVERIFY(page);
                if (page != d->grand_livre_widget) {   // nothing to read before an account is chosen
                    // Checked right after the tab is chosen, before events run again; a wait
                    // placed before this line could let the read finish and the message disappear.
                    QVERIFY2(page->chargement_label->isVisible(), qPrintable(d->tabs->tabText(i)));
                    QCOMPARE(page->chargement_label->text(), QStringLiteral("Chargement…"));
                }
                QVERIFY(lue(*page));
                QVERIFY(!page->chargement_label->isVisible());
            }
            QCOMPARE(test_support::lignes(d->ecriture_widget->table), int(ecritures_annee));
            QTableView* journal = d->journal_widget->table;
            // One row per entry line plus a total row. Rows count from 0, so with 6 lines the
            // total is row 6, where the debit sum is read next.
            QCOMPARE(test_support::lignes(journal), int(lignes_annee) + 1);
            QCOMPARE(test_support::cellule(journal, int(lignes_annee), 5), grouped_comma(double(debits_annee)));
            QTableWidget* balance = d->balance_widget->table;
            const int r = int(colonne(balance, 0).indexOf(QStringLiteral("571")));
            QVERIFY(r >= 0);
            QCOMPARE(balance->item(r, 5)->text(), grouped_comma(double(caisse)));
            QTableWidget* bilan = d->bilan_widget->table;
            // Total assets can equal cash only as long as 571 is the one asset account with a
            // balance; a posting to another asset would break this check.
            QCOMPARE(bilan->item(bilan->rowCount() - 2, 1)->text(), grouped_comma(double(caisse)));
            QVERIFY2(d->compte_resultat_widget->resultat_label->text().endsWith(
                         QStringLiteral(" de ") + grouped_comma(double(resultat)) + QStringLiteral(" FCFA")),
                     qPrintable(d->compte_resultat_widget->resultat_label->text()));

            // Earlier than the loaded year: read from the store on the worker.
            d->set_current_tab(3);
            GrandLivreWidget* gl = d->grand_livre_widget;
            gl->combo_compte->setCurrentIndex(gl->combo_compte->findText(QStringLiteral("   571 - "),
                                                                          Qt::MatchStartsWith));
            QVERIFY(lue(*gl));
            // The ledger shows two rows besides the movements: 4 movements on 571 make 6 rows.
            QCOMPARE(test_support::lignes(gl->table), int(mouvements_caisse) + 2);
            d->set_current_tab(5);
            // Changing the date alone must start a new read, as the refresh button is not used. At
            // the end of last year only the old entry counts, so the total falls to 7000.
            d->bilan_widget->date_bilan->set_date(QDate(aujourdhui.year() - 1, 12, 31));
            QVERIFY(lue(*d->bilan_widget));
            QCOMPARE(bilan->item(bilan->rowCount() - 2, 1)->text(), grouped_comma(double(caisse_an_dernier)));
            fini = true;
        }});
        QTest::keyClick(&fenetre, Qt::Key_F5);
        // The step reads every tab in turn, which can take longer than the usual five seconds of
        // QTRY_VERIFY.
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 30000);
        QVERIFY(fini);
    }

    // Last, as its loss would change the figures the tests above expect.
    // Every tab read, then a purchase typed by hand in the entries tab: the
    // balance sheet shows the new result as soon as its tab is chosen,
    // without its refresh button; and a sale made while it is on screen
    // shows there too.
    void bilan_apres_une_saisie()
    {
        const auto [admin, riz] = test_support::gerant_et_produit(QStringLiteral("awa"));
        MainWindow fenetre(admin, QStringLiteral("Awa"), QStringLiteral("admin"));
        QVERIFY(test_support::montrer_a_l_ecran(fenetre));
        DashboardCard* carte = test_support::carte_du_tableau(fenetre, QStringLiteral("compta"));
        QVERIFY(carte);
        bool fini = false;
        auto dans_la_fenetre = [&](QWidget* w) {
            auto* d = qobject_cast<ComptaDialog*>(w);
            QVERIFY(d);
            const auto fermer = qScopeGuard([d] { d->reject(); });
            QTRY_VERIFY(d->pages_construites());
            d->move(0, 0);
            d->resize(1366, 768);
            lire_les_onglets(d);
            QTableWidget* bilan = d->bilan_widget->table;
            // Only differences from this figure are checked, so results left by the earlier slots
            // do not matter.
            const qint64 avant = resultat_du_bilan(bilan);
            d->set_current_tab(1);
            QTest::mouseClick(d->ecriture_widget->btn_add, Qt::LeftButton);
            // The balance sheet was read before the purchase, so its old figure is out of date at
            // this point; choosing the tab must be enough to replace it.
            d->set_current_tab(5);
            QVERIFY(lue(*d->bilan_widget));
            // The purchase debits expense account 601 and so lowers the result by its full amount:
            // from 1650 it would go to -86625.
            QCOMPARE(resultat_du_bilan(bilan), avant - 88275);
            QApplication::processEvents();
            capturer(d, QStringLiteral("compta_bilan_apres_saisie.png"));

            VenteController vente(admin);
            vente.ajouter_produit(riz.id, riz.nom, QString(), 3, QStringLiteral("Unité"), 150);
            QVERIFY(vente.valider_vente(InfosPaiement{}));
            // Nothing is clicked after the sale, so the new figure arrives by itself a little
            // later and has to be waited for. The sale adds 3 × 150 = 450: from -86625 to -86175.
            QTRY_COMPARE(resultat_du_bilan(bilan), avant - 88275 + 450);
            QVERIFY(lue(*d->bilan_widget));
            QApplication::processEvents();
            capturer(d, QStringLiteral("compta_bilan_apres_vente.png"));
            fini = true;
        };
        auto saisie = [&](QWidget* w) {
            auto* e = qobject_cast<EcritureDialog*>(w);
            QVERIFY(e);
            const auto fermer = qScopeGuard([e] {
                if (e->isVisible())
                    e->reject();
            });
            // Debits 601 and credits 401, so no cash moves and the whole amount goes into the
            // result.
            taper(e, QStringLiteral("Achat fournisseur"), QStringLiteral("88275"), QStringLiteral("88275"),
                  QStringLiteral("601"), QStringLiteral("401"), QStringLiteral("PC-2"));
            QTest::mouseClick(e->findChild<PrimaryButton*>(), Qt::LeftButton);
        };
        test_support::PiloteModal pilote({dans_la_fenetre, saisie, test_support::ok});
        QTest::mouseClick(carte, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 30000);
        QVERIFY(fini);
        // The last window must be the success message; a refusal would have left an error there
        // instead.
        QCOMPARE(pilote.vus.last(), QStringLiteral("Succès|Écriture enregistrée"));
    }
};

// Creates the QApplication that widgets need and runs the slots in the order they are declared.
// The .moc include has to follow, because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstComptaEcran)
#include "tst_compta_ecran.moc"
