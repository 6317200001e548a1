#pragma once
// Money as the shop shows it. Amounts are whole FCFA: a computed amount is
// rounded once, half away from zero, where it arises (arrondir_montant),
// never cut. GestionnaireDevise formats by the `devise` settings of the
// settings table (symbol, decimals, display pattern), read at every call.
#include <QChar>
#include <QString>
#include <QVariant>

#include <optional>

// The largest amount the program takes in (a price, a line, a sale, a sum
// received): far beyond any shop's, and still exact as a double.
inline constexpr qint64 MONTANT_MAXIMUM = 999'999'999'999'999;

// Whole francs, half away from zero (1250.5 -> 1251, -1250.5 -> -1251).
// Callers range-check with montant_dans_limites() first: a value beyond
// qint64 has no rounding (the result is then clamped, never wrapped).
qint64 arrondir_montant(double montant);

// A finite amount whose magnitude is at most MONTANT_MAXIMUM.
bool montant_dans_limites(double montant);

// What a money road takes in (a payment, a down payment, a till movement):
// the amount rounded once to whole francs, or the French reason it is
// refused (not a finite number, beyond MONTANT_MAXIMUM, rounding to 0 or
// less: 0.4 FCFA would leave a fraction in the till and no entry).
struct MontantEntier {
    std::optional<qint64> valeur;
    QString erreur;   // empty when valeur is set
    bool ok() const { return valeur.has_value(); }
};
MontantEntier montant_entier_positif(double montant);

// Checked sum and product of whole amounts: none when the result leaves
// [-MONTANT_MAXIMUM, MONTANT_MAXIMUM].
std::optional<qint64> somme_montants(qint64 a, qint64 b);
// quantite x prix rounded once to whole francs; none when either is not
// finite or the result is out of range.
std::optional<qint64> produit_montant(double quantite, double prix);

// Whole francs with a space between groups of three digits: 1234567 ->
// "1 234 567" (nearest, a tie to the even number; "0" for a non-finite value).
QString texte_montant(double montant);
// The same followed by " FCFA".
QString texte_fcfa(double montant);

// What an amount field read from its text: the value, or the French reason
// it could not be read. The same text gives the same value under every
// system locale.
struct MontantLu {
    std::optional<double> valeur;
    QString erreur;   // empty when valeur is set
    bool ok() const { return valeur.has_value(); }
};

// What a field holds: its refusals name it ("Montant illisible",
// "Quantité illisible") and give an example of its own kind.
enum class NatureSaisie { Montant, Quantite };

// Reads an amount typed by a user. Digits may be grouped by three with
// blanks (also no-break and narrow spaces), dots or commas: "1 500",
// "15,000", "1.500.000". One comma or one dot not followed by exactly three
// digits after a group of one to three (or both marks, the last one) starts
// the decimals: "2000,75", "1500.5", "1.500,25". A leading sign is allowed.
// Anything else (letters, exponents, other digits, an empty text, a
// magnitude above MONTANT_MAXIMUM) gives no value and a reason.
MontantLu lire_montant(const QString& texte, NatureSaisie nature = NatureSaisie::Montant);

// What a field takes besides a readable number. A sign where none makes
// sense and a fraction of a franc are refused with their reason, never
// dropped or rounded away.
struct RegleSaisie {
    bool signe = false;            // a "-" may be typed
    bool entier = false;           // whole FCFA
    int decimales = -1;            // most digits after the comma (-1: any)
    std::optional<double> minimum{};
    std::optional<double> maximum{};
    NatureSaisie nature = NatureSaisie::Montant;
};
// How a text gives its number: as typed (lire_montant's reading), or in the
// C form a workbook stores a number cell in ("250.5", "1.5E3": lire_nombre's
// reading, where "250.125" is a fraction, never 250 125).
enum class FormeNombre { Saisie, C };
MontantLu lire_saisie(const QString& texte, RegleSaisie regle, FormeNombre forme = FormeNombre::Saisie);

// A number as the fields show it once read: blanks between groups of three,
// a comma before the decimals, no trailing zero ("10 000", "12,5", "-3").
QString texte_saisie(double valeur, int decimales_max);

// A unit price as the fields show it, rounded to the cent: two decimals
// where it has cents, none where it is whole ("1 500,50", "1 500").
QString texte_prix(double valeur);

// Reads a plain decimal number (a factor, a price in a table cell): an
// optional sign, digits with a point, an optional exponent, blanks around
// ("5.", ".5", "1e3", " 12 "). Commas, groups, units, "inf", "nan" and
// anything not finite give none.
std::optional<double> lire_nombre(const QString& texte);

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
