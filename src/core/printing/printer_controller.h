#pragma once
// The one entry point through which the shop prints: the sale ticket on the
// thermal printer, the drawer kick, the A4 invoice PDF, the printer list and
// the printer test. Before each printing operation the `impression`
// settings are read again and a new ticket printer is built, so a setting
// saved on the printer page applies to the next ticket.
#include "core/printing/base.h"
#include "core/printing/impression_vente.h"
#include "core/printing/ticket_printer.h"

#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class PrinterController : public ImpressionVente {
public:
    // Writes the invoice `data` to `fichier`; true once written. Throws on failure.
    using GenerateurPdf = std::function<bool(const QVariantMap& data, const QString& fichier)>;

    // Options given here are the caller's and stay as given (the printer
    // page tests what it shows); without them the stored settings are read
    // at every operation. Never fails for want of a printer.
    explicit PrinterController(std::shared_ptr<ImpressionOptions> options = nullptr);
    ~PrinterController() override;

    void recharger_parametres();

    // The ticket data (keys of the sale ticket layout) to the ticket printer.
    bool imprimer_ticket(const QVariantMap& data);
    bool ouvrir_tiroir() override;
    // The written file's path, none on failure. Without `fichier` the file is
    // "facture_<numero>.pdf" (a time stamp without number) in the PDF folder
    // when automatic output is on, else below the program's own folder.
    std::optional<QString> imprimer_facture(const QVariantMap& data, const QString& fichier = QString());
    // Installed printers, without the virtual ones (fax, PDF, OneNote…);
    // none when the spooler cannot be read, and then `echec` is set.
    QStringList get_imprimantes_disponibles(bool* echec = nullptr);
    // A test ticket (thermal type) or a test PDF; a ticket refused or a PDF
    // not written says why in derniere_erreur().
    bool imprimer_test(const QString& fichier_pdf = QString());

    // The sales controller's printing interface: both paths are installed.
    bool imprimer_ticket(const TicketVente& ticket) override;
    QString imprimer_facture(const FacturePdfVente& facture, const QString& fichier) override;
    QString derniere_erreur() const override { return m_erreur; }

    // The A4 invoice writer; the invoice generator of the document layer
    // unless a test installs another (null puts it back).
    void set_generateur_pdf(GenerateurPdf generateur);

    // A sale's ticket as the layout reads it.
    static QVariantMap donnees_ticket(const TicketVente& ticket);
    // The invoice dictionary of a sale ("facture", "client", "payment").
    static QVariantMap donnees_facture(const FacturePdfVente& facture);

    std::shared_ptr<ImpressionOptions> options;
    std::unique_ptr<TicketPrinter> ticket_printer;
    // The clock of the file-name stamps and the test texts.
    std::function<QDateTime()> horloge = [] { return QDateTime::currentDateTime(); };

private:
    void _charger_parametres();
    QString nom_automatique(const QString& base) const;
    bool generer(const QVariantMap& data, const QString& fichier);

    bool m_options_du_appelant = false;
    GenerateurPdf m_generateur;
    QString m_erreur;   // why the last ticket, test or invoice was not done
};
