// The selectable invoice models: the identity they print, their price and
// fiscal texts, the stored choice of the factory, and what the written
// previews say (pdftotext).
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/models/facture_modeles.h"
#include "support/pdf_texte.h"
#include "support/test_support.h"

#include <QDir>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {

// Settings reach the code under test through the store, as in the program, and not as arguments. A
// null QVariant stands for a NULL value, which the identity rows need to tell apart from an empty
// text.
void stocker(const QString& categorie, const QString& cle, const QVariant& valeur)
{
    session_scope([&](Session& s) { Parametre::set(s, categorie, cle, valeur); });
}

// Counts the rows that hold the chosen model. A query that gives no row yields -1, so a failed
// read cannot pass for zero rows or for the single row expected.
int lignes_modele()
{
    return session_scope([](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM parametres WHERE categorie = 'facturation' AND cle = 'modele_facture'"));
        return q.next() ? q.value(0).toInt() : -1;
    });
}

// The two sample invoices the invoicing pages preview.
DonneesModele apercu_choix()
{
    // The amounts agree with each other: 2 x 5000 + 1 x 15000 = 25000, and 21186 before tax + 3814
    // of tax = 25000. Keep them so when changing a line, since the total is looked for in the
    // written file.
    DonneesModele d;
    d.numero = QStringLiteral("APERÇU-001");
    d.date = QStringLiteral("26/12/2026");
    d.client_nom = QStringLiteral("Client Test");
    d.client_tel = QStringLiteral("01 02 03 04");
    d.total = 25000;
    d.sous_total = 21186;
    d.tva = 3814;
    d.lignes = {{QStringLiteral("Produit Test 1"), 2, 5000, 10000}, {QStringLiteral("Produit Test 2"), 1, 15000, 15000}};
    return d;
}

// Date, telephone, subtotal and tax are left unset here, so the models must also write an invoice
// without them. The lines add up to the total: 15000 + 15000 + 7500 = 37500.
DonneesModele apercu_facturation()
{
    DonneesModele d;
    d.numero = QStringLiteral("FAC-0042");
    d.client_nom = QStringLiteral("Client Test");
    d.total = 37500;
    d.lignes = {{QStringLiteral("Riz 5kg"), 3, 5000, 15000}, {QStringLiteral("Huile 2L"), 2, 7500, 15000},
                {QStringLiteral("Sucre 1kg"), 5, 1500, 7500}};
    return d;
}

} // namespace

// Each slot gets a shop database of its own, fills the settings it needs with stocker, then calls
// the models or their factory, which read those settings themselves. The slots that write invoices
// put them in the database's folder and read them back as text or as placed words, so they judge
// what is on paper rather than the data handed in.
class TestFactureModeles : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_base;

private slots:
    // Qt Test runs init and cleanup around each data row as well as each plain slot, so a setting
    // stored by one row cannot reach the next.
    void init() { m_base = std::make_unique<test_support::TempShopDatabase>(); }
    void cleanup() { m_base.reset(); }

    void identite_data()
    {
        QTest::addColumn<QStringList>("reglages");   // "categorie|cle|valeur", "<null>" for NULL
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("telephone");
        QTest::newRow("rien") << QStringList{} << "Ma Boutique" << "123 Rue du Commerce" << "00 00 00 00 00";
        // An empty company name counts as missing and the shop's name is taken instead; the next
        // row shows that blanks are not empty and are printed as stored.
        QTest::newRow("nom d'entreprise vide") << QStringList{"entreprise|nom_entreprise|", "boutique|nom_boutique|Chez Fatou"}
                                               << "Chez Fatou" << "123 Rue du Commerce" << "00 00 00 00 00";
        QTest::newRow("blancs gardés") << QStringList{"entreprise|nom_entreprise|  ", "entreprise|adresse| "} << "  " << " "
                                       << "00 00 00 00 00";
        // A stored NULL acts like a setting that was never stored, so the default telephone comes
        // back.
        QTest::newRow("valeur nulle") << QStringList{"entreprise|telephone|<null>"} << "Ma Boutique" << "123 Rue du Commerce"
                                      << "00 00 00 00 00";
        // The right keys under other categories are ignored: the categories shown to count are
        // "entreprise" and "boutique".
        QTest::newRow("autre catégorie") << QStringList{"facturation|nom_entreprise|X", "general|adresse|Y"} << "Ma Boutique"
                                         << "123 Rue du Commerce" << "00 00 00 00 00";
        // When both categories hold the key, "entreprise" wins, whichever was stored first.
        QTest::newRow("clé dans les deux") << QStringList{"boutique|telephone|01 11", "entreprise|telephone|07 22"}
                                           << "Ma Boutique" << "123 Rue du Commerce" << "07 22";
    }
    void identite()
    {
        QFETCH(QStringList, reglages);
        QFETCH(QString, nom);
        QFETCH(QString, adresse);
        QFETCH(QString, telephone);
        for (const QString& r : reglages) {
            // split keeps empty parts, so "entreprise|nom_entreprise|" still gives three pieces,
            // the last one empty. That row thus stores an empty text, and p[2] exists for it.
            const QStringList p = r.split(QLatin1Char('|'));
            stocker(p[0], p[1], p[2] == QLatin1String("<null>") ? QVariant() : QVariant(p[2]));
        }
        const EntrepriseModele e = ModeleFacture::_load_entreprise_info();
        QCOMPARE(e.nom, nom);
        QCOMPARE(e.adresse, adresse);
        QCOMPARE(e.telephone, telephone);
        // No row stores an email, a tax number or a logo, so these are the same for all: a default
        // address for the first, nothing for the other two.
        QCOMPARE(e.email, QStringLiteral("contact@exemple.com"));
        QVERIFY(e.nif.isEmpty() && e.logo.isEmpty());
    }

    void magasin_illisible()
    {
        // The name is stored before the table is dropped, so getting "Ma Boutique" shows that the
        // read failed and fell back, and did not merely find an empty table.
        stocker(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise"), QStringLiteral("Chez Fatou"));
        session_scope([](Session& s) { s.exec(QStringLiteral("DROP TABLE parametres")); });
        QCOMPARE(ModeleFacture::_load_entreprise_info().nom, QStringLiteral("Ma Boutique"));
        // The choice cannot be read nor stored: the classic model, false.
        QCOMPARE(FactureFactory::get_modele_from_db()->identifiant(), QStringLiteral("classique"));
    }

    void prix_data()
    {
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("texte");
        // Halves go to the even neighbour: 2.5 gives 2 while 3.5 gives 4. Rounding half up would
        // print 3 for the first. In the 999.5 row, rounding comes before grouping, so the
        // thousands separator appears in "1 000 F".
        QTest::newRow("2.5") << 2.5 << "2 F";
        QTest::newRow("3.5") << 3.5 << "4 F";
        QTest::newRow("999.5") << 999.5 << "1 000 F";
        QTest::newRow("-1500") << -1500.0 << "-1 500 F";
        QTest::newRow("1234567") << 1234567.0 << "1 234 567 F";
        QTest::newRow("0") << 0.0 << "0 F";
    }
    void prix()
    {
        QFETCH(double, montant);
        QFETCH(QString, texte);
        QCOMPARE(ModeleFacture::_format_prix(montant), texte);
    }

    void fiscal_data()
    {
        QTest::addColumn<QString>("nif");
        QTest::addColumn<QString>("stat");
        QTest::addColumn<QString>("rc");
        QTest::addColumn<QString>("ligne");
        // Each stored text isolated beside the labels.
        QTest::newRow("tous") << "123" << "456" << "789"
                              << "NIF: \u2068123\u2069 | STAT: \u2068456\u2069 | RC: \u2068789\u2069";
        // An empty number drops out with its label and its separator, so no " | " is left at
        // either end or doubled in the middle.
        QTest::newRow("stat") << "" << "456" << "" << "STAT: \u2068456\u2069";
        QTest::newRow("nif et rc") << "123" << "" << "789" << "NIF: \u2068123\u2069 | RC: \u2068789\u2069";
        QTest::newRow("aucun") << "" << "" << "" << "";
    }
    void fiscal()
    {
        QFETCH(QString, nif);
        QFETCH(QString, stat);
        QFETCH(QString, rc);
        QFETCH(QString, ligne);
        // The numbers are set straight on the model, so this tests how the line is put together
        // without going through the store.
        ModeleClassique m;
        m.entreprise.nif = nif;
        m.entreprise.stat = stat;
        m.entreprise.rc = rc;
        QCOMPARE(m._get_fiscal_info(), ligne);
    }

    void fabrique_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("obtenu");
        QTest::newRow("moderne") << "moderne" << "moderne";
        // Identifiers are matched with their case, so "Moderne" is as unknown as "rose" and both
        // give the classic model; the factory never answers with a null pointer for these.
        QTest::newRow("Moderne") << "Moderne" << "classique";
        QTest::newRow("professionnel") << "professionnel" << "professionnel";
        QTest::newRow("inconnu") << "rose" << "classique";
        QTest::newRow("vide") << "" << "classique";
    }
    void fabrique()
    {
        QFETCH(QString, id);
        QFETCH(QString, obtenu);
        QCOMPARE(FactureFactory::get_modele(id)->identifiant(), obtenu);
    }

    void choix_stocke()
    {
        // With nothing stored yet, the factory falls back on the classic model.
        QCOMPARE(FactureFactory::get_modele_from_db()->identifiant(), QStringLiteral("classique"));
        QVERIFY(FactureFactory::sauvegarder_modele(QStringLiteral("moderne")));
        QVERIFY(FactureFactory::sauvegarder_modele(QStringLiteral("professionnel")));
        // Two saves leave one row: the second replaced the value of the first and did not add a
        // row beside it.
        QCOMPARE(lignes_modele(), 1);
        QCOMPARE(FactureFactory::get_modele_from_db()->identifiant(), QStringLiteral("professionnel"));

        // A store that refuses the write: false, the value kept.
        session_scope([](Session& s) {
            // The trigger fires on UPDATE, not on INSERT, so it bites because the saves above have
            // already created the row. Run on an empty table, it would not stop a first save.
            s.exec(QStringLiteral("CREATE TRIGGER refus BEFORE UPDATE ON parametres BEGIN SELECT RAISE(ABORT, 'lecture seule'); END"));
        });
        QVERIFY(!FactureFactory::sauvegarder_modele(QStringLiteral("moderne")));
        QCOMPARE(FactureFactory::get_modele_from_db()->identifiant(), QStringLiteral("professionnel"));
    }

    void designation_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("imprime");
        // The literal has 29 characters, so one more letter makes 30, the longest text printed
        // whole. With two more it has 31 and is cut to its first 27 plus three dots, which is 30
        // again.
        const QString trente = QStringLiteral("Élégant pagne wax de qualité!");   // 29 + 1
        QTest::newRow("30") << trente + QStringLiteral("é") << trente + QStringLiteral("é");
        QTest::newRow("31") << trente + QStringLiteral("éé") << trente.left(27) + QStringLiteral("...");
        // E followed by a combining accent must come out as the single character É. QCOMPARE
        // compares code units, so the two forms would not be equal without that composition.
        QTest::newRow("décomposé") << QStringLiteral("E\u0301") << QStringLiteral("É");
    }
    void designation()
    {
        QFETCH(QString, texte);
        QFETCH(QString, imprime);
        QCOMPARE(ModeleFacture::designation(LigneModele{texte, 1, 0, 0}), imprime);
        // A line without any designation prints a generic word rather than an empty cell.
        QCOMPARE(ModeleFacture::designation(LigneModele{}), QStringLiteral("Article"));
    }

    void apercus_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("titre");
        QTest::newRow("classique") << "classique" << "FACTURE";
        QTest::newRow("moderne") << "moderne" << "FACTURE";
        QTest::newRow("professionnel") << "professionnel" << "Facture N°:";
    }
    void apercus()
    {
        QFETCH(QString, id);
        QFETCH(QString, titre);
        // The name holds an ampersand and something that looks like a tag: both must be printed as
        // they are, not read as markup.
        stocker(QStringLiteral("entreprise"), QStringLiteral("nom_entreprise"), QStringLiteral("Dupont & Fils <b>"));
        stocker(QStringLiteral("entreprise"), QStringLiteral("adresse"), QStringLiteral("Rue 12, Plateau"));
        stocker(QStringLiteral("entreprise"), QStringLiteral("nif"), QStringLiteral("CI-77"));
        QImage logo(600, 100, QImage::Format_RGB32);
        logo.fill(Qt::darkGreen);
        QDir().mkpath(QDir(m_base->folder()).filePath(QStringLiteral("PelvorPOS/assets")));
        QVERIFY(logo.save(QDir(m_base->folder()).filePath(QStringLiteral("PelvorPOS/assets/logo.png"))));
        stocker(QStringLiteral("entreprise"), QStringLiteral("logo_path"), QStringLiteral("assets/logo.png"));
        auto modele = FactureFactory::get_modele(id);
        int n = 0;
        // One model object writes both invoices in turn, so nothing kept from the first may spoil
        // the second. The counter gives each its own file, such as classique_1.pdf and
        // classique_2.pdf.
        for (const DonneesModele& d : {apercu_choix(), apercu_facturation()}) {
            const QString f = QDir(m_base->folder()).filePath(QStringLiteral("%1_%2.pdf").arg(id).arg(++n));
            QVERIFY(modele->generer(d, f));
            // simplified() turns line breaks and runs of spaces into single spaces, so an expected
            // text is found even where the extraction spreads it out or breaks it over two lines.
            const QString t = test_support::texte_pdf(f).simplified();
            // The classic model prints the shop's name in capitals, the letter in the tag
            // included; the others keep the stored case.
            const QString nom = id == QLatin1String("classique") ? QStringLiteral("DUPONT & FILS <B>") : QStringLiteral("Dupont & Fils <b>");
            for (const QString& attendu : {nom, QStringLiteral("Rue 12, Plateau"), QStringLiteral("NIF: CI-77"), titre,
                                           d.lignes.front().designation.value(), ModeleFacture::_format_prix(d.total)})
                QVERIFY2(t.contains(attendu), qPrintable(attendu + QStringLiteral(" dans ") + t));
        }
    }

    // The shop's contacts and fiscal numbers, each stored with a mark that
    // turns the text after it right to left: on paper every label stays in
    // its place and order ("Tél:" after the address, "Email:" after it,
    // "NIF:", "STAT:", "RC:"), each stored text turned within itself only.
    void contacts_avec_marques_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("classique") << "classique";
        QTest::newRow("moderne") << "moderne";
        QTest::newRow("professionnel") << "professionnel";
    }
    void contacts_avec_marques()
    {
        QFETCH(QString, id);
        // U+202E is the right-to-left override: whatever follows is shown reversed until the
        // override ends. A stored "0708" therefore reads 8070 on paper, and a label reached by the
        // same override would be reversed too, which is what the slot watches for.
        const QString rlo = QStringLiteral("\u202E");
        stocker(QStringLiteral("entreprise"), QStringLiteral("adresse"), rlo + QStringLiteral("Plateau"));
        stocker(QStringLiteral("entreprise"), QStringLiteral("telephone"), rlo + QStringLiteral("0708"));
        stocker(QStringLiteral("entreprise"), QStringLiteral("email"), rlo + QStringLiteral("vente@kone.ci"));
        stocker(QStringLiteral("entreprise"), QStringLiteral("nif"), rlo + QStringLiteral("CI77"));
        stocker(QStringLiteral("entreprise"), QStringLiteral("stat"), rlo + QStringLiteral("S55"));
        stocker(QStringLiteral("entreprise"), QStringLiteral("rc"), rlo + QStringLiteral("R99"));
        DonneesModele d = apercu_choix();
        d.client_tel = rlo + QStringLiteral("0102");
        const QString f = QDir(m_base->folder()).filePath(QStringLiteral("marques_%1.pdf").arg(id));
        QVERIFY(FactureFactory::get_modele(id)->generer(d, f));
        // The lines are kept apart here, unlike in apercus, because the order of the labels within
        // one printed line is what is tested.
        const QStringList lignes = test_support::texte_pdf(f, 1).split(QLatin1Char('\n'));
        // Gives the first line holding the word, or an empty text. An empty text makes the indexOf
        // conditions below fail with -1, so a lost label is reported as a failure.
        const auto ligne_de = [&](const QString& mot) {
            for (const QString& l : lignes)
                if (l.contains(mot))
                    return l;
            return QString();
        };
        // The fiscal line: its labels in order, each number turned alone.
        const QString fiscal = ligne_de(QStringLiteral("NIF:"));
        // "CI77" reads 77IC after an untouched "NIF:", and the other two numbers do likewise. NIF
        // may open the line, hence >= 0; STAT and RC come after something, hence the stricter
        // comparisons.
        QVERIFY2(fiscal.indexOf(QStringLiteral("NIF: 77IC")) >= 0 && fiscal.indexOf(QStringLiteral("STAT: 55S")) > 0
                     && fiscal.indexOf(QStringLiteral("RC: 99R")) > fiscal.indexOf(QStringLiteral("STAT:")),
                 qPrintable(fiscal));
        QVERIFY2(!ligne_de(QStringLiteral("Tél: 8070")).isEmpty(), qPrintable(lignes.join(QLatin1Char('\n'))));
        QVERIFY2(!ligne_de(QStringLiteral("Email: ic.enok@etnev")).isEmpty(), qPrintable(lignes.join(QLatin1Char('\n'))));
        // This is the customer's telephone, "0102" reversed, which comes from the invoice data and
        // not from the shop's settings.
        QVERIFY2(!ligne_de(QStringLiteral("Tél: 2010")).isEmpty(), qPrintable(lignes.join(QLatin1Char('\n'))));
        // For the modern model the address, telephone and email are expected on one line, so their
        // order can be compared by position; for the others, finding each label with its reversed
        // value is enough.
        if (id == QLatin1String("moderne")) {
            const QString contacts = ligne_de(QStringLiteral("Tél:"));
            QVERIFY2(contacts.indexOf(QStringLiteral("uaetalP")) >= 0
                         && contacts.indexOf(QStringLiteral("uaetalP")) < contacts.indexOf(QStringLiteral("Tél:"))
                         && contacts.indexOf(QStringLiteral("Tél:")) < contacts.indexOf(QStringLiteral("Email:")),
                     qPrintable(contacts));
        }
    }

    // The classic invoice's block "CLIENT | FACTURE" and what stands under
    // it are one: whatever the shop's address pushes it to a page's foot,
    // its labels, its number and its date stand on one page. Addresses of
    // growing length walk the block over the first page's foot (between
    // 3 075 and 3 080 characters): the lengths on either side of it.
    void bloc_client_sur_une_page_data()
    {
        QTest::addColumn<int>("longueur");
        QTest::addColumn<int>("page");
        QTest::newRow("3 000") << 3000 << 1;
        QTest::newRow("3 075, dernier sur la page") << 3075 << 1;
        QTest::newRow("3 080, premier passé") << 3080 << 2;
        QTest::newRow("3 150") << 3150 << 2;
    }
    void bloc_client_sur_une_page()
    {
        QFETCH(int, longueur);
        QFETCH(int, page);
        QString adresse;
        // The piece is 16 characters long, so the loop overshoots and left() cuts to the exact
        // length: for 3075 it stops at 3088. The lengths on either side of the page's foot are 5
        // characters apart, so the cut has to be exact.
        while (adresse.size() < longueur)
            adresse += QStringLiteral("Quartier Marché ");
        stocker(QStringLiteral("entreprise"), QStringLiteral("adresse"), adresse.left(longueur));
        const QString f = QDir(m_base->folder()).filePath(QStringLiteral("bloc_%1.pdf").arg(longueur));
        QVERIFY(ModeleClassique().generer(apercu_choix(), f));
        const std::vector<test_support::MotPdf> mots = test_support::mots_pdf(f);
        const auto pages = [&](const QString& mot) {
            // Whole words are compared, so a label counts where it stands alone and not as part of
            // a longer word.
            return test_support::pages_ou(mots, [&](const QString& t) { return t == mot; });
        };
        const std::vector<int> client = pages(QStringLiteral("CLIENT"));
        // Comparing with a list of one page says two things: the label is on the expected page,
        // and on no other.
        QCOMPARE(client, std::vector<int>{page});
        QCOMPARE(pages(QStringLiteral("N°:")), client);
        QCOMPARE(pages(QStringLiteral("Date:")), client);
        // The shop's own telephone carries the same label and may stand on an earlier page than
        // the customer's, so the last page found is the one compared.
        QCOMPARE(pages(QStringLiteral("Tél:")).back(), page);
    }

    void ecriture_impossible()
    {
        ModeleClassique m;
        // The target is the folder itself, which cannot be opened as a file to write, so generer
        // must answer false.
        QVERIFY(!m.generer(apercu_choix(), m_base->folder()));
    }
};

QTEST_MAIN(TestFactureModeles)
#include "tst_facture_modeles.moc"
