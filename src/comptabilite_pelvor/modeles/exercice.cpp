/*
 * Holds the bounds and the open or closed state of a fiscal year; cloturer and rouvrir change the
 * flag and the closing date together.
 */
#include "comptabilite_pelvor/modeles/exercice.h"

namespace comptabilite_pelvor::modeles {

Exercice::Exercice(QString code_, QDate date_debut_, QDate date_fin_, bool cloture_,
                   std::optional<QDate> date_cloture_)
    : code(std::move(code_)), date_debut(date_debut_), date_fin(date_fin_), cloture(cloture_),
      date_cloture(date_cloture_) {}

Exercice Exercice::annee_civile(int annee) {
    return Exercice(QString::number(annee), QDate(annee, 1, 1), QDate(annee, 12, 31), false);
}

bool Exercice::contient_date(const QDate &date_a_verifier) const {
    // Both bounds belong to the year: for 2026, 1 January and 31 December are accepted and 1
    // January 2027 is not.
    if (!(date_debut <= date_a_verifier)) return false;
    return date_a_verifier <= date_fin;
}

void Exercice::cloturer(std::optional<QDate> date) {
    cloture = true;
    // Closing a year that is already closed replaces its earlier closing date.
    date_cloture = date ? *date : QDate::currentDate();
}

void Exercice::rouvrir() {
    cloture = false;
    date_cloture.reset();
}

QString Exercice::texte() const {
    return QStringLiteral("Exercice %1 (%2 - %3)")
        .arg(code, date_debut.toString(Qt::ISODate), date_fin.toString(Qt::ISODate));
}

}  // namespace comptabilite_pelvor::modeles
