/*
 * Bridges a page's save button and its controller: one function wraps the controller's save as a
 * callable yielding success and reason, the other runs such a callable and shows the reason in a
 * box on failure.
 */
#include "ui/widgets/parametres/page_parametres.h"

#include "core/controllers/parametres/base_controller.h"
#include "ui/widgets/boite_texte.h"

#include <QMessageBox>

namespace parametres_ui {

Enregistreur enregistreur_pour(BaseParametreController* controleur)
{
    return [controleur](const QVariantMap& params) -> std::pair<bool, QString> {
        QString raison;
        // Connected without a context object, the lambda runs directly inside the emission, so a
        // refusal emitted during the save is in `raison` before sauvegarder returns.
        const auto c = QObject::connect(controleur, &BaseParametreController::erreur_signal,
                                        [&raison](const QString& m) { raison = m; });
        const bool ok = controleur->sauvegarder(params);
        QObject::disconnect(c);
        if (!ok && raison.isEmpty())
            raison = QStringLiteral("Les paramètres n'ont pas été enregistrés.");
        return {ok, raison};
    };
}

bool enregistrer_page(QWidget* page, const Enregistreur& enregistreur, const QVariantMap& params)
{
    const auto [ok, raison] = enregistreur
                                  ? enregistreur(params)
                                  : std::pair<bool, QString>{false, QStringLiteral("Aucun enregistrement n'est relié à cette page.")};
    if (!ok)
        boite::critical(page, QStringLiteral("Erreur"), QStringLiteral("❌ ") + raison);
    return ok;
}


} // namespace parametres_ui
