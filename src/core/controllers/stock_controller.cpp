/*
 * Keeps stock movements as loose maps in one shared list, which recording appends to and the two
 * queries filter into new lists. Recording tells listeners by signal, the new movement first and
 * the general change notice after it. The constructor loads the samples, so the first movement
 * recorded on a fresh controller gets id 3.
 */
#include "core/controllers/stock_controller.h"

#include <exception>

namespace stock_controller {

namespace {

QVariantMap echantillon(int id, const QDateTime& date, const QString& type, int quantite, const QString& motif)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("date"), date},
            {QStringLiteral("produit_code"), QStringLiteral("P001")},
            {QStringLiteral("produit_nom"), QStringLiteral("Baguette")},
            {QStringLiteral("type"), type},
            {QStringLiteral("quantite"), quantite},
            {QStringLiteral("motif"), motif},
            {QStringLiteral("utilisateur"), QStringLiteral("admin")}};
}

} // namespace

StockController::StockController(QObject* parent) : QObject(parent)
{
    _init_test_data();
}

void StockController::_init_test_data()
{
    // Replaces the whole list, so a later call drops what was recorded since.
    mouvements = {
        echantillon(1, QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QStringLiteral("entree"), 100,
                    QStringLiteral("Achat fournisseur")),
        echantillon(2, QDateTime(QDate(2026, 3, 2), QTime(0, 0)), QStringLiteral("sortie"), 50,
                    QStringLiteral("Vente")),
    };
}

bool StockController::enregistrer_mouvement(QVariantMap& mouvement)
{
    try {
        // The caller's own map is changed: after the call it holds the new id and date, and values
        // it already had under those keys are overwritten.
        mouvement.insert(QStringLiteral("id"), int(mouvements.size()) + 1);
        mouvement.insert(QStringLiteral("date"), QDateTime::currentDateTime());
        mouvements.append(mouvement);
        emit mouvement_enregistre(mouvement);
        emit data_changed();
        return true;
    } catch (const std::exception& e) {
        emit error_occurred(QString::fromUtf8(e.what()));
        return false;
    }
}

QList<QVariantMap> StockController::get_mouvements(const QString& produit_code) const
{
    if (produit_code.isEmpty())
        return mouvements;
    QList<QVariantMap> out;
    for (const auto& m : mouvements)
        if (m.value(QStringLiteral("produit_code")).toString() == produit_code)
            out.append(m);
    return out;
}

QList<QVariantMap> StockController::get_mouvements_par_periode(const QDateTime& debut, const QDateTime& fin) const
{
    QList<QVariantMap> out;
    for (const auto& m : mouvements) {
        const QDateTime d = m.value(QStringLiteral("date")).toDateTime();
        // Full date-times are compared, so a fin of 2 March at 00:00 keeps the second sample but
        // leaves out a movement of that day at 10:00.
        if (d >= debut && d <= fin)
            out.append(m);
    }
    return out;
}

} // namespace stock_controller
