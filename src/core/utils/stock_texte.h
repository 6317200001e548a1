#pragma once
// Stocks and sale quantities as every screen and printout writes them.
// A stock counted in base units reads in the product's packagings, the
// largest unit first, the base unit among them ("18 Sac, 45 kg" for 18.9
// sacks sold also by the kilo at 0.02 sack; "2 Carton, 6 Unité"), in exact
// arithmetic: no float residue ever shows ("20 Sac", never "999 kg, 0.0199
// Sac").
#include <QString>

struct Produit;

// How the rest in the smallest unit is written.
enum class FormeReste {
    Exacte,      // its own decimals: "2 Carton, 5 Unité", "2.5 kg"
    Compacte,    // two decimals when not whole (the history PDF): "5 Pièce", "1.50 Pièce"
};

// How a stock text sets its units' names, which a user typed: isolated
// where a user reads it (a label, a cell, a box, a PDF), so that a name
// holding a direction mark turns nothing but itself, never the figures
// beside it; as stored in an export's cell, the log and the ticket (whose
// code page draws no mark).
enum class NomsUnites { Isoles, CommeStockes };

// Without a product the unit reads "Unité". Sub-units whose factor is not
// above 0 hold nothing and are skipped. What no whole unit holds is written
// with its decimals in the smallest unit ("2.5 kg"); a negative stock reads
// in the base unit ("-3 Sac").
QString formater_stock(double quantite_base, const Produit* produit, FormeReste forme = FormeReste::Exacte,
                       NomsUnites noms = NomsUnites::Isoles);

// The packagings themselves, for the callers that hold no Produit (a
// product card, a refusal read from a few columns).
struct UniteStock {
    QString nom;
    double facteur = 1.0;   // base units in one of it
};
QString formater_stock(double quantite_base, const QString& unite_base, const QList<UniteStock>& sous_unites,
                       FormeReste forme = FormeReste::Exacte, NomsUnites noms = NomsUnites::Isoles);

// How a quantity marks its decimals: a point on printouts and beside
// stocks (where a comma parts the packagings: "26 Sac, 24.5 kg"), the
// comma the cashier typed on the counter's own lines ("12,5").
enum class MarqueDecimale { Point, Virgule };

// A quantity with its decimals and no float residue: "2", "12.5", "0.125".
QString texte_quantite(double quantite, MarqueDecimale marque = MarqueDecimale::Point);
// A sale line's quantity with its unit: "5 kg", "2 Sac" (empty unit: the
// number alone), so that 5 kilos never read as five sacks.
QString texte_quantite_unite(double quantite, const QString& unite, MarqueDecimale marque = MarqueDecimale::Point,
                             NomsUnites noms = NomsUnites::Isoles);
