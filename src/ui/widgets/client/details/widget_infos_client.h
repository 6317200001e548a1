#pragma once
// The identity card of the customer file window: name, telephone, address,
// e-mail, and the "TOTAL PAYÉ" and "RESTE À PAYER" cards that the window
// updates after every load.
#include "core/db/models/client.h"

#include <QFrame>

class QLabel;

class WidgetInfosClient : public QFrame {
    Q_OBJECT
public:
    explicit WidgetInfosClient(const Client& client, QWidget* parent = nullptr);

    void mettre_a_jour(double total_paye, double reste_payer);

    Client client;
    QFrame* paye_frame = nullptr;
    QFrame* reste_frame = nullptr;
    QLabel* lbl_total_paye = nullptr;
    QLabel* lbl_reste_payer = nullptr;

private:
    void setup_ui();
    QFrame* _create_stat_card(const QString& titre, const QString& valeur, const QString& couleur);
};
