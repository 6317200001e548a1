#include "docs/document.h"

#include "docs/chiffres.h"
#include "docs/police.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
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
#include <limits>
#include <map>
#include <numeric>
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
    segments.push_back(Segment{t, {}, {}, {}, {}});
    return *this;
}

Paragraphe& Paragraphe::gras(const QString& t)
{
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
    return texte(QStringLiteral("\n"));
}

QString Paragraphe::texte_brut() const
{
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
    lecteur.setAutoTransform(true);
    Image i{lecteur.read(), boite, alignement};
    if (!i.valide())
        return std::nullopt;
    return i;
}

Cellule::Cellule(const Tableau& t)
{
    m_pieces.emplace_back(std::make_shared<const Tableau>(t));
}

namespace {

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

CommandeStyle CommandeStyle::ligne(Type cote, QPoint d, QPoint f, double epaisseur, QColor couleur)
{
    auto c = commande(cote, d, f);
    c.valeur = epaisseur;
    c.couleur = couleur;
    return c;
}

CommandeStyle CommandeStyle::fusion(QPoint d, QPoint f)
{
    return commande(Type::Fusion, d, f);
}

Tableau::Tableau(std::vector<std::vector<Cellule>> l, std::vector<double> w, int entete)
    : lignes(std::move(l)), largeurs(std::move(w)), lignes_entete(entete)
{
}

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

// Rules, spacers and images are inline objects drawn by this handler: the
// pictures stay QImage (no QPixmap, so no GUI thread needed) and rules get
// their own colour, thickness and line ends.
constexpr int OBJET_PIECE = QTextFormat::UserObject + 71;
enum Propriete {
    P_GENRE = QTextFormat::UserProperty + 71,
    P_LARGEUR,
    P_HAUTEUR,
    P_IMAGE,
    P_COULEUR,
    P_EXTREMITES,
    P_LIGNE,
    P_BLANC_DE_PIED,   // the cell of a blank row put before a row a page's foot would split
};
enum Genre { G_ESPACE = 1, G_FILET, G_IMAGE, G_LIGNE };

class DessinPieces : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    // Paints the row of a long table whose index the object carries.
    std::function<void(QPainter&, const QRectF&, int)> peindre_ligne;

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& f) override
    {
        return {f.doubleProperty(P_LARGEUR), f.doubleProperty(P_HAUTEUR)};
    }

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
            pen.setWidthF(r.height());
            pen.setCapStyle(static_cast<Qt::PenCapStyle>(f.intProperty(P_EXTREMITES)));
            p->save();
            p->setPen(pen);
            const double y = r.center().y();
            p->drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
            p->restore();
            break;
        }
        default:
            break;
        }
    }
};

QTextCharFormat format_objet(Genre genre, QSizeF taille)
{
    QTextCharFormat f;
    f.setObjectType(OBJET_PIECE);
    f.setProperty(P_GENRE, int(genre));
    f.setProperty(P_LARGEUR, std::max(0.0, taille.width()));
    f.setProperty(P_HAUTEUR, std::max(0.0, taille.height()));
    // Bottom-aligned: the line is exactly as tall as the object.
    f.setVerticalAlignment(QTextCharFormat::AlignBottom);
    f.setFont(police(1.0));
    return f;
}

// A picture drawn much larger than needed would only swell the file: keep
// about 300 dpi at its printed size.
QImage image_pour_taille(const QImage& src, QSizeF taille)
{
    const QSize cible(int(std::ceil(taille.width() * 300.0 / 72.0)), int(std::ceil(taille.height() * 300.0 / 72.0)));
    if (cible.width() > 0 && cible.height() > 0 && src.width() > cible.width() * 3 / 2)
        return src.scaled(cible, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return src;
}

// A block that takes (almost) no room: Qt puts a block before and after
// every table; these must not add lines to the page.
QTextBlockFormat bloc_neutre()
{
    QTextBlockFormat b;
    b.setLineHeight(0.01, QTextBlockFormat::FixedHeight);
    b.setTopMargin(0);
    b.setBottomMargin(0);
    return b;
}

QTextCharFormat caracteres_neutres()
{
    QTextCharFormat c;
    c.setFont(police(1.0));
    return c;
}

// Qt reads the lengths of a text layout (line heights, margins, paddings,
// column widths, borders) as pixels at the platform's default dpi (96 on
// most) and scales them to the device: measured once against the 72 dpi
// writer, so that u(12) is 12 points on the page. Page sizes and inline
// objects are device units already.
double facteur_qt()
{
    static const double facteur = [] {
        QBuffer tampon;
        tampon.open(QIODevice::WriteOnly);
        QPdfWriter w(&tampon);
        w.setResolution(72);
        QTextDocument d;
        d.documentLayout()->setPaintDevice(&w);
        d.setDocumentMargin(0);
        QTextBlockFormat b;
        b.setLineHeight(100.0, QTextBlockFormat::FixedHeight);
        QTextCursor c(&d);
        c.setBlockFormat(b);
        c.insertText(QStringLiteral("a"));
        c.insertBlock(b);
        c.insertText(QStringLiteral("b"));
        d.setTextWidth(500);
        const double ecart = d.documentLayout()->blockBoundingRect(d.lastBlock()).top()
                             - d.documentLayout()->blockBoundingRect(d.firstBlock()).top();
        return ecart > 1.0 ? 100.0 / ecart : 1.0;
    }();
    return facteur;
}

// How far from the left edge a table of these column widths starts so that
// it stands as aligned in `dispo` points (flush left when it is wider).
double decalage_tableau(Qt::Alignment alignement, const std::vector<double>& largeurs, double dispo)
{
    double total = 0.0;
    for (double w : largeurs)
        total += w;
    const double reste = std::max(0.0, dispo - total);
    if (alignement & Qt::AlignHCenter)
        return reste / 2;
    if (alignement & Qt::AlignRight)
        return reste;
    return 0.0;
}

double u(double points)
{
    return points * facteur_qt();
}

void interligne_fixe(QTextBlockFormat& b, double points)
{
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
        const QTextCharFormat f = format_caracteres(seg.taille.value_or(s.taille), seg.gras.value_or(s.gras),
                                                    seg.italique.value_or(s.italique),
                                                    seg.couleur.isValid() ? seg.couleur : s.couleur);
        const QString t = texte_imprimable(seg.texte, f.font());
        if (!t.isEmpty())
            c.insertText(t, f);
    }
}

struct Trait {
    double epaisseur = 0.0;
    QColor couleur;
};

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
};

enum Cote { GAUCHE = 0, DROITE = 1, HAUT = 2, BAS = 3 };

// A table whose corners are rounded once laid out.
struct Arrondi {
    QTextTable* table = nullptr;
    double rayon = 0.0;
    Trait cadre;
    double marge_gauche = 0.0;   // left padding of the first cell, right padding of the last
    double marge_droite = 0.0;
};

// A long table of plain text is not handed to QTextTable, whose layout and
// painting cost grows with every cell (seconds for a day of two thousand
// till movements): its rows are painted here with the look of the table's
// collapsed borders, cut into pages by the builder (a row is never split
// over two pages), the header rows repeated at the top of each page; each
// page of rows is one inline object.
constexpr std::size_t LIGNES_PEINTES_DES = 40;

struct CellulePeinte {
    std::shared_ptr<QTextLayout> texte;     // none: an empty cell
    QColor couleur;
    QColor fond;
    Trait gauche;                            // the band on the cell's left, collapsed with its neighbour's
    Trait haut;                              // the band above, collapsed with the row before
    Trait bas;                               // drawn when the row ends its table or its page
    QPointF origine;                         // of the text, from the cell's top-left corner
};

struct LignePeinte {
    std::vector<double> xs;                  // column edges from the object's left, one more than cells
    std::vector<CellulePeinte> cellules;
    Trait droite;                            // the last cell's right band
    double bande_haut = 0.0;
    double contenu = 0.0;                    // paddings and text
    double bande_bas = 0.0;
    bool fin_table = false;

    double hauteur() const { return bande_haut + contenu + (fin_table ? bande_bas : 0.0); }
};

void peindre_ligne(QPainter& p, const QRectF& rect, const LignePeinte& l, bool fermer)
{
    const auto bande = [&p](double x0, double x1, double y0, const Trait& t, bool horizontale, double y1) {
        if (t.epaisseur <= 0 || !t.couleur.isValid())
            return;
        if (horizontale)
            p.fillRect(QRectF(x0, y0, x1 - x0, t.epaisseur), t.couleur);
        else
            p.fillRect(QRectF(x0, y0, t.epaisseur, y1 - y0), t.couleur);
    };
    // The table's left edge on a whole point of the page, as Qt puts it.
    const double gauche = std::round(rect.left() + l.xs.front()) - l.xs.front();
    const QRectF r(gauche, rect.top(), rect.width(), rect.height());
    const double haut = r.top() + l.bande_haut;
    const double bas = haut + l.contenu;
    const std::size_t n = l.cellules.size();
    for (std::size_t c = 0; c < n; ++c) {
        const auto& cel = l.cellules[c];
        const double x0 = r.left() + l.xs[c];
        const double x1 = r.left() + l.xs[c + 1];
        if (cel.fond.isValid())
            p.fillRect(QRectF(x0 + std::max(0.0, cel.gauche.epaisseur), haut,
                              x1 - x0 - std::max(0.0, cel.gauche.epaisseur), l.contenu),
                       cel.fond);
    }
    for (std::size_t c = 0; c < n; ++c) {
        const auto& cel = l.cellules[c];
        const double x0 = r.left() + l.xs[c];
        const double x1 = r.left() + l.xs[c + 1] + (c + 1 == n ? std::max(0.0, l.droite.epaisseur) : 0.0);
        bande(x0, x1, r.top(), cel.haut, true, 0);
        bande(x0, 0, haut, cel.gauche, false, bas);
        if (fermer || l.fin_table)
            bande(x0, x1, bas, cel.bas, true, 0);
    }
    if (n > 0)
        bande(r.left() + l.xs[n], 0, haut, l.droite, false, bas);
    for (std::size_t c = 0; c < n; ++c) {
        const auto& cel = l.cellules[c];
        if (!cel.texte)
            continue;
        p.setPen(cel.couleur);
        cel.texte->draw(&p, QPointF(r.left() + l.xs[c], haut) + cel.origine);
    }
}

// The rows of one page of a long table, painted as one object: each row,
// and whether it closes the page (its bottom band drawn).
struct Morceau {
    std::vector<std::pair<int, bool>> lignes;
    double hauteur = 0.0;
};

// A table of the story waiting for its rows: they are cut into pages once
// the story before it is laid out.
struct TableauPeint {
    QTextTable* porteur = nullptr;           // the bare one-cell table that takes the rows
    std::vector<int> entete;                 // row indexes, repeated on each page
    std::vector<int> corps;
};

class Constructeur {
public:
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
        bool libre = true;
        for (const auto& e : histoire)
            std::visit([&](const auto& x) { placer(c, libre, x); }, e);
    }

private:
    QTextDocument& m_doc;
    double m_largeur;
    QPaintDevice* m_appareil;
    std::pair<double, double> m_marges_bords;
    std::map<std::tuple<double, bool, bool>, QFontMetricsF> m_metriques;
    std::vector<LignePeinte>& m_lignes;
    std::map<std::tuple<double, bool, bool, double>, double> m_decalages;

    // Where Qt puts the first line of a block of fixed line height: the
    // painted rows place their text as a table cell would.
    double decalage_ligne(const StyleCellule& s)
    {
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
        d.setTextWidth(1000);
        d.documentLayout()->documentSize();
        const QTextLayout* l = d.firstBlock().layout();
        const double y = l && l->lineCount() > 0 ? l->lineAt(0).y() : 0.0;
        return m_decalages.emplace(cle, y).first->second;
    }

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
        const double decalage = decalage_tableau(t.alignement, largeurs_exactes, m_largeur);
        // Qt puts a table and its columns on whole points: so do the rows.
        std::vector<double> largeurs = largeurs_exactes;
        for (double& w : largeurs)
            w = std::round(w);
        std::vector<double> xs{decalage};   // put on a whole point when painted
        for (double w : largeurs)
            xs.push_back(xs.back() + w);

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
        const int entete = std::clamp(t.lignes_entete, 0, lignes - 1);
        for (int r = 0; r < lignes; ++r) {
            const auto& ligne = t.lignes[std::size_t(r)];
            double fixe = 0.0;
            if (t.hauteurs_lignes.size() == 1)
                fixe = t.hauteurs_lignes.front();
            else if (std::size_t(r) < t.hauteurs_lignes.size())
                fixe = t.hauteurs_lignes[std::size_t(r)];
            LignePeinte lp;
            lp.xs = xs;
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
                cp.gauche = col == 0 ? s.traits[GAUCHE]
                                     : plus_large(s.traits[GAUCHE], styles[std::size_t(r)][std::size_t(col - 1)].traits[DROITE]);
                cp.haut = r == 0 ? s.traits[HAUT] : plus_large(s.traits[HAUT], styles[std::size_t(r - 1)][std::size_t(col)].traits[BAS]);
                cp.bas = r + 1 < lignes ? plus_large(s.traits[BAS], styles[std::size_t(r + 1)][std::size_t(col)].traits[HAUT])
                                        : s.traits[BAS];
                if (col + 1 == colonnes)
                    lp.droite = s.traits[DROITE];
                const double droite = col + 1 == colonnes ? std::max(0.0, s.traits[DROITE].epaisseur)
                                                          : std::max({0.0, s.traits[DROITE].epaisseur,
                                                                      styles[std::size_t(r)][std::size_t(col + 1)].traits[GAUCHE].epaisseur});
                const double gauche = std::max(0.0, cp.gauche.epaisseur);
                const double interieur = std::max(1.0, largeurs[std::size_t(col)] - s.marges[GAUCHE] - s.marges[DROITE]
                                                           - (gauche + droite) / 2);
                QString texte = cel.texte_simple() ? cel.texte() : QString();
                // A figure keeps one line, at the size its column holds.
                StyleCellule vu = s;
                const bool chiffre = !texte.contains(QLatin1Char('\n')) && est_chiffre(texte);
                if (chiffre)
                    vu.taille = taille_qui_tient(texte, s.taille, s.gras, s.italique, interieur, m_appareil);
                const QFont f = police(vu.taille, vu.gras, vu.italique);
                texte = texte_imprimable(texte, f);
                if (!texte.isEmpty()) {
                    texte.replace(QLatin1Char('\n'), QChar::LineSeparator);
                    auto lay = std::make_shared<QTextLayout>(texte, f, m_appareil);
                    QTextOption opt(s.horizontal);
                    opt.setWrapMode(chiffre ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
                    lay->setTextOption(opt);
                    lay->setCacheEnabled(true);
                    // On the row's baseline: where Qt puts a line of this
                    // size in a line of the row's pitch.
                    const double dy = decalage_ligne(vu);
                    int n = 0;
                    lay->beginLayout();
                    for (QTextLine l = lay->createLine(); l.isValid(); l = lay->createLine()) {
                        l.setLineWidth(interieur);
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
            for (int col = 0; col < colonnes; ++col) {
                const auto& s = st[std::size_t(col)];
                lp.contenu = std::max(lp.contenu, s.marges[HAUT] + nb_lignes[std::size_t(col)] * s.interligne + s.marges[BAS]);
                lp.bande_haut = std::max(lp.bande_haut, lp.cellules[std::size_t(col)].haut.epaisseur);
                lp.bande_bas = std::max(lp.bande_bas, lp.cellules[std::size_t(col)].bas.epaisseur);
            }
            for (int col = 0; col < colonnes; ++col) {
                const auto& s = st[std::size_t(col)];
                const double propre = nb_lignes[std::size_t(col)] * s.interligne;
                const double libre_v = std::max(0.0, lp.contenu - s.marges[HAUT] - s.marges[BAS] - propre);
                const double bande = lp.bande_haut;
                double y = s.marges[HAUT] + std::round(bande / 2) - bande / 2;
                if (s.vertical & Qt::AlignBottom || !(s.vertical & (Qt::AlignTop | Qt::AlignVCenter)))
                    y += libre_v;
                else if (s.vertical & Qt::AlignVCenter)
                    y += libre_v / 2;
                lp.cellules[std::size_t(col)].origine.setY(y);
            }
            lp.fin_table = r + 1 == lignes;
            (r < entete ? tp.entete : tp.corps).push_back(int(m_lignes.size()));
            m_lignes.push_back(std::move(lp));
        }
        // The rows go into the one cell of a bare table: Qt puts it where it
        // would put the table, and moves each page's object to its page.
        if (!libre)
            c.insertBlock(bloc_neutre(), caracteres_neutres());
        QTextTableFormat tf;
        tf.setBorder(0);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        tf.setBorderCollapse(true);
        tf.setCellSpacing(0);
        tf.setCellPadding(0);
        tf.setMargin(0);
        tf.setTopMargin(u(t.espace_avant));
        tf.setBottomMargin(u(t.espace_apres));
        tf.setAlignment(Qt::AlignLeft);
        tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, u(m_largeur))});
        QTextTable* porteur = c.insertTable(1, 1, tf);
        QTextCursor cc = porteur->cellAt(0, 0).firstCursorPosition();
        cc.setBlockFormat(QTextBlockFormat());
        tp.porteur = porteur;
        c = porteur->lastCursorPosition();
        c.movePosition(QTextCursor::NextBlock);
        c.setBlockFormat(bloc_neutre());
        libre = true;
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
        c.insertText(QString(QChar::ObjectReplacementCharacter), format_objet(G_ESPACE, {e.largeur, e.hauteur}));
    }

    void placer_filet(QTextCursor& c, bool& libre, const Filet& f, double largeur)
    {
        QTextBlockFormat b;
        b.setAlignment(f.alignement);
        b.setTopMargin(u(f.espace_avant));
        b.setBottomMargin(u(f.espace_apres));
        nouveau_bloc(c, libre, b, caracteres_neutres());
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
        if (t.isEmpty())
            return;
        auto fmt = format_objet(G_IMAGE, t);
        fmt.setProperty(P_IMAGE, image_pour_taille(i.image, t));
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
        QTextBlockFormat b = bloc_neutre();
        b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        c.insertBlock(b, caracteres_neutres());
        libre = true;
    }

    void placer(QTextCursor& c, bool& libre, const Tableau& t)
    {
        if (peut_peindre(t)) {
            placer_peint(c, libre, t);
            return;
        }
        if (!libre)
            c.insertBlock(bloc_neutre(), caracteres_neutres());
        QTextTable* table = inserer_tableau(c, t, m_largeur);
        c.setBlockFormat(bloc_neutre());
        libre = true;
        if (table)
            tableaux.emplace_back(table);
        if (table && t.rayon_coins > 0) {
            Arrondi a{table, t.rayon_coins, {}, m_marges_bords.first, m_marges_bords.second};
            const int lignes = int(t.lignes.size());
            const int colonnes = t.nombre_colonnes();
            for (const auto& cmd : t.commandes) {
                auto norm = [](int v, int n) { return v < 0 ? n + v : v; };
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
            if (marge >= exces) {
                for (int i = 0; i < n; ++i) {
                    auto& x = w[std::size_t(i)];
                    x -= exces * std::max(0.0, x - requis[std::size_t(i)]) / marge;
                }
            } else {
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

    static std::vector<std::vector<StyleCellule>> resoudre_styles(const Tableau& t, int lignes, int colonnes,
                                                                  std::vector<std::array<int, 4>>& fusions)
    {
        std::vector<std::vector<StyleCellule>> st(std::size_t(lignes), std::vector<StyleCellule>(static_cast<std::size_t>(colonnes)));
        auto norm = [](int v, int n) { return v < 0 ? n + v : v; };
        using T = CommandeStyle::Type;
        for (const auto& cmd : t.commandes) {
            const int c0 = std::max(0, norm(cmd.debut.x(), colonnes));
            const int r0 = std::max(0, norm(cmd.debut.y(), lignes));
            const int c1 = std::min(colonnes - 1, norm(cmd.fin.x(), colonnes));
            const int r1 = std::min(lignes - 1, norm(cmd.fin.y(), lignes));
            if (c1 < c0 || r1 < r0)
                continue;
            if (cmd.type == T::Fusion) {
                fusions.push_back({r0, c0, r1 - r0 + 1, c1 - c0 + 1});
                continue;
            }
            const Trait trait{cmd.valeur, cmd.couleur};
            for (int r = r0; r <= r1; ++r) {
                for (int c = c0; c <= c1; ++c) {
                    auto& s = st[std::size_t(r)][std::size_t(c)];
                    switch (cmd.type) {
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
                        if (!cmd.couleurs.empty())
                            s.fond = cmd.couleurs[std::size_t(r - r0) % cmd.couleurs.size()];
                        break;
                    case T::MargeGauche: s.marges[GAUCHE] = cmd.valeur; break;
                    case T::MargeDroite: s.marges[DROITE] = cmd.valeur; break;
                    case T::MargeHaut: s.marges[HAUT] = cmd.valeur; break;
                    case T::MargeBas: s.marges[BAS] = cmd.valeur; break;
                    case T::Grille: s.traits = {trait, trait, trait, trait}; break;
                    case T::Cadre:
                        if (c == c0) s.traits[GAUCHE] = trait;
                        if (c == c1) s.traits[DROITE] = trait;
                        if (r == r0) s.traits[HAUT] = trait;
                        if (r == r1) s.traits[BAS] = trait;
                        break;
                    case T::GrilleInterieure:
                        if (c > c0) s.traits[GAUCHE] = trait;
                        if (c < c1) s.traits[DROITE] = trait;
                        if (r > r0) s.traits[HAUT] = trait;
                        if (r < r1) s.traits[BAS] = trait;
                        break;
                    case T::LigneDessus: s.traits[HAUT] = trait; break;
                    case T::LigneDessous: s.traits[BAS] = trait; break;
                    case T::LigneAvant: s.traits[GAUCHE] = trait; break;
                    case T::LigneApres: s.traits[DROITE] = trait; break;
                    case T::Fusion: break;
                    }
                }
            }
        }
        return st;
    }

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
        if (lignes == 0 || colonnes == 0)
            return nullptr;
        std::vector<std::array<int, 4>> fusions;
        const auto styles = resoudre_styles(t, lignes, colonnes, fusions);
        const auto largeurs = largeurs_colonnes(t, colonnes, dispo, largeurs_requises(t, colonnes, styles));

        QTextTableFormat tf;
        tf.setBorder(0);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_None);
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
                    const double interieur =
                        std::max(1.0, largeurs[std::size_t(col)] - s.marges[GAUCHE] - s.marges[DROITE]);
                    QTextCursor cc = cell.firstCursorPosition();
                    remplir_cellule(cc, ligne[std::size_t(col)], s, interieur);
                }
            }
        }
        for (const auto& f : fusions)
            table->mergeCells(f[0], f[1], f[2], f[3]);
        c = table->lastCursorPosition();
        c.movePosition(QTextCursor::NextBlock);
        return table;
    }

    // A fixed row height: the padding takes what the content leaves, on
    // the side the vertical alignment leaves free.
    static void completer_hauteur(StyleCellule& s, const Cellule& cel, double hauteur)
    {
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
        return (std::max(0.0, s.traits[GAUCHE].epaisseur) + std::max(0.0, s.traits[DROITE].epaisseur)) / 2;
    }

    // A paragraph that is one figure: on one line, its runs drawn smaller
    // together where `largeur` cannot hold it at their size.
    void placer_chiffre(QTextCursor& c, bool& libre, const Paragraphe& p, double largeur)
    {
        const auto& st = p.style;
        const double place = largeur - st.retrait_gauche - st.retrait_droit;
        const double taille = taille_qui_tient(p.texte_brut(), st.taille, st.gras, st.italique, place, m_appareil);
        Paragraphe vu = p;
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
        QTextBlockFormat b = c.blockFormat();
        b.setNonBreakableLines(true);
        c.setBlockFormat(b);
    }

    void remplir_cellule(QTextCursor& c, const Cellule& cel, const StyleCellule& s, double interieur)
    {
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
            }
            const QTextCharFormat f = format_caracteres(taille, s.gras, s.italique, s.couleur);
            c.setBlockFormat(b);
            const QString t = texte_imprimable(cel.texte(), f.font());
            if (!t.isEmpty())
                c.insertText(t, f);
            return;
        }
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

struct Mise {
    QPdfWriter writer;
    QTextDocument doc;
    std::vector<Arrondi> arrondis;
    std::vector<LignePeinte> lignes;
    std::vector<TableauPeint> peints;
    std::vector<std::variant<QTextTable*, std::size_t>> tableaux;
    std::vector<Morceau> morceaux;

    // The cells that start in row `r` (not those spanning from above).
    static std::vector<QTextTableCell> cellules_de(QTextTable* t, int r)
    {
        std::vector<QTextTableCell> cellules;
        for (int col = 0; col < t->columns(); ++col) {
            const QTextTableCell cel = t->cellAt(r, col);
            if (cel.isValid() && cel.row() == r && cel.column() == col)
                cellules.push_back(cel);
        }
        return cellules;
    }

    // Where the content of row `r` of `t` starts and ends on the laid-out
    // story (its cells' first and last blocks), and where the row itself
    // starts (the first block of its tallest cell, less its padding).
    struct Etendue {
        double haut = std::numeric_limits<double>::max();
        double bas = std::numeric_limits<double>::lowest();
        double debut = std::numeric_limits<double>::max();
    };
    Etendue etendue_ligne(QTextTable* t, int r) const
    {
        const auto* l = doc.documentLayout();
        Etendue e;
        for (const QTextTableCell& cel : cellules_de(t, r)) {
            const double haut = l->blockBoundingRect(cel.firstCursorPosition().block()).top();
            e.haut = std::min(e.haut, haut);
            e.bas = std::max(e.bas, l->blockBoundingRect(cel.lastCursorPosition().block()).bottom());
            e.debut = std::min(e.debut, haut - cel.format().toTableCellFormat().topPadding() / facteur_qt());
        }
        return e;
    }

    // Each row's height (paddings included) where nothing cuts the story
    // into pages: the height it takes wherever it stands.
    struct LignesNaturelles {
        std::vector<double> hauteur;
        std::vector<bool> une_ligne;   // every cell holds one line: Qt moves it whole
    };

    static bool une_seule_ligne(const QTextTableCell& cel)
    {
        const QTextBlock b = cel.firstCursorPosition().block();
        return b == cel.lastCursorPosition().block() && b.layout()->lineCount() <= 1;
    }
    // A cell's content as its lines stack, whatever page they fall on:
    // every paragraph of the layer has a fixed line height.
    static double hauteur_des_lignes(const QTextTableCell& cel)
    {
        double h = 0.0;
        const QTextBlock fin = cel.lastCursorPosition().block();
        for (QTextBlock b = cel.firstCursorPosition().block(); b.isValid(); b = b.next()) {
            const QTextBlockFormat f = b.blockFormat();
            h += (f.topMargin() + f.bottomMargin()) / facteur_qt();
            const QTextLayout* lignes = b.layout();
            for (int i = 0; i < lignes->lineCount(); ++i)
                h += f.lineHeightType() == QTextBlockFormat::FixedHeight ? f.lineHeight() / facteur_qt()
                                                                           : lignes->lineAt(i).height();
            if (b == fin)
                break;
        }
        return h;
    }

    // Measured on the laid-out pages: a row is as high as from its start to
    // the next row's where that one follows it on its page; any other row
    // (the last, one before a page break, one the pages split) is summed
    // from its cells' lines, corrected by what the sum misses on the rows
    // read both ways (Qt's rounding of a row's place).
    LignesNaturelles mesurer_lignes(QTextTable* t, const std::function<bool(int)>& coupee) const
    {
        const double page = doc.pageSize().height();
        const int lignes = t->rows();
        std::vector<double> debut;
        std::vector<bool> coupees;
        for (int r = 0; r < lignes; ++r) {
            debut.push_back(etendue_ligne(t, r).debut);
            coupees.push_back(coupee(r));
        }
        LignesNaturelles n;
        std::vector<double> somme;
        double ecart = 0.0;
        int lues = 0;
        for (int r = 0; r < lignes; ++r) {
            double h = 0.0;
            bool une = true;
            for (const QTextTableCell& cel : cellules_de(t, r)) {
                const QTextTableCellFormat f = cel.format().toTableCellFormat();
                h = std::max(h, (f.topPadding() + f.bottomPadding() + f.topBorder() + f.bottomBorder()) / facteur_qt()
                                    + hauteur_des_lignes(cel));
                une = une && une_seule_ligne(cel);
            }
            somme.push_back(h);
            n.une_ligne.push_back(une);
            const std::size_t i = std::size_t(r);
            const bool suivie = r + 1 < lignes && !coupees[i] && !coupees[i + 1]
                                && std::floor(debut[i + 1] / page) == std::floor(debut[i] / page);
            n.hauteur.push_back(suivie ? debut[i + 1] - debut[i] : -1.0);
            if (suivie) {
                ecart += n.hauteur.back() - h;
                ++lues;
            }
        }
        if (lues > 0)
            ecart /= lues;
        for (std::size_t i = 0; i < n.hauteur.size(); ++i)
            if (n.hauteur[i] < 0)
                n.hauteur[i] = somme[i] + ecart;
        return n;
    }

    // The least top padding of the row's cells: how far past a page's foot
    // a blank before it may end while the row's first lines still start past
    // it (within 0.02 and 0.5 points).
    static double avance_sous_le_pied(QTextTable* t, int r)
    {
        double haut_min = std::numeric_limits<double>::max();
        for (const QTextTableCell& cel : cellules_de(t, r))
            haut_min = std::min(haut_min, cel.format().toTableCellFormat().topPadding() / facteur_qt());
        return std::clamp(haut_min / 2, 0.02, 0.5);
    }

    // The changes `modifier` makes, in one edit block: Qt lays the table out
    // once at its end, not at each of their steps.
    void en_un_bloc(const std::function<void()>& modifier)
    {
        QTextCursor bloc(&doc);
        bloc.beginEditBlock();
        modifier();
        bloc.endEditBlock();
    }

    static bool est_un_blanc(QTextTable* t, int r)
    {
        return t->cellAt(r, 0).format().boolProperty(P_BLANC_DE_PIED);
    }

    // A row of one cell across the table, without lines or background,
    // `hauteur` points high: the blank down to a page's foot.
    static void inserer_blanc(QTextTable* t, int r, double hauteur)
    {
        t->insertRows(r, 1);
        t->mergeCells(r, 0, 1, t->columns());
        QTextTableCell cel = t->cellAt(r, 0);
        QTextTableCellFormat f;
        f.setFont(police(1.0));   // its empty line takes (almost) no room
        f.setProperty(P_BLANC_DE_PIED, true);
        f.setTopPadding(u(std::max(0.0, hauteur)));
        f.setBottomPadding(0);
        f.setLeftPadding(0);
        f.setRightPadding(0);
        cel.setFormat(f);
        // Only the block's format: its character format is the cell's.
        QTextCursor c = cel.firstCursorPosition();
        c.setBlockFormat(bloc_neutre());
    }

    // Where the rows of a table meet the pages: the page's height, where a
    // page's content ends (from its top), and where the rows under the
    // repeated header begin on a page after the table's first.
    struct Pages {
        double hauteur = 0.0;
        double pied = 0.0;      // the foot Qt lays the table's cells against
        double corps = 0.0;
        LignesNaturelles n;

        Pages(const MiseEnPage& m, QTextTable* t, LignesNaturelles lignes) : n(std::move(lignes))
        {
            hauteur = m.page.height();
            // The table's top margin counts against the foot in Qt's layout.
            const double marge = t->format().topMargin() / facteur_qt();
            pied = hauteur - m.marges.bottom() - m.rembourrage - marge;
            const int entete = std::clamp(t->format().headerRowCount(), 0, t->rows());
            const double entete_haut = std::accumulate(n.hauteur.begin(), n.hauteur.begin() + entete, 0.0);
            corps = m.marges.top() + m.rembourrage + marge + entete_haut;
        }
        double pied_de(double y) const { return std::floor(y / hauteur) * hauteur + pied; }
        double corps_apres(double y) const { return (std::floor(y / hauteur) + 1) * hauteur + corps; }
    };

    // Where the rows will meet the pages' feet, from their natural heights:
    // a blank before each row that would be split (one not taller than a
    // page), all at once, so that Qt lays the table out once more, not once
    // a row. True when one was put.
    bool prevoir_les_blancs(QTextTable* t, const Pages& p)
    {
        const int entete = std::max(0, t->format().headerRowCount());
        const int lignes = t->rows();
        if (entete >= lignes)
            return false;
        const double corps_page = p.hauteur - (p.corps - std::floor(p.corps / p.hauteur) * p.hauteur)
                                  - (p.hauteur - p.pied);
        const LignesNaturelles& n = p.n;
        std::vector<std::pair<int, double>> blancs;
        double y = etendue_ligne(t, entete).debut;
        for (int r = entete; r < lignes; ++r) {
            const double haut = n.hauteur[std::size_t(r)];
            if (y + haut > p.pied_de(y) + 0.5 && haut <= corps_page && r > entete) {
                if (!n.une_ligne[std::size_t(r)])
                    blancs.emplace_back(r, p.pied_de(y) - y - avance_sous_le_pied(t, r));
                y = p.corps_apres(y);
            }
            y += haut;
        }
        // From the last: each insertion leaves the rows before it in place.
        en_un_bloc([&] {
            for (auto it = blancs.rbegin(); it != blancs.rend(); ++it)
                inserer_blanc(t, it->first, it->second);
        });
        return !blancs.empty();
    }

    // Each row of a table Qt lays out is drawn whole on one page: a row that
    // a page's foot would split starts the next page, under the header rows
    // Qt repeats there. Qt moves a row whole only when none of its cells'
    // first lines fits above the foot (a page break asked for inside a cell
    // moves that cell's text alone, and the row above would be stretched to
    // the foot), so a blank row is put before it, down to just short of the
    // foot: the row's first lines then start past it. The first row under
    // the header takes the whole table to the next page instead. The blanks
    // are foreseen from the rows' natural heights; a row the forecast missed
    // is mended once laid out, each at most once (Qt lays the whole table
    // out again after each): a row taller than a page stays where it is and
    // is split, its cells aligned to the top so that its figures stand on
    // its first page by its name. True when the table changed.
    bool garder_lignes_entieres(const MiseEnPage& m, QTextTable* t)
    {
        const double bas_page = m.page.height() - m.marges.bottom() - m.rembourrage;
        // A blank may reach a little past the foot: it draws nothing.
        const auto coupee = [&](int r) {
            if (est_un_blanc(t, r))
                return false;
            const Etendue e = etendue_ligne(t, r);
            return e.haut <= e.bas && e.bas > std::floor(e.haut / m.page.height()) * m.page.height() + bas_page + 0.5;
        };
        const Pages p(m, t, mesurer_lignes(t, coupee));
        bool deplace = prevoir_les_blancs(t, p);
        const int entete = std::max(0, t->format().headerRowCount());
        for (int r = entete; r < t->rows(); ++r) {
            if (!coupee(r))
                continue;
            deplace = true;
            const QTextTableFormat avant = t->format();
            if (r == entete) {
                QTextTableFormat f = avant;
                f.setPageBreakPolicy(f.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
                t->setFormat(f);
                if (!coupee(r))
                    continue;
                t->setFormat(avant);
            } else {
                const Etendue e = etendue_ligne(t, r);
                en_un_bloc([&] { inserer_blanc(t, r, p.pied_de(e.haut) - e.debut - avance_sous_le_pied(t, r)); });
                if (!coupee(r + 1)) {
                    ++r;
                    continue;
                }
                t->removeRows(r, 1);
            }
            en_un_bloc([&] {
                for (QTextTableCell& cel : cellules_de(t, r)) {
                    QTextTableCellFormat f = cel.format().toTableCellFormat();
                    f.setVerticalAlignment(QTextCharFormat::AlignTop);
                    cel.setFormat(f);
                }
            });
        }
        return deplace;
    }

    // Puts the rows of a long table after the laid-out story before it, one
    // object a page: a row that does not fit above the page's bottom (with
    // the band that closes it) starts the next page, under the header rows
    // again. Qt rounds a line up to a whole point: once a page, not a row.
    void placer_lignes(const MiseEnPage& m, const TableauPeint& t)
    {
        QTextCursor c = t.porteur->cellAt(0, 0).firstCursorPosition();
        const double h = m.page.height();
        const double haut_page = m.marges.top() + m.rembourrage;
        const double bas_page = h - m.marges.bottom() - m.rembourrage;
        // Qt starts a cell's page a little below the page's top: room kept.
        const double tolerance = 2.0;
        const double debut = doc.documentLayout()->blockBoundingRect(c.block()).top();
        int page = int(std::floor(debut / h));
        double haut = debut;          // top of the page's object

        const auto hauteur = [&](int i) { return lignes[std::size_t(i)].hauteur(); };
        double entete = 0.0;
        for (int i : t.entete)
            entete += hauteur(i);
        std::vector<Morceau> suite(1);
        for (int i : t.entete)
            suite.back().lignes.emplace_back(i, false);
        suite.back().hauteur = entete;
        for (std::size_t k = 0; k < t.corps.size(); ++k) {
            const int i = t.corps[k];
            const LignePeinte& l = lignes[std::size_t(i)];
            Morceau& courant = suite.back();
            const double fermeture = l.fin_table ? 0.0 : l.bande_bas;
            const bool tient = haut + std::ceil(courant.hauteur + l.hauteur() + fermeture) <= page * h + bas_page - tolerance;
            const bool rien_que_l_entete = courant.lignes.size() <= t.entete.size();
            if (!tient && !(rien_que_l_entete && haut <= page * h + haut_page + tolerance)) {
                ++page;
                haut = page * h + haut_page;
                // With nothing but the header yet, the header goes with the
                // first row; else the page is closed and the next one opens
                // under the header again.
                if (!rien_que_l_entete) {
                    courant.lignes.back().second = true;
                    suite.emplace_back();
                    for (int e : t.entete)
                        suite.back().lignes.emplace_back(e, false);
                    suite.back().hauteur = entete;
                }
            }
            suite.back().lignes.emplace_back(i, false);
            suite.back().hauteur += l.hauteur();
        }

        c.beginEditBlock();
        for (std::size_t k = 0; k < suite.size(); ++k) {
            if (k > 0)
                c.insertBlock(QTextBlockFormat(), caracteres_neutres());
            const double largeur = lignes[std::size_t(suite[k].lignes.front().first)].xs.back();
            auto fmt = format_objet(G_LIGNE, {largeur, suite[k].hauteur});
            fmt.setProperty(P_LIGNE, int(morceaux.size()));
            morceaux.push_back(std::move(suite[k]));
            c.insertText(QString(QChar::ObjectReplacementCharacter), fmt);
        }
        c.endEditBlock();
    }

    // Rounds the corners of the tables that ask for it, on the page whose
    // document band is `vue`: white corner pieces over the square ones,
    // then the rounded frame.
    void arrondir(QPainter& p, const QRectF& vue) const
    {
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
            const double k = std::min({a.rayon, r.width() / 2, r.height() / 2});
            QPainterPath coins;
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
                const double d = a.cadre.epaisseur / 2;
                p.drawRoundedRect(r.adjusted(d, d, -d, -d), std::max(0.0, k - d), std::max(0.0, k - d));
            }
            p.restore();
        }
    }

    Mise(QIODevice& sortie, const MiseEnPage& m, const QString& titre) : writer(&sortie)
    {
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("PelvorPOS 360"));
        if (!titre.isEmpty())
            writer.setTitle(titre);
        const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
        const auto proche = [](QSizeF a, QSizeF b) {
            return std::abs(a.width() - b.width()) < 1.0 && std::abs(a.height() - b.height()) < 1.0;
        };
        QPageLayout pl;
        if (proche(m.page, a4))
            pl = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
        else if (proche(m.page, a4.transposed()))
            pl = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(), QPageLayout::Point);
        else
            pl = QPageLayout(QPageSize(m.page, QPageSize::Point, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF(), QPageLayout::Point);
        pl.setMinimumMargins(QMarginsF());
        pl.setMargins(QMarginsF());
        writer.setPageLayout(pl);

        doc.setUndoRedoEnabled(false);
        doc.documentLayout()->setPaintDevice(&writer);
        auto* pieces = new DessinPieces(&doc);
        pieces->peindre_ligne = [this](QPainter& p, const QRectF& r, int k) {
            if (k < 0 || std::size_t(k) >= morceaux.size())
                return;
            double y = r.top();
            for (const auto& [i, ferme] : morceaux[std::size_t(k)].lignes) {
                const LignePeinte& l = lignes[std::size_t(i)];
                peindre_ligne(p, QRectF(r.left(), y, r.width(), l.hauteur()), l, ferme);
                y += l.hauteur();
            }
        };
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
        ff.setLeftMargin(u(m.marges.left() + m.rembourrage));
        ff.setRightMargin(u(m.marges.right() + m.rembourrage));
        ff.setTopMargin(u(m.marges.top() + m.rembourrage));
        ff.setBottomMargin(u(m.marges.bottom() + m.rembourrage));
        ff.setPadding(0);
        ff.setBorder(0);
        doc.rootFrame()->setFrameFormat(ff);
        {
            QTextCursor edition(&doc);
            edition.beginEditBlock();
            Constructeur constructeur(doc, m.largeur_utile(), lignes);
            constructeur.construire(histoire);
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
                if (garder_lignes_entieres(m, *qt))
                    doc.markContentsDirty((*qt)->lastPosition(), doc.characterCount() - (*qt)->lastPosition());
            } else {
                placer_lignes(m, peints[std::get<std::size_t>(t)]);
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

Resultat Document::peindre(QIODevice& sortie) const
{
    try {
        Mise mise(sortie, mise_en_page, titre);
        mise.construire(mise_en_page, histoire);
        const int pages = std::max(1, mise.doc.pageCount());
        const double h = mise_en_page.page.height();
        const double w = mise_en_page.page.width();

        QPainter p;
        if (!p.begin(&mise.writer))
            return echec(QStringLiteral("Le document PDF n'a pas pu être préparé."));
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        for (int i = 0; i < pages; ++i) {
            if (i > 0 && !mise.writer.newPage()) {
                p.end();
                return echec(QStringLiteral("Le document PDF n'a pas pu être préparé."));
            }
            if (arriere_plan) {
                p.save();
                arriere_plan(p, InfoPage{i + 1, pages, mise_en_page});
                p.restore();
            }
            p.save();
            const QRectF vue(0, i * h, w, h);
            p.translate(0, -i * h);
            p.setClipRect(vue);
            ctx.clip = vue;
            mise.doc.documentLayout()->draw(&p, ctx);
            mise.arrondir(p, vue);
            p.restore();
            const RappelPage& rappel = i == 0 ? sur_premiere_page : sur_pages_suivantes;
            if (rappel) {
                p.save();
                rappel(p, InfoPage{i + 1, pages, mise_en_page});
                p.restore();
            }
        }
        if (!p.end())
            return echec(QStringLiteral("Le document PDF n'a pas pu être écrit."));
        Resultat r;
        r.ok = true;
        r.pages = pages;
        return r;
    } catch (const std::exception& e) {
        return echec(QStringLiteral("Erreur génération PDF : %1").arg(QString::fromUtf8(e.what())));
    } catch (...) {
        return echec(QStringLiteral("Erreur génération PDF : erreur inconnue."));
    }
}

Resultat Document::ecrire(QIODevice& sortie) const
{
    return peindre(sortie);
}

int Document::compter_pages() const
{
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    Mise mise(tampon, mise_en_page, titre);
    mise.construire(mise_en_page, histoire);
    return std::max(1, mise.doc.pageCount());
}

QString preparer_dossier(const QString& chemin)
{
    const QString dossier = QFileInfo(chemin).absolutePath();
    if (QFileInfo(dossier).isDir())
        return {};
    if (QFileInfo::exists(dossier) || !QDir().mkpath(dossier))
        return QStringLiteral("Impossible de créer le dossier « %1 ».").arg(affiche(dossier));
    return {};
}

Resultat Document::enregistrer(const QString& chemin) const
{
    if (chemin.trimmed().isEmpty())
        return echec(QStringLiteral("Aucun fichier n'a été indiqué pour le document."));
    const QString dossier = preparer_dossier(chemin);
    if (!dossier.isEmpty())
        return echec(dossier);
    if (QFileInfo(chemin).isDir())
        return echec(QStringLiteral("« %1 » est un dossier : le document n'a pas été enregistré.").arg(affiche(chemin)));
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return echec(QStringLiteral("Impossible d'écrire le fichier « %1 » : accès refusé ou dossier en lecture seule.")
                         .arg(affiche(chemin)));
    Resultat r = peindre(fichier);
    if (!r.ok) {
        fichier.cancelWriting();
        return r;
    }
    if (!fichier.commit())
        return echec(QStringLiteral("Le fichier « %1 » n'a pas pu être enregistré (disque plein, accès refusé ou "
                                    "fichier ouvert dans un autre programme).")
                         .arg(affiche(chemin)));
    r.chemin = chemin;
    return r;
}

double dessiner_paragraphe(QPainter& painter, const Paragraphe& p, double gauche, double bas, double largeur)
{
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    if (painter.device())
        doc.documentLayout()->setPaintDevice(painter.device());
    doc.setDocumentMargin(0);
    doc.setDefaultFont(police(p.style.taille));
    {
        QTextCursor c(&doc);
        c.setBlockFormat(format_bloc(p.style));
        c.setBlockCharFormat(format_caracteres(p.style.taille, p.style.gras, p.style.italique, p.style.couleur));
        inserer_segments(c, p);
    }
    doc.setTextWidth(largeur);
    const double h = doc.size().height();
    painter.save();
    painter.translate(gauche, bas - h);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&painter, ctx);
    painter.restore();
    return h;
}

} // namespace docs

#include "document.moc"
