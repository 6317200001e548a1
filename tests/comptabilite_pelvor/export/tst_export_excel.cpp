// The workbook as a spreadsheet program reads it (openpyxl): its five
// sheets, their cells, types, looks and widths, the zero-balance option,
// the file name, and the old file kept when an export fails or is stopped.

#include "livres_export.h"
#include "support/classeur_xlsx.h"

#include "comptabilite_pelvor/export/excel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QtTest>

#include <ctime>

using namespace livres_export;
using exports::ExportExcel;
using test_support::FeuilleLue;
using test_support::lire_classeur;

Q_DECLARE_METATYPE(std::optional<QDate>)

namespace {

std::vector<FeuilleLue> exporter_et_lire(const MoteurComptable &m, const QString &chemin,
                                         std::optional<QDate> debut, std::optional<QDate> fin, bool nuls = false) {
    const docs::Resultat r = ExportExcel(m).ecrire(chemin, debut, fin, nuls);
    if (!r.ok) qWarning() << r.message;
    QString erreur;
    auto f = lire_classeur(r.chemin, &erreur);
    if (f.empty()) qWarning() << erreur;
    return f;
}

const FeuilleLue *feuille(const std::vector<FeuilleLue> &f, const QString &nom) {
    for (const FeuilleLue &x : f)
        if (x.nom == nom) return &x;
    return nullptr;
}

}  // namespace

class TstExportExcel : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // Every sheet cell by cell, on an empty book without dates and on the
    // small book over January.
    void feuilles_data() {
        QTest::addColumn<bool>("avec_ecritures");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QStringList>("attendu");
        QTest::addColumn<QStringList>("largeurs");

        const QStringList l20 = {"largeur A 20", "largeur B 20", "largeur C 20",
                                 "largeur D 20", "largeur E 20", "largeur F 20"};
        const QStringList l_livre = {"largeur A 15", "largeur B 15", "largeur C 15", "largeur D 15", "largeur E 15",
                                     "largeur F 30", "largeur G 15", "largeur H 15", "largeur I 15"};
        const QStringList l_journal = {"largeur A 15", "largeur B 15", "largeur C 15", "largeur D 30",
                                       "largeur E 15", "largeur F 15", "largeur G 15"};
        const QStringList l_etat = {"largeur A 15", "largeur B 40", "largeur C 15"};
        const QStringList entetes_balance = {
            "A4 s Code [gras] [fond FFCCCCCC]",           "B4 s Libellé [gras] [fond FFCCCCCC]",
            "C4 s Total Débit [gras] [fond FFCCCCCC]",    "D4 s Total Crédit [gras] [fond FFCCCCCC]",
            "E4 s Solde Débiteur [gras] [fond FFCCCCCC]", "F4 s Solde Créditeur [gras] [fond FFCCCCCC]"};
        const QStringList entetes_livre = {
            "A3 s Compte [gras] [fond FFCCCCCC]",  "B3 s Libellé [gras] [fond FFCCCCCC]",
            "C3 s Date [gras] [fond FFCCCCCC]",    "D3 s Journal [gras] [fond FFCCCCCC]",
            "E3 s Pièce [gras] [fond FFCCCCCC]",   "F3 s Libellé [gras] [fond FFCCCCCC]",
            "G3 s Débit [gras] [fond FFCCCCCC]",   "H3 s Crédit [gras] [fond FFCCCCCC]",
            "I3 s Solde [gras] [fond FFCCCCCC]"};
        const QStringList entetes_journal = {
            "A4 s Date [gras] [fond FFCCCCCC]",    "B4 s Journal [gras] [fond FFCCCCCC]",
            "C4 s Pièce [gras] [fond FFCCCCCC]",   "D4 s Libellé [gras] [fond FFCCCCCC]",
            "E4 s Compte [gras] [fond FFCCCCCC]",  "F4 s Débit [gras] [fond FFCCCCCC]",
            "G4 s Crédit [gras] [fond FFCCCCCC]"};

        QTest::newRow("vide: balance")
            << false << "Balance générale"
            << (QStringList{"A1 s BALANCE GÉNÉRALE [gras 14]"} + entetes_balance +
                QStringList{"B6 s TOTAUX [gras]", "C6 n 0", "D6 n 0"})
            << l20;
        QTest::newRow("vide: grand livre")
            << false << "Grand livre" << (QStringList{"A1 s GRAND LIVRE [gras 14]"} + entetes_livre) << l_livre;
        QTest::newRow("vide: journal")
            << false << "Journal général"
            << (QStringList{"A1 s JOURNAL GÉNÉRAL [gras 14]"} + entetes_journal +
                QStringList{"E6 s TOTAUX [gras]", "F6 n 0", "G6 n 0"})
            << l_journal;
        QTest::newRow("vide: compte de résultat")
            << false << "Compte de résultat"
            << QStringList{"A1 s COMPTE DE RÉSULTAT [gras 14]", "A4 s PRODUITS [gras 12]",
                           "B6 s TOTAL PRODUITS [gras]",        "C6 n 0",
                           "A8 s CHARGES [gras 12]",            "B10 s TOTAL CHARGES [gras]",
                           "C10 n 0",                           "B12 s RÉSULTAT [gras 12]",
                           "C12 n 0",                           "B13 s BÉNÉFICE"}
            << l_etat;

        QTest::newRow("petit: balance")
            << true << "Balance générale"
            << (QStringList{"A1 s BALANCE GÉNÉRALE [gras 14]", "A2 s Période: 2026-01-01 au 2026-01-31"} +
                entetes_balance +
                QStringList{"A5 s 10",        "B5 s Compte 10",  "C5 n 0",      "D5 n 100000", "E5 n 0",
                            "F5 n 100000",    "A6 s 401",        "B6 s Compte 401", "C6 n 0",  "D6 n 20000",
                            "E6 n 0",         "F6 n 20000",      "A7 s 571",    "B7 s Compte 571", "C7 n 159000",
                            "D7 n 0",         "E7 n 159000",     "F7 n 0",      "A8 s 601",    "B8 s Compte 601",
                            "C8 n 20000",     "D8 n 0",          "E8 n 20000",  "F8 n 0",      "A9 s 701",
                            "B9 s Compte 701", "C9 n 0",         "D9 n 59000",  "E9 n 0",      "F9 n 59000",
                            "B11 s TOTAUX [gras]", "C11 n 179000", "D11 n 179000"})
            << l20;
        QTest::newRow("petit: grand livre")
            << true << "Grand livre"
            << (QStringList{"A1 s GRAND LIVRE [gras 14]"} + entetes_livre +
                QStringList{
                    // 10, then 401, 411, 571, 601, 701: the chart's order.
                    "A4 s 10 [gras]", "B4 s Compte 10 [gras]", "C5 s 2026-01-05", "D5 s OD", "F5 s Apport",
                    "G5 n 0", "H5 n 100000", "I5 n -100000",
                    "A7 s 401 [gras]", "B7 s Compte 401 [gras]", "C8 s 2026-01-08", "D8 s AC", "E8 s ACH-1",
                    "F8 s Achat marchandises", "G8 n 0", "H8 n 20000", "I8 n -20000",
                    "A10 s 411 [gras]", "B10 s Compte 411 [gras]", "C11 s 2026-01-10", "D11 s VT", "E11 s VTE-1",
                    "F11 s Vente comptoir", "G11 n 59000", "H11 n 0", "I11 n 59000", "C12 s 2026-01-10",
                    "D12 s TR", "F12 s Règlement client", "G12 n 0", "H12 n 59000", "I12 n 0",
                    "A14 s 571 [gras]", "B14 s Compte 571 [gras]", "C15 s 2026-01-05", "D15 s OD", "F15 s Apport",
                    "G15 n 100000", "H15 n 0", "I15 n 100000", "C16 s 2026-01-10", "D16 s TR",
                    "F16 s Règlement client", "G16 n 59000", "H16 n 0", "I16 n 159000",
                    "A18 s 601 [gras]", "B18 s Compte 601 [gras]", "C19 s 2026-01-08", "D19 s AC", "E19 s ACH-1",
                    "F19 s Achat marchandises", "G19 n 20000", "H19 n 0", "I19 n 20000",
                    "A21 s 701 [gras]", "B21 s Compte 701 [gras]", "C22 s 2026-01-10", "D22 s VT", "E22 s VTE-1",
                    "F22 s Vente comptoir", "G22 n 0", "H22 n 59000", "I22 n -59000"})
            << l_livre;
        QTest::newRow("petit: journal")
            << true << "Journal général"
            << (QStringList{"A1 s JOURNAL GÉNÉRAL [gras 14]", "A2 s Période: 2026-01-01 au 2026-01-31"} +
                entetes_journal +
                QStringList{"A5 s 2026-01-05", "B5 s OD", "D5 s Apport", "E5 s 571", "F5 n 100000", "G5 n 0",
                            "A6 s 2026-01-05", "B6 s OD", "D6 s Apport", "E6 s 10", "F6 n 0", "G6 n 100000",
                            "A7 s 2026-01-08", "B7 s AC", "C7 s ACH-1", "D7 s Achat marchandises", "E7 s 601",
                            "F7 n 20000", "G7 n 0",
                            "A8 s 2026-01-08", "B8 s AC", "C8 s ACH-1", "D8 s Achat marchandises", "E8 s 401",
                            "F8 n 0", "G8 n 20000",
                            "A9 s 2026-01-10", "B9 s VT", "C9 s VTE-1", "D9 s Vente comptoir", "E9 s 411",
                            "F9 n 59000", "G9 n 0",
                            "A10 s 2026-01-10", "B10 s VT", "C10 s VTE-1", "D10 s Vente comptoir", "E10 s 701",
                            "F10 n 0", "G10 n 59000",
                            "A11 s 2026-01-10", "B11 s TR", "D11 s Règlement client", "E11 s 571", "F11 n 59000",
                            "G11 n 0",
                            "A12 s 2026-01-10", "B12 s TR", "D12 s Règlement client", "E12 s 411", "F12 n 0",
                            "G12 n 59000",
                            "E14 s TOTAUX [gras]", "F14 n 238000", "G14 n 238000"})
            << l_journal;
        QTest::newRow("petit: compte de résultat")
            << true << "Compte de résultat"
            << QStringList{"A1 s COMPTE DE RÉSULTAT [gras 14]", "A2 s Période du 2026-01-01 au 2026-01-31",
                           "A4 s PRODUITS [gras 12]", "A5 s 701", "B5 s Compte 701", "C5 n 59000",
                           "B7 s TOTAL PRODUITS [gras]", "C7 n 59000", "A9 s CHARGES [gras 12]", "A10 s 601",
                           "B10 s Compte 601", "C10 n 20000", "B12 s TOTAL CHARGES [gras]", "C12 n 20000",
                           "B14 s RÉSULTAT [gras 12]", "C14 n 39000", "B15 s BÉNÉFICE"}
            << l_etat;
    }
    void feuilles() {
        QFETCH(bool, avec_ecritures);
        QFETCH(QString, nom);
        QFETCH(QStringList, attendu);
        QFETCH(QStringList, largeurs);
        Livres l;
        std::optional<QDate> debut, fin;
        if (avec_ecritures) {
            petit_livre(l);
            debut = QDate(2026, 1, 1);
            fin = QDate(2026, 1, 31);
        }
        const auto f = exporter_et_lire(l.moteur, dir.filePath(QStringLiteral("feuilles")), debut, fin);
        const FeuilleLue *lue = feuille(f, nom);
        QVERIFY2(lue, qPrintable(nom));
        QCOMPARE(lue->cellules.join('\n'), attendu.join('\n'));
        QCOMPARE(lue->largeurs, largeurs);
    }

    // The five sheets in order and nothing else; the balance sheet's figures
    // are the generator's, at the end date, in its layout.
    void ordre_et_bilan() {
        Livres l;
        petit_livre(l);
        const auto f = exporter_et_lire(l.moteur, dir.filePath(QStringLiteral("ordre.xlsx")), QDate(2026, 1, 1),
                                        QDate(2026, 1, 9));
        QStringList noms;
        for (const auto &x : f) noms << x.nom;
        QCOMPARE(noms, (QStringList{"Balance générale", "Grand livre", "Journal général", "Bilan", "Compte de résultat"}));
        const FeuilleLue *bilan = feuille(f, QStringLiteral("Bilan"));
        QVERIFY(bilan);
        const etats::Bilan b = etats::BilanGenerator(l.moteur).generer(QDate(2026, 1, 9));
        QStringList attendu{"A1 s BILAN [gras 14]", "A2 s Au 2026-01-09", "A4 s ACTIF [gras 12]"};
        int ligne = 5;
        const auto lignes = [&](const std::vector<etats::LigneBilan> &s) {
            for (const auto &x : s) {
                attendu << QStringLiteral("A%1 s %2").arg(ligne).arg(x.code)
                        << QStringLiteral("B%1 s %2").arg(ligne).arg(x.libelle)
                        << QStringLiteral("C%1 n %2").arg(ligne).arg(x.solde);
                ++ligne;
            }
            ++ligne;
        };
        lignes(b.actif.actif_immobilise.sections);
        lignes(b.actif.actif_circulant.sections);
        attendu << QStringLiteral("B%1 s TOTAL ACTIF [gras]").arg(ligne)
                << QStringLiteral("C%1 n %2").arg(ligne).arg(b.totaux.total_actif);
        ligne += 2;
        attendu << QStringLiteral("A%1 s PASSIF [gras 12]").arg(ligne++);
        lignes(b.passif.capitaux_propres.sections);
        lignes(b.passif.dettes.sections);
        attendu << QStringLiteral("B%1 s TOTAL PASSIF [gras]").arg(ligne)
                << QStringLiteral("C%1 n %2").arg(ligne).arg(b.totaux.total_passif);
        QVERIFY(b.totaux.total_actif > 0);  // the fixture shows rows, not an empty sheet
        QCOMPARE(bilan->cellules.join('\n'), attendu.join('\n'));
        QCOMPARE(bilan->largeurs, (QStringList{"largeur A 15", "largeur B 40", "largeur C 15"}));
    }

    // The ledger sheet is written in one pass over the lines: it must say
    // what the ledger generator says account by account, carried totals
    // and lines before the start included in the running balance.
    void grand_livre_egal_au_generateur() {
        Livres l;
        petit_livre(l);
        l.moteur.debut_memoire = QDate(2026, 1, 1);
        l.moteur.totaux_reportes.insert(QStringLiteral("571"), modeles::Totaux{30000, 5000});
        l.moteur.totaux_reportes.insert(QStringLiteral("10"), modeles::Totaux{0, 25000});
        const QDate debut(2026, 1, 8), fin(2026, 1, 31);
        const auto f = exporter_et_lire(l.moteur, dir.filePath(QStringLiteral("livre.xlsx")), debut, fin);
        const FeuilleLue *livre = feuille(f, QStringLiteral("Grand livre"));
        QVERIFY(livre);
        QStringList attendu;
        int ligne = 4;
        const etats::GrandLivreGenerator g(l.moteur);
        for (const modeles::CompteRef &c : l.moteur.comptes_index) {
            if (!c->est_mouvement) continue;
            const etats::GrandLivreCompte gl = g.generer(c->code, debut, fin);
            if (gl.mouvements.empty()) continue;
            attendu << QStringLiteral("A%1 s %2 [gras]").arg(ligne).arg(c->code)
                    << QStringLiteral("B%1 s %2 [gras]").arg(ligne).arg(c->libelle);
            ++ligne;
            for (const etats::MouvementLivre &m : gl.mouvements) {
                attendu << QStringLiteral("C%1 s %2").arg(ligne).arg(m.date.toString(Qt::ISODate))
                        << QStringLiteral("D%1 s %2").arg(ligne).arg(m.journal);
                if (m.piece && !m.piece->isEmpty()) attendu << QStringLiteral("E%1 s %2").arg(ligne).arg(*m.piece);
                attendu << QStringLiteral("F%1 s %2").arg(ligne).arg(m.libelle)
                        << QStringLiteral("G%1 n %2").arg(ligne).arg(m.debit)
                        << QStringLiteral("H%1 n %2").arg(ligne).arg(m.credit)
                        << QStringLiteral("I%1 n %2").arg(ligne).arg(m.solde);
                ++ligne;
            }
            ++ligne;
        }
        QVERIFY(attendu.contains(QStringLiteral("I12 n 184000")));  // 571: 25000 carried, 100000, 59000
        QCOMPARE(livre->cellules.mid(10).join('\n'), attendu.join('\n'));
    }

    // 411 balances to zero: it shows only when asked, and so do the posting
    // accounts without any movement; the totals count 411's movements then.
    void soldes_nuls_data() {
        QTest::addColumn<bool>("inclure");
        QTest::addColumn<QStringList>("attendu");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("laissés de côté") << false << QStringList{"A7 s 571", "C11 n 179000", "D11 n 179000"}
                                         << QStringList{"A7 s 411"};
        QTest::newRow("inclus") << true
                                << QStringList{"A7 s 411", "C7 n 59000", "D7 n 59000", "E7 n 0", "F7 n 0",
                                               "A8 s 4111", "C8 n 0", "A9 s 521", "C14 n 238000", "D14 n 238000"}
                                << QStringList{};
    }
    void soldes_nuls() {
        QFETCH(bool, inclure);
        QFETCH(QStringList, attendu);
        QFETCH(QStringList, absent);
        Livres l;
        petit_livre(l);
        const auto f = exporter_et_lire(l.moteur, dir.filePath(QStringLiteral("nuls")), std::nullopt, std::nullopt, inclure);
        const FeuilleLue *b = feuille(f, QStringLiteral("Balance générale"));
        QVERIFY(b);
        for (const QString &c : attendu) QVERIFY2(b->cellules.contains(c), qPrintable(c));
        for (const QString &c : absent) QVERIFY2(!b->cellules.contains(c), qPrintable(c));
    }

    void nom_du_fichier_data() {
        QTest::addColumn<QString>("donne");
        QTest::addColumn<QString>("ecrit");
        QTest::newRow("sans suffixe") << "balance" << "balance.xlsx";
        QTest::newRow("déjà .xlsx") << "balance.xlsx" << "balance.xlsx";
        QTest::newRow("en capitales") << "balance.XLSX" << "balance.XLSX.xlsx";
    }
    void nom_du_fichier() {
        QFETCH(QString, donne);
        QFETCH(QString, ecrit);
        QTemporaryDir d;
        Livres l;
        const docs::Resultat r = ExportExcel(l.moteur).ecrire(d.filePath(donne), std::nullopt, std::nullopt);
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.chemin, d.filePath(ecrit));
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ecrit});
        QVERIFY(ExportExcel(l.moteur).exporter(d.filePath(donne)));
    }

    // A refusal in a sheet (the trial balance before the loaded entries),
    // a stop asked by the progress callback, and a folder that does not
    // exist: false, a French reason, the old file byte for byte and no
    // leftover beside it.
    void echec_garde_l_ancien_fichier_data() {
        QTest::addColumn<int>("cas");
        QTest::addColumn<QString>("message");
        QTest::newRow("feuille refusée") << 0 << "Période antérieure aux écritures chargées";
        QTest::newRow("arrêt demandé") << 1 << "Export annulé";
        QTest::newRow("arrêt avant le remplacement") << 2 << "Export annulé";
    }
    void echec_garde_l_ancien_fichier() {
        QFETCH(int, cas);
        QFETCH(QString, message);
        QTemporaryDir d;
        const QString chemin = d.filePath(QStringLiteral("classeur.xlsx"));
        const QByteArray ancien("un ancien classeur");
        ecrire_fichier(chemin, ancien);
        Livres l;
        petit_livre(l);
        std::optional<QDate> debut, fin;
        exports::Progression progression;
        int appels = 0;
        if (cas == 0) {
            // Loaded from 10 January: movements from then on are there, the
            // balance at 5 January is not.
            l.moteur.debut_memoire = QDate(2026, 1, 10);
            debut = QDate(2026, 1, 10);
            fin = QDate(2026, 1, 5);
        } else {
            // The last call comes once the workbook is complete, before it
            // replaces the old file.
            int tous = 0;
            QVERIFY(ExportExcel(l.moteur).ecrire(d.filePath(QStringLiteral("compte")), debut, fin, false,
                                                 [&](qint64, qint64) { return ++tous > 0; }).ok);
            QFile::remove(d.filePath(QStringLiteral("compte.xlsx")));
            const int arret = cas == 1 ? 3 : tous;
            progression = [&, arret](qint64, qint64) { return ++appels < arret; };
        }
        const docs::Resultat r = ExportExcel(l.moteur).ecrire(chemin, debut, fin, false, progression);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        QCOMPARE(contenu(chemin), ancien);
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"classeur.xlsx"});
    }

    void dossier_absent() {
        Livres l;
        const docs::Resultat r =
            ExportExcel(l.moteur).ecrire(dir.filePath(QStringLiteral("absent/classeur")), std::nullopt, std::nullopt);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(QStringLiteral("n'a pas pu être créé")), qPrintable(r.message));
    }

    // A journal of more lines than a sheet can hold is refused before a
    // single cell is written, and fast.
    void feuille_trop_longue() {
        Livres l;
        const QDate jour(2026, 2, 1);
        for (int i = 0; i < 524286; ++i)  // 1 048 572 lines: totals on row 1 048 578
            l.placer(jour, QStringLiteral("x"), {D("571", 1), C("701", 1)});
        // The program's own work, not the wall clock: a loaded machine
        // lends the refusal a core a third of the time. About 150 ms of
        // it (a pass over the entries); writing the journal's sheet first,
        // 4.4 s.
        const std::clock_t avant = std::clock();
        const docs::Resultat r =
            ExportExcel(l.moteur).ecrire(dir.filePath(QStringLiteral("long.xlsx")), std::nullopt, std::nullopt);
        const double cpu_ms = 1000.0 * double(std::clock() - avant) / CLOCKS_PER_SEC;
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains(QStringLiteral("« Grand livre » dépasserait")) ||
                     r.message.contains(QStringLiteral("« Journal général » dépasserait")),
                 qPrintable(r.message));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("long.xlsx"))));
        QVERIFY2(cpu_ms < 2000, qPrintable(QStringLiteral("the refusal waits for no sheet: %1 ms of CPU").arg(cpu_ms)));
    }

    // The same refusal told from counts, before any entry is read: the
    // longest sheet decides. Past two moving accounts the ledger (a title
    // and a blank row per account) is longer than the journal.
    void refus_avant_lecture_data() {
        QTest::addColumn<qint64>("lignes");
        QTest::addColumn<qint64>("comptes");
        QTest::addColumn<QString>("feuille");  // empty: it fits
        QTest::newRow("aucune") << qint64(0) << qint64(0) << "";
        QTest::newRow("la dernière ligne du journal") << qint64(1048570) << qint64(2) << "";
        QTest::newRow("une ligne de trop au journal") << qint64(1048571) << qint64(2) << "Journal général";
        QTest::newRow("le grand livre passe le premier") << qint64(1048560) << qint64(8) << "Grand livre";
        QTest::newRow("la dernière ligne du grand livre") << qint64(1048558) << qint64(8) << "";
        QTest::newRow("cinq ans") << qint64(1500000) << qint64(40) << "Grand livre";
    }
    void refus_avant_lecture() {
        QFETCH(qint64, lignes);
        QFETCH(qint64, comptes);
        QFETCH(QString, feuille);
        const std::optional<docs::Resultat> r = ExportExcel::refus_avant_lecture({lignes, lignes, comptes});
        QCOMPARE(r.has_value(), !feuille.isEmpty());
        if (r) {
            QVERIFY(!r->ok);
            QVERIFY2(r->message.contains(QStringLiteral("« %1 » dépasserait").arg(feuille)) &&
                         r->message.contains(QStringLiteral("choisissez une période plus courte")),
                     qPrintable(r->message));
        }
        // A period the bound says fits needs no count per account.
        if (ExportExcel::tient_forcement(lignes, comptes)) QVERIFY(!r);
    }

    // What a cell cannot hold never fails the workbook: a label past a
    // cell's 32 767 characters is cut and ends with "…"; control
    // characters and a NUL do not make the file unreadable. openpyxl loads it.
    void libelles_que_le_format_ne_tient_pas() {
        Livres l;
        const QString long_libelle = QString(40000, QLatin1Char('x'));
        const QString controles = QStringLiteral("a\r\nb\tc\x01" "d\x1b" "e") + QChar(0) + QStringLiteral("f");
        l.placer(QDate(2026, 1, 5), long_libelle, {D("571", 1000), C("701", 1000)});
        l.placer(QDate(2026, 1, 6), controles, {D("571", 500), C("701", 500)});
        const QString chemin = dir.filePath(QStringLiteral("libelles.xlsx"));
        const docs::Resultat r = ExportExcel(l.moteur).ecrire(chemin, std::nullopt, std::nullopt);
        QVERIFY2(r.ok, qPrintable(r.message));
        QString erreur;
        const QString lu = test_support::python(QStringLiteral(R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])["Journal général"]
d5 = ws["D5"].value
print(len(d5), d5[-1] == "\u2026", d5[:-1] == "x" * (len(d5) - 1))
print(repr(ws["D7"].value))
)"),
                                                {chemin}, &erreur);
        const QStringList lignes = lu.trimmed().split(QLatin1Char('\n'));
        QVERIFY2(lignes.size() == 2, qPrintable(erreur));
        QCOMPARE(lignes.at(0), QStringLiteral("32767 True True"));
        // Line feed and tab as they are, the other controls in the format's
        // own escape (which spreadsheet programs decode), the NUL left out.
        QCOMPARE(lignes.at(1), QStringLiteral("'a_x000D_\\nb\\tc_x0001_d_x001B_ef'"));
    }

    // Numbers in the sheets' XML carry a point, also when the process runs
    // French (libxlsxwriter writes them with the C library).
    void nombres_au_point() {
        Livres l;
        petit_livre(l);
        const QString chemin = dir.filePath(QStringLiteral("point.xlsx"));
        QVERIFY(ExportExcel(l.moteur).ecrire(chemin, std::nullopt, std::nullopt).ok);
        QString erreur;
        const QString lu = test_support::python(QStringLiteral(R"(
import re, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
xml = "".join(z.read(n).decode() for n in z.namelist() if n.startswith("xl/worksheets/"))
print(len(re.findall(r'=\x22-?[0-9]+,[0-9]', xml)), len(re.findall(r'<pageMargins left="0.7"', xml)))
)"),
                                                {chemin}, &erreur);
        QCOMPARE(lu.trimmed(), QStringLiteral("0 5"));
    }
};

QTEST_GUILESS_MAIN(TstExportExcel)
#include "tst_export_excel.moc"
