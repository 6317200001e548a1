// The supplier controller: records from maps with missing, empty or null
// keys, deletion rules, searches, and the debt payments with their payment
// row, till exit (drawer modes only), announcements and rollback.
#include "caisse_test.h"
#include "core/controllers/fournisseur_controller.h"
#include "core/signals/fournisseur_signals.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using test_support::inserer_facture;
using test_support::inserer_fournisseur;
using test_support::valeur_sql;

const QString A = QStringLiteral("ACHAT");

// The column name is spliced into the SQL because an identifier cannot be a bound parameter; the
// id is bound. Callers pass literal column names.
QVariant colonne(const QString& col, qint64 id)
{
    return valeur_sql(QStringLiteral("SELECT \"%1\" FROM \"Fournisseurs\" WHERE \"ID_Fournisseur\" = ?").arg(col), {id});
}

double paye(qint64 id)
{
    return valeur_sql(QStringLiteral("SELECT \"Montant_Paye\" FROM \"Factures\" WHERE \"ID_Facture\" = ?"), {id})
        .toDouble();
}

// One text for all the payments: invoice, amount, mode, description, user. COALESCE matters, since
// one NULL would make a whole line NULL and group_concat would skip it. With no rows the result is
// NULL, read as empty text, so isEmpty() means that no payment exists.
QString lignes_paiements()
{
    return valeur_sql(QStringLiteral("SELECT group_concat(COALESCE(facture_id, '-') || ' ' || montant || ' ' ||"
                                     " mode_paiement || ' ' || COALESCE(description, '') || ' ' ||"
                                     " COALESCE(utilisateur_id, '-'), ';') FROM paiements_fournisseurs"))
        .toString();
}

// "<invoice> <amount>" of each share the last payment kept, in invoice order.
QStringList parts_du_paiement()
{
    // The inner SELECT sorts by invoice before the lines are joined, and the cast drops the
    // decimals, so a share of 1000.0 reads as "1000".
    const QString t =
        valeur_sql(QStringLiteral("SELECT group_concat(facture_id || ' ' || CAST(montant AS INTEGER), ';') FROM "
                                  "(SELECT facture_id, montant FROM parts_paiements_fournisseurs WHERE paiement_id = "
                                  "(SELECT MAX(id) FROM paiements_fournisseurs) ORDER BY facture_id)"))
            .toString();
    // Splitting an empty text would give a list with one empty string, which is not equal to the
    // empty list expected when no share was kept.
    return t.isEmpty() ? QStringList{} : t.split(QLatin1Char(';'));
}

// A variant that has the type QString but no value. It lets a test send a key that is present and
// null, which the controller treats differently from a missing key.
const QVariant NUL = QVariant(QMetaType(QMetaType::QString));

} // namespace

class TestFournisseurController : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    ProcessSignals m_signals;

private slots:
    void init()
    {
        // The shares are emptied along with the payments, so shares kept by one data row cannot be
        // read as those of the next.
        test_support::vider_tables({"Factures", "paiements_fournisseurs", "parts_paiements_fournisseurs", "Fournisseurs"});
        test_caisse::installer();
    }
    void cleanupTestCase() { caisse::installer_ecrivain({}); }

    void ajout_data()
    {
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<bool>("cree");
        QTest::addColumn<QVariant>("telephone");
        QTest::addColumn<QVariant>("email");
        QTest::newRow("nom absent") << QVariantMap{{"Telephone", "7"}} << false << QVariant() << QVariant();
        QTest::newRow("nom vide") << QVariantMap{{"Nom_Fournisseur", ""}} << false << QVariant() << QVariant();
        QTest::newRow("nom nul") << QVariantMap{{"Nom_Fournisseur", NUL}} << false << QVariant() << QVariant();
        // The defaults differ: a missing telephone is stored as empty text, a missing e-mail as
        // NULL.
        QTest::newRow("nom seul") << QVariantMap{{"Nom_Fournisseur", "SOCOCIM"}} << true << QVariant(QString(""))
                                  << QVariant();
        QTest::newRow("téléphone nul, e-mail vide")
            << QVariantMap{{"Nom_Fournisseur", "SOCOCIM"}, {"Telephone", NUL}, {"Email", ""}} << true << QVariant()
            << QVariant();
        // A name of two spaces passes, as the check asks only for a name that is not empty, and
        // the e-mail is stored exactly as typed.
        QTest::newRow("e-mail quelconque") << QVariantMap{{"Nom_Fournisseur", "  "}, {"Email", "pas un mail"}} << true
                                           << QVariant(QString("")) << QVariant(QString("pas un mail"));
    }
    void ajout()
    {
        QFETCH(QVariantMap, data);
        QFETCH(bool, cree);
        QFETCH(QVariant, telephone);
        QFETCH(QVariant, email);
        FournisseurController c;
        QSignalSpy erreurs(&fournisseur_signals(), &fournisseur::FournisseurSignals::erreur);
        QSignalSpy ajouts(&fournisseur_signals(), &fournisseur::FournisseurSignals::fournisseur_ajoute);
        const auto f = c.ajouter_fournisseur(data);
        QCOMPARE(bool(f), cree);
        if (!cree) {
            QCOMPARE(erreurs[0][0].toString(), QStringLiteral("Le nom du fournisseur est obligatoire"));
            QCOMPARE(ajouts.size(), 0);
            return;
        }
        QCOMPARE(ajouts.size(), 1);
        QCOMPARE(ajouts[0][0].toLongLong(), f->ID_Fournisseur);
        // Null and text are compared separately because toString() gives empty text for NULL as
        // well as for "". The text check alone would miss the difference between the two.
        QCOMPARE(colonne("Telephone", f->ID_Fournisseur).isNull(), telephone.isNull());
        QCOMPARE(colonne("Telephone", f->ID_Fournisseur).toString(), telephone.toString());
        QCOMPARE(colonne("Email", f->ID_Fournisseur).isNull(), email.isNull());
        QCOMPARE(colonne("Email", f->ID_Fournisseur).toString(), email.toString());
        QVERIFY(colonne("Adresse", f->ID_Fournisseur).isNull());
    }

    void modification()
    {
        FournisseurController c;
        const auto f = c.ajouter_fournisseur({{"Nom_Fournisseur", "SOCOCIM"}, {"Telephone", "7"}, {"Contact", "Ali"},
                                              {"Email", "a@b.ml"}});
        QSignalSpy erreurs(&fournisseur_signals(), &fournisseur::FournisseurSignals::erreur);
        QVERIFY(!c.modifier_fournisseur(999, {}));
        // takeFirst() removes the message from the spy, so the later check finds its own error at
        // the front.
        QCOMPARE(erreurs.takeFirst()[0].toString(), QStringLiteral("Fournisseur non trouvé"));
        // Name only: telephone and contact kept, e-mail and address cleared.
        QVERIFY(c.modifier_fournisseur(f->ID_Fournisseur, {{"Nom_Fournisseur", "SOCOCIM SA"}}));
        QCOMPARE(colonne("Contact", f->ID_Fournisseur).toString(), QStringLiteral("Ali"));
        QVERIFY(colonne("Email", f->ID_Fournisseur).isNull());
        QVERIFY(!colonne("DateModification", f->ID_Fournisseur).isNull());
        // A name without value fails at the write and changes nothing.
        QVERIFY(!c.modifier_fournisseur(f->ID_Fournisseur, {{"Nom_Fournisseur", NUL}, {"Contact", "Bob"}}));
        QVERIFY(erreurs.takeFirst()[0].toString().startsWith(QStringLiteral("Erreur: ")));
        QCOMPARE(colonne("Nom_Fournisseur", f->ID_Fournisseur).toString(), QStringLiteral("SOCOCIM SA"));
        // The map held a usable new contact beside the null name. Still finding the old one shows
        // that the update is applied whole or not at all.
        QCOMPARE(colonne("Contact", f->ID_Fournisseur).toString(), QStringLiteral("Ali"));
    }

    void suppression_et_recherche()
    {
        FournisseurController c;
        // A debt of 0.3 is enough to block deletion, although the message rounds it and shows 0
        // FCFA. The supplier below has a negative balance, which does not block it.
        const qint64 endette = inserer_fournisseur(QStringLiteral("Diallo"), 0.3);
        const qint64 libre = inserer_fournisseur(QStringLiteral("Bah"), -10);
        const qint64 achat = inserer_facture(A, 1000, 0.0, QStringLiteral("2024-01-01"), {}, libre);
        QSignalSpy erreurs(&fournisseur_signals(), &fournisseur::FournisseurSignals::erreur);
        QVERIFY(!c.supprimer_fournisseur(endette));
        QCOMPARE(erreurs[0][0].toString(), QStringLiteral("Impossible de supprimer: dette de 0 FCFA"));
        QVERIFY(c.supprimer_fournisseur(libre));
        // Deleting a supplier keeps its purchases: the invoice's supplier column becomes NULL.
        QVERIFY(valeur_sql(QStringLiteral("SELECT \"ID_Fournisseur\" FROM \"Factures\" WHERE \"ID_Facture\" = ?"),
                           {achat})
                    .isNull());
        // No WHERE clause is needed: the other supplier has just been deleted, so this changes
        // only the one that remains.
        test_support::executer_sql(QStringLiteral("UPDATE \"Fournisseurs\" SET \"Contact\" = 'Mme Sow',"
                                                  " \"Adresse\" = 'Dakar'"));
        // The contact is searched without regard to case, the address not at all. "%" is taken as
        // a plain character, since as a wildcard it would match this supplier, and an empty text
        // lists everyone.
        QCOMPARE(c.rechercher_fournisseurs(QStringLiteral("SOW")).size(), size_t(1));
        QCOMPARE(c.rechercher_fournisseurs(QStringLiteral("dakar")).size(), size_t(0));
        QCOMPARE(c.rechercher_fournisseurs(QStringLiteral("%")).size(), size_t(0));
        QCOMPARE(c.rechercher_fournisseurs(QString()).size(), size_t(1));
    }

    // mode: the payment mode; "global" pays the whole debt, else one invoice.
    void paiements_data()
    {
        QTest::addColumn<bool>("global");
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("dette_apres");
        QTest::addColumn<QList<double>>("payes");    // D1, D2, D3 after
        // Oldest purchase first: 2500 settles the 1000 of D1, puts the other 1500 on D2 and leaves
        // D3 at 0. The debt goes from 6000 to 3500.
        QTest::newRow("répartition") << true << 2500.0 << "ESPECES" << "✅ Paiement de 2,500 FCFA effectué" << 3500.0
                                     << QList<double>{1000, 1500, 0};
        // The highest amount accepted, equal to the debt: all three purchases are settled. The row
        // below asks for 1 more and is refused.
        QTest::newRow("au-delà des restes, banque") << true << 6000.0 << "BANQUE" << "✅ Paiement de 6,000 FCFA effectué"
                                                    << 0.0 << QList<double>{1000, 2000, 3000};
        QTest::newRow("dépasse la dette") << true << 6001.0 << "ESPECES" << "Le montant dépasse la dette (6,000 FCFA)"
                                          << 6000.0 << QList<double>{0, 0, 0};
        QTest::newRow("zéro") << true << 0.0 << "ESPECES" << "Le montant doit être supérieur à 0" << 6000.0
                              << QList<double>{0, 0, 0};
        // %1 is replaced by the invoice id in paiements(), since ids are not known while the data
        // table is built.
        QTest::newRow("une facture") << false << 2000.0 << "ESPECES" << "✅ Paiement effectué sur facture #%1" << 4000.0
                                     << QList<double>{0, 2000, 0};
        // Just 0.6 above the 2000 still due is refused; the excess is not passed on to another
        // purchase.
        QTest::newRow("au-dessus du reste") << false << 2000.6 << "ESPECES" << "Le montant dépasse le reste dû (2,000 FCFA)"
                                            << 6000.0 << QList<double>{0, 0, 0};
        QTest::newRow("négatif") << false << -5.0 << "ESPECES" << "Le montant doit être supérieur à 0" << 6000.0
                                 << QList<double>{0, 0, 0};
    }
    void paiements()
    {
        QFETCH(bool, global);
        QFETCH(double, montant);
        QFETCH(QString, mode);
        QFETCH(QString, message);
        QFETCH(double, dette_apres);
        QFETCH(QList<double>, payes);
        // The supplier's debt equals the sum of the three purchases below, 1000 + 2000 + 3000, so
        // debt and invoices fall by the same amount.
        const qint64 id = inserer_fournisseur(QStringLiteral("SOCOCIM"), 6000);
        const QList<qint64> f{inserer_facture(A, 1000, 0.0, QStringLiteral("2024-01-01 09:00:00"), {}, id),
                              inserer_facture(A, 2000, 0.0, QStringLiteral("2024-01-02 09:00:00"), {}, id),
                              inserer_facture(A, 3000, 0.0, QStringLiteral("2024-01-03 09:00:00"), {}, id)};
        // A sale linked to the same supplier and older than the purchases. If the payment were
        // spread without looking at the invoice type, this one would be served first.
        const qint64 vente = inserer_facture(QStringLiteral("VENTE"), 500, 0.0, QStringLiteral("2023-01-01"), {}, id);
        FournisseurController c;
        QSignalSpy dettes(&fournisseur_signals(), &fournisseur::FournisseurSignals::dette_modifiee);
        QSignalSpy effectues(&global_signals().paiements, &PaiementSignals::paiement_fournisseur_effectue);
        const ResultatOperation r = global
            ? c.payer_dette_globale_fournisseur(id, montant, QStringLiteral("Solde mars"), mode, 4)
            : c.payer_facture_fournisseur(f[1], montant, mode, 4);
        // arg() is called only when the message has a %1, because Qt prints a warning when there
        // is no place marker to fill.
        QCOMPARE(r.message, message.contains(QLatin1String("%1")) ? message.arg(f[1]) : message);
        QCOMPARE(colonne("solde_dette", id).toDouble(), dette_apres);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(paye(f[i]), payes[i]);
        QCOMPARE(paye(vente), 0.0);
        // A payment on the whole debt keeps each purchase's share with it;
        // one on a single invoice keeps none.
        QStringList parts;
        // The condition includes r.succes and global, so the loop does not start for a refusal or
        // for a single invoice, and the expected list stays empty. A payment of 2500 gives two
        // entries, for 1000 and 1500.
        for (int i = 0; r.succes && global && i < 3; ++i)
            if (payes[i] > 0)
                parts << QStringLiteral("%1 %2").arg(f[i]).arg(qint64(payes[i]));
        QCOMPARE(parts_du_paiement(), parts);
        if (!r.succes) {
            QVERIFY(lignes_paiements().isEmpty());
            QCOMPARE(dettes.size() + effectues.size(), 0);
            QVERIFY(test_caisse::mouvements().isEmpty());
            return;
        }
        // A payment on the whole debt belongs to no invoice, hence the "-". One on a single
        // invoice has no description, hence the two spaces before the user id 4.
        QCOMPARE(lignes_paiements(), global ? QStringLiteral("- %1 %2 Solde mars 4").arg(float_text_(montant), mode)
                                     : QStringLiteral("%1 %2 %3  4").arg(f[1]).arg(float_text_(montant), mode));
        QCOMPARE(dettes.size(), 1);
        QCOMPARE(dettes[0][1].toDouble(), dette_apres);
        QCOMPARE(effectues.size(), 1);
        const auto d = qvariant_cast<DonneesPaiementFournisseur>(effectues[0][1]);
        // Listeners can tell the two kinds of payment apart by facture_id, which is set only for a
        // payment on one invoice.
        QCOMPARE(d.facture_id.has_value(), !global);
        QCOMPARE(d.montant, montant);
        // The till reference carries the supplier's id, not the payment's. arg() writes the amount
        // as 2500, while the payment line needs the 2500.0 of float_text_.
        QCOMPARE(test_caisse::mouvements(),
                 mode == QLatin1String("ESPECES") ? QStringList{QStringLiteral("SORTIE %1 FOUR-%2").arg(montant).arg(id)}
                                                  : QStringList{});
    }

    void facture_sans_fournisseur()
    {
        const qint64 f = inserer_facture(A, 1000, 0.0, QStringLiteral("2024-01-01"));
        FournisseurController c;
        // The refusal must come before any write: the invoice keeps 0 paid and no payment row
        // appears.
        QCOMPARE(c.payer_facture_fournisseur(f, 500).message, QStringLiteral("Aucun fournisseur n'est lié à cette facture."));
        QCOMPARE(paye(f), 0.0);
        QVERIFY(lignes_paiements().isEmpty());
    }

    void echec_ne_change_rien()
    {
        const qint64 id = inserer_fournisseur(QStringLiteral("SOCOCIM"), 6000);
        const qint64 f = inserer_facture(A, 6000, 0.0, QStringLiteral("2024-01-01"), {}, id);
        // The till is the step made to fail, and the checks below cover the other writes: the
        // debt, the amount paid on the invoice, the shares and the payment row. All must be undone
        // with it.
        test_caisse::echouer() = true;
        FournisseurController c;
        QSignalSpy effectues(&global_signals().paiements, &PaiementSignals::paiement_fournisseur_effectue);
        QVERIFY(!c.payer_dette_globale_fournisseur(id, 1000).succes);
        QCOMPARE(colonne("solde_dette", id).toDouble(), 6000.0);
        QCOMPARE(paye(f), 0.0);
        // Counted directly in the table: parts_du_paiement() looks for the shares of the last
        // payment, so with no payment left it would return an empty list even if shares remained.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM parts_paiements_fournisseurs")).toInt(), 0);
        QVERIFY(lignes_paiements().isEmpty());
        QCOMPARE(effectues.size(), 0);
    }

private:
    // One decimal, as SQLite writes a whole REAL when it is joined to text: 2500 becomes "2500.0".
    static QString float_text_(double v) { return QString::number(v, 'f', 1); }
};

QTEST_MAIN(TestFournisseurController)
#include "tst_fournisseur_controller.moc"
