#pragma once
// The accounting workbook: one XLSX file of five sheets ("Balance générale",
// "Grand livre", "Journal général", "Bilan", "Compte de résultat") over one
// engine, written by libxlsxwriter in its constant-memory mode, row after
// row. Codes and dates are text cells ("4011", "2026-03-05"), amounts
// numbers; no number format, border or alignment is set.
//
// The workbook is written to a hidden file beside the target and renamed
// over it only once it is complete, so a failed or stopped export keeps the
// file that was there. A sheet that would pass the format's 1 048 576 rows
// is refused before anything is written.

#include "comptabilite_pelvor/export/commun.h"

#include <QDate>
#include <QString>
#include <optional>

namespace comptabilite_pelvor::exports {

class ExportExcel {
public:
    explicit ExportExcel(const MoteurComptable &moteur) : moteur(moteur) {}

    const MoteurComptable &moteur;

    // ".xlsx" is appended unless the name ends with it. The trial balance is
    // taken at `date_fin`; `inclure_soldes_nuls` keeps its zero balances.
    // Writes from a copy of the books (instantane); prints one line.
    bool exporter(const QString &fichier, const std::optional<QDate> &date_debut = std::nullopt,
                  const std::optional<QDate> &date_fin = std::nullopt, bool inclure_soldes_nuls = false) const;

    // The refusal `ecrire` gives for a period whose entries hold `lignes`
    // lines (the journal sheet's rows), told before they are read: a store
    // counts them; none when they fit.
    static std::optional<docs::Resultat> refus_avant_lecture(qint64 lignes);

    // The same from this engine itself, as a job: `progression` may stop it.
    docs::Resultat ecrire(const QString &fichier, const std::optional<QDate> &date_debut,
                          const std::optional<QDate> &date_fin, bool inclure_soldes_nuls = false,
                          const Progression &progression = {}) const;
};

}  // namespace comptabilite_pelvor::exports
