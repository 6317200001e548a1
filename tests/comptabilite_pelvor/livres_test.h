#pragma once
// Books over the shipped chart for the services and payment tests: the chart
// is read once per test program, each fixture has its own engine and year.

#include "comptabilite_pelvor/comptabilite_pelvor.h"

#include <QDate>
#include <QStringList>
#include <memory>

namespace livres_test {

using namespace comptabilite_pelvor;

inline std::shared_ptr<ChargeurPlanComptable> plan_livre() {
    static const std::shared_ptr<ChargeurPlanComptable> chargeur = [] {
        auto c = std::make_shared<ChargeurPlanComptable>();
        c->charger();
        return c;
    }();
    return chargeur;
}

// The engine's year is the current calendar year unless one is given, so that
// the payment modes, which date their entries today, can post.
struct Livres {
    std::shared_ptr<Exercice> exercice;
    MoteurComptable moteur;

    explicit Livres(int annee = QDate::currentDate().year())
        : exercice(std::make_shared<Exercice>(Exercice::annee_civile(annee))),
          moteur(plan_livre(), exercice) {}

    // Records a balanced entry straight into the books (the recording gate runs).
    void poster(const QDate &date, std::vector<LigneEcriture> lignes,
                const QString &libelle = QStringLiteral("Opération")) {
        moteur.enregistrer_ecriture(Ecriture(date, libelle, std::move(lignes)));
    }
    // Places an entry in the list without any check (as a store's reload does).
    void placer(const QDate &date, std::vector<LigneEcriture> lignes) {
        moteur.ecritures.push_back(std::make_shared<Ecriture>(date, QStringLiteral("Placée"), std::move(lignes)));
    }
};

// "D:411:1180 C:701:1000": the lines of an entry, for table comparisons.
inline QString lignes_texte(const std::vector<LigneEcriture> &lignes) {
    QStringList t;
    for (const auto &l : lignes)
        t << (l.debit != 0 ? QStringLiteral("D:%1:%2").arg(l.compte).arg(l.debit)
                           : QStringLiteral("C:%1:%2").arg(l.compte).arg(l.credit));
    return t.join(QLatin1Char(' '));
}

inline LigneEcriture D(const char *compte, qint64 m) { return LigneEcriture::au_debit(compte, m); }
inline LigneEcriture C(const char *compte, qint64 m) { return LigneEcriture::au_credit(compte, m); }

}  // namespace livres_test
