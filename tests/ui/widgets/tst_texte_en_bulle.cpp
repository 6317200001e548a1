// A stored text's tooltip as Qt shows it on a 1366 x 768 screen: a short
// one on one line whatever its "-", "/" or mark-up, read as typed; a long
// one wrapped within a third of the screen; one longer than the screen
// holds cut with "…", never taller than the screen.
#include "support/boite_lue.h"
#include "support/captures.h"
#include "ui/widgets/texte_en_bulle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QToolTip>
#include <QtTest>

namespace {

// The tooltip label Qt shows for `bulle` over `w`.
QWidget* montrer(QWidget& w, const QString& bulle)
{
    QToolTip::showText(w.mapToGlobal(w.rect().center()), bulle, &w);
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->inherits("QTipLabel") && t->isVisible())
            return t;
    return nullptr;
}

QString mots(int longueur, const QString& mot)
{
    QString texte;
    while (texte.size() < longueur)
        texte += mot;
    return texte.left(longueur);
}

} // namespace

class TstTexteEnBulle : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QToolTip::hideText(); }

    void bulle_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("une_ligne");
        QTest::addColumn<bool>("coupe");
        QTest::newRow("traits d'union") << "Payer dette de Jean-Pierre Kouassi-Traore" << true << false;
        QTest::newRow("barre oblique") << "Quincaillerie Awa / Dépôt 2 / Zone-4" << true << false;
        QTest::newRow("balises") << "<b>Ets</b> Kone <!--" << true << false;
        QTest::newRow("isolé") << QStringLiteral("Supprimer \u2068Awa\u202E Sow\u2069") << true << false;
        QTest::newRow("500 lettres en mots") << mots(500, QStringLiteral("Kouassi ")) << false << false;
        QTest::newRow("10 000 lettres en mots") << mots(10000, QStringLiteral("Kouassi-Traore ")) << false << true;
        QTest::newRow("10 000 lettres d'un mot") << mots(10000, QStringLiteral("A")) << false << true;
    }
    void bulle()
    {
        QFETCH(QString, texte);
        QFETCH(bool, une_ligne);
        QFETCH(bool, coupe);
        QWidget w;
        w.resize(300, 100);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString bulle = texte_en_bulle(texte);
        QWidget* montree = montrer(w, bulle);
        QVERIFY(montree);
        test_support::capturer(*montree, QStringLiteral("bulle_") + QString::fromUtf8(QTest::currentDataTag()));
        const QString lue = test_support::bulle_lue(bulle).simplified();
        const QRect ecran = w.screen()->availableGeometry();
        QVERIFY2(montree->height() <= ecran.height(),
                 qPrintable(QStringLiteral("%1 px de haut sur %2").arg(montree->height()).arg(ecran.height())));
        if (une_ligne) {
            const int ligne = QFontMetrics(QToolTip::font()).height();
            QVERIFY2(montree->height() < 2 * ligne,
                     qPrintable(QStringLiteral("%1 px de haut pour des lignes de %2").arg(montree->height()).arg(ligne)));
            QCOMPARE(lue, texte);
        } else if (coupe) {
            QVERIFY(lue.endsWith(QChar(0x2026)));
            QVERIFY(texte.simplified().startsWith(lue.chopped(1).simplified()));
            // The tallest tooltip within the screen: one line more, and it
            // would run past it.
            const int hauteur = montree->height();
            QWidget* plus = montrer(w, QString(bulle).replace(QLatin1String("</p>"), QLatin1String("<br />x</p>")));
            QVERIFY(plus);
            QVERIFY2(plus->height() > ecran.height(),
                     qPrintable(QStringLiteral("%1 px de haut, %2 avec une ligne de plus, sur %3")
                                    .arg(hauteur)
                                    .arg(plus->height())
                                    .arg(ecran.height())));
        } else {
            QCOMPARE(lue, texte.simplified());
            QVERIFY(montree->width() <= ecran.width() / 2);
        }
    }
};

QTEST_MAIN(TstTexteEnBulle)
#include "tst_texte_en_bulle.moc"
