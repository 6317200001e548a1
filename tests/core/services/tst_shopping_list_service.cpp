// The shopping list: quantities added, replaced and removed, the file's exact
// bytes (key order, integers against floating values, accents, the stamps),
// records kept as read, unreadable files put aside, and saves that fail.
#include "core/services/shopping_list_service.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

double quantite(const ShoppingListService& s, qint64 id)
{
    const auto item = s.get_item(id);
    return item ? item->member(QStringLiteral("quantite"))->to_variant().toDouble() : -1;
}

// A file as an earlier run wrote it: a floating quantity, a key of another
// version, an accented name, one record without quantity.
const QByteArray FICHIER_ANCIEN = R"({
  "items": [
    {
      "id": 7,
      "nom": "Thé vert à la menthe",
      "quantite": 3.0,
      "stock_actuel": 1.5,
      "stock_min": 5.0,
      "added_at": "2025-03-05T14:07:09.250000",
      "fournisseur": "Société Kéita"
    },
    {
      "id": 9,
      "nom": "Sans quantité"
    }
  ],
  "last_updated": "2025-03-05T14:07:09.250000",
  "count": 2
})";

// The same list after adding 2 (an integer) to product 7 and saving at
// 2025-03-06 08:00:00.
const QByteArray FICHIER_ATTENDU = R"({
  "items": [
    {
      "id": 7,
      "nom": "Thé vert à la menthe",
      "quantite": 5.0,
      "stock_actuel": 1.5,
      "stock_min": 5.0,
      "added_at": "2025-03-05T14:07:09.250000",
      "fournisseur": "Société Kéita"
    }
  ],
  "last_updated": "2025-03-06T08:00:00",
  "count": 1
})";

} // namespace

class TestShoppingListService : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_app;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString dossier() const { return m_dir->path() + QStringLiteral("/data"); }

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void ajouts_remplacements_retraits()
    {
        ShoppingListService s(dossier());
        QVERIFY(s.is_empty());
        QVERIFY(!QFile::exists(s.file_path()));   // nothing written before a change

        QVERIFY(s.add_item(7, QStringLiteral("Riz"), 10, 2.0, 5.0));
        QVERIFY(s.add_item(7, QStringLiteral("Autre nom"), 5, 99.0, 99.0));
        QVERIFY(s.add_item(8, QStringLiteral("Sucre"), 2.5));
        QCOMPARE(s.get_total_items(), 2);
        QCOMPARE(quantite(s, 7), 15.0);
        QCOMPARE(s.get_item(7)->member(QStringLiteral("nom"))->to_variant().toString(), QStringLiteral("Riz"));
        QCOMPARE(s.get_item(7)->member(QStringLiteral("stock_actuel"))->to_variant().toDouble(), 2.0);
        QCOMPARE(s.get_total_quantity(), 17.5);

        // Refused quantities change nothing.
        QVERIFY(!s.add_item(7, QStringLiteral("Riz"), 0));
        QVERIFY(!s.add_item(7, QStringLiteral("Riz"), -4));
        QVERIFY(!s.add_item(7, QStringLiteral("Riz"), QStringLiteral("beaucoup")));
        QVERIFY(!s.derniere_erreur().isEmpty());
        QCOMPARE(quantite(s, 7), 15.0);

        QVERIFY(s.update_quantity(7, 4));
        QCOMPARE(quantite(s, 7), 4.0);
        QVERIFY(!s.update_quantity(42, 3));   // not listed: nothing written
        QVERIFY(s.update_quantity(7, -3));    // 0 or less removes it
        QVERIFY(!s.get_item(7));
        QCOMPARE(s.get_total_items(), 1);

        // The list survives a restart, with its numeric ids.
        ShoppingListService relue(dossier());
        QCOMPARE(relue.get_total_items(), 1);
        QCOMPARE(quantite(relue, 8), 2.5);

        QVERIFY(relue.clear());
        QVERIFY(relue.is_empty());
        QCOMPARE(ShoppingListService(dossier()).get_total_items(), 0);
    }

    void octets_du_fichier()
    {
        QDir().mkpath(dossier());
        ecrire(dossier() + QStringLiteral("/shopping_list.json"), FICHIER_ANCIEN);
        ShoppingListService s(dossier());
        QCOMPARE(s.get_total_items(), 1);   // the record without quantity is skipped

        QVERIFY(s.add_item(7, QStringLiteral("ignoré"), 2));
        QCOMPARE(s.contenu_fichier(QDateTime(QDate(2025, 3, 6), QTime(8, 0))), FICHIER_ATTENDU);

        // What was saved is the same layout, with the save's own stamp.
        QByteArray ecrit = lire(s.file_path());
        ecrit.replace(QRegularExpression(QStringLiteral("\"last_updated\": \"[^\"]+\"")).match(QString::fromUtf8(ecrit))
                          .captured(0)
                          .toUtf8(),
                      "\"last_updated\": \"2025-03-06T08:00:00\"");
        QCOMPARE(ecrit, FICHIER_ATTENDU);

        // A new record: integers stay integers, the stamp has no zone.
        QVERIFY(s.add_item(12, QStringLiteral("Lait concentré"), 3, 0, 4));
        const QByteArray apres = lire(s.file_path());
        QVERIFY(apres.contains("      \"id\": 12,\n      \"nom\": \"Lait concentré\",\n      \"quantite\": 3,\n"
                               "      \"stock_actuel\": 0,\n      \"stock_min\": 4,\n      \"added_at\": \""));
        QVERIFY(QRegularExpression(QStringLiteral("\"added_at\": \"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d{6})?\""))
                    .match(QString::fromUtf8(apres))
                    .hasMatch());
        QVERIFY(apres.endsWith("\"count\": 2\n}"));
    }

    void horodatage_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("texte");
        QTest::newRow("sans fraction") << QDateTime(QDate(2025, 3, 5), QTime(4, 7, 9)) << "2025-03-05T04:07:09";
        QTest::newRow("avec fraction") << QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9, 25))
                                       << "2025-03-05T14:07:09.025000";
    }
    void horodatage()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, texte);
        QCOMPARE(ShoppingListService::horodatage(moment), texte);
    }

    void fichier_illisible_mis_de_cote_data()
    {
        QTest::addColumn<QByteArray>("contenu");
        QTest::newRow("vide") << QByteArray();
        QTest::newRow("json cassé") << QByteArray("{\"items\": [ {\"id\": 1,");
        QTest::newRow("pas un objet") << QByteArray("[1, 2]");
        QTest::newRow("items pas une liste") << QByteArray("{\"items\": 3}");
    }
    void fichier_illisible_mis_de_cote()
    {
        QFETCH(QByteArray, contenu);
        QDir().mkpath(dossier());
        const QString chemin = dossier() + QStringLiteral("/shopping_list.json");
        ecrire(chemin, contenu);
        ShoppingListService s(dossier());
        QVERIFY(s.is_empty());
        QVERIFY(!QFile::exists(chemin));
        const QStringList a_cote = QDir(dossier()).entryList({QStringLiteral("shopping_list.json.illisible-*")});
        QCOMPARE(a_cote.size(), 1);
        QCOMPARE(lire(dossier() + QLatin1Char('/') + a_cote.first()), contenu);

        // The next change writes a new file beside it.
        QVERIFY(s.add_item(1, QStringLiteral("Riz"), 1));
        QCOMPARE(ShoppingListService(dossier()).get_total_items(), 1);
        QCOMPARE(lire(dossier() + QLatin1Char('/') + a_cote.first()), contenu);
    }

    void sans_membre_items()
    {
        QDir().mkpath(dossier());
        ecrire(dossier() + QStringLiteral("/shopping_list.json"), "{\"count\": 0}");
        ShoppingListService s(dossier());
        QVERIFY(s.is_empty());
        QVERIFY(QFile::exists(s.file_path()));   // readable: left in place
    }

    // A save that cannot be written is reported; the list keeps the change
    // and the previous file stays whole.
    void sauvegarde_impossible()
    {
        ShoppingListService s(dossier());
        QVERIFY(s.add_item(1, QStringLiteral("Riz"), 1));
        const QByteArray avant = lire(s.file_path());

        QVERIFY(QFile::setPermissions(dossier(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QFile sonde(dossier() + QStringLiteral("/sonde"));
        const bool protege = !sonde.open(QIODevice::WriteOnly);
        sonde.remove();
        if (protege) {
            QVERIFY(!s.add_item(2, QStringLiteral("Sucre"), 1));
            QVERIFY2(s.derniere_erreur().contains(QStringLiteral("protégé en écriture")), qPrintable(s.derniere_erreur()));
            QCOMPARE(s.get_total_items(), 2);
            QCOMPARE(lire(s.file_path()), avant);
        }
        QFile::setPermissions(dossier(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // Whoever runs the test, a folder standing where the file goes
        // cannot be replaced.
        QVERIFY(QFile::remove(s.file_path()));
        QVERIFY(QDir().mkpath(s.file_path()));
        QVERIFY(!s.clear());
        QVERIFY(s.derniere_erreur().startsWith(QStringLiteral("La liste d'achat n'a pas pu être enregistrée")));
        QVERIFY(s.is_empty());
        if (!protege)
            QSKIP("lancé avec les droits d'administrateur: le dossier protégé reste inscriptible");
    }
};

QTEST_GUILESS_MAIN(TestShoppingListService)
#include "tst_shopping_list_service.moc"
