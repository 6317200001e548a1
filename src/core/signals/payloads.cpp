/*
 * Gives the payloads their few computed values, and registers with Qt the structs that signals
 * carry.
 */
#include "core/signals/payloads.h"

QString DonneesPaiementClient::numero_facture(qint64 facture_id)
{
    return QStringLiteral("FAC-%1").arg(facture_id, 4, 10, QLatin1Char('0'));
}

qint64 Alerte::data_id() const
{
    // One generic lambda serves both alternatives because each has a qint64 id; an alternative
    // added to the variant needs one too.
    return std::visit([](const auto& d) { return d.id; }, data);
}

QString Alerte::cle() const
{
    // Type "rupture" on product 12 gives "rupture_12".
    return type + QLatin1Char('_') + QString::number(data_id());
}

void register_signal_types()
{
    qRegisterMetaType<DonneesVente>();
    qRegisterMetaType<DonneesAchat>();
    qRegisterMetaType<DonneesDepense>();
    qRegisterMetaType<DonneesPaiementClient>();
    qRegisterMetaType<DonneesPaiementFournisseur>();
    qRegisterMetaType<Alerte>();
    qRegisterMetaType<CompteOuverture>();
    qRegisterMetaType<SoldesOuverture>();
    qRegisterMetaType<ResumeEcritureOuverture>();
    qRegisterMetaType<ResultatInitialisation>();
}
