/*
 * Builds the main window's top band and keeps its user block and alert badge up to date. The
 * constructor runs setup_ui, which creates both halves and fills the public widget pointers, and
 * only then starts the recount timer, because the update methods use those pointers without
 * checking them. Clicks go out through the m_fenetre reference to the main window. Data comes in
 * two ways: update_user_info receives the name and role, while each timer tick makes update_badge
 * read the alert count and pass it to afficher_nombre.
 */
#include "ui/views/main_window_header.h"

#include "core/db/config.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/views/main_window.h"
#include "ui/views/main_window_notifications.h"
#include "ui/views/main_window_outils.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/etiquette_elidee.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <exception>

namespace main_window {

namespace {

// Shared by the band's icons and by couleur_role as its default. The style sheets of the avatar,
// the arrow and the profile menu spell the same value out, so a new colour has to be entered there
// too.
const char BLEU_HEADER[] = "#1E5AA8";

// The sheet is built at the first call and shared by reference afterwards. Its 20 px radius is
// half the 40 px side set in bouton_bandeau, which makes the hover background a full disc; the two
// numbers must change together.
const QString& btn_style()
{
    static const QString style = QStringLiteral("QPushButton {\n"
                                                "    background: transparent;\n"
                                                "    border-radius: 20px;\n"
                                                "}\n"
                                                "QPushButton:hover {\n"
                                                "    background: #F4F6F9;\n"
                                                "}");
    return style;
}

// A round button of the band, its icon in the header's blue. IconButton
// draws its icon at `size`; the band's buttons are 40 px.
IconButton* bouton_bandeau(const QString& icone, const QString& info_bulle)
{
    auto* bouton = new IconButton(icone, nullptr, 32, QString::fromLatin1(BLEU_HEADER), info_bulle);
    bouton->setFixedSize(40, 40);
    // A 20 px icon centred in the 40 px button leaves 10 px around it.
    bouton->setIconSize(QSize(20, 20));
    bouton->setStyleSheet(btn_style());
    return bouton;
}

} // namespace

// The window is both the Qt parent, which owns the band, and the target of its buttons. It is held
// by reference, so it must be alive whenever a button can be clicked.
HeaderWidget::HeaderWidget(MainWindow& fenetre) : QWidget(&fenetre), m_fenetre(fenetre)
{
    setFixedHeight(80);
    // The QWidget selector also applies to the band's descendants, which is why the children that
    // need another look carry a sheet of their own.
    setStyleSheet(QStringLiteral("QWidget {\n"
                                 "    background: white;\n"
                                 "    border-bottom: 0px solid #F4F6F9;\n"
                                 "}"));
    setup_ui();

    // No count at construction: the badge waits for the first recount.
    connect(&m_notif_timer, &QTimer::timeout, this, &HeaderWidget::update_badge);
    // A QTimer repeats by default, so this single start gives a recount every 30000 ms, or 30 s,
    // as long as the band exists.
    m_notif_timer.start(INTERVALLE_RECOMPTE_MS);
}

// Defined here because the header only forward-declares QMenu, and the unique_ptr needs the
// complete type to delete it.
HeaderWidget::~HeaderWidget() = default;

// Both halves are created without a parent; adding them to a layout already installed on the band
// makes the band their owner. The left half has a fixed width, so any extra window width goes to
// the right one.
void HeaderWidget::setup_ui()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QWidget* left = create_left_widget();
    // Children that set their own sheet keep it: in Qt a widget's own rules win over those
    // inherited from an ancestor.
    left->setStyleSheet(QStringLiteral("QWidget { background: white; }"));
    layout->addWidget(left);

    QWidget* right = create_right_widget();
    right->setStyleSheet(QStringLiteral("QWidget { background: white; }"));
    layout->addWidget(right);
}

// Returns a widget with no parent; the caller has to place it in a layout, as setup_ui does, for
// it to be owned.
QWidget* HeaderWidget::create_left_widget()
{
    auto* widget = new QWidget;
    widget->setFixedSize(320, 80);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(15, 0, 15, 0);
    layout->setSpacing(12);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* logo_container = new QWidget;
    logo_container->setFixedSize(70, 70);
    logo_container->setStyleSheet(QStringLiteral("QWidget { background: #FFFFFF; border-radius: 10px; }"));
    auto* logo_layout = new QVBoxLayout(logo_container);
    // The 5 px margins leave 70 - 2 × 5 = 60 px, exactly the side of the logo label.
    logo_layout->setContentsMargins(5, 5, 5, 5);

    logo_label = new QLabel;
    logo_label->setFixedSize(60, 60);
    // Built on get_app_base_dir() because a bare relative path would be looked up in the current
    // working directory, which depends on how the program was launched.
    const QString logo_path = QDir(get_app_base_dir()).filePath(QStringLiteral("assets/logo.png"));
    const QPixmap logo_pixmap(logo_path);
    // A missing or unreadable file gives a null pixmap, and the chart icon takes its place. A real
    // logo keeps its proportions: a 300 × 150 image becomes 60 × 30, centred in the label.
    if (!logo_pixmap.isNull())
        logo_label->setPixmap(logo_pixmap.scaled(60, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        logo_label->setPixmap(theme::icone(QStringLiteral("fa5s.chart-line"), QString::fromLatin1(BLEU_HEADER)).pixmap(50, 50));
    logo_label->setAlignment(Qt::AlignCenter);
    logo_layout->addWidget(logo_label);
    layout->addWidget(logo_container);

    auto* text_container = new QWidget;
    auto* text_layout = new QVBoxLayout(text_container);
    text_layout->setContentsMargins(0, 0, 0, 0);
    text_layout->setSpacing(2);

    // Both colours are filled in by one arg call, %1 for the first word and %2 for the second; a
    // new placeholder needs its value in that same call.
    const QString title_html =
        QStringLiteral("<div>\n"
                       "<span style=\"color: %1; font-size: 22px; font-weight: 900; letter-spacing: 1px;\">PELVOR</span>\n"
                       "<span style=\"color: %2; font-size: 22px; font-weight: 900; letter-spacing: 1px;\">POS</span>\n"
                       "<span style=\"color: #64748b; font-size: 14px; font-weight: 600;\"> 360°</span>\n"
                       "</div>")
            .arg(QString::fromLatin1(theme::PELVOR_BLUE), QString::fromLatin1(theme::PELVOR_ORANGE));
    auto* title_label = new QLabel(title_html);
    // No member points to this label, so its object name is the handle by which findChild can
    // reach it.
    title_label->setObjectName(QStringLiteral("header_title"));
    title_label->setTextFormat(Qt::RichText);
    title_label->setAlignment(Qt::AlignLeft);
    title_label->setStyleSheet(QStringLiteral("QWidget { background: transparent; font-family: 'Segoe UI', 'Arial', sans-serif; }"));
    text_layout->addWidget(title_label);

    // The ampersand is displayed as typed, since a QLabel reads it as a shortcut mark only when it
    // has a buddy.
    auto* slogan_label = new QLabel(QStringLiteral("Gestion Commerciale & Comptable"));
    slogan_label->setAlignment(Qt::AlignLeft);
    slogan_label->setStyleSheet(QStringLiteral("QLabel {\n"
                                               "    color: #64748b;\n"
                                               "    font-size: 10px;\n"
                                               "    font-weight: 500;\n"
                                               "    letter-spacing: 0.3px;\n"
                                               "    background: transparent;\n"
                                               "}"));
    text_layout->addWidget(slogan_label);

    layout->addWidget(text_container);
    // Takes up the width left in the 320 px half, keeping the logo and the text together at the
    // left.
    layout->addStretch();
    return widget;
}

// Sets every public pointer except logo_label, and creates the profile menu. Like the left half,
// the result has no parent until setup_ui adds it to the layout.
QWidget* HeaderWidget::create_right_widget()
{
    auto* widget = new QWidget;
    widget->setMinimumSize(320, 60);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(15);
    layout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* settings = bouton_bandeau(QStringLiteral("fa5s.cog"), QStringLiteral("Paramètres"));
    // Passing `this` as the context ends the connection with the band, so the lambda cannot run on
    // a destroyed one.
    connect(settings, &QPushButton::clicked, this, [this] { m_fenetre.show_parametres(); });
    settings_btn = settings;
    layout->addWidget(settings_btn);

    auto* notif_container = new QWidget;
    // Slightly larger than the 40 px bell, to give the badge an area it can overlap without being
    // clipped.
    notif_container->setFixedSize(45, 45);
    auto* notif_layout = new QVBoxLayout(notif_container);
    notif_layout->setContentsMargins(0, 0, 0, 0);
    auto* bell = bouton_bandeau(QStringLiteral("fa5s.bell"), QStringLiteral("Notifications"));
    connect(bell, &QPushButton::clicked, this, [this] { m_fenetre.show_notifications(); });
    notif_btn = bell;
    notif_layout->addWidget(notif_btn);

    // Made a direct child of the container and left out of notif_layout, which would otherwise
    // place it under the bell instead of over its corner.
    badge_label = new QLabel(QStringLiteral("0"), notif_container);
    // The 9 px radius in the sheet below is half of 18, which keeps the badge round.
    badge_label->setFixedSize(18, 18);
    badge_label->setAlignment(Qt::AlignCenter);
    badge_label->setStyleSheet(QStringLiteral("QWidget { background: #F07A1F;\n"
                                              "color: white;\n"
                                              "font-size: 10px;\n"
                                              "font-weight: bold;\n"
                                              "border-radius: 9px;\n"
                                              "border: 0px solid white; }"));
    // Spans x from 25 to 43 and y from 2 to 20, inside the 45 px container; a wider badge would
    // need a smaller x.
    badge_label->move(25, 2);
    // The bell is a sibling in the same container, so the stacking order decides which one is
    // drawn on top.
    badge_label->raise();
    badge_label->hide();
    layout->addWidget(notif_container);

    profile_btn = new QPushButton;
    // Wide enough for the avatar, the 150 px name block and the arrow, so
    // that the user's name is not cut.
    profile_btn->setFixedSize(230, 48);
    profile_btn->setCursor(Qt::PointingHandCursor);
    // The last rule removes Qt's own menu arrow, because dropdown_label draws one inside the
    // button.
    profile_btn->setStyleSheet(QStringLiteral("QPushButton {\n"
                                              "    background: transparent;\n"
                                              "    border-radius: 23px;\n"
                                              "    padding: 4px;\n"
                                              "}\n"
                                              "QPushButton:hover {\n"
                                              "    background: #F4F6F9;\n"
                                              "}\n"
                                              "QPushButton::menu-indicator { image: none; width: 0px; }"));
    auto* profile_layout = new QHBoxLayout(profile_btn);
    // Margins, spacing, avatar and name block take 5 + 40 + 10 + 150 + 10 + 5 = 220 of the
    // button's 230 px, leaving 10 px for the arrow. Widening one of them means widening the button
    // as well.
    profile_layout->setContentsMargins(5, 2, 5, 2);
    profile_layout->setSpacing(10);

    // Stays without text until update_user_info receives a name that is not empty.
    avatar_label = new QLabel;
    avatar_label->setFixedSize(40, 40);
    avatar_label->setAlignment(Qt::AlignCenter);
    avatar_label->setStyleSheet(QStringLiteral("QWidget { background: #1E5AA8;\n"
                                               "color: white;\n"
                                               "font-weight: bold;\n"
                                               "font-size: 14px;\n"
                                               "border-radius: 6px; }"));
    profile_layout->addWidget(avatar_label);

    auto* info_widget = new QWidget;
    info_widget->setFixedSize(150, 40);
    auto* info_layout = new QVBoxLayout(info_widget);
    info_layout->setContentsMargins(0, 0, 0, 0);
    info_layout->setSpacing(0);
    // A display name of any length is cut to the box's 150 px.
    user_name = new EtiquetteElidee(QStringLiteral("Utilisateur"));
    user_name->setStyleSheet(QStringLiteral("QWidget { font-weight: 600; font-size: 13px; color: #163E73; }"));
    // "Utilisateur" and "Admin" are placeholders, shown until the first update_user_info call.
    user_role = new QLabel(QStringLiteral("Admin"));
    user_role->setStyleSheet(QStringLiteral("QWidget { font-size: 11px; color: #7F8C8D; }"));
    info_layout->addWidget(user_name);
    info_layout->addWidget(user_role);
    profile_layout->addWidget(info_widget);

    auto* dropdown_label = new QLabel(QStringLiteral("▼"));
    dropdown_label->setStyleSheet(QStringLiteral("QWidget { color: #1E5AA8; font-size: 9px; }"));
    profile_layout->addWidget(dropdown_label);

    // Created without a parent: setMenu does not take ownership, so this unique_ptr is the menu's
    // sole owner.
    m_profile_menu = std::make_unique<QMenu>();
    m_profile_menu->setStyleSheet(QStringLiteral("QMenu {\n"
                                                 "    background: white;\n"
                                                 "    border: 1px solid #E0E4E8;\n"
                                                 "    border-radius: 6px;\n"
                                                 "    padding: 4px;\n"
                                                 "}\n"
                                                 "QMenu::item {\n"
                                                 "    padding: 6px 20px;\n"
                                                 "    border-radius: 4px;\n"
                                                 "}\n"
                                                 "QMenu::item:selected {\n"
                                                 "    background-color: #1E5AA8;\n"
                                                 "    color: white;\n"
                                                 "}"));
    m_profile_menu->addAction(QStringLiteral("ℹ️ À propos"), this, [this] { m_fenetre.show_about(); });
    m_profile_menu->addSeparator();
    m_profile_menu->addAction(QStringLiteral("🚪 Déconnexion"), this, [this] { m_fenetre.deconnexion(); });
    // With a menu set, pressing the button opens it, so no clicked connection is needed here.
    profile_btn->setMenu(m_profile_menu.get());
    layout->addWidget(profile_btn);

    return widget;
}

// The comparison is exact and case-sensitive. An unlisted role is still shown, through
// capitaliser: "caissier" gives "Caissier", and an empty role gives an empty label.
QString HeaderWidget::texte_role(const QString& role)
{
    if (role == QLatin1String("admin"))
        return QStringLiteral("Administrateur");
    if (role == QLatin1String("vendeur"))
        return QStringLiteral("Vendeur");
    if (role == QLatin1String("gestion_stock"))
        return QStringLiteral("Gestionnaire Stock");
    return capitaliser(role);
}

// "admin" has no branch of its own: it gets the header blue, like an unlisted or empty role.
QString HeaderWidget::couleur_role(const QString& role)
{
    if (role == QLatin1String("vendeur"))
        return QStringLiteral("#F07A1F");
    if (role == QLatin1String("gestion_stock"))
        return QStringLiteral("#163E73");
    return QString::fromLatin1(BLEU_HEADER);
}

// "caisse principale nord" gives "CP", as words after the second are ignored, and "vendeur" gives
// "VE".
QString HeaderWidget::initiales(const QString& nom)
{
    // Skipping empty parts keeps leading or trailing spaces from counting as words.
    const QStringList mots = nom.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (mots.size() >= 2)
        return (mots.at(0).left(1) + mots.at(1).left(1)).toUpper();
    // left(2) accepts shorter text: one character gives one letter, and an empty name gives an
    // empty string.
    return nom.left(2).toUpper();
}

void HeaderWidget::update_user_info(const QString& nom, const QString& role)
{
    user_name->setText(nom);
    user_role->setText(texte_role(role));
    // setStyleSheet replaces the whole previous sheet, so the font size has to be repeated along
    // with the role's colour.
    user_role->setStyleSheet(QStringLiteral("QWidget { font-size: 11px; color: %1; font-weight: 500; }").arg(couleur_role(role)));
    // With an empty name the two labels have already changed, but the avatar keeps its current
    // text.
    if (nom.isEmpty())
        return;
    avatar_label->setText(initiales(nom));
}

void HeaderWidget::update_badge()
{
    // Runs as a timer slot, and Qt does not support exceptions leaving a slot. After a failure the
    // badge stays as it was until the next tick.
    try {
        afficher_nombre(notifications::nombre_alertes());
    } catch (const std::exception& e) {
        console(QStringLiteral("Erreur update badge: ") + QString::fromUtf8(e.what()));
    }
}

// Zero and negative counts both hide the badge, and its old text is replaced before it shows
// again.
void HeaderWidget::afficher_nombre(int count)
{
    if (count > 0) {
        // 99 is still written in full, while 100 becomes "99+", so the text never exceeds three
        // characters in the 18 px badge.
        badge_label->setText(count < 100 ? QString::number(count) : QStringLiteral("99+"));
        badge_label->show();
    } else {
        badge_label->hide();
    }
}

} // namespace main_window
