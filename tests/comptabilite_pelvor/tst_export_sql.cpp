// The SQL export of the books: the script's dialects and quoting, a script
// that real database clients run twice without error or duplicate (also
// over labels no column of the usual size holds, with a NUL, line breaks
// and control characters, and with every fiscal year of the books), and the
// direct export through a Qt connection, rolled back when it fails.
#include "comptabilite_pelvor/export/export_sql.h"
#include "livres_test.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

using namespace livres_test;
using comptabilite_pelvor::exports::ExportSQL;

namespace {

// Namespace constants in one file are initialised from top to bottom, so ANNEE has to stay above
// the two dates built from it. The years expected after the scripts are loaded are derived from it
// too.
const int ANNEE = QDate::currentDate().year();
const QDate JANVIER(ANNEE, 1, 15);
const QDate FEVRIER(ANNEE, 2, 10);

// Texts the books may already hold (typed before their sizes were held):
// a label past 255 characters, a NUL, a CR LF, a tab, other control
// characters and quoting; a piece past 50 and a journal code past 5.
const QString LIBELLE_LONG = QString(300, QChar(u'é'));
// The NUL sits in the middle, with text after it, so a value cut at the NUL would differ from one
// that merely drops it. The tail starts with an apostrophe: if quoting did not double it, the
// literal would end there and the rest would be read as SQL.
const QString LIBELLE_CONTROLES = QStringLiteral("Ligne 1\r\nLigne 2\tfin") + QChar(0) +
                                  QStringLiteral(" après\x01\x1b\x7f'; DROP TABLE comptes; --");
// 60 characters against a usual 50. PostgreSQL refuses a value too long for its column, whereas
// SQLite does not enforce declared lengths.
const QString PIECE_LONGUE = QString(60, QLatin1Char('P'));
const QString JOURNAL_LONG = QStringLiteral("JOURNALLONG");
// What comes back: the same, the NUL left out.
QString sans_nul(QString t) { return t.remove(QChar(0)); }

// Lower-case hex over the UTF-8 bytes, which is what PostgreSQL's md5() gives in a UTF8 database.
// The two can therefore be compared as plain text.
QByteArray md5(const QString &t) { return QCryptographicHash::hash(t.toUtf8(), QCryptographicHash::Md5).toHex(); }

// Three entries, two of them on one day, with the texts that quoting must
// survive; 7 lines in all. `difficiles` adds two entries of the texts above
// and the books' years: the last one closed.
struct LivresExport : Livres {
    // The plain books give 2 + 2 + 3 = 7 lines and a debit total of 500000 + 15000 + 4720 =
    // 519720. The two difficult entries add 2 lines each and 1000 + 2000, hence 11 lines and
    // 522720. Tests further down rely on these totals, so a new entry here changes them.
    explicit LivresExport(bool difficiles = false) {
        moteur.enregistrer_ecriture(Ecriture(JANVIER, QStringLiteral("Apport de l'associé"),
                                             {D("571", 500000), C("101", 500000)}, QStringLiteral("OD"),
                                             QStringLiteral("APP-1")));
        // The only entry in journal VT and the only one given no piece. Queries find it by its
        // journal, and the direct export expects its piece to come back as NULL.
        moteur.enregistrer_ecriture(Ecriture(FEVRIER, QStringLiteral("Vente C:\\caisse\\1"),
                                             {LigneEcriture::au_debit("571", 15000, QStringLiteral("l'écart")),
                                              C("701", 15000)},
                                             QStringLiteral("VT")));
        // The empty label must be written as '' and not left out.
        moteur.enregistrer_ecriture(Ecriture(FEVRIER, QString(),
                                             {D("601", 4000), D("4452", 720), C("401", 4720)}, QStringLiteral("AC"),
                                             QStringLiteral("ACH-2")));
        if (!difficiles) return;
        // 1000 is the debit of one single 571 line (the others are 500000, 15000 and 2000), so
        // "compte = '571' AND debit = 1000" selects exactly this entry in the target database.
        moteur.enregistrer_ecriture(Ecriture(FEVRIER, LIBELLE_LONG,
                                             {LigneEcriture::au_debit("571", 1000, LIBELLE_CONTROLES),
                                              LigneEcriture::au_credit("701", 1000, LIBELLE_LONG)},
                                             JOURNAL_LONG, PIECE_LONGUE));
        // Here the control characters are in the entry's own label, not in a line's. The piece
        // DUR-2 is the key by which the tests read it back.
        moteur.enregistrer_ecriture(Ecriture(FEVRIER, LIBELLE_CONTROLES, {D("571", 2000), C("701", 2000)},
                                             QStringLiteral("OD"), QStringLiteral("DUR-2")));
        // The previous year is closed, with a closing date of 20 January; the current one is
        // copied from the books and stays open. Both states are needed to check the closing flag
        // and a NULL closing date.
        annees = {Exercice(QString::number(ANNEE - 1), QDate(ANNEE - 1, 1, 1), QDate(ANNEE - 1, 12, 31), true,
                           QDate(ANNEE, 1, 20)),
                  *exercice};
    }
    // Stays empty for the plain books. Only exporteur() passes it on; tests that build ExportSQL
    // from the engine directly never set the years.
    std::vector<Exercice> annees;
    ExportSQL exporteur() const {
        ExportSQL x(moteur);
        x.exercices = annees;
        return x;
    }
    // Counted from the books themselves, so the expected row counts follow the fixture. The result
    // is qint64 because QCOMPARE wants the same type on both sides, here that of compter().
    qint64 lignes() const {
        qint64 n = 0;
        for (const auto &e : moteur.ecritures) n += qint64(e->lignes.size());
        return n;
    }
};

// Opened without text mode, so line endings arrive as they were written. An unreadable file gives
// an empty string, not an error.
QString lire(const QString &chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

// Returns -1 when the query fails, for example because the table does not exist, which keeps that
// case apart from an empty table's 0. The table name is pasted in as is, so pass only literals.
qint64 compter(QSqlDatabase &db, const QString &table) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !q.next()) return -1;
    return q.value(0).toLongLong();
}

// The code stays -1 for a program that did not start or that crashed, so testing for 0 means a
// normal, successful end.
struct Sortie {
    int code = -1;
    QString texte;
};

// Runs a program to its end and collects its output. `entree` names a file to feed to standard
// input; when empty, nothing is redirected.
Sortie lancer(const QString &programme, const QStringList &arguments, const QString &entree = QString()) {
    QProcess p;
    // Error messages join the normal output, so a failed check can print them. It also means that
    // a stray warning would break a test that compares the output exactly.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!entree.isEmpty()) p.setStandardInputFile(entree);
    p.start(programme, arguments);
    // As long as it takes: CTest's limit bounds the wait.
    if (!p.waitForStarted(-1) || !p.waitForFinished(-1))
        return {-1, QStringLiteral("« %1 » n'a pas démarré ou ne s'est pas terminé : %2").arg(programme, p.errorString())};
    // After a crash exitCode() is not meaningful, so the exit status is looked at first.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

// Looks in the per-version folders first, in descending name order (16 before 15), then in the
// PATH. The result is empty when neither has the program, which the caller turns into a skipped
// test.
QString binaire_postgresql(const QString &nom) {
    const QDir racine(QStringLiteral("/usr/lib/postgresql"));
    for (const QString &version : racine.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
        const QString chemin = racine.filePath(version + QStringLiteral("/bin/") + nom);
        if (QFile::exists(chemin)) return chemin;
    }
    return QStandardPaths::findExecutable(nom);
}

}  // namespace

// Each test builds its own books, so changes to them do not leak into the next test. The temporary
// folder is shared, as is Qt's global list of connections: a new test needs file names and a
// connection name of its own.
class TstExportSql : public QObject {
    Q_OBJECT

    QTemporaryDir m_dossier;

private slots:
    // Qt Test runs this first and runs no other test if it fails, so the others can use the folder
    // without checking it.
    void initTestCase() { QVERIFY(m_dossier.isValid()); }

    // "oracle" stands for an engine with no dialect of its own and gets the general form. "SQLite"
    // gets that same form (TRUE, 6 indexes) and not the one of "sqlite" (1, 4 indexes): engine
    // names are matched with their case.
    void dialectes_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("id_ecriture");     // the entries table's key column
        QTest::addColumn<QString>("vrai");            // boolean literal of a posting account
        QTest::addColumn<QString>("clause_ecriture");
        QTest::addColumn<int>("index");
        QTest::newRow("postgresql") << "postgresql" << "id UUID PRIMARY KEY DEFAULT gen_random_uuid()" << "TRUE"
                                    << "ON CONFLICT (id) DO UPDATE SET" << 6;
        QTest::newRow("mysql") << "mysql" << "id CHAR(36) PRIMARY KEY" << "TRUE" << "ON DUPLICATE KEY UPDATE" << 6;
        QTest::newRow("sqlite") << "sqlite" << "id VARCHAR(36) PRIMARY KEY" << "1"
                                << "ON CONFLICT (id) DO UPDATE SET" << 4;
        QTest::newRow("oracle") << "oracle" << "id VARCHAR(36) PRIMARY KEY" << "TRUE"
                                << "ON CONFLICT (id) DO UPDATE SET" << 6;
        QTest::newRow("capitales") << "SQLite" << "id VARCHAR(36) PRIMARY KEY" << "TRUE"
                                   << "ON CONFLICT (id) DO UPDATE SET" << 6;
    }
    void dialectes() {
        QFETCH(QString, engine);
        QFETCH(QString, id_ecriture);
        QFETCH(QString, vrai);
        QFETCH(QString, clause_ecriture);
        QFETCH(int, index);
        LivresExport l;
        // The name has no extension; the export adds ".sql", which is why the script is read back
        // under the longer name.
        const QString chemin = m_dossier.filePath(QStringLiteral("dialecte_") + engine);
        QVERIFY(ExportSQL(l.moteur).exporter_fichier_sql(chemin, std::nullopt, std::nullopt,
                                                         QStringLiteral("boutique"), engine));
        const QString script = lire(chemin + QStringLiteral(".sql"));
        const QStringList lignes = script.split(QLatin1Char('\n'));
        QCOMPARE(lignes.at(0), QStringLiteral("-- Export comptabilité SYSCOHADA"));
        QCOMPARE(lignes.at(1), QStringLiteral("-- Généré le ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(lignes.at(2), QStringLiteral("-- Base: boutique"));
        QCOMPARE(lignes.at(3), QStringLiteral("-- Moteur: ") + engine);
        QCOMPARE(lignes.at(5), QStringLiteral("BEGIN;"));
        QVERIFY(script.endsWith(QStringLiteral("\nCOMMIT;\n")));
        // Compares a whole line, indent and comma included, so a key column that merely starts the
        // same way does not pass.
        QVERIFY(lignes.contains(QStringLiteral("    ") + id_ecriture + QStringLiteral(",")));
        QCOMPARE(lignes.contains(QStringLiteral(") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;")), engine == QLatin1String("mysql"));
        // "571" is a posting, active account: its statement ends on two booleans.
        QVERIFY(script.contains(QStringLiteral(", 'bilan', %1)\n").arg(vrai)));
        // For MySQL the clause names no key, so every upsert matches: 3 entries, one per account
        // and 1 for the fiscal year. Elsewhere the text searched for includes "(id)", which only
        // the 3 entries use.
        QCOMPARE(script.count(clause_ecriture), engine == QLatin1String("mysql") ? 3 + int(l.moteur.comptes_index.size()) + 1 : 3);
        QCOMPARE(script.count(QStringLiteral("CREATE INDEX IF NOT EXISTS")), index);
        // Every upsert of a MySQL script is MySQL's; the others never use it.
        QCOMPARE(script.contains(QStringLiteral("ON CONFLICT")), engine != QLatin1String("mysql"));
        QCOMPARE(script.count(QStringLiteral("INSERT INTO lignes_ecriture")), int(l.lignes()));
        // One delete per entry against 7 inserts. The lines are not upserted: an entry's old lines
        // are removed and written again, which keeps a second run from doubling them.
        QCOMPARE(script.count(QStringLiteral("DELETE FROM lignes_ecriture")), 3);
    }

    // `ecrit` holds the SQL literal with its outer quotes. Backslashes are doubled once for C++,
    // so the MySQL row really expects two in the script for each one in the text, and the other
    // engines one.
    void echappement_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("ecrit");
        for (const char *e : {"postgresql", "sqlite", "oracle"}) {
            QTest::addRow("apostrophe %s", e) << e << "l'écart" << "'l''écart'";
            QTest::addRow("barre %s", e) << e << "Vente C:\\caisse\\1" << "'Vente C:\\caisse\\1'";
        }
        QTest::newRow("apostrophe mysql") << "mysql" << "l'écart" << "'l''écart'";
        QTest::newRow("barre mysql") << "mysql" << "Vente C:\\caisse\\1" << "'Vente C:\\\\caisse\\\\1'";
        QTest::newRow("vide") << "postgresql" << "" << "''";
    }
    void echappement() {
        QFETCH(QString, engine);
        QFETCH(QString, texte);
        QFETCH(QString, ecrit);
        LivresExport l;
        // The entries carry the texts: the entry of the empty label, the
        // sale's label and its line's label.
        const QString script = ExportSQL(l.moteur)._generer_insert_ecritures(engine);
        // The leading comma and space tie the match to the start of a value in an INSERT, not to
        // some text inside a longer literal.
        QVERIFY2(script.contains(QStringLiteral(", ") + ecrit), qPrintable(script));
        // _echapper returns only what goes between the quotes, so the outer pair is cut off:
        // 'l''écart' has 10 characters and leaves the 8 of l''écart. For '' the length is 0 and an
        // empty string is expected.
        QCOMPARE(ExportSQL::_echapper(texte, engine), ecrit.mid(1, ecrit.size() - 2));
    }

    // Control characters leave the quotes as character codes (MySQL takes
    // its escapes), so no line of the script breaks inside a value; a NUL,
    // which PostgreSQL cannot store, is left out. The clients' own loads
    // below check these forms; MySQL has no client here.
    void litteraux_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("ecrit");
        QTest::newRow("CR LF postgresql") << "postgresql" << "a\r\nb" << "'a' || chr(13) || chr(10) || 'b'";
        QTest::newRow("CR LF sqlite") << "sqlite" << "a\r\nb" << "'a' || char(13) || char(10) || 'b'";
        // A control character at the start must not leave an empty '' || in front of it. An engine
        // without a dialect of its own uses chr, like PostgreSQL.
        QTest::newRow("autre moteur") << "oracle" << "\tl'x" << "chr(9) || 'l''x'";
        // With nothing printable there are no quotes at all. 0x1b is 27 in decimal.
        QTest::newRow("contrôles seuls") << "sqlite" << "\n\x1b" << "char(10) || char(27)";
        // The NUL is dropped without splitting the literal: 'ab', not 'a' || 'b'.
        QTest::newRow("NUL") << "postgresql" << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << "'ab'";
        QTest::newRow("vide") << "postgresql" << "" << "''";
        // MySQL keeps one single literal: CR, LF and tab become backslash escapes, the apostrophe
        // is doubled, the backslash is doubled and 0x1a becomes \Z.
        QTest::newRow("mysql") << "mysql" << "a\r\n\tb'\\\x1a" << "'a\\r\\n\\tb''\\\\\\Z'";
        QTest::newRow("mysql NUL") << "mysql" << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << "'ab'";
    }
    void litteraux() {
        QFETCH(QString, engine);
        QFETCH(QString, texte);
        QFETCH(QString, ecrit);
        QCOMPARE(ExportSQL::_litteral(texte, engine), ecrit);
    }

    // A name with line breaks must not leave the comment line and become a
    // statement of its own.
    void nom_base_reste_un_commentaire() {
        // Both free texts of the header, the base name and the engine name, carry a statement
        // after a line break.
        LivresExport l;
        const QString chemin = m_dossier.filePath(QStringLiteral("nom.sql"));
        QVERIFY(ExportSQL(l.moteur).exporter_fichier_sql(chemin, std::nullopt, std::nullopt,
                                                         QStringLiteral("compta\nDROP TABLE comptes;\r\n--\u2028x"),
                                                         QStringLiteral("sqlite\nDELETE FROM comptes;")));
        const QString script = lire(chemin);
        for (const QString &ligne : script.split(QLatin1Char('\n')))
            if (ligne.contains(QStringLiteral("DROP TABLE")) || ligne.contains(QStringLiteral("DELETE FROM comptes")))
                QVERIFY2(ligne.startsWith(QStringLiteral("--")), qPrintable(ligne));
        // The breaks are removed, not replaced by spaces: LF, CR LF and the Unicode line separator
        // U+2028 all vanish and the pieces close up.
        QVERIFY(script.contains(QStringLiteral("-- Base: comptaDROP TABLE comptes;--x\n")));
    }

    // The extension is recognised only in lower case, so "ext_c.SQL" gets a second one.
    void extension_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("ecrit");
        QTest::newRow("sans") << "ext_a" << "ext_a.sql";
        QTest::newRow("avec") << "ext_b.sql" << "ext_b.sql";
        QTest::newRow("capitales") << "ext_c.SQL" << "ext_c.SQL.sql";
    }
    void extension() {
        QFETCH(QString, nom);
        QFETCH(QString, ecrit);
        LivresExport l;
        QVERIFY(ExportSQL(l.moteur).exporter_fichier_sql(m_dossier.filePath(nom)));
        QVERIFY(QFile::exists(m_dossier.filePath(ecrit)));
    }

    // A failed export keeps the earlier file whole: no half script is left.
    void echec_garde_l_ancien_fichier() {
        LivresExport l;
        const QString chemin = m_dossier.filePath(QStringLiteral("garde.sql"));
        // A first, successful export puts a whole file in place; the failing one then aims at the
        // same path.
        QVERIFY(ExportSQL(l.moteur).exporter_fichier_sql(chemin));
        const QString avant = lire(chemin);
        l.moteur.exercice.reset();   // no current year: the years section fails
        QVERIFY(!ExportSQL(l.moteur).exporter_fichier_sql(chemin));
        QCOMPARE(lire(chemin), avant);
        // A folder that does not exist is not created: the export reports failure through its
        // return value.
        QVERIFY(!ExportSQL(l.moteur).exporter_fichier_sql(m_dossier.filePath(QStringLiteral("absent/x.sql"))));
    }

    // Both bounds are inclusive and a null one is open. From 10 to 10 February finds the 2 entries
    // of that day, up to 15 January finds 1, and from 11 February on finds none. An empty choice
    // still writes the section's heading, and nothing after it.
    void bornes() {
        LivresExport l;
        const ExportSQL x(l.moteur);
        QCOMPARE(x.ecritures_choisies(FEVRIER, FEVRIER).size(), size_t(2));
        QCOMPARE(x.ecritures_choisies(std::nullopt, JANVIER).size(), size_t(1));
        QCOMPARE(x.ecritures_choisies(FEVRIER.addDays(1), std::nullopt).size(), size_t(0));
        QCOMPARE(x._generer_insert_ecritures(QStringLiteral("sqlite"), FEVRIER.addDays(1)),
                 QStringLiteral("-- Insertion des écritures\n"));
    }

    void script_sqlite_deux_fois() {
        const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (sqlite3.isEmpty()) QSKIP("sqlite3 n'est pas installé");
        LivresExport l(true);
        const QString script = m_dossier.filePath(QStringLiteral("sqlite_export.sql"));
        QVERIFY(l.exporteur().exporter_fichier_sql(script, std::nullopt, std::nullopt, QStringLiteral("x"),
                                                   QStringLiteral("sqlite")));
        QVERIFY2(!lire(script).contains(QChar(0)), "a NUL ends what the shell reads as text");
        const QString base = m_dossier.filePath(QStringLiteral("cible.db"));
        for (int passe = 0; passe < 2; ++passe) {
            // Without -bail the shell would carry on after a faulty statement. The database file
            // stays between the passes, so the second one meets tables that are already filled.
            const Sortie s = lancer(sqlite3, {QStringLiteral("-bail"), base}, script);
            QVERIFY2(s.code == 0, qPrintable(s.texte));
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("verif_script"));
        db.setDatabaseName(base);
        QVERIFY(db.open());
        // The counts are those of a single export although the script ran twice.
        QCOMPARE(compter(db, QStringLiteral("comptes")), qint64(l.moteur.comptes_index.size()));
        QCOMPARE(compter(db, QStringLiteral("ecritures")), qint64(l.moteur.ecritures.size()));
        QCOMPARE(compter(db, QStringLiteral("lignes_ecriture")), l.lignes());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT libelle FROM ecritures WHERE journal = 'VT'")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Vente C:\\caisse\\1"));
        // The join brings back the four oversized or difficult texts of one entry in a single row.
        QVERIFY(q.exec(QStringLiteral("SELECT e.libelle, e.journal, e.piece, l.libelle FROM ecritures e JOIN "
                                      "lignes_ecriture l ON l.ecriture_id = e.id WHERE l.compte = '571' AND "
                                      "l.debit = 1000")) &&
                q.next());
        QCOMPARE(q.value(0).toString(), LIBELLE_LONG);
        QCOMPARE(q.value(1).toString(), JOURNAL_LONG);
        QCOMPARE(q.value(2).toString(), PIECE_LONGUE);
        QCOMPARE(q.value(3).toString(), sans_nul(LIBELLE_CONTROLES));
        QVERIFY(q.exec(QStringLiteral("SELECT libelle FROM ecritures WHERE piece = 'DUR-2'")) && q.next());
        QCOMPARE(q.value(0).toString(), sans_nul(LIBELLE_CONTROLES));
        // Every year of the books, the closed one as closed.
        QVERIFY(q.exec(QStringLiteral("SELECT group_concat(code || ':' || cloture || ':' || IFNULL(date_cloture, ''), "
                                      "' ') FROM (SELECT * FROM exercices ORDER BY code)")) &&
                q.next());
        // The first arg fills %1 with the closed year, the second fills both %2: the closing date
        // falls in the current year, whose own closing date is empty.
        QCOMPARE(q.value(0).toString(), QStringLiteral("%1:1:%2-01-20 %2:0:").arg(ANNEE - 1).arg(ANNEE));
        q.finish();
        db.close();
        // The handle must let go of the connection first, since removeDatabase warns while a copy
        // of it is still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("verif_script"));
    }

    // A private server in a temporary folder, reached by its socket only.
    void script_postgresql_deux_fois() {
        const QString initdb = binaire_postgresql(QStringLiteral("initdb"));
        const QString pg_ctl = binaire_postgresql(QStringLiteral("pg_ctl"));
        const QString psql = binaire_postgresql(QStringLiteral("psql"));
        if (initdb.isEmpty() || pg_ctl.isEmpty() || psql.isEmpty()) QSKIP("PostgreSQL n'est pas installé");

        // Holds the data, the log, the socket and the script. The path of a Unix socket has a
        // short system limit, so the folder must not sit deep in the tree.
        QTemporaryDir dossier(QDir::tempPath() + QStringLiteral("/pg_export_XXXXXX"));
        QVERIFY(dossier.isValid());
        // The server refuses to run as root: as root, everything runs as the
        // postgres account, which must own the folder.
        QStringList prefixe;
        if (geteuid() == 0) {
            const passwd *pw = getpwnam("postgres");
            if (!pw) QSKIP("compte postgres absent");
            // A QTemporaryDir is open to its owner only, so postgres could not even enter it
            // without the change of owner. Root can still write the script there.
            QVERIFY(::chown(QFile::encodeName(dossier.path()).constData(), pw->pw_uid, pw->pw_gid) == 0);
            // The "--" ends runuser's own options, so that -D and the like reach the program being
            // run.
            prefixe = {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")};
        }
        auto commande = [&](const QString &programme, const QStringList &arguments) {
            if (prefixe.isEmpty()) return lancer(programme, arguments);
            return lancer(QStringLiteral("runuser"), prefixe + QStringList{programme} + arguments);
        };
        const QString donnees = dossier.filePath(QStringLiteral("data"));
        // "trust" lets psql connect without a password. UTF8 is needed for the accented labels and
        // for digests equal to those of md5(); --no-locale makes ORDER BY compare bytes.
        Sortie s = commande(initdb, {QStringLiteral("-D"), donnees, QStringLiteral("-A"), QStringLiteral("trust"),
                                     QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"),
                                     QStringLiteral("UTF8"), QStringLiteral("--no-locale")});
        QVERIFY2(s.code == 0, qPrintable(s.texte));
        // -k puts the socket in the temporary folder and the empty listen_addresses turns TCP off.
        // -w waits until the server accepts connections, so psql can follow at once. The log is
        // what the next check prints on failure.
        s = commande(pg_ctl, {QStringLiteral("-D"), donnees, QStringLiteral("-l"), dossier.filePath(QStringLiteral("log")),
                              QStringLiteral("-o"), QStringLiteral("-k %1 -c listen_addresses=").arg(dossier.path()),
                              QStringLiteral("-w"), QStringLiteral("start")});
        QVERIFY2(s.code == 0, qPrintable(s.texte + lire(dossier.filePath(QStringLiteral("log")))));
        // A failed QVERIFY or QCOMPARE returns from the function, so the stop has to hang on the
        // scope. Declared after the folder, the guard runs before the folder is deleted; it also
        // uses `commande` and `donnees`, which must outlive it.
        auto arreter = qScopeGuard([&] {
            commande(pg_ctl, {QStringLiteral("-D"), donnees, QStringLiteral("-m"), QStringLiteral("fast"),
                              QStringLiteral("-w"), QStringLiteral("stop")});
        });

        LivresExport l(true);
        const QString script = dossier.filePath(QStringLiteral("pg.sql"));
        // No engine is given, so this also checks that the default dialect is one PostgreSQL
        // accepts.
        QVERIFY(l.exporteur().exporter_fichier_sql(script));
        // When the test runs as root, root owns the script but psql reads it as postgres, hence
        // the read right for others.
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        // A host that starts with a slash is taken by psql as the socket's folder.
        const QStringList connexion{QStringLiteral("-h"), dossier.path(), QStringLiteral("-U"),
                                    QStringLiteral("postgres"), QStringLiteral("-d"), QStringLiteral("postgres")};
        for (int passe = 0; passe < 2; ++passe) {
            // By default psql goes on after an error in a file and still ends with 0;
            // ON_ERROR_STOP makes it stop with a non-zero code.
            s = commande(psql, connexion + QStringList{QStringLiteral("-q"), QStringLiteral("-v"),
                                                        QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-f"), script});
            QVERIFY2(s.code == 0, qPrintable(s.texte));
        }
        // -A and -t leave out alignment, headings and the row count, so the output is the bare
        // value.
        s = commande(psql, connexion + QStringList{QStringLiteral("-At"), QStringLiteral("-c"),
                                                    QStringLiteral("SELECT (SELECT COUNT(*) FROM comptes) || ' ' || "
                                                                   "(SELECT COUNT(*) FROM ecritures) || ' ' || "
                                                                   "(SELECT COUNT(*) FROM lignes_ecriture) || ' ' || "
                                                                   "(SELECT SUM(debit) FROM lignes_ecriture)")});
        QVERIFY2(s.code == 0, qPrintable(s.texte));
        // 5 entries, 11 lines and 500000 + 15000 + 4720 + 1000 + 2000 = 522720. Had the second
        // pass doubled the lines, the sum would be twice that. The total is expected without
        // decimals.
        QCOMPARE(s.texte.trimmed(),
                 QStringLiteral("%1 5 %2 522720").arg(l.moteur.comptes_index.size()).arg(l.lignes()));
        // The texts come back whole (digests, so the shell prints one line).
        s = commande(psql, connexion + QStringList{QStringLiteral("-At"), QStringLiteral("-c"),
                                                    QStringLiteral("SELECT md5(e.libelle) || ' ' || e.journal || ' ' || "
                                                                   "e.piece || ' ' || md5(l.libelle) FROM ecritures e "
                                                                   "JOIN lignes_ecriture l ON l.ecriture_id = e.id "
                                                                   "WHERE l.compte = '571' AND l.debit = 1000")});
        QVERIFY2(s.code == 0, qPrintable(s.texte));
        // The four-argument arg() replaces all the places in one pass, so a value is never
        // searched for place markers itself.
        QCOMPARE(s.texte.trimmed(), QStringLiteral("%1 %2 %3 %4")
                                        .arg(QString::fromLatin1(md5(LIBELLE_LONG)), JOURNAL_LONG, PIECE_LONGUE,
                                             QString::fromLatin1(md5(sans_nul(LIBELLE_CONTROLES)))));
        s = commande(psql, connexion + QStringList{QStringLiteral("-At"), QStringLiteral("-c"),
                                                    QStringLiteral("SELECT md5(libelle) FROM ecritures WHERE piece = "
                                                                   "'DUR-2'")});
        QCOMPARE(s.texte.trimmed(), QString::fromLatin1(md5(sans_nul(LIBELLE_CONTROLES))));
        // A boolean joined to a text reads true or false here, where SQLite shows 1 or 0.
        // string_agg skips NULLs as well, hence the COALESCE for the open year.
        s = commande(psql, connexion + QStringList{QStringLiteral("-At"), QStringLiteral("-c"),
                                                    QStringLiteral("SELECT string_agg(code || ':' || cloture || ':' || "
                                                                   "COALESCE(date_cloture::text, ''), ' ' ORDER BY "
                                                                   "code) FROM exercices")});
        QCOMPARE(s.texte.trimmed(), QStringLiteral("%1:true:%2-01-20 %2:false:").arg(ANNEE - 1).arg(ANNEE));
    }

    void connexion_directe_deux_fois() {
        LivresExport l;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("directe"));
        db.setDatabaseName(m_dossier.filePath(QStringLiteral("directe.db")));
        QVERIFY(db.open());
        ExportSQL x(l.moteur);
        QVERIFY(x.exporter_connexion_directe(db));
        // The second export on the same open connection must succeed over the rows of the first
        // and leave the same counts.
        QVERIFY(x.exporter_connexion_directe(db));
        QCOMPARE(compter(db, QStringLiteral("comptes")), qint64(l.moteur.comptes_index.size()));
        QCOMPARE(compter(db, QStringLiteral("ecritures")), qint64(3));
        QCOMPARE(compter(db, QStringLiteral("lignes_ecriture")), l.lignes());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT l.debit, e.date_ecriture, e.piece FROM lignes_ecriture l JOIN ecritures e "
                                      "ON e.id = l.ecriture_id WHERE l.compte = '571' AND e.journal = 'VT'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 15000.0);
        QCOMPARE(q.value(1).toString(), FEVRIER.toString(Qt::ISODate));
        // A piece that was not given is stored as NULL, not as an empty text.
        QVERIFY(q.value(2).isNull());
        // Account 1 is at the top of the chart, and its lack of a parent must be NULL too.
        QVERIFY(q.exec(QStringLiteral("SELECT est_mouvement, parent FROM comptes WHERE code = '1'")) && q.next());
        QVERIFY(q.value(1).isNull());
        // An active query keeps its statement open in SQLite, so it is ended before the connection
        // is closed.
        q.finish();
        db.close();
    }

    // A line the target refuses undoes the whole export, accounts included.
    void connexion_directe_echec_annulee() {
        LivresExport l;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("refus"));
        db.setDatabaseName(m_dossier.filePath(QStringLiteral("refus.db")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // This table is created beforehand, outside the export's transaction, so it survives the
        // rollback. Its CHECK refuses the 500000 debit of the first entry; the other debits, 15000
        // and less, would pass.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE lignes_ecriture (id INTEGER PRIMARY KEY, ecriture_id TEXT, "
                                      "compte TEXT, debit NUMERIC CHECK (debit < 100000), credit NUMERIC, libelle TEXT)")));
        QVERIFY(!ExportSQL(l.moteur).exporter_connexion_directe(db));
        // 0 and not -1: the table is still there, and no line remains in it.
        QCOMPARE(compter(db, QStringLiteral("lignes_ecriture")), qint64(0));
        // SQLite undoes CREATE TABLE in a rollback as well, so the accounts table itself must be
        // gone, not just its rows.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'comptes'")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        // SQLite refuses a BEGIN inside another transaction, so this succeeds only if the failed
        // export ended its own.
        QVERIFY(db.transaction());   // no transaction was left open
        db.rollback();
        q.finish();
        db.close();
    }
};

// Builds a QCoreApplication, so the tests run without a display. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstExportSql)
#include "tst_export_sql.moc"
