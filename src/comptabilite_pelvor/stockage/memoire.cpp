/*
 * Keeps the whole books in memory, in one keyed collection per kind of record, and answers queries
 * by scanning them. Saves place a copy under the record's code or id, and reads hand out copies,
 * so callers hold no pointer into the store. Entry queries by period, account, journal or piece
 * share one filter-and-sort step, while the full listings keep the collection's own order. Nothing
 * reaches a disk until an export is asked for, and an import replaces the contents in one go from
 * a second store. The standard journals are put in place at construction and again when the store
 * is emptied.
 */
#include "comptabilite_pelvor/stockage/memoire.h"

#include "comptabilite_pelvor/stockage/document_json.h"

#include <QSet>
#include <algorithm>

namespace comptabilite_pelvor::stockage {

namespace {
// Turns the pointer from a lookup into a value: null becomes none, and a found record is copied so
// that later changes to the store do not reach the caller.
template <class T>
std::optional<T> copie(const T *v) {
    return v ? std::optional<T>(*v) : std::nullopt;
}

// Keeps the collection's order and copies only the records that pass, so garder sees the stored
// record itself and should not change anything.
template <class T, class Garder>
std::vector<T> filtrer(const CollectionOrdonnee<T> &c, Garder garder) {
    std::vector<T> resultat;
    for (const auto &[cle, v] : c.elements())
        if (garder(v)) resultat.push_back(v);
    return resultat;
}

template <class T>
std::vector<T> tous(const CollectionOrdonnee<T> &c) {
    return filtrer(c, [](const T &) { return true; });
}

// Only places the standard journals by code and removes nothing, so a caller wanting these alone
// must empty the collection first.
void remettre_journaux_standards(CollectionOrdonnee<Journal> &journaux) {
    for (const Journal &j : modeles::JOURNAUX_STANDARDS()) journaux.placer(j.code, j);
}
}  // namespace

// Because the journals are here from construction, initialiser has nothing left to do.
StockageMemoire::StockageMemoire() { remettre_journaux_standards(journaux); }

Compte StockageMemoire::sauvegarder_compte(const Compte &compte) {
    comptes.placer(compte.code, compte);
    return compte;
}

std::optional<Compte> StockageMemoire::obtenir_compte(const QString &code) {
    return copie(comptes.trouver(code));
}

std::vector<Compte> StockageMemoire::obtenir_tous_comptes() { return tous(comptes); }

std::vector<Compte> StockageMemoire::obtenir_comptes_par_classe(const QString &classe) {
    return filtrer(comptes, [&](const Compte &c) { return c.classe() == classe; });
}

std::vector<Compte> StockageMemoire::obtenir_comptes_mouvement() {
    return filtrer(comptes, [](const Compte &c) { return c.est_mouvement; });
}

bool StockageMemoire::supprimer_compte(const QString &code) { return comptes.retirer(code); }

Ecriture StockageMemoire::sauvegarder_ecriture(const Ecriture &ecriture) {
    ecritures.placer(ecriture.id, ecriture);
    return ecriture;
}

// Saved one by one in list order: if the same id occurs twice, the later entry stands in the
// store, though the returned list still has both.
std::vector<Ecriture> StockageMemoire::sauvegarder_ecritures(const std::vector<Ecriture> &liste) {
    for (const Ecriture &e : liste) sauvegarder_ecriture(e);
    return liste;
}

std::optional<Ecriture> StockageMemoire::obtenir_ecriture(const QString &id_ecriture) {
    return copie(ecritures.trouver(id_ecriture));
}

// The list of unreadable entries stays empty, since entries are held as objects and never rebuilt
// from a stored form. The readable ones are not sorted by date here.
LectureEcritures StockageMemoire::obtenir_toutes_ecritures() { return {tous(ecritures), {}}; }

template <class Garder>
std::vector<Ecriture> StockageMemoire::ecritures_triees(Garder garder) const {
    std::vector<Ecriture> resultat = filtrer(ecritures, garder);
    // The sort is stable so that entries of the same day keep their order in the collection.
    // Entries A of 5 March, B of 2 March and C of 5 March come out as B, A, C.
    std::stable_sort(resultat.begin(), resultat.end(),
                     [](const Ecriture &a, const Ecriture &b) { return a.date < b.date; });
    return resultat;
}

std::vector<Ecriture> StockageMemoire::obtenir_ecritures_par_periode(const QDate &date_debut,
                                                                     const QDate &date_fin) {
    // No date can satisfy both tests when the start is after the end, so that case needs no check
    // of its own.
    return ecritures_triees(
        [&](const Ecriture &e) { return date_debut <= e.date && e.date <= date_fin; });
}

std::vector<Ecriture> StockageMemoire::obtenir_ecritures_par_compte(const QString &code_compte) {
    return ecritures_triees([&](const Ecriture &e) {
        // Asks whether some line matches instead of walking the matches, so an entry with two
        // lines on 411 is still returned once.
        return std::any_of(e.lignes.begin(), e.lignes.end(),
                           [&](const LigneEcriture &l) { return l.compte == code_compte; });
    });
}

std::vector<Ecriture> StockageMemoire::obtenir_ecritures_par_journal(const QString &code_journal) {
    return ecritures_triees([&](const Ecriture &e) { return e.journal == code_journal; });
}

bool StockageMemoire::supprimer_ecriture(const QString &id_ecriture) {
    return ecritures.retirer(id_ecriture);
}

Exercice StockageMemoire::sauvegarder_exercice(const Exercice &exercice) {
    exercices.placer(exercice.code, exercice);
    return exercice;
}

std::optional<Exercice> StockageMemoire::obtenir_exercice(const QString &code) {
    return copie(exercices.trouver(code));
}

// Decided by the cloture flag alone; the year's dates are not compared with today.
std::optional<Exercice> StockageMemoire::obtenir_exercice_courant() {
    for (const auto &[code, x] : exercices.elements())
        if (!x.cloture) return x;
    return std::nullopt;
}

std::vector<Exercice> StockageMemoire::obtenir_tous_exercices() { return tous(exercices); }

std::optional<Exercice> StockageMemoire::cloturer_exercice(const QString &code) {
    // This pointer leads to the stored year, so closing it changes the store directly with no
    // second save. The caller receives a copy made after the change.
    Exercice *x = exercices.trouver(code);
    if (!x) return std::nullopt;
    x->cloturer();
    return *x;
}

Tiers StockageMemoire::sauvegarder_tiers(const Tiers &t) {
    tiers.placer(t.code, t);
    return t;
}

std::optional<Tiers> StockageMemoire::obtenir_tiers(const QString &code) {
    return copie(tiers.trouver(code));
}

std::vector<Tiers> StockageMemoire::obtenir_tiers_par_type(const QString &type_tiers) {
    return filtrer(tiers, [&](const Tiers &t) { return t.type == type_tiers; });
}

std::vector<Tiers> StockageMemoire::obtenir_tous_tiers() { return tous(tiers); }

bool StockageMemoire::supprimer_tiers(const QString &code) { return tiers.retirer(code); }

Journal StockageMemoire::sauvegarder_journal(const Journal &journal) {
    journaux.placer(journal.code, journal);
    return journal;
}

std::optional<Journal> StockageMemoire::obtenir_journal(const QString &code) {
    return copie(journaux.trouver(code));
}

std::vector<Journal> StockageMemoire::obtenir_tous_journaux() { return tous(journaux); }

bool StockageMemoire::initialiser() { return true; }

bool StockageMemoire::vider() {
    comptes.vider();
    ecritures.vider();
    exercices.vider();
    tiers.vider();
    // Cleared before the standard journals return, so journals that were added by hand go too.
    journaux.vider();
    remettre_journaux_standards(journaux);
    return true;
}

bool StockageMemoire::sauvegarder(const QString &fichier) {
    try {
        // Journals are not in the document and so are not exported. The document is fully composed
        // before the file is opened, so a record that cannot be written leaves an existing file
        // untouched.
        ContenuDocument contenu{tous(comptes), tous(ecritures), tous(exercices), tous(tiers)};
        ecrire_fichier(fichier, ecrire_document(contenu));
        return true;
    } catch (const std::exception &e) {
        // Failures from composing and from writing both end here, which is how the method keeps to
        // its rule of returning false instead of throwing.
        signaler_echec_sauvegarde(message_erreur(e));
        return false;
    }
}

bool StockageMemoire::charger(const QString &fichier) {
    try {
        // The whole document is read into a fresh store first, so a file that
        // fails anywhere leaves this one as it was.
        const ContenuDocument contenu = lire_document(lire_fichier(fichier));
        StockageMemoire neuf;
        for (const Compte &c : contenu.comptes) neuf.sauvegarder_compte(c);
        for (const Exercice &x : contenu.exercices) neuf.sauvegarder_exercice(x);
        for (const Tiers &t : contenu.tiers) neuf.sauvegarder_tiers(t);
        for (const Ecriture &e : contenu.ecritures) neuf.sauvegarder_ecriture(e);
        // Reached only once the new store is filled. The import replaces the contents and does not
        // merge: records missing from the file are gone, and the journals become the standard set
        // that neuf was built with.
        comptes = std::move(neuf.comptes);
        ecritures = std::move(neuf.ecritures);
        exercices = std::move(neuf.exercices);
        tiers = std::move(neuf.tiers);
        journaux = std::move(neuf.journaux);
        return true;
    } catch (const std::exception &e) {
        signaler_echec_chargement(message_erreur(e));
        return false;
    }
}

StatistiquesStockage StockageMemoire::get_statistiques() {
    // The values are matched to the fields by position, and the counts share one type, so swapping
    // two of them would still compile and give wrong figures.
    return {QStringLiteral("memoire"), comptes.size(),   ecritures.size(),
            exercices.size(),          tiers.size(),     journaux.size()};
}

// Debit and credit are summed apart and not netted: 250 debited and 100 credited on 411 give 250
// and 100, not 150. Codes without an earlier line have no key in the result.
QHash<QString, Totaux> StockageMemoire::obtenir_totaux_avant(const QDate &date) {
    QHash<QString, Totaux> totaux;
    for (const auto &[id, e] : ecritures.elements()) {
        // An entry dated exactly on the given date is left out, as it belongs to the later entries
        // and would otherwise be counted twice.
        if (!(e.date < date)) continue;
        for (const LigneEcriture &l : e.lignes) {
            Totaux &t = totaux[l.compte];
            t.debit += l.debit;
            t.credit += l.credit;
        }
    }
    return totaux;
}

QStringList StockageMemoire::obtenir_pieces_commencant_par(const QString &prefixe) {
    QStringList pieces;
    // The set answers quickly whether a piece was already seen, while the list keeps the order of
    // first appearance, which a QSet would not.
    QSet<QString> vues;
    for (const auto &[id, e] : ecritures.elements())
        if (e.piece && e.piece->startsWith(prefixe) && !vues.contains(*e.piece)) {
            vues.insert(*e.piece);
            pieces.append(*e.piece);
        }
    return pieces;
}

std::vector<Ecriture> StockageMemoire::obtenir_ecritures_par_piece(const QString &piece) {
    // An entry without a piece compares unequal to any text, so it is never selected.
    return ecritures_triees([&](const Ecriture &e) { return e.piece == piece; });
}

bool StockageMemoire::sauvegarder_ecriture_si_piece_absente(const Ecriture &ecriture) {
    // The scan is skipped without a piece, because two absent optionals compare equal and the
    // first entry lacking one would block the save.
    if (ecriture.piece)
        for (const auto &[id, e] : ecritures.elements())
            if (e.piece == ecriture.piece) return false;
    sauvegarder_ecriture(ecriture);
    return true;
}

}  // namespace comptabilite_pelvor::stockage
