/*
 * Copies a picked logo into the shop's image tree and later turns the stored relative path back
 * into an absolute one. In sauvegarder_logo the order matters: copier_logo must have written the
 * file before _set records its path, so a failed copy leaves the previous logo_path in place. The
 * stored text is relative, and logo_absolu resolves it again at each call.
 */
#include "core/controllers/parametres/entreprise_controller.h"

#include "core/db/config.h"
#include "core/db/erreurs_db.h"
#include "core/printing/pdf/identite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace parametres {

QString dossier_logos_relatif()
{
    // The stored path is built from this text while the file goes to the folder computed in
    // copier_logo, so both must keep naming the same place.
    return QStringLiteral("assets/images/logo");
}

QString copier_logo(const QString& chemin)
{
    // The logo folder is the product-images folder's sibling.
    const QDir images = QFileInfo(get_assets_dir()).dir();
    const QString dossier = images.filePath(QStringLiteral("logo"));
    if (!QDir().mkpath(dossier))
        throw std::runtime_error(QStringLiteral("Le dossier des logos ne peut pas être créé : %1")
                                     .arg(QDir::toNativeSeparators(dossier)).toStdString());

    QFile source(chemin);
    if (!source.exists())
        throw std::runtime_error(QStringLiteral("Le fichier %1 est introuvable.")
                                     .arg(QDir::toNativeSeparators(chemin)).toStdString());
    if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Le fichier %1 ne peut pas être lu.")
                                     .arg(QDir::toNativeSeparators(chemin)).toStdString());
    const QByteArray octets = source.readAll();
    source.close();

    // The name is precise to the second: another copy within that second replaces the first. The
    // suffix is fixed, whatever the picked file's own.
    const QString nom = QStringLiteral("logo_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))
                        + QStringLiteral(".png");
    const QString cible = QDir(dossier).filePath(nom);
    QSaveFile sortie(cible);
    // QSaveFile writes to a temporary file and commit() puts it in place, so a short write or a
    // full disk leaves no partial logo under the final name.
    if (!sortie.open(QIODevice::WriteOnly) || sortie.write(octets) != octets.size() || !sortie.commit())
        throw std::runtime_error(QStringLiteral("Le logo n'a pas pu être écrit dans %1 : %2")
                                     .arg(QDir::toNativeSeparators(dossier), sortie.errorString()).toStdString());
    // The copy keeps the picked file's permissions and modification time.
    QFile::setPermissions(cible, QFile::permissions(chemin));
    // setFileTime needs an open file, and ReadWrite does not truncate it. If the permissions just
    // copied forbid writing, the open fails and the logo simply keeps its own time.
    QFile copie(cible);
    if (copie.open(QIODevice::ReadWrite))
        copie.setFileTime(QFileInfo(chemin).lastModified(), QFileDevice::FileModificationTime);

    return QDir::toNativeSeparators(dossier_logos_relatif() + QLatin1Char('/') + nom);
}

QString logo_absolu(const QString& stocke, QString* joint)
{
    if (joint)
        joint->clear();
    if (stocke.isEmpty())
        return QString();
    const QString chemin = QDir::toNativeSeparators(QDir::cleanPath(identite::chemin_logo(QDir::fromNativeSeparators(stocke))));
    if (joint)
        *joint = chemin;
    return QFileInfo::exists(chemin) ? chemin : QString();
}

} // namespace parametres

EntrepriseController::EntrepriseController()
    : BaseParametreController(QStringLiteral("entreprise"), QStringLiteral("EntrepriseController"))
{
}

QString EntrepriseController::get_chemin_logo() const
{
    return _get(QStringLiteral("logo_path"), QString());
}

QString EntrepriseController::get_chemin_logo_absolu() const
{
    return parametres::logo_absolu(get_chemin_logo());
}

std::pair<bool, QString> EntrepriseController::sauvegarder_logo(const QString& chemin)
{
    QString relatif;
    try {
        relatif = parametres::copier_logo(chemin);
    } catch (const std::exception& e) {
        // A failed copy is reported through the returned pair alone; erreur_signal is not emitted
        // here.
        return {false, phrase_pour_exception(e)};
    }
    return {_set(QStringLiteral("logo_path"), relatif), relatif};
}
