// Money movements and shop expenses: recording, cancelling, balances,
// filtered lists and searches, and the statistics of both controllers.
#include "core/controllers/finance_controller.h"
#include "core/controllers/transaction_controller.h"
#include "core/db/session.h"
#include "core/signals/finance_signals.h"
#include "core/signals/global_signals.h"
#include "core/signals/transaction_signals.h"
#include "support/fixtures_factures.h"
#include "support/test_support.h"

#include "caisse_test.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using namespace test_support;

namespace {

// Builds the smallest map a movement needs. Tests add, remove or null single keys afterwards,
// because an absent key and a null value are treated differently.
QVariantMap mouvement(const QString& type, double montant, const QString& date, const QString& categorie = "Ventes",
                      const QString& mode = "ESPECES")
{
    return QVariantMap{{"type_transaction", type}, {"categorie", categorie}, {"montant", montant},
                       {"mode_paiement", mode},    {"date_transaction", date}};
}

// The table name is joined into the SQL as it is, so pass fixed names only.
qint64 lignes(const QString& table)
{
    return valeur_sql(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

// The tests give movements distinct amounts, so this list tells at once which rows came back and
// in what order.
QList<double> montants(const std::vector<Transaction>& ts)
{
    QList<double> m;
    for (const auto& t : ts)
        m << t.montant;
    return m;
}

} // namespace

class TstTransactionController : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TempShopDatabase>();
        m_signaux = std::make_unique<ProcessSignals>();
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(), the signals before the database.
        m_signaux.reset();
        m_db.reset();
    }

    void ajout_annulation_et_solde()
    {
        TransactionController c;
        // The spies listen on the shared signal object and count from their creation on, so they
        // are set up before the first call.
        QSignalSpy erreurs(&transaction_signals(), &transaction::TransactionSignals::erreur);
        QSignalSpy ajouts(&transaction_signals(), &transaction::TransactionSignals::transaction_ajoutee);
        QSignalSpy annulations(&transaction_signals(), &transaction::TransactionSignals::transaction_annulee);
        QCOMPARE(c.get_solde_total(), 0.0);

        QVERIFY(!c.ajouter_transaction(mouvement("recette", 0, "2024-03-05")));
        QVERIFY(!c.ajouter_transaction(mouvement("recette", -5, "2024-03-05")));
        QCOMPARE(erreurs.count(), 2);
        QCOMPARE(erreurs.last().at(0).toString(), QStringLiteral("Le montant doit être positif"));
        // A missing category fails with another message prefix than a bad amount, and the count of
        // 0 below shows that none of the three refused calls left a row.
        QVariantMap sans_categorie = mouvement("recette", 10, "2024-03-05");
        sans_categorie.remove("categorie");
        QVERIFY(!c.ajouter_transaction(sans_categorie));
        QVERIFY(erreurs.last().at(0).toString().startsWith(QStringLiteral("Erreur ajout: ")));
        QCOMPARE(lignes("transactions"), qint64(0));

        const auto recette = c.ajouter_transaction(mouvement("recette", 500, "2024-03-05"));
        QVERIFY(recette);
        QCOMPARE(ajouts.count(), 1);
        QCOMPARE(ajouts.last().at(0).toLongLong(), recette->id);
        QVERIFY(QRegularExpression(QStringLiteral("^TRX-\\d{14}$")).match(recette->reference).hasMatch());
        QCOMPARE(recette->statut, QStringLiteral("complet"));
        // Movements keep their fraction here, whereas an expense entered through FinanceController
        // is rounded to whole francs.
        QVERIFY(c.ajouter_transaction(mouvement("recette", 0.5, "2024-03-05")));
        QVariantMap sans_date = mouvement("depense", 200, "");
        sans_date.remove("date_transaction");
        const auto depense = c.ajouter_transaction(sans_date);
        QCOMPARE(depense->date_transaction, QDate::currentDate());
        // 500 + 0.5 - 200 = 300.5.
        QCOMPARE(c.get_solde_total(), 300.5);

        // Counted nowhere: a type in capitals, a row without status.
        const auto capitales = c.ajouter_transaction(mouvement("RECETTE", 1000, "2024-03-05"));
        QCOMPARE(TransactionController::transaction_to_dict(capitales).value("type_label").toString(),
                 QStringLiteral("Dépense"));
        QVariantMap sans_statut = mouvement("recette", 7000, "2024-03-05");
        // A key present with a null value stores a row without status; leaving the key out would
        // have given "complet", as for the first movement.
        sans_statut["statut"] = QVariant();
        QVERIFY(c.ajouter_transaction(sans_statut));
        QCOMPARE(c.get_solde_total(), 300.5);

        QVERIFY(c.annuler_transaction(depense->id));
        // Cancelling again succeeds and emits again, but the balance moves once: 300.5 + 200 =
        // 500.5.
        QVERIFY(c.annuler_transaction(depense->id));
        QCOMPARE(annulations.count(), 2);
        QCOMPARE(c.get_transaction(depense->id)->statut, QStringLiteral("annule"));
        QCOMPARE(c.get_solde_total(), 500.5);
        QVERIFY(!c.annuler_transaction(9999));
        QCOMPARE(erreurs.last().at(0).toString(), QStringLiteral("Transaction non trouvée"));

        QVERIFY(TransactionController::transaction_to_dict(std::nullopt).isEmpty());
        const QVariantMap d = TransactionController::transaction_to_dict(recette);
        QCOMPARE(d.value("date").toString(), QStringLiteral("05/03/2024"));
        QCOMPARE(d.value("mode_label").toString(), QStringLiteral("💵 Espèces"));
        // An unknown payment mode is shown as stored instead of being refused.
        QCOMPARE(TransactionController::transaction_to_dict(c.ajouter_transaction(mouvement("recette", 1, "2024-03-05", "X", "TROC")))
                     .value("mode_label")
                     .toString(),
                 QStringLiteral("TROC"));
    }

    void listes_et_recherche()
    {
        TransactionController c;
        QSignalSpy erreurs(&transaction_signals(), &transaction::TransactionSignals::erreur);
        c.ajouter_transaction(mouvement("recette", 1, "2024-03-01", "Ventes"));
        c.ajouter_transaction(mouvement("depense", 2, "2024-03-02", "Loyer", "BANQUE"));
        QVariantMap remise = mouvement("recette", 3, "2024-03-03", "Remise 50%");
        remise["reference"] = "FAC-ABC";
        c.ajouter_transaction(remise);
        QVariantMap annulee = mouvement("depense", 4, "2024-03-03", "Loyer");
        annulee["statut"] = "annule";
        annulee["description"] = "Loyer 50 ans";
        c.ajouter_transaction(annulee);

        // Latest date first, and within one date the last recorded first, hence 4 before 3. The
        // cancelled movement is listed as well.
        QCOMPARE(montants(c.get_transactions()), QList<double>({4, 3, 2, 1}));
        FiltresTransactions f;
        // "Tous" lifts the filter for the category alone. As a type or a payment mode it is an
        // ordinary value that matches no row.
        f.categorie = "Tous";
        QCOMPARE(c.get_transactions(f).size(), size_t(4));
        f.type_transaction = "Tous";
        QVERIFY(c.get_transactions(f).empty());
        f = {};
        f.mode_paiement = "Tous";
        QVERIFY(c.get_transactions(f).empty());
        f = {};
        // Both bounds are inclusive, so one day can serve as start and end.
        f.date_debut = f.date_fin = "2024-03-03";
        QCOMPARE(montants(c.get_transactions(f)), QList<double>({4, 3}));
        f = {};
        // The reference matches on a part of it and in any case: "fac-a" finds "FAC-ABC".
        f.reference = "fac-a";
        QCOMPARE(montants(c.get_transactions(f)), QList<double>({3}));
        f = {};
        // A limit of 0 means no rows, not an unlimited list.
        f.limit = 0;
        QVERIFY(c.get_transactions(f).empty());
        f = {};
        // Dates must be in ISO form; another form gives an empty list and an error signal, not an
        // exception.
        f.date_debut = "15/03/2024";
        QVERIFY(c.get_transactions(f).empty());
        QVERIFY(erreurs.last().at(0).toString().startsWith(QStringLiteral("Erreur chargement: ")));

        // "%" of a term is a plain character; the empty term lists the latest.
        QCOMPARE(montants(c.rechercher_transactions("50%")), QList<double>({3}));
        QCOMPARE(montants(c.rechercher_transactions("loyer")), QList<double>({4, 2}));
        QCOMPARE(c.rechercher_transactions("").size(), size_t(4));
        QCOMPARE(c.rechercher_transactions("", 2).size(), size_t(2));
        QStringList categories = c.get_categories_disponibles("depense");
        // Two rows carry "Loyer", one of them cancelled; the category comes back once.
        QCOMPARE(categories, QStringList{"Loyer"});
        categories = c.get_categories_disponibles();
        // Sorted here so that the test does not depend on the order the controller returns.
        categories.sort();
        QCOMPARE(categories, QStringList({"Loyer", "Remise 50%", "Ventes"}));
    }

    void statistiques_des_mouvements()
    {
        TransactionController c;
        QCOMPARE(c.get_stats_periode().value("solde").toDouble(), 0.0);
        // The twelve months are present even when the year has no movement.
        QCOMPARE(c.get_evolution_mensuelle(2024).value("donnees").toList().size(), 12);
        c.ajouter_transaction(mouvement("recette", 1000, "2024-03-10"));
        c.ajouter_transaction(mouvement("depense", 400, "2024-03-11", "Loyer"));
        c.ajouter_transaction(mouvement("autre", 50, "2024-03-11", "Divers", "MOBILE_MONEY"));
        QVariantMap annulee = mouvement("recette", 9000, "2024-03-11");
        annulee["statut"] = "annule";
        c.ajouter_transaction(annulee);
        QVariantMap sans_statut = mouvement("recette", 8000, "2024-03-11");
        sans_statut["statut"] = QVariant();
        c.ajouter_transaction(sans_statut);
        c.ajouter_transaction(mouvement("recette", 70, "2023-12-31"));

        const QVariantMap p = c.get_stats_periode("2024-03-01", "2024-03-31");
        QCOMPARE(p.value("total_recettes").toDouble(), 1000.0);
        // In the period totals a type other than "recette" counts as an expense: 400 + 50 = 450.
        // The cancelled 9000 and the 8000 without status are left out, so the balance is 1000 -
        // 450 = 550.
        QCOMPARE(p.value("total_depenses").toDouble(), 450.0);
        QCOMPARE(p.value("nb_depenses").toLongLong(), qint64(2));
        QCOMPARE(p.value("solde").toDouble(), 550.0);
        const QVariantMap especes = p.value("par_mode").toMap().value("ESPECES").toMap();
        // The per-mode total adds both directions instead of netting them: 1000 in and 400 out
        // make 1400 over 2 movements.
        QCOMPARE(especes.value("total").toDouble(), 1400.0);
        QCOMPARE(especes.value("nb").toLongLong(), qint64(2));
        // A reversed range is valid and merely finds nothing, while an impossible or badly written
        // date returns a map without any key.
        QCOMPARE(c.get_stats_periode("2024-03-11", "2024-03-10").value("nb_recettes").toLongLong(), qint64(0));
        QVERIFY(c.get_stats_periode("2024-02-30").isEmpty());
        QVERIFY(c.get_stats_par_mode("31/12/2024").isEmpty());

        QCOMPARE(c.get_stats_par_mode("2024-01-01").size(), 2);
        // Here the type must match exactly, so the 50 of type "autre" is missing although the
        // period totals count it.
        const QVariantList loyer = c.get_stats_par_categorie("depense");
        QCOMPARE(loyer.size(), 1);
        QCOMPARE(loyer[0].toMap().value("total").toDouble(), 400.0);
        QVERIFY(c.get_stats_par_categorie("Tous").isEmpty());

        const QVariantList mois = c.get_evolution_mensuelle(2024).value("donnees").toList();
        QCOMPARE(mois[2].toMap().value("mois_nom").toString(), QStringLiteral("Mar"));
        QCOMPARE(mois[2].toMap().value("recettes").toDouble(), 1000.0);
        // The monthly figures also leave "autre" out: 1000 - 400 = 600, against 550 for the same
        // days above. Months are indexed from 0, so March is entry 2.
        QCOMPARE(mois[2].toMap().value("solde").toDouble(), 600.0);
        QCOMPARE(mois[0].toMap().value("recettes").toDouble(), 0.0);
        QCOMPARE(mois[11].toMap().value("mois_nom").toString(), QStringLiteral("Déc"));
    }

    void depenses_et_miroirs()
    {
        FinanceController f;
        QSignalSpy ajoutees(&finance_signals(), &finance::FinanceSignals::depense_ajoutee);
        QSignalSpy erreurs(&finance_signals(), &finance::FinanceSignals::erreur);
        const auto d = f.ajouter_depense({{"date", "2024-03-05"}, {"categorie", "Loyer"}, {"montant", 50000},
                                          {"description", "Loyer de mars"}});
        QVERIFY(d);
        QCOMPARE(d->mode_paiement, QStringLiteral("ESPECES"));
        QCOMPARE(d->beneficiaire, QString(QLatin1String("")));
        QCOMPARE(ajoutees.count(), 1);
        const auto miroirs = f.get_transactions();
        QCOMPARE(miroirs.size(), size_t(1));
        // The mirror points back to its expense through this table name and the expense id. The
        // name is "charges", although the rows are stored in "depenses".
        QCOMPARE(miroirs[0].ref_table, std::optional<QString>("charges"));
        QCOMPARE(miroirs[0].ref_id, std::optional<qint64>(d->id));
        QCOMPARE(miroirs[0].date_transaction, QDate(2024, 3, 5));
        QCOMPARE(miroirs[0].statut, QStringLiteral("complet"));
        // Without a reference from the caller the mirror gets a generated one; a given reference
        // such as "SDE-1" below is kept.
        QVERIFY(QRegularExpression(QStringLiteral("^DEP-\\d{14}$")).match(miroirs[0].reference).hasMatch());

        QVERIFY(!f.ajouter_depense({{"date", "05/03/2024"}, {"categorie", "Loyer"}, {"montant", 1}, {"description", "x"}}));
        QVERIFY(erreurs.last().at(0).toString().startsWith(QStringLiteral("Erreur ajout dépense: ")));

        // The mirror cannot be written: the expense is not kept either.
        executer_sql(QStringLiteral("ALTER TABLE transactions RENAME TO transactions_hors"));
        QVERIFY(!f.ajouter_depense({{"date", "2024-03-06"}, {"categorie", "Eau"}, {"montant", 3000}, {"description", "x"}}));
        executer_sql(QStringLiteral("ALTER TABLE transactions_hors RENAME TO transactions"));
        QCOMPARE(lignes("depenses"), qint64(1));

        // The date may be a QDate as well as ISO text.
        const auto e = f.ajouter_depense({{"date", QDate(2024, 3, 7)}, {"categorie", "Eau"}, {"montant", 3000},
                                          {"description", "Facture"}, {"reference", "SDE-1"}, {"mode_paiement", "BANQUE"}});
        QCOMPARE(f.get_transactions("DEPENSE").size(), size_t(2));
        // The spelling that lifts a filter differs between these lists: "TOUS" for the type of a
        // movement, "Tous" for the category of an expense. The other spelling, or "TOUS" as a
        // movement category, matches nothing.
        QCOMPARE(f.get_transactions("TOUS").size(), size_t(2));
        QVERIFY(f.get_transactions("Tous").empty());
        QVERIFY(f.get_transactions(QString(), "TOUS").empty());
        QCOMPARE(f.get_transactions(QString(), "Eau")[0].reference, QStringLiteral("SDE-1"));
        QCOMPARE(f.get_depenses("Tous").size(), size_t(2));
        QCOMPARE(f.get_depenses(QString(), "2024-03-07", "2024-03-07").size(), size_t(1));
        QVERIFY(f.get_depenses(QString(), QString(), QString(), 0).empty());
        QVERIFY(f.get_depenses(QString(), "2024-02-30").empty());
        QVERIFY(erreurs.last().at(0).toString().startsWith(QStringLiteral("Erreur chargement dépenses: ")));

        QVERIFY(!f.annuler_depense(999));
        // Cancelling an expense deletes it together with its mirror, unlike a cancelled movement,
        // which stays with the status "annule".
        QVERIFY(f.annuler_depense(e->id));
        QVERIFY(!f.get_depense_by_id(e->id));
        QCOMPARE(f.get_transactions().size(), size_t(1));
        QCOMPARE(f.get_depense_by_id(d->id)->categorie, QStringLiteral("Loyer"));
    }

    // The finance controller's expenses take the one expense write and
    // deletion: the till's exit and its correction, the books told of both.
    void depense_par_la_caisse_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("caisse");
        // The flag says whether the till must see the expense: cash and partial credit go through
        // it, a bank payment does not.
        QTest::newRow("espèces") << "ESPECES" << true;
        QTest::newRow("crédit partiel") << "CREDIT_PARTIEL" << true;
        QTest::newRow("banque") << "BANQUE" << false;
    }
    void depense_par_la_caisse()
    {
        QFETCH(QString, mode);
        QFETCH(bool, caisse);
        // The signal carries this type, and the spy can store it only once the meta-type system
        // knows it.
        qRegisterMetaType<DonneesDepense>();
        test_caisse::installer();
        // Removes the till writer on any way out, including the early return of a failed check;
        // otherwise later tests would write to this one.
        auto fin = qScopeGuard([] { caisse::installer_ecrivain({}); });
        FinanceController f;
        QSignalSpy ajoutees(&global_signals().depenses, &DepenseSignals::depense_ajoutee);
        QSignalSpy supprimees(&global_signals().depenses, &DepenseSignals::depense_supprimee);
        const auto d = f.ajouter_depense({{"date", "2024-03-05"}, {"categorie", "Eau"}, {"montant", 3000.4},
                                          {"description", "Facture eau"}, {"mode_paiement", mode}});
        QVERIFY(d);
        QCOMPARE(ajoutees.count(), 1);
        QCOMPARE(ajoutees.at(0).at(0).toLongLong(), d->id);
        // 3000.4 is rounded to 3000 before it is announced, and the till gets the same amount.
        QCOMPARE(ajoutees.at(0).at(1).value<DonneesDepense>().montant, 3000);
        QVERIFY(f.annuler_depense(d->id));
        QCOMPARE(supprimees.count(), 1);
        QCOMPARE(supprimees.at(0).at(0).toLongLong(), d->id);
        // The exit bears the expense id, and its correction is an entry of the same amount with
        // "-A" added, so the two can be paired.
        const QStringList attendu = caisse ? QStringList{QStringLiteral("SORTIE 3000 DEP-%1").arg(d->id),
                                                         QStringLiteral("ENTREE 3000 DEP-%1-A").arg(d->id)}
                                           : QStringList{};
        QCOMPARE(test_caisse::mouvements(), attendu);
        QCOMPARE(lignes("transactions"), qint64(0));

        // A till that refuses the correction keeps the expense and its mirror.
        const auto e = f.ajouter_depense({{"date", "2024-03-05"}, {"categorie", "Eau"}, {"montant", 100},
                                          {"description", "x"}, {"mode_paiement", mode}});
        QVERIFY(e);
        test_caisse::echouer() = true;
        // The bank expense is deleted despite the failing till, since the till is not asked. For
        // the other modes the refusal keeps the row and emits no second deletion signal.
        QCOMPARE(f.annuler_depense(e->id), !caisse);
        test_caisse::echouer() = false;
        QCOMPARE(lignes("depenses"), qint64(caisse ? 1 : 0));
        QCOMPARE(supprimees.count(), caisse ? 1 : 2);
    }

    // Nothing, or less, is no expense: neither the till nor the books take it.
    void depense_sans_montant_refusee_data()
    {
        QTest::addColumn<double>("montant");
        QTest::newRow("zéro") << 0.0;
        QTest::newRow("négatif") << -500.0;
        // The check applies to the rounded amount: 0.4 is positive but rounds to 0, and is refused
        // like 0 itself.
        QTest::newRow("arrondi à zéro") << 0.4;
    }
    void depense_sans_montant_refusee()
    {
        QFETCH(double, montant);
        FinanceController f;
        QSignalSpy ajoutees(&global_signals().depenses, &DepenseSignals::depense_ajoutee);
        QSignalSpy erreurs(&finance_signals(), &finance::FinanceSignals::erreur);
        QVERIFY(!f.ajouter_depense({{"date", "2024-03-05"}, {"categorie", "Eau"}, {"montant", montant},
                                    {"description", "x"}, {"mode_paiement", "BANQUE"}}));
        QCOMPARE(lignes("depenses"), qint64(0));
        QCOMPARE(lignes("transactions"), qint64(0));
        QCOMPARE(ajoutees.count(), 0);
        QCOMPARE(erreurs.count(), 1);
        QCOMPARE(erreurs.at(0).at(0).toString(), QStringLiteral("Erreur ajout dépense: Le montant doit être supérieur à 0"));
    }

    void statistiques_de_la_finance()
    {
        FinanceController f;
        // The clock is a replaceable function; fixing the day makes the period starts below
        // predictable.
        f.aujourdhui = [] { return QDate(2024, 3, 8); };
        // Movements recorded through one controller are read by the other: both work on the same
        // table.
        TransactionController c;
        c.ajouter_transaction(mouvement("recette", 1000, "2024-03-01"));
        c.ajouter_transaction(mouvement("depense", 300, "2024-03-08", "Loyer"));
        c.ajouter_transaction(mouvement("autre", 20, "2024-03-08", "Divers"));
        QVariantMap annulee = mouvement("depense", 5000, "2024-03-08", "Loyer");
        annulee["statut"] = "annule";
        c.ajouter_transaction(annulee);
        QVariantMap sans_statut = mouvement("recette", 4000, "2024-03-08");
        sans_statut["statut"] = QVariant();
        c.ajouter_transaction(sans_statut);
        c.ajouter_transaction(mouvement("recette", 60, "2024-02-07"));

        const QVariantMap p = f.get_stats_periode("2024-03-01", "2024-03-08");
        QCOMPARE(p.value("total_recettes").toDouble(), 1000.0);
        // 300 + 20 = 320 over 2 movements. The monthly figure below is 300, since it leaves out
        // the type "autre".
        QCOMPARE(p.value("total_depenses").toDouble(), 320.0);
        QCOMPARE(p.value("nb_depenses").toLongLong(), qint64(2));
        QVERIFY(f.get_stats_periode("01/03/2024").isEmpty());
        const QVariantList mars = f.get_evolution_mensuelle(2024).value("donnees").toList();
        QCOMPARE(mars[2].toMap().value("depenses").toDouble(), 300.0);
        QCOMPARE(mars[1].toMap().value("recettes").toDouble(), 60.0);

        // Without an argument the period starts on the first of the current month. Its balance is
        // 1000 - 320 = 680.
        const StatistiquesCompletes m = f.get_statistiques_completes();
        QCOMPARE(m.debut, QStringLiteral("2024-03-01"));
        QCOMPARE(m.stats.value("solde").toDouble(), 680.0);
        QCOMPARE(m.depenses_par_categorie.size(), 1);
        QCOMPARE(m.depenses_par_categorie[0].toMap().value("total").toDouble(), 300.0);
        // The 1000, 300 and 20 were paid in the same mode, which makes 3. The cancelled row and
        // the one without status are not counted.
        QCOMPARE(m.modes_paiement[0].toMap().value("nombre").toLongLong(), qint64(3));
        QCOMPARE(m.dernieres_transactions.size(), size_t(6));      // cancelled ones listed too
        QCOMPARE(f.get_statistiques_completes("7jours").debut, QStringLiteral("2024-03-01"));
        // 2024 is a leap year, so 30 days before 8 March is 7 February. The movement of 60 falls
        // exactly on that first day and counts: 1000 + 60 = 1060.
        QCOMPARE(f.get_statistiques_completes("30jours").debut, QStringLiteral("2024-02-07"));
        QCOMPARE(f.get_statistiques_completes("30jours").stats.value("total_recettes").toDouble(), 1060.0);
        const StatistiquesCompletes semaine = f.get_statistiques_completes("semaine");
        QCOMPARE(semaine.type, QStringLiteral("semaine"));
        QCOMPARE(semaine.debut, QStringLiteral("2024-03-01"));
        // Seven days back from 5 January crosses into the previous year.
        f.aujourdhui = [] { return QDate(2024, 1, 5); };
        QCOMPARE(f.get_statistiques_completes("7jours").debut, QStringLiteral("2023-12-29"));
    }

private:
    std::unique_ptr<TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signaux;
};

QTEST_GUILESS_MAIN(TstTransactionController)
#include "tst_transaction_controller.moc"
