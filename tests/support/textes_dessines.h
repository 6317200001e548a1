#pragma once
// The texts a widget's paint draws, in the order it draws them: the widget
// rendered onto a device whose engine keeps each text item it is handed
// (QPainter::drawText and QTextLine::draw both come down to one), and
// draws nothing else.
#include <QStringList>

class QWidget;

namespace test_support {

QStringList textes_dessines(QWidget& w);

} // namespace test_support
