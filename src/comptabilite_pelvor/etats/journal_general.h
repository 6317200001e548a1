#pragma once
// Journal général: every line of every entry, entry by entry in date order,
// optionally over a period and for one journal.

#include "comptabilite_pelvor/noyau/moteur.h"

#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace comptabilite_pelvor::etats {

using noyau::MoteurComptable;

struct LigneJournalGeneral {
    QDate date;
    QString journal;
    std::optional<QString> piece;
    QString libelle;  // the entry's label
    QString compte;
    qint64 debit = 0;
    qint64 credit = 0;

    bool operator==(const LigneJournalGeneral &) const = default;
};

// A row under its journal's code: the code is the group's key.
struct LigneJournalGroupee {
    QDate date;
    std::optional<QString> piece;
    QString libelle;
    QString compte;
    qint64 debit = 0;
    qint64 credit = 0;

    bool operator==(const LigneJournalGroupee &) const = default;
};

// Journal code to its rows, codes in the order they first occur.
using JournalParCode = std::vector<std::pair<QString, std::vector<LigneJournalGroupee>>>;

class JournalGeneralGenerator {
public:
    explicit JournalGeneralGenerator(const MoteurComptable &moteur) : moteur(moteur) {}

    const MoteurComptable &moteur;

    // Both bounds included; an absent or empty journal code lists every journal.
    std::vector<LigneJournalGeneral> generer(const std::optional<QDate> &date_debut = std::nullopt,
                                             const std::optional<QDate> &date_fin = std::nullopt,
                                             const std::optional<QString> &journal = std::nullopt) const;
    JournalParCode generer_par_journal(const std::optional<QDate> &date_debut = std::nullopt,
                                       const std::optional<QDate> &date_fin = std::nullopt) const;
    QString texte(const std::optional<QDate> &date_debut = std::nullopt,
                  const std::optional<QDate> &date_fin = std::nullopt,
                  const std::optional<QString> &journal = std::nullopt) const;
    void afficher(const std::optional<QDate> &date_debut = std::nullopt,
                  const std::optional<QDate> &date_fin = std::nullopt,
                  const std::optional<QString> &journal = std::nullopt) const;
};

}  // namespace comptabilite_pelvor::etats
