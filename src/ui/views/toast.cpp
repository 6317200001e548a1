#include "ui/views/toast.h"

#include "ui/theme/colors.h"

#include <QStyle>

#include <algorithm>

ToastNotification::ToastNotification(QWidget* parent) : QLabel(parent), m_parent(parent)
{
    setText(QStringLiteral("Action réussie!"));
    setAlignment(Qt::AlignCenter);
    hide();
    // One timer for every message: a second message gets its full two
    // seconds instead of vanishing when the first one's delay runs out.
    m_timer.setSingleShot(true);
    m_timer.setInterval(DUREE_MS);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
}

ToastNotification* ToastNotification::de(QWidget* fenetre)
{
    if (auto* t = fenetre->findChild<ToastNotification*>(QString(), Qt::FindDirectChildrenOnly))
        return t;
    return new ToastNotification(fenetre);
}

void ToastNotification::show_toast(const QString& message, Genre genre)
{
    const bool erreur = genre == Genre::Erreur;
    setStyleSheet(QStringLiteral("QLabel {\n"
                                 "    background: %1;\n"
                                 "    color: white;\n"
                                 "    padding: 12px 24px;\n"
                                 "    border-radius: 8px;\n"
                                 "    font-size: 14px;\n"
                                 "    font-weight: 500;\n"
                                 "}")
                      .arg(erreur ? QLatin1String(theme::ERROR) : QStringLiteral("#16a34a")));
    setText(erreur ? message : QStringLiteral("✅ ") + message);
    // Measured with the sheet's font and padding, not the previous ones.
    style()->unpolish(this);
    style()->polish(this);
    adjustSize();
    // Emoji are measured narrower than the colour font draws them.
    resize(width() + fontMetrics().height(), height());
    const int x = std::max(0, m_parent->width() - width() - 20);
    const int y = std::max(0, m_parent->height() - height() - 20);
    move(x, y);
    show();
    raise();   // above the window's own widgets, made after it
    m_timer.start();
}
