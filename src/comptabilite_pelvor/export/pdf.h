#pragma once
// The accounting statements as PDF documents on the document layer, one per
// call: the balance sheet, the income statement, the trial balance, the
// general journal, the ledger of one account and the complete report. The
// file is written whole or not at all (Document::enregistrer keeps the old
// file when anything fails). Amounts read "1,234,567" (montant_console).
//
// Each `exporter_*` writes from a copy of the books and prints one line;
// each `ecrire_*` is the same as a job over this very engine.

#include "comptabilite_pelvor/export/commun.h"

#include <QDate>
#include <QString>
#include <optional>

namespace comptabilite_pelvor::exports {

class ExportPDF {
public:
    explicit ExportPDF(const MoteurComptable &moteur) : moteur(moteur) {}

    const MoteurComptable &moteur;

    bool exporter_bilan(const QString &fichier, const std::optional<QDate> &date_bilan = std::nullopt) const;
    bool exporter_compte_resultat(const QString &fichier, const QDate &date_debut, const QDate &date_fin) const;
    bool exporter_balance(const QString &fichier, const std::optional<QDate> &date_debut = std::nullopt,
                          const std::optional<QDate> &date_fin = std::nullopt) const;
    // An empty or absent code lists every journal.
    bool exporter_journal(const QString &fichier, const std::optional<QDate> &date_debut = std::nullopt,
                          const std::optional<QDate> &date_fin = std::nullopt,
                          const std::optional<QString> &journal = std::nullopt) const;
    bool exporter_grand_livre(const QString &fichier, const QString &code_compte,
                              const std::optional<QDate> &date_debut = std::nullopt,
                              const std::optional<QDate> &date_fin = std::nullopt) const;
    bool exporter_rapport_complet(const QString &fichier, const QDate &date_debut, const QDate &date_fin) const;

    docs::Resultat ecrire_bilan(const QString &fichier, const std::optional<QDate> &date_bilan,
                                const Progression &progression = {}) const;
    docs::Resultat ecrire_compte_resultat(const QString &fichier, const QDate &date_debut, const QDate &date_fin,
                                          const Progression &progression = {}) const;
    docs::Resultat ecrire_balance(const QString &fichier, const std::optional<QDate> &date_debut,
                                  const std::optional<QDate> &date_fin, const Progression &progression = {}) const;
    docs::Resultat ecrire_journal(const QString &fichier, const std::optional<QDate> &date_debut,
                                  const std::optional<QDate> &date_fin, const std::optional<QString> &journal,
                                  const Progression &progression = {}) const;
    docs::Resultat ecrire_grand_livre(const QString &fichier, const QString &code_compte,
                                      const std::optional<QDate> &date_debut, const std::optional<QDate> &date_fin,
                                      const Progression &progression = {}) const;
    docs::Resultat ecrire_rapport_complet(const QString &fichier, const QDate &date_debut, const QDate &date_fin,
                                          const Progression &progression = {}) const;
};

}  // namespace comptabilite_pelvor::exports
