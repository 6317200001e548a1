// The in-memory user list: seeded accounts, public forms without digest,
// the rejections and their messages, and the order of the signals.
#include "core/controllers/utilisateur_controller.h"
#include "support/test_support.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using controllers::UtilisateurController;

// Each slot builds its own controller, so accounts changed in one slot do not reach the next. A
// controller starts with two accounts, admin then user, and the slots act on them through login,
// ajouter, modifier and supprimer. Results are read back from the list, from error_occurred, and
// from two senders: the controller itself and the object given by utilisateur_signals().
class TestUtilisateurController : public QObject {
    Q_OBJECT
private:
    // No slot names this member; it counts through its lifetime. It is built with the test object,
    // before the first controller, and destroyed after the last slot.
    test_support::TempAppFolder m_folder;

private slots:
    void seeded_accounts_in_public_form()
    {
        UtilisateurController c;
        const QList<QVariantMap> tous = c.get_all();
        // Checked before the indexing below, which needs two entries.
        QCOMPARE(tous.size(), 2);
        QCOMPARE(tous[0].value("login").toString(), QStringLiteral("admin"));
        QCOMPARE(tous[1].value("login").toString(), QStringLiteral("user"));
        for (const QVariantMap& u : tous) {
            // QVariantMap gives its keys sorted, so this is an exact match: an extra key such as
            // "password" fails as surely as a missing one.
            QCOMPARE(QStringList(u.keys()), (QStringList{"actif", "date_creation", "login", "nom", "role"}));
        }
        // Default seed passwords apply when no setting is stored.
        QVERIFY(c.login(QStringLiteral("user"), QStringLiteral("fawn581")));
        QVERIFY(!c.est_admin());
        // A second login replaces the current user without a logout in between, and est_admin()
        // follows the new one.
        QVERIFY(c.login(QStringLiteral("admin"), QStringLiteral("kelp7304")));
        QVERIFY(c.est_admin());
    }

    void login_signals_and_refusals()
    {
        // Passing the seed passwords makes the slot independent of the defaults; the first one
        // belongs to admin.
        UtilisateurController c(QStringLiteral("a"), QStringLiteral("u"));
        QStringList ordre;
        connect(&c, &UtilisateurController::utilisateur_connecte, this, [&](const QVariantMap& u) {
            QVERIFY(!u.contains("password"));
            ordre << "controleur";
        });
        // Both lambdas run directly inside login(), so ordre holds the order of emission. The
        // order of the connect calls has no part in it, as the two senders are different objects.
        connect(&c.utilisateur_signals(), &UtilisateurSignals::utilisateur_connecte, this, [&] { ordre << "signals"; });
        QSignalSpy erreurs(&c, &UtilisateurController::error_occurred);

        QVERIFY(c.login(QStringLiteral("admin"), QStringLiteral("a")));
        QCOMPARE(ordre, (QStringList{"controleur", "signals"}));

        QVariantMap inactif{{"actif", false}};
        QVERIFY(c.modifier(QStringLiteral("user"), inactif));
        // The password is right here: the refusal comes from the inactive flag set just above. The
        // next two fail on a wrong password and on an unknown login.
        QVERIFY(!c.login(QStringLiteral("user"), QStringLiteral("u")));
        QVERIFY(!c.login(QStringLiteral("admin"), QStringLiteral("b")));
        QVERIFY(!c.login(QStringLiteral("personne"), QStringLiteral("a")));
        // Three refusals give three signals, which also shows that the successful login emitted
        // none. The shared text does not tell a caller which of the three reasons applied.
        QCOMPARE(erreurs.count(), 3);
        for (const auto& e : erreurs)
            QCOMPARE(e.at(0).toString(), QStringLiteral("Login ou mot de passe incorrect"));
        // A failed login leaves the earlier session in place.
        QCOMPARE(c.get_utilisateur_courant()->value("login").toString(), QStringLiteral("admin"));

        QSignalSpy deconnecte(&c.utilisateur_signals(), &UtilisateurSignals::utilisateur_deconnecte);
        c.logout();
        c.logout();
        // logout() emits even when nobody is logged in: two calls, two signals.
        QCOMPARE(deconnecte.count(), 2);
        QVERIFY(!c.get_utilisateur_courant());
    }

    void ajouter_stores_a_digest_and_forces_active()
    {
        UtilisateurController c(QStringLiteral("a"), QStringLiteral("u"));
        QSignalSpy ajoute(&c, &UtilisateurController::utilisateur_ajoute);
        QSignalSpy change(&c, &UtilisateurController::data_changed);
        QSignalSpy erreurs(&c, &UtilisateurController::error_occurred);

        QVariantMap doublon{{"login", "admin"}, {"password", "x"}};
        QVERIFY(!c.ajouter(doublon));
        QCOMPARE(erreurs.takeFirst().at(0).toString(), QStringLiteral("Le login \u2068admin\u2069 existe déjà"));
        // Counts cannot be negative, so a zero sum means that neither signal was sent.
        QCOMPARE(ajoute.count() + change.count(), 0);

        QVariantMap sans_mdp{{"login", "awa"}};
        QVERIFY(!c.ajouter(sans_mdp));
        QCOMPARE(erreurs.count(), 1);
        QCOMPARE(c.get_all().size(), 2);

        // Asks for an inactive account and carries a key the seeds do not have: the first wish is
        // overridden, the second is stored as given.
        QVariantMap awa{{"login", "awa"}, {"password", "Secret-1"}, {"actif", false}, {"poste", "caisse 2"}};
        QVERIFY(c.ajouter(awa));
        // Anchored at both ends: 64 lowercase hex digits, that is 32 bytes, and nothing else.
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
        const auto stocke = c.get_by_login(QStringLiteral("awa"));
        QVERIFY(hex.match(stocke->value("password").toString()).hasMatch());
        // ajouter() writes the digest back into the caller's map, so the plain password is no
        // longer in it after the call.
        QCOMPARE(awa.value("password"), stocke->value("password"));
        QVERIFY(stocke->value("actif").toBool());
        QCOMPARE(stocke->value("poste").toString(), QStringLiteral("caisse 2"));
        QCOMPARE(ajoute.count(), 1);
        QVERIFY(!ajoute.at(0).at(0).toMap().contains("password"));
        QCOMPARE(change.count(), 1);
        QVERIFY(c.login(QStringLiteral("awa"), QStringLiteral("Secret-1")));
    }

    void modifier_supprimer_and_password_change()
    {
        UtilisateurController c(QStringLiteral("a"), QStringLiteral("u"));
        QSignalSpy modifie(&c, &UtilisateurController::utilisateur_modifie);
        QSignalSpy erreurs(&c, &UtilisateurController::error_occurred);
        QSignalSpy mdp_change(&c.utilisateur_signals(), &UtilisateurSignals::mot_de_passe_change);

        QVariantMap nouveau{{"password", "Neuf-1"}};
        // modifier() takes the plain password and stores its digest; the login below would fail if
        // the text were stored as it is.
        QVERIFY(c.modifier(QStringLiteral("user"), nouveau));
        QVERIFY(!modifie.at(0).at(0).toMap().contains("password"));
        QVERIFY(c.login(QStringLiteral("user"), QStringLiteral("Neuf-1")));

        QVariantMap rien{{"nom", "X"}};
        QVERIFY(!c.modifier(QStringLiteral("fantome"), rien));
        QVERIFY(!c.supprimer(QStringLiteral("fantome")));
        // Indexes follow the calls: 0 is the refused modifier, 1 the refused supprimer, 2 the
        // wrong old password, 3 the password change for an unknown login.
        QCOMPARE(erreurs.at(0).at(0).toString(), QStringLiteral("Utilisateur \u2068fantome\u2069 non trouvé"));
        QCOMPARE(erreurs.at(1).at(0).toString(), QStringLiteral("Utilisateur \u2068fantome\u2069 non trouvé"));

        QVERIFY(!c.changer_mot_de_passe(QStringLiteral("user"), QStringLiteral("faux"), QStringLiteral("z")));
        QVERIFY(!c.changer_mot_de_passe(QStringLiteral("fantome"), QStringLiteral("a"), QStringLiteral("z")));
        // An unknown login gets the same answer as a wrong password.
        QCOMPARE(erreurs.at(3).at(0).toString(), QStringLiteral("Mot de passe incorrect"));
        QVariantMap inactif{{"actif", false}};
        QVERIFY(c.modifier(QStringLiteral("user"), inactif));
        // An inactive account cannot log in, yet it can still change its password.
        QVERIFY(c.changer_mot_de_passe(QStringLiteral("user"), QStringLiteral("Neuf-1"), QStringLiteral("Autre-2")));
        // One signal for one successful changer_mot_de_passe(): the two refusals sent none, and
        // neither did the new password set through modifier().
        QCOMPARE(mdp_change.count(), 1);
        QCOMPARE(c.get_by_login(QStringLiteral("user"))->value("password").toString(),
                 UtilisateurController::_hash_password(QStringLiteral("Autre-2")));

        // The current record is the stored one: it outlives its removal.
        QVERIFY(c.login(QStringLiteral("admin"), QStringLiteral("a")));
        QVERIFY(c.supprimer(QStringLiteral("admin")));
        QCOMPARE(c.get_all().size(), 1);
        QCOMPARE(c.get_utilisateur_courant()->value("login").toString(), QStringLiteral("admin"));
        QVERIFY(c.est_admin());
    }

    void duplicate_logins_act_on_the_earlier_record()
    {
        UtilisateurController c(QStringLiteral("a"), QStringLiteral("u"));
        QVariantMap renomme{{"login", "admin"}};
        // modifier() accepts a login that is already taken, so the list now holds two records
        // named admin, told apart by their role.
        QVERIFY(c.modifier(QStringLiteral("user"), renomme));
        QCOMPARE(c.get_by_login(QStringLiteral("admin"))->value("role").toString(), QStringLiteral("admin"));
        QVERIFY(c.login(QStringLiteral("admin"), QStringLiteral("a")));
        // Removes one record, the first match; the renamed one is what the next look-up finds.
        QVERIFY(c.supprimer(QStringLiteral("admin")));
        QCOMPARE(c.get_by_login(QStringLiteral("admin"))->value("role").toString(), QStringLiteral("user"));

        // What the caller changes in the stored record shows in the list.
        c.get_by_login(QStringLiteral("admin"))->insert("nom", "Changé");
        QCOMPARE(c.get_all().at(0).value("nom").toString(), QStringLiteral("Changé"));
    }
};

QTEST_GUILESS_MAIN(TestUtilisateurController)
#include "tst_utilisateur_controller.moc"
