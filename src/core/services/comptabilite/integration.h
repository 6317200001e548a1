#pragma once
// A listener of the hub that holds the screens' accounting service and does
// nothing with the events: the posting is ComptabiliteIntegration's (the
// automatic posting service). Nothing in the program creates one.
#include "core/services/comptabilite/service.h"
#include "core/signals/payloads.h"

#include <QObject>
#include <memory>

namespace comptabilite {

class ComptabiliteIntegration : public QObject {
    Q_OBJECT
public:
    ComptabiliteIntegration();

    std::shared_ptr<ComptabiliteService> service;

    void _connecter_signaux();

public slots:
    void on_vente_validee(qint64 facture_id, const DonneesVente& data);
    void on_achat_valide(qint64 facture_id, const DonneesAchat& data);
    void on_depense_ajoutee(qint64 depense_id, const DonneesDepense& data);
};

} // namespace comptabilite
