/*
 * Shows the product's logo, version and description, with buttons that open the maker's site, mail
 * and chat links. The texts and link targets come from coordonnees_editeur(), while setup_ui()
 * stacks header, content and footer once, at construction. Each contact button keeps its own copy
 * of its address and passes it to platform::open_url() when clicked. Nothing is stored or handed
 * back beyond the dialog's result.
 */
#include "ui/widgets/dialogs/about_dialog.h"

#include "core/platform/shell_open.h"
#include "ui/theme/icone.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// Built on the first call and shared from then on, so the reference returned stays valid until the
// program ends. The values are matched to the struct's fields by position, and all of them are
// QString: two swapped lines would still compile and put a link where a text belongs. The
// telephone shown and the chat link are separate entries, so a new number has to be entered in
// both.
const CoordonneesEditeur& coordonnees_editeur()
{
    static const CoordonneesEditeur c{
        QStringLiteral("www.pelvordaru.com"),
        QStringLiteral("https://www.pelvordaru.com"),
        QStringLiteral("contact@pelvordaru.com"),
        QStringLiteral("support@pelvordaru.com"),
        QStringLiteral("+225 07 07 07 07 07"),
        QStringLiteral("https://wa.me/2250707070707"),
        QStringLiteral("Abidjan, Côte d'Ivoire"),
    };
    return c;
}

QString AboutDialog::logo_path()
{
    return theme::assets_dir() + QStringLiteral("/pelvor.png");
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("À propos - PelvorPOS 360"));
    // With no margins or spacing between the parts, the 140-pixel header and the 70-pixel footer
    // leave 600 - 140 - 70 = 390 pixels for the content. Text added there has to fit in that
    // height.
    setFixedSize(500, 600);
    setModal(true);
    setup_ui();
}

void AboutDialog::setup_ui()
{
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    // Header: logo (or the store icon) and the product name.
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("about_header"));
    header->setFixedHeight(140);
    // Selected by name: a bare rule would give every label inside the
    // header its own orange border.
    header->setStyleSheet(QStringLiteral("QFrame#about_header { background-color: #1E5AA8;"
                                         " border-bottom: 3px solid #F07A1F; }"
                                         " QLabel { background: transparent; border: none; }"));
    auto* header_layout = new QVBoxLayout(header);
    header_layout->setContentsMargins(16, 14, 16, 14);
    header_layout->setSpacing(6);
    auto* logo = new QLabel;
    logo->setAlignment(Qt::AlignCenter);
    const QString path = logo_path();
    QPixmap pix;
    // A missing file and one that Qt cannot decode both lead to the icon, so the header is never
    // left without a picture. The logo keeps its proportions inside the 80 by 80 square: an image
    // of 200 by 100 becomes 80 by 40.
    if (QFile::exists(path) && pix.load(path))
        logo->setPixmap(pix.scaled(80, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        logo->setPixmap(theme::icone(QStringLiteral("fa5s.store"), QStringLiteral("white")).pixmap(60, 60));
    logo->setObjectName(QStringLiteral("about_logo"));
    header_layout->addWidget(logo);
    auto* title = new QLabel(QStringLiteral("PelvorPOS 360"));
    title->setStyleSheet(QStringLiteral("QWidget { color: white; font-size: 24px; font-weight: bold; }"));
    title->setAlignment(Qt::AlignCenter);
    header_layout->addWidget(title);
    main_layout->addWidget(header);

    // Content: version, description, contacts, location.
    auto* content = new QWidget;
    // The QWidget selector reaches everything inside the content too: a child stays white unless
    // its own sheet names another background, as the version label's does.
    content->setStyleSheet(QStringLiteral("QWidget { background-color: #FFFFFF; }"));
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(30, 20, 30, 20);
    content_layout->setSpacing(15);

    auto* version = new QLabel(QStringLiteral("Version 2.0.0 Stable"));
    version->setStyleSheet(QStringLiteral("QWidget { background-color: #EBF2FA; color: #1E5AA8;"
                                          "padding: 5px; border-radius: 10px; font-weight: bold; }"));
    version->setAlignment(Qt::AlignCenter);
    content_layout->addWidget(version);

    auto* description = new QLabel(QStringList{
        QStringLiteral("La solution de gestion intelligente conçue pour l'Afrique."),
        QStringLiteral("Optimisez vos ventes, gérez vos stocks et suivez votre "),
        QStringLiteral("comptabilité en toute simplicité, même hors-ligne."),
    }.join(QLatin1Char('\n')));
    description->setStyleSheet(QStringLiteral("QWidget { color: #475569; font-size: 13px; line-height: 150%; }"));
    description->setAlignment(Qt::AlignCenter);
    // The text breaks at its two newlines, and again wherever a line is wider than the label.
    description->setWordWrap(true);
    content_layout->addWidget(description);

    const CoordonneesEditeur& c = coordonnees_editeur();
    auto* contacts = new QFrame;
    // The three buttons inside also match this rule: they take their background, rounding and
    // padding from here, since their own sheets do not name them.
    contacts->setStyleSheet(QStringLiteral("QWidget { background-color: #F8FAFC; border-radius: 15px; padding: 10px; }"));
    auto* contacts_layout = new QVBoxLayout(contacts);
    // Bare declarations without a selector apply to the button they are set on; a hover rule in
    // braces could not simply be appended. web_btn repeats the same declarations inside a rule of
    // its own, so a change of look has to be made in both places.
    const QString link_style = QStringLiteral(
        "text-align: left; border: none; color: #1E5AA8; font-weight: 600; font-size: 13px;");

    web_btn = new QPushButton(QStringLiteral("  ") + c.site_affiche);
    web_btn->setIcon(theme::icone(QStringLiteral("fa5s.globe"), QStringLiteral("#1E5AA8")));
    web_btn->setStyleSheet(QStringLiteral(
        "QWidget { text-align: left; border: none; color: #1E5AA8; font-weight: 600; font-size: 13px; }"));
    web_btn->setCursor(Qt::PointingHandCursor);
    mail_btn = new QPushButton(c.email_affiche);
    mail_btn->setIcon(theme::icone(QStringLiteral("fa5s.envelope"), QStringLiteral("#1E5AA8")));
    mail_btn->setStyleSheet(link_style);
    tel_btn = new QPushButton(QStringLiteral("  ") + c.telephone);
    tel_btn->setIcon(theme::icone(QStringLiteral("fa5b.whatsapp"), QStringLiteral("#25D366")));
    tel_btn->setStyleSheet(link_style);
    mail_btn->setCursor(Qt::PointingHandCursor);
    tel_btn->setCursor(Qt::PointingHandCursor);

    const QUrl web_url(c.site_url);
    // The link uses its own address field, not the one shown on the button.
    const QUrl mail_url(QStringLiteral("mailto:") + c.email_lien);
    const QUrl chat_url(c.whatsapp_url);
    // The address is captured by value because the local is gone by the time of a click; a
    // reference would dangle.
    connect(web_btn, &QPushButton::clicked, this, [web_url] { platform::open_url(web_url); });
    connect(mail_btn, &QPushButton::clicked, this, [mail_url] { platform::open_url(mail_url); });
    connect(tel_btn, &QPushButton::clicked, this, [chat_url] { platform::open_url(chat_url); });
    for (QPushButton* b : {web_btn, mail_btn, tel_btn}) {
        b->setCursor(Qt::PointingHandCursor);
        // Adding a button to the layout makes it a child of the contacts frame, so the public
        // pointers stay valid as long as the dialog's widgets do. The order of the loop is the
        // order on screen.
        contacts_layout->addWidget(b);
    }
    content_layout->addWidget(contacts);

    auto* location = new QLabel(QStringLiteral("📍 ") + c.localisation + QStringLiteral(" | 🌍 ")
                                + QStringLiteral("PelvorDaru Solutions"));
    location->setStyleSheet(QStringLiteral("QWidget { color: #94A3B8; font-size: 11px; font-weight: bold; }"));
    location->setAlignment(Qt::AlignCenter);
    content_layout->addWidget(location);
    main_layout->addWidget(content);

    // Footer: the close button.
    auto* footer = new QFrame;
    footer->setFixedHeight(70);
    auto* footer_layout = new QHBoxLayout(footer);
    auto* close_btn = new QPushButton(QStringLiteral("Fermer"));
    // The close button is a local, not a member: the object name is how code outside this method
    // can find it.
    close_btn->setObjectName(QStringLiteral("about_close"));
    close_btn->setFixedSize(120, 35);
    close_btn->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #1E5AA8; color: white; border-radius: 8px; font-weight: bold; }"
        "QPushButton:hover { background-color: #163E73; }"));
    // This button ends the dialog as accepted, whereas Esc ends it as rejected.
    connect(close_btn, &QPushButton::clicked, this, &QDialog::accept);
    footer_layout->addWidget(close_btn);
    main_layout->addWidget(footer);
}
