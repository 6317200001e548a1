#include "ui/widgets/inputs/debut_montre.h"

#include <QEvent>
#include <QLineEdit>

namespace inputs {

namespace {

// Set while the field shows its start because the program put it there.
constexpr char DEBUT_MONTRE[] = "pelvor_debut_montre";
// Set once the field has its filter.
constexpr char SUIVI[] = "pelvor_debut_suivi";

// Takes the cursor back to the text's end before the first keystroke after
// the start was shown, so typing goes on after the text as it did.
class SuiteALaFin : public QObject {
public:
    explicit SuiteALaFin(QLineEdit& champ) : QObject(&champ), m_champ(champ) {}

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (!m_champ.property(DEBUT_MONTRE).toBool())
            return false;
        if (e->type() == QEvent::FocusIn) {
            // Qt's own first (a dialog shown hands its first field the focus
            // as a Tab does, which selects the whole text, its cursor at the
            // end): the same selection kept, drawn from the text's start.
            static_cast<QObject&>(m_champ).event(e);
            const int longueur = int(m_champ.text().size());
            if (m_champ.selectedText().size() == longueur)
                m_champ.setSelection(longueur, -longueur);
            return true;
        }
        if (e->type() == QEvent::MouseButtonPress) {
            m_champ.setProperty(DEBUT_MONTRE, false);   // the user places the cursor
        } else if (e->type() == QEvent::KeyPress) {
            m_champ.setProperty(DEBUT_MONTRE, false);
            if (m_champ.cursorPosition() == 0 && !m_champ.hasSelectedText())
                m_champ.setCursorPosition(int(m_champ.text().size()));
        }
        return false;
    }

private:
    QLineEdit& m_champ;
};

} // namespace

void montrer_le_debut(QLineEdit& champ, const QString& texte)
{
    if (!champ.property(SUIVI).toBool()) {
        champ.installEventFilter(new SuiteALaFin(champ));
        champ.setProperty(SUIVI, true);
    }
    champ.setText(texte);
    champ.setCursorPosition(0);
    champ.setProperty(DEBUT_MONTRE, !texte.isEmpty());
}

} // namespace inputs
