/*
 * Builds a sale ticket as one string from loosely typed maps and the shop's settings. The
 * constructor loads the company block into entreprise, and generate_sale_ticket later reads that
 * copy, so settings changed afterwards need a new object or a fresh assignment to entreprise.
 * Texts pass through _clean_text before they are cut or centred, while numbers pass through nombre
 * and nombre_ou, which report an unreadable value as none. Such a value prints as a default and
 * does not stop the ticket; only a wrong container type throws.
 */
#include "core/models/ticket_template.h"

#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/printing/base.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>

namespace {

const QString TELEPHONE_DEFAUT = QStringLiteral("+000 00 00 00 00");
const QString EMAIL_DEFAUT = QStringLiteral("contact@boutique.invalid");

// A number entry: a number, or a text holding a plain decimal number with a
// point (blanks around it allowed). No value, an empty or other text, a
// list, a map, NaN or an infinity is no number.
std::optional<double> nombre(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool: {
        // A boolean counts as a number here: true gives 1 and false gives 0.
        const double d = v.toDouble();
        if (std::isfinite(d))
            return d;
        return std::nullopt;
    }
    case QMetaType::QString: {
        // Static, so the pattern is compiled once and not for each number read. "12.", ".5" and "
        // 3e2 " match; "1,5" and "12 F" do not.
        static const QRegularExpression decimal(
            QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
        const QString t = v.toString();
        if (!decimal.match(t).hasMatch())
            return std::nullopt;
        const double d = t.trimmed().toDouble();
        // The pattern limits the form, not the size: "1e999" matches it but overflows to infinity,
        // so the finite test is still needed.
        if (std::isfinite(d))
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// A number entry with its default when the key is absent.
std::optional<double> nombre_ou(const QVariantMap& m, const QString& cle, double defaut)
{
    // A key that is present with a null or unreadable value gives none, not the default.
    // generate_sale_ticket relies on this to tell a missing entry from a bad one.
    if (!m.contains(cle))
        return defaut;
    return nombre(m.value(cle));
}

QString champ(double valeur, int largeur)
{
    return impression::aligner(impression::entier_pair(valeur), largeur, true);
}

bool vide(const QVariantMap& m, const QString& cle)
{
    // A missing key yields an invalid QVariant, which is null too, so absent, null and empty
    // settings all count as empty. A text made only of blanks does not.
    const QVariant v = m.value(cle);
    return v.isNull() || v.toString().isEmpty();
}

} // namespace

// The loader runs while the object is still being built: entreprise has no value yet and horloge,
// declared after it, is not constructed. _load_entreprise_info and _clean_text must therefore use
// no data member.
TicketTemplate::TicketTemplate() : entreprise(_load_entreprise_info()) {}

QVariantMap TicketTemplate::entreprise_par_defaut()
{
    return QVariantMap{
        {QStringLiteral("nom"), QStringLiteral("Ma Boutique")},
        {QStringLiteral("adresse"), QStringLiteral("123 Rue du Commerce")},
        {QStringLiteral("telephone"), TELEPHONE_DEFAUT},
        {QStringLiteral("email"), EMAIL_DEFAUT},
        {QStringLiteral("slogan"), QStringLiteral("Merci pour votre visite !")},
    };
}

QVariantMap TicketTemplate::_load_entreprise_info() const
{
    try {
        return session_scope(
            [this](Session& s) {
                QVariantMap stocke;
                QSqlQuery q = s.exec(QStringLiteral("SELECT cle, valeur FROM parametres WHERE categorie IN (?, ?)"),
                                     {QStringLiteral("entreprise"), QStringLiteral("boutique")});
                // Both categories share one map, so a key found in both keeps the value of the row
                // read last.
                while (q.next())
                    stocke.insert(q.value(0).toString(), q.value(1));

                // Starting from the defaults means each setting replaces its own entry only, and
                // every key the ticket reads is present. The slogan has no setting here and keeps
                // its default.
                QVariantMap bloc = entreprise_par_defaut();
                const auto texte = [&](const QString& cle) { return stocke.value(cle).toString(); };
                // nom_entreprise wins over nom_boutique; the second is looked at only when the
                // first is empty.
                if (!vide(stocke, QStringLiteral("nom_entreprise")))
                    bloc[QStringLiteral("nom")] = texte(QStringLiteral("nom_entreprise"));
                else if (!vide(stocke, QStringLiteral("nom_boutique")))
                    bloc[QStringLiteral("nom")] = texte(QStringLiteral("nom_boutique"));
                if (!vide(stocke, QStringLiteral("adresse")))
                    bloc[QStringLiteral("adresse")] = texte(QStringLiteral("adresse"));
                if (!vide(stocke, QStringLiteral("telephone")))
                    bloc[QStringLiteral("telephone")] = texte(QStringLiteral("telephone"));
                if (!vide(stocke, QStringLiteral("email")))
                    bloc[QStringLiteral("email")] = texte(QStringLiteral("email"));
                for (const QString& cle : {QStringLiteral("nom"), QStringLiteral("adresse"), QStringLiteral("email")})
                    bloc[cle] = _clean_text(bloc.value(cle).toString());
                return bloc;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        // A settings failure is printed and swallowed, so that a ticket can still be made with the
        // default block.
        platform::console(QStringLiteral("❌ Erreur chargement infos entreprise: ") + QString::fromUtf8(e.what()));
        return entreprise_par_defaut();
    }
}

QString TicketTemplate::_clean_text(const QString& text) const
{
    if (text.isEmpty())
        return QString();
    struct Pli {
        const char16_t* lettres;
        const char16_t* par;
    };
    // Each row folds every character of its first text to the second: "Café «Été»" becomes "Cafe
    // "Ete"". No replacement contains a character searched for by another row, so the order of
    // rows is free; a new row should keep that true. Characters not listed pass unchanged.
    static const Pli table[] = {
        {u"éèêë", u"e"}, {u"àâä", u"a"}, {u"ùûü", u"u"}, {u"ôöò", u"o"}, {u"ç", u"c"},
        {u"îï", u"i"},   {u"ÿ", u"y"},   {u"ÉÈÊË", u"E"}, {u"ÀÂÄ", u"A"}, {u"ÙÛÜ", u"U"},
        {u"ÔÖÒ", u"O"},  {u"Ç", u"C"},   {u"ÎÏ", u"I"},   {u"Ÿ", u"Y"},   {u"œ", u"oe"},
        {u"Œ", u"OE"},   {u"æ", u"ae"},  {u"Æ", u"AE"},   {u"—–", u"-"},  {u"…", u"..."},
        {u"«»“”", u"\""}, {u"‘’", u"'"},
    };
    QString plat = text;
    for (const Pli& p : table) {
        const QString par = QString::fromUtf16(p.par);
        for (const char16_t* c = p.lettres; *c; ++c)
            plat.replace(QChar(*c), par);
    }
    return plat;
}

QString TicketTemplate::_center_text(const QString& text, int width) const
{
    // A text as wide as the line or wider is returned whole, neither cut nor wrapped. Otherwise
    // the odd blank goes to the right: "Ma Boutique" has 11 letters, so 31 blanks split into 15
    // before and 16 after.
    const qsizetype n = impression::longueur(text);
    if (n >= width)
        return text;
    const qsizetype gauche = (width - n) / 2;
    return QString(gauche, QLatin1Char(' ')) + text + QString(width - n - gauche, QLatin1Char(' '));
}

QString TicketTemplate::_separator(const QString& c, int width) const
{
    return c.repeated(width);
}

QString TicketTemplate::generate_sale_ticket(const QVariantMap& sale_data,
                                             const std::optional<QVariantMap>& payment_data) const
{
    const auto clean_value = [this](const QVariantMap& m, const QString& cle, const QString& defaut = QString()) {
        const QVariant v = m.value(cle);
        // Only an absent or null entry takes the default; an empty text stays empty. The default
        // is returned without folding, so callers must pass plain letters, as in "Especes".
        if (!m.contains(cle) || v.isNull())
            return defaut;
        return _clean_text(v.toString());
    };
    const auto bloc = [this](const QString& cle) { return entreprise.value(cle).toString(); };

    QStringList l;
    l << _center_text(bloc(QStringLiteral("nom")));
    l << _center_text(bloc(QStringLiteral("adresse")));
    l << _center_text(QStringLiteral("Tel: ") + bloc(QStringLiteral("telephone")));
    l << QString();
    l << _separator();
    l << _center_text(QStringLiteral("TICKET #") + clean_value(sale_data, QStringLiteral("id"), QStringLiteral("N/A")));
    // The date is that of printing, not one from sale_data. Replacing horloge with a fixed clock
    // gives a repeatable text; it must hold a callable, since an empty std::function throws.
    l << _center_text(horloge().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    l << _separator();
    l << QString();

    const QString client = clean_value(sale_data, QStringLiteral("client"));
    if (!client.isEmpty()) {
        l << QStringLiteral("Client: ") + client;
        l << QString();
    }
    l << QStringLiteral("ARTICLES:");
    l << _separator(QStringLiteral("="));

    QVariantList lignes;
    // No "lignes" key gives a ticket without articles, but a key holding null or a QStringList is
    // refused, because the type must be exactly QVariantList.
    if (sale_data.contains(QStringLiteral("lignes"))) {
        const QVariant v = sale_data.value(QStringLiteral("lignes"));
        if (v.typeId() != QMetaType::QVariantList)
            throw std::invalid_argument("Les lignes du ticket ne forment pas une liste");
        lignes = v.toList();
    }
    for (const QVariant& element : lignes) {
        if (element.typeId() != QMetaType::QVariantMap)
            throw std::invalid_argument("Une ligne du ticket n'est pas un article");
        const QVariantMap item = element.toMap();
        // Folding comes before the cut to 20, since it can lengthen a name: "œ" becomes "oe".
        const QString nom = impression::couper(clean_value(item, QStringLiteral("produit"), QStringLiteral("Article")), 20);
        // The three figures are replaced together or not at all. With quantite "abc" and prix 500,
        // q is none, so the line shows 1, 0 and 0 and the price is not printed either.
        double qte = 1, prix = 0, total = 0;
        const auto q = nombre_ou(item, QStringLiteral("quantite"), 1);
        const auto p = nombre_ou(item, QStringLiteral("prix"), 0);
        std::optional<double> t;
        // A given total is printed as it stands, even if it differs from quantity times price;
        // without one, 2.5 at 1000 gives 2500. A total that is present but unreadable sends the
        // whole line back to its defaults.
        if (q && p)
            t = item.contains(QStringLiteral("total")) ? nombre(item.value(QStringLiteral("total"))) : *q * *p;
        if (q && p && t) {
            qte = *q;
            prix = *p;
            total = *t;
        }
        // The quantity keeps its fraction ("2.5x"); only money is rounded.
        l << impression::aligner(impression::quantite(qte), 3, true) + QStringLiteral("x ")
                 + impression::aligner(nom, 20, false) + QLatin1Char(' ') + champ(prix, 8) + QStringLiteral("F  ")
                 + champ(total, 8) + QLatin1Char('F');
    }
    l << _separator();
    // The total comes from sale_data and is not summed from the lines above; missing or
    // unreadable, it prints as 0.
    l << QStringLiteral("TOTAL : ") + champ(nombre_ou(sale_data, QStringLiteral("total"), 0).value_or(0), 35)
             + QLatin1Char('F');
    l << QString();

    // An empty payment map is treated like no payment: the whole block is left out.
    if (payment_data && !payment_data->isEmpty()) {
        const auto m = nombre_ou(*payment_data, QStringLiteral("montant"), 0);
        const auto r = nombre_ou(*payment_data, QStringLiteral("monnaie"), 0);
        // Both amounts must be readable or both print as 0. A missing monnaie counts as 0 and
        // leaves montant alone, but an unreadable one also hides a montant of 5000.
        const bool lus = m && r;
        l << _separator();
        l << QStringLiteral("PAIEMENT:");
        l << QStringLiteral("Montant recu: ") + champ(lus ? *m : 0, 29) + QLatin1Char('F');
        l << QStringLiteral("Monnaie rendue: ") + champ(lus ? *r : 0, 28) + QLatin1Char('F');
        l << QStringLiteral("Mode: ") + clean_value(*payment_data, QStringLiteral("mode"), QStringLiteral("Especes"));
        l << QString();
    }
    l << _separator();
    l << _center_text(bloc(QStringLiteral("slogan")));
    l << _center_text(QStringLiteral("Merci de votre visite !"));
    l << _center_text(QStringLiteral("A bientot"));
    // join puts "\n" only between items, so this empty last item is what ends the ticket with a
    // newline.
    l << QString();
    return l.join(QLatin1Char('\n'));
}
