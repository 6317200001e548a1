// The purchase history tab over purchases written as the shop stores them:
// which purchases each period lists on a fixed day, in what order, the
// amounts and statuses it shows, the search that narrows without reading the
// database, the row boxes and a failing load.
#include "core/controllers/achat_controllers.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/captures.h"
#include "support/fixtures_produit.h"
#include "support/fixtures_factures.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/achats/historique_achat_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

using achats::HistoriqueAchatWidget;
using Pilote = test_support::PiloteModal;
using test_support::executer_sql;
using test_support::inserer_facture;
using test_support::inserer_fournisseur;

// Cells are built row by row on demand, so the row is built before it is read. A missing item
// gives an empty string, the same as an item without text; a check that no item exists must ask
// the table directly.
QString cellule(HistoriqueAchatWidget& w, int row, int col)
{
    w.materialiser_ligne(row);
    return w.table->item(row, col) ? w.table->item(row, col)->text() : QString();
}

// Reads the numbers in the order of the table, so comparing the list checks the sorting as well as
// the content.
QList<qint64> ids(HistoriqueAchatWidget& w)
{
    QList<qint64> out;
    for (int r = 0; r < w.table->rowCount(); ++r)
        out << cellule(w, r, 0).toLongLong();
    return out;
}

// The buttons live in a container widget in column 6 and are found by object name. The row must
// exist, since its container is used without a test.
QPushButton* bouton(HistoriqueAchatWidget& w, int row, const char* nom)
{
    w.materialiser_ligne(row);
    return w.table->cellWidget(row, 6)->findChild<QPushButton*>(QLatin1String(nom));
}

// Without a fourth argument the purchase has no supplier. An invalid `paye` stands for an amount
// that was never recorded, and a null date for a missing one.
qint64 achat(double total, const QVariant& paye, const QString& date, const QVariant& fournisseur = {})
{
    return inserer_facture(QStringLiteral("ACHAT"), total, paye, date, {}, fournisseur);
}

} // namespace

// The widget loads its rows when it is built, so each slot stores its purchases first and creates
// the widget afterwards. What is stored later shows only after another load.
class TestHistoriqueAchat : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    ProcessSignals m_signals;

    void vider() { test_support::vider_tables({QStringLiteral("Factures"), QStringLiteral("Fournisseurs")}); }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init()
    {
        vider();
        // The clock is shared by all widgets of this class and the period slot replaces it. It is
        // put back before each slot and each data row, or a fixed day would leak into the next
        // ones.
        HistoriqueAchatWidget::horloge() = [] { return QDate::currentDate(); };
    }

    // Each period on a fixed day lists these purchases, in this order (by
    // name: the day and time stamped).
    void periodes_data()
    {
        QTest::addColumn<QDate>("aujourdhui");
        QTest::addColumn<QString>("periode");
        QTest::addColumn<QStringList>("listes");
        const QDate le10(2026, 3, 10);
        // Only "Tous" lists the purchase without a date, and it comes last; no period can contain
        // it.
        QTest::newRow("tous") << le10 << "Tous"
                              << QStringList{"10 23:59 bis", "10 23:59", "09 23:59", "03 00:00", "02 23:59",
                                             "01 08:00", "08/02", "07/02", "sans date"};
        QTest::newRow("aujourd'hui jusqu'à minuit") << le10 << "Aujourd'hui" << QStringList{"10 23:59 bis", "10 23:59"};
        // Seven days back from 10 March is 3 March, included from 00:00:00. The purchase of 2
        // March at 23:59:59 misses it by one second.
        QTest::newRow("7 jours: huit jours") << le10 << "7 jours"
                                             << QStringList{"10 23:59 bis", "10 23:59", "09 23:59", "03 00:00"};
        // February 2026 has 28 days, so thirty days before 10 March is 8 February: that day is in,
        // and 7 February at 23:59:59 is out.
        QTest::newRow("30 jours") << le10 << "30 jours"
                                  << QStringList{"10 23:59 bis", "10 23:59", "09 23:59", "03 00:00", "02 23:59",
                                                 "01 08:00", "08/02"};
        QTest::newRow("ce mois") << le10 << "Ce mois"
                                 << QStringList{"10 23:59 bis", "10 23:59", "09 23:59", "03 00:00", "02 23:59",
                                                "01 08:00"};
        // The purchases of 2 to 10 March are later than this "today" and are left out: the month
        // runs up to the current day, not to its end.
        QTest::newRow("ce mois le premier") << QDate(2026, 3, 1) << "Ce mois" << QStringList{"01 08:00"};
        QTest::newRow("aujourd'hui le premier") << QDate(2026, 3, 1) << "Aujourd'hui" << QStringList{"01 08:00"};
        // An empty list also fixes the footer, which must read "0 achat(s)" and "Total: 0 FCFA".
        QTest::newRow("rien dans la période") << QDate(2025, 1, 1) << "Aujourd'hui" << QStringList{};
    }
    void periodes()
    {
        QFETCH(QDate, aujourdhui);
        QFETCH(QString, periode);
        QFETCH(QStringList, listes);
        const std::pair<const char*, const char*> stamps[] = {
            {"10 23:59", "2026-03-10 23:59:59"}, {"09 23:59", "2026-03-09 23:59:59"},
            {"03 00:00", "2026-03-03 00:00:00"}, {"02 23:59", "2026-03-02 23:59:59"},
            {"01 08:00", "2026-03-01 08:00:00"}, {"08/02", "2026-02-08 10:00:00"},
            {"07/02", "2026-02-07 23:59:59"},    {"sans date", nullptr},
            {"10 23:59 bis", "2026-03-10 23:59:59"},   // same stamp, numbered later: listed first
        };
        // Links each generated number to its name, so the expected lists do not depend on the
        // numbers the database gives.
        QMap<qint64, QString> noms;
        for (const auto& [nom, date] : stamps)
            noms[achat(1000, 0, date ? QString::fromLatin1(date) : QString())] = QString::fromUtf8(nom);
        // A sale on a listed day: if it got through, it would show as "?" in the list and change
        // the count and the total.
        inserer_facture(QStringLiteral("VENTE"), 500, 500, QStringLiteral("2026-03-10 12:00:00"));
        // Set before the widget is built, so its first load already uses this day.
        HistoriqueAchatWidget::horloge() = [aujourdhui] { return aujourdhui; };

        HistoriqueAchatWidget w;
        w.periode_filter->setCurrentText(periode);
        QStringList vus;
        for (qint64 id : ids(w))
            vus << noms.value(id, QStringLiteral("?"));
        QCOMPARE(vus, listes);
        QCOMPARE(w.nb_achats->text(), QString::number(listes.size()) + QStringLiteral(" achat(s)"));
        // Every purchase is worth 1000, so the total follows from the count: nine rows under
        // "Tous" give 9,000.
        QCOMPARE(w.total_achats->text(), QStringLiteral("Total: %1 FCFA").arg(grouped_comma(double(listes.size()) * 1000)));
    }

    // One purchase: its amount columns and status, as the table shows them.
    void montants_et_statuts_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QVariant>("paye");
        QTest::addColumn<QString>("total_vu");
        QTest::addColumn<QString>("paye_vu");
        QTest::addColumn<QString>("statut");
        QTest::addColumn<QString>("couleur");
        // Paying more than the total counts as paid, and the paid column shows the full 60,000
        // without capping it.
        QTest::newRow("payé au-delà") << 50000.0 << QVariant(60000.0) << "50,000 FCFA" << "60,000 FCFA" << "Payé" << "#10b981";
        // A missing paid amount is shown and judged as zero.
        QTest::newRow("rien de payé, montant absent") << 10000.0 << QVariant() << "10,000 FCFA" << "0 FCFA" << "Impayé" << "#ef4444";
        QTest::newRow("partiel") << 20000.0 << QVariant(5000.0) << "20,000 FCFA" << "5,000 FCFA" << "Partiel (15,000 F)" << "#f59e0b";
        // The status uses the exact amounts and only the display is rounded: 9999.6 reads 10,000,
        // but 0.4 is still due, so the row stays partial with a remainder shown as 0.
        QTest::newRow("reste de 0,4") << 10000.0 << QVariant(9999.6) << "10,000 FCFA" << "10,000 FCFA" << "Partiel (0 F)" << "#f59e0b";
        // Nothing was paid, yet nothing is due either: the zero remainder decides, not the zero
        // payment.
        QTest::newRow("tout à zéro") << 0.0 << QVariant(0.0) << "0 FCFA" << "0 FCFA" << "Payé" << "#10b981";
        // Halves go to the even neighbour: 1000.5 gives 1,000 here and 1001.5 gives 1,002 in the
        // next row.
        QTest::newRow("demi vers le pair, bas") << 1000.5 << QVariant(0.0) << "1,000 FCFA" << "0 FCFA" << "Impayé" << "#ef4444";
        QTest::newRow("demi vers le pair, haut") << 1001.5 << QVariant(0.0) << "1,002 FCFA" << "0 FCFA" << "Impayé" << "#ef4444";
    }
    void montants_et_statuts()
    {
        QFETCH(double, total);
        QFETCH(QVariant, paye);
        QFETCH(QString, total_vu);
        QFETCH(QString, paye_vu);
        QFETCH(QString, statut);
        QFETCH(QString, couleur);
        achat(total, paye, QStringLiteral("2024-05-03 14:22:11"));
        HistoriqueAchatWidget w;
        // Holds for each data row because init empties the tables before every one of them.
        QCOMPARE(w.table->rowCount(), 1);
        QCOMPARE(cellule(w, 0, 1), QStringLiteral("2024-05-03 14:22:11"));
        QCOMPARE(cellule(w, 0, 3), total_vu);
        // The total keeps one colour whatever the status; only the status cell changes its own.
        QCOMPARE(w.table->item(0, 3)->foreground().color(), QColor(QStringLiteral("#0A7F24")));
        QCOMPARE(cellule(w, 0, 4), paye_vu);
        QCOMPARE(cellule(w, 0, 5), statut);
        QCOMPARE(w.table->item(0, 5)->foreground().color(), QColor(couleur));
        QVERIFY(!w.table->item(0, 7));
    }

    // The supplier's name and every value are text: the table and the
    // details box show "<b>x</b>" as typed. A row's buttons show the purchase
    // as it was loaded.
    void details_et_impression()
    {
        const qint64 f = inserer_fournisseur(QStringLiteral("<b>x</b>"));
        const qint64 avec = achat(10000, 15000, QStringLiteral("2024-05-03 14:22:11"), f);
        // Paid amount, date and supplier are all missing, so this one row covers each fallback: "0
        // FCFA" for the amount and "-" for the other two.
        const qint64 sans = achat(2500, QVariant(), QString());
        HistoriqueAchatWidget w;
        QCOMPARE(ids(w), (QList<qint64>{avec, sans}));
        QCOMPARE(cellule(w, 0, 2), QStringLiteral("<b>x</b>"));
        QCOMPARE(cellule(w, 1, 2), QStringLiteral("-"));
        QCOMPARE(cellule(w, 1, 1), QStringLiteral("-"));
        // Changes both stored totals after the load. A box that read the database again would show
        // 1 instead of 10,000 and 2,500.
        executer_sql(QStringLiteral("UPDATE \"Factures\" SET \"Total_Montant\" = 1"));

        // One answer for each box, in the order of the three clicks below.
        Pilote p({test_support::ok, test_support::ok, test_support::ok});
        bouton(w, 0, "btn_view")->click();
        bouton(w, 1, "btn_view")->click();
        bouton(w, 1, "btn_print")->click();
        QTRY_VERIFY(p.fini());
        // The box text is compared character for character, so the indentation of twelve spaces
        // and the line breaks are part of what is expected.
        const QString I(12, QLatin1Char(' '));
        auto texte = [&](const QStringList& valeurs) {
            const QStringList labels{"Facture N°:", "Date:", "Fournisseur:", "Total:", "Payé:", "Reste:", "Type:"};
            QString t = QStringLiteral("\n");
            for (int i = 0; i < labels.size(); ++i)
                t += I + QStringLiteral("<b>") + labels[i] + QStringLiteral("</b> \u2068") + valeurs[i]
                     + QStringLiteral("\u2069<br>\n");
            return t + I;
        };
        // The box mixes bold labels with values, so it is read as rich text and the supplier's
        // name has to be escaped to appear as typed; the table cell above holds the raw name. The
        // remainder is 10,000 - 15,000 = -5,000 and is not raised to zero.
        QCOMPARE(p.vus.value(0), QStringLiteral("Détails Achat #%1|").arg(avec)
                                     + texte({QString::number(avec), "2024-05-03 14:22:11", "&lt;b&gt;x&lt;/b&gt;",
                                              "10,000 FCFA", "15,000 FCFA", "-5,000 FCFA", "ACHAT"}));
        // Without a recorded payment the whole 2,500 remains due.
        QCOMPARE(p.vus.value(1), QStringLiteral("Détails Achat #%1|").arg(sans)
                                     + texte({QString::number(sans), "-", "-", "2,500 FCFA", "0 FCFA", "2,500 FCFA", "ACHAT"}));
        QCOMPARE(p.vus.value(2),
                 QStringLiteral("Impression|Impression de la facture #%1...\n(Fonctionnalité à venir)").arg(sans));
    }

    // Typing narrows the rows read at the last load (number, date, supplier,
    // case ignored) and reads nothing: a purchase stored meanwhile appears
    // only at the next load, the text still applied.
    void recherche_sans_requete()
    {
        const qint64 sodima = inserer_fournisseur(QStringLiteral("Sodima"));
        const qint64 bara = inserer_fournisseur(QStringLiteral("Bara"));
        const qint64 a = achat(10000, 2000, QStringLiteral("2026-03-09 10:00:00"), sodima);
        const qint64 b = achat(5000, 0, QStringLiteral("2026-03-08 10:00:00"), bara);
        const qint64 c = achat(7000, 0, QStringLiteral("2026-03-07 10:00:00"), sodima);
        HistoriqueAchatWidget w;
        w.resize(900, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Asks the table directly: the helpers above would build the row themselves and hide
        // whether showing the window was enough.
        QTRY_VERIFY(w.table->cellWidget(2, 6));   // the rows in view get their cells
        QCOMPARE(w.total_achats->text(), QStringLiteral("Total: 22,000 FCFA"));

        // The newest purchase, from a supplier that matches the text typed next. It would come
        // first in the list, so its absence shows that typing did not read the database.
        const qint64 d = achat(1000, 0, QStringLiteral("2026-03-10 10:00:00"), sodima);
        QTest::keyClicks(w.search_input, QStringLiteral("SODI"));
        QCOMPARE(ids(w), (QList<qint64>{a, c}));
        // The footer adds up only the rows left by the search: 10,000 + 7,000, without the 5,000
        // from Bara.
        QCOMPARE(w.total_achats->text(), QStringLiteral("Total: 17,000 FCFA"));
        QCOMPARE(w.nb_achats->text(), QStringLiteral("2 achat(s)"));
        // Part of the date is enough, and only one of the loaded purchases has "03-08" in it.
        w.search_input->setText(QStringLiteral("03-08"));
        QCOMPARE(ids(w), QList<qint64>{b});
        w.search_input->setText(QString::number(c));
        // Only checked for presence, because the digits of a number can also occur in the dates or
        // numbers of other rows.
        QVERIFY(ids(w).contains(c));
        QVERIFY(!ids(w).contains(d));
        w.search_input->setText(QStringLiteral("zzz"));
        QCOMPARE(w.table->rowCount(), 0);
        QCOMPARE(w.total_achats->text(), QStringLiteral("Total: 0 FCFA"));
        QCOMPARE(w.nb_achats->text(), QStringLiteral("0 achat(s)"));

        w.search_input->setText(QStringLiteral("sodima"));
        QCOMPARE(ids(w), (QList<qint64>{a, c}));
        // "Tous" is already current, and choosing it again would signal no change. Going through
        // another period forces a new load, which brings in the fourth purchase.
        w.periode_filter->setCurrentText(QStringLiteral("30 jours"));
        w.periode_filter->setCurrentText(QStringLiteral("Tous"));
        QCOMPARE(ids(w), (QList<qint64>{d, a, c}));
        w.search_input->clear();
        QCOMPARE(ids(w), (QList<qint64>{d, a, b, c}));
    }

    // A load that fails leaves the rows and the footer as they were.
    void chargement_en_echec()
    {
        achat(10000, 0, QStringLiteral("2026-03-09 10:00:00"));
        HistoriqueAchatWidget w;
        QCOMPARE(w.table->rowCount(), 1);
        // With the table renamed, the query of the next load fails.
        executer_sql(QStringLiteral("ALTER TABLE \"Factures\" RENAME TO \"Factures_x\""));
        w.btn_refresh->click();
        // Renamed back before any check, so a failing check cannot leave the following slots
        // without their table.
        executer_sql(QStringLiteral("ALTER TABLE \"Factures_x\" RENAME TO \"Factures\""));
        QCOMPARE(w.table->rowCount(), 1);
        QCOMPARE(cellule(w, 0, 3), QStringLiteral("10,000 FCFA"));
        QCOMPARE(w.total_achats->text(), QStringLiteral("Total: 10,000 FCFA"));
    }

    // A purchase recorded by the purchase controller is in today's list.
    void achat_enregistre_du_jour()
    {
        const qint64 f = inserer_fournisseur(QStringLiteral("Sodima"));
        // The product starts with a stock of 0, which does not prevent a purchase.
        const qint64 p = session_scope([](Session& s) { return test_support::creer_produit_avec_sous_unites(s, 0).id; });
        AchatController ctrl;
        LigneAchat l;
        l.produit_id = p;
        l.quantite = 3;
        l.quantite_base = 3;
        l.unite = QStringLiteral("Unité");
        l.prix_unitaire = 2500;
        // The line is worth 3 x 2500 = 7500 and 2500 of it is paid, which leaves the 5,000 of the
        // status checked below.
        const qint64 id = ctrl.ajouter_achat(f, {l}, 2500.0, std::nullopt, QStringLiteral("CREDIT_PARTIEL"));
        HistoriqueAchatWidget w;
        // Uses the real day, restored by init, because the controller stamps the purchase itself.
        w.periode_filter->setCurrentText(QStringLiteral("Aujourd'hui"));
        QCOMPARE(ids(w), QList<qint64>{id});
        QCOMPARE(cellule(w, 0, 2), QStringLiteral("Sodima"));
        QCOMPARE(cellule(w, 0, 5), QStringLiteral("Partiel (5,000 F)"));
    }

    // Pictures for whoever checks its looks (PELVOR_CAPTURES=folder); no text of it cut.
    void textes_entiers()
    {
        QStringList coupes;
        const qint64 f = inserer_fournisseur(QStringLiteral("Grossiste Exemple"));
        const qint64 g = inserer_fournisseur(QStringLiteral("Boulangerie Modèle"));
        const QDate j = QDate::currentDate();
        // One purchase a day going back, mixing the cases that need width. Every third one is
        // multiplied by 100 and fully paid: i = 6 gives 12500 x 7 x 100 = 8,750,000. Of the
        // others, odd ones are unpaid and even ones partly paid, so i = 2 is 37,500 with 10,000
        // paid. Multiples of 8 have no supplier, and the other multiples of 4 have the second one.
        for (int i = 0; i < 30; ++i)
            achat(12500.0 * (i % 7 + 1) * (i % 3 ? 1 : 100), i % 3 == 0 ? QVariant(12500.0 * (i % 7 + 1) * 100)
                                                                         : QVariant(i % 2 ? 0.0 : 10000.0),
                  j.addDays(-i).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:3%1:00").arg(i % 10),
                  i % 4 ? QVariant(f) : (i % 8 ? QVariant(g) : QVariant()));
        HistoriqueAchatWidget w;
        w.resize(1100, 620);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        coupes << test_support::capturer(w, QStringLiteral("historique_achats"));
        // On failure the message lists the reported texts, one to a line.
        QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestHistoriqueAchat)
#include "tst_historique_achat.moc"
