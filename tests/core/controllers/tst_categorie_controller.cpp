// The in-memory category controller: sorted names, exact comparisons and
// the two signals of each change.
#include "core/controllers/categorie_controller.h"

#include <QtTest>

class TstCategorieController : public QObject {
    Q_OBJECT

private slots:
    void categories()
    {
        CategorieController c;
        // One list collects all four signals, so the order between them is checked as well as
        // their content.
        QStringList signaux;
        connect(&c, &CategorieController::categorie_ajoutee, this, [&](const QString& n) { signaux << "+" + n; });
        connect(&c, &CategorieController::categorie_supprimee, this, [&](const QString& n) { signaux << "-" + n; });
        connect(&c, &CategorieController::data_changed, this, [&] { signaux << "data_changed"; });
        connect(&c, &CategorieController::error_occurred, this, [&](const QString& m) { signaux << m; });

        QCOMPARE(c.get_all(), (QStringList{"Boisson", "Pain", "Pâtisserie", "Sandwich", "Viennoiserie"}));
        QVERIFY(!c.ajouter("Boisson"));
        QVERIFY(!c.ajouter(""));
        // Two refusals but one message: a duplicate is reported, an empty name is refused in
        // silence.
        QCOMPARE(signaux, QStringList{"La catégorie \u2068Boisson\u2069 existe déjà"});
        signaux.clear();

        // Case and blanks count, and nothing is trimmed, so both are new names beside "Boisson".
        QVERIFY(c.ajouter("boisson"));
        QVERIFY(c.ajouter(" Boisson "));
        QVERIFY(c.ajouter("Fruits"));
        QCOMPARE(signaux, (QStringList{"+boisson", "data_changed", "+ Boisson ", "data_changed", "+Fruits", "data_changed"}));
        // The sort follows character codes: blank, then capitals, then small letters, which puts
        // "boisson" last.
        QCOMPARE(c.get_all(), (QStringList{" Boisson ", "Boisson", "Fruits", "Pain", "Pâtisserie", "Sandwich",
                                           "Viennoiserie", "boisson"}));
        signaux.clear();

        QVERIFY(c.supprimer("Pain"));
        // The second removal reports an error and sends no data_changed, since the list did not
        // change.
        QVERIFY(!c.supprimer("Pain"));
        QCOMPARE(signaux, (QStringList{"-Pain", "data_changed", "Catégorie \u2068Pain\u2069 non trouvée"}));

        // Changes stay in their own controller: a new one starts again with the five defaults.
        CategorieController autre;
        QCOMPARE(autre.get_all().size(), 5);
    }
};

QTEST_GUILESS_MAIN(TstCategorieController)
#include "tst_categorie_controller.moc"
