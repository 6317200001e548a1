/*
 * Builds small charts of accounts for the accounting tests. Rows written as C++ literals become
 * the JSON document that the chart loader reads, go into a temporary file and come back through
 * the real loader, so a test exercises the same path as a real chart. `charge` runs that whole
 * path; `ecrire` also serves alone, to store hand-written content that the loader should accept or
 * refuse.
 */
#pragma once
// A small chart written to a temporary file, for the accounting tests.

#include "comptabilite_pelvor/syscohada/chargeur.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

namespace plan_test {

// The pointers are not owned; string literals suit them because they outlive any chart built from
// the row.
struct Ligne {
    const char *code;
    const char *nature;
    const char *parent;  // nullptr: root
    int niveau;
    bool mouvement;
};

// 1 > 10; 4 > 40 > 401, 4 > 41 > 411 > 4111; 5 > 52 > 521, 5 > 57 > 571;
// 6 > 60 > 601; 7 > 70 > 701. "10" is a posting account at level 2.
inline const std::vector<Ligne> &lignes_standard() {
    static const std::vector<Ligne> l{
        {"1", "PASSIF", nullptr, 1, false},  {"10", "PASSIF", "1", 2, true},
        {"4", "MIXTE", nullptr, 1, false},   {"40", "PASSIF", "4", 2, false},
        {"401", "PASSIF", "40", 3, true},    {"41", "ACTIF", "4", 2, false},
        {"411", "ACTIF", "41", 3, true},     {"4111", "ACTIF", "411", 4, true},
        {"5", "ACTIF", nullptr, 1, false},   {"52", "ACTIF", "5", 2, false},
        {"521", "ACTIF", "52", 3, true},     {"57", "ACTIF", "5", 2, false},
        {"571", "ACTIF", "57", 3, true},     {"6", "CHARGE", nullptr, 1, false},
        {"60", "CHARGE", "6", 2, false},     {"601", "CHARGE", "60", 3, true},
        {"7", "PRODUIT", nullptr, 1, false}, {"70", "PRODUIT", "7", 2, false},
        {"701", "PRODUIT", "70", 3, true},
    };
    return l;
}

inline QJsonObject objet(const Ligne &l) {
    const QString code = QString::fromLatin1(l.code);
    // Label, type and category are derived from the row: "601" at level 3 gives "Compte 601",
    // "compte" and "resultat", since the code starts with 6.
    QJsonObject o{{"code", code},
                  {"libelle", QStringLiteral("Compte ") + code},
                  {"nature", QString::fromLatin1(l.nature)},
                  {"sens", "MIXTE"},
                  {"niveau", l.niveau},
                  {"type", l.niveau == 1   ? "classe"
                           : l.niveau == 2 ? "groupe"
                           : l.niveau == 3 ? "compte"
                                           : "sous_compte"},
                  {"est_mouvement", l.mouvement},
                  {"categorie", code.startsWith('6') || code.startsWith('7') ? "resultat" : "bilan"},
                  {"actif", true}};
    // A root carries an explicit JSON null, not a missing key.
    o.insert("parent", l.parent ? QJsonValue(QString::fromLatin1(l.parent)) : QJsonValue());
    return o;
}

inline QString ecrire(const QTemporaryDir &dir, const QByteArray &contenu,
                      const QString &nom = QStringLiteral("plan_test.json")) {
    const QString chemin = dir.filePath(nom);
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly)) qFatal("écriture du plan de test impossible");
    // The file is flushed and closed when `f` goes out of scope, so the content is complete before
    // a caller opens the path.
    f.write(contenu);
    return chemin;
}

inline QByteArray document(const std::vector<Ligne> &lignes) {
    QJsonArray comptes;
    for (const Ligne &l : lignes) comptes.append(objet(l));
    return QJsonDocument(QJsonObject{{"metadata", QJsonObject{{"nom", "test"}}}, {"comptes", comptes}})
        .toJson();
}

// A loaded loader over `lignes` (the standard test chart by default).
inline std::shared_ptr<comptabilite_pelvor::syscohada::ChargeurPlanComptable> charge(
    const std::vector<Ligne> &lignes = lignes_standard()) {
    // The directory and its file are deleted on return, so loading must happen here; a second
    // charger() on the returned loader would not find its file.
    QTemporaryDir dir;
    auto chargeur = std::make_shared<comptabilite_pelvor::syscohada::ChargeurPlanComptable>(
        ecrire(dir, document(lignes)));
    chargeur->charger();
    return chargeur;
}

}  // namespace plan_test
