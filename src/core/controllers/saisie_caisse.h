#pragma once
// The two small entry dialogs (a quick expense, an other receipt) hand their
// four values to an object answering (success, French message). The
// adapters below are the program's: an expense goes through the expense
// controller (stored, posted, out of the till like any other), a receipt
// goes into the till as an "ENTREE" (CaisseController::entree_caisse). Their codes "VIREMENT", "CARTE",
// "CHEQUE" are stored as "BANQUE"; the quick categories map onto the
// sixteen expense categories, a typed one stays as typed.
#include "core/controllers/resultat_operation.h"

#include <QString>

#include <optional>

class CaisseController;
class DepenseController;

class SaisieDepenseCaisse {
public:
    virtual ~SaisieDepenseCaisse() = default;
    virtual ResultatOperation ajouter_depense_caisse(double montant, const QString& categorie,
                                                     const QString& description, const QString& mode) = 0;
};

class SaisieRecetteCaisse {
public:
    virtual ~SaisieRecetteCaisse() = default;
    virtual ResultatOperation ajouter_recette_caisse(double montant, const QString& categorie, const QString& details,
                                                     const QString& mode) = 0;
};

namespace saisie_caisse {

// "VIREMENT", "CARTE", "CHEQUE" -> "BANQUE"; any other code unchanged.
QString mode_stocke(const QString& code);
// "Salaire" -> "Salaires & Commissions", ..., "Autres" -> "Divers"; any other
// text unchanged.
QString categorie_depense(const QString& saisie);

} // namespace saisie_caisse

class AdaptateurDepenseCaisse : public SaisieDepenseCaisse {
public:
    explicit AdaptateurDepenseCaisse(DepenseController& controller) : m_controller(controller) {}
    ResultatOperation ajouter_depense_caisse(double montant, const QString& categorie, const QString& description,
                                             const QString& mode) override;

private:
    DepenseController& m_controller;
};

class AdaptateurRecetteCaisse : public SaisieRecetteCaisse {
public:
    explicit AdaptateurRecetteCaisse(CaisseController& caisse) : m_caisse(caisse) {}
    // The amount is rounded once to whole francs; what rounds to nothing is
    // refused.
    ResultatOperation ajouter_recette_caisse(double montant, const QString& categorie, const QString& details,
                                             const QString& mode) override;

private:
    CaisseController& m_caisse;
};
