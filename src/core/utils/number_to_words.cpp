#include "core/utils/number_to_words.h"

#include "core/utils/devise_utils.h"

#include <QRegularExpression>

#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

struct ConversionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::unique_ptr<icu::RuleBasedNumberFormat> formatter_for(const QString& lang)
{
    const QByteArray code = lang.toLatin1();
    const icu::Locale locale(code.constData());
    UErrorCode status = U_ZERO_ERROR;
    auto f = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, locale, status);
    if (U_FAILURE(status) || locale.isBogus())
        throw ConversionError("langue inconnue : " + lang.toStdString());
    // ICU falls back to other rules for a language it has no words for.
    const icu::Locale actual = f->getLocale(ULOC_ACTUAL_LOCALE, status);
    if (U_FAILURE(status) || QByteArray(actual.getLanguage()) != QByteArray(locale.getLanguage()))
        throw ConversionError("langue inconnue : " + lang.toStdString());
    return f;
}

QString to_qstring(const icu::UnicodeString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

// Traditional French forms where the spell-out rules use the 1990 ones.
QString formes_traditionnelles(QString words)
{
    words.replace(QStringLiteral("-et-"), QStringLiteral(" et "));
    // "cent" and "quatre-vingt" take an s when multiplied and followed by a
    // noun (million, milliard, ...), as in "deux cents millions".
    static const QRegularExpression cents(
        QStringLiteral("\\b(deux|trois|quatre|cinq|six|sept|huit|neuf) cent (millions?|milliards?|billions?|billiards?)\\b"));
    words.replace(cents, QStringLiteral("\\1 cents \\2"));
    static const QRegularExpression vingts(QStringLiteral("\\bquatre-vingt (millions?|milliards?|billions?|billiards?)\\b"));
    words.replace(vingts, QStringLiteral("quatre-vingts \\1"));
    return words;
}

template <class T>
QString spell(const QString& lang, T value)
{
    auto f = formatter_for(lang);
    icu::UnicodeString out;
    f->format(value, out);
    const QString words = to_qstring(out);
    // Beyond the rules' range ICU writes digits.
    if (words.isEmpty() || words.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        throw ConversionError("nombre hors des limites de conversion");
    return formes_traditionnelles(words);
}

struct Nombre {
    bool entier = false;
    qint64 i = 0;
    double d = 0.0;
};

// The number held by the argument; std::invalid_argument for anything else.
Nombre lire_nombre(const QVariant& number)
{
    Nombre n;
    switch (number.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        n.entier = true;
        n.i = number.toLongLong();
        n.d = static_cast<double>(n.i);
        return n;
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
        n.d = number.toDouble();
        return n;
    case QMetaType::QString: {
        const QString text = number.toString().trimmed();
        bool ok = false;
        const qint64 i = text.toLongLong(&ok);
        if (ok) {
            n.entier = true;
            n.i = i;
            n.d = static_cast<double>(i);
            return n;
        }
        n.d = text.toDouble(&ok);
        if (ok)
            return n;
        break;
    }
    default:
        break;
    }
    throw std::invalid_argument(
        QStringLiteral("Nombre invalide : « %1 »").arg(number.toString()).toUtf8().toStdString());
}

} // namespace

NumberToWordsConverter::NumberToWordsConverter(QString lang) : m_lang(std::move(lang)) {}

const NumberToWordsConverter& NumberToWordsConverter::number_converter()
{
    static const NumberToWordsConverter converter;
    return converter;
}

namespace {

// The words of `n`; ConversionError (or another std::exception) when they
// cannot be made.
QString mots(const QString& lang, const Nombre& n, bool currency)
{
    if (!std::isfinite(n.d))
        throw ConversionError("nombre infini ou indéfini");
    if (!currency) {
        if (n.entier)
            return spell(lang, static_cast<int64_t>(n.i));
        return spell(lang, n.d);
    }
    // Rounded to hundredths (halves away from zero), hundredths dropped.
    qint64 francs = 0;
    if (n.entier) {
        francs = n.i;
    } else {
        const double centimes = std::round(n.d * 100.0);
        if (std::fabs(centimes) > 9.0e17)
            throw ConversionError("nombre hors des limites de conversion");
        francs = static_cast<qint64>(centimes) / 100;
    }
    const QString words = spell(lang, static_cast<int64_t>(francs));
    const bool un = francs == 1 || francs == -1;
    // A round number of millions or milliards takes "de" before the
    // currency: "un million de francs CFA".
    static const QRegularExpression nom(QStringLiteral("(millions?|milliards?|billions?|billiards?)$"));
    const QString de = nom.match(words).hasMatch() ? QStringLiteral(" de") : QString();
    return words + de + (un ? QStringLiteral(" franc CFA") : QStringLiteral(" francs CFA"));
}

} // namespace

QString NumberToWordsConverter::convert_to_words(const QVariant& number, bool currency) const
{
    // Text that is no number fails first, with the console line the digits
    // fallback would also print.
    Nombre n;
    try {
        n = lire_nombre(number);
    } catch (const std::invalid_argument& e) {
        std::printf("Erreur conversion nombre: %s\n", e.what());
        std::fflush(stdout);
        throw;
    }
    try {
        return mots(m_lang, n, currency);
    } catch (const std::exception& e) {
        std::printf("Erreur conversion nombre: %s\n", e.what());
        std::fflush(stdout);
        const double rounded = n.entier ? static_cast<double>(n.i) : std::round(n.d);
        if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.2e18)
            throw std::invalid_argument("Nombre invalide : trop grand pour être écrit en chiffres");
        if (n.entier)
            return grouper_chiffres(n.i, QLatin1Char(','));
        return grouper_chiffres(static_cast<qint64>(rounded), QLatin1Char(','));
    }
}

std::optional<QString> NumberToWordsConverter::en_lettres(const QVariant& number, bool currency) const
{
    try {
        return mots(m_lang, lire_nombre(number), currency);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
