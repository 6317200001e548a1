/*
 * Turns amounts, quantities and text into the fixed-width strings a ticket is made of. The free
 * functions count code points rather than UTF-16 units, and BasePrinter centres its text with that
 * same count. A price is rounded first, then grouped, so no fraction reaches the paper. Line width
 * comes from an options record that may be shared with the caller, and a number that is not finite
 * throws instead of being printed.
 */
#include "core/printing/base.h"

#include "core/utils/devise_utils.h"
#include "core/utils/stock_texte.h"

#include <cmath>
#include <stdexcept>

QString valeur_texte(TypeImpression type)
{
    // There is no default case, so a compiler that checks enum switches can point here when a kind
    // is added. A value outside the enum falls through to a null string.
    switch (type) {
    case TypeImpression::THERMIQUE:
        return QStringLiteral("thermal");
    case TypeImpression::PDF:
        return QStringLiteral("pdf");
    case TypeImpression::A4:
        return QStringLiteral("a4");
    }
    return QString();
}

QString valeur_texte(FormatTicket format)
{
    return format == FormatTicket::LARGEUR_58 ? QStringLiteral("58mm") : QStringLiteral("80mm");
}

namespace impression {

qsizetype longueur(const QString& texte)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        // A high surrogate followed by a low one is stepped over as a pair and counted once; a
        // lone surrogate still counts as one.
        if (texte.at(i).isHighSurrogate() && i + 1 < texte.size() && texte.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

QString couper(const QString& texte, qsizetype n)
{
    qsizetype i = 0, vus = 0;
    while (i < texte.size() && vus < n) {
        // Moves past both halves of a pair, so the cut never splits one: "a💵b" with n = 2 stops at
        // i = 3 and keeps "a💵". A zero or negative n gives an empty text.
        if (texte.at(i).isHighSurrogate() && i + 1 < texte.size() && texte.at(i + 1).isLowSurrogate())
            ++i;
        ++i;
        ++vus;
    }
    return texte.left(i);
}

namespace {

double arrondi_pair(double valeur)
{
    if (!std::isfinite(valeur))
        throw std::invalid_argument("Montant illisible : ce n'est pas un nombre fini");
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return std::nearbyint(valeur);
}

} // namespace

QString entier_pair(double valeur)
{
    const double r = arrondi_pair(valeur);
    if (r == 0.0)
        return QStringLiteral("0");     // no "-0" for -0.4
    return QString::number(r, 'f', 0);
}

QString quantite(double valeur)
{
    if (!std::isfinite(valeur))
        throw std::invalid_argument("Quantité illisible : ce n'est pas un nombre fini");
    return texte_quantite(valeur);
}

QString aligner(const QString& texte, qsizetype largeur, bool a_droite)
{
    const qsizetype manque = largeur - longueur(texte);
    if (manque <= 0)
        return texte;
    const QString blancs(manque, QLatin1Char(' '));
    return a_droite ? blancs + texte : texte + blancs;
}

} // namespace impression

BasePrinter::BasePrinter(std::shared_ptr<ImpressionOptions> options_)
    : options(options_ ? std::move(options_) : std::make_shared<ImpressionOptions>())
{
}

BasePrinter::~BasePrinter() = default;

bool BasePrinter::imprimer(const QVariantMap&)
{
    throw NonImplemente();
}

int BasePrinter::get_largeur_ligne() const
{
    return options->largeur_caracteres();
}

QString BasePrinter::centrer(const QString& texte) const
{
    // With 42 columns and 11 characters, 31 / 2 gives 15 spaces. The clamp to 0 covers a text
    // wider than the line.
    const qsizetype espaces = std::max<qsizetype>(0, (get_largeur_ligne() - impression::longueur(texte)) / 2);
    return QString(espaces, QLatin1Char(' ')) + texte;
}

QString BasePrinter::ligne_separation(const QString& caractere) const
{
    return caractere.repeated(get_largeur_ligne());
}

QString BasePrinter::formater_prix(double montant) const
{
    bool ok = false;
    // Going through the rounded text lets toLongLong report an amount beyond 64 bits, such as
    // 1e19, through ok. In range, 2.5 becomes 2 and 1234567.5 becomes 1234568.
    const qint64 valeur = impression::entier_pair(montant).toLongLong(&ok);
    if (!ok)
        throw std::invalid_argument("Montant hors limites");
    return grouper_chiffres(valeur, QLatin1Char(',')) + QStringLiteral(" FCFA");
}

QString BasePrinter::_clean_text(const QString& text) const
{
    if (text.isEmpty())
        return QString();
    static const std::pair<char16_t, char16_t> paires[] = {
        {u'é', u'e'}, {u'è', u'e'}, {u'ê', u'e'}, {u'ë', u'e'}, {u'à', u'a'},
        {u'â', u'a'}, {u'ä', u'a'}, {u'ô', u'o'}, {u'ö', u'o'}, {u'î', u'i'},
        {u'ï', u'i'}, {u'ç', u'c'}, {u'ù', u'u'}, {u'û', u'u'}, {u'ü', u'u'},
    };
    // Each replacement swaps one UTF-16 unit for one, so the length and the column count do not
    // change. Capitals such as "É" are not in the pairs and stay as they are.
    QString plat = text;
    for (const auto& [accent, lettre] : paires)
        plat.replace(QChar(accent), QChar(lettre));
    return plat;
}
