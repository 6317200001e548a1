/*
 * Turns colour texts into QColor, and hex colours with a trailing alpha into rgba() text.
 * to_qcolor() tries its own two forms before leaving the rest to Qt. teinte() goes through
 * qss_couleur(), which uses to_qcolor() to split the eight digits.
 */
#include "ui/theme/colors.h"

#include <QRegularExpression>

namespace theme {

QColor to_qcolor(const QString& text)
{
    const QString t = text.trimmed();
    // Nine characters are the "#" and eight digits: "#004a8d20" gives red 0, green 74, blue 141
    // and alpha 32.
    if (t.size() == 9 && t.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint v = t.mid(1).toUInt(&ok, 16);
        if (!ok)
            return {};
        return QColor((v >> 24) & 0xff, (v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
    }
    static const QRegularExpression fn(QStringLiteral(
        R"(^rgba?\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*(?:,\s*([0-9]*\.?[0-9]+)\s*)?\)$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = fn.match(t);
    if (m.hasMatch()) {
        const int r = m.captured(1).toInt();
        const int g = m.captured(2).toInt();
        const int b = m.captured(3).toInt();
        if (r > 255 || g > 255 || b > 255)
            return {};
        QColor c(r, g, b);
        // Without a fourth number the colour stays opaque. A bare 1 counts as the fraction 1.0, so
        // it means opaque, not 1 out of 255.
        if (m.capturedLength(4) > 0) {
            const double a = m.captured(4).toDouble();
            // Qt stylesheets take a fraction (0.05) or a 0-255 value (128).
            if (a <= 1.0)
                c.setAlphaF(static_cast<float>(a));
            else if (a <= 255.0)
                c.setAlpha(static_cast<int>(a));
            else
                return {};
        }
        return c;
    }
    return QColor::fromString(t);
}

} // namespace theme

namespace theme {

QString qss_couleur(const QString& text)
{
    static const QRegularExpression huit(QStringLiteral("^#[0-9a-fA-F]{8}$"));
    if (!huit.match(text).hasMatch())
        return text;
    const QColor c = to_qcolor(text);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QString teinte(const QString& couleur, const QString& alpha_hex)
{
    return qss_couleur(couleur + alpha_hex);
}

} // namespace theme
