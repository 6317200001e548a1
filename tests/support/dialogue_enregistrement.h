#pragma once
// The program's save dialog driven as a user drives it, from a step of a
// PiloteModal: the name typed in Qt's field, Return pressed. With a file
// already at the completed name, Qt asks; the pilot's next steps answer the
// question ("Non", then "Oui" for a second Return).
#include "support/pilote_modal.h"

#include <QString>

#include <functional>

namespace test_support {

// The step: `nom` typed in the save dialog, then Return; `apres_non`, when
// given, runs once the question was answered "Non" (the dialog still open)
// and Return is pressed again. A window that is not a file dialog fails the
// row; the dialog is closed on any failure, never left to Qt's watchdog.
PiloteModal::Etape taper_le_nom(const QString& nom, std::function<void()> apres_non = {});

// The user's own file at `chemin`, 32 bytes of theirs: written when made,
// then whether it still holds them (no save wrote over it).
class FichierDeLUtilisateur {
public:
    explicit FichierDeLUtilisateur(const QString& chemin);
    bool ecrit() const { return m_ecrit; }
    bool intact() const;
    QString chemin() const { return m_chemin; }

private:
    QString m_chemin;
    bool m_ecrit = false;
};

} // namespace test_support
