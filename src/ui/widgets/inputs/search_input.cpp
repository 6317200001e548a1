/*
 * Builds two independent search fields. SearchInput wraps a frameless line edit in a row made by
 * init_field, relays its signals as its own and passes its events to follow_focus through an event
 * filter. SearchBar is itself the line edit, and swaps its whole stylesheet from its focus
 * handlers.
 */
#include "ui/widgets/inputs/search_input.h"

#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/inputs/input_support.h"

#include <QAction>
#include <QFocusEvent>
#include <QHBoxLayout>

SearchInput::SearchInput(const QString& placeholder, QWidget* parent) : QWidget(parent)
{
    const inputs::FieldRow row = inputs::init_field(this, QStringLiteral("searchInput"), QStringLiteral("fa5s.search"));
    QHBoxLayout* layout = row.layout;
    icon_label = row.icon;

    line_edit = new QLineEdit(this);
    line_edit->setPlaceholderText(placeholder);
    line_edit->setFrame(false);
    connect(line_edit, &QLineEdit::textChanged, this, &SearchInput::textChanged);
    connect(line_edit, &QLineEdit::returnPressed, this, &SearchInput::returnPressed);
    // Focus events go to the inner line edit, not to this widget; without the filter,
    // eventFilter() would never see them.
    line_edit->installEventFilter(this);
    layout->addWidget(line_edit);

    setStyleSheet(inputs::field_style(QStringLiteral("SearchInput"), QStringLiteral("QLineEdit")));
}

QString SearchInput::text() const { return line_edit->text(); }
// Goes through the line edit, so a text that differs from the current one emits textChanged just
// as typing does.
void SearchInput::setText(const QString& text) { line_edit->setText(text); }
void SearchInput::clear() { line_edit->clear(); }
void SearchInput::setPlaceholderText(const QString& text) { line_edit->setPlaceholderText(text); }

bool SearchInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == line_edit)
        inputs::follow_focus(this, event);
    // The event is only observed: the base filter returns false, so the line edit still handles
    // it.
    return QWidget::eventFilter(watched, event);
}

SearchBar::SearchBar(QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("Rechercher par nom, téléphone..."));
    // The border goes from 1 px to 2 px with the focus; the fixed height keeps the bar from
    // growing then.
    setFixedHeight(40);

    // addAction() does not take ownership; the parent given here deletes the action with the bar.
    search_action = new QAction(this);
    // The desktop's own icon where there is one (Linux), ours elsewhere.
    search_action->setIcon(QIcon::fromTheme(QStringLiteral("edit-find"),
                                            theme::icone(QStringLiteral("fa5s.search"),
                                                         QString::fromLatin1(theme::TEXT_SECONDARY))));
    search_action->setIconText(QStringLiteral("🔍"));
    addAction(search_action, QLineEdit::LeadingPosition);

    setStyleSheet(style_initial());
}

namespace {

// The bar's rule up to its closing brace, with `bordure` around it.
QString regle_barre(const char* bordure)
{
    // The rule is left open so that callers can add properties; each must append the closing
    // brace.
    return QStringLiteral("QLineEdit {\n"
                          "    border: %1;\n"
                          "    border-radius: 8px;\n"
                          "    padding: 8px 12px 8px 32px;\n"
                          "    font-size: 14px;\n"
                          "    background-color: white;\n"
                          "    color: #1e293b;\n")
        .arg(QLatin1String(bordure));
}

} // namespace

// In force until the first focus: setStyleSheet() replaces the whole sheet, and focusOutEvent()
// installs style_unfocused() instead.
QString SearchBar::style_initial()
{
    return regle_barre("1px solid #e5e7eb")
           + QStringLiteral("    font-family: 'Segoe UI', 'Font Awesome 6 Free', sans-serif;\n"
                            "}\n"
                            "QLineEdit:focus {\n"
                            "    border: 1px solid #ff9900;\n"
                            "    outline: none;\n"
                            "}\n"
                            "QLineEdit:hover {\n"
                            "    border-color: #ff9900;\n"
                            "}\n");
}

QString SearchBar::style_focused()
{
    return regle_barre("2px solid #ff9900") + QStringLiteral("}\n");
}

QString SearchBar::style_unfocused()
{
    return regle_barre("1px solid #e5e7eb") + QStringLiteral("}\n");
}

// A stylesheet text cannot be interpolated: the focus look is set at once.
void SearchBar::focusInEvent(QFocusEvent* event)
{
    setStyleSheet(style_focused());
    QLineEdit::focusInEvent(event);
}

void SearchBar::focusOutEvent(QFocusEvent* event)
{
    setStyleSheet(style_unfocused());
    // The base handler may emit editingFinished, whose slots then find the bar already in its
    // resting style.
    QLineEdit::focusOutEvent(event);
}
