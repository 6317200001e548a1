// The sales journal over a real shop file: loading by date range, the
// in-memory filters and their cards, a sale validated while it is open (then
// found, opened and written), the details, the row and header outputs and
// their notices.
#include "core/controllers/vente_controllers.h"
#include "core/db/models/parametre.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "core/signals/journal_vente_signals.h"
#include "support/captures.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_factures.h"
#include "support/pdf_texte.h"
#include "support/test_support.h"
#include "ui/widgets/components/vente_card.h"
#include "ui/widgets/components/vente_table.h"
#include "ui/widgets/dialogs/choix_imprimante.h"
#include "ui/widgets/ventes/journal_vente.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace test_support;

namespace {

// Builds the "yyyy-MM-dd HH:mm:ss" text the fixtures store, from today plus decalage days:
// jour(-2) is 10:00:00 the day before yesterday. Dates relative to today keep the sales inside the
// journal's opening range whenever the tests run.
QString jour(int decalage, const char* heure = "10:00:00")
{
    return QDate::currentDate().addDays(decalage).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
        + QString::fromLatin1(heure);
}

// Reads the list left after the filters, in its own order, so comparing it with a literal list
// checks the sort as well as the content.
QStringList numeros(const JournalVenteDialog& j)
{
    QStringList out;
    for (const auto& v : j.filtered_ventes)
        out << v.invoice;
    return out;
}

// Returns the cards' texts as displayed, in the fixed order total, ca, paid, credit. The expected
// lists of filtres_data follow that order: number of sales, turnover, number of sales paid in
// full, amount still owed.
QStringList cartes(const JournalVenteDialog& j)
{
    QStringList out;
    for (const char* k : {"total", "ca", "paid", "credit"})
        out << j.stats_widget->get_card(QString::fromLatin1(k))->value_label->text();
    return out;
}

} // namespace

// Drives a real JournalVenteDialog against a temporary shop. Qt Test calls init before each test
// function and again before each data row, so a sale or a setting written by one test is not there
// for the next. The expected numbers and amounts in the tests come from the sales init inserts.
class TstJournalVente : public QObject {
    Q_OBJECT

    ProcessSignals m_signaux;
    std::unique_ptr<TempShopDatabase> m_base;
    // The seller under whose id vente_validee_pendant_l_ouverture validates its sale; created anew
    // with each shop.
    qint64 m_utilisateur = 0;

private slots:
    void init()
    {
        m_base = std::make_unique<TempShopDatabase>();
        const qint64 alpha = inserer_client(QStringLiteral("Alpha Commerce"));
        // Only this customer gets a phone number, so a search on digits can match Alpha's sales
        // and not Binta's.
        executer_sql(QStringLiteral("UPDATE \"Clients\" SET \"Telephone\" = '0701020304' WHERE \"ID_Client\" = ?"),
                     {alpha});
        const qint64 sans_tel = inserer_client(QStringLiteral("Binta Sarr"));
        // FAC-0007 paid, FAC-0008 pending, FAC-0009 partial (no customer),
        // and an older sale 40 days back, plus a purchase that never shows.
        inserer_facture(QStringLiteral("VENTE"), 10000, 10000, jour(0, "09:00:00"), alpha, {}, 7);
        // One second before midnight: an end bound that stopped at the start of the day, or at
        // 23:59, would lose this sale.
        inserer_facture(QStringLiteral("VENTE"), 5000, 0, jour(-1, "23:59:59"), sans_tel, {}, 8);
        // 2500 invoiced and 1500 paid leaves 1000 owed, which with the 5000 of FAC-0008 makes the
        // 6 000 FCFA of the credit card.
        inserer_facture(QStringLiteral("VENTE"), 2500, 1500, jour(-2), {}, {}, 9);
        // Outside the opening range, though it is paid and belongs to Alpha: it must stay out of
        // the "client" and "Payé" rows and appear only when the start date moves back.
        inserer_facture(QStringLiteral("VENTE"), 800, 800, jour(-40), alpha, {}, 3);
        // The large amount makes a leak plain: counted as a sale, this purchase would change the
        // turnover card as well as the list.
        inserer_facture(QStringLiteral("ACHAT"), 99999, 0, jour(0), {}, {}, 12);
        m_utilisateur = session_scope([](Session& s) { return creer_utilisateur(s).id; });
    }

    void filtres_data()
    {
        QTest::addColumn<QString>("texte");
        // Index in the status box: 0 filters nothing, 1 is "Payé", 2 "En attente", 3 "Partiel".
        QTest::addColumn<int>("statut");
        QTest::addColumn<int>("debut");    // days from today
        QTest::addColumn<int>("fin");
        QTest::addColumn<QStringList>("attendus");
        QTest::addColumn<QStringList>("cartes");
        // Newest sale first: today, yesterday, two days ago. The order follows the dates; the
        // invoice numbers only happen to rise with it.
        const QStringList tous{"FAC-0007", "FAC-0008", "FAC-0009"};
        // 10000 + 5000 + 2500 = 17 500 of turnover; one sale is paid in full; 0 + 5000 + 1000 = 6
        // 000 is owed.
        QTest::newRow("tout") << "" << 0 << -30 << 0 << tous
                              << QStringList{"3", "17 500 FCFA", "1", "6 000 FCFA"};
        QTest::newRow("minuscules") << "fac-0007" << 0 << -30 << 0 << QStringList{"FAC-0007"}
                                    << QStringList{"1", "10 000 FCFA", "1", "0 FCFA"};
        QTest::newRow("blancs autour") << " FAC-0007 " << 0 << -30 << 0 << QStringList{"FAC-0007"}
                                       << QStringList{"1", "10 000 FCFA", "1", "0 FCFA"};
        // Blanks are trimmed before matching, so a search made of nothing else filters nothing.
        QTest::newRow("blancs seuls") << "   " << 0 << -30 << 0 << tous << QStringList{"3", "17 500 FCFA", "1", "6 000 FCFA"};
        QTest::newRow("client") << "alpha" << 0 << -30 << 0 << QStringList{"FAC-0007"}
                                << QStringList{"1", "10 000 FCFA", "1", "0 FCFA"};
        // A sale without a customer is found by the word "inconnu". It is partly paid, so the paid
        // card counts 0 while 1 000 FCFA stays owed.
        QTest::newRow("sans client") << "inconnu" << 0 << -30 << 0 << QStringList{"FAC-0009"}
                                     << QStringList{"1", "2 500 FCFA", "0", "1 000 FCFA"};
        // Matches inside the number: 0701020304 holds "0102" from its third digit.
        QTest::newRow("téléphone") << "0102" << 0 << -30 << 0 << QStringList{"FAC-0007"}
                                   << QStringList{"1", "10 000 FCFA", "1", "0 FCFA"};
        QTest::newRow("Payé") << "" << 1 << -30 << 0 << QStringList{"FAC-0007"}
                              << QStringList{"1", "10 000 FCFA", "1", "0 FCFA"};
        QTest::newRow("En attente") << "" << 2 << -30 << 0 << QStringList{"FAC-0008"}
                                    << QStringList{"1", "5 000 FCFA", "0", "5 000 FCFA"};
        QTest::newRow("Partiel") << "" << 3 << -30 << 0 << QStringList{"FAC-0009"}
                                 << QStringList{"1", "2 500 FCFA", "0", "1 000 FCFA"};
        // Both bounds on yesterday: the end date covers its whole day, up to the sale at 23:59:59.
        QTest::newRow("un jour, 23:59:59 compris") << "" << 0 << -1 << -1 << QStringList{"FAC-0008"}
                                                  << QStringList{"1", "5 000 FCFA", "0", "5 000 FCFA"};
        // A reversed range is neither swapped nor refused: the list is empty and the cards fall to
        // zero.
        QTest::newRow("début après fin") << "" << 0 << 0 << -1 << QStringList{}
                                         << QStringList{"0", "0 FCFA", "0", "0 FCFA"};
        // Going back 45 days takes in the sale of 40 days ago: 17500 + 800 = 18 300 and a second
        // paid sale, with nothing more owed. FAC-0003 comes last because it is the oldest.
        QTest::newRow("début plus tôt: la vente ancienne") << "" << 0 << -45 << 0
                                                           << QStringList{"FAC-0007", "FAC-0008", "FAC-0009", "FAC-0003"}
                                                           << QStringList{"4", "18 300 FCFA", "2", "6 000 FCFA"};
    }
    void filtres()
    {
        QFETCH(QString, texte);
        QFETCH(int, statut);
        QFETCH(int, debut);
        QFETCH(int, fin);
        QFETCH(QStringList, attendus);
        QFETCH(QStringList, cartes);
        JournalVenteDialog j;
        // The state on opening, before a filter is touched: the default range holds the three
        // recent sales and leaves out the old one and the purchase.
        QCOMPARE(numeros(j), (QStringList{"FAC-0007", "FAC-0008", "FAC-0009"}));
        j.date_from->setDate(QDate::currentDate().addDays(debut));
        j.date_to->setDate(QDate::currentDate().addDays(fin));
        j.status_filter->setCurrentIndex(statut);
        QTest::keyClicks(j.search_input, texte);
        QCOMPARE(numeros(j), attendus);
        // The :: is needed: QFETCH declares a local named cartes that hides the helper function.
        QCOMPARE(::cartes(j), cartes);
        // The table must show as many rows as the filtered list holds, since the row buttons act
        // on a sale by its row.
        QCOMPARE(j.vente_table->get_vente_count(), int(attendus.size()));
    }

    void vente_validee_pendant_l_ouverture()
    {
        // Stock of 50 for a sale of 3, at 700 each: the invoice's total is 2 100 FCFA, looked for
        // in the PDF below.
        const qint64 produit = session_scope([](Session& s) {
            Produit p;
            p.nom = QStringLiteral("Sucre");
            p.prix_unitaire = 700;
            p.quantite_base = 50;
            Produit::mapper().insert(s, p);
            return p.id;
        });
        JournalVenteDialog j;
        // Set before the sale, so that the reload it causes has a filter to respect: FAC-0008 and
        // FAC-0009 must not come back with the new sale.
        j.status_filter->setCurrentIndex(1);   // "Payé"
        QTRY_VERIFY(!j.en_chargement());
        VenteController v(m_utilisateur);
        v.ajouter_produit(produit, QStringLiteral("Sucre"), QString(), 3, QStringLiteral("Unité"), 700);
        const auto id = v.valider_vente();
        QVERIFY(id);
        const QString numero = VenteService::numero_facture(*id);
        // The journal is never told directly: validating the sale must make the open window reload
        // by itself, hence the wait rather than an immediate check.
        QTRY_VERIFY(numeros(j).contains(numero));
        // Every load ends with the filter pass: still paid sales only. The fixture's
        // sale is stamped 10:00 today, so the order depends on the hour the test runs.
        const auto triees = [](QStringList l) { l.sort(); return l; };
        const QStringList attendues = triees({numero, QStringLiteral("FAC-0007")});
        QCOMPARE(triees(numeros(j)), attendues);
        QCOMPARE(j.dernier_message(), QStringLiteral("✅ Nouvelle vente enregistrée"));

        // Let the running load end first, so that F5 starts one of its own; the status filter must
        // survive it too.
        QTRY_VERIFY(!j.en_chargement());
        QTest::keyClick(&j, Qt::Key_F5);
        QCOMPARE(triees(numeros(j)), attendues);

        // Found by its number, its invoice opened and written.
        QTest::keyClicks(j.search_input, numero.toLower());
        QCOMPARE(numeros(j), QStringList{numero});
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        QTableWidget* t = j.vente_table->table();
        QString titre;
        // Armed before the click because opening the details blocks in the modal dialog's own
        // event loop, where this timer then fires. It notes the title and closes the dialog; had
        // none opened, titre would stay empty and the comparison fail.
        QTimer::singleShot(100, this, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                titre = w->windowTitle();
                static_cast<QDialog*>(w)->reject();
            }
        });
        QTest::mouseClick(t->cellWidget(0, 7)->findChild<QPushButton*>(QStringLiteral("btn_voir")), Qt::LeftButton);
        // U+2068 and U+2069 isolate the number's text direction inside the title, so they are part
        // of the expected string.
        QCOMPARE(titre, QStringLiteral("Facture \u2068") + numero + QChar(0x2069));
        QTest::mouseClick(t->cellWidget(0, 7)->findChild<QPushButton*>(QStringLiteral("btn_pdf")), Qt::LeftButton);
        QVERIFY(!j.dernier_message_erreur());
        const QString texte = texte_pdf(chemin_pdf_facture(j.filtered_ventes.at(0)));
        QVERIFY2(texte.contains(numero) && texte.contains(QStringLiteral("2 100 FCFA")), qPrintable(texte));
        j.search_input->clear();

        // The module's own signals reload too.
        emit journal_vente_signals().paiement_effectue(8, 1500000.0);
        // Only the signal is emitted, no payment is written: this checks the notice and its
        // format, with commas between thousands where the cards use spaces.
        QCOMPARE(j.dernier_message(), QStringLiteral("💰 Paiement de 1,500,000 FCFA enregistré"));
    }

    // The journal's invoice carries the shop's identity, read by the loader
    // the seller screen's A4 invoice uses (it once read "PELVORPOS" and the
    // software's slogan).
    void facture_avec_identite()
    {
        session_scope([](Session& s) {
            Parametre::set(s, QStringLiteral("entreprise"), QStringLiteral("nom_entreprise"), QStringLiteral("Quincaillerie Awa"));
            Parametre::set(s, QStringLiteral("entreprise"), QStringLiteral("telephone"), QStringLiteral("70 00 11 22"));
        });
        JournalVenteDialog j;
        // Stops here on an empty list, before at(0) would throw.
        QVERIFY(!j.filtered_ventes.empty());
        const QString html = generer_facture_html(j.filtered_ventes.at(0));
        QVERIFY(html.contains(QStringLiteral("Quincaillerie Awa")));
        QVERIFY(html.contains(QStringLiteral("70 00 11 22")));
        QVERIFY(!html.contains(QStringLiteral("Système de Gestion Commerciale")));
    }

    void details_et_sorties()
    {
        JournalVenteDialog j;
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        QTableWidget* t = j.vente_table->table();
        // Finds the button afresh at each call, so no pointer to a cell's widget is kept across a
        // refill of the table. Column 7 holds the row's action buttons.
        const auto bouton = [&](int row, const char* nom) {
            return t->cellWidget(row, 7)->findChild<QPushButton*>(QString::fromLatin1(nom));
        };

        // The eye opens the row's invoice; Esc closes it and the journal stays.
        QString titre;
        // Same order as in the test above: the timer first, then the click that blocks until the
        // dialog is rejected.
        QTimer::singleShot(100, this, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                titre = w->windowTitle();
                static_cast<QDialog*>(w)->reject();
            }
        });
        QTest::mouseClick(bouton(1, "btn_voir"), Qt::LeftButton);
        QCOMPARE(titre, QStringLiteral("Facture \u2068FAC-0008\u2069"));
        QVERIFY(j.isVisible());

        QTest::mouseClick(bouton(0, "btn_pdf"), Qt::LeftButton);
        QVERIFY(!j.dernier_message_erreur());
        const QString chemin = chemin_pdf_facture(j.filtered_ventes.at(0));
        QVERIFY(j.dernier_message().contains(QDir::toNativeSeparators(chemin)));
        const QString texte = texte_pdf(chemin);
        QVERIFY2(texte.contains(QStringLiteral("FAC-0007")) && texte.contains(QStringLiteral("10 000 FCFA")),
                 qPrintable(texte));

        // An A4 invoice goes where the print dialog says (here a PDF file),
        // never to the default printer, which may be the raw ticket queue.
        const QString sortie = m_base->folder() + QStringLiteral("/imprime.pdf");
        int dialogues = 0;
        // Stands in for the print dialog: it counts its calls, sends the output to a PDF in the
        // temporary shop's folder and returns true, as if the user had accepted.
        impression_a4::dialogue() = [&](QWidget*, QPrinter& p) {
            ++dialogues;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(sortie);
            return true;
        };
        QTest::mouseClick(bouton(0, "btn_imprimer"), Qt::LeftButton);
        QVERIFY2(!j.dernier_message_erreur(), qPrintable(j.dernier_message()));
        QVERIFY(texte_pdf(sortie).contains(j.filtered_ventes.at(0).invoice));
        // The whole list: one dialog for the batch.
        QTest::mouseClick(j.btn_print, Qt::LeftButton);
        QVERIFY(!j.dernier_message_erreur());
        // One call for the row's button and one for the batch, although the batch holds three
        // invoices.
        QCOMPARE(dialogues, 2);
        // Closing the dialog prints nothing and is no error.
        const QString avant = j.dernier_message();
        impression_a4::dialogue() = [](QWidget*, QPrinter&) { return false; };
        QTest::mouseClick(bouton(0, "btn_imprimer"), Qt::LeftButton);
        // An unchanged notice shows that the cancelled print announced neither a success nor a
        // failure.
        QCOMPARE(j.dernier_message(), avant);
        // The ticket printer of the settings is never an A4 printer.
        session_scope([](Session& s) {
            Parametre::set(s, QStringLiteral("impression"), QStringLiteral("nom_imprimante"), QStringLiteral("Caisse"));
        });
        // The ticket queue is recognised by the printer name just saved in the settings; another
        // name is not taken for it.
        QVERIFY(impression_a4::est_file_de_tickets(QStringLiteral("Caisse")));
        QVERIFY(!impression_a4::est_file_de_tickets(QStringLiteral("Bureau A4")));
        QTest::mouseClick(j.btn_export, Qt::LeftButton);
        QVERIFY(!j.dernier_message_erreur());
        QVERIFY(j.dernier_message().startsWith(QStringLiteral("3 facture(s) exportée(s)")));

        // Matches no sale, to reach the export of an empty list, which, unlike a cancelled print,
        // is reported as an error.
        QTest::keyClicks(j.search_input, QStringLiteral("zzz"));
        QTest::mouseClick(j.btn_export, Qt::LeftButton);
        QCOMPARE(j.dernier_message(), QStringLiteral("Aucune vente à exporter"));
        QVERIFY(j.dernier_message_erreur());

        // One click must empty the search and bring the three sales back, without a further action
        // to reload.
        QTest::mouseClick(j.btn_reset, Qt::LeftButton);
        QCOMPARE(j.search_input->text(), QString());
        QCOMPARE(numeros(j).size(), 3);
        QCOMPARE(j.dernier_message(), QStringLiteral("✅ Filtres réinitialisés"));

        // The screenshot is taken only when this variable names a folder; an ordinary run skips
        // it. The pending layouts are awaited first so that the picture shows the settled window.
        const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES_DIR");
        if (!dossier.isEmpty()) {
            test_support::attendre_les_mises_en_page(j);
            j.grab().save(dossier + QStringLiteral("/journal_ventes.png"));
        }
        // With no dialog open above it, Esc closes the journal itself, where earlier closing the
        // details left it open.
        QTest::keyClick(&j, Qt::Key_Escape);
        QVERIFY(!j.isVisible());
    }
};

QTEST_MAIN(TstJournalVente)
#include "tst_journal_vente.moc"
