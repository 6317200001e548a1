/*
 * Checks accounting input and answers each call with a verdict that carries the message of the
 * first failed test. An entry goes through date, label, lines and then balance, stopping at the
 * first refusal, so the later steps can rely on the earlier ones. Two helpers read amounts: a
 * strict one for the sign tests on each line and a converting one for the totals. Both throw
 * ErreurValeur on a value they can't use, so a caller must expect an exception as well as a
 * refusal. The account chart, fixed at construction, is the only data kept between calls.
 */
#include "core/services/comptabilite/validators.h"

#include "comptabilite_pelvor/utils/erreurs.h"

namespace comptabilite {

using comptabilite_pelvor::ErreurValeur;

namespace {

ResultatValidation refus(const QString& message)
{
    return {false, message};
}

// Accepts ASCII digits only, so digits of other scripts are refused. An empty text returns true,
// which is why both callers test for emptiness first.
bool chiffres_seulement(const QString& texte)
{
    for (const QChar c : texte)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// An amount as given, compared with 0 before any conversion: a text is the
// wrong kind of input here.
double montant_brut(const QVariantMap& ligne, const QString& cle)
{
    const auto it = ligne.constFind(cle);
    // Only an absent key counts as 0; a key present with a null value has none of the types below
    // and throws.
    if (it == ligne.constEnd())
        return 0.0;
    const QVariant& v = it.value();
    const int type = v.typeId();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double ||
        type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::Float)
        return v.toDouble();
    throw ErreurValeur(QStringLiteral("Montant non numérique pour « %1 »").arg(cle));
}

// The balance test converts: a number and a text holding a number both count.
double montant_converti(const QVariantMap& ligne, const QString& cle)
{
    const auto it = ligne.constFind(cle);
    if (it == ligne.constEnd())
        return 0.0;
    // Without this flag an unreadable text would silently count as 0.0 and distort the total.
    bool ok = false;
    const double d = it.value().toDouble(&ok);
    if (!ok)
        throw ErreurValeur(QStringLiteral("Montant illisible pour « %1 »").arg(cle));
    return d;
}

} // namespace

// No chart and an empty chart end up the same: valider_compte then refuses every code.
EcritureValidator::EcritureValidator(std::optional<QSet<QString>> plan_comptable)
    : plan(plan_comptable.value_or(QSet<QString>{}))
{
}

ResultatValidation EcritureValidator::valider_ecriture(const std::optional<QDate>& date_ecriture,
                                                       const std::optional<QString>& libelle,
                                                       const std::vector<QVariantMap>& lignes) const
{
    if (!_valider_date(date_ecriture))
        return refus(QStringLiteral("Date invalide"));
    if (!_valider_libelle(libelle))
        return refus(QStringLiteral("Libellé invalide ou vide"));
    // The refusal is passed on unchanged because it names the faulty line. Running this before the
    // balance also means a text amount throws here and never reaches the converting sum.
    if (const ResultatValidation r = _valider_lignes(lignes); !r.est_valide)
        return r;
    if (!_valider_equilibre(lignes))
        return refus(QStringLiteral("L'écriture n'est pas équilibrée (total débit ≠ total crédit)"));
    return {};
}

bool EcritureValidator::_valider_date(const std::optional<QDate>& date_ecriture) const
{
    // The order matters: the optional is dereferenced only once known to hold a date. Today is
    // accepted, tomorrow is not.
    return date_ecriture && date_ecriture->isValid() && *date_ecriture <= QDate::currentDate();
}

bool EcritureValidator::_valider_libelle(const std::optional<QString>& libelle) const
{
    return libelle && !libelle->trimmed().isEmpty();
}

ResultatValidation EcritureValidator::_valider_lignes(const std::vector<QVariantMap>& lignes) const
{
    if (lignes.empty())
        return refus(QStringLiteral("Aucune ligne d'écriture"));
    if (lignes.size() < 2)
        return refus(QStringLiteral("Une écriture doit avoir au moins 2 lignes"));
    // Counted from 1, for the message shown to the user.
    int numero = 0;
    for (const QVariantMap& l : lignes) {
        ++numero;
        const double debit = montant_brut(l, QStringLiteral("debit"));
        const double credit = montant_brut(l, QStringLiteral("credit"));
        if (debit < 0 || credit < 0)
            return refus(QStringLiteral("Ligne %1: les montants doivent être positifs").arg(numero));
        // A line with both amounts at 0 passes; only two positive amounts are refused.
        if (debit > 0 && credit > 0)
            return refus(QStringLiteral("Ligne %1: ne peut pas avoir débit ET crédit").arg(numero));
    }
    return {};
}

bool EcritureValidator::_valider_equilibre(const std::vector<QVariantMap>& lignes) const
{
    double total_debit = 0.0;
    double total_credit = 0.0;
    for (const QVariantMap& l : lignes) {
        total_debit += montant_converti(l, QStringLiteral("debit"));
        total_credit += montant_converti(l, QStringLiteral("credit"));
    }
    const double ecart = total_debit - total_credit;
    // The tolerance absorbs binary rounding: debits of 0.1 and 0.2 against a credit of 0.3 differ
    // by a tiny fraction and pass, while a gap of 1 fails.
    return (ecart < 0 ? -ecart : ecart) < 0.01;
}

bool EcritureValidator::valider_compte(const std::optional<QString>& code_compte) const
{
    return code_compte && !code_compte->isEmpty() && plan.contains(*code_compte);
}

ResultatValidation CompteValidator::valider_code(const std::optional<QString>& code)
{
    if (!code || code->isEmpty())
        return refus(QStringLiteral("Code compte vide"));
    if (!chiffres_seulement(*code))
        return refus(QStringLiteral("Le code doit contenir uniquement des chiffres"));
    // Empty and non-digit codes are already gone, so the size is the digit count: 601000 passes,
    // 6010001 does not.
    if (code->size() > 6)
        return refus(QStringLiteral("Le code doit avoir entre 1 et 6 chiffres"));
    return {};
}

ResultatValidation CompteValidator::valider_libelle(const std::optional<QString>& libelle)
{
    if (!libelle || libelle->trimmed().isEmpty())
        return refus(QStringLiteral("Libellé vide"));
    if (libelle->size() < 2)
        return refus(QStringLiteral("Libellé trop court"));
    return {};
}

ResultatValidation CompteValidator::valider_nature(const QString& nature)
{
    // Built once, and matched exactly, case included: "actif" is refused. The message below
    // repeats the list by hand, so change both together.
    static const QStringList natures{QStringLiteral("ACTIF"),   QStringLiteral("PASSIF"), QStringLiteral("CHARGE"),
                                     QStringLiteral("PRODUIT"), QStringLiteral("MIXTE"),  QStringLiteral("NEUTRE")};
    if (!natures.contains(nature))
        return refus(QStringLiteral("Nature invalide. Doit être parmi ['ACTIF', 'PASSIF', 'CHARGE', 'PRODUIT', "
                                    "'MIXTE', 'NEUTRE']"));
    return {};
}

ResultatValidation ExerciceValidator::valider_code(const std::optional<QString>& code)
{
    if (!code || code->isEmpty())
        return refus(QStringLiteral("Code exercice vide"));
    if (!chiffres_seulement(*code))
        return refus(QStringLiteral("Le code doit être une année (ex: 2026)"));
    // Long runs of digits are no year either.
    bool ok = false;
    const qint64 annee = code->toLongLong(&ok);
    // Next year is allowed: during 2026 the code 2027 passes and 2028 is refused.
    const int limite = QDate::currentDate().year() + 1;
    // A digit run too long for 64 bits clears ok, so it gets the same refusal as a year out of
    // range.
    if (!ok || annee < 2000 || annee > limite)
        return refus(QStringLiteral("Année invalide. Doit être entre 2000 et %1").arg(limite));
    return {};
}

ResultatValidation ExerciceValidator::valider_periode(const QDate& date_debut, const QDate& date_fin)
{
    // Equal dates are refused too. Past this test the difference of years below can't be negative.
    if (date_debut >= date_fin)
        return refus(QStringLiteral("La date de début doit être antérieure à la date de fin"));
    if (date_fin.year() - date_debut.year() > 1)
        return refus(QStringLiteral("Un exercice ne peut pas dépasser 12 mois"));
    return {};
}

} // namespace comptabilite
