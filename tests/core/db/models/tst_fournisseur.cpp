// Suppliers: defaults, the modification stamp, the display map, and the
// ownership rule on deletion (payments go, invoices stay without supplier).
#include "core/db/models/facture.h"
#include "core/db/models/fournisseur.h"
#include "core/db/models/paiement_fournisseur.h"
#include "core/db/session.h"
#include "support/fixtures_commerce.h"
#include "support/test_support.h"

#include <QtTest>

// Follows suppliers from insert through update to deletion, in one database file shared by the
// tests. Most checks use the mapper or the display map, while texte_brut() reads a column as
// stored, past the record's date conversion. The deletion test counts the whole payments table,
// which works because no other test here writes supplier payments.
class TestFournisseur : public QObject {
    Q_OBJECT

private:
    test_support::TempAppFolder m_folder;
    std::unique_ptr<SessionManager> m;

    // An identifier cannot be bound as a parameter, so the column name is quoted and put into the
    // text, while the id is bound. Returns a null string when no row has that id.
    QString texte_brut(Session& s, const QString& colonne, qint64 id)
    {
        QSqlQuery q = s.exec(QStringLiteral("SELECT %1 FROM \"Fournisseurs\" WHERE \"ID_Fournisseur\" = ?")
                                 .arg(quote_ident(colonne)),
                             {id});
        return q.next() ? q.value(0).toString() : QString();
    }

private slots:
    void initTestCase() { m = test_support::base_commerce(m_folder.path(), QStringLiteral("f.db")); }

    void table_definition()
    {
        Session s = m->get_session();
        QCOMPARE(test_support::colonnes_table(s, QStringLiteral("Fournisseurs")),
                 (QStringList{"ID_Fournisseur|INTEGER|1||1", "Nom_Fournisseur|VARCHAR(100)|1||0",
                              "Telephone|VARCHAR(20)|0||0", "Contact|VARCHAR(100)|0||0", "Email|VARCHAR(100)|0||0",
                              "Adresse|TEXT|0||0", "DateCreation|DATETIME|0|CURRENT_TIMESTAMP|0",
                              "DateModification|DATETIME|0||0", "solde_dette|FLOAT|0||0"}));
    }

    void creation_et_modification()
    {
        qint64 id = 0;
        m->session_scope([&](Session& s) {
            Fournisseur f;
            f.Nom_Fournisseur = QStringLiteral("Grossiste Treichville");
            f.Email = QStringLiteral("pas-un-email"); // no check for suppliers
            Fournisseur::mapper().insert(s, f);
            id = f.ID_Fournisseur;
        });
        QString cree_brut;
        m->session_scope([&](Session& s) {
            Fournisseur f = *Fournisseur::mapper().get(s, id);
            // The table gives this column no default, so the zero comes from the program.
            QCOMPARE(f.solde_dette, 0.0);
            QCOMPARE(f.Email, QStringLiteral("pas-un-email"));
            QVERIFY(f.Telephone.isNull() && f.Contact.isNull() && f.Adresse.isNull());
            // A plain insert leaves the modification date empty. It is filled by mettre_a_jour, as
            // the next unit of work shows.
            QVERIFY(!f.DateModification.isValid());
            QVERIFY(qAbs(f.DateCreation.secsTo(QDateTime::currentDateTime())) < 5); // local time
            // Kept as raw text, so that the later comparison also notices a rewrite that changes
            // the form of the date but not its moment.
            cree_brut = texte_brut(s, QStringLiteral("DateCreation"), id);

            f.solde_dette = 75000; // a debt change alone stamps it too
            // Goes through Fournisseur::mettre_a_jour and not the mapper's own update, since this
            // is the call whose stamp is being tested.
            Fournisseur::mettre_a_jour(s, f);
        });
        m->session_scope([&](Session& s) {
            const Fournisseur f = *Fournisseur::mapper().get(s, id);
            QCOMPARE(f.solde_dette, 75000.0);
            QVERIFY(f.DateModification.isValid());
            QVERIFY(qAbs(f.DateModification.secsTo(QDateTime::currentDateTime())) < 5);
            QCOMPARE(texte_brut(s, QStringLiteral("DateCreation"), id), cree_brut);
            QCOMPARE(f.texte(), QStringLiteral("<Fournisseur %1: Grossiste Treichville>").arg(id));
        }, Verrou::Lecture);
    }

    void carte_affichee()
    {
        // This record is never inserted. Its map must then report no id at all, not a zero that
        // could be taken for a real one, and a null creation date.
        Fournisseur neuf;
        neuf.Nom_Fournisseur = QStringLiteral("Neuf");
        const FournisseurInfo vide = neuf.to_dict();
        QVERIFY(!vide.ID_Fournisseur.has_value());
        QVERIFY(vide.DateCreation.isNull());
        QVERIFY(vide.Telephone.isNull());

        m->session_scope([&](Session& s) {
            // Written in SQL so that the creation time is a known one, with seconds that matter
            // for the check below.
            s.exec(QStringLiteral("INSERT INTO \"Fournisseurs\" (\"Nom_Fournisseur\", \"Contact\", \"DateCreation\") "
                                  "VALUES ('Sodeci', 'M. Bamba', '2024-03-05 14:07:59')"));
            const auto f = Fournisseur::mapper().first(s, QStringLiteral("\"Nom_Fournisseur\" = 'Sodeci'"));
            const FournisseurInfo info = f->to_dict();
            QCOMPARE(info.ID_Fournisseur, std::optional<qint64>(f->ID_Fournisseur));
            QCOMPARE(info.Contact, QStringLiteral("M. Bamba"));
            // The seconds are cut off and not rounded: 14:07:59 shows as 14:07, not 14:08.
            QCOMPARE(info.DateCreation, QStringLiteral("2024-03-05 14:07"));
        });
    }

    void suppression_paiements_et_factures()
    {
        qint64 id = 0, achat = 0, autre_paiement = 0;
        m->session_scope([&](Session& s) {
            Fournisseur f;
            f.Nom_Fournisseur = QStringLiteral("Grossiste");
            Fournisseur::mapper().insert(s, f);
            id = f.ID_Fournisseur;
            Fournisseur g;
            g.Nom_Fournisseur = QStringLiteral("Autre");
            Fournisseur::mapper().insert(s, g);

            Facture a;
            a.Type_Facture = QStringLiteral("ACHAT");
            a.ID_Fournisseur = id;
            a.Total_Montant = 50000;
            Facture::mapper().insert(s, a);
            achat = a.ID_Facture;
            // Two payments go to the supplier that will be deleted and one to the other, all on
            // the same purchase. autre_paiement is overwritten at each turn and ends up with the
            // id of the last one, which belongs to the other supplier.
            for (qint64 qui : {id, id, g.ID_Fournisseur}) {
                PaiementFournisseur p;
                p.fournisseur_id = qui;
                p.facture_id = achat;
                p.montant = 10000;
                PaiementFournisseur::mapper().insert(s, p);
                autre_paiement = p.id;
            }
            // Only the supplier's own payments are listed, 2 of the 3, although the third concerns
            // the same invoice.
            QCOMPARE(f.paiements(s).size(), size_t(2));
            QCOMPARE(f.factures(s).size(), size_t(1));
        });
        m->session_scope([&](Session& s) { Fournisseur::supprimer(s, id); });
        m->session_scope([&](Session& s) {
            QVERIFY(!Fournisseur::mapper().get(s, id));
            // Of the three payments, the two of the deleted supplier are gone.
            QCOMPARE(PaiementFournisseur::mapper().count(s), qint64(1));
            // This payment is tied to an invoice of the deleted supplier, yet it stays: deletion
            // goes by the payment's supplier, not by its invoice.
            QVERIFY(PaiementFournisseur::mapper().get(s, autre_paiement));
            const auto a = Facture::mapper().get(s, achat);
            QVERIFY(a);
            // The purchase itself is kept and its supplier field emptied, so it does not point to
            // a row that no longer exists.
            QVERIFY(!a->ID_Fournisseur.has_value());
        }, Verrou::Lecture);
    }
};

QTEST_GUILESS_MAIN(TestFournisseur)
#include "tst_fournisseur.moc"
