/*
 * Records entries for one fiscal year and derives every balance, ledger and journal from them on
 * demand. An entry passes through verifier_ecriture before it joins ecritures; nothing is summed
 * at that point. Reports scan that list again, in recording order or sorted by date. When only
 * part of the history is loaded, debut_memoire marks its first day and totaux_reportes holds the
 * earlier totals per account. Cumulative figures add those carried totals, while movement listings
 * cannot, so each kind has its own check on the dates asked for.
 */
#include "comptabilite_pelvor/noyau/moteur.h"

#include <QSet>
#include <algorithm>

namespace comptabilite_pelvor::noyau {

namespace {
// An absent end date excludes nothing, and an entry dated on the end date itself is kept.
bool apres(const Ecriture &e, const std::optional<QDate> &date_fin) {
    return date_fin && e.date > *date_fin;
}
}  // namespace

// The parameter chargeur_ is emptied by the move, so validateur is built from the member chargeur,
// which must therefore be declared before it. The loader must not be null, and its accounts should
// be loaded by now, since the index is filled here.
MoteurComptable::MoteurComptable(std::shared_ptr<ChargeurPlanComptable> chargeur_,
                                 ExerciceRef exercice_)
    : chargeur(std::move(chargeur_)), validateur(chargeur), exercice(std::move(exercice_)) {
    if (!exercice) throw ErreurValeur(QStringLiteral("Le moteur comptable exige un exercice"));
    for (const CompteRef &c : chargeur->comptes) comptes_index.inserer(c);
}

void MoteurComptable::verifier_exercice_ouvert() const {
    if (exercice->cloture)
        throw ErreurExerciceCloture(QStringLiteral("L'exercice ") + exercice->code +
                                    QStringLiteral(" est clôturé. Impossible d'enregistrer de "
                                                   "nouvelles écritures."));
}

void MoteurComptable::verifier_date(const QDate &date_ecriture) const {
    if (!exercice->contient_date(date_ecriture))
        throw ErreurDateHorsExercice(syscohada::message_date_hors_exercice(
            date_ecriture, exercice->date_debut, exercice->date_fin));
}

// Changes nothing and stops at the first refusal: a closed year is reported before a date outside
// it, and both before the validator sees the lines.
void MoteurComptable::verifier_ecriture(const Ecriture &ecriture) const {
    if (!exercice) throw ErreurValeur(QStringLiteral("Le moteur comptable n'a pas d'exercice"));
    verifier_exercice_ouvert();
    verifier_date(ecriture.date);

    std::vector<syscohada::LigneAValider> lignes;
    lignes.reserve(ecriture.lignes.size());
    for (const LigneEcriture &l : ecriture.lignes) lignes.push_back({l.compte, l.debit, l.credit});
    try {
        validateur.valider_ecriture_complete(lignes);
    } catch (const std::exception &e) {
        // Every refusal of the validator, whatever its type, reaches callers as
        // the engine's own failure with the validator's wording.
        throw ErreurEcritureDesequilibree(QString::fromUtf8(e.what()));
    } catch (...) {
        throw ErreurEcritureDesequilibree(QStringLiteral("Écriture refusée par le validateur"));
    }
}

EcritureRef MoteurComptable::enregistrer_ecriture(EcritureRef ecriture) {
    if (!ecriture) throw ErreurValeur(QStringLiteral("Aucune écriture à enregistrer"));
    verifier_ecriture(*ecriture);
    // Reached only when every check has passed, so a refused entry leaves the books as they were.
    // The caller's own object is stored, not a copy: altering it later alters the reports.
    ecritures.push_back(ecriture);
    return ecriture;
}

EcritureRef MoteurComptable::enregistrer_ecriture(Ecriture ecriture) {
    return enregistrer_ecriture(std::make_shared<Ecriture>(std::move(ecriture)));
}

std::vector<EcritureRef> MoteurComptable::enregistrer_ecritures(
    const std::vector<EcritureRef> &a_enregistrer) {
    std::vector<EcritureRef> resultat;
    resultat.reserve(a_enregistrer.size());
    // Entries are recorded one at a time, with no rollback. If the second of three is refused, the
    // first stays in the books, the third is never tried and the exception replaces the result.
    for (const EcritureRef &e : a_enregistrer) resultat.push_back(enregistrer_ecriture(e));
    return resultat;
}

CompteRef MoteurComptable::compte_existant(const QString &code_compte) const {
    CompteRef compte = comptes_index.value(code_compte);
    if (!compte)
        throw ErreurCompteInexistant(QStringLiteral("Compte ") + code_compte +
                                     QStringLiteral(" inexistant"));
    return compte;
}

// With entries loaded from 1 March 2026, an end date of 28 February is answered from the carried
// totals, but 27 February is refused because those totals cannot be split by day.
void MoteurComptable::verifier_totaux_disponibles(const std::optional<QDate> &date_fin) const {
    // Totals up to the day before the first loaded one are the carried totals alone.
    if (debut_memoire && date_fin && *date_fin < debut_memoire->addDays(-1))
        throw ErreurValeur(QStringLiteral("Période antérieure aux écritures chargées"));
}

// Carried totals have no individual lines, so once debut_memoire is set a start date is required,
// on that day or later.
void MoteurComptable::verifier_mouvements_disponibles(const std::optional<QDate> &date_debut) const {
    if (debut_memoire && (!date_debut || *date_debut < *debut_memoire))
        throw ErreurValeur(QStringLiteral("Période antérieure aux écritures chargées"));
}

QHash<QString, Totaux> MoteurComptable::totaux_par_compte(const std::optional<QDate> &date_fin) const {
    return totaux_periode(std::nullopt, date_fin);
}

// Without a start date the result is cumulative and begins from the carried totals; with one it
// holds the movements of the period alone. An account carried at 100 debit with 20 more loaded
// gives 120 in the first case and 20 in the second. A start after the end gives an empty result.
QHash<QString, Totaux> MoteurComptable::totaux_periode(const std::optional<QDate> &date_debut,
                                                       const std::optional<QDate> &date_fin) const {
    QHash<QString, Totaux> totaux;
    if (date_debut) {
        verifier_mouvements_disponibles(date_debut);
        if (date_fin && *date_debut > *date_fin) return totaux;
    } else {
        verifier_totaux_disponibles(date_fin);
        totaux = totaux_reportes;
    }
    totaux.reserve(comptes_index.size());
    for (const EcritureRef &e : ecritures) {
        if (apres(*e, date_fin) || (date_debut && e->date < *date_debut)) continue;
        for (const LigneEcriture &l : e->lignes) {
            Totaux &t = totaux[l.compte];
            t.debit += l.debit;
            t.credit += l.credit;
        }
    }
    return totaux;
}

Totaux MoteurComptable::totaux_codes(const QSet<QString> &codes,
                                     const std::optional<QDate> &date_fin) const {
    verifier_totaux_disponibles(date_fin);
    Totaux t;
    for (const QString &code : codes) {
        // An account with nothing carried over reads as zero on both sides.
        const Totaux r = totaux_reportes.value(code);
        t.debit += r.debit;
        t.credit += r.credit;
    }
    for (const EcritureRef &e : ecritures) {
        if (apres(*e, date_fin)) continue;
        for (const LigneEcriture &l : e->lignes)
            if (codes.contains(l.compte)) {
                t.debit += l.debit;
                t.credit += l.credit;
            }
    }
    return t;
}

qint64 MoteurComptable::calculer_solde_compte(const QString &code_compte,
                                              const std::optional<QDate> &date_fin) const {
    const CompteRef compte = compte_existant(code_compte);
    const Totaux t = totaux_codes(QSet<QString>{code_compte}, date_fin);
    return compte->calculer_solde(t.debit, t.credit);
}

// Walks the tree depth first with an explicit stack, each item holding a code and the index of its
// next child. If 40 has children 401 and 402, and 401 has 4011, the result is 401, 4011, 402. The
// starting code is left out, and a code without children gives an empty list.
QStringList MoteurComptable::get_tous_descendants(const QString &code_parent) const {
    QHash<QString, QStringList> enfants;
    for (const CompteRef &c : comptes_index)
        if (c->parent) enfants[*c->parent].append(c->code);

    QStringList resultat;
    QSet<QString> vus{code_parent};  // parent links that loop are walked once
    std::vector<std::pair<QString, qsizetype>> pile{{code_parent, 0}};
    while (!pile.empty()) {
        auto &[code, suivant] = pile.back();
        const QStringList fils = enfants.value(code);
        if (suivant >= fils.size()) {
            pile.pop_back();
            continue;
        }
        // suivant refers into pile, so it must advance before emplace_back below, which may move
        // the stack's storage and leave both references dangling.
        const QString enfant = fils.at(suivant++);
        if (vus.contains(enfant)) continue;
        vus.insert(enfant);
        resultat.append(enfant);
        pile.emplace_back(enfant, 0);
    }
    return resultat;
}

qint64 MoteurComptable::calculer_solde_agrege(const QString &code_compte,
                                              const std::optional<QDate> &date_fin) const {
    const CompteRef compte = compte_existant(code_compte);
    QStringList codes = get_tous_descendants(code_compte);
    codes.append(code_compte);
    // Debits and credits are summed over the whole branch and signed once, by the nature of the
    // parent. Signing each descendant by its own nature could give another result when natures
    // differ within the branch.
    const Totaux t = totaux_codes(QSet<QString>(codes.cbegin(), codes.cend()), date_fin);
    return compte->calculer_solde(t.debit, t.credit);
}

std::vector<LigneBalance> MoteurComptable::balance_generale(const std::optional<QDate> &date_fin) const {
    const QHash<QString, Totaux> totaux = totaux_par_compte(date_fin);
    std::vector<LigneBalance> lignes;
    for (const CompteRef &c : comptes_index) {
        if (!c->est_mouvement) continue;
        const Totaux t = totaux.value(c->code);
        const qint64 solde = c->calculer_solde(t.debit, t.credit);
        // An account at zero is listed only at level 1 or 2, whether it had no movement or its
        // debits and credits cancel out.
        if (solde == 0 && c->niveau > 2) continue;
        QString sens;
        if (solde == 0)
            sens = QStringLiteral("NEUTRE");
        else
            sens = t.debit > t.credit ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT");
        lignes.push_back({c->code, c->libelle, c->nature, c->niveau, c->type, solde, sens});
    }
    return lignes;
}

// Groups the lines by the first character of their code. Classes appear in the order in which the
// balance first meets them, and lines keep their order within a class.
BalanceParClasse MoteurComptable::balance_par_classe(const std::optional<QDate> &date_fin) const {
    BalanceParClasse classes;
    QHash<QString, size_t> position;
    for (LigneBalance &ligne : balance_generale(date_fin)) {
        if (ligne.code.isEmpty())
            throw std::out_of_range("Balance par classe : un compte sans code n'a pas de classe");
        const QString cle = ligne.code.left(1);
        auto it = position.constFind(cle);
        if (it == position.constEnd()) {
            position.insert(cle, classes.size());
            classes.emplace_back(cle, std::vector<LigneBalance>{});
            // Looked up again because the insertion may have reorganised the hash and invalidated
            // the earlier iterator.
            it = position.constFind(cle);
        }
        classes[*it].second.push_back(std::move(ligne));
    }
    return classes;
}

// The pointers are borrowed from ecritures and must not outlive the entries they point to.
std::vector<const Ecriture *> MoteurComptable::ecritures_par_date(
    const std::optional<QDate> &date_debut, const std::optional<QDate> &date_fin) const {
    verifier_mouvements_disponibles(date_debut);
    std::vector<const Ecriture *> choisies;
    choisies.reserve(ecritures.size());
    for (const EcritureRef &e : ecritures) {
        if (date_debut && e->date < *date_debut) continue;
        if (date_fin && e->date > *date_fin) continue;
        choisies.push_back(e.get());
    }
    // The sort must be stable: entries of the same day keep their recording order, on which the
    // running balance in grand_livre depends.
    std::stable_sort(choisies.begin(), choisies.end(),
                     [](const Ecriture *a, const Ecriture *b) { return a->date < b->date; });
    return choisies;
}

GrandLivre MoteurComptable::grand_livre(const QString &code_compte,
                                        const std::optional<QDate> &date_debut,
                                        const std::optional<QDate> &date_fin) const {
    const CompteRef compte = compte_existant(code_compte);
    GrandLivre livre{{compte->code, compte->libelle, compte->nature}, {}, 0};
    // The running balance starts at zero for the period asked for; neither carried totals nor
    // movements before date_debut enter it.
    qint64 solde = 0;
    for (const Ecriture *e : ecritures_par_date(date_debut, date_fin))
        for (const LigneEcriture &l : e->lignes) {
            if (l.compte != code_compte) continue;
            // Counted as debit minus credit whatever the account's nature: 500 debit then 200
            // credit gives 500, then 300. For a PASSIF account this is the opposite sign to
            // calculer_solde.
            solde += l.debit != 0 ? l.debit : -l.credit;
            livre.mouvements.push_back({e->date, e->journal, e->piece, e->libelle, l.debit, l.credit, solde});
        }
    livre.solde_final = solde;
    return livre;
}

std::vector<LigneJournal> MoteurComptable::journal_general(const std::optional<QDate> &date_debut,
                                                           const std::optional<QDate> &date_fin) const {
    std::vector<LigneJournal> lignes;
    for (const Ecriture *e : ecritures_par_date(date_debut, date_fin))
        for (const LigneEcriture &l : e->lignes)
            lignes.push_back({e->date, e->journal, e->piece, e->libelle, l.compte, l.debit, l.credit});
    return lignes;
}

qint64 MoteurComptable::solde_client(const Tiers &tiers, const std::optional<QDate> &date_fin) const {
    // Gives the balance of the whole account, so third parties posted to the same account get the
    // same figure. An account missing from the chart throws.
    return calculer_solde_compte(tiers.compte, date_fin);
}

std::vector<MouvementCompte> MoteurComptable::get_ecritures_par_compte(const QString &code_compte) const {
    // Passing no start date means the full history is wanted, so this throws as soon as
    // debut_memoire is set.
    verifier_mouvements_disponibles(std::nullopt);
    std::vector<MouvementCompte> rows;
    // The code is not looked up in the chart: an unknown one gives an empty list, where
    // grand_livre would throw.
    for (const EcritureRef &e : ecritures)
        for (const LigneEcriture &l : e->lignes)
            if (l.compte == code_compte)
                rows.push_back({e->date, e->libelle, e->journal, e->piece, l.debit, l.credit});
    std::stable_sort(rows.begin(), rows.end(),
                     [](const MouvementCompte &a, const MouvementCompte &b) { return a.date < b.date; });
    return rows;
}

// Covers the entries in memory alone; carried totals are not counted. An account used on several
// lines counts once in comptes_utilises.
StatistiquesMoteur MoteurComptable::get_statistiques() const {
    StatistiquesMoteur s;
    QSet<QString> codes;
    for (const EcritureRef &e : ecritures) {
        s.total_debit += e->total_debit();
        s.total_credit += e->total_credit();
        s.total_lignes += static_cast<qint64>(e->lignes.size());
        for (const LigneEcriture &l : e->lignes) codes.insert(l.compte);
    }
    s.total_ecritures = static_cast<qint64>(ecritures.size());
    s.exercice = exercice->code;
    s.exercice_ouvert = !exercice->cloture;
    s.comptes_utilises = codes.size();
    return s;
}

}  // namespace comptabilite_pelvor::noyau
