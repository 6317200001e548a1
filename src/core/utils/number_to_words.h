#pragma once
// Amounts in French words, for documents that state an amount in letters:
// the cardinal words of the whole amount followed by "francs CFA" ("franc
// CFA" for one), with the traditional spellings ("vingt et un",
// "deux cents millions").
#include <QString>
#include <QVariant>

#include <optional>

class NumberToWordsConverter {
public:
    explicit NumberToWordsConverter(QString lang = QStringLiteral("fr"));

    const QString& lang() const { return m_lang; }

    // `number`: integer, floating-point number or a text holding a decimal
    // number. With `currency`: the amount rounded to hundredths, hundredths
    // dropped, in words, then the currency name ("de" after a round number of
    // millions: "un million de francs CFA"). Without: the plain words,
    // decimals included ("virgule"). When the words cannot be made (language
    // unknown, number out of range) one console line "Erreur conversion
    // nombre: ..." is printed and the rounded number is returned in digits
    // with "," between groups; input that is no number at all throws
    // std::invalid_argument.
    QString convert_to_words(const QVariant& number, bool currency = true) const;
    // The same words, or no value where convert_to_words would fall back to
    // digits or throw: a document then leaves its words line out.
    std::optional<QString> en_lettres(const QVariant& number, bool currency = true) const;

    static const NumberToWordsConverter& number_converter();

private:
    QString m_lang;
};
