#pragma once
// The Banana Comptabilité archive (".ac2"): a ZIP of four UTF-8 documents,
// "accounting.xml" (general data), "table0.xml" (the chart of accounts),
// "table1.xml" (every entry line, entries in date order) and
// "databaseproperties.xml" (creation data), in that order, each compressed
// with Deflate. The bytes of the documents are Banana's import format: a
// single-quoted XML declaration, no whitespace between tags, empty elements
// as "<rows />", no final line feed.
//
// The archive is built in memory, written to a hidden file beside its
// target (FichierProvisoire) and renamed over it at the end, so a failed,
// stopped or killed export keeps the file that was there. A character that
// XML cannot hold (a control character of a label) is left out.

#include "comptabilite_pelvor/export/commun.h"
#include "comptabilite_pelvor/modeles/exercice.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

namespace comptabilite_pelvor::exports {

class ExportBanana {
public:
    using Instant = std::chrono::system_clock::time_point;

    explicit ExportBanana(const MoteurComptable &moteur) : moteur(moteur) {}

    const MoteurComptable &moteur;

    // ".ac2" is appended unless the name ends with it. Without a year, the
    // engine's year dates the file and bounds its entries.
    bool exporter(const QString &fichier, const std::optional<modeles::Exercice> &exercice = std::nullopt) const;
    docs::Resultat ecrire(const QString &fichier, const std::optional<modeles::Exercice> &exercice,
                          const Progression &progression = {}) const;

    // The four documents, each on its own.
    QByteArray generer_accounting_xml(const std::optional<modeles::Exercice> &exercice = std::nullopt) const;
    QByteArray generer_table0_xml() const;
    QByteArray generer_table1_xml(const std::optional<modeles::Exercice> &exercice = std::nullopt,
                                  Avancement *avancement = nullptr) const;
    // `cree` is the creation time (now when none), written in local time to
    // the microsecond; the fraction is left out when it is zero.
    static QByteArray generer_databaseproperties_xml(std::optional<Instant> cree = std::nullopt);

    // The year the export works with: the one given, else the engine's.
    std::optional<modeles::Exercice> exercice_retenu(const std::optional<modeles::Exercice> &exercice) const;
    // The rows of the entries table: the lines of the year's entries (of
    // every entry without a year).
    qint64 lignes_ecrites(const std::optional<modeles::Exercice> &exercice) const;
};

}  // namespace comptabilite_pelvor::exports
