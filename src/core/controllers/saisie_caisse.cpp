/*
 * Turns the four values of a quick till entry into a call on the expense controller or the till
 * controller, and the outcome into a success flag with a French sentence. Both adapters pass the
 * payment code through mode_stocke; only the expense side also translates its category. The
 * expense path learns why a record was refused from an error signal, whereas the receipt path
 * checks the amount itself and then hands back the till's own answer.
 */
#include "core/controllers/saisie_caisse.h"

#include "core/config/categories_depense.h"
#include "core/controllers/caisse_controller.h"
#include "core/controllers/depense_controller.h"
#include "core/signals/depense_controller_signals.h"
#include "core/utils/devise_utils.h"

#include <QDate>
#include <QHash>
#include <QVariantMap>

namespace saisie_caisse {

QString mode_stocke(const QString& code)
{
    if (code == QStringLiteral("VIREMENT") || code == QStringLiteral("CARTE") || code == QStringLiteral("CHEQUE"))
        return QStringLiteral("BANQUE");
    return code;
}

QString categorie_depense(const QString& saisie)
{
    // Filled once, on the first call. Keys must match exactly, case and accents included:
    // "salaire" is not found and comes back as typed.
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
    // Translated before the map is filled because the automatic description is built from the
    // stored name: "Loyer" without a description asks description_auto for "Loyer & Charges".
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
    // Bounds the life of the connection. The lambda writes to the local raison, so it must be cut
    // when this function returns; contexte, declared after raison, is destroyed before it.
    QObject contexte;
    QObject::connect(&depense_signals(), &depense_controller::DepenseSignals::erreur, &contexte,
                     [&raison](const QString& m) { raison = m; });
    // The connection has to exist before this call, since the reason is emitted during it. If
    // several errors come, the last one is kept.
    const std::optional<Depense> d = m_controller.ajouter_depense(data);
    if (!d)
        return {false, raison.isEmpty() ? QStringLiteral("La dépense n'a pas été enregistrée") : raison};
    return {true, QStringLiteral("Dépense #%1 enregistrée : %2").arg(d->id).arg(texte_fcfa(d->montant))};
}

ResultatOperation AdaptateurRecetteCaisse::ajouter_recette_caisse(double montant, const QString& categorie,
                                                                  const QString& details, const QString& mode)
{
    // Checked before rounding, so only amounts within the limits are turned into a 64-bit integer.
    if (!montant_dans_limites(montant))
        return {false, QStringLiteral("Montant hors limites")};
    const qint64 arrondi = arrondir_montant(montant);
    if (arrondi <= 0)
        return {false, QStringLiteral("Le montant doit être d'au moins 1 FCFA")};
    // "Don" with details "Fête" gives "Recette hors vente (Don) : Fête"; without details the text
    // ends at the bracket.
    const QString motif = QStringLiteral("Recette hors vente (%1)").arg(categorie) +
                          (details.isEmpty() ? QString() : QStringLiteral(" : ") + details);
    const ResultatCaisse r = m_caisse.entree_caisse(double(arrondi), motif, saisie_caisse::mode_stocke(mode));
    return {r.succes, r.message};
}
