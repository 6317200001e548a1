// The general ledger tab: the account list by class, the choice of an
// account, the movements with their totals and the balance's side, and a
// failing reload that keeps what was shown. The movements are read on a
// worker: the tests wait for each read.
#include "comptabilite_pelvor/livres_test.h"
#include "comptabilite_pelvor/plan_test.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/boutique_comptable.h"
#include "support/pages_comptables.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "support/vue_table.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/comptabilite/grand_livre_widget.h"
#include "ui/widgets/inputs/date_input.h"

#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QtTest>

#include <spdlog/spdlog.h>

using namespace comptabilite_pelvor;
using livres_test::C;
using livres_test::D;

using test_support::cellule;
using test_support::lignes;
using test_support::lue;
using test_support::role;

namespace {

// The year is read once, when the program starts, so every day that jour_neuf gives out falls in
// the same year.
const int ANNEE = QDate::currentDate().year();

// Selects the list's item of account `code`, and waits for its movements.
void choisir(GrandLivreWidget& w, const QString& code)
{
    // The match is on the code kept in the item's data, because the text adds an indent and a
    // label to it: "   471 - Débiteurs et créditeurs divers" for 471.
    for (int i = 0; i < w.combo_compte->count(); ++i)
        if (w.combo_compte->itemData(i).toMap().value(QStringLiteral("code")).toString() == code) {
            // Changing the index is what starts the read, so the wait has to come after it. The
            // return then keeps a found account from reaching the QFAIL below.
            w.combo_compte->setCurrentIndex(i);
            QVERIFY(lue(w));
            return;
        }
    // QFAIL and QVERIFY return from this helper only: the failure is recorded, but the calling
    // test still runs its next lines.
    QFAIL(qPrintable(QStringLiteral("compte absent de la liste : ") + code));
}

// Narrows the page to one day, so that it shows only what the case posted on that day. The cases
// call it before choisir, whose wait then covers a read made with the final dates.
void periode(GrandLivreWidget& w, const QDate& jour)
{
    w.date_debut->set_date(jour);
    w.date_fin->set_date(jour);
}

} // namespace

// The cases share one set of books, and nothing removes an entry between them. A case that posts
// therefore takes its own day from jour_neuf and narrows the page to it; posting on a day already
// used would change the row counts and totals of another case.
class TstGrandLivreWidget : public QObject {
    Q_OBJECT

    test_support::LivresEnMemoire m_livres;
    // Days already given out: 0 gives 1 January, 1 gives 2 January. A data-driven case runs once
    // per row and takes a day each time, so the six rows of solde use six days.
    int m_jour = 0;

    // A new day of this year for each case, so cases do not see each other.
    QDate jour_neuf() { return QDate(ANNEE, 1, 1).addDays(m_jour++); }

    // Each call must pass lines whose debits equal their credits, as all the cases here do. A
    // refused entry fails the test with the books' own message, rather than later as a wrong row
    // count.
    void poster(const QDate& jour, std::vector<LigneEcriture> lignes, const QString& journal = QStringLiteral("OD"))
    {
        const auto r = m_livres.integration->enregistrer(Ecriture(jour, QStringLiteral("Opération"), std::move(lignes), journal));
        QVERIFY2(r.succes(), qPrintable(r.message));
    }

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        m_livres.ouvrir();
    }
    void cleanupTestCase()
    {
        m_livres.fermer();
    }

    void ouverture()
    {
        GrandLivreWidget w;
        QCOMPARE(w.date_debut->get_date(), QDate::currentDate().addYears(-1));
        QCOMPARE(w.date_fin->get_date(), QDate::currentDate());
        QCOMPARE(w.combo_compte->currentIndex(), 0);
        QCOMPARE(w.title_label->text(), QStringLiteral("GRAND LIVRE"));
        QCOMPARE(lignes(w.table), 1);
        // With no account chosen the table has a single row, whose first cell is spread over six
        // columns to carry the message.
        QCOMPARE(w.table->columnSpan(0, 0), 6);
        QCOMPARE(cellule(w.table, 0, 0), QStringLiteral("🔍 Veuillez sélectionner un compte"));
        // 29 February: the day before, a year back, exists every year.
        QCOMPARE(QDate(2028, 2, 29).addYears(-1), QDate(2027, 2, 28));
    }

    // The list holds the whole chart (some 1 400 accounts): with it open,
    // an account's text as the list shows it, typed ("   471"), then
    // Return, chooses that account.
    void compte_tape_dans_la_liste()
    {
        // The page has to be shown and exposed first: the popup and the keys sent to it need a
        // real window on screen.
        GrandLivreWidget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.combo_compte->count() > 1000);
        w.combo_compte->setFocus();
        w.combo_compte->showPopup();
        QTRY_VERIFY(w.combo_compte->view()->isVisible());
        // The keys go to the popup's view, which gathers them into one prefix search. The three
        // spaces count, since each account's text starts with them. "   471" would also begin the
        // text of a longer code such as 4711, so the choice relies on the shorter code being
        // listed first.
        QTest::keyClicks(w.combo_compte->view(), QStringLiteral("   471"));
        QTest::keyClick(w.combo_compte->view(), Qt::Key_Return);
        QCOMPARE(w.combo_compte->currentData().toMap().value(QStringLiteral("code")).toString(), QStringLiteral("471"));
        QCOMPARE(w.combo_compte->currentText(), QStringLiteral("   471 - Débiteurs et créditeurs divers"));
        // The choice also started a read, which is waited for before the page is destroyed.
        QVERIFY(lue(w));
    }

    void liste_par_classe()
    {
        GrandLivreWidget w;
        // The real chart's loader is kept aside while seven accounts, given out of order, fill the
        // list. It is put back right after the fill, as the checks below read only the combo's
        // items.
        const auto chart = w.service->chargeur;
        w.service->chargeur = plan_test::charge({{"99", "ACTIF", nullptr, 1, true},
                                                 {"401", "PASSIF", nullptr, 1, true},
                                                 {"2", "ACTIF", nullptr, 1, false},
                                                 {"1011", "PASSIF", nullptr, 1, true},
                                                 {"9", "ACTIF", nullptr, 1, true},
                                                 {"21", "ACTIF", nullptr, 1, true},
                                                 {"101", "PASSIF", nullptr, 1, true}});
        w._charger_comptes();
        w.service->chargeur = chart;
        const QString sep(18, QChar(0x2500));
        // Thirteen items, from 0 to 12. A separator stands between two groups but not after the
        // last, and a class without accounts gets no header. Codes sort as text, so 101 comes
        // before 1011. Class 9 is listed under the same header as class 4, after 401.
        const QStringList attendus = {
            QStringLiteral("🏦 -- Sélectionner un compte --"), QStringLiteral("🏛️ CAPITAUX PROPRES"),
            QStringLiteral("   101 - Compte 101"), QStringLiteral("   1011 - Compte 1011"), sep,
            QStringLiteral("🏭 IMMOBILISATIONS"), QStringLiteral("   2 - Compte 2"), QStringLiteral("   21 - Compte 21"), sep,
            QStringLiteral("🤝 TIERS"), QStringLiteral("   401 - Compte 401"), QStringLiteral("   9 - Compte 9"),
            QStringLiteral("   99 - Compte 99")};
        QStringList vus;
        QStringList types;
        for (int i = 0; i < w.combo_compte->count(); ++i) {
            vus << w.combo_compte->itemText(i);
            types << w.combo_compte->itemData(i).toMap().value(QStringLiteral("type")).toString();
        }
        QCOMPARE(vus, attendus);
        QCOMPARE(types.at(1), GrandLivreWidget::ITEM_ENTETE);
        QCOMPARE(types.at(4), GrandLivreWidget::ITEM_SEPARATEUR);
        QCOMPARE(types.at(12), GrandLivreWidget::ITEM_COMPTE);
        // Account 99 sits in the group of class 4, yet its data still says class 9: the grouping
        // does not alter the account's own class.
        QCOMPARE(w.combo_compte->itemData(12).toMap().value(QStringLiteral("classe")).toString(), QStringLiteral("9"));
    }

    void entete_garde_le_compte()
    {
        const QDate jour = jour_neuf();
        poster(jour, {D("571", 300), C("701", 300)});
        GrandLivreWidget w;
        periode(w, jour);
        choisir(w, QStringLiteral("571"));
        QCOMPARE(w.title_label->text(), QStringLiteral("GRAND LIVRE • 571"));
        // The whole stored label, cut only by its room.
        const QString libelle = w.combo_compte->currentData().toMap().value(QStringLiteral("libelle")).toString();
        // The label is wrapped in the Unicode marks U+2068 and U+2069, which isolate its text
        // direction from the words around it. They are invisible but part of the string, so the
        // comparison needs them.
        QCOMPARE(w.compte_info_label->text(), QStringLiteral("💰 571 - \u2068%1\u2069").arg(libelle));
        // One movement, then the TOTAL row and the balance row.
        QCOMPARE(lignes(w.table), 3);
        // A header, then a separator: the account stays.
        for (const QString& type : {GrandLivreWidget::ITEM_ENTETE, GrandLivreWidget::ITEM_SEPARATEUR}) {
            // The search starts at 1 because item 0 is the prompt. It has no upper bound: it
            // relies on the full chart having at least one header and one separator.
            int i = 1;
            while (w.combo_compte->itemData(i).toMap().value(QStringLiteral("type")).toString() != type)
                ++i;
            w.combo_compte->setCurrentIndex(i);
            QCOMPARE(w.current_compte, std::optional(QStringLiteral("571")));
            QCOMPARE(w.title_label->text(), QStringLiteral("GRAND LIVRE • 571"));
            QCOMPARE(lignes(w.table), 3);
        }
        // Item 0 does clear the account, unlike a header or a separator. The nature stays at
        // ACTIF, the value left by 571, while the table returns to its one message row and the
        // balance to zero.
        w.combo_compte->setCurrentIndex(0);
        QVERIFY(!w.current_compte);
        QCOMPARE(w.current_nature, std::optional(QStringLiteral("ACTIF")));
        QCOMPARE(lignes(w.table), 1);
        QCOMPARE(w.solde_label->text(), QStringLiteral("0 FCFA"));
    }

    // The side of a balance that is not zero follows the larger sum, whatever the account's
    // nature, and the amount is shown without a sign. Only a zero balance falls back on the
    // account's usual side.
    void solde_data()
    {
        QTest::addColumn<QString>("compte");
        QTest::addColumn<qint64>("debits");
        QTest::addColumn<qint64>("credits");
        QTest::addColumn<QString>("debits_texte");
        QTest::addColumn<QString>("cote");
        QTest::addColumn<QString>("montant");
        QTest::addColumn<QString>("solde_label");
        // 150,000 of debits less 50,000 of credits leaves 100,000 on the debit side.
        QTest::newRow("actif débiteur") << "571" << qint64(150000) << qint64(50000) << "150,000" << "SOLDE DÉBITEUR" << "100,000"
                                        << "100,000 FCFA (Débiteur)";
        QTest::newRow("passif créditeur") << "401" << qint64(30000) << qint64(80000) << "30,000" << "SOLDE CRÉDITEUR" << "50,000"
                                          << "50,000 FCFA (Créditeur)";
        // The same account with 10,000 of debits and 30,000 of credits: 20,000 on the credit side,
        // though 571 is an asset account.
        QTest::newRow("actif créditeur") << "571" << qint64(10000) << qint64(30000) << "10,000" << "SOLDE CRÉDITEUR" << "20,000"
                                         << "20,000 FCFA (Créditeur)";
        QTest::newRow("produit débiteur") << "701" << qint64(30000) << qint64(10000) << "30,000" << "SOLDE DÉBITEUR" << "20,000"
                                          << "20,000 FCFA (Débiteur)";
        // Debits and credits both at 5,000 leave zero. The charge account then reads debit, and
        // the product account in the next row reads credit.
        QTest::newRow("charge soldée") << "601" << qint64(5000) << qint64(5000) << "5,000" << "SOLDE DÉBITEUR" << "0"
                                       << "0 FCFA (Débiteur)";
        QTest::newRow("produit soldé") << "701" << qint64(5000) << qint64(5000) << "5,000" << "SOLDE CRÉDITEUR" << "0"
                                       << "0 FCFA (Créditeur)";
    }
    void solde()
    {
        QFETCH(QString, compte);
        QFETCH(qint64, debits);
        QFETCH(qint64, credits);
        QFETCH(QString, debits_texte);
        QFETCH(QString, cote);
        QFETCH(QString, montant);
        QFETCH(QString, solde_label);
        const QDate jour = jour_neuf();
        // The array must outlive the two calls below, since constData only points into it.
        const QByteArray c = compte.toLatin1();
        // Two entries, each balanced against 4711: the first carries the tested account's debits,
        // the second its credits. Their journals differ, AC then VT, because the colour checks
        // below tell the two rows apart by journal.
        poster(jour, {D(c.constData(), debits), C("4711", debits)}, QStringLiteral("AC"));
        poster(jour, {D("4711", credits), C(c.constData(), credits)}, QStringLiteral("VT"));
        GrandLivreWidget w;
        periode(w, jour);
        choisir(w, compte);
        QTableView* t = w.table;
        // Rows 0 and 1 are the movements in the order posted, row 2 is the TOTAL and row 3 the
        // balance.
        QCOMPARE(lignes(t), 4);
        QCOMPARE(cellule(t, 0, 0), jour.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(cellule(t, 0, 4), debits_texte);
        // The side a movement does not use shows "0", not an empty cell.
        QCOMPARE(cellule(t, 0, 5), QStringLiteral("0"));
        QCOMPARE(role(t, 0, 1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkBlue));
        QCOMPARE(role(t, 1, 1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGreen));
        QCOMPARE(role(t, 0, 4, Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkRed));
        QVERIFY(role(t, 3, 2, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(cellule(t, 2, 2), QStringLiteral("TOTAL"));
        QCOMPARE(cellule(t, 3, 2), cote);
        QCOMPARE(cellule(t, 3, 4), montant);
        QCOMPARE(w.solde_label->text(), solde_label);
        QCOMPARE(w.total_debit_label->text(), debits_texte + QStringLiteral(" FCFA"));
        // The sized columns hold every cell, the balance row's included.
        for (int c : {0, 1, 2, 4})
            for (int r = 0; r < lignes(t) - 1; ++r)
                QVERIFY2(t->columnWidth(c) >= t->sizeHintForIndex(t->model()->index(r, c)).width(),
                         qPrintable(QStringLiteral("colonne %1, ligne %2").arg(c).arg(r)));
        // The balance row is a translucent orange, not an opaque dark red.
        const QColor fond = role(t, 3, 0, Qt::BackgroundRole).value<QColor>();
        QCOMPARE(fond.alpha(), 0x20);
        // The mask drops the alpha byte, already checked above, so that only red, green and blue
        // are compared.
        QCOMPARE(fond.rgb() & 0xffffff, QColor(0xff, 0x99, 0x00).rgb() & 0xffffff);
    }

    void moins_de_mouvements_ensuite()
    {
        const QDate jour = jour_neuf();
        // Ten movements on 521 and then three on 411, so the second account fills fewer rows than
        // the first: 10 + 2 = 12, then 3 + 2 = 5.
        for (int i = 1; i <= 10; ++i)
            poster(jour, {D("521", i), C("4711", i)});
        for (int i = 1; i <= 3; ++i)
            poster(jour, {D("411", i), C("4711", i)});
        GrandLivreWidget w;
        periode(w, jour);
        choisir(w, QStringLiteral("521"));
        QCOMPARE(lignes(w.table), 12);
        choisir(w, QStringLiteral("411"));
        QCOMPARE(lignes(w.table), 5);
        // Only the balance row is merged, its first two cells.
        for (int r = 0; r < 4; ++r)
            QCOMPARE(w.table->columnSpan(r, 0), 1);
        // The balance row moved from row 11 to row 4, and row 0 once held the message spread over
        // the table. Merges left over from either earlier content would show up in these span
        // checks.
        QCOMPARE(w.table->columnSpan(4, 0), 2);
        QCOMPARE(w.table->columnSpan(4, 2), 1);
        QCOMPARE(cellule(w.table, 4, 2), QStringLiteral("SOLDE DÉBITEUR"));
        // A period without movement: the message, the figures at zero.
        w.date_debut->set_date(jour.addDays(-400));
        // The start is moved back before the end, so the period is never reversed on the way. Both
        // dates fall before 1 January of this year, where no case posts.
        w.date_fin->set_date(jour.addDays(-390));
        QVERIFY(lue(w));
        QCOMPARE(lignes(w.table), 1);
        QCOMPARE(cellule(w.table, 0, 0), QStringLiteral("📭 Aucun mouvement pour le compte 411"));
        QCOMPARE(w.total_debit_label->text(), QStringLiteral("0 FCFA"));
    }

    void export_et_bouton_actualiser()
    {
        GrandLivreWidget w;
        {
            // The pilot is set up before the call so that it is there when the box opens. It notes
            // the box as "title|text", which is the form compared below.
            test_support::PiloteModal pilote({test_support::ok});
            w._exporter();
            QTRY_VERIFY(pilote.fini());
            QCOMPARE(pilote.vus, QStringList{QStringLiteral("Attention|Aucun compte sélectionné")});
        }
        choisir(w, QStringLiteral("571"));
        {
            test_support::PiloteModal pilote({test_support::ok});
            w._exporter();
            QTRY_VERIFY(pilote.fini());
            QCOMPARE(pilote.vus, QStringList{QStringLiteral("Export|📎 Export Excel/PDF - Fonctionnalité à venir")});
        }
        // A double click reloads once: the button rests for half a second.
        w._refresh_with_animation();
        QVERIFY(!w.btn_refresh->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(w.btn_refresh->isEnabled(), 2000);
    }

    void echec_garde_l_affichage()
    {
        const QDate jour = jour_neuf();
        poster(jour, {D("571", 2500), C("701", 2500)});
        GrandLivreWidget w;
        periode(w, jour);
        choisir(w, QStringLiteral("571"));
        QCOMPARE(lignes(w.table), 3);
        ComptabiliteIntegration* livres = w.service->integration;
        // With no books behind the service, the next reload has to fail. The table was filled
        // beforehand so that there is something to keep.
        w.service->integration = nullptr;
        test_support::PiloteModal pilote({test_support::ok});
        // Moving the end date is what starts the reload. The failure has to be met before set_date
        // returns, because the next line puts the books back.
        w.date_fin->set_date(jour.addDays(1));
        w.service->integration = livres;
        QTRY_VERIFY(pilote.fini());
        QCOMPARE(pilote.vus, QStringList{QStringLiteral("Erreur|Comptabilité non disponible : le grand livre n'a pas été "
                                                        "actualisé.")});
        QCOMPARE(lignes(w.table), 3);
        QCOMPARE(cellule(w.table, 0, 4), QStringLiteral("2,500"));
        QCOMPARE(w.total_debit_label->text(), QStringLiteral("2,500 FCFA"));
    }
};

QTEST_MAIN(TstGrandLivreWidget)
#include "tst_grand_livre_widget.moc"
