#include "support/liste_ouverte.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QtTest>

namespace test_support {

QString rangees_coupees(QComboBox& liste)
{
    liste.showPopup();
    QAbstractItemView* vue = liste.view();
    if (!QTest::qWaitFor([&] { return vue->window()->isVisible(); }, 2000))
        return QStringLiteral("la liste ne s'ouvre pas");
    QString coupees;
    const int montrees = std::min(liste.count(), liste.maxVisibleItems());
    const QRect place = vue->viewport()->rect();
    for (int r = 0; r < montrees; ++r) {
        const QRect rangee = vue->visualRect(vue->model()->index(r, liste.modelColumn()));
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

} // namespace test_support
