/*
 * Checks entry lines, whole entries, dates and account codes, and counts the chart's accounts by
 * kind. A failed check throws with a French message; a passed one returns the account found or
 * true. The checks build on one another: a whole entry goes through its lines, each line through
 * the test that its account may receive postings, and that one through the test that the account
 * exists. No copy of the chart is kept, so accounts the loader adds later are seen by the next
 * check.
 */
#include "comptabilite_pelvor/syscohada/validateur.h"

#include <QStringList>
#include <algorithm>

namespace comptabilite_pelvor::syscohada {

namespace {
// Matches the start of the code, so with the prefixes 40 and 41 the code 4111 passes on the
// second. An empty list of prefixes matches nothing.
bool commence_par_un(const QString &code, const QStringList &prefixes) {
    for (const QString &p : prefixes)
        if (code.startsWith(p)) return true;
    return false;
}
}  // namespace

QString message_date_hors_exercice(const QDate &date, const QDate &debut, const QDate &fin) {
    return QStringLiteral("Date ") + date.toString(Qt::ISODate) + QStringLiteral(" hors exercice [") +
           debut.toString(Qt::ISODate) + QStringLiteral(" - ") + fin.toString(Qt::ISODate) +
           QStringLiteral("]");
}

ValidateurSYSCOHADA::ValidateurSYSCOHADA(std::shared_ptr<const ChargeurPlanComptable> c)
    : chargeur(std::move(c)) {
    // Refusing a null chart here lets every method use chargeur without a test. The member is
    // tested, not the parameter, which has been moved from by then.
    if (!chargeur) throw ErreurValeur(QStringLiteral("Le validateur exige un plan comptable"));
}

CompteRef ValidateurSYSCOHADA::valider_existence_compte(const QString &code_compte) const {
    CompteRef compte = chargeur->get_compte(code_compte);
    if (!compte)
        throw ErreurCompteInexistant(QStringLiteral("Le compte ") + code_compte +
                                     QStringLiteral(" n'existe pas dans le plan comptable SYSCOHADA"));
    return compte;
}

// est_mouvement alone decides; the type and the level only feed the message. An unknown code fails
// first, with the error for a missing account.
CompteRef ValidateurSYSCOHADA::valider_imputabilite(const QString &code_compte) const {
    CompteRef compte = valider_existence_compte(code_compte);
    if (!compte->est_mouvement)
        throw ErreurCompteNonImputable(
            QStringLiteral("Le compte ") + code_compte + QStringLiteral(" (") + compte->libelle +
            QStringLiteral(") n'est pas imputable.\nType: ") + compte->type +
            QStringLiteral(", Niveau: ") + QString::number(compte->niveau) +
            QStringLiteral("\nSeuls les comptes de niveau 3 (compte) et 4+ (sous_compte) peuvent "
                           "recevoir des écritures."));
    return compte;
}

CompteRef ValidateurSYSCOHADA::valider_ligne_ecriture(const LigneAValider &ligne) const {
    if (!ligne.compte || ligne.compte->isEmpty())
        throw ErreurCompteInvalide(QStringLiteral("Code compte manquant"));
    const QString &code = *ligne.compte;
    // An absent amount counts as 0, so a line giving only a debit is complete.
    const qint64 debit = ligne.debit.value_or(0);
    const qint64 credit = ligne.credit.value_or(0);
    if (debit == 0 && credit == 0)
        throw ErreurCompteInvalide(QStringLiteral("La ligne pour le compte ") + code +
                                   QStringLiteral(" n'a ni débit ni crédit"));
    if (debit > 0 && credit > 0)
        throw ErreurCompteInvalide(QStringLiteral("La ligne pour le compte ") + code +
                                   QStringLiteral(" ne peut pas avoir à la fois débit et crédit"));
    // Catches what the two tests above let through, such as a debit of 500 with a credit of -200.
    // Past this point exactly one amount is positive and the other is 0.
    if (debit < 0 || credit < 0)
        throw ErreurCompteInvalide(QStringLiteral("Les montants doivent être positifs pour le compte ") +
                                   code);
    return valider_imputabilite(code);
}

// Compares totals only: a debit of 1000 against credits of 600 and 400 passes, and so does an
// empty list, as 0 equals 0. Signs and accounts are left to valider_ligne_ecriture.
bool ValidateurSYSCOHADA::valider_equilibre_ecriture(const std::vector<LigneAValider> &lignes) const {
    qint64 total_debit = 0;
    qint64 total_credit = 0;
    for (const LigneAValider &l : lignes) {
        total_debit += l.debit.value_or(0);
        total_credit += l.credit.value_or(0);
    }
    if (total_debit != total_credit)
        throw ErreurCompteInvalide(QStringLiteral("Écriture déséquilibrée : Débit = ") +
                                   QString::number(total_debit) + QStringLiteral(", Crédit = ") +
                                   QString::number(total_credit));
    return true;
}

std::vector<CompteRef> ValidateurSYSCOHADA::valider_ecriture_complete(
    const std::vector<LigneAValider> &lignes) const {
    std::vector<CompteRef> comptes;
    comptes.reserve(lignes.size());
    for (const LigneAValider &l : lignes) comptes.push_back(valider_ligne_ecriture(l));
    // Runs after the line checks, so the totals are sums of amounts already known not to be
    // negative.
    valider_equilibre_ecriture(lignes);
    // A single valid line has one positive amount and has already failed the balance, for example
    // 500 against 0. The empty list is what reaches this test and is refused by it.
    if (lignes.size() < 2)
        throw ErreurCompteInvalide(
            QStringLiteral("Une écriture doit avoir au moins 2 lignes (débit et crédit)"));
    // One account per line in the order of the lines, so an account used twice appears twice.
    return comptes;
}

bool ValidateurSYSCOHADA::valider_nature_operation(const Compte &, const QString &, qint64) const {
    // ACTIF and CHARGE accounts grow on the debit side, PASSIF and PRODUIT on the
    // credit side, MIXTE and NEUTRE either way; a move against the normal side is
    // a decrease, never a fault, so every operation is accepted.
    return true;
}

bool ValidateurSYSCOHADA::valider_date_exercice(const QDate &date_ecriture, const QDate &date_debut,
                                                const QDate &date_fin) const {
    // Both ends are included: an entry dated on the first or the last day passes. If the start is
    // after the end, no date does.
    if (date_debut <= date_ecriture && date_ecriture <= date_fin) return true;
    throw ErreurValeur(message_date_hors_exercice(date_ecriture, date_debut, date_fin));
}

CompteRef ValidateurSYSCOHADA::valider_compte_lettrage(const QString &code_compte) const {
    CompteRef compte = valider_existence_compte(code_compte);
    // The prefix is the only condition beyond existence: est_mouvement is not looked at, so an
    // account that cannot receive postings may pass.
    if (commence_par_un(code_compte, modeles::prefixes_tiers())) return compte;
    // The prefixes in this message are written by hand, while the test reads prefixes_tiers(); a
    // change to that list has to be carried over here.
    throw ErreurCompteInvalide(QStringLiteral("Le compte ") + code_compte +
                               QStringLiteral(" n'est pas lettrable. Seuls les comptes de tiers "
                                              "(40,41,42,43,44,45) peuvent être lettrés."));
}

bool ValidateurSYSCOHADA::valider_tva(const QString &code_compte) const {
    // Called for its exception alone: an unknown code is reported as missing rather than as not
    // being a VAT account.
    valider_existence_compte(code_compte);
    if (commence_par_un(code_compte, modeles::prefixes_tva())) return true;
    throw ErreurCompteInvalide(QStringLiteral("Le compte ") + code_compte +
                               QStringLiteral(" n'est pas un compte de TVA. Les comptes de TVA sont: ") +
                               modeles::prefixes_tva().join(QStringLiteral(", ")));
}

StatistiquesPlan ValidateurSYSCOHADA::get_statistiques() const {
    StatistiquesPlan s;
    // Seeding the counters at zero fixes their order and keeps each one present even when the
    // chart is empty.
    for (const char *nature : {"ACTIF", "PASSIF", "CHARGE", "PRODUIT", "MIXTE", "NEUTRE"})
        s.par_nature.emplace_back(QString::fromLatin1(nature), 0);
    for (int n = 1; n <= 5; ++n) s.par_niveau.emplace_back(QStringLiteral("niveau_%1").arg(n), 0);

    for (const CompteRef &c : chargeur->comptes) {
        ++s.total_comptes;
        if (c->est_mouvement)
            ++s.comptes_imputables;
        else
            ++s.comptes_non_imputables;
        // Bound by reference so that the stored counter grows. A nature outside the seeded ones
        // adds to the total but to none of these.
        for (auto &[nature, nombre] : s.par_nature)
            if (c->nature == nature) ++nombre;
        // niveau_5 gathers level 5 and deeper: level 7 gives min(7, 5) - 1 = 4, the last slot.
        // Levels below 1 are left out, as level 0 would give the index -1, so these counts can add
        // up to less than the total.
        if (c->niveau >= 1) ++s.par_niveau[static_cast<size_t>(std::min(c->niveau, 5) - 1)].second;
    }
    return s;
}

}  // namespace comptabilite_pelvor::syscohada
