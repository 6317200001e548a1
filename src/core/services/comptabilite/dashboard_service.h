#pragma once
// Service Tableau de Bord - Données simplifiées pour les non-experts: the
// turnover and expenses of a period, the cash position and the twelve months
// of a year, read afresh at every call. Sales are summed on their local
// stamps (the index on type and date serves every sum), expenses on their
// own date; cash is the three treasury positions of the one accounting
// engine, so the last sale counts at once.
//
// Amounts are whole FCFA, rounded once per figure. The figure operations
// never fail: a failure is logged on "core.services.comptabilite.dashboard_service"
// ("Erreur chiffre d'affaires: ...") and answered by 0, or an empty list.
//
// The page's record (get_dashboard_data) is read by the same operations but
// says what it could not read: a figure or a list then carries the French
// sentence of its failure beside its 0, so a screen never shows a failure as
// a figure. Each group (sales, expenses, each cash position, each list) is
// read on its own: one that fails leaves the others as read. The cash
// positions are never waited for: while the books load they are "en attente".
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class Session;

namespace comptabilite {

struct MoisTableauBord {
    int mois = 1;                 // 1 to 12
    QString mois_nom;             // "Jan" ... "Déc"
    qint64 chiffre_affaires = 0;
    qint64 depenses = 0;
    qint64 resultat = 0;          // chiffre_affaires - depenses
    int annee = 0;
    bool operator==(const MoisTableauBord&) const = default;
};

// A read that may fail: the value (neutral on failure) and the French
// sentence of the failure, empty when it was read.
template <class T>
struct Lecture {
    T valeur{};
    QString erreur;
    bool lue() const { return erreur.isEmpty(); }
};

// A figure of the page's record.
struct Chiffre {
    enum class Etat { Lu, EnAttente, Illisible };
    qint64 valeur = 0;
    Etat etat = Etat::Lu;
    QString erreur;               // the French sentence when Illisible
    bool lu() const { return etat == Etat::Lu; }
    bool operator==(const Chiffre&) const = default;
};
// a - b, known only when both are (the first failure is kept).
Chiffre difference(const Chiffre& a, const Chiffre& b);

struct IndicateursTableauBord {
    Chiffre chiffre_affaires_mois;
    Chiffre chiffre_affaires_aujourdhui;
    Chiffre depenses_mois;
    Chiffre depenses_aujourdhui;
    Chiffre resultat_mois;
    Chiffre tresorerie;           // the sum of the three positions
};

// One cash card: "571" Espèces, "581" Banque, "582" Mobile Money.
struct PosteTableauBord {
    QString cle;
    QString libelle;
    Chiffre solde;
};

struct VenteRecente {
    qint64 id = 0;
    QString date;                 // the stamp's "yyyy-MM-dd", as stored
    double total = 0.0;
    QString client;               // "Client divers" without a known customer
    QString statut;               // "Payée" or "Impayée"
    bool operator==(const VenteRecente&) const = default;
};

struct DepenseRecente {
    qint64 id = 0;
    QString date;                 // "dd/MM/yyyy"
    double montant = 0.0;
    QString categorie;
    QString description;          // 40 characters at most, then "..."
    bool operator==(const DepenseRecente&) const = default;
};

// A stock, customer-debt or supplier-debt alert.
struct AlerteTableauBord {
    QString type;                 // "stock", "client", "fournisseur"
    QString nom;                  // the product, customer or supplier
    double stock = 0.0;           // stock: quantite_base
    double seuil = 0.0;           // stock: stock_min
    double dette = 0.0;           // client, fournisseur: solde_dette
    QString message;
    bool operator==(const AlerteTableauBord&) const = default;
};

struct StatsPeriode {
    QString periode;              // as asked
    QString date_debut;           // "dd/MM/yyyy"
    QString date_fin;             // today, "dd/MM/yyyy"
    qint64 chiffre_affaires = 0;
    qint64 depenses = 0;
    qint64 resultat = 0;
};

// What the dashboard page shows, read in one call.
struct TableauBord {
    IndicateursTableauBord indicateurs;
    std::vector<PosteTableauBord> tresorerie;           // Espèces, Banque, Mobile Money
    Lecture<std::vector<VenteRecente>> ventes_recentes;  // five at most
    Lecture<std::vector<DepenseRecente>> depenses_recentes;
    std::vector<AlerteTableauBord> alertes;             // those that could be read
    QStringList erreurs_alertes;                        // one sentence per list that failed
    Lecture<std::vector<MoisTableauBord>> evolution_mensuelle;
};

class DashboardService {
public:
    // Reads one cash position by its key ("571", "581", "582").
    using LecteurPoste = std::function<Chiffre(const QString& cle)>;

    // `lecteur`: none reads the positions from the process's books.
    explicit DashboardService(LecteurPoste lecteur = {});

    // Built on the GUI thread, for reads on a worker: the cash positions
    // come from a copy of the loaded books taken here (pending while the
    // books load), the rest from the worker's own connection.
    static DashboardService pour_lecture_en_fond();

    // Sales stamped from `date_debut` (none: the month's first day) to
    // `date_fin` (none: today), both days included; purchases never count.
    qint64 get_chiffre_affaires(const std::optional<QDate>& date_debut = std::nullopt,
                                const std::optional<QDate>& date_fin = std::nullopt) const;
    // Expenses dated within the same bounds, every category.
    qint64 get_total_depenses(const std::optional<QDate>& date_debut = std::nullopt,
                              const std::optional<QDate>& date_fin = std::nullopt) const;
    // Cash + bank + mobile money (each with its sub-accounts), all years.
    qint64 get_tresorerie() const;
    // The twelve months of `annee` (none or 0: this year), January first,
    // months to come included.
    std::vector<MoisTableauBord> get_evolution_mensuelle(std::optional<int> annee = std::nullopt) const;
    Lecture<std::vector<MoisTableauBord>> lire_evolution_mensuelle(std::optional<int> annee = std::nullopt) const;
    // The `nombre` months that end with the month of `aujourdhui`, oldest
    // first, reaching into the years before when needed.
    Lecture<std::vector<MoisTableauBord>> lire_derniers_mois(int nombre, const QDate& aujourdhui = QDate::currentDate()) const;

    // Result of the period (turnover minus expenses), bounds as above.
    qint64 get_resultat(const std::optional<QDate>& date_debut = std::nullopt,
                        const std::optional<QDate>& date_fin = std::nullopt) const;
    // "jour", "semaine" (eight days with today), "mois", "annee"; any other
    // word (capitals count) gives the month, and is kept as given.
    StatsPeriode get_stats_periode(const QString& periode = QStringLiteral("mois")) const;
    static QDate debut_periode(const QString& periode, const QDate& aujourdhui);

    // Latest sales first (stamp, then id); latest expenses first (date, then id).
    std::vector<VenteRecente> get_ventes_recentes(int limit = 5) const;
    std::vector<DepenseRecente> get_depenses_recentes(int limit = 5) const;
    // Managed products at or below their threshold; customers and suppliers
    // with a debt above 0; all three, stock first, then customers, suppliers.
    std::vector<AlerteTableauBord> get_alertes_stock() const;
    std::vector<AlerteTableauBord> get_alertes_dettes_clients() const;
    std::vector<AlerteTableauBord> get_alertes_dettes_fournisseurs() const;
    std::vector<AlerteTableauBord> get_toutes_alertes() const;

    // The same reads with their failures.
    Chiffre lire_chiffre_affaires(const QDate& date_debut, const QDate& date_fin) const;
    Chiffre lire_total_depenses(const QDate& date_debut, const QDate& date_fin) const;
    Chiffre lire_poste(const QString& cle) const;
    Lecture<std::vector<VenteRecente>> lire_ventes_recentes(int limit = 5) const;
    Lecture<std::vector<DepenseRecente>> lire_depenses_recentes(int limit = 5) const;
    Lecture<std::vector<AlerteTableauBord>> lire_alertes_stock() const;
    Lecture<std::vector<AlerteTableauBord>> lire_alertes_dettes_clients() const;
    Lecture<std::vector<AlerteTableauBord>> lire_alertes_dettes_fournisseurs() const;

    // The page's record: the month and today (turnover, expenses, result),
    // the three cash positions and their sum, five recent sales and
    // expenses, the alerts, the twelve months of this year.
    TableauBord get_dashboard_data() const;

private:
    LecteurPoste m_lecteur;
};

// Expenses dated from `debut` to `fin` (both included), of the given
// categories only when some are given (exact match), in the caller's unit of
// work. Database errors reach the caller.
double somme_depenses(Session& s, const QDate& debut, const QDate& fin, const QStringList& categories = {});

// "Jan", "Fév", "Mar", "Avr", "Mai", "Juin", "Juil", "Aoû", "Sep", "Oct", "Nov", "Déc".
const QString& nom_mois_court(int mois);

} // namespace comptabilite
