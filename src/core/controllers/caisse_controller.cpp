#include "core/controllers/caisse_controller.h"

#include "core/config/paiement_config.h"
#include "core/db/erreurs_db.h"
#include "core/db/session.h"
#include "core/services/logger_service.h"
#include "core/utils/devise_utils.h"

#include <QSqlQuery>

#include <cmath>

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.controllers.caisse_controller"));
}

// "mode_paiement IN (?, …)" over the modes that move the drawer.
QString modes_tiroir(QVariantList& binds)
{
    QStringList marques;
    for (const QString& mode : ModesPaiement::LISTE_COMPLETE())
        if (ModesPaiement::impacte_caisse(mode)) {
            marques << QStringLiteral("?");
            binds << mode;
        }
    return QStringLiteral("mode_paiement IN (%1)").arg(marques.join(QStringLiteral(", ")));
}

QString jour_suivant(const QDate& jour)
{
    return jour.addDays(1).toString(Qt::ISODate);
}

} // namespace

double CaisseController::get_solde_actuel() const
{
    return get_solde_au(QDateTime::currentDateTime());
}

double CaisseController::get_solde_au(const QDateTime& moment) const
{
    try {
        return session_scope(
            [&](Session& s) {
                const QString jusqua = datetime_to_db(moment);
                QSqlQuery fond = s.exec(QStringLiteral("SELECT date FROM mouvements_caisse WHERE fond_initial = 1 "
                                                       "AND date <= ? ORDER BY date DESC LIMIT 1"),
                                        {jusqua});
                QString depuis;
                if (fond.next())
                    depuis = fond.value(0).toString().left(10);   // the start of the fund's day
                QVariantList binds;
                QString sql = QStringLiteral("SELECT COALESCE(SUM(CASE WHEN type_mouvement = 'ENTREE' THEN montant "
                                             "ELSE -montant END), 0) FROM mouvements_caisse WHERE date <= ?");
                binds << jusqua;
                if (!depuis.isEmpty()) {
                    sql += QStringLiteral(" AND date >= ?");
                    binds << depuis;
                }
                sql += QStringLiteral(" AND ") + modes_tiroir(binds);
                QSqlQuery q = s.exec(sql, binds);
                return q.next() ? q.value(0).toDouble() : 0.0;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur calcul solde caisse: {}", e.what());
        return 0.0;
    }
}

ResumeCaisseJour CaisseController::get_mouvements_par_jour(const QString& date) const
{
    try {
        const QDate jour = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        if (!jour.isValid())
            throw std::invalid_argument("date illisible");
        return session_scope(
            [&](Session& s) {
                ResumeCaisseJour r;
                r.mouvements = MouvementCaisse::mapper().select(s, QStringLiteral("date >= ? AND date < ?"),
                                                                {jour.toString(Qt::ISODate), jour_suivant(jour)},
                                                                QStringLiteral("date, id"));
                for (const MouvementCaisse& m : r.mouvements) {
                    if (m.est_entree()) {
                        r.total_entrees += m.montant;
                        ++r.nb_entrees;
                    } else {
                        r.total_sorties += m.montant;
                        ++r.nb_sorties;
                    }
                }
                return r;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur lecture caisse du {}: {}", date.toStdString(), e.what());
        return {};
    }
}

std::vector<MouvementCaisse> CaisseController::get_historique(int limite) const
{
    try {
        return session_scope(
            [&](Session& s) {
                return MouvementCaisse::mapper().select(s, QString(), {}, QStringLiteral("date DESC, id DESC"),
                                                        std::max(0, limite));
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur historique caisse: {}", e.what());
        return {};
    }
}

QVariantMap CaisseController::mouvement_to_dict(const MouvementCaisse& m)
{
    return QVariantMap{
        {QStringLiteral("date"), m.date.toString(QStringLiteral("dd/MM/yyyy HH:mm"))},
        {QStringLiteral("type"), m.type_mouvement},
        {QStringLiteral("montant"), m.montant},
        {QStringLiteral("motif"), m.motif},
        {QStringLiteral("mode_paiement"), m.mode_paiement},
        {QStringLiteral("fond_initial"), m.fond_initial},
    };
}

ResultatCaisse CaisseController::ecrire(const QString& type, double montant, const QString& motif, const QString& mode,
                                       const QString& reference, bool fond, const QString& succes)
{
    if (!(montant > 0) || !std::isfinite(montant))
        return {false, QStringLiteral("Le montant doit être supérieur à 0.")};
    try {
        const std::optional<QString> refus = session_scope([&](Session& s) -> std::optional<QString> {
            if (fond) {
                const QDate aujourdhui = QDate::currentDate();
                if (MouvementCaisse::mapper().count(s, QStringLiteral("fond_initial = 1 AND date >= ? AND date < ?"),
                                                    {aujourdhui.toString(Qt::ISODate), jour_suivant(aujourdhui)})
                    > 0)
                    return QStringLiteral("La caisse initiale du jour est déjà enregistrée.");
            }
            MouvementCaisse::enregistrer(s, type, montant, motif, mode, reference, m_utilisateur_id, fond);
            return std::nullopt;
        });
        if (refus)
            return {false, *refus};
        return {true, succes.arg(texte_fcfa(montant))};
    } catch (const std::exception& e) {
        return {false, traduire_erreur_db(e, QStringLiteral("le mouvement de caisse n'a pas été enregistré"))};
    }
}

ResultatCaisse CaisseController::initialiser_caisse_jour(double montant, const QString& motif)
{
    return ecrire(MouvementCaisse::ENTREE, montant, motif, ModesPaiement::ESPECES, QString(), true,
                  QStringLiteral("Caisse initialisée avec %1."));
}

ResultatCaisse CaisseController::entree_caisse(double montant, const QString& motif, const QString& mode_paiement)
{
    return ecrire(MouvementCaisse::ENTREE, montant, motif, mode_paiement, QString(), false,
                  QStringLiteral("Entrée de %1 enregistrée."));
}

ResultatCaisse CaisseController::sortie_caisse(double montant, const QString& motif, const QString& mode_paiement,
                                              const QString& reference)
{
    return ecrire(MouvementCaisse::SORTIE, montant, motif, mode_paiement, reference, false,
                  QStringLiteral("Sortie de %1 enregistrée."));
}
