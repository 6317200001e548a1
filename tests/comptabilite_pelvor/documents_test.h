/*
 * Holds JSON texts for accounts, entries, years and third parties: one complete document, short
 * ones that each depart from it on a given point, and an entry template with two fragments to fill
 * it.
 */
#pragma once
// JSON texts of the in-memory store's tests, kept apart from the test class.

namespace documents_test {

// Being a raw string, its \" and \t reach the JSON parser as escapes. Amounts are written as text,
// while niveau is a number.
inline const char *const DOCUMENT = R"({
  "comptes": [
    {
      "code": "571",
      "libelle": "Caisse",
      "nature": "ACTIF",
      "sens": "DEBIT",
      "parent": "57",
      "niveau": 3,
      "type": "compte",
      "est_mouvement": true,
      "categorie": "bilan",
      "actif": true
    }
  ],
  "ecritures": [
    {
      "id": "e-1",
      "date": "2026-03-02",
      "libelle": "Vente comptant \"n°1\"",
      "journal": "VN",
      "piece": "VTE-1",
      "lignes": [
        {
          "compte": "571",
          "debit": "250",
          "credit": "0",
          "libelle": "Espèces\tcaisse"
        },
        {
          "compte": "701",
          "debit": "0",
          "credit": "250",
          "libelle": null
        }
      ],
      "date_creation": "2026-03-02"
    }
  ],
  "exercices": [
    {
      "code": "2025",
      "date_debut": "2025-01-01",
      "date_fin": "2025-12-31",
      "cloture": true,
      "date_cloture": "2026-01-05"
    }
  ],
  "tiers": [
    {
      "code": "C1",
      "nom": "Adjoa",
      "type": "CLIENT",
      "compte": "411",
      "adresse": null,
      "telephone": "90 11 22 33",
      "email": null,
      "identifiant_fiscal": null,
      "actif": true
    }
  ]
})";

inline const char *const COMPTE_SANS_CODE = R"({"comptes": [{"libelle": "x", "nature": "ACTIF", "sens": "DEBIT"}]})";

inline const char *const NIVEAU_TEXTE = R"({"comptes": [{"code": "1", "libelle": "x", "nature": "ACTIF", "sens": "DEBIT", "niveau": "3"}]})";

// %D, %M and %L are replaced by the user of the template. %L follows a closing brace directly, so
// its replacement must be empty or begin with a comma, as the two fragments below do.
inline const char *const ECRITURE_MODELE = R"({"ecritures": [{"id": "e", "date": "%D", "libelle": "x", "date_creation": "2026-01-01",
            "lignes": [{"compte": "571", "debit": "%M", "credit": "0"}%L]}]})";

// Balances the template when %M is 10.
inline const char *const LIGNE_CREDIT = R"(, {"compte": "701", "debit": "0", "credit": "10"})";

// Carries a debit and a credit on the same line.
inline const char *const LIGNE_DEUX_COTES = R"(, {"compte": "701", "debit": "5", "credit": "10"})";

inline const char *const COMPTES_OBJET = R"({"comptes": {}})";

// Gathers several departures: an extra journaux list, an unknown key, code "1" given twice, an
// empty closing date, and amounts written as "250.00", 0 and 250.
inline const char *const DOCUMENT_SOUPLE = R"({"journaux": [1], "comptes": [{"code": "1", "libelle": "a", "nature": "PASSIF", "sens": "CREDIT"},
            {"code": "1", "libelle": "b", "nature": "PASSIF", "sens": "CREDIT", "autre": 1}],
            "exercices": [{"code": "2026", "date_debut": "2026-01-01", "date_fin": "2026-12-31", "date_cloture": ""}],
            "ecritures": [{"id": "e", "date": "2026-01-01", "libelle": "x", "date_creation": "2026-01-01",
              "lignes": [{"compte": "571", "debit": "250.00", "credit": 0}, {"compte": "701", "debit": "0", "credit": 250}]}]})";

}  // namespace documents_test
