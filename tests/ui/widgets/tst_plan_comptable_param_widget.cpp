// The chart-of-accounts page shows the chart the books hold, counts what is
// held, and finds accounts by code or label whatever their letter case.
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "support/test_support.h"
#include "ui/widgets/parametres/plan_comptable_param_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

// Builds the chart-of-accounts page on one shared chart and checks the rows and the counter it
// shows. The chart is loaded once, in the slot Qt Test runs before the others, and every page
// built afterwards reads it through a pointer. Each test makes its own page, so no search text
// passes from one case to the next. The expected totals come from the size of the chart held, not
// from a number written here.
class TstPlanComptableParamWidget : public QObject {
    Q_OBJECT
    comptabilite_pelvor::syscohada::ChargeurPlanComptable m_plan;

    static QTreeWidgetItem* trouver(QTreeWidget* arbre, const QString& code)
    {
        // Column 0 holds the code, looked up at every depth and as a whole, so "571" does not give
        // "5711". Null when absent: check it before reading the row.
        const auto items = arbre->findItems(code, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return items.isEmpty() ? nullptr : items.first();
    }

private slots:
    void initTestCase() { m_plan.charger(); }

    void tout_le_plan()
    {
        PlanComptableParamWidget page(&m_plan);
        const qsizetype n = m_plan.comptes.size();
        QCOMPARE(page.result_label->text(), QStringLiteral("📊 %1 comptes SYSCOHADA").arg(n));
        QVERIFY(page.findChild<QLabel*>(QStringLiteral("badgeComptes"))->text().startsWith(QStringLiteral("📊 1 ")));
        QTreeWidgetItem* caisse = trouver(page.tree, QStringLiteral("571"));
        QVERIFY(caisse);
        QCOMPARE(caisse->text(3), QStringLiteral("5"));
        QTreeWidgetItem* classe = page.tree->topLevelItem(0);
        QVERIFY(classe->font(1).bold());
        QVERIFY(classe->isExpanded());
    }

    void recherche_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("code_trouve");
        QTest::newRow("majuscules") << QStringLiteral("CAISSE") << QStringLiteral("571");
        QTest::newRow("code") << QStringLiteral("5711") << QStringLiteral("5711");
        QTest::newRow("rien") << QStringLiteral("zzzz") << QString();
    }

    void recherche()
    {
        QFETCH(QString, texte);
        QFETCH(QString, code_trouve);
        PlanComptableParamWidget page(&m_plan);
        page.search_input->setText(texte);
        // An empty expected code stands for a search that finds nothing.
        if (code_trouve.isEmpty()) {
            QCOMPARE(page.tree->topLevelItemCount(), 0);
            QCOMPARE(page.result_label->text(), QStringLiteral("🔍 0 résultat(s) trouvé(s)"));
        } else {
            bool present = false;
            // Only root items are read: while a search is on, the account found must stand at the
            // top level. Other matches may stand beside it.
            for (int i = 0; i < page.tree->topLevelItemCount(); ++i)
                present = present || page.tree->topLevelItem(i)->text(0) == code_trouve;
            QVERIFY(present);
        }
        page.search_input->clear();
        QCOMPARE(page.result_label->text(), QStringLiteral("📊 %1 comptes SYSCOHADA").arg(m_plan.comptes.size()));
    }
};

QTEST_MAIN(TstPlanComptableParamWidget)
#include "tst_plan_comptable_param_widget.moc"
