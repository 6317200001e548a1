// The automatic posting service: what each shop event books, once, in which
// year, and how start-up catches up and loads the books.
#include "comptabilite_pelvor/etats/bilan.h"
#include "comptabilite_pelvor/etats/compte_resultat.h"
#include "comptabilite_pelvor/livres_test.h"
#include "comptabilite_pelvor/paiement/tresorerie.h"
#include "comptabilite_pelvor/stockage/memoire.h"
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "core/config/categories_depense.h"
#include "core/controllers/depense_controller.h"
#include "core/controllers/finance_controller.h"
#include "core/controllers/paiement_client_controller.h"
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/ecritures_automatiques.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/journal_capture.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <spdlog/spdlog.h>

using namespace comptabilite_pelvor;
using livres_test::lignes_texte;
namespace ea = ecritures_automatiques;

namespace {

// Checks how shop events become accounting entries, from the pure builders up to the service
// listening on the global signal hub. Builder tests call the ea functions and look at the lines;
// hub tests create a bench, emit a signal, then read both the store and the engine. Start-up tests
// fill the shop's tables or the store first and let the bench catch up or load, and a second bench
// on the same store plays the next start. The shop's tables are emptied before each test, while
// the signal hub and the temporary database last for the whole run.
const QDate AUJOURDHUI = QDate::currentDate();
const int ANNEE = AUJOURDHUI.year();

// A memory store whose saves of one entry fail locked `echecs` times.
class StockageVerrouille : public stockage::StockageMemoire {
public:
    // Failures still to come. It counts down to zero, after which saves succeed again.
    int echecs = 0;
    // Counts failed attempts as well as the successful one, which is how tests see the number of
    // retries.
    int appels = 0;
    // With echecs = 2 the first two calls throw and the third stores, leaving appels at 3. Other
    // ways of saving are inherited unchanged, so tests can still prepare the store directly.
    bool sauvegarder_ecriture_si_piece_absente(const modeles::Ecriture& e) override
    {
        ++appels;
        if (echecs > 0) {
            --echecs;
            // Thrown before the base class is reached, so a failed attempt leaves nothing behind.
            throw stockage::ErreurBaseVerrouillee(QStringLiteral("database is locked"));
        }
        return StockageMemoire::sauvegarder_ecriture_si_piece_absente(e);
    }
};

// One running posting service on a store the test can inspect. The store is shared, so it can
// outlive the bench and be handed to another one to play a restart. The defaults give an empty
// memory store, no catch-up and no background loading.
struct Banc {
    std::shared_ptr<stockage::StockageInterface> stockage;
    std::unique_ptr<ComptabiliteIntegration> integration;

    explicit Banc(std::shared_ptr<stockage::StockageInterface> s = std::make_shared<stockage::StockageMemoire>(),
                  bool rattrapage = false, bool arriere_plan = false)
        : stockage(std::move(s))
    {
        ComptabiliteIntegration::Options o;
        // Keeps the waits between retries on a locked store at a millisecond, so that lock tests
        // stay quick.
        o.attente_verrou_ms = 1;
        o.rattrapage = rattrapage;
        // stockage is the member here. The parameter s was moved from in the initialiser list and
        // is now null.
        integration = std::make_unique<ComptabiliteIntegration>(stockage, livres_test::plan_livre(), o);
        // Start-up, with its catch-up if asked for, comes before the signals are connected, so the
        // bench reacts only to events emitted after its construction.
        integration->demarrer(arriere_plan);
        integration->connecter_signaux(global_signals());
    }

    // Reads the store, not the engine, and compares the whole piece: PCL-31 returns neither
    // PCL-31-A nor PCL-310.
    std::vector<modeles::Ecriture> pieces(const QString& piece) const
    {
        std::vector<modeles::Ecriture> r;
        for (const auto& e : stockage->obtenir_toutes_ecritures().ecritures)
            if (e.piece == piece)
                r.push_back(e);
        return r;
    }
    // Counts what the engine holds entry by entry. An entry of an earlier year gives 0 even when
    // it is stored, because it is part of the carried totals.
    int en_memoire(const QString& piece)
    {
        int n = 0;
        for (const auto& e : integration->moteur().ecritures)
            n += e->piece == piece;
        return n;
    }
};

// paye may be below montant (the rest is owed) or above it (change was given back). The time is
// fixed; tests only vary the day.
DonneesVente une_vente(qint64 montant, qint64 paye, const QString& mode, QDate date = AUJOURDHUI)
{
    DonneesVente v;
    v.montant = montant;
    v.montant_paye = paye;
    v.mode_paiement = mode;
    v.date = QDateTime(date, QTime(10, 30));
    return v;
}

// Each call opens its own session scope. Values are bound in order to the question marks of the
// statement.
void executer(const QString& sql, const QVariantList& valeurs = {})
{
    session_scope([&](Session& s) { s.exec(sql, valeurs); });
}

// Both dates fall on the same day here. The paiements test sets them apart to see which one is
// used.
DonneesPaiementClient un_paiement_client(double montant, const QString& mode, QDate date)
{
    DonneesPaiementClient p;
    p.client_id = 4;
    p.montant = montant;
    p.mode_paiement = mode;
    p.date = QDateTime(date, QTime(8, 0));
    p.date_paiement = date;
    return p;
}

// The trace row a cancellation leaves in the shop's file.
void tracer_annulation(qint64 paiement_id, const QDate& jour)
{
    // Client, amount and mode are fixed at 4, 100 and ESPECES whatever the payment was. Tests
    // cancel payments of other amounts and modes, which shows that the reversal takes its lines
    // from the stored entry and only its date from this row.
    executer(QStringLiteral("INSERT INTO annulations_paiements_clients (paiement_id, client_id, montant, "
                            "mode_paiement, date_annulation) VALUES (?, 4, 100, 'ESPECES', ?)"),
             {paiement_id, jour.toString(Qt::ISODate) + QStringLiteral(" 17:45:00")});
}

} // namespace

class TstComptabiliteIntegration : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_base;
    std::unique_ptr<ProcessSignals> m_signaux;

    // Empties the tables that catch-up reads, so a row left by one test is not posted in the next.
    // The id counters in sqlite_sequence are not reset by these deletes.
    void vider_boutique()
    {
        for (const char* t : {"Factures", "depenses", "paiements_clients", "paiements_fournisseurs",
                              "annulations_paiements_clients", "Clients"})
            executer(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(t)));
    }

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        m_base = std::make_unique<test_support::TempShopDatabase>();
        m_signaux = std::make_unique<ProcessSignals>();
    }
    // QtTest calls this before each test function and again before each of its data rows.
    void init() { vider_boutique(); }

    // ---- what each event books -------------------------------------------

    void vente_data()
    {
        // Expected lines are written side:account:amount, in the order the entry holds them.
        QTest::addColumn<qint64>("montant");
        QTest::addColumn<qint64>("paye");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("lignes");
        QTest::newRow("espèces exactes") << qint64(750) << qint64(750) << "ESPECES" << "C:701:750 D:571:750";
        // 1000 handed over for 750: the till takes 750, and the 250 of change is not booked.
        QTest::newRow("espèces avec monnaie") << qint64(750) << qint64(1000) << "ESPECES" << "C:701:750 D:571:750";
        QTest::newRow("banque") << qint64(500) << qint64(500) << "BANQUE" << "C:701:500 D:5211:500";
        QTest::newRow("mobile money") << qint64(500) << qint64(600) << "MOBILE_MONEY" << "C:701:500 D:552:500";
        // 300 of the 800 goes to the till and the other 500 stays owed on 411.
        QTest::newRow("espèces en partie") << qint64(800) << qint64(300) << "ESPECES"
                                           << "C:701:800 D:571:300 D:411:500";
        QTest::newRow("crédit partiel") << qint64(1000) << qint64(300) << "CREDIT_PARTIEL"
                                        << "C:701:1000 D:571:300 D:411:700";
        // With nothing paid there is no till line at all, rather than one of zero.
        QTest::newRow("crédit non payé") << qint64(600) << qint64(0) << "CREDIT" << "C:701:600 D:411:600";
        // Even in CREDIT mode a part already paid is booked in cash: 200 on 571 and 400 on 411.
        QTest::newRow("crédit avec 200 payés") << qint64(600) << qint64(200) << "CREDIT"
                                               << "C:701:600 D:571:200 D:411:400";
    }
    void vente()
    {
        QFETCH(qint64, montant);
        QFETCH(qint64, paye);
        QFETCH(QString, mode);
        QFETCH(QString, lignes);
        // The builder works without store or hub, so these rows check the lines and nothing of the
        // posting.
        const auto e = ea::ecriture_vente(12, une_vente(montant, paye, mode));
        QVERIFY(e);
        QCOMPARE(lignes_texte(e->lignes), lignes);
        QCOMPARE(e->journal, QStringLiteral("VT"));
        QCOMPARE(e->piece, QStringLiteral("VTE-12"));
        // The mode goes into the label as its raw code.
        QCOMPARE(e->libelle, QStringLiteral("Vente #12 - ") + mode);
        QCOMPARE(e->date, AUJOURDHUI);
        QVERIFY(e->est_equilibree());
    }

    void vente_sans_montant()
    {
        QStringList remarques;
        // The empty result comes with one remark giving the caller something to log. The remarks
        // argument is optional; vente() leaves it out.
        QVERIFY(!ea::ecriture_vente(3, une_vente(0, 0, QStringLiteral("ESPECES")), &remarques));
        QCOMPARE(remarques.size(), 1);
        // Nothing to book is no failure: no entry, no notice.
        QSignalSpy avis(&notification_signals(), &NotificationSignals::show_popup);
        Banc b;
        // The same sale through the hub. Compare refus_signale, where a negative amount does raise
        // a notice.
        emit global_signals().ventes.vente_validee(3, une_vente(0, 0, QStringLiteral("ESPECES")));
        QVERIFY(b.pieces(QStringLiteral("VTE-3")).empty());
        QCOMPARE(avis.count(), 0);
    }

    void achat_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paye");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("lignes");
        QTest::newRow("espèces payé") << 800.0 << 800.0 << "ESPECES" << "D:601:800 C:571:800";
        QTest::newRow("espèces en partie") << 800.0 << 300.0 << "ESPECES" << "D:601:800 C:571:300 C:401:500";
        QTest::newRow("crédit") << 800.0 << 0.0 << "CREDIT" << "D:601:800 C:401:800";
        QTest::newRow("crédit partiel") << 800.0 << 300.0 << "CREDIT_PARTIEL" << "D:601:800 C:571:300 C:401:500";
        QTest::newRow("chèque") << 800.0 << 800.0 << "CHEQUE" << "D:601:800 C:511:800";
        // Unlike a sale, a purchase books what was overpaid: the bank gives 900, 800 of it for the
        // goods and 100 on 4091, so both sides total 900.
        QTest::newRow("banque payé au-delà") << 800.0 << 900.0 << "BANQUE" << "D:601:800 C:5211:900 D:4091:100";
        // Amounts arrive as doubles and are booked in whole units. 799.6 becomes 800 on both
        // sides, so rounding leaves no gap.
        QTest::newRow("mobile money arrondi") << 799.6 << 799.6 << "MOBILE_MONEY" << "D:601:800 C:552:800";
    }
    void achat()
    {
        QFETCH(double, total);
        QFETCH(double, paye);
        QFETCH(QString, mode);
        QFETCH(QString, lignes);
        DonneesAchat a;
        a.total_montant = total;
        a.montant_paye = paye;
        a.mode_paiement = mode;
        a.date_facture = QDateTime(AUJOURDHUI, QTime(9, 0));
        // montant_paye decides how the credit side splits: the paid part goes to the mode's
        // account and any remainder to 401.
        const auto e = ea::ecriture_achat(7, a);
        QVERIFY(e);
        QCOMPARE(lignes_texte(e->lignes), lignes);
        QCOMPARE(e->journal, QStringLiteral("AC"));
        QCOMPARE(e->piece, QStringLiteral("ACH-7"));
        QVERIFY(e->est_equilibree());
        // The engine takes it on the shipped chart.
        livres_test::Livres livres;
        livres.moteur.verifier_ecriture(*e);
    }

    void depense_categories_data()
    {
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<QString>("compte");
        // Matching is exact on case and accents: "Eau" gives 6051, while "eau" and "Electricite"
        // fall back on 658 like the empty name.
        const QList<QPair<QString, QString>> table{
            {"Salaires & Commissions", "6611"}, {"Loyer & Charges", "622"},
            {"Électricité", "6052"},            {"Eau", "6051"},
            {"Téléphone & Internet", "628"},    {"Transport & Logistique", "618"},
            {"Fournitures & Stocks", "604"},    {"Maintenance & Réparations", "624"},
            {"Marketing & Publicité", "627"},   {"Impôts & Taxes", "641"},
            {"Assurances", "625"},              {"Frais bancaires", "631"},
            {"Équipement", "244"},              {"Restauration", "6383"},
            {"Formation", "633"},               {"Divers", "658"},
            {"Electricite", "658"},             {"eau", "658"},
            {"", "658"},
        };
        // The empty category gets a visible row name so that it can be told apart in the test
        // output.
        for (const auto& [c, compte] : table)
            QTest::newRow(qPrintable(c.isEmpty() ? QStringLiteral("(vide)") : c)) << c << compte;
    }
    void depense_categories()
    {
        QFETCH(QString, categorie);
        QFETCH(QString, compte);
        DonneesDepense d;
        d.montant = 15000;
        d.categorie = categorie;
        d.date = AUJOURDHUI;
        QStringList remarques;
        // No payment mode is set here, and the credit then goes to the till, 571.
        const auto e = ea::ecriture_depense(12, d, &remarques);
        QVERIFY(e);
        QCOMPARE(lignes_texte(e->lignes), QStringLiteral("D:%1:15000 C:571:15000").arg(compte));
        // The label keeps the category as typed, even when the table does not know it.
        QCOMPARE(e->libelle, QStringLiteral("Dépense #12 - ") + categorie);
        QCOMPARE(e->journal, QStringLiteral("OD"));
        // "eau" lands on 658 and is not "Divers", so one remark; "Divers" also lands on 658 but
        // gives none; "Eau" reaches 6051 and gives none.
        QCOMPARE(e->piece, QStringLiteral("DEP-12"));
        // Only a name the table does not know is reported; "Divers" is one of the form's.
        QCOMPARE(remarques.size(), compte == QStringLiteral("658") && categorie != QStringLiteral("Divers") ? 1 : 0);
        livres_test::Livres livres;
        livres.moteur.verifier_ecriture(*e);
    }

    // The form's categories each reach their own account; only "Divers" is
    // booked with the unknown names.
    void depense_categories_du_formulaire()
    {
        // A set drops duplicates, so the size comparison at the end fails if two categories share
        // an account.
        QSet<QString> comptes;
        for (const QString& c : categories_depense::CATEGORIES()) {
            const QString compte = ea::compte_categorie(c);
            // A category added to the form without an entry in the account table is caught here,
            // with its name in the message.
            QVERIFY2(compte != QStringLiteral("658") || c == QStringLiteral("Divers"), qPrintable(c));
            comptes.insert(compte);
        }
        QCOMPARE(comptes.size(), categories_depense::CATEGORIES().size());
    }

    // What the log says of an expense posted through the hub: "Divers" is an
    // ordinary category, only a name the table does not know is warned of.
    void depense_avertissement_data()
    {
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<bool>("averti");
        QTest::newRow("Divers") << "Divers" << false;
        QTest::newRow("Eau") << "Eau" << false;
        QTest::newRow("inconnue") << "Bricolage" << true;
    }
    void depense_avertissement()
    {
        QFETCH(QString, categorie);
        QFETCH(bool, averti);
        Banc b;
        // Created after the bench, so that lines logged during start-up are not captured. Only
        // this logger is listened to.
        test_support::JournalCapture journal(QStringLiteral("core.services.comptabilite_integration"));
        DonneesDepense d;
        d.montant = 2500;
        d.categorie = categorie;
        d.mode_paiement = QStringLiteral("ESPECES");
        d.date = AUJOURDHUI;
        emit global_signals().depenses.depense_ajoutee(9, d);
        // The warning does not hold back the posting: an unknown category is booked as well.
        QCOMPARE(b.pieces(QStringLiteral("DEP-9")).size(), size_t(1));
        QStringList avertissements;
        // Captured lines start with their level followed by a bar, which is enough to pick out the
        // warnings.
        for (const QString& l : journal.lignes())
            if (l.startsWith(QStringLiteral("warning|")))
                avertissements << l;
        QCOMPARE(avertissements.size(), averti ? 1 : 0);
    }

    void depense_modes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<QString>("credit");
        QTest::newRow("espèces") << "ESPECES" << "Eau" << "571";
        QTest::newRow("banque") << "BANQUE" << "Eau" << "5211";
        QTest::newRow("mobile money") << "MOBILE_MONEY" << "Eau" << "552";
        // An expense has no paid amount to split, so partial credit is booked whole on the till.
        QTest::newRow("crédit partiel") << "CREDIT_PARTIEL" << "Eau" << "571";
        // On credit the category chooses the debt account: 422 for salaries, 442 for taxes, 4812
        // for equipment, and 401 for the water bill of the last row.
        QTest::newRow("crédit salaires") << "CREDIT" << "Salaires & Commissions" << "422";
        QTest::newRow("crédit impôts") << "CREDIT" << "Impôts & Taxes" << "442";
        QTest::newRow("crédit équipement") << "CREDIT" << "Équipement" << "4812";
        QTest::newRow("crédit autre") << "CREDIT" << "Eau" << "401";
    }
    void depense_modes()
    {
        QFETCH(QString, mode);
        QFETCH(QString, categorie);
        QFETCH(QString, credit);
        DonneesDepense d;
        d.montant = 5000;
        d.categorie = categorie;
        d.mode_paiement = mode;
        d.date = AUJOURDHUI;
        const auto e = ea::ecriture_depense(4, d);
        QVERIFY(e);
        QCOMPARE(e->lignes.at(1).compte, credit);
        QCOMPARE(e->lignes.at(1).credit, qint64(5000));
        livres_test::Livres livres;
        livres.moteur.verifier_ecriture(*e);
    }

    void paiements_data()
    {
        QTest::addColumn<bool>("client");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("lignes");
        QTest::addColumn<QString>("journal");
        QTest::newRow("client espèces") << true << "ESPECES" << "D:571:20000 C:411:20000" << "CA";
        QTest::newRow("client mobile") << true << "MOBILE_MONEY" << "D:552:20000 C:411:20000" << "BQ";
        QTest::newRow("client banque") << true << "BANQUE" << "D:5211:20000 C:411:20000" << "BQ";
        // A mode that names no treasury account falls back on the till, yet the journal stays BQ:
        // CA goes with ESPECES alone, not with account 571.
        QTest::newRow("client autre code") << true << "CREDIT" << "D:571:20000 C:411:20000" << "BQ";
        QTest::newRow("fournisseur banque") << false << "BANQUE" << "D:401:20000 C:5211:20000" << "BQ";
        QTest::newRow("fournisseur espèces") << false << "ESPECES" << "D:401:20000 C:571:20000" << "CA";
        QTest::newRow("fournisseur autre code") << false << "CREDIT" << "D:401:20000 C:571:20000" << "BQ";
    }
    // The two builders mirror each other: a customer payment debits the treasury against 411, a
    // supplier payment credits it against 401.
    void paiements()
    {
        QFETCH(bool, client);
        QFETCH(QString, mode);
        QFETCH(QString, lignes);
        QFETCH(QString, journal);
        std::optional<modeles::Ecriture> e;
        if (client) {
            DonneesPaiementClient p;
            p.client_id = 4;
            p.montant = 20000.0;
            p.mode_paiement = mode;
            p.date = QDateTime(AUJOURDHUI, QTime(8, 0));
            // The two dates differ by a day on purpose, so the check on e->date shows which one
            // was taken.
            p.date_paiement = AUJOURDHUI.addDays(-1);   // the record's date wins
            e = ea::ecriture_paiement_client(31, p);
            QCOMPARE(e->piece, QStringLiteral("PCL-31"));
            QCOMPARE(e->libelle, QStringLiteral("Paiement client #4 - ") + mode);
            QCOMPARE(e->date, AUJOURDHUI.addDays(-1));
        } else {
            DonneesPaiementFournisseur p;
            p.fournisseur_id = 2;
            p.montant = 20000.0;
            p.mode_paiement = mode;
            p.date = QDateTime(AUJOURDHUI, QTime(8, 0));
            e = ea::ecriture_paiement_fournisseur(9, p);
            QCOMPARE(e->piece, QStringLiteral("PFR-9"));
            // This payment is given a single date, and the entry takes its day.
            QCOMPARE(e->date, AUJOURDHUI);
        }
        QCOMPARE(lignes_texte(e->lignes), lignes);
        QCOMPARE(e->journal, journal);
    }

    // ---- through the hub ------------------------------------------------------

    // Every event in every mode that moves money: its treasury line on the
    // mode's account of the shipped chart, and the card of the mode reading it.
    void tresorerie_par_evenement_data()
    {
        QTest::addColumn<QString>("evenement");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("poste");
        // compte is the account the entry is posted on, poste the treasury card that must show it.
        // They differ for two of the modes: 5211 is read by card 581 and 552 by card 582.
        struct Mode {
            const char* code;
            const char* compte;
            const char* libelle;
            const char* poste;
        };
        const Mode modes[] = {
            {"ESPECES", "571", "Caisse siège social", "571"},
            {"BANQUE", "5211", "Banques en monnaie nationale", "581"},
            {"MOBILE_MONEY", "552", "Monnaie électronique, téléphone portable", "582"},
        };
        // Five events by three modes make fifteen rows, each named after its pair.
        for (const char* evenement : {"vente", "achat", "dépense", "paiement client", "paiement fournisseur"})
            for (const Mode& m : modes)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(evenement),
                                                                      QString::fromLatin1(m.code))))
                    << QString::fromUtf8(evenement) << m.code << m.compte << QString::fromUtf8(m.libelle) << m.poste;
    }
    void tresorerie_par_evenement()
    {
        QFETCH(QString, evenement);
        QFETCH(QString, mode);
        QFETCH(QString, compte);
        QFETCH(QString, libelle);
        QFETCH(QString, poste);
        // A new bench for each row, so the card's balance read at the end comes from this one
        // event.
        Banc b;
        GlobalSignals& hub = global_signals();
        const QDateTime quand(AUJOURDHUI, QTime(9, 0));
        QString piece;
        // Starts as money coming in. The branches for a purchase, an expense and a supplier
        // payment flip the sign.
        qint64 entree = 1200;   // into the treasury; negative when it leaves
        if (evenement == QStringLiteral("vente")) {
            emit hub.ventes.vente_validee(5, une_vente(1200, 1200, mode));
            piece = QStringLiteral("VTE-5");
        } else if (evenement == QStringLiteral("achat")) {
            DonneesAchat a;
            a.total_montant = 1200;
            a.montant_paye = 1200;
            a.mode_paiement = mode;
            a.date_facture = quand;
            emit hub.achats.achat_cree(5, a);
            piece = QStringLiteral("ACH-5");
            entree = -entree;
        } else if (evenement == QStringLiteral("dépense")) {
            DonneesDepense d;
            d.montant = 1200;
            d.categorie = QStringLiteral("Eau");
            d.mode_paiement = mode;
            d.date = AUJOURDHUI;
            emit hub.depenses.depense_ajoutee(5, d);
            piece = QStringLiteral("DEP-5");
            entree = -entree;
        } else if (evenement == QStringLiteral("paiement client")) {
            emit hub.paiements.paiement_client_effectue(5, un_paiement_client(1200, mode, AUJOURDHUI));
            piece = QStringLiteral("PCL-5");
        } else {
            DonneesPaiementFournisseur p;
            p.fournisseur_id = 2;
            p.montant = 1200;
            p.mode_paiement = mode;
            p.date = quand;
            emit hub.paiements.paiement_fournisseur_effectue(5, p);
            piece = QStringLiteral("PFR-5");
            entree = -entree;
        }

        const auto e = b.pieces(piece);
        QCOMPARE(e.size(), size_t(1));
        QStringList tresorerie;
        // poste_du_compte tells treasury accounts from the others, so what remains should be the
        // one line that moves money.
        for (const auto& l : e.at(0).lignes)
            if (paiement::poste_du_compte(l.compte))
                tresorerie << l.compte;
        // A second treasury line, or one on another mode's account, fails here.
        QCOMPARE(tresorerie, QStringList{compte});
        const auto lu = b.integration->chargeur()->get_compte(compte);
        QVERIFY(lu);
        QCOMPARE(lu->libelle, libelle);
        // The books started empty, so the card shows the event alone: 1200 for a sale or a
        // customer payment, -1200 for the others.
        QCOMPARE(paiement::solde_tresorerie(b.integration->moteur(), poste), entree);
    }

    // Each event is posted under a piece built from its kind and id, and a second announcement of
    // the same piece is ignored without a notice. Both the store and the engine are counted, since
    // a duplicate could slip into either.
    void chaque_evenement_une_fois()
    {
        Banc b;
        QSignalSpy avis(&notification_signals(), &NotificationSignals::show_popup);
        GlobalSignals& hub = global_signals();
        emit hub.ventes.vente_validee(12, une_vente(750, 1000, QStringLiteral("ESPECES")));
        emit hub.ventes.vente_validee(12, une_vente(750, 1000, QStringLiteral("ESPECES")));
        DonneesAchat a;
        a.total_montant = 800;
        a.montant_paye = 800;
        a.date_facture = QDateTime::currentDateTime();
        // The purchase and the events after it set no payment mode; they go through the till, as
        // the balance checked below shows.
        emit hub.achats.achat_cree(5, a);
        DonneesDepense d;
        d.montant = 100;
        d.categorie = QStringLiteral("Eau");
        d.date = AUJOURDHUI;
        emit hub.depenses.depense_ajoutee(6, d);
        DonneesPaiementClient pc;
        pc.client_id = 1;
        pc.montant = 300;
        pc.date = QDateTime::currentDateTime();
        // Two producers announce one customer payment: one entry.
        emit hub.paiements.paiement_client_effectue(7, pc);
        emit hub.paiements.paiement_client_effectue(7, pc);
        DonneesPaiementFournisseur pf;
        pf.fournisseur_id = 1;
        pf.montant = 400;
        pf.date = QDateTime::currentDateTime();
        emit hub.paiements.paiement_fournisseur_effectue(8, pf);
        // This more general payment signal must add nothing, otherwise the total of five entries
        // below would be exceeded.
        emit hub.ventes.paiement_effectue(QVariantMap{});

        for (const char* p : {"VTE-12", "ACH-5", "DEP-6", "PCL-7", "PFR-8"}) {
            QCOMPARE(b.pieces(QString::fromLatin1(p)).size(), size_t(1));
            QCOMPARE(b.en_memoire(QString::fromLatin1(p)), 1);
        }
        QCOMPARE(b.stockage->obtenir_toutes_ecritures().ecritures.size(), size_t(5));
        // 750 - 800 - 100 + 300 - 400 = -250. The sale counts for 750 and not for the 1000 handed
        // over.
        QCOMPARE(b.integration->moteur().calculer_solde_compte(QStringLiteral("571")), qint64(750 - 800 - 100 + 300 - 400));
        QCOMPARE(avis.count(), 0);
    }

    void refus_signale()
    {
        Banc b;
        QSignalSpy avis(&notification_signals(), &NotificationSignals::show_popup);
        // A negative amount is an error, unlike a zero one: the user gets a warning and nothing is
        // stored.
        emit global_signals().ventes.vente_validee(2, une_vente(-5, 0, QStringLiteral("ESPECES")));
        QCOMPARE(avis.count(), 1);
        // The second argument of show_popup is the level of the notice.
        QCOMPARE(avis.at(0).at(1).toString(), QStringLiteral("warning"));
        QVERIFY(b.stockage->obtenir_toutes_ecritures().ecritures.empty());
    }

    // ---- fiscal years --------------------------------------------------------

    void annee_du_jour_creee()
    {
        Banc b;
        const auto annees = b.stockage->obtenir_tous_exercices();
        QCOMPARE(annees.size(), size_t(1));
        QCOMPARE(annees.at(0), modeles::Exercice::annee_civile(ANNEE));
        // A second start on the same store finds the year and does not add it again.
        Banc encore(b.stockage);
        QCOMPARE(b.stockage->obtenir_tous_exercices().size(), size_t(1));
    }

    void annee_close_refuse_annee_suivante_creee()
    {
        auto s = std::make_shared<stockage::StockageMemoire>();
        modeles::Exercice avant = modeles::Exercice::annee_civile(ANNEE - 1);
        // Closed before it is saved, so the service meets it closed from its start.
        avant.cloture = true;
        s->sauvegarder_exercice(avant);
        s->sauvegarder_exercice(modeles::Exercice::annee_civile(ANNEE));
        Banc b(s);
        QSignalSpy avis(&notification_signals(), &NotificationSignals::show_popup);
        // Refused with one notice. The checks below show that the closed year was neither reopened
        // nor duplicated.
        emit global_signals().ventes.vente_validee(20, une_vente(100, 100, QStringLiteral("ESPECES"), QDate(ANNEE - 1, 6, 1)));
        QCOMPARE(avis.count(), 1);
        QVERIFY(s->obtenir_toutes_ecritures().ecritures.empty());
        QCOMPARE(s->obtenir_tous_exercices().size(), size_t(2));
        QVERIFY(s->obtenir_exercice(QString::number(ANNEE - 1))->cloture);

        // A date in a year the store does not know creates that calendar year on the way.
        emit global_signals().ventes.vente_validee(21, une_vente(100, 100, QStringLiteral("ESPECES"), QDate(ANNEE + 1, 1, 2)));
        QCOMPARE(b.pieces(QStringLiteral("VTE-21")).size(), size_t(1));
        QCOMPARE(*s->obtenir_exercice(QString::number(ANNEE + 1)), modeles::Exercice::annee_civile(ANNEE + 1));
        QVERIFY(!s->obtenir_exercice(QString::number(ANNEE))->cloture);   // nothing closes a year
        // Memory starts on 1 January of the current year and has no upper limit, so a sale of next
        // year is held entry by entry.
        QCOMPARE(b.en_memoire(QStringLiteral("VTE-21")), 1);
    }

    void annee_stockee_qui_ne_couvre_pas()
    {
        // A stored year holding the code of the date's calendar year but not the date.
        auto s = std::make_shared<stockage::StockageMemoire>();
        // The code is that of a calendar year, but the period only starts on 1 March.
        s->sauvegarder_exercice(modeles::Exercice(QString::number(ANNEE - 1), QDate(ANNEE - 1, 3, 1),
                                                  QDate(ANNEE - 1, 12, 31)));
        Banc b(s);
        // 5 January falls outside the stored period, and the code for a new year is already taken.
        // The sale is refused and the stored year keeps its dates.
        emit global_signals().ventes.vente_validee(22, une_vente(100, 100, QStringLiteral("ESPECES"), QDate(ANNEE - 1, 1, 5)));
        QVERIFY(b.pieces(QStringLiteral("VTE-22")).empty());
        QCOMPARE(s->obtenir_exercice(QString::number(ANNEE - 1))->date_debut, QDate(ANNEE - 1, 3, 1));
        // A date inside it is taken, into the carried totals of the books.
        emit global_signals().ventes.vente_validee(23, une_vente(100, 100, QStringLiteral("ESPECES"), QDate(ANNEE - 1, 5, 5)));
        QCOMPARE(b.pieces(QStringLiteral("VTE-23")).size(), size_t(1));
        // The sale of 5 May is dated before the part held in memory, so it reaches this balance
        // through the carried totals. A credit on 701 counts as positive.
        QCOMPARE(b.integration->moteur().calculer_solde_compte(QStringLiteral("701")), qint64(100));
    }

    // ---- a locked store ----------------------------------------------------------

    void verrou_puis_succes()
    {
        auto s = std::make_shared<StockageVerrouille>();
        Banc b(s);
        // Set once the bench has started, so the failures are met by the sale and not by start-up.
        s->echecs = 2;
        emit global_signals().ventes.vente_validee(30, une_vente(100, 100, QStringLiteral("ESPECES")));
        // Two locked attempts and the one that went through.
        QCOMPARE(s->appels, 3);
        QCOMPARE(b.pieces(QStringLiteral("VTE-30")).size(), size_t(1));
    }

    void verrou_trois_fois_repris_au_demarrage()
    {
        // The sale is in the shop's file; its announcement meets a locked store.
        executer(QStringLiteral("INSERT INTO Factures (ID_Facture, Type_Facture, Date_Facture, Total_Montant, "
                                "Montant_Paye) VALUES (40, 'VENTE', ?, 100, 100)"),
                 {AUJOURDHUI.toString(Qt::ISODate) + QStringLiteral(" 10:00:00")});
        auto s = std::make_shared<StockageVerrouille>();
        {
            Banc b(s);
            // As many failures as there are attempts: the service gives up after the third and
            // tells the user.
            s->echecs = 3;
            QSignalSpy avis(&notification_signals(), &NotificationSignals::show_popup);
            emit global_signals().ventes.vente_validee(40, une_vente(100, 100, QStringLiteral("ESPECES")));
            QCOMPARE(s->appels, 3);
            QCOMPARE(avis.count(), 1);
            QVERIFY(avis.at(0).at(0).toString().contains(QStringLiteral("prochain démarrage")));
            // The engine takes an entry only once the store has it, so the books on screen do not
            // show a sale the file lacks.
            QCOMPARE(b.en_memoire(QStringLiteral("VTE-40")), 0);
            QVERIFY(b.pieces(QStringLiteral("VTE-40")).empty());
        }
        // The next start on the same store, this time with catch-up. The failures are used up, and
        // row 40 of Factures is found without an entry and posted.
        Banc suivant(s, true);
        QCOMPARE(suivant.pieces(QStringLiteral("VTE-40")).size(), size_t(1));
        QCOMPARE(suivant.en_memoire(QStringLiteral("VTE-40")), 1);
    }

    // ---- catch-up -------------------------------------------------------------------

    void rattrapage()
    {
        const QString jour = AUJOURDHUI.toString(Qt::ISODate);
        // Sale 1 is already booked, sale 2 partly paid, 3 is a purchase, sale 4 dates from last
        // year and sale 5 is worth nothing.
        executer(QStringLiteral("INSERT INTO Factures (ID_Facture, Type_Facture, Date_Facture, Total_Montant, Montant_Paye) "
                                "VALUES (1, 'VENTE', ?, 1000, 1000), (2, 'VENTE', ?, 1000, 300), "
                                "(3, 'ACHAT', ?, 800, 800), (4, 'VENTE', ?, 500, 500), (5, 'VENTE', ?, 0, 0)"),
                 {jour + " 09:00:00", jour + " 09:10:00", jour + " 09:20:00",
                  QStringLiteral("%1-06-01 09:00:00").arg(ANNEE - 1), jour + " 09:30:00"});
        executer(QStringLiteral("INSERT INTO depenses (id, categorie, description, montant, date_depense, mode_paiement) "
                                "VALUES (1, 'Eau', 'x', 200, ?, 'BANQUE')"),
                 {jour});
        executer(QStringLiteral("INSERT INTO paiements_clients (id, client_id, montant, mode_paiement, date_paiement) "
                                "VALUES (1, 3, 150, 'ESPECES', ?)"),
                 {jour});
        executer(QStringLiteral("INSERT INTO paiements_fournisseurs (id, fournisseur_id, montant, mode_paiement, "
                                "date_paiement) VALUES (1, 2, 60, 'MOBILE_MONEY', ?)"),
                 {jour});
        auto s = std::make_shared<stockage::StockageMemoire>();
        // Sale 1 is already in the books.
        s->sauvegarder_exercice(modeles::Exercice::annee_civile(ANNEE));
        // Stored directly, as an earlier run would have left it, under piece VTE-1.
        s->sauvegarder_ecriture(*ea::ecriture_vente(1, une_vente(1000, 1000, QStringLiteral("ESPECES"))));
        Banc b(s, true);
        // Sales 2 and 4, purchase 3, the expense and the two payments make six. Sale 1 is skipped
        // as already present and sale 5 has nothing to book.
        QCOMPARE(b.integration->bilan_rattrapage().postees, 6);
        QCOMPARE(b.pieces(QStringLiteral("VTE-1")).size(), size_t(1));
        // Neither a recorded mode nor a till movement: what was paid at once
        // waits on 471, its mode unknown.
        QCOMPARE(lignes_texte(b.pieces(QStringLiteral("VTE-2")).at(0).lignes), QStringLiteral("C:701:1000 D:471:300 D:411:700"));
        QCOMPARE(lignes_texte(b.pieces(QStringLiteral("ACH-3")).at(0).lignes), QStringLiteral("D:601:800 C:471:800"));
        // Expenses and payments record their mode in the table, so they reach the proper treasury
        // account and do not wait on 471.
        QCOMPARE(lignes_texte(b.pieces(QStringLiteral("DEP-1")).at(0).lignes), QStringLiteral("D:6051:200 C:5211:200"));
        QCOMPARE(lignes_texte(b.pieces(QStringLiteral("PCL-1")).at(0).lignes), QStringLiteral("D:571:150 C:411:150"));
        QCOMPARE(lignes_texte(b.pieces(QStringLiteral("PFR-1")).at(0).lignes), QStringLiteral("D:401:60 C:552:60"));
        // Last year's sale created its year and sits in the carried totals.
        QCOMPARE(b.pieces(QStringLiteral("VTE-4")).at(0).date, QDate(ANNEE - 1, 6, 1));
        QVERIFY(s->obtenir_exercice(QString::number(ANNEE - 1)));
        // Sales 1, 2 and 4 give 2500. The 500 of last year is in there although that entry is not
        // held in memory.
        QCOMPARE(b.integration->moteur().calculer_solde_compte(QStringLiteral("701")), qint64(1000 + 1000 + 500));
        QVERIFY(b.pieces(QStringLiteral("VTE-5")).empty());

        // Catching up twice must change nothing: the pieces are all found in the store.
        Banc encore(s, true);
        QCOMPARE(encore.integration->bilan_rattrapage().postees, 0);
        // The six entries posted by catch-up and the one stored beforehand.
        QCOMPARE(s->obtenir_toutes_ecritures().ecritures.size(), size_t(7));
    }

    void rattrapage_saute_les_annees_closes()
    {
        executer(QStringLiteral("INSERT INTO Factures (ID_Facture, Type_Facture, Date_Facture, Total_Montant, Montant_Paye) "
                                "VALUES (1, 'VENTE', ?, 1000, 1000)"),
                 {QStringLiteral("%1-03-01 09:00:00").arg(ANNEE - 1)});
        auto s = std::make_shared<stockage::StockageMemoire>();
        modeles::Exercice avant = modeles::Exercice::annee_civile(ANNEE - 1);
        avant.cloture = true;
        s->sauvegarder_exercice(avant);
        Banc b(s, true);
        // A row dated in a closed year is counted apart and left unposted, without stopping the
        // start.
        QCOMPARE(b.integration->bilan_rattrapage().annee_close, 1);
        QVERIFY(s->obtenir_toutes_ecritures().ecritures.empty());
    }

    // ---- a cancelled customer payment -------------------------------------------------

    void annulation_paiement_client_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("lignes");
        QTest::addColumn<QString>("journal");
        // A reversal keeps the payment's lines in the same order and swaps their sides. It also
        // stays in the journal of the payment.
        QTest::newRow("espèces") << "ESPECES" << "C:571:20000 D:411:20000" << "CA";
        QTest::newRow("mobile money") << "MOBILE_MONEY" << "C:552:20000 D:411:20000" << "BQ";
        QTest::newRow("banque") << "BANQUE" << "C:5211:20000 D:411:20000" << "BQ";
    }
    void annulation_paiement_client()
    {
        QFETCH(QString, mode);
        QFETCH(QString, lignes);
        QFETCH(QString, journal);
        Banc b;
        QSignalSpy avis(&notification_signals(), &NotificationSignals::show_popup);
        GlobalSignals& hub = global_signals();
        // Payment two days ago, cancellation yesterday, signal today: three different days, so the
        // date check cannot pass by chance.
        emit hub.paiements.paiement_client_effectue(31, un_paiement_client(20000.0, mode, AUJOURDHUI.addDays(-2)));
        // The row has to exist before the signal, which carries only the payment's id. The
        // cancellation's day comes from here.
        tracer_annulation(31, AUJOURDHUI.addDays(-1));
        emit hub.paiements.paiement_client_annule(31);

        const auto paiement = b.pieces(QStringLiteral("PCL-31"));
        const auto annulation = b.pieces(QStringLiteral("PCL-31-A"));
        QCOMPARE(annulation.size(), size_t(1));
        QCOMPARE(lignes_texte(annulation.at(0).lignes), lignes);
        QCOMPARE(annulation.at(0).journal, journal);
        QCOMPARE(annulation.at(0).journal, paiement.at(0).journal);
        QCOMPARE(annulation.at(0).date, AUJOURDHUI.addDays(-1));   // the cancellation's day, not the payment's
        // Line labels are carried over one by one, at the same positions.
        for (size_t i = 0; i < paiement.at(0).lignes.size(); ++i)
            QCOMPARE(annulation.at(0).lignes.at(i).libelle, paiement.at(0).lignes.at(i).libelle);
        // The engine holds this year's entries; an earlier year's (the last
        // days of December, on 1 January) count in its carried totals.
        const int en_memoire = AUJOURDHUI.addDays(-1).year() == AUJOURDHUI.year() ? 1 : 0;
        // Run on 1 January, the reversal is dated 31 December and the count is 0. Run on 2 January
        // it is dated the 1st and the count is 1.
        QCOMPARE(b.en_memoire(QStringLiteral("PCL-31-A")), en_memoire);
        // The accounts of all three modes are checked in each row, so a reversal on another mode's
        // account shows up too. Balances include the carried totals and hold at the turn of the
        // year.
        for (const char* compte : {"411", "571", "5211", "552"})
            QCOMPARE(b.integration->moteur().calculer_solde_compte(QString::fromLatin1(compte)), qint64(0));

        // Announced again: the reversal is already in the books.
        emit hub.paiements.paiement_client_annule(31);
        QCOMPARE(b.pieces(QStringLiteral("PCL-31-A")).size(), size_t(1));
        QCOMPARE(b.en_memoire(QStringLiteral("PCL-31-A")), en_memoire);
        // The payment and its single reversal.
        QCOMPARE(b.stockage->obtenir_toutes_ecritures().ecritures.size(), size_t(2));
        QCOMPARE(avis.count(), 0);
    }

    void annulation_par_le_controleur()
    {
        // The bench must be listening before the controller acts, since the controller reaches the
        // books through the hub.
        Banc b;
        const qint64 client = test_support::inserer_client(QStringLiteral("Awa"), 5000);
        PaiementClientController c;
        const std::optional<qint64> id = c.enregistrer_paiement(client, 2000, QStringLiteral("BANQUE"));
        QVERIFY(id);
        // No trace row is written by hand here: the controller's own cancellation must leave what
        // the service needs to reverse the entry.
        QVERIFY(c.annuler_paiement(*id));
        QCOMPARE(lignes_texte(b.pieces(ea::piece_paiement_client(*id)).at(0).lignes),
                 QStringLiteral("D:5211:2000 C:411:2000"));
        const auto annulation = b.pieces(ea::piece_annulation_paiement_client(*id));
        QCOMPARE(annulation.size(), size_t(1));
        QCOMPARE(lignes_texte(annulation.at(0).lignes), QStringLiteral("C:5211:2000 D:411:2000"));
        QCOMPARE(annulation.at(0).date, AUJOURDHUI);
    }

    void annulation_sans_ecriture_du_paiement()
    {
        Banc b;
        QSignalSpy avis(&notification_signals(), &NotificationSignals::show_popup);
        // Another payment's entry does not count, nor one whose piece only starts the same.
        emit global_signals().paiements.paiement_client_effectue(
            320, un_paiement_client(500.0, QStringLiteral("ESPECES"), AUJOURDHUI));
        // Payment 32 was never posted, but 320 was. Looking for PCL-32 as a prefix would find
        // PCL-320 and reverse the wrong entry.
        tracer_annulation(32, AUJOURDHUI);
        emit global_signals().paiements.paiement_client_annule(32);
        QVERIFY(b.pieces(QStringLiteral("PCL-32-A")).empty());
        QCOMPARE(b.stockage->obtenir_toutes_ecritures().ecritures.size(), size_t(1));
        // Payment 320 keeps its 500. The missing entry is passed over without a notice.
        QCOMPARE(b.integration->moteur().calculer_solde_compte(QStringLiteral("571")), qint64(500));
        QCOMPARE(avis.count(), 0);
    }

    void rattrapage_des_annulations()
    {
        // Killed after the cancellation's commit: its trace row is there, its reversal is not.
        auto s = std::make_shared<stockage::StockageMemoire>();
        s->sauvegarder_exercice(modeles::Exercice::annee_civile(ANNEE));
        const QDate veille = AUJOURDHUI.addDays(-1);
        // Payment 60 as an earlier version stored it, its bank on 581: its
        // reversal stays there.
        for (qint64 id : {60, 61}) {
            modeles::Ecriture e =
                *ea::ecriture_paiement_client(id, un_paiement_client(700.0, QStringLiteral("BANQUE"), veille));
            // Only the account of the treasury line changes; the mode still says BANQUE. A
            // reversal rebuilt from the mode would credit 5211 instead of 581.
            if (id == 60)
                e.lignes.at(0).compte = QStringLiteral("581");
            s->sauvegarder_ecriture(e);
        }
        // Payment 61 already has its reversal, so catch-up must leave it alone.
        s->sauvegarder_ecriture(ea::ecriture_annulation_paiement_client(61, s->obtenir_ecritures_par_piece(
                                                                                QStringLiteral("PCL-61")).at(0),
                                                                        AUJOURDHUI));
        // Three traces for three cases: 60 still to reverse, 61 done already, 62 without an entry.
        tracer_annulation(60, AUJOURDHUI);
        tracer_annulation(61, AUJOURDHUI);
        tracer_annulation(62, AUJOURDHUI);   // never posted: nothing to reverse

        Banc b(s, true);
        QCOMPARE(b.integration->bilan_rattrapage().postees, 1);
        const auto annulation = b.pieces(QStringLiteral("PCL-60-A"));
        QCOMPARE(annulation.size(), size_t(1));
        // The lines come from the stored entry, so account 581 is cleared where it was used.
        QCOMPARE(lignes_texte(annulation.at(0).lignes), QStringLiteral("C:581:700 D:411:700"));
        QCOMPARE(annulation.at(0).date, AUJOURDHUI);
        QCOMPARE(b.pieces(QStringLiteral("PCL-61-A")).size(), size_t(1));
        QVERIFY(b.pieces(QStringLiteral("PCL-62-A")).empty());
        // 60 clears 581, 61 clears 5211 and both clear 411. Any of them left open would show 700
        // or more.
        for (const char* compte : {"581", "5211", "411"})
            QCOMPARE(b.integration->moteur().calculer_solde_compte(QString::fromLatin1(compte)), qint64(0));

        Banc encore(s, true);
        QCOMPARE(encore.integration->bilan_rattrapage().postees, 0);
        // Two payments and two reversals.
        QCOMPARE(s->obtenir_toutes_ecritures().ecritures.size(), size_t(4));
    }

    // ---- a deleted expense ------------------------------------------------------------

    void suppression_depense_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("lignes");
        QTest::newRow("espèces") << "ESPECES" << "C:6052:15000 D:571:15000";
        QTest::newRow("banque") << "BANQUE" << "C:6052:15000 D:5211:15000";
        // On credit no money had moved, so the reversal cancels the debt on 401 and leaves the
        // till alone.
        QTest::newRow("crédit") << "CREDIT" << "C:6052:15000 D:401:15000";
    }
    void suppression_depense()
    {
        QFETCH(QString, mode);
        QFETCH(QString, lignes);
        Banc b;
        QSignalSpy avis(&notification_signals(), &NotificationSignals::show_popup);
        DonneesDepense d;
        d.montant = 15000;
        d.categorie = QStringLiteral("Électricité");
        d.mode_paiement = mode;
        // Three days back, so that the day of the expense and the day of its deletion differ.
        d.date = AUJOURDHUI.addDays(-3);
        GlobalSignals& hub = global_signals();
        emit hub.depenses.depense_ajoutee(40, d);
        // The signal gives only the id. Amount, accounts and label are found again through the
        // stored entry DEP-40.
        emit hub.depenses.depense_supprimee(40);

        const auto depense = b.pieces(QStringLiteral("DEP-40"));
        const auto annulation = b.pieces(QStringLiteral("DEP-40-A"));
        QCOMPARE(annulation.size(), size_t(1));
        QCOMPARE(lignes_texte(annulation.at(0).lignes), lignes);
        QCOMPARE(annulation.at(0).journal, QStringLiteral("OD"));
        QCOMPARE(annulation.at(0).date, AUJOURDHUI);   // the deletion's day
        QCOMPARE(annulation.at(0).libelle, QStringLiteral("Annulation : Dépense #40 - Électricité"));
        QCOMPARE(b.en_memoire(QStringLiteral("DEP-40-A")), 1);
        // Goes through the expense's own lines, so the check follows whichever accounts the mode
        // led to.
        for (const auto& l : depense.at(0).lignes)
            QCOMPARE(b.integration->moteur().calculer_solde_compte(l.compte), qint64(0));

        // Announced again: one reversal. An expense never posted: nothing.
        emit hub.depenses.depense_supprimee(40);
        emit hub.depenses.depense_supprimee(41);
        QCOMPARE(b.pieces(QStringLiteral("DEP-40-A")).size(), size_t(1));
        QVERIFY(b.pieces(QStringLiteral("DEP-41-A")).empty());
        QCOMPARE(b.stockage->obtenir_toutes_ecritures().ecritures.size(), size_t(2));
        QCOMPARE(avis.count(), 0);
    }

    // Both controllers' deletions reach the books.
    void suppression_par_les_controleurs()
    {
        // Two controllers can record and remove an expense. Each one must announce both steps on
        // the hub, or its entry would be missing or stay in the books.
        Banc b;
        const QVariantMap donnees{{"categorie", "Eau"}, {"description", "Facture eau"}, {"montant", 2500},
                                  {"mode_paiement", "ESPECES"}, {"date", AUJOURDHUI.toString(Qt::ISODate)}};
        DepenseController depenses;
        const std::optional<Depense> d = depenses.ajouter_depense(donnees);
        QVERIFY(d);
        QVERIFY(depenses.supprimer_depense(d->id));
        FinanceController finance;
        const std::optional<Depense> e = finance.ajouter_depense(donnees);
        QVERIFY(e);
        QVERIFY(finance.annuler_depense(e->id));
        // Ids in this table come from a counter in sqlite_sequence, so the second expense does not
        // reuse the number of the deleted one and gets its own piece.
        for (qint64 id : {d->id, e->id}) {
            QCOMPARE(lignes_texte(b.pieces(ea::piece_depense(id)).at(0).lignes), QStringLiteral("D:6051:2500 C:571:2500"));
            QCOMPARE(lignes_texte(b.pieces(ea::piece_annulation_depense(id)).at(0).lignes),
                     QStringLiteral("C:6051:2500 D:571:2500"));
        }
        // Two expenses of 2500 out and two reversals back in.
        QCOMPARE(b.integration->moteur().calculer_solde_compte(QStringLiteral("571")), qint64(0));
        depenses.close();
    }

    void rattrapage_des_suppressions()
    {
        // Expense 70 was deleted and the program stopped before its reversal;
        // 71 is still there; 72's reversal is stored; 99 is beyond the ids
        // given before this start (an expense of the meantime).
        executer(QStringLiteral("INSERT INTO depenses (id, categorie, description, montant, date_depense, mode_paiement) "
                                "VALUES (70, 'Eau', 'x', 900, ?, 'BANQUE'), (71, 'Eau', 'x', 900, ?, 'BANQUE'), "
                                "(72, 'Eau', 'x', 900, ?, 'BANQUE')"),
                 {AUJOURDHUI, AUJOURDHUI, AUJOURDHUI});
        // The rows are removed by plain SQL, so no signal is emitted and the service knows nothing
        // of it before it starts.
        executer(QStringLiteral("DELETE FROM depenses WHERE id IN (70, 72)"));
        // Sets the highest id given so far. It separates an expense that existed and was deleted
        // (70) from one created later, whose row is simply not known yet (99).
        executer(QStringLiteral("UPDATE sqlite_sequence SET seq = 72 WHERE name = 'depenses'"));
        auto s = std::make_shared<stockage::StockageMemoire>();
        s->sauvegarder_exercice(modeles::Exercice::annee_civile(ANNEE));
        // All four have an entry in the books; what differs is the state of their row in the
        // shop's table.
        for (qint64 id : {70, 71, 72, 99}) {
            DonneesDepense d;
            d.montant = 900;
            d.categorie = QStringLiteral("Eau");
            d.mode_paiement = QStringLiteral("BANQUE");
            d.date = AUJOURDHUI.addDays(-1);
            s->sauvegarder_ecriture(*ea::ecriture_depense(id, d));
        }
        // 72 is missing from the table like 70, but its reversal is already there.
        s->sauvegarder_ecriture(ea::ecriture_annulation_depense(72, s->obtenir_ecritures_par_piece("DEP-72").at(0),
                                                                AUJOURDHUI));

        Banc b(s, true);
        // Only 70 meets the conditions together: an entry, no row, an id not above 72 and no
        // reversal yet.
        QCOMPARE(b.integration->bilan_rattrapage().postees, 1);
        const auto annulation = b.pieces(QStringLiteral("DEP-70-A"));
        QCOMPARE(annulation.size(), size_t(1));
        QCOMPARE(lignes_texte(annulation.at(0).lignes), QStringLiteral("C:6051:900 D:5211:900"));
        QCOMPARE(annulation.at(0).date, AUJOURDHUI);
        QVERIFY(b.pieces(QStringLiteral("DEP-71-A")).empty());
        QCOMPARE(b.pieces(QStringLiteral("DEP-72-A")).size(), size_t(1));
        QVERIFY(b.pieces(QStringLiteral("DEP-99-A")).empty());
        QCOMPARE(b.en_memoire(QStringLiteral("DEP-70-A")), 1);

        Banc encore(s, true);
        QCOMPARE(encore.integration->bilan_rattrapage().postees, 0);
        // Four expenses and the reversals of 70 and 72.
        QCOMPARE(s->obtenir_toutes_ecritures().ecritures.size(), size_t(6));
    }

    // ---- the relational store: loading ------------------------------------------------

    void trois_annees_en_report()
    {
        // Declared before the store and the bench, so the directory is deleted after they have
        // been destroyed.
        QTemporaryDir dir;
        auto s = std::make_shared<stockage::StockageSQLAlchemy>(dir.filePath(QStringLiteral("livres.db")));
        s->initialiser();
        using livres_test::C;
        using livres_test::D;
        int n = 0;
        for (int annee : {ANNEE - 2, ANNEE - 1, ANNEE}) {
            s->sauvegarder_exercice(modeles::Exercice::annee_civile(annee));
            for (int mois = 1; mois <= 12; mois += 3) {
                const QDate d(annee, mois, 10);
                if (d > AUJOURDHUI)
                    continue;
                // Inside braces arguments are evaluated from left to right, so ++n is done before
                // the credit reads n. The first sale is 1001 on both sides and the purchase after
                // it 301.
                s->sauvegarder_ecriture(modeles::Ecriture(d, QStringLiteral("Vente"), {D("571", 1000 + ++n), C("701", 1000 + n)}));
                s->sauvegarder_ecriture(modeles::Ecriture(d, QStringLiteral("Achat"), {D("601", 300 + n), C("401", 300 + n)}));
            }
        }
        // No catch-up, but loading in the background.
        Banc b(s, false, true);
        noyau::MoteurComptable& livres = b.integration->moteur();
        QCOMPARE(livres.debut_memoire, QDate(ANNEE, 1, 1));
        auto entier = b.integration->moteur_depuis(std::nullopt);
        // Fewer entries in memory yet the same balances below: the difference is held in the
        // carried totals.
        QVERIFY(livres.ecritures.size() < entier->ecritures.size());
        QCOMPARE(livres.balance_generale(), entier->balance_generale());
        for (const char* c : {"571", "701", "601", "401"})
            QCOMPARE(livres.calculer_solde_compte(QString::fromLatin1(c)),
                     entier->calculer_solde_compte(QString::fromLatin1(c)));
        // The closing balance of last year lies just before the part in memory and comes from the
        // carried totals: 1001 + ... + 1008 = 8036.
        QCOMPARE(livres.calculer_solde_compte(QStringLiteral("571"), QDate(ANNEE - 1, 12, 31)),
                 entier->calculer_solde_compte(QStringLiteral("571"), QDate(ANNEE - 1, 12, 31)));
        // Statements of any year, from the books or from the store (read up
        // to their date only, on carried totals the file keeps), equal those
        // of every entry: at a year's end, on an entry's day, between two,
        // again once an earlier entry is stored (by another writer: the
        // loaded books do not see it, the store's reads must).
        const auto comparer = [&](bool annee_chargee) {
            // Read again at each call, so the reference includes whatever has been stored since
            // the previous one.
            const auto tout = b.integration->moteur_depuis(std::nullopt);
            for (const QDate fin : {QDate(ANNEE - 1, 12, 31), QDate(ANNEE - 2, 4, 10), QDate(ANNEE - 2, 8, 1),
                                    QDate(ANNEE - 1, 6, 30), AUJOURDHUI}) {
                // Today's statements come from the loaded books, which do not know the late entry.
                // They are left out once those books lag behind the store.
                if (fin.year() == ANNEE && !annee_chargee)
                    continue;
                QVERIFY2(b.integration->get_bilan(fin) == etats::BilanGenerator(*tout).generer(fin),
                         qPrintable(fin.toString(Qt::ISODate)));
                QCOMPARE(b.integration->get_bilan(fin).totaux.difference, qint64(0));
                const QDate debut(fin.year(), 1, 1);
                QVERIFY(b.integration->get_compte_resultat(debut, fin) ==
                        etats::CompteResultatGenerator(*tout).generer(debut, fin));
                // Owns the engine when moteur_pour has to build one, so it must live as long as
                // the result is in use.
                std::unique_ptr<noyau::MoteurComptable> tampon;
                const auto livre = b.integration->moteur_pour(debut.addMonths(2), tampon, fin)
                                       .grand_livre(QStringLiteral("571"), debut.addMonths(2), fin);
                // The ledger starts on 1 March, so what came before has to be in its balance
                // without appearing among its movements.
                const auto attendu = tout->grand_livre(QStringLiteral("571"), debut.addMonths(2), fin);
                QCOMPARE(livre.mouvements.size(), attendu.mouvements.size());
                QCOMPARE(livre.solde_final, attendu.solde_final);
            }
        };
        comparer(true);
        // The second pass can use the totals the first one left in the file; it must give the same
        // figures.
        comparer(true);
        // Dated before the other entries from April two years ago onwards, so totals kept from
        // that point are out of date. On 10 April of that year 571 goes from 2003 to 1001 + 1002 +
        // 77 = 2080.
        s->sauvegarder_ecriture(modeles::Ecriture(QDate(ANNEE - 2, 2, 1), QStringLiteral("Tardive"),
                                                  {D("571", 77), C("701", 77)}));
        comparer(false);
    }

    void ecriture_illisible_ignoree()
    {
        QTemporaryDir dir;
        const QString chemin = dir.filePath(QStringLiteral("livres.db"));
        auto s = std::make_shared<stockage::StockageSQLAlchemy>(chemin);
        s->initialiser();
        s->sauvegarder_exercice(modeles::Exercice::annee_civile(ANNEE));
        using livres_test::C;
        using livres_test::D;
        modeles::Ecriture bonne(AUJOURDHUI, QStringLiteral("Bonne"), {D("571", 10), C("701", 10)});
        // Valid when it is saved; the damage is done afterwards, directly in the file.
        modeles::Ecriture abimee(AUJOURDHUI, QStringLiteral("Abîmée"), {D("571", 5), C("701", 5)});
        s->sauvegarder_ecriture(bonne);
        s->sauvegarder_ecriture(abimee);
        {
            // One of its lines lost: a single line cannot make an entry.
            SessionManager m(chemin);
            // A separate session on the same file, closed with its block before the bench loads.
            m.init();
            // cle_ecriture turns the id into the form the table stores.
            m.get_session().exec(QStringLiteral("DELETE FROM lignes_ecriture WHERE ecriture_id = ? AND compte = '701'"),
                                 {stockage::cle_ecriture(abimee.id)});
        }
        Banc b(s);
        const auto& ecritures = b.integration->moteur().ecritures;
        // The damaged entry is left out whole, and the load goes on with the others instead of
        // failing.
        QCOMPARE(ecritures.size(), size_t(1));
        QCOMPARE(ecritures.at(0)->libelle, QStringLiteral("Bonne"));
    }

    void postee_pendant_le_chargement()
    {
        QTemporaryDir dir;
        auto s = std::make_shared<stockage::StockageSQLAlchemy>(dir.filePath(QStringLiteral("livres.db")));
        s->initialiser();
        s->sauvegarder_exercice(modeles::Exercice::annee_civile(ANNEE));
        using livres_test::C;
        using livres_test::D;
        // A year large enough for the load to last while sales come in.
        std::vector<modeles::Ecriture> lot;
        for (int i = 0; i < 2000; ++i)
            lot.emplace_back(AUJOURDHUI, QStringLiteral("Ancienne"), std::vector{D("571", 1), C("701", 1)});
        s->sauvegarder_ecritures(lot);
        Banc b(s, false, true);
        // Sales all along the load: those stored before the worker read the
        // year are in its read, the others not; each is in memory once.
        int ventes = 0;
        // At least one sale is made even if the load is over at once, and 500 is the limit if it
        // never ends.
        do {
            emit global_signals().ventes.vente_validee(50 + ventes, une_vente(100, 100, QStringLiteral("ESPECES")));
            ++ventes;
            // Lets the event loop run, so that whatever the worker sends to this thread can be
            // handled between two sales.
            QTest::qWait(2);
        } while (!b.integration->est_charge() && ventes < 500);
        // 0 would mean a sale lost between the worker's read and the hand-over, 2 a sale taken
        // both from the read and from the signal.
        for (int i = 0; i < ventes; ++i)
            QCOMPARE(b.en_memoire(QStringLiteral("VTE-%1").arg(50 + i)), 1);
        QCOMPARE(b.integration->moteur().ecritures.size(), size_t(2000 + ventes));
        // The total confirms the counts: 2000 old entries of 1 and 100 for each sale, so three
        // sales would give 2300.
        QCOMPARE(b.integration->moteur().calculer_solde_compte(QStringLiteral("701")), qint64(2000 + 100 * ventes));
    }
};

// Runs on a QCoreApplication, without a display: notices are observed as signals and no window is
// opened.
QTEST_GUILESS_MAIN(TstComptabiliteIntegration)
#include "tst_comptabilite_integration.moc"
