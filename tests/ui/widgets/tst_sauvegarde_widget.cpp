// The backup page as a shop owner uses it: back up while the shop sells,
// find the backup listed, restore it (told what it replaces; the program
// then starts again, whether the page is still open or not, and a start
// that fails is said), point the page at another folder, and keep the
// preferences as stored.
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/platform/redemarrage.h"
#include "core/services/sauvegarde_base.h"
#include "support/captures.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/dialogs/parametre_dialog.h"
#include "ui/widgets/parametres/sauvegarde_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Does nothing unless PELVOR_CAPTURES names a folder. The result of the save is ignored, so a
// picture that cannot be written does not fail a test.
void capturer(QWidget* w, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (!dossier.isEmpty())
        w->grab().save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
}

// The row count tells which state of the database is live: vendre() adds one row, and restoring a
// backup made before it takes that row away again.
int depenses()
{
    return session_scope([](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM depenses"));
        q.next();
        return q.value(0).toInt();
    });
}

// Adds exactly one row per call. The tests rely on this when they expect `avant + 1` or
// `depenses() - 1`.
void vendre()
{
    session_scope([](Session& s) {
        s.exec(QStringLiteral("INSERT INTO depenses (categorie, montant, description, date_depense) "
                              "VALUES ('Transport', 500, 'taxi', '2026-01-01 10:00:00')"));
    });
}

// The whole category is deleted first, so a key absent from `valeurs` is absent from the store
// too. An empty list therefore makes the next page open on its defaults, whatever an earlier slot
// stored.
void ecrire_parametres(const QList<QPair<QString, QString>>& valeurs)
{
    session_scope([&](Session& s) {
        s.exec(QStringLiteral("DELETE FROM parametres WHERE categorie = 'sauvegarde'"));
        for (const auto& [cle, valeur] : valeurs)
            Parametre::set(s, QStringLiteral("sauvegarde"), cle, valeur);
    });
}

// Reads the stored text itself, not the page's interpretation of it, so "01" and "1" stay
// distinct.
QString valeur(const QString& cle)
{
    return session_scope([&](Session& s) {
        return Parametre::trouver(s, QStringLiteral("sauvegarde"), cle).value_or(Parametre{}).valeur;
    });
}

// Counts the starts asked for and the exits; a start succeeds or not.
// `au_lancement` runs at the start, to see what the user has been shown by then.
struct Redemarrages {
    int lancements = 0;
    int sorties = 0;
    std::function<void()> au_lancement;
    // Replaces the program's restart for the life of this object, so a test that restores neither
    // starts a second process nor ends its own. Both functions hold `this`, so the object must
    // still exist when the restore finishes.
    explicit Redemarrages(bool reussit = true)
    {
        platform::set_redemarreur({[this, reussit](const QString&) {
                                       ++lancements;
                                       if (au_lancement)
                                           au_lancement();
                                       // False plays a start that failed. The exit is a separate
                                       // function and is counted on its own, since the program
                                       // closes in both cases.
                                       return reussit;
                                   },
                                   [this](int) { ++sorties; }});
    }
    // Uninstalls the two functions, which would otherwise keep pointing at a destroyed object.
    ~Redemarrages() { platform::set_redemarreur({}); }
};

// A page whose folder holds one backup, with a sale made after it.
QString preparer_sauvegarde(SauvegardeWidget& page)
{
    // The order matters. The backup comes before the sale, so the live database ends one row ahead
    // of it, and the list is reloaded before row 0 is selected, so that the row is the new backup.
    // Callers empty the folder first for the same reason.
    const auto r = sauvegarde::sauvegarder(page.db_path, page.backup_dir);
    page.charger_sauvegardes();
    vendre();
    page.list->setCurrentRow(0);
    return r.chemin;
}

// Removes plain files only: subfolders and hidden files stay. Slots that use the default folder
// share it, so each empties it to be sure that row 0 and the counts come from its own files.
void vider(const QString& dossier)
{
    QDir d(dossier);
    for (const QString& f : d.entryList(QDir::Files))
        d.remove(f);
}

void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    // A failed QVERIFY returns from this helper only: the test is marked as failed, but the
    // calling slot goes on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(octets), octets.size());
}

// `sql` on one connection of its own to `fichier`.
void executer(const QString& fichier, const QStringList& sql)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("executer"));
        db.setDatabaseName(fichier);
        QVERIFY(db.open());
        for (const QString& s : sql) {
            QSqlQuery q(db);
            // Statements run in the order given and the first one that fails ends the run, with
            // its text as the message.
            QVERIFY2(q.exec(s), qPrintable(s));
        }
    }
    // Placed after the inner block, because Qt wants every QSqlDatabase and QSqlQuery on a
    // connection destroyed before the connection is removed. Freeing the name also lets the next
    // call reuse it.
    QSqlDatabase::removeDatabase(QStringLiteral("executer"));
}

// The whole screen, for a look by eye at a box with its window's frame.
void photo_ecran(const QString& nom)
{
    // Window 0 stands for the whole screen. Like capturer(), this is off without PELVOR_CAPTURES,
    // and it is also skipped when there is no primary screen.
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (!dossier.isEmpty() && QApplication::primaryScreen())
        QApplication::primaryScreen()->grabWindow(0).save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
}

} // namespace

// The slots share one database and, when no folder is stored, one backup folder, so those that
// count files or rows first clear the stored preferences, empty the folder and take their own
// starting count. Backups and restores go on after the click that starts them: a PiloteModal armed
// beforehand answers the boxes, the test waits until its steps are used up, and only then are the
// list, the rows and the restarts checked. Redemarrages must be in place before any restore that
// could succeed.
class TstSauvegardeWidget : public QObject {
    Q_OBJECT
    std::unique_ptr<test_support::TempShopDatabase> m_db;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test_support::TempShopDatabase>();
        // The books' tables, as every start of the program makes them: a
        // restore requires them.
        QVERIFY(comptabilite_pelvor::stockage::StockageSQLAlchemy(m_db->db_path()).initialiser());
    }

    void tailles_data()
    {
        QTest::addColumn<qint64>("octets");
        QTest::addColumn<QString>("texte");
        // Halves round to the even number: 512 bytes are 0.5 KB and show as 0KB, while 1536 bytes
        // are 1.5 KB and show as 2KB.
        QTest::newRow("512") << qint64(512) << QStringLiteral("0KB");
        QTest::newRow("1536") << qint64(1536) << QStringLiteral("2KB");
        // One byte under a megabyte still counts in KB: 1023.999 rounds to 1024KB. The unit
        // changes at exactly 1048576 bytes, and from there one decimal is shown, so 2621440 /
        // 1048576 gives 2.5MB.
        QTest::newRow("1048575") << qint64(1048575) << QStringLiteral("1024KB");
        QTest::newRow("1048576") << qint64(1048576) << QStringLiteral("1.0MB");
        QTest::newRow("2621440") << qint64(2621440) << QStringLiteral("2.5MB");
    }

    void tailles()
    {
        QFETCH(qint64, octets);
        QFETCH(QString, texte);
        QCOMPARE(SauvegardeWidget::taille_texte(octets), texte);
    }

    void preferences_lues_data()
    {
        QTest::addColumn<QString>("frequence");
        QTest::addColumn<QString>("auto_");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("coche");
        QTest::newRow("1") << QStringLiteral("1") << QStringLiteral("oui") << 1 << true;
        // The frequency is read as a number, so "01" selects entry 1 just as "1" does.
        QTest::newRow("01") << QStringLiteral("01") << QStringLiteral("non") << 1 << false;
        // An index outside the list, such as 3 or -1, falls back to entry 0. The box is ticked for
        // "oui" in lower case; "Oui", "true" and an empty value leave it unticked.
        QTest::newRow("3") << QStringLiteral("3") << QStringLiteral("Oui") << 0 << false;
        QTest::newRow("-1") << QStringLiteral("-1") << QStringLiteral("true") << 0 << false;
        // A blank in front makes the number unreadable here, so entry 0 is shown.
        QTest::newRow("blanc devant") << QStringLiteral(" 1") << QString() << 0 << false;
    }

    // Opening shows what is stored and writes nothing: a stored folder
    // survives the opening.
    void preferences_lues()
    {
        QFETCH(QString, frequence);
        QFETCH(QString, auto_);
        QFETCH(int, index);
        QFETCH(bool, coche);
        const QString dossier = QDir(m_db->folder()).filePath(QStringLiteral("ailleurs"));
        QDir().mkpath(dossier);
        ecrire_parametres({{QStringLiteral("sauvegarde_auto"), auto_},
                           {QStringLiteral("frequence_sauvegarde"), frequence},
                           {QStringLiteral("dossier_sauvegarde"), dossier}});
        SauvegardeWidget page;
        QCOMPARE(page.freq_combo->currentIndex(), index);
        QCOMPARE(page.cb_auto->isChecked(), coche);
        QCOMPARE(page.backup_dir, dossier);
        // The raw text must survive: the page shows entry 0 for "3" but must not write that 0
        // back, nor tidy "01" into "1".
        QCOMPARE(valeur(QStringLiteral("frequence_sauvegarde")), frequence);
        QCOMPARE(valeur(QStringLiteral("dossier_sauvegarde")), dossier);
    }

    // Back up, sell again, restore: the question says what is replaced, the
    // backup's rows are live, the later sale is in the rescue copy, and the
    // program starts again once.
    void sauvegarder_puis_restaurer()
    {
        ecrire_parametres({});
        vendre();
        SauvegardeWidget page;
        // The page may have loaded its list from files left by an earlier slot, so the folder is
        // emptied and the list read again.
        vider(page.backup_dir);
        page.charger_sauvegardes();
        Redemarrages redemarrages;
        page.resize(900, 650);
        page.show();
        // An empty folder still gives one row, a disabled one that cannot be chosen. A count of 1
        // is therefore no proof of a backup, which is why the file name is checked as well once
        // the backup is made.
        QCOMPARE(page.list->count(), 1);
        QVERIFY(!(page.list->item(0)->flags() & Qt::ItemIsEnabled));
        const int avant = depenses();

        test_support::PiloteModal pilote({test_support::ok});
        QTest::mouseClick(page.btn_backup, Qt::LeftButton);
        // The click returns while the backup is still running. The button stays disabled until it
        // ends, so a second backup cannot be started from it meanwhile.
        QVERIFY(!page.btn_backup->isEnabled());
        // The usual wait of QTRY_VERIFY is five seconds; a backup or a restore is given twenty.
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 20000);
        QCOMPARE(pilote.vus.value(0), QStringLiteral("Info|✅ Sauvegarde créée"));
        QVERIFY(page.btn_backup->isEnabled());
        QCOMPARE(page.list->count(), 1);
        QVERIFY(page.list->item(0)->data(Qt::UserRole).toString().startsWith(QStringLiteral("backup_")));
        QCOMPARE(page.info_get_backup_count->text(), QStringLiteral("1"));
        capturer(&page, QStringLiteral("sauvegarde_page"));

        vendre();
        QCOMPARE(depenses(), avant + 1);
        page.list->setCurrentRow(0);
        QVERIFY(page.btn_restore->isEnabled());
        // Gathers what the capture helper reports about the two boxes. It has to be still empty at
        // the end.
        QStringList coupes;
        test_support::PiloteModal restauration({
            [&](QWidget* question) {
                coupes << test_support::capturer(*question, QStringLiteral("sauvegarde_question_restauration"));
                test_support::oui(question);
            },
            [&](QWidget* fin) {
                coupes << test_support::capturer(*fin, QStringLiteral("sauvegarde_restauration_faite"));
                test_support::ok(fin);
            },
        });
        QTest::mouseClick(page.btn_restore, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(restauration.fini(), 20000);
        QCOMPARE(coupes, QStringList());
        const QString nom = page.list->item(0)->data(Qt::UserRole).toString();
        // The date in the question comes from the file name. For "backup_20240315_143022.db",
        // mid(7, 15) skips "backup_" and keeps "20240315_143022", shown as 15/03/2024 and 14:30.
        const QDateTime quand = QDateTime::fromString(nom.mid(7, 15), QStringLiteral("yyyyMMdd_HHmmss"));
        QCOMPARE(restauration.vus.value(0),
                 QStringLiteral("Confirmation|⚠️ Remplacer la base actuelle ?\n\nLa sauvegarde du %1 à %2 remplacera "
                                "toute la base actuelle : ce qui a été enregistré depuis (ventes, paiements, stock, "
                                "caisse, comptabilité) sera remplacé. La base actuelle sera d'abord gardée dans une "
                                "copie de secours (rescue_…) du dossier des sauvegardes.")
                     .arg(quand.toString(QStringLiteral("dd/MM/yyyy")), quand.toString(QStringLiteral("HH:mm"))));
        QCOMPARE(restauration.vus.value(1), QStringLiteral("Info|✅ Restauration réussie\n\nLe programme redémarre pour "
                                                           "lire la base restaurée."));
        QCOMPARE(redemarrages.lancements, 1);
        QCOMPARE(redemarrages.sorties, 1);
        // Back to the count taken before the backup: the sale made after it is no longer in the
        // live database.
        QCOMPARE(depenses(), avant);
        // The folder was emptied at the start, so exactly one rescue file means that this restore
        // made it.
        const QStringList secours = QDir(page.backup_dir).entryList({QStringLiteral("rescue_*")}, QDir::Files);
        QCOMPARE(secours.size(), 1);
        QCOMPARE(page.list->count(), 1);   // the rescue copy is not listed
    }

    // A restore that wrote the live file ends in one restart, its page open
    // or closed meanwhile. The new program starts only once the user has
    // closed the box that says the restore is done, never beside this one
    // while the box waits; a start that fails is then said.
    void fin_de_restauration_data()
    {
        QTest::addColumn<bool>("fermer_la_page");
        QTest::addColumn<bool>("lancement_reussi");
        QTest::addColumn<QStringList>("boites");
        const QString dit = QStringLiteral("Info|✅ Restauration réussie\n\nLe programme redémarre pour lire la base "
                                           "restaurée.");
        const QString echec = QStringLiteral("Erreur|✅ Restauration réussie\n\n❌ Le programme n'a pas pu redémarrer "
                                             "de lui-même. Il va se fermer : ouvrez-le à nouveau pour travailler sur "
                                             "la base restaurée.");
        // `boites` leaves out the opening question. A start that fails adds the error box after
        // the success box, whether the page is open or not.
        QTest::newRow("page ouverte") << false << true << QStringList{dit};
        QTest::newRow("page fermée en cours") << true << true << QStringList{dit};
        QTest::newRow("redémarrage impossible") << false << false << QStringList{dit, echec};
        QTest::newRow("page fermée, redémarrage impossible") << true << false << QStringList{dit, echec};
    }

    void fin_de_restauration()
    {
        QFETCH(bool, fermer_la_page);
        QFETCH(bool, lancement_reussi);
        QFETCH(QStringList, boites);
        ecrire_parametres({});
        // On the heap, so that the rows with `fermer_la_page` can destroy it in the middle of the
        // restore.
        auto* page = new SauvegardeWidget;
        vider(page->backup_dir);
        preparer_sauvegarde(*page);
        // The live database is one sale ahead of the backup, so this is the count a successful
        // restore must bring back.
        const int dans_la_sauvegarde = depenses() - 1;
        Redemarrages redemarrages(lancement_reussi);
        // Yes to the question, then one OK for each box expected after it. A box that never comes
        // leaves a step unused and the wait below runs out.
        QList<test_support::PiloteModal::Etape> etapes{test_support::oui};
        for (qsizetype i = 0; i < boites.size(); ++i)
            etapes << test_support::ok;
        test_support::PiloteModal pilote(etapes);
        QStringList vus_au_lancement;
        // Starts as true so that the check below also fails if the start function is never called.
        bool boite_ouverte_au_lancement = true;
        redemarrages.au_lancement = [&] {
            // A copy taken at the moment of the start. It must hold the question and the success
            // box and nothing more, since an error box can only come once the start has failed.
            vus_au_lancement = pilote.vus;
            boite_ouverte_au_lancement = QApplication::activeModalWidget() != nullptr;
        };
        QTest::mouseClick(page->btn_restore, Qt::LeftButton);
        // The question has been answered by the time the click returns, and the restore is under
        // way. This is the moment when the page can be deleted with work still running.
        QVERIFY(page->restauration_en_cours());
        if (fermer_la_page)
            delete page;
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 20000);
        QCOMPARE(pilote.vus.mid(1), boites);
        QCOMPARE(vus_au_lancement.mid(1), QStringList{boites.first()});
        QVERIFY(!boite_ouverte_au_lancement);
        QCOMPARE(redemarrages.lancements, 1);
        // One exit in every row, even when the start failed: the error box tells the user that the
        // program is about to close.
        QCOMPARE(redemarrages.sorties, 1);
        QCOMPARE(depenses(), dans_la_sauvegarde);
        if (!fermer_la_page)
            delete page;
    }

    // The folder holds backups and SQLite's files beside a copy (its log,
    // the log's index, its journal): the page lists and counts the backups
    // alone.
    void liste_des_sauvegardes_data()
    {
        QTest::addColumn<QStringList>("dans_le_dossier");
        QTest::addColumn<QStringList>("listees");
        QTest::newRow("copie et son journal WAL")
            << QStringList{QStringLiteral("backup_20240315_143022.db"), QStringLiteral("backup_20240315_143022.db-shm"),
                           QStringLiteral("backup_20240315_143022.db-wal")}
            << QStringList{QStringLiteral("backup_20240315_143022.db")};
        // An archive counts as a backup, a rescue copy does not, and neither do the files SQLite
        // keeps beside a database. The newest date in the names comes first: March, February,
        // January.
        QTest::newRow("deux copies, journaux et archive")
            << QStringList{QStringLiteral("backup_20240101_080000.db"), QStringLiteral("backup_20240101_080000.db-journal"),
                           QStringLiteral("backup_20240202_090000.zip"), QStringLiteral("backup_20240303_100000.db"),
                           QStringLiteral("backup_20240303_100000.db-wal"),
                           QStringLiteral("rescue_20240303_100000.db")}
            << QStringList{QStringLiteral("backup_20240303_100000.db"), QStringLiteral("backup_20240202_090000.zip"),
                           QStringLiteral("backup_20240101_080000.db")};
    }

    void liste_des_sauvegardes()
    {
        QFETCH(QStringList, dans_le_dossier);
        QFETCH(QStringList, listees);
        ecrire_parametres({});
        SauvegardeWidget page;
        vider(page.backup_dir);
        for (const QString& nom : dans_le_dossier)
            ecrire(QDir(page.backup_dir).filePath(nom), "x");
        // One byte per file is enough, because listing does not need the files to be real
        // databases.
        page.charger_sauvegardes();
        QStringList lues;
        for (int i = 0; i < page.list->count(); ++i)
            lues << page.list->item(i)->data(Qt::UserRole).toString();
        QCOMPARE(lues, listees);
        QCOMPARE(page.info_get_backup_count->text(), QString::number(listees.size()));
        vider(page.backup_dir);
    }

    // A restore refused before anything is written is said in an error box,
    // and leaves the folder as it was: a copy of the running shop's file,
    // refused, adds no log of its own beside it, listed as more backups.
    void restauration_refusee_data()
    {
        QTest::addColumn<QString>("nature");
        QTest::addColumn<bool>("sans_empreinte");
        QTest::addColumn<QString>("raison");
        QTest::newRow("sauvegarde modifiée")
            << QStringLiteral("modifiee") << false
            << QStringLiteral("❌ Erreur: la sauvegarde a été modifiée ou endommagée depuis qu'elle a été faite (son "
                              "empreinte ne correspond plus) ; elle n'est pas restaurée");
        QTest::newRow("copie d'une version antérieure")
            << QStringLiteral("anterieure") << true
            << QStringLiteral("❌ Erreur: cette sauvegarde a été faite par une version antérieure du programme, qui "
                              "ne gardait pas tout ce que la version actuelle lit (il manque la table "
                              "mouvements_caisse) ; elle ne peut pas être restaurée");
    }

    void restauration_refusee()
    {
        QFETCH(QString, nature);
        QFETCH(bool, sans_empreinte);
        QFETCH(QString, raison);
        ecrire_parametres({});
        SauvegardeWidget page;
        vider(page.backup_dir);
        const QString chemin = QDir(page.backup_dir).filePath(QStringLiteral("backup_20240315_143022.db"));
        // Both cases end with a file of the same name, one with its checksum beside it and one
        // without.
        if (nature == QStringLiteral("modifiee")) {
            const auto r = sauvegarde::sauvegarder(page.db_path, page.backup_dir);
            QVERIFY2(r.ok, qPrintable(r.message));
            QFile f(r.chemin);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Damages one byte in the middle. peek() does not move the position, so the write
            // lands on the byte just read, and the XOR with 0x10 flips one bit: the content always
            // differs while the size stays the same.
            f.seek(f.size() / 2);
            const char octet = f.peek(1).at(0);
            f.write(QByteArray(1, char(octet ^ 0x10)));
            f.close();
            QVERIFY(QFile::rename(r.chemin, chemin));
            // The checksum file must follow the new name. Left behind, the backup would count as
            // one without a checksum and would be refused, if at all, for another reason.
            QVERIFY(QFile::rename(sauvegarde::chemin_empreinte(r.chemin), sauvegarde::chemin_empreinte(chemin)));
        } else {
            // Copied from a running shop of an earlier version: its header
            // says WAL, no log beside it.
            executer(page.db_path, {QStringLiteral("VACUUM INTO '%1'").arg(chemin)});
            // Without this table the copy is no longer complete enough to restore, and the refusal
            // names it. The WAL mode is recorded in the file itself, and closing the last
            // connection normally removes the log, which leaves a lone file marked WAL.
            executer(chemin, {QStringLiteral("DROP TABLE mouvements_caisse"), QStringLiteral("PRAGMA journal_mode=WAL")});
        }
        page.resize(900, 650);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.charger_sauvegardes();
        QCOMPARE(page.list->count(), 1);
        // Hidden files are included, so that anything the refused restore leaves behind shows up
        // when the listing is compared again.
        const QStringList dossier_avant = QDir(page.backup_dir).entryList(QDir::Files | QDir::Hidden);
        const int avant = depenses();
        Redemarrages redemarrages;
        // Stays NoIcon if the second box is not a QMessageBox, which makes the check for the
        // critical icon fail.
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        QStringList coupes;
        test_support::PiloteModal pilote({
            test_support::oui,
            [&](QWidget* boite) {
                if (auto* b = qobject_cast<QMessageBox*>(boite))
                    icone = b->icon();
                coupes << test_support::capturer(*boite, QStringLiteral("sauvegarde_restauration_refusee_") + nature);
                photo_ecran(QStringLiteral("sauvegarde_restauration_refusee_ecran_") + nature);
                test_support::ok(boite);
            },
        });
        page.list->setCurrentRow(0);
        QTest::mouseClick(page.btn_restore, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 20000);
        // Compares two booleans: the warning about a missing checksum must end the question for
        // the copy that has none, and must not end it for the altered backup, which has one.
        QCOMPARE(pilote.vus.value(0).endsWith(sauvegarde::avertissement_sans_empreinte()), sans_empreinte);
        QCOMPARE(pilote.vus.value(1), QStringLiteral("Erreur|") + raison);
        QCOMPARE(icone, QMessageBox::Critical);
        QCOMPARE(coupes, QStringList());
        // Nothing was written to the live database, so there is nothing to restart for.
        QCOMPARE(redemarrages.lancements, 0);
        QCOMPARE(depenses(), avant);
        QCOMPARE(QDir(page.backup_dir).entryList(QDir::Files | QDir::Hidden), dossier_avant);
        page.charger_sauvegardes();
        QCOMPARE(page.list->count(), 1);
        vider(page.backup_dir);
    }

    // A copy put in the folder by hand has no checksum: the question says it
    // cannot be verified; "Non" leaves everything, "Oui" restores it.
    void copie_sans_empreinte()
    {
        ecrire_parametres({});
        SauvegardeWidget page;
        vider(page.backup_dir);
        const QString a_la_main = QDir(page.backup_dir).filePath(QStringLiteral("backup_20240315_143022.db"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("a_la_main"));
            db.setDatabaseName(page.db_path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // SQLite writes a complete copy of the live database to the bound path. As this goes
            // round the program's own backup function, no checksum file is made.
            q.prepare(QStringLiteral("VACUUM INTO ?"));
            q.addBindValue(a_la_main);
            QVERIFY(q.exec());
        }
        // As in executer(), the connection is removed only once the block above has destroyed its
        // objects.
        QSqlDatabase::removeDatabase(QStringLiteral("a_la_main"));
        page.charger_sauvegardes();
        vendre();
        const int avant = depenses();
        Redemarrages redemarrages;
        page.list->setCurrentRow(0);
        test_support::PiloteModal refus({test_support::non});
        QTest::mouseClick(page.btn_restore, Qt::LeftButton);
        QTRY_VERIFY(refus.fini());
        QVERIFY(refus.vus.value(0).startsWith(QStringLiteral("Confirmation|⚠️ Remplacer la base actuelle ?\n\nLa "
                                                             "sauvegarde du 15/03/2024 à 14:30 remplacera")));
        QVERIFY(refus.vus.value(0).endsWith(QStringLiteral("\n\n⚠️ Cette sauvegarde n'a pas d'empreinte (les "
                                                           "versions antérieures du programme n'en écrivaient pas) : "
                                                           "son contenu ne peut pas être vérifié avant la "
                                                           "restauration.")));
        // "Non" must leave no operation marked as running, otherwise the second click below could
        // not start the restore.
        QVERIFY(!page.operation_en_cours());
        QCOMPARE(depenses(), avant);

        test_support::PiloteModal accord({test_support::oui, test_support::ok});
        QTest::mouseClick(page.btn_restore, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(accord.fini(), 20000);
        QVERIFY2(accord.vus.value(1).startsWith(QStringLiteral("Info|✅ Restauration réussie")), qPrintable(accord.vus.value(1)));
        // The copy was made before the sale, so restoring it takes exactly one row away.
        QCOMPARE(depenses(), avant - 1);
    }

    // The settings window stays while a restore writes the live file: Esc,
    // its ✕ and a close request do nothing until the restore has ended.
    void fenetre_gardee_pendant_la_restauration()
    {
        ecrire_parametres({});
        ParametreDialog d;
        SauvegardeWidget* page = d.sauvegarde_widget;
        vider(page->backup_dir);
        preparer_sauvegarde(*page);
        Redemarrages redemarrages;
        // Set while the success box is on screen, and false until then: the settings window must
        // still be visible behind that box.
        bool gardee = false;
        test_support::PiloteModal pilote({
            [](QWidget*) {},   // the window itself
            test_support::oui,
            [&](QWidget* boite) {
                gardee = d.isVisible();
                test_support::ok(boite);
            },
        });
        d.show();
        // The pilot also sees the settings window, as its first step, which does nothing. Waiting
        // for that step before the click keeps the next answer, yes, for the restore question.
        QTRY_COMPARE(pilote.vus.size(), 1);
        QTest::mouseClick(page->btn_restore, Qt::LeftButton);
        QVERIFY(page->restauration_en_cours());
        // The window's own close button is disabled for as long as the restore runs; the three
        // calls below try the other ways out.
        QVERIFY(!d.btn_fermer->isEnabled());
        QTest::keyClick(&d, Qt::Key_Escape);
        d.reject();
        d.close();
        QVERIFY(d.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 20000);
        QVERIFY(gardee);
        QCOMPARE(redemarrages.lancements, 1);
        // Once the restore has ended the window can be closed again, and the same reject() that
        // was ignored before now works.
        QVERIFY(d.btn_fermer->isEnabled());
        d.reject();
        QVERIFY(!d.isVisible());
    }

    void changer_de_dossier()
    {
        SauvegardeWidget page;
        const QString ancien = page.backup_dir;
        const QString bloque = QDir(m_db->folder()).filePath(QStringLiteral("bloque"));
        QDir().mkpath(bloque);
        // The owner may read and enter the folder but not write to it.
        QFile::setPermissions(bloque, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Permissions do not stop every account or system: an administrator may still be able to
        // write. A real attempt decides whether the refusal can be tested here, and the check is
        // skipped if it cannot.
        const bool vraiment_bloque = !QFile(QDir(bloque).filePath(QStringLiteral("x"))).open(QIODevice::WriteOnly);
        if (vraiment_bloque) {
            // Stands in for the folder dialog, so the chosen path comes back without any window to
            // drive.
            page.choisir_dossier = [&](QWidget*, const QString&) { return bloque; };
            test_support::PiloteModal refus({test_support::ok});
            page.changer_emplacement();
            QTRY_VERIFY(refus.fini());
            QCOMPARE(refus.vus.value(0), QStringLiteral("Erreur|Dossier non accessible"));
            // A refused folder leaves the page on the one it had.
            QCOMPARE(page.backup_dir, ancien);
        }

        const QString autre = QDir(m_db->folder()).filePath(QStringLiteral("cle_usb"));
        QDir().mkpath(autre);
        // A file of the user's own, already in the chosen folder. Changing the location must not
        // delete it.
        QFile test(QDir(autre).filePath(QStringLiteral("test.tmp")));
        QVERIFY(test.open(QIODevice::WriteOnly));
        test.write("à moi");
        test.close();
        page.choisir_dossier = [&](QWidget*, const QString&) { return autre; };
        page.changer_emplacement();
        QCOMPARE(page.backup_dir, autre);
        // The new folder is stored at once, with no separate save.
        QCOMPARE(valeur(QStringLiteral("dossier_sauvegarde")), autre);
        QVERIFY(QFile::exists(QDir(autre).filePath(QStringLiteral("test.tmp"))));
        // The user's file is the only one there: whatever the page did in the folder, it left
        // nothing behind.
        QCOMPARE(QDir(autre).entryList(QDir::Files).size(), 1);
    }
};

QTEST_MAIN(TstSauvegardeWidget)
#include "tst_sauvegarde_widget.moc"
