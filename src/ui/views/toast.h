#pragma once
// The main window's green confirmation label (red for a failure), shown for two seconds in its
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

    enum class Genre { Succes, Erreur };

    // Shows "✅ " + message (a failure: the message alone, in the error
    // colour) 20 px inside the window's bottom-right corner, placed from the
    // window's size at this call.
    void show_toast(const QString& message, Genre genre = Genre::Succes);

    const QTimer& minuterie() const { return m_timer; }

private:
    QWidget* m_parent;
    QTimer m_timer;
};
