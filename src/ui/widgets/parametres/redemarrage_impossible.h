#pragma once
// What the user is told when the program asked to start again by itself (a
// restored file, a new display mode) and the new program could not be
// started: one box, never only a console line, saying what was done and what
// becomes of it.
#include <QString>

class QWidget;

namespace parametres_ui {

// One critical box over `parent`: `message` (what was done), then that the
// program could not restart by itself, then `suite` (what happens instead).
void dire_redemarrage_impossible(QWidget* parent, const QString& message, const QString& suite);

} // namespace parametres_ui
