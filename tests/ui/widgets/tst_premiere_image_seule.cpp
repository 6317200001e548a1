// A window's first frame has its turn to itself: a repaint asked in that
// turn (a widget taking the focus as the window becomes active) is made
// after the events then due, and is made.
#include "ui/widgets/premiere_image_seule.h"

#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace {

// A window whose first frame asks its child to repaint, as a focus
// taken at that moment does; each paint notes the loop's turn.
class Fenetre : public QWidget {
public:
    struct Enfant : QWidget {
        using QWidget::QWidget;
        QList<int> tours;
        const int* tour = nullptr;
        void paintEvent(QPaintEvent*) override { tours << *tour; }
    };

    explicit Fenetre(const int* tour) : enfant(new Enfant(this))
    {
        enfant->tour = tour;
        enfant->setGeometry(10, 10, 50, 20);
        resize(200, 100);
    }
    Enfant* enfant;
    int premiere = -1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (premiere >= 0)
            return;
        premiere = *enfant->tour;
        enfant->update();
    }
};

} // namespace

class TstPremiereImageSeule : public QObject {
    Q_OBJECT

private slots:
    void repeinte_au_tour_suivant_data()
    {
        QTest::addColumn<bool>("gardee");
        QTest::newRow("fenêtre gardée") << true;
        QTest::newRow("fenêtre ordinaire") << false;
    }
    void repeinte_au_tour_suivant()
    {
        QFETCH(bool, gardee);
        // A timer of no delay counts the turns of the loop.
        int tour = 0;
        QTimer horloge;
        horloge.setInterval(0);
        connect(&horloge, &QTimer::timeout, this, [&tour] { ++tour; });
        horloge.start();

        Fenetre f(&tour);
        if (gardee)
            premiere_image_seule(&f);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_COMPARE(f.enfant->tours.size(), 2);
        QCOMPARE(f.enfant->tours.first(), f.premiere);
        if (gardee)
            QVERIFY2(f.enfant->tours.last() > f.premiere, "repeinte dans le tour de la première image");
        else
            QCOMPARE(f.enfant->tours.last(), f.premiere);

        // Once past, the window repaints as any other.
        const int avant = tour;
        f.enfant->update();
        QTRY_COMPARE(f.enfant->tours.size(), 3);
        QCOMPARE(f.enfant->tours.last(), avant);
    }
};

QTEST_MAIN(TstPremiereImageSeule)
#include "tst_premiere_image_seule.moc"
