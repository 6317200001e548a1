#pragma once
// Exporte les données vers un fichier JSON: the whole books (metadata, the
// chart, the entries of a period, the fiscal years) or one statement, as
// UTF-8 JSON in a fixed member order, 2-space indent, amounts as doubles
// ("15000.0"). Written through a QSaveFile: a failure keeps the old file.

#include "comptabilite_pelvor/export/commun.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace comptabilite_pelvor::exports {

class ExportJSON {
public:
    explicit ExportJSON(const MoteurComptable &moteur) : moteur(moteur) {}

    const MoteurComptable &moteur;
    // The fiscal years the whole document lists: those the books hold (the
    // store's); when none are given, the chart loader's. The engine's
    // current year is added when missing.
    std::vector<modeles::Exercice> exercices;

    // ".json" is appended unless the name ends with it. Each prints one line.
    bool exporter(const QString &fichier, const std::optional<QDate> &date_debut = std::nullopt,
                  const std::optional<QDate> &date_fin = std::nullopt) const;
    bool exporter_balance(const QString &fichier, const std::optional<QDate> &date_debut = std::nullopt,
                          const std::optional<QDate> &date_fin = std::nullopt) const;
    bool exporter_bilan(const QString &fichier, const std::optional<QDate> &date_bilan = std::nullopt) const;
    bool exporter_compte_resultat(const QString &fichier, const QDate &date_debut, const QDate &date_fin) const;
    bool exporter_grand_livre(const QString &fichier, const QString &code_compte,
                              const std::optional<QDate> &date_debut = std::nullopt,
                              const std::optional<QDate> &date_fin = std::nullopt) const;
    bool exporter_journal(const QString &fichier, const std::optional<QDate> &date_debut = std::nullopt,
                          const std::optional<QDate> &date_fin = std::nullopt,
                          const std::optional<QString> &journal = std::nullopt) const;

    // The documents' bytes, as the file receives them (the "date_export" is
    // `aujourdhui`). Throws the library's errors.
    QByteArray document(const std::optional<QDate> &date_debut, const std::optional<QDate> &date_fin,
                        const QDate &aujourdhui = QDate::currentDate()) const;
    QByteArray document_balance(const std::optional<QDate> &date_debut, const std::optional<QDate> &date_fin,
                                const QDate &aujourdhui = QDate::currentDate()) const;
    QByteArray document_bilan(const std::optional<QDate> &date_bilan, const QDate &aujourdhui = QDate::currentDate()) const;
    QByteArray document_compte_resultat(const QDate &date_debut, const QDate &date_fin,
                                        const QDate &aujourdhui = QDate::currentDate()) const;
    QByteArray document_grand_livre(const QString &code_compte, const std::optional<QDate> &date_debut,
                                    const std::optional<QDate> &date_fin,
                                    const QDate &aujourdhui = QDate::currentDate()) const;
    QByteArray document_journal(const std::optional<QDate> &date_debut, const std::optional<QDate> &date_fin,
                                const std::optional<QString> &journal,
                                const QDate &aujourdhui = QDate::currentDate()) const;

    // The whole books' document piece by piece, so a year of entries never
    // stands in memory as one text: `sortie` receives the bytes in order.
    using Sortie = std::function<void(const QByteArray &)>;
    void ecrire_document(const std::optional<QDate> &date_debut, const std::optional<QDate> &date_fin,
                         const QDate &aujourdhui, const Sortie &sortie) const;

    // Writes `contenu` to `fichier` + ".json" as the job `genre` ("JSON",
    // "JSON balance", …): the result and its console line.
    static docs::Resultat ecrire(const QString &genre, const QString &fichier,
                                 const std::function<QByteArray()> &contenu);
    // The same for a document written piece by piece (the old file stays
    // until the last piece is written).
    static docs::Resultat ecrire_flux(const QString &genre, const QString &fichier,
                                      const std::function<void(const Sortie &)> &contenu);
};

}  // namespace comptabilite_pelvor::exports
