#include "ui/widgets/inputs/search_input.h"

#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/inputs/input_support.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>

SearchInput::SearchInput(const QString& placeholder, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("searchInput"));
    setMinimumHeight(36);
    setAttribute(Qt::WA_StyledBackground, true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(8);

    icon_label = inputs::make_field_icon(QStringLiteral("fa5s.search"), this);
    layout->addWidget(icon_label);

    line_edit = new QLineEdit(this);
    line_edit->setPlaceholderText(placeholder);
    line_edit->setFrame(false);
    connect(line_edit, &QLineEdit::textChanged, this, &SearchInput::textChanged);
    connect(line_edit, &QLineEdit::returnPressed, this, &SearchInput::returnPressed);
    line_edit->installEventFilter(this);
    layout->addWidget(line_edit);

    setStyleSheet(QStringLiteral("SearchInput {\n"
                                 "    background-color: white;\n"
                                 "    border: 1px solid #e2e8f0;\n"
                                 "    border-radius: 8px;\n"
                                 "}\n"
                                 "SearchInput:hover {\n"
                                 "    border-color: #cbd5e1;\n"
                                 "}\n"
                                 "SearchInput[focusWithin=\"true\"] {\n"
                                 "    border-color: #004a8d;\n"
                                 "}\n"
                                 "QLineEdit {\n"
                                 "    background-color: transparent;\n"
                                 "    border: none;\n"
                                 "    padding: 4px 0;\n"
                                 "    color: #1e293b;\n"
                                 "}\n"
                                 "QLabel {\n"
                                 "    background-color: transparent;\n"
                                 "}\n"));
}

QString SearchInput::text() const { return line_edit->text(); }
void SearchInput::setText(const QString& text) { line_edit->setText(text); }
void SearchInput::clear() { line_edit->clear(); }
void SearchInput::setPlaceholderText(const QString& text) { line_edit->setPlaceholderText(text); }

bool SearchInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == line_edit) {
        if (event->type() == QEvent::FocusIn)
            inputs::set_style_flag(this, inputs::FOCUS_WITHIN, true);
        else if (event->type() == QEvent::FocusOut
                 && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            inputs::set_style_flag(this, inputs::FOCUS_WITHIN, false);
    }
    return QWidget::eventFilter(watched, event);
}

SearchBar::SearchBar(QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("Rechercher par nom, téléphone..."));
    setFixedHeight(40);

    search_action = new QAction(this);
    // The desktop's own icon where there is one (Linux), ours elsewhere.
    search_action->setIcon(QIcon::fromTheme(QStringLiteral("edit-find"),
                                            theme::icone(QStringLiteral("fa5s.search"),
                                                         QString::fromLatin1(theme::TEXT_SECONDARY))));
    search_action->setIconText(QStringLiteral("🔍"));
    addAction(search_action, QLineEdit::LeadingPosition);

    setStyleSheet(style_initial());
}

QString SearchBar::style_initial()
{
    return QStringLiteral("QLineEdit {\n"
                          "    border: 1px solid #e5e7eb;\n"
                          "    border-radius: 8px;\n"
                          "    padding: 8px 12px 8px 32px;\n"
                          "    font-size: 14px;\n"
                          "    background-color: white;\n"
                          "    color: #1e293b;\n"
                          "    font-family: 'Segoe UI', 'Font Awesome 6 Free', sans-serif;\n"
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
    return QStringLiteral("QLineEdit {\n"
                          "    border: 2px solid #ff9900;\n"
                          "    border-radius: 8px;\n"
                          "    padding: 8px 12px 8px 32px;\n"
                          "    font-size: 14px;\n"
                          "    background-color: white;\n"
                          "    color: #1e293b;\n"
                          "}\n");
}

QString SearchBar::style_unfocused()
{
    return QStringLiteral("QLineEdit {\n"
                          "    border: 1px solid #e5e7eb;\n"
                          "    border-radius: 8px;\n"
                          "    padding: 8px 12px 8px 32px;\n"
                          "    font-size: 14px;\n"
                          "    background-color: white;\n"
                          "    color: #1e293b;\n"
                          "}\n");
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
    QLineEdit::focusOutEvent(event);
}
