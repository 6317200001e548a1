// The sales controller: the cart (lines, units, discounts, lookup) and the
// validation of a cart into one stored sale.
// The two package headers in one unit: every controller and service they
// gather compiles beside the others.
#include "core/controllers/controllers.h"
#include "core/services/services.h"
#include "core/db/models/client.h"
#include "core/db/models/facture.h"
#include "core/db/models/mouvement_stock.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include <QMutex>
#include <QRegularExpression>
#include <QThread>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace test_support;

namespace {

// Sales must carry a user id other than 0. This one also shows in the stock movements, as
// "User_7".
constexpr qint64 UTILISATEUR = 7;

// Runs one cart operation written as text:
//   "+id|unité|quantité|prix"  ajouter_produit      "-id"   supprimer_produit
//   "%valeur" / "=valeur"      discount (percentage / amount)
//   "?valeur|type"             discount of any kind  "0"    reset
void appliquer(VenteController& v, const QString& op)
{
    const QChar c = op.at(0);
    const QString reste = op.mid(1);
    const QStringList p = reste.split(QLatin1Char('|'));
    if (c == QLatin1Char('+'))
        v.ajouter_produit(p[0].toLongLong(), QStringLiteral("Article ") + p[0], QString(), p[2].toDouble(), p[1],
                          p[3].toDouble());
    else if (c == QLatin1Char('-'))
        v.supprimer_produit(reste.toLongLong());
    else if (c == QLatin1Char('%'))
        v.appliquer_reduction(reste.toDouble(), QStringLiteral("pourcentage"));
    else if (c == QLatin1Char('='))
        v.appliquer_reduction(reste.toDouble(), QStringLiteral("montant"));
    else if (c == QLatin1Char('?'))
        v.appliquer_reduction(p[0].toDouble(), p.value(1));
    else if (c == QLatin1Char('0'))
        v.reinitialiser_vente();
}

// Numbers print in their short form, 3 and not 3.0, so the expected text of a row can be written
// by hand. The order of the lines is part of the comparison.
QString resume_lignes(const VenteController& v)
{
    QStringList out;
    for (const auto& l : v.lignes())
        out << QStringLiteral("%1|%2|%3").arg(l.produit_id).arg(l.unite).arg(l.quantite);
    return out.join(QLatin1Char(';'));
}

// Gives -1 when the query returns no row, so a missing product cannot pass for one with a stock of
// 0.
double scalaire(const QString& sql, const QVariantList& binds = {})
{
    return session_scope([&](Session& s) {
        QSqlQuery q = s.exec(sql, binds);
        return q.next() ? q.value(0).toDouble() : -1.0;
    });
}

// The message a refused validation gives; empty when the sale went through.
QString refus_de_validation(VenteController& v)
{
    // Only the sales exception is turned into text; any other one escapes and fails the test. An
    // empty cart is refused without an exception, so it would give an empty text here as well.
    try {
        v.valider_vente();
    } catch (const ErreurVente& e) {
        return e.message();
    }
    return {};
}

} // namespace

class TstVenteController : public QObject {
    Q_OBJECT

    ProcessSignals m_signaux;
    std::unique_ptr<TempShopDatabase> m_base;
    qint64 m_riz = 0;      // stock 30, "Paquet" x6, "Carton" x12
    qint64 m_client = 0;   // a named customer owing 2000

    // A product without packagings at a unit price of 100. With gestion_stock off it can be sold
    // whatever its stock, as the delivery service below.
    qint64 creer_produit_simple(const QString& nom, double stock, bool gestion_stock = true,
                                const QString& code_barre = QString())
    {
        return session_scope([&](Session& s) {
            Produit p;
            p.nom = nom;
            p.prix_unitaire = 100;
            p.quantite_base = stock;
            p.gestion_stock = gestion_stock;
            p.code_barre = code_barre;
            Produit::mapper().insert(s, p);
            return p.id;
        });
    }

private slots:
    void init()
    {
        // changement_de_base() calls init() in the middle of a test, so the open database is
        // closed before the next one is created.
        m_base.reset();
        m_base = std::make_unique<TempShopDatabase>();
        session_scope([&](Session& s) {
            // Must be inserted first: the controller falls back to the fixed id CLIENT_DIVERS, and
            // the payment test uses 1 for the walk-in customer.
            creer_client(s, QStringLiteral("Client divers"));   // the walk-in customer is id 1
            m_client = creer_client(s, QStringLiteral("Awa Koné"), 2000.0).ID_Client;
            m_riz = creer_produit_avec_sous_unites(s, 30.0).id;
        });
    }

    void cleanup() { m_base.reset(); }

    // ---- the cart ------------------------------------------------------------

    void panier_data()
    {
        QTest::addColumn<QStringList>("ops");
        QTest::addColumn<QString>("lignes");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("erreur");   // last message on erreur_signal
        QTest::addColumn<int>("maj");          // ventes_mise_a_jour emissions

        const QString positifs = QStringLiteral("Quantité et prix doivent être positifs.");
        // Adding the same product in the same unit replaces quantity and price instead of summing
        // them: 3 x 450 = 1350.
        QTest::newRow("même unité: la quantité est remplacée")
            << QStringList{"+1|Unité|2|500", "+1|Unité|3|450"} << "1|Unité|3" << 1350.0 << "" << 2;
        QTest::newRow("unité vide: Unité") << QStringList{"+1||2|100", "+1|Unité|5|100"} << "1|Unité|5" << 500.0
                                           << "" << 2;
        // The replaced line keeps its place in the cart: 4 x 100 + 1 x 1000 = 1400.
        QTest::newRow("deux unités, remplacement en place")
            << QStringList{"+1|Unité|2|100", "+1|Carton|1|1000", "+1|Unité|4|100"} << "1|Unité|4;1|Carton|1"
            << 1400.0 << "" << 3;
        QTest::newRow("quantité nulle") << QStringList{"+1|Unité|0|100"} << "" << 0.0 << positifs << 0;
        QTest::newRow("quantité négative") << QStringList{"+1|Unité|-1|100"} << "" << 0.0 << positifs << 0;
        QTest::newRow("prix nul") << QStringList{"+1|Unité|1|0"} << "" << 0.0 << positifs << 0;
        QTest::newRow("prix négatif") << QStringList{"+1|Unité|1|-5"} << "" << 0.0 << positifs << 0;
        // A NaN is neither below nor equal to 0, so a plain "<= 0" check would let it through.
        QTest::newRow("quantité non numérique") << QStringList{"+1|Unité|nan|100"} << "" << 0.0 << positifs << 0;
        QTest::newRow("suppression: la première ligne du produit")
            << QStringList{"+1|Unité|2|100", "+1|Carton|1|1000", "-1"} << "1|Carton|1" << 1000.0 << "" << 3;
        // A failed removal reports an error and emits no update: the one counted comes from the
        // addition.
        QTest::newRow("suppression d'un produit absent")
            << QStringList{"+1|Unité|2|100", "-9"} << "1|Unité|2" << 200.0 << "Produit non trouvé !" << 1;
        // The second discount works on what the first one left: 1000, then 900, then 810.
        QTest::newRow("deux réductions de 10 %") << QStringList{"+1|Unité|1|1000", "%10", "%10"} << "1|Unité|1"
                                                 << 810.0 << "" << 3;
        // Discounts are not frozen as an amount: (1000 + 100) x 0.9 x 0.9 = 891, where a fixed 190
        // off would give 910.
        QTest::newRow("ligne ajoutée après la réduction: la réduction s'applique en dernier")
            << QStringList{"+1|Unité|1|1000", "%10", "%10", "+2|Unité|1|100"} << "1|Unité|1;2|Unité|1" << 891.0
            << "" << 4;
        // A discount larger than the cart brings the total to 0, not below.
        QTest::newRow("réduction au-delà du total") << QStringList{"+1|Unité|1|1000", "=1500"} << "1|Unité|1"
                                                    << 0.0 << "" << 2;
        QTest::newRow("panier vidé après réduction: jamais négatif")
            << QStringList{"+1|Unité|1|1000", "%20", "-1"} << "" << 0.0 << "" << 3;
        QTest::newRow("type de réduction inconnu") << QStringList{"+1|Unité|1|1000", "?10|remise"} << "1|Unité|1"
                                                   << 1000.0 << "Type de réduction invalide." << 1;
        QTest::newRow("type de réduction vide") << QStringList{"+1|Unité|1|1000", "?10|"} << "1|Unité|1" << 1000.0
                                                << "Type de réduction invalide." << 1;
        // 2.5 x 333 = 832.5, which becomes 833.
        QTest::newRow("montants en francs entiers") << QStringList{"+1|kg|2.5|333"} << "1|kg|2.5" << 833.0 << ""
                                                    << 1;
        // 999 x 0.85 = 849.15, which becomes 849.
        QTest::newRow("pourcentage arrondi au franc") << QStringList{"+1|Unité|1|999", "%15"} << "1|Unité|1"
                                                      << 849.0 << "" << 2;
    }

    void panier()
    {
        QFETCH(QStringList, ops);
        QFETCH(QString, lignes);
        QFETCH(double, total);
        QFETCH(QString, erreur);
        QFETCH(int, maj);

        VenteController v(UTILISATEUR);
        // Connected before the first operation, so the update count covers the whole sequence.
        QSignalSpy spy_maj(&v, &VenteController::ventes_mise_a_jour);
        QSignalSpy spy_err(&v, &VenteController::erreur_signal);
        for (const QString& op : ops)
            appliquer(v, op);

        QCOMPARE(resume_lignes(v), lignes);
        QCOMPARE(v.total_vente(), total);
        QCOMPARE(spy_maj.count(), maj);
        // Only the last message is compared; no signal at all counts as the empty text of the row.
        QCOMPARE(spy_err.isEmpty() ? QString() : spy_err.last().at(0).toString(), erreur);
    }

    void reinitialisation_et_listing()
    {
        VenteController v(UTILISATEUR);
        // Two cartons at 1000 make 2000; the discount of 100 then gives the 1 900 FCFA checked
        // below.
        v.ajouter_produit(m_riz, QStringLiteral("Riz"), QStringLiteral("/img/riz.png"), 2, QStringLiteral("Carton"),
                          1000);
        v.appliquer_reduction(100, QStringLiteral("montant"));
        v.id_client = m_client;

        const QVariantMap rec = v.ventes().at(0).toMap();
        QCOMPARE(rec.value("id").toLongLong(), m_riz);
        QCOMPARE(rec.value("type").toString(), QStringLiteral("Carton"));
        QCOMPARE(rec.value("unite_source").toString(), QStringLiteral("Carton"));
        QCOMPARE(rec.value("prix_total").toDouble(), 2000.0);
        QCOMPARE(rec.value("image").toString(), QStringLiteral("/img/riz.png"));
        // The pattern accepts whatever space character \s matches, so the test does not fix the
        // one used between the digits.
        QVERIFY(QRegularExpression(QStringLiteral("^1\\s900\\sFCFA$")).match(v.montant_total()).hasMatch());

        v.reinitialiser_vente();
        QVERIFY(v.ventes().isEmpty());
        QCOMPARE(v.total_vente(), 0.0);
        QCOMPARE(v.reduction(), 0.0);
        // The reset also puts the walk-in customer back, so the next sale is not booked on the
        // previous customer.
        QCOMPARE(v.id_client, VenteController::CLIENT_DIVERS);
        QCOMPARE(v.type_reduction(), QStringLiteral("montant"));
        QVERIFY(QRegularExpression(QStringLiteral("^0\\sFCFA$")).match(v.montant_total()).hasMatch());
        // A new line after the reset is not discounted by the old discount.
        v.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), 1, QStringLiteral("Unité"), 150);
        QCOMPARE(v.total_vente(), 150.0);
    }

    void quantite_convertie_du_hub()
    {
        VenteController v(UTILISATEUR);
        // The controller subscribes to the shared hub when it is built, so a conversion announced
        // anywhere sets its quantity at once.
        emit global_signals().ventes.quantite_converie(3.5);
        QCOMPARE(v.qte, 3.5);
    }

    void recherche_data()
    {
        QTest::addColumn<QString>("terme");
        QTest::addColumn<QString>("attendu");   // product name, empty for none

        QTest::newRow("code-barres exact") << "3017620422003" << "Sucre 50% bio";
        QTest::newRow("partie du nom, autre casse") << "PARFUM" << "Riz parfumé 5 kg";
        QTest::newRow("terme vide") << "" << "";
        QTest::newRow("blancs seuls") << "   " << "";
        QTest::newRow("% pris à la lettre") << "50%" << "Sucre 50% bio";
        // A lone "%" finds the one name that contains that character. As a wildcard it would match
        // every product.
        QTest::newRow("% seul ne prend pas tout") << "%" << "Sucre 50% bio";
        QTest::newRow("_ pris à la lettre") << "_" << "";
        QTest::newRow("antislash") << "\\" << "";
        QTest::newRow("aucun") << "introuvable" << "";
        // "Riz parfumé 5 kg" was created earlier and also contains the term; the exact name still
        // wins.
        QTest::newRow("nom exact avant un nom plus ancien qui le contient") << "Riz" << "Riz";
        // Both "Arachide sucrée" and "Sucre 50% bio" contain the term, and the first by name is
        // returned.
        QTest::newRow("contenu: premier par ordre des noms") << "sucr" << "Arachide sucrée";
    }

    void recherche()
    {
        QFETCH(QString, terme);
        QFETCH(QString, attendu);
        creer_produit_simple(QStringLiteral("Sucre 50% bio"), 10, true, QStringLiteral("3017620422003"));
        creer_produit_simple(QStringLiteral("Riz"), 10, true, QString());
        creer_produit_simple(QStringLiteral("Arachide sucrée"), 10, true, QString());

        VenteController v(UTILISATEUR);
        const auto r = v.rechercher_produit(terme);
        QCOMPARE(r ? r->nom : QString(), attendu);
        if (r && r->id == m_riz) {
            // The base unit comes first, and units, factors and prices are parallel lists read by
            // the same index.
            QCOMPARE(r->unites, (QStringList{"Unité", "Paquet", "Carton"}));
            QCOMPARE(r->facteurs.size(), 3);
            QCOMPARE(r->prix_unites.size(), 3);
            QCOMPARE(r->prix_unites[0], 150.0);
            QCOMPARE(r->stock, 30.0);
            QCOMPARE(r->prix, 150.0);
        } else if (r) {
            QCOMPARE(r->unites, QStringList{"Unité"});
        }
    }

    // ---- validation ------------------------------------------------------------

    void paiement_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("recu");      // -1: no amount given
        QTest::addColumn<double>("monnaie");
        QTest::addColumn<QString>("client");   // "divers", "nomme", "absent"
        QTest::addColumn<QString>("refus");    // part of the refusal, empty when stored
        QTest::addColumn<double>("paye");      // Montant_Paye
        QTest::addColumn<double>("reste");
        QTest::addColumn<double>("dette");     // the named customer's debt afterwards

        // The cart is 7500 FCFA; the named customer owes 2000.
        QTest::newRow("sans paiement: espèces, payé") << "" << -1.0 << 0.0 << "divers" << "" << 7500.0 << 0.0
                                                      << 2000.0;
        // The change is not income: of the 10000 received, 7500 is stored as paid.
        QTest::newRow("espèces avec monnaie") << "ESPECES" << 10000.0 << 2500.0 << "divers" << "" << 7500.0 << 0.0
                                              << 2000.0;
        // Only a credit mode leaves something owed.
        QTest::newRow("espèces sous le total") << "ESPECES" << 5000.0 << 0.0 << "nomme" << "inférieur au total"
                                               << 0.0 << 0.0 << 2000.0;
        QTest::newRow("espèces à zéro") << "ESPECES" << 0.0 << 0.0 << "divers" << "inférieur au total" << 0.0
                                        << 0.0 << 2000.0;
        QTest::newRow("mobile money sous le total") << "MOBILE_MONEY" << 12.5 << 0.0 << "divers"
                                                    << "inférieur au total" << 0.0 << 0.0 << 2000.0;
        // What is left of the sale is added to the old debt: 7500 - 3000 = 4500, and 2000 + 4500 =
        // 6500.
        QTest::newRow("crédit partiel") << "CREDIT_PARTIEL" << 3000.0 << 0.0 << "nomme" << "" << 3000.0 << 4500.0
                                        << 6500.0;
        QTest::newRow("crédit sans rien reçu") << "CREDIT" << 0.0 << 0.0 << "nomme" << "" << 0.0 << 7500.0
                                               << 9500.0;
        // A credit mode with the full amount received leaves nothing owed, so the debt stays at
        // 2000.
        QTest::newRow("crédit payé en entier") << "CREDIT" << 7500.0 << 0.0 << "nomme" << "" << 7500.0 << 0.0
                                               << 2000.0;
        // A debt needs a named customer to carry it, so the walk-in customer cannot buy on credit.
        QTest::newRow("crédit au client divers") << "CREDIT_PARTIEL" << 3000.0 << 0.0 << "divers"
                                                 << "exige un client enregistré" << 0.0 << 0.0 << 2000.0;
        QTest::newRow("crédit à un client inconnu") << "CREDIT" << 0.0 << 0.0 << "absent" << "Client #999 introuvable"
                                                    << 0.0 << 0.0 << 2000.0;
        QTest::newRow("mode inconnu") << "CHEQUE" << -1.0 << 0.0 << "divers" << "Mode de paiement inconnu" << 0.0
                                      << 0.0 << 2000.0;
        QTest::newRow("montant reçu négatif") << "ESPECES" << -5.0 << 0.0 << "divers" << "positif" << 0.0 << 0.0
                                              << 2000.0;
    }

    void paiement()
    {
        QFETCH(QString, mode);
        QFETCH(double, recu);
        QFETCH(double, monnaie);
        QFETCH(QString, client);
        QFETCH(QString, refus);
        QFETCH(double, paye);
        QFETCH(double, reste);
        QFETCH(double, dette);

        VenteController v(UTILISATEUR);
        // 10 x 750 = 7500, well within the stock of 30, so a refusal here can come only from the
        // payment or the customer.
        v.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), 10, QStringLiteral("Unité"), 750);
        v.id_client = client == "nomme" ? m_client : client == "absent" ? 999 : 1;
        std::optional<InfosPaiement> p;
        if (!mode.isEmpty())
            p = InfosPaiement{mode, recu == -5.0 || recu >= 0 ? std::optional<double>(recu) : std::nullopt, monnaie};

        QSignalSpy spy_vente(&global_signals().ventes, &VenteSignals::vente_validee);
        QSignalSpy spy_err(&v, &VenteController::erreur_signal);

        // A refusal is told twice, by the exception and by one error signal with a prefix. The
        // checks after it show that neither the invoice nor the stock exit was written.
        if (!refus.isEmpty()) {
            bool refuse = false;
            try {
                v.valider_vente(p);
            } catch (const ErreurVente& e) {
                refuse = e.message().contains(refus);
            }
            QVERIFY(refuse);
            QCOMPARE(spy_err.count(), 1);
            QVERIFY(spy_err.at(0).at(0).toString().startsWith(QStringLiteral("Erreur validation: ")));
            QCOMPARE(spy_vente.count(), 0);
            QCOMPARE(scalaire("SELECT COUNT(*) FROM Factures"), 0.0);
            QCOMPARE(scalaire("SELECT quantite_base FROM produit WHERE id = ?", {m_riz}), 30.0);
            QCOMPARE(v.lignes().size(), size_t(1));   // the cart is kept for another try
        } else {
            const auto id = v.valider_vente(p);
            QVERIFY(id.has_value());
            const Facture f = *v.get_facture(*id);
            QCOMPARE(f.Type_Facture, QStringLiteral("VENTE"));
            QCOMPARE(f.Total_Montant, 7500.0);
            QCOMPARE(f.Montant_Paye, paye);
            QCOMPARE(*f.utilisateur_id, UTILISATEUR);
            QCOMPARE(*f.ID_Client, v.id_client);
            // Stamped in local time by the program.
            const QDateTime d = QDateTime::fromString(f.Date_Facture, "yyyy-MM-dd HH:mm:ss");
            QVERIFY(qAbs(d.secsTo(QDateTime::currentDateTime())) < 60);

            QCOMPARE(spy_vente.count(), 1);
            const auto vd = spy_vente.at(0).at(1).value<DonneesVente>();
            QCOMPARE(vd.facture_id, *id);
            QCOMPARE(vd.montant, qint64(7500));
            QCOMPARE(double(vd.montant_paye), paye);
            QCOMPARE(vd.mode_paiement, mode.isEmpty() ? QStringLiteral("ESPECES") : mode);
            QCOMPARE(vd.utilisateur_id, UTILISATEUR);

            const FactureVente& fd = *v.derniere_facture();
            QCOMPARE(fd.numero, QStringLiteral("VTE-%1").arg(*id));
            QCOMPARE(fd.reste, reste);
            QCOMPARE(fd.monnaie, monnaie);
            // The receipt data keeps the money handed over, 10000 in the row with change, while
            // the stored invoice holds the 7500 really paid.
            QCOMPARE(fd.montant_paye, recu >= 0 ? recu : 7500.0);
            QCOMPARE(fd.client, client == "nomme" ? QStringLiteral("Awa Koné") : QStringLiteral("Client divers"));
            QCOMPARE(v.id_derniere_facture, id);
            // Until the caller resets it the cart still holds the sold lines, and a second
            // validation would sell them again.
            QCOMPARE(v.lignes().size(), size_t(1));   // left to the caller's reset
        }
        // Checked on both paths: a refused credit must not have touched the debt either.
        QCOMPARE(v.get_client(m_client)->solde_dette, dette);
    }

    void stock_et_unites_data()
    {
        QTest::addColumn<QString>("unite");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("refus");
        QTest::addColumn<double>("base");      // base quantity of the exit
        QTest::addColumn<double>("stock");     // stock afterwards

        // The product holds 30 units; a Carton is 12 units.
        QTest::newRow("tout le stock") << "Unité" << 30.0 << "" << 30.0 << 0.0;
        QTest::newRow("au-delà du stock") << "Unité" << 31.0 << "Stock insuffisant pour \u2068Riz parfumé 5 kg\u2069. Dispo: 2 \u2068Carton\u2069, 1 \u2068Paquet\u2069"
                                          << 0.0 << 30.0;
        QTest::newRow("sous-unité convertie") << "Carton" << 2.0 << "" << 24.0 << 6.0;
        // 3 x 12 = 36 exceeds 30. The comparison is made in base units, not on the quantity typed.
        QTest::newRow("sous-unité au-delà du stock") << "Carton" << 3.0 << "Stock insuffisant" << 0.0 << 30.0;
        QTest::newRow("unité inconnue") << "Boîte" << 1.0 << "Unité « \u2068Boîte\u2069 » inconnue" << 0.0 << 30.0;
        // Unit names are compared with their case, so "carton" does not find "Carton".
        QTest::newRow("casse de l'unité comptée") << "carton" << 1.0 << "inconnue" << 0.0 << 30.0;
    }

    void stock_et_unites()
    {
        QFETCH(QString, unite);
        QFETCH(double, quantite);
        QFETCH(QString, refus);
        QFETCH(double, base);
        QFETCH(double, stock);

        VenteController v(UTILISATEUR);
        v.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), quantite, unite, 100);
        QSignalSpy spy_stock(&global_signals().produits, &ProduitSignals::stock_modifie);
        if (!refus.isEmpty()) {
            const QString message = refus_de_validation(v);
            // The real message is printed on failure, since the row holds only a part of it.
            QVERIFY2(message.contains(refus), qPrintable(message));
            QCOMPARE(scalaire("SELECT COUNT(*) FROM mouvements_stock"), 0.0);
            QCOMPARE(scalaire("SELECT COUNT(*) FROM Lignes_Facture"), 0.0);
            QCOMPARE(spy_stock.count(), 0);
        } else {
            const qint64 id = *v.valider_vente();
            const auto mv = session_scope([&](Session& s) {
                return MouvementStock::mapper().select(s, "produit_id = ?", {m_riz});
            });
            QCOMPARE(mv.size(), size_t(1));
            QCOMPARE(mv[0].type_mouvement, QStringLiteral("SORTIE"));
            QCOMPARE(mv[0].quantite, quantite);
            QCOMPARE(mv[0].unite, unite);
            QCOMPARE(mv[0].quantite_base, base);
            QCOMPARE(mv[0].stock_avant, 30.0);
            QCOMPARE(mv[0].stock_apres, stock);
            // The exit carries the number of the invoice, which ties the stock movement to its
            // sale.
            QCOMPARE(mv[0].reference, QStringLiteral("VTE-%1").arg(id));
            QCOMPARE(mv[0].motif, QStringLiteral("Vente"));
            QCOMPARE(mv[0].utilisateur, QStringLiteral("User_7"));
            const auto lf = session_scope([&](Session& s) {
                return LigneFacture::mapper().select(s, "id_facture = ?", {id});
            });
            QCOMPARE(lf.size(), size_t(1));
            QCOMPARE(lf[0].Type_unite, unite);
            QCOMPARE(lf[0].quantite, quantite);
            QCOMPARE(lf[0].total, quantite * 100);
            QCOMPARE(spy_stock.count(), 1);
            // The signal announces the remaining stock as a whole number, unlike the stored
            // quantity.
            QCOMPARE(spy_stock.at(0).at(1).toLongLong(), qint64(stock));
            if (unite != "Unité")
                QCOMPARE(v.cache_conversion().value(QStringLiteral("%1_%2").arg(m_riz).arg(unite)), 12.0);
        }
        QCOMPARE(scalaire("SELECT quantite_base FROM produit WHERE id = ?", {m_riz}), stock);
    }

    // The statements outlive the sale that prepared them: a later refusal
    // still reads the stored name and stock through the sale's own session.
    void refus_apres_une_vente_data()
    {
        QTest::addColumn<QString>("unite");
        QTest::addColumn<double>("quantite");
        QTest::addColumn<QString>("refus");

        // One unit sold first: 29 left.
        QTest::newRow("stock") << "Unité" << 30.0 << "Stock insuffisant pour \u2068Riz parfumé 5 kg\u2069. Dispo: 2 \u2068Carton\u2069, 5 \u2068Unité\u2069";
        QTest::newRow("unité inconnue") << "Boîte" << 1.0 << "Unité « \u2068Boîte\u2069 » inconnue pour \u2068Riz parfumé 5 kg\u2069";
    }

    void refus_apres_une_vente()
    {
        QFETCH(QString, unite);
        QFETCH(double, quantite);
        QFETCH(QString, refus);

        VenteController v(UTILISATEUR);
        v.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), 1, QStringLiteral("Unité"), 100);
        QVERIFY(v.valider_vente());
        // Empties the cart after the first sale; without it the sold line would still be there
        // when the row with the unknown unit is validated.
        v.reinitialiser_vente();
        v.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), quantite, unite, 100);
        const QString message = refus_de_validation(v);
        QVERIFY2(message.contains(refus), qPrintable(message));
        QCOMPARE(scalaire("SELECT COUNT(*) FROM Factures"), 1.0);
        QCOMPARE(scalaire("SELECT quantite_base FROM produit WHERE id = ?", {m_riz}), 29.0);
    }

    // A packaging's factor read for one sale serves the next ones, never
    // past a change of it: by this till's own connection or by another
    // program on the file, after a sale or after a refused try of the cart.
    void facteur_change_entre_deux_essais_data()
    {
        QTest::addColumn<bool>("autre_programme");
        QTest::addColumn<bool>("apres_un_refus");
        QTest::newRow("après une vente, changé au comptoir") << false << false;
        QTest::newRow("après une vente, changé par un autre programme") << true << false;
        QTest::newRow("après un refus, changé au comptoir") << false << true;
        QTest::newRow("après un refus, changé par un autre programme") << true << true;
    }

    void facteur_change_entre_deux_essais()
    {
        QFETCH(bool, autre_programme);
        QFETCH(bool, apres_un_refus);
        // With a stock of 0 this product is certain to be refused, whatever the quantity.
        const qint64 sucre = creer_produit_simple(QStringLiteral("Sucre"), 0);
        VenteController v(UTILISATEUR);
        v.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), 1, QStringLiteral("Carton"), 1200);
        if (apres_un_refus) {
            // The Carton is converted before the next line is refused.
            v.ajouter_produit(sucre, QStringLiteral("Sucre"), QString(), 1, QStringLiteral("Unité"), 100);
            const QString refus = refus_de_validation(v);
            QVERIFY2(refus.startsWith(QStringLiteral("Stock insuffisant pour \u2068Sucre")), qPrintable(refus));
            // The refused cart is kept, so only the offending line has to go before the next try.
            v.supprimer_produit(sucre);
        } else {
            QVERIFY(v.valider_vente());
            v.reinitialiser_vente();
            v.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), 1, QStringLiteral("Carton"), 1200);
        }
        const QString carton_de_dix =
            QStringLiteral("UPDATE sous_unite SET facteur = 10 WHERE produit_id = ? AND nom = 'Carton'");
        if (autre_programme) {
            {
                QSqlDatabase autre = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre"));
                autre.setDatabaseName(get_manager().engine()->file_path());
                QVERIFY(autre.open());
                QSqlQuery q(autre);
                QVERIFY(q.prepare(carton_de_dix));
                q.addBindValue(m_riz);
                QVERIFY(q.exec());
                autre.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("autre"));
        } else {
            session_scope([&](Session& s) { s.exec(carton_de_dix, {m_riz}); });
        }
        // 18 after a sale of one Carton of 12, or still 30 after a refusal. Validation must now
        // take 10 from it, giving 8 or 20; a stale factor would take 12.
        const double avant = scalaire("SELECT quantite_base FROM produit WHERE id = ?", {m_riz});
        QVERIFY(v.valider_vente());
        QCOMPARE(scalaire("SELECT quantite_base FROM produit WHERE id = ?", {m_riz}), avant - 10);
        // The newest movement is read because the first sale, where there was one, left its own
        // with the old factor.
        QCOMPARE(scalaire("SELECT quantite_base FROM mouvements_stock WHERE produit_id = ? ORDER BY id DESC LIMIT 1",
                          {m_riz}),
                 10.0);
    }

    // A later line that fails takes the whole sale back, earlier lines included.
    void vente_tout_ou_rien()
    {
        // 2 in stock against 3 asked: the rice before it is sellable on its own, and its exit has
        // to be undone.
        const qint64 sucre = creer_produit_simple(QStringLiteral("Sucre"), 2);
        VenteController v(UTILISATEUR);
        v.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), 5, QStringLiteral("Unité"), 150);
        v.ajouter_produit(sucre, QStringLiteral("Sucre"), QString(), 3, QStringLiteral("Unité"), 100);
        QSignalSpy spy_stock(&global_signals().produits, &ProduitSignals::stock_modifie);
        QVERIFY_THROWS_EXCEPTION(ErreurVente, v.valider_vente());
        QCOMPARE(scalaire("SELECT COUNT(*) FROM Factures"), 0.0);
        QCOMPARE(scalaire("SELECT COUNT(*) FROM mouvements_stock"), 0.0);
        QCOMPARE(scalaire("SELECT quantite_base FROM produit WHERE id = ?", {m_riz}), 30.0);
        QCOMPARE(spy_stock.count(), 0);   // nothing announced for a sale that never was
        QVERIFY(!v.id_derniere_facture.has_value());
    }

    void lignes_multiples_et_reduction()
    {
        const qint64 service = creer_produit_simple(QStringLiteral("Livraison"), 0, false);
        VenteController v(UTILISATEUR);
        v.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), 6, QStringLiteral("Unité"), 150);
        v.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), 1, QStringLiteral("Carton"), 1700);
        v.ajouter_produit(service, QStringLiteral("Livraison"), QString(), 1000, QStringLiteral("Unité"), 1);
        // The type left out means a percentage: 6 x 150 + 1700 + 1000 x 1 = 3600, less 10 % is
        // 3240.
        v.appliquer_reduction(10);
        QSignalSpy spy_stock(&global_signals().produits, &ProduitSignals::stock_modifie);
        const qint64 id = *v.valider_vente();

        // The invoice holds the discounted total, each line its full amount.
        QCOMPARE(scalaire("SELECT Total_Montant FROM Factures WHERE ID_Facture = ?", {id}), 3240.0);
        QCOMPARE(scalaire("SELECT SUM(total) FROM Lignes_Facture WHERE id_facture = ?", {id}), 3600.0);
        // Two exits for one product in two units, chained; none for the service.
        const auto mv = session_scope([&](Session& s) { return MouvementStock::mapper().select(s, {}, {}, "id"); });
        QCOMPARE(mv.size(), size_t(2));
        QCOMPARE(mv[0].stock_apres, 24.0);
        // The second exit starts from the stock the first one left: 30 - 6 = 24, then 24 - 12 =
        // 12. Reading the stock once per sale would break this chain.
        QCOMPARE(mv[1].stock_avant, 24.0);
        QCOMPARE(mv[1].stock_apres, 12.0);
        QCOMPARE(scalaire("SELECT quantite_base FROM produit WHERE id = ?", {service}), 0.0);
        // One signal per cart line, the service included, although it has no stock movement and
        // its stock stays at 0.
        QCOMPARE(spy_stock.count(), 3);
        QCOMPARE(spy_stock.at(2).at(0).toLongLong(), service);
        QCOMPARE(spy_stock.at(2).at(1).toLongLong(), qint64(0));
    }

    // Amounts beyond any shop's are refused where they enter, with a French
    // message; nothing is stored and no customer owes a wrapped number.
    void montants_hors_limites_data()
    {
        QTest::addColumn<double>("quantite");
        QTest::addColumn<double>("prix");
        QTest::addColumn<double>("remise");      // amount discount, 0 for none
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("recu");
        QTest::addColumn<bool>("ligne_refusee");
        QTest::newRow("prix 1e19") << 1.0 << 1e19 << 0.0 << "ESPECES" << 0.0 << true;
        // Price and quantity are both finite and moderate here; it is their product, 1e15, that is
        // refused.
        QTest::newRow("quantité × prix au bord") << 1e9 << 1e6 << 0.0 << "ESPECES" << 0.0 << true;
        QTest::newRow("remise +1e308") << 1.0 << 150.0 << 1e308 << "ESPECES" << 150.0 << false;
        // A huge negative discount would raise the total instead of lowering it, and is refused as
        // well.
        QTest::newRow("remise -1e308") << 1.0 << 150.0 << -1e308 << "ESPECES" << 150.0 << false;
        QTest::newRow("reçu 1e300 à crédit partiel") << 1.0 << 150.0 << 0.0 << "CREDIT_PARTIEL" << 1e300 << false;
        QTest::newRow("reçu 1e300 en espèces") << 1.0 << 150.0 << 0.0 << "ESPECES" << 1e300 << false;
    }
    void montants_hors_limites()
    {
        QFETCH(double, quantite);
        QFETCH(double, prix);
        QFETCH(double, remise);
        QFETCH(QString, mode);
        QFETCH(double, recu);
        QFETCH(bool, ligne_refusee);
        // The stock exceeds every quantity used here, so a refusal cannot come from a shortage.
        const qint64 produit = creer_produit_simple(QStringLiteral("Or"), 1e12);
        VenteController v(UTILISATEUR);
        v.id_client = m_client;
        QSignalSpy spy_err(&v, &VenteController::erreur_signal);
        v.ajouter_produit(produit, QStringLiteral("Or"), QString(), quantite, QStringLiteral("Unité"), prix);
        // An oversized line is stopped when it is added, so there is nothing left to validate in
        // these rows.
        if (ligne_refusee) {
            QCOMPARE(v.lignes().size(), size_t(0));
            QCOMPARE(spy_err.count(), 1);
            QVERIFY(spy_err.at(0).at(0).toString().contains(QStringLiteral("Montant trop grand")));
            return;
        }
        QCOMPARE(v.lignes().size(), size_t(1));
        if (remise != 0) {
            v.appliquer_reduction(remise, QStringLiteral("montant"));
            QCOMPARE(spy_err.count(), 1);
            QCOMPARE(v.total_vente(), 150.0);   // the discount was refused
            return;
        }
        // The amount received is checked only at validation, with an exception. The customer's
        // debt stays at 2000.
        QVERIFY_THROWS_EXCEPTION(ErreurVente, v.valider_vente(InfosPaiement{mode, recu, 0.0}));
        QCOMPARE(scalaire("SELECT COUNT(*) FROM Factures"), 0.0);
        QCOMPARE(scalaire("SELECT solde_dette FROM Clients WHERE ID_Client = ?", {m_client}), 2000.0);
        QCOMPARE(scalaire("SELECT quantite_base FROM produit WHERE id = ?", {produit}), 1e12);
    }

    // Two tills on two threads sell the last units: one sale, one clear
    // refusal, the stock at 0 and never below.
    void deux_guichets_derniers_articles()
    {
        // Each till asks for the whole stock of 3, so the two sales cannot both succeed in any
        // order.
        const qint64 sucre = creer_produit_simple(QStringLiteral("Sucre"), 3);
        std::atomic<int> ventes{0};
        QStringList refus;
        QMutex garde;
        auto guichet = [&] {
            // Built inside the thread that uses it, so each till has a controller of its own.
            VenteController v(UTILISATEUR);
            v.ajouter_produit(sucre, QStringLiteral("Sucre"), QString(), 3, QStringLiteral("Unité"), 100);
            try {
                if (v.valider_vente(InfosPaiement{QStringLiteral("ESPECES"), 300.0, 0.0}))
                    ++ventes;
            } catch (const std::exception& e) {
                QMutexLocker l(&garde);
                refus << QString::fromUtf8(e.what());
            }
        };
        std::unique_ptr<QThread> a(QThread::create(guichet)), b(QThread::create(guichet));
        a->start();
        b->start();
        // After both waits the threads have ended, and the counter and the list can be read
        // without the lock.
        QVERIFY(a->wait(30000));
        QVERIFY(b->wait(30000));
        QCOMPARE(ventes.load(), 1);
        QCOMPARE(refus.size(), 1);
        QVERIFY2(refus.first().startsWith(QStringLiteral("Stock insuffisant pour \u2068Sucre")), qPrintable(refus.first()));
        QCOMPARE(scalaire("SELECT quantite_base FROM produit WHERE id = ?", {sucre}), 0.0);
        QCOMPARE(scalaire("SELECT COUNT(*) FROM Factures"), 1.0);
    }

    void refus_avant_ecriture_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        // The empty cart is the case that returns no id instead of throwing, and its message has
        // its own prefix.
        QTest::newRow("panier vide") << "vide" << "Erreur : Aucune vente à valider.";
        QTest::newRow("aucun utilisateur") << "utilisateur" << "Erreur validation: Aucun utilisateur connecté";
        // The product id is not known here, because Qt Test calls the data function before the
        // init() of a row. The test fills in the placeholder.
        QTest::newRow("produit supprimé") << "supprime" << "Erreur validation: Produit #%1 introuvable";
    }

    void refus_avant_ecriture()
    {
        QFETCH(QString, cas);
        QFETCH(QString, message);
        VenteController v(cas == "utilisateur" ? 0 : UTILISATEUR);
        if (cas != "vide")
            v.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), 1, QStringLiteral("Unité"), 150);
        // Deleted after it was put in the cart: validation looks the product up again instead of
        // relying on the line.
        if (cas == "supprime")
            session_scope([&](Session& s) { Produit::supprimer(s, m_riz); });
        QSignalSpy spy_err(&v, &VenteController::erreur_signal);
        if (cas == "vide")
            QVERIFY(!v.valider_vente().has_value());
        else
            QVERIFY_THROWS_EXCEPTION(ErreurVente, v.valider_vente());
        QCOMPARE(spy_err.count(), 1);
        const QString attendu = message.contains("%1") ? message.arg(m_riz) : message;
        QVERIFY(spy_err.at(0).at(0).toString().startsWith(attendu));
        QCOMPARE(scalaire("SELECT COUNT(*) FROM Factures"), 0.0);
    }

    // Once committed, a sale is never reported as failed: a failing listener
    // becomes a warning and the caller gets the invoice id.
    void echec_apres_commit()
    {
        VenteController v(UTILISATEUR);
        v.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), 1, QStringLiteral("Unité"), 150);
        // As the context of the connection, this object ends it when the test returns; without it
        // the throwing listener would stay on the shared hub for the next tests.
        QObject recepteur;
        connect(&global_signals().ventes, &VenteSignals::vente_validee, &recepteur,
                [](qint64, const DonneesVente&) { throw std::runtime_error("comptabilité indisponible"); });
        QSignalSpy spy_avert(&v, &VenteController::avertissement_signal);
        QSignalSpy spy_err(&v, &VenteController::erreur_signal);
        std::optional<qint64> id;
        try {
            id = v.valider_vente();
        } catch (...) {
            QFAIL("a stored sale must not be reported as failed");
        }
        QVERIFY(id.has_value());
        QCOMPARE(spy_err.count(), 0);
        QVERIFY(!spy_avert.isEmpty());
        QVERIFY(spy_avert.at(0).at(0).toString().contains("comptabilité indisponible"));
        QCOMPARE(scalaire("SELECT COUNT(*) FROM Factures"), 1.0);
    }

    // A controller kept across a change of database file writes to the new one.
    void changement_de_base()
    {
        VenteController v(UTILISATEUR);
        v.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), 1, QStringLiteral("Carton"), 1700);
        QVERIFY(v.valider_vente().has_value());
        // Besides the file, this gives m_riz and m_client the ids of the new database, so the
        // lines below must use the members again.
        init();   // another file, same controller
        QCOMPARE(scalaire("SELECT COUNT(*) FROM Factures"), 0.0);
        v.reinitialiser_vente();
        v.ajouter_produit(m_riz, QStringLiteral("Riz"), QString(), 1, QStringLiteral("Carton"), 1700);
        // The first invoice of an empty file gets id 1, which proves that the sale did not go to
        // the old one. The stock follows: 30 - 12 = 18.
        QCOMPARE(*v.valider_vente(), qint64(1));
        QCOMPARE(scalaire("SELECT quantite_base FROM produit WHERE id = ?", {m_riz}), 18.0);
    }

    void base_controller()
    {
        BaseController b;
        QVERIFY(b.app == nullptr);
        QVERIFY(b.parent() == nullptr);
        QObject app;
        BaseController c(&app);
        // The application object is remembered but does not become the Qt parent, so it does not
        // own the controller and will not delete it.
        QCOMPARE(c.app, &app);
        QVERIFY(c.parent() == nullptr);
    }
};

QTEST_GUILESS_MAIN(TstVenteController)
#include "tst_vente_controller.moc"
