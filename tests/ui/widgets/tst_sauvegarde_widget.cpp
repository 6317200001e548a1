// The backup page as a shop owner uses it: back up while the shop sells,
// find the backup listed, restore it (the program then starts again), point
// the page at another folder, and keep the preferences as stored.
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/parametres/sauvegarde_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

void capturer(QWidget* w, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (!dossier.isEmpty())
        w->grab().save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
}

int depenses()
{
    return session_scope([](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM depenses"));
        q.next();
        return q.value(0).toInt();
    });
}

void vendre()
{
    session_scope([](Session& s) {
        s.exec(QStringLiteral("INSERT INTO depenses (categorie, montant, description, date_depense) "
                              "VALUES ('Transport', 500, 'taxi', '2026-01-01 10:00:00')"));
    });
}

void ecrire_parametres(const QList<QPair<QString, QString>>& valeurs)
{
    session_scope([&](Session& s) {
        s.exec(QStringLiteral("DELETE FROM parametres WHERE categorie = 'sauvegarde'"));
        for (const auto& [cle, valeur] : valeurs)
            Parametre::set(s, QStringLiteral("sauvegarde"), cle, valeur);
    });
}

QString valeur(const QString& cle)
{
    return session_scope([&](Session& s) {
        return Parametre::trouver(s, QStringLiteral("sauvegarde"), cle).value_or(Parametre{}).valeur;
    });
}

} // namespace

class TstSauvegardeWidget : public QObject {
    Q_OBJECT
    std::unique_ptr<test_support::TempShopDatabase> m_db;

private slots:
    void initTestCase() { m_db = std::make_unique<test_support::TempShopDatabase>(); }

    void tailles_data()
    {
        QTest::addColumn<qint64>("octets");
        QTest::addColumn<QString>("texte");
        QTest::newRow("512") << qint64(512) << QStringLiteral("0KB");
        QTest::newRow("1536") << qint64(1536) << QStringLiteral("2KB");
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
        QTest::newRow("01") << QStringLiteral("01") << QStringLiteral("non") << 1 << false;
        QTest::newRow("3") << QStringLiteral("3") << QStringLiteral("Oui") << 0 << false;
        QTest::newRow("-1") << QStringLiteral("-1") << QStringLiteral("true") << 0 << false;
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
        QCOMPARE(valeur(QStringLiteral("frequence_sauvegarde")), frequence);
        QCOMPARE(valeur(QStringLiteral("dossier_sauvegarde")), dossier);
    }

    // Back up, sell again, restore: the backup's rows are live, the later
    // sale is in the rescue copy, and the program is asked to start again.
    void sauvegarder_puis_restaurer()
    {
        ecrire_parametres({});
        vendre();
        SauvegardeWidget page;
        int redemarrages = 0;
        page.redemarrer = [&] { ++redemarrages; };
        page.resize(900, 650);
        page.show();
        QCOMPARE(page.list->count(), 1);
        QVERIFY(!(page.list->item(0)->flags() & Qt::ItemIsEnabled));
        const int avant = depenses();

        test_support::PiloteModal pilote({test_support::ok});
        QTest::mouseClick(page.btn_backup, Qt::LeftButton);
        QVERIFY(!page.btn_backup->isEnabled());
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
        test_support::PiloteModal restauration({test_support::oui, test_support::ok});
        QTest::mouseClick(page.btn_restore, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(restauration.fini(), 20000);
        QVERIFY(restauration.vus.value(1).startsWith(QStringLiteral("Info|✅ Restauration réussie")));
        QCOMPARE(redemarrages, 1);
        QCOMPARE(depenses(), avant);
        const QStringList secours = QDir(page.backup_dir).entryList({QStringLiteral("rescue_*")}, QDir::Files);
        QCOMPARE(secours.size(), 1);
        QCOMPARE(page.list->count(), 1);   // the rescue copy is not listed
    }

    void changer_de_dossier()
    {
        SauvegardeWidget page;
        const QString ancien = page.backup_dir;
        const QString bloque = QDir(m_db->folder()).filePath(QStringLiteral("bloque"));
        QDir().mkpath(bloque);
        QFile::setPermissions(bloque, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const bool vraiment_bloque = !QFile(QDir(bloque).filePath(QStringLiteral("x"))).open(QIODevice::WriteOnly);
        if (vraiment_bloque) {
            page.choisir_dossier = [&](QWidget*, const QString&) { return bloque; };
            test_support::PiloteModal refus({test_support::ok});
            page.changer_emplacement();
            QTRY_VERIFY(refus.fini());
            QCOMPARE(refus.vus.value(0), QStringLiteral("Erreur|Dossier non accessible"));
            QCOMPARE(page.backup_dir, ancien);
        }

        const QString autre = QDir(m_db->folder()).filePath(QStringLiteral("cle_usb"));
        QDir().mkpath(autre);
        QFile test(QDir(autre).filePath(QStringLiteral("test.tmp")));
        QVERIFY(test.open(QIODevice::WriteOnly));
        test.write("à moi");
        test.close();
        page.choisir_dossier = [&](QWidget*, const QString&) { return autre; };
        page.changer_emplacement();
        QCOMPARE(page.backup_dir, autre);
        QCOMPARE(valeur(QStringLiteral("dossier_sauvegarde")), autre);
        QVERIFY(QFile::exists(QDir(autre).filePath(QStringLiteral("test.tmp"))));
        QCOMPARE(QDir(autre).entryList(QDir::Files).size(), 1);
    }
};

QTEST_MAIN(TstSauvegardeWidget)
#include "tst_sauvegarde_widget.moc"
