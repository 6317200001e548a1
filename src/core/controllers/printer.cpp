/*
 * Lays out a sale receipt as printer commands mixed with code page 850 text and hands it to the
 * spooler as one raw job. construire_recu does all the reading, checking and formatting before
 * send_raw is reached, so a bad record prints nothing. send_raw is the one path to the printer,
 * shared by receipts, the drawer pulse and the paper cut; it turns spooler exceptions into a
 * failed result and keeps their text in last_error. The local helpers read typed values from the
 * maps and pad them to fixed columns.
 */
#include "core/controllers/printer.h"

#include "core/platform/console.h"
#include "core/platform/spooler.h"
#include "core/printing/base.h"
#include "core/printing/cp850.h"

#include <stdexcept>

namespace {

const QString SEPARATEUR = QString(42, QLatin1Char('='));

// A text for the stream, in code page 850, strictly. Record texts have lost
// their controls when read (texte()), before any width is counted, so no
// name can carry a printer command.
QByteArray octets(const QString& texte)
{
    // Control characters are stripped here too, so printer commands have to be appended as raw
    // bytes outside this function, not passed through it.
    return cp850::encoder(cp850::sans_controles(texte), cp850::Mode::Strict);
}

// Only a missing key gives the default. A key that is present must hold a numeric type: the text
// "12" or an invalid variant throws instead of being converted.
double nombre(const QVariantMap& m, const QString& cle, double defaut)
{
    if (!m.contains(cle))
        return defaut;
    const QVariant v = m.value(cle);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    default:
        throw std::invalid_argument(
            QStringLiteral("La valeur « %1 » du reçu n'est pas un nombre").arg(cle).toStdString());
    }
}

// A record's text without its control characters.
QString texte(const QVariantMap& m, const QString& cle, const QString& defaut)
{
    if (!m.contains(cle))
        return defaut;
    const QVariant v = m.value(cle);
    // As with numbers, a present value of another type throws; a number is not turned into text
    // here.
    if (v.typeId() != QMetaType::QString)
        throw std::invalid_argument(QStringLiteral("La valeur « %1 » du reçu n'est pas un texte").arg(cle).toStdString());
    return cp850::sans_controles(v.toString());
}

QString champ(double valeur, int largeur)
{
    return impression::aligner(impression::entier_pair(valeur), largeur, true);
}

// A quantity keeps its fraction ("2.5x", "13.5 kg").
QString champ_quantite(double quantite)
{
    return impression::aligner(impression::quantite(quantite), 3, true);
}

// The prefix is for the returned message only; last_error keeps the bare text.
ResultatImpression echec(const QString& erreur)
{
    return ResultatImpression{false, QStringLiteral("Erreur: ") + erreur};
}

} // namespace

ThermalPrinter::ThermalPrinter(const std::optional<QString>& printer_name_)
{
    if (printer_name_ && !printer_name_->isEmpty())
        printer_name = *printer_name_;
    else
        printer_name = platform::spooler()->default_printer();
}

std::vector<QVariantMap> ThermalPrinter::list_printers()
{
    try {
        std::vector<QVariantMap> liste;
        for (const platform::PrinterInfo& p : platform::spooler()->list_printers())
            liste.push_back(QVariantMap{{QStringLiteral("name"), p.name},
                                        {QStringLiteral("port"), p.comment.isEmpty() ? QStringLiteral("N/A") : p.comment}});
        return liste;
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("Erreur liste imprimantes: ") + QString::fromUtf8(e.what()));
        // Only the console line tells a failure from a machine that has no printers.
        return {};
    }
}

// last_error is written on failure only and a success does not clear it, so judge a call by the
// returned `succes`.
ResultatImpression ThermalPrinter::send_raw(const QByteArray& data)
{
    try {
        platform::send_raw_job(*platform::spooler(), printer_name, QStringLiteral("Ticket"), data);
        return ResultatImpression{true, QStringLiteral("Impression réussie")};
    } catch (const std::exception& e) {
        last_error = QString::fromUtf8(e.what());
        return echec(*last_error);
    }
}

// Touches neither the spooler nor last_error. The date comes from `horloge`, so replacing that
// function gives a repeatable stream.
QByteArray ThermalPrinter::construire_recu(const QVariantMap& facture_data,
                                           const std::optional<QVariantMap>& payment_data) const
{
    const QByteArray LF = LINE_FEED;
    const QByteArray sep = octets(SEPARATEUR);
    QByteArray s;
    // ESC @ puts the printer back to its default modes, so bold or alignment left by an earlier
    // job does not carry over.
    s += INIT;
    // Double size stays on until TEXT_NORMAL opens the next line.
    s += ALIGN_CENTER + TEXT_DOUBLE_BOTH + octets(QStringLiteral("PELVORPOS 360")) + LF + LF;
    s += TEXT_NORMAL + octets(ADRESSE) + LF;
    s += octets(QStringLiteral("Tél: ") + TELEPHONE) + LF + LF;
    s += sep + LF;
    // The id may be a number or a text, hence toString() and not texte(), which would throw on a
    // number.
    const QString id = facture_data.contains(QStringLiteral("id"))
                           ? cp850::sans_controles(facture_data.value(QStringLiteral("id")).toString())
                           : QStringLiteral("N/A");
    s += ALIGN_CENTER + BOLD_ON + octets(QStringLiteral("FACTURE #") + id) + BOLD_OFF + LF;
    s += octets(horloge().toString(QStringLiteral("dd/MM/yyyy HH:mm"))) + LF;
    s += ALIGN_LEFT + sep + LF + LF;
    s += BOLD_ON + octets(QStringLiteral("ARTICLES")) + BOLD_OFF + LF;

    // Without the key "lignes" the receipt simply has no article lines; when the key is there it
    // must hold a list of maps.
    QVariantList lignes;
    if (facture_data.contains(QStringLiteral("lignes"))) {
        const QVariant v = facture_data.value(QStringLiteral("lignes"));
        if (v.typeId() != QMetaType::QVariantList)
            throw std::invalid_argument("Les lignes du reçu ne forment pas une liste");
        lignes = v.toList();
    }
    for (const QVariant& element : lignes) {
        if (element.typeId() != QMetaType::QVariantMap)
            throw std::invalid_argument("Une ligne du reçu n'est pas un article");
        const QVariantMap item = element.toMap();
        const QString nom = impression::couper(texte(item, QStringLiteral("produit"), QStringLiteral("Article")), 20);
        const double qte = nombre(item, QStringLiteral("quantite"), 1);
        const double prix = nombre(item, QStringLiteral("prix"), 0);
        // A stated line total wins over the computed one. Without it, quantity 2.5 at price 400
        // gives 1000.
        const double total = item.contains(QStringLiteral("total")) ? nombre(item, QStringLiteral("total"), 0) : qte * prix;
        const QString unite = texte(item, QStringLiteral("unite"), QString());
        QString ligne;
        // A named unit follows the quantity and takes its room from the other columns: 15 places
        // for the name where there would be 20, 7 for each amount where there would be 8.
        if (!unite.isEmpty())
            ligne = champ_quantite(qte) + QLatin1Char(' ') + unite + QLatin1Char(' ')
                    + impression::aligner(nom, 15, false) + QLatin1Char(' ') + champ(prix, 7) + QStringLiteral("F  ")
                    + champ(total, 7) + QLatin1Char('F');
        else
            ligne = champ_quantite(qte) + QStringLiteral("x ") + impression::aligner(nom, 20, false) + QLatin1Char(' ')
                    + champ(prix, 8) + QStringLiteral("F  ") + champ(total, 8) + QLatin1Char('F');
        s += octets(ligne) + LF;
    }
    s += LF + sep + LF;
    // The total is the record's own and is not summed from the lines; a missing one prints as 0.
    s += BOLD_ON + octets(QStringLiteral("TOTAL: ") + champ(nombre(facture_data, QStringLiteral("total"), 0), 35) + QLatin1Char('F'))
         + BOLD_OFF + LF;

    // An empty payment map counts as no payment, and the whole block is left out.
    if (payment_data && !payment_data->isEmpty()) {
        const QVariantMap& p = *payment_data;
        s += octets(QStringLiteral("Paiement: ") + texte(p, QStringLiteral("mode"), QStringLiteral("Espèces"))) + LF;
        // Label, amount and currency letter fill the separator's 42 columns: 14 + 27 + 1 here, 9 +
        // 32 + 1 for the change below.
        s += octets(QStringLiteral("Montant reçu: ") + champ(nombre(p, QStringLiteral("montant"), 0), 27) + QLatin1Char('F'))
             + LF;
        const double monnaie = nombre(p, QStringLiteral("monnaie"), 0);
        // Exact payment gives no change line.
        if (monnaie > 0)
            s += octets(QStringLiteral("Monnaie: ") + champ(monnaie, 32) + QLatin1Char('F')) + LF;
    }
    s += LF + sep + LF;
    s += octets(QStringLiteral("Client: ") + texte(facture_data, QStringLiteral("client"), QStringLiteral("Client divers")))
         + LF + LF;
    s += ALIGN_CENTER + octets(QStringLiteral("Merci de votre visite !")) + LF;
    s += octets(QStringLiteral("À bientôt chez PelvorPOS 360")) + LF + LF + LF;
    s += CUT_PAPER;
    return s;
}

ResultatImpression ThermalPrinter::print_receipt(const QVariantMap& facture_data,
                                                 const std::optional<QVariantMap>& payment_data)
{
    // The builder runs outside send_raw's try block, so its exceptions reach the caller and do not
    // become a failed result.
    return send_raw(construire_recu(facture_data, payment_data));
}

ResultatImpression ThermalPrinter::print_test()
{
    // The two lines agree with the stated total, 1 × 1000 + 2 × 500 = 2000; nothing checks this,
    // so keep them in step when editing.
    const QVariantMap test{
        {QStringLiteral("id"), QStringLiteral("TEST")},
        {QStringLiteral("total"), 2000},
        {QStringLiteral("lignes"),
         QVariantList{
             QVariantMap{{QStringLiteral("produit"), QStringLiteral("Impression Test")},
                         {QStringLiteral("quantite"), 1},
                         {QStringLiteral("prix"), 1000},
                         {QStringLiteral("total"), 1000}},
             QVariantMap{{QStringLiteral("produit"), QStringLiteral("Mode RAW")},
                         {QStringLiteral("quantite"), 2},
                         {QStringLiteral("prix"), 500},
                         {QStringLiteral("total"), 1000}},
         }},
    };
    return print_receipt(test);
}

ResultatImpression ThermalPrinter::open_drawer()
{
    return send_raw(OPEN_DRAWER);
}

ResultatImpression ThermalPrinter::cut_paper()
{
    return send_raw(CUT_PAPER);
}
