/*
 * Turns a story of paragraphs, images, rules, spaces and tables into pages for a PDF device, a
 * file or a printer. The value types at the top record content and style commands and lay nothing
 * out. Mise holds a QTextDocument measured on a 72 dpi PDF writer, and Constructeur pours the
 * story into it: long plain tables as rows painted by hand, the others as Qt tables. The order is
 * fixed: content, page size, tables cut into pages in story order, then painting. Saving, printing
 * and counting pages share that one layout.
 */
#include "docs/document.h"

#include "docs/chiffres.h"
#include "docs/lignes_entieres.h"
#include "docs/lignes_peintes.h"
#include "docs/pieces_texte.h"
#include "docs/police.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <tuple>
#include <variant>

namespace docs {

// ---------------------------------------------------------------- values

Paragraphe::Paragraphe(const QString& t, StyleParagraphe s) : style(std::move(s))
{
    texte(t);
}

Paragraphe& Paragraphe::texte(const QString& t)
{
    // The empty fields mean "as the paragraph": inserer_segments fills them from the style when
    // the text enters the document, so a style changed after this call still reaches the run.
    segments.push_back(Segment{t, {}, {}, {}, {}});
    return *this;
}

Paragraphe& Paragraphe::gras(const QString& t)
{
    // Just the weight is set for this run; its size, slant and colour stay the paragraph's.
    segments.push_back(Segment{t, true, {}, {}, {}});
    return *this;
}

Paragraphe& Paragraphe::segment(Segment s)
{
    segments.push_back(std::move(s));
    return *this;
}

Paragraphe& Paragraphe::saut_ligne()
{
    // The break travels as a character inside a run, so texte_brut() gives it back and
    // completer_hauteur counts it as one more line.
    return texte(QStringLiteral("\n"));
}

QString Paragraphe::texte_brut() const
{
    // Joined with nothing in between, so that a figure split over two runs, "1 500" and " FCFA",
    // is still seen as one figure by est_chiffre().
    QString t;
    for (const auto& s : segments)
        t += s.texte;
    return t;
}

QSizeF Image::taille() const
{
    if (!valide())
        return {0.0, 0.0};
    const double iw = image.width();
    const double ih = image.height();
    // One scale for both sides keeps the proportions, and a side of 0 in the box is left free. A
    // picture of 400 x 200 in a box of 100 x 100 takes min(0.25, 0.5) = 0.25 and measures 100 x 50
    // points; in a box of 0 x 100 it takes 0.5 and measures 200 x 100. With neither side given the
    // scale stays 0, and inserer_image skips a picture of empty size.
    double echelle = 0.0;
    if (boite.width() > 0 && boite.height() > 0)
        echelle = std::min(boite.width() / iw, boite.height() / ih);
    else if (boite.width() > 0)
        echelle = boite.width() / iw;
    else if (boite.height() > 0)
        echelle = boite.height() / ih;
    return {iw * echelle, ih * echelle};
}

std::optional<Image> Image::depuis_fichier(const QString& chemin, QSizeF boite, Qt::Alignment alignement)
{
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile())
        return std::nullopt;
    QImageReader lecteur(chemin);
    // The orientation noted in the file is applied on reading, so that width and height are those
    // of the upright picture when taille() scales it.
    lecteur.setAutoTransform(true);
    Image i{lecteur.read(), boite, alignement};
    if (!i.valide())
        return std::nullopt;
    return i;
}

Cellule::Cellule(const Tableau& t)
{
    // The table is copied once, here; copies of the cell then share it through the pointer. It is
    // const, which is why remplir_cellule makes its own copy before changing the alignment.
    m_pieces.emplace_back(std::make_shared<const Tableau>(t));
}

namespace {

// The base of each command: a rectangle of cells from `d` to `f`, both included, with x the column
// and y the row. Negative values count from the end and are resolved in resoudre_styles, once the
// table's size is known: (0, 0) to (-1, -1) is the whole table.
CommandeStyle commande(CommandeStyle::Type type, QPoint d, QPoint f)
{
    CommandeStyle c;
    c.type = type;
    c.debut = d;
    c.fin = f;
    return c;
}

} // namespace

CommandeStyle CommandeStyle::aligner(QPoint d, QPoint f, Qt::Alignment a)
{
    auto c = commande(Type::Alignement, d, f);
    c.alignement = a;
    return c;
}

CommandeStyle CommandeStyle::aligner_verticalement(QPoint d, QPoint f, Qt::Alignment a)
{
    auto c = commande(Type::AlignementVertical, d, f);
    c.alignement = a;
    return c;
}

CommandeStyle CommandeStyle::police(QPoint d, QPoint f, bool gras, double taille, bool italique)
{
    auto c = commande(Type::Police, d, f);
    c.gras = gras;
    c.italique = italique;
    // A size of 0 or less leaves the size already in force: resoudre_styles then changes weight
    // and slant alone.
    c.valeur = taille;
    return c;
}

CommandeStyle CommandeStyle::taille_texte(QPoint d, QPoint f, double taille)
{
    auto c = commande(Type::TailleTexte, d, f);
    c.valeur = taille;
    return c;
}

CommandeStyle CommandeStyle::interligne(QPoint d, QPoint f, double interligne)
{
    auto c = commande(Type::Interligne, d, f);
    c.valeur = interligne;
    return c;
}

CommandeStyle CommandeStyle::une_ligne(QPoint d, QPoint f)
{
    return commande(Type::UneLigne, d, f);
}

CommandeStyle CommandeStyle::couleur_texte(QPoint d, QPoint f, QColor couleur)
{
    auto c = commande(Type::CouleurTexte, d, f);
    c.couleur = couleur;
    return c;
}

CommandeStyle CommandeStyle::fond(QPoint d, QPoint f, QColor couleur)
{
    auto c = commande(Type::Fond, d, f);
    c.couleur = couleur;
    return c;
}

CommandeStyle CommandeStyle::fonds_lignes(QPoint d, QPoint f, std::vector<QColor> couleurs)
{
    auto c = commande(Type::FondsLignes, d, f);
    c.couleurs = std::move(couleurs);
    return c;
}

CommandeStyle CommandeStyle::marge(Type cote, QPoint d, QPoint f, double points)
{
    // The side is carried by the command's type, so one builder serves the four paddings; the type
    // passed must be one of the Marge ones for the value to be read as a padding.
    auto c = commande(cote, d, f);
    c.valeur = points;
    return c;
}

CommandeStyle CommandeStyle::grille(QPoint d, QPoint f, double epaisseur, QColor couleur)
{
    return ligne(Type::Grille, d, f, epaisseur, couleur);
}

CommandeStyle CommandeStyle::cadre(QPoint d, QPoint f, double epaisseur, QColor couleur)
{
    return ligne(Type::Cadre, d, f, epaisseur, couleur);
}

CommandeStyle CommandeStyle::grille_interieure(QPoint d, QPoint f, double epaisseur, QColor couleur)
{
    return ligne(Type::GrilleInterieure, d, f, epaisseur, couleur);
}

// The type says where the line runs. The grid, the frame and the inner grid are built here too,
// since all of them carry just a thickness and a colour.
CommandeStyle CommandeStyle::ligne(Type cote, QPoint d, QPoint f, double epaisseur, QColor couleur)
{
    auto c = commande(cote, d, f);
    c.valeur = epaisseur;
    c.couleur = couleur;
    return c;
}

// A merge changes no style: resoudre_styles sets it aside, and inserer_tableau applies it after
// the cells are filled. A table holding one is laid out by Qt, whatever its length.
CommandeStyle CommandeStyle::fusion(QPoint d, QPoint f)
{
    return commande(Type::Fusion, d, f);
}

Tableau::Tableau(std::vector<std::vector<Cellule>> l, std::vector<double> w, int entete)
    : lignes(std::move(l)), largeurs(std::move(w)), lignes_entete(entete)
{
}

// The order of the calls counts: commands are replayed in it, and a later one overwrites what an
// earlier one set on the same cells. A general rule therefore goes before its exceptions.
Tableau& Tableau::style(CommandeStyle c)
{
    commandes.push_back(std::move(c));
    return *this;
}

Tableau& Tableau::style(std::vector<CommandeStyle> c)
{
    for (auto& x : c)
        commandes.push_back(std::move(x));
    return *this;
}

// Rows may differ in length: the longest one sets the count, and the layout treats a shorter row
// as ending in empty cells. A table without rows has 0 columns.
int Tableau::nombre_colonnes() const
{
    std::size_t n = 0;
    for (const auto& l : lignes)
        n = std::max(n, l.size());
    return static_cast<int>(n);
}

MiseEnPage MiseEnPage::a4(bool paysage)
{
    MiseEnPage m;
    if (paysage)
        m.page = m.page.transposed();
    return m;
}

// Returns a changed copy and leaves this layout as it was. QMarginsF takes left, top, right,
// bottom, the same order as the parameters here.
MiseEnPage MiseEnPage::avec_marges(double gauche, double haut, double droite, double bas) const
{
    MiseEnPage m = *this;
    m.marges = QMarginsF(gauche, haut, droite, bas);
    return m;
}

Document::Document(MiseEnPage m) : mise_en_page(m) {}

Document& Document::ajouter(Element e)
{
    histoire.push_back(std::move(e));
    return *this;
}

// ---------------------------------------------------------------- building

namespace {

// The pictures stay QImage (no QPixmap, so no GUI thread needed) and rules
// get their own colour, thickness and line ends.
class DessinPieces : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    // Paints the row of a long table whose index the object carries.
    std::function<void(QPainter&, const QRectF&, int)> peindre_ligne;

    // The size was written into the object's format when it was inserted, so Qt can reserve the
    // room without looking at the picture or the row itself.
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& f) override
    {
        return {f.doubleProperty(P_LARGEUR), f.doubleProperty(P_HAUTEUR)};
    }

    // Called by Qt for each object character while a page is drawn; `r` is the room that
    // intrinsicSize() asked for. The painter's state is saved around the picture and the rule,
    // since Qt goes on drawing text with the same painter.
    void drawObject(QPainter* p, const QRectF& r, QTextDocument*, int, const QTextFormat& f) override
    {
        switch (f.intProperty(P_GENRE)) {
        case G_IMAGE: {
            const QImage img = f.property(P_IMAGE).value<QImage>();
            if (!img.isNull()) {
                p->save();
                p->setRenderHint(QPainter::SmoothPixmapTransform);
                p->drawImage(r, img);
                p->restore();
            }
            break;
        }
        case G_LIGNE:
            if (peindre_ligne)
                peindre_ligne(*p, r, f.intProperty(P_LIGNE));
            break;
        case G_FILET: {
            QPen pen(f.colorProperty(P_COULEUR));
            // The object's height is the rule's thickness, as placer_filet sized it. A pen that
            // wide, run along the middle, fills the rectangle from top to bottom.
            pen.setWidthF(r.height());
            pen.setCapStyle(static_cast<Qt::PenCapStyle>(f.intProperty(P_EXTREMITES)));
            p->save();
            p->setPen(pen);
            const double y = r.center().y();
            p->drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
            p->restore();
            break;
        }
        // A G_ESPACE object ends here: it takes up its room and draws nothing.
        default:
            break;
        }
    }
};

// A picture drawn much larger than needed would only swell the file: keep
// about 300 dpi at its printed size.
QImage image_pour_taille(const QImage& src, QSizeF taille)
{
    // The target is in pixels: 100 points wide make ceil(100 * 300 / 72) = 417. The picture is
    // scaled down when its width is above one and a half times that, here 625 pixels; a smaller
    // one is kept as it is, since resampling would cost sharpness for little gain.
    const QSize cible(int(std::ceil(taille.width() * 300.0 / 72.0)), int(std::ceil(taille.height() * 300.0 / 72.0)));
    if (cible.width() > 0 && cible.height() > 0 && src.width() > cible.width() * 3 / 2)
        return src.scaled(cible, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return src;
}

// How far from the left edge a table of these column widths starts so that
// it stands as aligned in `dispo` points (flush left when it is wider).
double decalage_tableau(Qt::Alignment alignement, const std::vector<double>& largeurs, double dispo)
{
    double total = 0.0;
    for (double w : largeurs)
        total += w;
    // Columns of 100 and 200 in 500 points leave 200: the table starts at 100 when centred, at 200
    // when set right, at 0 otherwise. The rest is held at 0, so a table wider than the room does
    // not start left of the margin.
    const double reste = std::max(0.0, dispo - total);
    if (alignement & Qt::AlignHCenter)
        return reste / 2;
    if (alignement & Qt::AlignRight)
        return reste;
    return 0.0;
}

void interligne_fixe(QTextBlockFormat& b, double points)
{
    // A fixed height, not a minimum: a figure drawn smaller to fit its column leaves the pitch of
    // the lines, and so the height of its row, unchanged.
    b.setLineHeight(u(points), QTextBlockFormat::FixedHeight);
}

QTextBlockFormat format_bloc(const StyleParagraphe& s)
{
    QTextBlockFormat b;
    b.setAlignment(s.alignement);
    b.setTopMargin(u(s.espace_avant));
    b.setBottomMargin(u(s.espace_apres));
    b.setLeftMargin(u(s.retrait_gauche));
    b.setRightMargin(u(s.retrait_droit));
    b.setTextIndent(u(s.retrait_premiere_ligne));
    // Without a pitch of its own, a paragraph takes 1.2 times its size: 12 points for a text of
    // 10.
    interligne_fixe(b, s.interligne > 0 ? s.interligne : s.taille * 1.2);
    if (s.fond.isValid())
        b.setBackground(s.fond);
    return b;
}

QTextCharFormat format_caracteres(double taille, bool gras, bool italique, const QColor& couleur)
{
    QTextCharFormat c;
    c.setFont(police(taille, gras, italique));
    c.setForeground(couleur.isValid() ? couleur : QColor(Qt::black));
    return c;
}

void inserer_segments(QTextCursor& c, const Paragraphe& p)
{
    const auto& s = p.style;
    for (const auto& seg : p.segments) {
        // The run's own settings win over the paragraph's one by one: a run with just its weight
        // set keeps the paragraph's size, slant and colour.
        const QTextCharFormat f = format_caracteres(seg.taille.value_or(s.taille), seg.gras.value_or(s.gras),
                                                    seg.italique.value_or(s.italique),
                                                    seg.couleur.isValid() ? seg.couleur : s.couleur);
        // The format is settled first because texte_imprimable() takes the font the run is drawn
        // in along with its text.
        const QString t = texte_imprimable(seg.texte, f.font());
        if (!t.isEmpty())
            c.insertText(t, f);
    }
}

// What a cell looks like once the commands of its table have been replayed over these defaults.
// Both ways of laying a table out read this one structure, so that a painted table and a Qt table
// obey the same commands. A line without thickness or without a valid colour counts as no line.
struct StyleCellule {
    Qt::Alignment horizontal = Qt::AlignLeft;
    Qt::Alignment vertical = Qt::AlignBottom;
    bool gras = false;
    bool italique = false;
    double taille = 10.0;
    double interligne = 12.0;
    QColor couleur = Qt::black;
    QColor fond;
    std::array<double, 4> marges{6.0, 6.0, 3.0, 3.0};   // left, right, top, bottom
    std::array<Trait, 4> traits;                           // left, right, top, bottom
    bool une_ligne = false;                                // on one line as a figure, where it fits
};

// The values index `marges` and `traits` of StyleCellule and must keep their order;
// inserer_tableau also runs through 0 to 3 and casts back to this type.
enum Cote { GAUCHE = 0, DROITE = 1, HAUT = 2, BAS = 3 };

// A table whose corners are rounded once laid out.
struct Arrondi {
    // Owned by the document, not by this structure: the pointer is good for as long as the
    // document of Mise lives.
    QTextTable* table = nullptr;
    double rayon = 0.0;
    Trait cadre;
    double marge_gauche = 0.0;   // left padding of the first cell, right padding of the last
    double marge_droite = 0.0;
};

// Pours the story into the document through one cursor. `libre` goes from element to element and
// tells whether the block under the cursor is still empty and may be taken over. What Mise needs
// afterwards stays in the public lists: the tables to round, the painted tables with their
// anchors, and the order of both kinds. The painted rows themselves go into the vector received by
// reference.
class Constructeur {
public:
    // The paint device is read from the document's layout here, so setPaintDevice() must have been
    // called before; the font measurements below are taken on it, as Qt's own layout does.
    Constructeur(QTextDocument& doc, double largeur_utile, std::vector<LignePeinte>& lignes)
        : m_doc(doc), m_largeur(largeur_utile), m_appareil(doc.documentLayout()->paintDevice()), m_lignes(lignes)
    {
    }

    std::vector<Arrondi> arrondis;
    std::vector<TableauPeint> tableaux_peints;
    // The story's tables in their order: one Qt lays out, or the index of
    // a painted one.
    std::vector<std::variant<QTextTable*, std::size_t>> tableaux;

    void construire(const std::vector<Element>& histoire)
    {
        QTextCursor c(&m_doc);
        c.setBlockFormat(bloc_neutre());
        // A new document already holds one empty block: a first paragraph takes it over instead of
        // leaving a blank line above itself.
        bool libre = true;
        for (const auto& e : histoire)
            std::visit([&](const auto& x) { placer(c, libre, x); }, e);
    }

private:
    QTextDocument& m_doc;
    double m_largeur;
    QPaintDevice* m_appareil;
    std::pair<double, double> m_marges_bords;
    // Metrics kept by size, weight and slant, since largeurs_requises asks for them for each plain
    // cell. A map does not move its entries, so the reference given by metriques() stays good
    // while others are added.
    std::map<std::tuple<double, bool, bool>, QFontMetricsF> m_metriques;
    std::vector<LignePeinte>& m_lignes;
    std::map<std::tuple<double, bool, bool, double>, double> m_decalages;

    // Where Qt puts the first line of a block of fixed line height: the
    // painted rows place their text as a table cell would.
    double decalage_ligne(const StyleCellule& s)
    {
        // Measured once for each size, weight, slant and pitch, because a measurement builds and
        // lays out a small document of its own. The colour moves nothing and is left out of the
        // key.
        const auto cle = std::make_tuple(s.taille, s.gras, s.italique, s.interligne);
        auto it = m_decalages.find(cle);
        if (it != m_decalages.end())
            return it->second;
        QTextDocument d;
        d.setUndoRedoEnabled(false);
        d.documentLayout()->setPaintDevice(m_appareil);
        d.setDocumentMargin(0);
        QTextBlockFormat b;
        interligne_fixe(b, s.interligne);
        QTextCursor c(&d);
        c.setBlockFormat(b);
        c.insertText(QStringLiteral("Hg"), format_caracteres(s.taille, s.gras, s.italique, s.couleur));
        // Wide enough for the two letters to stay on one line; the y of that first line is the
        // value sought.
        d.setTextWidth(1000);
        // Asking for the size makes Qt finish the layout; before that, the block may not hold a
        // line yet.
        d.documentLayout()->documentSize();
        const QTextLayout* l = d.firstBlock().layout();
        const double y = l && l->lineCount() > 0 ? l->lineAt(0).y() : 0.0;
        return m_decalages.emplace(cle, y).first->second;
    }

    // Chooses the painted way for a table of at least LIGNES_PEINTES_DES rows with square corners,
    // no merge, and cells that are all plain text or empty. A single cell holding a paragraph, a
    // picture or a nested table sends the whole table to Qt's layout.
    static bool peut_peindre(const Tableau& t)
    {
        if (t.lignes.size() < LIGNES_PEINTES_DES || t.rayon_coins > 0)
            return false;
        for (const auto& cmd : t.commandes)
            if (cmd.type == CommandeStyle::Type::Fusion)
                return false;
        for (const auto& ligne : t.lignes)
            for (const auto& cel : ligne)
                if (!cel.texte_simple() && !cel.pieces().empty())
                    return false;
        return true;
    }

    // The rows of `t` as painted rows; an anchor block stands where they go.
    void placer_peint(QTextCursor& c, bool& libre, const Tableau& t)
    {
        const int lignes = int(t.lignes.size());
        const int colonnes = t.nombre_colonnes();
        std::vector<std::array<int, 4>> fusions;
        auto styles = resoudre_styles(t, lignes, colonnes, fusions);
        const auto largeurs_exactes = largeurs_colonnes(t, colonnes, m_largeur, largeurs_requises(t, colonnes, styles));
        // Taken from the exact widths, before they are rounded, as inserer_tableau does: a table
        // then starts at the same place whichever way it is laid out.
        const double decalage = decalage_tableau(t.alignement, largeurs_exactes, m_largeur);
        // Qt puts a table and its columns on whole points: so do the rows.
        std::vector<double> largeurs = largeurs_exactes;
        for (double& w : largeurs)
            w = std::round(w);
        // The edges of the columns, one more than there are columns: widths of 50, 70 and 30 from
        // an offset of 10 give 10, 60, 130 and 160.
        std::vector<double> xs{decalage};   // put on a whole point when painted
        for (double w : largeurs)
            xs.push_back(xs.back() + w);

        // Two neighbouring cells share one edge, and one line is drawn there: the thicker of the
        // two, or the first argument, the cell's own, when they are equal. A line without
        // thickness or colour gives way to a visible one.
        const auto plus_large = [](const Trait& a, const Trait& b) {
            const bool va = a.epaisseur > 0 && a.couleur.isValid();
            const bool vb = b.epaisseur > 0 && b.couleur.isValid();
            if (!vb)
                return va ? a : Trait{};
            if (!va)
                return b;
            return b.epaisseur > a.epaisseur ? b : a;
        };
        TableauPeint tp;
        // At most all the rows but the last: the body keeps a row even when the table declares
        // every row a header.
        const int entete = std::clamp(t.lignes_entete, 0, lignes - 1);
        for (int r = 0; r < lignes; ++r) {
            const auto& ligne = t.lignes[std::size_t(r)];
            double fixe = 0.0;
            // A single height stands for all the rows. Otherwise the list goes row by row, and a
            // row beyond its end, or with a height of 0, is as high as its content.
            if (t.hauteurs_lignes.size() == 1)
                fixe = t.hauteurs_lignes.front();
            else if (std::size_t(r) < t.hauteurs_lignes.size())
                fixe = t.hauteurs_lignes[std::size_t(r)];
            LignePeinte lp;
            lp.xs = xs;
            // Starts at one line for each column, so that a row of empty cells still has the
            // height of a line.
            std::vector<int> nb_lignes(static_cast<std::size_t>(colonnes), 1);
            std::vector<StyleCellule> st(static_cast<std::size_t>(colonnes));
            for (int col = 0; col < colonnes; ++col) {
                StyleCellule s = styles[std::size_t(r)][std::size_t(col)];
                const Cellule vide;
                const Cellule& cel = std::size_t(col) < ligne.size() ? ligne[std::size_t(col)] : vide;
                if (fixe > 0)
                    completer_hauteur(s, cel, fixe);
                st[std::size_t(col)] = s;
                CellulePeinte cp;
                cp.couleur = s.couleur.isValid() ? s.couleur : QColor(Qt::black);
                cp.fond = s.fond;
                // The left edge is settled with the right line of the cell before it. The right
                // edge of the last column has no next cell to carry it and is kept on the row, in
                // `lp.droite`.
                cp.gauche = col == 0 ? s.traits[GAUCHE]
                                     : plus_large(s.traits[GAUCHE], styles[std::size_t(r)][std::size_t(col - 1)].traits[DROITE]);
                // Top and bottom are both settled against the neighbouring rows. The two rows
                // sharing an edge thus find the same thickness for it, which matters when a page
                // break falls between them and each one is drawn on its own page.
                cp.haut = r == 0 ? s.traits[HAUT] : plus_large(s.traits[HAUT], styles[std::size_t(r - 1)][std::size_t(col)].traits[BAS]);
                cp.bas = r + 1 < lignes ? plus_large(s.traits[BAS], styles[std::size_t(r + 1)][std::size_t(col)].traits[HAUT])
                                        : s.traits[BAS];
                if (col + 1 == colonnes)
                    lp.droite = s.traits[DROITE];
                const double droite = col + 1 == colonnes ? std::max(0.0, s.traits[DROITE].epaisseur)
                                                          : std::max({0.0, s.traits[DROITE].epaisseur,
                                                                      styles[std::size_t(r)][std::size_t(col + 1)].traits[GAUCHE].epaisseur});
                const double gauche = std::max(0.0, cp.gauche.epaisseur);
                // Half of each side line lies in the cell, the other half in its neighbour. A
                // column of 80 with paddings of 6 and 6 and lines of 1 on both sides leaves 80 -
                // 12 - 1 = 67 points. The floor of 1 keeps a positive line width when the paddings
                // eat up the column.
                const double interieur = std::max(1.0, largeurs[std::size_t(col)] - s.marges[GAUCHE] - s.marges[DROITE]
                                                           - (gauche + droite) / 2);
                QString texte = cel.texte_simple() ? cel.texte() : QString();
                // A figure keeps one line, at the size its column holds; so
                // does a text asked on one line where it holds at all.
                StyleCellule vu = s;
                bool chiffre = !texte.contains(QLatin1Char('\n')) && est_chiffre(texte);
                if (chiffre) {
                    // The smaller size goes into `vu` alone; `s` keeps the size and pitch asked
                    // for, from which the height of the row is reckoned.
                    vu.taille = taille_qui_tient(texte, s.taille, s.gras, s.italique, interieur, m_appareil);
                } else if (s.une_ligne && !texte.contains(QLatin1Char('\n'))) {
                    if (const auto t = taille_sur_une_ligne(texte, s.taille, s.gras, s.italique, interieur, m_appareil)) {
                        vu.taille = *t;
                        // From here on the text is treated as a figure, with no wrapping. When no
                        // size fits, the flag stays false and the text wraps at its own size.
                        chiffre = true;
                    }
                }
                const QFont f = police(vu.taille, vu.gras, vu.italique);
                texte = texte_imprimable(texte, f);
                if (!texte.isEmpty()) {
                    // A QTextLayout holds one paragraph and breaks its lines at U+2028, not at
                    // "\n". This comes after the tests above, which look for "\n".
                    texte.replace(QLatin1Char('\n'), QChar::LineSeparator);
                    auto lay = std::make_shared<QTextLayout>(texte, f, m_appareil);
                    QTextOption opt(s.horizontal);
                    opt.setWrapMode(chiffre ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
                    lay->setTextOption(opt);
                    // Keeps the shaped text after endLayout(), as the row is drawn later, when its
                    // page is painted.
                    lay->setCacheEnabled(true);
                    // On the row's baseline: where Qt puts a line of this
                    // size in a line of the row's pitch.
                    const double dy = decalage_ligne(vu);
                    int n = 0;
                    lay->beginLayout();
                    for (QTextLine l = lay->createLine(); l.isValid(); l = lay->createLine()) {
                        l.setLineWidth(interieur);
                        // Lines are set at the pitch of the row, not at their natural height: with
                        // a pitch of 12 and an offset of 2 they stand at 2, 14 and 26.
                        l.setPosition(QPointF(0, n * s.interligne + dy));
                        ++n;
                    }
                    lay->endLayout();
                    nb_lignes[std::size_t(col)] = std::max(1, n);
                    cp.texte = std::move(lay);
                }
                // As Qt places a cell's text: half the band, then that half
                // rounded to a whole point, then the padding.
                cp.origine = QPointF(gauche / 2 + std::round(gauche / 2) + s.marges[GAUCHE], 0.0);
                lp.cellules.push_back(std::move(cp));
            }
            // The row's height is known only now that all its cells are laid out: this loop takes
            // the tallest content and the thickest lines, and the next one places each cell's text
            // in that height. Two lines at a pitch of 12 with paddings of 3 and 3 need 30 points.
            for (int col = 0; col < colonnes; ++col) {
                const auto& s = st[std::size_t(col)];
                lp.contenu = std::max(lp.contenu, s.marges[HAUT] + nb_lignes[std::size_t(col)] * s.interligne + s.marges[BAS]);
                lp.bande_haut = std::max(lp.bande_haut, lp.cellules[std::size_t(col)].haut.epaisseur);
                lp.bande_bas = std::max(lp.bande_bas, lp.cellules[std::size_t(col)].bas.epaisseur);
            }
            for (int col = 0; col < colonnes; ++col) {
                const auto& s = st[std::size_t(col)];
                const double propre = nb_lignes[std::size_t(col)] * s.interligne;
                // What this cell leaves empty in the row: in a row of 30, one line of 12 with
                // paddings of 3 and 3 leaves 12. The text goes down by all of it at the bottom, by
                // 6 when centred, and stays put at the top.
                const double libre_v = std::max(0.0, lp.contenu - s.marges[HAUT] - s.marges[BAS] - propre);
                const double bande = lp.bande_haut;
                // The half band is rounded to a whole point, then the half itself is taken off: a
                // band of 1 gives 1 - 0.5, so the text starts half a point below its padding.
                double y = s.marges[HAUT] + std::round(bande / 2) - bande / 2;
                if (s.vertical & Qt::AlignBottom || !(s.vertical & (Qt::AlignTop | Qt::AlignVCenter)))
                    y += libre_v;
                else if (s.vertical & Qt::AlignVCenter)
                    y += libre_v / 2;
                lp.cellules[std::size_t(col)].origine.setY(y);
            }
            lp.fin_table = r + 1 == lignes;
            (r < entete ? tp.entete : tp.corps).push_back(int(m_lignes.size()));
            // The index noted just above is the place this push gives the row. The rows of all the
            // painted tables share this vector, so the indexes run on from one table to the next
            // and hold while rows are added at its end.
            m_lignes.push_back(std::move(lp));
        }
        // The rows go into blocks of the story's own: an empty one stands
        // where the table would, and each page's object gets a block of its
        // own once the story before it is laid out (Qt then draws a page by
        // its own blocks, where a table cell's flow would be walked whole
        // for every page).
        // After a neutral block, as a table Qt lays out: its space above
        // adds to the paragraph's before it.
        if (!libre)
            c.insertBlock(bloc_neutre(), caracteres_neutres());
        QTextBlockFormat ancre;
        ancre.setTopMargin(u(t.espace_avant));
        if (c.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            ancre.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.insertBlock(ancre, caracteres_neutres());
        // The anchor's block is taken: the next element opens a block of its own below it, and the
        // rows have their place between the two.
        libre = false;
        tp.ancre = c;
        // The story goes on at this very place: the anchor stays in its block.
        tp.ancre.setKeepPositionOnInsert(true);
        tp.espace_avant = t.espace_avant;
        tp.espace_apres = t.espace_apres;
        // The index of the table pushed on the next line. An index is used because the vector may
        // move its elements as it grows; the two statements must stay in this order.
        tableaux.emplace_back(tableaux_peints.size());
        tableaux_peints.push_back(std::move(tp));
    }

    const QFontMetricsF& metriques(const StyleCellule& s)
    {
        const auto cle = std::make_tuple(s.taille, s.gras, s.italique);
        auto it = m_metriques.find(cle);
        if (it == m_metriques.end())
            it = m_metriques.emplace(cle, QFontMetricsF(police(s.taille, s.gras, s.italique), m_appareil)).first;
        return it->second;
    }

    // Paragraphs, spaces, rules and pictures all get their block here. A free block, left by the
    // start, a table or a page break, is taken over with the new format; otherwise a block is
    // added. Without the reuse, an empty line would stand after each table and at the top of each
    // new page.
    static void nouveau_bloc(QTextCursor& c, bool& libre, const QTextBlockFormat& b, const QTextCharFormat& f)
    {
        if (libre) {
            // Only the block format: a free block's character format is the
            // marker of the table or cell before it, which holds that
            // table's or cell's own format. A page break asked for stays.
            QTextBlockFormat nb = b;
            if (c.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                nb.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.setBlockFormat(nb);
            libre = false;
        } else {
            c.insertBlock(b, f);
        }
    }

    void placer(QTextCursor& c, bool& libre, const Paragraphe& p)
    {
        const auto& s = p.style;
        nouveau_bloc(c, libre, format_bloc(s), format_caracteres(s.taille, s.gras, s.italique, s.couleur));
        inserer_segments(c, p);
    }

    void placer(QTextCursor& c, bool& libre, const Espace& e)
    {
        QTextBlockFormat b;
        nouveau_bloc(c, libre, b, caracteres_neutres());
        // One U+FFFC character stands for the space. Its format carries the size, which Qt asks
        // for through DessinPieces::intrinsicSize().
        c.insertText(QString(QChar::ObjectReplacementCharacter), format_objet(G_ESPACE, {e.largeur, e.hauteur}));
    }

    void placer_filet(QTextCursor& c, bool& libre, const Filet& f, double largeur)
    {
        QTextBlockFormat b;
        b.setAlignment(f.alignement);
        b.setTopMargin(u(f.espace_avant));
        b.setBottomMargin(u(f.espace_apres));
        nouveau_bloc(c, libre, b, caracteres_neutres());
        // A width in points wins over the share of the room: a share of 0.5 in 400 points gives
        // 200. Either way the rule is cut to the room just below.
        const double w = f.largeur_points ? *f.largeur_points : f.largeur * largeur;
        auto fmt = format_objet(G_FILET, {std::min(w, largeur), f.epaisseur});
        fmt.setProperty(P_COULEUR, f.couleur);
        fmt.setProperty(P_EXTREMITES, int(f.extremites));
        c.insertText(QString(QChar::ObjectReplacementCharacter), fmt);
    }

    void placer(QTextCursor& c, bool& libre, const Filet& f) { placer_filet(c, libre, f, m_largeur); }

    static void inserer_image(QTextCursor& c, const Image& i)
    {
        const QSizeF t = i.taille();
        // Nothing is inserted for a picture of empty size, but the block its caller opened for it
        // remains.
        if (t.isEmpty())
            return;
        auto fmt = format_objet(G_IMAGE, t);
        fmt.setProperty(P_IMAGE, image_pour_taille(i.image, t));
        // The object keeps the size `t` in points even when the picture in its format was scaled
        // down: that changes its pixels, not its place on the page.
        c.insertText(QString(QChar::ObjectReplacementCharacter), fmt);
    }

    void placer(QTextCursor& c, bool& libre, const Image& i)
    {
        QTextBlockFormat b;
        b.setAlignment(i.alignement);
        nouveau_bloc(c, libre, b, caracteres_neutres());
        inserer_image(c, i);
    }

    void placer(QTextCursor& c, bool& libre, const SautPage&)
    {
        // The break is a property of a new block, which is left free. The next paragraph takes
        // that block over, and nouveau_bloc copies the break into the new format; setBlockFormat()
        // would otherwise wipe it out.
        QTextBlockFormat b = bloc_neutre();
        b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.insertBlock(b, caracteres_neutres());
        libre = true;
    }

    void placer(QTextCursor& c, bool& libre, const Tableau& t)
    {
        // The painted way records the table in `tableaux` itself and leaves the cursor in the
        // anchor's block; the Qt way below leaves it on a free block after the table.
        if (peut_peindre(t)) {
            placer_peint(c, libre, t);
            return;
        }
        // An empty neutral block stands before the table, either the free one or one added here.
        // arrondir() steps back to it to find where the rows start.
        if (!libre)
            c.insertBlock(bloc_neutre(), caracteres_neutres());
        QTextTable* table = inserer_tableau(c, t, m_largeur);
        c.setBlockFormat(bloc_neutre());
        libre = true;
        // A table without rows or columns gives null: it is not listed, and nothing is cut or
        // rounded for it later.
        if (table)
            tableaux.emplace_back(table);
        if (table && t.rayon_coins > 0) {
            Arrondi a{table, t.rayon_coins, {}, m_marges_bords.first, m_marges_bords.second};
            const int lignes = int(t.lignes.size());
            const int colonnes = t.nombre_colonnes();
            for (const auto& cmd : t.commandes) {
                auto norm = [](int v, int n) { return v < 0 ? n + v : v; };
                // Just a frame around the whole table can follow the rounded corners; a frame
                // around some of its cells is passed over. With 3 columns, an end of -1 becomes 2
                // and equals colonnes - 1. Of several such frames the last one is kept, as when
                // styles are replayed.
                if (cmd.type == CommandeStyle::Type::Cadre && norm(cmd.debut.x(), colonnes) == 0 && norm(cmd.debut.y(), lignes) == 0
                    && norm(cmd.fin.x(), colonnes) == colonnes - 1 && norm(cmd.fin.y(), lignes) == lignes - 1)
                    a.cadre = Trait{cmd.valeur, cmd.couleur};
            }
            arrondis.push_back(a);
        }
    }

    // Column widths: given ones kept, missing ones share what is left, all
    // narrowed together when the sum exceeds the room.
    static std::vector<double> largeurs_colonnes(const Tableau& t, int n, double dispo, const std::vector<double>& requis)
    {
        // -1 marks a column without a given width; a width of 0 or less in the table counts as not
        // given.
        std::vector<double> w(std::size_t(n), -1.0);
        double fixe = 0.0;
        int libres = 0;
        for (int i = 0; i < n; ++i) {
            if (std::size_t(i) < t.largeurs.size() && t.largeurs[std::size_t(i)] > 0) {
                w[std::size_t(i)] = t.largeurs[std::size_t(i)];
                fixe += w[std::size_t(i)];
            } else {
                ++libres;
            }
        }
        if (libres > 0) {
            // With 500 points of room, 200 of them given and two columns missing, each takes (500
            // - 200) / 2 = 150. A missing column gets at least 24 points, even when the given ones
            // leave no room; the total may then exceed the room and is brought back below.
            const double part = std::max(24.0, (dispo - fixe) / libres);
            for (auto& x : w)
                if (x < 0)
                    x = part;
        }
        double total = 0.0;
        for (double x : w)
            total += x;
        if (total > dispo && total > 0) {
            // Narrowed where there is room first: a column keeps what its
            // plain text needs on one line while others have slack.
            const double exces = total - dispo;
            double marge = 0.0;
            for (int i = 0; i < n; ++i)
                marge += std::max(0.0, w[std::size_t(i)] - requis[std::size_t(i)]);
            // Enough slack for the whole excess: each column gives in proportion to its own.
            // Widths of 300 and 300 in 500, needing 280 and 100, have slacks of 20 and 200: they
            // lose 9.1 and 90.9 and end at 290.9 and 209.1. The excess is above 0 here, so the
            // slack that divides is too.
            if (marge >= exces) {
                for (int i = 0; i < n; ++i) {
                    auto& x = w[std::size_t(i)];
                    x -= exces * std::max(0.0, x - requis[std::size_t(i)]) / marge;
                }
            } else {
                // Not enough slack: every column shrinks by the same factor, below what its text
                // needs if it must. Widths of 400 and 200 in 300 points become 200 and 100.
                const double k = dispo / total;
                for (auto& x : w)
                    x *= k;
            }
        }
        return w;
    }

    // What each column's plain text needs on one line, paddings included.
    std::vector<double> largeurs_requises(const Tableau& t, int colonnes,
                                          const std::vector<std::vector<StyleCellule>>& styles)
    {
        // Stays at 0 for a column without plain text, which can then give up all its width when
        // the table is narrowed. Texts are measured at the size of the style, before a figure is
        // made smaller, and a text of several lines counts for its longest one.
        std::vector<double> requis(std::size_t(colonnes), 0.0);
        for (std::size_t r = 0; r < t.lignes.size(); ++r) {
            const auto& ligne = t.lignes[r];
            for (std::size_t c = 0; c < ligne.size() && c < std::size_t(colonnes); ++c) {
                if (!ligne[c].texte_simple() || ligne[c].texte().isEmpty())
                    continue;
                const auto& s = styles[r][c];
                const QFontMetricsF& fm = metriques(s);
                double large = 0.0;
                for (const QString& morceau : ligne[c].texte().split(QLatin1Char('\n')))
                    large = std::max(large, fm.horizontalAdvance(morceau));
                requis[c] = std::max(requis[c], large + s.marges[GAUCHE] + s.marges[DROITE] + 1.0);
            }
        }
        return requis;
    }

    // Replays the table's commands, in their order, over a grid of default styles with one entry
    // for each cell, so that the last command on a cell wins. Merges are handed back through
    // `fusions` instead. Static and without any drawing, it serves both ways of laying a table
    // out.
    static std::vector<std::vector<StyleCellule>> resoudre_styles(const Tableau& t, int lignes, int colonnes,
                                                                  std::vector<std::array<int, 4>>& fusions)
    {
        std::vector<std::vector<StyleCellule>> st(std::size_t(lignes), std::vector<StyleCellule>(static_cast<std::size_t>(colonnes)));
        auto norm = [](int v, int n) { return v < 0 ? n + v : v; };
        using T = CommandeStyle::Type;
        for (const auto& cmd : t.commandes) {
            // Ends are made absolute, then cut to the table: in 5 rows, -1 is row 4, and a range
            // from 2 to 9 stops at 4. A command wholly past the table, rows 7 to 9 of 5, ends with
            // r1 below r0 and is skipped.
            const int c0 = std::max(0, norm(cmd.debut.x(), colonnes));
            const int r0 = std::max(0, norm(cmd.debut.y(), lignes));
            const int c1 = std::min(colonnes - 1, norm(cmd.fin.x(), colonnes));
            const int r1 = std::min(lignes - 1, norm(cmd.fin.y(), lignes));
            if (c1 < c0 || r1 < r0)
                continue;
            if (cmd.type == T::Fusion) {
                // Kept as first row, first column, number of rows, number of columns, the order
                // mergeCells() takes. From (1, 0) to (3, 0) it is {0, 1, 1, 3}.
                fusions.push_back({r0, c0, r1 - r0 + 1, c1 - c0 + 1});
                continue;
            }
            const Trait trait{cmd.valeur, cmd.couleur};
            for (int r = r0; r <= r1; ++r) {
                for (int c = c0; c <= c1; ++c) {
                    auto& s = st[std::size_t(r)][std::size_t(c)];
                    switch (cmd.type) {
                    // The mask keeps the horizontal part alone, so a combined alignment passed
                    // here leaves the vertical one as it was; the next case does the reverse.
                    case T::Alignement: s.horizontal = cmd.alignement & Qt::AlignHorizontal_Mask; break;
                    case T::AlignementVertical: s.vertical = cmd.alignement & Qt::AlignVertical_Mask; break;
                    case T::Police:
                        s.gras = cmd.gras;
                        s.italique = cmd.italique;
                        if (cmd.valeur > 0)
                            s.taille = cmd.valeur;
                        break;
                    case T::TailleTexte: s.taille = cmd.valeur; break;
                    case T::Interligne: s.interligne = cmd.valeur; break;
                    case T::CouleurTexte: s.couleur = cmd.couleur; break;
                    case T::Fond: s.fond = cmd.couleur; break;
                    case T::FondsLignes:
                        // Colours are taken in turn from the range's first row, not the table's:
                        // two colours on rows 1 to 4 give the first one to rows 1 and 3. An empty
                        // list is passed over, as the modulo would divide by zero.
                        if (!cmd.couleurs.empty())
                            s.fond = cmd.couleurs[std::size_t(r - r0) % cmd.couleurs.size()];
                        break;
                    case T::MargeGauche: s.marges[GAUCHE] = cmd.valeur; break;
                    case T::MargeDroite: s.marges[DROITE] = cmd.valeur; break;
                    case T::MargeHaut: s.marges[HAUT] = cmd.valeur; break;
                    case T::MargeBas: s.marges[BAS] = cmd.valeur; break;
                    case T::Grille: s.traits = {trait, trait, trait, trait}; break;
                    case T::Cadre:
                        // Just the outer edges of the range: a cell in its middle gets no line.
                        // When the range is a single cell, all four tests hold and it gets the
                        // whole frame.
                        if (c == c0) s.traits[GAUCHE] = trait;
                        if (c == c1) s.traits[DROITE] = trait;
                        if (r == r0) s.traits[HAUT] = trait;
                        if (r == r1) s.traits[BAS] = trait;
                        break;
                    case T::GrilleInterieure:
                        // The reverse of the frame: the edges between two cells of the range, each
                        // set on both cells that share it. The outline keeps whatever earlier
                        // commands put there.
                        if (c > c0) s.traits[GAUCHE] = trait;
                        if (c < c1) s.traits[DROITE] = trait;
                        if (r > r0) s.traits[HAUT] = trait;
                        if (r < r1) s.traits[BAS] = trait;
                        break;
                    case T::LigneDessus: s.traits[HAUT] = trait; break;
                    case T::LigneDessous: s.traits[BAS] = trait; break;
                    case T::LigneAvant: s.traits[GAUCHE] = trait; break;
                    case T::LigneApres: s.traits[DROITE] = trait; break;
                    case T::UneLigne: s.une_ligne = true; break;
                    case T::Fusion: break;
                    }
                }
            }
        }
        return st;
    }

    // Neither top nor centre means bottom, the same default as in placer_peint.
    static QTextCharFormat::VerticalAlignment alignement_vertical(Qt::Alignment a)
    {
        if (a & Qt::AlignTop)
            return QTextCharFormat::AlignTop;
        if (a & Qt::AlignVCenter)
            return QTextCharFormat::AlignMiddle;
        return QTextCharFormat::AlignBottom;
    }

    static void trait_cellule(QTextTableCellFormat& f, Cote cote, const Trait& t)
    {
        // Such a line leaves the cell's format untouched; as the table's own border is 0, nothing
        // is drawn on that side.
        if (t.epaisseur <= 0 || !t.couleur.isValid())
            return;
        const QBrush b(t.couleur);
        switch (cote) {
        case GAUCHE:
            f.setLeftBorder(u(t.epaisseur));
            f.setLeftBorderBrush(b);
            f.setLeftBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            break;
        case DROITE:
            f.setRightBorder(u(t.epaisseur));
            f.setRightBorderBrush(b);
            f.setRightBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            break;
        case HAUT:
            f.setTopBorder(u(t.epaisseur));
            f.setTopBorderBrush(b);
            f.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            break;
        case BAS:
            f.setBottomBorder(u(t.epaisseur));
            f.setBottomBorderBrush(b);
            f.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            break;
        }
    }

    // Inserts the table at `c`; `c` is then on the block after it.
    QTextTable* inserer_tableau(QTextCursor& c, const Tableau& t, double dispo)
    {
        const int lignes = int(t.lignes.size());
        const int colonnes = t.nombre_colonnes();
        // Returns before touching the document: `c` has not moved and the caller gets null.
        if (lignes == 0 || colonnes == 0)
            return nullptr;
        std::vector<std::array<int, 4>> fusions;
        const auto styles = resoudre_styles(t, lignes, colonnes, fusions);
        const auto largeurs = largeurs_colonnes(t, colonnes, dispo, largeurs_requises(t, colonnes, styles));

        QTextTableFormat tf;
        tf.setBorder(0);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        // Neighbouring cells share one border, as the edges of the painted rows do. With separate
        // borders, the two lines of a shared edge would stand side by side.
        tf.setBorderCollapse(true);
        tf.setCellSpacing(0);
        tf.setCellPadding(0);
        tf.setMargin(0);
        tf.setTopMargin(u(t.espace_avant));
        tf.setBottomMargin(u(t.espace_apres));
        // Placed by its left margin: Qt's own centring misplaces a table
        // once lengths are scaled to the 72 dpi writer.
        const double decalage = decalage_tableau(t.alignement, largeurs, dispo);
        tf.setAlignment(Qt::AlignLeft);
        tf.setLeftMargin(u(decalage));

        // Qt repeats these rows at the top of each page the table runs on to.
        tf.setHeaderRowCount(std::clamp(t.lignes_entete, 0, lignes));
        QList<QTextLength> contraintes;
        for (double w : largeurs)
            contraintes << QTextLength(QTextLength::FixedLength, u(w));
        tf.setColumnWidthConstraints(contraintes);

        QTextTable* table = c.insertTable(lignes, colonnes, tf);
        m_marges_bords = {styles.front().front().marges[GAUCHE], styles.front().back().marges[DROITE]};
        for (int r = 0; r < lignes; ++r) {
            const auto& ligne = t.lignes[std::size_t(r)];
            double hauteur = 0.0;
            if (t.hauteurs_lignes.size() == 1)
                hauteur = t.hauteurs_lignes.front();
            else if (std::size_t(r) < t.hauteurs_lignes.size())
                hauteur = t.hauteurs_lignes[std::size_t(r)];
            for (int col = 0; col < colonnes; ++col) {
                // A copy, since a fixed height changes the paddings of this cell; `styles` stays
                // as the commands left it.
                StyleCellule s = styles[std::size_t(r)][std::size_t(col)];
                if (hauteur > 0 && std::size_t(col) < ligne.size())
                    completer_hauteur(s, ligne[std::size_t(col)], hauteur);
                QTextTableCell cell = table->cellAt(r, col);
                QTextTableCellFormat cf;
                cf.setLeftPadding(u(s.marges[GAUCHE]));
                cf.setRightPadding(u(s.marges[DROITE]));
                cf.setTopPadding(u(s.marges[HAUT]));
                cf.setBottomPadding(u(s.marges[BAS]));
                cf.setVerticalAlignment(alignement_vertical(s.vertical));
                if (s.fond.isValid())
                    cf.setBackground(s.fond);
                for (int cote = 0; cote < 4; ++cote)
                    trait_cellule(cf, Cote(cote), s.traits[std::size_t(cote)]);
                // The cell's format is the character format of its first
                // block's marker: set before the content (a nested table
                // would own that first character afterwards), and the
                // content never sets that block's character format.
                cell.setFormat(cf);
                if (std::size_t(col) < ligne.size()) {
                    // The paddings are taken off here, not the side lines: remplir_cellule
                    // subtracts those through bords() where it fits a text on one line.
                    const double interieur =
                        std::max(1.0, largeurs[std::size_t(col)] - s.marges[GAUCHE] - s.marges[DROITE]);
                    QTextCursor cc = cell.firstCursorPosition();
                    remplir_cellule(cc, ligne[std::size_t(col)], s, interieur);
                }
            }
        }
        // Merged once every cell is filled: after a merge, cellAt() gives the merged cell for each
        // place it covers, and the loop above would write into it several times.
        for (const auto& f : fusions)
            table->mergeCells(f[0], f[1], f[2], f[3]);
        // From the last position inside the table, the next block is the one that follows it,
        // where the caller goes on with the story.
        c = table->lastCursorPosition();
        c.movePosition(QTextCursor::NextBlock);
        return table;
    }

    // A fixed row height: the padding takes what the content leaves, on
    // the side the vertical alignment leaves free.
    static void completer_hauteur(StyleCellule& s, const Cellule& cel, double hauteur)
    {
        // The height of the content as far as it can be told before the layout: the line breaks
        // written in the text count, the wrapped ones do not. The height asked for is therefore a
        // minimum, and a text that wraps can make its row higher.
        double contenu = 0.0;
        if (cel.texte_simple()) {
            contenu = s.interligne * double(cel.texte().count(QLatin1Char('\n')) + 1);
        } else {
            for (const auto& piece : cel.pieces()) {
                if (const auto* p = std::get_if<Paragraphe>(&piece))
                    contenu += p->style.espace_avant + p->style.espace_apres
                               + p->style.interligne * double(p->texte_brut().count(QLatin1Char('\n')) + 1);
                else if (const auto* i = std::get_if<Image>(&piece))
                    contenu += i->taille().height();
                else if (const auto* e = std::get_if<Espace>(&piece))
                    contenu += e->hauteur;
            }
        }
        // For a height of 30, one line of 12 and paddings of 3 and 3, the rest is 12: at the
        // bottom the top padding becomes 15, when centred both become 9, at the top the bottom
        // padding becomes 15. Content already higher than the row changes nothing.
        const double reste = hauteur - s.marges[HAUT] - s.marges[BAS] - contenu;
        if (reste <= 0)
            return;
        if (s.vertical & Qt::AlignTop)
            s.marges[BAS] += reste;
        else if (s.vertical & Qt::AlignVCenter) {
            s.marges[HAUT] += reste / 2;
            s.marges[BAS] += reste / 2;
        } else {
            s.marges[HAUT] += reste;
        }
    }

    // Half of each side band: what a collapsed border takes of the cell.
    static double bords(const StyleCellule& s)
    {
        // Lines of 1 on the left and 0.5 on the right take 0.75 point. The floor at 0 keeps a
        // negative thickness from widening the room.
        return (std::max(0.0, s.traits[GAUCHE].epaisseur) + std::max(0.0, s.traits[DROITE].epaisseur)) / 2;
    }

    // A paragraph that is one figure: on one line, its runs drawn smaller
    // together where `largeur` cannot hold it at their size.
    void placer_chiffre(QTextCursor& c, bool& libre, const Paragraphe& p, double largeur)
    {
        const auto& st = p.style;
        // The room on the line without the paragraph's side indents, which its block keeps when
        // the figure is placed.
        const double place = largeur - st.retrait_gauche - st.retrait_droit;
        const double taille = taille_qui_tient(p.texte_brut(), st.taille, st.gras, st.italique, place, m_appareil);
        Paragraphe vu = p;
        // Runs with a size of their own follow by the same ratio: a paragraph of 10 brought down
        // to 8 gives k = 0.8, and its run of 12 becomes 9.6. Runs without one take the paragraph's
        // new size.
        const double k = st.taille > 0 ? taille / st.taille : 1.0;
        if (k < 1.0) {
            // The line keeps the pitch of the size asked for.
            if (vu.style.interligne <= 0)
                vu.style.interligne = st.taille * 1.2;
            vu.style.taille = taille;
            for (auto& seg : vu.segments)
                if (seg.taille)
                    seg.taille = *seg.taille * k;
        }
        placer(c, libre, vu);
        // Done after placer(), which sets the block's format itself. The cursor is still in the
        // paragraph's block, so its format is read back and completed rather than replaced.
        QTextBlockFormat b = c.blockFormat();
        b.setNonBreakableLines(true);
        c.setBlockFormat(b);
    }

    void remplir_cellule(QTextCursor& c, const Cellule& cel, const StyleCellule& s, double interieur)
    {
        // Plain text fills the cell's first block under the cell's style. Otherwise the pieces
        // follow one another below: paragraphs keep their own style, and pictures and nested
        // tables take the cell's horizontal alignment.
        if (cel.texte_simple()) {
            QTextBlockFormat b;
            b.setAlignment(s.horizontal);
            interligne_fixe(b, s.interligne);
            // A figure keeps one line, at the size its column holds; the
            // fixed line height keeps it on the row's baseline and pitch.
            double taille = s.taille;
            if (!cel.texte().contains(QLatin1Char('\n')) && est_chiffre(cel.texte())) {
                b.setNonBreakableLines(true);
                taille = taille_qui_tient(cel.texte(), s.taille, s.gras, s.italique, interieur - bords(s), m_appareil);
            } else if (s.une_ligne && !cel.texte().contains(QLatin1Char('\n'))) {
                if (const auto t = taille_sur_une_ligne(cel.texte(), s.taille, s.gras, s.italique, interieur - bords(s),
                                                        m_appareil)) {
                    b.setNonBreakableLines(true);
                    taille = *t;
                }
            }
            const QTextCharFormat f = format_caracteres(taille, s.gras, s.italique, s.couleur);
            c.setBlockFormat(b);
            const QString t = texte_imprimable(cel.texte(), f.font());
            if (!t.isEmpty())
                c.insertText(t, f);
            return;
        }
        // The cell's first block is empty, like that of a new document: the first piece takes it
        // over, and no blank line opens the cell.
        bool libre = true;
        c.setBlockFormat(bloc_neutre());
        for (const auto& piece : cel.pieces()) {
            if (const auto* p = std::get_if<Paragraphe>(&piece)) {
                if (est_chiffre(p->texte_brut()))
                    placer_chiffre(c, libre, *p, interieur - bords(s));
                else
                    placer(c, libre, *p);
            } else if (const auto* i = std::get_if<Image>(&piece)) {
                QTextBlockFormat b;
                b.setAlignment(s.horizontal);
                nouveau_bloc(c, libre, b, caracteres_neutres());
                Image ajustee = *i;
                // A picture wider than the cell gets the cell's width as the width of its box, and
                // taille() finds the scale again: 200 x 100 points in a cell of 120 become 120 x
                // 60. The height of the box is kept and still limits the picture.
                if (ajustee.taille().width() > interieur)
                    ajustee.boite = QSizeF(interieur, ajustee.boite.height());
                inserer_image(c, ajustee);
            } else if (const auto* e = std::get_if<Espace>(&piece)) {
                placer(c, libre, *e);
            } else if (const auto* t = std::get_if<std::shared_ptr<const Tableau>>(&piece)) {
                if (!*t)
                    continue;
                if (!libre)
                    c.insertBlock(bloc_neutre(), caracteres_neutres());
                // Copied because the cell's table is const and may be shared between cells. Its
                // own alignment gives way to the cell's.
                Tableau imbrique = **t;
                imbrique.alignement = s.horizontal;
                inserer_tableau(c, imbrique, interieur);
                // Back in the outer cell, on the block after the nested table.
                c.setBlockFormat(bloc_neutre());
                libre = true;
            }
        }
    }
};

// The page of `m` as a device takes it: the whole sheet, no margin of its
// own (the story's margins are the root frame's).
QPageLayout page_entiere(const MiseEnPage& m)
{
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    // Less than one point of difference on both sides counts as the same sheet: 595.28 x 841.89 is
    // taken as A4. A device then gets the named format, turned for landscape; other sizes are
    // passed on exactly, as portrait.
    const auto proche = [](QSizeF a, QSizeF b) {
        return std::abs(a.width() - b.width()) < 1.0 && std::abs(a.height() - b.height()) < 1.0;
    };
    QPageLayout pl;
    if (proche(m.page, a4))
        pl = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
    else if (proche(m.page, a4.transposed()))
        pl = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(), QPageLayout::Point);
    else
        pl = QPageLayout(QPageSize(m.page, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                         QMarginsF(), QPageLayout::Point);
    // The minimum goes first: setMargins() refuses margins below it.
    pl.setMinimumMargins(QMarginsF());
    pl.setMargins(QMarginsF());
    return pl;
}

// All that one layout needs, held together until its pages are painted. It is used in three steps:
// the constructor, construire(), then painting. `writer` is declared before `doc`, which measures
// on it, and so outlives it. The drawing callback keeps `this`, so the object must stay where it
// was made.
struct Mise {
    QPdfWriter writer;
    QTextDocument doc;
    std::vector<Arrondi> arrondis;
    std::vector<LignePeinte> lignes;
    std::vector<TableauPeint> peints;
    std::vector<std::variant<QTextTable*, std::size_t>> tableaux;
    std::vector<Morceau> morceaux;

    // Rounds the corners of the tables that ask for it, on the page whose
    // document band is `vue`: white corner pieces over the square ones,
    // then the rounded frame.
    void arrondir(QPainter& p, const QRectF& vue) const
    {
        // Runs for each page over all the rounded tables; those that do not lie wholly within this
        // page's band are passed over below.
        for (const auto& a : arrondis) {
            // The rows start where the block before the table lies; the
            // sides are those of the outer cells, paddings included.
            QTextCursor avant = a.table->firstCursorPosition();
            avant.movePosition(QTextCursor::PreviousBlock);
            const auto* l = doc.documentLayout();
            const double haut = l->blockBoundingRect(avant.block()).top() + a.table->format().topMargin() / facteur_qt();
            const double bas = haut + l->frameBoundingRect(a.table).height();
            const double gauche =
                l->blockBoundingRect(a.table->cellAt(0, 0).firstCursorPosition().block()).left() - a.marge_gauche;
            const double droite =
                l->blockBoundingRect(a.table->cellAt(0, a.table->columns() - 1).firstCursorPosition().block()).right()
                + a.marge_droite;
            const QRectF r(gauche, haut, droite - gauche, bas - haut);
            // A table split over two pages keeps its square corners.
            if (r.top() < vue.top() || r.bottom() > vue.bottom() || r.height() <= 0)
                continue;
            // The radius is at most half the shorter side: 10 on a table 12 points high becomes 6.
            const double k = std::min({a.rayon, r.width() / 2, r.height() / 2});
            QPainterPath coins;
            // One point larger all round: once the rounded shape is taken out, the four corners
            // and a thin rim remain, and painting them white covers what the square borders drew
            // outside the curve.
            coins.addRect(r.adjusted(-1, -1, 1, 1));
            QPainterPath arrondi;
            arrondi.addRoundedRect(r, k, k);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(coins.subtracted(arrondi), Qt::white);
            if (a.cadre.epaisseur > 0 && a.cadre.couleur.isValid()) {
                QPen pen(a.cadre.couleur);
                pen.setWidthF(a.cadre.epaisseur);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                // A pen is centred on its path: drawn half a thickness inside, the frame has its
                // outer edge on the table's edge. The radius shrinks as much: 8 with a frame of 1
                // becomes 7.5.
                const double d = a.cadre.epaisseur / 2;
                p.drawRoundedRect(r.adjusted(d, d, -d, -d), std::max(0.0, k - d), std::max(0.0, k - d));
            }
            p.restore();
        }
    }

    Mise(QIODevice& sortie, const MiseEnPage& m, const QString& titre) : writer(&sortie)
    {
        // At 72 dpi a unit of the device is one point, the unit of the story's lengths.
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("PelvorPOS 360"));
        if (!titre.isEmpty())
            writer.setTitle(titre);
        writer.setPageLayout(page_entiere(m));

        // No undo history: a document built once and painted would keep a record of each insertion
        // for nothing.
        doc.setUndoRedoEnabled(false);
        // Set before any content: Constructeur takes this device from the layout to measure its
        // texts.
        doc.documentLayout()->setPaintDevice(&writer);
        // A child of the document, which deletes it along with itself.
        auto* pieces = new DessinPieces(&doc);
        pieces->peindre_ligne = [this](QPainter& p, const QRectF& r, int k) {
            // `morceaux` is filled by placer_lignes after the content is in; an index outside it
            // draws nothing.
            if (k < 0 || std::size_t(k) >= morceaux.size())
                return;
            peindre_morceau(p, r, morceaux[std::size_t(k)], lignes);
        };
        // Ties the object type to its painter: from here on Qt asks `pieces` for the size and the
        // drawing of these characters.
        doc.documentLayout()->registerHandler(OBJET_PIECE, pieces);
        doc.setDefaultFont(police(10.0));
        doc.setDocumentMargin(0);
        QTextOption opt = doc.defaultTextOption();
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        doc.setDefaultTextOption(opt);
    }

    void construire(const MiseEnPage& m, const std::vector<Element>& histoire)
    {
        QTextFrameFormat ff = doc.rootFrame()->frameFormat();
        // The device has no margins, so the root frame carries them: a margin of 40 with a padding
        // of 6 puts the text 46 points from the edge.
        ff.setLeftMargin(u(m.marges.left() + m.rembourrage));
        ff.setRightMargin(u(m.marges.right() + m.rembourrage));
        ff.setTopMargin(u(m.marges.top() + m.rembourrage));
        ff.setBottomMargin(u(m.marges.bottom() + m.rembourrage));
        ff.setPadding(0);
        ff.setBorder(0);
        doc.rootFrame()->setFrameFormat(ff);
        {
            QTextCursor edition(&doc);
            // Groups all the insertions in one edit, so that Qt lays the document out at
            // endEditBlock() and not after each of them.
            edition.beginEditBlock();
            Constructeur constructeur(doc, m.largeur_utile(), lignes);
            constructeur.construire(histoire);
            // Taken over before the builder goes out of scope. The table pointers and the anchors
            // refer to `doc`, not to the builder, and stay good.
            arrondis = std::move(constructeur.arrondis);
            peints = std::move(constructeur.tableaux_peints);
            tableaux = std::move(constructeur.tableaux);
            edition.endEditBlock();
        }
        // Only now: a page size set before the content re-lays the whole
        // document out on every insertion.
        doc.setPageSize(m.page);
        // In story order: each table is cut into pages once what comes
        // before it, earlier tables included, is laid out.
        for (const auto& t : tableaux) {
            if (const auto* qt = std::get_if<QTextTable*>(&t)) {
                // Qt lays out again only the table a moved row is in: what
                // follows it is laid out anew, or it keeps its old place.
                if (garder_lignes_entieres(doc, m, *qt))
                    doc.markContentsDirty((*qt)->lastPosition(), doc.characterCount() - (*qt)->lastPosition());
            } else {
                placer_lignes(doc, m, peints[std::get<std::size_t>(t)], lignes, morceaux);
            }
        }
    }
};

Resultat echec(const QString& message)
{
    Resultat r;
    r.message = message;
    return r;
}

QString affiche(const QString& chemin)
{
    return QDir::toNativeSeparators(chemin);
}

} // namespace

namespace {

// Paints the laid-out pages of `mise` with `p`, in points from each page's
// top-left corner, with `d`'s page callbacks; `nouvelle_page` starts each
// page after the first. False when the device would not take a page.
bool peindre_pages(const Document& d, QPainter& p, const Mise& mise, const std::function<bool()>& nouvelle_page)
{
    const MiseEnPage& mise_en_page = d.mise_en_page;
    // At least one page is painted, so an empty story still gives a sheet with its background and
    // page callback.
    const int pages = std::max(1, mise.doc.pageCount());
    const double h = mise_en_page.pas_des_pages();
    const double w = mise_en_page.page.width();
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !nouvelle_page())
            return false;
        if (d.arriere_plan) {
            // Saved and restored around each callback, so that a pen, a clip or a scale set there
            // does not reach the text drawn after it.
            p.save();
            d.arriere_plan(p, InfoPage{i + 1, pages, mise_en_page});
            p.restore();
        }
        p.save();
        // The document's pages lie one below the other: with a step of 800, the third page (i = 2)
        // is the band from 1600 to 2400, and the painter is moved up by 1600 to bring it to the
        // top of the sheet.
        const QRectF vue(0, i * h, w, h);
        p.translate(0, -i * h);
        p.setClipRect(vue);
        // The painter's clip cuts what sticks out of the band; this one tells Qt's layout which
        // part to draw, so that it can skip the rest.
        ctx.clip = vue;
        mise.doc.documentLayout()->draw(&p, ctx);
        // After the text, since its white corners must cover the square ones, and before
        // restore(), as it works in the document's coordinates.
        mise.arrondir(p, vue);
        p.restore();
        const RappelPage& rappel = i == 0 ? d.sur_premiere_page : d.sur_pages_suivantes;
        if (rappel) {
            p.save();
            rappel(p, InfoPage{i + 1, pages, mise_en_page});
            p.restore();
        }
    }
    return true;
}

} // namespace

Resultat Document::peindre(QIODevice& sortie) const
{
    // Whatever is thrown while building or painting comes back as a failed result with a message:
    // callers read `ok` and need no handler of their own.
    try {
        Mise mise(sortie, mise_en_page, titre);
        mise.construire(mise_en_page, histoire);
        QPainter p;
        if (!p.begin(&mise.writer) || !peindre_pages(*this, p, mise, [&] { return mise.writer.newPage(); })) {
            p.end();
            return echec(QStringLiteral("Le document PDF n'a pas pu être préparé."));
        }
        // end() finishes the file, so success is settled after it and not after the last page.
        if (!p.end())
            return echec(QStringLiteral("Le document PDF n'a pas pu être écrit."));
        Resultat r;
        r.ok = true;
        r.pages = std::max(1, mise.doc.pageCount());
        return r;
    } catch (const std::exception& e) {
        return echec(QStringLiteral("Erreur génération PDF : %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        return echec(QStringLiteral("Erreur génération PDF : erreur inconnue."));
    }
}

Resultat Document::imprimer(QPrinter& imprimante, const QString& nom_du_travail,
                            const ControleImpression& controle) const
{
    const bool vers_fichier = imprimante.outputFormat() != QPrinter::NativeFormat;
    const QString nom = vers_fichier ? imprimante.outputFileName() : imprimante.printerName();
    if (nom.isEmpty())
        return echec(QStringLiteral("Aucune imprimante n'est choisie : le document n'a pas été imprimé."));
    const auto refuse = [&](const QString& raison) {
        return echec(QStringLiteral("L'impression sur « %1 » a échoué : %2.").arg(QDir::toNativeSeparators(nom), raison));
    };
    // Made before the try block, so that the handler for all exceptions just returns it and builds
    // no message of its own.
    const Resultat rate = echec(QStringLiteral("L'impression sur « %1 » a échoué.").arg(QDir::toNativeSeparators(nom)));
    try {
        // Asked before a page is painted: a paused queue would take the
        // job and hold it, and only its state says so.
        if (const QString raison = controle.avant ? controle.avant() : QString(); !raison.isEmpty())
            return refuse(raison);
        // A file looked at as a save looks at it: Qt's PDF writer says
        // nothing of a file it cannot open.
        if (const QString refus = vers_fichier ? refus_du_fichier(nom, true) : QString(); !refus.isEmpty())
            return echec(refus);
        // Laid out on the PDF writer, as the PDF is: the printer gets the
        // very same pages, scaled from points to its dots.
        QBuffer tampon;
        // Serves the layout alone: no painter is opened on this writer, and the pages go to the
        // printer.
        tampon.open(QIODevice::WriteOnly);
        Mise mise(tampon, mise_en_page, titre);
        mise.construire(mise_en_page, histoire);
        imprimante.setDocName(nom_du_travail);
        // Puts the origin at the corner of the sheet, not of its printable area: the margins are
        // already part of the laid-out pages.
        imprimante.setFullPage(true);
        imprimante.setPageLayout(page_entiere(mise_en_page));
        QPainter p;
        if (!p.begin(&imprimante))
            return rate;
        // From points to dots: at 600 dpi the factor is 600 / 72, about 8.33, and a text 72 points
        // wide covers 600 dots.
        p.scale(imprimante.resolution() / 72.0, imprimante.resolution() / 72.0);
        const bool peint = peindre_pages(*this, p, mise, [&] { return imprimante.newPage(); });
        // Called even when a page was refused, so that the painter lets go of the printer before
        // the result is read.
        const bool fini = p.end();
        // Read at once: the answer to the job the painter's end sent is the
        // print system's last word on this thread only until its next call.
        if (const QString raison = controle.apres ? controle.apres() : QString(); !raison.isEmpty())
            return refuse(raison);
        // Looked at after `controle.apres`, so that a precise reason from the print system goes
        // before this general message.
        if (!fini || !peint || imprimante.printerState() == QPrinter::Error
            || imprimante.printerState() == QPrinter::Aborted)
            return rate;
        Resultat r;
        if (vers_fichier) {
            // A painter can end well with nothing written to the disk: a missing or empty file
            // counts as a failure.
            if (QFileInfo(nom).size() <= 0)
                return rate;
            r.chemin = nom;
        }
        r.ok = true;
        r.pages = std::max(1, mise.doc.pageCount());
        return r;
    } catch (...) {
        return rate;
    }
}

Resultat Document::ecrire(QIODevice& sortie) const
{
    return peindre(sortie);
}

// Lays out the whole story to count its pages, at about the cost of preparing the document, but
// paints nothing. An exception goes on to the caller, unlike in peindre().
int Document::compter_pages() const
{
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    Mise mise(tampon, mise_en_page, titre);
    mise.construire(mise_en_page, histoire);
    return std::max(1, mise.doc.pageCount());
}

// Gives an empty text when the folder is there or has been made, and a message to show otherwise.
QString preparer_dossier(const QString& chemin)
{
    const QString dossier = QFileInfo(chemin).absolutePath();
    if (QFileInfo(dossier).isDir())
        return {};
    // A file bearing the folder's name is refused before mkpath() is tried; mkpath() makes the
    // missing parent folders as well.
    if (QFileInfo::exists(dossier) || !QDir().mkpath(dossier))
        return QStringLiteral("Impossible de créer le dossier « %1 ».").arg(affiche(dossier));
    return {};
}

QString avec_suffixe(const QString& chemin, const QString& suffixe, Qt::CaseSensitivity casse)
{
    // "liste" with ".pdf" becomes "liste.pdf"; "LISTE.PDF" stays as it is when `casse` ignores
    // case and becomes "LISTE.PDF.pdf" when it does not.
    return chemin.endsWith(suffixe, casse) ? chemin : chemin + suffixe;
}

namespace {

QString ecriture_refusee(const QString& chemin)
{
    return QStringLiteral("Impossible d'écrire le fichier « %1 » : accès refusé ou dossier en lecture seule.")
        .arg(affiche(chemin));
}

} // namespace

// Gives the reason why a document cannot go to this path, or an empty text. It is not a mere
// question: the missing folder is made on the way. With `ouvrir` false the file itself is not
// tried.
QString refus_du_fichier(const QString& chemin, bool ouvrir)
{
    if (const QString dossier = preparer_dossier(chemin); !dossier.isEmpty())
        return dossier;
    if (QFileInfo(chemin).isDir())
        return QStringLiteral("« %1 » est un dossier : le document n'a pas été enregistré.").arg(affiche(chemin));
    if (!ouvrir)
        return {};
    // Opened to add nothing: the file keeps its bytes; one made here goes.
    QFile fichier(chemin);
    // Noted before the opening, which creates a missing file: only a file made by this test may be
    // removed after it.
    const bool existait = fichier.exists();
    // Append matters here: WriteOnly alone would empty an existing file.
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Append))
        return ecriture_refusee(chemin);
    fichier.close();
    if (!existait)
        fichier.remove();
    return {};
}

Resultat Document::enregistrer(const QString& chemin) const
{
    if (chemin.trimmed().isEmpty())
        return echec(QStringLiteral("Aucun fichier n'a été indiqué pour le document."));
    // The save's own file opens it: nothing to look at beforehand.
    if (const QString refus = refus_du_fichier(chemin, false); !refus.isEmpty())
        return echec(refus);
    // QSaveFile writes to a temporary file and puts it in place at commit(): a document that fails
    // halfway leaves an earlier file of the same name whole.
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return echec(ecriture_refusee(chemin));
    Resultat r = peindre(fichier);
    if (!r.ok) {
        // Gives up the temporary file, and the reason found by peindre() goes back to the caller
        // unchanged.
        fichier.cancelWriting();
        return r;
    }
    // The full disk or the file held by another program may show up just here, so the path is put
    // in the result after it.
    if (!fichier.commit())
        return echec(QStringLiteral("Le fichier « %1 » n'a pas pu être enregistré (disque plein, accès refusé ou "
                                    "fichier ouvert dans un autre programme).")
                         .arg(affiche(chemin)));
    r.chemin = chemin;
    return r;
}

double dessiner_paragraphe(QPainter& painter, const Paragraphe& p, double gauche, double bas, double largeur)
{
    // Laid out in points, as the pages are: on a printer the painter is
    // scaled from points to its dots, and the printer's own metrics would
    // lay the footer out a second time at its resolution.
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    // Set before the text goes in and the height is read, so that lines break at the same places
    // whatever device the painter is on.
    doc.documentLayout()->setPaintDevice(appareil_en_points());
    doc.setDocumentMargin(0);
    doc.setDefaultFont(police(p.style.taille));
    {
        QTextCursor c(&doc);
        c.setBlockFormat(format_bloc(p.style));
        c.setBlockCharFormat(format_caracteres(p.style.taille, p.style.gras, p.style.italique, p.style.couleur));
        inserer_segments(c, p);
    }
    // The width decides where the lines wrap, so it is set before the height is read.
    doc.setTextWidth(largeur);
    const double h = doc.size().height();
    painter.save();
    // `bas` is the bottom of the paragraph, which grows upwards: with a height of 24 and a bottom
    // at 800, it starts at 776. The height is returned so that the caller can place something
    // above it.
    painter.translate(gauche, bas - h);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&painter, ctx);
    painter.restore();
    return h;
}

} // namespace docs

#include "document.moc"
