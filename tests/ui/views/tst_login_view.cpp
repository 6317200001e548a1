// The login window driven as a user would: choosing an account, typing the
// password, the warnings and error box, the accepted and rejected ends, the
// password eye, the logo band and dragging the frameless window. The
// application is set up as the program's start sets it up (Application::init),
// so that a Return meets the program's own rule for buttons: it runs the
// login and never presses the eye, whose state a refusal or a warning
// leaves alone.
#include "core/auth/auth_fixtures.h"

#include "core/controllers/auth_controller.h"
#include "core/db/config.h"
#include "ui/views/login_view.h"
#include "support/application_du_programme.h"
#include "support/test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace auth_fixtures;

namespace {

// Password of the administrator account that the login service creates itself; the tests log in
// with it and check that no label shows it.
const QString MDP_ADMIN = QStringLiteral("kelp7304");

// Closes the next message box as soon as it is shown, keeping its icon,
// title and text, so that the window's blocking boxes do not stop the test.
class BoiteCapturee : public QObject {
public:
    // A message box runs its own event loop inside the call that opens it, so the test cannot go
    // on until the box closes. The timer keeps firing in that inner loop, which is why this object
    // has to exist before the key press or click that brings the box up.
    BoiteCapturee()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box && box->isVisible()) {
                    icon = box->icon();
                    titre = box->windowTitle();
                    texte = box->text();
                    ++vues;
                    // Ends the box's loop and hides it, so that the next tick does not count the
                    // same box twice.
                    box->done(QMessageBox::Ok);
                    return;
                }
            }
        });
        m_timer.start(10);
    }
    // Boxes closed so far: 0 means that none came, 2 that a second one followed. The other fields
    // describe the last box.
    int vues = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString titre;
    QString texte;

private:
    QTimer m_timer;
};

// What the eye button shows.
QImage oeil(const LoginView& v)
{
    // Rendered to an image because QIcon has no equality operator, while QImage compares pixel by
    // pixel.
    return v.toggle_password_btn->icon().pixmap(16, 16).toImage();
}

// Picks the account by the login kept as item data, not by the displayed name; findData() gives -1
// for a login that is not offered.
void choisir(LoginView& v, const QString& login)
{
    const int i = v.user_combo->findData(login);
    QVERIFY(i >= 0);
    v.user_combo->setCurrentIndex(i);
}

} // namespace

// The slots run in the order they are declared and share the login file filled by initTestCase, so
// a slot that removes an account belongs after those that need it.
class TestLoginView : public QObject {
    Q_OBJECT
private:
    // Declared before m_application, so the folder is there when the application is set up and
    // outlives it.
    test_support::TempAppFolder m_folder;
    test_support::ApplicationDuProgramme m_application{"tst_login_view"};

private slots:
    void initTestCase()
    {
        enregistrer_tables();
        // The window's own login file: the seeded administrator plus a seller,
        // an accountant and a disabled account.
        AuthService service;
        // The accounts are written through the service's own session manager, so they land in the
        // login file that the windows built below read.
        SessionManager& m = service.session_manager();
        ecrire_compte(m, QStringLiteral("vendeur"), QStringLiteral("Vente-1"), QStringLiteral("vendeur"));
        ecrire_compte(m, QStringLiteral("compta"), QStringLiteral("Compta-1"), QStringLiteral("comptable"));
        // The last argument makes the account disabled; built_window checks that it is not
        // offered.
        ecrire_compte(m, QStringLiteral("parti"), QStringLiteral("Parti-1"), QStringLiteral("user"), false);
    }

    void built_window()
    {
        LoginView v;
        QCOMPARE(v.windowTitle(), QStringLiteral("PelvorPOS 360 - Connexion"));
        QCOMPARE(v.size(), QSize(400, 480));
        // Equal minimum and maximum sizes mean that the window cannot be resized.
        QCOMPARE(v.minimumSize(), v.maximumSize());
        QVERIFY(v.isModal());
        QVERIFY(v.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(v.btn_login->text(), QStringLiteral(" Connexion"));
        QCOMPARE(v.btn_cancel->text(), QStringLiteral(" Annuler"));
        QCOMPARE(v.password_edit->echoMode(), QLineEdit::Password);
        QCOMPARE(v.password_edit->placeholderText(), QStringLiteral("Mot de passe"));
        QCOMPARE(v.user_combo->placeholderText(), QStringLiteral("Utilisateur"));
        QCOMPARE(v.user_combo->currentIndex(), -1);
        // focusWidget() names the child that will get the focus even though this window is never
        // shown; hasFocus() would be false here.
        QCOMPARE(v.focusWidget(), v.user_combo);

        // Every active account of the login file, in order; no fixed entry.
        QStringList textes, logins;
        for (int i = 0; i < v.user_combo->count(); ++i) {
            textes << v.user_combo->itemText(i);
            logins << v.user_combo->itemData(i).toString();
            QVERIFY(!v.user_combo->itemIcon(i).isNull());
        }
        // "parti" is absent because it is disabled, and the administrator comes first.
        QCOMPARE(logins, (QStringList{"admin", "vendeur", "compta"}));
        QCOMPARE(textes, (QStringList{"Administrateur", "Nom vendeur", "Nom compta"}));

        // The default-accounts box names logins only.
        QStringList labels;
        for (auto* l : v.findChildren<QLabel*>())
            labels << l->text();
        QVERIFY(labels.contains(QStringLiteral("Comptes par défaut")));
        QVERIFY(labels.contains(QStringLiteral("admin")));
        QVERIFY(labels.contains(QStringLiteral("vendeur")));
        // All label texts are joined before the search, so the password would be found in
        // whichever label held it.
        QVERIFY(!labels.join(' ').contains(MDP_ADMIN));

        // No logo file: the chart icon, 40 x 40.
        auto* logo = v.findChild<QLabel*>(QStringLiteral("logo_label"));
        QCOMPARE(logo->pixmap().size(), QSize(40, 40));
        QCOMPARE(logo->parentWidget()->height(), 70);

        QPropertyAnimation* a = v.animation();
        QCOMPARE(a->duration(), 200);
        QCOMPARE(a->startValue().toDouble(), 0.0);
        QCOMPARE(a->endValue().toDouble(), 1.0);
        // The animation already runs once the window is built, before any show().
        QCOMPARE(a->state(), QAbstractAnimation::Running);
    }

    void validation_warnings_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("aucun compte choisi") << "" << "kelp7304" << "Sélectionnez un utilisateur";
        // With both missing, the account is asked for first; this row fixes the order of the two
        // checks.
        QTest::newRow("aucun compte ni mot de passe") << "" << "" << "Sélectionnez un utilisateur";
        QTest::newRow("mot de passe vide") << "admin" << "" << "Saisissez le mot de passe";
    }
    void validation_warnings()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, message);
        LoginView v;
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // Picture of the eye before anything is typed, compared after the box to show that Return
        // did not press it.
        const QImage cache = oeil(v);
        if (!login.isEmpty())
            choisir(v, login);
        QTest::keyClicks(v.password_edit, password);
        QSignalSpy erreurs(&v.auth_controller(), &AuthController::error_occurred);
        QSignalSpy connecte(&v.auth_controller(), &AuthController::user_connected);

        BoiteCapturee boite;
        // Comes back only once the box has been closed, so the checks below need no wait.
        QTest::keyClick(v.password_edit, Qt::Key_Return);
        QCOMPARE(boite.vues, 1);
        QCOMPARE(v.password_edit->echoMode(), QLineEdit::Password);
        QCOMPARE(oeil(v), cache);
        QCOMPARE(boite.icon, QMessageBox::Warning);
        QCOMPARE(boite.titre, QStringLiteral("Erreur"));
        QCOMPARE(boite.texte, message);
        // Neither signal was sent: a missing field is reported by the box alone, not as a login
        // error of the controller.
        QCOMPARE(erreurs.count() + connecte.count(), 0);
        // A warning keeps what was typed, whereas a refused password is cleared.
        QCOMPARE(v.password_edit->text(), password);
        QVERIFY(v.btn_login->isEnabled());
        QVERIFY(v.isVisible());
    }

    // One window goes through two refusals and then a success, so each attempt starts from the
    // state the previous one left.
    void wrong_password_shows_the_error_and_allows_a_new_try()
    {
        LoginView v;
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        const QImage cache = oeil(v);
        choisir(v, QStringLiteral("admin"));
        // Refused by Return: the password stays hidden, the eye as it was.
        QTest::keyClicks(v.password_edit, QStringLiteral("faux"));
        {
            // The braces end this catcher before the next one starts, so two timers never compete
            // for the same box.
            BoiteCapturee boite;
            QTest::keyClick(v.password_edit, Qt::Key_Return);
            QCOMPARE(boite.vues, 1);
            QCOMPARE(boite.texte, QStringLiteral("Mot de passe incorrect"));
        }
        QCOMPARE(v.password_edit->echoMode(), QLineEdit::Password);
        QCOMPARE(oeil(v), cache);
        QCOMPARE(v.password_edit->text(), QString());

        // Shown by the eye, refused by a click: shown it stays.
        QTest::mouseClick(v.toggle_password_btn, Qt::LeftButton);
        // The reference picture is that of the hidden state, so a different one means that the eye
        // now shows the password as visible.
        QVERIFY(oeil(v) != cache);
        QTest::keyClicks(v.password_edit, QStringLiteral("  "));   // blanks go to the check as typed
        {
            BoiteCapturee boite;
            QTest::mouseClick(v.btn_login, Qt::LeftButton);
            QCOMPARE(boite.vues, 1);
            QCOMPARE(boite.icon, QMessageBox::Critical);
            QCOMPARE(boite.titre, QStringLiteral("Erreur"));
            // Two blanks count as a password. Had they been trimmed, the message would have been
            // "Saisissez le mot de passe" with a warning icon.
            QCOMPARE(boite.texte, QStringLiteral("Mot de passe incorrect"));
        }
        QVERIFY(v.btn_login->isEnabled());
        // After an attempt the label has no leading space, unlike the " Connexion" of a new
        // window.
        QCOMPARE(v.btn_login->text(), QStringLiteral("Connexion"));
        QCOMPARE(v.password_edit->text(), QString());
        // The focus is back in the emptied field, so the user can type again at once; the chosen
        // account is kept.
        QCOMPARE(v.focusWidget(), v.password_edit);
        QCOMPARE(v.user_combo->currentData().toString(), QStringLiteral("admin"));
        QCOMPARE(v.password_edit->echoMode(), QLineEdit::Normal);
        QVERIFY(v.isVisible());
        QVERIFY(!v.get_utilisateur());

        // Set up after the two refusals, so it counts the last attempt only.
        QSignalSpy reussi(&v, &LoginView::login_reussi);
        QTest::keyClicks(v.password_edit, MDP_ADMIN);
        QTest::mouseClick(v.btn_login, Qt::LeftButton);
        // There is no wait before this check: the whole login has to be over when the click
        // returns.
        QCOMPARE(reussi.count(), 1);
        QCOMPARE(v.result(), int(QDialog::Accepted));
    }

    void successful_login_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("par_entree");
        QTest::newRow("vendeur au clic") << "vendeur" << "Vente-1" << false;
        QTest::newRow("comptable par Entrée") << "compta" << "Compta-1" << true;
    }
    // Key_Enter is the key of the numeric keypad, while the other tests press Key_Return; both
    // have to run the login.
    void successful_login()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(bool, par_entree);
        LoginView v;
        v.show();
        QSignalSpy reussi(&v, &LoginView::login_reussi);
        choisir(v, login);
        QTest::keyClicks(v.password_edit, password);
        if (par_entree)
            QTest::keyClick(v.password_edit, Qt::Key_Enter);
        else
            QTest::mouseClick(v.btn_login, Qt::LeftButton);

        QCOMPARE(reussi.count(), 1);
        QCOMPARE(v.result(), int(QDialog::Accepted));
        QVERIFY(!v.isVisible());
        const auto u = v.get_utilisateur();
        QVERIFY(u);
        // The signal and get_utilisateur() have to give the same map, so a caller may use either.
        QCOMPARE(*u, reussi.at(0).at(0).toMap());
        QCOMPARE(u->value(QStringLiteral("login")).toString(), login);
        // The password hash must not leave the login layer with the user's data.
        QVERIFY(!u->contains(QStringLiteral("password_hash")));
        // After a success the button stays disabled, whereas a refusal enables it again.
        QVERIFY(!v.btn_login->isEnabled());
    }

    void cancel_and_escape_reject()
    {
        for (bool echap : {false, true}) {
            LoginView v;
            v.show();
            if (echap)
                QTest::keyClick(&v, Qt::Key_Escape);
            else
                QTest::mouseClick(v.btn_cancel, Qt::LeftButton);
            // Rejected is 0, which is also the result of a dialog that was never closed, so it is
            // the hidden window below that proves the end.
            QCOMPARE(v.result(), int(QDialog::Rejected));
            QVERIFY(!v.isVisible());
            QVERIFY(!v.get_utilisateur());
        }
    }

    // The window is never shown: QTest delivers the clicks straight to the button.
    void eye_button_toggles_the_echo()
    {
        LoginView v;
        QTest::mouseClick(v.toggle_password_btn, Qt::LeftButton);
        QCOMPARE(v.password_edit->echoMode(), QLineEdit::Normal);
        QTest::mouseClick(v.toggle_password_btn, Qt::LeftButton);
        QCOMPARE(v.password_edit->echoMode(), QLineEdit::Password);
    }

    void logo_band_data()
    {
        QTest::addColumn<QSize>("image");   // empty: a file that is no image
        QTest::addColumn<QSize>("affiche"); // empty: nothing shown
        // The picture is fitted into 50 x 50 with its proportions kept: 200 x 100 is scaled by
        // 50/200, giving 50 x 25. The next row shows that a small one is enlarged, 25 x 25
        // becoming 50 x 50.
        QTest::newRow("large") << QSize(200, 100) << QSize(50, 25);
        QTest::newRow("petit") << QSize(25, 25) << QSize(50, 50);
        QTest::newRow("illisible") << QSize() << QSize();
    }
    void logo_band()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, affiche);
        const QString chemin = LoginView::logo_path();
        QDir().mkpath(QFileInfo(chemin).path());
        if (image.isValid()) {
            QImage img(image, QImage::Format_RGB32);
            img.fill(Qt::red);
            // The format is given by name, so the file is a PNG whatever suffix the path has.
            QVERIFY(img.save(chemin, "PNG"));
        } else {
            QFile f(chemin);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("pas une image");
        }
        LoginView v;
        // Removed before the first check, because a failed check leaves the function at once and
        // the file would then change the logo of later windows. The window has read it by now.
        QFile::remove(chemin);
        auto* logo = v.findChild<QLabel*>(QStringLiteral("logo_label"));
        // A file that cannot be read leaves the label empty; the chart icon is for a missing file
        // only. The band keeps its height of 70 in both cases.
        if (affiche.isValid())
            QCOMPARE(logo->pixmap().size(), affiche);
        else
            QVERIFY(logo->pixmap().isNull());
        QCOMPARE(logo->parentWidget()->height(), 70);
    }

    void dragging_the_window()
    {
        LoginView v;
        v.show();
        v.move(100, 100);
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // Read back once the window is exposed, since the window system may not place it exactly
        // where move() asked.
        const QPoint depart = v.pos();
        // Builds each mouse event by hand, to choose both the button that changed and the buttons
        // held, and sends it synchronously. The local position is worked out from where the window
        // stands at that moment.
        auto envoyer = [&](QEvent::Type type, QPoint global, Qt::MouseButton bouton, Qt::MouseButtons tenus) {
            QMouseEvent e(type, v.mapFromGlobal(global), global, bouton, tenus, Qt::NoModifier);
            QApplication::sendEvent(&v, &e);
        };
        const QPoint p = v.mapToGlobal(QPoint(200, 100));

        // A drag with the right button must leave the window where it is.
        envoyer(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        envoyer(QEvent::MouseMove, p + QPoint(30, 20), Qt::NoButton, Qt::RightButton);
        QCOMPARE(v.pos(), depart);

        envoyer(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        // The left button started the drag, but a move with the right one held too is ignored.
        envoyer(QEvent::MouseMove, p + QPoint(30, 20), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
        QCOMPARE(v.pos(), depart);
        // No new press is sent: the drag begun above still counts, and the window moves by the
        // distance from the press point, for example from (100, 100) to (130, 120).
        envoyer(QEvent::MouseMove, p + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(v.pos(), depart + QPoint(30, 20));
    }

    // The first start: the login file is empty and its administrator is not
    // stored yet when the window shows. It is offered all the same, and a
    // login made at once waits for it rather than being refused.
    void first_start_offers_the_administrator_data()
    {
        QTest::addColumn<bool>("attendre");   // the worker has stored it before the click
        QTest::newRow("login at once") << false;
        QTest::newRow("login once stored") << true;
    }
    void first_start_offers_the_administrator()
    {
        QFETCH(bool, attendre);
        static int n = 0;
        // The counter gives each row its own file, premier_1.db then premier_2.db; in a shared one
        // the second row would find the administrator already stored.
        const QString url = QStringLiteral("sqlite:///") + QDir(m_folder.path()).filePath(QStringLiteral("premier_%1.db").arg(++n));
        LoginView v(std::make_unique<AuthController>(std::make_unique<AuthService>(url, std::nullopt, Amorce::Differee)));
        QCOMPARE(v.user_combo->count(), 1);
        QCOMPARE(v.user_combo->itemData(0).toString(), QStringLiteral("admin"));
        QCOMPARE(v.user_combo->itemText(0), QStringLiteral("Administrateur"));
        // isVisibleTo() tells whether the widget would show once its window does, so it can be
        // asked before show().
        QVERIFY(v.findChild<QWidget*>(QStringLiteral("compte_admin"))->isVisibleTo(&v));
        // A second session manager on the same file looks at what is really stored, independently
        // of the window.
        SessionManager m(url);
        m.init();
        // Shows that the entry offered above does not come from a stored account. The check sits
        // before show(), ahead of the point where the second row waits for the account.
        QVERIFY(!lire_compte(m, QStringLiteral("admin")));

        v.show();
        // Only the second row waits; the first goes straight on, whether the account is stored by
        // then or not.
        if (attendre)
            QTRY_VERIFY_WITH_TIMEOUT(lire_compte(m, QStringLiteral("admin")).has_value(), 10000);
        QSignalSpy reussi(&v, &LoginView::login_reussi);
        choisir(v, QStringLiteral("admin"));
        QTest::keyClicks(v.password_edit, MDP_ADMIN);
        QTest::mouseClick(v.btn_login, Qt::LeftButton);
        QCOMPARE(reussi.count(), 1);
        QCOMPARE(v.result(), int(QDialog::Accepted));
        // Exactly one account: the early login and the deferred creation must not each store an
        // administrator.
        QCOMPARE(m.session_scope([](Session& s) { return Utilisateur::mapper().count(s); }), qint64(1));
    }

    // The box below the form names only default accounts the login file
    // holds: with the seller gone it no longer invites to log in as
    // "vendeur". Runs last: it removes that account.
    void comptes_par_defaut_existants()
    {
        {
            // This window is gone before the account is deleted; the effect is checked on a new
            // one.
            LoginView v;
            QVERIFY(v.findChild<QWidget*>(QStringLiteral("compte_admin"))->isVisibleTo(&v));
            QVERIFY(v.findChild<QWidget*>(QStringLiteral("compte_vendeur"))->isVisibleTo(&v));
        }
        AuthService service;
        // Deleted directly in the login file, with the table name taken from the mapper so that it
        // follows the model.
        service.session_manager().session_scope([](Session& s) {
            s.exec(QStringLiteral("DELETE FROM ") + Utilisateur::mapper().table().name + QStringLiteral(" WHERE login = ?"),
                   {QStringLiteral("vendeur")});
        });
        LoginView v;
        QVERIFY(v.findChild<QWidget*>(QStringLiteral("compte_admin"))->isVisibleTo(&v));
        QVERIFY(!v.findChild<QWidget*>(QStringLiteral("compte_vendeur"))->isVisibleTo(&v));
        // The seller has left the list of accounts as well as the box.
        QCOMPARE(v.user_combo->findData(QStringLiteral("vendeur")), -1);
    }
};

QTEST_MAIN(TestLoginView)
#include "tst_login_view.moc"
