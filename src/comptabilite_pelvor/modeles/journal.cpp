/*
 * Builds journal records and supplies the shared list of standard ones.
 */
#include "comptabilite_pelvor/modeles/journal.h"

namespace comptabilite_pelvor::modeles {

Journal::Journal(QString code_, QString libelle_, QString type_journal_, bool actif_)
    : code(std::move(code_)), libelle(std::move(libelle_)),
      type_journal(std::move(type_journal_)), actif(actif_) {}

QString Journal::texte() const { return code + QStringLiteral(" - ") + libelle; }

const QList<Journal> &JOURNAUX_STANDARDS() {
    // Built on the first call and kept for the life of the program, so callers may hold the
    // returned reference. Being a local static, it does not depend on the initialisation order of
    // globals in other source files.
    static const QList<Journal> journaux{
        Journal(QStringLiteral("AC"), QStringLiteral("Achats"), QStringLiteral("ACHATS")),
        Journal(QStringLiteral("VN"), QStringLiteral("Ventes"), QStringLiteral("VENTES")),
        Journal(QStringLiteral("BQ"), QStringLiteral("Banque"), QStringLiteral("BANQUE")),
        Journal(QStringLiteral("CA"), QStringLiteral("Caisse"), QStringLiteral("CAISSE")),
        Journal(QStringLiteral("OD"), QStringLiteral("Opérations Diverses"), QStringLiteral("OD")),
    };
    return journaux;
}

}  // namespace comptabilite_pelvor::modeles
