#pragma once
// Which module pages the logged-in role may open from the main window.
// A view over the one role table (Autorisation): a role outside it (empty,
// unknown, other letter case) opens nothing.
#include "core/auth/autorisation.h"

#include <QString>
#include <QStringList>

class QWidget;

class GestionnaireAccesSimple {
public:
    explicit GestionnaireAccesSimple(QString role);

    const QString& role() const { return m_role; }
    // Exact comparison of role and page name, letter case included.
    bool peut_acceder(const QString& page_name) const;

    // This instance's own copy of the table (changing it touches no other).
    Autorisation& autorisation() { return m_autorisation; }

private:
    QString m_role;
    Autorisation m_autorisation;
};

namespace main_window {

// Page that guards a module's dialog type: "vente" -> "ventes", ...; a type
// outside the eight modules stands for its own page name.
QString page_pour(const QString& dialog_type);
// Whether the type is one of the eight modules the main window opens.
bool est_module_connu(const QString& dialog_type);
// The box of a refused page: "Accès refusé", "Vous n'avez pas les droits".
void refuser_acces(QWidget* parent);
// Asked at the top of an action a window reached from elsewhere offers:
// whether `acces` grants one of `pages`; if not, the refusal box has been
// shown over `parent`. Without an access object nothing is granted.
bool verifier_acces(QWidget* parent, const GestionnaireAccesSimple* acces, const QStringList& pages);

} // namespace main_window
