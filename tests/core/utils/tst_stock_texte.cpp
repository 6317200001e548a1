// A stock in base units read in packagings: the breakdown table over
// Carton 24 / Boîte 6, factors below one, factors that hold nothing, and the
// two-decimal number text it uses.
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

} // namespace

class TestStockTexte : public QObject {
    Q_OBJECT
private slots:
    void decoupage_data()
    {
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("texte");
        QTest::newRow("zéro") << 0.0 << "0.00 Unité";
        QTest::newRow("multiple exact") << 48.0 << "2 Carton";
        QTest::newRow("reste") << 53.0 << "2 Carton, 5.00 Unité";
        QTest::newRow("deux unités") << 30.0 << "1 Carton, 1 Boîte";
        QTest::newRow("sous le plus petit") << 2.5 << "2.50 Unité";
        QTest::newRow("négatif") << -4.0 << "-4.00 Unité";
        QTest::newRow("grand") << 36007.25 << "1500 Carton, 1 Boîte, 1.25 Unité";
        QTest::newRow("reste infime") << 24.001 << "1 Carton, 0.00 Unité";
    }
    void decoupage()
    {
        QFETCH(double, quantite);
        QFETCH(QString, texte);
        // Boîte first in the product's order: the sort by factor must still put Carton first.
        const Produit p = avec_unites({{"Boîte", 6}, {"Carton", 24}});
        QCOMPARE(formater_stock(quantite, &p), texte);
    }

    void cas_particuliers()
    {
        QCOMPARE(formater_stock(12, nullptr), QStringLiteral("12.00 Unité"));
        const Produit kg = avec_unites({}, QStringLiteral("Kg"));
        QCOMPARE(formater_stock(1234567, &kg), QStringLiteral("1,234,567.00 Kg"));
        const Produit dixieme = avec_unites({{"Dixième", 0.1}});
        QCOMPARE(formater_stock(1.0, &dixieme), QStringLiteral("9 Dixième, 0.10 Unité"));
        // A packaging holding nothing is skipped, not a division by zero.
        const Produit vide = avec_unites({{"Vide", 0}, {"Paquet", 6}});
        QCOMPARE(formater_stock(13, &vide), QStringLiteral("2 Paquet, 1.00 Unité"));
        const Produit egaux = avec_unites({{"Sac", 6}, {"Lot", 6}});
        QCOMPARE(formater_stock(12, &egaux), QStringLiteral("2 Sac"));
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
