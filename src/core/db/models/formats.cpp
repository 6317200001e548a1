/*
 * Turns doubles into display text by two routes. float_text rebuilds the number from its shortest
 * round-trip digits and places the point itself, while the other forms print through printf with a
 * fixed number of decimals. The comma forms then pass that printed text to grouper, so rounding
 * happens before grouping. Those printf forms rely on the C numeric locale using '.' as its
 * decimal point, because grouper looks for that character. No state is kept between calls.
 */
#include "core/db/models/formats.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>

QString float_text(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // -0.0 compares equal to 0.0, so the sign has to be read with signbit.
    if (value == 0.0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same double, at
    // most about 24 characters, so 64 bytes are enough. It writes no terminator; res.ptr marks the
    // end.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    // sci = [-]d[.ddd]e[+-]xx
    const bool negative = sci[0] == '-';
    if (negative)
        sci.erase(0, 1);
    const auto epos = sci.find('e');
    // atoi takes the sign as well: "e+04" gives 4 and "e-05" gives -5.
    const int exponent = std::atoi(sci.c_str() + epos + 1);
    std::string digits = sci.substr(0, epos);
    // Leaves bare digits, to be placed by the exponent: 12500 arrives as "1.25e+04" and becomes
    // "125" with exponent 4.
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());

    // Built by appending only: GCC 12's optimiser mistakes the bounds of
    // "literal" + string and insert(0, ...) here (-Wstringop-overflow).
    std::string out;
    out.reserve(digits.size() + 24);
    if (negative)
        out.push_back('-');
    if (exponent >= -4 && exponent < 16) {
        if (exponent >= 0) {
            // Number of digits before the point. For 12500 it is 5, so "125" gets two zeros and
            // ".0"; for 1234.5 it is 4, so "12345" is cut into "1234" and "5".
            const size_t entiers = size_t(exponent) + 1;
            if (digits.size() <= entiers) {
                out.append(digits);
                out.append(entiers - digits.size(), '0');
                out.append(".0");
            } else {
                out.append(digits, 0, entiers);
                out.push_back('.');
                out.append(digits, entiers, std::string::npos);
            }
        } else {
            out.append("0.");
            // 0.00012 has exponent -4, so three zeros go before "12".
            out.append(size_t(-exponent - 1), '0');
            out.append(digits);
        }
    } else {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1, std::string::npos);
        }
        char e[16];
        // At least two exponent digits, three when needed: "1e-05", "1e+16", "1e+100".
        std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out.append(e);
    }
    return QString::fromStdString(out);
}

namespace {

// Groups the whole part of a printf "%.Nf" text with commas.
QString grouper(const char* texte)
{
    std::string s(texte);
    std::string sign;
    if (!s.empty() && s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    const auto point = s.find('.');
    std::string entier = s.substr(0, point);
    const std::string decimales = point == std::string::npos ? std::string() : s.substr(point);
    if (entier.find_first_not_of("0123456789") != std::string::npos)
        return QString::fromStdString(sign + s); // inf / nan stay as printed
    std::string grouped;
    const int n = int(entier.size());
    for (int i = 0; i < n; ++i) {
        grouped += entier[i];
        // Digits still to come. In "1234567" a comma follows the 1 (6 left) and the 4 (3 left);
        // the test on 0 avoids one after the last digit.
        const int left = n - i - 1;
        if (left > 0 && left % 3 == 0)
            grouped += ',';
    }
    return QString::fromStdString(sign + grouped + decimales);
}

} // namespace

QString grouped_comma(double value)
{
    // The largest double has 309 digits before the point, so the text fits even with a sign and
    // decimals.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return grouper(buf);
}

QString grouped_comma_fcfa(double value)
{
    return grouped_comma(value) + QStringLiteral(" FCFA");
}

QString deux_decimales(double value)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return QString::fromLatin1(buf);
}

QString grouped_comma_2(double value)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return grouper(buf);
}

QString prix_unitaire_texte(double value)
{
    const QString au_centime = grouped_comma_2(value);
    // The test is made on the rounded text, not on the value: 1499.999 prints as "1,500.00" and so
    // becomes "1,500".
    return au_centime.endsWith(QLatin1String(".00")) ? au_centime.chopped(3) : au_centime;
}

QString une_decimale(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", value);
    return QString::fromLatin1(buf);
}

double arrondi_dixieme(double value)
{
    if (!std::isfinite(value))
        return value;
    char buf[400];
    // Printing rounds the exact binary value. Multiplying by ten first could round by itself: 1.15
    // is stored slightly below 1.15 and gives 1.1 here, while 1.15 * 10 is exactly 11.5.
    std::snprintf(buf, sizeof buf, "%.1f", value);
    return std::strtod(buf, nullptr);
}
