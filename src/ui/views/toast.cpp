#include "ui/views/toast.h"

ToastNotification::ToastNotification(QWidget* parent) : QLabel(parent), m_parent(parent)
{
    setText(QStringLiteral("Action réussie!"));
    setStyleSheet(QStringLiteral("QLabel {\n"
                                 "    background: #16a34a;\n"
                                 "    color: white;\n"
                                 "    padding: 12px 24px;\n"
                                 "    border-radius: 8px;\n"
                                 "    font-size: 14px;\n"
                                 "    font-weight: 500;\n"
                                 "}"));
    setAlignment(Qt::AlignCenter);
    hide();
    // One timer for every message: a second message gets its full two
    // seconds instead of vanishing when the first one's delay runs out.
    m_timer.setSingleShot(true);
    m_timer.setInterval(DUREE_MS);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
}

void ToastNotification::show_toast(const QString& message)
{
    setText(QStringLiteral("✅ ") + message);
    adjustSize();
    const int x = m_parent->width() - width() - 20;
    const int y = m_parent->height() - height() - 20;
    move(x, y);
    show();
    m_timer.start();
}
