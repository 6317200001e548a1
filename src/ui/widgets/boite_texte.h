#pragma once
// The program's message boxes. A box's text often holds what a user typed
// (a name, a login, a unit): Qt's own static functions read a text whose
// first line looks like mark-up as rich text, so a stored name could decide
// what a confirmation says. These build the same box, with the same
// buttons, default button and icon, but always read their text as plain.
#include <QMessageBox>

namespace boite {

QMessageBox::StandardButton information(QWidget* parent, const QString& titre, const QString& texte,
                                        QMessageBox::StandardButtons boutons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaut = QMessageBox::NoButton);
QMessageBox::StandardButton warning(QWidget* parent, const QString& titre, const QString& texte,
                                    QMessageBox::StandardButtons boutons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaut = QMessageBox::NoButton);
QMessageBox::StandardButton critical(QWidget* parent, const QString& titre, const QString& texte,
                                     QMessageBox::StandardButtons boutons = QMessageBox::Ok,
                                     QMessageBox::StandardButton defaut = QMessageBox::NoButton);
QMessageBox::StandardButton question(QWidget* parent, const QString& titre, const QString& texte,
                                     QMessageBox::StandardButtons boutons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaut = QMessageBox::NoButton);

// A name set in the program's own sentence: isolated, so that direction
// marks it may hold turn nothing but itself.
QString isole(const QString& nom);

// `nom` elided with "…" to what a question's line holds beside the
// question's own words (a box grows to half the screen, at most 500 pixels,
// before it wraps; a word it cannot wrap is cut), then isolated.
QString nom_dans_la_question(const QString& nom);

} // namespace boite
