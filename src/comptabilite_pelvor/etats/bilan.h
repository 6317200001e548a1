#pragma once
// Bilan SYSCOHADA at a date. It balances for every balanced book whose
// class-9 lines balance among themselves: fixed assets and stocks (debit minus
// credit), each class 4 or 5 account on the side of its balance, equity
// (credit minus debit, so 109 and 129 show negative) and, in equity, the
// result of the fiscal year containing the date (row "13") beside the results
// of the earlier years, never closed into class 1 (row "12").

#include "comptabilite_pelvor/noyau/moteur.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace comptabilite_pelvor::etats {

using noyau::MoteurComptable;

struct LigneBilan {
    QString code;
    QString libelle;
    qint64 solde = 0;
    QString type;
    int niveau = 1;

    bool operator==(const LigneBilan &) const = default;
};

struct PartieBilan {
    QString titre;
    std::vector<LigneBilan> sections;

    qint64 total() const;
    bool operator==(const PartieBilan &) const = default;
};

struct ActifBilan {
    PartieBilan actif_immobilise;
    PartieBilan actif_circulant;  // stocks, receivables, cash

    bool operator==(const ActifBilan &) const = default;
};

struct PassifBilan {
    PartieBilan capitaux_propres;
    PartieBilan dettes;  // payables, overdrafts

    bool operator==(const PassifBilan &) const = default;
};

struct TotauxBilan {
    qint64 total_actif = 0;  // the sum of the asset rows shown
    qint64 total_passif = 0;
    qint64 difference = 0;

    bool operator==(const TotauxBilan &) const = default;
};

struct Bilan {
    QString date;  // YYYY-MM-DD
    ActifBilan actif;
    PassifBilan passif;
    TotauxBilan totaux;

    bool operator==(const Bilan &) const = default;
};

class BilanGenerator {
public:
    explicit BilanGenerator(const MoteurComptable &moteur) : moteur(moteur) {}

    const MoteurComptable &moteur;

    // At `date_bilan`, today when none; the date is never kept.
    Bilan generer(const std::optional<QDate> &date_bilan = std::nullopt) const;
    QString texte(const std::optional<QDate> &date_bilan = std::nullopt) const;
    void afficher(const std::optional<QDate> &date_bilan = std::nullopt) const;
};

}  // namespace comptabilite_pelvor::etats
