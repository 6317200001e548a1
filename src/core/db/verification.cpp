/*
 * Checks a database file at two depths. The cheap check looks only at the path, the size and the
 * first 16 bytes, and returns a French sentence, empty when nothing is wrong; its throwing wrapper
 * runs in init_db before the engine exists, so a bad file stops the start before tables are
 * created. The deeper check has SQLite walk the file on a private read-only connection and returns
 * its sentence instead of throwing.
 */
#include "core/db/verification.h"

#include "core/db/erreurs_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <spdlog/spdlog.h>

#include <atomic>

namespace {

const QString& conseil_fichier()
{
    static const QString texte = QStringLiteral(
        "Le fichier n'a pas été modifié. Restaurez une sauvegarde, ou déplacez ce fichier hors de son dossier "
        "pour repartir d'une base neuve.");
    return texte;
}

} // namespace

QString probleme_fichier_base(const QString& chemin)
{
    const QFileInfo info(chemin);
    // A missing file is no problem: the engine creates it at its first connection.
    if (!info.exists())
        return {};
    const QString nom = QDir::toNativeSeparators(chemin);
    if (!info.isFile())
        return QStringLiteral("%1 n'est pas un fichier.").arg(nom);
    // Tested apart from the header because SQLite opens a 0-byte file as a new database. Both
    // values go through one arg() call, so a "%2" inside the path is not replaced.
    if (info.size() == 0)
        return QStringLiteral("Le fichier %1 est vide (0 octet) : c'est un fichier endommagé, pas une base de "
                              "données. %2")
            .arg(nom, conseil_fichier());
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Le fichier %1 ne peut pas être lu (droits d'accès ?).").arg(nom);
    // The length is explicit because the header's 16th byte is a NUL, which a plain C string
    // conversion would drop. A file shorter than 16 bytes gives a short read and fails the
    // comparison too.
    static const QByteArray entete("SQLite format 3\0", 16);
    if (f.read(16) != entete)
        return QStringLiteral("Le fichier %1 n'est pas une base de données lisible : il est endommagé ou a été "
                              "remplacé. %2")
            .arg(nom, conseil_fichier());
    return {};
}

void verifier_fichier_base(const QString& chemin)
{
    const QString probleme = probleme_fichier_base(chemin);
    if (!probleme.isEmpty()) {
        spdlog::critical("❌ {}", probleme.toStdString());
        throw FichierBaseEndommage(probleme);
    }
}

QString verifier_integrite_rapide(const QString& chemin)
{
    static std::atomic<int> compteur{0};
    // addDatabase replaces a connection of the same name, so each call takes a new number, even
    // when threads overlap.
    const QString nom = QStringLiteral("pelvor-verification-%1").arg(++compteur);
    QString probleme;
    QStringList details;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nom);
        db.setDatabaseName(chemin);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            details << db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
                details << q.lastError().databaseText();
            } else {
                // A sound file yields the single row "ok", which leaves the list empty; a badly
                // damaged one stops at 20 lines to bound the log entry.
                while (q.next() && details.size() < 20) {
                    const QString ligne = q.value(0).toString();
                    if (ligne != QLatin1String("ok"))
                        details << ligne;
                }
            }
            q.finish();
            db.close();
        }
    }
    // Runs after the block so that the query and the connection handle are already destroyed; Qt
    // warns of a connection still in use otherwise.
    QSqlDatabase::removeDatabase(nom);
    if (!details.isEmpty()) {
        probleme = QStringLiteral("La vérification de la base %1 a trouvé des pages endommagées. Les ventes "
                                  "enregistrées jusqu'ici restent dans le fichier, mais il doit être réparé : faites "
                                  "une copie du fichier (avec ses fichiers -wal et -shm), puis restaurez une "
                                  "sauvegarde ou faites appel à votre support.")
                       .arg(QDir::toNativeSeparators(chemin));
        // SQLite's own lines go to the log only; the caller gets the sentence above.
        spdlog::critical("❌ PRAGMA quick_check sur {} : {}", chemin.toStdString(),
                         details.join(QStringLiteral(" | ")).toStdString());
    }
    return probleme;
}
