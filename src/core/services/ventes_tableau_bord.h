#pragma once
// The sales figures of the management dashboard, read straight from the
// invoices in the caller's session: sums over a period, the months of one
// year, and the best-selling products with their quantities in base units.
// Only sales ("VENTE") count; nothing is written.
//
// Periods are ranges on the stored stamp ("yyyy-MM-dd HH:mm:ss", local
// time): from the first day at 00:00 to before the day after the last, so
// the index on (Type_Facture, Date_Facture) serves every sum.
#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class Session;

namespace tableau_bord {

// A sum of invoice totals; `vide` when no invoice matched (the trace then
// writes 0 rather than 0.0).
struct Somme {
    double valeur = 0.0;
    bool vide = true;
    qint64 nombre = 0;   // invoices counted
};

// Sales stamped from `debut` to `fin` (both days included). No `debut`: from
// the first sale; no `fin`: up to the last one, future stamps included.
Somme somme_ventes(Session& s, std::optional<QDate> debut, std::optional<QDate> fin);
// The same over the invoices of `type_facture` ("VENTE" or "ACHAT").
Somme somme_factures(Session& s, const QString& type_facture, std::optional<QDate> debut, std::optional<QDate> fin);

// The sums the dashboard's cards show for `aujourdhui`: the day, yesterday
// (for the comparison), the month and the year up to that day, and every
// sale ever recorded. Read in one read-only unit of work of the caller's
// thread, so a worker can take them off the GUI thread.
struct Cartes {
    Somme jour;
    Somme hier;
    Somme mois;
    Somme annee;
    Somme total;
};
Cartes lire_cartes(Session& s, const QDate& aujourdhui);

// The sales of each month of `annee`, January first; months without a sale
// hold 0.
std::array<double, 12> ventes_mensuelles(Session& s, int annee);
// The same months with their number of sales.
std::array<Somme, 12> sommes_mensuelles(Session& s, int annee);

// One best-selling product over every sale ever recorded.
struct MeilleurProduit {
    qint64 id = 0;
    QString nom;
    QString categorie;          // null when the product has none
    QString unite_base;
    double quantite_base = 0.0; // every line converted to the base unit
    double chiffre_affaires = 0.0;
};

// The `limite` products with the highest revenue, highest first (ties by
// product id), with their quantities in base units: the product
// controllers' best-sellers' sum, plus each product's category.
std::vector<MeilleurProduit> meilleurs_produits(Session& s, int limite = 5);

// "↑ +25.0% vs hier", "↓ -66.7% vs hier" or "→ Stable": the change of
// today's sum against yesterday's, its sign (`sens` 1, -1 or 0) taken before
// rounding, so +0.04 % still rises. Yesterday at 0 gives no percentage (a
// rise from nothing has none): "Aucune vente hier" when anything was sold
// today.
struct Comparaison {
    QString texte;
    int sens = 0;
};
Comparaison comparer_a_hier(double aujourdhui, double hier);

} // namespace tableau_bord
