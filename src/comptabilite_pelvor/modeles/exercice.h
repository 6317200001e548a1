#pragma once
// One fiscal year. Plain data: nothing is checked at construction. The engine
// and its owner share one year object, so closing it takes effect at once.

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace comptabilite_pelvor::modeles {

struct Exercice {
    QString code;
    QDate date_debut;
    QDate date_fin;
    bool cloture = false;
    std::optional<QDate> date_cloture;

    Exercice(QString code, QDate date_debut, QDate date_fin, bool cloture = false,
             std::optional<QDate> date_cloture = std::nullopt);

    // The calendar year of `annee`, open: code "2026", 1 January to 31 December.
    static Exercice annee_civile(int annee);

    bool operator==(const Exercice &) const = default;

    bool est_ouvert() const { return !cloture; }
    bool contient_date(const QDate &date_a_verifier) const;
    void cloturer(std::optional<QDate> date_cloture = std::nullopt);
    void rouvrir();

    QString texte() const;  // "Exercice 2026 (2026-01-01 - 2026-12-31)"
};

using ExerciceRef = std::shared_ptr<Exercice>;

}  // namespace comptabilite_pelvor::modeles
