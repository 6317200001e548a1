#pragma once
// The document layer: a story of typed pieces (paragraphs of text runs,
// tables with style commands, images fitted in a box, spacers, rules, page
// breaks) laid out on pages by QTextDocument against a 72 dpi QPdfWriter, so
// one unit is one point, then painted page by page so callbacks can draw
// footers and watermarks. Text is always inserted as typed, never read as
// mark-up. Nothing here needs a widget or a QPixmap: documents can be built
// and written on any thread.
#include "docs/styles.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QIODevice;
class QPainter;
class QPrinter;

namespace docs {

// 1 cm and 1 mm in points.
inline constexpr double CM = 28.346456692913385;
inline constexpr double MM = 2.8346456692913385;

// What an operation of the layer gives back: never an exception.
struct Resultat {
    bool ok = false;
    QString message;        // French, for the user; empty on success
    QString chemin;         // the file written
    int pages = 0;
    explicit operator bool() const { return ok; }
};

// One run of text in one look. Unset members take the paragraph's style.
struct Segment {
    QString texte;
    std::optional<bool> gras;
    std::optional<bool> italique;
    std::optional<double> taille;
    QColor couleur;         // invalid: the style's
};

struct Paragraphe {
    StyleParagraphe style;
    std::vector<Segment> segments;

    Paragraphe() = default;
    explicit Paragraphe(StyleParagraphe s) : style(std::move(s)) {}
    Paragraphe(const QString& texte, StyleParagraphe s);

    // Appends a run; "\n" breaks the line inside the paragraph.
    Paragraphe& texte(const QString& t);
    Paragraphe& gras(const QString& t);
    Paragraphe& segment(Segment s);
    Paragraphe& saut_ligne();

    // The paragraph's plain text (runs joined).
    QString texte_brut() const;
};

// Vertical space of `hauteur` points.
struct Espace {
    double hauteur = 20.0;
    double largeur = 1.0;
};

// A horizontal rule. `largeur` is a share of the available width (1.0 is
// all of it) unless `largeur_points` is set.
struct Filet {
    double largeur = 1.0;
    std::optional<double> largeur_points;
    double epaisseur = 1.0;
    QColor couleur = Qt::black;
    double espace_avant = 1.0;
    double espace_apres = 0.0;
    Qt::PenCapStyle extremites = Qt::RoundCap;
    Qt::Alignment alignement = Qt::AlignHCenter;
};

// An image drawn at the largest size that fits `boite` (points), its
// proportions kept. Images are QImage so any thread may draw them.
struct Image {
    QImage image;
    QSizeF boite;
    Qt::Alignment alignement = Qt::AlignLeft;

    // The drawn size: the image scaled to fit the box, never stretched.
    QSizeF taille() const;
    bool valide() const { return !image.isNull() && image.width() > 0 && image.height() > 0; }

    // The picture of `chemin` fitted in `boite`; nothing when the path is
    // not a readable image (missing, a folder, not a picture, empty).
    static std::optional<Image> depuis_fichier(const QString& chemin, QSizeF boite,
                                               Qt::Alignment alignement = Qt::AlignLeft);
};

struct SautPage {};

class Tableau;

// What a table cell holds: plain text (styled by the table's commands), or
// pieces that keep their own style (paragraphs, images, spaces, tables).
class Cellule {
public:
    using Piece = std::variant<Paragraphe, Image, Espace, std::shared_ptr<const Tableau>>;

    Cellule() = default;
    Cellule(const QString& texte) : m_texte(texte), m_brut(true) {}
    Cellule(const char* texte) : Cellule(QString::fromUtf8(texte)) {}
    Cellule(Paragraphe p) { m_pieces.emplace_back(std::move(p)); }
    Cellule(Image i) { m_pieces.emplace_back(std::move(i)); }
    Cellule(Espace e) { m_pieces.emplace_back(e); }
    Cellule(const Tableau& t);
    Cellule(std::vector<Piece> pieces) : m_pieces(std::move(pieces)) {}

    bool texte_simple() const { return m_brut; }
    const QString& texte() const { return m_texte; }
    const std::vector<Piece>& pieces() const { return m_pieces; }

private:
    QString m_texte;
    bool m_brut = false;
    std::vector<Piece> m_pieces;
};

// A table style command over the cells (col0, row0) to (col1, row1),
// counted from 0; a negative index counts from the end (-1 the last). A
// range that ends before it starts covers nothing. Later commands win.
struct CommandeStyle {
    enum class Type {
        Alignement, AlignementVertical, Police, TailleTexte, Interligne, CouleurTexte, Fond,
        FondsLignes, MargeGauche, MargeDroite, MargeHaut, MargeBas,
        Grille, Cadre, GrilleInterieure, LigneDessus, LigneDessous, LigneAvant, LigneApres, Fusion, UneLigne
    };
    Type type = Type::Fond;
    QPoint debut;
    QPoint fin;
    Qt::Alignment alignement = Qt::AlignLeft;
    bool gras = false;
    bool italique = false;
    double valeur = 0.0;            // size, leading, padding or line width
    QColor couleur;
    std::vector<QColor> couleurs;   // FondsLignes: cycled over the rows

    static CommandeStyle aligner(QPoint d, QPoint f, Qt::Alignment a);
    static CommandeStyle aligner_verticalement(QPoint d, QPoint f, Qt::Alignment a);
    // Font weight and slant of the plain text; a size > 0 sets it too.
    static CommandeStyle police(QPoint d, QPoint f, bool gras, double taille = 0.0, bool italique = false);
    static CommandeStyle taille_texte(QPoint d, QPoint f, double taille);
    static CommandeStyle interligne(QPoint d, QPoint f, double interligne);
    static CommandeStyle couleur_texte(QPoint d, QPoint f, QColor c);
    static CommandeStyle fond(QPoint d, QPoint f, QColor c);
    static CommandeStyle fonds_lignes(QPoint d, QPoint f, std::vector<QColor> c);
    static CommandeStyle marge(Type cote, QPoint d, QPoint f, double points);
    static CommandeStyle grille(QPoint d, QPoint f, double epaisseur, QColor c);
    static CommandeStyle cadre(QPoint d, QPoint f, double epaisseur, QColor c);
    static CommandeStyle grille_interieure(QPoint d, QPoint f, double epaisseur, QColor c);
    static CommandeStyle ligne(Type cote, QPoint d, QPoint f, double epaisseur, QColor c);
    static CommandeStyle fusion(QPoint d, QPoint f);
    // The plain texts drawn on one line as a figure is (a reference such as
    // "VTE-491557"): smaller where the column cannot hold them, down to the
    // figures' smallest size; one still too wide then wraps as any text.
    static CommandeStyle une_ligne(QPoint d, QPoint f);
};

// Rows of cells with their column widths (points), repeated header rows and
// style commands. Cells default to 10 pt on 12 pt, black, left and bottom
// aligned, 6 pt of padding left and right and 3 pt above and below, no
// background, no lines. Missing widths share what is left of the text
// column; a table wider than the room it is given is narrowed to fit it,
// its columns kept in proportion.
class Tableau {
public:
    Tableau() = default;
    Tableau(std::vector<std::vector<Cellule>> lignes, std::vector<double> largeurs = {},
            int lignes_entete = 0);

    std::vector<std::vector<Cellule>> lignes;
    std::vector<double> largeurs;
    int lignes_entete = 0;                      // repeated at the top of each page
    std::vector<CommandeStyle> commandes;
    Qt::Alignment alignement = Qt::AlignHCenter;
    double espace_avant = 0.0;
    double espace_apres = 0.0;
    // Row heights in points (0: as tall as the content); one value serves
    // every row. Rows stay at least as tall as their content.
    std::vector<double> hauteurs_lignes;
    // Rounded outer corners (points), for a table of the story itself: the
    // corners are cut to the page's white and the table's frame (its
    // "cadre" command over the whole table) is drawn rounded.
    double rayon_coins = 0.0;

    Tableau& style(CommandeStyle c);
    Tableau& style(std::vector<CommandeStyle> c);
    int nombre_colonnes() const;
};

using Element = std::variant<Paragraphe, Espace, Filet, Image, Tableau, SautPage>;

// Page size, margins and the frame's inner padding, in points.
struct MiseEnPage {
    QSizeF page{595.2755905511812, 841.8897637795276};
    QMarginsF marges{1.5 * CM, 2.0 * CM, 1.5 * CM, 2.0 * CM};  // left, top, right, bottom
    double rembourrage = 6.0;

    static MiseEnPage a4(bool paysage = false);
    MiseEnPage avec_marges(double gauche, double haut, double droite, double bas) const;
    double largeur_cadre() const { return page.width() - marges.left() - marges.right(); }
    double largeur_utile() const { return largeur_cadre() - 2 * rembourrage; }
    double hauteur_utile() const { return page.height() - marges.top() - marges.bottom() - 2 * rembourrage; }
    // Where Qt's layout starts each page after the first: it holds the
    // page's height in 64ths of a point, cut down (595.265625 for A4's
    // 595.2756 in landscape), so page i of the laid-out story starts at
    // i times this, not at i times the sheet's height; a thousand pages
    // on, the difference would be ten points.
    double pas_des_pages() const { return std::floor(page.height() * 64.0) / 64.0; }
};

// What a page callback is told. Coordinates are points from the page's
// top-left corner; depuis_bas() turns a height measured from the page's
// bottom edge into one.
struct InfoPage {
    int numero = 1;         // from 1
    int total = 1;
    MiseEnPage mise_en_page;
    double depuis_bas(double y) const { return mise_en_page.page.height() - y; }
};

using RappelPage = std::function<void(QPainter&, const InfoPage&)>;

// What the print system answers around a print, asked by the layer at the
// two moments only it sees: `avant`, before any page is painted, and
// `apres`, right after its painter handed the last page over, on the same
// thread. Each gives the French reason the print did not go (empty: it
// went); unset, the printer's own state is all there is to read.
struct ControleImpression {
    std::function<QString()> avant;
    std::function<QString()> apres;
};

class Document {
public:
    explicit Document(MiseEnPage mise_en_page = MiseEnPage::a4());

    MiseEnPage mise_en_page;
    std::vector<Element> histoire;
    RappelPage sur_premiere_page;     // drawn over page 1
    RappelPage sur_pages_suivantes;   // drawn over pages 2 and after
    RappelPage arriere_plan;          // drawn under the content of every page (watermarks)
    QString titre;                    // the PDF's title property

    Document& ajouter(Element e);

    // Lays the story out and writes the PDF to `chemin` through a QSaveFile:
    // the folder is created when missing, and a failed layout or write keeps
    // the old file. Never throws.
    Resultat enregistrer(const QString& chemin) const;
    // The same into an open device (tests, previews).
    Resultat ecrire(QIODevice& sortie) const;
    // The number of pages the story takes.
    int compter_pages() const;
    // Paints the same pages on `imprimante`, a printer the user picked (or
    // a file it writes), as the job `nom_du_travail`; a printer without a
    // name (or a file) is refused, never the system's default. A refusal
    // `controle` reads fails the print with its reason: "L'impression sur
    // « Q » a échoué : <raison>.". A file is read back: `chemin` names it
    // once it holds the pages. Never throws.
    Resultat imprimer(QPrinter& imprimante, const QString& nom_du_travail,
                      const ControleImpression& controle = {}) const;

private:
    Resultat peindre(QIODevice& sortie) const;
};

// Draws `p` laid out `largeur` points wide with its last line's bottom at
// `bas` (points from the top), starting at x `gauche`: footers drawn by page
// callbacks. Returns the paragraph's height.
double dessiner_paragraphe(QPainter& painter, const Paragraphe& p, double gauche, double bas,
                           double largeur);

// Creates the folder of `chemin` (with its parents) when missing. An empty
// result when it exists or was made; else the French message.
QString preparer_dossier(const QString& chemin);

// `chemin` ending in `suffixe` (".pdf"): put on when it does not, compared
// as `casse` says (each save's own rule: "x.PDF" is a PDF for the invoice,
// "x.XLSX" no workbook for the exports).
QString avec_suffixe(const QString& chemin, const QString& suffixe, Qt::CaseSensitivity casse);

// Why a document cannot be written at `chemin`, in the words of a save: its
// folder cannot be made, a folder stands at its name, or (`ouvrir`) the file
// cannot be opened for writing (read-only, immutable, on a read-only
// mount), looked at without changing it. Empty when it can be written.
QString refus_du_fichier(const QString& chemin, bool ouvrir);

} // namespace docs
