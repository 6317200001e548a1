/*
 * Draws statistic cards, each with a title, a coloured value and an icon, and two panels that show
 * the same four cards in one row or in two rows of two. The kCartes table drives both panels:
 * construire makes a card from each entry and files it under its key, and the panel setters find
 * the card by that key to change its text. A card keeps its title, value, icon name and colour, so
 * that changing one can redraw the parts that depend on the others.
 */
#include "ui/widgets/components/vente_card.h"

#include "core/utils/devise_utils.h"
#include "ui/theme/colors.h"
#include "ui/theme/feuille.h"
#include "ui/theme/icone.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>


using namespace theme;

namespace {

// Without taille the label takes its size and weight from the valueLabel rule of the card's sheet;
// with it they are written on the label itself.
QString style_valeur(const QString& couleur, bool taille)
{
    QString s = QStringLiteral("color: %1;").arg(qss_couleur(couleur));
    if (taille)
        s += QStringLiteral(" font-size: 28px; font-weight: bold;");
    return theme::feuille_du_widget(s);
}

// One card of the panels, with a place in each of the two grids. The value is what shows until the
// panel's setter is first called.
struct DefCarte {
    const char* cle;
    const char* titre;
    const char* valeur;
    const char* icone;
    const char* couleur;
    int ligne, colonne;           // one-row panel
    int ligne_c, colonne_c;       // compact panel
};

// The keys must match those used by the panel setters: valeur ignores an unknown key, so a
// misspelt one would leave its card at the starting value without any error.
const DefCarte kCartes[] = {
    {"total", "Total ventes", "0", "fa5s.chart-line", PELVOR_BLUE, 0, 0, 0, 0},
    {"ca", "Chiffre d'affaires", "0 FCFA", "fa5s.money-bill-wave", PELVOR_GREEN, 0, 1, 0, 1},
    {"paid", "Ventes payées", "0", "fa5s.check-circle", PELVOR_ORANGE, 0, 2, 1, 0},
    {"credit", "Crédits impayés", "0 FCFA", "fa5s.clock", PELVOR_RED, 0, 3, 1, 1},
};

// The cards are made without a parent, but adding them to the panel's grid makes the panel their
// owner; the map only points to them.
void construire(QWidget* panel, QMap<QString, VenteCard*>& cartes, bool compact)
{
    auto* grille = new QGridLayout(panel);
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setSpacing(compact ? 12 : 16);
    for (const DefCarte& d : kCartes) {
        auto* carte = new VenteCard(QString::fromUtf8(d.titre), QString::fromUtf8(d.valeur),
                                    QString::fromUtf8(d.icone), QString::fromUtf8(d.couleur));
        // The credit card, for one, goes to row 0, column 3 in the wide panel and to row 1, column
        // 1 in the compact one.
        grille->addWidget(carte, compact ? d.ligne_c : d.ligne, compact ? d.colonne_c : d.colonne);
        cartes.insert(QString::fromUtf8(d.cle), carte);
    }
}

void valeur(const QMap<QString, VenteCard*>& cartes, const char* cle, const QString& texte)
{
    if (VenteCard* c = cartes.value(QString::fromLatin1(cle), nullptr))
        c->set_value(texte);
}

} // namespace

// ---- card ---------------------------------------------------------------------

VenteCard::VenteCard(const QString& title, const QString& value, const QString& icon_name, const QString& color,
                     QWidget* parent)
    : QFrame(parent), _title(title), _value(value), _icon_name(icon_name), _color(color)
{
    // Must run first: it makes the icon label that update_icon draws on.
    setup_ui();
    update_icon();
}

// The background behind the icon is a tint of the card's colour, so it has to be set again when
// the colour changes.
QString VenteCard::style_carre() const
{
    return QStringLiteral("QFrame { background-color: %1; border-radius: 12px; }")
        .arg(teinte(_color, QStringLiteral("15")));
}

void VenteCard::setup_ui()
{
    setObjectName(QStringLiteral("venteCard"));
    setFixedHeight(110);
    // The frame rules select the card by name because QLabel is itself a QFrame: a bare QFrame
    // rule would put the border round the labels and the icon's square too.
    setStyleSheet(QStringLiteral("QFrame#venteCard { background-color: %1; border-radius: 12px; border: 1px solid %2; }"
                                 "QFrame#venteCard:hover { border-color: %3; }"
                                 "QLabel#titleLabel { color: %4; font-size: 11px; font-weight: 500; }"
                                 "QLabel#valueLabel { font-size: 28px; font-weight: bold; }")
                      .arg(QLatin1String(SURFACE_WHITE), QLatin1String(BORDER_LIGHT), QLatin1String(PELVOR_ORANGE),
                           QLatin1String(TEXT_SECONDARY)));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);

    auto* left_widget = new QWidget;
    auto* left_layout = new QVBoxLayout(left_widget);
    left_layout->setContentsMargins(0, 0, 0, 0);
    left_layout->setSpacing(4);
    // Only the display is in capitals; _title keeps the text as given.
    title_label = new QLabel(_title.toUpper());
    title_label->setObjectName(QStringLiteral("titleLabel"));
    QFont f = title_label->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    // font() gives a copy, so the letter spacing takes effect only once the font is set back.
    title_label->setFont(f);
    value_label = new QLabel(_value);
    value_label->setObjectName(QStringLiteral("valueLabel"));
    value_label->setStyleSheet(style_valeur(_color, false));
    left_layout->addWidget(title_label);
    left_layout->addWidget(value_label);
    left_layout->addStretch();

    auto* right_widget = new QWidget;
    auto* right_layout = new QVBoxLayout(right_widget);
    right_layout->setContentsMargins(0, 0, 0, 0);
    right_layout->setAlignment(Qt::AlignCenter);

    icon_label = new QLabel;
    icon_label->setAlignment(Qt::AlignCenter);
    icon_label->setFixedSize(48, 48);

    auto* icon_container = new QFrame;
    // The square has no field of its own; set_color finds it again by this name.
    icon_container->setObjectName(QStringLiteral("icon_container"));
    icon_container->setFixedSize(52, 52);
    icon_container->setStyleSheet(style_carre());
    auto* container_layout = new QHBoxLayout(icon_container);
    container_layout->setContentsMargins(0, 0, 0, 0);
    container_layout->setAlignment(Qt::AlignCenter);
    container_layout->addWidget(icon_label);

    right_layout->addWidget(icon_container);
    right_layout->addStretch();

    // The text side takes all the spare width, which keeps the icon at the right edge.
    layout->addWidget(left_widget, 1);
    layout->addWidget(right_widget, 0);
    // Makes Qt repaint the card when the mouse enters or leaves, as the hover border needs.
    setAttribute(Qt::WA_Hover, true);
}

// Draws the icon from the stored name and colour, so both must be up to date before the call.
void VenteCard::update_icon()
{
    QIcon icon = icone(_icon_name, _color);
    // An icon name that yields nothing falls back to a circle, so the square is not left empty.
    if (icon.isNull())
        icon = icone(QStringLiteral("fa5s.circle"), _color);
    icon_label->setPixmap(icon.pixmap(32, 32));
}

void VenteCard::set_value(const QString& value)
{
    _value = value;
    value_label->setText(value);
    value_label->setStyleSheet(style_valeur(_color, true));
}

// Up to 16 significant digits without trailing zeros: 1500 gives "1500" and 0.5 gives "0.5", but
// 1e16 turns to exponent form. There is no grouping or currency; the panels pass amounts as ready
// text.
void VenteCard::set_value(double value)
{
    set_value(QString::number(value, 'g', 16));
}

void VenteCard::set_title(const QString& title)
{
    _title = title;
    title_label->setText(title.toUpper());
}

void VenteCard::set_icon(const QString& icon_name)
{
    _icon_name = icon_name;
    update_icon();
}

// The colour shows in three places: the value's text, the icon, whose pixmap has to be drawn anew,
// and the tinted square.
void VenteCard::set_color(const QString& color)
{
    _color = color;
    value_label->setStyleSheet(style_valeur(_color, false));
    update_icon();
    // The search goes through all levels, which it must, as the square sits inside the right-hand
    // widget and not directly in the card.
    for (QFrame* f : findChildren<QFrame*>(QStringLiteral("icon_container")))
        f->setStyleSheet(style_carre());
}

// ---- panels ---------------------------------------------------------------------

VenteStatsWidget::VenteStatsWidget(QWidget* parent) : QWidget(parent)
{
    construire(this, cards, false);
}

// The two counts are shown as plain integers, the two amounts through texte_fcfa.
void VenteStatsWidget::set_total(qint64 value) { valeur(cards, "total", QString::number(value)); }
void VenteStatsWidget::set_ca(double value) { valeur(cards, "ca", texte_fcfa(value)); }
void VenteStatsWidget::set_paid_count(qint64 value) { valeur(cards, "paid", QString::number(value)); }
void VenteStatsWidget::set_credit(double value) { valeur(cards, "credit", texte_fcfa(value)); }

void VenteStatsWidget::update_all(qint64 total, double ca, qint64 paid_count, double credit)
{
    set_total(total);
    set_ca(ca);
    set_paid_count(paid_count);
    set_credit(credit);
}

// Gives null for an unknown key. The card still belongs to the panel, so the caller must not
// delete it.
VenteCard* VenteStatsWidget::get_card(const QString& key) const
{
    return cards.value(key, nullptr);
}

void VenteStatsWidget::animate_all()
{
    for (const char* cle : {"total", "ca", "paid", "credit"})
        if (VenteCard* c = cards.value(QString::fromLatin1(cle), nullptr))
            c->setStyleSheet(QStringLiteral("QFrame#venteCard { background-color: %1; border-radius: 12px; "
                                            "border: 1px solid %2; }")
                                 .arg(QLatin1String(SURFACE_WHITE), QLatin1String(BORDER_LIGHT)));
}

VenteStatsWidgetCompact::VenteStatsWidgetCompact(QWidget* parent) : QWidget(parent)
{
    // The same keys as in the wide panel, so the setters below work alike; only the grid places
    // and the spacing differ.
    construire(this, cards, true);
}

void VenteStatsWidgetCompact::set_total(qint64 value) { valeur(cards, "total", QString::number(value)); }
void VenteStatsWidgetCompact::set_ca(double value) { valeur(cards, "ca", texte_fcfa(value)); }
void VenteStatsWidgetCompact::set_paid_count(qint64 value) { valeur(cards, "paid", QString::number(value)); }
void VenteStatsWidgetCompact::set_credit(double value) { valeur(cards, "credit", texte_fcfa(value)); }

void VenteStatsWidgetCompact::update_all(qint64 total, double ca, qint64 paid_count, double credit)
{
    set_total(total);
    set_ca(ca);
    set_paid_count(paid_count);
    set_credit(credit);
}
