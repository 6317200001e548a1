/*
 * Measures what Qt really lays out and returns the faults as text, so an empty string means
 * success and a failing test can print the rest. One function checks the rows of an opened popup,
 * the other the character positions in a single row.
 */
#include "support/liste_ouverte.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTextLayout>
#include <QtTest>

namespace test_support {

QString rangees_coupees(QComboBox& liste)
{
    liste.showPopup();
    QAbstractItemView* vue = liste.view();
    if (!QTest::qWaitFor([&] { return vue->window()->isVisible(); }, 2000))
        return QStringLiteral("la liste ne s'ouvre pas");
    QString coupees;
    // Rows past the visible count are reached by scrolling and are not measured: 30 entries with a
    // limit of 10 check rows 0 to 9.
    const int montrees = std::min(liste.count(), liste.maxVisibleItems());
    const QRect place = vue->viewport()->rect();
    for (int r = 0; r < montrees; ++r) {
        const QRect rangee = vue->visualRect(vue->model()->index(r, liste.modelColumn()));
        // Both rectangles are in viewport coordinates, and QRect's bottom is top + height - 1. In
        // a view 100 px high the bottom is 99, so a row at 80 that is 25 px high ends at 104 and
        // is reported.
        if (rangee.top() < place.top() || rangee.bottom() > place.bottom())
            coupees += QStringLiteral("rangée %1 (%2 px à %3) hors de %4 px ; ")
                           .arg(r)
                           .arg(rangee.height())
                           .arg(rangee.y())
                           .arg(place.height());
    }
    liste.hidePopup();
    return coupees;
}

QString apres_le_nom_a_rebours(const QString& rangee, const QFont& police)
{
    const int ouvre = int(rangee.lastIndexOf(QLatin1Char('(')));
    if (ouvre < 0)
        return QStringLiteral("pas de « ( » dans « %1 »").arg(rangee);
    QTextLayout mise(rangee, police);
    mise.beginLayout();
    mise.createLine();
    mise.endLayout();
    const QTextLine ligne = mise.lineAt(0);
    QString a_rebours;
    double avant = -1.0;
    for (int i = ouvre; i < rangee.size(); ++i) {
        const double x = ligne.cursorToX(i);
        if (x <= avant)
            a_rebours += QStringLiteral("« %1 » à %2 ; ").arg(rangee.at(i)).arg(x);
        // Keeps the furthest position reached, not the last one: with 50, 30, 40, both 30 and 40
        // are reported.
        avant = std::max(avant, x);
    }
    return a_rebours;
}

} // namespace test_support
