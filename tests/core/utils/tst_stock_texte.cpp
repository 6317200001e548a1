// A stock in base units read in packagings: the breakdown table over
// Carton 24 / Boîte 6, a sack sold by the kilo, factors that hold nothing,
// a sale line's quantity with its unit, and the number texts beside them.
#include "core/db/models/formats.h"
#include "core/db/models/produit.h"
#include "core/utils/devise_utils.h"
#include "core/utils/stock_texte.h"

#include <QtTest>

namespace {

Produit avec_unites(std::initializer_list<std::pair<const char*, double>> unites, const QString& base = "Unité")
{
    Produit p;
    p.unite_base = base;
    for (const auto& [nom, facteur] : unites) {
        SousUnite su;
        su.nom = QString::fromUtf8(nom);
        su.facteur = facteur;
        p.sous_unites.push_back(su);
    }
    return p;
}

// The stock as an export or the ticket writes it: the units as stored.
QString comme_stocke(double quantite, const Produit* p)
{
    return formater_stock(quantite, p, FormeReste::Exacte, NomsUnites::CommeStockes);
}

} // namespace

class TestStockTexte : public QObject {
    Q_OBJECT
private slots:
    void decoupage_data()
    {
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("texte");
        QTest::newRow("zéro") << 0.0 << "0 Unité";
        QTest::newRow("multiple exact") << 48.0 << "2 Carton";
        QTest::newRow("reste") << 53.0 << "2 Carton, 5 Unité";
        QTest::newRow("deux unités") << 30.0 << "1 Carton, 1 Boîte";
        QTest::newRow("sous le plus petit") << 2.5 << "2.5 Unité";
        QTest::newRow("négatif") << -4.0 << "-4 Unité";
        QTest::newRow("grand") << 36007.25 << "1500 Carton, 1 Boîte, 1.25 Unité";
        QTest::newRow("reste infime") << 24.001 << "1 Carton, 0.001 Unité";
    }
    void decoupage()
    {
        QFETCH(double, quantite);
        QFETCH(QString, texte);
        // Boîte first in the product's order: the sort by factor must still put Carton first.
        const Produit p = avec_unites({{"Boîte", 6}, {"Carton", 24}});
        QCOMPARE(comme_stocke(quantite, &p), texte);
    }

    // A product sold by the sack (the base unit) and by the kilo (0.02 sack):
    // the sub-unit below 1 comes after the base unit, and no float residue
    // shows (20 sacks once read "999 kg, 0.019999999999999584 Sac").
    void sac_et_kilo_data()
    {
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("texte");
        QTest::newRow("20 sacs") << 20.0 << "20 Sac";
        QTest::newRow("18.9 sacs") << 18.9 << "18 Sac, 45 kg";
        QTest::newRow("26.9 sacs") << 26.9 << "26 Sac, 45 kg";
        QTest::newRow("un kilo") << 0.02 << "1 kg";
        QTest::newRow("demi-kilos") << 0.05 << "2.5 kg";
        QTest::newRow("après des ventes au kilo") << 20.0 - 12.5 * 0.02 << "19 Sac, 37.5 kg";
    }
    void sac_et_kilo()
    {
        QFETCH(double, quantite);
        QFETCH(QString, texte);
        const Produit p = avec_unites({{"kg", 0.02}}, QStringLiteral("Sac"));
        QCOMPARE(comme_stocke(quantite, &p), texte);
    }

    void cas_particuliers()
    {
        QCOMPARE(comme_stocke(12, nullptr), QStringLiteral("12 Unité"));
        const Produit carton = avec_unites({{"Carton", 12}});
        QCOMPARE(comme_stocke(30, &carton), QStringLiteral("2 Carton, 6 Unité"));
        const Produit kg = avec_unites({}, QStringLiteral("Kg"));
        QCOMPARE(comme_stocke(2.5, &kg), QStringLiteral("2.5 Kg"));
        QCOMPARE(comme_stocke(1234567, &kg), QStringLiteral("1234567 Kg"));
        const Produit dixieme = avec_unites({{"Dixième", 0.1}});
        QCOMPARE(comme_stocke(1.0, &dixieme), QStringLiteral("1 Unité"));
        QCOMPARE(comme_stocke(2.5, &dixieme), QStringLiteral("2 Unité, 5 Dixième"));
        // A packaging holding nothing is skipped, not a division by zero.
        const Produit vide = avec_unites({{"Vide", 0}, {"Paquet", 6}});
        QCOMPARE(comme_stocke(13, &vide), QStringLiteral("2 Paquet, 1 Unité"));
        const Produit egaux = avec_unites({{"Sac", 6}, {"Lot", 6}});
        QCOMPARE(comme_stocke(12, &egaux), QStringLiteral("2 Sac"));
    }

    // Where a user reads it, each unit's name is isolated: a name stored
    // with a right-to-left override turns itself only, never the figures
    // and the other units after it.
    void noms_isoles()
    {
        const Produit p = avec_unites({{"Sac \u202E%1", 10}});
        QCOMPARE(formater_stock(32, &p), QStringLiteral("3 \u2068Sac \u202E%1\u2069, 2 \u2068Unité\u2069"));
        QCOMPARE(formater_stock(-3, &p), QStringLiteral("-3 \u2068Unité\u2069"));
        QCOMPARE(formater_stock(0, &p, FormeReste::Compacte), QStringLiteral("0.00 \u2068Unité\u2069"));
        QCOMPARE(texte_quantite_unite(2, QStringLiteral("Sac \u202E%1")), QStringLiteral("2 \u2068Sac \u202E%1\u2069"));
        QCOMPARE(comme_stocke(32, &p), QStringLiteral("3 Sac \u202E%1, 2 Unité"));
    }

    void quantite_et_unite_data()
    {
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("unite");
        QTest::addColumn<bool>("virgule");
        QTest::addColumn<QString>("texte");
        QTest::newRow("entier") << 2.0 << "Sac" << false << "2 Sac";
        QTest::newRow("décimales") << 12.5 << "kg" << false << "12.5 kg";
        QTest::newRow("sans résidu") << 0.1 + 0.2 << "kg" << false << "0.3 kg";
        QTest::newRow("sans unité") << 5.0 << "" << false << "5";
        // The counter's lines write the comma the cashier typed.
        QTest::newRow("virgule") << 12.5 + 1 << "kg" << true << "13,5 kg";
        QTest::newRow("virgule sans résidu") << 0.1 + 0.2 << "" << true << "0,3";
        QTest::newRow("virgule, entier") << 1250.0 << "" << true << "1250";
    }
    void quantite_et_unite()
    {
        QFETCH(double, quantite);
        QFETCH(QString, unite);
        QFETCH(bool, virgule);
        QFETCH(QString, texte);
        QCOMPARE(texte_quantite_unite(quantite, unite, virgule ? MarqueDecimale::Virgule : MarqueDecimale::Point,
                                      NomsUnites::CommeStockes),
                 texte);
    }

    void deux_decimales_data()
    {
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("texte");
        QTest::newRow("groupes") << 1234.5 << "1,234.50";
        QTest::newRow("négatif") << -4.0 << "-4.00";
        QTest::newRow("moitié au pair") << 0.125 << "0.12";
        QTest::newRow("million") << -1234567.891 << "-1,234,567.89";
    }
    void deux_decimales()
    {
        QFETCH(double, valeur);
        QFETCH(QString, texte);
        QCOMPARE(grouped_comma_2(valeur), texte);
        QCOMPARE(grouped_comma(1234567.6), QStringLiteral("1,234,568"));
    }
    void lecture_de_nombre_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("lu");
        QTest::addColumn<double>("valeur");
        QTest::newRow("5.") << "5." << true << 5.0;
        QTest::newRow(".5") << ".5" << true << 0.5;
        QTest::newRow("1e3") << "1e3" << true << 1000.0;
        QTest::newRow("blancs") << " 12 " << true << 12.0;
        QTest::newRow("négatif") << "-2.25" << true << -2.25;
        QTest::newRow("virgule") << "2,5" << false << 0.0;
        QTest::newRow("unité") << "12 kg" << false << 0.0;
        QTest::newRow("groupes") << "1 500" << false << 0.0;
        QTest::newRow("blanc seul") << " " << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        QTest::newRow("souligné") << "1_000" << false << 0.0;
        QTest::newRow("trop grand") << "1e999" << false << 0.0;
    }
    void lecture_de_nombre()
    {
        QFETCH(QString, texte);
        QFETCH(bool, lu);
        const auto v = lire_nombre(texte);
        QCOMPARE(v.has_value(), lu);
        if (lu)
            QTEST(*v, "valeur");
    }
};

QTEST_APPLESS_MAIN(TestStockTexte)
#include "tst_stock_texte.moc"
