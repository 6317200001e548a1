// Where an installation stands, from the settings and the login accounts,
// and the first-run seeding that makes the set-up question a one-time one.
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/installation_manager.h"
#include "support/test_support.h"

#include "core/services/logger_service.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

#include <functional>
#include <mutex>

namespace {

using Lignes = QList<QStringList>;   // {categorie, cle, valeur}
using Comptes = QList<QVariantMap>;

// Replaces the whole settings table with the given rows. The tests share one database, so each
// begins with this call to avoid inheriting rows from the one before.
void ecrire(const Lignes& lignes)
{
    session_scope([&](Session& s) {
        s.exec(QStringLiteral("DELETE FROM parametres"));
        for (const QStringList& l : lignes)
            Parametre::set(s, l.at(0), l.at(1), l.at(2));
    });
}

// A login account reduced to three fields, with the role doubling as login. Accounts are active
// unless stated otherwise.
QVariantMap compte(const QString& role, bool actif = true)
{
    return {{QStringLiteral("login"), role}, {QStringLiteral("role"), role}, {QStringLiteral("actif"), actif}};
}

int lignes_parametres()
{
    return session_scope([](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM parametres"));
        // A query starts before its first row, so next() is needed before reading; COUNT always
        // gives exactly one row.
        q.next();
        return q.value(0).toInt();
    });
}

// Runs `voir` on every message of a logger, at the moment it is written.
class SinkTemoin : public spdlog::sinks::base_sink<std::mutex> {
public:
    // The callback may capture locals of a test by reference, so the sink must be taken off its
    // logger before those locals go out of scope.
    explicit SinkTemoin(std::function<void(const QString&)> voir) : m_voir(std::move(voir)) {}

protected:
    // base_sink calls this with its mutex held, on the thread that logs. The callback therefore
    // must not log through this same sink, or it would deadlock on the mutex.
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        // The payload is a view without a closing zero, so its length has to be passed along.
        m_voir(QString::fromUtf8(msg.payload.data(), qsizetype(msg.payload.size())));
    }
    void flush_() override {}

private:
    std::function<void(const QString&)> m_voir;
};

// The installed marker as another connection reads it: committed rows only.
QString marque_vue_d_ailleurs(const QString& fichier)
{
    // Stays empty if the file cannot be opened or the marker is not there, so a test sees ""
    // instead of "true".
    QString valeur;
    {
        // A connection of its own name leaves the default one alone. The inner block destroys the
        // database handle and the query before removeDatabase, which would otherwise warn that the
        // connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("temoin"));
        db.setDatabaseName(fichier);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT valeur FROM parametres WHERE categorie = 'installation' AND cle = "
                                      "'est_installe'")) &&
                q.next())
                valeur = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("temoin"));
    return valeur;
}

} // namespace

class TstInstallationManager : public QObject {
    Q_OBJECT
    std::unique_ptr<test_support::TempShopDatabase> m_db;

private slots:
    // One temporary database for the whole class, created before the first test and kept until the
    // class is destroyed.
    void initTestCase() { m_db = std::make_unique<test_support::TempShopDatabase>(); }

    void etat_data()
    {
        QTest::addColumn<Lignes>("lignes");
        QTest::addColumn<Comptes>("comptes");
        QTest::addColumn<QString>("etat");   // premiere, boutique, admin, complets as 0/1
        QTest::addColumn<QString>("action");
        const QStringList installe{QStringLiteral("installation"), QStringLiteral("est_installe"), QStringLiteral("true")};
        const QStringList nom{QStringLiteral("boutique"), QStringLiteral("nom_boutique"), QStringLiteral("Chez Awa")};
        const QStringList tel{QStringLiteral("boutique"), QStringLiteral("telephone"), QStringLiteral("70 00 00 00")};
        const QStringList devise{QStringLiteral("caisse"), QStringLiteral("devise"), QStringLiteral("FCFA")};
        QTest::newRow("rien") << Lignes{} << Comptes{} << QStringLiteral("1000") << QStringLiteral("assistant");
        // A marker written "True" does not count: the first digit stays 1 and the assistant is
        // offered, even though an active administrator exists (third digit).
        QTest::newRow("marque en majuscule")
            << Lignes{{QStringLiteral("installation"), QStringLiteral("est_installe"), QStringLiteral("True")}}
            << Comptes{compte(QStringLiteral("admin"))} << QStringLiteral("1010") << QStringLiteral("assistant");
        // A name without a phone number leaves the shop unconfigured: 0011 reads as installed,
        // shop missing, administrator present, settings complete.
        QTest::newRow("téléphone manquant") << Lignes{installe, nom, devise} << Comptes{compte(QStringLiteral("admin"))}
                                            << QStringLiteral("0011") << QStringLiteral("config_boutique");
        // A seller's account does not make an administrator. The last digit is 1 although no
        // currency is set.
        QTest::newRow("aucun administrateur")
            << Lignes{installe, nom, tel} << Comptes{compte(QStringLiteral("vendeur"))} << QStringLiteral("0101")
            << QStringLiteral("config_admin");
        // A deactivated administrator gives the same result as none at all.
        QTest::newRow("administrateur inactif")
            << Lignes{installe, nom, tel} << Comptes{compte(QStringLiteral("admin"), false)} << QStringLiteral("0101")
            << QStringLiteral("config_admin");
        QTest::newRow("complet") << Lignes{installe, nom, tel, devise} << Comptes{compte(QStringLiteral("admin"))}
                                 << QStringLiteral("0111") << QStringLiteral("normal");
    }

    void etat()
    {
        QFETCH(Lignes, lignes);
        QFETCH(Comptes, comptes);
        QFETCH(QString, etat);
        QFETCH(QString, action);
        ecrire(lignes);
        // The manager asks for the accounts through this function, so the test needs no login
        // file.
        InstallationManager manager([comptes] { return comptes; });
        const InstallationManager::Etat e = manager.verifier_etat_installation();
        // The four flags become one string that can be compared at a glance: false, true, false,
        // true gives "0101".
        const QString lu = QStringLiteral("%1%2%3%4").arg(int(e.premiere_installation)).arg(int(e.boutique_configuree))
                               .arg(int(e.admin_configure)).arg(int(e.parametres_complets));
        QCOMPARE(lu, etat);
        QCOMPARE(manager.demarrer_processus_installation().action, action);
    }

    // The login file cannot be read: the state is the initial one, so the
    // set-up is offered rather than silently skipped.
    void comptes_illisibles()
    {
        // The marker says installed, so only the failing account reader can account for the
        // first-run state expected below.
        ecrire({{QStringLiteral("installation"), QStringLiteral("est_installe"), QStringLiteral("true")}});
        // The return type must be spelled out: a body that only throws would be deduced as
        // returning void.
        InstallationManager manager([]() -> Comptes { throw std::runtime_error("base verrouillée"); });
        QVERIFY(manager.verifier_etat_installation().premiere_installation);
    }

    void semis_une_fois_sans_ecraser()
    {
        // One setting is present before the seeding, to show that it survives.
        ecrire({{QStringLiteral("boutique"), QStringLiteral("nom_boutique"), QStringLiteral("Chez Awa")}});
        InstallationManager manager([] { return Comptes{}; });
        QVERIFY(manager.initialiser_parametres_installation());
        // The total includes the row written above, so the seeding added 12.
        QCOMPARE(lignes_parametres(), 13);
        QCOMPARE(manager.get_param(QStringLiteral("boutique"), QStringLiteral("nom_boutique")),
                 std::optional<QString>(QStringLiteral("Chez Awa")));
        QCOMPARE(manager.get_param(QStringLiteral("caisse"), QStringLiteral("seuil_alerte")),
                 std::optional<QString>(QStringLiteral("100000")));
        const auto date = manager.get_param(QStringLiteral("installation"), QStringLiteral("date_installation"));
        // The second call finds the marker, returns false and leaves the first installation date
        // as it was.
        QVERIFY(!manager.initialiser_parametres_installation());
        QCOMPARE(manager.get_param(QStringLiteral("installation"), QStringLiteral("date_installation")), date);
        // The marker is now set, so the assistant no longer comes up. There is no administrator
        // either, which shows that the shop step is asked for first.
        QCOMPARE(manager.demarrer_processus_installation().action, QStringLiteral("config_boutique"));
    }

    // The seeding's success is logged once it is committed: another
    // connection reading at that line already sees the marker.
    void succes_journalise_apres_le_commit()
    {
        // An empty table makes sure the seeding really runs and logs its message.
        ecrire({});
        QStringList vus;
        auto temoin = std::make_shared<SinkTemoin>([&](const QString& message) {
            // The marker is read from inside the logging call, so what the other connection sees
            // is the state at that very moment.
            if (message.contains(QStringLiteral("Paramètres d'installation initialisés")))
                vus << marque_vue_d_ailleurs(m_db->db_path());
        });
        const auto journal = get_logger(QStringLiteral("core.installation_manager"));
        journal->sinks().push_back(temoin);
        InstallationManager manager([] { return Comptes{}; });
        const bool seme = manager.initialiser_parametres_installation();
        // Taken off before any QVERIFY, because a failing check returns from the test at once. The
        // shared logger would then keep a sink that refers to `vus` after its end.
        journal->sinks().pop_back();
        QVERIFY(seme);
        // One message, with the marker readable. A message logged ahead of the commit would have
        // added an empty string instead.
        QCOMPARE(vus, QStringList{QStringLiteral("true")});
    }

    void etapes_et_remise_a_zero()
    {
        // An old phone number and a setting from another category: the first tests empty input,
        // the second the reach of the reset.
        ecrire({{QStringLiteral("boutique"), QStringLiteral("telephone"), QStringLiteral("ancien")},
                {QStringLiteral("caisse"), QStringLiteral("devise"), QStringLiteral("FCFA")}});
        InstallationManager manager([] { return Comptes{}; });
        // Three kinds of value in one step: a text, an empty string and a number. The empty one is
        // skipped and "ancien" stays; 42 is stored as the text "42".
        QVERIFY(manager.completer_etape_configuration(
            QStringLiteral("boutique"), {{QStringLiteral("nom"), QStringLiteral("Chez Awa")},
                                         {QStringLiteral("telephone"), QString()},
                                         {QStringLiteral("ville"), 42}}));
        QCOMPARE(manager.get_param(QStringLiteral("boutique"), QStringLiteral("telephone")),
                 std::optional<QString>(QStringLiteral("ancien")));
        QCOMPARE(manager.get_param(QStringLiteral("boutique"), QStringLiteral("ville")),
                 std::optional<QString>(QStringLiteral("42")));
        // The administrator step marks the installation complete even without any values.
        QVERIFY(manager.completer_etape_configuration(QStringLiteral("admin"), {}));
        QCOMPARE(manager.get_param(QStringLiteral("installation"), QStringLiteral("installation_complete")),
                 std::optional<QString>(QStringLiteral("true")));
        // Step names are case-sensitive: "Boutique" is refused.
        QVERIFY(!manager.completer_etape_configuration(QStringLiteral("Boutique"), {}));
        // Name, phone and town make 3; the refused call added nothing.
        QCOMPARE(manager.get_all_params().value(QStringLiteral("boutique")).size(), 3);

        // The reset empties the shop's settings but leaves the till's currency in place.
        QVERIFY(manager.reset_installation());
        QVERIFY(manager.get_all_params().value(QStringLiteral("boutique")).isEmpty());
        QCOMPARE(manager.get_param(QStringLiteral("caisse"), QStringLiteral("devise")),
                 std::optional<QString>(QStringLiteral("FCFA")));
        // An unknown setting gives nullopt, which callers can tell apart from a stored empty text.
        QCOMPARE(manager.get_param(QStringLiteral("nulle"), QStringLiteral("part")), std::nullopt);
    }
};

QTEST_MAIN(TstInstallationManager)
#include "tst_installation_manager.moc"
