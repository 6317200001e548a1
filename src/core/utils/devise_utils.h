#pragma once
// Money as the shop shows it. Amounts are whole FCFA: a computed amount is
// rounded once, half away from zero, where it arises (arrondir_montant),
// never cut. GestionnaireDevise formats by the `devise` settings of the
// settings table (symbol, decimals, display pattern), read at every call.
#include <QChar>
#include <QString>
#include <QVariant>

// Whole francs, half away from zero (1250.5 -> 1251, -1250.5 -> -1251).
qint64 arrondir_montant(double montant);

// Digits in groups of three from the right, `separateur` between groups,
// leading "-" when negative: grouper_chiffres(-1250000) is "-1 250 000".
QString grouper_chiffres(qint64 valeur, QChar separateur = QLatin1Char(' '));

// The shop's plain money display: the rounded whole amount with a space
// between groups of three digits, then " FCFA" ("1 250 000 FCFA").
QString formater_fcfa(double montant);

class GestionnaireDevise {
public:
    GestionnaireDevise() = default;

    // Stored values ("devise", key) or their defaults when the record is
    // missing or cannot be read: "FCFA", 0, "{montant} {symbole}". A stored
    // empty text is used as it is.
    QString get_symbole_devise() const;
    int get_nombre_decimales() const;
    QString get_format_affichage() const;

    // The amount (integer, floating-point number, or with 0 decimals a text
    // holding a whole number) written with blanks between groups of three
    // digits, a "." before the decimals, placed into the display pattern.
    // With 0 decimals the amount is rounded to whole francs. Throws
    // std::invalid_argument (French message) for an amount that is no
    // number, a negative decimals setting or a pattern with an unknown field
    // or an unpaired brace.
    QString formater_montant(const QVariant& montant) const;

    // Writes the three settings in one unit of work. Without a pattern:
    // "{symbole}{montant}" for a symbol starting with "$" or "€", otherwise
    // "{montant} {symbole}". Returns false (after printing the error) when
    // nothing could be written; all three changes are then undone.
    bool set_devise(const QString& symbole, int decimales = 0, const QString& format_affichage = QString());
};

// Fills "{montant}" and "{symbole}" in `pattern` ("{{" and "}}" stand for one
// brace). Throws std::invalid_argument for any other field or a lone brace.
QString remplir_format_devise(const QString& pattern, const QString& montant, const QString& symbole);
