// The in-memory store: the storage contract, its collection order, and its
// JSON document (exact bytes, round trip, loads that fail and change nothing).

#include "contrat_stockage.h"
#include "documents_test.h"

#include "comptabilite_pelvor/comptabilite_pelvor.h"
#include "comptabilite_pelvor/stockage/document_json.h"
#include "comptabilite_pelvor/utils/console.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace comptabilite_pelvor;
using namespace comptabilite_pelvor::stockage;
using contrat_stockage::codes;
using contrat_stockage::codes_journaux;
using contrat_stockage::ids;
using contrat_stockage::vente;
using namespace documents_test;

namespace {

// Expected documents are written with \n alone. On Windows each \n becomes \r\n before the
// comparison, since lire() returns the raw bytes of a file saved with that platform's line ends.
// Elsewhere the text comes back unchanged.
QByteArray nl(QByteArray texte) {
#ifdef Q_OS_WIN
    texte.replace("\n", "\r\n");
#endif
    return texte;
}

// QVERIFY returns from this helper alone: if the file cannot be opened the test is marked failed,
// but the calling test goes on. The QFile destructor closes the file, so the bytes are on disk
// before the caller loads them.
void ecrire(const QString &chemin, const QByteArray &octets) {
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

// Reads without text mode, so line ends reach the comparison untouched. A file that cannot be
// opened gives the same empty array as an empty file.
QByteArray lire(const QString &chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The console lines, captured.
struct Console {
    QString texte;
    // The sink keeps a pointer to this object, so a Console must stay where it was built and is
    // used as a plain local.
    Console() { utils::definir_sortie_console([this](const QString &t) { texte += t; }); }
    // Replaces the sink by an empty function. Otherwise the next console line would be appended to
    // a string that no longer exists.
    ~Console() { utils::definir_sortie_console({}); }
};

// Puts one item in each of the four saved collections. document_exact compares the result with
// DOCUMENT byte for byte, and chargement_refuse expects the counts 1, 1, 1, 1, so a change here
// must be carried to both.
void remplir(StockageMemoire &s) {
    s.sauvegarder_compte(Compte("571", "Caisse", "ACTIF", "DEBIT", QString("57"), 3));
    // The quotes, the tab and the accented letters exercise JSON escaping and UTF-8 output. The id
    // and the creation date are given explicitly so that the bytes are the same on every run.
    s.sauvegarder_ecriture(Ecriture(QDate(2026, 3, 2), "Vente comptant \"n°1\"",
                                    {LigneEcriture::au_debit("571", 250, QString("Espèces\tcaisse")),
                                     LigneEcriture::au_credit("701", 250)},
                                    "VN", QString("VTE-1"), QString("e-1"), QDate(2026, 3, 2)));
    s.sauvegarder_exercice(Exercice("2025", QDate(2025, 1, 1), QDate(2025, 12, 31), true, QDate(2026, 1, 5)));
    s.sauvegarder_tiers(Tiers("C1", "Adjoa", "CLIENT", "411", std::nullopt, QString("90 11 22 33")));
}



}  // namespace

class TestStockageMemoire : public QObject {
    Q_OBJECT

private slots:
    // The contract, on a fresh store each.
    void contrat_store_vide() { StockageMemoire s; contrat_stockage::store_vide(s); }
    void contrat_sauvegarder_deux_fois() { StockageMemoire s; contrat_stockage::sauvegarder_deux_fois(s); }
    void contrat_supprimer_deux_fois() { StockageMemoire s; contrat_stockage::supprimer_deux_fois(s); }
    void contrat_selections() { StockageMemoire s; contrat_stockage::selections(s); }
    void contrat_ordre() { StockageMemoire s; contrat_stockage::ordre_de_premiere_sauvegarde(s); }
    void contrat_exercices() { StockageMemoire s; contrat_stockage::exercices(s); }
    void contrat_demarrage() { StockageMemoire s; contrat_stockage::operations_de_demarrage(s); }
    void contrat_copies() { StockageMemoire s; contrat_stockage::copies(s); }
    void contrat_vider() { StockageMemoire s; contrat_stockage::vider(s); }

    void nouveau_store_et_vider() {
        StockageMemoire s;
        QCOMPARE(codes_journaux(s.obtenir_tous_journaux()), (QStringList{"AC", "VN", "BQ", "CA", "OD"}));
        QCOMPARE(s.get_statistiques(), (StatistiquesStockage{"memoire", 0, 0, 0, 0, 5}));
        // One new code and one standard code with another label: vider() must drop VT and also
        // bring back the first AC. Comparing whole journals below, not just their codes, is what
        // catches a label left behind.
        s.sauvegarder_journal(Journal("VT", "Ventes", "VENTES"));
        s.sauvegarder_journal(Journal("AC", "Achats divers", "ACHATS"));
        QVERIFY(s.vider());
        QCOMPARE(s.obtenir_tous_journaux(), std::vector<Journal>(modeles::JOURNAUX_STANDARDS().begin(),
                                                                 modeles::JOURNAUX_STANDARDS().end()));
    }

    void ordre_des_collections() {
        StockageMemoire s;
        for (const char *code : {"401", "411", "571"}) s.sauvegarder_compte(Compte(code, "c", "ACTIF", "DEBIT"));
        s.sauvegarder_compte(Compte("401", "Fournisseurs", "PASSIF", "CREDIT"));
        QCOMPARE(codes(s.obtenir_tous_comptes()), (QStringList{"401", "411", "571"}));  // in place
        s.supprimer_compte("401");
        s.sauvegarder_compte(Compte("401", "Fournisseurs", "PASSIF", "CREDIT"));
        QCOMPARE(codes(s.obtenir_tous_comptes()), (QStringList{"411", "571", "401"}));  // last again
        // Before the removal 571 stood at position 2; it is now at 1, and position 2 holds the 401
        // saved again. A lookup by the old position would return 401.
        QCOMPARE(s.obtenir_compte("571")->code, QString("571"));  // the index followed the removal

        // 2024 is closed, so it is passed over although it was saved first. Of the two open ones,
        // 2026 was saved before 2025 and wins.
        s.sauvegarder_exercice(Exercice("2024", QDate(2024, 1, 1), QDate(2024, 12, 31), true));
        s.sauvegarder_exercice(Exercice("2026", QDate(2026, 1, 1), QDate(2026, 12, 31)));
        s.sauvegarder_exercice(Exercice("2025", QDate(2025, 1, 1), QDate(2025, 12, 31)));
        QCOMPARE(s.obtenir_exercice_courant()->code, QString("2026"));  // first saved, not by date

        // The entry selections sort by date; one date keeps the saving order.
        s.sauvegarder_ecriture(vente("A", QDate(2026, 3, 5), 1));
        s.sauvegarder_ecriture(vente("B", QDate(2026, 3, 1), 2));
        s.sauvegarder_ecriture(vente("C", QDate(2026, 3, 5), 3));
        // A and C share 5 March and B is dated 1 March, so the result is B, A, C. The sort has to
        // be stable, or A and C could change places.
        QCOMPARE(ids(s.obtenir_ecritures_par_journal("VN")), (QStringList{"B", "A", "C"}));
        QCOMPARE(ids(s.obtenir_ecritures_par_compte("411")), (QStringList{"B", "A", "C"}));
        // 411 is in the store, yet "41" finds nothing. The SQLite store differs here: it matches
        // any prefix.
        QVERIFY(s.obtenir_comptes_par_classe("41").empty());  // a class is one character here
    }

    void document_exact() {
        QTemporaryDir dir;
        StockageMemoire s;
        remplir(s);
        const QString chemin = dir.filePath("livres.json");
        QVERIFY(s.sauvegarder(chemin));
        QCOMPARE(lire(chemin), nl(DOCUMENT));

        // Saves an empty store over the longer document just written, so leftover bytes of the old
        // one would show. The five standard journals this store holds are not part of the
        // document.
        QVERIFY(StockageMemoire().sauvegarder(chemin));
        QCOMPARE(lire(chemin), nl("{\n  \"comptes\": [],\n  \"ecritures\": [],\n  \"exercices\": [],\n  \"tiers\": []\n}"));
    }

    void aller_retour() {
        QTemporaryDir dir;
        StockageMemoire s;
        remplir(s);
        // An amount beyond the 32-bit range, to show that neither the writer nor the reader
        // narrows it.
        s.sauvegarder_ecriture(vente("e-2", QDate(2026, 3, 1), 9'000'000'000'000LL));
        // This journal is expected to be lost: the document has no journals, so the store that
        // loads it shows the five standard ones.
        s.sauvegarder_journal(Journal("VT", "Ventes", "VENTES"));
        const QString chemin = dir.filePath("livres.json");
        QVERIFY(s.sauvegarder(chemin));

        StockageMemoire t;
        // Account 999 is not in the document. It must be gone after the load, which replaces the
        // content and does not merge into it.
        t.sauvegarder_compte(Compte("999", "Avant", "ACTIF", "DEBIT"));
        QVERIFY(t.charger(chemin));
        QCOMPARE(t.obtenir_tous_comptes(), s.obtenir_tous_comptes());
        QCOMPARE(t.obtenir_toutes_ecritures().ecritures, s.obtenir_toutes_ecritures().ecritures);
        QCOMPARE(t.obtenir_tous_exercices(), s.obtenir_tous_exercices());
        QCOMPARE(t.obtenir_tous_tiers(), s.obtenir_tous_tiers());
        QCOMPARE(codes_journaux(t.obtenir_tous_journaux()), (QStringList{"AC", "VN", "BQ", "CA", "OD"}));
        // Written again from the loaded store, so the count below covers a full load and save. The
        // figure appears twice, once as debit and once as credit, with no exponent.
        QVERIFY(t.sauvegarder(chemin));
        QCOMPARE(lire(chemin).count("9000000000000"), 2);
    }

    // Every refusal prints the reading line and leaves the store as it was.
    void chargement_refuse_data() {
        // Where the message is a null QString the test accepts any reason, because contains() is
        // true for it.
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("message");
        QTest::newRow("json invalide") << QByteArray("{\"comptes\": [") << QString();
        // The object after the mark is valid JSON, so the mark alone causes the refusal.
        QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF{}") << QString("BOM");
        // The byte 0xFF cannot occur in UTF-8 text, whatever surrounds it.
        QTest::newRow("utf-8 invalide") << QByteArray("{\"comptes\": [{\"code\": \"\xFF\"}]}") << QString();
        QTest::newRow("racine tableau") << QByteArray("[]") << QString();
        QTest::newRow("code manquant") << QByteArray(COMPTE_SANS_CODE)
                                       << QString("'code'");
        QTest::newRow("niveau texte")
            << QByteArray(NIVEAU_TEXTE)
            << QString("niveau");
        // The template has three slots: %D the date, %M the amount, %L the rest of the lines.
        // replace() edits in place, so the lambda works on a copy and each row starts from the
        // untouched template.
        const QByteArray ecr = ECRITURE_MODELE;
        auto entree = [&](const char *date, const char *montant, const char *autre) {
            return QByteArray(ecr).replace("%D", date).replace("%M", montant).replace("%L", autre);
        };
        const char *seconde = LIGNE_CREDIT;
        QTest::newRow("date avec heure") << entree("2026-01-01T10:00:00", "10", seconde) << QString("date");
        QTest::newRow("une seule ligne") << entree("2026-01-01", "10", "") << QString("au moins 2 lignes");
        // 10.50 has a real fraction and is refused, while chargement_souple accepts 250.00, whose
        // decimals are zero.
        QTest::newRow("montant fractionnaire") << entree("2026-01-01", "10.50", seconde) << QString("entier");
        QTest::newRow("montant négatif") << entree("2026-01-01", "-10", seconde) << QString("positifs");
        QTest::newRow("debit et credit")
            << entree("2026-01-01", "10", LIGNE_DEUX_COTES)
            << QString("à la fois");
        QTest::newRow("comptes non tableau") << QByteArray(COMPTES_OBJET) << QString();
    }
    // The store is filled before the load, so a loader that cleared or filled it before finding
    // the error would be caught by the comparisons at the end.
    void chargement_refuse() {
        QFETCH(QByteArray, octets);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString chemin = dir.filePath("mauvais.json");
        ecrire(chemin, octets);
        StockageMemoire s;
        remplir(s);
        const auto avant = s.obtenir_toutes_ecritures().ecritures;
        Console console;
        QVERIFY(!s.charger(chemin));
        QVERIFY2(console.texte.startsWith("Erreur lors du chargement: "), qPrintable(console.texte));
        QVERIFY2(console.texte.contains(message), qPrintable(console.texte));
        QCOMPARE(s.obtenir_toutes_ecritures().ecritures, avant);
        // Entries were compared in full above; the counts extend the check to accounts, fiscal
        // years, third parties and journals.
        QCOMPARE(s.get_statistiques(), (StatistiquesStockage{"memoire", 1, 1, 1, 1, 5}));
    }

    void chargement_souple() {
        QTemporaryDir dir;
        const QString chemin = dir.filePath("doc.json");
        // Absent members take their defaults; "250.00" reads as whole francs;
        // an empty closing date is none; a later duplicate code wins.
        ecrire(chemin, DOCUMENT_SOUPLE);
        StockageMemoire s;
        Console console;
        QVERIFY(s.charger(chemin));
        // A load that succeeds prints nothing.
        QVERIFY(console.texte.isEmpty());
        QCOMPARE(s.obtenir_tous_comptes(), std::vector<Compte>{Compte("1", "b", "PASSIF", "CREDIT")});
        QCOMPARE(*s.obtenir_exercice("2026"), Exercice("2026", QDate(2026, 1, 1), QDate(2026, 12, 31)));
        const Ecriture e = *s.obtenir_ecriture("e");
        QCOMPARE(e.lignes.at(0).debit, 250);
        QCOMPARE(e.journal, QString("OD"));
        QVERIFY(!e.piece);

        // WriteOnly truncates the file, so these two bytes are the whole document. Loading it into
        // the filled store empties the collections and leaves the five standard journals.
        ecrire(chemin, "{}");
        QVERIFY(s.charger(chemin));
        QCOMPARE(s.get_statistiques(), (StatistiquesStockage{"memoire", 0, 0, 0, 0, 5}));
    }

    void echecs_de_fichier() {
        QTemporaryDir dir;
        StockageMemoire s;
        remplir(s);
        Console console;
        QVERIFY(!s.charger(dir.filePath("absent.json")));
        QVERIFY(console.texte.startsWith("Erreur lors du chargement: "));
        QCOMPARE(s.get_statistiques().nombre_ecritures, 1);
        // The captured text accumulates, and startsWith() must see the save's line and not the
        // load's.
        console.texte.clear();
        // The parent folders do not exist, and the save fails instead of creating them.
        QVERIFY(!s.sauvegarder(dir.filePath("pas/de/dossier.json")));
        QVERIFY(console.texte.startsWith("Erreur lors de la sauvegarde: "));

        // A document that cannot be built leaves the previous file whole.
        const QString chemin = dir.filePath("livres.json");
        QVERIFY(s.sauvegarder(chemin));
        const QByteArray avant = lire(chemin);
        // A null start date cannot be written to the document. The save must find this out before
        // it touches the existing file, which is then compared byte for byte.
        s.sauvegarder_exercice(Exercice("X", QDate(), QDate(2026, 1, 1)));
        QVERIFY(!s.sauvegarder(chemin));
        QCOMPARE(lire(chemin), avant);
    }
};

// A QCoreApplication is enough, as nothing here needs a display. The .moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestStockageMemoire)
#include "tst_stockage_memoire.moc"
