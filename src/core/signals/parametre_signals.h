/*
 * Declares four independent groups of signals with no state, slots or logic of their own, so an
 * emitter and its listeners meet only through the group object. The arguments are Qt's own types,
 * which can cross a queued connection without the registration that the structs of payloads.h
 * need.
 */
#pragma once
// Settings, company identity, user accounts and backups.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class ParametreSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void parametres_charges(const QVariantMap& parametres);
    // "categorie.cle" and the new value.
    void parametre_modifie(const QString& cle, const QVariant& valeur);
    void parametres_sauvegardes();
    void erreur_parametre(const QString& message);
};

class EntrepriseSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void entreprise_modifiee(const QVariantMap& entreprise);
    void logo_modifie(const QString& chemin);
    void infos_fiscales_modifiees(const QVariantMap& infos);
};

// User accounts travel without their password, never with it.
class UtilisateurSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void utilisateur_ajoute(const QVariantMap& utilisateur);
    void utilisateur_modifie(const QVariantMap& utilisateur);
    // Only the login travels: a listener that needs more of the account must already hold it.
    void utilisateur_supprime(const QString& login);
    void utilisateur_connecte(const QVariantMap& utilisateur);
    // Carries no argument, so a listener has to remember by itself which account was connected.
    void utilisateur_deconnecte();
    void mot_de_passe_change(const QString& login);
};

class BackupSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void backup_debute();
    void backup_progression(int progression);
    void backup_termine(const QString& chemin);
    void restauration_debute();
    void restauration_terminee();
    void erreur_backup(const QString& message);
};
