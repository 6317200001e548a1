#pragma once
// Reads the SYSCOHADA chart of accounts from plan_comptable.json (shipped as a Qt
// resource beside this module) and answers the chart's questions. Accounts keep
// the file's order; a code met again replaces its account in place.

#include "comptabilite_pelvor/modeles/compte.h"
#include "comptabilite_pelvor/modeles/exercice.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace comptabilite_pelvor::syscohada {

using modeles::Compte;
using modeles::CompteRef;
using modeles::ComptesOrdonnes;

// One node of the account tree, fields in display order.
struct NoeudPlan {
    QString code;
    QString libelle;
    QString nature;
    int niveau = 1;
    QString type;
    bool est_mouvement = true;
    std::vector<NoeudPlan> enfants;

    bool operator==(const NoeudPlan &) const = default;
};

class ChargeurPlanComptable {
public:
    static QString chemin_par_defaut();

    // Nothing is read here; `charger` reads the file.
    explicit ChargeurPlanComptable(std::optional<QString> chemin_json = std::nullopt);

    QString chemin_json;
    ComptesOrdonnes comptes;  // shared records; the engine and the validator read them
    QJsonObject metadata;

    // Reads the file and adds its accounts to `comptes`. Throws ErreurFichier when
    // the file is missing or unreadable and ErreurValeur when its content does not
    // follow the layout (nothing is changed then). Returns every account held.
    std::vector<CompteRef> charger();

    CompteRef get_compte(const QString &code) const { return comptes.value(code); }
    std::vector<CompteRef> get_comptes_by_classe(const QString &classe) const;
    std::vector<CompteRef> get_comptes_by_nature(const QString &nature) const;
    std::vector<CompteRef> get_comptes_mouvement() const;
    std::vector<CompteRef> get_enfants(const QString &code_parent) const;

    // Without a code: one tree per root account. With a code: the tree of that
    // account alone, or nothing when the chart lacks it.
    std::vector<NoeudPlan> get_arborescence(
        const std::optional<QString> &code_racine = std::nullopt) const;

    // The debugging listing of the tree, `max_niveau` levels deep.
    QString texte_plan(int max_niveau = 2) const;
    void afficher_plan(int max_niveau = 2) const;

    // The chart file holds no fiscal years.
    QList<modeles::Exercice> obtenir_tous_exercices() const { return {}; }

private:
    std::vector<CompteRef> filtrer(const std::function<bool(const Compte &)> &garder) const;
};

}  // namespace comptabilite_pelvor::syscohada
