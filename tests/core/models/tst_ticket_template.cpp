// The plain-text sale ticket: its golden text, the company block read from
// the settings, and how article values that do not read are shown.
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/models/ticket_template.h"
#include "support/test_support.h"

#include <QtTest>

using namespace test_support;

namespace {

QString sp(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Day, month, hour and minute all have one digit, so the printed date also proves the zero
// padding.
QDateTime horloge_fixe()
{
    return QDateTime(QDate(2025, 3, 7), QTime(9, 5));
}

// Only the keys listed are inserted, which lets a row tell an absent key from a key with an empty
// value.
QVariantMap article(std::initializer_list<std::pair<QString, QVariant>> valeurs)
{
    QVariantMap m;
    for (const auto& [k, v] : valeurs)
        m.insert(k, v);
    return m;
}

} // namespace

class TstTicketTemplate : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TempShopDatabase>();
    }

    void cleanup()
    {
        // Releases the database before init builds the next one; its assignment alone would let
        // the two overlap.
        m_db.reset();
    }

    void ticket_dore_sans_parametres()
    {
        TicketTemplate t;
        // The clock is a replaceable function; without this the date line would change from run to
        // run.
        t.horloge = horloge_fixe;
        const QVariantMap vente{
            {"id", 42},
            {"client", "Awa Diop"},
            {"lignes", QVariantList{article({{"produit", "Café moulu"}, {"quantite", 2}, {"prix", 1500}})}},
            {"total", 3000},
        };
        const QVariantMap paiement{{"montant", 5000}, {"monnaie", 2000}, {"mode", "Espèces"}};
        const QString tirets(42, QLatin1Char('-'));
        // Titles are centred on 42 columns with the odd space on the right: Ma Boutique has 11
        // characters, so 15 spaces before and 16 after.
        const QStringList attendu{
            sp(15) + "Ma Boutique" + sp(16),
            sp(11) + "123 Rue du Commerce" + sp(12),
            sp(10) + "Tel: +000 00 00 00 00" + sp(11),
            "",
            tirets,
            sp(16) + "TICKET #42" + sp(16),
            sp(13) + "07/03/2025 09:05" + sp(13),
            tirets,
            "",
            "Client: Awa Diop",
            "",
            "ARTICLES:",
            QString(42, QLatin1Char('=')),
            "  2x Cafe moulu" + sp(10) + " " + sp(4) + "1500F  " + sp(4) + "3000F",
            tirets,
            "TOTAL : " + sp(31) + "3000F",
            "",
            tirets,
            "PAIEMENT:",
            "Montant recu: " + sp(25) + "5000F",
            "Monnaie rendue: " + sp(24) + "2000F",
            "Mode: Especes",
            "",
            tirets,
            sp(8) + "Merci pour votre visite !" + sp(9),
            sp(9) + "Merci de votre visite !" + sp(10),
            sp(16) + "A bientot" + sp(17),
            "",
        };
        const QString texte = t.generate_sale_ticket(vente, paiement);
        QCOMPARE(texte.split(QLatin1Char('\n')), attendu);
        // Article lines are wider than the 42-column rules: 3 for the quantity, 2 for the x and a
        // space, 20 for the name, 1 space, then 8 + 3 + 8 + 1 for the two amounts make 46.
        QCOMPARE(texte.split(QLatin1Char('\n'))[13].size(), 46);
        QVERIFY(!texte.contains(QLatin1Char('\r')));

        // No customer, no payment: those blocks are left out whole.
        const QStringList court = t.generate_sale_ticket({}).split(QLatin1Char('\n'));
        QCOMPARE(court[5], sp(15) + "TICKET #N/A" + sp(16));
        QCOMPARE(court.mid(8, 6), QStringList({"", "ARTICLES:", QString(42, QLatin1Char('=')), tirets,
                                                "TOTAL : " + sp(34) + "0F", ""}));
        QCOMPARE(court[14], tirets);
    }

    void bloc_entreprise_des_parametres()
    {
        session_scope([](Session& s) {
            // An empty company name counts as not set, so the shop name is used.
            Parametre::set(s, "entreprise", "nom_entreprise", "");
            Parametre::set(s, "boutique", "nom_boutique", "Épicerie Générale — Chez Œdipe");
            Parametre::set(s, "entreprise", "telephone", "70 00 00 00 poste é");
        });
        TicketTemplate t;
        // The name is folded to plain letters on loading, with a hyphen for the long dash and OE
        // for Œ, while the telephone stays as stored.
        QCOMPARE(t.entreprise.value("nom").toString(), QStringLiteral("Epicerie Generale - Chez OEdipe"));
        QCOMPARE(t.entreprise.value("telephone").toString(), QStringLiteral("70 00 00 00 poste é"));
        QCOMPARE(t.entreprise.value("adresse").toString(), QStringLiteral("123 Rue du Commerce"));
        QCOMPARE(t.entreprise.value("slogan").toString(), QStringLiteral("Merci pour votre visite !"));

        session_scope([](Session& s) { s.exec(QStringLiteral("DROP TABLE parametres")); });
        // A missing table does not throw; it gives the complete default block.
        QCOMPARE(TicketTemplate().entreprise, TicketTemplate::entreprise_par_defaut());
    }

    void ligne_article_data()
    {
        QTest::addColumn<QVariantMap>("item");
        QTest::addColumn<QString>("ligne");
        const QString article20 = "Article" + sp(13);
        // A quantity that cannot be read resets the whole line to one piece at 0F, even though the
        // price and total are readable.
        QTest::newRow("quantite illisible remplace tout")
            << article({{"quantite", "deux"}, {"prix", 100}, {"total", 500}})
            << "  1x " + article20 + " " + sp(7) + "0F  " + sp(7) + "0F";
        // A key present without a value counts as unreadable. Only an absent key, as in the next
        // row, means 1 and keeps the price.
        QTest::newRow("quantite sans valeur")
            << article({{"quantite", QVariant()}, {"prix", 100}})
            << "  1x " + article20 + " " + sp(7) + "0F  " + sp(7) + "0F";
        QTest::newRow("sans quantite") << article({{"prix", 100}})
                                       << "  1x " + article20 + " " + sp(5) + "100F  " + sp(5) + "100F";
        // Numbers given as text may carry outer spaces or an exponent: 3.5 x 1000 = 3500.
        QTest::newRow("texte decimal") << article({{"quantite", " 3.5 "}, {"prix", "1e3"}})
                                       << "3.5x " + article20 + " " + sp(4) + "1000F  " + sp(4) + "3500F";
        QTest::newRow("virgule refusee") << article({{"quantite", "2,5"}, {"prix", 10}})
                                         << "  1x " + article20 + " " + sp(7) + "0F  " + sp(7) + "0F";
        QTest::newRow("inf refuse") << article({{"quantite", "inf"}, {"prix", 10}})
                                    << "  1x " + article20 + " " + sp(7) + "0F  " + sp(7) + "0F";
        // A quantity keeps its fraction; only the money is whole.
        QTest::newRow("fraction gardée") << article({{"quantite", 2.5}, {"prix", 0}})
                                         << "2.5x " + article20 + " " + sp(7) + "0F  " + sp(7) + "0F";
        // 13.5 needs four places where three are reserved, so the line grows by one and no digit
        // is lost; 13.5 x 550 = 7425.
        QTest::newRow("kilos") << article({{"produit", "Riz brisé"}, {"quantite", 13.5}, {"prix", 550}})
                               << "13.5x Riz brise" + sp(11) + " " + sp(5) + "550F  " + sp(4) + "7425F";
        QTest::newRow("nom long coupe apres repli")
            << article({{"produit", "Une désignation très longue"}, {"prix", 123456789}})
            << "  1x Une designation tres " + QStringLiteral("123456789F  123456789F");
        // The œ becomes two letters before the name is cut to 20. Cutting first would keep
        // "tranch" and give 21 characters.
        QTest::newRow("oe compte deux") << article({{"produit", "Bœuf séché en tranches"}})
                                        << "  1x Boeuf seche en tranc " + sp(7) + "0F  " + sp(7) + "0F";
    }

    void ligne_article()
    {
        QFETCH(QVariantMap, item);
        QFETCH(QString, ligne);
        TicketTemplate t;
        const QStringList lignes =
            t.generate_sale_ticket({{"lignes", QVariantList{item}}}).split(QLatin1Char('\n'));
        QCOMPARE(lignes[11], ligne);
    }

    void paiement_illisible_et_entrees_malformees()
    {
        TicketTemplate t;
        // One unreadable amount zeroes both: the 5000 received prints as 0F because the change has
        // no value.
        const QStringList l =
            t.generate_sale_ticket({}, QVariantMap{{"montant", 5000}, {"monnaie", QVariant()}}).split(QLatin1Char('\n'));
        QCOMPARE(l[16], "Montant recu: " + sp(28) + "0F");
        QCOMPARE(l[17], "Monnaie rendue: " + sp(27) + "0F");
        QCOMPARE(l[18], QStringLiteral("Mode: Especes"));
        // A lignes that is not a list, or an item that is not a map, throws, whereas an unreadable
        // number only prints as 0F.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, t.generate_sale_ticket({{"lignes", "x"}}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, t.generate_sale_ticket({{"lignes", QVariantList{3}}}));
    }

private:
    std::unique_ptr<TempShopDatabase> m_db;
};

QTEST_GUILESS_MAIN(TstTicketTemplate)
#include "tst_ticket_template.moc"
