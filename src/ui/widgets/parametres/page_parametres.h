#pragma once
// What a settings page offers its host (the settings window, the tabbed
// views), found by dynamic_cast: a page may be filled from a settings map,
// may hand its values over, and may refuse to be stored while a field is
// wrong. A page with a save button of its own stores through an
// Enregistreur that its host binds to the page's controller.
#include <QString>
#include <QVariantMap>

#include <functional>
#include <utility>

class BaseParametreController;
class QWidget;

namespace parametres_ui {

class RecoitParametres {
public:
    virtual ~RecoitParametres() = default;
    virtual void set_parametres(const QVariantMap& params) = 0;
};

class DonneParametres {
public:
    virtual ~DonneParametres() = default;
    virtual QVariantMap get_parametres() const = 0;
    // Why the page must not be stored now (French, for the user); empty
    // when it may be.
    virtual QString valider_parametres() const { return QString(); }
};

// Stores a page's map: (stored, the French reason when not).
using Enregistreur = std::function<std::pair<bool, QString>(const QVariantMap& params)>;

// Stores through `controleur->sauvegarder`, with the reason its
// erreur_signal gave when it refused.
Enregistreur enregistreur_pour(BaseParametreController* controleur);

// A page's save button: stores `params` through `enregistreur` and, when it
// refuses (or none is bound), tells the user why in a box over `page`.
// True when stored, so the page goes on to announce and confirm.
bool enregistrer_page(QWidget* page, const Enregistreur& enregistreur, const QVariantMap& params);

} // namespace parametres_ui
