/*
 * Lists, creates and closes fiscal years by passing each request to an accounting integration, and
 * holds no year itself. Operations look the integration up through livres(), have it re-read the
 * shared file, then act. Refusals and caught exceptions come back as a ResultatOperation with a
 * French sentence, and data_changed goes out only after a creation or a closing has succeeded.
 */
#include "core/controllers/exercice_controller.h"

#include "comptabilite_pelvor/modeles/exercice.h"
#include "core/db/erreurs_db.h"
#include "core/services/comptabilite/validators.h"
#include "core/services/comptabilite_integration.h"

namespace {

const QString kContexte = QStringLiteral("core.controllers.exercice_controller");

ResultatOperation refus(const QString& message)
{
    return {false, message};
}

} // namespace

ExerciceController::ExerciceController(ComptabiliteIntegration* integration, QObject* parent)
    : QObject(parent), m_integration(integration)
{
}

// Looked up again on each call, so without an injected integration the current program-wide one is
// used. It can be null, hence the test in each caller.
ComptabiliteIntegration* ExerciceController::livres() const
{
    return m_integration ? m_integration : ComptabiliteIntegration::instance();
}

std::vector<QVariantMap> ExerciceController::get_exercices() const
{
    std::vector<QVariantMap> liste;
    ComptabiliteIntegration* integration = livres();
    if (!integration)
        return liste;
    // The years another program stored since the last look too.
    integration->suivre_le_fichier();
    for (const auto& ex : integration->exercices())
        liste.push_back({{QStringLiteral("code"), ex.code},
                         {QStringLiteral("date_debut"), ex.date_debut.toString(Qt::ISODate)},
                         {QStringLiteral("date_fin"), ex.date_fin.toString(Qt::ISODate)},
                         {QStringLiteral("cloture"), ex.cloture}});
    return liste;
}

ResultatOperation ExerciceController::nouveau_exercice(const QString& code, const QDate& date_debut,
                                                      const QDate& date_fin)
{
    ComptabiliteIntegration* integration = livres();
    if (!integration)
        return refus(QStringLiteral("Comptabilité non disponible"));
    // The code's verdict is tested before the period's, so when both are bad the user reads the
    // message about the code.
    for (const auto& verdict : {comptabilite::ExerciceValidator::valider_code(code),
                                comptabilite::ExerciceValidator::valider_periode(date_debut, date_fin)})
        if (!verdict.est_valide)
            return refus(verdict.message.value_or(QStringLiteral("Exercice invalide")));
    // Refreshed before the overlap test, so that years stored by another program count too. Both
    // ends are inclusive: against a stored year ending 2024-12-31, a start on 2024-12-31 is
    // refused and one on 2025-01-01 passes.
    integration->suivre_le_fichier();
    // Two years sharing a day would leave a posting of that day two homes.
    for (const auto& ex : integration->exercices())
        if (date_debut <= ex.date_fin && ex.date_debut <= date_fin)
            return refus(QStringLiteral("La période chevauche l'exercice %1 (du %2 au %3)")
                             .arg(ex.code, ex.date_debut.toString(QStringLiteral("dd/MM/yyyy")),
                                  ex.date_fin.toString(QStringLiteral("dd/MM/yyyy"))));
    // No test for a taken code is made above; whatever creer_exercice throws is turned into the
    // refusal here.
    try {
        integration->creer_exercice(comptabilite_pelvor::modeles::Exercice(code, date_debut, date_fin));
    } catch (const std::exception& e) {
        return refus(traduire_erreur_db(e, QStringLiteral("l'exercice n'a pas été créé"), kContexte));
    }
    emit data_changed();
    return {true, QStringLiteral("Exercice %1 créé").arg(code)};
}

ResultatOperation ExerciceController::cloturer_exercice(const QString& code)
{
    ComptabiliteIntegration* integration = livres();
    if (!integration)
        return refus(QStringLiteral("Comptabilité non disponible"));
    try {
        // A year another program closed is said closed, not closed twice.
        integration->suivre_le_fichier();
        // Nothing is checked beforehand: an exception from this call becomes the refusal, and
        // data_changed is then skipped.
        integration->cloturer_exercice(code);
    } catch (const std::exception& e) {
        return refus(traduire_erreur_db(e, QStringLiteral("l'exercice n'a pas été clôturé"), kContexte));
    }
    emit data_changed();
    return {true, QStringLiteral("Exercice %1 clôturé").arg(code)};
}
