#pragma once
// What every ticket printer shares: the kind of print, the two paper widths,
// the printing options record and the base printer with its text helpers
// (line width, centring, separator, price text, accent folding).
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <stdexcept>

enum class TypeImpression { THERMIQUE, PDF, A4 };
enum class FormatTicket { LARGEUR_58, LARGEUR_80 };

// "thermal", "pdf", "a4"; "58mm", "80mm". Shown in messages only: the
// settings are read by comparing their own words.
QString valeur_texte(TypeImpression type);
QString valeur_texte(FormatTicket format);

struct ImpressionOptions {
    TypeImpression type_impression = TypeImpression::THERMIQUE;
    FormatTicket format_ticket = FormatTicket::LARGEUR_80;
    int copies = 1;
    bool impression_auto = true;
    std::optional<QString> fichier_sortie;
    bool ouvrir_apres = true;
    std::optional<QString> dossier_pdf;
    std::optional<QString> nom_imprimante;  // empty or none: the default printer

    // Characters per ticket line, always the one of the format in force:
    // 32 on 58 mm paper, 42 otherwise.
    int largeur_caracteres() const { return format_ticket == FormatTicket::LARGEUR_58 ? 32 : 42; }
};

// The base operation `imprimer` of a printer that gives none.
class NonImplemente : public std::logic_error {
public:
    NonImplemente() : std::logic_error("") {}
};

class BasePrinter {
public:
    // Keeps the caller's record itself (a later change is seen at the next
    // use), or a record with every default.
    explicit BasePrinter(std::shared_ptr<ImpressionOptions> options = nullptr);
    virtual ~BasePrinter();

    // True once `data` was printed. The base one throws NonImplemente.
    virtual bool imprimer(const QVariantMap& data);
    // The options' width, read anew at each call.
    virtual int get_largeur_ligne() const;
    // `texte` after the spaces that centre it (nothing on the right; a text
    // wider than the line comes back whole).
    virtual QString centrer(const QString& texte) const;
    // `caractere` repeated once per column (a longer text is repeated whole).
    virtual QString ligne_separation(const QString& caractere = QStringLiteral("-")) const;
    // Whole amount, half to even, "," between groups of three, then " FCFA".
    // Throws std::invalid_argument for an amount that is not a finite number.
    virtual QString formater_prix(double montant) const;
    // The fifteen accented lower-case letters folded to plain ones.
    virtual QString _clean_text(const QString& text) const;

    std::shared_ptr<ImpressionOptions> options;
    QString last_error;
};

namespace impression {

// Count of characters (code points) of `texte`: what a ticket column holds.
qsizetype longueur(const QString& texte);
// The first `n` characters (code points) of `texte`.
QString couper(const QString& texte, qsizetype n);
// Nearest whole number, an exact half to the even neighbour, as text
// ("-2", "1500"); throws std::invalid_argument for NaN or an infinity.
QString entier_pair(double valeur);
// A quantity with its fraction, as the sale's screens write it ("2.5",
// "13.5"): only money is rounded. Throws std::invalid_argument for NaN or
// an infinity, as an amount does.
QString quantite(double valeur);
// `texte` filled with spaces on the left (droite) or right up to `largeur`
// characters; a longer text is kept whole.
QString aligner(const QString& texte, qsizetype largeur, bool a_droite);

} // namespace impression
