// Product pictures: copies into the picture folder, renaming after the id,
// deletion, and that no file outside that folder is renamed or deleted.
#include "core/db/config.h"
#include "core/db/models/produit.h"
#include "support/test_support.h"

#include <QtTest>

namespace {

// Hands the path back so a call can sit inside a larger expression. The file closes when f goes
// out of scope, so the bytes are on disk before the code under test opens it. An existing file of
// that name is truncated, and a failed open aborts the whole run.
QString ecrire_fichier(const QString& chemin, const QByteArray& contenu)
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("écriture impossible: %s", qPrintable(chemin));
    f.write(contenu);
    return chemin;
}

// A file that can't be opened reads as empty, just like an empty one, so the checks compare
// against non-empty contents.
QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Built in memory only, with no database row behind it. Without an image argument the path stays
// null, not merely empty, which supprimer() checks.
Produit produit(qint64 id, const QString& image = QString())
{
    Produit p;
    p.id = id;
    p.nom = QStringLiteral("Riz");
    p.chemin_image = image;
    return p;
}

} // namespace

class TestProduitImages : public QObject {
    Q_OBJECT

private:
    test_support::TempAppFolder m_folder;
    // Stands for anywhere outside the picture folder. It lasts as long as the test object and
    // init() doesn't empty it, so names such as absent.png or 13.png must not be created here by
    // another test.
    QTemporaryDir m_sources;

    QString images() const { return get_assets_dir(); }
    void vider_images() { QDir(images()).removeRecursively(); }

private slots:
    // Qt Test runs this before each test function and each data row, so a 12.JPG left by one row
    // can't satisfy the next. Tests that write straight into images() need the folder to exist
    // again by then, or ecrire_fichier aborts.
    void init() { vider_images(); }

    void sauvegarder_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<qint64>("id");   // -1: no id given
        QTest::addColumn<QString>("nom"); // pattern of the copy's name
        // The pattern is matched against the whole file name, so the dot is escaped. The extension
        // keeps its capitals.
        QTest::newRow("identité") << "Riz.JPG" << qint64(12) << "12\\.JPG";
        QTest::newRow("double extension") << "photo.tar.png" << qint64(12) << "12\\.png";
        QTest::newRow("sans point") << "Riz" << qint64(12) << "12";
        // A leading dot starts no extension, and a final one leaves nothing after it: both copies
        // are named 12, without a dot.
        QTest::newRow("point initial") << ".jpg" << qint64(12) << "12";
        QTest::newRow("point final") << "Riz." << qint64(12) << "12";
        QTest::newRow("extension nettoyée") << "Riz.jp g" << qint64(12) << "12\\.jpg";
        // Id 0 counts as no id, so the name is temp_ and a 14-digit time.
        QTest::newRow("identité 0") << "Riz.JPG" << qint64(0) << "temp_(\\d{14})\\.JPG";
        QTest::newRow("sans identité") << "Riz.png" << qint64(-1) << "temp_(\\d{14})\\.png";
    }
    void sauvegarder()
    {
        QFETCH(QString, source);
        QFETCH(qint64, id);
        QFETCH(QString, nom);
        const QString chemin = ecrire_fichier(m_sources.filePath(source), "image " + source.toUtf8());
        // A date well in the past, so a copy stamped with the current time would fail the
        // comparison below.
        const QDateTime ancienne = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
        {
            QFile f(chemin);
            // ReadWrite keeps the contents, where WriteOnly would truncate them.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(ancienne, QFileDevice::FileModificationTime));
        }

        const QDateTime avant = QDateTime::currentDateTime().addSecs(-1);
        const QString copie = id < 0 ? Produit::sauvegarder_image(chemin) : Produit::sauvegarder_image(chemin, id);
        const QFileInfo info(copie);
        QCOMPARE(info.absolutePath(), images());
        const QRegularExpressionMatch match =
            QRegularExpression(QRegularExpression::anchoredPattern(nom)).match(info.fileName());
        QVERIFY2(match.hasMatch(), qPrintable(info.fileName()));
        // Only the temp_ patterns have a capture group; for the others the last index is 0 and the
        // time check is skipped.
        if (match.lastCapturedIndex() == 1) {
            const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMddHHmmss"));
            // The name holds whole seconds, so the lower bound drops its milliseconds too. For a
            // call at 14:30:05.700, avant is 14:30:04.700, the bound 14:30:04.000 and the stamp
            // 14:30:05.
            QVERIFY(stamp >= avant.addMSecs(-avant.time().msec()) && stamp <= QDateTime::currentDateTime());
        }
        QCOMPARE(lire(copie), "image " + source.toUtf8());
        QCOMPARE(info.lastModified(), ancienne);
        QVERIFY(QFileInfo::exists(chemin)); // a copy, not a move
    }

    void sauvegarder_rien()
    {
        QCOMPARE(Produit::sauvegarder_image(QString(), 12), QString());
        QCOMPARE(Produit::sauvegarder_image(m_sources.filePath(QStringLiteral("absent.png")), 12), QString());
        // A directory with a picture's extension: its name alone gives no ground for refusing it.
        QDir(m_sources.path()).mkpath(QStringLiteral("dossier.png"));
        QCOMPARE(Produit::sauvegarder_image(m_sources.filePath(QStringLiteral("dossier.png")), 12), QString());
        QVERIFY(!QFileInfo::exists(QDir(images()).filePath(QStringLiteral("12.png"))));
    }

    void sauvegarder_remplace()
    {
        const QString a = ecrire_fichier(m_sources.filePath(QStringLiteral("a.png")), "premier");
        const QString b = ecrire_fichier(m_sources.filePath(QStringLiteral("b.png")), "second");
        const QString c1 = Produit::sauvegarder_image(a, 7);
        const QString c2 = Produit::sauvegarder_image(b, 7);
        QCOMPARE(c1, c2);
        QCOMPARE(lire(c2), QByteArray("second"));
    }

    // Pictures without an id chosen in the same second keep their own bytes.
    void sans_identite_noms_uniques()
    {
        QStringList copies;
        for (int i = 0; i < 3; ++i) {
            const QString src = ecrire_fichier(m_sources.filePath(QStringLiteral("p%1.png").arg(i)),
                                               QByteArray("image ") + QByteArray::number(i));
            copies << Produit::sauvegarder_image(src);
        }
        // The set merges equal paths, so a size of 3 means three distinct names. Contents are read
        // only after the last copy, when any overwriting would show.
        QCOMPARE(QSet<QString>(copies.begin(), copies.end()).size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(lire(copies[i]), QByteArray("image ") + QByteArray::number(i));
        for (const QString& c : copies)
            QFile::remove(c);
    }

    void renommer()
    {
        const QString dossier = images();
        const QString temp = ecrire_fichier(dossier + QStringLiteral("/temp_20260315143005.png"), "x");
        Produit p = produit(12, temp);
        const QString nouveau = p.renommer_image_avec_id(temp);
        // The comparison is textual, and the separator before the new name is the platform's own,
        // a backslash on Windows.
        QCOMPARE(nouveau, dossier + QDir::separator() + QStringLiteral("12.png"));
        QVERIFY(QFileInfo::exists(nouveau) && !QFileInfo::exists(temp));
        QCOMPARE(p.chemin_image, temp); // the caller stores the new path

        // Already named after the id, or gone: the path comes back as it is.
        QCOMPARE(p.renommer_image_avec_id(nouveau), nouveau);
        QVERIFY(QFileInfo::exists(nouveau));
        const QString disparu = dossier + QStringLiteral("/temp_1.png");
        QCOMPARE(p.renommer_image_avec_id(disparu), disparu);
        // With id 0 there is no name to give, so even an existing picture keeps its path.
        QCOMPARE(produit(0).renommer_image_avec_id(nouveau), nouveau);
        QCOMPARE(p.renommer_image_avec_id(QString()), QString());

        // Never replaces an existing picture.
        const QString autre = ecrire_fichier(dossier + QStringLiteral("/temp_2.png"), "autre");
        QCOMPARE(p.renommer_image_avec_id(autre), autre);
        QCOMPARE(lire(autre), QByteArray("autre"));
        QCOMPARE(lire(nouveau), QByteArray("x"));

        // A file outside the picture folder is not moved.
        const QString dehors = ecrire_fichier(m_sources.filePath(QStringLiteral("temp_3.png")), "dehors");
        // Id 13 has no picture yet, so a taken name, as with 12 above, can't explain the refusal.
        QCOMPARE(produit(13).renommer_image_avec_id(dehors), dehors);
        QVERIFY(QFileInfo::exists(dehors));
        QVERIFY(!QFileInfo::exists(m_sources.filePath(QStringLiteral("13.png"))));
    }

    void supprimer()
    {
        Produit sans = produit(1);
        QVERIFY(!sans.supprimer_image());
        QVERIFY(sans.chemin_image.isNull());

        const QString disparu = images() + QStringLiteral("/99.png");
        Produit perdu = produit(99, disparu);
        QVERIFY(!perdu.supprimer_image());
        QCOMPARE(perdu.chemin_image, disparu);

        const QString fichier = ecrire_fichier(images() + QStringLiteral("/5.png"), "x");
        Produit p = produit(5, fichier);
        QVERIFY(p.supprimer_image());
        QVERIFY(!QFileInfo::exists(fichier));
        // After a successful delete the path is empty but not null, unlike that of a product that
        // never had a picture.
        QVERIFY(p.chemin_image.isEmpty() && !p.chemin_image.isNull());

        // Only pictures of the picture folder are deleted.
        const QString dehors = ecrire_fichier(m_sources.filePath(QStringLiteral("contrat.pdf")), "x");
        Produit etranger = produit(6, dehors);
        QVERIFY(!etranger.supprimer_image());
        QVERIFY(QFileInfo::exists(dehors));
        QCOMPARE(etranger.chemin_image, dehors);
        // The text begins with the picture folder but the .. steps climb out of it, so comparing
        // prefixes alone would accept this path.
        Produit remonte = produit(6, images() + QStringLiteral("/../../../../PelvorPOS"));
        QVERIFY(!remonte.supprimer_image());

        // A failed delete reaches the caller and keeps the path.
        QDir(images()).mkpath(QStringLiteral("7.png"));
        // Here 7.png is a directory inside the picture folder: it passes the location rule, then
        // can't be removed as a file.
        Produit dossier = produit(7, images() + QStringLiteral("/7.png"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, dossier.supprimer_image());
        QCOMPARE(dossier.chemin_image, images() + QStringLiteral("/7.png"));
    }
};

QTEST_GUILESS_MAIN(TestProduitImages)
#include "tst_produit_images.moc"
