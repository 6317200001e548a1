/*
 * Lays out the accounting statements of the engine `moteur` as A4 PDF documents. Each ecrire_*
 * method follows one path inside the lambda it hands to garder: a generator from etats computes
 * the figures, they become rows of text cells, a styled table goes into the document, and
 * enregistrer saves it as the last step. The layout is therefore complete in memory before any
 * file is written, and an exception on the way means that no save is attempted. The exporter_*
 * methods run the matching ecrire_* on the engine that instantane(moteur) gives and reduce its
 * result to a bool. The helpers in the unnamed namespace hold no state of their own beyond
 * constants, so the statements share only their look.
 */
#include "comptabilite_pelvor/export/pdf.h"

#include "comptabilite_pelvor/etats/balance.h"
#include "comptabilite_pelvor/etats/bilan.h"
#include "comptabilite_pelvor/etats/compte_resultat.h"
#include "comptabilite_pelvor/etats/grand_livre.h"
#include "comptabilite_pelvor/etats/journal_general.h"
#include "comptabilite_pelvor/utils/console.h"
#include "comptabilite_pelvor/utils/textes.h"
#include "docs/styles.h"

#include <cstdlib>

namespace comptabilite_pelvor::exports {

namespace {

using docs::CM;
using docs::Cellule;
using docs::CommandeStyle;
using docs::Espace;
using docs::Paragraphe;
using docs::Tableau;
using utils::montant_console;

using Lignes = std::vector<std::vector<Cellule>>;

// Neutral colours: grey fills a heading row, white smoke is its text, beige marks the total cell.
// They are the defaults of StyleEtat, so a change here shows in the balance sheet and in the long
// listings alike.
const QColor GRIS(0x80, 0x80, 0x80);
const QColor BLANC_FUME(0xF5, 0xF5, 0xF5);
const QColor BEIGE(0xF5, 0xF5, 0xDC);
// Green stands for income and for a result of zero or more, red for charges and for a loss. The
// lighter pair fills the total cell of the matching table.
const QColor VERT(0x00, 0x80, 0x00);
const QColor VERT_CLAIR(0x90, 0xEE, 0x90);
const QColor ROUGE(0xFF, 0x00, 0x00);
const QColor CORAIL_CLAIR(0xF0, 0x80, 0x80);
const QColor NOIR(0x00, 0x00, 0x00);

// MM has to stay in upper case: in Qt date formats it is the month, while mm is the minutes.
const QString FORMAT_DATE = QStringLiteral("dd/MM/yyyy");

// Every amount in this file becomes text here, so tables, verdicts and the result line cannot
// drift apart in format.
QString montant(qint64 m) { return montant_console(m); }

// A document on an A4 page with the margins of a plain report (one inch).
docs::Document document(bool paysage, const QString &titre) {
    // The margins are in points, 72 to the inch. Landscape A4 is 29.7 cm wide, which leaves about
    // 24.6 cm for the columns of a listing.
    docs::Document d(docs::MiseEnPage::a4(paysage).avec_marges(72, 72, 72, 72));
    // Sets the document's own title only. Nothing is printed by this: the caller adds the visible
    // heading itself.
    d.titre = titre;
    return d;
}

// The docs:: prefix matters: it picks the layer's base style and not this function, which has the
// same name.
docs::StyleParagraphe style_titre(double taille) {
    docs::StyleParagraphe s = docs::style_titre().derive(QStringLiteral("Titre"));
    s.taille = taille;
    // The line height is set again with the size, since the base style's value would not follow
    // it: 16 gives 19.2 and 20 gives 24.
    s.interligne = taille * 1.2;
    s.alignement = Qt::AlignHCenter;
    return s;
}

docs::StyleParagraphe style_italique() {
    docs::StyleParagraphe s = docs::style_normal().derive(QStringLiteral("Italic"));
    s.italique = true;
    return s;
}

void paragraphe(docs::Document &d, const QString &texte, const docs::StyleParagraphe &style) {
    d.ajouter(Paragraphe(texte, style));
}

// Callers think in centimetres; CM converts to the unit of the layer, as largeurs_cm does for
// columns.
void espace(docs::Document &d, double cm) { d.ajouter(Espace{cm * CM, 1.0}); }

void titre(docs::Document &d, const QString &texte, double taille = 16) {
    paragraphe(d, texte, style_titre(taille));
    espace(d, 0.5);
}

// The period line, then `ecart` cm of room.
void periode(docs::Document &d, const std::optional<QDate> &debut, const std::optional<QDate> &fin,
             double ecart = 0.5) {
    // The bounds stay optional up to texte_bornes, which words a missing one. Plain QDate
    // arguments convert to optionals on the call, so statements with mandatory dates use the same
    // line.
    paragraphe(d, QStringLiteral("Période du ") + texte_bornes(debut, fin, FORMAT_DATE), docs::style_normal());
    espace(d, ecart);
}

// The period line of the statements whose bounds are optional.
void periode_optionnelle(docs::Document &d, const std::optional<QDate> &debut, const std::optional<QDate> &fin) {
    // The line is dropped only when both bounds are missing. One bound is enough to print it, with
    // the other passed on as empty.
    if (!debut && !fin) return;
    periode(d, debut, fin);
}

// A default-constructed QDate is invalid and is refused here. The callers run this first, before
// any document is built or figure computed, and inside the lambda given to garder, so the refusal
// takes the same way out as a failed save.
void exiger_periode(const QDate &debut, const QDate &fin) {
    if (!debut.isValid() || !fin.isValid())
        throw ErreurValeur(QStringLiteral("la période demande une date de début et une date de fin"));
}

// Column widths, in centimetres. The layer wraps a cell that its column
// cannot hold on one line, so the date, journal, label and amount columns
// are a little wider than a report that lets text run over would need.
std::vector<double> largeurs_cm(std::initializer_list<double> cm) {
    // The list needs one width for each cell of a row, in column order: a seven-column listing
    // passes seven numbers.
    std::vector<double> l;
    for (double c : cm) l.push_back(c * CM);
    return l;
}

// The style shared by the statement tables: a coloured heading row in bold,
// right-aligned amounts, a grid and the bottom-right cell bold on its colour.
struct StyleEtat {
    // The defaults give the balance sheet's look; the other statements override what differs.
    QColor fond_entete = GRIS;
    // Positions are (column, row), counted from 0, and negative values count from the end, so {-1,
    // -1} is the bottom-right cell. These two corners default to (0, 0), which is no amount
    // column, so every user of the struct must set them.
    QPoint aligner_debut;
    QPoint aligner_fin;
    double taille_entete = 12;
    double marge_entete = 12;
    // The default covers the whole table. The listings move this corner up by one row.
    QPoint fin_grille{-1, -1};
    double grille = 1;
    QColor fond_total = BEIGE;
};

// Expects row 0 to be the heading and the last row the total, because the final two commands
// highlight whatever cell ends the table. In the two-column statements this is the total amount,
// in the journal the total credit, in the ledger the final balance. Anything pushed after the
// total would take over the highlight. The callers start the aligned range at row 0, so that the
// headings of amount columns line up with their figures.
Tableau tableau(Lignes lignes, std::vector<double> largeurs, const StyleEtat &s) {
    Tableau t(std::move(lignes), std::move(largeurs));
    t.style({CommandeStyle::fond({0, 0}, {-1, 0}, s.fond_entete),
             CommandeStyle::couleur_texte({0, 0}, {-1, 0}, BLANC_FUME),
             CommandeStyle::aligner(s.aligner_debut, s.aligner_fin, Qt::AlignRight),
             CommandeStyle::police({0, 0}, {-1, 0}, true),
             CommandeStyle::taille_texte({0, 0}, {-1, 0}, s.taille_entete),
             CommandeStyle::marge(CommandeStyle::Type::MargeBas, {0, 0}, {-1, 0}, s.marge_entete),
             CommandeStyle::grille({0, 0}, s.fin_grille, s.grille, NOIR),
             CommandeStyle::fond({-1, -1}, {-1, -1}, s.fond_total),
             CommandeStyle::police({-1, -1}, {-1, -1}, true)});
    return t;
}

// The third column, a reference ("VTE-491557"), drawn on one line, smaller
// where its 2 cm cannot hold it: broken, it made every row two lines high.
Tableau piece_sur_une_ligne(Tableau t) {
    // The range starts at row 1, which leaves the heading out. Column 2 is fixed here, so the
    // journal and the ledger must both keep "Pièce" in third place.
    t.style(CommandeStyle::une_ligne({2, 1}, {2, -1}));
    return t;
}

// The long listings (balance, journal, ledger): a smaller heading, a finer
// grid that stops above the totals row.
StyleEtat style_liste(QPoint aligner_debut, QPoint aligner_fin, double taille_entete) {
    StyleEtat style;
    style.aligner_debut = aligner_debut;
    style.aligner_fin = aligner_fin;
    style.taille_entete = taille_entete;
    style.marge_entete = 8;
    // Row -2 is the one before the totals. With heading and totals alone, for a period without
    // entries, it is row 0 and the grid frames just the heading.
    style.fin_grille = {-1, -2};
    style.grille = 0.5;
    return style;
}

// Two columns, 12 and 4 cm: label and amount, then an empty row and the total.
template <class Ligne, class Montant>
Lignes lignes_deux_colonnes(const QString &entete, const std::vector<const std::vector<Ligne> *> &groupes,
                            Montant montant_de, const QString &libelle_total, qint64 total) {
    // The groups are chained in the order given, without subtotals, and passed by pointer to avoid
    // copying them, so they must live until the call returns. The type Ligne cannot be deduced
    // from a braced list of pointers, which is why callers name it. Two groups of 2 and 3 lines
    // give 8 rows: heading, 5 lines, blank, total.
    Lignes l{{entete, QStringLiteral("Montant (FCFA)")}};
    for (const auto *g : groupes)
        for (const Ligne &ligne : *g) l.push_back({ligne.libelle, montant(montant_de(ligne))});
    l.push_back({QString(), QString()});
    // The total is the generator's figure, not a sum of the rows above, so the printed total
    // always matches the one other checks compare.
    l.push_back({libelle_total, montant(total)});
    return l;
}

// The year's result in words, as both the statement and the report give it.
QString texte_resultat(qint64 resultat) {
    // Zero counts as a profit. For a loss the word carries the sign and the amount is made
    // positive: -2500 reads "PERTE DE" followed by 2500 as montant formats it.
    return resultat >= 0 ? QStringLiteral("BÉNÉFICE DE ") + montant(resultat) + QStringLiteral(" FCFA")
                         : QStringLiteral("PERTE DE ") + montant(std::abs(resultat)) + QStringLiteral(" FCFA");
}

// Writes the document, or throws the layer's French reason.
void enregistrer(const docs::Document &d, const QString &fichier, Avancement &avancement) {
    // The check comes before the file is touched: if it throws, nothing has been written by this
    // call.
    avancement.verifier();
    const docs::Resultat r = d.enregistrer(fichier);
    // Turning a failed result into an exception keeps the callers simple: the `return fichier`
    // after this call is reached only when the save succeeded.
    if (!r.ok) throw ErreurFichier(r.message);
}

// Compares whole amounts exactly, without tolerance. Debit 1500 against credit 1200 reports a gap
// of 300, and the sign is dropped, so the text does not tell which side is larger. The adjectives
// come from the caller because they agree in gender: "BALANCE ÉQUILIBRÉE" but "JOURNAL ÉQUILIBRÉ".
QString verdict(const QString &quoi, const QString &equilibre, const QString &desequilibre, qint64 debit,
                qint64 credit) {
    if (debit == credit) return QStringLiteral("✅ ") + quoi + QLatin1Char(' ') + equilibre;
    return QStringLiteral("❌ ") + quoi + QLatin1Char(' ') + desequilibre + QStringLiteral(" : Écart de ") +
           montant(std::abs(debit - credit)) + QStringLiteral(" FCFA");
}

}  // namespace

docs::Resultat ExportPDF::ecrire_bilan(const QString &fichier, const std::optional<QDate> &date_bilan,
                                       const Progression &progression) const {
    return garder(QStringLiteral("PDF bilan"), [&] {
        Avancement avancement(progression, 1);
        docs::Document d = document(false, QStringLiteral("BILAN"));
        titre(d, QStringLiteral("BILAN"));
        // Without a date the "Au" line is left out, and the empty optional goes on to the
        // generator as it is.
        if (date_bilan) {
            paragraphe(d, QStringLiteral("Au ") + date_bilan->toString(FORMAT_DATE), docs::style_normal());
            espace(d, 0.5);
        }
        const etats::Bilan b = etats::BilanGenerator(moteur).generer(date_bilan);
        // Tells the shared row builder which field of a line is the amount; the income statement
        // passes one that reads `montant`.
        const auto solde = [](const etats::LigneBilan &l) { return l.solde; };
        // One style serves both tables, so assets and liabilities look the same. Only column 1
        // holds amounts, hence the single aligned column.
        StyleEtat style;
        style.aligner_debut = {1, 0};
        style.aligner_fin = {1, -1};
        const auto largeurs = largeurs_cm({12, 4});
        paragraphe(d, QStringLiteral("ACTIF"), docs::style_titre2());
        espace(d, 0.3);
        // Fixed assets come before current assets, and the two groups run on in one table under a
        // single total.
        d.ajouter(tableau(lignes_deux_colonnes<etats::LigneBilan>(
                              QStringLiteral("ACTIF"),
                              {&b.actif.actif_immobilise.sections, &b.actif.actif_circulant.sections}, solde,
                              QStringLiteral("TOTAL ACTIF"), b.totaux.total_actif),
                          largeurs, style));
        espace(d, 0.5);
        paragraphe(d, QStringLiteral("PASSIF"), docs::style_titre2());
        espace(d, 0.3);
        d.ajouter(tableau(lignes_deux_colonnes<etats::LigneBilan>(
                              QStringLiteral("PASSIF"),
                              {&b.passif.capitaux_propres.sections, &b.passif.dettes.sections}, solde,
                              QStringLiteral("TOTAL PASSIF"), b.totaux.total_passif),
                          largeurs, style));
        // Totals are whole francs: any gap is a fault worth showing.
        const qint64 ecart = std::abs(b.totaux.total_actif - b.totaux.total_passif);
        // A balanced sheet prints no remark, unlike the trial balance and the journal, which give
        // a verdict either way. Assets of 10000 against liabilities of 9950 print a gap of 50.
        if (ecart > 0) {
            espace(d, 0.5);
            paragraphe(d, QStringLiteral("⚠️ Écart de ") + montant(ecart) +
                              QStringLiteral(" FCFA entre l'actif et le passif"),
                       style_italique());
        }
        enregistrer(d, fichier, avancement);
        return fichier;
    });
}

docs::Resultat ExportPDF::ecrire_compte_resultat(const QString &fichier, const QDate &date_debut,
                                                 const QDate &date_fin, const Progression &progression) const {
    return garder(QStringLiteral("PDF compte de résultat"), [&] {
        // Stands first so that a missing date stops the job before the generator is asked for
        // figures.
        exiger_periode(date_debut, date_fin);
        Avancement avancement(progression, 1);
        docs::Document d = document(false, QStringLiteral("COMPTE DE RÉSULTAT"));
        titre(d, QStringLiteral("COMPTE DE RÉSULTAT"));
        periode(d, date_debut, date_fin);
        const etats::CompteResultat cr = etats::CompteResultatGenerator(moteur).generer(date_debut, date_fin);
        const auto m = [](const etats::LigneResultat &l) { return l.montant; };
        const auto largeurs = largeurs_cm({12, 4});
        StyleEtat style;
        style.aligner_debut = {1, 0};
        style.aligner_fin = {1, -1};
        // Overrides the grey and beige defaults for the income table.
        style.fond_entete = VERT;
        style.fond_total = VERT_CLAIR;
        paragraphe(d, QStringLiteral("PRODUITS"), docs::style_titre2());
        espace(d, 0.3);
        d.ajouter(tableau(lignes_deux_colonnes<etats::LigneResultat>(QStringLiteral("PRODUITS"),
                                                                     {&cr.produits.sections}, m,
                                                                     QStringLiteral("TOTAL PRODUITS"),
                                                                     cr.produits.total),
                          largeurs, style));
        espace(d, 0.5);
        paragraphe(d, QStringLiteral("CHARGES"), docs::style_titre2());
        espace(d, 0.3);
        // The same style object is recoloured for the second table. This must stay after the first
        // table is built, or the income table would turn red too.
        style.fond_entete = ROUGE;
        style.fond_total = CORAIL_CLAIR;
        d.ajouter(tableau(lignes_deux_colonnes<etats::LigneResultat>(QStringLiteral("CHARGES"),
                                                                     {&cr.charges.sections}, m,
                                                                     QStringLiteral("TOTAL CHARGES"),
                                                                     cr.charges.total),
                          largeurs, style));
        espace(d, 0.8);
        // Taken from the generator and not worked out again from the two totals.
        const qint64 resultat = cr.resultat.resultat;
        docs::StyleParagraphe s = docs::style_titre2().derive(QStringLiteral("Resultat"));
        // Uses the same test as texte_resultat, zero included, so colour and wording agree. Change
        // both together.
        s.couleur = resultat >= 0 ? VERT : ROUGE;
        paragraphe(d, QStringLiteral("RÉSULTAT : ") + texte_resultat(resultat), s);
        enregistrer(d, fichier, avancement);
        return fichier;
    });
}

docs::Resultat ExportPDF::ecrire_balance(const QString &fichier, const std::optional<QDate> &date_debut,
                                         const std::optional<QDate> &date_fin, const Progression &progression) const {
    return garder(QStringLiteral("PDF balance"), [&] {
        Avancement avancement(progression, 1);
        docs::Document d = document(true, QStringLiteral("BALANCE GÉNÉRALE"));
        titre(d, QStringLiteral("BALANCE GÉNÉRALE"));
        periode_optionnelle(d, date_debut, date_fin);
        const auto lignes = etats::BalanceGenerator(moteur).generer(date_fin, false);
        // The heading fixes six columns; every later row and the list of widths must have six
        // items as well.
        Lignes t{{QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Total Débit"),
                  QStringLiteral("Total Crédit"), QStringLiteral("Solde Débiteur"), QStringLiteral("Solde Créditeur")}};
        qint64 debit = 0;
        qint64 credit = 0;
        // The sums take in every account, while only the first 100 become rows. With 130 accounts
        // the table shows 100, then "... et 30 autres comptes", then totals over all 130. The
        // limit appears in the loop, in the test after it and in the subtraction, and the three
        // must stay equal.
        for (size_t i = 0; i < lignes.size(); ++i) {
            const etats::LigneBalanceGenerale &b = lignes[i];
            debit += b.total_debit;
            credit += b.total_credit;
            if (i < 100)
                t.push_back({b.code, b.libelle, montant(b.total_debit), montant(b.total_credit),
                             montant(b.solde_debiteur), montant(b.solde_crediteur)});
        }
        // At exactly 100 accounts nothing was left out, so no summary row is added.
        if (lignes.size() > 100)
            t.push_back({QString(), QStringLiteral("... et %1 autres comptes").arg(lignes.size() - 100), QString(),
                         QString(), QString(), QString()});
        t.push_back({QString(), QStringLiteral("TOTAUX"), montant(debit), montant(credit), QString(), QString()});
        // Amounts start at column 2, after code and label, and run to the last column.
        d.ajouter(tableau(std::move(t), largeurs_cm({2.5, 7, 3, 3, 3, 3}), style_liste({2, 0}, {-1, -1}, 10)));
        espace(d, 0.5);
        paragraphe(d, verdict(QStringLiteral("BALANCE"), QStringLiteral("ÉQUILIBRÉE"), QStringLiteral("DÉSÉQUILIBRÉE"),
                              debit, credit),
                   docs::style_normal());
        enregistrer(d, fichier, avancement);
        return fichier;
    });
}

docs::Resultat ExportPDF::ecrire_journal(const QString &fichier, const std::optional<QDate> &date_debut,
                                         const std::optional<QDate> &date_fin, const std::optional<QString> &journal,
                                         const Progression &progression) const {
    return garder(QStringLiteral("PDF journal"), [&] {
        Avancement avancement(progression, 1);
        // An empty name is treated like none for the heading: it reads "JOURNAL GÉNÉRAL" in both
        // cases, and "JOURNAL VTE" when the name is VTE.
        const bool un_journal = journal && !journal->isEmpty();
        const QString intitule = un_journal ? QStringLiteral("JOURNAL ") + *journal : QStringLiteral("JOURNAL GÉNÉRAL");
        docs::Document d = document(true, intitule);
        titre(d, intitule);
        periode_optionnelle(d, date_debut, date_fin);
        const auto lignes = etats::JournalGeneralGenerator(moteur).generer(date_debut, date_fin, journal);
        Lignes t{{QStringLiteral("Date"), QStringLiteral("Journal"), QStringLiteral("Pièce"), QStringLiteral("Libellé"),
                  QStringLiteral("Compte"), QStringLiteral("Débit"), QStringLiteral("Crédit")}};
        // The totals and their check cover every line: a cap that cut an
        // entry in two must not make balanced books look unbalanced.
        qint64 debit = 0;
        qint64 credit = 0;
        // Only the rows are capped, at 500: 1200 lines give 500 rows and a note of 700 more. As in
        // the trial balance, the loop, the test and the subtraction must use the same limit.
        for (size_t i = 0; i < lignes.size(); ++i) {
            const etats::LigneJournalGeneral &l = lignes[i];
            debit += l.debit;
            credit += l.credit;
            // An amount that is not above zero leaves its cell blank, so a debit line shows
            // nothing under credit. A line without a reference gets an empty cell, which keeps the
            // row at seven cells.
            if (i < 500)
                t.push_back({l.date.toString(FORMAT_DATE), l.journal, l.piece.value_or(QString()),
                             couper_texte(l.libelle, 40), l.compte, l.debit > 0 ? montant(l.debit) : QString(),
                             l.credit > 0 ? montant(l.credit) : QString()});
        }
        if (lignes.size() > 500)
            t.push_back({QString(), QString(), QString(), QStringLiteral("... et %1 autres lignes").arg(lignes.size() - 500),
                         QString(), QString(), QString()});
        // Pushed last, because the grid stops one row above the end and the highlight falls on the
        // last cell.
        t.push_back({QString(), QString(), QString(), QStringLiteral("TOTAUX"), QString(), montant(debit), montant(credit)});
        // The seven widths add up to 20.6 cm, within the landscape page. Only columns 5 and 6 are
        // right-aligned: the account code in column 4 is text.
        d.ajouter(piece_sur_une_ligne(
            tableau(std::move(t), largeurs_cm({2.4, 1.7, 2, 7.5, 2, 2.5, 2.5}), style_liste({5, 0}, {6, -1}, 9))));
        espace(d, 0.5);
        paragraphe(d, verdict(QStringLiteral("JOURNAL"), QStringLiteral("ÉQUILIBRÉ"), QStringLiteral("DÉSÉQUILIBRÉ"),
                              debit, credit),
                   docs::style_normal());
        enregistrer(d, fichier, avancement);
        return fichier;
    });
}

docs::Resultat ExportPDF::ecrire_grand_livre(const QString &fichier, const QString &code_compte,
                                             const std::optional<QDate> &date_debut,
                                             const std::optional<QDate> &date_fin,
                                             const Progression &progression) const {
    return garder(QStringLiteral("PDF grand livre"), [&] {
        // An unknown code is a failure the caller is told about, like any other.
        const modeles::CompteRef compte = moteur.comptes_index.value(code_compte);
        // value() returns a default, empty reference for a missing key and adds nothing to the
        // index. The test must come before compte->libelle is read below.
        if (!compte) throw ErreurValeur(QStringLiteral("Compte ") + code_compte + QStringLiteral(" inexistant"));
        Avancement avancement(progression, 1);
        const QString intitule = QStringLiteral("GRAND LIVRE DU COMPTE ") + code_compte;
        docs::Document d = document(true, intitule);
        // Calls paragraphe directly instead of titre, because the account's label follows closely,
        // after 0.3 cm instead of 0.5.
        paragraphe(d, intitule, style_titre(16));
        espace(d, 0.3);
        paragraphe(d, compte->libelle, docs::style_normal());
        espace(d, 0.5);
        periode_optionnelle(d, date_debut, date_fin);
        const etats::GrandLivreCompte g = etats::GrandLivreGenerator(moteur).generer(code_compte, date_debut, date_fin);
        Lignes t{{QStringLiteral("Date"), QStringLiteral("Journal"), QStringLiteral("Pièce"), QStringLiteral("Libellé"),
                  QStringLiteral("Débit"), QStringLiteral("Crédit"), QStringLiteral("Solde")}};
        // There is no cap here: each movement gets a row. Debit and credit are blank when not
        // above zero, but the balance is printed even at zero, since it is the state after that
        // movement. Labels are held to 35, against 40 in the journal, to suit a column of 7 cm
        // instead of 7.5.
        for (const etats::MouvementLivre &m : g.mouvements)
            t.push_back({m.date.toString(FORMAT_DATE), m.journal, m.piece.value_or(QString()),
                         couper_texte(m.libelle, 35), m.debit > 0 ? montant(m.debit) : QString(),
                         m.credit > 0 ? montant(m.credit) : QString(), montant(m.solde)});
        // Added even when there are no movements, so an idle account still shows its final
        // balance. No verdict follows, as a single account has no reason to balance.
        t.push_back({QString(), QString(), QString(), QStringLiteral("SOLDE FINAL"), QString(), QString(),
                     montant(g.solde_final)});
        d.ajouter(piece_sur_une_ligne(
            tableau(std::move(t), largeurs_cm({2.4, 1.7, 2, 7, 2.5, 2.5, 2.5}), style_liste({4, 0}, {6, -1}, 9))));
        enregistrer(d, fichier, avancement);
        return fichier;
    });
}

docs::Resultat ExportPDF::ecrire_rapport_complet(const QString &fichier, const QDate &date_debut,
                                                 const QDate &date_fin, const Progression &progression) const {
    return garder(QStringLiteral("PDF rapport complet"), [&] {
        exiger_periode(date_debut, date_fin);
        Avancement avancement(progression, 1);
        docs::Document d = document(false, QStringLiteral("RAPPORT COMPTABLE"));
        paragraphe(d, QStringLiteral("RAPPORT COMPTABLE"), style_titre(20));
        espace(d, 1);
        periode(d, date_debut, date_fin, 1);
        // Read from the clock at run time, so the same books and period give a different page on
        // another day.
        paragraphe(d, QStringLiteral("Généré le ") + QDate::currentDate().toString(FORMAT_DATE), docs::style_normal());
        // Leaves the title, period and creation date alone on a cover page.
        d.ajouter(docs::SautPage{});

        paragraphe(d, QStringLiteral("1. COMPTE DE RÉSULTAT"), docs::style_titre1());
        espace(d, 0.3);
        const etats::CompteResultat cr = etats::CompteResultatGenerator(moteur).generer(date_debut, date_fin);
        // The shared helper supplies the income half; charges and result are then appended to the
        // same rows, which makes one table of the whole statement.
        Lignes r = lignes_deux_colonnes<etats::LigneResultat>(
            QStringLiteral("PRODUITS"), {&cr.produits.sections}, [](const etats::LigneResultat &l) { return l.montant; },
            QStringLiteral("TOTAL PRODUITS"), cr.produits.total);
        r.push_back({QString(), QString()});
        const int rang_charges = int(r.size());
        r.push_back({QStringLiteral("CHARGES"), QString()});
        for (const etats::LigneResultat &l : cr.charges.sections) r.push_back({l.libelle, montant(l.montant)});
        r.push_back({QString(), QString()});
        r.push_back({QStringLiteral("TOTAL CHARGES"), montant(cr.charges.total)});
        r.push_back({QString(), QString()});
        const qint64 resultat = cr.resultat.resultat;
        r.push_back({QStringLiteral("RÉSULTAT"), texte_resultat(resultat)});
        Tableau tr(std::move(r), largeurs_cm({12, 4}));
        // Styled by hand and not through tableau(), which knows a single heading row at the top
        // and highlights the last cell; this table has a second heading in the middle.
        tr.style({CommandeStyle::grille({0, 0}, {-1, -1}, 1, NOIR), CommandeStyle::fond({0, 0}, {-1, 0}, VERT),
                  CommandeStyle::couleur_texte({0, 0}, {-1, 0}, BLANC_FUME),
                  CommandeStyle::fond({0, rang_charges}, {-1, rang_charges}, ROUGE),
                  CommandeStyle::aligner({1, 0}, {1, -1}, Qt::AlignRight)});
        d.ajouter(std::move(tr));
        d.ajouter(docs::SautPage{});

        paragraphe(d, QStringLiteral("2. BILAN"), docs::style_titre1());
        espace(d, 0.3);
        // A balance sheet is a position at one date, so only the end of the period is passed.
        const etats::Bilan b = etats::BilanGenerator(moteur).generer(date_fin);
        // Differs from lignes_deux_colonnes in having no blank row before the total, and its table
        // has no highlighted total cell. It captures nothing, so all it prints comes in as
        // arguments.
        const auto tableau_bilan = [](const QString &entete, const std::vector<etats::LigneBilan> &premier,
                                      const std::vector<etats::LigneBilan> &second, const QString &libelle_total,
                                      qint64 total) {
            Lignes l{{entete, QStringLiteral("Montant (FCFA)")}};
            for (const auto *g : {&premier, &second})
                for (const etats::LigneBilan &ligne : *g) l.push_back({ligne.libelle, montant(ligne.solde)});
            l.push_back({libelle_total, montant(total)});
            Tableau t(std::move(l), largeurs_cm({12, 4}));
            t.style({CommandeStyle::grille({0, 0}, {-1, -1}, 1, NOIR), CommandeStyle::fond({0, 0}, {-1, 0}, GRIS),
                     CommandeStyle::couleur_texte({0, 0}, {-1, 0}, BLANC_FUME),
                     CommandeStyle::aligner({1, 0}, {1, -1}, Qt::AlignRight)});
            return t;
        };
        paragraphe(d, QStringLiteral("ACTIF"), docs::style_titre2());
        d.ajouter(tableau_bilan(QStringLiteral("ACTIF"), b.actif.actif_immobilise.sections,
                                b.actif.actif_circulant.sections, QStringLiteral("TOTAL ACTIF"), b.totaux.total_actif));
        espace(d, 0.5);
        paragraphe(d, QStringLiteral("PASSIF"), docs::style_titre2());
        d.ajouter(tableau_bilan(QStringLiteral("PASSIF"), b.passif.capitaux_propres.sections, b.passif.dettes.sections,
                                QStringLiteral("TOTAL PASSIF"), b.totaux.total_passif));
        // Both sections are saved in one go: an error while computing the balance sheet does not
        // leave a file with the income statement alone.
        enregistrer(d, fichier, avancement);
        return fichier;
    });
}

bool ExportPDF::exporter_bilan(const QString &fichier, const std::optional<QDate> &date_bilan) const {
    // The temporary that instantane returns lives to the end of the full expression, so the engine
    // it points to lasts through the whole export. If this is ever split into several statements,
    // keep that pointer in a named variable. Only `ok` survives: a caller who needs the reason for
    // a failure should use ecrire_bilan.
    return ExportPDF(*instantane(moteur)).ecrire_bilan(fichier, date_bilan).ok;
}

bool ExportPDF::exporter_compte_resultat(const QString &fichier, const QDate &date_debut, const QDate &date_fin) const {
    return ExportPDF(*instantane(moteur)).ecrire_compte_resultat(fichier, date_debut, date_fin).ok;
}

bool ExportPDF::exporter_balance(const QString &fichier, const std::optional<QDate> &date_debut,
                                 const std::optional<QDate> &date_fin) const {
    return ExportPDF(*instantane(moteur)).ecrire_balance(fichier, date_debut, date_fin).ok;
}

bool ExportPDF::exporter_journal(const QString &fichier, const std::optional<QDate> &date_debut,
                                 const std::optional<QDate> &date_fin, const std::optional<QString> &journal) const {
    return ExportPDF(*instantane(moteur)).ecrire_journal(fichier, date_debut, date_fin, journal).ok;
}

bool ExportPDF::exporter_grand_livre(const QString &fichier, const QString &code_compte,
                                     const std::optional<QDate> &date_debut, const std::optional<QDate> &date_fin) const {
    return ExportPDF(*instantane(moteur)).ecrire_grand_livre(fichier, code_compte, date_debut, date_fin).ok;
}

bool ExportPDF::exporter_rapport_complet(const QString &fichier, const QDate &date_debut, const QDate &date_fin) const {
    // One engine serves the whole call, so the income statement and the balance sheet in the
    // report are drawn from the same books.
    return ExportPDF(*instantane(moteur)).ecrire_rapport_complet(fichier, date_debut, date_fin).ok;
}

}  // namespace comptabilite_pelvor::exports
