/*
 * Shows an upper-cased title over a large value, with a grey icon at the right, all styled by one
 * sheet set on the card and matched through object names. The setters update the stored text and
 * its label together, so title() and value() return what was last given, the title in its original
 * case.
 */
#include "ui/widgets/components/client_card.h"

#include "ui/theme/icone.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr char kGrisIcone[] = "#d1d5db";

// Qt knows no box-shadow nor text-transform: the title is upper-cased in
// code and the hover rule keeps the border colour only.
const QString& style_carte()
{
    // Built once and shared by all cards. The selectors depend on the object names set in the
    // constructor; renaming one there drops its rule.
    static const QString s = QStringLiteral(
        "QFrame#clientCard { background-color: white; border-radius: 12px; border: 1px solid #f3f4f6;"
        " padding: 16px; }"
        "QFrame#clientCard:hover { border-color: #ff9900; }"
        "QLabel#titleLabel { color: #6b7280; font-size: 11px; font-weight: 500; letter-spacing: 0.5px;"
        " background-color: transparent; }"
        "QLabel#valueLabel { color: #ff9900; font-size: 28px; font-weight: bold; background-color: transparent; }");
    return s;
}

} // namespace

ClientCard::ClientCard(const QString& title, const QString& value, const QString& icon_name_, const QString& color,
                       QWidget* parent)
    : QFrame(parent)
    , icon_name(icon_name_)
    , _title(title)
    , _value(value)
    , _color(color)
{
    setObjectName(QStringLiteral("clientCard"));
    setStyleSheet(style_carte());
    setMinimumSize(240, 90);
    setMaximumSize(400, 106);

    auto* main_layout = new QHBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(12);

    auto* left_widget = new QWidget(this);
    auto* left_layout = new QVBoxLayout(left_widget);
    left_layout->setSpacing(4);
    left_layout->setContentsMargins(0, 0, 0, 0);
    title_label = new QLabel(_title.toUpper(), left_widget);
    title_label->setObjectName(QStringLiteral("titleLabel"));
    value_label = new QLabel(_value, left_widget);
    value_label->setObjectName(QStringLiteral("valueLabel"));
    left_layout->addWidget(title_label);
    left_layout->addWidget(value_label);
    left_layout->addStretch();

    auto* right_widget = new QWidget(this);
    auto* right_layout = new QVBoxLayout(right_widget);
    right_layout->setContentsMargins(0, 0, 0, 0);
    right_layout->setAlignment(Qt::AlignCenter);
    icon_label = new QLabel(right_widget);
    // Needs icon_label, so it comes after the label's creation.
    update_icon();
    icon_label->setStyleSheet(QStringLiteral("QLabel { background-color: transparent; color: #d1d5db; }"));
    right_layout->addWidget(icon_label);
    right_layout->addStretch();

    main_layout->addWidget(left_widget, 1);
    main_layout->addWidget(right_widget, 0);
    // Asks Qt to repaint when the pointer enters or leaves, which the card's :hover rule relies
    // on.
    setAttribute(Qt::WA_Hover);
}

// The label's own sheet takes precedence over the card's #valueLabel rule; this is where _color
// reaches the value. The size and weight are repeated with it.
void ClientCard::set_value(const QString& value)
{
    _value = value;
    value_label->setText(value);
    value_label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 28px; font-weight: bold; background-color: transparent; }")
                                   .arg(_color));
}

void ClientCard::set_title(const QString& title)
{
    _title = title;
    title_label->setText(title.toUpper());
}

void ClientCard::set_icon(const QString& name)
{
    icon_name = name;
    update_icon();
}

// A name that yields a null icon falls back to a circle, while icon_name keeps the name requested.
// The call is qualified because the local variable icone would hide the function.
void ClientCard::update_icon()
{
    QIcon icone = theme::icone(icon_name, QString::fromLatin1(kGrisIcone));
    if (icone.isNull())
        icone = theme::icone(QStringLiteral("fa5s.circle"), QString::fromLatin1(kGrisIcone));
    icon_label->setPixmap(icone.pixmap(32, 32));
}
