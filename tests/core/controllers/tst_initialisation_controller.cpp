// The books' opening: balances totalled and checked, one balanced "OD" entry
// stored as "OUV-<n>" in the shop file and the shared engine, replaced as a
// whole (reversal and new opening) when the books are set up again, and
// nothing stored on any refusal; on the accounts the day's postings take.
#include "comptabilite_pelvor/etats/bilan.h"
#include "comptabilite_pelvor/paiement/tresorerie.h"
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/controllers/initialisation_controller.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/evenements_boutique.h"
#include "support/fixtures_factures.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QtTest>


namespace {

// Capital goes to the credit side, the till and the bank to the debit side, so soldes(1000000,
// 400000, 600000) balances at 1,000,000. The customer and supplier balances are not parameters:
// they keep the struct's defaults until a test sets them, as une_journee_apres_l_ouverture does.
SoldesOuverture soldes(qint64 capital, qint64 caisse, qint64 banque = 0, QList<CompteOuverture> autres = {})
{
    SoldesOuverture s;
    s.capital = capital;
    s.caisse = caisse;
    s.banque = banque;
    // The list was taken by value, so it can be moved into the result without a second copy.
    s.autres = std::move(autres);
    return s;
}

// Counts the whole table, whatever the journal or piece. After a refusal on emptied books, 0
// therefore shows that no entry of any kind was stored.
int nombre_ecritures()
{
    return session_scope([](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM ecritures"));
        // A query stands before its first row until next() is called. COUNT(*) gives one row even
        // on an empty table, so the result need not be tested.
        q.next();
        return q.value(0).toInt();
    });
}

// (compte, debit, credit) of the stored entry, in line order.
QStringList lignes_piece(const QString& piece)
{
    // A piece that is not stored gives an empty list, so comparing with the expected lines also
    // proves that the entry exists.
    return session_scope([&](Session& s) {
        QStringList lignes;
        // The inner join starts from the entry's lines: an entry stored without lines would look
        // the same as a missing one. The piece is bound as a value, not pasted into the SQL text.
        QSqlQuery q = s.exec(QStringLiteral("SELECT e.journal, l.compte, l.debit, l.credit FROM ecritures e JOIN "
                                            "lignes_ecriture l ON l.ecriture_id = e.id WHERE e.piece = ? ORDER BY l.id"),
                             {piece});
        // Amounts go through toLongLong so that they read as whole numbers: a debit of 1,000,000
        // on the till becomes "OD 571 1000000/0".
        while (q.next())
            lignes << QStringLiteral("%1 %2 %3/%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                      QString::number(q.value(2).toLongLong()),
                                                      QString::number(q.value(3).toLongLong()));
        return lignes;
    });
}

} // namespace

// The database and the signals live for the whole run, while the books are rebuilt before every
// test and data row. Members are destroyed in reverse order of declaration, so the books go before
// the signals and the database; keep that order when adding one.
class TstInitialisationController : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    // Created after the database and before the books, in initTestCase as in the order of the
    // members.
    std::unique_ptr<ProcessSignals> m_signals;
    std::unique_ptr<test_support::LivresBoutique> m_livres;

    // The books empty, and no shop event a new start would post.
    void vider_livres()
    {
        // The shop's own rows must go before the books are rebuilt below. A sale left by the
        // previous test could otherwise be posted at the new start and add to the balances and
        // entry counts the next test expects.
        test_support::vider_tables({"Factures", "Lignes_Facture", "reglements_factures", "paiements_clients",
                                    "parts_paiements_clients", "paiements_fournisseurs", "mouvements_caisse",
                                    "mouvements_stock"});
        // The lines go before the entries they point to through ecriture_id, so no line is left
        // without its entry at any moment.
        session_scope([](Session& s) {
            s.exec(QStringLiteral("DELETE FROM lignes_ecriture"));
            s.exec(QStringLiteral("DELETE FROM ecritures"));
        });
        // The old books are destroyed first. With the assignment alone, the new ones would be
        // built while the old ones were still alive on the same database.
        m_livres.reset();
        m_livres = std::make_unique<test_support::LivresBoutique>();
    }

private slots:
    // Runs once, before the first init(). The books built here are replaced at once by
    // vider_livres, which finds the database and the signals already in place.
    void initTestCase()
    {
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signals = std::make_unique<ProcessSignals>();
        m_livres = std::make_unique<test_support::LivresBoutique>();
    }

    // Lets the books go while the database and the signals are still there.
    void cleanupTestCase() { m_livres.reset(); }

    // Qt Test calls this before each data row too, not just before each test function, so one row
    // of refus() cannot leave entries for the next.
    void init() { vider_livres(); }

    // The debit and credit columns hold the expected totals. The difference has no column:
    // verification() derives it from these two.
    void verification_data()
    {
        QTest::addColumn<SoldesOuverture>("entree");
        QTest::addColumn<qint64>("debit");
        QTest::addColumn<qint64>("credit");
        QTest::addColumn<bool>("equilibre");
        QTest::addColumn<QStringList>("erreurs");

        // Nothing on either side counts as balanced and gives no message here. The refusal of an
        // all-zero opening comes later, in initialiser_comptabilite, and is covered by refus().
        QTest::newRow("vide") << SoldesOuverture{} << qint64(0) << qint64(0) << true << QStringList{};
        // A negative balance is left out of the totals rather than subtracted: the credit is 0,
        // not -500,000. The books then look balanced, and the sign message is the one thing that
        // reports the mistake.
        QTest::newRow("capital négatif") << soldes(-500000, 0) << qint64(0) << qint64(0) << true
                                         << QStringList{QStringLiteral("Le capital social ne peut pas être négatif")};
        // The message gives the gap without its sign, 400,000, while the difference field keeps
        // it: 600,000 - 1,000,000 = -400,000.
        QTest::newRow("déséquilibre") << soldes(1000000, 600000) << qint64(600000) << qint64(1000000) << false
                                      << QStringList{QStringLiteral(
                                             "Soldes déséquilibrés: Débit=600,000, Crédit=1,000,000, Différence=400,000")};
        // The till and the bank add up on the debit side: 400,000 + 600,000 meets the capital of
        // 1,000,000.
        QTest::newRow("trois clés") << soldes(1000000, 400000, 600000) << qint64(1000000) << qint64(1000000) << true
                                    << QStringList{};
        // The side is compared with its case: "debit" in lower case is not "DEBIT" and the 50,000
        // lands on the credit side, where it balances the till's 50,000. The missing label raises
        // no message.
        QTest::newRow("sens en minuscules au crédit")
            << soldes(0, 50000, 0, {CompteOuverture{QStringLiteral("4011"), QString(), 50000, QStringLiteral("debit")}})
            << qint64(50000) << qint64(50000) << true << QStringList{};
        // An overdrawn bank left out would make a "balanced" opening of
        // wrong figures: it is refused.
        QTest::newRow("banque à découvert") << soldes(950000, 1000000, -50000) << qint64(1000000) << qint64(950000)
                                            << false
                                            << QStringList{QStringLiteral("Le solde Banque ne peut pas être négatif"),
                                                           QStringLiteral("Soldes déséquilibrés: Débit=1,000,000, "
                                                                          "Crédit=950,000, Différence=50,000")};
        // An account absent from the chart still counts in the totals: two lines of 1,000 on the
        // debit side meet the capital of 2,000. Messages are given per line, so the same code used
        // twice is reported twice.
        const CompteOuverture inconnu{QStringLiteral("9999999"), QStringLiteral("Inconnu"), 1000, QStringLiteral("DEBIT")};
        QTest::newRow("code absent sur deux lignes")
            << soldes(2000, 0, 0, {inconnu, inconnu}) << qint64(2000) << qint64(2000) << true
            << QStringList{QStringLiteral("Le compte 9999999 n'existe pas dans le plan comptable"),
                           QStringLiteral("Le compte 9999999 n'existe pas dans le plan comptable")};
    }

    // Checks the three steps on the same input: totals, balance, then messages. The first two are
    // static and need no controller; the third goes through an instance.
    void verification()
    {
        QFETCH(SoldesOuverture, entree);
        QFETCH(qint64, debit);
        QFETCH(qint64, credit);
        QFETCH(bool, equilibre);
        QFETCH(QStringList, erreurs);
        InitialisationController controleur;
        // The pair holds the debit first and the credit second.
        const auto totaux = InitialisationController::calculer_totaux_soldes(entree);
        QCOMPARE(totaux.first, debit);
        QCOMPARE(totaux.second, credit);
        const auto e = InitialisationController::verifier_equilibre(entree);
        QCOMPARE(e.est_equilibre, equilibre);
        // The difference is signed, debit minus credit, so it is negative when the capital is
        // larger than what the debit side holds.
        QCOMPARE(e.difference, debit - credit);
        // The whole list is compared, so the order of the messages counts: in the overdrawn bank
        // row the sign message comes before the imbalance.
        QCOMPARE(controleur.valider_soldes(entree), erreurs);
    }

    void ouverture_stockee_et_relue()
    {
        InitialisationController controleur;
        // A spy records only what is emitted after it is attached, so the three are set up before
        // the call.
        QSignalSpy progression(controleur.signaux(), &InitialisationSignals::progression);
        QSignalSpy etapes(controleur.signaux(), &InitialisationSignals::etape_validee);
        QSignalSpy termine(&controleur, &InitialisationController::initialisation_terminee);
        // The first of January of the current year keeps the date out of the closed years that
        // other tests create, and gives an exercise whose code is the year.
        const QDate debut(QDate::currentDate().year(), 1, 1);

        QVERIFY2(controleur.initialiser_comptabilite(debut, soldes(1000000, 1000000)),
                 qPrintable(controleur.derniere_erreur()));
        QVERIFY(controleur.est_initialise());
        // The capital's credit line comes first, then the till's debit. The bank balance is 0 and
        // produces no line at all.
        QCOMPARE(lignes_piece(QStringLiteral("OUV-1")),
                 (QStringList{QStringLiteral("OD 1013 0/1000000"), QStringLiteral("OD 571 1000000/0")}));
        QStringList pourcentages;
        // Each recorded signal is a list of arguments, of which the first is the percentage.
        // Joined into one string, the values check both the steps and their order.
        for (const QList<QVariant>& p : progression)
            pourcentages << p.at(0).toString();
        QCOMPARE(pourcentages.join(QLatin1Char(',')), QStringLiteral("10,20,30,40,60,70,85,100"));
        QStringList noms;
        for (const QList<QVariant>& p : etapes)
            noms << p.at(0).toString();
        // The balance is checked before the exercise and the engine are touched, and
        // "ecriture_enregistree" is announced last. A step added or moved in the controller must
        // be reflected here.
        QCOMPARE(noms, (QStringList{QStringLiteral("verification_equilibre"), QStringLiteral("création_exercice"),
                                    QStringLiteral("création_moteur"), QStringLiteral("construction_lignes"),
                                    QStringLiteral("verification_finale"), QStringLiteral("ecriture_enregistree")}));
        // Exactly one end signal for one opening; its single argument carries the result read
        // below.
        QCOMPARE(termine.size(), 1);
        const auto resultat = termine.at(0).at(0).value<ResultatInitialisation>();
        QCOMPARE(resultat.exercice, QString::number(debut.year()));
        QCOMPARE(resultat.total_debit, qint64(1000000));

        // In the shared engine at once, and read back by a new start.
        namespace paiement = comptabilite_pelvor::paiement;
        // Read from the engine that was already running, with no reload: the opening must be
        // posted there as well as in the file.
        QCOMPARE(paiement::solde_tresorerie(m_livres->integration().moteur(), QStringLiteral("571")), qint64(1000000));
        // Dropping and rebuilding the books stands for a new start. The till must read 1,000,000
        // again: 0 would mean that the opening was not stored, 2,000,000 that it was posted twice.
        m_livres.reset();
        m_livres = std::make_unique<test_support::LivresBoutique>();
        QCOMPARE(paiement::solde_tresorerie(m_livres->integration().moteur(), QStringLiteral("571")), qint64(1000000));
        QCOMPARE(InitialisationController::ouverture_en_place(m_livres->integration().stockage()),
                 std::optional<QString>(QStringLiteral("OUV-1")));
    }

    // Set up again: the standing opening is reversed and the new one stored
    // together, so the books hold the second's balances only.
    void deuxieme_ouverture_remplace_la_premiere()
    {
        const QDate debut(QDate::currentDate().year(), 1, 1);
        // A separate controller makes each attempt, so the second has to find the standing opening
        // in the books and not in the first one's members.
        InitialisationController premier;
        QVERIFY(premier.initialiser_comptabilite(debut, soldes(1000000, 1000000)));
        InitialisationController second;
        QVERIFY2(second.initialiser_comptabilite(debut, soldes(700000, 200000, 500000)),
                 qPrintable(second.derniere_erreur()));
        // The reversal takes the original piece name with "-A" and the same lines with their sides
        // swapped, so the two entries cancel on every account they touch.
        QCOMPARE(lignes_piece(QStringLiteral("OUV-1-A")),
                 (QStringList{QStringLiteral("OD 1013 1000000/0"), QStringLiteral("OD 571 0/1000000")}));
        auto& moteur = m_livres->integration().moteur();
        // Three entries add up on the till: 1,000,000 - 1,000,000 + 200,000 = 200,000. Without the
        // reversal it would read 1,200,000.
        QCOMPARE(moteur.calculer_solde_compte(QStringLiteral("571")), qint64(200000));
        QCOMPARE(moteur.calculer_solde_compte(QStringLiteral("5211")), qint64(500000));
        QCOMPARE(moteur.calculer_solde_compte(QStringLiteral("1013")), qint64(700000));   // a liability reads credit minus debit
        QCOMPARE(InitialisationController::ouverture_en_place(m_livres->integration().stockage()),
                 std::optional<QString>(QStringLiteral("OUV-2")));

        // A third one refused (a closed year) leaves the second standing.
        comptabilite_pelvor::modeles::Exercice clos(QStringLiteral("2020"), QDate(2020, 1, 1), QDate(2020, 12, 31));
        // Marked closed before it is handed to the books, so the exercise is already closed when
        // the third attempt meets it.
        clos.cloture = true;
        m_livres->integration().creer_exercice(clos);
        InitialisationController troisieme;
        // The balances are equal and the date falls inside 2020, so the closed year is the reason
        // for the refusal.
        QVERIFY(!troisieme.initialiser_comptabilite(QDate(2020, 6, 1), soldes(5000, 5000)));
        QCOMPARE(InitialisationController::ouverture_en_place(m_livres->integration().stockage()),
                 std::optional<QString>(QStringLiteral("OUV-2")));
        // OUV-1, its reversal OUV-1-A and OUV-2. A refused attempt that had already reversed the
        // second opening would make it 4.
        QCOMPARE(nombre_ecritures(), 3);
    }

    // A day tried as a new user: the opening, then sales, purchases and
    // payments in every mode. Each kind of money and of third party stands on
    // one account, the opening's and the day's alike, on its side of the
    // balance sheet.
    void une_journee_apres_l_ouverture()
    {
        // The opening balances once the two third-party amounts are set: 148,000 + 500,000 +
        // 30,000 on the debit side, 658,000 + 20,000 on the credit side, 678,000 each.
        SoldesOuverture ouverture = soldes(658000, 148000, 500000);
        ouverture.clients = 30000;
        ouverture.fournisseurs = 20000;
        InitialisationController controleur;
        QVERIFY2(controleur.initialiser_comptabilite(QDate(QDate::currentDate().year(), 1, 1), ouverture),
                 qPrintable(controleur.derniere_erreur()));

        const test_support::Boutique b = test_support::Boutique::preparer();
        // The sale's number is tested as a truth value, so 0 means that it was not recorded.
        QVERIFY(b.vendre(50000, QStringLiteral("ESPECES")));
        QVERIFY(b.vendre(40000, QStringLiteral("BANQUE")));
        QVERIFY(b.vendre(10000, QStringLiteral("MOBILE_MONEY")));
        // Nothing is paid on this sale, so the full 30,000 joins the 30,000 the customers owed at
        // the opening. The number is kept for the payment below.
        const qint64 credit = b.vendre(30000, QStringLiteral("CREDIT"), 0);
        QVERIFY(credit);
        // Also unpaid: the 60,000 is owed to the supplier until the bank payment below takes
        // 25,000 off.
        const qint64 achat = b.acheter(60000, QStringLiteral("CREDIT"), 0);
        QVERIFY(achat);
        QVERIFY(b.acheter(20000, QStringLiteral("ESPECES")));
        QVERIFY(b.payer_client(10000, credit));
        QVERIFY(b.payer_fournisseur(achat, 25000, QStringLiteral("BANQUE")));

        auto& livres = m_livres->integration();
        const auto totaux = livres.moteur().totaux_par_compte(std::nullopt);
        // Lists the accounts that start with the given digits and have moved on either side. An
        // account whose debit and credit are both 0 is skipped, but one whose movements cancel out
        // is still listed.
        auto comptes_du_groupe = [&](const QString& groupe) {
            QStringList codes;
            for (auto it = totaux.cbegin(); it != totaux.cend(); ++it)
                if (it.key().startsWith(groupe) && (it->debit != 0 || it->credit != 0))
                    codes << it.key();
            // Sorted so that the comparison does not depend on the order of the container.
            codes.sort();
            return codes;
        };
        // If the opening used one till account and the day's sales another, two codes would come
        // back here. The same holds for the groups below.
        QCOMPARE(comptes_du_groupe(QStringLiteral("57")), QStringList{QStringLiteral("571")});
        QCOMPARE(comptes_du_groupe(QStringLiteral("52")), QStringList{QStringLiteral("5211")});
        QCOMPARE(comptes_du_groupe(QStringLiteral("55")), QStringList{QStringLiteral("552")});
        // No account of this group may have moved at all, even with movements that cancel out.
        QCOMPARE(comptes_du_groupe(QStringLiteral("58")), QStringList{});
        QCOMPARE(comptes_du_groupe(QStringLiteral("41")), QStringList{QStringLiteral("411")});
        QCOMPARE(comptes_du_groupe(QStringLiteral("40")), QStringList{QStringLiteral("401")});

        const comptabilite_pelvor::etats::Bilan bilan = livres.get_bilan(std::nullopt);
        // Returns no value when the code is absent from the section, which is not the same as a
        // line with a balance of 0.
        auto solde = [](const comptabilite_pelvor::etats::PartieBilan& partie, const QString& code) {
            for (const auto& l : partie.sections)
                if (l.code == code)
                    return std::optional<qint64>(l.solde);
            return std::optional<qint64>();
        };
        const auto& actif = bilan.actif.actif_circulant;
        const auto& dettes = bilan.passif.dettes;
        // The opening, plus the cash sale, less the cash purchase, plus the customer's payment:
        // 188,000.
        QCOMPARE(solde(actif, QStringLiteral("571")), std::optional<qint64>(148000 + 50000 - 20000 + 10000));
        // The opening plus the sale paid by bank, less the payment to the supplier: 515,000.
        QCOMPARE(solde(actif, QStringLiteral("5211")), std::optional<qint64>(500000 + 40000 - 25000));
        QCOMPARE(solde(actif, QStringLiteral("552")), std::optional<qint64>(10000));
        QCOMPARE(solde(actif, QStringLiteral("411")), std::optional<qint64>(30000 + 30000 - 10000));
        // The opening debt plus the unpaid purchase, less the 25,000 paid: 55,000. The purchase
        // paid in cash leaves nothing here.
        QCOMPARE(solde(dettes, QStringLiteral("401")), std::optional<qint64>(20000 + 60000 - 25000));
        // The optional itself is tested, so a line with a balance of 0 among the debts would also
        // fail. The code is passed as the message to show which account broke the rule.
        for (const char* code : {"571", "5711", "5211", "552", "411", "4111"})
            QVERIFY2(!solde(dettes, QString::fromLatin1(code)), code);
        // The assets and the liabilities must still meet after the whole day, not just the
        // accounts checked above.
        QCOMPARE(bilan.totaux.difference, qint64(0));
    }

    void refus_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<SoldesOuverture>("entree");
        QTest::addColumn<QString>("debut_message");
        const QDate janvier(QDate::currentDate().year(), 1, 1);
        QTest::newRow("tout à zéro") << janvier << SoldesOuverture{} << QStringLiteral("Une écriture");
        // The debit of 500 is lower than the capital of 1,000, and the start of the message shows
        // that the balance check refused it.
        QTest::newRow("déséquilibré") << janvier << soldes(1000, 500) << QStringLiteral("❌ SOLDES DÉSÉQUILIBRÉS !");
        QTest::newRow("code inconnu")
            << janvier
            << soldes(1000, 0, 0, {CompteOuverture{QStringLiteral("9999999"), QString(), 1000, QStringLiteral("DEBIT")}})
            << QStringLiteral("Le compte 9999999");
        // With the -1 left out, the totals meet at 1,000 and the books look balanced, so the sign
        // check is what has to refuse them.
        QTest::newRow("négatif") << janvier << soldes(1000, 1000, -1) << QStringLiteral("Le solde Banque");
        // Balances that would be accepted in an open year: the date inside 2021 is what makes this
        // row fail.
        QTest::newRow("exercice clos") << QDate(2021, 3, 1) << soldes(1000, 1000) << QString();
    }

    void refus()
    {
        QFETCH(QDate, date);
        QFETCH(SoldesOuverture, entree);
        QFETCH(QString, debut_message);
        comptabilite_pelvor::modeles::Exercice clos(QStringLiteral("2021"), QDate(2021, 1, 1), QDate(2021, 12, 31));
        clos.cloture = true;
        // vider_livres does not delete exercises, so the closed year made for an earlier row may
        // still be there. It is created only when it is not found.
        bool deja = false;
        for (const auto& e : m_livres->integration().exercices())
            deja = deja || e.code == clos.code;
        if (!deja)
            m_livres->integration().creer_exercice(clos);

        InitialisationController controleur;
        QSignalSpy erreurs(&controleur, &InitialisationController::erreur_occurred);
        // Both sizes are brought to qint64 because QCOMPARE needs the two sides to have the same
        // type.
        const qint64 avant = qint64(m_livres->integration().moteur().ecritures.size());
        QVERIFY(!controleur.initialiser_comptabilite(date, entree));
        // One refusal gives exactly one error signal, even when several checks could have
        // complained.
        QCOMPARE(erreurs.size(), 1);
        QVERIFY(!controleur.derniere_erreur().isEmpty());
        QVERIFY2(controleur.derniere_erreur().startsWith(debut_message), qPrintable(controleur.derniere_erreur()));
        QVERIFY(!controleur.est_initialise());
        // The file is checked here and the engine just below: an entry kept in memory alone would
        // distort the balances until the next start.
        QCOMPARE(nombre_ecritures(), 0);
        QCOMPARE(qint64(m_livres->integration().moteur().ecritures.size()), avant);
    }

    void ouverture_en_place_data()
    {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("attendue");
        // The expected piece is compared through value_or, so a row that expects no opening holds
        // a null string.
        QTest::newRow("livres vides") << QStringList{} << QString();
        QTest::newRow("une vente seulement") << QStringList{QStringLiteral("VTE-1")} << QString();
        QTest::newRow("une ouverture") << QStringList{QStringLiteral("VTE-1"), QStringLiteral("OUV-1")}
                                       << QStringLiteral("OUV-1");
        // The reversal cancels the opening it is named after and must not be taken for a standing
        // opening itself.
        QTest::newRow("ouverture annulée") << QStringList{QStringLiteral("OUV-1"), QStringLiteral("OUV-1-A")}
                                           << QString();
    }

    void ouverture_en_place()
    {
        QFETCH(QStringList, pieces);
        QFETCH(QString, attendue);
        using comptabilite_pelvor::modeles::Ecriture;
        using comptabilite_pelvor::modeles::LigneEcriture;
        // Every entry is built alike: 10 on each side, in the "OD" journal, even for "VTE-1". The
        // piece name is therefore all that can tell an opening from a sale.
        std::vector<Ecriture> ecritures;
        for (const QString& piece : pieces)
            ecritures.emplace_back(QDate::currentDate(), piece,
                                   std::vector<LigneEcriture>{LigneEcriture::au_debit(QStringLiteral("5711"), 10),
                                                              LigneEcriture::au_credit(QStringLiteral("1013"), 10)},
                                   QStringLiteral("OD"), piece);
        // Written directly to the storage, without the controller, so that each row decides
        // exactly which pieces the search meets.
        m_livres->integration().stockage().sauvegarder_ecritures(ecritures);
        const auto en_place = InitialisationController::ouverture_en_place(m_livres->integration().stockage());
        QCOMPARE(en_place.value_or(QString()), attendue);
    }
};

QTEST_MAIN(TstInitialisationController)
#include "tst_initialisation_controller.moc"
