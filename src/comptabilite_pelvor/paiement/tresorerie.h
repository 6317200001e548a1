#pragma once
// The shop's treasury accounts in one place. The names that transfers and
// mobile money resolve to a code, and the three cash positions every reader
// of cash (validation, statements, dashboards) goes through: postings land on
// 571/5211/552 (the integration, and 581/582 in entries stored before),
// 571/5211 (opening balances, 5711 in openings stored before) and
// 5711/5211/5712-5714 (payment modes), and a position shows them all.

#include "comptabilite_pelvor/noyau/moteur.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace comptabilite_pelvor::paiement {

// Name to account code, in this order: caisse, caisse_principale, banque,
// banque_principale, orange_money, wave, moov_money, carte, virement.
const std::vector<std::pair<QString, QString>> &comptes_par_defaut();
// The code of `nom` (compared as given) in that table, absent when it has none.
std::optional<QString> compte_par_defaut(const QString &nom);

struct RegleTresorerie {
    QString code;
    bool avec_sous_comptes = true;  // false: the lines on this very code only
};

struct PosteTresorerie {
    QString cle;      // "571", "581", "582": the keys the dashboards' records use (not accounts)
    QString libelle;  // "Espèces", "Banque", "Mobile Money"
    std::vector<RegleTresorerie> comptes;

    bool contient(const QString &code_compte) const;
};

// Espèces = 571 (its own lines) + 5711; Banque = group 52 + 581; Mobile Money =
// 552 + 582 + 5712 + 5713 + 5714. Every code but 571 counts with its sub-accounts,
// found by code prefix, so a reader over stored lines needs no chart. 571's own
// children 5712-5714 are wallets, which is why 571 counts alone.
const std::vector<PosteTresorerie> &postes_tresorerie();
const PosteTresorerie *poste_tresorerie(const QString &cle);
// The position a posting on `code_compte` belongs to, or none.
const PosteTresorerie *poste_du_compte(const QString &code_compte);

struct SoldeTresorerie {
    QString cle;
    QString libelle;
    qint64 solde = 0;  // debit minus credit

    bool operator==(const SoldeTresorerie &) const = default;
};

// The three positions, in table order, from totals per account code (the
// engine's `totaux_par_compte`, or a store's per-code sums plus carried totals).
std::vector<SoldeTresorerie> soldes_tresorerie(const QHash<QString, noyau::Totaux> &totaux);
std::vector<SoldeTresorerie> soldes_tresorerie(const noyau::MoteurComptable &moteur,
                                               const std::optional<QDate> &date_fin = std::nullopt);
// One position by key ("571", "581", "582"); zero for an unknown key.
qint64 solde_tresorerie(const noyau::MoteurComptable &moteur, const QString &cle,
                        const std::optional<QDate> &date_fin = std::nullopt);

}  // namespace comptabilite_pelvor::paiement
