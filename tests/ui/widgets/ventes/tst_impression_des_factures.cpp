// The invoices' three print roads (the journal's row, its batch "Imprimer",
// the details window) on a private CUPS scheduler whose queue accepts jobs,
// refuses them or is stopped: a print is announced only once the queue took
// the job, a refused or held one is said with its reason and leaves no job
// behind; with no office printer the print goes to the file the export
// names, and the notice says where.
#include "core/db/session.h"
#include "core/platform/spooler.h"
#include "core/signals/global_signals.h"
#include "support/captures.h"
#include "support/cups_prive.h"
#include "support/fixtures_factures.h"
#include "support/pdf_texte.h"
#include "support/test_support.h"
#include "ui/widgets/components/vente_table.h"
#include "ui/widgets/dialogs/choix_imprimante.h"
#include "ui/widgets/ventes/journal_vente.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace test_support;

namespace {

enum class Route { Journal, Lot, Details };

// The notice a road ends on: its text, and whether it reads as a failure.
struct Annonce {
    QString texte;
    bool erreur = false;
    QString titre;   // the box's title (the details window)
};

Annonce imprimer_par(Route route, JournalVenteDialog& j)
{
    if (route == Route::Details) {
        VenteDetailsDialog d(j.filtered_ventes.at(0));
        d.show();
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("btn_print")), Qt::LeftButton);
        QMessageBox* box = d.dernier_message();
        if (!box)
            return {QStringLiteral("(aucune boîte)"), true, QString()};
        test_support::capturer(*box, QStringLiteral("impression_") + QString::fromUtf8(QTest::currentDataTag()));
        Annonce a{box->text(), box->icon() != QMessageBox::Information, box->windowTitle()};
        box->close();
        return a;
    }
    if (route == Route::Lot) {
        QTest::mouseClick(j.btn_print, Qt::LeftButton);
    } else {
        QTableWidget* t = j.vente_table->table();
        QTest::mouseClick(t->cellWidget(0, 7)->findChild<QPushButton*>(QStringLiteral("btn_imprimer")),
                          Qt::LeftButton);
    }
    test_support::capturer(j, QStringLiteral("impression_") + QString::fromUtf8(QTest::currentDataTag()));
    return {j.dernier_message(), j.dernier_message_erreur(), QString()};
}

} // namespace

class TstImpressionDesFactures : public QObject {
    Q_OBJECT

    ProcessSignals m_signaux;
    std::unique_ptr<TempShopDatabase> m_base;

private slots:
    void init()
    {
        m_base = std::make_unique<TempShopDatabase>();
        const QString aujourdhui = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        inserer_facture(QStringLiteral("VENTE"), 10000, 10000, aujourdhui + QStringLiteral(" 09:00:00"),
                        inserer_client(QStringLiteral("Alpha Commerce")), {}, 7);
        inserer_facture(QStringLiteral("VENTE"), 5000, 0, aujourdhui + QStringLiteral(" 10:00:00"), {}, {}, 8);
    }

    void cleanup()
    {
        impression_a4::dialogue() = [](QWidget*, QPrinter&) { return false; };
    }

    void file_d_impression_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<QString>("etat");    // "accepte", "refuse", "arretee", "sans pilote"
        QTest::addColumn<QString>("raison");  // empty: the print goes
        const std::pair<const char*, Route> routes[] = {
            {"journal", Route::Journal}, {"lot", Route::Lot}, {"détails", Route::Details}};
        for (const auto& [nom, route] : routes) {
            QTest::addRow("%s, file qui accepte", nom) << int(route) << "accepte" << "";
            QTest::addRow("%s, file qui refuse", nom) << int(route) << "refuse" << "l'imprimante refuse les travaux";
            QTest::addRow("%s, file arrêtée", nom) << int(route) << "arretee" << "l'imprimante est arrêtée";
            // A queue that cannot take a PDF (no filter to convert it) refuses the document itself.
            QTest::addRow("%s, file sans pilote du PDF", nom)
                << int(route) << "sans pilote"
                << "l'imprimante ne sait pas imprimer ce document (aucun pilote ne le convertit)";
        }
    }
    void file_d_impression()
    {
        QFETCH(int, route);
        QFETCH(QString, etat);
        QFETCH(QString, raison);
        CupsPrive cups;
        CUPS_PRIVE_PRET(cups);
        const QString file = QStringLiteral("Bureau");
        QVERIFY(cups.ajouter_file_a4(file, true, etat != QLatin1String("sans pilote")));
        if (etat == QLatin1String("refuse"))
            QVERIFY(cups.refuser(file));
        else if (etat == QLatin1String("arretee"))
            QVERIFY(cups.arreter(file));
        impression_a4::dialogue() = [&](QWidget*, QPrinter& p) {
            p.setOutputFormat(QPrinter::NativeFormat);
            p.setPrinterName(file);
            return true;
        };
        JournalVenteDialog j;
        j.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j));
        QCOMPARE(j.filtered_ventes.size(), size_t(2));
        const QStringList avant = cups.titres_de_tous(file);

        const Annonce a = imprimer_par(Route(route), j);
        const QStringList nouveaux = cups.titres_de_tous(file).mid(avant.size());
        if (raison.isEmpty()) {
            QVERIFY2(!a.erreur, qPrintable(a.texte));
            const QStringList attendus = Route(route) == Route::Lot
                ? QStringList{QStringLiteral("Facture FAC-0008"), QStringLiteral("Facture FAC-0007")}
                : QStringList{QStringLiteral("Facture ") + j.filtered_ventes.at(0).invoice};
            QCOMPARE(nouveaux, attendus);
            const QList<QByteArray> recus = cups.travaux(int(attendus.size()));
            QCOMPARE(recus.size(), attendus.size());
            for (const QByteArray& recu : recus)
                QVERIFY(recu.startsWith("%PDF"));
            QVERIFY2(a.texte.contains(QStringLiteral("envoyée")), qPrintable(a.texte));
            return;
        }
        QVERIFY2(a.erreur, qPrintable(a.texte));
        QCOMPARE(a.texte, QStringLiteral("L'impression sur « Bureau » a échoué : %1.").arg(raison));
        QVERIFY(a.titre != QLatin1String("Succès"));
        if (etat == QLatin1String("sans pilote")) {
            // Its job was created, then refused its document: nothing printed.
            QCOMPARE(cups.travaux(1, 1000), QList<QByteArray>{});
            return;
        }
        // A stopped queue would have held it.
        QCOMPARE(nouveaux, QStringList{});
    }

    // A queue set to refuse jobs after its state was read: the job Qt's
    // engine creates as the painter ends is refused, and only libcups's
    // answer on the painting thread tells (Qt's own state says nothing).
    void refus_a_la_creation_du_travail()
    {
        CupsPrive cups;
        CUPS_PRIVE_PRET(cups);
        QVERIFY(cups.ajouter_file_a4(QStringLiteral("Bureau"), true));
        QVERIFY(cups.refuser(QStringLiteral("Bureau")));
        docs::Document d;
        d.ajouter(docs::Paragraphe(QStringLiteral("Facture FAC-0001"), docs::StyleParagraphe{}));
        QPrinter imprimante(QPrinter::HighResolution);
        imprimante.setPrinterName(QStringLiteral("Bureau"));
        const docs::Resultat sans_controle = d.imprimer(imprimante, QStringLiteral("Facture FAC-0001"));
        QVERIFY(sans_controle.ok);   // what Qt alone lets a program believe
        const docs::Resultat r = d.imprimer(imprimante, QStringLiteral("Facture FAC-0001"),
                                            {{}, [] { return platform::refus_du_dernier_envoi(); }});
        QCOMPARE(r.message, QStringLiteral("L'impression sur « Bureau » a échoué : l'imprimante refuse les travaux."));
        QCOMPARE(cups.titres_de_tous(QStringLiteral("Bureau")), QStringList{});
    }

    // No office printer: Qt's dialog offers a file, named after the invoice
    // in the folder its export writes; the notice names the file written.
    void vers_un_fichier_data()
    {
        QTest::addColumn<int>("route");
        QTest::newRow("journal") << int(Route::Journal);
        QTest::newRow("lot") << int(Route::Lot);
        QTest::newRow("détails") << int(Route::Details);
    }
    void vers_un_fichier()
    {
        QFETCH(int, route);
        CupsPrive cups;
        CUPS_PRIVE_PRET(cups);
        QVERIFY(cups.ajouter_file(QStringLiteral("Caisse"), true));   // the raw ticket queue only
        QStringList proposes;
        impression_a4::dialogue() = [&](QWidget*, QPrinter& p) {
            proposes << (p.outputFormat() == QPrinter::PdfFormat ? p.outputFileName() : p.printerName());
            return true;
        };
        JournalVenteDialog j;
        const FicheVente premiere = j.filtered_ventes.at(0);

        const Annonce a = imprimer_par(Route(route), j);
        QVERIFY2(!a.erreur, qPrintable(a.texte));
        QCOMPARE(proposes, QStringList{chemin_pdf_facture(premiere)});
        QVERIFY(QFileInfo(chemin_pdf_facture(premiere)).fileName() == QStringLiteral("facture_FAC-0008.pdf"));
        const std::vector<FicheVente> ecrites = Route(route) == Route::Lot ? j.filtered_ventes
                                                                           : std::vector<FicheVente>{premiere};
        for (const FicheVente& v : ecrites) {
            const QString chemin = chemin_pdf_facture(v);
            QVERIFY2(texte_pdf(chemin).contains(v.invoice), qPrintable(chemin));
        }
        const QString dossier = QDir::toNativeSeparators(QFileInfo(chemin_pdf_facture(premiere)).absolutePath());
        if (Route(route) == Route::Lot)
            QCOMPARE(a.texte, QStringLiteral("2 facture(s) enregistrée(s) dans « %1 »").arg(dossier));
        else
            QVERIFY2(a.texte.contains(QStringLiteral("FAC-0008"))
                         && a.texte.contains(QStringLiteral("enregistrée dans « %1 »")
                                                 .arg(QDir::toNativeSeparators(chemin_pdf_facture(premiere)))),
                     qPrintable(a.texte));
        QCOMPARE(cups.titres_de_tous(QStringLiteral("Caisse")), QStringList{});
    }
};

QTEST_MAIN(TstImpressionDesFactures)
#include "tst_impression_des_factures.moc"
