#pragma once
// Short-lived notification cards floating over a window: a severity icon, a
// title in the severity's colour, the message and a close button. A card
// fades in and out over 300 ms, closes itself after its duration and deletes
// itself at the end of its fade-out. PopupManager makes one card per request
// and keeps track of the live ones.
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QTimer;

class CustomPopup : public QWidget {
    Q_OBJECT
public:
    // Where the card stands inside its parent window (20 px from the edges).
    // Any other value centres it like CENTER.
    static constexpr int TOP_RIGHT = 0;
    static constexpr int TOP_LEFT = 1;
    static constexpr int BOTTOM_RIGHT = 2;
    static constexpr int BOTTOM_LEFT = 3;
    static constexpr int CENTER = 4;
    static constexpr int MARGE = 20;
    static constexpr int LARGEUR_MAX = 400;
    static constexpr int LIGNES_MAX = 4;   // of the message; the rest in the card's tooltip
    static constexpr int DUREE_FONDU_MS = 300;

    // Built hidden; without a parent it is centred on its screen.
    explicit CustomPopup(QWidget* parent = nullptr);

    // Shows the card. `severite` picks icon, colour and default title
    // ("danger", "warning", "info", "success"; anything else looks like
    // "warning"); a `duration` of 0 or less keeps the card until it is closed;
    // an empty `title` shows the severity's own.
    void show_popup(const QString& message, const QString& severite = QStringLiteral("warning"),
                    int duration = 5000, int position = TOP_RIGHT, const QString& title = QString(),
                    bool play_sound = true);

    QWidget* parent_widget() const { return m_parent_widget; }
    QLabel* icon_label() const { return m_icon_label; }
    QLabel* title_label() const { return m_title_label; }
    QLabel* message_label() const { return m_message_label; }
    QFrame* frame() const { return m_frame; }
    QPushButton* close_btn() const { return m_close_btn; }
    QTimer* auto_close_timer() const { return m_auto_close_timer; }

public slots:
    // Starts the fade-out; the card is hidden and deleted once at its end,
    // however often this is called.
    void hide_animated();

private slots:
    void on_hide_finished();

private:
    void setup_ui();
    void set_position(int position);

    QPointer<QWidget> m_parent_widget;
    QGraphicsOpacityEffect* m_opacity_effect = nullptr;
    QFrame* m_frame = nullptr;
    QLabel* m_icon_label = nullptr;
    QLabel* m_title_label = nullptr;
    QLabel* m_message_label = nullptr;
    QPushButton* m_close_btn = nullptr;
    QPropertyAnimation* m_animation = nullptr;
    QTimer* m_auto_close_timer = nullptr;
};

// Makes the cards and lists the live ones (GUI thread only). It never deletes
// a card: each one deletes itself after its fade-out, or with its parent.
class PopupManager {
public:
    PopupManager() = default;
    ~PopupManager();
    PopupManager(const PopupManager&) = delete;
    PopupManager& operator=(const PopupManager&) = delete;

    // A new card on `parent`, shown with the severity's default title.
    CustomPopup* show_popup(QWidget* parent, const QString& message,
                            const QString& severite = QStringLiteral("warning"), int duration = 5000,
                            int position = CustomPopup::TOP_RIGHT, bool play_sound = true);

    CustomPopup* show_success(QWidget* parent, const QString& message, bool play_sound = true);
    CustomPopup* show_info(QWidget* parent, const QString& message, bool play_sound = true);
    CustomPopup* show_warning(QWidget* parent, const QString& message, bool play_sound = true);
    CustomPopup* show_error(QWidget* parent, const QString& message, bool play_sound = true);

    // Starts the fade-out of every live card.
    void clear_all();

    // The live cards, oldest first.
    QList<CustomPopup*> popups() const;

private:
    struct Entree {
        QPointer<CustomPopup> popup;
        const CustomPopup* brut = nullptr;   // identity, still known while it is destroyed
        QMetaObject::Connection connexion;
    };
    QList<Entree> m_popups;
};

// The shared manager.
PopupManager& popup_manager();
