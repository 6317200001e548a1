#pragma once
// The printing settings (category "impression"), read on the road of every
// sale: the sales controller and the printing controller both take their
// decision from charger(), which never fails and fills three defaults.
#include "core/controllers/parametres/base_controller.h"

class ImprimanteController : public BaseParametreController {
    Q_OBJECT
public:
    static inline const QString TYPE_THERMIQUE = QStringLiteral("thermal");
    static inline const QString TYPE_CLASSIQUE = QStringLiteral("classic");

    ImprimanteController();

    // The one print-type rule: "classic" or "pdf" is the A4 invoice, any
    // other word (the legacy "thermique", an unknown one, none) a ticket.
    static bool est_a4(const QString& type_impression);

    // The stored keys plus `type_impression` "thermal", `imprimante` "" and
    // `auto_print` true where absent; a stored `auto_print` read as a
    // boolean (est_vrai). parametres_charges carries the stored keys only.
    parametres::Parametres charger() override;
    // `auto_print` stored as "true"/"false"; the caller's map is untouched.
    bool sauvegarder(const parametres::Parametres& params) override;

    // The stored word, else "thermal".
    QString get_type_impression() const;
    QString get_imprimante_nom() const;
    bool set_type_impression(const QString& type_imp);
    bool set_imprimante_nom(const QString& nom);
    bool is_thermique() const;   // "thermal" or "thermique"
    bool is_pdf() const;         // "classic" or "pdf"
    bool is_auto_print() const;  // true when never set
    bool set_auto_print(bool automatique);
    // type, imprimante, auto.
    QVariantMap get_config() const;
};
