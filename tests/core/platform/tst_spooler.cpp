// Raw jobs through the spooler: the order of the calls, what a failed step
// leaves out, short writes, and the CUPS backend against a private cupsd.
#include "core/platform/spooler.h"
#include "support/cups_prive.h"
#include "support/test_support.h"

#include <QFile>
#include <QtTest>

using namespace platform;

namespace {

// An unreadable file and an empty one both come back as an empty array, so a comparison proves the
// file was there only when the expected bytes are not empty.
QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstSpooler : public QObject {
    Q_OBJECT

private slots:
    void job_complet_dans_l_ordre()
    {
        // Declared before the spooler, so the folder outlives it and the job's file can still be
        // read further down.
        QTemporaryDir dir;
        FileSpooler s(dir.path());
        s.add_printer(QStringLiteral("Caisse 1"), true);
        // The length is given because the data holds a NUL: built from the literal alone, the
        // array would stop after the five bytes 1b 40 61 62 63 and lose the last two.
        const QByteArray data("\x1b@abc\x00\xff", 7);
        send_raw_job(s, QStringLiteral("Caisse 1"), QStringLiteral("Ticket"), data);

        QCOMPARE(s.calls(), QStringList({"OpenPrinter Caisse 1", "StartDocPrinter Caisse 1", "StartPagePrinter Caisse 1",
                                         "WritePrinter Caisse 1", "EndPagePrinter Caisse 1", "EndDocPrinter Caisse 1",
                                         "ClosePrinter Caisse 1"}));
        QCOMPARE(s.jobs().size(), size_t(1));
        QCOMPARE(s.jobs()[0].document, QStringLiteral("Ticket"));
        QCOMPARE(s.jobs()[0].data_type, QStringLiteral("RAW"));
        QCOMPARE(lire(s.jobs()[0].file), data);
        QCOMPARE(s.default_printer(), QStringLiteral("Caisse 1"));
    }

    // Each row names the step made to fail and the exact calls expected. The failing call is
    // itself recorded, and ClosePrinter ends the list whenever the open succeeded.
    void etape_refusee_data()
    {
        QTest::addColumn<QString>("etape");
        QTest::addColumn<QStringList>("appels");
        const QString p = QStringLiteral(" T");
        // Nothing was opened, so there is nothing to close.
        QTest::newRow("open") << "OpenPrinter" << QStringList{"OpenPrinter" + p};
        QTest::newRow("startdoc") << "StartDocPrinter"
                                  << QStringList{"OpenPrinter" + p, "StartDocPrinter" + p, "ClosePrinter" + p};
        // A failed write skips EndPagePrinter and EndDocPrinter: the document is not ended as if
        // it were whole, but the printer is still closed.
        QTest::newRow("write") << "WritePrinter"
                               << QStringList{"OpenPrinter" + p, "StartDocPrinter" + p, "StartPagePrinter" + p,
                                              "WritePrinter" + p, "ClosePrinter" + p};
        // Same seven calls as the "close" row: here the close must still follow an error thrown
        // one step earlier.
        QTest::newRow("enddoc") << "EndDocPrinter"
                                << QStringList{"OpenPrinter" + p, "StartDocPrinter" + p, "StartPagePrinter" + p,
                                               "WritePrinter" + p, "EndPagePrinter" + p, "EndDocPrinter" + p,
                                               "ClosePrinter" + p};
        // The job is complete, yet its close failed: still a failure.
        QTest::newRow("close") << "ClosePrinter"
                               << QStringList{"OpenPrinter" + p, "StartDocPrinter" + p, "StartPagePrinter" + p,
                                              "WritePrinter" + p, "EndPagePrinter" + p, "EndDocPrinter" + p,
                                              "ClosePrinter" + p};
    }

    void etape_refusee()
    {
        QFETCH(QString, etape);
        QFETCH(QStringList, appels);
        QTemporaryDir dir;
        FileSpooler s(dir.path());
        s.add_printer(QStringLiteral("T"));
        // The text set here must reach the caller unchanged, even when ClosePrinter runs after the
        // failure.
        s.fail_step(etape, QStringLiteral("refus du pilote"));
        try {
            send_raw_job(s, QStringLiteral("T"), QStringLiteral("Ticket"), "abc");
            QFAIL("le travail aurait dû échouer");
        } catch (const SpoolerError& e) {
            QCOMPARE(e.texte(), QStringLiteral("refus du pilote"));
        }
        // Compared outside the try, once the exception has left send_raw_job, so the list includes
        // the close made on the way out.
        QCOMPARE(s.calls(), appels);
    }

    void ecriture_partielle_et_imprimante_inconnue()
    {
        QTemporaryDir dir;
        FileSpooler s(dir.path());
        s.add_printer(QStringLiteral("T"));
        // Five bytes are sent with the short write set to 2: the job must throw, leave no entry in
        // jobs(), and close the printer without ending the document.
        s.set_short_write(2);
        QVERIFY_THROWS_EXCEPTION(SpoolerError, send_raw_job(s, QStringLiteral("T"), QStringLiteral("Ticket"), "abcde"));
        QVERIFY(s.jobs().empty());
        QVERIFY(!s.calls().contains(QStringLiteral("EndDocPrinter T")));
        QCOMPARE(s.calls().last(), QStringLiteral("ClosePrinter T"));

        // The short write is still set on this spooler, so the exception's type alone would not
        // tell the two failures apart; the message does.
        try {
            send_raw_job(s, QStringLiteral("Absente"), QStringLiteral("Ticket"), "x");
            QFAIL("imprimante inconnue acceptée");
        } catch (const SpoolerError& e) {
            QCOMPARE(e.texte(), QStringLiteral("l'imprimante « Absente » est introuvable"));
        }
        // No printer was added to this one: asking for the default must throw rather than return
        // an empty name.
        FileSpooler sans(dir.path() + QStringLiteral("/vide"));
        QVERIFY_THROWS_EXCEPTION(SpoolerError, sans.default_printer());
    }

    void cups_file_brute()
    {
        test_support::CupsPrive cups;
        CUPS_PRIVE_PRET(cups);
        // The queue that is not the default is added first, so a backend that just took the first
        // one added would be caught below.
        QVERIFY(cups.ajouter_file(QStringLiteral("Autre")));
        QVERIFY(cups.ajouter_file(QStringLiteral("Tickets"), true));
        auto s = make_system_spooler();

        const auto liste = s->list_printers();
        QCOMPARE(liste.size(), size_t(2));
        QCOMPARE(s->default_printer(), QStringLiteral("Tickets"));
        // The flag in the list must agree with default_printer(); the iterator is checked against
        // end() before it is read.
        const auto it = std::find_if(liste.begin(), liste.end(), [](const PrinterInfo& p) { return p.is_default; });
        QVERIFY(it != liste.end());
        QCOMPARE(it->name, QStringLiteral("Tickets"));

        // Every byte value from 0 to 255 once, so a text conversion or line-ending change on the
        // way to the queue would show in the comparison.
        QByteArray data;
        for (int i = 0; i < 256; ++i)
            data.append(char(i));
        send_raw_job(*s, QStringLiteral("Tickets"), QStringLiteral("Ticket"), data);
        const auto travaux = cups.travaux(1);
        // A wrong size leaves the slot here, before travaux[0] is read.
        QCOMPARE(travaux.size(), 1);
        QCOMPARE(travaux[0], data);
        // The backend has written the job; the scheduler marks it completed a moment later.
        QTRY_COMPARE_WITH_TIMEOUT(cups.titres_termines(QStringLiteral("Tickets")), QStringList{QStringLiteral("Ticket")},
                                  10000);

        QVERIFY_THROWS_EXCEPTION(SpoolerError,
                                 send_raw_job(*s, QStringLiteral("Absente"), QStringLiteral("Ticket"), data));
    }

    // A ticket sent to a queue that refuses jobs, or to a stopped one that
    // would hold it until someone restarts it, is refused before any job
    // is made, with the queue's reason.
    void cups_file_qui_ne_prend_pas_data()
    {
        QTest::addColumn<QString>("etat");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("refuse") << "refuse" << "l'imprimante « Tickets » refuse les travaux";
        QTest::newRow("arrêtée") << "arretee" << "l'imprimante « Tickets » est arrêtée";
    }
    void cups_file_qui_ne_prend_pas()
    {
        QFETCH(QString, etat);
        QFETCH(QString, attendu);
        test_support::CupsPrive cups;
        CUPS_PRIVE_PRET(cups);
        QVERIFY(cups.ajouter_file(QStringLiteral("Tickets"), true));
        // Only "refuse" makes the queue refuse jobs; a row with any other state would stop the
        // queue instead.
        QVERIFY(etat == QLatin1String("refuse") ? cups.refuser(QStringLiteral("Tickets"))
                                                : cups.arreter(QStringLiteral("Tickets")));
        auto s = make_system_spooler();
        try {
            send_raw_job(*s, QStringLiteral("Tickets"), QStringLiteral("Ticket"), "x");
            QFAIL("ticket annoncé imprimé");
        } catch (const SpoolerError& e) {
            QCOMPARE(e.texte(), attendu);
        }
        // The exception alone would not show that nothing was queued: a job left waiting would
        // have its title here.
        QCOMPARE(cups.titres_de_tous(QStringLiteral("Tickets")), QStringList{});
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstSpooler)
#include "tst_spooler.moc"
