/*
 * Turns sales, purchases, payments, salaries and miscellaneous lines into entries and passes each
 * one to the engine, whose reference goes straight back to the caller. The tiers supplies the
 * account and the name used in the label, while the counterpart accounts are fixed codes or
 * parameters. No state is kept between calls beyond the engine reference. Miscellaneous amounts
 * alone go through the strict text reader; the other operations take whole francs directly.
 */
#include "comptabilite_pelvor/services/saisie_service.h"

#include "comptabilite_pelvor/utils/erreurs.h"

#include <QRegularExpression>

namespace comptabilite_pelvor::services {

using modeles::Ecriture;
using modeles::LigneEcriture;

// An integer is returned as it is, sign included. A text is trimmed, matched against the pattern
// and converted from its whole part only: "12500,00" captures "12500" and gives 12500, while
// "12.50" fails on its decimals.
qint64 lire_montant(const MontantSaisi &montant) {
    if (const qint64 *entier = std::get_if<qint64>(&montant)) return *entier;
    const QString texte = std::get<QString>(montant).trimmed();
    // A sign, digits, and at most two zero decimals: amounts are whole francs,
    // and "1.000" or "1,000" could be a thousand as well as one, so both are refused.
    static const QRegularExpression forme(QStringLiteral("^([+-]?[0-9]+)(?:[.,]00?)?$"));
    const QRegularExpressionMatch m = forme.match(texte);
    // Stays false when the pattern fails, and toLongLong sets it false when the digits exceed 64
    // bits, so one test covers both cases. "9223372036854775808" matches the pattern but is one
    // above the maximum, and is refused.
    bool ok = false;
    const qint64 valeur = m.hasMatch() ? m.captured(1).toLongLong(&ok) : 0;
    if (!ok)
        throw ErreurValeur(QStringLiteral("Montant invalide : « ") + std::get<QString>(montant) +
                           QStringLiteral(" » (un nombre entier de FCFA est attendu)"));
    return valeur;
}

// The comparison is exact and case-sensitive: "bq" or an empty mode falls to 571.
QString ServiceSaisie::compte_tresorerie(const QString &mode) {
    return mode == QLatin1String("BQ") ? QStringLiteral("521") : QStringLiteral("571");
}

// The customer owes the amount with tax while the sales account receives it without. With montant
// 100000 and tva 18000, the customer is debited 118000 against credits of 100000 and 18000.
EcritureRef ServiceSaisie::saisir_vente(const QDate &date_ecriture, const Tiers &client,
                                        qint64 montant, const QString &compte_vente, qint64 tva) {
    std::vector<LigneEcriture> lignes{LigneEcriture::au_debit(client.compte, montant + tva),
                                      LigneEcriture::au_credit(compte_vente, montant)};
    // Without tax the line is left out, since the engine refuses a zero line; the two lines above
    // then balance by themselves.
    if (tva > 0) lignes.push_back(LigneEcriture::au_credit(QStringLiteral("443"), tva));
    return moteur.enregistrer_ecriture(Ecriture(date_ecriture, QStringLiteral("Vente à ") + client.nom,
                                                std::move(lignes), QStringLiteral("VN")));
}

// Mirror of saisir_vente: the supplier's credit carries the tax, and the 445 debit is appended
// after it. With montant 50000 and tva 9000, debits of 50000 and 9000 meet a credit of 59000.
EcritureRef ServiceSaisie::saisir_achat(const QDate &date_ecriture, const Tiers &fournisseur,
                                        qint64 montant, const QString &compte_achat, qint64 tva) {
    std::vector<LigneEcriture> lignes{LigneEcriture::au_debit(compte_achat, montant),
                                      LigneEcriture::au_credit(fournisseur.compte, montant + tva)};
    if (tva > 0) lignes.push_back(LigneEcriture::au_debit(QStringLiteral("445"), tva));
    return moteur.enregistrer_ecriture(Ecriture(date_ecriture,
                                                QStringLiteral("Achat à ") + fournisseur.nom,
                                                std::move(lignes), QStringLiteral("AC")));
}

// The same montant stands on both lines, so the entry balances by construction; the customer's
// credit offsets what saisir_vente debited.
EcritureRef ServiceSaisie::saisir_paiement_client(const QDate &date_ecriture, const Tiers &client,
                                                  qint64 montant, const QString &mode) {
    return moteur.enregistrer_ecriture(
        Ecriture(date_ecriture, QStringLiteral("Paiement de ") + client.nom,
                 {LigneEcriture::au_debit(compte_tresorerie(mode), montant),
                  LigneEcriture::au_credit(client.compte, montant)},
                 mode));
}

// Reverse of the customer payment: the supplier's account is debited and the treasury account
// credited.
EcritureRef ServiceSaisie::saisir_paiement_fournisseur(const QDate &date_ecriture,
                                                       const Tiers &fournisseur, qint64 montant,
                                                       const QString &mode) {
    return moteur.enregistrer_ecriture(
        Ecriture(date_ecriture, QStringLiteral("Paiement à ") + fournisseur.nom,
                 {LigneEcriture::au_debit(fournisseur.compte, montant),
                  LigneEcriture::au_credit(compte_tresorerie(mode), montant)},
                 mode));
}

EcritureRef ServiceSaisie::saisir_salaire(const QDate &date_ecriture, const Tiers &personnel,
                                          qint64 salaire_brut, qint64 charges) {
    // The staff account takes the gross pay and 431 the charges, so the entry
    // balances; a zero line would be refused, so no charges means no charge lines.
    std::vector<LigneEcriture> lignes{LigneEcriture::au_debit(QStringLiteral("661"), salaire_brut)};
    // Tested against zero rather than for a positive value, so a negative charge still reaches the
    // engine instead of being dropped silently.
    if (charges != 0) lignes.push_back(LigneEcriture::au_debit(QStringLiteral("664"), charges));
    lignes.push_back(LigneEcriture::au_credit(personnel.compte, salaire_brut));
    // Must be added under the same condition as the 664 line, or the entry would lose its balance.
    // Gross pay of 200000 with charges of 30000 gives 230000 on each side.
    if (charges != 0) lignes.push_back(LigneEcriture::au_credit(QStringLiteral("431"), charges));
    return moteur.enregistrer_ecriture(Ecriture(date_ecriture,
                                                QStringLiteral("Salaire de ") + personnel.nom,
                                                std::move(lignes), QStringLiteral("OD")));
}

EcritureRef ServiceSaisie::saisir_od(const QDate &date_ecriture, const QString &libelle,
                                     const std::vector<LigneOD> &lignes) {
    std::vector<LigneEcriture> construites;
    construites.reserve(lignes.size());
    // Every amount is read before the engine is called, so an invalid text on the last line stops
    // the whole entry and nothing is recorded.
    for (const LigneOD &l : lignes)
        construites.emplace_back(l.compte, l.debit ? lire_montant(*l.debit) : 0,
                                 l.credit ? lire_montant(*l.credit) : 0);
    return moteur.enregistrer_ecriture(
        Ecriture(date_ecriture, libelle, std::move(construites), QStringLiteral("OD")));
}

}  // namespace comptabilite_pelvor::services
