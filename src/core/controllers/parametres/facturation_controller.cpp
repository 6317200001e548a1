/*
 * Draws invoice numbers from a counter kept as text. The read, the check and the increment share
 * one unit of work, and the number handed out is the value before the increment.
 * generer_numero_facture wraps this for callers that expect no exception.
 */
#include "core/controllers/parametres/facturation_controller.h"

#include "core/db/session.h"

#include <limits>
#include <stdexcept>

namespace parametres {

QString numero_facture(const QString& prefixe, qint64 numero)
{
    // The sign takes one of the six places: -5 gives "-" then "00005", where padding "-5" itself
    // would give "0000-5".
    if (numero < 0)
        return prefixe + QLatin1Char('-') + QString::number(-numero).rightJustified(5, QLatin1Char('0'));
    return prefixe + QString::number(numero).rightJustified(6, QLatin1Char('0'));
}

QString tirer_numero_facture()
{
    const QString categorie = QStringLiteral("facturation");
    return session_scope([&](Session& s) {
        const QString prefixe = stockage::lire(s, categorie, QStringLiteral("prefixe_facture")).value_or(QStringLiteral("FACT-"));
        // The default stands in for a missing row only; a row holding empty text is refused below.
        const QString compteur = stockage::lire(s, categorie, QStringLiteral("prochain_numero")).value_or(QStringLiteral("1"));
        bool ok = false;
        const qint64 numero = compteur.trimmed().toLongLong(&ok);
        // The largest qint64 is refused too, since numero + 1 would overflow.
        if (!ok || numero == std::numeric_limits<qint64>::max())
            throw std::runtime_error(
                QStringLiteral("Le compteur des factures (« %1 ») n'est pas un nombre entier : aucun numéro n'a été donné.")
                    .arg(compteur)
                    .toStdString());
        // With neither row stored, this writes 2 and the caller gets "FACT-000001".
        stockage::ecrire(s, categorie, QStringLiteral("prochain_numero"), numero + 1);
        return numero_facture(prefixe, numero);
    });
}

} // namespace parametres

FacturationController::FacturationController()
    : BaseParametreController(QStringLiteral("facturation"), QStringLiteral("FacturationController"))
{
}

QString FacturationController::generer_numero_facture()
{
    try {
        return parametres::tirer_numero_facture();
    } catch (const std::exception& e) {
        signaler(e);
        return QString();
    }
}
