#pragma once
// The three selectable A4 invoice models (classic, modern, professional)
// and their factory, which keeps the shop's choice in the settings
// (facturation/modele_facture). The invoicing settings pages preview them;
// sales print through the sale invoice generator, not through these.
#include "docs/document.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

struct LigneModele {
    std::optional<QString> designation;   // absent: "Article"
    double quantite = 1.0;
    double prix = 0.0;
    double total = 0.0;                   // printed as given
};

// The invoice as the models print it; absent values take the defaults
// "N/A", today's date, "Client Standard", "-", and a subtotal equal to the
// total. Nothing is computed: every amount is printed as given.
struct DonneesModele {
    std::optional<QString> numero;
    std::optional<QString> date;
    std::optional<QString> client_nom;
    std::optional<QString> client_tel;
    std::vector<LigneModele> lignes;
    double total = 0.0;
    std::optional<double> sous_total;
    double tva = 0.0;
};

// The shop as the models print it: stored values, else the fallbacks
// "Ma Boutique", "123 Rue du Commerce", a placeholder telephone and e-mail.
struct EntrepriseModele {
    QString nom;
    QString adresse;
    QString telephone;
    QString email;
    QString nif;
    QString stat;
    QString rc;
    QString logo;
};

// "Classe de base pour les modèles de facture"
class ModeleFacture {
public:
    ModeleFacture();
    virtual ~ModeleFacture() = default;

    EntrepriseModele entreprise;

    // "Génère la facture": writes `chemin_sortie`; false (a logged French
    // message) when nothing was written. Never throws.
    virtual bool generer(const DonneesModele& facture_data, const QString& chemin_sortie) = 0;
    // The identifier the factory knows the model by.
    virtual QString identifiant() const = 0;

    // The stored identity with its fallbacks; the fallbacks when the store
    // cannot be read (logged).
    static EntrepriseModele _load_entreprise_info();
    // Rounded half to even, groups of three with a space, then " F".
    static QString _format_prix(double montant);
    // "NIF: 1 | STAT: 2 | RC: 3" for the identifiers set; empty for none.
    QString _get_fiscal_info() const;
    // The logo fitted in 50 x 20 mm (proportions kept); none when it is not
    // set or is no readable picture (logged).
    std::optional<docs::Image> _get_logo() const;

    // The designation of a line, cut to 27 characters and "..." beyond 30.
    static QString designation(const LigneModele& l);
    static QString quantite(double q);

protected:
    // Writes the story on A4 with 20 mm margins; logs the model's failure.
    bool ecrire(std::vector<docs::Element> histoire, const QString& chemin, const QString& nom_modele);
    static QString date_ou_aujourdhui(const DonneesModele& d);
};

// "📋 Modèle Classique - Sobre et élégant avec NIF/STAT/RC"
class ModeleClassique : public ModeleFacture {
public:
    bool generer(const DonneesModele& facture_data, const QString& chemin_sortie) override;
    QString identifiant() const override { return QStringLiteral("classique"); }
};

// "🎨 Modèle Moderne - Design contemporain avec NIF/STAT/RC"
class ModeleModerne : public ModeleFacture {
public:
    static constexpr const char* primary_color = "#667eea";
    static constexpr const char* secondary_color = "#764ba2";
    bool generer(const DonneesModele& facture_data, const QString& chemin_sortie) override;
    QString identifiant() const override { return QStringLiteral("moderne"); }
};

// "💼 Modèle Professionnel - Épuré pour entreprises avec NIF/STAT/RC"
class ModeleProfessionnel : public ModeleFacture {
public:
    static constexpr const char* primary_color = "#1e293b";
    static constexpr const char* accent_color = "#2563eb";
    bool generer(const DonneesModele& facture_data, const QString& chemin_sortie) override;
    QString identifiant() const override { return QStringLiteral("professionnel"); }
};

// "Factory pour créer le modèle de facture approprié"
class FactureFactory {
public:
    // "classique", "moderne", "professionnel", in this order.
    static const QStringList& MODELES();
    // "Retourne une instance du modèle demandé": exact identifier, else the classic model.
    static std::unique_ptr<ModeleFacture> get_modele(const QString& modele_id = QStringLiteral("classique"));
    // "Récupère le modèle sauvegardé dans la base", the classic one when none is stored or readable.
    static std::unique_ptr<ModeleFacture> get_modele_from_db();
    // "Sauvegarde le modèle choisi" in one unit of work; false (logged) when it could not be stored.
    static bool sauvegarder_modele(const QString& modele_id);
};
