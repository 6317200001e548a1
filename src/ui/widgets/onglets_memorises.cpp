#include "ui/widgets/onglets_memorises.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QScopedValueRollback>
#include <QStringList>
#include <QStyle>
#include <QTabBar>

namespace {

int g_tailles_mesurees = 0;   // the GUI thread's

// Every style sheet that may style the bar: the program's and those of the
// bar and of each widget that holds it.
QString feuilles_de_style(const QWidget* w)
{
    QStringList feuilles{qApp->styleSheet()};
    for (; w; w = w->parentWidget())
        feuilles << w->styleSheet();
    return feuilles.join(QChar(0));
}

class BarreMemorisee : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override { return memorisee(index, false); }
    QSize minimumTabSizeHint(int index) const override { return memorisee(index, true); }

private:
    QSize memorisee(int index, bool minimum) const
    {
        // The bar measures the minimum through the size of the elided title
        // it puts in the tab meanwhile: that one is measured as it is.
        if (m_dans_le_minimum || !tabIcon(index).isNull() || tabButton(index, LeftSide)
            || tabButton(index, RightSide))
            return mesurer(index, minimum);
        static QHash<QString, QSize> tailles;   // the GUI thread's
        const QString cle = cle_de(index, minimum);
        if (const auto it = tailles.constFind(cle); it != tailles.cend())
            return *it;
        const QSize taille = mesurer(index, minimum);
        ++g_tailles_mesurees;
        tailles.insert(cle, taille);
        return taille;
    }

    QSize mesurer(int index, bool minimum) const
    {
        if (!minimum)
            return QTabBar::tabSizeHint(index);
        const QScopedValueRollback dans_le_minimum(m_dans_le_minimum, true);
        return QTabBar::minimumTabSizeHint(index);
    }

    QString cle_de(int index, bool minimum) const
    {
        // What a style sheet may tell apart: the first, the last, and the
        // current tab and its neighbours.
        const int place = (index == 0 ? 1 : 0) | (index == count() - 1 ? 2 : 0) | (index == currentIndex() ? 4 : 0)
                          | (index + 1 == currentIndex() ? 8 : 0) | (index - 1 == currentIndex() ? 16 : 0);
        return QStringList{tabText(index),
                           font().key(),
                           QString::number(minimum),
                           QString::number(int(shape())),
                           QString::number(int(elideMode())),
                           QString::number(documentMode()),
                           QString::number(expanding()),
                           QString::number(iconSize().width()),
                           QString::number(place),
                           QString::number(isTabEnabled(index)),
                           QString::fromLatin1(style()->metaObject()->className()),
                           QApplication::style()->name(),
                           feuilles_de_style(this)}
            .join(QChar(1));
    }

    mutable bool m_dans_le_minimum = false;
};

} // namespace

OngletsMemorises::OngletsMemorises(QWidget* parent) : QTabWidget(parent)
{
    setTabBar(new BarreMemorisee(this));
}

int OngletsMemorises::tailles_mesurees()
{
    return g_tailles_mesurees;
}
