#pragma once
// The program's message boxes. A box's text often holds what a user typed
// (a name, a login, a unit): Qt's own static functions read a text whose
// first line looks like mark-up as rich text, so a stored name could decide
// what a confirmation says. These build the same box, with the same
// buttons, default button and icon, but always read their text as plain.
//
// A stored text reaches a box as a value of its `Phrase`, never joined into
// the sentence by hand: the box sets it isolated in its place and cuts it
// with "…" to what the box's line holds, so that a name that turns its
// direction, holds "%1" or runs for thousands of characters leaves the
// program's words and figures as they are.
#include <QMessageBox>
#include <QStringList>

namespace boite {

// A stored text a box's sentence names: a name, a login, a unit, a motif,
// an invoice number.
struct Nom {
    QString texte;
};

// A box's text: the program's own sentence, its %1 … %99 each filled in one
// pass (as QString's multi-argument arg() fills them: what a value holds,
// "%1" included, stays as it is); a `Nom` is set isolated, a figure or a
// word of the program's as it is. A sentence without values is the
// program's words only.
class Phrase {
public:
    Phrase(const QString& texte) : m_texte(texte) {}
    Phrase(const char* texte) : m_texte(QString::fromUtf8(texte)) {}
    template <typename... Valeurs>
    Phrase(const QString& modele, const Valeurs&... valeurs) : m_texte(remplir(modele, {valeur(valeurs)...}))
    {
    }
    const QString& texte() const { return m_texte; }

private:
    static QString valeur(const Nom& nom);
    static QString valeur(const QString& texte) { return texte; }
    static QString remplir(const QString& modele, const QStringList& valeurs);
    QString m_texte;
};

QMessageBox::StandardButton information(QWidget* parent, const QString& titre, const Phrase& texte,
                                        QMessageBox::StandardButtons boutons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaut = QMessageBox::NoButton);
QMessageBox::StandardButton warning(QWidget* parent, const QString& titre, const Phrase& texte,
                                    QMessageBox::StandardButtons boutons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaut = QMessageBox::NoButton);
QMessageBox::StandardButton critical(QWidget* parent, const QString& titre, const Phrase& texte,
                                     QMessageBox::StandardButtons boutons = QMessageBox::Ok,
                                     QMessageBox::StandardButton defaut = QMessageBox::NoButton);
QMessageBox::StandardButton question(QWidget* parent, const QString& titre, const Phrase& texte,
                                     QMessageBox::StandardButtons boutons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaut = QMessageBox::NoButton);

// A box the caller builds itself (a style of its own, buttons of its own):
// its text written as these functions write theirs, plain, each stored
// text cut to its line.
void ecrire(QMessageBox& box, const Phrase& texte);

// What failed, then on its own line why, where a reason is known (a save's
// own words: "Impossible d'écrire le fichier « … » : …").
QString avec_la_raison(const QString& echec, const QString& raison);

// A name set in the program's own sentence: isolated, so that direction
// marks it may hold turn nothing but itself (the one `isole` of core/utils).
QString isole(const QString& nom);

// `nom` elided with "…" to what a box's line holds beside the sentence's
// own words (a box grows to half the screen, at most 500 pixels, before it
// wraps; a word it cannot wrap is cut), then isolated.
QString nom_dans_la_question(const QString& nom);

// `texte` with each isolated text it holds (U+2068 … its U+2069) cut as
// `nom_dans_la_question` cuts a name: what a box shows of a sentence that
// names stored texts, whoever isolated them (a controller's refusal too).
QString noms_coupes(const QString& texte);

} // namespace boite
