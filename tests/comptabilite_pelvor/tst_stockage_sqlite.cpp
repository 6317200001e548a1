// The relational store in an SQLite file: the storage contract, the stored
// schema, initialisation, entry ids and replacement, unreadable entries, a
// locked database, and the JSON export and import.

#include "contrat_stockage.h"
#include "plan_test.h"

#include "comptabilite_pelvor/comptabilite_pelvor.h"
#include "comptabilite_pelvor/utils/console.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace comptabilite_pelvor;
using namespace comptabilite_pelvor::stockage;
using contrat_stockage::codes_journaux;
using contrat_stockage::ids;
using contrat_stockage::valeurs;
using contrat_stockage::uid;
using contrat_stockage::vente;

namespace {

struct Console {
    QString texte;
    // The sink writes through a pointer to this object, so a Console is declared as a local and
    // not copied. Lines printed before it was built are not in texte.
    Console() { utils::definir_sortie_console([this](const QString &t) { texte += t; }); }
    // Drops the sink that points here; a console line printed later would otherwise write into a
    // destroyed string.
    ~Console() { utils::definir_sortie_console({}); }
};

// A raw connection of the test's own, to look at or break the file.
struct Brut {
    QString nom;
    QSqlDatabase db;
    // The connection name is made from the object's own address, so two Brut alive at the same
    // time cannot share a name, which Qt would treat as replacing the first connection.
    explicit Brut(const QString &chemin) : nom(QStringLiteral("brut_%1").arg(quintptr(this))) {
        db = QSqlDatabase::addDatabase("QSQLITE", nom);
        db.setDatabaseName(chemin);
        db.open();
    }
    // The order matters. The member handle has to be released, by assigning an empty one, before
    // removeDatabase(), or Qt warns that the connection is still in use.
    ~Brut() {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nom);
    }
    // Gives the first column of the first row. A failed query and an empty result both give an
    // invalid QVariant, which toInt() turns into 0 and toString() into an empty string.
    QVariant valeur(const QString &sql) {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next()) return {};
        return q.value(0);
    }
    // Runs one statement and prints it with SQLite's message when it fails, so that the QVERIFY
    // around the call leaves a trace of the reason.
    bool exec(const QString &sql) {
        QSqlQuery q(db);
        const bool ok = q.exec(sql);
        if (!ok) qWarning() << sql << q.lastError().text();
        return ok;
    }
};

// Members are built in this order because each uses the one before: the folder, the path in it,
// the store on that path. They are destroyed in reverse, so the store closes its file before the
// folder is deleted. The unique_ptr lets a test destroy the store early and still look at the
// folder.
struct Fichier {
    QTemporaryDir dir;
    QString chemin = dir.filePath("pelvorpos.db");
    std::unique_ptr<StockageSQLAlchemy> store = std::make_unique<StockageSQLAlchemy>(chemin);
    // Every test that uses this starts on an initialised file: the tables exist and the five
    // standard journals are in. A call to initialiser() in a test is therefore a second one.
    Fichier() { store->initialiser(); }
};

// A missing or unreadable file gives an empty array, as an empty file does. No text mode, so the
// bytes are compared as stored.
QByteArray lire(const QString &chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The entry key as stored: the id's 32 hex digits.
QString cle(const QString &nom) { return QString(uid(nom)).remove('-'); }

}  // namespace

// A write on the file, through the store or a plain SQL connection (another
// program writing the same file).
using Ecrire = std::function<void(StockageSQLAlchemy &, Brut &)>;
// Needed for addColumn and QFETCH to carry the function through QVariant. It stands at global
// scope, outside the anonymous namespace, because the macro specialises a Qt template.
Q_DECLARE_METATYPE(Ecrire)

class TestStockageSqlite : public QObject {
    Q_OBJECT

private slots:
    // Each contract check gets its own folder, file and store, so rows left by one cannot help or
    // hinder another.
    void contrat_store_vide() { Fichier f; contrat_stockage::store_vide(*f.store); }
    void contrat_sauvegarder_deux_fois() { Fichier f; contrat_stockage::sauvegarder_deux_fois(*f.store); }
    void contrat_supprimer_deux_fois() { Fichier f; contrat_stockage::supprimer_deux_fois(*f.store); }
    void contrat_selections() { Fichier f; contrat_stockage::selections(*f.store); }
    void contrat_ordre() { Fichier f; contrat_stockage::ordre_de_premiere_sauvegarde(*f.store); }
    void contrat_exercices() { Fichier f; contrat_stockage::exercices(*f.store); }
    void contrat_demarrage() { Fichier f; contrat_stockage::operations_de_demarrage(*f.store); }
    void contrat_copies() { Fichier f; contrat_stockage::copies(*f.store); }
    void contrat_vider() { Fichier f; contrat_stockage::vider(*f.store); }

    void schema() {
        Fichier f;
        // The schema is read through a second connection, so what is checked is what the store
        // committed to the file.
        Brut b(f.chemin);
        QSqlQuery q(b.db);
        // notnull is an SQLite keyword, hence the quotes. Each row becomes one text such as
        // "compte VARCHAR(10) NN", which makes a changed type, order or constraint visible in the
        // failure message.
        QVERIFY(q.exec("SELECT name, type, \"notnull\", pk FROM pragma_table_info('lignes_ecriture')"));
        QStringList colonnes;
        while (q.next())
            colonnes << QString("%1 %2%3%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                 q.value(2).toInt() ? " NN" : "", q.value(3).toInt() ? " PK" : "");
        QCOMPARE(colonnes, (QStringList{"id INTEGER NN PK", "ecriture_id UUID NN", "compte VARCHAR(10) NN",
                                        "debit NUMERIC(15, 0)", "credit NUMERIC(15, 0)", "libelle VARCHAR(255)"}));
        QCOMPARE(b.valeur("SELECT group_concat(type, ',') FROM pragma_table_info('ecritures')").toString(),
                 QString("UUID,DATE,VARCHAR(255),VARCHAR(5),VARCHAR(50),DATE"));
        // Deleting an entry takes its lines with it, on connections that enforce foreign keys.
        QCOMPARE(b.valeur("SELECT \"on_delete\" FROM pragma_foreign_key_list('lignes_ecriture')").toString(),
                 QString("CASCADE"));
        // No table has a DEFAULT clause: a program that leaves out a NOT NULL column gets an
        // error, not a silent value.
        QCOMPARE(b.valeur("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND sql LIKE '%DEFAULT%'").toInt(), 0);
        QCOMPARE(b.valeur("SELECT group_concat(name, ',') FROM sqlite_master WHERE type = 'index' AND name LIKE 'ix_%'")
                     .toString(),
                 QString("ix_lignes_ecriture_ecriture_id,ix_ecritures_piece,ix_ecritures_date"));
        // The whole SQL of the schema is kept as one text. A second initialisation must leave it
        // identical, with nothing created twice or altered.
        const QString avant = b.valeur("SELECT group_concat(sql, ';') FROM sqlite_master").toString();
        QVERIFY(f.store->initialiser());
        QCOMPARE(b.valeur("SELECT group_concat(sql, ';') FROM sqlite_master").toString(), avant);
    }

    void fichier_existant() {
        QTemporaryDir dir;
        const QString chemin = dir.filePath("ancien.db");
        {
            // The block closes this connection before the store opens the file, so the store finds
            // it as another program would have left it.
            Brut b(chemin);
            // A table of the same name with other columns stays as it is; an
            // older file's tables gain the indexes.
            QVERIFY(b.exec("CREATE TABLE tiers (code TEXT PRIMARY KEY, autre TEXT)"));
            // The entries table has the expected columns but no index. initialiser() has to add
            // ix_ecritures_piece without recreating the table.
            QVERIFY(b.exec("CREATE TABLE ecritures (id UUID NOT NULL, date DATE NOT NULL, libelle VARCHAR(255) NOT "
                           "NULL, journal VARCHAR(5) NOT NULL, piece VARCHAR(50), date_creation DATE NOT NULL, "
                           "PRIMARY KEY (id))"));
            QVERIFY(b.exec("CREATE TABLE boutique (x)"));
        }
        StockageSQLAlchemy s(chemin);
        QVERIFY(s.initialiser());
        Brut b(chemin);
        // The foreign tiers table keeps its two columns: an existing table is neither migrated nor
        // replaced.
        QCOMPARE(b.valeur("SELECT group_concat(name, ',') FROM pragma_table_info('tiers')").toString(),
                 QString("code,autre"));
        QCOMPARE(b.valeur("SELECT count(*) FROM sqlite_master WHERE name = 'ix_ecritures_piece'").toInt(), 1);
        QCOMPARE(b.valeur("SELECT count(*) FROM sqlite_master WHERE name = 'boutique'").toInt(), 1);
    }

    void initialisation_data() {
        QTest::addColumn<bool>("avec_plan");
        QTest::addColumn<bool>("compte_present");
        QTest::addColumn<QString>("journal_supprime");
        QTest::addColumn<int>("comptes_attendus");
        QTest::addColumn<QString>("console");
        QTest::newRow("sans plan") << false << false << "" << 0 << "";
        // The plan is imported into an empty accounts table, and both the count of 19 and the
        // exact console lines are expected.
        QTest::newRow("plan, table vide") << true << false << "" << 19
                                          << "📊 Importation du plan comptable SYSCOHADA...\n✅ 19 comptes importés\n";
        // A single account already there is enough to stop the import: the count stays at 1 and
        // nothing is printed.
        QTest::newRow("plan, déjà des comptes") << true << true << "" << 1 << "";
        QTest::newRow("un journal supprimé") << false << false << "BQ" << 0 << "";
    }
    void initialisation() {
        QFETCH(bool, avec_plan);
        QFETCH(bool, compte_present);
        QFETCH(QString, journal_supprime);
        QFETCH(int, comptes_attendus);
        QFETCH(QString, console);
        Fichier f;
        Brut b(f.chemin);
        // A user's own label on a standard journal. A second initialisation that rewrote the
        // standard journals would undo it; the check near the end expects it kept.
        QVERIFY(b.exec("UPDATE journaux SET libelle = 'Ventes du comptoir' WHERE code = 'VN'"));
        if (compte_present) f.store->sauvegarder_compte(Compte("571", "Caisse", "ACTIF", "DEBIT"));
        if (!journal_supprime.isEmpty())
            QVERIFY(b.exec(QString("DELETE FROM journaux WHERE code = '%1'").arg(journal_supprime)));
        const auto plan = plan_test::charge();
        // Built after the set-up, so the text holds the lines of this second initialisation alone.
        Console c;
        QVERIFY(f.store->initialiser(avec_plan ? plan.get() : nullptr));
        QCOMPARE(c.texte, console);
        QCOMPARE(f.store->get_statistiques().nombre_comptes, comptes_attendus);
        // For the BQ row the expected list ends as AC, VN, CA, OD, BQ: the four that stayed keep
        // their places and the missing one is added after them.
        QStringList attendus{"AC", "VN", "BQ", "CA", "OD"};
        if (!journal_supprime.isEmpty()) {
            attendus.removeAll(journal_supprime);
            attendus.append(journal_supprime);  // only it returns, last
        }
        QCOMPARE(codes_journaux(f.store->obtenir_tous_journaux()), attendus);
        QCOMPARE(f.store->obtenir_journal("VN")->libelle, QString("Ventes du comptoir"));  // kept
        // Compares the whole account with the plan's, which would show a field lost on the way
        // into the table. It applies when the import took place.
        if (avec_plan && !compte_present)
            QCOMPARE(*f.store->obtenir_compte("4111"), *plan->get_compte("4111"));
    }

    void identifiants() {
        Fichier f;
        const QString id = "0f8fad5b-d9cb-469f-a165-70867728950e";
        f.store->sauvegarder_ecriture(Ecriture(QDate(2026, 3, 1), "Vente",
                                               {LigneEcriture::au_debit("571", 10), LigneEcriture::au_credit("701", 10)},
                                               "VN", std::nullopt, id.toUpper()));
        // Capitals, braces, the urn prefix and the form without hyphens all name the same entry.
        // It was saved in capitals, so neither the stored form nor the lookup may depend on the
        // spelling.
        for (const QString &forme : {id, id.toUpper(), "{" + id + "}", "urn:uuid:" + id, QString(id).remove('-')}) {
            const auto e = f.store->obtenir_ecriture(forme);
            QVERIFY2(e, qPrintable(forme));
            QCOMPARE(e->id, id);  // the canonical form comes back
        }
        QCOMPARE(f.store->get_statistiques().nombre_ecritures, 1);
        // Text that is not an id is a plain "not found" for reading and deleting. Saving with such
        // an id throws, as liste_tout_ou_rien shows.
        QVERIFY(!f.store->obtenir_ecriture("pas un uuid"));
        QVERIFY(!f.store->supprimer_ecriture("pas un uuid"));
        Brut b(f.chemin);
        // The key in the file is the 32 lower-case hex digits without hyphens. Raw SQL in the
        // other tests relies on this form through cle().
        QCOMPARE(b.valeur("SELECT id FROM ecritures").toString(), QString(id).remove('-'));
        // Amounts are stored as SQLite integers, not as reals or text.
        QCOMPARE(b.valeur("SELECT typeof(debit) FROM lignes_ecriture").toString(), QString("integer"));

        // An id SQLite would store as a lossy number is refused, and new ids never take that form.
        for (const char *numerique : {"12345678-9012-3456-7890-123456789012", "12345678-9012-3456-7890-12345678e012"})
            QVERIFY_THROWS_EXCEPTION(ErreurValeur, cle_ecriture(numerique));
        // UUID is not a type SQLite knows, so the column has numeric affinity and text that reads
        // as a number is converted. 32 decimal digits would become a real of about 15 exact
        // digits, and so would digits around a single e. The letters ab at the end keep this key
        // as text.
        QCOMPARE(cle_ecriture("12345678-9012-3456-7890-1234567890ab"), QString("123456789012345678901234567890ab"));
        for (int i = 0; i < 20000; ++i)
            QVERIFY(!modeles::identifiant_lu_comme_nombre(QString(modeles::nouvel_identifiant_ecriture()).remove('-')));
    }

    void classe_par_prefixe() {
        Fichier f;
        // Underscore and percent are wildcards for LIKE, and a1 and A1 differ in case alone. The
        // codes are chosen so that a prefix search with unescaped or case-blind matching gives a
        // wrong list.
        for (const char *code : {"4", "4_1", "401", "4%", "a1", "A1"})
            f.store->sauvegarder_compte(Compte(code, "c", "ACTIF", "DEBIT"));
        // With the underscore as a wildcard, 401 and 4% would be found as well.
        QCOMPARE(contrat_stockage::codes(f.store->obtenir_comptes_par_classe("4_")), QStringList{"4_1"});
        QCOMPARE(contrat_stockage::codes(f.store->obtenir_comptes_par_classe("4%")), QStringList{"4%"});
        // All four codes that begin with 4, in the order they were saved.
        QCOMPARE(contrat_stockage::codes(f.store->obtenir_comptes_par_classe("4")), (QStringList{"4", "4_1", "401", "4%"}));
        // LIKE ignores the case of ASCII letters by default and would add A1.
        QCOMPARE(contrat_stockage::codes(f.store->obtenir_comptes_par_classe("a")), QStringList{"a1"});
        QCOMPARE(f.store->obtenir_comptes_par_classe("").size(), size_t(6));
    }

    // The bad entry is the last of three, so the two good ones come first. The exception must undo
    // the whole list, leaving neither entries nor lines.
    void liste_tout_ou_rien() {
        Fichier f;
        std::vector<Ecriture> liste{vente("l1", QDate(2026, 3, 1), 1), vente("l2", QDate(2026, 3, 1), 2),
                                    Ecriture(QDate(2026, 3, 1), "Mauvaise",
                                             {LigneEcriture::au_debit("571", 1), LigneEcriture::au_credit("701", 1)},
                                             "OD", std::nullopt, QString("pas-un-uuid"))};
        QVERIFY_THROWS_EXCEPTION(ErreurValeur, f.store->sauvegarder_ecritures(liste));
        QCOMPARE(f.store->get_statistiques().nombre_ecritures, 0);
        Brut b(f.chemin);
        QCOMPARE(b.valeur("SELECT count(*) FROM lignes_ecriture").toInt(), 0);
    }

    void ecritures_illisibles() {
        Fichier f;
        f.store->sauvegarder_ecriture(vente("bonne1", QDate(2026, 3, 1), 100));
        f.store->sauvegarder_ecriture(vente("une_ligne", QDate(2026, 3, 2), 200));
        f.store->sauvegarder_ecriture(vente("bonne2", QDate(2026, 3, 3), 300));
        Brut b(f.chemin);
        const QString une_ligne = QString(uid("une_ligne")).remove('-');
        // One line is left, fewer than the two an entry needs. The row in ecritures stays, so the
        // entry is met by the read and refused there.
        QVERIFY(b.exec(QString("DELETE FROM lignes_ecriture WHERE ecriture_id = '%1' AND compte = '701'").arg(une_ligne)));
        // Written by another program: an id stored as a number, its lines beside it.
        QVERIFY(b.exec("INSERT INTO ecritures VALUES (1234, '2026-03-04', 'Chiffres', 'OD', NULL, '2026-03-04')"));
        // Two proper lines, so the number used as id is the sole reason for refusing this entry.
        QVERIFY(b.exec("INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit) VALUES (1234, '571', 5, 0), "
                       "(1234, '701', 0, 5)"));
        // An older file's REAL amounts: halves to the even unit.
        QVERIFY(b.exec(QString("UPDATE lignes_ecriture SET debit = 2.5 WHERE ecriture_id = '%1' AND compte = '411'")
                           .arg(QString(uid("bonne1")).remove('-'))));
        // 2.5 must give 2 and 3.5 must give 4. Rounding halves up would give 3 and 4, so it takes
        // the first of the pair to tell the two rules apart. The entries no longer balance against
        // their credits, yet they still count as readable.
        QVERIFY(b.exec(QString("UPDATE lignes_ecriture SET debit = 3.5 WHERE ecriture_id = '%1' AND compte = '411'")
                           .arg(QString(uid("bonne2")).remove('-'))));
        const LectureEcritures r = f.store->obtenir_toutes_ecritures();
        QCOMPARE(ids(r.ecritures), (QStringList{"bonne1", "bonne2"}));
        QCOMPARE(r.ecritures[0].lignes[0].debit, 2);
        QCOMPARE(r.ecritures[1].lignes[0].debit, 4);
        QCOMPARE(r.illisibles.size(), size_t(2));
        // A refused entry is reported with its id as it stands in the file, here without hyphens,
        // not in the canonical form that readable entries get.
        QCOMPARE(r.illisibles[0].id, une_ligne);
        QVERIFY(r.illisibles[0].raison.contains("au moins 2 lignes"));
        QCOMPARE(r.illisibles[1].id, QString("1234"));
        // This read returns the entries alone; those it refused are fetched afterwards with
        // illisibles_derniere_lecture(), which speaks of the latest read.
        QCOMPARE(f.store->obtenir_ecritures_par_periode(QDate(2026, 3, 1), QDate(2026, 3, 31)).size(), size_t(2));
        QCOMPARE(f.store->illisibles_derniere_lecture().size(), size_t(2));
        // An engine's streamed read gives the same entries and reports the same refusals.
        QCOMPARE(valeurs(f.store->obtenir_ecritures_partagees_par_periode(QDate(2026, 3, 1), QDate(2026, 3, 31))),
                 r.ecritures);
        QCOMPARE(f.store->illisibles_derniere_lecture().size(), size_t(2));
        QCOMPARE(f.store->illisibles_derniere_lecture()[0].id, une_ligne);
        QCOMPARE(f.store->illisibles_derniere_lecture()[1].id, QString("1234"));
        // An export never drops them silently.
        Console c;
        // The document would be incomplete without the two refused entries, so the save fails and
        // says so on the console.
        QVERIFY(!f.store->sauvegarder(f.dir.filePath("export.json")));
        QVERIFY(c.texte.startsWith("Erreur lors de la sauvegarde: "));
    }

    // What the entry read makes of each stored form another program may
    // have left, column by column: the value the engine gets, or the refusal
    // (the entry reported and skipped, the others read). {E} is the entry's key;
    // its lines are 411 (debit 100, "Client") and 701 (credit 100).
    void formes_stockees_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("lu");   // the entry as read, or "refus: " and the reason
        // The entry as one text: date, label, journal, piece and creation date, then the lines
        // separated by semicolons. A line is account:debit:credit:label. A dash stands for an
        // absent piece or label.
        const QString base = "2026-03-01|Opération e|VN|VTE-1|2026-01-02|411:100:0:Client;701:0:100:-";
        // No SQL to run: the control row, showing the entry as the store wrote it.
        QTest::newRow("telle qu'écrite") << QString() << base;
        // The column has numeric affinity, so SQLite turns the text '2.5' into a real on storing
        // it. It is then read as 2, halves going to the even unit.
        QTest::newRow("montant en texte décimal")
            << "UPDATE lignes_ecriture SET debit = '2.5', credit = 0 WHERE ecriture_id = '{E}' AND compte = '411'"
            << "2026-03-01|Opération e|VN|VTE-1|2026-01-02|411:2:0:Client;701:0:100:-";
        QTest::newRow("montant réel à la demie")
            << "UPDATE lignes_ecriture SET debit = 3.5 WHERE ecriture_id = '{E}' AND compte = '411'"
            << "2026-03-01|Opération e|VN|VTE-1|2026-01-02|411:4:0:Client;701:0:100:-";
        // Text that is not a number keeps its type in a numeric column. It is refused, not read as
        // 0.
        QTest::newRow("montant en texte illisible")
            << "UPDATE lignes_ecriture SET debit = 'cent' WHERE ecriture_id = '{E}' AND compte = '411'"
            << "refus: Montant illisible : « cent »";
        // 1e19 is above the largest signed 64-bit integer, about 9.22e18, so no amount can hold
        // it.
        QTest::newRow("montant démesuré")
            << "UPDATE lignes_ecriture SET debit = 1e19 WHERE ecriture_id = '{E}' AND compte = '411'"
            << "refus: Montant illisible : « 1e+19 »";
        // Numeric affinity does not convert a blob, so the bytes reach the reader as they are.
        // They spell 12 and are read as 12.
        QTest::newRow("montant en octets")
            << "UPDATE lignes_ecriture SET debit = CAST('12' AS BLOB) WHERE ecriture_id = '{E}' AND compte = '411'"
            << "2026-03-01|Opération e|VN|VTE-1|2026-01-02|411:12:0:Client;701:0:100:-";
        // A NULL amount counts as 0, which gives the same text as the untouched entry.
        QTest::newRow("montant nul")
            << "UPDATE lignes_ecriture SET credit = NULL WHERE ecriture_id = '{E}' AND compte = '411'" << base;
        // The time is dropped. It must not push the entry out of the period either, as the test
        // also reads by period.
        QTest::newRow("date avec l'heure") << "UPDATE ecritures SET date = '2026-03-01 10:30:00' WHERE id = '{E}'" << base;
        QTest::newRow("date ISO avec T") << "UPDATE ecritures SET date = '2026-03-01T10:30:00' WHERE id = '{E}'" << base;
        // The column stores this as an integer. It looks like a compact date but is refused.
        QTest::newRow("date en nombre")
            << "UPDATE ecritures SET date = 20260301 WHERE id = '{E}'"
            << "refus: Date illisible dans ecritures.date : « 20260301 »";
        // The form is right but the day does not exist. It is refused, not carried over to March.
        QTest::newRow("date impossible")
            << "UPDATE ecritures SET date = '2026-02-30' WHERE id = '{E}'"
            << "refus: Date illisible dans ecritures.date : « 2026-02-30 »";
        // Month and day need two digits each; the creation date is held to the same form as the
        // entry's date.
        QTest::newRow("date de création courte")
            << "UPDATE ecritures SET date_creation = '2026-1-2' WHERE id = '{E}'"
            << "refus: Date illisible dans ecritures.date_creation : « 2026-1-2 »";
        QTest::newRow("libellé accentué et pièce absente")
            << "UPDATE ecritures SET libelle = 'Café « crème » ✓', piece = NULL WHERE id = '{E}'"
            << "2026-03-01|Café « crème » ✓|VN|-|2026-01-02|411:100:0:Client;701:0:100:-";
        // These columns have text affinity, so SQLite stores the numbers as '12', '7' and '411',
        // and they read back as ordinary texts.
        QTest::newRow("pièce, journal et compte en nombres")
            << "UPDATE ecritures SET piece = 12, journal = 7 WHERE id = '{E}'; UPDATE lignes_ecriture SET compte = 411 "
               "WHERE ecriture_id = '{E}' AND compte = '411'"
            << "2026-03-01|Opération e|7|12|2026-01-02|411:100:0:Client;701:0:100:-";
        // Bytes no UTF-8 text holds (another program's encoding): read as
        // SQLite decodes them, the rest of the text kept.
        QTest::newRow("libellé en octets hors UTF-8")
            << "UPDATE ecritures SET libelle = CAST(x'43616680e9c0' AS TEXT) || 'x' WHERE id = '{E}'"
            << "2026-03-01|Caf\u0080\uFFFD\uFFFDx|VN|VTE-1|2026-01-02|411:100:0:Client;701:0:100:-";
        // An overlong form, a surrogate and U+FFFF, three bytes sequences in all, each become one
        // replacement character. The A that follows is kept, so decoding picks up again at the
        // right byte.
        QTest::newRow("libellé aux formes UTF-8 refusées")
            << "UPDATE lignes_ecriture SET libelle = CAST(x'c0afeda080efbfbf41' AS TEXT) WHERE ecriture_id = '{E}' AND "
               "compte = '411'"
            << "2026-03-01|Opération e|VN|VTE-1|2026-01-02|411:100:0:\uFFFD\uFFFD\uFFFDA;701:0:100:-";
        // An empty label stays a label. With the next row, where NULL gives the dash, it shows
        // that the two are kept apart.
        QTest::newRow("libellé de ligne vide")
            << "UPDATE lignes_ecriture SET libelle = '' WHERE ecriture_id = '{E}' AND compte = '411'"
            << "2026-03-01|Opération e|VN|VTE-1|2026-01-02|411:100:0:;701:0:100:-";
        QTest::newRow("libellé de ligne nul")
            << "UPDATE lignes_ecriture SET libelle = NULL WHERE ecriture_id = '{E}' AND compte = '411'"
            << "2026-03-01|Opération e|VN|VTE-1|2026-01-02|411:100:0:-;701:0:100:-";
        QTest::newRow("débit et crédit sur une ligne")
            << "UPDATE lignes_ecriture SET credit = 5 WHERE ecriture_id = '{E}' AND compte = '411'"
            << "refus: Une ligne ne peut pas avoir à la fois débit et crédit";
        QTest::newRow("montant négatif")
            << "UPDATE lignes_ecriture SET debit = -100 WHERE ecriture_id = '{E}' AND compte = '411'"
            << "refus: Les montants doivent être positifs";
        // The lines are updated first and the entry second. SQLite does not enforce foreign keys
        // unless a connection asks for it, and Brut does not, so the lines may point to nothing in
        // between. The read brings the capitals back to the canonical id.
        QTest::newRow("identifiant en majuscules")
            << "UPDATE lignes_ecriture SET ecriture_id = upper('{E}') WHERE ecriture_id = '{E}'; UPDATE ecritures SET id "
               "= upper('{E}') WHERE id = '{E}'"
            << base;
        // Same characters, but stored as a blob. The type alone is enough for the refusal.
        QTest::newRow("identifiant en octets")
            << "UPDATE lignes_ecriture SET ecriture_id = CAST('{E}' AS BLOB) WHERE ecriture_id = '{E}'; UPDATE ecritures "
               "SET id = CAST('{E}' AS BLOB) WHERE id = '{E}'"
            << "refus: identifiant non textuel";
        // The lines get the same key as the entry, so it still has both and the refusal concerns
        // the id, not a lack of lines.
        QTest::newRow("identifiant qui n'en est pas un")
            << "UPDATE lignes_ecriture SET ecriture_id = 'x-E' WHERE ecriture_id = '{E}'; UPDATE ecritures SET id = "
               "'x-E' WHERE id = '{E}'"
            << "refus: Identifiant d'écriture invalide : « x-E »";
    }
    void formes_stockees() {
        QFETCH(QString, sql);
        QFETCH(QString, lu);
        Fichier f;
        f.store->sauvegarder_ecriture(vente("e", QDate(2026, 3, 1), 100, QString("VTE-1")));
        // An intact neighbour, read in every row of the table: one damaged entry must not stop the
        // others.
        f.store->sauvegarder_ecriture(vente("autre", QDate(2026, 3, 2), 7));
        {
            Brut b(f.chemin);
            // A QSqlQuery on SQLite runs one statement, so requests holding two are cut at "; ".
            // No text inside the SQL may therefore contain that pair of characters. An empty
            // request runs nothing.
            for (const QString &requete : QString(sql).replace("{E}", cle("e")).split("; ", Qt::SkipEmptyParts))
                QVERIFY(b.exec(requete));
        }
        // Builds the text that the rows compare with. The entry's id is left out and is checked
        // separately.
        const auto decrire = [](const Ecriture &e) {
            QStringList lignes;
            for (const LigneEcriture &l : e.lignes)
                lignes << QString("%1:%2:%3:%4").arg(l.compte).arg(l.debit).arg(l.credit).arg(l.libelle.value_or("-"));
            return QStringList{e.date.toString(Qt::ISODate), e.libelle, e.journal, e.piece.value_or("-"),
                               e.date_creation.toString(Qt::ISODate), lignes.join(';')}
                .join('|');
        };
        // Every road of the read: all entries, a period's, the engine's stream.
        const LectureEcritures toutes = f.store->obtenir_toutes_ecritures();
        const std::vector<Ecriture> periode = f.store->obtenir_ecritures_par_periode(QDate(2026, 1, 1), QDate(2026, 12, 31));
        // Fetched at once, because the next read replaces the list.
        const std::vector<EcritureIllisible> refus_periode = f.store->illisibles_derniere_lecture();
        const std::vector<Ecriture> flux =
            valeurs(f.store->obtenir_ecritures_partagees_par_periode(QDate(2026, 1, 1), QDate(2026, 12, 31)));
        QCOMPARE(f.store->illisibles_derniere_lecture(), refus_periode);
        if (!sql.contains("date = 20260301")) {   // a number sorts before every date: out of the period
            QCOMPARE(periode, toutes.ecritures);
            QCOMPARE(refus_periode, toutes.illisibles);
        }
        // The stream and the period read must agree for every row, including the one whose date is
        // a number.
        QCOMPARE(flux, periode);
        QStringList autres = ids(toutes.ecritures);
        autres.removeAll("e");
        QCOMPARE(autres, QStringList{"autre"});
        // The seven characters of "refus: " are cut off and the rest must be contained in the
        // reason, which may say more than that.
        if (lu.startsWith("refus: ")) {
            QCOMPARE(toutes.ecritures.size(), size_t(1));
            QCOMPARE(toutes.illisibles.size(), size_t(1));
            QVERIFY2(toutes.illisibles[0].raison.contains(lu.mid(7)), qPrintable(toutes.illisibles[0].raison));
        } else {
            QCOMPARE(toutes.illisibles.size(), size_t(0));
            QCOMPARE(toutes.ecritures.size(), size_t(2));
            // The altered entry comes first, being dated the day before its neighbour, and its id
            // must map back to the same name in spite of the stored form.
            QCOMPARE(ids(toutes.ecritures).first(), QString("e"));
            QCOMPARE(decrire(toutes.ecritures[0]), lu);
        }
    }

    // Carried totals kept in the file equal the grouped query's after any
    // write: e1 and e2 lie before the boundary, e3 after it.
    void reports_gardes_data() {
        QTest::addColumn<Ecrire>("ecrire");
        QTest::addColumn<bool>("garde");       // the kept totals survive the write
        QTest::addColumn<int>("illisibles");   // earlier entries left out and reported
        // Returns a function that runs later, in the test itself, so it holds its own copy of the
        // request. E1 and E3 are replaced by the stored keys, which are random-looking hex and not
        // known when the table is written.
        const auto sql = [](const QString &requete) -> Ecrire {
            return [requete](StockageSQLAlchemy &, Brut &b) {
                QVERIFY(b.exec(QString(requete).replace("E1", cle("e1")).replace("E3", cle("e3"))));
            };
        };
        QTest::newRow("magasin : écriture antérieure ajoutée")
            << Ecrire([](StockageSQLAlchemy &s, Brut &) { s.sauvegarder_ecriture(vente("ajout", QDate(2025, 3, 1), 5)); })
            << false << 0;
        // Dated after the boundary of 1 January 2026, so it cannot change the totals before it and
        // the kept ones must survive.
        QTest::newRow("magasin : écriture postérieure ajoutée")
            << Ecrire([](StockageSQLAlchemy &s, Brut &) { s.sauvegarder_ecriture(vente("tard", QDate(2026, 3, 1), 5)); })
            << true << 0;
        // The same id as e1 with 999 in place of 100: a replacement has to count as a change to
        // the earlier entries.
        QTest::newRow("magasin : écriture antérieure remplacée")
            << Ecrire([](StockageSQLAlchemy &s, Brut &) { s.sauvegarder_ecriture(vente("e1", QDate(2025, 6, 1), 999)); })
            << false << 0;
        // The old date is after the boundary and the new one before it. Looking at the old date
        // alone would keep totals that lack the entry.
        QTest::newRow("magasin : écriture postérieure passée avant la borne")
            << Ecrire([](StockageSQLAlchemy &s, Brut &) { s.sauvegarder_ecriture(vente("e3", QDate(2025, 2, 1), 7)); })
            << false << 0;
        QTest::newRow("magasin : écriture postérieure supprimée")
            << Ecrire([](StockageSQLAlchemy &s, Brut &) { QVERIFY(s.supprimer_ecriture(uid("e3"))); }) << true << 0;
        QTest::newRow("magasin : écriture antérieure supprimée")
            << Ecrire([](StockageSQLAlchemy &s, Brut &) { QVERIFY(s.supprimer_ecriture(uid("e1"))); }) << false << 0;
        // Written on another connection, past the store's own code. The store can notice this
        // through the triggers in the file.
        QTest::newRow("SQL : ligne antérieure modifiée")
            << sql("UPDATE lignes_ecriture SET debit = 1000 WHERE ecriture_id = 'E1' AND compte = '411'") << false << 0;
        QTest::newRow("SQL : ligne postérieure modifiée")
            << sql("UPDATE lignes_ecriture SET debit = 1000 WHERE ecriture_id = 'E3' AND compte = '411'") << true << 0;
        // A label on a later entry plays no part in the totals, so nothing has to be computed
        // again.
        QTest::newRow("SQL : libellé d'une écriture postérieure")
            << sql("UPDATE ecritures SET libelle = 'Autre' WHERE id = 'E3'") << true << 0;
        // The reverse of adding an entry: no amount changes, but moving e3 to December 2025 brings
        // its lines into the totals.
        QTest::newRow("SQL : écriture postérieure avancée avant la borne")
            << sql("UPDATE ecritures SET date = '2025-12-01' WHERE id = 'E3'") << false << 0;
        // A number sorts before any text: the query takes it as earlier, and unreadable.
        QTest::newRow("SQL : date postérieure stockée en nombre")
            << sql("UPDATE ecritures SET date = 20260301 WHERE id = 'E3'") << false << 1;
        // e1 is left with a single line. It drops out of the totals altogether and is reported as
        // unreadable, hence the 1.
        QTest::newRow("SQL : ligne antérieure supprimée")
            << sql("DELETE FROM lignes_ecriture WHERE ecriture_id = 'E1' AND compte = '701'") << false << 1;
        // The plain connection does not enforce foreign keys, so a line without an entry can be
        // inserted. The kept totals are dropped, but there is no entry to report.
        QTest::newRow("SQL : ligne sans écriture")
            << sql("INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit) VALUES "
                   "('ffffffffffffffffffffffffffffffff', '571', 5, 0)")
            << false << 0;
        // One line of 999 is not a valid entry. The amount must not reach the totals, and the
        // entry must be reported.
        QTest::newRow("SQL : écriture antérieure abîmée ajoutée")
            << Ecrire([](StockageSQLAlchemy &, Brut &b) {
                   QVERIFY(b.exec("INSERT INTO ecritures VALUES ('0123456789abcdef0123456789abcdef', '2025-04-01', "
                                  "'Abîmée', 'OD', NULL, '2025-04-01')"));
                   QVERIFY(b.exec("INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit) VALUES "
                                  "('0123456789abcdef0123456789abcdef', '571', 999, 0)"));
               })
            << false << 1;
        // REPLACE removes the old row without firing a delete trigger.
        QTest::newRow("SQL : écriture antérieure déplacée par INSERT OR REPLACE")
            << sql("INSERT OR REPLACE INTO ecritures VALUES ('E1', '2026-05-01', 'Déplacée', 'OD', NULL, '2026-05-01')")
            << false << 0;
        // The line keeps its id and changes owner, so REPLACE removes it from e1 and puts it under
        // e3. e1 keeps one line and becomes the one unreadable entry.
        QTest::newRow("SQL : ligne antérieure déplacée par INSERT OR REPLACE")
            << sql("INSERT OR REPLACE INTO lignes_ecriture (id, ecriture_id, compte, debit, credit) SELECT id, 'E3', "
                   "compte, debit, credit FROM lignes_ecriture WHERE ecriture_id = 'E1' AND compte = '411'")
            << false << 1;
    }
    void reports_gardes() {
        QFETCH(Ecrire, ecrire);
        QFETCH(bool, garde);
        QFETCH(int, illisibles);
        Fichier f;
        // e1 and e2 give 100 + 40 = 140 on account 411. e2 is dated the last day before the
        // boundary and counts; e3 comes after it and does not.
        f.store->sauvegarder_ecriture(vente("e1", QDate(2025, 6, 1), 100));
        f.store->sauvegarder_ecriture(vente("e2", QDate(2025, 12, 31), 40));
        f.store->sauvegarder_ecriture(vente("e3", QDate(2026, 2, 1), 7));
        const QDate borne(2026, 1, 1);
        QCOMPARE(f.store->obtenir_totaux_avant(borne).value("411"), (Totaux{140, 0}));
        Brut b(f.chemin);
        // A row for the boundary with pret = 1 means that its totals are kept and usable. The call
        // just made stored it, and the same query is used again after the write.
        const QString gardee = "SELECT count(*) FROM reports_bornes WHERE date_limite = '2026-01-01' AND pret = 1";
        QCOMPARE(b.valeur(gardee).toInt(), 1);

        // The write that the row describes. What follows compares the answer after it with a fresh
        // computation, whether or not the kept totals survived.
        ecrire(*f.store, b);
        QCOMPARE(b.valeur(gardee).toInt() == 1, garde);
        // Starts at -1, which no count can be, so an output that was not filled in would show.
        qint64 lignes_lues = -1;
        const QHash<QString, Totaux> lus = f.store->obtenir_totaux_avant(borne, nullptr, &lignes_lues);
        const std::vector<EcritureIllisible> illisibles_lus = f.store->illisibles_derniere_lecture();
        QCOMPARE(int(illisibles_lus.size()), illisibles);
        // The grouped query itself, on a file that keeps nothing, then what it kept.
        QVERIFY(b.exec("DELETE FROM reports_bornes"));
        qint64 lignes = -1;
        const QHash<QString, Totaux> calcules = f.store->obtenir_totaux_avant(borne, nullptr, &lignes);
        QCOMPARE(lus, calcules);
        QCOMPARE(lignes_lues, lignes);
        QCOMPARE(f.store->illisibles_derniere_lecture(), illisibles_lus);
        QCOMPARE(b.valeur(gardee).toInt(), 1);
        // Asked a third time, now from what the call before kept. The totals, the number of lines
        // and the list of refused entries must all come back the same, so all three are kept with
        // the boundary.
        QCOMPARE(f.store->obtenir_totaux_avant(borne, nullptr, &lignes_lues), calcules);
        QCOMPARE(lignes_lues, lignes);
        QCOMPARE(f.store->illisibles_derniere_lecture(), illisibles_lus);
        // The lines counted are those of the entries the totals sum.
        qint64 attendues = 0;
        // The boundary is exclusive and the end of a period inclusive, so the period ends the day
        // before. The reads leave out unreadable entries, and the count must too.
        for (const Ecriture &e : f.store->obtenir_ecritures_par_periode(QDate(1900, 1, 1), borne.addDays(-1)))
            attendues += qint64(e.lignes.size());
        QCOMPARE(lignes, attendues);
    }

    // A period's lines counted without reading them, whichever boundaries
    // the file keeps, also once a write made a kept one stale; and counted
    // per account.
    void comptage_periode_data() {
        QTest::addColumn<QList<QDate>>("gardees");
        QTest::addColumn<bool>("ecriture_anterieure");
        // The period runs from 1 July 2025 up to, but not including, 1 January 2026.
        const QDate debut(2025, 7, 1), fin(2026, 1, 1);
        QTest::newRow("aucune borne gardée") << QList<QDate>{} << false;
        QTest::newRow("la fin seule gardée") << QList<QDate>{fin} << false;
        QTest::newRow("le début seul gardé") << QList<QDate>{debut} << false;
        QTest::newRow("les deux gardées") << QList<QDate>{debut, fin} << false;
        // The later write is dated September 2025: after the first boundary but before the second,
        // so only the second becomes stale.
        QTest::newRow("les deux gardées, puis une écriture antérieure") << QList<QDate>{debut, fin} << true;
    }
    void comptage_periode() {
        QFETCH(QList<QDate>, gardees);
        QFETCH(bool, ecriture_anterieure);
        Fichier f;
        const QDate debut(2025, 7, 1), fin(2026, 1, 1);
        // One entry before the period, one on its first day, one on its last day and one on the
        // excluded end. e2 and e3 count, which makes 4 lines, or 6 once e5 is added.
        f.store->sauvegarder_ecriture(vente("e1", QDate(2025, 6, 1), 100));
        f.store->sauvegarder_ecriture(vente("e2", QDate(2025, 7, 1), 40));
        f.store->sauvegarder_ecriture(vente("e3", QDate(2025, 12, 31), 40));
        f.store->sauvegarder_ecriture(vente("e4", QDate(2026, 1, 1), 7));
        // Asking for the totals is what makes the file keep a boundary; the result itself is not
        // needed.
        for (const QDate &borne : gardees) (void)f.store->obtenir_totaux_avant(borne);
        if (ecriture_anterieure) f.store->sauvegarder_ecriture(vente("e5", QDate(2025, 9, 1), 3));
        qint64 attendues = 0;
        for (const Ecriture &e : f.store->obtenir_ecritures_par_periode(debut, fin.addDays(-1)))
            attendues += qint64(e.lignes.size());
        // Guards against two zeros agreeing, had the period found nothing.
        QVERIFY(attendues > 0);
        QCOMPARE(f.store->compter_lignes_periode(debut, fin), attendues);
        // And per account, the same lines.
        QHash<QString, qint64> par_compte;
        for (const Ecriture &e : f.store->obtenir_ecritures_par_periode(debut, fin.addDays(-1)))
            for (const LigneEcriture &l : e.lignes) ++par_compte[l.compte];
        // Accounts without a line in the period must be absent from the result, since the expected
        // hash has no entry with 0.
        QCOMPARE(f.store->compter_lignes_par_compte(debut, fin), par_compte);
    }

    // A read of a period gives the highest rowid of its snapshot, entries
    // of other periods included: an entry of the period stored later has a
    // higher one, whatever its date; one it read has one no higher.
    void rang_de_la_lecture() {
        Fichier f;
        qint64 rang = -1;
        (void)f.store->obtenir_ecritures_partagees_par_periode(QDate(2026, 1, 1), QDate(2026, 12, 31), &rang);
        // An empty file gives 0, and not the -1 the variable started with.
        QCOMPARE(rang, qint64(0));
        f.store->sauvegarder_ecriture(vente("e1", QDate(2026, 3, 1), 100));
        // Saved after e1 but dated before it, so rank and date disagree within the period.
        f.store->sauvegarder_ecriture(vente("e2", QDate(2026, 2, 1), 100));
        f.store->sauvegarder_ecriture(vente("avant", QDate(2025, 6, 1), 100));
        const auto lues = f.store->obtenir_ecritures_partagees_par_periode(QDate(2026, 1, 1), QDate(2026, 12, 31), &rang);
        QCOMPARE(lues.size(), size_t(2));
        // The names asked for are one entry outside the period, one that was not saved and one
        // that is no id at all, followed by the two that were read.
        QStringList ids{uid("avant"), uid("absente"), QStringLiteral("pas un identifiant")};
        for (const auto &e : lues) ids << e->id;
        const QHash<QString, qint64> rangs = f.store->rangs_ecritures(ids);
        // The three that exist: avant, e1 and e2. Unknown and malformed ids are left out without
        // an error.
        QCOMPARE(rangs.size(), 3);  // neither the missing entry nor the bad id
        // Both entries of the period rank below the value returned, because avant was saved last
        // and raised it. A maximum taken over the period alone would equal one of them.
        QVERIFY(std::max(rangs.value(lues[0]->id), rangs.value(lues[1]->id)) < rang);
        // The last stored, outside the period: the file's highest.
        QCOMPARE(rangs.value(uid("avant")), rang);
        f.store->sauvegarder_ecriture(vente("apres", QDate(2026, 1, 15), 100));
        // Dated between e2 and e1 but stored last. Its rank, unlike its date, shows that the read
        // could not have seen it.
        QVERIFY(f.store->rangs_ecritures({uid("apres")}).value(uid("apres")) > rang);
    }

    // Without every trigger that keeps them exact, kept totals are not trusted.
    void reports_sans_declencheur() {
        Fichier f;
        f.store->sauvegarder_ecriture(vente("e1", QDate(2025, 6, 1), 100));
        (void)f.store->obtenir_totaux_avant(QDate(2026, 1, 1));
        Brut b(f.chemin);
        // With this trigger gone, the update on the next line leaves no mark on the kept totals,
        // which still say 100.
        QVERIFY(b.exec("DROP TRIGGER reports_ligne_modifiee"));
        QVERIFY(b.exec(QString("UPDATE lignes_ecriture SET debit = 30 WHERE compte = '411'")));
        // 30 shows that the totals were computed again. Trusting the kept row would give 100.
        QCOMPARE(f.store->obtenir_totaux_avant(QDate(2026, 1, 1)).value("411"), (Totaux{30, 0}));
        QVERIFY(f.store->initialiser());  // they return
        QCOMPARE(b.valeur("SELECT count(*) FROM sqlite_master WHERE name = 'reports_ligne_modifiee'").toInt(), 1);
    }

    void base_verrouillee() {
        Fichier f;
        Brut b(f.chemin);
        // IMMEDIATE takes the write lock at once, without waiting for a first write, so the
        // store's save meets a locked file.
        QVERIFY(b.exec("BEGIN IMMEDIATE"));
        const Ecriture e = vente("verrou", QDate(2026, 3, 1), 10);
        // The save must end in the dedicated exception, carrying SQLite's own message. QFAIL is
        // reached if it is accepted instead.
        try {
            f.store->sauvegarder_ecriture(e);
            QFAIL("écriture acceptée malgré le verrou");
        } catch (const ErreurBaseVerrouillee &x) {
            QVERIFY(x.message().contains("database is locked"));
        }
        QVERIFY(b.exec("ROLLBACK"));
        // The failed save left nothing behind, so the caller may simply repeat it.
        QCOMPARE(f.store->get_statistiques().nombre_ecritures, 0);
        f.store->sauvegarder_ecriture(e);  // the repeat
        f.store->sauvegarder_ecriture(e);
        QCOMPARE(f.store->get_statistiques().nombre_ecritures, 1);
        // Saved twice under one id: one entry with 2 lines, not 4. A replacement removes the old
        // lines before writing the new ones.
        QCOMPARE(b.valeur("SELECT count(*) FROM lignes_ecriture").toInt(), 2);
    }

    void piece_absente_deux_connexions() {
        Fichier f;
        std::atomic<int> sauvees{0};
        // Each thread has a store of its own on the shared file. Both offer the same 20 pieces,
        // VTE-0 to VTE-19, under different ids, so a collision can be seen through the piece
        // alone.
        auto travail = [&](int n) {
            StockageSQLAlchemy s(f.chemin);
            for (int i = 0; i < 20; ++i)
                if (s.sauvegarder_ecriture_si_piece_absente(
                        vente(QString("t%1-%2").arg(n).arg(i), QDate(2026, 3, 1), 10, QString("VTE-%1").arg(i))))
                    ++sauvees;
            // The thread's connection goes with the thread, not at exit.
            s.fermer_connexion_du_fil();
        };
        std::unique_ptr<QThread> a(QThread::create(travail, 1)), b(QThread::create(travail, 2));
        a->start();
        b->start();
        QVERIFY(a->wait(60000) && b->wait(60000));
        // 40 attempts, 20 saves: for each piece exactly one of the two threads wins. A check made
        // outside the write transaction could let both through.
        QCOMPARE(sauvees.load(), 20);
        QCOMPARE(f.store->get_statistiques().nombre_ecritures, 20);
    }

    // The catch-up's saves: pieces looked up a run at a time, yet each
    // entry's check and save in one transaction. Some pieces are stored
    // before, one list holds a piece twice, some entries have none, and
    // another program stores a later piece after the first transaction.
    void pieces_absentes_par_lots_data() {
        QTest::addColumn<int>("par_transaction");   // entries per write transaction; 0: one transaction
        QTest::newRow("une transaction") << 0;
        QTest::newRow("une écriture par transaction") << 1;
        QTest::newRow("cinquante par transaction") << 50;
        QTest::newRow("au-delà d'une recherche de pièces") << 200;
    }
    void pieces_absentes_par_lots() {
        QFETCH(int, par_transaction);
        Fichier f;
        std::vector<Ecriture> liste;
        QSet<QString> pieces;
        // Of 300 entries, six repeat the piece before them (3 takes VTE-2, then 53, 103 and so on
        // to 253) and five have none (5, 66, 127, 188, 249). That leaves 289 different pieces.
        for (int i = 0; i < 300; ++i) {
            std::optional<QString> piece = QString("VTE-%1").arg(i % 50 == 3 ? i - 1 : i);
            if (i % 61 == 5) piece.reset();
            liste.push_back(vente(QString("lot%1").arg(i), QDate(2026, 3, 1), 10 + i, piece));
            if (piece) pieces.insert(*piece);
            // Every seventh piece is stored beforehand with a date in February, 43 in all. The
            // date is used further down to count them.
            if (i % 7 == 0 && piece)
                f.store->sauvegarder_ecriture(vente(QString("avant%1").arg(i), QDate(2026, 2, 1), 1, piece));
        }
        int sauvees = 0;
        int transactions = 0;
        // Each call resumes at the position the previous one returned, until the list is used up.
        for (size_t suivante = 0; suivante < liste.size();) {
            int dans_celle_ci = 0;
            // The callback ends the transaction by returning true. With 0 it does not, so the
            // whole list goes into one transaction.
            const auto avancee = f.store->sauvegarder_ecritures_si_pieces_absentes(
                liste, suivante, [&](qint64) { return par_transaction > 0 && ++dans_celle_ci >= par_transaction; });
            // Each call must move forward, even when it saves nothing, or this loop would not end.
            QVERIFY(avancee.suivante > suivante);
            suivante = avancee.suivante;
            sauvees += avancee.sauvees;
            if (++transactions == 1) {
                // Another program, between two transactions.
                StockageSQLAlchemy autre(f.chemin);
                // The other program takes VTE-250, a piece further down the list. Pieces looked up
                // before this moment may not be relied on afterwards.
                autre.sauvegarder_ecriture_si_piece_absente(vente("autre", QDate(2026, 2, 2), 3, QString("VTE-250")));
                autre.fermer_connexion_du_fil();
            }
        }
        Brut b(f.chemin);
        // No piece is stored twice, whichever of the three sources it came from.
        QCOMPARE(b.valeur("SELECT COUNT(*) FROM (SELECT piece FROM ecritures WHERE piece IS NOT NULL GROUP BY piece "
                          "HAVING COUNT(*) > 1)").toInt(), 0);
        QCOMPARE(b.valeur("SELECT COUNT(DISTINCT piece) FROM ecritures").toInt(), int(pieces.size()));
        const int sans_piece = b.valeur("SELECT COUNT(*) FROM ecritures WHERE piece IS NULL").toInt();
        QCOMPARE(sans_piece, 5);
        QCOMPARE(b.valeur("SELECT COUNT(*) FROM ecritures").toInt(),
                 int(pieces.size()) + sans_piece);
        const int avant = b.valeur("SELECT COUNT(*) FROM ecritures WHERE date = '2026-02-01'").toInt();
        // With 1, 50 or 200 entries per transaction the first one ends before VTE-250 is reached,
        // so the other program gets there first. With a single transaction the list has already
        // saved it.
        const bool autre_premier = par_transaction > 0 && par_transaction <= 250;
        // 289 + 5 - 43 = 251 saves, or 250 when the other program took VTE-250.
        QCOMPARE(sauvees, int(pieces.size()) + sans_piece - avant - (autre_premier ? 1 : 0));
        // The date tells who stored the piece: 2 February is the other program, 1 March the list.
        QCOMPARE(b.valeur("SELECT date FROM ecritures WHERE piece = 'VTE-250'").toString(),
                 QString(autre_premier ? "2026-02-02" : "2026-03-01"));
        // Every saved entry with its two lines, in their order.
        QCOMPARE(b.valeur("SELECT COUNT(*) FROM lignes_ecriture").toInt(), 2 * (int(pieces.size()) + sans_piece));
        // The last entry of the list is read back whole, after the statements have been used for
        // all those before it.
        const std::optional<Ecriture> relue = f.store->obtenir_ecriture(uid("lot299"));
        QVERIFY(relue);
        QCOMPARE(*relue, liste.back());
    }

    // The catch-up's saves store every text and day byte for byte as the
    // single save does through Qt's driver: characters of one to four UTF-8
    // bytes, lone surrogates (which SQLite pairs its own way), a NUL, empty
    // and null texts; days that change and come back, a year of three
    // digits, and an id stored again, in several transactions.
    void lots_comme_une_a_une_data() {
        QTest::addColumn<QString>("texte");
        QTest::newRow("ASCII") << QString("Vente #12 - ESPECES");
        QTest::newRow("accents") << QString("Dépense #3 - Électricité");
        QTest::newRow("trois octets") << QString("Reçu 5 € ✓");
        QTest::newRow("hors du plan de base") << QString("Caisse 🙂");
        // A high surrogate with no partner, followed by a plain letter: an encoder that joins the
        // two code units swallows the x.
        QTest::newRow("surrogat haut seul") << QString(QChar(0xD83D)) + QString("x");
        QTest::newRow("surrogat bas seul en fin") << QString("x") + QString(QChar(0xDE42));
        // The length is given because the text has a NUL inside; without it the conversion would
        // stop after the a.
        QTest::newRow("caractère nul") << QString::fromUtf16(u"a\0b", 3);
        QTest::newRow("vide") << QString("");
        // Unlike the empty text, this gives an entry with no piece and a first line with no label,
        // which are stored as NULL.
        QTest::newRow("nul") << QString();
    }
    void lots_comme_une_a_une() {
        QFETCH(QString, texte);
        // The day repeats, changes and comes back, so a day text kept from the previous entry must
        // be renewed each time. 999 checks that the year is padded to four digits as Qt's driver
        // does.
        const QDate jours[] = {QDate(2026, 3, 1), QDate(2026, 3, 1), QDate(2026, 3, 2),
                               QDate(2026, 3, 1), QDate(999, 12, 31), QDate(2026, 3, 4)};
        std::vector<Ecriture> liste;
        for (int i = 0; i < 6; ++i) {
            // The last one has the first one's id: it replaces it.
            Ecriture e = vente(QString("lot%1").arg(i == 5 ? 0 : i), jours[i], 10 + i,
                               texte.isNull() ? std::nullopt : std::optional<QString>(texte + QString::number(i)));
            e.libelle += texte;
            e.lignes[0].libelle = texte.isNull() ? std::nullopt : std::optional<QString>(texte);
            // Accounts 700 to 705 differ from entry to entry, so a line written with the value of
            // an earlier one would be seen.
            e.lignes[1].compte = QString("70") + QString::number(i);
            // One creation date that differs from the entry's own date, so that mixing up the two
            // columns shows.
            if (i == 4) e.date_creation = QDate(2026, 1, 3);
            liste.push_back(std::move(e));
        }
        // The same list goes into two files, once by the batched road and once by single saves,
        // which serve as the reference.
        Fichier en_lots, une_a_une;
        for (size_t suivante = 0; suivante < liste.size();) {
            int dans_celle_ci = 0;
            // Ends a transaction at the second callback, so the statements and whatever they
            // remember are carried over several transactions.
            suivante = en_lots.store->sauvegarder_ecritures_si_pieces_absentes(
                liste, suivante, [&](qint64) { return ++dans_celle_ci >= 2; }).suivante;
        }
        for (const Ecriture &e : liste) une_a_une.store->sauvegarder_ecriture(e);
        // hex() shows the exact bytes and typeof() the storage class, which tells NULL from an
        // empty text. Ordering by rowid and by line id makes the order of insertion part of the
        // comparison. A failing query returns its message as the single row.
        const auto contenu = [](const QString &chemin) {
            Brut b(chemin);
            QStringList r;
            for (const QString &sql :
                 {QString("SELECT hex(id), typeof(date), hex(date), hex(libelle), hex(journal), typeof(piece), "
                          "hex(piece), hex(date_creation) FROM ecritures ORDER BY rowid"),
                  QString("SELECT hex(ecriture_id), hex(compte), typeof(debit), debit, typeof(credit), credit, "
                          "typeof(libelle), hex(libelle) FROM lignes_ecriture ORDER BY id")}) {
                QSqlQuery q(b.db);
                if (!q.exec(sql)) return QStringList{q.lastError().text()};
                while (q.next()) {
                    QStringList colonnes;
                    for (int i = 0; i < q.record().count(); ++i) colonnes << q.value(i).toString();
                    r << colonnes.join('|');
                }
            }
            return r;
        };
        const QStringList attendu = contenu(une_a_une.chemin);
        // Six saves leave five entries, since the last replaced the first, and ten lines. The size
        // is checked so that two identical error messages cannot pass for equal contents.
        QCOMPARE(attendu.size(), 5 + 10);
        QCOMPARE(contenu(en_lots.chemin), attendu);
    }

    // The catch-up's statements go before their connection closes: the last
    // connection to close leaves no log beside the file, on the thread that
    // saved as on the store's own.
    void lots_puis_fermeture_data() {
        QTest::addColumn<bool>("sur_un_fil");
        QTest::newRow("fil fermé") << true;
        QTest::newRow("magasin détruit") << false;
    }
    void lots_puis_fermeture() {
        QFETCH(bool, sur_un_fil);
        Fichier f;
        std::vector<Ecriture> liste;
        for (int i = 0; i < 5; ++i)
            liste.push_back(vente(QString("ferme%1").arg(i), QDate(2026, 3, 1), 10, QString("VTE-%1").arg(i)));
        // The callback returns true at once, so each entry has its own transaction and the
        // statements are used again in the next.
        const auto sauver = [&] {
            for (size_t suivante = 0; suivante < liste.size();)
                suivante = f.store->sauvegarder_ecritures_si_pieces_absentes(liste, suivante, [](qint64) { return true; })
                               .suivante;
        };
        if (sur_un_fil) {
            // The store is the shared one, but this thread works on its own connection, which it
            // must close itself before it ends.
            std::unique_ptr<QThread> fil(QThread::create([&] {
                sauver();
                f.store->fermer_connexion_du_fil();
            }));
            fil->start();
            QVERIFY(fil->wait(60000));
        } else {
            sauver();
        }
        // Read from the main thread, so in the first case the store has opened and closed
        // connections on two threads by the end.
        QCOMPARE(f.store->get_statistiques().nombre_ecritures, 5);
        // Destroying the store closes what is left. SQLite removes the -wal file when the last
        // connection closes cleanly, and a statement still alive would prevent that.
        f.store.reset();
        // The folder belongs to f and is still there. Finding the database itself shows that the
        // missing log is not due to a wrong path.
        QVERIFY(QFile::exists(f.chemin));
        QVERIFY(!QFile::exists(f.chemin + "-wal"));
    }

    // A saved entry survives the process being killed right after the save returned.
    void tue_apres_sauvegarde() {
#ifdef Q_OS_UNIX
        Fichier f;
        const Ecriture e = vente("survit", QDate(2026, 3, 1), 1234, QString("VTE-9"));
        // The pipe carries one byte from the child, telling the parent that the save has returned.
        int tube[2];
        QCOMPARE(pipe(tube), 0);
        const pid_t enfant = fork();
        if (enfant == 0) {
            close(tube[0]);
            // The child opens a store of its own: an SQLite connection must not be carried across
            // fork().
            StockageSQLAlchemy s(f.chemin);
            s.sauvegarder_ecriture(e);
            const char ok = 'k';
            (void)!write(tube[1], &ok, 1);
            // SIGKILL cannot be caught, so nothing is flushed or closed on the way out. What the
            // parent finds is what the save itself had put in the file.
            raise(SIGKILL);  // no destructor, no close
            _exit(1);
        }
        // The parent gives up its writing end. If the child died before sending its byte, the read
        // below would then return 0 instead of waiting for ever.
        close(tube[1]);
        char lu = 0;
        QCOMPARE(read(tube[0], &lu, 1), ssize_t(1));
        close(tube[0]);
        int statut = 0;
        waitpid(enfant, &statut, 0);
        // Confirms that the child was ended by a signal and did not reach _exit().
        QVERIFY(WIFSIGNALED(statut));
        // A new store on the same file has to recover the entry from the file and any log left
        // beside it.
        StockageSQLAlchemy relu(f.chemin);
        const auto r = relu.obtenir_ecriture(e.id);
        QVERIFY(r);
        QCOMPARE(*r, e);
#else
        QSKIP("fork() is POSIX only");
#endif
    }

    void json() {
        Fichier f;
        f.store->sauvegarder_compte(Compte("571", "Caisse", "ACTIF", "DEBIT", QString("57"), 3));
        const QString id = "0f8fad5b-d9cb-469f-a165-70867728950e";
        f.store->sauvegarder_ecriture(Ecriture(QDate(2026, 3, 2), "Vente é",
                                               {LigneEcriture::au_debit("571", 250), LigneEcriture::au_credit("701", 250)},
                                               "VN", QString("VTE-1"), id, QDate(2026, 3, 2)));
        f.store->sauvegarder_exercice(Exercice("2026", QDate(2026, 1, 1), QDate(2026, 12, 31)));
        f.store->sauvegarder_tiers(Tiers("C1", "Adjoa", "CLIENT", "411"));
        // The document has no journals. This one stays in the first file and must not appear in
        // the store that loads the export.
        f.store->sauvegarder_journal(Journal("VT", "Ventes", "VENTES"));
        const QString chemin = f.dir.filePath("export.json");
        QVERIFY(f.store->sauvegarder(chemin));
        // The same bytes as the memory store writes for the same content.
        StockageMemoire m;
        // The memory store is filled from what the SQLite store reads back, so the comparison
        // covers the reads as well as the writing of the document.
        for (const auto &c : f.store->obtenir_tous_comptes()) m.sauvegarder_compte(c);
        for (const auto &e : f.store->obtenir_toutes_ecritures().ecritures) m.sauvegarder_ecriture(e);
        for (const auto &x : f.store->obtenir_tous_exercices()) m.sauvegarder_exercice(x);
        for (const auto &t : f.store->obtenir_tous_tiers()) m.sauvegarder_tiers(t);
        const QString memoire = f.dir.filePath("memoire.json");
        QVERIFY(m.sauvegarder(memoire));
        const QByteArray octets = lire(chemin);
        QCOMPARE(octets, lire(memoire));
        QVERIFY(octets.contains("\"id\": \"0f8fad5b-d9cb-469f-a165-70867728950e\""));
        // Amounts are written as JSON strings, not as numbers.
        QVERIFY(octets.contains("\"debit\": \"250\""));
        QVERIFY(!octets.endsWith('\n'));

        Fichier g;
        // A second file and store, so what is compared afterwards can only have come through the
        // document.
        QVERIFY(g.store->charger(chemin));
        QCOMPARE(g.store->obtenir_tous_comptes(), f.store->obtenir_tous_comptes());
        QCOMPARE(g.store->obtenir_toutes_ecritures().ecritures, f.store->obtenir_toutes_ecritures().ecritures);
        QCOMPARE(g.store->obtenir_tous_exercices(), f.store->obtenir_tous_exercices());
        QCOMPARE(g.store->obtenir_tous_tiers(), f.store->obtenir_tous_tiers());
        QCOMPARE(codes_journaux(g.store->obtenir_tous_journaux()), (QStringList{"AC", "VN", "BQ", "CA", "OD"}));

        // A refused document leaves the content: BOM, bad JSON, and a fill that fails midway.
        const QByteArray mauvais_id = QByteArray(octets).replace(id.toUtf8(), "pas-un-uuid");
        // Three stages of failure: the bytes, the JSON syntax, and an entry id refused while the
        // tables are being filled. The last needs the transaction to undo what was already
        // written.
        for (const QByteArray &doc : {QByteArray("\xEF\xBB\xBF") + octets, QByteArray("{\"comptes\": "), mauvais_id}) {
            const QString p = f.dir.filePath("mauvais.json");
            QFile fichier(p);
            QVERIFY(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
            fichier.write(doc);
            // Closed by hand because the QFile is still in scope when the store reads the same
            // path; the bytes might otherwise still sit in its buffer.
            fichier.close();
            Console c;
            QVERIFY(!g.store->charger(p));
            QVERIFY(c.texte.startsWith("Erreur lors du chargement: "));
            // One account, one entry, one fiscal year and one third party from the earlier load,
            // and the five journals. The same store goes through all three documents, so damage
            // from one would show in the next.
            QCOMPARE(g.store->get_statistiques(), (StatistiquesStockage{"sqlalchemy", 1, 1, 1, 1, 5}));
        }
    }
};

// Builds a main() around a QCoreApplication, which the SQL driver plugins need in order to load.
// The generated .moc is included here because the test class lives in this .cpp.
QTEST_GUILESS_MAIN(TestStockageSqlite)
#include "tst_stockage_sqlite.moc"
