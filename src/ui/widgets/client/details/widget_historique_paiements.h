#pragma once
// The customer's recorded payments, newest first, optionally for a period
// (both days included). Reads only.
#include <QDate>
#include <QFrame>

#include <optional>

class QLabel;
class QTableWidget;

class WidgetHistoriquePaiements : public QFrame {
    Q_OBJECT
public:
    explicit WidgetHistoriquePaiements(qint64 client_id, QWidget* parent = nullptr);

    void charger(std::optional<QDate> date_debut = std::nullopt, std::optional<QDate> date_fin = std::nullopt);
    void rafraichir() { charger(); }

    qint64 client_id = 0;
    QTableWidget* table = nullptr;
    QLabel* message_label = nullptr;

private:
    void setup_ui();
};
