#pragma once
// Validateur des règles comptables SYSCOHADA: checks codes, lines and whole
// entries against the chart held by a loader (read afresh at every call), and
// declares the validator's own exceptions, distinct from the engine's.

#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "comptabilite_pelvor/utils/erreurs.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace comptabilite_pelvor::syscohada {

#define PELVOR_ERREUR_VALIDATEUR(Nom)                          \
    class Nom : public ErreurAvecMessage<std::runtime_error> { \
    public:                                                    \
        using ErreurAvecMessage::ErreurAvecMessage;            \
    };

PELVOR_ERREUR_VALIDATEUR(ErreurCompteInvalide)
PELVOR_ERREUR_VALIDATEUR(ErreurCompteNonImputable)
PELVOR_ERREUR_VALIDATEUR(ErreurCompteInexistant)
// Declared for callers; no check raises it.
PELVOR_ERREUR_VALIDATEUR(ErreurNatureCompte)

#undef PELVOR_ERREUR_VALIDATEUR

// One entry line as the validator sees it: an absent amount reads as zero, an
// absent or empty code is refused.
struct LigneAValider {
    std::optional<QString> compte;
    std::optional<qint64> debit;
    std::optional<qint64> credit;
};

// Counts by key, keys in a fixed order.
using CompteursOrdonnes = std::vector<std::pair<QString, qint64>>;

struct StatistiquesPlan {
    qint64 total_comptes = 0;
    qint64 comptes_imputables = 0;
    qint64 comptes_non_imputables = 0;
    CompteursOrdonnes par_nature;  // ACTIF, PASSIF, CHARGE, PRODUIT, MIXTE, NEUTRE
    CompteursOrdonnes par_niveau;  // niveau_1 .. niveau_4, niveau_5 (5 and deeper)
};

class ValidateurSYSCOHADA {
public:
    explicit ValidateurSYSCOHADA(std::shared_ptr<const ChargeurPlanComptable> chargeur);

    std::shared_ptr<const ChargeurPlanComptable> chargeur;

    CompteRef valider_existence_compte(const QString &code_compte) const;
    CompteRef valider_imputabilite(const QString &code_compte) const;
    CompteRef valider_ligne_ecriture(const LigneAValider &ligne) const;
    bool valider_equilibre_ecriture(const std::vector<LigneAValider> &lignes) const;
    std::vector<CompteRef> valider_ecriture_complete(const std::vector<LigneAValider> &lignes) const;
    bool valider_nature_operation(const Compte &compte, const QString &sens, qint64 montant) const;
    bool valider_date_exercice(const QDate &date_ecriture, const QDate &date_debut,
                               const QDate &date_fin) const;
    CompteRef valider_compte_lettrage(const QString &code_compte) const;
    bool valider_tva(const QString &code_compte) const;
    StatistiquesPlan get_statistiques() const;
};

// "Date 2026-01-02 hors exercice [2025-01-01 - 2025-12-31]", shared with the engine.
QString message_date_hors_exercice(const QDate &date, const QDate &debut, const QDate &fin);

}  // namespace comptabilite_pelvor::syscohada
