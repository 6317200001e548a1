#pragma once
// A receipt printer reached raw through the spooler: the sale receipt as one
// ESC/POS stream in code page 850 (one job, ending with its own cut), the
// paper cut and the drawer pulse as jobs of their own, a fixed test receipt
// and the list of printers. Reads no settings and no database.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

struct ResultatImpression {
    bool succes = false;
    QString message;        // "Impression réussie" or "Erreur: …"
};

class ThermalPrinter {
public:
    static inline const QByteArray ESC = QByteArrayLiteral("\x1b");
    static inline const QByteArray GS = QByteArrayLiteral("\x1d");
    static inline const QByteArray INIT = ESC + "@";
    static inline const QByteArray ALIGN_LEFT = ESC + QByteArray("a\x00", 2);
    static inline const QByteArray ALIGN_CENTER = ESC + "a\x01";
    static inline const QByteArray ALIGN_RIGHT = ESC + "a\x02";
    static inline const QByteArray BOLD_ON = ESC + "E\x01";
    static inline const QByteArray BOLD_OFF = ESC + QByteArray("E\x00", 2);
    static inline const QByteArray TEXT_NORMAL = ESC + QByteArray("!\x00", 2);
    static inline const QByteArray TEXT_DOUBLE_BOTH = ESC + "!\x30";
    static inline const QByteArray LINE_FEED = QByteArrayLiteral("\n");
    static inline const QByteArray CUT_PAPER = GS + QByteArray("V\x00", 2);
    static inline const QByteArray OPEN_DRAWER = ESC + QByteArray("p\x00\x19\xfa", 4);

    // Header lines of every receipt.
    static inline const QString ADRESSE = QStringLiteral("1 Rue de l'Exemple, Ville");
    static inline const QString TELEPHONE = QStringLiteral("+000 00 00 00 00");

    // `printer_name` empty or absent: the spooler's default printer, asked
    // now; throws platform::SpoolerError when there is none.
    explicit ThermalPrinter(const std::optional<QString>& printer_name = std::nullopt);

    // Printers as maps "name" and "port" (the spooler's description, "N/A"
    // when it gives none); an empty list, and a console line, on failure.
    static std::vector<QVariantMap> list_printers();

    // One RAW job "Ticket" holding `data` exactly.
    ResultatImpression send_raw(const QByteArray& data);
    // Builds the receipt and sends it. Throws std::invalid_argument (and
    // sends nothing) for an amount that is not a number, a name that is not
    // text or a character outside code page 850.
    ResultatImpression print_receipt(const QVariantMap& facture_data,
                                     const std::optional<QVariantMap>& payment_data = std::nullopt);
    ResultatImpression print_test();
    ResultatImpression open_drawer();
    ResultatImpression cut_paper();

    // The receipt stream itself (what print_receipt sends).
    QByteArray construire_recu(const QVariantMap& facture_data,
                               const std::optional<QVariantMap>& payment_data = std::nullopt) const;

    QString printer_name;
    std::optional<QString> last_error;
    // The clock of the date line.
    std::function<QDateTime()> horloge = [] { return QDateTime::currentDateTime(); };
};
