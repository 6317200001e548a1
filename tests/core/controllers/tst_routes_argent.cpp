// Every money road other than the sale's own (purchase, expense, customer
// and supplier payments, the till, a debt entered by hand) and the sale of
// nothing, fed what it cannot store whole: an unknown mode, a credit mode
// for money paid now, a cash purchase paid below its total, a fraction of a
// franc rounding to nothing, an amount beyond the program's limit, not a
// number. Each is refused with a French sentence and leaves the shop file,
// the till and the books exactly as they were.
#include "core/controllers/achat_controllers.h"
#include "core/controllers/caisse_controller.h"
#include "core/controllers/client_controller.h"
#include "core/controllers/depense_controller.h"
#include "core/controllers/fournisseur_controller.h"
#include "core/controllers/paiement_client_controller.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/session.h"
#include "core/services/ecriture_caisse.h"
#include "core/services/facture_service/paiement_service.h"
#include "core/signals/depense_controller_signals.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

namespace {

using test_support::inserer_client;
using test_support::inserer_facture;
using test_support::inserer_fournisseur;
using test_support::valeur_sql;

// A sentinel compared with == in emprunter, which works because the rows pass this very constant
// through unchanged. Only the "achat" route turns it into an absent amount; another route given it
// would receive a real amount of -1.
const double AUCUN = -1.0;   // no amount given (a purchase then pays its total, or nothing on credit)
// NaN is equal to nothing, itself and AUCUN included, so it reaches the controller as an amount
// instead of being taken for "no amount given".
const double NAN_ = std::numeric_limits<double>::quiet_NaN();

// Everything a refused road could have touched, as one comparable text.
QString etat()
{
    // Counts show a row added or removed; the sums show a change made in place to a paid amount, a
    // stock quantity, a till amount or a debt. The parts are joined in a fixed order, so two
    // snapshots are equal only when each part is, and a failed comparison prints both texts.
    QStringList parts;
    // SUM over an empty table is NULL in SQL, and NULL joined with || makes the whole text NULL,
    // count included. COALESCE keeps both parts readable when a table has no rows.
    for (const char* sql : {
             "SELECT COUNT(*) || ' ' || COALESCE(SUM(\"Montant_Paye\"), 0) FROM \"Factures\"",
             "SELECT COUNT(*) FROM \"Lignes_Facture\"",
             "SELECT COUNT(*) FROM mouvements_stock",
             "SELECT COALESCE(SUM(quantite_base), 0) FROM produit",
             "SELECT COUNT(*) FROM paiements_clients",
             "SELECT COUNT(*) FROM parts_paiements_clients",
             "SELECT COUNT(*) FROM paiements_fournisseurs",
             "SELECT COUNT(*) FROM parts_paiements_fournisseurs",
             "SELECT COUNT(*) FROM depenses",
             "SELECT COUNT(*) || ' ' || COALESCE(SUM(montant), 0) FROM mouvements_caisse",
             "SELECT COALESCE(SUM(solde_dette), 0) FROM \"Clients\"",
             "SELECT COALESCE(SUM(solde_dette), 0) FROM \"Fournisseurs\"",
             "SELECT COUNT(*) FROM ecritures",
         })
        parts << valeur_sql(QString::fromLatin1(sql)).toString();
    // The balance is also read through the controller, as a screen would get it, besides the raw
    // rows above. With no balance to read, the part is -1, so gaining or losing one still shows as
    // a difference.
    parts << QString::number(CaisseController().get_solde_actuel().value_or(-1));
    return parts.join(QLatin1Char('|'));
}

// The common result of all routes. It starts as a success with no message, which is what the
// purchase route returns untouched when nothing was thrown.
struct Issue {
    bool succes = true;
    QString message;
};

} // namespace

// QtTest calls initTestCase once, then init before each data row, so a row always starts from the
// same client, supplier, invoices and till and may run alone or in any order. The _data functions
// fill the tables, and the test functions of the same name send each row through emprunter and
// compare the outcome with the row's columns.
class TestRoutesArgent : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signals;
    std::unique_ptr<test_support::LivresBoutique> m_livres;

    // These ids point at rows that init deletes and inserts again before every run, so they must
    // not be kept from one row to the next.
    qint64 m_client = 0;
    qint64 m_vente = 0;
    qint64 m_fournisseur = 0;
    qint64 m_achat = 0;
    qint64 m_produit = 0;
    // Set only by sorties_au_dela_de_la_caisse, which takes the payment before it calls the
    // cancelling route; init does not fill it in.
    qint64 m_paiement_client = 0;

    // Turns a route name into one controller or service call and brings their different ways of
    // refusing (an exception, a signal, a last error to read, a result object) down to one Issue.
    // Route names must match the data rows to the letter: the expense route is "depense" without
    // an accent, while "dette ajoutée" has one.
    Issue emprunter(const QString& route, const QString& mode, double montant)
    {
        Issue r;
        if (route == QStringLiteral("achat")) {
            AchatController c;
            LigneAchat l;
            l.produit_id = m_produit;
            l.quantite = 2;
            l.unite = QStringLiteral("Unité");
            // Two units at 5 000 make the total of 10 000 that the purchase rows rely on, in their
            // refusals as in their expected balances.
            l.prix_unitaire = 5000;
            try {
                // AUCUN becomes nullopt here, leaving the controller to decide the amount from the
                // mode: the whole total when paid now, nothing on credit.
                c.ajouter_achat(m_fournisseur, {l}, montant == AUCUN ? std::nullopt : std::optional<double>(montant),
                                std::nullopt, mode);
            } catch (const std::exception& e) {
                return {false, QString::fromUtf8(e.what())};
            }
            return r;
        }
        if (route == QStringLiteral("depense")) {
            QString raison;
            // Ties the connection to this call. It is declared after raison and so destroyed
            // before it, which disconnects the lambda while the string it writes to still exists;
            // without it, a later expense error would write into a dead local.
            QObject contexte;
            connect(&depense_signals(), &depense_controller::DepenseSignals::erreur, &contexte,
                    [&raison](const QString& m) { raison = m; });
            // This road gives only a value or none, so the French sentence has to be caught from
            // the error signal connected above.
            const bool ok = DepenseController()
                                .ajouter_depense({{"categorie", "Transport"},
                                                  {"description", "Taxi"},
                                                  {"montant", montant},
                                                  {"mode_paiement", mode}})
                                .has_value();
            return {ok, raison};
        }
        if (route == QStringLiteral("paiement client") || route == QStringLiteral("paiement client facture")) {
            PaiementClientController c;
            // Both client payment routes share this call. The "facture" ending ties the payment to
            // the fixture's unpaid sale; without it the payment names no invoice.
            const bool ok = c.enregistrer_paiement(m_client, montant, mode,
                                                   route.endsWith(QStringLiteral("facture"))
                                                       ? std::optional<qint64>(m_vente)
                                                       : std::nullopt)
                                .has_value();
            // The sentence is kept by the controller that refused, so it must be read from the
            // same object; a new controller would not hold it.
            return {ok, c.derniere_erreur()};
        }
        if (route == QStringLiteral("dette client globale")) {
            const ResultatOperation o = ClientController().payer_dette_globale(m_client, montant, mode);
            return {o.succes, o.message};
        }
        if (route == QStringLiteral("dette ajoutée")) {
            // This road takes no payment mode, which is why its rows leave that column empty.
            const ResultatOperation o = ClientController().ajouter_dette(m_client, montant);
            return {o.succes, o.message};
        }
        if (route == QStringLiteral("paiement fournisseur")) {
            const ResultatOperation o = FournisseurController().payer_facture_fournisseur(m_achat, montant, mode);
            return {o.succes, o.message};
        }
        if (route == QStringLiteral("paiement facture fournisseur")) {
            // Pays the same supplier invoice as the route above, but straight through the service,
            // so that this second entrance is held to the drawer check too.
            const ResultatPaiementFacture o =
                PaiementFactureService::get_instance().payer_facture_fournisseur(m_achat, montant, mode);
            return {o.success(), o.message};
        }
        if (route == QStringLiteral("annulation paiement client")) {
            PaiementClientController c;
            // Mode and amount are ignored here: they were settled when the payment was taken, and
            // m_paiement_client must already name it.
            const bool ok = c.annuler_paiement(m_paiement_client);
            return {ok, c.derniere_erreur()};
        }
        if (route == QStringLiteral("dette fournisseur globale")) {
            const ResultatOperation o =
                FournisseurController().payer_dette_globale_fournisseur(m_fournisseur, montant, QString(), mode);
            return {o.succes, o.message};
        }
        if (route == QStringLiteral("entrée caisse") || route == QStringLiteral("sortie caisse")) {
            CaisseController c;
            const ResultatCaisse o = route.startsWith(QStringLiteral("entrée"))
                                         ? c.entree_caisse(montant, QStringLiteral("Essai"), mode)
                                         : c.sortie_caisse(montant, QStringLiteral("Essai"), mode);
            return {o.succes, o.message};
        }
        if (route == QStringLiteral("vente")) {
            VenteController v(1);
            QString raison;
            connect(&v, &VenteController::erreur_signal, &v, [&raison](const QString& m) { raison = m; });
            // The amount is a unit price here, not a sum paid. With a quantity of 1 it is also the
            // sale's total, so 0.4 gives a sale that rounds to 0 FCFA.
            v.ajouter_produit(m_produit, QStringLiteral("Riz"), QString(), 1, QStringLiteral("Unité"), montant);
            try {
                InfosPaiement p;
                p.mode = mode;
                // Values in braces are evaluated from left to right, so the sale is tried, and the
                // signal has filled raison, before raison is copied into the result. The catch
                // below covers a refusal that is thrown instead.
                return {v.valider_vente(p).has_value(), raison};
            } catch (const std::exception& e) {
                return {false, QString::fromUtf8(e.what())};
            }
        }
        // Aborts the run, so that a misspelt route in a data row cannot pass for a refusal.
        qFatal("route inconnue");
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signals = std::make_unique<ProcessSignals>();
        installer_ecrivain_caisse();
        m_livres = std::make_unique<test_support::LivresBoutique>();
    }
    void cleanupTestCase()
    {
        // Goes back through the setup in reverse: the books first, then the till writer is
        // replaced by an empty one, while the database and the signals are still alive. Those two
        // are destroyed with the test object.
        m_livres.reset();
        caisse::installer_ecrivain({});
    }
    void init()
    {
        // The table ecritures is not in this list, so its count can carry over from earlier rows.
        // Tests on the books therefore compare etat() before and after instead of expecting a
        // fixed number.
        test_support::vider_tables({"Factures", "Lignes_Facture", "paiements_clients", "parts_paiements_clients",
                                    "paiements_fournisseurs", "parts_paiements_fournisseurs", "depenses",
                                    "mouvements_caisse", "mouvements_stock", "Clients", "Fournisseurs", "produit"});
        // The client's debt of 5 000 equals the unpaid sale below, and the supplier's 6 000 equals
        // the unpaid purchase, so balances and invoices agree before a road is taken.
        m_client = inserer_client(QStringLiteral("Awa"), 5000);
        m_vente = inserer_facture(QStringLiteral("VENTE"), 5000, 0.0, QStringLiteral("2024-01-01 10:00:00"), m_client);
        m_fournisseur = inserer_fournisseur(QStringLiteral("Grossiste"), 6000);
        m_achat = inserer_facture(QStringLiteral("ACHAT"), 6000, 0.0, QStringLiteral("2024-01-01 10:00:00"), {},
                                  m_fournisseur);
        m_produit = session_scope([](Session& s) { return test_support::creer_produit_avec_sous_unites(s, 10.0).id; });
        // The fund of 20 000 is the starting point of every till balance expected in
        // acceptes_data, and derniers_francs_a_deux counts on it when it withdraws 17 000.
        QVERIFY(CaisseController().initialiser_caisse_jour(20000).succes);
    }

    void refus_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("message");   // the start of the refusal
        // The openings shared by several roads are named once, so a row using them also checks
        // that its road words the refusal like the others.
        const QString inconnu = QStringLiteral("Mode de paiement inconnu : XYZ");
        const QString credit = QStringLiteral("Un paiement à crédit n'existe pas");
        const QString zero = QStringLiteral("Le montant doit être supérieur à 0");
        const QString limite = QStringLiteral("Montant hors limites : au plus 999 999 999 999 999 FCFA");
        const QString nombre = QStringLiteral("Montant invalide : un nombre est attendu");

        // No amount is given, so the mode is the only thing wrong in this row.
        QTest::newRow("achat, mode inconnu") << "achat" << "XYZ" << AUCUN << inconnu;
        QTest::newRow("achat, espèces sous le total")
            << "achat" << "ESPECES" << 4000.0
            << "Le montant payé (4 000 FCFA) est inférieur au total (10 000 FCFA) : l'achat n'est pas enregistré.";
        // 9 999.4 rounds to 9 999, one franc under the total of 10 000, and the sentence quotes
        // the rounded figure.
        QTest::newRow("achat, mobile money sous le total") << "achat" << "MOBILE_MONEY" << 9999.4
                                                          << "Le montant payé (9 999 FCFA) est inférieur";
        // A partial credit may be paid below the total, so the rule of the two rows above does not
        // apply; what refuses this deposit is that 0.4 rounds to 0.
        QTest::newRow("achat, acompte de 0,4") << "achat" << "CREDIT_PARTIEL" << 0.4
                                               << "Le montant payé s'arrondit à 0 FCFA";
        // 1e19 is beyond the program's limit and also beyond a signed 64-bit integer (about
        // 9.22e18), so it has to be refused before any conversion to whole francs. The purchase
        // road has its own wording for this.
        QTest::newRow("achat, 1e19 payé") << "achat" << "ESPECES" << 1e19 << "Montant payé invalide";

        QTest::newRow("dépense, mode inconnu") << "depense" << "XYZ" << 1000.0 << inconnu;
        QTest::newRow("dépense, 0,4") << "depense" << "ESPECES" << 0.4 << zero;
        QTest::newRow("dépense, 1e19") << "depense" << "ESPECES" << 1e19 << limite;

        QTest::newRow("paiement client, mode inconnu") << "paiement client" << "XYZ" << 1000.0 << inconnu;
        QTest::newRow("paiement client, à crédit") << "paiement client" << "CREDIT" << 1000.0 << credit;
        QTest::newRow("paiement client, crédit partiel") << "paiement client facture" << "CREDIT_PARTIEL" << 1000.0
                                                        << credit;
        QTest::newRow("paiement client, 0,4") << "paiement client" << "ESPECES" << 0.4 << zero;
        QTest::newRow("paiement client, 1e19") << "paiement client" << "ESPECES" << 1e19 << limite;
        // Comparisons such as "at most 0" or "above the limit" are false for NaN, so range checks
        // written that way would let it through; it needs a check of its own and gets its own
        // sentence.
        QTest::newRow("paiement client, NaN") << "paiement client facture" << "ESPECES" << NAN_ << nombre;
        QTest::newRow("dette client globale, 1e19") << "dette client globale" << "ESPECES" << 1e19 << limite;
        QTest::newRow("dette client globale, à crédit") << "dette client globale" << "CREDIT" << 100.0 << credit;
        QTest::newRow("dette ajoutée, 1e19") << "dette ajoutée" << "" << 1e19 << limite;
        QTest::newRow("dette ajoutée, 0,4") << "dette ajoutée" << "" << 0.4 << zero;
        // The amount alone is within the limit, by 999 francs. Added to the 5 000 already owed it
        // makes 1 000 000 000 004 000, so the check has to be on the resulting debt, not just on
        // the amount entered.
        QTest::newRow("dette ajoutée, au-delà de la limite en tout")
            << "dette ajoutée" << "" << 999'999'999'999'000.0
            << "Montant hors limites : la dette dépasserait 999 999 999 999 999 FCFA";

        QTest::newRow("paiement fournisseur, mode inconnu") << "paiement fournisseur" << "XYZ" << 1000.0 << inconnu;
        QTest::newRow("paiement fournisseur, à crédit") << "paiement fournisseur" << "CREDIT" << 1000.0 << credit;
        QTest::newRow("paiement fournisseur, 0,4") << "paiement fournisseur" << "ESPECES" << 0.4 << zero;
        QTest::newRow("paiement fournisseur, 1e19") << "paiement fournisseur" << "ESPECES" << 1e19 << limite;
        QTest::newRow("dette fournisseur globale, mode inconnu") << "dette fournisseur globale" << "XYZ" << 1000.0
                                                                 << inconnu;
        QTest::newRow("dette fournisseur globale, 0,4") << "dette fournisseur globale" << "ESPECES" << 0.4 << zero;

        QTest::newRow("entrée caisse, mode inconnu") << "entrée caisse" << "XYZ" << 1000.0 << inconnu;
        QTest::newRow("entrée caisse, à crédit") << "entrée caisse" << "CREDIT" << 1000.0 << credit;
        QTest::newRow("entrée caisse, 1e19") << "entrée caisse" << "ESPECES" << 1e19 << limite;
        QTest::newRow("entrée caisse, 0,4") << "entrée caisse" << "ESPECES" << 0.4 << zero;
        QTest::newRow("sortie caisse, mode inconnu") << "sortie caisse" << "XYZ" << 1000.0 << inconnu;
        // Infinity is refused as not being a number, not as an amount over the limit.
        QTest::newRow("sortie caisse, infini") << "sortie caisse" << "ESPECES"
                                               << std::numeric_limits<double>::infinity() << nombre;

        QTest::newRow("vente de 0 FCFA (une ligne à 0,4)") << "vente" << "ESPECES" << 0.4
                                         << "Le total de la vente est de 0 FCFA : la vente n'est pas enregistrée.";
        // The price of 500 is valid, so the refusal can only come from the mode.
        QTest::newRow("vente, mode inconnu") << "vente" << "XYZ" << 500.0 << inconnu;
    }
    void refus()
    {
        QFETCH(QString, route);
        QFETCH(QString, mode);
        QFETCH(double, montant);
        QFETCH(QString, message);
        const QString avant = etat();
        // The snapshot is taken just before this call, after init has inserted its fixtures, so
        // any difference found later comes from the refused road.
        const Issue r = emprunter(route, mode, montant);
        QVERIFY2(!r.succes, qPrintable(r.message));
        // Failing is not enough: the purchase and sale routes turn any standard exception into a
        // refusal, so the opening of the sentence proves the right rule stopped it. A row must
        // give a non-empty text, since every string starts with the empty one.
        QVERIFY2(r.message.startsWith(message), qPrintable(r.message));
        QTest::qWait(20);   // a posting, were one announced, would reach the books
        QCOMPARE(etat(), avant);
    }

    // What the roads take: whole francs, the rest of a credit purchase owed
    // in the purchase itself, a credit purchase given no amount owing all.
    void acceptes_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("montant");
        QTest::addColumn<double>("caisse");            // the till's balance after (fund 20 000)
        QTest::addColumn<double>("dette_fournisseur"); // 6 000 before
        QTest::addColumn<double>("dette_client");      // 5 000 before
        // Nothing is paid, so the whole 10 000 joins the 6 000 already owed, making 16 000, and
        // the till keeps its 20 000.
        QTest::newRow("achat à crédit sans montant") << "achat" << "CREDIT" << AUCUN << 20000.0 << 16000.0 << 5000.0;
        // 2 500.4 is stored as 2 500: the till falls to 17 500, and the remaining 7 500 raises the
        // supplier's debt from 6 000 to 13 500.
        QTest::newRow("achat crédit partiel 2 500,4") << "achat" << "CREDIT_PARTIEL" << 2500.4 << 17500.0 << 13500.0
                                                      << 5000.0;
        // With no amount, a cash purchase pays its total: 10 000 leaves the till and the debt
        // stays as it was.
        QTest::newRow("achat espèces au total") << "achat" << "ESPECES" << AUCUN << 10000.0 << 6000.0 << 5000.0;
        // 100.6 rounds up to 101, taken from both the till (19 899) and the debt (5 899). The two
        // must move by the same rounded figure.
        QTest::newRow("paiement fournisseur 100,6") << "paiement fournisseur" << "ESPECES" << 100.6 << 19899.0
                                                    << 5899.0 << 5000.0;
        // A half franc rounds up: 12.5 enters as 13. Rounding halves to the even number would give
        // 12 and a balance of 20 012.
        QTest::newRow("entrée caisse 12,5") << "entrée caisse" << "ESPECES" << 12.5 << 20013.0 << 6000.0 << 5000.0;
        QTest::newRow("dette client globale 1 000") << "dette client globale" << "ESPECES" << 1000.0 << 21000.0
                                                    << 6000.0 << 4000.0;
    }
    void acceptes()
    {
        QFETCH(QString, route);
        QFETCH(QString, mode);
        QFETCH(double, montant);
        QFETCH(double, caisse);
        QFETCH(double, dette_fournisseur);
        QFETCH(double, dette_client);
        const Issue r = emprunter(route, mode, montant);
        QVERIFY2(r.succes, qPrintable(r.message));
        QCOMPARE(CaisseController().get_solde_actuel().value_or(-1), caisse);
        // No WHERE clause is needed, as init leaves exactly one supplier and one client.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT solde_dette FROM \"Fournisseurs\"")).toDouble(), dette_fournisseur);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT solde_dette FROM \"Clients\"")).toDouble(), dette_client);
        // Every till movement names its user where the road knows one; all
        // amounts stored are whole francs.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM mouvements_caisse WHERE montant != ROUND(montant)"))
                     .toInt(),
                 0);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM \"Factures\" WHERE \"Montant_Paye\" != ROUND(\"Montant_Paye\")"))
                     .toInt(),
                 0);
    }

    // Every road that takes cash out of the drawer meets the till page's own
    // check, in its own write transaction: above what the drawer holds it is
    // refused with the page's sentence and stores nothing (no purchase, no
    // stock entry, no debt change, no payment, no entry in the books); at
    // the balance, or in a mode that leaves the drawer alone, it goes
    // through. A purchase paid 200 000 in cash once left a drawer of
    // 133 775 at -66 225.
    void sorties_au_dela_de_la_caisse_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("refus");   // the amount the sentence names; empty: accepted
        QTest::addColumn<double>("caisse");   // the drawer after (3 000 before)

        // No amount is given, so the sum asked of the drawer is the purchase's total, 10 000.
        QTest::newRow("achat espèces") << "achat" << "ESPECES" << AUCUN << "10 000" << 3000.0;
        QTest::newRow("achat mobile money") << "achat" << "MOBILE_MONEY" << AUCUN << "" << 3000.0;
        // This row and the next frame the limit: 3 001 is refused by one franc, while 3 000
        // empties the drawer and is accepted.
        QTest::newRow("acompte au-delà") << "achat" << "CREDIT_PARTIEL" << 3001.0 << "3 001" << 3000.0;
        QTest::newRow("acompte de tout le tiroir") << "achat" << "CREDIT_PARTIEL" << 3000.0 << "" << 0.0;
        QTest::newRow("paiement fournisseur") << "paiement fournisseur" << "ESPECES" << 3500.0 << "3 500" << 3000.0;
        QTest::newRow("paiement fournisseur au solde") << "paiement fournisseur" << "ESPECES" << 3000.0 << ""
                                                       << 0.0;
        // 5 000 is more than the drawer holds but less than the 6 000 owed, so only a check that
        // ignored the mode would refuse it.
        QTest::newRow("paiement fournisseur par banque") << "paiement fournisseur" << "BANQUE" << 5000.0 << ""
                                                         << 3000.0;
        QTest::newRow("dette fournisseur globale") << "dette fournisseur globale" << "ESPECES" << 3500.0 << "3 500"
                                                   << 3000.0;
        QTest::newRow("facture fournisseur") << "paiement facture fournisseur" << "ESPECES" << 3500.0 << "3 500"
                                             << 3000.0;
        // 2 999.6 rounds to 3 000, exactly what the drawer holds; the balance ends at 0, not at a
        // fraction of 0.4.
        QTest::newRow("facture fournisseur au solde") << "paiement facture fournisseur" << "ESPECES" << 2999.6 << ""
                                                      << 0.0;
        QTest::newRow("dépense") << "depense" << "ESPECES" << 3500.0 << "3 500" << 3000.0;
        QTest::newRow("dépense au solde") << "depense" << "ESPECES" << 3000.0 << "" << 0.0;
        QTest::newRow("dépense mobile money") << "depense" << "MOBILE_MONEY" << 3500.0 << "" << 3000.0;
        // Cancelling a cash payment hands the money back, so it is an exit like the others. The 4
        // 000 stays under the client's debt of 5 000, so the payment itself can be taken first.
        QTest::newRow("annulation paiement client") << "annulation paiement client" << "ESPECES" << 4000.0
                                                    << "4 000" << 3000.0;
        QTest::newRow("annulation paiement client au solde") << "annulation paiement client" << "ESPECES"
                                                             << 3000.0 << "" << 0.0;
        QTest::newRow("annulation paiement mobile") << "annulation paiement client" << "MOBILE_MONEY" << 4000.0
                                                    << "" << 3000.0;
    }
    void sorties_au_dela_de_la_caisse()
    {
        QFETCH(QString, route);
        QFETCH(QString, mode);
        QFETCH(double, montant);
        QFETCH(QString, refus);
        QFETCH(double, caisse);
        // This must come before the withdrawal below: a cash payment of 4 000 raises the till to
        // 24 000, and the drawer has to be brought down to 3 000 after that.
        if (route == QStringLiteral("annulation paiement client")) {
            // A payment taken earlier; the drawer has given its cash since.
            PaiementClientController c;
            const auto id = c.enregistrer_paiement(m_client, montant, mode);
            QVERIFY2(id, qPrintable(c.derniere_erreur()));
            m_paiement_client = *id;
        }
        CaisseController tiroir;
        const double avant_depot = tiroir.get_solde_actuel().value_or(-1);
        // The withdrawal is worked out from the balance read, since it differs by row: 17 000 from
        // the usual 20 000, or 21 000 after a cash payment of 4 000.
        QVERIFY(tiroir.sortie_caisse(avant_depot - 3000, QStringLiteral("Dépôt en banque")).succes);
        QCOMPARE(tiroir.get_solde_actuel().value_or(-1), 3000.0);

        // Taken after the payment and the withdrawal, so that these preparations do not count as
        // changes made by the refused road.
        const QString avant = etat();
        const Issue r = emprunter(route, mode, montant);
        QTest::qWait(20);   // a posting, were one announced, would reach the books
        if (refus.isEmpty()) {
            QVERIFY2(r.succes, qPrintable(r.message));
        } else {
            QVERIFY(!r.succes);
            // The whole sentence is compared, not just its opening, because it must name both what
            // the drawer holds and the sum asked for.
            QCOMPARE(r.message,
                     QStringLiteral("La caisse ne contient que 3 000 FCFA : la sortie de %1 FCFA est refusée.").arg(refus));
            QCOMPARE(etat(), avant);
        }
        QCOMPARE(tiroir.get_solde_actuel().value_or(-1), caisse);
    }

    // Two tills on one file take the drawer's last francs at once: the other
    // one has written its exit and not yet committed when this purchase
    // starts. The check and the write sit in one write transaction, so the
    // purchase waits for the other and reads what it left; a check made
    // before taking the write lock would read 3 000 and let both through.
    void derniers_francs_a_deux()
    {
        CaisseController tiroir;
        // Leaves 3 000 of the opening 20 000: enough for either of the two exits of 2 000 below,
        // not for both.
        QVERIFY(tiroir.sortie_caisse(17000, QStringLiteral("Dépôt en banque")).succes);
        // Set by the other thread and polled by this one, hence atomic. It means "written, still
        // inside the transaction".
        std::atomic<bool> ecrite = false;
        std::thread autre_caisse([&ecrite] {
            // The second thread opens a session of its own, so it stands for a separate till with
            // its own transaction.
            Session s = get_manager().get_session();
            unit_of_work(s, [&](Session& session) {
                caisse::MouvementCaisse m;
                m.type = QStringLiteral("SORTIE");
                m.montant = 2000;
                m.reference = QStringLiteral("AUTRE");
                m.mode_paiement = QStringLiteral("ESPECES");
                caisse::ecrire_mouvement(session, m);
                // Raised only after the write, when the other transaction already holds the write
                // lock. Raised earlier, it could let the purchase go first, and the expected order
                // would be lost.
                ecrite = true;
                // Keeps the transaction open long enough for the purchase to run into it. The
                // purchase must be able to wait out this delay for the lock; giving up sooner
                // would produce another message than the one expected.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            });
        });
        while (!ecrite)
            std::this_thread::yield();
        const Issue r = emprunter(QStringLiteral("achat"), QStringLiteral("CREDIT_PARTIEL"), 2000);
        // Joined before any check, because a failing QVERIFY returns from the function, and
        // destroying a std::thread that is still joinable ends the program.
        autre_caisse.join();
        QVERIFY(!r.succes);
        // 3 000 less the other till's 2 000 leaves 1 000. Naming that figure proves the purchase
        // read the balance after the other commit; a stale read would have found 3 000 and
        // accepted.
        QCOMPARE(r.message, QStringLiteral("La caisse ne contient que 1 000 FCFA : la sortie de 2 000 FCFA est refusée."));
        QCOMPARE(tiroir.get_solde_actuel().value_or(-1), 1000.0);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM \"Factures\" WHERE \"Type_Facture\" = 'ACHAT'")).toInt(),
                 1);   // the fixture's own
    }

    // Each till movement of the purchase and payment roads carries the user
    // the screen gave its controller.
    void mouvements_au_nom_de_l_utilisateur()
    {
        // The controllers are used directly here, since emprunter builds its own and gives them no
        // user.
        AchatController achat;
        achat.set_utilisateur_id(7);
        LigneAchat l;
        l.produit_id = m_produit;
        l.quantite = 1;
        l.unite = QStringLiteral("Unité");
        l.prix_unitaire = 1000;
        const qint64 id = achat.ajouter_achat(m_fournisseur, {l}, std::nullopt, std::nullopt, QStringLiteral("ESPECES"));
        PaiementClientController paiement;
        paiement.set_utilisateur_id(7);
        const auto pid = paiement.enregistrer_paiement(m_client, 2000, QStringLiteral("ESPECES"));
        QVERIFY(pid);
        // The cancellation writes a movement of its own, with the payment's reference followed by
        // "-A", and it too must carry the user.
        QVERIFY(paiement.annuler_paiement(*pid));
        // fond_initial = 0 leaves out the opening fund written by init, and the inner ORDER BY
        // lists the movements as they were written. COALESCE matters because joining with a NULL
        // user gives NULL, which group_concat skips: the movement would vanish from the text
        // instead of showing "aucun".
        QCOMPARE(valeur_sql(QStringLiteral("SELECT group_concat(reference || ':' || COALESCE(utilisateur_id, 'aucun'), ' ')"
                                           " FROM (SELECT * FROM mouvements_caisse WHERE fond_initial = 0 ORDER BY id)"))
                     .toString(),
                 QStringLiteral("ACH-%1:7 PCL-%2:7 PCL-%2-A:7").arg(id).arg(*pid));
        // The purchase itself and its stock entry name the user as a sale
        // does (they once named nobody).
        QCOMPARE(valeur_sql(QStringLiteral("SELECT utilisateur_id FROM \"Factures\" WHERE \"ID_Facture\" = ?"), {id})
                     .toLongLong(),
                 7);
        // All stock entries of this purchase are joined into one text, so a second entry would
        // show up as well as a missing or wrong user.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT group_concat(utilisateur) FROM mouvements_stock WHERE reference = ?"),
                            {QStringLiteral("ACH-%1").arg(id)})
                     .toString(),
                 QStringLiteral("User_7"));
    }
};

QTEST_MAIN(TestRoutesArgent)
#include "tst_routes_argent.moc"
