/*
 * Carries out the print jobs of a sale when no ticket printer exists. The unavailable variant logs
 * a warning for each job and reports failure through false or an empty path. The default variant
 * hands tickets and the cash drawer to it, but really writes invoices through the PDF generator.
 */
#include "core/printing/impression_vente.h"

#include "core/printing/pdf/facture_pdf.h"
#include "core/services/logger_service.h"

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.printing.impression_vente"));
}

} // namespace

ImpressionVente::~ImpressionVente() = default;

bool ImpressionVenteIndisponible::imprimer_ticket(const TicketVente& ticket)
{
    journal()->warn(to_log(QStringLiteral("Aucune imprimante de tickets n'est installée : ticket %1 non imprimé")
                               .arg(ticket.numero)));
    return false;
}

bool ImpressionVenteIndisponible::ouvrir_tiroir()
{
    journal()->warn("Aucune imprimante de tickets n'est installée : tiroir-caisse non ouvert");
    return false;
}

QString ImpressionVenteIndisponible::imprimer_facture(const FacturePdfVente& facture, const QString& fichier)
{
    journal()->warn(to_log(QStringLiteral("Aucun générateur de factures PDF n'est installé : facture %1 non écrite dans %2")
                               .arg(facture.facture.numero, fichier)));
    return QString();
}

ImpressionVenteIndisponible& ImpressionVenteIndisponible::instance()
{
    static ImpressionVenteIndisponible instance;
    return instance;
}

bool ImpressionVenteParDefaut::imprimer_ticket(const TicketVente& ticket)
{
    return ImpressionVenteIndisponible::instance().imprimer_ticket(ticket);
}

bool ImpressionVenteParDefaut::ouvrir_tiroir()
{
    return ImpressionVenteIndisponible::instance().ouvrir_tiroir();
}

QString ImpressionVenteParDefaut::imprimer_facture(const FacturePdfVente& facture, const QString& fichier)
{
    // The sale is converted to the generator's own record first; the target path is given at
    // construction and generate does the writing.
    FacturePDFGenerator generateur(DonneesFacturePdf::depuis_vente(facture), fichier);
    const docs::Resultat r = generateur.generate();
    // Set on both outcomes, so a success clears the message of an earlier failure. The object is
    // shared through instance(), so derniere_erreur must be read before another invoice replaces
    // it.
    m_erreur = r.ok ? QString() : r.message;
    return r.ok ? fichier : QString();
}

ImpressionVenteParDefaut& ImpressionVenteParDefaut::instance()
{
    static ImpressionVenteParDefaut instance;
    return instance;
}
