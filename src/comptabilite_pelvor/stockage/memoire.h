/*
 * Pairs a generic keyed container with an implementation of the storage interface that holds one
 * such container per kind of record. In the container, a hash maps a key to a rank and a vector
 * holds the records at those ranks, so a lookup costs one hash probe while a walk of the vector
 * follows saving order. Both structures change together in every mutating method, since a rank
 * that no longer matches the vector would return another key's record. The store exposes its
 * containers publicly, whereas its interface methods hand results back by value.
 */
#pragma once
// Stockage en mémoire: the store that keeps the books in the process, for
// trials and small volumes, with the accounting JSON document as its file.
// Each collection keeps its keys in the order they were first saved.

#include "comptabilite_pelvor/stockage/base.h"

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace comptabilite_pelvor::stockage {

// Records by key in first-saved order: a vector plus an index. Saving a key
// again replaces its record in place; a key removed and saved again goes last.
template <class T>
class CollectionOrdonnee {
public:
    // Takes the record by value so that a caller can move it in. Replacing leaves the rank alone:
    // with A, B, C stored, placing A again keeps it at rank 0.
    void placer(const QString &cle, T valeur) {
        auto it = position_.constFind(cle);
        if (it != position_.constEnd()) {
            elements_[static_cast<size_t>(*it)].second = std::move(valeur);
            return;
        }
        // The size before the append is the new record's rank, so this line has to precede
        // emplace_back: with two records stored, the third gets rank 2.
        position_.insert(cle, static_cast<qsizetype>(elements_.size()));
        elements_.emplace_back(cle, std::move(valeur));
    }
    // Gives nullptr for an unknown key. The pointer aims into the vector, so a later placer of a
    // new key, a retirer or a vider can leave it dangling.
    const T *trouver(const QString &cle) const {
        auto it = position_.constFind(cle);
        return it == position_.constEnd() ? nullptr : &elements_[static_cast<size_t>(*it)].second;
    }
    // The const_cast is legitimate because this overload runs on a non-const object. Editing a
    // record through the pointer does not re-key it, even if its own code changes.
    T *trouver(const QString &cle) {
        return const_cast<T *>(static_cast<const CollectionOrdonnee *>(this)->trouver(cle));
    }
    bool retirer(const QString &cle) {
        auto it = position_.constFind(cle);
        if (it == position_.constEnd()) return false;
        // The rank is copied out first because removing the key from the hash invalidates the
        // iterator.
        const auto rang = static_cast<size_t>(*it);
        elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(rang));
        position_.remove(cle);
        // Records after the gap slid down one place, so their ranks are rewritten: removing B from
        // A, B, C moves C from 2 to 1. The cost grows with the number of records behind the
        // removed one.
        for (size_t i = rang; i < elements_.size(); ++i)
            position_[elements_[i].first] = static_cast<qsizetype>(i);
        return true;
    }
    void vider() {
        elements_.clear();
        position_.clear();
    }
    qsizetype size() const { return static_cast<qsizetype>(elements_.size()); }
    // A reference to the live vector, not a copy: adding or removing records while looping over it
    // invalidates the loop's iterators.
    const std::vector<std::pair<QString, T>> &elements() const { return elements_; }

private:
    std::vector<std::pair<QString, T>> elements_;
    // For every key k held here, elements_[position_[k]].first equals k, and both containers have
    // the same size.
    QHash<QString, qsizetype> position_;
};

class StockageMemoire : public StockageInterface {
public:
    // Empty, with the five standard journals.
    StockageMemoire();

    CollectionOrdonnee<Compte> comptes;
    CollectionOrdonnee<Ecriture> ecritures;
    CollectionOrdonnee<Exercice> exercices;
    CollectionOrdonnee<Tiers> tiers;
    CollectionOrdonnee<Journal> journaux;

    Compte sauvegarder_compte(const Compte &compte) override;
    std::optional<Compte> obtenir_compte(const QString &code) override;
    std::vector<Compte> obtenir_tous_comptes() override;
    std::vector<Compte> obtenir_comptes_par_classe(const QString &classe) override;
    std::vector<Compte> obtenir_comptes_mouvement() override;
    bool supprimer_compte(const QString &code) override;

    Ecriture sauvegarder_ecriture(const Ecriture &ecriture) override;
    std::vector<Ecriture> sauvegarder_ecritures(const std::vector<Ecriture> &ecritures) override;
    std::optional<Ecriture> obtenir_ecriture(const QString &id_ecriture) override;
    LectureEcritures obtenir_toutes_ecritures() override;
    std::vector<Ecriture> obtenir_ecritures_par_periode(const QDate &date_debut,
                                                        const QDate &date_fin) override;
    std::vector<Ecriture> obtenir_ecritures_par_compte(const QString &code_compte) override;
    std::vector<Ecriture> obtenir_ecritures_par_journal(const QString &code_journal) override;
    bool supprimer_ecriture(const QString &id_ecriture) override;

    Exercice sauvegarder_exercice(const Exercice &exercice) override;
    std::optional<Exercice> obtenir_exercice(const QString &code) override;
    std::optional<Exercice> obtenir_exercice_courant() override;
    std::vector<Exercice> obtenir_tous_exercices() override;
    std::optional<Exercice> cloturer_exercice(const QString &code) override;

    Tiers sauvegarder_tiers(const Tiers &tiers) override;
    std::optional<Tiers> obtenir_tiers(const QString &code) override;
    std::vector<Tiers> obtenir_tiers_par_type(const QString &type_tiers) override;
    std::vector<Tiers> obtenir_tous_tiers() override;
    bool supprimer_tiers(const QString &code) override;

    Journal sauvegarder_journal(const Journal &journal) override;
    std::optional<Journal> obtenir_journal(const QString &code) override;
    std::vector<Journal> obtenir_tous_journaux() override;

    bool initialiser() override;
    bool vider() override;
    // The accounting JSON document. A failed load leaves the store as it was.
    bool sauvegarder(const QString &fichier) override;
    bool charger(const QString &fichier) override;
    StatistiquesStockage get_statistiques() override;

    QHash<QString, Totaux> obtenir_totaux_avant(const QDate &date) override;
    QStringList obtenir_pieces_commencant_par(const QString &prefixe) override;
    std::vector<Ecriture> obtenir_ecritures_par_piece(const QString &piece) override;
    bool sauvegarder_ecriture_si_piece_absente(const Ecriture &ecriture) override;

private:
    template <class Garder>
    std::vector<Ecriture> ecritures_triees(Garder garder) const;
};

}  // namespace comptabilite_pelvor::stockage
