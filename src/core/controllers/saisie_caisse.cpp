#include "core/controllers/saisie_caisse.h"

#include "core/config/categories_depense.h"
#include "core/controllers/depense_controller.h"
#include "core/db/erreurs_db.h"
#include "core/db/session.h"
#include "core/services/ecriture_caisse.h"
#include "core/services/logger_service.h"
#include "core/signals/depense_controller_signals.h"
#include "core/utils/devise_utils.h"

#include <QDate>
#include <QHash>
#include <QVariantMap>

#include <spdlog/logger.h>

namespace saisie_caisse {

QString mode_stocke(const QString& code)
{
    if (code == QStringLiteral("VIREMENT") || code == QStringLiteral("CARTE") || code == QStringLiteral("CHEQUE"))
        return QStringLiteral("BANQUE");
    return code;
}

QString categorie_depense(const QString& saisie)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("Salaire"), QStringLiteral("Salaires & Commissions")},
        {QStringLiteral("Loyer"), QStringLiteral("Loyer & Charges")},
        {QStringLiteral("Électricité"), QStringLiteral("Électricité")},
        {QStringLiteral("Eau"), QStringLiteral("Eau")},
        {QStringLiteral("Transport"), QStringLiteral("Transport & Logistique")},
        {QStringLiteral("Communication"), QStringLiteral("Téléphone & Internet")},
        {QStringLiteral("Fournitures"), QStringLiteral("Fournitures & Stocks")},
        {QStringLiteral("Entretien"), QStringLiteral("Maintenance & Réparations")},
        {QStringLiteral("Autres"), QStringLiteral("Divers")},
    };
    return table.value(saisie, saisie);
}

} // namespace saisie_caisse

ResultatOperation AdaptateurDepenseCaisse::ajouter_depense_caisse(double montant, const QString& categorie,
                                                                  const QString& description, const QString& mode)
{
    const QString cat = saisie_caisse::categorie_depense(categorie);
    QVariantMap data;
    data.insert(QStringLiteral("beneficiaire"), QString(QLatin1String("")));
    data.insert(QStringLiteral("categorie"), cat);
    data.insert(QStringLiteral("description"),
                description.isEmpty() ? categories_depense::description_auto(cat) : description);
    data.insert(QStringLiteral("montant"), montant);
    data.insert(QStringLiteral("date"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    data.insert(QStringLiteral("mode_paiement"), saisie_caisse::mode_stocke(mode));

    // The controller tells its reason on its error signal: keep it for the answer.
    QString raison;
    QObject contexte;
    QObject::connect(&depense_signals(), &depense_controller::DepenseSignals::erreur, &contexte,
                     [&raison](const QString& m) { raison = m; });
    const std::optional<Depense> d = m_controller.ajouter_depense(data);
    if (!d)
        return {false, raison.isEmpty() ? QStringLiteral("La dépense n'a pas été enregistrée") : raison};
    return {true, QStringLiteral("Dépense #%1 enregistrée : %2").arg(d->id).arg(texte_fcfa(d->montant))};
}

ResultatOperation AdaptateurRecetteCaisse::ajouter_recette_caisse(double montant, const QString& categorie,
                                                                  const QString& details, const QString& mode)
{
    if (!montant_dans_limites(montant))
        return {false, QStringLiteral("Montant hors limites")};
    const qint64 arrondi = arrondir_montant(montant);
    if (arrondi <= 0)
        return {false, QStringLiteral("Le montant doit être d'au moins 1 FCFA")};
    if (!caisse::ecrivain_installe())
        return {false, QStringLiteral("La caisse n'est pas disponible : la recette n'a pas été enregistrée")};
    MouvementCaisse m;
    m.type = QStringLiteral("ENTREE");
    m.montant = double(arrondi);
    m.description = QStringLiteral("Recette hors vente (%1)").arg(categorie) +
                    (details.isEmpty() ? QString() : QStringLiteral(" : ") + details);
    m.mode_paiement = saisie_caisse::mode_stocke(mode);
    m.utilisateur_id = m_utilisateur_id;
    try {
        get_manager().session_scope([&](Session& s) { caisse::ecrire_mouvement(s, m); });
    } catch (const std::exception& e) {
        return {false, traduire_erreur_db(e, QStringLiteral("la recette n'a pas été enregistrée"),
                                          QStringLiteral("recette hors vente"))};
    }
    return {true, QStringLiteral("Recette enregistrée : %1").arg(texte_fcfa(double(arrondi)))};
}
