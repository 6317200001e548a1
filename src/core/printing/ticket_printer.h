#pragma once
// The thermal ticket printer of the shop: the sale ticket as one ESC/POS
// stream in code page 850 for 58 mm or 80 mm paper, sent as one raw spooler
// job, and the cash drawer kick as a job of its own.
#include "core/printing/base.h"

#include <QByteArray>
#include <QDateTime>

#include <functional>

class TicketPrinter : public BasePrinter {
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
    static inline const QByteArray TEXT_DOUBLE = ESC + "!\x30";
    static inline const QByteArray LINE_FEED = QByteArrayLiteral("\n");
    static inline const QByteArray CUT_PAPER = GS + QByteArray("V\x00", 2);
    static inline const QByteArray OPEN_DRAWER = ESC + QByteArray("p\x00\x19\xfa", 4);

    // Takes the printer name of the options now; with none, the spooler's
    // default printer is asked when a job is sent, so a shop without a
    // printer can still build one.
    explicit TicketPrinter(std::shared_ptr<ImpressionOptions> options = nullptr);

    // True when the spooler took the ticket job. A ticket that cannot be
    // laid out sends nothing ("Erreur impression ticket: …" on the console).
    bool imprimer(const QVariantMap& data) override;
    // True when the spooler took the five drawer bytes.
    bool ouvrir_tiroir();
    // Why the last job did not go (French: the spooler's reason, which names
    // the printer), empty after one that went.
    const QString& derniere_erreur() const { return m_erreur; }

    int _get_max_chars() const;
    QString _formater_ligne(const QString& texte, const QString& align = QStringLiteral("left")) const;
    // The whole ticket; throws std::invalid_argument for data it cannot lay
    // out (a value of the wrong kind, an amount that is not a finite number).
    QByteArray _generer_ticket(const QVariantMap& data) const;
    bool _envoyer_impression(const QByteArray& data);
    QString _separateur() const;
    QString _clean_text(const QString& text) const override;

    QString printer_name;   // empty: the default printer at each job
    // The clock of the date line.
    std::function<QDateTime()> horloge = [] { return QDateTime::currentDateTime(); };

private:
    // One raw job "Ticket"; throws platform::SpoolerError.
    void envoyer(const QByteArray& data);
    QString m_erreur;
};
