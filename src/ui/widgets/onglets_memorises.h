#pragma once
// A tab widget whose bar measures each title once per process. A bar
// measures its titles several times as it opens (its size, its minimum, its
// layout), and a title with an emoji costs, at every measure, the decoding
// of the emoji's colour bitmap: most of the opening of a window with a few
// such tabs. Here a tab's size is kept, by its title, the bar's font and
// form, its place among the tabs, whether it is current, and the style
// sheets over it; a tab with an icon or a button is measured as usual.
#include <QTabWidget>

class OngletsMemorises : public QTabWidget {
public:
    explicit OngletsMemorises(QWidget* parent = nullptr);

    // How many tab sizes the bars of the process have measured (not found
    // kept).
    static int tailles_mesurees();
};
