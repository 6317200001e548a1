#pragma once
// The login window: a frameless modal dialog in which the user picks an
// account, types the password and logs in. It owns its authentication
// controller; once it has closed as accepted, get_utilisateur() gives the
// logged-in user's record.
#include <QDialog>
#include <QPoint>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class AuthController;
class QComboBox;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPropertyAnimation;
class QPushButton;
class QShowEvent;

class LoginView : public QDialog {
    Q_OBJECT
public:
    // On the login file, whose first administrator (an empty file's) is
    // stored by a worker once the window shows, not before.
    explicit LoginView(QWidget* parent = nullptr);
    // Works with the given controller (another login file, in tests).
    explicit LoginView(std::unique_ptr<AuthController> controller, QWidget* parent = nullptr);
    ~LoginView() override;

    // The user logged in through this window, or none.
    std::optional<QVariantMap> get_utilisateur() const;

    // Where the shop logo is looked for: <application folder>/assets/logo.png.
    static QString logo_path();

    AuthController& auth_controller() { return *m_auth_controller; }
    // Hands the controller of the login over to who keeps the session.
    std::unique_ptr<AuthController> prendre_auth_controller();
    QPropertyAnimation* animation() const { return m_animation; }

    // Widgets the window changes after it is built.
    QComboBox* user_combo = nullptr;
    QLineEdit* password_edit = nullptr;
    QPushButton* toggle_password_btn = nullptr;
    QPushButton* btn_login = nullptr;
    QPushButton* btn_cancel = nullptr;
    // Hidden unless the accounts cannot be read ("Base des comptes illisible : …").
    QLabel* erreur_label = nullptr;

signals:
    void login_reussi(const QVariantMap& utilisateur);

public slots:
    void _login();
    void _on_login_success(const QVariantMap& utilisateur);
    void _on_login_error(const QString& message);
    void toggle_password_visibility();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setup_ui();
    void setup_animations();
    void connect_signals();
    void charger_utilisateurs();
    void ajouter_entrees_fixes();
    void reactiver_bouton();

    std::unique_ptr<AuthController> m_auth_controller;
    QPropertyAnimation* m_animation = nullptr;
    std::optional<QPoint> m_drag_position;
    bool m_reponse_recue = false;
};
