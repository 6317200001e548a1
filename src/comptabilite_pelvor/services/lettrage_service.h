#pragma once
// The movements of a third party's account and its lettering gap. Entry lines
// carry no lettering mark yet, so every line counts as unlettered and
// `lettrer` changes nothing.

#include "comptabilite_pelvor/noyau/moteur.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace comptabilite_pelvor::services {

using noyau::MoteurComptable;

struct MouvementTiers {
    QDate date;
    std::optional<QString> piece;
    QString libelle;  // the entry's label
    qint64 debit = 0;
    qint64 credit = 0;
    qint64 solde = 0;  // this line's debit minus credit, not a running balance

    bool operator==(const MouvementTiers &) const = default;
};

class ServiceLettrage {
public:
    explicit ServiceLettrage(const MoteurComptable &moteur) : moteur(moteur) {}

    const MoteurComptable &moteur;

    // Lines on exactly `compte_tiers` (not its sub-accounts), oldest first; the
    // same date keeps recording order, then line order. Throws ErreurValeur when
    // the engine holds earlier years as carried totals only.
    std::vector<MouvementTiers> get_mouvements_non_lettres(const QString &compte_tiers) const;
    // Debits minus credits on exactly `compte_tiers`, carried totals included.
    qint64 calculer_ecart_lettrage(const QString &compte_tiers) const;
    // Lettering is not done in this program: always absent, nothing changes.
    std::optional<bool> lettrer(const QString &compte_tiers, const QStringList &references) const;
};

}  // namespace comptabilite_pelvor::services
