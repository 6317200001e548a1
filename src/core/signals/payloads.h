#pragma once
// Typed payloads carried by the application's signals.
//
// Each struct is what one announcement carries from its emitter to its
// listeners. They are plain values (copied into queued deliveries), declared
// as Qt metatypes and registered by register_signal_types(), which the hub and
// the notification signals call when they are built, so that any of them can
// travel through a queued connection or a QVariant.
//
// Amounts: a whole-franc amount is qint64; an amount the stored record keeps
// as a floating-point value travels as double, as the record holds it.
// A value the caller may leave out is a std::optional: absent stays absent.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <variant>

// ---- sales, purchases, expenses ------------------------------------------

// A validated sale, announced once its unit of work has committed.
struct DonneesVente {
    qint64 facture_id = 0;             // the stored sale invoice
    qint64 montant = 0;                // the sale total (Total_Montant)
    qint64 montant_paye = 0;           // the amount recorded as paid (Montant_Paye)
    QString mode_paiement = QStringLiteral("ESPECES");
    qint64 client_id = 0;              // ID_Client of the invoice
    qint64 utilisateur_id = 0;         // the user recorded on the invoice
    QDateTime date;                    // local moment of the validation

    bool operator==(const DonneesVente&) const = default;
};

// A stored purchase, announced once its unit of work has committed.
struct DonneesAchat {
    qint64 id = 0;                     // the purchase invoice (ID_Facture)
    QString type_facture = QStringLiteral("ACHAT");
    double total_montant = 0.0;        // as stored on the invoice
    double montant_paye = 0.0;         // paid now, as stored on the invoice
    std::optional<qint64> fournisseur_id;  // absent for a purchase without supplier
    QDateTime date_facture;            // the moment stored as Date_Facture
    QString mode_paiement = QStringLiteral("ESPECES");
    std::optional<QString> numero_facture_fournisseur;  // the supplier's own number

    // What is still owed on the purchase.
    double reste() const { return total_montant - montant_paye; }

    bool operator==(const DonneesAchat&) const = default;
};

// A stored expense, announced once it has been committed.
struct DonneesDepense {
    qint64 depense_id = 0;
    qint64 montant = 0;
    QString categorie;
    QString mode_paiement = QStringLiteral("ESPECES");
    QDate date;                        // the expense's calendar date
    QString description;
    QString beneficiaire;              // "" when none was given

    bool operator==(const DonneesDepense&) const = default;
};

// ---- payments --------------------------------------------------------------

// A recorded customer payment. Two emitters fill it: the customer payment
// controller (debt payment: date_paiement and nouveau_solde set) and the
// invoice payment service (one invoice: facture_numero set). The caller's
// optional values (invoice, description, reference) stay absent when not given.
struct DonneesPaiementClient {
    qint64 paiement_id = 0;            // the new PaiementClient record
    qint64 client_id = 0;
    QString client_nom;
    double montant = 0.0;              // amount applied, lowered to what was due
    QString mode_paiement = QStringLiteral("ESPECES");
    QString mode_label;                // display label of mode_paiement
    QDateTime date;                    // local moment of recording
    std::optional<QDate> date_paiement;    // the record's date (debt payments)
    std::optional<QString> description;
    std::optional<qint64> facture_id;
    std::optional<QString> facture_numero; // "FAC-0007" (invoice payments)
    std::optional<QString> reference;
    std::optional<double> nouveau_solde;   // the debt after the payment (debt payments)

    // The invoice number shown for an invoice id: "FAC-" and at least four
    // digits (7 gives FAC-0007, 12345 gives FAC-12345).
    static QString numero_facture(qint64 facture_id);

    bool operator==(const DonneesPaiementClient&) const = default;
};

// A recorded payment to a supplier, on one invoice or on the whole debt.
struct DonneesPaiementFournisseur {
    qint64 paiement_id = 0;            // the new PaiementFournisseur record
    qint64 fournisseur_id = 0;
    QString fournisseur_nom;
    std::optional<qint64> facture_id;  // none for a payment on the whole debt
    double montant = 0.0;              // amount applied, lowered to what was due
    QString mode_paiement = QStringLiteral("ESPECES");
    QDateTime date;                    // local moment of recording

    bool operator==(const DonneesPaiementFournisseur&) const = default;
};

// ---- stock and lot alerts ----------------------------------------------------

// Figures behind an out-of-stock or low-stock alert.
struct AlerteProduit {
    qint64 id = 0;                     // the product
    QString nom;
    double stock = 0.0;                // in the base unit
    QString unite;                     // name of the base unit
    double stock_min = 0.0;            // the low-stock threshold

    bool operator==(const AlerteProduit&) const = default;
};

// Figures behind an expired or soon-expiring lot alert.
struct AlerteLot {
    qint64 id = 0;                     // the lot
    std::optional<qint64> produit_id;  // absent for a lot without product
    QString produit_nom;               // "Inconnu" for a lot without product
    QString numero;
    double quantite = 0.0;             // quantity left in the lot
    std::optional<int> jours_restants; // days to expiry (soon-expiring lots)

    bool operator==(const AlerteLot&) const = default;
};

// One alert of the background alert checker, as shown to the user.
struct Alerte {
    static constexpr const char* RUPTURE = "rupture";
    static constexpr const char* STOCK_BAS = "stock_bas";
    static constexpr const char* LOT_PERIME = "lot_perime";
    static constexpr const char* LOT_EXPIRATION = "lot_expiration";
    static constexpr const char* DANGER = "danger";
    static constexpr const char* WARNING = "warning";

    QString type;                      // one of the four kinds above
    QString severite;                  // "danger" or "warning"
    QString message;                   // the French line shown to the user
    std::variant<AlerteProduit, AlerteLot> data;

    // The id of the figures: the product for stock alerts, the lot for lot alerts.
    qint64 data_id() const;
    // Identity of the alert from one check to the next: type, "_", data id.
    // The out-of-stock and low-stock alerts of one product differ.
    QString cle() const;

    bool operator==(const Alerte&) const = default;
};

// ---- accounting set-up ---------------------------------------------------------

// One account of the opening balances, or one line of the opening entry.
struct CompteOuverture {
    QString code;
    QString libelle;
    qint64 montant = 0;
    QString sens = QStringLiteral("DEBIT");   // "DEBIT", otherwise a credit

    bool operator==(const CompteOuverture&) const = default;
};

// The opening balances the books are set up with, in whole FCFA; a balance
// not given is zero.
struct SoldesOuverture {
    qint64 capital = 0;
    qint64 caisse = 0;
    qint64 banque = 0;
    qint64 clients = 0;
    qint64 fournisseurs = 0;
    qint64 stocks = 0;
    QList<CompteOuverture> autres;

    bool operator==(const SoldesOuverture&) const = default;
};

// Summary of the recorded opening entry.
struct ResumeEcritureOuverture {
    QDate date;
    int nb_lignes = 0;
    qint64 total_debit = 0;
    qint64 total_credit = 0;
    bool est_equilibree = false;

    bool operator==(const ResumeEcritureOuverture&) const = default;
};

// Result of a successful opening run.
struct ResultatInitialisation {
    QDate date;                        // the start date
    SoldesOuverture soldes;            // the balances the run received
    QString exercice;                  // the fiscal year's code
    int nb_lignes = 0;
    qint64 total_debit = 0;
    qint64 total_credit = 0;
    bool equilibre_avant_correction = true;
    bool a_ete_corrige = false;

    bool operator==(const ResultatInitialisation&) const = default;
};

Q_DECLARE_METATYPE(DonneesVente)
Q_DECLARE_METATYPE(DonneesAchat)
Q_DECLARE_METATYPE(DonneesDepense)
Q_DECLARE_METATYPE(DonneesPaiementClient)
Q_DECLARE_METATYPE(DonneesPaiementFournisseur)
Q_DECLARE_METATYPE(Alerte)
Q_DECLARE_METATYPE(CompteOuverture)
Q_DECLARE_METATYPE(SoldesOuverture)
Q_DECLARE_METATYPE(ResumeEcritureOuverture)
Q_DECLARE_METATYPE(ResultatInitialisation)

// Registers every payload type with Qt's type system; safe to call repeatedly.
void register_signal_types();
