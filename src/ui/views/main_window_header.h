#pragma once
// The main window's header band: shop logo, brand and slogan on the left;
// settings button, notification bell with its count badge and the user's
// profile menu on the right. Its buttons call the main window it was built
// for; it does no work of its own beyond display.
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class MainWindow;
class QLabel;
class QMenu;
class QPushButton;

namespace main_window {

class HeaderWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int INTERVALLE_RECOMPTE_MS = 30000;

    explicit HeaderWidget(MainWindow& fenetre);
    ~HeaderWidget() override;

    // Shows the user's name, the role's label in its colour and the initials.
    void update_user_info(const QString& nom, const QString& role);

    // Role label and colour of the profile ("Administrateur", "#1E5AA8", ...).
    static QString texte_role(const QString& role);
    static QString couleur_role(const QString& role);
    // Two initials from the first two words, else the first two characters.
    static QString initiales(const QString& nom);

    QPushButton* settings_btn = nullptr;
    QPushButton* notif_btn = nullptr;
    QLabel* badge_label = nullptr;
    QPushButton* profile_btn = nullptr;
    QLabel* avatar_label = nullptr;
    QLabel* user_name = nullptr;
    QLabel* user_role = nullptr;
    QLabel* logo_label = nullptr;
    QMenu* profile_menu() const { return m_profile_menu.get(); }
    const QTimer& notif_timer() const { return m_notif_timer; }

public slots:
    // Shows the checker's count from its last pass ("99+" from 100 on);
    // hides the badge at 0.
    void update_badge();
    void afficher_nombre(int count);

private:
    void setup_ui();
    QWidget* create_left_widget();
    QWidget* create_right_widget();

    MainWindow& m_fenetre;
    std::unique_ptr<QMenu> m_profile_menu;
    QTimer m_notif_timer;
};

} // namespace main_window
