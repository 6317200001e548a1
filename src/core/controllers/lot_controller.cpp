/*
 * Answers lot queries and edits by walking one list, m_lots, from front to back and comparing
 * numbers as text through numero_de. The editing methods stop at the first match, emit their
 * signals once the list is already changed, and report an unknown or duplicate number through
 * error_occurred with a false result. Both expiry queries read the date through peremption and the
 * day through aujourdhui, so a clock given to set_aujourdhui moves them together.
 */
#include "core/controllers/lot_controller.h"

namespace {

const QString kNumero = QStringLiteral("numero");

QString numero_de(const QVariantMap& lot)
{
    return lot.value(kNumero).toString();
}

// The expiry date of a lot; invalid when it has none (absent or empty).
QDate peremption(const QVariantMap& lot)
{
    const QVariant v = lot.value(QStringLiteral("date_peremption"));
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    // Text is cut to its first ten characters so that a time part does not matter: "2026-04-15
    // 08:30:00" gives 15 April 2026. Text that is no ISO date gives an invalid date, which both
    // expiry queries skip.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

LotController::LotController(QObject* parent) : QObject(parent)
{
    _init_test_data();
}

void LotController::_init_test_data()
{
    const QString fournisseur = QStringLiteral("Minoterie du Pelvor");
    // Assigning replaces the whole list, so a later call also drops the lots added since
    // construction.
    m_lots = {
        QVariantMap{{kNumero, QStringLiteral("LOT001")},
                    {QStringLiteral("produit_code"), QStringLiteral("P001")},
                    {QStringLiteral("produit_nom"), QStringLiteral("Baguette")},
                    {QStringLiteral("quantite"), 50},
                    {QStringLiteral("date_peremption"), QDate(2026, 4, 15)},
                    {QStringLiteral("date_entree"), QDate(2026, 3, 1)},
                    {QStringLiteral("fournisseur_nom"), fournisseur}},
        QVariantMap{{kNumero, QStringLiteral("LOT002")},
                    {QStringLiteral("produit_code"), QStringLiteral("P002")},
                    {QStringLiteral("produit_nom"), QStringLiteral("Pain complet")},
                    {QStringLiteral("quantite"), 30},
                    {QStringLiteral("date_peremption"), QDate(2026, 4, 20)},
                    {QStringLiteral("date_entree"), QDate(2026, 3, 5)},
                    {QStringLiteral("fournisseur_nom"), fournisseur}},
    };
}

void LotController::set_aujourdhui(std::function<QDate()> horloge)
{
    m_horloge = std::move(horloge);
}

QDate LotController::aujourdhui() const
{
    // With no clock set, or an empty function given, the system date is used.
    return m_horloge ? m_horloge() : QDate::currentDate();
}

QList<QVariantMap> LotController::get_lots(const QString& produit_code) const
{
    if (produit_code.isEmpty())
        return m_lots;
    QList<QVariantMap> out;
    for (const auto& lot : m_lots)
        if (lot.value(QStringLiteral("produit_code")).toString() == produit_code)
            out << lot;
    return out;
}

std::optional<QVariantMap> LotController::get_by_numero(const QString& numero) const
{
    for (const auto& lot : m_lots)
        if (numero_de(lot) == numero)
            return lot;
    return std::nullopt;
}

bool LotController::ajouter(const QVariantMap& lot)
{
    if (!lot.contains(kNumero)) {
        emit error_occurred(QStringLiteral("'numero'"));
        return false;
    }
    const QString numero = numero_de(lot);
    // Checked before the append, so a refused lot leaves the list as it was.
    if (get_by_numero(numero)) {
        emit error_occurred(QStringLiteral("Le lot ") + numero + QStringLiteral(" existe déjà"));
        return false;
    }
    m_lots.append(lot);
    emit lot_ajoute(lot);
    emit data_changed();
    return true;
}

bool LotController::modifier(const QString& numero, const QVariantMap& modifications)
{
    for (auto& lot : m_lots) {
        if (numero_de(lot) != numero)
            continue;
        for (auto it = modifications.cbegin(); it != modifications.cend(); ++it)
            lot.insert(it.key(), it.value());
        // A copy is emitted rather than the reference into m_lots, which a listener could
        // invalidate by adding or removing a lot.
        const QVariantMap stocke = lot;
        emit lot_modifie(stocke);
        emit data_changed();
        return true;
    }
    emit error_occurred(QStringLiteral("Lot ") + numero + QStringLiteral(" non trouvé"));
    return false;
}

bool LotController::supprimer(const QString& numero)
{
    for (qsizetype i = 0; i < m_lots.size(); ++i) {
        if (numero_de(m_lots.at(i)) != numero)
            continue;
        m_lots.removeAt(i);
        emit lot_supprime(numero);
        emit data_changed();
        return true;
    }
    emit error_occurred(QStringLiteral("Lot ") + numero + QStringLiteral(" non trouvé"));
    return false;
}

QList<QVariantMap> LotController::get_lots_perimes() const
{
    const QDate jour = aujourdhui();
    QList<QVariantMap> out;
    for (const auto& lot : m_lots) {
        const QDate d = peremption(lot);
        // The validity test is needed because an invalid QDate sorts before any real day and would
        // count as expired.
        if (d.isValid() && d < jour)
            out << lot;
    }
    return out;
}

QList<QVariantMap> LotController::get_lots_expirant_bientot(int jours) const
{
    const QDate jour = aujourdhui();
    // From 15 April 2026 with 5 days the limit is 20 April and both sample lots qualify; with 4
    // days only LOT001 does. A negative count puts the limit before today, so nothing matches.
    const QDate limite = jour.addDays(jours);
    QList<QVariantMap> out;
    for (const auto& lot : m_lots) {
        const QDate d = peremption(lot);
        if (d.isValid() && d >= jour && d <= limite)
            out << lot;
    }
    return out;
}
