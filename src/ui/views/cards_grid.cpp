/*
 * Builds the module buttons of the main window and lays them out in a grid from a fixed table of
 * entries. The grid starts on the standard table; update_by_mode discards the cards and builds new
 * ones from the table for the mode, and update_permissions then shows or hides them. A card
 * carries its dialog type twice: as a member that a click passes to the owner's show_dialog, and
 * as a Qt property that update_permissions reads to find the page whose access decides visibility.
 * The grid does not remember rights, which is why a rebuild loses them.
 */
#include "ui/views/cards_grid.h"

#include "core/platform/console.h"

#include "core/controllers/parametres/mode_controller.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/views/main_window.h"
#include "ui/views/main_window_acces.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QVBoxLayout>

#include <cstdio>

namespace {

using platform::console;

// The card colour with the alpha 0x15 of the icon disc, as a stylesheet
// colour (eight hex digits would be read as #AARRGGBB).
QString teinte_icone(const QString& couleur)
{
    // "#F07A1F" gives rgba(240, 122, 31, 21): the card's own hue at about 8 % opacity, 21 out of
    // 255.
    const QColor c = theme::to_qcolor(couleur);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(0x15);
}

} // namespace

// The inner widgets are created without a parent and get one when a layout takes them, so the card
// ends up owning them and frees them with itself. `owner` is the first parent as well as the click
// target; the grid's layout takes over the parent role when the card is added to it.
DashboardCard::DashboardCard(const QString& dialog_type, const QString& title, const QString& border_color,
                             const QString& icon, MainWindow* owner)
    : QPushButton(owner), m_dialog_type(dialog_type), m_owner(owner)
{
    setCursor(Qt::PointingHandCursor);
    // The two limits hold a card between 150 and 180 pixels each way, so it stays close to square
    // however much room the window gives the grid.
    setMinimumSize(150, 150);
    setMaximumSize(180, 180);
    // A card hidden for the role keeps its cell: the other cards stay put.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    setStyleSheet(QStringLiteral("QPushButton {\n"
                                 "    background: white;\n"
                                 "    border-radius: 20px;\n"
                                 "    border: 0px solid #F4F6F9;\n"
                                 "    padding: 0px;\n"
                                 "}\n"
                                 "QPushButton:hover {\n"
                                 "    background: white;\n"
                                 "    border: 0px solid %1;\n"
                                 "    margin: -1px;\n"
                                 "}")
                      .arg(border_color));

    connect(this, &QPushButton::clicked, this, [this] {
        if (m_owner)
            m_owner->show_dialog(m_dialog_type);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(10);
    layout->setAlignment(Qt::AlignCenter);

    auto* icon_container = new QWidget;
    // The stylesheet radius of 35 is half this side, which makes the square a disc; the two
    // numbers have to change together.
    icon_container->setFixedSize(70, 70);
    icon_container->setStyleSheet(QStringLiteral("QWidget {\n"
                                                 "    background: %1;\n"
                                                 "    border-radius: 35px;\n"
                                                 "}")
                                      .arg(teinte_icone(border_color)));
    auto* icon_layout = new QVBoxLayout(icon_container);
    icon_layout->setContentsMargins(0, 0, 0, 0);

    m_icon_label = new QLabel;
    QPixmap pixmap = theme::icone(icon, border_color).pixmap(40, 40);
    // An icon that cannot be rendered comes back as a null pixmap; a plain square in the same
    // colour then fills the disc.
    if (pixmap.isNull())
        pixmap = theme::icone(QStringLiteral("fa5s.square"), border_color).pixmap(40, 40);
    m_icon_label->setPixmap(pixmap);
    m_icon_label->setAlignment(Qt::AlignCenter);
    icon_layout->addWidget(m_icon_label);
    layout->addWidget(icon_container, 0, Qt::AlignCenter);

    m_title_label = new QLabel(title);
    m_title_label->setStyleSheet(QStringLiteral("QWidget { font-weight: 600;\n"
                                                "font-size: 14px;\n"
                                                "color: #163E73;\n"
                                                "text-align: center; }"));
    m_title_label->setAlignment(Qt::AlignCenter);
    // With 15 pixels of margin on each side, a card 150 wide leaves 120 for the title, so a long
    // one has to be able to wrap.
    m_title_label->setWordWrap(true);
    layout->addWidget(m_title_label);

    // CardsGridWidget::update_permissions looks this property up by name; under another name it
    // would read an empty type.
    setProperty("dialog_type", dialog_type);
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Entries appear in table order, row by row: these six fill two rows of three.
const QList<CarteModule>& CardsGridWidget::standard_cards()
{
    static const QList<CarteModule> cartes = {
        {QStringLiteral("vente"), QStringLiteral("Ventes"), QStringLiteral("#F07A1F"), QStringLiteral("fa5s.shopping-cart")},
        {QStringLiteral("achat"), QStringLiteral("Achats"), QStringLiteral("#1E5AA8"), QStringLiteral("fa5s.shopping-bag")},
        {QStringLiteral("stock"), QStringLiteral("Stock"), QStringLiteral("#10b981"), QStringLiteral("fa5s.cubes")},
        {QStringLiteral("dashboard"), QStringLiteral("Tableau de bord"), QStringLiteral("#1E5AA8"), QStringLiteral("fa5s.tachometer-alt")},
        {QStringLiteral("client"), QStringLiteral("Clients"), QStringLiteral("#ec4899"), QStringLiteral("fa5s.user-friends")},
        {QStringLiteral("fournisseur"), QStringLiteral("Fournisseurs"), QStringLiteral("#f97316"), QStringLiteral("fa5s.handshake")},
    };
    return cartes;
}

const QList<CarteModule>& CardsGridWidget::expert_cards()
{
    // Eight entries, laid out as two rows of four. The first field is the key passed to
    // show_dialog and page_pour, so it must be a name both know; the title is just display text.
    static const QList<CarteModule> cartes = {
        {QStringLiteral("vente"), QStringLiteral("Ventes"), QStringLiteral("#F07A1F"), QStringLiteral("fa5s.shopping-cart")},
        {QStringLiteral("achat"), QStringLiteral("Achats"), QStringLiteral("#1E5AA8"), QStringLiteral("fa5s.shopping-bag")},
        {QStringLiteral("stock"), QStringLiteral("Stock"), QStringLiteral("#10b981"), QStringLiteral("fa5s.cubes")},
        {QStringLiteral("compta"), QStringLiteral("Comptabilité"), QStringLiteral("#8b5cf6"), QStringLiteral("fa5s.chart-bar")},
        {QStringLiteral("client"), QStringLiteral("Clients"), QStringLiteral("#ec4899"), QStringLiteral("fa5s.user-friends")},
        {QStringLiteral("fournisseur"), QStringLiteral("Fournisseurs"), QStringLiteral("#f97316"), QStringLiteral("fa5s.handshake")},
        {QStringLiteral("depense"), QStringLiteral("Dépenses"), QStringLiteral("#ef4444"), QStringLiteral("fa5s.wallet")},
        {QStringLiteral("dashboard"), QStringLiteral("Tableau de bord"), QStringLiteral("#1E5AA8"), QStringLiteral("fa5s.tachometer-alt")},
    };
    return cartes;
}

// The layout is installed on this widget at once, so each card added later becomes a child of the
// grid. The initial mode matches the table built in the body, which keeps current_mode() true from
// the start.
CardsGridWidget::CardsGridWidget(MainWindow* owner)
    : QWidget(owner), m_owner(owner), m_layout(new QGridLayout(this)), m_current_mode(ModeController::MODE_STANDARD)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(15);
    _create_cards(standard_cards());
}

// Can be called again at any time: the old cards leave the list and the layout before the new ones
// enter, so positions are counted from an empty grid. Pointers obtained earlier from cards() must
// not be kept across a call.
void CardsGridWidget::_create_cards(const QList<CarteModule>& cards_data)
{
    // Deletion is deferred to the event loop, so a rebuild started from a card's own click does
    // not destroy the button while its handler is still running. The loop below asks again for the
    // same widgets; Qt still deletes each one once.
    for (DashboardCard* card : m_cards)
        card->deleteLater();
    m_cards.clear();
    while (m_layout->count() > 0) {
        // takeAt hands the item over to the caller, and deleting it does not delete the widget it
        // wraps, hence the two separate releases.
        QLayoutItem* item = m_layout->takeAt(0);
        if (QWidget* w = item->widget()) {
            // Until the deferred deletion runs, the old card is still a child of the grid and
            // would be painted among the new ones.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }

    // Index 5 lands in row 1, column 2 with three columns, and in row 1, column 1 with four.
    const int columns = cards_data.size() <= 6 ? 3 : 4;
    for (int i = 0; i < cards_data.size(); ++i) {
        const CarteModule& c = cards_data.at(i);
        auto* card = new DashboardCard(c.dialog_type, c.titre, c.couleur, c.icone, m_owner);
        m_cards.append(card);
        m_layout->addWidget(card, i / columns, i % columns);
    }
}

void CardsGridWidget::update_by_mode(const QString& mode)
{
    // The mode is stored as received, even when it is not a known one: current_mode() then returns
    // that text while the standard cards are shown. The cards are rebuilt even if the mode has not
    // changed.
    m_current_mode = mode;
    if (mode == ModeController::MODE_EXPERT) {
        _create_cards(expert_cards());
        console(QStringLiteral("📱 Mode EXPERT activé - %1 cartes").arg(expert_cards().size()));
    } else {
        _create_cards(standard_cards());
        console(QStringLiteral("📱 Mode STANDARD activé - %1 cartes").arg(standard_cards().size()));
    }
}

void CardsGridWidget::update_permissions(const GestionnaireAccesSimple& gestionnaire)
{
    // Both directions are applied, so a card hidden for one role comes back when the next role may
    // open its page. Nothing is rebuilt, and the hidden cards remain in m_cards.
    for (DashboardCard* card : m_cards) {
        const QString type = card->property("dialog_type").toString();
        card->setVisible(gestionnaire.peut_acceder(main_window::page_pour(type)));
    }
}
