/*
 * Builds entries and lines that already satisfy the shape checks, and draws identifiers that stay
 * text in a database. The constructors throw before an object exists, so the totals can add up
 * lines without testing them again. Balance between debit and credit is not enforced here:
 * est_equilibree merely compares the two sums.
 */
#include "comptabilite_pelvor/modeles/ecriture.h"

#include "comptabilite_pelvor/utils/erreurs.h"

#include <QSet>
#include <QUuid>

namespace comptabilite_pelvor::modeles {

LigneEcriture::LigneEcriture(QString compte_, qint64 debit_, qint64 credit_,
                             std::optional<QString> libelle_)
    : compte(std::move(compte_)), debit(debit_), credit(credit_), libelle(std::move(libelle_)) {
    // Both amounts at zero pass; such a line then reads as CREDIT in sens(), with a montant() of
    // 0.
    if (debit != 0 && credit != 0)
        throw ErreurValeur(QStringLiteral("Une ligne ne peut pas avoir à la fois débit et crédit"));
    if (debit < 0 || credit < 0)
        throw ErreurValeur(QStringLiteral("Les montants doivent être positifs"));
}

LigneEcriture LigneEcriture::au_debit(QString compte, qint64 montant,
                                      std::optional<QString> libelle) {
    return LigneEcriture(std::move(compte), montant, 0, std::move(libelle));
}

LigneEcriture LigneEcriture::au_credit(QString compte, qint64 montant,
                                       std::optional<QString> libelle) {
    return LigneEcriture(std::move(compte), 0, montant, std::move(libelle));
}

QString LigneEcriture::sens() const {
    return debit != 0 ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT");
}

// Allows one "e" at most, and never at either end: "12e4" reads as a number, while "e124", "124e",
// "1e2e" and "12a4" do not. The length is not checked.
bool identifiant_lu_comme_nombre(const QString &chiffres32) {
    qsizetype e = -1;
    for (qsizetype i = 0; i < chiffres32.size(); ++i) {
        const QChar c = chiffres32.at(i);
        if (c.isDigit()) continue;
        if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && e < 0) {
            e = i;
            continue;
        }
        return false;
    }
    // Digits only, or digits on both sides of the one "e".
    return e < 0 || (e > 0 && e + 1 < chiffres32.size());
}

// Draws again until the hex form holds a letter that rules out a number; nearly every draw passes
// the first time.
QString nouvel_identifiant_ecriture() {
    for (;;) {
        const QUuid u = QUuid::createUuid();
        if (!identifiant_lu_comme_nombre(QString::fromLatin1(u.toRfc4122().toHex())))
            return u.toString(QUuid::WithoutBraces).toLower();
    }
}

Ecriture::Ecriture(QDate date_, QString libelle_, std::vector<LigneEcriture> lignes_,
                   QString journal_, std::optional<QString> piece_, std::optional<QString> id_,
                   std::optional<QDate> date_creation_)
    : date(date_), libelle(std::move(libelle_)), lignes(std::move(lignes_)),
      journal(std::move(journal_)), piece(std::move(piece_)),
      id(id_ ? std::move(*id_) : nouvel_identifiant_ecriture()),
      date_creation(date_creation_ ? *date_creation_ : QDate::currentDate()) {
    // Tests the member, since the parameter lignes_ was emptied by the move above.
    if (lignes.size() < 2)
        throw ErreurValeur(QStringLiteral("Une écriture doit avoir au moins 2 lignes"));
}

qint64 Ecriture::total_debit() const {
    qint64 total = 0;
    for (const LigneEcriture &l : lignes) total += l.debit;
    return total;
}

qint64 Ecriture::total_credit() const {
    qint64 total = 0;
    for (const LigneEcriture &l : lignes) total += l.credit;
    return total;
}

// Codes come out in order of first use: lines on 601, 445, 601 give 601, 445.
QStringList Ecriture::comptes() const {
    QSet<QString> vus;
    QStringList codes;
    for (const LigneEcriture &l : lignes)
        if (!vus.contains(l.compte)) {
            vus.insert(l.compte);
            codes << l.compte;
        }
    return codes;
}

}  // namespace comptabilite_pelvor::modeles
