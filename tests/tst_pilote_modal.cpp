// The screen tests' pilot of modal windows: handed a window its step cannot
// answer, it fails the test by the window's title and class instead of
// crashing the whole executable (or leaving it waiting on the window); a
// progress window shown because the machine is slow takes no step. Each case
// runs in a child process of this executable, since a failing case must fail
// a test run of its own.
#include "support/pilote_modal.h"
#include "support/programme_enfant.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

using namespace test_support;

namespace {

using Etape = PiloteModal::Etape;

// The step a case names.
Etape etape(const QString& nom)
{
    if (nom == QLatin1String("ok"))
        return ok;
    if (nom == QLatin1String("oui"))
        return oui;
    if (nom == QLatin1String("non"))
        return non;
    return fermer;
}

// One case, inside the child: `fenetre` is shown modal and the step named
// `nom` is handed it.
class Enfant : public QObject {
    Q_OBJECT
public:
    Enfant(QString nom, QString fenetre) : m_nom(std::move(nom)), m_fenetre(std::move(fenetre)) {}

private slots:
    void cas()
    {
        PiloteModal pilote({etape(m_nom)});
        if (m_fenetre == QLatin1String("saisie")) {
            QInputDialog d;
            d.setWindowTitle(QStringLiteral("Quantité"));
            d.exec();
        } else if (m_fenetre == QLatin1String("dialogue")) {
            QDialog d;
            d.setWindowTitle(QStringLiteral("Paiement"));
            d.exec();
        } else if (m_fenetre == QLatin1String("information")) {
            QMessageBox::information(nullptr, QStringLiteral("Export réussi"), QStringLiteral("PDF exporté"));
        } else if (m_fenetre == QLatin1String("question")) {
            QMessageBox::question(nullptr, QStringLiteral("Ouvrir le PDF"), QStringLiteral("Voulez-vous l'ouvrir ?"));
        } else if (m_fenetre == QLatin1String("fenetre")) {
            QWidget w;
            w.setWindowTitle(QStringLiteral("Aperçu"));
            w.setWindowModality(Qt::ApplicationModal);
            w.show();
            QTRY_VERIFY(!w.isVisible());
        } else if (m_fenetre == QLatin1String("progression")) {
            // As the history's PDF export on a loaded machine: the busy
            // window, then the box of the result.
            {
                QProgressDialog occupe(QStringLiteral("Export PDF en cours…"), QString(), 0, 0);
                occupe.setWindowTitle(QStringLiteral("Export"));
                occupe.setWindowModality(Qt::ApplicationModal);
                occupe.show();
                QEventLoop attente;
                QTimer::singleShot(300, &attente, &QEventLoop::quit);
                attente.exec();
            }
            QMessageBox::information(nullptr, QStringLiteral("Export réussi"), QStringLiteral("PDF exporté"));
            QTRY_VERIFY(pilote.fini());
            QCOMPARE(pilote.vus, QStringList{QStringLiteral("Export réussi|PDF exporté")});
        } else {
            QFAIL("unknown window");
        }
    }

private:
    QString m_nom, m_fenetre;
};

} // namespace

class TestPiloteModal : public QObject {
    Q_OBJECT

private slots:
    void etape_et_fenetre_data()
    {
        QTest::addColumn<QString>("etape");
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("echec");   // empty: the case passes
        QTest::newRow("ok, une saisie") << "ok" << "saisie" << "« Quantité » (QInputDialog)";
        QTest::newRow("oui, un dialogue") << "oui" << "dialogue" << "« Paiement » (QDialog)";
        QTest::newRow("non, une saisie") << "non" << "saisie" << "« Quantité » (QInputDialog)";
        QTest::newRow("oui, une boîte sans Oui")
            << "oui" << "information" << "« Export réussi » (QMessageBox) : PDF exporté";
        QTest::newRow("non, une boîte sans Non")
            << "non" << "information" << "« Export réussi » (QMessageBox) : PDF exporté";
        QTest::newRow("fermer, une fenêtre") << "fermer" << "fenetre" << "« Aperçu » (QWidget)";
        QTest::newRow("oui, une question") << "oui" << "question" << "";
        QTest::newRow("fermer, un dialogue") << "fermer" << "dialogue" << "";
        QTest::newRow("ok, la progression passe") << "ok" << "progression" << "";
    }
    void etape_et_fenetre()
    {
        QFETCH(QString, etape);
        QFETCH(QString, fenetre);
        QFETCH(QString, echec);
        QProcess enfant;
        enfant.setProcessChannelMode(QProcess::MergedChannels);
        enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--enfant"), etape, fenetre});
        QVERIFY(enfant.waitForStarted(10000));
        const bool fini = enfant.waitForFinished(60000);
        if (!fini)
            enfant.kill();
        const QString sortie = QString::fromUtf8(enfant.readAll());
        QVERIFY2(fini, qPrintable(QStringLiteral("the case hangs on its window\n") + sortie));
        QVERIFY2(enfant.exitStatus() == QProcess::NormalExit, qPrintable(QStringLiteral("the case crashed\n") + sortie));
        QCOMPARE(enfant.exitCode(), echec.isEmpty() ? 0 : 1);
        if (!echec.isEmpty())
            QVERIFY2(sortie.contains(QStringLiteral("FAIL!")) && sortie.contains(echec), qPrintable(sortie));
    }
};

int main(int argc, char** argv)
{
    if (!test_support::finir_avec_le_parent(argc, argv))
        return 1;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc == 4 && QByteArray(argv[1]) == "--enfant") {
        Enfant e(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]));
        return QTest::qExec(&e, 1, argv);
    }
    TestPiloteModal t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_pilote_modal.moc"
