/*
 * Shows the frameless login dialog and passes the chosen account and the typed password to an
 * AuthController. The constructor builds the form, connects the controller's signals, then fills
 * the user list from the login file. _login checks the input and calls the controller, whose
 * answer comes back through _on_login_success, which announces the user and closes the dialog, or
 * _on_login_error, which gives the form back for another try. m_reponse_recue links the two halves
 * by recording whether the current attempt has been answered. Afterwards the owner can take the
 * controller out with prendre_auth_controller.
 */
#include "ui/views/login_view.h"

#include "core/controllers/auth_controller.h"
#include "core/db/config.h"
#include "core/db/erreurs_db.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/buttons/primary_button.h"
#include "ui/widgets/inputs/liste_bornee.h"

#include <QComboBox>
#include <QDir>
#include <QEasingCurve>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QTextStream>
#include <QVBoxLayout>

#include <exception>

namespace {

using namespace theme;

// Turns a theme colour constant into the QString that icone() and the stylesheet arguments take.
QString c(const char* colour)
{
    return QString::fromLatin1(colour);
}

// Hover shade of the login button.
constexpr char LOGIN_HOVER[] = "#003d6b";

// The label has no parent: the caller must add it to a layout, which gives it an owner.
QLabel* icon_label(const QString& name, const char* colour, int size)
{
    auto* label = new QLabel;
    label->setPixmap(icone(name, c(colour)).pixmap(size, size));
    return label;
}

// `colour` is a bare pointer, not a copy, so it must point to text that outlives the struct, as
// the theme constants do.
struct IconeRole {
    QString name;
    const char* colour;
};

// The match is exact and case-sensitive: "admin" gets the blue shield, "vendeur" the orange
// figure, and anything else, "Admin" included, the grey figure.
IconeRole icone_du_role(const QString& role)
{
    if (role == QLatin1String("admin"))
        return {QStringLiteral("fa5s.user-shield"), PELVOR_BLUE};
    if (role == QLatin1String("vendeur"))
        return {QStringLiteral("fa5s.user"), PELVOR_ORANGE};
    return {QStringLiteral("fa5s.user"), TEXT_SECONDARY};
}

} // namespace

// Default set-up: the service is created with Amorce::Differee, and showEvent calls its
// preparer_amorce once the window is up. The other constructor accepts a ready-made controller
// instead.
LoginView::LoginView(QWidget* parent)
    : LoginView(std::make_unique<AuthController>(
                    std::make_unique<AuthService>(QString(), std::nullopt, Amorce::Differee)),
                parent)
{
}

// Takes ownership of the controller, which must not be null because the steps below use it at
// once. setup_ui has to come first: charger_utilisateurs fills the combo box, writes to the error
// label and searches for the account rows it creates.
LoginView::LoginView(std::unique_ptr<AuthController> controller, QWidget* parent)
    : QDialog(parent), m_auth_controller(std::move(controller))
{
    setWindowTitle(QStringLiteral("PelvorPOS 360 - Connexion"));
    setFixedSize(400, 480);
    setModal(true);
    // Without a frame there is no title bar to drag, so mousePressEvent and mouseMoveEvent move
    // the window themselves.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);

    setup_ui();
    setup_animations();
    connect_signals();
    charger_utilisateurs();
}

// Defaulted here, where AuthController is a complete type, as the unique_ptr member needs in order
// to delete it.
LoginView::~LoginView() = default;

// The timer has the dialog as its context object, so the call is dropped if the dialog is
// destroyed before the event loop reaches it.
void LoginView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // After the window is up: the hash's memory traffic would slow its
    // building down.
    QTimer::singleShot(0, this, [this] { m_auth_controller->auth_service().preparer_amorce(); });
}

QString LoginView::logo_path()
{
    return QDir(get_app_base_dir()).filePath(QStringLiteral("assets/logo.png"));
}

void LoginView::setup_ui()
{
    // The numbered markers are reused so that the combo box and the password field share border,
    // background and focus colours. Widgets with a stylesheet of their own, such as the title,
    // override these rules for themselves.
    setStyleSheet(QStringLiteral(
                      "QDialog { background-color: %1; border-radius: 8px; }"
                      "QComboBox { border: 1px solid %2; border-radius: 6px; padding: 8px 10px; font-size: 13px;"
                      " background-color: %3; min-height: 36px; }"
                      "QComboBox:focus { border: 1px solid %4; }"
                      "QLineEdit { border: 1px solid %2; border-radius: 6px; padding: 8px 10px; font-size: 13px;"
                      " background-color: %3; min-height: 36px; }"
                      "QLineEdit:focus { border: 1px solid %4; }"
                      "QLabel { color: %5; font-size: 12px; }")
                      .arg(c(SURFACE_WHITE), c(BORDER_LIGHT), c(BG_PRIMARY), c(PELVOR_BLUE), c(TEXT_PRIMARY)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);

    // Logo band: the shop's logo, else the chart icon.
    auto* logo_container = new QWidget;
    logo_container->setFixedHeight(70);
    auto* logo_layout = new QHBoxLayout(logo_container);
    logo_layout->setAlignment(Qt::AlignCenter);
    auto* logo_label = new QLabel;
    logo_label->setObjectName(QStringLiteral("logo_label"));
    const QString chemin_logo = logo_path();
    if (QFile::exists(chemin_logo)) {
        const QPixmap logo(chemin_logo);
        // Proportions are kept inside the 50 by 50 box: a logo of 200 by 100 becomes 50 by 25.
        if (!logo.isNull())
            logo_label->setPixmap(logo.scaled(50, 50, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        logo_label->setPixmap(icone(QStringLiteral("fa5s.chart-line"), c(PELVOR_BLUE)).pixmap(40, 40));
    }
    logo_layout->addWidget(logo_label);
    layout->addWidget(logo_container);

    auto* title = new QLabel(QStringLiteral("PELVORPOS 360"));
    title->setStyleSheet(QStringLiteral("QWidget { font-size: 18px; font-weight: bold; color: %1; }").arg(c(PELVOR_BLUE)));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto* subtitle = new QLabel(QStringLiteral("Gestion Commerciale & Comptable"));
    subtitle->setStyleSheet(QStringLiteral("QWidget { font-size: 10px; color: %1; }").arg(c(TEXT_SECONDARY)));
    subtitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(subtitle);

    layout->addSpacing(5);

    auto* user_wrapper = new QHBoxLayout;
    user_wrapper->setSpacing(6);
    user_wrapper->addWidget(icon_label(QStringLiteral("fa5s.user"), PELVOR_BLUE, 14));
    // A display name of any length: the box and its open list stay within the login.
    user_combo = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS);
    user_combo->setEditable(false);
    user_combo->setPlaceholderText(QStringLiteral("Utilisateur"));
    user_wrapper->addWidget(user_combo, 1);
    layout->addLayout(user_wrapper);

    auto* password_wrapper = new QHBoxLayout;
    password_wrapper->setSpacing(6);
    password_wrapper->addWidget(icon_label(QStringLiteral("fa5s.lock"), PELVOR_BLUE, 14));
    password_edit = new QLineEdit;
    password_edit->setEchoMode(QLineEdit::Password);
    password_edit->setPlaceholderText(QStringLiteral("Mot de passe"));
    password_wrapper->addWidget(password_edit, 1);
    toggle_password_btn = new QPushButton;
    // The open eye goes with the masked state set above; toggle_password_visibility changes the
    // icon and the echo mode together from here on.
    toggle_password_btn->setIcon(icone(QStringLiteral("fa5s.eye"), c(TEXT_SECONDARY)));
    toggle_password_btn->setFixedSize(28, 28);
    toggle_password_btn->setCursor(Qt::PointingHandCursor);
    toggle_password_btn->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"
                                                      "QPushButton:hover { background: %1; border-radius: 4px; }")
                                           .arg(c(BG_ALTERNATE)));
    connect(toggle_password_btn, &QPushButton::clicked, this, &LoginView::toggle_password_visibility);
    password_wrapper->addWidget(toggle_password_btn);
    layout->addLayout(password_wrapper);

    erreur_label = new QLabel;
    // The dialog has a fixed size, so a long database message has to wrap instead of widening the
    // form.
    erreur_label->setWordWrap(true);
    erreur_label->setStyleSheet(QStringLiteral("QWidget { color: #dc3545; font-size: 11px; }"));
    erreur_label->hide();
    layout->addWidget(erreur_label);

    auto* buttons_layout = new QHBoxLayout;
    buttons_layout->setSpacing(8);
    btn_login = new PrimaryButton(QStringLiteral(" Connexion"));
    btn_login->setIcon(icone(QStringLiteral("fa5s.sign-in-alt"), QStringLiteral("white")));
    btn_login->setMinimumHeight(36);
    btn_login->setCursor(Qt::PointingHandCursor);
    btn_login->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                            " border-radius: 6px; font-size: 12px; font-weight: bold; padding: 8px; }"
                                            "QPushButton:hover { background-color: %2; }")
                                 .arg(c(PELVOR_BLUE), c(LOGIN_HOVER)));
    connect(btn_login, &QPushButton::clicked, this, &LoginView::_login);

    btn_cancel = new QPushButton(QStringLiteral(" Annuler"));
    btn_cancel->setIcon(icone(QStringLiteral("fa5s.times"), c(TEXT_SECONDARY)));
    btn_cancel->setMinimumHeight(36);
    btn_cancel->setCursor(Qt::PointingHandCursor);
    btn_cancel->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3;"
                                             " border-radius: 6px; font-size: 12px; padding: 8px; }"
                                             "QPushButton:hover { background-color: %3; }")
                                  .arg(c(BG_PRIMARY), c(TEXT_PRIMARY), c(BORDER_LIGHT)));
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The stretch factors share the row's width two to one in favour of the login button.
    buttons_layout->addWidget(btn_login, 2);
    buttons_layout->addWidget(btn_cancel, 1);
    layout->addLayout(buttons_layout);

    // Names the default accounts by login only: never a password.
    auto* info_frame = new QFrame;
    // charger_utilisateurs finds this frame and the account rows by object name. A name changed
    // here alone would make findChild return null, and that part would be skipped and stay
    // visible.
    info_frame->setObjectName(QStringLiteral("info_comptes"));
    info_frame->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-radius: 6px; padding: 6px;"
                                             " margin-top: 5px; }")
                                  .arg(c(BG_PRIMARY)));
    auto* info_layout = new QVBoxLayout(info_frame);
    info_layout->setSpacing(2);
    info_layout->setContentsMargins(6, 6, 6, 6);

    auto* info_title = new QLabel(QStringLiteral("Comptes par défaut"));
    info_title->setStyleSheet(
        QStringLiteral("QWidget { font-weight: bold; color: %1; font-size: 10px; }").arg(c(TEXT_PRIMARY)));
    info_title->setAlignment(Qt::AlignCenter);
    info_layout->addWidget(info_title);

    const QString texte_compte = QStringLiteral("QWidget { color: %1; font-size: 9px; }").arg(c(TEXT_SECONDARY));
    // One row per default account, named "compte_<login>": the rows of
    // accounts the login file does not hold are hidden once it is read.
    auto ligne_compte = [&](const QString& icon, const char* colour, const QString& login) {
        auto* rangee = new QWidget(info_frame);
        rangee->setObjectName(QStringLiteral("compte_") + login);
        auto* line = new QHBoxLayout(rangee);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        line->setAlignment(Qt::AlignCenter);
        line->addWidget(icon_label(icon, colour, 10));
        auto* text = new QLabel(login);
        text->setTextFormat(Qt::PlainText);
        text->setStyleSheet(texte_compte);
        line->addWidget(text);
        info_layout->addWidget(rangee);
    };
    // These logins must be the ones charger_utilisateurs loops over, since it rebuilds the row
    // names from its own list.
    ligne_compte(QStringLiteral("fa5s.user-shield"), PELVOR_BLUE, QStringLiteral("admin"));
    ligne_compte(QStringLiteral("fa5s.user"), PELVOR_ORANGE, QStringLiteral("vendeur"));
    layout->addWidget(info_frame);

    connect(password_edit, &QLineEdit::returnPressed, this, &LoginView::_login);
    user_combo->setFocus();
}

// Fades the window in over 200 ms. OutCubic rises fast and then settles: at 100 ms the progress is
// 0.5 and the opacity already 1 - 0.5³ = 0.875. The animation is a child of the dialog and is
// freed with it.
void LoginView::setup_animations()
{
    m_animation = new QPropertyAnimation(this, "windowOpacity", this);
    m_animation->setDuration(200);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    m_animation->start();
}

// _login reads m_reponse_recue as soon as login() returns, so it counts on these slots having run
// inside that call. A queued connection would leave the flag false and make an answered attempt
// look unanswered.
void LoginView::connect_signals()
{
    connect(m_auth_controller.get(), &AuthController::user_connected, this, &LoginView::_on_login_success);
    connect(m_auth_controller.get(), &AuthController::error_occurred, this, &LoginView::_on_login_error);
}

void LoginView::ajouter_entrees_fixes()
{
    // The third argument is the login stored with the entry; _login sends that value and never the
    // displayed text.
    user_combo->addItem(icone(QStringLiteral("fa5s.user-shield"), c(PELVOR_BLUE)), QStringLiteral("Administrateur"),
                        QStringLiteral("admin"));
    user_combo->addItem(icone(QStringLiteral("fa5s.user"), c(PELVOR_ORANGE)), QStringLiteral("Vendeur"),
                        QStringLiteral("vendeur"));
}

void LoginView::charger_utilisateurs()
{
    // Every active account of the login file can be chosen; the two fixed
    // entries stand in only when the file gives none.
    try {
        // The read comes before anything is cleared; if it throws, the handler below puts the
        // message and the fixed entries in place.
        const QList<QVariantMap> comptes = m_auth_controller->get_comptes_connexion();
        user_combo->clear();
        // Returning here leaves the default account rows visible as setup_ui made them, which
        // matches the two fixed entries.
        if (comptes.isEmpty()) {
            ajouter_entrees_fixes();
            return;
        }
        // The default accounts named below the form: only those that exist.
        QStringList logins;
        for (const QVariantMap& compte : comptes)
            logins << compte.value(QStringLiteral("login")).toString();
        // The frame stays visible if at least one default account exists. With the logins "admin"
        // and "caisse1", the admin row shows, the vendeur row is hidden and the frame remains;
        // with "caisse1" alone the whole frame goes.
        bool un_compte_par_defaut = false;
        for (const QString& defaut : {QStringLiteral("admin"), QStringLiteral("vendeur")})
            if (auto* rangee = findChild<QWidget*>(QStringLiteral("compte_") + defaut)) {
                rangee->setVisible(logins.contains(defaut));
                un_compte_par_defaut = un_compte_par_defaut || logins.contains(defaut);
            }
        if (auto* info = findChild<QFrame*>(QStringLiteral("info_comptes")))
            info->setVisible(un_compte_par_defaut);
        for (const QVariantMap& compte : comptes) {
            // The fallback "user" applies when the field is missing, and icone_du_role gives it
            // the grey figure.
            const QString role = compte.value(QStringLiteral("role"), QStringLiteral("user")).toString();
            const IconeRole ic = icone_du_role(role);
            const QString login = compte.value(QStringLiteral("login")).toString();
            // Both a missing and an empty name end up as the login: the first is handled here, the
            // second when the entry is added. An account "caisse1" with an empty name is therefore
            // listed as "caisse1", never as a blank line.
            const QString nom = compte.contains(QStringLiteral("nom")) ? compte.value(QStringLiteral("nom")).toString()
                                                                        : login;
            user_combo->addItem(icone(ic.name, c(ic.colour)), nom.isEmpty() ? login : nom, login);
        }
    } catch (const std::exception& e) {
        QTextStream(stdout) << QStringLiteral("Erreur chargement utilisateurs: ") << QString::fromUtf8(e.what())
                            << Qt::endl;
        const QString texte =
            QStringLiteral("Base des comptes illisible : ")
            + traduire_erreur_db(e, {}, QStringLiteral("Chargement des comptes de connexion"));
        erreur_label->setText(texte);
        // The tooltip repeats the whole message in case the label has too little room for it in
        // the fixed-size dialog.
        erreur_label->setToolTip(texte);
        erreur_label->show();
        // The message takes the place of the default accounts: none can log in.
        if (auto* info = findChild<QFrame*>(QStringLiteral("info_comptes")))
            info->hide();
        ajouter_entrees_fixes();
    }
}

void LoginView::_login()
{
    // With no entry selected, currentData() is an invalid QVariant and converts to an empty
    // string, which the check below catches.
    const QString login = user_combo->currentData().toString();
    // The password goes on exactly as typed: spaces are not trimmed, so one made of spaces passes
    // the empty check.
    const QString password = password_edit->text();
    if (login.isEmpty()) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Sélectionnez un utilisateur"));
        return;
    }
    if (password.isEmpty()) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Saisissez le mot de passe"));
        return;
    }

    // From here every way out must give the button back or close the dialog: _on_login_error and
    // the final check enable it again, while success leaves it disabled because the dialog closes.
    btn_login->setEnabled(false);
    btn_login->setText(QStringLiteral("Connexion..."));
    // Reset for each attempt; a value left over from an earlier error would hide the fact that
    // this one got no answer.
    m_reponse_recue = false;
    try {
        m_auth_controller->login(login, password);
    } catch (const std::exception& e) {
        // If a slot has already answered before the exception, a second message for the same
        // attempt is suppressed. Otherwise the exception is treated like a refusal, which also
        // gives the button back.
        if (!m_reponse_recue)
            _on_login_error(QStringLiteral("Erreur: ") + QString::fromUtf8(e.what()));
        return;
    }
    // The controller always answers; should it not, the user can try again.
    if (!m_reponse_recue)
        reactiver_bouton();
}

void LoginView::reactiver_bouton()
{
    btn_login->setEnabled(true);
    btn_login->setText(QStringLiteral("Connexion"));
}

void LoginView::_on_login_success(const QVariantMap& utilisateur)
{
    // The flag is set before the signal goes out, so _login sees an answered attempt even if a
    // receiver of login_reussi throws. Directly connected receivers get the user before accept()
    // closes the dialog with the Accepted result.
    m_reponse_recue = true;
    emit login_reussi(utilisateur);
    accept();
}

// Reached from the controller's signal and from the exception handler in _login. The button is
// restored before the message box opens; the password is cleared after it, while the chosen user
// stays selected for the next try.
void LoginView::_on_login_error(const QString& message)
{
    m_reponse_recue = true;
    reactiver_bouton();
    boite::critical(this, QStringLiteral("Erreur"), message);
    password_edit->clear();
    password_edit->setFocus();
}

void LoginView::toggle_password_visibility()
{
    // The echo mode itself is the state, with no separate flag to keep in step. The typed text is
    // untouched in both directions.
    if (password_edit->echoMode() == QLineEdit::Password) {
        password_edit->setEchoMode(QLineEdit::Normal);
        toggle_password_btn->setIcon(icone(QStringLiteral("fa5s.eye-slash"), c(TEXT_SECONDARY)));
    } else {
        password_edit->setEchoMode(QLineEdit::Password);
        toggle_password_btn->setIcon(icone(QStringLiteral("fa5s.eye"), c(TEXT_SECONDARY)));
    }
}

std::optional<QVariantMap> LoginView::get_utilisateur() const
{
    // Asks the controller, so it must be called before prendre_auth_controller has taken it away.
    return m_auth_controller->get_utilisateur();
}

void LoginView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Keeps the distance from the window's corner to the pointer. Pressed at (500, 300) with
        // the window at (400, 200), it is (100, 100); when the pointer reaches (520, 330) the
        // window moves to (420, 230). Screen coordinates are used because local ones would shift
        // with the window. A press accepted by a field or button does not arrive here.
        m_drag_position = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
    }
}

void LoginView::mouseMoveEvent(QMouseEvent* event)
{
    // Requires the left button to be the only one held, and a press recorded earlier: the stored
    // offset has no value until the first one.
    if (event->buttons() == Qt::LeftButton && m_drag_position) {
        move(event->globalPosition().toPoint() - *m_drag_position);
        event->accept();
    }
}

// Hands the controller to the caller, who owns it from then on. Its signals are disconnected
// first, so what it emits later no longer reaches this dialog's slots. Afterwards the member is
// null: logging in, get_utilisateur and showing the dialog again all need it, so call this last.
std::unique_ptr<AuthController> LoginView::prendre_auth_controller()
{
    disconnect(m_auth_controller.get(), nullptr, this, nullptr);
    return std::move(m_auth_controller);
}
