/*
 * Builds a path for a debt receipt, hands it with the data to a replaceable layout, then passes
 * the resulting PDF to a replaceable opener. Both hooks are function-local statics returned by
 * reference, so assigning to one changes it for later calls. Exceptions end in generer_recu_pdf as
 * a console line and an empty path.
 */
#include "ui/widgets/client/details/recu_dette.h"

#include "core/db/config.h"
#include "core/platform/console.h"
#include "core/platform/shell_open.h"
#include "core/models/recu_dette_dorvik.h"
#include "core/utils/devise_utils.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace recu_dette {

MiseEnPage& mise_en_page()
{
    static MiseEnPage m = [](const QString& chemin, const DonneesRecuDette& d) {
        PaiementRecu r;
        r.numero = d.numero;
        r.date = d.date;
        r.client_nom = d.client_nom;
        r.montant = arrondir_montant(d.montant);
        r.motif = d.motif;
        r.mode = d.mode;
        r.ancien_solde = arrondir_montant(d.ancien_solde);
        r.nouveau_solde = arrondir_montant(d.nouveau_solde);
        const docs::Resultat res = RecuSimple().generer(chemin, r);
        // The caller ignores the returned bool, so a failure has to be thrown to stop the receipt
        // from being opened.
        if (!res)
            throw std::runtime_error(res.message.toStdString());
        return true;
    };
    return m;
}

std::function<bool(const QString&)>& ouvreur()
{
    static std::function<bool(const QString&)> o = [](const QString& chemin) { return platform::open_path(chemin); };
    return o;
}

QString nom_fichier(const QString& client_nom)
{
    QString nom;
    for (const QChar c : client_nom) {
        const ushort u = c.unicode();
        const bool interdit = u < 0x20 || u == 0x7f || c == QLatin1Char(' ') || c == QLatin1Char('/') ||
                              c == QLatin1Char('\\') || QStringLiteral("<>:\"|?*").contains(c);
        nom += interdit ? QChar(QLatin1Char('_')) : c;
    }
    // Dots go after the replacement: "../A B" becomes ".._A_B", then "_A_B". A dot behind a blank
    // stays, as in "_.x".
    while (nom.startsWith(QLatin1Char('.')))
        nom.remove(0, 1);
    // At most 50 code points, never cutting a surrogate pair.
    int points = 0, fin = 0;
    // A high surrogate moves fin by 2 but counts as one point, so 60 emoji stored as pairs (120
    // units) are cut at 100 units.
    while (fin < nom.size() && points < 50) {
        fin += nom.at(fin).isHighSurrogate() && fin + 1 < nom.size() ? 2 : 1;
        ++points;
    }
    nom.truncate(fin);
    return nom.isEmpty() ? QStringLiteral("client") : nom;
}

} // namespace recu_dette

QString generer_recu_pdf(const DonneesRecuDette& data_paiement)
{
    try {
        const QString dossier = QDir(get_app_base_dir()).filePath(QStringLiteral("recus_dettes"));
        // The folder must exist before the check below: canonicalPath is empty for a missing one,
        // and two empty texts would compare equal.
        if (!QDir().mkpath(dossier))
            throw std::runtime_error("le dossier des reçus ne peut pas être créé");
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
        const QString chemin = QDir(dossier).filePath(QStringLiteral("recu_") +
                                                      recu_dette::nom_fichier(data_paiement.client_nom) +
                                                      QLatin1Char('_') + stamp + QStringLiteral(".pdf"));
        // The name is built from user data: it must still lie in the folder.
        if (QFileInfo(chemin).absoluteDir().canonicalPath() != QDir(dossier).canonicalPath())
            throw std::runtime_error("nom de fichier refusé");
        recu_dette::mise_en_page()(chemin, data_paiement);
        if (QFileInfo::exists(chemin))
            recu_dette::ouvreur()(chemin);
        return chemin;
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("Erreur PDF: ") + QString::fromUtf8(e.what()));
        return QString();
    }
}
