#include "core/printing/ticket_printer.h"

#include "core/platform/console.h"
#include "core/platform/spooler.h"
#include "core/printing/cp850.h"
#include "core/utils/stock_texte.h"

#include <cmath>

namespace {

bool est_nombre(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

double nombre(const QVariantMap& m, const QString& cle, double defaut)
{
    if (!m.contains(cle))
        return defaut;
    const QVariant v = m.value(cle);
    if (!est_nombre(v))
        throw std::invalid_argument(
            QStringLiteral("La valeur « %1 » du ticket n'est pas un nombre").arg(cle).toStdString());
    const double d = v.toDouble();
    if (!std::isfinite(d))
        throw std::invalid_argument(
            QStringLiteral("La valeur « %1 » du ticket n'est pas un montant lisible").arg(cle).toStdString());
    return d;
}

// A text piece of the ticket: an empty value of any kind is the empty text,
// any other value must be a text. Controls never reach the printer.
QString texte(const QVariantMap& m, const QString& cle, const QString& defaut)
{
    if (!m.contains(cle))
        return defaut;
    const QVariant v = m.value(cle);
    if (v.isNull())
        return QString();
    if (v.typeId() != QMetaType::QString)
        throw std::invalid_argument(
            QStringLiteral("La valeur « %1 » du ticket n'est pas un texte").arg(cle).toStdString());
    return cp850::sans_pictogrammes(cp850::sans_controles(v.toString())).trimmed();
}

// Any value in its text form (number, telephone).
QString forme_texte(const QVariantMap& m, const QString& cle, const QString& defaut)
{
    if (!m.contains(cle))
        return defaut;
    return cp850::sans_controles(m.value(cle).toString());
}

QVariantMap dictionnaire(const QVariantMap& m, const QString& cle)
{
    if (!m.contains(cle))
        return {};
    const QVariant v = m.value(cle);
    if (v.typeId() != QMetaType::QVariantMap)
        throw std::invalid_argument(
            QStringLiteral("La valeur « %1 » du ticket n'est pas un dictionnaire").arg(cle).toStdString());
    return v.toMap();
}

// Printed texts carry no pictogram: code page 850 would print "?" for it.
QByteArray octets(const QString& t)
{
    return cp850::encoder(cp850::sans_pictogrammes(t), cp850::Mode::Remplacer);
}

QString champ(double valeur, int largeur)
{
    return impression::aligner(impression::entier_pair(valeur), largeur, true);
}

// A piece of an article's detail line. A figure (the quantity, "x" with
// its price) is never broken; a word of the unit's text is, only where it
// is wider than a whole line by itself.
struct Morceau {
    QString texte;
    bool secable;
};

// The detail's pieces laid on as few lines as the paper takes, the first
// indented by two columns, the further ones by four. A figure wider than
// a whole line (no sale has one) is the only other text broken.
QStringList lignes_du_detail(QList<Morceau> morceaux, int largeur)
{
    const QString debut(2, QLatin1Char(' '));
    const QString suite(std::min(4, std::max(0, largeur - 1)), QLatin1Char(' '));
    const qsizetype pleine = largeur - impression::longueur(suite);
    QStringList lignes;
    QString ligne = debut;
    bool vide = true;   // the line holds its indent only
    const auto finir = [&] {
        lignes << ligne;
        ligne = suite;
        vide = true;
    };
    for (Morceau& m : morceaux) {
        while (!m.texte.isEmpty()) {
            const QString blanc = vide ? QString() : QStringLiteral(" ");
            const qsizetype place = largeur - impression::longueur(ligne) - impression::longueur(blanc);
            const qsizetype n = impression::longueur(m.texte);
            if (n <= place) {
                ligne += blanc + m.texte;
                vide = false;
                break;
            }
            if (!vide && (n <= pleine || !m.secable || place <= 0)) {
                finir();
                continue;
            }
            const QString tete = impression::couper(m.texte, place);
            ligne += blanc + tete;
            m.texte = m.texte.mid(tete.size());
            finir();
        }
    }
    if (!vide)
        lignes << ligne;
    return lignes;
}

// A text against the right edge, on as many lines as it needs: a total
// wider than the paper (no sale has one) still never leaves its columns.
QStringList a_droite(QString texte, int largeur)
{
    QStringList lignes;
    while (impression::longueur(texte) > largeur) {
        const QString tete = impression::couper(texte, largeur);
        lignes << tete;
        texte = texte.mid(tete.size());
    }
    lignes << impression::aligner(texte, largeur, true);
    return lignes;
}

// One article on lines that fit the paper's columns, so the printer never
// wraps one: the name (cut, never wrapped), then the quantity with its unit
// ("12.5 kg", so five kilos never read as five sacks), the unit price and
// the line's total at the right edge. Where they do not fit one line, the
// total stands on a line of its own; nothing of a figure or of the unit's
// text is ever cut ("Paquet de 1" would be another unit).
QByteArray article(const QString& nom, double qte, const QString& unite, double prix, double total, int largeur)
{
    QByteArray s = octets(impression::couper(nom, largeur)) + TicketPrinter::LINE_FEED;
    const QString fin = impression::entier_pair(total) + QLatin1Char('F');
    const QString prix_texte = QStringLiteral("x ") + impression::entier_pair(prix) + QLatin1Char('F');
    const QString detail = QStringLiteral("  ")
                           + texte_quantite_unite(qte, unite, MarqueDecimale::Point, NomsUnites::CommeStockes)
                           + QLatin1Char(' ') + prix_texte;
    QStringList lignes;
    if (impression::longueur(detail) + 1 + impression::longueur(fin) <= largeur) {
        lignes << impression::aligner(detail, largeur - impression::longueur(fin), false) + fin;
    } else {
        QList<Morceau> morceaux{{impression::quantite(qte), false}};
        for (const QString& mot : unite.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            morceaux << Morceau{mot, true};
        morceaux << Morceau{prix_texte, false};
        lignes << lignes_du_detail(morceaux, largeur) << a_droite(fin, largeur);
    }
    for (const QString& l : lignes)
        s += octets(l) + TicketPrinter::LINE_FEED;
    return s;
}

} // namespace

TicketPrinter::TicketPrinter(std::shared_ptr<ImpressionOptions> options_) : BasePrinter(std::move(options_))
{
    if (options->nom_imprimante && !options->nom_imprimante->isEmpty())
        printer_name = *options->nom_imprimante;
}

int TicketPrinter::_get_max_chars() const
{
    return get_largeur_ligne();
}

QString TicketPrinter::_separateur() const
{
    return _get_max_chars() <= 32 ? QString(32, QLatin1Char('-')) : QString(42, QLatin1Char('='));
}

QString TicketPrinter::_formater_ligne(const QString& texte_, const QString& align) const
{
    const int largeur = _get_max_chars();
    const QString t = impression::couper(_clean_text(texte_), largeur);
    const qsizetype n = impression::longueur(t);
    if (align == QLatin1String("center"))
        return QString(std::max<qsizetype>(0, (largeur - n) / 2), QLatin1Char(' ')) + t;
    if (align == QLatin1String("right"))
        return impression::aligner(t, largeur, true);
    return impression::aligner(t, largeur, false);
}

QString TicketPrinter::_clean_text(const QString& text) const
{
    return BasePrinter::_clean_text(text);
}

QByteArray TicketPrinter::_generer_ticket(const QVariantMap& data) const
{
    const int largeur = _get_max_chars();
    const bool est_58mm = largeur <= 32;
    const auto coupe = [](const QString& t, qsizetype n) { return impression::couper(t, n); };

    const QVariantMap entreprise = dictionnaire(data, QStringLiteral("entreprise"));
    QString nom = _clean_text(texte(entreprise, QStringLiteral("nom"), QStringLiteral("PELVORPOS 360")));
    const QString adresse = _clean_text(texte(entreprise, QStringLiteral("adresse"), QString()));
    const QString telephone = forme_texte(entreprise, QStringLiteral("telephone"), QString());

    QByteArray s;
    s += INIT + ALIGN_CENTER + TEXT_DOUBLE;
    s += octets(coupe(nom, largeur / 2));   // double width: half the columns
    s += LINE_FEED + LINE_FEED;
    s += TEXT_NORMAL;
    if (!adresse.isEmpty())
        s += octets(coupe(adresse, est_58mm ? 28 : largeur)) + LINE_FEED;
    s += octets(coupe(QStringLiteral("Tel:") + telephone, largeur)) + LINE_FEED + LINE_FEED;

    s += ALIGN_LEFT + BOLD_ON;
    const QString facture = QStringLiteral("FACTURE #") + forme_texte(data, QStringLiteral("numero"), QStringLiteral("N/A"));
    s += octets(coupe(facture, est_58mm ? 24 : largeur)) + BOLD_OFF + LINE_FEED;
    s += octets(horloge().toString(QStringLiteral("dd/MM/yyyy HH:mm"))) + LINE_FEED;
    const QString client = _clean_text(texte(data, QStringLiteral("client"), QStringLiteral("Client divers")));
    s += octets(QStringLiteral("Client:") + coupe(client, est_58mm ? 25 : largeur - 7)) + LINE_FEED + LINE_FEED;

    const QByteArray separateur = octets(_separateur());
    s += separateur + LINE_FEED;
    s += BOLD_ON + octets(QStringLiteral("ARTICLES")) + BOLD_OFF + LINE_FEED;

    QVariantList lignes;
    if (data.contains(QStringLiteral("lignes"))) {
        const QVariant v = data.value(QStringLiteral("lignes"));
        if (v.typeId() != QMetaType::QVariantList)
            throw std::invalid_argument("Les lignes du ticket ne forment pas une liste");
        lignes = v.toList();
    }
    for (const QVariant& element : lignes) {
        if (element.typeId() != QMetaType::QVariantMap)
            throw std::invalid_argument("Une ligne du ticket n'est pas un article");
        const QVariantMap l = element.toMap();
        const QString designation = l.contains(QStringLiteral("designation"))
                                        ? texte(l, QStringLiteral("designation"), QString())
                                        : texte(l, QStringLiteral("produit"), QStringLiteral("Article"));
        const QString nom_ligne = _clean_text(designation);
        const double qte = nombre(l, QStringLiteral("quantite"), 1);
        const double prix = nombre(l, QStringLiteral("prix"), 0);
        const double total = l.contains(QStringLiteral("total")) ? nombre(l, QStringLiteral("total"), 0) : qte * prix;
        const QString unite = _clean_text(texte(l, QStringLiteral("unite"), QString()));
        s += article(nom_ligne, qte, unite, prix, total, largeur);
    }
    s += separateur + LINE_FEED;

    const double total = nombre(data, QStringLiteral("total"), 0);
    const double montant = data.contains(QStringLiteral("montant_paye")) ? nombre(data, QStringLiteral("montant_paye"), 0)
                                                                          : total;
    const double monnaie = montant > total ? montant - total : 0.0;
    s += BOLD_ON
         + octets(est_58mm ? QStringLiteral("TOTAL:") + champ(total, 10) + QLatin1Char('F')
                           : QStringLiteral("TOTAL: ") + champ(total, 30) + QLatin1Char('F'))
         + BOLD_OFF + LINE_FEED;
    s += LINE_FEED;
    s += octets(coupe(QStringLiteral("Paiement: ") + _clean_text(texte(data, QStringLiteral("mode_paiement"), QStringLiteral("Especes"))), largeur))
         + LINE_FEED;
    s += octets(est_58mm ? QStringLiteral("Recu:") + champ(montant, 10) + QLatin1Char('F')
                         : QStringLiteral("Montant recu: ") + champ(montant, 20) + QLatin1Char('F'))
         + LINE_FEED;
    if (monnaie > 0)
        s += octets(est_58mm ? QStringLiteral("Monnaie:") + champ(monnaie, 9) + QLatin1Char('F')
                             : QStringLiteral("Monnaie: ") + champ(monnaie, 26) + QLatin1Char('F'))
             + LINE_FEED;
    s += LINE_FEED;
    s += ALIGN_CENTER;
    s += octets(est_58mm ? QStringLiteral("MERCI") : QStringLiteral("Merci de votre visite !")) + LINE_FEED;
    s += octets(est_58mm ? QStringLiteral("A BIENTOT") : QStringLiteral("A bientot")) + LINE_FEED;
    s += LINE_FEED.repeated(5);
    s += CUT_PAPER;
    return s;
}

void TicketPrinter::envoyer(const QByteArray& data)
{
    auto spooler = platform::spooler();
    const QString cible = printer_name.isEmpty() ? spooler->default_printer() : printer_name;
    platform::send_raw_job(*spooler, cible, QStringLiteral("Ticket"), data);
}

namespace {

// The spooler's own sentence (French, it names the printer and what it
// said); another failure in general words.
QString raison_du_refus(const std::exception& e, const QString& generale)
{
    if (const auto* refus = dynamic_cast<const platform::SpoolerError*>(&e))
        return refus->texte();
    return generale;
}

} // namespace

bool TicketPrinter::imprimer(const QVariantMap& data)
{
    m_erreur.clear();
    QByteArray ticket;
    try {
        ticket = _generer_ticket(data);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("Erreur impression ticket: ") + QString::fromUtf8(e.what()));
        m_erreur = QStringLiteral("le ticket n'a pas pu être mis en page");
        return false;
    }
    return _envoyer_impression(ticket);
}

bool TicketPrinter::_envoyer_impression(const QByteArray& data)
{
    m_erreur.clear();
    try {
        envoyer(data);
        return true;
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("Erreur envoi impression: ") + QString::fromUtf8(e.what()));
        m_erreur = raison_du_refus(e, QStringLiteral("l'envoi à l'imprimante a échoué"));
        return false;
    }
}

bool TicketPrinter::ouvrir_tiroir()
{
    m_erreur.clear();
    try {
        envoyer(OPEN_DRAWER);
        return true;
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("Erreur ouverture tiroir: ") + QString::fromUtf8(e.what()));
        m_erreur = raison_du_refus(e, QStringLiteral("l'envoi à l'imprimante a échoué"));
        return false;
    }
}
