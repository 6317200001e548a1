/*
 * Builds the accounting workbook and puts it in place only once it is whole. `ecrire` first
 * gathers the journal and ledger lines with `rassembler`, refuses a period too long for a sheet,
 * then lets five sheet functions fill one `Classeur` through `Feuille`, from the top row down.
 * Library errors and stops travel as exceptions up to `garder`, which turns them into the result.
 * The row formulas behind the refusal mirror the layouts of the journal and ledger sheets, so a
 * change to one must be made in the other. The engine must stay alive and unchanged during the
 * run, because the gathered lines point into it.
 */
#include "comptabilite_pelvor/export/excel.h"

#include "comptabilite_pelvor/etats/balance.h"
#include "comptabilite_pelvor/etats/bilan.h"
#include "comptabilite_pelvor/etats/compte_resultat.h"
#include "comptabilite_pelvor/etats/tri.h"
#include "comptabilite_pelvor/utils/textes.h"

#include <QFile>
#include <QHash>
#include <QLocale>

#include <xlsxwriter.h>

#include <algorithm>
#include <vector>

namespace comptabilite_pelvor::exports {

namespace {

using modeles::Ecriture;
using modeles::LigneEcriture;

// The kind of export named in the console line. `ecrire` and `refus_avant_lecture` share it, so an
// early refusal reads the same as a late one.
const QString GENRE = QStringLiteral("Excel");
// Compared with last rows counted from 1, so a sheet whose last row equals this number still fits.
constexpr qint64 LIGNES_MAX = LXW_ROW_MAX;
// The journal sheet's rows besides one per entry line (titles, header, total).
constexpr qint64 LIGNES_AUTOUR_DU_JOURNAL = 6;
// The most characters (code points) a cell holds; libxlsxwriter refuses more.
constexpr qsizetype CARACTERES_PAR_CELLULE = 32767;

// Dates go into cells as text in this form, so they look the same whatever the locale of the
// spreadsheet program.
QString iso(const QDate &d) { return d.toString(Qt::ISODate); }

// libxlsxwriter's own texts are English: the user gets a French sentence.
[[noreturn]] void refuser(lxw_error erreur) {
    // The cases separate what the user can act on (folder, disk, memory) from the rest, where the
    // library's number is kept in the message as the only clue.
    switch (erreur) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
        throw ErreurFichier(QStringLiteral("le fichier n'a pas pu être créé (dossier absent, protégé en écriture "
                                           "ou disque plein)"));
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        throw ErreurValeur(QStringLiteral("mémoire insuffisante pour écrire le classeur"));
    default:
        throw ErreurFichier(QStringLiteral("le classeur n'a pas pu être écrit (erreur %1 de la bibliothèque XLSX)")
                                .arg(int(erreur)));
    }
}

// Turns a library return code into an exception, so one refused cell or width ends the whole
// export instead of leaving a gap in a sheet.
void verifier(lxw_error erreur) {
    if (erreur != LXW_NO_ERROR) refuser(erreur);
}

// One workbook and its four looks. Closing writes the file; a workbook that
// is dropped unclosed is still closed (libxlsxwriter frees only then) and
// its file removed by the caller.
class Classeur {
public:
    // The path is encoded the way the system names files, since the library takes a plain C
    // string. The formats are created here once and shared by the five sheets.
    explicit Classeur(const QString &chemin) : chemin_(QFile::encodeName(chemin)) {
        lxw_workbook_options options{};
        // In this mode the library keeps only the current row in memory and flushes it when a
        // later row begins. Cells must therefore be written row after row: going back to an
        // earlier row is not possible.
        options.constant_memory = LXW_TRUE;
        wb_ = workbook_new_opt(chemin_.constData(), &options);
        if (!wb_) refuser(LXW_ERROR_MEMORY_MALLOC_FAILED);
        titre = format(true, 14);
        gras = format(true, 0);
        gras12 = format(true, 12);
        entete = format(true, 0);
        format_set_pattern(entete, LXW_PATTERN_SOLID);
        format_set_bg_color(entete, 0xCCCCCC);
        format_set_fg_color(entete, 0xCCCCCC);
    }
    // Reached with `wb_` still set only when an exception passes through. The return code is
    // dropped because a destructor must not throw and the file is going to be removed anyway.
    ~Classeur() {
        if (wb_) workbook_close(wb_);
    }
    // The workbook pointer has one owner; a copy would close it a second time.
    Classeur(const Classeur &) = delete;
    Classeur &operator=(const Classeur &) = delete;

    lxw_worksheet *feuille(const QString &nom) {
        const QByteArray n = nom.toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(wb_, n.constData());
        if (!ws) refuser(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return ws;
    }

    void fermer() {
        lxw_workbook *wb = wb_;
        // The pointer is cleared before closing because `workbook_close` frees the workbook even
        // when it reports an error. Left set, it would be closed again by the destructor once
        // `verifier` throws.
        wb_ = nullptr;
        verifier(workbook_close(wb));
    }

    // These formats belong to the workbook and are freed with it: they must not be used after
    // `fermer`.
    lxw_format *titre = nullptr;
    lxw_format *gras = nullptr;
    lxw_format *gras12 = nullptr;
    lxw_format *entete = nullptr;

private:
    lxw_format *format(bool en_gras, double taille) {
        lxw_format *f = workbook_add_format(wb_);
        if (!f) refuser(LXW_ERROR_MEMORY_MALLOC_FAILED);
        if (en_gras) format_set_bold(f);
        // A size of 0 means the library's default size, as for `gras` and `entete`.
        if (taille > 0) format_set_font_size(f, taille);
        return f;
    }

    QByteArray chemin_;
    lxw_workbook *wb_ = nullptr;
};

// Cells by row and column counted from 1, as the layouts are given.
class Feuille {
public:
    Feuille(Classeur &c, const QString &nom, Avancement &avancement)
        : classeur(c), ws_(c.feuille(nom)), avancement_(avancement) {}

    Classeur &classeur;

    // An empty text is no cell at all: the cell shows nothing either way. A
    // label past a cell's size is cut rather than failing the workbook.
    void texte(qint64 ligne, int colonne, const QString &t, lxw_format *f = nullptr) {
        // Skipping the cell also means that a null and an empty text give the same sheet.
        if (t.isEmpty()) return;
        // A NUL would end the library's C string there: it goes alone.
        const QString sans_nul = t.contains(QChar(0)) ? QString(t).remove(QChar(0)) : t;
        // The limit counts code points, not UTF-8 bytes. A label of 40 000 characters keeps its
        // first 32 766 and takes "…" as the last one, which makes exactly 32 767.
        const QByteArray u = longueur_texte(sans_nul) <= CARACTERES_PAR_CELLULE
                                 ? sans_nul.toUtf8()
                                 : (couper_texte(sans_nul, CARACTERES_PAR_CELLULE - 1) + QChar(0x2026)).toUtf8();
        // The library counts from 0: row 1, column 1 here is its row 0, column 0, the cell A1.
        verifier(worksheet_write_string(ws_, lxw_row_t(ligne - 1), lxw_col_t(colonne - 1), u.constData(), f));
    }
    void nombre(qint64 ligne, int colonne, qint64 montant, lxw_format *f = nullptr) {
        // A cell number is a double, which holds whole amounts exactly up to 2^53, about 9 million
        // billion.
        verifier(worksheet_write_number(ws_, lxw_row_t(ligne - 1), lxw_col_t(colonne - 1), double(montant), f));
    }
    // One width per column from A.
    void largeurs(std::initializer_list<double> l) {
        lxw_col_t colonne = 0;
        for (double x : l) {
            verifier(worksheet_set_column(ws_, colonne, colonne, x, nullptr));
            ++colonne;
        }
    }
    void entetes(qint64 ligne, const QStringList &titres) {
        for (int i = 0; i < titres.size(); ++i) texte(ligne, i + 1, titres[i], classeur.entete);
    }
    // A totals row: the label in bold, its amounts in the columns after it.
    void total(qint64 ligne, int colonne, const QString &libelle, std::initializer_list<qint64> montants) {
        texte(ligne, colonne, libelle, classeur.gras);
        for (qint64 m : montants) nombre(ligne, ++colonne, m);
    }
    // Called once per data row written. It may throw ExportAnnule, so a stop can come in the
    // middle of a sheet; the workbook is then dropped with its part file.
    void ligne_ecrite() { avancement_.avancer(); }

private:
    lxw_worksheet *ws_;
    Avancement &avancement_;
};

// The period line of the trial balance and the journal: only with a bound.
void periode(Feuille &f, const std::optional<QDate> &debut, const std::optional<QDate> &fin) {
    // Row 2 stays blank without a bound: the header keeps its place in row 4 either way.
    if (debut || fin) f.texte(2, 1, QStringLiteral("Période: ") + texte_bornes(debut, fin, QStringLiteral("yyyy-MM-dd")));
}

// The last rows of the journal and of the ledger (its header is row 3; per
// account a title row, the lines and a blank row).
qint64 derniere_ligne_journal(const ExportExcel::Taille &t) { return t.lignes + LIGNES_AUTOUR_DU_JOURNAL; }
qint64 derniere_ligne_livre(const ExportExcel::Taille &t) {
    return t.comptes_livre == 0 ? 3 : 2 + t.lignes_livre + 2 * t.comptes_livre;
}

// The longest sheet names the refusal.
void refuser_si_trop_long(const ExportExcel::Taille &t) {
    const qint64 journal = derniere_ligne_journal(t);
    const qint64 livre = derniere_ligne_livre(t);
    // Same test as in `refus_avant_lecture`. When both sheets have the same length, the journal is
    // the one named.
    if (std::max(journal, livre) <= LIGNES_MAX) return;
    throw ErreurValeur(QStringLiteral("la feuille « %1 » dépasserait %2 lignes, le maximum d'un classeur : "
                                      "choisissez une période plus courte")
                           .arg(livre > journal ? QStringLiteral("Grand livre") : QStringLiteral("Journal général"))
                           .arg(QLocale(QLocale::French).toString(LIGNES_MAX)));
}

// The journal's and the ledger's lines, gathered in one pass over the
// entries in date order. The ledger's running balance follows the ledger
// generator: it starts from the carried totals and counts every line up to
// the end, the lines before the start only in the balance.
struct Mouvement {
    // Borrowed from the engine, like the entries in `Lignes::journal`: neither may outlive it.
    const Ecriture *ecriture;
    qint64 debit;
    qint64 credit;
    // The account's balance just after this line, debit positive, so a creditor account shows a
    // negative number.
    qint64 solde;
};

// `livre` and `comptes` run in parallel: the same index gives an account and its lines. The two
// line counts can differ, because a journal row is counted for each entry line while a ledger row
// needs a posting account of the chart.
struct Lignes {
    std::vector<const Ecriture *> journal;  // the entries of the period, in date order
    qint64 lignes_journal = 0;
    std::vector<modeles::CompteRef> comptes;  // posting accounts, in the chart's order
    std::vector<std::vector<Mouvement>> livre;  // per account of `comptes`
    qint64 lignes_livre = 0;
};

Lignes rassembler(const MoteurComptable &moteur, const std::optional<QDate> &debut, const std::optional<QDate> &fin) {
    moteur.verifier_mouvements_disponibles(debut);
    Lignes l;
    QHash<QString, qsizetype> rang;
    std::vector<qint64> soldes;
    for (const modeles::CompteRef &c : moteur.comptes_index) {
        if (!c->est_mouvement) continue;
        rang.insert(c->code, qsizetype(l.comptes.size()));
        const modeles::Totaux reporte = moteur.totaux_reportes.value(c->code);
        // The opening balance is the carried debit less the carried credit. With 1 000 and 200 it
        // starts at 800, and a credit line of 300 brings it to 500. An account with no carried
        // totals takes the default ones.
        soldes.push_back(reporte.debit - reporte.credit);
        l.comptes.push_back(c);
    }
    l.livre.resize(l.comptes.size());
    // A reversed period gives an empty journal and ledger. It returns after the resize, so `livre`
    // still has one (empty) list per account, which the ledger sheet relies on when it indexes by
    // account.
    if (debut && fin && *debut > *fin) return l;
    for (const Ecriture *e : etats::ecritures_par_date(moteur)) {
        // Stopping at the first entry past the end is right only because the entries come in date
        // order. The end date itself is included.
        if (fin && e->date > *fin) break;
        const bool avant = debut && e->date < *debut;
        if (!avant) {
            l.journal.push_back(e);
            l.lignes_journal += qint64(e->lignes.size());
        }
        for (const LigneEcriture &ligne : e->lignes) {
            const auto it = rang.constFind(ligne.compte);
            // A line on a title account or on a code unknown to the chart gets no ledger row,
            // though it was counted for the journal above.
            if (it == rang.constEnd()) continue;
            qint64 &solde = soldes[size_t(*it)];
            // A line counts by its debit when that is not zero, otherwise by its credit taken as
            // negative.
            solde += ligne.debit != 0 ? ligne.debit : -ligne.credit;
            if (!avant) {
                // The balance is stored after the line was added to it, so the first row shown
                // already contains everything dated before the period.
                l.livre[size_t(*it)].push_back({e, ligne.debit, ligne.credit, solde});
                ++l.lignes_livre;
            }
        }
    }
    return l;
}

void onglet_balance(Classeur &c, Avancement &a, const MoteurComptable &moteur, const std::optional<QDate> &debut,
                    const std::optional<QDate> &fin, bool inclure_soldes_nuls) {
    Feuille f(c, QStringLiteral("Balance générale"), a);
    f.texte(1, 1, QStringLiteral("BALANCE GÉNÉRALE"), c.titre);
    periode(f, debut, fin);
    f.entetes(4, {QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Total Débit"),
                  QStringLiteral("Total Crédit"), QStringLiteral("Solde Débiteur"), QStringLiteral("Solde Créditeur")});
    qint64 ligne = 5;
    qint64 debit = 0;
    qint64 credit = 0;
    // The balance is computed by its own generator up to `fin`, independently of the lines
    // gathered for the two long sheets.
    for (const etats::LigneBalanceGenerale &b : etats::BalanceGenerator(moteur).generer(fin, inclure_soldes_nuls)) {
        f.texte(ligne, 1, b.code);
        f.texte(ligne, 2, b.libelle);
        f.nombre(ligne, 3, b.total_debit);
        f.nombre(ligne, 4, b.total_credit);
        f.nombre(ligne, 5, b.solde_debiteur);
        f.nombre(ligne, 6, b.solde_crediteur);
        debit += b.total_debit;
        credit += b.total_credit;
        ++ligne;
        f.ligne_ecrite();
    }
    // Leaves one blank row before the totals. Without any account the totals land in row 6.
    ++ligne;
    f.total(ligne, 2, QStringLiteral("TOTAUX"), {debit, credit});
    f.largeurs({20, 20, 20, 20, 20, 20});
}

void onglet_grand_livre(Classeur &c, Avancement &a, const Lignes &l) {
    Feuille f(c, QStringLiteral("Grand livre"), a);
    f.texte(1, 1, QStringLiteral("GRAND LIVRE"), c.titre);
    f.entetes(3, {QStringLiteral("Compte"), QStringLiteral("Libellé"), QStringLiteral("Date"),
                  QStringLiteral("Journal"), QStringLiteral("Pièce"), QStringLiteral("Libellé"),
                  QStringLiteral("Débit"), QStringLiteral("Crédit"), QStringLiteral("Solde")});
    qint64 ligne = 4;
    for (size_t i = 0; i < l.comptes.size(); ++i) {
        const std::vector<Mouvement> &mouvements = l.livre[i];
        // Accounts that did not move take no rows at all. `ecrire` leaves the same accounts out of
        // its count; if the two tests differed, the size check would no longer match the sheet.
        if (mouvements.empty()) continue;
        f.texte(ligne, 1, l.comptes[i]->code, c.gras);
        f.texte(ligne, 2, l.comptes[i]->libelle, c.gras);
        ++ligne;
        for (const Mouvement &m : mouvements) {
            f.texte(ligne, 3, iso(m.ecriture->date));
            f.texte(ligne, 4, m.ecriture->journal);
            f.texte(ligne, 5, m.ecriture->piece.value_or(QString()));
            f.texte(ligne, 6, m.ecriture->libelle);
            f.nombre(ligne, 7, m.debit);
            f.nombre(ligne, 8, m.credit);
            f.nombre(ligne, 9, m.solde);
            ++ligne;
            f.ligne_ecrite();
        }
        // The blank row that separates two accounts, counted with the title row as the 2 per
        // account in `derniere_ligne_livre`.
        ++ligne;
    }
    f.largeurs({15, 15, 15, 15, 15, 30, 15, 15, 15});
}

void onglet_journal(Classeur &c, Avancement &a, const Lignes &l, const std::optional<QDate> &debut,
                    const std::optional<QDate> &fin) {
    Feuille f(c, QStringLiteral("Journal général"), a);
    f.texte(1, 1, QStringLiteral("JOURNAL GÉNÉRAL"), c.titre);
    periode(f, debut, fin);
    f.entetes(4, {QStringLiteral("Date"), QStringLiteral("Journal"), QStringLiteral("Pièce"),
                  QStringLiteral("Libellé"), QStringLiteral("Compte"), QStringLiteral("Débit"),
                  QStringLiteral("Crédit")});
    qint64 ligne = 5;
    qint64 debit = 0;
    qint64 credit = 0;
    for (const Ecriture *e : l.journal) {
        const QString date = iso(e->date);
        const QString piece = e->piece.value_or(QString());
        for (const LigneEcriture &le : e->lignes) {
            f.texte(ligne, 1, date);
            f.texte(ligne, 2, e->journal);
            f.texte(ligne, 3, piece);
            f.texte(ligne, 4, e->libelle);
            f.texte(ligne, 5, le.compte);
            f.nombre(ligne, 6, le.debit);
            f.nombre(ligne, 7, le.credit);
            debit += le.debit;
            credit += le.credit;
            ++ligne;
            f.ligne_ecrite();
        }
    }
    // With n lines the loop ends at row 5 + n and the totals go to 6 + n: this is where
    // `LIGNES_AUTOUR_DU_JOURNAL` comes from. Ten lines put the totals in row 16.
    ++ligne;
    f.total(ligne, 5, QStringLiteral("TOTAUX"), {debit, credit});
    f.largeurs({15, 15, 15, 30, 15, 15, 15});
}

// Writes one block of account rows and returns the row where the next block starts, one blank row
// further on. Three accounts from row 5 fill rows 5 to 7 and give 9; an empty block still moves on
// by one row. `montant` picks the amount, because the two statements name that field differently.
template <class Ligne, class Montant>
qint64 lignes_comptes(Feuille &f, qint64 ligne, const std::vector<Ligne> &lignes, Montant montant) {
    for (const Ligne &l : lignes) {
        f.texte(ligne, 1, l.code);
        f.texte(ligne, 2, l.libelle);
        f.nombre(ligne, 3, montant(l));
        ++ligne;
        f.ligne_ecrite();
    }
    return ligne + 1;
}

void onglet_bilan(Classeur &c, Avancement &a, const MoteurComptable &moteur, const std::optional<QDate> &date_bilan) {
    Feuille f(c, QStringLiteral("Bilan"), a);
    f.texte(1, 1, QStringLiteral("BILAN"), c.titre);
    if (date_bilan) f.texte(2, 1, QStringLiteral("Au ") + iso(*date_bilan));
    // Both sides are written from this one result, so their totals come from the same computation.
    const etats::Bilan b = etats::BilanGenerator(moteur).generer(date_bilan);
    const auto solde = [](const etats::LigneBilan &l) { return l.solde; };
    qint64 ligne = 4;
    f.texte(ligne++, 1, QStringLiteral("ACTIF"), c.gras12);
    ligne = lignes_comptes(f, ligne, b.actif.actif_immobilise.sections, solde);
    ligne = lignes_comptes(f, ligne, b.actif.actif_circulant.sections, solde);
    f.total(ligne, 2, QStringLiteral("TOTAL ACTIF"), {b.totaux.total_actif});
    // One blank row between the assets' total and the next title. With two fixed and one current
    // asset the rows are 5 and 6, then 8, the total is in 10 and "PASSIF" in 12.
    ligne += 2;
    f.texte(ligne++, 1, QStringLiteral("PASSIF"), c.gras12);
    ligne = lignes_comptes(f, ligne, b.passif.capitaux_propres.sections, solde);
    ligne = lignes_comptes(f, ligne, b.passif.dettes.sections, solde);
    f.total(ligne, 2, QStringLiteral("TOTAL PASSIF"), {b.totaux.total_passif});
    f.largeurs({15, 40, 15});
}

void onglet_compte_resultat(Classeur &c, Avancement &a, const MoteurComptable &moteur,
                            const std::optional<QDate> &debut, const std::optional<QDate> &fin) {
    Feuille f(c, QStringLiteral("Compte de résultat"), a);
    f.texte(1, 1, QStringLiteral("COMPTE DE RÉSULTAT"), c.titre);
    if (debut && fin) f.texte(2, 1, QStringLiteral("Période du ") + iso(*debut) + QStringLiteral(" au ") + iso(*fin));
    // The day is read once, so the default start (1 January of this year) and the default end
    // (today) cannot fall on two sides of midnight.
    const QDate aujourdhui = QDate::currentDate();
    const etats::CompteResultat cr = etats::CompteResultatGenerator(moteur).generer(
        debut.value_or(QDate(aujourdhui.year(), 1, 1)), fin.value_or(aujourdhui));
    const auto montant = [](const etats::LigneResultat &l) { return l.montant; };
    qint64 ligne = 4;
    f.texte(ligne++, 1, QStringLiteral("PRODUITS"), c.gras12);
    ligne = lignes_comptes(f, ligne, cr.produits.sections, montant);
    f.total(ligne, 2, QStringLiteral("TOTAL PRODUITS"), {cr.produits.total});
    ligne += 2;
    f.texte(ligne++, 1, QStringLiteral("CHARGES"), c.gras12);
    ligne = lignes_comptes(f, ligne, cr.charges.sections, montant);
    f.total(ligne, 2, QStringLiteral("TOTAL CHARGES"), {cr.charges.total});
    ligne += 2;
    f.texte(ligne, 2, QStringLiteral("RÉSULTAT"), c.gras12);
    f.nombre(ligne, 3, cr.resultat.resultat);
    // A result of exactly zero is labelled as a profit.
    f.texte(ligne + 1, 2, cr.resultat.resultat >= 0 ? QStringLiteral("BÉNÉFICE") : QStringLiteral("PERTE"));
    f.largeurs({15, 40, 15});
}

}  // namespace

std::optional<docs::Resultat> ExportExcel::refus_avant_lecture(const Taille &taille) {
    // The size is tested before `garder` is entered, so a period that fits neither prints a line
    // nor produces a result. Past this point `refuser_si_trop_long` throws for certain, since it
    // makes the same test, and the empty path below is never returned.
    if (std::max(derniere_ligne_journal(taille), derniere_ligne_livre(taille)) <= LIGNES_MAX) return std::nullopt;
    return garder(GENRE, [&]() -> QString {
        refuser_si_trop_long(taille);
        return {};
    });
}

bool ExportExcel::tient_forcement(qint64 lignes, qint64 comptes_livre) {
    // The worst case puts every line on a posting account and makes every account move. A million
    // lines over 500 accounts end at row 1 001 002 and fit; over 30 000 accounts they could reach
    // 1 060 002, so the answer is false. False does not mean refused, only that the real counts
    // are needed.
    const Taille pire{lignes, lignes, comptes_livre};
    return std::max(derniere_ligne_journal(pire), derniere_ligne_livre(pire)) <= LIGNES_MAX;
}

bool ExportExcel::exporter(const QString &fichier, const std::optional<QDate> &date_debut,
                           const std::optional<QDate> &date_fin, bool inclure_soldes_nuls) const {
    // The temporary copy of the engine lives until the end of this statement, which covers the
    // whole of `ecrire`. Keeping the exporter in a variable without also keeping the shared
    // pointer would leave it with a dangling reference.
    return ExportExcel(*instantane(moteur)).ecrire(fichier, date_debut, date_fin, inclure_soldes_nuls).ok;
}

docs::Resultat ExportExcel::ecrire(const QString &fichier, const std::optional<QDate> &date_debut,
                                   const std::optional<QDate> &date_fin, bool inclure_soldes_nuls,
                                   const Progression &progression) const {
    const QString chemin = avec_suffixe(fichier, QStringLiteral(".xlsx"));
    return garder(GENRE, [&] {
        // Gathering comes before the first progress call, because the total given to the callback
        // depends on the line counts.
        const Lignes lignes = rassembler(moteur, date_debut, date_fin);
        // Every sheet's last row, before a single cell is written.
        qint64 comptes = 0;
        for (const auto &m : lignes.livre) comptes += m.empty() ? 0 : 1;
        refuser_si_trop_long({lignes.lignes_journal, lignes.lignes_livre, comptes});

        // An estimate: the exact journal and ledger rows, plus twice the chart's size for the
        // account rows of the three other sheets.
        Avancement avancement(progression, lignes.lignes_journal + lignes.lignes_livre +
                                               qint64(moteur.comptes_index.size()) * 2);
        avancement.verifier();
        // Declared outside the block below so that it outlives the workbook. On an exception the
        // workbook is closed first, which may still write the file, and the part file is removed
        // after that.
        FichierProvisoire provisoire(chemin);
        {
            Classeur c(provisoire.chemin());
            onglet_balance(c, avancement, moteur, date_debut, date_fin, inclure_soldes_nuls);
            avancement.verifier();
            onglet_grand_livre(c, avancement, lignes);
            avancement.verifier();
            onglet_journal(c, avancement, lignes, date_debut, date_fin);
            avancement.verifier();
            onglet_bilan(c, avancement, moteur, date_fin);
            onglet_compte_resultat(c, avancement, moteur, date_debut, date_fin);
            avancement.verifier();
            // Closed explicitly because the destructor ignores errors: a full disk often shows
            // only here, when the file is put together.
            c.fermer();
        }
        // The last chance to stop: after it the old file is replaced.
        avancement.verifier();
        provisoire.remplacer();
        return chemin;
    });
}

}  // namespace comptabilite_pelvor::exports
