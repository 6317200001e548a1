// The JSON documents byte for byte: the whole books over a period with the
// fiscal years they hold, and a statement; the file name, the refusals that
// leave the old file alone.

#include "livres_export.h"

#include "comptabilite_pelvor/export/json_export.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace livres_export;
using exports::ExportJSON;

namespace {

// Smallest books that show the period filter at work: one entry in February, one in March, over a
// four-account chart with a parent and a posting account on each side. plan must stay declared
// before moteur, because members are initialised in that order and moteur is built from plan.
struct Petit {
    std::shared_ptr<syscohada::ChargeurPlanComptable> plan = plan_test::charge({{"5", "ACTIF", nullptr, 1, false},
                                                                               {"571", "ACTIF", "5", 2, true},
                                                                               {"7", "PRODUIT", nullptr, 1, false},
                                                                               {"701", "PRODUIT", "7", 2, true}});
    MoteurComptable moteur{plan, std::make_shared<Exercice>(Exercice::annee_civile(2026))};

    Petit() {
        // Only the second line has a wording of its own, so the expected JSON shows null for the
        // first line and "ligne" for the second. The guillemets in the wording check that
        // non-ASCII text is written as plain UTF-8 and not escaped.
        moteur.ecritures.push_back(std::make_shared<Ecriture>(
            QDate(2026, 2, 3), QStringLiteral("Vente «comptant»"),
            std::vector<LigneEcriture>{D("571", 1500), LigneEcriture(QStringLiteral("701"), 0, 1500, QStringLiteral("ligne"))},
            QStringLiteral("VT"), QStringLiteral("VTE-1"), QStringLiteral("e-1"), QDate(2026, 2, 3)));
        // Falls after 28 February and carries no piece. The tests use it both as the entry a
        // February period must leave out and as the source of "piece": null. Its amount of 10
        // makes it visible in a total: 1500 without it, 1510 with it.
        moteur.ecritures.push_back(std::make_shared<Ecriture>(
            QDate(2026, 3, 1), QStringLiteral("Hors période"), std::vector<LigneEcriture>{D("571", 10), C("701", 10)},
            QStringLiteral("OD"), std::nullopt, QStringLiteral("e-2"), QDate(2026, 3, 1)));
    }
};

// Expected text of one account, indented as it stands inside the "comptes" array. It ends without
// comma or newline, so the caller joins objects with ",\n". A null parent becomes the bare word
// null, without quotes.
QByteArray compte(const char *code, const char *nature, const char *parent, int niveau, const char *type,
                  bool mouvement, const char *categorie) {
    // The leading QByteArray makes every following + a concatenation; two bare literals could not
    // be added.
    return QByteArray("    {\n      \"code\": \"") + code + "\",\n      \"libelle\": \"Compte " + code +
           "\",\n      \"nature\": \"" + nature + "\",\n      \"sens\": \"MIXTE\",\n      \"parent\": " +
           (parent ? QByteArray("\"") + parent + "\"" : QByteArray("null")) + ",\n      \"niveau\": " +
           QByteArray::number(niveau) + ",\n      \"type\": \"" + type + "\",\n      \"est_mouvement\": " +
           (mouvement ? "true" : "false") + ",\n      \"categorie\": \"" + categorie + "\",\n      \"actif\": true\n    }";
}

// The code doubles as the year of both bounds: "2025" gives 2025-01-01 to 2025-12-31. It therefore
// fits calendar years only. A null date_cloture is written as null.
QByteArray annee(const char *code, bool cloture, const char *date_cloture) {
    return QByteArray("    {\n      \"code\": \"") + code + "\",\n      \"date_debut\": \"" + code +
           "-01-01\",\n      \"date_fin\": \"" + code + "-12-31\",\n      \"cloture\": " +
           (cloture ? "true" : "false") + ",\n      \"date_cloture\": " +
           (date_cloture ? QByteArray("\"") + date_cloture + "\"" : QByteArray("null")) + "\n    }";
}

}  // namespace

class TstExportJson : public QObject {
    Q_OBJECT

private slots:
    void document_complet() {
        Petit p;
        // All four accounts are expected, headings included, whatever the period; only the entries
        // are filtered, hence a total of 1. The category follows the nature: ACTIF gives "bilan",
        // PRODUIT gives "resultat".
        const QByteArray attendu =
            "{\n  \"metadata\": {\n    \"date_export\": \"2026-03-10\",\n    \"exercice_courant\": \"2026\",\n"
            "    \"total_ecritures\": 1,\n    \"periode\": {\n      \"debut\": \"2026-02-01\",\n"
            "      \"fin\": \"2026-02-28\"\n    }\n  },\n  \"comptes\": [\n" +
            compte("5", "ACTIF", nullptr, 1, "classe", false, "bilan") + ",\n" +
            compte("571", "ACTIF", "5", 2, "groupe", true, "bilan") + ",\n" +
            compte("7", "PRODUIT", nullptr, 1, "classe", false, "resultat") + ",\n" +
            compte("701", "PRODUIT", "7", 2, "groupe", true, "resultat") +
            "\n  ],\n  \"ecritures\": [\n    {\n      \"id\": \"e-1\",\n      \"date\": \"2026-02-03\",\n"
            "      \"libelle\": \"Vente «comptant»\",\n      \"journal\": \"VT\",\n      \"piece\": \"VTE-1\",\n"
            "      \"lignes\": [\n        {\n          \"compte\": \"571\",\n          \"debit\": 1500.0,\n"
            "          \"credit\": 0.0,\n          \"libelle\": null\n        },\n        {\n"
            "          \"compte\": \"701\",\n          \"debit\": 0.0,\n          \"credit\": 1500.0,\n"
            "          \"libelle\": \"ligne\"\n        }\n      ],\n      \"date_creation\": \"2026-02-03\"\n"
            "    }\n  ],\n  \"exercices\": [\n" + annee("2026", false, nullptr) + "\n  ]\n}";
        // Without the store's years, the engine's own.
        ExportJSON e(p.moteur);
        // The third date is the export date. Passing it keeps the expected text the same whatever
        // day the test runs.
        QCOMPARE(QString::fromUtf8(e.document(QDate(2026, 2, 1), QDate(2026, 2, 28), QDate(2026, 3, 10))),
                 QString::fromUtf8(attendu));
        // Written piece by piece into the file, the same bytes.
        QTemporaryDir d;
        // The target is given without suffix and read back as "livres.json", so this also covers
        // the added extension. The callback receives the sink and hands it to ecrire_document,
        // which must yield the same bytes as document().
        const docs::Resultat r = ExportJSON::ecrire_flux(QStringLiteral("JSON"), d.filePath(QStringLiteral("livres")),
                                                         [&](const ExportJSON::Sortie &s) {
                                                             e.ecrire_document(QDate(2026, 2, 1), QDate(2026, 2, 28),
                                                                               QDate(2026, 3, 10), s);
                                                         });
        QVERIFY(r.ok);
        QCOMPARE(contenu(d.filePath(QStringLiteral("livres.json"))), attendu);
        // A period without entries.
        const QByteArray vide = e.document(QDate(2027, 1, 1), std::nullopt, QDate(2026, 3, 10));
        // Both entries are dated before 2027, and the missing end date leaves the period open. The
        // count falls to 0, while accounts and fiscal years are still written.
        QVERIFY(vide.contains("\"total_ecritures\": 0,"));
        // An empty list is written "[]" on one line, unlike a filled one, which opens onto a new
        // line.
        QVERIFY(vide.endsWith("\n  ],\n  \"ecritures\": [],\n  \"exercices\": [\n" + annee("2026", false, nullptr) +
                              "\n  ]\n}"));
        // The years the books hold, a closed one among them, in their order.
        e.exercices = {Exercice(QStringLiteral("2025"), QDate(2025, 1, 1), QDate(2025, 12, 31), true, QDate(2026, 1, 15)),
                       Exercice::annee_civile(2026)};
        // Once set, the list is written in the order given. The closed 2025 carries its closing
        // date, and the open 2026 keeps null.
        QVERIFY(e.document(std::nullopt, std::nullopt, QDate(2026, 3, 10))
                    .endsWith("\"exercices\": [\n" + annee("2025", true, "2026-01-15") + ",\n" +
                              annee("2026", false, nullptr) + "\n  ]\n}"));
    }

    void balance() {
        Petit p;
        // Balance and level are fixed in the text because both rows share them. "solde" is 1500.0
        // for 701 as well, though that account is in credit: the amount has no sign, and
        // solde_debiteur or solde_crediteur tells the side.
        const auto ligne = [](const char *code, const char *debit, const char *credit, const char *deb,
                              const char *cre, const char *nature, const char *classe) {
            return QByteArray("    {\n      \"code\": \"") + code + "\",\n      \"libelle\": \"Compte " + code +
                   "\",\n      \"total_debit\": " + debit + ",\n      \"total_credit\": " + credit +
                   ",\n      \"solde\": 1500.0,\n      \"solde_debiteur\": " + deb + ",\n      \"solde_crediteur\": " +
                   cre + ",\n      \"nature\": \"" + nature + "\",\n      \"niveau\": 2,\n      \"classe\": \"" +
                   classe + "\"\n    }";
        };
        // Only the posting accounts 571 and 701 are expected; the headings 5 and 7 have no row of
        // their own and appear only as "classe". The end date of 28 February keeps the March entry
        // out, so the totals are 1500 and not 1510. The missing start date is written as null.
        const QByteArray attendu =
            "{\n  \"metadata\": {\n    \"date_export\": \"2026-03-10\",\n    \"type\": \"balance_generale\",\n"
            "    \"periode\": {\n      \"debut\": null,\n      \"fin\": \"2026-02-28\"\n    }\n  },\n"
            "  \"balance\": [\n" +
            ligne("571", "1500.0", "0.0", "1500.0", "0.0", "ACTIF", "5") + ",\n" +
            ligne("701", "0.0", "1500.0", "0.0", "1500.0", "PRODUIT", "7") + "\n  ]\n}";
        QCOMPARE(QString::fromUtf8(ExportJSON(p.moteur).document_balance(std::nullopt, QDate(2026, 2, 28), QDate(2026, 3, 10))),
                 QString::fromUtf8(attendu));
    }

    // The journal keeps a piece-less entry's piece as null; the ledger
    // names its account and period in the metadata.
    void journal_et_grand_livre() {
        Petit p;
        const QString journal = QString::fromUtf8(ExportJSON(p.moteur).document_journal(std::nullopt, std::nullopt,
                                                                                         std::nullopt, QDate(2026, 3, 10)));
        QVERIFY(journal.contains(QStringLiteral("\"type\": \"journal\",\n    \"journal\": null,\n    \"periode\"")));
        QVERIFY(journal.contains(QStringLiteral("\"piece\": null")));
        // Two entries of two lines each, with no journal filter and no period, make four lines.
        QCOMPARE(journal.count(QStringLiteral("\"compte\": ")), 4);
        const QString livre = QString::fromUtf8(
            ExportJSON(p.moteur).document_grand_livre(QStringLiteral("571"), QDate(2026, 3, 1), std::nullopt, QDate(2026, 3, 10)));
        QVERIFY(livre.contains(QStringLiteral("\"type\": \"grand_livre\",\n    \"compte\": \"571\",\n    \"periode\": {\n"
                                              "      \"debut\": \"2026-03-01\",\n      \"fin\": null")));
        // The period starts on 1 March, yet the February sale counts: 1500 brought forward plus 10
        // gives 1510. A ledger limited to its own period's movements would end at 10.
        QVERIFY(livre.contains(QStringLiteral("\"solde_final\": 1510.0")));
    }

    // Each row gives the name asked for, the account, the one file expected on disk and the
    // message. An empty message means that the export must succeed.
    void nom_et_refus_data() {
        QTest::addColumn<QString>("donne");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("ecrit");
        QTest::addColumn<QString>("message");
        QTest::newRow("sans suffixe") << "livre" << "571" << "livre.json" << QString();
        // The suffix test is case-sensitive: ".JSON" does not count as the extension, so ".json"
        // is added after it.
        QTest::newRow("en capitales") << "livre.JSON" << "571" << "livre.JSON.json" << QString();
        QTest::newRow("code inconnu") << "livre.json" << "999" << "livre.json" << "Compte 999 inexistant";
    }
    void nom_et_refus() {
        QFETCH(QString, donne);
        QFETCH(QString, code);
        QFETCH(QString, ecrit);
        QFETCH(QString, message);
        QTemporaryDir d;
        // An older file already sits at the final path, so the test can tell a replaced file from
        // one left untouched.
        ecrire_fichier(d.filePath(ecrit), "ancien");
        Petit p;
        const ExportJSON e(p.moteur);
        // The document is built inside the callback, so an unknown account comes to light during
        // the write and has to come back as r.message. No export date is passed here, as the
        // contents are not compared.
        const docs::Resultat r = ExportJSON::ecrire(QStringLiteral("JSON grand livre"), d.filePath(donne), [&] {
            return e.document_grand_livre(code, std::nullopt, std::nullopt);
        });
        QCOMPARE(r.ok, message.isEmpty());
        QCOMPARE(r.message, message);
        // The old text must survive exactly when the export is refused.
        QCOMPARE(contenu(d.filePath(ecrit)).startsWith("ancien"), !r.ok);
        // Hidden files are listed too, so a temporary file left behind by either outcome would
        // fail the test.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ecrit});
        // The bool form must agree with the detailed one. For an accepted row it writes over the
        // file just made; for the unknown account it is refused again.
        QCOMPARE(e.exporter_grand_livre(d.filePath(donne), code), r.ok);
    }
};

// Building and writing JSON needs no graphical application, so the test also runs without a
// display.
QTEST_GUILESS_MAIN(TstExportJson)
#include "tst_export_json.moc"
