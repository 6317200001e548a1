#pragma once
// Checks of accounting input for the screens: an entry before it is recorded,
// an account of the chart, a fiscal year. Each answers a verdict and, on the
// first failed test, one French message. Input of the wrong kind (an amount
// given as text to the line tests) throws ErreurValeur instead.
#include <QDate>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace comptabilite {

struct ResultatValidation {
    bool est_valide = true;
    std::optional<QString> message;
    bool operator==(const ResultatValidation&) const = default;
};

class EcritureValidator {
public:
    // The chart as the set of its account codes (empty: no chart).
    explicit EcritureValidator(std::optional<QSet<QString>> plan_comptable = std::nullopt);

    const QSet<QString> plan;

    // Lines: key-value records of which only "debit" and "credit" are read
    // (an absent key counts 0).
    ResultatValidation valider_ecriture(const std::optional<QDate>& date_ecriture, const std::optional<QString>& libelle,
                                        const std::vector<QVariantMap>& lignes) const;
    bool _valider_date(const std::optional<QDate>& date_ecriture) const;
    bool _valider_libelle(const std::optional<QString>& libelle) const;
    ResultatValidation _valider_lignes(const std::vector<QVariantMap>& lignes) const;
    bool _valider_equilibre(const std::vector<QVariantMap>& lignes) const;
    bool valider_compte(const std::optional<QString>& code_compte) const;
};

class CompteValidator {
public:
    static ResultatValidation valider_code(const std::optional<QString>& code);
    static ResultatValidation valider_libelle(const std::optional<QString>& libelle);
    static ResultatValidation valider_nature(const QString& nature);
};

class ExerciceValidator {
public:
    static ResultatValidation valider_code(const std::optional<QString>& code);
    static ResultatValidation valider_periode(const QDate& date_debut, const QDate& date_fin);
};

} // namespace comptabilite
