// The debt receipt: a file name that stays inside "recus_dettes" whatever
// the customer is called, a real PDF that reads the amount, and a failure
// that shows nothing.
#include "core/db/config.h"
#include "support/test_support.h"
#include "support/programme_lu.h"
#include "ui/widgets/client/details/recu_dette.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

// Each test builds a receipt with generer_recu_pdf() and reads the outcome from the path it
// returns, the file on disk and m_ouverts. That list is shared by the tests, so one that checks it
// must clear it first.
class TestRecuDette : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_dossier;
    QStringList m_ouverts;

private slots:
    void initTestCase()
    {
        // Installed once for every test: the receipt's path is recorded and no viewer is started.
        recu_dette::ouvreur() = [this](const QString& chemin) {
            m_ouverts << chemin;
            return true;
        };
    }

    void noms_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("barre") << "A/B" << "A_B";
        // The source text is ..\..\x: its backslashes turn into "_", giving ".._.._x", and the
        // leading dots go, leaving "_.._x".
        QTest::newRow("remontée") << "..\\..\\x" << "_.._x";
        QTest::newRow("lecteur") << "C:" << "C_";
        QTest::newRow("tabulation et saut") << "a\tb\nc" << "a_b_c";
        QTest::newRow("deux blancs") << "Awa  Koné" << "Awa__Koné";
        QTest::newRow("300 lettres") << QString(300, QLatin1Char('x')) << QString(50, QLatin1Char('x'));
        QTest::newRow("vide") << "" << "client";
        // An emoji takes two QChars, so a cut at 50 QChars would split the first one. The expected
        // name has 50 characters but 51 QChars.
        QTest::newRow("paire coupée") << QString(49, QLatin1Char('x')) + QStringLiteral("😀😀")
                                      << QString(49, QLatin1Char('x')) + QStringLiteral("😀");
    }
    void noms()
    {
        QFETCH(QString, client);
        QFETCH(QString, attendu);
        QCOMPARE(recu_dette::nom_fichier(client), attendu);
        m_ouverts.clear();
        DonneesRecuDette d;
        d.client_nom = client;
        d.montant = 2500;
        const QString chemin = generer_recu_pdf(d);
        QVERIFY(!chemin.isEmpty());
        // A separator left in the name would move the file to another folder and change this path.
        QCOMPARE(QFileInfo(chemin).absolutePath(), QDir(get_app_base_dir()).filePath(QStringLiteral("recus_dettes")));
        QVERIFY(QFileInfo::exists(chemin));
        QCOMPARE(m_ouverts, QStringList{chemin});
    }

    void contenu()
    {
        DonneesRecuDette d;
        d.numero = QStringLiteral("PCL-12");
        d.client_nom = QStringLiteral("Awa Koné");
        d.montant = 12500;
        d.mode = QStringLiteral("ESPECES");
        const QString chemin = generer_recu_pdf(d);
        const test_support::ProgrammeLu lu = test_support::lire_le_programme(QStringLiteral("pdftotext"), {chemin, QStringLiteral("-")});
        QVERIFY2(lu.ok(), qPrintable(lu.echec));
        const QString texte = QString::fromUtf8(lu.sortie);
        // Looked for in two pieces, so the separator between the thousands doesn't matter.
        QVERIFY2(texte.contains(QStringLiteral("12")) && texte.contains(QStringLiteral("500")), qPrintable(texte));
        QVERIFY(texte.contains(QStringLiteral("Awa Koné")));
    }

    void echec_silencieux()
    {
        // The layout function is shared by the whole process, so the real one is kept and put back
        // at the end.
        const auto ancienne = recu_dette::mise_en_page();
        recu_dette::mise_en_page() = [](const QString&, const DonneesRecuDette&) -> bool {
            throw std::runtime_error("disque plein");
        };
        m_ouverts.clear();
        // The exception must end inside generer_recu_pdf() as an empty path; if it escaped, the
        // test itself would fail.
        QVERIFY(generer_recu_pdf(DonneesRecuDette{}).isEmpty());
        QVERIFY(m_ouverts.isEmpty());
        recu_dette::mise_en_page() = ancienne;
    }
};

QTEST_MAIN(TestRecuDette)
#include "tst_recu_dette_client.moc"
