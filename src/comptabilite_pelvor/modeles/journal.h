#pragma once
// A journal of the books and the five standard journals the stores seed with.
// Entries name their journal by code only; nothing checks it against these.

#include <QList>
#include <QString>

namespace comptabilite_pelvor::modeles {

struct Journal {
    QString code;
    QString libelle;
    QString type_journal;  // ACHATS, VENTES, BANQUE, CAISSE, OD
    bool actif = true;

    Journal(QString code, QString libelle, QString type_journal, bool actif = true);

    bool operator==(const Journal &) const = default;

    bool est_achats() const { return type_journal == QLatin1String("ACHATS"); }
    bool est_ventes() const { return type_journal == QLatin1String("VENTES"); }
    bool est_banque() const { return type_journal == QLatin1String("BANQUE"); }
    bool est_caisse() const { return type_journal == QLatin1String("CAISSE"); }
    bool est_od() const { return type_journal == QLatin1String("OD"); }

    QString texte() const;  // "code - libelle"
};

// AC, VN, BQ, CA, OD in this order; built once, never changed.
const QList<Journal> &JOURNAUX_STANDARDS();

}  // namespace comptabilite_pelvor::modeles
