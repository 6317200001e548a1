#pragma once
// Answers the modal windows that open while a screen test's action runs, in
// order: each step gets the next new one ("title|text" of a box, or the
// window title, goes to `vus`); a progress window, which comes and goes with
// the machine's pace, is let pass. The windows open when it is made (the
// dialog under test among them) are never taken; a window that opens once
// the steps are spent fails the test with its title and text, and is
// closed. Make it once the window under test is shown; a pilot made later
// takes over. Polling goes on inside nested event loops;
// each step runs from a posted call, not from the polling timer, so the
// step's own modal loop can keep polling (Qt does not fire timers again from
// inside a timer's handler on a loaded machine).
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

namespace test_support {

class PiloteModal : public QObject {
public:
    using Etape = std::function<void(QWidget*)>;
    explicit PiloteModal(QList<Etape> etapes);
    ~PiloteModal() override;
    bool fini() const { return m_courante == m_etapes.size(); }
    QStringList vus;
    // Windows the test answers by other means (as many as come): let pass.
    std::function<bool(QWidget*)> laisser_passer;

private:
    void sonder();
    QList<Etape> m_etapes;
    int m_courante = 0;
};

// Steps that answer a box: first button, Yes, No; `fermer` also rejects a
// dialog that is not a box. Handed any other window (or a box without that
// button), a step fails the test with the window's title and class, and
// closes it.
void ok(QWidget* w);
void oui(QWidget* w);
void non(QWidget* w);
void fermer(QWidget* w);

// What one key typed where the keyboard is in `fenetre` (its focus widget,
// or the window) set off: the buttons of the window it pressed (object name
// and text), and the windows that opened over it (their titles), closed.
struct Reaction {
    QStringList presses;
    QStringList ouvertes;
};
Reaction apres_la_touche(QWidget& fenetre, int touche);

} // namespace test_support
