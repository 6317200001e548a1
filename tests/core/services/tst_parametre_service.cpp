// The typed settings service: values come back in their kind, a failed
// write leaves the service usable, and the predefined defaults never
// replace a value the shop chose.
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/services/parametre_service.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Checks settings by writing them through one ParametreService and looking at what comes back, at
// the change signal and at the errors thrown. QtTest runs init() and cleanup() around each test
// function and each data row, so a row starts on a database of its own and finds no key left by
// another. The services are locals of the test bodies, so they are gone before cleanup() drops the
// database.
class TestParametreService : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;

private slots:
    void init() { m_db = std::make_unique<test_support::TempShopDatabase>(); }
    void cleanup() { m_db.reset(); }

    void valeurs_typees_data()
    {
        QTest::addColumn<QVariant>("ecrit");
        QTest::addColumn<QVariant>("lu");
        QTest::newRow("entier") << QVariant(24) << QVariant(24);
        QTest::newRow("booléen") << QVariant(false) << QVariant(false);
        QTest::newRow("liste") << QVariant(QVariantList{1, QStringLiteral("Riz")}) << QVariant(QVariantList{1, QStringLiteral("Riz")});
        // The one row whose two columns differ: a date with a time goes in, and only its day, 31
        // January, is compared.
        QTest::newRow("date et heure") << QVariant(QDateTime(QDate(2025, 1, 31), QTime(18, 30)))
                                       << QVariant(QDate(2025, 1, 31));
        // Read as a number this would come back as 12; text made of digits has to keep its kind
        // and its leading zeros.
        QTest::newRow("texte de chiffres") << QVariant(QStringLiteral("0012")) << QVariant(QStringLiteral("0012"));
    }
    void valeurs_typees()
    {
        QFETCH(QVariant, ecrit);
        QFETCH(QVariant, lu);
        ParametreService service;
        QSignalSpy modifie(&service.signaux, &ParametreSignals::parametre_modifie);
        service.set(QStringLiteral("backup"), QStringLiteral("v"), ecrit);
        QCOMPARE(modifie.size(), 1);
        QCOMPARE(modifie.at(0).at(0).toString(), QStringLiteral("backup.v"));
        // Read back through another service: what was committed.
        ParametreService autre;
        const QVariant v = autre.get(QStringLiteral("backup"), QStringLiteral("v"));
        // A date is compared through toDate(), whichever type carries it. The other rows compare
        // typeId() first, because QVariant equality alone lets numeric types match: an int 0
        // equals false.
        if (lu.typeId() == QMetaType::QDate) {
            QCOMPARE(v.toDate(), lu.toDate());
        } else {
            QCOMPARE(v.typeId(), lu.typeId());
            QCOMPARE(v, lu);
        }
        QCOMPARE(autre.get(QStringLiteral("backup"), QStringLiteral("absent"), 7), QVariant(7));
    }

    // A refused write rolls back: the next call on the same service works.
    void echec_puis_reprise()
    {
        // The trigger fires for the key 'refusee' alone, so the insert of 'acceptee' further down
        // passes on the same table.
        session_scope([](Session& s) {
            s.exec(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON parametres WHEN NEW.cle = 'refusee' "
                                  "BEGIN SELECT RAISE(ABORT, 'refus'); END"));
        });
        ParametreService service;
        QSignalSpy modifie(&service.signaux, &ParametreSignals::parametre_modifie);
        QVERIFY_THROWS_EXCEPTION(std::exception, service.set(QStringLiteral("app"), QStringLiteral("refusee"), 1));
        QCOMPARE(modifie.size(), 0);
        service.set(QStringLiteral("app"), QStringLiteral("acceptee"), 2);
        QCOMPARE(service.get(QStringLiteral("app"), QStringLiteral("acceptee")), QVariant(2));
        // Still one signal: the refused write emitted none, and reading emits none either.
        QCOMPARE(modifie.size(), 1);
        service.fermer();
        QVERIFY_THROWS_EXCEPTION(std::exception, service.get(QStringLiteral("app"), QStringLiteral("acceptee")));
    }

    void initialiser_garde_le_theme()
    {
        ParametreService service;
        service.initialiser();
        QCOMPARE(service.get(QStringLiteral("app"), QStringLiteral("theme")), QVariant(QStringLiteral("pelvor")));
        service.set(QStringLiteral("app"), QStringLiteral("theme"), QStringLiteral("dark"));
        // The second call finds "dark" already stored and must leave it, where the first call had
        // stored "pelvor".
        service.initialiser();
        QCOMPARE(service.get(QStringLiteral("app"), QStringLiteral("theme")), QVariant(QStringLiteral("dark")));
        QCOMPARE(service.get_backup_config().value(QStringLiteral("intervalle")), QVariant(24));
    }
};

QTEST_MAIN(TestParametreService)
#include "tst_parametre_service.moc"
