#pragma once
// The product preferences (category "produits"), stored as text by the
// products page and read back typed: flags by the settings' yes/no rule,
// numbers parsed; a stored text that does not parse gives the key's default
// and a log line, never another number.
#include "core/controllers/parametres/base_controller.h"

#include <utility>
#include <vector>

class ProduitParamController : public BaseParametreController {
    Q_OBJECT
public:
    // The thirteen keys with their typed defaults (bool, int, double or
    // QString), in the order missing keys are filled in.
    static const std::vector<std::pair<QString, QVariant>>& DEFAUTS();

    ProduitParamController();

    // Every stored key of the category, the thirteen typed (a missing or
    // unreadable one by its default); other stored keys unchanged.
    parametres::Parametres get_all_with_defaults() const;

    bool is_gestion_stock_activee() const;
    int get_seuil_alerte() const;
    bool is_afficher_images() const;
    int get_taille_images() const;
    int get_ordre_affichage() const;
    int get_type_prix() const;
    double get_tva_defaut() const;
    int get_mode_arrondi() const;
    bool is_generation_code_auto() const;
    QString get_prefixe_code_barre() const;
    bool is_email_alerte() const;
    QString get_email_notification() const;
    bool is_gestion_lots_defaut() const;

    // The stored text of `cle` read as the kind of `defaut`.
    static QVariant typer(const QString& cle, const QVariant& stocke, const QVariant& defaut);

private:
    QVariant lire(const QString& cle) const;
};
