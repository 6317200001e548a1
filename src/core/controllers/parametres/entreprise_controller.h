#pragma once
// The company settings (category "entreprise": nom_entreprise, adresse,
// telephone, email, nif, stat, rc, logo_path), which the invoices, receipts
// and tickets print, and the logo files copied into the shop's folder.
#include "core/controllers/parametres/base_controller.h"

#include <utility>

namespace parametres {

// "assets/images/logo", below the shop's folder.
QString dossier_logos_relatif();
// Copies the picked image to "assets/images/logo/logo_<yyyyMMddHHmmss>.png"
// below the shop's folder (bytes unchanged, through a save file) and returns
// that relative path in the system's notation. Throws with a French reason.
QString copier_logo(const QString& chemin);
// The stored logo as an existing file's absolute path, else "" (`joint`
// receives the path that was looked at). An empty value looks at nothing.
QString logo_absolu(const QString& stocke, QString* joint = nullptr);

} // namespace parametres

class EntrepriseController : public BaseParametreController {
    Q_OBJECT
public:
    EntrepriseController();

    QString get_chemin_logo() const;
    QString get_chemin_logo_absolu() const;
    // (stored, relative path) once the file is written and the path stored;
    // (false, the French reason) otherwise, the stored path unchanged.
    std::pair<bool, QString> sauvegarder_logo(const QString& chemin);
};
