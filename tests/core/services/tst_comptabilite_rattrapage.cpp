// The books' road around the live postings: the start-up catch-up posts each
// event with its own day's figures and once whatever the number of programs,
// an event's entry commits with the event (or, refused, never fails it), and
// the books agree with the till and the debts after a rough history and
// after a restored backup of an earlier version; a start reads only what it
// can have to post, and the counter never checkpoints.
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/controllers/depense_controller.h"
#include "core/controllers/paiement_client_controller.h"
#include "core/db/models/client.h"
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/comptabilite_service.h"
#include "core/services/logger_service.h"
#include "core/services/sauvegarde_base.h"
#include "core/signals/depense_controller_signals.h"
#include "core/signals/global_signals.h"
#include "core/signals/notification_signals.h"
#include "support/evenements_boutique.h"
#include "support/journal_capture.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

#include <spdlog/spdlog.h>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>

using namespace test_support;
namespace modeles = comptabilite_pelvor::modeles;

namespace {

const QDate AUJOURDHUI = QDate::currentDate();
const int ANNEE = AUJOURDHUI.year();

std::shared_ptr<comptabilite_pelvor::syscohada::ChargeurPlanComptable> plan()
{
    static const auto lu = [] {
        auto c = std::make_shared<comptabilite_pelvor::syscohada::ChargeurPlanComptable>();
        c->charger();
        return c;
    }();
    return lu;
}

// The program's books on the test file: `en_direct` posts the events as
// they happen (the program's one instance), else they only read.
struct Livres {
    std::unique_ptr<ComptabiliteIntegration> integration;

    explicit Livres(bool rattrapage, bool en_direct = true, int taille_lot = 1000, int taille_page = 5000,
                    int duree_lot_ms = 40)
    {
        ComptabiliteIntegration::Options o;
        o.rattrapage = rattrapage;
        o.taille_lot = taille_lot;
        o.taille_page = taille_page;
        o.duree_lot_ms = duree_lot_ms;
        integration = std::make_unique<ComptabiliteIntegration>(
            std::make_shared<comptabilite_pelvor::stockage::StockageSQLAlchemy>(get_manager().engine()->file_path()),
            plan(), o);
        if (en_direct)
            ComptabiliteIntegration::definir_instance(integration.get());
        integration->demarrer(false);
        if (en_direct)
            integration->connecter_signaux(global_signals());
    }
    ~Livres()
    {
        if (ComptabiliteIntegration::instance() == integration.get())
            ComptabiliteIntegration::definir_instance(nullptr);
    }
    qint64 solde(const char* compte) { return integration->moteur().calculer_solde_compte(QString::fromLatin1(compte)); }
};

// A table of `mega` one-megabyte rows, written in one commit.
void lester_de(const QString& table, int mega)
{
    session_scope([&](Session& s) {
        s.exec(QStringLiteral("CREATE TABLE %1 (x BLOB)").arg(table));
        for (int i = 0; i < mega; ++i)
            s.exec(QStringLiteral("INSERT INTO %1 VALUES (zeroblob(1048576))").arg(table));
    });
}

qint64 nombre(const QString& sql, const QVariantList& valeurs = {})
{
    return session_scope(
        [&](Session& s) {
            QSqlQuery q = s.exec(sql, valeurs);
            return q.next() ? q.value(0).toLongLong() : -1;
        },
        Verrou::Lecture);
}

void executer(const QString& sql, const QVariantList& valeurs = {})
{
    session_scope([&](Session& s) { s.exec(sql, valeurs); });
}

qint64 ecritures(const QString& piece)
{
    return nombre(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE piece = ?"), {piece});
}

// An upgraded shop's cash sales of today with their till movements, written
// straight into the file (none in the books); their ids.
std::vector<qint64> ventes_sans_ecriture(int n)
{
    std::vector<qint64> ids;
    session_scope([&](Session& s) {
        const QString jour = AUJOURDHUI.toString(Qt::ISODate) + QStringLiteral(" 09:00:00");
        for (int k = 0; k < n; ++k) {
            const QSqlQuery f = s.exec(QStringLiteral("INSERT INTO Factures (Type_Facture, ID_Client, Date_Facture, "
                                                      "Total_Montant, Montant_Paye) VALUES ('VENTE', 1, ?, 100, 100)"),
                                       {jour});
            ids.push_back(f.lastInsertId().toLongLong());
            s.exec(QStringLiteral("INSERT INTO mouvements_caisse (type_mouvement, date, montant, mode_paiement, "
                                  "reference, fond_initial) VALUES ('ENTREE', ?, 100, 'ESPECES', ?, 0)"),
                   {jour, QStringLiteral("VTE-%1").arg(ids.back())});
        }
    });
    return ids;
}

// An older file: the invoice's mode and paid part were never recorded.
void oublier_reglement(qint64 facture_id)
{
    executer(QStringLiteral("DELETE FROM reglements_factures WHERE facture_id = ?"), {facture_id});
}

// A payment on the whole debt as an earlier version left it: the purchases
// it paid, but not its shares.
void oublier_parts_fournisseurs()
{
    executer(QStringLiteral("DELETE FROM parts_paiements_fournisseurs"));
}

// The calendar year `annee` stored closed in the books of `fichier`.
void clore_l_exercice(const QString& fichier, int annee)
{
    auto s = std::make_shared<comptabilite_pelvor::stockage::StockageSQLAlchemy>(fichier);
    s->initialiser();
    modeles::Exercice clos = modeles::Exercice::annee_civile(annee);
    clos.cloturer();
    s->sauvegarder_exercice(clos);
}

// The shop file of an earlier version that the SQL text `script` fills, through SQLite alone.
void creer_depuis_sql(const QString& fichier, const QString& script)
{
    // An earlier version's tables first, then what it held.
    QByteArray sql;
    for (const QString& chemin : {QStringLiteral(PELVOR_TABLES_VERSION_ANTERIEURE), script}) {
        QFile f(chemin);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(chemin));
        sql += f.readAll();
    }
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(fichier).constData(), &db), SQLITE_OK);
    char* erreur = nullptr;
    const int code = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &erreur);
    const QByteArray texte = erreur ? QByteArray(erreur) : QByteArray();
    sqlite3_free(erreur);
    sqlite3_close(db);
    QVERIFY2(code == SQLITE_OK, texte.constData());
}

// A backup `nom` of an earlier version (the SQL text `script` makes it)
// restored through the restore's road, then the start's tables and
// walk-in customer made, as the program does before its books start.
void restaurer_version_anterieure(const TempShopDatabase& base, const QString& script, const QString& nom)
{
    const QString dossier = QDir(base.folder()).filePath(QStringLiteral("sauvegardes"));
    QVERIFY(QDir().mkpath(dossier));
    const QString ancienne = QDir(dossier).filePath(nom);
    creer_depuis_sql(ancienne, script);
    const sauvegarde::Resultat r = sauvegarde::restaurer(base.db_path(), ancienne, dossier, {}, true);
    QVERIFY2(r.ok, qPrintable(r.message));
    init_db();
    session_scope([](Session& s) { Client::assurer_client_divers(s); });
}

// The lines of the piece's entry beside its sale (701) or purchase (601),
// as "571 1500/0" (account, debit/credit), by account.
QStringList lignes_de_tresorerie(const QString& piece)
{
    QStringList lues;
    session_scope(
        [&](Session& s) {
            QSqlQuery q = s.exec(QStringLiteral("SELECT l.compte || ' ' || CAST(COALESCE(l.debit, 0) AS INTEGER) || "
                                                "'/' || CAST(COALESCE(l.credit, 0) AS INTEGER) FROM lignes_ecriture l "
                                                "JOIN ecritures e ON e.id = l.ecriture_id WHERE e.piece = ? AND "
                                                "l.compte NOT IN ('701', '601') ORDER BY l.compte"),
                                 {piece});
            while (q.next())
                lues << q.value(0).toString();
        },
        Verrou::Lecture);
    return lues;
}

// The customers and suppliers whose debt is not what their invoices still
// owe, as "Awa Diallo : 2500 dus, 5000 sur les factures"; empty when all agree.
QStringList dettes_hors_factures()
{
    QStringList ecarts;
    session_scope(
        [&](Session& s) {
            struct Tiers {
                const char *table, *nom, *id, *type;
            };
            for (const Tiers& t : {Tiers{"Clients", "Nom", "ID_Client", "VENTE"},
                                   Tiers{"Fournisseurs", "Nom_Fournisseur", "ID_Fournisseur", "ACHAT"}}) {
                QSqlQuery q = s.exec(QStringLiteral("SELECT t.%2, CAST(ROUND(COALESCE(t.solde_dette, 0)) AS INTEGER), "
                                                    "CAST(ROUND(COALESCE((SELECT SUM(f.Total_Montant - "
                                                    "COALESCE(f.Montant_Paye, 0)) FROM Factures f WHERE f.%3 = t.%3 "
                                                    "AND f.Type_Facture = '%4'), 0)) AS INTEGER) FROM %1 t")
                                         .arg(QLatin1String(t.table), QLatin1String(t.nom), QLatin1String(t.id),
                                              QLatin1String(t.type)));
                while (q.next())
                    if (q.value(1).toLongLong() != q.value(2).toLongLong())
                        ecarts << QStringLiteral("%1 : %2 dus, %3 sur les factures")
                                      .arg(q.value(0).toString())
                                      .arg(q.value(1).toLongLong())
                                      .arg(q.value(2).toLongLong());
            }
        },
        Verrou::Lecture);
    return ecarts;
}

// The statements run over the invoices, on every connection the process
// opens (each gets the hook); the highest id aside, which a start reads to
// know whether an invoice came since.
std::atomic<int>& requetes_sur_les_factures()
{
    static std::atomic<int> n{0};
    return n;
}

int tracer(unsigned, void*, void* instruction, void*)
{
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(instruction));
    if (sql && std::strstr(sql, "Factures") && !std::strstr(sql, "MAX("))
        ++requetes_sur_les_factures();
    return 0;
}

int tracer_la_connexion(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, tracer, nullptr);
    return SQLITE_OK;
}

// Events made through the controllers, and what another program or an
// older version may then do to the file; the piece of the event the next
// start must post.
using Histoire = std::function<QString(const Boutique&)>;

// Sixty purchases' totals with nothing in common, as a shop's are (50,000
// to 999,999 F), the same at every run; and what the odd ones, bought on
// credit in the case below, come to.
const std::vector<qint64>& totaux_distincts()
{
    static const std::vector<qint64> totaux = [] {
        QRandomGenerator hasard(12345);
        std::vector<qint64> t;
        for (int i = 0; i < 60; ++i)
            t.push_back(hasard.bounded(50'000, 1'000'000));
        return t;
    }();
    return totaux;
}

qint64 totaux_a_credit()
{
    qint64 somme = 0;
    for (size_t i = 1; i < totaux_distincts().size(); i += 2)
        somme += totaux_distincts()[i];
    return somme;
}

// One history of a case: the events, some with the books off (as after a
// kill before their posting), some with the books running.
struct Cas {
    const char* nom;
    std::function<void(const Boutique&)> histoire;
    qint64 caisse, banque, mobile, clients, fournisseurs;   // 571, 5211, 552, 411, 401 (owed)
};

const std::vector<Cas>& cas_reglements()
{
    static const std::vector<Cas> cas = {
        {"achat à crédit manqué, puis 400 payés en espèces",
         [](const Boutique& b) {
             const qint64 achat = b.acheter(1000, QStringLiteral("CREDIT"), 0);
             Livres en_direct(false);
             QVERIFY(b.payer_fournisseur(achat, 400));
         },
         -400, 0, 0, 0, 600},
        {"vente à crédit soldée le jour même, fichier sans trace",
         [](const Boutique& b) {
             const qint64 vente = b.vendre(3600, QStringLiteral("CREDIT"), 0);
             QVERIFY(b.payer_client(3600, vente));
             oublier_reglement(vente);
         },
         3600, 0, 0, 0, 0},
        {"vente en espèces d'un fichier ancien : son mouvement de caisse",
         [](const Boutique& b) { oublier_reglement(b.vendre(1000, QStringLiteral("ESPECES"))); }, 1000, 0, 0, 0, 0},
        {"crédit partiel d'un fichier ancien, puis paiement en direct",
         [](const Boutique& b) {
             const qint64 vente = b.vendre(2000, QStringLiteral("CREDIT_PARTIEL"), 500);
             oublier_reglement(vente);
             Livres en_direct(false);
             QVERIFY(b.payer_client(1500, vente));
         },
         2000, 0, 0, 0, 0},
        {"vente par banque", [](const Boutique& b) { QVERIFY(b.vendre(1500, QStringLiteral("BANQUE"))); }, 0, 1500, 0,
         0, 0},
        {"achat par mobile money", [](const Boutique& b) { QVERIFY(b.acheter(700, QStringLiteral("MOBILE_MONEY"))); },
         0, 0, -700, 0, 0},
        // Files of an earlier version: no invoice's figures kept, debts
        // settled by payments on the whole debt.
        {"ventes à crédit, un paiement sur toute la dette en solde une et entame l'autre",
         [](const Boutique& b) {
             const qint64 premiere = b.vendre(3000, QStringLiteral("CREDIT"), 0);
             const qint64 seconde = b.vendre(2000, QStringLiteral("CREDIT"), 0);
             QVERIFY(b.payer_client(4000, std::nullopt));
             oublier_reglement(premiere);
             oublier_reglement(seconde);
         },
         4000, 0, 0, 1000, 0},
        {"achats à crédit, un paiement global du fournisseur en solde un et entame l'autre",
         [](const Boutique& b) {
             const qint64 premier = b.acheter(1000, QStringLiteral("CREDIT"), 0);
             const qint64 second = b.acheter(600, QStringLiteral("CREDIT"), 0);
             QVERIFY(b.payer_dette_fournisseur(1200, QStringLiteral("BANQUE")));
             oublier_reglement(premier);
             oublier_reglement(second);
         },
         0, -1200, 0, 0, 400},
        {"paiement global d'une version antérieure, sans répartition gardée",
         [](const Boutique& b) {
             QVERIFY(b.vendre(5000, QStringLiteral("ESPECES")));   // the till can pay
             const qint64 premier = b.acheter(1000, QStringLiteral("CREDIT"), 0);
             // Its down payment is in the till: the file knows its figures.
             const qint64 acompte = b.acheter(500, QStringLiteral("CREDIT_PARTIEL"), 200);
             const qint64 dernier = b.acheter(600, QStringLiteral("CREDIT"), 0);
             QVERIFY(b.payer_dette_fournisseur(1400));
             oublier_parts_fournisseurs();
             for (const qint64 achat : {premier, acompte, dernier})
                 oublier_reglement(achat);
         },
         5000 - 200 - 1400, 0, 0, 0, 500},
        // Too many purchases for the file to tell which ones the payment
        // paid in full: what it gave still leaves 401 at the debt.
        {"soixante achats par banque ou à crédit de totaux distincts, un paiement global solde ceux à crédit, sans "
         "répartition gardée",
         [](const Boutique& b) {
             std::vector<qint64> achats;
             for (size_t i = 0; i < totaux_distincts().size(); ++i) {
                 const bool banque = i % 2 == 0;
                 achats.push_back(b.acheter(totaux_distincts()[i],
                                            banque ? QStringLiteral("BANQUE") : QStringLiteral("CREDIT"),
                                            banque ? std::nullopt : std::optional<double>(0)));
                 QVERIFY(achats.back());
             }
             QVERIFY(b.payer_dette_fournisseur(totaux_a_credit(), QStringLiteral("BANQUE")));
             oublier_parts_fournisseurs();
             for (const qint64 achat : achats)
                 oublier_reglement(achat);
         },
         0, -totaux_a_credit(), 0, 0, 0},
    };
    return cas;
}

} // namespace

Q_DECLARE_METATYPE(Histoire)

namespace {

// A check inside a history (which returns its piece): a failure is the test's.
void verifier(bool condition, const char* quoi)
{
    (void)QTest::qVerify(condition, quoi, "", __FILE__, __LINE__);
}

} // namespace

class TstComptabiliteRattrapage : public QObject {
    Q_OBJECT

    std::unique_ptr<TempShopDatabase> m_base;
    std::unique_ptr<ProcessSignals> m_signaux;
    Boutique m_boutique;

private slots:
    void initTestCase()
    {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(tracer_la_connexion));
        spdlog::set_level(spdlog::level::warn);
        m_signaux = std::make_unique<ProcessSignals>();
        // As the program's start does, before the shop's tables are made.
        installer_reprise_parts_clients();
    }

    void init()
    {
        ComptabiliteIntegration::definir_instance(nullptr);
        m_base.reset();
        m_base = std::make_unique<TempShopDatabase>();
        m_boutique = Boutique::preparer();
    }

    // ---- the catch-up's own-day figures -----------------------------------------

    void reglement_du_jour_data()
    {
        QTest::addColumn<int>("cas");
        for (size_t i = 0; i < cas_reglements().size(); ++i)
            QTest::newRow(cas_reglements()[i].nom) << int(i);
    }

    void reglement_du_jour()
    {
        QFETCH(int, cas);
        const Cas& c = cas_reglements()[size_t(cas)];
        c.histoire(m_boutique);
        Livres livres(true, false);
        QCOMPARE(ecarts_livres(m_base->db_path()), QStringList{});
        QCOMPARE(livres.solde("571"), c.caisse);
        QCOMPARE(livres.solde("5211"), c.banque);
        QCOMPARE(livres.solde("552"), c.mobile);
        QCOMPARE(livres.solde("411"), c.clients);
        QCOMPARE(livres.solde("401"), c.fournisseurs);
        // The next start finds nothing more to post.
        Livres encore(true, false);
        QCOMPARE(encore.integration->bilan_rattrapage().postees, 0);
    }

    // A payment on the whole debt that kept no shares, beside an older
    // purchase paid by bank when recorded, its figures lost: the payment went
    // to the purchases left owing only, so the purchase whose figures are
    // known received it, and the bank's part, which no till movement shows,
    // waits on 471 rather than 571. The file tells it all: no warning.
    void paiement_global_et_achat_paye_a_l_enregistrement()
    {
        JournalCapture journal(QStringLiteral("core.services.comptabilite_integration"));
        const qint64 banque = m_boutique.acheter(500, QStringLiteral("BANQUE"));
        QVERIFY(m_boutique.acheter(1000, QStringLiteral("CREDIT"), 0));
        QVERIFY(m_boutique.payer_dette_fournisseur(300, QStringLiteral("BANQUE")));
        oublier_parts_fournisseurs();
        oublier_reglement(banque);

        Livres livres(true, false);
        for (const QString& l : journal.lignes())
            QVERIFY2(!l.startsWith(QStringLiteral("warning|")), qPrintable(l));
        QCOMPARE(ecarts_livres(m_base->db_path()), QStringList{});
        QCOMPARE(lignes_de_tresorerie(QStringLiteral("ACH-%1").arg(banque)), QStringList{QStringLiteral("471 0/500")});
        QCOMPARE(livres.solde("401"), qint64(700));
    }

    // ---- a backup of an earlier version ------------------------------------------

    // A backup of the version of December 2026 (its own tables, made by its
    // declarations), which kept neither an invoice's figures at recording,
    // nor a deletion's day, nor a payment's shares: restored through the
    // restore's road, then started as the program starts after it (the
    // missing tables made, the walk-in customer, the books' catch-up), the
    // books, the till and the debts agree; and still after a second start and
    // the cancellation of its payment on the whole debt.
    void sauvegarde_d_une_version_anterieure()
    {
        const QString dossier = QDir(m_base->folder()).filePath(QStringLiteral("sauvegardes"));
        QVERIFY(QDir().mkpath(dossier));
        const QString ancienne = QDir(dossier).filePath(QStringLiteral("backup_20261224_190000.db"));
        creer_depuis_sql(ancienne, QStringLiteral(PELVOR_BOUTIQUE_VERSION_ANTERIEURE));
        const sauvegarde::Resultat r = sauvegarde::restaurer(m_base->db_path(), ancienne, dossier, {}, true);
        QVERIFY2(r.ok, qPrintable(r.message));

        const auto demarrer = [] {
            init_db();
            session_scope([](Session& s) { Client::assurer_client_divers(s); });
        };
        const auto parts = [] {
            QStringList lues;
            session_scope(
                [&](Session& s) {
                    QSqlQuery q = s.exec(QStringLiteral("SELECT facture_id, CAST(montant AS INTEGER) FROM "
                                                        "parts_paiements_clients WHERE paiement_id = 2 ORDER BY id"));
                    while (q.next())
                        lues << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
                },
                Verrou::Lecture);
            return lues;
        };
        // The payment on the whole debt spread over the oldest invoices:
        // 2,000 left on sale #2, the rest on sale #3.
        const QStringList repartition{QStringLiteral("2:2000"), QStringLiteral("3:500")};
        demarrer();
        {
            Livres livres(true, false);
            QCOMPARE(ecarts_livres(m_base->db_path()), QStringList{});
            QCOMPARE(dettes_hors_factures(), QStringList{});
            QCOMPARE(parts(), repartition);
            QCOMPARE(livres.solde("571"), qint64(5000 + 1000 - 300 + 1000 + 2500 - 3000 + 300 - 700));
            QCOMPARE(livres.solde("411"), qint64(3000 + 3000 - 1000 - 2500));
            QCOMPARE(livres.solde("401"), qint64(2500 + 1500 - 3000));
            // The credit sale was posted on credit, the deleted expense
            // reversed on the day of the till's correction.
            QCOMPARE(nombre(QStringLiteral("SELECT COUNT(*) FROM lignes_ecriture l JOIN ecritures e ON e.id = "
                                           "l.ecriture_id WHERE e.piece = 'VTE-2' AND l.compte = '411' AND "
                                           "l.debit = 3000")),
                     qint64(1));
            QCOMPARE(nombre(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE piece = 'DEP-1-A' AND date = "
                                           "'2026-12-23'")),
                     qint64(1));
        }

        // The next start posts nothing and spreads nothing again.
        demarrer();
        Livres encore(true);
        QCOMPARE(encore.integration->bilan_rattrapage().postees, 0);
        QCOMPARE(parts(), repartition);

        // The payment cancelled: each invoice gets its share back.
        PaiementClientController paiements;
        QVERIFY2(paiements.annuler_paiement(2), qPrintable(paiements.derniere_erreur()));
        QCOMPARE(ecarts_livres(m_base->db_path()), QStringList{});
        QCOMPARE(dettes_hors_factures(), QStringList{});
        QCOMPARE(encore.solde("411"), qint64(3000 + 3000 - 1000));
    }

    // A backup of the version of 27 December 2026, which kept the till but
    // no invoice's mode, its last days recorded with the books off: a sale and
    // a purchase in every mode, then a payment on a customer's whole debt
    // (its shares kept) and one on the supplier's (none kept). Restored and
    // started, each entry takes what the file tells of its event: a part paid
    // at once without a till movement waits on 471, its mode unknown, and
    // the supplier's payment raised the purchases left owing only. The till,
    // the customers' and the suppliers' debts agree with the books.
    void sauvegarde_sans_les_modes_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QStringList>("lignes");   // beside 701 or 601: "account debit/credit"
        const auto l = [](std::initializer_list<const char*> textes) {
            QStringList lues;
            for (const char* t : textes)
                lues << QString::fromLatin1(t);
            return lues;
        };
        QTest::newRow("vente en espèces") << QStringLiteral("VTE-1") << l({"571 5000/0"});
        QTest::newRow("vente par banque") << QStringLiteral("VTE-2") << l({"471 12600/0"});
        QTest::newRow("vente par mobile money") << QStringLiteral("VTE-3") << l({"471 3500/0"});
        QTest::newRow("vente à crédit") << QStringLiteral("VTE-4") << l({"411 4000/0"});
        QTest::newRow("vente à crédit partiel") << QStringLiteral("VTE-5") << l({"411 4500/0", "571 1500/0"});
        QTest::newRow("achat en espèces") << QStringLiteral("ACH-6") << l({"571 0/2000"});
        QTest::newRow("achat par banque") << QStringLiteral("ACH-7") << l({"471 0/7500"});
        QTest::newRow("achat par mobile money") << QStringLiteral("ACH-8") << l({"471 0/1800"});
        QTest::newRow("achat à crédit, soldé par le paiement global")
            << QStringLiteral("ACH-9") << l({"401 0/3000"});
        QTest::newRow("achat à crédit partiel") << QStringLiteral("ACH-10") << l({"401 0/4000", "571 0/1000"});
        QTest::newRow("paiement sur toute la dette du client")
            << QStringLiteral("PCL-1") << l({"411 0/6000", "571 6000/0"});
        QTest::newRow("paiement sur toute la dette du fournisseur")
            << QStringLiteral("PFR-1") << l({"401 5000/0", "5211 0/5000"});
    }

    void sauvegarde_sans_les_modes()
    {
        QFETCH(QString, piece);
        QFETCH(QStringList, lignes);
        restaurer_version_anterieure(*m_base, QStringLiteral(PELVOR_BOUTIQUE_MODES_NON_GARDES),
                                     QStringLiteral("backup_20261227_190000.db"));

        const QString nom_journal = QStringLiteral("core.services.comptabilite_integration");
        JournalCapture journal(nom_journal);
        // The start's count is a notice.
        get_logger(nom_journal)->set_level(spdlog::level::info);
        const auto niveau = qScopeGuard([&] { get_logger(nom_journal)->set_level(spdlog::level::warn); });
        Livres livres(true, false);
        QCOMPARE(lignes_de_tresorerie(piece), lignes);
        QCOMPARE(ecarts_livres(m_base->db_path()), QStringList{});
        QCOMPARE(dettes_hors_factures(), QStringList{});
        // The waiting lines say why, and the start says how many there are.
        QCOMPARE(nombre(QStringLiteral("SELECT COUNT(*) FROM lignes_ecriture WHERE compte = '471' AND libelle = "
                                       "'Mode de paiement inconnu, à reclasser'")),
                 qint64(4));
        QCOMPARE(livres.integration->bilan_rattrapage().en_attente, 4);
        QStringList bilans;
        for (const QString& ligne : journal.lignes())
            if (ligne.contains(QStringLiteral("📊 Rattrapage comptable")))
                bilans << ligne;
        QCOMPARE(bilans.size(), 1);
        QVERIFY2(bilans.front().contains(QStringLiteral(", 4 écriture(s) en attente sur 471 (mode de paiement inconnu")),
                 qPrintable(bilans.front()));
    }

    // A backup of the version of 27 December 2026 whose books ran on its
    // first day (each purchase of that day has the entry that version
    // posted), its last day recorded with the books off, then each supplier
    // paid on its whole debt, no share kept. A purchase that version posted
    // tells by its entry how it was paid, so it is never taken for one those
    // payments paid in full: the purchases they paid owe them on 401, and 401
    // is the debts. Where the file cannot tell which purchases they paid, the
    // log names the supplier, the purchases and the choice, and the chosen
    // one's debt stands on a line that says so.
    void sauvegarde_avec_ses_ecritures_data()
    {
        QTest::addColumn<qint64>("fournisseur");
        QTest::addColumn<qint64>("au_401");      // what its purchases' entries credit there
        QTest::addColumn<qint64>("au_471");
        QTest::addColumn<qint64>("incertain");   // of au_401, on lines "Répartition incertaine des paiements globaux"
        QTest::addColumn<QStringList>("dit");    // what the log's line naming it says; no line without
        QTest::newRow("achat à crédit après un achat par banque que la version a passé")
            << qint64(1) << qint64(2000) << qint64(0) << qint64(0) << QStringList{};
        QTest::newRow("deux achats de même total, l'un par banque, l'autre à crédit")
            << qint64(2) << qint64(7500) << qint64(7500) << qint64(7500)
            << QStringList{QStringLiteral("warning|⚠️ Rattrapage comptable : 7500 FCFA de paiements globaux sans "
                                          "répartition du fournisseur #2 (Kaya Import) : plusieurs choix d'achats "
                                          "conviennent"),
                           QStringLiteral("#7 (7500), #8 (7500)"), QStringLiteral("retenus comme payés par eux : #7,")};
        QTest::newRow("achats de même total, certains passés par la version")
            << qint64(3) << qint64(3000) << qint64(0) << qint64(0) << QStringList{};
    }

    void sauvegarde_avec_ses_ecritures()
    {
        QFETCH(qint64, fournisseur);
        QFETCH(qint64, au_401);
        QFETCH(qint64, au_471);
        QFETCH(qint64, incertain);
        QFETCH(QStringList, dit);
        restaurer_version_anterieure(*m_base, QStringLiteral(PELVOR_BOUTIQUE_ECRITURES_ANTERIEURES),
                                     QStringLiteral("backup_20261227_190000.db"));
        JournalCapture journal(QStringLiteral("core.services.comptabilite_integration"));
        Livres livres(true, false);
        const auto credite = [&](const char* compte, const QString& libelle) {
            return nombre(QStringLiteral("SELECT COALESCE(SUM(l.credit - l.debit), 0) FROM lignes_ecriture l JOIN "
                                         "ecritures e ON e.id = l.ecriture_id JOIN Factures f ON e.piece = 'ACH-' || "
                                         "f.ID_Facture WHERE f.ID_Fournisseur = ? AND l.compte = ? AND "
                                         "(COALESCE(?, '') = '' OR l.libelle = ?)"),
                          {fournisseur, QString::fromLatin1(compte), libelle, libelle});
        };
        QCOMPARE(credite("401", QString()), au_401);
        QCOMPARE(credite("471", QString()), au_471);
        QCOMPARE(credite("401", QStringLiteral("Répartition incertaine des paiements globaux")), incertain);
        QStringList nomme;
        for (const QString& l : journal.lignes())
            if (l.contains(QStringLiteral("du fournisseur #%1 ").arg(fournisseur)))
                nomme << l;
        QCOMPARE(nomme.size(), dit.isEmpty() ? 0 : 1);
        if (!dit.isEmpty()) {
            QVERIFY2(nomme.front().startsWith(dit.front()), qPrintable(nomme.front()));
            for (const QString& d : dit)
                QVERIFY2(nomme.front().contains(d), qPrintable(nomme.front()));
        }
        // And the whole file: 401 the debts, 571 the till.
        QCOMPARE(ecarts_livres(m_base->db_path()), QStringList{});
        QCOMPARE(dettes_hors_factures(), QStringList{});
    }

    // What the catch-up says of an event it cannot post agrees with the
    // event's name: "le paiement client #3 non comptabilisé".
    void evenement_non_passe_dans_le_journal_data()
    {
        QTest::addColumn<Histoire>("evenement");   // its id
        QTest::addColumn<QString>("attendu");      // the log's line starts so, %1 the id
        const QString hier = QStringLiteral("%1-06-01").arg(ANNEE - 1);
        const auto paiement = [](qint64 montant, const QString& jour) {
            return Histoire([=](const Boutique&) {
                executer(QStringLiteral("INSERT INTO paiements_clients (client_id, montant, mode_paiement, "
                                        "date_paiement) VALUES (1, ?, 'ESPECES', ?)"),
                         {montant, jour});
                return QString::number(nombre(QStringLiteral("SELECT MAX(id) FROM paiements_clients")));
            });
        };
        const auto vente = [](qint64 total, const QString& jour) {
            return Histoire([=](const Boutique&) {
                executer(QStringLiteral("INSERT INTO Factures (ID_Client, Type_Facture, Date_Facture, Total_Montant, "
                                        "Montant_Paye) VALUES (1, 'VENTE', ?, ?, 0)"),
                         {jour + QStringLiteral(" 10:00:00"), total});
                return QString::number(nombre(QStringLiteral("SELECT MAX(ID_Facture) FROM Factures")));
            });
        };
        const QString aujourdhui = AUJOURDHUI.toString(Qt::ISODate);
        QTest::newRow("paiement refusé")
            << paiement(-500, aujourdhui)
            << QStringLiteral("error|❌ Rattrapage comptable : le paiement client #%1 non comptabilisé : ");
        QTest::newRow("dépense refusée")
            << Histoire([=](const Boutique&) {
                   executer(QStringLiteral("INSERT INTO depenses (categorie, description, montant, date_depense, "
                                           "mode_paiement) VALUES ('Divers', 'Taxi', -500, ?, 'ESPECES')"),
                            {aujourdhui});
                   return QString::number(nombre(QStringLiteral("SELECT MAX(id) FROM depenses")));
               })
            << QStringLiteral("error|❌ Rattrapage comptable : la dépense #%1 non comptabilisée : ");
        QTest::newRow("paiement d'un exercice clôturé")
            << paiement(500, hier)
            << QStringLiteral("warning|⚠️ Rattrapage comptable : le paiement client #%1 tombe dans un exercice "
                              "clôturé, il n'y sera pas passé");
        QTest::newRow("vente d'un exercice clôturé")
            << vente(500, hier)
            << QStringLiteral("warning|⚠️ Rattrapage comptable : la vente #%1 tombe dans un exercice clôturé, elle "
                              "n'y sera pas passée");
    }

    void evenement_non_passe_dans_le_journal()
    {
        QFETCH(Histoire, evenement);
        QFETCH(QString, attendu);
        clore_l_exercice(m_base->db_path(), ANNEE - 1);
        const QString debut = attendu.arg(evenement(m_boutique));
        JournalCapture journal(QStringLiteral("core.services.comptabilite_integration"));
        Livres livres(true, false);
        QStringList dites;
        for (const QString& l : journal.lignes())
            if (l.startsWith(debut))
                dites << l;
        QVERIFY2(dites.size() == 1, qPrintable(journal.lignes().join(QLatin1Char('\n'))));
    }

    // ---- one entry per event, whatever the number of programs --------------------

    void deux_programmes_a_la_fois()
    {
        // The chart and the year already stored: both go straight to the
        // same events, in small batches, on their own workers. A few rounds,
        // as the two programs do not always meet.
        Livres(false, false);
        auto livres = [&] {
            ComptabiliteIntegration::Options o;
            o.taille_lot = 10;
            return std::make_unique<ComptabiliteIntegration>(
                std::make_shared<comptabilite_pelvor::stockage::StockageSQLAlchemy>(m_base->db_path()), plan(), o);
        };
        for (int tour = 0; tour < 3; ++tour) {
            const int ventes = 150;
            for (int i = 0; i < ventes; ++i)
                QVERIFY(m_boutique.vendre(100 + i, QStringLiteral("ESPECES")));
            auto premier = livres();
            auto second = livres();
            premier->demarrer(true);
            second->demarrer(true);
            premier->attendre_chargement();
            second->attendre_chargement();
            QCOMPARE(premier->bilan_rattrapage().postees + second->bilan_rattrapage().postees, ventes);
            QCOMPARE(ecarts_livres(m_base->db_path()), QStringList{});
        }
    }

    // ---- a rough history across a year end ---------------------------------------

    void historique_rugueux()
    {
        JournalCapture journal(QStringLiteral("core.services.comptabilite_integration"));
        const Boutique& b = m_boutique;
        // Missed postings, as after a kill: the books are off.
        const qint64 credit = b.vendre(3600, QStringLiteral("CREDIT"), 0);
        const qint64 partiel = b.vendre(2000, QStringLiteral("CREDIT_PARTIEL"), 500);
        QVERIFY(b.vendre(1000, QStringLiteral("ESPECES")));
        QVERIFY(b.vendre(1500, QStringLiteral("BANQUE")));
        const qint64 achat = b.acheter(1000, QStringLiteral("CREDIT"), 0);
        QVERIFY(b.acheter(800, QStringLiteral("ESPECES")));
        const QDate noel(ANNEE - 1, 12, 27);
        qint64 ancienne = 0;
        {
            // Posted last year...
            Livres en_direct(false);
            ancienne = b.depenser(300, QStringLiteral("ESPECES"), noel);
        }
        QVERIFY(ancienne);
        QCOMPARE(ecritures(QStringLiteral("DEP-%1").arg(ancienne)), qint64(1));
        // ...and deleted with the books off.
        QVERIFY(b.supprimer_depense(ancienne));
        // Deleted on 27 December, the books off: its trace and the till's
        // correction carry that day.
        const QString le_27 = noel.toString(Qt::ISODate) + QStringLiteral(" 18:00:00");
        executer(QStringLiteral("UPDATE suppressions_depenses SET date_suppression = ? WHERE depense_id = ?"),
                 {le_27, ancienne});
        executer(QStringLiteral("UPDATE mouvements_caisse SET date = ? WHERE reference = ?"),
                 {le_27, QStringLiteral("DEP-%1-A").arg(ancienne)});
        QVERIFY(b.depenser(200, QStringLiteral("BANQUE")));
        oublier_reglement(credit);   // an older file's sale: no trace of its mode
        {
            // Then payments on those invoices, posted live.
            Livres en_direct(false);
            QVERIFY(b.payer_client(3600, credit));
            QVERIFY(b.payer_client(700, partiel));
            QVERIFY(b.payer_fournisseur(achat, 400));
        }
        QVERIFY(b.payer_client(300, std::nullopt));   // and one missed
        // An entry of last year damaged on disk: one line left.
        const QString abimee = QStringLiteral("0123456789abcdef0123456789abcdef");
        executer(QStringLiteral("INSERT INTO ecritures (id, date, libelle, journal, piece, date_creation) "
                                "VALUES (?, ?, 'Abîmée', 'OD', NULL, ?)"),
                 {abimee, QDate(ANNEE - 1, 6, 1).toString(Qt::ISODate), AUJOURDHUI.toString(Qt::ISODate)});
        executer(QStringLiteral("INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit) VALUES (?, '571', 999, 0)"),
                 {abimee});

        // Two programs start at once on the file.
        auto livres = [&] {
            ComptabiliteIntegration::Options o;
            o.taille_lot = 2;
            return std::make_unique<ComptabiliteIntegration>(
                std::make_shared<comptabilite_pelvor::stockage::StockageSQLAlchemy>(m_base->db_path()), plan(), o);
        };
        auto premier = livres();
        auto second = livres();
        premier->demarrer(true);
        second->demarrer(true);
        premier->attendre_chargement();
        second->attendre_chargement();

        QCOMPARE(ecarts_livres(m_base->db_path(), {abimee}), QStringList{});
        // The reversal stays in the deletion's own year.
        QCOMPARE(nombre(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE piece = ? AND date = ?"),
                        {QStringLiteral("DEP-%1-A").arg(ancienne), noel.toString(Qt::ISODate)}),
                 qint64(1));
        // The damaged entry is logged and kept out of the carried totals: the
        // loaded books agree with the file's sound entries.
        QVERIFY(journal.lignes().join(QLatin1Char('\n')).contains(abimee));
        for (ComptabiliteIntegration* l : {premier.get(), second.get()}) {
            qint64 debits = 0, credits = 0;
            for (const auto& t : l->moteur().totaux_reportes) {
                debits += t.debit;
                credits += t.credit;
            }
            QCOMPARE(debits, credits);
            QCOMPARE(l->moteur().calculer_solde_compte(QStringLiteral("571")),
                     nombre(QStringLiteral("SELECT SUM(COALESCE(debit, 0) - COALESCE(credit, 0)) FROM lignes_ecriture "
                                           "WHERE compte = '571' AND ecriture_id <> ?"),
                            {abimee}));
        }
    }

    // ---- carried totals keep out what the entry read refuses ------------------------

    void reports_sans_ecriture_abimee_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("lignes");   // the damaged entry's lines, as SQL values
        const QString an_passe = QDate(ANNEE - 1, 6, 1).toString(Qt::ISODate);
        QTest::newRow("une seule ligne") << an_passe << QStringLiteral("('571', 999, 0)");
        QTest::newRow("débit et crédit sur une ligne") << an_passe << QStringLiteral("('571', 999, 5), ('701', 0, 5)");
        QTest::newRow("montant négatif") << an_passe << QStringLiteral("('571', -999, 0), ('701', 0, -999)");
        QTest::newRow("montant illisible") << an_passe << QStringLiteral("('571', 'beaucoup', 0), ('701', 0, 999)");
        QTest::newRow("date illisible") << QStringLiteral("%1-02-31").arg(ANNEE - 1)
                                        << QStringLiteral("('571', 999, 0), ('701', 0, 999)");
    }

    void reports_sans_ecriture_abimee()
    {
        QFETCH(QString, date);
        QFETCH(QString, lignes);
        comptabilite_pelvor::stockage::StockageSQLAlchemy s(m_base->db_path());
        s.initialiser();
        s.sauvegarder_ecriture(modeles::Ecriture(QDate(ANNEE - 1, 3, 1), QStringLiteral("Saine"),
                                                 {modeles::LigneEcriture::au_debit(QStringLiteral("571"), 100),
                                                  modeles::LigneEcriture::au_credit(QStringLiteral("701"), 100)}));
        const QString abimee = QStringLiteral("0123456789abcdef0123456789abcdef");
        executer(QStringLiteral("INSERT INTO ecritures (id, date, libelle, journal, piece, date_creation) "
                                "VALUES (?, ?, 'Abîmée', 'OD', NULL, ?)"),
                 {abimee, date, AUJOURDHUI.toString(Qt::ISODate)});
        QString valeurs = lignes;
        valeurs.replace(QStringLiteral("('"), QStringLiteral("('%1', '").arg(abimee));
        executer(QStringLiteral("INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit) VALUES ") + valeurs);
        const auto totaux = s.obtenir_totaux_avant(QDate(ANNEE, 1, 1));
        QCOMPARE(totaux.value(QStringLiteral("571")).debit, qint64(100));
        QCOMPARE(totaux.value(QStringLiteral("571")).credit, qint64(0));
        QCOMPARE(totaux.value(QStringLiteral("701")).credit, qint64(100));
        const auto illisibles = s.illisibles_derniere_lecture();
        QCOMPARE(illisibles.size(), size_t(1));
        QCOMPARE(illisibles.front().id, abimee);
    }

    // ---- the catch-up over a file with gaps ---------------------------------------

    void fichier_troue()
    {
        std::vector<qint64> ventes;
        {
            Livres en_direct(false);
            for (int i = 0; i < 12; ++i)
                ventes.push_back(m_boutique.vendre(100 * (i + 1), QStringLiteral("ESPECES")));
        }
        // Gaps at both ends and inside, across the catch-up's pages.
        for (const size_t i : {0, 1, 5, 6, 7, 10, 11})
            executer(QStringLiteral("DELETE FROM ecritures WHERE piece = ?"), {QStringLiteral("VTE-%1").arg(ventes[i])});
        executer(QStringLiteral("DELETE FROM lignes_ecriture WHERE ecriture_id NOT IN (SELECT id FROM ecritures)"));
        Livres livres(true, false, 2, 3);
        QCOMPARE(livres.integration->bilan_rattrapage().postees, 7);
        QCOMPARE(ecarts_livres(m_base->db_path()), QStringList{});
        QCOMPARE(livres.solde("701"), qint64(100 * 78));
    }

    // ---- a catch-up stopped part way, then run again --------------------------------

    void rattrapage_interrompu_data()
    {
        QTest::addColumn<int>("panne");          // the sale (1 to 10) whose entry the file refuses
        QTest::addColumn<int>("duree_lot_ms");   // 0: one entry per write transaction
        for (const int duree : {0, 40}) {
            const QByteArray lots = duree == 0 ? "une écriture par transaction" : "un lot par transaction";
            QTest::newRow(("la première, " + lots).constData()) << 1 << duree;
            QTest::newRow(("au milieu d'un lot, " + lots).constData()) << 6 << duree;
            QTest::newRow(("la dernière, " + lots).constData()) << 10 << duree;
        }
    }

    void rattrapage_interrompu()
    {
        QFETCH(int, panne);
        QFETCH(int, duree_lot_ms);
        Livres(false, false);
        const std::vector<qint64> ventes = ventes_sans_ecriture(10);
        // The file refuses one entry: its write transaction rolls back, the
        // rest of its batch waits for the next start, the later batches go on.
        executer(QStringLiteral("CREATE TRIGGER panne BEFORE INSERT ON ecritures WHEN NEW.piece = 'VTE-%1' "
                                "BEGIN SELECT RAISE(ABORT, 'panne'); END")
                     .arg(ventes[size_t(panne - 1)]));
        int manquantes = 0;
        {
            Livres premier(true, false, 4, 3, duree_lot_ms);
            const auto& bilan = premier.integration->bilan_rattrapage();
            QVERIFY(bilan.refusees >= 1);
            QCOMPARE(bilan.postees + bilan.refusees, 10);
            manquantes = bilan.refusees;
        }
        QCOMPARE(nombre(QStringLiteral("SELECT COUNT(*) FROM ecritures")), qint64(10 - manquantes));
        executer(QStringLiteral("DROP TRIGGER panne"));
        Livres second(true, false, 4, 3, duree_lot_ms);
        QCOMPARE(second.integration->bilan_rattrapage().postees, manquantes);
        QCOMPARE(ecarts_livres(m_base->db_path()), QStringList{});
        QCOMPARE(second.solde("701"), qint64(1000));
    }

    // ---- a sale while the catch-up writes --------------------------------------------

    void vente_pendant_le_rattrapage_data()
    {
        QTest::addColumn<bool>("plan_a_lire");   // the worker reads the chart first
        QTest::newRow("plan déjà lu") << false;
        QTest::newRow("plan lu par le fil de chargement") << true;
    }

    void vente_pendant_le_rattrapage()
    {
        QFETCH(bool, plan_a_lire);
        Livres(false, false);
        const int anciennes = 3000;
        ventes_sans_ecriture(anciennes);
        ComptabiliteIntegration::Options o;
        o.taille_lot = 50;
        o.duree_lot_ms = 1;
        ComptabiliteIntegration livres(
            std::make_shared<comptabilite_pelvor::stockage::StockageSQLAlchemy>(m_base->db_path()),
            plan_a_lire ? std::make_shared<comptabilite_pelvor::syscohada::ChargeurPlanComptable>() : plan(), o);
        std::atomic<int> pourcent{0};
        connect(&livres, &ComptabiliteIntegration::progression_rattrapage, &livres, [&](int p) { pourcent = p; },
                Qt::DirectConnection);
        ComptabiliteIntegration::definir_instance(&livres);
        livres.demarrer(true);
        livres.connecter_signaux(global_signals());
        std::vector<qint64> ventes;
        for (int i = 0; i < 5; ++i)
            ventes.push_back(m_boutique.vendre(700, QStringLiteral("ESPECES")));
        const int pendant = pourcent;
        livres.attendre_chargement();
        ComptabiliteIntegration::definir_instance(nullptr);
        QVERIFY2(pendant < 100, "les ventes n'ont pas croisé le rattrapage");
        QCOMPARE(livres.bilan_rattrapage().postees, anciennes);
        for (const qint64 vente : ventes)
            QCOMPARE(ecritures(QStringLiteral("VTE-%1").arg(vente)), qint64(1));
        QCOMPARE(ecarts_livres(m_base->db_path()), QStringList{});
        QCOMPARE(livres.moteur().calculer_solde_compte(QStringLiteral("701")), qint64(100 * anciennes + 700 * 5));
        Livres encore(true, false);
        QCOMPARE(encore.integration->bilan_rattrapage().postees, 0);
    }

    // ---- the entry in the event's own transaction ------------------------------------

    void vente_en_exercice_clos()
    {
        clore_l_exercice(m_base->db_path(), ANNEE);
        Livres livres(true);
        QSignalSpy avis(&notification_signals(), &NotificationSignals::show_popup);
        const qint64 vente = m_boutique.vendre(1200, QStringLiteral("ESPECES"));
        QVERIFY(vente > 0);
        QCOMPARE(nombre(QStringLiteral("SELECT COUNT(*) FROM Factures WHERE ID_Facture = ?"), {vente}), qint64(1));
        QCOMPARE(ecritures(QStringLiteral("VTE-%1").arg(vente)), qint64(0));
        QCOMPARE(avis.count(), 1);
        const QString message = avis.at(0).at(0).toString();
        QVERIFY2(message.contains(QStringLiteral("clôturé")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("reprise")), qPrintable(message));
        // The next start's catch-up says it, and posts nothing there.
        Livres suivant(true, false);
        QCOMPARE(suivant.integration->bilan_rattrapage().annee_close, 1);
        QCOMPARE(suivant.integration->bilan_rattrapage().postees, 0);
        QCOMPARE(ecritures(QStringLiteral("VTE-%1").arg(vente)), qint64(0));
    }

    void ecriture_defaite_avec_sa_vente()
    {
        Livres livres(false);
        qint64 vente = 0;
        // A failure after the sale's own writes undoes the sale and its entry.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, session_scope([&](Session&) {
                                     vente = m_boutique.vendre(900, QStringLiteral("ESPECES"));
                                     QVERIFY(ecritures(QStringLiteral("VTE-%1").arg(vente)) == 1);
                                     throw std::runtime_error("panne après la vente");
                                 }));
        QVERIFY(vente > 0);
        QCOMPARE(nombre(QStringLiteral("SELECT COUNT(*) FROM Factures")), qint64(0));
        QCOMPARE(ecritures(QStringLiteral("VTE-%1").arg(vente)), qint64(0));
        // The id comes back to the next sale, which gets its own entry.
        const qint64 suivante = m_boutique.vendre(400, QStringLiteral("ESPECES"));
        QCOMPARE(suivante, vente);
        QCOMPARE(ecritures(QStringLiteral("VTE-%1").arg(suivante)), qint64(1));
        QCOMPARE(ecarts_livres(m_base->db_path()), QStringList{});
    }

    // ---- expenses the books cannot take -----------------------------------------------

    void depense_refusee_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QVariantMap>("changement");   // a change of a posted expense
        QTest::addColumn<QString>("refus");
        const QVariantMap rien;
        QTest::newRow("exercice clos") << QStringLiteral("%1-06-01").arg(ANNEE - 1) << rien << QStringLiteral("clôturé");
        QTest::newRow("1970") << QStringLiteral("1970-01-01") << rien << QStringLiteral("entre 2000 et");
        QTest::newRow("9999") << QStringLiteral("9999-12-31") << rien << QStringLiteral("entre 2000 et");
        QTest::newRow("catégorie d'une dépense comptabilisée")
            << QString() << QVariantMap{{QStringLiteral("categorie"), QStringLiteral("Loyer")}}
            << QStringLiteral("ne se modifient pas");
        // Another day of this year (the year before is closed above).
        const QDate autre_jour = AUJOURDHUI.addDays(AUJOURDHUI.dayOfYear() > 1 ? -1 : 1);
        QTest::newRow("date d'une dépense comptabilisée")
            << QString() << QVariantMap{{QStringLiteral("date"), autre_jour.toString(Qt::ISODate)}}
            << QStringLiteral("ne se modifient pas");
    }

    void depense_refusee()
    {
        QFETCH(QString, date);
        QFETCH(QVariantMap, changement);
        QFETCH(QString, refus);
        clore_l_exercice(m_base->db_path(), ANNEE - 1);
        Livres livres(true);
        const qint64 posee = m_boutique.depenser(500, QStringLiteral("ESPECES"));
        QVERIFY(posee);
        auto etat = [] {
            return QStringList{QString::number(nombre(QStringLiteral("SELECT COUNT(*) FROM depenses"))),
                               QString::number(nombre(QStringLiteral("SELECT COUNT(*) FROM mouvements_caisse"))),
                               QString::number(nombre(QStringLiteral("SELECT COUNT(*) FROM ecritures"))),
                               QString::number(nombre(QStringLiteral("SELECT COUNT(*) FROM depenses WHERE categorie = "
                                                                     "'Transport' AND date_depense = ?"),
                                                      {AUJOURDHUI.toString(Qt::ISODate)}))};
        };
        const QStringList avant = etat();
        QSignalSpy erreurs(&depense_signals(), &depense_controller::DepenseSignals::erreur);
        DepenseController depenses(1);
        if (changement.isEmpty()) {
            QVERIFY(!depenses.ajouter_depense({{QStringLiteral("categorie"), QStringLiteral("Transport")},
                                               {QStringLiteral("description"), QStringLiteral("Taxi")},
                                               {QStringLiteral("montant"), 700},
                                               {QStringLiteral("mode_paiement"), QStringLiteral("ESPECES")},
                                               {QStringLiteral("date"), date}}));
        } else {
            QVERIFY(!depenses.modifier_depense(posee, changement));
        }
        QCOMPARE(erreurs.count(), 1);
        const QString message = erreurs.at(0).at(0).toString();
        QVERIFY2(message.contains(refus), qPrintable(message));
        QCOMPARE(etat(), avant);
        QCOMPARE(ecarts_livres(m_base->db_path()), QStringList{});
    }

    // ---- the last entries: a bounded read ---------------------------------------------

    void dernieres_ecritures()
    {
        {
            // Last year's entries, and one this year (January's case).
            auto s = std::make_shared<comptabilite_pelvor::stockage::StockageSQLAlchemy>(m_base->db_path());
            s->initialiser();
            s->sauvegarder_exercice(modeles::Exercice::annee_civile(ANNEE - 1));
            for (int mois = 1; mois <= 12; ++mois)
                s->sauvegarder_ecriture(modeles::Ecriture(
                    QDate(ANNEE - 1, mois, 5), QStringLiteral("Mois %1").arg(mois),
                    {modeles::LigneEcriture::au_debit(QStringLiteral("571"), 10 * mois),
                     modeles::LigneEcriture::au_credit(QStringLiteral("701"), 10 * mois)}));
        }
        Livres livres(false);
        QVERIFY(m_boutique.vendre(300, QStringLiteral("ESPECES")));
        ComptabiliteService service(*livres.integration);
        const auto lignes = service.get_dernieres_ecritures(3);
        QCOMPARE(lignes.size(), size_t(3));
        QCOMPARE(lignes.at(0).date_ecriture, AUJOURDHUI);
        QCOMPARE(lignes.at(1).libelle, QStringLiteral("Mois 12"));
        QCOMPARE(lignes.at(2).libelle, QStringLiteral("Mois 11"));
    }

    // ---- the chart reaches the store once ----------------------------------------------

    void plan_importe_au_premier_demarrage()
    {
        auto integration = [&] {
            return std::make_unique<ComptabiliteIntegration>(
                std::make_shared<comptabilite_pelvor::stockage::StockageSQLAlchemy>(m_base->db_path()),
                std::make_shared<comptabilite_pelvor::syscohada::ChargeurPlanComptable>());
        };
        auto premier = integration();
        premier->demarrer(true);
        premier->attendre_chargement();
        const qint64 comptes = nombre(QStringLiteral("SELECT COUNT(*) FROM comptes"));
        QVERIFY(comptes > 1000);
        QCOMPARE(comptes, qint64(premier->chargeur()->comptes.size()));
        // Read on the worker, and posting with it.
        ComptabiliteIntegration::definir_instance(premier.get());
        premier->connecter_signaux(global_signals());
        QVERIFY(m_boutique.vendre(500, QStringLiteral("ESPECES")));
        QCOMPARE(premier->moteur().calculer_solde_compte(QStringLiteral("701")), qint64(500));
        ComptabiliteIntegration::definir_instance(nullptr);
        auto second = integration();
        second->demarrer(false);
        QCOMPARE(nombre(QStringLiteral("SELECT COUNT(*) FROM comptes")), comptes);
    }

    // ---- what a start reads ---------------------------------------------------------

    // A posting the file refuses inside its event's transaction: the event
    // commits, its kind's mark goes past it, and the record made with it
    // brings it to the next start, which posts it once.
    void reprise_d_une_comptabilisation_echouee_data()
    {
        QTest::addColumn<QString>("sorte");
        QTest::addColumn<QString>("prefixe");
        QTest::addColumn<Histoire>("evenement");
        QTest::newRow("vente") << QStringLiteral("ventes") << QStringLiteral("VTE-") << Histoire([](const Boutique& b) {
            return QStringLiteral("VTE-%1").arg(b.vendre(1200, QStringLiteral("ESPECES")));
        });
        QTest::newRow("achat") << QStringLiteral("achats") << QStringLiteral("ACH-") << Histoire([](const Boutique& b) {
            return QStringLiteral("ACH-%1").arg(b.acheter(800, QStringLiteral("ESPECES")));
        });
        QTest::newRow("dépense") << QStringLiteral("depenses") << QStringLiteral("DEP-")
                                 << Histoire([](const Boutique& b) {
                                        return QStringLiteral("DEP-%1").arg(b.depenser(300, QStringLiteral("ESPECES")));
                                    });
        QTest::newRow("paiement client")
            << QStringLiteral("paiements_clients") << QStringLiteral("PCL-") << Histoire([](const Boutique& b) {
                   const qint64 vente = b.vendre(1000, QStringLiteral("CREDIT"), 0);
                   return QStringLiteral("PCL-%1").arg(b.payer_client(400, vente));
               });
    }

    void reprise_d_une_comptabilisation_echouee()
    {
        QFETCH(QString, sorte);
        QFETCH(QString, prefixe);
        QFETCH(Histoire, evenement);
        Livres livres(true);
        executer(QStringLiteral("CREATE TRIGGER panne BEFORE INSERT ON ecritures WHEN NEW.piece LIKE '%1%' "
                                "BEGIN SELECT RAISE(ABORT, 'disque plein'); END")
                     .arg(prefixe));
        QSignalSpy avis(&notification_signals(), &NotificationSignals::show_popup);
        const QString piece = evenement(m_boutique);
        const qint64 id = piece.mid(prefixe.size()).toLongLong();
        QVERIFY(id > 0);
        executer(QStringLiteral("DROP TRIGGER panne"));
        QCOMPARE(ecritures(piece), qint64(0));
        QCOMPARE(avis.count(), 1);
        QVERIFY2(avis.at(0).at(0).toString().contains(QStringLiteral("reprise au prochain démarrage")),
                 qPrintable(avis.at(0).at(0).toString()));
        QCOMPARE(nombre(QStringLiteral("SELECT dernier_id FROM rattrapage_marques WHERE sorte = ?"), {sorte}), id);
        QCOMPARE(nombre(QStringLiteral("SELECT COUNT(*) FROM rattrapage_reprises WHERE sorte = ? AND evenement_id = ?"),
                        {sorte, id}),
                 qint64(1));
        {
            Livres suivant(true, false);
            QCOMPARE(suivant.integration->bilan_rattrapage().postees, 1);
            QCOMPARE(suivant.integration->bilan_rattrapage().evenements_lus, 1);
        }
        QCOMPARE(ecritures(piece), qint64(1));
        QCOMPARE(nombre(QStringLiteral("SELECT COUNT(*) FROM rattrapage_reprises")), qint64(0));
        Livres encore(true, false);
        QCOMPARE(encore.integration->bilan_rattrapage().postees, 0);
        QCOMPARE(encore.integration->bilan_rattrapage().evenements_lus, 0);
        QCOMPARE(ecritures(piece), qint64(1));
        QCOMPARE(ecarts_livres(m_base->db_path()), QStringList{});
    }

    // Every event posted with its own transaction: the next start reads no
    // invoice, nor any other event.
    void demarrage_sans_rien_a_poster()
    {
        {
            Livres livres(true);
            const qint64 credit = m_boutique.vendre(2000, QStringLiteral("CREDIT"), 0);
            QVERIFY(m_boutique.payer_client(500, credit));
            const qint64 achat = m_boutique.acheter(900, QStringLiteral("CREDIT"), 0);
            QVERIFY(m_boutique.payer_fournisseur(achat, 900));
            QVERIFY(m_boutique.depenser(150, QStringLiteral("ESPECES")));
            for (int i = 0; i < 3; ++i)
                QVERIFY(m_boutique.vendre(100 * (i + 1), QStringLiteral("ESPECES")));
        }
        for (const char* sorte : {"ventes", "achats", "depenses", "paiements_clients", "paiements_fournisseurs"})
            QVERIFY2(nombre(QStringLiteral("SELECT dernier_id FROM rattrapage_marques WHERE sorte = ?"),
                            {QString::fromLatin1(sorte)})
                         > 0,
                     sorte);
        requetes_sur_les_factures() = 0;
        Livres suivant(true, false);
        QCOMPARE(requetes_sur_les_factures().load(), 0);
        QCOMPARE(suivant.integration->bilan_rattrapage().evenements_lus, 0);
        QCOMPARE(suivant.integration->bilan_rattrapage().postees, 0);
        // The hook does see a start that walks the invoices.
        executer(QStringLiteral("UPDATE rattrapage_marques SET dernier_id = 0 WHERE sorte = 'ventes'"));
        Livres relu(true, false);
        QVERIFY(requetes_sur_les_factures().load() > 0);
        QCOMPARE(relu.integration->bilan_rattrapage().postees, 0);
    }

    // A sale raises the marks of both kinds of invoice over itself, as far
    // as every invoice below it is accounted for: a purchase an older
    // program left without its entry stops the purchases' mark, not the
    // sales' one, whether the marks stood just below or were not kept yet.
    void marques_apres_une_vente_data()
    {
        QTest::addColumn<bool>("sans_marques");
        QTest::addColumn<bool>("achat_sans_ecriture");
        QTest::newRow("vente juste au-dessus des marques") << false << false;
        QTest::newRow("aucune marque encore") << true << false;
        QTest::newRow("achat sans écriture entre les marques et la vente") << false << true;
        QTest::newRow("aucune marque, achat sans écriture en dessous") << true << true;
    }

    void marques_apres_une_vente()
    {
        QFETCH(bool, sans_marques);
        QFETCH(bool, achat_sans_ecriture);
        Livres livres(true);
        const qint64 premiere = m_boutique.vendre(100, QStringLiteral("ESPECES"));
        if (sans_marques)
            executer(QStringLiteral("DELETE FROM rattrapage_marques"));
        if (achat_sans_ecriture)
            executer(QStringLiteral("INSERT INTO Factures (Type_Facture, Date_Facture, Total_Montant, Montant_Paye) "
                                    "VALUES ('ACHAT', ?, 100, 100)"),
                     {AUJOURDHUI.toString(Qt::ISODate) + QStringLiteral(" 09:00:00")});
        const qint64 vente = m_boutique.vendre(200, QStringLiteral("ESPECES"));
        const auto marque = [](const char* sorte) {
            return nombre(QStringLiteral("SELECT dernier_id FROM rattrapage_marques WHERE sorte = ?"),
                          {QString::fromLatin1(sorte)});
        };
        QCOMPARE(marque("ventes"), vente);
        QCOMPARE(marque("achats"), achat_sans_ecriture ? premiere : vente);
    }

    // An event without an entry where the marks say every event was
    // checked: what another program or an older version can do to a file.
    // The next start posts it all the same, once.
    void evenement_sans_ecriture_sous_une_marque_data()
    {
        QTest::addColumn<Histoire>("histoire");
        const auto vendre_trois = [](const Boutique& b) {
            qint64 derniere = 0;
            Livres livres(true);
            for (int i = 0; i < 3; ++i)
                derniere = b.vendre(100 * (i + 1), QStringLiteral("ESPECES"));
            return derniere;
        };
        const auto effacer = [](const QString& piece) {
            executer(QStringLiteral("DELETE FROM lignes_ecriture WHERE ecriture_id IN (SELECT id FROM ecritures WHERE "
                                    "piece = ?)"),
                     {piece});
            executer(QStringLiteral("DELETE FROM ecritures WHERE piece = ?"), {piece});
        };
        QTest::newRow("écriture effacée") << Histoire([=](const Boutique& b) {
            const QString piece = QStringLiteral("VTE-%1").arg(vendre_trois(b) - 1);
            effacer(piece);
            return piece;
        });
        QTest::newRow("pièce de l'écriture changée") << Histoire([=](const Boutique& b) {
            const QString piece = QStringLiteral("VTE-%1").arg(vendre_trois(b) - 2);
            executer(QStringLiteral("UPDATE ecritures SET piece = 'AUTRE' WHERE piece = ?"), {piece});
            return piece;
        });
        QTest::newRow("écriture remplacée par INSERT OR REPLACE") << Histoire([=](const Boutique& b) {
            const QString piece = QStringLiteral("VTE-%1").arg(vendre_trois(b));
            executer(QStringLiteral("INSERT OR REPLACE INTO ecritures SELECT id, date, libelle, journal, 'AUTRE', "
                                    "date_creation FROM ecritures WHERE piece = ?"),
                     {piece});
            return piece;
        });
        QTest::newRow("déclencheur effacé, puis écriture effacée") << Histoire([=](const Boutique& b) {
            const QString piece = QStringLiteral("VTE-%1").arg(vendre_trois(b) - 1);
            executer(QStringLiteral("DROP TRIGGER rattrapage_ecriture_supprimee"));
            effacer(piece);
            return piece;
        });
        QTest::newRow("vente d'un programme antérieur, puis ventes postées") << Histoire([=](const Boutique& b) {
            vendre_trois(b);
            const qint64 ancienne = ventes_sans_ecriture(1).front();
            Livres livres(false);
            verifier(b.vendre(700, QStringLiteral("ESPECES")) > 0, "vente postée");
            verifier(b.vendre(800, QStringLiteral("ESPECES")) > 0, "vente postée");
            return QStringLiteral("VTE-%1").arg(ancienne);
        });
        // Without AUTOINCREMENT an id can come below the others: the kind
        // keeps no mark.
        QTest::newRow("ventes sans AUTOINCREMENT, identifiant pris en dessous") << Histoire([=](const Boutique& b) {
            session_scope([](Session& s) {
                QSqlQuery q = s.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Factures'"));
                q.next();
                const QString ddl = q.value(0).toString().replace(QStringLiteral("AUTOINCREMENT"), QString());
                q.finish();
                s.exec(QStringLiteral("ALTER TABLE Factures RENAME TO factures_avant"));
                s.exec(ddl);
                s.exec(QStringLiteral("INSERT INTO Factures SELECT * FROM factures_avant"));
                s.exec(QStringLiteral("DROP TABLE factures_avant"));
            });
            const qint64 derniere = vendre_trois(b);
            executer(QStringLiteral("UPDATE Factures SET ID_Facture = ID_Facture + 10 WHERE ID_Facture = ?"), {derniere});
            executer(QStringLiteral("UPDATE mouvements_caisse SET reference = ? WHERE reference = ?"),
                     {QStringLiteral("VTE-%1").arg(derniere + 10), QStringLiteral("VTE-%1").arg(derniere)});
            executer(QStringLiteral("UPDATE ecritures SET piece = ? WHERE piece = ?"),
                     {QStringLiteral("VTE-%1").arg(derniere + 10), QStringLiteral("VTE-%1").arg(derniere)});
            {
                Livres livres(true, false);
                verifier(livres.integration->bilan_rattrapage().postees == 0, "rien à poster");
            }
            verifier(nombre(QStringLiteral("SELECT COUNT(*) FROM rattrapage_marques WHERE sorte = 'ventes'")) == 0,
                     "aucune marque des ventes");
            // An older program's sale in the gap.
            session_scope([&](Session& s) {
                s.exec(QStringLiteral("INSERT INTO Factures (ID_Facture, Type_Facture, ID_Client, Date_Facture, "
                                      "Total_Montant, Montant_Paye) VALUES (?, 'VENTE', 1, ?, 100, 100)"),
                       {derniere + 5, AUJOURDHUI.toString(Qt::ISODate) + QStringLiteral(" 09:00:00")});
                s.exec(QStringLiteral("INSERT INTO mouvements_caisse (type_mouvement, date, montant, mode_paiement, "
                                      "reference, fond_initial) VALUES ('ENTREE', ?, 100, 'ESPECES', ?, 0)"),
                       {AUJOURDHUI.toString(Qt::ISODate), QStringLiteral("VTE-%1").arg(derniere + 5)});
            });
            return QStringLiteral("VTE-%1").arg(derniere + 5);
        });
    }

    void evenement_sans_ecriture_sous_une_marque()
    {
        QFETCH(Histoire, histoire);
        const QString piece = histoire(m_boutique);
        QCOMPARE(ecritures(piece), qint64(0));
        {
            Livres suivant(true, false);
            QCOMPARE(suivant.integration->bilan_rattrapage().postees, 1);
        }
        QCOMPARE(ecritures(piece), qint64(1));
        Livres encore(true, false);
        QCOMPARE(encore.integration->bilan_rattrapage().postees, 0);
    }

    // ---- the counter's checkpoints --------------------------------------------------

    // The counter's connection never checkpoints, however big the log grows:
    // what it commits reaches the file itself through the books' own thread,
    // once the log has been quiet a moment.
    void points_de_controle_hors_du_comptoir()
    {
        const QString fichier = m_base->db_path();
        const auto dans_le_fichier = [&](const QString& table) {
            return test_support::lignes_sans_le_journal(fichier, table);
        };
        // 6 MB in one commit, past SQLite's own threshold of 1 000 pages.
        const auto lester = [](const QString& table) { lester_de(table, 6); };
        // The check sees a checkpoint inside the commit when there is one.
        lester(QStringLiteral("lest_avant"));
        QCOMPARE(dans_le_fichier(QStringLiteral("lest_avant")), qint64(6));

        ComptabiliteIntegration::Options o;
        o.points_de_controle.calme_ms = 400;
        o.points_de_controle.croissance_octets = qint64(1) << 40;
        o.points_de_controle.delai_max_ms = 60000;
        ComptabiliteIntegration livres(std::make_shared<comptabilite_pelvor::stockage::StockageSQLAlchemy>(fichier),
                                       plan(), o);
        ComptabiliteIntegration::definir_instance(&livres);
        livres.demarrer(true);
        livres.connecter_signaux(global_signals());
        livres.attendre_chargement();
        const qint64 vente = m_boutique.vendre(500, QStringLiteral("ESPECES"));
        QVERIFY(vente > 0);
        lester(QStringLiteral("lest_apres"));
        QCOMPARE(dans_le_fichier(QStringLiteral("lest_apres")), qint64(-1));
        QTRY_COMPARE_WITH_TIMEOUT(dans_le_fichier(QStringLiteral("lest_apres")), qint64(6), 10000);
        QCOMPARE(dans_le_fichier(QStringLiteral("Factures WHERE ID_Facture = %1").arg(vente)), qint64(1));
        QCOMPARE(nombre(QStringLiteral("PRAGMA wal_autocheckpoint")), qint64(0));
        ComptabiliteIntegration::definir_instance(nullptr);
    }

    // A checkpoint goes at the counter's pace, a piece at a time, each piece
    // waiting for the sale that writes: the closing program does not wait
    // for the seconds it may have left. Stopped midway, it leaves the file
    // whole, and the next checkpoint copies what it had not.
    void arret_au_milieu_d_un_point_de_controle()
    {
        const QString fichier = m_base->db_path();
        session_scope([](Session& s) { s.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")); });
        lester_de(QStringLiteral("lest"), 32);
        QCOMPARE(test_support::lignes_sans_le_journal(fichier, QStringLiteral("lest")), qint64(-1));
        const qint64 taille_avant = QFileInfo(fichier).size();

        // A sale that writes the whole time: each piece waits for it as long as it may.
        Session vente = get_manager().get_session();
        vente.begin(true);
        vente.exec(QStringLiteral("CREATE TABLE vente_en_cours (x INTEGER)"));
        QElapsedTimer arret;
        {
            PointsDeControle::Options o;
            o.calme_ms = 0;
            o.pas_ms = 10;
            PointsDeControle points(fichier, o);
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(fichier).size() > taille_avant, 5000);
            arret.start();
        }
        QVERIFY2(arret.elapsed() < 1000, qPrintable(QString::number(arret.elapsed())));
        vente.rollback();

        const QString integrite = session_scope(
            [](Session& s) {
                QSqlQuery q = s.exec(QStringLiteral("PRAGMA integrity_check"));
                return q.next() ? q.value(0).toString() : QString();
            },
            Verrou::Lecture);
        QCOMPARE(integrite, QStringLiteral("ok"));
        QCOMPARE(nombre(QStringLiteral("SELECT COUNT(*) FROM lest")), qint64(32));
        {
            PointsDeControle::Options o;
            o.calme_ms = 0;
            o.pas_ms = 10;
            PointsDeControle points(fichier, o);
            QTRY_COMPARE_WITH_TIMEOUT(test_support::lignes_sans_le_journal(fichier, QStringLiteral("lest")), qint64(32), 20000);
        }
    }
};

QTEST_GUILESS_MAIN(TstComptabiliteRattrapage)
#include "tst_comptabilite_rattrapage.moc"
