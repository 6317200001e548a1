// Everyday operations turned into entries over the shipped chart: the lines,
// journal and label of each, and refusals that leave the books unchanged.

#include "livres_test.h"

#include <QtTest>

using namespace comptabilite_pelvor;
using namespace livres_test;
using services::LigneOD;

namespace {
// Turns everyday operations into entries through ServiceSaisie and checks what lands in the books.
// A table names each operation and gives either the expected lines, journal and label or the start
// of the refusal text; one slot runs them all on fresh books. Separate tests cover amounts typed
// as text and the limits set by the fiscal year. These three third parties are shared and
// constant, and their last field is the account that the operations debit or credit.
const Tiers client(QStringLiteral("C1"), QStringLiteral("Awa Diallo"), QStringLiteral("CLIENT"),
                   QStringLiteral("411"));
const Tiers fournisseur(QStringLiteral("F1"), QStringLiteral("SODIMA"), QStringLiteral("FOURNISSEUR"),
                        QStringLiteral("401"));
const Tiers employe(QStringLiteral("P1"), QStringLiteral("Koffi"), QStringLiteral("PERSONNEL"),
                    QStringLiteral("422"));
}  // namespace

// The first two pairs are table-driven; the last slot stands alone because it changes the state of
// the year between two attempts.
class TestServiceSaisie : public QObject {
    Q_OBJECT
private slots:
    void operations_data();
    void operations();
    void montants_texte_data();
    void montants_texte();
    void refus_de_l_exercice();
};

// An empty error column marks a row that must succeed. Lines are compared in order, so the order
// in which the service builds them is part of what is checked.
void TestServiceSaisie::operations_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("lignes");   // expected, or empty on refusal
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<QString>("erreur");  // start of the refusal's text

    QTest::newRow("vente sans TVA") << "vente" << "D:411:10000 C:701:10000" << "VN" << "Vente à Awa Diallo" << "";
    // The customer owes the amount with tax, 10000 + 1800 = 11800, while income and VAT are
    // credited apart.
    QTest::newRow("vente avec TVA") << "vente_tva" << "D:411:11800 C:701:10000 C:443:1800" << "VN"
                                    << "Vente à Awa Diallo" << "";
    QTest::newRow("vente compte donné") << "vente_7011" << "D:411:5000 C:7011:5000" << "VN" << "Vente à Awa Diallo" << "";
    // No check specific to VAT answers here: the negative amount surfaces as an unbalanced entry.
    QTest::newRow("vente TVA négative") << "vente_tva_negative" << "" << "" << ""
                                        << "Écriture déséquilibrée";
    // The error names 411 because the customer's line is the first one, and it has neither side
    // filled.
    QTest::newRow("vente nulle") << "vente_nulle" << "" << "" << "" << "La ligne pour le compte 411 n'a ni débit ni crédit";
    // The amount passed is before tax: the supplier is credited 20000 + 3600 = 23600. The VAT line
    // comes last, after the supplier's.
    QTest::newRow("achat avec TVA") << "achat_tva" << "D:601:20000 C:401:23600 D:445:3600" << "AC"
                                    << "Achat à SODIMA" << "";
    // No mode is passed, so the bank is the default: account 521 and journal BQ.
    QTest::newRow("paiement client BQ") << "paiement_client" << "D:521:7000 C:411:7000" << "BQ"
                                        << "Paiement de Awa Diallo" << "";
    QTest::newRow("paiement fournisseur CA") << "paiement_fournisseur_ca" << "D:401:3000 C:571:3000" << "CA"
                                             << "Paiement à SODIMA" << "";
    // The mode is matched by exact case: "bq" is not taken for the bank, so the money goes to 571,
    // while the journal keeps the text as given.
    QTest::newRow("paiement mode bq minuscule") << "paiement_bq_minuscule" << "D:571:100 C:411:100" << "bq"
                                                << "Paiement de Awa Diallo" << "";
    // Charges come on top of the salary and are not withheld from it: the employee is credited the
    // full 150000, and 25000 is both an expense on 664 and a debt on 431.
    QTest::newRow("salaire") << "salaire" << "D:661:150000 D:664:25000 C:422:150000 C:431:25000" << "OD"
                             << "Salaire de Koffi" << "";
    // Zero charges drop both of their lines, 664 and 431, leaving a two-line entry.
    QTest::newRow("salaire sans charges") << "salaire_sans_charges" << "D:661:80000 C:422:80000" << "OD"
                                          << "Salaire de Koffi" << "";
    QTest::newRow("OD équilibrée") << "od" << "D:601:500 C:571:500" << "OD" << "Régularisation" << "";
    QTest::newRow("OD d'une ligne") << "od_une_ligne" << "" << "" << ""
                                    << "Une écriture doit avoir au moins 2 lignes";
    QTest::newRow("OD déséquilibrée") << "od_desequilibree" << "" << "" << "" << "Écriture déséquilibrée";
    QTest::newRow("OD compte non imputable") << "od_non_imputable" << "" << "" << "" << "Le compte 57 (Caisse) n'est pas imputable";
}

void TestServiceSaisie::operations() {
    QFETCH(QString, operation);
    QFETCH(QString, lignes);
    QFETCH(QString, journal);
    QFETCH(QString, libelle);
    QFETCH(QString, erreur);

    Livres livres;
    ServiceSaisie saisie(livres.moteur);
    // The day is taken from the year the books were built with, so the date stays inside it
    // whatever that year is.
    const QDate jour(livres.exercice->date_debut.year(), 3, 15);
    // Wrapped in a lambda so that the success and refusal branches below can run the same
    // operation. A name missing from the list aborts the run through qFatal, which never returns.
    const auto executer = [&]() -> modeles::EcritureRef {
        if (operation == "vente") return saisie.saisir_vente(jour, client, 10000);
        if (operation == "vente_tva") return saisie.saisir_vente(jour, client, 10000, "701", 1800);
        if (operation == "vente_7011") return saisie.saisir_vente(jour, client, 5000, "7011");
        if (operation == "vente_tva_negative") return saisie.saisir_vente(jour, client, 10000, "701", -100);
        if (operation == "vente_nulle") return saisie.saisir_vente(jour, client, 0);
        if (operation == "achat_tva") return saisie.saisir_achat(jour, fournisseur, 20000, "601", 3600);
        if (operation == "paiement_client") return saisie.saisir_paiement_client(jour, client, 7000);
        if (operation == "paiement_fournisseur_ca")
            return saisie.saisir_paiement_fournisseur(jour, fournisseur, 3000, "CA");
        if (operation == "paiement_bq_minuscule") return saisie.saisir_paiement_client(jour, client, 100, "bq");
        if (operation == "salaire") return saisie.saisir_salaire(jour, employe, 150000, 25000);
        if (operation == "salaire_sans_charges") return saisie.saisir_salaire(jour, employe, 80000, 0);
        // One amount is a number and the other the text "500": both forms are accepted within the
        // same entry.
        if (operation == "od")
            return saisie.saisir_od(jour, "Régularisation", {LigneOD{"601", qint64(500), {}},
                                                             LigneOD{"571", {}, QStringLiteral("500")}});
        if (operation == "od_une_ligne") return saisie.saisir_od(jour, "Seule", {LigneOD{"601", qint64(500), {}}});
        if (operation == "od_desequilibree")
            return saisie.saisir_od(jour, "Fausse", {LigneOD{"601", qint64(500), {}}, LigneOD{"571", {}, qint64(400)}});
        if (operation == "od_non_imputable")
            return saisie.saisir_od(jour, "Groupe", {LigneOD{"601", qint64(500), {}}, LigneOD{"57", {}, qint64(500)}});
        qFatal("opération inconnue");
    };

    if (erreur.isEmpty()) {
        const auto e = executer();
        QCOMPARE(lignes_texte(e->lignes), lignes);
        QCOMPARE(e->journal, journal);
        QCOMPARE(e->libelle, libelle);
        QCOMPARE(e->date, jour);
        // None of these operations sets a document reference.
        QVERIFY(!e->piece);
        QCOMPARE(livres.moteur.ecritures.size(), size_t(1));
        QCOMPARE(livres.moteur.ecritures.back().get(), e.get());  // the very entry recorded
        return;
    }
    try {
        executer();
        QFAIL("l'opération aurait dû être refusée");
    } catch (const std::exception &e) {
        // Refusals come from different layers with different exception types, hence the common
        // base class above. The table holds only the start of each message, and what() is decoded
        // as UTF-8 because of the accents.
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(erreur), e.what());
    }
    // Holds for every refused row: no partial entry is left behind.
    QVERIFY(livres.moteur.ecritures.empty());
}

// A decimal part is accepted only if it is zero and cannot be mistaken for thousands: "300.00" is
// 300, but "1.000" could mean one or one thousand and is refused, as is a space between digits.
void TestServiceSaisie::montants_texte_data() {
    QTest::addColumn<QString>("texte");
    QTest::addColumn<qint64>("attendu");  // -1: refused
    QTest::newRow("entier") << "12500" << qint64(12500);
    QTest::newRow("blancs autour") << " 700 " << qint64(700);
    QTest::newRow("décimales nulles") << "300.00" << qint64(300);
    QTest::newRow("virgule décimale") << "300,0" << qint64(300);
    QTest::newRow("centimes") << "12.50" << qint64(-1);
    QTest::newRow("point des milliers") << "1.000" << qint64(-1);
    QTest::newRow("virgule des milliers") << "1,000" << qint64(-1);
    QTest::newRow("milliers espacés") << "12 500" << qint64(-1);
    QTest::newRow("lettres") << "douze" << qint64(-1);
    QTest::newRow("vide") << "" << qint64(-1);
    // Twenty digits exceed the largest qint64, 9,223,372,036,854,775,807, so the text must be
    // refused rather than wrapped or capped.
    QTest::newRow("trop grand") << "99999999999999999999" << qint64(-1);
}

void TestServiceSaisie::montants_texte() {
    QFETCH(QString, texte);
    QFETCH(qint64, attendu);
    if (attendu >= 0) {
        QCOMPARE(services::lire_montant(texte), attendu);
        return;
    }
    Livres livres;
    ServiceSaisie saisie(livres.moteur);
    const QDate jour(livres.exercice->date_debut.year(), 5, 2);
    // The bad text goes through a whole OD first, to show that the refusal reaches the caller of
    // the service.
    QVERIFY_THROWS_EXCEPTION(ErreurValeur,
                             saisie.saisir_od(jour, "OD", {LigneOD{"601", texte, {}}, LigneOD{"571", {}, qint64(1)}}));
    try {
        services::lire_montant(texte);
    } catch (const ErreurValeur &e) {
        // The message quotes the text exactly as typed, so the user can recognise the faulty
        // entry.
        QVERIFY(e.message().startsWith(QStringLiteral("Montant invalide : « ") + texte));
    }
    QVERIFY(livres.moteur.ecritures.empty());
}

void TestServiceSaisie::refus_de_l_exercice() {
    Livres livres(2025);
    ServiceSaisie saisie(livres.moteur);
    // The first day after the year is already outside it.
    QVERIFY_THROWS_EXCEPTION(ErreurDateHorsExercice, saisie.saisir_vente(QDate(2026, 1, 1), client, 100));
    // The year is closed directly on the object the engine shares, so the next attempt meets it
    // without any reload.
    livres.exercice->cloturer();
    // This date lies inside the year, so only the closed state can cause the refusal, and it has
    // its own exception type.
    QVERIFY_THROWS_EXCEPTION(ErreurExerciceCloture, saisie.saisir_vente(QDate(2025, 6, 1), client, 100));
    QVERIFY(livres.moteur.ecritures.empty());
}

QTEST_APPLESS_MAIN(TestServiceSaisie)
#include "tst_service_saisie.moc"
