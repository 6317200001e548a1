// Supplier orders in memory: the two samples, duplicate and case-sensitive
// numbers, delivering and cancelling from any state, and shared records.
#include "core/controllers/commande_controller.h"

#include <QSignalSpy>
#include <QtTest>

// Every slot builds its own CommandeController, so orders added or statuses changed in one slot or
// data row never reach the next. Each behaviour is checked from several sides: the returned bool,
// the number of signals sent, and the records read back through the controller.
class TestCommandeController : public QObject {
    Q_OBJECT

    static CommandePtr nouvelle(const std::optional<QString>& numero, const std::optional<QString>& statut = {})
    {
        // The "note" entry in autres lets ajout() check that data outside the named fields
        // survives the call.
        auto c = std::make_shared<Commande>();
        c->numero = numero;
        c->statut = statut;
        c->autres.insert("note", "urgent");
        return c;
    }

private slots:
    void echantillons()
    {
        CommandeController c;
        QCOMPARE(c.get_all().size(), std::size_t(2));
        QCOMPARE(*c.get_all()[0]->numero, QStringLiteral("CMD001"));
        QCOMPARE(c.get_commandes_a_recevoir().size(), std::size_t(2));
        // Each sample's total must equal the sum of its line totals; both are integers, so the
        // comparison is exact.
        for (const auto& cmd : c.get_all()) {
            qint64 somme = 0;
            for (const auto& l : cmd->lignes)
                somme += l.total;
            QCOMPARE(cmd->total, somme);
        }
        QCOMPARE(c.get_by_numero("CMD002")->total, 45000);
        QVERIFY(!c.get_by_numero("CMD999"));
    }

    void ajout_data()
    {
        QTest::addColumn<QVariant>("numero");
        QTest::addColumn<bool>("accepte");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("doublon") << QVariant("CMD001") << false << "Le numéro CMD001 existe déjà";
        QTest::newRow("casse différente") << QVariant("cmd001") << true << "";
        QTest::newRow("sans numéro") << QVariant() << false << "Numéro de commande manquant";
        QTest::newRow("nouvelle") << QVariant("CMD003") << true << "";
    }
    void ajout()
    {
        QFETCH(QVariant, numero);
        QFETCH(bool, accepte);
        QFETCH(QString, erreur);
        CommandeController c;
        // The spies must exist before ajouter() runs, since QSignalSpy records only what is
        // emitted after its construction.
        QSignalSpy ajoutee(&c, &CommandeController::commande_ajoutee);
        QSignalSpy change(&c, &CommandeController::data_changed);
        QSignalSpy err(&c, &CommandeController::error_occurred);
        // An invalid QVariant becomes std::nullopt, which is how the "sans numéro" row builds an
        // order without a number.
        auto cmd = nouvelle(numero.isValid() ? std::optional(numero.toString()) : std::nullopt);
        QCOMPARE(c.ajouter(cmd), accepte);
        QCOMPARE(c.get_all().size(), std::size_t(accepte ? 3 : 2));
        QCOMPARE(ajoutee.count(), accepte ? 1 : 0);
        QCOMPARE(change.count(), accepte ? 1 : 0);
        QCOMPARE(err.count(), accepte ? 0 : 1);
        if (!accepte)
            QCOMPARE(err.at(0).at(0).toString(), erreur);
        if (accepte) {
            // Comparing shared pointers compares addresses; back() also requires new orders to go
            // at the end of the list.
            QCOMPARE(c.get_all().back(), cmd);  // the record itself, kept as given
            QCOMPARE(c.get_all().back()->autres.value("note").toString(), QStringLiteral("urgent"));
            QCOMPARE(c.get_commandes_a_recevoir().size(), std::size_t(2));  // no status: never to receive
        }
        QVERIFY(!c.ajouter(nullptr));
    }

    void livrer_et_annuler()
    {
        CommandeController c;
        QSignalSpy change(&c, &CommandeController::data_changed);
        QSignalSpy err(&c, &CommandeController::error_occurred);
        // Both are taken before the first livrer(), or they could not show that the status changes
        // in place on the shared record.
        const CommandePtr tenue = c.get_by_numero("CMD001");
        const auto a_recevoir = c.get_commandes_a_recevoir();
        QVERIFY(c.livrer("CMD001"));
        QCOMPARE(*tenue->statut, QStringLiteral("livree"));  // a record held earlier sees the change
        QCOMPARE(*a_recevoir[0]->statut, QStringLiteral("livree"));
        QCOMPARE(c.get_commandes_a_recevoir().size(), std::size_t(1));
        QVERIFY(c.annuler("CMD001"));
        QCOMPARE(*tenue->statut, QStringLiteral("annulee"));
        QVERIFY(c.livrer("CMD001"));
        QVERIFY(c.livrer("CMD001"));
        // Four successful calls give four signals: livrer, annuler, livrer, livrer. The last one
        // finds the order already delivered and still signals.
        QCOMPARE(change.count(), 4);
        QVERIFY(!c.annuler("CMD404"));
        QVERIFY(!c.livrer("cmd002"));
        QCOMPARE(err.count(), 2);
        QCOMPARE(err.at(0).at(0).toString(), QStringLiteral("Commande CMD404 non trouvée"));
        QCOMPARE(change.count(), 4);
        // The list is shared: a record appended to it is found.
        c.get_all().push_back(nouvelle(QStringLiteral("CMD777")));
        // This holds only because get_all() gives a reference to the controller's own list; with a
        // copy, the appended order would be lost.
        QVERIFY(c.get_by_numero("CMD777"));
    }
};

QTEST_MAIN(TestCommandeController)
#include "tst_commande_controller.moc"
