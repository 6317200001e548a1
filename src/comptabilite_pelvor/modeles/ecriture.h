#pragma once
// A double-entry accounting entry and its lines. Amounts are whole FCFA.
// Only the two light shape checks run here; the chart's rules are the
// validator's business when the engine records the entry.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

namespace comptabilite_pelvor::modeles {

// The longest texts an entry keeps, in code points: the sizes of the stored
// columns, which the interchange script declares as well. What is typed for
// the books is held to them (refus_texte_saisi); the automatic labels are
// cut to them.
inline constexpr qsizetype LONGUEUR_LIBELLE = 255;
inline constexpr qsizetype LONGUEUR_PIECE = 50;
inline constexpr qsizetype LONGUEUR_JOURNAL = 5;

struct LigneEcriture {
    QString compte;
    qint64 debit = 0;
    qint64 credit = 0;
    std::optional<QString> libelle;

    // Throws ErreurValeur for a line with both sides set or a negative side.
    explicit LigneEcriture(QString compte, qint64 debit = 0, qint64 credit = 0,
                           std::optional<QString> libelle = std::nullopt);

    static LigneEcriture au_debit(QString compte, qint64 montant,
                                  std::optional<QString> libelle = std::nullopt);
    static LigneEcriture au_credit(QString compte, qint64 montant,
                                   std::optional<QString> libelle = std::nullopt);

    bool operator==(const LigneEcriture &) const = default;

    qint64 montant() const { return debit != 0 ? debit : credit; }
    QString sens() const;
};

struct Ecriture {
    QDate date;
    QString libelle;
    std::vector<LigneEcriture> lignes;
    QString journal = QStringLiteral("OD");
    std::optional<QString> piece;
    QString id;
    QDate date_creation;

    // Throws ErreurValeur when fewer than two lines are given. Without an id a new
    // random UUID is drawn; without a creation date, today's local date is used.
    Ecriture(QDate date, QString libelle, std::vector<LigneEcriture> lignes,
             QString journal = QStringLiteral("OD"), std::optional<QString> piece = std::nullopt,
             std::optional<QString> id = std::nullopt,
             std::optional<QDate> date_creation = std::nullopt);

    bool operator==(const Ecriture &) const = default;

    qint64 total_debit() const;
    qint64 total_credit() const;
    bool est_equilibree() const { return total_debit() == total_credit(); }
    QStringList comptes() const;  // distinct codes; callers needing an order sort it
};

using EcritureRef = std::shared_ptr<Ecriture>;

// Debit and credit totals of one account's lines.
struct Totaux {
    qint64 debit = 0;
    qint64 credit = 0;

    bool operator==(const Totaux &) const = default;
};

// A new random UUID in its 36-character form, never one whose 32 digits a
// database column of numeric affinity would read as a number.
QString nouvel_identifiant_ecriture();

// Whether 32 hex digits read as a decimal number (digits only, or digits
// around one "e"): SQLite would store them as a lossy REAL.
bool identifiant_lu_comme_nombre(const QString &chiffres32);

}  // namespace comptabilite_pelvor::modeles
