/*
 * Supplies made-up shop details as fixed sample texts, and a logo path under the user's Pictures
 * folder.
 */
#include "core/models/exemples_identite.h"

#include <QDir>
#include <QStandardPaths>

namespace exemples_identite {

QString nom_long() { return QStringLiteral("ÉTABLISSEMENTS EXEMPLE ET FRÈRES"); }
QString nom_moyen() { return QStringLiteral("ÉTS EXEMPLE ET FRÈRES"); }
QString nom_court() { return QStringLiteral("EXEMPLE"); }
QString adresse_a() { return QStringLiteral("Immeuble Exemple, porte 12"); }
// Differs from adresse_a only by the missing comma.
QString adresse_b() { return QStringLiteral("Immeuble Exemple porte 12"); }
QString telephone() { return QStringLiteral("01 23 45 67"); }
QString ville() { return QStringLiteral("Villeneuve"); }
QString pays() { return QStringLiteral("République de Côte d'Ivoire"); }

QString logo()
{
    // Only the path is built; the file is neither checked nor created.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
        .filePath(QStringLiteral("PelvorPOS/logo.png"));
}

} // namespace exemples_identite
