#pragma once
// Movements of the shop's own money between its treasury accounts, named
// "caisse", "banque", "wave"..., with optional fees on a fees account. One
// balanced entry per transfer, in journal "TR" by default. Never throws.

#include "comptabilite_pelvor/paiement/interfaces.h"

#include <QHash>
#include <utility>
#include <vector>

namespace comptabilite_pelvor::paiement {

class VirementInterne {
public:
    // The names of the treasury table (paiement/tresorerie.h).
    static const std::vector<std::pair<QString, QString>> &COMPTES_PAR_DEFAUT();

    explicit VirementInterne(MoteurComptable *moteur_comptable = nullptr) : moteur(moteur_comptable) {}

    MoteurComptable *moteur;  // not owned; null: every transfer fails, nothing recorded

    // A name (case ignored) to its code: the cache, the default table, a code
    // of the chart given as such (3 or 4 digits), and only last the first
    // posting account whose label contains the name. Absent when none fits.
    std::optional<QString> _get_compte(const QString &nom);

    // The source must hold montant + frais: a treasury source is read as its
    // whole cash position (Espèces, Banque, Mobile Money), any other account
    // by its own balance.
    PaiementResultat transferer(const QString &source, const QString &destination, qint64 montant,
                                const std::optional<QString> &reference = std::nullopt,
                                const std::optional<QString> &motif = std::nullopt, qint64 frais = 0,
                                const QString &journal = QStringLiteral("TR"));

    PaiementResultat transferer_caisse_banque(qint64 montant,
                                              const std::optional<QString> &reference = std::nullopt,
                                              qint64 frais = 0);
    PaiementResultat transferer_banque_caisse(qint64 montant,
                                              const std::optional<QString> &reference = std::nullopt,
                                              qint64 frais = 0);
    PaiementResultat transferer_caisse_mobile(qint64 montant,
                                              const QString &operateur = QStringLiteral("orange_money"),
                                              const std::optional<QString> &reference = std::nullopt,
                                              qint64 frais = 0);
    PaiementResultat transferer_mobile_caisse(qint64 montant,
                                              const QString &operateur = QStringLiteral("orange_money"),
                                              const std::optional<QString> &reference = std::nullopt,
                                              qint64 frais = 0);
    PaiementResultat transferer_banque_mobile(qint64 montant,
                                              const QString &operateur = QStringLiteral("orange_money"),
                                              const std::optional<QString> &reference = std::nullopt,
                                              qint64 frais = 0);
    PaiementResultat transferer_mobile_banque(qint64 montant,
                                              const QString &operateur = QStringLiteral("orange_money"),
                                              const std::optional<QString> &reference = std::nullopt,
                                              qint64 frais = 0);

private:
    QHash<QString, QString> _cache_comptes;
    qint64 solde_disponible(const QString &code) const;
};

}  // namespace comptabilite_pelvor::paiement
