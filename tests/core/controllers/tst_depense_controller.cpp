// The expense controller: input checked before anything is written, the row
// and its till exit in one unit of work, announcements after the commit (hub
// first), changes that keep the books right, and the queries.
#include "core/controllers/depense_controller.h"
#include "core/db/session.h"
#include "core/signals/depense_controller_signals.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/journal_capture.h"
#include "support/test_support.h"

#include "caisse_test.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

using test_support::valeur_sql;

// The mode and date keys go in only when given, so a test can tell a missing key from a present
// one. donnees(500) carries category, description and amount, nothing else.
QVariantMap donnees(const QVariant& montant, const QString& mode = QString(), const QVariant& date = {})
{
    QVariantMap m{{QStringLiteral("categorie"), QStringLiteral("Électricité")},
                  {QStringLiteral("description"), QStringLiteral("Facture électricité")},
                  {QStringLiteral("montant"), montant}};
    if (!mode.isEmpty())
        m.insert(QStringLiteral("mode_paiement"), mode);
    // isValid() asks whether the variant has a type, not whether it has text. QString("") is
    // valid, so the key is inserted with an empty value; the default {} leaves the key out.
    if (date.isValid())
        m.insert(QStringLiteral("date"), date);
    return m;
}

qint64 nb_depenses()
{
    return valeur_sql(QStringLiteral("SELECT COUNT(*) FROM depenses")).toLongLong();
}

// One expense written straight into the table.
void inserer(const QString& categorie, double montant, const QString& date, const QString& mode = QStringLiteral("BANQUE"))
{
    // Goes round the controller: no input check, no till movement and no announcement. The query
    // tests can therefore store exact dates and modes, even an empty mode, without touching the
    // till.
    get_manager().session_scope([&](Session& s) {
        s.exec(QStringLiteral("INSERT INTO depenses (beneficiaire, categorie, description, montant, date_depense,"
                              " mode_paiement) VALUES ('', ?, 'x', ?, ?, ?)"),
               {categorie, montant, date, mode});
    });
}

} // namespace

// One controller serves all the tests, while init() empties the table before each of them. m_db is
// declared ahead of c, so members are destroyed in the reverse order and the controller goes
// before the database.
class TestDepenseController : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    ProcessSignals m_signals;
    std::unique_ptr<DepenseController> c;

private slots:
    void initTestCase()
    {
        // The hub signal carries a DonneesDepense and QSignalSpy keeps arguments as QVariants, so
        // the type has to be known to the meta-type system before the first spy is built.
        qRegisterMetaType<DonneesDepense>();
        // The 7 is the user id: caisse_par_mode reads it back from utilisateur_id in the till's
        // row.
        c = std::make_unique<DepenseController>(7);
    }

    // QtTest runs this before each data row, not just before each function. Exact counts such as
    // nb_depenses() == 0 or a single till movement depend on it.
    void init()
    {
        test_support::vider_tables({"depenses"});
        test_caisse::installer();
    }

    void cleanupTestCase()
    {
        // Replaces the test's till writer with an empty one once the last test is over.
        caisse::installer_ecrivain({});
    }

    // The hub's listener runs after the commit: another connection sees the
    // row; the local notice follows with the same id.
    void ajout_annonce_apres_commit()
    {
        QStringList ordre;
        // COUNT(*) cannot return -1, so a listener that did not run shows up differently from one
        // that ran and found no row (0).
        qint64 vu_en_base = -1;
        DonneesDepense recu;
        // The lambdas hold references to the locals above. Binding the connections to ctx ends
        // them with this function, and as ctx is declared last it is destroyed before the
        // variables they write to.
        QObject ctx;
        connect(&global_signals().depenses, &DepenseSignals::depense_ajoutee, &ctx,
                [&](qint64 id, const DonneesDepense& d) {
                    ordre << QStringLiteral("hub");
                    recu = d;
                    // Counted inside the slot on purpose: once ajouter_depense has returned, the
                    // row would be there whether the announcement came before or after the commit.
                    vu_en_base = valeur_sql(QStringLiteral("SELECT COUNT(*) FROM depenses WHERE id = ?"), {id}).toLongLong();
                });
        connect(&depense_signals(), &depense_controller::DepenseSignals::depense_ajoutee, &ctx,
                [&](qint64) { ordre << QStringLiteral("local"); });
        // Three conversions in one call: 15000.4 is rounded to 15000, "2024-1-5" is accepted
        // without leading zeros, and the missing mode becomes ESPECES.
        QVariantMap m = donnees(15000.4, QString(), QStringLiteral("2024-1-5"));
        const std::optional<Depense> d = c->ajouter_depense(m);
        QVERIFY(d);
        QCOMPARE(ordre, (QStringList{"hub", "local"}));
        QCOMPARE(vu_en_base, 1);
        QCOMPARE(recu.depense_id, d->id);
        QCOMPARE(recu.montant, 15000);
        QCOMPARE(recu.date, QDate(2024, 1, 5));
        QCOMPARE(recu.mode_paiement, QStringLiteral("ESPECES"));
        // The map has no beneficiaire key. This comparison accepts a null QString as well as an
        // empty one, since Qt holds the two equal.
        QCOMPARE(recu.beneficiaire, QStringLiteral(""));
        QCOMPARE(recu.categorie, QStringLiteral("Électricité"));
        // The date is stored padded, whatever form was typed. Text in yyyy-MM-dd form sorts in
        // date order, which "2024-1-5" would not do.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT date_depense FROM depenses")).toString(), QStringLiteral("2024-01-05"));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT montant FROM depenses")).toDouble(), 15000.0);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT mode_paiement FROM depenses")).toString(), QStringLiteral("ESPECES"));
    }

    // A pasted line break would reach the entry's label and every file the
    // books are sent in: the category is kept without it.
    void categorie_sans_caractere_de_controle()
    {
        QVariantMap data = donnees(500);
        // The \r\n pair ends up as a single space, and the \x01 at the end leaves nothing behind,
        // not even a trailing space.
        data.insert(QStringLiteral("categorie"), QStringLiteral("Loyer\r\nmars\x01"));
        QVERIFY(c->ajouter_depense(data));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT categorie FROM depenses")).toString(), QStringLiteral("Loyer mars"));
    }

    void ajout_absence_de_date_aujourdhui()
    {
        // Here the date key is present with empty text, which counts as no date and gives today;
        // it is not refused as "Date invalide".
        QVERIFY(c->ajouter_depense(donnees(500, QString(), QString(""))));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT date_depense FROM depenses")).toString(),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }

    void refus_data()
    {
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<QString>("message");
        QTest::newRow("zéro") << donnees(0) << "Le montant doit être supérieur à 0";
        QTest::newRow("négatif") << donnees(-5) << "Le montant doit être supérieur à 0";
        // 0.4 is above zero as typed, so this refusal depends on rounding first and comparing
        // afterwards. In the other order a row of 0 would be stored.
        QTest::newRow("0.4 arrondi à 0") << donnees(0.4) << "Le montant doit être supérieur à 0";
        // Each ordered comparison with NaN is false, so a test for "0 or less" would let it
        // through. It needs its own check, hence a message other than the one for zero.
        QTest::newRow("NaN") << donnees(std::numeric_limits<double>::quiet_NaN()) << "Montant invalide";
        QTest::newRow("texte") << donnees(QStringLiteral("beaucoup")) << "Montant invalide";
        // A finite, positive number, so neither the NaN check nor the zero check stops it; the
        // range check does.
        QTest::newRow("au-delà des limites") << donnees(1e18) << "Montant hors limites";
        // The right shape but no such day, as 2024 has only 29 days in February. The next two rows
        // are real days written in a form that is not accepted.
        QTest::newRow("30 février") << donnees(100, QString(), QStringLiteral("2024-02-30")) << "Date invalide";
        QTest::newRow("jour d'abord") << donnees(100, QString(), QStringLiteral("30/01/2024")) << "Date invalide";
        QTest::newRow("avec l'heure") << donnees(100, QString(), QStringLiteral("2024-01-30 10:00")) << "Date invalide";
        QVariantMap sans_montant = donnees(1);
        // The key is removed rather than set to an empty value: a missing amount is reported as
        // mandatory, an unreadable one as "Montant invalide".
        sans_montant.remove(QStringLiteral("montant"));
        QTest::newRow("sans montant") << sans_montant << "Le montant de la dépense est obligatoire";
        QVariantMap sans_categorie = donnees(1);
        sans_categorie.remove(QStringLiteral("categorie"));
        QTest::newRow("sans catégorie") << sans_categorie << "La catégorie de la dépense est obligatoire";
        // The category names the expense's entry: it keeps the label within
        // what the books hold.
        QVariantMap longue = donnees(1);
        // 101 characters is the first length refused, one above the 100 named in the message. The
        // message also repeats the actual length.
        longue.insert(QStringLiteral("categorie"), QString(101, QLatin1Char('c')));
        QTest::newRow("catégorie trop longue")
            << longue << "La catégorie de la dépense contient 101 caractères (100 au plus) : raccourcissez le texte.";
    }

    // Each row must give exactly one error and leave no trace: no row, no till movement, no
    // signal, whether local or from the hub.
    void refus()
    {
        QFETCH(QVariantMap, data);
        QFETCH(QString, message);
        QSignalSpy erreurs(&depense_signals(), &depense_controller::DepenseSignals::erreur);
        QSignalSpy locale(&depense_signals(), &depense_controller::DepenseSignals::depense_ajoutee);
        QSignalSpy hub(&global_signals().depenses, &DepenseSignals::depense_ajoutee);
        QVERIFY(!c->ajouter_depense(data));
        QCOMPARE(erreurs.count(), 1);
        // Only the start is compared, so a message may go on after the expected text. On failure
        // the full text received is printed.
        QVERIFY2(erreurs.at(0).at(0).toString().startsWith(message), qPrintable(erreurs.at(0).at(0).toString()));
        QCOMPARE(locale.count(), 0);
        QCOMPARE(hub.count(), 0);
        QCOMPARE(nb_depenses(), 0);
        QVERIFY(test_caisse::mouvements().isEmpty());
    }

    void caisse_par_mode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("sortie");
        QTest::newRow("ESPECES") << "ESPECES" << true;
        // A partly credited expense takes its amount from the till just as cash does, whereas
        // plain CREDIT further down takes nothing.
        QTest::newRow("CREDIT_PARTIEL") << "CREDIT_PARTIEL" << true;
        QTest::newRow("BANQUE") << "BANQUE" << false;
        QTest::newRow("MOBILE_MONEY") << "MOBILE_MONEY" << false;
        QTest::newRow("CREDIT") << "CREDIT" << false;
    }

    void caisse_par_mode()
    {
        QFETCH(QString, mode);
        QFETCH(bool, sortie);
        const std::optional<Depense> d = c->ajouter_depense(donnees(15000, mode));
        QVERIFY(d);
        // The till reference is built from the row's id, so the id must be known when the exit is
        // written: expense 12 gives "SORTIE 15000 DEP-12". The whole list is compared, so a second
        // movement would fail too.
        const QStringList attendu =
            sortie ? QStringList{QStringLiteral("SORTIE 15000 DEP-%1").arg(d->id)} : QStringList{};
        QCOMPARE(test_caisse::mouvements(), attendu);
        if (sortie)
            QCOMPARE(valeur_sql(QStringLiteral("SELECT utilisateur_id FROM caisse_test")).toLongLong(), 7);
    }

    // A till that refuses its exit, or a database that refuses the row:
    // nothing stored, nothing announced, a French reason without SQL.
    void echec_ecriture_data()
    {
        QTest::addColumn<bool>("caisse");
        QTest::newRow("caisse en échec") << true;
        QTest::newRow("insertion refusée") << false;
    }

    void echec_ecriture()
    {
        QFETCH(bool, caisse);
        if (caisse)
            test_caisse::echouer() = true;
        else
            get_manager().session_scope([](Session& s) {
                // RAISE(ABORT) makes SQLite reject the controller's own INSERT with this text. The
                // trigger belongs to the schema, so emptying the table in init() would not remove
                // it.
                s.exec(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON depenses BEGIN"
                                      " SELECT RAISE(ABORT, 'disk I/O error'); END"));
            });
        QSignalSpy erreurs(&depense_signals(), &depense_controller::DepenseSignals::erreur);
        QSignalSpy hub(&global_signals().depenses, &DepenseSignals::depense_ajoutee);
        QSignalSpy locale(&depense_signals(), &depense_controller::DepenseSignals::depense_ajoutee);
        // ESPECES matters here: with a mode that skips the till, the "caisse en échec" row would
        // not meet the failing writer and the expense would be stored.
        QVERIFY(!c->ajouter_depense(donnees(2000, QStringLiteral("ESPECES"))));
        // Dropped before the first check. A failing QCOMPARE returns from the function at once,
        // and a trigger left behind would refuse the inserts of the tests that follow.
        if (!caisse)
            get_manager().session_scope([](Session& s) { s.exec(QStringLiteral("DROP TRIGGER refus")); });
        QCOMPARE(nb_depenses(), 0);
        QVERIFY(test_caisse::mouvements().isEmpty());
        QCOMPARE(hub.count(), 0);
        QCOMPARE(locale.count(), 0);
        QCOMPARE(erreurs.count(), 1);
        const QString texte = erreurs.at(0).at(0).toString();
        QVERIFY2(texte.startsWith(QStringLiteral("Erreur: ")) && !texte.contains(QStringLiteral("INSERT")), qPrintable(texte));
        // The controller stays usable.
        test_caisse::echouer() = false;
        // No mode is given, so the expense defaults to ESPECES and this second attempt goes
        // through both the table and the till.
        QVERIFY(c->ajouter_depense(donnees(2000)));
    }

    void modification()
    {
        const std::optional<Depense> d = c->ajouter_depense(donnees(5000, QStringLiteral("ESPECES")));
        QVERIFY(d);
        QSignalSpy erreurs(&depense_signals(), &depense_controller::DepenseSignals::erreur);
        // Other fields change freely; the same amount is no change.
        std::optional<Depense> m = c->modifier_depense(
            d->id, {{QStringLiteral("beneficiaire"), QStringLiteral("SENELEC")}, {QStringLiteral("montant"), 5000.2}});
        // 5000.2 rounds to the stored 5000. The amount is compared after rounding, so a form that
        // sends back every field does not trip the rule against changing it.
        QVERIFY(m);
        QCOMPARE(m->beneficiaire, QStringLiteral("SENELEC"));
        QCOMPARE(erreurs.count(), 0);
        // Amount or mode of a stored expense: refused, nothing changed.
        QVERIFY(!c->modifier_depense(d->id, {{QStringLiteral("montant"), 6000}}));
        QVERIFY(!c->modifier_depense(d->id, {{QStringLiteral("mode_paiement"), QStringLiteral("BANQUE")}}));
        QCOMPARE(erreurs.count(), 2);
        // The refusal tells the user what to do instead: delete the expense. That path returns the
        // money to the till, which an edit in place would not do.
        QVERIFY(erreurs.at(0).at(0).toString().contains(QStringLiteral("supprimez-la")));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT montant FROM depenses")).toDouble(), 5000.0);
        QVERIFY(!c->modifier_depense(42, {}));
        // Index 2, because the spy still holds the two refusals above. The empty map shows that
        // the id is looked up even when there is nothing to change.
        QCOMPARE(erreurs.at(2).at(0).toString(), QStringLiteral("Dépense #42 non trouvée"));
    }

    void suppression_rend_la_caisse()
    {
        const std::optional<Depense> d = c->ajouter_depense(donnees(5000, QStringLiteral("ESPECES")));
        QVERIFY(d);
        QSignalSpy hub(&global_signals().depenses, &DepenseSignals::depense_supprimee);
        QSignalSpy locale(&depense_signals(), &depense_controller::DepenseSignals::depense_supprimee);
        QVERIFY(c->supprimer_depense(d->id));
        QCOMPARE(nb_depenses(), 0);
        // The first exit stays in the list, and deletion adds an opposite entry under the same
        // reference plus "-A". For expense 12: out 5000 as DEP-12, then in 5000 as DEP-12-A.
        QCOMPARE(test_caisse::mouvements(), (QStringList{QStringLiteral("SORTIE 5000 DEP-%1").arg(d->id),
                                                         QStringLiteral("ENTREE 5000 DEP-%1-A").arg(d->id)}));
        QCOMPARE(hub.count(), 1);
        QCOMPARE(locale.count(), 1);
        // A till that refuses the correction keeps the expense.
        const std::optional<Depense> e = c->ajouter_depense(donnees(100, QStringLiteral("ESPECES")));
        // Raised after the second expense is stored; set any earlier, it would have made that
        // insertion fail instead of the deletion.
        test_caisse::echouer() = true;
        QVERIFY(!c->supprimer_depense(e->id));
        QCOMPARE(nb_depenses(), 1);
        test_caisse::echouer() = false;
        // This spy starts after the refused deletion, so index 0 is the message about #999 and not
        // the till's failure.
        QSignalSpy erreurs(&depense_signals(), &depense_controller::DepenseSignals::erreur);
        QVERIFY(!c->supprimer_depense(999));
        QCOMPARE(erreurs.at(0).at(0).toString(), QStringLiteral("Dépense #999 non trouvée"));
    }

    // ---- queries ----

    void filtres_data()
    {
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<QString>("debut");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<int>("nombre");
        // "Tous" means no category filter, just like the empty and null strings below: all four
        // rows come back, though none has that category.
        QTest::newRow("Tous") << "Tous" << "" << "" << 4;
        QTest::newRow("vide") << "" << "" << "" << 4;
        QTest::newRow("nulle") << QString() << QString() << QString() << 4;
        QTest::newRow("Divers") << "Divers" << "" << "" << 1;
        // Both bounds count: the rows of 1 March and 31 March are kept, those of 29 February and 1
        // April are not.
        QTest::newRow("bornes incluses") << "" << "2024-03-01" << "2024-03-31" << 2;
        QTest::newRow("un jour") << "" << "2024-03-31" << "2024-03-31" << 1;
        // The bounds must be read as dates. Compared as text, "2024-3-1" sorts after each stored
        // "2024-0…" value and the result would be 0 instead of 2.
        QTest::newRow("sans mois à deux chiffres") << "" << "2024-3-1" << "2024-3-31" << 2;
        // Reversed bounds give an empty list and no error, which filtres() checks on its erreur
        // spy.
        QTest::newRow("début après fin") << "" << "2024-04-01" << "2024-03-01" << 0;
    }

    void filtres()
    {
        QFETCH(QString, categorie);
        QFETCH(QString, debut);
        QFETCH(QString, fin);
        QFETCH(int, nombre);
        inserer(QStringLiteral("Eau"), 10, QStringLiteral("2024-02-29"));
        inserer(QStringLiteral("Eau"), 20, QStringLiteral("2024-03-01"));
        inserer(QStringLiteral("Divers"), 30, QStringLiteral("2024-03-31"));
        inserer(QStringLiteral("Eau"), 40, QStringLiteral("2024-04-01"));
        QSignalSpy erreurs(&depense_signals(), &depense_controller::DepenseSignals::erreur);
        QCOMPARE(int(c->get_depenses(categorie, debut, fin).size()), nombre);
        QCOMPARE(erreurs.count(), 0);
    }

    void liste_les_cent_plus_recentes()
    {
        const QDate d0(2024, 1, 1);
        for (int i = 0; i < 150; ++i)
            inserer(QStringLiteral("Eau"), i + 1, d0.addDays(i).toString(QStringLiteral("yyyy-MM-dd")));
        const std::vector<Depense> l = c->get_depenses();
        QCOMPARE(int(l.size()), 100);
        // The days run from offset 0 to 149, newest first. A hundred rows from 149 downwards end
        // at 149 - 99 = 50, so 1 January to 19 February drop out.
        QCOMPARE(l.front().date_depense, d0.addDays(149));
        QCOMPARE(l.back().date_depense, d0.addDays(50));
    }

    void date_illisible_en_requete()
    {
        test_support::JournalCapture journal(QStringLiteral("core.controllers.depense_controller"));
        QSignalSpy erreurs(&depense_signals(), &depense_controller::DepenseSignals::erreur);
        // An unreadable date raises nothing to the caller: the list is empty, the user gets one
        // erreur signal and the journal gets its own wording. An empty list alone therefore does
        // not mean that there are no expenses.
        QVERIFY(c->get_depenses(QString(), QStringLiteral("01/03/2024")).empty());
        QCOMPARE(erreurs.count(), 1);
        QVERIFY(erreurs.at(0).at(0).toString().startsWith(QStringLiteral("Erreur chargement: ")));
        QVERIFY(journal.lignes().join('\n').contains(QStringLiteral("Erreur récupération dépenses: ")));
        QVERIFY(c->get_depenses_by_periode(QString(), QStringLiteral("2024-03-01")).empty());
    }

    void total_par_mois_data()
    {
        QTest::addColumn<int>("annee");
        QTest::addColumn<int>("mois");
        QTest::addColumn<double>("total");
        // The amounts are 1, 2, 4, 8 and 16, so a total tells which rows were counted: 3 is 1 + 2,
        // 12 is 4 + 8, 28 is 4 + 8 + 16. December also needs an end that passes into the next
        // year.
        QTest::newRow("décembre") << 2023 << 12 << 3.0;
        QTest::newRow("février bissextile") << 2024 << 2 << 12.0;
        QTest::newRow("année") << 2024 << 0 << 28.0;
        QTest::newRow("tout") << 0 << 0 << 31.0;
        QTest::newRow("mois 13") << 2024 << 13 << 0.0;
        // No row matches, and SQL's SUM over no rows is NULL; the caller still gets 0.0, with
        // nothing logged.
        QTest::newRow("rien") << 2020 << 5 << 0.0;
    }

    void total_par_mois()
    {
        QFETCH(int, annee);
        QFETCH(int, mois);
        QFETCH(double, total);
        inserer(QStringLiteral("Eau"), 1, QStringLiteral("2023-12-01"));
        inserer(QStringLiteral("Eau"), 2, QStringLiteral("2023-12-31"));
        inserer(QStringLiteral("Eau"), 4, QStringLiteral("2024-02-01"));
        inserer(QStringLiteral("Eau"), 8, QStringLiteral("2024-02-29"));
        inserer(QStringLiteral("Eau"), 16, QStringLiteral("2024-03-01"));
        test_support::JournalCapture journal(QStringLiteral("core.controllers.depense_controller"));
        // In the data table 0 stands for "not given" and becomes nullopt here. Month 13 is passed
        // on as it is and must be both logged and totalled as 0.
        QCOMPARE(c->get_total_depenses(annee ? std::optional<int>(annee) : std::nullopt,
                                       mois ? std::optional<int>(mois) : std::nullopt),
                 total);
        QCOMPARE(journal.lignes().join('\n').contains(QStringLiteral("Erreur calcul total dépenses: ")), mois == 13);
    }

    void statistiques()
    {
        StatsDepenses vide = c->get_stats();
        QCOMPARE(vide.nombre, 0);
        QCOMPARE(vide.top_categorie, QStringLiteral("Aucune"));
        QVERIFY(!vide.top_mode);
        // The empty mode is passed explicitly, since leaving it out would store BANQUE. An expense
        // without a mode is then counted under ESPECES.
        inserer(QStringLiteral("A"), 600, QStringLiteral("2024-01-01"), QString(""));
        inserer(QStringLiteral("B"), 30, QStringLiteral("2024-01-02"), QString(""));
        inserer(QStringLiteral("B"), 30, QStringLiteral("2024-01-03"), QString(""));
        const StatsDepenses s = c->get_stats();
        // The top category goes by number of expenses, not by amount: B has two rows worth 60, A a
        // single one worth 600.
        QCOMPARE(s.top_categorie, QStringLiteral("B"));
        QCOMPARE(s.total, 660.0);
        QCOMPARE(s.nombre, 3);
        QCOMPARE(s.moyenne, 220.0);
        QCOMPARE(*s.top_mode, QStringLiteral("ESPECES"));
        const std::vector<TotalCategorie> p = c->get_stats_par_categorie();
        QCOMPARE(int(p.size()), 2);
        QCOMPARE(p[0].categorie, QStringLiteral("A"));
        QCOMPARE(p[1].total, 60.0);
        QCOMPARE(c->get_categories().size(), 2);
        const StatsDepenses echec = c->get_stats(QStringLiteral("n'importe"));
        QCOMPARE(echec.nombre, 0);
        // This result also has a count of 0 but differs from the one for an empty table: top_mode
        // holds ESPECES, where vide left it unset.
        QCOMPARE(*echec.top_mode, QStringLiteral("ESPECES"));
    }

    // The window's cards are sums over the filters, "Ce mois" to its last day.
    void cartes()
    {
        inserer(QStringLiteral("Eau"), 100, QStringLiteral("2024-03-10"));
        inserer(QStringLiteral("Eau"), 200, QStringLiteral("2024-03-31"));
        inserer(QStringLiteral("Divers"), 400, QStringLiteral("2024-03-09"));
        inserer(QStringLiteral("Divers"), 800, QStringLiteral("2024-02-29"));
        // The reference day is passed in, so the test does not depend on the clock. The month is
        // 100 + 200 + 400 = 700: the row of 31 March counts although it lies after that day.
        const CartesDepenses k = c->get_cartes(QString(), QString(), QString(), QDate(2024, 3, 10));
        QCOMPARE(k.aujourdhui, 100.0);
        QCOMPARE(k.mois, 700.0);
        QCOMPARE(k.total, 1500.0);
        QCOMPARE(k.top_categorie, QStringLiteral("Eau"));   // a tie: the newest expense wins
        // The cards obey the filters too: of the two Divers rows, the 800 of February falls before
        // the start date, and the 400 of 9 March is not today's.
        const CartesDepenses d = c->get_cartes(QStringLiteral("Divers"), QStringLiteral("2024-03-01"), QString(),
                                               QDate(2024, 3, 10));
        QCOMPARE(d.total, 400.0);
        QCOMPARE(d.aujourdhui, 0.0);
        QCOMPARE(d.nombre, 1);
        QCOMPARE(d.mois, 400.0);

        // Tied on the same newest day: the one listed first (the later id).
        inserer(QStringLiteral("Loyer & Charges"), 50, QStringLiteral("2024-04-02"));
        // Inserted after "Loyer & Charges" on the same day, so it has the later id and wins the
        // tie. Each category has one row here, so the count cannot decide.
        inserer(QStringLiteral("Divers"), 50, QStringLiteral("2024-04-02"));
        inserer(QStringLiteral("Eau"), 50, QStringLiteral("2024-04-01"));
        const CartesDepenses avril = c->get_cartes(QString(), QStringLiteral("2024-04-01"), QString(), QDate(2024, 4, 2));
        QCOMPARE(avril.top_categorie, QStringLiteral("Divers"));
        QCOMPARE(avril.nombre, 3);
        QCOMPARE(avril.aujourdhui, 100.0);
        QCOMPARE(avril.mois, 150.0);
    }
};

// Runs the tests with a QCoreApplication, no display needed. The .moc include has to come after
// the class, because a Q_OBJECT class defined in a .cpp gets its meta-object code that way.
QTEST_GUILESS_MAIN(TestDepenseController)
#include "tst_depense_controller.moc"
