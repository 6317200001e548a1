#pragma once
#include <functional>

class QObject;

// Runs `faire` on the GUI thread once the events already due (a paint, a
// style, a layout) have had `tours` turns of the event loop before it: work
// that follows a show or a page's build then takes a turn of its own rather
// than lengthening the one of that paint. Each turn comes after the paints
// due in it; two turns put `faire` after a paint already due. Nothing runs
// once `contexte` is gone.
void apres_les_tours(QObject* contexte, int tours, std::function<void()> faire);
