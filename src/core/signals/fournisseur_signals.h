#pragma once
// Suppliers and the debts towards them, as the supplier account controller
// and the purchase controller announce them after their commits. Reached
// through fournisseur_signals(); not the hub's record-oriented fournisseurs
// group (tiers::FournisseurSignals).
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace fournisseur {

class FournisseurSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void fournisseur_ajoute(qint64 fournisseur_id, const QString& nom);
    void fournisseur_modifie(qint64 fournisseur_id, const QVariantMap& donnees);
    void fournisseur_supprime(qint64 fournisseur_id);
    void dette_ajoutee(qint64 fournisseur_id, double montant);
    void dette_payee(qint64 fournisseur_id, double montant);
    void dette_modifiee(qint64 fournisseur_id, double nouvelle_dette);
    void fournisseur_selectionne(qint64 fournisseur_id);
    void fournisseur_liste_modifiee();
    void erreur(const QString& message);
};

} // namespace fournisseur

// The module instance, owned with the hub by ProcessSignals (global_signals.h).
// Throws std::logic_error before it exists.
fournisseur::FournisseurSignals& fournisseur_signals();
