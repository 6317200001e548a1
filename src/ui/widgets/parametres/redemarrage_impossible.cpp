/*
 * Joins the caller's two texts around one fixed sentence, so that callers share the same wording
 * for a failed restart.
 */
#include "ui/widgets/parametres/redemarrage_impossible.h"

#include "ui/widgets/boite_texte.h"

#include <QMessageBox>

namespace parametres_ui {

void dire_redemarrage_impossible(QWidget* parent, const QString& message, const QString& suite)
{
    boite::critical(parent, QStringLiteral("Erreur"),
                          message + QStringLiteral("\n\n❌ Le programme n'a pas pu redémarrer de lui-même. ") + suite);
}

} // namespace parametres_ui
