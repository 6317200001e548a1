#pragma once

class QWidget;

// Gives a window's first frame a turn of the event loop to itself. Shown, a
// window is painted whole and handed to the display; what changes at once
// after (the focus a widget takes as the window becomes active, a button
// under the mouse) is painted again in that same turn, and the display
// must first have copied the whole frame: on a large window, a few ms more
// before the loop answers anything. The first repaint `fenetre` asks after
// its first frame waits for the events then due, and every change made
// meanwhile is painted with it: nothing is dropped, it comes a turn later.
void premiere_image_seule(QWidget* fenetre);
