// The display mode: reading what is stored (only the two exact modes count),
// writing one record under its key, the labels, and a database that fails.
#include "support/test_support.h"

#include "core/controllers/parametres/mode_controller.h"
#include "core/db/base.h"
#include "core/db/models/parametre.h"
#include "core/db/session.h"

#include <QtTest>

namespace {

// Counts by key alone, whatever the category, so a second record created under another category
// would show up as 2. COUNT(*) yields one row even when nothing matches, hence the unconditional
// next().
int nombre_records()
{
    return session_scope([](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM parametres WHERE cle = 'app_mode'"));
        q.next();
        return q.value(0).toInt();
    });
}

// Writes through the model and not through the controller, so that a test can store values
// set_mode refuses, such as "Expert" or "avance", and any category it likes.
void stocker(const QString& categorie, const QString& valeur)
{
    session_scope([&](Session& s) {
        Parametre p;
        p.categorie = categorie;
        p.cle = QStringLiteral("app_mode");
        p.valeur = valeur;
        Parametre::enregistrer(s, p);
    });
}

} // namespace

// All the methods share one database, and each starts without an app_mode record thanks to init().
// The method that drops the table comes last and creates it again, since init() needs it to exist.
class TestModeController : public QObject {
    Q_OBJECT
private:
    test_support::TempShopDatabase m_db;

private slots:
    // Qt Test calls this before each test method and before each data row, so no row sees the
    // record of the one before. The other settings are left alone.
    void init()
    {
        session_scope([](Session& s) { s.exec(QStringLiteral("DELETE FROM parametres WHERE cle = 'app_mode'")); });
    }

    void rien_de_stocke()
    {
        ModeController c;
        QCOMPARE(c.param_key(), QStringLiteral("app_mode"));
        QCOMPARE(c.get_mode(), QStringLiteral("standard"));
        QCOMPARE(c.get_mode_nom(), QStringLiteral("👨💼 Mode Standard"));
    }

    // The record is found by its key in whatever category it was stored.
    void lecture_data()
    {
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("mode");
        QTest::newRow("expert") << "app" << "expert" << "expert";
        QTest::newRow("standard") << "app" << "standard" << "standard";
        QTest::newRow("autre catégorie") << "affichage" << "expert" << "expert";
        // The comparison is exact: neither the case nor a trailing space is forgiven, and what
        // does not match reads as "standard".
        QTest::newRow("autre casse") << "app" << "Expert" << "standard";
        QTest::newRow("espace final") << "app" << "expert " << "standard";
        QTest::newRow("vide") << "app" << "" << "standard";
        QTest::newRow("inconnu") << "app" << "avance" << "standard";
    }
    void lecture()
    {
        QFETCH(QString, categorie);
        QFETCH(QString, valeur);
        QFETCH(QString, mode);
        stocker(categorie, valeur);
        QCOMPARE(ModeController().get_mode(), mode);
    }

    void ecriture_refusee_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("autre casse") << "Expert";
        QTest::newRow("vide") << "";
        QTest::newRow("inconnu") << "avance";
    }
    // A refused mode must return false and leave no trace: the count starts at 0 after init(), so
    // a record written before the check would make it 1.
    void ecriture_refusee()
    {
        QFETCH(QString, mode);
        QVERIFY(!ModeController().set_mode(mode));
        QCOMPARE(nombre_records(), 0);
    }

    // The first write creates the record, the next ones update that record.
    void ecriture()
    {
        ModeController c;
        QVERIFY(c.set_mode(QStringLiteral("expert")));
        QCOMPARE(c.get_mode(), QStringLiteral("expert"));
        QVERIFY(c.set_mode(QStringLiteral("standard")));
        QCOMPARE(c.get_mode(), QStringLiteral("standard"));
        // Two writes, one record: the second call found the record of the first.
        QCOMPARE(nombre_records(), 1);
        // A record stored under another category is updated, not doubled.
        init();
        // The record now sits under "affichage". A write that looked it up by category as well as
        // key would add a second one, and the count would be 2.
        stocker(QStringLiteral("affichage"), QStringLiteral("standard"));
        QVERIFY(c.set_mode(QStringLiteral("expert")));
        QCOMPARE(nombre_records(), 1);
        QCOMPARE(c.get_mode(), QStringLiteral("expert"));
    }

    void libelles_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("nom");
        QTest::newRow("standard") << "standard" << "👨💼 Mode Standard";
        QTest::newRow("expert") << "expert" << "🧠 Mode Expert";
        QTest::newRow("vide") << "" << "Mode Standard";
        QTest::newRow("inconnu") << "Expert" << "Mode Standard";
    }
    void libelles()
    {
        QFETCH(QString, mode);
        QFETCH(QString, nom);
        ModeController c;
        QVERIFY(c.set_mode(QStringLiteral("expert")));   // a given mode never consults the store
        // With "expert" in the store, the row "Expert" still expects "Mode Standard": the label
        // depends on the argument alone, and an unknown name gets the plain label without its
        // icon.
        QCOMPARE(c.get_mode_nom(mode), nom);
    }

    // Without its table the read answers "standard" and the write false;
    // nothing escapes.
    void base_en_echec()
    {
        session_scope([](Session& s) { s.exec(QStringLiteral("DROP TABLE parametres")); });
        ModeController c;
        QCOMPARE(c.get_mode(), QStringLiteral("standard"));
        QVERIFY(!c.set_mode(QStringLiteral("expert")));
        // The table comes back empty, so "standard" here also shows that the failed write left
        // nothing to be stored later.
        Registry::instance().create_missing(get_manager().get_session());
        QCOMPARE(c.get_mode(), QStringLiteral("standard"));
    }
};

QTEST_MAIN(TestModeController)
#include "tst_mode_controller.moc"
