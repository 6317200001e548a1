#pragma once
// What the sales controller hands to the printing side once a sale is
// stored: the printable sale, the ticket and the A4 invoice records, and the
// small interface the ticket/PDF printers implement. The controller decides
// which path a sale takes; an ImpressionVente only carries it out.
#include <QString>

#include <vector>

// One sold line as printed (undiscounted amount).
struct LigneImprimee {
    QString produit;
    double quantite = 0.0;
    QString unite;
    double prix = 0.0;
    double total = 0.0;

    bool operator==(const LigneImprimee&) const = default;
};

// The stored sale as the printers see it, read while its unit of work was open.
struct FactureVente {
    qint64 id = 0;
    QString numero;                     // "VTE-<id>"
    QString date;                       // Date_Facture as stored
    double total = 0.0;                 // Total_Montant (after the discount)
    QString client;                     // the customer's name, "Client divers" when none
    std::vector<LigneImprimee> lignes;
    QString mode_paiement;              // display label of the mode
    double montant_paye = 0.0;          // amount handed over, not capped
    double monnaie = 0.0;               // change handed back
    double reste = 0.0;                 // still due, never below 0
};

// Shop identity printed at the top of a ticket.
struct EntrepriseInfo {
    QString nom;
    QString adresse;
    QString telephone;
    QString email;
};

struct TicketVente {
    EntrepriseInfo entreprise;
    QString numero;
    QString date;
    QString client;                     // "Client divers" when the sale names none
    std::vector<LigneImprimee> lignes;
    double total = 0.0;
    QString mode_paiement;
    double montant_paye = 0.0;
    double monnaie = 0.0;
    double reste = 0.0;
};

// The A4 invoice: the sale, the customer's name and what was paid of the total.
struct FacturePdfVente {
    FactureVente facture;
    QString client_nom;                 // empty when the sale names no customer
    QString payment_mode;
    double payment_montant = 0.0;       // total less what is still due
};

class ImpressionVente {
public:
    virtual ~ImpressionVente();

    // True once the ticket went to the printer.
    virtual bool imprimer_ticket(const TicketVente& ticket) = 0;
    // True once the drawer command went to the printer.
    virtual bool ouvrir_tiroir() = 0;
    // Writes the invoice to `fichier`; the written path, or empty text when
    // nothing was written.
    virtual QString imprimer_facture(const FacturePdfVente& facture, const QString& fichier) = 0;
    // False while no printing side is installed: nothing to try after a sale.
    virtual bool installee() const { return true; }
    // Per path: a path that is not installed is skipped with a log line.
    virtual bool ticket_installe() const { return installee(); }
    virtual bool facture_installee() const { return installee(); }
    // Why the last job was not done (French), when the printer knows.
    virtual QString derniere_erreur() const { return QString(); }
};

// Used until the printing side is installed: logs that no printer path
// exists and reports every job as not done.
class ImpressionVenteIndisponible : public ImpressionVente {
public:
    bool imprimer_ticket(const TicketVente& ticket) override;
    bool ouvrir_tiroir() override;
    QString imprimer_facture(const FacturePdfVente& facture, const QString& fichier) override;
    bool installee() const override { return false; }

    // The process's stateless instance.
    static ImpressionVenteIndisponible& instance();
};

// What a sale prints until the ticket printers are installed: A4 invoices
// are written by the PDF invoice generator; tickets and the cash drawer
// are logged as not done, with no message for the seller.
class ImpressionVenteParDefaut : public ImpressionVente {
public:
    bool imprimer_ticket(const TicketVente& ticket) override;
    bool ouvrir_tiroir() override;
    QString imprimer_facture(const FacturePdfVente& facture, const QString& fichier) override;
    bool ticket_installe() const override { return false; }
    bool facture_installee() const override { return true; }
    QString derniere_erreur() const override { return m_erreur; }

    static ImpressionVenteParDefaut& instance();

private:
    QString m_erreur;
};
