/*
 * Plays a shop's events (sales, purchases, expenses, payments) through the program's controllers,
 * then checks that the books agree with them. A Boutique holds the ids of one product, one client
 * and one supplier, either created by preparer or found again by existante, and its other methods
 * act on those three. Both ways install the till's writer first, because cash payments depend on
 * it. ecarts_livres reads a database file afterwards and returns one text per disagreement, so an
 * empty list means that its checks all hold.
 */
#include "support/evenements_boutique.h"

#include "core/controllers/achat_controllers.h"
#include "core/controllers/caisse_controller.h"
#include "core/controllers/depense_controller.h"
#include "core/controllers/fournisseur_controller.h"
#include "core/controllers/paiement_client_controller.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/session.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"

#include <QSqlQuery>
#include <QVariantMap>

namespace test_support {

Boutique Boutique::preparer()
{
    Boutique b;
    // Cash payments reach the till through its writer, as in the program.
    installer_ecrivain_caisse();
    session_scope([&](Session& s) {
        Client::assurer_client_divers(s);
        b.produit = creer_produit_avec_sous_unites(s, 1.0e9, QStringLiteral("Ciment")).id;
        b.client = creer_client(s, QStringLiteral("Awa Koné")).ID_Client;
    });
    // The till refuses a cash exit beyond its drawer: a fund that covers
    // what the events pay out (a fund is no event of the books).
    CaisseController().initialiser_caisse_jour(10'000'000);
    FournisseurController fournisseurs;
    b.fournisseur = fournisseurs.ajouter_fournisseur({{QStringLiteral("Nom_Fournisseur"), QStringLiteral("Sodibois")}})
                        ->ID_Fournisseur;
    return b;
}

Boutique Boutique::existante()
{
    Boutique b;
    installer_ecrivain_caisse();
    // Takes up the shop of a database already filled, without creating anything; the session is
    // opened for reading.
    session_scope(
        [&](Session& s) {
            auto premier = [&](const QString& sql) {
                QSqlQuery q = s.exec(sql);
                // MIN and MAX give a row even on an empty table, holding NULL, which reads as 0:
                // an id of 0 means that there is nothing of that kind.
                return q.next() ? q.value(0).toLongLong() : 0;
            };
            b.produit = premier(QStringLiteral("SELECT MIN(id) FROM produit"));
            // MAX, unlike the two others: preparer calls assurer_client_divers before it creates
            // its own client, and the smallest id could be that first one.
            b.client = premier(QStringLiteral("SELECT MAX(ID_Client) FROM Clients"));
            b.fournisseur = premier(QStringLiteral("SELECT MIN(ID_Fournisseur) FROM Fournisseurs"));
        },
        Verrou::Lecture);
    return b;
}

qint64 Boutique::vendre(qint64 total, const QString& mode, std::optional<double> paye) const
{
    VenteController vente(1);
    vente.id_client = client;
    // One unit at the price total, so the sale amounts to total without further arithmetic.
    vente.ajouter_produit(produit, QStringLiteral("Ciment"), QString(), 1, QStringLiteral("Unité"), double(total));
    InfosPaiement p;
    p.mode = mode;
    p.montant = paye;
    try {
        return vente.valider_vente(p).value_or(0);
    } catch (const std::exception&) {
        // A sale refused by an exception and one that gives no id both come back as 0, so a caller
        // tests for that alone.
        return 0;
    }
}

qint64 Boutique::acheter(qint64 total, const QString& mode, std::optional<double> paye) const
{
    AchatController achats;
    LigneAchat l;
    l.produit_id = produit;
    l.quantite = 1;
    // Bought in the base unit, one for one, so the line too is worth exactly total.
    l.quantite_base = 1;
    l.unite = QStringLiteral("Unité");
    l.prix_unitaire = double(total);
    try {
        return achats.ajouter_achat(fournisseur, {l}, paye, std::nullopt, mode);
    } catch (const std::exception&) {
        return 0;
    }
}

qint64 Boutique::depenser(qint64 montant, const QString& mode, const QDate& date, const QString& categorie) const
{
    DepenseController depenses(1);
    const auto d = depenses.ajouter_depense({{QStringLiteral("categorie"), categorie},
                                             {QStringLiteral("description"), QStringLiteral("Livraison")},
                                             {QStringLiteral("montant"), double(montant)},
                                             {QStringLiteral("mode_paiement"), mode},
                                             {QStringLiteral("date"), date.toString(Qt::ISODate)}});
    // 0 when the controller returns no expense. Nothing is caught here: an exception reaches the
    // caller, unlike in vendre and acheter.
    return d ? d->id : 0;
}

bool Boutique::supprimer_depense(qint64 depense_id) const
{
    DepenseController depenses(1);
    return depenses.supprimer_depense(depense_id);
}

qint64 Boutique::payer_client(qint64 montant, std::optional<qint64> facture_id, const QString& mode) const
{
    PaiementClientController paiements;
    // Without facture_id the payment is passed on tied to no invoice; 0 means that none was
    // recorded.
    return paiements.enregistrer_paiement(client, double(montant), mode, facture_id).value_or(0);
}

bool Boutique::payer_fournisseur(qint64 facture_id, qint64 montant, const QString& mode) const
{
    FournisseurController fournisseurs;
    // Only success or failure is kept from the result.
    return fournisseurs.payer_facture_fournisseur(facture_id, double(montant), mode, 1).succes;
}

bool Boutique::payer_dette_fournisseur(qint64 montant, const QString& mode) const
{
    FournisseurController fournisseurs;
    return fournisseurs.payer_dette_globale_fournisseur(fournisseur, double(montant), QString(), mode, 1).succes;
}

// The entries named in hors_livres are left out of the account balances and of the debit and
// credit check only; the checks on pieces still count them.
QStringList ecarts_livres(const QString& fichier, const QStringList& hors_livres)
{
    SessionManager m(fichier);
    m.init();
    Session s = m.get_session();
    // Starting from one literal lets each id be added with a comma before it.
    QString exclues = QStringLiteral("''");
    for (const QString& id : hors_livres)
        exclues += QStringLiteral(", '") + id + QLatin1Char('\'');
    // Fills in the excluded ids, then reads the first value. A query without a row gives -1, which
    // a check expecting 0 reports.
    auto nombre = [&](const QString& sql) {
        QSqlQuery q = s.exec(QString(sql).replace(QStringLiteral("%EXCLUES%"), exclues));
        return q.next() ? q.value(0).toLongLong() : -1;
    };
    // Debit minus credit of one account. arg fills %1 and leaves %EXCLUES% alone for nombre to
    // replace.
    auto solde = [&](const QString& compte) {
        return nombre(QStringLiteral("SELECT COALESCE(SUM(l.debit), 0) - COALESCE(SUM(l.credit), 0) FROM lignes_ecriture l "
                                     "WHERE l.compte = '%1' AND l.ecriture_id NOT IN (%EXCLUES%)")
                          .arg(compte));
    };
    QStringList ecarts;
    auto attendu = [&](const QString& quoi, qint64 vu, qint64 voulu) {
        if (vu != voulu)
            ecarts << QStringLiteral("%1 : %2 au lieu de %3").arg(quoi).arg(vu).arg(voulu);
    };
    attendu(QStringLiteral("pièces en double"),
            nombre(QStringLiteral("SELECT COUNT(*) FROM (SELECT piece FROM ecritures WHERE piece IS NOT NULL "
                                  "GROUP BY piece HAVING COUNT(*) > 1)")),
            0);
    // Condition shared by the next checks, true when the number of entries for an event is not
    // exactly one. For sale 12 it counts the entries whose piece is VTE-12: none is a missing
    // entry, two are a double one, and both are reported.
    const QString une = QStringLiteral("(SELECT COUNT(*) FROM ecritures e WHERE e.piece = '%1' || %2) <> 1");
    // Invoices with a total of 0 are left out, here and for purchases: no entry is demanded of
    // them.
    attendu(QStringLiteral("ventes sans une écriture"),
            nombre(QStringLiteral("SELECT COUNT(*) FROM Factures f WHERE f.Type_Facture = 'VENTE' AND f.Total_Montant > 0 "
                                  "AND ") + une.arg(QStringLiteral("VTE-"), QStringLiteral("f.ID_Facture"))),
            0);
    attendu(QStringLiteral("achats sans une écriture"),
            nombre(QStringLiteral("SELECT COUNT(*) FROM Factures f WHERE f.Type_Facture = 'ACHAT' AND f.Total_Montant > 0 "
                                  "AND ") + une.arg(QStringLiteral("ACH-"), QStringLiteral("f.ID_Facture"))),
            0);
    attendu(QStringLiteral("dépenses sans une écriture"),
            nombre(QStringLiteral("SELECT COUNT(*) FROM depenses d WHERE ") + une.arg(QStringLiteral("DEP-"), QStringLiteral("d.id"))),
            0);
    attendu(QStringLiteral("paiements clients sans une écriture"),
            nombre(QStringLiteral("SELECT COUNT(*) FROM paiements_clients p WHERE ") +
                   une.arg(QStringLiteral("PCL-"), QStringLiteral("p.id"))),
            0);
    attendu(QStringLiteral("paiements fournisseurs sans une écriture"),
            nombre(QStringLiteral("SELECT COUNT(*) FROM paiements_fournisseurs p WHERE ") +
                   une.arg(QStringLiteral("PFR-"), QStringLiteral("p.id"))),
            0);
    // Starts from the entries, since a deleted expense no longer has a row to start from. If DEP-7
    // is in the books and expense 7 is gone, DEP-7-A must exist; the -A entries are not themselves
    // checked for a reversal.
    attendu(QStringLiteral("dépenses supprimées sans contre-passation"),
            nombre(QStringLiteral("SELECT COUNT(*) FROM ecritures e WHERE e.piece GLOB 'DEP-[0-9]*' AND e.piece NOT GLOB "
                                  "'*-A' AND NOT EXISTS (SELECT 1 FROM depenses d WHERE 'DEP-' || d.id = e.piece) AND "
                                  "NOT EXISTS (SELECT 1 FROM ecritures a WHERE a.piece = e.piece || '-A')")),
            0);
    // A missing debit or credit counts as 0, so that NULL does not hide an unbalanced entry from
    // the comparison.
    attendu(QStringLiteral("écritures déséquilibrées"),
            nombre(QStringLiteral("SELECT COUNT(*) FROM (SELECT l.ecriture_id FROM lignes_ecriture l WHERE l.ecriture_id "
                                  "NOT IN (%EXCLUES%) GROUP BY l.ecriture_id HAVING SUM(COALESCE(l.debit, 0)) <> "
                                  "SUM(COALESCE(l.credit, 0)))")),
            0);
    // The drawer side adds the ENTREE movements and subtracts the others: 5000 in and 2000 out
    // must face a balance of 3000. Opening funds and movements without a reference are left out,
    // as the fund set by preparer is no event of the books.
    attendu(QStringLiteral("571 face à la caisse"), solde(QStringLiteral("571")),
            nombre(QStringLiteral("SELECT CAST(COALESCE(SUM(CASE type_mouvement WHEN 'ENTREE' THEN montant ELSE -montant END), "
                                  "0) AS INTEGER) FROM mouvements_caisse WHERE COALESCE(fond_initial, 0) = 0 AND "
                                  "COALESCE(reference, '') <> ''")));
    attendu(QStringLiteral("411 face aux dettes clients"), solde(QStringLiteral("411")),
            nombre(QStringLiteral("SELECT CAST(COALESCE(SUM(solde_dette), 0) AS INTEGER) FROM Clients")));
    // The sign is turned because what is owed to suppliers stands on the credit side: 10000
    // credited and 4000 debited give solde -6000, to be compared with a debt of 6000.
    attendu(QStringLiteral("401 face aux dettes fournisseurs"), -solde(QStringLiteral("401")),
            nombre(QStringLiteral("SELECT CAST(COALESCE(SUM(solde_dette), 0) AS INTEGER) FROM Fournisseurs")));
    return ecarts;
}

} // namespace test_support
