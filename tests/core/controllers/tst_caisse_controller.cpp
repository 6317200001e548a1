// The cash register: the day of the register, the balance rule (the latest
// fund's day, drawer modes only), refusals, and the cash that sales and
// invoice payments bring into or take out of the till.
#include "core/controllers/caisse_controller.h"
#include "core/controllers/transaction_controller.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/models/mouvement_caisse.h"
#include "core/db/session.h"
#include "core/services/ecriture_caisse.h"
#include "core/services/facture_service/paiement_service.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include <QtTest>

#include <cmath>

using namespace test_support;

namespace {

// A movement recorded at a chosen moment, as an earlier day left it.
void mouvement_le(const QDateTime& quand, const QString& type, double montant, const QString& mode = "ESPECES",
                  bool fond = false)
{
    // The row goes straight through the mapper, past the controller's checks on amount, drawer
    // content and second fund, which is what lets a test set any moment, mode or order it wants. A
    // fund differs from an ordinary movement in two fields here, its motif and the fond_initial
    // flag, and both follow the same argument.
    session_scope([&](Session& s) {
        MouvementCaisse m;
        m.type_mouvement = type;
        m.date = quand;
        m.montant = montant;
        m.motif = fond ? CaisseController::MOTIF_FOND : QStringLiteral("test");
        m.mode_paiement = mode;
        m.fond_initial = fond;
        MouvementCaisse::mapper().insert(s, m);
    });
}

// ISO text (yyyy-MM-dd) is the form in which get_mouvements_par_jour() is given its day.
QString aujourdhui()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

std::vector<MouvementCaisse> tous()
{
    // Sorted by id, so the indexes used in the tests follow the order of insertion: [0] is the
    // first movement written, whatever its date.
    return session_scope([](Session& s) { return MouvementCaisse::mapper().select(s, {}, {}, QStringLiteral("id")); });
}

} // namespace

class TstCaisseController : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function, and around each row of a
    // data-driven one, so no row sees the movements of another and row counts can be checked
    // exactly.
    void init()
    {
        m_db = std::make_unique<TempShopDatabase>();
        // Sales and invoice payments reach the till through this installed writer. It is installed
        // anew for each test because cleanup() takes it away.
        installer_ecrivain_caisse();
    }

    void cleanup()
    {
        // An empty writer replaces the installed one before the database goes, so the order
        // matters: nothing should stay hooked to a database that no longer exists.
        caisse::installer_ecrivain({});
        m_db.reset();
    }

    // The drawer cannot give more than it holds: an exit of 999 999 with
    // 60 000 in it was recorded and the balance read -939 999. Exits in a
    // mode that does not touch the drawer are not bound by it.
    void sortie_au_dela_du_solde_data()
    {
        QTest::addColumn<double>("sortie");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("acceptee");
        // The limit is inclusive: with a fund of 60 000, an exit of 60 000 empties the drawer and
        // passes, while 60 001 is refused.
        QTest::newRow("tout le tiroir") << 60000.0 << "ESPECES" << true;
        QTest::newRow("un franc de trop") << 60001.0 << "ESPECES" << false;
        QTest::newRow("bien au-delà") << 999999.0 << "ESPECES" << false;
        QTest::newRow("mobile money") << 999999.0 << "MOBILE_MONEY" << true;
    }
    void sortie_au_dela_du_solde()
    {
        QFETCH(double, sortie);
        QFETCH(QString, mode);
        QFETCH(bool, acceptee);
        CaisseController c;
        // The fund is itself a movement. That explains the counts below: two rows when the exit is
        // accepted, fund and exit, and one when it is refused.
        QVERIFY(c.initialiser_caisse_jour(60000).succes);
        const ResultatCaisse r = c.sortie_caisse(sortie, QStringLiteral("Retrait"), mode);
        QCOMPARE(r.succes, acceptee);
        QCOMPARE(tous().size(), acceptee ? size_t(2) : size_t(1));
        if (!acceptee) {
            QVERIFY2(r.message.startsWith(QStringLiteral("La caisse ne contient que 60 000 FCFA")), qPrintable(r.message));
            // A refusal must leave the balance where the fund put it, not only return a failure.
            QCOMPARE(c.get_solde_actuel(), 60000.0);
        }
    }

    // A validated closing is kept with its figures, observations and user,
    // and read back as the day's closing; a counted cash below 0 is refused.
    void cloture_gardee()
    {
        // No movement is recorded in this test, yet a theoretical balance of 60 000 is accepted:
        // the closing keeps the figure its caller passes and does not hold it against the drawer.
        CaisseController c;
        c.set_utilisateur_id(7);
        const QDate jour = QDate::currentDate();
        QVERIFY(!c.get_cloture_du_jour(jour));
        // The refused attempt comes first, on the same day, so the accepted closing that follows
        // also shows that a refusal does not block the day.
        QVERIFY(!c.cloturer_caisse(jour, 60000, -1, QString(), QStringLiteral("Awa")).succes);
        const ResultatCaisse r = c.cloturer_caisse(jour, 60000, 59500, QStringLiteral("  Billet déchiré "), QStringLiteral("Awa"));
        QVERIFY2(r.succes, qPrintable(r.message));
        const std::optional<ClotureCaisse> cl = c.get_cloture_du_jour(jour);
        QVERIFY(cl);
        QCOMPARE(cl->solde_theorique, 60000.0);
        QCOMPARE(cl->solde_reel, 59500.0);
        // The gap is counted minus theoretical: 59 500 - 60 000 = -500, so a negative value means
        // that cash is missing.
        QCOMPARE(cl->ecart, -500.0);
        // Observations lose their outer blanks before they are stored; the inner one stays.
        QCOMPARE(cl->observations, QStringLiteral("Billet déchiré"));
        QCOMPARE(cl->operateur, QStringLiteral("Awa"));
        // The user id comes from set_utilisateur_id(), the operator's name from the call. They are
        // two separate fields, and neither is derived from the other.
        QCOMPARE(cl->utilisateur_id, std::optional<qint64>(7));
        QCOMPARE(cl->date.date(), jour);
        QVERIFY(!c.get_cloture_du_jour(jour.addDays(-1)));
    }

    // A closing takes the days the shop's other events take: 2000 to next
    // year; outside, it is refused with the day named and nothing is kept.
    void date_de_cloture_data()
    {
        QTest::addColumn<QDate>("jour");
        QTest::addColumn<bool>("acceptee");
        // The upper bound moves with the clock, so the rows near it are computed. For a current
        // year N, the last day of N + 1 passes and the first day of N + 2 does not; the two rows
        // sit on either side of the limit.
        const int annee = QDate::currentDate().year();
        QTest::newRow("9999-12-31") << QDate(9999, 12, 31) << false;
        QTest::newRow("1999-12-31") << QDate(1999, 12, 31) << false;
        QTest::newRow("dans deux ans") << QDate(annee + 2, 1, 1) << false;
        QTest::newRow("2000-01-01") << QDate(2000, 1, 1) << true;
        QTest::newRow("l'an prochain") << QDate(annee + 1, 12, 31) << true;
    }
    void date_de_cloture()
    {
        QFETCH(QDate, jour);
        QFETCH(bool, acceptee);
        CaisseController c;
        const ResultatCaisse r = c.cloturer_caisse(jour, 1000, 1000, QString(), QStringLiteral("Awa"));
        QCOMPARE(r.succes, acceptee);
        // The lookup is made with the refused dates too: it has to answer "no closing" for them,
        // not fail.
        QCOMPARE(c.get_cloture_du_jour(jour).has_value(), acceptee);
        if (!acceptee)
            QVERIFY2(r.message.startsWith(QStringLiteral("Date de la clôture refusée (%1) : Année invalide. Doit être "
                                                         "entre 2000 et %2")
                                              .arg(jour.toString(QStringLiteral("dd/MM/yyyy")))
                                              .arg(QDate::currentDate().year() + 1)),
                     qPrintable(r.message));
    }

    void journee_de_la_caisse()
    {
        CaisseController c;
        c.set_utilisateur_id(4);
        // A day without movements gives zero totals and an empty list, so a caller needs no
        // special case for it.
        const ResumeCaisseJour vide = c.get_mouvements_par_jour(aujourdhui());
        QCOMPARE(vide.total_entrees, 0.0);
        QCOMPARE(vide.nb_sorties, 0);
        QVERIFY(vide.mouvements.empty());

        QVERIFY(c.initialiser_caisse_jour(50000).succes);
        const ResultatCaisse entree = c.entree_caisse(2000, QStringLiteral("Appoint"));
        QVERIFY(entree.succes);
        QCOMPARE(entree.message, QStringLiteral("Entrée de 2 000 FCFA enregistrée."));
        QVERIFY(c.sortie_caisse(500, QStringLiteral("Sachets")).succes);
        // Money that never enters the drawer: in the day, not in the balance.
        QVERIFY(c.entree_caisse(7000, QStringLiteral("Virement client"), QStringLiteral("BANQUE")).succes);

        const ResumeCaisseJour jour = c.get_mouvements_par_jour(aujourdhui());
        // The day's entries include the fund and every mode: 50 000 + 2 000 + 7 000 = 59 000, in
        // three movements.
        QCOMPARE(jour.total_entrees, 59000.0);
        QCOMPARE(jour.nb_entrees, 3);
        QCOMPARE(jour.total_sorties, 500.0);
        QCOMPARE(jour.nb_sorties, 1);
        QCOMPARE(jour.mouvements.size(), size_t(4));
        // The balance keeps to the drawer: 50 000 + 2 000 - 500 = 51 500. The 7 000 paid by bank
        // is left out, which is why this is not 59 000 - 500.
        QCOMPARE(c.get_solde_actuel().value(), 51500.0);

        const auto historique = c.get_historique(10);
        QCOMPARE(historique.size(), size_t(4));
        QCOMPARE(historique[0].mode_paiement, QStringLiteral("BANQUE"));     // newest first
        QCOMPARE(historique[1].type_mouvement, QStringLiteral("SORTIE"));
        // With four movements and the newest first, index 3 is the fund and index 2 the 2 000
        // entry. The fund carries the user set on the controller before it was recorded.
        QCOMPARE(historique[3].utilisateur_id, std::optional<qint64>(4));
        const QVariantMap fond = CaisseController::mouvement_to_dict(historique[3]);
        QCOMPARE(fond.value("type").toString(), QStringLiteral("ENTREE"));
        // The map holds the date as text, not as a QDateTime, so its readers must not expect a
        // date type.
        QCOMPARE(fond.value("date").typeId(), QMetaType::QString);
        QVERIFY(fond.value("fond_initial").toBool());
        QVERIFY(!CaisseController::mouvement_to_dict(historique[2]).value("fond_initial").toBool());
    }

    void regle_du_solde()
    {
        CaisseController c;
        // Yesterday at 9:00 is the anchor; the other moments are offsets from it, so the scenario
        // keeps its shape on whatever day it runs.
        const QDateTime hier = QDateTime(QDate::currentDate().addDays(-1), QTime(9, 0));
        // No fund ever: every drawer movement counts.
        mouvement_le(hier.addDays(-3), "ENTREE", 1000);
        // CREDIT_PARTIEL touches the drawer as ESPECES does, MOBILE_MONEY does not: 1 000 - 300 =
        // 700, and the 999 is ignored.
        mouvement_le(hier.addDays(-3), "SORTIE", 300, "CREDIT_PARTIEL");
        mouvement_le(hier.addDays(-3), "ENTREE", 999, "MOBILE_MONEY");
        QCOMPARE(c.get_solde_actuel().value(), 700.0);

        // Yesterday: a cash sale at 8:00 before the fund typed at 9:00 still counts.
        mouvement_le(hier.addSecs(-3600), "ENTREE", 2500);
        // Once a fund exists, the count starts at the beginning of its day, not at its hour: 2 500
        // + 20 000 - 1 500 = 21 000. The 700 of the earlier days is dropped.
        mouvement_le(hier, "ENTREE", 20000, "ESPECES", true);
        mouvement_le(hier.addSecs(3600), "SORTIE", 1500);
        QCOMPARE(c.get_solde_actuel().value(), 21000.0);
        // At 9:30 the 10:00 exit has not happened yet: 2 500 + 20 000 = 22 500.
        QCOMPARE(c.get_solde_au(hier.addSecs(1800)).value(), 22500.0);
        // At 8:30 the fund is still to come, so it must not act backwards: the older 700 plus the
        // 2 500 sale gives 3 200.
        QCOMPARE(c.get_solde_au(hier.addSecs(-1800)).value(), 3200.0);   // before that fund: the older rule

        // Today's fund restarts the balance.
        QVERIFY(c.initialiser_caisse_jour(30000, QStringLiteral("Fond du lundi")).succes);
        // Yesterday's 21 000 is not carried over; adding it would give 51 000.
        QCOMPARE(c.get_solde_actuel().value(), 30000.0);
        // This fund has a motif of its own, so it can only be recognised by its flag. Code that
        // looked for MOTIF_FOND would miss it.
        QVERIFY(CaisseController::mouvement_to_dict(c.get_historique(1)[0]).value("fond_initial").toBool());
    }

    void refus_et_lectures_sans_exception()
    {
        CaisseController c;
        // NaN needs its own case because every ordered comparison with it is false: a test such as
        // "montant <= 0" lets it through. Infinity passes that test too.
        for (double montant : {0.0, -5.0, std::nan(""), double(INFINITY)})
            QVERIFY(!c.entree_caisse(montant, QStringLiteral("x")).succes);
        QVERIFY(c.initialiser_caisse_jour(1000).succes);
        const ResultatCaisse second = c.initialiser_caisse_jour(2000);
        QVERIFY(!second.succes);
        QCOMPARE(second.message, QStringLiteral("La caisse initiale du jour est déjà enregistrée."));
        // One row in all: neither the four refused entries nor the second fund left anything
        // behind, and the first fund was not overwritten.
        QCOMPARE(tous().size(), size_t(1));

        // A long motif must come back whole, all 45 characters of it.
        const QString motif(45, QLatin1Char('m'));
        QVERIFY(c.sortie_caisse(100, motif).succes);
        QVERIFY(c.sortie_caisse(100, QStringLiteral("Fournisseur"), QStringLiteral("ESPECES"), QStringLiteral("FOUR-7")).succes);
        QCOMPARE(tous()[1].motif, motif);
        // Without a reference the field reads back as empty text; index 0 is the fund, so the two
        // exits are at 1 and 2.
        QCOMPARE(tous()[1].reference, QString(QLatin1String("")));
        QCOMPARE(tous()[2].reference, QStringLiteral("FOUR-7"));

        for (int i = 0; i < 9; ++i)
            QVERIFY(c.entree_caisse(10 + i, QStringLiteral("e%1").arg(i)).succes);
        // Twelve movements exist by now: one fund, two exits and nine entries of 10 to 18. The
        // limit keeps the ten newest, so the list starts with 18 and the fund and first exit fall
        // out.
        const auto dix = c.get_historique(10);
        QCOMPARE(dix.size(), size_t(10));
        QCOMPARE(dix[0].montant, 18.0);
        // A day not written in ISO form gives an empty day instead of an error.
        QCOMPARE(c.get_mouvements_par_jour(QStringLiteral("07/03/2025")).mouvements.size(), size_t(0));

        // With its table gone, every read and write of the till fails at the database. Reads must
        // then come back empty and the write must return a message, without an exception reaching
        // the caller. The next init() builds a new database, so the loss stays in this test.
        session_scope([](Session& s) { s.exec(QStringLiteral("DROP TABLE mouvements_caisse")); });
        QVERIFY(!c.get_solde_actuel());   // no value, never a 0 the page would show
        QVERIFY(c.get_historique().empty());
        QVERIFY(c.get_mouvements_par_jour(aujourdhui()).mouvements.empty());
        const ResultatCaisse echec = c.entree_caisse(100, QStringLiteral("x"));
        QVERIFY(!echec.succes);
        QVERIFY(echec.message.contains(QStringLiteral("le mouvement de caisse n'a pas été enregistré")));
    }

    void ventes_dans_la_caisse_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("paye");
        QTest::addColumn<double>("entree");      // 0: no till movement
        // The sale is 72 units at 150, so 10 800. The customer hands over 15 000 but 4 200 goes
        // back as change, and the till takes the price, not the sum handed over. In partial credit
        // only the 4 000 paid now enters.
        QTest::newRow("especes avec monnaie") << "ESPECES" << 15000.0 << 10800.0;
        QTest::newRow("banque") << "BANQUE" << 10800.0 << 0.0;
        QTest::newRow("credit") << "CREDIT" << 0.0 << 0.0;
        QTest::newRow("credit partiel") << "CREDIT_PARTIEL" << 4000.0 << 4000.0;
    }

    void ventes_dans_la_caisse()
    {
        QFETCH(QString, mode);
        QFETCH(double, paye);
        QFETCH(double, entree);
        qint64 produit = 0;
        session_scope([&](Session& s) { produit = creer_produit_avec_sous_unites(s, 500.0).id; });
        // Inserted before Awa, so that the sale is made to a customer who is not the first in the
        // table.
        inserer_client(QStringLiteral("Client divers"));
        const qint64 client = inserer_client(QStringLiteral("Awa"));
        VenteController v(3);
        v.id_client = client;
        v.ajouter_produit(produit, QStringLiteral("Riz"), QString(), 72, QStringLiteral("Unité"), 150);
        InfosPaiement p;
        p.mode = mode;
        p.montant = paye;
        const auto facture = v.valider_vente(p);
        QVERIFY(facture);
        const auto mouvements = tous();
        // The zero comes unchanged from the data row, so the exact comparison holds. The sale
        // itself has succeeded by this point: no movement is the expected result, not a failure.
        if (entree == 0.0) {
            QVERIFY(mouvements.empty());
            return;
        }
        QCOMPARE(mouvements.size(), size_t(1));
        QCOMPARE(mouvements[0].montant, entree);
        QCOMPARE(mouvements[0].type_mouvement, QStringLiteral("ENTREE"));
        // The reference ties the movement to its invoice, and the user is the 3 given to the sale
        // controller's constructor.
        QCOMPARE(mouvements[0].reference, QStringLiteral("VTE-%1").arg(*facture));
        QCOMPARE(mouvements[0].utilisateur_id, std::optional<qint64>(3));
    }

    void paiements_de_factures_dans_la_caisse()
    {
        const qint64 client = inserer_client(QStringLiteral("Awa"), 5000);
        const qint64 vente = inserer_facture(QStringLiteral("VENTE"), 5000, 0, QStringLiteral("2025-03-07 10:00:00"), client);
        const qint64 fournisseur = inserer_fournisseur(QStringLiteral("Grossiste"), 8000);
        const qint64 achat =
            inserer_facture(QStringLiteral("ACHAT"), 8000, 0, QStringLiteral("2025-03-07 10:00:00"), {}, fournisseur);
        auto& service = PaiementFactureService::get_instance();
        // Called without a mode, a payment counts as cash. This one has to come first: it puts
        // into the drawer the 2 000 from which the supplier is paid.
        QVERIFY(service.payer_facture_client(vente, 2000).success());
        QVERIFY(service.payer_facture_client(vente, 1000, QStringLiteral("MOBILE_MONEY")).success());
        QVERIFY(service.payer_facture_fournisseur(achat, 1500).success());   // of the 2 000 in the drawer
        QVERIFY(service.payer_facture_fournisseur(achat, 1000, QStringLiteral("BANQUE")).success());
        const auto m = tous();
        // Four payments succeed but only the two in cash leave a movement; mobile money and bank
        // settle their invoice without touching the till.
        QCOMPARE(m.size(), size_t(2));
        QCOMPARE(m[0].type_mouvement, QStringLiteral("ENTREE"));
        QCOMPARE(m[0].montant, 2000.0);
        QCOMPARE(m[1].type_mouvement, QStringLiteral("SORTIE"));
        // The number after FOUR- is the supplier's key, not the invoice's.
        QCOMPARE(m[1].reference, QStringLiteral("FOUR-%1").arg(fournisseur));
        // 2 000 in and 1 500 out leave 500.
        QCOMPARE(CaisseController().get_solde_actuel().value(), 500.0);
    }

    // What was recorded is read back after the database layer restarts,
    // also by a controller whose statements belonged to the old connection.
    void survit_au_redemarrage()
    {
        // This controller is kept alive across the restart on purpose, and it is used before it,
        // so that whatever it holds from the old connection really exists.
        CaisseController c;
        QVERIFY(c.initialiser_caisse_jour(10000).succes);
        QVERIFY(c.sortie_caisse(2500, QStringLiteral("Transport")).succes);
        QCOMPARE(c.get_solde_actuel().value(), 7500.0);
        TransactionController t;
        // The transaction is kept apart from the till: although it is in cash, its 900 changes
        // neither the 7 500 balance nor the two movements of the history.
        QVERIFY(t.ajouter_transaction({{"type_transaction", "recette"}, {"categorie", "Ventes"}, {"montant", 900},
                                       {"mode_paiement", "ESPECES"}}));

        // The same database file is opened again; only the layer above it restarts, so the figures
        // must be those from before.
        get_manager().init();
        QCOMPARE(c.get_solde_actuel().value(), 7500.0);
        QCOMPARE(CaisseController().get_historique().size(), size_t(2));
        QCOMPARE(TransactionController().get_solde_total(), 900.0);
    }

private:
    // Held by pointer because init() creates a new database for each test and cleanup() destroys
    // it; the signals below last as long as the test object.
    std::unique_ptr<TempShopDatabase> m_db;
    ProcessSignals m_signaux;
};

QTEST_GUILESS_MAIN(TstCaisseController)
#include "tst_caisse_controller.moc"
