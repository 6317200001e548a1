// The accounting input checks: one verdict and the first failure's message.
#include "core/services/comptabilite/validators.h"

#include "comptabilite_pelvor/utils/erreurs.h"

#include <QtTest>

using namespace comptabilite;

// Test columns carry their values through Qt's metatype system, so the vector type is declared
// here, at global scope and ahead of its first use as a column.
Q_DECLARE_METATYPE(std::vector<QVariantMap>)

namespace {

// Builds one entry line. An argument given as {} is an invalid QVariant and leaves its key out,
// whereas 0 is valid and is stored: L(0, 0) has both keys and L({}, {}) is an empty map. The rows
// below can thus tell an absent amount from a zero one.
QVariantMap L(QVariant debit, QVariant credit)
{
    QVariantMap m;
    if (debit.isValid())
        m.insert(QStringLiteral("debit"), debit);
    if (credit.isValid())
        m.insert(QStringLiteral("credit"), credit);
    return m;
}

} // namespace

class TstValidators : public QObject {
    Q_OBJECT

private slots:
    void ecriture_data()
    {
        const QDate aujourdhui = QDate::currentDate();
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<std::vector<QVariantMap>>("lignes");
        QTest::addColumn<QString>("message");
        const std::vector<QVariantMap> bonnes{L(100, {}), L({}, 100)};
        QTest::newRow("valide") << aujourdhui << "Vente" << bonnes << "";
        // The list of lines is empty as well, yet the date message is expected: the date is judged
        // before the lines.
        QTest::newRow("demain") << aujourdhui.addDays(1) << "Vente" << std::vector<QVariantMap>{} << "Date invalide";
        QTest::newRow("sans date") << QDate() << "Vente" << bonnes << "Date invalide";
        QTest::newRow("libellé blanc") << aujourdhui << "   " << bonnes << "Libellé invalide ou vide";
        QTest::newRow("sans ligne") << aujourdhui << "V" << std::vector<QVariantMap>{} << "Aucune ligne d'écriture";
        QTest::newRow("une ligne") << aujourdhui << "V" << std::vector<QVariantMap>{L(1, {})}
                                   << "Une écriture doit avoir au moins 2 lignes";
        // The debits 5 and -5 add up to 0, equal to the credits, so the balance alone would not
        // refuse this entry. The message numbers lines from 1.
        QTest::newRow("négatif") << aujourdhui << "V" << std::vector<QVariantMap>{L(5, {}), L(-5, {})}
                                 << "Ligne 2: les montants doivent être positifs";
        // With 10 on each side the totals agree, so the refusal has to come from the check on the
        // single line.
        QTest::newRow("deux côtés") << aujourdhui << "V" << std::vector<QVariantMap>{L(10, 10), L({}, {})}
                                    << "Ligne 1: ne peut pas avoir débit ET crédit";
        // Two zeros on one line do not count as a debit and a credit together, and totals of 0 and
        // 0 balance.
        QTest::newRow("zéros") << aujourdhui << "V" << std::vector<QVariantMap>{L(0, 0), L({}, {})} << "";
        // This row and the next both have a nominal gap of 0.01 but expect opposite verdicts. In
        // doubles, 1000 - 999.99 comes out just under 0.01, while 100.01 - 100 comes out just over
        // it. Changing the tolerance, the rounding or the number type can flip either row.
        QTest::newRow("999.99") << aujourdhui << "V" << std::vector<QVariantMap>{L(1000, {}), L({}, 999.99)} << "";
        QTest::newRow("100.01") << aujourdhui << "V" << std::vector<QVariantMap>{L(100, {}), L({}, 100.01)}
                                << "L'écriture n'est pas équilibrée (total débit ≠ total crédit)";
        // A gap of half a hundredth is still accepted as balanced.
        QTest::newRow("100.005") << aujourdhui << "V" << std::vector<QVariantMap>{L(100, {}), L({}, 100.005)} << "";
    }
    void ecriture()
    {
        QFETCH(QDate, date);
        QFETCH(QString, libelle);
        QFETCH(std::vector<QVariantMap>, lignes);
        QFETCH(QString, message);
        // An invalid QDate becomes nullopt, so the row without a date tests an absent value and
        // not an invalid date object.
        const ResultatValidation r =
            EcritureValidator().valider_ecriture(date.isValid() ? std::optional(date) : std::nullopt, libelle, lignes);
        // An empty expected message stands for a valid entry, so one column drives both the
        // verdict and the text.
        QCOMPARE(r.est_valide, message.isEmpty());
        QCOMPARE(r.message.value_or(QString()), message);
    }

    void mauvais_type()
    {
        // The amount is text, though it reads as a number. The full validation throws on it
        // instead of returning a refusal, while the balance check called by itself turns "100"
        // into 100 and finds it equal to the credit.
        const std::vector<QVariantMap> texte{L(QStringLiteral("100"), {}), L({}, 100)};
        QVERIFY_THROWS_EXCEPTION(comptabilite_pelvor::ErreurValeur,
                                 EcritureValidator().valider_ecriture(QDate::currentDate(), QStringLiteral("V"), texte));
        QVERIFY(EcritureValidator()._valider_equilibre(texte));   // alone, it converts
    }

    void compte_du_plan()
    {
        // Built without a set of accounts, the validator refuses even a well-formed code.
        QVERIFY(!EcritureValidator().valider_compte(QStringLiteral("571")));
        const EcritureValidator v(QSet<QString>{QStringLiteral("571")});
        QVERIFY(v.valider_compte(QStringLiteral("571")));
        QVERIFY(!v.valider_compte(QString()));
        // The code must match an entry exactly; a trailing space is not trimmed away.
        QVERIFY(!v.valider_compte(QStringLiteral("571 ")));
    }

    void compte_data()
    {
        QTest::addColumn<QString>("quoi");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<QString>("message");
        QTest::newRow("code 0") << "code" << "0" << "";
        QTest::newRow("code 411") << "code" << "411" << "";
        QTest::newRow("code vide") << "code" << "" << "Code compte vide";
        // Four characters are within the permitted length, so it is the inner space that causes
        // the refusal.
        QTest::newRow("code blanc") << "code" << "41 1" << "Le code doit contenir uniquement des chiffres";
        QTest::newRow("code 7") << "code" << "4111111" << "Le code doit avoir entre 1 et 6 chiffres";
        QTest::newRow("libellé court") << "libelle" << "A" << "Libellé trop court";
        // A blank and a letter pass where "A" alone is too short, so the blank counts towards the
        // length. Two blanks, in the next row, are reported as empty and not as too short.
        QTest::newRow("libellé blanc lettre") << "libelle" << " A" << "";
        QTest::newRow("libellé vide") << "libelle" << "  " << "Libellé vide";
        QTest::newRow("nature") << "nature" << "ACTIF" << "";
        // The comparison is case-sensitive, and the expected text fixes the order in which the
        // accepted values are listed.
        QTest::newRow("nature minuscule") << "nature" << "actif"
                                          << "Nature invalide. Doit être parmi ['ACTIF', 'PASSIF', 'CHARGE', "
                                             "'PRODUIT', 'MIXTE', 'NEUTRE']";
    }
    void compte()
    {
        QFETCH(QString, quoi);
        QFETCH(QString, valeur);
        QFETCH(QString, message);
        // Any value of quoi other than "code" or "libelle" goes to the nature check, so a mistyped
        // one in a new row would run the wrong validator without notice.
        const ResultatValidation r = quoi == QStringLiteral("code")      ? CompteValidator::valider_code(valeur)
                                     : quoi == QStringLiteral("libelle") ? CompteValidator::valider_libelle(valeur)
                                                                         : CompteValidator::valider_nature(valeur);
        QCOMPARE(r.message.value_or(QString()), message);
        QCOMPARE(r.est_valide, message.isEmpty());
    }

    void exercice_code_data()
    {
        // The upper limit is next year, taken from the clock, so the rows around it stay right as
        // years pass.
        const int suivante = QDate::currentDate().year() + 1;
        const QString bornes = QStringLiteral("Année invalide. Doit être entre 2000 et %1").arg(suivante);
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("2000") << "2000" << "";
        QTest::newRow("l'an prochain") << QString::number(suivante) << "";
        // The leading zero is accepted: the code is judged by its value, 2025, and not by its
        // number of characters.
        QTest::newRow("02025") << "02025" << "";
        QTest::newRow("1999") << "1999" << bornes;
        QTest::newRow("dans deux ans") << QString::number(suivante + 1) << bornes;
        QTest::newRow("blanc") << "20 25" << "Le code doit être une année (ex: 2026)";
        QTest::newRow("vide") << "" << "Code exercice vide";
        // These 23 digits exceed a 64-bit integer, yet the range message is expected, not the one
        // for text that is not a year.
        QTest::newRow("très long") << "99999999999999999999999" << bornes;
    }
    void exercice_code()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QCOMPARE(ExerciceValidator::valider_code(code).message.value_or(QString()), message);
    }

    void exercice_periode_data()
    {
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<QString>("message");
        // The start must be strictly before the end, so a period with equal dates is refused.
        QTest::newRow("égales") << QDate(2025, 1, 1) << QDate(2025, 1, 1)
                                << "La date de début doit être antérieure à la date de fin";
        QTest::newRow("juillet à juin") << QDate(2025, 7, 1) << QDate(2026, 6, 30) << "";
        // The limit goes by calendar year. From 2025 to 2026 the difference is 1 and the period
        // passes, even up to 31 December; from 2025 to 2027 it is 2 and the next row is refused,
        // although its dates lie closer together.
        QTest::newRow("deux ans civils") << QDate(2025, 1, 1) << QDate(2026, 12, 31) << "";
        QTest::newRow("trois ans civils") << QDate(2025, 12, 31) << QDate(2027, 1, 1)
                                          << "Un exercice ne peut pas dépasser 12 mois";
    }
    void exercice_periode()
    {
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QFETCH(QString, message);
        QCOMPARE(ExerciceValidator::valider_periode(debut, fin).message.value_or(QString()), message);
    }
};

QTEST_GUILESS_MAIN(TstValidators)
#include "tst_validators.moc"
