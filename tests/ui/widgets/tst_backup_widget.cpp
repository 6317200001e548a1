// The ZIP backup tab: an archive of the shop file lands in the settings'
// folder below the shop's folder, only the newest stay, and a restore from
// an archive puts its rows back (the program then starts again, also when
// the tab is gone before the restore ends).
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "core/controllers/parametre_controller.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/platform/redemarrage.h"
#include "core/services/sauvegarde_base.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/buttons/danger_button.h"
#include "ui/widgets/buttons/primary_button.h"
#include "ui/widgets/inputs/spin_nombre.h"
#include "ui/widgets/parametres/backup_widget.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// Counts the expense rows, the measure by which the tests tell which state of the database they
// are looking at. A query starts before its first record, so next() has to come before value().
int depenses()
{
    return session_scope([](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM depenses"));
        q.next();
        return q.value(0).toInt();
    });
}

// Adds one row as a marker. Written after an archive is made, it must vanish when that archive is
// restored.
void depenser()
{
    session_scope([](Session& s) {
        s.exec(QStringLiteral("INSERT INTO depenses (categorie, montant, description, date_depense) "
                              "VALUES ('Transport', 500, 'taxi', '2026-01-01 10:00:00')"));
    });
}

// Counts the starts asked for and the exits.
struct Redemarrages {
    // Raised by the first hook, which also returns true so that the caller sees the start as
    // successful.
    int lancements = 0;
    int sorties = 0;
    Redemarrages()
    {
        // Both hooks capture this object, so it must stay alive as long as they are installed.
        // With them in place a restore can run to its end without starting or leaving a real
        // program.
        platform::set_redemarreur({[this](const QString&) { ++lancements; return true; }, [this](int) { ++sorties; }});
    }
    // Puts empty hooks back, so none is left pointing at a destroyed counter.
    ~Redemarrages() { platform::set_redemarreur({}); }
};

} // namespace

// One database serves all slots, so rows and archives pile up from test to test. Later tests
// therefore compare with a count taken beforehand instead of a fixed number, and
// archive_puis_restauration(), which expects no archive at first, has to stay the first test. Qt
// Test runs the slots in the order they are declared.
class TstBackupWidget : public QObject {
    Q_OBJECT
    std::unique_ptr<test_support::TempShopDatabase> m_db;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test_support::TempShopDatabase>();
        // The books' tables, as every start makes them: a restore requires them.
        QVERIFY(comptabilite_pelvor::stockage::StockageSQLAlchemy(m_db->db_path()).initialiser());
    }

    // Adds a row, archives, adds another row and restores. If the table starts empty, the count
    // goes 1, 2 and back to 1.
    void archive_puis_restauration()
    {
        ParametreController controleur;
        BackupWidget onglet(&controleur);
        QCOMPARE(onglet.dossier_sauvegarde(), QDir(get_app_base_dir()).filePath(QStringLiteral("backups")));
        QCOMPARE(onglet.chemin_base(), get_db_path());
        QCOMPARE(onglet.liste_label->text(), QStringLiteral("Aucune sauvegarde trouvée"));
        depenser();
        // Counted after the first row was added, so this is exactly the state the archive will
        // hold.
        const int avant = depenses();

        QSignalSpy fin(&onglet, &BackupWidget::operation_terminee);
        // The pilot gets its answers before the click, because the box opens later, while the test
        // is waiting in the event loop.
        test_support::PiloteModal pilote({test_support::ok});
        onglet.btn_backup->click();
        // The click returns while the backup is still going on; the restore button is locked
        // meanwhile so the two cannot overlap.
        QVERIFY(!onglet.btn_restaurer->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 20000);
        QVERIFY(pilote.vus.value(0).startsWith(QStringLiteral("Succès|Sauvegarde effectuée: backup_")));
        // Retried, not compared at once: the signal may come after the box has been answered.
        QTRY_COMPARE(fin.size(), 1);
        QVERIFY(onglet.liste_label->text().startsWith(QStringLiteral("📁 backup_")));
        const QStringList archives = QDir(onglet.dossier_sauvegarde()).entryList({QStringLiteral("*.zip")});
        QCOMPARE(archives.size(), 1);

        depenser();
        Redemarrages redemarrages;
        // Stands in for the file dialog. The lambda holds references to the tab and the list, both
        // of which live to the end of this slot.
        onglet.choisir_archive = [&](QWidget*) { return QDir(onglet.dossier_sauvegarde()).filePath(archives.first()); };
        // Two boxes are expected in this order: the confirmation, answered yes, then the result.
        // The pilot records each as title, a bar, then text, so vus index 0 is the question and
        // index 1 the outcome.
        test_support::PiloteModal restauration({test_support::oui, test_support::ok});
        onglet.btn_restaurer->click();
        QTRY_VERIFY_WITH_TIMEOUT(restauration.fini(), 20000);
        QVERIFY2(restauration.vus.value(0).startsWith(QStringLiteral("Confirmation|La restauration écrasera les "
                                                                     "données actuelles.\n\nLa sauvegarde du ")),
                 qPrintable(restauration.vus.value(0)));
        QVERIFY(restauration.vus.value(0).endsWith(QStringLiteral("\n\nVoulez-vous continuer ?")));
        QCOMPARE(restauration.vus.value(1), QStringLiteral("Succès|Restauration effectuée avec succès\n\nLe programme "
                                                           "redémarre pour lire la base restaurée."));
        // The spy has been running since the backup, so the restore brings it to two.
        QTRY_COMPARE(fin.size(), 2);
        QCOMPARE(redemarrages.lancements, 1);
        QCOMPARE(redemarrages.sorties, 1);
        // The row written after the archive is gone, and the one written before it is still there.
        QCOMPARE(depenses(), avant);
    }

    // The tab is closed while its restore runs: the restore still ends in
    // one restart, said in a box of its own.
    void onglet_ferme_pendant_la_restauration()
    {
        ParametreController controleur;
        // On the heap, because the test destroys the tab itself in the middle of the restore.
        auto* onglet = new BackupWidget(&controleur);
        // The archive is made directly through the service, so the tab has no earlier operation of
        // its own when the restore begins.
        const auto archive = sauvegarde::archiver(onglet->chemin_base(), onglet->dossier_sauvegarde(), 10);
        QVERIFY2(archive.ok, qPrintable(archive.message));
        // Counted after archiving and before the extra row, so it matches the archive's content.
        const int avant = depenses();
        depenser();
        Redemarrages redemarrages;
        onglet->choisir_archive = [&](QWidget*) { return archive.chemin; };
        test_support::PiloteModal pilote({test_support::oui, test_support::ok});
        onglet->btn_restaurer->click();
        // Without this check the test could pass on a restore that had already ended, and the
        // deletion below would prove nothing.
        QVERIFY(onglet->operation_en_cours());
        delete onglet;
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 20000);
        // With the tab gone the box is titled Info instead of Succès, which shows that the message
        // no longer comes from the tab.
        QCOMPARE(pilote.vus.value(1), QStringLiteral("Info|✅ Restauration réussie\n\nLe programme redémarre pour lire "
                                                     "la base restaurée."));
        QCOMPARE(redemarrages.lancements, 1);
        QCOMPARE(redemarrages.sorties, 1);
        QCOMPARE(depenses(), avant);
    }

    // The counts are read by the one number reader: a fraction or a text is
    // refused, never turned into another count, and no archive is written.
    void nombre_d_archives_tape_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("lisible");
        // Compared only for readable texts; the 0.0 of the refused rows is a filler.
        QTest::addColumn<double>("valeur");
        QTest::newRow("entier") << QStringLiteral("7") << true << 7.0;
        QTest::newRow("virgule décimale") << QStringLiteral("12,5") << false << 0.0;
        QTest::newRow("lettres") << QStringLiteral("dix") << false << 0.0;
        // The number has to be refused as a whole, neither cut down to a limit nor read as 1 up to
        // the space.
        QTest::newRow("au-delà de 100") << QStringLiteral("1 000") << false << 0.0;
    }

    void nombre_d_archives_tape()
    {
        QFETCH(QString, texte);
        QFETCH(bool, lisible);
        QFETCH(double, valeur);
        ParametreController controleur;
        BackupWidget onglet(&controleur);
        QLineEdit* ligne = onglet.backup_max->findChild<QLineEdit*>();
        // Selecting everything first makes the typed keys replace the current count instead of
        // being added to it.
        ligne->selectAll();
        QTest::keyClicks(ligne, texte);
        // The value may be dereferenced only when ok() holds, hence the split into two branches
        // below.
        const MontantLu lu = onglet.backup_max->lu();
        QCOMPARE(lu.ok(), lisible);
        if (lisible)
            QCOMPARE(*lu.valeur, valeur);
        else {
            // Earlier tests have left archives in this folder, so only the difference counts.
            const int avant = int(QDir(onglet.dossier_sauvegarde()).entryList({QStringLiteral("*.zip")}).size());
            test_support::PiloteModal pilote({test_support::ok});
            onglet.btn_backup->click();
            QTRY_VERIFY(pilote.fini());
            // The box must be the whole outcome: no operation may have been started behind it.
            QVERIFY(!onglet.operation_en_cours());
            QCOMPARE(int(QDir(onglet.dossier_sauvegarde()).entryList({QStringLiteral("*.zip")}).size()), avant);
        }
    }

    // A file with the right extension but plain text inside must fail after the confirmation, with
    // an error box and the rows untouched.
    void archive_illisible()
    {
        ParametreController controleur;
        BackupWidget onglet(&controleur);
        const QString faux = QDir(m_db->folder()).filePath(QStringLiteral("faux.zip"));
        QFile f(faux);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("pas une archive");
        // Closing flushes the text to disk before the restore opens the file by its path.
        f.close();
        const int avant = depenses();
        onglet.choisir_archive = [&](QWidget*) { return faux; };
        test_support::PiloteModal pilote({test_support::oui, test_support::ok});
        onglet.btn_restaurer->click();
        QTRY_VERIFY_WITH_TIMEOUT(pilote.fini(), 20000);
        QVERIFY(pilote.vus.value(1).startsWith(QStringLiteral("Erreur|Erreur lors de la restauration: ❌ Erreur: ")));
        QCOMPARE(depenses(), avant);
    }
};

QTEST_MAIN(TstBackupWidget)
#include "tst_backup_widget.moc"
