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
    if (value == 0.0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    // sci = [-]d[.ddd]e[+-]xx
    const bool negative = sci[0] == '-';
    if (negative)
        sci.erase(0, 1);
    const auto epos = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + epos + 1);
    std::string digits = sci.substr(0, epos);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());

    std::string out;
    if (exponent >= -4 && exponent < 16) {
        if (exponent >= 0) {
            if (int(digits.size()) <= exponent + 1) {
                out = digits + std::string(exponent + 1 - digits.size(), '0') + ".0";
            } else {
                out = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
            }
        } else {
            out = "0." + std::string(-exponent - 1, '0') + digits;
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += e;
    }
    if (negative)
        out.insert(0, "-");
    return QString::fromStdString(out);
}

QString grouped_comma(double value)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    std::string s(buf);
    std::string sign;
    if (!s.empty() && s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    if (s.find_first_not_of("0123456789") != std::string::npos)
        return QString::fromStdString(sign + s); // inf / nan stay as printed
    std::string grouped;
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        grouped += s[i];
        const int left = n - i - 1;
        if (left > 0 && left % 3 == 0)
            grouped += ',';
    }
    return QString::fromStdString(sign + grouped);
}
