// The shipped SYSCOHADA chart of accounts: the accounts the program posts to,
// the shape of the tree, and the file layout the loader and the stores expect.

#include "comptabilite_pelvor/syscohada/chargeur.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <algorithm>
#include <functional>

using comptabilite_pelvor::syscohada::ChargeurPlanComptable;
using comptabilite_pelvor::modeles::CompteRef;

// The loaded chart is compared with an independent reading of the same file. initTestCase() runs
// once before the other slots and fills the three members they share; if it fails, QtTest runs
// none of them. The tests only read these members, so their order does not matter.
class TestPlanComptable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void comptes_requis_data();
    void comptes_requis();
    void classes_data();
    void classes();
    void arbre_sans_cycle_ni_orphelin();
    void agreges_non_imputables();
    void disposition_du_fichier();

private:
    // The accounts as the program sees them, after loading.
    ChargeurPlanComptable chargeur;
    // The file's bytes are kept because parsing loses what disposition_du_fichier() checks: a byte
    // order mark and the order of the keys.
    QByteArray brut;
    // The account objects in file order, duplicates included, which makes their count a reference
    // for the loader's.
    QJsonArray elements;
};

void TestPlanComptable::initTestCase() {
    // The default loader reads the chart the program ships.
    chargeur.charger();
    // A floor, not the exact number, so that accounts can be added freely; it catches a truncated
    // or nearly empty chart. The exact count is compared elsewhere with the file and its metadata.
    QVERIFY(chargeur.comptes.size() > 1000);

    // The path comes from the loader itself, so both readings concern the same file.
    QFile f(ChargeurPlanComptable::chemin_par_defaut());
    QVERIFY(f.open(QIODevice::ReadOnly));
    brut = f.readAll();
    QJsonParseError erreur{};
    const QJsonDocument doc = QJsonDocument::fromJson(brut, &erreur);
    QCOMPARE(erreur.error, QJsonParseError::NoError);
    // A missing "comptes" key would give an empty array and not an error. The comparison of counts
    // in arbre_sans_cycle_ni_orphelin() would then fail, since the loader holds more than 1000
    // accounts.
    elements = doc.object().value("comptes").toArray();
}

void TestPlanComptable::comptes_requis_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<QString>("nature");
    QTest::addColumn<QString>("sens");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("mouvement");

    // Plain C strings let the table be written as literals; the conversion to QString waits for
    // the loop below.
    struct R { const char *code, *libelle, *nature, *sens, *type; bool mouvement; };
    // Posted to by the shop's automatic postings, the opening wizard, the entry,
    // closing, payment and validation services; "52" and "57" are only read as
    // aggregates of their sub-accounts.
    const R lignes[] = {
        {"571", "Caisse siège social", "ACTIF", "DEBIT", "compte", true},
        {"581", "Régies d'avance", "ACTIF", "DEBIT", "compte", true},
        {"582", "Accréditifs", "ACTIF", "DEBIT", "compte", true},
        {"411", "Clients", "ACTIF", "DEBIT", "compte", true},
        {"401", "Fournisseurs, dettes en compte", "PASSIF", "CREDIT", "compte", true},
        {"701", "Ventes de marchandises", "PRODUIT", "CREDIT", "compte", true},
        {"601", "Achats de marchandises", "CHARGE", "DEBIT", "compte", true},
        {"658", "Charges diverses", "CHARGE", "DEBIT", "compte", true},
        {"511", "Effets à encaisser", "ACTIF", "DEBIT", "compte", true},
        {"621", "Sous-traitance générale", "CHARGE", "DEBIT", "compte", true},
        {"613", "Transports pour le compte de tiers", "CHARGE", "DEBIT", "compte", true},
        {"614", "Transports du personnel", "CHARGE", "DEBIT", "compte", true},
        {"615", "Transports et logistique", "CHARGE", "DEBIT", "compte", true},
        {"606", "Achats de fournitures", "CHARGE", "DEBIT", "compte", true},
        {"617", "Marketing et publicité", "CHARGE", "DEBIT", "compte", true},
        {"631", "Frais bancaires", "CHARGE", "DEBIT", "compte", true},
        {"616", "Transports de plis", "CHARGE", "DEBIT", "compte", true},
        {"218", "Autres droits et valeurs incorporels", "ACTIF", "DEBIT", "compte", true},
        {"625", "Primes d'assurance", "CHARGE", "DEBIT", "compte", true},
        {"623", "Redevances de location-acquisition", "CHARGE", "DEBIT", "compte", true},
        {"1011", "Capital souscrit, non appelé", "PASSIF", "CREDIT", "sous_compte", true},
        {"5711", "Caisse siège social en monnaie nationale", "ACTIF", "DEBIT", "sous_compte", true},
        {"5211", "Banques en monnaie nationale", "ACTIF", "DEBIT", "sous_compte", true},
        {"4111", "Clients", "ACTIF", "DEBIT", "sous_compte", true},
        {"4011", "Fournisseurs", "PASSIF", "CREDIT", "sous_compte", true},
        {"3111", "Marchandises A1", "ACTIF", "DEBIT", "sous_compte", true},
        {"443", "État, TVA facturée", "PASSIF", "CREDIT", "compte", true},
        {"445", "État, TVA récupérable", "ACTIF", "DEBIT", "compte", true},
        {"521", "Banques locales", "ACTIF", "DEBIT", "compte", true},
        {"431", "Sécurité sociale", "PASSIF", "CREDIT", "compte", true},
        {"661", "Rémunérations directes versées au personnel national", "CHARGE", "DEBIT", "compte", true},
        {"664", "Charges sociales", "CHARGE", "DEBIT", "compte", true},
        {"131", "Résultat net : bénéfice", "PASSIF", "CREDIT", "compte", true},
        {"139", "Résultat net : perte", "PASSIF", "DEBIT", "compte", true},
        {"111", "Réserve légale", "PASSIF", "CREDIT", "compte", true},
        {"121", "Report à nouveau créditeur", "PASSIF", "CREDIT", "compte", true},
        {"129", "Report à nouveau débiteur", "PASSIF", "DEBIT", "compte", true},
        {"5212", "Banques, encaissements par carte bancaire", "ACTIF", "DEBIT", "sous_compte", true},
        {"5712", "Caisse mobile money, Orange Money", "ACTIF", "DEBIT", "sous_compte", true},
        {"5713", "Caisse mobile money, Wave", "ACTIF", "DEBIT", "sous_compte", true},
        {"5714", "Caisse mobile money, Moov Money", "ACTIF", "DEBIT", "sous_compte", true},
        {"7011", "Ventes de marchandises dans la Région", "PRODUIT", "CREDIT", "sous_compte", true},
        {"629", "Frais de transfert de fonds", "CHARGE", "DEBIT", "compte", true},
        {"4441", "État, TVA due", "PASSIF", "CREDIT", "sous_compte", true},
        {"52", "Banques", "ACTIF", "DEBIT", "groupe", false},
        {"57", "Caisse", "ACTIF", "DEBIT", "groupe", false},
    };
    // Labels carry accents and need fromUtf8; the other columns are plain ASCII. The code also
    // names the row, so a failure points straight to the account.
    for (const R &r : lignes)
        QTest::newRow(r.code) << QString::fromLatin1(r.code) << QString::fromUtf8(r.libelle)
                              << QString::fromLatin1(r.nature) << QString::fromLatin1(r.sens)
                              << QString::fromLatin1(r.type) << r.mouvement;
}

void TestPlanComptable::comptes_requis() {
    QFETCH(QString, code);
    const CompteRef c = chargeur.get_compte(code);
    // An unknown code yields a null reference. This check ends the test there, before the lines
    // below dereference it.
    QVERIFY2(c, qPrintable("compte absent du plan : " + code));
    // QTEST compares with the column of that name in the current row, which is why only the code
    // is fetched.
    QTEST(c->libelle, "libelle");
    QTEST(c->nature, "nature");
    QTEST(c->sens, "sens");
    QTEST(c->type, "type");
    QTEST(c->est_mouvement, "mouvement");
    // The level is the number of digits: 57 is at level 2, 5711 at level 4.
    QCOMPARE(c->niveau, code.size());
    QVERIFY(c->actif);
    // The validator must accept a posting exactly where the program posts.
    const auto imputables = chargeur.get_comptes_mouvement();
    // The equality works in both directions: an account open to postings must be in the list, and
    // 52 or 57 must be absent from it.
    QCOMPARE(std::find(imputables.begin(), imputables.end(), c) != imputables.end(),
             c->est_mouvement);
}

// The nature is that of the class's own account, while the category must hold for all accounts
// under it. Classes 1 to 5 belong to the balance sheet, 6 to 8 to the result and 9 to neither.
void TestPlanComptable::classes_data() {
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("nature");
    QTest::addColumn<QString>("categorie");
    QTest::newRow("1") << "1" << "PASSIF" << "bilan";
    QTest::newRow("2") << "2" << "ACTIF" << "bilan";
    QTest::newRow("3") << "3" << "ACTIF" << "bilan";
    QTest::newRow("4") << "4" << "MIXTE" << "bilan";
    QTest::newRow("5") << "5" << "ACTIF" << "bilan";
    QTest::newRow("6") << "6" << "CHARGE" << "resultat";
    QTest::newRow("7") << "7" << "PRODUIT" << "resultat";
    QTest::newRow("8") << "8" << "MIXTE" << "resultat";
    QTest::newRow("9") << "9" << "NEUTRE" << "hors_bilan";
}

void TestPlanComptable::classes() {
    QFETCH(QString, classe);
    QFETCH(QString, categorie);
    const CompteRef racine = chargeur.get_compte(classe);
    // The digit of a class is itself a code in the chart, so its top account is found like any
    // other.
    QVERIFY(racine);
    QCOMPARE(racine->type, QStringLiteral("classe"));
    QTEST(racine->nature, "nature");
    QVERIFY(racine->est_racine());

    // The statements pick accounts by class: every account of the class sits in
    // its part of the statements, and classes 6 and 7 keep to their own side.
    const auto comptes = chargeur.get_comptes_by_classe(classe);
    // Without this check a class that returned nothing would pass, as the loop would have nothing
    // to compare.
    QVERIFY(comptes.size() > 1);
    for (const CompteRef &c : comptes) {
        QVERIFY2(c->categorie == categorie, qPrintable(c->code));
        // Nature is checked account by account only for these two classes. Others may mix them: in
        // class 4, 411 is ACTIF and 401 is PASSIF.
        if (classe == "6") QVERIFY2(c->nature == "CHARGE", qPrintable(c->code));
        if (classe == "7") QVERIFY2(c->nature == "PRODUIT", qPrintable(c->code));
    }
}

void TestPlanComptable::arbre_sans_cycle_ni_orphelin() {
    // One account per code: a repeated code would silently replace an account.
    QCOMPARE(chargeur.comptes.size(), elements.size());

    // Codes have digits only and no leading zero. The tree relies on this, because a child's code
    // is its parent's with something added.
    static const QRegularExpression chiffres(QStringLiteral("^[1-9][0-9]*$"));
    static const QStringList types{"classe", "groupe", "compte", "sous_compte"};
    for (const CompteRef &c : chargeur.comptes) {
        QVERIFY2(chiffres.match(c->code).hasMatch(), qPrintable(c->code));
        QVERIFY2(!c->libelle.isEmpty() && c->libelle == c->libelle.trimmed(), qPrintable(c->code));
        // Level 1 maps to index 0, "classe", and level 4 to index 3, "sous_compte"; min() keeps
        // deeper levels on that last type. A level of 0 would give index -1, for which value()
        // returns an empty string, so the comparison fails without reading out of bounds.
        QCOMPARE(c->type, types.value(std::min(c->niveau, 4) - 1));
        // A class ends here: it has no parent, and the lines below dereference that field.
        if (c->est_racine()) {
            QVERIFY2(c->niveau == 1 && c->code.size() == 1, qPrintable(c->code));
            continue;
        }
        const CompteRef parent = chargeur.get_compte(*c->parent);
        QVERIFY2(parent, qPrintable(c->code + " : parent absent " + *c->parent));
        // 5711 belongs under 571 because it begins with it. The second condition stops an account
        // from being its own parent, since a code also starts with itself.
        QVERIFY2(c->code.startsWith(parent->code) && c->code != parent->code,
                 qPrintable(c->code));
        QCOMPARE(c->niveau, parent->niveau + 1);

        // Every chain of parents ends at a class within as many steps as the tree
        // has levels.
        CompteRef courant = c;
        // The counter ends the walk if parents form a loop: after six steps the account reached
        // still has a parent and the check below fails. A normal chain is shorter, for instance
        // 5711, 571, 57, 5 in three steps.
        int pas = 0;
        while (courant->parent && pas <= 5) {
            courant = chargeur.get_compte(*courant->parent);
            QVERIFY(courant);
            ++pas;
        }
        QVERIFY2(courant->est_racine(), qPrintable(c->code));
    }

    // The whole tree reaches every account exactly once.
    std::function<qsizetype(const std::vector<comptabilite_pelvor::syscohada::NoeudPlan> &)> compter =
        [&](const auto &noeuds) {
            // A node counts for one plus all that lies below it, and an empty list of children
            // gives 0 and ends the recursion. The lambda calls itself through the std::function it
            // is stored in, hence the spelled-out type and the capture by reference.
            qsizetype n = 0;
            for (const auto &noeud : noeuds) n += 1 + compter(noeud.enfants);
            return n;
        };
    const auto arbre = chargeur.get_arborescence();
    // One root per class, 1 to 9. An account left out of the tree would make the total below too
    // small, one placed twice would make it too large.
    QCOMPARE(arbre.size(), std::size_t(9));
    QCOMPARE(compter(arbre), chargeur.comptes.size());
}

void TestPlanComptable::agreges_non_imputables() {
    // Classes and groups only gather their accounts; the validator must refuse a
    // posting to them.
    int agreges = 0;
    // The rule is tested in one direction: a class or a group must refuse postings. Nothing is
    // required here of accounts and sub-accounts.
    for (const CompteRef &c : chargeur.comptes) {
        if (c->type == "classe" || c->type == "groupe") {
            ++agreges;
            QVERIFY2(!c->est_mouvement, qPrintable(c->code));
            QVERIFY(c->est_agrege());
        }
    }
    // Guards against an empty success: if the type names changed, no account would enter the
    // branch and the loop would prove nothing.
    QVERIFY(agreges > 0);
}

void TestPlanComptable::disposition_du_fichier() {
    // The mark is looked for in the raw bytes because decoding to QString can drop it unnoticed.
    QVERIFY(!brut.startsWith("\xEF\xBB\xBF"));
    const QJsonObject racine = QJsonDocument::fromJson(brut).object();
    QVERIFY(racine.value("metadata").isObject());
    // The metadata repeats the number of accounts, so adding or removing one in the file means
    // updating this figure too. If it is absent, toInteger() gives 0 and the comparison fails.
    QCOMPARE(racine.value("metadata").toObject().value("nombre_comptes").toInteger(),
             qint64(elements.size()));

    // Closed vocabularies, compared with case: nature and side are in capitals, category in lower
    // case.
    static const QStringList mots_nature{"ACTIF", "PASSIF", "CHARGE", "PRODUIT", "MIXTE", "NEUTRE"};
    static const QStringList mots_sens{"DEBIT", "CREDIT", "MIXTE"};
    static const QStringList mots_categorie{"bilan", "resultat", "hors_bilan"};
    for (const QJsonValue &v : elements) {
        const QJsonObject o = v.toObject();
        // Read first so that the checks below can name the account at fault.
        const QString code = o.value("code").toString();
        // The exact size also refuses an additional key, which the checks by name would not
        // notice.
        QCOMPARE(o.size(), 10);
        QVERIFY2(o.value("code").isString() && o.value("libelle").isString(), qPrintable(code));
        QVERIFY2(mots_nature.contains(o.value("nature").toString()), qPrintable(code));
        QVERIFY2(mots_sens.contains(o.value("sens").toString()), qPrintable(code));
        // A class must write its parent as an explicit null: a key left out reads as undefined,
        // for which isNull() is false.
        QVERIFY2(o.value("parent").isString() || o.value("parent").isNull(), qPrintable(code));
        QVERIFY2(o.value("niveau").isDouble(), qPrintable(code));
        QVERIFY2(o.value("type").isString(), qPrintable(code));
        QVERIFY2(o.value("est_mouvement").isBool() && o.value("actif").isBool(), qPrintable(code));
        QVERIFY2(mots_categorie.contains(o.value("categorie").toString()), qPrintable(code));
    }

    // Keys stand in the record's field order in every account object, and the
    // accounts in chart order (each parent before its children).
    static const QStringList ordre{"code", "libelle", "nature", "sens", "parent",
                                   "niveau", "type", "est_mouvement", "categorie", "actif"};
    // Matches an innermost pair of braces, which suits account objects because they contain no
    // nested object. A brace inside a label would upset it.
    static const QRegularExpression objet(QStringLiteral("\\{[^{}]*\\}"));
    // A name in quotes counts as a key only when a colon follows, so text values are passed over.
    static const QRegularExpression cle(QStringLiteral("\"([a-z_]+)\"\\s*:"));
    const QString texte = QString::fromUtf8(brut);
    // The opening quote is part of the search, so "nombre_comptes" in the metadata is not mistaken
    // for the array. Scanning from this point leaves the metadata object out of the matches.
    const qsizetype debut = texte.indexOf(QStringLiteral("\"comptes\""));
    QVERIFY(debut > 0);
    qsizetype vus = 0;
    QSet<QString> deja;
    // The order of keys has to be read from the text, as QJsonObject does not keep it. The match
    // numbered vus is paired with the array element of the same index.
    for (const auto &m : objet.globalMatch(texte, debut)) {
        QStringList cles;
        for (const auto &k : cle.globalMatch(m.captured(0))) cles << k.captured(1);
        QCOMPARE(cles, ordre);
        const QJsonObject o = elements.at(vus).toObject();
        // The parent must already have been seen, as 571 before 5711. The account's own code is
        // added only afterwards, so naming itself as parent would fail too.
        if (o.value("parent").isString())
            QVERIFY2(deja.contains(o.value("parent").toString()), qPrintable(o.value("code").toString()));
        deja.insert(o.value("code").toString());
        ++vus;
    }
    // Equal counts show that the text scan met as many objects as the parser, and so that the
    // pairing by index ran to the end of the array.
    QCOMPARE(vus, elements.size());
}

// A core application without a graphical interface is enough, so the test runs where there is no
// display. The moc include below supplies the code for the Q_OBJECT class declared in this source
// file.
QTEST_GUILESS_MAIN(TestPlanComptable)
#include "tst_plan_comptable.moc"
