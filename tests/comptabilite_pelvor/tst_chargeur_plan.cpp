// The chart loader: file order, replaced duplicates, defaults, refused files and
// rows, the queries and the account tree.

#include "plan_test.h"

#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "comptabilite_pelvor/utils/erreurs.h"

#include <QtTest>
#include <cstdio>
#include <unistd.h>

using namespace comptabilite_pelvor;
using namespace comptabilite_pelvor::syscohada;

namespace {

// What `action` writes on standard output.
template <class F>
QString sortie_standard(F &&action) {
    // The capture works on the file descriptor, not on a C++ stream, so it sees whatever reaches
    // the process's standard output, whichever API wrote it.
    QTemporaryFile fichier;
    if (!fichier.open()) qFatal("fichier temporaire impossible");
    // Text buffered before the switch must leave now, or it would end up in the capture.
    std::fflush(stdout);
    // Keeps a second descriptor on the real output; it is the only way back once dup2 has replaced
    // the first.
    const int sauvegarde = dup(fileno(stdout));
    dup2(fichier.handle(), fileno(stdout));
    // An exception must also put the real output back before it goes on, or the results of the
    // later tests would vanish into the temporary file.
    try {
        action();
    } catch (...) {
        std::fflush(stdout);
        dup2(sauvegarde, fileno(stdout));
        close(sauvegarde);
        throw;
    }
    // Flushed while the descriptor still points to the file: after the switch back, the buffered
    // end of the text would go to the real output and be missing from the result.
    std::fflush(stdout);
    dup2(sauvegarde, fileno(stdout));
    close(sauvegarde);
    // The duplicated descriptor shares its offset with `fichier`, so after the writes it stands at
    // the end; reading needs a return to the start.
    fichier.seek(0);
    return QString::fromUtf8(fichier.readAll());
}

// Keeps the order of the accounts, so comparisons with this list check order as well as content.
QStringList codes(const std::vector<CompteRef> &comptes) {
    QStringList l;
    for (const CompteRef &c : comptes) l << c->code;
    return l;
}

}  // namespace

class TestChargeurPlan : public QObject {
    Q_OBJECT
private slots:
    void plan_installe();
    void ordre_du_fichier_et_doublons();
    void fichier_introuvable();
    void valeurs_par_defaut();
    void fichier_refuse_data();
    void fichier_refuse();
    void requetes();
    void arborescence();
    void affichage_du_plan();

private:
    // Shared by the tests of this class, which is why they give their files distinct names. A name
    // used again, as for each row of fichier_refuse, is overwritten because `ecrire` truncates on
    // opening.
    QTemporaryDir dir_;
};

// Constructing a loader only sets its path; the accounts appear with charger(), which also prints
// one summary line with their number.
void TestChargeurPlan::plan_installe() {
    ChargeurPlanComptable chargeur;
    QCOMPARE(chargeur.chemin_json, ChargeurPlanComptable::chemin_par_defaut());
    QVERIFY(chargeur.comptes.isEmpty());
    const QString ligne = sortie_standard([&] { chargeur.charger(); });
    QVERIFY(!chargeur.comptes.isEmpty());
    QCOMPARE(ligne, QStringLiteral("✅ %1 comptes chargés depuis plan_comptable.json\n")
                        .arg(chargeur.comptes.size()));
    for (const char *code : {"571", "411", "401", "701", "601"}) {
        const CompteRef c = chargeur.get_compte(code);
        // The null check comes first, so a code absent from the chart fails the test with its name
        // instead of being dereferenced.
        QVERIFY2(c && c->est_mouvement, code);
    }
    QVERIFY(chargeur.obtenir_tous_exercices().isEmpty());
}

// A repeated code keeps the place of its first row and takes the values of its last. The three
// rows therefore give two accounts, 571 before 401, and 571 reads "Caisse siège".
void TestChargeurPlan::ordre_du_fichier_et_doublons() {
    const QString chemin = plan_test::ecrire(dir_, R"({"comptes": [
        {"code": "571", "libelle": "Caisse"},
        {"code": "401", "libelle": "Fournisseurs"},
        {"code": "571", "libelle": "Caisse siège", "nature": "ACTIF"}]})", "autre_plan.json");
    ChargeurPlanComptable chargeur(chemin);
    std::vector<CompteRef> lus;
    const QString ligne = sortie_standard([&] { lus = chargeur.charger(); });
    QCOMPARE(ligne, "✅ 2 comptes chargés depuis autre_plan.json\n");
    QCOMPARE(codes(lus), QStringList({"571", "401"}));
    QCOMPARE(chargeur.get_compte("571")->libelle, "Caisse siège");
    QCOMPARE(chargeur.get_compte("571")->nature, "ACTIF");

    // This record is read again after the reload, to show that the second load builds new records
    // equal to the old ones and does not add to the list.
    const CompteRef premier = chargeur.get_compte("401");
    sortie_standard([&] { lus = chargeur.charger(); });
    QCOMPARE(codes(lus), QStringList({"571", "401"}));
    QVERIFY(chargeur.get_compte("401") != premier);  // the second load's record
    QCOMPARE(*chargeur.get_compte("401"), *premier);
}

void TestChargeurPlan::fichier_introuvable() {
    const QString chemin = dir_.filePath("absent.json");
    ChargeurPlanComptable chargeur(chemin);
    // The constructor stays outside the try: a path to an absent file is accepted there, and the
    // refusal comes from charger().
    try {
        chargeur.charger();
        QFAIL("un fichier absent doit être refusé");
    } catch (const ErreurFichier &e) {
        QCOMPARE(e.message(), "Fichier plan comptable introuvable : " + chemin);
    }
    QVERIFY(chargeur.comptes.isEmpty());
}

void TestChargeurPlan::valeurs_par_defaut() {
    // Both top-level keys are optional: an empty object is a valid chart with no accounts and no
    // metadata.
    ChargeurPlanComptable vide(plan_test::ecrire(dir_, "{}", "vide.json"));
    std::vector<CompteRef> lus;
    QCOMPARE(sortie_standard([&] { lus = vide.charger(); }), "✅ 0 comptes chargés depuis vide.json\n");
    QVERIFY(lus.empty());
    QVERIFY(vide.metadata.isEmpty());

    ChargeurPlanComptable chargeur(plan_test::ecrire(dir_, R"({"metadata": {"version": "2017"},
        "ignoré": 1, "comptes": [{"code": "9", "autre": true}]})", "defauts.json"));
    sortie_standard([&] { chargeur.charger(); });
    QCOMPARE(chargeur.metadata.value("version").toString(), "2017");
    // Each default is fixed and none is worked out from another: level 1 goes with type "compte"
    // here, although a level 1 row of the test chart is a "classe".
    QCOMPARE(*chargeur.get_compte("9"),
             Compte("9", "", "MIXTE", "MIXTE", std::nullopt, 1, "compte", true, "bilan", true));
}

// Each message is a fragment looked up in the error text. Elements are numbered from 1, so the
// empty object after code "1" is "compte n° 2"; the code is quoted as well once it could be read.
void TestChargeurPlan::fichier_refuse_data() {
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("message");
    QTest::newRow("code vide") << QByteArray(R"({"comptes": [{"code": "1"}, {}]})")
                               << "compte n° 2 : le code du compte est vide";
    QTest::newRow("code nombre") << QByteArray(R"({"comptes": [{"code": 571}]})")
                                 << "compte n° 1 : la clé \"code\" doit être un texte";
    QTest::newRow("niveau texte") << QByteArray(R"({"comptes": [{"code": "571", "niveau": "3"}]})")
                                  << "compte n° 1 (code 571) : la clé \"niveau\" doit être un nombre entier";
    // A fractional level is refused, not cut down to 2.
    QTest::newRow("niveau décimal") << QByteArray(R"({"comptes": [{"code": "571", "niveau": 2.5}]})")
                                    << "(code 571) : la clé \"niveau\" doit être un nombre entier";
    QTest::newRow("booléen texte") << QByteArray(R"({"comptes": [{"code": "571", "actif": "oui"}]})")
                                   << "(code 571) : la clé \"actif\" doit valoir true ou false";
    QTest::newRow("parent nombre") << QByteArray(R"({"comptes": [{"code": "571", "parent": 57}]})")
                                   << "(code 571) : la clé \"parent\" doit être un texte ou null";
    QTest::newRow("libellé null") << QByteArray(R"({"comptes": [{"code": "571", "libelle": null}]})")
                                  << "(code 571) : la clé \"libelle\" doit être un texte";
    QTest::newRow("élément non objet") << QByteArray(R"({"comptes": [{"code": "1"}, "571"]})")
                                       << "compte n° 2 : l'élément n'est pas un objet JSON";
    QTest::newRow("comptes non liste") << QByteArray(R"({"comptes": {}})")
                                       << "\"comptes\" doit être une liste JSON";
    QTest::newRow("racine liste") << QByteArray("[]") << "le document doit être un objet JSON";
    QTest::newRow("JSON invalide") << QByteArray(R"({"comptes": [)") << "document JSON invalide";
    QTest::newRow("marque d'ordre") << QByteArray("\xEF\xBB\xBF{}") << "document JSON invalide";
    // The byte C3 opens a two-byte sequence, and 28 cannot continue one. The document would
    // otherwise be well-formed JSON, so the encoding alone causes the refusal.
    QTest::newRow("UTF-8 invalide") << QByteArray("{\"metadata\": {\"nom\": \"\xC3\x28\"}}")
                                    << "n'est pas un texte UTF-8 valide";
}

// Loads a good file first, then points the same loader at the bad one, to check what a failed
// reload leaves behind.
void TestChargeurPlan::fichier_refuse() {
    QFETCH(QByteArray, contenu);
    QFETCH(QString, message);
    ChargeurPlanComptable chargeur(plan_test::ecrire(dir_, R"({"metadata": {"v": 1},
        "comptes": [{"code": "701", "libelle": "Ventes"}]})", "bon.json"));
    sortie_standard([&] { chargeur.charger(); });
    // charger() reads the path at each call, so changing this field is enough to redirect the next
    // load.
    chargeur.chemin_json = plan_test::ecrire(dir_, contenu, "mauvais.json");
    try {
        chargeur.charger();
        QFAIL("le fichier aurait dû être refusé");
    } catch (const ErreurValeur &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // Nothing of a refused file is kept.
    QCOMPARE(codes(chargeur.comptes.valeurs()), QStringList{"701"});
    // Metadata and accounts survive together. In the "code vide" row a valid account "1" precedes
    // the faulty element, so this also shows that accounts are not added one by one while the file
    // is being read.
    QCOMPARE(chargeur.metadata.value("v").toInt(), 1);
}

void TestChargeurPlan::requetes() {
    auto lignes = plan_test::lignes_standard();
    // Added after 701 on purpose: the posting accounts must then end with 6011, which shows that
    // queries follow the file's order and not the codes' order.
    lignes.push_back({"6011", "CHARGE", "601", 4, true});
    const auto chargeur = plan_test::charge(lignes);
    QCOMPARE(codes(chargeur->get_comptes_by_classe("6")), QStringList({"6", "60", "601", "6011"}));
    QVERIFY(chargeur->get_comptes_by_classe("8").empty());
    QCOMPARE(codes(chargeur->get_comptes_by_nature("PRODUIT")), QStringList({"7", "70", "701"}));
    // The nature is compared with its case.
    QVERIFY(chargeur->get_comptes_by_nature("produit").empty());
    QCOMPARE(codes(chargeur->get_comptes_mouvement()),
             QStringList({"10", "401", "411", "4111", "521", "571", "601", "701", "6011"}));
    // Direct children only: 521 and 571 are below 52 and 57 and do not appear.
    QCOMPARE(codes(chargeur->get_enfants("5")), QStringList({"52", "57"}));
    QVERIFY(chargeur->get_enfants("571").empty());
    QVERIFY(!chargeur->get_compte("999"));
}

void TestChargeurPlan::arborescence() {
    const auto chargeur = plan_test::charge();
    const auto arbre = chargeur->get_arborescence();
    QStringList racines;
    for (const NoeudPlan &n : arbre) racines << n.code;
    QCOMPARE(racines, QStringList({"1", "4", "5", "6", "7"}));
    const NoeudPlan &quatre = arbre[1];
    QCOMPARE(quatre.enfants.size(), 2u);
    QCOMPARE(quatre.enfants[1].code, "41");
    QCOMPARE(quatre.enfants[1].enfants[0].enfants[0].code, "4111");
    QCOMPARE(quatre.enfants[1].enfants[0].enfants[0].niveau, 4);

    const auto sous_arbre = chargeur->get_arborescence(QStringLiteral("57"));
    // Starting from a code returns that account as the single root with its descendants below it,
    // while the call without a code starts from the accounts that have no parent.
    QCOMPARE(sous_arbre.size(), 1u);
    QCOMPARE(sous_arbre[0], (NoeudPlan{"57", "Compte 57", "ACTIF", 2, "groupe", false,
                                       {NoeudPlan{"571", "Compte 571", "ACTIF", 3, "compte", true, {}}}}));
    QVERIFY(chargeur->get_arborescence(QStringLiteral("999")).empty());

    // Parent links that loop, or that name an empty code, do not hang the walk.
    const auto boucle = plan_test::charge({{"A", "ACTIF", "B", 1, true},
                                           {"B", "ACTIF", "A", 1, true},
                                           {"C", "ACTIF", "", 1, true}});
    // A and B name each other and C has a parent set, so none of the three counts as a root.
    QVERIFY(boucle->get_arborescence().empty());
    const auto depuis_a = boucle->get_arborescence(QStringLiteral("A"));
    // From A the walk reaches B, whose child is A again; it stops there, leaving B without
    // children.
    QCOMPARE(depuis_a[0].enfants.size(), 1u);
    QVERIFY(depuis_a[0].enfants[0].enfants.empty());
}

void TestChargeurPlan::affichage_du_plan() {
    const auto chargeur = plan_test::charge({{"5", "ACTIF", nullptr, 1, false},
                                             {"57", "ACTIF", "5", 2, false},
                                             {"571", "ACTIF", "57", 3, true}});
    // The default depth is two levels, so 571 at level 3 is left out and 57 is the last line.
    QCOMPARE(chargeur->texte_plan(), "📁 5 - Compte 5\n  📁 57 - Compte 57\n\n");
    QCOMPARE(chargeur->texte_plan(1), "📁 5 - Compte 5\n\n");
    QCOMPARE(chargeur->texte_plan(3),
             "📁 5 - Compte 5\n  📁 57 - Compte 57\n    ✏️ 571 - Compte 571\n\n");
    // A depth of 0 still prints the roots, just as a depth of 1 does.
    QCOMPARE(sortie_standard([&] { chargeur->afficher_plan(0); }), "📁 5 - Compte 5\n\n");
}

// No application object is created, so the loader has to find and read its files without one.
QTEST_APPLESS_MAIN(TestChargeurPlan)
#include "tst_chargeur_plan.moc"
