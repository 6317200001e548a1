// The users page on the login file: an account added in its dialog is an
// Argon2id row that logs in with its role, mirrored in the shop file; a
// deleted one stays in the shop file as inactive; nobody but the logged-in
// administrator changes anything.
#include "core/controllers/comptes_utilisateurs_controller.h"
#include "core/db/session.h"
#include "core/services/auth_service.h"
#include "support/pilote_modal.h"
#include "support/test_support.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/inputs/search_input.h"
#include "ui/widgets/parametres/utilisateur_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

const QString MDP_ADMIN = QStringLiteral("kelp7304");

// Fills the add dialog and presses "Enregistrer".
test_support::PiloteModal::Etape remplir_ajout(const QString& login, const QString& role,
                                               const QString& nom = QStringLiteral("Awa Koné"))
{
    return [=](QWidget* w) {
        w->findChild<QLineEdit*>(QStringLiteral("login_edit"))->setText(login);
        w->findChild<QLineEdit*>(QStringLiteral("nom_edit"))->setText(nom);
        w->findChild<QLineEdit*>(QStringLiteral("password_edit"))->setText(QStringLiteral("MotDePasse1"));
        w->findChild<QLineEdit*>(QStringLiteral("confirm_edit"))->setText(QStringLiteral("MotDePasse1"));
        auto* roles = w->findChild<QComboBox*>(QStringLiteral("role_combo"));
        roles->setCurrentIndex(roles->findData(role));
        for (auto* b : w->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Enregistrer"))
                b->click();
    };
}

// The refusal's box answered, then the add dialog, which stays open with
// what was typed after a refusal, closed by hand.
void ok_puis_fermer_le_formulaire(QWidget* boite)
{
    test_support::ok(boite);
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
}

// Action buttons that would be drawn over the table: one row, one button.
int boutons_dessines(QTableWidget* t)
{
    int n = 0;
    for (auto* b : t->viewport()->findChildren<EditIconButton*>())
        if (b->isVisibleTo(t))
            ++n;
    return n;
}

void capturer(QWidget* w, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (!dossier.isEmpty())
        w->grab().save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
}

QVariantMap copie_boutique(const QString& login)
{
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT role, actif, password_hash FROM utilisateurs WHERE login = ?"), {login});
        QVariantMap m;
        if (q.next())
            m = {{QStringLiteral("role"), q.value(0)}, {QStringLiteral("actif"), q.value(1)}, {QStringLiteral("hash"), q.value(2)}};
        return m;
    });
}

} // namespace

class TstUtilisateurWidget : public QObject {
    Q_OBJECT
    std::unique_ptr<test_support::TempShopDatabase> m_shop;
    QString m_url;
    std::unique_ptr<AuthService> m_admin;

private slots:
    void initTestCase()
    {
        m_shop = std::make_unique<test_support::TempShopDatabase>();
        m_url = QStringLiteral("sqlite:///") + QDir(m_shop->folder()).filePath(QStringLiteral("comptes.db"));
        m_admin = std::make_unique<AuthService>(m_url, MDP_ADMIN);
        QVERIFY(m_admin->login(QStringLiteral("admin"), MDP_ADMIN).success);
    }

    void compte_ajoute_se_connecte()
    {
        UtilisateurWidget page(m_admin.get());
        page.resize(900, 500);
        page.show();
        QCOMPARE(page.info_label->text(), QStringLiteral("📊 Total: 1 utilisateurs"));
        // The table is drawn anew before the success box: no row keeps the
        // buttons of an earlier drawing, while the box is up or after.
        int pendant = -1;
        test_support::PiloteModal pilote({remplir_ajout(QStringLiteral("awa"), QStringLiteral("vendeur")),
                                          [&](QWidget* w) {
                                              pendant = boutons_dessines(page.table);
                                              capturer(&page, QStringLiteral("utilisateurs_pendant_succes"));
                                              test_support::ok(w);
                                          }});
        QTest::mouseClick(page.btn_add, Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
        QCOMPARE(pilote.vus.value(1), QStringLiteral("Succès|Utilisateur \u2068awa\u2069 ajouté"));
        QCOMPARE(page.table->rowCount(), 2);
        QCOMPARE(pendant, 2);
        QTest::qWait(50);
        QCOMPARE(boutons_dessines(page.table), 2);
        capturer(&page, QStringLiteral("utilisateurs_apres_ajout"));

        const QString hash = m_admin->session_manager().session_scope([](Session& s) {
            QSqlQuery q = s.exec(QStringLiteral("SELECT password_hash FROM utilisateurs WHERE login = 'awa'"));
            q.next();
            return q.value(0).toString();
        });
        QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
        QCOMPARE(copie_boutique(QStringLiteral("awa")).value(QStringLiteral("role")).toString(), QStringLiteral("vendeur"));

        AuthService connexion(m_url);
        const ResultatAuth r = connexion.login(QStringLiteral("awa"), QStringLiteral("MotDePasse1"));
        QVERIFY2(r.success, qPrintable(r.message));
        QCOMPARE(r.utilisateur->value(QStringLiteral("role")).toString(), QStringLiteral("vendeur"));

        page.search_input->setText(QStringLiteral("KON"));
        QCOMPARE(page.table->rowCount(), 1);
        QCOMPARE(page.info_label->text(), QStringLiteral("📊 Résultat: 1 utilisateurs trouvés"));
    }

    // A login is read as every form's text: one that looks like a stored
    // one (spaces around it, an invisible space in it) is that one.
    void login_deja_utilise_data()
    {
        QTest::addColumn<QString>("login");
        QTest::newRow("le même") << "admin";
        QTest::newRow("entre espaces") << " admin ";
        QTest::newRow("espace invisible") << "admin\u200B";
    }
    void login_deja_utilise()
    {
        QFETCH(QString, login);
        UtilisateurWidget page(m_admin.get());
        const auto avant = page.controller->get_all().size();
        // One box: the reason, not a second one that says nothing more.
        test_support::PiloteModal pilote({remplir_ajout(login, QStringLiteral("comptable")), ok_puis_fermer_le_formulaire});
        QTest::mouseClick(page.btn_add, Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
        QCOMPARE(pilote.vus.mid(1), QStringList{QStringLiteral("Erreur|Login déjà utilisé")});
        QCOMPARE(page.controller->get_all().size(), avant);
    }

    // A login or a name that reads empty is refused by the controller,
    // whoever calls it; nothing is added.
    void login_ou_nom_vide_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("refus");
        QTest::newRow("login invisible") << "  \u200B " << "Awa Koné" << "Le login est requis";
        QTest::newRow("nom de marques") << "moussa" << " \u2060\t\u202E" << "Le nom est requis";
    }
    void login_ou_nom_vide()
    {
        QFETCH(QString, login);
        QFETCH(QString, nom);
        QFETCH(QString, refus);
        UtilisateurWidget page(m_admin.get());
        const auto avant = page.controller->get_all().size();
        test_support::PiloteModal pilote({remplir_ajout(login, QStringLiteral("vendeur"), nom), ok_puis_fermer_le_formulaire});
        QTest::mouseClick(page.btn_add, Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
        QCOMPARE(pilote.vus.mid(1), QStringList{QStringLiteral("Erreur|") + refus});
        QCOMPARE(page.controller->get_all().size(), avant);
        // The controller alone, as any other caller reaches it.
        ComptesUtilisateursController c(m_admin.get());
        QSignalSpy erreurs(&c, &ComptesUtilisateursController::error_occurred);
        QVERIFY(!c.ajouter({{QStringLiteral("login"), login}, {QStringLiteral("nom"), nom},
                            {QStringLiteral("password"), QStringLiteral("MotDePasse1")},
                            {QStringLiteral("role"), QStringLiteral("vendeur")}}));
        QCOMPARE(erreurs.value(0).value(0).toString(), refus);
        QCOMPARE(c.get_all().size(), avant);
    }

    // The controller reads what any caller hands it: an uncleaned login and
    // name are stored cleaned, the login as stored given back; a login an
    // earlier version stored with spaces still refuses the same login typed
    // without them.
    void controleur_lit_le_login()
    {
        ComptesUtilisateursController c(m_admin.get());
        const auto compte = [](const QString& login, const QString& nom) {
            return QVariantMap{{QStringLiteral("login"), login}, {QStringLiteral("nom"), nom},
                               {QStringLiteral("password"), QStringLiteral("MotDePasse1")},
                               {QStringLiteral("role"), QStringLiteral("vendeur")}};
        };
        QCOMPARE(c.ajouter(compte(QStringLiteral("  \u202Ebinta\u200B "), QStringLiteral(" Binta\x01 Sow "))),
                 std::optional<QString>(QStringLiteral("binta")));
        QCOMPARE(c.get_by_login(QStringLiteral("binta")).value_or(QVariantMap()).value(QStringLiteral("nom")).toString(),
                 QStringLiteral("Binta Sow"));
        QVERIFY(c.modifier(QStringLiteral("binta"), {{QStringLiteral("nom"), QStringLiteral("\tBinta\u2060 Diallo ")}}));
        QCOMPARE(c.get_by_login(QStringLiteral("binta")).value_or(QVariantMap()).value(QStringLiteral("nom")).toString(),
                 QStringLiteral("Binta Diallo"));
        QVERIFY(c.supprimer(QStringLiteral("binta")));

        // As an earlier version could store it: through the service, spaces kept.
        const ResultatAuth ancien = m_admin->creer_utilisateur(
            {{QStringLiteral("login"), QStringLiteral(" vendeur1 ")}, {QStringLiteral("email"), QStringLiteral("v1@x")},
             {QStringLiteral("password"), QStringLiteral("MotDePasse1")}, {QStringLiteral("nom"), QStringLiteral("Ancien")},
             {QStringLiteral("role"), QStringLiteral("vendeur")}});
        QVERIFY2(ancien.success, qPrintable(ancien.message));
        QSignalSpy erreurs(&c, &ComptesUtilisateursController::error_occurred);
        QVERIFY(!c.ajouter(compte(QStringLiteral("vendeur1"), QStringLiteral("Nouveau"))));
        QCOMPARE(erreurs.value(0).value(0).toString(), QStringLiteral("Login déjà utilisé"));
        QVERIFY(c.supprimer(QStringLiteral(" vendeur1 ")));
    }

    // The login and the name stored as read, cleaned; the e-mail the login
    // file wants follows the login as stored.
    void login_et_nom_nettoyes()
    {
        UtilisateurWidget page(m_admin.get());
        test_support::PiloteModal pilote({remplir_ajout(QStringLiteral("  mariam\t"), QStringLiteral("vendeur"),
                                                        QStringLiteral("  \u202EAwa\x01\tTraoré  ")),
                                          test_support::ok});
        QTest::mouseClick(page.btn_add, Qt::LeftButton);
        QTRY_VERIFY(pilote.fini());
        QCOMPARE(pilote.vus.value(1), QStringLiteral("Succès|Utilisateur \u2068mariam\u2069 ajouté"));
        const std::optional<QVariantMap> compte = page.controller->get_by_login(QStringLiteral("mariam"));
        QVERIFY(compte);
        QCOMPARE(compte->value(QStringLiteral("nom")).toString(), QStringLiteral("Awa Traoré"));
        const QString email = m_admin->session_manager().session_scope([](Session& s) {
            QSqlQuery q = s.exec(QStringLiteral("SELECT email FROM utilisateurs WHERE login = 'mariam'"));
            return q.next() ? q.value(0).toString() : QString();
        });
        QCOMPARE(email, QStringLiteral("mariam@pelvorpos.local"));
        QVERIFY(page.controller->supprimer(QStringLiteral("mariam")));   // the accounts as the next rows expect
    }

    // A role outside the table is shown and kept when the account is edited.
    void role_inconnu_garde()
    {
        QComboBox roles;
        UtilisateurWidget::remplir_roles(&roles, QStringLiteral("caissier_nuit"));
        QCOMPARE(roles.currentData().toString(), QStringLiteral("caissier_nuit"));
        QCOMPARE(roles.itemData(0).toString(), QStringLiteral("vendeur"));
        QCOMPARE(roles.count(), 5);
    }

    void compte_supprime_inactif_dans_la_boutique()
    {
        UtilisateurWidget page(m_admin.get());
        test_support::PiloteModal pilote({test_support::oui, test_support::ok});
        page._supprimer_utilisateur(QStringLiteral("awa"));
        QTRY_VERIFY(pilote.fini());
        QCOMPARE(pilote.vus.value(1), QStringLiteral("Succès|Utilisateur \u2068awa\u2069 supprimé"));
        const QVariantMap copie = copie_boutique(QStringLiteral("awa"));
        QVERIFY(!copie.isEmpty());
        QCOMPARE(copie.value(QStringLiteral("actif")).toInt(), 0);
        QVERIFY(!AuthService(m_url).login(QStringLiteral("awa"), QStringLiteral("MotDePasse1")).success);
    }

    // The page goes through the service's rule: the logged-in administrator
    // keeps their own role, and the page's one box says why.
    void son_propre_role_refuse()
    {
        UtilisateurWidget page(m_admin.get());
        test_support::PiloteModal pilote({test_support::ok});
        page._sauvegarder_modification(nullptr, QStringLiteral("admin"), QStringLiteral("Administrateur"),
                                       QStringLiteral("vendeur"), true);
        QTRY_VERIFY(pilote.fini());
        QCOMPARE(pilote.vus, QStringList{QStringLiteral("Erreur|Vous ne pouvez pas changer votre propre rôle pendant que "
                                                        "vous êtes connecté.")});
        QCOMPARE(page.controller->get_by_login(QStringLiteral("admin"))->value(QStringLiteral("role")).toString(),
                 QStringLiteral("admin"));
    }

    void seul_l_administrateur_change_les_comptes()
    {
        QVERIFY(m_admin->creer_utilisateur({{QStringLiteral("login"), QStringLiteral("moussa")},
                                            {QStringLiteral("email"), QStringLiteral("moussa@x")},
                                            {QStringLiteral("password"), QStringLiteral("abc")},
                                            {QStringLiteral("role"), QStringLiteral("vendeur")}})
                    .success);
        AuthService vendeur(m_url);
        QVERIFY(vendeur.login(QStringLiteral("moussa"), QStringLiteral("abc")).success);
        ComptesUtilisateursController c(&vendeur);
        QSignalSpy erreurs(&c, &ComptesUtilisateursController::error_occurred);
        QVERIFY(c.get_all().isEmpty());
        QVERIFY(!c.ajouter({{QStringLiteral("login"), QStringLiteral("pirate")}, {QStringLiteral("password"), QStringLiteral("x")}}));
        QCOMPARE(erreurs.value(0).value(0).toString(), QStringLiteral("Permission refusée"));
        QCOMPARE(m_admin->lister_utilisateurs().size(), 2);
    }
};

QTEST_MAIN(TstUtilisateurWidget)
#include "tst_utilisateur_widget.moc"
