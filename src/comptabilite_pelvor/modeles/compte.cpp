/*
 * Answers questions about an account from its code prefix, type and nature alone, and keeps
 * accounts in an indexed list. The sign of a balance hangs on one test, nature_debitrice, which
 * both get_solde_normal and calculer_solde use, so the two cannot disagree on what counts as a
 * debit account. ComptesOrdonnes pairs a vector, which holds the order, with a hash from code to
 * position in that vector.
 */
#include "comptabilite_pelvor/modeles/compte.h"

#include <QStringList>

namespace comptabilite_pelvor::modeles {

namespace {
bool commence_par_un(const QString &code, const QStringList &prefixes) {
    for (const QString &p : prefixes)
        if (code.startsWith(p)) return true;
    return false;
}
bool nature_debitrice(const QString &nature) {
    return nature == QLatin1String("ACTIF") || nature == QLatin1String("CHARGE");
}
}  // namespace

const QStringList &prefixes_tiers() {
    static const QStringList p{"40", "41", "42", "43", "44", "45"};
    return p;
}

const QStringList &prefixes_tva() {
    // Each of these also starts with "44", so an account that passes est_tva passes est_lettrable
    // too.
    static const QStringList p{"443", "444", "445"};
    return p;
}

Compte::Compte(QString code_, QString libelle_, QString nature_, QString sens_,
               std::optional<QString> parent_, int niveau_, QString type_, bool est_mouvement_,
               QString categorie_, bool actif_)
    : code(std::move(code_)), libelle(std::move(libelle_)), nature(std::move(nature_)),
      sens(std::move(sens_)), parent(std::move(parent_)), niveau(niveau_), type(std::move(type_)),
      est_mouvement(est_mouvement_), categorie(std::move(categorie_)), actif(actif_) {}

QString Compte::classe() const { return code.isEmpty() ? QString() : code.left(1); }

bool Compte::est_agrege() const {
    return type == QLatin1String("classe") || type == QLatin1String("groupe");
}

bool Compte::est_lettrable() const { return commence_par_un(code, prefixes_tiers()); }

bool Compte::est_tva() const { return commence_par_un(code, prefixes_tva()); }

QString Compte::get_solde_normal() const {
    if (nature_debitrice(nature)) return QStringLiteral("DEBIT");
    if (nature == QLatin1String("PASSIF") || nature == QLatin1String("PRODUIT"))
        return QStringLiteral("CREDIT");
    return QStringLiteral("MIXTE");
}

qint64 Compte::calculer_solde(qint64 total_debit, qint64 total_credit) const {
    // Natures other than ACTIF and CHARGE, MIXTE and NEUTRE included, are signed credit minus
    // debit: 500 debit and 200 credit give 300 for ACTIF but -300 for PASSIF or MIXTE.
    return nature_debitrice(nature) ? total_debit - total_credit : total_credit - total_debit;
}

QString Compte::texte() const { return code + QStringLiteral(" - ") + libelle; }

void ComptesOrdonnes::inserer(CompteRef compte) {
    // Copied before the pointer is moved into the vector, because the code is still needed as the
    // hash key.
    const QString code = compte->code;
    auto it = position_.constFind(code);
    if (it != position_.constEnd()) {
        ordre_[static_cast<size_t>(*it)] = std::move(compte);
        return;
    }
    position_.insert(code, static_cast<qsizetype>(ordre_.size()));
    ordre_.push_back(std::move(compte));
}

CompteRef ComptesOrdonnes::value(const QString &code) const {
    auto it = position_.constFind(code);
    // An unknown code gives a null pointer, which callers must test.
    return it == position_.constEnd() ? nullptr : ordre_[static_cast<size_t>(*it)];
}

}  // namespace comptabilite_pelvor::modeles
