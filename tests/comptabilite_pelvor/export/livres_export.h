#pragma once
// A small book for the export tests over the small test chart (posting
// accounts 10, 401, 411, 4111, 521, 571, 601 and 701, labels "Compte <code>"):
// entries placed in the engine as a store's reload does, in a recording
// order that differs from the date order.

#include "comptabilite_pelvor/comptabilite_pelvor.h"
#include "comptabilite_pelvor/plan_test.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace livres_export {

using namespace comptabilite_pelvor;

inline std::shared_ptr<syscohada::ChargeurPlanComptable> plan() {
    static const auto chargeur = plan_test::charge();
    return chargeur;
}

struct Livres {
    std::shared_ptr<Exercice> exercice = std::make_shared<Exercice>(Exercice::annee_civile(2026));
    MoteurComptable moteur{plan(), exercice};

    void placer(const QDate &date, const QString &libelle, std::vector<LigneEcriture> lignes,
                const QString &journal = QStringLiteral("OD"), std::optional<QString> piece = std::nullopt) {
        moteur.ecritures.push_back(std::make_shared<Ecriture>(date, libelle, std::move(lignes), journal, piece));
    }
};

inline LigneEcriture D(const char *compte, qint64 m) { return LigneEcriture::au_debit(compte, m); }
inline LigneEcriture C(const char *compte, qint64 m) { return LigneEcriture::au_credit(compte, m); }

// Four entries of January 2026; the purchase is recorded after the sale but
// dated before it, the receipt shares the sale's date and follows it.
inline void petit_livre(Livres &l) {
    l.placer(QDate(2026, 1, 5), QStringLiteral("Apport"), {D("571", 100000), C("10", 100000)});
    l.placer(QDate(2026, 1, 10), QStringLiteral("Vente comptoir"), {D("411", 59000), C("701", 59000)},
             QStringLiteral("VT"), QStringLiteral("VTE-1"));
    l.placer(QDate(2026, 1, 8), QStringLiteral("Achat marchandises"), {D("601", 20000), C("401", 20000)},
             QStringLiteral("AC"), QStringLiteral("ACH-1"));
    l.placer(QDate(2026, 1, 10), QStringLiteral("Règlement client"), {D("571", 59000), C("411", 59000)},
             QStringLiteral("TR"), QStringLiteral(""));
}

inline QByteArray contenu(const QString &chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void ecrire_fichier(const QString &chemin, const QByteArray &octets) {
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly)) f.write(octets);
}

}  // namespace livres_export
