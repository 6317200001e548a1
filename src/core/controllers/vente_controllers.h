#pragma once
// The sale being built at a till: its cart lines, the discount, the customer
// and user it is recorded for; its validation into one stored sale (invoice,
// lines, stock exits, customer debt) in one unit of work; and the printing
// decision that follows the commit. Each selling screen owns one.
//
// Use from a screen:
//     VenteController vente(id_utilisateur_connecte);
//     vente.ajouter_produit(id, nom, {}, 2, "Unité", 500);
//     vente.id_client = client_choisi;            // 1: walk-in customer
//     auto id = vente.valider_vente(paiement);    // throws ErreurVente/DbError
//     if (id) vente.reinitialiser_vente();
//
// The controller opens no dialog: the PDF path asks the screen through
// set_demande_chemin_pdf().
#include "core/db/models/client.h"
#include "core/db/models/facture.h"
#include "core/db/session.h"
#include "core/printing/impression_vente.h"

class PrinterController;

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class QSqlQuery;
class Session;
struct Produit;

// A validation refused for a reason of the shop (stock, unit, credit rule,
// missing product or user); the text is the French message for the user.
class ErreurVente : public std::runtime_error {
public:
    explicit ErreurVente(const QString& message);
    QString message() const { return QString::fromStdString(what()); }
};

// One cart line; quantity and price are in the line's unit.
struct LigneVente {
    qint64 produit_id = 0;
    QString nom;
    double quantite = 0.0;
    QString unite;
    double prix = 0.0;
    QString image;                      // null for none

    bool operator==(const LigneVente&) const = default;
};

// How the customer pays. `montant` absent: the sale total was handed over.
struct InfosPaiement {
    QString mode = QStringLiteral("ESPECES");   // a ModesPaiement code
    std::optional<double> montant;              // amount received
    double monnaie = 0.0;                       // change handed back
};

// A product found by rechercher_produit.
struct ProduitTrouve {
    qint64 id = 0;
    QString nom;
    double prix = 0.0;                  // price of one base unit
    double stock = 0.0;                 // in base units
    QString image;
    QStringList unites;                 // base unit first, then the sub-units in stored order
    QList<double> facteurs;             // base units in each of `unites`
    QList<double> prix_unites;          // price of one of each of `unites`

    bool operator==(const ProduitTrouve&) const = default;
};

// The print settings the controller keeps.
struct ParametresImpression {
    QString type;                       // "thermal" (ticket) or "classic" (A4 PDF)
    bool auto_ = true;                  // print after each sale
    QString imprimante;                 // null when none is stored
};

class VenteController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList ventes READ ventes NOTIFY ventes_mise_a_jour)
    Q_PROPERTY(QString montant_total READ montant_total NOTIFY ventes_mise_a_jour)

public:
    // The stored words of the print type ("impression"/"type_impression"),
    // the only ones the program speaks; anything else reads as a ticket.
    static inline const QString TYPE_THERMIQUE = QStringLiteral("thermal");
    static inline const QString TYPE_CLASSIQUE = QStringLiteral("classic");
    static inline const QString REDUCTION_POURCENTAGE = QStringLiteral("pourcentage");
    static inline const QString REDUCTION_MONTANT = QStringLiteral("montant");
    static constexpr qint64 CLIENT_DIVERS = 1;

    // `id_utilisateur`: the logged-in user the sales are recorded under.
    explicit VenteController(qint64 id_utilisateur = 0, QObject* parent = nullptr);
    ~VenteController() override;

    qint64 id_utilisateur = 0;          // a sale is refused while it is 0
    qint64 id_client = CLIENT_DIVERS;   // set by the screen for a named customer
    std::optional<qint64> id_derniere_facture;
    double qte = 0.0;

    void set_id_utilisateur(qint64 id) { id_utilisateur = id; }
    // The user a payment taken beside these sales is stored under (a
    // customer window opened from the counter); none while it is 0.
    std::optional<qint64> utilisateur() const
    {
        return id_utilisateur ? std::optional<qint64>(id_utilisateur) : std::nullopt;
    }

    // Printing side; null puts back the controller's own printer controller.
    void set_impression(ImpressionVente* impression);
    ImpressionVente& impression() const { return *m_impression; }

    // Asked for the PDF file: (title, proposed file name, filter) -> the
    // chosen path, empty when the user cancelled; ".pdf" is put on a path
    // that lacks it, so a screen's dialog puts it on before asking about an
    // existing file. Unset: no PDF is written.
    using DemandeCheminPdf = std::function<QString(const QString& titre, const QString& nom_propose,
                                                   const QString& filtre)>;
    void set_demande_chemin_pdf(DemandeCheminPdf demande) { m_demande_chemin_pdf = std::move(demande); }

    // ---- the cart ------------------------------------------------------------

    // Adds a line, or replaces the line of the same product and unit (an
    // empty unit is "Unité"). Refused when the quantity or price is not > 0,
    // or when the line or the sale's total would pass the largest amount.
    void ajouter_produit(qint64 produit_id, const QString& nom, const QString& image, double quantite,
                         const QString& unite, double prix);
    // Removes the first line of the product, whatever its unit.
    void supprimer_produit(qint64 produit_id);
    // Empty cart, no discount, walk-in customer, conversion cache cleared.
    void reinitialiser_vente();
    void vider_panier_apres_paiement() { reinitialiser_vente(); }
    // A discount on the total, applied after the lines (discounts stack in
    // the order given); the total never goes below 0. A discount beyond the
    // largest amount (or a percentage beyond ±100 000) is refused.
    void appliquer_reduction(double valeur, const QString& type_ = REDUCTION_POURCENTAGE);

    const std::vector<LigneVente>& lignes() const { return _ventes; }
    // Line records: id, nom, image, quantite, type, prix, prix_total, unite_source.
    QVariantList ventes() const;
    // The total formatted by the currency settings.
    QString montant_total() const;
    // The total in whole FCFA, discount included.
    double total_vente() const { return _montant_total; }
    double sous_total() const;          // the lines alone
    double reduction() const { return _reduction; }
    const QString& type_reduction() const { return _type_reduction; }

    // The product whose barcode is `terme`, else the first whose name is
    // `terme`, else the first in name order whose name contains it (any
    // case); none for an empty term or on error.
    std::optional<ProduitTrouve> rechercher_produit(const QString& terme);
    // The product of that id; none when it is gone or on error.
    std::optional<ProduitTrouve> rechercher_produit_id(qint64 id);

    // ---- validation ------------------------------------------------------------

    // Stores the cart as one sale and returns its invoice id; none (and
    // erreur_signal) for an empty cart. A refusal or a database failure is
    // reported on erreur_signal and thrown (ErreurVente, DbError): nothing of
    // the sale is stored. Once stored, later trouble (a listener, printing)
    // is only logged and reported on avertissement_signal.
    std::optional<qint64> valider_vente(const std::optional<InfosPaiement>& payment_info = std::nullopt);

    // Base quantity of `quantite` counted in `unite` for a product read in
    // `session`; none for a unit the product does not have. Sub-unit factors
    // are cached under "<id>_<unit>" from one sale to the next, for as long
    // as nothing is written to the file but this controller's own sales.
    std::optional<double> _convertir_en_unite_base(Session& session, const Produit& produit, double quantite,
                                                   const QString& unite);
    const QHash<QString, double>& cache_conversion() const { return _cache_conversion; }

    std::optional<Client> get_client(qint64 client_id);
    std::optional<Facture> get_facture(qint64 facture_id);

    // ---- printing ----------------------------------------------------------------

    void recharger_parametres_impression();
    ParametresImpression get_parametres_impression() const;
    // The printable record of the last sale validated here, for a reprint.
    const std::optional<FactureVente>& derniere_facture() const { return m_derniere_facture; }
    // Prints the last sale again along the current print path.
    bool reimprimer_derniere_vente();

    // Public for the screens and tests: the decision itself.
    void _imprimer_selon_type(const FactureVente& facture_data);
    EntrepriseInfo _get_entreprise_info();
    static TicketVente construire_ticket(const FactureVente& facture_data, const EntrepriseInfo& entreprise);
    static FacturePdfVente construire_facture_pdf(const FactureVente& facture_data);
    // "facture_<numero>.pdf", or a time stamp in place of the number.
    static QString nom_pdf_propose(const FactureVente& facture_data);

    static QString default_adresse_entreprise();

public slots:
    void get_valeur(double valeur) { qte = valeur; }

signals:
    void ventes_mise_a_jour();
    void erreur_signal(const QString& message);
    // Declared for the screens; the stored sale is announced on the hub.
    void vente_validee(qint64 facture_id);
    // The sale is stored but something after it failed (announcement, printing).
    void avertissement_signal(const QString& message);

private:
    void recalculer_total();
    // The total of these lines and discounts in whole francs, summed with
    // checked arithmetic; none when any step leaves the shop's amounts.
    static std::optional<qint64> calculer_total(const std::vector<LigneVente>& lignes,
                                                const std::vector<std::pair<double, QString>>& reductions);
    void _charger_parametres_impression();
    // Returns false when nothing reached the printer (reported as a warning).
    bool _imprimer_ticket_thermique(const FactureVente& facture_data);
    bool _generer_pdf_avec_dialogue(const FactureVente& facture_data);
    void avertir(const QString& message);

    struct LigneTraitee {
        qint64 produit_id = 0;
        qint64 stock_apres = 0;
    };
    struct Requetes;
    LigneTraitee _traiter_ligne_vente(Session& s, Requetes& rq, const LigneVente& ligne, qint64 facture_id);
    std::optional<double> convertir_avec(QSqlQuery& facteur, const Produit& produit, double quantite,
                                         const QString& unite);
    // Drops the cached factors unless the file is as it was when they were
    // last known to stand.
    void accorder_cache_conversion(Session& s);

    std::vector<LigneVente> _ventes;
    double _montant_total = 0.0;
    double _reduction = 0.0;
    QString _type_reduction = REDUCTION_POURCENTAGE;
    std::vector<std::pair<double, QString>> _reductions;  // in the order given
    QHash<QString, double> _cache_conversion;
    EtatFichier m_etat_cache_conversion;   // the file as the cached factors stand for
    QMutex lock;

    QString type_impression = TYPE_THERMIQUE;
    bool impression_auto = true;
    QString nom_imprimante;

    std::unique_ptr<PrinterController> m_imprimantes;   // built with the controller, kept for its life
    ImpressionVente* m_impression = nullptr;
    DemandeCheminPdf m_demande_chemin_pdf;
    std::optional<FactureVente> m_derniere_facture;
    std::unique_ptr<Requetes> m_requetes;
};
