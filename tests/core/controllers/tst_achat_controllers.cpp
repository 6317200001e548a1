// The purchase controller: the cart (merge, factor, refusals), one purchase
// written as one unit of work (invoice, lines, chained stock entries, debt and
// till exit by mode), every refusal and a failure mid-way leaving nothing, the
// announcements after the commit, and the look-ups and reads.
#include "caisse_test.h"
#include "core/controllers/achat_controllers.h"
#include "core/db/erreurs_db.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/signals/achat_signals.h"
#include "core/signals/fournisseur_signals.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

using test_support::executer_sql;
using test_support::inserer_facture;
using test_support::inserer_fournisseur;
using test_support::valeur_sql;

// A table name cannot be bound as an SQL parameter, so it goes into the text, in quotes that keep
// its capitals and underscore as one name.
qint64 compter(const QString& table)
{
    return valeur_sql(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toLongLong();
}

double stock(qint64 id)
{
    return valeur_sql(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {id}).toDouble();
}

// A NULL balance converts to 0 here, so this helper does not tell NULL from no debt.
double dette(qint64 id)
{
    return valeur_sql(QStringLiteral("SELECT solde_dette FROM \"Fournisseurs\" WHERE \"ID_Fournisseur\" = ?"), {id})
        .toDouble();
}

QString mouvements()
{
    return valeur_sql(QStringLiteral("SELECT group_concat(type_mouvement || ' ' || quantite || ' ' || unite || ' ' ||"
                                     " quantite_base || ' ' || stock_avant || '>' || stock_apres || ' ' || reference"
                                     " || ' ' || motif, ';') FROM (SELECT * FROM mouvements_stock ORDER BY id)"))
        .toString();
}

// Fills in what a caller knows and leaves facteur and quantite_base as LigneAchat sets them, so
// the conversion to base units is left to the controller.
LigneAchat ligne(qint64 produit, double quantite, const QString& unite, double prix)
{
    LigneAchat l;
    l.produit_id = produit;
    l.quantite = quantite;
    l.unite = unite;
    l.prix_unitaire = prix;
    return l;
}

const double AUCUN = -1;  // no amount paid given: paid in full

} // namespace

// Each test starts from one product with 10 units in stock and one supplier without debt. It
// records purchases either through the cart and valider_achat_dialogue(), or by handing lines
// straight to ajouter_achat(). The outcome is then read from the tables with plain SQL rather than
// from the controller, so a wrong write cannot be hidden by a matching wrong read. The till is the
// writer from test_caisse, installed again before each test.
class TestAchatControllers : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    // Declared after m_db, so it is built after the database and destroyed before it.
    ProcessSignals m_signals;
    qint64 m_produit = 0;
    qint64 m_fournisseur = 0;

private slots:
    void init()
    {
        // The trigger of the "panne" case stays in the database, which the tests share; left
        // there, it would break the second stock movement of any later purchase.
        executer_sql(QStringLiteral("DROP TRIGGER IF EXISTS panne"));
        // Child tables come before the tables they refer to: lines before invoices, movements and
        // sub-units before products.
        test_support::vider_tables(
            {"Lignes_Facture", "Factures", "mouvements_stock", "sous_unite", "produit", "Fournisseurs"});
        // Empties the till table and clears the failure flag that ecriture_caisse_en_echec() sets.
        test_caisse::installer();
        // The product has the base unit "Unité" and two sub-units, Paquet for 6 and Carton for 12.
        // The tests use the id returned here rather than a fixed number.
        m_produit = get_manager().session_scope(
            [](Session& s) { return test_support::creer_produit_avec_sous_unites(s, 10.0, QStringLiteral("Riz")).id; });
        m_fournisseur = inserer_fournisseur(QStringLiteral("Grossiste du Port"));
    }
    // Replaces the test writer with an empty one once the last test has run, as it writes to a
    // table that exists in this database alone.
    void cleanupTestCase() { caisse::installer_ecrivain({}); }

    // ---- cart ----

    void panier()
    {
        AchatController c;
        // Same product and same unit merge into one line: 2 + 3 = 5. A different unit of the same
        // product gets a line of its own, as the carton does below.
        c.ajouter_produit_achat(m_produit, 2, QStringLiteral("Unité"), 500);
        c.ajouter_produit_achat(m_produit, 3, QStringLiteral("Unité"), 600);
        c.ajouter_produit_achat(m_produit, 2, QStringLiteral("Carton"), 5000);
        c.ajouter_produit_achat(999, 1, QStringLiteral("Sac"), 0);
        const auto& p = c.get_panier_achat();
        QCOMPARE(p.size(), std::size_t(3));
        QCOMPARE(p[0].quantite, 5.0);
        QCOMPARE(*p[0].quantite_base, 5.0);
        QCOMPARE(p[0].prix_unitaire, 500.0);  // the first price kept
        QCOMPARE(p[1].facteur, 12.0);
        // 2 cartons of 12 make 24 base units.
        QCOMPARE(*p[1].quantite_base, 24.0);
        QCOMPARE(p[2].facteur, 1.0);          // unknown product: factor 1, no error

        // Quantity and price are both wrong here. The message read below is the one about the
        // quantity, so that check comes first.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, c.ajouter_produit_achat(m_produit, 0, "Unité", -1));
        try {
            c.ajouter_produit_achat(m_produit, 0, QStringLiteral("Unité"), -1);
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Quantité doit être positive"));
        }
        try {
            c.ajouter_produit_achat(m_produit, 1, QStringLiteral("Unité"), -1);
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Prix doit être positif"));
        }
        // Refused additions leave the three earlier lines as they were.
        QCOMPARE(c.get_panier_achat().size(), std::size_t(3));
        c.reinitialiser_panier();
        QVERIFY(c.get_panier_achat().empty());
    }

    // ---- recording by mode ----

    void par_mode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("paye");
        QTest::addColumn<double>("paye_stocke");
        QTest::addColumn<double>("dette_ajoutee");
        QTest::addColumn<QString>("caisse");
        // The purchase is 10 units at 1000, so 10000. The last column is the start of the expected
        // till movement; par_mode() adds the invoice id to it. An empty text means no movement.
        QTest::newRow("espèces, payé en entier") << "ESPECES" << AUCUN << 10000.0 << 0.0 << "SORTIE 10000 ACH-";
        QTest::newRow("crédit, rien payé") << "CREDIT" << 0.0 << 0.0 << 10000.0 << "";
        // 3000 leaves the till and the other 7000 go to the supplier's debt, so the two parts add
        // up to the total.
        QTest::newRow("crédit partiel 3 000") << "CREDIT_PARTIEL" << 3000.0 << 3000.0 << 7000.0 << "SORTIE 3000 ACH-";
        // Paid in full, yet not from the drawer: no till movement is expected for a bank payment,
        // nor for mobile money below.
        QTest::newRow("banque") << "BANQUE" << AUCUN << 10000.0 << 0.0 << "";
        QTest::newRow("mobile money") << "MOBILE_MONEY" << 10000.0 << 10000.0 << 0.0 << "";
        // A credit purchase given no amount has paid nothing: all of it is owed.
        QTest::newRow("crédit sans montant: rien payé") << "CREDIT" << AUCUN << 0.0 << 10000.0 << "";
        // The amount paid is rounded before the debt is worked out, so the debt is 7000 and not
        // 7000.4.
        QTest::newRow("crédit partiel 2 999,6 arrondi") << "CREDIT_PARTIEL" << 2999.6 << 3000.0 << 7000.0
                                                        << "SORTIE 3000 ACH-";
        // The drawer pays the invoice, no more: the rest is change.
        QTest::newRow("espèces au-delà du total") << "ESPECES" << 12000.0 << 10000.0 << 0.0 << "SORTIE 10000 ACH-";
    }
    void par_mode()
    {
        QFETCH(QString, mode);
        QFETCH(double, paye);
        QFETCH(double, paye_stocke);
        QFETCH(double, dette_ajoutee);
        QFETCH(QString, caisse);
        AchatController c;
        c.ajouter_produit_achat(m_produit, 10, QStringLiteral("Unité"), 1000);
        // AUCUN becomes an absent amount, which is not the same as a given 0: for cash, absent
        // means paid in full.
        const auto id = c.valider_achat_dialogue(m_fournisseur, mode, paye == AUCUN ? std::nullopt : std::optional(paye),
                                                 QStringLiteral("FAC-1"));
        QVERIFY(id);
        // A recorded purchase empties the cart; a refused one keeps it, as refus() checks.
        QVERIFY(c.get_panier_achat().empty());
        QCOMPARE(valeur_sql("SELECT \"Montant_Paye\" FROM \"Factures\" WHERE \"ID_Facture\" = ?", {*id}).toDouble(),
                 paye_stocke);
        QCOMPARE(valeur_sql("SELECT \"Total_Montant\" FROM \"Factures\" WHERE \"ID_Facture\" = ?", {*id}).toDouble(),
                 10000.0);
        QCOMPARE(dette(m_fournisseur), dette_ajoutee);
        // 10 in stock plus the 10 bought, whatever the mode of payment.
        QCOMPARE(stock(m_produit), 20.0);
        QCOMPARE(test_caisse::mouvements(),
                 caisse.isEmpty() ? QStringList() : QStringList{caisse + QString::number(*id)});
    }

    // A cash purchase of 1 000.5: the line is rounded once and the purchase is paid.
    void arrondi_une_fois()
    {
        AchatController c;
        c.ajouter_produit_achat(m_produit, 1, QStringLiteral("Unité"), 1000.5);
        // A cash purchase needs no supplier, unlike the two credit modes.
        const auto id = *c.valider_achat_dialogue(std::nullopt, QStringLiteral("ESPECES"));
        QCOMPARE(valeur_sql("SELECT \"Total_Montant\" FROM \"Factures\" WHERE \"ID_Facture\" = ?", {id}).toDouble(),
                 1001.0);
        QCOMPARE(valeur_sql("SELECT total FROM \"Lignes_Facture\" WHERE id_facture = ?", {id}).toDouble(), 1001.0);
        // 1000.5 becomes 1001 in the line, the total and the amount paid alike. Had the payment
        // stayed at 1000.5, half a unit would still be owed and the status would be IMPACTE, as
        // for the 999.5 paid on 1000 in lectures().
        QCOMPARE(c.get_achat_by_id(id)->statut, QStringLiteral("PAYEE"));
    }

    // Two lines of one product chain 10 -> 12 -> 24, all written with the purchase.
    void deux_lignes_enchainees()
    {
        AchatController c;
        // Goes past the cart: the lines arrive without a factor, and the controller finds the 12
        // of the carton by itself.
        const qint64 id = c.ajouter_achat(m_fournisseur,
                                          {ligne(m_produit, 2, "Unité", 100), ligne(m_produit, 1, "Carton", 1100)},
                                          std::nullopt, QStringLiteral("F-9"));
        // 10 + 2 units + 1 carton of 12.
        QCOMPARE(stock(m_produit), 24.0);
        const QString ref = QStringLiteral("ACH-%1").arg(id);
        // The second movement starts from the 12 the first one left, not from the 10 stored before
        // the purchase. Reading the stock once for both lines would give 10>22 and lose the first
        // entry.
        QCOMPARE(mouvements(), QStringLiteral("ENTREE 2.0 Unité 2.0 10.0>12.0 %1 Achat fournisseur;"
                                              "ENTREE 1.0 Carton 12.0 12.0>24.0 %1 Achat fournisseur")
                                   .arg(ref));
        // The line keeps the quantity in the unit bought and the total at that unit's price: 2 x
        // 100 and 1 x 1100.
        QCOMPARE(valeur_sql("SELECT group_concat(\"Type_unite\" || ' ' || quantite || ' ' || total, ';') FROM"
                            " (SELECT * FROM \"Lignes_Facture\" WHERE id_facture = ? ORDER BY id)",
                            {id})
                     .toString(),
                 QStringLiteral("Unité 2.0 200.0;Carton 1.0 1100.0"));
        // The last part is a comparison, which SQLite gives as 1 when true: a purchase has no
        // client.
        QCOMPARE(valeur_sql("SELECT \"Type_Facture\" || ' ' || \"ID_Fournisseur\" || ' ' || numero_facture_fournisseur"
                            " || ' ' || (\"ID_Client\" IS NULL) FROM \"Factures\" WHERE \"ID_Facture\" = ?",
                            {id})
                     .toString(),
                 QStringLiteral("ACHAT %1 F-9 1").arg(m_fournisseur));
        // Local time, as the program stamps it.
        const QDateTime date = QDateTime::fromString(
            valeur_sql("SELECT \"Date_Facture\" FROM \"Factures\" WHERE \"ID_Facture\" = ?", {id}).toString(),
            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(qAbs(date.secsTo(QDateTime::currentDateTime())) < 60);
    }

    void produit_sans_gestion_de_stock()
    {
        executer_sql(QStringLiteral("UPDATE produit SET gestion_stock = 0"));
        AchatController c;
        c.ajouter_achat(std::nullopt, {ligne(m_produit, 3, "Unité", 100)});
        QCOMPARE(stock(m_produit), 10.0);
        // With stock management off the movement is still recorded, but before and after are both
        // 10 and the product keeps its quantity.
        QVERIFY(mouvements().startsWith(QStringLiteral("ENTREE 3.0 Unité 3.0 10.0>10.0 ACH-")));
    }

    // ---- refusals: a French message, nothing written, nothing announced ----

    void refus_data()
    {
        // The key refus() uses to decide which single input to spoil.
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        QTest::newRow("crédit sans fournisseur") << "credit" << "exige un fournisseur";
        QTest::newRow("crédit partiel sans fournisseur") << "partiel" << "exige un fournisseur";
        QTest::newRow("produit inconnu") << "produit" << "Produit introuvable";
        QTest::newRow("fournisseur inconnu") << "fournisseur" << "Fournisseur introuvable";
        QTest::newRow("unité inconnue") << "unite" << "Unité inconnue: \u2068Sac\u2069";
        QTest::newRow("payé négatif") << "negatif" << "Montant payé invalide";
        QTest::newRow("payé non fini") << "nan" << "Montant payé invalide";
        QTest::newRow("payé infini") << "inf" << "Montant payé invalide";
        QTest::newRow("aucune ligne") << "vide" << "Aucun produit dans l'achat";
        // No message is fixed for a database failure; this row relies on the checks that no SQL
        // wording reaches the user.
        QTest::newRow("panne au second mouvement") << "panne" << "";
    }
    void refus()
    {
        QFETCH(QString, cas);
        QFETCH(QString, message);
        // Lets the first stock movement in and aborts the second, so the purchase fails when part
        // of it is already written. The text raised contains "database", which the translated
        // message must not show.
        if (cas == "panne")
            executer_sql(QStringLiteral("CREATE TRIGGER panne BEFORE INSERT ON mouvements_stock"
                                        " WHEN (SELECT COUNT(*) FROM mouvements_stock) >= 1"
                                        " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
        // From here on the values make a valid cash purchase; each case then changes what it is
        // about.
        std::optional<qint64> f = m_fournisseur;
        QString mode = QStringLiteral("ESPECES");
        std::optional<double> paye;
        QString unite = QStringLiteral("Carton");
        qint64 produit = m_produit;
        if (cas == "credit" || cas == "partiel") {
            f.reset();
            mode = cas == "credit" ? QStringLiteral("CREDIT") : QStringLiteral("CREDIT_PARTIEL");
            // An explicit 0 with no supplier: the purchase would be owed in full, with nobody to
            // owe it to.
            paye = 0;
        } else if (cas == "produit") {
            produit = m_produit + 100;
        } else if (cas == "fournisseur") {
            f = m_fournisseur + 100;
        } else if (cas == "unite") {
            unite = QStringLiteral("Sac");
        } else if (cas == "negatif") {
            paye = -1;
        } else if (cas == "nan") {
            paye = std::numeric_limits<double>::quiet_NaN();
        } else if (cas == "inf") {
            paye = std::numeric_limits<double>::infinity();
        }

        QSignalSpy hub(&global_signals().achats, &AchatSignals::achat_cree);
        QSignalSpy module(&achat_signals(), &AchatSignals::achat_cree);
        QSignalSpy refresh(&achat_signals(), &AchatSignals::refresh_historique);
        AchatController c;
        if (cas != "vide") {
            c.ajouter_produit_achat(m_produit, 2, QStringLiteral("Unité"), 100);
            // Pushed straight into the cart, past the checks and the factor look-up of
            // ajouter_produit_achat(). The first line is valid, so a wrong product or unit is met
            // after a good one.
            c.get_panier_achat().push_back(ligne(produit, 1, unite, 1200));
        }
        QString lu;
        try {
            c.valider_achat_dialogue(f, mode, paye);
            QFAIL("l'achat aurait dû être refusé");
        } catch (const std::exception& e) {
            // Checks the text a user would read, not the raw exception.
            lu = traduire_erreur_db(e);
        }
        // The empty cart is turned down with a message of its own, compared whole; the other cases
        // look for a part of theirs.
        if (cas == "vide")
            QCOMPARE(lu, QStringLiteral("Panier d'achat vide"));
        else
            QVERIFY2(message.isEmpty() || lu.contains(message), qPrintable(lu));
        QVERIFY(!lu.contains(QStringLiteral("database")));
        QVERIFY(!lu.contains(QStringLiteral("INSERT")));
        // The invoice, its lines and the movements share one transaction, so a failure at any
        // point must leave the three tables empty.
        for (const char* t : {"Factures", "Lignes_Facture", "mouvements_stock"})
            QCOMPARE(compter(QString::fromLatin1(t)), 0);
        QCOMPARE(stock(m_produit), 10.0);
        QCOMPARE(dette(m_fournisseur), 0.0);
        QVERIFY(test_caisse::mouvements().isEmpty());
        // Three spies in one sum: a refused purchase is announced neither on the hub nor on the
        // module, and asks for no refresh.
        QCOMPARE(hub.count() + module.count() + refresh.count(), 0);
        // The cart is kept: adding the same line again doubles it.
        QCOMPARE(c.get_panier_achat().size(), cas == "vide" ? std::size_t(0) : std::size_t(2));
        if (cas != "vide") {
            c.ajouter_produit_achat(m_produit, 2, QStringLiteral("Unité"), 100);
            QCOMPARE(c.get_panier_achat()[0].quantite, 4.0);
        }
    }

    void ecriture_caisse_en_echec()
    {
        // The writer now throws after its insert, when the purchase is already partly written on
        // the same session.
        test_caisse::echouer() = true;
        AchatController c;
        // Called with no payment mode, and the till writer runs: the default is a payment in cash.
        QVERIFY_THROWS_EXCEPTION(std::exception, c.ajouter_achat(std::nullopt, {ligne(m_produit, 1, "Unité", 100)}));
        QCOMPARE(compter("Factures"), 0);
        QCOMPARE(compter("mouvements_stock"), 0);
        QCOMPARE(stock(m_produit), 10.0);
    }

    // ---- announcements ----

    void annonces_apres_le_commit()
    {
        QStringList ordre;
        qint64 vu_en_base = -1;
        DonneesAchat recu;
        // Receiver of the three connections below. The signal objects outlive this test, while the
        // lambdas hold references to its local variables; destroying ctx at the end of the test
        // cuts the connections.
        QObject ctx;
        connect(&global_signals().achats, &AchatSignals::achat_cree, &ctx, [&](qint64 id, const DonneesAchat& d) {
            ordre << "hub";
            recu = d;
            // Another connection sees the committed purchase.
            SessionManager autre(get_manager().url());
            autre.init();
            // A separate connection sees committed rows alone, so this count would be 0 if the
            // signal were sent before the commit. It is stored and compared later, after the
            // purchase call has returned.
            vu_en_base = autre.session_scope(
                [&](Session& s) {
                    QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM mouvements_stock WHERE reference = ?"),
                                         {QStringLiteral("ACH-%1").arg(id)});
                    q.next();
                    return q.value(0).toLongLong();
                },
                Verrou::Lecture);
        });
        connect(&achat_signals(), &AchatSignals::achat_cree, &ctx, [&](qint64, const DonneesAchat&) { ordre << "module"; });
        connect(&achat_signals(), &AchatSignals::refresh_historique, &ctx, [&] { ordre << "refresh"; });

        AchatController c;
        c.ajouter_produit_achat(m_produit, 2, QStringLiteral("Carton"), 5000);
        const qint64 id = *c.valider_achat_dialogue(m_fournisseur, QStringLiteral("CREDIT_PARTIEL"), 3000.0,
                                                    QStringLiteral("FAC-7"));
        // The hub hears of the purchase first, then the module, and the refresh request comes
        // last.
        QCOMPARE(ordre, (QStringList{"hub", "module", "refresh"}));
        // One cart line gives one movement under the reference "ACH-" plus the invoice id.
        QCOMPARE(vu_en_base, 1);
        QCOMPARE(recu.id, id);
        QCOMPARE(recu.total_montant, 10000.0);
        QCOMPARE(recu.montant_paye, 3000.0);
        // reste() is the total minus the amount paid: 2 x 5000 - 3000.
        QCOMPARE(recu.reste(), 7000.0);
        QCOMPARE(recu.mode_paiement, QStringLiteral("CREDIT_PARTIEL"));
        QCOMPARE(recu.fournisseur_id, std::optional<qint64>(m_fournisseur));
        QCOMPARE(recu.numero_facture_fournisseur, std::optional<QString>(QStringLiteral("FAC-7")));
        // Listeners get the same time stamp as the one stored, down to the second.
        QCOMPARE(recu.date_facture.toString("yyyy-MM-dd HH:mm:ss"),
                 valeur_sql("SELECT \"Date_Facture\" FROM \"Factures\" WHERE \"ID_Facture\" = ?", {id}).toString());
    }

    // ---- look-ups ----

    void recherche_nom_exact_d_abord()
    {
        get_manager().session_scope([](Session& s) {
            test_support::creer_produit_avec_sous_unites(s, 0, QStringLiteral("Sac riz"));
            test_support::creer_produit_avec_sous_unites(s, 0, QStringLiteral("Sucre 50%"));
        });
        AchatController c;
        // The spaces are trimmed first. "Sac riz" contains the word too, but the exact name wins
        // over a partial match.
        QCOMPARE(c.rechercher_produit(QStringLiteral(" Riz "))->nom, QStringLiteral("Riz"));
        // No product has this exact name, so the partial match applies, and it ignores case.
        QCOMPARE(c.rechercher_produit(QStringLiteral("sac"))->nom, QStringLiteral("Sac riz"));
        QCOMPARE(c.rechercher_produit(QStringLiteral("0%"))->nom, QStringLiteral("Sucre 50%"));
        // In an SQL LIKE pattern "_" stands for any one character, and "_iz" would then find
        // "Riz". Finding nothing shows that the typed text is taken literally, like the "%" above.
        QVERIFY(!c.rechercher_produit(QStringLiteral("_iz")));
        // A blank search gives no product, rather than the first one that contains an empty text.
        QVERIFY(!c.rechercher_produit(QStringLiteral("  ")));
        const auto p = c.get_produit_by_id(m_produit);
        QCOMPARE(p->prix_achat, 100.0);
        QCOMPARE(p->sous_unites, (std::vector<SousUniteAchat>{{"Paquet", 6.0}, {"Carton", 12.0}}));
        // The base unit comes first, then the sub-units.
        QCOMPARE(c.get_unites_produit(m_produit), (QStringList{"Unité", "Paquet", "Carton"}));
        // An unknown product still offers the base unit, so a unit list is not empty, while its
        // sub-units are.
        QCOMPARE(c.get_unites_produit(m_produit + 999), QStringList{"Unité"});
        QVERIFY(c.get_sous_unites(m_produit + 999).empty());
        QVERIFY(!c.get_produit_by_id(m_produit + 999));
    }

    void fournisseurs()
    {
        const qint64 b = inserer_fournisseur(QStringLiteral("boutique"), 0);
        // Puts NULL in the balance, which the controller must read as 0.
        executer_sql(QStringLiteral("UPDATE \"Fournisseurs\" SET solde_dette = NULL WHERE \"ID_Fournisseur\" = ?"), {b});
        AchatController c;
        const auto liste = c.get_fournisseurs();
        QCOMPARE(liste.size(), std::size_t(2));
        // The order is by character code: "G" comes before "b", though the alphabet says
        // otherwise.
        QCOMPARE(liste[0].Nom_Fournisseur, QStringLiteral("Grossiste du Port"));  // capitals first
        QCOMPARE(liste[1].solde_dette, 0.0);
        QVERIFY(!c.get_fournisseur_by_id(b + 50));

        QStringList ordre;
        QObject ctx;
        qint64 annonce = 0;
        connect(&fournisseur_signals(), &fournisseur::FournisseurSignals::fournisseur_ajoute, &ctx,
                [&](qint64 id, const QString& nom) {
                    ordre << "ajoute " + nom;
                    annonce = id;
                    // Read inside the slot: the supplier must already be in the table when
                    // listeners hear of it.
                    QCOMPARE(valeur_sql("SELECT \"Nom_Fournisseur\" FROM \"Fournisseurs\" WHERE \"ID_Fournisseur\" = ?",
                                        {id})
                                 .toString(),
                             nom);
                });
        connect(&fournisseur_signals(), &fournisseur::FournisseurSignals::fournisseur_liste_modifiee, &ctx,
                [&] { ordre << "liste"; });
        // The name is already taken on purpose: suppliers may share one, and the new record gets
        // its own id.
        const qint64 id = c.ajouter_fournisseur_avec_signal(QStringLiteral("Grossiste du Port"));
        QCOMPARE(ordre, (QStringList{"ajoute Grossiste du Port", "liste"}));
        QCOMPARE(annonce, id);
        QVERIFY(id != liste[0].ID_Fournisseur);
        // A supplier added with a name alone has an empty phone number.
        QCOMPARE(c.get_fournisseur_by_id(id)->Telephone, QString(""));
    }

    // ---- reads ----

    void lectures()
    {
        // A sale, put in to show that neither the list nor the look-up by id returns it.
        const qint64 vente = inserer_facture("VENTE", 500, 500, "2025-01-01 10:00:00");
        const qint64 sans_paye = inserer_facture("ACHAT", 5000, QVariant(), "2025-01-02 10:00:00", {}, m_fournisseur);
        const qint64 a = inserer_facture("ACHAT", 1000, 999.5, "2025-01-03 10:00:00", {}, m_fournisseur + 77);
        const qint64 b = inserer_facture("ACHAT", 1000, 1200, "2025-01-03 10:00:00");
        AchatController c;
        const auto tous = c.get_all_achats();
        // Newest first. The two purchases of the same second are ordered by id, the later insert
        // ahead.
        QCOMPARE(test_support::ids_de(tous), (QList<qint64>{b, a, sans_paye}));
        // 1000 - 1200: an overpaid purchase shows a negative remainder, not 0, and counts as paid.
        QCOMPARE(tous[0].reste, -200.0);
        QCOMPARE(tous[0].statut, QStringLiteral("PAYEE"));
        QCOMPARE(tous[0].fournisseur_nom, QStringLiteral("Ordinaire"));
        // 999.5 paid on 1000 leaves 0.5, enough to keep the purchase from counting as paid.
        QCOMPARE(tous[1].statut, QStringLiteral("IMPACTE"));
        QCOMPARE(tous[1].fournisseur_nom, QStringLiteral("Ordinaire"));  // a supplier id matching no one
        QCOMPARE(tous[2].montant_paye, 0.0);                              // a NULL amount reads 0
        QCOMPARE(tous[2].reste, 5000.0);
        QCOMPARE(tous[2].fournisseur_nom, QStringLiteral("Grossiste du Port"));
        // The invoice was inserted without lines and is still listed, with a count of 0.
        QCOMPARE(tous[2].nb_produits, 0);
        QVERIFY(!c.get_achat_by_id(vente));
        QCOMPARE(c.get_achat_by_id(sans_paye)->statut, QStringLiteral("IMPACTE"));
    }
};

QTEST_MAIN(TestAchatControllers)
#include "tst_achat_controllers.moc"
