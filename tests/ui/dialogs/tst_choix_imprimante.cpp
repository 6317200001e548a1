// The A4 print dialog over a private CUPS scheduler whose queues are a raw
// ticket printer and office printers: the dialog the user gets starts on the
// system's default printer when it can take an A4 page, else on an office
// printer, else on none; never on the raw ticket queue, which would refuse.
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "support/cups_prive.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/dialogs/choix_imprimante.h"

#include <QComboBox>
#include <QDialog>
#include <QPrinter>
#include <QtTest>

class TstChoixImprimante : public QObject {
    Q_OBJECT
    test_support::TempShopDatabase m_db;

private slots:
    void preselection_data()
    {
        QTest::addColumn<QStringList>("tickets");   // raw queues
        QTest::addColumn<QStringList>("bureau");    // office queues
        QTest::addColumn<QString>("defaut");
        QTest::addColumn<QString>("reglage");       // the settings' ticket printer
        QTest::addColumn<QString>("attendu");       // empty: no printer, the PDF file
        QTest::newRow("tickets par défaut")
            << QStringList{"Caisse"} << QStringList{"Bureau"} << "Caisse" << "" << "Bureau";
        QTest::newRow("bureau par défaut")
            << QStringList{"Caisse"} << QStringList{"Bureau", "Compta"} << "Compta" << "" << "Compta";
        QTest::newRow("tickets seuls") << QStringList{"Caisse"} << QStringList{} << "Caisse" << "" << "";
        // The ticket printer named in the settings is refused whatever its driver.
        QTest::newRow("imprimante des tickets des réglages par défaut")
            << QStringList{} << QStringList{"Ticket80", "Bureau"} << "Ticket80" << "Ticket80" << "Bureau";
    }
    void preselection()
    {
        QFETCH(QStringList, tickets);
        QFETCH(QStringList, bureau);
        QFETCH(QString, defaut);
        QFETCH(QString, reglage);
        QFETCH(QString, attendu);
        test_support::CupsPrive cups;
        CUPS_PRIVE_PRET(cups);
        for (const QString& nom : tickets)
            QVERIFY(cups.ajouter_file(nom, nom == defaut));
        for (const QString& nom : bureau)
            QVERIFY(cups.ajouter_file_a4(nom, nom == defaut));
        session_scope([&](Session& s) {
            Parametre::set(s, QStringLiteral("impression"), QStringLiteral("nom_imprimante"), reglage);
        });

        // The dialog the user meets, read and closed.
        QString montre;
        QStringList offertes;
        test_support::PiloteModal pilote({[&](QWidget* w) {
            if (auto* liste = w->findChild<QComboBox*>(QStringLiteral("printers"))) {
                montre = liste->currentText();
                for (int i = 0; i < liste->count(); ++i)
                    offertes << liste->itemText(i);
            }
            static_cast<QDialog*>(w)->reject();
        }});
        QPrinter imprimante(QPrinter::HighResolution);
        const impression_a4::Choix choix = impression_a4::choisir_imprimante(nullptr, imprimante, QStringLiteral("facture.pdf"));
        QTRY_VERIFY(pilote.fini());
        QVERIFY(!choix.ok);
        QVERIFY(choix.message.isEmpty());
        QVERIFY2(offertes.contains(defaut), qPrintable(offertes.join(QLatin1Char('|'))));
        if (attendu.isEmpty()) {
            // No printer: the dialog's last entry, the PDF file.
            QCOMPARE(montre, offertes.last());
            QVERIFY2(!tickets.contains(montre) && !bureau.contains(montre), qPrintable(montre));
        } else {
            QCOMPARE(montre, attendu);
        }
    }
};

QTEST_MAIN(TstChoixImprimante)
#include "tst_choix_imprimante.moc"
