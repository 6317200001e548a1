#pragma once
// The all-categories settings controller: one object that serves every
// category (the category is an argument of each storage operation), with a
// load and a save per page and one loaded-signal per page. It backs the
// tabbed settings views and their company, backup and theme tabs.
//
// Failures: readers give the default or an empty map; writers roll their
// unit of work back, answer false and write a console line; the company,
// numbering and theme operations also emit erreur_signal with the French
// sentence. Signals follow a stored write only.
#include "core/controllers/parametres/base_controller.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <utility>
#include <vector>

class ParametreController : public QObject {
    Q_OBJECT
public:
    using Parametres = parametres::Parametres;
    using Table = std::vector<std::pair<QString, std::vector<std::pair<QString, QString>>>>;

    // The default settings of the six page categories (29 keys), in order.
    static const Table& PARAMETRES_DEFAUT();

    ParametreController();

    // ---- storage ------------------------------------------------------------
    QString _get(const QString& categorie, const QString& cle, const QString& defaut = QString()) const;
    bool _set(const QString& categorie, const QString& cle, const QVariant& valeur);
    Parametres _get_all(const QString& categorie) const;
    // The French sentence of the last failed write.
    const QString& derniere_erreur() const { return m_derniere_erreur; }
    bool _save_all(const QString& categorie, const Parametres& params);

    // ---- pages (yes/no keys stored "oui"/"non" by the settings' rule) -------
    Parametres charger_parametres_boutique();
    bool sauvegarder_parametres_boutique(Parametres& params);     // impression_auto
    Parametres charger_parametres_stock();
    bool sauvegarder_parametres_stock(Parametres& params);        // gestion_lot, date_expiration, stock_negatif
    Parametres charger_parametres_facturation();
    bool sauvegarder_parametres_facturation(Parametres& params);
    Parametres charger_parametres_imprimante();
    bool sauvegarder_parametres_imprimante(Parametres& params);
    Parametres charger_parametres_sauvegarde();
    bool sauvegarder_parametres_sauvegarde(Parametres& params);   // sauvegarde_auto

    // ---- company and logo ---------------------------------------------------
    // The company keys; where the name is missing, name, telephone and
    // address are filled from the shop's (in the map only).
    Parametres charger_parametres_entreprise();
    // Stores the company keys and their copy of name, telephone and address
    // in the shop's, all or nothing; false (and erreur_signal) when either is
    // refused, entreprise_charges once both are stored.
    bool sauvegarder_parametres_entreprise(const Parametres& params);
    QString get_chemin_logo() const;
    QString get_chemin_logo_absolu() const;
    std::pair<bool, QString> sauvegarder_logo(const QString& chemin);

    // ---- invoice numbers ----------------------------------------------------
    // Empty (and erreur_signal) when no number could be drawn.
    QString generer_numero_facture();

    // ---- defaults and installation ------------------------------------------
    // Writes the 29 defaults, one unit of work per category; false when any
    // category failed (the others are still written).
    bool initialiser_parametres_systeme();
    // The installation record, created (five keys) when the category is
    // empty; a category that cannot be read gives an empty map and nothing
    // is written.
    Parametres charger_parametres_installation();
    bool sauvegarder_parametres_installation(const Parametres& params);

    // ---- the tabbed views' reads and writes ---------------------------------
    // The company load of the views' company tab.
    Parametres charger();
    // A dotted key "categorie.cle" ("backup.dossier", "colors.primary");
    // a key without a dot is looked up in category "app".
    QVariant get(const QString& cle_pointee, const QVariant& defaut = QVariant()) const;
    bool set(const QString& cle_pointee, const QVariant& valeur);
    // Category "backup".
    Parametres get_backup_config() const;
    // Key `theme` of category `app`, which start-up applies; "pelvor" when
    // none is stored.
    QString get_theme() const;
    bool set_theme(const QString& theme);

    // Splits "categorie.cle" at its first dot.
    static std::pair<QString, QString> separer(const QString& cle_pointee);

signals:
    void entreprise_charges(const QVariantMap& parametres);
    void boutique_charges(const QVariantMap& parametres);
    void stock_charges(const QVariantMap& parametres);
    void facturation_charges(const QVariantMap& parametres);
    void imprimante_charges(const QVariantMap& parametres);
    void sauvegarde_charges(const QVariantMap& parametres);
    void installation_charges(const QVariantMap& parametres);
    void erreur_signal(const QString& message);

private:
    using Annonce = void (ParametreController::*)(const QVariantMap&);
    // Writes every category in one unit of work.
    bool enregistrer_ensemble(const std::vector<std::pair<QString, Parametres>>& categories);
    void oui_non(Parametres& params, std::initializer_list<const char*> cles) const;
    Parametres charger_page(const QString& categorie, Annonce annonce);
    bool sauver_page(const QString& categorie, Parametres& params, std::initializer_list<const char*> oui_non_cles,
                     Annonce annonce);

    QString m_derniere_erreur;   // the French sentence of the last failed write
};
