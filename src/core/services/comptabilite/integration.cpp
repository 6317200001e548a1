/*
 * Connects three hub signals, for a validated sale, a created purchase and an added expense, to
 * slots whose bodies are empty.
 */
#include "core/services/comptabilite/integration.h"

#include "core/signals/global_signals.h"

namespace comptabilite {

ComptabiliteIntegration::ComptabiliteIntegration() : QObject(nullptr), service(ComptabiliteService::get_instance())
{
    _connecter_signaux();
}

void ComptabiliteIntegration::_connecter_signaux()
{
    // Runs once from the constructor; a second call would connect each slot again. Qt drops the
    // connections when this object is destroyed.
    GlobalSignals& hub = global_signals();
    connect(&hub.ventes, &VenteSignals::vente_validee, this, &ComptabiliteIntegration::on_vente_validee);
    connect(&hub.achats, &AchatSignals::achat_cree, this, &ComptabiliteIntegration::on_achat_valide);
    connect(&hub.depenses, &DepenseSignals::depense_ajoutee, this, &ComptabiliteIntegration::on_depense_ajoutee);
}

void ComptabiliteIntegration::on_vente_validee(qint64, const DonneesVente&) {}
void ComptabiliteIntegration::on_achat_valide(qint64, const DonneesAchat&) {}
void ComptabiliteIntegration::on_depense_ajoutee(qint64, const DonneesDepense&) {}

} // namespace comptabilite
