/*
 * Checks accounts, entries, fiscal years and the recorded ledger, and turns most faults into texts
 * or a false answer. Account checks go through the validator, whose exceptions become booleans.
 * Ledger checks share one aggregate: agreger gathers totals and used codes, small helpers each
 * read a part of it, and the report runs all four on the same aggregate. The engine's availability
 * checks come first wherever a date or period is involved, and their refusals are not caught here.
 */
#include "comptabilite_pelvor/services/validation_service.h"

#include "comptabilite_pelvor/paiement/tresorerie.h"
#include "comptabilite_pelvor/utils/console.h"

#include <QTextStream>
#include <algorithm>
#include <cstdlib>

namespace comptabilite_pelvor::services {

using modeles::EcritureRef;
using noyau::Totaux;

// Everything the ledger checks need, gathered in one pass over the lines.
struct ServiceValidation::Agregat {
    // The two grand totals cover the whole book whatever the date, unlike jusqu_a, because the
    // balance check looks at every entry.
    qint64 total_debit = 0;
    qint64 total_credit = 0;
    // Counts loaded lines only; carried totals add nothing here.
    qint64 total_lignes = 0;
    QHash<QString, Totaux> jusqu_a;  // every code used; totals of the lines up to the date
};

// Keeps a reference to the engine, which must therefore outlive the service. The validator is
// built from the engine's loader, so both work from the same source.
ServiceValidation::ServiceValidation(const MoteurComptable &moteur_)
    : moteur(moteur_), validateur(moteur_.chargeur) {}

bool ServiceValidation::valider_compte_tiers(const Tiers &tiers) const {
    try {
        validateur.valider_imputabilite(tiers.compte);
        return true;
    } catch (const syscohada::ErreurCompteNonImputable &) {
        return false;
    }
}

// Only the missing-account error becomes false; any other exception goes through to the caller.
bool ServiceValidation::valider_compte_existe(const QString &code_compte) const {
    try {
        validateur.valider_existence_compte(code_compte);
        return true;
    } catch (const syscohada::ErreurCompteInexistant &) {
        return false;
    }
}

// Both errors need their own handler: valider_compte_tiers catches only the first, and an unknown
// code passes through it as an exception. Here an unknown code simply gives false, so callers
// needing the reason must ask valider_compte_existe first.
bool ServiceValidation::valider_compte_mouvement(const QString &code_compte) const {
    try {
        validateur.valider_imputabilite(code_compte);
        return true;
    } catch (const syscohada::ErreurCompteNonImputable &) {
        return false;
    } catch (const syscohada::ErreurCompteInexistant &) {
        return false;
    }
}

// Collects every fault instead of stopping at the first: line count, then balance, then the faults
// of each line in entry order. An empty list means that no check failed.
QStringList ServiceValidation::valider_ecriture(const Ecriture &ecriture) const {
    QStringList erreurs;
    if (ecriture.lignes.size() < 2) erreurs << QStringLiteral("Une écriture doit avoir au moins 2 lignes");
    if (!ecriture.est_equilibree())
        erreurs << QStringLiteral("Écriture déséquilibrée: Débit=") + QString::number(ecriture.total_debit()) +
                       QStringLiteral(", Crédit=") + QString::number(ecriture.total_credit());
    for (const LigneEcriture &l : ecriture.lignes) erreurs << _valider_ligne_ecriture(l);
    return erreurs;
}

QStringList ServiceValidation::_valider_ligne_ecriture(const LigneEcriture &ligne) const {
    const QString &code = ligne.compte;
    // Returns at once, since a code that does not exist has no label or level to report.
    if (!valider_compte_existe(code))
        return {QStringLiteral("Le compte ") + code + QStringLiteral(" n'existe pas")};
    QStringList erreurs;
    if (!valider_compte_mouvement(code)) {
        // The account comes from the engine's index, not from the validator, so the lookup may
        // find nothing; the message then shows an empty label and "?" as the level.
        const auto compte = moteur.comptes_index.value(code);
        erreurs << QStringLiteral("Le compte ") + code + QStringLiteral(" (") +
                       (compte ? compte->libelle : QString()) +
                       QStringLiteral(") n'est pas imputable (niveau ") +
                       (compte ? QString::number(compte->niveau) : QStringLiteral("?")) +
                       QStringLiteral(")");
    }
    if (ligne.debit > 0 && ligne.credit > 0)
        erreurs << QStringLiteral("La ligne du compte ") + code +
                       QStringLiteral(" ne peut pas avoir à la fois débit et crédit");
    // Separate from the test above, which needs both sides positive: a debit of -5 with a credit
    // of 10 raises this message only.
    if (ligne.debit < 0 || ligne.credit < 0)
        erreurs << QStringLiteral("Les montants doivent être positifs pour le compte ") + code;
    return erreurs;
}

QStringList ServiceValidation::verifier_ecriture_tiers(const Ecriture &) const { return {}; }

// Counts the lines whose account answers est_tva. Codes absent from the index are passed over, as
// valider_ecriture is what reports them. Two or more such lines give a single message.
QStringList ServiceValidation::verifier_ecriture_tva(const Ecriture &ecriture) const {
    qint64 lignes_tva = 0;
    for (const LigneEcriture &l : ecriture.lignes) {
        const auto compte = moteur.comptes_index.value(l.compte);
        if (compte && compte->est_tva()) ++lignes_tva;
    }
    if (lignes_tva >= 2)
        return {QStringLiteral("Écriture avec ") + QString::number(lignes_tva) +
                QStringLiteral(" comptes de TVA. Une écriture ne doit avoir qu'un seul compte de TVA.")};
    return {};
}

// Sorts by start date, then compares each year with the next one. The sort works on pointers, so
// the caller's vector keeps its order and no year is copied. An empty or one-year list yields no
// anomaly, as the loop starts at 1.
QStringList ServiceValidation::valider_sequence_exercices(const std::vector<Exercice> &exercices) const {
    std::vector<const Exercice *> tries;
    for (const Exercice &e : exercices) tries.push_back(&e);
    std::stable_sort(tries.begin(), tries.end(), [](const Exercice *a, const Exercice *b) {
        return a->date_debut < b->date_debut;
    });
    QStringList anomalies;
    for (size_t i = 1; i < tries.size(); ++i) {
        const Exercice &actuel = *tries[i - 1];
        const Exercice &suivant = *tries[i];
        // Both end dates belong to their year, so sharing a single day is already an overlap.
        // After a year ending on 31 December, a start on 31 December overlaps, 1 January (one day
        // later) is correct, and 3 January (three days later) is a gap.
        if (suivant.date_debut <= actuel.date_fin)
            anomalies << QStringLiteral("Les exercices ") + actuel.code + QStringLiteral(" et ") +
                             suivant.code + QStringLiteral(" se chevauchent");
        else if (actuel.date_fin.daysTo(suivant.date_debut) > 1)
            anomalies << QStringLiteral("Trou entre les exercices ") + actuel.code +
                             QStringLiteral(" (fin ") + actuel.date_fin.toString(Qt::ISODate) +
                             QStringLiteral(") et ") + suivant.code + QStringLiteral(" (début ") +
                             suivant.date_debut.toString(Qt::ISODate) + QStringLiteral(")");
    }
    return anomalies;
}

ServiceValidation::Agregat ServiceValidation::agreger(const QDate &date_fin) const {
    // Earlier years held as carried totals are part of the book: a till opened
    // last year is not negative this year.
    moteur.verifier_totaux_disponibles(date_fin);
    Agregat a;
    // Starts from a copy of the carried totals, so the additions below never reach the engine's
    // own table.
    a.jusqu_a = moteur.totaux_reportes;
    for (const Totaux &t : moteur.totaux_reportes) {
        a.total_debit += t.debit;
        a.total_credit += t.credit;
    }
    a.jusqu_a.reserve(moteur.comptes_index.size());
    for (const EcritureRef &e : moteur.ecritures) {
        // The date decides only what enters the per-account totals. With date_fin on 30 June, a
        // debit of 1000 dated 5 July still raises total_debit and the line count, but leaves its
        // account's sum unchanged.
        const bool compte = e->date <= date_fin;
        for (const LigneEcriture &l : e->lignes) {
            a.total_debit += l.debit;
            a.total_credit += l.credit;
            // Taken before the date test on purpose: the operator inserts a missing code with a
            // default Totaux, so an account used only after date_fin still reaches the checks on
            // unknown and non-postable codes. Moving it inside the condition would hide those
            // accounts.
            Totaux &t = a.jusqu_a[l.compte];
            if (compte) {
                t.debit += l.debit;
                t.credit += l.credit;
            }
        }
        a.total_lignes += qint64(e->lignes.size());
    }
    return a;
}

// Reads only the two grand totals, which lets valider_balance_avant_cloture pass an aggregate with
// nothing else filled in.
QStringList ServiceValidation::anomalies_balance(const Agregat &a) const {
    if (a.total_debit == a.total_credit) return {};
    return {QStringLiteral("Balance générale déséquilibrée: Débit=") + QString::number(a.total_debit) +
            QStringLiteral(", Crédit=") + QString::number(a.total_credit)};
}

QStringList ServiceValidation::anomalies_caisses(const Agregat &a) const {
    // Both start at zero, so a group missing from the treasury table counts as having no balance
    // and raises no anomaly.
    qint64 caisse = 0;
    qint64 banque = 0;
    // Grouping of accounts is left to soldes_tresorerie; only the rows keyed 571 and 581 are kept,
    // and a balance of exactly zero is accepted.
    for (const paiement::SoldeTresorerie &s : paiement::soldes_tresorerie(a.jusqu_a)) {
        if (s.cle == QLatin1String("571")) caisse = s.solde;
        if (s.cle == QLatin1String("581")) banque = s.solde;
    }
    QStringList anomalies;
    if (caisse < 0)
        anomalies << QStringLiteral("Solde caisse négatif: ") + utils::montant_console(caisse) + QStringLiteral(" FCFA");
    if (banque < 0)
        anomalies << QStringLiteral("Solde banque négatif: ") + utils::montant_console(banque) + QStringLiteral(" FCFA");
    return anomalies;
}

QStringList ServiceValidation::comptes_inexistants(const Agregat &a) const {
    QStringList codes;
    for (auto it = a.jusqu_a.cbegin(); it != a.jusqu_a.cend(); ++it)
        if (!moteur.comptes_index.contains(it.key())) codes << it.key();
    // A hash is walked in no fixed order; sorting gives the same list for the same ledger.
    codes.sort();
    return codes;
}

QStringList ServiceValidation::comptes_non_imputables(const Agregat &a) const {
    QStringList codes;
    for (auto it = a.jusqu_a.cbegin(); it != a.jusqu_a.cend(); ++it) {
        const auto compte = moteur.comptes_index.value(it.key());
        // Unknown codes are skipped because comptes_inexistants lists them, so a code never
        // appears in both lists.
        if (compte && !compte->est_mouvement) codes << it.key();
    }
    codes.sort();
    return codes;
}

// Compares debits and credits over the carried totals and all loaded entries, whatever their date.
// It needs no per-account detail, so it sums entry totals directly instead of calling agreger, and
// shares only the message.
QStringList ServiceValidation::valider_balance_avant_cloture() const {
    qint64 debit = 0;
    qint64 credit = 0;
    for (const Totaux &t : moteur.totaux_reportes) {
        debit += t.debit;
        credit += t.credit;
    }
    for (const EcritureRef &e : moteur.ecritures) {
        debit += e->total_debit();
        credit += e->total_credit();
    }
    Agregat a;
    a.total_debit = debit;
    a.total_credit = credit;
    return anomalies_balance(a);
}

// Today is read at each call, so without a date the answer can change from one day to the next as
// later-dated entries come into range.
QStringList ServiceValidation::verifier_caisses(const std::optional<QDate> &date_fin) const {
    return anomalies_caisses(agreger(date_fin.value_or(QDate::currentDate())));
}

// Today's date does not limit the codes found, since agreger registers those of later entries too;
// it only matters to the engine's availability check.
QStringList ServiceValidation::_verifier_comptes_inexistants() const {
    return comptes_inexistants(agreger(QDate::currentDate()));
}

QStringList ServiceValidation::_verifier_comptes_non_imputables() const {
    return comptes_non_imputables(agreger(QDate::currentDate()));
}

qint64 ServiceValidation::_calculer_mouvement_compte(const QString &code_compte, const QDate &date_debut,
                                                     const QDate &date_fin, const QString &sens) const {
    moteur.verifier_mouvements_disponibles(date_debut);  // a period partly before the loaded entries
    // Any value other than "debit" selects the credit side, a misspelt one included.
    const bool debit = sens == QLatin1String("debit");
    qint64 total = 0;
    for (const EcritureRef &e : moteur.ecritures) {
        // Both bounds are included: an entry dated on date_debut or on date_fin counts.
        if (e->date < date_debut || e->date > date_fin) continue;
        for (const LigneEcriture &l : e->lignes)
            if (l.compte == code_compte) total += debit ? l.debit : l.credit;
    }
    return total;
}

qint64 ServiceValidation::_calculer_solde_compte(const QString &code_compte, const QDate &date_fin) const {
    return moteur.calculer_solde_compte(code_compte, date_fin);
}

// Compares the balance of 4441 at date_fin with the period's credits on 443 less its debits on
// 445. With 18000 collected and 5000 deductible, 13000 is expected. The movements are matched on
// these exact codes, so sub-accounts are not added to them.
QStringList ServiceValidation::verifier_tva(const QDate &date_debut, const QDate &date_fin) const {
    const qint64 collectee = _calculer_mouvement_compte(QStringLiteral("443"), date_debut, date_fin,
                                                        QStringLiteral("credit"));
    const qint64 deductible = _calculer_mouvement_compte(QStringLiteral("445"), date_debut, date_fin,
                                                         QStringLiteral("debit"));
    qint64 due = 0;
    try {
        due = _calculer_solde_compte(QStringLiteral("4441"), date_fin);
    } catch (const noyau::ErreurCompteInexistant &) {
        due = 0;  // a chart without 4441: nothing is due on it
    }
    const qint64 calculee = collectee - deductible;
    // One franc of difference is tolerated either way: against 13000, a balance of 12999 passes
    // and 12998 is reported.
    if (std::llabs(due - calculee) <= 1) return {};
    return {QStringLiteral("TVA incohérente: Due=") + utils::montant_console(due) + QStringLiteral(", Calculée=") +
            utils::montant_console(calculee) + QStringLiteral(" (Collectée=") + utils::montant_console(collectee) +
            QStringLiteral(", Déductible=") + utils::montant_console(deductible) + QStringLiteral(")")};
}

RapportValidation ServiceValidation::generer_rapport_validation() const {
    // Read once and used for both the aggregate and the printed date, so the two agree even if
    // midnight passes during the run.
    const QDate aujourd_hui = QDate::currentDate();
    const Agregat a = agreger(aujourd_hui);
    RapportValidation r;
    r.date_generation = aujourd_hui.toString(Qt::ISODate);
    // Without a current year the field stays absent, and the text version prints "None".
    if (moteur.exercice) r.exercice_courant = moteur.exercice->code;
    r.total_ecritures = qint64(moteur.ecritures.size());
    r.total_lignes = a.total_lignes;
    r.anomalies.balance = anomalies_balance(a);
    r.anomalies.caisses = anomalies_caisses(a);
    r.anomalies.comptes_inexistants = comptes_inexistants(a);
    r.anomalies.comptes_non_imputables = comptes_non_imputables(a);
    return r;
}

// Builds the text from the report alone, without touching the engine, so a stored report can be
// rendered later with the same result.
QString ServiceValidation::texte_rapport(const RapportValidation &r) {
    const QString barre(60, QLatin1Char('='));
    QString t;
    QTextStream out(&t);
    out << "\n" << barre << "\n"
        << QStringLiteral("📋 RAPPORT DE VALIDATION") << "\n"
        << "Date: " << r.date_generation << "\n"
        << barre << "\n"
        << "\n" << QStringLiteral("📊 STATISTIQUES:") << "\n"
        << "  Exercice courant: " << r.exercice_courant.value_or(QStringLiteral("None")) << "\n"
        << QStringLiteral("  Total écritures: ") << r.total_ecritures << "\n"
        << "  Total lignes: " << r.total_lignes << "\n"
        << "\n" << QStringLiteral("⚠️ ANOMALIES:") << "\n";
    // Writes one section: a blank line, then either the success line alone or the title followed
    // by one dash per anomaly. It captures the stream by reference and so must not outlive this
    // method.
    const auto section = [&out](const QStringList &items, const QString &titre, const QString &ok) {
        out << "\n";
        if (items.isEmpty()) {
            out << ok << "\n";
            return;
        }
        out << titre << "\n";
        for (const QString &item : items) out << "     - " << item << "\n";
    };
    section(r.anomalies.balance, QStringLiteral("  ❌ BALANCE:"), QStringLiteral("  ✅ BALANCE: OK"));
    section(r.anomalies.caisses, QStringLiteral("  ❌ CAISSES:"), QStringLiteral("  ✅ CAISSES: OK"));
    section(r.anomalies.comptes_inexistants, QStringLiteral("  ❌ COMPTES INEXISTANTS:"),
            QStringLiteral("  ✅ COMPTES: Tous existent"));
    section(r.anomalies.comptes_non_imputables, QStringLiteral("  ❌ COMPTES NON IMPUTABLES:"),
            QStringLiteral("  ✅ IMPUTABILITÉ: OK"));
    out << "\n" << barre << "\n";
    // The stream still exists when t is returned, so its text is flushed first rather than left to
    // its destructor.
    out.flush();
    return t;
}

// Builds a fresh report at each call, so an engine refusal during the aggregate leaves nothing
// printed.
void ServiceValidation::afficher_rapport() const {
    utils::ecrire_console(texte_rapport(generer_rapport_validation()));
}

}  // namespace comptabilite_pelvor::services
