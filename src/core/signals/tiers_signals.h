#pragma once
// Record-oriented customer and supplier groups of the hub (clients,
// fournisseurs) and the signals common to both kinds of third party (tiers).
// Balances travel as whole francs.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace tiers {

class ClientSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void client_ajoute(const QVariantMap& client);
    void client_modifie(const QVariantMap& client);
    void client_supprime(const QString& client_id);
    void solde_client_modifie(const QString& client_id, qint64 solde);
    void client_selectionne(const QVariantMap& client);
    void recherche_client_effectuee(const QVariantList& resultats);
};

class FournisseurSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void fournisseur_ajoute(const QVariantMap& fournisseur);
    void fournisseur_modifie(const QVariantMap& fournisseur);
    void fournisseur_supprime(const QString& fournisseur_id);
    void solde_fournisseur_modifie(const QString& fournisseur_id, qint64 solde);
    void fournisseur_selectionne(const QVariantMap& fournisseur);
    void recherche_fournisseur_effectuee(const QVariantList& resultats);
};

} // namespace tiers

class TiersSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void tiers_selectionne(const QString& tiers, const QVariantMap& donnees);
    void tiers_liste_modifiee(const QString& tiers);
    void erreur_tiers(const QString& message);
    // A customer's debt changed through a payment: the id and the debt after it.
    void dette_client_modifiee(qint64 client_id, double nouvelle_dette);
};
