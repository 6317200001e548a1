#pragma once
// A sale as the plain text of a 42-column customer ticket: the shop's
// identity (read once, when the template is built), the ticket number and
// date, one line per article, the total, the payment block and the thanks.
// Free texts but the telephone are folded to plain letters for the printer.
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <stdexcept>

class TicketTemplate {
public:
    // Reads the company block; never fails (the defaults stand in).
    TicketTemplate();

    // The ticket text: lines joined by "\n", ending with one "\n". Throws
    // std::invalid_argument when "lignes" is not a list or an item not a map.
    QString generate_sale_ticket(const QVariantMap& sale_data,
                                 const std::optional<QVariantMap>& payment_data = std::nullopt) const;

    // Keys "nom", "adresse", "telephone", "email", "slogan".
    QVariantMap _load_entreprise_info() const;
    QString _clean_text(const QString& text) const;
    QString _center_text(const QString& text, int width = 42) const;
    QString _separator(const QString& c = QStringLiteral("-"), int width = 42) const;

    // The block used when nothing is stored or the settings cannot be read.
    static QVariantMap entreprise_par_defaut();

    QVariantMap entreprise;
    // The clock of the date line.
    std::function<QDateTime()> horloge = [] { return QDateTime::currentDateTime(); };
};
