#pragma once

class QWidget;

// Gives a window's first frame a turn of the event loop to itself. Shown, a
// window is painted whole and handed to the display; what changes at once
// after (the focus a widget takes as the window becomes active, a button
// under the mouse) is painted again in that same turn, and the display
// must first have copied the whole frame: on a large window, a few ms more
// before the loop answers anything. From the first paint of `fenetre` to
// the next turn its repaints wait, and are then painted together. Nothing
// is dropped: a repaint held is a repaint made one turn later.
void premiere_image_seule(QWidget* fenetre);
