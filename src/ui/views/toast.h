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

    // The one toast of `fenetre` (a window such as the counter's dialog),
    // made on first use: a message is shown in the window the user works
    // in, never behind it.
    static ToastNotification* de(QWidget* fenetre);

    enum class Genre { Succes, Erreur };

    // Shows "✅ " + message (a failure: the message alone, in the error
    // colour) 20 px inside the window's bottom-right corner, placed from the
    // window's size at this call; a window too small for that keeps the
    // toast at its top-left edges, never beyond them.
    void show_toast(const QString& message, Genre genre = Genre::Succes);

    const QTimer& minuterie() const { return m_timer; }

private:
    QWidget* m_parent;
    QTimer m_timer;
};
