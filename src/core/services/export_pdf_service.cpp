/*
 * Lays out one product's movement history as a document and saves it as a PDF. The constructor
 * prepares the named styles that the layout looks up later. exporter_historique then has
 * document() build the title, filters, movement table, total row and summary, and saves the
 * result. The layout writes no file, and errors from either step are turned into a message for the
 * user and a line for the log.
 */
#include "core/services/export_pdf_service.h"

#include "core/db/models/formats.h"
#include "core/platform/console.h"
#include "core/services/logger_service.h"
#include "core/utils/stock_texte.h"
#include "core/utils/texte_saisi.h"

#include <QDateTime>

using namespace docs;

namespace {

const char* const BLEU = "#1E5AA8";

// Colours the Type cell of a movement. The comparison is exact, and a type not listed here stays
// black.
QColor couleur_type(const QString& type)
{
    if (type == QLatin1String("ENTREE"))
        return QColor(QStringLiteral("#10b981"));
    if (type == QLatin1String("SORTIE"))
        return QColor(QStringLiteral("#ef4444"));
    if (type == QLatin1String("AJUSTEMENT"))
        return QColor(QStringLiteral("#f59e0b"));
    if (type == QLatin1String("ENTREE_INITIALE"))
        return QColor(QStringLiteral("#8b5cf6"));
    return QColor(QStringLiteral("#000000"));
}

} // namespace

std::unique_ptr<ExportHistorique> export_historique_par_defaut()
{
    return std::make_unique<ExportPDFService>();
}

ExportPDFService::ExportPDFService()
{
    setup_styles();
}

// Must run before any call to style(), which is why the constructor calls it. The assignment
// replaces the whole list, so running it again would not double the styles.
void ExportPDFService::setup_styles()
{
    StyleParagraphe titre = style_titre1().derive(QStringLiteral("CustomTitle"));
    titre.taille = 18;
    titre.couleur = QColor(BLEU);
    titre.alignement = Qt::AlignHCenter;
    titre.espace_apres = 20;
    m_styles = {titre,
                style_simple(QStringLiteral("TableHeader"), 10, 12, true, Qt::white, Qt::AlignHCenter),
                style_simple(QStringLiteral("TableCell"), 9, 12),
                style_simple(QStringLiteral("TotalStyle"), 11, 12, true, QColor(BLEU), Qt::AlignRight)};
}

// Searches by exact name. An unknown name falls back to the normal style, so a misspelling shows
// up as plain text and not as an error.
StyleParagraphe ExportPDFService::style(const QString& nom) const
{
    for (const StyleParagraphe& s : m_styles)
        if (s.nom == nom)
            return s;
    return style_normal();
}

QString ExportPDFService::formater_stock(double quantite_base, const Produit* produit)
{
    // Without a product there are no packagings to split the stock into, so the bare number is
    // shown.
    if (!produit)
        return grouped_comma_2(quantite_base);
    // The leading :: is needed: inside the class the plain name finds this two-argument method and
    // hides the free function.
    return ::formater_stock(quantite_base, produit, FormeReste::Compacte);
}

// Builds the whole document in memory and leaves the saving to the caller. Apart from the styles,
// it depends on its arguments and on the clock, read for the "Exporté le" line.
Document ExportPDFService::document(const std::vector<MouvementDict>& mouvements, const Produit& produit,
                                    const QString& date_debut, const QString& date_fin,
                                    const QString& type_filtre) const
{
    Document doc(MiseEnPage::a4(true).avec_marges(20 * MM, 15 * MM, 20 * MM, 15 * MM));
    doc.titre = QStringLiteral("Historique des mouvements - ") + produit.nom;
    doc.ajouter(Paragraphe(QStringLiteral("Historique des mouvements - ") + isole(produit.nom),
                           style(QStringLiteral("CustomTitle"))));
    Paragraphe filtres{style_normal()};
    filtres.gras(QStringLiteral("Période:"))
        .texte(QLatin1Char(' ') + date_debut + QStringLiteral(" au ") + date_fin + QStringLiteral(" | "))
        .gras(QStringLiteral("Type:"))
        .texte(QLatin1Char(' ') + type_filtre);
    doc.ajouter(std::move(filtres));
    doc.ajouter(Espace{10 * MM});
    doc.ajouter(Paragraphe(QStringLiteral("Exporté le: ")
                               + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                           style_normal()));
    doc.ajouter(Espace{5 * MM});

    std::vector<std::vector<Cellule>> rangees;
    rangees.reserve(mouvements.size() + 3);
    // The heading is row 0, so movement i stands on row i + 1; the style commands below count on
    // this.
    rangees.push_back({QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Quantité"),
                       QStringLiteral("Stock Avant"), QStringLiteral("Stock Après"), QStringLiteral("Prix"),
                       QStringLiteral("Motif")});
    double total_entrees = 0;
    double total_sorties = 0;
    for (const MouvementDict& m : mouvements) {
        // The quantity as the movement list shows it: 13.5 kg sold by the kilo
        // never reads 14 kg.
        rangees.push_back({m.date, m.type, texte_quantite_unite(m.quantite, m.unite),
                           formater_stock(m.stock_avant, &produit), formater_stock(m.stock_apres, &produit),
                           m.prix != 0.0 ? grouped_comma(m.prix) : QStringLiteral("-"),
                           m.motif.isEmpty() ? QStringLiteral("-") : m.motif});
        // Totals add `quantite_base`, because rows may be in different units and their displayed
        // quantities could not be summed. An initial entry of 100 and an exit of 30 give 100 in
        // and 30 out. An AJUSTEMENT is listed but counted in neither total, so entries less exits
        // need not equal the stock.
        if (m.type == QLatin1String("ENTREE") || m.type == QLatin1String("ENTREE_INITIALE"))
            total_entrees += m.quantite_base;
        else if (m.type == QLatin1String("SORTIE"))
            total_sorties += m.quantite_base;
    }
    // One cell for each column, as the widths are shared with the movement table. The label sits
    // in cell 0, which is merged with the next two, so the stock goes in cell 3. It is the
    // product's own stock, not a sum of the listed rows.
    std::vector<Cellule> total(7);
    total[0] = QStringLiteral("📦 STOCK TOTAL");
    total[3] = formater_stock(produit.quantite_base, &produit);

    // Wide enough for a date with its time, "ENTREE_INITIALE" and a stock in
    // two packagings on one line: the layer wraps a text that would not fit.
    const std::vector<double> largeurs{85, 100, 80, 110, 110, 60, 165};
    using C = CommandeStyle;
    const QColor bleu(BLEU);
    Tableau t(std::move(rangees), largeurs);
    // Cells are given as (column, row), and -1 means the last one, so {0, 0} to {-1, 0} is the
    // whole heading. Later commands paint over earlier ones: the tint covers rows 1 to the end,
    // then white covers them again from row 2.
    t.style({C::fond({0, 0}, {-1, 0}, bleu), C::couleur_texte({0, 0}, {-1, 0}, Qt::white),
             C::aligner({0, 0}, {-1, 0}, Qt::AlignHCenter), C::police({0, 0}, {-1, 0}, true, 10),
             C::marge(C::Type::MargeHaut, {0, 0}, {-1, 0}, 8), C::marge(C::Type::MargeBas, {0, 0}, {-1, 0}, 8),
             // Only the first movement row is tinted; the rows do not alternate.
             C::fond({0, 1}, {-1, -1}, QColor(QStringLiteral("#F8FAFC"))), C::fond({0, 2}, {-1, -1}, Qt::white),
             C::aligner({2, 1}, {5, -1}, Qt::AlignRight), C::aligner({0, 1}, {1, -1}, Qt::AlignLeft),
             C::taille_texte({0, 1}, {-1, -1}, 9), C::grille({0, 0}, {-1, -1}, 1, QColor(QStringLiteral("#E2E8F0"))),
             // Each cell from its row's top: beside a motif of many lines,
             // the date and the figures read on its first line.
             C::aligner_verticalement({0, 1}, {-1, -1}, Qt::AlignTop)});
    // Loops over `mouvements` because `rangees` has been moved into the table. Column 1 is the
    // type, and the + 1 skips the heading.
    for (std::size_t i = 0; i < mouvements.size(); ++i) {
        const QPoint cellule(1, int(i) + 1);
        t.style(C::couleur_texte(cellule, cellule, couleur_type(mouvements[i].type)));
    }
    doc.ajouter(std::move(t));
    // The blank row and the total row stand in a table of their own, right
    // under the movements: the merged cell would otherwise send every
    // movement row down the layer's slow road (a long history took seconds).
    Tableau pied({std::vector<Cellule>(7), std::move(total)}, largeurs);
    // This table has two rows, a blank one and the total, so row -1 is the total and the blank row
    // keeps its plain look as a gap.
    pied.style({C::fusion({0, -1}, {2, -1}), C::fond({0, -1}, {-1, -1}, QColor(QStringLiteral("#F0F9FF"))),
                C::couleur_texte({0, -1}, {-1, -1}, bleu), C::police({0, -1}, {-1, -1}, true, 11),
                C::aligner({0, -1}, {0, -1}, Qt::AlignRight), C::aligner({3, -1}, {3, -1}, Qt::AlignHCenter),
                C::cadre({0, -1}, {-1, -1}, 2, bleu)});
    doc.ajouter(std::move(pied));
    doc.ajouter(Espace{10 * MM});

    // The entry and exit totals are in the base unit, hence its name after each, while the current
    // stock is written in packagings like the table's.
    Paragraphe resume{style_normal()};
    resume.gras(QStringLiteral("Résumé:"))
        .saut_ligne()
        .texte(QStringLiteral("Total entrées: ") + grouped_comma_2(total_entrees) + QLatin1Char(' ') + isole(produit.unite_base))
        .saut_ligne()
        .texte(QStringLiteral("Total sorties: ") + grouped_comma_2(total_sorties) + QLatin1Char(' ') + isole(produit.unite_base))
        .saut_ligne()
        .texte(QStringLiteral("Mouvements: ") + QString::number(mouvements.size()))
        .saut_ligne()
        .texte(QStringLiteral("Stock actuel: ") + formater_stock(produit.quantite_base, &produit));
    doc.ajouter(std::move(resume));
    return doc;
}

ExportHistorique::Resultat ExportPDFService::exporter_historique(const std::vector<MouvementDict>& mouvements,
                                                                 const Produit& produit, const QString& date_debut,
                                                                 const QString& date_fin, const QString& type_filtre,
                                                                 const QString& chemin_fichier)
{
    // If the layout or the save throws, this result is never assigned and its message stays empty,
    // which is how the code after the catch blocks knows to supply a general sentence.
    Resultat r;
    QString erreur;
    try {
        r = document(mouvements, produit, date_debut, date_fin, type_filtre).enregistrer(chemin_fichier);
        if (r.ok)
            return r;
        // A save that fails without throwing has its own message, kept for the user and also
        // copied for the log.
        erreur = r.message;
    } catch (const std::exception& e) {
        erreur = QString::fromUtf8(e.what());
    } catch (...) {
        erreur = QStringLiteral("erreur inconnue");
    }
    // The save's sentence for the user; what else failed, the log's.
    if (r.message.isEmpty())
        r.message = QStringLiteral("Le document n'a pas pu être préparé.");
    // Reached on failure only, since a successful save has already returned. The technical reason
    // goes to the console and the log, while the user gets `r.message`.
    platform::console(QStringLiteral("❌ Erreur export PDF: ") + erreur);
    get_logger(QStringLiteral("core.services.export_pdf_service"))->error(to_log(QStringLiteral("❌ Erreur export PDF: ") + erreur));
    return r;
}
