#include "ui/widgets/ventes/nom_carte.h"

#include "ui/widgets/texte_en_bulle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOption>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace {

// A label reads a line break as one and a carriage return as a space; it
// measures a tab up to the next stop eight x's apart.
QString texte_a_poser(const QString& texte)
{
    QString t = texte;
    for (QChar& c : t) {
        if (c == u'\n')
            c = QChar::LineSeparator;
        else if (c == u'\r')
            c = u' ';
    }
    return t;
}

std::unique_ptr<QTextLayout> mise_en_page(const QString& texte, const QFont& police, QPaintDevice* support)
{
    auto mise = std::make_unique<QTextLayout>(texte, police, support);
    mise->setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setTabStopDistance(std::round(QFontMetricsF(mise->font()).horizontalAdvance(u'x') * 8));
    mise->setTextOption(option);
    mise->beginLayout();
    return mise;
}

struct Pose {
    qreal largeur = 0;
    qreal hauteur = 0;
};

// Breaks the text into lines `largeur` wide as the painter does for a
// word-wrapped text: each line on a whole pixel below the one above, the
// font's leading between them. With a `hauteur_max`, stops at the first line
// that reaches it, as a paint does (what lies below is clipped anyway, and
// the lines kept are what a centred text is centred on).
// The layout is left open: the lines of another width are broken in it
// again from its shaped text (a new layout would shape the text anew, most
// of the cost of a measure).
Pose poser(QTextLayout& mise, const QFontMetricsF& fm, qreal largeur, qreal hauteur_max = -1)
{
    Pose p;
    if (mise.text().isEmpty()) {
        p.hauteur = fm.height();
        return p;
    }
    mise.clearLayout();
    const qreal interligne = fm.leading();
    p.hauteur = -interligne;
    for (;;) {
        QTextLine ligne = mise.createLine();
        if (!ligne.isValid())
            break;
        ligne.setLineWidth(std::max<qreal>(0, largeur));
        p.hauteur = std::ceil(p.hauteur + interligne);
        ligne.setPosition(QPointF(0, p.hauteur));
        p.hauteur += ligne.ascent() + ligne.descent();
        p.largeur = std::max(p.largeur, ligne.naturalTextWidth());
        if (hauteur_max >= 0 && p.hauteur >= hauteur_max)
            break;
    }
    return p;
}

// Where a line placed by `poser` ends, as the lines' height is counted there.
qreal bas_de(const QTextLine& ligne)
{
    return ligne.y() + ligne.ascent() + ligne.descent();
}

// The lines of `mise` (broken, at their places) a rectangle of `place`
// holds: those whose whole height lies within it, up to the first one wider
// than it (a word longer than a line), one at least.
int lignes_tenues(const QTextLayout& mise, QSizeF place)
{
    int n = 0;
    while (n < mise.lineCount() && bas_de(mise.lineAt(n)) <= place.height() + 0.5) {
        ++n;
        if (mise.lineAt(n - 1).naturalTextWidth() > place.width() + 0.5)
            break;
    }
    return std::max(1, n);
}

// The text of `mise` goes on past its first `lignes` lines (the lines broken
// may stop there), or the last of them is wider than `largeur`.
bool coupe_apres(const QTextLayout& mise, int lignes, qreal largeur)
{
    const QTextLine derniere = mise.lineAt(lignes - 1);
    return !mise.text().mid(derniere.textStart() + derniere.textLength()).trimmed().isEmpty()
           || derniere.naturalTextWidth() > largeur + 0.5;
}

} // namespace

NomCarte::NomCarte(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
}

NomCarte::~NomCarte() = default;

void NomCarte::set_texte(const QString& texte)
{
    if (texte == m_texte)
        return;
    m_texte = texte;
    m_texte_pose = texte_a_poser(texte);
    oublier();
    updateGeometry();
    update();
}

void NomCarte::oublier()
{
    m_mesures.clear();
    m_mise.reset();
    m_peinte.reset();
    m_taille_voulue = QSize();
    m_taille_min = QSize();
}

void NomCarte::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        oublier();
        updateGeometry();
    }
    QWidget::changeEvent(e);
}

QSize NomCarte::encombrement(int largeur) const
{
    for (const Mesure& m : m_mesures)
        if (m.largeur == largeur)
            return m.taille;
    if (!m_mise)
        m_mise = mise_en_page(m_texte_pose, font(), nullptr);
    const Pose p = poser(*m_mise, QFontMetricsF(font()), largeur);
    const QSize taille(int(std::ceil(p.largeur)), int(std::ceil(p.hauteur)));
    m_mesures.push_back({largeur, taille});
    return taille;
}

QSize NomCarte::taille_pour(int largeur) const
{
    const QMargins marges = contentsMargins();
    const int bords = marges.left() + marges.right();
    const QFontMetrics fm = fontMetrics();
    // With no width given, a label looks for a width that does not make a
    // long name one long line: its text at 80 characters, then half, then a
    // quarter of that while the text still fills it.
    const bool chercher = largeur < 0;
    if (chercher)
        largeur = std::min(fm.averageCharWidth() * 80, maximumWidth());
    largeur -= bords;
    QSize br = encombrement(largeur);
    if (chercher && br.height() < 4 * fm.lineSpacing() && br.width() > largeur / 2)
        br = encombrement(largeur / 2);
    if (chercher && br.height() < 2 * fm.lineSpacing() && br.width() > largeur / 4)
        br = encombrement(largeur / 4);
    return (br + QSize(bords, marges.top() + marges.bottom())).expandedTo(minimumSize());
}

QSize NomCarte::sizeHint() const
{
    if (!m_taille_voulue.isValid())
        m_taille_voulue = taille_pour(-1);
    return m_taille_voulue;
}

QSize NomCarte::minimumSizeHint() const
{
    if (!m_taille_min.isValid()) {
        // One line high (no higher than the preferred size), and as wide as
        // the widest word.
        m_taille_min = QSize(taille_pour(0).width(), std::min(taille_pour(QWIDGETSIZE_MAX).height(), sizeHint().height()));
    }
    return m_taille_min;
}

int NomCarte::heightForWidth(int largeur) const
{
    return taille_pour(largeur).height();
}

void NomCarte::paintEvent(QPaintEvent*)
{
    if (m_texte.isEmpty())
        return;
    const QRect r = contentsRect();
    if (!m_peinte || m_peinte_pour != r.size()) {
        // The paint of a centred label draws a tab as a space, where its
        // measure went to the next stop.
        m_peinte = mise_en_page(QString(m_texte_pose).replace(u'\t', u' '), font(), this);
        // Broken as far as the rectangle holds: what lies below is never drawn.
        poser(*m_peinte, QFontMetricsF(font(), this), r.width(), r.height());
        m_peinte->endLayout();
        m_peinte_pour = r.size();
        m_lignes_tenues = lignes_tenues(*m_peinte, r.size());
        m_coupe = coupe_apres(*m_peinte, m_lignes_tenues, r.width());
    }
    const bool coupe = m_coupe;
    // Cut to the lines its place holds: the whole name in its tooltip.
    const QString bulle_de = coupe ? m_texte : QString();
    if (bulle_de != m_bulle_de) {
        m_bulle_de = bulle_de;
        setToolTip(texte_en_bulle(bulle_de));
    }
    QStyleOption opt;
    opt.initFrom(this);
    QPainter painter(this);
    painter.setPen(QPen(opt.palette.brush(foregroundRole()), painter.pen().widthF()));
    painter.setClipRect(r, Qt::IntersectClip);
    const QTextLine derniere = m_peinte->lineAt(m_lignes_tenues - 1);
    const qreal hauteur = bas_de(derniere);
    const qreal y = r.y() + (r.height() - hauteur) / 2;
    for (int i = 0; i < m_lignes_tenues - (coupe ? 1 : 0); ++i) {
        const QTextLine ligne = m_peinte->lineAt(i);
        ligne.draw(&painter, QPointF(r.x() + (r.width() - ligne.horizontalAdvance()) / 2, y));
    }
    if (coupe) {
        const QString fin = fin_coupee();
        const qreal x = r.x() + (r.width() - QFontMetricsF(font(), this).horizontalAdvance(fin)) / 2;
        painter.drawText(QPointF(x, y + derniere.y() + derniere.ascent()), fin);
    }
}

QString NomCarte::fin_coupee() const
{
    // The last line held ends with "…", over what the others leave.
    const QTextLine derniere = m_peinte->lineAt(m_lignes_tenues - 1);
    return QFontMetricsF(font(), this)
        .elidedText(m_peinte->text().mid(derniere.textStart()), Qt::ElideRight, m_peinte_pour.width());
}


