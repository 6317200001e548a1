/*
 * Converts amounts between doubles, whole francs, typed text and displayed text, and keeps the
 * currency's display settings in the parametres table. Typed input goes from lire_saisie through
 * lire_montant or lire_forme_c, and a refusal comes back as a French sentence in erreur, not as an
 * exception. The sum and product helpers answer nullopt beyond MONTANT_MAXIMUM. GestionnaireDevise
 * reads its settings, formats the number and has remplir_format_devise place it in the pattern;
 * there, refusals are thrown as std::invalid_argument.
 */
#include "core/utils/devise_utils.h"

#include "core/db/base.h"
#include "core/db/session.h"
#include "core/utils/texte_saisi.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

const QString kCategorie = QStringLiteral("devise");

// Being noreturn, it lets callers go on after the test without an else. The message travels as
// UTF-8, which keeps its accents in what().
[[noreturn]] void refuser(const QString& message)
{
    throw std::invalid_argument(message.toUtf8().toStdString());
}

// The stored text of ("devise", cle), or a null QString when the record is
// missing or the table cannot be read.
std::optional<QString> lire_parametre(const QString& cle)
{
    try {
        return session_scope(
            [&](Session& s) -> std::optional<QString> {
                QSqlQuery q = s.exec(QStringLiteral("SELECT valeur FROM parametres WHERE categorie = ? AND cle = ? LIMIT 1"),
                                     {kCategorie, cle});
                if (!q.next())
                    return std::nullopt;
                const QVariant v = q.value(0);
                // A NULL column gives an optional that holds a null QString, unlike the nullopt of
                // a missing row; the getters' value_or defaults replace only the latter.
                return v.isNull() ? QString() : v.toString();
            },
            Verrou::Lecture);
    } catch (const std::exception&) {
        // A failed read counts as a missing setting, so amounts can still be shown with the
        // defaults.
        return std::nullopt;
    }
}

// Updates the row if the pair exists, otherwise inserts it. It works on the caller's session, so
// set_devise can write its three settings in one scope.
void ecrire_parametre(Session& s, const QString& cle, const QString& valeur)
{
    QSqlQuery q = s.exec(QStringLiteral("SELECT id FROM parametres WHERE categorie = ? AND cle = ? LIMIT 1"),
                         {kCategorie, cle});
    if (q.next()) {
        s.exec(QStringLiteral("UPDATE parametres SET valeur = ?, date_modification = ? WHERE id = ?"),
               {valeur, now_for_db(), q.value(0)});
    } else {
        s.exec(QStringLiteral("INSERT INTO parametres (categorie, cle, valeur, type_donnee, date_modification) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {kCategorie, cle, valeur, QStringLiteral("string"), now_for_db()});
    }
}

// Puts a separator wherever the digits left are a multiple of three: "1234567" breaks at i = 1 and
// i = 4, giving 1 234 567. Expects bare digits, as a sign would be counted as one.
QString grouper_texte(const QString& chiffres, QChar separateur)
{
    QString out;
    const qsizetype n = chiffres.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out.append(separateur);
        out.append(chiffres[i]);
    }
    return out;
}

// Bool and the char types are not listed, so formater_montant refuses them.
bool est_entier(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool est_reel(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

} // namespace

qint64 arrondir_montant(double montant)
{
    // llround is undefined past qint64: clamp instead of wrapping to the
    // smallest value.
    if (std::isnan(montant))
        return 0;
    // 9.2e18 lies just under the qint64 maximum of about 9.22e18, so whatever passes both tests
    // fits llround.
    if (montant >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (montant <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<qint64>(std::llround(montant));
}

// The bound itself is accepted, on both sides of zero; NaN and infinities are not.
bool montant_dans_limites(double montant)
{
    return std::isfinite(montant) && std::fabs(montant) <= double(MONTANT_MAXIMUM);
}

MontantEntier montant_entier_positif(double montant)
{
    if (!std::isfinite(montant))
        return {std::nullopt, QStringLiteral("Montant invalide : un nombre est attendu")};
    if (!montant_dans_limites(montant))
        return {std::nullopt, QStringLiteral("Montant hors limites : au plus %1 FCFA").arg(grouper_chiffres(MONTANT_MAXIMUM))};
    // Rounded before the sign test: 0.4 becomes 0 and is refused, 0.5 becomes 1 and is accepted.
    const qint64 arrondi = arrondir_montant(montant);
    if (arrondi <= 0)
        return {std::nullopt, QStringLiteral("Le montant doit être supérieur à 0")};
    return {arrondi, QString()};
}

std::optional<qint64> somme_montants(qint64 a, qint64 b)
{
    qint64 r = 0;
    // The overflow test stands first, so r is compared with the bounds only when it is the true
    // sum.
    if (__builtin_add_overflow(a, b, &r) || r > MONTANT_MAXIMUM || r < -MONTANT_MAXIMUM)
        return std::nullopt;
    return r;
}

std::optional<qint64> produit_montant(double quantite, double prix)
{
    if (!std::isfinite(quantite) || !std::isfinite(prix))
        return std::nullopt;
    // Only the product is rounded, not its factors: 2.5 × 333 = 832.5 gives 833. Two finite
    // factors can still overflow to infinity, which the limit test refuses.
    const double p = quantite * prix;
    if (!montant_dans_limites(p))
        return std::nullopt;
    return arrondir_montant(p);
}

QString texte_montant(double montant)
{
    // Keeps the cast to qint64 below within its range.
    if (!std::isfinite(montant) || std::fabs(montant) >= 9.2e18)
        return QStringLiteral("0");
    // Under the default rounding mode halves go to the even neighbour: 2.5 shows as 2, where
    // arrondir_montant gives 3.
    return grouper_chiffres(qint64(std::nearbyint(montant)), QLatin1Char(' '));
}

QString texte_fcfa(double montant)
{
    return texte_montant(montant) + QStringLiteral(" FCFA");
}

namespace {

// Plain, no-break, narrow no-break and thin spaces, as found in numbers pasted from formatted
// text.
bool est_blanc_de_groupe(QChar c)
{
    return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009);
}

// ASCII digits only, whereas QChar::isDigit also accepts those of other scripts.
bool est_chiffre(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Digits in groups of three after a first group of one to three, the
// separators being blanks or `marque`; an ungrouped run of digits is fine.
bool lire_partie_entiere(const QString& texte, QChar marque, QString& chiffres)
{
    // groupe counts the digits since the last separator, and groupe_vu tells whether one was met.
    // chiffres must arrive empty, since it is appended to and tested as a whole.
    int groupe = 0;
    bool groupe_vu = false;
    for (const QChar c : texte) {
        if (est_chiffre(c)) {
            chiffres.append(c);
            ++groupe;
            if (groupe_vu && groupe > 3)
                return false;
        } else if (est_blanc_de_groupe(c) || (!marque.isNull() && c == marque)) {
            // A count of 0 means a leading or doubled separator; "1234 567" fails on its first
            // group and "1 23 456" on its second.
            if (groupe == 0 || (!groupe_vu && groupe > 3) || (groupe_vu && groupe != 3))
                return false;
            // Nobody writes a thousand as "0 500": a lone 0 starts no group.
            if (!groupe_vu && chiffres == QLatin1String("0"))
                return false;
            groupe_vu = true;
            groupe = 0;
        } else {
            return false;
        }
    }
    // The last group has no separator after it, so it is checked here: "12 34" ends on 2 digits
    // and is refused.
    return !chiffres.isEmpty() && (!groupe_vu || groupe == 3);
}

QString phrase_vide(NatureSaisie nature)
{
    return nature == NatureSaisie::Quantite ? QStringLiteral("Saisissez une quantité.")
                                            : QStringLiteral("Saisissez un montant.");
}

// The text typed is isolated: a direction mark pasted with it turns nothing
// of the program's sentence (tooltips, boxes).
QString phrase_illisible(const QString& texte, NatureSaisie nature)
{
    return (nature == NatureSaisie::Quantite
                ? QStringLiteral("Quantité illisible : « %1 ». Saisissez un nombre, par exemple 3 ou 12,5.")
                : QStringLiteral("Montant illisible : « %1 ». Saisissez un nombre, par exemple 15000, 15 000 ou 1500,50."))
        .arg(isole(texte));
}

// Quantities share the bound of amounts.
QString phrase_trop_grand(NatureSaisie nature)
{
    return (nature == NatureSaisie::Quantite ? QStringLiteral("Quantité trop grande : au plus %1.")
                                             : QStringLiteral("Montant trop grand : au plus %1 FCFA."))
        .arg(grouper_chiffres(MONTANT_MAXIMUM));
}

} // namespace

MontantLu lire_montant(const QString& brut, NatureSaisie nature)
{
    const QString texte = brut.trimmed();
    MontantLu lu;
    if (texte.isEmpty()) {
        lu.erreur = phrase_vide(nature);
        return lu;
    }
    // Prepared before the sign is removed, so the sentence quotes the text as typed.
    const QString illisible = phrase_illisible(texte, nature);

    QString corps = texte;
    bool negatif = false;
    // Takes one sign only: "--5" and "- 5" then fail in lire_partie_entiere.
    if (corps.startsWith(QLatin1Char('-')) || corps.startsWith(QLatin1Char('+'))) {
        negatif = corps.startsWith(QLatin1Char('-'));
        corps.remove(0, 1);
    }

    const qsizetype points = corps.count(QLatin1Char('.'));
    const qsizetype virgules = corps.count(QLatin1Char(','));
    qsizetype decimale = -1;   // position of the decimal mark
    QChar groupe;              // the mark that groups digits, if any
    // With both marks present, the rightmost is the decimal one and must be unique. "1.234,50" has
    // its point at 1 and its comma at 5, so the point groups and the value is 1234.5.
    if (points > 0 && virgules > 0) {
        const qsizetype p = corps.lastIndexOf(QLatin1Char('.'));
        const qsizetype v = corps.lastIndexOf(QLatin1Char(','));
        decimale = std::max(p, v);
        const QChar marque = corps.at(decimale);
        if (corps.count(marque) != 1) {
            lu.erreur = illisible;
            return lu;
        }
        groupe = marque == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    } else if (points + virgules == 1) {
        // A single mark is ambiguous: it groups only between one to three digits, other than a
        // lone 0, and exactly three more. "1,500" and "1.500" give 1500, "1,50" gives 1.5 and
        // "1500,500" gives 1500.5.
        const QChar marque = points ? QLatin1Char('.') : QLatin1Char(',');
        const qsizetype pos = corps.indexOf(marque);
        const QString avant = corps.left(pos);
        const QString apres = corps.mid(pos + 1);
        // "0,500" is half of one: a lone 0 starts no thousands group.
        bool groupage = apres.size() == 3 && std::all_of(apres.begin(), apres.end(), est_chiffre)
                        && !avant.isEmpty() && avant.size() <= 3 && avant != QLatin1String("0")
                        && std::all_of(avant.begin(), avant.end(), est_chiffre);
        if (groupage)
            groupe = marque;
        else
            decimale = pos;
    } else if (points + virgules > 1) {
        // A repeated mark can only group: "1.234.567" passes, while "1.2.3" fails the group check.
        groupe = points ? QLatin1Char('.') : QLatin1Char(',');
    }

    QString chiffres;
    if (!lire_partie_entiere(decimale >= 0 ? corps.left(decimale) : corps, groupe, chiffres)) {
        lu.erreur = illisible;
        return lu;
    }
    QString decimales;
    if (decimale >= 0) {
        decimales = corps.mid(decimale + 1);
        // Decimals take no grouping: "12," and "1,23 4" are both refused.
        if (decimales.isEmpty() || !std::all_of(decimales.begin(), decimales.end(), est_chiffre)) {
            lu.erreur = illisible;
            return lu;
        }
    }

    // Leading zeros aside, more than 16 integer digits is past the limit.
    QString significatifs = chiffres;
    // Stops at one character, so "000" still leaves a "0" to convert.
    while (significatifs.size() > 1 && significatifs.startsWith(QLatin1Char('0')))
        significatifs.remove(0, 1);
    bool ok = significatifs.size() <= 16;
    double valeur = 0;
    if (ok) {
        // QString::toDouble reads the C form whatever the system locale.
        const QString forme = significatifs + (decimales.isEmpty() ? QString() : QLatin1Char('.') + decimales);
        valeur = forme.toDouble(&ok);
    }
    if (!ok || !montant_dans_limites(valeur)) {
        lu.erreur = phrase_trop_grand(nature);
        return lu;
    }
    // The limit is symmetric, so testing the magnitude before restoring the sign is enough.
    lu.valeur = negatif ? -valeur : valeur;
    return lu;
}

namespace {

// A number in C form, refused as a typed one is.
MontantLu lire_forme_c(const QString& brut, NatureSaisie nature)
{
    const QString texte = brut.trimmed();
    if (texte.isEmpty())
        return lire_montant(texte, nature);   // its "Saisissez …"
    MontantLu lu;
    // The C form reads marks differently: "1.500" is 1.5 here but 1500 in lire_montant, and "1,5"
    // is refused.
    const std::optional<double> valeur = lire_nombre(texte);
    if (!valeur)
        lu.erreur = phrase_illisible(texte, nature);
    else if (!montant_dans_limites(*valeur))
        lu.erreur = phrase_trop_grand(nature);
    else
        lu.valeur = *valeur;
    return lu;
}

} // namespace

// Reads the text in the requested form, then applies the rules in order: sign, whole francs,
// minimum, maximum, decimals. The first one broken chooses the sentence.
MontantLu lire_saisie(const QString& texte, RegleSaisie regle, FormeNombre forme)
{
    MontantLu lu = forme == FormeNombre::C ? lire_forme_c(texte, regle.nature) : lire_montant(texte, regle.nature);
    if (!lu.ok())
        return lu;
    const double v = *lu.valeur;
    const QString lisible = texte_saisie(v, 6);
    // Hides the throwing refuser of this file. Clearing valeur ensures that a refused entry
    // carries no number.
    auto refuser = [&lu](const QString& raison) {
        lu.valeur.reset();
        lu.erreur = raison;
        return lu;
    };
    // A dropped sign would turn a refund into a payment: say it instead.
    if (!regle.signe && texte.trimmed().startsWith(QLatin1Char('-')) && v != 0.0)
        return refuser(QStringLiteral("Le signe « - » n'a pas de sens ici : saisissez %1.").arg(texte_saisie(-v, 6)));
    // The example offered is the nearest whole amount: 1500.5 suggests 1 501.
    if (regle.entier && v != std::trunc(v))
        return refuser(QStringLiteral("Pas de fraction de franc : saisissez un montant entier, par exemple %1.")
                           .arg(texte_saisie(std::round(v), 0)));
    // Both bounds are inclusive, and an absent one is not tested.
    if (regle.minimum && v < *regle.minimum)
        return refuser(QStringLiteral("%1 est trop petit : au moins %2.").arg(lisible, texte_saisie(*regle.minimum, 6)));
    if (regle.maximum && v > *regle.maximum)
        return refuser(QStringLiteral("%1 est trop grand : au plus %2.").arg(lisible, texte_saisie(*regle.maximum, 6)));
    // A negative decimales lifts this check. With 2 decimals, 12.345 scales to about 1234.5, half
    // a unit from a whole number, and is refused; the tolerance lets 1.1 pass, whose scaled value
    // is 110.00000000000001.
    if (!regle.entier && regle.decimales >= 0) {
        const double echelle = std::pow(10.0, regle.decimales);
        if (std::abs(std::round(v * echelle) - v * echelle) > 1e-6)
            return refuser(QStringLiteral("Au plus %1 chiffres après la virgule : %2 ne se lit pas ici.")
                               .arg(regle.decimales)
                               .arg(lisible));
    }
    return lu;
}

// Writes a number in the French style, with spaces between groups, a comma and no trailing zeros.
// A value that is not finite gives "0".
QString texte_saisie(double valeur, int decimales_max)
{
    if (!std::isfinite(valeur))
        return QStringLiteral("0");
    const int d = std::clamp(decimales_max, 0, 9);
    // Formatted without its sign, which the grouping below would count as a digit.
    QString forme = QString::number(std::abs(valeur), 'f', d);
    QString entier = forme, fraction;
    const qsizetype point = forme.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        entier = forme.left(point);
        fraction = forme.mid(point + 1);
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
    }
    QString groupe;
    for (qsizetype i = 0; i < entier.size(); ++i) {
        if (i > 0 && (entier.size() - i) % 3 == 0)
            groupe.append(QLatin1Char(' '));
        groupe.append(entier.at(i));
    }
    // The sign depends on what is left after rounding: -0.001 at two decimals shows "0", not "-0".
    const bool negatif = valeur < 0 && (groupe != QLatin1String("0") || !fraction.isEmpty());
    return (negatif ? QStringLiteral("-") : QString()) + groupe
           + (fraction.isEmpty() ? QString() : QLatin1Char(',') + fraction);
}

QString texte_prix(double valeur)
{
    const QString au_centime = texte_saisie(valeur, 2);   // "1 500,5": its last zero dropped
    const qsizetype virgule = au_centime.indexOf(QLatin1Char(','));
    // A difference of 2 means a single decimal after the comma: "1 500,5" has size 7 and its comma
    // at 5, so it becomes "1 500,50". Whole prices stay without decimals.
    return virgule >= 0 && au_centime.size() - virgule == 2 ? au_centime + QLatin1Char('0') : au_centime;
}

QString grouper_chiffres(qint64 valeur, QChar separateur)
{
    const bool negatif = valeur < 0;
    // Unsigned magnitude: also right for the smallest qint64.
    const quint64 magnitude = negatif ? quint64(0) - static_cast<quint64>(valeur) : static_cast<quint64>(valeur);
    // The minus is added after grouping; otherwise "-123" would come out as "- 123".
    const QString groupe = grouper_texte(QString::number(magnitude), separateur);
    return negatif ? QLatin1Char('-') + groupe : groupe;
}

// NaN shows as 0 and huge values as the clamped qint64 limit, whereas texte_fcfa shows 0 for both.
QString formater_fcfa(double montant)
{
    return grouper_chiffres(arrondir_montant(montant)) + QStringLiteral(" FCFA");
}

// Queried on each call without a cache, so a change of currency shows at the next one.
QString GestionnaireDevise::get_symbole_devise() const
{
    return lire_parametre(QStringLiteral("symbole")).value_or(QStringLiteral("FCFA"));
}

// Missing or unreadable text counts as 0. A negative number is returned as stored, and
// formater_montant refuses it.
int GestionnaireDevise::get_nombre_decimales() const
{
    const std::optional<QString> texte = lire_parametre(QStringLiteral("decimales"));
    if (!texte)
        return 0;
    bool ok = false;
    const int n = texte->trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString GestionnaireDevise::get_format_affichage() const
{
    return lire_parametre(QStringLiteral("format_affichage")).value_or(QStringLiteral("{montant} {symbole}"));
}

// Without decimals it accepts integers, reals and whole-number text; with decimals, numeric types
// only. Other values, and a malformed pattern, throw std::invalid_argument.
QString GestionnaireDevise::formater_montant(const QVariant& montant) const
{
    const QString symbole = get_symbole_devise();
    const int decimales = get_nombre_decimales();
    const QString pattern = get_format_affichage();

    if (decimales < 0)
        refuser(QStringLiteral("Nombre de décimales invalide : %1").arg(decimales));

    QString texte;
    if (decimales == 0) {
        qint64 entier = 0;
        if (est_entier(montant)) {
            // Kept out of double, which is exact for integers only up to 2^53.
            entier = montant.toLongLong();
        } else if (est_reel(montant)) {
            const double d = montant.toDouble();
            if (!std::isfinite(d))
                refuser(QStringLiteral("Montant invalide : %1").arg(d));
            entier = arrondir_montant(d);
        } else if (montant.typeId() == QMetaType::QString) {
            bool ok = false;
            // "1500" is read, "12.5" is refused: text is not rounded as a real is.
            entier = montant.toString().trimmed().toLongLong(&ok);
            if (!ok)
                refuser(QStringLiteral("Montant invalide : « %1 »").arg(montant.toString()));
        } else {
            refuser(QStringLiteral("Montant absent ou invalide"));
        }
        texte = grouper_chiffres(entier);
    } else {
        if (!est_entier(montant) && !est_reel(montant))
            refuser(QStringLiteral("Montant invalide : « %1 »").arg(montant.toString()));
        const double d = montant.toDouble();
        if (!std::isfinite(d))
            refuser(QStringLiteral("Montant invalide : %1").arg(d));
        // printf rounds the stored binary value, an exact half to even.
        if (decimales > 30)
            refuser(QStringLiteral("Nombre de décimales trop grand : %1").arg(decimales));
        // The largest double has 309 integer digits; with the point, 30 decimals and the final
        // zero byte that makes 341, so the limit of 30 above is what keeps the text whole.
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimales, std::fabs(d));
        const QString fixe = QString::fromLatin1(buffer);
        const qsizetype point = fixe.indexOf(QLatin1Char('.'));
        // Only the integer part is grouped, and the point stays: 1234.5 at two decimals gives "1
        // 234.50".
        texte = grouper_texte(fixe.left(point), QLatin1Char(' ')) + fixe.mid(point);
        if (d < 0)
            texte.prepend(QLatin1Char('-'));
    }
    return remplir_format_devise(pattern, texte, symbole);
}

// Stores the three settings in one session scope and reports a failure as false, not as an
// exception. decimales is stored as given; its range of 0 to 30 is enforced when an amount is
// formatted.
bool GestionnaireDevise::set_devise(const QString& symbole, int decimales, const QString& format_affichage)
{
    QString format = format_affichage;
    // With no format given, a symbol starting with $ or € goes before the amount without a space,
    // as in "$15"; others follow it, as in "15 FCFA".
    if (format.isEmpty())
        format = (symbole.startsWith(QLatin1Char('$')) || symbole.startsWith(QChar(0x20AC)))
            ? QStringLiteral("{symbole}{montant}")
            : QStringLiteral("{montant} {symbole}");
    try {
        session_scope([&](Session& s) {
            ecrire_parametre(s, QStringLiteral("symbole"), symbole);
            ecrire_parametre(s, QStringLiteral("decimales"), QString::number(decimales));
            ecrire_parametre(s, QStringLiteral("format_affichage"), format);
        });
        return true;
    } catch (const std::exception& e) {
        std::printf("❌ Erreur configuration devise: %s\n", e.what());
        std::fflush(stdout);
        return false;
    }
}

// Copies the pattern in one pass, replacing {montant} and {symbole} and turning a doubled brace
// into a single one. Inserted values are not scanned again, so a brace inside the symbol is copied
// as it is.
QString remplir_format_devise(const QString& pattern, const QString& montant, const QString& symbole)
{
    QString out;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('{')) {
            if (i + 1 < n && pattern[i + 1] == QLatin1Char('{')) {
                out.append(c);
                ++i;
                continue;
            }
            const qsizetype fin = pattern.indexOf(QLatin1Char('}'), i + 1);
            if (fin < 0)
                refuser(QStringLiteral("Format d'affichage invalide : accolade non fermée dans « %1 »").arg(pattern));
            const QString champ = pattern.mid(i + 1, fin - i - 1);
            if (champ == QLatin1String("montant"))
                out.append(montant);
            else if (champ == QLatin1String("symbole"))
                out.append(symbole);
            else
                refuser(QStringLiteral("Format d'affichage invalide : champ inconnu « {%1} »").arg(champ));
            // Moves to the closing brace, which the loop's own increment then passes; otherwise it
            // would be taken for a lone one.
            i = fin;
        } else if (c == QLatin1Char('}')) {
            if (i + 1 < n && pattern[i + 1] == QLatin1Char('}')) {
                out.append(c);
                ++i;
                continue;
            }
            refuser(QStringLiteral("Format d'affichage invalide : accolade seule dans « %1 »").arg(pattern));
        } else {
            out.append(c);
        }
    }
    return out;
}

std::optional<double> lire_nombre(const QString& texte)
{
    // Fixes the accepted form before any conversion: "12.", ".5" and "1e3" match, "1,5" and "nan"
    // do not. Being static, it is built once.
    static const QRegularExpression forme(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!forme.match(texte).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(texte.trimmed(), &ok);
    // "1e999" matches the pattern but exceeds a double, so it is refused here.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
