// Unpaid invoices: which invoices are listed, their amounts and status, the
// whole-day period bounds, the party names of the all-parties lists, and
// what a failed read gives.
#include "core/db/session.h"
#include "core/services/facture_service/impayee_service.h"
#include "core/services/logger_service.h"
#include "support/test_support.h"

#include <QtTest>

#include <spdlog/logger.h>
#include <spdlog/sinks/ringbuffer_sink.h>

namespace {

// Records what one named logger writes while it lives.
class JournalCapture {
public:
    explicit JournalCapture(const QString& nom)
        : m_logger(get_logger(nom)), m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64))
    {
        m_sink->set_pattern("%l|%v");
        m_logger->sinks().push_back(m_sink);
    }
    ~JournalCapture()
    {
        auto& sinks = m_logger->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), m_sink), sinks.end());
    }
    QStringList lignes() const
    {
        QStringList out;
        for (const auto& l : m_sink->last_formatted())
            out << QString::fromStdString(l);
        return out;
    }

private:
    std::shared_ptr<spdlog::logger> m_logger;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};

qint64 facture(const QString& type, double total, const QVariant& paye, const QString& date,
               const QVariant& client = {}, const QVariant& fournisseur = {}, const QVariant& id = {})
{
    return session_scope([&](Session& s) {
        return s.exec(QStringLiteral("INSERT INTO \"Factures\" (\"ID_Facture\", \"ID_Client\", \"ID_Fournisseur\", "
                                     "\"Type_Facture\", \"Date_Facture\", \"Total_Montant\", \"Montant_Paye\") "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {id, client, fournisseur, type, date, total, paye})
            .lastInsertId()
            .toLongLong();
    });
}

qint64 tiers(const QString& table, const QString& colonne, const QString& nom)
{
    return session_scope([&](Session& s) {
        return s.exec(QStringLiteral("INSERT INTO \"%1\" (\"%2\", solde_dette) VALUES (?, 0)").arg(table, colonne), {nom})
            .lastInsertId()
            .toLongLong();
    });
}

QList<qint64> ids(const std::vector<FactureImpayee>& v)
{
    QList<qint64> out;
    for (const auto& f : v)
        out << f.id;
    return out;
}

const QString V = QStringLiteral("VENTE");
const QString A = QStringLiteral("ACHAT");

} // namespace

class TestFactureImpayeeService : public QObject {
    Q_OBJECT

private:
    test_support::TempShopDatabase m_db;
    FactureImpayeeService& service = FactureImpayeeService::get_instance();

private slots:
    void init()
    {
        session_scope([](Session& s) {
            for (const char* t : {"Factures", "Clients", "Fournisseurs"})
                s.exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(t)));
        });
    }

    void une_seule_instance() { QCOMPARE(&FactureImpayeeService::get_instance(), &service); }

    void impayees_d_un_client()
    {
        const qint64 awa = tiers(QStringLiteral("Clients"), QStringLiteral("Nom"), QStringLiteral("Awa"));
        const qint64 autre = tiers(QStringLiteral("Clients"), QStringLiteral("Nom"), QStringLiteral("Bakary"));
        facture(V, 5000, 0.0, QStringLiteral("2024-03-05 09:00:00"), awa, {}, qint64(7));
        facture(V, 5000, 2000.0, QStringLiteral("2024-03-04 18:30:00"), awa, {}, qint64(12345));
        facture(V, 5000, 5000.0, QStringLiteral("2024-03-06 10:00:00"), awa);          // soldée
        facture(V, 5000, 6000.0, QStringLiteral("2024-03-06 11:00:00"), awa);          // trop payée
        facture(V, 4000, QVariant(), QStringLiteral("2024-03-03 08:00:00"), awa, {}, qint64(20));
        facture(V, 1000, -500.0, QStringLiteral("2024-03-02 08:00:00"), awa, {}, qint64(21));
        facture(A, 9000, 0.0, QStringLiteral("2024-03-07 08:00:00"), awa);             // un achat
        facture(V, 9000, 0.0, QStringLiteral("2024-03-07 08:00:00"), autre);           // un autre client

        const auto liste = service.get_impayees_client(awa);
        const std::vector<FactureImpayee> attendu = {
            {7, "FAC-0007", "2024-03-05 09:00:00", 5000, 0, 5000, awa, std::nullopt, "IMPAYEE", {}, {}},
            {12345, "FAC-12345", "2024-03-04 18:30:00", 5000, 2000, 3000, awa, std::nullopt, "PARTIELLE", {}, {}},
            {20, "FAC-0020", "2024-03-03 08:00:00", 4000, 0, 4000, awa, std::nullopt, "IMPAYEE", {}, {}},
            {21, "FAC-0021", "2024-03-02 08:00:00", 1000, -500, 1500, awa, std::nullopt, "PARTIELLE", {}, {}},
        };
        QCOMPARE(liste.size(), attendu.size());
        for (size_t i = 0; i < attendu.size(); ++i)
            QVERIFY2(liste[i] == attendu[i], qPrintable(liste[i].numero));

        QVERIFY(service.get_impayees_client(4242).empty());
    }

    void periode_en_jours_entiers_data()
    {
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<QList<int>>("rangs");   // positions in the fixture, newest first

        const QDate jour(2024, 3, 5);
        QTest::newRow("un seul jour") << jour << jour << QList<int>{1, 2};
        QTest::newRow("jusqu'au jour") << QDate() << jour << QList<int>{1, 2, 3};
        QTest::newRow("depuis le jour") << jour << QDate() << QList<int>{0, 1, 2};
        QTest::newRow("tout") << QDate() << QDate() << QList<int>{0, 1, 2, 3};
        QTest::newRow("aucun jour") << QDate(2024, 4, 1) << QDate(2024, 4, 30) << QList<int>{};
    }
    void periode_en_jours_entiers()
    {
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QFETCH(QList<int>, rangs);
        const qint64 awa = tiers(QStringLiteral("Clients"), QStringLiteral("Nom"), QStringLiteral("Awa"));
        const qint64 sodeci =
            tiers(QStringLiteral("Fournisseurs"), QStringLiteral("Nom_Fournisseur"), QStringLiteral("Sodeci"));
        const QStringList dates = {"2024-03-06 08:00:00", "2024-03-05 23:59:59", "2024-03-05 00:00:01",
                                   "2024-03-04 12:00:00"};
        QList<qint64> ventes, achats;
        for (const QString& d : dates) {
            ventes << facture(V, 1000, 0.0, d, awa);
            achats << facture(A, 1000, 0.0, d, {}, sodeci);
        }
        QList<qint64> ventes_attendues, achats_attendus;
        for (int r : rangs) {
            ventes_attendues << ventes[r];
            achats_attendus << achats[r];
        }
        const auto b = [](const QDate& d) { return d.isValid() ? std::optional<QDate>(d) : std::nullopt; };
        QCOMPARE(ids(service.get_impayees_client(awa, b(debut), b(fin))), ventes_attendues);
        QCOMPARE(ids(service.get_impayees_fournisseur(sodeci, b(debut), b(fin))), achats_attendus);
        QCOMPARE(ids(service.get_toutes_impayees_clients(b(debut), b(fin))), ventes_attendues);
        QCOMPARE(ids(service.get_toutes_impayees_fournisseurs(b(debut), b(fin))), achats_attendus);
    }

    void toutes_les_impayees_avec_noms()
    {
        const qint64 awa = tiers(QStringLiteral("Clients"), QStringLiteral("Nom"), QStringLiteral("Awa Koné"));
        const qint64 sodeci =
            tiers(QStringLiteral("Fournisseurs"), QStringLiteral("Nom_Fournisseur"), QStringLiteral("Sodeci"));
        const qint64 liee = facture(V, 3000, 1000.0, QStringLiteral("2024-03-05 10:00:00"), awa);
        const qint64 sans_client = facture(V, 2000, 0.0, QStringLiteral("2024-03-04 10:00:00"));
        const qint64 sans_paye = facture(V, 2000, QVariant(), QStringLiteral("2024-03-03 10:00:00"), qint64(999));
        facture(V, 2000, 2000.0, QStringLiteral("2024-03-06 10:00:00"), awa);
        const qint64 achat = facture(A, 8000, QVariant(), QStringLiteral("2024-03-05 10:00:00"), {}, sodeci);
        const qint64 achat_orphelin = facture(A, 8000, 100.0, QStringLiteral("2024-03-01 10:00:00"));

        const auto clients = service.get_toutes_impayees_clients();
        QCOMPARE(ids(clients), (QList<qint64>{liee, sans_client, sans_paye}));
        QCOMPARE(clients[0].client_nom, std::optional<QString>(QStringLiteral("Awa Koné")));
        QCOMPARE(clients[1].client_nom, std::nullopt);
        QCOMPARE(clients[2].client_nom, std::nullopt);   // no stored customer 999
        QCOMPARE(clients[2].client_id, std::optional<qint64>(999));
        QCOMPARE(clients[2].statut, QStringLiteral("IMPAYEE"));
        QVERIFY(!clients[0].fournisseur_nom);

        const auto fournisseurs = service.get_toutes_impayees_fournisseurs();
        QCOMPARE(ids(fournisseurs), (QList<qint64>{achat, achat_orphelin}));
        QCOMPARE(fournisseurs[0].fournisseur_nom, std::optional<QString>(QStringLiteral("Sodeci")));
        QCOMPARE(fournisseurs[0].paye, 0.0);
        QCOMPARE(fournisseurs[1].fournisseur_nom, std::nullopt);
        QCOMPARE(ids(service.get_impayees_fournisseur(sodeci)), (QList<qint64>{achat}));
    }

    void lecture_impossible_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("client") << 0 << "error|Erreur récupération impayées client 3: ";
        QTest::newRow("fournisseur") << 1 << "error|Erreur récupération impayées fournisseur 3: ";
        QTest::newRow("tous clients") << 2 << "error|Erreur récupération toutes impayées clients: ";
        QTest::newRow("tous fournisseurs") << 3 << "error|Erreur récupération toutes impayées fournisseurs: ";
    }
    void lecture_impossible()
    {
        QFETCH(int, operation);
        QFETCH(QString, message);
        facture(V, 1000, 0.0, QStringLiteral("2024-03-05 10:00:00"), qint64(3), qint64(3));
        session_scope([](Session& s) { s.exec(QStringLiteral("ALTER TABLE \"Factures\" RENAME TO \"Factures_hs\"")); });
        JournalCapture journal(QStringLiteral("core.services.facture_service.impayee_service"));
        std::vector<FactureImpayee> r;
        switch (operation) {
        case 0: r = service.get_impayees_client(3); break;
        case 1: r = service.get_impayees_fournisseur(3); break;
        case 2: r = service.get_toutes_impayees_clients(); break;
        default: r = service.get_toutes_impayees_fournisseurs(); break;
        }
        session_scope([](Session& s) { s.exec(QStringLiteral("ALTER TABLE \"Factures_hs\" RENAME TO \"Factures\"")); });

        QVERIFY(r.empty());
        const QStringList lignes = journal.lignes();
        QCOMPARE(lignes.size(), 1);
        QVERIFY2(lignes.first().startsWith(message), qPrintable(lignes.first()));
    }
};

QTEST_GUILESS_MAIN(TestFactureImpayeeService)
#include "tst_impayee_service.moc"
