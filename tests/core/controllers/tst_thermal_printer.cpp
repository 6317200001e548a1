// The raw receipt printer: golden bytes of the test receipt through the
// folder-backed spooler and a private cupsd, the drawer and cut jobs, texts
// that try to smuggle printer commands, and the spooler's refusals.
#include "core/controllers/printer.h"
#include "core/platform/spooler.h"
#include "support/cups_prive.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using platform::FileSpooler;

namespace {

// The bytes stop at the first NUL of the literal, so a sequence that contains a zero byte must use
// the QByteArray constructor that takes an explicit length.
QByteArray b(const char* s)
{
    return QByteArray(s);
}

QByteArray sp(int n)
{
    return QByteArray(n, ' ');
}

// The test receipt as it must reach the printer on 7 March 2025 at 09:05.
QByteArray recu_test_dore()
{
    const QByteArray egal(42, '=');
    // The literals are split after \x1b because a hex escape swallows any hex digit that follows:
    // "\x1ba" would be read as one escape. "\x1b!" needs no split, since "!" is not a hex digit.
    const QByteArray esc_a0("\x1b" "a\x00", 3), normal("\x1b!\x00", 3), gras_off("\x1b" "E\x00", 3);
    QByteArray s;
    s += b("\x1b@");
    s += b("\x1b" "a\x01") + b("\x1b!0") + "PELVORPOS 360" + "\n\n";
    s += normal + "1 Rue de l'Exemple, Ville\n";
    // Accented letters reach the printer as single bytes, not UTF-8: é is 0x82 here.
    s += b("T\x82l: +000 00 00 00 00") + "\n\n";
    s += egal + "\n";
    s += b("\x1b" "a\x01") + b("\x1b" "E\x01") + "FACTURE #TEST" + gras_off + "\n";
    s += "07/03/2025 09:05\n";
    s += esc_a0 + egal + "\n\n";
    s += b("\x1b" "E\x01") + "ARTICLES" + gras_off + "\n";
    // An "x" line is a quantity column of 4, a space, the name padded to 20 and two amounts
    // right-aligned in 8 before their F. "Impression Test" has 15 letters, so 5 spaces follow;
    // "Mode RAW" has 8, so 12.
    s += "  1x Impression Test" + sp(5) + " " + sp(4) + "1000F  " + sp(4) + "1000F\n";
    s += "  2x Mode RAW" + sp(12) + " " + sp(5) + "500F  " + sp(4) + "1000F\n";
    s += "\n" + egal + "\n";
    s += b("\x1b" "E\x01") + "TOTAL: " + sp(31) + "2000F" + gras_off + "\n";
    s += "\n" + egal + "\n";
    s += "Client: Client divers\n\n";
    s += b("\x1b" "a\x01") + "Merci de votre visite !\n";
    s += b("\xb7 bient\x93t chez PelvorPOS 360") + "\n\n\n";
    s += QByteArray("\x1dV\x00", 3);
    return s;
}

QDateTime horloge_fixe()
{
    return QDateTime(QDate(2025, 3, 7), QTime(9, 5));
}

// An unreadable file gives an empty array, which cannot equal the expected receipt, so a missing
// job file fails the comparison.
QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstThermalPrinter : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so recorded jobs and injected
    // failures do not pass from one test to the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_spooler = std::make_shared<FileSpooler>(m_dir->path());
        m_spooler->add_printer(QStringLiteral("Bureau"));
        // The flag marks the default printer, the one an empty name resolves to; the last argument
        // is the port that list_printers() reports.
        m_spooler->add_printer(QStringLiteral("Caisse 80"), true, QStringLiteral("Thermique USB"));
        platform::set_spooler(m_spooler);
    }

    void cleanup()
    {
        // The process-wide spooler is cleared before the folder it writes to is removed.
        platform::set_spooler(nullptr);
        m_spooler.reset();
        m_dir.reset();
    }

    void recu_de_test_octet_pour_octet()
    {
        // The braces matter: with QString() in parentheses the line would declare a function
        // instead of building a printer.
        ThermalPrinter p(QString{});            // empty name: the default printer
        QCOMPARE(p.printer_name, QStringLiteral("Caisse 80"));
        p.horloge = horloge_fixe;
        const ResultatImpression r = p.print_test();
        QVERIFY(r.succes);
        QCOMPARE(r.message, QStringLiteral("Impression réussie"));
        QCOMPARE(m_spooler->jobs().size(), size_t(1));
        const auto& job = m_spooler->jobs()[0];
        QCOMPARE(job.printer, QStringLiteral("Caisse 80"));
        QCOMPARE(job.document, QStringLiteral("Ticket"));
        QCOMPARE(job.data_type, QStringLiteral("RAW"));
        QCOMPARE(lire(job.file), recu_test_dore());
        QVERIFY(!p.last_error.has_value());
    }

    void tiroir_et_coupe_chacun_son_travail()
    {
        ThermalPrinter p(QStringLiteral("Bureau"));
        QVERIFY(p.open_drawer().succes);
        QVERIFY(p.cut_paper().succes);
        QCOMPARE(m_spooler->jobs().size(), size_t(2));
        // The explicit length keeps the zero in the middle; read as a plain C string the expected
        // command would end after two bytes.
        QCOMPARE(m_spooler->jobs()[0].data, QByteArray("\x1b\x70\x00\x19\xfa", 5));
        QCOMPARE(m_spooler->jobs()[1].data, QByteArray("\x1d\x56\x00", 3));
        QCOMPARE(m_spooler->jobs()[0].document, QStringLiteral("Ticket"));
        QCOMPARE(m_spooler->jobs()[1].printer, QStringLiteral("Bureau"));
    }

    void aucun_texte_ne_devient_une_commande()
    {
        ThermalPrinter p(QStringLiteral("Bureau"));
        // Two receipts are compared byte for byte below, so both must carry the same time.
        p.horloge = horloge_fixe;
        // Control characters are dropped and printable neighbours stay: Riz, ESC, p, NUL, 0x19,
        // newline, X, GS, V and DEL leave "RizpXV". The newline goes too, so a name cannot start a
        // line of its own.
        const QString piege = QStringLiteral("Riz") + QChar(0x1b) + QStringLiteral("p") + QChar(0) + QChar(0x19)
                              + QStringLiteral("\nX") + QChar(0x1d) + QStringLiteral("V") + QChar(0x7f);
        // The same text goes into the number, the client, the product, the unit and the payment
        // mode, so one comparison covers these five ways in.
        const auto recu = [&](const QString& nom) {
            return p.construire_recu(
                {{"id", nom}, {"client", nom}, {"lignes", QVariantList{QVariantMap{{"produit", nom}, {"unite", nom}}}}},
                QVariantMap{{"mode", nom}});
        };
        const QByteArray sale = recu(piege);
        QCOMPARE(sale, recu(QStringLiteral("RizpXV")));
        QVERIFY(!sale.contains("\x1bp"));
        // indexOf gives the first match; finding it three bytes before the end proves that no
        // earlier cut command exists.
        QCOMPARE(sale.indexOf("\x1dV"), sale.size() - 3);     // the receipt's own cut only
        QVERIFY(!sale.contains(QByteArray(1, '\0') + char(0x19)));
    }

    void mise_en_page_des_lignes_et_du_paiement()
    {
        ThermalPrinter p(QStringLiteral("Bureau"));
        const QVariantMap facture{
            {"lignes", QVariantList{QVariantMap{{"produit", "Riz"}, {"quantite", 5}, {"unite", "kg"}, {"prix", 600.0}},
                                    QVariantMap{{"produit", "Une désignation vraiment longue"}, {"quantite", 2.5},
                                                {"unite", ""}, {"prix", 3.5}},
                                    QVariantMap{{"produit", "Riz brisé"}, {"quantite", 13.5}, {"unite", "kg"},
                                                {"prix", 550}}}},
            {"total", 3007},
        };
        const QByteArray avec_monnaie =
            p.construire_recu(facture, QVariantMap{{"mode", "Mobile Money"}, {"montant", 4000}, {"monnaie", 993}});
        // With a unit the name gets 15 columns and the amounts 7 before the F: "Riz" plus 12
        // spaces, then 600 and 5 x 600 = 3000. The leading newline in the pattern pins the padding
        // before the 5.
        QVERIFY(avec_monnaie.contains("\n  5 kg Riz" + sp(12) + " " + sp(4) + "600F  " + sp(3) + "3000F\n"));
        // A quantity keeps its fraction; only the money is whole.
        QVERIFY(avec_monnaie.contains(b("\n2.5x Une d\x82signation vrai ") + sp(7) + "4F  " + sp(7) + "9F\n"));
        QVERIFY(avec_monnaie.contains(b("\n13.5 kg Riz bris\x82") + sp(6) + " " + sp(4) + "550F  " + sp(3) + "7425F\n"));
        QVERIFY(avec_monnaie.contains("Paiement: Mobile Money\n"));
        QVERIFY(avec_monnaie.contains(b("Montant re\x87u: ") + sp(23) + "4000F\n"));
        QVERIFY(avec_monnaie.contains("Monnaie: " + sp(29) + "993F\n"));
        // Change of 0 prints no change line, and a payment without a mode is shown as cash. An
        // empty payment map, checked last, leaves the whole payment part out.
        const QByteArray sans_monnaie = p.construire_recu(facture, QVariantMap{{"montant", 3007}, {"monnaie", 0}});
        QVERIFY(sans_monnaie.contains(b("Paiement: Esp\x8a" "ces\n")));
        QVERIFY(!sans_monnaie.contains("Monnaie:"));
        QVERIFY(!p.construire_recu(facture, QVariantMap{}).contains("Paiement:"));
    }

    void refus_du_spooler_et_entrees_illisibles()
    {
        ThermalPrinter p(QStringLiteral("Caisse 80"));
        // While the short write is armed the print fails and no job is kept; -1 disarms it, as the
        // drawer job below shows.
        m_spooler->set_short_write(10);
        ResultatImpression r = p.print_test();
        QVERIFY(!r.succes);
        QVERIFY(r.message.startsWith(QStringLiteral("Erreur: ")));
        QCOMPARE(r.message, QStringLiteral("Erreur: ") + p.last_error.value_or(QString()));
        QVERIFY(m_spooler->jobs().empty());
        m_spooler->set_short_write(-1);
        const QString erreur = *p.last_error;
        QVERIFY(p.open_drawer().succes);
        QCOMPARE(*p.last_error, erreur);        // a later success leaves it

        // An unknown name is accepted at construction; the refusal comes with the first job.
        ThermalPrinter fantome(QStringLiteral("Fantôme"));
        r = fantome.cut_paper();
        QCOMPARE(r.message, QStringLiteral("Erreur: l'imprimante « Fantôme » est introuvable"));

        // Unlike control characters, these inputs are refused with an exception: a euro sign, a
        // total given as text, a quantity that is not a number. The call count shows that the
        // refusal comes before the spooler is touched.
        const qsizetype avant = m_spooler->calls().size();
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.print_receipt({{"client", "Prix en €"}}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, p.print_receipt({{"total", "1000"}}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 p.print_receipt({{"lignes", QVariantList{QVariantMap{{"quantite", std::nan("")}}}}}));
        QCOMPARE(m_spooler->calls().size(), avant);     // nothing sent

        // This spooler has no printer registered, so there is no default to resolve and the
        // constructor itself throws.
        platform::set_spooler(std::make_shared<FileSpooler>(m_dir->path() + QStringLiteral("/sans")));
        QVERIFY_THROWS_EXCEPTION(platform::SpoolerError, ThermalPrinter{});
    }

    void liste_des_imprimantes()
    {
        const auto liste = ThermalPrinter::list_printers();
        QCOMPARE(liste.size(), size_t(2));
        QCOMPARE(liste[0].value("name").toString(), QStringLiteral("Bureau"));
        QCOMPARE(liste[0].value("port").toString(), QStringLiteral("N/A"));
        QCOMPARE(liste[1].value("port").toString(), QStringLiteral("Thermique USB"));
        // A failed enumeration yields an empty list, not an exception.
        m_spooler->fail_step(QStringLiteral("EnumPrinters"), QStringLiteral("service arrêté"));
        QVERIFY(ThermalPrinter::list_printers().empty());
    }

    void recu_de_test_par_cups()
    {
        // Without an injected spooler the printer goes through CUPS, so the same expected bytes
        // check the real print path.
        platform::set_spooler(nullptr);
        test_support::CupsPrive cups;
        CUPS_PRIVE_PRET(cups);
        QVERIFY(cups.ajouter_file(QStringLiteral("Ticket80"), true));
        ThermalPrinter p;
        QCOMPARE(p.printer_name, QStringLiteral("Ticket80"));
        p.horloge = horloge_fixe;
        QVERIFY(p.print_test().succes);
        const auto travaux = cups.travaux(1);
        QCOMPARE(travaux.size(), 1);
        QCOMPARE(travaux[0], recu_test_dore());
        // The backend has written the job; the scheduler marks it completed a moment later.
        QTRY_COMPARE_WITH_TIMEOUT(cups.titres_termines(QStringLiteral("Ticket80")), QStringList{QStringLiteral("Ticket")},
                                  10000);
        qInfo().noquote() << cups.lpstat_termines();
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<FileSpooler> m_spooler;
};

QTEST_GUILESS_MAIN(TstThermalPrinter)
#include "tst_thermal_printer.moc"
