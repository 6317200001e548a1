// Plain accounting records: accounts, fiscal years, third parties and journals.

#include "comptabilite_pelvor/modeles/modeles.h"

#include <QtTest>

using namespace comptabilite_pelvor::modeles;

// Checks the plain accounting records by building them directly and comparing their answers with
// fixed values: the sign of a balance, what an account code decides, the bounds and closing of a
// fiscal year, kinds of third party, and journals. A slot ending in _data fills a table, and the
// slot of the same name then runs once per row, reading its columns by name through QFETCH and
// QTEST, so the names must match on both sides. No state is shared between slots.
class TestModelesComptables : public QObject {
    Q_OBJECT
private slots:
    void solde_par_nature_data();
    void solde_par_nature();
    void prefixes_data();
    void prefixes();
    void compte_defauts_et_egalite();

    void exercice_bornes_data();
    void exercice_bornes();
    void exercice_cloture_et_reouverture();

    void tiers_genres_data();
    void tiers_genres();
    void compte_tiers_texte();

    void journaux_standards();
    void journal_genres();
};

void TestModelesComptables::solde_par_nature_data() {
    QTest::addColumn<QString>("nature");
    QTest::addColumn<qint64>("debit");
    QTest::addColumn<qint64>("credit");
    QTest::addColumn<qint64>("solde");
    QTest::addColumn<QString>("normal");
    // ACTIF and CHARGE count debit minus credit, the other natures credit minus debit. With 1000
    // debit and 300 credit, ACTIF gives 700 and PASSIF gives -700.
    QTest::newRow("actif") << "ACTIF" << 1000LL << 300LL << 700LL << "DEBIT";
    QTest::newRow("actif créditeur") << "ACTIF" << 0LL << 250LL << -250LL << "DEBIT";
    QTest::newRow("charge") << "CHARGE" << 7000LL << 0LL << 7000LL << "DEBIT";
    QTest::newRow("passif") << "PASSIF" << 1000LL << 300LL << -700LL << "CREDIT";
    QTest::newRow("produit") << "PRODUIT" << 0LL << 5000LL << 5000LL << "CREDIT";
    // MIXTE, a nature outside the known ones, and a lower-case "actif" all end in the same
    // fallback: credit minus debit, with MIXTE as normal side. Matching is therefore
    // case-sensitive and an unknown nature raises no error.
    QTest::newRow("mixte") << "MIXTE" << 1000LL << 300LL << -700LL << "MIXTE";
    QTest::newRow("neutre") << "NEUTRE" << 1000LL << 300LL << -700LL << "MIXTE";
    QTest::newRow("minuscules") << "actif" << 1000LL << 300LL << -700LL << "MIXTE";
    QTest::newRow("vide") << "" << 0LL << 0LL << 0LL << "MIXTE";
}

void TestModelesComptables::solde_par_nature() {
    QFETCH(QString, nature);
    QFETCH(qint64, debit);
    QFETCH(qint64, credit);
    // The last argument is DEBIT for every row, yet rows expect CREDIT or MIXTE from
    // get_solde_normal, so that answer must come from the nature and not from the argument.
    const Compte c("512", "Compte", nature, "DEBIT");
    QTEST(c.calculer_solde(debit, credit), "solde");
    QTEST(c.get_solde_normal(), "normal");
}

void TestModelesComptables::prefixes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<bool>("lettrable");
    QTest::addColumn<bool>("tva");
    QTest::newRow("40") << "40" << "4" << true << false;
    QTest::newRow("401") << "401" << "4" << true << false;
    QTest::newRow("411") << "411" << "4" << true << false;
    // Lettering depends on the first two characters: 40, 41 and 44 qualify, while 46, 47 and the
    // bare class 4 do not.
    QTest::newRow("4") << "4" << "4" << false << false;
    QTest::newRow("46") << "46" << "4" << false << false;
    QTest::newRow("47") << "47" << "4" << false << false;
    QTest::newRow("442") << "442" << "4" << true << false;
    // The tax test looks at three characters, so 442 fails and 4441 passes through its prefix 444.
    QTest::newRow("443") << "443" << "4" << true << true;
    QTest::newRow("4441") << "4441" << "4" << true << true;
    QTest::newRow("445") << "445" << "4" << true << true;
    QTest::newRow("571") << "571" << "5" << false << false;
    QTest::newRow("vide") << "" << "" << false << false;
}

void TestModelesComptables::prefixes() {
    QFETCH(QString, code);
    const Compte c(code, "Compte", "ACTIF", "DEBIT");
    QTEST(c.classe(), "classe");
    QTEST(c.est_lettrable(), "lettrable");
    QTEST(c.est_tva(), "tva");
}

void TestModelesComptables::compte_defauts_et_egalite() {
    Compte c("1011", "Capital souscrit", "PASSIF", "CREDIT");
    QVERIFY(!c.parent);
    QCOMPARE(c.niveau, 1);
    QCOMPARE(c.type, "compte");
    QVERIFY(c.est_mouvement);
    QCOMPARE(c.categorie, "bilan");
    QVERIFY(c.actif);
    QVERIFY(c.est_racine());
    QCOMPARE(c.texte(), "1011 - Capital souscrit");

    Compte vide_parent = c;
    // A parent that is set but holds a null string still counts as a parent. Only an unset
    // optional makes a root account.
    vide_parent.parent = QString();
    QVERIFY(!vide_parent.est_racine());

    for (const char *type : {"classe", "groupe"}) {
        c.type = type;
        QVERIFY(c.est_agrege());
    }
    for (const char *type : {"compte", "sous_compte", "Classe"}) {
        c.type = type;
        QVERIFY(!c.est_agrege());
    }

    // The two copies differ in actif alone, which shows that equality covers this flag too.
    Compte inactif = c;
    inactif.actif = false;
    QVERIFY(!(inactif == c));
    QVERIFY(Compte(c) == c);
}

void TestModelesComptables::exercice_bornes_data() {
    QTest::addColumn<QDate>("debut");
    QTest::addColumn<QDate>("fin");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("contient");
    const QDate d(2026, 1, 1), f(2026, 12, 31);
    QTest::newRow("premier jour") << d << f << d << true;
    QTest::newRow("dernier jour") << d << f << f << true;
    QTest::newRow("veille") << d << f << QDate(2025, 12, 31) << false;
    QTest::newRow("lendemain") << d << f << QDate(2027, 1, 1) << false;
    // Reversed bounds are accepted at construction and then contain nothing: 2026-06-01 is not on
    // or after the start, 2026-12-31.
    QTest::newRow("bornes inversées") << f << d << QDate(2026, 6, 1) << false;
}

void TestModelesComptables::exercice_bornes() {
    QFETCH(QDate, debut);
    QFETCH(QDate, fin);
    QFETCH(QDate, date);
    QTEST(Exercice("2026", debut, fin).contient_date(date), "contient");
}

void TestModelesComptables::exercice_cloture_et_reouverture() {
    Exercice e = Exercice::annee_civile(2026);
    QCOMPARE(e, Exercice("2026", QDate(2026, 1, 1), QDate(2026, 12, 31), false));
    QCOMPARE(e.texte(), "Exercice 2026 (2026-01-01 - 2026-12-31)");
    QVERIFY(e.est_ouvert());

    e.cloturer();
    QVERIFY(!e.est_ouvert());
    // With no argument, cloturer stamps the current day.
    QCOMPARE(e.date_cloture, QDate::currentDate());
    e.cloturer(QDate(2027, 3, 15));  // outside the year, and a second time
    QVERIFY(e.cloture);
    // Closing a closed year is not refused. The later date replaces the earlier one and is not
    // checked against the year's bounds.
    QCOMPARE(e.date_cloture, QDate(2027, 3, 15));
    QCOMPARE(e.texte(), "Exercice 2026 (2026-01-01 - 2026-12-31)");

    e.rouvrir();
    QVERIFY(e.est_ouvert());
    QVERIFY(!e.date_cloture);

    e.cloture = true;  // set directly: the closing date stays empty
    // Whether the year is open depends on the flag alone, so a closed year may have no closing
    // date and readers of date_cloture must test it first.
    QVERIFY(!e.est_ouvert());
    QVERIFY(!e.date_cloture);
}

void TestModelesComptables::tiers_genres_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("compte");
    QTest::addColumn<int>("genre");  // 0 client, 1 fournisseur, 2 personnel, 3 état, -1 aucun
    QTest::addColumn<QString>("principal");
    QTest::newRow("client") << "CLIENT" << "411" << 0 << "41";
    QTest::newRow("fournisseur") << "FOURNISSEUR" << "4011" << 1 << "40";
    // The main account is at most the first two characters: "4011" gives "40", while "4" and the
    // empty code come back unchanged.
    QTest::newRow("personnel") << "PERSONNEL" << "4" << 2 << "4";
    QTest::newRow("état") << "ETAT" << "" << 3 << "";
    QTest::newRow("minuscules") << "client" << "411" << -1 << "41";
    QTest::newRow("inconnu") << "BANQUE" << "521" << -1 << "52";
}

void TestModelesComptables::tiers_genres() {
    QFETCH(QString, type);
    QFETCH(QString, compte);
    QFETCH(int, genre);
    const Tiers t("C001", "Awa Traoré", type, compte);
    // One number drives all four predicates, so each row also proves that the other kinds answer
    // false. With -1 all four must be false.
    QCOMPARE(t.est_client(), genre == 0);
    QCOMPARE(t.est_fournisseur(), genre == 1);
    QCOMPARE(t.est_personnel(), genre == 2);
    QCOMPARE(t.est_etat(), genre == 3);
    QTEST(t.compte_principal(), "principal");
}

void TestModelesComptables::compte_tiers_texte() {
    Tiers t("C001", "Awa Traoré", "CLIENT", "411");
    QVERIFY(!t.adresse && !t.telephone && !t.email && !t.identifiant_fiscal);
    QVERIFY(t.actif);
    const QString texte = t.texte();
    QCOMPARE(texte, "C001 - Awa Traoré (CLIENT)");
    t.adresse = "Dakar";
    t.email = "awa@example.com";
    // Contact details do not take part in the text, so filling them in must leave it unchanged.
    QCOMPARE(t.texte(), texte);

    Tiers inactif = t;
    inactif.actif = false;
    QVERIFY(!(inactif == t));

    const CompteTiers ct(t);
    QCOMPARE(ct.solde, 0);
    QCOMPARE(ct.ecart_lettrage, 0);
    QCOMPARE(ct.texte(), "C001 - Awa Traoré: 0");
    // The amount is printed as a plain integer, without digit grouping or currency.
    QCOMPARE(CompteTiers(t, 15000).texte(), "C001 - Awa Traoré: 15000");
}

void TestModelesComptables::journaux_standards() {
    const QList<Journal> &j = JOURNAUX_STANDARDS();
    QStringList codes;
    for (const Journal &x : j) {
        codes << x.code;
        QVERIFY(x.actif);
    }
    QCOMPARE(codes, QStringList({"AC", "VN", "BQ", "CA", "OD"}));
    // The journals are reached by position here, so reordering the standard list breaks these
    // checks as well as the list of codes.
    QVERIFY(j[0].est_achats());
    QVERIFY(j[1].est_ventes());
    QVERIFY(j[2].est_banque());
    QVERIFY(j[3].est_caisse());
    QVERIFY(j[4].est_od());
    QCOMPARE(j[4].texte(), "OD - Opérations Diverses");
    QCOMPARE(j[1].libelle, "Ventes");
}

void TestModelesComptables::journal_genres() {
    const Journal vt("VT", "Ventes", "VENTES");
    QVERIFY(vt.actif);
    QVERIFY(vt.est_ventes());
    QVERIFY(!vt.est_achats() && !vt.est_banque() && !vt.est_caisse() && !vt.est_od());
    // The kind comes from the type argument with exact case. Neither the code "VT" nor the label
    // "Ventes" makes up for a lower-case type.
    const Journal minuscules("VT", "Ventes", "ventes");
    QVERIFY(!minuscules.est_ventes() && !minuscules.est_achats() && !minuscules.est_banque() &&
            !minuscules.est_caisse() && !minuscules.est_od());
    QVERIFY(!(Journal("VT", "Ventes", "VENTES", false) == vt));
}

// No application object is created, so slots must not rely on an event loop. The moc include that
// follows is needed because the Q_OBJECT class is declared in a .cpp.
QTEST_APPLESS_MAIN(TestModelesComptables)
#include "tst_modeles_comptables.moc"
