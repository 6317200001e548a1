#pragma once
// The main window's green confirmation label, shown for two seconds in its
// bottom-right corner after an action succeeds. One toast per window, reused
// for every message; a new message restarts the hide delay.
#include <QLabel>
#include <QTimer>

class ToastNotification : public QLabel {
    Q_OBJECT
public:
    static constexpr int DUREE_MS = 2000;

    // `parent`, the main window, is required: the toast is drawn over it.
    explicit ToastNotification(QWidget* parent);

    // Shows "✅ " + message 20 px inside the window's bottom-right corner,
    // placed from the window's size at this call.
    void show_toast(const QString& message);

    const QTimer& minuterie() const { return m_timer; }

private:
    QWidget* m_parent;
    QTimer m_timer;
};
