#pragma once
// The accounting workbook: one XLSX file of five sheets ("Balance générale",
// "Grand livre", "Journal général", "Bilan", "Compte de résultat") over one
// engine, written by libxlsxwriter in its constant-memory mode, row after
// row. Codes and dates are text cells ("4011", "2026-03-05"), amounts
// numbers; no number format, border or alignment is set.
//
// The workbook is written to a hidden file beside the target
// (FichierProvisoire) and renamed over it only once it is complete, so a
// failed, stopped or killed export keeps the file that was there. A sheet
// that would pass the format's 1 048 576 rows is refused before anything is
// written. A text longer than a cell holds (32 767 characters) is cut and
// ends with "…".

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

    // What the two long sheets' rows depend on: the period's entry lines (one
    // journal row each) and, of them, the lines on the chart's posting
    // accounts with the number of those accounts that move (one ledger row
    // per line, and a title and a blank row per account).
    struct Taille {
        qint64 lignes = 0;
        qint64 lignes_livre = 0;
        qint64 comptes_livre = 0;
    };
    // The refusal `ecrire` gives for a period of that size, told before its
    // entries are read (a store counts them): the longest sheet decides. None
    // when every sheet fits.
    static std::optional<docs::Resultat> refus_avant_lecture(const Taille &taille);
    // The most rows a period of `lignes` entry lines can give a sheet over a
    // chart of `comptes_livre` posting accounts: when it fits, the period
    // needs no count per account.
    static bool tient_forcement(qint64 lignes, qint64 comptes_livre);

    // The same from this engine itself, as a job: `progression` may stop it.
    docs::Resultat ecrire(const QString &fichier, const std::optional<QDate> &date_debut,
                          const std::optional<QDate> &date_fin, bool inclure_soldes_nuls = false,
                          const Progression &progression = {}) const;
};

}  // namespace comptabilite_pelvor::exports
