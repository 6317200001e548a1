#pragma once
// Signaux globaux de l'application: events that concern the application as a
// whole. There is no shared instance: the application object, the hub and the
// settings service each own one, and an emission reaches only the receivers
// of that same object.
#include <QObject>
#include <QString>
#include <QVariant>

class AppSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void app_started();
    void app_closing();
    void db_connected();
    void db_error(const QString& message);
    void user_logged_in(const QVariant& utilisateur);   // any value, an absent one included
    void user_logged_out();
    void status_message(const QString& message, int duree_ms);
    void error_occurred(const QString& message);
    // A setting was written: "categorie.cle" and the value as the caller gave it.
    void parametre_modifie(const QString& cle, const QVariant& valeur);
};
