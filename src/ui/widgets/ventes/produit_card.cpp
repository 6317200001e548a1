#include "ui/widgets/ventes/produit_card.h"

#include "core/utils/stock_texte.h"

#include "core/db/models/produit.h"
#include "core/utils/devise_utils.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/produits/categories.h"
#include "ui/widgets/texte_en_bulle.h"
#include "ui/widgets/ventes/nom_carte.h"

#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int DUREE_PULSE_MS = 150;

QPixmap pixmap_icone(const QString& nom, const QString& couleur, int taille)
{
    const QString cle = QStringLiteral("vente_vendeur|%1|%2|%3").arg(nom, couleur, QString::number(taille));
    QPixmap p;
    if (!QPixmapCache::find(cle, &p)) {
        p = theme::icone(nom, couleur).pixmap(taille, taille);
        QPixmapCache::insert(cle, p);
    }
    return p;
}

} // namespace

// The stock line: its colour follows the stock at every change, which a
// style sheet per label would make costly (a search re-fills many cards).
// Measuring the emoji of every card's text (a fallback font) made the
// keystrokes that change which cards show miss a frame: the box is measured
// once per font, and only the figures after it when the text changes.
// The line asks for the whole stock's width, as a label would, up to the
// card's own (a wider wish, a packaging of hundreds of letters, made the
// card's layout take the height of the lines above), but can do with none:
// a stock wider than the card is cut at its end, never at its start, so
// that the count stays in view; what is drawn then ends in "…" and the
// whole stock is the card's tooltip.
class TexteStock : public QLabel {
public:
    using QLabel::QLabel;
    QColor couleur;

    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        const int entiere = int(std::ceil(largeur(m_entier, m_entier_mesure))) + m.left() + m.right();
        return {std::min(entiere, ProduitCard::LARGEUR_MAX), hauteur_ligne()};
    }
    QSize minimumSizeHint() const override
    {
        const QMargins m = contentsMargins();
        return {1 + m.left() + m.right(), hauteur_ligne()};
    }

    void montrer(const QString& texte)
    {
        if (texte == m_entier)
            return;
        m_entier = texte;
        couper();
        updateGeometry();
    }
    const QString& entier() const { return m_entier; }

protected:
    void changeEvent(QEvent* e) override
    {
        const bool police = e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange;
        if (police) {
            m_hauteur = -1;
            m_largeur_boite = -1;
            m_entier_mesure = m_dessin_mesure = Mesure();
        }
        QLabel::changeEvent(e);
        if (police)
            couper();
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QLabel::resizeEvent(e);
        couper();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(couleur);
        p.setFont(font());
        const QString t = text();
        const QRect r = contentsRect();
        if (!t.startsWith(BOITE) || alignment() != Qt::AlignCenter) {
            p.drawText(r, int(alignment()), t);
            return;
        }
        // The box is a colour glyph the font library decodes from a picture
        // at every paint (about a fifth of a search's keystroke that shows
        // other products): it is drawn once per font and colour and pasted
        // where the whole line would put it, the figures drawn beside it.
        const QString reste = t.mid(BOITE.size());
        const QFontMetricsF fm(font());
        const qreal largeur_boite = mesure_boite();
        const qreal x = r.left() + (r.width() - largeur(t, m_dessin_mesure)) / 2;
        const qreal y = r.top() + (r.height() - fm.height()) / 2;
        p.drawPixmap(QPointF(std::floor(x), y), pixmap_boite());
        p.drawText(QPointF(x + largeur_boite, y + fm.ascent()), reste);
    }

private:
    static constexpr QStringView BOITE = u"📦 ";

    int hauteur_ligne() const
    {
        if (m_hauteur < 0) {
            ensurePolished();
            const QMargins m = contentsMargins();
            m_hauteur = fontMetrics().height() + m.top() + m.bottom();
        }
        return m_hauteur;
    }

    // Until the card's layout gives the line its width there is nothing to
    // cut to: the whole text, cut at the first resize.
    void couper()
    {
        QString dessin = m_entier;
        if (testAttribute(Qt::WA_Resized) && largeur(m_entier, m_entier_mesure) > contentsRect().width()) {
            const bool boite = m_entier.startsWith(BOITE);
            const qreal place = contentsRect().width() - (boite ? mesure_boite() : 0);
            dessin = QFontMetricsF(font()).elidedText(boite ? m_entier.mid(BOITE.size()) : m_entier,
                                                      Qt::ElideRight, place);
            if (boite)
                dessin.prepend(BOITE);
        } else {
            m_dessin_mesure = m_entier_mesure;
        }
        setText(dessin);
        // The card holds the tooltip: a hover anywhere on it shows the whole
        // stock, in the tooltip's own look (the line's style sheet, which
        // names no widget, would make it transparent).
        QWidget* carte = parentWidget();
        const QString bulle_de = dessin == m_entier ? QString() : m_entier;
        if (carte && bulle_de != m_bulle_de) {
            m_bulle_de = bulle_de;
            carte->setToolTip(texte_en_bulle(bulle_de));
        }
    }

    // A line's width: the box as measured once, the figures after it as the
    // font lays them out, remembered for the whole stock and for what is
    // drawn (the layout and the paint ask again and again).
    struct Mesure {
        QString texte;
        qreal largeur = -1;
    };
    qreal largeur(const QString& t, Mesure& m) const
    {
        if (m.largeur < 0 || m.texte != t) {
            ensurePolished();
            m.texte = t;
            m.largeur = t.startsWith(BOITE) ? mesure_boite() + QFontMetricsF(font()).horizontalAdvance(t.mid(BOITE.size()))
                                            : QFontMetricsF(font()).horizontalAdvance(t);
        }
        return m.largeur;
    }

    // Measuring the box makes the font library decode its picture again
    // (the glyph cache keeps only the outlines' metrics): once per font.
    qreal mesure_boite() const
    {
        if (m_largeur_boite < 0)
            m_largeur_boite = QFontMetricsF(font()).horizontalAdvance(BOITE.toString());
        return m_largeur_boite;
    }

    QPixmap pixmap_boite() const
    {
        const qreal echelle = devicePixelRatioF();
        // A font without colour glyphs draws the box in the pen's colour.
        const QString cle =
            QStringLiteral("vente_vendeur|boite|%1|%2|%3").arg(font().key(), couleur.name(QColor::HexArgb)).arg(echelle);
        QPixmap boite;
        if (!QPixmapCache::find(cle, &boite)) {
            const QFontMetricsF fm(font());
            boite = QPixmap((QSizeF(fm.horizontalAdvance(BOITE.toString()), fm.height()) * echelle).toSize()
                            + QSize(1, 1));
            boite.setDevicePixelRatio(echelle);
            boite.fill(Qt::transparent);
            QPainter p(&boite);
            p.setPen(couleur);
            p.setFont(font());
            p.drawText(QPointF(0, fm.ascent()), BOITE.toString());
            p.end();
            QPixmapCache::insert(cle, boite);
        }
        return boite;
    }

    QString m_entier;
    mutable int m_hauteur = -1;
    QString m_bulle_de;   // the stock the card's tooltip was last written for
    mutable qreal m_largeur_boite = -1;
    mutable Mesure m_entier_mesure;
    mutable Mesure m_dessin_mesure;
};

// The price: one line that never wraps. A label measures its text three
// times for the layout (its preferred size, then its smallest at no width and
// at any width), which for one line are one size: measured once per price,
// as the label measures it.
class TextePrix : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override { return une_ligne() ? taille() : QLabel::sizeHint(); }
    QSize minimumSizeHint() const override { return une_ligne() ? taille() : QLabel::minimumSizeHint(); }

protected:
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange || e->type() == QEvent::ContentsRectChange)
            m_taille = QSize();
        QLabel::changeEvent(e);
    }

private:
    // A label that could wrap, or whose text is not one plain line, measures
    // as it does.
    bool une_ligne() const
    {
        return !wordWrap() && margin() == 0 && indent() <= 0 && frameWidth() == 0 && textFormat() != Qt::RichText
               && !text().contains(u'\n') && !text().contains(u'\t') && !Qt::mightBeRichText(text());
    }
    QSize taille() const
    {
        if (m_mesure != text() || !m_taille.isValid()) {
            ensurePolished();
            const QMargins m = contentsMargins();
            const int bords = m.left() + m.right();
            const QRect br = fontMetrics().boundingRect(0, 0, 2000 - bords, 2000, 0, text());
            m_taille = (br.size() + QSize(bords, m.top() + m.bottom())).expandedTo(minimumSize());
            m_mesure = text();
        }
        return m_taille;
    }
    mutable QString m_mesure;
    mutable QSize m_taille;
};

namespace vente_vendeur {

std::optional<double> prix_unite(const ChoixProduit& produit, const QString& unite)
{
    if (const auto u = Produit::trouver_unite(produit.unite, produit.prix, produit.sous_unites, unite))
        return u->prix;
    return std::nullopt;
}

} // namespace vente_vendeur

ProduitCard::ProduitCard(qint64 produit_id_, const QString& nom_, double prix_, double stock_base_,
                         const QString& categorie_, const QList<SousUniteEntree>& sous_unites_,
                         const QString& unite_base_, QWidget* parent)
    : QPushButton(parent)
    , produit_id(produit_id_)
    , nom(nom_)
    , prix(prix_)
    , stock_base(stock_base_)
    , categorie(categorie_)
    , sous_unites(sous_unites_)
    , unite_base(unite_base_)
{
    setup_ui();
    setStyle();
    animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(DUREE_PULSE_MS);
}

void ProduitCard::setup_ui()
{
    setMinimumSize(LARGEUR_MIN, HAUTEUR_MIN);
    setMaximumSize(LARGEUR_MAX, HAUTEUR_MAX);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->setAlignment(Qt::AlignCenter);

    // The screen sets one background for everything: the labels keep the card's.
    m_icone = new QLabel(this);
    m_icone->setAlignment(Qt::AlignCenter);
    m_icone->setStyleSheet(QStringLiteral("QWidget { background: transparent; border: none; }"));
    m_nom = new NomCarte(this);
    m_nom->setStyleSheet(QStringLiteral(
        "QWidget { font-weight: 600; font-size: 13px; color: #1e293b; background: transparent; border: none; }"));
    m_prix = new TextePrix(this);
    m_prix->setAlignment(Qt::AlignCenter);
    m_prix->setStyleSheet(QStringLiteral("QWidget { font-weight: bold; font-size: 14px; color: %1; background: transparent;"
                                         " border: none; }")
                              .arg(QLatin1String(theme::PELVOR_ORANGE)));
    m_stock = new TexteStock(this);
    m_stock->setAlignment(Qt::AlignCenter);
    m_stock->setTextFormat(Qt::PlainText);   // the stored units' names
    m_stock->setStyleSheet(QStringLiteral("QWidget { font-size: 10px; font-weight: 500; background: transparent; border: none; }"));
    layout->addWidget(m_icone);
    layout->addWidget(m_nom);
    layout->addWidget(m_prix);
    layout->addWidget(m_stock);
    afficher();
}

void ProduitCard::setStyle()
{
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 12px;"
                                 " text-align: center; }"
                                 "QPushButton:hover { background: %3; border: 2px solid %4; }")
                      .arg(QLatin1String(theme::SURFACE_WHITE), QLatin1String(theme::BORDER_LIGHT),
                           QLatin1String(theme::BG_PRIMARY), QLatin1String(theme::PELVOR_ORANGE)));
}

void ProduitCard::afficher()
{
    const QString icone = get_icon_for_category();
    if (icone != m_icone_affichee) {
        m_icone->setPixmap(pixmap_icone(icone, QLatin1String(theme::PELVOR_BLUE), 48));
        m_icone_affichee = icone;
    }
    m_nom->set_texte(nom);
    m_prix->setText(vente_vendeur::texte_fcfa(prix));
    afficher_stock();
}

void ProduitCard::afficher_stock()
{
    m_stock->montrer(QStringLiteral("📦 ") + get_stock_formate());
    const QColor couleur(get_stock_color());
    if (m_stock->couleur != couleur) {
        m_stock->couleur = couleur;
        m_stock->update();
    }
}

void ProduitCard::set_produit(qint64 produit_id_, const QString& nom_, double prix_, double stock_base_,
                              const QString& categorie_, const QList<SousUniteEntree>& sous_unites_,
                              const QString& unite_base_)
{
    produit_id = produit_id_;
    nom = nom_;
    prix = prix_;
    stock_base = stock_base_;
    categorie = categorie_;
    sous_unites = sous_unites_;
    unite_base = unite_base_;
    afficher();
}

void ProduitCard::set_stock_base(double stock)
{
    stock_base = stock;
    afficher_stock();
}

QString ProduitCard::icone_categorie(const QString& categorie, const QString& nom)
{
    if (const auto icone = categories::icone(categorie))
        return *icone;
    const QString c = categorie.toLower();
    if (c.contains(QStringLiteral("aliment")) || nom.toLower().contains(QStringLiteral("riz")))
        return QStringLiteral("fa5s.apple-alt");
    if (c.contains(QStringLiteral("boisson")))
        return QStringLiteral("fa5s.wine-bottle");
    if (c.contains(QStringLiteral("viande")))
        return QStringLiteral("fa5s.drumstick-bite");
    if (c.contains(QStringLiteral("légume")) || c.contains(QStringLiteral("fruit")))
        return QStringLiteral("fa5s.carrot");
    if (c.contains(QStringLiteral("hygiène")))
        return QStringLiteral("fa5s.soap");
    return QStringLiteral("fa5s.box");
}

QString ProduitCard::stock_formate(double stock, const QList<SousUniteEntree>& sous_unites, const QString& unite_base)
{
    QList<UniteStock> unites;
    for (const SousUniteEntree& su : sous_unites)
        unites.append({su.nom, su.facteur});
    return formater_stock(stock, unite_base, unites);
}

QString ProduitCard::couleur_stock(double stock)
{
    if (stock < 10)
        return QStringLiteral("#ef4444");
    if (stock < 50)
        return QStringLiteral("#f59e0b");
    return QStringLiteral("#10b981");
}

QString ProduitCard::get_icon_for_category() const
{
    return icone_categorie(categorie, nom);
}

QString ProduitCard::get_stock_formate() const
{
    return stock_formate(stock_base, sous_unites, unite_base);
}

QString ProduitCard::get_stock_color() const
{
    return couleur_stock(stock_base);
}

ChoixProduit ProduitCard::choix() const
{
    return ChoixProduit{produit_id, nom, prix, stock_base, unite_base, sous_unites};
}

QString ProduitCard::texte_prix() const
{
    return m_prix->text();
}

QString ProduitCard::texte_stock() const
{
    return m_stock->entier();
}

QString ProduitCard::couleur_affichee() const
{
    return m_stock->couleur.name();
}

void ProduitCard::mousePressEvent(QMouseEvent* event)
{
    // The animation and the timer have the same length, and the animation's
    // last step may come after the timer: the card is put back where it sat
    // before the first press, not shrunk from wherever it is at that moment.
    if (m_pulsations == 0)
        m_repos = geometry();
    ++m_pulsations;
    animation->stop();
    animation->setStartValue(geometry());
    animation->setEndValue(m_repos.adjusted(-2, -2, 2, 2));
    animation->start();
    QTimer::singleShot(DUREE_PULSE_MS, this, [this] {
        if (--m_pulsations > 0)
            return;
        animation->stop();
        setGeometry(m_repos);
    });
    emit clicked_with_data(choix());
    QPushButton::mousePressEvent(event);
}
