/*
 * Announces the restart after a restore, launches the new instance, runs the caller's closing step
 * and ends this program, in that order.
 */
#include "ui/widgets/parametres/fin_restauration.h"

#include "core/platform/redemarrage.h"
#include "core/services/logger_service.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/parametres/redemarrage_impossible.h"

#include <QMessageBox>
#include <QPointer>

#include <spdlog/logger.h>

namespace parametres_ui {

void finir_restauration(QWidget* parent, const QString& titre, const QString& message,
                        const std::function<void()>& une_fois_dit)
{
    // The page may be gone once the box is closed.
    const QPointer<QWidget> page(parent);
    boite::information(parent, titre,
                             message + QStringLiteral("\n\nLe programme redémarre pour lire la base restaurée."));
    if (!platform::lancer_nouvelle_instance()) {
        get_logger(QStringLiteral("ui.widgets.parametres.restauration"))
            ->error("❌ Redémarrage impossible après une restauration");
        // The guarded pointer is passed here because it reads null once the page is destroyed,
        // where parent would dangle.
        dire_redemarrage_impossible(page, message,
                                    QStringLiteral("Il va se fermer : ouvrez-le à nouveau pour travailler sur la base "
                                                   "restaurée."));
    }
    // An empty std::function tests false, which covers the default argument; calling it would
    // throw.
    if (une_fois_dit)
        une_fois_dit();
    // Reached whether or not the launch succeeded.
    platform::quitter_application(0);
}

} // namespace parametres_ui
