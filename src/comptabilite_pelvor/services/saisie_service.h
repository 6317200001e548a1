#pragma once
// Everyday operations as balanced entries on the chart's fixed accounts. The
// service checks nothing itself: the engine's recording gate does, and every
// refusal reaches the caller with nothing recorded.

#include "comptabilite_pelvor/noyau/moteur.h"

#include <QDate>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace comptabilite_pelvor::services {

using modeles::EcritureRef;
using modeles::Tiers;
using noyau::MoteurComptable;

// An amount of a miscellaneous line: whole FCFA, or a text read strictly
// ("12500", "12500,00"; "12.50", "12 500" or "1.000" are refused, never turned
// into another number).
using MontantSaisi = std::variant<qint64, QString>;

struct LigneOD {
    QString compte;
    std::optional<MontantSaisi> debit;   // absent: zero
    std::optional<MontantSaisi> credit;  // absent: zero
};

// The whole FCFA that `montant` stands for; throws ErreurValeur for a text that is
// not a whole number.
qint64 lire_montant(const MontantSaisi &montant);

class ServiceSaisie {
public:
    explicit ServiceSaisie(MoteurComptable &moteur) : moteur(moteur) {}

    MoteurComptable &moteur;

    // Customer debited with montant + tva, sales account credited, VAT on 443 when tva > 0.
    EcritureRef saisir_vente(const QDate &date_ecriture, const Tiers &client, qint64 montant,
                             const QString &compte_vente = QStringLiteral("701"), qint64 tva = 0);
    // Purchase account debited, supplier credited with montant + tva, VAT on 445 when tva > 0.
    EcritureRef saisir_achat(const QDate &date_ecriture, const Tiers &fournisseur, qint64 montant,
                             const QString &compte_achat = QStringLiteral("601"), qint64 tva = 0);
    // Mode "BQ" posts on 521, any other on 571; the mode is also the journal code.
    EcritureRef saisir_paiement_client(const QDate &date_ecriture, const Tiers &client,
                                       qint64 montant, const QString &mode = QStringLiteral("BQ"));
    EcritureRef saisir_paiement_fournisseur(const QDate &date_ecriture, const Tiers &fournisseur,
                                            qint64 montant,
                                            const QString &mode = QStringLiteral("BQ"));
    // 661 debit gross, 664 debit charges, the staff account credit gross, 431
    // credit charges; without charges the two charge lines are left out.
    EcritureRef saisir_salaire(const QDate &date_ecriture, const Tiers &personnel,
                               qint64 salaire_brut, qint64 charges);
    // One line per element, in order, journal "OD"; nothing is added or balanced.
    EcritureRef saisir_od(const QDate &date_ecriture, const QString &libelle,
                          const std::vector<LigneOD> &lignes);

    static QString compte_tresorerie(const QString &mode);
};

}  // namespace comptabilite_pelvor::services
