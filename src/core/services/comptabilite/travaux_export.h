#pragma once
// The accounting exports of the screens as jobs over the process's books.
// Building a job (on the calling thread, usually the GUI's) takes a copy of
// the loaded books when they hold the period, so postings made while the job
// runs reach the books but not the file. A period before the loaded entries
// is read from the store inside the job, on the job's own connection, which
// is closed when the job ends. Run a job on any thread, once.
//
// Periods: the one asked, else the engine's fiscal year.
#include "comptabilite_pelvor/export/commun.h"
#include "core/services/comptabilite_integration.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace comptabilite {

using TravailExport = std::function<docs::Resultat(const comptabilite_pelvor::exports::Progression&)>;

class TravauxExport {
public:
    using MoteurComptable = comptabilite_pelvor::noyau::MoteurComptable;
    using Progression = comptabilite_pelvor::exports::Progression;

    explicit TravauxExport(ComptabiliteIntegration& integration) : integration(integration) {}

    ComptabiliteIntegration& integration;

    TravailExport classeur(const QString& fichier, const std::optional<QDate>& date_debut = std::nullopt,
                           const std::optional<QDate>& date_fin = std::nullopt, bool inclure_soldes_nuls = false);
    // At `date_bilan`, today when none.
    TravailExport bilan_pdf(const QString& fichier, const std::optional<QDate>& date_bilan = std::nullopt);
    TravailExport compte_resultat_pdf(const QString& fichier, const QDate& date_debut, const QDate& date_fin);
    // The engine's fiscal year: its dates and its entries.
    TravailExport banana(const QString& fichier);
    // The trial balance, the general journal (every journal) and the ledger
    // of one account over the period, as PDF documents.
    TravailExport balance_pdf(const QString& fichier, const std::optional<QDate>& date_debut,
                              const std::optional<QDate>& date_fin);
    TravailExport journal_pdf(const QString& fichier, const std::optional<QDate>& date_debut,
                              const std::optional<QDate>& date_fin);
    TravailExport grand_livre_pdf(const QString& fichier, const QString& code_compte,
                                  const std::optional<QDate>& date_debut, const std::optional<QDate>& date_fin);

    // The JSON document of one statement (".json" appended). The balance
    // sheet is at `date_fin`; the ledger is that of `code_compte`.
    enum class Document { Balance, Bilan, CompteResultat, Journal, GrandLivre };
    TravailExport json(Document document, const QString& fichier, const std::optional<QDate>& date_debut,
                       const std::optional<QDate>& date_fin, const QString& code_compte = {});
    // The books' entries of the period as a SQL script (".sql" appended).
    TravailExport sql(const QString& fichier, const std::optional<QDate>& date_debut,
                      const std::optional<QDate>& date_fin);

    // Runs `ecrire` over books that hold the movements from `debut` up to
    // `fin` (the store is read no further than `fin`).
    using Ecrire = std::function<docs::Resultat(const MoteurComptable&, const Progression&)>;
    TravailExport sur_livres(const std::optional<QDate>& debut, const std::optional<QDate>& fin, const QString& genre,
                             Ecrire ecrire);
};

// A valid date, or none (the screens pass a null QDate for "no bound").
inline std::optional<QDate> date_ou_rien(const QDate& d)
{
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

} // namespace comptabilite
